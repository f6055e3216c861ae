/// Statements run on a second connection while the event loop turns, and names of
/// roles or tables made safe for SQL text.
#pragma once

#include <QString>

#include <functional>

namespace q9::core {

/// Runs `sql` on a second connection opened from the session's connection parameters
/// (`ConexionAsincrona`), calling `turno` on every pass of the wait so that a window can
/// repaint and move its bar. True when the server finished every statement without an
/// error; else false with the errors as "[" + SQLSTATE + "] - " + text + line break.
/// The second connection stays open until the next run replaces it.
bool EjecutarSQLAsincrono(const QString &sql, const std::function<void()> &turno, QString &error);

/// The cancel flag of those runs: cleared when a run starts; a run that finds it set asks
/// the server to cancel and answers "Operación cancelada por el usuario".
bool &CancelarEjecucion();

/// `nombre` quoted as an SQL identifier by the server's own rules (PQescapeIdentifier on
/// the session's connection); a double-quoted text with inner quotes doubled when the
/// connection is closed.
QString EscaparIdentificador(const QString &nombre);

}  // namespace q9::core
