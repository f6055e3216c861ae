// The word index as the program links it to the record store, for the import benchmarks:
// the pending list and the run that re-indexes it.
#pragma once

#include "index/corrida.h"
#include "index/pendientes.h"
#include "records/enlaces_records.h"

#include <QElapsedTimer>

#include <cstdio>

namespace q9::bench {

/// Installs the index links; `segundos` (may be null) adds up the time of the re-index runs.
inline void InstalarIndizado(double *segundos = nullptr)
{
    records::EnlacesRecords &e = records::enlacesRecords();
    e.CargaFichasParaIndizar = [](long idficha, long idbiblioteca, long ficha_no) {
        return indice::CargaFichasParaIndizar(qint32(idficha), qint32(idbiblioteca), qint32(ficha_no));
    };
    e.actualizaIndexado = [segundos](long idficha, long idbiblioteca, QString &error) {
        QElapsedTimer t;
        t.start();
        indice::CorridaIndizado corrida;
        corrida.UsuarioLogin = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
        corrida.elIDFicha = qint32(idficha);
        corrida.laBIBLIO = qint32(idbiblioteca);
        const bool ok = corrida.main_indices();
        error = corrida.Error();
        if (idficha == 0) {
            std::printf("  re-indexado (%ld fichas) por fases:", corrida.FichasIndizadas());
            for (const auto &[fase, s] : corrida.Fases())
                std::printf(" %s %.2f s;", qPrintable(fase), s);
            std::printf("\n");
        }
        if (segundos)
            *segundos += t.nsecsElapsed() / 1e9;
        return ok;
    };
}

}  // namespace q9::bench
