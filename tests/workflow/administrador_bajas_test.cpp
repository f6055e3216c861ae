// The task administrator's deletions (rights, a reception, several or one assignment with
// the recount) and the check of a clicked copy (a freed task row, a reactivated copy).
#include "administrador_fixture.h"
#include "support/transaccion_ajena.h"

#include "core/permisos.h"
#include "core/ui/controles_tema.h"
#include "core/utilidades.h"
#include "workflow/administrador_tareas_consultas.h"
#include "workflow/bajas_tareas.h"
#include "workflow/ui/g1re_1.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>

#include <memory>

namespace q9::pruebas {
namespace {

using core::Respuesta;
using workflow::ui::G1RE_1;

// Signs in as administrator and opens the window before each test. Its helpers bring up either of
// the two views, receptions or assignments, and leave the record of boxes empty, so a test counts
// just what its own steps cause.
class AdministradorBajas : public AdministradorBD {
protected:
    void SetUp() override
    {
        AdministradorBD::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function; without
        // this check the sign-in would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The sign-in comes before the window is opened, so that it opens under this user's
        // rights.
        Entrar(QStringLiteral("q9t_jefa"), core::GrupoAdministrador, QStringLiteral("ADMINISTRADOR"));
        AbrirVentana();
    }

    /// Receptions listed, `id` selected.
    void Recepcion(int id)
    {
        v->cmdMostrar_Click();
        v->selecListViewItem(id);
        // Last on purpose: it drops whatever the browse and the selection recorded.
        dialogosPrueba().Limpiar();
    }
    /// Assignments whose accession number holds `texto`.
    void Asignaciones(const QString &texto)
    {
        v->cboObjetos->setCurrentIndex(workflow::ObjetoAsignaciones);
        v->cboCampos->setCurrentIndex(6);
        v->txtValor->setText(texto);
        v->cmdMostrar_Click();
        dialogosPrueba().Limpiar();
    }
    /// A click on `desde` and a shift-click on `hasta`.
    void Seleccionar(int desde, int hasta)
    {
        QAbstractItemModel *m = v->FlexGrid1->model();
        QItemSelectionModel *s = v->FlexGrid1->selectionModel();
        // The starting row becomes current first, as a plain click would do.
        s->setCurrentIndex(m->index(desde, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // A selection range needs its top row first, so the ends are put in order. For (2, 0) it
        // covers rows 0 to 2, and the Rows flag widens it from column 0 to whole rows.
        s->select(QItemSelection(m->index(std::min(desde, hasta), 0), m->index(std::max(desde, hasta), 0)),
                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // NoUpdate moves the current row to the end of the drag without touching the selection
        // just made; for (2, 0) the current row ends as 0.
        s->setCurrentIndex(m->index(hasta, 0), QItemSelectionModel::NoUpdate);
    }
    // Gives the first row that matches, or -1. The library matters when one accession number is
    // held by two of them, as G1 is by 3 and 4; left empty, it is not compared.
    int Fila(const QString &numadqui, const QString &biblioteca = {})
    {
        for (int f = 0; f < v->FlexGrid1->model()->rowCount(); ++f)
            if (v->TextoCelda(f, workflow::ColNumAdqui) == numadqui
                && (biblioteca.isEmpty() || v->TextoCelda(f, workflow::ColBiblioteca) == biblioteca))
                return f;
        return -1;
    }
};

struct NivelInferior {
    const char *login, *grupo, *nivel;
};

// Built on AdministradorBD and not on AdministradorBajas, whose SetUp would already have signed in
// as administrator.
class BajasNivelesInferiores : public AdministradorBD, public ::testing::WithParamInterface<NivelInferior> {};

TEST_P(BajasNivelesInferiores, NoBorranNada)
{
    const NivelInferior n = GetParam();
    Entrar(QString::fromLatin1(n.login), QString::fromLatin1(n.grupo), QString::fromLatin1(n.nivel));
    AbrirVentana();
    v->cmdMostrar_Click();
    v->selecListViewItem(1);
    // A reception and a task row are both chosen, so the refusals cannot be put down to having
    // nothing to delete.
    v->FlexGrid1->setCurrentIndex(v->FlexGrid1->model()->index(0, 0));
    dialogosPrueba().Limpiar();
    v->cmdEliminarRecep_Click();
    v->cmdEliminarAsig_Click();
    // One refusal for each handler, and no question before either.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    for (const Caja &c : dialogosPrueba().cajas) {
        EXPECT_EQ(c.texto, QStringLiteral("No tiene los permisos suficientes para realizar esta operacion"));
        EXPECT_EQ(c.titulo, QStringLiteral("Accion denegada"));
        EXPECT_EQ(c.icono, core::Icono::Exclamacion);
    }
    EXPECT_EQ(Tareas(1), QStringLiteral("A1,A2,A3"));
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.recepcionesdpi").toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Niveles, BajasNivelesInferiores,
                         ::testing::Values(NivelInferior{"q9t_nivel1", "q9_usuario1", "USUARIO-NIVEL1"},
                                           NivelInferior{"q9t_nivel2", "q9_usuario2", "USUARIO-NIVEL2"},
                                           NivelInferior{"q9t_sinniv", "q9_usuario2", ""}),
                         [](const ::testing::TestParamInfo<NivelInferior> &i) {
                             // Drops the four characters of "q9t_", so the cases are called
                             // nivel1, nivel2 and sinniv; GoogleTest accepts only letters, digits
                             // and underscores in these names.
                             return std::string(i.param.login).substr(4);
                         });

TEST_F(AdministradorBajas, BorraLaRecepcionYDevuelveLosEjemplares)
{
    // No: nothing changes and the assignments' delete is disabled.
    Recepcion(1);
    // Enabled by hand, so that finding it disabled afterwards is the work of the handler and not
    // an earlier state.
    v->cmdEliminarAsig->setEnabled(true);
    // The answer is queued before the click, because the question is asked and answered inside the
    // handler.
    dialogosPrueba().respuestas.enqueue(Respuesta::No);
    v->cmdEliminarRecep_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("Está seguro que desea eliminar la Recepción '1'"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Borrar recepción?"));
    EXPECT_FALSE(v->cmdEliminarAsig->isEnabled());
    EXPECT_EQ(Tareas(1), QStringLiteral("A1,A2,A3"));

    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    v->cmdEliminarRecep_Click();
    // The question is recorded first, so the result is the last box.
    EXPECT_EQ(dialogosPrueba().Textos().last(),
              QStringLiteral("El borrado de la recepción '1'\r\nse ha realizado de manera satisfactoria"));
    EXPECT_EQ(dialogosPrueba().Titulos().last(), QStringLiteral("Borrado exitoso"));
    EXPECT_EQ(Tareas(1), QString());
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.recepcionesdpi WHERE idrecepciondpi = 1").toInt(), 0);
    // Both shipments behind the reception's copies must be given back, not just the first one.
    EXPECT_EQ(Texto("SELECT estado FROM adquis.envios WHERE idenvio = 12"), QStringLiteral("ERC"));
    EXPECT_EQ(Texto("SELECT estado FROM adquis.envios WHERE idenvio = 13"), QStringLiteral("ERC"));
    // A purchase task row gives back 'ERC', a donation 'EDC'.
    EXPECT_EQ(Texto("SELECT string_agg(numadqui || ':' || estado || ':' || coalesce(idrecepdpi::text, '-') || ':' || "
                    "coalesce(fecharecepdpi::text, '-'), ',' ORDER BY numadqui) FROM adquis.ejemplaresdetalle"),
              QStringLiteral("A1:ERC:-:-,A2:EDC:-:-,A3:ERC:-:-,Z1:ERC:-:-"));
    // The list is shown again without it; the other receptions' rows stay.
    EXPECT_EQ(v->ListView1->topLevelItemCount(), 2);
    // B1 to B5 belong to reception 2 and must not be caught by the delete.
    EXPECT_EQ(Tareas(2), QStringLiteral("B1,B2,B3,B4,B5"));
}

// A reception with a captured copy is refused: at once when the list shows it, and when
// a copy is captured after the list was shown, even by a capture still running.
TEST_F(AdministradorBajas, UnaCapturaDetieneElBorradoDeLaRecepcion)
{
    // Reception 2 holds the captured copies B2 and B4, so the list already gives the reason: a
    // beep, and no question.
    Recepcion(2);
    v->cmdEliminarRecep_Click();
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    Recepcion(1);
    {
        // Another transaction captures copy 102 after the list was shown. The deletion therefore
        // has to judge the rows by what that transaction leaves, not by what the grid still says.
        // The braces end the object's life before the results are read.
        TransaccionAjena captura(QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET fecharegistroenfichadpi = "
                                                "now(), idficha = 5 WHERE idejemplar = 102"),
                                 300);
        ASSERT_TRUE(captura.Error().isEmpty()) << qPrintable(captura.Error());
        // The list shows no capture in reception 1, so the question does come up and needs its
        // answer.
        dialogosPrueba().respuestas.enqueue(Respuesta::Si);
        v->cmdEliminarRecep_Click();
    }
    // The beep of reception 2 was cleared by Recepcion(1), so this one belongs to the second
    // refusal.
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);  // the question alone
    EXPECT_EQ(Tareas(1), QStringLiteral("A1,A2,A3"));
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.recepcionesdpi WHERE idrecepciondpi = 1").toInt(), 1);
    // The refusal must leave no half-done work: the three copies stay tied to the reception and in
    // state DPI, as does their shipment.
    EXPECT_EQ(Valor("SELECT count(*) FROM adquis.ejemplaresdetalle WHERE idrecepdpi = 1 AND estado = 'DPI'").toInt(),
              3);
    EXPECT_EQ(Texto("SELECT estado FROM adquis.envios WHERE idenvio = 12"), QStringLiteral("DPI"));
}

// A failing step rolls the whole deletion back and says why.
TEST_F(AdministradorBajas, UnFalloDejaLaRecepcionEntera)
{
    // The trigger raises an error when the reception's own row is deleted, so anything the
    // deletion has changed by then must be undone.
    Sql(QStringLiteral("CREATE FUNCTION public.rechazar() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE "
                       "EXCEPTION 'rechazada por prueba'; END$$; CREATE TRIGGER rechazo BEFORE DELETE ON "
                       "analisis.recepcionesdpi FOR EACH ROW EXECUTE FUNCTION public.rechazar();"));
    Recepcion(1);
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    v->cmdEliminarRecep_Click();
    // The question, then the error.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_TRUE(dialogosPrueba().cajas[1].texto.startsWith(QStringLiteral("Ocurrió un error al eliminar la recepcion "
                                                                          "'1'\r\n")));
    // The database's own text has to reach the user after the fixed first line.
    EXPECT_TRUE(dialogosPrueba().cajas[1].texto.contains(QStringLiteral("rechazada por prueba")));
    EXPECT_EQ(dialogosPrueba().cajas[1].titulo, QStringLiteral("Falló el borrado de la recepción"));
    EXPECT_EQ(Tareas(1), QStringLiteral("A1,A2,A3"));
    EXPECT_EQ(Texto("SELECT estado FROM adquis.envios WHERE idenvio = 12"), QStringLiteral("DPI"));
    // Together with the tasks and the shipment state above, this covers each table the successful
    // deletion changes.
    EXPECT_EQ(Valor("SELECT count(*) FROM adquis.ejemplaresdetalle WHERE idrecepdpi = 1").toInt(), 3);
}

