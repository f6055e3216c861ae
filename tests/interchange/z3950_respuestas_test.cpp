// Replies as the client reads them: from a server inside the test that answers each request
// from a script, and straight through the BER reader. Untrusted bytes never crash the
// client nor hold it past its wait.
#include "interchange/ber.h"
#include "interchange/z3950.h"

#include "registros_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace {

using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;

// A definite-length element, in the shortest form.
QByteArray Tlv(const QByteArray &etiqueta, const QByteArray &contenido)
{
    // The loop takes the low octet first and prepends, which leaves the length in big-endian
    // order: 300 gives 2C, then 01 2C.
    QByteArray largo;
    for (qsizetype n = contenido.size(); n > 0; n >>= 8)
        largo.prepend(static_cast<char>(n & 0xFF));
    // Below 128 the length is a single octet, and an empty content, for which the loop adds
    // nothing, gets its 00 here. Longer contents get a prefix with the count of length octets: 300
    // becomes 82 01 2C.
    if (contenido.size() < 128)
        largo = QByteArray(1, static_cast<char>(contenido.size()));
    else
        largo.prepend(static_cast<char>(0x80 | largo.size()));
    return etiqueta + largo + contenido;
}
QByteArray H(const char *hex) { return QByteArray::fromHex(hex); }

// Differs from the reply in InicioRechazado only in the last octet, FF here and 00 there; that
// octet decides whether the client opens the session.
const QByteArray InicioAceptado = H("B5038C01FF");
// `cuenta` is the number's raw octets, not its digits, so a test can also write long or negative
// values.
QByteArray RespuestaBusqueda(const QByteArray &cuenta) { return Tlv(H("B7"), Tlv(H("97"), cuenta) + H("980100")); }
// A PresentResponse carrying `registro` as an octet-aligned USMARC record.
QByteArray RespuestaFicha(const QByteArray &registro)
{
    // The wrappers are built from the inside out, each `Tlv` measuring what it holds, so a record
    // of any size gets correct lengths at every level.
    const QByteArray externo = Tlv(H("A1"), H("06072A8648CE13050A") + Tlv(H("81"), registro));
    return Tlv(H("B9"), H("9801019901029B0100") + Tlv(H("BC"), Tlv(H("30"), Tlv(H("A1"), externo))));
}

// A Z39.50 server in the test: it reads whole requests and answers each from a script.
class ServidorFalso {
public:
    using Guion = std::function<void(QTcpSocket *, int numero, const QByteArray &solicitud)>;
    explicit ServidorFalso(Guion guion) : m_guion(std::move(guion))
    {
        m_servidor.listen(QHostAddress::LocalHost, 0);
        // Server and client share one thread: the server accepts, reads and answers only while a
        // wait of the client runs the event loop.
        QObject::connect(&m_servidor, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_servidor.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Lee(s); });
        });
    }
    quint16 Puerto() const { return m_servidor.serverPort(); }
    QList<QByteArray> solicitudes;

private:
    void Lee(QTcpSocket *s)
    {
        // A read may bring part of a request or more than one, so the octets gather here until the
        // BER reader finds a whole element. The buffer is shared by all connections, so a server
        // serves one client at a time.
        m_pendiente += s->readAll();
        qsizetype largo = 0;
        while (ber::ElementoCompleto(m_pendiente, largo) == ber::Lectura::Completa) {
            // The request is stored and taken off the buffer before the script runs, so the
            // script's numbers start at 1 and the request is already in `solicitudes`.
            solicitudes << m_pendiente.left(largo);
            m_pendiente.remove(0, largo);
            m_guion(s, static_cast<int>(solicitudes.size()), solicitudes.last());
        }
    }
    QTcpServer m_servidor;
    QByteArray m_pendiente;
    Guion m_guion;
};

