/*
 * Saves whole records through GrabarFichaenBD and checks what reaches the database, the log, the
 * dialogs and the caller's structure. A worksheet supplies the tags and a DatosFicha the header;
 * library, chosen number, last link and selected record are session state that the fixture resets.
 * A first group covers successful saves and the linking of headings to the catalogues. A second
 * uses triggers to break a save midway and requires the former record back. The last pits this
 * process against other connections over deletion and numbering.
 */
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "records/autoridades.h"
#include "records/carga.h"
#include "records/enlaces_records.h"
#include "records/grabar_etiquetas.h"
#include "records/grabar_ficha.h"
#include "records/respaldo_etiquetas.h"
#include "records/resumen.h"
#include "records/sesion_records.h"

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/hoja_captura_prueba.h"
#include "support/transaccion_ajena.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

using namespace q9::records;
using q9::pruebas::dialogosPrueba;
using q9::pruebas::HojaCapturaPrueba;
using q9::pruebas::SqlAdministrador;
using q9::pruebas::ValorAdministrador;

namespace {

using q9::core::vb::CRLF;

// Base of the saving tests: it resets the session and the installable links, and offers
// worksheets, a way to save a new record, and readers that turn its rows and log into text.
class GrabarFicha : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The session and the links live for the whole process, so a library, number or callback
        // set by one test would otherwise reach the next.
        ReiniciarSesionRecords();
        ReiniciarEnlacesRecords();
    }
    void TearDown() override
    {
        ReiniciarEnlacesRecords();
        q9::core::ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }

    // A worksheet that CalculaEstatusFicha finds complete.
    static HojaCapturaPrueba completa(const QString &titulo)
    {
        // Row positions matter to the callers: 0 is the 020, 1 the 050, 2 the 245 and 3 the 650.
        // Tests overwrite row 2 to change the title.
        HojaCapturaPrueba h;
        h.Llenar(
            {{20, "##", "^a968-36-0"}, {50, "##", "^aQA76"}, {245, "10", "^a" + titulo}, {650, "#0", "^aHistoria"}});
        return h;
    }

    // Saves a new record of library 1 and returns its id.
    qint32 nueva(HojaCapturaPrueba &h, DatosFicha &f)
    {
        // With the library given beforehand the save has no need to ask for it in a dialog.
        IDBibliotecaNueva() = 1;
        QString mensaje;
        // Checked with EXPECT because an ASSERT cannot be used in a function that returns a value;
        // after a failure the caller still receives whatever id f holds.
        EXPECT_TRUE(GrabarFichaenBD(f, "NUEVA", mensaje, 0, "", h)) << qPrintable(mensaje);
        return f.idficha;
    }

    // Placeholder records of a tag backup: a negative number or the title "tempT".
    int temporales()
    {
        return Valor("SELECT count(*) FROM analisis.fichas WHERE ficha_no<0 OR titulo='tempT'").toInt();
    }
    QString filas(qint32 id)
    {
        // Joins the rows in the order they were written. Joining NULL with || gives NULL, and
        // string_agg would then skip the whole row, so a NULL jerarquia is written as N. The row
        // ids themselves are left out, so rows written again with new ids still compare equal.
        return Valor(QStringLiteral(
                         "SELECT string_agg(numetiqueta||subcampo||':'||contenido||':'||coalesce(jerarquia::text,'N')"
                         "||':'||posicion, ' | ' ORDER BY idregistro) FROM analisis.etiquetasmarc WHERE idficha=%1")
                         .arg(id))
            .toString();
    }
    QString bitacora(qint32 id)
    {
        // Log entries of one record as "code=text", in the order they were made.
        return Valor(QStringLiteral("SELECT string_agg(operacion||'='||descripcion, ' | ' ORDER BY id) FROM "
                                    "analisis.productividad WHERE idinterno=%1")
                         .arg(id))
            .toString();
    }
};

TEST_F(GrabarFicha, NuevaCompletaQuedaNEWConSusColumnas)
{
    HojaCapturaPrueba h = completa("Libro nuevo :^bsubtitulo /^cautor");
    // One character more than the 50 that the stored isbn is expected to have, so the save has to
    // cut it instead of failing.
    h.filas[0].texto = "^a" + QString(51, QLatin1Char('9'));
    DatosFicha &f = FichaEdicion();  // the re-index log names the record in the editor
    f.titulo = "Libro nuevo : subtitulo";
    f.autor = "[sin autor]";
    f.editorial = "[sin editorial]";
    f.isbn = QString(51, QLatin1Char('9'));
    IDBibliotecaNueva() = 1;
    QString mensaje;
    // Only "MODIFICACION" with its case updates.
    ASSERT_TRUE(GrabarFichaenBD(f, "modificacion", mensaje, 0, "", h)) << qPrintable(mensaje);
    EXPECT_EQ(mensaje, "");
    ASSERT_GT(f.idficha, 0);
    EXPECT_EQ(IDFichaSeleccionada(), f.idficha);
    EXPECT_EQ(f.estatus, "NEW");
    // Reads NEW, L, 1, then an empty author and publisher, 50, an empty classification and the
    // number: the bracketed placeholders "[sin autor]" and "[sin editorial]" are not stored as
    // text.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT estatus||'|'||tipoficha||'|'||idtipomaterial||'|'||autor||'|'||editorial||'|'||"
                             "length(isbn)||'|'||clasificacion||'|'||ficha_no FROM analisis.fichas WHERE idficha=%1")
                  .arg(f.idficha))
            .toString(),
        QStringLiteral("NEW|L|1|||50||%1").arg(f.ficha_no));
    const QString log = bitacora(f.idficha);
    // The re-index link is not installed: the record goes on the pending list, never FINDC.
    EXPECT_TRUE(log.contains("FINDI=")) << qPrintable(log);
    EXPECT_TRUE(log.contains("FINDF=")) << qPrintable(log);
    EXPECT_FALSE(log.contains("FINDC=")) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("FNNUL=[%1/1] Ficha nueva  vacia o nula, sin datos/").arg(f.ficha_no)))
        << qPrintable(log);
    EXPECT_TRUE(dialogosPrueba().Titulos().contains("[Actualizacion indexado]"));
}

