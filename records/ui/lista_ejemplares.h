/// The record editor's copies list, filled from a record's copies.
#pragma once

#include "records/ficha.h"
#include "records/lista_ejemplares_editor.h"

#include <QStringList>
#include <QVector>

class QTreeWidget;

namespace q9::records {

/// Rebuilds the items of `lista` from ficha.ejemplares: column 0 as the item, column c as
/// sub-item c. A record without a copies table leaves the list as it was.
void CargaNumAdqListView(QTreeWidget *lista, const DatosFicha &ficha);

/// The items of `lista` as texts: each item's text, then its sub-items (columns 1 on), for
/// PutNumAdquisFromCaptura.
QVector<QStringList> FilasListaEjemplares(const QTreeWidget *lista);

/// A copies list shown in a tree widget, for the windows the editor opens. The keys of
/// its columns are the header item's data (Qt::UserRole).
class ListaEjemplaresArbol final : public ListaEjemplaresEditor {
public:
    explicit ListaEjemplaresArbol(QTreeWidget *lista) : m_lista(lista) {}
    QMap<QString, QString> FilaSeleccionada() const override;
    int FilaActual() const override;
    int Filas() const override;
    QString Texto(int fila, int columna) const override;
    void RellenarDesdeFicha(const DatosFicha &ficha) override;
    void QuitarFila(int fila) override;
    void AsignarSubItem(int fila, int columna, const QString &texto) override;

private:
    QTreeWidget *m_lista;
};

}  // namespace q9::records
