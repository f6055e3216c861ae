// The catalogue card: its fields from a record, its sections, its document, and the
// card of a seeded record against one written by hand.
#include "coleccion_vistas.h"
#include "ficha_memoria.h"

#include "core/ui/visor_html.h"
#include "records/carga.h"
#include "search/ficha_prn.h"
#include "search/ui/mostrar_ficha.h"

#include <gtest/gtest.h>

#include <functional>

using namespace q9;
using namespace q9::pruebas;

namespace {

// One card case: the tag rows go into a record, ajustar sets what the rows cannot hold, and campo
// picks the one field of the finished card that is compared with esperado. An empty ajustar means
// the record needs nothing more.
struct CasoTarjeta {
    const char *nombre;
    std::vector<FilaTag> tags;
    std::function<void(records::DatosFicha &)> ajustar;
    std::function<QString(const search::FICHAprn &)> campo;
    const char *esperado;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages. Without it
// the struct would be shown as raw bytes.
void PrintTo(const CasoTarjeta &c, std::ostream *os) { *os << c.nombre; }

class Tarjeta : public ::testing::TestWithParam<CasoTarjeta> {
protected:
    // The loading code keeps state for the session, so it is reset before each case to make the
    // order of the cases irrelevant.
    void SetUp() override { records::ReiniciarSesionRecords(); }
};

// Each case starts from record number 3 of material type 1. The adjustment runs after the tags are
// set, so it can replace the material type with 15 or 16.
TEST_P(Tarjeta, Campo)
{
    const CasoTarjeta &c = GetParam();
    records::DatosFicha f;
    f.ficha_no = 3;
    f.idtipomaterial = 1;
    f.etiquetas = TablaTags(c.tags);
    // Calling an empty std::function throws, so cases written with {} must be passed over.
    if (c.ajustar)
        c.ajustar(f);
    search::FICHAprn t;
    search::PasarFICHALibros_FICHAprn(f, t, 1);
    // Blanks at both ends are ignored here. The fields' exact trailing blanks are pinned by the
    // test of the seeded record.
    EXPECT_EQ(c.campo(t).trimmed(), QString::fromUtf8(c.esperado));
}

// Built once when the program starts. The lambdas below read it while a case runs, and as a
// variable at namespace scope it needs no capture.
const QString DatosFijos = DatosFijosColeccion();

// The last argument names each test after its case, so the names must be unique and hold only
// letters and digits. In TemasOrdenados numbering starts again for each tag, and each tag's text
// is ordered as a whole: "1. Agricultura. 2. Novela." goes before "1. Zapata, Emiliano.". Added
// entries differ: 700 and 710 share one Roman sequence.
INSTANTIATE_TEST_SUITE_P(
    Casos, Tarjeta,
    ::testing::Values(
        CasoTarjeta{
            "UniformeComoEntrada", {{130, "a", "Biblia"}}, {}, [](auto &t) { return t.encabezamiento; }, "Biblia"},
        CasoTarjeta{"AutorAntesQueUniforme",
                    {{100, "a", "Pérez, Ana"}, {130, "a", "Biblia"}},
                    {},
                    [](auto &t) { return t.encabezamiento; },
                    "Pérez, Ana"},
        CasoTarjeta{"Sin050Toma082",
                    {{82, "a", "863.44"}, {90, "a", "PQ8180"}},
                    {},
                    [](auto &t) { return t.clasificacion; },
                    "863.44"},
        CasoTarjeta{"EdicionNumerica", {{250, "a", "2"}}, {}, [](auto &t) { return t.edicion; }, "2a. ed."},
        CasoTarjeta{"EdicionConMencion",
                    {{250, "a", " 3 / corr. y aum."}},
                    {},
                    [](auto &t) { return t.edicion; },
                    "3a. ed. / corr. y aum."},
        CasoTarjeta{"EdicionConLetras", {{250, "a", "2a ed."}}, {}, [](auto &t) { return t.edicion; }, "2a ed."},
        CasoTarjeta{"PieConAmbasFechas",
                    {{260, "a", "México : FCE"}},
                    [](records::DatosFicha &f) {
                        // The imprint has no date, so both are appended: 1998 from fecha1 and
                        // "c1995" from the fixed data.
                        f.datosfijos = DatosFijos;
                        f.fecha1 = QStringLiteral("1998");
                    },
                    [](auto &t) { return t.pie_imprenta; },
                    "México : FCE, 1998, c1995"},
        CasoTarjeta{"PieConSuAnio",
                    {{260, "a", "México : FCE, 1998"}},
                    [](records::DatosFicha &f) {
                        // Same dates as the case above, but the imprint already ends with 1998.
                        // Nothing is added then, not even the "c1995".
                        f.datosfijos = DatosFijos;
                        f.fecha1 = QStringLiteral("1998");
                    },
                    [](auto &t) { return t.pie_imprenta; },
                    "México : FCE, 1998"},
        CasoTarjeta{
            "TemasOrdenados",
            {{600, "a", "Zapata, Emiliano", "1", "0"}, {650, "a", "Agricultura"}, {650, "a", "Novela", "#", "#", 2}},
            {},
            [](auto &t) { return t.temas; },
            "1. Agricultura. 2. Novela. 1. Zapata, Emiliano."},
        CasoTarjeta{"SecundariasEnUnaSecuencia",
                    {{700, "a", "Pérez, Ana", "1"}, {700, "a", "López, Beto", "1", "#", 2}, {710, "a", "UNAM", "2"}},
                    {},
                    [](auto &t) { return t.secundarias; },
                    "I. Pérez, Ana. II. López, Beto. III. UNAM."},
        CasoTarjeta{"NotasSinPrefijo",
                    {{505, "a", "Uno", "8"}, {511, "a", "Reparto", "0"}},
                    {},
                    [](auto &t) { return QString(t.notas).replace("\r\n", "|"); },
                    "|Uno|Reparto |"},
        CasoTarjeta{"NotasConPrefijo",
                    {{505, "a", "Uno", "2"}, {508, "a", "Fulano"}, {511, "a", "Reparto", "1"}},
                    {},
                    [](auto &t) { return QString(t.notas).replace("\r\n", "|"); },
                    "|Contenido parcial: Uno|Créditos: Fulano |Elenco: Reparto |"},
        CasoTarjeta{"AnaliticaEmpiezaConSuNumero",
                    {{500, "a", "Nota"}},
                    [](records::DatosFicha &f) {
                        // For material type 16 the volume and number come first in the notes.
                        // Without them the notes open with a line break, which the cases above
                        // show as a leading "|". The breaks are replaced before the trim, so it
                        // cannot remove them.
                        f.idtipomaterial = 16;
                        f.volnum = QStringLiteral("2020 ( Vol.3, num. 4)");
                    },
                    [](auto &t) { return QString(t.notas).replace("\r\n", "|"); },
                    "2020 ( Vol.3, num. 4)|Nota |"},
        CasoTarjeta{"SerieEntreParentesis",
                    {{490, "a", "Letras (nueva"}},
                    {},
                    [](auto &t) { return t.serie; },
                    "(Letras (nueva)"},
        CasoTarjeta{"RevistaConIssnDelResumen",
                    {},
                    [](records::DatosFicha &f) {
                        // With no tag 022 the number is taken from the record's isbn and written
                        // after "ISSN:". The next case has the tag, and its label carries no
                        // colon.
                        f.idtipomaterial = 15;
                        f.isbn = QStringLiteral("0014-4347");
                    },
                    [](auto &t) { return t.isbn; },
                    "ISSN: 0014-4347"},
        CasoTarjeta{"RevistaConSu022",
                    {{22, "a", "0014-4347"}},
                    [](records::DatosFicha &f) { f.idtipomaterial = 15; },
                    [](auto &t) { return t.isbn; },
                    "ISSN 0014-4347"}),
    [](const ::testing::TestParamInfo<CasoTarjeta> &i) { return std::string(i.param.nombre); });

TEST(SeccionesTarjeta, PuntuacionDeAreas)
{
    // Areas are joined with ". -- " and the section closes with a period. The title, edition and
    // imprint go to S1, so S2 stays empty.
    search::FICHAprn t;
    t.titulo = QStringLiteral("Título");
    t.edicion = QStringLiteral("Nueva ed");
    t.pie_imprenta = QStringLiteral("México");
    search::SeccionesFicha s;
    search::ArmaSeccionesFicha(t, s);
    EXPECT_EQ(s.S1, "Título. -- Nueva ed. -- México.");
    EXPECT_EQ(s.S2, "");

    // The title ends in its own question mark, so no period is put before the dashes. The same s
    // is used again throughout this test, which means that ArmaSeccionesFicha has to overwrite
    // what the previous call left.
    t = {};
    t.titulo = QStringLiteral("¿Qué?");
    t.edicion = QStringLiteral("Ed");
    t.serie = QStringLiteral("(Letras)");
    search::ArmaSeccionesFicha(t, s);
    EXPECT_EQ(s.S1, "¿Qué? -- Ed.");
    EXPECT_EQ(s.S2, "(Letras)");

    struct Caso {
        const char *colacion, *ilustraciones, *esperado;
    };
    // Illustrations already named in the collation are not repeated. "471 p" gains a period before
    // ": il., mapas" while "471 p." does not get a second one. A slash becomes a semicolon, as in
    // "471 p.; 21 cm.". Illustrations without a collation give no section at all.
    const Caso colaciones[] = {
        {"471 p. : il. ; 21 cm", "il.", "471 p. : il. ; 21 cm."},
        {"471 p", "il., mapas", "471 p.: il., mapas."},
        {"471 p.", "il.", "471 p.: il."},
        {"471 p./ 21 cm", "", "471 p.; 21 cm."},
        {"", "il.", ""},
    };
    for (const Caso &c : colaciones) {
        t = {};
        t.colacion = QString::fromUtf8(c.colacion);
        t.ilustraciones = QString::fromUtf8(c.ilustraciones);
        search::ArmaSeccionesFicha(t, s);
        EXPECT_EQ(s.S2, QString::fromUtf8(c.esperado)) << c.colacion;
    }
}

TEST(SeccionesTarjeta, Documento)
{
    // The blank line inside Sisbn splits it into two elements. The first gains a closing period,
    // and the second, which ends in a parenthesis, does not.
    search::SeccionesFicha s;
    s.Numero = 9;
    s.S1 = QStringLiteral("Un título.");
    s.Sisbn = QStringLiteral("ISBN 1\r\n\r\nISBN 2 (rústica)");
    const QString analitica =
        search::FichaPRN_XML(s, records::Arreglo2D::SinEjemplares(), 0, 16, QStringLiteral("L'Express"));
    // Material type 16 puts the journal's title in titrev, with its apostrophe escaped because the
    // attribute is quoted with apostrophes. A table without copies still writes the opening and
    // closing EXISTENCIAS lines.
    EXPECT_EQ(analitica, QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<FICHA Numero='9'>\r\n"
                                        " <EXISTENCIAS>\r\n </EXISTENCIAS>\r\n <SECCIONES>\r\n"
                                        "   <S1 titrev='L&apos;Express'>Un título.</S1>\r\n"
                                        "   <Sisbn>ISBN 1.</Sisbn>\r\n   <Sisbn>ISBN 2 (rústica)</Sisbn>\r\n"
                                        " </SECCIONES>\r\n</FICHA>\r\n"));
    // With material type 15 the same title is ignored and S1 carries no attribute.
    EXPECT_TRUE(search::FichaPRN_XML(s, {}, 0, 15, QStringLiteral("L'Express")).contains("   <S1>Un título.</S1>\r\n"));

