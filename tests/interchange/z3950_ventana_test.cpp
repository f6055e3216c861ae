/*
 * Drives the Z39.50 client window through its widgets and checks what the user would see: the face
 * shown, the positions listed, the message boxes and the imported records. A typical test writes a
 * server entry into the global configuration, opens the window by its registered name, types an
 * expression and clicks; the search runs to its end inside that click. The other side is a
 * yaz-ztest process, a silent listener, a closed port or a socket faked in memory. Message boxes
 * are recorded by dialogosPrueba(), which also supplies the answers. Configuration and session
 * outlive a window, so setup and cleanup order matters.
 */
#include "fixture_importacion.h"
#include "registros_prueba.h"
#include "z3950_servidor_prueba.h"

#include "core/configuracion.h"
#include "core/ui/controles_tema.h"
#include "core/ui/visor_html.h"
#include "interchange/sesion_interchange.h"
#include "interchange/ui/configurar_z.h"
#include "interchange/ui/frm_z3950cliente.h"
#include "interchange/ui/instalacion.h"
#include "interchange/z3950.h"
#include "shell/ui/registro_actividades.h"
#include "support/escucha_tcp.h"
#include "support/ventana_modal.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <memory>
#include <utility>

using namespace q9;
using q9::interchange::ui::FrmZ3950cliente;
using q9::pruebas::dialogosPrueba;

namespace {

// A server that accepts the Init and finds 102 records, but answers every Present with
// something that is not a PresentResponse (no record, no error text).
class SocketSinFichas final : public interchange::SocketZ3950 {
public:
    // Number of Init requests sent. The client starts each page with one, so this counts searches
    // without a server log.
    int inicios = 0;
    // Connects at once, whatever the host and port, so the client has nothing to wait for and no
    // real connection is opened.
    void Conectar(const QString &, quint16) override { m_conectado = true; }
    bool Conectado() const override { return m_conectado; }
    bool Fallido() const override { return false; }
    QString IpLocal() const override { return QStringLiteral("127.0.0.1"); }
    bool Enviar(const QByteArray &datos) override
    {
        // The first octet of a request is its tag: B4 for Init, B6 for the search, B8 for Present,
        // as in the requests test. The read needs at least one octet in the array.
        const auto tipo = static_cast<quint8>(datos.at(0));
        inicios += tipo == 0xB4;
        // The search gets its own reply and any other request gets the Init reply. That accepts
        // the Init, and for a Present it is a reply of the wrong kind, which leaves the client
        // without a record.
        m_pendiente += QByteArray::fromHex(tipo == 0xB6 ? "B706970166980100" : "B5038C01FF");
        return true;
    }
    // Hands over what is queued and empties the queue in one step, so a reply is read once and the
    // next call returns an empty array until something else is sent.
    QByteArray Recibir() override { return std::exchange(m_pendiente, {}); }
    void Cerrar() override { m_conectado = false; }

private:
    bool m_conectado = false;
    QByteArray m_pendiente;
};

// The import fixture (libraries 3 and 5), with library 12 and the windows registered.
class VentanaZ3950 : public pruebas::ImportacionBD {
protected:
    void SetUp() override
    {
        ImportacionBD::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be checked here before the SQL runs against a fixture that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        Sql(QStringLiteral(
            "INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (12, 'Biblioteca Central');"));
        // Registers the windows under their names. Without it CargarVentanaActividad could not
        // find "FrmZ3950cliente" in Abrir().
        interchange::ui::InstalarIntercambio();
    }
    void TearDown() override
    {
        // The tests write server entries into the global configuration, so it is reset here or the
        // next test would start with the server of this one.
        core::ReiniciarConfiguracion();
        ImportacionBD::TearDown();
    }

