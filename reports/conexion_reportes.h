/// The report connection: a second connection on which the reports' queries run, opened
/// again before each run, read-only and bounded in time, and the run of a report's query
/// into RsReporte.
#pragma once

#include "core/conexion.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace q9::reports {

/// The program-wide report connection.
core::Conexion &ConexionReportes();

/// (Re)opens ConexionReportes on `cadena` (empty: the session's CadenaConexion): 0 when it
/// is open; on a failure the Retry/Cancel box, and 2 for Retry, 3 for Cancel.
int adoConexionRep(const QString &cadena = {});

/// Seconds a report's query may run on the server (setting "Reportes/SegundosConsulta").
int SegundosLimiteConsulta();
/// Address of the support site named in the schema messages (setting
/// "Reportes/SitioSoporte"; empty by default).
QString SitioSoporte();

inline const QString MensajeOperacionesNoPermitidas =
    QStringLiteral("La sentencia SQL contiene una o más operaciones no permitidas.");

/// A superuser's report refused because the report function is not as created; %1 says how.
inline const QString MensajeFuncionReportesAlterada =
    QStringLiteral("No se ejecutó el reporte: la función reportes.ejecuta_reporte fue modificada en el servidor "
                   "(%1). Avise al administrador de la base de datos.");

/// A report whose statement gives no column (a bare SELECT, a SELECT … INTO): nothing to
/// show, so the run fails rather than end as a run without rows.
inline const QString MensajeReporteSinColumnas = QStringLiteral("La sentencia SQL del reporte no devuelve columnas.");

/// False for a report text that may write: one holding "INSERT", "DELETE" or "UPDATE"
/// anywhere, in any case, or whose first word is not SELECT, WITH, VALUES or TABLE.
bool SentenciaPermitida(const QString &sql);

enum class Ejecucion { Ejecutada, Rechazada, Fallida };

/// Runs a report's query, `parametros` bound to $1…, on ConexionReportes, calling `turno`
/// while it waits, and keeps the rows in RsReporte. Rechazada: the text is refused and
/// nothing is sent. Fallida: `error` holds the server's text, MensajeFuncionReportesAlterada
/// when a superuser's report was not run, or MensajeReporteSinColumnas.
Ejecucion EjecutarConsultaReporte(const QString &sql, const QVariantList &parametros, QString &error,
                                  const std::function<void()> &turno = {});

}  // namespace q9::reports
