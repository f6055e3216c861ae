/*
 * Counts today's loan alerts, brings fresh ones forward, and runs the pass that writes one e-mail
 * alert row per borrower into prestamo.alertas. The mail itself is not sent here: the run stores
 * rows with enviado false, and the count raises a NOTIFY while unsent rows exist. The run handles
 * one borrower per turn: pick one, read that borrower's loans in the library, build the HTML text,
 * insert the row and raise the loan counters in one transaction, then stamp f_alerta. That stamp
 * and today's automatic rows of type 1 are what a later run on the same day goes by.
 */
#include "shell/alertas.h"

#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/utilidades.h"
#include "core/vb.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace q9::shell {

namespace {

using q9::core::vb::CRLF;

// A PostgreSQL array literal of texts, for one bound parameter.
QString arregloTexto(const QStringList &valores)
{
    QStringList l;
    // Each value is copied because replace() edits it in place. Backslashes are doubled before
    // quotes are escaped; in the other order the backslash added for a quote would be doubled too.
    // For example a"b becomes "a\"b" inside the braces.
    for (QString v : valores)
        l << QLatin1Char('"')
                 + v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""))
                 + QLatin1Char('"');
    // An empty list gives {}, which matches no account, so the first query of a run excludes
    // nobody.
    return QLatin1Char('{') + l.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString fechaLarga(const QDateTime &f) { return core::LocaleRegional().toString(f.date(), QLocale::LongFormat); }

void reemplazarSinCaso(QString &texto, const QString &marca, const QString &por)
{
    texto.replace(marca, por, Qt::CaseInsensitive);
}

}  // namespace

// An aggregate without GROUP BY returns one row even on a day without alerts, and COALESCE turns
// its null sums into 0. A result with leida false therefore means that the query failed, not that
// there were no alerts.
CuentaAlertas ContarAlertas()
{
    CuentaAlertas c;
    long n = 0;
    QString e;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral(
            "SELECT COALESCE(SUM(CASE WHEN enviado THEN 1 ELSE 0 END), 0) AS alertas, COALESCE(SUM(CASE WHEN "
            "NOT enviado THEN 1 ELSE 0 END), 0) AS pendientes FROM prestamo.alertas WHERE f_envio::date = "
            "current_date;"),
        n, e);
    if (!rs.valido() || rs.Eof())
        return c;
    c.leida = true;
    c.alertas = rs.Campo(QStringLiteral("alertas")).toLongLong();
    c.pendientes = rs.Campo(QStringLiteral("pendientes")).toLongLong();
    // The outcome of the NOTIFY is not looked at; the counts are returned either way.
    if (c.pendientes > 0)
        core::ExecuteSQLaction(QStringLiteral("NOTIFY nva_notificacion, '0'"), n, e);
    return c;
}

bool EnviarAlertasAhora(QString &error)
{
    long n = 0;
    // The shift is larger than the 360-second window, so a moved row leaves it: a row 100 seconds
    // old becomes 520 seconds old, and a second call no longer matches it.
    return core::ExecuteSQLaction(
        QStringLiteral("UPDATE prestamo.alertas SET f_envio = f_envio - interval '7 minutes'"
                       "\r\nWHERE tipo IN (5,6) AND EXTRACT('epoch' FROM (current_timestamp - "
                       "f_envio)) < 360\r\nAND NOT enviado"),
        n, error);
}