    // Loads the window as the menu would, but without showing it, and hands its ownership to the
    // caller. A wrong type gives null after a failed expectation; ASSERT cannot be used in a
    // function that returns a value, so callers check the pointer themselves.
    static std::unique_ptr<FrmZ3950cliente> Abrir()
    {
        auto *w = qobject_cast<FrmZ3950cliente *>(shell::ui::CargarVentanaActividad(QStringLiteral("FrmZ3950cliente")));
        EXPECT_NE(w, nullptr);
        if (w) {
            // Both waits are bounded so that a server that does not connect or answer costs a test
            // little time. Tests that need a shorter answer wait set it again after this call.
            w->Winsock1().EsperaConexion = 1500;
            w->Winsock1().EsperaRespuesta = 1500;
        }
        return std::unique_ptr<FrmZ3950cliente>(w);
    }
    static void Servidor(int puerto, const QString &base = QStringLiteral("Default"),
                         const QString &porPagina = QStringLiteral("5"))
    {
        core::config().ServidoresZ3950 =
            QStringLiteral("127.0.0.1:%1/%2  <Servidor de prueba>%3#\\#").arg(puerto).arg(base, porPagina);
    }
    // The click returns when the search has ended, so the results can be checked on the next line.
    // The same button goes back to the query when results are showing, so this expects the window
    // on its query face.
    static void Buscar(FrmZ3950cliente &w, const QString &expresion)
    {
        w.Text1->setText(expresion);
        w.CmdBuscar->click();
    }
    // The positions the list shows, as its lines start.
    static QStringList Posiciones(const FrmZ3950cliente &w)
    {
        QStringList p;
        // Keeps the text before the first space of each line: "01  PQ8180.17 .A73 ..." gives "01",
        // and a line that reports a missing record still gives its position.
        for (int i = 0; i < w.Encontrados->count(); ++i)
            p << w.Encontrados->item(i)->text().section(QLatin1Char(' '), 0, 0);
        return p;
    }
    // The expected counterpart of Posiciones(), both ends included. Numbers are padded to two
    // digits and longer ones are left whole: Del(6, 7) is 06 and 07, and 100 stays 100.
    static QStringList Del(int desde, int hasta)
    {
        QStringList p;
        for (int i = desde; i <= hasta; ++i)
            p << QString::number(i).rightJustified(2, QLatin1Char('0'));
        return p;
    }
    static bool CaraDeConsulta(const FrmZ3950cliente &w)
    {
        // Uses isHidden() because the children of a window that was not shown are not visible,
        // whatever their own state. The button text is needed as well: a failed search also shows
        // the help page, but with "Nueva búsqueda" on the button.
        return !w.WebBrowser1->isHidden() && w.display->isHidden() && w.CmdBuscar->text() == QStringLiteral("&Buscar");
    }
};

// A yaz-ztest started for the test; skipped when the tool is not installed.
#define CON_ZTEST(z)                                                                                                   \
    if (!pruebas::ServidorZtest::Hay())                                                                                \
        GTEST_SKIP() << "yaz-ztest is not installed";                                                                  \
    pruebas::ServidorZtest z;                                                                                          \
    ASSERT_TRUE(z.Listo())

// Opened by its menu name with no server: the box, the search refused, and two clicks on
// "&Regresar" to close a window that never searched.
TEST_F(VentanaZ3950, DesdeElMenuSinServidor)
{
    core::config().ServidoresZ3950.clear();
    // These start with values that the checks after the window reject, so the test fails if the
    // function given to ConVentanaModal never runs.
    int clicsParaCerrar = 0;
    bool buscarHabilitado = true;
    QString servidor;
    const bool abierta = pruebas::ConVentanaModal<FrmZ3950cliente>(
        [] { shell::ui::AbrirVentanaActividad(QStringLiteral("FrmZ3950cliente")); },
        [&](FrmZ3950cliente &w) {
            // The box about the missing server may come after the window is up, so the test waits
            // up to three seconds for it before reading the widgets.
            EXPECT_TRUE(QTest::qWaitFor([] { return !dialogosPrueba().cajas.isEmpty(); }, 3000));
            buscarHabilitado = w.CmdBuscar->isEnabled();
            servidor = w.lblServidor->text();
            EXPECT_EQ(w.windowTitle(), QStringLiteral("QUIRVA9"));
            EXPECT_TRUE(CaraDeConsulta(w));
            EXPECT_FALSE(w.EjemplaresFicha->isEnabled());
            EXPECT_EQ(w.cboBibliotecas->currentText(), QStringLiteral("  < Seleccione la biblioteca destino >"));
            // More than 1 excludes both "not found", which is -1, and the first two places, the
            // prompt at 0 among them.
            EXPECT_GT(w.cboBibliotecas->findText(QStringLiteral("12 - Biblioteca Central")), 1);
            // The first click leaves the window open and the second closes it, so the loop ends at
            // 2. The bound of 3 keeps a window that refuses to close from hanging the test.
            while (w.isVisible() && clicsParaCerrar < 3) {
                ++clicsParaCerrar;
                w.cmdTerminar->click();
            }
        });
    EXPECT_TRUE(abierta);
    EXPECT_FALSE(buscarHabilitado);
    EXPECT_EQ(servidor, QStringLiteral("[No  existe un servidor Z39.50 definido]"));
    EXPECT_EQ(clicsParaCerrar, 2);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("Es necesario capturar al menos un servidor Z39.50"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Informacion);
    EXPECT_FALSE(interchange::sesionInterchange().HayServidorZ3950);
    EXPECT_EQ(interchange::sesionInterchange().NumResultadosZ3950, 20);
}

// Activation shows the current server; a value with "<" and no ">" after it is the error
// box of Form_Activate; the return from the server list activates the window again.
TEST_F(VentanaZ3950, ActivacionYRegresoDeLaListaDeServidores)
{
    auto w = Abrir();
    ASSERT_TRUE(w);
    // Two entries are stored and the label takes the name of the first.
    core::config().ServidoresZ3950 =
        QStringLiteral("127.0.0.1:210/default  <Servidor Z39.50 predeterminado>5#\\#otro:210/x  <Otro>5#\\#");
    w->Form_Activate();
    EXPECT_EQ(w->lblServidor->text(), QStringLiteral("Servidor Z39.50 predeterminado"));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    // The failure happens before the label is changed, so the name from the previous activation is
    // still there below.
    core::config().ServidoresZ3950 = QStringLiteral("a:1/b  <sin cierre");
    w->Form_Activate();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("Error número \"5\" ( \"Llamada a procedimiento o argumento no válido\") en el "
                             "Procedimiento \"Form_Activate\" del \"Formulario FrmZ3950cliente\" en la línea número "
                             "\"0\""));
    EXPECT_EQ(w->lblServidor->text(), QStringLiteral("Servidor Z39.50 predeterminado"));

