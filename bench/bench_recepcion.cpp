// Reception benchmark, run by hand (see recepcion.sh): on the seeded collection of comun.h
// with every copy's processing-task row, each task row also gets its acquisitions copy,
// received, in shipments of 200; one more shipment of COPIAS purchase copies (with their
// traces and titles) waits for reception. Then, CORRIDAS times each:
//   (a) the reception window's load statements: the repair of received copies and the list
//       of pending shipments;
//   (b) the reception of the waiting shipment, its copies divided among five analysts, then
//       undone for the next run;
//   (c) the task administrator, offscreen: "Asignaciones" with "Cualquier campo" shown,
//       every task row in its grid; the peak resident memory is printed at the end.
//
//   bench_recepcion BASE [FICHAS=500000] [COPIAS=500] [CORRIDAS=5]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection and its acquisitions copies are generated once; a later run reuses them.
#include "bench/comun.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "support/dialogos_prueba.h"
#include "workflow/envios_pendientes.h"
#include "workflow/recepcion.h"
#include "workflow/recepcion_ventana.h"
#include "workflow/ui/g1re_1.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QVector>

#include <cstdio>

namespace {

using q9::bench::ejecutar;
using q9::bench::valor;

// The waiting shipment, and where its copies' ids start.
constexpr int EnvioEspera = 8000000;
constexpr long long PrimeraCopiaEspera = 9000000000LL;
// The received shipments of the collection's copies are numbered from here.
constexpr int PrimerEnvioRecibido = 7000000;
const QString Receptor = QStringLiteral("benchrecep");

// The collection's acquisitions copies, once: one per task row, received, 200 a shipment.
bool SembrarAdquisiciones()
{
    if (valor(QStringLiteral("SELECT count(*) FROM adquis.ejemplaresdetalle WHERE idenvio >= %1 AND idenvio < %2")
                  .arg(PrimerEnvioRecibido)
                  .arg(EnvioEspera))
        > 0)
        return true;
    std::printf("generando ejemplares de adquisiciones...\n");
    std::fflush(stdout);
    return ejecutar(
               QStringLiteral(
                   "INSERT INTO adquis.ejemplaresdetalle (idejemplar, iditem, numadqui, idenvio, idrecepdpi, "
                   "fecharecepdpi, estado, solicitudodonacion) SELECT d.idejemplar, d.idejemplar, d.numadqui, %1 + "
                   "d.idejemplar / 200, 1, d.fecharecepciondpi, 'DPI', 'S' FROM analisis.ejemplaresdetallesdpi d")
                   .arg(PrimerEnvioRecibido))
           && ejecutar(QStringLiteral("INSERT INTO adquis.envios (idenvio, fechaenvio, numtitulos, numejemplares, "
                                      "solicitudesincluidas, notas, estado) SELECT idenvio, min(fecharecepdpi) - "
                                      "interval '1 day', count(*), count(*), 'bench', 'bench', 'DPI' FROM "
                                      "adquis.ejemplaresdetalle WHERE idenvio >= %1 AND idenvio < %2 GROUP BY "
                                      "idenvio")
                           .arg(PrimerEnvioRecibido)
                           .arg(EnvioEspera))
           && ejecutar(QStringLiteral("VACUUM ANALYZE adquis.ejemplaresdetalle"))
           && ejecutar(QStringLiteral("VACUUM ANALYZE adquis.envios"));
}

// The waiting shipment: `copias` purchase copies "RB<k>" of one request, each with its
// title and trace.
bool SembrarEnvioEspera(int copias)
{
    const QString primera = QString::number(PrimeraCopiaEspera);
    return ejecutar(QStringLiteral("DELETE FROM adquis.trazabilidadadq WHERE idejemplar >= %1; DELETE FROM "
                                   "adquis.listadotitulos WHERE iditem >= 800000000; DELETE FROM "
                                   "adquis.ejemplaresdetalle WHERE idejemplar >= %1; DELETE FROM adquis.envios WHERE "
                                   "idenvio = %2;")
                        .arg(primera)
                        .arg(EnvioEspera))
           && ejecutar(QStringLiteral("INSERT INTO adquis.solicitudes (idsolicitud, idbiblioteca, idescuela) VALUES "
                                      "(800000000, 1, 1) ON CONFLICT DO NOTHING"))
           && ejecutar(QStringLiteral("INSERT INTO adquis.listadotitulos (iditem, titulo, autor, editorial) SELECT "
                                      "800000000 + k / 2, 'Titulo ' || k / 2, 'Autor', 'Editorial' FROM "
                                      "generate_series(0, %1 - 1, 2) k")
                           .arg(copias))
           && ejecutar(
               QStringLiteral("INSERT INTO adquis.ejemplaresdetalle (idejemplar, iditem, numadqui, idenvio, estado, "
                              "idsolicitud, solicitudodonacion) SELECT %1 + k, 800000000 + k / 2, 'RB' || k, %2, "
                              "'ERC', 800000000, 'S' FROM generate_series(0, %3 - 1) k")
                   .arg(primera)
                   .arg(EnvioEspera)
                   .arg(copias))
           && ejecutar(
               QStringLiteral("INSERT INTO adquis.trazabilidadadq (idejemplar, numadqui, idbiblioteca, idescuela, "
                              "idfinanciamiento, idsolicitud, idenvio, fechasolicitud, fecharecepfisica, "
                              "fechacapturaejemplar, fechaenvio) SELECT %1 + k, 'RB' || k, 1, 1, 1, 800000000, %2, "
                              "now() - interval '60 days', now() - interval '15 days', now() - interval '14 days', "
                              "now() - interval '10 days' FROM generate_series(0, %3 - 1) k")
                   .arg(primera)
                   .arg(EnvioEspera)
                   .arg(copias))
           && ejecutar(QStringLiteral("INSERT INTO adquis.envios (idenvio, fechaenvio, numtitulos, numejemplares, "
                                      "solicitudesincluidas, notas, estado) VALUES (%1, now() - interval '10 days', "
                                      "%2, %3, 'bench', 'bench', 'ERC')")
                           .arg(EnvioEspera)
                           .arg((copias + 1) / 2)
                           .arg(copias));
}

// Undoes a reception of the waiting shipment.
bool DeshacerRecepcion()
{
    return ejecutar(QStringLiteral("DELETE FROM analisis.ejemplaresdetallesdpi WHERE idenvioadqui = %1; DELETE FROM "
                                   "analisis.recepcionesdpi WHERE idrecibidor = '%2'; UPDATE adquis.ejemplaresdetalle "
                                   "SET estado = 'ERC', idrecepdpi = NULL, fecharecepdpi = NULL WHERE idenvio = %1; "
                                   "UPDATE adquis.envios SET estado = 'ERC' WHERE idenvio = %1;")
                        .arg(EnvioEspera)
                        .arg(Receptor));
}

void Linea(const char *nombre, const QVector<double> &ms, const char *meta)
{
    std::printf("  %-40s mediana %8.1f ms  máximo %8.1f ms  (meta: %s)\n", nombre, q9::bench::percentil(ms, 0.5),
                q9::bench::percentil(ms, 1.0), meta);
}

// The process's peak resident memory in MB, from /proc.
long long PicoResidenteMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int copias = qMax(1, q9::bench::Argumento(a, 3, 500));
    const int corridas = qMax(1, q9::bench::Argumento(a, 4, 5));
    QStringList args = a;
    if (args.size() < 3)
        args << QString::number(500000);
    int fichas = 0;
    if (const int salida =
            q9::bench::AbrirAcervoCopias(args, "bench_recepcion BASE [FICHAS] [COPIAS] [CORRIDAS]", fichas, [&] {
                return SembrarAdquisiciones() && SembrarEnvioEspera(copias) && DeshacerRecepcion();
            }))
        return salida;
    std::printf("ejemplares de adquisiciones: %lld\n", valor(QStringLiteral("SELECT count(*) FROM "
                                                                            "adquis.ejemplaresdetalle")));

