// The login window as a user meets it: the port the session file gives, the splash at the
// first login, the keep-alive during an attempt, and the bar after a change of user.
#include "tests/shell/fixture_shell.h"

#include "shell/inicio.h"
#include "shell/perfil.h"
#include "shell/ui/frm_inicial.h"
#include "shell/ui/frm_iniciar_sesion.h"
#include "shell/ui/frm_minibarra.h"
#include "shell/ui/frm_secundario.h"
#include "shell/ui/frm_usuario_info.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace q9::pruebas {
namespace {

using shell::ResultadoInicioSesion;
using shell::ui::FrmIniciarSesion;

// Used both to create each analyst and to fill the password box, so a login that fails here does
// not fail over its password.
const QString Clave = QStringLiteral("clave-ventana");

// Sends one key press straight to the widget, so the text passes through its key handling and
// limits as real typing would, which setText would not show. The widget needs no focus.
void Teclear(QWidget *w, int tecla, const QString &texto)
{
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the text can be checked on the next line.
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &e);
}

// Once the modal login window shows, `llenar` fills it and `BtnAceptar` is clicked; a
// window still open after that is closed so that the caller's modal wait always ends.
void ContestarLogin(const std::function<void(FrmIniciarSesion *)> &llenar)
{
    // The caller is about to block in the login's modal loop, so the answer has to come from a
    // timer that this loop runs. The clock lives on the heap because the lambda outlives this
    // function; both branches that stop the timer delete it.
    auto *espera = new QTimer(qApp);
    auto *reloj = new QElapsedTimer;
    reloj->start();
    QObject::connect(espera, &QTimer::timeout, espera, [espera, reloj, llenar] {
        // The active modal widget may be null or some other window while the program starts, so
        // the timer keeps polling until the login window is the one on top.
        auto *v = qobject_cast<FrmIniciarSesion *>(QApplication::activeModalWidget());
        if (!v || !v->isVisible()) {
            // After ten seconds without the window the polling gives up with a failure, so a login
            // that never appears does not leave the timer running into later tests.
            if (reloj->elapsed() > 10000) {
                ADD_FAILURE() << "the login window did not show";
                delete reloj;
                espera->stop();
                espera->deleteLater();
            }
            return;
        }
        // The clock is deleted and the timer stopped before the click: the login attempt can
        // process events, and another tick would use the deleted clock and click a second time.
        delete reloj;
        espera->stop();
        espera->deleteLater();
        llenar(v);
        // The click may close and destroy the window, so it is looked at afterwards only through a
        // QPointer, which turns null when the widget is gone.
        QPointer<FrmIniciarSesion> sigue(v);
        v->BtnAceptar_Click();
        if (sigue && sigue->isVisible()) {
            ADD_FAILURE() << "the login did not close its window";
            // Ends the modal loop as a cancelled login, so the test goes on to report its failure
            // instead of hanging.
            sigue->done(QDialog::Rejected);
        }
    });
    // Polls every 10 ms. The function returns at once, so it must be called before the step that
    // opens the login.
    espera->start(10);
}

// Adds to the database fixture what the login window needs: a known version text, a way to fill
// the boxes and a login that skips the window. Tests create their own analysts.
class VentanaLogin : public ShellBD {
protected:
    void SetUp() override
    {
        ShellBD::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The bar puts this text after the user's name, which makes its label predictable:
        // "vlrelana [20190927]".
        shell::sesionShell().FechaVersionModulo = QStringLiteral(" [20190927]");
    }
    void TearDown() override
    {
        // The session file is on disk and outlives the test; left there, its user and port would
        // fill the next test's login window.
        QFile::remove(shell::RutaArchivoSesion());
        ShellBD::TearDown();
    }

    // An empty port means the test server's own port. A test passes another one, such as "1", to
    // aim the login at a port where nothing listens.
    void Llenar(FrmIniciarSesion *v, const QString &usuario, const QString &puerto = {})
    {
        v->TxtUsuario->setText(usuario);
        v->TxtPassword->setText(Clave);
        v->TxtIpServidor->setText(QStringLiteral("127.0.0.2"));
        v->TxtPuerto->setText(puerto.isEmpty() ? Servidor().puerto : puerto);
    }

    // Logs in without the window and derives the profile from the new session, in that order. The
    // recorded dialogs are then cleared, so a test counts only the boxes its own steps cause.
    void EntrarComo(const QString &login)
    {
        ASSERT_EQ(ShellBD::Entrar(Campos(login, Clave)).resultado, ResultadoInicioSesion::Aceptado);
        ASSERT_TRUE(shell::DerivarPerfilUsuario());
        dialogosPrueba().Limpiar();
    }
};

