#include "core/sesion.h"

#include "core/conexion.h"

namespace q9::core {

namespace {
SesionCore g_sesion;
}

SesionCore &sesion() { return g_sesion; }

void ReiniciarSesion()
{
    g_sesion = SesionCore{};
    ConexionBD().Cerrar();
}

}  // namespace q9::core
