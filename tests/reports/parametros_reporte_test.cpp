// The report parameters: grouping placeholders, each filter type's condition with its values
// bound, the checks before a run, and the parameter window over a real database (typed text
// reaching the server as typed, full-text words, the server's error).
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/ventana_modal.h"

#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/ui/controles_tema.h"
#include "reports/conexion_reportes.h"
#include "reports/parametros_reporte.h"
#include "reports/sesion_reports.h"
#include "reports/ui/rep_parametros.h"
#include "reports/ui/rep_visualizacion.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::dialogosPrueba;
using q9::reports::ui::RepParametros;

namespace {

// Checks how a report's grouping and filter choices become a query with bound values, at two
// levels. The first tests call the builder and the validator directly with a hand-made
// EleccionParametros; the later ones drive RepParametros over rows in a test database. Both levels
// depend on the definition held in the shared sesionReports(), so it has to be filled before the
// call or before the window is built. In the window tests control runs from Abrir through Elegir
// and Aceptar to the viewer, and the outcome is read back from the session's RsReporte, the
// recorded SQL and the captured message boxes.
QString u(const char *s) { return QString::fromUtf8(s); }

// Adds one filter per row, given as name, type and filtSQL. The four session lists run in
// parallel, so each row must add one entry to each of them. Entries are appended, so a filter's
// index equals its row here when the lists start out empty.
void Filtrables(const QList<QStringList> &campos)
{
    SesionReports &s = sesionReports();
    for (const QStringList &c : campos) {
        // value() gives an empty string past the end of the row, so a row may leave out its
        // filtSQL, as the ones in Validacion do.
        s.RepFiltrablesNombre << c.value(0);
        s.RepFiltrablesTipo << c.value(1);
        s.RepFiltrablesSQL << c.value(2);
        s.RepFiltrablesAlias << c.value(0);
    }
}

}  // namespace

// Grouping fields left out take their placeholder and its comma; the last one's comma
// before it goes too.
TEST(ParametrosReporte, Agrupables)
{
    // Placeholders count from 1 and the list from 0: [$G1] is "biblioteca", ruled by the first
    // entry of `marcados`.
    sesionReports().RepAgrupablesNombre = {u("biblioteca"), u("material"), u("coleccion")};
    const QString sql = u("SELECT [$G1],[$G2],[$G3], count(*) FROM t GROUP BY [$G1],[$G2],[$G3]");
    struct Caso {
        QVector<bool> marcados;
        const char *esperado;
    } casos[] = {
        {{true, true, true}, "SELECT biblioteca,material,coleccion, count(*) FROM t GROUP BY biblioteca,material,coleccion"},
        {{true, false, true}, "SELECT biblioteca,coleccion, count(*) FROM t GROUP BY biblioteca,coleccion"},
        {{true, true, false}, "SELECT biblioteca,material, count(*) FROM t GROUP BY biblioteca,material"},
    };
    // With the middle field off, "[$G2]," goes from both places. With the last one off, nothing
    // but the closing parenthesis of the text follows [$G3] in the GROUP BY, so the comma before
    // it has to go: ",[$G2],[$G3]" ends as ",material".
    for (const Caso &c : casos) {
        EleccionParametros e;
        e.agrupables = c.marcados;
        QString final, error;
        QVariantList valores;
        ASSERT_TRUE(ConstruirSentenciaParametros(sql, e, final, valores, error));
        EXPECT_EQ(final, QString::fromUtf8(c.esperado));
        EXPECT_TRUE(valores.isEmpty());
    }
    // "NULL as [$Gn]," goes whole.
    EleccionParametros e;
    // The first field is off, so the literal "NULL as " in front of its placeholder must go along
    // with the comma after it; otherwise a nameless remnant would stay in the SELECT list.
    e.agrupables = {false, true, true};
    QString final, error;
    QVariantList valores;
    ASSERT_TRUE(ConstruirSentenciaParametros(u("SELECT NULL as [$G1],[$G2],[$G3] FROM t"), e, final, valores, error));
    EXPECT_EQ(final, u("SELECT material,coleccion FROM t"));
}

