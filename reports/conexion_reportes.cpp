#include "reports/conexion_reportes.h"

#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "reports/sesion_reports.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>

#include <memory>

namespace q9::reports {

namespace {

std::unique_ptr<core::Conexion> g_conexion;
// The login of the open report connection is a superuser, or can become one: its reports
// run through reportes.ejecuta_reporte, which they cannot leave for a superuser's rights.
bool g_porElGrupo = false;

// Milliseconds a report waits for a lock another session holds.
constexpr int kEsperaBloqueoMs = 5000;

void CerrarConexionReportes()
{
    if (g_conexion)
        g_conexion->Cerrar();
}

// The report connection's session: no write (each report also runs in a READ ONLY
// transaction of its own), no statement past the time allowed nor a long wait for a lock,
// and a superuser login runs its reports under the administrators' group rather than as
// itself. A login that belongs to a superuser role, directly or through others, is one
// too: it takes the administrators' group when it may, or else that superuser role, and
// either way its reports go through the report function.
bool PrepararSesion(core::Conexion &c, QString &error)
{
    g_porElGrupo = false;
    auto r = c.Ejecutar(
        QStringLiteral("SET default_transaction_read_only = on; SET statement_timeout = %1; SET lock_timeout = %2")
            .arg(qint64(SegundosLimiteConsulta()) * 1000)
            .arg(kEsperaBloqueoMs));
    if (r.ok)
        r = c.Ejecutar(QStringLiteral(
            "SELECT s.rolsuper OR EXISTS (SELECT 1 FROM pg_catalog.pg_roles g WHERE g.rolsuper "
            "AND pg_catalog.pg_has_role(s.oid, g.oid, 'MEMBER')), "
            "pg_catalog.pg_has_role(s.oid, 'q9_admin', 'MEMBER'), "
            "(SELECT g.rolname FROM pg_catalog.pg_roles g WHERE g.rolsuper "
            "AND pg_catalog.pg_has_role(s.oid, g.oid, 'MEMBER') ORDER BY g.rolname <> 'q9_super', g.rolname LIMIT 1) "
            "FROM pg_catalog.pg_roles s WHERE s.rolname = session_user"));
    if (r.ok && r.rs.RecordCount() > 0 && r.rs.Campo(0).toInt() == 1) {
        g_porElGrupo = true;
        const QString rol = r.rs.Campo(1).toInt() == 1 ? QStringLiteral("q9_admin") : r.rs.Texto(2);
        if (!rol.isEmpty())
            r = c.Ejecutar(QStringLiteral("SELECT pg_catalog.set_config('role', $1, false)"), {rol});
    }
    if (!r.ok)
        error = r.mensaje;
    return r.ok;
}

QString ArregloEnteros(const QStringList &valores)
{
    return QLatin1Char('{') + valores.join(QLatin1Char(',')) + QLatin1Char('}');
}

// What is wrong with reportes.ejecuta_reporte as the server has it now ("" when it is as
// created): a superuser's report runs only inside it, as q9_reportes, never with the
// superuser's own rights. Read in the report's own transaction, just before the call.
QString FuncionReportesAlterada(core::Conexion &c, QString &error)
{
    const core::Conexion::Resultado r = c.Ejecutar(
        QStringLiteral("SELECT p.prosecdef, pg_catalog.pg_get_userbyid(p.proowner), "
                       "pg_catalog.array_to_string(p.proconfig, ', '), "
                       "(SELECT pg_catalog.string_agg(g.d, ', ' ORDER BY g.d) FROM (SELECT CASE WHEN a.grantee = 0 "
                       "THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(a.grantee) END || ' ' || a.privilege_type "
                       "|| CASE WHEN a.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END AS d "
                       "FROM pg_catalog.aclexplode(COALESCE(p.proacl, pg_catalog.acldefault('f', p.proowner))) a) g) "
                       "FROM pg_catalog.pg_proc p "
                       "WHERE p.oid = pg_catalog.to_regprocedure('reportes.ejecuta_reporte(text,text[])')"));
    if (!r.ok) {
        error = r.mensaje;
        return {};
    }
    if (r.rs.RecordCount() == 0)
        return QStringLiteral("no existe");
    if (r.rs.Campo(0).toInt() != 1)
        return QStringLiteral("no se ejecuta con los derechos de su dueño (SECURITY DEFINER)");
    if (r.rs.Texto(1) != QLatin1String("q9_reportes"))
        return QStringLiteral("su dueño es %1 y no q9_reportes").arg(r.rs.Texto(1));
    if (!r.rs.EsNulo(2))
        return QStringLiteral("tiene valores de configuración propios: %1").arg(r.rs.Texto(2));
    if (r.rs.Texto(3) != QLatin1String("q9_admin EXECUTE, q9_reportes EXECUTE"))
        return QStringLiteral("sus permisos cambiaron: %1").arg(r.rs.Texto(3));
    return {};
}

// A superuser's report: SET ROLE alone could be undone by the statement itself, so it runs
// inside reportes.ejecuta_reporte, once the function is found as created. The statement is
// described first (one statement, its columns), its columns' types named, and the rows
// read back under their own names.
core::Conexion::Resultado EjecutaPorElGrupo(core::Conexion &c, const QString &sql, const QVariantList &parametros,
                                            const std::function<void()> &turno)
{
    core::Conexion::Resultado r;
    const QString alterada = FuncionReportesAlterada(c, r.mensaje);
    if (!alterada.isEmpty())
        r.mensaje = MensajeFuncionReportesAlterada.arg(alterada);
    if (!r.mensaje.isEmpty())
        return r;
    core::Conexion::Descripcion d;
    r = c.Describir(sql, int(parametros.size()), d, turno);
    // A statement of no column (a bare SELECT, a SELECT … INTO) is described, never run:
    // its description, with no column either, goes back for the caller to refuse.
    if (!r.ok || d.columnas.isEmpty())
        return r;
    // A column read from a table or view takes the type it has there: the description
    // gives a domain as its base type, which the function's rows would not match.
    QStringList tipos, modificadores, tablas, columnas;
    for (int i = 0; i < d.columnas.size(); ++i) {
        tipos << QString::number(d.tiposColumnas[i]);
        modificadores << QString::number(d.modificadores[i]);
        tablas << QString::number(d.tablas[i]);
        columnas << QString::number(d.columnasTabla[i]);
    }
    r = c.EjecutarCediendo(
        QStringLiteral("SELECT pg_catalog.format_type(COALESCE(a.atttypid, c.t), "
                       "CASE WHEN a.atttypid IS NULL THEN c.m ELSE a.atttypmod END) "
                       "FROM ROWS FROM (pg_catalog.unnest($1::oid[]), pg_catalog.unnest($2::int4[]), "
                       "pg_catalog.unnest($3::oid[]), pg_catalog.unnest($4::int2[])) "
                       "WITH ORDINALITY AS c(t, m, tabla, columna, i) "
                       "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = c.tabla AND a.attnum = c.columna "
                       "AND c.columna > 0 AND NOT a.attisdropped ORDER BY c.i"),
        {ArregloEnteros(tipos), ArregloEnteros(modificadores), ArregloEnteros(tablas), ArregloEnteros(columnas)},
        turno);
    if (!r.ok)
        return r;
    QStringList lista;
    for (int i = 0; i < r.rs.RecordCount(); ++i, r.rs.MoveNext())
        lista << QStringLiteral("c%1 %2").arg(i + 1).arg(r.rs.Texto(0));
    QStringList valores;
    for (int i = 0; i < parametros.size(); ++i)
        valores << QStringLiteral("$%1::text").arg(i + 2);
    QVariantList argumentos{sql};
    argumentos << parametros;
    r = c.EjecutarCediendo(QStringLiteral("SELECT * FROM reportes.ejecuta_reporte($1::text, ARRAY[")
                               + valores.join(QStringLiteral(", ")) + QStringLiteral("]::text[]) AS t(")
                               + lista.join(QStringLiteral(", ")) + QLatin1Char(')'),
                           argumentos, turno);
    if (r.ok)
        r.rs.RenombrarCampos(d.columnas);
    return r;
}

}  // namespace

core::Conexion &ConexionReportes()
{
    if (!g_conexion) {
        g_conexion = std::make_unique<core::Conexion>();
        core::RegistrarReinicio(CerrarConexionReportes);
    }
    return *g_conexion;
}

int SegundosLimiteConsulta()
{
    const int s = QSettings().value(QStringLiteral("Reportes/SegundosConsulta"), 300).toInt();
    return s > 0 ? s : 300;
}

QString SitioSoporte() { return QSettings().value(QStringLiteral("Reportes/SitioSoporte")).toString(); }

int adoConexionRep(const QString &cadena)
{
    core::Conexion &c = ConexionReportes();
    if (c.Abierta()) {
        c.Cerrar();
        QCoreApplication::processEvents();
    }
    QString error;
    const QString usada = cadena.isEmpty() ? core::sesion().CadenaConexion : cadena;
    if (c.Abrir(usada, error, core::sesion().SegundosConexion) && PrepararSesion(c, error))
        return 0;
    c.Cerrar();
    const auto r =
        core::dialogos().Mensaje(QStringLiteral("Hubo un error en la conexión al servidor de base de datos.")
                                     + core::vb::CRLF + QStringLiteral("Verifique la conexión."),
                                 core::Botones::ReintentarCancelar, core::Icono::Critico, QStringLiteral("QUIRVA9"));
    return r == core::Respuesta::Reintentar ? 2 : 3;
}

bool SentenciaPermitida(const QString &sql)
{
    static const QRegularExpression escritura(QStringLiteral("INSERT|DELETE|UPDATE"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (sql.contains(escritura))
        return false;
    // The first word, past blanks, comments and opening brackets.
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        if (sql[i].isSpace() || sql[i] == QLatin1Char('(')) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const int fin = int(sql.indexOf(QLatin1Char('\n'), i));
            i = fin < 0 ? n : fin + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const int fin = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (fin < 0)
                return false;
            i = fin + 2;
        } else {
            break;
        }
    }
    int j = i;
    while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
        ++j;
    const QString palabra = sql.mid(i, j - i).toUpper();
    return palabra == QLatin1String("SELECT") || palabra == QLatin1String("WITH") || palabra == QLatin1String("VALUES")
           || palabra == QLatin1String("TABLE");
}

Ejecucion EjecutarConsultaReporte(const QString &sql, const QVariantList &parametros, QString &error,
                                  const std::function<void()> &turno)
{
    error.clear();
    if (!SentenciaPermitida(sql)) {
        error = MensajeOperacionesNoPermitidas;
        return Ejecucion::Rechazada;
    }
    core::Conexion &c = ConexionReportes();
    // Each report in a READ ONLY transaction of its own, ended by ROLLBACK: whatever setting
    // a report changes, even for the session, goes with it, so no report changes what the
    // next one may do. A session's advisory lock outlives the ROLLBACK: the report's go after
    // it, lest the purge find itself held by an idle report connection.
    core::Conexion::Resultado r = c.Ejecutar(QStringLiteral("START TRANSACTION READ ONLY"));
    if (r.ok) {
        r = g_porElGrupo ? EjecutaPorElGrupo(c, sql, parametros, turno) : c.EjecutarCediendo(sql, parametros, turno);
        // Either road: a report of no column has nothing to show, rows or not.
        if (r.ok && r.rs.FieldCount() == 0) {
            r.ok = false;
            r.mensaje = MensajeReporteSinColumnas;
        }
        for (const QString &fin :
             {QStringLiteral("ROLLBACK"), QStringLiteral("SELECT pg_catalog.pg_advisory_unlock_all()")}) {
            const core::Conexion::Resultado f = c.Ejecutar(fin);
            if (r.ok && !f.ok)
                r = f;
        }
    }
    if (!r.ok) {
        error = core::OcultarClave(r.mensaje);
        return Ejecucion::Fallida;
    }
    sesionReports().RsReporte = RecordsetReporte(r.rs);
    return Ejecucion::Ejecutada;
}

}  // namespace q9::reports
