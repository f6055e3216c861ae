/// Text helpers of MARC field texts shared by the record store and the views: the plain
/// words of a text with "^x" subfield codes, and Roman numerals.
#pragma once

#include <QString>

namespace q9::records {

/// The plain words of a field text with "^x" codes; the argument receives the result too.
QString LimpiaCodigosSubcampo(QString &texto);

/// The value of a Roman numeral; -1 for a blank text, one that does not begin with a
/// numeral letter, or a value beyond 32767.
qint16 RomanoANumero(const QString &texto);

}  // namespace q9::records
