/// The cross-reference table analisis.crossref, derived from a record's linked subfield
/// rows and the catalogues: one row per heading, subdivision, note, place and date.
#pragma once

#include <QString>

namespace q9::records {

/// For a record (`idficha` 1 or more) replaces its rows; for 0 or less only checks the
/// connection and hands back in `SentenciaSQL` the statements that build the whole table.
bool actualizaCrossref(qint32 idficha, QString &MensajeError, QString &SentenciaSQL);

}  // namespace q9::records
