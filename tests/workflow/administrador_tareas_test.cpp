// The task administrator: its filter panel, the receptions list and the assignments grid,
// the reception-id check, the state values and the grid's failure.
#include "administrador_fixture.h"
#include "registro_workflow.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/ui/controles_tema.h"
#include "reports/ui/grid_reportes.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/administrador_tareas_consultas.h"
#include "workflow/ui/g1re_1.h"
#include "workflow/ui/instalacion.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>

#include <memory>

namespace q9::pruebas {
namespace {

using workflow::ui::G1RE_1;

// Exercises the administrator window by setting its filter combos and calling its handlers, then
// reading its list, grid, labels and the recorded message boxes. SetUp opens the window without
// running a search, so a test first picks object, field and value and then calls cmdMostrar_Click.
// A search for receptions fills the list and, through its first item, the grid; a search for
// assignments fills the grid alone. The parameterised suite runs one body over a table of filters,
// and the remaining tests cover bad input, a value that depends on the site, and a failing or
// dropped connection.
class AdministradorVentana : public AdministradorBD {
protected:
    void SetUp() override
    {
        AdministradorBD::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            AbrirVentana();
    }
    void TearDown() override
    {
        // The observer of IdDeRecepcionIncorrectoNoConsulta holds a reference to a counter local
        // to that test. It is removed before anything else, or a statement sent during the
        // teardown would call it after the counter is gone.
        core::InstalarObservadorSQL({});
        QuitarVentanasWorkflow();
        AdministradorBD::TearDown();
    }

