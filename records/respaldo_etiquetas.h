/// The backup of a record's tag rows while a save rewrites them: the rows move to a
/// placeholder record (negative number) and come back, or go, when the save ends.
#pragma once

#include "records/ficha.h"
#include "records/hoja_captura.h"

#include <QString>

namespace q9::records {

/// Moves the record's rows (but tag 8) onto a new placeholder record; its idficha, or 0
/// with the reason in `mensaje`.
qint32 almacenaTagsTemporal(const DatosFicha &ficha, QString &mensaje);
/// Ends a backup. Clean-up (`restaurar` false, needs the worksheet): deletes the moved
/// rows except those of tags the worksheet does not show, which go back to the record.
/// Restore: deletes the record's new rows and moves the old ones back. Whatever the
/// outcome, the placeholder record is deleted once it holds no rows.
bool RestauraTagsTemporal(const DatosFicha &ficha, bool restaurar, qint32 idTemporal, QString &mensaje,
                          const HojaCaptura *captura);
/// The backed-up tags no worksheet row carries, ascending and comma-separated. `ok`
/// (optional) is false when the rows could not be read.
QString GetEtiquetasMARCnoBorrar(const DatosFicha &ficha, qint32 idTemporal, const HojaCaptura &captura,
                                 bool *ok = nullptr);

}  // namespace q9::records
