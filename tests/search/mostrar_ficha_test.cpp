// Record view rendering over the seeded collection: the styles, their failures, the
// page rewrites and what the viewer finally shows.
#include "coleccion_vistas.h"

#include "core/ui/visor_html.h"
#include "search/mostrar_ficha.h"
#include "search/ui/mostrar_ficha.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace q9;
using namespace q9::pruebas;

namespace {

// Draws seeded records through the record view and compares the page the viewer keeps, its plain
// text and the dialogs that were raised. The fixture owns one viewer, so each draw replaces the
// one before, and the tests use this to compare styles or to see old content go. The last test
// needs neither the viewer nor the database: it checks the word highlighter as a plain function
// from text to text.
class MostrarFichaVista : public ColeccionVistas {
protected:
    // Draws a record and gives the page the viewer kept.
    QString dibujar(qint32 id, int estilo, records::DatosFicha &ficha, QString &xml)
    {
        // The page is read from the viewer's Tag property, which holds the HTML as generated,
        // while toPlainText gives what the reader sees.
        search::ui::MostrarFicha(id, &visor, estilo, ficha, xml);
        return visor.property("Tag").toString();
    }
    QString dibujar(qint32 id, int estilo)
    {
        records::DatosFicha f;
        QString xml;
        return dibujar(id, estilo, f, xml);
    }
    core::VisorHTML visor;
};

TEST_F(MostrarFichaVista, EstilosFueraDeRangoDibujanLaTarjeta)
{
    const QString tarjeta = dibujar(IdLibro, 0);
    ASSERT_FALSE(tarjeta.isEmpty());
    EXPECT_TRUE(tarjeta.contains(QStringLiteral("<body><p><br/></p>"))) << qPrintable(tarjeta);
    // Styles 0 to 3 exist; values above and below that range must give the same page as 0,
    // character for character.
    for (int estilo : {4, 7, -1}) {
        // A new record on each pass, so the idficha checked below can only come from this draw.
        records::DatosFicha f;
        QString xml;
        EXPECT_EQ(dibujar(IdLibro, estilo, f, xml), tarjeta) << estilo;
        EXPECT_TRUE(xml.contains(QStringLiteral("<SECCIONES>"))) << estilo;
        EXPECT_EQ(f.idficha, IdLibro);
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));
}

TEST_F(MostrarFichaVista, CargaFallidaDejaElVisorEnBlanco)
{
    // Earlier content is put in the viewer, the record and the XML to tell apart what a failed
    // load clears and what it leaves: the viewer and the XML end up empty, while ficha_no keeps
    // its 77.
    visor.EstablecerHtml(QStringLiteral("<p>anterior</p>"));
    records::DatosFicha f;
    f.ficha_no = 77;
    QString xml = QStringLiteral("previo");
    search::ui::MostrarFicha(999999, &visor, 1, f, xml);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Error al cargar datos de la ficha");
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(
        QStringLiteral("No se pudo cargar la informacion de la ficha ID: [999999/-1]\r\n")))
        << qPrintable(dialogosPrueba().cajas[0].texto);
    EXPECT_EQ(visor.toPlainText().trimmed(), "");
    EXPECT_EQ(f.ficha_no, 77);
    EXPECT_EQ(xml, "");
}

TEST_F(MostrarFichaVista, RevistaYAnaliticaCambianSusEncabezados)
{
    for (int estilo : {0, 1, 2, 3}) {
        const QString p = dibujar(IdRevista, estilo);
        EXPECT_TRUE(p.contains(QStringLiteral("<th> Año </th>"))) << estilo << qPrintable(p);
        EXPECT_TRUE(p.contains(QStringLiteral("<th> Número </th>"))) << estilo;
        // The absence checks matter as much as the others: they show that the book headings were
        // replaced and not merely joined by the journal ones.
        EXPECT_FALSE(p.contains(QStringLiteral("Ejemplar</th>"))) << estilo;
        EXPECT_FALSE(p.contains(QStringLiteral("ISBN:"))) << estilo;
    }
    EXPECT_TRUE(dibujar(IdRevista, 3).contains(QStringLiteral("ISSN:")));
    const QString analitica = dibujar(IdAnalitica, 1);
    EXPECT_TRUE(analitica.contains(QStringLiteral(">Año, Vol., Núm.<"))) << qPrintable(analitica);
    EXPECT_FALSE(analitica.contains(QStringLiteral("Título Uniforme")));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));
}

