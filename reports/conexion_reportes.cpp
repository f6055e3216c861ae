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

void CerrarConexionReportes()
{
    if (g_conexion)
        g_conexion->Cerrar();
}

// The report connection's session: no write, no statement past the time allowed, and a
// superuser login runs its reports under the administrators' group rather than as itself.
bool PrepararSesion(core::Conexion &c, QString &error)
{
    auto r = c.Ejecutar(QStringLiteral("SET default_transaction_read_only = on; SET statement_timeout = %1")
                            .arg(qint64(SegundosLimiteConsulta()) * 1000));
    if (r.ok)
        r = c.Ejecutar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"));
    if (r.ok && r.rs.RecordCount() > 0 && r.rs.Campo(0).toInt() == 1)
        r = c.Ejecutar(QStringLiteral("SET ROLE q9_admin"));
    if (!r.ok)
        error = r.mensaje;
    return r.ok;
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
    const auto r = core::dialogos().Mensaje(QStringLiteral("Hubo un error en la conexión al servidor de base de datos.")
                                                + core::vb::CRLF + QStringLiteral("Verifique la conexión."),
                                            core::Botones::ReintentarCancelar, core::Icono::Critico,
                                            QStringLiteral("QUIRVA9"));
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
    const core::Conexion::Resultado r = ConexionReportes().EjecutarCediendo(sql, parametros, turno);
    if (!r.ok) {
        error = core::OcultarClave(r.mensaje);
        return Ejecucion::Fallida;
    }
    sesionReports().RsReporte = RecordsetReporte(r.rs);
    return Ejecucion::Ejecutada;
}

}  // namespace q9::reports
