/*
 * Keeps a record's old tag rows aside while new ones are saved, then either puts them back or
 * drops them. almacenaTagsTemporal adds a placeholder row to analisis.fichas and moves the tag
 * rows to its id, which RestauraTagsTemporal needs once the save has ended. There, restaurar true
 * undoes the save, and false discards the backup except for tags the worksheet does not carry,
 * which return to the record. Rows of tag 8 are not moved and stay with the record throughout.
 */
#include "records/respaldo_etiquetas.h"

#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"
#include "records/sql_fila.h"

#include <QSet>
#include <QStringList>

namespace q9::records {

namespace {

using q9::core::vb::CRLF;

// The placeholder row goes once it holds no tag rows; one still holding some keeps the
// backup of a save that has not ended.
void BorraFichaTemporal(qint32 idTemporal)
{
    if (idTemporal <= 0)
        return;
    long filas = 0;
    QString error;
    // The condition ficha_no<0 keeps an ordinary record from being deleted if its id comes in,
    // because placeholders take negative numbers. The outcome is not reported: error is not read.
    EjecutarProtegido(QStringLiteral("DELETE FROM analisis.fichas f WHERE f.idficha=") + QString::number(idTemporal)
                          + QStringLiteral(" AND f.ficha_no<0 AND NOT EXISTS (SELECT 1 FROM analisis.etiquetasmarc m "
                                           "WHERE m.idficha=f.idficha);"),
                      filas, error);
}

// Removes the placeholder on every way out of the end of a backup.
class FinRespaldo {
public:
    explicit FinRespaldo(qint32 idTemporal) : m_id(idTemporal) {}
    ~FinRespaldo() { BorraFichaTemporal(m_id); }
    // A copy would run the cleanup a second time from its own destructor.
    FinRespaldo(const FinRespaldo &) = delete;
    FinRespaldo &operator=(const FinRespaldo &) = delete;

private:
    qint32 m_id;
};

}  // namespace

qint32 almacenaTagsTemporal(const DatosFicha &ficha, QString &mensaje)
{
    // Set as the default reason, so the return for an insert that gives no id needs no text of its
    // own; success clears it.
    mensaje = QStringLiteral("[almacenaTagsTemporal] No se recupero un IdFicha valido");
    // The number comes from the seconds of the clock and lies between -1000 and -1059: at second
    // 37 it is -1037.
    const QString n = QString::number(-(core::dialogos().Ahora().time().second() + 1000));
    long filas = 0;
    QString error;
    // An earlier placeholder with this number goes only when no save still holds rows on it.
    EjecutarProtegido(
        QStringLiteral("DELETE FROM analisis.fichas f WHERE f.ficha_no=") + n
            + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM analisis.etiquetasmarc m WHERE m.idficha=f.idficha);"),
        filas, error);
    long cuenta = 0;
    // The id from the sequence moved up first: ids another program wrote may be ahead of it.
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("INSERT INTO analisis.fichas (idficha,ficha_no,idbiblioteca,idtipomaterial,titulo,autor,"
                       "clasificacion,editorial,fechacaptura) VALUES (")
            + core::SqlSiguienteValorSecuencia(QStringLiteral("analisis.fichas_idficha_seq"),
                                               QStringLiteral("analisis.fichas.idficha"),
                                               QStringLiteral("analisis.fichas"))
            + QStringLiteral(",") + n + QStringLiteral(",") + QString::number(ficha.idbiblioteca) + QStringLiteral(",")
            + QString::number(ficha.idtipomaterial)
            + QStringLiteral(",'tempT','tempA','tempC','tempE',now()::timestamp(0)) RETURNING idficha;"),
        cuenta, error);
    if (!error.isEmpty()) {
        mensaje += CRLF + error;
        return 0;
    }
    if (!rs.valido() || rs.Eof())
        return 0;
    const qint32 id = rs.Campo(0).toInt();
    // The rows are moved, not copied: from here the record holds only its tag 8 rows until the
    // save writes new ones or the backup is put back.
    if (!core::ExecuteSQLaction(QStringLiteral("UPDATE analisis.etiquetasmarc SET idficha=") + QString::number(id)
                                    + QStringLiteral(" WHERE idficha=") + QString::number(ficha.idficha)
                                    + QStringLiteral(" AND numetiqueta<>8;"),
                                filas, error)) {
        mensaje =
            QStringLiteral("[almacenaTagsTemporal] No se pudo almacenar de manera temporal las etiquetasmarc previas")
            + CRLF + error;
        BorraFichaTemporal(id);
        return 0;
    }
    mensaje.clear();
    return id;
}

