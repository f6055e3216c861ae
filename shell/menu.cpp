/*
 * Drives the two-level activity menu from one static table that gives each activity its group,
 * item, window name, caption and description. The table is copied into the shared shell session,
 * and the hot keys are then derived from the group captions stored there, so the filling has to
 * come before the check. Opening a group applies the guest and profile rules and leaves its number
 * in `OpcionMenuActual`. Opening an activity reads that number, looks up the row, applies the
 * level rule and asks the window hook for the window.
 */
#include "shell/menu.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "shell/sesion_shell.h"

namespace q9::shell {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::Respuesta;

namespace {

// A row is found by its `grupo` and `item` values, not by its place in the array. Both must stay
// below `GruposMenu` and `ActividadesGrupo`, because `LlenarTablasMenu` uses them as indexes
// without a check.
struct Actividad {
    int grupo, item;
    // Converted with `fromLatin1`, while the two texts below go through `fromUtf8`; keep window
    // names to plain ASCII, or accented letters would come out garbled.
    const char *ventana;
    const char *caption;
    const char *descripcion;
};

// Versions whose QRV files this module still reads and writes.
#define Q9_VERSIONES_QRV "QUIRVA 6, QUIRVA 7 y QUIRVA 8"

// Each pair of group and item must appear once: `buscar` returns the first match while
// `LlenarTablasMenu` lets the last one win, so a duplicate could show one activity's caption and
// open another's window. `RechazoActividad` names the same pairs as plain numbers, so renumbering
// a row here detaches it from its level rule.
const Actividad tablaActividades[] = {
    {0, 0, "G1RE_0", "Recepción y asignación",
     "Esta opción es exclusiva del Encargado o Administrador del departamento. Se recibe el material proveniente de "
     "los procesos de compra y al mismo tiempo se asigna a los analistas para su catalogación."},
    {0, 1, "G1CA_0", "Catalogación de material",
     "El proceso de 'Catalogación de material' le permite al analista incorporar los títulos y ejemplares al acervo, "
     "se parte de tener los ejemplares previamente asignados al analista para su procesamiento."},
    {0, 2, "G1BU_0", "Búsquedas en el acervo",
     "En este apartado se puede explorar el contenido del acervo a traves de un sistema de busqueda muy flexible, le "
     "permite identificar las fichas, modificar su contenido y manipular sus ejemplares."},
    {0, 3, "G1ET_0", "Etiquetado de materiales",
     "Con la opción de 'Etiquetado de materiales' se generan las etiquetas del lomo de los libros en las cuales se "
     "incluye el código de barras y los datos signatura topográfica que permiten facilitar la ubicación de los "
     "ejemplares"},
    {0, 4, "G1EN_0", "Envío de material a bibliotecas",
     "La actividad 'Envío de material a bibliotecas' es el paso final del procesamiento que se realiza y consiste en "
     "agrupar los ejemplares que serán enviados a la biblioteca para que estén disponibles para los usuarios."},
    {1, 0, "FrmCatalogosOld", "Catálogos generales",
     "En los catálogos generales se pueden registrar, modificar y eliminar la información de las escuelas, "
     "bibliotecas, editoriales, proveedores e instituciones, para poder asociarlos a las fichas del acervo."},
    {1, 1, "RepExplorador", "Reportes y Estadísticas",
     "Se pueden generar reportes sobre los diferentes procesos de Recepción, Catalogación y Envío, así como "
     "información del acervo existente."},
    {1, 2, "FrmImportacion", "Importación de fichas ISO-2709",
     "Con esta opción se permite la importación de registros bibliográficos en el formato estandar ISO-2709. Muchos "
     "sistemas de gestión de bibliotecas y OPACs soportan este formato,  con lo que podrá incorporar facilmente a su "
     "acervo nuevas fichas provenientes de diferentes fuentes."},
    {1, 3, "FrmZ3950cliente", "Importación de fichas Z39.50",
     "Con esta opción se puede conectar a varios servidores del mundo para importar registros bibliográficos usando "
     "el protocolo Z39.50"},
    {1, 4, "FrmExportarISO", "Exportación de fichas ISO-2709",
     "Con esta opción se pueden exportar registros bibliográficos para intercambiarlos con otros sistemas empleando "
     "el formato estandar ISO-2709"},
    {1, 5, "FrmImportarQRV", "Importación con formato QRV",
     "Para intercambiar fichas entre diferentes acervos de QUIRVA se utiliza la importación en formato QRV. Este "
     "formato es exclusivo de QUIRVA y es compatible con versiones " Q9_VERSIONES_QRV},
    {1, 6, "frmExportarQRV", "Exportación en formato QRV",
     "Se pueden exportar las fichas en un formato de texto plano exclusivo de QUIRVA llamado QRV. Este formato se "
     "puede utilizar para intercambiar fichas entre versiones de " Q9_VERSIONES_QRV},
    {2, 0, "G1RE_1", "Asignaciones y recepciones",
     "Mediante estas opciones, el Administrador de la Biblioteca puede llevar un seguimiento de las recepciones y "
     "asignaciones de los ejemplares durante el ciclo de procesamiento catalografico. También puede realizar "
     "re-asignaciones o eliminar asignaciones incorrectas."},
    {2, 1, "FrmConfiguraciones", "Configuraciones generales",
     "Las opciones de 'Configuración General' permiten establecer o modificar parametros para asegurar el óptimo "
     "funcionamiento del 'Módulo de Análisis'."},
    {2, 2, "frmIndizarGral", "Reindexado del acervo",
     "Se puede iniciar manualmente el proceso de reindexado del acervo, para reorganizar los índices que agilizan el "
     "proceso de búsqueda de QUIRVA9. Se puede escoger entre reindexar todo el acervo o solo las fichas pendientes "
     "que han sido recién modificadas."},
    {2, 3, "frmDepurar01", "Depuración del acervo",
     "Utilice este procedimiento para eliminar las fichas y ejemplares que se han depurado después de un proceso de "
     "inventario físico en la Biblioteca o después de una labor de descarte en bibliotecas. Se requiere un archivo "
     "especial de depuración que contiene la información de las fichas y ejemplares que se eliminarán del acervo."},
    {2, 4, "FrmUsuarios", "Administrar usuarios",
     "Mediante esta funcionalidad podrá administrar los usuarios operativos de QUIRVA"},
    // The caption of the traceability item is given by the login on home-site servers only.
    {2, 5, "FrmTrazabilidad", "",
     "Con esta funcionalidad se puede conocer los tiempos que tarda un ejemplar en procesarse"},
};

// Null means that the pair has no row, as for (0, 5), since group 0 ends at item 4. Groups 3 to 5
// can be selected in `AbrirOpcionMenu` but have no rows here, so callers must test the pointer.
const Actividad *buscar(int grupo, int item)
{
    for (const Actividad &a : tablaActividades)
        if (a.grupo == grupo && a.item == item)
            return &a;
    return nullptr;
}

// The comparison is case sensitive: "Administrador" is not administrative and ends on the refused
// side.
bool esAdministrativo(const QString &nivel)
{
    return nivel == QLatin1String("SUPERUSUARIO") || nivel == QLatin1String("ADMINISTRADOR");
}

}  // namespace

// Rebuilds the tables from scratch, so a second call also empties the caption that the login gives
// the traceability item (2, 5). That caption has to be set after this has run.
void LlenarTablasMenu()
{
    SesionShell &s = sesionShell();
    // The position in this list is the group number used everywhere else, and the descriptions
    // below follow the same order. The ampersand marks the hot key letter, here C, T and G, which
    // must stay different from one another.
    s.OpcionesMenu = {QStringLiteral("&Catalogación y procesamiento"),
                      QStringLiteral("Catálogos, reportes y &transferencias"),
                      QStringLiteral("Control y confi&guración")};
    s.DescripcionOpciones = {
        QStringLiteral("Las tareas básicas de procesamiento de información de material bibliográfico y documental"),
        QStringLiteral("Opciones para reportes, listados y transferencias de registros del acervo en diferentes "
                       "formatos de intercambio"),
        QStringLiteral("Para realizar tareas administrativas de control de los procesos realizados en el acervo, las "
                       "cuales están reservadas para el usuario administrador del departamento")};
    // The table does not fill the whole grid: group 0 has rows up to item 4, group 1 up to item 6.
    // Clearing first leaves the unused cells empty, whatever they held before.
    for (int g = 0; g < GruposMenu; ++g)
        for (int i = 0; i < ActividadesGrupo; ++i) {
            s.Actividades[g][i].clear();
            s.DescripcionActividades[g][i].clear();
        }
    for (const Actividad &a : tablaActividades) {
        s.Actividades[a.grupo][a.item] = QString::fromUtf8(a.caption);
        s.DescripcionActividades[a.grupo][a.item] = QString::fromUtf8(a.descripcion);
    }
}

// Works in two passes because a repeated key can be found only once the keys of all captions are
// known. An empty caption list passes the check.
bool VerificarTeclasRapidas()
{
    SesionShell &s = sesionShell();
    const int n = s.OpcionesMenu.size();
    // Both lists get their full length of empty strings here, since the loop below assigns by
    // index and skips a caption that has no ampersand.
    s.TeclasRapidas = QStringList(QList<QString>(n));
    s.OpcionesMenuTexto = QStringList(QList<QString>(n));
    for (int i = 0; i < n; ++i) {
        const QString &caption = s.OpcionesMenu[i];
        const int amp = caption.indexOf(QLatin1Char('&'));
        if (amp < 0) {
            // A missing key leaves the choice to the user: accepting goes on with the next
            // caption, cancelling ends the program. The number shown is the group's index, counted
            // from zero.
            if (dialogos().Mensaje(QStringLiteral("No se ha asignado tecla rápida a '") + caption
                                       + QStringLiteral("' (") + QString::number(i) + QLatin1Char(')'),
                                   Botones::AceptarCancelar, Icono::Exclamacion, core::TituloPrograma)
                == Respuesta::Cancelar) {
                dialogos().Terminar(0);
                return false;
            }
            continue;
        }
        // For "Control y confi&guración" the ampersand is at index 15, so the key is "G" and the
        // plain text is "Control y configuración". Upper case makes "&g" and "&G" count as the
        // same key.
        s.TeclasRapidas[i] = caption.mid(amp + 1, 1).toUpper();
        s.OpcionesMenuTexto[i] = caption.left(amp) + caption.mid(amp + 1);
    }
    // Compares each pair once; with three groups these are 0-1, 0-2 and 1-2. Unlike a missing key,
    // a repeated one offers no choice: the first clash found ends the program.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (s.TeclasRapidas[i] == s.TeclasRapidas[j]) {
                dialogos().Mensaje(QStringLiteral("Se repite la tecla rápida '") + s.TeclasRapidas[i]
                                       + QStringLiteral("' en las opciones (") + QString::number(i)
                                       + QStringLiteral(") y (") + QString::number(j) + QLatin1Char(')'),
                                   Botones::Aceptar, Icono::Critico, core::TituloPrograma);
                dialogos().Terminar(0);
                return false;
            }
    return true;
}

