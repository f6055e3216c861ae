/*
 * Turns typed text and chosen filters into the SQL of each kind of catalogue search; nothing here
 * runs a statement. Word searches split their text with PalabrasIndice and go to consultaPalabras,
 * which reads the word sets or hands over to consultaFilas for the word rows. Most conditions are
 * fragments that carry their own AND, so their order and the closing condition matter when one is
 * added. Typed words must pass through literal() or patron() before they enter a statement. A
 * builder that refuses its input returns an empty text, and the number searches also give the
 * reason.
 */
#include "search/busqueda_sql.h"

#include "core/literales.h"
#include "core/vb.h"
#include "index/consultas_palabras.h"
#include "index/cortador.h"

namespace q9::search {

namespace {

using q9::core::vb::CRLF;

// The inside of a text literal: NUL dropped, apostrophes and backslashes doubled.
QString literal(const QString &texto)
{
    // NUL has to go because a PostgreSQL text value cannot hold one.
    QString t = texto;
    t.remove(QChar(0));
    return core::EscaparTextoSQL(t, false);
}

// The inside of a LIKE pattern literal: the typed %, _ and \ match as text.
QString patron(const QString &texto) { return indice::TextoPatronLike(texto); }

QString n(long v) { return QString::number(v); }

// Entry 0 of the library list means no choice, so its text is not parsed at all. The id is written
// only when the result is true.
bool bibliotecaElegida(const FiltrosBusqueda &f, long &id)
{
    return f.indiceBiblioteca >= 1 && IdBiblioteca(f.textoBiblioteca, id);
}

QString sinGuiones(QString t)
{
    t.remove(QLatin1Char('-'));
    return t;
}

}  // namespace

// Trims and lowers the text, then shortens inner blanks in two passes: the first turns three into
// one, the second two into one, so four blanks between words end as one.
QString NormalizaExpresion(const QString &expresion)
{
    QString t = expresion.trimmed().toLower();
    t.replace(QLatin1String("   "), QLatin1String(" "));
    t.replace(QLatin1String("  "), QLatin1String(" "));
    return t;
}

// A text that holds an opening quote followed by fichas: counts as an attempted command. It must
// then equal a listed one whole, or the result is Desconocido instead of an ordinary search. The
// last value in the table tells whether the old search knows the command too: "fichas:marcadas"
// gives Marcadas in the new search and Desconocido in the old one.
Comando ReconoceComando(const QString &normalizado, bool busquedaAntigua)
{
    const QString t = normalizado.toLower();
    if (!t.contains(QLatin1String("\"fichas:")))
        return Comando::Ninguno;
    struct {
        const char *texto;
        Comando comando;
        bool antigua;
    } const comandos[] = {
        {"\"fichas:pendientes\"", Comando::Pendientes, true},
        {"\"fichas:nuevas\"", Comando::Nuevas, true},
        {"\"fichas:sin ejemplares\"", Comando::SinEjemplares, true},
        {"\"fichas:marcadas\"", Comando::Marcadas, false},
        {"\"fichas:vantrel\"", Comando::Vantrel, false},
    };
    for (const auto &c : comandos)
        if (t == QLatin1String(c.texto) && (c.antigua || !busquedaAntigua))
            return c.comando;
    return Comando::Desconocido;
}

// The number is what stands before the first hyphen: "12-Central" gives 12. An entry that begins
// with a hyphen, or has no number there, returns false and leaves id untouched.
bool IdBiblioteca(const QString &textoEntrada, long &id)
{
    const QString prefijo = textoEntrada.section(QLatin1Char('-'), 0, 0);
    if (prefijo.trimmed().isEmpty() || !core::vb::IsNumeric(prefijo))
        return false;
    id = long(core::vb::RedondeoBancario(core::vb::Val(prefijo)));
    return true;
}

// Splits at each single blank and keeps empty pieces, so the list has at least one element: an
// empty text gives one empty word. The builders that take the list must therefore cope with empty
// words.
QStringList PalabrasIndice(const QString &texto)
{
    QString t = texto;
    const QString normal = indice::QuitaAcentos(t, true);
    return normal.split(QLatin1Char(' '));
}

// The class is text because it becomes part of the searched lexeme. "5c" is type 5 narrowed to
// subfield c, which consultaFilas spells out as two conditions. A field without a class gives an
// empty text, and the search then covers any field.
QString ClaseCampoIndice(int campo)
{
    switch (campo) {
    case 2: return QStringLiteral("1");
    case 3: return QStringLiteral("2");
    case 4: return QStringLiteral("7");
    case 5: return QStringLiteral("5");
    case 6: return QStringLiteral("5c");
    case 7: return QStringLiteral("3");
    case 10: return QStringLiteral("6");
    default: return {};
    }
}

namespace {

// Where a word search reads: each record's word set, whole (any field) or qualified by
// word class (a field search).
struct SetPalabras {
    QString clase;                  // empty: any field
    QString condicion;              // a library filter on the set's own column, ending in " AND "
    // Set either this or condicion, not both: consultaFilas leaves condicion out when this one is
    // not 0.
    long bibliotecaEjemplares = 0;  // a library filter on the copies
    long tipoMaterial = 0;          // a material-type filter; 0 for none
    bool filas = false;             // read the word rows: the sets are not there
};

// A searched word in the form the index run stores it. The word as the search folds it
// is looked for too: a database indexed before both took one form keeps its words in
// that form until its next run.
QString formaIndice(const QString &w) { return indice::PlegarTexto(w); }

// The same records from the word rows: one sub-query per word, joined by INTERSECT.
QString consultaFilas(QStringList palabras, const SetPalabras &set, bool exacta)
{
    // The word rows keep type and subfield in separate columns, so the class "5c" has to be taken
    // apart here, while the word sets use it as it stands.
    QString campo;
    if (set.clase == QLatin1String("5c"))
        campo = QStringLiteral(" (p.tipo=5) AND (subcampo='c') AND ");
    else if (!set.clase.isEmpty())
        campo = QStringLiteral(" (p.tipo=") + set.clase + QStringLiteral(") AND ");
    const QString filtros =
        (set.bibliotecaEjemplares != 0
             ? QStringLiteral(" (e.idbiblioteca=") + n(set.bibliotecaEjemplares) + QStringLiteral(") AND ")
             : set.condicion)
        + (set.tipoMaterial > 0 ? QStringLiteral(" (p.tipomat=") + n(set.tipoMaterial) + QStringLiteral(") AND ")
                                : QString())
        + campo;
    // No words would join to an empty statement; one empty word keeps a valid SELECT, and in a
    // search by beginnings it matches any word.
    if (palabras.isEmpty())
        palabras << QString();
    // An exact search for sol takes that word alone; otherwise the pattern sol% takes solar as
    // well.
    auto condicion = [exacta](const QString &w) {
        return QStringLiteral("p.palabra  ")
               + (exacta ? QStringLiteral("='") + literal(w) + QStringLiteral("' ")
                         : QStringLiteral(" ILIKE '") + patron(w) + QStringLiteral("%' "));
    };
    QStringList partes;
    // Each word needs its own SELECT because the words of a record sit in different rows, and no
    // single row could equal two of them. DISTINCT folds the repeated rows that several copies or
    // several matching words make of one record.
    for (const QString &w : palabras) {
        const QString llana = formaIndice(w);
        partes << QStringLiteral("SELECT DISTINCT f.idficha, f.ficha_no, f.idbiblioteca FROM analisis.fichas f "
                                 "INNER JOIN indizados.palabras p ON f.idficha = p.idficha LEFT JOIN "
                                 "analisis.ejemplares e ON p.idficha = e.idficha WHERE ")
                      + filtros + QStringLiteral(" (")
                      + (llana == w ? condicion(w)
                                    : QStringLiteral("(") + condicion(w) + QStringLiteral(") OR (") + condicion(llana)
                                          + QStringLiteral(")"))
                      + QStringLiteral(") AND (p.ficha_no>0) ");
    }
    return partes.join(QStringLiteral(" INTERSECT ") + CRLF);
}

// The records whose word set holds every word: as whole words, or as word beginnings.
// One GIN lookup tests all the words (the same records as one sub-query per word over the
// word rows joined by INTERSECT). Every word is a quoted lexeme of the text-search query,
// so typed operators and quotes are only text.
QString consultaPalabras(const QStringList &palabras, const SetPalabras &set, bool exacta)
{
    if (set.filas)
        return consultaFilas(palabras, set, exacta);
    // With class 1 the word agua becomes the lexeme "1 agua", so class and word are matched
    // together. The :* mark turns it into a beginning, which also takes "1 aguacate".
    auto lexema = [&](const QString &w) {
        return indice::LexemaTexto(set.clase.isEmpty() ? w : set.clase + QLatin1Char(' ') + w)
               + (exacta ? QString() : QStringLiteral(":*"));
    };
    QStringList lexemas;
    // One word that cannot match rules out the whole search, since all of them are required. The
    // statement is still built, with FALSE among its conditions, so the caller gets an empty
    // result and not an empty text.
    bool imposible = false;
    for (QString w : palabras) {
        w.remove(QChar(0));
        // Index words are at most 30 characters long: a longer word matches none.
        if (w.size() > 30 || (w.isEmpty() && exacta && set.clase.isEmpty()))
            imposible = true;
        if (w.isEmpty() && set.clase.isEmpty())
            continue;  // a blank beginning: every word
        // When the two forms differ, either may match. The parentheses are needed because & binds
        // tighter than | in a text-search query: without them, a record with just the second form
        // would pass without the other words.
        const QString llana = formaIndice(w);
        lexemas << (llana == w
                        ? lexema(w)
                        : QLatin1Char('(') + lexema(w) + QStringLiteral(" | ") + lexema(llana) + QLatin1Char(')'));
    }
    // Both tables are read under the alias p, so the conditions added below work on either and
    // need the same column names in each.
    QString sql = QStringLiteral("SELECT p.idficha, p.ficha_no, p.idbiblioteca FROM indizados.")
                  + (set.clase.isEmpty() ? QStringLiteral("fichaspalabras") : QStringLiteral("fichaspalabrastipo"))
                  + QStringLiteral(" p WHERE ");
    // EXISTS, not a join: a record with three copies in the library still comes out once, with no
    // DISTINCT needed.
    if (set.bibliotecaEjemplares != 0)
        sql += QStringLiteral(" (EXISTS (SELECT 1 FROM analisis.ejemplares e WHERE e.idficha = p.idficha AND "
                              "e.idbiblioteca=")
               + n(set.bibliotecaEjemplares) + QStringLiteral(")) AND ");
    sql += set.condicion;
    if (set.tipoMaterial > 0)
        sql += QStringLiteral(" (p.tipomat=") + n(set.tipoMaterial) + QStringLiteral(") AND ");
    // The lexemes bring their own quotes, so the joined query goes through literal() before it is
    // put between apostrophes. When every word was a blank beginning, neither branch adds anything
    // and the filters alone decide.
    if (imposible)
        sql += QStringLiteral(" (FALSE) AND ");
    else if (!lexemas.isEmpty())
        sql += QStringLiteral(" (p.palabras @@ '") + literal(lexemas.join(QStringLiteral(" & ")))
               + QStringLiteral("'::tsquery) AND ");
    return sql + QStringLiteral(" (p.ficha_no>0)");
}

}  // namespace

QString SQLBusquedaPalabras(const QString &expresion, int campo, const FiltrosBusqueda &f)
{
    SetPalabras set;
    set.clase = ClaseCampoIndice(campo);
    long id = 0;
    // A search based on copies asks where the copies are; otherwise the record's own library
    // counts.
    if (bibliotecaElegida(f, id)) {
        if (f.basadaEnEjemplares)
            set.bibliotecaEjemplares = id;
        else
            set.condicion = QStringLiteral(" (p.idbiblioteca=") + n(id) + QStringLiteral(") AND ");
    }
    // A classification search filters a chosen library on the copies.
    if (campo == 4 && f.textoBiblioteca.toLower() != QLatin1String("cualquier biblioteca")
        && bibliotecaElegida(f, id)) {
        // The condition on the record's library set above has to go, or both would apply. With
        // library 3 chosen, a copy in 3 is enough, whatever library the record itself belongs to.
        set.condicion.clear();
        set.bibliotecaEjemplares = id;
    }
    set.tipoMaterial = f.tipoMaterial;
    // Without the word sets the same search is answered from the word rows, so this flag changes
    // the source and not the filters.
    set.filas = !f.conjuntosPalabras;
    return consultaPalabras(PalabrasIndice(expresion), set, f.palabraExacta);
}

// The text is compared as one number, not word by word. Hyphens are dropped on both sides, so a
// typed 978-0-13 finds a stored 9780-13. The inner DISTINCT keeps a record with two equal tags
// from coming out twice.
QString SQLBusquedaISBN(const QString &expresion)
{
    QString t = expresion;
    const QString normal = indice::QuitaAcentos(t, true);
    return QStringLiteral("SELECT f.idficha, f.ficha_no, f.idbiblioteca FROM analisis.fichas f INNER JOIN (") + CRLF
           + QStringLiteral(
               "SELECT DISTINCT idficha FROM analisis.etiquetasmarc m WHERE replace(contenido, '-', '') = '")
           + literal(sinGuiones(normal)) + QStringLiteral("' AND tipo = 4) res ") + CRLF
           + QStringLiteral("ON res.idficha = f.idficha;");
}

// Looks in the call number column itself, not in the indexed words. The first word must begin the
// call number and later ones may stand anywhere: "QA 76" asks for QA% and %76%, which takes "QA
// 76.9" but not "76 QA".
QString SQLRespaldoClasificacion(const QString &expresion, const FiltrosBusqueda &f)
{
    long id = 0;
    // The library is tested on the copies, so choosing one drops the records without a copy there,
    // although the join is a LEFT JOIN.
    const QString biblioteca =
        f.textoBiblioteca.toLower() != QLatin1String("cualquier biblioteca") && bibliotecaElegida(f, id)
            ? QStringLiteral(" (e.idbiblioteca=") + n(id) + QStringLiteral(") AND ")
            : QString();
    const QString material = f.tipoMaterial > 0
                                 ? QStringLiteral(" (f.idtipomaterial=") + n(f.tipoMaterial) + QStringLiteral(") AND ")
                                 : QString();
    const QStringList palabras = PalabrasIndice(expresion);
    QStringList partes;
    for (int i = 0; i < palabras.size(); ++i)
        partes << QStringLiteral("SELECT DISTINCT f.idficha, f.ficha_no, f.idbiblioteca FROM analisis.fichas f LEFT "
                                 "JOIN analisis.ejemplares e ")
                      + QStringLiteral("ON e.idficha= f.idficha WHERE  ") + biblioteca + material
                      + QStringLiteral(" (f.clasificacion ilike '") + (i > 0 ? QStringLiteral("%") : QString())
                      + patron(palabras[i]) + QStringLiteral("%') ");
    // PalabrasIndice gives at least one word, so there is a SELECT to sort. The ORDER BY comes
    // after the last one and applies to the whole intersection.
    return partes.join(QStringLiteral(" INTERSECT ") + CRLF) + QStringLiteral(" ORDER BY ficha_no");
}

// Only the first word counts; what follows a blank is ignored. Hyphens are dropped from both the
// typed and the stored number, as in SQLBusquedaISBN.
QString SQLRespaldoISBN(const QString &expresion)
{
    const QString primera = PalabrasIndice(expresion).value(0);
    return QStringLiteral("SELECT f.idficha, f.ficha_no, f.idbiblioteca FROM analisis.etiquetasmarc e INNER JOIN "
                          "analisis.fichas f ON e.idficha = f.idficha WHERE e.numetiqueta = 20 AND "
                          "replace(e.contenido, '-','') = '")
           + literal(sinGuiones(primera.trimmed())) + QStringLiteral("'") + QStringLiteral(" ORDER BY ficha_no");
}

// Starts with AND and ends without one, so it can follow a WHERE that already has a condition, as
// the filtro of SQLListaFlujo does. Material 3 and library 5 give both conditions; with no filter
// chosen, the test for a library above 0 remains.
QString ChecaFiltrosActivos(const FiltrosBusqueda &f)
{
    QString t = QStringLiteral(" AND ");
    if (f.tipoMaterial > 0)
        t += QStringLiteral(" (f.idtipomaterial=") + n(f.tipoMaterial) + QStringLiteral(") AND ");
    long id = 0;
    t += bibliotecaElegida(f, id) ? QStringLiteral(" (f.idbiblioteca=") + n(id) + QStringLiteral(") ")
                                  : QStringLiteral(" (f.idbiblioteca>0) ");
    return t;
}

QString ListaFiltrosActivos(int indiceTipoMaterial, int indiceBiblioteca, int indiceCampo)
{
    QString t;
    if (indiceTipoMaterial > 0)
        t += QStringLiteral(" TipoMat ");
    if (indiceBiblioteca > 0)
        t += QStringLiteral(" Biblioteca ");
    if (indiceCampo > 0)
        t += QStringLiteral(" Campos ");
    return t;
}

// These fields have no half in the combined search: formaSQLbuscarMIX answers them with the same
// empty text as a blank value.
bool CampoMixtoRechazado(int campo) { return campo == 1 || campo == 9; }

// Builds one half of a combined search. Each form returns idficha, ficha_no and idbiblioteca in
// that order and has neither ORDER BY nor a closing semicolon, because SQLBusquedaMixta puts a set
// operator between two halves and both sides must have matching columns.
QString formaSQLbuscarMIX(const QString &valor, int campo, const FiltrosBusqueda &f)
{
    if (CampoMixtoRechazado(campo) || valor.trimmed().isEmpty())
        return {};
    long id = 0;
    const bool elegida = bibliotecaElegida(f, id);
    if (campo == 4) {
        // Call numbers live in the record table: both filters apply to its own columns.
        QString t = valor;
        // The value stays whole here: "QA 76" must begin the call number as typed, blank included,
        // unlike the word by word match of SQLRespaldoClasificacion.
        const QString normal = indice::QuitaAcentos(t, true);
        return QStringLiteral("SELECT p.idficha,p.ficha_no,p.idbiblioteca FROM analisis.fichas p WHERE ")
               + (elegida ? QStringLiteral(" (p.idbiblioteca=") + n(id) + QStringLiteral(") AND ")
                          : QStringLiteral(" (p.idbiblioteca>0) AND "))
               + (f.tipoMaterial > 0
                      ? QStringLiteral(" (p.idtipomaterial=") + n(f.tipoMaterial) + QStringLiteral(") AND ")
                      : QString())
               + QStringLiteral(" (p.clasificacion ilike '") + patron(normal) + QStringLiteral("%') ");
    }
    // The number alone picks the records: the library and material filters take no part in this
    // branch.
    if (campo == 8)
        return QStringLiteral("SELECT f.idficha, f.ficha_no, f.idbiblioteca FROM analisis.etiquetasmarc e INNER JOIN "
                              "analisis.fichas f ON e.idficha = f.idficha WHERE e.numetiqueta = 20 AND "
                              "replace(e.contenido, '-','') = '")
               + literal(sinGuiones(core::vb::Trim(valor))) + QStringLiteral("'");
    SetPalabras set;
    // Field 11 gets its class here because ClaseCampoIndice has none for it and would make the
    // search cover any field.
    set.clase = campo == 11 ? QStringLiteral("8") : ClaseCampoIndice(campo);
    // A chosen library is tested on the copies whatever basadaEnEjemplares says; without one, the
    // record's own library must be above 0.
    if (elegida)
        set.bibliotecaEjemplares = id;
    else
        set.condicion = QStringLiteral(" (p.idbiblioteca>0) AND ");
    set.tipoMaterial = f.tipoMaterial;
    set.filas = !f.conjuntosPalabras;
    return consultaPalabras(PalabrasIndice(valor), set, f.palabraExacta);
}

QString SQLBusquedaMixta(const QString &valor1, int campo1, const QString &valor2, int campo2, int conector,
                         const FiltrosBusqueda &f)
{
    const QString a = formaSQLbuscarMIX(valor1, campo1, f);
    const QString b = formaSQLbuscarMIX(valor2, campo2, f);
    // With one half empty the other stands alone and the connector is not used; with both empty
    // the result is empty too.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? b : a;
    // A half read from the word rows may itself hold several SELECTs joined by INTERSECT. It needs
    // no parentheses, because INTERSECT binds tighter than UNION and EXCEPT in PostgreSQL.
    const QString operador = conector == 1   ? QStringLiteral(" UNION ")
                             : conector == 2 ? QStringLiteral(" EXCEPT ")
                                             : QStringLiteral(" INTERSECT ");
    return a + CRLF + operador + CRLF + b;
}

// Joins the word search and the cross-reference search, and gives an empty text if either comes
// back empty. UNION removes rows found by both, and the sort goes by column position, so it
// depends on the column order of the two inner statements.
QString SQLBusquedaAntigua(const QString &texto, int tipoMaterial)
{
    QString desde, copia;
    const QString palabras =
        indice::formaSQLbuscarPalabras(desde, texto.trimmed(), tipoMaterial > 0 ? tipoMaterial : 0);
    if (palabras.isEmpty())
        return {};
    const QString crossref =
        indice::formaSQLbuscarCrossref(texto.trimmed(), tipoMaterial > 0 ? tipoMaterial : 0, copia);
    if (crossref.isEmpty())
        return {};
    return QStringLiteral("SELECT * ") + QStringLiteral(" FROM (") + palabras + CRLF + QStringLiteral(" UNION ")
           + crossref + QStringLiteral(")  as Tablota ORDER BY 1 ASC,2 ASC; ");
}

// Fills both outputs only when it returns true; for another field they keep what the caller had.
// The label already carries its own apostrophes, so it must not be quoted again.
bool CampoDirectoAntiguo(int campo, QString &columna, QString &etiqueta)
{
    switch (campo) {
    case 2:
        columna = QStringLiteral("f.titulo");
        etiqueta = QStringLiteral("'Búsqueda por Titulo'");
        return true;
    case 3:
        columna = QStringLiteral("f.autor");
        etiqueta = QStringLiteral("'Búsqueda por Autor'");
        return true;
    case 4:
        columna = QStringLiteral("f.clasificacion");
        etiqueta = QStringLiteral("'Búsqueda por Clasificacion'");
        return true;
    case 5:
        columna = QStringLiteral("f.editorial");
        etiqueta = QStringLiteral("'Búsqueda por Editoriales'");
        return true;
    case 6:
        // The year is stored as a number: the text search reads its digits.
        columna = QStringLiteral("f.fecha1::text");
        etiqueta = QStringLiteral("'Búsqueda por Fecha de Publicacion'");
        return true;
    case 8:
        columna = QStringLiteral("f.isbn");
        etiqueta = QStringLiteral("'Búsqueda por ISBN/ISSN'");
        return true;
    default: return false;
    }
}

// The column goes into the SQL as it is, so it must be an expression such as those of
// CampoDirectoAntiguo, not typed text. The list needs at least one word, or the parentheses after
// FROM stay empty.
QString SQLCamposDirectosText(const QString &columna, const QStringList &palabras, int tipoMaterial)
{
    const QString material = tipoMaterial > 0
                                 ? QStringLiteral(" ( f.idtipomaterial=") + n(tipoMaterial) + QStringLiteral(") AND ")
                                 : QString();
    QString subconsultas;
    // The column is put in upper case and stripped of accents before LIKE, which minds case, so
    // the words must arrive in that same form. INTERSECT follows each SELECT but the last: three
    // words give two of them.
    for (int i = 0; i < palabras.size(); ++i)
        subconsultas += QStringLiteral("SELECT f.ficha_no,f.idficha,f.idbiblioteca FROM analisis.fichas f  WHERE  "
                                       "(f.ficha_no>0) AND ")
                        + material + QStringLiteral(" (f.idbiblioteca>0) AND ")
                        + QStringLiteral(" ((upper(analisis.sinacentos(") + columna + QStringLiteral("))) LIKE '%")
                        + patron(palabras[i]) + QStringLiteral("%') ")
                        + (i < palabras.size() - 1 ? QStringLiteral(" INTERSECT ") : QString()) + CRLF;
    return QStringLiteral("SELECT ficha_no,idficha,idbiblioteca FROM (") + CRLF + subconsultas
           + QStringLiteral(") as tablita ORDER BY ficha_no ASC, idbiblioteca ASC;");
}

QString SQLBusquedaNumFicha(const QString &texto, bool secuencial, const FiltrosBusqueda &f, RechazoNumero &rechazo)
{
    const QString t = texto.trimmed();
    // Cleared first, so that a value left from an earlier search is not read as a refusal of this
    // one.
    rechazo = RechazoNumero::Ninguno;
    // The length limit lets at most 19 characters through; a longer run of digits is refused as
    // not numeric.
    if (!core::vb::IsNumeric(t) || t.size() >= 20) {
        rechazo = RechazoNumero::NoNumerico;
        return {};
    }
    // Zero passes the test for a number and is refused here, with its own reason.
    if (!(core::vb::Val(t) > 0)) {
        rechazo = RechazoNumero::NoPositivo;
        return {};
    }
    const QString material = f.tipoMaterial > 0
                                 ? QStringLiteral(" (f.idtipomaterial=") + n(f.tipoMaterial) + QStringLiteral(") AND ")
                                 : QString();
    long id = 0;
    // A record qualifies if it belongs to the library or has a copy there. Its copies repeat it in
    // the join, and the DISTINCT below brings it back to one row.
    const QString biblioteca = bibliotecaElegida(f, id)
                                   ? QStringLiteral(" (e.idbiblioteca=") + n(id) + QStringLiteral(" OR f.idbiblioteca=")
                                         + n(id) + QStringLiteral(") AND ")
                                   : QStringLiteral(" (f.idbiblioteca>0) AND ");
    // The condition on ficha_no opens a parenthesis that the last piece closes, after the quoted
    // number. Sequential mode lists from that number on, the other mode just that number.
    return QStringLiteral("SELECT DISTINCT f.ficha_no,f.idficha,f.idbiblioteca ")
           + QStringLiteral(" FROM analisis.fichas f LEFT JOIN analisis.ejemplares e ON f.idficha = e.idficha WHERE ")
           + material + biblioteca + (secuencial ? QStringLiteral(" (f.ficha_no>='") : QStringLiteral(" (f.ficha_no='"))
           + literal(t) + QStringLiteral("'") + QStringLiteral(") ORDER BY ficha_no ASC, idbiblioteca ASC; ");
}

QString SQLBusquedaNumAdqui(const QString &texto, bool modoSecuencial, const FiltrosBusqueda &f, RechazoNumero &rechazo)
{
    const QString t = texto.trimmed();
    rechazo = RechazoNumero::Ninguno;
    if (t.isEmpty()) {
        rechazo = RechazoNumero::Vacio;
        return {};
    }
    // Upper case here matches the upper() applied to the column, and lets "loc:" be recognised
    // however it was typed.
    const QString valor = t.toUpper();
    const bool ubicacion = valor.contains(QLatin1String("LOC:"));
    const QString material = f.tipoMaterial > 0
                                 ? QStringLiteral(" ( f.idtipomaterial=") + n(f.tipoMaterial) + QStringLiteral(") AND ")
                                 : QString();
    // The location search does not join the copies, so the alias e does not exist there and its
    // filter has to use f. A chosen entry without a number leaves this text empty, and no library
    // condition is added.
    QString biblioteca;
    long id = 0;
    if (f.indiceBiblioteca < 1)
        biblioteca =
            ubicacion ? QStringLiteral(" (f.idbiblioteca>0) AND ") : QStringLiteral(" (e.idbiblioteca>0) AND ");
    else if (IdBiblioteca(f.textoBiblioteca, id))
        biblioteca = (ubicacion ? QStringLiteral(" (f.idbiblioteca=") : QStringLiteral(" (e.idbiblioteca=")) + n(id)
                     + QStringLiteral(") AND ");
    const QString ejemplares =
        QStringLiteral(" FROM analisis.fichas f INNER JOIN analisis.ejemplares e ON e.idficha=f.idficha WHERE ");
    // Each branch leaves one parenthesis open in condicion, closed by the final piece of the
    // statement; a new branch must do the same. Sequential mode is tested first, so in that mode
    // "LOC:" is searched as part of the number.
    QString fuente, condicion;
    if (modoSecuencial) {
        fuente = ejemplares;
        condicion = QStringLiteral(" (upper(e.no_adqui) LIKE '%") + patron(valor) + QStringLiteral("%'");
    } else if (ubicacion) {
        fuente = QStringLiteral(
            " FROM analisis.fichas f INNER JOIN analisis.etiquetasmarc et ON et.idficha=f.idficha WHERE ");
        // The prefix is only a marker and is taken out before the search: "loc:sala 2" looks for
        // SALA 2 anywhere in the content.
        condicion = QStringLiteral(" (et.numetiqueta = 850 OR et.numetiqueta = 852) AND (contenido ilike '%")
                    + patron(QString(valor).remove(QLatin1String("LOC:"))) + QStringLiteral("%' ");
    } else if (f.palabraExacta) {
        fuente = ejemplares;
        condicion = QStringLiteral(" (upper(e.no_adqui)='") + literal(valor) + QStringLiteral("'");
    } else {
        fuente = ejemplares;
        condicion = QStringLiteral(" (upper(e.no_adqui) LIKE '") + patron(valor) + QStringLiteral("%'");
    }
    return QStringLiteral("SELECT DISTINCT f.ficha_no,f.idficha,f.idbiblioteca ") + fuente + material + biblioteca
           + condicion + QStringLiteral(") ORDER BY ficha_no ASC, idbiblioteca ASC; ");
}

QString SQLExploraSecuencial(int limite, int orden, const QString &textoNumReg, const FiltrosBusqueda &f)
{
    // Here material and library begin with AND and the start condition has none, so the start
    // condition must come first after WHERE.
    const QString material = f.tipoMaterial > 0
                                 ? QStringLiteral(" AND (f.idtipomaterial=") + n(f.tipoMaterial) + QStringLiteral(")  ")
                                 : QStringLiteral(" ");
    // The numbers are positions in the SELECT below: 1 is ficha_no, 8 fechacaptura, 5 titulo, 6
    // autor, 7 clasificacion and 4 idtipomaterial. Moving a column there changes these sorts. An
    // index outside 0 to 5 takes the first one.
    static const char *const ordenes[] = {" ORDER BY 1,3,4 ASC ", " ORDER BY 8,3,4 ASC ", " ORDER BY 5,3,4 ASC ",
                                          " ORDER BY 6,3,4 ASC ", " ORDER BY 7,3,4 ASC ", " ORDER BY 4,3,1 ASC "};
    const QString ordenSql = QLatin1String(orden >= 0 && orden < 6 ? ordenes[orden] : ordenes[0]);
    QString biblioteca = QStringLiteral(" AND (f.idbiblioteca>0)  ");
    if (f.indiceBiblioteca >= 1) {
        // Reads the number from the first four characters, "12 - Central" giving 12. Unlike
        // IdBiblioteca this has no failure result: once an entry is chosen, a library condition is
        // added in every case.
        const long id = long(core::vb::RedondeoBancario(core::vb::Val(f.textoBiblioteca.left(4))));
        // For material 16 the record's own library is tested, even in a search based on copies.
        const bool copias = f.basadaEnEjemplares && f.tipoMaterial != 16;
        biblioteca = (copias ? QStringLiteral(" AND (e.idbiblioteca=") : QStringLiteral(" AND (f.idbiblioteca="))
                     + n(id) + QStringLiteral(")  ");
    }
    const QString numero = textoNumReg.trimmed();
    // Text that is not a number counts as 0, which starts the list at the first positive record
    // number; 150 starts it at 150.
    const long long inicio = core::vb::IsNumeric(numero) ? core::vb::RedondeoBancario(core::vb::Val(numero)) : 0;
    const QString desde = inicio != 0
                              ? QStringLiteral(" (f.ficha_no>=") + QString::number(inicio) + QStringLiteral(") ")
                              : QStringLiteral(" (f.ficha_no>0)  ");
    return QStringLiteral("SELECT DISTINCT f.ficha_no, f.idficha, f.idbiblioteca, f.idtipomaterial, f.titulo, f.autor, "
                          "f.clasificacion, f.fechacaptura FROM analisis.fichas f ")
           + QStringLiteral("LEFT JOIN analisis.ejemplares e ON f.idficha = e.idficha WHERE ") + desde + material
           + biblioteca + ordenSql + QStringLiteral(" LIMIT ") + n(limite);
}

// Returns the statement in pieces: desde holds both FROM and WHERE, and orden refers to columns of
// select by position. The filter is appended after existing conditions, so a filter that is not
// empty must start with AND. The two record numbers and the days are used only for the newly
// created list.
ConsultaLista SQLListaFlujo(ListaFlujo lista, const QString &filtro, long fichaNo, long idficha, long dias)
{
    ConsultaLista c;
    c.select = QStringLiteral("SELECT f.ficha_no,f.idficha,15 as ranking,'numadqui' as tipo ");
    c.orden = QStringLiteral(" ORDER BY 1 DESC");
    switch (lista) {
    case ListaFlujo::Pendientes:
        c.comando = QStringLiteral("fichas:pendientes");
        c.desde = QStringLiteral(" FROM analisis.fichas f WHERE  (f.ficha_no>0) AND  (f.estatus ='PEN') ") + filtro;
        break;
    case ListaFlujo::Vantrel:
        c.comando = QStringLiteral("fichas:vantrel");
        c.desde = QStringLiteral(" FROM analisis.fichas f WHERE  (f.ficha_no>0) AND  (f.estatus ='VT') ") + filtro;
        break;
    case ListaFlujo::RecienCreadas: {
        c.comando = QStringLiteral("fichas:nuevas");
        c.desde = QStringLiteral(" FROM analisis.fichas f  WHERE  (f.ficha_no>0) AND (f.estatus in "
                                 "('NEW','I','ISO','QRV','Z39','MON','CAP')) ");
        // Zero means that the list is not narrowed to one record; both numbers may be given
        // together.
        if (fichaNo != 0)
            c.desde += QStringLiteral(" AND (f.ficha_no=") + n(fichaNo) + QStringLiteral(") ");
        if (idficha != 0)
            c.desde += QStringLiteral(" AND (f.idficha=") + n(idficha) + QStringLiteral(") ");
        // Zero days stands for 7. The period runs from the capture date for that many days and
        // must contain today. Its end is not included, so with 7 a record captured 6 days ago is
        // listed and one captured 7 days ago is not.
        const QString d = dias == 0 ? QStringLiteral("7 ") : n(dias) + QLatin1Char(' ');
        c.desde += QStringLiteral(" AND (  (DATE (f.fechacaptura)::timestamp without time zone, INTERVAL '") + d
                   + QStringLiteral(" days') OVERLAPS (DATE (now())::timestamp without time zone, DATE "
                                    "(now())::timestamp without time zone ) ")
                   + filtro + QStringLiteral(" ) ");
        break;
    }
    case ListaFlujo::SinEjemplares:
        c.comando = QStringLiteral("fichas:sin ejemplares");
        // The material type takes the fourth place here because this list sorts by column 4 first;
        // select and orden have to change together.
        c.select = QStringLiteral("SELECT f.ficha_no,f.idficha,15 as ranking,f.idtipomaterial as tipo ");
        // The LEFT JOIN leaves the copy's columns null for a record that has none, and the IS NULL
        // test keeps those rows.
        c.desde =
            QStringLiteral(" FROM analisis.fichas f LEFT JOIN analisis.ejemplares e ON f.idficha=e.idficha WHERE  "
                           "(f.ficha_no>0) AND (e.ficha_no IS NULL) AND (f.tipoficha<>'A') ")
            + filtro;
        c.orden = QStringLiteral(" ORDER BY 4,1 ASC");
        break;
    }
    return c;
}

QString SQLEstadisticasAcervo()
{
    // The totals are sub-queries of their own because the outer join sees only records with
    // copies: it would miss the records without any and the copies linked to none. DISTINCT counts
    // a record with four copies once, while its copies count as 4.
    return QStringLiteral("SELECT (select count(idficha) from analisis.fichas WHERE ficha_no>0 AND tipoficha<>'A') as "
                          "fichastot, ")
           + QStringLiteral("(select count(idejemplar) from analisis.ejemplares) as ejemptot, ")
           + QStringLiteral("count(DISTINCT e.idficha) as fichasefectivas,")
           + QStringLiteral("count(e.idejemplar) as ejemvinculadosafichas,")
           + QStringLiteral("(select count(idficha) from analisis.fichas WHERE ficha_no>0  AND tipoficha='A') as "
                            "fichasanaliticas  ")
           + QStringLiteral("FROM analisis.fichas f INNER JOIN analisis.ejemplares e ON f.idficha=e.idficha WHERE "
                            "f.ficha_no>0;");
}

// Takes the five figures in the column order of SQLEstadisticasAcervo. With 100 records of which
// 90 have copies, and 250 copies of which 240 are linked, it reports 10 empty records and 10
// unprocessed copies; a part whose figure is not above 0 is left out.
QString TextoEstadisticasAcervo(long fichas, long ejemplares, long efectivas, long vinculados, long analiticas)
{
    QString t = QStringLiteral("Acervo global: ") + n(fichas) + QStringLiteral(" ficha(s) y ") + n(ejemplares)
                + QStringLiteral(" ejemplar(es)");
    if (analiticas > 0)
        t += QStringLiteral(", con ") + n(analiticas) + QStringLiteral(" fichas Analíticas ");
    if (fichas - efectivas > 0)
        t += QStringLiteral(", ") + n(fichas - efectivas) + QStringLiteral(" fichas vacía(s) sin ejemplares.");
    if (ejemplares - vinculados > 0)
        t += QStringLiteral(". [") + n(ejemplares - vinculados)
             + QStringLiteral(" ejemplares no procesados (sin enlace a ficha)] ");
    return t;
}

// A mode outside 0 to 3 gives an empty label.
QString EtiquetaModo(int modoBusqueda)
{
    switch (modoBusqueda) {
    case 0: return QStringLiteral("Búsqueda general");
    case 1: return QStringLiteral("Búsqueda por campos");
    case 2: return QStringLiteral("Búsqueda secuencial");
    case 3: return QStringLiteral("Búsqueda combinada");
    default: return {};
    }
}

}  // namespace q9::search
