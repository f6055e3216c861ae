/*
 * Runs a Z39.50 session over one socket and turns the records it receives into display strings.
 * The calls go in order: InicializaZ3950 connects and opens the session, BuscaZ3950 returns the
 * hit count, and PresentaFichaZ3950 fetches one record by position and passes it to CadenaVistaZ.
 * Each request goes out through Impl::Envia and its reply is gathered by Impl::Respuesta in one
 * shared buffer, while Esperar turns an event loop. A reply that is missing, too long or malformed
 * closes the connection, so the caller must then start again from InicializaZ3950.
 */
#include "interchange/z3950.h"

#include "core/codificacion.h"
#include "core/dialogos.h"
#include "core/vb.h"
#include "interchange/ber.h"
#include "records/textos_marc.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace q9::interchange {

namespace {

const QString Perdida = QStringLiteral("Se perdió la conexión con el Servidor (Connection failed) ... ");
const QString Excesiva = QStringLiteral("La respuesta del servidor excede el tamaño permitido");
const QString NoIso = QStringLiteral("El registro recibido no tiene el formato ISO 2709");
const QString Ilegible = QStringLiteral("La respuesta del servidor no se pudo leer");

class SocketTcp final : public SocketZ3950 {
public:
    SocketTcp()
    {
        // Drained on every pass of a wait; this only bounds what one pass can hold.
        m_socket.setReadBufferSize(ber::RespuestaMaxima + 64 * 1024);
        // An error raised while the connection is still up does not count as a failed attempt. The
        // flag serves the connection wait, which ends on it without using up its whole time.
        QObject::connect(&m_socket, &QAbstractSocket::errorOccurred, [this](QAbstractSocket::SocketError) {
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                m_fallido = true;
        });
    }
    // Aborts while both members are alive: m_fallido is destroyed before the socket, and the error
    // handler writes to it.
    ~SocketTcp() override { m_socket.abort(); }

    void Conectar(const QString &host, quint16 puerto) override
    {
        m_socket.abort();
        // Reset between the abort and the new attempt, so Fallido() speaks only of the attempt
        // started here.
        m_fallido = false;
        m_socket.connectToHost(host, puerto);
    }
    bool Conectado() const override { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool Fallido() const override { return m_fallido; }
    QString IpLocal() const override { return m_socket.localAddress().toString(); }
    // True means that Qt has queued all the bytes, not that the server has them; they leave as the
    // event loop turns in the wait that follows.
    bool Enviar(const QByteArray &datos) override { return Conectado() && m_socket.write(datos) == datos.size(); }
    QByteArray Recibir() override { return m_socket.readAll(); }
    void Cerrar() override { m_socket.abort(); }

private:
    QTcpSocket m_socket;
    bool m_fallido = false;
};

// How a wait for a reply ended. SinRespuesta also covers a reply that was only partly in when the
// time ran out or the peer closed.
enum class Llegada { Lista, SinRespuesta, Excede, Ilegible };

// Leading digits of a text read as a number; 0 when there are none.
qint64 Digitos(const QByteArray &texto)
{
    qint64 n = 0;
    // Stops at the first other character, so "12a4" gives 12. Callers pass at most five bytes, far
    // from overflowing.
    for (const char c : texto) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
    }
    return n;
}

void Mensaje(const QString &texto) { core::dialogos().Mensaje(texto); }

}  // namespace

std::unique_ptr<SocketZ3950> CrearSocketTcpZ3950() { return std::make_unique<SocketTcp>(); }

struct ClienteZ3950::Impl {
    std::unique_ptr<SocketZ3950> socket;
    // Bytes of the reply being gathered, emptied by Envia before each request.
    QByteArray buffer;
    bool esperando = false;
    QString diagnostico;

    // Turns a local event loop until `listo` holds or `ms` pass: the socket's events and
    // the program's timers run inside.
    bool Esperar(const std::function<bool()> &listo, int ms)
    {
        // Holds the flag up for the length of the wait and drops it on either return. Waits must
        // not nest, as the inner one would clear the flag while the outer still runs; the public
        // requests check it first for that reason.
        struct Marca {
            bool &b;
            explicit Marca(bool &x) : b(x) { b = true; }
            ~Marca() { b = false; }
        } marca(esperando);
        QElapsedTimer reloj;
        reloj.start();
        QEventLoop bucle;
        QTimer tic;
        tic.setInterval(5);
        // Socket events do not end bucle by themselves. This tick does, so `listo` and the clock
        // are looked at about every 5 ms; without it exec() would not return.
        QObject::connect(&tic, &QTimer::timeout, &bucle, &QEventLoop::quit);
        tic.start();
        // The condition is tested before the clock, so one that already holds succeeds even with
        // no time left.
        while (!listo()) {
            if (reloj.elapsed() >= ms)
                return false;
            bucle.exec();
        }
        return true;
    }

