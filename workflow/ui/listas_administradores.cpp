/*
 * Builds and sets up the controls that administrator windows share. A column table drives the
 * list: PrepararListaInforme uses it for titles, widths and header alignment, and CentrarCeldas
 * applies the same table to the rows once they exist, so both calls need the same columns.
 */
#include "workflow/ui/listas_administradores.h"

#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace q9::workflow::ui {

QFrame *Panel(QWidget *padre, const QString &nombre, const QRect &lugar)
{
    return core::Poner(new QFrame(padre), nombre, lugar);
}

core::MyButton *Boton(QWidget *padre, const QString &nombre, const QString &texto, const QRect &lugar)
{
    return core::Poner(new core::MyButton(texto, padre), nombre, lugar);
}

void PrepararListaInforme(QTreeWidget *lista, std::span<const ColumnaLista> columnas)
{
    lista->clear();
    lista->setColumnCount(int(columnas.size()));
    QStringList titulos;
    for (const ColumnaLista &c : columnas)
        titulos << QString::fromUtf8(c.titulo);
    lista->setHeaderLabels(titulos);
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setAllColumnsShowFocus(true);
    // Lets a column be as narrow as its table entry says, down to zero; the style's minimum would
    // otherwise widen it.
    lista->header()->setMinimumSectionSize(0);
    // This only makes the headers report clicks; the ordering itself is up to the window that
    // handles them.
    lista->header()->setSectionsClickable(true);
    // Otherwise the last column would grow to fill the list and ignore its given width.
    lista->header()->setStretchLastSection(false);
    lista->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                                        "border-bottom: 1px solid #d0d0d0; } QTreeView::item:selected { "
                                        "background: palette(highlight); color: palette(highlighted-text); }"));
    for (int i = 0; i < int(columnas.size()); ++i) {
        lista->setColumnWidth(i, core::tw(columnas[i].ancho));
        lista->headerItem()->setTextAlignment(i, columnas[i].centro ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void CentrarCeldas(QTreeWidget *lista, std::span<const ColumnaLista> columnas)
{
    // Alignment belongs to each item, so rows added later start uncentred and need another call.
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        for (int c = 0; c < int(columnas.size()); ++c)
            if (columnas[c].centro)
                lista->topLevelItem(i)->setTextAlignment(c, Qt::AlignCenter);
}

void LlenarCampos(QComboBox *cboCampos, const QStringList &campos)
{
    // The combo's change handler does not run during the refill, so the caller has to update
    // whatever depends on the chosen field. With an empty list the combo ends with no selection.
    const QSignalBlocker b(cboCampos);
    cboCampos->clear();
    cboCampos->addItems(campos);
    cboCampos->setCurrentIndex(0);
}

void MostrarPanelValores(std::initializer_list<QFrame *> paneles, QFrame *visible)
{
    for (QFrame *p : paneles)
        p->setVisible(p == visible);
}

}  // namespace q9::workflow::ui
