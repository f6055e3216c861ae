// The built-in tag dictionary: its document, its SQL-literal form and the database seed
// made from the same data file.
#include "capture/diccionario.h"
#include "core/conexion.h"
#include "core/xml.h"
#include "diccionario_prueba.h"
#include "support/base_datos_prueba.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace q9;

namespace {

// Expected values of one dictionary entry, in the order of its XML children; the help and the
// example are left out because they are checked by pattern instead. The strings are raw bytes of
// this source: numero is plain digits and read as Latin-1, while mensaje carries accents and must
// be decoded as UTF-8.
struct Entrada {
    const char *numero;
    const char *mensaje;
    int lineas;
};

// Row i is compared with the i-th captura of the document, so the order here is part of the test
// and is not numeric: 022 comes before 020, and 440 before 400. The 75 rows cover the entries
// ahead of the ten local ones. Adding or removing a row also means changing the 75 and the 85
// written out in the cases below.
const Entrada Tabla[] = {
    {"022", "ISSN", 1},
    {"020", "ISBN", 1},
    {"040", "Fuente de catalogación", 1},
    {"041", "Código de lengua (Idioma)", 1},
    {"043", "Código de área geográfica", 1},
    {"045", "Cronológico o Fecha/Hora", 1},
    {"050", "Clasificación LC", 1},
    {"082", "Clasificación decimal de Dewey", 1},
    {"090", "Clasificación a nivel Local", 1},
    {"100", "Autor personal", 1},
    {"110", "Autor corporativo", 1},
    {"111", "Autor por asamblea, conferencia, congreso, etc.", 1},
    {"130", "Asiento por título uniforme (Título convencional)", 1},
    {"210", "Título abreviado", 1},
    {"222", "Título clave", 1},
    {"240", "Título Uniforme", 1},
    {"243", "Título Uniforme Colectivo", 1},
    {"245", "Título / Mención de Responsabilidad", 2},
    {"246", "Variante del título", 1},
    {"250", "Edición / Mención de Edición", 1},
    {"260", "Lugar : Editorial", 1},
    {"300", "Páginas o Vols. ; Dimensiones", 1},
    {"306", "Duración del material", 1},
    {"310", "Frecuencia actual de publicación", 1},
    {"321", "Frecuencia anterior de la publicación", 1},
    {"336", "Tipo de Contenido", 1},
    {"337", "Tipo de Medio", 1},
    {"338", "Tipo de Soporte", 1},
    {"362", "Fecha de publicación / Designación de secuencia", 1},
    {"440", "Serie / Mención de responsabilidad", 1},
    {"400", "Nota de serie bajo autor personal", 1},
    {"410", "Nota de serie bajo autor corporativo", 1},
    {"411", "Nota de serie bajo autor por asamblea, conferencia, congreso, etc.", 1},
    {"490", "Nota de serie / Mención de serie", 1},
    {"500", "Notas generales", 3},
    {"501", "Notas de \"Con\"", 1},
    {"502", "Nota de tesis", 1},
    {"504", "Nota de Bibliografía", 1},
    {"505", "Nota de contenido", 3},
    {"506", "Nota de restricciones de acceso", 1},
    {"508", "Notas de Crédito", 1},
    {"510", "Nota de referencia/cita", 1},
    {"511", "Notas de Elenco", 1},
    {"518", "Nota sobre fecha/hora y lugar de grabación", 1},
    {"520", "Nota de resumen", 3},
    {"521", "Nota de audiencia", 1},
    {"525", "Nota de suplemento", 1},
    {"530", "Nota sobre otros formatos disponibles", 1},
    {"533", "Nota de reproducción", 1},
    {"534", "Nota de versión original", 1},
    {"538", "Nota de detalles del sistema", 1},
    {"541", "Nota de fuente inmediata de adquisición", 1},
    {"546", "Nota de idioma", 1},
    {"583", "Acción de conservación", 1},
    {"590", "Nota de catalogación personalizada", 1},
    {"600", "Encabezamientos bajo autor personal", 2},
    {"610", "Encabezamientos bajo autor corporativo", 2},
    {"611", "Encabezamientos bajo autor por asamblea, conferencia, congreso, etc.", 2},
    {"630", "Encabezamientos bajo título uniforme", 1},
    {"650", "Encabezamientos bajo temas generales", 3},
    {"651", "Encabezamientos bajo nombres geográficos", 2},
    {"653", "Término de indización - No controlado", 1},
    {"655", "Término de indización - género/forma", 2},
    {"700", "Asientos secundarios bajo autor personal", 2},
    {"710", "Asientos secundarios bajo autor corporativo", 2},
    {"711", "Asientos secundarios bajo autor por asamblea, conferencia, congreso, etc.", 2},
    {"730", "Asientos secundarios bajo título uniforme", 1},
    {"740", "Asiento secundario de título (diferente de la etiqueta 245)", 2},
    {"770", "Asiento de suplemento / Número especial", 1},
    {"773", "Asiento del ítem fuente", 1},
    {"780", "Asiento del título anterior", 1},
    {"830", "Asiento secundario de serie - Título Uniforme", 4},
    {"850", "Institución en posesión de las existencias", 1},
    {"852", "Localización de las existencias", 1},
    {"856", "Liga a los recursos electrónicos", 4},
};

// Gives the entries in document order, which the comparison by index against Tabla relies on.
QList<core::NodoXML> Capturas(const core::DocumentoXML &d)
{
    return d.Seleccionar(QStringLiteral("/marc/etiquetas/captura"));
}

// The master with the UTF-7 label swapped for UTF-8, in a file for xmllint.
QString ArchivoMaestro(const QTemporaryDir &dir)
{
    // Takes the SQL-literal form as it comes, with its doubled apostrophes and backslashes; they
    // are ordinary characters to an XML parser and don't alter the element counts.
    QString x = capture::GeneraXMLEtiquetasLibros();
    // The label has to agree with the bytes written below: toUtf8() turns an accented letter into
    // two bytes, which a reader told to expect UTF-7 would not decode.
    x.replace(QStringLiteral("encoding=\"UTF-7\""), QStringLiteral("encoding=\"UTF-8\""));
    const QString ruta = dir.filePath(QStringLiteral("maestro.xml"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(x.toUtf8());
    // f is closed, and its buffer written out, when it goes out of scope here, so the caller can
    // hand the path to another process at once. The path is good only while dir lives, since the
    // directory is deleted with it.
    return ruta;
}

// Runs xmllint to its end, for 30 seconds at most, and hands back the exit code through codigo.
// Output and diagnostics are joined in one string, so a failed expectation can print the parser's
// message. The trim removes the newline after a result, which lets a count be compared as plain
// "85".
QString Xmllint(const QStringList &args, int &codigo)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), args);
    p.waitForFinished(30000);
    codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

TEST(Diccionario, XmllintLoLeeConSus85EntradasEnOrden)
{
    // Without the tool the case is skipped rather than failed, so the suite still runs on a
    // machine that lacks it.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "sin xmllint";
    QTemporaryDir dir;
    const QString ruta = ArchivoMaestro(dir);
    int codigo = -1;
    const QString salida = Xmllint({QStringLiteral("--noout"), ruta}, codigo);
    EXPECT_EQ(codigo, 0) << qPrintable(salida);
    // Two counts are needed. The first gives the number of entries; the second counts only those
    // whose children are the expected five in the expected order. An entry with a child too many
    // or two swapped would leave the first at 85 and lower the second.
    EXPECT_EQ(Xmllint({QStringLiteral("--xpath"), QStringLiteral("count(/marc/etiquetas/captura)"), ruta}, codigo),
              "85");
    // Every entry has exactly its five children, in order.
    EXPECT_EQ(Xmllint({QStringLiteral("--xpath"),
                       QStringLiteral("count(/marc/etiquetas/captura[count(*)=5 and *[1][self::numero] and "
                                      "*[2][self::mensaje] and *[3][self::ayuda] and *[4][self::ejemplo] and "
                                      "*[5][self::lineas]])"),
                       ruta},
                      codigo),
              "85");
}

// Walks the dictionary as the database would return it, checking structure first and then values:
// by Tabla for indexes 0 to 74, by a formula for 75 to 84.
TEST(Diccionario, EntradasComoLaTablaY900a909AlFinal)
{
    core::DocumentoXML d;
    ASSERT_TRUE(d.Cargar(pruebas::DiccionarioGuardado())) << qPrintable(d.Error().razon);
    EXPECT_EQ(d.Raiz().Nombre(), "marc");
    const QList<core::NodoXML> c = Capturas(d);
    // Fatal on purpose: the size bounds the loop, and with it the indexes used on Tabla and in the
    // 900 formula.
    ASSERT_EQ(c.size(), 85);
    // Tags met so far. A repeated tag would make a lookup by number ambiguous, and the map built
    // by tag in the next case would silently keep just the later entry.
    QSet<QString> vistos;
    for (int i = 0; i < c.size(); ++i) {
        const QList<core::NodoXML> h = c[i].Hijos();
        ASSERT_EQ(h.size(), 5) << i;
        const QStringList nombres{h[0].Nombre(), h[1].Nombre(), h[2].Nombre(), h[3].Nombre(), h[4].Nombre()};
        EXPECT_EQ(nombres.join(QLatin1Char(',')), "numero,mensaje,ayuda,ejemplo,lineas") << i;
        // Texto() is expected without surrounding blanks: the 501 entry is written with a blank
        // before its number, yet must equal "501" here.
        const QString numero = h[0].Texto();
        EXPECT_FALSE(vistos.contains(numero)) << qPrintable(numero);
        vistos.insert(numero);
        if (i < 75) {
            EXPECT_EQ(numero, QString::fromLatin1(Tabla[i].numero)) << i;
            EXPECT_EQ(h[1].Texto(), QString::fromUtf8(Tabla[i].mensaje)) << qPrintable(numero);
            EXPECT_EQ(h[4].Texto().toInt(), Tabla[i].lineas) << qPrintable(numero);
            // Help in the worksheet's own markup only.
            const QRegularExpression etiqueta(QStringLiteral("<\\/?([a-z]+)"));
            // Marcado() includes the element itself, which is why "ayuda" and "ejemplo" are in the
            // permitted list. The expression takes the name from opening, closing and empty tags
            // alike, so "</b>" gives "b" and "<br/>" gives "br".
            for (const QString &html : {h[2].Marcado(), h[3].Marcado()})
                for (auto m = etiqueta.globalMatch(html); m.hasNext();) {
                    const QString e = m.next().captured(1);
                    EXPECT_TRUE(QStringList({"ayuda", "ejemplo", "b", "br", "p", "i", "strong", "pre", "hr", "font"})
                                    .contains(e))
                        << qPrintable(numero) << " " << qPrintable(e);
                }
        } else {
            // Index 75 gives 900 and index 84, the last, gives 909.
            EXPECT_EQ(numero, QString::number(900 + i - 75));
            EXPECT_EQ(h[1].Texto(), "Datos de uso local");
            // The source has a blank between "</b>" and "</ayuda>"; the markup read back is
            // expected without it, and an empty ejemplo is expected in its short form.
            EXPECT_EQ(h[2].Marcado(), QStringLiteral("<ayuda><b>%1</b></ayuda>").arg(numero));
            EXPECT_EQ(h[3].Marcado(), "<ejemplo/>");
            EXPECT_EQ(h[4].Texto(), "1");
        }
    }
}

// Checks the text itself, where blanks and line ends count, and then the parsed entries against
// the pattern most of them share. Entries that depart from the pattern are checked one by one and
// left out of the loop at the end.
TEST(Diccionario, FormaDeLasEntradasConSusExcepciones)
{
    const QString x = pruebas::DiccionarioGuardado();
    // This leading blank belongs to the stored text, so code that searches the raw string for
    // "<numero>501" would not find the entry.
    EXPECT_TRUE(x.contains(QStringLiteral("<numero> 501</numero>")));
    EXPECT_TRUE(
        x.contains(QStringLiteral("<captura> <numero>909</numero><mensaje>Datos de uso local</mensaje><ayuda><b>909"
                                  "</b> </ayuda> \r\n<ejemplo></ejemplo> <lineas>1 </lineas> </captura> \r\n"
                                  "</etiquetas> ")));
    // The blank after "Editorial" matters: the caption patch searches for "Lugar : Editorial "
    // with that blank, and would leave this line alone without it.
    EXPECT_TRUE(x.contains(QStringLiteral("<b>260</b> Lugar : Editorial <br/>")));
    EXPECT_TRUE(
        x.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-7\"?> \r\n<marc> \r\n<aspecto> \r\n")));
    EXPECT_TRUE(x.endsWith(QStringLiteral("</etiquetas> \r\n</marc> ")));
    // Finds a line feed with some other character than a carriage return before it, so line ends
    // have to be CRLF pairs throughout.
    EXPECT_FALSE(x.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
    // The two counts together say that the single ampersand in the text is the one that begins
    // "&amp;"; no other entity or character reference occurs.
    EXPECT_EQ(x.count(QStringLiteral("&amp;")), 1);
    EXPECT_EQ(x.count(QStringLiteral("&")), 1);

    core::DocumentoXML d;
    ASSERT_TRUE(d.Cargar(x));
    // Indexed by tag, which loses nothing because the tags are distinct. QMap also iterates in key
    // order, so failures in the loop below come out by tag and not by position in the document.
    QMap<QString, QList<core::NodoXML>> por;
    for (const core::NodoXML &c : Capturas(d))
        por[c.Hijos()[0].Texto()] = c.Hijos();
    // 850 and 852 have an empty example, and their help stops at the heading: 850 repeats its
    // caption there, 852 shows the number alone.
    EXPECT_EQ(por["850"][2].Marcado(),
              QString::fromUtf8("<ayuda><b>850</b> Institución en posesión de las existencias</ayuda>"));
    EXPECT_EQ(por["852"][2].Marcado(), "<ayuda><b>852</b></ayuda>");
    for (const char *t : {"850", "852"})
        EXPECT_EQ(por[t][3].Marcado(), "<ejemplo/>") << t;
    EXPECT_FALSE(por["090"][2].Marcado().contains(QStringLiteral("Indicadores")));
    EXPECT_FALSE(por["090"][2].Marcado().contains(QStringLiteral("subcampo")));
    // Both headings, with nothing under them.
    QString ayuda590 = por["590"][2].Marcado();
    // Blanks and line breaks between tags are removed first, so the ending is compared by its
    // elements and not by its layout.
    ayuda590.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    EXPECT_TRUE(
        ayuda590.endsWith(QString::fromUtf8("<b>Indicadores</b><br/><br/><b>Códigos de subcampo</b><br/></ayuda>")))
        << qPrintable(ayuda590);
    for (const auto &[tag, h] : por.asKeyValueRange()) {
        // The entries with a reduced form, already checked above, would fail the general pattern.
        // toInt() reads base ten, so "090" is 90 and stays in.
        if (tag.toInt() >= 900 || tag == "850" || tag == "852")
            continue;
        const QString ayuda = h[2].Marcado();
        // Ties the help to the caption: for 020 it must begin "<ayuda><b>020</b> ISBN". Changing a
        // mensaje in the dictionary therefore means changing the first line of its help too.
        EXPECT_TRUE(ayuda.startsWith(QStringLiteral("<ayuda><b>") + tag + QStringLiteral("</b> ") + h[1].Texto()))
            << qPrintable(tag);
        // Two openings are accepted: the singular heading at once, or the plural one after a line
        // break.
        EXPECT_TRUE(h[3].Marcado().startsWith(QStringLiteral("<ejemplo><b>Ejemplo:</b><br/>"))
                    || h[3].Marcado().startsWith(QStringLiteral("<ejemplo><br/><b>Ejemplos:</b><br/>")))
            << qPrintable(tag);
        EXPECT_TRUE(h[3].Marcado().contains(tag + QLatin1Char(' '))) << qPrintable(tag);
        // 090 has neither section and 590 has headings with nothing under them, so there are no
        // indicator or subfield lines to look for in these two.
        if (tag != "090" && tag != "590") {
            EXPECT_TRUE(ayuda.contains(QStringLiteral("• Primer indicador - "))) << qPrintable(tag);
            EXPECT_TRUE(ayuda.contains(QStringLiteral("• Segundo indicador - "))) << qPrintable(tag);
            // Asks for a subfield line such as "^a - name (NR)" or "^a - name (R)". Excluding "<"
            // from the name keeps the match inside one line, since the lines are divided by tags.
            EXPECT_TRUE(ayuda.contains(QRegularExpression(QStringLiteral("\\^a - [^<]+\\((N?R)\\)"))))
                << qPrintable(tag);
        }
        // The backslash as separator of several headings: the nine heading and entry tags.
        const bool barra = QStringList{"600", "610", "611", "650", "651", "700", "710", "711", "740"}.contains(tag);
        // Compared for equality, not just presence, so a backslash in the help of a tag outside
        // the list fails as well. Together with the nine doubled backslashes counted in the
        // literal form, this leaves exactly one for each of the nine tags.
        EXPECT_EQ(ayuda.contains(QLatin1Char('\\')), barra) << qPrintable(tag);
    }
}