    // The stored list's one server chosen there: shown and searchable on the way back.
    core::config().ServidoresZ3950.clear();
    w->Form_Activate();
    ASSERT_FALSE(w->CmdBuscar->isEnabled());
    // Drops the boxes shown so far, so that the exact list compared after the server is chosen
    // holds one message.
    dialogosPrueba().Limpiar();
    // The click on CmdConfig does not return until the server list is closed, so the lines after
    // it already see the window activated again.
    const bool abierta = pruebas::ConVentanaModal<interchange::ui::ConfigurarZ>([&] { w->CmdConfig->click(); },
                                                                                [](interchange::ui::ConfigurarZ &c) {
                                                                                    c.SeleccionarCmd->click();
                                                                                    c.RegresarCMD->click();
                                                                                });
    EXPECT_TRUE(abierta);
    EXPECT_EQ(w->lblServidor->text(), QStringLiteral("Servidor Z39.50 predeterminado"));
    EXPECT_TRUE(w->CmdBuscar->isEnabled());
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{QStringLiteral("El servidor \"Servidor Z39.50 predeterminado\" ha sido seleccionado")});

    // Typing enables the search for a non-empty expression only once a server was set up.
    interchange::sesionInterchange().HayServidorZ3950 = true;
    w->Text1->setText(QStringLiteral("x"));
    EXPECT_TRUE(w->CmdBuscar->isEnabled());
    w->Text1->clear();
    EXPECT_FALSE(w->CmdBuscar->isEnabled());
    // Clears the flag and types a non-empty text, to show that the text alone does not enable the
    // button.
    interchange::sesionInterchange().HayServidorZ3950 = false;
    w->Text1->setText(QStringLiteral("y"));
    EXPECT_FALSE(w->CmdBuscar->isEnabled());
}

TEST_F(VentanaZ3950, AyudaSePliegaYLaLigaDeLaAgenciaSeAbreConElEscritorio)
{
    auto w = Abrir();
    ASSERT_TRUE(w);
    // Reads the page again on every call, because each link followed changes its text.
    const auto texto = [&w] { return w->WebBrowser1->toPlainText(); };
    EXPECT_TRUE(texto().startsWith(QStringLiteral("Importación por Z39.50")));
    EXPECT_TRUE(texto().contains(QStringLiteral("Mostrar como hacer una consulta")));
    EXPECT_FALSE(texto().contains(QStringLiteral("Para realizar una búsqueda")));

    // Emits the link signal directly, with no need to find the link on the page. Fragments ending
    // in "-abrir" and "-cerrar" unfold and fold one section and leave the other as it was.
    emit w->WebBrowser1->anchorClicked(QUrl(QStringLiteral("#consulta-abrir")));
    EXPECT_TRUE(texto().contains(QStringLiteral("Para realizar una búsqueda")));
    EXPECT_TRUE(texto().contains(QStringLiteral("Importar titulo")));
    EXPECT_FALSE(texto().contains(QStringLiteral("Mostrar como hacer una consulta")));
    EXPECT_TRUE(texto().contains(QStringLiteral("Mostrar como configurar la conexión al servidor Z39.50")));

    emit w->WebBrowser1->anchorClicked(QUrl(QStringLiteral("#conexion-abrir")));
    EXPECT_TRUE(texto().contains(QStringLiteral("Para conectarse a servidores Z39.50")));
    EXPECT_TRUE(texto().contains(QStringLiteral("\"default\"")));
    emit w->WebBrowser1->anchorClicked(QUrl(QStringLiteral("#consulta-cerrar")));
    EXPECT_TRUE(texto().contains(QStringLiteral("Mostrar como hacer una consulta")));
    EXPECT_TRUE(texto().contains(QStringLiteral("Para conectarse a servidores Z39.50")));
    // The links within the page were handled by the window; nothing has been passed to the desktop
    // up to here.
    EXPECT_TRUE(dialogosPrueba().abiertos.isEmpty());

    // An outside address leaves the page alone and is handed to the desktop, which the test setup
    // records in abiertos.
    emit w->WebBrowser1->anchorClicked(QUrl(QStringLiteral("https://www.loc.gov/z3950/agency/")));
    EXPECT_EQ(dialogosPrueba().abiertos, QStringList{QStringLiteral("https://www.loc.gov/z3950/agency/")});
}

