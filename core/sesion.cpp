#include "core/sesion.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/confirmacion_borrado.h"

namespace q9::core {

namespace {
SesionCore g_sesion;
}

SesionCore &sesion() { return g_sesion; }

void ReiniciarSesion()
{
    g_sesion = SesionCore{};
    ReiniciarConfiguracion();
    ReiniciarEstadoBorrado();
    ConexionBD().Cerrar();
}

}  // namespace q9::core