// Each type's condition: the definition's text with numbered placeholders, the typed values
// bound apart; the other filters take their filtSQL.
TEST(ParametrosReporte, CondicionesPorTipo)
{
    // The filtSQL texts differ from one another so that a condition put in the wrong place would
    // show in the built query. The type " date " carries spaces on purpose: it must still be taken
    // as a date.
    Filtrables({{u("f.titulo"), u("string"), u("1=1")},
                {u("f.ficha_no"), u("numerical"), u("2=2")},
                {u("f.fecha"), u(" date "), u("3=3")},
                {u("f.isbn"), u("regexp"), u("4=4")},
                {u("idficha"), u("tsquery"), u("SELECT 0")},
                {u("t.nombre"), u("list"), u("6=6")},
                {u("x"), u("status"), u("7=7")},
                {u("y"), u("otro"), u("8=8")}});
    // The text of one word's subquery up to its placeholder. Words are looked up one by one and
    // joined with INTERSECT on idficha, so they may stand in different rows of the same record.
    const QString fts = u(" SELECT DISTINCT m.idficha FROM analisis.etiquetasmarc m WHERE idxfti @@ to_tsquery('espanol', ");
    // One filter index with its typed text, and the condition and bound values it must give.
    // "1,234.5" loses its thousands comma and is bound as the text "1234.5", with the cast to
    // numeric left to the server. " uno  dos " is trimmed and then cut at each space, so the
    // double space yields an empty middle word and three placeholders. Blank full-text input and
    // the unknown type "otro" succeed with an empty condition.
    struct Caso {
        int filtro;
        QString texto;
        QString condicion;
        QVariantList valores;
    } casos[] = {
        {0, u("  O'Brien? "), u("f.titulo ILIKE $1"), {u("O'Brien?")}},
        {1, u("1,234.5"), u("f.ficha_no = $1::numeric"), {u("1234.5")}},
        {2, {}, u("f.fecha BETWEEN $1 AND $2"), {u("2024-03-05 00:01"), u("2024-03-05 23:59")}},
        {3, u("^B *[0-9]+"), u("f.isbn ~ $1"), {u("^B *[0-9]+")}},
        {3, {}, u("f.isbn ~ $1"), {u("")}},
        {4, u(" uno  dos "), fts + u("$1)  INTERSECT ") + fts + u("$2)  INTERSECT ") + fts + u("$3) "),
         {u("uno"), u(""), u("dos")}},
        {4, u("  "), QString(), {}},
        {5, {}, u("t.nombre ILIKE $1"), {u("Libro")}},
        {6, {}, u(" 1=1 "), {}},
        {7, {}, QString(), {}},
    };
    for (const Caso &c : casos) {
        EleccionParametros e;
        e.filtro = c.filtro;
        e.texto = c.texto;
        // Both ends on the same day show the times added to the dates: 00:01 for the start and
        // 23:59 for the end.
        e.inicio = e.fin = QDate(2024, 3, 5);
        // The leading space is what a list entry written after ", " keeps; the bound value must
        // come without it.
        e.dato = u(" Libro");
        CondicionFiltro cond;
        QString error;
        // The numbering starts at the 1 passed here, and a filter that needs more values goes on
        // from it, as the three words do with $1, $2 and $3.
        ASSERT_TRUE(generaParteWhere(c.filtro, e, 1, cond, error)) << c.filtro;
        EXPECT_EQ(cond.texto, c.condicion) << c.filtro;
        EXPECT_EQ(cond.valores, c.valores) << c.filtro;
    }
    EleccionParametros e;
    e.filtro = 1;
    e.texto = u("7");
    QString sql, error;
    QVariantList valores;
    // Filter index 1 answers to [$F2]. That placeholder stands twice in the query, yet both places
    // share $1 and a single value is bound; [$F1] and [$F3] fall back to their filtSQL.
    ASSERT_TRUE(ConstruirSentenciaParametros(u("[$F1] AND [$F2] AND [$F3] AND [$F2]"), e, sql, valores, error));
    EXPECT_EQ(sql, u("1=1 AND f.ficha_no = $1::numeric AND 3=3 AND f.ficha_no = $1::numeric"));
    EXPECT_EQ(valores, QVariantList{u("7")});
    // The builder refuses a bad number by itself, with the validator's message, so it does not
    // rely on ValidaValoresFiltrables having run first.
    e.texto = u("abc");
    EXPECT_FALSE(ConstruirSentenciaParametros(u("[$F2]"), e, sql, valores, error));
    EXPECT_EQ(error, u("El dato introducido no es un valor apropiado"));
}

