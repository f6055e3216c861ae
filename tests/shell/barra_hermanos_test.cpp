/*
 * Runs the main bar of the program against the test database and checks when its station links and
 * its overdue alerts wake up. The fixture empties the tables they use and resets the link state,
 * and a test then picks the module's name and kind before the bar is loaded, since those two
 * decide what the bar starts. Timer and click handlers are called directly, while sockets need the
 * event loop, which Esperar turns. Boxes the program would show are read back from
 * dialogosPrueba(). The last test needs no bar and checks the parser of URL replies alone.
 */
#include "fixture_shell.h"

#include "core/codificacion.h"
#include "core/configuracion.h"
#include "core/ui/controles_tema.h"
#include "shell/enlace_estaciones.h"
#include "shell/inicio.h"
#include "shell/ui/alertas_barra.h"
#include "shell/ui/enlace_estaciones.h"
#include "shell/ui/frm_monitor.h"
#include "shell/ui/frm_inicial.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>

namespace q9::pruebas {
namespace {

// Turns the event loop until `listo` or two seconds.
template <typename F> bool Esperar(F listo)
{
    // The loop spins without sleeping, with passes of up to 20 ms. The condition is asked once
    // more at the end, so one that comes true in the last pass still counts; it must therefore
    // bear being called many times.
    QElapsedTimer reloj;
    reloj.start();
    while (!listo() && reloj.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return listo();
}

class BarraHermanos : public ShellBD {
protected:
    void SetUp() override
    {
        // The base set-up can skip or fail, and that only leaves the base function. Without the
        // check below, the rest would run SQL with no usable database.
        ShellBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        shell::ReiniciarEnlace();
        // Later tests insert fixed keys such as computer 1 and account C1 and compare whole lists
        // and counts, so rows left by another test would change their results.
        Sql(QStringLiteral("DELETE FROM catalogos.computadoras; DELETE FROM servicios.configuracion; DELETE FROM "
                           "prestamo.alertas; DELETE FROM prestamo.prestamos; DELETE FROM catalogos.usuarios;"));
        core::CargarConfiguracion();
        // Set after the configuration is loaded, so each test starts from 5 whatever the load
        // does.
        core::sesion().TipoModulo = 5;
    }
    void TearDown() override
    {
        // Goes first because a test's observer may hold references to locals of the test body,
        // which are gone by now. Any SQL sent during the clean-up would otherwise reach them.
        core::InstalarObservadorSQL({});
        shell::ReiniciarEnlace();
        ShellBD::TearDown();
    }

    // A test that needs another module must set it before calling this. The single pass of the
    // event loop delivers what showing the bar has queued.
    shell::ui::frmInicial *MostrarBarra()
    {
        shell::ui::frmInicial *b = shell::ui::CargarBarraPrincipal();
        b->show();
        QCoreApplication::processEvents();
        return b;
    }
};

TEST_F(BarraHermanos, EnEsteModuloNadaArrancaNiConsultaLosModulosHermanos)
{
    // The whole start-up of this module, its login showing the splash and the main bar.
    CrearAnalista(QStringLiteral("dorm1"), QStringLiteral("clave-dorm"), QStringLiteral("q9_admin"),
                  QStringLiteral(",101,111111"));
    // The start-up has to open its own connection. The observer goes in after the analyst is
    // created, so the list holds what the program sends from here on.
    core::ConexionBD().Cerrar();
    QStringList enviados;
    core::InstalarObservadorSQL([&](const QString &sql) { enviados << sql; });
    // Stands in for the login window: it signs in with fixed fields and goes on to the bar. A
    // failed ASSERT here leaves just the lambda, not the test, so the check for a visible bar
    // further down is needed as well.
    shell::ventanas().MostrarInicioSesion = [&] {
        const auto s = shell::IniciarSesion(Campos(QStringLiteral("dorm1"), QStringLiteral("clave-dorm")), [] {});
        ASSERT_EQ(s.resultado, shell::ResultadoInicioSesion::Aceptado);
        shell::ui::MostrarSplashYBarraPrincipal();
    };
    shell::Main();
    EXPECT_EQ(core::sesion().TipoModulo, 5);
    EXPECT_FALSE(dialogosPrueba().terminado);
    shell::ui::frmInicial *b = shell::ui::BarraPrincipal();
    ASSERT_TRUE(b && b->isVisible());
    Esperar([] { return false; });  // the bar's timers run for a while
    auto *enlace = b->findChild<shell::ui::EnlaceEstaciones *>(QStringLiteral("EnlaceEstaciones"));
    auto *alertas = b->findChild<shell::ui::AlertasBarra *>(QStringLiteral("AlertasBarra"));
    ASSERT_TRUE(enlace && alertas);
    EXPECT_FALSE(enlace->WskEverListen->isListening());
    // One client entry exists even with no computer registered, so the test looks at socket states
    // and not at an empty list.
    EXPECT_EQ(enlace->wskCliente.size(), 1);
    for (QTcpSocket *s : enlace->wskCliente + enlace->WskServer)
        EXPECT_EQ(s->state(), QAbstractSocket::UnconnectedState);
    EXPECT_FALSE(alertas->tmrAlerts->isActive());
    EXPECT_FALSE(alertas->tmrAlertCount->isActive());
    // isHidden tells that the widget itself was hidden, whatever the state of its parents, which
    // isVisible would mix in.
    EXPECT_TRUE(alertas->lblAlerts->isHidden() && alertas->imgEnvelope->isHidden()
                && alertas->pctSendAlertNow->isHidden());

    // A tick of the alert run does nothing here, its timer included.
    alertas->tmrAlerts->setProperty("Tag", QStringLiteral("2030-01-01,0,1"));
    alertas->tmrAlerts->start();
    // Called directly, so the test need not wait for the interval. In the loans test below the
    // same Tag and call end with the timer stopped; here it is still running, which shows that the
    // handler left before doing its work.
    alertas->tmrAlerts_Timer();
    EXPECT_TRUE(alertas->tmrAlerts->isActive());
    alertas->tmrAlerts->stop();
    QCoreApplication::processEvents();

    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QStringLiteral("frmMonitor"));
    // With false the monitor is asked for without being created, so null means that nothing has
    // opened one so far.
    EXPECT_EQ(shell::ui::Monitor(false), nullptr);
    for (const QString &sql : enviados)
        for (const char *parte : {"servicios.", "catalogos.computadoras", "catalogos.usuarios", "prestamo.alertas",
                                  "prestamo.prestamos", "NOTIFY"})
            EXPECT_FALSE(sql.contains(QString::fromLatin1(parte))) << qPrintable(sql);
}

TEST_F(BarraHermanos, ComoModuloDeServiciosSeEnlazaConLasComputadorasRegistradas)
{
    // Port 0 lets the system choose a free port. That number is then stored as the configured one,
    // so the bar connects to this listener.
    QTcpServer agente;
    ASSERT_TRUE(agente.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    Sql(QStringLiteral("INSERT INTO servicios.configuracion (puerto, habilitado) VALUES (%1, true);"
                       "INSERT INTO catalogos.computadoras (idcomputadora, direccionip, disponible) VALUES (1, "
                       "'127.0.0.1', true)")
            .arg(agente.serverPort()));
    // The kind stays 5, as in the first test where nothing was linked. The name is what differs,
    // and with it the bar opens its connections.
    shell::FijarModuloParaPruebas(QStringLiteral("Módulo de Servicios"), 5);
    shell::ui::frmInicial *b = MostrarBarra();
    auto *enlace = b->findChild<shell::ui::EnlaceEstaciones *>(QStringLiteral("EnlaceEstaciones"));
    ASSERT_TRUE(enlace);
    // Both ends must be ready: the agent has a connection to hand over and the client for computer
    // 1 has reached state 7. Either one alone can come first.
    ASSERT_TRUE(Esperar([&] { return agente.hasPendingConnections() && enlace->Estado(1) == 7; }))
        << enlace->wskCliente.size() << " " << qPrintable(enlace->RemoteHost.join(QLatin1Char(','))) << " "
        << enlace->Estado(1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('\n')));
    EXPECT_EQ(shell::estadoEnlace().PuertoMonitoreo, agente.serverPort());
    // The socket belongs to the server object, so it goes away with agente and is not deleted
    // here.
    QTcpSocket *lado = agente.nextPendingConnection();

    // A URL-list reply of the selected computer fills the monitor's list, address first.
    shell::estadoEnlace().PCSeleccionada = 1;
    // After the tag come pairs of lines, title then address, so four lines give two entries. The
    // text is sent in Windows-1252, and the accented letter in the first title shows that it is
    // decoded on arrival.
    lado->write(core::AWindows1252(
        QStringLiteral("|GET_URL|Página uno\r\nhttp://uno.example/\r\nDos\r\nhttp://dos.example/\r\n")));
    // The reply itself creates the monitor to hold the list but leaves it hidden, as the check on
    // isVisible shows.
    ASSERT_TRUE(Esperar([] { return shell::ui::Monitor(false) && shell::ui::Monitor(false)->List1->count() == 2; }));
    EXPECT_EQ(shell::ui::Monitor(false)->List1->item(0)->text(), QStringLiteral("http://uno.example/ - Página uno"));
    EXPECT_FALSE(shell::ui::Monitor(false)->isVisible());

    // The listener takes only registered computers.
    enlace->iniciarEscucha(QStringLiteral("0"));
    // The listener was started on port 0, so the real number has to be read back before anyone can
    // connect.
    const quint16 puerto = enlace->WskEverListen->serverPort();
    QTcpSocket extrano;
    ASSERT_TRUE(extrano.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    extrano.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), puerto);
    EXPECT_TRUE(Esperar([&] { return extrano.state() == QAbstractSocket::UnconnectedState; }));
    QTcpSocket conocido;
    conocido.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), puerto);
    ASSERT_TRUE(Esperar([&] { return conocido.state() == QAbstractSocket::ConnectedState; }));
    conocido.write("|HELLO|");
    EXPECT_TRUE(Esperar([] { return dialogosPrueba().Textos().contains(QStringLiteral("hello    world")); }));
    enlace->detenerEscucha();
}

