// The analytics of an issue without windows: the issue read into DatosRevista, the link
// text, the deletion, the listing's header, rows, document, template and page, checked
// against xmllint and xsltproc.
#include "fixture_analiticas.h"

#include "copies/analiticas.h"
#include "copies/listado_analiticas.h"
#include "core/codificacion.h"
#include "core/conexion.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace q9;
using namespace q9::pruebas;

namespace {

// The document written for the outside tools, its UTF-7 label swapped for the encoding it is in.
QString escribirDocumento(const QTemporaryDir &dir, const QString &xml)
{
    // The path lies inside `dir`, so the file lasts only as long as the caller's QTemporaryDir,
    // which must outlive the tools that read it.
    const QString ruta = dir.filePath(QStringLiteral("analiticas.xml"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    // The bytes written are UTF-8, so a label still saying UTF-7 would make a parser decode the
    // accented letters wrongly. The swap works on a copy and leaves `xml` as it was. The QFile
    // closes on return, which puts the whole text on disk before a tool opens it.
    f.write(QString(xml).replace(QStringLiteral("encoding=\"UTF-7\""), QStringLiteral("encoding=\"UTF-8\"")).toUtf8());
    return ruta;
}

}  // namespace

// A zero means that the part is absent. Volume and number are joined by ", ", while the year
// brings its own ", " in front even when it stands alone: 2010, 0, 0 gives ", (2010)".
TEST(AnaliticasTextos, TextoDetalleRevista)
{
    struct Caso {
        int anio, vol, num;
        const char *texto;
    };
    const Caso casos[] = {
        {2010, 5, 3, "Vol.5, núm.3, (2010)"}, {2010, 0, 0, ", (2010)"}, {0, 5, 0, "Vol.5"},
        {0, 0, 3, "núm.3"},                   {0, 5, 3, "Vol.5, núm.3"}, {0, 0, 0, ""},
    };
    for (const Caso &c : casos) {
        records::ContextoRevista r;
        r.anio = c.anio;
        r.vol = c.vol;
        r.num = c.num;
        EXPECT_EQ(copies::TextoDetalleRevista(r), QString::fromUtf8(c.texto)) << c.anio << c.vol << c.num;
    }
}

// Two texts come from one title. `texto` is the heading, with the non-zero parts in brackets and
// no brackets when all are zero. `titulo` is the title with ". " added, or left as it is when it
// already ends in a full stop.
TEST(AnaliticasTextos, EncabezadoDelListado)
{
    struct Caso {
        const char *titulo;
        int anio, vol, num;
        const char *texto, *tag;
    };
    // The separator between parts is a comma and two blanks, compared exactly. Outer blanks of the
    // title go before anything is added, and an empty title gives two empty texts rather than a
    // lone full stop.
    const Caso casos[] = {
        {"Revista X", 2010, 5, 3, "Revista X (Año 2010,  Vol. 5,  No. 3)", "Revista X. "},
        {"Revista X", 0, 5, 0, "Revista X (Vol. 5)", "Revista X. "},
        {"Revista X", 2010, 0, 0, "Revista X (Año 2010)", "Revista X. "},
        {"Revista X", 0, 5, 3, "Revista X (Vol. 5,  No. 3)", "Revista X. "},
        {"Revista X", 0, 0, 3, "Revista X (No. 3)", "Revista X. "},
        {"  Revista X  ", 0, 0, 0, "Revista X", "Revista X. "},
        {"Revista X.", 2010, 0, 0, "Revista X. (Año 2010)", "Revista X."},
        {"", 0, 0, 0, "", ""},
    };
    for (const Caso &c : casos) {
        const copies::EncabezadoListado e =
            copies::TextoEncabezadoListado(QString::fromUtf8(c.titulo), c.anio, c.vol, c.num);
        EXPECT_EQ(e.texto, QString::fromUtf8(c.texto)) << c.titulo << c.anio << c.vol << c.num;
        EXPECT_EQ(e.titulo, QString::fromUtf8(c.tag)) << c.titulo;
    }
}

// A doubled full stop becomes one, but runs of three or four stay, so an ellipsis survives. A
// comma after a full stop and a blank is dropped. "Título.. , x" needs both changes and ends as
// "Título. x".
TEST(AnaliticasTextos, PostprocesoDeLaPagina)
{
    const std::pair<const char *, const char *> casos[] = {
        {"Fin..", "Fin."},
        {"Y así...", "Y así..."},
        {"Cuatro....", "Cuatro...."},
        {"Autor. , 2010", "Autor. 2010"},
        {"Título.. , x", "Título. x"},
        {"<p>nada</p>", "<p>nada</p>"},
    };
    for (const auto &[antes, despues] : casos)
        EXPECT_EQ(copies::PostprocesaHTMLAnaliticas(QString::fromUtf8(antes)), QString::fromUtf8(despues)) << antes;
}

// The document's exact text: element order, one line each, escaped texts, empty elements
// dropped with their line end but not their tabs, the title's one final full stop dropped.
TEST(AnaliticasTextos, DocumentoDelListado)
{
    // The first analytic lacks notes, summary and subjects. Each dropped element leaves its three
    // tabs, so the closing tag follows 3 x 3 + 2 = 11 tabs.
    copies::AnaliticaListado a;
    a.titulo = QStringLiteral("Ríos & <mares>");
    a.autor = QStringLiteral("Ruiz, Ana");
    a.paginas = QStringLiteral("Vol.5, núm.3, (2010), p. 1-9");
    copies::AnaliticaListado b;
    // This title already ends in a full stop and must not get a second one. Author and pages are
    // empty, so their six tabs join the three of `notas` and make nine.
    b.titulo = QStringLiteral("Solo título.");
    b.notas = QStringLiteral("Nota");
    b.resumen = QStringLiteral("Resumen");
    b.temas = QStringLiteral("Tema");
    const QString xml = copies::XMLListadoAnaliticas(QStringLiteral("Revista X. "), {a, b});
    const QString esperado = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-7\" ?>\r\n"
        "<revista>\r\n"
        "\t<titulo>Revista X</titulo>\r\n"
        "\t<analiticas>\r\n"
        "\t\t<analitica>\r\n"
        "\t\t\t<titulo>Ríos &amp; &lt;mares&gt;.</titulo>\r\n"
        "\t\t\t<autor>Ruiz, Ana.</autor>\r\n"
        "\t\t\t<paginas>Vol.5, núm.3, (2010), p. 1-9.</paginas>\r\n"
        "\t\t\t\t\t\t\t\t\t\t\t</analitica>\r\n"
        "\t\t<analitica>\r\n"
        "\t\t\t<titulo>Solo título.</titulo>\r\n"
        "\t\t\t\t\t\t\t\t\t<notas>Nota.</notas>\r\n"
        "\t\t\t<resumen>Resumen.</resumen>\r\n"
        "\t\t\t<temas>Tema.</temas>\r\n"
        "\t\t</analitica>\r\n"
        "\t</analiticas>\r\n"
        "</revista>\r\n");
    // The comparison is of the whole text, so a change in a tab, a line end or the order of the
    // elements fails here.
    EXPECT_EQ(xml, esperado);

    // A title that is just "." keeps it, although "Revista X. " above loses its own. With no
    // analytics the `analiticas` element is still written, as an opening and a closing line.
    EXPECT_EQ(copies::XMLListadoAnaliticas(QStringLiteral("."), {}),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-7\" ?>\r\n<revista>\r\n\t<titulo>.</titulo>\r\n"
                             "\t<analiticas>\r\n\t</analiticas>\r\n</revista>\r\n"));
}

