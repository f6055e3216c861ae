/// The user's profile and level, derived from the PostgreSQL group role of the login.
#pragma once

#include <QString>

namespace q9::shell {

/// Profile name that the login gives for a group name ("Desconocido" for any other).
QString PerfilDeGrupoLogin(const QString &grupo);

/// Profile name and description that the start-up gives for a group name; false for a
/// name outside the four groups (the name is then left as it was).
bool PerfilDeGrupoInicio(const QString &grupo, QString &perfil, QString &descripcion);

/// Description of a profile as the main bar derives it after a change of user.
QString DescripcionPerfilBarra(const QString &perfil);

/// Looks the current user's group up and sets `PerfilUsuario`, `DescripcionPerfil` and
/// `NivelUsuario`. False when the query failed (the level is then the least one).
bool DerivarPerfilUsuario();

}  // namespace q9::shell