// Seven hits at five a page: ">>" and "<<" page through them and beep at the ends; each
// page is a search of its own.
TEST_F(VentanaZ3950, PaginasDeCincoConSieteResultados)
{
    // The macro can return from the test, so it comes first. It also declares z in this scope,
    // before the window, so the server is destroyed after the window that talks to it.
    CON_ZTEST(z);
    Servidor(z.Puerto());
    auto w = Abrir();
    ASSERT_TRUE(w);
    // The test server finds as many records as the number in the query says, so "7" gives seven
    // hits and the page size cuts them to five.
    Buscar(*w, QStringLiteral("7"));
    EXPECT_EQ(Posiciones(*w), Del(1, 5));
    EXPECT_EQ(w->Label9->text(), QStringLiteral("Se encontraron  7 registros"));
    EXPECT_EQ(w->lblExpresion->text(), QStringLiteral("7"));
    EXPECT_FALSE(w->display->isHidden());
    EXPECT_TRUE(w->WebBrowser1->isHidden());
    EXPECT_EQ(w->CmdBuscar->text(), QStringLiteral("Nueva búsqueda"));
    EXPECT_TRUE(w->CmdBuscar->isEnabled());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->cmdTerminar->text(), QStringLiteral("&Terminar"));
    EXPECT_TRUE(w->EstadoLbl->text().isEmpty());
    EXPECT_EQ(w->lblMensaje->text(), QStringLiteral("Descargando 5 de 5"));

    // The second page would run from 6 to 10 but stops at the last hit, 7.
    w->cmdNext->click();
    EXPECT_EQ(Posiciones(*w), Del(6, 7));
    EXPECT_EQ(dialogosPrueba().beeps, 0);
    w->cmdNext->click();
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    EXPECT_EQ(Posiciones(*w), Del(6, 7));
    w->cmdPrevious->click();
    EXPECT_EQ(Posiciones(*w), Del(1, 5));
    w->cmdPrevious->click();
    EXPECT_EQ(dialogosPrueba().beeps, 2);
    EXPECT_EQ(Posiciones(*w), Del(1, 5));
    // The log is written by another process, so wait for the line to appear before counting.
    EXPECT_TRUE(z.EsperaLog(QStringLiteral("Init OK")));
    // Three searches: the first one, the step forward and the step back. The two clicks that
    // beeped did not reach the server.
    EXPECT_EQ(z.Log().count(QStringLiteral("Init OK")), 3);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));

    // Closing after a search with hits takes one click and puts the start back.
    QSignalSpy cerrada(w.get(), &QDialog::finished);
    w->cmdTerminar->click();
    EXPECT_EQ(cerrada.count(), 1);
    // The session outlives the window; with the start left elsewhere, the next window would not
    // begin at the first record.
    EXPECT_EQ(interchange::sesionInterchange().InicioZ3950, 1);
}

TEST_F(VentanaZ3950, CientoVeinteAPaginasDeCincuenta)
{
    CON_ZTEST(z);
    Servidor(z.Puerto(), QStringLiteral("Default"), QStringLiteral("50"));
    auto w = Abrir();
    ASSERT_TRUE(w);
    Buscar(*w, QStringLiteral("120"));
    EXPECT_EQ(Posiciones(*w), Del(1, 50));
    w->cmdNext->click();
    EXPECT_EQ(Posiciones(*w), Del(51, 100));
    w->cmdNext->click();
    EXPECT_EQ(Posiciones(*w), Del(101, 120));
    w->cmdNext->click();
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    // Going back subtracts a whole page and not the 20 lines on screen: from 101 to 51, which
    // shows 51 to 100 again.
    w->cmdPrevious->click();
    EXPECT_EQ(Posiciones(*w), Del(51, 100));
}

// The records per page come from the server entry; nothing from 1 to 100 gives 5.
TEST_F(VentanaZ3950, RegistrosPorPaginaDeLaEntrada)
{
    CON_ZTEST(z);
    // With seven hits, five lines prove the fallback: if 150 were accepted, all seven would be
    // listed. The value 100 is still valid and is cut by the hits, hence 7.
    const struct {
        const char *porPagina;
        int lineas;
    } casos[] = {{"3", 3}, {"150", 5}, {"0", 5}, {"", 5}, {"x", 5}, {"100", 7}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.porPagina);
        Servidor(z.Puerto(), QStringLiteral("Default"), QString::fromLatin1(c.porPagina));
        // A new window for each value, destroyed at the end of the turn, so no page size or result
        // is carried over from the previous case.
        auto w = Abrir();
        ASSERT_TRUE(w);
        Buscar(*w, QStringLiteral("7"));
        EXPECT_EQ(Posiciones(*w), Del(1, c.lineas));
    }
}

