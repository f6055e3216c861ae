// What the benchmarks and the picture tools share: the connection to their database,
// running SQL with its error printed, one number out of a query, percentiles, the
// median/p95 line, the seeded collection of the word index and copies benchmarks, and the
// start of the benchmarks on that collection.
#pragma once

#include "core/conexion.h"
#include "core/sesion.h"
#include "core/sql_directo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include <unistd.h>

namespace q9::bench {

/// Opens the session's connection on `base` through PGHOST/PGPORT/PGUSER; prints why not.
inline bool Conectar(const QString &base)
{
    const QString cadena =
        QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER={%1};PORT=%2;DATABASE=%3;UID=%4;PWD={};")
            .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT", QStringLiteral("5432")), base,
                 qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
    core::sesion().CadenaConexion = cadena;
    core::sesion().UsuarioActual = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    core::sesion().SegundosConexion = 30;
    QString error;
    if (!core::conServidor(cadena, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

inline bool ejecutar(const QString &sql)
{
    long filas = 0;
    QString error;
    if (!core::ExecuteSQLaction(sql, filas, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

/// The first cell of a query as a number; -1 when the query gives no row.
inline long long valor(const QString &sql)
{
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(sql, n, error);
    return rs.valido() && !rs.Eof() ? rs.Campo(0).toLongLong() : -1;
}

/// Processor time (user and system) of the server process behind the session's connection,
/// in seconds; -1 when the server runs elsewhere or its process cannot be read.
inline double ProcesadorServidor()
{
    static const long long pid = valor(QStringLiteral("SELECT pg_backend_pid()"));
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    const QByteArray linea = f.readAll();
    const QList<QByteArray> c = linea.mid(linea.lastIndexOf(')') + 2).split(' ');
    if (c.size() < 13)
        return -1;
    return double(c[11].toLongLong() + c[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

/// The p-th percentile (0 < p <= 1) of the timings, by nearest rank; 0 for none.
inline double percentil(QVector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return 0;
    const auto rango = static_cast<qsizetype>(std::ceil(p * double(v.size())));
    return v[std::clamp<qsizetype>(rango - 1, 0, v.size() - 1)];
}

/// One line: the name, the number of timings, their median and p95 in ms.
inline void informe(const QString &nombre, const QVector<double> &t)
{
    if (t.isEmpty())
        return;
    std::printf("%-28s n=%4lld  mediana %7.2f ms  p95 %7.2f ms\n", qPrintable(nombre), static_cast<long long>(t.size()),
                percentil(t, 0.5), percentil(t, 0.95));
}

// --- The seeded collection: records from idficha 1000000 (record number = position + 1,
// libraries 1 to 5, about 20 tag rows each) and their copies.

/// A vocabulary of Spanish- and English-looking words, drawn with a Zipf-like spread.
struct Vocabulario {
    QStringList palabras;
    QVector<double> acumulada;
    explicit Vocabulario(QRandomGenerator &g, int n = 40000)
    {
        static const char *silabas[] = {"ca",  "de", "la",  "ti",  "mo",   "ra",  "pe",   "so",  "nu",
                                        "va",  "li", "ter", "con", "tion", "ing", "ment", "pro", "gra",
                                        "ma",  "ci", "on",  "es",  "the",  "ber", "ham",  "dad", "ria",
                                        "cul", "tu", "ral", "ñan", "dú",   "á",   "ló",   "gi",  "co"};
        const int ns = int(sizeof(silabas) / sizeof(*silabas));
        double suma = 0;
        for (int i = 0; i < n; ++i) {
            QString w;
            const int largo = 1 + int(g.bounded(4));
            for (int k = 0; k < largo; ++k)
                w += QString::fromUtf8(silabas[g.bounded(ns)]);
            palabras << w;
            suma += 1.0 / std::pow(i + 1, 1.07);
            acumulada << suma;
        }
        for (double &a : acumulada)
            a /= suma;
    }
    const QString &una(QRandomGenerator &g) const
    {
        const double r = g.generateDouble();
        return palabras[int(std::lower_bound(acumulada.begin(), acumulada.end(), r) - acumulada.begin())
                        % palabras.size()];
    }
    QString frase(QRandomGenerator &g, int n) const
    {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << una(g);
        l[0][0] = l[0][0].toUpper();
        return l.join(QLatin1Char(' '));
    }
};

inline bool copiar(const QString &copia, const QByteArray &datos)
{
    long long filas = 0;
    QString estado, error;
    if (!core::CopiarDesdeTexto(copia, datos, filas, estado, error)) {
        std::fprintf(stderr, "COPY: %s %s\n", qPrintable(estado), qPrintable(error));
        return false;
    }
    return true;
}

/// The first record id of the collection.
constexpr qint32 PrimeraFicha = 1000000;

/// The collection's records and tag rows, loaded with COPY in batches.
inline bool GenerarFichas(int fichas)
{
    QRandomGenerator g(20261212);
    const Vocabulario v(g);
    QElapsedTimer reloj;
    reloj.start();
    constexpr int Lote = 2000;
    for (int desde = 0; desde < fichas; desde += Lote) {
        QByteArray f, e;
        for (int i = desde; i < qMin(fichas, desde + Lote); ++i) {
            const int id = PrimeraFicha + i;
            const int bib = 1 + int(g.bounded(5));
            const QString titulo = v.frase(g, 4 + int(g.bounded(7)));
            const QString autor = v.una(g) + QStringLiteral(", ") + v.una(g);
            const int anio = 1950 + int(g.bounded(75));
            const QString isbn = QStringLiteral("978%1").arg(g.bounded(1000000000u), 10, 10, QLatin1Char('0'));
            f += QStringLiteral("%1\t%2\t%3\t1\tL\tCAP\t").arg(id).arg(i + 1).arg(bib).toUtf8()
                 + core::CampoCopia(titulo) + '\t' + core::CampoCopia(autor) + "\tLimusa\t" + isbn.toUtf8() + "\t"
                 + QByteArray::number(anio) + "\n";
            QList<std::pair<int, QString>> tags;
            QString fijos(58, QLatin1Char(' '));
            fijos.replace(6, 4, QString::number(anio));
            fijos.replace(36, 3, g.bounded(2) ? QStringLiteral("mx ") : QStringLiteral("xxu"));
            fijos.replace(53, 3, g.bounded(3) ? QStringLiteral("spa") : QStringLiteral("eng"));
            tags << std::make_pair(8, fijos) << std::make_pair(20, isbn) << std::make_pair(100, autor)
                 << std::make_pair(245, titulo) << std::make_pair(250, QStringLiteral("2a. ed."))
                 << std::make_pair(260, QStringLiteral("México, D.F. : ") + v.una(g) + QStringLiteral(", ")
                                            + QString::number(anio) + QLatin1Char('.'))
                 << std::make_pair(300, QStringLiteral("%1 p. : il. ; 23 cm.").arg(100 + g.bounded(400)))
                 << std::make_pair(490, v.frase(g, 3));
            for (int k = 0; k < 3; ++k)
                tags << std::make_pair(500, v.frase(g, 10 + int(g.bounded(8))));
            tags << std::make_pair(505, v.frase(g, 20 + int(g.bounded(15))));
            tags << std::make_pair(520, v.frase(g, 20 + int(g.bounded(15))));
            for (int k = 0; k < 3; ++k)
                tags << std::make_pair(650, v.frase(g, 2 + int(g.bounded(3))));
            for (int k = 0; k < 2; ++k)
                tags << std::make_pair(700, v.una(g) + QStringLiteral(", ") + v.una(g));
            tags << std::make_pair(82, QStringLiteral("%1.%2").arg(g.bounded(1000)).arg(g.bounded(100)));
            int pos = 0;
            for (const auto &[tag, texto] : tags)
                e += QByteArray::number(id) + '\t' + QByteArray::number(tag) + "\ta\t" + core::CampoCopia(texto) + '\t'
                     + core::CampoCopia(texto) + "\t1\t" + QByteArray::number(++pos) + '\n';
        }
        if (!copiar(QStringLiteral("COPY analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                                   "estatus, titulo, autor, editorial, isbn, fecha1) FROM STDIN"),
                    f)
            || !copiar(QStringLiteral("COPY analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, "
                                      "etiquetasinfo, jerarquia, posicion) FROM STDIN"),
                       e))
            return false;
        if ((desde / Lote) % 10 == 0)
            std::printf("  generadas %d fichas (%.0f s)\n", desde + Lote, reloj.elapsed() / 1000.0);
        std::fflush(stdout);
    }
    return true;
}

/// Runs one set-based load and prints how many rows `tabla` then holds for the collection's
/// records and how long the load took.
inline bool cargar(const QString &sql, const char *tabla)
{
    QElapsedTimer t;
    t.start();
    const bool ok = ejecutar(sql.arg(PrimeraFicha));
    std::printf(
        "  %s: %lld filas (%.1f s)\n", tabla,
        valor(
            QStringLiteral("SELECT count(*) FROM %1 WHERE idficha >= %2").arg(QLatin1String(tabla)).arg(PrimeraFicha)),
        t.elapsed() / 1000.0);
    std::fflush(stdout);
    return ok;
}

/// The copies of the collection's records, server-side: 0 to 3 a record (0, 1, 2, 3 in the
/// ratio 1:2:3:4, two a record on average, repeatable from the record id), each in its
/// record's library, numbered "B<idficha>-<k>", with ids from 1000000.
inline bool GenerarCopias()
{
    return cargar(
        QStringLiteral("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, fechaingreso, "
                       "analista, idbiblioteca, idescuela, idcoleccion, accesible, ejemplar, volumen, tomo) "
                       "SELECT %1 + 4 * (f.idficha - %1) + k, f.idficha, f.ficha_no, 'B' || f.idficha || '-' || k, "
                       "timestamp '2024-01-15 10:00:00' + (f.idficha - %1) * interval '1 minute', 'bench', "
                       "f.idbiblioteca, 1, 1, 1 + mod(hashint4(f.idficha + k) & 1023, 3), k + 1, '0', 0 "
                       "FROM analisis.fichas f CROSS JOIN LATERAL generate_series(0, "
                       "(ARRAY[0, 1, 1, 2, 2, 2, 3, 3, 3, 3])[1 + mod(hashint4(f.idficha) & 1023, 10)] - 1) k "
                       "WHERE f.idficha >= %1;"),
        "analisis.ejemplares");
}

/// Each copy of the collection's records gets its processing-task row, as reception,
/// assignment and registration leave it: same id and accession number, received a week
/// before registration, assigned to one of 20 analysts.
inline bool GenerarTareas()
{
    return cargar(
        QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, "
                       "idbiblioteca, idescuela, fecharecepciondpi, fecharegistroenfichadpi, idanalistarecepciondpi, "
                       "idanalistaasignado, idanalistaregistroenfichadpi, tiposoldon, origen) "
                       "SELECT e.idejemplar, e.no_adqui, e.idficha, e.ficha_no, e.idbiblioteca, e.idescuela, "
                       "e.fechaingreso - interval '7 days', e.fechaingreso, 'recepcion', 'bench' || mod(e.idejemplar, "
                       "20), 'bench' || mod(e.idejemplar, 20), 'X', 'bench' FROM analisis.ejemplares e WHERE "
                       "e.idficha >= %1;"),
        "analisis.ejemplaresdetallesdpi");
}

/// Makes the database hold the collection of `fichas` records, generating it when it holds
/// fewer, with its libraries 1 to 5; `conTareas` adds the copies' processing-task rows.
/// Sequences then follow the ids written, and the tables are analysed.
inline bool PrepararAcervo(int fichas, bool conTareas)
{
    const QString de = QString::number(PrimeraFicha);
    if (valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idficha >= ") + de) < fichas) {
        std::printf("generando %d fichas...\n", fichas);
        std::fflush(stdout);
        if (!ejecutar(QStringLiteral("DELETE FROM analisis.ejemplaresdetallesdpi WHERE idejemplar >= %1; DELETE FROM "
                                     "analisis.etiquetasmarc WHERE idficha >= %1; DELETE FROM analisis.ejemplares "
                                     "WHERE idficha >= %1; DELETE FROM analisis.fichas WHERE idficha >= %1;")
                          .arg(de))
            || !GenerarFichas(fichas) || !GenerarCopias())
            return false;
    }
    // The libraries the records are spread over, for the look-ups that join them.
    if (!ejecutar(QStringLiteral("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre, nombrecorto) SELECT b, "
                                 "'Biblioteca ' || b, 'BIB' || b FROM generate_series(1, 5) b ON CONFLICT DO NOTHING")))
        return false;
    if (conTareas
        && valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE idficha >= ") + de) <= 0
        && !GenerarTareas())
        return false;
    return ejecutar(QStringLiteral(
        "SELECT setval('analisis.fichas_idficha_seq', (SELECT max(idficha) FROM analisis.fichas)); "
        "SELECT setval('analisis.ejemplares_idejemplar_seq', greatest((SELECT max(idejemplar) FROM "
        "analisis.ejemplares), (SELECT max(idejemplar) FROM analisis.ejemplaresdetallesdpi), 1)); "
        "SELECT setval('analisis.ejemplaresdetallesdpi_idejemplar_seq', greatest((SELECT max(idejemplar) FROM "
        "analisis.ejemplares), (SELECT max(idejemplar) FROM analisis.ejemplaresdetallesdpi), 1)); "
        "ANALYZE analisis.fichas; ANALYZE analisis.etiquetasmarc; ANALYZE analisis.ejemplares; "
        "ANALYZE analisis.ejemplaresdetallesdpi;"));
}

/// The number in argument `i` of the command line, `predeterminado` when it is missing.
inline int Argumento(const QStringList &a, qsizetype i, int predeterminado)
{
    return a.size() > i ? a[i].toInt() : predeterminado;
}

/// The start of a benchmark on the collection with its copies and their task rows, called
/// as PROGRAMA BASE [FICHAS] ...: connects to BASE, makes it hold `fichas` records (FICHAS,
/// 1,000,000 when not given), runs `sembrar` (the benchmark's own rows) and prints what the
/// database holds and how long that took. 0 when ready, else the exit code (2 without BASE,
/// after the `uso` line).
inline int AbrirAcervoCopias(const QStringList &a, const char *uso, int &fichas, const std::function<bool()> &sembrar)
{
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: %s\n", uso);
        return 2;
    }
    fichas = qMax(1, Argumento(a, 2, 1000000));
    if (!Conectar(a[1]))
        return 1;
    std::printf("núcleos: %d\n", QThread::idealThreadCount());
    QElapsedTimer reloj;
    reloj.start();
    if (!PrepararAcervo(fichas, true) || !sembrar())
        return 1;
    std::printf("fichas: %lld, ejemplares: %lld, renglones de tareas: %lld (preparado en %.0f s)\n",
                valor(QStringLiteral("SELECT count(*) FROM analisis.fichas")),
                valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares")),
                valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi")), reloj.elapsed() / 1000.0);
    std::fflush(stdout);
    return 0;
}

}  // namespace q9::bench
