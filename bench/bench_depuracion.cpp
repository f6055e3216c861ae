// Purge benchmark, run by hand (see depuracion.sh): on the seeded collection of comun.h with
// every copy's processing-task row, a .TXT list of LISTA accession numbers of library 1 is
// written, read back and loaded into the purge work table; the step-3 list is built from
// it, every copy checked, and the whole list purged through the removal logic (loan check,
// one transaction per copy). Prints the load's seconds and the purge's copies per second
// (target: at least 200).
//
//   bench_depuracion BASE [FICHAS=100000] [LISTA=10000]
//
// The list is loaded with the work table's bound INSERT of the .TXT fill. Each run purges
// a fresh draw of copies, so a later run on the same database still finds LISTA of them.
#include "bench/comun.h"
#include "core/conexion.h"
#include "maintenance/depuracion.h"
#include "maintenance/depuracion_purga_prueba.h"
#include "maintenance/sesion_maintenance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using q9::bench::valor;

// The .TXT list: one number a line, CR LF ends.
bool escribirLista(const QString &ruta, int cuantos)
{
    long n = 0;
    QString error;
    q9::core::Recordset rs = q9::core::ExecuteSQLrsParams(
        QStringLiteral("SELECT no_adqui FROM analisis.ejemplares WHERE idbiblioteca = 1 ORDER BY "
                       "hashint4(idejemplar) LIMIT $1"),
        {cuantos}, n, error);
    if (!error.isEmpty() || !rs.valido()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    QByteArray texto;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        texto += rs.Texto(0).toLatin1() + "\r\n";
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
}

// Reads the list back and fills the work table for library 1, as the .TXT fill does.
bool cargarLista(const QString &ruta, qint64 &cargadas, qint64 &noEncontradas)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringList numeros;
    for (const QByteArray &linea : f.readAll().split('\n')) {
        const QString n = QString::fromLatin1(linea).trimmed();
        if (!n.isEmpty())
            numeros << n;
    }
    long filas = 0;
    QString error;
    if (!q9::core::ExecuteSQLaction(QStringLiteral("DELETE FROM analisis.zzdepura_acervo;"), filas, error)
        || !q9::core::ExecuteSQLactionParams(
            QStringLiteral("INSERT INTO analisis.zzdepura_acervo (idinventario,idbiblioteca,idejemplar,no_adqui,"
                           "idficha,ficha_no,esdescarte) SELECT -1, e.idbiblioteca, coalesce(d.idejemplar, 0), "
                           "e.no_adqui, e.idficha, e.ficha_no, TRUE FROM analisis.ejemplares e LEFT JOIN "
                           "analisis.ejemplaresdetallesdpi d ON e.no_adqui=d.numadqui AND e.idejemplar = d.idejemplar "
                           "WHERE e.no_adqui = ANY($1::text[]) AND e.idbiblioteca = $2"),
            {numeros, 1}, filas, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    cargadas = filas;
    long n = 0;
    q9::core::Recordset rs = q9::core::ExecuteSQLrsParams(
        QStringLiteral("SELECT count(*) FROM unnest($1::text[]) AS t(n) WHERE NOT EXISTS (SELECT 1 FROM "
                       "analisis.zzdepura_acervo z WHERE z.no_adqui = t.n)"),
        {numeros}, n, error);
    noEncontradas = rs.valido() ? rs.Campo(0).toLongLong() : -1;
    return error.isEmpty();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    if (a.size() == 2)
        a << QStringLiteral("100000");
    const int porPurgar = qMax(1, q9::bench::Argumento(a, 3, 10000));
    int fichas = 0;
    if (const int r = q9::bench::AbrirAcervoCopias(a, "bench_depuracion BASE [FICHAS=100000] [LISTA=10000]", fichas,
                                                   [] { return true; }))
        return r;

    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("depuracion.txt"));
    if (!carpeta.isValid() || !escribirLista(ruta, porPurgar))
        return 1;
    QElapsedTimer reloj;
    reloj.start();
    qint64 cargadas = 0, noEncontradas = 0;
    if (!cargarLista(ruta, cargadas, noEncontradas))
        return 1;
    const double segundosCarga = reloj.elapsed() / 1000.0;
    std::printf("carga de la lista .TXT: %lld números, %lld en la tabla de trabajo, %lld no encontrados: %.2f s\n",
                static_cast<long long>(porPurgar), static_cast<long long>(cargadas),
                static_cast<long long>(noEncontradas), segundosCarga);

    reloj.restart();
    q9::maintenance::FilasDepuracionMemoria lista;
    QString error;
    if (!q9::pruebas::CargarListaDeCopias(lista, false, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("lista del paso 3: %d renglones: %.2f s\n", lista.Cuenta(), reloj.elapsed() / 1000.0);
    std::fflush(stdout);

    auto &s = q9::maintenance::sesionMaintenance();
    s.TipoArchivoDepuracion = 2;
    s.AccionDepuracion = 1;
    s.IdBibliotecaDepuracion = 1;
    const long long registrosAntes = valor(QStringLiteral("SELECT count(*) FROM analisis.productividad"));
    reloj.restart();
    const qint32 purgados = q9::maintenance::EliminarEjemp(
        lista, [](int, int) { QCoreApplication::processEvents(); }, true);
    const double segundos = reloj.elapsed() / 1000.0;
    std::printf("purga: %d ejemplares en %.2f s: %.0f ejemplares/s (meta: 200)\n", purgados, segundos,
                segundos > 0 ? purgados / segundos : 0.0);
    std::printf("renglones de bitácora nuevos: %lld, ejemplares que quedan de la lista: %lld\n",
                valor(QStringLiteral("SELECT count(*) FROM analisis.productividad")) - registrosAntes,
                valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares e JOIN analisis.zzdepura_acervo z "
                                     "ON z.no_adqui = e.no_adqui AND z.idbiblioteca = e.idbiblioteca")));
    return purgados == lista.Cuenta() ? 0 : 1;
}
