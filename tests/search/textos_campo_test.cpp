/*
 * Checks the text helpers behind the search window's views: escaping for XML, removing subfield
 * codes, finding indicators, reading 856 links, completing addresses and reading Roman numerals.
 * Most of it is tables: each row holds an input and the exact result as UTF-8 literals, and a
 * parameterised test turns both into QString and compares them. The indicator test builds a small
 * record in memory instead, and no database is set up. Expected spaces and punctuation are part of
 * the result, so a change in a helper's trimming shows up here.
 */
#include "search/textos_campo.h"

#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

using namespace q9::search;
using q9::records::Arreglo2D;
using q9::records::DatosFicha;

namespace {

// Shared by the escaping, code-removal and address tables. fromUtf8 reads a plain pointer up to
// its first NUL, so a row cannot carry a NUL character inside its text.
struct Caso {
    const char *entrada;
    const char *salida;
};

class EscapaTextoXMLTest : public ::testing::TestWithParam<Caso> {};
TEST_P(EscapaTextoXMLTest, TextoSeguroParaXML)
{
    EXPECT_EQ(EscapaTextoXML(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().salida));
}
// The input is taken as raw text, so the & of a typed "&lt;" is escaped again. A CR LF pair turns
// into {{ENTER}}, while a lone LF stays. In "a<sup>b<sup>c</sup>" the one closing tag pairs with
// the nearest opening one, and the first is escaped. The "a\x01" literal is split before "b"
// because a hex escape takes in every hex digit that follows: joined, it would be read as the
// single character 0x1B.
INSTANTIATE_TEST_SUITE_P(
    Casos, EscapaTextoXMLTest,
    ::testing::Values(Caso{"Ciencia & arte", "Ciencia &amp; arte"}, Caso{"H<sup>2</sup>O", "H<sup>2</sup>O"},
                      Caso{"<b>'x' \"y\"</b>", "&lt;b&gt;&apos;x&apos; &quot;y&quot;&lt;/b&gt;"},
                      Caso{"uno\r\ndos", "uno{{ENTER}}dos"}, Caso{"   ", ""}, Caso{"  a &lt; b ", "a &amp;lt; b"},
                      // Characters XML cannot hold are left out; tab, LF, CR stay.
                      Caso{"a\x01"
                           "b\x0B"
                           " c\x1F\x1E\x1D",
                           "ab c"},
                      Caso{"uno\tdos\nfin", "uno\tdos\nfin"}, Caso{"x\xEF\xBF\xBEy\xEF\xBF\xBF", "xy"},
                      // Only a <sup> that closes becomes markup.
                      Caso{"H<sup>2", "H&lt;sup&gt;2"}, Caso{"H2</sup>O", "H2&lt;/sup&gt;O"},
                      Caso{"a<sup>b<sup>c</sup>", "a&lt;sup&gt;b<sup>c</sup>"},
                      Caso{"</sup>x<sup>1</sup><sup>", "&lt;/sup&gt;x<sup>1</sup>&lt;sup&gt;"}));

TEST(SinCaracteresNoXML, SustitutosSueltos)
{
    // These four bytes are U+1D11E, in UTF-16 the two units D834 DD1E, which must survive
    // together. The D800 below is followed by "b" and the DC00 comes after "b", so neither has a
    // partner and both are dropped.
    const QString par = QString::fromUtf8("\xF0\x9D\x84\x9E");  // a pair stays
    EXPECT_EQ(SinCaracteresNoXML(QStringLiteral("a") + par + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00)),
              QStringLiteral("a") + par + QStringLiteral("b"));
}

class LimpiaCodigosTest : public ::testing::TestWithParam<Caso> {};
TEST_P(LimpiaCodigosTest, QuitaLosCodigos)
{
    // The function takes its argument by reference and changes it as well as returning it, so it
    // needs a variable here; the last check holds the two results equal.
    QString texto = QString::fromUtf8(GetParam().entrada);
    const QString r = LimpiaCodigosSubcampo(texto);
    EXPECT_EQ(r, QString::fromUtf8(GetParam().salida));
    EXPECT_EQ(texto, r);
}
// In "^aGarcía, J.,^d1950- /" the leading code vanishes, the inner ^d becomes a space and the
// closing " /" goes, which gives "García, J., 1950-". A text that does not begin with a code keeps
// its "^b" as typed, though its CR LF still becomes one space.
INSTANTIATE_TEST_SUITE_P(Casos, LimpiaCodigosTest,
                         ::testing::Values(Caso{"^aGarcía, J.,^d1950- /", "García, J., 1950-"},
                                           Caso{"  Sin codigos ^b aquí\r\nfin ", "Sin codigos ^b aquí fin"},
                                           Caso{"   ", ""}, Caso{"^aTítulo :^bsubtítulo /", "Título : subtítulo"},
                                           Caso{"^aNombre,", "Nombre"}, Caso{"^a", ""}));

