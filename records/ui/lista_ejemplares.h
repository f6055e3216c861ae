/// The record editor's copies list, filled from a record's copies.
#pragma once

#include "records/ficha.h"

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

}  // namespace q9::records
