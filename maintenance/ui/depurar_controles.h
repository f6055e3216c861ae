/// What the purge wizard's two windows share in building their controls.
#pragma once

#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"

#include <QPalette>
#include <QWidget>

namespace q9::maintenance::ui::detail {

/// A control named and placed.
template <class T> T *Control(T *c, const char *nombre, const QRect &lugar)
{
    return core::Poner(c, QString::fromLatin1(nombre), lugar);
}

/// Text colour, and when `fondo` is given a filled background, as 32-bit colour values.
inline void Colores(QWidget *w, quint32 frente, qint64 fondo = -1)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, core::ColorVB(frente));
    if (fondo >= 0) {
        p.setColor(QPalette::Window, core::ColorVB(static_cast<quint32>(fondo)));
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

}  // namespace q9::maintenance::ui::detail
