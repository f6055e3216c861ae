/// Captions that read whole on any desktop font. The windows are placed in fixed pixels
/// from twips, and the fonts that stand in for the system's are often wider: a label,
/// button, check box or option whose caption does not fit is widened into the free space
/// beside it, and what is still missing is taken from its font, a half point at a time,
/// never below `TamanoMinimoTitulos`. A caption that wraps within its box (a word-wrapped
/// label, a themed button with WordWrap) keeps its box and takes the largest font its lines
/// fit in. A shown list column whose header caption does not fit is widened to it, and a
/// column of codes to its widest value (core/ui/columnas_valores.h).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QFont;
class QHeaderView;
class QWidget;

namespace q9::core {

/// The smallest point size a caption is stepped down to.
inline constexpr double TamanoMinimoTitulos = 7.0;

/// The largest font, from `original` down by half points to `TamanoMinimoTitulos` (a font
/// sized in pixels a pixel at a time, to 9 px), in which `cabe` holds; the smallest tried
/// when none does. The captions below are stepped down so.
QFont FuenteQueCabe(const QFont &original, const std::function<bool(const QFont &)> &cabe);

/// Pixels that the caption of `control` lacks as it is drawn now (its mnemonic "&" left
/// out, the control's own margins, indicator and icon counted); 0 or less when it fits. A
/// wrapped caption lacks the height its lines need beyond its box (or the width of a word
/// too long for a line). Controls without a plain caption (rich text, pictures, other
/// kinds) give 0.
int AnchoFaltante(const QWidget *control);

/// The width `control` needs for its one-line caption drawn in `fuente`: the caption as drawn
/// (its mnemonic "&" left out) and the room the control keeps beside it (margins, indicator,
/// icon); 0 for controls without a plain one-line caption. A window that places its controls
/// itself gives each this width, so that its captions need no stepping down.
int AnchoTitulo(const QWidget *control, const QFont &fuente);

/// The height `control` needs for its one-line caption drawn in `fuente`: a line of the font
/// (or a check box's or option's indicator, when that is higher) and the room the control
/// keeps above and below it; 0 for controls without a plain one-line caption. A caption left
/// empty for now (one the window sets later) needs the same.
int AltoTitulo(const QWidget *control, const QFont &fuente);

/// The width section `seccion` of `h` needs for its caption as the header draws it: in its
/// font, between the style's margins, beside the sort arrow when the column shows one; 0
/// for a blank caption.
int AnchoTituloColumna(const QHeaderView *h, int seccion);

/// Fits the caption of every label, button, check box and option of `ventana` and of the
/// containers under it, and the column headers of its lists: those the first time it meets
/// them, whenever their columns or captions change and whenever the program sets a column
/// narrower than its caption, just after (a column the user drags narrower stays so).
/// Other windows it owns are left alone.
void AjustarTitulos(QWidget *ventana);

/// Runs `AjustarTitulos` for every window of the program: when a window is shown or
/// resized, and on the container of a caption that changes while it is shown. Once per
/// program; later calls do nothing.
void InstalarAjusteTitulos();

/// The captions of `ventana` that do not fit, one line each ("name: caption (lacks N px)"),
/// column headers included ("list, column i: caption (lacks N px)"; hidden and zero-width
/// columns left out), and the values cut in a list's columns of codes (ValoresCortados). Controls hidden on their own
/// are left out; those on a hidden page are included.
QStringList TitulosCortados(QWidget *ventana);

}  // namespace q9::core