TEST_F(AdministradorBajas, VariasFilasConDosCapturadas)
{
    Recepcion(2);
    ASSERT_EQ(v->CantAsignacionesMostradas, 5);
    // Rows 0 to 4 are B1 to B5. B2 and B4 are captured, so three of the five can go, and the
    // question names both groups.
    Seleccionar(0, 4);
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    v->cmdEliminarAsig_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("Está seguro que desea eliminar la asignación de los ejemplares\r\n'B1','B3','B5'\r\n"
                             "Aunque se detectaron '2' ejemplares que no se podrán borrar porque ya están registrados "
                             "en una ficha, \r\n'B2','B4'"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Borrar asignación múltiples?"));
    EXPECT_EQ(dialogosPrueba().cajas[1].texto,
              QStringLiteral("El borrado de la asignación del ejemplar\r\nse ha realizado de manera satisfactoria"));
    EXPECT_EQ(Tareas(2), QStringLiteral("B2,B4"));
    // The stored count follows the rows that are left: five less three gives 2.
    EXPECT_EQ(Valor("SELECT numejemplares FROM analisis.recepcionesdpi WHERE idrecepciondpi = 2").toInt(), 2);
    // The grid is reloaded and the selected reception shows its new count.
    EXPECT_EQ(v->CantAsignacionesMostradas, 2);
    EXPECT_EQ(v->ElementoSeleccionado()->text(workflow::SubEjemplares), QStringLiteral("2"));
    EXPECT_EQ(v->ElementoSeleccionado()->text(workflow::SubAsignados), QStringLiteral("2"));

    // Only captured rows: nothing to delete.
    dialogosPrueba().Limpiar();
    // After the reload rows 0 and 1 are B2 and B4, the two that were held back.
    Seleccionar(0, 1);
    // No answer is queued, because with nothing to delete the handler must stop before asking.
    v->cmdEliminarAsig_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("Ningún ejemplar seleccionado se puede eliminar en este "
                                                              "momento"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Imposible eliminar asignación"));
}

TEST_F(AdministradorBajas, UnaFila)
{
    // Drawn upwards, a selection deletes the row it started from.
    Recepcion(2);
    // Rows 0 to 2 (B1, B2, B3) are selected, with row 0 current, yet the question names B3 alone,
    // and B1 and B2 stay.
    Seleccionar(2, 0);
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    v->cmdEliminarAsig_Click();
    // Stops the test here if no box came up, since the next lines read the first one.
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("Está seguro que desea eliminar la asignacion del "
                                                              "ejemplar 'B3'"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Borrar asignación?"));
    EXPECT_EQ(Tareas(2), QStringLiteral("B1,B2,B4,B5"));
    // One of the five rows is gone, so the count is 4.
    EXPECT_EQ(Valor("SELECT numejemplares FROM analisis.recepcionesdpi WHERE idrecepciondpi = 2").toInt(), 4);

    // A captured row: asked first, then Yes only beeps.
    dialogosPrueba().Limpiar();
    // Looked up by number, because the delete has reloaded the grid; the same row at both ends
    // gives a selection of one.
    Seleccionar(Fila(QStringLiteral("B2")), Fila(QStringLiteral("B2")));
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    v->cmdEliminarAsig_Click();
    EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
    // The beep alone tells of the refusal, and the tasks below are unchanged.
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    EXPECT_EQ(Tareas(2), QStringLiteral("B1,B2,B4,B5"));
}

// In the assignments view each deleted row's reception is recounted, and the filter shown again.
TEST_F(AdministradorBajas, SinListaSeRecuentaCadaRecepcion)
{
    // The filter matches part of the number, which brings together rows of two receptions, 1 and
    // 2.
    Asignaciones(QStringLiteral("3"));  // A3 and B3
    ASSERT_EQ(v->CantAsignacionesMostradas, 2);
    Seleccionar(0, 1);
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    v->cmdEliminarAsig_Click();
    EXPECT_EQ(Tareas(1), QStringLiteral("A1,A2"));
    EXPECT_EQ(Tareas(2), QStringLiteral("B1,B2,B4,B5"));
    // In order of reception: the first goes from 3 to 2 without A3, the second from 5 to 4 without
    // B3, and the third lost no row.
    EXPECT_EQ(Texto("SELECT string_agg(numejemplares::text, ',' ORDER BY idrecepciondpi) FROM analisis.recepcionesdpi"),
              QStringLiteral("2,4,6"));
    // The filter "3" is applied again, and with A3 and B3 gone it finds nothing.
    EXPECT_EQ(v->lblFlexGrid->text(), QStringLiteral("0 asignaciones"));
    // The acquisitions tables are left as they were.
    EXPECT_EQ(Valor("SELECT count(*) FROM adquis.ejemplaresdetalle WHERE estado = 'DPI'").toInt(), 3);
}

// P1 exists in libraries 3 and 4, withdrawn in both. A click must act on the copy in the library
// of the clicked row, not on each copy with that number.
TEST_F(AdministradorBajas, ReactivaElEjemplarDeLaBibliotecaDelClic)
{
    Asignaciones(QStringLiteral("P1"));
    ASSERT_EQ(v->CantAsignacionesMostradas, 1);
    // The row is chosen first, because the click slot is called directly and gets no position.
    Seleccionar(0, 0);
    dialogosPrueba().respuestas.enqueue(Respuesta::No);
    v->FlexGrid1_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    // The expected day is written with the program's regional locale, so the check does not depend
    // on the language of the machine.
    const QString dia = core::LocaleRegional().toString(QDate(2026, 2, 10), QLocale::LongFormat);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("Borrado por depuración de inventario\r\nel día ") + dia
                                                   + QStringLiteral("\r\n\r\nDesea reactivarlo?"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Ejemplar dado de baja."));
    EXPECT_FALSE(v->cmdEliminarAsig->isEnabled());
    // Answering No leaves the withdrawal value of 17 in place.
    EXPECT_EQ(Valor("SELECT accesible FROM analisis.ejemplares WHERE no_adqui = 'P1' AND idbiblioteca = 3").toInt(),
              17);

    // The record is not emptied between the two clicks, so the count of 2 below is one question
    // from each.
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    v->FlexGrid1_Click();
    // Each entry is library and value: the copy of library 3 goes to 1, and that of library 4
    // keeps 17.
    EXPECT_EQ(Texto("SELECT string_agg(idbiblioteca || ':' || accesible, ',' ORDER BY idbiblioteca) FROM "
                    "analisis.ejemplares WHERE no_adqui = 'P1'"),
              QStringLiteral("3:1,4:17"));
    // Reactivating also writes a log row under the signed-in user. concat_ws leaves nulls out, so
    // finding all nine values means that none is null, and a second row would show up after a "#".
    EXPECT_EQ(Texto("SELECT string_agg(concat_ws('|', analista, descripcion, ficha_no, idbiblioteca, numadqui, "
                    "idinterno, tabla, tipomov, modulo), '#') FROM analisis.productividad WHERE operacion = 'REACT'"),
              QStringLiteral("q9t_jefa|Ejemplar Reactivado|9|3|P1|304|analisis.ejemplares|B|5"));
    EXPECT_EQ(dialogosPrueba().cajas.size(), 2);  // no message after it

    // Withdrawn again, with no log row of the purge: the day is left blank.
    Sql(QStringLiteral("UPDATE analisis.ejemplares SET accesible = 31 WHERE no_adqui = 'P1' AND idbiblioteca = 3; "
                       "DELETE FROM analisis.productividad WHERE operacion = 'OEI'"));
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(Respuesta::No);
    // The value is now 31 and not 17, and the copy still counts as withdrawn for the same reason.
    v->FlexGrid1_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    // The day came from the deleted OEI row. Its absence must not stop the question: the line just
    // ends after "el día ".
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("Borrado por depuración de inventario\r\nel día \r\n\r\nDesea reactivarlo?"));
}

// A captured copy gone from its library: that library's task row alone is freed.
TEST_F(AdministradorBajas, ElEjemplarQueYaNoExisteLiberaSuFila)
{
    Asignaciones(QStringLiteral("G1"));
    // One G1 row for library 3 and another for library 4.
    ASSERT_EQ(v->CantAsignacionesMostradas, 2);
    // The number alone would give whichever G1 row comes first, so the library is passed too.
    const int fila = Fila(QStringLiteral("G1"), QStringLiteral("3"));
    // Fila gives -1 when nothing matches, which must not go on to be used as a row.
    ASSERT_GE(fila, 0);
    Seleccionar(fila, fila);
    v->FlexGrid1_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    // The freed row can be assigned again, so its button is enabled.
    EXPECT_TRUE(v->cmdReasignarNumADQUI->isEnabled());
    // concat_ws leaves nulls out, so the freed row 305 shrinks to its id and "t" for the missing
    // capture date, while 306 keeps library, record, analyst and "f".
    EXPECT_EQ(Texto("SELECT string_agg(concat_ws('|', idejemplar, idbiblioteca, idficha, idanalistaasignado, "
                    "fecharegistroenfichadpi IS NULL), ',' ORDER BY idejemplar) FROM analisis.ejemplaresdetallesdpi "
                    "WHERE numadqui = 'G1'"),
              QStringLiteral("305|t,306|4|83|ana|f"));

    // The copy of library 4 exists and is not withdrawn: nothing happens.
    Seleccionar(Fila(QStringLiteral("G1"), QStringLiteral("4")), Fila(QStringLiteral("G1"), QStringLiteral("4")));
    v->FlexGrid1_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    // Task row 306 still has its library, so it was not freed by this click either.
    EXPECT_EQ(Valor("SELECT idbiblioteca FROM analisis.ejemplaresdetallesdpi WHERE idejemplar = 306").toInt(), 4);
}

}  // namespace
}  // namespace q9::pruebas
