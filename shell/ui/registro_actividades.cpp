/*
 * Maps window names to factories, builds activity windows from them and runs them modally.
 * AbrirVentanaActividad creates a window, names it and hands it to MostrarModal, which owns it
 * from then on and deletes it. CargarVentanaActividad stops before showing, so the caller can set
 * inputs and must then pass the window on.
 */
#include "shell/ui/registro_actividades.h"

#include "shell/ui/frm_configuraciones.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace q9::shell::ui {

namespace {
QHash<QString, FabricaVentana> &registro()
{
    static QHash<QString, FabricaVentana> r;
    return r;
}
}  // namespace

// A second registration under the same name replaces the first.
void RegistrarActividad(const QString &ventana, FabricaVentana fabrica)
{
    registro().insert(ventana, std::move(fabrica));
}
void QuitarRegistroActividad(const QString &ventana) { registro().remove(ventana); }
bool ActividadRegistrada(const QString &ventana) { return registro().contains(ventana); }
QStringList ActividadesRegistradas() { return registro().keys(); }

void MostrarModal(QWidget *ventana)
{
    QPointer<QWidget> w(ventana);
    // A load that found nothing to do leaves its Tag set: the window is unloaded unseen.
    if (!ventana->property("Tag").toString().isEmpty()) {
        delete ventana;
        return;
    }
    if (auto *d = qobject_cast<QDialog *>(ventana)) {
        d->exec();
    } else {
        QEventLoop bucle;
        // The window has to outlive its own close, because the delete at the end of the function
        // disposes of it.
        ventana->setAttribute(Qt::WA_DeleteOnClose, false);
        ventana->setWindowModality(Qt::ApplicationModal);
        QObject::connect(ventana, &QObject::destroyed, &bucle, &QEventLoop::quit);
        struct Vigia : QObject {
            QEventLoop *b;
            explicit Vigia(QEventLoop *bb) : b(bb) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                // The quit is queued so that the window finishes handling its hide or close before
                // the loop ends.
                if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
                    QMetaObject::invokeMethod(b, &QEventLoop::quit, Qt::QueuedConnection);
                return false;
            }
        } vigia(&bucle);
        ventana->installEventFilter(&vigia);
        ventana->show();
        if (ventana->isVisible())
            bucle.exec();
        if (w)
            w->removeEventFilter(&vigia);
    }
    // Null when the window was already destroyed, as exec() does to a dialog with
    // WA_DeleteOnClose; the delete then does nothing.
    delete w.data();
}

QWidget *CargarVentanaActividad(const QString &ventana)
{
    const auto it = registro().constFind(ventana);
    if (it == registro().constEnd())
        return nullptr;
    QWidget *w = (*it)();
    if (w && w->objectName().isEmpty())
        w->setObjectName(ventana);
    return w;
}

bool AbrirVentanaActividad(const QString &ventana)
{
    const auto it = registro().constFind(ventana);
    if (it == registro().constEnd())
        return false;
    // The new-materials window is always opened fresh.
    if (ventana == QLatin1String("G1CA_0")) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == ventana || QString::fromLatin1(w->metaObject()->className()).endsWith(ventana))
                delete w;
    }
    // A factory that yields null still counts as handled: false is kept for unregistered names.
    QWidget *w = (*it)();
    if (!w)
        return true;
    if (w->objectName().isEmpty())
        w->setObjectName(ventana);
    MostrarModal(w);
    return true;
}

void RegistrarActividadesShell()
{
    RegistrarActividad(QStringLiteral("FrmConfiguraciones"), [] { return new FrmConfiguraciones(); });
}

}  // namespace q9::shell::ui
