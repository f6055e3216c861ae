// Every wait of the Z39.50 client ends by its deadline, with its own message, while the
// program's timers keep running.
#include "interchange/z3950.h"

#include "support/dialogos_prueba.h"
#include "support/escucha_tcp.h"
#include "support/qt_gtest.h"
#include "z3950_servidor_prueba.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

namespace {

using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;

TEST(Z3950Esperas, NadaEscuchaTerminaSinAgotarLaEspera)
{
    quint16 puerto = 0;
    {
        // Port 0 lets the system pick a free port; the listener closes at the end of this block,
        // so the number kept in `puerto` is one where nothing listens.
        QTcpServer libre;
        ASSERT_TRUE(libre.listen(QHostAddress::LocalHost, 0));
        puerto = libre.serverPort();
    }
    ClienteZ3950 cliente;
    // Set far above what a refusal takes, so that the bound of half of it (10 s) tells a refusal
    // from a wait that ran out, even on a slow machine.
    cliente.EsperaConexion = 20000;
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(cliente.InicializaZ3950(QStringLiteral("127.0.0.1"), puerto));
    // A refused connection is known at once: the wait never runs to its end.
    EXPECT_LT(reloj.elapsed(), cliente.EsperaConexion / 2);
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList({QStringLiteral("No se pudo conectar al servidor 127.0.0.1:%1")
                                                          .arg(puerto)}));
    // An unknown host and port 0 fail with the same message.
    dialogosPrueba().Limpiar();
    // Looking up a name may take time, so this limit is short. The dialogs were emptied just
    // before, and the list below holds only the two messages of these calls.
    cliente.EsperaConexion = 2000;
    EXPECT_FALSE(cliente.InicializaZ3950(QStringLiteral("servidor-z3950.invalid"), 210));
    EXPECT_FALSE(cliente.InicializaZ3950(QStringLiteral("127.0.0.1"), 0));
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList({QStringLiteral("No se pudo conectar al servidor servidor-z3950.invalid:210"),
                                                      QStringLiteral("No se pudo conectar al servidor 127.0.0.1:0")}));
}

TEST(Z3950Esperas, ServidorMudoAgotaLaEsperaDelInicio)
{
    q9::pruebas::EscuchaTcp mudo(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(mudo.Escuchando());
    ClienteZ3950 cliente;
    cliente.EsperaConexion = 2000;
    // The listener accepts the connection, so it is this limit that ends the call, and the message
    // is the one for a missing reply, not the one for a failed connection.
    cliente.EsperaRespuesta = 1000;
    int tics = 0, tiquesEsperando = 0;
    QTimer reloj;
    bool reentrada = true;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        ++tics;
        tiquesEsperando += cliente.Esperando() ? 1 : 0;
        // Nothing is sent from inside a wait.
        QString error;
        QByteArray crudo;
        // The three calls must return at once with their empty results: false, 0, and an empty
        // text with no error. The `&&` chain keeps the first failure, since once `reentrada` is
        // false nothing more is called. A dialog opened by one of them would break the one-message
        // check below.
        reentrada = reentrada && !cliente.InicializaZ3950(QStringLiteral("127.0.0.1"), 1)
                    && cliente.BuscaZ3950(QStringLiteral("A"), QStringLiteral("Default")) == 0
                    && cliente.PresentaFichaZ3950(1, error, crudo).isEmpty() && error.isEmpty();
    });
    reloj.start(50);
    EXPECT_FALSE(cliente.InicializaZ3950(QStringLiteral("127.0.0.1"), static_cast<quint16>(mudo.Puerto())));
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList({QStringLiteral("No hay respuesta del servidor... ")}));
    EXPECT_GT(tics, 0);
    // The timer can fire only while the client's wait runs the event loop, as the test runs no
    // loop of its own. So each tick must have found `Esperando()` true.
    EXPECT_EQ(tiquesEsperando, tics);
    EXPECT_TRUE(reentrada);
    EXPECT_EQ(mudo.Aceptadas(), 1);
    EXPECT_FALSE(cliente.Esperando());
}

class Z3950EsperasZtest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!q9::pruebas::ServidorZtest::Hay())
            GTEST_SKIP() << "yaz-ztest no está instalado";
        servidor = std::make_unique<q9::pruebas::ServidorZtest>();
        ASSERT_TRUE(servidor->Listo());
        cliente.EsperaConexion = 2000;
        cliente.EsperaRespuesta = 1500;
        // The session opens before the timer starts, so `tics` counts only ticks from the waits in
        // the test's body. A failed assertion here keeps the body from running.
        ASSERT_TRUE(cliente.InicializaZ3950(QStringLiteral("127.0.0.1"), servidor->Puerto()));
        QObject::connect(&reloj, &QTimer::timeout, [this] { ++tics; });
        reloj.start(50);
    }
    // Declared before the client so that it is destroyed after it.
    std::unique_ptr<q9::pruebas::ServidorZtest> servidor;
    ClienteZ3950 cliente;
    // The program's timers run inside the waits.
    QTimer reloj;
    int tics = 0;
};

TEST_F(Z3950EsperasZtest, BusquedaLenta)
{
    // The option in the database name delays the reply 5 s, past the 1.5 s wait.
    EXPECT_EQ(cliente.BuscaZ3950(QStringLiteral("7"), QStringLiteral("Default?search-delay=5")), 0);
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList({QStringLiteral("No hay respuesta del servidor (QueryResponse)... ")}));
    EXPECT_GT(tics, 0);
}

// One time-out closes the connection, so that a late reply is never taken for the next
// position's record: the rest of the page fails at once.
TEST_F(Z3950EsperasZtest, FichaLentaCuestaUnaEsperaPorPagina)
{
    // Only the fetch is delayed, so the search still gives its 7 hits and the time-out falls on
    // the first Present.
    ASSERT_EQ(cliente.BuscaZ3950(QStringLiteral("7"), QStringLiteral("Default?fetch-delay=5")), 7);
    QElapsedTimer reloj;
    reloj.start();
    QStringList errores;
    for (qint32 p = 1; p <= 5; ++p) {
        QString error;
        QByteArray crudo;
        EXPECT_EQ(cliente.PresentaFichaZ3950(p, error, crudo), QString());
        EXPECT_TRUE(crudo.isEmpty());
        errores << error;
    }
    // One wait is 1.5 s and five would be 7.5 s; a limit of 3 s leaves room for one wait and fails
    // at the second.
    EXPECT_LT(reloj.elapsed(), 2 * cliente.EsperaRespuesta);
    const QString perdida = QStringLiteral("Se perdió la conexión con el Servidor (Connection failed) ... ");
    EXPECT_EQ(errores, QStringList({QStringLiteral("No hay respuesta del servidor (ShowRequest)... "), perdida, perdida,
                                    perdida, perdida}));
    // Errors of a Present come back in `error`, without a dialog.
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_GT(tics, 0);
}

}  // namespace
