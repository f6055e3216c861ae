#include "search/ui/letra_busqueda.h"

#include <QWidget>

namespace q9::search::ui {

void PonerLetra(const QWidgetList &controles, const QFont &letra, const QFont &fuente)
{
    for (QWidget *c : controles) {
        QFont f = c->font();
        const bool propio = f.resolveMask() & QFont::SizeResolved;
        if (letra == fuente) {
            if (!propio)
                continue;
            // The size inherited again; the rest of a font of its own (a theme's face) kept.
            f.setResolveMask(f.resolveMask() & ~QFont::SizeResolved);
        } else {
            if (propio && f.pointSizeF() == letra.pointSizeF() && f.pixelSize() == letra.pixelSize())
                continue;
            if (letra.pointSizeF() > 0)
                f.setPointSizeF(letra.pointSizeF());
            else
                f.setPixelSize(letra.pixelSize());
        }
        c->setFont(f);
    }
}

void DentroDelArea(QWidget *ventana, const QRect &area)
{
    if (!ventana->isVisible() || area.isEmpty() || ventana->frameGeometry().right() <= area.right())
        return;
    ventana->move(qMax(area.left(), area.right() + 1 - ventana->frameGeometry().width()), ventana->y());
}

}  // namespace q9::search::ui
