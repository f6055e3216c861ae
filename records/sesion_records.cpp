#include "records/sesion_records.h"

#include "core/sesion.h"

namespace q9::records {

namespace {
SesionRecords g_sesion;
}

SesionRecords &sesionRecords()
{
    // The one reset of the program's state puts these values back too.
    [[maybe_unused]] static const bool registrado = (core::RegistrarReinicio(ReiniciarSesionRecords), true);
    return g_sesion;
}

void ReiniciarSesionRecords() { g_sesion = SesionRecords(); }

}  // namespace q9::records