// The empty result is how `AbrirActividad` learns that a pair has no activity.
QString VentanaActividad(int grupo, int item)
{
    const Actividad *a = buscar(grupo, item);
    return a ? QString::fromLatin1(a->ventana) : QString();
}

// Pairs without a rule fall through to the empty text at the end, so a new restricted activity is
// open to every level until it gets its own line here.
QString RechazoActividad(int grupo, int item, const QString &nivel)
{
    static const QString soloAdministrador =
        QStringLiteral("Esta actividad esta reservada para usuarios de nivel 'Administrador'.\r\n"
                       "Ud. no tiene los permisos suficientes para realizar esta operacion");
    static const QString sinPermisos = QStringLiteral("No tiene los permisos suficientes para realizar esta operacion");
    static const QString sinPermisosAcento =
        QStringLiteral("No tiene los permisos suficientes para realizar esta operación");
    if (grupo == 0 && item == 0)
        return esAdministrativo(nivel) ? QString() : soloAdministrador;
    // Stricter than its neighbours: an "ADMINISTRADOR" is refused the reindexing (2, 2) but may
    // open items 3, 4 and 5 of the same group.
    if (grupo == 2 && item == 2)
        return nivel == QLatin1String("SUPERUSUARIO") ? QString() : sinPermisos;
    if (grupo == 2 && item == 3)
        return esAdministrativo(nivel) ? QString() : sinPermisos;
    if (grupo == 2 && (item == 4 || item == 5))
        return esAdministrativo(nivel) ? QString() : sinPermisosAcento;
    return {};
}

