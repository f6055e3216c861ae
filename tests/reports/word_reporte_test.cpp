// The list as a word-processor document: its content.xml (paragraphs, the title's font,
// family, size and bold, as configured, the table of visible columns ending with the last
// item's row, cells flowing on when the first column is hidden, blanks kept), the .odt read with
// unzip, its landscape pages and the title's face as the office suite lays them out, and a
// file that cannot be written.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "support/herramientas_prueba.h"

#include "core/configuracion.h"
#include "core/odf.h"
#include "reports/ui/anchos_columnas.h"
#include "reports/ui/word_reporte.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <numeric>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::dialogosPrueba;

namespace {

QString u(const char *t) { return QString::fromUtf8(t); }

// Columns: the item's, a hidden one and a visible one.
ListaReporte Lista(const QList<QStringList> &filas, int anchoPrimera = 1000)
{
    ListaReporte l;
    l.columnas = {{u("Folio"), anchoPrimera}, {u("Oculta"), 0}, {u("Nombre"), 1500}};
    l.filas = filas;
    return l;
}

// What a content.xml holds, read as a word processor reads it.
struct Contenido {
    struct Parrafo {
        QString estilo, texto;
    };
    QMap<QString, QString> fuentes;                 // font-face name: its family
    QMap<QString, QMap<QString, QString>> estilos;  // style: its properties' attributes
    QList<Parrafo> parrafos;                        // the body's, outside the table
    int columnas = 0, filasEncabezado = 0;
    QString tablaEstilo;
    QList<QStringList> filas;
};

Contenido Leer(const QByteArray &xml)
{
    using namespace core::odf;
    Contenido r;
    QXmlStreamReader x(xml);
    QString estilo;
    bool enEncabezado = false;
    // A paragraph's text, its blanks as written (text:s, text:c).
    auto texto = [&x] {
        QString t;
        int nivel = 1;
        while (nivel > 0 && !x.atEnd()) {
            x.readNext();
            if (x.isCharacters())
                t += x.text();
            else if (x.isStartElement()) {
                ++nivel;
                if (x.namespaceUri() == Text && x.name() == u"s")
                    t += QString(qMax(1, x.attributes().value(Text, QStringLiteral("c")).toInt()), QLatin1Char(' '));
            } else if (x.isEndElement())
                --nivel;
        }
        return t;
    };
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && x.name() == u"table-header-rows")
            enEncabezado = false;
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        if (x.name() == u"font-face") {
            r.fuentes[a.value(Style, QStringLiteral("name")).toString()] =
                a.value(Svg, QStringLiteral("font-family")).toString();
        } else if (x.namespaceUri() == Style && x.name() == u"style") {
            estilo = a.value(Style, QStringLiteral("name")).toString();
        } else if (x.namespaceUri() == Style && x.name().endsWith(u"-properties")) {
            for (const auto &at : a)
                r.estilos[estilo][at.qualifiedName().toString()] = at.value().toString();
        } else if (x.name() == u"table") {
            r.tablaEstilo = a.value(Table, QStringLiteral("style-name")).toString();
        } else if (x.name() == u"table-column") {
            r.columnas += qMax(1, a.value(Table, QStringLiteral("number-columns-repeated")).toInt());
        } else if (x.name() == u"table-header-rows") {
            enEncabezado = true;
        } else if (x.name() == u"table-row") {
            r.filas << QStringList();
            r.filasEncabezado += enEncabezado;
        } else if (x.name() == u"table-cell") {
            x.readNextStartElement();  // its paragraph
            r.filas.last() << texto();
        } else if (x.namespaceUri() == Text && x.name() == u"p") {
            const QString e = a.value(Text, QStringLiteral("style-name")).toString();
            r.parrafos << Contenido::Parrafo{e, texto()};
        }
    }
    EXPECT_FALSE(x.hasError()) << qPrintable(x.errorString());
    return r;
}