TEST(Diccionario, AspectoComoLaTabla)
{
    core::DocumentoXML d;
    ASSERT_TRUE(d.Cargar(pruebas::DiccionarioGuardado()));
    // One styled block. banderas packs the three flags in the order negrita, cursiva, subrayada,
    // so "110" means the first two are on and the third is off. The colours are compared as text,
    // exactly as the document spells them.
    struct Estilo {
        const char *ruta;
        const char *banderas;
        const char *color;
        const char *fondo;
    } estilos[] = {
        {"cabecera/mensaje", "100", "H00FFFFFF", "H00CC9966"}, {"cabecera/ayuda", "110", "H00FFFFFF", "H00663300"},
        {"cabecera/ejemplo", "100", "H00FFFFFF", "H00996633"}, {"activo/mensaje", "110", "H0055FFFF", "H00663300"},
        {"activo/ayuda", "011", "H00FFFFFF", "H00CC9966"},     {"activo/ejemplo", "110", "H00FFFFFF", "H00885522"},
        {"contenido", "000", "H80000008", "H80000005"},
    };
    // cabecera and activo have a style for each of three parts, so their path has two steps;
    // contenido holds its flags and colours directly and has one. The same path building serves
    // both.
    for (const Estilo &e : estilos) {
        const QString base = QStringLiteral("/marc/aspecto/") + QString::fromLatin1(e.ruta) + QLatin1Char('/');
        QString banderas;
        for (const char *b : {"negrita", "cursiva", "subrayada"}) {
            const auto n = d.Seleccionar(base + QString::fromLatin1(b));
            // Stops here if the element is absent or repeated, because the next line reads n[0].
            ASSERT_EQ(n.size(), 1) << e.ruta << b;
            banderas += n[0].PrimerAtributo();
        }
        EXPECT_EQ(banderas, QString::fromLatin1(e.banderas)) << e.ruta;
        EXPECT_EQ(d.Seleccionar(base + QStringLiteral("color"))[0].Texto(), QString::fromLatin1(e.color)) << e.ruta;
        EXPECT_EQ(d.Seleccionar(base + QStringLiteral("cfondo"))[0].Texto(), QString::fromLatin1(e.fondo)) << e.ruta;
    }
    // Font and size are given once for the whole block, beside the parts, and not inside each part
    // like the colours.
    for (const char *b : {"cabecera", "activo", "contenido"})
        EXPECT_EQ(d.Seleccionar(QStringLiteral("/marc/aspecto/%1/fuente").arg(QString::fromLatin1(b)))[0].Texto(),
                  "Verdana");
    EXPECT_EQ(d.Seleccionar(QStringLiteral("/marc/aspecto/cabecera/tamano"))[0].Texto(), "9");
    EXPECT_EQ(d.Seleccionar(QStringLiteral("/marc/aspecto/activo/tamano"))[0].Texto(), "9");
    // Compared as text, so the decimal point is fixed whatever the locale.
    EXPECT_EQ(d.Seleccionar(QStringLiteral("/marc/aspecto/contenido/tamano"))[0].Texto(), "8.25");
}

