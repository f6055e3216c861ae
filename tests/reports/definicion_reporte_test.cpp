// The report definition readers: the schema test, columns and widths, paging, colours,
// filters, boolean and status texts, parameters; entities; the shipped samples against the
// shipped schema.
#include "support/dialogos_prueba.h"
#include "support/herramientas_prueba.h"
#include "support/qt_gtest.h"

#include "core/xml.h"
#include "reports/definicion_reporte.h"
#include "reports/sesion_reports.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QStandardPaths>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::dialogosPrueba;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// A definition with the schema attribute and `cuerpo` inside Reporte.
QString Definicion(const QString &cuerpo, const QString &esquema = QStringLiteral("./esquemarep.xsd"))
{
    // The parts are joined with + and not with arg(), so a "%" inside cuerpo is left alone. cuerpo
    // must be well-formed XML, because nothing is escaped.
    return u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<Reporte xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"")
           + esquema + u("\">") + cuerpo + u("</Reporte>");
}

// The result of Cargar is dropped on purpose of the cases: a text that does not parse still gives
// a Doc, and the readers must cope with the document it leaves.
struct Doc {
    core::DocumentoXML d;
    explicit Doc(const QString &xml) { d.Cargar(xml); }
};

}  // namespace

// The schema test passes only the exact attribute on a parsed Reporte root.
TEST(DefinicionReporte, PruebaDeEsquema)
{
    // Each failing case departs from the first in one respect: the "./" prefix, letter case, the
    // attribute itself, the root name, or a root that is never closed.
    struct Caso {
        const char *nombre;
        QString xml;
        bool pasa;
    } casos[] = {
        {"exacto", Definicion({}), true},
        {"sin ./", Definicion({}, u("esquemarep.xsd")), false},
        {"mayúsculas", Definicion({}, u("./EsquemaRep.xsd")), false},
        {"sin atributo", u("<Reporte><campos/></Reporte>"), false},
        {"otra raíz", u("<Informe xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xsi:noNamespaceSchemaLocation=\"./esquemarep.xsd\"/>"),
         false},
        {"no analiza", u("<Reporte xsi:noNamespaceSchemaLocation=\"./esquemarep.xsd\">"), false},
    };
    for (const Caso &c : casos) {
        Doc doc(c.xml);
        EXPECT_EQ(ValidarEsquemaReporte(doc.d), c.pasa) << c.nombre;
    }
    // A document that was never loaded must be refused as well, without a failure inside the
    // check.
    core::DocumentoXML vacio;
    EXPECT_FALSE(ValidarDocumentoEsquema(vacio));
}

