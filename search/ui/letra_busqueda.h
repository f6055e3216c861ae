/// What the search windows share to lay themselves out for a larger desktop font.
#pragma once

#include <QFont>
#include <QRect>
#include <QWidgetList>

namespace q9::search::ui {

/// Gives `controles` the size of `letra` where it is not `fuente`, the window's own font;
/// with `fuente` itself they inherit the window's size again. The rest of a font of a
/// control's own is kept.
void PonerLetra(const QWidgetList &controles, const QFont &letra, const QFont &fuente);

/// Moves a shown `ventana` whose frame runs past the right edge of the screen's free area
/// `area` left until it ends there, not past the area's left edge.
void DentroDelArea(QWidget *ventana, const QRect &area);

}  // namespace q9::search::ui