    void Filtrar(int objeto, int campo)
    {
        // The object goes first because it decides which fields exist: receptions offer four,
        // while the assignment tests use field numbers up to 10.
        v->cboObjetos->setCurrentIndex(objeto);
        v->cboCampos->setCurrentIndex(campo);
    }
    /// The grid's accession numbers, in its order.
    QStringList Numeros() const
    {
        QStringList n;
        for (int f = 0; f < v->FlexGrid1->model()->rowCount(); ++f)
            n << v->TextoCelda(f, workflow::ColNumAdqui);
        return n;
    }
    // The row must exist: topLevelItem returns null past the end of the list, and this reads
    // through it unchecked.
    QString Celda(int fila, int columna) const { return v->ListView1->topLevelItem(fila)->text(columna); }
};

TEST_F(AdministradorVentana, CargaSinConsultarYAbreDesdeElRegistro)
{
    EXPECT_EQ(v->windowTitle(), QStringLiteral("QUIRVA9 - Administrador de tareas de procesamiento"));
    EXPECT_EQ(v->cboObjetos->currentText(), QStringLiteral("Recepciones"));
    EXPECT_EQ(v->cboCampos->count(), 4);
    EXPECT_EQ(v->txtValor->text(), QStringLiteral("<todos los valores>"));
    EXPECT_FALSE(v->txtValor->isEnabled());
    EXPECT_EQ(v->fecha1->date(), QDate(QDate::currentDate().year(), 1, 1));
    // The window is built but not shown, so isVisible would be false for every child. isVisibleTo
    // asks whether the panel would appear if its window did.
    EXPECT_FALSE(v->picRecepciones->isVisibleTo(v.get()));
    EXPECT_FALSE(v->picAsignaciones->isVisibleTo(v.get()));
    EXPECT_FALSE(v->cmdEliminarRecep->isEnabled());
    EXPECT_EQ(reports::RepAliasCampos().size(), 14);
    // A width of 0 is how the copy's id travels in the grid without being seen; the receptions
    // test finds the same column hidden.
    EXPECT_EQ(reports::RepAnchosCampos().at(workflow::ColIdEjemplar), 0);

    // Each field shows its value box.
    Filtrar(workflow::ObjetoAsignaciones, 2);
    EXPECT_TRUE(v->picValoresCombo->isVisibleTo(v.get()));
    Filtrar(workflow::ObjetoAsignaciones, 4);
    EXPECT_TRUE(v->picValoresFechas->isVisibleTo(v.get()));
    EXPECT_FALSE(v->picValoresTexto->isVisibleTo(v.get()));
    Filtrar(workflow::ObjetoAsignaciones, 6);
    // Field 0 leaves the text box disabled with its "all values" text. A field that takes typed
    // text has to enable it and empty it, or the placeholder would be searched for.
    EXPECT_TRUE(v->txtValor->isEnabled());
    EXPECT_EQ(v->txtValor->text(), QString());
    Filtrar(workflow::ObjetoAsignaciones, 10);
    EXPECT_EQ(v->cboValores->currentText(), QStringLiteral("Asignado manualmente"));

    workflow::ui::InstalarWorkflow();
    // The registry hands back a plain QWidget that the test owns; the cast below proves that the
    // name is bound to the administrator's class.
    std::unique_ptr<QWidget> w(shell::ui::CargarVentanaActividad(QStringLiteral("G1RE_1")));
    ASSERT_TRUE(qobject_cast<G1RE_1 *>(w.get()));
}

TEST_F(AdministradorVentana, RecepcionesConLaPrimeraEnElGrid)
{
    v->cmdMostrar_Click();
    ASSERT_EQ(v->ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(v->lblListView->text(), QStringLiteral("Se encontraron 3 recepciones"));
    EXPECT_TRUE(v->picRecepciones->isVisibleTo(v.get()));
    // The total of pending copies belongs to searches for assignments and stays blank for
    // receptions.
    EXPECT_EQ(v->lblTotales->text(), QString());
    // The grid shows the first listed reception's rows, named in its label.
    const QString primera = Celda(0, workflow::SubIdRecepcion);
    // The id is taken from the list itself, so the check holds whatever order the receptions come
    // in. The number of rows at the start of the label is left open for the same reason.
    EXPECT_TRUE(v->lblFlexGrid->text().endsWith(QStringLiteral(" asignaciones relacionadas a la recepcion ") + primera))
        << qPrintable(v->lblFlexGrid->text());
    EXPECT_EQ(v->FlexGrid1->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Asignado a"));
    EXPECT_TRUE(v->FlexGrid1->isColumnHidden(workflow::ColIdEjemplar));
    // That reception shows selected: the one the reception buttons act on; the buttons keep
    // their state.
    ASSERT_TRUE(v->ListView1->currentItem());
    EXPECT_EQ(v->ListView1->currentItem(), v->ListView1->topLevelItem(0));
    EXPECT_EQ(v->ListView1->selectedItems(), QList<QTreeWidgetItem *>{v->ListView1->topLevelItem(0)});
    EXPECT_EQ(v->ElementoSeleccionado(), v->ListView1->topLevelItem(0));
    EXPECT_FALSE(v->cmdEliminarRecep->isEnabled());

    // Reception 2 has captured copies: modify and delete stay off; its grid holds its five.
    v->selecListViewItem(2);
    EXPECT_EQ(v->CantAsignacionesMostradas, 5);
    EXPECT_EQ(v->lblFlexGrid->text(), QStringLiteral("Se muestran 5 asignaciones relacionadas a la recepcion 2"));
    EXPECT_EQ(Numeros(), (QStringList{"B1", "B2", "B3", "B4", "B5"}));
    // Row 1 is B2, which has a capture date. Row 0 is B1, whose date is NULL and must show as an
    // empty cell.
    EXPECT_EQ(v->TextoCelda(1, workflow::ColEstatus), QStringLiteral("CAPTURADO"));
    EXPECT_EQ(v->TextoCelda(0, workflow::ColCapturado), QString());
    EXPECT_FALSE(v->cmdEliminarRecep->isEnabled());
    v->selecListViewItem(1);
    EXPECT_TRUE(v->cmdEliminarRecep->isEnabled());
    EXPECT_TRUE(v->cmdModificarRecep->isEnabled());
    const QTreeWidgetItem *uno = v->ElementoSeleccionado();
    // No captured copies is what separates reception 1 from reception 2, and it is the reason its
    // two buttons are on.
    EXPECT_EQ(uno->text(workflow::SubCapturados), QStringLiteral("0"));
    EXPECT_EQ(uno->text(5), QStringLiteral("3"));
    EXPECT_EQ(uno->text(9), QStringLiteral("primera"));

    // A click on an ASIGNADO row enables its buttons.
    v->FlexGrid1->setCurrentIndex(v->FlexGrid1->model()->index(0, 0));
    // Moving the current cell does not enable the buttons by itself; the handler does, so it is
    // called directly.
    v->FlexGrid1_Click();
    EXPECT_TRUE(v->cmdEliminarAsig->isEnabled());
    EXPECT_TRUE(v->cmdReasignarNumADQUI->isEnabled());

    // Header clicks: ascending, then descending; another column and back keeps its direction.
    v->ListView1_ColumnClick(workflow::SubIdRecepcion);
    EXPECT_EQ(Celda(0, workflow::SubIdRecepcion), QStringLiteral("1"));
    v->ListView1_ColumnClick(workflow::SubIdRecepcion);
    EXPECT_EQ(Celda(0, workflow::SubIdRecepcion), QStringLiteral("3"));
    // Two receptions have "recep" in this column and one has "otro", so "otro" on top means the
    // column's first click sorted upwards.
    v->ListView1_ColumnClick(8);
    EXPECT_EQ(Celda(0, 8), QStringLiteral("otro"));
    // The id column was last sorted downwards, so 3 comes first again. A direction that started
    // over, or flipped on every click, would put 1 first.
    v->ListView1_ColumnClick(workflow::SubIdRecepcion);
    EXPECT_EQ(Celda(0, workflow::SubIdRecepcion), QStringLiteral("3"));

    // No reception found: the message names assignments.
    dialogosPrueba().Limpiar();
    v->cboCampos->setCurrentIndex(2);
    // "ana" has copies assigned in receptions 1 and 3 but received none of the three, so this
    // search comes back empty.
    v->cboValores->setCurrentText(QStringLiteral("ana"));
    v->cmdMostrar_Click();
    EXPECT_EQ(v->lblListView->text(), QStringLiteral("0 recepciones"));
    EXPECT_EQ(v->lblTotales->text(), QStringLiteral("No se encontraron asignaciones"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("No se encontraron registros de asignaciones"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Mostrar recepciones"));
    // The window has to be usable again after a search that found nothing.
    EXPECT_TRUE(v->isEnabled());
}

// One row of the filter table: the field to choose, the value to enter and the outcome expected.
// The numbers must be complete and sorted, with repeats written out, since the test compares whole
// lists. The value is ignored for a date field, whose range is fixed in the test body.
struct CasoFiltro {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *nombre;
    int campo;
    const char *valor;                  // txtValor or cboValores
    std::vector<const char *> numeros;  // sorted
    const char *totales;
};

// Joins the window fixture to the parameter, so SetUp opens a new window for each filter.
class FiltrosAsignaciones : public AdministradorVentana, public ::testing::WithParamInterface<CasoFiltro> {};

TEST_P(FiltrosAsignaciones, ListaLasFilasDelFiltro)
{
    const CasoFiltro c = GetParam();
    // The field is chosen before the value is entered, because changing the field resets the value
    // box.
    Filtrar(workflow::ObjetoAsignaciones, c.campo);
    if (workflow::PanelDeCampo(c.campo) == workflow::PanelValor::Texto)
        v->txtValor->setText(QString::fromUtf8(c.valor));
    else if (workflow::PanelDeCampo(c.campo) == workflow::PanelValor::Fechas) {
        // B2 and B4 were captured at noon on 3 February, the last day of this range. They are
        // found only if the end date reaches to the end of its day and not just to midnight at its
        // start.
        v->fecha1->setDate(QDate(2026, 2, 1));
        v->fecha2->setDate(QDate(2026, 2, 3));
    } else
        v->cboValores->setCurrentText(QString::fromUtf8(c.valor));
    v->cmdMostrar_Click();
    QStringList esperados;
    for (const char *n : c.numeros)
        esperados << QString::fromLatin1(n);
    QStringList hallados = Numeros();
    // The order of the grid is not under test here; sorting lets the lists be compared while still
    // counting G1 twice.
    hallados.sort();
    EXPECT_EQ(hallados, esperados);
    EXPECT_EQ(v->CantAsignacionesMostradas, esperados.size());
    EXPECT_EQ(v->lblTotales->text(), QString::fromUtf8(c.totales));
    EXPECT_FALSE(v->picRecepciones->isVisibleTo(v.get()));
    // An empty result hides the grid and changes the label to the "0 asignaciones" form.
    EXPECT_EQ(v->FlexGrid1->isVisibleTo(v.get()), !esperados.isEmpty());
    EXPECT_EQ(v->lblFlexGrid->text(), esperados.isEmpty()
                                          ? QStringLiteral("0 asignaciones")
                                          : QStringLiteral("Se muestran %1 asignaciones").arg(esperados.size()));
    // Finding no assignments raises no box, unlike the search for receptions, which raises one.
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// The total counts listed rows with no capture date: "ENVIADO" lists C1, captured, and D1, not
// captured, hence 1. D1 has a shipment date without a capture, so it appears under both states.
// The search "g" finds both G1 rows whatever the case, while "_1" and "%" must find nothing: taken
// as wildcards they would match A1 or everything. Record "7" matches the number 7 of B2 and B4,
// not their id 77. A negative id is accepted and simply matches no row.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltrosAsignaciones,
    ::testing::Values(
        CasoFiltro{"Todas",
                   0,
                   "",
                   {"A1", "A2", "A3", "B1", "B2", "B3", "B4", "B5", "C1", "D1", "G1", "G1", "P1", "V1"},
                   "8 ejemplares pendientes de captura"},
        CasoFiltro{"IdRecepcion", 1, "1", {"A1", "A2", "A3"}, "3 ejemplares pendientes de captura"},
        CasoFiltro{"IdNegativo", 1, "-3", {}, "0 ejemplares pendientes de captura"},
        CasoFiltro{"Analista", 2, "beto", {"B1", "B2", "B3", "B4", "B5"}, "3 ejemplares pendientes de captura"},
        CasoFiltro{"FechaDeCapturaHastaElFinDelDia", 4, "", {"B2", "B4"}, "0 ejemplares pendientes de captura"},
        CasoFiltro{"NumAdqui", 6, "g", {"G1", "G1"}, "0 ejemplares pendientes de captura"},
        CasoFiltro{"NumAdquiGuionBajoLiteral", 6, "_1", {}, "0 ejemplares pendientes de captura"},
        CasoFiltro{"NumAdquiPorcentajeLiteral", 6, "%", {}, "0 ejemplares pendientes de captura"},
        CasoFiltro{"NumAdquiDiagonalInversa", 6, "\\", {}, "0 ejemplares pendientes de captura"},
        CasoFiltro{"EnviadoTambienNd", 7, "ENVIADO", {"C1", "D1"}, "1 ejemplares pendientes de captura"},
        CasoFiltro{"Asignado",
                   7,
                   "ASIGNADO",
                   {"A1", "A2", "A3", "B1", "B3", "B5", "D1", "V1"},
                   "8 ejemplares pendientes de captura"},
        CasoFiltro{"FichaAsociada", 8, "7", {"B2", "B4"}, "0 ejemplares pendientes de captura"},
        CasoFiltro{"FichaQueNoEsNumero", 8, "abc", {}, "0 ejemplares pendientes de captura"},
        CasoFiltro{"Donacion", 9, "Donación", {"A2", "C1", "D1"}, "2 ejemplares pendientes de captura"},
        CasoFiltro{"Manual",
                   10,
                   "Asignado manualmente",
                   {"B1", "B2", "B3", "B4", "B5", "C1", "D1", "G1", "G1", "P1"},
                   "4 ejemplares pendientes de captura"}),
    [](const ::testing::TestParamInfo<CasoFiltro> &i) { return std::string(i.param.nombre); });

// A bad reception id beeps, says so and sends nothing, for either object.
TEST_F(AdministradorVentana, IdDeRecepcionIncorrectoNoConsulta)
{
    int sentencias = 0;
    // Counts the statements sent through the program's connection; the test reads the counter
    // after each rejected id.
    core::InstalarObservadorSQL([&](const QString &) { ++sentencias; });
    // The ids cover a decimal point, a decimal comma, letters, 2147483648, which is one more than
    // a 32-bit integer holds, and nothing typed at all.
    for (int objeto : {workflow::ObjetoRecepciones, workflow::ObjetoAsignaciones})
        for (const char *id : {"12.0", "1,5", "abc", "2147483648", ""}) {
            dialogosPrueba().Limpiar();
            // Reset before the filter is set, so choosing the field must not send a statement
            // either.
            sentencias = 0;
            Filtrar(objeto, 1);
            v->txtValor->setText(QString::fromLatin1(id));
            v->cmdMostrar_Click();
            EXPECT_EQ(sentencias, 0) << id;
            EXPECT_EQ(dialogosPrueba().beeps, 1) << id;
            ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << id;
            EXPECT_EQ(
                dialogosPrueba().cajas[0].texto,
                QStringLiteral("El valor de Id de la recepcion es incorrecto\r\nse espera un valor entero positivo"));
            EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Datos de entrada invalidos"));
            EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Exclamacion);
            EXPECT_TRUE(v->cmdMostrar->isEnabled());
            // The list is still as it was at load, because no search got as far as filling it.
            EXPECT_EQ(v->ListView1->topLevelItemCount(), 0);
        }
    qint32 id = 0;
    // The largest 32-bit value is still accepted, the counterpart of 2147483648 being refused
    // above.
    EXPECT_TRUE(workflow::LeerIdRecepcion(QStringLiteral("2147483647"), id));
    EXPECT_EQ(id, 2147483647);
    // The reader takes a sign; a negative id goes on to the query and finds nothing there.
    EXPECT_TRUE(workflow::LeerIdRecepcion(QStringLiteral("-3"), id));
    EXPECT_EQ(id, -3);
}

TEST_F(AdministradorVentana, VantrelSoloEnLaSede)
{
    Filtrar(workflow::ObjetoAsignaciones, 7);
    // Three states are offered while the server's address does not match a configured network
    // prefix.
    EXPECT_EQ(v->cboValores->count(), 3);
    Sql(QStringLiteral("UPDATE config_quirva.configuracion SET valor = '10.1.2.' WHERE descripcion = "
                       "'SEDE_PREFIJO_RED'"));
    shell::sesionShell().IPServidor = QStringLiteral("10.1.2.40");
    // The combo's values are built when the field changes. Setting field 7 again while it is
    // current would signal nothing, so the test goes through field 0 to have them rebuilt.
    Filtrar(workflow::ObjetoAsignaciones, 0);
    Filtrar(workflow::ObjetoAsignaciones, 7);
    ASSERT_EQ(v->cboValores->count(), 4);
    v->cboValores->setCurrentText(QStringLiteral("VANTREL"));
    v->cmdMostrar_Click();
    // V1 is the seeded copy of digital origin, and the extra state finds it alone.
    EXPECT_EQ(Numeros(), QStringList{QStringLiteral("V1")});
}

// The grid's query goes through the reconnecting helper, and its failure is shown.
TEST_F(AdministradorVentana, ElGridMuestraElErrorDeSuConsulta)
{
    v->cmdMostrar_Click();
    // The grid must hold rows beforehand, or finding it empty after the failure would prove
    // nothing.
    ASSERT_GT(v->CantAsignacionesMostradas, 0);
    dialogosPrueba().Limpiar();
    // The server rejects the unknown column, so the failure comes from the query itself. The 7
    // serves as the reception named in the label; no such reception is seeded.
    v->RellenarElFlexHGrid(v->SQLAsignaciones + QStringLiteral(" WHERE columna_que_no_existe = 1"), 7);
    EXPECT_EQ(v->CantAsignacionesMostradas, 0);
    EXPECT_FALSE(v->FlexGrid1->isVisibleTo(v.get()));
    EXPECT_FALSE(v->cmdEliminarAsig->isVisibleTo(v.get()));
    EXPECT_EQ(v->lblFlexGrid->text(), QStringLiteral("0 asignaciones relacionadas a la recepcion 7"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    // The server's own text has to reach the user, so the box is searched for the column's name.
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("columna_que_no_existe")));

    // A connection dropped by the server is opened again and the grid filled.
    const QString pid = core::ConexionBD().Ejecutar(QStringLiteral("SELECT pg_backend_pid()")).rs.Texto(0);
    // The process id was read through the program's own connection, so that is the one being
    // ended. The second argument waits up to 5000 ms for the process to stop, so the next query
    // meets a connection that is already dead.
    Sql(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
    dialogosPrueba().Limpiar();
    v->selecListViewItem(2);
    // The five rows of reception 2 prove that the query was run again after reconnecting, and not
    // just that the error was swallowed.
    EXPECT_EQ(v->CantAsignacionesMostradas, 5);
}

}  // namespace
}  // namespace q9::pruebas
