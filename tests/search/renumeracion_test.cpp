// Renumbering a record while another station re-indexes it: the words it writes take the
// new number, library and type, and so does the record-number word.
#include "support/base_datos_prueba.h"
#include "support/transaccion_ajena.h"

#include "core/conexion.h"
#include "search/renumeracion.h"

namespace q9::pruebas {
namespace {

// Renumbers a record while a second transaction holds an advisory lock that the renumbering also
// needs. One test lets the lock go in time and checks that the new values reached every indexed
// word; the other cuts the wait short and checks that nothing was written. Both seed the record
// and its words first, then open the other transaction, and only then call RenumerarFicha.
class RenumeracionBD : public BaseDatosPrueba {};

TEST_F(RenumeracionBD, EsperaAlReindexadoEnCursoYCambiaElNumeroIndizado)
{
    // The word '5' under 999 with posficha 0 repeats the record number and must change with it;
    // UNIFORME, also under 999 but at posficha 1, must not.
    Sql(QStringLiteral(
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) VALUES (9201, 5, 1, "
        "1, 'Libro');"
        "INSERT INTO indizados.palabras (idficha, ficha_no, idbiblioteca, palabra, campo, subcampo, tipo, tipomat, "
        "poscampo, posficha) VALUES (9201, 5, 1, 'LIBRO', 245, 'a', 1, 1, 1, 1), (9201, 5, 1, '5', 999, 'a', 1, "
        "1, 1, 0), (9201, 5, 1, 'UNIFORME', 999, 'a', 1, 1, 1, 1);"));
    // The other transaction deletes the words and inserts them again with the old values. An
    // update that did not wait for its lock would miss the new rows, which its snapshot cannot
    // see, and 5/1/1 would remain.
    TransaccionAjena reindexado(
        QStringLiteral(
            "SELECT pg_advisory_xact_lock(hashtext('indizados.palabras'), 9201);"
            "DELETE FROM indizados.palabras WHERE idficha = 9201;"
            "INSERT INTO indizados.palabras (idficha, ficha_no, idbiblioteca, palabra, campo, subcampo, tipo, tipomat, "
            "poscampo, posficha) VALUES (9201, 5, 1, 'LIBRO', 245, 'a', 1, 1, 1, 1), (9201, 5, 1, '5', 999, 'a', 1, "
            "1, 1, 0), (9201, 5, 1, 'UNIFORME', 999, 'a', 1, 1, 1, 1);"),
        400);
    ASSERT_EQ(reindexado.Error(), QString());
    QString error;
    ASSERT_TRUE(search::RenumerarFicha(9201, 77, 2, 3, error)) << qPrintable(error);
    reindexado.Esperar();
    // DISTINCT folds equal rows, so a single 77/2/3 means that no word kept its old values.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(DISTINCT ficha_no || '/' || idbiblioteca || '/' || tipomat, ',') "
                                   "FROM indizados.palabras WHERE idficha = 9201"))
                  .toString(),
              QStringLiteral("77/2/3"));
    // The words of the record's own tag 999 stay.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(palabra, ',' ORDER BY palabra) FROM indizados.palabras WHERE "
                                   "idficha = 9201 AND campo = 999"))
                  .toString(),
              QStringLiteral("77,UNIFORME"));
    // The row of gathered words has to follow too, with 77 in place of 5.
    EXPECT_EQ(Valor(QStringLiteral("SELECT ficha_no || '/' || idbiblioteca || '/' || tipomat || ' ' || palabras::text "
                                   "FROM indizados.fichaspalabras WHERE idficha = 9201"))
                  .toString(),
              QStringLiteral("77/2/3 '77' 'LIBRO' 'UNIFORME'"));
}

// A lock the renumbering cannot get (another station keeps numbering that library, or
// re-indexing that record, past the wait this station allows) fails the renumbering with
// the server's reason and writes nothing.
TEST_F(RenumeracionBD, UnBloqueoQueNoLlegaNoEscribeNada)
{
    // Only one word is seeded, because the final check reads it with a scalar subquery, which
    // fails on more than one row.
    Sql(QStringLiteral(
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) VALUES (9202, 6, 1, "
        "1, 'Libro');"
        "INSERT INTO indizados.palabras (idficha, ficha_no, idbiblioteca, palabra, campo, subcampo, tipo, tipomat, "
        "poscampo, posficha) VALUES (9202, 6, 1, '6', 999, 'a', 1, 1, 1, 0);"));
    long filas = 0;
    QString error;
    // PostgreSQL waits for locks without limit by default; the renumbering would then just sit out
    // the other transaction and succeed.
    ASSERT_TRUE(core::ExecuteSQLaction(QStringLiteral("SET lock_timeout = '200ms'"), filas, error))
        << qPrintable(error);
    // The first lock is on library 2, the one the record moves to, and not on library 1, which it
    // leaves.
    const struct {
        const char *caso;
        QString bloqueo;
    } casos[] = {
        {"numeración de la biblioteca", QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('analisis.fichas'), 2)")},
        {"reindexado de la ficha", QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('indizados.palabras'), 9202)")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        TransaccionAjena otra(c.bloqueo, 1000);
        ASSERT_EQ(otra.Error(), QString());
        // Cleared so that the text of the previous pass cannot satisfy the check on this one.
        error.clear();
        EXPECT_FALSE(search::RenumerarFicha(9202, 78, 2, 1, error));
        // 55P03 is PostgreSQL's code for a lock that was not available.
        EXPECT_TRUE(error.contains(QStringLiteral("55P03"))) << qPrintable(error);
        EXPECT_EQ(Valor(QStringLiteral("SELECT (SELECT ficha_no || '/' || idbiblioteca FROM analisis.fichas WHERE "
                                       "idficha = 9202) || ' ' || (SELECT palabra FROM indizados.palabras WHERE "
                                       "idficha = 9202)"))
                      .toString(),
                  QStringLiteral("6/1 6"));
    }
}

}  // namespace
}  // namespace q9::pruebas
