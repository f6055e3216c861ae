/*
 * Holds the one instance of the main bar, the secondary screen and the minibar in guarded
 * pointers, and creates, finds or unloads them on request. InstalarVentanasShell fills the table
 * of callbacks through which the shell's logic reaches these windows, so it has to run before that
 * logic uses them. The menu selection lives in sesionShell(); the functions here bring highlight
 * images and minibar title in line with it. The remaining helpers deal with placement, opacity and
 * key codes.
 */
#include "shell/ui/ventanas_shell.h"
#include "shell/ui/frm_distractor.h"

#include "core/ui/twips.h"
#include "shell/sesion_shell.h"
#include "shell/ui/estilo.h"
#include "shell/ui/frm_iniciar_sesion.h"
#include "shell/ui/frm_inicial.h"
#include "shell/ui/frm_minibarra.h"
#include "shell/ui/frm_secundario.h"
#include "shell/ui/registro_actividades.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QLabel>
#include <QTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace q9::shell::ui {

using core::tw;

namespace {
QPointer<frmInicial> g_barra;
QPointer<frmSecundario> g_secundario;
QPointer<frmInicialMinibarra> g_minibarra;
// DescargarFormularios sets it and leaves it set; only ReiniciarVentanasShell clears it.
bool g_saliendo = false;
}  // namespace

frmInicial *BarraPrincipal() { return g_barra.data(); }

// A screen marked as unloaded counts as absent even while its object still exists, so
// CargarPantallaSecundaria then builds a new one.
frmSecundario *PantallaSecundaria()
{
    return g_secundario && !g_secundario->descargada() ? g_secundario.data() : nullptr;
}

frmInicialMinibarra *Minibarra() { return g_minibarra.data(); }

frmInicial *CargarBarraPrincipal()
{
    if (!g_barra)
        g_barra = new frmInicial();
    return g_barra;
}

frmSecundario *CargarPantallaSecundaria()
{
    if (!PantallaSecundaria())
        g_secundario = new frmSecundario();
    return g_secundario;
}

frmInicialMinibarra *CargarMinibarra()
{
    if (!g_minibarra)
        g_minibarra = new frmInicialMinibarra();
    return g_minibarra;
}

void DescargarMinibarra()
{
    if (g_minibarra) {
        g_minibarra->hide();
        // Deletion waits for the event loop, so a handler of the minibar itself can call this;
        // clearing the pointer makes Minibarra() return null at once.
        g_minibarra->deleteLater();
        g_minibarra = nullptr;
    }
}

void MostrarInicioSesion(QWidget *dueno)
{
    FrmIniciarSesion ventana(dueno);
    ventana.exec();
}

void CambiarUsuario()
{
    SesionShell &s = sesionShell();
    s.CambioDeUsuario = true;
    // Cleared before the login so that a true value afterwards can only come from this login.
    s.SesionActiva = false;
    MostrarInicioSesion(BarraPrincipal());
    // The bar names the new user at once, whatever window the desktop activates next.
    if (frmInicial *barra = BarraPrincipal(); barra && s.SesionActiva)
        barra->RefrescarUsuario();
}

void MostrarSplashYBarraPrincipal()
{
    frmInicial *barra = BarraPrincipal();
    if (barra && barra->isVisible())
        return;
    auto *splash = new frmSplash1();
    splash->show();
    splash->raise();
    // The start-up goes on without the event loop: the splash is painted now, before
    // the bar, or it would first show when its three seconds are nearly over.
    QElapsedTimer espera;
    espera.start();
    // Waits at most 250 ms for the splash to reach the screen, in slices of up to 25 ms. Clicks
    // and keys stay queued meanwhile, so no input handler runs in mid-start.
    while (splash->windowHandle() && !splash->windowHandle()->isExposed() && espera.elapsed() < 250)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 25);
    splash->repaint();
    barra = CargarBarraPrincipal();
    barra->show();
    // Showing the bar can cover the splash, so it is raised again.
    splash->raise();
}

void LimpiarSeleccionMenu()
{
    SesionShell &s = sesionShell();
    s.OpcionMenuSeleccionada.fill(false);
}

// Resets flags, index and highlight together. With the bar visible the minibar is unloaded;
// otherwise it stays and its title loses the option name.
void DesactivarOpcionMenu()
{
    SesionShell &s = sesionShell();
    LimpiarSeleccionMenu();
    s.IndiceOpcionMenu = -1;
    frmInicial *barra = BarraPrincipal();
    if (barra)
        for (QLabel *l : barra->imgFondoEtiqActivo)
            l->hide();
    if (barra && barra->isVisible()) {
        DescargarMinibarra();
    } else if (frmInicialMinibarra *mini = Minibarra()) {
        mini->lblModulo->setText(NombreModulo);
        mini->lblModulo->adjustSize();
    }
}

// Does nothing without a bar or for an index outside the menu, such as the -1 that
// DesactivarOpcionMenu stores.
void ResaltarOpcionMenu(int indice)
{
    frmInicial *barra = BarraPrincipal();
    if (!barra || indice < 0 || indice >= barra->menuOpcion.size())
        return;
    barra->colocarImagenes(barra->imgFondoEtiqActivo, indice);
    barra->menuOpcion[0]->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                            .arg(QGuiApplication::palette().color(QPalette::Button).name()));
}