// The document written at `ruta` laid out by the office suite as `pdf` beside it, and its
// words: what is missing when a tool is not installed (the test is then skipped), else empty,
// a failure recorded.
QString PalabrasDelDocumento(const QString &ruta, QString &pdf, QList<q9::pruebas::PalabraPdf> &palabras,
                             QList<QSizeF> *paginas = nullptr)
{
    EXPECT_TRUE(QFile::exists(ruta)) << qPrintable(dialogosPrueba().Textos().join(u("|")));
    QString error;
    bool falta = false;
    pdf = q9::pruebas::ConvertirAPdf(ruta, QFileInfo(ruta).path(), error, &falta);
    if (falta)
        return u("soffice is not installed (scripts/dependencias.sh)");
    EXPECT_FALSE(pdf.isEmpty()) << qPrintable(error);
    if (!pdf.isEmpty() && !q9::pruebas::PalabrasPdf(pdf, palabras, paginas))
        return u("pdftotext is not installed");
    return {};
}

class WordReporte : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        core::ReiniciarConfiguracion();
        core::config().WordFuente = u("Arial");
        core::config().WordTamanoFuente = 14;
    }
    void TearDown() override
    {
        core::ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }
};

}  // namespace

TEST_F(WordReporte, ResumenTituloYTablaSinFilaVacia)
{
    QByteArray xml;
    ASSERT_TRUE(ui::ContenidoRpteWord(xml, Lista({{u("12"), u("x"), u("Ana")}, {u("15"), u("y"), QString()}}),
                                      u("Reporte de Prueba")));
    // Only one date: the page header holds the summary alone.
    EXPECT_EQ(ui::EncabezadoRpteWord(2, u("2026-03-01"), QString(), u("2026-03-05")),
              QStringList{u("El reporte consta de 2 registros(s) y fue generado el 2026-03-05 con QUIRVA9®")});
    const Contenido c = Leer(xml);
    // An empty paragraph, the title centred and bold in the configured font, an empty paragraph.
    ASSERT_EQ(c.parrafos.size(), 3) << xml.constData();
    EXPECT_TRUE(c.parrafos[0].texto.isEmpty());
    EXPECT_EQ(c.parrafos[1].texto, u("Reporte de Prueba"));
    EXPECT_TRUE(c.parrafos[2].texto.isEmpty());
    const auto titulo = c.estilos.value(c.parrafos[1].estilo);
    EXPECT_EQ(titulo.value(u("fo:text-align")), u("center"));
    EXPECT_EQ(titulo.value(u("fo:font-weight")), u("bold"));
    EXPECT_EQ(titulo.value(u("fo:font-size")), u("14pt"));
    EXPECT_EQ(c.fuentes.value(titulo.value(u("style:font-name"))), u("'Arial'"));
    EXPECT_NE(c.estilos.value(c.parrafos[2].estilo).value(u("fo:text-align")), u("center"));

    EXPECT_EQ(c.estilos.value(c.tablaEstilo).value(u("table:align")), u("center"));
    ASSERT_EQ(c.columnas, 2);
    EXPECT_EQ(c.filasEncabezado, 1);
    EXPECT_EQ(c.filas, QList<QStringList>({{u("Folio"), u("Nombre")},
                                           {u("12"), u("Ana")},
                                           {u("15"), u("     ")}}));  // an empty cell: five blanks
}

