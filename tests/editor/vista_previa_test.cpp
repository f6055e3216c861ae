// The record editor's preview document, its page and the checks of real XML tools.
#include "editor/vista_previa.h"

#include "core/sesion.h"
#include "support/hoja_captura_prueba.h"
#include "support/ligas_visor.h"
#include "support/qt_gtest.h"
#include "tests/editor/fixture_editor.h"
#include "core/ui/visor_html.h"
#include "records/hoja_captura.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace q9::pruebas {
namespace {

using Dato = HojaCapturaPrueba::Dato;

/// The element lines of a preview document.
QStringList Elementos(const QString &xml)
{
    // 14 is the length of the marker: one space, the 11 characters of the tag and the CRLF. The
    // text taken thus starts at the first element, and both markers must be in the document.
    const int desde = xml.indexOf(QLatin1String(" <ETIQUETAS>\r\n")) + 14;
    const int hasta = xml.indexOf(QLatin1String(" </ETIQUETAS>"));
    // Empty parts are dropped, so a worksheet without rows gives an empty list and not a list with
    // one empty string.
    QStringList l = xml.mid(desde, hasta - desde).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString &e : l)
        e = e.trimmed();
    return l;
}

// The fixed data are six zeros followed by two fields padded to 15 characters: the first date
// starts at offset 6 and the second at 21. With "2001" and "1999" each takes 4 characters and 11
// blanks. Padding does not cut, so a longer first date would push the second out of place. The
// numbers 12 and 3 are the ones the header and page checks expect.
records::DatosFicha FichaPrevia(const QString &fecha1 = {}, const QString &fecha2 = {})
{
    records::DatosFicha f;
    f.ficha_no = 12;
    f.idbiblioteca = 3;
    f.idtipomaterial = 1;
    f.DatosFijos() = QStringLiteral("000000") + fecha1.leftJustified(15) + fecha2.leftJustified(15);
    return f;
}

// The rows to put in the worksheet and the element lines they must produce, in order. The record
// has a default, so a case names one only when its material type, journal title or dates matter.
struct CasoVista {
    const char *nombre;
    QVector<Dato> filas;
    QStringList esperados;
    records::DatosFicha ficha = FichaPrevia();
};

class DocumentoVista : public ::testing::TestWithParam<CasoVista> {};

// Each case compares the whole list, so an extra, missing or reordered element fails it as well as
// a wrong text. The document's header and closing lines are left to a test of their own.
TEST_P(DocumentoVista, ElementosDeLaHoja)
{
    HojaCapturaPrueba hoja;
    hoja.Llenar(GetParam().filas);
    EXPECT_EQ(Elementos(editor::Ficha_XMLcaptura(hoja, GetParam().ficha)), GetParam().esperados);
}

// A record of material type 16 with a journal title puts that title in the titrev attribute of
// m245. Both the attribute and the content hold an ampersand, so both must come out escaped.
CasoVista Analitica()
{
    CasoVista c{"analitica_con_titrev",
                {{245, {}, QStringLiteral("^aTom & Jerry")}},
                {QStringLiteral("<m245 titrev='Revista &amp; Co'>Tom &amp; Jerry</m245>")}};
    c.ficha.idtipomaterial = 16;
    c.ficha.titulorevista = QStringLiteral("Revista & Co");
    return c;
}

// The record carries 2001 and 1999. A 260 without ^c takes them as "2001, c1999" in place of its
// final period; one with ^c2005 shows its own date and ignores the record's.
CasoVista ConFechas(const char *nombre, const QString &tag260, const QString &esperado)
{
    CasoVista c{nombre, {{260, {}, tag260}}, {esperado}};
    c.ficha = FichaPrevia(QStringLiteral("2001"), QStringLiteral("1999"));
    return c;
}