// Host, port, base and records per page as read from the session value, whatever its form;
// nothing listens on the port, so each search ends at the refused connection.
TEST_F(VentanaZ3950, ServidorLeidoDeCadaFormaDelValor)
{
    quint16 cerrado = 0;
    {
        // Port 0 asks the system for a free port. The listener is closed at the end of the block,
        // which leaves a port number where connections are refused.
        QTcpServer libre;
        ASSERT_TRUE(libre.listen(QHostAddress::LocalHost, 0));
        cerrado = libre.serverPort();
    }
    const QString p = QString::number(cerrado);
    // The name may hold ":" and "/" without disturbing host or base, and "7##9" reads as 79
    // because the marks are dropped. A leading zero in the port is harmless. What is absent gets a
    // default: port 210, base "Default" and 20 records, whereas a name followed by no number lists
    // 5.
    const struct {
        QString valor, host;
        int puerto;
        QString base;
        int porPagina;
    } casos[] = {
        {QStringLiteral("127.0.0.1:%1/libros  <Desc: a/b>50#\\#otro:1/x  <Otra>5#\\#").arg(p),
         QStringLiteral("127.0.0.1"), cerrado, QStringLiteral("libros"), 50},
        {QStringLiteral("127.0.0.1:%1/libros  <Desc>7##9").arg(p), QStringLiteral("127.0.0.1"), cerrado,
         QStringLiteral("libros"), 79},
        {QStringLiteral("127.0.0.1:0%1/Default").arg(p), QStringLiteral("127.0.0.1"), cerrado,
         QStringLiteral("Default"), 20},
        {QStringLiteral("127.0.0.1/libros"), QStringLiteral("127.0.0.1"), 210, QStringLiteral("libros"), 20},
        {QStringLiteral("127.0.0.1:%1").arg(p), QStringLiteral("127.0.0.1"), cerrado, QStringLiteral("Default"), 20},
        {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"), 210, QStringLiteral("Default"), 20},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(qPrintable(c.valor));
        dialogosPrueba().Limpiar();
        core::config().ServidoresZ3950 = c.valor;
        auto w = Abrir();
        ASSERT_TRUE(w);
        Buscar(*w, QStringLiteral("LIBROS"));
        // Read after the search, when the session holds the values taken from this entry.
        const interchange::SesionInterchange &s = interchange::sesionInterchange();
        EXPECT_EQ(s.HostZ3950, c.host);
        EXPECT_EQ(s.PuertoZ3950, c.puerto);
        EXPECT_EQ(s.BaseDatosZ3950, c.base);
        EXPECT_EQ(s.RegistrosPaginaZ3950, c.porPagina);
        // The port in the message shows which one was tried, so the two entries without a port
        // must name 210.
        EXPECT_EQ(dialogosPrueba().Textos(),
                  QStringList{QStringLiteral("No se pudo conectar al servidor 127.0.0.1:%1").arg(c.puerto)});
        EXPECT_EQ(w->Label9->text(), QStringLiteral("No se pudo conectar al servidor..."));
    }
}

// A changed expression turns ">>" into a return to the query face, with no search.
TEST_F(VentanaZ3950, ExpresionCambiadaYPaginarVuelveALaConsulta)
{
    CON_ZTEST(z);
    Servidor(z.Puerto());
    auto w = Abrir();
    ASSERT_TRUE(w);
    Buscar(*w, QStringLiteral("7"));
    ASSERT_EQ(Posiciones(*w), Del(1, 5));
    // A selected line and a library other than the prompt at index 0 are both needed to enable the
    // import button.
    w->Encontrados->setCurrentRow(0);
    w->cboBibliotecas->setCurrentIndex(1);
    EXPECT_TRUE(w->EjemplaresFicha->isEnabled());
    // Differs from the expression that was searched, so the next page of "7" no longer matches
    // what is typed.
    w->Text1->setText(QStringLiteral("8"));
    w->cmdNext->click();
    EXPECT_TRUE(CaraDeConsulta(*w));
    EXPECT_FALSE(w->EjemplaresFicha->isEnabled());
    // The text is selected on return, so typing replaces it.
    EXPECT_EQ(w->Text1->selectedText(), QStringLiteral("8"));
    EXPECT_TRUE(z.EsperaLog(QStringLiteral("Init OK")));
    // Still the one Init of the first search: the click on ">>" did not connect.
    EXPECT_EQ(z.Log().count(QStringLiteral("Init OK")), 1);
    // "Nueva búsqueda" with the text unchanged also goes back, and the next click searches.
    w->CmdBuscar->click();
    EXPECT_FALSE(CaraDeConsulta(*w));
    EXPECT_EQ(Posiciones(*w), Del(1, 5));
    w->CmdBuscar->click();
    EXPECT_TRUE(CaraDeConsulta(*w));
}

// Past position 100 a record that does not come names the limit; before it, the (empty)
// error text of the reply.
TEST_F(VentanaZ3950, SinRegistroPasadoElCienSeNombraElLimite)
{
    // The port does not matter, since the client is replaced below; the entry is there for its 100
    // records per page.
    Servidor(2100, QStringLiteral("Default"), QStringLiteral("100"));
    auto w = Abrir();
    ASSERT_TRUE(w);
    auto socket = std::make_unique<SocketSinFichas>();
    // Taken before the move, while the unique_ptr still owns the socket. The window's client owns
    // it afterwards, so the pointer is good only while that client lives.
    SocketSinFichas *falso = socket.get();
    w->PonerCliente(std::make_unique<interchange::ClienteZ3950>(std::move(socket)));
    Buscar(*w, QStringLiteral("LIBROS"));
    ASSERT_EQ(w->Encontrados->count(), 100);
    // Row 99 is position 100, the last one before the limit is named.
    EXPECT_EQ(w->Encontrados->item(99)->text(), QStringLiteral("100  ... error: no se recuperó registro "));
    EXPECT_TRUE(w->Label9->text().isEmpty()) << qPrintable(w->Label9->text());
    w->cmdNext->click();
    // The 102 hits leave two for the second page, both past 100, and that is when the result line
    // changes.
    EXPECT_EQ(Posiciones(*w), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_EQ(w->Label9->text(),
              QStringLiteral("..No se pueden recuperar mas de 100 regs., pruebe con una búsqueda más específica"));
    EXPECT_EQ(falso->inicios, 2);
    w->Encontrados->setCurrentRow(0);
    w->cboBibliotecas->setCurrentIndex(1);
    // Row 0 is now position 101, which came without a record, so the import stops at the warning
    // and asks nothing.
    w->EjemplaresFicha->click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("No se puede importar registro")});
}