    // Copies: funding escaped, volume as a plain number; omitted when asked.
    const records::Arreglo2D copias =
        TablaEjemplares(19, {{{3, " A1 "}, {5, 1}, {10, 2}, {11, "000012"}, {12, 1}, {14, "O'Brien & Co"}}});
    // The copy's number loses its outer blanks, " A1 " to "A1", and the volume "000012" loses its
    // zeros.
    EXPECT_TRUE(search::FichaPRN_XML(s, copias, 0, 1, {})
                    .contains("   <EJEMPLAR NoAdq='A1'  Biblio='1'  Ejemplar='2'  Vol='12'  Tomo='1'  "
                              "Proyecto='O&apos;Brien &amp; Co' />\r\n"));
    // The same copies are passed with 1 as the third argument, which leaves them out.
    EXPECT_FALSE(search::FichaPRN_XML(s, copias, 1, 1, {}).contains("EJEMPLAR"));

    // An empty record: no section at all.
    records::DatosFicha vacia;
    // A tag table with no rows, unlike one never assigned. The empty fields must not produce stray
    // punctuation or numbering on their way through the sections to the document.
    vacia.etiquetas = TablaTags({});
    search::FICHAprn t;
    search::PasarFICHALibros_FICHAprn(vacia, t, 1);
    EXPECT_EQ(t.temas, "");
    EXPECT_EQ(t.serie, "");
    search::SeccionesFicha sv;
    search::ArmaSeccionesFicha(t, sv);
    EXPECT_TRUE(search::FichaPRN_XML(sv, {}, 0, 1, {}).endsWith(" <SECCIONES>\r\n </SECCIONES>\r\n</FICHA>\r\n"));
}

TEST(OrdenaListaTextos, CodigosWindows1252)
{
    // Items lose their outer blanks and the empty one goes first. Letter case does not count: by
    // plain codes "Z" (90) would come before "a" (97), but here it follows "c". The accented "Á"
    // sorts after "Z".
    QStringList l = {" b", "Á", "a", "", "ab", "Z", "c "};
    search::OrdenaListaTextos(l);
    EXPECT_EQ(l, QStringList({"", "a", "ab", "b", "c", "Z", "Á"}));
}

using TarjetaSembrada = ColeccionVistas;

// Follows one record through the three stages, fields, sections and shown page, so a failure tells
// which stage changed.
TEST_F(TarjetaSembrada, LaTarjetaEscritaAMano)
{
    records::DatosFicha f;
    QString error;
    ASSERT_EQ(records::CargarFicha(IdLibro, f, error), 0) << qPrintable(error);
    search::FICHAprn t;
    search::PasarFICHALibros_FICHAprn(f, t, 1);
    EXPECT_EQ(t.ficha_no, 10);
    // The trailing blank is part of the field and is compared exactly. It disappears later, when
    // the sections are put together.
    EXPECT_EQ(t.clasificacion, "863.44 ");
    EXPECT_EQ(t.encabezamiento, "García Márquez, Gabriel ");
    EXPECT_EQ(t.titulo, "Cien años de soledad, ó, Macondo");
    EXPECT_EQ(t.edicion, "2a. ed. / rev.");
    EXPECT_EQ(t.pie_imprenta, "Buenos Aires : Sudamericana, 1998, c1995");
    EXPECT_EQ(t.colacion, "471 p. ");
    EXPECT_EQ(t.ilustraciones, "il., mapas");
    EXPECT_EQ(t.serie, "(Colección Letras)");
    // Each note ends with its own line break. On the page they are separate sections, which is why
    // the list below has them one by one and with a closing period.
    EXPECT_EQ(t.notas, "Primera edición en 1967 \r\nContenido incompleto: El coronel -- La hojarasca\r\n");
    EXPECT_EQ(t.isbn, "ISBN 968-16-0001-X 968-16-0002-8 (rústica)");
    // Two tags each start at 1, so the number 1 appears twice.
    EXPECT_EQ(t.temas, "1. Buendía (Familia ficticia). 1. Realismo mágico. 2. Novela colombiana.");
    EXPECT_EQ(t.secundarias, "I. Vargas Llosa, Mario. II. Editorial Sudamericana.");

    search::SeccionesFicha s;
    search::ArmaSeccionesFicha(t, s);
    EXPECT_EQ(s.S1, "Cien años de soledad, ó, Macondo. -- 2a. ed. / rev. -- Buenos Aires : Sudamericana, 1998, c1995.");
    // The collation "471 p. " loses its blank before the illustrations are joined, and the series
    // follows as another area.
    EXPECT_EQ(s.S2, "471 p.: il., mapas. -- (Colección Letras)");

    const QStringList secciones = {
        "863.44",
        "García Márquez, Gabriel",
        s.S1,
        s.S2,
        "Primera edición en 1967.",
        "Contenido incompleto: El coronel -- La hojarasca.",
        "ISBN 968-16-0001-X 968-16-0002-8 (rústica)",
        t.temas,
        t.secundarias,
    };
    core::VisorHTML visor;
    QString xml;
    records::DatosFicha mostrada;
    // Style 0 is the card. The record is loaded again by its number, so this does not depend on
    // the t and s built above.
    search::ui::MostrarFicha(IdLibro, &visor, 0, mostrada, xml);
    // Runs of blanks and line breaks become one space, here and in each expected section, because
    // the viewer's text breaks lines where the layout does.
    const QString texto = visor.toPlainText().simplified();
    for (const QString &sec : secciones)
        EXPECT_TRUE(texto.contains(sec.simplified())) << qPrintable(sec) << "\n" << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Ficha 10/Bib 1"))) << qPrintable(texto);
}

}  // namespace
