#include "reports/ui/grid_reportes.h"

#include "core/ui/ajuste_titulos.h"
#include "core/ui/columnas_valores.h"
#include "core/ui/twips.h"
#include "reports/sesion_reports.h"

#include <QColor>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace q9::reports::ui {

namespace {

// The grid's model as a window shows it: the cells' colours as backgrounds.
class ModeloGridVentana : public ModeloGrid {
public:
    using ModeloGrid::ModeloGrid;
    QVariant data(const QModelIndex &indice, int rol) const override
    {
        if (rol == Qt::BackgroundRole) {
            const qint64 c = Color(indice.row(), indice.column());
            return c < 0 ? QVariant() : QVariant(ColorDeValor(c));
        }
        return ModeloGrid::data(indice, rol);
    }
};

// The width the grid shows its columns in without a horizontal scroll bar: its inside, less
// the vertical bar when the rows do not fit.
int AnchoVisible(const QTableView *grid)
{
    const QRect dentro = grid->contentsRect();
    int ancho = dentro.width();
    if (grid->verticalHeader()->isVisibleTo(grid))
        ancho -= grid->verticalHeader()->width();
    const int alto =
        dentro.height() - (grid->horizontalHeader()->isVisibleTo(grid) ? grid->horizontalHeader()->height() : 0);
    if (grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
        || (grid->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && grid->verticalHeader()->length() > alto))
        ancho -= grid->verticalScrollBar()->sizeHint().width();
    return ancho;
}

// The columns brought within the grid's width: each keeps its caption whole, and a column
// of numbers, dates, times or codes its values too; the widest text columns give first.
void CaberEnGrid(QTableView *grid)
{
    const QHeaderView *h = grid->horizontalHeader();
    const int columnas = h->count();
    QVector<int> anchos(columnas), minimos(columnas);
    QVector<bool> texto(columnas);
    for (int c = 0; c < columnas; ++c) {
        if (h->isSectionHidden(c))
            continue;
        anchos[c] = qMax(1, h->sectionSize(c));
        const QString tipo = RepTiposCampos().value(c);
        texto[c] = tipo == QLatin1String("string") || tipo == QLatin1String("status");
        minimos[c] = core::AnchoTituloColumna(h, c);
        if (!texto[c] || core::ColumnaDeCodigos(grid, c))
            minimos[c] = qMax(minimos[c], core::AnchoValores(grid, c));
    }
    const QVector<int> r = RepartirAncho(anchos, minimos, texto, AnchoVisible(grid));
    for (int c = 0; c < columnas; ++c)
        if (!h->isSectionHidden(c) && r[c] != anchos[c])
            grid->setColumnWidth(c, r[c]);
}

}  // namespace

QColor ColorDeValor(qint64 valor)
{
    return QColor(int(valor & 0xFF), int((valor >> 8) & 0xFF), int((valor >> 16) & 0xFF));
}

ModeloGrid *ModeloDeGrid(QTableView *grid)
{
    if (!grid)
        return nullptr;
    if (auto *m = qobject_cast<ModeloGrid *>(grid->model()))
        return m;
    auto *m = new ModeloGridVentana(grid);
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

bool LlenarGridPagina(QTableView *grid, RecordsetReporte &rs, int &pagina, int tamano)
{
    ModeloGrid *m = ModeloDeGrid(grid);
    const bool ok = m && reports::LlenarGridPagina(*m, rs, pagina, tamano);
    AplicarCombinaciones(grid);
    return ok;
}

void AplicarCombinaciones(QTableView *grid)
{
    ModeloGrid *m = grid ? qobject_cast<ModeloGrid *>(grid->model()) : nullptr;
    if (!m)
        return;
    grid->clearSpans();
    const int filas = m->rowCount();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (!m->Combinar(c))
            continue;
        int inicio = 0;
        for (int f = 1; f <= filas; ++f) {
            if (f < filas && m->Texto(f, c) == m->Texto(inicio, c))
                continue;
            if (f - inicio > 1)
                grid->setSpan(inicio, c, f - inicio, 1);
            inicio = f;
        }
    }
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
    // With fitting, a column is hidden by its width in the definition, not by a share of 0.
    for (int c = 0; c < anchos.size() && c < columnas; ++c) {
        const bool oculta = ajustar ? RepAnchosCampos().value(c) == 0 : anchos[c] == 0;
        grid->setColumnHidden(c, oculta);
        if (!oculta)
            grid->setColumnWidth(c, core::tw(anchos[c]));
    }
    if (ajustar && !anchos.isEmpty())
        CaberEnGrid(grid);
}

}  // namespace q9::reports::ui
