// The report's export writers: the CSV file read back by Python's csv for every delimiter and
// qualifier, its UTF-8 bytes exact whatever the script, the HTML page line by line and through
// xmllint, the progress captions, an empty result, and a write that fails.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/tope_archivo.h"

#include "support/herramientas_prueba.h"

#include "core/conexion.h"
#include "reports/exportacion_reporte.h"
#include "reports/sesion_reports.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::Herramienta;

namespace {

// Runs SQL against a test database, hands the rows to the CSV and HTML exporters and compares the
// files they write with exact expected text. Each test first calls Cargar, which fills the shared
// reports session with the column types, aliases and recordset. Tests that need boolean or status
// labels put them in that same session beforehand. The exporters then write into the fixture's
// temporary folder, and the files are read back as bytes, split into lines or passed to an
// external program. Where python3, iconv or xmllint cannot be run, the test is skipped at that
// point, after the checks before it have already counted.
QString u(const char *t) { return QString::fromUtf8(t); }

// Joins the lines of the HTML page, so the tests split on it. A value that holds its own CR LF
// therefore shows up as two list items.
const QString CRLF = QStringLiteral("\r\n");

class Exportacion : public q9::pruebas::BaseDatosPrueba {
protected:
    // GoogleTest builds a new fixture for each test, so file names such as r.csv can repeat
    // between tests without meeting; the folder goes when the fixture is destroyed.
    QTemporaryDir dir;

    // The report's result: the query's rows with the definition's types and aliases.
    void Cargar(const QString &sql, const QStringList &tipos)
    {
        // Types match columns by position, so tipos needs one entry per column of the query, in
        // the same order. The function returns void because ASSERT_TRUE can only stand in such a
        // function.
        SesionReports &s = sesionReports();
        s.RepTiposCampos = tipos;
        // The aliases are appended below, so names left from an earlier load would shift the match
        // between alias and column.
        s.RepAliasCampos.clear();
        const core::Conexion::Resultado r = core::ConexionBD().Ejecutar(sql);
        ASSERT_TRUE(r.ok) << qPrintable(r.mensaje);
        // Aliases come from the result's column names, so the AS names in the SQL become the
        // headings, and they exist even when the query gives no rows.
        for (int i = 0; i < r.rs.FieldCount(); ++i)
            s.RepAliasCampos << r.rs.NombreCampo(i);
        s.RsReporte = RecordsetReporte(r.rs);
    }
    QString Ruta(const char *nombre) const { return dir.filePath(u(nombre)); }
};

// The file of each delimiter and qualifier, read back by Python's csv as the Part writes them.
TEST_F(Exportacion, CsvLeidoPorPythonConCadaDelimitadorYCalificador)
{
    // Three delimiters by three qualifiers. With the double quote as qualifier, a"b"c is written
    // "a""b""c" and the reader folds each pair back into one. With an apostrophe or no qualifier,
    // the doubled quotes are plain text to the reader and come back as a""b""c.
    const struct {
        const char *delimitador, *calificador;
        const char *tercero;  // the value a"b"c: the inner quotes doubled whatever the qualifier
    } casos[] = {{",", "\"", "a\"b\"c"},       {";", "\"", "a\"b\"c"},       {"\t", "\"", "a\"b\"c"},
                 {",", "'", "a\"\"b\"\"c"},   {";", "'", "a\"\"b\"\"c"},   {"\t", "'", "a\"\"b\"\"c"},
                 {",", "", "a\"\"b\"\"c"},    {";", "", "a\"\"b\"\"c"},    {"\t", "", "a\"\"b\"\"c"}};
    // The doubled backslashes reach PostgreSQL as \r\n inside an E'' string, so the last value
    // holds a real line break for the exporter to deal with.
    Cargar(u("SELECT 12 AS numero, NULL::text AS vacio, 'a\"b\"c' AS comillas, 'Ñandú café' AS acentos, "
             "E'lí\\r\\nnea' AS renglones"),
           {u("numerical"), u("string"), u("string"), u("string"), u("string")});
    // The script takes its arguments in threes: path, delimiter, qualifier. utf-8-sig drops the
    // byte-order mark, which would otherwise stick to the first heading, and newline='' leaves
    // line ends to the csv module. An empty qualifier switches to QUOTE_NONE, and strict=True
    // turns malformed quoting into an error and so a non-zero exit code.
    QStringList argumentos = {
        u("-c"), u("import csv, json, sys\n"
                   "a = sys.argv[1:]\n"
                   "r = []\n"
                   "for i in range(0, len(a), 3):\n"
                   "    q = a[i + 2]\n"
                   "    with open(a[i], encoding='utf-8-sig', newline='') as f:\n"
                   "        r.append(list(csv.reader(f, delimiter=a[i + 1], quotechar=q or None,\n"
                   "                 quoting=csv.QUOTE_MINIMAL if q else csv.QUOTE_NONE, strict=True)))\n"
                   "print(json.dumps(r))\n")};
    int n = 0;
    // All nine files are written before Python starts, so one run reads them all; n numbers the
    // files and ends as their count.
    for (const auto &c : casos) {
        const QString ruta = Ruta("r") + QString::number(n++) + u(".csv");
        QString error;
        ASSERT_TRUE(ExportarCSV(ruta, sesionReports().RsReporte, u(c.delimitador), u(c.calificador), 1, {}, error))
            << qPrintable(error);
        // Checked without Python: the last row also ends in CR LF, right after the closing
        // qualifier, or right after the value when there is none.
        EXPECT_TRUE(q9::pruebas::LeerArchivo(ruta).endsWith("nea" + QByteArray(c.calificador) + "\r\n"));
        argumentos << ruta << u(c.delimitador) << u(c.calificador);
    }
    QByteArray salida;
    int codigo = 0;
    if (!Herramienta(u("python3"), argumentos, salida, codigo))
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_EQ(codigo, 0);
    const QJsonArray archivos = QJsonDocument::fromJson(salida).array();
    // Guards the indexing below. Results come back in the order the arguments were added, so
    // archivos[i] belongs to casos[i].
    ASSERT_EQ(archivos.size(), n) << salida.constData();
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(std::string("delimiter ") + casos[i].delimitador + " qualifier " + casos[i].calificador);
        const QJsonArray filas = archivos[i].toArray();
        // Heading and one row. Without a qualifier, a line break left in the value would add a
        // third row; with one it would stay inside the value, which the comparison below catches.
        ASSERT_EQ(filas.size(), 2);
        EXPECT_EQ(filas[0].toVariant().toStringList(),
                  QStringList({u("numero"), u("vacio"), u("comillas"), u("acentos"), u("renglones")}));
        // The line break inside a value is gone: the row stays on one line.
        EXPECT_EQ(filas[1].toVariant().toStringList(),
                  QStringList({u("12"), QString(), u(casos[i].tercero), u("Ñandú café"), u("línea")}));
    }
}

