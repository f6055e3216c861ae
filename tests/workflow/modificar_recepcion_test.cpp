// The modify window of the task administrator: correcting a reception, and reassigning one
// copy or a range of grid rows, opened from a small stand-in of the administrator.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/ventana_modal.h"

#include "core/conexion.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "workflow/modificar_recepcion.h"
#include "workflow/tareas.h"
#include "workflow/ui/administrador_tareas.h"
#include "workflow/ui/g1re_2.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace q9::pruebas {
namespace {

using workflow::ui::G1RE_2;

// The administrator as the modify window sees it: its reception list, its grid of the
// assignments query's fourteen columns, and the refreshes asked of it.
class AdminPrueba final : public workflow::ui::AdministradorTareas {
public:
    // Declared before the list and the grid because members are built in order and both take it as
    // parent; it also deletes them when it is destroyed.
    QWidget ventana;
    QTreeWidget *lista = new QTreeWidget(&ventana);
    QTableView *grid = new QTableView(&ventana);
    // Starts with no rows. The column number is the only link to the query in CargarGrid: 2 holds
    // the accession number that Fila searches.
    QStandardItemModel modelo{0, 14};
    // Answers ObjetoSeleccionado. The tests set 1 when the action starts from the grid and leave 0
    // when it starts from the reception list; the refresh and the final focus expected depend on
    // it.
    int objeto = 0;
    // The value -1 stands for no row, the same value Fila returns when it finds nothing.
    int actual = -1;
    int fin = -1;
    QStringList llamadas;

    AdminPrueba()
    {
        lista->setColumnCount(10);
        grid->setModel(&modelo);
    }

    void AgregarRecepcion(const QStringList &celdas) { lista->addTopLevelItem(new QTreeWidgetItem(celdas)); }

    // The rows of a reception as the assignments query gives them, by accession number.
    void CargarGrid(int idRecepcion)
    {
        long cuenta = 0;
        QString error;
        // The select list has to give fourteen values in grid order. The status expression is the
        // fifth and must bring its own trailing comma, since the text joined after it starts
        // directly with a column name.
        core::Recordset rs = core::ExecuteSQLrsParams(
            QStringLiteral("SELECT idbiblioteca, idrecepciondpi, numadqui, idanalistaasignado, ")
                + workflow::ExpresionEstatus()
                + QStringLiteral("fecharecepciondpi, fecharegistroenfichadpi, fechaenviodpi, 'Asignado manual', "
                                 "'Compra', ficha_no, idejemplar, idenviodpi, idenvioadqui FROM "
                                 "analisis.ejemplaresdetallesdpi WHERE idrecepciondpi=$1 ORDER BY numadqui"),
            {idRecepcion}, cuenta, error);
        // A failed assertion leaves only this function: the caller goes on with whatever rows the
        // model already had, because it is cleared further down.
        ASSERT_TRUE(rs.valido()) << qPrintable(error);
        // Dropping the old rows lets a test load the grid again without duplicates, for example to
        // see changes it has just written.
        modelo.setRowCount(0);
        for (; !rs.Eof(); rs.MoveNext()) {
            QList<QStandardItem *> fila;
            for (int c = 0; c < 14; ++c)
                fila.append(new QStandardItem(rs.Texto(c)));
            // The model takes ownership of the items, so nothing here deletes them.
            modelo.appendRow(fila);
        }
    }

    // Gives the first row whose column 2 equals the text, or -1. A null QString equals an empty
    // one, so Fila(QString()) finds a row without an accession number.
    int Fila(const QString &numadqui) const
    {
        for (int f = 0; f < modelo.rowCount(); ++f)
            if (modelo.item(f, 2)->text() == numadqui)
                return f;
        return -1;
    }

