/// Sequences, schema introspection, version checks, the server's clock, and the parts of
/// an error text of the query routines.
#pragma once

#include <QString>

namespace q9::core {

/// The server's description in an error text of ExecuteSQLrs/ExecuteSQLaction: its first
/// line without "Error: " and the error number `numero` (the SQLSTATE) in front.
QString DescripcionErrorSQL(const QString &error, const QString &numero);

/// The sequence moved up to the column's largest value, then its next value; 0 when either
/// step fails, with the error text in `error` when given (no row to read: 1). The names
/// ("esquema.secuencia", "esquema.tabla.columna", "esquema.tabla") enter the SQL as quoted
/// identifiers, schema and name apart.
double SiguienteValorSecuencia(const QString &secuencia, const QString &columna, const QString &tabla,
                               QString *error = nullptr);
/// The statement that moves the sequence up to the column's largest value (never back),
/// for a statement after it that draws several ids with nextval.
QString SqlAlineaSecuencia(const QString &secuencia, const QString &columna, const QString &tabla);
/// SiguienteValorSecuencia as one scalar subquery, for a statement that writes one row and
/// takes its id explicitly in the same round trip (a failure fails that statement).
QString SqlSiguienteValorSecuencia(const QString &secuencia, const QString &columna, const QString &tabla);
/// nextval of the sequence, with its name as a quoted literal.
QString SqlNextval(const QString &secuencia);

/// Copies (`analisis.ejemplares`) and reception's task rows (`analisis.ejemplaresdetallesdpi`)
/// share one id: a copy catalogued from a task row takes the row's id. Each table draws from
/// its own sequence, so an id is drawn from either past the highest id of both, under one
/// lock held until the drawing transaction commits. Paths that take other locks take this
/// one after the library's numbering lock and the reception's, before a number's lock.
inline const QString SecuenciaIdsEjemplares = QStringLiteral("analisis.ejemplares_idejemplar_seq");
inline const QString SecuenciaIdsTareas = QStringLiteral("analisis.ejemplaresdetallesdpi_idejemplar_seq");
/// The lock of those ids, as a statement (inside the caller's transaction).
QString SentenciaBloquearIdsEjemplares();
/// The lock, then `secuencia` (one of the two) moved up past the highest id of both tables:
/// the statements before the draws (SqlNextval) of one transaction, in one text. The lock
/// is a statement of its own, so that the move reads what was committed before it.
QString SqlTurnoIdsEjemplares(const QString &secuencia);
/// The turn and one id drawn from `secuencia`, in one round trip inside the open transaction
/// guard (the first on a session prepares the draw first); 0 on failure, with the error text
/// in `error` when given (outside a transaction guard nothing is sent).
qint64 SiguienteIdEjemplar(const QString &secuencia, QString *error = nullptr);
void ActualizaEdoVisibilidadFichas(long idficha, bool avisar, long &filas);
long ObtenerLlavesForaneas(const QString &tabla, QString &lista);
bool ExisteEsquema(const QString &esquema);
bool ExisteColumna(const QString &esquema, const QString &tabla, const QString &columna);
bool ExisteIndice(const QString &esquema, const QString &tabla, const QString &indice);
bool ExisteSecuencia(const QString &esquema, const QString &secuencia);
bool ExisteRutina(const QString &esquema, const QString &rutina);
bool ValidarVersionTabla(const QString &esquema, const QString &tabla, long esperada, QString &mensaje,
                         QString &versionGuardada);
bool ValidarVersionModulo(const QString &llave, const QString &versionPrograma, QString &mensaje,
                          QString &versionGuardada);
QString TransformarVersion(QString &version, QString &mensaje);
QString FechaServidor(bool completa = false);
QString HoraServidor();
QString HoraConMilisegundos(const QString &formato);
QString TiempoTranscurrido(const QString &posterior, const QString &anterior, const QString &unidad = {});

}  // namespace q9::core
