/// The record editor's copies list as data: its columns for serials and for every other
/// material type, and the count of analytic records hung on a copy's issues.
#pragma once

#include <QString>
#include <QVector>

namespace q9::editor {

struct ColumnaEjemplares {
    QString clave;
    QString caption;
    int ancho = 0;  // twips; 0 hides the column
};

/// The columns of the list for a material type: 22 for a serial (15), 18 otherwise.
QVector<ColumnaEjemplares> ColumnasEjemplares(qint32 tipoMaterial);

/// The sub-item that receives the analytics count: 17 for a serial, 13 otherwise.
int SubItemAnaliticas(qint32 tipoMaterial);

/// Counts the analytic records on the issues of the copy with accession number
/// `noAdqui`. False when the query fails or gives no row.
bool CuentaAnaliticasEjemplar(const QString &noAdqui, qint64 &cuenta);

}  // namespace q9::editor
