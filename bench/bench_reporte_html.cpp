// Report export benchmark, run by hand (see reporte_html.sh): a report of FILAS rows of
// mixed types (number, text, currency, date, time, boolean, status) is run and rendered as
// the export's HTML page, CORRIDAS times. Each run prints its phases (query, result, page)
// and the time from the SQL sent to the file closed, the target being at most 5 s; then a
// one-key sort and a LIKE filter on the result, and the page of the filtered rows.
//
//   bench_reporte_html BASE [FILAS=100000] [CORRIDAS=3]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
#include "bench/comun.h"
#include "reports/exportacion_reporte.h"
#include "reports/sesion_reports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace q9;

// Converted from nanoseconds, so a phase shorter than a millisecond keeps its fraction instead of
// rounding to zero.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Fills the report definition held in the session, which stays the same for every run. The aliases
// must match the column aliases of consulta(), in the same order.
void definir()
{
    reports::SesionReports &s = reports::sesionReports();
    s.RepTituloReporte = QStringLiteral("Reporte de prueba");
    s.RepAliasCampos = {QStringLiteral("id"),    QStringLiteral("titulo"), QStringLiteral("monto"),
                        QStringLiteral("fecha"), QStringLiteral("hora"),   QStringLiteral("activo"),
                        QStringLiteral("estado")};
    // Paired with the aliases by position: the third type, "currency", belongs to monto. A column
    // added to the query needs an entry in both lists.
    s.RepTiposCampos = {QStringLiteral("numerical"), QStringLiteral("string"), QStringLiteral("currency"),
                        QStringLiteral("date"),      QStringLiteral("time"),   QStringLiteral("boolean"),
                        QStringLiteral("status")};
    s.RepCamposBoolean = {{QStringLiteral("activo"), QStringLiteral("Sí"), QStringLiteral("No")}};
    // After the field name come pairs of stored value and shown text. The query yields no other
    // values, since chr(65 + g % 3) gives A, B or C.
    s.RepCamposStatus = {{QStringLiteral("estado"), QStringLiteral("A"), QStringLiteral("Alta"), QStringLiteral("B"),
                          QStringLiteral("Baja"), QStringLiteral("C"), QStringLiteral("Cancelada")}};
}

// Every value derives from the row number g, so all runs work on the same rows. Row 7 has monto
// 8.75, fecha 2020-01-08, hora 00:00:07, activo 0 and estado B. The title carries <, >, & and
// quotes, characters that HTML treats specially. The space after each modulo sign keeps arg() from
// reading it as a place marker.
QString consulta(int filas)
{
    return QStringLiteral("SELECT g AS id, 'Título <' || g || '> & \"más\"' AS titulo, (g % 1000) * 1.25 AS monto, "
                          "DATE '2020-01-01' + g % 3000 AS fecha, TIME '00:00' + (g % 86400) * interval '1 second' "
                          "AS hora, (g % 2 = 0)::int AS activo, chr(65 + g % 3) AS estado "
                          "FROM generate_series(1, %1) g")
        .arg(filas);
}

// Times the export call alone. On failure the message is printed here, so the caller only has to
// leave with exit code 1.
bool pagina(const QString &ruta, const reports::RecordsetReporte &rs, double &tiempo)
{
    QElapsedTimer t;
    t.start();
    QString error;
    const bool ok = reports::ExportarHTML(ruta, rs, QStringLiteral("Encabezado"), QStringLiteral("Descripción"), {},
                                          core::ConexionBD(), error);
    tiempo = ms(t);
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: bench_reporte_html BASE [FILAS=100000] [CORRIDAS=3]\n");
        return 2;
    }
    const int filas = args.size() > 2 ? args[2].toInt() : 100000;
    const int corridas = args.size() > 3 ? args[3].toInt() : 3;
    if (!bench::Conectar(args[1]))
        return 1;
    definir();
    // The directory and the page in it are removed when main returns, on the error paths too.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("reporte.html"));
    QVector<double> totales, consultas, resultados, paginas, ordenes, filtros, filtradas;
    for (int i = 0; i < corridas; ++i) {
        // Runs across the three phases without a restart, while t is restarted for each one.
        QElapsedTimer total;
        total.start();
        QElapsedTimer t;
        t.start();
        const core::Conexion::Resultado r = core::ConexionBD().Ejecutar(consulta(filas));
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(r.mensaje));
            return 1;
        }
        consultas << ms(t);
        t.restart();
        reports::RecordsetReporte &rs = reports::sesionReports().RsReporte;
        // Replaces the previous run's recordset, so its sort and filter do not carry over into
        // this run.
        rs = reports::RecordsetReporte(r.rs);
        resultados << ms(t);
        double tiempo = 0;
        if (!pagina(ruta, rs, tiempo))
            return 1;
        paginas << tiempo;
        // Taken before the sort and the filter, which are outside the target.
        totales << ms(total);
        // The row count and file size have to be read here: further down the filter reduces the
        // rows and the second page is written to the same path.
        std::printf("corrida %d: %d filas, consulta %.0f ms, resultado %.0f ms, página %.0f ms (%lld bytes), "
                    "total %.0f ms\n",
                    i + 1, rs.RecordCount(), consultas.last(), resultados.last(), paginas.last(),
                    static_cast<long long>(QFileInfo(ruta).size()), totales.last());

        QString error;
        t.restart();
        if (!rs.setSort(QStringLiteral("[titulo] DESC"), error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        ordenes << ms(t);
        t.restart();
        // The fixed part of the title has no 7, so the row number decides: of 100000 rows, 40951
        // contain that digit.
        if (!rs.setFilter(QStringLiteral("[titulo] LIKE '%7%'"), error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        filtros << ms(t);
        if (!pagina(ruta, rs, tiempo))
            return 1;
        filtradas << tiempo;
        std::printf("          orden [titulo] DESC %.0f ms, filtro LIKE '%%7%%' %.0f ms (%d filas), página %.0f ms\n",
                    ordenes.last(), filtros.last(), rs.RecordCount(), filtradas.last());
    }
    bench::informe(QStringLiteral("consulta"), consultas);
    bench::informe(QStringLiteral("resultado"), resultados);
    bench::informe(QStringLiteral("página HTML"), paginas);
    bench::informe(QStringLiteral("SQL a archivo cerrado"), totales);
    bench::informe(QStringLiteral("orden de una llave"), ordenes);
    bench::informe(QStringLiteral("filtro LIKE"), filtros);
    bench::informe(QStringLiteral("página filtrada"), filtradas);
    // The verdict rests on the median, so one stalled run among three does not decide it. A missed
    // target changes only the printed text, not the exit code.
    const double mediana = bench::percentil(totales, 0.5);
    std::printf("objetivo: SQL a archivo cerrado en 5000 ms o menos: %s (mediana %.0f ms)\n",
                mediana <= 5000 ? "cumplido" : "NO cumplido", mediana);
    return 0;
}
