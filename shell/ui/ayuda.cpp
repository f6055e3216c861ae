#include "shell/ui/ayuda.h"

#include "core/dialogos.h"
#include "core/ui/visor_html.h"
#include "shell/sesion_shell.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace q9::shell::ui {

namespace {

// The viewer of the help pages: local pages only, no scripts, no remote loads.
QWidget *visorAyuda(QWidget *dueno, const QString &archivo)
{
    // A window of its own: it stays usable while the bar is folded or disabled.
    Q_UNUSED(dueno);
    auto *v = new core::VisorHTML(nullptr);
    v->setWindowFlag(Qt::Window);
    v->setAttribute(Qt::WA_DeleteOnClose);
    v->setObjectName(QStringLiteral("VisorAyuda"));
    v->setWindowTitle(QStringLiteral("Ayuda - ") + NombreModulo);
    v->resize(760, 560);
    if (!v->Navegar(archivo)) {
        delete v;
        return nullptr;
    }
    return v;
}

QPointer<QWidget> g_visor;

}  // namespace

void MostrarAyuda(QWidget *dueno)
{
    const QString archivo = sesionShell().ArchivoAyuda;
    if (archivo.isEmpty() || !QFileInfo(archivo).isFile()) {
        core::dialogos().Mensaje(QStringLiteral("No se puede mostrar la ayuda"), core::Botones::Aceptar,
                                 core::Icono::Critico, QStringLiteral("QUIRVA 9"));
        return;
    }
    if (!g_visor)
        g_visor = visorAyuda(dueno, archivo);
    if (!g_visor) {
        core::dialogos().Mensaje(QStringLiteral("No se puede mostrar la ayuda"), core::Botones::Aceptar,
                                 core::Icono::Critico, QStringLiteral("QUIRVA 9"));
        return;
    }
    g_visor->show();
    g_visor->raise();
    g_visor->activateWindow();
}

}  // namespace q9::shell::ui
