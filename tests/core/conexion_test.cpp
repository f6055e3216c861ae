/*
 * Runs the database layer against a live PostgreSQL server and checks results, counts, error texts
 * and the state of the connection afterwards. The tests drive the one connection that ConexionBD()
 * returns, either through the Execute functions or directly, while the fixture's Sql and Valor
 * prepare, break and inspect things from the side. Confirmed rows really stay in the database, so
 * the tests that keep some delete them at the end. The tests without the fixture need no server:
 * two aim at a port where nothing is expected to listen and fill the shared queue of dialog
 * answers before the call, and the last one only takes connection strings apart.
 */
#include "core/conexion.h"
#include "core/sesion.h"
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

using namespace q9::core;
using q9::pruebas::dialogosPrueba;

class ConexionBDTest : public q9::pruebas::BaseDatosPrueba {};

TEST_F(ConexionBDTest, SentenciaVaciaNoTocaLaCuenta)
{
    // The value 42 is a marker: a statement refused before it is sent must leave the count as the
    // caller had it, unlike a failed one, which sets -1. Blanks alone count as empty.
    long cuenta = 42, filas = 42;
    QString error;
    EXPECT_FALSE(ExecuteSQLrs("   ", cuenta, error).valido());
    EXPECT_EQ(error, "sentencia SQL no proporcionada");
    EXPECT_EQ(cuenta, 42);
    // Cleared so that the next comparison proves the second function writes the message itself.
    error.clear();
    EXPECT_FALSE(ExecuteSQLaction("", filas, error));
    EXPECT_EQ(error, "sentencia SQL no proporcionada");
    EXPECT_EQ(filas, 42);
}

TEST_F(ConexionBDTest, ConsultaSinFilasYConsultaConCuenta)
{
    // Both outputs start with leftovers, so the checks show that success overwrites them with 0
    // and an empty text. A query without rows still gives a valid recordset, already at its end.
    long cuenta = 7;
    QString error = "x";
    Recordset rs = ExecuteSQLrs("SELECT idficha FROM analisis.fichas WHERE false", cuenta, error);
    ASSERT_TRUE(rs.valido());
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(cuenta, 0);
    EXPECT_TRUE(error.isEmpty());

    const QString q =
        "SELECT g, g::text AS t, g % 2 = 0 AS par, NULL::int AS n, now()::timestamp AS f FROM generate_series(1,5) g";
    // The last argument is the FROM clause of the count. Here it wraps the same query, so cuenta
    // becomes 5.
    rs = ExecuteSQLrs(q, cuenta, error, " FROM (" + q + ") as tablita;");
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    EXPECT_EQ(cuenta, 5);
    EXPECT_EQ(rs.TipoCampo(0), adInteger);
    EXPECT_EQ(rs.TipoCampo(2), adBoolean);
    EXPECT_EQ(rs.TipoCampo(4), adDBTimeStamp);
    rs.MoveLast();
    EXPECT_EQ(rs.Campo("g").toInt(), 5);
    // Booleans read as 0 or 1. The last row has g = 5, which is odd, so par is 0; one row back g =
    // 4 and par is 1.
    EXPECT_EQ(rs.Campo("par").toInt(), 0);
    EXPECT_TRUE(rs.EsNulo("n"));
    // Texto gives an empty string for NULL, so EsNulo is what tells NULL from a text that is
    // really empty.
    EXPECT_EQ(rs.Texto("n"), "");
    EXPECT_TRUE(rs.Campo("f").toDateTime().isValid());
    rs.MovePrevious();
    EXPECT_EQ(rs.Campo("par").toInt(), 1);
}