// The checks before a run, with the control that takes the focus.
TEST(ParametrosReporte, Validacion)
{
    Filtrables({{u("a"), u("string")}, {u("b"), u("currency")}, {u("c"), u("date")}, {u("d"), u("regexp")}});
    // One choice with the message and focus it must give; an empty `mensaje` means the choice is
    // accepted. An empty `agrupables` is a report without grouping fields and passes, while a list
    // with no field ticked is refused. A `filtro` of -1 means that no filter is chosen.
    struct Caso {
        QVector<bool> agrupables;
        int filtro;
        QString texto;
        QDate fin;
        QString mensaje;
        FocoParametros foco;
    } casos[] = {
        {{false, false}, 0, u("x"), {},
         u("Se requiere que esté seleccionado al menos un campo para mostrar la información agrupada bajo este "
           "criterio."),
         FocoParametros::Agrupables},
        {{}, -1, {}, {}, {}, FocoParametros::Ninguno},
        {{true}, 0, u("   "), {}, u("Se requiere un dato de tipo texto"), FocoParametros::Texto},
        {{}, 1, u(""), {}, u("Se requiere un dato de tipo numérico"), FocoParametros::Texto},
        {{}, 1, u("abc"), {}, u("El dato introducido no es un valor apropiado"), FocoParametros::Texto},
        {{}, 1, u(" 12.50 "), {}, {}, FocoParametros::Ninguno},
        {{}, 2, {}, QDate(2024, 3, 4), u("La fecha de fin debe ser posterior o igual a la fecha de inicio"),
         FocoParametros::FechaInicio},
        {{}, 2, {}, QDate(2024, 3, 5), {}, FocoParametros::Ninguno},
        {{}, 3, {}, {}, {}, FocoParametros::Ninguno},
    };
    // The start date is fixed at 5 March 2024, so an end on the 4th is refused and one on the 5th
    // passes. Spaces around a number are accepted, as in " 12.50 ", and a regexp may be left empty
    // although a string may not.
    for (const Caso &c : casos) {
        EleccionParametros e;
        e.agrupables = c.agrupables;
        e.filtro = c.filtro;
        e.texto = c.texto;
        e.inicio = QDate(2024, 3, 5);
        e.fin = c.fin;
        FocoParametros foco;
        EXPECT_EQ(ValidaValoresFiltrables(e, foco), c.mensaje) << c.filtro << qPrintable(c.texto);
        // Compared as integers so that a failure prints readable numbers for the two focus values.
        EXPECT_EQ(int(foco), int(c.foco)) << c.filtro;
    }
    // Quotes are dropped and the text is cut at commas, but spaces stay: the second entry is " b".
    // Trimming happens later, when the chosen entry is bound.
    EXPECT_EQ(EntradasLista(u("'a', b,c'")), QStringList({u("a"), u(" b"), u("c")}));
}

namespace {

// The parameter window over a definition held in the table, run on the test database.
class ParametrosBD : public q9::pruebas::BaseDatosPrueba {
protected:
    // Built by the test once the session is filled, since the constructor loads the definition,
    // and released in TearDown before the base fixture's own clean-up.
    std::unique_ptr<RepParametros> w;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // The configuration is shared between tests and one of them sets HayCarpetaCompartida, so
        // it is reset before each test.
        core::ReiniciarConfiguracion();
        // The observer captures this fixture, so it must not outlive it; TearDown takes it out
        // again.
        core::InstalarObservadorSQL([this](const QString &sql) { enviadas << sql; });
        // Record 1 holds "bibliotecas" and "archivos" in two separate rows, 245 and 650, while
        // records 2 and 3 hold one of the words each. The full-text test depends on this spread,
        // and the apostrophe and question mark in the first title serve the bound-text test.
        Sql(u("INSERT INTO analisis.fichas (idficha, ficha_no, titulo, idtipomaterial) VALUES "
              "(1, 1, 'O''Brien? y compañía', 1), (2, 2, 'Bibliotecas públicas', 1), (3, 3, 'Otra cosa', 1);"
              "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) VALUES "
              "(1, 245, 'a', 'Historia de las bibliotecas'), (1, 650, 'a', 'Archivos municipales'), "
              "(2, 245, 'a', 'Bibliotecas públicas'), (3, 245, 'a', 'Archivos de la nación');"));
    }
    void TearDown() override
    {
        // The window goes first, while the observer and the database are still in place; the empty
        // function then drops the captured pointer to this fixture.
        w.reset();
        core::InstalarObservadorSQL({});
        BaseDatosPrueba::TearDown();
    }

