/// The copies list of the shipment administrator: a table model that the list filler fills
/// (every task row may be listed), with the list view's header-tag sorting.
#pragma once

#include "core/listas.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVector>

namespace q9::workflow::ui {

class ModeloEjemplaresEnviados final : public QAbstractTableModel, public core::DestinoListView {
public:
    struct Columna {
        QString titulo;
        bool centro = false;
    };
    ModeloEjemplaresEnviados(QList<Columna> columnas, QObject *padre);

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

    // DestinoListView: rows are gathered and published at the end of the fill.
    void Limpiar() override;
    void Agregar(const QStringList &celdas) override;
    void MarcarTodo() override {}
    void Publicar();

    QString Texto(int fila, int columna) const;
    /// A click on a column header: the same column again reverses its direction.
    void OrdenarPorColumna(int columna);

private:
    QList<Columna> m_columnas;
    QList<QStringList> m_filas;
    QList<QStringList> m_pendientes;
    QVector<int> m_etiquetas;  // 0 ascending, -1 descending
    int m_columnaOrden = -1;
};

}  // namespace q9::workflow::ui
