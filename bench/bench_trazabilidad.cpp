// Copy traceability benchmark, run by hand (see trazabilidad.sh): on the seeded collection
// of comun.h with every copy's processing-task row, FILAS of the task rows registered in
// the month of the middle record (one in 17 of that month's rows, fewer when the month has
// fewer) are shipped, 20 to a shipment, two days after the shipment's last registration;
// one shipment in ten is not delivered yet, the others are delivered 0 to 5 days after
// shipping, and the month has two holidays. Then the report over that month (every
// library, every number, every shipment) is run CORRIDAS times each way:
//   (a) the report itself: the shipment count, the listing, both working-day counts of each
//       row and the totals;
//   (b) the window's "&Generar", offscreen: the same report and the list filled one row at a
//       time, the event loop served after each.
//
//   bench_trazabilidad BASE [FICHAS=1000000] [FILAS=5000] [CORRIDAS=5]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection is generated once; a later run reuses it and first undoes the shipments of
// the previous run.
#include "bench/comun.h"
#include "copies/trazabilidad.h"
#include "copies/ui/frm_trazabilidad.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "support/dialogos_prueba.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <QVector>

#include <cstdio>

namespace {

using q9::bench::ejecutar;
using q9::bench::valor;

// The shipments of the benchmark are numbered from here.
constexpr qint64 PrimerEnvio = 9000000;

// The month of the report.
struct Mes {
    QDate desde, hasta;
};

// The shipments of an earlier run are undone, then `filas` task rows registered in the
// month of the collection's middle record are shipped.
bool SembrarEnvios(int fichas, int filas, Mes &mes)
{
    const QString envio = QString::number(PrimerEnvio);
    const auto r = q9::core::ConexionBD().Ejecutar(
        QStringLiteral("SELECT fecharegistroenfichadpi::date FROM analisis.ejemplaresdetallesdpi WHERE idficha >= $1 "
                       "AND fecharegistroenfichadpi IS NOT NULL ORDER BY idficha LIMIT 1"),
        {q9::bench::PrimeraFicha + fichas / 2});
    if (!r.ok || r.rs.Eof()) {
        std::fprintf(stderr, "no hay renglones de tareas registrados: %s\n", qPrintable(r.mensaje));
        return false;
    }
    const QDate medio = r.rs.Campo(0).toDate();
    mes.desde = QDate(medio.year(), medio.month(), 1);
    mes.hasta = mes.desde.addMonths(1).addDays(-1);
    const auto dia = [&mes](int n) { return mes.desde.addDays(n).toString(Qt::ISODate); };
    return ejecutar(QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET idenviodpi = NULL, fechaenviodpi = NULL "
                                   "WHERE idenviodpi >= %1; DELETE FROM analisis.enviosdpi WHERE idenviodpi >= %1;")
                        .arg(envio))
           && ejecutar(QStringLiteral("INSERT INTO prestamo.no_laborables (dia) VALUES ('%1'), ('%2') ON CONFLICT DO "
                                      "NOTHING")
                           .arg(dia(10), dia(17)))
           && ejecutar(QStringLiteral("CREATE TEMP TABLE enviados AS SELECT idejemplar, fecharegistroenfichadpi AS "
                                      "registro, %1 + (row_number() OVER (ORDER BY idejemplar) - 1) / 20 AS folio "
                                      "FROM analisis.ejemplaresdetallesdpi WHERE fecharegistroenfichadpi >= '%2' AND "
                                      "fecharegistroenfichadpi < '%3' AND idejemplar % 17 = 0 ORDER BY idejemplar "
                                      "LIMIT %4")
                           .arg(envio, dia(0), mes.hasta.addDays(1).toString(Qt::ISODate))
                           .arg(filas))
           && ejecutar(QStringLiteral(
               "INSERT INTO analisis.enviosdpi (idenviodpi, idbiblioteca, fechaenviodpi, idenviador, numtitulos, "
               "numejemplares, frecibiobib, notas) SELECT folio, 1, max(registro) + interval '2 days', 'bench', "
               "count(*), count(*), CASE WHEN folio % 10 = 0 THEN NULL ELSE max(registro) + interval '2 days' + "
               "(folio % 6) * interval '1 day' + interval '3 hours' END, 'bench' FROM enviados GROUP BY folio"))
           && ejecutar(
               QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi ej SET idenviodpi = e.folio, fechaenviodpi "
                              "= en.fechaenviodpi FROM enviados e JOIN analisis.enviosdpi en ON en.idenviodpi "
                              "= e.folio WHERE ej.idejemplar = e.idejemplar"))
           && ejecutar(QStringLiteral("DROP TABLE enviados"))
           // As autovacuum leaves the tables: visibility map set, statistics taken.
           && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.ejemplaresdetallesdpi"))
           && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.enviosdpi"));
}