TEST_F(WordReporte, RangoYPrimeraColumnaOcultaCorrenLasCeldas)
{
    QByteArray xml;
    ASSERT_TRUE(
        ui::ContenidoRpteWord(xml, Lista({{u("12"), u("x"), u("Ana")}, {u("15"), u("y"), u("Eva")}}, 0), u("T")));
    EXPECT_EQ(ui::EncabezadoRpteWord(2, u("2026-03-01"), u("2026-03-31"), u("2026-03-05")),
              QStringList({u("Reporte del 01/03/2026 al 31/03/2026"),
                           u("El reporte consta de 2 registros(s) y fue generado el 2026-03-05 con QUIRVA9®")}));
    // One visible column: each item fills two cells, one more than the table has.
    const Contenido c = Leer(xml);
    ASSERT_EQ(c.columnas, 1);
    QStringList celdas;
    for (const QStringList &f : c.filas)
        celdas << f;
    EXPECT_EQ(celdas, QStringList({u("Nombre"), u("12"), u("Ana"), u("15"), u("Eva")}));
}

// A title font that is not configured is left to the word processor; a list that shrinks
// while the document is made stops it.
TEST_F(WordReporte, SinFuenteConfiguradaYListaQueSeEncoge)
{
    core::config().WordFuente.clear();
    core::config().WordTamanoFuente = 0;
    QByteArray xml;
    ASSERT_TRUE(ui::ContenidoRpteWord(xml, Lista({{u("1"), u("x"), u("A")}}), u("T")));
    const Contenido c = Leer(xml);
    ASSERT_GE(c.parrafos.size(), 2);
    const auto titulo = c.estilos.value(c.parrafos[1].estilo);
    EXPECT_EQ(titulo.value(u("fo:font-weight")), u("bold"));
    EXPECT_FALSE(titulo.contains(u("style:font-name")));
    EXPECT_FALSE(titulo.contains(u("fo:font-size")));
    EXPECT_TRUE(c.fuentes.isEmpty());

    int llamadas = 0;
    EXPECT_FALSE(ui::ContenidoRpteWord(xml, Lista({{u("1"), u("x"), u("A")}, {u("2"), u("y"), u("B")}}), u("T"),
                                       [&](int, int) { return ++llamadas < 2; }));
}

TEST_F(WordReporte, ElOdtGuardaTituloEncabezadosFilasYResumen)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u("r.odt"));
    ui::GenerarRpteWordFinal(ruta, Lista({{u("12"), u("x"), u("Ana")}, {u("15"), u("y"), u("Eva")}}),
                             u("Reporte de Prueba"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("El reporte se ha generado de manera satisfactoria en:\r\n") + ruta);
    QByteArray contenido;
    int codigo = 0;
    if (!q9::pruebas::Herramienta(u("unzip"), {u("-p"), ruta, u("content.xml")}, contenido, codigo))
        GTEST_SKIP() << "unzip is not installed";
    ASSERT_EQ(codigo, 0);
    const QString xml = QString::fromUtf8(contenido);
    for (const char *t : {"Reporte de Prueba", "Folio", "Nombre", "12", "Ana", "15", "Eva"})
        EXPECT_TRUE(xml.contains(u(t))) << t;
    EXPECT_FALSE(xml.contains(u("Oculta")));
    EXPECT_EQ(xml.count(u("<table:table-row")), 3);  // header and two rows, no empty one after
    // The summary heads every page: it lives in the page's header.
    ASSERT_TRUE(q9::pruebas::Herramienta(u("unzip"), {u("-p"), ruta, u("styles.xml")}, contenido, codigo));
    const QString estilos = QString::fromUtf8(contenido);
    EXPECT_TRUE(estilos.contains(u("<style:header><text:p text:style-name=\"Encabezado\">El reporte consta de 2 "
                                   "registros(s) y fue generado el ")))
        << qPrintable(estilos);
    EXPECT_TRUE(estilos.contains(u("style:print-orientation=\"landscape\"")));
}

