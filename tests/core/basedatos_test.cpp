/*
 * Runs the database helpers against a live PostgreSQL server: drawing ids from sequences,
 * refreshing the visibility of records, reading the server's clock, looking up schema objects and
 * comparing stored versions. Most tests follow one path: Sql prepares rows and sequences, the
 * helper is called, and Valor or the returned value, error text and recorded dialogs show what it
 * did. The checks within a test often build on each other, since a draw or an update leaves the
 * state that the next expected number is worked out from. The last two tests only transform text
 * and need no fixture.
 */
#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace q9::core;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class BaseDatos : public q9::pruebas::BaseDatosPrueba {};

TEST_F(BaseDatos, SiguienteValorSecuenciaNuncaRetrocede)
{
    // The row is written with an explicit id, so the sequence stays behind at 10 and its plain
    // next value would be 11. The expected 58 is the highest stored id, 57, plus one.
    Sql("INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha) VALUES (57, 1, 1);"
        "SELECT setval('analisis.holdings_idholding_seq', 10);");
    EXPECT_EQ(
        SiguienteValorSecuencia("analisis.holdings_idholding_seq", "analisis.holdings.idholding", "analisis.holdings"),
        58);
    // Now the sequence is ahead of the table: the highest id is still 57, but the answer must be
    // 501, not 58, because ids up to 500 may already have been handed out.
    Sql("SELECT setval('analisis.holdings_idholding_seq', 500);");
    EXPECT_EQ(
        SiguienteValorSecuencia("analisis.holdings_idholding_seq", "analisis.holdings.idholding", "analisis.holdings"),
        501);
    // A sequence that does not exist gives 0, so callers must read 0 as "no id" and never store
    // it.
    EXPECT_EQ(SiguienteValorSecuencia("analisis.no_existe_seq", "analisis.holdings.idholding", "analisis.holdings"), 0);
}

// The names enter as identifiers: odd names work, and SQL in a name runs nowhere.
TEST_F(BaseDatos, SiguienteValorSecuenciaConNombresComoIdentificadores)
{
    // The table name holds an apostrophe, a blank and a double quote (doubled inside the quoted
    // SQL name). The explicit 41 does not advance the sequence made by serial, so the 42 below has
    // to come from the table.
    Sql("DROP TABLE IF EXISTS analisis.\"o'tra \"\"tabla\"; CREATE TABLE analisis.\"o'tra \"\"tabla\" (id serial); "
        "INSERT INTO analisis.\"o'tra \"\"tabla\" (id) VALUES (41);");
    // The names are passed bare, without SQL quotes; quoting them is the function's job.
    EXPECT_EQ(
        SiguienteValorSecuencia("analisis.o'tra \"tabla_id_seq", "analisis.o'tra \"tabla.id", "analisis.o'tra \"tabla"),
        42);
    // Taken whole, the text after the dot is the name of a table that does not exist, hence 0.
    EXPECT_EQ(SiguienteValorSecuencia("analisis.holdings_idholding_seq", "analisis.holdings.idholding",
                                      "analisis.holdings; DROP TABLE analisis.ejemplares; --"),
              0);
    EXPECT_EQ(SiguienteValorSecuencia("analisis.holdings_idholding_seq'::regclass); DROP TABLE analisis.ejemplares; --",
                                      "analisis.holdings.idholding", "analisis.holdings"),
              0);
    // to_regclass gives NULL for an absent table, so this shows that neither DROP above was run. A
    // bare boolean arrives here as "t"; the queries that cast to text get "true".
    EXPECT_EQ(Valor("SELECT to_regclass('analisis.ejemplares') IS NOT NULL").toString(), "t");
}

