/*
 * Turns the free text typed for a bibliographic field into text with "^x" subfield codes and the
 * punctuation that goes before them. AsistenteMARC edits the caller's strings in place: it
 * normalises blanks, hands the text to the one rule its tag selects, and tidies what the rule
 * leaves. The rules rely on that order, since they look for marks with no blanks around them and
 * may leave double blanks behind. The two other public functions stand apart from this path: one
 * cleans indicators, the other splits a text into one coded line per subfield. No state is kept
 * between calls; the assistant only reads the configuration and the session's user.
 */
#include "records/asistente_marc.h"

#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/vb.h"

#include <QStringList>

namespace q9::records {

namespace vb = core::vb;

namespace {

using q9::core::vb::CRLF;
constexpr Qt::CaseSensitivity Exacto = Qt::CaseSensitive;
constexpr Qt::CaseSensitivity Cualquiera = Qt::CaseInsensitive;

// 1-based position of `s` in `t` from `desde`, 0 when absent.
int pos(const QString &t, const QString &s, Qt::CaseSensitivity cs = Exacto, int desde = 1)
{
    // QString::indexOf counts a negative start from the end of the text, so a start of 0 would
    // search only the last character.
    if (desde < 1)
        desde = 1;
    return static_cast<int>(t.indexOf(s, desde - 1, cs)) + 1;
}

bool tiene(const QString &t, const QString &s, Qt::CaseSensitivity cs = Exacto) { return t.contains(s, cs); }

void rep(QString &t, const QString &s, const QString &r, Qt::CaseSensitivity cs = Exacto) { t.replace(s, r, cs); }

// Replaces the first occurrence only.
void rep1(QString &t, const QString &s, const QString &r, Qt::CaseSensitivity cs = Exacto)
{
    // Searched first because QString::replace on a substring would change all its occurrences.
    const int p = static_cast<int>(t.indexOf(s, 0, cs));
    if (p >= 0)
        t.replace(p, s.size(), r);
}

// The text before the first occurrence of `s`, trimmed.
QString antesDe(const QString &t, const QString &s)
{
    const int p = static_cast<int>(t.indexOf(s, 0, Cualquiera));
    // With `s` absent the whole text comes back, so callers test for `s` first when the difference
    // matters.
    return vb::Trim(p < 0 ? t : t.left(p));
}

// How espaciado treats a mark. Simple puts a blank on both sides unless a code or a blank follows;
// Titulo does the same but gives a colon after the first "^c" only the blank behind it;
// Publicacion puts the blank in front in either case.
enum class Variante { Simple, Titulo, Publicacion };

// Spacing of the marks after the rule has placed its subfield codes.
void espaciado(QString &t, const QStringList &marcas, Variante v, QString &TextoDespues)
{
    for (const QString &m : marcas) {
        // `p` is the 1-based place to search from. A mark in position 1 ends the search for that
        // mark, just as an absent one does.
        int p = 1;
        for (;;) {
            // The caller's string serves as scratch for the character after the mark. It is
            // cleared before each search, so it is empty when the loop ends.
            TextoDespues.clear();
            p = pos(t, m, Exacto, p);
            if (p <= 1)
                break;
            TextoDespues = t.mid(p, 1);
            // VB meaning: a class holding "^" and the blank.
            const bool codigoOBlanco = vb::Like(TextoDespues, QStringLiteral("[^ ]"));
            if (v == Variante::Publicacion) {
                // The blank in front is added even if one is already there; the double blank is
                // collapsed at the end of AsistenteMARC.
                t = t.left(p - 1) + (codigoOBlanco ? QLatin1Char(' ') + m : QLatin1Char(' ') + m + QLatin1Char(' '))
                    + t.mid(p);
            } else if (!codigoOBlanco) {
                const int c = pos(t, QStringLiteral("^c"));
                if (v == Variante::Titulo && m == QLatin1String(":") && c > 0 && p > c)
                    t = t.left(p - 1) + QStringLiteral(": ") + t.mid(p);
                else
                    t = t.left(p - 1) + QLatin1Char(' ') + m + QLatin1Char(' ') + t.mid(p);
            }
            // Steps past the mark in each branch: an added blank moves the mark to p + 1, and with
            // none added the skipped character is a "^" or a blank. Without this the same mark
            // would be found again without end.
            p += 2;
        }
    }
}

void reglaISBN(QString &t)
{
    rep(t, QStringLiteral(" \\"), QStringLiteral("\\"));
    rep(t, QStringLiteral("\\ "), QStringLiteral("\\"));
    rep(t, QStringLiteral(" /"), QStringLiteral("\\"));
    rep(t, QStringLiteral("/ "), QStringLiteral("\\"));
    rep(t, QStringLiteral("\\"), QStringLiteral("^a"));
    rep(t, QStringLiteral("^a "), QStringLiteral("^a"));
}

void reglaClasificacion(QString &t)
{
    rep(t, QStringLiteral("  "), QStringLiteral(" "));
    if (!t.startsWith(QLatin1String("^a")))
        t = QStringLiteral("^a") + t;
}

// Builds title, remainder and responsibility. "Aves : guia / Ruiz" arrives as "Aves:guia/Ruiz" and
// leaves as "^aAves :^bguia /^cRuiz".
void reglaTitulo(QString &t, QString &antes, QString &despues)
{
    if (!t.startsWith(QLatin1Char('^')))
        t = QStringLiteral("^a") + t;
    const int b = pos(t, QStringLiteral("^b"), Cualquiera);
    // Where the responsibility part begins: the first slash or, without one, "^c"; 0 when there is
    // neither.
    int l = pos(t, QStringLiteral("/"));
    if (l == 0)
        l = pos(t, QStringLiteral("^c"));
    if (b == 0) {
        // Precedence goes by this list, not by position: a semicolon before the limit takes "^b"
        // even if a colon stands earlier. For an absent mark pos gives 0, which passes the test,
        // but rep1 then changes nothing.
        for (const QString &m : {QStringLiteral(";"), QStringLiteral(":"), QStringLiteral("=")}) {
            if (l == 0 || pos(t, m) < l)
                rep1(t, m, m + QStringLiteral("^b"), Cualquiera);
            if (tiene(t, QStringLiteral("^b"), Cualquiera))
                break;
        }
    }
    // `b` still tells whether "^b" was typed by the user; one that no mark introduces gets a
    // colon.
    if (b != 0 && !tiene(t, QStringLiteral(":^b"), Cualquiera) && !tiene(t, QStringLiteral("=^b"), Cualquiera)
        && !tiene(t, QStringLiteral(";^b"), Cualquiera))
        rep1(t, QStringLiteral("^b"), QStringLiteral(":^b"));
    if (!tiene(t, QStringLiteral("^c"), Cualquiera))
        rep1(t, QStringLiteral("/"), QStringLiteral("/^c"), Cualquiera);
    else if (!tiene(t, QStringLiteral("/")))
        rep1(t, QStringLiteral("^c"), QStringLiteral("/^c"), Cualquiera);
    // espaciado skips a mark followed by a code, so the blank in front of these has to be added
    // here.
    for (const QString &m : {QStringLiteral(";"), QStringLiteral(":"), QStringLiteral("=")})
        rep(t, m + QStringLiteral("^b"), QLatin1Char(' ') + m + QStringLiteral("^b"), Cualquiera);
    rep(t, QStringLiteral("/^c"), QStringLiteral(" /^c"), Cualquiera);
    espaciado(t, {QStringLiteral(";"), QStringLiteral(":"), QStringLiteral("="), QStringLiteral("/")}, Variante::Titulo,
              despues);
    antes.clear();
    despues.clear();
}

// Same scheme as the title with only "/" and "=", the slash tried first: "2a ed./rev. por Ruiz"
// becomes "^a2a ed. /^brev. por Ruiz".
void reglaEdicion(QString &t, QString &antes, QString &despues)
{
    if (!t.startsWith(QLatin1Char('^')))
        t = QStringLiteral("^a") + t;
    if (!tiene(t, QStringLiteral("^b"), Cualquiera)) {
        for (const QString &m : {QStringLiteral("/"), QStringLiteral("=")}) {
            rep1(t, m, m + QStringLiteral("^b"), Cualquiera);
            if (tiene(t, QStringLiteral("^b"), Cualquiera))
                break;
        }
    } else if (!tiene(t, QStringLiteral("=^b"), Cualquiera) && !tiene(t, QStringLiteral("/^b"), Cualquiera)) {
        // The blank written here and the one added below make two; AsistenteMARC collapses them
        // afterwards.
        rep1(t, QStringLiteral("^b"), QStringLiteral(" /^b"), Cualquiera);
    }
    for (const QString &m : {QStringLiteral("="), QStringLiteral("/")})
        rep(t, m + QStringLiteral("^b"), QLatin1Char(' ') + m + QStringLiteral("^b"), Cualquiera);
    espaciado(t, {QStringLiteral("="), QStringLiteral("/")}, Variante::Simple, despues);
    antes.clear();
    despues.clear();
}

// Builds place, publisher and date: "^aMadrid:Alianza,1999" ends, after the caller's clean-up, as
// "^aMadrid :^bAlianza,^c1999". Unlike the title rule it puts no "^a" in front of a text that
// lacks one.
void reglaPublicacion(QString &t, QString &despues)
{
    // Further places of publication; the first two characters stay as they are.
    const QString desde3 = t.mid(2);
    // Looking from the third character keeps an initial "^a" from being taken for a second place.
    if (tiene(desde3, QStringLiteral("^a"), Cualquiera)) {
        if (!tiene(desde3, QStringLiteral(";^a"), Cualquiera))
            t = t.left(2) + QString(desde3).replace(QStringLiteral("^a"), QStringLiteral(" ;^a"), Cualquiera);
    } else if (tiene(desde3, QStringLiteral(";"))) {
        t = t.left(2) + QString(desde3).replace(QStringLiteral(";"), QStringLiteral(" ;^a"));
    }
    // Publisher.
    if (!tiene(t, QStringLiteral("^b"), Cualquiera)) {
        if (tiene(t, QStringLiteral(":")))
            rep(t, QStringLiteral(":"), QStringLiteral(":^b"));
    } else {
        int p = pos(t, QStringLiteral("^b"), Cualquiera);
        while (p > 0) {
            // `p` is 1-based, so t[p - 2] is the character before "^". After the insertion `p`
            // moves on to point at the same "^b", and the next search starts behind it.
            if (p > 1 && t[p - 2] != QLatin1Char(':')) {
                t.insert(p - 1, QLatin1Char(':'));
                ++p;
            }
            p = pos(t, QStringLiteral("^b"), Cualquiera, p + 2);
        }
    }
    rep(t, QStringLiteral(",:"), QStringLiteral(" :"));
    rep(t, QStringLiteral(": ;"), QStringLiteral(" ;"), Cualquiera);
    if (t.startsWith(QLatin1String(":^b"), Cualquiera))
        rep(t, QStringLiteral(":^b"), QStringLiteral("^b"), Cualquiera);
    else
        rep(t, QStringLiteral(":^b"), QStringLiteral(" :^b"), Cualquiera);
    espaciado(t, {QStringLiteral(":"), QStringLiteral(","), QStringLiteral(";")}, Variante::Publicacion, despues);
    // The publication spacing has just put a blank before each comma it handled; this removes it.
    rep(t, QStringLiteral(" ,"), QStringLiteral(","));
    // Date after the last comma.
    if (!tiene(t, QStringLiteral("^c"), Cualquiera)) {
        const int coma = static_cast<int>(t.lastIndexOf(QLatin1Char(','))) + 1;
        // The comma counts as the date's only when it follows the first "^b"; with no "^b", pos
        // gives 0 and the last comma qualifies. As `coma` is 1-based, it is also the 0-based index
        // just behind the comma.
        if (coma > 0 && coma > pos(t, QStringLiteral("^b"), Cualquiera))
            t.insert(coma, QStringLiteral("^c"));
    } else {
        if (pos(t, QStringLiteral("^c"), Cualquiera) != 1 && !tiene(t, QStringLiteral(",^c"), Cualquiera))
            rep(t, QStringLiteral("^c"), QStringLiteral(",^c"), Cualquiera);
        while (tiene(t, QStringLiteral(",,")))
            rep(t, QStringLiteral(",,"), QStringLiteral(","));
    }
    // A colon still followed by a blank got no code above, which happens when the text already
    // held a "^b" elsewhere.
    rep(t, QStringLiteral(": "), QStringLiteral(":^b"), Cualquiera);
    // Place of manufacture and manufacturer.
    const int e = pos(t, QStringLiteral("^e"), Cualquiera);
    // The publisher step codes colons as "^b" even behind "^e", so the first one there is turned
    // into "^f". The exact search guarantees that the case-blind one below also finds something,
    // which keeps b - 1 a valid index.
    if (e > 0 && pos(t, QStringLiteral("^b"), Exacto, e) > 0) {
        const int b = pos(t, QStringLiteral("^b"), Cualquiera, e);
        t.replace(b - 1, 2, QStringLiteral("^f"));
    }
    t = vb::Trim(t);
}

// Codes dimensions after ";", other details after ":" and accompanying material after "+". "200
// p.:il.;21 cm+1 CD" becomes "200 p. :^bil. ;^c21 cm +^e1 CD".
void reglaDescripcionFisica(QString &t)
{
    rep(t, QStringLiteral("//"), QStringLiteral(";"));
    if (!tiene(t, QStringLiteral("^c"), Cualquiera)) {
        if (tiene(t, QStringLiteral(";")))
            rep1(t, QStringLiteral(";"), QStringLiteral(";^c"), Cualquiera);
    } else {
        // antesDe trims, so a semicolon separated from the code by blanks still counts as present
        // and is not doubled.
        const QString antes = antesDe(t, QStringLiteral("^c"));
        if (!antes.isEmpty() && !antes.endsWith(QLatin1Char(';')))
            rep1(t, QStringLiteral("^c"), QStringLiteral(";^c"), Cualquiera);
    }
    if (!tiene(t, QStringLiteral(" ;^c"), Cualquiera))
        rep1(t, QStringLiteral(";^c"), QStringLiteral(" ;^c"), Cualquiera);
    if (tiene(t, QStringLiteral("^b"), Cualquiera)) {
        const QString antes = antesDe(t, QStringLiteral("^b"));
        if (!antes.isEmpty() && !antes.endsWith(QLatin1Char(':')))
            rep1(t, QStringLiteral("^b"), QStringLiteral(":^b"), Cualquiera);
    } else {
        rep1(t, QStringLiteral(": ^c"), QStringLiteral(";^c"), Cualquiera);
        rep1(t, QStringLiteral(":^c"), QStringLiteral(";^c"), Cualquiera);
        if (tiene(t, QStringLiteral(":")))
            rep1(t, QStringLiteral(":"), QStringLiteral(":^b"), Cualquiera);
    }
    if (!tiene(t, QStringLiteral(" :^b"), Cualquiera))
        rep1(t, QStringLiteral(":^b"), QStringLiteral(" :^b"), Cualquiera);
    if (tiene(t, QStringLiteral("^e"), Cualquiera)) {
        const QString antes = antesDe(t, QStringLiteral("^e"));
        if (!antes.isEmpty() && !antes.endsWith(QLatin1Char('+')))
            rep1(t, QStringLiteral("^e"), QStringLiteral("+^e"), Cualquiera);
    } else if (tiene(t, QStringLiteral("+"))) {
        rep1(t, QStringLiteral("+"), QStringLiteral("+^e"), Cualquiera);
    }
    if (!tiene(t, QStringLiteral(" +^e"), Cualquiera))
        rep1(t, QStringLiteral("+^e"), QStringLiteral(" +^e"), Cualquiera);
    // AsistenteMARC does not strip the blanks around "+", so "cm + 1 CD" would otherwise keep one
    // behind the code.
    rep1(t, QStringLiteral("+^e "), QStringLiteral("+^e"), Cualquiera);
    rep(t, QStringLiteral(" ,"), QStringLiteral(","));
}

// Codes the volume number after a semicolon: "Austral;12" becomes "Austral ;^v12". A typed "^n" is
// first turned into "^v", so both follow one path.
void reglaSerie(QString &t, QString &despues)
{
    rep(t, QStringLiteral("^n"), QStringLiteral("^v"));
    if (!tiene(t, QStringLiteral("^v")))
        rep(t, QStringLiteral(";"), QStringLiteral(";^v"), Cualquiera);
    else if (!tiene(t, QStringLiteral(";^v"), Cualquiera))
        rep(t, QStringLiteral("^v"), QStringLiteral(";^v"), Cualquiera);
    rep(t, QStringLiteral(";^v"), QStringLiteral(" ;^v"), Cualquiera);
    espaciado(t, {QStringLiteral(";"), QStringLiteral(":"), QStringLiteral("="), QStringLiteral("/")}, Variante::Simple,
              despues);
}

// Starts a new line with "^a" at each separator: "Uno / Dos" becomes "Uno", a line break and
// "^aDos", the blank behind "^a" being dropped by the caller. In 501, 505 and 780 a slash stays as
// text and only the backslash separates.
void reglaLineas(const QString &tag, QString &t)
{
    rep(t, QStringLiteral(" \\"), QStringLiteral("\\"));
    rep(t, QStringLiteral("\\ "), QStringLiteral("\\"));
    if (tag != QLatin1String("505") && tag != QLatin1String("501") && tag != QLatin1String("780")) {
        rep(t, QStringLiteral(" /"), QStringLiteral("\\"));
        rep(t, QStringLiteral("/ "), QStringLiteral("\\"));
    }
    rep(t, QStringLiteral("\\"), CRLF + QStringLiteral("^a"));
}

void sinBlancosDobles(QString &t)
{
    // One replacement pass does not look again at its own output: four blanks become two, and only
    // the next pass leaves one.
    while (tiene(t, QStringLiteral("  ")))
        rep(t, QStringLiteral("  "), QStringLiteral(" "));
}

}  // namespace

// `Tag` is compared without leading zeros ("20", not "020"). `TextoAntes` and `TextoDespues` are
// emptied for 245 and 250, only the second for 260 and 490, and otherwise keep their values.
void AsistenteMARC(QString &Tag, QString &Texto, QString &TextoAntes, QString &TextoDespues)
{
    bool encontrado = false;
    const QString apagado = core::ObtenerValorConfiguracion(QStringLiteral("MARC_ASSIST_OFF"), encontrado);
    // The setting lists users between bars. With "|ana|luis|" both are left with their text
    // unchanged, while "an" does not match because the bars are part of the search.
    if (apagado.contains(QLatin1Char('|') + core::sesion().UsuarioActual + QLatin1Char('|')))
        return;
    // Only tags 500 to 599 keep their typed line breaks.
    if (!vb::Like(Tag, QStringLiteral("[5][0-9][0-9]")))
        Texto.remove(CRLF);
    static const QStringList conPuntuacion = {QStringLiteral("245"), QStringLiteral("250"), QStringLiteral("260"),
                                              QStringLiteral("300"), QStringLiteral("490")};
    if (conPuntuacion.contains(Tag)) {
        for (const QString &m : {QStringLiteral(";"), QStringLiteral(":"), QStringLiteral("="), QStringLiteral("/"),
                                 QStringLiteral("^")}) {
            // Repeats because each pass takes one blank from either side of a mark, and a run of
            // blanks needs several.
            while (tiene(Texto, QLatin1Char(' ') + m) || tiene(Texto, m + QLatin1Char(' '))) {
                rep(Texto, m + QLatin1Char(' '), m);
                rep(Texto, QLatin1Char(' ') + m, m);
            }
        }
    }
    sinBlancosDobles(Texto);
    if (Tag == QLatin1String("20"))
        reglaISBN(Texto);
    else if (Tag == QLatin1String("50") || Tag == QLatin1String("82"))
        reglaClasificacion(Texto);
    else if (Tag == QLatin1String("245"))
        reglaTitulo(Texto, TextoAntes, TextoDespues);
    else if (Tag == QLatin1String("250"))
        reglaEdicion(Texto, TextoAntes, TextoDespues);
    else if (Tag == QLatin1String("260"))
        reglaPublicacion(Texto, TextoDespues);
    else if (Tag == QLatin1String("300"))
        reglaDescripcionFisica(Texto);
    else if (Tag == QLatin1String("490"))
        reglaSerie(Texto, TextoDespues);
    else if (Tag != QLatin1String("856"))
        reglaLineas(Tag, Texto);
    // Has to precede the replacements below, which remove a single blank behind each code.
    sinBlancosDobles(Texto);
    rep(Texto, QStringLiteral(" ,"), QStringLiteral(","));
    rep(Texto, QStringLiteral("^a "), QStringLiteral("^a"));
    rep(Texto, QStringLiteral("^b "), QStringLiteral("^b"));
    rep(Texto, QStringLiteral("^c "), QStringLiteral("^c"));
}

// Writes "#" for a blank and for the characters typed in its place, so "1 " becomes "1#". The
// argument itself is changed as well as returned; the first parameter is not used.
QString NormalizaIndicadores(const QString &, QString &Indicadores)
{
    if (Indicadores.isEmpty())
        return Indicadores;
    for (const QChar c : {QLatin1Char(' '), QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char('*'), QLatin1Char('_'),
                          QLatin1Char('?'), QLatin1Char('^')})
        Indicadores.replace(c, QLatin1Char('#'));
    return Indicadores;
}

// Gives one subfield per line and leaves the argument unchanged. "Historia -Mexico -Siglo XX"
// becomes the lines "^aHistoria", "^x-Mexico" and "^x-Siglo XX".
QString FormateaSubcampos(const QString &Texto)
{
    if (Texto.isEmpty())
        return {};
    QString t = Texto;
    rep(t, QStringLiteral("^u"), CRLF + QStringLiteral("^u"));
    // Undoes the extra break where "^u" already began a line.
    rep(t, CRLF + CRLF + QStringLiteral("^u"), CRLF + QStringLiteral("^u"));
    // Line breaks and " -" are brought to the backslash, so that a single split finds all the
    // pieces.
    rep(t, CRLF, QStringLiteral("\\"));
    rep(t, QStringLiteral(" -"), QStringLiteral("\\-"));
    rep(t, QStringLiteral("\\\\"), QStringLiteral("\\"));
    QStringList piezas = t.split(QLatin1Char('\\'));
    for (QString &pieza : piezas) {
        QString p = vb::Trim(pieza);
        // Null when the piece does not begin with a code; the size test also protects the access
        // to p[1].
        const QChar codigo = p.size() >= 2 && p[0] == QLatin1Char('^') ? p[1].toLower() : QChar();
        if (p.startsWith(QLatin1Char('-'))) {
            p = QStringLiteral("^x") + p;
        } else if (!codigo.isNull() && QStringLiteral("abcdtq").contains(codigo)) {
            p[1] = codigo;
        } else if (p.startsWith(QLatin1String("^2"))) {
            // kept as it stands
        } else if (codigo == QLatin1Char('u')) {
            p[1] = codigo;
        } else if (!codigo.isNull() && QStringLiteral("vxyz").contains(codigo)) {
            // The dash is added only when missing: "^zMexico" becomes "^z-Mexico", while
            // "^z-Mexico" stays.
            if (p.mid(2, 1) != QLatin1String("-")) {
                p[1] = codigo;
                p.insert(2, QLatin1Char('-'));
            }
        } else if (!codigo.isNull()) {
            p = QStringLiteral("^x-") + p;
            rep(p, QStringLiteral("--"), QStringLiteral("-"));
        } else {
            p = QStringLiteral("^a") + p;
        }
        pieza = p;
    }
    return piezas.join(CRLF);
}

}  // namespace q9::records