void Linea(const char *nombre, const QVector<double> &ms)
{
    std::printf("  %-34s mediana %6.2f s  máximo %6.2f s\n", nombre, q9::bench::percentil(ms, 0.5) / 1000.0,
                q9::bench::percentil(ms, 1.0) / 1000.0);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int filas = qMax(1, q9::bench::Argumento(a, 3, 5000));
    const int corridas = qMax(1, q9::bench::Argumento(a, 4, 5));
    int fichas = 0;
    Mes mes;
    if (const int salida = q9::bench::AbrirAcervoCopias(a, "bench_trazabilidad BASE [FICHAS] [FILAS] [CORRIDAS]",
                                                        fichas, [&] { return SembrarEnvios(fichas, filas, mes); }))
        return salida;
    // The installation's settings, as at login (Saturdays and Sundays as working days).
    q9::core::CargarConfiguracion();
    // No one at the screen: a box (an error, no rows) is kept and counted as a failure.
    q9::pruebas::DialogosPrueba dialogos;
    q9::core::InstalarDialogos(&dialogos);

    q9::copies::FiltrosTrazabilidad filtros;
    filtros.desde = mes.desde;
    filtros.hasta = mes.hasta;
    // Fewer when the month has fewer.
    const long long enviadas = valor(
        QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE idenviodpi >= %1").arg(PrimerEnvio));
    QVector<double> informe, ventana;
    q9::copies::ResultadoTrazabilidad r;
    for (int i = 0; i < corridas; ++i) {
        QElapsedTimer t;
        t.start();
        r = q9::copies::GenerarTrazabilidad(filtros);
        informe << t.nsecsElapsed() / 1e6;
        if (r.estado != q9::copies::EstadoTrazabilidad::Correcto || r.filas.size() != enviadas) {
            std::fprintf(stderr, "el reporte dio %lld filas de %lld: %s\n", static_cast<long long>(r.filas.size()),
                         enviadas, qPrintable(r.error));
            return 1;
        }
    }

    q9::copies::ui::FrmTrazabilidad w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.DtPFRecepcionIni->setDate(mes.desde);
    w.DtPFRecepcionFin->setDate(mes.hasta);
    for (int i = 0; i < corridas; ++i) {
        QElapsedTimer t;
        t.start();
        w.BtnGenerar_Click();
        ventana << t.nsecsElapsed() / 1e6;
        if (w.LstEjemplares->topLevelItemCount() != enviadas || !dialogos.cajas.isEmpty()) {
            std::fprintf(stderr, "la ventana listó %d filas de %lld: %s\n", w.LstEjemplares->topLevelItemCount(),
                         enviadas, qPrintable(dialogos.Textos().join(QStringLiteral(" | "))));
            return 1;
        }
    }

    const q9::copies::TotalesTrazabilidad &tot = r.totales;
    std::printf("reporte de %s a %s: %lld filas, %ld envíos, %ld días de proceso, %ld días de recolección\n",
                qPrintable(mes.desde.toString(Qt::ISODate)), qPrintable(mes.hasta.toString(Qt::ISODate)),
                static_cast<long long>(r.filas.size()), r.envios, tot.diasProcesamiento, tot.diasEspera);
    std::printf("%d corridas de cada una (meta: <= 3 s):\n", corridas);
    Linea("(a) reporte", informe);
    Linea("(b) ventana, \"&Generar\"", ventana);
    w.close();
    q9::core::InstalarDialogos(nullptr);
    q9::core::ConexionBD().Cerrar();
    return 0;
}
