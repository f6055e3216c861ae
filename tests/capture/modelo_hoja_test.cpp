/*
 * Checks the capture sheet apart from its window: how an XML document becomes rows, how rows are
 * read, written and repeated, and what keys and focus changes do to their text. Most tests build a
 * document with DocumentoCaptura, pass it to CargarXML and read the rows back through ModeloHoja.
 * Rows count from 0, and CountEtiquetas gives the index of the last one, so 200 rows report 199.
 * Errors surface as boxes recorded in dialogosPrueba, which is shared by the whole program, so
 * tests clear it or compare against its earlier state. Only the focus tests need the database.
 */
#include "capture/modelo_hoja.h"
#include "core/sesion.h"
#include "core/xml.h"
#include "records/sesion_records.h"

#include "documentos_captura.h"
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace q9::capture;
using namespace q9::pruebas;

namespace {

// Clears the recorded boxes before each test, so their positions can be compared from zero.
// GoogleTest builds a new fixture per test, so m starts empty too.
class CargaXMLTest : public ::testing::Test {
protected:
    void SetUp() override { dialogosPrueba().Limpiar(); }
    ModeloHoja m;
};

TEST_F(CargaXMLTest, ReglasDeLineas)
{
    struct Caso {
        const char *tag;
        const char *lineas;
        float esperado;
    };
    // The height depends on the tag as well as on the lineas text: "1" gives 2 for 245, 3 for 260,
    // 5 for 520 and 1 for 650. For 520 the text makes no difference here, since "7" gives 5 as
    // well.
    const Caso casos[] = {{"245", "1", 2}, {"245", "2", 3}, {"245", "3", 3}, {"245", "4", 4},
                          {"650", "1", 1}, {"500", "2", 2}, {"500", "3", 2}, {"520", "1", 5},
                          {"520", "7", 5}, {"260", "1", 3}, {"260", "3", 4}};
    QVector<EtiquetaDoc> docs;
    for (const Caso &c : casos)
        docs.append({c.tag, QStringLiteral("x"), c.lineas});
    m.CargarXML(DocumentoCaptura(docs));
    ASSERT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
    // Eleven rows give 10, the index of the last row.
    ASSERT_EQ(m.CountEtiquetas(), qint16(std::size(casos) - 1));
    for (int i = 0; i < int(std::size(casos)); ++i)
        EXPECT_EQ(m.Definicion(i).lineas, casos[i].esperado) << casos[i].tag << "," << casos[i].lineas;
}

TEST_F(CargaXMLTest, NombresNumerosTamanoYRaiz)
{
    // These two lengths sit on either side of the limit. A name of 54 characters is kept as it is;
    // one of 55 gets "... " added after it and is not shortened, hence 55 + 4 = 59.
    const QString n54(54, QLatin1Char('a')), n55(55, QLatin1Char('b'));
    m.CargarXML(DocumentoCaptura({{"020", n54}, {"245", n55}}, QStringLiteral("marc"), QStringLiteral("9.75")));
    EXPECT_EQ(m.NombreEtiqueta(0), n54);
    EXPECT_EQ(m.NombreEtiqueta(1), n55 + QStringLiteral("... "));
    EXPECT_EQ(m.NombreEtiqueta(1).size(), 59);
    // The number drops its leading zero, while the caption keeps the three-digit form, "020 - ".
    EXPECT_EQ(m.NumEtiqueta(0), 20);
    EXPECT_EQ(m.Caption(0), QStringLiteral("020 - ") + n54);
    EXPECT_EQ(m.tipo(), 0);
    // The size keeps only its whole part: "9.75" is read back as "9".
    EXPECT_EQ(m.Apariencia("contenido/tamano").toString(), "9");
    EXPECT_EQ(m.Apariencia("contenido/subrayada").toString(), "1");
    // Help and example keep their own markup.
    EXPECT_EQ(m.Definicion(0).ayuda, "<ayuda><b>020</b> ayuda</ayuda>");
    EXPECT_EQ(m.Definicion(0).ejemplo, "<ejemplo>ej. <i>020</i></ejemplo>");

    // A dublin root sets tipo to 1, and captions then show the name without a number in front. Two
    // rows give a last index of 1.
    m.CargarXML(DocumentoCaptura({{"245", "Título"}, {"100", "Autor"}}, QStringLiteral("dublin")));
    EXPECT_EQ(m.tipo(), 1);
    EXPECT_EQ(m.CountEtiquetas(), 1);
    EXPECT_EQ(m.Caption(0), "Título");
    // Any other root reads as Dublin Core, with paths under "dublin": no rows found.
    m.CargarXML(DocumentoCaptura({{"245", "Título"}}, QStringLiteral("otro")));
    EXPECT_EQ(m.tipo(), 1);
    EXPECT_EQ(dialogosPrueba().Textos().last(), " 9001 - Nodo length=0");
}

TEST_F(CargaXMLTest, ElFormatoDePruebaCuentaLoMismoQueXmllint)
{
    m.CargarXML(FormatoPrueba());
    ASSERT_TRUE(dialogosPrueba().cajas.isEmpty());
    // The load itself has been checked by now; only the comparison with an outside tool is skipped
    // when that tool is not installed.
    if (QStandardPaths::findExecutable("xmllint").isEmpty())
        GTEST_SKIP() << "sin xmllint";
    QProcess p;
    p.start("xmllint", {"--xpath", "count(//marc/etiquetas/captura)", RutaFormatoPrueba()});
    ASSERT_TRUE(p.waitForFinished());
    // xmllint counts nodes while CountEtiquetas gives the last index, hence the + 1.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt(), m.CountEtiquetas() + 1);
    EXPECT_EQ(m.Apariencia("cabecera/ayuda/cursiva").toString(), "1");
    EXPECT_EQ(m.Apariencia("activo/mensaje/color").toString(), "H0055FFFF");
    EXPECT_EQ(m.Apariencia("contenido/tamano").toString(), "8");
}

TEST_F(CargaXMLTest, DocumentosRechazados)
{
    // Five rows and a text in row 2 serve as a witness: a document that is not XML must leave both
    // alone, while a well-formed one with bad content does replace the sheet.
    m.CargarXML(DocumentoCaptura(EtiquetasRepetidas(5)));
    ASSERT_EQ(m.CountEtiquetas(), 4);
    m.EntradaEtiqueta(2, "^aDato");

    // Not XML: a box, and nothing changes.
    m.CargarXML("<marc><etiquetas>");
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "Error al cargar el documento XML");
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "");
    EXPECT_EQ(m.CountEtiquetas(), 4);
    EXPECT_EQ(m.ValorEtiqueta(2), "^aDato");

    // No captura: 9001, only the template row left.
    m.CargarXML("<?xml version='1.0'?><marc><aspecto/><etiquetas/></marc>");
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(dialogosPrueba().cajas[1].titulo, "Error13");
    EXPECT_EQ(dialogosPrueba().cajas[1].texto, " 9001 - Nodo length=0");
    EXPECT_EQ(dialogosPrueba().cajas[1].icono, Icono::Critico);
    EXPECT_EQ(m.CountEtiquetas(), 0);

    // 201 rows: error 9, the count stays, only the template row.
    m.CargarXML(DocumentoCaptura(EtiquetasRepetidas(201)));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 3);
    EXPECT_EQ(dialogosPrueba().cajas[2].titulo, "Error13");
    EXPECT_TRUE(dialogosPrueba().cajas[2].texto.startsWith(" 9 - ")) << qPrintable(dialogosPrueba().cajas[2].texto);
    EXPECT_EQ(m.CountEtiquetas(), 0);
    // The first 200 rows were already filled when row 201 raised the error, so name 199 can still
    // be read by index even though the count says 0.
    EXPECT_EQ(m.NombreEtiqueta(199), "Nota 199");

    // 200 rows load.
    m.CargarXML(DocumentoCaptura(EtiquetasRepetidas(200)));
    EXPECT_EQ(dialogosPrueba().cajas.size(), 3);
    // The limit is 200 rows, indexes 0 to 199. No new box appears, so the size is still 3 from the
    // cases above.
    EXPECT_EQ(m.CountEtiquetas(), 199);

    // No declaration: no second top-level node.
    m.CargarXML("<marc><etiquetas><captura><numero>1</numero></captura></etiquetas></marc>");
    ASSERT_EQ(dialogosPrueba().cajas.size(), 4);
    EXPECT_TRUE(dialogosPrueba().cajas[3].texto.startsWith(" 91 - "));

    // A tag that is not a number, a missing child, an unreadable colour.
    for (const QString &malo : {DocumentoCaptura({{"abc", "x"}}),
                                QStringLiteral("<?xml version='1.0'?><marc><etiquetas><captura><numero>1</numero>"
                                               "<mensaje>x</mensaje></captura></etiquetas></marc>"),
                                QString(DocumentoCaptura({{"245", "x"}})).replace("H80000005", "Hzz")}) {
        // Clearing on each turn lets the size check show that every document gives exactly one
        // box.
        dialogosPrueba().Limpiar();
        m.CargarXML(malo);
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Error13");
    }
}

