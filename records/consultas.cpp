/*
 * Two small lookups that answer a failed query with a usable default instead of an error.
 */
#include "records/consultas.h"

#include "core/conexion.h"
#include "core/literales.h"
#include "core/vb.h"

namespace q9::records {

qint32 CuentaAnaliticasRevista(qint32 idficha)
{
    long cuenta = 0;
    QString error;
    // fp is the serial, h its issues and fh the records of type 'A' attached to those issues.
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT count(*) as num FROM analisis.fichas fh INNER JOIN analisis.holdings h ON "
                       "h.idholding=fh.idholding ")
            + QStringLiteral(
                "INNER JOIN analisis.fichas fp ON h.idficha=fp.idficha  WHERE fh.tipoficha='A' AND fp.idficha=")
            + QString::number(idficha),
        cuenta, error);
    // A failed query gives the same 0 as a serial without analytics, so callers cannot tell the
    // two apart.
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return 0;
    const qint32 num = rs.Campo(QStringLiteral("num")).toInt();
    return num > 0 ? num : 0;
}

QString GetNombreTipoMaterial(qint32 idtipomaterial)
{
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT tpm.nombre FROM catalogos.tiposmateriales tpm WHERE tpm.idtipomaterial=")
            + core::FormatoSQL(idtipomaterial, 0),
        cuenta, error);
    // An unknown id and a failed query share this text.
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return QStringLiteral("*No identificado*");
    return core::vb::Trim(rs.Texto(QStringLiteral("nombre")));
}

}  // namespace q9::records
