/// Serial holdings of a record.
#pragma once

#include "records/ficha.h"

namespace q9::records {

/// Whether the record has at least one holding; false (after a warning) when the count
/// could not be read.
bool TieneHolding(const DatosFicha &ficha);

}  // namespace q9::records
