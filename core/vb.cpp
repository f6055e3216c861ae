/*
 * Converts and formats text, numbers and dates by fixed run-time rules that differ in places from
 * Qt's own, and matches wildcard patterns. The functions keep no state between calls, so they can
 * be called in any order. Some build on others: integer division rounds through RedondeoBancario,
 * IsDate asks CDate, and Like starts the recursive matcher likeDesde at the first character of
 * both texts. Only the named formats "Short Date" and "currency" depend on the regional settings,
 * through LocaleRegional; the other masks give the same text on every workstation.
 */
#include "core/vb.h"

#include "core/utilidades.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace q9::core::vb {

QString TextoNumero(double valor)
{
    // Whole values go through long long because 15 significant digits would turn 1234567890123456
    // into 1.23456789012346e+15. The 9.2e18 bound keeps the cast inside the 64-bit range.
    if (std::isfinite(valor) && valor == std::trunc(valor) && std::fabs(valor) < 9.2e18)
        return QString::number(static_cast<long long>(valor));
    return QString::number(valor, 'g', 15);
}

double Val(const QString &texto)
{
    // Blanks and line breaks go first, even between digits, so "1 2 3" reads as 123.
    QString s;
    for (const QChar c : texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s.append(c);
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)
        || s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const bool hex = s[1].toUpper() == QLatin1Char('H');
        long long v = 0;
        for (int i = 2; i < s.size(); ++i) {
            // For a character that is no digit of the base, d holds no usable value; the test of
            // valido leaves the loop before d is added.
            const int d = hex ? QString(s[i]).toInt(nullptr, 16) : s[i].digitValue();
            const bool valido = hex ? (s[i].isDigit() || QStringLiteral("abcdefABCDEF").contains(s[i]))
                                    : (s[i].isDigit() && s[i].digitValue() < 8);
            if (!valido)
                break;
            v = v * (hex ? 16 : 8) + d;
        }
        // So "&HFFFF" gives -1 and "&H8000" gives -32768, while "&H10000" stays 65536. Octal
        // values are not folded.
        if (hex && v >= 0x8000 && v <= 0xFFFF)
            v -= 0x10000;  // &H values of 16 bits read as signed integers
        return static_cast<double>(v);
    }
    int i = 0;
    QString num;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        num.append(s[i++]);
    bool digitos = false, punto = false;
    while (i < s.size()) {
        if (s[i].isDigit() && s[i].unicode() < 128) {
            num.append(s[i++]);
            digitos = true;
        } else if (s[i] == QLatin1Char('.') && !punto) {
            num.append(s[i++]);
            punto = true;
        } else {
            break;
        }
    }
    if (digitos && i < s.size()
        && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d')
            || s[i] == QLatin1Char('D'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exp.append(s[j++]);
        int k = j;
        while (k < s.size() && s[k].isDigit() && s[k].unicode() < 128)
            exp.append(s[k++]);
        // The exponent joins the number only when digits follow it; "12e" and "12e+" both give 12.
        if (k > j)
            num += exp;
    }
    // A lone sign or point, or an empty text, ends here as 0.
    if (!digitos)
        return 0.0;
    return num.toDouble();
}

bool IsNumeric(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return false;
    // These types count as numeric without a look at their text, Bool among them. Other types are
    // judged by the text they convert to.
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Bool: return true;
    default: break;
    }
    const QString t = valor.toString().trimmed();
    if (t.isEmpty())
        return false;
    static const QRegularExpression hex(QStringLiteral("^&[Hh][0-9A-Fa-f]+$"));
    static const QRegularExpression oct(QStringLiteral("^&[Oo][0-7]+$"));
    // Commas must separate full groups of three: "1,234" passes and "12,34" does not. The sign may
    // also stand at the end, as in "5-". Val is stricter about commas and stops at the first one,
    // so it reads "1,234" as 1.
    static const QRegularExpression num(
        QStringLiteral("^[+-]?\\s*(?:\\d{1,3}(?:,\\d{3})+|\\d+)?(?:\\.\\d*)?(?:[eEdD][+-]?\\d+)?[+-]?$"));
    if (hex.match(t).hasMatch() || oct.match(t).hasMatch())
        return true;
    if (!num.match(t).hasMatch())
        return false;
    // Each part of the pattern is optional, so "+" or "." alone matches it; at least one digit is
    // required here.
    for (const QChar c : t)
        if (c.isDigit())
            return true;
    return false;
}

