// The documents of every seeded record checked with the real tools: each is well-formed
// for xmllint, and each shipped template transforms it in the program as xsltproc does.
// The record whose texts hold markup characters also shows them as typed in every style.
#include "coleccion_vistas.h"

#include "core/conexion.h"
#include "core/ui/visor_html.h"
#include "records/carga.h"
#include "search/ficha_xml.h"
#include "search/mostrar_ficha.h"
#include "search/relacionadas.h"
#include "search/ui/mostrar_ficha.h"
#include "search/vistas.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace q9;
using namespace q9::pruebas;

namespace {

// The document a style transforms, as the record view cleans it.
QString documento(const records::DatosFicha &f, int estilo)
{
    // The view number handed to Ficha_XML is the style plus 2, so style 1 asks for view 3, style 2
    // for view 4 and style 3 for view 5. The card has its own builder and takes no view number.
    // Both calls pass false for the flag that leaves the copies out, so the copies are part of
    // what gets checked.
    bool progreso = false;
    QString xml = estilo == search::VistaCatalografica ? search::DocumentoTarjeta(f, false)
                                                       : search::Ficha_XML(f, progreso, nullptr, false, estilo + 2);
    // A bare ampersand between blanks would break the document. The two blanks go with it: "a & b"
    // becomes "a&amp;b". An entity such as "&amp;" has no blank right after its ampersand, so it
    // is left as it is.
    xml.replace(QStringLiteral(" & "), QStringLiteral("&amp;"));
    return xml;
}

// Runs a program to its end and returns what it wrote to standard output, read as UTF-8. The exit
// code goes to salida and the error output to errores. When the program cannot start or takes
// longer than 30 seconds, salida is -1, the result is empty and errores keeps the value it had
// before the call.
QString correr(const QString &programa, const QStringList &args, int &salida, QString &errores)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(30000)) {
        salida = -1;
        return {};
    }
    salida = p.exitCode();
    errores = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

using DocumentosVistas = ColeccionVistas;

