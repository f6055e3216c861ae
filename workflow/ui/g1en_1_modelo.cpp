#include "workflow/ui/g1en_1_modelo.h"

#include <algorithm>

namespace q9::workflow::ui {

ModeloEjemplaresEnviados::ModeloEjemplaresEnviados(QList<Columna> columnas, QObject *padre)
    : QAbstractTableModel(padre), m_columnas(std::move(columnas)), m_etiquetas(int(m_columnas.size()), 0)
{
}

int ModeloEjemplaresEnviados::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_filas.size());
}

int ModeloEjemplaresEnviados::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_columnas.size());
}

QString ModeloEjemplaresEnviados::Texto(int fila, int columna) const
{
    if (fila < 0 || fila >= m_filas.size())
        return {};
    const QStringList &f = m_filas[fila];
    return columna >= 0 && columna < f.size() ? f[columna] : QString();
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
    m_filas.clear();
    m_pendientes.clear();
    endResetModel();
}

void ModeloEjemplaresEnviados::Agregar(const QStringList &celdas) { m_pendientes.append(celdas); }

void ModeloEjemplaresEnviados::Publicar()
{
    if (m_pendientes.isEmpty())
        return;
    const int n = int(m_filas.size());
    beginInsertRows({}, n, n + int(m_pendientes.size()) - 1);
    m_filas.append(m_pendientes);
    m_pendientes.clear();
    endInsertRows();
}

void ModeloEjemplaresEnviados::OrdenarPorColumna(int columna)
{
    if (columna < 0 || columna >= m_columnas.size())
        return;
    if (m_columnaOrden == columna)
        m_etiquetas[columna] = m_etiquetas[columna] == 0 ? -1 : 0;
    m_columnaOrden = columna;
    const bool descendente = m_etiquetas[columna] != 0;
    beginResetModel();
    std::stable_sort(m_filas.begin(), m_filas.end(), [&](const QStringList &a, const QStringList &b) {
        const QString x = a.value(columna), y = b.value(columna);
        return descendente ? y < x : x < y;
    });
    endResetModel();
}

}  // namespace q9::workflow::ui