// The log entry depends on the status that the record had before the save, while the stored status
// becomes CAP in all three cases.
TEST_F(GrabarFicha, ModificacionRegistraSegunEstatusAnterior)
{
    struct Caso {
        const char *anterior;
        const char *estatus;
        const char *log;
    };
    const Caso casos[] = {
        {"CAP", "CAP", "FMOD=[%1/1] Ficha  modificada normal"},
        {"ISO", "CAP", "FMOD=[%1/1] Ficha  modificada despues de Importar ISO"},
        {"   ", "CAP", "FCAP=[%1/1] Ficha  capturada normal"},
    };
    // Stands in for the re-index and reports success, which is what lets the FINDC entry appear.
    enlacesRecords().actualizaIndexado = [](long, long, QString &) { return true; };
    for (const Caso &c : casos) {
        HojaCapturaPrueba h = completa(QStringLiteral("Modificada %1").arg(c.anterior));
        DatosFicha &f = FichaEdicion();
        // FichaEdicion is one shared record, so each turn has to clear what the previous one left
        // in it.
        InicializaFicha(f);
        nueva(h, f);
        // The old status goes both to the table and to the structure. For "ISO" the table then
        // ends with CAP and the entry mentions the import, while a blank status is logged as a
        // first capture.
        Sql(QStringLiteral("UPDATE analisis.fichas SET estatus='%1' WHERE idficha=%2").arg(c.anterior).arg(f.idficha));
        f.estatus = c.anterior;
        QString mensaje;
        ASSERT_TRUE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h)) << qPrintable(mensaje);
        EXPECT_EQ(
            Valor(QStringLiteral("SELECT estatus FROM analisis.fichas WHERE idficha=%1").arg(f.idficha)).toString(),
            c.estatus);
        EXPECT_EQ(f.estatus, c.anterior);  // the structure keeps the status it had
        const QString log = bitacora(f.idficha);
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.log).arg(f.ficha_no))) << qPrintable(log);
        EXPECT_TRUE(log.contains("FINDC=")) << qPrintable(log);
    }
}

// An analytic record takes holding, library, publisher and ISSN from the journal in DatosRevista,
// not from its worksheet.
TEST_F(GrabarFicha, AnaliticaNuevaTomaLaRevistaYQuedaVisible)
{
    Sql("INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha) VALUES (7101, 1, NULL)");
    DatosRevista().idholding = 7101;
    DatosRevista().idbiblioteca = 1;
    // A placeholder like the ones above: the row must end with an empty classification, seen as
    // two bars together after 7101.
    DatosRevista().clasificacion = "[sin clasif]";
    DatosRevista().editorial = "Editorial de la revista";
    DatosRevista().ISSN = "1234-5678";
    HojaCapturaPrueba h;
    h.Llenar({{100, "1#", "^aAutora, Ana"}, {245, "10", "^aArtículo analítico"}});
    DatosFicha f;
    // Type 16 is the analytic one; it is what makes tipoficha A here.
    f.idtipomaterial = 16;
    QString mensaje;
    ASSERT_TRUE(GrabarFichaenBD(f, "NUEVA", mensaje, 0, "", h)) << qPrintable(mensaje);
    // The library comes from the journal, so the question about it must not appear even though
    // IDBibliotecaNueva was not set.
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()
                || !dialogosPrueba().Titulos().contains("Número de biblioteca para la ficha"));
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT tipoficha||'|'||esvisibleconsultas||'|'||idholding||'|'||clasificacion||'|'||"
                             "editorial||'|'||isbn||'|'||titulo FROM analisis.fichas WHERE idficha=%1")
                  .arg(f.idficha))
            .toString(),
        QString::fromUtf8("A|true|7101||Editorial de la revista|1234-5678|Artículo analítico"));
    // A new analytic gets no row with tag 8.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=%1 AND numetiqueta=8")
                        .arg(f.idficha))
                  .toInt(),
              0);
    // A modified analytic takes its own classification when it has one.
    h.filas.append({82, "04", "^a972.01^bM45", "", "", false});
    ASSERT_TRUE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h)) << qPrintable(mensaje);
    EXPECT_EQ(
        Valor(
            QStringLiteral("SELECT clasificacion||'|'||tipoficha FROM analisis.fichas WHERE idficha=%1").arg(f.idficha))
            .toString(),
        "972.01 M45|A");
}

// No library is set, so the save asks for one. Answers that cannot be used end in a cancelled save
// with nothing inserted and no id given.
TEST_F(GrabarFicha, PreguntaDeBibliotecaSeCancela)
{
    const qint64 antes = Valor("SELECT count(*) FROM analisis.fichas").toLongLong();
    struct Caso {
        QStringList respuestas;
        int cajas;
    };
    const Caso casos[] = {
        {{"uno", "dos"}, 3},            // a text counts twice: two of them cancel
        {{"9999", "9998", "9997"}, 5},  // three libraries that do not exist, two warnings between
    };
    for (const Caso &c : casos) {
        // Boxes and pending answers are shared between the cases; without clearing them the box
        // count would add up and an unused answer could reach the next question.
        dialogosPrueba().Limpiar();
        for (const QString &r : c.respuestas)
            dialogosPrueba().entradas.enqueue(r);
        HojaCapturaPrueba h = completa("Sin biblioteca");
        DatosFicha f;
        QString mensaje;
        EXPECT_FALSE(GrabarFichaenBD(f, "NUEVA", mensaje, 0, "", h));
        EXPECT_EQ(mensaje, QString::fromUtf8("Se canceló la operación de grabado de ficha"));
        EXPECT_EQ(dialogosPrueba().cajas.size(), c.cajas) << qPrintable(dialogosPrueba().Textos().join("\n"));
        EXPECT_EQ(f.idficha, -1);
    }
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas").toLongLong(), antes);
}

