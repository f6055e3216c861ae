/// What the main bar's station link to the lending computers' agents and its loan alerts
/// keep and decide, apart from their sockets, timers and labels. Both belong to the
/// sibling services and loans modules and never start in this module.
#pragma once

#include <QString>
#include <QStringList>

namespace q9::shell {

/// The display name the main bar's link compares with "Módulo de Servicios".
QString NombreModuloBarra();
/// Test hook: the display name and module type the main bar runs as (the start-up sets
/// the module type again).
void FijarModuloParaPruebas(const QString &nombre, int tipoModulo);

/// Session values of the station link.
struct EstadoEnlace {
    QString NombresEstadoSocket[11];
    int PuertoMonitoreo = 0;  // the agents' port; 0: not read yet
    int PCSeleccionada = 0;   // the computer selected in the monitor
    bool PantallaCompleta = false;
};
EstadoEnlace &estadoEnlace();
/// Fills entries 0 to 9 of `NombresEstadoSocket`.
void LlenarNombresEstadoSocket();
/// Back to the start values, display name included.
void ReiniciarEnlace();

/// A URL-list reply: the lines "address - text" it gives, whether it held anything after
/// its marker, and whether its lines ended in pairs (else the handling stops midway and
/// the list's timer keeps running).
struct RespuestaUrls {
    bool vacia = true;
    bool completa = false;
    QStringList lineas;
};
RespuestaUrls LeerRespuestaUrls(const QString &texto, const QString &marca);

/// True when `direccion` is the agent address of a registered lending computer.
bool ComputadoraRegistrada(const QString &direccion);

/// Largest screen image the link writes, in bytes.
constexpr qint64 TamanoMaximoPantalla = 16 * 1024 * 1024;
/// Where the received screen image goes: the per-user data folder.
QString ArchivoPantalla();

}  // namespace q9::shell
