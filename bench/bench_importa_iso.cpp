// The ISO 2709 import, by hand on a fresh database (bench/importa_iso.sh): N generated
// records of real size (about 25 fields and 50 subfields, headings drawn from pools with a
// Zipf-like spread, one to three 852 with unique $p and their $t) written as a file and
// imported into library 5 through the import run with the copy pass on. Prints the rate of
// the record loop with copies, the re-index apart, the cluster's rate of empty
// transactions, the statements per record, and then a profile: a second, smaller import
// with every statement's server time logged, summed by kind of statement.
//   bench_importa_iso BASE [FICHAS=10000] [PERFIL=1000]
#include "bench/comun.h"
#include "bench/grabacion_ajena.h"
#include "bench/indizado.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "interchange/importacion_iso.h"
#include "interchange/iso2709.h"
#include "interchange/registros_prueba.h"
#include "support/dialogos_prueba.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

using namespace q9;
using pruebas::marc::Campo;

namespace {

// One ISO 2709 subfield: the delimiter byte 0x1F, the code and the text in UTF-8. Sub('a', "spa")
// gives five bytes, 1F 61 73 70 61.
QByteArray Sub(char codigo, const QString &texto) { return QByteArray("\x1F") + codigo + texto.toUtf8(); }

// Heading pools: a record draws from them with the vocabulary's spread, so the common
// ones repeat across the file and the rare ones are new.
struct Generador {
    // Must stay declared before `voc`: members are initialised in declaration order, and the
    // vocabulary is built from this generator. The seed is fixed, so runs are comparable.
    QRandomGenerator g{2026};
    bench::Vocabulario voc{g, 20000};
    // Last copy number handed out. It isn't reset between files, so the copies of the profile's
    // file continue after those of the first one and no $p repeats.
    long long siguienteAdqui = 0;

