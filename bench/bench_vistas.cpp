// Record view benchmark, run by hand (see vistas.sh): a database of FICHAS records of 60
// tag rows and 5 copies each, then VISTAS openings of random records in each template
// style (load, document, transformation and the page shown in the HTML viewer), with the
// shipped templates read at every view as the program does. Prints the median and p95
// per style; the target is a median of at most 30 ms.
//
//   bench_vistas BASE [FICHAS=100000] [VISTAS=200]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection is generated once; a later run reuses it.
#include "bench/comun.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/ui/visor_html.h"
#include "records/ficha.h"
#include "records/texto_etiqueta.h"
#include "search/ui/mostrar_ficha.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QVector>

#include <algorithm>
#include <cstdio>

namespace {

using q9::bench::ejecutar;
using q9::bench::valor;

// Records of library 1 with 60 rows (fixed field, numbers, headings, title, imprint,
// notes, ten subjects, five added entries, links) and 5 copies each.
bool generar(int fichas)
{
    QElapsedTimer t;
    t.start();
    const QString plantilla = QStringLiteral(
        "(SELECT k, CASE WHEN k = 1 THEN 8 WHEN k <= 3 THEN 20 WHEN k = 4 THEN 82 WHEN k = 5 THEN 100 "
        "WHEN k <= 8 THEN 245 WHEN k = 9 THEN 250 WHEN k <= 12 THEN 260 WHEN k <= 14 THEN 300 WHEN k = 15 THEN 490 "
        "WHEN k <= 30 THEN 500 + (k % 6) WHEN k <= 45 THEN 650 WHEN k <= 55 THEN 700 WHEN k <= 58 THEN 710 ELSE 856 "
        "END "
        "AS tag, CASE WHEN k IN (7, 11, 14) THEN 'b' WHEN k IN (8, 12) THEN 'c' WHEN k > 30 AND k <= 45 AND k % 3 = 0 "
        "THEN 'x' WHEN k = 60 THEN 'y' ELSE 'a' END AS sub FROM generate_series(1, 60) k) t");
    const bool ok =
        ejecutar(
            QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                           "estatus, titulo, autor, editorial, isbn, clasificacion, fecha1, fechacaptura) SELECT "
                           "1000000 + g, 100000 + g, 1, 1, 'L', 'CAP', 'Titulo ' || g, 'Autor ' || g, 'Editorial', "
                           "'968-' || g, '863.' || g, 1990 + g % 30, now() FROM generate_series(1, %1) g;")
                .arg(fichas))
        && ejecutar(
            QStringLiteral("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, "
                           "subcampo, contenido, jerarquia, posicion) SELECT 1000000 + g, t.tag, '1', '#', t.sub, "
                           "CASE WHEN t.tag = 8 THEN '030101' || rpad((1990 + g % 30)::text, 15) || rpad('', 15) "
                           "|| 'mx ab  0000000000spa00' WHEN t.tag = 856 THEN 'http://biblioteca.example/' || g "
                           "ELSE 'Texto ' || g || ' ' || t.k END, t.k, 1 FROM generate_series(1, %1) g CROSS JOIN ")
                .arg(fichas)
            + plantilla + QStringLiteral(";"))
        && ejecutar(
            QStringLiteral("INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, fechaingreso, idbiblioteca, "
                           "idescuela, accesible, ejemplar, volumen, tomo) SELECT 1000000 + g, 100000 + g, 'B' || g "
                           "|| '-' || c, now(), 1, 1, 1, c, c::text, 1 FROM generate_series(1, %1) g CROSS JOIN "
                           "generate_series(1, 5) c; ANALYZE;")
                .arg(fichas));
    std::printf("colección generada en %.1f s\n", t.elapsed() / 1000.0);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: bench_vistas BASE [FICHAS] [VISTAS]\n");
        return 2;
    }
    const int fichas = a.size() > 2 ? a[2].toInt() : 100000;
    const int vistas = a.size() > 3 ? a[3].toInt() : 200;
    if (!q9::bench::Conectar(a[1]))
        return 1;
    if (valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idficha >= 1000000")) < fichas) {
        std::printf("generando %d fichas...\n", fichas);
        ejecutar(QStringLiteral(
            "DELETE FROM analisis.ejemplares WHERE idficha >= 1000000; DELETE FROM analisis.etiquetasmarc "
            "WHERE idficha >= 1000000; DELETE FROM analisis.fichas WHERE idficha >= 1000000;"));
        if (!generar(fichas))
            return 1;
    }
    q9::core::config().RutaArchivosCompartidos = QStringLiteral(QUIRVA_SHARE_DIR);
    q9::core::config().HayCarpetaCompartida = true;
    q9::records::InicializaTablaTagsMARC();

    q9::core::VisorHTML visor;
    visor.resize(800, 600);
    visor.show();
    QRandomGenerator g(20261212);
    for (int estilo = 0; estilo <= 3; ++estilo) {
        QVector<double> tiempos;
        for (int i = 0; i < vistas + 5; ++i) {
            const qint32 id = 1000000 + int(g.bounded(fichas)) + 1;
            q9::records::DatosFicha f;
            QString xml;
            QElapsedTimer t;
            t.start();
            q9::search::ui::MostrarFicha(id, &visor, estilo, f, xml);
            const double ms = t.nsecsElapsed() / 1e6;
            if (f.idficha != id) {
                std::fprintf(stderr, "la ficha %d no se mostró\n", id);
                return 1;
            }
            if (i >= 5)  // the first views warm the caches
                tiempos << ms;
        }
        q9::bench::informe(QStringLiteral("estilo %1").arg(estilo), tiempos);
    }
    return 0;
}
