/*
 * Checks the texts printed on a catalogue card: illustration terms, joined titles, the APA
 * reference and the numbered list of subjects. The first three are worked out from strings or from
 * a record filled in memory; the subject list alone reads rows from the test database. Expected
 * values are exact down to the double spaces, so tidying a result in the code changes what these
 * tests must say.
 */
#include "search/referencia.h"
#include "search/textos_tarjeta.h"

#include "support/base_datos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

using namespace q9::search;
using q9::records::DatosFicha;

namespace {

struct Caso {
    const char *entrada;
    const char *salida;
};

class TextoIlustracionesTest : public ::testing::TestWithParam<Caso> {};
TEST_P(TextoIlustracionesTest, TerminosDeLosCodigos)
{
    EXPECT_EQ(TextoIlustraciones(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().salida));
}
// Codes are read one character at a time in either case, and the terms follow the order of the
// codes. In "1c#f" the "1" and "#" add nothing, so only "retrs." and "láminas" remain, with no
// stray comma.
INSTANTIATE_TEST_SUITE_P(Casos, TextoIlustracionesTest,
                         ::testing::Values(Caso{"a#", "il."}, Caso{"AB", "il., mapas"}, Caso{"ab  ", "il., mapas"},
                                           Caso{"N", ""}, Caso{"OP", "fotografías, material iluminado"}, Caso{"  ", ""},
                                           Caso{"1c#f", "retrs., láminas"}));

TEST(QuitaTextosIlustracion, QuitaTerminosYComas)
{
    // The argument is changed in place, hence the variables. Terms and commas go but the spaces
    // between them stay: three terms leave two spaces, and "28 cm, il." keeps the one after "cm".
    QString t = QStringLiteral("il., mapas, retrs.");
    EXPECT_EQ(QuitaTextosIlustracion(t), "  ");
    EXPECT_EQ(t, "  ");
    QString u = QStringLiteral("28 cm, il.");
    EXPECT_EQ(QuitaTextosIlustracion(u), "28 cm ");
}

TEST(AgregaTituloAlternativo, UneTitulos)
{
    // The alternative title goes before the " / " that opens the statement of responsibility,
    // trimmed first. When it is blank, as in the last check, the title comes back untouched, outer
    // spaces included.
    EXPECT_EQ(AgregaTituloAlternativo(QStringLiteral(" Otro "), QStringLiteral("Título / Juan Pérez")),
              "Título, ó, Otro / Juan Pérez");
    EXPECT_EQ(AgregaTituloAlternativo(QStringLiteral("Otro"), QStringLiteral(" Título ")), "Título, ó, Otro");
    EXPECT_EQ(AgregaTituloAlternativo(QStringLiteral("  "), QStringLiteral(" Título / X ")), " Título / X ");
}

struct CasoAPA {
    const char *autor;
    const char *titulo;
    const char *editorial;
    const char *anio;
    bool marcas;
    const char *esperado;
};
class ReferenciaAPATest : public ::testing::TestWithParam<CasoAPA> {};
TEST_P(ReferenciaAPATest, ReferenciaDeLaFicha)
{
    const CasoAPA &c = GetParam();
    DatosFicha f;
    f.autor = QString::fromUtf8(c.autor);
    f.titulo = QString::fromUtf8(c.titulo);
    f.editorial = QString::fromUtf8(c.editorial);
    f.fecha1 = QString::fromUtf8(c.anio);
    // ISBN and classification are set for every row, so the rows without marks also show that both
    // stay out unless asked for.
    f.isbn = QStringLiteral("970-1");
    f.clasificacion = QStringLiteral("QA76");
    // One value feeds all four switches, so the table covers all on or all off and no mixture.
    const qint16 m = c.marcas ? 1 : 0;
    qint16 sinAutor = 0;
    EXPECT_EQ(GenerarReferenciaAPA(f, m, m, m, m, sinAutor), QString::fromUtf8(c.esperado));
    EXPECT_EQ(sinAutor != 0, f.autor.isEmpty());
}
// A single backslash separates authors: two are joined with "&", three with a comma and then "&".
// A name without a comma, such as UNAM, is kept whole. From "Sudamericana,^c1967" only the
// publisher is used, and the year comes from its own field. With the marks on, "###" stands before
// the year and "&&&" on both sides of the title.
INSTANTIATE_TEST_SUITE_P(
    Casos, ReferenciaAPATest,
    ::testing::Values(
        CasoAPA{"García Márquez, Gabriel José", "Cien años de soledad / Gabriel García Márquez", "Sudamericana,^c1967",
                "1967", false, "García Márquez, G. (1967). Cien años de soledad. Sudamericana."},
        CasoAPA{"Pérez, Juan\\López, Ana", "T", "", "", false, "Pérez, J. & López, A. T"},
        CasoAPA{"Ruiz, Bea\\Soto, Dan\\Vega, Eva", "T", "", "", false, "Ruiz, B., Soto, D. & Vega, E. T"},
        CasoAPA{"Pérez, Juan, ed.", "T", "", "", false, "Pérez, J. (ed.) T"},
        CasoAPA{"Pérez, Juan, 1950-", "T", "", "", false, "Pérez, J. 1950- T"},
        CasoAPA{"UNAM\\Pérez, Juan", "T", "", "", false, "UNAM & Pérez, J. T"},
        CasoAPA{"", "Anónimo", "Trillas:", "2000", false, "-- (2000). Anónimo. Trillas."},
        CasoAPA{"Pérez, Juan", "Título", "Trillas", "2001", true,
                "Pérez, J. ###(2001). &&&Título&&&. Trillas. ISBN 970-1. [QA76]"},
        CasoAPA{"Pérez,Juan", "Química :teoría;práctica", "", "", false, "Pérez, J. Química: teoría; práctica"}));

TEST(FormateaAutoresAPA, PapelesEntreParentesis)
{
    // Here two spaces stand before the role, while the full reference for "ed." above has one.
    EXPECT_EQ(FormateaAutoresAPA(QStringLiteral("Pérez, Juan, comp.")), "Pérez, J.  (comp.)");
    EXPECT_EQ(FormateaAutoresAPA(QString()), "");
}

class ListaTemas : public q9::pruebas::BaseDatosPrueba {};

TEST_F(ListaTemas, MateriasNumeradas)
{
    // The text shown comes from etiquetasinfo, not from contenido. An "a" opens a numbered subject
    // and the other subfields join it with a dash, so the "x" of tag 600, with no "a" before it,
    // gives "-Biografía" without a number. The NULL under Arte still brings its dash. Tag 245 is
    // left out, and Arte precedes Puebla although it was inserted later, because 650 comes before
    // 651.
    Sql("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, etiquetasinfo) VALUES "
        "(8001, 650, 'a', 'x', 'Historia'), (8001, 650, 'x', 'x', 'Siglo XX'), (8001, 650, 'z', 'x', 'México'),"
        "(8001, 651, 'a', 'x', 'Puebla'), (8001, 650, 'a', 'x', 'Arte'), (8001, 245, 'a', 'x', 'Título'),"
        "(8001, 650, 'v', 'x', NULL), (8001, 600, 'x', 'x', 'Biografía');");
    EXPECT_EQ(ListaTemasFicha(8001, QStringLiteral("texto")),
              "-Biografía\r\n1. Historia-Siglo XX-México\r\n2. Arte-\r\n3. Puebla");
    EXPECT_EQ(ListaTemasFicha(8001, QStringLiteral("html")),
              "-Biografía<br />1. Historia-Siglo XX-México<br />2. Arte-<br />3. Puebla");
    // Neither id 0 nor a record without rows is an error; both give an empty text.
    EXPECT_EQ(ListaTemasFicha(0, QStringLiteral("texto")), "");
    EXPECT_EQ(ListaTemasFicha(8002, QStringLiteral("texto")), "");
}

}  // namespace