// Consecutive 490 and 440 rows merge into one element in parentheses under the first row's tag.
// Subjects count even when no number is shown: "1900-1910" begins with a digit and gets none, yet
// the next is 3. Added entries share one Roman count across 700 and 710, while "Ibarra" and "Li."
// get no numeral. A 246 is also set into the title before its slash. In 856 each address gives its
// own element, whose text is the ^y, or the address when that is missing or "_".
INSTANTIATE_TEST_SUITE_P(
    Casos, DocumentoVista,
    ::testing::Values(
        CasoVista{"hoja_vacia", {}, {}},
        CasoVista{"fila_en_blanco",
                  {{500, {}, QStringLiteral("   ")}, {250, {}, QStringLiteral("2")}},
                  {QStringLiteral("<m250>2a. ed.</m250>")}},
        CasoVista{"series_seguidas",
                  {{490, {}, QStringLiteral("^aSerie uno ;^v1")},
                   {490, {}, QStringLiteral("^aSerie dos")},
                   {440, {}, QStringLiteral("^aColección")},
                   {500, {}, QStringLiteral("^aNota")}},
                  {QStringLiteral("<m490>(Serie uno ; 1. Serie dos. Colección)</m490>"),
                   QStringLiteral("<m500>Nota</m500>")}},
        CasoVista{"contenido_incompleto",
                  {{505, QStringLiteral("1 "), QStringLiteral("^aCap. 1")}},
                  {QStringLiteral("<m505>Contenido incompleto: Cap. 1</m505>")}},
        CasoVista{"temas_numerados",
                  {{650, {}, QStringLiteral("^aHistoria^xMéxico")},
                   {650, {}, QStringLiteral("^a1900-1910")},
                   {650, {}, QStringLiteral("^aArte")}},
                  {QStringLiteral("<m650>1. Historia-México.</m650>"), QStringLiteral("<m650>1900-1910.</m650>"),
                   QStringLiteral("<m650>3. Arte.</m650>")}},
        CasoVista{"asientos_romanos",
                  {{700, {}, QStringLiteral("^aPérez, Juan")},
                   {710, {}, QStringLiteral("^aLópez, Ana")},
                   {700, {}, QStringLiteral("^aIbarra, Luis")},
                   {700, {}, QStringLiteral("^aLi.")}},
                  {QStringLiteral("<m700>I. Pérez, Juan.</m700>"), QStringLiteral("<m710>II. López, Ana.</m710>"),
                   QStringLiteral("<m700>Ibarra, Luis.</m700>"), QStringLiteral("<m700>Li..</m700>")}},
        CasoVista{"isbn_repetido",
                  {{20, {}, QStringLiteral("^a968-1\r\n^a970-2")}},
                  {QStringLiteral("<m020>968-1 \\ 970-2</m020>")}},
        CasoVista{"tesis",
                  {{502, {}, QStringLiteral("^aTesis^cUNAM^d2001")}},
                  {QStringLiteral("<m502>Tesis--UNAM, 2001</m502>")}},
        CasoVista{"dos_ligas",
                  {{856, {}, QStringLiteral("^uhttp://a.mx\r\n^y_\r\n^qPTA\r\n^uhttp://b.mx")}},
                  {QStringLiteral("<m856 url=\"http://a.mx\">http://a.mx</m856>"),
                   QStringLiteral("<m856 url=\"http://b.mx\">http://b.mx</m856>")}},
        // Read by the subfield codes, as the record views read them.
        CasoVista{"ligas_por_codigo",
                  {{856, {}, QStringLiteral("^3detail^uhttp://example.org/a^qp")},
                   {856, {}, QStringLiteral("^yTexto antes^uhttp://example.org/c")}},
                  {QStringLiteral("<m856 url=\"http://example.org/a\">http://example.org/a</m856>"),
                   QStringLiteral("<m856 url=\"http://example.org/c\">Texto antes</m856>")}},
        CasoVista{"titulo_alternativo",
                  {{245, {}, QStringLiteral("^aEl libro /^cJuan")}, {246, {}, QStringLiteral("^aOtro")}},
                  {QStringLiteral("<m245>El libro, ó, Otro /  Juan</m245>"), QStringLiteral("<m246>Otro</m246>")}},
        Analitica(),
        ConFechas("pie_sin_c_con_fechas", QStringLiteral("^aMéxico :^bLimusa."),
                  QStringLiteral("<m260>México : Limusa, 2001, c1999</m260>")),
        ConFechas("pie_con_c", QStringLiteral("^bLimusa,^c2005."), QStringLiteral("<m260> Limusa, 2005</m260>")),
        CasoVista{"pie_sin_c_sin_fechas",
                  {{260, {}, QStringLiteral("^aMéxico :^bLimusa,")}},
                  {QStringLiteral("<m260>México : Limusa</m260>")}}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST(VistaPrevia, EncabezadoYCierreDelDocumento)
{
    // The worksheet stays empty, which shows that the frame, with its empty ETIQUETAS block, is
    // written even without rows.
    HojaCapturaPrueba hoja;
    const QString x = editor::Ficha_XMLcaptura(hoja, FichaPrevia());
    // This prefix runs past the closing ETIQUETAS, so it also proves that nothing stands inside
    // the block. The declared encoding has to match the bytes that Escribir writes.
    EXPECT_TRUE(x.startsWith(QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<FICHAS><FICHA Numero='12' "
                                            "bib='3'>\r\n <EXISTENCIAS/>\r\n <ETIQUETAS>\r\n </ETIQUETAS>\r\n")));
    EXPECT_TRUE(x.endsWith(QStringLiteral("</FICHA></FICHAS>\r\n")));
}

TEST(VistaPrevia, ReescrituraDeLaPagina)
{
    // One string exercises all the rewrites together. "Ruta-" becomes the folder with forward
    // slashes, the width drops from 600em to 440em, and the ficha block gets its margin. In the
    // text, "a.. b((c))" loses its doubled marks, the repeated slash becomes one, and the ISBN
    // label with no number after it disappears while "ISSN: x" stays.
    const QString h = editor::AjustaVistaPrevia(
        QStringLiteral(
            "<img src='Ruta-logo.png'><table width=\"600em\"><div id=\"ficha\">a.. b((c)) / / ISBN: ISSN: x"),
        QStringLiteral("C:\\comp\\plantillas\\vistas"));
    EXPECT_EQ(h,
              QStringLiteral("<img src='C:/comp/plantillas/vistas/logo.png'><table width=\"440em\"><div id=\"ficha\" "
                             "style='margin-top:5px;'>a. b(c) / ISSN: x"));
    // Without the shared folder "Ruta-" stays.
    EXPECT_TRUE(editor::AjustaVistaPrevia(QStringLiteral("Ruta-x"), {}).startsWith(QStringLiteral("Ruta-")));
}

/// Writes the document as its declaration says (ISO-8859-1).
QString Escribir(const QTemporaryDir &dir, const QString &nombre, const QString &texto)
{
    // A character outside Latin-1 would be lost in the conversion, so the texts used with it must
    // stay within that set. The file object closes on return, which leaves the bytes on disk
    // before a tool opens the path. If it cannot be opened nothing is written, and the tool run on
    // that path then reports the failure.
    const QString ruta = dir.filePath(nombre);
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly))
        f.write(texto.toLatin1());
    return ruta;
}