// The result is pasted between single quotes in an SQL statement, so an undoubled apostrophe would
// end the literal early.
TEST(Diccionario, FormaLiteralDoblaApostrofosYBarras)
{
    const QString x = capture::GeneraXMLEtiquetasLibros();
    // Two calls must agree, so a call may not alter what the next one returns.
    EXPECT_EQ(x, capture::GeneraXMLEtiquetasLibros());
    EXPECT_GT(x.count(QStringLiteral("''")), 0);
    // Matches a run of apostrophes of odd length: one or three in a row is found, two or four is
    // not. Finding none means that each apostrophe has its pair.
    EXPECT_FALSE(x.contains(QRegularExpression(QStringLiteral("(^|[^'])'('')*([^']|$)"))));
    // One pair for each heading or entry tag that uses the backslash as separator; the next check
    // is the same odd-run search, for backslashes.
    EXPECT_EQ(x.count(QStringLiteral("\\\\")), 9);
    EXPECT_FALSE(x.contains(QRegularExpression(QStringLiteral("(^|[^\\\\])\\\\(\\\\\\\\)*([^\\\\]|$)"))));
}

class DiccionarioBD : public pruebas::BaseDatosPrueba {};

// Stored as the start-up's upgrade stores it, the text reads back with single apostrophes.
TEST_F(DiccionarioBD, LaFormaLiteralSeGuardaYSeLeeSencilla)
{
    long filas = 0;
    QString error;
    // The old row is deleted in the same call, so the read below finds a single value. The literal
    // ends in a blank before its closing quote, and that blank is stored with the text.
    ASSERT_TRUE(core::ExecuteSQLaction(
        QStringLiteral("DELETE FROM config_quirva.configuracion WHERE descripcion = 'XMLETIQUETASLIBROS'; \r\n"
                       "INSERT INTO config_quirva.configuracion (descripcion, valor) VALUES ('XMLETIQUETASLIBROS', '")
            + capture::GeneraXMLEtiquetasLibros() + QStringLiteral(" ');"),
        filas, error))
        << qPrintable(error);
    // Halving in the server must give the same text as the replacements in DiccionarioGuardado(),
    // for backslashes as well as apostrophes; the added blank is the one from the INSERT.
    EXPECT_EQ(
        Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'XMLETIQUETASLIBROS'").toString(),
        pruebas::DiccionarioGuardado() + QStringLiteral(" "));
}

