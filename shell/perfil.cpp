/*
 * Turns a PostgreSQL group role into the profile name, description and level that the session
 * carries. DerivarPerfilUsuario looks up the current user's group, has PerfilDeGrupoInicio map it
 * to a name and text, stores these in the shell session, and then writes the upper-cased profile
 * to the core session as the level. PerfilDeGrupoLogin and DescripcionPerfilBarra are plain text
 * mappings that touch no session state. Both group mappings spell out the same four group names,
 * so a new group has to be added to each, and its description to the bar's mapping as well.
 */
#include "shell/perfil.h"

#include "core/conexion.h"
#include "core/sesion.h"
#include "shell/sesion_shell.h"

namespace q9::shell {

// The match is exact and case-sensitive. The super-user profile is spelled "SuperUsuario" here but
// "Superusuario" in PerfilDeGrupoInicio, so names from the two must be compared without regard to
// case.
QString PerfilDeGrupoLogin(const QString &grupo)
{
    if (grupo == QLatin1String("q9_super"))
        return QStringLiteral("SuperUsuario");
    if (grupo == QLatin1String("q9_admin"))
        return QStringLiteral("Administrador");
    if (grupo == QLatin1String("q9_usuario1"))
        return QStringLiteral("Usuario-Nivel1");
    if (grupo == QLatin1String("q9_usuario2"))
        return QStringLiteral("Usuario-Nivel2");
    return QStringLiteral("Desconocido");
}

bool PerfilDeGrupoInicio(const QString &grupo, QString &perfil, QString &descripcion)
{
    if (grupo == QLatin1String("q9_super")) {
        perfil = QStringLiteral("Superusuario");
        descripcion = QStringLiteral("Este usuario tiene absolutamente todos los privilegios sobre "
                                     "la utilización del sistema QUIRVA en todos sus aspectos. Desde "
                                     "el nivel administrativo hasta el nivel operativo.");
    } else if (grupo == QLatin1String("q9_admin")) {
        perfil = QStringLiteral("Administrador");
        descripcion = QStringLiteral("Este usuario tiene todos los permisos a nivel operativo, dentro "
                                     "de las características principales esta la creación de usuarios "
                                     "y permisos de acceso a todos los módulos de QUIRVA.");
    } else if (grupo == QLatin1String("q9_usuario1")) {
        perfil = QStringLiteral("Usuario-Nivel1");
        descripcion = QStringLiteral("Este usuario puede tener acceso a uno ó varios módulos, al igual "
                                     "que el usuario Administrador tiene permisos de nivel operativos en"
                                     "el sistema, con la diferencia que no puede crear usuarios.");
    } else if (grupo == QLatin1String("q9_usuario2")) {
        perfil = QStringLiteral("Usuario-Nivel2");
        descripcion = QStringLiteral("Este usuario puede tener acceso a uno ó varios módulos, sin embargo,"
                                     "algunas de las actividades dentro de los módulos pueden estar restringidas, "
                                     "por ejemplo, la condonación de multas en el módulo de préstamos.");
    } else {
        // Only the description is replaced here; the caller's profile survives, which is how
        // DerivarPerfilUsuario keeps the earlier one for an unknown group.
        descripcion = QStringLiteral("No se encontró la descripción para este perfil de usuario.");
        return false;
    }
    return true;
}

QString DescripcionPerfilBarra(const QString &perfil)
{
    // Lower-casing lets both spellings match: "SuperUsuario" and "Superusuario" each become
    // "superusuario". "Desconocido" matches no branch and gets the closing text.
    const QString p = perfil.toLower();
    if (p == QLatin1String("superusuario"))
        return QStringLiteral("Este usuario tiene absolutamente todos los privilegios sobre "
                              "la utilización del sistema QUIRVA en todos sus aspectos. Desde "
                              "el nivel administrativo hasta el nivel operativo.");
    if (p == QLatin1String("administrador"))
        return QStringLiteral("Este usuario tiene todos los permisos a nivel operativo, dentro "
                              "de las características principales está la creación de usuarios "
                              "y permisos de acceso a todos los módulos de QUIRVA.");
    if (p == QLatin1String("usuario-nivel1"))
        return QStringLiteral("Este usuario puede tener acceso a uno o varios módulos, al igual "
                              "que el usuario Administrador tiene permisos de nivel operativos en "
                              "el sistema, con la diferencia que no puede crear usuarios.");
    if (p == QLatin1String("usuario-nivel2"))
        return QStringLiteral("Este usuario puede tener acceso a uno ó varios módulos, sin embargo, "
                              "algunas de las actividades dentro de los módulos pueden estar restringidas, "
                              "por ejemplo, la condonación de multas en el módulo de préstamos.");
    return QStringLiteral("No se encontró la descripción para este perfil de usuario.");
}

// Without an open connection the lookup is skipped, the level is still derived from the profile
// already in the session, and the result is true. A true result therefore does not prove that a
// group was found.
bool DerivarPerfilUsuario()
{
    SesionShell &s = sesionShell();
    core::SesionCore &c = core::sesion();
    if (core::ConexionBD().Abierta()) {
        // The user name is bound, never spliced into the text.
        long cuenta = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrsParams(
            QStringLiteral("SELECT pg_user.usename, pg_group.groname FROM pg_user, pg_group, catalogos.analistas "
                           "WHERE pg_user.usesysid = ANY(pg_group.grolist) AND usuario = usename AND usuario = $1"),
            {c.UsuarioActual}, cuenta, error);
        // A failed query empties only the level; PerfilUsuario and DescripcionPerfil keep their
        // earlier values.
        if (!rs.valido()) {
            c.NivelUsuario.clear();
            return false;
        }
        // Only the first row is read. With no row, as for a user absent from catalogos.analistas,
        // profile and description stay unchanged.
        if (!rs.Eof()) {
            QString perfil = s.PerfilUsuario;
            QString descripcion;
            if (PerfilDeGrupoInicio(rs.Texto(QStringLiteral("groname")), perfil, descripcion))
                s.PerfilUsuario = perfil;
            s.DescripcionPerfil = descripcion;
        }
    }
    // The group q9_admin gives the profile "Administrador" and so the level "ADMINISTRADOR";
    // comparisons with the level need capitals.
    c.NivelUsuario = s.PerfilUsuario.toUpper();
    return true;
}

}  // namespace q9::shell
