/// Coded fixed fields (DatosFijos, 58 characters) to and from MARC 21 leader codes and 008,
/// through the MARC 21 codes of the record editor's fixed-field lists.
#pragma once

#include <QDateTime>
#include <QString>

namespace q9::interchange {

/// The 40 characters Decodifica008MARC reads from a record: leader/05, 06, 07, 17 and 18
/// (a blank where the leader is short), then the 008 from its position 05, padded with
/// blanks and cut to 40.
QString Entrada008MARC(const QString &lider, const QString &campo008);

/// The 40 characters of Entrada008MARC to the 58-character DatosFijos of the record editor:
/// each coded element the digit of its code's item in the editor's list (editor::
/// DigitoDeCodigoMarc), the dates, place, illustrations and language copied. "-", "#" and
/// "_" read as blanks; the leader codes are read as they stand, the 008 lower-cased. A
/// shorter input gives a shorter result; nothing is reported.
QString Decodifica008MARC(const QString &entrada);

/// DatosFijos and the date the record was entered to the 40 characters of the 008 and the
/// leader pieces 05-07 and 17-18: each coded element the MARC 21 code of its item
/// (editor::CodigoMarcDeDigito), 008/00-05 the date as yymmdd ("000000" when it is no
/// date), dates, place, illustrations and language copied ("#" as a blank). A 008 position
/// whose digit names no item gets the fill character "|"; a leader piece without one keeps
/// what the caller set. False for an empty input (the 008 is then the date and 34 blanks,
/// the leader pieces untouched) and when a digit names no item.
bool Codifica008MARC(const QString &datosFijos, const QString &fecha, QString &lider0507, QString &lider1718,
                     QString &texto008);

/// A record's capture date (the date it was entered here) as the date text of
/// Codifica008MARC; empty for none (a null date, or the record store's 1 January 1900).
QString FechaEntrada008(const QDateTime &fechacaptura);

/// The same for a MARC 21 export, with every output set. Leader/05-07 always hold valid
/// codes: the coded status when it is one (else "n"); the type of record from the material
/// type when it names a kind of material, else the coded "a" or "m" (else "a"); the level "s"
/// for continuing resources, "a" for analytics, else the coded "c" or "m" (else "m").
/// Leader/17-18 are "u" where a digit names no item.
void Codifica008MARC21(const QString &datosFijos, const QString &fecha, qint32 idtipomaterial, QString &lider0507,
                       QString &lider1718, QString &texto008);

}  // namespace q9::interchange
