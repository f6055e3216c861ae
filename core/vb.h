/// The run-time rules the program's text and number handling was written against:
/// Val, IsNumeric, banker's rounding, Like, Format, proper case, text compare, Mid.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace q9::core::vb {

/// The line break of the program's texts, messages and SQL.
inline const QString CRLF = QStringLiteral("\r\n");

/// Leading number of a text: blanks anywhere are skipped, reading stops at the first
/// character that cannot continue a number; &H and &O prefixes read hex and octal.
double Val(const QString &texto);
/// A number as the program writes it: a whole value without decimals, any other with up
/// to 15 significant digits.
QString TextoNumero(double valor);
/// Lenient numeric test: blanks around, a sign, thousands commas, a decimal point,
/// an exponent, &H hex.
bool IsNumeric(const QVariant &valor);
/// Round half to even, as the integer conversions do; beyond the 64-bit range the result
/// stays at that end of it, and not a number gives 0.
long long RedondeoBancario(double valor);
double RedondeoBancario(double valor, int decimales);
/// Integer division a \ b: both rounded half to even first, the quotient truncated toward
/// zero. A divisor that rounds to 0 gives 0 (callers keep their divisors above 0).
long long DivEntera(double a, double b);
/// Pattern match: ? one character, * any run, # one digit, [abc], [a-z], [!abc].
/// "^" has no special meaning inside a class. Case-sensitive.
bool Like(const QString &texto, const QString &patron);
/// Date formatting with yyyy yy mmmm mmm mm m dd d dddd ddd hh h nn n ss s AM/PM am/pm,
/// ddddd (short date) and ttttt (time). "mm" right after an hour token means minutes.
/// Named formats: "Medium Date" (dd-mmm-yy), "Medium Time" (hh:nn AM/PM) and "Short Date"
/// (the regional short date).
QString FormatFecha(const QDateTime &fecha, const QString &formato);
/// Number formatting with 0 and # digit places, "," grouping and "." decimals; halves
/// round away from zero. The named format "currency" gives the regional currency text.
QString FormatNumero(double valor, const QString &formato);
/// Every word's first letter upper case, the rest lower case.
QString ProperCase(const QString &texto);
/// Case-insensitive compare: -1, 0 or 1.
int StrCompTexto(const QString &a, const QString &b);
/// 1-based substring; a start past the end gives an empty text.
QString Mid(const QString &texto, int inicio, int largo = -1);
QString Left(const QString &texto, int largo);
QString Right(const QString &texto, int largo);
/// 1-based position of `buscado` from `inicio`, 0 when absent.
int InStr(int inicio, const QString &texto, const QString &buscado);
/// Trim of blanks (spaces) only, at both ends.
QString Trim(const QString &texto);
/// Text-to-date conversion of the forms the program meets: yyyy/mm/dd, yyyy-mm-dd,
/// dd/mm/yyyy, with an optional time. Invalid when it is not a date.
QDateTime CDate(const QString &texto);
/// True when `valor` is a date or converts to one.
bool IsDate(const QVariant &valor);

}  // namespace q9::core::vb