// Seven records in four styles give 28 documents. Each is written to disk for the two command line
// tools, and the same text is then transformed in memory by parserXML_HTML, so the two results
// differ only if the transformations do.
TEST_F(DocumentosVistas, BienFormadosYComoXsltproc)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const QString xsltproc = QStandardPaths::findExecutable(QStringLiteral("xsltproc"));
    // Both tools come from the machine's PATH. Without them there is nothing to compare against,
    // so the test is skipped and not failed.
    if (xmllint.isEmpty() || xsltproc.isEmpty())
        GTEST_SKIP() << "sin xmllint o xsltproc";
    // The folder and the documents in it are deleted when the test ends. Record and style are both
    // part of each file name, so no document overwrites another.
    QTemporaryDir dir;
    for (int id : {IdLibro, IdRevista, IdRevistaSola, IdAnalitica, IdAnaliticaAnio0, IdHostil, IdPrestamos}) {
        records::DatosFicha f;
        QString error;
        // CargarFicha returns 0 on success. A failed load ends the whole test, because the styles
        // below would work on an unfilled record.
        ASSERT_EQ(records::CargarFicha(id, f, error), 0) << id;
        for (int estilo = 0; estilo <= 3; ++estilo) {
            // Names the record and the style in any failure inside the block, since the same
            // checks run for each pair.
            SCOPED_TRACE(QStringLiteral("ficha %1, estilo %2").arg(id).arg(estilo).toStdString());
            const QString xml = documento(f, estilo);
            ASSERT_FALSE(xml.isEmpty());
            const QString ruta = dir.filePath(QStringLiteral("f%1_%2.xml").arg(id).arg(estilo));
            QFile archivo(ruta);
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
            archivo.write(xml.toLatin1());  // the encoding the document declares
            // Closing flushes the buffered bytes. The tools open the file by its path, so without
            // this they could read a truncated document.
            archivo.close();

            int salida = 0;
            QString errores;
            // With --noout xmllint prints no document and only parses it, so a nonzero exit code
            // means the text is not well-formed. The message and the document are printed with the
            // failure.
            correr(xmllint, {QStringLiteral("--noout"), ruta}, salida, errores);
            EXPECT_EQ(salida, 0) << qPrintable(errores) << qPrintable(xml);

            // The template's name may hold backslashes as separators. They become slashes so that
            // xsltproc finds the file under the source tree's share folder.
            const QString plantilla =
                QStringLiteral(QUIRVA_RAIZ "/share/")
                + search::ArchivoPlantillaVista(estilo).replace(QLatin1Char('\\'), QLatin1Char('/'));
            // The --nonet option keeps xsltproc from fetching anything over the network, so the
            // result depends on local files alone.
            QString esperado = correr(xsltproc, {QStringLiteral("--nonet"), plantilla, ruta}, salida, errores);
            ASSERT_EQ(salida, 0) << qPrintable(errores);
            // Known differences in form are levelled before comparing. An XML declaration without
            // an encoding gains ISO-8859-1, and a mention of UTF-16 becomes ISO-8859-1, as the
            // program's own output has them.
            esperado.replace(QStringLiteral("version=\"1.0\"?>"),
                             QStringLiteral("version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
            esperado.replace(QStringLiteral("UTF-16"), QStringLiteral("ISO-8859-1"));
            // The program's result names this included stylesheet by its full path in the shared
            // folder, with backslashes, while xsltproc's output keeps the bare name found in the
            // template.
            esperado.replace(QStringLiteral("MARC21slimUtils.xsl"),
                             core::config().RutaArchivosCompartidos
                                 + QStringLiteral("\\plantillas\\vistas\\MARC21slimUtils.xsl"));
            // The program loads the template by its own route here, not from the path given to
            // xsltproc. An error at this point ends the test, since the transformation would have
            // no stylesheet.
            const QString xsl = search::PlantillaVista(estilo, error);
            ASSERT_EQ(error, "");
            EXPECT_EQ(search::parserXML_HTML(xml, xsl, false, error), esperado);
            EXPECT_EQ(error, "");
        }
    }
}

// Texts with characters XML cannot hold and an unclosed superscript: every style's
// document is well-formed and the record shows; the stored texts stay as they were.
TEST_F(DocumentosVistas, TextosConControlesYSupSinCerrar)
{
    // Only the well-formed check needs an outside tool here. The viewer part uses the program's
    // own transformation.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "sin xmllint";
    // Characters 1, 11 and 31 are not allowed in XML 1.0, not even as character references, while
    // 9, the tab, is allowed. They are placed in the title, the author, the tag contents and a
    // copy's number, so each part of the document has to deal with them.
    Sql(QStringLiteral(
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, titulo, "
        "autor) VALUES (6001, 60, 1, 1, 'L', 'CAP', 'Agua' || chr(1) || ' H<sup>2', 'Ruiz' || chr(31) || 'a');"
        "INSERT INTO analisis.etiquetasmarc (idregistro, idficha, numetiqueta, indicador1, indicador2, subcampo, "
        "contenido, jerarquia, posicion) VALUES "
        "(601, 6001, 100, '1', '#', 'a', 'Ruiz' || chr(31) || 'a, Eva', 1, 1),"
        "(602, 6001, 245, '1', '0', 'a', 'Agua' || chr(1) || ' H<sup>2', 1, 1),"
        "(603, 6001, 500, '#', '#', 'a', 'Nota' || chr(11) || ' con tabulador' || chr(9) || 'vertical', 1, 1),"
        "(604, 6001, 650, '#', '4', 'a', 'Qu' || chr(31) || 'imica', 1, 1);"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela, "
        "accesible, ejemplar, volumen, tomo) VALUES (61, 6001, 60, 'C' || chr(1) || '1', 1, 2, 1, 1, '0', 1);"));
    QTemporaryDir dir;
    core::VisorHTML visor;
    records::DatosFicha f;
    QString error;
    ASSERT_EQ(records::CargarFicha(6001, f, error), 0) << qPrintable(error);
    for (int estilo = 0; estilo <= 3; ++estilo) {
        SCOPED_TRACE(estilo);
        const QString xml = documento(f, estilo);
        ASSERT_FALSE(xml.isEmpty());
        const QString ruta = dir.filePath(QStringLiteral("c%1.xml").arg(estilo));
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(xml.toLatin1());
        archivo.close();
        int salida = 0;
        QString errores;
        correr(xmllint, {QStringLiteral("--noout"), ruta}, salida, errores);
        EXPECT_EQ(salida, 0) << qPrintable(errores) << qPrintable(xml);

        // Boxes left by an earlier style would be blamed on this one, so the list is emptied
        // before each view.
        dialogosPrueba().Limpiar();
        records::DatosFicha mostrada;
        QString salidaXml;
        // MostrarFicha takes the record's number and fills its own mostrada, so this goes the
        // whole way from the database to the viewer and does not reuse f.
        search::ui::MostrarFicha(6001, &visor, estilo, mostrada, salidaXml);
        EXPECT_EQ(mostrada.idficha, 6001);
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));
        const QString texto = visor.toPlainText();
        // "PCDATA" is a word from libxml2's message about an invalid character. Finding it in the
        // viewer would mean that the parser's error was shown in place of the record.
        EXPECT_FALSE(texto.contains(QStringLiteral("PCDATA"))) << qPrintable(texto);
        // The superscript is never closed, so it must appear as the typed characters and not act
        // as a tag.
        EXPECT_TRUE(texto.contains(QStringLiteral("H<sup>2"))) << qPrintable(texto);
    }
    long n = 0;
    // Reads the rows back after all the views. Each of the four tags holds one of the characters
    // 1, 11 or 31, so a count below 4 would mean that showing the record had altered the stored
    // text. The tab is left out of the pattern because XML accepts it.
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha = 6001 AND contenido ~ '[\\x01\\x0b\\x1f]'"),
        n, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(rs.Campo(0).toInt(), 4);
}

