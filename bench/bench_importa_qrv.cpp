// QRV import benchmark, run by hand (see importa_qrv.sh): FICHAS records of the seeded
// collection of comun.h, loaded whole and written as a QRV file, imported without their
// copies into library 6 through the import run. Prints the rate of the record loop, the
// re-index of the pending list apart, the statements per record and the program's own
// processor time in the loop (the server's is apart).
//
//   bench_importa_qrv BASE [FICHAS=10000]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
#include "bench/grabacion_ajena.h"
#include "bench/indizado.h"
#include "bench/qrv_acervo.h"
#include "core/conexion.h"
#include "interchange/importacion_qrv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace q9;

namespace {

constexpr double MetaPorSegundo = 600;
constexpr qint32 Destino = 6;

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int fichas = 0;
    if (const int r = bench::AbrirAcervoQRV(app.arguments(), "bench_importa_qrv BASE [FICHAS=10000]", 10000, 1, fichas))
        return r;
    if (!bench::ejecutar(QStringLiteral("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (%1, "
                                        "'Sexta') ON CONFLICT DO NOTHING")
                             .arg(Destino)))
        return 1;
    // The re-index of the pending list, timed apart from the record loop.
    double reindexado = 0;
    bench::InstalarIndizado(&reindexado);

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("acervo.qrv"));
    QElapsedTimer reloj;
    reloj.start();
    if (bench::EscribeQRVAcervo(ruta, 0, fichas, 0) != fichas)
        return 1;
    std::printf("archivo: %d fichas, %lld bytes, escrito en %.1f s\n", fichas,
                static_cast<long long>(QFileInfo(ruta).size()), reloj.nsecsElapsed() / 1e9);
    std::fflush(stdout);

    interchange::OpcionesImportacionQRV o;
    o.ruta = ruta;
    {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        o.total = interchange::CuentaRegistrosQRV(f);
        o.version9 = interchange::VerificaVersionQRV(QString::fromLatin1(f.peek(50)));
    }
    o.idbiblioteca = Destino;
    o.textoCuantas = QStringLiteral("%1 fichas").arg(o.total);
    o.carpetaLogs = dir.filePath(QStringLiteral("Logs"));
    // The loop ends when the bar reaches its maximum; the re-index follows.
    double finCiclo = 0, cpuCiclo = 0, servidorCiclo = 0;
    long long sentenciasCiclo = 0;
    interchange::EnlacesImportacionQRV e;
    e.avance = [&](int valor, int, int maximo) {
        if (valor == maximo && finCiclo == 0) {
            finCiclo = reloj.nsecsElapsed() / 1e9;
            cpuCiclo = bench::ProcesadorPrograma();
            servidorCiclo = bench::ProcesadorServidor();
            sentenciasCiclo = core::ConexionBD().ContadorSentencias();
        }
    };
    bench::ImprimeAmbiente();
    const long long sentencias0 = core::ConexionBD().ContadorSentencias();
    const double cpu0 = bench::ProcesadorPrograma();
    const double servidor0 = bench::ProcesadorServidor();
    bench::GrabacionAjena ajena(Destino);
    reloj.start();
    const interchange::ResultadoImportacionQRV r = interchange::ImportaArchivoQRV(o, e);
    const double total = reloj.nsecsElapsed() / 1e9;
    const QVector<double> esperas = ajena.Detener();
    const double ciclo = total - reindexado;
    const double porSegundo = r.almacenadas / ciclo;
    std::printf("importación: %d fichas en el archivo, %d almacenadas%s; en la biblioteca %d: %lld fichas, %lld "
                "renglones de etiquetas, %lld renglones FIQRV\n",
                o.total, r.almacenadas, r.interrumpida ? " (interrumpida)" : "", Destino,
                bench::valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca = %1").arg(Destino)),
                bench::valor(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc e JOIN analisis.fichas f ON "
                                            "f.idficha = e.idficha WHERE f.idbiblioteca = %1")
                                 .arg(Destino)),
                bench::valor(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIQRV'")));
    std::printf("  ciclo de fichas %.2f s: %.0f fichas/s  %s\n", ciclo, porSegundo,
                porSegundo >= MetaPorSegundo ? "ok" : "BAJO (meta 600/s)");
    const int n = qMax(1, r.almacenadas);
    std::printf("  re-indexado aparte: %.2f s; en el ciclo (hasta la última ficha, %.2f s): %.1f sentencias por ficha, "
                "procesador del programa %.2f s (%.2f ms por ficha)\n",
                reindexado, finCiclo, double(sentenciasCiclo - sentencias0) / n, cpuCiclo - cpu0,
                1000 * (cpuCiclo - cpu0) / n);
    if (servidor0 >= 0)
        std::printf("  procesador del servidor en el ciclo: %.2f s (%.2f ms por ficha)\n", servidorCiclo - servidor0,
                    1000 * (servidorCiclo - servidor0) / n);
    std::printf("  trabajo entero (ciclo y re-indexado) %.2f s: %.0f fichas/s (meta 400); espera de una grabación en "
                "otra conexión: p95 %.1f ms (meta 500)\n",
                total, r.almacenadas / total, bench::percentil(esperas, 0.95));
    bench::ImprimeCarga();
    bench::ImprimeResumen(r.almacenadas, total, ciclo, reindexado, esperas);
    if (r.almacenadas != fichas)
        for (const QString &t : pruebas::dialogosPrueba().Textos().mid(0, 5))
            std::printf("  caja: %s\n", qPrintable(t.left(300)));
    return r.almacenadas == fichas && porSegundo >= MetaPorSegundo ? 0 : 1;
}