    // Wraps a query and a block of parameters in a whole definition, stores it in the session and
    // builds the window on it. The session fields have to be set before the window is constructed.
    void Abrir(const QString &sql, const QString &parametros)
    {
        SesionReports &s = sesionReports();
        s.RepTituloReporte = u("Prueba");
        s.RepRequierePantallaPrevia = true;
        // The query is escaped because characters such as < or & would break the XML. `parametros`
        // goes in as it is, being markup already, so its caller must escape attribute values.
        s.RepReporteActual = u("<?xml version=\"1.0\"?><Reporte xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                               "xsi:noNamespaceSchemaLocation=\"./esquemarep.xsd\"><informaciondereporte><titulo>Prueba"
                               "</titulo></informaciondereporte><sentenciaSQL>")
                             + sql.toHtmlEscaped()
                             + u("</sentenciaSQL><campos><campo alias=\"a\" ancho=\"1\" tipo=\"string\"/></campos>"
                                 "<parametros>")
                             + parametros + u("</parametros></Reporte>");
        w = std::make_unique<RepParametros>();
    }

    // Ticks the box before setting the index, because filtering starts off with the combo at -1.
    void Elegir(int filtro)
    {
        w->chkUsarFiltros->setChecked(true);
        w->cmbParamFiltros->setCurrentIndex(filtro);
    }

    // Accepts; true when the viewer came up (it is closed at once).
    bool Aceptar()
    {
        return q9::pruebas::ConVentanaModal<ui::RepVisualizacion>([&] { w->cmdAceptar->click(); },
                                                                  [](ui::RepVisualizacion &v) { v.accept(); }, 3000);
    }

    // The first column of the last run's rows, read from the session rather than from the viewer,
    // which Aceptar has closed by then.
    QStringList Columna() const
    {
        QStringList r;
        const RecordsetReporte &rs = sesionReports().RsReporte;
        for (int i = 0; i < rs.RecordCount(); ++i)
            r << rs.Texto(i, 0);
        return r;
    }

    // The text of the statements reported by the observer, in the order sent. A test that needs to
    // see what one action sends must clear it first.
    QStringList enviadas;
};

// The tests pick these filters by position, 0 to 5, so their order matters. A filtSQL of "true"
// lets a filter that is not chosen pass every row. The tsquery one gives a subquery instead,
// because its placeholder stands inside IN (...). The stray quotes in the first dataList must be
// gone from the entries offered.
const QString kParametros =
    u("<filtrables><campo nombre=\"titulo\" alias=\"Título\" tipo=\"string\" filtSQL=\"true\"/>"
      "<campo nombre=\"ficha_no\" alias=\"Ficha\" tipo=\"numerical\" filtSQL=\"true\"/>"
      "<campo nombre=\"idficha\" alias=\"Palabras\" tipo=\"tsquery\" filtSQL=\"SELECT idficha FROM analisis.fichas\"/>"
      "<campo nombre=\"titulo\" alias=\"Lista 1\" tipo=\"list\" filtSQL=\"true\" dataList=\"'O%',B%\" "
      "textList=\"Con O,Con B\"/>"
      "<campo nombre=\"titulo\" alias=\"Lista 2\" tipo=\"list\" filtSQL=\"true\" dataList=\"Otra%\" textList=\"Otra\"/>"
      "<campo nombre=\"x\" alias=\"Estado\" tipo=\"status\" filtSQL=\"true\"/>"
      "</filtrables><agrupables><campo nombre=\"titulo\"/></agrupables>");
const QString kSql = u("SELECT [$G1] FROM analisis.fichas WHERE [$F1] AND [$F2] AND idficha IN ([$F3]) AND [$F4] AND "
                       "[$F5] AND [$F6] ORDER BY 1");

}  // namespace

