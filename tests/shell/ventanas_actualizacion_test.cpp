/*
 * Runs the program's database upgrade windows against a freshly made database and checks what they
 * leave behind: rows, keys in the configuration table, session flags and message boxes. A test
 * first removes the keys and puts the tables in the state to be repaired, sometimes with a trigger
 * that refuses part of the work, and then shows the window. The numbered data modes go through the
 * session's update mode and MostrarDistractor, the missing columns through MostrarUpdateGral. The
 * rule checked throughout is that a step writes its key only when all of it succeeded, so that a
 * later run can finish the work.
 */
#include "base_antigua.h"

#include "core/configuracion.h"
#include "shell/normalizaciones.h"
#include "shell/ui/frm_distractor.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace q9::pruebas {
namespace {

// Gives the tests two tools: running one update mode while reading the window's caption, and
// reading an upgrade key back from the database.
class VentanasActualizacion : public ActualizacionesBD {
protected:
    // The caption of the update window while its statements run.
    QString TituloDurante(int modo)
    {
        // The window can be seen only while it works, so its caption is read from the SQL
        // observer, which is called as statements go by. The result stays empty if no statement
        // runs while the window exists.
        QString titulo;
        core::InstalarObservadorSQL([&](const QString &) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("FrmDistractor"))
                    titulo = w->windowTitle();
        });
        // The mode has to be set before the window is shown, because the window takes its work
        // from it.
        shell::sesionShell().ModoActualizacion = modo;
        shell::ventanas().MostrarDistractor();
        // The observer holds a reference to the local titulo, so it must be removed before this
        // function returns.
        core::InstalarObservadorSQL({});
        return titulo;
    }
    // Returns an empty string when the key has no row, since string_agg over nothing is NULL. A
    // key written twice would read "1,1", so comparing with "1" also proves there is a single row.
    QString Llave(const QString &llave)
    {
        return ValorAdministrador(m_bd, QStringLiteral("SELECT string_agg(valor, ',') FROM config_quirva.configuracion "
                                                       "WHERE descripcion = '%1'")
                                            .arg(llave))
            .toString();
    }
};

// Each mode runs twice, first against a table that refuses updates and then with the obstacle
// gone. The first run must leave no key; the second must write it without showing a box.
TEST_F(VentanasActualizacion, ModosQueGuardanSuLlaveYSuBandera)
{
    struct Caso {
        int modo;
        const char *llave, *tabla;
        // A pointer to member lets one loop read a different flag of the session's configuration
        // for each mode.
        bool core::ConfiguracionSesion::*bandera;
    };
    // Mode 3 is not here: it goes copy by copy and reports its failures in another way, so it has
    // tests of its own.
    const Caso casos[] = {
        {1, "UPDATE_TIPOS", "etiquetasmarc", &core::ConfiguracionSesion::ActualizarTipos},
        {2, "NORMALIDBIBLIO", "ejemplaresdetallesdpi", &core::ConfiguracionSesion::NormalizarIdBiblio},
        {4, "ACTMATERIAL", "ejemplares", &core::ConfiguracionSesion::ActualizarMaterial},
        {5, "ACT260", "fichas", &core::ConfiguracionSesion::Actualizar260}};
    // The four keys are removed so that each mode still counts as pending. The function is created
    // once and then attached to one table at a time by the loop.
    AbrirBaseNueva(QStringLiteral("DELETE FROM config_quirva.configuracion WHERE descripcion IN ('UPDATE_TIPOS', "
                                  "'NORMALIDBIBLIO', 'ACTMATERIAL', 'ACT260');"
                                  "CREATE FUNCTION public.rechaza() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE "
                                  "EXCEPTION 'rechazado por la prueba'; END$$;"));
    // A failed assertion inside AbrirBaseNueva only returns from that function, so the test has to
    // stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    for (const Caso &c : casos) {
        const QString tabla = QString::fromLatin1(c.tabla), llave = QString::fromLatin1(c.llave);
        // A refusing table: the box shows the mode's message and the error; no key.
        SqlV(QStringLiteral("CREATE TRIGGER rechaza BEFORE UPDATE ON analisis.%1 FOR EACH STATEMENT EXECUTE FUNCTION "
                            "public.rechaza()")
                 .arg(tabla));
        // The recorded boxes pile up from one run to the next, so they are cleared before each run
        // that counts them.
        dialogosPrueba().Limpiar();
        EXPECT_EQ(TituloDurante(c.modo), QStringLiteral("Actualización del sistema %1").arg(c.modo));
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << c.modo;
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Critico);
        // The box begins with the mode's own message, then a line break and the server's error
        // text.
        EXPECT_TRUE(
            dialogosPrueba().cajas[0].texto.startsWith(shell::MensajeFalloModo(c.modo) + QStringLiteral("\r\n")));
        EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("rechazado por la prueba")));
        EXPECT_EQ(Llave(llave), QString()) << c.modo;
        // Mode 1 is left out: its flag is not checked after the refused run, nor after the good
        // one below.
        EXPECT_FALSE(core::config().*c.bandera && c.modo != 1) << c.modo;

        // With the trigger gone, the same mode runs again in the same session, which shows that
        // the failed run did not mark it as done.
        SqlV(QStringLiteral("DROP TRIGGER rechaza ON analisis.%1").arg(tabla));
        dialogosPrueba().Limpiar();
        TituloDurante(c.modo);
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('\n')));
        EXPECT_EQ(Llave(llave), QStringLiteral("1")) << c.modo;
        if (c.modo != 1) {
            EXPECT_TRUE(core::config().*c.bandera) << c.modo;
        }
    }
}