void AbrirOpcionMenu(int grupo)
{
    SesionShell &s = sesionShell();
    const core::ConfiguracionSesion &c = core::config();
    // Lower-casing the name makes "Invitado" and "INVITADO" count as the guest account too.
    const bool invitado = core::sesion().UsuarioSesion.toLower() == QLatin1String("invitado");
    // Group 0 skips this block and stays open to guests and basic profiles. Above it, a guest
    // without the basic profile is stopped at the first message, while a basic profile, guest or
    // not, gets through for group 3 alone.
    if ((c.EnPerfilBasico || invitado) && grupo > 0) {
        if (!c.EnPerfilBasico) {
            dialogos().Mensaje(
                QStringLiteral("La cuenta de invitado no tiene permisos para\r\nacceder a esta sección."),
                Botones::Aceptar, Icono::Informacion, QStringLiteral("Usuario invitado"));
            return;
        }
        if (grupo != 3) {
            dialogos().Mensaje(QStringLiteral("Su cuenta no tiene permisos para\r\nacceder a esta sección."),
                               Botones::Aceptar, Icono::Informacion, QStringLiteral("QUIRVA - Control de cuentas"));
            return;
        }
    }
    // Guests and basic profiles have already been turned away from group 5, so this test concerns
    // the remaining accounts. The menu option is deactivated before the box appears, provided the
    // hook is set.
    if (grupo == 5) {
        const QString perfil = s.PerfilUsuario.toLower();
        if (perfil == QLatin1String("usuario-nivel1") || perfil == QLatin1String("usuario-nivel2")) {
            if (ventanas().DesactivarOpcionMenu)
                ventanas().DesactivarOpcionMenu();
            dialogos().Mensaje(QStringLiteral("No tiene los permisos suficientes para utilizar este apartado."),
                               Botones::Aceptar, Icono::Critico, core::TituloPrograma);
            return;
        }
    }
    // `AbrirActividad` acts on this number, so it is stored before the secondary screen is shown.
    // A number outside 0 to 5 leaves the earlier group in place, and the screen is shown all the
    // same.
    if (grupo >= 0 && grupo <= 5)
        s.OpcionMenuActual = grupo;
    if (ventanas().MostrarPantallaSecundaria)
        ventanas().MostrarPantallaSecundaria();
}