// Follows one worksheet into its tag rows: how fields are cut into subfields, numbered, linked to
// the catalogues, and turned back into text when the record is loaded.
TEST_F(GrabarFicha, FilasDeEtiquetasYSusEnlaces)
{
    HojaCapturaPrueba h = completa("Historia de la ciudad /");
    // Takes the place of the rows that completa had put in, which is why the expected list further
    // down has a single 245.
    h.Llenar({{245, "10", "^aHistoria de la ciudad /"},
              {260, "##", "^aMéxico :^bTrillas,^c2001"},
              {650, "#0", "^aHistoria^x-Siglo XX^aMéxico"},
              {651, "#0", "^a(Ciudad de México)"},
              {700, "1#", "^aIV. Colección"},
              {856, "40", "^uhttp://a.mx^zVer^uhttp://b.mx"},
              {856, "41", "^3Tabla^uhttp://c.mx^qp"},
              {500, "##", "^aNota en" + CRLF + "dos líneas"},
              {610, "2#", "^aUniversidad, Facultad"},
              {300, "##", "^a^bTexto"},
              {998, "##", "^b1^f-^g0"}});
    DatosFicha f;
    const qint32 id = nueva(h, f);
    // The comma inside the corporate name is dropped: "Universidad, Facultad" is stored as
    // "Universidad Facultad" in table B.
    EXPECT_EQ(Valor("SELECT count(*) FROM catalogos.autoridades WHERE tabla='B' AND contenido='Universidad Facultad'")
                  .toInt(),
              1);
    // An empty subfield leaves no row: of "^a^bTexto" only b is written.
    EXPECT_EQ(Valor(QStringLiteral(
                        "SELECT string_agg(subcampo||contenido, ',') FROM analisis.etiquetasmarc WHERE idficha=%1 AND "
                        "numetiqueta=300")
                        .arg(id))
                  .toString(),
              "bTexto");
    const QString r = filas(id);
    EXPECT_TRUE(r.contains("650a: @@") || r.contains("650a:@@")) << qPrintable(r);
    // Heading, subdivision and second heading of the 650; each link of an 856 its own
    // occurrence, what stands before the first link in it; IV gives 4; a "-" of a field
    // without occurrences is in none.
    const QString jer =
        Valor(QStringLiteral("SELECT string_agg(numetiqueta||subcampo||coalesce(jerarquia::text,'N')||'/'||posicion, "
                             "' ' ORDER BY idregistro) FROM analisis.etiquetasmarc WHERE idficha=%1 AND "
                             "numetiqueta IN (245,260,650,700,856,998)")
                  .arg(id))
            .toString();
    // Each item is tag, subfield, jerarquia and position. In the 650, Historia is 1/1, its
    // subdivision 1/2 and México 2/1, since the second ^a opens a new occurrence. In the second
    // 856, subfield 3 comes before the link and still counts as occurrence 1, position 1.
    EXPECT_EQ(jer, "245aN/1 260aN/1 260bN/2 260cN/3 650a1/1 650x1/2 650a2/1 700a4/1 856u1/1 856z1/2 856u2/1 "
                   "85631/1 856u1/2 856q1/3 998bN/1 998fN/2 998gN/3");
    // Parentheses around a heading stay outside its marker, so the text still ends with the
    // closing one.
    EXPECT_TRUE(
        Valor(
            QStringLiteral("SELECT contenido FROM analisis.etiquetasmarc WHERE idficha=%1 AND numetiqueta=651").arg(id))
            .toString()
            .endsWith("U!)"));
    // The slash that closes a title also stays behind the marker, so the heading is looked up
    // without it.
    EXPECT_TRUE(
        Valor(
            QStringLiteral("SELECT contenido FROM analisis.etiquetasmarc WHERE idficha=%1 AND numetiqueta=245").arg(id))
            .toString()
            .endsWith("D! /"));
    // In a note the line break is removed with nothing put in its place, hence "endos" as one
    // word.
    EXPECT_EQ(
        Valor(
            QStringLiteral("SELECT contenido FROM analisis.etiquetasmarc WHERE idficha=%1 AND numetiqueta=500").arg(id))
            .toString(),
        QString::fromUtf8("Nota endos líneas"));
    // Every row of these four tags must carry both halves of its link, the catalogue table and the
    // id.
    EXPECT_EQ(
        Valor(QStringLiteral(
                  "SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=%1 AND numetiqueta IN (245,650,651,700) "
                  "AND (tabla IS NULL OR idlink IS NULL)")
                  .arg(id))
            .toInt(),
        0);

    // Loading replaces the markers with the catalogue texts; the parentheses and the leading dash
    // kept outside the markers must come back around them.
    DatosFicha cargada;
    ASSERT_EQ(CargarFicha(id, cargada), 0);
    QStringList textos;
    for (int i = 0; i < cargada.etiquetas.Filas(); ++i)
        if (cargada.etiquetas.Texto(EtqTag, i).toInt() == 650 || cargada.etiquetas.Texto(EtqTag, i).toInt() == 651)
            textos << cargada.etiquetas.Texto(EtqDatos, i).trimmed();
    EXPECT_EQ(textos.join("|"), QString::fromUtf8("Historia|-Siglo XX|México|(Ciudad de México)"));
}

