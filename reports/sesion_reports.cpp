#include "reports/sesion_reports.h"

#include "core/sesion.h"

namespace q9::reports {

namespace {
SesionReports g_sesion;
}

SesionReports &sesionReports()
{
    // The one reset of the program's state puts these values back too.
    [[maybe_unused]] static const bool registrado = (core::RegistrarReinicio(ReiniciarSesionReports), true);
    return g_sesion;
}

void ReiniciarSesionReports() { g_sesion = SesionReports(); }

}  // namespace q9::reports