// The extension is recognised whatever its case, and the name is then left alone. ".html" does not
// count as ".htm", so it gets the extension added after it.
TEST(AnaliticasTextos, NombreDelArchivo)
{
    EXPECT_EQ(copies::NombreArchivoListado("/tmp/lista"), "/tmp/lista.htm");
    EXPECT_EQ(copies::NombreArchivoListado("/tmp/lista.HTM"), "/tmp/lista.HTM");
    EXPECT_EQ(copies::NombreArchivoListado("/tmp/lista.html"), "/tmp/lista.html.htm");
}

using AnaliticasLogica = AnaliticasBD;

// The issue by copy, by holding and by analytic; one that cannot be read leaves the
// placeholders and names the window after the caller's material type.
TEST_F(AnaliticasLogica, DatosRevistaPorCadaOrigen)
{
    // The third argument is the holding, which ties an analytic to its issue: 301 belongs to
    // holding 700 and 310 to none.
    Analitica(301, 1, "700", "Primer artículo");
    Analitica(310, 9, "NULL", "Suelta");
    // This copy hangs directly from record 310 with no holding named. Its library, 5, is the one
    // expected below for the loose analytic.
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) "
        "VALUES (9, 310, 9, 'L9', 5)");

    struct Caso {
        const char *nombre;
        // The origin holds, in order, the copy's number, the holding, the analytic and the
        // caller's material type. Each case fills one of the first three and leaves the other two
        // empty or zero.
        copies::OrigenAnaliticas origen;
        bool encontrada;
        // The accepted numbers, separated by "|". An empty text splits into one empty string, so
        // that case accepts only an empty number.
        const char *numAdqui;
        // -1 in holding and library marks an issue that could not be read. The loose analytic is
        // found, so its holding is 0 instead and its library a real one.
        qint32 holding, biblioteca, anio, vol, num;
        const char *titulo, *caption;
    };
    // Blanks round the copy's number are trimmed but its case is kept, so " r3 " is looked up as
    // "r3" and not found. The analytic cases pass material type 0, and their captions still name a
    // type, so it comes from what was read and not from the caller.
    const Caso casos[] = {
        {"ejemplar", {"R1", 0, 0, 15}, true, "R1", 700, 3, 2010, 5, 3, "Revista X",
         "Fichas analíticas de (RECURSOS CONTINUOS)"},
        {"ejemplar en minúsculas y blancos", {" r3 ", 0, 0, 15}, false, "r3", -1, -1, 0, 0, 0,
         "[titulo no disponible]", "Fichas analíticas de (RECURSOS CONTINUOS)"},
        {"holding", {"", 701, 0, 15}, true, "R3", 701, 3, 2011, 6, 1, "Revista X",
         "Fichas analíticas de (RECURSOS CONTINUOS)"},
        {"analítica", {"", 0, 301, 0}, true, "R1|R2", 700, 3, 2010, 5, 3, "Revista X",
         "Fichas analíticas de (RECURSOS CONTINUOS)"},
        {"analítica sin número", {"", 0, 310, 0}, true, "", 0, 5, 0, 0, 0, "Suelta",
         "Fichas analíticas de (ANALÍTICAS)"},
        {"nada", {"R99", 0, 0, 1}, false, "R99", -1, -1, 0, 0, 0, "[titulo no disponible]",
         "Fichas analíticas de (LIBROS)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new context for each case keeps the values of one reading from passing for those of
        // the next.
        records::ContextoRevista r;
        const copies::LecturaRevista l = copies::LeerDatosRevista(c.origen, r);
        EXPECT_EQ(l.encontrada, c.encontrada);
        // An issue with two copies names either.
        EXPECT_TRUE(QString::fromUtf8(c.numAdqui).split('|').contains(l.numAdqui)) << qPrintable(l.numAdqui);
        EXPECT_EQ(r.idholding, c.holding);
        EXPECT_EQ(r.idbiblioteca, c.biblioteca);
        EXPECT_EQ(r.anio, c.anio);
        EXPECT_EQ(r.vol, c.vol);
        EXPECT_EQ(r.num, c.num);
        EXPECT_EQ(r.titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(l.caption, QString::fromUtf8(c.caption));
    }
    // The serial's publisher and classification, and the holding's date.
    records::ContextoRevista r;
    copies::LeerDatosRevista({"R1", 0, 0, 15}, r);
    EXPECT_EQ(r.editorial, "Editorial Y");
    EXPECT_EQ(r.clasificacion, "QA76 R4");
    EXPECT_EQ(r.ISSN, "1234-5678");
    // Only the day is compared, so the text may go on after it.
    EXPECT_TRUE(r.fechacaptura.startsWith("2010-04-01")) << qPrintable(r.fechacaptura);
    records::ContextoRevista nada;
    copies::LeerDatosRevista({"R99", 0, 0, 1}, nada);
    EXPECT_EQ(nada.editorial, "[editorial no disponible]");
    EXPECT_EQ(nada.clasificacion, "[sin clasif]");
    EXPECT_EQ(nada.ISSN, "[sin ISSN]");
    // An analytic of no issue gives its library to a new record.
    records::ContextoRevista suelta;
    // The library is asked for below without passing `suelta`, so the reading leaves it in state
    // shared through `records`. The 5 is that of copy L9.
    copies::LeerDatosRevista({"", 0, 310, 0}, suelta);
    EXPECT_EQ(records::IDBibliotecaNueva(), 5);
}

// A typed accession number is a value, never SQL.
TEST_F(AnaliticasLogica, NumeroConApostrofoEsUnValor)
{
    records::ContextoRevista r;
    // Pasted into a statement, this text would close its literal and add a condition that is true
    // for every row. As a value it matches no copy, so nothing may be found.
    const copies::LecturaRevista l = copies::LeerDatosRevista({"R1' OR '1'='1", 0, 0, 15}, r);
    EXPECT_FALSE(l.encontrada);
    QString error;
    const core::Recordset rs =
        copies::LeerAnaliticas(copies::ListaAnaliticas::DelEjemplar, "R1' OR '1'='1", 0, error);
    // A valid recordset with no rows shows that the query ran and matched nothing. Checking the
    // count alone would not tell that from a statement that failed.
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    EXPECT_EQ(rs.RecordCount(), 0);
    // Set between quotes this would read 'r1' or ''='', which is true for every row. An empty
    // heading shows that it was compared as one value.
    EXPECT_TRUE(copies::LeerEncabezadoListado("r1' or ''='").texto.isEmpty());
}

TEST_F(AnaliticasLogica, ListasDeAnaliticas)
{
    // The analytics go in out of order, so the expected 301, 303 cannot come from the order of
    // insertion.
    Analitica(303, 3, "700", "Tercero");
    Analitica(301, 1, "700", "Primero");
    Analitica(302, 2, "701", "De otro número");
    Analitica(304, 4, "NULL", "Sin número");
    // The recordset is taken by value because the walk moves its cursor. An invalid one gives an
    // empty list, just as one without rows does.
    auto ids = [](core::Recordset rs) {
        QList<int> v;
        for (; rs.valido() && !rs.Eof(); rs.MoveNext())
            v << rs.Campo(QStringLiteral("idficha")).toInt();
        return v;
    };
    QString error;
    using copies::ListaAnaliticas;
    // R2 is a copy of holding 700, so its list leaves out 302, which belongs to 701, and 304,
    // which belongs to no issue.
    EXPECT_EQ(ids(copies::LeerAnaliticas(ListaAnaliticas::DelEjemplar, "R2", 0, error)), QList<int>({301, 303}));
    EXPECT_EQ(ids(copies::LeerAnaliticas(ListaAnaliticas::Relacionada, {}, 302, error)), QList<int>({302}));
    // `Relacionada` goes through the issue of the analytic given, so one without an issue lists
    // nothing, not even itself. `SoloFicha` is the list that returns such a record.
    EXPECT_EQ(ids(copies::LeerAnaliticas(ListaAnaliticas::Relacionada, {}, 304, error)), QList<int>());
    EXPECT_EQ(ids(copies::LeerAnaliticas(ListaAnaliticas::SoloFicha, {}, 304, error)), QList<int>({304}));
}

// One transaction: the analytic's tags, words and row go; a record of another kind keeps all.
TEST_F(AnaliticasLogica, BorrarSoloAnaliticas)
{
    Analitica(301, 1, "700", "Se va", {{100, 2, "Ruiz"}});
    // The last argument is the kind of record. "L" makes this one something other than an
    // analytic, though it hangs from the same holding.
    Analitica(305, 5, "700", "No es analítica", {}, "L");
    Palabra(301, "va");
    Palabra(305, "queda");
    QString error;
    EXPECT_TRUE(copies::BorrarAnalitica(301, error)) << qPrintable(error);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=301"), 0);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM indizados.palabras WHERE idficha=301"), 0);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.fichas WHERE idficha=301"), 0);

    // The result is true although nothing is deleted: it reports that no statement failed, not
    // that a row went. A caller cannot take it as proof of deletion.
    EXPECT_TRUE(copies::BorrarAnalitica(305, error)) << qPrintable(error);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=305"), 1);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM indizados.palabras WHERE idficha=305"), 1);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.fichas WHERE idficha=305"), 1);
    // Record 200, the serial itself, must outlive the deletion of its analytics.
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.fichas WHERE idficha=200"), 1);
}