    QString nombre() { return voc.una(g) + QStringLiteral(", ") + voc.una(g); }
    // Builds record number `n`, which goes into 001 and also into 020 and 856, so these differ
    // from one record to the next. The remaining text comes from the generator, so its content
    // depends on the calls made before.
    QByteArray registro(int n)
    {
        // Data fields start with their two indicators, followed by the subfields. The control
        // fields below, 001 to 008, have neither and are built directly as Campo.
        auto f = [](const char *tag, const char *ind, const QByteArray &subs) {
            return Campo{QByteArray(tag), QByteArray(ind) + subs};
        };
        QList<Campo> c;
        c << Campo{"001", QByteArray::number(n)} << Campo{"003", "MX-BENCH"} << Campo{"005", "20261214083000.0"}
          << Campo{"008", "261214s2001    mx a          000 0 spa d"};
        // Twenty-five data fields. The note in 500 contains an apostrophe, a backslash and
        // accented characters, so each record takes quoting and multi-byte text through the
        // import. For n=12345 the 020 reads 968-345-12345.
        c << f("020", "  ", Sub('a', QStringLiteral("968-%1-%2").arg(n % 1000).arg(n)))
          << f("040", "  ", Sub('a', QStringLiteral("MX-BENCH")) + Sub('c', QStringLiteral("MX-BENCH")))
          << f("041", "0 ", Sub('a', QStringLiteral("spa")))
          << f("050", " 4", Sub('a', QStringLiteral("QA%1").arg(g.bounded(999))) + Sub('b', voc.una(g)))
          << f("082", "04", Sub('a', QStringLiteral("%1.%2").arg(g.bounded(999)).arg(g.bounded(99))))
          << f("100", "1 ", Sub('a', nombre() + QStringLiteral(",")) + Sub('d', QStringLiteral("1950-")))
          << f("245", "10",
               Sub('a', voc.frase(g, 4) + QStringLiteral(" :")) + Sub('b', voc.frase(g, 5) + QStringLiteral(" /"))
                   + Sub('c', voc.frase(g, 3) + QStringLiteral(".")))
          << f("246", "3 ", Sub('a', voc.frase(g, 3)))
          << f("250", "  ", Sub('a', QStringLiteral("%1a ed.").arg(1 + g.bounded(5))))
          << f("260", "  ",
               Sub('a', voc.una(g) + QStringLiteral(" :")) + Sub('b', voc.una(g) + QStringLiteral(","))
                   + Sub('c', QString::number(1950 + g.bounded(75))))
          << f("300", "  ",
               Sub('a', QStringLiteral("%1 p. :").arg(50 + g.bounded(500))) + Sub('b', QStringLiteral("il. ;"))
                   + Sub('c', QStringLiteral("23 cm.")))
          << f("490", "0 ", Sub('a', voc.frase(g, 2) + QStringLiteral(" ;")) + Sub('v', QString::number(g.bounded(90))))
          << f("500", "  ", Sub('a', voc.frase(g, 12) + QStringLiteral(" O'Brien \\ ¿qué?")))
          << f("504", "  ", Sub('a', QStringLiteral("Bibliografía: p. %1-%2.").arg(g.bounded(200)).arg(g.bounded(300))))
          << f("505", "0 ", Sub('a', voc.frase(g, 10) + QStringLiteral(" -- ") + voc.frase(g, 8)))
          << f("520", "  ", Sub('a', voc.frase(g, 25)))
          << f("600", "14", Sub('a', nombre()) + Sub('x', QStringLiteral("-") + voc.una(g)))
          << f("650", " 4",
               Sub('a', voc.frase(g, 2)) + Sub('x', QStringLiteral("-") + voc.una(g))
                   + Sub('y', QStringLiteral("-Siglo XX")))
          << f("650", " 4", Sub('a', voc.frase(g, 2)) + Sub('z', QStringLiteral("-") + voc.una(g)))
          << f("650", " 4", Sub('a', voc.frase(g, 1)))
          << f("651", " 4", Sub('a', voc.una(g)) + Sub('x', QStringLiteral("-Historia")))
          << f("700", "1 ", Sub('a', nombre()) + Sub('e', QStringLiteral("ed."))) << f("700", "1 ", Sub('a', nombre()))
          << f("710", "2 ", Sub('a', voc.frase(g, 3)))
          << f("856", "40", Sub('u', QStringLiteral("http://bench.mx/%1").arg(n)) + Sub('z', QStringLiteral("Texto")));
        // Between 1 and 3 copies, about 2 on average, so 10000 records bring around 20000 copies.
        const int copias = 1 + int(g.bounded(3));
        // The number is padded to nine digits, so the first copy of the run is B000000001. In $t
        // the volume is drawn, while "ej." counts the copies within this record.
        for (int k = 1; k <= copias; ++k)
            c << f("852", "  ",
                   Sub('a', QStringLiteral("MX-BENCH"))
                       + Sub('p', QStringLiteral("B%1").arg(++siguienteAdqui, 9, 10, QLatin1Char('0')))
                       + Sub('t', QStringLiteral("v.%1 t.1 ej.%2").arg(1 + g.bounded(3)).arg(k)));
        return pruebas::marc::RegistroISO("nam a", c);
    }
};

// Writes records numbered `desde` to `desde`+`fichas`-1 one after another, with no separator
// between them, and replaces a file already there. The result is that of the final flush.
bool Escribe(const QString &ruta, Generador &gen, int fichas, int desde)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < fichas; ++i)
        f.write(gen.registro(desde + i));
    return f.flush();
}

