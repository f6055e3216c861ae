#include "shell/ui/enlace_estaciones.h"

#include "core/codificacion.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "shell/enlace_estaciones.h"
#include "shell/ui/frm_monitor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace q9::shell::ui {

using core::Botones;
using core::dialogos;
using core::Icono;

namespace {

QPointer<EnlaceEstaciones> g_enlace;

int estadoDe(const QAbstractSocket *s, bool conError)
{
    if (!s)
        return 0;
    switch (s->state()) {
    case QAbstractSocket::HostLookupState: return 4;
    case QAbstractSocket::ConnectingState: return 6;
    case QAbstractSocket::ConnectedState: return 7;
    case QAbstractSocket::BoundState: return 1;
    case QAbstractSocket::ListeningState: return 2;
    case QAbstractSocket::ClosingState: return 8;
    default: return conError ? 9 : 0;
    }
}

}  // namespace

EnlaceEstaciones *EnlaceBarra() { return g_enlace; }

EnlaceEstaciones::EnlaceEstaciones(QWidget *barra) : QObject(barra)
{
    setObjectName(QStringLiteral("EnlaceEstaciones"));
    g_enlace = this;
    WskEverListen = new QTcpServer(this);
    WskEverListen->setObjectName(QStringLiteral("WskEverListen"));
    connect(WskEverListen, &QTcpServer::newConnection, this, &EnlaceEstaciones::WskEverListen_ConnectionRequest);
    connect(WskEverListen, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError numero) {
        const QString descripcion = WskEverListen->errorString();
        WskEverListen->close();
        dialogos().Mensaje(QStringLiteral("Error numero ") + QString::number(int(numero)) + QStringLiteral(": ")
                               + descripcion,
                           Botones::Aceptar, Icono::Critico);
    });
    WskServer << new QTcpSocket(this);
    wskCliente << new QTcpSocket(this);
    RemoteHost << QString();
    RemotePort << 0;
    m_conError << false;
}

void EnlaceEstaciones::PasoInicial()
{
    if (NombreModuloBarra() != QStringLiteral("Módulo de Servicios"))
        return;
    EstadoEnlace &s = estadoEnlace();
    LlenarNombresEstadoSocket();
    long n = 0;
    QString e;
    core::Recordset rs =
        core::ExecuteSQLrs(QStringLiteral("SELECT puerto FROM servicios.configuracion WHERE habilitado='true'"), n, e);
    if (s.PuertoMonitoreo == 0) {
        if (!rs.valido() || rs.Eof())
            dialogos().Mensaje(QStringLiteral("No se ha dado de alta el servidor y puerto del módulo.\r\nPor lo que no "
                                              "podrá monitorear ninguna computadora"),
                               Botones::Aceptar, Icono::Informacion);
        else
            s.PuertoMonitoreo = rs.Campo(QStringLiteral("puerto")).toInt();
    }
    QCoreApplication::processEvents();
    core::Recordset cuenta =
        core::ExecuteSQLrs(QStringLiteral("SELECT COUNT(*) as cuantos FROM catalogos.computadoras"), n, e);
    const long computadoras = cuenta.valido() && !cuenta.Eof() ? cuenta.Campo(0).toLongLong() : 0;
    if (computadoras > 0) {
        core::Recordset filas =
            core::ExecuteSQLrs(QStringLiteral("SELECT * FROM catalogos.computadoras ORDER BY idcomputadora ASC"), n, e);
        for (int k = 1; filas.valido() && !filas.Eof(); ++k, filas.MoveNext()) {
            cargarCliente(k);
            RemotePort[k] = s.PuertoMonitoreo;
            RemoteHost[k] = filas.Texto(QStringLiteral("direccionip")).trimmed();
        }
    }
    if (s.PuertoMonitoreo == 0)
        return;
    for (int k = 1; k <= computadoras && k < wskCliente.size(); ++k) {
        Conectar(k);
        QCoreApplication::processEvents();
    }
}

void EnlaceEstaciones::cargarCliente(int k)
{
    while (wskCliente.size() <= k) {
        const int i = wskCliente.size();
        auto *s = new QTcpSocket(this);
        s->setObjectName(QStringLiteral("wskCliente%1").arg(i));
        connect(s, &QTcpSocket::readyRead, this, [this, i] { wskCliente_DataArrival(i); });
        connect(s, &QTcpSocket::disconnected, this, [this, i] { wskCliente_Close(i); });
        connect(s, &QTcpSocket::errorOccurred, this, [this, i] {
            // A failing outgoing connection closes without a word.
            m_conError[i] = true;
            wskCliente[i]->abort();
        });
        wskCliente << s;
        RemoteHost << QString();
        RemotePort << 0;
        m_conError << false;
    }
}

int EnlaceEstaciones::Estado(int k) const
{
    return k >= 0 && k < wskCliente.size() ? estadoDe(wskCliente[k], m_conError[k]) : 0;
}

void EnlaceEstaciones::Conectar(int k)
{
    if (k < 1 || k >= wskCliente.size() || RemoteHost[k].isEmpty() || Estado(k) == 7)
        return;
    wskCliente[k]->abort();
    m_conError[k] = false;
    wskCliente[k]->connectToHost(RemoteHost[k], static_cast<quint16>(RemotePort[k]));
}

bool EnlaceEstaciones::Enviar(int k, const QString &texto)
{
    if (Estado(k) != 7)
        return false;
    wskCliente[k]->write(core::AWindows1252(texto));
    return true;
}