class VistaPreviaHerramientas : public ::testing::Test {
protected:
    // Both tools must be installed. Skipping here keeps the test body from running, though
    // TearDown still does.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xsltproc")).isEmpty())
            GTEST_SKIP() << "xmllint o xsltproc no instalado";
        // The same stylesheet file that xsltproc is given later, so both pages come from one
        // template.
        QFile xsl(QStringLiteral(QUIRVA_RAIZ "/share/plantillas/vistas/fichaWeb.xsl"));
        ASSERT_TRUE(xsl.open(QIODevice::ReadOnly));
        core::sesion().PlantillaFichaWeb = QString::fromUtf8(xsl.readAll());
    }
    // The template lives in the shared session and would otherwise reach the tests that follow.
    void TearDown() override { core::ReiniciarSesion(); }

    HojaCapturaPrueba hoja;
    QTemporaryDir dir;
};

TEST_F(VistaPreviaHerramientas, DocumentoBienFormadoYPaginaComoLaDeXsltproc)
{
    // The texts contain the characters XML reserves: angle brackets, ampersand, double quotes and
    // apostrophe. The address repeats the quotes and the ampersand, because there they end up
    // inside an attribute.
    hoja.Llenar({{245, {}, QStringLiteral("^aÁlgebra <lineal> & \"más\" /^cAna O'Neil")},
                 {100, {}, QStringLiteral("^aO'Neil, Ana")},
                 {250, {}, QStringLiteral("3")},
                 {260, {}, QStringLiteral("^aMéxico :^bLimusa,^c2001.")},
                 {650, {}, QStringLiteral("^aMatemáticas^xEstudio")},
                 {856, {}, QStringLiteral("^uhttp://a.mx/q?x=\"1\"&y=2^yPortada")}});
    const QString xml = editor::Ficha_XMLcaptura(hoja, FichaPrevia(QStringLiteral("2001")));
    const QString ruta = Escribir(dir, QStringLiteral("ficha.xml"), xml);
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), ruta});
    // The wait also returns false when the program could not be started, so a missing result stops
    // the test here. The limit is 30 seconds.
    ASSERT_TRUE(lint.waitForFinished(30000));
    // xmllint exits with 0 only if the document parses; its messages are shown otherwise.
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    // The page is made from the same document that was written to disk. The record passed with it
    // has no dates, but it carries the same number and library.
    const QString html = editor::GeneraVistaPrevia(xml, FichaPrevia());
    ASSERT_FALSE(html.isEmpty());
    QProcess xslt;
    xslt.start(QStringLiteral("xsltproc"), {QStringLiteral(QUIRVA_RAIZ "/share/plantillas/vistas/fichaWeb.xsl"), ruta});
    ASSERT_TRUE(xslt.waitForFinished(30000));
    ASSERT_EQ(xslt.exitCode(), 0) << xslt.readAllStandardError().toStdString();
    QString esperado = QString::fromUtf8(xslt.readAllStandardOutput());
    // The rewrites the program makes on every transformed page.
    esperado.replace(QStringLiteral("<b>12"), QStringLiteral("<b>Ficha 12/Bib 3"));
    // The two processors may differ in the meta and DOCTYPE lines and in white space without the
    // page being different. Those are removed or collapsed on both sides, and everything else must
    // be equal.
    auto normal = [](QString t) {
        t.remove(QRegularExpression(QStringLiteral("<meta[^>]*>")));
        t.remove(QRegularExpression(QStringLiteral("<!DOCTYPE[^>]*>")));
        return t.simplified();
    };
    EXPECT_EQ(normal(html), normal(esperado));
    // The check ends just before the address's own quotation mark, so it does not depend on how
    // that mark is escaped.
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"http://a.mx/q?x=")));
}

