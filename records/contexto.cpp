/*
 * Loads the copies waiting for the current analyst into the shared session list and resets the
 * serial context kept beside it. The rows go straight into sesionRecords(), so callers read the
 * list there and use the return value to learn how many elements are filled. Element 0 never holds
 * a copy; real ones start at 1.
 */
#include "records/contexto.h"

#include "core/conexion.h"
#include "core/literales.h"
#include "core/sesion.h"
#include "records/sesion_records.h"

namespace q9::records {

qint32 GetEjemplaresAsignados()
{
    QVector<EjemplarAsignado> &lista = sesionRecords().EjemplaresAsignados;
    // The old contents go before the query runs, so a failure leaves one element marked VACIO and
    // no copies from an earlier load.
    lista = QVector<EjemplarAsignado>(1);
    // The login enters the statement as an escaped literal.
    const QString u = core::DuplicarApostrofos(core::sesion().UsuarioActual);
    // The first half takes copies tied to an acquisitions detail row, the second those without
    // that link. ORDER BY 1 sorts the whole union by numadqui.
    const QString sql =
        QStringLiteral("SELECT e.numadqui,'Q9Normal-Adquis' as source,  e.idejemplar, a.iditem, e.idbiblioteca FROM "
                       "analisis.ejemplaresdetallesdpi e ")
        + QStringLiteral(" INNER JOIN adquis.ejemplaresdetalle a ON a.idejemplar=e.idejemplaradqui ")
        + QStringLiteral(" WHERE e.idanalistaasignado='") + u + QStringLiteral("' AND e.fecharecepciondpi IS NOT NULL ")
        + QStringLiteral(" AND e.fecharegistroenfichadpi IS NULL  UNION ")
        + QStringLiteral(
            "SELECT e.numadqui, 'Q9manual' as source,e.idejemplar, NULL as iditem, NULL as idbiblioteca FROM "
            "analisis.ejemplaresdetallesdpi e ")
        + QStringLiteral(" WHERE e.idanalistaasignado='") + u + QStringLiteral("' AND e.fecharecepciondpi IS NOT NULL ")
        + QStringLiteral(" AND e.fecharegistroenfichadpi IS NULL  AND e.idejemplaradqui IS NULL ORDER BY 1 ASC");
    long cuenta = 0;
    QString error;
    core::Recordset rs =
        core::ExecuteSQLrs(sql, cuenta, error, QStringLiteral(" FROM (") + sql + QStringLiteral(") as tablita;"));
    if (!error.isEmpty() || !rs.valido()) {
        lista[0].origen = QStringLiteral("VACIO");
        return -2;
    }
    const int n = rs.RecordCount();
    if (n == 0) {
        lista[0].origen = QStringLiteral("VACIO");
        return -1;
    }
    // With 3 rows the list gets 4 elements and the loop fills 1 to 3.
    lista.resize(n + 1);
    rs.MoveFirst();
    for (int i = 1; !rs.Eof(); ++i, rs.MoveNext()) {
        EjemplarAsignado &e = lista[i];
        e.idejemplar = core::FormatoTextoCampo(rs.Campo(QStringLiteral("idejemplar")), 0).toString().toInt();
        // -1 marks a copy that has no acquisitions item.
        e.iditem = rs.EsNulo(QStringLiteral("iditem")) ? -1 : rs.Campo(QStringLiteral("iditem")).toInt();
        e.numadqui = core::FormatoTextoCampo(rs.Campo(QStringLiteral("numadqui")), 2).toString();
        e.origen = rs.Texto(QStringLiteral("source"));
    }
    return n;
}

void LimpiaDatosRevista() { sesionRecords().DatosRevista = ContextoRevista(); }

}  // namespace q9::records