TEST_F(Exportacion, CsvPorTipo)
{
    SesionReports &s = sesionReports();
    // A boolean entry gives the column, then the text for 1 and the text for 0. A status entry
    // gives the column, then pairs of code and label. Cargar leaves both lists alone, so they can
    // be set first.
    s.RepCamposBoolean = {{u("activo"), u("Sí"), u("No")}};
    s.RepCamposStatus = {{u("estado"), u("A"), u("Alta"), u("B"), u("Baja")}};
    // Row one goes through each conversion: 1 gives Sí, A gives Alta, 1234.5 gives $1,234.50 and
    // 14:05:09 gives 02:05:09 pm. Row two takes the edges: 2 and Q match no label, and one second
    // past midnight must read 12:00:01 am.
    Cargar(u("SELECT * FROM (VALUES (12, NULL::text, 'a\"b\"c', 1, 'A', 1234.5, '14:05:09'::time, 'x''y'), "
             "(7, 'Envío', 'z', 2, 'Q', 0, '00:00:01'::time, NULL)) AS t(n, vacio, txt, activo, estado, monto, "
             "hora, apostrofo)"),
           {u("numerical"), u("string"), u("string"), u("boolean"), u("status"), u("currency"), u("time"),
            u("string")});
    const QString ruta = Ruta("r.csv");
    QString error;
    // The 0 leaves out the heading line; the tests that expect one pass 1. The empty braces mean
    // no progress callback.
    ASSERT_TRUE(ExportarCSV(ruta, s.RsReporte, u(","), u("\""), 0, {}, error)) << qPrintable(error);
    // No header line; a boolean neither 1 nor 0 and a status value off its list are empty.
    EXPECT_EQ(q9::pruebas::LeerArchivo(ruta),
              "\xEF\xBB\xBF"
                  + u("\"12\",\"\",\"a\"\"b\"\"c\",\"Sí\",\"Alta\",\"$1,234.50\",\"02:05:09 pm\",\"x'y\"\r\n"
                      "\"7\",\"Envío\",\"z\",\"\",\"\",\"$0.00\",\"12:00:01 am\",\"\"\r\n")
                        .toUtf8());
}