TEST_F(DiccionarioBD, LaSemillaEsElMaestroConElParcheYUnBlanco)
{
    // Read from the database as db/ made it (other cases here store their own).
    const QString guardado =
        pruebas::ValorAdministrador(qEnvironmentVariable("Q9_PLANTILLA_PRUEBA", QStringLiteral("quirva9")),
                                    QStringLiteral("SELECT valor FROM config_quirva.configuracion "
                                                   "WHERE descripcion = 'XMLETIQUETASLIBROS'"))
            .toString();
    // Links the seed to the master: a change in the dictionary that isn't carried over to the
    // database seed shows up here.
    EXPECT_EQ(guardado, pruebas::ConParche(pruebas::DiccionarioGuardado()) + QStringLiteral(" "));
    core::DocumentoXML d;
    ASSERT_TRUE(d.Cargar(guardado));
    QMap<QString, QString> captions;
    for (const core::NodoXML &c : Capturas(d))
        captions[c.Hijos()[0].Texto()] = c.Hijos()[1].Texto();
    // The patch adds the date to this caption. Texto() drops the blank that follows it.
    EXPECT_EQ(captions["260"], QString::fromUtf8("Lugar : Editorial, fecha de publicación"));
    // This caption stays as it was: the patch looks for "Vols. / Dimensiones", and the dictionary
    // has a semicolon there.
    EXPECT_EQ(captions["300"], QString::fromUtf8("Páginas o Vols. ; Dimensiones"));
    // Patching twice must change nothing, since a start-up may find a text already patched. After
    // the first pass a comma follows "Editorial", so the search text with its blank no longer
    // occurs.
    EXPECT_EQ(pruebas::ConParche(guardado), guardado);
}

}  // namespace
