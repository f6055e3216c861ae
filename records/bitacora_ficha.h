/// The activity log written for a record held in memory.
#pragma once

#include "core/bitacora.h"
#include "records/ficha.h"

namespace q9::records {

/// registraBitacora of the core with the record's ids, number, title and author.
long registraBitacora(const QString &tipoMovimiento, long tipoModulo, const QString &operacion,
                      const QString &descripcion, const QString &tabla, long idInterno, const DatosFicha &ficha,
                      const QString &numAdqui, QString &error);
/// core::SentenciaBitacora for the record.
long SentenciaBitacora(const QString &tipoMovimiento, long tipoModulo, const QString &operacion,
                       const QString &descripcion, const QString &tabla, long idInterno, const DatosFicha &ficha,
                       const QString &numAdqui, QString &sql, QString &error);

}  // namespace q9::records
