#include "records/sesion_records.h"

namespace q9::records {

namespace {
SesionRecords g_sesion;
}

SesionRecords &sesionRecords() { return g_sesion; }

void ReiniciarSesionRecords() { g_sesion = SesionRecords(); }

}  // namespace q9::records