// The expression goes out in capitals without accents, its words joined by "and".
TEST_F(VentanaZ3950, LaExpresionSeEnviaDepurada)
{
    CON_ZTEST(z);
    Servidor(z.Puerto());
    auto w = Abrir();
    ASSERT_TRUE(w);
    Buscar(*w, QStringLiteral("Cien años de soledad"));
    // Waits for the last word of the query, so that the whole line is in the log when it is
    // compared.
    EXPECT_TRUE(z.EsperaLog(QStringLiteral("SOLEDAD"))) << qPrintable(z.Log());
    // Four words need three "and", nested to the left: ((CIEN and AÑOS) and DE) and SOLEDAD. The Ñ
    // is kept, since it is a letter and not an accented N.
    EXPECT_TRUE(
        z.Log().contains(QStringLiteral("@and @and @and @attr 4=2 CIEN @attr 4=2 AÑOS @attr 4=2 DE @attr 4=2 SOLEDAD")))
        << qPrintable(z.Log());
}

// A search the server refuses: the help page again, the diagnostic in the result line.
TEST_F(VentanaZ3950, BusquedaSinResultadosMuestraElDiagnostico)
{
    CON_ZTEST(z);
    Servidor(z.Puerto(), QStringLiteral("nonexistent"));
    auto w = Abrir();
    ASSERT_TRUE(w);
    Buscar(*w, QStringLiteral("7"));
    // The start and the end are checked apart, so the server's own wording of the diagnostic can
    // vary.
    EXPECT_TRUE(w->Label9->text().startsWith(QStringLiteral("No se encontró información (diagnóstico 109: ")))
        << qPrintable(w->Label9->text());
    EXPECT_TRUE(w->Label9->text().endsWith(QLatin1Char(')')));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("No se encontró información..."));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Consultas"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Exclamacion);
    // The help page is back although the button still says "Nueva búsqueda", so this is not yet
    // the query face.
    EXPECT_FALSE(w->WebBrowser1->isHidden());
    EXPECT_EQ(w->Encontrados->count(), 0);
    EXPECT_EQ(w->CmdBuscar->text(), QStringLiteral("Nueva búsqueda"));
    // Without hits, "Cancelar" stays and the first click only relabels it.
    EXPECT_EQ(w->cmdTerminar->text(), QStringLiteral("Cancelar"));
    QSignalSpy cerrada(w.get(), &QDialog::finished);
    w->cmdTerminar->click();
    EXPECT_EQ(cerrada.count(), 0);
    EXPECT_EQ(w->cmdTerminar->text(), QStringLiteral("&Terminar"));
}

