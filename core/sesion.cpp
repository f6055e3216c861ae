/*
 * Holds the session values and the list of registered reset functions, and puts them all back to
 * their start state in one call.
 */
#include "core/sesion.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/confirmacion_borrado.h"

#include <QList>

namespace q9::core {

namespace {
SesionCore g_sesion;

QList<void (*)()> &reinicios()
{
    static QList<void (*)()> lista;
    return lista;
}
}  // namespace

SesionCore &sesion() { return g_sesion; }

void RegistrarReinicio(void (*reiniciar)())
{
    if (!reinicios().contains(reiniciar))
        reinicios().append(reiniciar);
}

void ReiniciarSesion()
{
    ConexionBD().Cerrar();
    g_sesion = SesionCore{};
    ReiniciarConfiguracion();
    ReiniciarEstadoBorrado();
    // Walks a copy, so a reset that registers another does not upset the loop.
    const QList<void (*)()> lista = reinicios();
    for (const auto reiniciar : lista)
        reiniciar();
}

}  // namespace q9::core
