// The connection's bounds and rules: servers that cannot be reached or fall silent, the
// reconnect-and-run-again rule, transaction guards, NUL values and the one reset.
#include "core/conexion.h"
#include "core/listas.h"
#include "core/sesion.h"
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/escucha_tcp.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace q9::core;
using q9::pruebas::dialogosPrueba;
using q9::pruebas::EscuchaTcp;

namespace {

// The client socket of this process whose peer is `puerto` on loopback (-1: none).
int socketHacia(int puerto)
{
    // Descriptors 0 to 2 are skipped as the standard streams. getpeername fails on a closed
    // descriptor, a file or an unconnected socket, so the scan can probe each number without
    // knowing what it is. The port arrives in network byte order, hence ntohs before the
    // comparison.
    for (int fd = 3; fd < 1024; ++fd) {
        sockaddr_in a{};
        socklen_t largo = sizeof a;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&a), &largo) == 0 && a.sin_family == AF_INET
            && ntohs(a.sin_port) == puerto)
            return fd;
    }
    return -1;
}

const QString TituloCritico = QStringLiteral("Error de conexión con el servidor");

}  // namespace

TEST(ServidorMudo, ConServidorLoTomaPorInalcanzableDentroDelPlazo)
{
    // With no server behind it, the listener lets the TCP connection succeed and then says
    // nothing, so the client is left waiting for the reply to its startup message.
    EscuchaTcp mudo(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(mudo.Escuchando());
    ReiniciarSesion();
    dialogosPrueba().Limpiar();
    // Answers are queued before the call because the boxes are answered while conServidor runs:
    // Aceptar goes to the critical box and No to the question about leaving, which is why
    // terminado stays false.
    dialogosPrueba().respuestas << Respuesta::Aceptar << Respuesta::No;
    QElapsedTimer reloj;
    reloj.start();
    QString error;
    EXPECT_FALSE(conServidor(
        QStringLiteral("SERVER=127.0.0.1;PORT=%1;DATABASE=quirva9;UID=ana;PWD=x;").arg(mudo.Puerto()), error));
    EXPECT_LT(reloj.elapsed(), 6000);
    // At least one accepted connection shows that the failure came from the silence and not from a
    // refused port.
    EXPECT_GE(mudo.Aceptadas(), 1);
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("Ocurrió el error: 08001 could not connect to server: timeout expired\r\n")))
        << qPrintable(error);
    EXPECT_EQ(dialogosPrueba().Titulos(), (QStringList{TituloCritico, QStringLiteral("Salir?")}));
    EXPECT_FALSE(dialogosPrueba().terminado);
    EXPECT_TRUE(ConexionBD().ConnectionString().isEmpty());
    dialogosPrueba().Limpiar();
}

// Fixture for the rules that need a live database: its helpers break the program's session from
// outside and count the rows that really stayed.
class ReglasConexion : public q9::pruebas::BaseDatosPrueba {
protected:
    // Ends the program's server session and waits until its backend is gone.
    void CortarSesion()
    {
        // The session that runs this must carry another application name, or it would end itself.
        // The 5000 ms wait matters: without it the next statement could leave before the loss can
        // be noticed, and would fall under the rule for statements already sent.
        Sql(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE application_name = "
                           "'QUIRVA' AND datname = '%1'")
                .arg(NombreBD()));
    }
    int Contar(const QString &donde)
    {
        // The condition is pasted into the SQL as it stands, so callers pass fixed text.
        return Valor(QStringLiteral("SELECT count(*) FROM catalogos.colecciones WHERE ") + donde).toInt();
    }
};