// A failure in the last statement leaves the tags and words of the analytic in place.
TEST_F(AnaliticasLogica, BorradoQueFallaNoDejaNadaAMedias)
{
    Analitica(301, 1, "700", "Queda", {{100, 2, "Ruiz"}});
    Palabra(301, "queda");
    // The trigger stands on `fichas` only, so deleting the tags and words succeeds first and the
    // error comes afterwards. The counts below then hold only if the whole transaction is rolled
    // back.
    Sql("CREATE FUNCTION pg_temp_falla() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
        "'no se borra'; END $$;"
        "CREATE TRIGGER no_borrar BEFORE DELETE ON analisis.fichas FOR EACH ROW EXECUTE FUNCTION pg_temp_falla();");
    QString error;
    EXPECT_FALSE(copies::BorrarAnalitica(301, error));
    EXPECT_TRUE(error.contains("no se borra")) << qPrintable(error);
    // Two tags, the author given above and one that the fixture adds for itself.
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=301"), 2);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM indizados.palabras WHERE idficha=301"), 1);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.fichas WHERE idficha=301"), 1);
}

TEST_F(AnaliticasLogica, QuitarDuplicado240)
{
    // One 999 row repeats the text of tag 240 and the other differs. Only the repeated one may go.
    Analitica(301, 1, "700", "Con detalle", {{240, 0, "Vol.5"}, {999, 0, "Vol.5"}, {999, 0, "Otro"}});
    QString error;
    EXPECT_TRUE(copies::QuitarDuplicado240(301, error)) << qPrintable(error);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=301 AND numetiqueta=999"), 1);
    // The count alone would also pass if the wrong row had been removed, so the surviving text is
    // read too.
    EXPECT_EQ(Valor("SELECT contenido FROM analisis.etiquetasmarc WHERE idficha=301 AND numetiqueta=999").toString(),
              "Otro");
}