TEST(DocumentoXMLTest, IgnoraLaCodificacionDeclaradaYNoResuelveEntidades)
{
    // The text arrives as a QString, already decoded, so the encoding named in the declaration
    // must have no effect: with any of the three, the accented letters come back unchanged.
    q9::core::DocumentoXML d;
    for (const char *decl : {"UTF-7", "UTF-16", "ISO-8859-1"}) {
        const QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<marc> <m>Título ñ</m> </marc>")
                              .arg(QLatin1String(decl));
        ASSERT_TRUE(d.Cargar(x)) << decl << qPrintable(d.Error().razon);
        EXPECT_EQ(d.Seleccionar("//marc/m").value(0).Texto(), "Título ñ");
        // The declaration and the root element, in that order, which is why the root is found at
        // position 1.
        EXPECT_EQ(d.CuentaNodosSuperiores(), 2);
        EXPECT_EQ(d.NombreNodoSuperior(1), "marc");
        EXPECT_EQ(d.Raiz().Hijos().size(), 1);  // no blank text kept
    }
    // An external entity is never fetched nor expanded.
    const QString xxe =
        "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r><m>&e;</m></r>";
    // Refusing the document is an accepted result as well; if it does load, the text of m must not
    // hold what the file contains.
    if (d.Cargar(xxe)) {
        EXPECT_FALSE(d.Seleccionar("//r/m").value(0).Texto().contains("root"));
    }
    // The wrong closing tag is on the second line: lines count from 1, and fuente holds the text
    // of that line. After a failed load nothing can be selected, not even nodes of the document
    // loaded before.
    ASSERT_FALSE(d.Cargar("<r>\n<a></b></r>"));
    EXPECT_EQ(d.Error().linea, 2);
    EXPECT_FALSE(d.Error().razon.isEmpty());
    EXPECT_EQ(d.Error().fuente, "<a></b></r>");
    EXPECT_TRUE(d.Seleccionar("//r").isEmpty());
}