// Breaks between subfields are kept and breaks inside one are removed, but the 245 puts a blank
// there and the 520 does not: "de" and "la" stay apart, while "Resumen" and "sigue" are run
// together. An empty ^a is dropped in the 650 and kept in the 082.
TEST(SaltosDeLinea, SegunLaEtiqueta)
{
    struct Caso {
        long tag;
        QString texto, esperado;
    };
    const Caso casos[] = {
        {650, "^a" + CRLF + "^aHistoria", CRLF + "^aHistoria"},
        {245, "^aHistoria de" + CRLF + "la ciudad", "^aHistoria de la ciudad"},
        {245, "^aTitulo :" + CRLF + "^bsub", "^aTitulo :" + CRLF + "^bsub"},
        {82, "^a" + CRLF + "^b5", "^a" + CRLF + "^b5"},
        {650, "^a", ""},
        {520, "^aResumen" + CRLF + "sigue" + CRLF + "^bx", "^aResumensigue" + CRLF + "^bx"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(LimpiaSaltosDeLinea(c.tag, c.texto), c.esperado) << c.tag << " " << qPrintable(c.texto);
}

TEST_F(GrabarFicha, EnlaceDeAutoridadNuevaYEncontrada)
{
    // Leaves 14 as the last id used and no heading for Pérez, Juan, so the first call below has to
    // create number 15.
    Sql("DELETE FROM catalogos.autoridades WHERE idautoridad >= 15 OR contenido = 'Pérez, Juan';"
        "INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla) VALUES (14, 'Otro', 'A') ON CONFLICT DO "
        "NOTHING;"
        "SELECT setval('catalogos.autoridades_idautoridad_seq', 14);");
    // Parameters are taken by value because GeneraContenidoRef changes the text it is given;
    // literals can then be passed directly.
    auto liga = [](QString datos, qint32 tag, QString sub) {
        bool sinSeparar = false;
        return GeneraContenidoRef(datos, tag, sub, sinSeparar);
    };
    // The marker is @@, the id, the letter of the table and an exclamation mark. Creating the row
    // also splits the name at the comma into surname and first name.
    EXPECT_EQ(liga(QString::fromUtf8("Pérez, Juan"), 100, "a"), "@@15A!");
    EXPECT_EQ(UltimoIdEnlazado(), 15);
    EXPECT_EQ(
        Valor("SELECT idautoridad||'|'||contenido||'|'||tabla||'|'||apellidos||'|'||nombre FROM catalogos.autoridades "
              "WHERE idautoridad=15")
            .toString(),
        QString::fromUtf8("15|Pérez, Juan|A|Pérez|Juan"));
    // The same heading is now found instead of created, and the marker comes back with a blank in
    // front. Code that compares markers has to allow for it.
    EXPECT_EQ(liga(QString::fromUtf8("Pérez, Juan"), 100, "a"), " @@15A!");
    // Subfield b of a 710 is not linked and keeps its text, an empty text stays empty, and tag
    // 1000 gives an empty result even though it has a text.
    EXPECT_EQ(liga("Sub", 710, "b"), "Sub");
    EXPECT_EQ(liga("", 650, "a"), "");
    EXPECT_EQ(liga("x", 1000, "a"), "");
}

// A text without a letter or a digit is no heading: it comes back as it came, trimmed,
// with no look-up, no catalogue row and the last link untouched. A heading with one, in
// any script, links.
TEST_F(GrabarFicha, TextoSinPalabrasNoSeEnlaza)
{
    struct Caso {
        QString datos;
        qint32 tag;
        QString sub;
        QString esperado;  // "" when it must link
    };
    // In "2. ." the digit belongs to the numbering, so no word is left to link, while in "1984."
    // the digits are the heading. The letter 𝔄 takes two UTF-16 units, so looking at single QChars
    // would not recognise it as a letter.
    const Caso casos[] = {
        {" - ", 650, "x", "-"},
        {".", 650, "x", "."},
        {"-", 650, "a", "-"},
        {"- .", 651, "v", "- ."},
        {"--", 600, "x", "--"},
        {"(.)", 651, "a", "(.)"},
        {"2. .", 650, "a", "2. ."},
        {"/", 245, "a", "/"},
        {"...", 100, "a", "..."},
        {"-Siglo XX", 650, "x", ""},
        {QString::fromUtf8("Ωμέγα"), 650, "a", ""},
        {"1984.", 650, "y", ""},
        {QString::fromUtf8("𝔄rte"), 650, "a", ""},
        {QString::fromUtf8("-𝔄"), 650, "x", ""},
    };
    // Counts both catalogues together, since a heading goes to one and a subdivision to the other.
    const auto filasCatalogos = [this] {
        return Valor("SELECT (SELECT count(*) FROM catalogos.autoridades) + (SELECT count(*) FROM "
                     "catalogos.referencias)")
            .toInt();
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(qPrintable(c.datos));
        // A known value that a link must replace and a text without words must leave alone.
        UltimoIdEnlazado() = 77;
        const int antes = filasCatalogos();
        QString datos = c.datos, sub = c.sub;
        qint32 tag = c.tag;
        bool sinSeparar = false;
        const QString r = GeneraContenidoRef(datos, tag, sub, sinSeparar);
        if (!c.esperado.isEmpty()) {
            EXPECT_EQ(r, c.esperado);
            // The caller's text is trimmed in place as well: " - " comes back as "-" both as
            // result and in datos.
            EXPECT_EQ(datos, c.esperado);
            EXPECT_EQ(UltimoIdEnlazado(), 77);
            EXPECT_EQ(filasCatalogos(), antes);
        } else {
            EXPECT_TRUE(r.contains("@@")) << qPrintable(r);
            EXPECT_NE(UltimoIdEnlazado(), 77);
        }
    }
}

TEST_F(GrabarFicha, ChoqueDeLlaveSeReintenta)
{
    // Refuses the first `n` inserts of the record with the primary key's clash.
    // The count lives in a sequence: a failed statement does not take it back.
    Sql("CREATE TABLE IF NOT EXISTS public.choques (n integer); CREATE SEQUENCE IF NOT EXISTS public.choques_s;"
        "CREATE OR REPLACE FUNCTION public.choca() RETURNS trigger AS $$ BEGIN "
        "IF NEW.idficha = 990001 AND nextval('public.choques_s') <= (SELECT n FROM public.choques) THEN "
        "RAISE unique_violation USING MESSAGE = 'duplicate key value violates unique constraint "
        "\"etiquetasmarc_pkey\"', "
        "CONSTRAINT = 'etiquetasmarc_pkey'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
        "DROP TRIGGER IF EXISTS choca ON analisis.etiquetasmarc;"
        "CREATE TRIGGER choca BEFORE INSERT ON analisis.etiquetasmarc FOR EACH ROW EXECUTE FUNCTION public.choca();");
    DatosFicha f;
    f.idficha = 990001;
    // Clashes to raise, the value the call must return, and the rows that must remain.
    struct Caso {
        int choques;
        long cuenta;
        int filas;
    };
    // After one clash the second attempt writes the row and the call returns 0. Three clashes
    // exhaust the attempts; the 3 returned cannot be a count of rows, because the tag has just
    // one.
    for (const Caso &c : {Caso{1, 0, 1}, Caso{3, 3, 0}}) {
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha=990001; DELETE FROM public.choques; "
                           "SELECT setval('public.choques_s', 1, false); "
                           "INSERT INTO public.choques VALUES (%1)")
                .arg(c.choques));
        bool sinSeparar = false;
        EXPECT_EQ(procesayGrabaTags(f, "500", "##", "^aNota", sinSeparar), c.cuenta);
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=990001").toInt(), c.filas);
    }
    Sql("DROP TRIGGER choca ON analisis.etiquetasmarc; DELETE FROM analisis.etiquetasmarc WHERE idficha=990001");
}