// The window's load and filter choices: lists filled, filtering off at first, each type
// showing its panel; a second list filter shows only its entries.
TEST_F(ParametrosBD, VentanaYElecciones)
{
    Abrir(kSql, kParametros);
    ASSERT_TRUE(w->Cargada());
    EXPECT_EQ(w->windowTitle(), u(" Personalización del reporte"));
    EXPECT_EQ(w->lblTitulo->text(), u("Prueba"));
    ASSERT_EQ(w->lstParamAgrupables->count(), 1);
    EXPECT_EQ(w->lstParamAgrupables->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(w->cmbParamFiltros->count(), 6);
    EXPECT_FALSE(w->cmbParamFiltros->isEnabled());
    EXPECT_EQ(w->cmbParamFiltros->currentIndex(), -1);
    // The button lies beyond the window's right edge, out of the user's sight, but click() still
    // reaches it from code.
    EXPECT_GT(w->cmdRestablecer->x(), w->width());
    w->cmdRestablecer->click();

    // The window is not shown in this test, so isVisible() would be false for every panel;
    // isHidden() reads the panel's own flag instead.
    Elegir(0);
    EXPECT_FALSE(w->picTextos->isHidden());
    EXPECT_EQ(w->lblTipoDato->text(), u("* puede usar % como comodín"));
    EXPECT_FALSE(w->picLblFiltros->isHidden());
    Elegir(3);
    EXPECT_TRUE(w->picTextos->isHidden());
    EXPECT_FALSE(w->picCombos->isHidden());
    EXPECT_EQ(w->cmbFiltrosValues->count(), 2);
    EXPECT_EQ(w->DatosLista(), QStringList({u("O%"), u("B%")}));
    // The entries of the second list must replace those of the first: one entry, not three.
    Elegir(4);
    EXPECT_EQ(w->cmbFiltrosValues->count(), 1);
    EXPECT_EQ(w->cmbFiltrosValues->itemText(0), u("Otra"));
    // A status filter takes no value, so the three input panels and the hint are all off.
    Elegir(5);
    EXPECT_TRUE(w->picCombos->isHidden() && w->picTextos->isHidden() && w->picFechas->isHidden());
    EXPECT_TRUE(w->lblTipoDato->text().isEmpty());
    w->chkUsarFiltros->setChecked(false);
    EXPECT_EQ(w->cmbParamFiltros->currentIndex(), -1);
    EXPECT_FALSE(w->cmbParamFiltros->isEnabled());
}

// Typed text reaches the server as typed, bound; "abc" as a number is refused before any
// run; the grouping list left empty is refused.
TEST_F(ParametrosBD, TextoEnlazadoYRechazos)
{
    Abrir(kSql, kParametros);
    Elegir(0);
    // The quote and the question mark must arrive as plain characters, while the % still works as
    // a wildcard and matches the rest of the title.
    w->txtParamFiltros->setText(u("O'Brien?%"));
    EXPECT_TRUE(Aceptar());
    EXPECT_EQ(Columna(), QStringList{u("O'Brien? y compañía")});
    const QString todas = enviadas.join(u("\n"));
    EXPECT_TRUE(todas.contains(u("titulo ILIKE $1")));
    // The placeholder in the statement and the absence of the typed name together show that the
    // value travelled apart from the SQL.
    EXPECT_FALSE(todas.contains(u("Brien")));
    EXPECT_TRUE(w->cmdAceptar->isEnabled());

    Elegir(1);
    w->txtParamFiltros->setText(u("abc"));
    // Emptied so that the check below sees just what the refused click sends, which must be
    // nothing.
    enviadas.clear();
    EXPECT_FALSE(Aceptar());
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("El dato introducido no es un valor apropiado")});
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("[Personalización del reporte]"));
    EXPECT_TRUE(enviadas.isEmpty());

    w->txtParamFiltros->setText(u("2"));
    EXPECT_TRUE(Aceptar());
    EXPECT_EQ(Columna(), QStringList{u("Bibliotecas públicas")});

    // The filter still holds a valid number, so the refusal can come from nothing but the empty
    // grouping list.
    w->lstParamAgrupables->item(0)->setCheckState(Qt::Unchecked);
    dialogosPrueba().Limpiar();
    EXPECT_FALSE(Aceptar());
    EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(u("Se requiere que esté seleccionado")));
}

