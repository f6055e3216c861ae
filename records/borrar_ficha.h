/// Deleting a record with its copies, tag rows and index words (and, for a serial, its
/// holdings and analytics), after the confirmation and the loans check.
#pragma once

#include "records/ficha.h"

#include <QString>

namespace q9::records {

/// True when deleted (`texto` unchanged, or the log's error) or refused in the
/// confirmation (`texto` "[BORRADO_CANCELADO]"); false when not deleted, with the reason
/// in `texto` (unchanged when the user declined).
bool BorrarFichaenBD(const DatosFicha &ficha, QString &texto);

}  // namespace q9::records
