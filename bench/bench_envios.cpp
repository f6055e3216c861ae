// Shipments benchmark, run by hand (see envios.sh): on the seeded collection of comun.h with
// every copy's processing-task row, all task rows are shipped, 200 to a shipment, except
// CANDIDATOS of library 1's, catalogued by this module and waiting; LISTADO of these were
// catalogued by the analyst "benchlista". Then, CORRIDAS times each, offscreen:
//   (a) the shipment window's search by destination library "TODAS": every waiting copy
//       into the working list;
//   (b) the listing of benchlista's copies, searched by analyst first;
//   (c) the shipment administrator's "Ejemplares enviados" with "Cualquier campo": every
//       task row of a record in its list.
//
//   bench_envios BASE [FICHAS=500000] [CANDIDATOS=10000] [LISTADO=2000] [CORRIDAS=5]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection is generated once; a later run reuses it and ships it again.
#include "bench/comun.h"
#include "core/dialogos.h"
#include "support/dialogos_prueba.h"
#include "workflow/ui/g1en_0.h"
#include "workflow/ui/g1en_1.h"
#include "workflow/ui/g1en_1_modelo.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVector>

#include <cstdio>

namespace {

using q9::bench::ejecutar;
using q9::bench::valor;

constexpr qint64 PrimerEnvio = 1000;

// Every task row shipped but `candidatos` of library 1's (every n-th), left waiting as this
// module's; `listado` of those catalogued by "benchlista".
bool SembrarEnvios(int candidatos, int listado)
{
    const long long propias =
        valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE idbiblioteca = 1"));
    const long long paso = qMax<long long>(1, propias / qMax(1, candidatos));
    const QString envio = QString::number(PrimerEnvio);
    return ejecutar(QStringLiteral("DELETE FROM analisis.enviosdpi WHERE idenviodpi >= %1").arg(envio))
           && ejecutar(QStringLiteral("CREATE TEMP TABLE espera AS SELECT idejemplar, row_number() OVER (ORDER BY "
                                      "idejemplar) AS n FROM (SELECT idejemplar, row_number() OVER (ORDER BY "
                                      "idejemplar) AS k FROM analisis.ejemplaresdetallesdpi WHERE idbiblioteca = 1) "
                                      "c WHERE (k - 1) % %1 = 0 LIMIT %2")
                           .arg(paso)
                           .arg(candidatos))
           && ejecutar(QStringLiteral(
                           "UPDATE analisis.ejemplaresdetallesdpi d SET origen = 'Q9manual', idenviodpi = CASE WHEN "
                           "e.n IS NULL THEN %1 + s.k / 200 END, fechaenviodpi = CASE WHEN e.n IS NULL THEN "
                           "d.fecharegistroenfichadpi + interval '2 days' END, idanalistaenviodpi = CASE WHEN e.n IS "
                           "NULL THEN 'bench' END, idanalistaregistroenfichadpi = CASE WHEN e.n <= %2 THEN "
                           "'benchlista' ELSE 'bench' || mod(d.idejemplar, 20) END FROM (SELECT idejemplar, "
                           "row_number() OVER (ORDER BY idejemplar) - 1 AS k FROM analisis.ejemplaresdetallesdpi) s "
                           "LEFT JOIN espera e ON e.idejemplar = s.idejemplar WHERE d.idejemplar = s.idejemplar")
                           .arg(envio)
                           .arg(listado))
           && ejecutar(QStringLiteral("DROP TABLE espera"))
           && ejecutar(QStringLiteral(
               "INSERT INTO analisis.enviosdpi (idenviodpi, idbiblioteca, fechaenviodpi, idenviador, numtitulos, "
               "numejemplares, notas) SELECT idenviodpi, min(idbiblioteca), max(fechaenviodpi), 'bench', count(DISTINCT "
               "idficha), count(*), 'bench' FROM analisis.ejemplaresdetallesdpi WHERE idenviodpi IS NOT NULL GROUP BY "
               "idenviodpi"))
           && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.ejemplaresdetallesdpi"))
           && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.enviosdpi"));
}

void Linea(const QString &nombre, const QVector<double> &ms, const char *meta)
{
    std::printf("  %-46s mediana %8.1f ms  máximo %8.1f ms  (meta: %s)\n", qPrintable(nombre),
                q9::bench::percentil(ms, 0.5), q9::bench::percentil(ms, 1.0), meta);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList a = app.arguments();
    if (a.size() < 3)
        a << QString::number(500000);
    const int candidatos = qMax(1, q9::bench::Argumento(a, 3, 10000));
    const int listado = qMax(1, q9::bench::Argumento(a, 4, 2000));
    const int corridas = qMax(1, q9::bench::Argumento(a, 5, 5));
    int fichas = 0;
    if (const int salida =
            q9::bench::AbrirAcervoCopias(a, "bench_envios BASE [FICHAS] [CANDIDATOS] [LISTADO] [CORRIDAS]", fichas,
                                         [&] { return SembrarEnvios(candidatos, listado); }))
        return salida;
    std::printf("en espera: %lld, enviados: %lld en %lld envíos\n",
                valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE fechaenviodpi IS "
                                     "NULL AND origen LIKE 'Q9%'")),
                valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE fechaenviodpi IS NOT "
                                     "NULL")),
                valor(QStringLiteral("SELECT count(*) FROM analisis.enviosdpi")));
    // No one at the screen: boxes are answered with their default button and counted.
    q9::pruebas::DialogosPrueba dialogos;
    q9::core::InstalarDialogos(&dialogos);
    const long long espera = valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE "
                                                  "fechaenviodpi IS NULL AND origen LIKE 'Q9%'"));
    // The copies browse with no condition lists every task row of a record.
    const long long enviados = valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi d JOIN "
                                                    "analisis.fichas f ON f.idficha = d.idficha"));
    QVector<double> todas, listados, enviadosMs;
    for (int i = 0; i < corridas; ++i) {
        q9::workflow::ui::G1EN_0 w;
        w.show();
        w.optGenEnvio[2]->setChecked(true);
        w.cboFiltrarxBib->setCurrentIndex(0);
        dialogos.Limpiar();
        QElapsedTimer t;
        t.start();
        w.cmdAddNumAdqui_Click();
        todas << t.nsecsElapsed() / 1e6;
        if (w.List1->count() != espera || !dialogos.cajas.isEmpty()) {
            std::fprintf(stderr, "TODAS dio %d de %lld: %s\n", w.List1->count(), espera,
                         qPrintable(dialogos.Textos().join(QStringLiteral(" | "))));
            return 1;
        }

        w.optGenEnvio[1]->setChecked(true);
        w.Text1->setText(QStringLiteral("benchlista"));
        w.cmdAddNumAdqui_Click();
        if (w.List1->count() != listado) {
            std::fprintf(stderr, "benchlista dio %d de %d\n", w.List1->count(), listado);
            return 1;
        }
        t.restart();
        w.cmdPasoDos_Click();
        listados << t.nsecsElapsed() / 1e6;
        if (w.NumEjemplaresListado != listado || !dialogos.cajas.isEmpty()) {
            std::fprintf(stderr, "el listado dio %lld de %d: %s\n", w.NumEjemplaresListado, listado,
                         qPrintable(dialogos.Textos().join(QStringLiteral(" | "))));
            return 1;
        }
        w.close();
    }
    for (int i = 0; i < corridas; ++i) {
        q9::workflow::ui::G1EN_1 w;
        w.show();
        w.cboObjetos->setCurrentIndex(1);
        w.cboCampos->setCurrentIndex(0);
        dialogos.Limpiar();
        QElapsedTimer t;
        t.start();
        w.cmdMostrar_Click();
        enviadosMs << t.nsecsElapsed() / 1e6;
        if (w.ModeloEjemplares()->rowCount() != enviados || !dialogos.cajas.isEmpty()) {
            std::fprintf(stderr, "la lista de enviados tiene %d de %lld: %s\n", w.ModeloEjemplares()->rowCount(),
                         enviados, qPrintable(dialogos.Textos().join(QStringLiteral(" | "))));
            return 1;
        }
        w.close();
    }
    q9::core::InstalarDialogos(nullptr);
    std::printf("%d corridas de cada una:\n", corridas);
    Linea(QStringLiteral("(a) \"TODAS\", %1 ejemplares").arg(espera), todas, "<= 3 s");
    Linea(QStringLiteral("(b) listado de %1 ejemplares").arg(listado), listados, "<= 2 s");
    Linea(QStringLiteral("(c) Ejemplares enviados / Cualquier campo (%1)").arg(enviados), enviadosMs, "<= 10 s");
    q9::core::ConexionBD().Cerrar();
    return 0;
}
