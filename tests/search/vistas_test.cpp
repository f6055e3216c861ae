// View templates: where each comes from, the loader's error texts, and the page the
// transformation gives with its three rewrites.
#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "search/vistas.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace q9;

namespace {

using q9::core::vb::CRLF;

QString Leer(const QString &ruta)
{
    // A file that cannot be opened gives the same empty text as an empty file, so a wrong path
    // shows up only in the checks that follow.
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class Vistas : public ::testing::Test {
protected:
    // The configuration and the session outlive a test, and some tests switch the shared folder
    // off or move it. Setting both afresh keeps the result free of the order in which tests run.
    void SetUp() override
    {
        core::ReiniciarSesion();
        // QUIRVA_RAIZ is joined to the literal next to it while compiling, so it must be defined
        // as a quoted string.
        core::config().RutaArchivosCompartidos = QStringLiteral(QUIRVA_RAIZ "/share");
        core::config().HayCarpetaCompartida = true;
    }
    void TearDown() override { core::ReiniciarSesion(); }
};

TEST_F(Vistas, ArchivoInexistenteDaElTextoDeLaVista)
{
    QString error;
    EXPECT_EQ(search::CargarArchivoXML(QStringLiteral("/no/existe/fichaC.xsl"), error), "");
    const QString inicio = QStringLiteral("Error [parserXML_HTML]: No se pudo generar la vista debido a : ") + CRLF
                           + QStringLiteral("Error al cargar el documento XML ") + CRLF;
    EXPECT_TRUE(error.startsWith(inicio)) << qPrintable(error);
    // The parser's own message follows the fixed beginning. Only its presence is checked, since
    // the wording belongs to the library.
    EXPECT_GT(error.size(), inicio.size());
}

TEST_F(Vistas, CaracterInvalidoPideRevisarLaFicha)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("mala.xml"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes FF and FE never occur in UTF-8, so the document contradicts its own declaration
    // and cannot be parsed.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xff\xfe</a>");
    // Closing writes out the buffered bytes; the loader opens the file by its path and could
    // otherwise find it empty.
    f.close();
    QString error;
    EXPECT_EQ(search::CargarArchivoXML(ruta, error), "");
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error al cargar el documento XML ") + CRLF)) << qPrintable(error);
    EXPECT_TRUE(
        error.endsWith(QStringLiteral("Verifique el contenido de la ficha usando la opción de 'Modificar'") + CRLF
                       + QStringLiteral(" y asegúrese de que las etiquetas no contengan caracteres extraños...")))
        << qPrintable(error);
}

TEST_F(Vistas, DocumentosRotosSonLaPagina)
{
    QString error;
    const QString xsl = Leer(QStringLiteral(QUIRVA_RAIZ "/share/plantillas/vistas/fichaWeb.xsl"));
    // FICHA is never closed, so the error falls on the second line, and the message has to end
    // with that line's text. The error text is returned as the page and also left in `error`.
    const QString malXML = search::parserXML_HTML(QStringLiteral("<FICHAS>\r\n<FICHA></FICHAS>"), xsl, false, error);
    EXPECT_TRUE(malXML.startsWith(QStringLiteral("error al cargar el documento XML ") + CRLF)) << qPrintable(malXML);
    EXPECT_TRUE(malXML.endsWith(QStringLiteral(" <FICHA></FICHAS>"))) << qPrintable(malXML);
    EXPECT_EQ(error, malXML);

    const QString malXSL =
        search::parserXML_HTML(QStringLiteral("<FICHAS/>"), QStringLiteral("<xsl:stylesheet"), false, error);
    EXPECT_TRUE(malXSL.startsWith(QStringLiteral("error al cargar la hoja de estilo XSL ") + CRLF))
        << qPrintable(malXSL);

    // Without the shared folder a style whose copy the database lacks has an empty template.
    core::config().HayCarpetaCompartida = false;
    // Only this style gets a copy in the session. The other one has none, and its empty template
    // then fails as a style sheet that cannot be loaded.
    core::sesion().PlantillaFichaC = xsl;
    EXPECT_EQ(search::PlantillaVista(search::VistaCatalografica, error), xsl);
    EXPECT_EQ(search::PlantillaVista(search::VistaPersonalizable, error), "");
    EXPECT_TRUE(search::parserXML_HTML(QStringLiteral("<FICHAS/>"), QString(), false, error)
                    .startsWith(QStringLiteral("error al cargar la hoja de estilo XSL ")));
}

TEST_F(Vistas, LaCarpetaSinArchivoEsUnErrorSinRecurrirALaCopia)
{
    QTemporaryDir vacia;
    core::config().RutaArchivosCompartidos = vacia.path();
    // The copy is there to be ignored: while the configuration says there is a shared folder, a
    // file missing from it gives an error and an empty template.
    core::sesion().PlantillaFichaWeb = QStringLiteral("<copia/>");
    QString error;
    EXPECT_EQ(search::PlantillaVista(search::VistaPersonalizable, error), "");
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error [parserXML_HTML]"))) << qPrintable(error);
}

TEST_F(Vistas, ReescribeDeclaracionUtf16YHojaDeUtilidades)
{
    // The output method is "xml" so that the page opens with a declaration, which the first check
    // needs.
    const QString xsl =
        QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                       "<xsl:output method=\"xml\"/><xsl:template match=\"/\"><p><xsl:value-of select=\"r\"/>"
                       "<a href=\"MARC21slimUtils.xsl\"/></p></xsl:template></xsl:stylesheet>");
    QString error;
    const QString pagina = search::parserXML_HTML(QStringLiteral("<r>texto UTF-16</r>"), xsl, false, error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(pagina.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")))
        << qPrintable(pagina);
    // The encoding's name is replaced wherever it stands in the page, not only in the declaration,
    // so "texto UTF-16" in the record's own data changes as well.
    EXPECT_TRUE(pagina.contains(QStringLiteral("texto ISO-8859-1"))) << qPrintable(pagina);
    EXPECT_TRUE(
        pagina.contains(QStringLiteral("href=\"" QUIRVA_RAIZ "/share\\plantillas\\vistas\\MARC21slimUtils.xsl\"")))
        << qPrintable(pagina);
}

// Each shipped template gives, on a fixture record, what xsltproc gives.
TEST_F(Vistas, LasCuatroPlantillasComoXsltproc)
{
    const QString xsltproc = QStandardPaths::findExecutable(QStringLiteral("xsltproc"));
    if (xsltproc.isEmpty())
        GTEST_SKIP() << "sin xsltproc";
    const struct {
        int estilo;
        const char *documento;
    } casos[] = {{search::VistaCatalografica, "tarjeta.xml"},
                 {search::VistaTabla, "ficha.xml"},
                 {search::VistaMARC, "ficha.xml"},
                 {search::VistaPersonalizable, "ficha.xml"}};
    for (const auto &c : casos) {
        const QString doc = QStringLiteral(QUIRVA_TESTDATA "/vistas/") + QString::fromLatin1(c.documento);
        // The template's name comes with backslashes, which would not separate folders in the path
        // given to xsltproc.
        const QString archivo = QStringLiteral(QUIRVA_RAIZ "/share/")
                                + search::ArchivoPlantillaVista(c.estilo).replace(QLatin1Char('\\'), QLatin1Char('/'));
        QProcess p;
        p.start(xsltproc, {QStringLiteral("--nonet"), archivo, doc});
        // Also false when the program could not start, so the exit code below is read only from a
        // run that ended.
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << qPrintable(QString::fromUtf8(p.readAllStandardError()));
        QString esperado = QString::fromUtf8(p.readAllStandardOutput());
        // xsltproc knows nothing of the loader's rewriting of the encoding's name, so the same
        // replacement is made on its output before the two are compared.
        esperado.replace(QStringLiteral("UTF-16"), QStringLiteral("ISO-8859-1"));

        QString error;
        const QString xsl = search::PlantillaVista(c.estilo, error);
        ASSERT_EQ(error, "") << c.estilo;
        const QString pagina = search::parserXML_HTML(Leer(doc), xsl, false, error);
        EXPECT_EQ(error, "") << c.estilo;
        EXPECT_EQ(pagina, esperado) << c.estilo;
        // Two empty pages would also be equal; the author's name shows that the record's data got
        // through the template.
        EXPECT_TRUE(pagina.contains(QStringLiteral("Octavio Paz"))) << c.estilo;
    }
}

}  // namespace
