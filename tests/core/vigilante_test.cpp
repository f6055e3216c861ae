// The test programs' watchdog (support/vigilante.h), run on this program itself as a child
// with a one-second limit: a test that leaves a modal box open fails by its name and the
// program goes on to the next test; a test stuck outside any event loop ends the program,
// by its name; a test that asks for more time gets it, up to four times the limit.
#include "support/vigilante.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QThread>

namespace {

// Run only by the child programs below.
TEST(Vigilante, DISABLED_CajaSinCerrar)
{
    QMessageBox caja(QMessageBox::Information, QStringLiteral("Caja"), QStringLiteral("Nadie la cierra"),
                     QMessageBox::Ok);
    caja.exec();
}

TEST(Vigilante, DISABLED_Bloqueada) { QThread::sleep(600); }

TEST(Vigilante, DISABLED_Siguiente) { SUCCEED(); }

// Asks for `pedido`, is given `dado` (less the time since the test began), then serves the
// event loop for `ocupado` or until it fails.
void PedirYOcupar(std::chrono::milliseconds pedido, std::chrono::milliseconds dado, std::chrono::milliseconds ocupado)
{
    const std::chrono::milliseconds queda = q9::pruebas::PedirTiempo(pedido);
    EXPECT_LE(queda, dado);
    EXPECT_GT(queda, dado - std::chrono::milliseconds(500));
    QDeadlineTimer plazo(ocupado);
    while (!::testing::Test::HasFailure() && !plazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(Vigilante, DISABLED_PideTiempo)
{
    using namespace std::chrono_literals;
    PedirYOcupar(3s, 3s, 2s);
}

TEST(Vigilante, DISABLED_PideDemasiado)
{
    using namespace std::chrono_literals;
    PedirYOcupar(60s, 4s, 10s);
}

struct Corrida {
    bool terminada = false;
    int codigo = -1;
    QString salida;
};

Corrida CorrerHijo(const QStringList &pruebas)
{
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QUIRVA_VIGILANTE_SEGUNDOS"), QStringLiteral("1"));
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_shuffle=0"),
             QStringLiteral("--gtest_filter=") + pruebas.join(QLatin1Char(':'))});
    Corrida c;
    c.terminada = p.waitForFinished(90'000);
    if (!c.terminada) {
        p.kill();
        p.waitForFinished(5'000);
    }
    c.codigo = p.exitCode();
    c.salida = QString::fromUtf8(p.readAll());
    return c;
}

// A box left open: the test fails by name, the box is closed and the next test runs. A
// thread stuck outside any event loop: the program ends, naming the test. A test that asks
// for 3 s is given them; one that asks for a minute is given 4 s and fails after them.
TEST(Vigilante, FallaPorNombre)
{
    struct Caso {
        QString primera;
        int codigo;
        QStringList esperados, ausentes;
    };
    const Caso casos[] = {
        {QStringLiteral("Vigilante.DISABLED_CajaSinCerrar"),
         1,
         {QStringLiteral("vigilante: Vigilante.DISABLED_CajaSinCerrar sigue tras 1 s (QUIRVA_VIGILANTE_SEGUNDOS)"),
          QStringLiteral("ventanas modales cerradas: 1"),
          QStringLiteral("[  FAILED  ] Vigilante.DISABLED_CajaSinCerrar "),
          QStringLiteral("[       OK ] Vigilante.DISABLED_Siguiente "), QStringLiteral("1 FAILED TEST")},
         {}},
        {QStringLiteral("Vigilante.DISABLED_Bloqueada"),
         1,
         {QStringLiteral("[  FAILED  ] Vigilante.DISABLED_Bloqueada (vigilante:")},
         {QStringLiteral("[ RUN      ] Vigilante.DISABLED_Siguiente")}},
        {QStringLiteral("Vigilante.DISABLED_PideTiempo"),
         0,
         {QStringLiteral("[       OK ] Vigilante.DISABLED_PideTiempo "),
          QStringLiteral("[       OK ] Vigilante.DISABLED_Siguiente ")},
         {QStringLiteral("vigilante:")}},
        {QStringLiteral("Vigilante.DISABLED_PideDemasiado"),
         1,
         {QStringLiteral("vigilante: Vigilante.DISABLED_PideDemasiado sigue tras 4 s (tiempo pedido por la prueba)"),
          QStringLiteral("[  FAILED  ] Vigilante.DISABLED_PideDemasiado "),
          QStringLiteral("[       OK ] Vigilante.DISABLED_Siguiente ")},
         {}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.primera.toStdString());
        const Corrida c = CorrerHijo({caso.primera, QStringLiteral("Vigilante.DISABLED_Siguiente")});
        ASSERT_TRUE(c.terminada) << qPrintable(c.salida);
        EXPECT_EQ(c.codigo, caso.codigo) << qPrintable(c.salida);
        for (const QString &t : caso.esperados)
            EXPECT_TRUE(c.salida.contains(t)) << qPrintable(t) << "\n" << qPrintable(c.salida);
        for (const QString &t : caso.ausentes)
            EXPECT_FALSE(c.salida.contains(t)) << qPrintable(t) << "\n" << qPrintable(c.salida);
    }
}

}  // namespace