    QWidget *Ventana() override { return &ventana; }
    void cmdMostrar_Click() override { llamadas << QStringLiteral("cmdMostrar"); }
    void ListView1_ItemClick(QTreeWidgetItem *Item) override
    {
        // Column 1 is the reception number as listed, zeros included, so reception 7 is logged as
        // "ItemClick:007". A null item is logged as "-" instead of being dereferenced.
        llamadas << QStringLiteral("ItemClick:") + (Item ? Item->text(1) : QStringLiteral("-"));
    }
    void selecListViewItem(int elUltimo) override { llamadas << QStringLiteral("selec:%1").arg(elUltimo); }
    int ObjetoSeleccionado() const override { return objeto; }
    QTreeWidget *ListaRecepciones() override { return lista; }
    QTableView *GridAsignaciones() override { return grid; }
    int FilaActual() const override { return actual; }
    int FilaFinalSeleccion() const override { return fin; }
    // A position outside the model, row -1 included, has no item and reads as empty text.
    QString TextoCelda(int fila, int columna) const override
    {
        const QStandardItem *i = modelo.item(fila, columna);
        return i ? i->text() : QString();
    }
};

// A level as the session names it, the database group its login joins, and that login. The level
// and the group are separate values, so a test can pair them freely.
struct Nivel {
    const char *nivel, *grupo, *login;
};

const Nivel Administrador{"ADMINISTRADOR", "q9_admin", "q9t_modif_adm"};

class ModificarRecepcion : public BaseDatosPrueba {
protected:
    AdminPrueba admin;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // The base class may have skipped or failed the test, and then there is no point in
        // loading rows or logging in.
        if (IsSkipped() || HasFatalFailure())
            return;
        // These inputs are shared state that outlives the window, so they are emptied before and
        // after each test to keep one from seeing another's values.
        workflow::DatosG1RE_2() = {};
        // Reception 7 has ten copies, N01 to N10. The times differ on purpose: N01 gets 14:35:21
        // and N08 14:35:28, so a save that gave the rows one common time would show. Receiver
        // 'viejo' and assignee 'fuera' of reception 9 are not among the analysts, which the combo
        // test relies on.
        Sql(QStringLiteral(
            "INSERT INTO catalogos.analistas (usuario) VALUES ('ana'), ('beto'), ('carla');"
            "INSERT INTO analisis.recepcionesdpi (idrecepciondpi, fecharecepciondpi, numtitulos, numejemplares, notas, "
            "idrecibidor) VALUES (7, '2026-02-10 14:35:20', 3, 10, 'previas', 'ana'), "
            "(8, '2026-01-15 09:00:00', 1, 1, NULL, 'beto'), (9, '2026-01-20 08:10:00', 1, 1, 'x', 'viejo');"
            // N01-N08 assigned, each received a second apart; N09 captured; N10 'nd'.
            "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idrecepciondpi, idanalistaasignado, "
            "fecharecepciondpi, origen) SELECT 700 + n, 'N0' || n, 7, 'ana', "
            "'2026-02-10 14:35:20'::timestamp + n * interval '1 second', 'Q9manual' FROM generate_series(1, 8) n;"
            "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idrecepciondpi, idanalistaasignado, "
            "fecharecepciondpi, fecharegistroenfichadpi, fechaenviodpi, idficha, ficha_no, idescuela, idbiblioteca, "
            "origen) VALUES (709, 'N09', 7, 'ana', '2026-02-10 14:36:00', '2026-02-11 10:00', NULL, 5, 5, 1, 1, "
            "'Q9manual'), (710, 'N10', 7, 'ana', '2026-02-10 14:37:00', NULL, '2026-02-12 10:00', NULL, NULL, NULL, "
            "NULL, 'Q9manual'), (801, 'M01', 8, 'beto', '2026-01-15 09:00:00', NULL, NULL, NULL, NULL, NULL, NULL, "
            "'Q9manual'), (901, 'V01', 9, 'fuera', '2026-01-20 08:10:00', NULL, NULL, NULL, NULL, NULL, NULL, "
            "'Q9manual')"));
        Entrar(Administrador);
        // Cleared after the login so that the counts of boxes and beeps start from zero for the
        // test itself.
        dialogosPrueba().Limpiar();
        // With the clock fixed, a date that defaults to today can be compared with an exact value.
        dialogosPrueba().ahoraFijo = QDateTime(QDate(2026, 5, 6), QTime(11, 22, 33));
    }

    void TearDown() override
    {
        dialogosPrueba().ahoraFijo = {};
        workflow::DatosG1RE_2() = {};
        BaseDatosPrueba::TearDown();
    }

    // The program's connection as the login leaves it for a member of the level's group.
    void Entrar(const Nivel &n)
    {
        const QString cadena =
            CrearLogin(QString::fromLatin1(n.login), QStringLiteral("clave-modif"), QString::fromLatin1(n.grupo));
        // Stops before the session is pointed at a login that could not be prepared. SetUp already
        // logs in as administrator, so the rights test comes through here a second time, in one
        // case with the very same login.
        ASSERT_FALSE(HasFailure());
        core::sesion().CadenaConexion = cadena;
        core::sesion().UsuarioActual = QString::fromLatin1(n.login);
        core::sesion().NivelUsuario = QString::fromLatin1(n.nivel);
        QString error;
        ASSERT_TRUE(core::conServidor(cadena, error)) << qPrintable(error);
    }