TEST_F(VistaPreviaHerramientas, ErrorDeTransformacionEnLugarDeLaPagina)
{
    // The stylesheet is well-formed XML, but "1 +" is an incomplete XPath expression, so the
    // failure comes from the transformation and not from reading the template. It replaces the one
    // loaded in SetUp.
    core::sesion().PlantillaFichaWeb =
        QStringLiteral("<xsl:stylesheet version='1.0' "
                       "xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:template "
                       "match='/'><xsl:value-of select='1 +'/></xsl:template></xsl:stylesheet>");
    const QString html = editor::GeneraVistaPrevia(editor::Ficha_XMLcaptura(hoja, FichaPrevia()), FichaPrevia());
    EXPECT_TRUE(html.contains(QStringLiteral("error")));
    // The error text must stand alone, with no part of a page around it.
    EXPECT_FALSE(html.contains(QStringLiteral("<html")));
}

}  // namespace
}  // namespace q9::pruebas

namespace q9::pruebas {
namespace {

class VistaPreviaVentana : public EditorBD {};

TEST_F(VistaPreviaVentana, ElErrorDeTransformacionQuedaEnElPanelSinCaja)
{
    // Set after the fixture's own preparation and before the window opens, so any preview made
    // while opening already meets the broken template.
    core::sesion().PlantillaFichaWeb = QStringLiteral("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/"
                                                      "XSL/Transform'><xsl:template match='/'><xsl:value-of "
                                                      "select='1 +'/></xsl:template></xsl:stylesheet>");
    Ficha();
    auto w = Abrir(1);
    w->Hoja().AsignaValorEtiquetaNum(245, QStringLiteral("^aTítulo"));
    // Boxes shown while the window opened are discarded; the empty list below then speaks for the
    // refresh alone.
    dialogosPrueba().Limpiar();
    w->ActualizaVistaPrevia();
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains(QStringLiteral("error")));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    // With the template, the page shows the record from the worksheet.
    QFile xsl(QStringLiteral(QUIRVA_RAIZ "/share/plantillas/vistas/fichaWeb.xsl"));
    // The same window stays open: the next refresh must take the new template from the session and
    // replace the error.
    ASSERT_TRUE(xsl.open(QIODevice::ReadOnly));
    core::sesion().PlantillaFichaWeb = QString::fromUtf8(xsl.readAll());
    w->ActualizaVistaPrevia();
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains(QStringLiteral("Título")));
}

// The preview shows each link's text (its address when it has none) linked to its address.
TEST_F(VistaPreviaVentana, CadaLigaMuestraSuTextoYAbreSuDireccion)
{
    // The real template is needed here, since it is what turns the m856 elements into links.
    QFile xsl(QStringLiteral(QUIRVA_RAIZ "/share/plantillas/vistas/fichaWeb.xsl"));
    ASSERT_TRUE(xsl.open(QIODevice::ReadOnly));
    core::sesion().PlantillaFichaWeb = QString::fromUtf8(xsl.readAll());
    Ficha();
    auto w = Abrir(1);
    w->Hoja().AsignaValorEtiquetaNum(245, QStringLiteral("^aTítulo"));
    // Both links sit in a single 856, one per line. The first has only a ^z note, which does not
    // count as its text. The second has a ^y and an address without a protocol.
    ASSERT_TRUE(
        w->Hoja().AsignaValorEtiquetaNum(856, QStringLiteral("^uhttp://www.biblioteca.mx/prueba^zSitio de prueba\r\n"
                                                             "^uwww.biblioteca.mx/portada^yPortada^qHTML")));
    w->ActualizaVistaPrevia();
    EXPECT_EQ(LigasDelDocumento(w->WebBrowser1->document()),
              (QStringList{QStringLiteral("http://www.biblioteca.mx/prueba -> http://www.biblioteca.mx/prueba"),
                           QStringLiteral("Portada -> http://www.biblioteca.mx/portada")}));
    const QString texto = w->WebBrowser1->toPlainText();
    // The link list alone would not reveal leftover marks, so the visible text is searched for
    // link delimiters and for a raw ^u.
    for (const char *marca : {"[URL{", "[{", "}]", "^u"})
        EXPECT_FALSE(texto.contains(QLatin1String(marca))) << marca << "\n" << qPrintable(texto);
}

}  // namespace
}  // namespace q9::pruebas
