// The viewer grid's context menu: copying from the page shown, sorting and grouping the
// whole result.
#include "reports/ui/menu_grid_reporte.h"

#include "core/dialogos.h"
#include "reports/grid_pagina.h"
#include "reports/sesion_reports.h"
#include "reports/ui/grid_reportes.h"
#include "reports/ui/rep_visualizacion.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTableView>

namespace q9::reports::ui {

namespace {

// Only a marked entry is made checkable, so the others show no empty check box. The id travels in
// the action's data, where the chooser reads it back.
QAction *Entrada(QMenu *menu, const QString &texto, int id, bool marcada = false)
{
    QAction *a = menu->addAction(texto);
    a->setData(id);
    if (marcada) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    return a;
}

// A null `texto` leaves the clipboard empty instead of keeping what was there before.
void AlPortapapeles(const QString *texto)
{
    QClipboard *c = QGuiApplication::clipboard();
    c->clear();
    if (texto)
        c->setText(*texto);
}

}  // namespace

// Returns a reference to one static function, so a replacement assigned through it stays in force
// for every later menu. An action without data also gives 0, as toInt() does for an empty
// QVariant.
std::function<int(QMenu &, const QPoint &)> &ElegirComandoMenuGrid()
{
    static std::function<int(QMenu &, const QPoint &)> elegir = [](QMenu &menu, const QPoint &posicion) {
        const QAction *a = menu.exec(posicion);
        return a ? a->data().toInt() : 0;
    };
    return elegir;
}

// Builds the menu afresh from the page's headers and the current sort and grouping, so its marks
// need no upkeep. Both submenus are children of the menu and are deleted with it.
std::unique_ptr<QMenu> RepVisualizacion::ConstruirMenuGrid()
{
    const ModeloGrid *m = modelo();
    const int n = m->columnCount();
    const QStringList &encabezados = m->Encabezados();
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("menuGrid"));
    QMenu *ordenar = new QMenu(QStringLiteral("Ordenar"), menu.get());
    // Column entries are numbered from 8 in two runs of n: with 5 columns, 8 to 12 sort and 13
    // onwards group. EjecutarComandoMenu undoes the same sums, so both must change together.
    for (int c = 0; c < n; ++c)
        Entrada(ordenar, encabezados.value(c), 8 + c, c == m_columnaOrden);
    ordenar->addSeparator();
    Entrada(ordenar, QStringLiteral("Ascendente"), Ascendente, m_ordenAscendente);
    Entrada(ordenar, QStringLiteral("Descendente"), Descendente, !m_ordenAscendente);

    QMenu *agrupar = new QMenu(QStringLiteral("Agrupar"), menu.get());
    const bool agrupada = sesionReports().RepVistaAgrupada;
    // Grouping is offered on the first column only, and not at all when the model has no columns.
    if (n > 0)
        Entrada(agrupar, encabezados.value(0), 8 + n, agrupada && m_columnaAgrupada == 0);
    agrupar->addSeparator();
    Entrada(agrupar, QStringLiteral("Desagrupar"), Desagrupar)->setEnabled(agrupada);

    Entrada(menu.get(), QStringLiteral("Copiar celda"), CopiarCelda);
    Entrada(menu.get(), QStringLiteral("Copiar fila"), CopiarFila);
    Entrada(menu.get(), QStringLiteral("Copiar columna"), CopiarColumna);
    Entrada(menu.get(), QStringLiteral("Copiar todo"), CopiarTodo);
    menu->addSeparator();
    menu->addMenu(ordenar)->setEnabled(m_permiteOrdenar);
    menu->addMenu(agrupar)->setEnabled(m_permiteAgrupar);
    return menu;
}

// `posicion` goes straight to QMenu::exec, which takes global coordinates. The menu is destroyed
// before the command runs; only the number outlives it.
void RepVisualizacion::mostrarMenuGrid(const QPoint &posicion)
{
    std::unique_ptr<QMenu> menu = ConstruirMenuGrid();
    const int id = ElegirComandoMenuGrid()(*menu, posicion);
    menu.reset();
    EjecutarComandoMenu(id);
}

// Tabs between the cells let a pasted row fall into separate spreadsheet columns.
QString RepVisualizacion::TextoFila(int fila) const
{
    const ModeloGrid *m = modelo();
    QStringList textos;
    for (int c = 0; c < m->columnCount(); ++c)
        textos << m->Texto(fila, c);
    return textos.join(QLatin1Char('\t'));
}

