/// The marked-records list of the search window: marking, unmarking, emptying and the
/// test of one record, and the read side that the export window uses.
#pragma once

#include "records/sesion_records.h"

#include <QVector>

namespace q9::search {

/// Empties the list (the header alone, count 0).
bool LimpiarFichasMarcadas();
/// Adds the record, or refreshes its number and library when it is already listed.
bool marcarFichas(qint32 idficha, qint32 idbiblioteca, qint32 ficha_no);
/// Removes the record, keeping the order of the others; false when it was not listed.
bool desMarcarFichas(qint32 idficha);
bool EstaMarcadaLaFicha(qint32 idficha);

/// The marked records in marking order (entries 1 to NumFichasMarcadas), for readers
/// such as the export window.
QVector<records::FichaMarcada> ListaFichasMarcadas();
/// The idficha of entry `posicion` (1-based); 0 outside the list.
qint32 IdFichaMarcadaEn(qint32 posicion);

}  // namespace q9::search
