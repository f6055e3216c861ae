/// Renumbering the record on show (F6 of the search window): its number, library and
/// material type, in the record, its index words, its copies and its processing tasks.
#pragma once

#include <QString>

namespace q9::search {

/// The four statements for record `idficha`, with the placeholders ph_ficha, ph_bib and
/// ph_tpm still in them.
QString SQLRenumeracion(qint32 idficha);
/// The statements with the placeholders replaced by the new values.
QString SQLRenumeracion(qint32 idficha, qint32 numero, qint32 biblioteca, qint32 tipo);

/// Writes the new number, library and type in one transaction, under the library's
/// numbering lock, after checking again that no other record holds the number in the
/// numbering series of that library (and type, with one series per type). On failure
/// nothing is written and `error` says why.
bool RenumerarFicha(qint32 idficha, qint32 numero, qint32 biblioteca, qint32 tipo, QString &error);

}  // namespace q9::search
