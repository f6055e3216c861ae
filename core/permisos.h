/// The table privileges of the four group roles of the user levels: one rule, which the
/// database scripts apply and the user administration follows for the grants it issues.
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

/// Tables that only q9_super and q9_admin write; the other levels read them. The
/// analysts' rights strings live in catalogos.analistas, the capture formats in
/// config_quirva.formatoscaptura.
QStringList TablasDeAdministracion();

/// The privileges `grupo` holds on `tabla` ("esquema.tabla"): "ALL" for q9_super,
/// "SELECT" for the lower levels on the tables of administration, otherwise
/// "SELECT, INSERT, UPDATE, DELETE". Empty for a role that is not one of the four.
QString PrivilegiosTabla(const QString &grupo, const QString &tabla);

/// "GRANT <privileges> ON TABLE <tabla> TO <grupo>", with `tabla` already quoted as the
/// caller needs it (the program's own names, or EscaparNombreCalificado). A lower level
/// on a table of administration first loses what an older grant gave it:
/// "REVOKE INSERT, UPDATE, DELETE ON TABLE <tabla> FROM <grupo>; GRANT SELECT …".
/// Empty for a role that is not one of the four.
QString SentenciaPermisosTabla(const QString &grupo, const QString &tabla);

}  // namespace q9::core
