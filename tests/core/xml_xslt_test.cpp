// Parse errors and XSL transformations: what a style sheet may read, and that it writes
// nothing and reaches no network.
#include "core/xml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace q9::core;

namespace {

// Tests parse errors, file decoding and XSL transformation through DocumentoXML and
// TransformarXSL. Escribir and Hoja prepare the inputs. The fixture makes two temporary folders,
// one handed to TransformarXSL as the templates folder and one outside it, and its Transformar
// loads a sheet as if it lay in the first. A refused access is recognised by "no permitida" in the
// error text. Escribir asserts inside a void function, so a file that cannot be opened ends the
// helper while its caller goes on with the failure recorded.
void Escribir(const QString &ruta, const QByteArray &texto)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// `extra` lands among the attributes of the root element and `cuerpo` inside the single template.
// Both go in one arg call, so a %1 inside the body would not be substituted again. With the text
// output method the result has no XML declaration and can be compared whole, as with "dentro"
// below.
QString Hoja(const QString &cuerpo, const QString &extra = {})
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
                          "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" %1>\n"
                          "<xsl:output method=\"text\"/>\n<xsl:template match=\"/\">%2</xsl:template>\n"
                          "</xsl:stylesheet>")
        .arg(extra, cuerpo);
}

TEST(ErrorXML, DaCodigoRazonLineaColumnaYTextoFuente)
{
    DocumentoXML d;
    // `</a>` arrives while `<b>` is still open, on the second line. CR LF must count as one line
    // break, and the source text expected is that second line alone.
    ASSERT_FALSE(d.Cargar(QStringLiteral("<a>\r\n<b>uno</a>")));
    EXPECT_NE(d.Error().codigo, 0);
    EXPECT_FALSE(d.Error().razon.isEmpty());
    EXPECT_EQ(d.Error().linea, 2);
    EXPECT_GT(d.Error().columna, 0);
    EXPECT_EQ(d.Error().fuente, "<b>uno</a>");
    EXPECT_FALSE(EsErrorCaracterInvalido(d.Error().codigo));

    // U+0001 is not a legal XML 1.0 character, so this error has to be classified apart from the
    // mismatched tag above.
    ASSERT_FALSE(d.Cargar(QStringLiteral("<a>uno\x01</a>")));
    EXPECT_TRUE(EsErrorCaracterInvalido(d.Error().codigo)) << d.Error().codigo;

    // A file that cannot be read must give a reason too, although there is no text to parse.
    ASSERT_FALSE(d.CargarArchivo(QStringLiteral("/no/existe/vista.xsl")));
    EXPECT_FALSE(d.Error().razon.isEmpty());
}

TEST(ErrorXML, UnArchivoSeLeeEnLaCodificacionQueDeclara)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("latin1.xml"));
    // Byte F1 is ñ in ISO-8859-1 but is not valid UTF-8 before an "o", so the load depends on the
    // declared encoding being honoured.
    Escribir(ruta, QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>a\xF1o</a>"));
    DocumentoXML d;
    ASSERT_TRUE(d.CargarArchivo(ruta));
    EXPECT_EQ(d.Raiz().Texto(), QString::fromUtf8("año"));
    EXPECT_TRUE(d.Texto().contains(QString::fromUtf8("<a>año</a>")));
}

class Transformacion : public ::testing::Test {
protected:
    QTemporaryDir carpeta;  // the templates folder
    QTemporaryDir fuera;    // anything else
    DocumentoXML xml;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without its folders.
        ASSERT_TRUE(carpeta.isValid() && fuera.isValid());
        Escribir(carpeta.filePath(QStringLiteral("permitido.xml")), "<v>dentro</v>");
        Escribir(fuera.filePath(QStringLiteral("secreto.xml")), "<v>secreto</v>");
        ASSERT_TRUE(xml.Cargar(QStringLiteral("<r><n>uno</n></r>")));
    }

    // vista.xsl is never written: its path gives the sheet a location, from which relative
    // references such as permitido.xml are found. False means either that the sheet did not parse,
    // with `resultado` untouched, or that the transformation failed.
    bool Transformar(const QString &xsl, QString &resultado, QString &error)
    {
        DocumentoXML hoja;
        if (!hoja.Cargar(xsl, carpeta.filePath(QStringLiteral("vista.xsl")))) {
            error = hoja.Error().razon;
            return false;
        }
        return TransformarXSL(xml, hoja, carpeta.path(), resultado, error);
    }
};

