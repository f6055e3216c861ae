/// The report grid on a QTableView: its model of the page shown, the page filler and the
/// column widths (twips as the program converts them to pixels).
#pragma once

#include "reports/grid_pagina.h"

class QTableView;

namespace q9::reports::ui {

/// The grid's model, given to the grid when it has none of ours.
ModeloGrid *ModeloDeGrid(QTableView *grid);

/// Fills the grid with page `pagina` of `rs` (see reports::LlenarGridPagina); false with no
/// grid too.
bool LlenarGridPagina(QTableView *grid, core::Recordset &rs, int &pagina, int tamano);

/// Sets the columns' widths from the reports session's widths or, with `ajustar`, its
/// percentages over the grid's width; a width of 0 hides its column.
void AjustarAnchoColumnasGrid(QTableView *grid, bool forzar, bool ajustar);

}  // namespace q9::reports::ui