// With no copies to correct, mode 3 still records one reception with 0 titles and 0 copies, and
// counts as done.
TEST_F(VentanasActualizacion, Modo3SinNadaQueCorregirCierraLaRecepcionEnCero)
{
    AbrirBaseNueva(QStringLiteral("DELETE FROM config_quirva.configuracion WHERE descripcion = 'NORMALIDEJEMPLAR'"));
    ASSERT_FALSE(HasFatalFailure());
    TituloDurante(3);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    // One row gives "0/0 " and the user; a second reception would add a comma and another entry.
    // The receiver's name is compared with the first ten characters of the login.
    EXPECT_EQ(
        Sql1(QStringLiteral("SELECT string_agg(numtitulos || '/' || numejemplares || ' ' || idrecibidor, ',') FROM "
                            "analisis.recepcionesdpi")),
        QStringLiteral("0/0 ") + Servidor().usuario.left(10));
    EXPECT_EQ(Llave(QStringLiteral("NORMALIDEJEMPLAR")), QStringLiteral("1"));
    EXPECT_TRUE(core::config().NormalizarIdEjemplar);
}

// One refused copy does not undo the others, but it does keep the key from being written.
TEST_F(VentanasActualizacion, Modo3ConUnaFilaRechazadaNoEscribeSuLlave)
{
    // Both copies lack a processing row. The sequence stands at 10, so the first fresh id is 11.
    // The trigger refuses only the processing row of M2, and M1 has no school so that a NULL one
    // is covered too.
    AbrirBaseNueva(QStringLiteral(
        "DELETE FROM config_quirva.configuracion WHERE descripcion = 'NORMALIDEJEMPLAR';"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial) VALUES (9301, 1, 1, 1);"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela) VALUES "
        "(1, 9301, 1, 'M1', 1, NULL), (2, 9301, 1, 'M2', 1, 4);"
        "SELECT setval('analisis.ejemplares_idejemplar_seq', 10);"
        "CREATE FUNCTION public.sin_m2() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.numadqui = 'M2' THEN RAISE "
        "EXCEPTION 'M2 rechazado'; END IF; RETURN NEW; END$$;"
        "CREATE TRIGGER sin_m2 BEFORE INSERT ON analisis.ejemplaresdetallesdpi FOR EACH ROW EXECUTE FUNCTION "
        "public.sin_m2();"));
    ASSERT_FALSE(HasFatalFailure());
    TituloDurante(3);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('\n')));
    // A failed row in mode 3 gives a plain box that starts with "Error", not the critical one the
    // other modes show.
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Ninguno);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(QStringLiteral("Error\r\n")));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("M2 rechazado")));
    // The rejected copy keeps its id; the other got a fresh one and its processing row.
    EXPECT_EQ(
        Sql1(QStringLiteral("SELECT string_agg(e.no_adqui || ':' || e.idejemplar || ':' || coalesce(d.origen, '-') "
                            "|| ':' || coalesce(d.idescuela::text, '-'), ',' ORDER BY e.no_adqui) FROM "
                            "analisis.ejemplares e LEFT JOIN analisis.ejemplaresdetallesdpi d ON d.idejemplar = "
                            "e.idejemplar")),
        QStringLiteral("M1:11:Q9:-,M2:2:-:-"));
    EXPECT_EQ(Llave(QStringLiteral("NORMALIDEJEMPLAR")), QString());
    EXPECT_FALSE(core::config().NormalizarIdEjemplar);
}