TEST_F(Transformacion, DaElTextoDeXslOutputEnSuCodificacion)
{
    DocumentoXML hoja;
    ASSERT_TRUE(hoja.Cargar(QString::fromUtf8(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"xml\" encoding=\"ISO-8859-1\"/>"
        "<xsl:template match=\"/\"><p>año <xsl:value-of select=\"r/n\"/></p></xsl:template></xsl:stylesheet>")));
    QString r, e;
    // The declaration names ISO-8859-1, yet the result is a QString in which ñ must already be one
    // decoded character.
    ASSERT_TRUE(TransformarXSL(xml, hoja, {}, r, e)) << qPrintable(e);
    EXPECT_TRUE(r.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"))) << qPrintable(r);
    EXPECT_TRUE(r.contains(QString::fromUtf8("<p>año uno</p>"))) << qPrintable(r);
}

TEST_F(Transformacion, LeeSoloBajoLaCarpetaDePlantillas)
{
    QString r, e;
    ASSERT_TRUE(Transformar(Hoja(QStringLiteral("<xsl:value-of select=\"document('permitido.xml')/v\"/>")), r, e))
        << qPrintable(e);
    EXPECT_EQ(r, "dentro");

    // Three ways out of the folder: an absolute path, a climb through the parent and a network
    // address. For sibling folders /tmp/A and /tmp/B the second becomes ../B/secreto.xml.
    const QString cuerpos[] = {
        QStringLiteral("<xsl:value-of select=\"document('%1')/v\"/>")
            .arg(fuera.filePath(QStringLiteral("secreto.xml"))),
        QStringLiteral("<xsl:value-of select=\"document('../%1/secreto.xml')/v\"/>")
            .arg(QDir(carpeta.path() + QStringLiteral("/..")).relativeFilePath(fuera.path())),
        QStringLiteral("<xsl:value-of select=\"document('http://127.0.0.1:9/x.xml')/v\"/>"),
    };
    for (const QString &c : cuerpos) {
        // Emptied so that the last check sees this run's output alone.
        r.clear();
        EXPECT_FALSE(Transformar(Hoja(c), r, e)) << qPrintable(c);
        EXPECT_TRUE(e.contains(QStringLiteral("no permitida"))) << qPrintable(c) << " " << qPrintable(e);
        EXPECT_FALSE(r.contains(QStringLiteral("secreto"))) << qPrintable(c);
    }
}

TEST_F(Transformacion, UnaImportacionDeFueraNoSeCompila)
{
    // The imported sheet is well formed, so its location is what must cause the refusal.
    Escribir(fuera.filePath(QStringLiteral("otra.xsl")), Hoja(QStringLiteral("fuera")).toUtf8());
    const QString xsl = QStringLiteral("<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
                                       "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:import href=\"%1\"/>"
                                       "</xsl:stylesheet>")
                            .arg(fuera.filePath(QStringLiteral("otra.xsl")));
    QString r, e;
    EXPECT_FALSE(Transformar(xsl, r, e));
    EXPECT_TRUE(e.contains(QStringLiteral("no permitida"))) << qPrintable(e);
}

TEST_F(Transformacion, NoEscribeArchivosNiCarpetas)
{
    const QString destino = carpeta.filePath(QStringLiteral("nueva/escrito.txt"));
    // Declaring exsl as an extension prefix makes the element an instruction instead of literal
    // output. The whole transformation must fail; skipping the element and returning "listo" would
    // not pass.
    const QString xsl =
        Hoja(QStringLiteral("<exsl:document href=\"%1\" method=\"text\">x</exsl:document>listo").arg(destino),
             QStringLiteral("xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""));
    QString r, e;
    EXPECT_FALSE(Transformar(xsl, r, e));
    EXPECT_TRUE(e.contains(QStringLiteral("no permitida"))) << qPrintable(e);
    EXPECT_FALSE(QFile::exists(destino));
    // The folder is checked apart from the file, since it could be created before the write is
    // refused.
    EXPECT_FALSE(QDir(carpeta.filePath(QStringLiteral("nueva"))).exists());
}

TEST_F(Transformacion, UnaEntidadExternaQuedaSinExpandir)
{
    Escribir(fuera.filePath(QStringLiteral("entidad.txt")), "contenido-secreto");
    DocumentoXML conEntidad;
    // Loading succeeds and so does the transformation below: the external entity is not an error,
    // its content just never appears.
    ASSERT_TRUE(conEntidad.Cargar(QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM \"%1\">]><r><n>&e;</n></r>")
                                      .arg(fuera.filePath(QStringLiteral("entidad.txt")))));
    DocumentoXML hoja;
    ASSERT_TRUE(hoja.Cargar(Hoja(QStringLiteral("[<xsl:value-of select=\"r/n\"/>]"))));
    QString r, e;
    ASSERT_TRUE(TransformarXSL(conEntidad, hoja, carpeta.path(), r, e)) << qPrintable(e);
    EXPECT_FALSE(r.contains(QStringLiteral("contenido-secreto"))) << qPrintable(r);
}

}  // namespace
