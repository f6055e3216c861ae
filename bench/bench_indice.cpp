// Word index benchmark, run by hand (see indice.sh): on the seeded collection of comun.h
// (records, tag rows, copies), measures
//   (a) a whole-collection indexing run through the run class, by phase;
//   (b) the re-index of one changed record, over random records (median, p95), and how
//       soon one gives up, left pending, while a whole run holds the word table;
//   (c) word searches of 2-3 words taken from real records, exact and prefix, built by
//       the search window's word query, beside PostgreSQL full text over the same words,
//       and the window's own fetch of every hit of the same query;
//   (d) the search window's record-number, accession-prefix and 100-row sequential searches.
//
//   bench_indice BASE [FICHAS=200000] [REINDEXADOS=1000] [BUSQUEDAS=1000]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection is generated once; a later run reuses it.
#include "bench/comun.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "index/corrida.h"
#include "search/busqueda_sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace {

using q9::bench::ejecutar;
using q9::bench::percentil;
using q9::bench::valor;

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: bench_indice BASE [FICHAS] [REINDEXADOS]\n");
        return 2;
    }
    const int fichas = a.size() > 2 ? a[2].toInt() : 200000;
    const int reindexados = a.size() > 3 ? a[3].toInt() : 1000;
    q9::core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
    if (!q9::bench::Conectar(a[1]))
        return 1;
    std::printf("núcleos: %d\n", QThread::idealThreadCount());
    if (!q9::bench::PrepararAcervo(fichas, false))
        return 1;
    const long long total = valor(QStringLiteral("SELECT count(*) FROM analisis.fichas"));
    std::printf("fichas: %lld, renglones de etiquetas por ficha: %.1f\n", total,
                double(valor(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc")))
                    / double(qMax(1LL, total)));

    // (a) whole run
    q9::indice::CorridaIndizado corrida;
    corrida.UsuarioLogin = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    QElapsedTimer reloj;
    reloj.start();
    if (!corrida.main_indices()) {
        std::fprintf(stderr, "la corrida falló: %s\n", qPrintable(corrida.Error()));
        return 1;
    }
    const double segundos = reloj.elapsed() / 1000.0;
    std::printf("(a) acervo completo: %ld fichas, %lld palabras (%.1f por ficha) en %.1f s; %.0f fichas/s\n",
                corrida.FichasIndizadas(), corrida.PalabrasEscritas(),
                double(corrida.PalabrasEscritas()) / double(qMax(1L, corrida.FichasIndizadas())), segundos,
                corrida.FichasIndizadas() / segundos);
    for (const auto &[fase, s] : corrida.Fases())
        std::printf("    %-12s %8.1f s\n", qPrintable(fase), s);
    std::printf("    extrapolado a 1,000,000 fichas: %.1f min (meta: 10 min en 8 núcleos)\n",
                1000000.0 / (corrida.FichasIndizadas() / segundos) / 60.0);

    // As autovacuum leaves a freshly loaded table: visibility map set and statistics taken,
    // so that (b) and (c) measure a settled index, not the clean-up after the whole run.
    const auto asentar = [](std::initializer_list<const char *> tablas) {
        for (const char *t : tablas)
            if (!ejecutar(QStringLiteral("VACUUM ANALYZE ") + QLatin1String(t)))
                return false;
        return true;
    };
    if (!asentar({"indizados.palabras", "indizados.fichaspalabras", "indizados.fichaspalabrastipo"}))
        return 1;

    // (b) one changed record at a time
    QRandomGenerator g(7);
    QVector<double> ms;
    for (int i = 0; i < reindexados; ++i) {
        const qint32 id = 1000000 + qint32(g.bounded(quint32(qMax(1, fichas))));
        ejecutar(QStringLiteral("UPDATE analisis.etiquetasmarc SET etiquetasinfo = etiquetasinfo || ' cambio%1' WHERE "
                                "idficha = %2 AND numetiqueta = 245")
                     .arg(i)
                     .arg(id));
        q9::indice::CorridaIndizado una;
        una.elIDFicha = id;
        una.UsuarioLogin = corrida.UsuarioLogin;
        QElapsedTimer t;
        t.start();
        if (!una.main_indices()) {
            std::fprintf(stderr, "reindexado de %d falló: %s\n", id, qPrintable(una.Error()));
            return 1;
        }
        ms << t.nsecsElapsed() / 1e6;
    }
    std::printf("(b) una ficha cambiada, %d fichas al azar: mediana %.1f ms, p95 %.1f ms (meta: mediana <= 20 ms)\n",
                reindexados, percentil(ms, 0.5), percentil(ms, 0.95));
    // (b2) the same while another station's whole run holds the word table until its swap
    // (its lock, taken on a second connection): the record is left pending.
    {
        q9::core::Conexion otra;
        QString error;
        if (!otra.Abrir(q9::core::sesion().CadenaConexion, error, 30)
            || !otra.Ejecutar(QStringLiteral("BEGIN; LOCK TABLE indizados.palabras IN SHARE ROW EXCLUSIVE MODE")).ok) {
            std::fprintf(stderr, "no se tomó el bloqueo de la corrida: %s\n", qPrintable(error));
            return 1;
        }
        QVector<double> espera;
        for (int i = 0; i < 5; ++i) {
            q9::indice::CorridaIndizado una;
            una.elIDFicha = 1000000 + qint32(g.bounded(quint32(qMax(1, fichas))));
            una.UsuarioLogin = corrida.UsuarioLogin;
            QElapsedTimer t;
            t.start();
            const bool ok = una.main_indices();
            espera << t.nsecsElapsed() / 1e6;
            if (ok || una.FichasFallidas().size() != 1) {
                std::fprintf(stderr, "la ficha %d no quedó pendiente: %s\n", una.elIDFicha, qPrintable(una.Error()));
                return 1;
            }
        }
        otra.Ejecutar(QStringLiteral("ROLLBACK"));
        std::printf("(b2) una ficha durante una corrida general: pendiente en %.0f ms (máx. %.0f ms; meta: <= 2 s)\n",
                    percentil(espera, 0.5), percentil(espera, 1.0));
    }
    // (c) searches
    const int busquedas = a.size() > 4 ? a[4].toInt() : 1000;
    if (busquedas <= 0) {
        q9::core::ConexionBD().Cerrar();
        return 0;
    }
    std::printf("(c) preparando texto completo de comparación...\n");
    std::fflush(stdout);
    if (!ejecutar(
            QStringLiteral("SET maintenance_work_mem = '1GB'; DROP TABLE IF EXISTS public.bench_fts; CREATE TABLE "
                           "public.bench_fts AS SELECT idficha, "
                           "to_tsvector('simple', string_agg(palabra, ' ')) AS doc FROM indizados.palabras WHERE "
                           "ficha_no > 0 GROUP BY idficha; CREATE INDEX bench_fts_doc ON public.bench_fts USING "
                           "gin (doc);")))
        return 1;
    // Settled again after (b)'s changes, so the searches read the word index alone.
    if (!asentar({"public.bench_fts", "indizados.palabras", "indizados.fichaspalabras", "indizados.fichaspalabrastipo",
                  "analisis.fichas", "analisis.ejemplares"}))
        return 1;
    QList<QStringList> consultas;
    while (consultas.size() < busquedas) {
        const qint32 id = 1000000 + qint32(g.bounded(quint32(qMax(1, fichas))));
        long n = 0;
        QString e;
        q9::core::Recordset rs = q9::core::ExecuteSQLrs(
            QStringLiteral("SELECT palabra FROM indizados.palabras WHERE idficha = %1 AND campo NOT IN (8, 999) AND "
                           "palabra ~ '^[A-ZÑ0-9]+$' ORDER BY random() LIMIT %2")
                .arg(id)
                .arg(2 + g.bounded(2)),
            n, e);
        QStringList palabras;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            palabras << rs.Texto(0);
        if (palabras.size() >= 2)
            consultas << palabras;
    }
    for (const bool exacta : {true, false}) {
        QVector<double> nuestras, fts, ventana;
        // By the share of the collection found: the searches that find most of it pay for
        // every record they return, whatever reads the words.
        struct Franja {
            const char *nombre;
            long long hasta;  // hits, at most
            QVector<double> nuestras, fts, ventana;
        };
        Franja franjas[] = {{"a lo más el 1%", total / 100, {}, {}, {}},
                            {"más del 1% al 10%", total / 10, {}, {}, {}},
                            {"más del 10% al 50%", total / 2, {}, {}, {}},
                            {"más del 50%", std::numeric_limits<long long>::max(), {}, {}, {}}};
        int distintas = 0;
        for (const QStringList &palabras : consultas) {
            QStringList terminos;
            for (const QString &w : palabras)
                terminos << w.toLower() + (exacta ? QString() : QStringLiteral(":*"));
            // The search window's own word query.
            q9::search::FiltrosBusqueda filtros;
            filtros.palabraExacta = exacta;
            const QString sql = q9::search::SQLBusquedaPalabras(palabras.join(QLatin1Char(' ')), 0, filtros);
            const QString nuestra = QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(") r");
            const QString completa =
                QStringLiteral("SELECT count(*) FROM public.bench_fts WHERE doc @@ to_tsquery('simple', '")
                + terminos.join(QStringLiteral(" & ")) + QStringLiteral("')");
            QElapsedTimer t;
            t.start();
            const long long a1 = valor(nuestra);
            nuestras << t.nsecsElapsed() / 1e6;
            t.start();
            const long long a2 = valor(completa);
            fts << t.nsecsElapsed() / 1e6;
            // What the window waits for: every hit's row in its result set.
            t.start();
            long filas = 0;
            QString error;
            const q9::core::Recordset rs = q9::core::ExecuteSQLrs(sql, filas, error);
            ventana << t.nsecsElapsed() / 1e6;
            // One search differs once, whichever of its three results disagrees.
            if (a1 != a2 || !rs.valido() || rs.RecordCount() != a1)
                ++distintas;
            for (Franja &f : franjas)
                if (a2 <= f.hasta) {
                    f.nuestras << nuestras.last();
                    f.fts << fts.last();
                    f.ventana << ventana.last();
                    break;
                }
        }
        std::printf("(c) %s: nuestra p50 %.1f ms p95 %.1f ms; texto completo p50 %.1f ms p95 %.1f ms; razón p95 %.2f "
                    "(meta: p95 <= 50 ms, razón <= 1); cuentas distintas: %d de %d\n",
                    exacta ? "exacta" : "prefijo", percentil(nuestras, 0.5), percentil(nuestras, 0.95),
                    percentil(fts, 0.5), percentil(fts, 0.95),
                    percentil(nuestras, 0.95) / qMax(0.001, percentil(fts, 0.95)), distintas, int(consultas.size()));
        std::printf("    la ventana trae todos los aciertos: p50 %.1f ms p95 %.1f ms\n", percentil(ventana, 0.5),
                    percentil(ventana, 0.95));
        for (const Franja &f : franjas)
            std::printf("    %4d que hallan %s del acervo: nuestra p50 %.1f ms p95 %.1f ms; texto completo p50 %.1f ms "
                        "p95 %.1f ms; ventana p50 %.1f ms p95 %.1f ms\n",
                        int(f.nuestras.size()), f.nombre, percentil(f.nuestras, 0.5), percentil(f.nuestras, 0.95),
                        percentil(f.fts, 0.5), percentil(f.fts, 0.95), percentil(f.ventana, 0.5),
                        percentil(f.ventana, 0.95));
    }
    // (d) the number searches and the sequential browse of the search window
    {
        QVector<double> numero, adqui, secuencial;
        q9::search::FiltrosBusqueda filtros;
        filtros.palabraExacta = false;
        auto medir = [](const QString &sql, QVector<double> &ms) {
            long n = 0;
            QString e;
            QElapsedTimer t;
            t.start();
            q9::core::Recordset rs = q9::core::ExecuteSQLrs(sql, n, e);
            ms << t.nsecsElapsed() / 1e6;
            if (!e.isEmpty())
                std::fprintf(stderr, "%s\n", qPrintable(e));
        };
        for (int i = 0; i < qMin(busquedas, 1000); ++i) {
            const int k = int(g.bounded(quint32(qMax(1, fichas))));
            q9::search::RechazoNumero r;
            medir(q9::search::SQLBusquedaNumFicha(QString::number(k + 1), false, filtros, r), numero);
            medir(q9::search::SQLBusquedaNumAdqui(QStringLiteral("b%1").arg(1000000 + k), false, filtros, r), adqui);
            medir(q9::search::SQLExploraSecuencial(100, 0, QString::number(k + 1), filtros), secuencial);
        }
        std::printf("(d) núm. ficha p95 %.1f ms; prefijo de núm. adqui p95 %.1f ms; secuencial de 100 p95 %.1f ms\n",
                    percentil(numero, 0.95), percentil(adqui, 0.95), percentil(secuencial, 0.95));
    }
    q9::core::ConexionBD().Cerrar();
    return 0;
}
