/*
 * Holds the index's shared state in one object, reset by assigning a fresh one.
 */
#include "index/sesion_indice.h"

namespace q9::indice {

namespace {
SesionIndice g_sesion;
}

SesionIndice &sesionIndice() { return g_sesion; }

void ReiniciarSesionIndice() { g_sesion = SesionIndice(); }

}  // namespace q9::indice
