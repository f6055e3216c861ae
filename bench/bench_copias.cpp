// Copies benchmark, run by hand (see copias.sh): on the seeded collection of comun.h with
// every copy's processing-task row, measures
//   (a) GRABADAS saves of a new book copy into random existing records, as the copies
//       window saves in mode 21 (assignment check, loans check, copy row, task row, log,
//       visibility, the record's copies reloaded), each number one of GRABADAS received
//       copies assigned to the benchmark's login;
//   (b) the window's proposals on random records: a book's copy number, the issue of a
//       year, the copy of an issue, PROPUESTAS times each.
//
//   bench_copias BASE [FICHAS=1000000] [GRABADAS=1000] [PROPUESTAS=1000]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection is generated once; a later run reuses it.
#include "bench/comun.h"
#include "copies/grabar_ejemplar.h"
#include "copies/modelo_ejemplares.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/sesion.h"
#include "records/carga.h"
#include "records/sesion_records.h"
#include "support/dialogos_prueba.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QVector>

#include <cstdio>
#include <functional>

namespace {

using q9::bench::ejecutar;
using q9::bench::informe;
using q9::bench::percentil;
using q9::bench::PrimeraFicha;
using q9::bench::valor;

// Accession numbers of the copies the saves register.
QString NumeroNuevo(int i) { return QStringLiteral("BN%1").arg(i + 1, 6, 10, QLatin1Char('0')); }

// `n` copies received and assigned to the login, not in a record yet, as reception leaves
// them; the copies and task rows of an earlier run go first.
bool SembrarAsignados(int n)
{
    return ejecutar(QStringLiteral("DELETE FROM analisis.ejemplares WHERE no_adqui LIKE 'BN%'; DELETE FROM "
                                   "analisis.ejemplaresdetallesdpi WHERE numadqui LIKE 'BN%';"))
           && ejecutar(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (numadqui, fecharecepciondpi, "
                                      "idanalistarecepciondpi, idanalistaasignado, origen, tiposoldon) SELECT 'BN' || "
                                      "lpad(g::text, 6, '0'), now()::timestamp(0) - interval '1 day', 'recepcion', "
                                      "'%1', 'Q9manual', 'S' FROM generate_series(1, %2) g;")
                           .arg(q9::core::DuplicarApostrofos(q9::core::sesion().UsuarioActual))
                           .arg(n))
           // As autovacuum leaves the loaded tables: visibility map set, statistics taken.
           && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.ejemplares"))
           && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.ejemplaresdetallesdpi"))
           && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.fichas"));
}

qint32 FichaAlAzar(QRandomGenerator &g, int fichas) { return PrimeraFicha + qint32(g.bounded(quint32(fichas))); }

// Times `n` runs of `consulta` on random records.
QVector<double> Medir(int n, const std::function<void()> &consulta)
{
    QVector<double> ms;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        consulta();
        ms << t.nsecsElapsed() / 1e6;
    }
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int grabadas = q9::bench::Argumento(a, 3, 1000);
    const int propuestas = q9::bench::Argumento(a, 4, 1000);
    int fichas = 0;
    if (const int salida = q9::bench::AbrirAcervoCopias(a, "bench_copias BASE [FICHAS] [GRABADAS] [PROPUESTAS]", fichas,
                                                        [grabadas] { return SembrarAsignados(grabadas); }))
        return salida;
    // The installation's settings, as at login (visibility after copy changes, copies with
    // their material type).
    q9::core::CargarConfiguracion();
    // No one at the screen: every box is kept, a question is answered Yes, the rest OK.
    q9::pruebas::DialogosPrueba dialogos;
    dialogos.alMostrar = [&dialogos](const q9::pruebas::Caja &c) {
        if (c.botones == q9::core::Botones::SiNo || c.botones == q9::core::Botones::SiNoCancelar)
            dialogos.respuestas.enqueue(q9::core::Respuesta::Si);
    };
    q9::core::InstalarDialogos(&dialogos);

    // (a) saves
    QRandomGenerator g(20261213);
    QVector<double> ms;
    for (int i = 0; i < grabadas; ++i) {
        const qint32 id = FichaAlAzar(g, fichas);
        q9::records::DatosFicha &f = q9::records::FichaEdicion();
        QString error;
        if (q9::records::CargarFicha(id, f, error) != 0) {
            std::fprintf(stderr, "no se cargó la ficha %d: %s\n", id, qPrintable(error));
            return 1;
        }
        q9::records::ModoOperacion() = 21;
        q9::copies::ValoresEjemplar v;
        v.numAdqui = NumeroNuevo(i);
        v.idbiblioteca = f.idbiblioteca;
        v.idescuela = 1;
        v.idcoleccion = 1;
        v.idtipomaterial = 1;
        v.ejemplar = QString::number(q9::copies::PropuestaEjemplarLibro(id, f.idbiblioteca));
        q9::copies::EstadoEjemplar estado;
        dialogos.cajas.clear();
        QElapsedTimer t;
        t.start();
        const q9::copies::ResultadoGrabacion r = q9::copies::VerificaeInsertaEjemplarFichaExistente(v, estado);
        ms << t.nsecsElapsed() / 1e6;
        if (!r.exito) {
            std::fprintf(stderr, "no se grabó %s en la ficha %d: %s\n", qPrintable(v.numAdqui), id,
                         qPrintable(dialogos.Textos().join(QStringLiteral(" | "))));
            return 1;
        }
    }
    std::printf("(a) grabar un ejemplar en una ficha existente, %d fichas al azar: mediana %.1f ms, p95 %.1f ms "
                "(meta: mediana <= 50 ms)\n",
                grabadas, percentil(ms, 0.5), percentil(ms, 0.95));
    std::printf("    grabados: %lld ejemplares, %lld renglones de tareas registrados\n",
                valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui LIKE 'BN%'")),
                valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE numadqui LIKE "
                                     "'BN%' AND idficha IS NOT NULL AND fecharegistroenfichadpi IS NOT NULL")));

    // (b) proposals
    const auto anio = [&g] { return QString::number(1990 + g.bounded(35)); };
    const auto chico = [&g] { return QString::number(g.bounded(20)); };
    const QVector<double> libro = Medir(
        propuestas, [&] { q9::copies::PropuestaEjemplarLibro(FichaAlAzar(g, fichas), 1 + qint32(g.bounded(5))); });
    const QVector<double> numero =
        Medir(propuestas, [&] { q9::copies::PropuestaAnio(FichaAlAzar(g, fichas), anio()); });
    const QVector<double> revista = Medir(
        propuestas, [&] { q9::copies::PropuestaEjemplarRevista(FichaAlAzar(g, fichas), anio(), chico(), chico()); });
    std::printf("(b) propuestas, %d fichas al azar cada una (meta: p95 <= 10 ms):\n", propuestas);
    informe(QStringLiteral("    ejemplar de libro"), libro);
    informe(QStringLiteral("    número de un año"), numero);
    informe(QStringLiteral("    ejemplar de un número"), revista);
    q9::core::InstalarDialogos(nullptr);
    q9::core::ConexionBD().Cerrar();
    return 0;
}
