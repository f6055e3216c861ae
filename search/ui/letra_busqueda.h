/// What the search windows share to lay themselves out for a larger desktop font.
#pragma once

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QWidgetList>

class QLabel;

namespace q9::search::ui {

/// Gives `controles` the size of `letra` where it is not `fuente`, the window's own font;
/// with `fuente` itself they inherit the window's size again. The rest of a font of a
/// control's own is kept.
void PonerLetra(const QWidgetList &controles, const QFont &letra, const QFont &fuente);

/// The height the text of `l` takes in `fuente`, its lines wrapped at `ancho`; -1 when a
/// word is wider than that.
int AltoEnvuelto(const QLabel *l, const QFont &fuente, int ancho);

/// What the frame of the window `ventana` adds on each side, as the platform knows it now:
/// none before a window manager frames it.
QMargins MarcoDe(const QWidget *ventana);

/// Whether the window `ventana` may size or place itself: neither maximised nor full screen,
/// and at `tamano`, the size its own layout gave it last. A window manager's maximise or
/// restore gives it another size first, so a window on its way to either is left alone.
bool EnSuTamano(const QWidget *ventana, const QSize &tamano);

/// Moves a shown `ventana` whose frame `marco` runs past the right edge of the screen's free
/// area `area` left until it ends there, not past the area's left edge.
void DentroDelArea(QWidget *ventana, const QRect &area, const QMargins &marco);

}  // namespace q9::search::ui
