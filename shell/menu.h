/// The two-level activity menu: its tables, the hot keys of its groups, the group opener
/// and the activity dispatcher with its level rules.
#pragma once

#include <QString>

namespace q9::shell {

/// Fills the group captions and descriptions and every activity caption and
/// description (the traceability item stays empty).
void LlenarTablasMenu();

/// Derives `TeclasRapidas` and `OpcionesMenuTexto` from the captions and checks that
/// every group has a hot key of its own. False when the program was ended.
bool VerificarTeclasRapidas();

/// Name of the window that an activity opens; empty outside the table.
QString VentanaActividad(int grupo, int item);

/// The level rule of an activity: empty when `nivel` may open it, else the text of the
/// refusal. An empty or unknown level has the least rights.
QString RechazoActividad(int grupo, int item, const QString &nivel);

/// Opens a group on the secondary screen, after the guest and basic-profile rules.
void AbrirOpcionMenu(int grupo);

/// Opens item `item` of group `OpcionMenuActual` after its level rule.
void AbrirActividad(int item);
/// The box an opener shows when the window it asks for is not built in this program.
void AvisoNoDisponible(const QString &actividad);

/// Whether a server address typed at login belongs to the home site (its first seven
/// characters equal the configured network prefix, which is off when empty).
bool EsServidorSede(const QString &servidor, const QString &prefijo);

}  // namespace q9::shell