// Values are read from the server's result when asked for: a copy of the recordset reads
// them after the original is closed and the connection is gone.
TEST_F(ConexionBDTest, LosValoresSeLeenDespuesDeCerrarLaConexion)
{
    long cuenta = 0;
    QString error;
    // The values sit at the limits of their types. The parentheses are needed because :: binds
    // tighter than the minus sign: without them 2147483648 would be cast to int before being
    // negated, and would overflow.
    Recordset rs = ExecuteSQLrs("SELECT (-2147483648)::int AS i, 9223372036854775807::bigint AS b, (-32768)::smallint "
                                "AS s, x = 2 AS v, 'ñ' || x AS t FROM generate_series(1, 2) x",
                                cuenta, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    // The copy must keep the server's result alive by itself, since both the original and the
    // connection are closed before a single value is read.
    Recordset copia = rs;
    rs.Close();
    ConexionBD().Cerrar();
    ASSERT_EQ(copia.RecordCount(), 2);
    // The expected variants carry the type as well as the value: smallint comes back as int, and
    // bigint as qlonglong. The int minimum is written as a subtraction because 2147483648 does not
    // fit in an int literal.
    struct Caso {
        const char *campo;
        QVariant valor;
    } const casos[] = {{"i", QVariant(int(-2147483647 - 1))},
                       {"b", QVariant(qlonglong(9223372036854775807LL))},
                       {"s", QVariant(int(-32768))},
                       {"v", QVariant(0)},
                       {"t", QVariant(QStringLiteral("ñ1"))}};
    for (const Caso &c : casos) {
        // Types are compared apart because QVariant treats equal numbers of different integer
        // types as equal.
        EXPECT_EQ(copia.Campo(c.campo).typeId(), c.valor.typeId()) << c.campo;
        EXPECT_EQ(copia.Campo(c.campo), c.valor) << c.campo;
    }
    copia.MoveNext();
    EXPECT_EQ(copia.Campo("v"), QVariant(1));
    EXPECT_EQ(copia.Texto("t"), QStringLiteral("ñ2"));
    copia.MoveNext();
    EXPECT_TRUE(copia.Eof());
    // Past the last row a field gives an invalid variant, not the value of the row just left.
    EXPECT_FALSE(copia.Campo("i").isValid());
}

TEST_F(ConexionBDTest, ErroresDelServidorConSuFormato)
{
    long cuenta = 0, filas = 0;
    QString error;
    const QString q = "SELECT * FROM analisis.no_existe";
    EXPECT_FALSE(ExecuteSQLrs(q, cuenta, error).valido());
    EXPECT_EQ(cuenta, -1);
    EXPECT_TRUE(error.startsWith("Error: 42P01 ")) << qPrintable(error);
    // The text is built in three parts: state and server message, the function that failed, and
    // the SQL exactly as given. 42P01 is the state for a table that does not exist.
    EXPECT_TRUE(error.endsWith("\r\n[Source]: public function ExecuteSQLrs\r\n[cadSQL]:" + q)) << qPrintable(error);
    EXPECT_EQ(UltimoSQLSTATE(), "42P01");

    const QString s = "UPDATE analisis.no_existe SET x = 1";
    EXPECT_FALSE(ExecuteSQLaction(s, filas, error));
    EXPECT_EQ(filas, -1);
    // No blank between the number and the description in the statement variant.
    EXPECT_TRUE(error.startsWith("Error: 42P01relation")) << qPrintable(error);
    EXPECT_TRUE(error.endsWith("[Source]: public function ExecuteSQLaction\r\n[cadSQL]:" + s));

    // A failing count clause also ends the error text with the query itself.
    cuenta = 9;
    // This query is valid and only its count fails, yet the call fails as a whole: no recordset is
    // returned and the count goes from 9 to -1.
    const QString v = "SELECT 1 AS uno";
    EXPECT_FALSE(ExecuteSQLrs(v, cuenta, error, " FROM analisis.no_existe").valido());
    EXPECT_EQ(cuenta, -1);
    EXPECT_TRUE(error.startsWith("Error: 42P01 ")) << qPrintable(error);
    EXPECT_TRUE(error.endsWith("\r\n[Source]: public function ExecuteSQLrs\r\n[cadSQL]:" + v)) << qPrintable(error);
}

TEST_F(ConexionBDTest, ConProgresoLlevaLaBarraAlFinalOFallaComoLaSentencia)
{
    QList<int> pasos;
    QString error = "x";
    EXPECT_TRUE(ExecuteSQLconProgreso(
        "UPDATE catalogos.colecciones SET ubicacion = ubicacion;", [&](int v) { pasos << v; }, 0, error, true))
        << qPrintable(error);
    // The bar gets 0 before the statement and 1000 once it has succeeded.
    EXPECT_EQ(pasos, (QList<int>{0, 1000}));
    EXPECT_TRUE(error.isEmpty());

    pasos.clear();
    const QString s = "UPDATE analisis.no_existe SET x = 1";
    EXPECT_FALSE(ExecuteSQLconProgreso(
        s, [&](int v) { pasos << v; }, 0, error, true));
    EXPECT_TRUE(error.startsWith("Error: 42P01relation")) << qPrintable(error);
    // The error names ExecuteSQLaction as its source, the same text a caller would get by running
    // the statement without progress.
    EXPECT_TRUE(error.endsWith("[Source]: public function ExecuteSQLaction\r\n[cadSQL]:" + s));
    // After a failure the bar stays at 0: the final step is not reported for work that was not
    // done.
    EXPECT_EQ(pasos, (QList<int>{0}));

    // Without the bar nothing is reported.
    pasos.clear();
    EXPECT_TRUE(ExecuteSQLconProgreso(
        "SELECT 1;", [&](int v) { pasos << v; }, 0, error, false));
    EXPECT_TRUE(pasos.isEmpty());
}

TEST_F(ConexionBDTest, VariasSentenciasYFilasAfectadas)
{
    long filas = 0;
    QString error;
    ASSERT_TRUE(ExecuteSQLaction("INSERT INTO catalogos.colecciones VALUES (70,'A','',''),(71,'B','','');"
                                 "UPDATE catalogos.colecciones SET ubicacion='x' WHERE idcoleccion IN (70, 71);",
                                 filas, error))
        << qPrintable(error);
    // The insert and the update touch two rows each, so 2 is the count of a single statement and
    // not the sum, which would be 4.
    EXPECT_EQ(filas, 2);
    Sql("DELETE FROM catalogos.colecciones WHERE idcoleccion IN (70, 71)");
}

TEST_F(ConexionBDTest, ReconectaTrasPerderLaSesionYConservaLosAjustes)
{
    long cuenta = 0;
    QString error;
    Recordset rs = ExecuteSQLrs("SELECT pg_backend_pid()", cuenta, error);
    ASSERT_TRUE(rs.valido());
    const QString pid = rs.Texto(0);
    // Waits until the backend is gone, so the next call finds the connection lost before sending.
    Sql("SELECT pg_terminate_backend(" + pid + ", 5000)");

    // A new session starts with the server's defaults, so the settings have to be applied again on
    // reconnection. Losing them would change behaviour silently: with standard_conforming_strings
    // off, a backslash in a plain literal is an escape, and DateStyle decides how dates are read
    // and written.
    rs = ExecuteSQLrs("SELECT pg_backend_pid(), current_setting('application_name'), "
                      "current_setting('standard_conforming_strings'), current_setting('DateStyle')",
                      cuenta, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    EXPECT_TRUE(error.isEmpty());
    // A different process number proves that this is a new session and not the old one surviving.
    EXPECT_NE(rs.Texto(0), pid);
    EXPECT_EQ(rs.Texto(1), "QUIRVA");
    EXPECT_EQ(rs.Texto(2), "off");
    EXPECT_EQ(rs.Texto(3), "ISO, MDY");

    // The statement variant reconnects too.
    Sql("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE application_name = 'QUIRVA' AND datname = '"
        + NombreBD() + "'");
    long filas = 0;
    EXPECT_TRUE(ExecuteSQLaction("SELECT 1;", filas, error)) << qPrintable(error);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(ConexionBDTest, DentroDeUnaTransaccionNoReintentaEnOtraConexion)
{
    long filas = 0;
    QString error;
    {
        Transaccion t(ConexionBD());
        ASSERT_TRUE(t.Iniciada());
        ASSERT_TRUE(ExecuteSQLaction("INSERT INTO catalogos.colecciones VALUES (80,'T','','')", filas, error));
        Sql("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE application_name = 'QUIRVA' AND "
            "datname = '"
            + NombreBD() + "'");
        // Row 80 died with the session. Running this insert on a new connection would keep 81
        // without 80, half of a transaction, so it has to fail.
        EXPECT_FALSE(ExecuteSQLaction("INSERT INTO catalogos.colecciones VALUES (81,'U','','')", filas, error));
        EXPECT_TRUE(error.contains("connection dead")) << qPrintable(error);
        // Nor does a later statement of the same transaction open a new connection.
        EXPECT_FALSE(ExecuteSQLaction("INSERT INTO catalogos.colecciones VALUES (82,'V','','')", filas, error));
        EXPECT_FALSE(ConexionBD().Abierta());
        EXPECT_FALSE(t.Confirmar());
        EXPECT_FALSE(t.Error().isEmpty());
    }
    // Counted after the guard is gone: none of the three rows may have reached the table by
    // another route.
    EXPECT_EQ(Valor("SELECT count(*) FROM catalogos.colecciones WHERE idcoleccion IN (80,81,82)").toInt(), 0);
    // Outside the transaction the next statement reconnects.
    EXPECT_TRUE(ExecuteSQLaction("SELECT 1;", filas, error)) << qPrintable(error);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(ConexionBDTest, TransaccionSinConfirmarSeDeshace)
{
    long filas = 0;
    QString error;
    {
        // The block ends without Confirmar, so the guard's destructor undoes the insert.
        Transaccion t(ConexionBD());
        ASSERT_TRUE(ExecuteSQLaction("INSERT INTO catalogos.colecciones VALUES (90,'X','','')", filas, error));
    }
    {
        Transaccion t(ConexionBD());
        ASSERT_TRUE(ExecuteSQLaction("INSERT INTO catalogos.colecciones VALUES (91,'Y','','')", filas, error));
        EXPECT_TRUE(t.Confirmar());
    }
    // The list of keys tells which row stayed, where a count of 1 could not tell 90 from 91.
    EXPECT_EQ(
        Valor("SELECT string_agg(idcoleccion::text, ',') FROM catalogos.colecciones WHERE idcoleccion IN (90,91)"),
        QVariant("91"));
    Sql("DELETE FROM catalogos.colecciones WHERE idcoleccion = 91");
}

TEST_F(ConexionBDTest, TransaccionConUnaSentenciaFallidaNoSeConfirma)
{
    long filas = 0;
    QString error;
    {
        Transaccion t(ConexionBD());
        ASSERT_TRUE(ExecuteSQLaction("INSERT INTO catalogos.colecciones VALUES (95,'P','','')", filas, error));
        // Repeating key 95 gives 23505, a unique violation, and leaves the transaction aborted on
        // the server, so the first insert is lost too.
        EXPECT_FALSE(ExecuteSQLaction("INSERT INTO catalogos.colecciones VALUES (95,'Q','','')", filas, error));
        EXPECT_EQ(UltimoSQLSTATE(), "23505");
        // The server would answer COMMIT with a silent ROLLBACK: that is no success.
        EXPECT_FALSE(t.Confirmar());
        EXPECT_FALSE(t.Error().isEmpty());
    }
    EXPECT_EQ(Valor("SELECT count(*) FROM catalogos.colecciones WHERE idcoleccion = 95").toInt(), 0);
    // The connection is usable afterwards, outside any transaction.
    EXPECT_EQ(ConexionBD().ProfundidadTransaccion(), 0);
    EXPECT_TRUE(ExecuteSQLaction("SELECT 1;", filas, error)) << qPrintable(error);
}

// BEGIN sent with the first statement and statements sent with the COMMIT: fewer round
// trips, the same outcome, and a failure at any point leaves nothing and no open transaction.
TEST_F(ConexionBDTest, TransaccionConBeginDiferidoYSentenciasConElCommit)
{
    using Inicio = Transaccion::Inicio;
    Conexion &c = ConexionBD();
    long filas = 0;
    QString error;
    const auto insercion = [](int id) {
        return QStringLiteral("INSERT INTO catalogos.colecciones VALUES (%1,'D','','')").arg(id);
    };
    // The whole range 60 to 69 is compared as an ordered list, so an extra row fails the check as
    // surely as a missing one.
    const auto hay = [&](const QString &ids) {
        return Valor("SELECT string_agg(idcoleccion::text, ',' ORDER BY idcoleccion) FROM catalogos.colecciones "
                     "WHERE idcoleccion BETWEEN 60 AND 69")
                   .toString()
               == ids;
    };
    // No transaction left open on the session: each statement is one of its own.
    const auto libre = [&] {
        EXPECT_EQ(c.ProfundidadTransaccion(), 0);
        long cuenta = 0;
        // now() is fixed when the transaction starts, and statement_timestamp() when the statement
        // arrives. They match for a statement that is its own transaction; inside one opened
        // earlier now() would be older and the comparison false.
        Recordset rs = ExecuteSQLrs("SELECT now() = statement_timestamp()", cuenta, error);
        ASSERT_TRUE(rs.valido()) << qPrintable(error);
        EXPECT_TRUE(rs.Campo(0).toBool());
    };
    // Makes sure the connection is open before the counter is read, so that opening it cannot blur
    // the differences below.
    ExecuteSQLaction("SELECT 1", filas, error);

    // Two round trips for BEGIN, two inserts and COMMIT.
    {
        Transaccion t(c, Inicio::ConLaPrimeraSentencia);
        ASSERT_TRUE(t.Iniciada());
        const long long antes = c.ContadorSentencias();
        ASSERT_TRUE(ExecuteSQLaction(insercion(60), filas, error)) << qPrintable(error);
        // Starts as true so that the later false must have been written by Confirmar.
        bool fallaAntes = true;
        EXPECT_TRUE(t.Confirmar(insercion(61), &fallaAntes)) << qPrintable(t.Error());
        EXPECT_FALSE(fallaAntes);
        // The first trip carries BEGIN with the insert of 60, and the second carries the insert of
        // 61 with COMMIT.
        EXPECT_EQ(c.ContadorSentencias() - antes, 2);
    }
    EXPECT_TRUE(hay("60,61"));
    libre();

    // Nothing run: nothing sent, whether confirmed or not.
    for (bool confirmar : {true, false}) {
        const long long antes = c.ContadorSentencias();
        {
            Transaccion t(c, Inicio::ConLaPrimeraSentencia);
            if (confirmar) {
                EXPECT_TRUE(t.Confirmar());
            }
        }
        // BEGIN waits for a first statement; as none came, neither COMMIT nor ROLLBACK has
        // anything to close.
        EXPECT_EQ(c.ContadorSentencias(), antes);
        libre();
    }

    // A first statement that fails (with BEGIN in its text, or bound parameters and BEGIN
    // apart), a statement before the COMMIT that fails, and a guard left unconfirmed.
    for (int caso = 0; caso < 4; ++caso) {
        SCOPED_TRACE(caso);
        // Case 0 repeats key 60 as plain text and case 1 with a bound value. Case 2 inserts 62 and
        // then repeats 61 inside Confirmar. Case 3 inserts 62 and leaves the guard unconfirmed.
        bool fallaAntes = false, confirmada = true;
        {
            Transaccion t(c, Inicio::ConLaPrimeraSentencia);
            if (caso == 0) {
                EXPECT_FALSE(ExecuteSQLaction(insercion(60), filas, error));
            } else if (caso == 1) {
                // With bound parameters the protocol takes one statement per text, so BEGIN cannot
                // share it and travels by itself.
                EXPECT_FALSE(ExecuteSQLactionParams("INSERT INTO catalogos.colecciones VALUES ($1,'D','','')", {60},
                                                    filas, error));
            } else {
                ASSERT_TRUE(ExecuteSQLaction(insercion(62), filas, error)) << qPrintable(error);
            }
            if (caso < 3) {
                // In cases 0 and 1 the insert of 63 would succeed alone; its absence afterwards
                // shows that Confirmar does not rescue a transaction that has already failed.
                confirmada = t.Confirmar(caso == 2 ? insercion(61) : insercion(63), &fallaAntes);
                EXPECT_FALSE(t.Error().isEmpty());
            }
        }
        // The flag is raised only when the statement handed to Confirmar is the one that fails,
        // which lets a caller tell it from an earlier failure.
        EXPECT_EQ(fallaAntes, caso == 2);
        if (caso < 3) {
            EXPECT_FALSE(confirmada);
        }
        EXPECT_TRUE(hay("60,61"));
        libre();
    }

    // A first text that never left (a NUL in it) opens no transaction, and what runs after
    // it still runs inside one, undone with the guard.
    {
        Transaccion t(c, Inicio::ConLaPrimeraSentencia);
        EXPECT_FALSE(ExecuteSQLaction(QStringLiteral("SELECT '") + QChar(0) + QStringLiteral("'"), filas, error));
        EXPECT_TRUE(ExecuteSQLaction(insercion(66), filas, error)) << qPrintable(error);
        // The refused first text already counts against the guard, so Confirmar fails and row 66
        // is undone although its insert succeeded.
        EXPECT_FALSE(t.Confirmar());
    }
    EXPECT_TRUE(hay("60,61"));
    libre();

    // Nested, the statements before the COMMIT run in the outer transaction.
    {
        Transaccion exterior(c, Inicio::ConLaPrimeraSentencia);
        {
            Transaccion interior(c, Inicio::ConLaPrimeraSentencia);
            // The inner guard runs its insert but leaves the COMMIT to the outer one, which sends
            // it together with the insert of 65.
            EXPECT_TRUE(interior.Confirmar(insercion(64)));
        }
        EXPECT_TRUE(exterior.Confirmar(insercion(65)));
    }
    EXPECT_TRUE(hay("60,61,64,65"));
    libre();
    Sql("DELETE FROM catalogos.colecciones WHERE idcoleccion BETWEEN 60 AND 69");
}

TEST_F(ConexionBDTest, ParametrosEnlazadosYListas)
{
    long cuenta = 0;
    QString error;
    // Each value tests one conversion: a quote and a backslash arrive unchanged, 41 becomes 42 on
    // the server, the list turns into an array even with a double quote inside an element, and an
    // empty variant becomes NULL.
    Recordset rs =
        ExecuteSQLrsParams("SELECT $1::text || '|', $2::int + 1, 'b' = ANY($3::text[]), $4::text IS NULL",
                           {QString("O'Brien\\"), 41, QStringList{"a", "b\"c", "b"}, QVariant()}, cuenta, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    EXPECT_EQ(rs.Texto(0), "O'Brien\\|");
    EXPECT_EQ(rs.Campo(1).toInt(), 42);
    EXPECT_EQ(rs.Campo(2).toInt(), 1);
    EXPECT_EQ(rs.Campo(3).toInt(), 1);
}

// A statement sent without waiting: its reply is collected later, read in place, and
// survives another statement run meanwhile; an error and a session lost on the way come
// back as failures of Recoger.
TEST_F(ConexionBDTest, EnviarYRecogerMasTarde)
{
    Conexion &c = ConexionBD();
    Conexion::Resultado r = c.Enviar("SELECT g, NULL::text AS n, 'ñ'::text AS t FROM generate_series(1, $1::int) g",
                                     {QVariant(3)});
    ASSERT_TRUE(r.enviada);
    // Sent but not yet ok: ok speaks of the reply, which is still to come.
    EXPECT_FALSE(r.ok);
    // A connection handles one command at a time, so the awaited reply has to be read and set
    // aside before this one runs. That is why Listo is true right after it.
    const Conexion::Resultado otra = c.Ejecutar("SELECT 7");
    ASSERT_TRUE(otra.ok) << qPrintable(otra.mensaje);
    EXPECT_EQ(otra.rs.Campo(0).toInt(), 7);
    EXPECT_TRUE(c.Listo());
    r = c.Recoger();
    ASSERT_TRUE(r.ok) << qPrintable(r.mensaje);
    ASSERT_EQ(r.rs.RecordCount(), 3);
    int largo = -1;
    // Crudo takes row and column from zero: row 2 of the series 1 to 3 holds "3".
    EXPECT_EQ(QByteArray(r.rs.Crudo(2, 0, largo)), "3");
    EXPECT_EQ(largo, 1);
    EXPECT_EQ(r.rs.Crudo(0, 1, largo), nullptr);
    const char *t = r.rs.Crudo(0, 2, largo);
    // The length counts bytes, not characters: ñ takes two in UTF-8.
    EXPECT_EQ(QByteArray(t, largo), "ñ");
    // Row 3 is past the end and gives a null pointer, the same as a NULL value, so the pointer
    // alone does not tell them apart.
    EXPECT_EQ(r.rs.Crudo(3, 0, largo), nullptr);
    // Reading by row and column leaves the recordset's own position where it was.
    EXPECT_EQ(r.rs.AbsolutePosition(), 0);

    ASSERT_TRUE(c.Enviar("SELECT 1/0", {}).enviada);
    // The limit keeps a reply that never arrives from hanging the test in the polling loop.
    const QDeadlineTimer limite(10000);
    while (!c.Listo() && !limite.hasExpired())
        QThread::msleep(1);
    EXPECT_TRUE(c.Listo());
    r = c.Recoger();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.sqlstate, "22012");
    r = c.Recoger();  // nothing awaited
    EXPECT_FALSE(r.ok);
    // With nothing awaited enviada is false, which sets this apart from a statement that was sent
    // and failed.
    EXPECT_FALSE(r.enviada);

    // The process number is asked for first, because this query uses the same connection that is
    // about to be left waiting. The long sleep then guarantees that the reply is still pending
    // when the session is ended.
    const QString pid = c.Ejecutar("SELECT pg_backend_pid()").rs.Texto(0);
    ASSERT_TRUE(c.Enviar("SELECT pg_sleep(30)", {}).enviada);
    Sql("SELECT pg_terminate_backend(" + pid + ", 5000)");
    r = c.Recoger();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.conexionPerdida);
}

TEST(ConexionSinServidor, ServidorInalcanzableAvisaYOcultaLaClave)
{
    const QString cadena = "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=1;DATABASE=quirva9;UID=ana;PWD=s3creta;";
    // "No" continues; "Sí" ends the program at once.
    for (const Respuesta salir : {Respuesta::No, Respuesta::Si}) {
        // The dialog record is shared and outlives each pass, so boxes and answers from the first
        // round would spoil the count of two in the second.
        dialogosPrueba().Limpiar();
        dialogosPrueba().respuestas.enqueue(Respuesta::Aceptar);
        dialogosPrueba().respuestas.enqueue(salir);
        QString error;
        EXPECT_FALSE(conServidor(cadena, error));
        EXPECT_TRUE(error.startsWith("Ocurrió el error: ")) << qPrintable(error);
        EXPECT_FALSE(error.contains("s3creta"));
        // The connection string closes the message, with the password replaced by asterisks of
        // fixed number, so its length does not show either.
        EXPECT_TRUE(error.endsWith("PWD=***;")) << qPrintable(error);
        ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Error de conexión con el servidor");
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Critico);
        EXPECT_EQ(dialogosPrueba().cajas[0].texto,
                  "Ha ocurrido un error crítico con la conexión del servidor.\r\n"
                  "Por favor verifique el estado de su servidor de datos PostgreSQL.\r\n"
                  "No podrá continuar con este proceso.");
        EXPECT_EQ(dialogosPrueba().cajas[1].titulo, "Salir?");
        EXPECT_EQ(dialogosPrueba().cajas[1].icono, Icono::Pregunta);
        EXPECT_EQ(dialogosPrueba().cajas[1].botones, Botones::SiNo);
        EXPECT_EQ(dialogosPrueba().cajas[1].texto,
                  "Al parecer hay problemas con la conexión del servidor\r\n\r\n¿Deseas salir del módulo?");
        EXPECT_EQ(dialogosPrueba().terminado, salir == Respuesta::Si);
        EXPECT_TRUE(ConexionBD().ConnectionString().isEmpty());
        EXPECT_FALSE(ConexionBD().Abierta());
    }
    dialogosPrueba().Limpiar();
}

TEST(ConexionSinServidor, ConsultaSinConexionPosibleNoTocaLaCuentaNiDejaUnSqlstateViejo)
{
    // Starts from a clean session so that the reconnection uses the string set here and the final
    // 08001 belongs to this attempt.
    ReiniciarSesion();
    sesion().CadenaConexion = "SERVER=127.0.0.1;PORT=1;DATABASE=quirva9;UID=ana;PWD=s3creta;";
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(Respuesta::Aceptar);
    dialogosPrueba().respuestas.enqueue(Respuesta::No);
    long cuenta = 42;
    QString error;
    EXPECT_FALSE(ExecuteSQLrs("SELECT 1", cuenta, error).valido());
    EXPECT_EQ(cuenta, 42);
    EXPECT_TRUE(error.startsWith("Ocurrió el error: ")) << qPrintable(error);
    EXPECT_EQ(UltimoSQLSTATE(), "08001");
    // Without this reset the unreachable server would stay in the session for the tests that
    // follow.
    ReiniciarSesion();
    dialogosPrueba().Limpiar();
}

TEST(CadenaConexion, PartesYClaveOculta)
{
    // Inside braces a semicolon is plain text and a doubled closing brace stands for one, so
    // {a;b}}c} is read as a;b}c and the string has four parts, not five.
    const auto p = PartesCadenaConexion("DRIVER={PostgreSQL Unicode};SERVER=h;PWD={a;b}}c};UID=u");
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0].second, "PostgreSQL Unicode");
    EXPECT_EQ(p[2].first, "PWD");
    EXPECT_EQ(p[2].second, "a;b}c");
    EXPECT_EQ(p[3].second, "u");
    // The braced value is hidden whole; cutting at its first semicolon would leave b}}c} in sight.
    EXPECT_EQ(OcultarClave("SERVER=h;PWD={a;b}}c};UID=u;"), "SERVER=h;PWD=***;UID=u;");
    // The key is recognised in lower case and kept as written, the value may end without a
    // semicolon, and a part without an equals sign passes through untouched.
    EXPECT_EQ(OcultarClave("x;pwd=abc"), "x;pwd=***");
}