TEST_F(BarraHermanos, ComoModuloDePrestamosAvisaAlDeudorVencido)
{
    // Both loans are ten days overdue, but C2 has no valid mail address. The name and the title of
    // C1 carry angle brackets to show that they are escaped in the message.
    Sql(QStringLiteral(
        "INSERT INTO catalogos.usuarios (no_cuenta, nombre, correo) VALUES ('C1', 'Ana <Ruiz>', "
        "'ana@example.org'), ('C2', 'Sin correo', 'no-es-correo');"
        "INSERT INTO prestamo.prestamos (no_adqui, idbiblioteca, no_cuenta, titulo, f_prestamo, f_entrega, "
        "tipo_prestamo) VALUES ('L1', 1, 'C1', 'Título <b>', now() - interval '20 days', now() - "
        "interval '10 days', 'N'), ('L2', 1, 'C2', 'Otro', now() - interval '20 days', now() - interval "
        "'10 days', 'N')"));
    // Here the name is the usual one and the kind is 2, which is what turns the alert run on.
    shell::FijarModuloParaPruebas(shell::NombreModulo, 2);
    // Must match the idbiblioteca of the loans above. The template's line break is expected back
    // as an HTML break in the stored detail.
    core::config().IdBibliotecaAnalista = QStringLiteral("1");
    core::config().MailVencidos = QStringLiteral("Estimado <q9_usuario />:\r\n<q9_detalle />");
    shell::ui::frmInicial *b = MostrarBarra();
    auto *alertas = b->findChild<shell::ui::AlertasBarra *>(QStringLiteral("AlertasBarra"));
    ASSERT_TRUE(alertas);
    alertas->tmrAlerts->setProperty("Tag", QStringLiteral("2030-01-01,0,1"));
    alertas->tmrAlerts->start();
    alertas->tmrAlerts_Timer();
    EXPECT_FALSE(alertas->tmrAlerts->isActive());
    // Joins all rows into one text, so an alert for C2 would show up after a comma.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(no_cuenta || '|' || asunto || '|' || tipo || '|' || auto || '|' "
                                   "|| enviado, ',') FROM prestamo.alertas"))
                  .toString(),
              QStringLiteral("C1|ALERTA: Préstamos vencidos en la biblioteca|1|true|false"));
    const QString detalle = Valor(QStringLiteral("SELECT detalle FROM prestamo.alertas")).toString();
    EXPECT_TRUE(detalle.contains(QStringLiteral("Estimado Ana &lt;Ruiz&gt;:<br />")));
    EXPECT_TRUE(detalle.contains(QStringLiteral("Título &lt;b&gt;")));
    EXPECT_TRUE(detalle.contains(QStringLiteral("MENSAJE AUTOMATIZADO")));
    EXPECT_EQ(Valor(QStringLiteral("SELECT alertas FROM prestamo.prestamos WHERE no_cuenta = 'C1'")).toString(),
              QStringLiteral("1"));

    // The same day a second run writes nothing more.
    alertas->tmrAlerts_Timer();
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM prestamo.alertas")).toString(), QStringLiteral("1"));
}