// A modification writes the tags of the worksheet anew. A tag that the record has but the
// worksheet does not show must survive it, by way of a temporary placeholder record.
TEST_F(GrabarFicha, RespaldoDevuelveEtiquetasOcultasYNumeraPorSegundo)
{
    enlacesRecords().actualizaIndexado = [](long, long, QString &) { return true; };
    HojaCapturaPrueba h = completa("Con nota oculta");
    h.filas.append({504, "", "^aBibliografía", "", "", false});
    DatosFicha f;
    const qint32 id = nueva(h, f);
    h.filas.removeLast();  // the format in use does not show the 504
    h.filas[2].texto = "^aCon nota oculta, cambiada";
    // The first and last second of a minute, which give the placeholder numbers -1000 and -1059.
    // The clock is fixed so that these numbers are known.
    for (int segundo : {0, 59}) {
        dialogosPrueba().ahoraFijo = QDateTime(QDate(2026, 1, 2), QTime(10, 11, segundo));
        QString mensaje;
        ASSERT_TRUE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h)) << qPrintable(mensaje);
        EXPECT_EQ(
            Valor(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=%1 AND numetiqueta=504")
                      .arg(id))
                .toInt(),
            1);
        // One row only: the 245 is in the worksheet, so the old one must not be brought back
        // beside the new one.
        EXPECT_EQ(
            Valor(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=%1 AND numetiqueta=245")
                      .arg(id))
                .toInt(),
            1);
        // The placeholder that handed rows back is gone; its number was -(1000 + second).
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE ficha_no=%1").arg(-1000 - segundo))
                      .toInt(),
                  0);
        EXPECT_EQ(IdFichaTemporal(), 0);
    }
    // Without a hidden tag to keep, the placeholder goes as well.
    Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha=%1 AND numetiqueta=504").arg(id));
    // Here the worksheet covers all the tags that the record has, so nothing is handed back from
    // the backup.
    dialogosPrueba().ahoraFijo = QDateTime(QDate(2026, 1, 2), QTime(10, 12, 59));
    QString mensaje;
    ASSERT_TRUE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h)) << qPrintable(mensaje);
    EXPECT_EQ(temporales(), 0);
}

// A backup ended by the restore gives the rows back and leaves no placeholder either.
TEST_F(GrabarFicha, RestauracionDelRespaldoNoDejaFichaTemporal)
{
    HojaCapturaPrueba h = completa("Restaurada");
    DatosFicha f;
    const qint32 id = nueva(h, f);
    const QString antes = filas(id);
    QString mensaje;
    // The backup's result is the id of its placeholder, and the restore needs it; 0 or less means
    // that there is no backup to restore from.
    const qint32 temporal = almacenaTagsTemporal(f, mensaje);
    ASSERT_GT(temporal, 0) << qPrintable(mensaje);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas WHERE titulo='tempT'").toInt(), 1);
    EXPECT_TRUE(RestauraTagsTemporal(f, true, temporal, mensaje, nullptr)) << qPrintable(mensaje);
    EXPECT_EQ(filas(id), antes);
    EXPECT_EQ(temporales(), 0);
}

// A test trigger that fails one statement of a save (the 20th tag row is "Nota 15"), and
// what the save must leave.
class GrabarFichaFallida : public GrabarFicha {
protected:
    // Removes the trigger even when a test stopped early. It goes through the administrator's
    // connection because one of these tests ends a server session on purpose.
    void TearDown() override
    {
        SqlAdministrador(NombreBD(), "DROP TRIGGER IF EXISTS falla ON analisis.etiquetasmarc");
        GrabarFicha::TearDown();
    }
    // Installs the failing trigger: cuando is its timing and event, condicion a PL/pgSQL
    // expression on the row. Each call replaces the previous trigger. It has to follow the first
    // save of the record, or that save would fail instead.
    void falla(const QString &cuando, const QString &condicion)
    {
        Sql(QStringLiteral(
                "CREATE OR REPLACE FUNCTION public.falla() RETURNS trigger AS $$ BEGIN IF %1 THEN "
                "RAISE EXCEPTION 'falla de prueba'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
                "DROP TRIGGER IF EXISTS falla ON analisis.etiquetasmarc;"
                "CREATE TRIGGER falla %2 ON analisis.etiquetasmarc FOR EACH ROW EXECUTE FUNCTION public.falla();")
                .arg(condicion, cuando));
    }
    // The record's header and rows, and any placeholder holding rows.
    QString estado(qint32 id)
    {
        // Three parts joined by #: title with status, the tag rows, and how many rows still hang
        // from a record with a negative number. Equal texts before and after mean that header and
        // rows are back and no backup is holding any.
        return Valor(QStringLiteral("SELECT titulo||estatus FROM analisis.fichas WHERE idficha=%1").arg(id)).toString()
               + "#" + filas(id) + "#"
               + Valor("SELECT count(*) FROM analisis.etiquetasmarc m JOIN analisis.fichas f ON f.idficha=m.idficha "
                       "WHERE f.ficha_no<0")
                     .toString();
    }
    static HojaCapturaPrueba grande(const QString &titulo)
    {
        // Four rows from completa and 25 notes, tags 500 to 524, so a failure at one of the notes
        // comes after some rows have been written and before others.
        HojaCapturaPrueba h = completa(titulo);
        for (int i = 0; i < 25; ++i)
            h.filas.append({qint16(500 + i), "##", QStringLiteral("^aNota %1").arg(i), "", "", false});
        return h;
    }
};

