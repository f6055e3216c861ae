// The entry box's suggestions: numbers of copies registered in a record and not shipped
// that begin with the typed text, any case, the text taken literally.
#include "editor/sugerencias_tag.h"
#include "labels/consultas_etiquetas.h"
#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

using namespace q9;

namespace {

class SugerenciasEtiqueta : public pruebas::BaseDatosPrueba {
protected:
    // A skip or fatal failure in the base SetUp returns only from that function, so it is checked
    // here before any seeding is tried.
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The rows are inserted once and shared by the suite, so its tests may only read them. The
        // two CASE expressions leave copy 11 without a registration date and give only copy 10 a
        // shipping date; the other 26 qualify as suggestions.
        SembrarUnaVezPorSuite([this] {
            // Copies 1-9 are registered and not shipped; 10 is shipped, 11 not yet registered.
            Sql(QStringLiteral(
                "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) VALUES "
                "(1, 1, 1, 1, 'Uno');"
                "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, ejemplar) "
                "VALUES (1, 1, 1, '50%', 1, 1), (2, 1, 1, '500', 1, 2), (3, 1, 1, 'a_b', 1, 3), (4, 1, 1, 'AXB', 1, 4), "
                "(5, 1, 1, '''7', 1, 5), (6, 1, 1, 'x\\y', 1, 6), (7, 1, 1, 'xy', 1, 7), (8, 1, 1, 'abc-1', 1, 8), "
                "(9, 1, 1, 'ABC-2', 1, 9), (10, 1, 1, 'ABC-3', 1, 10), (11, 1, 1, 'ABC-4', 1, 11), "
                "(12, 1, 1, 'ABC-5', 1, 12), (13, 1, 1, 'ABC-6', 1, 13), (14, 1, 1, 'ABC-7', 1, 14), "
                "(15, 1, 1, 'ABC-8', 1, 15), (16, 1, 1, 'Ñu-1', 1, 16), (17, 1, 1, 'ñU-2', 1, 17), "
                "(18, 1, 1, 'É1', 1, 18), (19, 1, 1, 'e1', 1, 19), (20, 1, 1, 'B-1', 1, 20), (21, 1, 1, 'b.2', 1, 21), "
                "(22, 1, 1, 'ab c', 1, 22), (23, 1, 1, 'AB', 1, 23), (24, 1, 1, 'ab', 1, 24), (25, 1, 1, 'Ab-', 1, 25), "
                "(26, 1, 1, '0001', 1, 26), (27, 1, 1, '0001A', 1, 27), (28, 1, 1, 'z~', 1, 28);"
                "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, idbiblioteca, "
                "fecharegistroenfichadpi, fechaenviodpi) SELECT idejemplar, no_adqui, 1, 1, 1, "
                "CASE WHEN idejemplar = 11 THEN NULL ELSE timestamp '2026-03-01' END, "
                "CASE WHEN idejemplar = 10 THEN timestamp '2026-03-02' END FROM analisis.ejemplares;"));
        });
    }

    // A failed query returns the marker "<error>" rather than an empty list; otherwise it would
    // pass for "no suggestions" in the cases that expect none.
    static QStringList Sugerencias(const QString &texto)
    {
        core::Recordset rs = labels::BuscarSugerenciasEtiqueta(texto);
        QStringList r;
        if (!rs.valido())
            return {QStringLiteral("<error>")};
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            r << rs.Texto(0);
        return r;
    }
};

}  // namespace

// As a wildcard, "%" or "_" would match nearly every number; taken literally they match none,
// because no number begins with them. "5" also checks the order, 50% before 500.
TEST_F(SugerenciasEtiqueta, PrefijoLiteralSinImportarMayusculas)
{
    struct Caso {
        QString texto;
        QStringList esperado;
    } casos[] = {
        {QStringLiteral("50%"), {QStringLiteral("50%")}},
        {QStringLiteral("5"), {QStringLiteral("50%"), QStringLiteral("500")}},
        {QStringLiteral("a_b"), {QStringLiteral("a_b")}},
        {QStringLiteral("'"), {QStringLiteral("'7")}},
        {QStringLiteral("x\\"), {QStringLiteral("x\\y")}},
        {QStringLiteral("%"), {}},
        {QStringLiteral("_"), {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Sugerencias(c.texto), c.esperado) << qPrintable(c.texto);
}

// The range that lets the number index answer in order must not lose a row: for every
// prefix of every number, in its own, upper and lower case, both statements agree.
TEST_F(SugerenciasEtiqueta, ElRangoDeLaIntercalacionDaLasMismasFilas)
{
    ASSERT_TRUE(labels::OrdenIcu());
    // Runs a statement with its limit removed, since a row lost beyond the fifth would otherwise
    // go unseen. The replacement looks for the exact text "LIMIT 5": if the statements spell it
    // differently, the comparison covers only the capped rows. QString(sql) makes a copy because
    // replace changes the string in place.
    auto filas = [](const QString &sql, const QVariantList &p) {
        long n = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrsParams(QString(sql).replace(QStringLiteral("LIMIT 5"), QString()), p,
                                                      n, error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        QStringList r;
        // EXPECT_TRUE does not stop the lambda, so valido() keeps the loop from reading a failed
        // result.
        for (rs.MoveFirst(); rs.valido() && !rs.Eof(); rs.MoveNext())
            r << rs.Texto(0);
        return r;
    };
    const QStringList numeros = filas(QStringLiteral("SELECT no_adqui FROM analisis.ejemplares ORDER BY idejemplar"), {});
    // Makes sure the loops below have the whole seed to work on; with an empty list they would
    // compare nothing.
    ASSERT_EQ(numeros.size(), 28);
    int casos = 0;
    // Prefixes start at one character, so the empty text is not covered. 'abc-1' gives 5 lengths
    // in 3 spellings, 15 comparisons.
    for (const QString &numero : numeros)
        for (qsizetype largo = 1; largo <= numero.size(); ++largo)
            for (const QString &p : {numero.left(largo), numero.left(largo).toUpper(), numero.left(largo).toLower()}) {
                // The ICU statement takes the escaped pattern and also the prefix as typed, for
                // its range; the plain one needs only the pattern.
                const QString patron = editor::EscaparLike(p);
                EXPECT_EQ(filas(labels::SqlSugerenciasEtiquetaIcu, {patron, p}),
                          filas(labels::SqlSugerenciasEtiqueta, {patron}))
                    << qPrintable(p);
                ++casos;
            }
    // The seed's 28 numbers have 99 characters in all, so 297 cases run; the lower bound leaves
    // room to change the numbers.
    EXPECT_GT(casos, 150);
}

// Six copies qualify for "abc", so the limit of five drops ABC-8. The order ignores case too,
// which puts abc-1 ahead of ABC-2.
TEST_F(SugerenciasEtiqueta, CincoRegistradosSinEnviarEnOrden)
{
    // ABC-3 was shipped and ABC-4 not registered; at most five, in number order.
    EXPECT_EQ(Sugerencias(QStringLiteral("abc")),
              (QStringList{QStringLiteral("abc-1"), QStringLiteral("ABC-2"), QStringLiteral("ABC-5"),
                           QStringLiteral("ABC-6"), QStringLiteral("ABC-7")}));
}