    void ListarRecepcion7()
    {
        // The columns follow the reception list: 1 the padded number, 2 the date, 3 the titles, 8
        // the receiver, 9 the notes. The date carries no time of day, so the hour that a save must
        // keep is not in this row.
        admin.AgregarRecepcion({"", "007", "2026/02/10", "3", "10", "10", "1", "1", "ana", "previas"});
        admin.lista->setCurrentItem(admin.lista->topLevelItem(0));
    }

    bool Modificar(const std::function<void(G1RE_2 &)> &accion)
    {
        // The result tells whether the window opened. The action runs inside the click handler's
        // modal loop, so the actions passed here end by accepting, cancelling or rejecting the
        // window.
        return ConVentanaModal<G1RE_2>([this] { workflow::ui::cmdModificarRecep_Click(admin); }, accion);
    }
    bool AbrirReasignacion(const std::function<void(G1RE_2 &)> &accion)
    {
        return ConVentanaModal<G1RE_2>([this] { workflow::ui::cmdReasignarNumADQUI_Click(admin); }, accion);
    }

    // Opens the reassignment on the grid rows from `desde` to `hasta` (the current row first).
    bool Reasignar(const QString &desde, const QString &hasta, const std::function<void(G1RE_2 &)> &accion)
    {
        // The grid is loaded first because Fila looks in the model. `desde` may lie below `hasta`:
        // one test goes from N10 up to N09.
        admin.CargarGrid(7);
        admin.objeto = 1;
        admin.actual = admin.Fila(desde);
        admin.fin = admin.Fila(hasta);
        return AbrirReasignacion(accion);
    }

    static void Elegir(QComboBox *combo, const QString &texto)
    {
        const int i = combo->findText(texto);
        // findText gives -1 for a missing text, and setting that index would leave the combo with
        // no selection, so the helper stops here.
        ASSERT_GE(i, 0) << qPrintable(texto);
        combo->setCurrentIndex(i);
    }

    QString Asignados(int idRecepcion)
    {
        // Rows come back as one text sorted by number, such as "N01=ana,N02=ana". A copy with a
        // null assignee would drop out of it, because joining with null gives null and string_agg
        // skips nulls.
        return Valor(QStringLiteral("SELECT string_agg(numadqui || '=' || idanalistaasignado, ',' ORDER BY numadqui) "
                                    "FROM analisis.ejemplaresdetallesdpi WHERE idrecepciondpi = %1")
                         .arg(idRecepcion))
            .toString();
    }

    static Caja UnicaCaja()
    {
        // This has to be an EXPECT, since ASSERT macros cannot be used in a function that returns
        // a value. With no box recorded, value(0) returns a default one and the caller's
        // comparisons fail without a crash.
        EXPECT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(" | "));
        return dialogosPrueba().cajas.value(0);
    }
};

// ---------------------------------------------------------------------------------------
// Rights

class NivelesModificar : public ModificarRecepcion, public ::testing::WithParamInterface<Nivel> {};

TEST_P(NivelesModificar, SoloLosNivelesAdministrativosAbren)
{
    const Nivel n = GetParam();
    // Replaces the administrator session that SetUp opened with one of the level under test.
    Entrar(n);
    ListarRecepcion7();
    admin.CargarGrid(7);
    admin.actual = admin.fin = admin.Fila(QStringLiteral("N01"));
    const QString nivel = QString::fromLatin1(n.nivel);
    // An empty level counts as inferior too: anything other than the two administrative names is
    // refused.
    const bool inferior = nivel != QLatin1String("ADMINISTRADOR") && nivel != QLatin1String("SUPERUSUARIO");
    // Runs only if a window opens, and closes it without saving.
    const auto cancelar = [](G1RE_2 &w) { w.reject(); };
    const bool modifico = Modificar(cancelar);
    const bool reasigno = AbrirReasignacion(cancelar);
    EXPECT_EQ(modifico, !inferior);
    EXPECT_EQ(reasigno, !inferior);
    if (inferior) {
        // One box for each of the two handlers. The assertion comes first so that the loop cannot
        // pass by running over an empty list.
        ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
        for (const Caja &c : dialogosPrueba().cajas) {
            EXPECT_EQ(c.titulo, QStringLiteral("Accion denegada"));
            EXPECT_EQ(c.texto, QStringLiteral("No tiene los permisos suficientes para realizar esta operacion"));
            EXPECT_EQ(c.icono, Icono::Exclamacion);
        }
    } else {
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    }
    // Neither a refusal nor a cancelled window may refresh the administrator or change an
    // assignee.
    EXPECT_TRUE(admin.llamadas.isEmpty());
    EXPECT_EQ(Asignados(7), QStringLiteral("N01=ana,N02=ana,N03=ana,N04=ana,N05=ana,N06=ana,N07=ana,N08=ana,N09=ana,"
                                           "N10=ana"));
}