    // Appends arrivals until the reply's outer element is whole.
    Llegada Respuesta(int ms, const std::function<void()> &primerDato, QByteArray &pdu)
    {
        pdu.clear();
        bool visto = false;
        ber::Lectura estado = ber::Lectura::Incompleta;
        qsizetype largo = 0;
        // The result of Esperar is not needed: `estado` tells a whole reply from a timeout or a
        // closed peer. Arrivals are read before Conectado() is asked, so a reply sent just before
        // the peer closed still counts.
        Esperar(
            [&] {
                const QByteArray llegado = socket->Recibir();
                if (!llegado.isEmpty()) {
                    buffer += llegado;
                    // Called once per reply, at its first bytes; an empty function is skipped.
                    if (!visto && primerDato)
                        primerDato();
                    visto = true;
                    estado = ber::ElementoCompleto(buffer, largo);
                    if (estado != ber::Lectura::Incompleta)
                        return true;
                }
                // Once the peer has gone nothing more will come.
                return !socket->Conectado();
            },
            ms);
        switch (estado) {
        // Bytes past the first whole element are left out of the reply and go when the next
        // request clears the buffer.
        case ber::Lectura::Completa: pdu = buffer.left(largo); return Llegada::Lista;
        case ber::Lectura::Excede: return Llegada::Excede;
        case ber::Lectura::Invalida: return Llegada::Ilegible;
        case ber::Lectura::Incompleta: break;
        }
        return Llegada::SinRespuesta;
    }

    // Sends a request on an empty buffer.
    bool Envia(const QByteArray &solicitud)
    {
        buffer.clear();
        return socket->Conectado() && socket->Enviar(solicitud);
    }
};

ClienteZ3950::ClienteZ3950(std::unique_ptr<SocketZ3950> socket) : d(std::make_unique<Impl>())
{
    // A null argument is replaced here, so the other methods use d->socket without checking it.
    d->socket = socket ? std::move(socket) : CrearSocketTcpZ3950();
}

// Defined here because unique_ptr needs the whole Impl to delete it. The client must outlive any
// wait in progress, since Esperar goes back to Impl when its loop returns.
ClienteZ3950::~ClienteZ3950() = default;

void ClienteZ3950::AvisaEstado(const QString &texto) const
{
    // Calling an empty std::function would throw, so a client without a status line is skipped.
    if (Estado)
        Estado(texto);
}

// A request asked from inside another's wait (a timer of the caller) is not sent: the two
// would share one connection and one buffer.

bool ClienteZ3950::InicializaZ3950(const QString &host, quint16 puerto)
{
    // This test has to come before Cierra(), which would cut the connection the waiting request
    // depends on.
    if (d->esperando)
        return false;
    Cierra();
    const QString conexion = QStringLiteral("No se pudo conectar al servidor ") + host + u':' + QString::number(puerto);
    AvisaEstado(QStringLiteral("Conectando con ") + host + QStringLiteral(" ..."));
    // A refused connection or an unknown host ends the wait at once; port 0 is none.
    if (puerto != 0) {
        d->socket->Conectar(host, puerto);
        d->Esperar([this] { return d->socket->Conectado() || d->socket->Fallido(); }, EsperaConexion);
    }
    // Asks the socket and not the wait's result, so port 0, a refusal and a timeout all end here.
    if (!d->socket->Conectado()) {
        Cierra();
        Mensaje(conexion);
        return false;
    }
    AvisaEstado(QStringLiteral("Conectado con ") + host + QStringLiteral(" ..."));
    const QByteArray solicitud = ber::SolicitudInicio(d->socket->IpLocal());
    AvisaEstado(QStringLiteral("Enviando solicitud a ") + host + QStringLiteral(" ..."));
    d->Envia(solicitud);
    AvisaEstado(QStringLiteral("Solicitud enviada a ") + host + QStringLiteral(" ..."));
    QByteArray pdu;
    const Llegada llegada = d->Respuesta(
        EsperaRespuesta, [&] { AvisaEstado(QStringLiteral("Recibiendo informacion de ") + host + QStringLiteral(" ...")); },
        pdu);
    if (llegada == Llegada::Lista && ber::InicioAceptado(pdu))
        return true;
    Cierra();
    if (llegada == Llegada::SinRespuesta)
        Mensaje(QStringLiteral("No hay respuesta del servidor... "));
    else if (llegada == Llegada::Excede)
        Mensaje(Excesiva);
    else
        Mensaje(conexion);  // refused, or no InitResponse at all
    return false;
}

