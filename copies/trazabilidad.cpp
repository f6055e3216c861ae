/*
 * Builds the traceability report of shipped copies from two queries that share one condition.
 * GenerarTrazabilidad binds the filters through CondicionTrazabilidad, counts the shipments, lists
 * their copies, works out the working days of each row and hands the rows to
 * TotalizarTrazabilidad. The totals depend on the rows arriving grouped by shipment, which the
 * listing's ORDER BY provides. Each failure or empty result ends the run early with its own state.
 */
#include "copies/trazabilidad.h"

#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/utilidades.h"
#include "core/vb.h"

namespace q9::copies {

namespace {

// Appends first and counts afterwards, so the returned placeholder always names the value just
// added: the first call on an empty list gives "$1", the next "$2".
QString marcador(QVariantList &parametros, const QVariant &valor)
{
    parametros << valor;
    return QStringLiteral("$") + QString::number(parametros.size());
}

QDateTime fechaDe(const core::Recordset &rs, int i)
{
    const QVariant v = rs.Campo(i);
    // A plain date column becomes midnight of that day, so date and timestamp columns can be
    // handled alike.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

// The working days between the dates of two moments, both without their time; 0 when
// either is missing.
int diasEntre(const QDateTime &a, const QDateTime &b, const core::CalendarioLaboral &calendario)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    const core::ConfiguracionSesion &c = core::config();
    // Both times are cut to midnight so that only the dates count: 23:50 on one day to 00:10 on
    // the next is treated as one date to the following one.
    return core::CalcularDias(QDateTime(a.date(), QTime(0, 0)), QDateTime(b.date(), QTime(0, 0)), c.SabadosLaborables,
                              c.DomingosLaborables, false, calendario);
}

}  // namespace

bool FiltroActivo(bool todos, const QString &texto) { return !todos && !texto.trimmed().isEmpty(); }

QString CondicionTrazabilidad(const FiltrosTrazabilidad &f, QVariantList &parametros)
{
    QString c = QStringLiteral(
        " FROM analisis.ejemplaresdetallesdpi ej, analisis.enviosdpi en WHERE en.idenviodpi = ej.idenviodpi ");
    // The accession number is bound as typed, while the shipment number below is trimmed. A filter
    // left blank adds no condition, even when its "all" box is off.
    if (FiltroActivo(f.todosNumeros, f.numero))
        c += QStringLiteral(" AND ej.numadqui = ") + marcador(parametros, f.numero);
    if (f.idbiblioteca > 0)
        c += QStringLiteral(" AND ej.idbiblioteca = ")
             + marcador(parametros, QVariant::fromValue<qint64>(f.idbiblioteca));
    c += QStringLiteral(" AND ej.fechaenviodpi IS NOT NULL");
    if (FiltroActivo(f.todosFolios, f.folio))
        c += QStringLiteral(" AND en.idenviodpi = ") + marcador(parametros, f.folio.trimmed());
    // The bounds run from 00:00:00 of the first day to 23:59:59 of the last, so both days are
    // included. The final comparison drops copies whose shipment is not later than their
    // registration.
    c += QStringLiteral(" AND ej.fecharegistroenfichadpi BETWEEN ")
         + marcador(parametros, f.desde.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"))
         + QStringLiteral("::timestamp AND ")
         + marcador(parametros, f.hasta.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"))
         + QStringLiteral("::timestamp AND ej.fechaenviodpi > ej.fecharegistroenfichadpi ");
    return c;
}

ResultadoTrazabilidad GenerarTrazabilidad(const FiltrosTrazabilidad &f)
{
    ResultadoTrazabilidad r;
    QVariantList parametros;
    const QString condicion = CondicionTrazabilidad(f, parametros);

    long cuenta = 0;
    // GROUP BY leaves one row for each shipment, so the row count is the number of shipments: five
    // copies sent in two shipments give 2.
    core::Recordset envios =
        core::ExecuteSQLrsParams(QStringLiteral("SELECT ej.idenviodpi ") + condicion + QStringLiteral(" GROUP BY 1 "),
                                 parametros, cuenta, r.error);
    if (!envios.valido()) {
        r.estado = EstadoTrazabilidad::ErrorEnvios;
        return r;
    }
    r.envios = envios.RecordCount();

    // Within a shipment the rows come by accession number, so that the run is repeatable.
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT ej.idenviodpi, ej.numadqui, ej.fecharecepciondpi AS recepcion, "
                       "ej.fecharegistroenfichadpi AS registroficha, ej.idanalistaregistroenfichadpi, "
                       "ej.fechaenviodpi AS envio, ' ' AS diasproc, en.frecibiobib")
            + condicion + QStringLiteral(" ORDER BY 1 ASC, 2 ASC"),
        parametros, cuenta, r.error);
    if (!rs.valido()) {
        r.estado = EstadoTrazabilidad::ErrorListado;
        return r;
    }
    // Returns before the calendar is read, since there are no days to count.
    if (rs.RecordCount() == 0) {
        r.estado = EstadoTrazabilidad::SinFilas;
        return r;
    }

    // The server's date and the holidays, once for every count of the run.
    // A calendar that cannot be read leaves every count at 0, after one error box.
    core::CalendarioLaboral calendario;
    const bool hayCalendario = core::LeerCalendarioLaboral(calendario);

    r.filas.reserve(rs.RecordCount());
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        FilaTrazabilidad fila;
        fila.folio = rs.Campo(0).toLongLong();
        fila.numadqui = rs.Texto(1).trimmed();
        fila.recepcion = fechaDe(rs, 2);
        fila.registro = fechaDe(rs, 3);
        fila.analista = rs.Texto(4).trimmed();
        fila.envio = fechaDe(rs, 5);
        fila.entrega = fechaDe(rs, 7);
        if (hayCalendario) {
            fila.diasProcesamiento = diasEntre(fila.recepcion, fila.envio, calendario);
            fila.diasEspera = diasEntre(fila.envio, fila.entrega, calendario);
        }
        r.filas.append(fila);
    }
    r.totales = TotalizarTrazabilidad(r.filas, r.envios);
    return r;
}

// Adds processing days for each copy but waiting days once for each run of equal shipment numbers,
// so rows of one shipment must be adjacent. Rows of shipments 7, 7 and 9 waiting 3, 3 and 2 days
// total 5, not 8.
TotalesTrazabilidad TotalizarTrazabilidad(const QList<FilaTrazabilidad> &filas, long envios)
{
    TotalesTrazabilidad t;
    qint64 anterior = 0;
    for (const FilaTrazabilidad &f : filas) {
        t.diasProcesamiento += f.diasProcesamiento;
        if (f.folio != anterior)
            t.diasEspera += f.diasEspera;
        anterior = f.folio;
    }
    t.ejemplares = static_cast<long>(filas.size());
    // An empty divisor leaves the average at 0. With 5 waiting days over 2 shipments, the
    // reception average below is 2.5.
    if (t.ejemplares > 0)
        t.promedioCaptura = core::vb::RedondeoBancario(static_cast<double>(t.diasProcesamiento) / t.ejemplares, 2);
    if (envios > 0)
        t.promedioRecepcion = core::vb::RedondeoBancario(static_cast<double>(t.diasEspera) / envios, 2);
    return t;
}

QString TextoPromedio(double valor)
{
    QString t = QString::number(valor, 'f', 2);
    // "12.50" becomes "12.5" and "3.00" becomes "3". The loop ends once the point is gone, which
    // keeps the zeros of "100". The regional sign is put in last because the loop looks for a
    // point.
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t.replace(QLatin1Char('.'), core::LocaleRegional().decimalPoint());
}

}  // namespace q9::copies