// The last case has an empty level but a valid group, which shows that the level alone is enough
// to refuse. The login doubles as the test name suffix, so each must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Niveles, NivelesModificar,
                         ::testing::Values(Nivel{"USUARIO-NIVEL1", "q9_usuario1", "q9t_modif_n1"},
                                           Nivel{"USUARIO-NIVEL2", "q9_usuario2", "q9t_modif_n2"}, Administrador,
                                           Nivel{"SUPERUSUARIO", "q9_super", "q9t_modif_su"},
                                           Nivel{"", "q9_usuario2", "q9t_modif_sn"}),
                         [](const auto &i) { return std::string(i.param.login); });

// ---------------------------------------------------------------------------------------
// Modifying a reception

TEST_F(ModificarRecepcion, GrabaLaRecepcionYSusFilasConservandoLaHora)
{
    ListarRecepcion7();
    const bool abierta = Modificar([](G1RE_2 &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Modificar recepción"));
        EXPECT_TRUE(w.panelModificar->isVisible());
        EXPECT_TRUE(w.panelModificar->isEnabled());
        EXPECT_FALSE(w.panelReasignar->isVisible());
        EXPECT_EQ(w.panelModificar->property("Caption").toString(), QStringLiteral("Datos de la recepción"));
        EXPECT_EQ(w.lblIDrecep->text(), QStringLiteral("7"));
        EXPECT_EQ(w.txtTitulos->text(), QStringLiteral("3"));
        EXPECT_EQ(w.txtNotas->toPlainText(), QStringLiteral("previas"));
        EXPECT_EQ(w.cboAnalista->currentText(), QStringLiteral("ana"));
        EXPECT_EQ(w.dtpFecha->date(), QDate(2026, 2, 10));
        EXPECT_EQ(w.focusWidget(), w.cboAnalista);
        // The picker changes only the day. The saved value must join 2026-03-04 with the stored
        // 14:35:20.
        w.dtpFecha->setDate(QDate(2026, 3, 4));
        Elegir(w.cboAnalista, QStringLiteral("beto"));
        w.txtTitulos->setText(QStringLiteral("12"));
        // The outer spaces must be trimmed, while the quote and the backslash must reach the table
        // unchanged.
        w.txtNotas->setPlainText(QStringLiteral("  O'Brien \\ nota  "));
        w.cmdAceptar->click();
    });
    ASSERT_TRUE(abierta);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const Caja c = UnicaCaja();
    EXPECT_EQ(c.titulo, QStringLiteral("Modificación exitosa"));
    EXPECT_EQ(
        c.texto,
        QStringLiteral("Las modificaciones a los datos de la recepción '7' se han realizado de manera satisfactoria"));
    EXPECT_EQ(c.icono, Icono::Informacion);
    // The order matters: the list is shown again first, and then reception 7 is selected in it.
    EXPECT_EQ(admin.llamadas, (QStringList{"cmdMostrar", "selec:7"}));
    // The new day keeps the old time, and numejemplares stays at 10 because the window does not
    // edit it.
    EXPECT_EQ(Valor("SELECT fecharecepciondpi::text || '|' || idrecibidor || '|' || numtitulos || '|' || "
                    "numejemplares FROM analisis.recepcionesdpi WHERE idrecepciondpi = 7")
                  .toString(),
              QStringLiteral("2026-03-04 14:35:20|beto|12|10"));
    EXPECT_EQ(Valor("SELECT notas FROM analisis.recepcionesdpi WHERE idrecepciondpi = 7").toString(),
              QStringLiteral("O'Brien \\ nota"));
    // Each task row keeps its own time of day; other receptions are untouched.
    EXPECT_EQ(Valor("SELECT string_agg(numadqui || '@' || fecharecepciondpi::text, ',' ORDER BY numadqui) FROM "
                    "analisis.ejemplaresdetallesdpi WHERE numadqui IN ('N01', 'N08', 'N10', 'M01')")
                  .toString(),
              QStringLiteral("M01@2026-01-15 09:00:00,N01@2026-03-04 14:35:21,N08@2026-03-04 14:35:28,"
                             "N10@2026-03-04 14:37:00"));
    // The inputs outlive the window.
    EXPECT_EQ(workflow::DatosG1RE_2().elIDrecepcion, 7);
    // Still the note read on opening, not the edited one: saving does not write the fields back
    // into the shared inputs.
    EXPECT_EQ(workflow::DatosG1RE_2().lasNotas, QStringLiteral("previas"));
}

