/*
 * Searches and reorders the top-level rows of a tree widget; child items are not looked at. The
 * sort state lives on the widget itself, the column in a dynamic property and each column's
 * direction in its header tag, so it lasts from one call to the next without a helper object.
 */
#include "core/ui/listview.h"

#include "core/vb.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace q9::core {

namespace {
// The column the list was last sorted by (absent: never sorted).
constexpr const char *PropiedadColumnaOrden = "q9ColumnaOrden";
}  // namespace

long BuscarValorEnListView(double numero, int columna, QTreeWidget *lista, QString &texto)
{
    texto.clear();
    if (!lista)
        return -1;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (vb::Val(lista->topLevelItem(i)->text(columna)) == numero)
            return i + 1;
    return -1;
}

void OrdenarListView(QTreeWidget *lista, int columna)
{
    if (!lista || columna < 0)
        return;
    lista->setUpdatesEnabled(false);
    const int n = lista->topLevelItemCount();
    // Sortable keys stand in the tags when the first row has one.
    const bool porEtiqueta = n > 0 && !lista->topLevelItem(0)->data(columna, RolEtiqueta).toString().isEmpty();

    QTreeWidgetItem *encabezado = lista->headerItem();
    int direccion = encabezado->data(columna, RolEtiqueta).toInt();
    const QVariant anterior = lista->property(PropiedadColumnaOrden);
    // The first sort by column 2 uses its stored 0, ascending; the next gives -1, descending; the
    // one after, 0 again. Sorting by column 1 in between leaves column 2's direction as it was.
    if (anterior.isValid() && anterior.toInt() == columna) {
        direccion = direccion == 0 ? -1 : 0;
        encabezado->setData(columna, RolEtiqueta, direccion);
    }
    const bool descendente = direccion != 0;

    QList<QTreeWidgetItem *> filas;
    filas.reserve(n);
    // Taken rows belong to nobody until addTopLevelItems hands them back, so there must be no
    // early return in between.
    while (lista->topLevelItemCount() > 0)
        filas.append(lista->takeTopLevelItem(0));
    auto llave = [&](const QTreeWidgetItem *f) {
        return porEtiqueta ? f->data(columna, RolEtiqueta).toString() : f->text(columna);
    };
    // The text comparison puts "10" before "9" unless tags supply the keys; equal rows keep their
    // order in both directions.
    std::stable_sort(filas.begin(), filas.end(), [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        const int c = QString::compare(llave(a), llave(b), Qt::CaseInsensitive);
        return descendente ? c > 0 : c < 0;
    });
    lista->addTopLevelItems(filas);
    lista->setProperty(PropiedadColumnaOrden, columna);
    lista->header()->setSortIndicator(columna, descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    lista->header()->setSortIndicatorShown(true);
    QCoreApplication::processEvents();
    lista->setUpdatesEnabled(true);
    lista->viewport()->update();
}

}  // namespace q9::core