TEST_F(BaseDatos, SiguienteValorSecuenciaEnTablaVacia)
{
    // The third argument, false, marks 1 as not yet used, so the next value is 1 itself and not 2.
    // The empty table has no highest id to add to.
    Sql("TRUNCATE analisis.recepcionesdpi; SELECT setval('analisis.recepcionesdpi_idrecepciondpi_seq', 1, false);");
    EXPECT_EQ(SiguienteValorSecuencia("analisis.recepcionesdpi_idrecepciondpi_seq",
                                      "analisis.recepcionesdpi.idrecepciondpi", "analisis.recepcionesdpi"),
              1);
}

// A draw that fails (here a sequence at its last value) gives 0 and the server's error, not
// an id that may already be in use.
TEST_F(BaseDatos, SiguienteValorSecuenciaFallidaDaCero)
{
    // The sequence stands at its MAXVALUE and does not cycle, so nextval fails. Falling back on
    // the highest id plus one would give 2, a number the sequence has already passed.
    Sql("CREATE SEQUENCE analisis.corta_seq MAXVALUE 3; SELECT setval('analisis.corta_seq', 3);"
        "CREATE TABLE analisis.corta (id integer DEFAULT nextval('analisis.corta_seq')); "
        "INSERT INTO analisis.corta (id) VALUES (1);");
    QString error;
    EXPECT_EQ(SiguienteValorSecuencia("analisis.corta_seq", "analisis.corta.id", "analisis.corta", &error), 0);
    EXPECT_TRUE(error.contains("reached maximum value")) << qPrintable(error);
    // The same error variable still holds the failed draw's text; a draw that works must empty it,
    // which the last check confirms.
    const double id = SiguienteValorSecuencia("analisis.holdings_idholding_seq", "analisis.holdings.idholding",
                                              "analisis.holdings", &error);
    // The id must have been taken from the sequence itself, leaving it at that value, so that the
    // next draw goes past it.
    EXPECT_EQ(id, Valor("SELECT last_value FROM analisis.holdings_idholding_seq").toDouble());
    EXPECT_GT(id, 0);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
}

// A copy's id and a task row's are drawn past the highest id of both tables, each sequence
// never back; outside a transaction nothing is drawn; on a new session the draw is made
// ready again.
TEST_F(BaseDatos, SiguienteIdEjemplarPasaAmbasTablas)
{
    // The copies reach 7, the tasks 9 and the copies' sequence 3. The first draw must therefore be
    // 10: neither 4, from the sequence, nor 8, from the copies' table alone.
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(7, 1, 1, 'A7', 1);"
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui) VALUES (9, 'A9');"
        "SELECT setval('analisis.ejemplares_idejemplar_seq', 3);");
    QString error;
    // No Transaccion is open yet. Had this call drawn an id all the same, the sequence would have
    // moved and the first draw below would not be 10.
    EXPECT_EQ(SiguienteIdEjemplar(SecuenciaIdsEjemplares, &error), 0);
    EXPECT_TRUE(error.contains("no hay una transacción abierta")) << qPrintable(error);
    // Draws one id in a transaction of its own and commits it. The error left by the refused call
    // above must be cleared by the first draw that works.
    const auto sacar = [&](const QString &secuencia) {
        Transaccion t(ConexionBD());
        const qint64 id = SiguienteIdEjemplar(secuencia, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        EXPECT_TRUE(t.Confirmar());
        return id;
    };
    EXPECT_EQ(sacar(SecuenciaIdsEjemplares), 10);
    EXPECT_EQ(sacar(SecuenciaIdsTareas), 10);  // nothing written with the copies' 10
    // The highest stored id is now 20, but the tasks' sequence is at 40, so the task draw gives
    // 41: the larger of the two wins.
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(20, 1, 1, 'A20', 1);"
        "SELECT setval('analisis.ejemplaresdetallesdpi_idejemplar_seq', 40);");
    EXPECT_EQ(sacar(SecuenciaIdsTareas), 41);
    // Closing the connection ends the server session, and whatever was prepared in it. After
    // reconnecting, the copies' sequence is still at 10 and the highest stored id is 20, hence 21;
    // the 41 drawn for a task was never written, so it does not count.
    ConexionBD().Cerrar();
    ASSERT_TRUE(conServidor(sesion().CadenaConexion, error)) << qPrintable(error);
    EXPECT_EQ(sacar(SecuenciaIdsEjemplares), 21);
}

