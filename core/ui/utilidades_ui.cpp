/*
 * Looks up open windows by name and works out positions and widths from the screen's free area and
 * the window's frame.
 */
#include "core/ui/utilidades_ui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <climits>

namespace q9::core {

bool EstaCargadoFormulario(const QString &nombre)
{
    const auto ventanas = QApplication::topLevelWidgets();
    for (const QWidget *w : ventanas) {
        QString clase = QString::fromLatin1(w->metaObject()->className());
        const int sep = clase.lastIndexOf(QLatin1String("::"));
        // A class "a::b::Ventana" is compared as "Ventana".
        if (sep >= 0)
            clase = clase.mid(sep + 2);
        if (clase == nombre || w->objectName() == nombre)
            return true;
    }
    return false;
}

void CentrarEnPantalla(QWidget *ventana)
{
    if (QScreen *pantalla = QGuiApplication::primaryScreen()) {
        // `move` places a window by its frame's corner, so the centred frame rectangle can be used
        // without correction.
        QRect marco = ventana->frameGeometry();
        marco.moveCenter(pantalla->availableGeometry().center());
        ventana->move(marco.topLeft());
    }
}

QRect AreaLibre(const QWidget *ventana)
{
    const QScreen *pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    return pantalla ? pantalla->availableGeometry() : QRect();
}

int AnchoLibre(const QWidget *ventana, const QRect &area)
{
    // Both side borders go into the right margin, as only their sum counts: a frame of 1296 around
    // 1280 leaves 1904 of a 1920 area.
    return AnchoLibre(area, QMargins(0, 0, ventana->frameGeometry().width() - ventana->width(), 0));
}

int AnchoLibre(const QRect &area, const QMargins &marco)
{
    return area.isEmpty() ? INT_MAX / 2 : area.width() - marco.left() - marco.right();
}

}  // namespace q9::core
