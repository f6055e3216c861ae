#include "core/permisos.h"

namespace q9::core {

QStringList GruposDelSistema() { return {GrupoSuper, GrupoAdministrador, GrupoUsuario1, GrupoUsuario2}; }

QStringList TablasDeAdministracion()
{
    return {QStringLiteral("catalogos.analistas"), QStringLiteral("config_quirva.formatoscaptura")};
}

namespace {

bool esDeAdministracion(const QString &tabla)
{
    // The table may come quoted ("catalogos"."analistas").
    QString t = tabla.trimmed().toLower();
    t.remove(QLatin1Char('"'));
    return TablasDeAdministracion().contains(t);
}

bool esNivelInferior(const QString &grupo) { return grupo == GrupoUsuario1 || grupo == GrupoUsuario2; }

}  // namespace

QString PrivilegiosTabla(const QString &grupo, const QString &tabla)
{
    if (grupo == GrupoSuper)
        return QStringLiteral("ALL");
    if (grupo == GrupoAdministrador || esNivelInferior(grupo))
        return esNivelInferior(grupo) && esDeAdministracion(tabla) ? QStringLiteral("SELECT")
                                                                   : QStringLiteral("SELECT, INSERT, UPDATE, DELETE");
    return {};
}

QString SentenciaPermisosTabla(const QString &grupo, const QString &tabla)
{
    const QString privilegios = PrivilegiosTabla(grupo, tabla);
    if (privilegios.isEmpty())
        return {};
    QString sql;
    if (esNivelInferior(grupo) && esDeAdministracion(tabla))
        sql = QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON TABLE ") + tabla + QStringLiteral(" FROM ") + grupo
              + QStringLiteral("; ");
    return sql + QStringLiteral("GRANT ") + privilegios + QStringLiteral(" ON TABLE ") + tabla + QStringLiteral(" TO ")
           + grupo;
}

}  // namespace q9::core
