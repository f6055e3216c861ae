/// The Code 39 symbol of a text, drawn to fill a box of a label surface.
#pragma once

#include "labels/superficie.h"

#include <QString>

namespace q9::labels {

/// The nine element widths ("1" wide, "0" narrow; bar, space, … bar) of `caracter`, any
/// case; empty for a character that Code 39 does not have.
QString PatronCodigo39(const QString &caracter);

/// Draws the bars of `texto` (start and stop characters included by the caller) across
/// the box. On a surface exactly 242 units wide `left` comes back 10 units to the right.
/// A text with a character outside Code 39 draws nothing and gives error 5.
ErrorEtiqueta DibujaCodigo39(SuperficieEtiqueta &superficie, const QString &texto, qint32 &left, qint32 top,
                             qint32 right, qint32 bottom);

}  // namespace q9::labels
