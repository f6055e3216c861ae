// What the QRV benchmarks share: a QRV file written from the seeded collection of comun.h,
// the processor time and peak memory of the program, and the dialog seam that records
// the runs' boxes instead of showing them.
#pragma once

#include "bench/comun.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "interchange/qrv.h"
#include "records/carga.h"
#include "support/dialogos_prueba.h"

#include <QBuffer>
#include <QFile>

#include <cstdio>

#include <sys/resource.h>

namespace q9::bench {

/// Processor time of this program so far (user and system), in seconds.
inline double ProcesadorPrograma()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

/// Peak resident memory of this program so far, in MB.
inline double MemoriaPicoMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

/// Boxes are recorded, not shown; questions take their default answer unless scripted.
inline void SinVentanas()
{
    core::InstalarDialogos(&pruebas::dialogosPrueba());
    core::sesion().UsuarioSesion = QStringLiteral("bench");
    core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
}

/// The start of a QRV benchmark, called as PROGRAMA BASE [FICHAS] ...: connects to BASE,
/// records the boxes and makes the database hold `fichas` records of the collection
/// (FICHAS, `predeterminado` when not given, at least `minimo`). 0 when ready, else the
/// exit code (2 without BASE, after the `uso` line).
inline int AbrirAcervoQRV(const QStringList &a, const char *uso, int predeterminado, int minimo, int &fichas)
{
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: %s\n", uso);
        return 2;
    }
    fichas = qMax(minimo, Argumento(a, 2, predeterminado));
    if (!Conectar(a[1]))
        return 1;
    SinVentanas();
    std::printf("núcleos: %d\n", QThread::idealThreadCount());
    return PrepararAcervo(fichas, false) ? 0 : 1;
}

/// Writes the collection's records `desde` to `desde` + `muestra` - 1 (by position, from
/// 0), each loaded whole with its copies, as QRV records to `ruta`; then writes that block
/// again until the file holds at least `bytes`. The number of records in the file, or -1
/// (with the reason printed).
inline qint64 EscribeQRVAcervo(const QString &ruta, int desde, int muestra, qint64 bytes)
{
    QBuffer bloque;
    bloque.open(QIODevice::WriteOnly);
    for (int i = 0; i < muestra; ++i) {
        records::DatosFicha ficha;
        QString error;
        if (records::CargarFicha(PrimeraFicha + desde + i, ficha, error) != 0) {
            std::fprintf(stderr, "no se cargó la ficha %d: %s\n", PrimeraFicha + desde + i, qPrintable(error));
            return -1;
        }
        if (!interchange::generaQRV(ficha, ficha.idbiblioteca, bloque, error)) {
            std::fprintf(stderr, "no se escribió la ficha %d: %s\n", PrimeraFicha + desde + i, qPrintable(error));
            return -1;
        }
    }
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(ruta), qPrintable(f.errorString()));
        return -1;
    }
    qint64 registros = 0;
    do {
        if (f.write(bloque.data()) != bloque.data().size()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(ruta), qPrintable(f.errorString()));
            return -1;
        }
        registros += muestra;
    } while (f.size() < bytes);
    return registros;
}

}  // namespace q9::bench
