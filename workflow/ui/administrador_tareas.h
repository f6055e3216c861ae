/// What the task administrator ("G1RE_1") offers to the window that modifies a reception
/// and reassigns copies: its refreshes and the selection it shows.
#pragma once

#include <QString>

class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace q9::workflow::ui {

class AdministradorTareas {
public:
    virtual ~AdministradorTareas() = default;

    /// The administrator's window, parent of the boxes and of the modify window.
    virtual QWidget *Ventana() = 0;

    /// Runs the current filter again, as "&Mostrar" does.
    virtual void cmdMostrar_Click() = 0;
    /// The reception list's click handler (reloads the grid with that reception's rows).
    virtual void ListView1_ItemClick(QTreeWidgetItem *Item) = 0;
    /// Selects the reception whose id is elUltimo and reloads its grid.
    virtual void selecListViewItem(int elUltimo) = 0;

    /// cboObjetos' selected position: 0 receptions, 1 assignments.
    virtual int ObjetoSeleccionado() const = 0;
    /// ListView1: the reception list (column n holds query column n).
    virtual QTreeWidget *ListaRecepciones() = 0;
    /// FlexGrid1: the assignment grid (columns numbered as its query, header row excluded).
    virtual QTableView *GridAsignaciones() = 0;
    /// The grid's current row and the end row of its selection (-1 when none).
    virtual int FilaActual() const = 0;
    virtual int FilaFinalSeleccion() const = 0;
    /// A grid cell's text ("" for an empty or Null cell).
    virtual QString TextoCelda(int fila, int columna) const = 0;
};

/// The administrator's two openers of the modify window: "Modificar" on the selected
/// reception and "Reasignar" on the grid's current row (rights checked inside).
void cmdModificarRecep_Click(AdministradorTareas &admin);
void cmdReasignarNumADQUI_Click(AdministradorTareas &admin);

}  // namespace q9::workflow::ui
