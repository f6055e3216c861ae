/// The copies list of the shipment administrator: a table model over the query's rows,
/// whose cells are formatted as the list filler writes them only when shown (a browse may
/// list every task row), with the list view's header-tag sorting.
#pragma once

#include "core/conexion.h"
#include "core/listas.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVector>

namespace q9::workflow::ui {

class ModeloEjemplaresEnviados final : public QAbstractTableModel {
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

    void Limpiar();
    /// Runs the query (its failure shown as the list filler shows it) and lists its rows.
    void Llenar(const QString &sql, const QVariantList &parametros);

    QString Texto(int fila, int columna) const;
    /// A click on a column header: the same column again reverses its direction.
    void OrdenarPorColumna(int columna);

private:
    QList<Columna> m_columnas;
    core::Recordset m_rs;
    core::FormatoListView m_formato;
    QVector<int> m_orden;  // the recordset's row shown at each place
    QVector<int> m_etiquetas;  // 0 ascending, -1 descending
    int m_columnaOrden = -1;
};

}  // namespace q9::workflow::ui