TEST_F(BaseDatos, VisibilidadDeFichas)
{
    // The first two records start with the flag opposite to the expected one, so the update has to
    // change both: accesible 1 turns 9001 to false and accesible 3 turns 9002 to true. Record
    // 9003, of type 16 and 'A', stays true with accesible 0.
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, esvisibleconsultas) "
        "VALUES "
        "(9001, 1, 1, 1, 'L', true), (9002, 2, 1, 1, 'L', false), (9003, 3, 1, 16, 'A', true);"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, accesible) VALUES "
        "(1, 9001, 1, 'A1', 1, 1), (2, 9002, 2, 'A2', 1, 3), (3, 9003, 3, 'A3', 1, 0);");
    long filas = 0;
    for (long id : {9001, 9002, 9003})
        ActualizaEdoVisibilidadFichas(id, true, filas);
    EXPECT_EQ(Valor("SELECT string_agg(esvisibleconsultas::text, ',' ORDER BY idficha) FROM analisis.fichas "
                    "WHERE idficha > 9000"),
              QVariant("false,true,true"));
}

TEST_F(BaseDatos, VisibilidadQueFallaAvisaConNumeroYDescripcion)
{
    using q9::pruebas::dialogosPrueba;
    // With the column renamed, the helper's query fails with SQLSTATE 42703, undefined column.
    Sql("ALTER TABLE analisis.ejemplares RENAME COLUMN accesible TO accesible_x");
    dialogosPrueba().Limpiar();
    long filas = 0;
    ActualizaEdoVisibilidadFichas(9001, false, filas);
    // -1 marks a failure, as distinct from 0 rows changed. The second argument decides only
    // whether a dialog is shown as well.
    EXPECT_EQ(filas, -1);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    ActualizaEdoVisibilidadFichas(9001, true, filas);
    // The name is restored before the ASSERT, which leaves the test at once when it fails and
    // would skip this step.
    Sql("ALTER TABLE analisis.ejemplares RENAME COLUMN accesible_x TO accesible");
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "[ActualizaEdoVisibilidadFichas]");
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Exclamacion);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "Ocurrio un error inesperado, 42703, column e.accesible does not exist");
    dialogosPrueba().Limpiar();
}

TEST_F(BaseDatos, FechaYHoraDelServidor)
{
    const QString fecha = FechaServidor();
    EXPECT_EQ(fecha, Valor("SELECT to_char(now(), 'YYYY-MM-DD')").toString());
    const QString completa = FechaServidor(true);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(completa).hasMatch())
        << qPrintable(completa);
    const QString hora = HoraServidor();
    // A 12-hour clock: hours run from 01 to 12, so 00 or 13 would not match.
    EXPECT_TRUE(QRegularExpression("^(0[1-9]|1[0-2]):[0-5]\\d:[0-5]\\d (am|pm)$").match(hora).hasMatch())
        << qPrintable(hora);
}

TEST_F(BaseDatos, ExistenciaDeObjetos)
{
    EXPECT_TRUE(ExisteEsquema("analisis"));
    EXPECT_FALSE(ExisteEsquema(""));
    EXPECT_FALSE(ExisteEsquema("x' OR '1'='1"));
    EXPECT_TRUE(ExisteColumna("analisis", "fichas", "esvisibleconsultas"));
    // An empty column name asks whether the table itself exists; an empty table name, as in the
    // index check below, matches nothing.
    EXPECT_TRUE(ExisteColumna("analisis", "fichas", ""));
    EXPECT_FALSE(ExisteColumna("analisis", "fichas", "nada"));
    EXPECT_TRUE(ExisteIndice("analisis", "fichas", "fichas_idficha_idx"));
    EXPECT_FALSE(ExisteIndice("analisis", "", "fichas_idficha_idx"));
    EXPECT_TRUE(ExisteSecuencia("analisis", "crossref_id_seq"));
    EXPECT_TRUE(ExisteRutina("analisis", "sinacentos"));
    QString lista;
    EXPECT_EQ(ObtenerLlavesForaneas("catalogos.bibliotecas", lista), 1);
    EXPECT_EQ(lista, "catalogos.escuelas");
}

