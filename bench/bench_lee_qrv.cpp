// QRV reading benchmark, run by hand (see lee_qrv.sh): MUESTRA records of the seeded
// collection of comun.h, loaded whole with their copies and written as QRV, repeated
// into a file of MB megabytes; then a second process of this program reads that file as
// the import does: the record count over the streamed file, then the reader record by
// record with each record's internal string. Prints the megabytes per second of each pass
// and of both, and the reading process's peak memory (its own, apart from the writing).
//
//   bench_lee_qrv BASE [MUESTRA=2000] [MB=1024]
//   bench_lee_qrv --lee ARCHIVO        (the reading pass alone)
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
#include "bench/qrv_acervo.h"
#include "interchange/qrv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace q9;

namespace {

constexpr double MetaMBs = 50;
constexpr double MetaMemoriaMB = 64;

int Lee(const QString &ruta)
{
    const double memoriaInicial = bench::MemoriaPicoMB();
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(ruta), qPrintable(f.errorString()));
        return 1;
    }
    const double mb = double(f.size()) / (1024.0 * 1024.0);
    QElapsedTimer reloj;
    reloj.start();
    const double cpu0 = bench::ProcesadorPrograma();
    const qint32 cuenta = interchange::CuentaRegistrosQRV(f);
    const double tCuenta = reloj.nsecsElapsed() / 1e9;
    const bool version9 = interchange::VerificaVersionQRV(QString::fromLatin1(f.peek(50)));

    reloj.start();
    interchange::LectorQRV lector(f, version9);
    qint64 registros = 0, danados = 0, caracteres = 0;
    bool seguir = true;
    while (seguir) {
        switch (lector.Siguiente()) {
        case interchange::LectorQRV::Evento::Registro:
            ++registros;
            caracteres += interchange::CadenaMARCdeQRV(lector.registro(), version9).size();
            break;
        case interchange::LectorQRV::Evento::LineaDanada:
        case interchange::LectorQRV::Evento::RegistroExcedido:
        case interchange::LectorQRV::Evento::FinIncompleto:
            ++danados;
            break;
        case interchange::LectorQRV::Evento::ErrorLectura:
            std::fprintf(stderr, "error de lectura: %s\n", qPrintable(lector.error()));
            return 1;
        case interchange::LectorQRV::Evento::Fin:
            seguir = false;
            break;
        }
    }
    const double tLectura = reloj.nsecsElapsed() / 1e9;
    const double cpu = bench::ProcesadorPrograma() - cpu0;
    const double pico = bench::MemoriaPicoMB();
    const double total = tCuenta + tLectura;
    std::printf("archivo: %.0f MB, versión 9: %s\n", mb, version9 ? "sí" : "no");
    std::printf("  cuenta (CuentaRegistrosQRV): %d fichas en %.2f s, %.0f MB/s\n", cuenta, tCuenta, mb / tCuenta);
    std::printf("  lectura (LectorQRV + CadenaMARCdeQRV): %lld fichas (%lld eventos de daño), %lld caracteres de "
                "cadena, en %.2f s, %.0f MB/s, %.0f fichas/s\n",
                static_cast<long long>(registros), static_cast<long long>(danados),
                static_cast<long long>(caracteres), tLectura, mb / tLectura, double(registros) / tLectura);
    std::printf("  las dos pasadas: %.2f s (procesador del programa %.2f s): %.0f MB/s  %s\n", total, cpu,
                mb / total, mb / total >= MetaMBs ? "ok" : "BAJO (meta 50 MB/s)");
    std::printf("  memoria máxima del proceso lector: %.1f MB (%.1f MB al empezar)  %s\n", pico, memoriaInicial,
                pico < MetaMemoriaMB ? "ok" : "ALTA (meta < 64 MB)");
    const bool completo = registros == cuenta && danados == 0;
    if (!completo)
        std::printf("  la lectura no dio las fichas que la cuenta: %lld de %d\n", static_cast<long long>(registros),
                    cuenta);
    return completo && mb / total >= MetaMBs && pico < MetaMemoriaMB ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 3 && a[1] == QLatin1String("--lee"))
        return Lee(a[2]);
    int muestra = 0;
    if (const int r = bench::AbrirAcervoQRV(a, "bench_lee_qrv BASE [MUESTRA=2000] [MB=1024]", 2000, 1, muestra))
        return r;
    const qint64 mb = qMax(1, bench::Argumento(a, 3, 1024));
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("acervo.qrv"));
    QElapsedTimer reloj;
    reloj.start();
    const qint64 registros = bench::EscribeQRVAcervo(ruta, 0, muestra, mb * 1024 * 1024);
    if (registros < 0)
        return 1;
    std::printf("escrito: %lld fichas (%d distintas), %lld bytes, en %.1f s\n", static_cast<long long>(registros),
                muestra, static_cast<long long>(QFileInfo(ruta).size()), reloj.nsecsElapsed() / 1e9);
    std::fflush(stdout);
    // The reading in a process of its own, so that its peak memory is the reader's alone.
    QProcess lector;
    lector.setProcessChannelMode(QProcess::ForwardedChannels);
    lector.start(app.applicationFilePath(), {QStringLiteral("--lee"), ruta});
    if (!lector.waitForFinished(-1) || lector.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "el proceso lector no terminó bien\n");
        return 1;
    }
    return lector.exitCode();
}
