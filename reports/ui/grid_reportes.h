/// The report grid on a QTableView: its model of the page shown, the page filler and the
/// column widths (twips as the program converts them to pixels).
#pragma once

#include "reports/grid_pagina.h"

class QColor;
class QTableView;

namespace q9::reports::ui {

/// The grid's model, given to the grid when it has none of ours.
ModeloGrid *ModeloDeGrid(QTableView *grid);

/// Fills the grid with page `pagina` of `rs` (see reports::LlenarGridPagina); false with no
/// grid too.
bool LlenarGridPagina(QTableView *grid, core::Recordset &rs, int &pagina, int tamano);

/// The same over the report's result; the merged columns' spans are laid again.
bool LlenarGridPagina(QTableView *grid, RecordsetReporte &rs, int &pagina, int tamano);

/// Lays the spans of the columns whose merging is on (ModeloGrid::Combinar): equal
/// neighbouring texts become one cell. Other columns lose their spans.
void AplicarCombinaciones(QTableView *grid);

/// A colour value red + 256 × green + 65536 × blue as a QColor.
QColor ColorDeValor(qint64 valor);

/// Sets the columns' widths from the reports session's widths or, with `ajustar`, its
/// percentages over the grid's width; a width of 0 hides its column.
void AjustarAnchoColumnasGrid(QTableView *grid, bool forzar, bool ajustar);

}  // namespace q9::reports::ui