// Every page landscape US Letter once the office suite lays the document out (PDF): the
// title centred across the page's width in the configured face, bold, at its size; the
// summary over it flush right at the margin, and again at the head of every page.
TEST_F(WordReporte, PaginasApaisadasConvertidoAPdf)
{
    core::config().WordFuente = u("DejaVu Serif");
    core::config().WordTamanoFuente = 20;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u("r.odt"));
    QList<QStringList> filas;
    for (int i = 1; i <= 60; ++i)
        filas << QStringList{QString::number(i), u("x"), u("Nombre ") + QString::number(i)};
    ui::GenerarRpteWordFinal(ruta, Lista(filas), u("Reporte de Prueba"));
    QString pdf;
    QList<q9::pruebas::PalabraPdf> palabras;
    QList<QSizeF> paginas;
    if (const QString falta = PalabrasDelDocumento(ruta, pdf, palabras, &paginas); !falta.isEmpty())
        GTEST_SKIP() << qPrintable(falta);
    ASSERT_FALSE(HasFailure());
    ASSERT_GE(paginas.size(), 2);  // sixty rows take more than one page
    for (const QSizeF &p : paginas)
        EXPECT_EQ(p, QSizeF(792, 612));
    auto palabra = [&](const QString &texto) {
        for (const auto &p : palabras)
            if (p.texto == texto)
                return p;
        return q9::pruebas::PalabraPdf{};
    };
    const auto inicio = palabra(u("Reporte")), fin = palabra(u("Prueba"));
    ASSERT_EQ(inicio.pagina, 1);
    ASSERT_EQ(fin.y0, inicio.y0);
    EXPECT_NEAR((inicio.x0 + fin.x1) / 2, 396, 3);
    // 20 points: a word's box is 1.1 to 1.4 em high (the default 12 points would give 17 at most).
    EXPECT_GT(inicio.y1 - inicio.y0, 20 * 1.1);
    EXPECT_LT(inicio.y1 - inicio.y0, 20 * 1.4);
    QByteArray fuentes;
    int codigo = -1;
    ASSERT_TRUE(q9::pruebas::Herramienta(u("pdffonts"), {pdf}, fuentes, codigo));
    ASSERT_EQ(codigo, 0);
    EXPECT_TRUE(fuentes.contains("DejaVuSerif-Bold")) << fuentes.constData();
    // The summary heads every page, flush right at the margin.
    QList<int> conResumen;
    for (const auto &p : palabras)
        if (p.texto == u("QUIRVA9®")) {
            conResumen << p.pagina;
            EXPECT_NEAR(p.x1, 720, 2);
            EXPECT_LT(p.y1, inicio.pagina == p.pagina ? inicio.y0 : 100);
        }
    EXPECT_EQ(conResumen.size(), paginas.size());
    EXPECT_FALSE(palabra(u("60")).texto.isEmpty());
}

