/// The texts a list window's list gets from a recordset: each cell's text, the amount
/// column's text and the sort key a column header's click orders by.
#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace q9::reports {

/// The item kind that gives the first column a sort key.
inline const QString PrimerCampoNumerico = QStringLiteral("Numérico");

/// A number rounded to a whole one and padded with zeros to eight digits (a minus sign
/// kept); a text that is not a number unchanged.
QString FormatoOchoDigitos(const QVariant &valor);

/// The sort key of a value of a column of type code `tipoCampo` (core::TipoCampo) named
/// `nombreCampo`: dates "yyyymmdd hh:nn:ss"; numbers eight digits; texts eight digits when
/// they read as a number or the name holds "adq" (as written), else none; anything else
/// (booleans, Null …) none. A null text means no key.
QString ClaveOrdenLista(const QVariant &valor, int tipoCampo, const QString &nombreCampo);

/// The amount column's text: the currency form of `regional` (core::LocaleRegional()),
/// "00.00" for Null.
QString TextoMontoLista(const QVariant &valor, const QLocale &regional);

/// A value's text as the recordset gives it: dates "yyyy-mm-dd", timestamps with
/// "hh:mm:ss" after a blank; "" for Null.
QString TextoValor(const QVariant &valor);
/// A number in the currency format of `regional` (core::LocaleRegional(), read once by
/// callers that format many values).
QString TextoMoneda(double valor, const QLocale &regional);

}  // namespace q9::reports