TEST_F(ModificarRecepcion, UnFalloNoDejaNadaEscritoYLaVentanaSigue)
{
    // The trigger rejects updates of the copies, not of the reception row. Finding the reception
    // unchanged afterwards therefore shows that both writes stand or fall together.
    Sql("CREATE FUNCTION public.q9t_rechazo() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION "
        "'filas bloqueadas'; END$$;"
        "CREATE TRIGGER q9t_rechazo BEFORE UPDATE ON analisis.ejemplaresdetallesdpi FOR EACH ROW EXECUTE FUNCTION "
        "public.q9t_rechazo()");
    ListarRecepcion7();
    bool seguia = false;
    Modificar([&](G1RE_2 &w) {
        w.dtpFecha->setDate(QDate(2026, 3, 4));
        Elegir(w.cboAnalista, QStringLiteral("beto"));
        w.cmdAceptar->click();
        // Taken inside the action, since the window is closed by the time Modificar returns. The
        // titles still read 3, so the failure did not empty the form.
        seguia = w.isVisible() && w.txtTitulos->text() == QStringLiteral("3");
        w.cmdCancelar->click();
    });
    EXPECT_TRUE(seguia);
    const Caja c = UnicaCaja();
    EXPECT_EQ(c.titulo, QStringLiteral("Error en modificación"));
    // P0001 is the SQLSTATE that PostgreSQL gives to a plain RAISE EXCEPTION; the message after it
    // is the trigger's own.
    EXPECT_EQ(c.texto, QStringLiteral("Ocurrió un error imprevisto al modificar la solicitud,\r\n\tP0001, "
                                      "filas bloqueadas"));
    EXPECT_EQ(c.icono, Icono::Exclamacion);
    EXPECT_TRUE(admin.llamadas.isEmpty());
    EXPECT_EQ(Valor("SELECT fecharecepciondpi::text || '|' || idrecibidor FROM analisis.recepcionesdpi WHERE "
                    "idrecepciondpi = 7")
                  .toString(),
              QStringLiteral("2026-02-10 14:35:20|ana"));

    // A reception deleted meanwhile is not reported as modified.
    Sql("DROP TRIGGER q9t_rechazo ON analisis.ejemplaresdetallesdpi");
    // Without this the box of the first failure would still be there and UnicaCaja would count
    // two.
    dialogosPrueba().Limpiar();
    seguia = false;
    Modificar([&](G1RE_2 &w) {
        // Deleted while the window is open, after its data was loaded, so only the save can notice
        // it.
        Sql("DELETE FROM analisis.recepcionesdpi WHERE idrecepciondpi = 7");
        w.cmdAceptar->click();
        seguia = w.isVisible();
        w.cmdCancelar->click();
    });
    EXPECT_TRUE(seguia);
    // The server reports no error when an update matches no row, so the window raises this one
    // itself, with code 0.
    EXPECT_EQ(UnicaCaja().texto, QStringLiteral("Ocurrió un error imprevisto al modificar la solicitud,\r\n\t0, no se "
                                                "encontró la recepción 7"));
    EXPECT_TRUE(admin.llamadas.isEmpty());
    EXPECT_EQ(Valor("SELECT min(fecharecepciondpi)::text FROM analisis.ejemplaresdetallesdpi WHERE idrecepciondpi = 7")
                  .toString(),
              QStringLiteral("2026-02-10 14:35:21"));
}