// Loops until the borrower query comes back empty. Results go into the database as the run
// advances, so an early false return keeps the rows already written for earlier borrowers. A
// malformed tag also gives false, before any query is made.
bool CorridaAlertas(const QString &tag, const std::function<void()> &sinMasDeudores)
{
    if (core::sesion().TipoModulo != 2)
        return true;
    const core::ConfiguracionSesion &cf = core::config();
    const QStringList partes = tag.split(QLatin1Char(','));
    if (partes.size() < 3)
        return false;
    const QDate horizonte = core::vb::CDate(partes[0]).date();
    const long periodo = static_cast<long>(core::vb::Val(partes[2]));
    // A period of 0 has to be refused here because it is the divisor of the remainder test further
    // down.
    if (!horizonte.isValid() || periodo == 0)
        return false;
    // Only the sign of the last field counts. With exactly three fields the last one is the period
    // itself: "date,x,3" selects loans with 0 to 6 earlier alerts, while "date,x,3,-1" selects
    // those with fewer than 2.
    const QString condicion = core::vb::Val(partes.last()) < 0 ? QStringLiteral("COALESCE(alertas, 0) < 2")
                                                               : QStringLiteral("COALESCE(alertas, 0) BETWEEN 0 AND 6");
    // Text that is not a number becomes 0 here, and the queries then look for library 0.
    const qlonglong biblioteca = cf.IdBibliotecaAnalista.trimmed().toLongLong();
    // Every borrower is picked at most once a run, whatever happens to it.
    QStringList vistos;
    for (;;) {
        long n = 0;
        QString e;
        // Picks one borrower having at least one loan that qualifies. With a horizon on the 15th,
        // a loan due on the 14th qualifies and one due on the 15th does not, unless its due date
        // is already before today. Loans of type 'PS' qualify only in that second way. The joined
        // subquery drops accounts that already have an automatic alert row of today.
        core::Recordset deudor = core::ExecuteSQLrsParams(
            QStringLiteral("SELECT p.no_cuenta, u.nombre, u.correo FROM prestamo.prestamos p INNER JOIN "
                           "catalogos.usuarios u ON p.no_cuenta = u.no_cuenta \r\n"
                           "LEFT JOIN (SELECT no_cuenta FROM prestamo.alertas WHERE tipo = 1 AND auto AND "
                           "f_envio::date = current_date) prev ON prev.no_cuenta = p.no_cuenta\r\n"
                           "WHERE prestamo.is_emailaddress(u.correo) AND (")
                + condicion
                + QStringLiteral(" OR alertas ISNULL) AND (f_alerta::date < current_date \r\nOR f_alerta ISNULL) AND "
                                 "((f_entrega::date < $1::date AND tipo_prestamo <> 'PS') OR (f_entrega::date < "
                                 "current_date)) AND p.idbiblioteca = $2\r\n AND prev.no_cuenta IS NULL AND NOT "
                                 "(p.no_cuenta = ANY($3::text[])) LIMIT 1;"),
            {horizonte.toString(QStringLiteral("yyyy-MM-dd")), biblioteca, arregloTexto(vistos)}, n, e);
        // Lets pending events run between queries, since the loop would otherwise hold the event
        // loop for the whole run.
        QCoreApplication::processEvents();
        if (!deudor.valido())
            return false;
        if (deudor.Eof()) {
            if (sinMasDeudores)
                sinMasDeudores();
            // Written only when the run reaches its natural end; the error returns above leave the
            // stored value as it was.
            core::GuardarValorConfiguracion(QStringLiteral("0"), QStringLiteral("AUTOMSG_REENVIO_ACTIVO"));
            return true;
        }
        const QString cuenta = deudor.Texto(QStringLiteral("no_cuenta"));
        const QString nombre = deudor.Texto(QStringLiteral("nombre"));
        const QString correo = deudor.Texto(QStringLiteral("correo"));
        // Recorded before the loans are read, so that the continue below cannot pick the same
        // account again and loop forever.
        vistos << cuenta;
        // Reads all the loans of the account in this library, not just the ones that qualified,
        // because the message lists them all. The order by due date is what makes the first and
        // last rows the earliest and latest dates.
        core::Recordset prestamos = core::ExecuteSQLrsParams(
            QStringLiteral(
                "SELECT no_adqui, titulo, f_prestamo, f_entrega FROM prestamo.prestamos WHERE no_cuenta = $1 "
                "AND idbiblioteca = $2 ORDER BY f_entrega;"),
            {cuenta, biblioteca}, n, e);
        QCoreApplication::processEvents();
        if (!prestamos.valido())
            continue;  // skipped for this run

        QString vencidos, vigentes;
        bool toca = false;
        QStringList adquisToca;
        // The server's clock is used rather than the local one, so the day counts do not depend on
        // the workstation's date. It is read again for each borrower.
        const QDateTime ahora = QDateTime::fromString(core::FechaServidor(true), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QDateTime primera, ultima;
        for (; !prestamos.Eof(); prestamos.MoveNext()) {
            const QDateTime entrega = prestamos.Campo(QStringLiteral("f_entrega")).toDateTime();
            const QDateTime prestamo = prestamos.Campo(QStringLiteral("f_prestamo")).toDateTime();
            // Keeps the earliest due date, which fills the date marker of the template; ultima
            // ends as the latest one and goes into the alert row.
            if (!primera.isValid())
                primera = entrega;
            ultima = entrega;
            // From due date to now: 1 or more means overdue, a negative value means not yet due,
            // and 0 is settled by comparing calendar dates. The two configuration flags tell
            // whether Saturdays and Sundays count as working days.
            int d = core::CalcularDias(entrega, ahora, cf.SabadosLaborables, cf.DomingosLaborables, false);
            const QString adqui = prestamos.Texto(QStringLiteral("no_adqui"));
            // Copy number and title are HTML-escaped. This also keeps a title that contains
            // "<q9_usuario />" from being taken for a marker when the template is filled in later.
            QString tarjeta = QStringLiteral("<table><tbody><tr><th style='text-align:right'>Ejemplar:</th><td>")
                              + adqui.toHtmlEscaped()
                              + QStringLiteral("</td></tr><tr><th style='text-align:right'>Título: </th><td>")
                              + prestamos.Texto(QStringLiteral("titulo")).toHtmlEscaped()
                              + QStringLiteral("</td></tr><tr><th style='text-align:right'>Fecha/Préstamo: </th><td>")
                              + fechaLarga(prestamo)
                              + QStringLiteral("</td></tr><tr><th style='text-align:right'>Fecha/Entrega: </th><td>")
                              + fechaLarga(entrega) + QLatin1Char(' ') + entrega.toString(QStringLiteral("hh:mm:ss"))
                              + QStringLiteral("</td></tr>");
            const QString hoy = QStringLiteral("<tr><th style='text-align:right; background-color:#ABDEA9'>VIGENCIA: "
                                               "</th><td> El día de HOY debe devolver este ejemplar. </td></tr>");
            QString estado;
            bool vencido = false;
            if (d >= 1) {
                estado = QStringLiteral("<tr><th style='text-align:right; background-color:#E38D8E'>DEMORA: </th><td>")
                         + QString::number(d) + QStringLiteral(" días. </td></tr>");
                vencido = true;
            } else if (d < 0) {
                if (entrega.date() == ahora.date()) {
                    estado = hoy;
                } else {
                    // The dates are swapped to get the days left as the new d, so the period test
                    // below works on that number for loans due on a later day.
                    d = core::CalcularDias(ahora, entrega, cf.SabadosLaborables, cf.DomingosLaborables, false);
                    estado = QStringLiteral("<tr><th style='text-align:right; background-color:#ABDEA9'>VIGENCIA: "
                                            "</th><td>")
                             + QString::number(d) + QStringLiteral(" días hábiles para la entrega. </td></tr>");
                }
            } else {
                // A count of 0 with the due date already past means that no working day has gone
                // by since, so the loan is not yet listed as overdue.
                estado = ahora.date() > entrega.date()
                             ? QStringLiteral("<tr><th style='text-align:right; background-color:#ABDEA9'>VIGENCIA: "
                                              "</th><td> Entregue el ejemplar al siguiente día hábil. </td></tr>")
                             : hoy;
            }
            (vencido ? vencidos : vigentes) += tarjeta + estado + QStringLiteral("</tbody></table><br />") + CRLF;
            // One matching loan is enough to send the whole list, but only matching loans get
            // their counter raised. With a period of 3, a loan 6 days late matches and one 4 days
            // late does not; a count of 0 matches whatever the period.
            if (d % periodo == 0) {
                toca = true;
                adquisToca << adqui;
            }
            QCoreApplication::processEvents();
        }
        QString detalle;
        if (!vencidos.isEmpty())
            detalle =
                QStringLiteral("<div style='background-color:#E38D8E'>--= PRESTAMOS VENCIDOS =--</div>") + vencidos;
        if (!vencidos.isEmpty() && !vigentes.isEmpty())
            detalle += QStringLiteral("<br /><br />");
        if (!vigentes.isEmpty())
            detalle +=
                QStringLiteral("<div style='background-color:#ABDEA9;'> --= PRESTAMOS VIGENTES =--</div>") + vigentes;

        // No row is written when the second query found no loans, for instance because they were
        // returned in between, or when no loan matched the period.
        if (!detalle.isEmpty() && toca) {
            // A single overdue loan selects the overdue template and subject, even if the other
            // loans are still current.
            QString cuerpo = vencidos.isEmpty() ? cf.MailVigentes : cf.MailVencidos;
            cuerpo.replace(QLatin1Char('"'), QLatin1String("\"\""));
            cuerpo.replace(QStringLiteral("<q9_fecha />"), fechaLarga(primera));
            // Line breaks are converted only in a template that has no HTML breaks of its own.
            // This must come before the detail is inserted, because the detail brings its own
            // break tags and would make the test fail.
            if (!cuerpo.contains(QStringLiteral("<br"), Qt::CaseInsensitive))
                cuerpo.replace(CRLF, QStringLiteral("<br />"));
            // A template without the marker still gets the loan list, added at its end.
            if (cuerpo.contains(QStringLiteral("<q9_detalle />")))
                cuerpo.replace(QStringLiteral("<q9_detalle />"), detalle);
            else
                cuerpo += QStringLiteral("<br /><br />") + detalle;
            cuerpo.replace(QStringLiteral("<q9_usuario />"), nombre.toHtmlEscaped());
            const QString fechaServidor =
                fechaLarga(ahora) + QStringLiteral(" a las ") + ahora.toString(QStringLiteral("hh:mm:ss"));
            // The marker in the template suppresses the automatic heading; it is removed so that
            // it does not reach the borrower.
            if (cuerpo.contains(QStringLiteral("<q9_sin_encabezado />"), Qt::CaseInsensitive)) {
                reemplazarSinCaso(cuerpo, QStringLiteral("<q9_sin_encabezado />"), QString());
                reemplazarSinCaso(cuerpo, QStringLiteral("<q9_fecha_hora />"), fechaServidor + QStringLiteral(" hrs."));
            } else {
                cuerpo = QStringLiteral("<div style='background-color:#990000; color:white'>********** MENSAJE "
                                        "AUTOMATIZADO ********** <br /> Mensaje enviado el día ")
                         + fechaServidor
                         + QStringLiteral(" hrs. <br />Si usted entregó el material después de esta fecha y hora, haga "
                                          "caso omiso a esta ALERTA <br />*******************************************"
                                          "************</div><br /><br />")
                         + cuerpo;
            }
            reemplazarSinCaso(cuerpo, QStringLiteral("<q9_biblioteca />"), cf.NombreBiblioteca.toHtmlEscaped());
            const QString asunto = vencidos.isEmpty()
                                       ? QStringLiteral("ALERTA: Estado del material que tiene en préstamo")
                                       : QStringLiteral("ALERTA: Préstamos vencidos en la biblioteca");
            // The alert row and the counters of its loans belong together, so they share one
            // transaction that is confirmed after the last update.
            core::Transaccion t(core::ConexionBD());
            long filas = 0;
            core::ExecuteSQLactionParams(
                QStringLiteral(
                    "INSERT INTO prestamo.alertas (tipo, auto, analista, f_envio, f_entrega, no_cuenta, email, "
                    "detalle, asunto, enviado) \r\nVALUES (1, true, $1, current_timestamp::timestamp(0), "
                    "$2::timestamp, $3, $4, $5, $6, false)"),
                {core::sesion().UsuarioSesion.left(10), ultima.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), cuenta,
                 correo, cuerpo, asunto},
                filas, e);
            for (const QString &adqui : adquisToca)
                core::ExecuteSQLactionParams(
                    QStringLiteral("UPDATE prestamo.prestamos SET alertas = COALESCE(alertas, 0) + 1, f_alerta = "
                                   "current_timestamp::timestamp(0) WHERE no_cuenta = $1 AND no_adqui = $2;"),
                    {cuenta, adqui}, filas, e);
            t.Confirmar();
        }
        long filas = 0;
        // Runs also for borrowers who got no message. With today's date in f_alerta, these loans
        // fail the borrower query's date test until tomorrow.
        core::ExecuteSQLactionParams(QStringLiteral("UPDATE prestamo.prestamos SET f_alerta = "
                                                    "current_timestamp::timestamp(0) WHERE no_cuenta = $1"),
                                     {cuenta}, filas, e);
    }
}

}  // namespace q9::shell
