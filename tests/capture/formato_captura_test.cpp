// The worksheet definition cut out of the tag dictionary for one capture format.
#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "core/xml.h"
#include "diccionario_prueba.h"
#include "search/formato_captura.h"
#include "support/base_datos_prueba.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace q9;

namespace {

using q9::core::vb::CRLF;

// Reduces a definition to its tags, in document order. Text that doesn't parse gives a one-item
// marker instead of an empty list, so a broken document can't pass for one without entries.
QStringList Numeros(const QString &definicion)
{
    core::DocumentoXML d;
    if (!d.Cargar(definicion))
        return {QStringLiteral("<no parsea>")};
    QStringList r;
    for (const core::NodoXML &c : d.Seleccionar(QStringLiteral("/marc/etiquetas/captura")))
        r << c.Hijos().value(0).Texto();
    return r;
}

// A tag list as a format stores it, and the tags expected in the resulting definition.
struct Caso {
    const char *lista;
    const char *esperado;  // the entries' numbers, in order
};

// Needs no database: the dictionary is put straight into the configuration. The class also serves
// the TEST_F cases below, which must not call GetParam(), as they have no parameter.
class FormatoCaptura : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override
    {
        core::ReiniciarSesion();
        // Set after the session restart, so that nothing reset there can undo it. The patch and
        // the final blank give the same text the database seed holds.
        core::config().XMLEtiquetasLibros = pruebas::ConParche(pruebas::DiccionarioGuardado()) + QStringLiteral(" ");
    }
    void TearDown() override { core::ReiniciarSesion(); }
};

TEST_P(FormatoCaptura, EntradasEnElOrdenDeLaLista)
{
    const QString r = search::GeneraXMLFormatoCaptura(QString::fromLatin1(GetParam().lista), false);
    EXPECT_EQ(Numeros(r).join(QLatin1Char(',')), QString::fromLatin1(GetParam().esperado)) << GetParam().lista;
}

// Order and repetition follow the list, not the dictionary. An empty item or a tag the dictionary
// lacks, such as 999, is dropped without an error. Blanks matter by position: one after a tag
// loses it, one before a later tag does no harm, and one before the first tag loses that tag.
INSTANTIATE_TEST_SUITE_P(Listas, FormatoCaptura,
                         ::testing::Values(Caso{"245,260", "245,260"}, Caso{"260,245", "260,245"},
                                           Caso{"245 ,260", "260"}, Caso{"245, 260", "245,260"},
                                           Caso{" 245,260", "260"}, Caso{"501", "501"}, Caso{"245,245", "245,245"},
                                           Caso{"245,,260", "245,260"}, Caso{"999,020", "020"},
                                           Caso{"900,909,022", "900,909,022"}));

TEST_F(FormatoCaptura, LineasDelDocumento)
{
    const QString vacio = search::GeneraXMLFormatoCaptura(QString(), false);
    const QStringList lineas = vacio.split(CRLF);
    // Six lines, each ended by CRLF, split into seven pieces; the last is empty, which is why the
    // joined text below ends in a bar.
    ASSERT_EQ(lineas.size(), 7) << qPrintable(vacio);
    EXPECT_EQ(lineas[0], "<?xml version='1.0'?>");
    EXPECT_EQ(lineas[1], "<marc>");
    EXPECT_TRUE(lineas[2].startsWith(QStringLiteral("<aspecto><cabecera><fuente>Verdana</fuente>")));
    EXPECT_TRUE(lineas[2].endsWith(QStringLiteral("</contenido></aspecto>")));
    EXPECT_EQ(lineas.mid(3).join(QLatin1Char('|')), "<etiquetas>|</etiquetas>|</marc>|");

    const QString una = search::GeneraXMLFormatoCaptura(QStringLiteral("020"), false);
    EXPECT_TRUE(una.contains(CRLF + QStringLiteral("<captura><numero>020</numero><mensaje>")));
    EXPECT_TRUE(una.endsWith(QStringLiteral("</captura>") + CRLF + QStringLiteral("</etiquetas>") + CRLF
                             + QStringLiteral("</marc>") + CRLF));

    // This dictionary never closes its elements and can't be parsed. The result is then the XML
    // declaration alone, so a caller gets text that isn't a usable document.
    core::config().XMLEtiquetasLibros = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-7\"?><marc><etiquetas>");
    EXPECT_EQ(search::GeneraXMLFormatoCaptura(QStringLiteral("245"), false),
              QStringLiteral("<?xml version='1.0'?>") + CRLF);
}

TEST_F(FormatoCaptura, El240DeUnaAnaliticaSegunLaConfiguracion)
{
    // The line ends on both sides make this match only when the fixed entry has a line to itself.
    const QString fija = CRLF + search::Captura240Analitica + CRLF;
    EXPECT_TRUE(search::GeneraXMLFormatoCaptura(QStringLiteral("245,240"), true).contains(fija));
    EXPECT_FALSE(search::GeneraXMLFormatoCaptura(QStringLiteral("245,240"), false).contains(fija));
    // With this setting at "1" the fixed entry is no longer used even for an analytic. Tag 240 is
    // still in the result, now from the dictionary and in its place after 245.
    core::config().ActualizacionTag773 = QStringLiteral("1");
    const QString r = search::GeneraXMLFormatoCaptura(QStringLiteral("245,240"), true);
    EXPECT_FALSE(r.contains(fija));
    EXPECT_EQ(Numeros(r).join(QLatin1Char(',')), "245,240");
}

class FormatoCapturaBD : public pruebas::BaseDatosPrueba {};

// Every format the database ships gives a document xmllint accepts.
TEST_F(FormatoCapturaBD, CadaFormatoSembradoEsXMLBienFormado)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "sin xmllint";
    // Loads the dictionary from the database, so the shipped formats are tried against the shipped
    // dictionary.
    core::CargarConfiguracion();
    ASSERT_FALSE(core::config().XMLEtiquetasLibros.isEmpty());
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT clave, etiquetas, tipomaterial FROM config_quirva.formatoscaptura ORDER BY idformato"),
        cuenta, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    ASSERT_GT(rs.RecordCount(), 0);
    QTemporaryDir dir;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString lista = rs.Texto(QStringLiteral("etiquetas"));
        // Material type 16 is the one asked for as an analytic, which brings in the fixed 240
        // entry when the list has that tag.
        const QString doc =
            search::GeneraXMLFormatoCaptura(lista, rs.Campo(QStringLiteral("tipomaterial")).toInt() == 16);
        const QString ruta = dir.filePath(rs.Texto(QStringLiteral("clave")).trimmed() + QStringLiteral(".xml"));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doc.toUtf8());
        // Closed explicitly so the text is on disk before xmllint opens the file.
        f.close();
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), ruta});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(rs.Texto(QStringLiteral("clave")))
                                   << qPrintable(QString::fromUtf8(p.readAllStandardError()));
        // Unknown tags are dropped silently, so equal counts show that each item of the shipped
        // list found its entry.
        EXPECT_EQ(Numeros(doc).size(), lista.split(QLatin1Char(',')).size()) << qPrintable(lista);
    }
}

}  // namespace
