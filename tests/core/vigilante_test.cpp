// The test programs' watchdog (support/vigilante.h), run on this program itself as a child
// with a one-second limit: a test that leaves a modal box open fails by its name and the
// program goes on to the next test; a test stuck outside any event loop ends the program,
// by its name.
#include <gtest/gtest.h>

#include <QCoreApplication>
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
// thread stuck outside any event loop: the program ends, naming the test.
TEST(Vigilante, FallaPorNombre)
{
    struct Caso {
        QString primera;
        QStringList esperados, ausentes;
    };
    const Caso casos[] = {
        {QStringLiteral("Vigilante.DISABLED_CajaSinCerrar"),
         {QStringLiteral("vigilante: Vigilante.DISABLED_CajaSinCerrar sigue tras 1 s"),
          QStringLiteral("ventanas modales cerradas: 1"), QStringLiteral("[  FAILED  ] Vigilante.DISABLED_CajaSinCerrar "),
          QStringLiteral("[       OK ] Vigilante.DISABLED_Siguiente "), QStringLiteral("1 FAILED TEST")},
         {}},
        {QStringLiteral("Vigilante.DISABLED_Bloqueada"),
         {QStringLiteral("[  FAILED  ] Vigilante.DISABLED_Bloqueada (vigilante:")},
         {QStringLiteral("[ RUN      ] Vigilante.DISABLED_Siguiente")}},
    };
    for (const Caso &caso : casos) {
        const Corrida c = CorrerHijo({caso.primera, QStringLiteral("Vigilante.DISABLED_Siguiente")});
        ASSERT_TRUE(c.terminada) << qPrintable(c.salida);
        EXPECT_EQ(c.codigo, 1) << qPrintable(c.salida);
        for (const QString &t : caso.esperados)
            EXPECT_TRUE(c.salida.contains(t)) << qPrintable(t) << "\n" << qPrintable(c.salida);
        for (const QString &t : caso.ausentes)
            EXPECT_FALSE(c.salida.contains(t)) << qPrintable(t) << "\n" << qPrintable(c.salida);
    }
}

}  // namespace