// Breaks a modification at two points, while inserting rows and during the later update of those
// rows, and expects the record, the last link and the log as they were.
TEST_F(GrabarFichaFallida, ModificacionFallidaDejaLaFichaComoEstaba)
{
    struct Caso {
        const char *cuando;
        const char *condicion;
        const char *texto;
        const char *textoCompleto;  // "1": the rows' word-index type is refreshed after them
    };
    // The second condition is false for an update that moves rows to another record and true for
    // one that leaves them where they are, so it catches the refresh of the new rows.
    const Caso casos[] = {
        {"BEFORE INSERT", "NEW.contenido = 'Nota 15'", "Se detectaron 1 errores al actualizar etiquetas MARC", "0"},
        {"BEFORE UPDATE", "NEW.idficha = OLD.idficha", "falla de prueba", "1"},
    };
    for (const Caso &c : casos) {
        HojaCapturaPrueba h = grande(QStringLiteral("Fallida %1").arg(c.cuando));
        DatosFicha f;
        const qint32 id = nueva(h, f);
        const QString antes = estado(id);
        // The last linked id is session memory, which a database rollback does not reach, so the
        // save has to put it back itself.
        const qint32 enlazado = UltimoIdEnlazado();
        // Switched on after the first save and off again after the second, so that just the save
        // under test does the refresh.
        q9::core::config().BusquedaTextoCompleto = QString::fromLatin1(c.textoCompleto);
        falla(c.cuando, c.condicion);
        h.filas[2].texto = "^aTítulo que no debe quedar";
        dialogosPrueba().Limpiar();
        QString mensaje;
        EXPECT_FALSE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h));
        EXPECT_TRUE(mensaje.startsWith("No se pudieron actualizar las etiquetas MARC" + CRLF)) << qPrintable(mensaje);
        EXPECT_TRUE(mensaje.contains(QString::fromUtf8(c.texto))) << qPrintable(mensaje);
        q9::core::config().BusquedaTextoCompleto = QStringLiteral("0");
        // Must go before the next case, whose first save inserts a "Nota 15" too and has to
        // succeed.
        Sql("DROP TRIGGER falla ON analisis.etiquetasmarc");
        EXPECT_EQ(estado(id), antes);
        EXPECT_EQ(temporales(), 0);
        EXPECT_EQ(IdFichaTemporal(), 0);
        EXPECT_EQ(UltimoIdEnlazado(), enlazado);
        EXPECT_FALSE(bitacora(id).contains("FMOD"));
    }
}

TEST_F(GrabarFichaFallida, FilaDeDatosFijos)
{
    HojaCapturaPrueba h = completa("Datos fijos");
    DatosFicha f;
    const qint32 id = nueva(h, f);
    // Padded with blanks to 58 characters. The apostrophe and the backslash check that the text
    // arrives unchanged through the SQL, and the trailing blanks must be kept.
    const QString fijos = QStringLiteral("0301011998 it's a \\ text").leftJustified(58, QLatin1Char(' '));
    QString error;
    ASSERT_TRUE(GrabaDatosFijosyResumen(h, f, "", fijos, 0, &error)) << qPrintable(error);
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT contenido||'|'||etiquetasinfo FROM analisis.etiquetasmarc WHERE idficha=%1 AND "
                             "numetiqueta=8")
                  .arg(id))
            .toString(),
        fijos + "|" + fijos);
    falla("BEFORE INSERT", "NEW.numetiqueta = 8");
    // A copy to compare with: a row refused by the server must leave the fixed data in memory as
    // they were, not with the 58 signs that could not be stored.
    const DatosFicha antes = f;
    EXPECT_FALSE(GrabaDatosFijosyResumen(h, f, "", QString(58, QLatin1Char('#')), 0, &error));
    EXPECT_TRUE(error.contains("falla de prueba")) << qPrintable(error);
    EXPECT_EQ(f.DatosFijos(), antes.DatosFijos());
}

TEST_F(GrabarFichaFallida, AvisoDeFilasFallidas)
{
    HojaCapturaPrueba h = grande("Aviso de filas");
    DatosFicha f;
    nueva(h, f);
    falla("BEFORE INSERT", "NEW.contenido = 'Nota 19'");
    // The earlier save may have shown boxes of its own; they are cleared so that index 0 is the
    // first box of the failed save.
    dialogosPrueba().Limpiar();
    QString mensaje;
    EXPECT_FALSE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h));
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Error al actualizar ficha");
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "Se detectaron 1 errores al actualizar etiquetas MARC" + CRLF
                                                   + "Se restaurara la informacion que se tenia antes de grabar");
}

// A new record that fails at its eighth row must leave no header, no id in the structure and no
// selected record.
TEST_F(GrabarFichaFallida, NuevaFallidaNoDejaNada)
{
    const qint64 antes = Valor("SELECT count(*) FROM analisis.fichas").toLongLong();
    falla("BEFORE INSERT", "NEW.contenido = 'Nota 3'");
    HojaCapturaPrueba h = grande("Nueva fallida");
    DatosFicha f;
    IDBibliotecaNueva() = 1;
    QString mensaje;
    EXPECT_FALSE(GrabarFichaenBD(f, "NUEVA", mensaje, 0, "", h));
    EXPECT_TRUE(mensaje.startsWith("No se pudo insertar la ficha" + CRLF)) << qPrintable(mensaje);
    EXPECT_EQ(f.idficha, -1);
    // A successful save leaves the new id here, so 0 shows that the failed one did not announce a
    // record that does not exist.
    EXPECT_EQ(IDFichaSeleccionada(), 0);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas").toLongLong(), antes);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas WHERE titulo='Nueva fallida'").toLongLong(), 0);
}

TEST_F(GrabarFichaFallida, ConexionTerminadaAMitadDelGrabado)
{
    HojaCapturaPrueba h = grande("Terminada");
    DatosFicha f;
    const qint32 id = nueva(h, f);
    const QString antes = estado(id);
    // The condition itself ends the server process that is running the insert, so the connection
    // is lost in the middle of the statement and the program cannot send a rollback; the server
    // undoes the open transaction alone.
    falla("BEFORE INSERT", "NEW.contenido = 'Nota 12' AND pg_terminate_backend(pg_backend_pid())");
    h.filas[2].texto = "^aNo debe quedar";
    QString mensaje;
    EXPECT_FALSE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h));
    EXPECT_FALSE(mensaje.isEmpty());
    SqlAdministrador(NombreBD(), "DROP TRIGGER IF EXISTS falla ON analisis.etiquetasmarc");
    EXPECT_EQ(ValorAdministrador(NombreBD(),
                                 QStringLiteral("SELECT titulo||estatus FROM analisis.fichas WHERE idficha=%1").arg(id))
                      .toString()
                  + "#" + antes.section('#', 1),
              antes);
    // The memory of the placeholder has to be cleared even though the connection is gone, or a
    // later save would refer to a backup that was undone.
    EXPECT_EQ(IdFichaTemporal(), 0);
}

