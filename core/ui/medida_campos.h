/// The room the value fields of a window need for their text in a given font: a list box for
/// its longest item, a date box for the widest date its format can show, a text box for a
/// line. A window that lays itself out for a larger font gives each field this much, as it
/// gives captions their width (core/ui/ajuste_titulos.h). Each is measured as the control
/// draws itself: its style's frame, arrow and button beside the text field, the field's own
/// margins inside it.
#pragma once

#include <QFont>
#include <QRect>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QWidget;

namespace q9::core {

/// The text field of a date box as its style places it, beside the calendar button (or the
/// spin buttons).
QRect CampoFecha(const QDateTimeEdit *d);

/// The widest text the date box's format shows in `fuente`: over every month and weekday name
/// of a year, with every digit as wide as the widest digit.
int AnchoTextoFecha(const QDateTimeEdit *d, const QFont &fuente);

/// The width a date box needs for its widest date whole in `fuente`: the field keeps 2 px on
/// either side of its text, one for the cursor and room for glyphs that reach past their
/// advance; less than that and the box scrolls its text, cutting the first or last digit.
int AnchoFecha(const QDateTimeEdit *d, const QFont &fuente);

/// The height a date box needs for a line of `fuente` in its field.
int AltoFecha(const QDateTimeEdit *d, const QFont &fuente);

/// The width a list box needs for its longest item whole in `fuente`, drawn 1 px in from
/// either side of its field.
int AnchoLista(const QComboBox *c, const QFont &fuente);

/// The height a list box needs for a line of `fuente` in its field.
int AltoLista(const QComboBox *c, const QFont &fuente);

/// The height a text box needs for a line of `fuente` inside its frame and margins.
int AltoCaja(const QLineEdit *e, const QFont &fuente);

/// The height `c` needs for a line of `fuente`: a list box's, date box's or text box's field
/// as above, otherwise its one-line caption (core::AltoTitulo; 0 for other controls).
int AltoDeLinea(const QWidget *c, const QFont &fuente);

/// A font that sets only the size of `f`, the rest inherited: a control given a smaller font
/// than its window's keeps following the window's face.
QFont SoloTamano(const QFont &f);

}  // namespace q9::core