// Full-text words under 'espanol': two words give the records holding both; a stop word
// gives none; a malformed query is the server's error under the viewer's title.
TEST_F(ParametrosBD, PalabrasDeTextoCompleto)
{
    Abrir(kSql, kParametros);
    Elegir(2);
    w->txtParamFiltros->setText(u("bibliotecas archivos"));
    EXPECT_TRUE(Aceptar());
    EXPECT_EQ(Columna(), QStringList{u("O'Brien? y compañía")});
    // Checks the test data with a query of its own: records with both words in one row, or with
    // each word in some row. It must give record 1 alone, the one the window found.
    const QVariant ambos = Valor(u("SELECT string_agg(DISTINCT idficha::text, ',') FROM analisis.etiquetasmarc WHERE "
                                   "idxfti @@ to_tsquery('espanol', 'bibliotecas & archivos') OR idficha IN (SELECT "
                                   "idficha FROM analisis.etiquetasmarc WHERE idxfti @@ to_tsquery('espanol', "
                                   "'bibliotecas') INTERSECT SELECT idficha FROM analisis.etiquetasmarc WHERE idxfti "
                                   "@@ to_tsquery('espanol', 'archivos'))"));
    EXPECT_EQ(ambos.toString(), u("1"));

    // A run that finds nothing is not an error: the viewer still opens, over zero rows.
    w->txtParamFiltros->setText(u("la"));
    EXPECT_TRUE(Aceptar());
    EXPECT_EQ(sesionReports().RsReporte.RecordCount(), 0);

    // The window's own checks let this text through; the server rejects it as a tsquery, so the
    // viewer does not come up and one box appears.
    w->txtParamFiltros->setText(u("a!b"));
    dialogosPrueba().Limpiar();
    EXPECT_FALSE(Aceptar());
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("[Visualizador de reportes]"));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(u("syntax error in tsquery")))
        << qPrintable(dialogosPrueba().cajas[0].texto);
}

// A date filter with equal days covers 00:01 to 23:59 of that day.
TEST_F(ParametrosBD, FechasDelDia)
{
    // The first time falls 30 seconds before 00:01 and the third 30 seconds after 23:59, so record
    // 2, at noon, is the one inside the range.
    Sql(u("UPDATE analisis.fichas SET fechacaptura = (CASE idficha WHEN 1 THEN '2024-03-05 00:00:30' "
          "WHEN 2 THEN '2024-03-05 12:00' ELSE '2024-03-05 23:59:30' END)::timestamp"));
    Abrir(u("SELECT titulo FROM analisis.fichas WHERE [$F1] ORDER BY 1"),
          u("<filtrables><campo nombre=\"fechacaptura\" alias=\"F\" tipo=\"date\" filtSQL=\"true\"/></filtrables>"
            "<agrupables/>"));
    Elegir(0);
    EXPECT_FALSE(w->picFechas->isHidden());
    // The start date opens on 1 January of the current year, taken from the test clock and not
    // from the system's.
    EXPECT_EQ(w->dtpFechaInicio->date(), QDate(dialogosPrueba().Ahora().date().year(), 1, 1));
    w->dtpFechaInicio->setDate(QDate(2024, 3, 5));
    w->dtpFechaFin->setDate(QDate(2024, 3, 5));
    EXPECT_TRUE(Aceptar());
    EXPECT_EQ(Columna(), QStringList{u("Bibliotecas públicas")});
}