TEST_F(GrabarFicha, NumeroElegidoOcupadoNoEscribeNada)
{
    HojaCapturaPrueba h = completa("Numero ocupado");
    DatosFicha f;
    nueva(h, f);
    const qint64 antes = Valor("SELECT count(*) FROM analisis.fichas").toLongLong();
    // The number just used, in the same library, since IDBibliotecaNueva still holds the 1 set by
    // the helper.
    NumFichaNueva() = f.ficha_no;
    DatosFicha otra;
    QString mensaje;
    EXPECT_FALSE(GrabarFichaenBD(otra, "NUEVA", mensaje, 0, "", h));
    EXPECT_TRUE(mensaje.contains(QString::fromUtf8("ya está ocupado"))) << qPrintable(mensaje);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas").toLongLong(), antes);
    // A free one is taken as chosen.
    NumFichaNueva() = 880000;
    ASSERT_TRUE(GrabarFichaenBD(otra, "NUEVA", mensaje, 0, "", h)) << qPrintable(mensaje);
    EXPECT_EQ(otra.ficha_no, 880000);
    // The save leaves the chosen number as it was, so a second new record in this session would
    // ask for 880000 again unless the caller changes it.
    EXPECT_EQ(NumFichaNueva(), 880000);
}

// Run by NumeracionConcurrente in two processes at once: saves 200 new records of library 1.
TEST(GrabarFichaProceso, GrabaDoscientas)
{
    // The parent hands over the connection string in this variable; in an ordinary run it is empty
    // and the test is skipped.
    const QString cadena = qEnvironmentVariable("Q9_PRUEBA_NUMERACION");
    if (cadena.isEmpty())
        GTEST_SKIP() << "solo como proceso hijo de NumeracionConcurrente";
    // This test has no fixture, so it resets the session and connects by itself.
    q9::core::ReiniciarSesion();
    QString error;
    ASSERT_TRUE(q9::core::conServidor(cadena, error)) << qPrintable(error);
    IDBibliotecaNueva() = 1;
    for (int i = 0; i < 200; ++i) {
        HojaCapturaPrueba h;
        h.Llenar({{245, "10", QStringLiteral("^aConcurrente %1").arg(i)}});
        DatosFicha f;
        QString mensaje;
        ASSERT_TRUE(GrabarFichaenBD(f, "NUEVA", mensaje, 0, "", h)) << qPrintable(mensaje);
    }
    q9::core::ReiniciarSesion();
}

TEST_F(GrabarFicha, NumeracionConcurrente)
{
    Sql("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (77, 'Concurrente') ON CONFLICT DO NOTHING");
    const qint64 antes = Valor("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca=1 AND ficha_no>0").toLongLong();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both children must work on this test's own database, where the counts below are taken.
    env.insert("Q9_PRUEBA_NUMERACION", Servidor().Cadena(NombreBD()));
    QProcess a, b;
    // Both are started before either is waited for, so their saves overlap and compete for
    // numbers.
    for (QProcess *p : {&a, &b}) {
        p->setProcessEnvironment(env);
        // Merged so that a child's test failures, whichever channel they use, appear in the
        // message below.
        p->setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same executable again, limited to the test that does the saving.
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=GrabarFichaProceso.GrabaDoscientas"});
    }
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().constData();
    }
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca=1 AND ficha_no>0").toLongLong(),
              antes + 400);
    // The difference between all the numbers and the distinct ones is 0 when no number was given
    // twice within the library.
    EXPECT_EQ(
        Valor("SELECT count(*) - count(DISTINCT ficha_no) FROM analisis.fichas WHERE idbiblioteca=1 AND ficha_no>0")
            .toLongLong(),
        0);
}

// Another station deletes the record while this one saves it: the save fails, says so,
// and neither a tag row nor a log entry of the record is left behind.
TEST_F(GrabarFicha, FichaBorradaEnOtraEstacionNoSeGraba)
{
    struct Caso {
        const char *nombre;
        bool enCurso;  // the delete is still open when the save starts
    };
    for (const Caso c : {Caso{"borrada antes", false}, Caso{"borrada durante el grabado", true}}) {
        HojaCapturaPrueba h = completa(QString::fromLatin1(c.nombre));
        DatosFicha f;
        const qint32 id = nueva(h, f);
        const QString borrar = QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha=%1;"
                                              "DELETE FROM analisis.fichas WHERE idficha=%1;")
                                   .arg(id);
        const qint64 bitacoraAntes = Valor("SELECT count(*) FROM analisis.productividad").toLongLong();
        // Created inside the loop so that each case ends its own foreign transaction before the
        // next begins.
        std::unique_ptr<q9::pruebas::TransaccionAjena> otra;
        if (c.enCurso) {
            // The other connection has deleted the record but not yet committed. This session
            // still sees the row, and it can find out that it is gone only once that transaction
            // ends.
            otra = std::make_unique<q9::pruebas::TransaccionAjena>(borrar, 400);
            ASSERT_EQ(otra->Error(), "");
        } else {
            Sql(borrar);
        }
        h.filas[2].texto = "^aNo debe quedar";
        QString mensaje;
        EXPECT_FALSE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h)) << c.nombre;
        if (otra)
            otra->Esperar();
        EXPECT_TRUE(mensaje.contains("ya no existe")) << c.nombre << qPrintable(mensaje);
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=%1").arg(id)).toInt(),
                  0)
            << c.nombre;
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas WHERE ficha_no<0").toInt(), 0) << c.nombre;
        // Counts the whole log, so an entry written under any other record would be noticed too.
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.productividad").toLongLong(), bitacoraAntes) << c.nombre;
        EXPECT_EQ(f.idficha, id);
        EXPECT_EQ(IdFichaTemporal(), 0);
    }
}

