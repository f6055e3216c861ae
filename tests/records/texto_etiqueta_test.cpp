/*
 * Checks the text built for a tag from a record's tag table, and the reading of a tag from a
 * delimited record string. tabla() turns short row literals into the column-first array that the
 * routine takes, and most checks compare the returned text for a list of three-digit tags.
 * Indicators, positions and the entry counter come back through reference arguments. The counter
 * belongs to the caller, who keeps it between calls to go on numbering and sets it to 0 to start
 * again. The display order of tags is checked on a freshly reset session.
 */
#include "records/ficha.h"
#include "records/sesion_records.h"
#include "records/texto_etiqueta.h"

#include "support/qt_gtest.h"

#include <gtest/gtest.h>

using namespace q9::records;

namespace {

// The defaults let a case give just tag, subfield and data. The indicators are QVariant so that a
// row can also carry a null one, as opposed to the "#" of a blank indicator.
struct Fila {
    int tag;
    const char *subcampo;
    const char *datos;
    QVariant ind1 = QStringLiteral("#");
    QVariant ind2 = QStringLiteral("#");
    int jerarquia = 1;
    int posicion = 1;
};

// A tag table as a load gives it: [column][row], rows in the order given.
Arreglo2D tabla(const std::vector<Fila> &filas)
{
    Arreglo2D a = Arreglo2D::Tabla(8, static_cast<int>(filas.size()));
    for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
        const Fila &f = filas[i];
        a[EtqInd1][i] = f.ind1;
        a[EtqInd2][i] = f.ind2;
        a[EtqTag][i] = f.tag;
        a[EtqSubcampo][i] = QString::fromUtf8(f.subcampo);
        a[EtqDatos][i] = QString::fromUtf8(f.datos);
        // Both text columns get the same value, so these cases do not show which of the two the
        // routine reads.
        a[EtqContenido][i] = QString::fromUtf8(f.datos);
        a[EtqJerarquia][i] = f.jerarquia;
        a[EtqPosicion][i] = f.posicion;
    }
    return a;
}

// lista holds tags of three digits run together, so "100110111" means 100, 110 and 111. With
// conCodigos the text keeps its codes, as in "^aTítulo"; without it the result is card text, with
// numbering and punctuation added.
struct CasoTexto {
    const char *nombre;
    const char *lista;
    bool conCodigos;
    std::vector<Fila> filas;
    const char *esperado;
};

// The plain TEST cases further down share this suite name but do not use the fixture; the
// parameterised ones run under "Casos/TextoDeEtiqueta".
class TextoDeEtiqueta : public ::testing::TestWithParam<CasoTexto> {};

// The search goes on to the next tag until one gives text: for "100110111" without a 100 the
// result is the 110. A text of one character does not end it, so "a" from 100 is followed by
// "Instituto" from 110. A fourth tag in the list is not reached, hence the empty result for 130.
TEST_P(TextoDeEtiqueta, DaElTextoDelPrimerTagDeLaLista)
{
    const CasoTexto &c = GetParam();
    QString lista = QString::fromUtf8(c.lista), indicadores, posiciones;
    qint16 contador = 0;
    EXPECT_EQ(GetValorTagFromArreglo(lista, tabla(c.filas), c.conCodigos, false, indicadores, posiciones, contador),
              QString::fromUtf8(c.esperado));
    // The list is passed as a modifiable string, but the caller must get it back unchanged.
    EXPECT_EQ(lista, QString::fromUtf8(c.lista));
}

