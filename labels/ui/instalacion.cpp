/*
 * Hands the shell a factory under "G1ET_0"; the window is built when it runs.
 */
#include "labels/ui/instalacion.h"

#include "labels/ui/g1et_0.h"
#include "shell/ui/registro_actividades.h"

namespace q9::labels::ui {

void InstalarEtiquetas()
{
    shell::ui::RegistrarActividad(QStringLiteral("G1ET_0"), []() -> QWidget * { return new G1ET_0(); });
}

}  // namespace q9::labels::ui
