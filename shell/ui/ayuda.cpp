#include "shell/ui/ayuda.h"

#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/ui/visor_html.h"
#include "shell/sesion_shell.h"

#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace q9::shell::ui {

using core::tw;

namespace {

// The help pages (local pages only, no scripts, no remote loads) with a button to close
// them; Esc closes them too.
class VentanaAyuda : public QDialog {
public:
    VentanaAyuda()
        : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                               | Qt::WindowCloseButtonHint)
    {
        // A window of its own: it stays usable while the bar is folded or disabled.
        setObjectName(QStringLiteral("VisorAyuda"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Ayuda - ") + NombreModulo);
        visor = new core::VisorHTML(this);
        visor->setObjectName(QStringLiteral("WebBrowser1"));
        BtnCerrar = new core::MyButton(QStringLiteral("&Cerrar"), this);
        BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
        BtnCerrar->setFixedSize(tw(1935), tw(375));
        connect(BtnCerrar, &core::MyButton::clicked, this, &QDialog::reject);
        auto *caja = new QVBoxLayout(this);
        caja->addWidget(visor, 1);
        caja->addWidget(BtnCerrar, 0, Qt::AlignHCenter);
        core::AplicarTemaBotones(this);
        resize(760, 560);
    }

    core::VisorHTML *visor;
    core::MyButton *BtnCerrar;
};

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
    Q_UNUSED(dueno);
    if (!g_visor) {
        auto *v = new VentanaAyuda();
        if (v->visor->Navegar(archivo)) {
            g_visor = v;
            // Centred once shown, when the frame it is centred with is known.
            v->show();
            core::CentrarEnPantalla(v);
        } else {
            delete v;
        }
    }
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