// Rows by class: the first of each class wins, 520 is the summary, other notes the note,
// 773 the pages; numbered analytics of the copy's issue only; each text ends in ".".
TEST_F(AnaliticasLogica, FilasDelListado)
{
    // Each tag is given as number, class and content. Tags 100 and 700 share class 2 and the first
    // wins; 500 and 504 share class 8 with 520, which is set apart by its number. The second
    // analytic goes in before the first, so the listing has to order them itself.
    Analitica(302, 2, "700", "Segundo.",
              {{100, 2, "Ruiz, Ana"}, {700, 2, "Otro autor"}, {650, 3, "Peces"}, {650, 3, "Ríos"},
               {520, 8, "Un resumen"}, {500, 8, "Una nota"}, {504, 8, "Otra nota"}, {773, 0, "p. 10-20"}});
    Analitica(301, 1, "700", "Primero");
    // Number 0 keeps this one out of the listing although it belongs to the issue.
    Analitica(303, 0, "700", "Sin número de ficha");
    Analitica(304, 4, "701", "De otro número");
    QVector<copies::AnaliticaListado> lista;
    QString error;
    // Here the copy's number is accepted in lower case and with blanks, unlike in
    // `LeerDatosRevista`, which does not find " r3 ".
    ASSERT_TRUE(copies::LeerAnaliticasListado(" r2 ", lista, error)) << qPrintable(error);
    // The size is asserted because the lines below index both rows.
    ASSERT_EQ(lista.size(), 2);
    // The full stop is added to "Primero" and not repeated on "Segundo.". An empty author stays
    // empty instead of turning into a lone full stop.
    EXPECT_EQ(lista[0].titulo, "Primero.");
    EXPECT_EQ(lista[0].autor, "");
    EXPECT_EQ(lista[1].titulo, "Segundo.");
    EXPECT_EQ(lista[1].autor, "Ruiz, Ana.");
    EXPECT_EQ(lista[1].temas, "Peces.");
    EXPECT_EQ(lista[1].resumen, "Un resumen.");
    EXPECT_EQ(lista[1].notas, "Una nota.");
    EXPECT_EQ(lista[1].paginas, "p. 10-20.");

    const copies::EncabezadoListado e = copies::LeerEncabezadoListado(" r2 ");
    EXPECT_EQ(e.texto, QString::fromUtf8("Revista X (Año 2010,  Vol. 5,  No. 3)"));
    EXPECT_EQ(e.titulo, "Revista X. ");
    EXPECT_TRUE(copies::LeerEncabezadoListado("R404").texto.isEmpty());
}

