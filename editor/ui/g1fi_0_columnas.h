/// Columns of the record editor's copies list that the copy and analytics commands read,
/// and the list's reload from the working record.
#pragma once

class QTreeWidget;

namespace q9::editor::ui::columnas {

// Column 0 is the row's own text, the copy's idejemplar.
constexpr int ColNoAdqui = 3;
constexpr int ColBiblioteca = 5;
constexpr int ColEjemplar = 10;
constexpr int ColVolumen = 11;
constexpr int ColTomo = 12;

/// Whether the list has the serial layout.
bool ListaDeRevistas(const QTreeWidget *lista);
/// The "Analiticas" column and the "EsCOMPL?" column of the list's layout.
int ColAnaliticas(const QTreeWidget *lista);
int ColEsComplementario(const QTreeWidget *lista);
/// Loads FichaEdicion's copies again and shows them in the list.
void RecargaEjemplares(QTreeWidget *lista);

}  // namespace q9::editor::ui::columnas