TEST_F(ModificarRecepcion, LosTitulosSoloAdmitenDigitos)
{
    ListarRecepcion7();
    Modificar([](G1RE_2 &w) {
        QLineEdit *t = w.txtTitulos;
        // sendEvent delivers straight to the field and returns once the key is handled, so the
        // text and the beeps can be checked right after each call.
        const auto tecla = [t](int key, const QString &texto) {
            QKeyEvent p(QEvent::KeyPress, key, Qt::NoModifier, texto);
            QCoreApplication::sendEvent(t, &p);
            QKeyEvent s(QEvent::KeyRelease, key, Qt::NoModifier, texto);
            QCoreApplication::sendEvent(t, &s);
        };
        t->setFocus();
        // Puts the cursor after the "3" with nothing selected; with a selection the first digit
        // would replace it instead of giving "34".
        t->end(false);
        struct Caso {
            int key;
            const char *texto;
            const char *queda;
            // A running total since the start of the test, not the beeps of this key alone.
            int beeps;
        };
        // The cases build on one another. The 4 turns "3" into "34"; the letter, the minus, the
        // space and the control character of Ctrl+V are refused with one beep each, reaching 4.
        // End and the backspaces must pass silently, and the two backspaces leave the field empty.
        const Caso casos[] = {
            {Qt::Key_4, "4", "34", 0},         {Qt::Key_A, "a", "34", 1},        {Qt::Key_Minus, "-", "34", 2},
            {Qt::Key_Space, " ", "34", 3},     {Qt::Key_V, "\x16", "34", 4},     {Qt::Key_End, "", "34", 4},
            {Qt::Key_Backspace, "\b", "3", 4}, {Qt::Key_Backspace, "\b", "", 4},
        };
        for (const Caso &c : casos) {
            tecla(c.key, QString::fromLatin1(c.texto));
            EXPECT_EQ(t->text(), QString::fromLatin1(c.queda)) << c.texto;
            EXPECT_EQ(dialogosPrueba().beeps, c.beeps) << c.texto;
        }
        // With no titles there is nothing valid to save, so accepting is disabled until a digit is
        // typed.
        EXPECT_FALSE(w.cmdAceptar->isEnabled());
        tecla(Qt::Key_7, QStringLiteral("7"));
        EXPECT_TRUE(w.cmdAceptar->isEnabled());
        // Pasted text with letters does not go in.
        t->selectAll();
        // insert replaces the selection only if the result is valid, so the refused "9x" leaves
        // the selected 7 in place.
        t->insert(QStringLiteral("9x"));
        EXPECT_EQ(t->text(), QStringLiteral("7"));
        w.cmdCancelar->click();
    });
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(Valor("SELECT numtitulos FROM analisis.recepcionesdpi WHERE idrecepciondpi = 7").toInt(), 3);
}

