// QRV copies benchmark, run by hand (see qrv.sh): on the seeded collection of comun.h with
// every copy's processing-task row, stores COPIAS copies brought by imported QRV records,
// as the QRV import hands each record's copies list over: random records of the
// collection, one to three copies each, in the nine fields our export writes (number,
// library, tome, volume, copy number, school, accessibility, capture date, one more), the
// capture date and school kept. Every other number was received beforehand, as reception
// leaves a copy (a task row without record nor library), and its task row is completed; the
// rest get a new one. Each copy is checked (task row, acquisitions, loans) and stored with
// its reception batch, task row and log row. The whole run is timed.
//
//   bench_qrv BASE [FICHAS=1000000] [COPIAS=10000]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection is generated once; a later run reuses it and first removes what the
// previous run stored.
#include "bench/comun.h"
#include "copies/ejemplares_qrv.h"
#include "copies/sesion_copias.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "records/ficha.h"
#include "support/dialogos_prueba.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QVector>

#include <cstdio>
#include <utility>

namespace {

using q9::bench::ejecutar;
using q9::bench::informe;
using q9::bench::PrimeraFicha;
using q9::bench::valor;

// The accession numbers of the imported copies.
QString Numero(int i) { return QStringLiteral("QRV%1").arg(i + 1, 6, 10, QLatin1Char('0')); }

// What an earlier run stored goes first (its copies, task rows, reception batches and log
// rows); then every other of the `n` numbers is received.
bool SembrarRecibidos(int n)
{
    return ejecutar(QStringLiteral("DELETE FROM analisis.ejemplares WHERE no_adqui LIKE 'QRV%'; DELETE FROM "
                                   "analisis.ejemplaresdetallesdpi WHERE numadqui LIKE 'QRV%'; DELETE FROM "
                                   "analisis.recepcionesdpi WHERE notas LIKE '**reasig.automat.import.ejemp.QRV(%'; "
                                   "DELETE FROM analisis.productividad WHERE operacion = 'IEQRV';"))
           && ejecutar(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (numadqui, fecharecepciondpi, "
                                      "idanalistarecepciondpi, idanalistaasignado, origen, tiposoldon) SELECT 'QRV' || "
                                      "lpad(g::text, 6, '0'), now()::timestamp(0) - interval '1 day', 'recepcion', "
                                      "'recepcion', 'Q9manual', 'S' FROM generate_series(2, %1, 2) g;")
                           .arg(n))
           // As autovacuum leaves the loaded tables: visibility map set, statistics taken.
           && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.ejemplares"))
           && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.ejemplaresdetallesdpi"))
           && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.recepcionesdpi"))
           && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.productividad"));
}

// A stored record of the collection as the importer hands it over.
bool Ficha(qint32 idficha, q9::records::DatosFicha &f)
{
    const auto r = q9::core::ConexionBD().Ejecutar(
        QStringLiteral("SELECT idficha, idbiblioteca, ficha_no, idtipomaterial, titulo FROM analisis.fichas WHERE "
                       "idficha = $1"),
        {idficha});
    if (!r.ok || r.rs.Eof()) {
        std::fprintf(stderr, "no está la ficha %d: %s\n", idficha, qPrintable(r.mensaje));
        return false;
    }
    f = q9::records::DatosFicha();
    f.idficha = r.rs.Campo(0).toInt();
    f.idbiblioteca = r.rs.Campo(1).toInt();
    f.ficha_no = r.rs.Campo(2).toInt();
    f.idtipomaterial = static_cast<qint16>(r.rs.Campo(3).toInt());
    f.titulo = r.rs.Texto(4);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int copias = qMax(1, q9::bench::Argumento(a, 3, 10000));
    int fichas = 0;
    if (const int salida = q9::bench::AbrirAcervoCopias(a, "bench_qrv BASE [FICHAS] [COPIAS]", fichas,
                                                        [copias] { return SembrarRecibidos(copias); }))
        return salida;
    // No one at the screen: a box (a log row that failed) is kept and counted as a failure.
    q9::pruebas::DialogosPrueba dialogos;
    q9::core::InstalarDialogos(&dialogos);
    // What the import window sets before it hands the copies over.
    q9::copies::ReiniciarSesionCopias();
    q9::copies::ColeccionImportacion() = 1;
    q9::copies::EscuelaImportacion() = 1;

    // The records and their lists, made before the clock starts.
    QRandomGenerator g(20261215);
    QVector<std::pair<q9::records::DatosFicha, QString>> importadas;
    for (int hechas = 0; hechas < copias;) {
        q9::records::DatosFicha f;
        if (!Ficha(PrimeraFicha + qint32(g.bounded(quint32(fichas))), f))
            return 1;
        QStringList lista;
        const int n = qMin(copias - hechas, 1 + int(g.bounded(3)));
        for (int k = 0; k < n; ++k, ++hechas)
            lista << QStringLiteral("%1|%2|0|1|%3|1|%4|2025-%5-%6 10:%7:00|0")
                         .arg(Numero(hechas))
                         .arg(f.idbiblioteca)
                         .arg(11 + k)
                         .arg(1 + g.bounded(3))
                         .arg(1 + g.bounded(12), 2, 10, QLatin1Char('0'))
                         .arg(1 + g.bounded(28), 2, 10, QLatin1Char('0'))
                         .arg(g.bounded(60), 2, 10, QLatin1Char('0'));
        importadas << std::make_pair(f, lista.join(QLatin1Char(',')));
    }

    QVector<double> ms;
    qint32 grabadas = 0;
    QElapsedTimer todo;
    todo.start();
    for (const auto &[ficha, lista] : importadas) {
        QString texto;
        qint32 total = 0;
        QElapsedTimer t;
        t.start();
        const qint32 n = q9::copies::DecodificayGrabaEjempQRV(ficha, lista, true, texto, total);
        ms << t.nsecsElapsed() / 1e6;
        grabadas += n;
        if (n != total || !texto.isEmpty() || !dialogos.cajas.isEmpty()) {
            std::fprintf(stderr, "la ficha %d guardó %d de %d ejemplares: %s %s\n", ficha.idficha, n, total,
                         qPrintable(texto), qPrintable(dialogos.Textos().join(QStringLiteral(" | "))));
            return 1;
        }
    }
    const double segundos = todo.nsecsElapsed() / 1e9;
    std::printf("%d ejemplares QRV de %lld fichas al azar: %.1f s en total, %.2f ms por ejemplar (meta: <= 60 s)\n",
                grabadas, static_cast<long long>(importadas.size()), segundos, 1000.0 * segundos / grabadas);
    informe(QStringLiteral("    lista de una ficha"), ms);
    std::printf("    guardados: %lld ejemplares, %lld renglones de tareas 'Q9ImpQRV' de %lld, %lld recepciones, "
                "%lld renglones IEQRV de la bitácora\n",
                valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui LIKE 'QRV%'")),
                valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE numadqui LIKE 'QRV%' "
                                     "AND origen = 'Q9ImpQRV' AND fecharegistroenfichadpi IS NOT NULL")),
                valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE numadqui LIKE 'QRV%'")),
                valor(QStringLiteral("SELECT count(*) FROM analisis.recepcionesdpi WHERE notas LIKE "
                                     "'**reasig.automat.import.ejemp.QRV(%'")),
                valor(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'IEQRV'")));
    q9::core::InstalarDialogos(nullptr);
    q9::core::ConexionBD().Cerrar();
    return 0;
}