qint32 ClienteZ3950::BuscaZ3950(const QString &expresion, const QString &base)
{
    if (d->esperando)
        return 0;
    // Cleared before anything can fail, so Diagnostico() does not report an earlier search.
    d->diagnostico.clear();
    const QByteArray solicitud = ber::SolicitudBusqueda(expresion, base);
    if (solicitud.isEmpty()) {
        Mensaje(MensajeLimitesZ3950);
        return 0;
    }
    AvisaEstado(QStringLiteral("Solicitando información ..."));
    QByteArray pdu;
    const Llegada llegada =
        d->Envia(solicitud)
            ? d->Respuesta(EsperaRespuesta, [this] { AvisaEstado(QStringLiteral("Recibidiendo información ...")); }, pdu)
            : Llegada::SinRespuesta;
    if (llegada != Llegada::Lista) {
        // With the connection closed, a later PresentaFichaZ3950 gives the lost-connection text
        // and cannot take a late search reply for a record.
        Cierra();
        if (llegada == Llegada::SinRespuesta)
            Mensaje(QStringLiteral("No hay respuesta del servidor (QueryResponse)... "));
        else if (llegada == Llegada::Excede)
            Mensaje(Excesiva);
        return 0;
    }
    ber::Diagnostico diagnostico;
    const qint64 cuenta = ber::ResultadoBusqueda(pdu, diagnostico);
    // A diagnostic does not change the count returned; the caller reads it through Diagnostico().
    if (diagnostico.hay)
        d->diagnostico = QStringLiteral("diagnóstico ") + diagnostico.Descripcion();
    // The count is read in 64 bits and held to the return type: -1 gives 0, and 3000000000 gives
    // 2147483647.
    return static_cast<qint32>(std::clamp<qint64>(cuenta, 0, std::numeric_limits<qint32>::max()));
}

// `crudo` is filled only on success. The result and `error` can both be empty: when another
// request is waiting, when the position cannot be asked for, or when the reply brings no record.
QString ClienteZ3950::PresentaFichaZ3950(qint32 posicion, QString &error, QByteArray &crudo)
{
    error.clear();
    crudo.clear();
    if (d->esperando)
        return {};
    if (!d->socket->Conectado()) {
        error = Perdida;
        return {};
    }
    // Past two octets no position can be asked for; the caller names that limit.
    const QByteArray solicitud = ber::SolicitudPresentacion(posicion);
    if (solicitud.isEmpty())
        return {};
    const QString n = QString::number(posicion);
    AvisaEstado(QStringLiteral("Solicitando ficha número ") + n + QStringLiteral(" ... "));
    QByteArray pdu;
    const Llegada llegada =
        d->Envia(solicitud) ? d->Respuesta(EsperaRespuesta, {}, pdu) : Llegada::SinRespuesta;
    if (llegada != Llegada::Lista) {
        // A late reply must never be taken for the next position's record.
        Cierra();
        if (llegada == Llegada::SinRespuesta)
            error = QStringLiteral("No hay respuesta del servidor (ShowRequest)... ");
        else
            error = llegada == Llegada::Excede ? Excesiva : Ilegible;
        return {};
    }
    AvisaEstado(QStringLiteral("Ficha número ") + n + QStringLiteral(" recibida ... "));
    AvisaEstado(QStringLiteral("Procesando ficha número ") + n + QStringLiteral(" ..."));
    QByteArray registro;
    ber::Diagnostico diagnostico;
    switch (ber::RegistroPresentado(pdu, registro, diagnostico)) {
    case ber::Presentacion::NoEsRespuesta:
    case ber::Presentacion::SinRegistro: return {};
    case ber::Presentacion::ConDiagnostico:
        error = QStringLiteral("Diagnóstico ") + diagnostico.Descripcion();
        return {};
    case ber::Presentacion::Registro: break;
    }
    // Checked before the conversion, which takes the directory's size and the fields' places from
    // the base address.
    if (!RegistroIsoLegible(registro)) {
        error = NoIso;
        return {};
    }
    crudo = registro;
    const QString vista = CadenaVistaZ(registro);
    AvisaEstado(QStringLiteral("Procesando ficha número ") + n + QStringLiteral(" procesada ..."));
    return vista;
}

// Not barred during a wait. Closing while a reply is awaited makes Conectado() false, so Respuesta
// gives up on its next pass.
void ClienteZ3950::Cierra()
{
    d->socket->Cerrar();
}

bool ClienteZ3950::Esperando() const { return d->esperando; }

QString ClienteZ3950::Diagnostico() const { return d->diagnostico; }

bool ConsultaCabeZ3950(const QString &expresion, const QString &base) { return ber::ConsultaCabe(expresion, base); }

qint64 LeeEnteroBER(const QByteArray &contenido)
{
    if (contenido.isEmpty() || contenido.size() > 4)
        return 0;
    // The first octet carries the sign: FF 38 gives -1 * 256 + 56 = -200, while 00 C8 gives 200.
    qint64 n = static_cast<qint8>(contenido[0]);  // two's complement
    for (qsizetype i = 1; i < contenido.size(); ++i)
        n = n * 256 + static_cast<quint8>(contenido[i]);
    return n;
}

