/// Coded fixed fields (DatosFijos, 58 characters) to and from MARC 21 leader codes and 008.
#pragma once

#include <QString>

namespace q9::interchange {

/// Five leader characters (leader/05-09) followed by 008/05-39, 40 characters in all, to
/// the 58-character DatosFijos of the record editor. A shorter input gives a shorter
/// result; nothing is reported.
QString Decodifica008MARC(const QString &entrada);

/// DatosFijos and the record's date to the 40 characters of the 008 and the leader pieces
/// 05-07 and 17-18. False for an empty input (the 008 is then "000000" and 34 blanks) and
/// for a coded position without a table entry; what each output holds then depends on
/// how far the coding got.
bool Codifica008MARC(const QString &datosFijos, const QString &fecha, QString &lider0507, QString &lider1718,
                     QString &texto008);

/// The same for a MARC 21 export, with every output set. A 008 position whose code has no
/// table entry gets the fill character "|". Leader/05-07 always hold valid codes: the coded
/// status when it is one (else "n"); the type of record from the material type when it names
/// a kind of material, else the coded "a" or "m" (else "a"); the level "s" for continuing
/// resources, "a" for analytics, else the coded "c" or "m" (else "m"). Leader/17-18 are "u"
/// where a code has no table entry. An empty input gives the 008 of Codifica008MARC.
void Codifica008MARC21(const QString &datosFijos, const QString &fecha, qint32 idtipomaterial, QString &lider0507,
                       QString &lider1718, QString &texto008);

}  // namespace q9::interchange