// The template: the stored row wins; without one the program's file is read and stored
// once; with neither, no template.
TEST_F(AnaliticasLogica, PlantillaDeLaBaseOArchivo)
{
    // The count is read again at each call, so it can follow what every request for the template
    // stores.
    const auto filas = [this] {
        return Cuenta("SELECT count(*) FROM reportes.plantillas WHERE nombre='ANALITICAS'");
    };
    ASSERT_EQ(filas(), 0);
    // The program's data folder has not been set yet, so there is neither row nor file. This check
    // has to come before the folder is set below, and it must leave no empty row behind.
    EXPECT_EQ(copies::PlantillaAnaliticas(), "");
    EXPECT_EQ(filas(), 0);

    shell::EstablecerCarpetaDatosPrograma(CarpetaShare());
    QFile archivo(CarpetaShare() + "/analiticas.xsl");
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // The file is in Windows-1252, so it is decoded the same way here before being compared.
    const QString texto = core::DesdeWindows1252(archivo.readAll());
    // The first call returns the file's text as read and stores it. The second reads the stored
    // row, which comes back without its outer blanks, hence `trimmed` in the next check only.
    EXPECT_EQ(copies::PlantillaAnaliticas(), texto);
    EXPECT_EQ(copies::PlantillaAnaliticas(), texto.trimmed());
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(Valor("SELECT idmodulo || '/' || version FROM reportes.plantillas WHERE nombre='ANALITICAS'").toString(),
              "5/1");

    // The file is still in its folder, so getting the changed text back shows that the row is
    // preferred and that the file does not overwrite it.
    Sql("UPDATE reportes.plantillas SET plantilla='<xsl:stylesheet/>' WHERE nombre='ANALITICAS'");
    EXPECT_EQ(copies::PlantillaAnaliticas(), "<xsl:stylesheet/>");
    EXPECT_EQ(filas(), 1);
}