// A sheet of rows 0..9 whose row 3 is 650.
class InterfazHojaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialogosPrueba().Limpiar();
        QVector<EtiquetaDoc> e = EtiquetasRepetidas(10, "300");
        // Gives every row a tag of its own, 100, 110, 120 and so on. Rows 3 and 4 then become 650
        // and 651, so a repeated 650 row can be told from the neighbour it pushes down.
        for (int i = 0; i < 10; ++i)
            e[i].numero = QString::number(100 + i * 10);
        e[3].numero = "650";
        e[4].numero = "651";
        m.CargarXML(DocumentoCaptura(e));
        // Text, indicator and reference all carry the row's number, so after an insertion any
        // value left behind or moved to the wrong row shows up.
        for (qint16 i = 0; i <= 9; ++i) {
            m.EntradaEtiqueta(i, QStringLiteral("^atexto %1").arg(i));
            m.EntradaEtiquetaInd(i, QStringLiteral("%1#").arg(i));
            m.AsignaTagContenidoRef(i, QStringLiteral("ref%1").arg(i));
        }
    }
    ModeloHoja m;
};

TEST_F(InterfazHojaTest, InsertaEtiquetaRepiteLaFilaYMueveLasDemasConSusReferencias)
{
    // The new row 4 is made from row 3 above it: tag, name, lines and indicator are copied, while
    // text and reference start empty.
    ASSERT_EQ(m.InsertaEtiqueta(4), 0);
    EXPECT_EQ(m.CountEtiquetas(), 10);
    EXPECT_EQ(m.NumEtiqueta(4), 650);
    EXPECT_EQ(m.NombreEtiqueta(4), m.NombreEtiqueta(3));
    EXPECT_EQ(m.Definicion(4).lineas, m.Definicion(3).lineas);
    EXPECT_EQ(m.ValorEtiqueta(4), "");
    EXPECT_EQ(m.ValorEtiquetaInd(4), "3#");
    EXPECT_EQ(m.LeerContenidoRef(4), "");
    // Old rows 4 to 9 are now 5 to 10, with text, indicator and reference moved together; row 5,
    // for example, holds "^atexto 4".
    for (qint16 k = 5; k <= 10; ++k) {
        EXPECT_EQ(m.ValorEtiqueta(k), QStringLiteral("^atexto %1").arg(k - 1));
        EXPECT_EQ(m.ValorEtiquetaInd(k), QStringLiteral("%1#").arg(k - 1));
        EXPECT_EQ(m.LeerContenidoRef(k), QStringLiteral("ref%1").arg(k - 1));
    }
    EXPECT_EQ(m.NumEtiqueta(5), 651);
    for (qint16 k = 0; k <= 3; ++k)
        EXPECT_EQ(m.ValorEtiqueta(k), QStringLiteral("^atexto %1").arg(k));

    // By tag, the upper 650 row answers; by index the lower one.
    m.EntradaEtiqueta(4, "^aabajo");
    EXPECT_EQ(m.ValorEtiquetaNum(650), "^atexto 3");
    m.EntradaEtiquetaNo(650, "^aarriba");
    EXPECT_EQ(m.ValorEtiqueta(3), "^aarriba");
    EXPECT_EQ(m.ValorEtiqueta(4), "^aabajo");
    // The calls that go by tag still answer "3#" and "ref3", from the first row with that tag.
    m.EntradaEtiquetaInd(4, "77");
    EXPECT_EQ(m.LeerTagIndicador(650), "3#");
    EXPECT_EQ(m.LeerTagContenidoRef(650), "ref3");

    // Appending after the last row; refusals change nothing.
    EXPECT_EQ(m.InsertaEtiqueta(11), 0);
    EXPECT_EQ(m.NumEtiqueta(11), m.NumEtiqueta(10));
    EXPECT_EQ(m.InsertaEtiqueta(0), 9);
    EXPECT_EQ(m.InsertaEtiqueta(13), 9);
    EXPECT_EQ(m.CountEtiquetas(), 11);
}

