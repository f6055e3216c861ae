// Tags 300 and 260 rebuilt from the fixed fields.
#include "editor/campos_fijos.h"

#include "support/qt_gtest.h"

#include <gtest/gtest.h>

namespace q9::pruebas {
namespace {

using namespace editor;

// Table-driven tests of the functions that rebuild the text of tags 300 and 260, plus one of a
// list label. A case holds the inputs and the exact text expected, and its `nombre` becomes part
// of the test name. In these texts ^ and a letter open a subfield, and the punctuation joining two
// subfields sits at the end of the earlier one, as in "^a300 p. :^bil.".
struct Caso300 {
    const char *nombre;
    QString tag, codigo, esperado;
};

class Tag300 : public ::testing::TestWithParam<Caso300> {};

TEST_P(Tag300, MezclaLosCodigosEnElSubcampoB)
{
    EXPECT_EQ(CodigoEnTag300(GetParam().tag, GetParam().codigo), GetParam().esperado);
}

// Old codes in ^b are replaced but other text stays: "il., col." with "mapas" becomes "mapas,
// col.". With no codes, an empty tag gives "^b", while a tag holding nothing but codes becomes
// empty. Names must be unique and use letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Casos, Tag300,
    ::testing::Values(
        Caso300{"vacio", QString(), QStringLiteral("il., mapas"), QStringLiteral("^bil., mapas")},
        Caso300{"vacio_sin_codigos", QString(), QString(), QStringLiteral("^b")},
        Caso300{"a_b_c", QStringLiteral("^a250 p. :^bil. ;^c21 cm."), QStringLiteral("mapas"),
                QStringLiteral("^a250 p. :^bmapas ;^c21 cm.")},
        Caso300{"solo_a", QStringLiteral("^a300 p."), QStringLiteral("il."), QStringLiteral("^a300 p. :^bil.")},
        Caso300{"conserva_otro_texto_de_b", QStringLiteral("^a90 p. :^bil., col. ;^c28 cm."), QStringLiteral("mapas"),
                QStringLiteral("^a90 p. :^bmapas, col. ;^c28 cm.")},
        Caso300{"borrar_codigos", QStringLiteral("^bil., mapas"), QString(), QString()},
        Caso300{"sin_a_ni_b", QStringLiteral("^c21 cm."), QStringLiteral("il."), QStringLiteral("^bil. ;^c21 cm.")}),
    [](const auto &i) { return std::string(i.param.nombre); });

struct Caso260 {
    const char *nombre;
    QString tag, fecha1, fecha2;
    // True changes the dates alone. False also rewrites the place from `lugar`, and an empty
    // `lugar` removes ^a, as in pais_primero_sin_a.
    bool soloFechas;
    QString lugar, esperado;
};

class Tag260 : public ::testing::TestWithParam<Caso260> {};

TEST_P(Tag260, ReconstruyeLugarEditorialYFechas)
{
    const Caso260 &c = GetParam();
    EXPECT_EQ(ActualizaTag260(c.tag, c.fecha1, c.fecha2, c.soloFechas, c.lugar), c.esperado);
}

// Dates 2001 and 1999 give "2001, c1999", but 1999 alone as the second date has no c. The comma
// before ^c is added when missing, even without dates, and is not doubled when "^bLimusa," already
// ends in one. Subfields after ^c, such as ^e, are kept.
INSTANTIATE_TEST_SUITE_P(
    Casos, Tag260,
    ::testing::Values(
        Caso260{"fechas_sin_c",
                QStringLiteral("^bLimusa"),
                QStringLiteral("2001"),
                QStringLiteral("1999"),
                true,
                {},
                QStringLiteral("^bLimusa,^c2001, c1999")},
        Caso260{"sin_fechas_solo_coma", QStringLiteral("^bLimusa"), {}, {}, true, {}, QStringLiteral("^bLimusa,")},
        Caso260{"vacio_sin_fechas", QString(), {}, {}, true, {}, QStringLiteral(",")},
        Caso260{"reemplaza_c",
                QStringLiteral("^aMéxico :^bLimusa,^c1990^eImprenta"),
                QStringLiteral("2001"),
                {},
                true,
                {},
                QStringLiteral("^aMéxico :^bLimusa,^c2001^eImprenta")},
        Caso260{"solo_segunda",
                QStringLiteral("^bLimusa,"),
                {},
                QStringLiteral("1999"),
                true,
                {},
                QStringLiteral("^bLimusa,^c1999")},
        Caso260{"lugar_editorial_fechas",
                QStringLiteral("^aParís :^bLimusa,^c1990"),
                QStringLiteral("2001"),
                {},
                false,
                QStringLiteral("México"),
                QStringLiteral("^aMéxico :^bLimusa,^c2001")},
        Caso260{"pais_primero_sin_a",
                QStringLiteral("^aParís :^bLimusa,^c1990"),
                QStringLiteral("2001"),
                {},
                false,
                {},
                QStringLiteral("^bLimusa,^c2001")},
        Caso260{"solo_lugar", QString(), {}, {}, false, QStringLiteral("México"), QStringLiteral("^aMéxico")}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST(CamposFijos, ElementoDeListaConCodigoAlineado)
{
    // A two-letter code gets a leading space, so " mx" takes the same three places as "spa" and
    // the names line up in a fixed-width list.
    EXPECT_EQ(ItemCodigo(QStringLiteral("mx"), QStringLiteral("México")), QStringLiteral(" mx - México"));
    EXPECT_EQ(ItemCodigo(QStringLiteral("spa"), QStringLiteral("Español")), QStringLiteral("spa - Español"));
}

}  // namespace
}  // namespace q9::pruebas