// The shipped "Fichas capturadas": its two grouping fields listed and ticked, each record's
// type shown by its label, either grouping field left out at the end of the row, and the
// material list finding the records of each catalogue type.
TEST_F(ParametrosBD, FichasCapturadasComoSeEntrega)
{
    // Gives each record its own type and material, and a library to record 1 alone, so a row can
    // be recognised by its labels and the library column is empty for the other two.
    Sql(u("UPDATE analisis.fichas SET tipoficha = 'L', idbiblioteca = 1 WHERE idficha = 1; "
          "UPDATE analisis.fichas SET tipoficha = 'A', idtipomaterial = 16 WHERE idficha = 2; "
          "UPDATE analisis.fichas SET tipoficha = 'R', idtipomaterial = 15 WHERE idficha = 3;"));
    core::config().HayCarpetaCompartida = true;
    SesionReports &s = sesionReports();
    s.RepTituloReporte = u("Fichas capturadas");
    s.RepRequierePantallaPrevia = true;
    // Here the session holds the path of a definition file, where Abrir stores the XML text
    // itself; the window loads both.
    s.RepReporteActual = u(QUIRVA_RAIZ "/share/plantillas/reportes/reporteador/Análisis/Acervo/FichasCapturadas.xml");
    w = std::make_unique<RepParametros>();
    ASSERT_TRUE(w->Cargada());
    ASSERT_EQ(w->lstParamAgrupables->count(), 2);
    EXPECT_EQ(w->lstParamAgrupables->item(0)->text(), u("biblioteca"));
    EXPECT_EQ(w->lstParamAgrupables->item(1)->text(), u("material"));

    // The rows as the viewer shows them, each cut at its tabs.
    QList<QStringList> filas;
    // Runs the report and copies its rows while the viewer is open, since TextoFila belongs to the
    // viewer. `filas` is emptied at each run, so the checks never see rows of an earlier one.
    auto mostrar = [&] {
        filas.clear();
        return q9::pruebas::ConVentanaModal<ui::RepVisualizacion>(
            [&] { w->cmdAceptar->click(); },
            [&](ui::RepVisualizacion &v) {
                for (int i = 0; i < sesionReports().RsReporte.RecordCount(); ++i)
                    filas << v.TextoFila(i).split(u("\t"));
                v.accept();
            },
            3000);
    };
    ASSERT_TRUE(mostrar()) << qPrintable(dialogosPrueba().Textos().join(u("\n")));
    ASSERT_EQ(filas.size(), 3);
    const QStringList tipos = {u("Monográfica"), u("Analítica"), u("Recurso continuo")};
    const QStringList materiales = {u("LIBROS"), u("Analíticas"), u("Recursos Continuos")};
    for (const QStringList &f : filas) {
        // With both groupings on, a row has nine columns: the library is at index 7 and the
        // material at 8. Taking one out leaves eight, with the other at 7.
        ASSERT_EQ(f.size(), 9) << qPrintable(f.join(u("|")));
        const int ficha = f[0].toInt();
        ASSERT_TRUE(ficha >= 1 && ficha <= 3);
        EXPECT_EQ(f[5], tipos[ficha - 1]);
        EXPECT_EQ(f[7], ficha == 1 ? u("Biblioteca Central") : QString());
        EXPECT_EQ(f[8], materiales[ficha - 1]);
    }
    EXPECT_EQ(filas[0][0], u("1"));  // the library's records first

    // Without the library the rows are ordered by material, so "Analíticas" comes before "LIBROS"
    // and "Recursos Continuos".
    w->lstParamAgrupables->item(0)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(mostrar());
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas[0].size(), 8);
    EXPECT_EQ(filas[0][7], u("Analíticas"));  // by material
    w->lstParamAgrupables->item(0)->setCheckState(Qt::Checked);
    w->lstParamAgrupables->item(1)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(mostrar());
    EXPECT_EQ(filas[0].size(), 8);
    EXPECT_EQ(filas[0][7], u("Biblioteca Central"));

    w->lstParamAgrupables->item(1)->setCheckState(Qt::Checked);
    // Looked up by its label, so the test does not depend on the filter's position in the shipped
    // definition.
    Elegir(w->cmbParamFiltros->findText(u("Tipo de material")));
    ASSERT_EQ(w->cmbFiltrosValues->count(), 3);
    // The first entry must find record 1, the book, and the second record 3, the continuing
    // resource.
    for (const auto &[entrada, ficha] : {std::pair{0, u("1")}, std::pair{1, u("3")}}) {
        w->cmbFiltrosValues->setCurrentIndex(entrada);
        ASSERT_TRUE(mostrar());
        ASSERT_EQ(filas.size(), 1) << entrada;
        EXPECT_EQ(filas[0][0], ficha);
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u("\n")));
}

// A definition that fails the schema test, or has no query, is refused and the window closes.
TEST_F(ParametrosBD, DefinicionNoValida)
{
    SesionReports &s = sesionReports();
    // This one has a query but lacks the schema attributes that Abrir writes on the root element.
    s.RepReporteActual = u("<Reporte><sentenciaSQL>SELECT 1</sentenciaSQL></Reporte>");
    s.RepRequierePantallaPrevia = true;
    bool cerrada = false;
    {
        RepParametros p;
        // The signal is connected after the constructor has run and is still received, so the
        // rejection is left for the event loop; without processEvents() `cerrada` would stay
        // false.
        QObject::connect(&p, &QDialog::rejected, [&] { cerrada = true; });
        EXPECT_FALSE(p.Cargada());
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(cerrada);
    // The second refusal: a definition without sentenciaSQL at all.
    s.RepReporteActual = u("<Reporte xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xsi:noNamespaceSchemaLocation=\"./esquemarep.xsd\"/>");
    // The schema attributes are present this time, so it is the missing query that causes the
    // refusal, with the same message as before.
    RepParametros sinSql;
    EXPECT_FALSE(sinSql.Cargada());
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList({u("El documento XML no es válido"), u("El documento XML no es válido")}));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("[Visualizador de reportes]"));
}
