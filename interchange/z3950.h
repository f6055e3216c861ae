/// The Z39.50 client: one TCP connection per search, the Init, Search and Present
/// requests built byte by byte, and the replies read as bounded BER elements.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace q9::interchange {

/// The connection under the client; the real one is a QTcpSocket (CrearSocketTcpZ3950).
/// Tests may put their own under it.
class SocketZ3950 {
public:
    virtual ~SocketZ3950() = default;
    /// Starts connecting; Conectado() tells when it is up, Fallido() when it cannot be.
    virtual void Conectar(const QString &host, quint16 puerto) = 0;
    virtual bool Conectado() const = 0;
    virtual bool Fallido() const = 0;
    /// The local address as dotted text.
    virtual QString IpLocal() const = 0;
    virtual bool Enviar(const QByteArray &datos) = 0;
    /// Takes every byte that has arrived since the last call.
    virtual QByteArray Recibir() = 0;
    virtual void Cerrar() = 0;
};
std::unique_ptr<SocketZ3950> CrearSocketTcpZ3950();

class ClienteZ3950 {
public:
    /// With no socket, a QTcpSocket.
    explicit ClienteZ3950(std::unique_ptr<SocketZ3950> socket = {});
    ~ClienteZ3950();

    /// The status line's texts (EstadoLbl).
    std::function<void(const QString &)> Estado;
    /// Waits, in milliseconds.
    int EsperaConexion = 20000;
    int EsperaRespuesta = 40000;

    bool InicializaZ3950(const QString &host, quint16 puerto);
    qint32 BuscaZ3950(const QString &expresion, const QString &base);
    /// The display string of the record at `posicion`; "" with `error` when none came.
    QString PresentaFichaZ3950(qint32 posicion, QString &error, QByteArray &crudo);
    /// Closes the connection (the peer's close is handled the same way).
    void Cierra();
    /// True while a request waits for its reply (closing the window is ignored then).
    bool Esperando() const;
    /// The last search's diagnostic ("diagnóstico N: texto"), empty when none.
    QString Diagnostico() const;

private:
    void AvisaEstado(const QString &texto) const;
    struct Impl;
    std::unique_ptr<Impl> d;
};

/// Shown when a query cannot be carried by the requests; the search window checks with
/// ConsultaCabeZ3950 before connecting.
inline const QString MensajeLimitesZ3950 =
    QStringLiteral("La consulta excede los límites del protocolo (11 palabras de hasta 105 caracteres)");
/// True when the expression has at most 11 terms of up to 105 bytes (108 in a combination)
/// and the database name at most 100 bytes.
bool ConsultaCabeZ3950(const QString &expresion, const QString &base);

/// A whole BER INTEGER's content octets (up to four) as a signed number; 0 when empty or longer.
qint64 LeeEnteroBER(const QByteArray &contenido);
/// True when a received record has a leader whose base address lies inside it, past one
/// directory entry.
bool RegistroIsoLegible(const QByteArray &registro);
/// The display string of one ISO 2709 record: "¦" + tag + text per field, then "Ì".
QString CadenaVistaZ(const QByteArray &registro);

/// Query and record helpers of the search window.
QString MayusculasSinAcentosZ(const QString &texto);
QString DepuraConsultaZ(const QString &texto, const QString &union_);
QString ReemplazaTodoZ(QString &texto, const QString &que, const QString &por);
QString PrimerContenidoTags(const QString &tags, const QString &vista);

}  // namespace q9::interchange