DatosFicha fichaConIndicadores()
{
    DatosFicha f;
    // The first index is the column and the second the row: 8 columns by 4 rows. Only columns 0 to
    // 3 are filled: first indicator, second indicator, tag and subfield.
    f.etiquetas = Arreglo2D::Tabla(8, 4);
    const struct {
        const char *i1;
        const char *i2;
        int tag;
        const char *sub;
    } filas[] = {{"#", "0", 650, "a"}, {"#", "0", 650, "x"}, {"1", "7", 650, "a"}, {"4", "1", 856, "u"}};
    for (int i = 0; i < 4; ++i) {
        f.etiquetas[0][i] = QString::fromLatin1(filas[i].i1);
        f.etiquetas[1][i] = QString::fromLatin1(filas[i].i2);
        f.etiquetas[2][i] = filas[i].tag;
        f.etiquetas[3][i] = QString::fromLatin1(filas[i].sub);
    }
    // Replaces the "1" the loop has just stored for the 856 row with a null value, so this has to
    // come after the loop.
    f.etiquetas[1][3] = QVariant();
    return f;
}

// The last argument counts from 1 the rows where both tag and subfield match. For 650 "a" these
// are rows 0 and 2, since row 1 is an "x", so occurrence 2 gives "17". Occurrences 0 and 3 and a
// capital "A" find nothing and give an empty text. A null second indicator adds nothing, which
// leaves "4" for the 856.
TEST(ValorSubcampoFicha, IndicadoresDeLaOcurrencia)
{
    const DatosFicha f = fichaConIndicadores();
    EXPECT_EQ(ValorSubcampoFicha(f, 650, "a", 1), "#0");
    EXPECT_EQ(ValorSubcampoFicha(f, 650, "a", 2), "17");
    EXPECT_EQ(ValorSubcampoFicha(f, 650, "a", 3), "");
    EXPECT_EQ(ValorSubcampoFicha(f, 650, "A", 1), "");
    EXPECT_EQ(ValorSubcampoFicha(f, 650, "a", 0), "");
    EXPECT_EQ(ValorSubcampoFicha(f, 856, "u", 1), "4");
}

// What a view shows of each link of an 856 text ("text -> address"), read by its codes.
struct CasoLigas {
    // Becomes the test's name through the lambda at the end of the table, so it may hold only
    // letters, digits and underscores and must not repeat.
    const char *nombre;
    const char *texto;
    std::vector<const char *> ligas;
};
class LigasTag856Test : public ::testing::TestWithParam<CasoLigas> {};
TEST_P(LigasTag856Test, TextoYDireccionDeCadaLiga)
{
    // Both lists are compared whole, so a missing, extra or misplaced link fails as much as a
    // wrong text.
    QStringList vistas, esperadas;
    for (const Liga856 &l : DecodificaTag856(QString::fromUtf8(GetParam().texto))) {
        const LigaVista v = VistaLiga856(l);
        vistas << v.texto + QStringLiteral(" -> ") + v.direccion;
    }
    for (const char *l : GetParam().ligas)
        esperadas << QString::fromUtf8(l);
    EXPECT_EQ(vistas, esperadas);
}
INSTANTIATE_TEST_SUITE_P(
    Casos, LigasTag856Test,
    ::testing::Values(CasoLigas{"texto_tras_la_direccion",
                                "^uhttp://example.org/b^yTexto de la liga",
                                {"Texto de la liga -> http://example.org/b"}},
                      CasoLigas{"otros_subcampos_no_son_texto",
                                "^3detail^uhttp://example.org/a^qp",
                                {"http://example.org/a -> http://example.org/a"}},
                      CasoLigas{"dos_campos",
                                "^uhttp://example.org/1^yUno\r\n^uhttp://example.org/2^yDos",
                                {"Uno -> http://example.org/1", "Dos -> http://example.org/2"}},
                      CasoLigas{"texto_antes_de_la_direccion",
                                "^yTexto antes^uhttp://example.org/c",
                                {"Texto antes -> http://example.org/c"}},
                      CasoLigas{
                          "texto_y_otros_en_un_registro",
                          "^uhttp://example.org/b^yTexto de la liga\r\n^3detail^uhttp://example.org/a^qp",
                          {"Texto de la liga -> http://example.org/b", "http://example.org/a -> http://example.org/a"}},
                      CasoLigas{"sin_texto_y_portada",
                                "^uhttp://a.mx^y_^qHTML^uhttp://b^yB^q P T A",
                                {"http://a.mx -> http://a.mx", "http://b -> http://b"}},
                      CasoLigas{"codigos_en_mayusculas", "^Uhttp://a.mx^YVer^QPDF", {"Ver -> http://a.mx"}},
                      CasoLigas{"palabras_tras_la_direccion", "^uhttp://a.mx Ver más", {"Ver más -> http://a.mx"}},
                      CasoLigas{"primer_texto", "^uhttp://a.mx^yUno^yOtro", {"Uno -> http://a.mx"}},
                      CasoLigas{"circunflejo_de_los_datos",
                                "^uhttp://e.mx/^^x^y^^ con circunflejo",
                                {"^ con circunflejo -> http://e.mx/^x"}},
                      CasoLigas{"direccion_sola", " www.biblioteca.mx ", {"www.biblioteca.mx -> www.biblioteca.mx"}},
                      CasoLigas{"sin_direccion", "^yTexto^zNota", {}}),
    [](const auto &i) { return std::string(i.param.nombre); });

