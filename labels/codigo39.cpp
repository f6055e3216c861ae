#include "labels/codigo39.h"

#include <algorithm>
#include <limits>

namespace q9::labels {

namespace {

struct Patron {
    char caracter;
    const char *anchos;  // bar, space, bar … bar; "1" wide
};

// The whole Code 39 set (ISO/IEC 16388), "*" being the start and stop character.
constexpr Patron kPatrones[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
};

const ErrorEtiqueta kDesbordamiento{6, QStringLiteral("Desbordamiento")};

bool CabeEn32(qint64 v)
{
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

/// The first character of `texto` that the symbol cannot carry: anything outside the
/// table, or a "*" other than the caller's start and stop. Empty when every one fits.
QString CaracterNoAdmitido(const QString &texto)
{
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('*') ? (i == 0 || i == n - 1) : !PatronCodigo39(QString(c)).isEmpty())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && texto.at(i + 1).isLowSurrogate())
            return texto.mid(i, 2);
        return QString(c);
    }
    return {};
}

/// The accession number inside the caller's start and stop characters.
QString SinInicioNiFin(QString texto)
{
    if (texto.size() >= 2 && texto.startsWith(QLatin1Char('*')) && texto.endsWith(QLatin1Char('*')))
        return texto.mid(1, texto.size() - 2);
    return texto;
}

}  // namespace

QString PatronCodigo39(const QString &caracter)
{
    if (caracter.size() != 1)
        return {};
    char16_t c = caracter.at(0).unicode();
    if (c >= u'a' && c <= u'z')
        c = char16_t(c - u'a' + u'A');
    const auto *p = std::find_if(std::begin(kPatrones), std::end(kPatrones),
                                 [c](const Patron &x) { return char16_t(x.caracter) == c; });
    return p == std::end(kPatrones) ? QString() : QString::fromLatin1(p->anchos);
}

ErrorEtiqueta DibujaCodigo39(SuperficieEtiqueta &superficie, const QString &texto, qint32 &left, qint32 top,
                             qint32 right, qint32 bottom)
{
    // Surfaces wider than 5000 units are the printer (twips). On paper every element is
    // trimmed so that ink spread does not widen the bars, but never by more than half a
    // module, or narrow bars would vanish; a printer without ink (a PDF file) draws the
    // widths as they are.
    const bool impresora = superficie.ScaleWidth() > 5000;
    qint64 izquierda = left;
    if (!impresora && superficie.ScaleWidth() == 242)
        izquierda += 10;
    const qint64 diferencia = qint64(right) - izquierda;
    const qint64 ancho = diferencia - (impresora ? 1 : 3);
    if (!CabeEn32(izquierda) || !CabeEn32(diferencia) || !CabeEn32(ancho))
        return kDesbordamiento;
    left = qint32(izquierda);

    const QString malo = CaracterNoAdmitido(texto);
    if (!malo.isEmpty())
        return {5, QStringLiteral("Carácter no admitido por el código 39: '%1' en '%2'")
                       .arg(malo, SinInicioNiFin(texto))};

    const qsizetype n = texto.size();
    float b = float(double(ancho) / double(16 * n - 1));
    if (!(b > 0))
        b = 0.1f;
    const float d = !impresora ? 0.01f : superficie.ExtiendeTinta() ? std::min(8.0f, b / 2) : 0.0f;

    superficie.DrawWidth = 1;
    float x = float(left);
    for (qsizetype i = 0; i < n; ++i) {
        const QString patron = PatronCodigo39(QString(texto.at(i)));
        for (qsizetype j = 0; j < patron.size(); ++j) {
            const float w = patron.at(j) == QLatin1Char('1') ? 3 * b : b;
            if (w - d > 0)
                superficie.Caja(x, top, x + w - d, bottom, j % 2 == 0 ? ColorNegro : ColorBlanco, true);
            x += w;
        }
        if (i < n - 1)
            superficie.Caja(x, top, x + b, bottom, ColorBlanco, true);
        x += b;
    }
    return {};
}

}  // namespace q9::labels