// A login sees the columns that information_schema.columns lists for it: only with some
// right on them, of tables, views, foreign and partitioned tables.
TEST_F(BaseDatos, ExisteColumnaComoLaVistaDeColumnas)
{
    // Each object is a different case: no rights at all, a right on one column only, a dropped
    // column, a view, and a materialized view, which information_schema.columns leaves out even
    // when it can be read.
    Sql("CREATE TABLE public.oculta (a int, b int); CREATE TABLE public.parcial (a int, b int, c int); "
        "ALTER TABLE public.parcial DROP COLUMN c; GRANT SELECT (a) ON public.parcial TO q9_usuario1; "
        "CREATE VIEW public.vista AS SELECT 1 AS v; GRANT SELECT ON public.vista TO q9_usuario1; "
        "CREATE MATERIALIZED VIEW public.materializada AS SELECT 1 AS m; "
        "GRANT SELECT ON public.materializada TO q9_usuario1;");
    const QString cadena =
        CrearLogin(QStringLiteral("q9t_columnas"), QStringLiteral("clave-col"), QStringLiteral("q9_usuario1"));
    QString error;
    // From here on the calls run as the limited login; the objects had to be created before the
    // switch.
    ASSERT_TRUE(conServidor(cadena, error)) << qPrintable(error);
    struct Caso {
        const char *esquema, *tabla, *columna;
        bool existe;
    } const casos[] = {
        {"analisis", "fichas", "ficha_no", true}, {"analisis", "fichas", "", true},
        {"public", "oculta", "a", false},         {"public", "oculta", "", false},
        {"public", "parcial", "a", true},         {"public", "parcial", "b", false},
        {"public", "parcial", "c", false},        {"public", "parcial", "", true},
        {"public", "vista", "v", true},           {"public", "materializada", "m", false},
        {"public", "nada", "", false},            {"x' OR '1'='1", "fichas", "", false},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(ExisteColumna(c.esquema, c.tabla, c.columna), c.existe) << c.tabla << "." << c.columna;
        long cuenta = 0;
        // The view is asked the same question, so the expected values are checked against the
        // server too. The empty third parameter accepts any column: "parcial" is found through a,
        // while "oculta" shows none.
        Recordset rs = ExecuteSQLrsParams("SELECT 1 FROM information_schema.columns WHERE table_schema = $1 AND "
                                          "table_name = $2 AND ($3 = '' OR column_name = $3)",
                                          {c.esquema, c.tabla, c.columna}, cuenta, error);
        EXPECT_EQ(rs.RecordCount() > 0, c.existe) << "la vista: " << c.tabla << "." << c.columna;
    }
}

TEST_F(BaseDatos, VersionesDeTablas)
{
    // Both tables are checked against version 2: a stored 3 is enough, a stored 1 is not.
    Sql("UPDATE config_quirva.tablaver SET version = 3 WHERE esquema='analisis' AND tabla='fichas';"
        "UPDATE config_quirva.tablaver SET version = 1 WHERE esquema='analisis' AND tabla='enviosdpi';");
    QString mensaje, guardada;
    EXPECT_TRUE(ValidarVersionTabla("analisis", "fichas", 2, mensaje, guardada));
    EXPECT_EQ(guardada, "3");
    EXPECT_FALSE(ValidarVersionTabla("analisis", "enviosdpi", 2, mensaje, guardada));
    EXPECT_EQ(mensaje, "La versión de la tabla es diferente a la esperada. Actualizar");
    EXPECT_EQ(guardada, "1");
    EXPECT_FALSE(ValidarVersionTabla("analisis", "nada", 1, mensaje, guardada));
    EXPECT_EQ(mensaje, "No existe la informacion de versión de la tabla. Actualizar tablas");
    // A schema of blanks is refused as a bad parameter, with a message other than the one for a
    // missing row.
    EXPECT_FALSE(ValidarVersionTabla(" ", "fichas", 1, mensaje, guardada));
    EXPECT_EQ(mensaje, "Alguno de los parámetros para la validación no es correcto");
}