// Init accepted, one hit, then `ficha` for the first Present and a proper record after it.
struct Sesion {
    explicit Sesion(std::function<void(QTcpSocket *)> ficha)
        : servidor([ficha](QTcpSocket *s, int n, const QByteArray &) {
              // `n` counts requests, not record positions: Ficha(1) is request 3 and Ficha(2)
              // after it is request 4. If the first reply made the client close, request 4 never
              // arrives.
              if (n == 1)
                  s->write(InicioAceptado);
              else if (n == 2)
                  s->write(RespuestaBusqueda(H("02")));
              else if (n == 3)
                  ficha(s);
              else
                  s->write(RespuestaFicha(q9::pruebas::marc::RegistroISO("nam  ", {{"001", "2"}})));
          })
    {
        cliente.EsperaConexion = 2000;
        cliente.EsperaRespuesta = 1000;
    }
    // Must succeed before `Ficha`, as it uses up requests 1 and 2. The count of 2 matches the
    // scripted reply and makes positions 1 and 2 both valid.
    bool Abre()
    {
        return cliente.InicializaZ3950(QStringLiteral("127.0.0.1"), servidor.Puerto())
               && cliente.BuscaZ3950(QStringLiteral("X"), QStringLiteral("Default")) == 2;
    }
    QString Ficha(qint32 p)
    {
        // Emptied so that octets found after the call can only come from that call.
        crudo.clear();
        return cliente.PresentaFichaZ3950(p, error, crudo);
    }
    // The client is declared after the server, so it is destroyed first, while the server still
    // exists.
    ServidorFalso servidor;
    ClienteZ3950 cliente;
    QString error;
    QByteArray crudo;
};

// The 400 letters take the record past 255 octets, so the elements around it need two-octet
// lengths, and a cut at octet 200 of the reply falls inside the 245.
QByteArray RegistroLargo(const QByteArray &nota)
{
    // The literals break after \x1f because "a" is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    return q9::pruebas::marc::RegistroISO(
        "nam  ", {{"001", "1"}, {"245", "10\x1f" "a" + QByteArray(400, 'T')}, {"500", "  \x1f" "a" + nota}});
}

TEST(Z3950Respuestas, LaFichaLlegaEnteraEnDosPartes)
{
    const QByteArray registro = RegistroLargo("fin");
    // The second part comes 300 ms later, well inside the 1000 ms wait, so the client has to keep
    // the first 200 octets and go on waiting. The timer's lambda copies `r`, which is gone when it
    // fires. The last check reads position 2 as "¦0012", tag 001 with the text "2", which shows
    // that nothing of the first reply was left over.
    Sesion sesion([&](QTcpSocket *s) {
        const QByteArray r = RespuestaFicha(registro);
        s->write(r.left(200));
        QTimer::singleShot(300, s, [s, r] { s->write(r.mid(200)); });
    });
    ASSERT_TRUE(sesion.Abre());
    const QString vista = sesion.Ficha(1);
    EXPECT_EQ(sesion.crudo, registro);
    EXPECT_TRUE(vista.endsWith(QStringLiteral("¦500finÌ"))) << vista.toStdString();
    EXPECT_TRUE(sesion.error.isEmpty());
    EXPECT_TRUE(sesion.cliente.PresentaFichaZ3950(2, sesion.error, sesion.crudo).startsWith(QStringLiteral("¦0012")));
}

TEST(Z3950Respuestas, DatosConOctetos8182)
{
    // The pair 81 82 also stands right before the record in the reply, as its tag and the start of
    // its length. A client that looked for the pair instead of walking the elements would cut the
    // record at the wrong place.
    const QByteArray registro = RegistroLargo("x\x81\x82y\x81\x82z");
    Sesion sesion([&](QTcpSocket *s) { s->write(RespuestaFicha(registro)); });
    ASSERT_TRUE(sesion.Abre());
    sesion.Ficha(1);
    EXPECT_EQ(sesion.crudo, registro);
}

TEST(Z3950Respuestas, InicioRechazado)
{
    ServidorFalso servidor([](QTcpSocket *s, int, const QByteArray &) { s->write(H("B5038C0100")); });
    ClienteZ3950 cliente;
    cliente.EsperaConexion = 2000;
    cliente.EsperaRespuesta = 1000;
    EXPECT_FALSE(cliente.InicializaZ3950(QStringLiteral("127.0.0.1"), servidor.Puerto()));
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList({QStringLiteral("No se pudo conectar al servidor 127.0.0.1:%1").arg(servidor.Puerto())}));
    // After the refusal the client sends nothing more.
    EXPECT_EQ(servidor.solicitudes.size(), 1);
    EXPECT_EQ(static_cast<quint8>(servidor.solicitudes.value(0).at(0)), 0xB4);
}

