/*
 * Fits windows and their controls to a font size. The functions keep no state: fonts, sizes and
 * frame margins come from the caller at each call.
 */
#include "search/ui/letra_busqueda.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace q9::search::ui {

void PonerLetra(const QWidgetList &controles, const QFont &letra, const QFont &fuente)
{
    for (QWidget *c : controles) {
        QFont f = c->font();
        // The resolve mask tells a size set on the control itself from an inherited one; only the
        // first has to be dropped to return to the window's font.
        const bool propio = f.resolveMask() & QFont::SizeResolved;
        if (letra == fuente) {
            if (!propio)
                continue;
            // The size inherited again; the rest of a font of its own (a theme's face) kept.
            f.setResolveMask(f.resolveMask() & ~QFont::SizeResolved);
        } else {
            if (propio && f.pointSizeF() == letra.pointSizeF() && f.pixelSize() == letra.pixelSize())
                continue;
            // pointSizeF() is -1 for a font sized in pixels, so the pixel size is copied then.
            if (letra.pointSizeF() > 0)
                f.setPointSizeF(letra.pointSizeF());
            else
                f.setPixelSize(letra.pixelSize());
        }
        c->setFont(f);
    }
}

int AltoEnvuelto(const QLabel *l, const QFont &fuente, int ancho)
{
    const QRect r = QFontMetrics(fuente).boundingRect(QRect(0, 0, ancho, 100000),
                                                      int(l->alignment()) | Qt::TextWordWrap, l->text());
    return r.width() <= ancho ? r.height() : -1;
}

QMargins MarcoDe(const QWidget *ventana)
{
    const QRect g = ventana->geometry(), f = ventana->frameGeometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

bool EnSuTamano(const QWidget *ventana, const QSize &tamano)
{
    return !(ventana->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && ventana->size() == tamano;
}

void DentroDelArea(QWidget *ventana, const QRect &area, const QMargins &marco)
{
    const int ancho = marco.left() + ventana->width() + marco.right();
    if (!ventana->isVisible() || area.isEmpty() || ventana->geometry().right() + marco.right() <= area.right())
        return;
    // right() is the last column inside the rectangle, hence the + 1: with an area from 0 to 1919
    // and a framed width of 800 the window moves to 1120 and ends at 1919.
    ventana->move(qMax(area.left(), area.right() + 1 - ancho), ventana->y());
}

}  // namespace q9::search::ui
