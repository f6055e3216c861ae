// ISO 2709 export benchmark, run by hand (see exporta_iso.sh): a library of FICHAS records
// (22 tag rows each: 008, ISBN, author, title, imprint, extent, note, three subjects, an
// added entry, with accents), exported whole by the export run, twice per encoding. Prints
// the records per second of each run, and the program's own processor time (the server's
// is apart).
//
//   bench_exporta_iso BASE [FICHAS=200000]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection is generated once; a later run reuses it.
#include "bench/comun.h"
#include "interchange/exportacion_iso.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

using q9::bench::ejecutar;
using q9::bench::valor;

// Library set aside for this benchmark: sembrar deletes all its records and tags whenever their
// number differs from FICHAS, so it must hold nothing worth keeping.
constexpr int Biblioteca = 7;

// Leaves the library with exactly `fichas` records, numbered 1 to `fichas`, and returns false as
// soon as one batch fails. Record n gets idficha 1000000 + n in both inserts; the two offsets must
// stay equal, or the tags would belong to no record.
bool sembrar(long long fichas)
{
    // Only the record count decides on reuse: 200000 records asked for again are kept, while
    // asking for 100000 regenerates everything. After a change to the tag rows below, the same
    // FICHAS would still export the old ones.
    if (valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca=%1").arg(Biblioteca)) == fichas)
        return true;
    std::printf("generando %lld fichas...\n", fichas);
    // Shows the message before the long inserts, even when the output goes to a pipe or a file.
    std::fflush(stdout);
    // Tags go first because they are found through the library's records; with the records already
    // gone, the subquery would match nothing and the tags would stay behind. The last batch pairs
    // every n with the 22 template rows, so 200000 records give 4400000 tag rows, and "#" becomes
    // n: for n = 12, "968-#-X" is stored as "968-12-X". The fifth column, jerarquia, tells repeats
    // of a tag apart, as in the three 650 subjects. ANALYZE gives the planner fresh statistics
    // after the bulk load.
    return ejecutar(QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha IN (SELECT idficha FROM "
                                   "analisis.fichas WHERE idbiblioteca=%1);"
                                   "DELETE FROM analisis.fichas WHERE idbiblioteca=%1;"
                                   "INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) SELECT %1, 'Banco' "
                                   "WHERE NOT EXISTS (SELECT 1 FROM catalogos.bibliotecas WHERE idbiblioteca=%1);")
                        .arg(Biblioteca))
           && ejecutar(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, "
                                      "tipoficha, estatus, titulo) SELECT 1000000 + n, n, %1, 1, 'L', 'CAT', "
                                      "'Título ' || n FROM generate_series(1, %2) n;")
                           .arg(Biblioteca)
                           .arg(fichas))
           && ejecutar(QStringLiteral(
                  "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, "
                  "contenido, jerarquia, posicion) SELECT 1000000 + n, t.tag, t.i1, t.i2, t.sub, "
                  "replace(t.texto, '#', n::text), t.j, t.p FROM generate_series(1, %1) n, (VALUES "
                  "(8, NULL, NULL, 'a', '523127  1999         2001           mx  a  3999120949spa20', 1, 1),"
                  "(20, NULL, NULL, 'a', '968-#-X', 1, 1),"
                  "(100, '1', NULL, 'a', 'Núñez Pérez, José #,', 1, 1),"
                  "(100, '1', NULL, 'd', '1950-', 1, 2),"
                  "(245, '1', '0', 'a', 'Título del libro número # :', 1, 1),"
                  "(245, '1', '0', 'b', 'una edición en español /', 1, 2),"
                  "(245, '1', '0', 'c', 'José Núñez.', 1, 3),"
                  "(260, NULL, NULL, 'a', 'México :', 1, 1),"
                  "(260, NULL, NULL, 'b', 'Editorial Año Nuevo,', 1, 2),"
                  "(260, NULL, NULL, 'c', '1999.', 1, 3),"
                  "(300, NULL, NULL, 'a', '# p. :', 1, 1),"
                  "(300, NULL, NULL, 'c', '23 cm.', 1, 2),"
                  "(500, NULL, NULL, 'a', 'Incluye índice y bibliografía (p. 200-#).', 1, 1),"
                  "(650, NULL, '4', 'a', 'Educación', 1, 1),"
                  "(650, NULL, '4', 'x', 'Historia', 1, 2),"
                  "(650, NULL, '4', 'a', 'Niños', 2, 1),"
                  "(650, NULL, '4', 'z', 'México', 2, 2),"
                  "(650, NULL, '4', 'a', 'Enseñanza', 3, 1),"
                  "(700, '1', NULL, 'a', 'Gómez, Ana,', 1, 1),"
                  "(700, '1', NULL, 'e', 'ed.', 1, 2),"
                  "(082, '0', '4', 'a', '370.#', 1, 1),"
                  "(082, '0', '4', 'b', 'N86', 1, 2)"
                  ") AS t(tag, i1, i2, sub, texto, j, p);"
                  "ANALYZE analisis.fichas; ANALYZE analisis.etiquetasmarc;")
                           .arg(fichas));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_exporta_iso BASE [FICHAS=200000]\n");
        return 2;
    }
    const long long fichas = argc > 2 ? QString::fromLocal8Bit(argv[2]).toLongLong() : 200000;
    // The connection must come first, since sembrar already queries the database.
    if (!q9::bench::Conectar(QString::fromLocal8Bit(argv[1])) || !sembrar(fichas))
        return 1;
    // Deleted with its exported files when main returns.
    QTemporaryDir dir;
    bool bien = true;
    // Each encoding twice: the first run of all meets cold caches.
    for (const char *nombre : {"banco.iso", "banco.mrc", "banco.iso", "banco.mrc"}) {
        q9::interchange::ParametrosExportacion p;
        p.modo = q9::interchange::ModoExportacion::Todas;
        p.idbiblioteca = Biblioteca;
        // The file name is all that changes between turns, and the encoding is taken from it.
        p.ruta = dir.filePath(QString::fromLatin1(nombre));
        q9::interchange::ExportacionISO corrida;
        QElapsedTimer reloj;
        reloj.start();
        // Processor time of this process alone. When it is well below the elapsed seconds, the run
        // mostly waited, for the server or the disk.
        const std::clock_t cpu0 = std::clock();
        const q9::interchange::ResultadoExportacion r = corrida.Ejecutar(p);
        const double segundos = double(reloj.nsecsElapsed()) / 1e9;
        const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
        // For 200000 records, 10 s is the limit: 8 s gives 25000 a second and passes, 12.5 s gives
        // 16000 and is marked BAJO.
        const double porSegundo = r.exportadas / segundos;
        std::printf("%-10s %s  %d fichas (%d fallidas) en %.2f s (CPU del programa %.2f s): %.0f fichas/s, "
                    "%lld bytes  %s\n",
                    nombre,
                    q9::interchange::CodificacionDeRuta(p.ruta) == q9::interchange::CodificacionISO::Cp850
                        ? "CP850"
                        : "UTF-8",
                    r.exportadas, r.fallidas, segundos, cpu, porSegundo, static_cast<long long>(QFileInfo(p.ruta).size()),
                    porSegundo >= 20000 ? "ok" : "BAJO (meta 20000/s)");
        // Every turn counts, the cold one included, and a miss does not stop the remaining turns.
        // A record that was not exported fails the turn however fast it ran.
        bien = bien && r.exportadas == fichas && porSegundo >= 20000;
    }
    return bien ? 0 : 1;
}
