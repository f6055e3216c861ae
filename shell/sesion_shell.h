/// Program-wide values of the session and shell, under the names the program uses for
/// them, and the links through which the shell reaches windows and later subsystems.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace q9::core {
class Conexion;
}

namespace q9::shell {

/// The program's version text: release, a blank, the build date in brackets.
inline const QString VersionModulo = QStringLiteral("R1.01 [20190927]");
/// The module's display name.
inline const QString NombreModulo = QStringLiteral("Módulo de Análisis");
/// Heading used for reports until the configuration names the institution.
inline const QString InstitucionPredeterminada = QStringLiteral("Departamento de Bibliotecas");

constexpr int GruposMenu = 7;        // group slots of the activity tables
constexpr int ActividadesGrupo = 8;  // item slots per group

struct SesionShell {
    // Start-up
    bool EsWindowsVista = false;
    bool TeclaRapidaActiva = false;
    QString PerfilUsuario;
    QString DescripcionPerfil;
    bool AnimacionLibre = true;
    QString FechaVersionModulo;
    QString InstitucionBarra;
    bool RutaCompartidaInaccesible = false;
    QString ArchivoAyuda;          // the help's start page
    QString CarpetaDatosPrograma;  // the installed data folder (help, templates)

    // Login
    /// Database the login opens; empty: the setting "Conexion/BaseDatos", else quirva9.
    QString BaseDatos;
    bool CambioDeUsuario = false;
    bool SesionActiva = false;
    QString IPServidor;
    QString PuertoServidor;
    QString UsuarioLogin;
    QString PasswordLogin;  // kept in memory only: never shown, logged or written
    QString IPServidorActivo;
    long PuertoServidorActivo = 0;
    int ModoIndizado = 0;

    // Menu tables
    QStringList OpcionesMenu;
    QStringList OpcionesMenuTexto;
    QStringList TeclasRapidas;
    QStringList DescripcionOpciones;
    QString Actividades[GruposMenu][ActividadesGrupo];
    QString DescripcionActividades[GruposMenu][ActividadesGrupo];
    int OpcionMenuActual = 0;
    QString ModuloCatalogos;

    // Main bar, secondary screen and their helpers
    bool BarraPrincipalCargada = false;
    bool PantallaSecundariaUbicada = false;
    QVector<bool> OpcionMenuSeleccionada;
    int IndiceOpcionMenu = -1;
    QRect RectBarraTareas;

    // User information window: the connection string when the last change of user began.
    QString cadenaConexionPrevia;

    // Structure upgrades
    /// Normalisation run of the update window, set before each showing (1 to 9).
    int ModoActualizacion = 0;
    /// Second reference to the session's connection, taken by the upgrade chain; the
    /// program has one connection holder, so it names that holder.
    core::Conexion *ConexionPrincipal = nullptr;
};

SesionShell &sesionShell();

/// What the shell needs of subsystems built elsewhere. Each starts with the behaviour
/// that is all this build has; the subsystem that owns it replaces it.
struct EnlacesShell {
    /// Empties the marked-records list; false after a failure it reported itself.
    std::function<bool()> LimpiarFichasMarcadas;
    /// Empties the list of records waiting for re-indexing.
    std::function<bool()> LimpiarFichasParaIndizar;
    /// Number of records on that list.
    std::function<long()> NumFichasParaIndizar;
    /// Re-indexes one record, a library, or (0, 0) the pending list.
    std::function<bool(long idficha, long idbiblioteca, QString &error)> actualizaIndexado;
    /// Fills the display-order table of MARC tags.
    std::function<void()> InicializaTablaTagsMARC;
    /// The ordered structure upgrades of the start-up; false when the start-up must end
    /// there (a missing table version, or the program was ended).
    std::function<bool()> ActualizarEstructuras;
    /// The built-in tag dictionary as one XML text, apostrophes and backslashes already
    /// doubled. Empty until the capture definitions fill it: the upgrade then stores nothing.
    std::function<QString()> GeneraXMLEtiquetasLibros;
    /// The terms of the illustration codes of the fixed field ("a#b#" gives "il., mapas").
    std::function<QString(const QString &codigos)> TextoIlustraciones;
};

EnlacesShell &enlaces();

/// What the shell's logic needs of its own windows (installed by the window library).
struct VentanasShell {
    /// Shows the login window modally at the first start; returns when it is unloaded.
    std::function<void()> MostrarInicioSesion;
    /// Tooltips of the main bar's user text and of its transparent label.
    std::function<void(const QString &usuario, const QString &servidor)> TooltipsBarra;
    /// Enables the main bar's one-time update timer.
    std::function<void()> ArmarRevisionActualizaciones;
    /// Loads, shows and builds the secondary screen for `OpcionMenuActual`.
    std::function<void()> MostrarPantallaSecundaria;
    /// Clears the main bar's chosen option.
    std::function<void()> DesactivarOpcionMenu;
    /// Opens an activity window modally by its name; false when this build has none.
    std::function<bool(const QString &ventana)> AbrirVentanaActividad;
    /// Unloads every loaded window.
    std::function<void()> DescargarFormularios;
    /// Shows the update window modally for `ModoActualizacion`; returns when it closed.
    std::function<void()> MostrarDistractor;
    /// Shows the copy and record column window modally; returns when it closed.
    std::function<void()> MostrarUpdateGral;
};

VentanasShell &ventanas();

/// Puts every shell value and link back to its start value (tests call it between cases).
void ReiniciarSesionShell();

}  // namespace q9::shell
