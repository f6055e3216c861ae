// The record XML document, from records built in memory: copies block, attributes, the
// tag elements of each view and the analytic's extras.
#include "ficha_memoria.h"

#include "core/configuracion.h"
#include "records/sesion_records.h"
#include "records/texto_etiqueta.h"
#include "search/ficha_xml.h"

#include "support/dialogos_prueba.h"

#include <gtest/gtest.h>

#include <functional>

using namespace q9;
using namespace q9::pruebas;

namespace {

// One document case: preparar changes the base record, then the document for vista is checked for
// the lines it must hold and the texts it must not. The cases use views 3, 4 and 5, which differ
// in how they write the tags.
struct CasoXML {
    const char *nombre;
    std::function<void(records::DatosFicha &)> preparar;
    int vista;
    bool sinEjemplares;
    std::vector<QString> lineas;    // lines the document holds, in this order
    std::vector<QString> ausentes;  // texts it must not hold
};

// Lets GoogleTest show the case's name in place of the struct's bytes.
void PrintTo(const CasoXML &c, std::ostream *os) { *os << c.nombre; }

// The smallest record the cases start from: a book with number 7, one title and no copies. A case
// that assigns etiquetas replaces the title too, so its document holds just the tags it lists.
records::DatosFicha fichaBase()
{
    records::DatosFicha f;
    f.idficha = 1;
    f.ficha_no = 7;
    f.idtipomaterial = 1;
    f.ejemplares = records::Arreglo2D::SinEjemplares();
    f.etiquetas = TablaTags({{245, "a", "Título"}});
    return f;
}

// Subjects as cataloguers give them: year spans inside the texts, a subdivision imported
// bare and one typed in the worksheet with its "-", and a subdivision of a "-" alone.
void temasConAnios(records::DatosFicha &f)
{
    // Occurrences 1, 2 and 3 of tag 650 are separate headings, and TablaTags numbers the subfields
    // inside each from 1. In views 3 and 5 "Campaigns" and "-Campaigns" both end as
    // "1939-1945-Campaigns", with one hyphen. The lone "-" gives "Arte-.", and tag 651 goes on
    // with the count, so Mexico is number 4.
    f.etiquetas = TablaTags({{650, "a", "World War, 1939-1945", "#", "0"},
                             {650, "x", "Campaigns", "#", "0"},
                             {650, "a", "World War, 1939-1945", "#", "0", 2},
                             {650, "x", "-Campaigns", "#", "0", 2},
                             {650, "y", "- La guerra-relámpago", "#", "0", 2},
                             {650, "a", "Arte", "#", "4", 3},
                             {650, "x", "-", "#", "4", 3},
                             {651, "a", "Mexico", "#", "0"},
                             {651, "x", "History", "#", "0"},
                             {651, "y", "1810-1821", "#", "0"}});
}

class FichaXML : public ::testing::TestWithParam<CasoXML> {
protected:
    void SetUp() override
    {
        // Session, tag table, configuration and recorded dialogs are shared by the whole test
        // program. Each case sets them up again, so none depends on the ones run before it.
        records::ReiniciarSesionRecords();
        records::InicializaTablaTagsMARC();
        core::ReiniciarConfiguracion();
        dialogosPrueba().Limpiar();
    }
    // A case may change the configuration, as the one for tag 773 does. Resetting it here keeps
    // that setting out of the tests of other suites.
    void TearDown() override { core::ReiniciarConfiguracion(); }
};

// The document is compared line by line with its indentation, so an expected line must match in
// full. The opening and closing lines are the same for all cases and are checked at the end.
TEST_P(FichaXML, Documento)
{
    const CasoXML &c = GetParam();
    records::DatosFicha f = fichaBase();
    c.preparar(f);
    bool progreso = true;
    const QString xml = search::Ficha_XML(f, progreso, nullptr, c.sinEjemplares, c.vista);
    // An empty text means that Ficha_XML gave up. The reason is in the dialog it raised, so those
    // texts are printed.
    ASSERT_FALSE(xml.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));
    const QStringList lineas = Lineas(xml);
    // The search for each line starts after the one found before, which checks the order and makes
    // a line listed twice need two occurrences. A missing line leaves the position where it was,
    // so the remaining ones are still looked for.
    int desde = 0;
    for (const QString &l : c.lineas) {
        const int i = int(lineas.indexOf(l, desde));
        EXPECT_GE(i, 0) << "missing or out of order: " << qPrintable(l) << "\n" << qPrintable(xml);
        if (i >= 0)
            desde = i + 1;
    }
    // Searched in the whole text and not by lines, so a case can rule out something that spans a
    // line break, such as one m700 closing and another opening.
    for (const QString &a : c.ausentes)
        EXPECT_FALSE(xml.contains(a)) << qPrintable(a) << "\n" << qPrintable(xml);
    EXPECT_TRUE(xml.startsWith(
        QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<FICHAS>\r\n<FICHA Numero='7'>\r\n")));
    EXPECT_TRUE(xml.endsWith(QStringLiteral(" </ETIQUETAS>\r\n</FICHA>\r\n</FICHAS>\r\n")));
}

// The first two cases tell apart two kinds of absence. Asking for no copies gives the self-closed
// EXISTENCIAS element, while a record that has none gives an opening and a closing line with
// nothing between them.
INSTANTIATE_TEST_SUITE_P(
    Casos, FichaXML,
    ::testing::Values(
        CasoXML{"SinEjemplaresMarcado",
                [](records::DatosFicha &) {},
                3,
                true,
                {" <EXISTENCIAS/>", " <ETIQUETAS>"},
                {"<EXISTENCIAS>"}},
        CasoXML{"TablaNULL",
                [](records::DatosFicha &) {},
                3,
                false,
                {" <EXISTENCIAS>", " </EXISTENCIAS>", " <ETIQUETAS>"},
                {"EJEMPLAR"}},
        CasoXML{
            "VolumenSinCerosYNotasFijas",
            [](records::DatosFicha &f) {
                // Columns a copy leaves Null show the defaults: "&#160;" for Especial and Nota,
                // "0" for Material. The volume is written as a number, so "000012" gives 12 and
                // "000000" gives 0. The number " A2 " is trimmed, and the apostrophe is escaped
                // because the attributes are quoted with apostrophes.
                f.ejemplares = TablaEjemplares(
                    19, {{{3, "A1"}, {5, 1}, {8, 1}, {10, 1}, {11, "000012"}, {12, 1}, {14, "Donación"}, {18, "LIBRO"}},
                         {{3, " A2 "}, {5, 1}, {8, 1}, {10, 2}, {11, "000000"}, {12, 1}, {14, "O'Brien & Co"}}});
            },
            3,
            false,
            {" <EXISTENCIAS>",
             "   <EJEMPLAR NoAdq='A1'  Biblio='1'  Accesible='1'  Ejemplar='1'  Vol='12'  Tomo='1'  Especial='&#160;'  "
             "Nota='&#160;'  Proyecto='Donación'  Material='LIBRO'/>",
             "   <EJEMPLAR NoAdq='A2'  Biblio='1'  Accesible='1'  Ejemplar='2'  Vol='0'  Tomo='1'  Especial='&#160;'  "
             "Nota='&#160;'  Proyecto='O&apos;Brien &amp; Co'  Material='0'/>",
             " </EXISTENCIAS>"},
            {}},
        CasoXML{
            "RevistaNotaNulaYVacia",
            [](records::DatosFicha &f) {
                // A journal's copies have 23 columns in a different order: column 14 is the
                // Especial flag, 1 for "Si" and 0 for "No", and there is no Accesible. The first
                // copy leaves column 15 Null and gets "&#160;" as its note. The second holds an
                // empty text, which stays empty.
                f.idtipomaterial = 15;
                f.ejemplares = TablaEjemplares(23, {{{3, "R1"},
                                                     {5, 1},
                                                     {10, 2020},
                                                     {11, "003"},
                                                     {12, 4},
                                                     {14, 1},
                                                     {18, "Desconocido"},
                                                     {20, "REVISTA"}},
                                                    {{3, "R2"},
                                                     {5, 1},
                                                     {10, 2019},
                                                     {11, 2},
                                                     {12, 1},
                                                     {14, 0},
                                                     {15, ""},
                                                     {18, "Desconocido"},
                                                     {20, "REVISTA"}}});
            },
            3,
            false,
            {"   <EJEMPLAR NoAdq='R1'  Biblio='1'  Ejemplar='2020'  Vol='3'  Tomo='4'  Especial='Si'  Nota='&#160;'  "
             "Proyecto='Desconocido'  Material='REVISTA'/>",
             "   <EJEMPLAR NoAdq='R2'  Biblio='1'  Ejemplar='2019'  Vol='2'  Tomo='1'  Especial='No'  Nota=''  "
             "Proyecto='Desconocido'  Material='REVISTA'/>"},
            {"Accesible"}},
        CasoXML{"Tag33XSoloEnMARC",
                [](records::DatosFicha &f) {
                    // View 3 leaves tag 336 out of the document altogether.
                    f.etiquetas = TablaTags({{336, "a", "texto"}});
                },
                3,
                false,
                {},
                {"m336"}},
        CasoXML{"Tag33XEnMARC",
                [](records::DatosFicha &f) {
                    // The same row in view 4 is written with its two indicators, a blank, and the
                    // subfield's letter after a caret.
                    f.etiquetas = TablaTags({{336, "a", "texto"}});
                },
                4,
                false,
                {"   <m336>## ^atexto</m336>"},
                {}},
        CasoXML{"PieSinAnioLoRecibe",
                [](records::DatosFicha &f) {
                    // The two subfields are joined with a blank, and as the text holds no year,
                    // fecha1 follows after a comma.
                    f.fecha1 = QStringLiteral("1998");
                    f.etiquetas = TablaTags({{260, "a", "México :"}, {260, "b", "FCE"}});
                },
                3,
                false,
                {"   <m260>México : FCE, 1998</m260>"},
                {}},
        CasoXML{"AnioCeroNoSeAgrega",
                [](records::DatosFicha &f) {
                    // A year of "0" counts as no year, so neither the number nor its comma is
                    // added.
                    f.fecha1 = QStringLiteral("0");
                    f.etiquetas = TablaTags({{260, "a", "México :"}, {260, "b", "FCE"}});
                },
                5,
                false,
                {"   <m260>México : FCE</m260>"},
                {"FCE,"}},
        CasoXML{"SecundariasEnUnElemento",
                [](records::DatosFicha &f) {
                    // Two occurrences of tag 700 share one element and one Roman sequence, where
                    // separate elements might be expected.
                    f.etiquetas = TablaTags({{700, "a", "Pérez, Ana", "1"}, {700, "a", "López, Beto", "1", "#", 2}});
                },
                3,
                false,
                {"   <m700>I. Pérez, Ana. II. López, Beto.</m700>"},
                {"</m700>\r\n   <m700>"}},
        CasoXML{"ContenidoIncompletoEnTresNotas",
                [](records::DatosFicha &f) {
                    // The rows are subfields of one occurrence. The label that the first indicator
                    // calls for goes before the first note alone, and each note but the last keeps
                    // a trailing blank. The word CRLF must not be left in the document.
                    f.etiquetas = TablaTags({{505, "a", "Uno", "1"}, {505, "a", "Dos", "1"}, {505, "a", "Tres", "1"}});
                },
                3,
                false,
                {"   <m505>Contenido incompleto: Uno </m505>", "   <m505>Dos </m505>", "   <m505>Tres</m505>"},
                {"CRLF"}},
        CasoXML{"TemaConDosSubcamposAEnMARC",
                [](records::DatosFicha &f) {
                    // In view 4 each occurrence has its own element with its own indicators and no
                    // numbering. The hyphen inside "Historia-Siglo XX" belongs to the text and
                    // must stay.
                    f.etiquetas = TablaTags(
                        {{650, "a", "Realismo mágico", "#", "4"}, {650, "a", "Historia-Siglo XX", "1", "7", 2}});
                },
                4,
                false,
                {"   <m650>#4 ^aRealismo mágico</m650>", "   <m650>17 ^aHistoria-Siglo XX</m650>"},
                {"HistoriaSiglo"}},
        // Headings with year spans, a worksheet subdivision ("-Campaigns") and a subdivision
        // of a "-" alone: the MARC view drops only the "-" that opens a subdivision's words.
        CasoXML{"TemasConAniosEnMARC", temasConAnios, 4, false,
                {"   <m650>#0 ^aWorld War, 1939-1945^xCampaigns</m650>",
                 "   <m650>#0 ^aWorld War, 1939-1945^xCampaigns^yLa guerra-relámpago</m650>",
                 "   <m650>#4 ^aArte^x-</m650>", "   <m651>#0 ^aMexico^xHistory^y1810-1821</m651>"},
                {"19391945", "18101821", "^x-Campaigns"}},
        CasoXML{"TemasConAniosEnTabla", temasConAnios, 3, false,
                {"   <m650>1. World War, 1939-1945-Campaigns. 2. World War, 1939-1945-Campaigns- La "
                 "guerra-relámpago. 3. Arte-.</m650>",
                 "   <m651>4. Mexico-History-1810-1821.</m651>"},
                {"19391945", "18101821"}},
        CasoXML{"TemasConAniosEnWeb", temasConAnios, 5, false,
                {"   <m650>1. World War, 1939-1945-Campaigns. 2. World War, 1939-1945-Campaigns- La "
                 "guerra-relámpago. 3. Arte-.</m650>",
                 "   <m651>4. Mexico-History-1810-1821.</m651>"},
                {"19391945", "18101821"}},
        CasoXML{"ContenidoEnMARCTerminaConSuEtiqueta",
                [](records::DatosFicha &f) {
                    // View 4 puts the label in each note and then adds one more element that holds
                    // the label alone. That last line is part of the expected document.
                    f.etiquetas = TablaTags({{505, "a", "Uno", "0"}, {505, "a", "Dos", "0"}});
                },
                4,
                false,
                {"   <m505>0# ^aContenido: Uno</m505>", "   <m505>0# ^aContenido: Dos</m505>",
                 "   <m505>Contenido:</m505>"},
                {}},
        CasoXML{"Analitica773CompletaYPorPiezas",
                [](records::DatosFicha &f) {
                    // With this setting the document holds two m773 elements with the same text,
                    // which is why the line is listed twice below. The number in isbn becomes an
                    // m022 with "ISSN:", and the journal's title goes into the titrev attribute of
                    // m245.
                    core::config().ActualizacionTag773 = QStringLiteral("1");
                    f.idtipomaterial = 16;
                    f.titulorevista = QStringLiteral("L'Express");
                    f.volnum = QStringLiteral("2020 ( Vol.3, num. 4)");
                    f.isbn = QStringLiteral("0014-4347");
                    f.etiquetas = TablaTags({{245, "a", "Un artículo"}, {773, "t", "L'Express"}, {773, "g", "Vol. 3"}});
                },
                3,
                false,
                {"   <m245 titrev='L&apos;Express'>Un artículo</m245>", "   <m773>L&apos;Express Vol. 3</m773>",
                 "   <m773>L&apos;Express Vol. 3</m773>", "   <m022>ISSN: 0014-4347</m022>"},
                {"<m240>"}},
        CasoXML{"AnaliticaSin240TomaElVolumen",
                [](records::DatosFicha &f) {
                    // With no tag 240 the volume and number take its place. The isbn is empty, so
                    // no m022 is written.
                    f.idtipomaterial = 16;
                    f.volnum = QStringLiteral("2020 ( Vol.3, num. 4)");
                },
                5,
                false,
                {"   <m240>2020 ( Vol.3, num. 4)</m240>"},
                {"<m022>"}},
        CasoXML{"PieSinTextoEsSoloElAnio",
                [](records::DatosFicha &f) { f.fecha1 = QStringLiteral("2024"); },
                3,
                false,
                {"   <m260>2024</m260>"},
                {", 2024"}},
        CasoXML{"PieConSuComaNoTomaOtra",
                [](records::DatosFicha &f) {
                    // The publisher already ends in a comma, so a blank and the year are enough:
                    // "FCE," becomes "FCE, 1998". In the case above there is no tag 260 at all,
                    // and the year stands alone without a comma before it.
                    f.fecha1 = QStringLiteral("1998");
                    f.etiquetas = TablaTags({{260, "a", "México :"}, {260, "b", "FCE,"}});
                },
                5,
                false,
                {"   <m260>México : FCE, 1998</m260>"},
                {",,"}},
        CasoXML{"LigaMARCConULaUltima",
                [](records::DatosFicha &f) {
                    // The address is the last subfield but belongs in the opening tag, so it has
                    // to be known before the text of "y" is written. Its ampersand is escaped both
                    // in the attribute and in the content.
                    f.etiquetas = TablaTags({{856, "y", "Sitio"}, {856, "u", "http://x.org/a?b=1&c=2"}});
                },
                4,
                false,
                {"   <m856 url=\"http://x.org/a?b=1&amp;c=2\">## ^ySitio^uhttp://x.org/a?b=1&amp;c=2</m856>"},
                {}},
        // A field ends where the position goes back: the second field's text comes before its address.
        CasoXML{"LigasDeDosCamposEnMARC",
                [](records::DatosFicha &f) {
                    // TablaTags numbers the first two rows 1 and 2, and the others give 1 and 2
                    // themselves, so the positions run 1, 2, 1, 2 within the same occurrence. Each
                    // element shows the indicators of its first row, 40 and 41, and the "##" of
                    // the second row does not appear.
                    f.etiquetas = TablaTags({{856, "u", "http://a.mx", "4", "0"},
                                             {856, "y", "A"},
                                             {856, "y", "B", "4", "1", 1, 1},
                                             {856, "u", "http://c.mx", "4", "1", 1, 2}});
                },
                4,
                false,
                {"   <m856 url=\"http://a.mx\">40 ^uhttp://a.mx^yA</m856>",
                 "   <m856 url=\"http://c.mx\">41 ^yB^uhttp://c.mx</m856>"},
                {}},
        CasoXML{"LigasDeDosCamposEnTabla",
                [](records::DatosFicha &f) {
                    // The same four rows in view 3: the address goes to the url attribute alone,
                    // and the text of "y" is the content of the element.
                    f.etiquetas = TablaTags({{856, "u", "http://a.mx"},
                                             {856, "y", "A"},
                                             {856, "y", "B", "#", "#", 1, 1},
                                             {856, "u", "http://c.mx", "#", "#", 1, 2}});
                },
                3,
                false,
                {"   <m856 url=\"http://a.mx\">A</m856>", "   <m856 url=\"http://c.mx\">B</m856>"},
                {}},
        // Rows without occurrence numbers are one field: each address opens a link.
        CasoXML{"LigasSinNumeracion",
                [](records::DatosFicha &f) {
                    // TablaTags always numbers its rows, so occurrence and position are set to
                    // Null afterwards. Without them nothing marks where a field ends, and the
                    // second address is what closes the first link, after its "A".
                    f.etiquetas = TablaTags({{856, "u", "http://a.mx"}, {856, "y", "A"}, {856, "u", "http://b.mx"}});
                    for (int i = 0; i < 3; ++i)
                        f.etiquetas[records::EtqJerarquia][i] = f.etiquetas[records::EtqPosicion][i] = QVariant();
                },
                4,
                false,
                {"   <m856 url=\"http://a.mx\">## ^uhttp://a.mx^yA</m856>",
                 "   <m856 url=\"http://b.mx\">## ^uhttp://b.mx</m856>"},
                {}}),
    [](const ::testing::TestParamInfo<CasoXML> &i) { return std::string(i.param.nombre); });

TEST(FichaXMLFallo, EjemplaresQueNoSonTablaDanTextoVacio)
{
    // This test does not use the fixture, so it resets the session and the recorded dialogs
    // itself. Otherwise the count of boxes below could include earlier ones.
    records::ReiniciarSesionRecords();
    dialogosPrueba().Limpiar();
    records::DatosFicha f = fichaBase();
    // A single value where a table is expected makes the building of the copies fail.
    f.ejemplares = records::Arreglo2D::Escalar(QString());
    bool progreso = false;
    // The failure reaches the caller as an empty text and the user as one dialog, so no partial
    // document is returned.
    EXPECT_EQ(search::Ficha_XML(f, progreso, nullptr, false, 3), "");
    // Stops here unless there is exactly one box, because the next checks read the first element
    // of the list.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Error [Ficha_XML]");
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(
        QStringLiteral("No se pudo generar la vista porque ocurrió el error: ")));
    // Never assigned: a record without copies.
    f.ejemplares = records::Arreglo2D();
    // The same record with copies never assigned is not an error: the document comes out with an
    // empty copies block.
    EXPECT_TRUE(search::Ficha_XML(f, progreso, nullptr, false, 3).contains(" <EXISTENCIAS>\r\n </EXISTENCIAS>"));
}

}  // namespace
