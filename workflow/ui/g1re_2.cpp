#include "workflow/ui/administrador_tareas.h"

namespace q9::workflow::ui {

void cmdModificarRecep_Click(AdministradorTareas &) {}
void cmdReasignarNumADQUI_Click(AdministradorTareas &) {}

}  // namespace q9::workflow::ui
