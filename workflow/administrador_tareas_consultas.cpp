/*
 * Builds the SQL text and bound parameters behind the task administrator's views, and executes
 * none of it here. CondicionFiltro turns the panel's values into a WHERE fragment;
 * ConsultaRecepciones, ConsultaAsignaciones and ConsultaTotales then join that fragment to a fixed
 * SELECT and pass its parameters on unchanged. A field is known by its position in the
 * CamposObjeto list, so that list, PanelDeCampo and the switches of CondicionFiltro have to change
 * together. SedeCentral reads the configuration and the login session, and
 * CargarColumnasGridAsignaciones overwrites lists in the shared reports session.
 */
#include "workflow/administrador_tareas_consultas.h"

#include "core/configuracion.h"
#include "core/vb.h"
#include "reports/sesion_reports.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"
#include "workflow/tareas.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace q9::workflow {

// The three counts are subqueries tied to r.idrecepciondpi, so a reception with no task rows still
// appears, with zeros. Column order is a contract: SubitemRecepciones reads positions 1, 4, 5 and
// 6. The text ends after the alias r, ready for a condition.
QString SQLRecepciones()
{
    return QStringLiteral("SELECT '' as idBib, r.idrecepciondpi, r.fecharecepciondpi, r.numtitulos,r.numejemplares,")
           + QStringLiteral("(SELECT count(e.*) FROM analisis.ejemplaresdetallesdpi e WHERE "
                            "r.idrecepciondpi=e.idrecepciondpi) as nasignados,")
           + QStringLiteral("(SELECT count(e.*) FROM analisis.ejemplaresdetallesdpi e WHERE "
                            "r.idrecepciondpi=e.idrecepciondpi AND fecharegistroenfichadpi IS NOT NULL ) as "
                            "ncapturados,")
           + QStringLiteral("(SELECT count(e.*) FROM analisis.ejemplaresdetallesdpi e WHERE "
                            "r.idrecepciondpi=e.idrecepciondpi AND fechaenviodpi IS NOT NULL ) as nenviados,")
           + QStringLiteral("r.idrecibidor,r.notas FROM analisis.recepcionesdpi r ");
}

// ExpresionEstatus() is spliced between two columns with no comma added after it, so its text has
// to end with its own. The column order is shared with ColumnaGridAsignaciones and with the table
// in CargarColumnasGridAsignaciones.
QString SQLAsignaciones()
{
    return QStringLiteral(
               "SELECT idbiblioteca, idrecepciondpi as \"IDrecep\", numadqui,idanalistaasignado as \"Asignado a\",")
           + ExpresionEstatus()
           + QStringLiteral("fecharecepciondpi as \"recibido en\",fecharegistroenfichadpi as \"capturado en\","
                            "fechaenviodpi as \"enviado en\", ")
           + QStringLiteral("CASE WHEN origen='Q9manual' THEN 'Asignado manual' ELSE 'Proviene de Adquis.' END as "
                            "tipo_ingreso,")
           + QStringLiteral("CASE WHEN tiposoldon='S' THEN 'Compra' ELSE 'Donacion' END as compra_donacion,ficha_no "
                            "as ficha_asociada,idejemplar, idenviodpi as \"FolioEnvio\", idenvioadqui as "
                            "\"EnvioAdqui\" ")
           + QStringLiteral("FROM analisis.ejemplaresdetallesdpi ");
}

QStringList CamposObjeto(int objeto)
{
    if (objeto == ObjetoRecepciones)
        return {QStringLiteral("Cualquier campo"), QStringLiteral("ID de recepción"),
                QStringLiteral("Analista que recibió"), QStringLiteral("Fecha de recepción")};
    // Any object other than the receptions gets this list. Its first four positions need the same
    // kinds of value as the receptions' four, which lets PanelDeCampo work without knowing the
    // object.
    return {QStringLiteral("Cualquier campo"),   QStringLiteral("ID de recepción"),
            QStringLiteral("Analista asignado"), QStringLiteral("Fecha de asignación"),
            QStringLiteral("Fecha de captura"),  QStringLiteral("fecha de envío"),
            QStringLiteral("NumADQUI"),          QStringLiteral("Estatus"),
            QStringLiteral("Ficha asociada"),    QStringLiteral("Compra o donación"),
            QStringLiteral("Tipo ingreso")};
}

PanelValor PanelDeCampo(int campo)
{
    switch (campo) {
    case 0: return PanelValor::Todos;
    case 2: return PanelValor::Analistas;
    case 3:
    case 4:
    case 5: return PanelValor::Fechas;
    case 7: return PanelValor::Estados;
    case 9: return PanelValor::CompraDonacion;
    case 10: return PanelValor::TipoIngreso;
    // Fields 1, 6 and 8 are typed by hand and land here, as does a position outside the list, such
    // as -1 for no selection.
    default: return PanelValor::Texto;
    }
}