// A server that accepts and never answers: a timer firing inside the wait tries every way
// of closing, and none is taken until the wait has ended.
TEST_F(VentanaZ3950, CerrarDuranteLaEsperaSeIgnora)
{
    pruebas::EscuchaTcp mudo(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(mudo.Escuchando());
    Servidor(mudo.Puerto());
    auto w = Abrir();
    ASSERT_TRUE(w);
    // Must stay well above the 300 ms of the timer below; otherwise the wait would end before the
    // timer tries to close the window.
    w->Winsock1().EsperaRespuesta = 1000;
    w->show();
    QSignalSpy cerrada(w.get(), &QDialog::finished);
    // Both start opposite to what is expected, so the test fails if the timer never fires during
    // the wait.
    bool ocupada = false, habilitada = true;
    QTimer::singleShot(300, w.get(), [&] {
        ocupada = w->Ocupada();
        habilitada = w->isEnabled();
        w->close();
        w->reject();
        w->cmdTerminar->click();
    });
    // Does not return until the wait runs out. The timer can fire inside it because the wait keeps
    // processing events, which is also why the window has to guard itself against being closed
    // there.
    Buscar(*w, QStringLiteral("7"));
    EXPECT_TRUE(ocupada);
    EXPECT_FALSE(habilitada);
    EXPECT_EQ(cerrada.count(), 0);
    EXPECT_TRUE(w->isVisible());
    // The label reads the same as for a refused connection; the box tells that the server accepted
    // but did not answer.
    EXPECT_EQ(w->Label9->text(), QStringLiteral("No se pudo conectar al servidor..."));
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{QStringLiteral("No hay respuesta del servidor... ")});
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->Ocupada());
    // The same call that was ignored during the wait now closes the window, so the block ends with
    // the search.
    w->close();
    EXPECT_EQ(cerrada.count(), 1);
}