// Widths: the leading number, rounded half to even; shares rounded down; a zero total,
// a missing attribute or no columns fail.
TEST(DefinicionReporte, AnchosYPorcentajes)
{
    // leidos is compared for failing cases too: three zero widths are still stored although the
    // read returns false. porcentajes counts only when ok is true.
    struct Caso {
        const char *anchos[3];
        bool ok;
        QVector<qint32> leidos;
        QVector<qint32> porcentajes;
    } casos[] = {
        {{"1000", "3000", "1000"}, true, {1000, 3000, 1000}, {20, 60, 20}},
        {{"1000", "1000", "1000"}, true, {1000, 1000, 1000}, {33, 33, 33}},
        {{"1500", "abc", "12px"}, true, {1500, 0, 12}, {99, 0, 0}},
        {{"2.5", "3.5", "0"}, true, {2, 4, 0}, {33, 66, 0}},
        {{"0", "0", "0"}, false, {0, 0, 0}, {}},
    };
    // Worked shares: "abc" reads as 0 and "12px" as 12, so the total is 1512 and 1500 gives 99.2,
    // cut to 99, while 12 gives 0. "2.5" and "3.5" round to the even 2 and 4, so of a total of 6
    // they get 33 and 66. Because shares are cut, they may add up to less than 100, as with 33, 33
    // and 33.
    for (const Caso &c : casos) {
        QString campos;
        for (int i = 0; i < 3; ++i)
            campos += u("<campo alias=\"C%1\" ancho=\"%2\" tipo=\"string\"/>").arg(i).arg(QString::fromUtf8(c.anchos[i]));
        // The columns sit inside a grupo here and directly under campos in the documents below;
        // both layouts must be read.
        Doc doc(Definicion(u("<campos><grupo>") + campos + u("</grupo></campos>")));
        EXPECT_EQ(LeerCamposReporte(doc.d, false), c.ok) << c.anchos[1];
        EXPECT_EQ(RepAnchosCampos(), c.leidos) << c.anchos[1];
        if (c.ok) {
            EXPECT_EQ(RepPorcentajesCampos(), c.porcentajes) << c.anchos[1];
            EXPECT_EQ(RepAliasCampos(), QStringList({u("C0"), u("C1"), u("C2")}));
        }
    }
    // This column lacks tipo, and the next document has no column at all.
    Doc sinTipo(Definicion(u("<campos><campo alias=\"A\" ancho=\"10\"/></campos>")));
    EXPECT_FALSE(LeerCamposReporte(sinTipo.d, false));
    Doc sinCampos(Definicion(u("<campos/>")));
    EXPECT_FALSE(LeerCamposReporte(sinCampos.d, false));
    // A failed read of the columns is reported by the return value alone, with no message box.
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// Paging: the slots in document order, invalid ones empty, the last marked entry the default.
TEST(DefinicionReporte, Paginado)
{
    // resultado is the zero-based slot of the default page size, or -1 when no slot holds a usable
    // one.
    struct Caso {
        const char *paginado;
        int resultado;
        QStringList paginas;
    } casos[] = {
        {"<paginado paginar=\"true\"><paginas>20</paginas><paginas>x</paginas>"
         "<paginas pordefecto=\"\">50</paginas></paginado>",
         2, {u("20"), QString(), u("50")}},
        {"<paginado paginar=\"true\"><paginas>20</paginas><paginas>50</paginas></paginado>", 0, {u("20"), u("50")}},
        {"<paginado paginar=\"true\"><paginas>00</paginas><paginas>30</paginas></paginado>", 1, {QString(), u("30")}},
        {"<paginado paginar=\"true\"><paginas pordefecto=\"1\">20</paginas><paginas pordefecto=\"1\">50</paginas>"
         "</paginado>",
         1, {u("20"), u("50")}},
        {"<paginado paginar=\"true\"><paginas>x</paginas><paginas>0</paginas><paginas>-5</paginas></paginado>", -1,
         {QString(), QString(), QString()}},
    };
    // An invalid entry keeps its slot, so in the first case "x" leaves an empty second slot and 50
    // is still slot 2. The mark counts by being present, even with an empty value. Without a mark
    // the first valid slot is the default: "00" is invalid, so 30 in slot 1 is chosen. With two
    // marked entries the later one wins.
    for (const Caso &c : casos) {
        Doc doc(Definicion(QString::fromUtf8(c.paginado)));
        EXPECT_EQ(LeerPaginado(doc.d), c.resultado) << c.paginado;
        EXPECT_EQ(sesionReports().RepPaginas, c.paginas) << c.paginado;
    }
    // Without paging the page list stays as it was.
    Doc apagado(Definicion(u("<paginado paginar=\"false\"><paginas>10</paginas></paginado>")));
    EXPECT_EQ(LeerPaginado(apagado.d), -1);
    Doc sinPaginado(Definicion({}));
    EXPECT_EQ(LeerPaginado(sinPaginado.d), -1);
    // These are the three empty slots of the last case in the loop; neither of the two reads above
    // has replaced them.
    EXPECT_EQ(sesionReports().RepPaginas.size(), 3);
}

// Colours: only well-formed entries with a known elemento count; the caller's values stay.
TEST(DefinicionReporte, Colores)
{
    // The number holds red in the low byte and blue in the high one, the reverse of the HTML
    // order: "#FF0000" is 255 and "#0000FF" is 255 * 65536 = 16711680.
    EXPECT_EQ(ConvertirColorHTML(u("#FF0000")), 255);
    EXPECT_EQ(ConvertirColorHTML(u("#0000FF")), 16711680);
    EXPECT_EQ(ConvertirColorHTML(u("#00ff00")), 65280);
    EXPECT_EQ(ConvertirColorHTML(u("#GG0000")), -1);
    // A blank or a sign in place of a digit must fail too, although a lenient number conversion
    // could accept the rest.
    EXPECT_EQ(ConvertirColorHTML(u("# F0000")), -1);
    EXPECT_EQ(ConvertirColorHTML(u("#+F0000")), -1);

    // The starting values 7 and 8 make it visible when a colour was left as the caller had it.
    qint32 impar = 7, par = 8;
    Doc uno(Definicion(u("<colores><color elemento=\"filapar\">#FFFFFF</color><color>#EEEEEE</color></colores>")));
    // The result is one less than the number of entries that count: one here gives 0, none gives
    // -1, and the three further down give 2. The second color has no elemento and is passed over.
    EXPECT_EQ(LeerColores(uno.d, impar, par), 0);
    EXPECT_EQ(par, 0xFFFFFF);
    EXPECT_EQ(impar, 7);

    impar = 7, par = 8;
    // One fault per entry: a digit that is not hexadecimal, no "#", a leading blank, and an
    // unknown elemento. " #FFFFF" has the right length of seven characters, so checking the length
    // alone would let it through.
    Doc malos(Definicion(u("<colores><color elemento=\"filapar\">#GG0000</color>"
                           "<color elemento=\"filaimpar\">FFFFFF</color><color elemento=\"filaimpar\"> #FFFFF</color>"
                           "<color elemento=\"otra\">#123456</color></colores>")));
    EXPECT_EQ(LeerColores(malos.d, impar, par), -1);
    EXPECT_EQ(impar, 7);
    EXPECT_EQ(par, 8);

    // The entry nested in g counts as well, and filaimpar appears twice: the later "#FF0000"
    // replaces "#010203", so impar ends at 255.
    Doc dos(Definicion(u("<colores><g><color elemento=\"filaimpar\">#010203</color></g>"
                         "<color elemento=\"filapar\">#0A0B0C</color><color elemento=\"filaimpar\">#FF0000</color>"
                         "</colores>")));
    EXPECT_EQ(LeerColores(dos.d, impar, par), 2);
    EXPECT_EQ(impar, 255);
    EXPECT_EQ(par, 0x0C0B0A);
}

// Filters take the types of the columns of their aliases; a first filter without a column
// warns and disables filtering.
TEST(DefinicionReporte, FiltrosYCampos)
{
    const QString campos = u("<campos><campo alias=\"Autor\" ancho=\"1\" tipo=\"string\"/>"
                             "<campo alias=\"Titulo\" ancho=\"1\" tipo=\"date\"/></campos>");
    Doc bien(Definicion(campos + u("<filtros filtrar=\"true\"><filtro alias=\"Titulo\"/><filtro alias=\"Autor\"/>"
                                   "<filtro alias=\"titulo\"/></filtros>")));
    // The columns must be read before the filters, because LeerFiltros looks up the types among
    // the columns kept in the session. The later documents in this test rely on this same read.
    ASSERT_TRUE(LeerCamposReporte(bien.d, false));
    EXPECT_TRUE(LeerFiltros(bien.d));
    // Aliases are matched with regard to case, so "titulo" finds no column and gets an empty type.
    // That alone is no failure, since the first filter has its column.
    EXPECT_EQ(sesionReports().RepTiposFiltros, QStringList({u("date"), u("string"), QString()}));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    // Off: false, the values as they were.
    Doc apagado(Definicion(campos + u("<filtros filtrar=\"TRUE\"><filtro alias=\"Nada\"/></filtros>")));
    EXPECT_FALSE(LeerFiltros(apagado.d));
    // The three aliases are those of the first document, untouched by the read that was switched
    // off.
    EXPECT_EQ(sesionReports().RepAliasFiltros.size(), 3);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    // Filtering is on but there is nothing to filter by: the result is false, without a message.
    Doc sinFiltros(Definicion(campos + u("<filtros filtrar=\"true\"/>")));
    EXPECT_FALSE(LeerFiltros(sinFiltros.d));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    // The second filter does have a column, yet the unmatched first one is enough to turn
    // filtering off.
    Doc mal(Definicion(campos + u("<filtros filtrar=\"true\"><filtro alias=\"Editorial\"/><filtro alias=\"Autor\"/>"
                                  "</filtros>")));
    EXPECT_FALSE(LeerFiltros(mal.d));
    // An ASSERT, because the next checks index the first box.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("No hay correspondencia entre los alias de filtros y de campos.\r\n"
                                                 "La opción de filtrar se ha deshabilitado."));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("QUIRVA9"));
}