// Each column as wide as its longest value needs, within the page's 648 points between the
// margins: with eight columns the short ones keep their widths, the title shares what is
// left, and once the office suite lays the table out every accession number stands on one
// line (whole in one word).
TEST_F(WordReporte, ColumnasAlAnchoDeSuValorMasLargo)
{
    ListaReporte l;
    l.columnas = {{u("No. de adquisición"), 1000}, {u("Título"), 3000}, {u("Autor"), 1500}, {u("Clasificación"), 1200},
                  {u("Biblioteca"), 1000},         {u("Ej."), 400},     {u("Vol."), 400},   {u("Fecha"), 900}};
    QStringList numeros;
    for (int i = 1; i <= 6; ++i) {
        numeros << u("2026-00000123%1").arg(i, 2, 10, QLatin1Char('0'));
        l.filas << QStringList{numeros.last(),
                               u("Estructuras de datos y algoritmos para la catalogación, tomo ") + QString::number(i),
                               u("Ruiz Martínez, Ana"),
                               u("QA76.9 .D35 R85"),
                               u("CENTRAL"),
                               QString::number(i),
                               u("1"),
                               u("2026-03-0") + QString::number(i)};
    }
    QByteArray xml;
    ASSERT_TRUE(ui::ContenidoRpteWord(xml, l, u("Inventario")));
    const Contenido c = Leer(xml);
    ASSERT_EQ(c.columnas, 8);
    QList<double> anchos;
    for (int k = 1; k <= 8; ++k) {
        const QString w = c.estilos.value(u("Columna") + QString::number(k)).value(u("style:column-width"));
        ASSERT_TRUE(w.endsWith(u("pt"))) << k << qPrintable(w);
        anchos << w.chopped(2).toDouble();
    }
    const double total = std::accumulate(anchos.cbegin(), anchos.cend(), 0.0);
    EXPECT_NEAR(total, 648, 0.1);
    EXPECT_EQ(c.estilos.value(c.tablaEstilo).value(u("style:width")), QString::number(total, 'f', 2) + u("pt"));
    EXPECT_LT(anchos[5], anchos[0]);  // "Ej." against the numbers
    EXPECT_LT(anchos[0], anchos[1]);  // the numbers against the title, which takes the rest
    EXPECT_GT(anchos[0], 648.0 / 8);

    // A narrow table keeps its own width, centred.
    ASSERT_TRUE(ui::ContenidoRpteWord(xml, Lista({{u("12"), u("x"), u("Ana")}}), u("T")));
    const Contenido angosta = Leer(xml);
    EXPECT_LT(angosta.estilos.value(angosta.tablaEstilo).value(u("style:width")).chopped(2).toDouble(), 200);

    QTemporaryDir dir;
    const QString ruta = dir.filePath(u("r.odt"));
    ui::GenerarRpteWordFinal(ruta, l, u("Inventario"));
    QString pdf;
    QList<q9::pruebas::PalabraPdf> palabras;
    if (const QString falta = PalabrasDelDocumento(ruta, pdf, palabras); !falta.isEmpty())
        GTEST_SKIP() << qPrintable(falta);
    ASSERT_FALSE(HasFailure());
    QStringList enteros;
    for (const auto &p : palabras)
        if (numeros.contains(p.texto))
            enteros << p.texto;
    EXPECT_EQ(enteros, numeros);
}

// The rule on paper, in any unit: each column's line when all fit; otherwise no column below
// its longest word nor above its line, the rest shared equally; words that do not fit either
// share the width in their proportion.
TEST(AnchosColumnasPapel, LineaPalabraYReparto)
{
    using ui::MedidaColumna;
    struct Caso {
        const char *nombre;
        QList<MedidaColumna> medidas;
        double ancho;
        QList<double> anchos;
    };
    const Caso casos[] = {
        {"all on one line", {{30, 30}, {100, 50}, {60, 20}}, 200, {30, 100, 60}},
        {"a number keeps its word, dates wrap", {{30, 30}, {120, 120}, {100, 50}, {100, 50}}, 260, {30, 120, 55, 55}},
        {"a short column keeps its line", {{20, 20}, {120, 120}, {100, 50}, {100, 50}}, 250, {20, 120, 55, 55}},
        {"no word under its own width", {{80, 80}, {100, 75}, {100, 10}}, 200, {80, 75, 45}},
        {"words too wide for the page", {{60, 60}, {200, 140}}, 100, {30, 70}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        const QList<double> r = ui::AnchosColumnas(k.medidas, k.ancho);
        ASSERT_EQ(r.size(), k.anchos.size());
        for (int c = 0; c < r.size(); ++c)
            EXPECT_NEAR(r[c], k.anchos[c], 1e-6) << c;
    }
}

TEST_F(WordReporte, UnArchivoQueNoSePuedeEscribirLoDice)
{
    ui::GenerarRpteWordFinal(u("/nonexistent-folder/r.odt"), Lista({}), u("T"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const QString texto = dialogosPrueba().cajas[0].texto;
    EXPECT_TRUE(texto.startsWith(u("Ocurrió el error No. 75\r\nMotivo: "))) << qPrintable(texto);
    EXPECT_TRUE(texto.endsWith(u("\r\n[Rutina: GenerarRpteWordFinal]")));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
}
