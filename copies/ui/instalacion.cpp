/*
 * Hooks the copies windows into the shell's registry, G1FI_3 through a factory that builds it on
 * request.
 */
#include "copies/ui/instalacion.h"

#include "copies/ui/frm_reasignar_ejemplar.h"
#include "copies/ui/g1fi_3.h"
#include "shell/ui/registro_actividades.h"

namespace q9::copies::ui {

void InstalarCopias()
{
    shell::ui::RegistrarActividad(QStringLiteral("G1FI_3"), [] { return new G1FI_3(); });
    RegistrarVentanaReasignar();
}

}  // namespace q9::copies::ui
