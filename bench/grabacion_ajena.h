// A cataloguer saving records of the same library on another station while an import
// runs: every 100 ms, on a connection of its own, a transaction takes the library's
// numbering lock, reads the highest number as a save does, and rolls back. Keeps how long
// each waited, and prints what the import benchmarks report beside their figures.
#pragma once

#include "bench/comun.h"
#include "core/conexion.h"
#include "core/sesion.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

namespace q9::bench {

class GrabacionAjena {
public:
    explicit GrabacionAjena(qint32 biblioteca)
    {
        m_hilo = std::thread([this, biblioteca] {
            core::Conexion c;
            QString error;
            if (!c.Abrir(core::sesion().CadenaConexion, error, 30)) {
                std::fprintf(stderr, "grabación ajena: %s\n", qPrintable(error));
                return;
            }
            const QString sql = core::SentenciaBloquearNumeracion(QStringLiteral("analisis.fichas"), biblioteca)
                                + QStringLiteral("; SELECT max(ficha_no) FROM analisis.fichas WHERE idbiblioteca = ")
                                + QString::number(biblioteca);
            while (!m_fin) {
                QElapsedTimer t;
                c.Ejecutar(QStringLiteral("BEGIN"));
                t.start();
                c.Ejecutar(sql);
                m_esperas << t.nsecsElapsed() / 1e6;
                c.Ejecutar(QStringLiteral("ROLLBACK"));
                QThread::msleep(100);
            }
        });
    }
    ~GrabacionAjena() { Detener(); }

    /// Stops the saves; the waits in ms.
    const QVector<double> &Detener()
    {
        m_fin = true;
        if (m_hilo.joinable())
            m_hilo.join();
        return m_esperas;
    }

private:
    std::atomic<bool> m_fin{false};
    QVector<double> m_esperas;
    std::thread m_hilo;
};

/// The machine's load averages (shared with other work), as uptime gives them.
inline void ImprimeCarga()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (f.open(QIODevice::ReadOnly))
        std::printf("carga de la máquina (1, 5, 15 min): %s\n", f.readAll().split(' ').mid(0, 3).join(' ').constData());
    std::fflush(stdout);
}

/// The cluster's settings that bear on the import's figures, and the machine's load.
inline void ImprimeAmbiente()
{
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT string_agg(name || '=' || setting || coalesce(unit, ''), ' ' ORDER BY name) FROM "
                       "pg_settings WHERE name IN ('fsync', 'synchronous_commit', 'full_page_writes', 'shared_buffers', "
                       "'wal_buffers', 'max_wal_size', 'work_mem', 'maintenance_work_mem', 'server_version')"),
        n, error);
    std::printf("servidor: %s\n", rs.valido() && !rs.Eof() ? qPrintable(rs.Texto(0)) : qPrintable(error));
    ImprimeCarga();
}

/// The line the scripts take the medians from: whole job, loop and re-index in seconds and
/// records per second, the second station's waits (p95 and the longest, ms).
inline void ImprimeResumen(int fichas, double todo, double ciclo, double reindexado, const QVector<double> &esperas)
{
    std::printf("RESUMEN fichas=%d todo_s=%.2f todo_por_s=%.0f ciclo_s=%.2f ciclo_por_s=%.0f reindexado_s=%.2f "
                "espera_p95_ms=%.1f espera_max_ms=%.1f esperas=%lld\n",
                fichas, todo, fichas / todo, ciclo, fichas / ciclo, reindexado, percentil(esperas, 0.95),
                esperas.isEmpty() ? 0.0 : *std::max_element(esperas.begin(), esperas.end()),
                static_cast<long long>(esperas.size()));
    std::fflush(stdout);
}

}  // namespace q9::bench