    QVector<double> carga, recepcion;
    for (int i = 0; i < corridas; ++i) {
        QElapsedTimer t;
        t.start();
        q9::workflow::RepararCopiasRecibidas();
        q9::core::ListaMemoria lista;
        q9::core::Consulta_ListSQL(q9::workflow::ConsultaEnviosPendientes, lista);
        carga << t.nsecsElapsed() / 1e6;
        if (lista.elementos.size() != 1) {
            std::fprintf(stderr, "la lista de envíos pendientes tiene %lld líneas, no 1\n",
                         static_cast<long long>(lista.elementos.size()));
            return 1;
        }

        q9::workflow::DatosRecepcion d;
        for (int k = 0; k < copias; ++k)
            d.asignaciones.append({QStringLiteral("RB%1").arg(k), QStringLiteral("bench%1").arg(k % 5), 0});
        d.numEjemplares = copias;
        d.textoTitulos = QString::number((copias + 1) / 2);
        d.idEnvio = EnvioEspera;
        d.usuario = Receptor;
        t.restart();
        const q9::workflow::ResultadoRecepcion r = q9::workflow::GrabarRecepcion(d);
        recepcion << t.nsecsElapsed() / 1e6;
        if (!r.grabada || r.insertados != copias) {
            std::fprintf(stderr, "la recepción grabó %d de %d ejemplares\n", r.insertados, copias);
            for (const auto &m : r.mensajes)
                std::fprintf(stderr, "  %s\n", qPrintable(m.texto));
            return 1;
        }
        if (!DeshacerRecepcion())
            return 1;
    }

    // No one at the screen: a box (an error, no rows) is kept and counted as a failure.
    q9::pruebas::DialogosPrueba dialogos;
    q9::core::InstalarDialogos(&dialogos);
    q9::core::sesion().NivelUsuario = QStringLiteral("ADMINISTRADOR");
    const long long tareas = valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi"));
    QVector<double> grid;
    for (int i = 0; i < corridas; ++i) {
        q9::workflow::ui::G1RE_1 w;
        w.show();
        w.cboObjetos->setCurrentIndex(1);
        w.cboCampos->setCurrentIndex(0);
        QElapsedTimer t;
        t.start();
        w.cmdMostrar_Click();
        grid << t.nsecsElapsed() / 1e6;
        if (w.FlexGrid1->model()->rowCount() != tareas || !dialogos.cajas.isEmpty()) {
            std::fprintf(stderr, "el grid mostró %d filas de %lld: %s\n", w.FlexGrid1->model()->rowCount(), tareas,
                         qPrintable(dialogos.Textos().join(QStringLiteral(" | "))));
            return 1;
        }
    }
    q9::core::InstalarDialogos(nullptr);

    std::printf("%d corridas de cada una:\n", corridas);
    Linea("(a) carga de la ventana de recepción", carga, "<= 200 ms");
    Linea(qPrintable(QStringLiteral("(b) recepción de %1 ejemplares").arg(copias)), recepcion, "<= 2 s");
    Linea(qPrintable(QStringLiteral("(c) Asignaciones / Cualquier campo (%1)").arg(tareas)), grid, "<= 10 s");
    std::printf("  memoria residente máxima: %lld MB (meta: <= 1536 MB)\n", PicoResidenteMB());
    q9::core::ConexionBD().Cerrar();
    return 0;
}
