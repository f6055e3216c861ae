/// The texts of one column of a report-style list, top to bottom.
#pragma once

#include <QStringList>
#include <QTreeWidget>

namespace q9::pruebas {

inline QStringList TextosColumna(const QTreeWidget *lista, int columna)
{
    QStringList t;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        t << lista->topLevelItem(i)->text(columna);
    return t;
}

}  // namespace q9::pruebas