// Names in any script reach the CSV file byte for byte as UTF-8 after the byte-order mark,
// the header and the status labels too, and iconv finds it valid UTF-8; the page holds them
// as they are, in the UTF-8 it declares.
TEST_F(Exportacion, NingunCaracterSePierde)
{
    // The last entry begins with a character outside the Basic Multilingual Plane: two UTF-16
    // units in a QString but one four-byte sequence in UTF-8, so converting unit by unit would
    // break it.
    const QString nombres[] = {u("Tatsusaburō"),    u("Mā Yuán"),  u("Ḥadīth"),
                               u("東京大学図書館"), u("Ελληνικά"), u("𝄞 música")};
    SesionReports &s = sesionReports();
    s.RepCamposStatus = {{u("estado"), u("J"), u("日本語")}};
    QStringList filas;
    // The names go straight into the SQL text, so none of them may contain an apostrophe.
    for (const QString &n : nombres)
        filas << u("('") + n + u("', 'J')");
    Cargar(u("SELECT * FROM (VALUES ") + filas.join(u(", ")) + u(") AS t(\"Título ō\", estado)"),
           {u("string"), u("status")});
    const QString ruta = Ruta("todos.csv");
    QString error;
    ASSERT_TRUE(ExportarCSV(ruta, s.RsReporte, u(";"), u("\""), 1, {}, error)) << qPrintable(error);
    QString esperado = u("\"Título ō\";\"estado\"\r\n");
    for (const QString &n : nombres)
        esperado += u("\"") + n + u("\";\"日本語\"\r\n");
    const QByteArray bytes = q9::pruebas::LeerArchivo(ruta);
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + esperado.toUtf8());
    // A question mark is the usual substitute when text passes through a charset that lacks a
    // character, and none of the inputs contains one.
    EXPECT_FALSE(bytes.contains('?'));

    QByteArray salida;
    int codigo = 0;
    if (!Herramienta(u("iconv"), {u("-f"), u("UTF-8"), u("-t"), u("UTF-32LE"), ruta}, salida, codigo))
        GTEST_SKIP() << "iconv is not installed";
    EXPECT_EQ(codigo, 0);
    // UTF-32LE uses four bytes per code point. toUcs4 counts code points, whereas QString::size
    // would count the musical symbol twice.
    EXPECT_EQ(salida.size(), 4 * (esperado.toUcs4().size() + 1));  // the mark is one character

    const QString html = Ruta("todos.html");
    ASSERT_TRUE(ExportarHTML(html, s.RsReporte, u("Ḥ"), QString(), {}, core::ConexionBD(), error)) << qPrintable(error);
    const QByteArray pagina = q9::pruebas::LeerArchivo(html);
    EXPECT_TRUE(pagina.contains("charset=utf-8"));
    for (const QString &n : nombres)
        EXPECT_TRUE(pagina.contains(u("\t<td>").toUtf8() + n.toUtf8() + "</td>")) << qPrintable(n);
}