// Boolean and status texts: rows as wide as the longest group; unreadable sections warn.
TEST(DefinicionReporte, TextosBooleanYStatus)
{
    // The three groups cover two pairs, one pair nested in another element, and none. The longest
    // has two pairs, so rows are 1 + 2 * 2 = 5 cells wide.
    Doc doc(Definicion(u("<camposboolean><campo alias=\"Visible\" verdadero=\"Sí\" falso=\"No\"/></camposboolean>"
                         "<camposstatus><grupostatus alias=\"A\"><status valor=\"1\" significado=\"Uno\"/>"
                         "<status valor=\"2\" significado=\"Dos\"/></grupostatus>"
                         "<grupostatus alias=\"B\"><x><status valor=\"9\" significado=\"Nueve\"/></x></grupostatus>"
                         "<grupostatus alias=\"C\"/></camposstatus>")));
    EXPECT_TRUE(LeerCamposBoolean(doc.d));
    EXPECT_EQ(RepCamposBoolean(), QList<QStringList>({{u("Visible"), u("Sí"), u("No")}}));
    EXPECT_TRUE(LeerCamposStatus(doc.d));
    // Each row is the alias followed by value and meaning in turn, padded with empty cells up to
    // the common width. QString() compares equal to an empty string, so the check does not tell
    // null cells from empty ones.
    EXPECT_EQ(RepCamposStatus(),
              QList<QStringList>({{u("A"), u("1"), u("Uno"), u("2"), u("Dos")},
                                  {u("B"), u("9"), u("Nueve"), QString(), QString()},
                                  {u("C"), QString(), QString(), QString(), QString()}}));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    const QString avisoBoolean =
        u("Ocurrió un error en la lectura del archivo XML para obtener los datos de campos booleanos.");
    const QString avisoStatus = u("Ocurrió un error en la lectura del archivo XML para obtener los datos de campos status.");
    // An empty aviso stands for a read that returns false quietly. An absent section or a missing
    // attribute warns, while a section that is present but empty does not. A group without status
    // entries is accepted as the last of three above, but here, as the first one, it leads to the
    // warning.
    struct Caso {
        const char *xml;
        bool status;
        QString aviso;
    } casos[] = {
        {"<camposboolean><campo alias=\"V\" falso=\"No\"/></camposboolean>", false, avisoBoolean},
        {"<otro/>", false, avisoBoolean},
        {"<camposboolean/>", false, QString()},
        {"<camposstatus><grupostatus alias=\"A\"/><grupostatus alias=\"B\"><status valor=\"1\" significado=\"x\"/>"
         "</grupostatus></camposstatus>",
         true, avisoStatus},
        {"<otro/>", true, avisoStatus},
        {"<camposstatus/>", true, QString()},
    };
    for (const Caso &c : casos) {
        // The recorded boxes are shared by the whole loop, so they are cleared for the comparison
        // to see just this case's warning.
        dialogosPrueba().Limpiar();
        Doc d(Definicion(QString::fromUtf8(c.xml)));
        EXPECT_FALSE(c.status ? LeerCamposStatus(d.d) : LeerCamposBoolean(d.d)) << c.xml;
        EXPECT_EQ(dialogosPrueba().Textos(), c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso}) << c.xml;
        if (!c.aviso.isEmpty()) {
            EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("QUIRVA9 - Advertencia"));
        }
    }
    // The two tables behave differently after failed reads: the status texts are emptied, while
    // the boolean ones keep the "Visible" row read at the start.
    EXPECT_TRUE(RepCamposStatus().isEmpty());
    EXPECT_EQ(RepCamposBoolean().size(), 1);  // the table stays when it is not read
}

