// The catalogues' logic: tabs kept by module, the scroll bar's maximum, the list search, the
// required check, the deletion questions, and editor rows drawn from a real table's metadata.
#include "maintenance/catalogos.h"

#include "support/base_datos_prueba.h"

#include "core/conexion.h"

#include <gtest/gtest.h>

using namespace q9;
using namespace q9::maintenance;

namespace {

// Checks the catalogue rules mostly on hand-made field lists and values, with no window; the last
// test instead creates a table on the server and turns its metadata into editor rows. EspecCampo
// describes a column and ValorCampo what its editor holds, and the two lists are matched by
// position. That shared index is also what the required check returns. This helper turns the UTF-8
// literals into QString, accents included.
QString u(const char *s) { return QString::fromUtf8(s); }

struct CasoModulo {
    const char *modulo;
    const char *escrito;  // the value written back
    // In the order of removal, highest index first: taking out tab 7 leaves the indices 6 to 3
    // still right.
    QList<qint32> quitados;
};

// GoogleTest finds this by argument lookup, so it must stay in the struct's namespace; without it
// a failing case would be shown as raw bytes.
void PrintTo(const CasoModulo &c, std::ostream *os) { *os << '"' << c.modulo << '"'; }

class TabsPorModulo : public ::testing::TestWithParam<CasoModulo> {};

TEST_P(TabsPorModulo, QuitaEnSuOrden)
{
    // A local copy, because TabsQuitados may rewrite its argument; the written value is therefore
    // checked after the call.
    QString modulo = u(GetParam().modulo);
    EXPECT_EQ(TabsQuitados(modulo), GetParam().quitados);
    EXPECT_EQ(modulo, u(GetParam().escrito));
}

// An empty module is written back as "prestamos" and loses the same tabs, while an unknown one is
// kept as it is and loses none.
INSTANTIATE_TEST_SUITE_P(Modulos, TabsPorModulo,
                         ::testing::Values(CasoModulo{"analisis", "analisis", {7, 6, 5, 4, 3}},
                                           CasoModulo{"", "prestamos", {8, 7, 6, 5}},
                                           CasoModulo{"prestamos", "prestamos", {8, 7, 6, 5}},
                                           CasoModulo{"adquis", "adquis", {8, 4, 3}}, CasoModulo{"otro", "otro", {}}));

TEST(CatalogosLogica, MaximoDeLaBarraRedondeaAlPar)
{
    // Half the columns, ties going to the even number: 9 gives 4.5 and so 4, 11 gives 5.5 and so
    // 6, 13 gives 6.5 and so 6. For 6 and 8 columns the answer is -1 instead of a half.
    const QList<QPair<int, int>> casos{{6, -1}, {8, -1}, {9, 4}, {10, 5}, {11, 6}, {13, 6}, {30, 15}};
    for (const auto &[columnas, maximo] : casos)
        EXPECT_EQ(MaximoBarra(columnas), maximo) << columnas << " columnas";
}

// Keys are padded on the left to 10 characters, and longer ones keep their last 10. As plain text
// "9" sorts after "10"; padded, the blank in front of the 9 puts it first.
TEST(CatalogosLogica, LlaveRellenadaOrdenaComoNumero)
{
    EXPECT_EQ(LlaveRellenada(u("12")), u("        12"));
    EXPECT_EQ(LlaveRellenada(u("12345678901")), u("2345678901"));
    EXPECT_LT(LlaveRellenada(u("9")), LlaveRellenada(u("10")));
}

// From the row after the selected one, in lower case; whole values only when asked; no wrap.
TEST(CatalogosLogica, BuscarElementoList)
{
    // The selected row counts from 0, with -1 for none, but the result counts from 1, with 0 for
    // not found. From row 1, "centro" skips "Biblioteca Centro" and finds "CENTRO" at index 3,
    // hence 4; from row 3 nothing is left, hence 0.
    const QStringList nombres{u("Biblioteca Central"), u("Biblioteca Centro"), u("Norte"), u("CENTRO")};
    struct Caso {
        int seleccionada;
        const char *texto;
        bool completa;
        int esperado;
    };
    const Caso casos[] = {
        {-1, "centro", false, 2}, {1, "centro", false, 4}, {3, "centro", false, 0}, {-1, "centro", true, 4},
        {-1, "CENTR", false, 1},  {-1, "Norte", true, 3},  {2, "norte", false, 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(maintenance::BuscarElementoList(nombres, c.seleccionada, u(c.texto), c.completa), c.esperado)
            << c.texto << " desde " << c.seleccionada;
}

// Only required columns are checked, by type; the first failing row is the one reported.
TEST(CatalogosLogica, PrimerCampoInvalido)
{
    auto campo = [](const char *columna, const char *tipo, bool requerido, Editor editor = Editor::Texto) {
        EspecCampo e;
        e.columna = u(columna);
        e.tipo = u(tipo);
        e.requerido = requerido;
        e.editor = editor;
        return e;
    };
    const QList<EspecCampo> campos{campo("id", "integer", true),
                                   campo("nombre", "character varying", true),
                                   campo("nota", "character varying", false),
                                   campo("idbiblioteca", "integer", true, Editor::Combo),
                                   campo("alta", "date", true, Editor::Fecha),
                                   campo("analista", "character varying", true)};
    // Positions 2 and 5 stay empty on purpose: "nota" is optional, and "analista" passes empty
    // although it is marked required.
    auto valores = [](const char *id, const char *nombre, bool elegido, qint32 dato, bool fecha) {
        QList<ValorCampo> v(6);
        v[0].texto = u(id);
        v[1].texto = u(nombre);
        v[3].comboElegido = elegido;
        v[3].comboDato = dato;
        v[4].hayFecha = fecha;
        return v;
    };
    EXPECT_EQ(PrimerCampoInvalido(campos, valores("12", "Centro", true, 1, true)), -1);
    // Blanks around the number, a sign and decimals all pass, even for an integer column.
    EXPECT_EQ(PrimerCampoInvalido(campos, valores(" -12.5 ", "Centro", true, 1, true)), -1);
    // The id, the name, the combo and the date all fail here, and the first one, index 0, is
    // reported.
    EXPECT_EQ(PrimerCampoInvalido(campos, valores("12a", "", false, 0, false)), 0);
    // A leading digit is not enough: the whole text has to be a number.
    EXPECT_EQ(PrimerCampoInvalido(campos, valores("1; DELETE FROM catalogos.colecciones", "x", true, 1, true)), 0);
    EXPECT_EQ(PrimerCampoInvalido(campos, valores("", "x", true, 1, true)), 0);
    EXPECT_EQ(PrimerCampoInvalido(campos, valores("&H1F", "x", true, 1, true)), 0);
    EXPECT_EQ(PrimerCampoInvalido(campos, valores("12", "", true, 1, true)), 1);
    // A combo needs both a chosen entry and a nonzero key; this case lacks the key and the next
    // one the choice.
    EXPECT_EQ(PrimerCampoInvalido(campos, valores("12", "x", true, 0, true)), 3);
    EXPECT_EQ(PrimerCampoInvalido(campos, valores("12", "x", false, 1, true)), 3);
    EXPECT_EQ(PrimerCampoInvalido(campos, valores("12", "x", true, 1, false)), 4);
    EXPECT_EQ(MensajeCampoRequerido(u("* nombre")),
              u("El campo \"* nombre\" es obligatorio y no contiene un valor apropiado"));
}

TEST(CatalogosLogica, PreguntasDeBorrado)
{
    // The name is trimmed before it is quoted. The question's second line is indented by 20 blanks
    // here and for schools, but by 30 for collections.
    EXPECT_EQ(PreguntaBorrado(CatBibliotecas, u(" Central ")),
              u("Esta a punto de eliminar la Biblioteca \"Central\"\r\n") + QString(20, QLatin1Char(' '))
                  + u(" ¿ Desea continuar ?"));
    EXPECT_EQ(PreguntaBorrado(CatEscuelas, u("General")), u("Esta a punto de eliminar la Escuela \"General\"\r\n")
                                                              + QString(20, QLatin1Char(' '))
                                                              + u(" ¿ Desea continuar ?"));
    EXPECT_EQ(PreguntaBorrado(CatColecciones, u("Tesis")), u("Esta a punto de eliminar la Colección \"Tesis\"\r\n")
                                                               + QString(30, QLatin1Char(' '))
                                                               + u(" ¿ Desea continuar ?"));
}

// A new row's analista takes the first 10 characters of the session's analyst, whatever
// its box holds; a combo with no entry and an empty date give NULL.
TEST(CatalogosLogica, ValoresDeNuevaFila)
{
    QList<EspecCampo> campos(4);
    campos[0].columna = u("nombre");
    campos[1].columna = u("analista");
    campos[2].columna = u("idbiblioteca");
    campos[2].editor = Editor::Combo;
    campos[3].columna = u("alta");
    campos[3].editor = Editor::Fecha;
    QList<ValorCampo> v(4);
    v[0].texto = u("  con blancos  ");
    v[1].texto = u("otro");
    // The analyst's 12 characters are cut to "analista12", the box's "otro" is ignored, and the
    // blanks around the name are kept.
    const QVariantList r = ValoresNuevaFila(campos, v, u("analista1234"));
    EXPECT_EQ(r.value(0).toString(), u("  con blancos  "));
    EXPECT_EQ(r.value(1).toString(), u("analista12"));
    // An invalid QVariant is what stands for NULL.
    EXPECT_FALSE(r.value(2).isValid());
    EXPECT_FALSE(r.value(3).isValid());
    v[2].comboElegido = true;
    v[2].comboDato = 7;
    v[3].hayFecha = true;
    v[3].fecha = u("2026-12-14");
    const QVariantList s = ValoresNuevaFila(campos, v, QString());
    EXPECT_EQ(s.value(2).toString(), u("7"));
    EXPECT_EQ(s.value(3).toString(), u("2026-12-14"));
}

class CamposDeMetadatos : public pruebas::BaseDatosPrueba {};

// Editor rows from a real table's metadata: widths, limits, captions, required marks and
// the editor of each type.
TEST_F(CamposDeMetadatos, CadaTipoSuEditor)
{
    Sql(u("CREATE TABLE catalogos.prueba_campos (no_grupo smallint NOT NULL, inicio_vigencia date NOT NULL, "
          "fin_vigencia date, analista varchar(10), foto varchar(120), clave char(10), nota text, "
          "idbiblioteca integer)"));
    long cuenta = 0;
    QString error;
    const core::Recordset rs = core::ExecuteSQLrsParams(ConsultaMetadatos(), {u("prueba_campos")}, cuenta, error);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    // One entry more than the columns because it is indexed from 1: relaciones[8] belongs to the
    // eighth column, idbiblioteca, which comes out as c[7] with a combo.
    QVector<QString> relaciones(MaxColumnas + 1);
    relaciones[8] = u("select 1 as valor, 'x' as descripcion");
    const QList<EspecCampo> c = EspecsCampos(rs, relaciones);
    // All eight columns keep their place, even analista, which gets no editor, so positions still
    // match the table's.
    ASSERT_EQ(c.size(), 8);
    EXPECT_EQ(c[0].titulo, u("* No grupo"));
    EXPECT_EQ(c[0].ancho, 4);
    // The widths fit 150 twips a character plus 10: 4 give 610 and 10 give 1510. At that rate 120
    // characters would need 18010, yet foto gets 5260, the same as the unlimited text column.
    EXPECT_EQ(c[0].anchoTwips, 610);
    EXPECT_EQ(c[1].titulo, u("* Inicio vigencia"));
    EXPECT_EQ(c[1].editor, Editor::Fecha);
    EXPECT_EQ(c[2].titulo, u("Fin vigencia"));
    EXPECT_FALSE(c[2].requerido);
    EXPECT_TRUE(c[3].sinEditor);
    EXPECT_TRUE(c[4].foto);
    EXPECT_EQ(c[4].anchoTwips, 5260);
    EXPECT_EQ(c[4].ancho, 120);
    EXPECT_EQ(c[5].anchoTwips, 1510);
    EXPECT_EQ(c[6].ancho, 0);  // no limit
    EXPECT_EQ(c[6].anchoTwips, 5260);
    EXPECT_EQ(c[7].editor, Editor::Combo);
}

}  // namespace
