// Reads an ISO 2709 file once and turns every record into its internal record string, as
// the import does before it stores each; prints "records=N seconds=S read=R convert=C".
// VUELCO=FILE writes there each record's string with the tags it left out ("|" apart), a
// line a record, then the reader's notes: two builds' files compare their results whole.
#include "interchange/iso2709.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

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
    QFile vuelco(qEnvironmentVariable("VUELCO"));
    const bool vuelca = !vuelco.fileName().isEmpty() && vuelco.open(QIODevice::WriteOnly);
    for (qint32 i = 0; i < archivo.NumeroRegistros(); ++i) {
        QStringList dejadas;
        const QString r = archivo.GeneraEtiquetasMARC(i, mensaje, vuelca ? &dejadas : nullptr);
        if (r.size() <= 1)
            ++vacios;
        if (vuelca)
            vuelco.write((r + QLatin1Char('|') + dejadas.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8());
    }
    if (vuelca)
        for (const QString &a : archivo.Avisos())
            vuelco.write((a + QLatin1Char('\n')).toUtf8());
    const double segundos = reloj.nsecsElapsed() / 1e9;
    std::printf("records=%d seconds=%.3f read=%.3f convert=%.3f notes=%lld\n", archivo.NumeroRegistros(), segundos,
                lectura, segundos - lectura, static_cast<long long>(archivo.Avisos().size()));
    return vacios == archivo.NumeroRegistros() && vacios > 0 ? 1 : 0;
}
