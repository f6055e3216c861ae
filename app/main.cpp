// QUIRVA9 - Módulo de Análisis.
#include "core/ui/dialogos_qt.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUIRVA"));
    QCoreApplication::setApplicationName(QStringLiteral("Analisis"));
    static q9::core::DialogosQt dialogos;
    q9::core::InstalarDialogos(&dialogos);
    std::fprintf(stderr, "QUIRVA9 - Módulo de Análisis: el inicio de sesión aún no está disponible en esta versión.\n");
    return 0;
}