// A receiver or assignee no longer among the analysts stays selected and is saved as such.
TEST_F(ModificarRecepcion, UnAnalistaAusenteSeAgregaAlCombo)
{
    admin.AgregarRecepcion({"", "009", "2026/01/20", "1", "1", "1", "0", "0", "viejo", "x"});
    admin.lista->setCurrentItem(admin.lista->topLevelItem(0));
    QStringList entradas;
    Modificar([&](G1RE_2 &w) {
        for (int i = 0; i < w.cboAnalista->count(); ++i)
            entradas << w.cboAnalista->itemText(i);
        EXPECT_EQ(w.cboAnalista->currentText(), QStringLiteral("viejo"));
        // Accepted without touching anything: the save must write back the absent name and not the
        // first analyst of the combo.
        w.cmdAceptar->click();
    });
    EXPECT_TRUE(entradas.contains(QStringLiteral("ana")));
    // The missing name goes after the analysts read from the catalogue.
    EXPECT_EQ(entradas.last(), QStringLiteral("viejo"));
    EXPECT_EQ(UnicaCaja().titulo, QStringLiteral("Modificación exitosa"));
    EXPECT_EQ(Valor("SELECT idrecibidor FROM analisis.recepcionesdpi WHERE idrecepciondpi = 9").toString(),
              QStringLiteral("viejo"));

    // A row with no reception date shows today's.
    dialogosPrueba().Limpiar();
    // Set again after Limpiar because the date expected below comes from this clock.
    dialogosPrueba().ahoraFijo = QDateTime(QDate(2026, 5, 6), QTime(11, 22, 33));
    Sql("UPDATE analisis.ejemplaresdetallesdpi SET fecharecepciondpi = NULL WHERE numadqui = 'V01'");
    admin.CargarGrid(9);
    // Reception 9 has a single copy, so row 0 is both the current row and the end of the range.
    admin.actual = admin.fin = 0;
    QString asignado;
    AbrirReasignacion([&](G1RE_2 &w) {
        asignado = w.cboAnalistaAsignado->currentText();
        EXPECT_EQ(w.dtpFecha2->date(), QDate(2026, 5, 6));
        w.cmdCancelarReasignacion->click();
    });
    EXPECT_EQ(asignado, QStringLiteral("fuera"));
    // The shared inputs also keep the time of the fixed clock, which the date picker does not
    // show.
    EXPECT_EQ(workflow::DatosG1RE_2().laFechaRecep, QStringLiteral("2026/05/06 11:22:33"));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// ---------------------------------------------------------------------------------------
// Reassigning

TEST_F(ModificarRecepcion, OchoFilasAsignadasSeReasignanTodas)
{
    const bool abierta = Reasignar(QStringLiteral("N01"), QStringLiteral("N08"), [](G1RE_2 &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Reasignar número de adquisición"));
        EXPECT_TRUE(w.panelReasignar->isVisible());
        EXPECT_FALSE(w.panelModificar->isVisible());
        EXPECT_EQ(w.panelReasignar->property("Caption").toString(), QStringLiteral("Datos de la reasignación"));
        // The label marks a range; the number shown beside the other data is only that of the
        // current row.
        EXPECT_TRUE(w.lblMULTIPLE->isVisible());
        EXPECT_EQ(w.lblIDrecep2->text(), QStringLiteral("7"));
        EXPECT_EQ(w.lblNumADQUI->text(), QStringLiteral("N01"));
        EXPECT_EQ(w.lblEstatus->text(), QStringLiteral("ASIGNADO"));
        EXPECT_EQ(w.dtpFecha2->date(), QDate(2026, 2, 10));
        // A reassignment changes the assignee only, so the date is there to be read.
        EXPECT_FALSE(w.dtpFecha2->isEnabled());
        EXPECT_EQ(w.cboAnalistaAsignado->currentText(), QStringLiteral("ana"));
        EXPECT_EQ(w.focusWidget(), w.cboAnalistaAsignado);
        Elegir(w.cboAnalistaAsignado, QStringLiteral("carla"));
        w.cmdAceptarReasignacion->click();
    });
    ASSERT_TRUE(abierta);
    const Caja c = UnicaCaja();
    EXPECT_EQ(c.titulo, QStringLiteral("Reasignación múltiple exitosa"));
    EXPECT_EQ(c.texto,
              QStringLiteral("La reasignación múltiple de ejemplares\r\n'8 de 8',\r\nse realizó satisfactoriamente."));
    // The action started from the grid (objeto is 1), so the grid's own query is run again and no
    // reception is clicked.
    EXPECT_EQ(admin.llamadas, QStringList{"cmdMostrar"});
    EXPECT_EQ(Asignados(7), QStringLiteral("N01=carla,N02=carla,N03=carla,N04=carla,N05=carla,N06=carla,N07=carla,"
                                           "N08=carla,N09=ana,N10=ana"));
    // Focus goes back to the control the action came from. focusWidget reports the child that last
    // took focus, even if its window is not active.
    EXPECT_EQ(admin.ventana.focusWidget(), admin.grid);
}

// From the reception list the refresh clicks the selected reception again.
TEST_F(ModificarRecepcion, UnaFilaCapturadaEnElRangoDaDetalles)
{
    ListarRecepcion7();
    admin.CargarGrid(7);
    admin.objeto = 0;
    admin.actual = admin.Fila(QStringLiteral("N07"));
    // The range covers N07, N08 and N09. The last is captured and must be skipped without undoing
    // the other two, so the message names those done instead of giving a count.
    admin.fin = admin.Fila(QStringLiteral("N09"));
    AbrirReasignacion([](G1RE_2 &w) {
        Elegir(w.cboAnalistaAsignado, QStringLiteral("beto"));
        w.cmdAceptarReasignacion->click();
    });
    const Caja c = UnicaCaja();
    EXPECT_EQ(c.titulo, QStringLiteral("Reasignación múltiple con detalles"));
    EXPECT_EQ(c.texto, QStringLiteral("Se realizó la reasignación múltiple de ejemplares\r\n'N07,N08',\r\nsin embargo "
                                      "algunos no se lograron reasignar."));
    // The number is the text of the current item, which is why ListarRecepcion7 selects it first.
    EXPECT_EQ(admin.llamadas, QStringList{"ItemClick:007"});
    EXPECT_EQ(Asignados(7), QStringLiteral("N01=ana,N02=ana,N03=ana,N04=ana,N05=ana,N06=ana,N07=beto,N08=beto,N09=ana,"
                                           "N10=ana"));
    EXPECT_EQ(admin.ventana.focusWidget(), admin.lista);
}

TEST_F(ModificarRecepcion, SinFilasAsignadasFallaYLaVentanaSigue)
{
    // N10 ('nd') has no capture date, so the window opens on it; N09 is captured.
    bool seguia = false;
    // The range runs upwards, with the current row below its end. Lacking a capture date lets N10
    // open the window, but only rows in assigned status are updated, so neither row changes.
    Reasignar(QStringLiteral("N10"), QStringLiteral("N09"), [&](G1RE_2 &w) {
        Elegir(w.cboAnalistaAsignado, QStringLiteral("beto"));
        w.cmdAceptarReasignacion->click();
        seguia = w.isVisible();
        w.cmdCancelarReasignacion->click();
    });
    EXPECT_TRUE(seguia);
    const Caja c = UnicaCaja();
    EXPECT_EQ(c.titulo, QStringLiteral("Falló en la reasignación múltiple"));
    EXPECT_EQ(c.texto, QStringLiteral("Ocurrió un error al realizar la reasignación de los ejemplares\r\n"));
    EXPECT_TRUE(admin.llamadas.isEmpty());
    // The single row is M01 of reception 8, which belonged to 'beto' from the start.
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE idanalistaasignado = 'beto'").toInt(),
              1);
}