TEST_F(Exportacion, PaginaHTMLEscapadaYLimpiaParaXmllint)
{
    SesionReports &s = sesionReports();
    s.RepTituloReporte = u("Préstamos <del> mes");
    s.RepCamposBoolean = {{u("activo"), u("Sí"), u("No")}};
    // Three rows so that both row styles appear, with markup characters in a heading and a value,
    // a line break inside a value, a boolean of 1, 2 and 0, and a null amount.
    Cargar(u("SELECT * FROM (VALUES ('A<b & \"c\" ''d''', 12.5, 1, NULL::numeric), "
             "(E'dos\\r\\nlíneas', 3, 2, 10), ('tres', 4, 0, 2.25)) AS t(\"Título & más\", cantidad, activo, "
             "monto)"),
           {u("string"), u("numerical"), u("boolean"), u("currency")});
    const QString ruta = Ruta("r.html");
    QString error;
    ASSERT_TRUE(ExportarHTML(ruta, s.RsReporte, u("Encabezado <1>"), u("Línea 1\r\nLínea 2 & 'fin'"), {},
                             core::ConexionBD(), error))
        << qPrintable(error);
    const QString pagina = QString::fromUtf8(q9::pruebas::LeerArchivo(ruta));
    const QStringList lineas = pagina.split(CRLF);
    EXPECT_EQ(
        lineas.mid(0, 5),
        QStringList({u("<html>"), u("<head>"), u("<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>"),
                     u("<title>Reporte - Préstamos &lt;del&gt; mes</title>"), u("<style type='Text/css'>")}));
    EXPECT_EQ(lineas[11], u("border-collapse: collapse; "));
    // indexOf gives -1 when the line is missing, so the assertion must come before the offsets
    // taken from it.
    const qsizetype cuerpo = lineas.indexOf(u("<body>"));
    ASSERT_GT(cuerpo, 0);
    // Twenty lines starting two above the body tag, so that the blank lines are checked as well as
    // the text. Unlike the CSV file, the page keeps line breaks inside text.
    EXPECT_EQ(lineas.mid(cuerpo - 2, 20),
              QStringList({u(""),
                           u("</head>"),
                           u("<body>"),
                           u(""),
                           u("<h4>Encabezado &lt;1&gt;</h4>"),
                           u(""),
                           u("<p>Línea 1"),  // the line break stays
                           u("Línea 2 &amp; &#39;fin&#39;</p>"),
                           u(""),
                           u("<table border='1' width='100%'>"),
                           u(""),
                           u("<tr>"),
                           u("<th>Título &amp; más</th>"),
                           u("<th>cantidad</th>"),
                           u("<th>activo</th>"),
                           u("<th>monto</th>"),
                           u("</tr>"),
                           u("    <tr>"),
                           u("\t<td>A&lt;b &amp; &quot;c&quot; &#39;d&#39;</td>"),
                           u("\t<td align='right'>12.5</td>")}));
    // The second row carries the class and the third opens plain again. Its first value spans two
    // items because it keeps its CR LF.
    const qsizetype fila2 = lineas.indexOf(u("    <tr class='par'>"));
    ASSERT_GT(fila2, 0);
    EXPECT_EQ(lineas.mid(fila2, 8), QStringList({u("    <tr class='par'>"), u("\t<td>dos"), u("líneas</td>"),
                                                 u("\t<td align='right'>3</td>"),
                                                 u("\t<td></td>"),  // neither 1 nor 0
                                                 u("\t<td align='right'>$10.00</td>"), u("    </tr>"), u("    <tr>")}));
    // A null amount becomes a non-breaking space in a cell without right alignment, unlike the
    // empty cell of an unmatched boolean.
    EXPECT_TRUE(pagina.contains(u("\t<td>Sí</td>\r\n\t<td>&nbsp;</td>")));
    EXPECT_TRUE(pagina.contains(u("\t<td>No</td>\r\n\t<td align='right'>$2.25</td>")));
    // The day comes from the database in the footer's format. Only the day and the space after it
    // are compared, as the rest of the stamp varies from run to run.
    const QString hoy = core::ConexionBD().Ejecutar(u("SELECT to_char(now(), 'DD/MM/YYYY')")).rs.Texto(0);
    EXPECT_TRUE(lineas.contains(u("</table>")));
    EXPECT_TRUE(pagina.endsWith(u(")</p>\r\n</body>\r\n</html>\r\n")));
    EXPECT_TRUE(pagina.contains(u("<p class='piepagina'>Reporte generado con QUIRVA9 (") + hoy + u(" ")))
        << qPrintable(pagina.right(120));

    int codigo = 0;
    QByteArray salida, quejas;
    if (!Herramienta(u("xmllint"), {u("--html"), u("--noout"), ruta}, salida, codigo, &quejas))
        GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(codigo, 0);
    // Any complaint fails the test, even if the exit code is 0.
    EXPECT_EQ(quejas, QByteArray());
}

