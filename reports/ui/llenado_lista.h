/// A list window's list filled from a recordset, one item per record, each cell with the
/// sort key its column's header click orders by.
#pragma once

#include "core/conexion.h"

#include <Qt>

class QLabel;
class QProgressBar;
class QTreeWidget;
class QWidget;

namespace q9::reports::ui {

/// The data role of a cell's sort key (none: no data in that role).
constexpr int RolClaveOrden = Qt::UserRole;

/// Adds one item per record of `rs`, from its current record to its end, then closes it.
/// Field 0 is the item's text, field c the text of column c. `campoTip` (0: none) gives the
/// item's tooltip, `campoMonto` (0: none) is shown as an amount. With `espaciado` the window
/// repaints, and `etiqueta` shows the progress, only every 1500 records. `tipoPrimerCampo`
/// "Numérico" gives the item's text a sort key too. The list's sorting is switched off first.
void CargarListViewConRS(QWidget *ventana, core::Recordset &rs, QTreeWidget *lista, int campoTip = 0,
                         int campoMonto = 0, QProgressBar *barra = nullptr, QLabel *etiqueta = nullptr,
                         bool espaciado = false, const QString &tipoPrimerCampo = {});

}  // namespace q9::reports::ui