TEST_F(ModificarRecepcion, UnaFilaSeReasignaSalvoSiSeCapturoEntretanto)
{
    ListarRecepcion7();
    Reasignar(QStringLiteral("N02"), QStringLiteral("N02"), [](G1RE_2 &w) {
        // The current row and the end of the range are the same, so the window works on one copy
        // and reports it by its number.
        EXPECT_FALSE(w.lblMULTIPLE->isVisible());
        Elegir(w.cboAnalistaAsignado, QStringLiteral("carla"));
        w.cmdAceptarReasignacion->click();
    });
    Caja c = UnicaCaja();
    EXPECT_EQ(c.titulo, QStringLiteral("Reasignación exitosa"));
    EXPECT_EQ(c.texto, QStringLiteral("La reasignación del NumADQUI 'N02'\r\nse ha realizado de manera satisfactoria"));
    EXPECT_EQ(admin.llamadas, QStringList{"cmdMostrar"});

    // Captured after the grid was shown: nothing changes, and it is not reported as done.
    dialogosPrueba().Limpiar();
    admin.llamadas.clear();
    bool seguia = false;
    Reasignar(QStringLiteral("N03"), QStringLiteral("N03"), [&](G1RE_2 &w) {
        // The grid was loaded before this change and still shows N03 as assigned, so the condition
        // has to be checked by the update itself.
        Sql("UPDATE analisis.ejemplaresdetallesdpi SET fecharegistroenfichadpi = now() WHERE numadqui = 'N03'");
        Elegir(w.cboAnalistaAsignado, QStringLiteral("carla"));
        w.cmdAceptarReasignacion->click();
        seguia = w.isVisible();
        w.cmdCancelarReasignacion->click();
    });
    EXPECT_TRUE(seguia);
    c = UnicaCaja();
    EXPECT_EQ(c.titulo, QStringLiteral("Falló la reasignación"));
    EXPECT_EQ(c.texto, QStringLiteral("Ocurrió un error al realizar la reasignación del ejemplar\r\n"));
    EXPECT_TRUE(admin.llamadas.isEmpty());

    // In a range, the row captured meanwhile is left out of the list and the count.
    dialogosPrueba().Limpiar();
    Reasignar(QStringLiteral("N04"), QStringLiteral("N06"), [&](G1RE_2 &w) {
        Sql("UPDATE analisis.ejemplaresdetallesdpi SET fecharegistroenfichadpi = now() WHERE numadqui = 'N05'");
        Elegir(w.cboAnalistaAsignado, QStringLiteral("carla"));
        w.cmdAceptarReasignacion->click();
    });
    c = UnicaCaja();
    EXPECT_EQ(c.titulo, QStringLiteral("Reasignación múltiple con detalles"));
    // Of the three rows N05 was captured after opening, leaving N04 and N06 as the ones reported.
    EXPECT_TRUE(c.texto.contains(QStringLiteral("'N04,N06',")));
    // N02 keeps 'carla' from the first part, while N03 and N05 keep 'ana' because their capture
    // blocked the change.
    EXPECT_EQ(Asignados(7), QStringLiteral("N01=ana,N02=carla,N03=ana,N04=carla,N05=ana,N06=carla,N07=ana,N08=ana,"
                                           "N09=ana,N10=ana"));
}

// A captured row, or one without a number, only beeps.
TEST_F(ModificarRecepcion, ElReasignadorRechazaFilasCapturadasOSinNumero)
{
    // Leaves one copy with an empty number, for the second case of the loop.
    Sql("UPDATE analisis.ejemplaresdetallesdpi SET numadqui = '' WHERE numadqui = 'N08'");
    admin.CargarGrid(7);
    int beeps = 0;
    // Three reasons to refuse: N09 is captured, the null text finds the row with no number, and
    // "ninguna" matches nothing, so the current row becomes -1.
    for (const QString &n : {QStringLiteral("N09"), QString(), QStringLiteral("ninguna")}) {
        admin.actual = admin.fin = admin.Fila(n);
        // The action would run only if the window opened by mistake; rejecting it lets the test
        // fail instead of waiting on a modal window.
        EXPECT_FALSE(AbrirReasignacion([](G1RE_2 &w) { w.reject(); })) << qPrintable(n);
        // The beeps add up over the loop, so each refusal must add exactly one.
        EXPECT_EQ(dialogosPrueba().beeps, ++beeps) << qPrintable(n);
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

}  // namespace
}  // namespace q9::pruebas
