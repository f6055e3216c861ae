/// Utilities that need the program's windows.
#pragma once

#include <QString>

namespace q9::core {

/// True when a loaded window (shown or hidden) has the given name, case-sensitively: its
/// class name without namespace, or its object name.
bool EstaCargadoFormulario(const QString &nombre);

}  // namespace q9::core
