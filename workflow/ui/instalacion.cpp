#include "workflow/ui/instalacion.h"

#include "workflow/ui/g1ca_0.h"

namespace q9::workflow::ui {

void InstalarWorkflow() { RegistrarVentanaNuevosMateriales(); }

}  // namespace q9::workflow::ui