TEST_F(MostrarFichaVista, PlantillaFaltanteYTransformacionFallida)
{
    QTemporaryDir dir;
    // Templates are looked up under this path, and the new directory is empty, so the load of the
    // record succeeds and the template is what fails.
    core::config().RutaArchivosCompartidos = dir.path();
    records::DatosFicha f;
    QString xml;
    search::ui::MostrarFicha(IdLibro, &visor, 2, f, xml);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Error al generar vista de la ficha");
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith(QStringLiteral("\r\n") + dir.path()
                                                         + QStringLiteral("/plantillas/vistas/vistaMARC.xsl")))
        << qPrintable(dialogosPrueba().cajas[0].texto);
    // With no template the caller's record is not filled in, unlike the failed transformation
    // below, which still hands over the record.
    EXPECT_EQ(f.idficha, -1);

    // A template that does not transform: its error text is the page.
    dialogosPrueba().Limpiar();
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("plantillas/vistas"))));
    QFile mala(dir.filePath(QStringLiteral("plantillas/vistas/vistaMARC.xsl")));
    ASSERT_TRUE(mala.open(QIODevice::WriteOnly));
    // The stylesheet is well-formed XML, so it can be read; the call to an undefined function is
    // what makes it fail.
    mala.write("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
               "<xsl:template match='/'><xsl:value-of select='no-existe(.)'/></xsl:template></xsl:stylesheet>");
    // Closing flushes the text to disk before the viewer reads the file.
    mala.close();
    search::ui::MostrarFicha(IdLibro, &visor, 2, f, xml);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));
    EXPECT_TRUE(visor.toPlainText().contains(QStringLiteral("el error"))) << qPrintable(visor.toPlainText());
    EXPECT_EQ(f.idficha, IdLibro);
}

TEST_F(MostrarFichaVista, ElTituloHostilSeVeComoSeEscribio)
{
    // Compared with the plain text, so the title must be escaped exactly once: escaped twice, its
    // ampersand would be seen as a character reference.
    const QString titulo = QStringLiteral("Tom & \"Jerry\" <1> l'été");
    for (int estilo : {0, 1, 2, 3}) {
        records::DatosFicha f;
        QString xml;
        dibujar(IdHostil, estilo, f, xml);
        EXPECT_TRUE(visor.toPlainText().contains(titulo)) << estilo << qPrintable(visor.toPlainText());
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << estilo << qPrintable(dialogosPrueba().Textos().join('\n'));
    }
}

TEST(ResaltaValor, MarcaPalabrasEnOrden)
{
    const QString abre =
        QStringLiteral("<span style='font-style:italic;font-variant: small-caps;background-color:yellow;'>");
    // In the expected text, @ stands for the opening span and ^ for the closing one; neither sign
    // occurs in the sample texts or in the span itself.
    struct Caso {
        const char *palabras;
        const char *texto;
        const char *esperado;
    };
    // Each word is sought after the end of the previous match, ignoring case but not accents, and
    // may match inside a longer word. In "soledad cien" the first match ends the text, so cien is
    // no longer found. For "3" the digit inside the apostrophe's reference is passed over and the
    // one after vol is marked.
    const Caso casos[] = {
        {"cien soledad", "Cien años de soledad", "@cien^ años de @soledad^"},
        {"soledad cien", "Cien años de soledad", "Cien años de @soledad^"},
        {"arbol", "El árbol", "El árbol"},
        {"  ", "Cien", "Cien"},
        {"años  de", "Cien años de soledad", "Cien @años^ @de^ soledad"},
        {"ien", "Cien", "C@ien^"},
        // a value escaped for the page: its character references stay whole
        {"art 3", "L&#39;art vol 3", "L&#39;@art^ vol @3^"},
        {"3", "L&#39;art vol 3", "L&#39;art vol @3^"},
        {"amp quot", "Amp &amp; &quot;quot&quot;", "@amp^ &amp; &quot;@quot^&quot;"},
    };
    for (const Caso &c : casos) {
        // Starts non-empty so that the check below proves the function clears it.
        QString error = QStringLiteral("x");
        QString esperado = QString::fromUtf8(c.esperado);
        esperado.replace('@', abre).replace('^', QStringLiteral("</span>"));
        EXPECT_EQ(search::resaltaValor(QString::fromUtf8(c.palabras), QString::fromUtf8(c.texto), 1, {}, {}, error),
                  esperado)
            << c.palabras;
        EXPECT_EQ(error, "");
    }
    QString error;
    // The two names decide whether to mark: titulo against autor leaves the text as it is, while
    // titulo against libre marks it. With 9 as the third argument the words come back in place of
    // the text, hence the lower-case result.
    EXPECT_EQ(search::resaltaValor("cien", "Cien", 1, "titulo", "autor", error), "Cien");
    EXPECT_NE(search::resaltaValor("cien", "Cien", 1, "titulo", "libre", error), "Cien");
    EXPECT_EQ(search::resaltaValor("cien", "Cien", 9, {}, {}, error), "cien");
}

}  // namespace
