/// The pending re-index list: records whose immediate re-indexing failed, and the
/// records an import stored, waiting for one run over all of them.
#pragma once

#include "index/sesion_indice.h"

#include <QList>
#include <QString>

namespace q9::indice {

/// Empties the list: one zeroed header entry, both counts 0.
bool LimpiarFichasParaIndizar();
/// Adds a record, or updates the library and number of one already listed (it keeps
/// its place).
bool CargaFichasParaIndizar(qint32 idficha, qint32 idbiblioteca, qint32 ficha_no);
/// The listed idficha values joined by "," (empty when none).
QString GeneraListaIDfichasPendientes();
/// The listed record numbers joined by ",".
QString GeneraListaNumFichasPendientes();
/// The listed idficha values, in list order.
QList<qint32> IDfichasPendientes();

}  // namespace q9::indice
