/// Program-wide values of the copies area, under the names the program uses for them.
#pragma once

#include "copies/metadata_ejemplar.h"
#include "core/conexion.h"

#include <QVector>

namespace q9::copies {

/// A growing list of copies, as the shipment windows build it.
struct ListaMetadataEjemplares {
    QVector<MetadataEjemplar> elementos;  // in the order they were added
    qint32 ultimo = -1;                   // index of the last filled element
    qint32 capacidad = 0;                 // the list's upper index, raised by 20
};

struct SesionCopias {
    /// The program's own list (the label window's); each shipment window keeps its own.
    ListaMetadataEjemplares Metadata;
    /// The copy being stored with an imported QRV record.
    MetadataEjemplar EjemplarImportacion;
    qint32 ColeccionImportacion = 0;  // collection of every imported copy
    qint32 EscuelaImportacion = 0;    // school of an imported copy that brings none
    /// The rows of the last AbrirListadoFichas, kept until its next call.
    core::Recordset ListadoFichas;
};

SesionCopias &sesionCopias();
/// Puts every value of the copies area back to its start value.
void ReiniciarSesionCopias();

inline QVector<MetadataEjemplar> &MetadataEjemplares() { return sesionCopias().Metadata.elementos; }
inline qint32 &UltimoMetadataEjemplar() { return sesionCopias().Metadata.ultimo; }
inline qint32 &CapacidadMetadataEjemplares() { return sesionCopias().Metadata.capacidad; }
inline MetadataEjemplar &EjemplarImportacion() { return sesionCopias().EjemplarImportacion; }
inline qint32 &ColeccionImportacion() { return sesionCopias().ColeccionImportacion; }
inline qint32 &EscuelaImportacion() { return sesionCopias().EscuelaImportacion; }

}  // namespace q9::copies
