/*
 * Table-driven checks of three text functions for catalogue fields: AsistenteMARC turns typed
 * punctuation into subfield codes, NormalizaIndicadores replaces blanks and stray characters, and
 * FormateaSubcampos puts subfields on lines of their own. Parameterised tests take input and
 * expected output from the tables, and one plain test covers users for whom the assistant is
 * switched off. The assistant's tests run on a database because its switch is a configuration row;
 * the other two work on strings alone.
 */
#include "core/sesion.h"
#include "records/asistente_marc.h"

#include "support/base_datos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

using namespace q9::records;

namespace {

struct CasoAsistente {
    // Becomes the suffix of the test's name, so GoogleTest needs it unique in the table and made
    // of ASCII letters, digits and underscores.
    const char *nombre;
    const char *tag;
    const char *texto;
    const char *esperado;
};

// The assistant reads MARC_ASSIST_OFF from the configuration table at every call.
class AsistenteMARCTest : public q9::pruebas::BaseDatosPrueba, public ::testing::WithParamInterface<CasoAsistente> {};

TEST_P(AsistenteMARCTest, ReescribeElCampo)
{
    const CasoAsistente &c = GetParam();
    QString tag = QString::fromUtf8(c.tag), texto = QString::fromUtf8(c.texto);
    // despues starts as "x" so that finding it empty afterwards proves the call cleared it. That
    // is checked for four tags, even when the text itself is empty, as in the case vacio.
    QString antes, despues = QStringLiteral("x");
    AsistenteMARC(tag, texto, antes, despues);
    EXPECT_EQ(texto, QString::fromUtf8(c.esperado));
    EXPECT_EQ(antes, "");
    if (tag == "245" || tag == "250" || tag == "260" || tag == "490") {
        EXPECT_EQ(despues, "");
    }
}

// Where separators compete, the table fixes the winner: in "Uno: dos; tres" the semicolon gets ^b
// and the colon stays as punctuation. An empty 245, 250 or 50 becomes "^a", but an empty 260 stays
// empty. The spelling of the tag matters too: "20" joins two ISBNs with a bare ^a, while "020"
// puts a line break before it.
INSTANTIATE_TEST_SUITE_P(
    Casos, AsistenteMARCTest,
    ::testing::Values(
        CasoAsistente{"titulo", "245", "El libro: una historia / Juan Pérez",
                      "^aEl libro :^buna historia /^cJuan Pérez"},
        CasoAsistente{"titulo_paralelo", "245", "^aManual de campo = Field manual / Ana Ruiz",
                      "^aManual de campo =^bField manual /^cAna Ruiz"},
        CasoAsistente{"titulo_con_codigos", "245", "^aTítulo^bsubtítulo^cautor", "^aTítulo :^bsubtítulo /^cautor"},
        CasoAsistente{"titulo_punto_y_coma_gana", "245", "Uno: dos; tres", "^aUno : dos ;^btres"},
        CasoAsistente{"titulo_en_dos_lineas", "245", "El libro\r\n: historia", "^aEl libro :^bhistoria"},
        CasoAsistente{"titulo_vacio", "245", "", "^a"},
        CasoAsistente{"edicion", "250", "2a ed. / revisada por Luis Soto", "^a2a ed. /^brevisada por Luis Soto"},
        CasoAsistente{"edicion_barra_antes_que_igual", "250", "2a ed. = 2nd ed. / rev.", "^a2a ed. = 2nd ed. /^brev."},
        CasoAsistente{"edicion_vacia", "250", "", "^a"},
        CasoAsistente{"publicacion", "260", "México: Editorial Norte, 2001", "México :^bEditorial Norte,^c2001"},
        CasoAsistente{"publicacion_dos_lugares", "260", "Madrid ; Barcelona : Alianza, 1999",
                      "Madrid ;^aBarcelona :^bAlianza,^c1999"},
        CasoAsistente{"publicacion_fabricante", "260", "^aMéxico : Porrúa, 2001 ^eMadrid ^bImprenta",
                      "^aMéxico :^bPorrúa, 2001^eMadrid :^fImprenta"},
        CasoAsistente{"publicacion_coma_antes_de_editorial", "260", "México, D.F.: Trillas", "México, D.F. :^bTrillas"},
        CasoAsistente{"descripcion", "300", "250 p. : il. ; 21 cm. + 1 disco", "250 p. :^bil. ;^c21 cm. +^e1 disco"},
        CasoAsistente{"descripcion_con_codigos", "300", "250 p.^bil.^c21 cm.^e1 disco",
                      "250 p. :^bil. ;^c21 cm. +^e1 disco"},
        CasoAsistente{"serie", "490", "Serie Ciencia ; núm. 12", "Serie Ciencia ;^vnúm. 12"},
        CasoAsistente{"serie_con_codigo", "490", "^aSerie^vnúm. 12", "^aSerie ;^vnúm. 12"},
        CasoAsistente{"isbn", "20", "970-12-345 / 970-67-890", "970-12-345^a970-67-890"},
        CasoAsistente{"isbn_con_tres_digitos", "020", "970-12-345 / 970-67-890", "970-12-345\r\n^a970-67-890"},
        CasoAsistente{"clasificacion", "82", "972.01  M48", "^a972.01 M48"},
        CasoAsistente{"clasificacion_vacia", "50", "", "^a"},
        CasoAsistente{"materias", "650", "Historia \\ Política", "Historia\r\n^aPolítica"},
        CasoAsistente{"nombres", "700", "Pérez, Juan /López, Ana", "Pérez, Juan\r\n^aLópez, Ana"},
        CasoAsistente{"contenido_conserva_barra", "505", "Parte 1 / Parte 2", "Parte 1 / Parte 2"},
        CasoAsistente{"nota_conserva_lineas", "500", "Uno\r\nDos", "Uno\r\nDos"},
        CasoAsistente{"liga", "856", "^a  x ,\r\n^uhttp://a.b", "^ax,^uhttp://a.b"},
        CasoAsistente{"vacio", "260", "", ""}),
    [](const auto &info) { return std::string(info.param.nombre); });

class AsistenteApagado : public q9::pruebas::BaseDatosPrueba {};

TEST_F(AsistenteApagado, ListaDeUsuariosSinAsistente)
{
    // A user is listed between bars, so two neighbours give a double bar. An UPDATE adds no row,
    // so the setting must already exist in the test database.
    Sql("UPDATE config_quirva.configuracion SET valor = '|Ana||pedro|' WHERE descripcion = 'MARC_ASSIST_OFF'");
    auto corre = [](const QString &usuario) {
        q9::core::sesion().UsuarioActual = usuario;
        // The assistant would turn this text into "Serie ;^v1", so getting it back untouched shows
        // that it was off.
        QString tag = QStringLiteral("490"), texto = QStringLiteral("Serie ; 1"), antes, despues;
        AsistenteMARC(tag, texto, antes, despues);
        return texto;
    };
    EXPECT_EQ(corre(QStringLiteral("Ana")), "Serie ; 1");
    EXPECT_EQ(corre(QStringLiteral("pedro")), "Serie ; 1");
    // The comparison is exact: 'ana' is not '|Ana|'.
    EXPECT_EQ(corre(QStringLiteral("ana")), "Serie ;^v1");
}

struct CasoIndicadores {
    const char *entrada;
    const char *salida;
};
class NormalizaIndicadoresTest : public ::testing::TestWithParam<CasoIndicadores> {};
TEST_P(NormalizaIndicadoresTest, CambiaBlancosYCaracteresSueltos)
{
    QString ind = QString::fromUtf8(GetParam().entrada);
    // The result comes back both as the return value and in the argument, so the two are compared
    // separately.
    EXPECT_EQ(NormalizaIndicadores(QStringLiteral("245"), ind), QString::fromUtf8(GetParam().salida));
    EXPECT_EQ(ind, QString::fromUtf8(GetParam().salida));
}
// Digits survive and the other characters in these pairs become #, so " 0" gives "#0". Empty input
// stays empty and is not padded to two positions.
INSTANTIATE_TEST_SUITE_P(Casos, NormalizaIndicadoresTest,
                         ::testing::Values(CasoIndicadores{"1\\", "1#"}, CasoIndicadores{" 0", "#0"},
                                           CasoIndicadores{"/*", "##"}, CasoIndicadores{"_?", "##"},
                                           CasoIndicadores{"^#", "##"}, CasoIndicadores{"10", "10"},
                                           CasoIndicadores{"", ""}));

struct CasoSubcampos {
    const char *entrada;
    const char *salida;
};
class FormateaSubcamposTest : public ::testing::TestWithParam<CasoSubcampos> {};
TEST_P(FormateaSubcamposTest, UnSubcampoPorLinea)
{
    EXPECT_EQ(FormateaSubcampos(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().salida));
}
// A hyphen after a space opens a new ^x and is kept in it. ^X is lowered and gains a missing
// hyphen, while ^y-1900 gets no second one. Three line breaks in a row leave one empty ^a line,
// not two. A leading ^e does not stay a subfield of its own: the whole text, code included, goes
// behind ^x-.
INSTANTIATE_TEST_SUITE_P(
    Casos, FormateaSubcamposTest,
    ::testing::Values(CasoSubcampos{"Historia -Siglo XX -Fuentes", "^aHistoria\r\n^x-Siglo XX\r\n^x-Fuentes"},
                      CasoSubcampos{"uno\r\n\r\n\r\ndos", "^auno\r\n^a\r\n^ados"},
                      CasoSubcampos{"^AJuárez\r\n^XSiglo XX", "^aJuárez\r\n^x-Siglo XX"},
                      CasoSubcampos{"^eTexto", "^x-^eTexto"}, CasoSubcampos{"^2lcsh", "^2lcsh"},
                      CasoSubcampos{"^y-1900", "^y-1900"}, CasoSubcampos{"Liga^uhttp://x", "^aLiga\r\n^uhttp://x"},
                      CasoSubcampos{"", ""}));

}  // namespace
