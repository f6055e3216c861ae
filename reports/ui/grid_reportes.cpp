#include "reports/ui/grid_reportes.h"

#include "core/ui/twips.h"

#include <QHeaderView>
#include <QTableView>

namespace q9::reports::ui {

ModeloGrid *ModeloDeGrid(QTableView *grid)
{
    if (!grid)
        return nullptr;
    if (auto *m = qobject_cast<ModeloGrid *>(grid->model()))
        return m;
    auto *m = new ModeloGrid(grid);
    grid->setModel(m);
    // Widths come from twips and may be small; a zero width hides its column.
    grid->horizontalHeader()->setMinimumSectionSize(0);
    grid->verticalHeader()->setVisible(false);
    // One line a row, as the grid shows its cells.
    grid->setWordWrap(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    return m;
}

bool LlenarGridPagina(QTableView *grid, core::Recordset &rs, int &pagina, int tamano)
{
    ModeloGrid *m = ModeloDeGrid(grid);
    return m && reports::LlenarGridPagina(*m, rs, pagina, tamano);
}

void AjustarAnchoColumnasGrid(QTableView *grid, bool forzar, bool ajustar)
{
    if (!grid || !grid->model())
        return;
    const int columnas = grid->model()->columnCount();
    // The bar shows when the rows do not fit the view.
    const bool barra = grid->verticalHeader()->length() > grid->viewport()->height();
    const QVector<int> anchos = AnchosColumnasGrid(core::aTwips(grid->width()), barra, columnas, forzar, ajustar,
                                                   [](int twips) { return core::aTwips(core::tw(twips)); });
    for (int c = 0; c < anchos.size() && c < columnas; ++c) {
        grid->setColumnHidden(c, anchos[c] == 0);
        if (anchos[c] > 0)
            grid->setColumnWidth(c, core::tw(anchos[c]));
    }
}

}  // namespace q9::reports::ui
