/// The record editor's copies list as the windows it opens see it (copies, analytics,
/// reassignment): the editor publishes it while it is open.
#pragma once

#include "records/ficha.h"

#include <QMap>
#include <QString>

namespace q9::records {

class ListaEjemplaresEditor {
public:
    virtual ~ListaEjemplaresEditor() = default;
    /// The selected row's values by column key ("idejemplar" is the row's own text);
    /// empty when no row is selected.
    virtual QMap<QString, QString> FilaSeleccionada() const = 0;
    /// The selected row, or -1.
    virtual int FilaActual() const = 0;
    virtual int Filas() const = 0;
    /// Column `columna` of row `fila` (column 0 is the row's text).
    virtual QString Texto(int fila, int columna) const = 0;
    /// Rebuilds the rows from the record's copies.
    virtual void RellenarDesdeFicha(const DatosFicha &ficha) = 0;
    virtual void QuitarFila(int fila) = 0;
    virtual void AsignarSubItem(int fila, int columna, const QString &texto) = 0;
};

/// The list of the open record editor, or null when no editor is open.
ListaEjemplaresEditor *ListaEjemplaresEditorActiva();
/// Publishes `lista` in front of any published before it; a list withdraws only itself.
void PublicarListaEjemplaresEditor(ListaEjemplaresEditor *lista);
void RetirarListaEjemplaresEditor(const ListaEjemplaresEditor *lista);

}  // namespace q9::records
