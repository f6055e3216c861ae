// Word cutting: tokens, folding, positions, tag 8, the record-number row and the
// statements that carry the rows.
#include "index/cortador.h"

#include <gtest/gtest.h>

#include "support/qt_gtest.h"

namespace q9::pruebas {
namespace {

using indice::CortarFicha;
using indice::FilaEtiqueta;
using indice::FilaPalabra;

FilaEtiqueta fila(qint64 tag, QChar sub, const QString &texto)
{
    FilaEtiqueta f;
    f.idficha = 10;
    f.ficha_no = 5;
    f.idbiblioteca = 1;
    f.idtipomaterial = 1;
    f.numetiqueta = tag;
    f.subcampo = sub;
    f.palabra = texto;
    return f;
}

// word, poscampo, posficha of every row but the record-number row
QList<std::tuple<QString, int, int>> palabras(const QVector<FilaPalabra> &r)
{
    QList<std::tuple<QString, int, int>> l;
    for (int i = 0; i + 1 < r.size(); ++i)
        l.append({r[i].palabra, r[i].poscampo, r[i].posficha});
    return l;
}

struct Caso {
    const char *nombre;
    QString texto;
    QList<std::tuple<QString, int, int>> esperado;
};

class Cortes : public ::testing::TestWithParam<Caso> {};

TEST_P(Cortes, PalabrasYPosiciones)
{
    const auto r = CortarFicha({fila(245, QLatin1Char('a'), GetParam().texto)});
    EXPECT_EQ(palabras(r), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Textos, Cortes,
    ::testing::Values(
        Caso{"acentos",
             QStringLiteral("Introducción a la programación"),
             {{QStringLiteral("INTRODUCCION"), 1, 0},
              {QStringLiteral("A"), 2, 1},
              {QStringLiteral("LA"), 3, 2},
              {QStringLiteral("PROGRAMACION"), 4, 3}}},
        Caso{"apostrofo",
             QStringLiteral("O'Brien, J."),
             {{QStringLiteral("O'BRIEN"), 1, 0}, {QStringLiteral("J"), 3, 2}}},
        Caso{"vacios_contados",
             QStringLiteral("México, D.F. : Limusa, 2005."),
             {{QStringLiteral("MEXICO"), 1, 0},
              {QStringLiteral("D"), 3, 2},
              {QStringLiteral("F"), 4, 3},
              {QStringLiteral("LIMUSA"), 8, 7},
              {QStringLiteral("2005"), 10, 9}}},
        // A capital grave vowel folds as a small one does (one form however the word is
        // cased); circumflexes stay.
        Caso{"enie_y_grave",
             QStringLiteral("Ñandú Àrea pâte GROẞE"),
             {{QStringLiteral("ÑANDU"), 1, 0},
              {QStringLiteral("AREA"), 2, 1},
              {QStringLiteral("PÂTE"), 3, 2},
              {QStringLiteral("GROSSE"), 4, 3}}},
        // Diaereses, small and capital, and capital acutes fold too.
        Caso{"dieresis_y_agudas_mayusculas",
             QStringLiteral("Pingüino GÜEMES naïve Órgano"),
             {{QStringLiteral("PINGUINO"), 1, 0},
              {QStringLiteral("GUEMES"), 2, 1},
              {QStringLiteral("NAIVE"), 3, 2},
              {QStringLiteral("ORGANO"), 4, 3}}},
        // Decomposed accents fold like composed ones; compatible letters take their usual form.
        Caso{"unicode_nfc",
             QStringLiteral("Cancio\u0301n A\u0300rea ci\u0300tta\u0300 \u212Aelvin"),
             {{QStringLiteral("CANCION"), 1, 0},
              {QStringLiteral("AREA"), 2, 1},
              {QStringLiteral("CITTA"), 3, 2},
              {QStringLiteral("KELVIN"), 4, 3}}},
        Caso{"crlf_y_lf",
             QStringLiteral("uno\r\ndos\ntres"),
             {{QStringLiteral("UNO"), 1, 0}, {QStringLiteral("DOS\nTRES"), 2, 1}}},
        Caso{"largo_30", QString(35, QLatin1Char('x')), {{QString(30, QLatin1Char('X')), 1, 0}}},
        // The separators above Latin-1. The small f with hook is upper-cased before the cut,
        // so it stays inside its word.
        Caso{"separadores_unicode",
             QStringLiteral("a\u2026b\u201Ec/d\u201Ae\u2020f\u2021g\u02C6h x\u0192y"),
             {{QStringLiteral("A"), 1, 0},
              {QStringLiteral("B"), 2, 1},
              {QStringLiteral("C"), 3, 2},
              {QStringLiteral("D"), 4, 3},
              {QStringLiteral("E"), 5, 4},
              {QStringLiteral("F"), 6, 5},
              {QStringLiteral("G"), 7, 6},
              {QStringLiteral("H"), 8, 7},
              {QStringLiteral("X\u0191Y"), 9, 8}}}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST(Cortador, MilTokensPorFila)
{
    QStringList t;
    for (int i = 0; i < 1200; ++i)
        t << QStringLiteral("p%1").arg(i);
    const auto r = CortarFicha({fila(500, QLatin1Char('a'), t.join(QLatin1Char(' ')))});
    ASSERT_EQ(r.size(), 1001);
    EXPECT_EQ(r[999].palabra, QStringLiteral("P999"));
    EXPECT_EQ(r[999].poscampo, 1000);
}

TEST(Cortador, DatosFijosDanTresPalabrasCodificadas)
{
    QString t(60, QLatin1Char(' '));
    t.replace(6, 4, QStringLiteral("2005"));
    t.replace(36, 3, QStringLiteral("mx "));
    t.replace(53, 3, QStringLiteral("spa"));
    const auto r = CortarFicha({fila(8, QLatin1Char('a'), t)});
    ASSERT_EQ(r.size(), 4);
    const QList<std::tuple<QString, QChar, int, int>> esperado = {{QStringLiteral("2005"), QLatin1Char('f'), 2, 0},
                                                                  {QStringLiteral("MX"), QLatin1Char('p'), 3, 1},
                                                                  {QStringLiteral("SPA"), QLatin1Char('l'), 4, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::make_tuple(r[i].palabra, r[i].subcampo, r[i].poscampo, r[i].posficha), esperado[i]);
        EXPECT_EQ(r[i].tipo, 9);
    }
    // Too short for the year: no word at all, three positions used.
    const auto corto = CortarFicha(
        {fila(8, QLatin1Char('a'), QStringLiteral("860101")), fila(245, QLatin1Char('a'), QStringLiteral("x"))});
    ASSERT_EQ(corto.size(), 2);
    EXPECT_EQ(corto[0].posficha, 3);
}

TEST(Cortador, FilaVaciaYRenglonDelNumero)
{
    // An empty row writes nothing, uses one position and leaves subfield 'f' behind,
    // which the record-number row takes.
    const auto r =
        CortarFicha({fila(245, QLatin1Char('a'), QStringLiteral("uno")), fila(500, QLatin1Char('a'), QString())});
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[1].palabra, QStringLiteral("5"));
    EXPECT_EQ(r[1].campo, 999);
    EXPECT_EQ(r[1].subcampo, QLatin1Char('f'));
    EXPECT_EQ(std::make_pair(r[1].poscampo, r[1].posficha), std::make_pair(1, 0));
    // A record whose rows give no word still gets its number row, exactly one.
    const auto solo = CortarFicha({fila(300, QLatin1Char('a'), QStringLiteral(" ; "))});
    ASSERT_EQ(solo.size(), 1);
    EXPECT_EQ(solo[0].campo, 999);
    EXPECT_TRUE(CortarFicha({}).isEmpty());
}

TEST(Cortador, SentenciasDeLasFilas)
{
    const auto r = CortarFicha({fila(245, QLatin1Char('a'), QStringLiteral("Y a la"))});
    ASSERT_EQ(r.size(), 4);
    const QString cabeza = QStringLiteral("INSERT INTO indizados.palabras (idficha,ficha_no,idbiblioteca,palabra,campo,"
                                          "subcampo,tipo,tipomat,poscampo,posficha,accesible) VALUES ");
    EXPECT_EQ(indice::SentenciaInsert(r[2]), cabeza + QStringLiteral("(10,5,1,'LA',245,'a','1',1,3,2,3);\r\n"));
    EXPECT_EQ(indice::SentenciaInsert(r[3]), cabeza + QStringLiteral("(10,5,1,'5',999,'a','1',1,1,0,3);\r\n"));
    // Hostile words and subfields stay literals.
    const auto h = CortarFicha({fila(500, QLatin1Char('\''), QStringLiteral("o'neil"))});
    EXPECT_TRUE(indice::SentenciaInsert(h[0]).contains(QStringLiteral("'O''NEIL',500,'''','8',")));
}

TEST(Cortador, TokenYClases)
{
    EXPECT_EQ(indice::SeparadoresIndice().size(), 43);
    EXPECT_EQ(indice::Token(QString(), indice::SeparadoresIndice()), 0);
    EXPECT_EQ(indice::Token(QStringLiteral("abc"), indice::SeparadoresIndice()), 4);
    EXPECT_EQ(indice::Token(QStringLiteral("ab'c d"), indice::SeparadoresIndice()), 5);
    EXPECT_EQ(indice::Token(QStringLiteral("a-b"), QStringLiteral("-")), 2);
    const QList<std::pair<int, int>> clases = {{245, 1}, {100, 2}, {650, 3}, {20, 4}, {22, 4},  {260, 5},
                                               {490, 6}, {82, 7},  {505, 8}, {8, 9},  {999, 0}, {300, 0}};
    for (const auto &[tag, clase] : clases)
        EXPECT_EQ(indice::ClasePalabra(tag), clase) << tag;
}

TEST(Cortador, PalabraLargaYMilPalabrasPorRenglon)
{
    // A 5,000-character word keeps its first 30; of 10,000 words the first 1,000 are kept,
    // besides the record-number row.
    const auto largo = CortarFicha({fila(520, QLatin1Char('a'), QString(5000, QLatin1Char('z')))});
    ASSERT_EQ(largo.size(), 2);
    EXPECT_EQ(largo[0].palabra.size(), 30);
    QString muchas;
    for (int i = 0; i < 10000; ++i)
        muchas += QStringLiteral("w%1 ").arg(i);
    const auto r = CortarFicha({fila(520, QLatin1Char('a'), muchas)});
    EXPECT_EQ(r.size(), 1001);
}

}  // namespace
}  // namespace q9::pruebas
