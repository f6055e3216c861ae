/*
 * Fills the session's single MetadataFicha with a record's row and what the activity log says of
 * it: who made its first logged operation, and who changed it last and when. CargaMetadataFicha
 * resets that shared object, asks for log and row together, and falls back to the row alone when
 * the log has no fitting entries. Dates pass through fechaHistorial to become display text. Each
 * load replaces the previous record's values.
 */
#include "records/historial.h"

#include "core/conexion.h"
#include "core/vb.h"
#include "records/carga.h"
#include "records/sesion_records.h"

namespace q9::records {

namespace {

using q9::core::vb::CRLF;

// A log date as the history shows it: dates up to 1980 (and missing ones) as dashes.
QString fechaHistorial(const QVariant &valor)
{
    // f stays invalid when no branch takes the value, and the test below then gives dashes. A date
    // without a time is read as midnight.
    QDateTime f;
    if (valor.typeId() == QMetaType::QDateTime)
        f = valor.toDateTime();
    else if (valor.typeId() == QMetaType::QDate)
        f = QDateTime(valor.toDate(), QTime(0, 0));
    else if (valor.isValid())
        f = core::vb::CDate(valor.toString());
    // The limit includes 1980 itself: 31 December 1980 gives dashes, 1 January 1981 is shown.
    if (!f.isValid() || f.date().year() <= 1980)
        return QStringLiteral("--/---/-----");
    return core::vb::FormatFecha(f, QStringLiteral("dd/mmm/yyyy hh:mm:ss"));
}

}  // namespace

qint16 CargaMetadataFicha(qint32 idficha, QString &mensajeError)
{
    MetadatosFicha &m = sesionRecords().MetadataFicha;
    // Resetting first means that a return of 0 leaves the default texts and idficha 0, not the
    // previous record's data.
    m = MetadatosFicha();
    const QString id = QString::number(idficha);
    // The pieces are joined with line breaks, so none needs a space at its end. Both joins are
    // inner: a row comes back only when the log has an F operation for orig and an FMOD, FCAP or
    // FN one for mod. A single FMOD entry satisfies both, and its analyst then shows as creator
    // and last modifier.
    const QString sql =
        QStringList{
            QStringLiteral("WITH prod AS ("),
            QStringLiteral("SELECT idinterno, operacion, fecha, analista FROM analisis.productividad WHERE idinterno=")
                + id + QStringLiteral(" ORDER BY fecha )"),
            QStringLiteral("SELECT IdFicha,ficha_No,IdBiblioteca,idtipoMaterial,"),
            QStringLiteral("CASE WHEN tipoficha='L' THEN 'Monografico' WHEN tipoficha='R' THEN 'Rec.Continuo' WHEN "
                           "tipoficha='A' THEN 'Analitica' ELSE 'No identificado' END as tipoFicha,"),
            QStringLiteral("fechaAprob , TipoOrigen, Estatus, FechaCaptura, AnalistaOrig, fechaLastMod, AnalistaMod"),
            QStringLiteral("FROM (SELECT idinterno, analista as analistaorig FROM prod WHERE prod.operacion LIKE "
                           "'F%' ORDER BY fecha ASC LIMIT 1) orig"),
            QStringLiteral("INNER JOIN"),
            QStringLiteral("(SELECT idinterno, analista as analistamod, fecha as fechalastmod FROM prod WHERE "
                           "(operacion='FMOD' OR operacion='FCAP' OR operacion LIKE 'FN%') ORDER BY fecha DESC "
                           "LIMIT 1) mod"),
            QStringLiteral("ON mod.idinterno = orig.idinterno"),
            QStringLiteral("INNER JOIN (SELECT idficha,ficha_No,idbiblioteca,idtipomaterial,tipoficha,NULL::date as "
                           "fechaaprob,NULL::character as tipoorigen,estatus,fechacaptura FROM analisis.fichas "
                           "WHERE idficha = ")
                + id + QStringLiteral(" ) f"),
            QStringLiteral("ON f.idficha = orig.idinterno;")}
            .join(CRLF);
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
    if (!error.isEmpty() || !rs.valido()) {
        mensajeError =
            QStringLiteral("Error inesperado, ") + QString::number(FalloConsulta) + QStringLiteral(", ") + error;
        return 0;
    }
    // No row may only mean that the log lacks those entries, so the record's row is read alone,
    // with NULL for the analysts and the change date. These pieces are joined with +, so their own
    // spaces keep the words apart.
    if (rs.Eof()) {
        rs = core::ExecuteSQLrs(
            QStringLiteral("SELECT IdFicha,ficha_No,IdBiblioteca,idtipoMaterial,CASE WHEN tipoficha='L' THEN "
                           "'Monografico' WHEN tipoficha='R' THEN 'Rec.Continuo' ")
                + QStringLiteral(
                    "WHEN tipoficha='A' THEN 'Analitica' ELSE 'No identificado' END as tipoFicha,fechaAprob,"
                    "TipoOrigen,Estatus,fechaCaptura,AnalistaOrig,fechaLastMod,AnalistaMod FROM ")
                + QStringLiteral("(SELECT idficha,ficha_No,idbiblioteca,idtipomaterial,tipoficha,NULL::date as "
                                 "fechaaprob,NULL::character as tipoorigen,estatus,fechacaptura, NULL as analistaorig,"
                                 "NULL as fechalastmod, NULL as analistamod FROM analisis.fichas WHERE idficha=")
                + id + QStringLiteral(") as f;"),
            cuenta, error);
        if (!error.isEmpty() || !rs.valido()) {
            mensajeError =
                QStringLiteral("Ocurrio un error al cargar la informacion de metadatos de la ficha,") + CRLF + error;
            return 0;
        }
    }
    // The record is not in analisis.fichas either; mensajeError stays as the caller passed it.
    if (rs.Eof())
        return 0;
    m.idficha = idficha;
    m.ficha_no = rs.Campo(QStringLiteral("ficha_no")).toInt();
    m.idbiblioteca = rs.Campo(QStringLiteral("idbiblioteca")).toInt();
    m.idtipomaterial = static_cast<qint16>(rs.Campo(QStringLiteral("idtipomaterial")).toInt());
    m.tipoficha = rs.Texto(QStringLiteral("tipoficha"));
    m.estatus = rs.Texto(QStringLiteral("estatus"));
    m.analistaorig =
        rs.EsNulo(QStringLiteral("analistaorig")) ? QStringLiteral("- - - ") : rs.Texto(QStringLiteral("analistaorig"));
    m.analistamod =
        rs.EsNulo(QStringLiteral("analistamod")) ? QStringLiteral("- - -") : rs.Texto(QStringLiteral("analistamod"));
    m.fechacaptura = fechaHistorial(rs.Campo(QStringLiteral("fechacaptura")));
    m.fechalastmod = fechaHistorial(rs.Campo(QStringLiteral("fechalastmod")));
    return -1;
}

}  // namespace q9::records