// A copy without a library and with blanks around its number is found and renumbered; a
// copy that is gone when its row comes (here a trigger skips its update, as another
// station's deletion would) is a failed row: no processing row for it and no mark.
TEST_F(VentanasActualizacion, Modo3SinBibliotecaYConNumeroConBlancos)
{
    // A BEFORE UPDATE trigger that returns NULL skips the row without an error, so the UPDATE
    // succeeds with zero rows changed. The mode must notice that by itself, as no exception
    // reports it.
    AbrirBaseNueva(QStringLiteral(
        "DELETE FROM config_quirva.configuracion WHERE descripcion = 'NORMALIDEJEMPLAR';"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial) VALUES (9401, 1, 1, 1);"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela) VALUES "
        "(1, 9401, 1, '  P1 ', NULL, 3), (2, 9401, 1, 'P2', 1, 3);"
        "SELECT setval('analisis.ejemplares_idejemplar_seq', 10);"
        "CREATE FUNCTION public.sin_p2() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF OLD.no_adqui = 'P2' THEN "
        "RETURN NULL; END IF; RETURN NEW; END$$;"
        "CREATE TRIGGER sin_p2 BEFORE UPDATE ON analisis.ejemplares FOR EACH ROW EXECUTE FUNCTION public.sin_p2();"));
    ASSERT_FALSE(HasFatalFailure());
    // Copies are compared by whether their id is over 10, the sequence's start, and not by an
    // exact number, because a failed row may use up ids. The processing row's number is not
    // trimmed here, so "P1" shows it was stored without the blanks.
    const QString copias = QStringLiteral(
        "SELECT string_agg(btrim(e.no_adqui) || ':' || (e.idejemplar > 10) || ':' || coalesce(d.numadqui, '-') || "
        "':' || coalesce(d.idbiblioteca::text, '-'), ',' ORDER BY btrim(e.no_adqui)) FROM analisis.ejemplares e "
        "LEFT JOIN analisis.ejemplaresdetallesdpi d ON d.idejemplar = e.idejemplar");
    // Counts processing rows whose copy does not exist. One would appear if the row were inserted
    // with a fresh id that the copy never received.
    const QString huerfanas = QStringLiteral(
        "SELECT count(*) FROM analisis.ejemplaresdetallesdpi d WHERE NOT EXISTS (SELECT 1 FROM analisis.ejemplares "
        "e WHERE e.idejemplar = d.idejemplar)");

    TituloDurante(3);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('\n')));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(QStringLiteral("Error\r\n")));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("P2")));
    // P1 has a fresh id and its row, with "-" for the missing library. P2 keeps its old id and has
    // no row.
    EXPECT_EQ(Sql1(copias), QStringLiteral("P1:true:P1:-,P2:false:-:-"));
    EXPECT_EQ(Sql1(huerfanas), QStringLiteral("0"));
    EXPECT_EQ(Llave(QStringLiteral("NORMALIDEJEMPLAR")), QString());
    EXPECT_FALSE(core::config().NormalizarIdEjemplar);

    // Once the copy can be reached, the next run gives it its row and writes the mark.
    SqlV(QStringLiteral("DROP TRIGGER sin_p2 ON analisis.ejemplares"));
    dialogosPrueba().Limpiar();
    TituloDurante(3);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('\n')));
    // P1 still has exactly one row, as a second would repeat it in the list; P2 now has a fresh id
    // and its row with library 1.
    EXPECT_EQ(Sql1(copias), QStringLiteral("P1:true:P1:-,P2:true:P2:1"));
    EXPECT_EQ(Sql1(huerfanas), QStringLiteral("0"));
    EXPECT_EQ(Llave(QStringLiteral("NORMALIDEJEMPLAR")), QStringLiteral("1"));
    EXPECT_TRUE(core::config().NormalizarIdEjemplar);
}