// Queries and servers beyond what the requests can carry are refused before connecting.
TEST_F(VentanaZ3950, LimitesDelProtocoloSeRechazanSinConectar)
{
    // Accepts connections and counts them, which lets the test prove that a refused query never
    // reached the server.
    pruebas::EscuchaTcp mudo(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(mudo.Escuchando());
    const QString limites =
        QStringLiteral("La consulta excede los límites del protocolo (11 palabras de hasta 105 caracteres)");
    const QString doce = QStringLiteral("UNO*DOS*TRES*CUATRO*CINCO*SEIS*SIETE*OCHO*NUEVE*DIEZ*ONCE*DOCE");
    // The message gives 105, the limit for a word alone; in a combination up to 108 fit, so that
    // case needs 109. Port 70000 does not fit the quint16 that Conectar takes, where it would turn
    // into 70000 - 65536 = 4464, another port.
    const struct {
        const char *nombre;
        QString expresion, base, puerto, caja;
    } casos[] = {
        {"doce palabras", doce, QStringLiteral("Default"), QString::number(mudo.Puerto()), limites},
        {"palabra de 106", QString(106, QLatin1Char('A')), QStringLiteral("Default"), QString::number(mudo.Puerto()),
         limites},
        {"109 en combinación", QString(109, QLatin1Char('A')) + QStringLiteral("*B"), QStringLiteral("Default"),
         QString::number(mudo.Puerto()), limites},
        {"base de 101", QStringLiteral("LIBROS"), QString(101, QLatin1Char('d')), QString::number(mudo.Puerto()),
         limites},
        {"puerto 70000", QStringLiteral("LIBROS"), QStringLiteral("Default"), QStringLiteral("70000"),
         QStringLiteral("No se pudo conectar al servidor 127.0.0.1:70000")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogosPrueba().Limpiar();
        core::config().ServidoresZ3950 = QStringLiteral("127.0.0.1:%1/%2  <Mudo>5").arg(c.puerto, c.base);
        auto w = Abrir();
        ASSERT_TRUE(w);
        Buscar(*w, c.expresion);
        EXPECT_EQ(dialogosPrueba().Textos(), QStringList{c.caja});
        EXPECT_EQ(w->CmdBuscar->text(), QStringLiteral("Nueva búsqueda"));
        EXPECT_TRUE(w->isEnabled());
    }
    // Checked once after the loop, so a connection from any of the cases would show.
    EXPECT_EQ(mudo.Aceptadas(), 0);
    // Eleven words of 108 letters fit: that one connects.
    QStringList once;
    // Words of the letters A to K, at the limits for number and length together.
    for (int i = 0; i < 11; ++i)
        once << QString(108, QChar(u'A' + i));
    core::config().ServidoresZ3950 = QStringLiteral("127.0.0.1:%1/Default  <Mudo>5").arg(mudo.Puerto());
    auto w = Abrir();
    ASSERT_TRUE(w);
    // The listener will not answer, so the wait is cut short; what matters is that the connection
    // was made.
    w->Winsock1().EsperaRespuesta = 500;
    Buscar(*w, once.join(QLatin1Char('*')));
    EXPECT_EQ(mudo.Aceptadas(), 1);
}

// The import of a listed record: the missing record, the library, the question (No by
// default) and the record stored in the library chosen, as many times as asked.
TEST_F(VentanaZ3950, ImportarLaFichaElegida)
{
    auto w = Abrir();
    ASSERT_TRUE(w);
    interchange::SesionInterchange &s = interchange::sesionInterchange();
    // Stands in for a search: the session is filled by hand, and index 0 belongs to the first line
    // of the list. A field is a "¦", a three-digit tag and its text.
    s.FichasVistaZ3950[0] = QStringLiteral("¦050PQ8180.17 .A73¦100García Márquez, Gabriel¦245Cien años de soledad "
                                           "/¦260Buenos Aires : Sudamericana, 1967.¦300351 p.Ì");
    // The literal is split after \x1F because a hex escape takes every hex digit that follows, and
    // the "aC" of the text would be read as part of it. The title is UTF-8, with C3 B1 for the ñ.
    s.FichasISOZ3950[0] = pruebas::marc::RegistroISO("nam a", {{"001", "77"},
                                                               {"245", QByteArray("10\x1F"
                                                                                  "aCien a\xC3\xB1os de soledad /")}});
    w->Encontrados->addItem(QStringLiteral("01  PQ8180.17 .A73 ..."));
    // The second line has no record behind it, so choosing it leads to the warning below.
    w->Encontrados->addItem(QStringLiteral("02  ... error: no se recuperó registro "));

    w->cboBibliotecas->setCurrentIndex(w->cboBibliotecas->findText(QStringLiteral("12 - Biblioteca Central")));
    EXPECT_FALSE(w->EjemplaresFicha->isEnabled());
    w->Encontrados->setCurrentRow(1);
    EXPECT_TRUE(w->EjemplaresFicha->isEnabled());
    w->EjemplaresFicha->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("La información de esta ficha no se ha recuperado con éxito del servidor\r\npor lo que no "
                             "se puede realizar la importación de este registro"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("No se puede importar registro"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Exclamacion);

    dialogosPrueba().Limpiar();
    w->Encontrados->setCurrentRow(0);
    w->cboBibliotecas->setCurrentIndex(0);
    EXPECT_FALSE(w->EjemplaresFicha->isEnabled());
    // Calls the handler directly, because click() does nothing on a disabled button. The handler
    // checks the library by itself.
    w->EjemplaresFicha_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("Se requiere seleccionar una biblioteca a la cual se cargarán las fichas que se "
                             "importen\r\nfavor de seleccionarla de la lista"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Falta indicar la biblioteca destino"));

    // The question, answered by its default button.
    dialogosPrueba().Limpiar();
    w->cboBibliotecas->setCurrentIndex(w->cboBibliotecas->findText(QStringLiteral("12 - Biblioteca Central")));
    w->EjemplaresFicha->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    // One line per field, without the tags. The ISO record holds no author or imprint, so this
    // text comes from the view and not from the record to be stored.
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("PQ8180.17 .A73\r\nGarcía Márquez, Gabriel\r\nCien años de soledad /\r\nBuenos Aires : "
                             "Sudamericana, 1967.\r\n351 p.\r\n\r\n¿ Desea agregar esta ficha a su acervo ?"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Incorporar ficha desde el servidor"));
    EXPECT_EQ(dialogosPrueba().cajas[0].botones, core::Botones::SiNo);
    // With no answer queued the default button applies, and nothing has been stored.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas")).toInt(), 0);

    for (int vez = 1; vez <= 2; ++vez) {
        dialogosPrueba().Limpiar();
        // One answer per import: it is used up by the question, and without a new one the second
        // pass would fall back to No.
        dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
        w->EjemplaresFicha->click();
        // The question is recorded first, so the result is the last text.
        EXPECT_EQ(dialogosPrueba().Textos().last(),
                  QStringLiteral("Ficha importada al acervo de manera satisfactoria"));
        // The count follows vez, so importing the same record again adds a second row instead of
        // being rejected or replacing the first.
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca = 12 AND estatus = "
                                       "'Z39' AND titulo LIKE 'Cien años de soledad%'"))
                      .toInt(),
                  vez);
        // Every import also leaves one FIZ39 entry, so two imports give two.
        EXPECT_EQ(
            Valor(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIZ39'")).toInt(),
            vez);
    }
    // The record goes to the library chosen in the list and to no other.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca <> 12")).toInt(), 0);
    EXPECT_EQ(w->Encontrados->count(), 2);
}

}  // namespace
