// Test entry point: a QApplication on the offscreen platform and the recording dialog seam.
#include "support/dialogos_prueba.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUIRVA-pruebas"));
    QCoreApplication::setApplicationName(QStringLiteral("Analisis"));
    q9::core::InstalarDialogos(&q9::pruebas::dialogosPrueba());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
