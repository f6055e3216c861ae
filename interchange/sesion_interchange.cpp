#include "interchange/sesion_interchange.h"

namespace q9::interchange {

namespace {
SesionInterchange g_sesion;
}

SesionInterchange &sesionInterchange() { return g_sesion; }

void ReiniciarSesionInterchange() { g_sesion = SesionInterchange(); }

}  // namespace q9::interchange