TEST(Z3950Respuestas, CuentaYDiagnosticoDeLaBusqueda)
{
    // 97 as content of another element first: only the element [23] counts.
    const QByteArray trampa = Tlv(H("B7"), H("9A0197") + H("970201F4"));
    // The diagnostic's number is in the octet after 02 01: 6D is 109, and 0B in the next reply is
    // 11. With no text after the number, the message ends without a colon.
    const QByteArray diagnostico =
        Tlv(H("B7"), H("970100") + Tlv(H("BF8102"), H("06072A8648CE130401") + H("02016D") + Tlv(H("1A"), "Libros")));
    const QByteArray multiples = Tlv(
        H("B7"), H("970100") + Tlv(H("BF814D"), Tlv(H("30"), H("06072A8648CE130401") + H("02010B"))));
    // In `trampa` the count is 01 F4, 1 × 256 + 244 = 500. A reply without a count and one with
    // 80, which is -128 as a signed octet, both give 0.
    const struct {
        QByteArray respuesta;
        qint32 cuenta;
        QString diagnostico;
    } casos[] = {{trampa, 500, ""},
                 {diagnostico, 0, "diagnóstico 109: Libros"},
                 {multiples, 0, "diagnóstico 11"},
                 {H("B7039801FF"), 0, ""},
                 {H("B703970180"), 0, ""}};  // a negative count
    for (const auto &c : casos) {
        // A new server for each case starts the request numbers at 1 again, so the start is
        // accepted and the search gets the case's reply.
        ServidorFalso servidor([&](QTcpSocket *s, int n, const QByteArray &) {
            s->write(n == 1 ? InicioAceptado : c.respuesta);
        });
        ClienteZ3950 cliente;
        cliente.EsperaRespuesta = 1000;
        ASSERT_TRUE(cliente.InicializaZ3950(QStringLiteral("127.0.0.1"), servidor.Puerto()));
        EXPECT_EQ(cliente.BuscaZ3950(QStringLiteral("X"), QStringLiteral("Default")), c.cuenta) << c.respuesta.toHex().constData();
        EXPECT_EQ(cliente.Diagnostico(), c.diagnostico);
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// Each reply to the first Present, the error text it gives and whether the connection
// survives it.
TEST(Z3950Respuestas, RespuestasQueMienten)
{
    // 20,002 octets of openings with no end marks. The reader must stop at its depth limit and
    // call the reply unreadable, not ask for more octets until the wait ends.
    QByteArray anidada = H("B980");
    for (int i = 0; i < 10000; ++i)
        anidada += H("A080");
    // Each round adds an element of EA60 = 60,000 octets. The outer length is indefinite, so no
    // header announces the total and the size limit has to act on what has arrived.
    QByteArray grande = H("B980");
    while (grande.size() < 3 * 1024 * 1024)
        grande += H("0482EA60") + QByteArray(60000, 'x');
    QByteArray base99999 = RegistroLargo("x");
    // Octets 12 to 16 of the leader give where the data begins; 99999 lies far beyond the record's
    // end.
    base99999.replace(12, 5, "99999");
    // The cut at 30 leaves the 24 octets of the leader and 6 of a 12-octet directory entry, and
    // the data is said to begin at 100.
    QByteArray directorioFuera = q9::pruebas::marc::RegistroISO("nam  ", {{"001", "1"}}).left(30);
    directorioFuera.replace(12, 5, "00100");
    const QByteArray sustituto = Tlv(
        H("B9"), H("980101") + Tlv(H("BC"), Tlv(H("30"), Tlv(H("A1"), Tlv(H("A2"), Tlv(H("30"), H("06072A8648CE130401")
                                                                                       + H("02010E") + Tlv(H("1A"), "X")))))));
    const QString sinRespuesta = QStringLiteral("No hay respuesta del servidor (ShowRequest)... ");
    const QString excede = QStringLiteral("La respuesta del servidor excede el tamaño permitido");
    const QString noIso = QStringLiteral("El registro recibido no tiene el formato ISO 2709");
    const QString ilegible = QStringLiteral("La respuesta del servidor no se pudo leer");
    // The connection stays open when the reply was read as a whole element, even if its record is
    // bad or absent. It closes when the end of the reply could not be found, since later octets
    // could not be told apart from the rest of it. "length past the end" declares 4096 octets and
    // sends 3, so the client waits its full time.
    const struct {
        const char *caso;
        QByteArray respuesta;
        QString error;
        bool sigueAbierta;
    } casos[] = {
        {"length past the end", H("B98400001000980101"), sinRespuesta, false},
        {"84 FF FF FF FF", H("B984FFFFFFFF980101"), excede, false},
        {"indefinite never closed", H("B980980101"), sinRespuesta, false},
        {"10,000 nested levels", anidada, ilegible, false},
        {"3 MiB", grande, excede, false},
        {"five length octets", H("B9850000000001"), ilegible, false},
        {"leader base 99999", RespuestaFicha(base99999), noIso, true},
        {"directory past the end", RespuestaFicha(directorioFuera), noIso, true},
        {"surrogate diagnostic", sustituto, "Diagnóstico 14: X", true},
        {"no PresentResponse", H("B5038C01FF"), "", true},
        {"PresentResponse without records", H("B903980100"), "", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Sesion sesion([&](QTcpSocket *s) { s->write(c.respuesta); });
        ASSERT_TRUE(sesion.Abre());
        EXPECT_EQ(sesion.Ficha(1), QString());
        EXPECT_EQ(sesion.error, c.error);
        EXPECT_TRUE(sesion.crudo.isEmpty());
        // On an open connection this is request 4 and gets the good record; on a closed one it
        // fails without reaching the server.
        const QString siguiente = sesion.Ficha(2);
        if (c.sigueAbierta)
            EXPECT_EQ(siguiente, QStringLiteral("¦0012Ì"));
        else
            EXPECT_EQ(sesion.error, QStringLiteral("Se perdió la conexión con el Servidor (Connection failed) ... "));
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST(Z3950Respuestas, LectorBER)
{
    // `largo` counts the header, the contents and any end marks, but not the 99 octets that
    // follow: "short" is 2 + 3 = 5 and "indefinite" is 2 + 3 + 2 = 7.
    const struct {
        const char *caso;
        QByteArray datos;
        ber::Lectura lectura;
        qsizetype largo;
    } casos[] = {
        {"short", H("30030201059999"), ber::Lectura::Completa, 5},
        {"long", H("3081030201059999"), ber::Lectura::Completa, 6},
        {"indefinite", H("3080020105000099"), ber::Lectura::Completa, 7},
        {"nested indefinite", H("B980A08002010000000000"), ber::Lectura::Completa, 11},
        {"high tag number", H("BF8102020100"), ber::Lectura::Completa, 6},
        {"tag of five octets", H("BF8181818101"), ber::Lectura::Invalida, 0},
        {"one byte", H("30"), ber::Lectura::Incompleta, 0},
        {"half a long length", H("3082"), ber::Lectura::Incompleta, 0},
        {"short of its contents", H("300502"), ber::Lectura::Incompleta, 0},
        {"indefinite primitive", H("0480"), ber::Lectura::Invalida, 0},
        {"end mark with a length", H("30800001"), ber::Lectura::Invalida, 0},
        {"over 2 MiB declared", H("3083200001"), ber::Lectura::Excede, 0},
        {"empty", QByteArray(), ber::Lectura::Incompleta, 0},
    };
    for (const auto &c : casos) {
        // Starts at -1 so that the expected 0 proves the reader sets it when it finds no whole
        // element.
        qsizetype largo = -1;
        EXPECT_EQ(ber::ElementoCompleto(c.datos, largo), c.lectura) << c.caso;
        EXPECT_EQ(largo, c.largo) << c.caso;
    }
    QByteArray profundo;
    // The `<=` opens one level more than the limit. The zeros added below close each level with
    // two octets, so the element is well formed and only its depth can make it invalid.
    for (int i = 0; i <= ber::ProfundidadMaxima; ++i)
        profundo += H("A080");
    qsizetype largo = 0;
    EXPECT_EQ(ber::ElementoCompleto(profundo + QByteArray(2 * (ber::ProfundidadMaxima + 1), '\0'), largo),
              ber::Lectura::Invalida);
    // Dropping one opening leaves exactly the allowed depth, which must still be read whole.
    profundo.chop(2);
    EXPECT_EQ(ber::ElementoCompleto(profundo + QByteArray(2 * ber::ProfundidadMaxima, '\0'), largo),
              ber::Lectura::Completa);
}

}  // namespace
