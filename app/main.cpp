// QUIRVA9 - Módulo de Análisis.
#include "app/instalacion.h"
#include "core/ui/dialogos_qt.h"
#include "core/utilidades.h"
#include "shell/inicio.h"
#include "shell/traducciones.h"

#include <QApplication>
#include <QWidget>

#ifndef QUIRVA_SHARE_DIR
#define QUIRVA_SHARE_DIR ""
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUIRVA"));
    QCoreApplication::setApplicationName(QStringLiteral("Analisis"));
    // Qt's own dialogs (open, save, print) in the program's language.
    q9::shell::InstalarTraduccionesQt(q9::core::LocaleRegional());
    // The program ends through its exit routine, not when a window happens to close.
    QApplication::setQuitOnLastWindowClosed(false);
    static q9::core::DialogosQt dialogos;
    q9::core::InstalarDialogos(&dialogos);
    q9::shell::EstablecerCarpetaDatosPrograma(QStringLiteral(QUIRVA_SHARE_DIR));
    q9::app::InstalarPrograma();

    q9::shell::Main();

    bool abierta = false;
    for (const QWidget *w : QApplication::topLevelWidgets())
        abierta = abierta || w->isVisible();
    return abierta ? app.exec() : 0;
}