// The document of an issue passes xmllint; the shipped template gives in the program the
// page xsltproc gives, titles with "&" and "<" included.
TEST_F(AnaliticasLogica, DocumentoYPaginaComoLasHerramientas)
{
    // Both tools come from the system, so the test is skipped where either is missing instead of
    // failing.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const QString xsltproc = QStandardPaths::findExecutable(QStringLiteral("xsltproc"));
    if (xmllint.isEmpty() || xsltproc.isEmpty())
        GTEST_SKIP() << "sin xmllint o xsltproc";
    // Record 200 supplies the serial's title, so the characters that need escaping reach the
    // heading as well as the analytics.
    Sql("UPDATE analisis.fichas SET titulo='Ciencia & <Tecnología>' WHERE idficha=200");
    Analitica(301, 1, "700", "Agua & sal <breve>", {{100, 2, "Ruiz, Ana"}, {773, 0, "Vol.5, núm.3 (2010), p. 3"}});
    Analitica(302, 2, "700", "Y así...", {{520, 8, "Resumen"}, {650, 3, "Química"}});
    shell::EstablecerCarpetaDatosPrograma(CarpetaShare());
    const QString plantilla = copies::PlantillaAnaliticas();
    ASSERT_FALSE(plantilla.isEmpty());

    const copies::EncabezadoListado e = copies::LeerEncabezadoListado("R1");
    QVector<copies::AnaliticaListado> lista;
    QString error;
    ASSERT_TRUE(copies::LeerAnaliticasListado("R1", lista, error));
    const QString xml = copies::XMLListadoAnaliticas(e.titulo, lista);
    QTemporaryDir dir;
    // `dir` is declared before the processes start and lives to the end of the test, so the file
    // is there for both tools.
    const QString ruta = escribirDocumento(dir, xml);
    QProcess lint;
    // With --noout xmllint only parses and prints no document. Its exit code is 0 when the
    // document is well formed.
    lint.start(xmllint, {QStringLiteral("--noout"), ruta});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().constData();

    QProcess p;
    // xsltproc reads the template from the file while the program uses the text returned by
    // `PlantillaAnaliticas`, so the stages of storing and decoding are compared too.
    p.start(xsltproc, {QStringLiteral("--nonet"), CarpetaShare() + "/analiticas.xsl", ruta});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QString esperado = QString::fromLatin1(p.readAllStandardOutput());
    const QString pagina = copies::PaginaAnaliticas(xml, plantilla);
    // The page is post-processed inside `PaginaAnaliticas`, so the tool's raw output needs the
    // same step before the two can be equal.
    EXPECT_EQ(pagina, copies::PostprocesaHTMLAnaliticas(esperado));
    EXPECT_TRUE(pagina.contains("Agua &amp; sal &lt;breve&gt;.")) << qPrintable(pagina);
    // The text looked for stops before the accented letter, so it does not depend on how the page
    // writes it.
    EXPECT_TRUE(pagina.contains("Ciencia &amp; &lt;Tecnolog")) << qPrintable(pagina);
    // The title ends in an ellipsis, which must neither gain a fourth full stop nor be shortened
    // by the post-processing.
    EXPECT_TRUE(pagina.contains("Y así...")) << qPrintable(pagina);
    EXPECT_EQ(copies::PaginaAnaliticas(xml, QString()), "");
}