bool RegistroIsoLegible(const QByteArray &registro)
{
    if (registro.size() < 24)
        return false;
    const QByteArray base = registro.mid(12, 5);
    if (!std::all_of(base.begin(), base.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const qint64 b = base.toLongLong();
    // 37 is the 24-byte leader, one 12-byte directory entry and the directory's terminator.
    return b >= 37 && b <= registro.size();
}

// Bounds come from the record's own digits, so each read is cut to the bytes present. A record too
// short for a base address yields just "Ì".
QString CadenaVistaZ(const QByteArray &r)
{
    // MARC-8 sends the accent before its letter. Read as Windows-1252, the acute shows as "â" and
    // the tilde as "ä", so "âa" stands for "á".
    static const QString Acentos[][2] = {
        {QStringLiteral("âa"), QStringLiteral("á")}, {QStringLiteral("âe"), QStringLiteral("é")},
        {QStringLiteral("âi"), QStringLiteral("í")}, {QStringLiteral("âo"), QStringLiteral("ó")},
        {QStringLiteral("âu"), QStringLiteral("ú")}, {QStringLiteral("âA"), QStringLiteral("Á")},
        {QStringLiteral("âE"), QStringLiteral("É")}, {QStringLiteral("âI"), QStringLiteral("Í")},
        {QStringLiteral("âO"), QStringLiteral("Ó")}, {QStringLiteral("âU"), QStringLiteral("Ú")},
        {QStringLiteral("än"), QStringLiteral("ñ")}, {QStringLiteral("äN"), QStringLiteral("Ñ")}};
    // Leader position 9 holds 'a' when a MARC 21 record is in Unicode.
    const bool utf8 = r.size() > 9 && r[9] == 'a';
    const qint64 base = Digitos(r.mid(12, 5));
    // The base address less leader and terminator, over 12 bytes an entry: 61 gives 36 / 12 = 3
    // fields.
    const qint64 entradas = core::vb::RedondeoBancario((base - 25) / 12.0);
    // Fields that overlap could repeat the record without end; honest ones stay below this.
    const qsizetype tope = 2 * r.size() + 64;
    QString vista;
    for (qint64 i = 1; i <= entradas && vista.size() <= tope; ++i) {
        const qsizetype e = 24 + 12 * (i - 1);
        if (e + 12 > r.size())
            break;  // the directory runs past the record
        const QByteArray etiqueta = r.mid(e, 3);
        // An entry is three bytes of tag, four of length and five of start, counted from the base
        // address.
        const qint64 largo = Digitos(r.mid(e + 3, 4));
        // Starting a byte early takes in the preceding terminator, removed below, and leaves out
        // the field's own. With base 61, start 0 and length 10, bytes 60 to 69 are read and the
        // terminator at 70 is not.
        const qint64 inicio = base + Digitos(r.mid(e + 7, 5)) - 1;  // the byte before the field
        QByteArray texto = inicio < r.size() ? r.mid(inicio, largo) : QByteArray();
        texto.replace('\x1e', QByteArray());
        // Control fields have no subfield mark at this place, so their text stays whole.
        if (texto.indexOf('\x1f') == 2)
            texto.remove(0, 2);  // indicators
        const qint64 numero = Digitos(etiqueta);
        // Tags 601 to 699 join subfields with a hyphen: $a Historia $x Chile in 650 becomes
        // "Historia-Chile", and in 245 "Historia Chile".
        const char separador = etiqueta.size() == 3 && numero >= 601 && numero <= 699 ? '-' : ' ';
        // Each subfield code gives way to the separator, or to nothing at the start.
        QByteArray limpio;
        limpio.reserve(texto.size());
        for (qsizetype k = 0; k < texto.size(); ++k) {
            if (texto[k] != '\x1f') {
                limpio += texto[k];
                continue;
            }
            if (!limpio.isEmpty())
                limpio += separador;
            // Skips the subfield code. A mark that ends the field just ends the loop.
            ++k;
        }
        if (etiqueta == "008")
            limpio.prepend(r.mid(5, 5));
        QString campo;
        if (utf8) {
            campo = QString::fromUtf8(limpio);
        } else {
            campo = core::DesdeWindows1252(limpio);
            // Runs after decoding because the pairs are written as Windows-1252 characters; UTF-8
            // text does not need it.
            for (const auto &par : Acentos)
                campo.replace(par[0], par[1]);
        }
        // The leading "¦" is added outside ProtegeSeparador, so only the tag and text pass through
        // it.
        vista += u'¦' + records::ProtegeSeparador(core::DesdeWindows1252(etiqueta) + campo);
    }
    return vista + u'Ì';
}

}  // namespace q9::interchange