TEST_F(InterfazHojaTest, MiembrosPorEtiqueta)
{
    // An unknown tag writes nowhere and says so with false, and the reads for it below return
    // empty text. The loop makes sure no row was touched.
    EXPECT_FALSE(m.AsignaValorEtiquetaNum(999, "x"));
    for (qint16 i = 0; i <= 9; ++i)
        EXPECT_EQ(m.ValorEtiqueta(i), QStringLiteral("^atexto %1").arg(i));
    EXPECT_TRUE(m.AsignaValorEtiquetaNum(650, "^anuevo"));
    EXPECT_EQ(m.ValorEtiqueta(3), "^anuevo");
    EXPECT_EQ(m.LeerTagContenidoRef(999), "");
    EXPECT_EQ(m.LeerTagIndicador(999), "");
    EXPECT_EQ(m.ValorEtiquetaNum(999), "");

    // An indicator may run over several lines. Both short reads, by row and by tag, give the first
    // line only, "14"; IndicadorCompleto gives everything that was assigned.
    m.AsignaTagIndicador(650, "14\r\n#0");
    EXPECT_EQ(m.ValorEtiquetaInd(3), "14");
    EXPECT_EQ(m.LeerTagIndicador(650), "14");
    EXPECT_EQ(m.IndicadorCompleto(3), "14\r\n#0");
    m.AsignaTagIndicador(650, "1");
    EXPECT_EQ(m.ValorEtiquetaInd(3), "1");

    m.AsignaNombreaEtiqueta(650, "Detalles: Vol., Núm. (Año), Págs.");
    EXPECT_EQ(m.NombreEtiqueta(3), "Detalles: Vol., Núm. (Año), Págs.");
    // Index 200 lies past the largest sheet, and still gives an empty name and number 0 instead of
    // failing.
    EXPECT_EQ(m.NombreEtiqueta(200), "");
    EXPECT_EQ(m.NumEtiqueta(200), 0);

    // Three degrees of clearing: Limpiar empties texts and references but keeps the indicators,
    // BorrarFormulario clears the indicators too, and Eliminar takes away the rows until only the
    // template row is left.
    m.Limpiar();
    EXPECT_EQ(m.ValorEtiqueta(5), "");
    EXPECT_EQ(m.LeerContenidoRef(5), "");
    EXPECT_EQ(m.ValorEtiquetaInd(5), "5#");
    m.BorrarFormulario();
    EXPECT_EQ(m.ValorEtiquetaInd(5), "");
    m.Eliminar();
    EXPECT_EQ(m.CountEtiquetas(), 0);
}

