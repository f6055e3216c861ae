/// The table and sequence privileges of the four group roles of the user levels: one rule,
/// which the database scripts apply (db/sql/07-grants.sql) and the user administration
/// follows for the grants it issues. The two lower levels keep what the program's own
/// paths at their level write; the server refuses the rest (SQLSTATE 42501).
#pragma once

#include <QString>
#include <QStringList>

namespace q9::core {

inline const QString GrupoSuper = QStringLiteral("q9_super");
inline const QString GrupoAdministrador = QStringLiteral("q9_admin");
inline const QString GrupoUsuario1 = QStringLiteral("q9_usuario1");
inline const QString GrupoUsuario2 = QStringLiteral("q9_usuario2");
/// In the order the user administration creates and lists them.
QStringList GruposDelSistema();

/// Tables that only q9_super and q9_admin write; the other levels read them: every
/// analyst's rights string (catalogos.analistas), the capture formats
/// (config_quirva.formatoscaptura), the table versions (config_quirva.tablaver) and every
/// table of the reports schema ("reportes.*" here).
QStringList TablasDeAdministracion();

/// The activity log: the lower levels add rows and read them, never change or remove one.
inline const QString TablaBitacora = QStringLiteral("analisis.productividad");

/// The configuration store: the lower levels read every key, and add or change the value
/// of only the keys of LlavesNivelesInferiores(); the server holds that list through
/// row-level security (config_quirva.llaves_niveles_inferiores()). No key is removed or
/// renamed below the administrator.
inline const QString TablaConfiguracion = QStringLiteral("config_quirva.configuracion");

/// The configuration keys the program saves at the lower levels: the general settings
/// window (WORD, INSTITUCION, BIBLIOTECA), the editor's F9 switch of the MARC assistant
/// (MARC_ASSIST_OFF), the new-record window's number sequence switch (SECUENCIA_FICHAS),
/// the Z39.50 server list (SERVERZ_IP_PORT) and the default collection the configuration
/// load stores when it finds none (COLECCION_GLOBAL). In the server's order.
QStringList LlavesNivelesInferiores();

/// The privileges `grupo` holds on `tabla` ("esquema.tabla"): "ALL" for q9_super;
/// "SELECT, INSERT, UPDATE, DELETE" for q9_admin; for the lower levels "SELECT" on the
/// tables of administration, "SELECT, INSERT" on the log, "SELECT, INSERT, UPDATE (valor)"
/// on the configuration store, otherwise "SELECT, INSERT, UPDATE, DELETE". Empty for a
/// role that is not one of the four.
QString PrivilegiosTabla(const QString &grupo, const QString &tabla);

/// "GRANT <privileges> ON TABLE <tabla> TO <grupo>", with `tabla` already quoted as the
/// caller needs it (the program's own names, or EscaparNombreCalificado). A lower level
/// on a narrowed table first loses what an older grant gave it:
/// "REVOKE INSERT, UPDATE, DELETE ON TABLE <tabla> FROM <grupo>; GRANT SELECT …".
/// Empty for a role that is not one of the four.
QString SentenciaPermisosTabla(const QString &grupo, const QString &tabla);

/// The sequences the program moves (setval) at the lower levels, bringing one up to its
/// table's highest id before it draws the next: the records' and their tags', the copies'
/// and their processing rows' (a QRV import), the holdings', the authorities' and the
/// references'. In the server's order (config_quirva.secuencias_niveles_inferiores()).
QStringList SecuenciasNivelesInferiores();

/// The privileges `grupo` holds on `secuencia` ("esquema.secuencia"), whose values fill
/// `tabla` (empty for a sequence of no table): "USAGE, SELECT, UPDATE" for q9_super and
/// q9_admin, and for the lower levels on SecuenciasNivelesInferiores(); otherwise, for the
/// lower levels, "USAGE, SELECT" where they insert into `tabla` or it has none, and
/// "SELECT" where they do not. A move made by setval outlasts a rollback: only the
/// sequences the levels' own paths move are theirs to move. Empty for a role that is not
/// one of the four.
QString PrivilegiosSecuencia(const QString &grupo, const QString &secuencia, const QString &tabla);

/// "GRANT <privileges> ON SEQUENCE <secuencia> TO <grupo>", `secuencia` quoted as for
/// SentenciaPermisosTabla. A lower level first loses what an older grant gave it:
/// "REVOKE ALL ON SEQUENCE <secuencia> FROM <grupo>; GRANT …". Empty for a role that is
/// not one of the four.
QString SentenciaPermisosSecuencia(const QString &grupo, const QString &secuencia, const QString &tabla);

/// The query of what each group holds on each sequence: for the schemas of $1 (text[]) and
/// the roles of $2 (text[]), one row per sequence and role, in that order: the sequence
/// and the table whose column it fills (empty for none), both as quoted names, the role,
/// and its privileges written as PrivilegiosSecuencia writes them.
QString ConsultaPrivilegiosSecuencias();

/// The grants of the four groups on a table the program creates and on the sequence that
/// fills its column: SentenciaPermisosTabla, then SentenciaPermisosSecuencia, for each
/// group in their order, each statement ended by ';'.
QString SentenciasPermisosGrupos(const QString &tabla, const QString &secuencia);

}  // namespace q9::core
