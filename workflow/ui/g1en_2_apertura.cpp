/*
 * Defines MostrarReporteLibre with an empty body, so calling it does nothing.
 */
#include "workflow/ui/aperturas_envios.h"

namespace q9::workflow::ui {

void MostrarReporteLibre(QWidget *) {}

}  // namespace q9::workflow::ui
