// The editor commands' logic: header texts, the record-number count, the F9 list, the
// tag-entry rows and suggestion queries, and the special-analytics holding.
#include "core/conexion.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "editor/analiticas_holding.h"
#include "editor/captions_editor.h"
#include "editor/entradas_tag.h"
#include "editor/lista_f9.h"
#include "editor/numero_repetido.h"
#include "editor/sugerencias_tag.h"

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include <gtest/gtest.h>

using namespace q9::editor;

namespace {

using q9::core::vb::CRLF;

// Saves the same new record twice. The second call receives the caption left by the first, which
// has no modification header, so the header comes back separately in `tag`, built from the record
// number and the library. The two spaces after the bracket belong to the expected text.
TEST(CaptionsEditor, GrabarDosVecesUnaFichaNueva)
{
    const QString primera = CaptionFichaAgregada(57);
    EXPECT_EQ(primera, "La ficha [57] se agregó correctamente.");
    const CabeceraPanel segunda = CabeceraFichaModificada(primera, 57, 3);
    EXPECT_EQ(segunda.caption, "La ficha [57]  se grabó correctamente.");
    EXPECT_EQ(segunda.tag, "Modificación de ficha [57] / Bib3");
    // A record opened for modification keeps its header and is said saved.
    EXPECT_EQ(CabeceraFichaModificada(" Modificación de ficha [8] / Bib 1", 8, 1).caption,
              " La ficha [8] / Bib 1 se grabó correctamente.");
}

TEST(CaptionsEditor, IdPerdidoSoloConElNumeroExactoEntreCorchetes)
{
    // Each case pairs a caption with the number looked for and whether that number should be
    // recovered from it.
    struct Caso {
        const char *caption;
        qint32 numero;
        bool recupera;
    };
    // The brackets must hold exactly the number asked for: 1 and 2 are digits of [12], so a plain
    // substring search would accept them wrongly. Zero is refused even when [0] is present. The
    // last case shows that the message left after adding a record serves as well as a modification
    // header.
    const Caso casos[] = {{" Modificación de ficha [12] / Bib 1", 12, true},
                          {" Modificación de ficha [12] / Bib 1", 1, false},
                          {" Modificación de ficha [12] / Bib 1", 2, false},
                          {" Ficha [0] en blanco", 0, false},
                          {"La ficha [40] se agregó correctamente.", 40, true}};
    for (const Caso &c : casos)
        EXPECT_EQ(RecuperaIdPerdido(QString::fromUtf8(c.caption), c.numero), c.recupera) << c.caption << c.numero;
}

TEST(CaptionsEditor, BibliotecaYCabeceras)
{
    // The library number is read from the start of the text, and text without one gives 0.
    EXPECT_EQ(BibliotecaDeTexto("12 - Biblioteca Central"), 12);
    EXPECT_EQ(BibliotecaDeTexto("Biblioteca Central"), 0);
    EXPECT_TRUE(CabeceraDeFichaNueva(" Captura de NUEVA ficha [creando]"));
    EXPECT_FALSE(CabeceraDeFichaNueva(" Ficha [3] / Bib 1"));
    EXPECT_EQ(CaptionAsignacionManual(9), " Ficha [9]  - Asignación manual");
    // Only the bracketed number changes; the library part after it stays as it was.
    EXPECT_EQ(CaptionNumeroCambiado(" Ficha [9] / Bib 1", 9, 10), " Ficha [10] / Bib 1");
    // Switching the assistant off and on again must give back the very same bar, so the other key
    // hints have to survive both replacements.
    const QString barra = " [F2] - Grabar ficha   [F7]- Catálogo autoridades   [F9] - Asistente (activado)";
    const QString apagado = StatusBarAsistente(barra, true);
    EXPECT_TRUE(apagado.endsWith("(desactivado)"));
    EXPECT_TRUE(AsistenteDesactivado(apagado));
    EXPECT_EQ(StatusBarAsistente(apagado, false), barra);
}

TEST(CaptionsEditor, ElDecimoElementoNoCabeEnUnDigito)
{
    // The last value is a zero-based position in the combo. Position 8 is option 9 and still fits
    // in one digit, position 9 is option 10 and does not, and -1 is a combo with nothing selected,
    // which is not reported.
    const QVector<CampoFijoCombo> campos{{"niv_int", "Nivel intelectual", 8},
                                         {"for_rep", "Forma de reproducción", 9},
                                         {"nat_con", "Naturaleza del contenido", 12},
                                         {"pub_gub", "Publicación gubernamental", -1}};
    const auto fuera = CamposFueraDeCodigo(campos);
    // An assertion rather than an expectation, because the next line indexes the vector.
    ASSERT_EQ(fuera.size(), 2);
    EXPECT_EQ(fuera[0].nombre, "for_rep");
    const QString pregunta = PreguntaCamposFueraDeCodigo(fuera);
    // The question shows position plus one: 9 becomes option 10, and only its first digit, '1',
    // would be stored.
    EXPECT_TRUE(pregunta.contains("Forma de reproducción (for_rep): opción 10, se grabaría como '1'"));
    EXPECT_TRUE(pregunta.contains("Naturaleza del contenido (nat_con): opción 13"));
}

// ---------------------------------------------------------------------------------------
// Tag-entry rows.

TEST(EntradasTag, RenglonesEnEntradas)
{
    struct Caso {
        const char *tag, *contenido;
        QVector<EntradaTag> entradas;
    };
    // A caret starts a subfield and the character after it is the code. Text before the first
    // period becomes the numeral only if it qualifies: "1" does under 650 and "II" under 700, but
    // "2.Autor" under 700 stays whole. "U.S.A." splits into the numeral U and "S.A.", while a
    // longer phrase before the period remains content. The hyphen that opens "-Historia" is
    // dropped.
    const Caso casos[] = {
        {"650", "^a1.México^x-Historia", {{"1", "##", "a", "1", "México"}, {"2", "##", "x", "", "Historia"}}},
        {"700", "^aII.Autor", {{"1", "##", "a", "II", "Autor"}}},
        {"700", "^a2.Autor", {{"1", "##", "a", "", "2.Autor"}}},
        {"650", "^aU.S.A.", {{"1", "##", "a", "U", "S.A."}}},
        {"650", "^aUn encabezado muy.largo", {{"1", "##", "a", "", "Un encabezado muy.largo"}}},
        // Plain text is subfield a: its first letter is not taken for a code.
        {"650", "México", {{"1", "##", "a", "", "México"}}},
    };
    for (const Caso &c : casos) {
        // The indicators are passed empty, so the "##" expected in each entry is the default
        // filled in by the reader.
        const RenglonTag r = LeerRenglonTag(c.tag, QString(), QString::fromUtf8(c.contenido), QStringLiteral("ref"));
        ASSERT_EQ(r.entradas.size(), c.entradas.size()) << c.contenido;
        for (int i = 0; i < r.entradas.size(); ++i) {
            const EntradaTag &a = r.entradas[i], &b = c.entradas[i];
            // Joining the five fields in a list makes a failure print the whole entry instead of
            // one field.
            EXPECT_EQ(QStringList({a.numero, a.indicador, a.subcampo, a.numeral, a.contenido}),
                      QStringList({b.numero, b.indicador, b.subcampo, b.numeral, b.contenido}))
                << c.contenido;
        }
        EXPECT_FALSE(r.reescribir);
    }
    // Here the fourth argument is empty, unlike the "ref" of the table above, and the row is
    // marked for rewriting.
    EXPECT_TRUE(LeerRenglonTag("650", "##", "^aHistoria", "").reescribir);
    // A lone character without a caret yields no entry, although longer plain text is taken as
    // subfield a.
    EXPECT_TRUE(LeerRenglonTag("650", "##", "x", "").entradas.isEmpty());
}

TEST(EntradasTag, EscribirUnSubcampoPorRenglon)
{
    // The entries start out of order and with different indicators, to show that sorting moves
    // each indicator pair together with its subfield.
    QVector<EntradaTag> e{{"2", "10", "x", "", "Historia"}, {"1", "##", "a", "1", "México"}};
    OrdenarPorSubcampo(e);
    const TextoRenglon t = EscribirRenglonTag(e);
    // The writer adds the period after the numeral "1". A numeral that already ends in one, such
    // as "II." below, does not get a second.
    EXPECT_EQ(t.contenido, "^a1.México" + CRLF + "^xHistoria");
    // Indicators go to a text of their own with the same line order as the contents, so line n of
    // one describes line n of the other.
    EXPECT_EQ(t.indicadores, "##" + CRLF + "10");
    EXPECT_EQ(EscribirRenglonTag({{"1", "##", "a", "II.", "Autor"}}).contenido, "^aII.Autor");
    EXPECT_TRUE(EscribirRenglonTag({}).contenido.isEmpty());
}

// ---------------------------------------------------------------------------------------
// Suggestion queries.

TEST(SugerenciasTag, ConsultaSegunEtiquetaYSubcampo)
{
    struct Caso {
        int tag;
        const char *sub;
        const char *contiene;
    };
    // The tag and subfield pick the source table. Subfield x of 650 goes to the references while a
    // goes to the authorities, and 245 c searches three authority tables by name and surname
    // joined. Tags 82 and 50 draw on values already stored under the same tag. The fragments are
    // compared literally, spaces included.
    const Caso casos[] = {
        {650, "a", "FROM catalogos.autoridades WHERE  tabla='T'  AND"},
        {650, "x", "FROM catalogos.referencias WHERE tabla='R' AND tipo='-'"},
        {700, "", "FROM catalogos.referencias"},
        {245, "c", "tabla IN ('A','B','C') AND lower(nombre || ' ' || apellidos) LIKE lower($1)"},
        {100, "a", " tabla='A' "},
        {82, "a", "FROM analisis.etiquetasmarc WHERE numetiqueta=82 AND subcampo='a'"},
        {50, "", "numetiqueta=50"},
    };
    for (const Caso &c : casos) {
        const ConsultaSugerencia q = GeneraSQLparaSuggester(c.tag, c.sub, "Mex", 4);
        EXPECT_TRUE(q.sql.contains(c.contiene)) << c.tag << c.sub << qPrintable(q.sql);
        EXPECT_TRUE(q.sql.endsWith("LIMIT 4")) << qPrintable(q.sql);
        EXPECT_FALSE(q.sql.contains("Mex")) << "the typed text is bound";
    }
    // These combinations have no suggestions and give an empty query; 82 appears with b although
    // 82 with a has one. The first pair is spelled out so that the loop can deduce the type of the
    // others.
    for (auto [tag, sub] : {std::pair{82, "b"}, {20, "a"}, {300, "a"}, {91, "a"}, {49, ""}})
        EXPECT_TRUE(GeneraSQLparaSuggester(tag, sub, "Mex", 4).Vacia()) << tag << sub;
    // For LIKE, the percent sign, underscore and backslash are escaped and a closing % makes it a
    // prefix search. The apostrophe is left alone because the value is bound, not pasted into the
    // SQL.
    EXPECT_EQ(GeneraSQLparaSuggester(650, "a", "O'Mé%_\\", 4).parametros, QVariantList{"O'Mé\\%\\_\\\\%"});
    // The references query takes a regular expression instead, so +, ( and ) are the characters
    // escaped, and .* is appended.
    EXPECT_EQ(GeneraSQLparaSuggester(650, "x", "C++ (a)", 4).parametros, QVariantList{"C\\+\\+ \\(a\\).*"});
    EXPECT_EQ(SentenciaSubcampos("650"),
              "SELECT s.tagsubfield || ' - ' ||  s.subfieldname_sp FROM metadata.marcsubfields s "
              "WHERE tagfield='650' AND s.mostrar=TRUE ORDER BY 1;");
    // Blanks or bare line breaks do not start a search, but a single letter does.
    EXPECT_FALSE(TextoBuscaSugerencia("   "));
    EXPECT_FALSE(TextoBuscaSugerencia(CRLF + CRLF));
    EXPECT_TRUE(TextoBuscaSugerencia("M"));
}

class ComandosBD : public q9::pruebas::BaseDatosPrueba {
protected:
    // Returns the first column of every row. A failed query is reported as a test failure and
    // gives an empty list, since the loop checks `r.ok` before touching the result set.
    QStringList Filas(const QString &sql, const QVariantList &p)
    {
        auto r = q9::core::ConexionBD().Ejecutar(sql, p);
        EXPECT_TRUE(r.ok) << qPrintable(r.mensaje);
        QStringList l;
        for (; r.ok && !r.rs.Eof(); r.rs.MoveNext())
            l << r.rs.Texto(0);
        return l;
    }
};

TEST_F(ComandosBD, SugerenciasConTextoHostilCoincidenLiteralmente)
{
    // Beside the rows that should match stand decoys. "O'MéXYratón" would match if % and _ acted
    // as wildcards, and others differ only in table, type, tag or subfield.
    Sql("INSERT INTO catalogos.autoridades (contenido, tabla, nombre, apellidos) VALUES "
        "('O''Mé%_ratón', 'T', 'x', 'y'), ('O''MéXYratón', 'T', 'x', 'y'), ('o''mé%_minúsculas', 'T', 'x', 'y'), "
        "('O''Mé%_de otra tabla', 'A', 'O''Mé%_', 'Nombre'), ('Otro', 'B', 'O''MéAB', 'No'), "
        "('Otra', 'C', 'o''mé%_', 'Corporativo');"
        "INSERT INTO catalogos.referencias (tipo, texto, tabla) VALUES ('-', 'Siglo O''Mé%_ XX', 'R'), "
        "('-', 'O''MéXX', 'R'), ('+', 'O''Mé%_ término', 'R');"
        "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) VALUES "
        "(1, 82, 'a', 'O''Mé%_972.1'), (1, 82, 'a', 'O''MéAB972'), (1, 82, 'b', 'O''Mé%_b'), (1, 83, 'a', "
        "'O''Mé%_83')");
    const QString texto = "O'Mé%_";
    auto correr = [&](int tag, const char *sub) {
        const ConsultaSugerencia q = GeneraSQLparaSuggester(tag, sub, texto, 4);
        return Filas(q.sql, q.parametros);
    };
    // The lowercase row is found too, so the match ignores case, and the results come sorted:
    // "minúsculas" before "ratón".
    EXPECT_EQ(correr(650, "a"), QStringList({"o'mé%_minúsculas", "O'Mé%_ratón"}));
    // The typed text is found in the middle of the reference, unlike the prefix search on
    // authorities.
    EXPECT_EQ(correr(650, "x"), QStringList({"Siglo O'Mé%_ XX"}));
    // Rows from tables A and C come back as name, space and surname. The B row, "O'MéAB", is left
    // out because %_ is literal.
    EXPECT_EQ(correr(245, "c"), QStringList({"o'mé%_ Corporativo", "O'Mé%_ Nombre"}));
    EXPECT_EQ(correr(82, "a"), QStringList({"O'Mé%_972.1"}));
    // A NUL typed in the box is dropped, not sent.
    const QString conNul = QStringLiteral("O'M") + QChar(0) + QStringLiteral("é%_");
    for (auto [tag, sub] : {std::pair{650, "a"}, {650, "x"}, {245, "c"}, {82, "a"}}) {
        const ConsultaSugerencia q = GeneraSQLparaSuggester(tag, sub, conNul, 4);
        EXPECT_EQ(Filas(q.sql, q.parametros), correr(tag, sub)) << tag << sub;
    }
    // Four rows at most, in order.
    Sql("INSERT INTO catalogos.autoridades (contenido, tabla) SELECT 'Mex ' || g, 'T' FROM generate_series(1, 9) g");
    // Nine rows qualify, so the limit does the cutting, and the lowercase "mex" still finds "Mex".
    const ConsultaSugerencia q = GeneraSQLparaSuggester(650, "a", "mex", 4);
    EXPECT_EQ(Filas(q.sql, q.parametros), QStringList({"Mex 1", "Mex 2", "Mex 3", "Mex 4"}));
}

TEST_F(ComandosBD, ListaDelAsistenteCambiaEnElServidor)
{
    // Reads the stored value again at each call, so the checks see what the server holds and not a
    // local copy.
    auto lista = [&] {
        return Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion='MARC_ASSIST_OFF'").toString();
    };
    QString error;
    Sql("UPDATE config_quirva.configuracion SET valor='|ana|' WHERE descripcion='MARC_ASSIST_OFF'");
    ASSERT_TRUE(CambiarListaAsistente("luis", true, error)) << qPrintable(error);
    // Each user is wrapped in a pair of bars of their own, hence the double bar between
    // neighbours.
    EXPECT_EQ(lista(), "|ana||luis|");
    ASSERT_TRUE(CambiarListaAsistente("luis", false, error));
    EXPECT_EQ(lista(), "|ana|");
    // Starts with luis listed twice. Adding removes both copies and appends one at the end, so the
    // list heals itself and ana keeps her place.
    Sql("UPDATE config_quirva.configuracion SET valor='|luis||ana||luis|' WHERE descripcion='MARC_ASSIST_OFF'");
    ASSERT_TRUE(CambiarListaAsistente("luis", true, error));
    EXPECT_EQ(lista(), "|ana||luis|");
    ASSERT_TRUE(CambiarListaAsistente("luis", false, error));
    EXPECT_EQ(lista(), "|ana|");
    // A missing key is added.
    Sql("DELETE FROM config_quirva.configuracion WHERE descripcion='MARC_ASSIST_OFF'");
    ASSERT_TRUE(CambiarListaAsistente("luis", true, error));
    EXPECT_EQ(lista(), "|luis|");
    // Another station's change made in between is kept: the list is edited where it lives.
    Sql("UPDATE config_quirva.configuracion SET valor = valor || '|pepe|' WHERE descripcion='MARC_ASSIST_OFF'");
    ASSERT_TRUE(CambiarListaAsistente("luis", false, error));
    EXPECT_EQ(lista(), "|pepe|");
}

TEST_F(ComandosBD, ListaDelAsistenteQueFallaQuedaComoEstaba)
{
    // The trigger raises on both UPDATE and INSERT, so the change fails whether the key is updated
    // or added.
    Sql("UPDATE config_quirva.configuracion SET valor='|ana|' WHERE descripcion='MARC_ASSIST_OFF';"
        "CREATE FUNCTION pg_temp_falla() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'lectura fallida'; END $$ "
        "LANGUAGE plpgsql;"
        "CREATE TRIGGER falla BEFORE UPDATE OR INSERT ON config_quirva.configuracion FOR EACH ROW EXECUTE "
        "FUNCTION pg_temp_falla()");
    QString error;
    EXPECT_FALSE(CambiarListaAsistente("luis", true, error));
    EXPECT_TRUE(error.contains("lectura fallida")) << qPrintable(error);
    EXPECT_EQ(Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion='MARC_ASSIST_OFF'").toString(),
              "|ana|");
    // PostgreSQL refuses every statement in a failed transaction until it is rolled back, so this
    // query would fail if the error had left one open.
    EXPECT_EQ(Valor("SELECT 1").toInt(), 1);
    EXPECT_TRUE(q9::core::ConexionBD().Ejecutar("SELECT 1").ok);
}

TEST_F(ComandosBD, NumeroOcupadoSinContarLaPropiaFicha)
{
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial) VALUES "
        "(1, 30, 1, 1), (2, 30, 1, 2), (3, 31, 2, 2)");
    QString error;
    // Record 1 is itself the only one with number 30 in library 1 and material type 1, so it is
    // not counted against itself.
    EXPECT_EQ(CuentaFichasConNumero(30, 1, 1, 1, error), 0);
    // The same search made for record 2 does count record 1.
    EXPECT_EQ(CuentaFichasConNumero(30, 2, 1, 1, error), 1);
    EXPECT_EQ(CuentaFichasConNumero(30, 2, 1, 2, error), 0);
    // Number 31 exists only in library 2 with type 2, so it does not clash here.
    EXPECT_EQ(CuentaFichasConNumero(31, 2, 1, 1, error), 0);
    // Closes the connection and points the session at a server that does not exist, so the next
    // count has to fail.
    q9::core::ConexionBD().Cerrar();
    q9::core::sesion().CadenaConexion = "SERVER=/nonexistent;PORT=1;";
    // A failure gives -1, distinct from 0, so a caller must not read it as a free number.
    EXPECT_EQ(CuentaFichasConNumero(30, 2, 1, 1, error), -1);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ComandosBD, HoldingDeAnaliticasEspeciales)
{
    // Holding 40 has year 2, volume 3 and no number, which is what copies L1 and L2 give for tomo
    // 2 and volumen '000003' once the zeros are dropped.
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial) VALUES (5, 5, 1, 1);"
        "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, tomo, volumen, ejemplar) VALUES "
        "(5, 5, 'L1', 1, 2, '000003', 1), (5, 5, 'L2', 1, 2, '000003', NULL), (5, 5, 'L3', 1, NULL, 'x', 1);"
        "INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num) VALUES (40, 1, 5, 2, 3, "
        "NULL)");
    // Data that are not numbers: nothing is written.
    for (auto [t, v, e] : {std::tuple{"", "000003", "1"}, {"2", "x", "1"}, {"2", "3", "uno"}}) {
        // Each case spoils one of the three values: an empty year, a volume "x" and a number
        // "uno".
        const HoldingEjemplar h = AsignaHoldingEjemplar(1, 5, "L3", t, v, e);
        EXPECT_TRUE(h.datosInvalidos) << t << v << e;
        EXPECT_EQ(h.idholding, -1);
    }
    // Only holding 40 remains and no copy points to a holding, so validation comes before any
    // write.
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.holdings").toInt(), 1);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.ejemplares WHERE idholding IS NOT NULL").toInt(), 0);

    // An empty number reuses the holding of the same year and volume without number.
    HoldingEjemplar h = AsignaHoldingEjemplar(1, 5, "L2 ", "2", "000003", "");
    // "000003" is compared as the number 3, and the empty number has to match the NULL in holding
    // 40, which a plain SQL equality would not do.
    EXPECT_EQ(h.idholding, 40) << qPrintable(h.error);
    // A new number makes a new holding, numbered past the highest id.
    h = AsignaHoldingEjemplar(1, 5, "L1", "2", "000003", "1");
    // Number 1 does not match the NULL of holding 40, so a row is added with id 40 + 1 = 41.
    EXPECT_EQ(h.idholding, 41) << qPrintable(h.error);
    // In SQL, joining with || gives NULL if any piece is NULL, so this one string also proves that
    // all six columns were filled.
    EXPECT_EQ(Valor("SELECT idholding || '/' || revanio || '/' || revvol || '/' || revnum || '/' || revejemplar || '/' "
                    "|| revnotaejemplar FROM analisis.ejemplares WHERE no_adqui='L1'")
                  .toString(),
              "41/2/3/1/1/*ANALITICA-NOREVISTA*");
    EXPECT_EQ(Valor("SELECT coalesce(revnum::text, 'NULL') FROM analisis.ejemplares WHERE no_adqui='L2'").toString(),
              "NULL");
    // The copy update fails: the new holding goes with it.
    Sql("CREATE FUNCTION pg_temp_falla() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no'; END $$ LANGUAGE plpgsql;"
        "CREATE TRIGGER falla BEFORE UPDATE ON analisis.ejemplares FOR EACH ROW EXECUTE FUNCTION pg_temp_falla()");
    // The values 7, 8 and 9 match no holding, so one must be inserted before the copy is updated,
    // and the trigger then makes that update fail.
    h = AsignaHoldingEjemplar(1, 5, "L1", "7", "8", "9");
    EXPECT_EQ(h.idholding, -1);
    EXPECT_FALSE(h.error.isEmpty());
    // Still holdings 40 and 41 only: the insert and the copy update succeed or are undone
    // together.
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.holdings").toInt(), 2);
}

}  // namespace