// The column ranges depend on n, read again here, so the model must keep the column count the menu
// was built with.
void RepVisualizacion::EjecutarComandoMenu(int id)
{
    const ModeloGrid *m = modelo();
    const int n = m->columnCount();
    const int filas = m->rowCount();
    // The current cell is the selection's end, the first data cell when there is none.
    const QModelIndex actual = MSHFlexGrid1->currentIndex();
    const int fila = actual.isValid() ? actual.row() : 0;
    const int columna = actual.isValid() ? actual.column() : 0;
    // Joins one text per row of the page shown, with no line break after the last; a page without
    // rows just empties the clipboard.
    auto lineas = [&](const std::function<QString(int)> &linea) {
        if (filas == 0)
            return AlPortapapeles(nullptr);
        QStringList l;
        for (int f = 0; f < filas; ++f)
            l << linea(f);
        const QString t = l.join(QStringLiteral("\r\n"));
        AlPortapapeles(&t);
    };
    SesionReports &s = sesionReports();
    if (id == CopiarCelda) {
        const QString t = m->Texto(fila, columna);
        AlPortapapeles(&t);
    } else if (id == CopiarFila) {
        const QString t = TextoFila(fila);
        AlPortapapeles(&t);
    } else if (id == CopiarColumna) {
        lineas([&](int f) { return m->Texto(f, columna); });
    } else if (id == CopiarTodo) {
        lineas([&](int f) { return TextoFila(f); });
    } else if (id == Ascendente || id == Descendente) {
        const bool ascendente = id == Ascendente;
        // Choosing the direction already in force does nothing. With no sort column yet, the new
        // direction is only remembered for the next sort.
        if (m_ordenAscendente != ascendente) {
            m_ordenAscendente = ascendente;
            if (m_columnaOrden >= 0)
                ordenarPorColumna(m_columnaOrden);
        }
    } else if (id == Desagrupar) {
        desagruparColumnas();
        s.RepVistaAgrupada = false;
    } else if (id >= 8 && id < 8 + n) {
        ordenarPorColumna(id - 8);
        m_columnaOrden = id - 8;
    } else if (id >= 8 + n && id < 8 + 2 * n) {
        // With 5 columns, id 13 gives column 0. Sorting comes first because only neighbouring
        // equal texts are merged; the old merging is then cleared so that one column alone stays
        // grouped.
        const int c = id - 8 - n;
        ordenarPorColumna(c);
        m_columnaOrden = m_columnaAgrupada = c;
        desagruparColumnas();
        agruparColumna(c);
        s.RepVistaAgrupada = true;
    }
}

// Builds an expression such as "[Fecha] DESC", so a header's text has to be the field's name in
// the recordset. When the sort is refused, the page shown stays as it was.
void RepVisualizacion::ordenarPorColumna(int columna)
{
    const QString orden = QLatin1Char('[') + modelo()->Encabezados().value(columna) + QStringLiteral("] ")
                          + (m_ordenAscendente ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    QString error;
    RecordsetReporte &rs = sesionReports().RsReporte;
    if (!rs.setSort(orden, error)) {
        core::dialogos().Mensaje(QStringLiteral("Esta operacion no esta disponible para esta columna"),
                                 core::Botones::Aceptar, core::Icono::Informacion,
                                 QStringLiteral("[Visualizador de reportes]"));
        return;
    }
    // The new order covers the whole result, so the grid goes back to page 1; navigation and
    // colours then follow the new page.
    int pagina = 1;
    LlenarGridPagina(MSHFlexGrid1, rs, pagina, sesionReports().RepRegistrosPorPagina);
    actualizarNavegacion();
    colorearPagina();
}

// PonerCombinar only marks the column; the spans appear when AplicarCombinaciones reads the marks.
void RepVisualizacion::agruparColumna(int columna)
{
    modelo()->PonerCombinar(columna, true);
    AplicarCombinaciones(MSHFlexGrid1);
    colorearPagina();
}

// Takes away the marks and their spans but leaves the rows in their sorted order.
void RepVisualizacion::desagruparColumnas()
{
    ModeloGrid *m = modelo();
    for (int c = 0; c < m->columnCount(); ++c)
        m->PonerCombinar(c, false);
    AplicarCombinaciones(MSHFlexGrid1);
    colorearPagina();
}

}  // namespace q9::reports::ui
