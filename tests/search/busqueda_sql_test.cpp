// The search window's statement builders, command recogniser, marked list and settings
// line, without a database.
#include "records/sesion_records.h"
#include "search/ajustes_busqueda.h"
#include "search/busqueda_sql.h"
#include "search/marcas.h"
#include "search/renumeracion.h"
#include "search/vista_simple.h"

#include "core/codificacion.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace q9::search {
namespace {

// f.palabraExacta decides the shape of the statement. Off, the words are looked up in
// fichaspalabras as prefixes, marked with :*. On, they are looked up whole in fichaspalabrastipo,
// behind the code of the chosen field.
TEST(BusquedaPalabras, DosPalabrasConBlancosDanDosTerminos)
{
    FiltrosBusqueda f;
    f.palabraExacta = false;
    const QString sql = SQLBusquedaPalabras(NormalizaExpresion(QStringLiteral("   HisTORia    caNción  ")), 0, f);
    EXPECT_TRUE(sql.contains(QStringLiteral("FROM indizados.fichaspalabras p WHERE ")));
    EXPECT_TRUE(sql.contains(QStringLiteral("(p.palabras @@ '''HISTORIA'':* & ''CANCION'':*'::tsquery)")))
        << qPrintable(sql);
    f.palabraExacta = true;
    // Field 3 puts the code 2 and a blank in front of the word, inside the same lexeme. The text
    // is not normalised first, so the builder itself raises it to upper case, and it keeps Ñ
    // although Ó became O above.
    const QString exacta = SQLBusquedaPalabras(QStringLiteral("niño"), 3, f);
    EXPECT_TRUE(exacta.contains(QStringLiteral("FROM indizados.fichaspalabrastipo p WHERE  (p.palabras @@ '''2 "
                                               "NIÑO'''::tsquery) AND  (p.ficha_no>0)")))
        << qPrintable(exacta);
    // A field's code cannot be worked out from its number: field 3 gives 2, but field 6 gives 5c.
    EXPECT_TRUE(SQLBusquedaPalabras(QStringLiteral("2005"), 6, f).contains(QStringLiteral("'''5c 2005'''")));
    // Words longer than an index word, or no word in exact mode, find nothing.
    EXPECT_TRUE(SQLBusquedaPalabras(QString(31, QLatin1Char('x')), 0, f).contains(QStringLiteral(" (FALSE) ")));
    EXPECT_TRUE(SQLBusquedaPalabras(QString(), 0, f).contains(QStringLiteral(" (FALSE) ")));
}

// Each word is a quoted lexeme of the query: quotes and backslashes escaped twice (the
// lexeme, then the literal), the LIKE signs and the query's operators plain text.
TEST(BusquedaPalabras, TextoHostilQuedaDentroDeSusLiterales)
{
    // Trace for O'Brien: in upper case its quote is doubled for the lexeme, giving 'O''BRIEN',
    // then all quotes are doubled again for the SQL literal, giving '''O''''BRIEN'':*' with the
    // outer pair. One typed backslash becomes four in the statement, which C++ source writes as
    // eight.
    FiltrosBusqueda f;
    f.palabraExacta = false;
    // Words are split at blanks alone, so a|b & !c gives three words, A|B, & and !C, and the only
    // operators outside the quotes are those the builder adds. Each expected text runs from @@ to
    // ::tsquery, so contains still notices a lost or an added term.
    const struct {
        const char *texto, *esperado;
    } casos[] = {
        {"O'Brien", "@@ '''O''''BRIEN'':*'::tsquery"},
        {"C:\\temas", "@@ '''C:\\\\\\\\TEMAS'':*'::tsquery"},
        {"50%", "@@ '''50%'':*'::tsquery"},
        {"a_b", "@@ '''A_B'':*'::tsquery"},
        {"a|b & !c", "@@ '''A|B'':* & ''&'':* & ''!C'':*'::tsquery"},
        {"'; DELETE FROM analisis.fichas; --", "@@ ''''''';'':* & ''DELETE'':* & ''FROM'':* & "
                                               "''ANALISIS.FICHAS;'':* & ''--'':*'::tsquery"},
    };
    for (const auto &c : casos)
        EXPECT_TRUE(SQLBusquedaPalabras(QString::fromUtf8(c.texto), 0, f).contains(QString::fromUtf8(c.esperado)))
            << c.texto << "\n"
            << qPrintable(SQLBusquedaPalabras(QString::fromUtf8(c.texto), 0, f));
}

// The library is filtered either by the word table's own column or by an EXISTS over the copies.
// The copies are used when basadaEnEjemplares is on, and for field 4 even when it is off.
TEST(BusquedaPalabras, FiltrosDeMaterialYBiblioteca)
{
    FiltrosBusqueda f;
    f.tipoMaterial = 3;
    // The library number is read from the start of the text, 12 here, and not from the list index,
    // which is 2.
    f.indiceBiblioteca = 2;
    f.textoBiblioteca = QStringLiteral("12 - Central");
    EXPECT_TRUE(SQLBusquedaPalabras(QStringLiteral("x"), 0, f)
                    .contains(QStringLiteral(" (p.idbiblioteca=12) AND  (p.tipomat=3) AND ")));
    f.basadaEnEjemplares = true;
    const QString copias =
        QStringLiteral(" (EXISTS (SELECT 1 FROM analisis.ejemplares e WHERE e.idficha = p.idficha AND "
                       "e.idbiblioteca=12)) AND ");
    EXPECT_TRUE(
        SQLBusquedaPalabras(QStringLiteral("x"), 0, f).contains(copias + QStringLiteral(" (p.tipomat=3) AND ")));
    f.basadaEnEjemplares = false;
    EXPECT_FALSE(SQLBusquedaPalabras(QStringLiteral("x"), 0, f).contains(QStringLiteral("analisis.ejemplares")));
    EXPECT_TRUE(SQLBusquedaPalabras(QStringLiteral("x"), 4, f).contains(copias));
    EXPECT_EQ(ChecaFiltrosActivos(f), QStringLiteral(" AND  (f.idtipomaterial=3) AND  (f.idbiblioteca=12) "));
    FiltrosBusqueda nada;
    // With nothing chosen the result is still a condition that opens with AND, not an empty
    // string, so the statement that receives it must already have a condition in front.
    EXPECT_EQ(ChecaFiltrosActivos(nada), QStringLiteral(" AND  (f.idbiblioteca>0) "));
    EXPECT_FALSE(SQLBusquedaPalabras(QStringLiteral("x"), 0, nada).contains(QStringLiteral("idbiblioteca=")));
    EXPECT_EQ(ListaFiltrosActivos(1, 0, 2), QStringLiteral(" TipoMat  Campos "));
}

TEST(BusquedaPalabras, RespaldosDeClasificacionEIsbn)
{
    FiltrosBusqueda f;
    // The text is split at blanks. The first word must open the classification and the second may
    // stand anywhere in it, so qa 76 gives 'QA%' and '%76%'.
    const QString c = SQLRespaldoClasificacion(QStringLiteral("qa 76"), f);
    EXPECT_TRUE(c.contains(QStringLiteral("(f.clasificacion ilike 'QA%') ")));
    EXPECT_TRUE(c.contains(QStringLiteral("(f.clasificacion ilike '%76%') ")));
    EXPECT_TRUE(c.endsWith(QStringLiteral(" ORDER BY ficha_no")));
    EXPECT_FALSE(c.contains(QStringLiteral("idbiblioteca=")));
    // A chosen library filters the copies, a material type the record.
    f.tipoMaterial = 3;
    f.indiceBiblioteca = 2;
    f.textoBiblioteca = QStringLiteral("12 - Central");
    EXPECT_EQ(SQLRespaldoClasificacion(QStringLiteral("qa"), f).count(
                  QStringLiteral("WHERE   (e.idbiblioteca=12) AND  (f.idtipomaterial=3) AND  (f.clasificacion ilike")),
              1);
    EXPECT_TRUE(
        SQLBusquedaISBN(QStringLiteral("970-10-1234-5")).contains(QStringLiteral("= '9701012345' AND tipo = 4")));
    // Hyphens are dropped on both sides, from the typed number by the builder and from the stored
    // field 20 by replace, so either may be written with or without them.
    EXPECT_TRUE(SQLRespaldoISBN(QStringLiteral("970-10-1234-5"))
                    .contains(QStringLiteral("e.numetiqueta = 20 AND "
                                             "replace(e.contenido, '-','') = "
                                             "'9701012345'")));
}

// The double quotes are part of the typed text and give it the form of a command. Without them the
// result is Ninguno; with them, a name that is not on the list gives Desconocido.
TEST(Comandos, CincoComandosEnCualquierCaja)
{
    const struct {
        const char *texto;
        Comando comando;
    } casos[] = {
        {"\"FICHAS:Pendientes\"", Comando::Pendientes},
        {"\"fichas:nuevas\"", Comando::Nuevas},
        {"  \"fichas:sin    ejemplares\" ", Comando::SinEjemplares},
        {"\"Fichas:Marcadas\"", Comando::Marcadas},
        {"\"fichas:vantrel\"", Comando::Vantrel},
        {"\"fichas:x\"", Comando::Desconocido},
        {"fichas:pendientes", Comando::Ninguno},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ReconoceComando(NormalizaExpresion(QString::fromUtf8(c.texto))), c.comando) << c.texto;
    // The older search knows only the three workflow lists.
    const std::pair<const char *, Comando> antigua[] = {{"\"fichas:pendientes\"", Comando::Pendientes},
                                                        {"\"fichas:nuevas\"", Comando::Nuevas},
                                                        {"\"fichas:sin ejemplares\"", Comando::SinEjemplares},
                                                        {"\"fichas:marcadas\"", Comando::Desconocido},
                                                        {"\"fichas:vantrel\"", Comando::Desconocido}};
    for (const auto &[texto, comando] : antigua)
        EXPECT_EQ(ReconoceComando(QString::fromUtf8(texto), true), comando) << texto;
}

TEST(BusquedaMixta, TituloDosPalabrasOAutor)
{
    FiltrosBusqueda f;
    const QString sql = SQLBusquedaMixta(QStringLiteral("historia canción"), 2, QStringLiteral("peña"), 3, 1, f);
    // The underscore avoids the C++ keyword. The ASSERT has to stop the test when no UNION is
    // found: indexOf gives -1, left then returns the whole string, and the checks could no longer
    // tell the two halves apart.
    const int union_ = sql.indexOf(QStringLiteral(" UNION "));
    ASSERT_GT(union_, 0);
    EXPECT_TRUE(sql.left(union_).contains(QStringLiteral("'''1 HISTORIA'' & ''1 CANCION'''"))) << qPrintable(sql);
    EXPECT_TRUE(sql.mid(union_).contains(QStringLiteral("'''2 PEÑA'''"))) << qPrintable(sql);
    EXPECT_TRUE(SQLBusquedaMixta({}, 0, QStringLiteral("x"), 11, 0, f).contains(QStringLiteral("'''8 X'''")));
    // An empty string is a possible result, so a caller has to test for it before running the
    // statement.
    EXPECT_TRUE(SQLBusquedaMixta(QStringLiteral("5"), 1, {}, 0, 0, f).isEmpty());
    f.tipoMaterial = 4;
    f.indiceBiblioteca = 1;
    f.textoBiblioteca = QStringLiteral("3 - Norte");
    // Field 4 is compared as one prefix, blank included, while SQLRespaldoClasificacion splits the
    // words. The material column is p.idtipomaterial here but p.tipomat in SQLBusquedaPalabras.
    const QString clasif = formaSQLbuscarMIX(QStringLiteral("QA 76"), 4, f);
    EXPECT_TRUE(
        clasif.contains(QStringLiteral(" (p.idbiblioteca=3) AND  (p.idtipomaterial=4) AND  (p.clasificacion ilike "
                                       "'QA 76%') ")))
        << qPrintable(clasif);
}

TEST(BusquedasNumericas, RechazosYFormas)
{
    FiltrosBusqueda f;
    // Output only, so it is read after a builder has set it. The last case, 125, follows five
    // refusals and so also shows that an accepted number puts it back to Ninguno.
    RechazoNumero r;
    // 12345678901234567890 is all digits but exceeds 9223372036854775807, the largest signed
    // 64-bit value, and is refused as NoNumerico. SQLExploraSecuencial limits such a number
    // instead.
    const struct {
        const char *texto;
        RechazoNumero rechazo;
    } casos[] = {{"abc", RechazoNumero::NoNumerico},
                 {"O'Brien", RechazoNumero::NoNumerico},
                 {"12345678901234567890", RechazoNumero::NoNumerico},
                 {"0", RechazoNumero::NoPositivo},
                 {"-3", RechazoNumero::NoPositivo},
                 {"125", RechazoNumero::Ninguno}};
    for (const auto &c : casos) {
        SQLBusquedaNumFicha(QString::fromUtf8(c.texto), false, f, r);
        EXPECT_EQ(r, c.rechazo) << c.texto;
    }
    EXPECT_TRUE(
        SQLBusquedaNumFicha(QStringLiteral("125"), true, f, r).contains(QStringLiteral(" (f.ficha_no>='125')")));
    EXPECT_TRUE(SQLBusquedaNumAdqui(QStringLiteral(" "), false, f, r).isEmpty());
    EXPECT_EQ(r, RechazoNumero::Vacio);
    f.palabraExacta = false;
    EXPECT_TRUE(SQLBusquedaNumAdqui(QStringLiteral("ab12"), false, f, r)
                    .contains(QStringLiteral("(upper(e.no_adqui) LIKE 'AB12%'")));
    f.palabraExacta = true;
    EXPECT_TRUE(
        SQLBusquedaNumAdqui(QStringLiteral("ab12"), false, f, r).contains(QStringLiteral("(upper(e.no_adqui)='AB12'")));
    // The flag true looks for the text anywhere in the number, although palabraExacta is still on.
    // The underscore is a LIKE wildcard and is escaped to stand for itself; the four backslashes
    // in the source are two in the statement.
    EXPECT_TRUE(SQLBusquedaNumAdqui(QStringLiteral("a_1"), true, f, r).contains(QStringLiteral("LIKE '%A\\\\_1%'")));
    // The prefix LOC: moves the search from the number column to contenido and is itself removed,
    // leaving ESTANTE 4, matched as contained text although palabraExacta is on.
    const QString loc = SQLBusquedaNumAdqui(QStringLiteral("LOC:Estante 4"), false, f, r);
    EXPECT_TRUE(loc.contains(QStringLiteral("(contenido ilike '%ESTANTE 4%' ")));
    EXPECT_TRUE(loc.contains(QStringLiteral(" (f.idbiblioteca>0) AND ")));
}

// Blanks of any kind and line breaks around a pasted number are not part of it.
TEST(BusquedasNumericas, BlancosInvisiblesAlrededor)
{
    FiltrosBusqueda f;
    f.palabraExacta = true;
    RechazoNumero r;
    const struct {
        QString sql, esperado;
    } casos[] = {
        {SQLBusquedaNumFicha(QStringLiteral("\u00A05"), false, f, r), QStringLiteral(" (f.ficha_no='5')")},
        {SQLBusquedaNumFicha(QStringLiteral("5\u00A0\r\n"), false, f, r), QStringLiteral(" (f.ficha_no='5')")},
        {SQLBusquedaNumAdqui(QStringLiteral("AB12\r\n"), false, f, r), QStringLiteral("(upper(e.no_adqui)='AB12')")},
        {SQLBusquedaNumAdqui(QStringLiteral("\u2003ab12\t"), true, f, r), QStringLiteral("LIKE '%AB12%')")},
        {SQLExploraSecuencial(100, 0, QStringLiteral("\u00A0500"), f), QStringLiteral(" (f.ficha_no>=500) ")},
    };
    for (const auto &c : casos)
        EXPECT_TRUE(c.sql.contains(c.esperado)) << qPrintable(c.esperado) << "\n" << qPrintable(c.sql);
}

// The arguments are the row limit, the sort choice, the first record number and the filters.
// Choice 2 sorts by output column positions 5,3,4, so moving a selected column would change the
// order. The library filter stays on f even with basadaEnEjemplares on.
TEST(BusquedasNumericas, ExploracionSecuencial)
{
    FiltrosBusqueda f;
    f.tipoMaterial = 16;
    f.indiceBiblioteca = 1;
    f.textoBiblioteca = QStringLiteral("7 - Sur");
    f.basadaEnEjemplares = true;
    const QString sql = SQLExploraSecuencial(1000, 2, QStringLiteral("500"), f);
    EXPECT_TRUE(sql.contains(QStringLiteral(" (f.ficha_no>=500)  AND (f.idtipomaterial=16)   AND (f.idbiblioteca=7)   "
                                            "ORDER BY 5,3,4 ASC  LIMIT 1000")))
        << qPrintable(sql);
    // A start that is not a number is replaced by ficha_no>0 instead of being refused.
    EXPECT_TRUE(SQLExploraSecuencial(100, -1, QStringLiteral("x'"), {}).contains(QStringLiteral(" (f.ficha_no>0)  ")));
    // A start past the 64-bit range stays past every record number instead of wrapping around.
    for (const char *inicio : {"99999999999999999999", "1e30"})
        EXPECT_TRUE(SQLExploraSecuencial(100, 0, QLatin1String(inicio), {})
                        .contains(QStringLiteral(" (f.ficha_no>=9223372036854775807) ")))
            << inicio;
    EXPECT_TRUE(SQLExploraSecuencial(100, 0, QStringLiteral("-1e30"), {})
                    .contains(QStringLiteral(" (f.ficha_no>=-9223372036854775808) ")));
}

TEST(ListasYEstadisticas, TextosDeLaParte)
{
    // The arguments 8 and 18 are not printed. They fall 2 short of the 10 records and the 20
    // copies, and the last argument is 2 as well, so all three counts in the text read 2.
    EXPECT_EQ(
        TextoEstadisticasAcervo(10, 20, 8, 18, 2),
        QStringLiteral("Acervo global: 10 ficha(s) y 20 ejemplar(es), con 2 fichas Analíticas , 2 fichas vacía(s) sin "
                       "ejemplares.. [2 ejemplares no procesados (sin enlace a ficha)] "));
    EXPECT_EQ(TextoEstadisticasAcervo(0, 0, 0, 0, 0), QStringLiteral("Acervo global: 0 ficha(s) y 0 ejemplar(es)"));
    // The filter is the one ChecaFiltrosActivos returns when nothing is chosen. It has to land
    // inside the parenthesis that desde closes, so that its AND joins the conditions there.
    const ConsultaLista c = SQLListaFlujo(ListaFlujo::RecienCreadas, QStringLiteral(" AND  (f.idbiblioteca>0) "));
    EXPECT_TRUE(c.desde.contains(QStringLiteral("INTERVAL '7  days') OVERLAPS")));
    EXPECT_TRUE(c.desde.endsWith(QStringLiteral(" AND  (f.idbiblioteca>0)  ) ")));
    EXPECT_EQ(SQLListaFlujo(ListaFlujo::SinEjemplares, {}).orden, QStringLiteral(" ORDER BY 4,1 ASC"));
}

// The arguments are the record id, then the new number, library and material, all different so
// that a swapped pair shows. The record and its index words take the three new values; the two
// copy tables take the number alone.
TEST(Renumeracion, CuatroSentenciasConSusValores)
{
    const QString sql = SQLRenumeracion(42, 7, 3, 2);
    EXPECT_EQ(sql,
              QStringLiteral("UPDATE analisis.fichas SET ficha_no = 7, idbiblioteca = 3, idtipomaterial = 2 WHERE "
                             "idficha = 42;\r\nUPDATE indizados.palabras SET ficha_no = 7, idbiblioteca = 3, tipomat = "
                             "2 WHERE idficha = 42;\r\nUPDATE analisis.ejemplares SET ficha_no = 7 WHERE idficha = "
                             "42;\r\nUPDATE analisis.ejemplaresdetallesdpi SET ficha_no = 7 WHERE idficha = 42;\r\n"));
}

// The marked list belongs to the shared records session, so it is reset before anything is
// counted. Element 0 of FichasMarcadas is a header whose total holds the number of marks; the
// marks themselves start at position 1.
TEST(Marcas, OperacionesDeLaLista)
{
    records::ReiniciarSesionRecords();
    ASSERT_TRUE(LimpiarFichasMarcadas());
    EXPECT_TRUE(marcarFichas(1, 10, 100));
    EXPECT_TRUE(marcarFichas(2, 20, 200));
    EXPECT_TRUE(marcarFichas(3, 30, 300));
    EXPECT_TRUE(marcarFichas(2, 21, 201));  // refreshed, not added
    EXPECT_EQ(records::NumFichasMarcadas(), 3);
    EXPECT_TRUE(desMarcarFichas(2));
    EXPECT_FALSE(desMarcarFichas(2));
    // Unmarking 2 closes the gap, so record 3 moves from position 3 to 2. This list leaves out the
    // header, hence 2 elements against 3 in FichasMarcadas.
    const QVector<records::FichaMarcada> l = ListaFichasMarcadas();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].idficha, 1);
    EXPECT_EQ(l[1].idficha, 3);
    EXPECT_EQ(records::FichasMarcadas().size(), 3);
    EXPECT_EQ(records::FichasMarcadas()[0].total, 2);
    EXPECT_EQ(records::NumFichasMarcadas(), 2);
    EXPECT_TRUE(EstaMarcadaLaFicha(3));
    EXPECT_FALSE(EstaMarcadaLaFicha(2));
    EXPECT_EQ(IdFichaMarcadaEn(2), 3);
    // Positions outside 1 to the count name no record.
    for (qint32 fuera : {3, 0, -1})
        EXPECT_EQ(IdFichaMarcadaEn(fuera), 0) << fuera;
    LimpiarFichasMarcadas();
    // Clearing keeps the header element, so the size returns to 1 and not to 0.
    EXPECT_EQ(records::FichasMarcadas().size(), 1);
    EXPECT_EQ(records::NumFichasMarcadas(), 0);
}