// Processor time of this program so far, in seconds.
double Procesador()
{
    // RUSAGE_SELF adds up all the threads of the process, and user and system time are both
    // counted. The server's own processes are not included.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Results of one import. Times are in seconds except `esperas`, which is in milliseconds.
struct Medida {
    double ciclo = 0, ejemplares = 0, reindexado = 0, procesador = 0, servidor = 0, todo = 0;
    QVector<double> esperas;  // a save's wait on a second connection, ms
    long long sentencias = 0;
    interchange::ResultadoImportacionISO r;
};

// Runs one import and splits its time by means of the progress callbacks, since the import itself
// is a single call. If the file can't be read, the zeroed Medida returns, and the caller notices
// by comparing the stored records with those written.
Medida Importa(const QString &ruta)
{
    Medida m;
    interchange::Archivo archivo;
    archivo.ElArChIvO = ruta;
    QString mensaje;
    bool completo = true;
    // The file is processed before the clock starts, so this step is in none of the reported
    // times.
    if (!archivo.ProcesarArchivo(mensaje, completo)) {
        std::fprintf(stderr, "no se pudo leer %s: %s\n", qPrintable(ruta), qPrintable(mensaje));
        return m;
    }
    QElapsedTimer reloj;
    double finCiclo = 0, finEjemplares = 0;
    long long sentenciasCiclo = 0;
    interchange::EnlacesImportacionISO e;
    // The report with actual == total marks the end of the record loop, and clock, statement
    // counter and processor times are read there. The subtractions overwrite the starting
    // readings, so the code relies on that report arriving once per import. The lambdas capture
    // locals by reference, which is valid because `e` doesn't outlive this function.
    e.avance = [&](qint32 actual, qint32 total) {
        if (actual == total) {
            finCiclo = reloj.nsecsElapsed() / 1e9;
            sentenciasCiclo = core::ConexionBD().ContadorSentencias();
            m.procesador = Procesador() - m.procesador;
            m.servidor = bench::ProcesadorServidor() - m.servidor;
        }
    };
    // Each report overwrites the previous one, so what remains is the time of the last.
    e.avanceEjemplares = [&](const interchange::AvanceEjemplares &) { finEjemplares = reloj.nsecsElapsed() / 1e9; };
    interchange::OpcionesImportacionISO o;
    o.idbiblioteca = 5;
    o.importarEjemplares = true;
    // The connection's counter is cumulative, so the loop's statements come from subtracting this
    // reading.
    const long long antes = core::ConexionBD().ContadorSentencias();
    m.procesador = Procesador();
    m.servidor = bench::ProcesadorServidor();
    // Saves on a second connection into the same library while the import runs. It is created
    // before the clock starts and stopped after the last reading, so neither step adds to the
    // measured time.
    bench::GrabacionAjena ajena(o.idbiblioteca);
    reloj.start();
    m.r = interchange::ImportaArchivoISO(&archivo, o, e);
    const double fin = reloj.nsecsElapsed() / 1e9;
    m.esperas = ajena.Detener();
    m.todo = fin;
    m.ciclo = finCiclo;
    // With no copy report `finEjemplares` stays at 0, and qMax turns the negative difference into
    // 0. If the loop ends at 5.0 s, the copies at 7.5 s and the import at 9.0 s, the stretches are
    // 5.0, 2.5 and 1.5.
    m.ejemplares = qMax(0.0, finEjemplares - finCiclo);
    m.reindexado = fin - qMax(finCiclo, finEjemplares);
    m.sentencias = sentenciasCiclo - antes;
    return m;
}

// Server time of the statements logged since byte `desde` of the cluster's log, summed by
// statement kind (its text with numbers and literals blanked, cut to 90 characters).
void Perfil(const QString &log, qint64 desde, int fichas)
{
    // Starting at byte `desde` leaves out the statements logged before the profiled import.
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(desde)) {
        std::printf("perfil: no se pudo leer %s\n", qPrintable(log));
        return;
    }
    struct Suma {
        double ms = 0;
        long n = 0;
    };
    QHash<QString, Suma> sumas;
    // Captures the milliseconds, the phase and the text. The [^:]* skips the name of a prepared
    // statement, so "duration: 0.125 ms  execute q1: SELECT 5" gives 0.125, execute and "SELECT
    // 5".
    static const QRegularExpression duracion(
        QStringLiteral("duration: ([0-9.]+) ms  (statement|parse|bind|execute)[^:]*: (.*)"));
    // Matches quoted strings, including doubled quotes inside them, and whole numbers standing
    // alone. "tag = 650 AND texto = 'O''Brien'" becomes "tag = ? AND texto = ?", while a name such
    // as indicador1 keeps its digit because no word boundary precedes it.
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'|\\b[0-9]+\\b"));
    double total = 0;
    QString clave;
    while (!f.atEnd()) {
        const QString linea = QString::fromUtf8(f.readLine()).trimmed();
        const auto m = duracion.match(linea);
        // Other log lines are skipped, and so are the continuation lines of a statement written
        // over several; its first line already carries the duration and identifies it.
        if (!m.hasMatch())
            continue;
        QString texto = m.captured(3);
        texto.replace(literal, QStringLiteral("?"));
        // Literals are blanked before the cut to 90 characters; otherwise values of different
        // length would split one statement into several keys. The phase is shortened to four
        // letters, so parse, bind and execute are summed apart.
        clave = m.captured(2).left(4) + QLatin1Char(' ') + texto.left(90);
        Suma &s = sumas[clave];
        s.ms += m.captured(1).toDouble();
        ++s.n;
        total += m.captured(1).toDouble();
    }
    // QHash keeps no useful order, so the sums are copied to a list and sorted by time, largest
    // first.
    QList<QPair<double, QString>> orden;
    for (auto it = sumas.cbegin(); it != sumas.cend(); ++it)
        orden << qMakePair(it->ms, it.key());
    std::sort(orden.begin(), orden.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::printf("perfil (%d fichas): tiempo de servidor %.0f ms, %.3f ms por ficha\n", fichas, total, total / fichas);
    // Only the 25 most expensive kinds are listed, but the total above covers all that matched, so
    // the lines may add up to less.
    for (int i = 0; i < qMin<qsizetype>(25, orden.size()); ++i) {
        const Suma &s = sumas[orden[i].second];
        std::printf("  %8.1f ms %6.3f ms/ficha %5.2f/ficha  %s\n", s.ms, s.ms / fichas, double(s.n) / fichas,
                    qPrintable(orden[i].second));
    }
}

void Informe(const char *nombre, int fichas, const Medida &m)
{
    // These counts cover the whole database, not one import. In the second report they therefore
    // include the rows of the first import as well.
    const long long filas = bench::valor(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc"));
    const long long copias = bench::valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares"));
    const long long bitacora =
        bench::valor(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion='FIISO'"));
    std::printf("%s: %d fichas, %d almacenadas, %zd fallidas; en la base: %lld renglones de etiquetas, %lld "
                "ejemplares, %lld renglones FIISO\n",
                nombre, fichas, m.r.almacenadas, static_cast<size_t>(m.r.fallidas.size()), filas, copias, bitacora);
    // With 10000 records, a loop of 4 s and a copy pass of 1 s, this prints 2500 records/s for the
    // loop and 2000 for both together.
    std::printf("  ciclo de fichas %.2f s (%.0f fichas/s), pase de ejemplares %.2f s (%ld copias); juntos %.0f "
                "fichas/s (meta 2000)\n",
                m.ciclo, fichas / m.ciclo, m.ejemplares, m.r.ejemplares.grabados, fichas / (m.ciclo + m.ejemplares));
    std::printf("  re-indexado aparte: %.2f s; sentencias por ficha en el ciclo: %.1f; procesador del programa en el "
                "ciclo: %.2f s (%.2f ms por ficha)\n",
                m.reindexado, double(m.sentencias) / fichas, m.procesador, 1000 * m.procesador / fichas);
    if (m.servidor >= 0)
        std::printf("  procesador del servidor en el ciclo: %.2f s (%.2f ms por ficha)\n", m.servidor,
                    1000 * m.servidor / fichas);
    std::printf("  trabajo entero (ciclo, ejemplares, re-indexado) %.2f s: %.0f fichas/s (meta 400); ciclo %.0f "
                "fichas/s (meta 600); espera de una grabación en otra conexión: p95 %.1f ms (meta 500)\n",
                m.todo, fichas / m.todo, fichas / m.ciclo, bench::percentil(m.esperas, 0.95));
    bench::ImprimeCarga();
    bench::ImprimeResumen(fichas, m.todo, m.ciclo, m.reindexado, m.esperas);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: bench_importa_iso BASE [FICHAS=10000] [PERFIL=1000]\n");
        return 2;
    }
    // At least one record, because the rates divide by this number. The profile may be 0, which
    // skips it.
    const int fichas = qMax(1, bench::Argumento(a, 2, 10000));
    const int perfil = qMax(0, bench::Argumento(a, 3, 1000));
    if (!bench::Conectar(a[1]))
        return 1;
    // Boxes are recorded, not shown.
    core::InstalarDialogos(&pruebas::dialogosPrueba());
    core::sesion().UsuarioSesion = QStringLiteral("bench");
    core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
    bench::InstalarIndizado();
    bench::ImprimeAmbiente();
    // Library 5 is the destination set in Importa(), and the school refers to it, so the library
    // goes first. ON CONFLICT lets the program run again on the same database.
    if (!bench::ejecutar(QStringLiteral(
            "INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (5, 'Quinta') ON CONFLICT DO NOTHING;"
            "INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (51, 'Medicina', 5) ON CONFLICT "
            "DO NOTHING; INSERT INTO catalogos.colecciones (idcoleccion, nombre) VALUES (1, 'General') ON CONFLICT "
            "DO NOTHING;")))
        return 1;

    // The rate of empty transactions the cluster commits, one after another.
    {
        // Gives a reference for the import's rate: 3000 commits in 1.5 s are 2000 per second, and
        // a loop committing once per record on this connection could not go faster.
        QElapsedTimer reloj;
        reloj.start();
        const int n = 3000;
        for (int i = 0; i < n; ++i) {
            core::Transaccion t(core::ConexionBD());
            t.Confirmar();
        }
        std::printf("transacciones vacías: %.0f por segundo (BEGIN y COMMIT, dos viajes cada una)\n",
                    n / (reloj.nsecsElapsed() / 1e9));
    }

    QTemporaryDir dir;
    // Serves both files, so the profile's records continue its sequence and its copy numbers.
    Generador gen;
    const QString ruta = dir.filePath(QStringLiteral("fichas.mrc"));
    QElapsedTimer reloj;
    reloj.start();
    if (!Escribe(ruta, gen, fichas, 1))
        return 1;
    std::printf("archivo: %d fichas, %lld bytes, escrito en %.2f s\n", fichas, QFileInfo(ruta).size(),
                reloj.nsecsElapsed() / 1e9);
    std::fflush(stdout);
    // Measured with statement logging still at the cluster's own setting; the profiled import
    // comes later so that its logging doesn't slow this one.
    const Medida m = Importa(ruta);
    Informe("importación", fichas, m);
    // A shortfall prints the start of the errors and up to five recorded boxes, but the profile
    // still runs; the exit status reports it at the end.
    if (m.r.almacenadas != fichas) {
        std::printf("  primeros errores: %s\n", qPrintable(m.r.errores.left(600)));
        for (const QString &t : pruebas::dialogosPrueba().Textos().mid(0, 5))
            std::printf("  caja: %s\n", qPrintable(t.left(300)));
    }
    std::fflush(stdout);
    if (perfil == 0)
        return m.r.almacenadas == fichas ? 0 : 1;

    // The profile: every statement's server time in the cluster's log.
    const QString log = qEnvironmentVariable("PGHOST") + QStringLiteral("/server.log");
    const QString rutaPerfil = dir.filePath(QStringLiteral("perfil.mrc"));
    // Record numbers go on from the first file, 10001 to 11000 by default. ALTER SYSTEM is sent
    // alone because PostgreSQL refuses it inside a transaction block, and several statements in
    // one string form one. The reload is only signalled, hence the short pause before anything is
    // measured.
    if (!Escribe(rutaPerfil, gen, perfil, fichas + 1)
        || !bench::ejecutar(QStringLiteral("ALTER SYSTEM SET log_min_duration_statement = 0"))
        || !bench::ejecutar(QStringLiteral("SELECT pg_reload_conf(); SELECT pg_sleep(0.3);")))
        return 1;
    // Taken once logging is on and just before the import, so Perfil() reads from here. The log is
    // looked for under PGHOST, which therefore has to be the directory holding server.log and not
    // a host name.
    const qint64 desde = QFileInfo(log).size();
    const Medida p = Importa(rutaPerfil);
    // The setting lives in the cluster's configuration, not in this session, and would go on
    // logging every statement after the program ends. It takes effect with the reload that
    // follows.
    bench::ejecutar(QStringLiteral("ALTER SYSTEM RESET log_min_duration_statement"));
    bench::ejecutar(QStringLiteral("SELECT pg_reload_conf()"));
    Informe("perfil, con el registro de sentencias", perfil, p);
    Perfil(log, desde, perfil);
    // Only the first import decides the status; the profile's result and the printed targets don't
    // change it.
    return m.r.almacenadas == fichas ? 0 : 1;
}
