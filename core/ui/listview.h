/// Report-style list helpers on a QTreeWidget: finding a row by a number and sorting by a
/// clicked column. A cell's or a header's hidden tag text is kept under RolEtiqueta.
#pragma once

#include <QString>
#include <Qt>

class QTreeWidget;

namespace q9::core {

/// Data role of the hidden tag text of a cell (a sortable key) or of a column header
/// (its sort direction: 0 ascending, -1 descending).
inline constexpr int RolEtiqueta = Qt::UserRole + 1;

/// 1-based index of the first row whose cell in `columna`, read as a number from its
/// leading digits (0 when it does not start with one), equals `numero`; -1 when none.
/// `texto` is set to "".
long BuscarValorEnListView(double numero, int columna, QTreeWidget *lista, QString &texto);

/// Sorts the rows by `columna` (0 = item text). Clicking the column it is already sorted
/// by switches the direction kept in the header's tag; cells whose first row has a tag
/// sort by their tags.
void OrdenarListView(QTreeWidget *lista, int columna);

}  // namespace q9::core