// CondicionFiltro compares the chosen text with "Compra" and "Asignado manualmente" letter by
// letter. Rewording either one here alone would send that choice to the opposite condition without
// an error.
QStringList ValoresCampo(int campo, bool sedeCentral)
{
    switch (PanelDeCampo(campo)) {
    case PanelValor::Estados: {
        QStringList v{QStringLiteral("ASIGNADO"), QStringLiteral("CAPTURADO"), QStringLiteral("ENVIADO")};
        if (sedeCentral)
            v << QStringLiteral("VANTREL");
        return v;
    }
    case PanelValor::CompraDonacion: return {QStringLiteral("Compra"), QStringLiteral("Donación")};
    case PanelValor::TipoIngreso:
        return {QStringLiteral("Asignado manualmente"), QStringLiteral("Proveniente de adquis")};
    default: return {};
    }
}

bool SedeCentral()
{
    bool hay = false;
    const QString prefijo = core::ObtenerValorConfiguracion(QStringLiteral("SEDE_PREFIJO_RED"), hay);
    // A missing setting gives false before the prefix is compared.
    return hay && shell::EsServidorSede(shell::sesionShell().IPServidor, prefijo);
}

bool LeerIdRecepcion(const QString &texto, qint32 &id)
{
    if (!core::vb::IsNumeric(texto) || texto.contains(QLatin1Char(',')) || texto.contains(QLatin1Char('.')))
        return false;
    const double v = core::vb::Val(texto);
    // The range is tested on the double, before the cast, because converting an out-of-range
    // double to qint32 is undefined. 3000000000 is refused since the top is 2147483647, and `id`
    // keeps its old value on a refusal.
    if (v != std::floor(v) || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return false;
    id = static_cast<qint32>(v);
    return true;
}

QString PatronContiene(const QString &texto)
{
    QString t = texto;
    // PostgreSQL text cannot hold a zero character, so it is dropped before the pattern is built.
    t.remove(QChar(0));
    // The backslash goes first; done later, it would double the backslashes just added for "%" and
    // "_". For example, 50%_a becomes %50\%\_a%.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

namespace {

QDateTime Desde(const QDate &d) { return QDateTime(d, QTime(0, 0, 0)); }
// BETWEEN includes both ends, so the same day in both dates covers it from 00:00:00 to 23:59:59.
QDateTime Hasta(const QDate &d) { return QDateTime(d, QTime(23, 59, 59)); }

// A whole number typed for a record number; anything else matches no row.
QVariant NumeroFicha(const QString &texto)
{
    if (!core::vb::IsNumeric(texto))
        return QVariant();
    const double v = core::vb::Val(texto);
    // The bound lies just under the qlonglong maximum of about 9.22e18, which keeps the cast below
    // in range.
    if (v != std::floor(v) || std::fabs(v) > 9.2e18)
        return QVariant();
    return static_cast<qlonglong>(v);
}

}  // namespace

bool CondicionFiltro(const FiltroAdministrador &f, ConsultaParametros &c)
{
    // Cleared before the first return, so a refused id cannot leave the text or parameters of an
    // earlier call behind.
    c = {};
    qint32 id = 0;
    // Checked ahead of both switches, so their case 1 can bind `id` without testing it again.
    if (f.campo == 1 && !LeerIdRecepcion(f.texto, id))
        return false;
    // The dates take $1 and $2, so a date condition can have no other parameter before them.
    const QString entre = QStringLiteral(" BETWEEN $1 AND $2");
    const QVariantList fechas{Desde(f.fecha1), Hasta(f.fecha2)};

    // These conditions use the alias r of SQLRecepciones and fit only that query. Field 0, or one
    // beyond 3, adds no condition and lists all receptions.
    if (f.objeto == ObjetoRecepciones) {
        switch (f.campo) {
        case 1: c = {QStringLiteral(" WHERE r.idrecepciondpi=$1"), {id}}; break;
        case 2: c = {QStringLiteral(" WHERE r.idrecibidor=$1"), {f.valor}}; break;
        case 3: c = {QStringLiteral(" WHERE r.fecharecepciondpi") + entre, fechas}; break;
        default: break;
        }
        return true;
    }

    const QString blanco = QStringLiteral(" ");
    switch (f.campo) {
    case 1: c = {QStringLiteral(" WHERE idrecepciondpi=$1") + blanco, {id}}; break;
    case 2: c = {QStringLiteral(" WHERE idanalistaasignado=$1") + blanco, {f.valor}}; break;
    case 3: c = {QStringLiteral(" WHERE fecharecepciondpi") + entre + blanco, fechas}; break;
    case 4: c = {QStringLiteral(" WHERE fecharegistroenfichadpi") + entre + blanco, fechas}; break;
    case 5: c = {QStringLiteral(" WHERE fechaenviodpi") + entre + blanco, fechas}; break;
    case 6: c = {QStringLiteral(" WHERE numadqui ilike $1") + blanco, {PatronContiene(f.texto)}}; break;
    case 7: {
        const QString estado = CondicionEstado(f.valor, f.sedeCentral);
        // A state not offered here matches no row.
        c.sql = QStringLiteral(" WHERE ") + (estado.isEmpty() ? QStringLiteral("false") : estado) + blanco;
        break;
    }
    case 8: c = {QStringLiteral(" WHERE ficha_no=$1") + blanco, {NumeroFicha(f.texto)}}; break;
    case 9:
        // The value only picks one of two fixed texts and never enters the SQL itself; anything
        // but "Compra" means donation.
        c.sql = f.valor == QLatin1String("Compra") ? QStringLiteral(" WHERE tiposoldon='S' ")
                                                   : QStringLiteral(" WHERE tiposoldon='D' ");
        break;
    case 10:
        c.sql = f.valor == QLatin1String("Asignado manualmente") ? QStringLiteral(" WHERE origen='Q9manual' ")
                                                                 : QStringLiteral(" WHERE origen<>'Q9manual' ");
        break;
    default: break;
    }
    return true;
}

ConsultaParametros ConsultaRecepciones(const ConsultaParametros &c)
{
    return {SQLRecepciones() + c.sql + QStringLiteral(" ") + QStringLiteral(" ORDER BY 1 ASC;"), c.parametros};
}

ConsultaParametros ConsultaAsignaciones(const ConsultaParametros &c)
{
    return {SQLAsignaciones() + c.sql + QStringLiteral(" ORDER BY idbiblioteca ASC"), c.parametros};
}

// Field 0 brings no condition, so it needs a WHERE of its own, and it also asks for an assigned
// analyst. The other fields continue with AND, so `c` must come from the same `campo` and already
// hold a WHERE; it must also be built for the assignments, since this FROM has no alias r.
ConsultaParametros ConsultaTotales(int campo, const ConsultaParametros &c)
{
    const QString base = QStringLiteral("SELECT count(*) as total FROM  analisis.ejemplaresdetallesdpi");
    if (campo == 0)
        return {base
                    + QStringLiteral(" WHERE fecharegistroenfichadpi IS NULL AND idanalistarecepciondpi IS NOT NULL "
                                     "AND idanalistaasignado IS NOT NULL "),
                {}};
    return {base + c.sql
                + QStringLiteral(" AND fecharegistroenfichadpi IS NULL AND idanalistarecepciondpi IS NOT NULL "),
            c.parametros};
}

ConsultaParametros ConsultaAsignacionesRecepcion(qint64 idRecepcion)
{
    return {SQLAsignaciones() + QStringLiteral(" WHERE idrecepciondpi=$1 ORDER BY numadqui ASC"), {idRecepcion}};
}

void CargarColumnasGridAsignaciones()
{
    struct Columna {
        const char *titulo;
        bool numero;
        int ancho;
    };
    // One entry for each column of SQLAsignaciones, in the same order. idejemplar has width 0 but
    // keeps its place, because the three lists are read by position and dropping it would shift
    // Folio and Envio Adq.
    static const Columna columnas[] = {
        {"ID bib", true, 600},         {"ID recep", true, 600},
        {"NumAdqui", false, 1000},     {"Asignado a", false, 800},
        {"Estatus", false, 1000},      {"Recibido en", false, 1000},
        {"Capturado en", false, 1000}, {"Enviado en", false, 1000},
        {"Tipo ingreso", false, 1250}, {"Compra/donacion", false, 1200},
        {"Ficha asociada", true, 500}, {"idejemplar", true, 0},
        {"Folio", true, 500},          {"Envio Adq", true, 500},
    };
    reports::SesionReports &s = reports::sesionReports();
    s.RepAliasCampos.clear();
    s.RepTiposCampos.clear();
    s.RepAnchosCampos.clear();
    for (const Columna &c : columnas) {
        s.RepAliasCampos << QString::fromLatin1(c.titulo);
        s.RepTiposCampos << (c.numero ? QStringLiteral("numerical") : QStringLiteral("string"));
        s.RepAnchosCampos << c.ancho;
    }
}

}  // namespace q9::workflow
