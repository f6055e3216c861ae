// Record save benchmark, run by hand (see grabar.sh): a database of FICHAS records (about
// 30 tag rows each, headings linked to the catalogues), then GRABADAS saves of 40-row
// worksheets, half new and half modified, with the re-index as a no-op and the dialog
// seam silent. Prints the median and p95 per path, plain and in full-text mode.
//
//   bench_grabar_ficha BASE [FICHAS=100000] [GRABADAS=200]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection is generated once; a later run reuses it.
#include "bench/comun.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "records/enlaces_records.h"
#include "records/grabar_ficha.h"
#include "records/hoja_captura.h"
#include "records/sesion_records.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QVector>

#include <algorithm>
#include <cstdio>

namespace {

using q9::bench::ejecutar;
using q9::bench::valor;

using q9::records::HojaCaptura;

// A worksheet of rows (tag, indicators, text) and nothing else.
class Hoja final : public HojaCaptura {
public:
    // One row as the dialog would hold it: `tag` the numeric field tag, `ind` the two indicator
    // characters with '#' for a blank, `texto` the subfields joined with '^' marks, as in "^a250
    // p. ;^c21 cm.".
    struct Fila {
        qint16 tag;
        QString ind, texto;
    };
    // Row order is the index that the positional overrides take, starting at 0. Tags may repeat
    // here; the 650 and 700 rows do.
    QVector<Fila> filas;

    void Limpiar() override {}
    void Eliminar() override {}
    void Reacomodar() override {}
    void BorrarFormulario() override {}
    void LockEtiquetas(bool) override {}
    // Gives the last valid index, not the number of rows: a 40-row sheet returns 39 and an empty
    // one -1. Loops over the sheet have to run up to and including this value.
    qint16 CountEtiquetas() const override { return qint16(filas.size() - 1); }
    QString LeerTagIndicador(qint16, qint16) const override { return {}; }
    void AsignaTagIndicador(qint16, const QString &) override {}
    QString LeerTagContenidoRef(qint16) const override { return {}; }
    // Searches by tag, not by position, and stops at the first match, so of the ten 650 rows it
    // can return just the first. A tag that is absent gives a null string, which can't be told
    // from a row without text by isEmpty().
    QString ValorEtiquetaNum(qint16 num) const override
    {
        for (const Fila &f : filas)
            if (f.tag == num)
                return f.texto;
        return {};
    }
    // Overwrites the text of the first row with this tag. It doesn't add a row when the tag is
    // missing; it returns false and leaves the sheet as it was.
    bool AsignaValorEtiquetaNum(qint16 num, const QString &v) override
    {
        for (Fila &f : filas)
            if (f.tag == num) {
                f.texto = v;
                return true;
            }
        return false;
    }
    void EntradaEtiquetaNo(qint16, const QString &) override {}
    void AsignaNombreaEtiqueta(qint16, const QString &) override {}
    void AsignaTagContenidoRef(qint16, const QString &) override {}
    // QVector::value() tolerates an index out of range and returns a default Fila, so this
    // accessor and the three others built on it give empty text or tag 0 instead of failing an
    // assertion.
    QString ValorEtiqueta(qint16 i) const override { return filas.value(i).texto; }
    QString ValorEtiquetaInd(qint16 i) const override { return filas.value(i).ind; }
    void EntradaEtiqueta(qint16, const QString &) override {}
    void EntradaEtiquetaInd(qint16, const QString &) override {}
    QString LeerContenidoRef(qint16) const override { return {}; }
    QString IndicadorCompleto(qint16 i) const override { return filas.value(i).ind; }
    QString NombreEtiqueta(qint16) const override { return {}; }
    qint16 NumEtiqueta(qint16 i) const override { return filas.value(i).tag; }
    void CargarXML(const QString &, bool) override {}
    void CargaEtiquetas(bool) override {}
    int InsertaEtiqueta(qint16) override { return 9; }
    void EliminaControles() override {}
    void PerderFoco(qint16) override {}
    void DarFoco(qint16, qint16, qint16) override {}
    bool SinScroll() const override { return true; }
    qint16 LastIndexTag() const override { return 0; }
    void setLastIndexTag(qint16) override {}
    bool NoRefreshResize() const override { return false; }
    void setNoRefreshResize(bool) override {}
    QString Tabla() const override { return {}; }
    void setTabla(const QString &) override {}
    bool Enabled() const override { return true; }
    void setEnabled(bool) override {}
    qint32 ScrollValue() const override { return 0; }
    void setScrollValue(qint32) override {}
    qint32 ScrollChange() const override { return 0; }
    qint32 ScrollMaxValue() const override { return 0; }
};

// The collection, server-side: authorities, records of library 1 and about 30 rows each.
bool generar(int fichas)
{
    QElapsedTimer t;
    t.start();
    // The && chain stops at the first failing step. Ids are explicit and start above 1000000,
    // which is how main recognises the collection. Of the 30 rows per record, k=1 is the 100, k=2
    // to 6 are 650, then 245, 260 and 509 to 530. Record g=1 links its author to
    // 1000000+1+1=1000002 and its k=2 topic to 1100000+2+1=1100003; the modulo keeps links within
    // the 20000 seeded. Explicit ids don't advance the sequences, so the last step moves them to
    // the maximum, and the next value drawn falls past it.
    const bool ok =
        ejecutar(
            QStringLiteral("INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla, apellidos, nombre) "
                           "SELECT 1000000 + g, 'Autor ' || g || ', Nombre', 'A', 'Autor ' || g, 'Nombre' FROM "
                           "generate_series(1, 20000) g; "
                           "INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla) SELECT 1100000 + g, "
                           "'Tema ' || g, 'T' FROM generate_series(1, 20000) g; "
                           "INSERT INTO catalogos.referencias (idreferencia, tipo, texto, tabla, posicion, idpadre) "
                           "SELECT 1000000 + g, '-', 'Subdivision ' || g, 'R', 1, 0 FROM generate_series(1, 5000) g;"))
        && ejecutar(
            QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                           "estatus, titulo, autor, fechacaptura) SELECT 1000000 + g, 100000 + g, 1, 1, 'L', 'CAP', "
                           "'Titulo ' || g, 'Autor ' || (g % 20000 + 1), now() FROM generate_series(1, %1) g;")
                .arg(fichas))
        && ejecutar(
            QStringLiteral(
                "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, "
                "contenido, "
                "tabla, idlink, jerarquia, posicion) SELECT 1000000 + g, t.tag, '#', '#', t.sub, "
                "CASE WHEN t.tag = 100 THEN '@@' || (1000000 + g % 20000 + 1) || 'A!' "
                "WHEN t.tag = 650 THEN ' @@' || (1100000 + (g * t.k) % 20000 + 1) || 'T!' "
                "ELSE 'Texto ' || g || ' ' || t.k END, "
                "CASE WHEN t.tag = 100 THEN 'A' WHEN t.tag = 650 THEN 'T' END, "
                "CASE WHEN t.tag = 100 THEN 1000000 + g % 20000 + 1 WHEN t.tag = 650 THEN 1100000 + (g * t.k) % "
                "20000 + 1 END, CASE WHEN t.tag = 650 THEN t.k END, 1 "
                "FROM generate_series(1, %1) g CROSS JOIN (SELECT k, CASE WHEN k = 1 THEN 100 WHEN k <= 6 THEN 650 "
                "WHEN k = 7 THEN 245 WHEN k = 8 THEN 260 ELSE 500 + k END AS tag, 'a' AS sub FROM "
                "generate_series(1, 30) k) t; ANALYZE;")
                .arg(fichas))
        && ejecutar(
            QStringLiteral("SELECT setval('analisis.fichas_idficha_seq', (SELECT max(idficha) FROM analisis.fichas)); "
                           "SELECT setval('catalogos.autoridades_idautoridad_seq', (SELECT max(idautoridad) FROM "
                           "catalogos.autoridades)); SELECT setval('catalogos.referencias_idreferencia_seq', "
                           "(SELECT max(idreferencia) FROM catalogos.referencias));"));
    // Printed on failure too; the caller must look at the returned value.
    std::printf("colección generada en %.1f s\n", t.elapsed() / 1000.0);
    return ok;
}

