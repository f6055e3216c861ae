// Reads an ISO 2709 file once and turns every record into its internal record string, as
// the import does before it stores each; prints "records=N seconds=S read=R convert=C".
#include "interchange/iso2709.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: bench_iso2709 ARCHIVO\n");
        return 2;
    }
    QElapsedTimer reloj;
    reloj.start();
    q9::interchange::Archivo archivo;
    archivo.ElArChIvO = QString::fromLocal8Bit(argv[1]);
    QString mensaje;
    bool completo = true;
    if (!archivo.ProcesarArchivo(mensaje, completo)) {
        std::fprintf(stderr, "no se pudo leer: %s\n", qPrintable(mensaje));
        return 1;
    }
    const double lectura = reloj.nsecsElapsed() / 1e9;
    qint32 vacios = 0;
    for (qint32 i = 0; i < archivo.NumeroRegistros(); ++i)
        if (archivo.GeneraEtiquetasMARC(i, mensaje).size() <= 1)
            ++vacios;
    const double segundos = reloj.nsecsElapsed() / 1e9;
    std::printf("records=%d seconds=%.3f read=%.3f convert=%.3f notes=%lld\n", archivo.NumeroRegistros(), segundos,
                lectura, segundos - lectura, static_cast<long long>(archivo.Avisos().size()));
    return vacios == archivo.NumeroRegistros() && vacios > 0 ? 1 : 0;
}