TEST_F(BarraHermanos, MonitorDeComputadoras)
{
    MostrarBarra();
    // Fills the state texts the list shows, such as "Desconectado" with its padding, so it has to
    // run before the rows are built.
    shell::LlenarNombresEstadoSocket();
    shell::ui::frmMonitor *m = shell::ui::Monitor(true);
    m->Form_Activate();
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{QStringLiteral("Aún no existen computadoras registradas en el catálogo.")});
    EXPECT_EQ(m->ListPC->topLevelItemCount(), 0);

    Sql(QStringLiteral(
        "INSERT INTO catalogos.computadoras (idcomputadora, direccionip, disponible) VALUES (1, '', true), "
        "(2, '', false), (3, '', false);"
        "INSERT INTO servicios.prestamos (no_cuenta, idcomputadora, tipoprestamo) VALUES ('X9', 2, 0), "
        "('X8', 3, 1)"));
    // Emptied so that the single box counted after the click is the click's own, and the second
    // activation is known to have raised none.
    dialogosPrueba().Limpiar();
    m->Form_Activate();
    ASSERT_EQ(m->ListPC->topLevelItemCount(), 3);
    QStringList filas;
    for (int i = 0; i < 3; ++i) {
        const QTreeWidgetItem *f = m->ListPC->topLevelItem(i);
        filas << f->text(0) + QLatin1Char('|') + f->text(1) + QLatin1Char('|') + f->text(2) + QLatin1Char('|')
                     + f->text(3);
    }
    // Computers 2 and 3 are both lent, but the account appears just for the loan of type 0; type 1
    // leaves the column empty.
    EXPECT_EQ(filas, (QStringList{QStringLiteral("1|Desconectado    |Disponible|"),
                                  QStringLiteral("2|Desconectado    |Prestada|X9"),
                                  QStringLiteral("3|Desconectado    |Prestada|")}));

    // A computer that is not connected: only "Conectar" stays enabled, and why is told.
    m->ListPC->setCurrentItem(m->ListPC->topLevelItem(1));
    // Row index 1 is computer 2. The handler is called by hand after the row is made current.
    m->ListPC_Click();
    EXPECT_TRUE(m->BtnConectar->isEnabled());
    EXPECT_FALSE(m->BtnHabilitar->isEnabled() || m->BtnInhabilitar->isEnabled() || m->BtnMensaje->isEnabled());
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("[Módulo de Servicios]"));
    // "Habilitar" confirms all the same.
    m->Habilitar_Click(true);
    EXPECT_EQ(dialogosPrueba().Textos().last(), QStringLiteral("¡Computadora habilitada de manera exitosa!"));
    EXPECT_FALSE(m->isVisible());
}

TEST(RespuestaUrls, LineasDeLaRespuesta)
{
    const auto r = shell::LeerRespuestaUrls(QStringLiteral("|GET_URL|a\r\nhttp://x/\r\n"), QStringLiteral("|GET_URL|"));
    EXPECT_FALSE(r.vacia);
    EXPECT_TRUE(r.completa);
    EXPECT_EQ(r.lineas, QStringList{QStringLiteral("http://x/ - a")});
    EXPECT_TRUE(shell::LeerRespuestaUrls(QStringLiteral("|GET_URL|   "), QStringLiteral("|GET_URL|")).vacia);
    // Three lines make one whole pair and a title without address: the pair is kept, "b" is
    // dropped and the reply is marked incomplete.
    const auto impar =
        shell::LeerRespuestaUrls(QStringLiteral("|OPEN_URL|a\r\nhttp://x/\r\nb\r\n"), QStringLiteral("|OPEN_URL|"));
    EXPECT_FALSE(impar.completa);
    EXPECT_EQ(impar.lineas.size(), 1);
}

}  // namespace
}  // namespace q9::pruebas