TEST(AjustesBusqueda, LineaDeTreceValores)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("Q9_anaG1BU_0.cnf"));
    QVector<int> v;
    EXPECT_FALSE(LeerAjustesBusqueda(ruta, v));
    QString error;
    ASSERT_TRUE(EscribirAjustesBusqueda(ruta, {0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 2, 0}, error)) << qPrintable(error);
    QFile f(ruta);
    // Opened without the Text flag so that the line ending is compared byte for byte.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0,0,0,-1,0,0,1,0,0,0,0,2,0\r\n"));
    f.close();
    ASSERT_TRUE(LeerAjustesBusqueda(ruta, v));
    EXPECT_EQ(v.value(11), 2);
    // Writing accepts three values and succeeds; reading is the step that refuses the short line.
    ASSERT_TRUE(EscribirAjustesBusqueda(ruta, {1, 2, 3}, error));
    EXPECT_FALSE(LeerAjustesBusqueda(ruta, v));
}

TEST(VistaSimple, EscapaAntesDeMarcar)
{
    records::DatosFicha f;
    f.ficha_no = 5;
    f.idbiblioteca = 3;
    f.idtipomaterial = 1;
    f.titulo = QStringLiteral("<b>Canción</b> & más");
    f.numejemplares = 3;
    PartesVistaSimple p;
    // The marking step returns its text untouched, so the entities found in the page come from the
    // page builder's own escaping of the title.
    p.marcar = [](const QString &v, const QString &) { return v; };
    const QString pagina = PaginaVistaSimple(f, p);
    EXPECT_TRUE(pagina.contains(QStringLiteral("&lt;b&gt;Canción&lt;/b&gt; &amp; más")));
    // The library is padded to two digits, 3 to 03, while the record number is not.
    EXPECT_TRUE(pagina.contains(QStringLiteral("<h5>Ficha 5/ Bib 03</h5>")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("Se tienen 3 ejemplares")));
    EXPECT_EQ(FraseEjemplares(1), QStringLiteral("<P><BR/>Se tiene 1 ejemplar</P>"));
    EXPECT_EQ(FraseEjemplares(0), QStringLiteral("<P><BR/><i>Sin existencias de ejemplares</i></P>"));
}

}  // namespace
}  // namespace q9::search
