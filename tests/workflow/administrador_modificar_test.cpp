// The task administrator and its modify window together: "Modificar" on a listed reception
// and "Reasignar" on a range of its grid, each refreshing the administrator afterwards.
#include "administrador_fixture.h"
#include "support/ventana_modal.h"

#include "core/ui/controles_tema.h"
#include "workflow/administrador_tareas_consultas.h"
#include "workflow/ui/g1re_2.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>

namespace q9::pruebas {
namespace {

using workflow::ui::G1RE_2;

// Drives the administrator's buttons through to the second window and back. SetUp leaves the
// receptions listed and reception 1 selected, the one whose three copies are uncaptured and which
// can therefore be modified. Each test clicks a real button, works in the G1RE_2 window from a
// callback while it is open, and then compares three things: the message box, the table rows and
// what the administrator shows after refreshing itself.
class AdministradorModificar : public AdministradorBD {
protected:
    void SetUp() override
    {
        AdministradorBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AbrirVentana();
        // The list has to be filled before an item can be selected, and the selection in turn
        // fills the grid that both tests rely on.
        v->cmdMostrar_Click();
        v->selecListViewItem(1);
    }
};

TEST_F(AdministradorModificar, ModificaLaRecepcionYLaVuelveASeleccionar)
{
    ASSERT_TRUE(v->cmdModificarRecep->isEnabled());
    // The first function opens the window and the second works in it while it is open, so the
    // edits and the closing click belong in the callback. The result tells whether a window of
    // this type appeared.
    const bool abierta = ConVentanaModal<G1RE_2>([this] { v->cmdModificarRecep->click(); },
                                                 [](G1RE_2 &w) {
                                                     EXPECT_EQ(w.lblIDrecep->text(), QStringLiteral("1"));
                                                     EXPECT_EQ(w.txtTitulos->text(), QStringLiteral("2"));
                                                     w.txtTitulos->setText(QStringLiteral("9"));
                                                     w.cmdAceptar->click();
                                                 });
    ASSERT_TRUE(abierta);
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Modificación exitosa")});
    // The date is read along with the figure to show that saving a new number of titles leaves the
    // reception's date and time of day as seeded.
    EXPECT_EQ(Texto(QStringLiteral("SELECT numtitulos || ' ' || fecharecepciondpi FROM analisis.recepcionesdpi WHERE "
                                   "idrecepciondpi = 1")),
              QStringLiteral("9 2026-01-05 10:00:00"));
    // The list shows the new figure, the same reception selected, its rows in the grid.
    const QTreeWidgetItem *item = v->ElementoSeleccionado();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(workflow::SubIdRecepcion), QStringLiteral("1"));
    EXPECT_EQ(item->text(3), QStringLiteral("9"));
    // A1, A2 and A3 again: the refresh has to refill the grid as well as the list.
    EXPECT_EQ(v->CantAsignacionesMostradas, 3);
}

TEST_F(AdministradorModificar, ReasignaElRangoDelGrid)
{
    ASSERT_EQ(v->CantAsignacionesMostradas, 3);
    // A range drawn downwards from the first row to the last: the selection starts at row 0.
    QAbstractItemModel *m = v->FlexGrid1->model();
    // The current cell and the selection are set apart to imitate a drag. After the last step the
    // current cell is in row 2, and NoUpdate keeps that move from changing the selected range of
    // rows 0 to 2.
    v->FlexGrid1->setCurrentIndex(m->index(0, 0));
    v->FlexGrid1->selectionModel()->select(QItemSelection(m->index(0, 0), m->index(2, m->columnCount() - 1)),
                                           QItemSelectionModel::ClearAndSelect);
    v->FlexGrid1->selectionModel()->setCurrentIndex(m->index(2, 0), QItemSelectionModel::NoUpdate);
    // The current cell is in row 2 by now, so a result of 0 shows that FilaActual takes the top of
    // the selection and not the current cell.
    ASSERT_EQ(v->FilaActual(), 0);
    ASSERT_EQ(v->FilaFinalSeleccion(), 2);
    // Selecting through the model produces no mouse click, so the handler that enables the buttons
    // is called by hand.
    v->FlexGrid1_Click();
    ASSERT_TRUE(v->cmdReasignarNumADQUI->isEnabled());

    const bool abierta = ConVentanaModal<G1RE_2>([this] { v->cmdReasignarNumADQUI->click(); },
                                                 [](G1RE_2 &w) {
                                                     EXPECT_TRUE(w.lblMULTIPLE->isVisible());
                                                     EXPECT_EQ(w.lblNumADQUI->text(), QStringLiteral("A1"));
                                                     // findText gives -1 for a missing analyst, which
                                                     // would leave the combo with no choice; "beto" is
                                                     // there because the fixture seeds him.
                                                     w.cboAnalistaAsignado->setCurrentIndex(
                                                         w.cboAnalistaAsignado->findText(QStringLiteral("beto")));
                                                     w.cmdAceptarReasignacion->click();
                                                 });
    ASSERT_TRUE(abierta);
    // One box covers the whole range; a box for each of the three copies would fail here.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Reasignación múltiple exitosa"));
    EXPECT_EQ(
        dialogosPrueba().cajas[0].texto,
        QStringLiteral("La reasignación múltiple de ejemplares\r\n'A1,A2,A3',\r\nse realizó satisfactoriamente."));
    // All three rows are read back, since the window shows just the first number, A1, while the
    // change applies to the full range.
    EXPECT_EQ(Texto(QStringLiteral("SELECT string_agg(numadqui || '=' || idanalistaasignado, ',' ORDER BY numadqui) "
                                   "FROM analisis.ejemplaresdetallesdpi WHERE idrecepciondpi = 1")),
              QStringLiteral("A1=beto,A2=beto,A3=beto"));
    // The receptions view refreshes by clicking the selected reception again.
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(v->TextoCelda(f, 3), QStringLiteral("beto"));
}

}  // namespace
}  // namespace q9::pruebas
