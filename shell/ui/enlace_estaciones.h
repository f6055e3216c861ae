/// The main bar's station link to the agents of the library's lending computers. It starts
/// only in the services module.
#pragma once

#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVector>

class QTcpServer;
class QTcpSocket;

namespace q9::shell::ui {

/// The link's sockets and handlers, a child of the main bar named "EnlaceEstaciones".
class EnlaceEstaciones : public QObject {
    Q_OBJECT
public:
    explicit EnlaceEstaciones(QWidget *barra);

    QTcpServer *WskEverListen;
    QVector<QTcpSocket *> WskServer;   // element 0 present from the start
    QVector<QTcpSocket *> wskCliente;  // element k: the k-th lending computer; 0 never connects
    QStringList RemoteHost;            // remote host of each wskCliente element
    QVector<int> RemotePort;
    int UltimaRespuestaUrls = 0;

    /// The start-up step of the main bar's load: only in the services module.
    void PasoInicial();
    void iniciarEscucha(const QString &puerto);
    void detenerEscucha();
    void enviarATodos(const QString &texto);
    int obtenerSocketLibre();
    /// State number of a `wskCliente` element (0 closed … 7 connected, 9 error).
    int Estado(int k) const;
    /// Sends on `wskCliente` element k; false when it is not connected.
    bool Enviar(int k, const QString &texto);
    /// Closes element k and connects it again, when it has a host and is not connected.
    void Conectar(int k);

private:
    void cargarCliente(int k);
    void wskCliente_DataArrival(int i);
    void wskCliente_Close(int i);
    void respuestaUrls(int i, const QString &texto, const QString &marca);
    void WskServer_DataArrival(int i);
    void WskEverListen_ConnectionRequest();
    void errorSocket(QTcpSocket *s);
    void escribirPantalla(const QByteArray &datos);

    QFile m_pantalla;
    QVector<bool> m_conError;
};

/// The link of the loaded main bar, or nullptr.
EnlaceEstaciones *EnlaceBarra();

}  // namespace q9::shell::ui