// Uses deleteLater so that a window whose handler started the exit survives until that handler
// returns.
void DescargarFormularios(const QString &)
{
    g_saliendo = true;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        w->hide();
        w->deleteLater();
    }
    g_barra = nullptr;
    g_secundario = nullptr;
    g_minibarra = nullptr;
}

// Also stores the panel's rectangle in the session. With a 1920x1080 screen and a 1920x1040 work
// area at 0,0, a.bottom() is 1039 and g.bottom() 1079, giving a rectangle at y 1040, 40 high, and
// code 0. No reserved space also gives 0, with a height of zero; without a screen the stored
// rectangle is left as it was. Top is tested first, then left, then right.
int PosicionBarraTareas()
{
    SesionShell &s = sesionShell();
    const QScreen *p = QGuiApplication::primaryScreen();
    if (!p)
        return 0;
    const QRect g = p->geometry();
    const QRect a = p->availableGeometry();
    // The panel's rectangle is the part of the screen that the work area leaves out.
    int codigo = 0;
    if (a.top() > g.top()) {
        s.RectBarraTareas = QRect(g.left(), g.top(), g.width(), a.top() - g.top());
        codigo = 2;
    } else if (a.left() > g.left()) {
        s.RectBarraTareas = QRect(g.left(), g.top(), a.left() - g.left(), g.height());
        codigo = 3;
    } else if (a.right() < g.right()) {
        s.RectBarraTareas = QRect(a.right() + 1, g.top(), g.right() - a.right(), g.height());
        codigo = 1;
    } else {
        s.RectBarraTareas = QRect(g.left(), a.bottom() + 1, g.width(), g.bottom() - a.bottom());
        codigo = 0;
    }
    return codigo;
}

void UbicarMinibarra()
{
    frmInicial *barra = BarraPrincipal();
    frmInicialMinibarra *mini = Minibarra();
    if (!barra || !mini)
        return;
    mini->move(barra->x() + tw(2985), barra->y());
    const SesionShell &s = sesionShell();
    const int i = s.OpcionMenuSeleccionada.indexOf(true);
    if (i >= 0 && i < barra->menuOpcion.size())
        mini->lblModulo->setText(NombreModulo + QStringLiteral(" (") + s.OpcionesMenuTexto.value(i) + QLatin1Char(')'));
    else
        mini->lblModulo->setText(NombreModulo);
    mini->lblModulo->adjustSize();
}

// Climbs across window borders too: a dialog whose owner is visible resolves to the owner. Null
// gives null.
QWidget *VentanaSuperior(QWidget *w)
{
    while (w && w->parentWidget() && w->parentWidget()->isVisible())
        w = w->parentWidget();
    return w ? w->window() : nullptr;
}

bool AplicarTransparencia(QWidget *w, int alfa)
{
    QWidget *v = VentanaSuperior(w);
    if (!v)
        return false;
    // Only the low byte counts: 255 is opaque, 128 gives about 0.5, and 256 wraps to 0, fully
    // transparent.
    v->setWindowOpacity((alfa & 0xFF) / 255.0);
    return true;
}

bool QuitarTransparencia(QWidget *w)
{
    QWidget *v = VentanaSuperior(w);
    if (!v)
        return false;
    v->setWindowOpacity(1.0);
    return true;
}

// Letters and digits have the same value in Qt, so they pass unchanged; F5 gives 112 + 4 = 116.
// Backtab maps to 9 like Tab, leaving Shift to be read from the modifiers. Keys without a case
// keep their low 16 bits.
int CodigoTecla(int k)
{
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Control: return 17;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Space: return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    default: return k & 0xFFFF;
    }
}

bool Saliendo() { return g_saliendo; }

// Deletes at once rather than through the event loop, so it must not be called from a handler of
// one of these windows.
void ReiniciarVentanasShell()
{
    g_saliendo = true;
    for (QWidget *w : QApplication::topLevelWidgets())
        delete w;
    g_barra = nullptr;
    g_secundario = nullptr;
    g_minibarra = nullptr;
    g_saliendo = false;
}

void InstalarVentanasShell()
{
    VentanasShell &v = ventanas();
    InstalarVentanasActualizacion();
    v.MostrarInicioSesion = [] { MostrarInicioSesion(nullptr); };
    v.TooltipsBarra = [](const QString &usuario, const QString &servidor) {
        // The callbacks look the window up when they run, so they can be installed before any
        // window exists.
        if (frmInicial *b = BarraPrincipal()) {
            b->lblUsuario->setToolTip(usuario);
            b->lblDummyUsuario->setToolTip(servidor);
        }
    };
    v.ArmarRevisionActualizaciones = [] {
        if (frmInicial *b = BarraPrincipal())
            b->tmrUpdates->start();
    };
    v.MostrarPantallaSecundaria = [] {
        // Buttons of a screen already placed are unloaded before modificarPantallaSecundaria
        // builds it for the new choice.
        if (sesionShell().PantallaSecundariaUbicada)
            if (frmSecundario *sec = PantallaSecundaria())
                sec->descargarBotonesPantallaSecundaria();
        frmSecundario *sec = CargarPantallaSecundaria();
        sec->show();
        sec->raise();
        sec->activateWindow();
        sec->modificarPantallaSecundaria();
    };
    v.DesactivarOpcionMenu = [] { DesactivarOpcionMenu(); };
    v.AbrirVentanaActividad = [](const QString &ventana) { return AbrirVentanaActividad(ventana); };
    v.DescargarFormularios = [] { DescargarFormularios(); };
    RegistrarActividadesShell();
}

}  // namespace q9::shell::ui
