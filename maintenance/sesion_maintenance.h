/// Program-wide values of the maintenance area: the general catalogues window's state, which
/// outlives the window, and the values the purge wizard's steps hand to one another.
#pragma once

#include "core/conexion.h"

#include <QString>

namespace q9::maintenance {

struct SesionMaintenance {
    // General catalogues window.
    QString ClaveSeleccionada;    // key of the row chosen last, selected again on reopening
    QString CatalogoActual;       // catalogue shown
    bool ModificandoCatalogo = false;
    QString UltimaTablaCatalogo;  // table of the catalogue shown last

    // Purge wizard.
    qint32 TipoArchivoDepuracion = 0;     // 1 .DEP file, 2 .TXT list
    qint32 AccionDepuracion = 1;          // 0 "Eliminar", 1 "Descarte"
    qint64 IdBibliotecaDepuracion = -1;   // -1: none known
    qint64 IdInventarioDepuracion = -1;   // -1: a .TXT list
    core::Recordset RSdepuracionAcervo;   // copies of the list, or records left without copies
    QString ListaNUMADQUIS;               // accession numbers of a checked .TXT list
};

SesionMaintenance &sesionMaintenance();
void ReiniciarSesionMaintenance();

}  // namespace q9::maintenance
