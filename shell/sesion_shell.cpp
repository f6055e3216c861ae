/*
 * Holds the shell's three program-wide objects and hands out references to them. The first call to
 * sesionShell or enlaces registers the reset with the core and fills in the default links;
 * ventanas does neither, and the reset leaves the window hooks as they are.
 */
#include "shell/sesion_shell.h"

#include "core/configuracion.h"
#include "core/sesion.h"

namespace q9::shell {

namespace {
SesionShell g_sesion;
EnlacesShell g_enlaces;
VentanasShell g_ventanas;

EnlacesShell enlacesIniciales()
{
    // TextoIlustraciones gets no default here, so a caller must test it first: calling an empty
    // std::function throws.
    EnlacesShell e;
    e.LimpiarFichasMarcadas = [] { return true; };
    e.LimpiarFichasParaIndizar = [] { return true; };
    e.NumFichasParaIndizar = [] { return 0L; };
    e.actualizaIndexado = [](long, long, QString &error) {
        error.clear();
        return true;
    };
    e.InicializaTablaTagsMARC = [] {};
    e.ActualizarEstructuras = [] {
        core::CargarConfiguracion();
        core::config().HayCarpetaCompartida = core::VerificarCarpetaCompartida();
    };
    e.GeneraXMLEtiquetasLibros = [] { return QString(); };
    return e;
}

bool g_iniciado = false;
void asegurar()
{
    // The one reset of the program's state puts the shell's values back too.
    [[maybe_unused]] static const bool registrado = (core::RegistrarReinicio(ReiniciarSesionShell), true);
    if (!g_iniciado) {
        g_enlaces = enlacesIniciales();
        g_iniciado = true;
    }
}
}  // namespace

SesionShell &sesionShell()
{
    asegurar();
    return g_sesion;
}

EnlacesShell &enlaces()
{
    asegurar();
    return g_enlaces;
}

VentanasShell &ventanas() { return g_ventanas; }

void ReiniciarSesionShell()
{
    g_sesion = SesionShell{};
    g_enlaces = enlacesIniciales();
    // Marks the links as filled, so a later asegurar does not build them again.
    g_iniciado = true;
}

}  // namespace q9::shell