// The four-character limit binds typing and pasting but not the port read from the file: "55471"
// is shown whole although nobody could type it.
TEST_F(VentanaLogin, PuertoDelArchivoEnteroYTecleadoHastaCuatro)
{
    QString error;
    // The port has five digits on purpose, one more than the box lets a user type.
    ASSERT_TRUE(shell::EscribirArchivoSesion(
        {QStringLiteral("quien"), QStringLiteral("127.0.0.2"), QStringLiteral("55471"), true}, error));
    FrmIniciarSesion v;
    v.show();
    EXPECT_EQ(v.TxtPuerto->text(), QStringLiteral("55471"));

    // Typing never makes the text longer than four characters...
    v.TxtPuerto->end(false);
    // At five characters a further digit is refused and the text is left uncut. Backspace then
    // gives "5547", which is exactly at the limit, so the 9 is refused too.
    Teclear(v.TxtPuerto, Qt::Key_1, QStringLiteral("1"));
    EXPECT_EQ(v.TxtPuerto->text(), QStringLiteral("55471"));
    Teclear(v.TxtPuerto, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(v.TxtPuerto->text(), QStringLiteral("5547"));
    Teclear(v.TxtPuerto, Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(v.TxtPuerto->text(), QStringLiteral("5547"));
    // ...a selected digit may be typed over, letters never go in...
    v.TxtPuerto->setSelection(3, 1);
    // The selection covers the character at index 3, the 7. Typing 2 replaces it, so the length
    // stays at four and "5547" becomes "5542".
    Teclear(v.TxtPuerto, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(v.TxtPuerto->text(), QStringLiteral("5542"));
    v.TxtPuerto->setText(QStringLiteral("12"));
    v.TxtPuerto->end(false);
    // The letter is dropped and the 3 is taken, so "12" becomes "123"; there is room for a fourth
    // character, so the letter is not refused for length.
    Teclear(v.TxtPuerto, Qt::Key_A, QStringLiteral("a"));
    Teclear(v.TxtPuerto, Qt::Key_3, QStringLiteral("3"));
    EXPECT_EQ(v.TxtPuerto->text(), QStringLiteral("123"));
    // ...and neither does a longer paste.
    v.TxtPuerto->insert(QStringLiteral("456"));
    // "123" plus "456" would be six characters. The whole paste is refused; it is not cut down to
    // "1234".
    EXPECT_EQ(v.TxtPuerto->text(), QStringLiteral("123"));
}

// The port is never typed here: it goes from the session file to the box, from the box to the
// connection, and back to the file.
TEST_F(VentanaLogin, ElPuertoDelArchivoEsElQueUsaElLogin)
{
    CrearAnalista(QStringLiteral("vlpuerto"), Clave, QStringLiteral("q9_admin"), QStringLiteral(",101,111111"));
    // Closed first, so that an open connection at the end can only come from the login under test.
    core::ConexionBD().Cerrar();
    QString error;
    ASSERT_TRUE(shell::EscribirArchivoSesion(
        {QStringLiteral("vlpuerto"), QStringLiteral("127.0.0.2"), Servidor().puerto, true}, error));
    FrmIniciarSesion v;
    v.show();
    ASSERT_EQ(v.TxtPuerto->text(), Servidor().puerto);
    v.TxtPassword->setText(Clave);
    // Called directly on a window shown without its modal loop, so the outcome can be checked as
    // soon as the call returns.
    v.BtnAceptar_Click();

    EXPECT_TRUE(core::ConexionBD().Abierta());
    // The session keeps the port twice, as the text of the box and as a number, and both must
    // match the server's.
    EXPECT_EQ(shell::sesionShell().PuertoServidor, Servidor().puerto);
    EXPECT_EQ(shell::sesionShell().PuertoServidorActivo, Servidor().puerto.toLong());
    // Written back whole for the next start.
    shell::ArchivoSesion leido;
    // Read back through the program's own reader, which shows that the login's rewrite of the file
    // did not shorten the port.
    ASSERT_TRUE(shell::LeerArchivoSesion(leido));
    EXPECT_EQ(leido.puerto, Servidor().puerto);
}

// Runs the whole start-up through Main and checks the order of the windows first, then how long
// the splash lives.
TEST_F(VentanaLogin, SplashAlPrimerLoginAntesDeLaBarraYSoloTresSegundos)
{
    CrearAnalista(QStringLiteral("vlsplash"), Clave, QStringLiteral("q9_admin"), QStringLiteral(",101,111111"));
    core::ConexionBD().Cerrar();
    // Do-nothing links that report success, so Main gets to the bar without this work adding to
    // the time measured on the splash.
    shell::enlaces().LimpiarFichasMarcadas = [] { return true; };
    shell::enlaces().InicializaTablaTagsMARC = [] {};
    shell::enlaces().ActualizarEstructuras = [] { return true; };
    shell::enlaces().LimpiarFichasParaIndizar = [] { return true; };

    // The order in which the windows first show, and when the splash is first painted.
    struct Orden : QObject {
        // Each step is noted once, at its first occurrence: the object name for a show and the
        // name plus " pintada" for a paint.
        QStringList ventanas;
        QElapsedTimer desdeSplash;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *w = qobject_cast<QWidget *>(o);
            // Child widgets get show and paint events too; only windows count for the order.
            if (!w || !w->isWindow())
                return false;
            QString paso = o->objectName();
            if (e->type() == QEvent::Paint)
                paso += QStringLiteral(" pintada");
            else if (e->type() != QEvent::Show)
                return false;
            // Repaints and later shows are ignored, so the clock starts at the first show of the
            // splash and is never restarted. The filter returns false throughout, so events still
            // reach their windows.
            if (!ventanas.contains(paso)) {
                ventanas << paso;
                if (paso == QLatin1String("frmSplash1"))
                    desdeSplash.start();
            }
            return false;
        }
    } orden;
    // Installed on the application, the filter sees the events of windows that do not exist yet.
    // It must be in place before Main creates the splash.
    qApp->installEventFilter(&orden);
    // Queued before Main, which blocks in the modal login until this answer arrives.
    ContestarLogin([this](FrmIniciarSesion *v) { Llenar(v, QStringLiteral("vlsplash")); });
    shell::Main();

    // The pattern is anchored only at the start, so it keeps the " pintada" entries as well and
    // drops other windows, such as the login itself. Only the first three entries are compared,
    // because the bar's own paint may follow.
    const QStringList vistas = orden.ventanas.filter(QRegularExpression(QStringLiteral("^(frmSplash1|frmInicial)")));
    EXPECT_EQ(vistas.mid(0, 3), (QStringList{QStringLiteral("frmSplash1"), QStringLiteral("frmSplash1 pintada"),
                                             QStringLiteral("frmInicial")}));
    QPointer<QWidget> splash;
    // Looked up by name among the top-level widgets and held in a QPointer, because the splash
    // destroys itself while the loop below runs.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmSplash1"))
            splash = w;
    // If the start-up takes longer than the splash lives, the checks below mean nothing, so the
    // test stops here with that message.
    ASSERT_TRUE(splash) << "the start-up outlived the splash";
    EXPECT_TRUE(splash->isVisible());
    ASSERT_NE(shell::ui::BarraPrincipal(), nullptr);
    EXPECT_TRUE(shell::ui::BarraPrincipal()->isVisible());

    // It closes itself three seconds after it showed; the bar stays.
    while (splash && orden.desdeSplash.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qApp->removeEventFilter(&orden);
    EXPECT_FALSE(splash && splash->isVisible());
    // The loop ends early only when the splash is destroyed, so one that was merely hidden would
    // run on to 5000 ms and fail here. The limit leaves 600 ms over the three seconds for a slow
    // machine.
    EXPECT_LT(orden.desdeSplash.elapsed(), 3600);
    EXPECT_TRUE(shell::ui::BarraPrincipal()->isVisible());
    EXPECT_FALSE(dialogosPrueba().terminado);
}

// Checks that the bar's timer keeps quiet while a login attempt is processing events, and that it
// reconnects once the attempt is over.
TEST_F(VentanaLogin, ElKeepAliveEsperaMientrasElLoginConecta)
{
    CrearAnalista(QStringLiteral("vlkeep"), Clave, QStringLiteral("q9_admin"), QStringLiteral(",101,111111"));
    EntrarComo(QStringLiteral("vlkeep"));
    // Kept so that the last step has a working server to reconnect to, whatever the failed attempt
    // leaves in the session.
    const QString cadena = core::sesion().CadenaConexion;
    shell::ui::frmInicial *barra = shell::ui::CargarBarraPrincipal();
    barra->show();

    // A change of user to a server where nothing listens, with the keep-alive due at every
    // yield of the attempt: only the login speaks, no tick reconnects to what was typed.
    shell::sesionShell().CambioDeUsuario = true;
    shell::sesionShell().SesionActiva = false;
    FrmIniciarSesion v(barra);
    v.show();
    Llenar(&v, QStringLiteral("vlkeep"), QStringLiteral("1"));
    // A zero interval makes the timer fire whenever the event loop has nothing else pending, so
    // ticks fall inside the attempt and not only after it.
    barra->Timer1->start(0);
    v.BtnAceptar_Click();
    barra->Timer1->stop();

    // The list must hold exactly one title; a box from a tick would add a second one.
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Inicio de sesión")});
    // value(0) gives an empty entry when no box was shown, so the check fails instead of reading
    // past the end of the list.
    EXPECT_TRUE(dialogosPrueba().cajas.value(0).texto.startsWith(QStringLiteral("Por favor, verifique que el puerto")));
    EXPECT_FALSE(dialogosPrueba().terminado);
    EXPECT_FALSE(core::ConexionBD().Abierta());

    // Once the attempt is over the tick runs again.
    core::sesion().CadenaConexion = cadena;
    // The tick is called by hand, so it has finished by the next line, and the reconnection does
    // not depend on the timer.
    barra->Timer1_Timer();
    EXPECT_TRUE(core::ConexionBD().Abierta());
    EXPECT_FALSE(barra->lblReconnect->isVisible());
}

// Changes the user by three different paths, one after the other on the same bar, and expects the
// new name and profile without any further event.
TEST_F(VentanaLogin, LaBarraNombraAlNuevoUsuarioAlMomento)
{
    // The second name is part of the first: the bar's activation alone would keep the old one.
    const QStringList usuarios{QStringLiteral("vlrelana"), QStringLiteral("relana"), QStringLiteral("relluis"),
                               QStringLiteral("releva")};
    // The first user only opens the session. The other three have different groups, so each change
    // must also change the profile shown: relana gives Usuario-Nivel1, relluis SuperUsuario and
    // releva Usuario-Nivel2.
    CrearAnalista(usuarios[0], Clave, QStringLiteral("q9_admin"), QStringLiteral(",101,111111"));
    CrearAnalista(usuarios[1], Clave, QStringLiteral("q9_usuario1"), QStringLiteral(",011,111111"));
    CrearAnalista(usuarios[2], Clave, QStringLiteral("q9_super"), QStringLiteral(",111,111111"));
    CrearAnalista(usuarios[3], Clave, QStringLiteral("q9_usuario2"), QStringLiteral(",010,111111"));
    EntrarComo(usuarios[0]);
    shell::ui::frmInicial *barra = shell::ui::CargarBarraPrincipal();
    barra->show();
    ASSERT_EQ(barra->lblUsuario->text(), QStringLiteral("vlrelana [20190927]"));

    struct Camino {
        const char *nombre;
        std::function<void()> cambiar;
    };
    // 119 is the Windows key code of F8, which these key handlers take instead of Qt's Key_F8.
    const Camino caminos[] = {
        {"F8 en la barra", [barra] { barra->Form_KeyDown(119, Qt::NoModifier); }},
        {"F8 en la pantalla de actividades",
         [] {
             shell::ui::frmSecundario *sec = shell::ui::CargarPantallaSecundaria();
             sec->show();
             sec->Form_KeyDown(119, Qt::NoModifier);
         }},
        {"Cambiar Usuario",
         [] {
             auto *info = new shell::ui::frmUsuarioInfo();  // deletes itself when it closes
             info->show();
             info->btnCambiarUsuario_Click();
         }},
    };
    // Entry i belongs to usuarios[i + 1], because usuarios[0] is the user already logged in.
    const QString perfiles[] = {QStringLiteral("Usuario-Nivel1"), QStringLiteral("SuperUsuario"),
                                QStringLiteral("Usuario-Nivel2")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(caminos[i].nombre);
        const QString nuevo = usuarios[i + 1];
        // The answer is queued before the change starts, since cambiar blocks in the modal login.
        // The name is captured by value, because the lambda runs later from the timer.
        ContestarLogin([this, nuevo](FrmIniciarSesion *v) { Llenar(v, nuevo); });
        caminos[i].cambiar();
        // No events are processed between the change and this check, so the path itself must have
        // updated the label.
        EXPECT_EQ(barra->lblUsuario->text(), nuevo + QStringLiteral(" [20190927]"));
        EXPECT_EQ(barra->lblDummyUsuario->toolTip(), QStringLiteral("127.0.0.2:") + Servidor().puerto
                                                         + QStringLiteral(" [") + perfiles[i] + QLatin1Char(']'));
        EXPECT_FALSE(shell::sesionShell().CambioDeUsuario);
    }
    EXPECT_FALSE(dialogosPrueba().terminado);
}

}  // namespace
}  // namespace q9::pruebas
