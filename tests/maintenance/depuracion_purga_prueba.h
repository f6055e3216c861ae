/// The step-3 purge list as the removals' tests and benchmark build it from the work table:
/// the listed copies that still exist in their library, in the list's order.
#pragma once

#include "core/conexion.h"
#include "maintenance/depuracion.h"

namespace q9::pruebas {

/// Fills `lista` with one checked copy row per work-table row whose copy still exists; at
/// the home site (`sede`) hidden copies are left out. False with `error` when the query fails.
inline bool CargarListaDeCopias(maintenance::FilasDepuracionMemoria &lista, bool sede, QString &error)
{
    lista.filas.clear();
    long n = 0;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT e.idejemplar,e.idficha,f.ficha_no,e.idbiblioteca,e.no_adqui,d.esdescarte "
                       "FROM analisis.zzdepura_acervo d INNER JOIN analisis.ejemplares e ON e.no_adqui=d.no_adqui "
                       "INNER JOIN analisis.fichas f ON f.idficha=e.idficha WHERE e.idbiblioteca=d.idbiblioteca ")
            + (sede ? QStringLiteral("AND e.accesible<16 ") : QString())
            + QStringLiteral("ORDER BY f.ficha_no, e.volumen, e.ejemplar, e.idejemplar"),
        n, error);
    if (!error.isEmpty())
        return false;
    if (!rs.valido())
        return true;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        lista.AgregarEjemplar(rs.Campo(0).toLongLong(), rs.Campo(1).toLongLong(), rs.Texto(4), rs.Campo(2).toLongLong(),
                              rs.Campo(3).toLongLong(), rs.Campo(5).toInt() != 0);
    return true;
}

}  // namespace q9::pruebas