// The title goes through two escapings, one into the page and one for the viewer's HTML, and must
// come out with its ampersand, quotes, angle brackets and accents as typed.
TEST_F(DocumentosVistas, LaVistaSimpleMuestraElTituloComoSeEscribio)
{
    records::DatosFicha f;
    QString error;
    ASSERT_EQ(records::CargarFicha(IdHostil, f, error), 0);
    QString pagina = search::VistaSimpleRelacionada(f, true);
    core::VisorHTML visor;
    ASSERT_TRUE(search::ui::ShowHTML(pagina, &visor, error, true)) << qPrintable(error);
    const QString texto = visor.toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("Tom & \"Jerry\" <1> l'été"))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("H1")));

    // A serial title and a funding with an apostrophe: the analytic's card and the copies.
    for (int estilo : {0, 1, 2, 3}) {
        // The same viewer is reused for both records in each style, so each view must replace the
        // one before. The list of boxes is not emptied inside the loop, which means that a box
        // raised by one style also fails the checks of the styles after it.
        records::DatosFicha a;
        QString xml;
        search::ui::MostrarFicha(IdAnalitica, &visor, estilo, a, xml);
        EXPECT_EQ(a.idficha, IdAnalitica) << estilo;
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << estilo << qPrintable(dialogosPrueba().Textos().join('\n'));
        // The card and the table templates show the copies' funding.
        search::ui::MostrarFicha(IdHostil, &visor, estilo, a, xml);
        if (estilo <= 1) {
            EXPECT_TRUE(visor.toPlainText().contains(QStringLiteral("O'Brien & Co"))) << estilo;
        }
    }
}