// Number 40 of library 5 wanted at once by a record renumbered into it and by a new
// record: the station that takes the library's numbering lock first gets it, the other
// fails with the duplicate text and writes nothing.
TEST_F(GrabarFicha, NumeroCuarentaParaUnaSolaFicha)
{
    Sql("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (5, 'Quinta') ON CONFLICT DO NOTHING");
    const QString ocupado = QString::fromUtf8("El número de ficha 40 ya está ocupado en la biblioteca 5");
    auto cuarentas = [&] {
        return Valor("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca=5 AND ficha_no=40").toInt();
    };
    // Tag rows go first, while their records can still be found by library.
    auto limpiar = [&] {
        Sql("DELETE FROM analisis.etiquetasmarc WHERE idficha IN (SELECT idficha FROM analisis.fichas WHERE "
            "idbiblioteca=5); DELETE FROM analisis.fichas WHERE idbiblioteca=5");
    };

    // This station renumbers while the other inserts a new record under the lock.
    {
        HojaCapturaPrueba h = completa("Renumerada aqui");
        DatosFicha f;
        const qint32 id = nueva(h, f);
        const QString antes = filas(id);
        auto cabecera = [&] {
            return Valor(QStringLiteral("SELECT ficha_no||'/'||idbiblioteca||'/'||titulo FROM analisis.fichas WHERE "
                                        "idficha=%1")
                             .arg(id))
                .toString();
        };
        const QString cabeceraAntes = cabecera();
        // The lock is made of the hash of the table name and the library number, and has to be
        // built the same way as the one the save takes, or the two would not exclude each other.
        // It is held until the transaction ends, so number 40 is already committed when this
        // station gets its turn.
        q9::pruebas::TransaccionAjena otra(
            "SELECT pg_advisory_xact_lock(hashtext('analisis.fichas'), 5);"
            "INSERT INTO analisis.fichas (ficha_no, idbiblioteca, idtipomaterial, tipoficha, titulo) "
            "VALUES (40, 5, 1, 'L', 'Nueva en la otra estacion');",
            400);
        ASSERT_EQ(otra.Error(), "");
        // Kept because the failed save returns f still asking for 40 in library 5; the next save
        // needs the former number and library.
        const DatosFicha original = f;
        f.ficha_no = 40;
        f.idbiblioteca = 5;
        h.filas[2].texto = "^aNo debe quedar";
        QString mensaje;
        EXPECT_FALSE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h));
        otra.Esperar();
        // The reason comes last in the message, after a line break and the general text.
        EXPECT_TRUE(mensaje.endsWith(CRLF + ocupado)) << qPrintable(mensaje);
        EXPECT_EQ(cuarentas(), 1);
        EXPECT_EQ(cabecera(), cabeceraAntes);
        EXPECT_EQ(filas(id), antes);
        EXPECT_EQ(f.ficha_no, 40) << "the caller's record comes back as it was given";
        // Its own number is no obstacle to saving it again, nor is a free one elsewhere.
        f = original;
        ASSERT_TRUE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h)) << qPrintable(mensaje);
        f.ficha_no = 41;
        f.idbiblioteca = 5;
        ASSERT_TRUE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h)) << qPrintable(mensaje);
        EXPECT_EQ(
            Valor(QStringLiteral("SELECT ficha_no||'/'||idbiblioteca FROM analisis.fichas WHERE idficha=%1").arg(id))
                .toString(),
            "41/5");
    }
    // Removes the other station's 40 and the record moved to 41, so that number 40 of library 5 is
    // free for the second half.
    limpiar();
    // The other station renumbers under the lock while this one saves a new record with 40.
    {
        HojaCapturaPrueba h = completa("Para renumerar");
        DatosFicha movida;
        const qint32 id = nueva(h, movida);
        q9::pruebas::TransaccionAjena otra(
            QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('analisis.fichas'), 5);"
                           "UPDATE analisis.fichas SET ficha_no = 40, idbiblioteca = 5 WHERE idficha = %1;")
                .arg(id),
            400);
        ASSERT_EQ(otra.Error(), "");
        // Taken while the other transaction is open; its update moves a record without adding one,
        // so the total must be the same at the end.
        const qint64 total = Valor("SELECT count(*) FROM analisis.fichas").toLongLong();
        HojaCapturaPrueba h2 = completa("Nueva aqui");
        DatosFicha f;
        IDBibliotecaNueva() = 5;
        NumFichaNueva() = 40;
        QString mensaje;
        EXPECT_FALSE(GrabarFichaenBD(f, "NUEVA", mensaje, 0, "", h2));
        otra.Esperar();
        EXPECT_TRUE(mensaje.endsWith(CRLF + ocupado)) << qPrintable(mensaje);
        EXPECT_EQ(cuarentas(), 1);
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas").toLongLong(), total);
    }
}

// A failed analytic save gives the record back with the classification it came with.
TEST_F(GrabarFicha, AnaliticaFallidaDevuelveSuClasificacion)
{
    // Three classifications compete here: the journal's, the 082 of the worksheet and the one in
    // the structure. A failed save must give back the last, whichever it was trying to store.
    DatosRevista().clasificacion = "De la revista";
    HojaCapturaPrueba h;
    h.Llenar({{82, "04", "^a972.01^bM45"}, {245, "10", "^aAnalítica perdida"}});
    DatosFicha f;
    // An id without a row makes the save fail with the text for a deleted record, after the
    // structure has been given values that the worksheet would replace.
    f.idficha = 987654;  // no such record
    f.ficha_no = 3;
    f.idbiblioteca = 1;
    f.idtipomaterial = 16;
    f.clasificacion = "Propia";
    f.titulo = "Antes";
    QString mensaje;
    EXPECT_FALSE(GrabarFichaenBD(f, "MODIFICACION", mensaje, 0, "", h));
    EXPECT_TRUE(mensaje.contains("ya no existe")) << qPrintable(mensaje);
    EXPECT_EQ(f.clasificacion, "Propia");
    EXPECT_EQ(f.titulo, "Antes");
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=987654").toInt(), 0);
}

}  // namespace