TEST(InsertaEtiquetaTest, UnaHojaLlenaRechazaSinCambios)
{
    ModeloHoja m;
    m.CargarXML(DocumentoCaptura(EtiquetasRepetidas(200)));
    // A text in the last row shows that a refused insertion moves nothing: the capacity is checked
    // before any row is shifted.
    m.EntradaEtiqueta(199, "fin");
    EXPECT_EQ(m.InsertaEtiqueta(5), 9);
    EXPECT_EQ(m.CountEtiquetas(), 199);
    EXPECT_EQ(m.ValorEtiqueta(199), "fin");
    // F6 on the full sheet beeps and changes nothing.
    const int beeps = dialogosPrueba().beeps;
    EXPECT_FALSE(m.Repetir(199));
    EXPECT_EQ(dialogosPrueba().beeps, beeps + 1);
    EXPECT_EQ(m.CountEtiquetas(), 199);
}

TEST(AparienciaTest, ColoresComoTexto)
{
    // Writes "H00" followed by at least six hexadecimal digits. 0xFF becomes H000000FF, while
    // 0x80000005 needs eight digits and so comes out with ten.
    EXPECT_EQ(TextoColor(0x00CC9966), "H00CC9966");
    EXPECT_EQ(TextoColor(0), "H00000000");
    EXPECT_EQ(TextoColor(0xFF), "H000000FF");
    EXPECT_EQ(TextoColor(0x80000005u), "H0080000005");
    quint32 c = 1;
    struct Caso {
        const char *texto;
        bool ok;
        quint32 valor;
    };
    // Reading needs the H, in either case, and accepts other lengths than the eight digits usually
    // written: H00CCFFF has seven and reads as 0x000CCFFF. H123456789 is refused because it does
    // not fit in 32 bits. The value is compared only when the reading succeeds.
    for (const Caso &k : {Caso{"H00CC9966", true, 0x00CC9966}, Caso{"H0080000005", true, 0x80000005u},
                          Caso{"H00CCFFF", true, 0x000CCFFF}, Caso{"h00ffffff", true, 0xFFFFFF}, Caso{"HZZ", false, 0},
                          Caso{"00CC9966", false, 0}, Caso{"H123456789", false, 0}}) {
        EXPECT_EQ(LeeColor(k.texto, c), k.ok) << k.texto;
        if (k.ok) {
            EXPECT_EQ(c, k.valor) << k.texto;
        }
    }
}

TEST(AparienciaTest, DefectosAlMostrar)
{
    ModeloHoja m;
    // A text "0" is a setting the user made and is kept. A boolean false or an empty text counts
    // as not set, so the default takes its place: negrita for the help becomes "1" and the content
    // colour H80000008. Paths never assigned get their defaults too.
    m.setApariencia("cabecera/mensaje/negrita", QString("0"));
    m.setApariencia("cabecera/ayuda/negrita", false);
    m.setApariencia("cabecera/ayuda/cursiva", QString("0"));
    m.setApariencia("contenido/color", QString());
    m.DefectosAlMostrar();
    EXPECT_EQ(m.Apariencia("cabecera/mensaje/negrita").toString(), "0");
    EXPECT_EQ(m.Apariencia("cabecera/ayuda/negrita").toString(), "1");
    EXPECT_EQ(m.Apariencia("cabecera/ayuda/cursiva").toString(), "0");
    EXPECT_EQ(m.Apariencia("contenido/color").toString(), "H80000008");
    EXPECT_EQ(m.Apariencia("activo/ejemplo/color").toString(), "H00CCFFF");
    EXPECT_EQ(m.Apariencia("contenido/fuente").toString(), "MS Sans Serif");
    EXPECT_EQ(m.Separacion(), 10);
    // The number of appearance paths in the whole set; adding or removing a path changes it.
    EXPECT_EQ(RutasApariencia().size(), 37);
}

