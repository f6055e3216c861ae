/*
 * Keeps the station link's state for the session and answers its questions: which module name
 * applies, what a URL-list reply holds, whether an address is registered and where the screen
 * image goes. The state sits in two file-level variables. Their accessors register ReiniciarEnlace
 * with the program-wide reset on first use, so that the reset restores them too.
 */
#include "shell/enlace_estaciones.h"

#include "core/conexion.h"
#include "core/sesion.h"
#include "shell/sesion_shell.h"

#include <QDir>
#include <QHostAddress>
#include <QStandardPaths>

namespace q9::shell {

namespace {
EstadoEnlace g_estado;
QString g_nombreModulo;

// The one reset of the program's state puts these values back too.
void registrar() { [[maybe_unused]] static const bool r = (core::RegistrarReinicio(ReiniciarEnlace), true); }
}  // namespace

QString NombreModuloBarra()
{
    // An empty override means the module's built-in name, which is why the reset only has to clear
    // it.
    registrar();
    return g_nombreModulo.isEmpty() ? NombreModulo : g_nombreModulo;
}

void FijarModuloParaPruebas(const QString &nombre, int tipoModulo)
{
    registrar();
    g_nombreModulo = nombre;
    core::sesion().TipoModulo = tipoModulo;
}

EstadoEnlace &estadoEnlace()
{
    registrar();
    return g_estado;
}

void LlenarNombresEstadoSocket()
{
    static const char *const textos[] = {"Desconectado    ", "Abierto         ", "Escuchando      ", "Conexión Pendien",
                                         "Resolviendo Host", "Host Resuelto   ", "Conectando...   ", "Conectado       ",
                                         "Pc remota cerran", "Error      "};
    // Fills ten of the eleven entries; the last one stays empty.
    for (int i = 0; i < 10; ++i)
        g_estado.NombresEstadoSocket[i] = QString::fromUtf8(textos[i]);
}

void ReiniciarEnlace()
{
    g_estado = EstadoEnlace{};
    g_nombreModulo.clear();
}

RespuestaUrls LeerRespuestaUrls(const QString &texto, const QString &marca)
{
    RespuestaUrls r;
    const int p = texto.lastIndexOf(marca);
    // Looks at what follows the last marker; blanks alone count as an empty reply.
    if (p < 0 || texto.mid(p + marca.size()).trimmed().isEmpty())
        return r;
    r.vacia = false;
    QString resto = texto;
    resto.remove(marca);
    const QString crlf = QStringLiteral("\r\n");
    while (resto.contains(crlf)) {
        // Lines come in pairs, text first and address second, and are joined the other way round:
        // "T1\r\nA1\r\n" gives "A1 - T1". Without the final line break the address is not accepted
        // and the reply stays incomplete, though earlier pairs are kept.
        const int a = resto.indexOf(crlf);
        const QString texto1 = resto.left(a);
        resto = resto.mid(a + 2);
        const int b = resto.indexOf(crlf);
        if (b < 0)
            return r;
        r.lineas << resto.left(b) + QStringLiteral(" - ") + texto1;
        resto = resto.mid(b + 2);
    }
    r.completa = true;
    return r;
}

bool ComputadoraRegistrada(const QString &direccion)
{
    QHostAddress pedida(direccion);
    // An IPv4 address may arrive in its IPv6-mapped form; it is reduced to plain IPv4 before the
    // comparison.
    if (pedida.protocol() == QAbstractSocket::IPv6Protocol) {
        bool ok = false;
        const QHostAddress v4(pedida.toIPv4Address(&ok));
        if (ok)
            pedida = v4;
    }
    long n = 0;
    QString e;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT direccionip FROM catalogos.computadoras WHERE trim(coalesce(direccionip, '')) <> ''"), n,
        e);
    // A failed query registers nothing, so the answer is then false.
    for (; rs.valido() && !rs.Eof(); rs.MoveNext())
        if (QHostAddress(rs.Texto(0).trimmed()).isEqual(pedida, QHostAddress::TolerantConversion))
            return true;
    return false;
}

QString ArchivoPantalla()
{
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(carpeta);
    // The folder is limited to its owner on each call, also when it already existed.
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return carpeta + QStringLiteral("/myFile.jpg");
}

}  // namespace q9::shell
