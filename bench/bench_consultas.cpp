// Copy look-ups benchmark, run by hand (see consultas.sh): on the seeded collection of
// comun.h with every copy's processing-task row, times CONSULTAS look-ups of each kind on
// random existing accession numbers:
//   (a) the label window's look-up of a number (call-number tag 050, 082 or 090 at random,
//       the short name by library or by collection, half of them limited to the copy's
//       library); without tag 050 or 090 the call number comes from the other tags;
//   (b) the same look-up of the number without its last character (a prefix);
//   (c) a shipment list's append of the number (half limited to the copy's library).
//
//   bench_consultas BASE [FICHAS=1000000] [CONSULTAS=1000]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection is generated once; a later run reuses it.
#include "bench/comun.h"
#include "copies/consultas_ejemplares.h"
#include "copies/sesion_copias.h"
#include "core/dialogos.h"
#include "support/dialogos_prueba.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QVector>

#include <cstdio>

namespace {

using q9::bench::ejecutar;
using q9::bench::informe;
using q9::bench::PrimeraFicha;
using q9::bench::valor;

struct Copia {
    QString numero;
    qint32 idbiblioteca = 0;
};

// `n` copies of random records of the collection (records without copies are skipped).
QVector<Copia> CopiasAlAzar(QRandomGenerator &g, int fichas, int n)
{
    QVector<Copia> copias;
    while (copias.size() < n) {
        const qint32 id = PrimeraFicha + qint32(g.bounded(quint32(fichas)));
        QString error;
        const auto r = q9::core::ConexionBD().Ejecutar(
            QStringLiteral("SELECT no_adqui, idbiblioteca FROM analisis.ejemplares WHERE idficha = $1 ORDER BY "
                           "no_adqui"),
            {id});
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(r.mensaje));
            return {};
        }
        QVector<Copia> deLaFicha;
        for (q9::core::Recordset rs = r.rs; !rs.Eof(); rs.MoveNext())
            deLaFicha << Copia{rs.Texto(0), rs.Campo(1).toInt()};
        if (!deLaFicha.isEmpty())
            copias << deLaFicha[int(g.bounded(deLaFicha.size()))];
    }
    return copias;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int consultas = qMax(1, q9::bench::Argumento(a, 3, 1000));
    int fichas = 0;
    // As autovacuum leaves the loaded tables: visibility map set, statistics taken.
    if (const int salida = q9::bench::AbrirAcervoCopias(a, "bench_consultas BASE [FICHAS] [CONSULTAS]", fichas, [] {
            return ejecutar(QStringLiteral("VACUUM ANALYZE analisis.ejemplares"))
                   && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.fichas"))
                   && ejecutar(QStringLiteral("VACUUM ANALYZE analisis.etiquetasmarc"));
        }))
        return salida;
    // No one at the screen: an error box is kept and counted as a failure.
    q9::pruebas::DialogosPrueba dialogos;
    q9::core::InstalarDialogos(&dialogos);

    QRandomGenerator g(20261214);
    const QVector<Copia> copias = CopiasAlAzar(g, fichas, consultas);
    if (copias.isEmpty())
        return 1;

    // (a), (b) the label look-up, of the whole number and of a prefix of it
    QVector<double> etiqueta, prefijo;
    for (const bool comoPrefijo : {false, true}) {
        for (const Copia &c : copias) {
            const QString numero = comoPrefijo ? c.numero.chopped(1) : c.numero;
            q9::copies::MetadataEjemplar e;
            q9::copies::InicializaEjemplar(e);
            quint8 preferencia = quint8(g.bounded(3));
            const bool porColeccion = g.bounded(2) == 1;
            const qint32 biblioteca = g.bounded(2) ? c.idbiblioteca : 0;
            QElapsedTimer t;
            t.start();
            const qint32 id = q9::copies::CargaDatosEtiquetaEjemplar(numero, e, preferencia, porColeccion, biblioteca);
            (comoPrefijo ? prefijo : etiqueta) << t.nsecsElapsed() / 1e6;
            if (id <= 0 || !dialogos.cajas.isEmpty() || !e.no_adqui.startsWith(numero, Qt::CaseInsensitive)) {
                std::fprintf(stderr, "la etiqueta de %s no se encontró: %s\n", qPrintable(numero),
                             qPrintable(dialogos.Textos().join(QStringLiteral(" | "))));
                return 1;
            }
        }
    }

    // (c) the shipment list's append
    QVector<double> envio;
    q9::copies::InicializaMetadataEjemplar(20);
    for (const Copia &c : copias) {
        QString error;
        const qint32 anterior = q9::copies::UltimoMetadataEjemplar();
        QElapsedTimer t;
        t.start();
        const qint32 ultimo = q9::copies::cargaMetadataEjemplar(c.numero, error, g.bounded(2) ? c.idbiblioteca : 0, 0);
        envio << t.nsecsElapsed() / 1e6;
        q9::copies::UltimoMetadataEjemplar() = ultimo;
        if (!error.isEmpty() || ultimo != anterior + 1) {
            std::fprintf(stderr, "no se agregó %s: %s\n", qPrintable(c.numero), qPrintable(error));
            return 1;
        }
    }
    q9::copies::LimpiaMetadataEjemplar();

    std::printf("%d números de adquisición al azar (meta: p95 <= 20 ms):\n", consultas);
    informe(QStringLiteral("  (a) etiqueta, completo"), etiqueta);
    informe(QStringLiteral("  (b) etiqueta, prefijo"), prefijo);
    informe(QStringLiteral("  (c) cargaMetadataEjemplar"), envio);
    q9::core::InstalarDialogos(nullptr);
    q9::core::ConexionBD().Cerrar();
    return 0;
}