TEST(PaginaHTML, AmpersandSoloDondeNoFormaEntidad)
{
    // The searched words are session state shared with other tests. Words left from a search could
    // be marked in the pages below.
    indice::ReiniciarSesionIndice();
    struct Caso {
        const char *entrada, *salida;
    };
    // "&amp;lt;" and "&amp;#160;" stay, because undoing the ampersand would turn typed text into
    // an entity. A sup or sub pair becomes real tags, in lower case and even with a blank after
    // the closing "<". One without its partner stays escaped. The word CRLF turns into a line
    // break only in capitals.
    const Caso casos[] = {
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"a &amp;lt; b", "a &amp;lt; b"},
        {"&amp;#160;", "&amp;#160;"},
        {"x &lt;sup&gt;2&lt;/sup&gt; &lt; /sub&gt;", "x <sup>2</sup> &lt; /sub&gt;"},
        {"H&lt;sup&gt;2 &lt;SUB&gt;i&lt; /sub&gt;", "H&lt;sup&gt;2 <sub>i</sub>"},
        {"uno CRLF dos crlf", "uno <br /> dos crlf"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(search::PrepararPaginaHTML(QString::fromUtf8(c.entrada), false), QString::fromUtf8(c.salida))
            << c.entrada;
    // The searched words are marked (as typed) in the page's text only: a word that also stands
    // in a tag, an attribute, a style sheet, the title or a character reference leaves them whole.
    const QString marca = QStringLiteral("<span style='font-style:italic;font-variant: "
                                         "small-caps;background-color:yellow;'>");
    // The words also stand where marking them would damage the page: "color" in the title and the
    // style sheet, "autor" in an attribute and a comment, "title" and "amp" in tag text and an
    // entity.
    const QString pagina = QStringLiteral(
        "<html><head><title>Titulo color</title><style>td {color:navy}</style></head><body>"
        "<td class='autor' title='amp'>&amp; Autor: Title &lt;color&gt; COLOR</td><!-- autor --></body></html>");
    // "color amp" is a single entry, yet "color" alone is marked in the result. Marked words take
    // the case of the searched word, so "Autor" comes out as "autor", and the "COLOR" in capitals
    // stays unmarked.
    indice::PalabrasBuscadas() = {QStringLiteral("title"), QStringLiteral("autor"), QStringLiteral("color amp")};
    EXPECT_EQ(search::PrepararPaginaHTML(pagina, true),
              QStringLiteral("<html><head><title>Titulo color</title><style>td {color:navy}</style></head><body>"
                             "<td class='autor' title='amp'>& ")
                  + marca + QStringLiteral("autor</span>: ") + marca + QStringLiteral("title</span> &lt;") + marca
                  + QStringLiteral("color</span>&gt; COLOR</td><!-- autor --></body></html>"));
    // Clears the searched words again so that tests run after this one start without them.
    indice::ReiniciarSesionIndice();
}

TEST(TablaHTML, EtiquetasConFormatoYCeldasVacias)
{
    // The table is indexed by column first and row second, while filas is written row by row, so
    // the loops below swap the two indexes. The second indicator of the second row is Null on
    // purpose.
    records::DatosFicha f;
    f.etiquetas = records::Arreglo2D::Tabla(8, 2);
    const QVariant filas[2][8] = {{"#", "#", 8, "a", "0301 1998", "x", 1, 1},
                                  {"1", QVariant(), 20, "a", "<b>", "y", 1, 1}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 8; ++c)
            f.etiquetas[c][r] = filas[r][c];
    // The column list "0,1,2,3,4,6,7" pairs one by one with the seven headings. Column 5 is not in
    // it, which is why the "x" stored there must not appear in the table.
    const QString t = search::GeneraTablaHTML(f, QStringLiteral("tagmarc"), QString(), QStringLiteral("c:1"),
                                              QStringLiteral("Ind1,Ind2,Tag,Sub,Contenido,Num,Pos"),
                                              QStringLiteral("0,1,2,3,4,6,7"), 2, false, nullptr);
    EXPECT_TRUE(
        t.startsWith(QStringLiteral("<table border='0' style='border:1px solid navy;'>\r\n<tr><td style='color:white;"
                                    "background-color:#5e799c;'>Ind1</td>")))
        << qPrintable(t);
    // Tags are padded to three digits, 8 to "008" and 20 to "020". The first row has the default
    // border and the second the style passed in, "c:1".
    EXPECT_TRUE(t.contains(QStringLiteral("<td style='border:1px solid navy;'>008</td>")));
    // The content of tag 8 gains a period after its first group: "0301 1998" becomes "0301. 1998".
    EXPECT_TRUE(t.contains(QStringLiteral("<td style='border:1px solid navy;'>0301. 1998</td>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<td  style='c:1'>020</td>")));
    // A Null value gives a non-breaking space, so the cell is not left empty.
    EXPECT_TRUE(t.contains(QStringLiteral("<td  style='c:1'>&nbsp;</td>")));
    EXPECT_TRUE(t.contains(QStringLiteral("&lt;b&gt;")));
    EXPECT_FALSE(t.contains(QStringLiteral(">x<")));
    EXPECT_TRUE(t.endsWith(QStringLiteral("</tr>\r\n</table>\r\n")));
    // A record whose copies were never assigned gives an empty table element and not an error.
    records::DatosFicha sin;
    EXPECT_EQ(search::GeneraTablaHTML(sin, QStringLiteral("numadqui"), {}, {}, {}, {}, 0, false, nullptr), "<table/>");
    QString predeterminado, error;
    // A Null value returns the default text and also leaves it in the second argument.
    EXPECT_EQ(search::putDataHTML(QVariant(), predeterminado, error), "&nbsp;");
    EXPECT_EQ(predeterminado, "&nbsp;");
}

}  // namespace