TEST(AparienciaTest, Separacion)
{
    ModeloHoja m;
    EXPECT_TRUE(m.setSeparacion(QString("12")));
    EXPECT_EQ(m.Separacion(), 12);
    // Text that is not a number is accepted without effect: the call returns true and the value
    // stays at 12. Only 40000 is reported as refused, and it also leaves 12 in place.
    EXPECT_TRUE(m.setSeparacion(QString("abc")));
    EXPECT_EQ(m.Separacion(), 12);
    EXPECT_FALSE(m.setSeparacion(40000));
    EXPECT_EQ(m.Separacion(), 12);
    EXPECT_TRUE(m.setSeparacion(QString("12.5")));
    EXPECT_EQ(m.Separacion(), 12);
}

TEST(TeclasTest, TablaDeAcciones)
{
    struct Caso {
        int K;
        int S;
        const char *tag;
        AccionTecla accion;
    };
    // The same key means different things by row. 117 repeats on 20 and 650, is consumed on 300
    // and leaves 400 to free typing. On 600 and 856, key 120 serves the row's own function; on 50,
    // which has none for it, it puts in the stored text.
    const Caso casos[] = {
        {113, 0, "245", AccionTecla::Grabar},       {113, 4, "300", AccionTecla::Grabar},
        {117, 0, "20", AccionTecla::Repetir},       {117, 0, "650", AccionTecla::Repetir},
        {117, 0, "300", AccionTecla::Consumir},     {117, 0, "400", AccionTecla::TipeoLibre},
        {118, 0, "50", AccionTecla::Clasificacion}, {118, 0, "650", AccionTecla::AutoridadF7},
        {120, 0, "600", AccionTecla::AutoridadF9},  {118, 0, "856", AccionTecla::Ubicacion856},
        {120, 0, "856", AccionTecla::Subcampos856}, {118, 0, "300", AccionTecla::Consumir},
        {33, 0, "300", AccionTecla::Consumir},      {35, 0, "300", AccionTecla::Intacta},
        {46, 0, "300", AccionTecla::Intacta},       {65, 0, "300", AccionTecla::Consumir},
        {65, 0, "245", AccionTecla::TipeoLibre},    {121, 0, "300", AccionTecla::TeclaTexto},
        {120, 0, "50", AccionTecla::TeclaTexto},    {122, 0, "650", AccionTecla::TeclaTexto},
        {49, 4, "245", AccionTecla::Mayusculas},    {51, 6, "300", AccionTecla::Mayusculas},
        {121, 4, "300", AccionTecla::DefinirTecla}, {38, 0, "300", AccionTecla::Navegar},
        {40, 2, "650", AccionTecla::Navegar},       {9, 0, "300", AccionTecla::Ninguna},
        {17, 0, "300", AccionTecla::Ninguna},
    };
    for (const Caso &c : casos) {
        const QString tag = QString::fromLatin1(c.tag);
        // Captions start with the tag padded to three digits, "020 - x" for 20, and it is this
        // form that the function receives.
        const QString caption = tag.rightJustified(3, '0') + " - x";
        EXPECT_EQ(AccionDeTecla(c.K, c.S, tag, caption), c.accion) << c.K << "/" << c.S << " en " << c.tag;
    }
    // A plain F9 to F12 without a stored text keeps its row kind's meaning.
    EXPECT_EQ(AccionDeTecla(120, 0, "300", "300 - x", false), AccionTecla::Consumir);
    EXPECT_EQ(AccionDeTecla(121, 0, "650", "650 - x", false), AccionTecla::TipeoLibre);
    // The four values sit on the edges: 099 and 401 can be repeated, 100 and 400 cannot.
    EXPECT_TRUE(EsRepetible("099 - x"));
    EXPECT_TRUE(EsRepetible("401 - x"));
    EXPECT_FALSE(EsRepetible("100 - x"));
    EXPECT_FALSE(EsRepetible("400 - x"));
}

TEST(TeclasTest, ConversionDeMayusculas)
{
    // Mode 1 puts everything in capitals, the subfield code included. Mode 2 flips only the first
    // letter of the text and passes over a leading "^a": T becomes t, and in "3a ed." the a
    // becomes A. With no letters the text stays as it is. Mode 3 capitalises each word and lowers
    // the rest, so "DE" becomes "De".
    EXPECT_EQ(ConvierteCaso("^aTítulo", 1), "^ATÍTULO");
    EXPECT_EQ(ConvierteCaso("^aTítulo", 2), "^atítulo");
    EXPECT_EQ(ConvierteCaso("3a ed.", 2), "3A ed.");
    EXPECT_EQ(ConvierteCaso("123", 2), "123");
    EXPECT_EQ(ConvierteCaso("historia DE méxico", 3), "Historia De México");
}