TEST_F(ReglasConexion, UnServidorQueRechazaNoEsUnServidorInalcanzable)
{
    // The server answers (the database does not exist): its own words, no boxes.
    QString error;
    EXPECT_FALSE(conServidor(Servidor().Cadena(QStringLiteral("q9_no_existe")), error));
    EXPECT_TRUE(error.contains(QLatin1String("does not exist"))) << qPrintable(error);
    EXPECT_FALSE(error.contains(QLatin1String("could not connect")));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(ReglasConexion, UnaConsultaAUnServidorQueCallaVuelveFallidaYLaSiguienteReconecta)
{
    // The session reaches the test server through this relay, so a connection that already works
    // can be silenced halfway.
    EscuchaTcp proxy(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"), Servidor().puerto.toInt());
    ASSERT_TRUE(proxy.Escuchando());
    // The string is stored in the session because the later statements reopen the connection from
    // it. Braces around the password keep a semicolon inside it from ending the value.
    sesion().CadenaConexion =
        QStringLiteral("SERVER=127.0.0.1;PORT=%1;DATABASE=%2;UID=%3;PWD={%4};")
            .arg(QString::number(proxy.Puerto()), NombreBD(), Servidor().usuario, Servidor().clave);
    QString error;
    ASSERT_TRUE(conServidor(sesion().CadenaConexion, error)) << qPrintable(error);
    long cuenta = 0;
    ASSERT_TRUE(ExecuteSQLrs(QStringLiteral("SELECT 1"), cuenta, error).valido()) << qPrintable(error);

    // The system itself gives up on a peer that stops acknowledging.
    const int fd = socketHacia(proxy.Puerto());
    ASSERT_GE(fd, 0);
    int valor = 0;
    socklen_t largo = sizeof valor;
    ASSERT_EQ(::getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &valor, &largo), 0);
    EXPECT_EQ(valor, 1);
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &valor, &largo), 0);
    // The option is in milliseconds: data left unacknowledged for 10 seconds makes the system drop
    // the connection.
    EXPECT_EQ(valor, 10000);

    // The query's reply never comes: it fails, and is not run again.
    proxy.Callar();
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(ExecuteSQLrs(QStringLiteral("SELECT 2"), cuenta, error).valido());
    EXPECT_LT(reloj.elapsed(), 18000);
    // A count of -1 marks a query that was sent and failed; one that could not be sent leaves the
    // caller's count alone.
    EXPECT_EQ(cuenta, -1);
    EXPECT_TRUE(error.contains(QLatin1String("connection dead"))) << qPrintable(error);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_FALSE(ConexionBD().Abierta());

    // The next statement opens the connection again, and the silent server is unreachable.
    dialogosPrueba().respuestas << Respuesta::Aceptar << Respuesta::No;
    // The clock starts again so that the 6 second bound covers the attempt to reconnect and not
    // the wait for the lost reply.
    reloj.restart();
    long filas = 0;
    EXPECT_FALSE(ExecuteSQLaction(QStringLiteral("SELECT 1;"), filas, error));
    EXPECT_LT(reloj.elapsed(), 6000);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Ocurrió el error: "))) << qPrintable(error);
    EXPECT_EQ(dialogosPrueba().Titulos(), (QStringList{TituloCritico, QStringLiteral("Salir?")}));
}

