/*
 * Turns QVariant values into SQL literals or display text according to a type code. The public
 * formatters first turn away codes outside 0 to 4, then settle null, then let one reader per kind
 * (number, date, boolean) say whether the value can be read. Readers report failure apart from the
 * value, and each formatter picks its own fallback, so one unreadable value may end as NULL,
 * FALSE, "1" or "False". Text goes through the escaping functions at the end, which differ in
 * trimming and in the characters they cover.
 */
#include "core/literales.h"

#include "core/vb.h"

#include <cmath>

namespace q9::core {
namespace {

bool esNulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Whole values print as plain digits, since 'g' with 15 digits would write 1e15 as "1e+15". The
// 9.0e15 limit lies below 2^53, so the double still holds the whole number exactly and the cast
// cannot overflow. Fractions keep 15 significant digits: 0.1 + 0.2 gives "0.3".
QString numeroTexto(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
        return QString::number(static_cast<long long>(d));
    return QString::number(d, 'g', 15);
}

// "value + 0": numbers as they are, texts when they read whole as a number. An infinity
// or a NaN is no number: SQL has no literal for it.
bool comoNumero(const QVariant &v, double &d)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: d = v.toDouble(); return std::isfinite(d);
    // True is -1, as in Visual Basic, so a true boolean formatted with type 0 gives -1, not 1.
    case QMetaType::Bool: d = v.toBool() ? -1 : 0; return true;
    default: break;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty() || !vb::IsNumeric(t))
        return false;
    QString limpio = t;
    limpio.remove(QLatin1Char(','));
    bool ok = false;
    d = limpio.toDouble(&ok);
    if (!ok)
        d = vb::Val(limpio);
    return std::isfinite(d);
}

QDateTime comoFecha(const QVariant &v, bool &ok)
{
    ok = true;
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QDateTime f = vb::CDate(v.toString());
    ok = f.isValid();
    return f;
}

QString literalFecha(const QDateTime &f)
{
    // Milliseconds and time zone are dropped; the literal carries the date's own clock time.
    return QLatin1Char('\'') + f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
}

// `b` is written only when the result is true, so callers start it at false. Numbers are true when
// not 0; text may be a Spanish or English word or a numeric text such as "-1".
bool comoBooleano(const QVariant &v, bool &b)
{
    switch (v.typeId()) {
    case QMetaType::Bool: b = v.toBool(); return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Float: b = v.toDouble() != 0; return true;
    default: break;
    }
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0) {
        b = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("falso"), Qt::CaseInsensitive) == 0) {
        b = false;
        return true;
    }
    double d = 0;
    if (!t.isEmpty() && vb::IsNumeric(t) && comoNumero(t, d)) {
        b = d != 0;
        return true;
    }
    return false;
}

}  // namespace

QString FormatoSQL(const QVariant &valor, long tipo)
{
    if (tipo < 0 || tipo > 4)
        return {};
    if (esNulo(valor))
        return QStringLiteral("NULL");
    switch (tipo) {
    case 0:
    case 1: {
        double d = 0;
        if (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())
            return QStringLiteral("NULL");
        return comoNumero(valor, d) ? numeroTexto(d) : QStringLiteral("NULL");
    }
    case 2: {
        QString t = valor.toString();
        // NUL characters go before trimming, so blanks next to one at either end are trimmed as
        // well. Text left empty becomes '' and not NULL.
        t.remove(QChar(0));
        t = vb::Trim(t);
        if (t.isEmpty())
            return QStringLiteral("''");
        return QLatin1Char('\'') + EscaparLiteralTexto(t) + QLatin1Char('\'');
    }
    case 3: {
        bool ok = false;
        const QDateTime f = comoFecha(valor, ok);
        return ok ? literalFecha(f) : QStringLiteral("NULL");
    }
    default: {
        bool b = false;
        // An unreadable boolean is NULL here, while FormatoSQLCampo makes it FALSE.
        if (!comoBooleano(valor, b))
            return QStringLiteral("NULL");
        return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    }
}

// Unlike FormatoSQL, keeps text as it is: no trimming, NUL characters left in, and "?" not
// escaped.
QString FormatoSQLCampo(const QVariant &campo, long tipo)
{
    if (tipo < 0 || tipo > 4)
        return {};
    if (esNulo(campo))
        return QStringLiteral("NULL");
    switch (tipo) {
    case 0:
    case 1: {
        double d = 0;
        return comoNumero(campo, d) ? numeroTexto(d) : QStringLiteral("NULL");
    }
    case 2: return QLatin1Char('\'') + DuplicarApostrofos(campo.toString()) + QLatin1Char('\'');
    case 3: {
        bool ok = false;
        const QDateTime f = comoFecha(campo, ok);
        return ok ? literalFecha(f) : QStringLiteral("NULL");
    }
    default: {
        bool b = false;
        return comoBooleano(campo, b) && b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    }
}

// Null and unreadable numbers or dates both show as "1", and booleans as "False". A date style
// outside the known ones gives an empty string.
QVariant FormatoTextoCampo(const QVariant &campo, long tipo, const QString &estiloFecha)
{
    if (tipo < 0 || tipo > 4)
        return QString();
    const bool nulo = esNulo(campo);
    switch (tipo) {
    case 0:
    case 1: {
        if (nulo)
            return QStringLiteral("1");
        double d = 0;
        return comoNumero(campo, d) ? numeroTexto(d) : QStringLiteral("1");
    }
    case 2: return nulo ? QString() : campo.toString();
    case 3: {
        if (nulo)
            return QStringLiteral("1");
        bool ok = false;
        const QDateTime f = comoFecha(campo, ok);
        if (!ok)
            return QStringLiteral("1");
        const QString estilo = estiloFecha.toUpper();
        if (estilo == QLatin1String("ISO"))
            return f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (estilo.isEmpty() || estilo == QLatin1String("LATIN"))
            return f.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
        if (estilo == QLatin1String("US"))
            return f.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
        return QString();
    }
    default: {
        bool b = false;
        const bool verdadero = !nulo && comoBooleano(campo, b) && b;
        return verdadero ? QStringLiteral("True") : QStringLiteral("False");
    }
    }
}

// Neither replacement adds the character the other looks for, so their order does not matter:
// a\b'c becomes a\\b''c.
QString DuplicarApostrofos(const QString &texto)
{
    QString t = texto;
    ReemplazarCaracter(t, QLatin1Char('\\'), QLatin1String("\\\\"));
    ReemplazarCaracter(t, QLatin1Char('\''), QLatin1String("''"));
    return t;
}

QString EscaparLiteralTexto(const QString &texto)
{
    // The backslashes must be doubled before "?" is escaped; the other way round, the one added in
    // "\?" would be doubled too. The text O'Hara? becomes O''Hara\?.
    QString t = DuplicarApostrofos(texto);
    return ReemplazarCaracter(t, QLatin1Char('?'), QLatin1String("\\?"));
}

QString EscaparTextoSQL(const QString &texto, bool recortar)
{
    QString t = recortar ? vb::Trim(texto) : texto;
    ReemplazarCaracter(t, QLatin1Char('\''), QLatin1String("''"));
    ReemplazarCaracter(t, QLatin1Char('\\'), QLatin1String("\\\\"));
    return t;
}

}  // namespace q9::core
