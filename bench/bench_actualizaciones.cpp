// Benchmark of the start-up's structure upgrades on a large older database: builds one of
// 100,000 records with 30 tag rows each, runs the whole chain as SUPERUSUARIO with the
// silent dialog seam, and prints the seconds of each step. Run by hand (see
// actualizaciones.sh); not a test.
//
//   bench_actualizaciones [records]
//
// Needs PGHOST, PGPORT, PGUSER (a cluster superuser) and a database quirva9 made by
// db/create-database.sh (another one: Q9_PLANTILLA_PRUEBA).
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "shell/actualizaciones.h"
#include "shell/sesion_shell.h"
#include "shell/sql_base_antigua.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

#include <libpq-fe.h>

#include <cstdio>

namespace {

// Opens a connection of its own for each call and closes it again, with host, port and user left
// to libpq's PG* environment variables. PQexec sends the whole text at once: several statements
// separated by semicolons run as one implicit transaction, so a failure undoes the ones before it.
// CREATE DATABASE and DROP DATABASE refuse to run in a transaction block and must therefore be
// passed alone.
bool sqlAdmin(const QString &bd, const QString &sql)
{
    // Keeps the UTF-8 bytes alive, because v holds a bare pointer into them until the connection
    // is made.
    const QByteArray d = bd.toUtf8();
    const char *k[] = {"dbname", "client_encoding", nullptr};
    const char *v[] = {d.constData(), "UTF8", nullptr};
    PGconn *c = PQconnectdbParams(k, v, 1);
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult *r = PQexec(c, sql.toUtf8().constData());
        // A text that ends in a SELECT reports TUPLES_OK and one that ends in a command
        // COMMAND_OK; PQexec returns just the last result, or the error that stopped the text.
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok)
            std::fprintf(stderr, "%s\n", PQresultErrorMessage(r));
        PQclear(r);
    } else {
        std::fprintf(stderr, "%s\n", PQerrorMessage(c));
    }
    // libpq needs PQfinish after a failed connection too, to free the connection object.
    PQfinish(c);
    return ok;
}

// The bulk of an older collection: records of three material types, 30 tag rows each
// (a fixed field with illustration codes, an author, a publisher, subjects), one copy
// and one processing row per record, 1% of copies without their processing row.
QString datosMasivos(int n)
{
    // arg() fills every %1 with n; the modulo signs keep a space after them so that they are not
    // read as place markers. Row i ties the tables together: i = 20 gives record 100020 of
    // material type 15, library 7 and copy 1020 with number Z20. The setval calls move both
    // sequences past the explicit ids, so the next copy gets 1001 + n instead of a duplicate.
    return QStringLiteral(R"SQL(
INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, titulo, autor, editorial)
SELECT 100000 + i, i, 1 + i % 7, CASE WHEN i % 20 = 0 THEN 15 WHEN i % 20 = 1 THEN 16 ELSE 1 END, 'M',
       'Título ' || i, 'viejo', 'vieja'
  FROM generate_series(1, %1) i;
INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, etiquetasinfo, tipo, posicion)
SELECT 100000 + i, t.num, t.sub,
       CASE WHEN t.num = 8 THEN rpad('000101s2001    mx', 39) || (ARRAY['a#b#', '####', 'ab##', 'c###'])[1 + i % 4] || repeat(' ', 15)
            WHEN t.num = 100 THEN 'Autor ' || i || ','
            ELSE 'Contenido ' || t.num || ' de ' || i END,
       CASE WHEN t.num IN (8, 260) THEN NULL WHEN i % 50 = 0 AND t.num = 245 THEN 'Uno[<ENTER>]dos'
            ELSE 'Contenido ' || t.num || ' de ' || i END,
       NULL, t.pos
  FROM generate_series(1, %1) i
 CROSS JOIN (SELECT * FROM (VALUES (8, '', 1), (20, 'a', 1), (40, 'a', 1), (82, 'a', 1), (100, 'a', 1),
                                   (245, 'a', 1), (245, 'b', 2), (245, 'c', 3), (250, 'a', 1), (260, 'a', 1),
                                   (260, 'b', 2), (260, 'c', 3), (300, 'a', 1), (300, 'c', 3), (490, 'a', 1),
                                   (500, 'a', 1), (504, 'a', 1), (520, 'a', 1), (650, 'a', 1), (650, 'x', 2),
                                   (650, 'y', 3), (650, 'z', 4), (651, 'a', 1), (700, 'a', 1), (700, 'd', 2),
                                   (710, 'a', 1), (770, 'a', 1), (780, 'a', 1), (240, 'a', 1), (856, 'u', 1))
                     AS x(num, sub, pos)) t;
INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela, volumen)
SELECT 1000 + i, 100000 + i, i, 'Z' || i, 1 + i % 7, 1, i % 3 FROM generate_series(1, %1) i;
INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, idbiblioteca, idescuela,
                                           idfinanciamiento, tiposoldon)
SELECT 1000 + i, 'Z' || i, 100000 + i, i, CASE WHEN i % 3 = 0 THEN NULL ELSE 1 + i % 7 END, NULL, i % 2, 'D'
  FROM generate_series(1, %1) i WHERE i % 100 <> 0;
SELECT setval('analisis.ejemplares_idejemplar_seq', 1000 + %1);
SELECT setval('analisis.ejemplaresdetallesdpi_idejemplar_seq', 1000 + %1);
ANALYZE;
)SQL")
        .arg(n);
}

}  // namespace

// Builds the old database, opens the program's own session on it, times the upgrade chain through
// an observer and drops the database. An early return leaves the database behind; the next run's
// first DROP removes it.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int registros = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QString plantilla = qEnvironmentVariable("Q9_PLANTILLA_PRUEBA", QStringLiteral("quirva9"));
    const QString bd = QStringLiteral("q9bench_actualizaciones");

    QElapsedTimer reloj;
    reloj.start();
    // The result is ignored because a database that could not be dropped makes the CREATE below
    // fail. FORCE ends sessions still connected to it.
    sqlAdmin(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(bd));
    // The order matters: copy the template, turn the copy into the older structure, then fill it.
    // The || stops at the first failure. The template must have no other sessions, or PostgreSQL
    // refuses to copy it.
    if (!sqlAdmin(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(bd, plantilla))
        || !sqlAdmin(bd, q9::pruebas::SqlBaseAntigua()) || !sqlAdmin(bd, datosMasivos(registros)))
        return 1;
    std::printf("base antigua: %d fichas, %d etiquetas: %.1f s\n", registros, registros * 30, reloj.elapsed() / 1000.0);

    q9::core::SesionCore &s = q9::core::sesion();
    const QString host = qEnvironmentVariable("PGHOST"),
                  puerto = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
    const QString usuario = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    s.CadenaConexion = QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5};")
                           .arg(host, puerto, bd, usuario, qEnvironmentVariable("PGPASSWORD"));
    s.UsuarioActual = s.UsuarioSesion = usuario;
    s.NivelUsuario = QStringLiteral("SUPERUSUARIO");
    s.SegundosConexion = 30;
    QString error;
    if (!q9::core::conServidor(s.CadenaConexion, error)) {
        // The connection string carries PGPASSWORD, so the error text goes through OcultarClave
        // before it is printed.
        std::fprintf(stderr, "%s\n", qPrintable(q9::core::OcultarClave(error)));
        return 1;
    }
    q9::core::CargarConfiguracion();
    // InstalarPrograma is not called here, so the link is filled by hand. The code is compared in
    // upper case: "a" gives "il.", "b" gives "mapas", and "c" an empty string.
    q9::shell::enlaces().TextoIlustraciones = [](const QString &c) {
        return c.toUpper() == QLatin1String("A")   ? QStringLiteral("il.")
               : c.toUpper() == QLatin1String("B") ? QStringLiteral("mapas")
                                                   : QString();
    };

    QMap<int, double> segundos;
    int actual = 0;
    QElapsedTimer paso;
    // Each call closes the step before it: if 5 is reported at 2.0 s and 6 at 3.5 s, step 5 is
    // charged 1.5 s. Zero in actual means no step has been reported yet, so time before the first
    // one counts in the total alone. The captures are references to locals of main, which must
    // outlive the run.
    q9::shell::ObservarPasosActualizacion([&](int n) {
        if (actual)
            segundos[actual] += paso.elapsed() / 1000.0;
        actual = n;
        paso.restart();
    });
    QElapsedTimer total;
    total.start();
    paso.start();
    const bool ok = q9::shell::ActualizarEstructurasBD();
    // No further call closes the last step, whether the chain finished or stopped there, so its
    // time is added here.
    if (actual)
        segundos[actual] += paso.elapsed() / 1000.0;
    const QMap<int, const char *> nombres = {{13, "13-16"}, {17, "17-19"}};
    // Steps print in ascending number, with 13 and 17 labelled as ranges. The fallback label
    // points into a temporary that lives until the printf ends, so it must not be stored.
    for (auto it = segundos.cbegin(); it != segundos.cend(); ++it)
        std::printf("paso %-6s %9.2f s\n", nombres.value(it.key(), qPrintable(QString::number(it.key()))), it.value());
    std::printf("total %s: %.1f s (objetivo: menos de 600 s)\n", ok ? "terminado" : "detenido",
                total.elapsed() / 1000.0);
    // Closed first, so that the DROP does not have to cut the program's own session.
    q9::core::ConexionBD().Cerrar();
    sqlAdmin(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(bd));
    return ok ? 0 : 1;
}
