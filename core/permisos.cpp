#include "core/permisos.h"

namespace q9::core {

QStringList GruposDelSistema() { return {GrupoSuper, GrupoAdministrador, GrupoUsuario1, GrupoUsuario2}; }

QStringList TablasDeAdministracion()
{
    return {QStringLiteral("catalogos.analistas"), QStringLiteral("config_quirva.formatoscaptura"),
            QStringLiteral("config_quirva.tablaver"), QStringLiteral("reportes.*")};
}

QStringList LlavesNivelesInferiores()
{
    return {QStringLiteral("BIBLIOTECA"),      QStringLiteral("COLECCION_GLOBAL"), QStringLiteral("INSTITUCION"),
            QStringLiteral("MARC_ASSIST_OFF"), QStringLiteral("SECUENCIA_FICHAS"), QStringLiteral("SERVERZ_IP_PORT"),
            QStringLiteral("WORD")};
}

namespace {

// The table as "esquema.tabla", in lower case; it may come quoted ("catalogos"."analistas").
QString nombreSimple(const QString &tabla)
{
    QString t = tabla.trimmed().toLower();
    t.remove(QLatin1Char('"'));
    return t;
}

bool esDeAdministracion(const QString &t)
{
    const QStringList tablas = TablasDeAdministracion();
    return tablas.contains(t) || tablas.contains(t.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".*"));
}

bool esNivelInferior(const QString &grupo) { return grupo == GrupoUsuario1 || grupo == GrupoUsuario2; }

// A lower level on a table it does not read and write whole.
bool esRestringida(const QString &t)
{
    return esDeAdministracion(t) || t == TablaBitacora || t == TablaConfiguracion;
}

}  // namespace

QString PrivilegiosTabla(const QString &grupo, const QString &tabla)
{
    if (grupo == GrupoSuper)
        return QStringLiteral("ALL");
    if (grupo != GrupoAdministrador && !esNivelInferior(grupo))
        return {};
    const QString t = nombreSimple(tabla);
    if (esNivelInferior(grupo)) {
        if (esDeAdministracion(t))
            return QStringLiteral("SELECT");
        if (t == TablaBitacora)
            return QStringLiteral("SELECT, INSERT");
        if (t == TablaConfiguracion)
            return QStringLiteral("SELECT, INSERT, UPDATE (valor)");
    }
    return QStringLiteral("SELECT, INSERT, UPDATE, DELETE");
}

QString SentenciaPermisosTabla(const QString &grupo, const QString &tabla)
{
    const QString privilegios = PrivilegiosTabla(grupo, tabla);
    if (privilegios.isEmpty())
        return {};
    QString sql;
    if (esNivelInferior(grupo) && esRestringida(nombreSimple(tabla)))
        sql = QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON TABLE ") + tabla + QStringLiteral(" FROM ") + grupo
              + QStringLiteral("; ");
    return sql + QStringLiteral("GRANT ") + privilegios + QStringLiteral(" ON TABLE ") + tabla + QStringLiteral(" TO ")
           + grupo;
}

}  // namespace q9::core