// A 40-row worksheet: headings mostly found in the catalogues, a few new.
Hoja hoja(QRandomGenerator &g, int n)
{
    Hoja h;
    // bounded(20000) yields 0 to 19999, so adding 1 covers exactly the seeded names "Autor 1,
    // Nombre" to "Autor 20000, Nombre". The text has to match the seeded `contenido` for the
    // heading to be an existing one.
    auto autor = [&] { return QStringLiteral("^aAutor %1, Nombre").arg(g.bounded(20000) + 1); };
    // One draw in ten makes a heading outside the seeded topics, such as "^aTema nuevo 7-123456";
    // the sheet number and the random suffix make a repeat unlikely. The other nine name one of
    // the 20000 seeded topics.
    auto tema = [&] {
        return g.bounded(10) == 0 ? QStringLiteral("^aTema nuevo %1-%2").arg(n).arg(g.bounded(1000000))
                                  : QStringLiteral("^aTema %1").arg(g.bounded(20000) + 1);
    };
    h.filas = {{8, "##", ""},
               {20, "##", QStringLiteral("^a968-36-%1").arg(n)},
               {82, "04", "^a972.01^bM45"},
               {100, "1#", autor()},
               {245, "10", QStringLiteral("^aTitulo de prueba %1 :^bsubtitulo /^cresponsable").arg(n)},
               {260, "##", QStringLiteral("^aMéxico :^bEditorial %1,^c2001.").arg(g.bounded(500))},
               {300, "##", "^a250 p. ;^c21 cm."}};
    // Each topic carries a subdivision from the 5000 seeded. The catalogue keeps the hyphen in
    // `tipo`, apart from the text, while the worksheet writes it in front: "^aTema
    // 12^x-Subdivision 34".
    for (int i = 0; i < 10; ++i)
        h.filas.append({650, "#4", tema() + QStringLiteral("^x-Subdivision %1").arg(g.bounded(5000) + 1)});
    // Draws are independent, so an author may appear twice in a sheet or match the one in field
    // 100.
    for (int i = 0; i < 8; ++i)
        h.filas.append({700, "1#", autor()});
    // The fixed rows, topics and authors make 7+10+8=25, so this adds 15 notes, tagged 525 to 539
    // from the size before each append. Changing the loops above shifts the number of notes but
    // keeps the sheet at 40 rows.
    while (h.filas.size() < 40)
        h.filas.append(
            {qint16(500 + h.filas.size() % 90), "##", QStringLiteral("^aNota de prueba %1").arg(h.filas.size())});
    return h;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // Exit status 2 means wrong usage and 1 a failed connection, generation or save. The timings
    // themselves don't affect the status.
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: bench_grabar_ficha BASE [FICHAS] [GRABADAS]\n");
        return 2;
    }
    const int fichas = a.size() > 2 ? a[2].toInt() : 100000;
    const int grabadas = a.size() > 3 ? a[3].toInt() : 200;
    if (!q9::bench::Conectar(a[1]))
        return 1;
    // A collection at least as large as asked for is reused. With a larger one, the modified saves
    // still pick among the first `fichas` ids only.
    if (valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idficha >= 1000000")) < fichas) {
        std::printf("generando %d fichas...\n", fichas);
        // Whatever is left of a smaller or partial collection has to go first, because generar()
        // inserts the same explicit ids again. Tag rows are deleted before the records they belong
        // to.
        ejecutar(
            QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha >= 1000000; DELETE FROM analisis.fichas "
                           "WHERE idficha >= 1000000; DELETE FROM catalogos.autoridades WHERE idautoridad >= 1000000; "
                           "DELETE FROM catalogos.referencias WHERE idreferencia >= 1000000;"));
        if (!generar(fichas))
            return 1;
    }
    q9::records::enlacesRecords().actualizaIndexado = [](long, long, QString &) { return true; };
    q9::records::enlacesRecords().CargaFichasParaIndizar = [](long, long, long) { return true; };
    // Library 1 is the one the generated records belong to, so new and modified saves work on the
    // same library.
    q9::records::IDBibliotecaNueva() = 1;

    // A fixed seed makes runs with the same arguments draw the same sheets and the same records to
    // modify. It is seeded once, outside the mode loop, so the second mode continues the sequence
    // and works with other headings than the first.
    QRandomGenerator g(20261212);
    // "0" is the plain mode and "1" the full-text one. The setting is global and is changed before
    // the first save of each pass.
    for (const char *modo : {"0", "1"}) {
        q9::core::config().BusquedaTextoCompleto = QString::fromLatin1(modo);
        QVector<double> nuevas, modificadas;
        for (int i = 0; i < grabadas; ++i) {
            Hoja h = hoja(g, i);
            // The record being edited is one shared object, taken by reference and used again on
            // each round, so it is initialised before its fields are filled.
            q9::records::DatosFicha &f = q9::records::FichaEdicion();
            q9::records::InicializaFicha(f);
            // Even rounds are new and odd ones modified: 200 saves give 100 samples of each,
            // interleaved so that both kinds meet the same state of the cache and of the growing
            // tables.
            const bool nueva = i % 2 == 0;
            if (!nueva) {
                // Falls between 1000001 and 1000000+fichas, the id range that generar() fills.
                f.idficha = 1000000 + int(g.bounded(fichas)) + 1;
                // Repeats the numbering rule of generar(), where id 1000042 has number 100042. The
                // two formulas must change together.
                f.ficha_no = 100000 + f.idficha - 1000000;
                f.idbiblioteca = 1;
                f.idtipomaterial = 1;
                f.estatus = QStringLiteral("CAP");
            }
            // The same title as row 245 of the sheet, without the subfield marks and the
            // responsibility.
            f.titulo = QStringLiteral("Titulo de prueba %1 : subtitulo").arg(i);
            QString mensaje;
            // The clock starts once the sheet and the record are ready, so building them isn't
            // measured.
            QElapsedTimer t;
            t.start();
            const bool ok = q9::records::GrabarFichaenBD(
                f, nueva ? QStringLiteral("NUEVA") : QStringLiteral("MODIFICACION"), mensaje, 0, QString(), h);
            const double ms = t.nsecsElapsed() / 1e6;
            // One failed save ends the run before this mode's report, so the medians are not
            // computed over a partial set.
            if (!ok) {
                std::fprintf(stderr, "falló: %s\n", qPrintable(mensaje));
                return 1;
            }
            (nueva ? nuevas : modificadas) << ms;
        }
        std::printf("texto completo = %s\n", modo);
        q9::bench::informe(QStringLiteral("  ficha nueva (40 filas)"), nuevas);
        q9::bench::informe(QStringLiteral("  ficha modificada (40 filas)"), modificadas);
    }
    return 0;
}
