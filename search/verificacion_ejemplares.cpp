/*
 * Asks the database for the loan status of each copy in turn and counts the answers. The counters
 * restart at each call but `posicion` does not, so the caller sets it for a new list.
 */
#include "search/verificacion_ejemplares.h"

#include "core/conexion.h"

namespace q9::search {

bool RecorridoEjemplares::ProcesarDatos()
{
    terminado = false;
    cancelado = false;
    lngValorRetornoOK = 0;
    lngValorRetornoBAD = 0;
    static const QString sql =
        QStringLiteral("SELECT ff.idficha,ee.no_adqui,prestamo.checa_ejemplar(ee.no_adqui,ee.idbiblioteca) as estatus "
                       "FROM  analisis.fichas ff INNER JOIN analisis.ejemplares ee ON ee.idficha=ff.idficha "
                       "WHERE ff.idficha=$1 AND ee.no_adqui=$2");
    while (posicion < pivote.size()) {
        long n = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrsParams(sql, {idficha, pivote[posicion].trimmed()}, n, error);
        if (!error.isEmpty() || !rs.valido() || rs.Eof())
            return false;
        // With a free copy, then one on loan, then a third, the walk ends with OK 1, BAD 1 and
        // `posicion` 1; the third is not queried.
        if (rs.Texto(2) != QLatin1String("DISPONIBLE")) {
            ++lngValorRetornoBAD;
            break;
        }
        ++lngValorRetornoOK;
        if (ceder)
            ceder();
        ++posicion;
        if (cancelado)
            break;
        if (avanzar)
            avanzar();
        if (ceder)
            ceder();
    }
    terminado = true;
    return true;
}

}  // namespace q9::search
