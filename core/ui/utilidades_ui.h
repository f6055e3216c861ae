/// Utilities that need the program's windows.
#pragma once

#include <QString>

class QWidget;

namespace q9::core {

/// True when a loaded window (shown or hidden) has the given name, case-sensitively: its
/// class name without namespace, or its object name.
bool EstaCargadoFormulario(const QString &nombre);

/// Puts a window, frame included, in the middle of the primary screen's free area.
void CentrarEnPantalla(QWidget *ventana);

}  // namespace q9::core