TEST(TeclasTest, ArchivoDeTeclasDeTexto)
{
    // One line of four quoted fields, ended by CR LF. Empty fields are written as well, because
    // the position of a field says which key it belongs to.
    EXPECT_EQ(LineaTeclasTexto({"", "abc", "", ""}), QByteArray("\"\",\"abc\",\"\",\"\"\r\n"));
    // Quotes, commas and accents inside a text must come back unchanged. The single byte F1 for
    // the ñ shows the encoding, since UTF-8 would write two other bytes for it.
    const QStringList raros{"dice \"hola\"", "a,b", "ñandú", ""};
    EXPECT_EQ(LeeLineaTeclasTexto(LineaTeclasTexto(raros)), raros);
    EXPECT_EQ(LineaTeclasTexto(raros).count('\xf1'), 1);  // Windows-1252
    // A line with fewer fields is filled up with empty ones, so readers can count on four.
    EXPECT_EQ(LeeLineaTeclasTexto("\"uno\",\"dos\"\r\n"), QStringList({"uno", "dos", "", ""}));

    // The file lies on disk, outside the fixture, so one from an earlier run has to go first. A
    // missing file reads as four empty texts.
    QFile::remove(RutaTeclasTexto());
    EXPECT_EQ(LeeTeclasTexto(), QStringList({"", "", "", ""}));
    ModeloHoja m;
    dialogosPrueba().Limpiar();
    // Queued in advance, because the input box takes its answer inside DefinirTeclaTexto. Index 1
    // is F10, the second field of the line.
    dialogosPrueba().entradas.enqueue("abc");
    m.DefinirTeclaTexto(1);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "Valor de la tecla F10:");
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Asignación de tecla");
    QFile f(RutaTeclasTexto());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\"\",\"abc\",\"\",\"\"\r\n"));
    // The user's own texts: nobody else reads them.
    EXPECT_EQ(QFileInfo(f).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFileDevice::Permissions());
    f.close();
    // An empty answer leaves the file.
    dialogosPrueba().entradas.enqueue("");
    m.DefinirTeclaTexto(1);
    EXPECT_EQ(LeeTeclasTexto().value(1), "abc");
    // A null answer changes nothing either: after it, given for another key, the text of F10 is
    // still there.
    dialogosPrueba().entradas.enqueue(QString());
    m.DefinirTeclaTexto(0);
    EXPECT_EQ(LeeTeclasTexto().value(1), "abc");
    // Leaves no stored texts on disk for the tests that run later.
    QFile::remove(RutaTeclasTexto());
}

// The text side of entering and leaving a row; the MARC assistant reads the configuration.
class FocoTextoTest : public BaseDatosPrueba {
protected:
    // Stands in for the window that holds the sheet, and lets a test switch the MARC assistant on
    // and off through a plain field instead of the configuration.
    struct Anfitrion : AnfitrionHoja {
        bool activo = true;
        bool AsistenteActivo() override { return activo; }
    };
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        Sql("UPDATE config_quirva.configuracion SET valor='' WHERE descripcion='MARC_ASSIST_OFF'");
        m.setAnfitrion(&a);
        // Fixes the row numbers used below: 0 is 245, 1 is 773, 2 is 050 and 3 is 300.
        m.CargarXML(DocumentoCaptura({{"245", "Título"}, {"773", "Revista"}, {"050", "LC"}, {"300", "Descr"}}));
        // The record being edited is shared by the whole program, and its material type decides
        // the first code of row 773. TearDown resets that session so the value does not reach
        // other tests.
        q9::records::FichaEdicion().idtipomaterial = 1;
    }
    void TearDown() override
    {
        q9::records::ReiniciarSesionRecords();
        BaseDatosPrueba::TearDown();
    }
    // Declared before m, so it is destroyed after it: the model holds the address of this host.
    Anfitrion a;
    ModeloHoja m;
};

