/// Controls drawn in fixed places laid out for a larger font: each keeps the place and size it
/// was drawn with where that suffices, and otherwise takes the room its caption needs, moving
/// the controls after it on its line and those below it as far as it grew.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace q9::core {

/// A control and the place it was drawn in, in its container's pixels.
struct Dibujado {
    QWidget *control;
    QRect lugar;
};

/// What a control needs, in pixels: a width or a height. 0 (or anything not above the drawn
/// size) keeps the drawn one.
using Necesidad = std::function<int(const QWidget *)>;

/// Places `controles`, drawn in one container, each as wide as `ancho` and as high as `alto`
/// ask where that is more than drawn (without `alto`, as high as drawn). A control keeps its
/// drawn place unless one drawn before it needs more room: one drawn left of it on its line
/// (sharing more than a pixel of its height) that now ends further right moves it right,
/// keeping the gap drawn between them, 4 px at the least; one drawn above it (sharing a pixel
/// at most, as twips rounded to pixels may) that now ends lower moves it down, keeping the gap
/// drawn between them, 1 px at the least. The controls of each of `columnas`, drawn at one
/// left edge, start together, where the one moved furthest right starts. Returns how much
/// further right and lower than drawn the controls reach, at most: what their container grows
/// by to keep its drawn margins.
QSize ColocarDibujados(const QList<Dibujado> &controles, const Necesidad &ancho, const Necesidad &alto = {},
                       const QList<QList<const QWidget *>> &columnas = {});

/// `ancho` or `alto` for controls that share a column: each control of a group needs what the
/// most needing of the group does, so that the column keeps one width (or the row one height).
Necesidad EnGrupos(const Necesidad &necesita, const QList<QList<const QWidget *>> &grupos);

}  // namespace q9::core
