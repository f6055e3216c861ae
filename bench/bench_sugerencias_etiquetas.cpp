// Label window suggestions benchmark, run by hand (see sugerencias_etiquetas.sh): on the
// seeded collection of comun.h with its copies and their task rows (two copies a record on
// average, none shipped), PREFIJOS prefixes of 1 to 6 characters of the accession numbers of
// copies spread over the whole collection, some in lower case, each through the suggestion
// statement as the entry box runs it.
//
//   bench_sugerencias_etiquetas BASE [FICHAS=1000000] [PREFIJOS=1000]
#include "bench/comun.h"
#include "labels/consultas_etiquetas.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int prefijos = qMax(1, q9::bench::Argumento(a, 3, 1000));
    int fichas = 0;
    if (const int salida = q9::bench::AbrirAcervoCopias(a, "bench_sugerencias_etiquetas BASE [FICHAS] [PREFIJOS]",
                                                        fichas, [] { return true; }))
        return salida;
    long n = 0;
    QString error;
    q9::core::Recordset rs = q9::core::ExecuteSQLrs(
        QStringLiteral("SELECT no_adqui FROM analisis.ejemplares TABLESAMPLE SYSTEM (1) REPEATABLE (7) "
                       "ORDER BY md5(no_adqui) LIMIT %1")
            .arg(prefijos),
        n, error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QStringList textos;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        textos << rs.Texto(0);
    if (textos.isEmpty())
        return 1;
    QRandomGenerator g(36);
    QVector<double> ms;
    QVector<double> porLargo[7];
    qint64 filas = 0;
    for (int i = 0; i < prefijos; ++i) {
        const QString &numero = textos[i % textos.size()];
        const int largo = 1 + i % 6;
        QString prefijo = numero.left(largo);
        if (g.bounded(2))
            prefijo = prefijo.toLower();
        QElapsedTimer t;
        t.start();
        q9::core::Recordset r = q9::labels::BuscarSugerenciasEtiqueta(prefijo);
        const double transcurrido = t.nsecsElapsed() / 1e6;
        if (!r.valido()) {
            std::fprintf(stderr, "la consulta falló con '%s'\n", qPrintable(prefijo));
            return 1;
        }
        filas += r.RecordCount();
        ms << transcurrido;
        porLargo[largo] << transcurrido;
    }
    for (int k = 1; k <= 6; ++k)
        q9::bench::informe(QStringLiteral("prefijo de %1").arg(k), porLargo[k]);
    q9::bench::informe(QStringLiteral("todas"), ms);
    std::printf("sugerencias: %.2f por consulta  (meta: p95 <= 20 ms)\n", double(filas) / prefijos);
    return 0;
}
