/// The ordered upgrades of the shared database's structure and stored configuration that
/// the start-up applies, and the pieces of them that tests reach on their own.
#pragma once

#include <QString>

#include <functional>

namespace q9::shell {

/// Steps 1 to 24 of the upgrade chain, in order (the start-up empties the re-index list
/// after it). False when the start-up must end here: a table without its version row at
/// the gates of steps 1, 3 or 21 (after a message), or the program was ended.
bool ActualizarEstructurasBD();
/// Calls `alPaso` with the number of each step of the chain as it begins (1 to 24);
/// an empty function removes it. For measurements.
void ObservarPasosActualizacion(std::function<void(int paso)> alPaso);

/// The analytics format's tag list with 240 and 999 dropped and 773 put before the first
/// tag above 700.
QString ListaFormatoAnaliticas(const QString &etiquetas);
/// The serials format's tag list with every "770," dropped and, when it has no 362, 362
/// put before the first tag above 361.
QString ListaFormatoRevistas(const QString &etiquetas);
/// The 300 $b text of the fixed field's four illustration codes. `fila` is false when no
/// row is to be written (no code other than '#').
QString TextoIlustracionesDatosFijos(const QString &codigos, bool &fila);

}  // namespace q9::shell
