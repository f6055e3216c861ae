#include "maintenance/sesion_maintenance.h"

#include "core/sesion.h"

namespace q9::maintenance {

namespace {
SesionMaintenance g_sesion;
}

SesionMaintenance &sesionMaintenance()
{
    // The one reset of the program's state puts these values back too.
    [[maybe_unused]] static const bool registrado = (core::RegistrarReinicio(ReiniciarSesionMaintenance), true);
    return g_sesion;
}

void ReiniciarSesionMaintenance() { g_sesion = SesionMaintenance(); }

}  // namespace q9::maintenance
