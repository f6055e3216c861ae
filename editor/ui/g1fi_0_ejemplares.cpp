// The record editor's copies list: its columns, sorting and selection, the note on the
// copies assigned to the analyst and the analytics count per copy.
#include "editor/ui/g1fi_0.h"

#include "core/ui/controles_tema.h"
#include "core/ui/listview.h"
#include "core/ui/twips.h"
#include "editor/ejemplares_editor.h"
#include "records/contexto.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTreeWidget>

namespace q9::editor::ui {

// Rebuilds the columns for a material type. The rows are cleared too, so the copies have to be
// loaded again afterwards.
void G1FI_0::InicializarListViewEjemplares(qint32 elTipoMaterial)
{
    ListView1->clear();
    const QVector<ColumnaEjemplares> columnas = ColumnasEjemplares(elTipoMaterial);
    auto *encabezado = new QTreeWidgetItem;
    for (int i = 0; i < columnas.size(); ++i) {
        encabezado->setText(i, columnas[i].caption);
        // The key travels with the header item, since a column's position depends on the material
        // type.
        encabezado->setData(i, Qt::UserRole, columnas[i].clave);
        encabezado->setTextAlignment(i, i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    ListView1->setColumnCount(int(columnas.size()));
    // The list takes ownership of the header item and deletes the one it had.
    ListView1->setHeaderItem(encabezado);
    for (int i = 0; i < columnas.size(); ++i) {
        // A designed width of 0 means a hidden column. It still exists, so the column numbers used
        // to read and write cells do not shift.
        ListView1->setColumnHidden(i, columnas[i].ancho == 0);
        ListView1->setColumnWidth(i, core::tw(columnas[i].ancho));
    }
    // The entry date is shown with its time ("yyyy/mm/dd hh:mm:ss"): its column is as wide as
    // that text in the list's font, where the designed width would cut it.
    const int fecha = ListView1->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00"))
                      + 2 * ListView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 8;
    // The date column is found by its key and only ever widened here: a designed width above the
    // measured one stays.
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].clave == QLatin1String("fechaingreso"))
            ListView1->setColumnWidth(i, qMax(ListView1->columnWidth(i), fecha));
}

void G1FI_0::ListView1_ColumnClick(int columna) { core::OrdenarListView(ListView1, columna); }

// Only the presence of rows decides, not which one is selected; with an empty list both buttons go
// off.
void G1FI_0::ListView1_ItemClick()
{
    const bool hay = ListView1->topLevelItemCount() > 0;
    cmdEliminarNumAdqui->setEnabled(hay);
    cmdModificarNumAdqui->setEnabled(hay);
}

void G1FI_0::MuestraTotalEjemplares()
{
    EtTotalEjemplares->setText(QStringLiteral("Total Ejemplares = ") + QString::number(ListView1->topLevelItemCount()));
}

// Each branch sets the note, the notice and the add button, so the method can be called again
// after the count changes. A negative count is treated as none.
void G1FI_0::ChecaEjemplaresAsignados()
{
    const qint32 n = records::GetEjemplaresAsignados();
    if (n <= 0) {
        lblSinEjemplares->setVisible(true);
        picEjemplaresAsignados->setVisible(false);
        cmdAgregarNumAdqui->setEnabled(false);
        return;
    }
    lblEjemplaresAsignados->setText(QStringLiteral("NOTA: Se identificaron '%1 ejemplar(es)' asignados para Ud\r\n"
                                                   "Puede capturarlos usando la opción 'Agregar ejemplar'")
                                        .arg(n));
    picEjemplaresAsignados->setVisible(true);
    cmdAgregarNumAdqui->setEnabled(true);
    lblSinEjemplares->setVisible(false);
}

// Counts the analytics row by row in the calling thread, in spite of its name; the window responds
// because events are processed between rows.
void G1FI_0::CargaAnaliticasAsync(qint16 elTIPOmat, QTreeWidget *queListView, bool &UsarPBar, QProgressBar *quePBAR)
{
    // Those events can call this method again, and m_contandoAnaliticas turns the nested call
    // away. A finished count is not repeated while AnaliticasCalculadas stays set.
    if (!queListView || queListView->topLevelItemCount() == 0 || AnaliticasCalculadas || m_contandoAnaliticas)
        return;
    m_contandoAnaliticas = true;
    // UsarPBar is the caller's variable: it comes back false when no bar was given.
    UsarPBar = UsarPBar && quePBAR;
    const int filas = queListView->topLevelItemCount();
    if (UsarPBar) {
        // With 3 copies the range is 0 to 4 and the last step sets 3, so the bar is hidden before
        // it reaches its maximum.
        quePBAR->setRange(0, filas + 1);
        quePBAR->setValue(0);
        quePBAR->setVisible(true);
    }
    const int columna = SubItemAnaliticas(elTIPOmat);
    bool completo = true;
    for (int r = 0; r < filas && completo; ++r) {
        if (DetenerCalculoAnaliticas) {
            completo = false;
            break;
        }
        QTreeWidgetItem *fila = queListView->topLevelItem(r);
        qint64 cuenta = 0;
        // The text in column 3 identifies the copy for the count. The row is checked for null
        // because events handled since the last pass may have emptied the list.
        const bool hay = fila && CuentaAnaliticasEjemplar(fila->text(3), cuenta);
        // The stop flag is looked at again after the count, so a stopped run does not write one
        // more cell. A failed count also ends the run, and the rows already filled keep their
        // numbers.
        if (DetenerCalculoAnaliticas || !hay) {
            completo = false;
            break;
        }
        fila->setText(columna, QString::number(cuenta));
        queListView->scrollToItem(fila);
        if (UsarPBar)
            quePBAR->setValue(r + 1);
        // The window stays live between copies: a stop request comes from its events.
        QCoreApplication::processEvents();
        completo = !DetenerCalculoAnaliticas;
    }
    if (UsarPBar)
        quePBAR->setVisible(false);
    // There are three ends. A full run marks the count as done. A stopped one consumes the
    // request, so a later call starts again from the first row. A failed one touches neither flag
    // and can also be tried again.
    if (completo) {
        AnaliticasCalculadas = true;
    } else if (DetenerCalculoAnaliticas) {
        DetenerCalculoAnaliticas = false;
        AnaliticasCalculadas = false;
    }
    m_contandoAnaliticas = false;
}

// Recounts one copy without regard to AnaliticasCalculadas. elListItem starts at 1, so 1 is the
// list's item 0; zero or less means no row, and a number past the end gives a null item and is
// ignored.
void G1FI_0::ActualizaAnaliticasItem(int elListItem, qint16 elTIPOmat, QTreeWidget *queListView)
{
    if (elListItem <= 0 || !queListView || queListView->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *fila = queListView->topLevelItem(elListItem - 1);
    qint64 cuenta = 0;
    if (!fila || !CuentaAnaliticasEjemplar(fila->text(3), cuenta))
        return;
    fila->setText(SubItemAnaliticas(elTIPOmat), QString::number(cuenta));
    queListView->scrollToItem(fila);
}

}  // namespace q9::editor::ui
