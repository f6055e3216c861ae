/*
 * Builds the user information dialog and the about dialog, both laid out by hand in twips and
 * filled once, in their constructors. MostrarUsuarioInfo and MostrarAcercaDe keep at most one of
 * each through guarded pointers: closing a dialog deletes it, and the next call builds a new one
 * from the session's current data. In the first dialog, log-out and cancel depend on the database
 * connection. While it is open they leave the module or close the window; once it has dropped they
 * try to reopen it through Reabrir.
 */
#include "shell/ui/frm_usuario_info.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "shell/inicio.h"
#include "shell/sesion_shell.h"
#include "shell/ui/estilo.h"
#include "shell/ui/frm_inicial.h"
#include "shell/ui/ventanas_shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace q9::shell::ui {

using core::tw;

namespace {

// Turns null by itself when WA_DeleteOnClose destroys the dialog, so a null test tells whether one
// is loaded.
QPointer<frmUsuarioInfo> g_usuarioInfo;
QPointer<frmAcercaDe> g_acercaDe;

// Centres on the work area, which leaves out the taskbar; the size must be final before the call.
// QRect::center rounds down: in a 1920x1040 area at 0,0 the centre is (959, 519), that of a
// 483x215 window is (241, 107), and the window moves to (718, 412). Without a screen it stays put.
void centrar(QWidget *w)
{
    if (const QScreen *p = QGuiApplication::primaryScreen())
        w->move(p->availableGeometry().center() - w->rect().center());
}

// The parent owns the label. The style sheet clears background and border so that a style set on
// the panel does not reach the text; a null `nombre` leaves the object name empty.
QLabel *texto(QWidget *padre, const char *nombre, const QString &t, const QRect &r, bool ajuste = false)
{
    auto *l = new QLabel(t, padre);
    if (nombre)
        l->setObjectName(QString::fromLatin1(nombre));
    l->setGeometry(r);
    l->setFont(Fuente(QStringLiteral("Verdana"), 8.25));
    l->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    l->setWordWrap(ajuste);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

}  // namespace

frmUsuarioInfo::frmUsuarioInfo()
{
    setObjectName(QStringLiteral("frmUsuarioInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(7245), tw(3735 - 510));
    auto *cabecera = new QLabel(this);
    cabecera->setGeometry(0, 0, width(), tw(720));
    cabecera->setPixmap(Cabecera(cabecera->size()));
    lblOpcion = new QLabel(QStringLiteral("Información de usuario"), this);
    lblOpcion->setObjectName(QStringLiteral("lblOpcion"));
    lblOpcion->setFont(Fuente(QStringLiteral("Verdana"), 12, true));
    lblOpcion->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblOpcion->setGeometry(tw(360, 180, 5000, 360));

    fraPanelCentral = Panel(this, QStringLiteral("fraPanelCentral"), tw(240, 840, 6765, 2280), 8388608);
    texto(fraPanelCentral, "Label1", QStringLiteral("Nombre de usuario:"), tw(180, 180, 1800, 255));
    // Captions end at 180 + 1800 = 1980 twips, where the value column starts. Positions count from
    // the panel's corner, not the window's.
    lblUsuario = texto(fraPanelCentral, "lblUsuario", QString(), tw(1980, 180, 2280, 255));
    texto(fraPanelCentral, "Label3", QStringLiteral("Perfil de usuario:"), tw(180, 480, 1800, 255));
    lblPerfil = texto(fraPanelCentral, "lblPerfil", QString(), tw(1980, 480, 2280, 255));
    // Wraps inside its box: the right edge, 180 + 4080 = 4260, keeps clear of MyFrame1 at 4440.
    lblDescripcion = texto(fraPanelCentral, "lblDescripcion", QString(), tw(180, 840, 4080, 1320), true);

    MyFrame1 = Panel(fraPanelCentral, QStringLiteral("MyFrame1"), tw(4440, 120, 2205, 2040), 12632256);
    BtnCerrarSesion = new core::MyButton(QStringLiteral("Cerrar sesión"), MyFrame1);
    BtnCerrarSesion->setObjectName(QStringLiteral("BtnCerrarSesion"));
    BtnCerrarSesion->setGeometry(tw(180, 420, 1845, 420));
    btnCambiarUsuario = new core::MyButton(QStringLiteral("Cambiar Usuario"), MyFrame1);
    btnCambiarUsuario->setObjectName(QStringLiteral("btnCambiarUsuario"));
    btnCambiarUsuario->setGeometry(tw(180, 960, 1845, 420));
    BtnCerrar = new core::MyButton(QStringLiteral("&Cancelar"), MyFrame1);
    BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    BtnCerrar->setGeometry(tw(180, 1500, 1845, 420));
    core::AplicarTemaPanel(MyFrame1, QStringLiteral("Acciones disponibles"), false, false);
    core::AplicarTemaBotones(this);
    connect(btnCambiarUsuario, &core::MyButton::clicked, this, &frmUsuarioInfo::btnCambiarUsuario_Click);
    connect(BtnCerrarSesion, &core::MyButton::clicked, this, &frmUsuarioInfo::BtnCerrarSesion_Click);
    connect(BtnCerrar, &core::MyButton::clicked, this, &frmUsuarioInfo::BtnCerrar_Click);

    // Load.
    const SesionShell &s = sesionShell();
    setWindowTitle(QStringLiteral("Información de usuario [") + NombreModulo + QLatin1Char(']'));
    lblUsuario->setText(core::sesion().UsuarioActual);
    lblPerfil->setText(s.PerfilUsuario);
    lblDescripcion->setText(s.DescripcionPerfil);
    centrar(this);
}

void frmUsuarioInfo::btnCambiarUsuario_Click()
{
    SesionShell &s = sesionShell();
    s.CambioDeUsuario = true;
    s.SesionActiva = false;
    close();
    // The dialog is now closed and due for deletion, so the rest of the handler uses session state
    // and no members. String and name are saved before the login window can change them.
    s.cadenaConexionPrevia = core::sesion().CadenaConexion;
    const QString usuarioPrevio = core::sesion().UsuarioActual;
    CambiarUsuario();
    // A login that did not succeed leaves the previous session's string for reconnections;
    // a successful one keeps its own.
    if (!core::ConexionBD().Abierta() && core::sesion().UsuarioActual == usuarioPrevio)
        core::sesion().CadenaConexion = s.cadenaConexionPrevia;
}

// Leaves the module only while connected. After a drop the press just tries to reconnect, and
// another press is needed to leave.
void frmUsuarioInfo::BtnCerrarSesion_Click()
{
    if (core::ConexionBD().Abierta())
        SalirDelModulo();
    else
        Reabrir();
}

// Without a connection the press reconnects and the window stays, even when that works.
void frmUsuarioInfo::BtnCerrar_Click()
{
    if (core::ConexionBD().Abierta())
        close();
    else
        Reabrir();
}

void frmUsuarioInfo::Reabrir()
{
    // The connection is reopened for the user now logged in, never an earlier one.
    core::Conexion &cn = core::ConexionBD();
    cn.Cerrar();
    // Handles pending events, repaints among them, before Abrir holds this thread.
    QCoreApplication::processEvents();
    QString error;
    if (!cn.Abrir(core::sesion().CadenaConexion, error, core::sesion().SegundosConexion)) {
        core::dialogos().Mensaje(QStringLiteral("No se pudo restablecer la conexión con el servidor.\r\n\r\n")
                                     + core::OcultarClave(error),
                                 core::Botones::Aceptar, core::Icono::Critico, windowTitle());
        return;
    }
    // In PostgreSQL this setting lasts for one server session, so a reopened connection has to be
    // given it again.
    cn.Ejecutar(QStringLiteral("SET application_name = 'QUIRVA';"));
}

// ---------------------------------------------------------------- about

frmAcercaDe::frmAcercaDe()
{
    setObjectName(QStringLiteral("frmAcercaDe"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(6195), tw(3600 - 510));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Color(0xE9E9E9));
    setPalette(pal);
    setWindowTitle(QStringLiteral("Acerca de QUIRVA9"));
    // With tracking on, mouseMoveEvent also arrives when no button is held, which is how a plain
    // pointer move hides Line4.
    setMouseTracking(true);

    auto *franja = new QLabel(this);
    franja->setGeometry(0, 0, tw(1200), height());
    franja->setPixmap(Cabecera(franja->size()));
    auto *logo = new QLabel(this);
    logo->setGeometry(tw(1440, 240, 2265, 435));
    logo->setPixmap(LogoModulo(logo->size(), true));

    lblModulo = new QLabel(this);
    lblModulo->setObjectName(QStringLiteral("lblModulo"));
    lblModulo->setFont(Fuente(QStringLiteral("Verdana"), 12));
    lblModulo->setStyleSheet(QStringLiteral("color: %1;").arg(Color(0x8F6240).name()));
    lblModulo->setGeometry(tw(1440, 840, 4500, 360));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(Fuente(QStringLiteral("Verdana"), 8.25));
    lblVersion->setGeometry(tw(1440, 1260, 4500, 255));
    lblEnlace = new QLabel(SitioSoporte(), this);
    lblEnlace->setObjectName(QStringLiteral("lblEnlace"));
    lblEnlace->setFont(Fuente(QStringLiteral("Verdana"), 8.25));
    lblEnlace->setStyleSheet(QStringLiteral("color: %1;").arg(Color(0x8F6240).name()));
    lblEnlace->setAlignment(Qt::AlignCenter);
    lblEnlace->setCursor(Qt::PointingHandCursor);
    lblEnlace->setToolTip(QStringLiteral("Visitar la página de QUIRVA"));
    lblEnlace->setGeometry(tw(1440, 1800, 4500, 255));
    lblEnlace->setMouseTracking(true);
    // Line4 does not exist yet, but the filter touches it only on pointer events, which come once
    // the window is shown.
    lblEnlace->installEventFilter(this);
    Line4 = new QFrame(this);
    Line4->setObjectName(QStringLiteral("Line4"));
    Line4->setStyleSheet(QStringLiteral("background: %1;").arg(Color(0x8F6240).name()));
    // One pixel high, right under the link and centred on it: it starts at 1440 + 900 = 2340 twips
    // and is 4500 - 1800 = 2700 wide, so it stops 900 short of the label on both sides.
    Line4->setGeometry(tw(1440) + tw(900), tw(1800) + tw(255), tw(4500) - 2 * tw(900), 1);
    Line4->hide();
    cmdAceptar = new core::MyButton(QStringLiteral("Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setGeometry(tw(4560, 2460, 1335, 375));
    core::AplicarTemaBotones(this);
    connect(cmdAceptar, &core::MyButton::clicked, this, &QWidget::close);

    lblModulo->setText(NombreModulo);
    lblVersion->setText(VersionModulo);
    centrar(this);
}

// A mouse release opens the label's own text, so that text must remain a usable address. Events
// still go on to the base class and the label.
bool frmAcercaDe::eventFilter(QObject *o, QEvent *e)
{
    if (o == lblEnlace) {
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter)
            Line4->show();
        else if (e->type() == QEvent::MouseButtonRelease) {
            core::dialogos().AbrirConEscritorio(lblEnlace->text());
            Line4->hide();
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmAcercaDe::mouseMoveEvent(QMouseEvent *e)
{
    Line4->hide();
    QDialog::mouseMoveEvent(e);
}

// An open dialog is brought to the front with the texts it was built with; show() alone would not
// raise it.
void MostrarUsuarioInfo()
{
    if (!g_usuarioInfo)
        g_usuarioInfo = new frmUsuarioInfo();
    g_usuarioInfo->show();
    g_usuarioInfo->raise();
    g_usuarioInfo->activateWindow();
}

void MostrarAcercaDe()
{
    if (!g_acercaDe)
        g_acercaDe = new frmAcercaDe();
    g_acercaDe->show();
    g_acercaDe->raise();
    g_acercaDe->activateWindow();
}

}  // namespace q9::shell::ui
