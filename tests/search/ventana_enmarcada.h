/// A window framed and placed as a window manager does it, after it is shown.
#pragma once

#include "support/titulos_prueba.h"

#include <QMargins>
#include <QRect>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace q9::pruebas {

/// A window of type V on a screen whose free area is `area`, without a frame until the window
/// manager stand-in gives it one.
template <class V>
class Enmarcada : public EnPantalla<V> {
public:
    using EnPantalla<V>::EnPantalla;

    /// What a window manager does to the shown window: gives it the place `lugar` (maximised,
    /// restored, framed) through the platform, with the frame `nuevo` as the manager reports
    /// it by then.
    void Gestor(const QRect &lugar, const QMargins &nuevo)
    {
        m_marco = nuevo;
        this->windowHandle()->setGeometry(lugar);
        Asentar(*this);
    }

protected:
    QMargins Marco() const override { return m_marco; }

private:
    QMargins m_marco;
};

/// A size or a place as text, for the messages of a failed comparison.
inline std::string Medida(const QSize &s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }
inline std::string Medida(const QRect &r)
{
    return Medida(r.size()) + "+" + std::to_string(r.x()) + "+" + std::to_string(r.y());
}

/// A frame as a window manager draws it around a window: a title bar and thin borders; and
/// around a maximised one, the title bar alone.
inline const QMargins MarcoNormal(1, 20, 1, 5);
inline const QMargins MarcoMaximizada(0, 19, 0, 0);

/// How a window manager maximises a window in a desktop's `puntos`-point font: before the
/// window had its frame (the frame comes with the maximised place) or once framed.
struct ManejoDelGestor {
    int puntos;
    bool enmarcadaAntes;

    std::string Nombre() const
    {
        return std::to_string(puntos) + "-pt font, " + (enmarcadaAntes ? "framed first" : "maximised first");
    }
};

inline const ManejoDelGestor ManejosDelGestor[] = {{12, false}, {12, true}, {14, false}, {14, true}};

/// The shown window `v`, on a 1920 x 1080 screen, maximised by the window manager and restored:
/// first framed where a manager places it, when `enmarcadaAntes`. Maximised it keeps the size
/// the manager gives it; restored it comes back to the size and place it had.
template <class V>
void MaximizarYRestaurar(Enmarcada<V> &v, bool enmarcadaAntes)
{
    const QRect maximizada(0, 19, 1920, 1061);
    if (enmarcadaAntes)
        v.Gestor(QRect(QPoint((1920 - v.width()) / 2, (1080 - v.height()) / 2), v.size()), MarcoNormal);
    const QRect normal = v.geometry();
    v.Gestor(maximizada, enmarcadaAntes ? MarcoMaximizada : MarcoNormal);
    EXPECT_EQ(Medida(v.size()), Medida(maximizada.size()));
    v.Gestor(normal, MarcoNormal);
    EXPECT_EQ(Medida(v.geometry()), Medida(normal));
}

}  // namespace q9::pruebas
