// QRV export benchmark, run by hand (see exporta_qrv.sh): the seeded collection of comun.h
// (about 20 tag rows and two copies a record), gathered into library 1, exported with its
// copies by the export run as typed lists "1-10000" and "1-FICHAS", and the small one once
// more with warm caches. Prints the records per second of each run, the time per record of
// the small and the large one (it should not grow with the run), and the program's own
// processor time (the server's is apart).
//
//   bench_exporta_qrv BASE [FICHAS=100000]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection is generated once; a later run reuses it.
#include "bench/qrv_acervo.h"
#include "interchange/exportacion_qrv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace q9;

namespace {

constexpr double MetaPorSegundo = 2000;

struct Corrida {
    double segundos = 0, procesador = 0;
    interchange::ResultadoExportacionQRV r;
    qint64 bytes = 0;
};

Corrida Exporta(const QString &ruta, int fichas)
{
    interchange::ParametrosExportacionQRV p;
    p.idbiblioteca = 1;
    p.textoBiblioteca = QStringLiteral("1 - Biblioteca 1");
    p.posicionTipo = 0;
    p.textoTipo = QStringLiteral("Cualquier tipo de material");
    // The box "Incluir ejemplares" keeps only records with copies; every record's copies
    // line is written either way.
    p.ejemplares = false;
    p.lista = QStringLiteral("1-%1").arg(fichas);
    p.ruta = ruta;
    interchange::ExportacionQRV corrida;
    // The first failures' log lines, to tell why.
    QStringList fallos;
    bool motivo = false;  // the line after a failure's gives its reason
    corrida.AlRegistro = [&fallos, &motivo](const QString &texto) {
        for (const QString &linea : texto.split(QStringLiteral("\r\n"))) {
            const bool fallo = linea.contains(QStringLiteral("--- "));
            if (fallos.size() < 6 && (fallo || (motivo && linea.startsWith(QLatin1Char('\t')))))
                fallos << linea;
            motivo = fallo;
        }
    };
    Corrida c;
    QElapsedTimer reloj;
    reloj.start();
    const double cpu0 = bench::ProcesadorPrograma();
    c.r = corrida.Ejecutar(p);
    c.segundos = reloj.nsecsElapsed() / 1e9;
    c.procesador = bench::ProcesadorPrograma() - cpu0;
    c.bytes = QFileInfo(ruta).size();
    const double porSegundo = c.r.exportadas / c.segundos;
    std::printf("%6d fichas: %d exportadas, %d fallidas, en %.2f s (procesador del programa %.2f s): %.0f fichas/s, "
                "%.3f ms por ficha, %lld bytes  %s\n",
                fichas, c.r.exportadas, c.r.fallidas, c.segundos, c.procesador, porSegundo,
                1000 * c.segundos / qMax(1, c.r.exportadas), static_cast<long long>(c.bytes),
                porSegundo >= MetaPorSegundo ? "ok" : "BAJO (meta 2000/s)");
    for (const QString &f : std::as_const(fallos))
        std::printf("    %s\n", qPrintable(f.left(200)));
    std::fflush(stdout);
    return c;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int fichas = 0;
    if (const int r = bench::AbrirAcervoQRV(app.arguments(), "bench_exporta_qrv BASE [FICHAS=100000]", 100000, 10000,
                                            fichas))
        return r;
    // Every record of the collection in library 1, numbered 1 to FICHAS there.
    if (!bench::ejecutar(QStringLiteral("UPDATE analisis.fichas SET idbiblioteca = 1 WHERE idficha >= %1 AND "
                                        "idbiblioteca <> 1; UPDATE analisis.ejemplares SET idbiblioteca = 1 WHERE "
                                        "idficha >= %1 AND idbiblioteca <> 1; ANALYZE analisis.fichas; ANALYZE "
                                        "analisis.ejemplares;")
                             .arg(bench::PrimeraFicha)))
        return 1;
    std::printf("biblioteca 1: %lld fichas, %lld ejemplares\n",
                bench::valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca = 1")),
                bench::valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE idbiblioteca = 1")));
    QTemporaryDir dir;
    const Corrida chica = Exporta(dir.filePath(QStringLiteral("chica.qrv")), 10000);
    const Corrida grande = Exporta(dir.filePath(QStringLiteral("grande.qrv")), fichas);
    const Corrida otra = Exporta(dir.filePath(QStringLiteral("chica.qrv")), 10000);
    const double msChica = 1000 * otra.segundos / qMax(1, otra.r.exportadas);
    const double msGrande = 1000 * grande.segundos / qMax(1, grande.r.exportadas);
    std::printf("por ficha: %.3f ms con 10000 (caché caliente; en frío %.3f ms), %.3f ms con %d: razón %.2f\n",
                msChica, 1000 * chica.segundos / qMax(1, chica.r.exportadas), msGrande, fichas, msGrande / msChica);
    const bool bien = grande.r.exportadas == fichas && chica.r.exportadas == 10000
                      && grande.r.exportadas / grande.segundos >= MetaPorSegundo;
    return bien ? 0 : 1;
}
