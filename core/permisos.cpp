/*
 * Decides what each database group may do on a table or sequence and writes the PostgreSQL
 * statements that grant it. The Privilegios functions hold the rules and return a privilege list,
 * empty for a group they don't know; the Sentencia functions turn that list into GRANT, with a
 * REVOKE before it where a lower level must lose earlier rights. Sequence rights lean on table
 * rights, since whoever may insert rows needs the next number. Names go into the SQL as given, so
 * they must arrive already quoted where needed.
 */
#include "core/permisos.h"

namespace q9::core {

QStringList GruposDelSistema() { return {GrupoSuper, GrupoAdministrador, GrupoUsuario1, GrupoUsuario2}; }

// Entries are in lower case because they are compared with the output of nombreSimple. One ending
// in ".*" covers its whole schema.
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

// Sequences on which the lower levels also get UPDATE, the privilege PostgreSQL asks for setval;
// on others they get at most USAGE and SELECT.
QStringList SecuenciasNivelesInferiores()
{
    return {QStringLiteral("analisis.ejemplares_idejemplar_seq"),
            QStringLiteral("analisis.ejemplaresdetallesdpi_idejemplar_seq"),
            QStringLiteral("analisis.etiquetasmarc_idregistro_seq"),
            QStringLiteral("analisis.fichas_idficha_seq"),
            QStringLiteral("analisis.holdings_idholding_seq"),
            QStringLiteral("catalogos.autoridades_idautoridad_seq"),
            QStringLiteral("catalogos.referencias_idreferencia_seq")};
}

namespace {

// The table as "esquema.tabla", in lower case; it may come quoted ("catalogos"."analistas").
QString nombreSimple(const QString &tabla)
{
    QString t = tabla.trimmed().toLower();
    t.remove(QLatin1Char('"'));
    return t;
}

// Looks for the table itself, then for its schema with ".*": "reportes.x" matches through
// "reportes.*", while "catalogos.x" does not, as only catalogos.analistas is listed.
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
    // PostgreSQL adds grants up, so a narrower GRANT alone would leave older rights standing: a
    // table-wide UPDATE would outweigh UPDATE (valor). Tables with full read and write need no
    // REVOKE.
    if (esNivelInferior(grupo) && esRestringida(nombreSimple(tabla)))
        sql = QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON TABLE ") + tabla + QStringLiteral(" FROM ") + grupo
              + QStringLiteral("; ");
    return sql + QStringLiteral("GRANT ") + privilegios + QStringLiteral(" ON TABLE ") + tabla + QStringLiteral(" TO ")
           + grupo;
}

QString PrivilegiosSecuencia(const QString &grupo, const QString &secuencia, const QString &tabla)
{
    if (grupo == GrupoSuper || grupo == GrupoAdministrador
        || (esNivelInferior(grupo) && SecuenciasNivelesInferiores().contains(nombreSimple(secuencia))))
        return QStringLiteral("USAGE, SELECT, UPDATE");
    if (!esNivelInferior(grupo))
        return {};
    // A sequence without a table counts as usable. Otherwise the table's privilege text is
    // searched for INSERT: a table in reportes gives lower levels only SELECT, so its sequence
    // also gets just SELECT and nextval is refused.
    if (tabla.isEmpty() || PrivilegiosTabla(grupo, tabla).contains(QLatin1String("INSERT")))
        return QStringLiteral("USAGE, SELECT");
    return QStringLiteral("SELECT");
}

QString SentenciaPermisosSecuencia(const QString &grupo, const QString &secuencia, const QString &tabla)
{
    const QString privilegios = PrivilegiosSecuencia(grupo, secuencia, tabla);
    if (privilegios.isEmpty())
        return {};
    QString sql;
    // Everything is revoked first, whichever the sequence, so that an UPDATE granted earlier does
    // not survive.
    if (esNivelInferior(grupo))
        sql = QStringLiteral("REVOKE ALL ON SEQUENCE ") + secuencia + QStringLiteral(" FROM ") + grupo
              + QStringLiteral("; ");
    return sql + QStringLiteral("GRANT ") + privilegios + QStringLiteral(" ON SEQUENCE ") + secuencia
           + QStringLiteral(" TO ") + grupo;
}

QString ConsultaPrivilegiosSecuencias()
{
    // $1 holds the schemas and $2 the groups; each sequence gives one row per group that exists as
    // a role, in the order of $2. Dependencies 'a' and 'i' lead to the table of a serial or
    // identity column; without one, tabla is '', which PrivilegiosSecuencia takes as no table. The
    // column tiene lists rights in the order and with the separator PrivilegiosSecuencia uses, so
    // the two texts can be compared.
    return QStringLiteral(
        "SELECT format('%I.%I', n.nspname, c.relname) AS secuencia, "
        "CASE WHEN t.oid IS NULL THEN '' ELSE format('%I.%I', tn.nspname, t.relname) END AS tabla, g.grupo, "
        "concat_ws(', ', CASE WHEN has_sequence_privilege(r.oid, c.oid, 'USAGE') THEN 'USAGE' END, "
        "CASE WHEN has_sequence_privilege(r.oid, c.oid, 'SELECT') THEN 'SELECT' END, "
        "CASE WHEN has_sequence_privilege(r.oid, c.oid, 'UPDATE') THEN 'UPDATE' END) AS tiene "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "LEFT JOIN pg_depend d ON d.classid = 'pg_class'::regclass AND d.objid = c.oid "
        "AND d.refclassid = 'pg_class'::regclass AND d.deptype IN ('a', 'i') "
        "LEFT JOIN pg_class t ON t.oid = d.refobjid LEFT JOIN pg_namespace tn ON tn.oid = t.relnamespace "
        "CROSS JOIN unnest($2::text[]) WITH ORDINALITY AS g(grupo, orden) JOIN pg_roles r ON r.rolname = g.grupo "
        "WHERE c.relkind = 'S' AND n.nspname = ANY ($1::text[]) ORDER BY n.nspname, c.relname, g.orden");
}

QString SentenciasPermisosGrupos(const QString &tabla, const QString &secuencia)
{
    QString sql;
    // The Sentencia functions add no final semicolon, so each gets one here. The groups are all
    // known ones, so no statement comes back empty.
    for (const QString &grupo : GruposDelSistema())
        sql += SentenciaPermisosTabla(grupo, tabla) + QLatin1Char(';');
    for (const QString &grupo : GruposDelSistema())
        sql += SentenciaPermisosSecuencia(grupo, secuencia, tabla) + QLatin1Char(';');
    return sql;
}

}  // namespace q9::core
