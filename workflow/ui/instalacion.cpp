/*
 * Puts the four workflow windows into the shell's registry through one call, each by its own
 * registration function.
 */
#include "workflow/ui/instalacion.h"

#include "workflow/ui/g1ca_0.h"
#include "workflow/ui/g1en_0.h"
#include "workflow/ui/g1re_0.h"
#include "workflow/ui/g1re_1.h"

namespace q9::workflow::ui {

void InstalarWorkflow()
{
    RegistrarVentanaNuevosMateriales();
    RegistrarVentanaRecepcion();
    RegistrarVentanaAdministradorTareas();
    RegistrarVentanaEnvios();
}

}  // namespace q9::workflow::ui