// In card text 650 is numbered in arabic and 700 in roman numerals, and a closing full stop is
// added unless the text ends in a comma: "García, Juan," gives "I. García, Juan, ". A number
// already in the data is kept and counts as one entry, whatever its value, so "2. Historia" is
// followed by "2. Arte". A leading X as in "Xavier" is not taken for a numeral. Subfields holding
// nothing but blanks and line breaks are dropped, and numeric ones appear just in coded text.
INSTANTIATE_TEST_SUITE_P(
    Casos, TextoDeEtiqueta,
    ::testing::Values(
        CasoTexto{"materia", "650", false, {{650, "a", "Historia"}, {650, "x", "Siglo XX"}}, "1. Historia-Siglo XX. "},
        CasoTexto{"asiento", "700", false, {{700, "a", "García, Juan,"}}, "I. García, Juan, "},
        CasoTexto{"notas",
                  "500",
                  false,
                  {{500, "a", "Primera nota"}, {500, "a", "Segunda nota"}},
                  "Primera nota CRLFSegunda nota "},
        CasoTexto{"captura",
                  "100",
                  true,
                  {{100, "a", "Pérez López, Juan,"}, {100, "d", "1950-"}},
                  "^aPérez López, Juan,^d1950-"},
        CasoTexto{"primer tag ausente",
                  "100110111",
                  false,
                  {{110, "a", "Universidad"}, {111, "a", "Congreso"}},
                  "Universidad "},
        CasoTexto{
            "texto corto no detiene", "100110", false, {{100, "a", "a"}, {110, "a", "Instituto"}}, "a Instituto "},
        CasoTexto{"cuarto tag nunca", "100110111130", false, {{130, "a", "Biblia"}}, ""},
        CasoTexto{"subcampo numérico fuera en tarjeta",
                  "245",
                  false,
                  {{245, "6", "880-01"}, {245, "a", "Título"}},
                  "Título "},
        CasoTexto{"subcampo numérico en captura",
                  "245",
                  true,
                  {{245, "6", "880-01"}, {245, "a", "Título"}},
                  "^6880-01^aTítulo"},
        CasoTexto{"solo saltos de línea", "500", true, {{500, "a", " \r\n \r\n"}, {500, "b", "x"}}, "^bx"},
        CasoTexto{"ruta de unidad", "856", false, {{856, "u", "C:\\docs\\a.pdf"}}, "file:///C:\\docs\\a.pdf\r\n"},
        CasoTexto{"ruta relativa", "856", true, {{856, "u", "docs\\a.pdf"}}, "^udocs\\a.pdf"},
        CasoTexto{"materia ya numerada",
                  "650",
                  false,
                  {{650, "a", "2. Historia"}, {650, "a", "Arte"}},
                  "2. Historia. 2. Arte. "},
        CasoTexto{"romano existente", "700", false, {{700, "a", "III. Título"}}, "III. Título. "},
        CasoTexto{"nombre que empieza con X", "700", false, {{700, "a", "Xavier, Luis"}}, "I. Xavier, Luis. "},
        CasoTexto{"nota con c y d",
                  "505",
                  false,
                  {{505, "a", "Uno"}, {505, "c", "Autor"}, {505, "d", "1999"}},
                  "Uno--Autor, 1999 "},
        CasoTexto{"serie", "490", false, {{490, "a", "Serie uno"}, {490, "a", "Serie dos"}}, "Serie uno. Serie dos "}),
    [](const auto &info) {
        std::string n = info.param.nombre;
        // GoogleTest accepts only letters, digits and underscores in these names, and they must
        // stay distinct after the replacement. "ruta relativa" becomes "ruta_relativa". The cast
        // matters because isalnum is undefined for negative values, which bytes of accented
        // letters can be.
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(TextoDeEtiqueta, IndicadoresYPosicionesDeLasFilasUsadas)
{
    QString lista = QStringLiteral("650"), indicadores, posiciones;
    qint16 contador = 0;
    // The three rows differ in indicators and positions to show which row each output comes from.
    // Indicators are taken from the first row, where null reads as "#", giving "##" and not "17"
    // or "24". Positions list hierarchy/position for the three rows, one per line.
    const Arreglo2D a = tabla({{650, "a", "Historia", QVariant(), QVariant(), 1, 1},
                               {650, "x", "Siglo XX", QStringLiteral("1"), QStringLiteral("7"), 1, 2},
                               {650, "a", "Arte", QStringLiteral("2"), QStringLiteral("4"), 2, 1}});
    EXPECT_EQ(GetValorTagFromArreglo(lista, a, true, true, indicadores, posiciones, contador),
              "^aHistoria^xSiglo XX^aArte");
    EXPECT_EQ(indicadores, "##");
    EXPECT_EQ(posiciones, "1/1\r\n1/2\r\n2/1");
    // Coded text gets no entry number, so the counter does not move.
    EXPECT_EQ(contador, 0);
}

TEST(TextoDeEtiqueta, ElContadorSigueEntreLlamadas)
{
    QString indicadores, posiciones;
    qint16 contador = 0;
    const Arreglo2D a =
        tabla({{600, "a", "Juárez, Benito"}, {650, "a", "Historia"}, {700, "a", "Pérez, Ana"}, {710, "a", "UNAM"}});
    QString l600 = QStringLiteral("600"), l650 = QStringLiteral("650");
    EXPECT_EQ(GetValorTagFromArreglo(l600, a, false, false, indicadores, posiciones, contador), "1. Juárez, Benito. ");
    EXPECT_EQ(GetValorTagFromArreglo(l650, a, false, false, indicadores, posiciones, contador), "2. Historia. ");
    // Subjects (600, 650) share one run of numbers and added entries (700, 710) another. The
    // routine does not restart by itself when the group changes; without this reset 700 would come
    // out as "III.".
    contador = 0;
    QString l700 = QStringLiteral("700"), l710 = QStringLiteral("710");
    EXPECT_EQ(GetValorTagFromArreglo(l700, a, false, false, indicadores, posiciones, contador), "I. Pérez, Ana. ");
    EXPECT_EQ(GetValorTagFromArreglo(l710, a, false, false, indicadores, posiciones, contador), "II. UNAM. ");
    // A number already written still counts.
    const Arreglo2D b = tabla({{650, "a", "2. Historia"}, {651, "a", "México"}});
    contador = 0;
    QString l651 = QStringLiteral("651");
    // The returned text is not needed here; the call is made for its effect on the counter, which
    // goes to 1 and not to the 2 written in the data.
    GetValorTagFromArreglo(l650, b, false, false, indicadores, posiciones, contador);
    EXPECT_EQ(contador, 1);
    EXPECT_EQ(GetValorTagFromArreglo(l651, b, false, false, indicadores, posiciones, contador), "2. México. ");
}

TEST(TextoDeEtiqueta, SinTextoNoDaNada)
{
    // Both outputs start with "x" to prove that the call clears them even when it finds no text.
    // The 245 row has text but is not in the list, and the 100 row holds just blanks.
    QString lista = QStringLiteral("100"), indicadores = QStringLiteral("x"), posiciones = QStringLiteral("x");
    qint16 contador = 0;
    EXPECT_EQ(GetValorTagFromArreglo(lista, tabla({{100, "a", "  "}, {245, "a", "Título"}}), false, true, indicadores,
                                     posiciones, contador),
              "");
    EXPECT_EQ(indicadores, "");
    EXPECT_EQ(posiciones, "");
    // A record without a tag table, or with fewer columns than eight.
    EXPECT_EQ(GetValorTagFromArreglo(lista, Arreglo2D(), false, true, indicadores, posiciones, contador), "");
    // Three rows do not help: with five columns the table is treated as having no text.
    EXPECT_EQ(GetValorTagFromArreglo(lista, Arreglo2D::Tabla(5, 3), false, true, indicadores, posiciones, contador),
              "");
    // A counter at its limit gives up.
    contador = 32767;
    QString l650 = QStringLiteral("650");
    EXPECT_EQ(
        GetValorTagFromArreglo(l650, tabla({{650, "a", "Historia"}}), false, false, indicadores, posiciones, contador),
        "");
}

// A case for the string reader: lista is again three-digit tags run together, and cadena holds
// fields divided by "¦", each starting with its tag.
struct CasoCadena {
    const char *lista;
    const char *cadena;
    const char *esperado;
};
class TextoDeCadena : public ::testing::TestWithParam<CasoCadena> {};
TEST_P(TextoDeCadena, LeeElPrimerTagEncontrado)
{
    QString lista = QString::fromUtf8(GetParam().lista), cadena = QString::fromUtf8(GetParam().cadena);
    EXPECT_EQ(GetValorTagFromCadena(lista, cadena), QString::fromUtf8(GetParam().esperado));
}
// The value runs from after the tag to the next "¦" or the closing "Ì", or to the end of the
// string if that mark is absent. The indicators stay in it, so 245 gives "10^aTítulo", while outer
// blanks go, so " 123 " gives "123". In "100245" the absent 100 is passed over.
INSTANTIATE_TEST_SUITE_P(Casos, TextoDeCadena,
                         ::testing::Values(CasoCadena{"008", "¦¦001123¦008030101s2001¦24510^aTítuloÌ", "030101s2001"},
                                           CasoCadena{"245", "¦¦001123¦008030101s2001¦24510^aTítuloÌ", "10^aTítulo"},
                                           CasoCadena{"100", "¦¦001123¦008030101s2001¦24510^aTítuloÌ", ""},
                                           CasoCadena{"100245", "¦¦001123¦008030101s2001¦24510^aTítuloÌ", "10^aTítulo"},
                                           CasoCadena{"001008", "¦¦001 123 ¦008xÌ", "123"},
                                           CasoCadena{"245", "¦¦24510^aSin marca", "10^aSin marca"},
                                           CasoCadena{"008", "", ""}));

TEST(TablaTagsMARC, OrdenDeDespliegue)
{
    // The reset comes first because the table is session state that another test may have filled
    // already.
    ReiniciarSesionRecords();
    InicializaTablaTagsMARC();
    const QStringList &t = TablaTagsMARC();
    // An ASSERT, since the checks below index up to 108. The order is for display and not numeric:
    // 013 comes before 008.
    ASSERT_EQ(t.size(), 109);
    EXPECT_EQ(t[0], "005");
    EXPECT_EQ(t[1], "013");
    EXPECT_EQ(t[2], "008");
    EXPECT_EQ(t[26], "245");
    EXPECT_EQ(t[108], "999");
    // A second call must rebuild or keep the table, not append to it, or the size would be 218.
    InicializaTablaTagsMARC();
    EXPECT_EQ(TablaTagsMARC().size(), 109);
}

}  // namespace