QString GetEtiquetasMARCnoBorrar(const DatosFicha &, qint32 idTemporal, const HojaCaptura &captura, bool *ok)
{
    if (ok)
        *ok = true;
    QSet<QString> enHoja;
    // CountEtiquetas gives the last index, not a count, so the loop includes it.
    for (qint16 i = 0; i <= captura.CountEtiquetas(); ++i)
        enHoja.insert(QString::number(captura.NumEtiqueta(i)));
    long n = 0;
    QString error;
    core::Recordset rs =
        core::ExecuteSQLrs(QStringLiteral("SELECT DISTINCT numetiqueta FROM analisis.etiquetasmarc WHERE idficha=")
                               + QString::number(idTemporal) + QStringLiteral(" AND numetiqueta<>8 ORDER BY 1 ASC;"),
                           n, error);
    if (!error.isEmpty() || !rs.valido()) {
        // An empty result also means that there is nothing to keep, so only ok tells a failed read
        // apart.
        if (ok)
            *ok = false;
        return {};
    }
    // With tags 100, 245 and 900 in the backup and 100 and 245 in the sheet, the result is "900".
    QStringList lista;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString tag = rs.Texto(0);
        if (!enHoja.contains(tag))
            lista << tag;
    }
    return lista.join(QLatin1Char(','));
}

bool RestauraTagsTemporal(const DatosFicha &ficha, bool restaurar, qint32 idTemporal, QString &mensaje,
                          const HojaCaptura *captura)
{
    // Its destructor runs on every return below, after the statements have emptied the
    // placeholder; if a failure leaves rows on it, BorraFichaTemporal keeps it.
    const FinRespaldo fin(idTemporal);
    long filas = 0;
    QString error;
    const QString id = QString::number(ficha.idficha);
    const QString temporal = QString::number(idTemporal);
    if (restaurar) {
        mensaje.clear();
        // The rows written by the save go first; otherwise the record would end up with old and
        // new tags together. The update that follows needs no test for tag 8, because the backup
        // never received it.
        if (!core::ExecuteSQLaction(QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha=") + id
                                        + QStringLiteral(" AND numetiqueta<>8;"),
                                    filas, error))
            mensaje = QStringLiteral("[RestauraTagsTemporal] error [01] al eliminar registros da%ados") + CRLF + error;
        if (!core::ExecuteSQLaction(QStringLiteral("UPDATE analisis.etiquetasmarc SET idficha=") + id
                                        + QStringLiteral(" WHERE idficha=") + temporal,
                                    filas, error))
            mensaje =
                QStringLiteral("[RestauraTagsTemporal] error [02] al actualizar registros temporales") + CRLF + error;
        return mensaje.isEmpty();
    }

    // Without a worksheet the list stays empty and the whole backup is deleted.
    QString lista;
    if (captura) {
        bool leidas = true;
        lista = GetEtiquetasMARCnoBorrar(ficha, idTemporal, *captura, &leidas);
        // Without the list the hidden tags could not be told apart: delete nothing.
        if (!leidas) {
            mensaje = QStringLiteral("[RestauraTagsTemporal] error [03] al eliminar registros temporales") + CRLF
                      + QStringLiteral("No se pudieron leer las etiquetas respaldadas");
            return false;
        }
    }
    // An empty list must leave the clause out, since NOT IN () is not valid SQL. For "900" the
    // delete spares tag 900 alone.
    const QString noBorrar =
        lista.isEmpty() ? QString() : QStringLiteral(" AND numetiqueta NOT IN (") + lista + QStringLiteral(")");
    if (!core::ExecuteSQLaction(QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha=") + temporal
                                    + QStringLiteral(" AND numetiqueta<>8 ") + noBorrar + QStringLiteral(";"),
                                filas, error)) {
        mensaje = QStringLiteral("[RestauraTagsTemporal] error [03] al eliminar registros temporales") + CRLF + error;
        return false;
    }
    mensaje.clear();
    if (lista.isEmpty())
        return true;
    // The spared tags go back to the record beside its newly saved ones. This also empties the
    // placeholder, which fin can then delete.
    if (!core::ExecuteSQLaction(
            QStringLiteral("UPDATE analisis.etiquetasmarc SET idficha=") + id + QStringLiteral(" WHERE idficha=")
                + temporal + QStringLiteral(" AND numetiqueta<>8  AND numetiqueta IN (") + lista + QStringLiteral(");"),
            filas, error)) {
        mensaje =
            QStringLiteral("[RestauraTagsTemporal] error [04] al restarurar tags no borrar de registros temporales")
            + CRLF + error;
        return false;
    }
    return true;
}

}  // namespace q9::records
