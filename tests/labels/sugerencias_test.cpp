// The entry box's suggestions: numbers of copies registered in a record and not shipped
// that begin with the typed text, any case, the text taken literally.
#include "labels/consultas_etiquetas.h"
#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

using namespace q9;

namespace {

class SugerenciasEtiqueta : public pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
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
                "(15, 1, 1, 'ABC-8', 1, 15);"
                "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, idbiblioteca, "
                "fecharegistroenfichadpi, fechaenviodpi) SELECT idejemplar, no_adqui, 1, 1, 1, "
                "CASE WHEN idejemplar = 11 THEN NULL ELSE timestamp '2026-03-01' END, "
                "CASE WHEN idejemplar = 10 THEN timestamp '2026-03-02' END FROM analisis.ejemplares;"));
        });
    }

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

TEST_F(SugerenciasEtiqueta, CincoRegistradosSinEnviarEnOrden)
{
    // ABC-3 was shipped and ABC-4 not registered; at most five, in number order.
    EXPECT_EQ(Sugerencias(QStringLiteral("abc")),
              (QStringList{QStringLiteral("abc-1"), QStringLiteral("ABC-2"), QStringLiteral("ABC-5"),
                           QStringLiteral("ABC-6"), QStringLiteral("ABC-7")}));
}
