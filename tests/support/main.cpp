// Test entry point: a QApplication on the offscreen platform and the recording dialog seam.
// Each test program gets per-user folders of its own, so that programs running side by
// side never see each other's settings and data files.
#include "support/dialogos_prueba.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir casa(QDir::tempPath() + QStringLiteral("/quirva-prueba-XXXXXX"));
    if (casa.isValid()) {
        for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qputenv(v, QFile::encodeName(casa.path() + QLatin1Char('/') + QLatin1String(v)));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(casa.path()));
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUIRVA-pruebas"));
    QCoreApplication::setApplicationName(QStringLiteral("Analisis"));
    q9::core::InstalarDialogos(&q9::pruebas::dialogosPrueba());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