long long RedondeoBancario(double valor)
{
    // Past the 64-bit range a value stays at its end; not a number gives 0.
    const double r = std::nearbyint(valor);
    if (std::isnan(r))
        return 0;
    // Casting a double outside the 64-bit range is undefined, so both ends are cut off first. The
    // limit lies slightly below the real one, about 9.223e18, and values between the two also go
    // to the end.
    if (r >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

long long DivEntera(double a, double b)
{
    // The zero test looks at the rounded divisor: 0.5 rounds to 0 and gives 0. For 7.5 and 2 the
    // dividend becomes 8 and the result is 4.
    const long long d = RedondeoBancario(b);
    return d == 0 ? 0 : RedondeoBancario(a) / d;
}

double RedondeoBancario(double valor, int decimales)
{
    // Shifts the wanted decimals before the point, rounds there and shifts back. nearbyint follows
    // the current floating-point rounding mode, which is half to even by default: 0.125 with 2
    // decimals becomes 12.5, then 12, then 0.12.
    const double f = std::pow(10.0, decimales);
    return std::nearbyint(valor * f) / f;
}

namespace {

// Matches the rest of t from i against the rest of p from j, and succeeds only when both are used
// up together. Tokens other than the star consume exactly one character of t, so only the star
// needs recursion.
bool likeDesde(const QString &t, int i, const QString &p, int j)
{
    while (j < p.size()) {
        const QChar pc = p[j];
        if (pc == QLatin1Char('*')) {
            // A run of stars means the same as one; skipping it whole avoids useless levels of
            // recursion. A star at the end accepts whatever is left.
            while (j < p.size() && p[j] == QLatin1Char('*'))
                ++j;
            if (j == p.size())
                return true;
            // Tries the rest of the pattern at each possible end of the star's run, the shortest
            // first. Several stars nest these searches, so the cost grows quickly with their
            // number.
            for (int k = i; k <= t.size(); ++k)
                if (likeDesde(t, k, p, j))
                    return true;
            return false;
        }
        // The pattern still needs a character here. The branches below rely on this check when
        // they read t[i].
        if (i >= t.size())
            return false;
        if (pc == QLatin1Char('?')) {
            ++i;
            ++j;
        } else if (pc == QLatin1Char('#')) {
            if (!t[i].isDigit())
                return false;
            ++i;
            ++j;
        } else if (pc == QLatin1Char('[')) {
            const int cierre = p.indexOf(QLatin1Char(']'), j + 1);
            if (cierre < 0) {
                // An unclosed bracket matches itself.
                if (t[i] != pc)
                    return false;
                ++i;
                ++j;
                continue;
            }
            int k = j + 1;
            bool negada = false;
            if (k < cierre && p[k] == QLatin1Char('!')) {
                negada = true;
                ++k;
            }
            bool dentro = false;
            while (k < cierre) {
                // A hyphen forms a range only with a character on both sides inside the brackets;
                // in "[a-]" it stands for itself.
                if (k + 2 < cierre && p[k + 1] == QLatin1Char('-')) {
                    if (t[i] >= p[k] && t[i] <= p[k + 2])
                        dentro = true;
                    k += 3;
                } else {
                    if (t[i] == p[k])
                        dentro = true;
                    ++k;
                }
            }
            // Fails when the character is in a negated class or missing from a plain one.
            if (dentro == negada)
                return false;
            ++i;
            j = cierre + 1;
        } else {
            if (t[i] != pc)
                return false;
            ++i;
            ++j;
        }
    }
    return i == t.size();
}

QString dos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

bool Like(const QString &texto, const QString &patron) { return likeDesde(texto, 0, patron, 0); }

// Walks the format from left to right, replacing runs of token letters and copying other
// characters as written. Needs a valid date when the format holds month or weekday names, because
// month() and dayOfWeek() index the lists directly.
QString FormatFecha(const QDateTime &fecha, const QString &formato)
{
    // Named formats.
    if (formato.compare(QLatin1String("Medium Date"), Qt::CaseInsensitive) == 0)
        return FormatFecha(fecha, QStringLiteral("dd-mmm-yy"));
    if (formato.compare(QLatin1String("Medium Time"), Qt::CaseInsensitive) == 0)
        return FormatFecha(fecha, QStringLiteral("hh:nn AM/PM"));
    if (formato.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0)
        return LocaleRegional().toString(fecha.date(), QLocale::ShortFormat);
    static const QStringList meses = {
        QStringLiteral("enero"),   QStringLiteral("febrero"),   QStringLiteral("marzo"),
        QStringLiteral("abril"),   QStringLiteral("mayo"),      QStringLiteral("junio"),
        QStringLiteral("julio"),   QStringLiteral("agosto"),    QStringLiteral("septiembre"),
        QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    // Monday comes first because dayOfWeek() gives 1 for Monday and 7 for Sunday.
    static const QStringList dias = {QStringLiteral("lunes"),  QStringLiteral("martes"),  QStringLiteral("miércoles"),
                                     QStringLiteral("jueves"), QStringLiteral("viernes"), QStringLiteral("sábado"),
                                     QStringLiteral("domingo")};
    const QDate d = fecha.date();
    const QTime t = fecha.time();
    // Looked up beforehand, because the hour is usually written before the AM/PM mark is reached
    // and must already use the 12-hour clock.
    const bool conAmPm = formato.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
    QString r;
    // True after an hour token and across a following ":", until something else comes. In
    // "dd/mm/yyyy hh:mm" the first mm is therefore the month and the second the minutes.
    bool trasHora = false;
    int i = 0;
    // Length of the run of letter c at the current position, in either case. It does not move i;
    // each branch does that itself.
    auto corre = [&](QChar c) {
        int n = 0;
        while (i + n < formato.size() && formato[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < formato.size()) {
        const QChar c = formato[i].toLower();
        // Tested before the single letters, or the "M" of the mark would be read as a month. The
        // case of its first letter decides between "AM" and "am".
        if (formato.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            const bool mayus = formato[i].isUpper();
            const QString ap = t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            r += mayus ? ap.toUpper() : ap;
            i += 5;
            continue;
        }
        if (c == QLatin1Char('y')) {
            const int n = corre(c);
            r += n >= 3 ? QString::number(d.year()) : dos(d.year() % 100);
            i += n;
        } else if (c == QLatin1Char('m')) {
            const int n = corre(c);
            // Only one or two m's can mean minutes; three or more give a month name even after an
            // hour.
            if (trasHora && n <= 2)
                r += n == 2 ? dos(t.minute()) : QString::number(t.minute());
            else if (n >= 4)
                r += meses[d.month() - 1];
            else if (n == 3)
                r += meses[d.month() - 1].left(3);
            else
                r += n == 2 ? dos(d.month()) : QString::number(d.month());
            i += n;
        } else if (c == QLatin1Char('d')) {
            const int n = corre(c);
            // Five or more d's give a fixed day/month/year order, unlike "Short Date", which
            // follows the regional settings.
            if (n >= 5)
                r += d.toString(QStringLiteral("dd/MM/yyyy"));
            else if (n == 4)
                r += dias[d.dayOfWeek() - 1];
            else if (n == 3)
                r += dias[d.dayOfWeek() - 1].left(3);
            else
                r += n == 2 ? dos(d.day()) : QString::number(d.day());
            i += n;
        } else if (c == QLatin1Char('t') && corre(c) >= 5) {
            r += t.toString(QStringLiteral("HH:mm:ss"));
            i += corre(c);
        } else if (c == QLatin1Char('h')) {
            const int n = corre(c);
            int h = t.hour();
            if (conAmPm) {
                // On the 12-hour clock 0 becomes 12 and 13 becomes 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            r += n >= 2 ? dos(h) : QString::number(h);
            trasHora = true;
            i += n;
            continue;
        } else if (c == QLatin1Char('n')) {
            const int n = corre(c);
            r += n >= 2 ? dos(t.minute()) : QString::number(t.minute());
            i += n;
        } else if (c == QLatin1Char('s')) {
            const int n = corre(c);
            r += n >= 2 ? dos(t.second()) : QString::number(t.second());
            i += n;
        } else {
            r += formato[i++];
            // Only a colon keeps the hour in force, so in "hh mm" the space makes mm the month
            // again.
            if (c != QLatin1Char(':'))
                trasHora = false;
            continue;
        }
        trasHora = false;
    }
    return r;
}

// Reads the mask only by counting its 0 and # places and looking for a comma and a point; other
// characters in it are not written to the result.
QString FormatNumero(double valor, const QString &formato)
{
    // Named format: the regional currency, two decimals, the sign before the symbol.
    if (formato.compare(QLatin1String("currency"), Qt::CaseInsensitive) == 0) {
        const QLocale l = LocaleRegional();
        const QString t = l.toCurrencyString(std::fabs(valor), QString(), 2);
        // The sign is added only when something is left after rounding to cents, so -0.001 shows
        // as zero without a minus.
        return valor < 0 && std::round(std::fabs(valor) * 100) != 0 ? l.negativeSign() + t : t;
    }
    const int punto = formato.indexOf(QLatin1Char('.'));
    const QString entera = punto < 0 ? formato : formato.left(punto);
    const QString decimal = punto < 0 ? QString() : formato.mid(punto + 1);
    // Zeros set the fewest decimals and # adds optional ones: with "0.0#" the value 1.5 is first
    // written "1.50" and then cut to "1.5".
    const int decFijos = decimal.count(QLatin1Char('0'));
    const int decMax = decFijos + decimal.count(QLatin1Char('#'));
    const int entMin = entera.count(QLatin1Char('0'));
    const bool agrupa = entera.contains(QLatin1Char(','));
    // Format rounds half away from zero, unlike the integer conversions.
    const double escala = std::pow(10.0, decMax);
    // With "0.00", 0.125 becomes 12.5, then 13, and gives 0.13, where RedondeoBancario gives 0.12.
    const double redondeado = std::round(std::fabs(valor) * escala) / escala;
    QString texto = QString::number(redondeado, 'f', decMax);
    QString ent = texto.section(QLatin1Char('.'), 0, 0);
    QString dec = texto.section(QLatin1Char('.'), 1);
    while (dec.size() > decFijos && dec.endsWith(QLatin1Char('0')))
        dec.chop(1);
    // A mask without a 0 before the point drops a lone zero: 0.5 with "#.00" gives ".50".
    if (ent == QLatin1String("0") && entMin == 0)
        ent.clear();
    while (ent.size() < entMin)
        ent.prepend(QLatin1Char('0'));
    // Goes from right to left so that inserted commas do not shift the places still to come:
    // 1234567 becomes 1234,567 and then 1,234,567. Padding zeros are grouped too.
    if (agrupa)
        for (int k = ent.size() - 3; k > 0; k -= 3)
            ent.insert(k, QLatin1Char(','));
    QString r = ent;
    // When all optional decimals fall away the point goes with them, so 5 with "0.##" gives "5". A
    // mask that ends in the point, "0.", keeps it and gives "5.".
    if (!dec.isEmpty() || (punto >= 0 && decFijos > 0))
        r += QLatin1Char('.') + dec;
    else if (punto >= 0 && decMax == 0)
        r += QLatin1Char('.');
    if (valor < 0 && redondeado != 0)
        r.prepend(QLatin1Char('-'));
    return r;
}

QString ProperCase(const QString &texto)
{
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar &c : r) {
        // Only white space or a null character starts a new word, so "ANA-MARIA" becomes
        // "Ana-maria".
        if (c.isSpace() || c == QChar(0)) {
            inicio = true;
        } else if (inicio) {
            c = c.toUpper();
            inicio = false;
        }
    }
    return r;
}

int StrCompTexto(const QString &a, const QString &b)
{
    // Qt promises only the sign of the result, so it is reduced to -1, 0 or 1. The order is by
    // character code, not by language: "á" comes after "z".
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A negative largo, the default, takes everything to the end. Mid("abcdef", 3, 2) gives "cd".
QString Mid(const QString &texto, int inicio, int largo)
{
    if (inicio < 1 || inicio > texto.size())
        return {};
    return largo < 0 ? texto.mid(inicio - 1) : texto.mid(inicio - 1, largo);
}

QString Left(const QString &texto, int largo) { return largo <= 0 ? QString() : texto.left(largo); }
QString Right(const QString &texto, int largo) { return largo <= 0 ? QString() : texto.right(largo); }

int InStr(int inicio, const QString &texto, const QString &buscado)
{
    // A start one past the end is still allowed, so that an empty search text there returns the
    // start itself.
    if (inicio < 1 || inicio > texto.size() + 1)
        return 0;
    if (buscado.isEmpty())
        return inicio;
    // indexOf counts from 0 and gives -1 when absent; adding 1 turns these into a 1-based position
    // and 0.
    return texto.indexOf(buscado, inicio - 1) + 1;
}

QString Trim(const QString &texto)
{
    int a = 0, b = texto.size();
    while (a < b && texto[a] == QLatin1Char(' '))
        ++a;
    while (b > a && texto[b - 1] == QLatin1Char(' '))
        --b;
    return texto.mid(a, b - a);
}

// Tries the year-first form, then the day-first one, so 03/04/2024 is 3 April. Both patterns keep
// the time in groups 4 to 7, which lets the code after the branch read either match.
QDateTime CDate(const QString &texto)
{
    static const QRegularExpression ymd(
        QStringLiteral("^\\s*(\\d{4})[/\\-.](\\d{1,2})[/\\-.](\\d{1,2})(?:[ "
                       "T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\.\\d+)?\\s*([AaPp]\\.?\\s*[Mm]\\.?)?)?\\s*$"));
    static const QRegularExpression dmy(
        QStringLiteral("^\\s*(\\d{1,2})[/\\-.](\\d{1,2})[/"
                       "\\-.](\\d{2,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp]\\.?\\s*[Mm]\\.?)?)?\\s*$"));
    int anio = 0, mes = 0, dia = 0;
    QRegularExpressionMatch m = ymd.match(texto);
    if (m.hasMatch()) {
        anio = m.captured(1).toInt();
        mes = m.captured(2).toInt();
        dia = m.captured(3).toInt();
    } else {
        m = dmy.match(texto);
        if (!m.hasMatch())
            return {};
        dia = m.captured(1).toInt();
        mes = m.captured(2).toInt();
        anio = m.captured(3).toInt();
        // Two-digit years split at 30: 29 gives 2029 and 30 gives 1930.
        if (m.capturedLength(3) == 2)
            anio += anio < 30 ? 2000 : 1900;
    }
    const QDate fecha(anio, mes, dia);
    if (!fecha.isValid())
        return {};
    // A missing time leaves these groups empty, and toInt turns them into 0, hence midnight.
    int h = m.captured(4).toInt();
    const int mi = m.captured(5).toInt();
    const int s = m.captured(6).toInt();
    const QString ap = m.captured(7).toLower();
    if (!ap.isEmpty()) {
        // 12 pm stays 12 and 12 am becomes 0. An hour already above 12 is not raised again.
        if (ap.startsWith(QLatin1Char('p')) && h < 12)
            h += 12;
        if (ap.startsWith(QLatin1Char('a')) && h == 12)
            h = 0;
    }
    const QTime hora(h, mi, s);
    if (!hora.isValid())
        return {};
    return QDateTime(fecha, hora);
}

bool IsDate(const QVariant &valor)
{
    // For date types the type alone decides; a text must pass CDate, and other types, numbers
    // included, are no dates.
    if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime)
        return true;
    return valor.typeId() == QMetaType::QString && CDate(valor.toString()).isValid();
}

}  // namespace q9::core::vb
