/// Shared by the picture tools whose windows read a database: the base named by the second
/// argument (default quirva9), connected on the server of PGHOST/PGPORT/PGUSER.
#pragma once

#include "bench/comun.h"
#include "tools/fotos.h"

namespace q9::herramientas {

/// Connects the session to the base the arguments name; false (with the reason printed)
/// when it could not, or when no server is named.
inline bool ConectarBaseFotos(const QStringList &a)
{
    return !qEnvironmentVariableIsEmpty("PGHOST")
           && q9::bench::Conectar(ArgumentoHerramienta(a, 2, QStringLiteral("quirva9")));
}

}  // namespace q9::herramientas
