/*
 * Parses and cleans field text in which a caret plus one character opens a subfield and a doubled
 * caret stands for a caret of the data. MarcasSubcampo is the one scanner that tells the two
 * apart; the functions that cut, search or strip by subfield work from its positions. Undo doubled
 * carets only once a piece has been cut out, because afterwards a data caret looks like a code.
 */
#include "records/textos_marc.h"

#include "core/vb.h"

namespace q9::records {

namespace vb = core::vb;

namespace {
using q9::core::vb::CRLF;
}

// Returns the cleaned text and also leaves it in `texto`. "^aUno :^bDos /" becomes "Uno : Dos".
// Text that does not open with a caret only has its line breaks and outer blanks treated; codes
// further on stay in it.
QString LimpiaCodigosSubcampo(QString &texto)
{
    QString t = vb::Trim(texto);
    texto = t;
    if (t.isEmpty())
        return {};
    t = vb::Trim(t.replace(CRLF, QStringLiteral(" ")));
    if (!t.startsWith(QLatin1Char('^'))) {
        texto = t;
        return t;
    }
    // A leading caret of the data ("^^") is no code.
    if (!t.startsWith(QLatin1String("^^")))
        t = t.mid(2);
    // Each code becomes one blank between the trimmed texts around it; "^^" is a caret.
    const QVector<qsizetype> marcas = MarcasSubcampo(t);
    QString r = SinDuplicados(t.left(marcas.isEmpty() ? t.size() : marcas.first()));
    for (qsizetype k = 0; k < marcas.size(); ++k) {
        const qsizetype inicio = marcas[k] + 2, fin = k + 1 < marcas.size() ? marcas[k + 1] : t.size();
        const QString pieza = SinDuplicados(t.mid(inicio, fin - inicio));
        qsizetype blancos = 0;
        while (blancos < pieza.size() && pieza[blancos] == QLatin1Char(' '))
            ++blancos;
        r = vb::Trim(r) + QLatin1Char(' ') + pieza.mid(blancos);
    }
    t = marcas.isEmpty() ? r : vb::Trim(r);
    // Slash first, then comma: "Uno, /" ends as "Uno", but "Uno /," keeps its slash.
    if (t.endsWith(QLatin1Char('/')))
        t = vb::Trim(t.chopped(1));
    if (t.endsWith(QLatin1Char(',')))
        t = vb::Trim(t.chopped(1));
    texto = t;
    return t;
}

namespace {
bool EsSubcampoDeControl(QChar codigo) { return QStringLiteral("014568").contains(codigo); }
}  // namespace

// Drops the listed subfields with their text: "^aNorte^4aut^d1950" becomes "^aNorte^d1950". The
// other pieces stay coded and their carets doubled, so the result can be parsed again.
QString SinSubcamposDeControl(const QString &texto)
{
    const QVector<qsizetype> marcas = MarcasSubcampo(texto);
    QString r = texto.left(marcas.isEmpty() ? texto.size() : marcas.first());
    for (qsizetype k = 0; k < marcas.size(); ++k) {
        const qsizetype p = marcas[k], sig = k + 1 < marcas.size() ? marcas[k + 1] : texto.size();
        if (p + 1 < texto.size() && EsSubcampoDeControl(texto[p + 1]))
            continue;
        r += QStringView(texto).sliced(p, sig - p);
    }
    return r;
}

QString SubcampoA(const QString &texto)
{
    const QVector<qsizetype> marcas = MarcasSubcampo(texto);
    // Text ahead of the first code wins over any ^a, unless it is only blanks and line breaks.
    if (marcas.isEmpty() || marcas.first() > 0) {
        const QString previo = SinDuplicados(texto.left(marcas.isEmpty() ? texto.size() : marcas.first()));
        if (!vb::Trim(QString(previo).remove(CRLF)).isEmpty())
            return previo;
    }
    for (qsizetype k = 0; k < marcas.size(); ++k) {
        const qsizetype p = marcas[k], sig = k + 1 < marcas.size() ? marcas[k + 1] : texto.size();
        // The first ^a decides, even if it is empty.
        if (p + 1 < texto.size() && texto[p + 1] == QLatin1Char('a'))
            return SinDuplicados(texto.mid(p + 2, sig - p - 2));
    }
    return {};
}

// The inverse of SinDuplicados, for raw data only: a second call would double the carets again.
QString DuplicaCircunflejos(QString datos)
{
    if (datos.contains(QLatin1Char('^')))
        datos.replace(QStringLiteral("^"), QStringLiteral("^^"));
    return datos;
}

QVector<qsizetype> MarcasSubcampo(const QString &texto)
{
    QVector<qsizetype> marcas;
    for (qsizetype i = texto.indexOf(QLatin1Char('^')); i >= 0; i = texto.indexOf(QLatin1Char('^'), i)) {
        // Pairs are consumed from the left, so "^^^a" is a data caret followed by a code at 2. In
        // "^aX^^Y^bZ" the marks are 0 and 6.
        if (i + 1 < texto.size() && texto[i + 1] == QLatin1Char('^')) {
            i += 2;
            continue;
        }
        marcas.append(i);
        i += 2;
        if (i >= texto.size())
            break;
    }
    return marcas;
}

QString SinDuplicados(QString datos)
{
    if (datos.contains(QLatin1String("^^")))
        datos.replace(QStringLiteral("^^"), QStringLiteral("^"));
    return datos;
}

QString ProtegeSeparador(QString texto) { return texto.replace(QChar(u'\u00A6'), QChar(SeparadorEnTexto)); }

QString RestauraSeparador(QString texto) { return texto.replace(QChar(SeparadorEnTexto), QChar(u'\u00A6')); }

namespace {
bool EsMarca(const QString &texto, qsizetype p, QChar codigo, Qt::CaseSensitivity cs)
{
    return p + 1 < texto.size() && QStringView(texto).mid(p + 1, 1).compare(QStringView(&codigo, 1), cs) == 0;
}
}  // namespace

qsizetype PosicionMarca(const QString &texto, QChar codigo, qsizetype desde, Qt::CaseSensitivity cs)
{
    // Scans from the start even when `desde` is larger, since starting midway could land on the
    // second caret of a pair.
    for (const qsizetype p : MarcasSubcampo(texto))
        if (p >= desde && EsMarca(texto, p, codigo, cs))
            return p;
    return -1;
}

// The matching codes vanish and other codes stay: "^aQA^bX" cut at b gives "^aQA" and "X". There
// is at least one part, and the first is empty when the text opens with the code.
QStringList CortaEnMarca(const QString &texto, QChar codigo, Qt::CaseSensitivity cs)
{
    QStringList partes;
    qsizetype desde = 0;
    for (const qsizetype p : MarcasSubcampo(texto)) {
        if (!EsMarca(texto, p, codigo, cs))
            continue;
        partes.append(texto.mid(desde, p - desde));
        desde = p + 2;
    }
    partes.append(texto.mid(desde));
    return partes;
}

bool TienePalabras(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        // Joins a surrogate pair into one character; its halves alone would not count as letters.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        if (QChar::isLetterOrNumber(c))
            return true;
    }
    return false;
}

qint16 RomanoANumero(const QString &texto)
{
    if (vb::Trim(texto).isEmpty())
        return -1;
    if (!QStringLiteral("IVXLCDM").contains(texto.left(1).toUpper()))
        return -1;
    long long suma = 0;
    int anterior = 0;
    // Goes from right to left and subtracts a value smaller than its right neighbour: "XIV" is 5,
    // then 4, then 14. Only the first character must be a numeral; later strangers count 0.
    for (int i = static_cast<int>(texto.size()) - 1; i >= 0; --i) {
        int v = 0;
        switch (texto[i].toUpper().unicode()) {
        case 'M': v = 1000; break;
        case 'D': v = 500; break;
        case 'C': v = 100; break;
        case 'L': v = 50; break;
        case 'X': v = 10; break;
        case 'V': v = 5; break;
        case 'I': v = 1; break;
        default: v = 0;
        }
        suma += v < anterior ? -v : v;
        anterior = v;
    }
    // A value that does not fit the 16-bit result is not taken as a numeral.
    if (suma > 32767 || suma < -32768)
        return -1;
    return static_cast<qint16>(suma);
}

}  // namespace q9::records
