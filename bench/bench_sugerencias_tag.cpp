// Tag-entry assistant suggestion benchmark, run by hand (see sugerencias_tag.sh): generates
// FILAS tag rows (classification numbers among them) and FILAS authorities (subjects, names,
// subdivisions), then runs every suggestion query of the assistant with typed texts of three
// letters and prints the median, the 95th percentile and the slowest run of each. Target:
// under 100 ms (the 95th percentile; a single run can stall on a busy machine).
//
//   bench_sugerencias_tag BASE [FILAS=1000000] [CORRIDAS=50]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The data is generated once; a later run reuses it.
#include "bench/comun.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "editor/sugerencias_tag.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using q9::core::ConexionBD;

bool Sql(const QString &sql)
{
    auto r = ConexionBD().Ejecutar(sql);
    if (!r.ok)
        std::fprintf(stderr, "%s\n%s\n", qPrintable(r.mensaje), qPrintable(sql.left(300)));
    return r.ok;
}

long long Contar(const QString &sql)
{
    auto r = ConexionBD().Ejecutar(sql);
    return r.ok && !r.rs.Eof() ? r.rs.Campo(0).toLongLong() : -1;
}

// Words made of Spanish-like syllables, so that three-letter prefixes repeat as in a
// real catalogue.
const char *const Silabas =
    "'ma','me','mi','mo','mu','sa','se','si','so','su','ta','te','ti','to','ca','co','cu','la','le','li','lo',"
    "'ra','re','ri','ro','na','ne','ni','no','pa','pe','pi','po','ba','be','bi','da','de','di','do','ga','go',"
    "'his','mex','gue','ver','cas','tor','an','en','in','al','el','es','ar','or'";

QString Palabra(int n)
{
    return QStringLiteral("(SELECT string_agg(s[1 + ((g * %1 + k * 7919) % array_length(s, 1))], '') "
                          "FROM generate_series(1, 2 + (g % 3)) k)")
        .arg(n);
}

void Generar(long filas)
{
    const QString silabas = QStringLiteral("ARRAY[") + QString::fromLatin1(Silabas) + QStringLiteral("]");
    if (Contar(QStringLiteral("SELECT count(*) FROM catalogos.autoridades")) < filas) {
        std::printf("generando %ld autoridades...\n", filas);
        Sql(QStringLiteral("INSERT INTO catalogos.autoridades (contenido, tabla, nombre, apellidos) "
                           "SELECT initcap(%1 || ' ' || %2), (ARRAY['A','B','C','D','S','T','T','T','U'])[1 + g % 9], "
                           "initcap(%3), initcap(%4) FROM generate_series(1, %5) g, (SELECT %6 AS s) x")
                .arg(Palabra(31), Palabra(17), Palabra(13), Palabra(29), QString::number(filas), silabas));
        Sql(QStringLiteral(
                "INSERT INTO catalogos.referencias (tipo, texto, tabla) SELECT '-', initcap(%1 || ' ' || %2), "
                "'R' FROM generate_series(1, %3) g, (SELECT %4 AS s) x")
                .arg(Palabra(37), Palabra(11), QString::number(filas / 10), silabas));
    }
    if (Contar(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc")) < filas) {
        std::printf("generando %ld renglones de etiquetas...\n", filas);
        // Ten rows per record: classification numbers (50, 82, 90) and other tags.
        Sql(QStringLiteral("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, posicion) "
                           "SELECT 1 + g / 10, (ARRAY[50,82,90,100,245,260,300,650,650,700])[1 + g % 10], 'a', "
                           "CASE WHEN g % 10 < 3 THEN upper(left(%1, 2)) || (g % 997) || '.' || (g % 89) "
                           "ELSE initcap(%2) END, 1 FROM generate_series(1, %3) g, (SELECT %4 AS s) x")
                .arg(Palabra(23), Palabra(19), QString::number(filas), silabas));
    }
    if (Contar(QStringLiteral("SELECT count(*) FROM catalogos.autoridades")) < filas
        || Contar(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc")) < filas) {
        std::fprintf(stderr, "no se generaron los datos\n");
        std::exit(1);
    }
    // As the server's autovacuum leaves a table that has settled.
    for (const char *t : {"catalogos.autoridades", "catalogos.referencias", "analisis.etiquetasmarc"})
        Sql(QStringLiteral("VACUUM ANALYZE ") + QLatin1String(t));
}

struct Caso {
    const char *nombre;
    int tag;
    const char *sub;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_sugerencias_tag BASE [FILAS] [CORRIDAS]\n");
        return 2;
    }
    const long filas = argc > 2 ? std::atol(argv[2]) : 1000000;
    const int corridas = argc > 3 ? std::atoi(argv[3]) : 50;
    if (!q9::bench::Conectar(QString::fromLocal8Bit(argv[1])))
        return 1;
    Generar(filas);

    const Caso casos[] = {{"650 a autoridades T", 650, "a"}, {"650 x referencias", 650, "x"},
                          {"245 c nombres A,B,C", 245, "c"}, {"100 a autoridades A", 100, "a"},
                          {"082 a etiquetas 82", 82, "a"},   {"050 a etiquetas 50", 50, "a"}};
    const QStringList textos{QStringLiteral("Mex"), QStringLiteral("his"), QStringLiteral("Sal"),
                             QStringLiteral("tor"), QStringLiteral("MA1"), QStringLiteral("Gue"),
                             QStringLiteral("pe "), QStringLiteral("Cas")};
    bool todos = true;
    for (const Caso &c : casos) {
        QVector<double> ms;
        // One pass untimed: a cataloguer's session has the catalogue's pages in memory.
        for (const QString &t : textos) {
            const auto q = q9::editor::GeneraSQLparaSuggester(c.tag, QString::fromLatin1(c.sub), t, 4);
            ConexionBD().Ejecutar(q.sql, q.parametros);
        }
        for (int i = 0; i < corridas; ++i) {
            const auto q =
                q9::editor::GeneraSQLparaSuggester(c.tag, QString::fromLatin1(c.sub), textos[i % textos.size()], 4);
            QElapsedTimer t;
            t.start();
            auto r = ConexionBD().Ejecutar(q.sql, q.parametros);
            ms.append(t.nsecsElapsed() / 1e6);
            if (!r.ok) {
                std::fprintf(stderr, "%s: %s\n", c.nombre, qPrintable(r.mensaje));
                return 1;
            }
        }
        const double mediana = q9::bench::percentil(ms, 0.5);
        const double p95 = q9::bench::percentil(ms, 0.95);
        const double peor = *std::max_element(ms.begin(), ms.end());
        todos = todos && p95 < 100;
        std::printf("%-22s mediana %7.2f ms   p95 %7.2f ms   peor %7.2f ms\n", c.nombre, mediana, p95, peor);
    }
    std::printf(todos ? "todas bajo 100 ms (p95)\n" : "ALGUNA CONSULTA PASA DE 100 ms (p95)\n");
    return todos ? 0 : 1;
}
