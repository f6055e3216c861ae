/// Writing a record's worksheet as tag rows: one row per subfield occurrence, headings
/// linked to the catalogues, the end of the tag backup and the re-index.
#pragma once

#include "records/ficha.h"
#include "records/hoja_captura.h"

#include <QString>

namespace q9::records {

/// Writes the worksheet's rows for `ficha` in one transaction (joining the caller's when
/// one is open), ends the backup held in IdFichaTemporal and then re-indexes the record.
/// False with `mensaje` when the rows were not all written: nothing of them stays.
bool GrabaTagsDirectoFromCaptura(DatosFicha &ficha, const HojaCaptura &captura, QString &mensaje, bool &SinSeparar);

/// The steps of GrabaTagsDirectoFromCaptura that belong in the save's transaction: the
/// rows and the end of the backup. The caller rolls back on False.
bool EscribeEtiquetasFromCaptura(const DatosFicha &ficha, const HojaCaptura &captura, QString &mensaje,
                                 bool &SinSeparar);
/// The steps after the commit: the FINDI log, the re-index and its FINDC or FINDF log
/// (and the pending list when the re-index failed).
void ReindexaFichaGrabada(const DatosFicha &ficha);

/// The rows of one tag, each heading linked here written with its link (tabla, idlink) and
/// every other row with none; the number of failed INSERT attempts (0 when all went in).
long procesayGrabaTags(const DatosFicha &ficha, const QString &etiqueta, const QString &indicadores,
                       const QString &valor, bool &SinSeparar);
/// The line breaks of a tag text as the row writer wants them.
QString LimpiaSaltosDeLinea(long numero, const QString &texto);

}  // namespace q9::records
