/*
 * Takes the fields typed in the login window through to an active session. IniciarSesion creates
 * an IntentoInicio, which refuses unusable input, opens the PostgreSQL connection as that user,
 * checks the user's rights, stores the session values, and then handles the session file, the
 * backup notices and the templates. The order is fixed: the later steps query through the
 * connection that conectar opened, and the session values are stored only once the rights are
 * confirmed. Results go to the shared core::sesion(), sesionShell() and core::config(). A failed
 * opening is sorted into a numbered row, which decides the message and the field the window
 * selects again.
 */
#include "shell/inicio_sesion.h"

#include "core/archivos.h"
#include "core/clave.h"
#include "core/codigos.h"
#include "core/codificacion.h"
#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "shell/menu.h"
#include "shell/perfil.h"
#include "shell/sesion_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace q9::shell {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::Respuesta;

namespace {

const QString TituloInicio = QStringLiteral("Inicio de sesión");
const QString TituloAcceso = QStringLiteral("Acceso al sistema");
// Driver name of the first attempt. DriverSegundo is tried only when the error text of this one
// contains "ODBC".
const QString DriverPrimero = QStringLiteral("PostgreSQL ODBC Driver(UNICODE)");
const QString DriverSegundo = QStringLiteral("PostgreSQL Unicode");

// Lets queued events run without leaving the handler, so that showing or removing the hourglass
// can be painted before the next long call or message box.
void ceder() { QCoreApplication::processEvents(); }

// A value that stays one value of the connection string whatever it holds.
QString valorCadena(const QString &v)
{
    // A semicolon would end the value, and outer blanks or braces could be misread, so such a
    // value is wrapped in braces with each closing brace doubled: a;b} becomes {a;b}}}. The copy
    // is needed because replace changes the string it is called on.
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}'))
        || v != v.trimmed())
        return QLatin1Char('{') + QString(v).replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}');
    return v;
}

// Every text shown has the password hidden, whatever produced it.
QString redactar(const QString &texto, const QString &password)
{
    // Two passes: OcultarClave works on the text as a whole, then any literal copy of the password
    // is replaced. The empty check matters, because replacing an empty text would insert asterisks
    // all through the message.
    QString t = core::OcultarClave(texto);
    if (!password.isEmpty())
        t.replace(password, QStringLiteral("***"));
    return t;
}

