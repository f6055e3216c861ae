// What the benchmarks and the picture tools share: the connection to their database,
// running SQL with its error printed, one number out of a query, percentiles and the
// median/p95 line.
#pragma once

#include "core/conexion.h"
#include "core/sesion.h"

#include <QString>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace q9::bench {

/// Opens the session's connection on `base` through PGHOST/PGPORT/PGUSER; prints why not.
inline bool Conectar(const QString &base)
{
    const QString cadena =
        QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER={%1};PORT=%2;DATABASE=%3;UID=%4;PWD={};")
            .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT", QStringLiteral("5432")), base,
                 qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
    core::sesion().CadenaConexion = cadena;
    core::sesion().UsuarioActual = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    core::sesion().SegundosConexion = 30;
    QString error;
    if (!core::conServidor(cadena, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

inline bool ejecutar(const QString &sql)
{
    long filas = 0;
    QString error;
    if (!core::ExecuteSQLaction(sql, filas, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

/// The first cell of a query as a number; -1 when the query gives no row.
inline long long valor(const QString &sql)
{
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(sql, n, error);
    return rs.valido() && !rs.Eof() ? rs.Campo(0).toLongLong() : -1;
}

/// The p-th percentile (0 < p <= 1) of the timings, by nearest rank; 0 for none.
inline double percentil(QVector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return 0;
    const auto rango = static_cast<qsizetype>(std::ceil(p * double(v.size())));
    return v[std::clamp<qsizetype>(rango - 1, 0, v.size() - 1)];
}

/// One line: the name, the number of timings, their median and p95 in ms.
inline void informe(const QString &nombre, const QVector<double> &t)
{
    if (t.isEmpty())
        return;
    std::printf("%-28s n=%4lld  mediana %7.2f ms  p95 %7.2f ms\n", qPrintable(nombre), static_cast<long long>(t.size()),
                percentil(t, 0.5), percentil(t, 0.95));
}

}  // namespace q9::bench
