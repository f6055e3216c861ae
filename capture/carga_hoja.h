/// Laying a record out in the worksheet under a capture format.
#pragma once

#include "records/ficha.h"
#include "records/hoja_captura.h"

#include <QString>

namespace q9::capture {

/// Rebuilds the worksheet's rows for the tag list (the list in use when empty) from the
/// tag dictionary, then fills them from the record.
void CargaInicial(records::HojaCaptura &HojaCaptura, records::DatosFicha &ficha, const QString &EtiquetasFormato);

/// Fills freshly defined rows from the record's tags, a repeated tag in rows of its own,
/// and locks every row. A non-analytic record's ISBN goes to its first 020 row when the
/// record has none, and is then emptied.
void LlenaCapturaConFicha(records::HojaCaptura &HojaCaptura, records::DatosFicha &ficha);

/// Cuts each row holding several occurrences of its tag (at "^a"; "^u" for 856, "^b" for
/// a 502 that has one) into rows of one occurrence each, with the indicators of the
/// record's matching row. A 260 with several places is left whole.
void SeparaOcurrencias(records::HojaCaptura &HojaCaptura, const records::DatosFicha &ficha);

}  // namespace q9::capture
