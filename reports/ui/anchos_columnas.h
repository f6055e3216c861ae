/// The width of each column of a report's table on paper, one rule for the word-processor
/// document and for the printed page: every column as wide as its longest value on one
/// line when they all fit; otherwise no column narrower than its longest word, so that a
/// number or a date never breaks, and the rest shared so that the others wrap between words.
#pragma once

#include <QList>
#include <QString>

class QFontMetricsF;
class QPrinter;
class QTextDocument;

namespace q9::reports::ui {

/// What a column needs, in one unit: its longest value on one line and its longest word,
/// each with what a cell takes besides its text.
struct MedidaColumna {
    double linea = 0;
    double palabra = 0;
};

/// Takes a cell's text into its column's measure; `soloPalabras` for a header, which may
/// break between its words. A value breaks only at its blanks.
void MedirCelda(MedidaColumna &m, const QFontMetricsF &medida, const QString &texto, bool soloPalabras = false);

/// The columns' widths within `ancho`: each one's line when they all fit; otherwise each
/// column at least its longest word and at most its line, the others sharing the rest
/// equally. When not even the longest words fit, they share `ancho` in their proportion.
QList<double> AnchosColumnas(const QList<MedidaColumna> &medidas, double ancho);

/// The printed report's table (the one with a border) takes the rule on `impresora`'s page
/// when not all its cells fit on one line there, its headers counted whole (the print keeps
/// them on one line where there is room); a table too narrow for its longest words grows
/// towards the page's width.
void AjustarTablaImpresa(QTextDocument *documento, const QPrinter *impresora);

}  // namespace q9::reports::ui
