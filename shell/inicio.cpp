/*
 * Starts the module, checks its version and templates folder, launches the updater and closes the
 * program. Main clears the marked records and then calls InicializarModulo, which runs the steps
 * in a fixed order: menu, hot keys, login, profile, version, structure upgrades. A step that fails
 * its check returns at once, so the later ones never see a half-prepared session. State is shared
 * through the shell session, the core session and the configuration. Windows and other modules are
 * reached through the hooks of ventanas() and enlaces(), and window hooks that are not set are
 * skipped.
 */
#include "shell/inicio.h"

#include "core/codigos.h"
#include "core/archivos.h"
#include "core/basedatos.h"
#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "shell/menu.h"
#include "shell/perfil.h"
#include "shell/sesion_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <exception>

namespace q9::shell {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::Respuesta;

namespace {

// The eight date digits of the version text.
QString fechaVersion()
{
    // Takes what follows the first '[' and drops the closing bracket. Without a '[' the search
    // gives -1, so the text is kept from position 0.
    QString t = VersionModulo.mid(VersionModulo.indexOf(QLatin1Char('[')) + 1);
    t.remove(QLatin1Char(']'));
    return t;
}

// Turns a file error number into an explanation for the user. The path appears only in the text
// for 53; the folder test below reports its failures as 75.
QString detalleErrorArchivo(int numero, const QString &descripcion, const QString &ruta)
{
    const QString inicio = QStringLiteral("El sistema de archivos de Windows ha generado el error:\r\n")
                           + QString::number(numero) + QStringLiteral(" - ") + descripcion + QStringLiteral("\r\n\r\n");
    switch (numero) {
    case 52:
        return inicio
               + QStringLiteral("Esta falla generalmente ocurre porque no se ha establecido la conexión a la "
                                "carpeta de plantillas, misma que se configuró como un recurso compartido con el "
                                "'módulo de Administración' en su servidor de QUIRVA9");
    case 53:
        return inicio + QStringLiteral("Esta falla ocurre porque el archivo '") + ruta
               + QStringLiteral(
                   "' no se ha encontrado en la ubicacion correspondientes, compruebe que tenga actualizado "
                   "todo su QUIRVA9 y de que cuente con las plantillas más recientes.");
    case 75:
        return inicio
               + QStringLiteral("Esta falla generalmente ocurre porque no se cuentan con los permisos de "
                                "'Escritura' para la carpeta compartida de las plantillas.\r\nVerifique que la "
                                "configuración de su recurso compartido en el servidor sea la correcta y "
                                "asegúrese de que el usuario con el que se estableció la conexión a este recurso "
                                "cuenta con los privilegios suficientes.");
    default:
        return QStringLiteral("El sistema de archivos de Windows a generado el error:") + QString::number(numero)
               + QStringLiteral("\r\n") + descripcion;
    }
}

}  // namespace

void EstablecerCarpetaDatosPrograma(const QString &carpeta) { sesionShell().CarpetaDatosPrograma = carpeta; }

QString CarpetaDatosPrograma()
{
    // A folder set beforehand wins. Otherwise it is the share folder next to the program's own: a
    // program in /opt/q/bin gives /opt/q/share.
    if (const QString &c = sesionShell().CarpetaDatosPrograma; !c.isEmpty())
        return c;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share"));
}

QString ResolverArchivoAyuda()
{
    // Candidates are tried in order: the configured file, the one beside the program, the one in
    // the share folder and, if set, the one in the data folder.
    const QString configurado = QSettings().value(QStringLiteral("Ayuda/Archivo")).toString();
    QStringList lugares;
    if (!configurado.isEmpty())
        lugares << configurado;
    const QString programa = QCoreApplication::applicationDirPath();
    lugares << programa + QStringLiteral("/ayuda/index.html")
            << QDir::cleanPath(programa + QStringLiteral("/../share/ayuda/index.html"));
    const QString datos = sesionShell().CarpetaDatosPrograma;
    if (!datos.isEmpty())
        lugares << datos + QStringLiteral("/ayuda/index.html");
    for (const QString &l : lugares)
        if (QFileInfo(l).isFile())
            return l;
    // With no file found, the first candidate is returned anyway, so the result is a path that may
    // not exist. The list cannot be empty because two candidates are added unconditionally.
    return lugares.first();
}

QString NombreVersionWindows()
{
    if (QSysInfo::productType() != QLatin1String("windows"))
        return {};
    // Missing parts of the version read as 0. For example "5.1" gives Windows XP, while a major
    // number outside the cases, such as 10, gives an empty name.
    const QStringList v = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    const int mayor = v.value(0).toInt();
    const int menor = v.value(1).toInt();
    switch (mayor) {
    case 3: return QStringLiteral("Windows NT35");
    case 4: return QStringLiteral("Windows NT4");
    case 5:
        if (menor == 0)
            return QStringLiteral("Windows 2000");
        if (menor == 1)
            return QStringLiteral("Windows XP");
        if (menor == 2)
            return QStringLiteral("WindowsServer 2003");
        return {};
    case 6: return QStringLiteral("Windows Vista");
    default: return {};
    }
}

// Empty when the setting is missing, which the callers treat as having no updater.
QString ProgramaActualizador() { return QSettings().value(QStringLiteral("Actualizador/Programa")).toString(); }

QStringList ArgumentosActualizador(bool alerta, bool beta)
{
    // The alert form is decided first, so beta has no effect on it. The normal form names the
    // running executable instead of a fixed module.
    if (alerta)
        return {QStringLiteral("/m:analisis"), QStringLiteral("/v:") + fechaVersion(), QStringLiteral("/alert")};
    QStringList a{QStringLiteral("/m:") + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
                  QStringLiteral("/v:") + fechaVersion()};
    if (beta)
        a << QStringLiteral("/beta");
    return a;
}

QString SitioSoporte()
{
    return QSettings()
        .value(QStringLiteral("Soporte/Sitio"), QStringLiteral("https://soporte.quirva.example/"))
        .toString();
}

QString HostSoporte()
{
    const QString h = QUrl(SitioSoporte()).host();
    // A setting written without a scheme has no host for QUrl; the text is then shown as it
    // stands.
    return h.isEmpty() ? SitioSoporte() : h;
}

// The two steps are guarded separately: a standard exception while clearing the marked records is
// shown to the user, and the start-up still goes ahead.
void Main()
{
    try {
        enlaces().LimpiarFichasMarcadas();
    } catch (const std::exception &e) {
        dialogos().Mensaje(QStringLiteral("Ocurrio el error:0 [Línea 40] ") + QString::fromLocal8Bit(e.what()),
                           Botones::Aceptar, Icono::Critico, QStringLiteral("Error en Analisis_Main()"));
    }
    try {
        InicializarModulo();
    } catch (...) {
        // An error reaching the entry from the start-up is dropped without a message.
    }
}

// The order matters. The module type is set before the login, the profile is derived after it, and
// the version is checked before the upgrades touch the database structure. Each early return
// leaves the remaining steps undone.
void InicializarModulo()
{
    SesionShell &s = sesionShell();
    core::SesionCore &cs = core::sesion();
    core::ConfiguracionSesion &c = core::config();

    // Windows release, help file, hot-key display off.
    s.EsWindowsVista = NombreVersionWindows() == QLatin1String("Windows Vista");
    s.ArchivoAyuda = ResolverArchivoAyuda();
    s.TeclaRapidaActiva = false;

    // Menu tables.
    s.PerfilUsuario = QStringLiteral("perfil");
    s.DescripcionPerfil = QStringLiteral("Breve descripción del perfil de usuario.");
    LlenarTablasMenu();
    if (c.InstitucionReportes.isEmpty())
        c.InstitucionReportes = InstitucionPredeterminada;
    // Copied now, so the default assigned to the configuration after the login does not change the
    // bar's text.
    s.InstitucionBarra = c.InstitucionReportes;

    // Hot keys: each group has one, and no two are the same.
    if (!VerificarTeclasRapidas())
        return;

    // Module type and the build date shown beside the user name.
    s.AnimacionLibre = true;
    cs.TipoModulo = core::ModuloAnalisis;
    // Keeps the bracketed part with one space before it, so it can be appended directly to the
    // user name.
    s.FechaVersionModulo = QLatin1Char(' ') + VersionModulo.mid(VersionModulo.indexOf(QStringLiteral(" [")) + 1);

    // Login.
    if (ventanas().MostrarInicioSesion)
        ventanas().MostrarInicioSesion();

    // Profile and level; a failing query ends the start-up here.
    if (!DerivarPerfilUsuario())
        return;

    // Tooltips of the main bar's user text.
    if (ventanas().TooltipsBarra)
        ventanas().TooltipsBarra(cs.UsuarioActual + QStringLiteral(" [") + s.PerfilUsuario + QLatin1Char(']'),
                                 QStringLiteral("activo: [") + s.IPServidorActivo + QLatin1Char(':')
                                     + QString::number(s.PuertoServidorActivo) + QLatin1Char(']'));

    // Defaults until the upgrades load the configuration again.
    c.InstitucionReportes = InstitucionPredeterminada;
    c.Departamento = QStringLiteral("Biblioteca");

    // MARC tags in display order.
    enlaces().InicializaTablaTagsMARC();

    // Can the shared templates folder be written?
    PruebaCarpetaCompartida();

    // Module version, then the one-time update check.
    if (!VerificarVersionModulo())
        return;
    if (ventanas().ArmarRevisionActualizaciones)
        ventanas().ArmarRevisionActualizaciones();

    // Structure upgrades; a missing table version or an ended program ends the start-up.
    if (!enlaces().ActualizarEstructuras())
        return;

    // The list of records waiting for re-indexing starts empty.
    if (!enlaces().LimpiarFichasParaIndizar())
        dialogos().Mensaje(QStringLiteral("Error al inicializar lista temporal de fichas pendientes de indexado"),
                           Botones::Aceptar, Icono::Critico, QStringLiteral("[Q9_InitMod] LimpiarFichasParaIndizar"));
}

// Tests write access by creating, filling and deleting a small file. A false
// RutaCompartidaInaccesible does not prove that the folder can be written: it also stays false
// when no path is configured or the view template is not found.
void PruebaCarpetaCompartida()
{
    SesionShell &s = sesionShell();
    const core::ConfiguracionSesion &c = core::config();
    QString base = core::NormalizarRuta(c.RutaArchivosCompartidos);
    // Guarantees exactly one separator between the folder and the relative names added to it.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QString enUso = base + QStringLiteral("plantillas/vistas/vistaMARC.xsl");
    s.RutaCompartidaInaccesible = false;

    if (c.RutaArchivosCompartidos.isEmpty() && c.HayCarpetaCompartida) {
        dialogos().Mensaje(QStringLiteral("Se ha detectado que en el servidor no está configurada\r\n"
                                          "la ubicación de la carpeta de trabajo. Es necesario \r\n"
                                          "compartir una carpeta donde se guardarán las plantillas\r\n"
                                          "que QUIRVA utiliza para generar los reportes.\r\n\r\n"
                                          "Después de compartir una carpeta deberá de usar el \r\n"
                                          "'Módulo de Administración' de QUIRVA9 para asignar \r\n"
                                          "desde ahí la ruta compartida de trabajo."),
                           Botones::Aceptar, Icono::Exclamacion,
                           QStringLiteral("Falta configurar la Ruta Compartida de Trabajo"));
        return;
    }
    // Without the template there is nothing to test against, and the check ends without a message.
    if (!QFileInfo(enUso).isFile())
        return;

    // A new file of its own name, created exclusively: whatever already lies in the
    // folder (a file, a link planted there) is never opened, followed or overwritten.
    QTemporaryFile prueba(base + QStringLiteral("plantillas/vistas/prueba.XXXXXX.txt"));
    // Automatic removal is turned off because the file is deleted by hand below, where a failure
    // to delete can be noticed and reported.
    prueba.setAutoRemove(false);
    // Until the file is open only its name pattern is known; the real name replaces it afterwards.
    enUso = prueba.fileTemplate();
    QString descripcion;
    if (!prueba.open()) {
        descripcion = prueba.errorString();
    } else {
        enUso = prueba.fileName();
        // The flush pushes the buffered bytes out now, so a write that fails on the share shows up
        // here rather than at the close.
        const bool escrito = prueba.write("prueba de escritura\r\n") > 0 && prueba.flush();
        if (!escrito)
            descripcion = prueba.errorString();
        prueba.close();
        // The first error is kept; a failed delete is reported only if the writing went well.
        if (!prueba.remove() && descripcion.isEmpty())
            descripcion = prueba.errorString();
    }
    if (descripcion.isEmpty())
        return;
    s.RutaCompartidaInaccesible = true;
    dialogos().Mensaje(QStringLiteral("No se tiene acceso a la carpeta compartida '") + c.RutaArchivosCompartidos
                           + QStringLiteral("'\r\n\r\n") + detalleErrorArchivo(75, descripcion, enUso),
                       Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Ruta de plantillas innaccesible"));
}

// Returns true only when the stored version accepts this one. On the other paths it asks the
// program to end and returns false, so that InicializarModulo stops even if Terminar comes back.
bool VerificarVersionModulo()
{
    QString version = VersionModulo, aviso;
    QString programa = core::TransformarVersion(version, aviso);
    // A version text that cannot be transformed is replaced by a fixed one, so the comparison
    // still has something to work with.
    if (programa.isEmpty())
        programa = QStringLiteral("1.120216 - 2012/02/16");
    QString mensaje, guardada;
    if (core::ValidarVersionModulo(QStringLiteral("VER_ANALISIS"), programa, mensaje, guardada))
        return true;

    // A configuration that cannot be read is an error, not an outdated module.
    long cuenta = 0;
    QString error;
    // A count returns a row even for an empty table, so an invalid result can only mean that the
    // read failed.
    const core::Recordset prueba =
        core::ExecuteSQLrs(QStringLiteral("SELECT count(*) FROM config_quirva.configuracion"), cuenta, error);
    if (!prueba.valido()) {
        dialogos().Mensaje(QStringLiteral("No se pudo leer la configuración del sistema para comprobar la versión del "
                                          "módulo.\r\n\r\n")
                               + core::OcultarClave(mensaje.isEmpty() ? error : mensaje),
                           Botones::Aceptar, Icono::Critico, QStringLiteral("Error al validar la versión del módulo"));
        dialogos().Terminar(0);
        return false;
    }

    QString texto;
    // When the stored version is known, the text names it and shows the full support address;
    // otherwise only the host is shown.
    if (!guardada.isEmpty())
        texto = mensaje + QStringLiteral("\r\n\r\n\r\nLa última versión disponible es ") + guardada
                + QStringLiteral("\r\n\r\nDesea descargar la actualización de ") + SitioSoporte() + QLatin1Char('?');
    else
        texto = QStringLiteral("Su Módulo de Análisis no está actualizado.\r\nDeberá actualizar su QUIRVA9 para poder "
                               "continuar.\r\n")
                + mensaje + QStringLiteral("\r\n\r\nDesea descargar la actualización de ") + HostSoporte()
                + QLatin1Char('?');
    if (dialogos().Mensaje(texto, Botones::SiNo, Icono::Pregunta, QStringLiteral("Falta actualizar Módulo"))
        == Respuesta::Si) {
        const QString actualizador = ProgramaActualizador();
        // The updater is started in its alert form. Whether it starts, is missing or the user
        // answers no, the program ends below.
        if (!actualizador.isEmpty() && QFileInfo(actualizador).isFile())
            dialogos().IniciarPrograma(actualizador, ArgumentosActualizador(true, false));
        else
            dialogos().Mensaje(QStringLiteral("No se encontró el módulo \"v9edevuzo.exe\"\r\nen el directorio QUIRVA9"),
                               Botones::Aceptar, Icono::Critico, QStringLiteral("Actualizaciones automáticas"));
    }
    dialogos().Terminar(0);
    return false;
}

// Runs only if AUTO_UPDATE holds exactly "1"; a missing or different value means no check.
void RevisarActualizaciones()
{
    bool hay = false;
    if (core::ObtenerValorConfiguracion(QStringLiteral("AUTO_UPDATE"), hay) != QLatin1String("1"))
        return;
    const bool beta = core::ObtenerValorConfiguracion(QStringLiteral("BETA_UPDATE"), hay) == QLatin1String("1");
    const QString actualizador = ProgramaActualizador();
    // This return has to precede the deletions: with an empty path they would act on files called
    // ".tmp" and ".PendingOverwrite" in the current folder.
    if (actualizador.isEmpty())
        return;
    // Leftovers of an interrupted update go first.
    QFile::remove(actualizador + QStringLiteral(".tmp"));
    QFile::remove(actualizador + QStringLiteral(".PendingOverwrite"));
    // A missing updater is passed over silently here, unlike in the version check, because the
    // user did not ask for anything.
    if (QFileInfo(actualizador).isFile())
        dialogos().IniciarPrograma(actualizador, ArgumentosActualizador(false, beta));
}

// The order counts: pending records are indexed while the connection is still open, then the forms
// are unloaded, and only then is the connection closed. Any answer other than yes leaves
// everything as it was.
void SalirDelModulo()
{
    if (dialogos().Mensaje(QStringLiteral("¿Desea salir del ") + NombreModulo + QLatin1Char('?'), Botones::SiNo,
                           Icono::Pregunta, QStringLiteral("QUIRVA9"))
        != Respuesta::Si)
        return;
    // Only the analysis module re-indexes on leaving. A failure is shown to the user but does not
    // stop the exit.
    if (core::sesion().TipoModulo == core::ModuloAnalisis && enlaces().NumFichasParaIndizar() > 0) {
        QString error;
        if (!enlaces().actualizaIndexado(0, 0, error))
            dialogos().Mensaje(QStringLiteral("Error al indexar\r\n") + error, Botones::Aceptar, Icono::Exclamacion,
                               QStringLiteral("[Re-indexado automatico]"));
    }
    if (ventanas().DescargarFormularios)
        ventanas().DescargarFormularios();
    core::Conexion &cn = core::ConexionBD();
    if (cn.Abierta()) {
        cn.Cerrar();
        // Gives events still queued at the closing a chance to be handled before the program ends.
        QCoreApplication::processEvents();
    }
    dialogos().Terminar(0);
}

}  // namespace q9::shell
