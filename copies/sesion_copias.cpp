#include "copies/sesion_copias.h"

#include "core/sesion.h"

namespace q9::copies {

namespace {
SesionCopias g_sesion;
}

SesionCopias &sesionCopias()
{
    // The one reset of the program's state puts these values back too.
    [[maybe_unused]] static const bool registrado = (core::RegistrarReinicio(ReiniciarSesionCopias), true);
    return g_sesion;
}

void ReiniciarSesionCopias() { g_sesion = SesionCopias(); }

}  // namespace q9::copies