// "NUMBER description" as the connection routines give it.
void separarError(const QString &texto, QString &numero, QString &descripcion)
{
    // Accepts a five-character code or a whole number, then one space: "28P01 texto" gives "28P01"
    // and "texto". The dot must also match line breaks, or a description of several lines would
    // not match and would lose its number.
    static const QRegularExpression re(QStringLiteral("^([0-9A-Z]{5}|-?\\d+) (.*)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(texto);
    if (m.hasMatch()) {
        numero = m.captured(1);
        descripcion = m.captured(2);
    } else {
        // Text without a leading number is kept whole under number "0", so numero is never empty
        // after this call.
        numero = QStringLiteral("0");
        descripcion = texto;
    }
}

// Row 7 of the error table: an unexpected failure with its step.
void errorImprevisto(const QString &numero, int linea, const QString &descripcion, const QString &password)
{
    // Only the description passes through redactar. The number is shown as given, so callers must
    // pass a plain code there and no free text.
    dialogos().Mensaje(QStringLiteral("Ocurrió el Error No. ") + numero + QStringLiteral(" en la línea ")
                           + QString::number(linea) + QStringLiteral("\r\nDescripción: ")
                           + redactar(descripcion, password) + QStringLiteral("\r\nFunción IniciarSesion"),
                       Botones::Aceptar, Icono::Critico, QStringLiteral("Inicio de Sesión"));
}

// Used when the rights check ends the login after the connection was opened, so that a refused
// user is not left connected.
void soltarConexion() { core::ConexionBD().Cerrar(); }

// A truth value of the backup keys: "VERDADERO"/"FALSO", "TRUE"/"FALSE" in any case, or
// a number (non-zero is true). Anything else is a type mismatch.
bool leerVerdad(const QString &texto, bool &ok)
{
    // Spanish words are first turned into the English ones, so a single pair of comparisons serves
    // both: " Falso " becomes "FALSE". The result alone cannot tell a false value from an
    // unreadable one; callers must look at ok.
    QString t = texto.trimmed().toUpper();
    if (t == QLatin1String("VERDADERO"))
        t = QStringLiteral("TRUE");
    else if (t == QLatin1String("FALSO"))
        t = QStringLiteral("FALSE");
    ok = true;
    if (t == QLatin1String("TRUE"))
        return true;
    if (t == QLatin1String("FALSE"))
        return false;
    if (core::vb::IsNumeric(t))
        return core::vb::Val(t) != 0;
    ok = false;
    return false;
}

// The fields of one line of the session file: quoted texts or bare values, by commas.
QStringList camposLinea(const QString &linea)
{
    QStringList campos;
    int i = 0;
    const int n = linea.size();
    // The loop runs while i <= n so that a comma at the very end still yields a last empty field:
    // "a," gives "a" and "". Setting i to n + 1 is what ends it. An empty line gives one empty
    // field.
    while (i <= n) {
        while (i < n && linea[i] == QLatin1Char(' '))
            ++i;
        QString valor;
        if (i < n && linea[i] == QLatin1Char('"')) {
            // Inside quotation marks commas belong to the value. There is no escape for a
            // quotation mark, and without a closing one the value runs to the end of the line.
            const int fin = linea.indexOf(QLatin1Char('"'), i + 1);
            valor = linea.mid(i + 1, (fin < 0 ? n : fin) - i - 1);
            i = fin < 0 ? n : fin + 1;
            // Whatever stands between the closing quotation mark and the next comma is skipped.
            const int coma = linea.indexOf(QLatin1Char(','), i);
            i = coma < 0 ? n + 1 : coma + 1;
        } else {
            const int coma = linea.indexOf(QLatin1Char(','), i);
            valor = linea.mid(i, (coma < 0 ? n : coma) - i).trimmed();
            i = coma < 0 ? n + 1 : coma + 1;
        }
        campos << valor;
    }
    return campos;
}

}  // namespace

QString RutaArchivoSesion()
{
    // Qt builds this folder from the application's organization and name, so those must be set
    // before the first call and stay the same, or reading and writing would use different files.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Q9.pres.sesion.cnf");
}

bool LeerArchivoSesion(ArchivoSesion &datos)
{
    // Reset first, so that a file that cannot be opened leaves default values and not those of an
    // earlier read.
    datos = ArchivoSesion{};
    QFile f(RutaArchivoSesion());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Must be the same encoding EscribirArchivoSesion uses, or accented user names would come back
    // changed.
    QString texto = core::DesdeWindows1252(f.readAll());
    const int fin = texto.indexOf(QLatin1Char('\n'));
    // Only the first line counts; the carriage return that the writer puts before the line feed is
    // then removed as well.
    if (fin >= 0)
        texto.truncate(fin);
    if (texto.endsWith(QLatin1Char('\r')))
        texto.chop(1);
    const QStringList c = camposLinea(texto);
    if (c.size() > 0)
        datos.usuario = c[0];
    if (c.size() > 1)
        datos.servidor = c[1];
    if (c.size() > 2)
        datos.puerto = c[2];
    if (c.size() > 3)
        datos.opciones = core::vb::Val(c[3]) != 0;
    // False can also mean a short line: the fields that were present are already in datos, so a
    // caller must not read false as "nothing was filled in".
    return c.size() >= 4;
}

bool EscribirArchivoSesion(const ArchivoSesion &datos, QString &error)
{
    const QString ruta = RutaArchivoSesion();
    const QString carpeta = QFileInfo(ruta).absolutePath();
    // The folder may not exist yet on the first login. If it cannot be created, error is filled in
    // and nothing is written.
    if (!QDir(carpeta).exists() && !core::CrearCarpetaPrivada(carpeta)) {
        error = QStringLiteral("No se pudo crear la carpeta ") + carpeta;
        return false;
    }
    // A double quotation mark would end its field early: it cannot be kept.
    auto texto = [](QString v) {
        // The parameter is a copy, so datos keeps the text as typed. A name like o"k is stored as
        // o'k and is read back in that form.
        return QLatin1Char('"') + v.replace(QLatin1Char('"'), QLatin1Char('\'')) + QLatin1Char('"');
    };
    // The order user, server, port, options is what LeerArchivoSesion relies on, since fields are
    // recognized by position only. A new field belongs at the end.
    const QString linea = texto(datos.usuario) + QLatin1Char(',') + texto(datos.servidor) + QLatin1Char(',')
                          + texto(datos.puerto) + QLatin1Char(',')
                          + (datos.opciones ? QLatin1Char('1') : QLatin1Char('0')) + QStringLiteral("\r\n");
    return core::EscribirArchivoPrivado(ruta, core::AWindows1252(linea), error);
}

QString BaseDatosInicio()
{
    // The database chosen for the session goes first, then the stored setting. The built-in name
    // applies only when the setting is missing; a setting stored empty gives an empty name.
    const QString b = sesionShell().BaseDatos;
    if (!b.isEmpty())
        return b;
    return QSettings().value(QStringLiteral("Conexion/BaseDatos"), QStringLiteral("quirva9")).toString();
}

QString CadenaConexionInicio(const QString &driver, const CamposInicioSesion &c, bool braces)
{
    // With braces set, the password is wrapped whatever it holds: a}b becomes {a}}b}. Without it,
    // valorCadena adds braces only to a password that needs them.
    const QString pwd = braces ? QLatin1Char('{') + QString(c.password).replace(QLatin1Char('}'), QLatin1String("}}"))
                                     + QLatin1Char('}')
                               : valorCadena(c.password);
    return QStringLiteral("DRIVER={") + driver + QStringLiteral("};SERVER=") + valorCadena(c.servidor)
           + QStringLiteral(";PORT=") + valorCadena(c.puerto) + QStringLiteral(";DATABASE=")
           + valorCadena(BaseDatosInicio()) + QStringLiteral(";UID=") + valorCadena(c.usuario) + QStringLiteral(";PWD=")
           + pwd + QStringLiteral(";ByteaAsLongVarBinary=1;ApplicationName=QUIRVA;");
}

// Sorts an error text into a row of the error table. The first match wins, so the order of the
// tests is part of the result: a text that mentions both "password" and "ODBC" is row 1, not row
// 6.
int FilaErrorInicioSesion(const QString &descripcion)
{
    // The program's own text for an unreachable server, and the old driver's.
    static const QRegularExpression inalcanzable(QStringLiteral("could not connect to (the )?server"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const auto ci = Qt::CaseInsensitive;
    if (descripcion.contains(QLatin1String("password"), ci))
        return 1;
    // The optional article lets both "could not connect to server" and "could not connect to the
    // server" match, in any case.
    if (descripcion.contains(inalcanzable))
        return 2;
    if (descripcion.contains(QLatin1String("password authentication failed for user"), ci)
        || descripcion.contains(QLatin1String("la autentificaci"), ci))
        return 3;
    if (descripcion.contains(QStringLiteral("Error catastrófico"), ci)
        || descripcion.toLower().contains(QLatin1String("connection reset by peer")))
        return 4;
    if (descripcion.contains(QLatin1String("pg_hba.conf"), ci))
        return 5;
    // Tested after the specific causes, because driver messages may carry "ODBC" together with a
    // more useful reason.
    if (descripcion.contains(QLatin1String("ODBC"), ci))
        return 6;
    // Row 0 means there was no text to sort and shows nothing; row 7 takes every other text and
    // shows it with its number and step.
    return descripcion.isEmpty() ? 0 : 7;
}

SeleccionInicioSesion MostrarFilaErrorInicioSesion(int fila, const QString &descripcion, const QString &numero,
                                                   int linea, const QString &puerto, const QString &password)
{
    // Shows the row's message and returns the field the window should select. Rows 0, 3 and 6 show
    // no message; row 3 still asks for the password field.
    switch (fila) {
    case 1:
        dialogos().Mensaje(QStringLiteral("El nombre de usuario o el password que proporcionó es incorrecto, ambos son "
                                          "sensibles a mayúsculas y minúsculas, tenga presente lo anterior e "
                                          "inténtelo nuevamente."),
                           Botones::Aceptar, Icono::Critico, TituloInicio);
        return SeleccionInicioSesion::Ninguna;
    case 2:
        dialogos().Mensaje(QStringLiteral("Por favor, verifique que el puerto de conexión ") + puerto
                               + QStringLiteral(" no esté bloqueado por algún firewall o antivirus y que el servidor "
                                                "de base de datos esté iniciado."),
                           Botones::Aceptar, Icono::Critico, TituloInicio);
        return SeleccionInicioSesion::Ninguna;
    case 3: return SeleccionInicioSesion::Password;
    case 4:
        dialogos().Mensaje(QStringLiteral("No se pudo establecer la conexión con el servidor. \r\nVerifique que el "
                                          "servidor se encuentre activo."),
                           Botones::Aceptar, Icono::Critico, TituloInicio);
        return SeleccionInicioSesion::Usuario;
    case 5:
        dialogos().Mensaje(
            QStringLiteral("No se puede acceder al módulo, es necesario habilitar la dirección IP de este "
                           "equipo en el  Módulo QUIRVA9 Administración, apartado \"Permisos\"."),
            Botones::Aceptar, Icono::Critico, TituloInicio);
        return SeleccionInicioSesion::Ninguna;
    case 7: {
        // Without a number from the caller, it is split off the text. With one, the same number at
        // the start of the text is cut so that it is not shown twice: number "42501" and text
        // "42501 permiso" leave "permiso".
        QString n = numero, d = descripcion;
        if (n.isEmpty())
            separarError(descripcion, n, d);
        else if (d.startsWith(n + QLatin1Char(' ')))
            d = d.mid(n.size() + 1);
        errorImprevisto(n, linea, d, password);
        return SeleccionInicioSesion::Ninguna;
    }
    default: return SeleccionInicioSesion::Ninguna;
    }
}

SeleccionInicioSesion MapearErrorInicioSesion(const QString &descripcion, const QString &numero, int linea,
                                              const QString &puerto, const QString &password)
{
    // Joins sorting and showing for a caller that has only the text. falloApertura calls the two
    // parts separately, because an unreachable server must get row 2 whatever its text says.
    return MostrarFilaErrorInicioSesion(FilaErrorInicioSesion(descripcion), descripcion, numero, linea, puerto,
                                        password);
}

// ---------------------------------------------------------------- the accept handler
//
// The accept handler runs the login's steps in order. The numbers in the comments below
// are those steps' numbers, which are also the line numbers that the error boxes report
// ("en la línea N").

namespace {

// One press of Accept: the fields as typed, the hourglass while it runs, and what the
// window gets back. Each step returns false when it ended the attempt.
class IntentoInicio {
public:
    IntentoInicio(const CamposInicioSesion &campos, const std::function<void()> &cerrarVentana)
        : m_campos(campos), m_cerrarVentana(cerrarVentana)
    {
    }
    // Covers every way out of Ejecutar, so a step that returns early cannot leave the hourglass
    // on. Calling quitarReloj again after a step has done so has no effect.
    ~IntentoInicio() { quitarReloj(); }

    SalidaInicioSesion Ejecutar()
    {
        // These two return true when they refuse, the reverse of the later steps. They come before
        // conectar, so a refusal leaves the present connection and session as they were. After a
        // loopback refusal m_salida still holds its default values.
        if (rechazarDireccionLocal() || rechazarUsuarioVacio())
            return m_salida;
        if (!conectar())
            return m_salida;
        ajustarMenu();
        if (!verificarDerechos())
            return m_salida;
        // Placed after the rights check, so a refused login does not overwrite the stored server,
        // port, user and password.
        guardarValoresSesion();
        cerrarEnCambioDeUsuario();
        if (!registrarSesion() || !avisarRespaldos() || !cargarPlantillas())
            return m_salida;
        // 23. Close the window.
        if (!m_cerrada && m_cerrarVentana)
            m_cerrarVentana();
        m_salida.resultado = ResultadoInicioSesion::Aceptado;
        return m_salida;
    }

private:
    // 1. Loopback addresses are refused; nothing else changes.
    bool rechazarDireccionLocal()
    {
        const QString servidor = m_campos.servidor.trimmed();
        if (servidor != QLatin1String("127.0.0.1") && servidor != QLatin1String("localhost"))
            return false;
        dialogos().Mensaje(
            QStringLiteral("La dirección IP que introdujo no puede ser utilizada para ejecutar los "
                           "módulos de QUIRVA9.\r\n\r\nUtilice la IP real del servidor que previamente se "
                           "habilitó en el módulo QUIRVA9 Administración en la sección \"Permisos\"."),
            Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Control de acceso"));
        return true;
    }

    // An empty user name never reaches the server, which would take it for the
    // operating-system account: it gets the wrong-name message and nothing else changes.
    bool rechazarUsuarioVacio()
    {
        if (!m_campos.usuario.trimmed().isEmpty())
            return false;
        // Row 1 uses neither the step number nor the texts, hence the empty arguments.
        MostrarFilaErrorInicioSesion(1, {}, {}, 1, m_campos.puerto, m_campos.password);
        m_salida.resultado = ResultadoInicioSesion::Fallido;
        // Row 1 itself selects no field, so the user field is set here.
        m_salida.seleccionar = SeleccionInicioSesion::Usuario;
        return true;
    }

    // 2-7. Hourglass; the session's old connection closed; the new one opened under the
    // user's own login, with the second driver after a driver error; the server session
    // named. The values go to libpq one by one.
    bool conectar()
    {
        core::SesionCore &cs = core::sesion();
        dialogos().RelojOcupado(true);
        // Records that this attempt turned the hourglass on, which is what allows quitarReloj to
        // turn it off.
        m_reloj = true;
        ceder();
        core::Conexion &cn = core::ConexionBD();
        // The old connection goes before the new login is tried. If the attempt then fails, the
        // former connection is not restored.
        if (cn.Abierta()) {
            cn.Cerrar();
            ceder();
        }
        cs.CadenaConexion = CadenaConexionInicio(DriverPrimero, m_campos, true);
        QString primero;
        if (!cn.Abrir(cs.CadenaConexion, primero, cs.SegundosConexion)) {
            // Only the first attempt's text is mapped, and whether it reached a server.
            const bool inalcanzable = cn.Inalcanzable();
            bool abierta = false;
            // The same login is repeated only when the text points to the driver. Any other
            // failure goes straight to falloApertura. The text of the second attempt is not used.
            if (primero.contains(QLatin1String("ODBC"), Qt::CaseInsensitive)) {
                cs.CadenaConexion = CadenaConexionInicio(DriverSegundo, m_campos, true);
                QString segundo;
                abierta = cn.Abrir(cs.CadenaConexion, segundo, cs.SegundosConexion);
            }
            if (!abierta)
                return falloApertura(primero, 4, inalcanzable);
        }
        // This is also the first statement on the new connection, so a failure here ends the
        // attempt: the connection is closed and the error reported as step 7.
        const auto r = cn.Ejecutar(QStringLiteral("SET application_name = 'QUIRVA';"));
        ceder();
        if (r.ok)
            return true;
        cn.Cerrar();
        // Code, space and message form the text that separarError can split again.
        return falloApertura(r.sqlstate + QLatin1Char(' ') + r.mensaje, 7, false);
    }

    // The error mapping of a failed open: a server that could not be reached has the
    // unreachable row whatever the words of its text.
    bool falloApertura(const QString &texto, int linea, bool inalcanzable)
    {
        // Removed before the message box, which would otherwise wait for an answer under an
        // hourglass.
        quitarReloj();
        ceder();
        QString numero, descripcion;
        separarError(texto, numero, descripcion);
        const int fila = inalcanzable ? 2 : FilaErrorInicioSesion(texto);
        m_salida.resultado = ResultadoInicioSesion::Fallido;
        m_salida.seleccionar =
            MostrarFilaErrorInicioSesion(fila, texto, numero, linea, m_campos.puerto, m_campos.password);
        // Row 6 shows no message. It leaves the second driver's connection string in the session,
        // with the password braced only if needed; nothing is opened again here, and the attempt
        // still counts as failed.
        if (fila == 6)
            core::sesion().CadenaConexion = CadenaConexionInicio(DriverSegundo, m_campos, false);
        return false;
    }

    // 8-9. The traceability item, on home-site servers only; indexing mode.
    void ajustarMenu()
    {
        if (core::sesion().TipoModulo != core::ModuloAnalisis)
            return;
        bool hay = false;
        const QString prefijo = core::ObtenerValorConfiguracion(QStringLiteral("SEDE_PREFIJO_RED"), hay);
        // The entry is written in both cases, so a login to another server clears the text left by
        // an earlier one.
        sesionShell().Actividades[2][5] =
            EsServidorSede(m_campos.servidor, prefijo) ? QStringLiteral("Trazabilidad de ejemplares") : QString();
        sesionShell().ModoIndizado = 1;
    }

    // 10-15. The analyst and this module's right, and the profile from the group. The
    // name is bound, and a lookup that fails refuses the login.
    bool verificarDerechos()
    {
        long cuenta = 0;
        QString error;
        // The join gives one row for each group the user belongs to, and only the first is read. A
        // user without a group, or without a row in analistas, yields no rows and is refused
        // below.
        core::Recordset rs = core::ExecuteSQLrsParams(
            QStringLiteral("SELECT analistas.usuario, analistas.clave, pg_group.groname FROM pg_user, pg_group, "
                           "catalogos.analistas WHERE pg_user.usesysid = ANY(pg_group.grolist) AND usuario = usename "
                           "AND usuario = $1"),
            {m_campos.usuario.trimmed()}, cuenta, error);
        // An invalid recordset means the query itself failed and is reported as an unexpected
        // error; a valid but empty one is a refusal with its own explanation.
        if (!rs.valido()) {
            soltarConexion();
            return falloImprevisto(core::UltimoSQLSTATE(), 10, error);
        }
        if (rs.Eof()) {
            rs.Close();
            soltarConexion();
            return rechazo(QStringLiteral("No se localizaron los permisos correspondientes a este usuario.\r\n\r\n"
                                          "Por favor, verifique lo anterior en el módulo QUIRVA9 Administración en "
                                          "la sección \"Usuarios\"."),
                           Icono::Informacion, SeleccionInicioSesion::Usuario);
        }
        QString errorClave;
        const QString derechos = core::DecodificaClave(rs.Texto(QStringLiteral("clave")), &errorClave);
        // The fields are copied out before Close, because the checks that follow no longer have
        // the recordset.
        const bool conGrupo = !rs.EsNulo(QStringLiteral("groname"));
        const QString grupo = rs.Texto(QStringLiteral("groname"));
        rs.Close();
        // A key that cannot be decoded is a failure of step 13, not a lack of permission, so the
        // user sees the error and not the refusal.
        if (!errorClave.isEmpty()) {
            soltarConexion();
            QString numero, descripcion;
            separarError(errorClave, numero, descripcion);
            return falloImprevisto(numero, 13, descripcion);
        }
        if (!TienePermisoModulo(derechos, core::sesion().TipoModulo)) {
            soltarConexion();
            return rechazo(QStringLiteral("No tiene permiso de acceso a este módulo."), Icono::Critico,
                           SeleccionInicioSesion::Ninguna);
        }
        if (conGrupo)
            sesionShell().PerfilUsuario = PerfilDeGrupoLogin(grupo);
        ceder();
        return true;
    }

    // A refusal of the rights check, in the "Acceso al sistema" box.
    bool rechazo(const QString &texto, Icono icono, SeleccionInicioSesion seleccionar)
    {
        // Returns false so that a step can end with "return rechazo(...)". The connection is not
        // closed here; each caller does that first.
        quitarReloj();
        ceder();
        dialogos().Mensaje(texto, Botones::Aceptar, icono, TituloAcceso);
        m_salida.resultado = ResultadoInicioSesion::Rechazado;
        m_salida.seleccionar = seleccionar;
        return false;
    }

    // 16. The session values, as typed.
    void guardarValoresSesion()
    {
        SesionShell &s = sesionShell();
        core::SesionCore &cs = core::sesion();
        s.IPServidor = m_campos.servidor;
        s.PuertoServidor = m_campos.puerto;
        s.UsuarioLogin = m_campos.usuario;
        s.PasswordLogin = m_campos.password;
        cs.UsuarioActual = m_campos.usuario;
        s.IPServidorActivo = s.IPServidor;
        // The port is kept twice: as typed in PuertoServidor and as a number here, "5432" becoming
        // 5432.
        s.PuertoServidorActivo = static_cast<long>(core::vb::Val(s.PuertoServidor));
        // Filled only by the first login. On a change of user, cerrarEnCambioDeUsuario replaces
        // it.
        if (cs.UsuarioSesion.isEmpty())
            cs.UsuarioSesion = cs.UsuarioActual;
    }

    // 17. A change of user makes the session active and closes the window at once; the
    // rest still runs.
    void cerrarEnCambioDeUsuario()
    {
        SesionShell &s = sesionShell();
        if (!s.CambioDeUsuario)
            return;
        core::SesionCore &cs = core::sesion();
        // Set here already, before the remaining steps. If one of them fails during a change of
        // user, the result is Fallido although the session is active and the window closed.
        s.SesionActiva = true;
        cs.UsuarioSesion = cs.UsuarioActual;
        bool hay = false;
        const QString restrictivo = core::ObtenerValorConfiguracion(QStringLiteral("PERFIL_RESTRICTIVO"), hay);
        // The bars around the name make it match a whole entry: in "|mariana|luis|" the user ana
        // is not found, while luis is. The list therefore needs a bar at both ends.
        core::config().EnPerfilRestrictivo =
            restrictivo.contains(QLatin1Char('|') + cs.UsuarioSesion + QLatin1Char('|'));
        if (m_cerrarVentana)
            m_cerrarVentana();
        // Keeps Ejecutar from calling the close function a second time at step 23.
        m_cerrada = true;
        // The level follows the login that just succeeded, whatever a later step reports.
        DerivarPerfilUsuario();
    }

    // 18-19. The configuration loaded and the session registered: the session file
    // written (never the password) and the session made active.
    bool registrarSesion()
    {
        core::CargarConfiguracion();
        // Works on a copy, so the configured name keeps its separator: "Instituto ~ Biblioteca" is
        // shown as "Instituto Biblioteca".
        sesionShell().InstitucionBarra =
            QString(core::config().NombreInstitucion).replace(QStringLiteral(" ~ "), QStringLiteral(" "));
        QString error;
        // Comes before SesionActiva is set, so on an ordinary login a file that cannot be written
        // ends the attempt with the session still inactive.
        if (!EscribirArchivoSesion({m_campos.usuario, m_campos.servidor, m_campos.puerto, m_campos.opciones}, error))
            return falloImprevisto(QStringLiteral("75"), 19, error);
        // The notices of step 20 wait for the user, so the hourglass goes now; later calls to
        // quitarReloj do nothing.
        quitarReloj();
        ceder();
        sesionShell().SesionActiva = true;
        return true;
    }

    // 20. The notices about automatic backups.
    bool avisarRespaldos()
    {
        long cuenta = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrs(
            QStringLiteral("SELECT descripcion, valor FROM config_quirva.configuracion"), cuenta, error);
        if (!rs.valido())
            return falloImprevisto(core::UltimoSQLSTATE(), 20, error);
        const QString config = core::ValorConfiguracionRS(QStringLiteral("RESPALDOCONFIG"), rs);
        const QString okRespaldo = core::ValorConfiguracionRS(QStringLiteral("RESPALDOOK"), rs);
        rs.Close();
        bool convertido = true;
        // An empty value means the backups were never set up. It is not passed to leerVerdad,
        // where it could count as a type mismatch.
        const bool configurado = config.isEmpty() ? false : leerVerdad(config, convertido);
        // Starts as true so that an empty RESPALDOOK gives no notice. With "VERDADERO" and "0" the
        // second notice appears; with "FALSO" the first one does, and RESPALDOOK is not looked at.
        bool realizado = true;
        if (convertido && configurado && !okRespaldo.isEmpty())
            realizado = leerVerdad(okRespaldo, convertido);
        // One flag serves both conversions, so an unreadable value in either key ends the step
        // here.
        if (!convertido)
            return falloImprevisto(QStringLiteral("13"), 20, QStringLiteral("No coinciden los tipos"));
        if (!configurado) {
            dialogos().Mensaje(
                QStringLiteral(
                    "! ! ! I M P O R T A N T E ¡ ¡ ¡\r\n\r\nEs necesario programar los respaldos automáticos, "
                    "esto permitirá contar con un respaldo de la información en caso de alguna contingencia en "
                    "la computadora.\r\n\r\nPara realizar este importante proceso,ingrese al módulo de QUIRVA9 "
                    "Administración, opción \"Respaldos\". "),
                Botones::Aceptar, Icono::Critico,
                QStringLiteral("IMPORTANTE: aún no se configuran los respaldos automáticos."));
        } else if (!realizado) {
            dialogos().Mensaje(
                QStringLiteral(
                    "Se ha detectado que no se estan realizando los respaldos automáticos, esto puede ser por "
                    "alguna de las siguientes razones:\r\n- La pc servidor se encuentra apagada a la hora en la "
                    "cual se programó el respaldo \r\n- Se eliminó la tarea del programador de tareas de "
                    "Windows o marco algún conflicto\r\n\r\nEste último punto se puede conocer a través de un "
                    "archivo log que se genera en la pc servidor en la siguiente ubicación: C:\\Archivos de "
                    "Programa\\QUIRVA9\\log, es necesario localizar dicha carpeta y posteriormente abrir el "
                    "archivo más reciente, ahi deberá indicar la causa por la cual no se generó el respaldo."),
                Botones::Aceptar, Icono::Critico, QStringLiteral("Respaldos automáticos"));
        }
        // The notices only inform: the login goes on after either of them.
        return true;
    }

    // 21-22. The shared folder looked for; without one the record views use the
    // templates kept in the database.
    bool cargarPlantillas()
    {
        // Stored for every type of module, before the early return that skips the templates.
        core::config().HayCarpetaCompartida = core::VerificarCarpetaCompartida();
        if (core::sesion().TipoModulo != core::ModuloAnalisis || core::config().HayCarpetaCompartida)
            return true;
        long cuenta = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrs(
            QStringLiteral("SELECT nombre, plantilla, version FROM reportes.plantillas WHERE nombre = 'FICHAC' OR "
                           "nombre = 'FICHAWEB' OR nombre = 'FICHAWEB_TABLA' OR nombre = 'VISTAMARC'"),
            cuenta, error);
        if (!rs.valido())
            return falloImprevisto(core::UltimoSQLSTATE(), 22, error);
        core::SesionCore &s = core::sesion();
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // Trimmed so that blanks padding the column do not keep a name from matching. A
            // template with no row in the table leaves its session value as it was.
            const QString nombre = rs.Texto(QStringLiteral("nombre")).trimmed();
            const QString plantilla = rs.Texto(QStringLiteral("plantilla"));
            if (nombre == QLatin1String("FICHAC"))
                s.PlantillaFichaC = plantilla;
            else if (nombre == QLatin1String("FICHAWEB"))
                s.PlantillaFichaWeb = plantilla;
            else if (nombre == QLatin1String("FICHAWEB_TABLA"))
                s.PlantillaFichaWebTabla = plantilla;
            else if (nombre == QLatin1String("VISTAMARC"))
                s.PlantillaVistaMARC = plantilla;
        }
        return true;
    }

    // Row 7 of the error table for the failure of step `linea`.
    bool falloImprevisto(const QString &numero, int linea, const QString &descripcion)
    {
        // Does not touch the connection: the rights check closes it before calling, while steps
        // 19, 20 and 22 leave it open. The field to select also stays as it was.
        quitarReloj();
        ceder();
        errorImprevisto(numero, linea, descripcion, m_campos.password);
        m_salida.resultado = ResultadoInicioSesion::Fallido;
        return false;
    }

    void quitarReloj()
    {
        if (m_reloj)
            dialogos().RelojOcupado(false);
        m_reloj = false;
    }

    // Both are references, so the fields and the close function must outlive the attempt.
    // IniciarSesion ensures this by creating and running the object within one statement.
    const CamposInicioSesion &m_campos;
    const std::function<void()> &m_cerrarVentana;
    SalidaInicioSesion m_salida;
    bool m_reloj = false;    // the hourglass is shown
    bool m_cerrada = false;  // the window was closed at step 17
};

}  // namespace

SalidaInicioSesion IniciarSesion(const CamposInicioSesion &campos, const std::function<void()> &cerrarVentana)
{
    return IntentoInicio(campos, cerrarVentana).Ejecutar();
}

bool CancelarInicioSesion()
{
    const SesionShell &s = sesionShell();
    // True tells the window that it may simply close, because a session is still active behind it.
    if (s.SesionActiva)
        return true;
    // During a change of user with no active session the user is asked first; any answer but yes
    // returns false and the program goes on. Before a first login the program ends without a
    // question.
    if (s.CambioDeUsuario) {
        if (dialogos().Mensaje(QStringLiteral("No hay ninguna sesión activa.\r\n\r\nDesea salir del sistema?"),
                               Botones::SiNo, Icono::Pregunta, QStringLiteral("Salir del sistema"), 2)
            == Respuesta::Si)
            dialogos().Terminar(0);
        return false;
    }
    dialogos().Terminar(0);
    return false;
}

bool CaracterUsuarioNoPermitido(QChar c)
{
    // The comparison tells upper from lower case, so a letter is refused only in the forms listed.
    static const QString prohibidos = QStringLiteral("ÁÉÍÑÓÚáçéíñóú");
    return prohibidos.contains(c);
}

bool TienePermisoModulo(const QString &derechos, int tipoModulo)
{
    // The string ends in ",ggg,mmmmmm" (group and module digits); it is read from its end
    // because the password in front of it may hold commas.
    static const QRegularExpression forma(QStringLiteral(",[0-9]{3},([^,]*)$"));
    // With "cl,ave,012,100900" the commas inside the password do no harm: the match is tied to the
    // end and captures "100900".
    const auto m = forma.match(derechos);
    if (!m.hasMatch())
        return false;
    const QString digitos = m.captured(1);
    // The pattern accepts a last part of any length, so the length is checked here, and the module
    // number with it, before either is used as an index.
    if (digitos.size() != 6 || tipoModulo < 1 || tipoModulo > 6)
        return false;
    // Module numbers start at 1 and positions at 0. In "100900" module 4 reads "9" and is allowed,
    // while module 2 reads "0" and is refused. Any digit from 1 to 9 grants access.
    const QChar d = digitos[tipoModulo - 1];
    return d >= QLatin1Char('1') && d <= QLatin1Char('9');
}

}  // namespace q9::shell