class NormalizaURLTest : public ::testing::TestWithParam<Caso> {};
TEST_P(NormalizaURLTest, DireccionNavegable)
{
    // The program's folder is known only once the application object exists, and the table is
    // built apart from it, so rows carry the mark {programa} and it is filled in here.
    QString esperado = QString::fromUtf8(GetParam().salida);
    esperado.replace(QStringLiteral("{programa}"), QCoreApplication::applicationDirPath());
    EXPECT_EQ(NormalizaURL(QString::fromUtf8(GetParam().entrada)), esperado);
}
INSTANTIATE_TEST_SUITE_P(Casos, NormalizaURLTest,
                         ::testing::Values(Caso{"https://a.mx", "https://a.mx"}, Caso{"mailto:x@y", "mailto:x@y"},
                                           Caso{"ws://a.mx/x", "ws://a.mx/x"}, Caso{"doi:10.1000/1", "doi:10.1000/1"},
                                           Caso{"www.unam.mx", "http://www.unam.mx"},
                                           Caso{"intranet", "http://intranet"},
                                           Caso{"C:\\docs\\a.pdf", "file://C:\\docs\\a.pdf"},
                                           Caso{"\\\\servidor\\docs\\a.pdf", "file://\\\\servidor\\docs\\a.pdf"},
                                           Caso{"docs\\a.pdf", "file://{programa}/docs\\a.pdf"},
                                           Caso{"/docs/a.pdf", "file://{programa}/docs/a.pdf"},
                                           Caso{"ver en sitio http://a.mx", "http://a.mx"}, Caso{"", "http://"}));

struct CasoRomano {
    const char *texto;
    int valor;
};
class RomanoTest : public ::testing::TestWithParam<CasoRomano> {};
TEST_P(RomanoTest, ValorDelNumeral) { EXPECT_EQ(RomanoANumero(QString::fromUtf8(GetParam().texto)), GetParam().valor); }
// MCMXCIV adds up as 1000 + (1000 - 100) + (100 - 10) + (5 - 1) = 1994. A foreign letter after
// valid ones does not spoil them, so "XIQ" is 11, but as the first character it gives -1, and so
// does a leading space. The long run of M gives -1 too, not a sum.
INSTANTIATE_TEST_SUITE_P(Casos, RomanoTest,
                         ::testing::Values(CasoRomano{"MCMXCIV", 1994}, CasoRomano{"mcmxciv", 1994},
                                           CasoRomano{"IV", 4}, CasoRomano{"XIQ", 11}, CasoRomano{"", -1},
                                           CasoRomano{"   ", -1}, CasoRomano{" X", -1}, CasoRomano{"Abc", -1},
                                           CasoRomano{"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", -1}));

}  // namespace
