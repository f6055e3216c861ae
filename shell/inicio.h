/// Start-up of the module, the version check and updater launch, the exit routine, and
/// the small helpers they share.
#pragma once

#include <QString>
#include <QStringList>

namespace q9::shell {

/// The program's entry: empties the marked-records list and runs the start-up.
void Main();
/// The start-up procedure, every step in order.
void InicializarModulo();

/// The start-up's test of the shared templates folder: can a file be written there?
void PruebaCarpetaCompartida();

/// Compares the module's version with the database's. False when the program
/// was ended (outdated module, or a configuration that cannot be read).
bool VerificarVersionModulo();

/// The one-time update check that the main bar's timer runs.
void RevisarActualizaciones();

/// The exit routine: confirmation, re-index of pending records, windows, connection, end.
void SalirDelModulo();

/// The system's name for the running Windows release; empty on other systems.
QString NombreVersionWindows();

/// The updater program (setting "Actualizador/Programa"; none by default).
QString ProgramaActualizador();
/// Arguments of the updater: at the version check (`alerta`) or from the timer.
QStringList ArgumentosActualizador(bool alerta, bool beta);
/// The support site: its address and its host name.
QString SitioSoporte();
QString HostSoporte();

/// The program's own data folder (help pages, templates), set by the program's entry.
void EstablecerCarpetaDatosPrograma(const QString &carpeta);
/// The start page of the help, where it is found; the first place looked at otherwise.
QString ResolverArchivoAyuda();

}  // namespace q9::shell
