/// Columns of codes that read whole. Column widths come from twips, and the fonts that stand
/// in for the system's are often wider: a list column of accession numbers, record numbers
/// or codes would show "DEMO000…". A shown column whose every value is one word of at most
/// `LargoMaximoCodigo` characters is a column of codes, and it is widened to its widest
/// value when the list is filled, when its values change and whenever the program sets it
/// narrower; a column the user drags narrower stays so until the list is filled anew.
/// Columns are never narrowed. Lists whose header is hidden are left alone.
#pragma once

#include <QStringList>

class QAbstractItemView;
class QHeaderView;

namespace q9::core {

/// The longest value a column of codes holds.
inline constexpr int LargoMaximoCodigo = 24;

/// The column header of a list or grid (its horizontal one); null for other views.
QHeaderView *EncabezadoDeVista(const QAbstractItemView *vista);

/// Whether column `columna` of `vista` holds codes: a value in some row of its root, and
/// every value one word of at most LargoMaximoCodigo characters.
bool ColumnaDeCodigos(const QAbstractItemView *vista, int columna);

/// The width column `columna` needs for the widest value of its rows to show whole: the
/// cell's margins, check box and icon counted, and the indentation of a tree's first column;
/// 0 when it holds no value.
int AnchoValores(const QAbstractItemView *vista, int columna);

/// Widens the shown columns of codes of `vista` now, and again whenever the rule above says.
/// Once per view; later calls do nothing.
void SeguirValoresColumnas(QAbstractItemView *vista);

/// The shown columns of codes of `vista` that cut a value, one line each, naming the value
/// cut most: "list, column i \"caption\": value \"DEMO000123\" cut (lacks N px)".
QStringList ValoresCortados(const QAbstractItemView *vista);

}  // namespace q9::core
