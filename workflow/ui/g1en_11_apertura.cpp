/*
 * Defines the opening function of the shipment modifier with an empty body.
 */
#include "workflow/ui/aperturas_envios.h"

namespace q9::workflow::ui {

void MostrarModificarEnvio(QWidget *, const DatosModificarEnvio &) {}

}  // namespace q9::workflow::ui