void EnlaceEstaciones::iniciarEscucha(const QString &puerto)
{
    WskEverListen->close();
    if (!WskEverListen->listen(QHostAddress::Any, static_cast<quint16>(puerto.trimmed().toUInt())))
        dialogos().Mensaje(QStringLiteral("Error numero ") + QString::number(int(WskEverListen->serverError()))
                               + QStringLiteral(": ") + WskEverListen->errorString(),
                           Botones::Aceptar, Icono::Critico);
}

void EnlaceEstaciones::detenerEscucha() { WskEverListen->close(); }

void EnlaceEstaciones::enviarATodos(const QString &texto)
{
    for (QTcpSocket *s : WskServer)
        if (s && s->state() == QAbstractSocket::ConnectedState)
            s->write(core::AWindows1252(texto + QStringLiteral("\r\n")));
}

int EnlaceEstaciones::obtenerSocketLibre()
{
    for (int i = 0; i < WskServer.size(); ++i)
        if (WskServer[i]->state() == QAbstractSocket::UnconnectedState)
            return i;
    WskServer << new QTcpSocket(this);
    return WskServer.size() - 1;
}

void EnlaceEstaciones::WskEverListen_ConnectionRequest()
{
    while (QTcpSocket *nuevo = WskEverListen->nextPendingConnection()) {
        // Only the registered lending computers may talk to the bar.
        if (!ComputadoraRegistrada(nuevo->peerAddress().toString())) {
            nuevo->abort();
            nuevo->deleteLater();
            continue;
        }
        const int i = obtenerSocketLibre();
        WskServer[i]->deleteLater();
        nuevo->setParent(this);
        WskServer[i] = nuevo;
        connect(nuevo, &QTcpSocket::readyRead, this, [this, i] { WskServer_DataArrival(i); });
        connect(nuevo, &QTcpSocket::disconnected, nuevo, [nuevo] { nuevo->close(); });
        connect(nuevo, &QTcpSocket::errorOccurred, this, [this, nuevo] { errorSocket(nuevo); });
    }
}

void EnlaceEstaciones::errorSocket(QTcpSocket *s)
{
    const QString texto =
        QStringLiteral("Error numero ") + QString::number(int(s->error())) + QStringLiteral(": ") + s->errorString();
    s->close();
    dialogos().Mensaje(texto, Botones::Aceptar, Icono::Critico);
}

void EnlaceEstaciones::WskServer_DataArrival(int i)
{
    const QString texto = core::DesdeWindows1252(WskServer[i]->readAll());
    if (texto.contains(QStringLiteral("|HELLO|")))
        dialogos().Mensaje(QStringLiteral("hello    world"));
}

void EnlaceEstaciones::escribirPantalla(const QByteArray &datos)
{
    // Pieces without an open image, or beyond the size bound, are dropped.
    if (!m_pantalla.isOpen() || m_pantalla.pos() + datos.size() > TamanoMaximoPantalla)
        return;
    m_pantalla.write(datos);
}

void EnlaceEstaciones::wskCliente_DataArrival(int i)
{
    const QByteArray datos = wskCliente[i]->readAll();
    const QString texto = core::DesdeWindows1252(datos);
    if (texto.contains(QStringLiteral("|FILESIZE|"))) {
        if (!m_pantalla.isOpen()) {
            m_pantalla.setFileName(ArchivoPantalla());
            m_pantalla.open(QIODevice::WriteOnly | QIODevice::Truncate);
        }
        QCoreApplication::processEvents();
        return;
    }
    if (texto.contains(QStringLiteral("|COMPLETE|"))) {
        escribirPantalla(datos);
        m_pantalla.close();
        estadoEnlace().PantallaCompleta = true;
        return;
    }
    if (texto.contains(QStringLiteral("|GET_AP|")))
        Enviar(estadoEnlace().PCSeleccionada, QStringLiteral("|APAGAR_PC|"));
    if (texto.contains(QStringLiteral("|OPEN_URL|"))) {
        respuestaUrls(i, texto, QStringLiteral("|OPEN_URL|"));
        return;
    }
    if (texto.contains(QStringLiteral("|GET_URL|"))) {
        respuestaUrls(i, texto, QStringLiteral("|GET_URL|"));
        return;
    }
    escribirPantalla(datos);
}

void EnlaceEstaciones::respuestaUrls(int i, const QString &texto, const QString &marca)
{
    UltimaRespuestaUrls = i;
    const RespuestaUrls r = LeerRespuestaUrls(texto, marca);
    if (r.vacia)
        return;
    frmMonitor *m = Monitor(true);
    m->List1->clear();
    if (i != estadoEnlace().PCSeleccionada) {
        m->tmrMuestraUrls->stop();
        return;
    }
    for (const QString &l : r.lineas) {
        m->List1->addItem(l);
        QCoreApplication::processEvents();
    }
    if (r.completa)
        m->tmrMuestraUrls->stop();
}

void EnlaceEstaciones::wskCliente_Close(int i)
{
    wskCliente[i]->close();
    frmMonitor *m = Monitor(true);
    m->List1->clear();
    QElapsedTimer reloj;
    reloj.start();
    while (Estado(i) == 7 && reloj.elapsed() < 2000)
        QCoreApplication::processEvents();
    if (m->isVisible())
        m->Form_Activate();
}

}  // namespace q9::shell::ui
