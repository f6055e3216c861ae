/// The summary of a record derived from its worksheet before a save (title, author,
/// publisher, classification, ISBN, years, place, language), and its fixed-field row.
#pragma once

#include "records/ficha.h"
#include "records/hoja_captura.h"

#include <QString>

namespace q9::records {

/// The ISBN (or ISSN) summary of a 020 (022) field text: its subfield a, trimmed, without
/// the colon that introduces a price; empty when it has no subfield a.
QString IsbnDeCampo(const QString &texto);

/// The statements that write the record's fixed-field row (tag 8) anew: the old row goes,
/// and the new one takes its id from the tags' sequence, moved up first past ids that
/// another program wrote.
QString SqlFilaDatosFijos(qint32 idficha, const QString &datosFijos);

/// Rewrites the fixed-field row of an existing record (not an analytic) and fills the
/// summary fields of `ficha`. False with `error` when the fixed-field row could not be
/// written: then nothing of the record changed and the caller must not save.
bool GrabaDatosFijosyResumen(HojaCaptura &captura, DatosFicha &ficha, const QString &fechaPrimera,
                             const QString &datosFijos, qint32 idbiblioteca, QString *error = nullptr);

}  // namespace q9::records