TEST_F(BaseDatos, VersionDelModulo)
{
    Sql("DELETE FROM config_quirva.configuracion WHERE descripcion = 'VER_PRUEBA';"
        "INSERT INTO config_quirva.configuracion (descripcion, valor) VALUES ('VER_PRUEBA', 'R1.00 - 2019/01/10')");
    QString mensaje, guardada;
    // A newer module is accepted and its version stored, while guardada returns the value found
    // before the update.
    EXPECT_TRUE(ValidarVersionModulo("VER_PRUEBA", "R1.01 - 2019/09/27", mensaje, guardada));
    EXPECT_EQ(guardada, "R1.00 - 2019/01/10");
    EXPECT_EQ(Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion='VER_PRUEBA'"),
              QVariant("R1.01 - 2019/09/27"));
    // Relies on the update above: the version that was current at the start is now older than the
    // stored one.
    EXPECT_FALSE(ValidarVersionModulo("VER_PRUEBA", "R1.00 - 2019/01/10", mensaje, guardada));
    EXPECT_EQ(mensaje, "La versión del Módulo actual es obsoleta. Es necesario actualizar su módulo de QUIRVA9.");
    // Unlike a table, a module without a row is accepted, so true can come with a message.
    EXPECT_TRUE(ValidarVersionModulo("VER_NUEVA", "R1.01 - 2019/09/27", mensaje, guardada));
    EXPECT_EQ(mensaje, "No existia  la información de versión del Modulo. Se actualizara la version del Módulo");
}

TEST(TransformarVersion, Formas)
{
    struct Caso {
        const char *entrada, *salida, *mensaje;
    };
    // The eight digits are split 4/2/2 into a date. Any other form gives an empty text and a
    // message: seven digits, an unclosed bracket, or text after it.
    const Caso casos[] = {
        {"R1.01 [20190927]", "R1.01 - 2019/09/27", ""},
        {"  R1.01 [20190927]  ", "R1.01 - 2019/09/27", ""},
        {"R1.01 [2019097]", "", "error al tranformar cadena de fecha de version"},
        {"R1.01 [", "", "formato de entrada de version incompatible [---]"},
        {"R1.01", "", "parametros de entrada de version incorrectos"},
        {"R1.01 [20190927] x", "", "parametros de entrada de version incorrectos"},
        {"", "", "parametros de entrada de version incorrectos"},
    };
    for (const auto &c : casos) {
        QString v = QString::fromUtf8(c.entrada), m;
        EXPECT_EQ(TransformarVersion(v, m), QString::fromUtf8(c.salida)) << c.entrada;
        EXPECT_EQ(m, QString::fromUtf8(c.mensaje)) << c.entrada;
    }
}

TEST(TiempoTranscurrido, Componentes)
{
    // The later time goes first: from 09:59:59.900 to 10:01:05.250 is 1 minute and 5.350 seconds.
    EXPECT_EQ(TiempoTranscurrido("07/09/2019 10:01:05.250", "07/09/2019 09:59:59.900"), "00:01:05.350");
    // The difference is 66 seconds, but "ss" gives the seconds part of 00:01:06, not the total.
    EXPECT_EQ(TiempoTranscurrido("10:01:05", "09:59:59", "ss"), "06");
    EXPECT_EQ(TiempoTranscurrido("10:01:05", "09:59:59", "MM"), "01");
    // Without dates, an end earlier than the start counts as past midnight: two seconds, not a
    // negative time.
    EXPECT_EQ(TiempoTranscurrido("00:00:01", "23:59:59"), "00:00:02.000");
}
