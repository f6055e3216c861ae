/*
 * Defines the opening function of the shipment administrator with an empty body.
 */
#include "workflow/ui/aperturas_envios.h"

namespace q9::workflow::ui {

void AbrirAdministradorEnvios(QWidget *, VentanaEnvios *, const QString &) {}

}  // namespace q9::workflow::ui