// Ids another program wrote past both sequences, a copy's with its task row and a task
// row's alone: the copy given a fresh id takes one past both tables, not one a copy or a
// task row already has.
TEST_F(VentanasActualizacion, Modo3IdsDeOtroProgramaPorDelante)
{
    // Both sequences stand at 10, so their next value, 11, is already taken by K11 and its row. Id
    // 30 exists only in the processing table, so looking at the copies alone would miss it.
    AbrirBaseNueva(QStringLiteral(
        "DELETE FROM config_quirva.configuracion WHERE descripcion = 'NORMALIDEJEMPLAR';"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial) VALUES (9501, 1, 1, 1);"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela) VALUES "
        "(1, 9501, 1, 'K1', 1, 3), (11, 9501, 1, 'K11', 1, 3);"
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, idbiblioteca) VALUES "
        "(11, 'K11', 9501, 1, 1), (30, 'T30', NULL, NULL, 1);"
        "SELECT setval('analisis.ejemplares_idejemplar_seq', 10);"
        "SELECT setval('analisis.ejemplaresdetallesdpi_idejemplar_seq', 10);"));
    ASSERT_FALSE(HasFatalFailure());
    TituloDurante(3);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('\n')));
    // The highest id is 11 among the copies and 30 among the processing rows, so K1 gets 31. K11
    // already has its row and keeps its id.
    EXPECT_EQ(
        Sql1(QStringLiteral("SELECT string_agg(e.no_adqui || ':' || e.idejemplar || ':' || coalesce(d.numadqui, '-'), "
                            "',' ORDER BY e.no_adqui) FROM analisis.ejemplares e LEFT JOIN "
                            "analisis.ejemplaresdetallesdpi d ON d.idejemplar = e.idejemplar")),
        QStringLiteral("K1:31:K1,K11:11:K11"));
    EXPECT_EQ(Llave(QStringLiteral("NORMALIDEJEMPLAR")), QStringLiteral("1"));
}

// Mode 4 gives a copy its record's material type only where the copy has none of its own and is
// not marked esmatcomp.
TEST_F(VentanasActualizacion, Modo4RespetaElTipoPropioDeCadaEjemplar)
{
    AbrirBaseNueva(QStringLiteral(
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial) VALUES (9101, 1, 1, 2);"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, esmatcomp, "
        "idtipomaterial) VALUES (1, 9101, 1, 'X1', 1, false, NULL), (2, 9101, 1, 'X2', 1, true, 7), "
        "(3, 9101, 1, 'X3', 1, false, 5), (4, 9101, 1, 'X4', 1, false, 0), (5, 9101, 1, 'X5', 1, true, NULL)"));
    ASSERT_FALSE(HasFatalFailure());
    TituloDurante(4);
    // The record has type 2. X1 (NULL) and X4 (0) have no type and take it; X3 keeps its 5. X2 and
    // X5 are marked esmatcomp and stay as they were, 7 and NULL, although X5 has no type.
    EXPECT_EQ(
        Sql1(QStringLiteral("SELECT string_agg(no_adqui || ':' || coalesce(idtipomaterial::text, '-'), ',' ORDER BY "
                            "no_adqui) FROM analisis.ejemplares")),
        QStringLiteral("X1:2,X2:7,X3:5,X4:2,X5:-"));
}

