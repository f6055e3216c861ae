/// The long data normalisations and the copy and record column upgrade that the upgrade
/// chain runs inside its two update windows.
#pragma once

#include <QString>

#include <functional>

namespace q9::shell {

/// What a run reports to its window: the bar's value and maximum, and a status text.
struct AvanceActualizacion {
    std::function<void(int valor, int maximo)> barra;
    std::function<void(const QString &texto)> estatus;
};

/// The publishers that an earlier import stored with a line break: the condition that finds
/// them, both for the start-up's check and for mode 9, which mends them.
inline const QString CondicionEditorialConSalto =
    QStringLiteral("strpos(editorial, chr(13)) > 0 OR strpos(editorial, chr(10)) > 0");

/// Runs normalisation mode `modo` (1 to 9): its statements, and for modes 1 to 5 the key
/// and session flag that record it. Failures are shown in a box.
void EjecutarModoActualizacion(int modo, const AvanceActualizacion &avance);

/// Failure message of a mode (empty for mode 8 and unknown modes).
QString MensajeFalloModo(int modo);

/// Adds the copies' type and complementary-material columns when `esmatcomp` is missing,
/// then the records' visibility column when it is missing; each on a second connection,
/// writing its keys only after the server accepted the change.
void ActualizarColumnasEjemplaresFichas(const AvanceActualizacion &avance);

}  // namespace q9::shell
