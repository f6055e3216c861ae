/// Utilities that need the program's windows.
#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;

namespace q9::core {

/// True when a loaded window (shown or hidden) has the given name, case-sensitively: its
/// class name without namespace, or its object name.
bool EstaCargadoFormulario(const QString &nombre);

/// Puts a window, frame included, in the middle of the primary screen's free area.
void CentrarEnPantalla(QWidget *ventana);

/// The free area of the screen `ventana` stands on (the primary screen's while it has none);
/// an empty rectangle without a screen.
QRect AreaLibre(const QWidget *ventana);

/// The width the window `ventana` may take within the screen's free area `area`, its frame
/// left out; a very large width (INT_MAX / 2) for an empty area, without a screen.
int AnchoLibre(const QWidget *ventana, const QRect &area);

/// The same for a window framed by `marco`, as given (a window manager may frame a window
/// only after it is shown).
int AnchoLibre(const QRect &area, const QMargins &marco);

}  // namespace q9::core
