// Reads an ISO 2709 file once into internal record strings and prints
// "records=N seconds=S".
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
    qint32 vacios = 0;
    for (qint32 i = 0; i < archivo.NumeroRegistros(); ++i)
        if (archivo.GeneraEtiquetasMARC(i, mensaje).size() <= 1)
            ++vacios;
    const double segundos = reloj.nsecsElapsed() / 1e9;
    std::printf("records=%d seconds=%.3f\n", archivo.NumeroRegistros(), segundos);
    return vacios == archivo.NumeroRegistros() && vacios > 0 ? 1 : 0;
}