// Parameters: trimmed attributes, lists only for "list", grouping replaced by the next
// definition read; missing filtrables fail; a missing agrupables is a grave error.
TEST(DefinicionReporte, Parametros)
{
    const QString campos = u("<campos><campo alias=\"A\" ancho=\"10\" tipo=\"string\"/></campos>");
    // tipo is "list " with a trailing blank and must be trimmed before it is compared, or its
    // lists would be lost. The second field has a dataList but is of type string, so its list is
    // ignored. Its absent attributes give empty entries, which keeps the parallel lists at the
    // same length.
    Doc con(Definicion(campos + u("<parametros><filtrables>"
                                  "<campo nombre=\" b.nombre \" alias=\" Biblioteca\" tipo=\"list \" filtSQL=\" 1=1 \" "
                                  "dataList=\" a,b \" textList=\"A,B\" ref=\"x\"/>"
                                  "<campo nombre=\"t\" tipo=\"string\" dataList=\"nada\"/>"
                                  "</filtrables><agrupables><campo nombre=\" g1 \"/><campo nombre=\"g2\"/></agrupables>"
                                  "</parametros>")));
    QString grave;
    ASSERT_TRUE(LeerCamposReporte(con.d, true, &grave));
    EXPECT_TRUE(grave.isEmpty());
    // A reference to the live session, so the checks after later reads see the new values without
    // fetching it again.
    const SesionReports &s = sesionReports();
    EXPECT_EQ(s.RepFiltrablesNombre, QStringList({u("b.nombre"), u("t")}));
    EXPECT_EQ(s.RepFiltrablesAlias, QStringList({u("Biblioteca"), QString()}));
    EXPECT_EQ(s.RepFiltrablesTipo, QStringList({u("list"), u("string")}));
    EXPECT_EQ(s.RepFiltrablesSQL, QStringList({u("1=1"), QString()}));
    EXPECT_EQ(s.RepFiltrablesDataList, QStringList({u("a,b"), QString()}));
    EXPECT_EQ(s.RepFiltrablesTextList, QStringList({u("A,B"), QString()}));
    EXPECT_EQ(s.RepAgrupablesNombre, QStringList({u("g1"), u("g2")}));

    // An agrupables element that is present but empty is valid, and it clears g1 and g2 from the
    // previous read.
    Doc sinAgrupar(Definicion(campos + u("<parametros><filtrables><campo nombre=\"x\" tipo=\"string\"/></filtrables>"
                                         "<agrupables/></parametros>")));
    EXPECT_TRUE(LeerCamposReporte(sinAgrupar.d, true, &grave));
    EXPECT_TRUE(s.RepAgrupablesNombre.isEmpty());

    Doc faltaAgrupables(Definicion(campos + u("<parametros><filtrables><campo nombre=\"x\"/></filtrables></parametros>")));
    EXPECT_FALSE(LeerCamposReporte(faltaAgrupables.d, true, &grave));
    EXPECT_FALSE(grave.isEmpty());
    // Without parameters the same definition reads.
    EXPECT_TRUE(LeerCamposReporte(faltaAgrupables.d, false, &grave));
    EXPECT_TRUE(grave.isEmpty());

    // An empty filtrables makes the read fail but leaves grave empty; the caller can thus tell it
    // from the grave error of a missing agrupables.
    Doc sinFiltrables(Definicion(campos + u("<parametros><filtrables/><agrupables/></parametros>")));
    EXPECT_FALSE(LeerCamposReporte(sinFiltrables.d, true, &grave));
    EXPECT_TRUE(grave.isEmpty());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// Information, query, and the document's entities: neither fetched nor expanded.
TEST(DefinicionReporte, InformacionYEntidades)
{
    Doc doc(Definicion(u("<informaciondereporte><titulo>  Mi título </titulo><parametrizable>true</parametrizable>"
                         "</informaciondereporte><sentenciaSQL>SELECT 1</sentenciaSQL>")));
    // The text of an element keeps its outer blanks, unlike the attributes of the parameters,
    // which are trimmed.
    EXPECT_EQ(LeerInfoReporte(doc.d, u("titulo")), u("  Mi título "));
    EXPECT_EQ(LeerInfoReporte(doc.d, u("parametrizable")), u("true"));
    EXPECT_EQ(LeerInfoReporte(doc.d, u("descripcion")), QString());
    // The name is matched as a plain element name. If it were placed in an XPath expression as it
    // is, the "|" would join a second path and return the query.
    EXPECT_EQ(LeerInfoReporte(doc.d, u("titulo|//sentenciaSQL")), QString());
    bool hay = false;
    EXPECT_EQ(LeerSentenciaSQL(doc.d, &hay), u("SELECT 1"));
    EXPECT_TRUE(hay);
    Doc sinSql(Definicion({}));
    // hay is true from the call before, so the check also proves that it is set to false when the
    // element is absent.
    EXPECT_EQ(LeerSentenciaSQL(sinSql.d, &hay), QString());
    EXPECT_FALSE(hay);

    // The process id in the name keeps test runs at the same time from sharing the file.
    const QString secreto = QDir::temp().filePath(u("q9-entidad-%1.txt").arg(QCoreApplication::applicationPid()));
    QFile f(secreto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SECRETO");
    f.close();
    // Three kinds of entity are declared: one naming the file just written, one naming a loopback
    // URL, and one with its text in the document itself. They are used in the title, the
    // description and the query.
    const QString xml = u("<?xml version=\"1.0\"?>\n<!DOCTYPE Reporte [\n"
                          "<!ENTITY ext SYSTEM \"file://%1\">\n<!ENTITY red SYSTEM \"http://127.0.0.1:9/x\">\n"
                          "<!ENTITY interna \"EXPANDIDA\">]>\n"
                          "<Reporte xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:noNamespaceSchemaLocation=\"./esquemarep.xsd\"><informaciondereporte>"
                          "<titulo>a&ext;b&red;c</titulo><descripcion>&interna;</descripcion></informaciondereporte>"
                          "<sentenciaSQL>SELECT &ext;</sentenciaSQL></Reporte>")
                          .arg(secreto);
    Doc ent(xml);
    // The file exists while the document is parsed and is removed before the first ASSERT after
    // that, which would otherwise leave it behind on failure.
    QFile::remove(secreto);
    // The document must still load and pass the schema test; without this, the checks below would
    // also hold for an empty document.
    ASSERT_TRUE(ValidarEsquemaReporte(ent.d));
    EXPECT_FALSE(LeerInfoReporte(ent.d, u("titulo")).contains(u("SECRETO")));
    EXPECT_FALSE(LeerSentenciaSQL(ent.d).contains(u("SECRETO")));
    EXPECT_FALSE(LeerInfoReporte(ent.d, u("descripcion")).contains(u("EXPANDIDA")));
}

// Every shipped definition passes xmllint against the shipped schema, and the readers take it.
TEST(DefinicionReporte, MuestrasContraElEsquema)
{
    // findExecutable returns an empty path when the tool is not installed. The schema run is then
    // left out, but the readers are still tried on every sample.
    const QString xmllint = QStandardPaths::findExecutable(u("xmllint"));
    const QString raiz = QStringLiteral(QUIRVA_RAIZ "/share/plantillas/");
    int muestras = 0;
    QDirIterator it(raiz + u("reportes/reporteador"), {u("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        ++muestras;
        if (!xmllint.isEmpty()) {
            QByteArray salida, errores;
            // Starts at -1 so that a tool that gave no exit code can be told from a sample that
            // does not meet the schema, which gives another nonzero code.
            int codigo = -1;
            pruebas::Herramienta(xmllint, {u("--noout"), u("--schema"), raiz + u("config/esquemarep.xsd"), ruta}, salida,
                                 codigo, &errores);
            ASSERT_NE(codigo, -1) << qPrintable(ruta);
            EXPECT_EQ(codigo, 0) << qPrintable(ruta) << errores.constData();
        }
        core::DocumentoXML doc;
        ASSERT_TRUE(CargarDefinicion(doc, ruta, true)) << qPrintable(ruta);
        EXPECT_TRUE(ValidarEsquemaReporte(doc)) << qPrintable(ruta);
        // Parameters are asked for only where the definition itself wants the preview screen.
        // Asking for them always would fail a sample that has no parametros section.
        const bool previa = LeerInfoReporte(doc, u("requierepantallaprevia")) == u("true");
        QString grave;
        EXPECT_TRUE(LeerCamposReporte(doc, previa, &grave)) << qPrintable(ruta) << qPrintable(grave);
        EXPECT_FALSE(LeerSentenciaSQL(doc).isEmpty()) << qPrintable(ruta);
        EXPECT_FALSE(LeerInfoReporte(doc, u("titulo")).isEmpty()) << qPrintable(ruta);
    }
    // Without a lower bound, a wrong directory would give an empty loop and the test would pass
    // having checked nothing.
    EXPECT_GE(muestras, 7);
    // The skip comes last, after the reader checks, so a failure recorded above still makes the
    // test fail.
    if (xmllint.isEmpty())
        GTEST_SKIP() << "sin xmllint";
}
