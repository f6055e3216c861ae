#include "interchange/sesion_interchange.h"

#include "core/sesion.h"

namespace q9::interchange {

namespace {
SesionInterchange g_sesion;
}

SesionInterchange &sesionInterchange()
{
    // The one reset of the program's state puts these values back too.
    [[maybe_unused]] static const bool registrado = (core::RegistrarReinicio(ReiniciarSesionInterchange), true);
    return g_sesion;
}

void ReiniciarSesionInterchange() { g_sesion = SesionInterchange(); }

}  // namespace q9::interchange
