/*
 * Serves query rows to a table view through m_orden, a list of record positions in display order.
 * Llenar runs the query and fills m_orden with 0, 1, 2 and so on; sorting rearranges those
 * positions and leaves the recordset alone. Cell text is formatted on request by moving the
 * recordset's cursor to the mapped record.
 */
#include "workflow/ui/g1en_1_modelo.h"

#include <algorithm>

namespace q9::workflow::ui {

// m_etiquetas is sized from the member m_columnas, not from the parameter, which has been moved
// from by then. This relies on m_columnas being declared first.
ModeloEjemplaresEnviados::ModeloEjemplaresEnviados(QList<Columna> columnas, QObject *padre)
    : QAbstractTableModel(padre), m_columnas(std::move(columnas)), m_etiquetas(int(m_columnas.size()), 0)
{
}

int ModeloEjemplaresEnviados::rowCount(const QModelIndex &padre) const
{
    // A table has no child rows, so a valid parent gives zero.
    return padre.isValid() ? 0 : int(m_orden.size());
}

int ModeloEjemplaresEnviados::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_columnas.size());
}

QString ModeloEjemplaresEnviados::Texto(int fila, int columna) const
{
    if (fila < 0 || fila >= m_orden.size() || columna < 0 || columna >= m_rs.FieldCount())
        return {};
    // The cursor is the model's own; moving it changes nothing that is shown.
    auto &rs = const_cast<core::Recordset &>(m_rs);
    rs.Mover(m_orden[fila]);
    return m_formato.Celda(rs, columna);
}

QVariant ModeloEjemplaresEnviados::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid())
        return {};
    if (rol == Qt::DisplayRole)
        return Texto(i.row(), i.column());
    if (rol == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columnas[i.column()].centro ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant ModeloEjemplaresEnviados::headerData(int s, Qt::Orientation o, int rol) const
{
    if (o != Qt::Horizontal || s < 0 || s >= m_columnas.size())
        return QAbstractTableModel::headerData(s, o, rol);
    if (rol == Qt::DisplayRole)
        return m_columnas[s].titulo;
    if (rol == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columnas[s].centro ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void ModeloEjemplaresEnviados::Limpiar()
{
    beginResetModel();
    m_rs = core::Recordset();
    m_orden.clear();
    endResetModel();
}

void ModeloEjemplaresEnviados::Llenar(const QString &sql, const QVariantList &parametros)
{
    beginResetModel();
    m_orden.clear();
    m_rs = sql.isEmpty() ? core::Recordset() : core::AbrirListViewSQL(sql, parametros);
    if (m_rs.valido()) {
        m_orden.resize(m_rs.RecordCount());
        for (int i = 0; i < m_orden.size(); ++i)
            m_orden[i] = i;
    }
    endResetModel();
}

// Each column remembers its direction. Clicking columns 2, 2, 3, 2 sorts ascending, descending,
// ascending by 3, then descending by 2 again, because the tag flips only when the same column is
// clicked twice running. Rows with equal texts keep their current order, as the sort is stable.
void ModeloEjemplaresEnviados::OrdenarPorColumna(int columna)
{
    if (columna < 0 || columna >= m_columnas.size())
        return;
    if (m_columnaOrden == columna)
        m_etiquetas[columna] = m_etiquetas[columna] == 0 ? -1 : 0;
    m_columnaOrden = columna;
    const bool descendente = m_etiquetas[columna] != 0;
    // The column's texts once each, then the places sorted by them.
    QVector<QString> claves(m_rs.RecordCount());
    for (int i = 0; i < claves.size(); ++i) {
        m_rs.Mover(i);
        claves[i] = m_formato.Celda(m_rs, columna);
    }
    beginResetModel();
    std::stable_sort(m_orden.begin(), m_orden.end(), [&](int a, int b) {
        return descendente ? claves[b] < claves[a] : claves[a] < claves[b];
    });
    endResetModel();
}

}  // namespace q9::workflow::ui