// All three keys are missing but only one column is, which shows that the window decides by the
// real structure of the tables and not by the keys.
TEST_F(VentanasActualizacion, VentanaDeColumnas)
{
    // Only the records' column missing: only the records step runs.
    AbrirBaseNueva(QStringLiteral("ALTER TABLE analisis.fichas DROP COLUMN esvisibleconsultas;"
                                  "DELETE FROM config_quirva.configuracion WHERE descripcion IN "
                                  "('ANA_VISIBILIDAD_FICHAS', 'ANA_EJEMP_TPM', 'ANA_ENVIODPI_AUTO')"));
    ASSERT_FALSE(HasFatalFailure());
    QString titulo, estatus;
    QStringList enviados;
    // Collects each statement and, while the window exists, its title and the first status text
    // other than the general progress label. As in TituloDurante, it must be removed before the
    // locals it refers to go away.
    core::InstalarObservadorSQL([&](const QString &sql) {
        enviados << sql;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmUpdateGral")) {
                titulo = w->windowTitle();
                // Only the first text that names a step is kept, so later status changes do not
                // replace it.
                if (const auto *l = w->findChild<QLabel *>(QStringLiteral("lblEstatus"));
                    l && estatus.isEmpty() && l->text() != QLatin1String("Avance global:"))
                    estatus = l->text();
            }
    });
    shell::ventanas().MostrarUpdateGral();
    core::InstalarObservadorSQL({});
    EXPECT_EQ(titulo, QStringLiteral("QUIRVA9 - Actualización de estructura de datos"));
    // The copies' table already has its columns, so no ALTER TABLE on it may be sent.
    EXPECT_FALSE(enviados.join(QLatin1Char('\n')).contains(QStringLiteral("ALTER TABLE analisis.ejemplares")));
    EXPECT_TRUE(enviados.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("ALTER TABLE analisis.fichas ADD column "
                                             "esvisibleconsultas boolean DEFAULT false;")));
    EXPECT_EQ(estatus, QStringLiteral("Actualizando tabla de fichas - visibilidad de fichas en consultas"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = 'fichas' AND "
                                  "column_name = 'esvisibleconsultas'")),
              QStringLiteral("1"));
    // A step that did not run leaves its key alone: only the records' key is written, and the
    // other two stay absent.
    EXPECT_EQ(Llave(QStringLiteral("ANA_VISIBILIDAD_FICHAS")), QStringLiteral("1"));
    EXPECT_EQ(Llave(QStringLiteral("ANA_EJEMP_TPM")), QString());
    EXPECT_EQ(Llave(QStringLiteral("ANA_ENVIODPI_AUTO")), QString());
}

// When the server refuses the new column, the step's key stays unwritten and the window shows the
// error, not its success message.
TEST_F(VentanasActualizacion, UnCambioRechazadoNoEscribeSusLlaves)
{
    const struct {
        const char *tabla, *columna, *llave;
    } casos[] = {{"fichas", "esvisibleconsultas", "ANA_VISIBILIDAD_FICHAS"},
                 {"ejemplares", "esmatcomp", "ANA_EJEMP_TPM"}};
    for (const auto &c : casos) {
        // Each case needs its own database, because the event trigger refuses any later ALTER
        // TABLE. For the same reason the column is dropped before the trigger is created. It fires
        // at the start of the command, so nothing has changed when it raises its error.
        AbrirBaseNueva(
            QStringLiteral("ALTER TABLE analisis.%1 DROP COLUMN %2;"
                           "DELETE FROM config_quirva.configuracion WHERE descripcion = '%3';"
                           "CREATE FUNCTION public.sin_ddl() RETURNS event_trigger LANGUAGE plpgsql AS "
                           "$$BEGIN RAISE EXCEPTION 'cambio de estructura rechazado'; END$$;"
                           "CREATE EVENT TRIGGER sin_ddl ON ddl_command_start WHEN TAG IN ('ALTER TABLE') "
                           "EXECUTE FUNCTION public.sin_ddl();")
                .arg(QString::fromLatin1(c.tabla), QString::fromLatin1(c.columna), QString::fromLatin1(c.llave)));
        ASSERT_FALSE(HasFatalFailure());
        dialogosPrueba().Limpiar();
        shell::ventanas().MostrarUpdateGral();
        EXPECT_EQ(Llave(QString::fromLatin1(c.llave)), QString()) << c.llave;
        // Exactly one box is expected: the server's error must reach the user, and no success box
        // may follow it.
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('\n')));
        EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("cambio de estructura rechazado")));
        EXPECT_NE(dialogosPrueba().cajas[0].titulo, QStringLiteral("Actualización exitosa"));
    }
}

}  // namespace
}  // namespace q9::pruebas
