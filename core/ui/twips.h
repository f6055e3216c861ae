/// Window positions and sizes from twips: 15 twips are one pixel at 96 dpi.
#pragma once

#include <QRect>

namespace q9::core {

/// Pixels for a length in twips, rounded to the nearest pixel.
constexpr int tw(int twips) { return twips >= 0 ? (twips + 7) / 15 : -((-twips + 7) / 15); }

/// A rectangle given as left, top, width and height in twips.
inline QRect tw(int izquierda, int arriba, int ancho, int alto)
{
    return QRect(tw(izquierda), tw(arriba), tw(ancho), tw(alto));
}

/// Twips for a length in pixels.
constexpr int aTwips(int pixeles) { return pixeles * 15; }

}  // namespace q9::core
