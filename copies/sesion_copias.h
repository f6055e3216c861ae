/// Program-wide values of the copies area, under the names the program uses for them.
#pragma once

#include "copies/metadata_ejemplar.h"
#include "core/conexion.h"

#include <QVector>

namespace q9::copies {

struct SesionCopias {
    /// The copies of the shipment or listing being built, in the order they were added.
    QVector<MetadataEjemplar> MetadataEjemplares;
    qint32 UltimoMetadataEjemplar = -1;      // index of the last filled element
    qint32 CapacidadMetadataEjemplares = 0;  // the list's upper index, raised by 20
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

inline QVector<MetadataEjemplar> &MetadataEjemplares() { return sesionCopias().MetadataEjemplares; }
inline qint32 &UltimoMetadataEjemplar() { return sesionCopias().UltimoMetadataEjemplar; }
inline qint32 &CapacidadMetadataEjemplares() { return sesionCopias().CapacidadMetadataEjemplares; }
inline MetadataEjemplar &EjemplarImportacion() { return sesionCopias().EjemplarImportacion; }
inline qint32 &ColeccionImportacion() { return sesionCopias().ColeccionImportacion; }
inline qint32 &EscuelaImportacion() { return sesionCopias().EscuelaImportacion; }

}  // namespace q9::copies