TEST_F(ReglasConexion, SoloSeVuelveACorrerLoQueNuncaSalio)
{
    long filas = 0;
    QString error;
    // Lost while idle: found before sending, so the statement runs once on a new connection.
    CortarSesion();
    // The key also guards against a second run: inserting 60 twice would fail as a duplicate, and
    // the call would not return true.
    ASSERT_TRUE(
        ExecuteSQLaction(QStringLiteral("INSERT INTO catalogos.colecciones VALUES (60,'R','','')"), filas, error))
        << qPrintable(error);
    EXPECT_EQ(Contar(QStringLiteral("idcoleccion = 60")), 1);

    // Lost after sending: the server may have run it (here it did), so it is reported as
    // failed and not run again.
    Sql(QStringLiteral("DROP SEQUENCE IF EXISTS prueba_reintento; CREATE SEQUENCE prueba_reintento"));
    // nextval is not undone when a transaction is lost, so the sequence keeps a trace of the runs:
    // a repeated statement would leave last_value at 2. The sleep keeps the session busy while the
    // termination it asked for takes effect.
    EXPECT_FALSE(ExecuteSQLaction(QStringLiteral("SELECT nextval('prueba_reintento'), "
                                                 "pg_terminate_backend(pg_backend_pid()); SELECT pg_sleep(1);"),
                                  filas, error));
    EXPECT_EQ(filas, -1);
    EXPECT_TRUE(error.contains(QLatin1String("connection dead"))) << qPrintable(error);
    EXPECT_EQ(Valor(QStringLiteral("SELECT last_value FROM prueba_reintento")).toInt(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    // The statement after it reconnects.
    long cuenta = 0;
    EXPECT_TRUE(ExecuteSQLrs(QStringLiteral("SELECT 1"), cuenta, error).valido()) << qPrintable(error);
    Sql(QStringLiteral("DROP SEQUENCE prueba_reintento; DELETE FROM catalogos.colecciones WHERE idcoleccion = 60"));
}

TEST_F(ReglasConexion, GuardaAnidadaSinConfirmarHaceFallarLaExterna)
{
    long filas = 0;
    QString error;
    {
        Transaccion externa(ConexionBD());
        ASSERT_TRUE(
            ExecuteSQLaction(QStringLiteral("INSERT INTO catalogos.colecciones VALUES (61,'E','','')"), filas, error));
        {
            // The inner guard joins the transaction of the outer one. Leaving its block without
            // Confirmar marks the whole transaction as failed, although both inserts succeeded.
            Transaccion interna(ConexionBD());
            ASSERT_TRUE(interna.Iniciada());
            ASSERT_TRUE(ExecuteSQLaction(QStringLiteral("INSERT INTO catalogos.colecciones VALUES (62,'I','','')"),
                                         filas, error));
        }
        EXPECT_FALSE(externa.Confirmar());
        EXPECT_FALSE(externa.Error().isEmpty());
    }
    // Row 61 goes as well as 62: the inner guard is not a savepoint that could be undone alone.
    EXPECT_EQ(Contar(QStringLiteral("idcoleccion IN (61, 62)")), 0);
    EXPECT_EQ(ConexionBD().ProfundidadTransaccion(), 0);

    // Both confirmed: both kept.
    {
        Transaccion externa(ConexionBD());
        ASSERT_TRUE(
            ExecuteSQLaction(QStringLiteral("INSERT INTO catalogos.colecciones VALUES (63,'E','','')"), filas, error));
        {
            Transaccion interna(ConexionBD());
            ASSERT_TRUE(ExecuteSQLaction(QStringLiteral("INSERT INTO catalogos.colecciones VALUES (64,'I','','')"),
                                         filas, error));
            // The inner guard has to confirm before its block ends; otherwise the outer Confirmar
            // would refuse, as in the first half.
            EXPECT_TRUE(interna.Confirmar());
        }
        EXPECT_TRUE(externa.Confirmar()) << qPrintable(externa.Error());
    }
    EXPECT_EQ(Contar(QStringLiteral("idcoleccion IN (63, 64)")), 2);
    Sql(QStringLiteral("DELETE FROM catalogos.colecciones WHERE idcoleccion IN (63, 64)"));
}

TEST_F(ReglasConexion, BloqueoDeNumeracionSoloDentroDeUnaTransaccion)
{
    // pg_locks covers the whole server, so the filter by database keeps advisory locks held in
    // other databases out of the count.
    const QString bloqueos = QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND database = "
                                            "(SELECT oid FROM pg_database WHERE datname = current_database())");
    QString error;
    // The lock lasts as long as its transaction. Taken outside one, it would be gone as soon as
    // its own statement ended and would protect no numbering, so the call is refused with 25P01,
    // the state for no active transaction.
    EXPECT_FALSE(BloquearNumeracion(QStringLiteral("analisis.fichas"), 1, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(UltimoSQLSTATE(), QStringLiteral("25P01"));
    {
        Transaccion t(ConexionBD());
        EXPECT_TRUE(BloquearNumeracion(QStringLiteral("analisis.fichas"), 1, error)) << qPrintable(error);
        EXPECT_EQ(Valor(bloqueos).toInt(), 1);
        EXPECT_TRUE(t.Confirmar());
    }
    EXPECT_EQ(Valor(bloqueos).toInt(), 0);
}

TEST_F(ReglasConexion, UnNulDentroDeUnValorSeRechazaSinEnviarNada)
{
    // QStringLiteral keeps the NUL because it takes its length from the literal. PostgreSQL text
    // cannot hold a zero byte, and a text parameter ends at the first one, so "a\0b" would
    // otherwise be stored as "a". The second case hides the NUL inside a list element.
    const QVariant casos[] = {QString(QStringLiteral("a\0b")), QStringList{QStringLiteral("x"), QString(QChar(0))}};
    for (const QVariant &v : casos) {
        long filas = 0;
        QString error;
        const long long antes = ConexionBD().ContadorSentencias();
        EXPECT_FALSE(ExecuteSQLactionParams(QStringLiteral("INSERT INTO catalogos.colecciones VALUES "
                                                           "(65, array_to_string(ARRAY[$1]::text[], ','), '', '')"),
                                            {v}, filas, error));
        EXPECT_EQ(UltimoSQLSTATE(), QStringLiteral("22021"));
        EXPECT_TRUE(error.contains(QLatin1String("0x00"))) << qPrintable(error);
        // An unchanged counter shows that the refusal, SQLSTATE included, was made on the client
        // side.
        EXPECT_EQ(ConexionBD().ContadorSentencias(), antes);
    }
    EXPECT_EQ(Contar(QStringLiteral("idcoleccion = 65")), 0);
}

namespace {
int g_reinicios = 0;
void contarReinicio() { ++g_reinicios; }
}  // namespace

TEST(ReinicioUnico, DevuelveTodoElEstadoDelProgramaASuInicio)
{
    RegistrarReinicio(contarReinicio);
    // The same function is registered twice on purpose: the final count of 1 shows that a repeated
    // registration does not make it run twice.
    RegistrarReinicio(contarReinicio);
    // Each piece of state gets a value first, or the checks for emptiness would pass without any
    // reset.
    sesion().UltimoSqlstate = QStringLiteral("42P01");
    ConsultaCombo().Tabla = QStringLiteral("catalogos.colecciones");
    sesion().CadenaConexion = QStringLiteral("SERVER=x;");
    g_reinicios = 0;
    ReiniciarSesion();
    EXPECT_TRUE(UltimoSQLSTATE().isEmpty());
    EXPECT_TRUE(ConsultaCombo().Tabla.isEmpty());
    EXPECT_TRUE(sesion().CadenaConexion.isEmpty());
    EXPECT_EQ(g_reinicios, 1);
}
