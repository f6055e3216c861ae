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
