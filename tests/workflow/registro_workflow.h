/// The workflow's windows taken out of the shell's registry again, so that no test leaves
/// them registered for the next.
#pragma once

#include "shell/ui/registro_actividades.h"

namespace q9::pruebas {

inline void QuitarVentanasWorkflow()
{
    for (const char *n : {"G1RE_0", "G1RE_1", "G1CA_0", "G1EN_0"})
        shell::ui::QuitarRegistroActividad(QString::fromLatin1(n));
}

}  // namespace q9::pruebas
