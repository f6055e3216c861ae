#include "workflow/ui/instalacion.h"

namespace q9::workflow::ui {

void InstalarWorkflow() {}

}  // namespace q9::workflow::ui