void AbrirActividad(int item)
{
    // The program keeps one connection holder, so the dispatcher has no other
    // connection to switch back to before an activity.
    SesionShell &s = sesionShell();
    const int grupo = s.OpcionMenuActual;
    const QString ventana = VentanaActividad(grupo, item);
    // Leaves without a message when the pair has no row. It also guards the lookup in
    // `Actividades` further down, which is indexed with the same pair.
    if (ventana.isEmpty())
        return;
    const QString rechazo = RechazoActividad(grupo, item, core::sesion().NivelUsuario);
    if (!rechazo.isEmpty()) {
        dialogos().Mensaje(rechazo, Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Accion denegada"));
        return;
    }
    // Set before the window is requested, so the value is already in place when the hook runs.
    if (grupo == 1 && item == 0)
        s.ModuloCatalogos = QStringLiteral("analisis");
    // An unset hook counts the same as one that answers false: both lead to the notice below.
    const bool abierta = ventanas().AbrirVentanaActividad && ventanas().AbrirVentanaActividad(ventana);
    if (!abierta) {
        // Read from the session and not from the static table, because the caption of item (2, 5)
        // is given at login. Where it is still empty, the notice names the window,
        // "FrmTrazabilidad".
        QString caption = s.Actividades[grupo][item];
        if (caption.isEmpty())
            caption = ventana;
        AvisoNoDisponible(caption);
    }
}

void AvisoNoDisponible(const QString &actividad)
{
    dialogos().Mensaje(QStringLiteral("La actividad \"") + actividad
                           + QStringLiteral("\" no está disponible en esta versión del programa."),
                       Botones::Aceptar, Icono::Ninguno, QString());
}

bool EsServidorSede(const QString &servidor, const QString &prefijo)
{
    // Without this test an empty server name would equal an empty prefix and count as the home
    // site.
    if (prefijo.isEmpty())
        return false;
    // The prefix has to be exactly seven characters long to match longer addresses. One of six
    // characters equals just a server name made of those same six, and one of eight matches
    // nothing.
    return servidor.left(7) == prefijo;
}

}  // namespace q9::shell