TEST_F(FocoTextoTest, EntradaPoneElPrimerCodigo)
{
    m.EntradaEtiqueta(0, "Historia de México");
    // Entering a row puts the first subfield code in front of a text that has none.
    m.DarFoco(0, 40, 2);
    EXPECT_EQ(m.ValorEtiqueta(0), "^aHistoria de México");
    m.EntradaEtiqueta(1, "Revista");
    m.DarFoco(1, 40, 2);
    EXPECT_EQ(m.ValorEtiqueta(1), "^aRevista");
    // The material type is read each time the row is entered: the same 773 text gets "^a" with
    // type 1 and "^g" with 16. A second entry adds nothing, since the code is already there, and
    // an empty row stays empty.
    q9::records::FichaEdicion().idtipomaterial = 16;
    m.EntradaEtiqueta(1, "Revista");
    m.DarFoco(1, 40, 2);
    EXPECT_EQ(m.ValorEtiqueta(1), "^gRevista");
    m.DarFoco(1, 40, 2);
    EXPECT_EQ(m.ValorEtiqueta(1), "^gRevista");
    m.DarFoco(3, 40, 2);
    EXPECT_EQ(m.ValorEtiqueta(3), "");
}

TEST_F(FocoTextoTest, SalidaNormalizaYPuntua)
{
    m.EntradaEtiqueta(3, "250 p.");
    // On leaving a row that has text, the blank and the slash in the indicator both become "#",
    // and the text gets its "^a".
    m.EntradaEtiquetaInd(3, " /");
    m.PerderFoco(3);
    EXPECT_EQ(m.ValorEtiquetaInd(3), "##");
    EXPECT_EQ(m.ValorEtiqueta(3), "^a250 p.");
    // An empty row is not normalised.
    m.EntradaEtiquetaInd(0, " /");
    m.PerderFoco(0);
    EXPECT_EQ(m.ValorEtiquetaInd(0), " /");
    // The assistant runs only when the host says so.
    a.activo = false;
    m.EntradaEtiqueta(0, "El libro: una historia / Juan Pérez");
    m.PerderFoco(0);
    EXPECT_EQ(m.ValorEtiqueta(0), "^aEl libro: una historia / Juan Pérez");
    a.activo = true;
    m.PerderFoco(0);
    EXPECT_EQ(m.ValorEtiqueta(0), "^aEl libro :^buna historia /^cJuan Pérez");
}

TEST_F(FocoTextoTest, ClasificacionSePuntuaUnaVez)
{
    // The assistant reduces doubled blanks; once the kept copy holds "^b" it is skipped.
    m.EntradaEtiqueta(2, "QA76.73  C153^b1990");
    m.PerderFoco(2);
    EXPECT_EQ(m.ValorEtiqueta(2), "^aQA76.73 C153^b1990");
    EXPECT_EQ(m.LeerContenidoRef(2), "^aQA76.73 C153^b1990");
    // The reference from the first pass holds "^b", so this text keeps its two blanks. Emptying
    // the reference below lets the assistant run again.
    m.EntradaEtiqueta(2, "^aQA76.73  X9^b1990");
    m.PerderFoco(2);
    EXPECT_EQ(m.ValorEtiqueta(2), "^aQA76.73  X9^b1990");
    // Emptied and refilled by a host: punctuated again.
    m.AsignaTagContenidoRef(2, "");
    m.PerderFoco(2);
    EXPECT_EQ(m.ValorEtiqueta(2), "^aQA76.73 X9^b1990");
}

TEST_F(FocoTextoTest, ElAnfitrionPredeterminadoLeeMARC_ASSIST_OFF)
{
    // The base class, used as it is, reads the configuration: an empty value, as SetUp leaves it,
    // means the assistant is on.
    AnfitrionHoja predeterminado;
    EXPECT_TRUE(predeterminado.AsistenteActivo());
    // The value lists user names between bars, and finding the current user there turns the
    // assistant off. The update covers an existing row and the insert below a missing one, so
    // exactly one of the two takes effect.
    Sql(QStringLiteral("UPDATE config_quirva.configuracion SET valor='|otro|%1|' WHERE descripcion='MARC_ASSIST_OFF'")
            .arg(q9::core::sesion().UsuarioActual));
    Sql(QStringLiteral(
            "INSERT INTO config_quirva.configuracion (descripcion, valor) SELECT 'MARC_ASSIST_OFF', '|otro|%1|' "
            "WHERE NOT EXISTS (SELECT 1 FROM config_quirva.configuracion WHERE descripcion='MARC_ASSIST_OFF')")
            .arg(q9::core::sesion().UsuarioActual));
    EXPECT_FALSE(predeterminado.AsistenteActivo());
}

}  // namespace
