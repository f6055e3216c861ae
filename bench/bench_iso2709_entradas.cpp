// Reads, with the ISO 2709 reader, records of many directory entries written as a writer
// that caps every number it cannot hold leaves them: an 001 and N 974 fields of about 30
// bytes, every starting position past 99,999 written 99999, the base address and the record
// length 99999. Prints, for each N, the median time of the reading (ProcesarArchivo and each
// record's string) and its ratio to the N before; with time in proportion to the entries,
// each doubling of N about doubles the time.
//   bench_iso2709_entradas [RONDAS=5] [N...]    (N: 4000 8000 16000 32000 by default)
#include "interchange/iso2709.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray cincoCifras(qint64 v) { return QByteArray::number(qMin<qint64>(v, 99999)).rightJustified(5, '0'); }

QByteArray registro(int n)
{
    QByteArray dir, datos;
    const auto campo = [&](const QByteArray &tag, const QByteArray &texto) {
        const QByteArray bytes = texto + '\x1E';
        dir += tag + QByteArray::number(bytes.size()).rightJustified(4, '0') + cincoCifras(datos.size());
        datos += bytes;
    };
    campo("001", "bench" + QByteArray::number(n));
    for (int i = 0; i < n; ++i)
        campo("974", "  \x1F" "aExistencias, parte " + QByteArray::number(i));
    dir += '\x1E';
    datos += '\x1D';
    return cincoCifras(24 + dir.size() + datos.size()) + "cas a22" + cincoCifras(99999) + "   4500" + dir + datos;
}

// Seconds to read `r` as the import reads it; the count of records read and of notes.
double lee(const QByteArray &r, qint32 &registros, qsizetype &notas)
{
    QElapsedTimer reloj;
    reloj.start();
    q9::interchange::Archivo archivo;
    QString mensaje;
    bool completo = true;
    archivo.ProcesarArchivo(mensaje, completo, r);
    for (qint32 i = 0; i < archivo.NumeroRegistros(); ++i)
        archivo.GeneraEtiquetasMARC(i, mensaje);
    registros = archivo.NumeroRegistros();
    notas = archivo.Avisos().size();
    return reloj.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rondas = argc > 1 ? qMax(1, std::atoi(argv[1])) : 5;
    std::vector<int> tamanos;
    for (int k = 2; k < argc; ++k)
        tamanos.push_back(std::atoi(argv[k]));
    if (tamanos.empty())
        tamanos = {4000, 8000, 16000, 32000};
    double antes = 0;
    for (const int n : tamanos) {
        const QByteArray r = registro(n);
        std::vector<double> t;
        qint32 registros = 0;
        qsizetype notas = 0;
        for (int k = 0; k < rondas; ++k)
            t.push_back(lee(r, registros, notas));
        std::sort(t.begin(), t.end());
        const double mediana = t[t.size() / 2];
        std::printf("entries=%d bytes=%lld records=%d notes=%lld median=%.4fs", n, static_cast<long long>(r.size()),
                    registros, static_cast<long long>(notas), mediana);
        if (antes > 0)
            std::printf(" ratio=%.2f", mediana / antes);
        std::printf("\n");
        std::fflush(stdout);
        antes = mediana;
    }
    return 0;
}
