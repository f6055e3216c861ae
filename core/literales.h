/// SQL literal builders: every value from outside the program enters SQL text through
/// these (or as a bound parameter). Exact under standard_conforming_strings = off.
#pragma once

#include <QString>
#include <QVariant>

namespace q9::core {

/// Type codes: 0 and 1 number, 2 text, 3 date and time, 4 boolean.
QString FormatoSQL(const QVariant &valor, long tipo);
QString FormatoSQLCampo(const QVariant &campo, long tipo);
/// A field's value as display text. Date styles "ISO", "LATIN" (or empty), "US".
QVariant FormatoTextoCampo(const QVariant &campo, long tipo, const QString &estiloFecha = {});
/// Apostrophes (and backslashes) doubled; the caller adds the quotes.
QString DuplicarApostrofos(const QString &texto);
/// What goes between the quotes of a text literal of FormatoSQL, untrimmed: backslashes
/// and apostrophes doubled, "?" escaped.
QString EscaparLiteralTexto(const QString &texto);
QString EscaparTextoSQL(const QString &texto, bool recortar);

/// `t.replace(c, por)`, which sets up a search on every call, only when `c` is in `t`: the
/// literal builders run it several times on every value of a record.
inline QString &ReemplazarCaracter(QString &t, QChar c, QLatin1StringView por)
{
    return t.contains(c) ? t.replace(c, por) : t;
}

}  // namespace q9::core