TEST_F(Exportacion, SinFilasSoloLasLineasDeInicioYCierre)
{
    // WHERE false still returns the column names and types, so the heading can be written without
    // a single row.
    Cargar(u("SELECT 1 AS uno, 'x' AS dos WHERE false"), {u("numerical"), u("string")});
    QString error;
    const QString csv = Ruta("r.csv");
    ASSERT_TRUE(ExportarCSV(csv, sesionReports().RsReporte, u(";"), u("'"), 1, {}, error)) << qPrintable(error);
    EXPECT_EQ(q9::pruebas::LeerArchivo(csv), QByteArray("\xEF\xBB\xBF'uno';'dos'\r\n"));
    const QString html = Ruta("r.html");
    ASSERT_TRUE(ExportarHTML(html, sesionReports().RsReporte, QString(), QString(), {}, core::ConexionBD(), error))
        << qPrintable(error);
    const QStringList lineas = QString::fromUtf8(q9::pruebas::LeerArchivo(html)).split(CRLF);
    const qsizetype cuerpo = lineas.indexOf(u("<body>"));
    ASSERT_GT(cuerpo, 0);
    // No heading or description: straight from the empty line after <body> to the table.
    EXPECT_EQ(lineas.mid(cuerpo, 9), QStringList({u("<body>"), u(""), u("<table border='1' width='100%'>"), u(""),
                                                  u("<tr>"), u("<th>uno</th>"), u("<th>dos</th>"), u("</tr>"),
                                                  u("</table>")}));
}

TEST_F(Exportacion, AvanceCada500FilasYAlFinal)
{
    Cargar(u("SELECT g AS n FROM generate_series(1, 1000) g"), {u("numerical")});
    QStringList leyendas;
    QList<int> anchos;
    // Captures both lists by reference, so each call the exporter makes is recorded in order.
    const ProgresoExportacion progreso = [&](const QString &porcentaje, int ancho) {
        leyendas << porcentaje;
        anchos << ancho;
    };
    QString error;
    ASSERT_TRUE(ExportarCSV(Ruta("r.csv"), sesionReports().RsReporte, u(","), u("\""), 0, progreso, error));
    // With 1000 rows the calls come at 500, at 1000 and once more at the end, hence 100% twice.
    // The first bar width already counts row 501, yet 50.1% still reads 50%.
    EXPECT_EQ(leyendas, QStringList({u("50%"), u("100%"), u("100%")}));
    EXPECT_EQ(anchos.first(), 2893);  // 501/1000 of the bar
    EXPECT_EQ(anchos.last(), AnchoBarraExportacion);

    // The list is reused, so the captions of the CSV run must go before the HTML run is compared.
    leyendas.clear();
    ASSERT_TRUE(ExportarHTML(Ruta("r.html"), sesionReports().RsReporte, QString(), QString(), progreso,
                             core::ConexionBD(), error));
    EXPECT_EQ(leyendas, QStringList({u("50%"), u("100%"), u("100%")}));
}

TEST_F(Exportacion, UnaEscrituraFallidaLoDiceYDejaElArchivoAnterior)
{
    // 200 rows of 200 characters make at least 40,000 bytes, well past the 4096 limit set below,
    // so the export has to fail partway.
    Cargar(u("SELECT repeat('x', 200) AS texto FROM generate_series(1, 200)"), {u("string")});
    const QString ruta = Ruta("r.csv");
    {
        // The inner scope closes the file, and so flushes its text, before the export targets the
        // same path.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    QString error;
    {
        // The limit object lives only in this block, around the export. puesto is asserted first
        // because without a limit the export would have no reason to fail.
        const q9::pruebas::TopeTamanoArchivo tope(4096);
        ASSERT_TRUE(tope.puesto());
        EXPECT_FALSE(ExportarCSV(ruta, sesionReports().RsReporte, u(","), u("\""), 1, {}, error));
    }
    EXPECT_FALSE(error.isEmpty());
    // The old content must survive whole, so an exporter may not truncate or overwrite the target
    // until the new file is complete.
    EXPECT_EQ(q9::pruebas::LeerArchivo(ruta), QByteArray("anterior"));

    // Otherwise the message left by the CSV failure would satisfy the last check. Here the failure
    // comes from a folder that does not exist, not from a size limit.
    error.clear();
    EXPECT_FALSE(ExportarHTML(u("/nonexistent-folder/r.html"), sesionReports().RsReporte, QString(), QString(), {},
                              core::ConexionBD(), error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
