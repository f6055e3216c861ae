/// The loans check of a record's copies before the record is deleted: one query per
/// copy, stopping at the first copy that is not available.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace q9::search {

class RecorridoEjemplares {
public:
    qint32 idficha = 0;
    /// The accession numbers to check, in order.
    QStringList pivote;
    long lngValorRetornoOK = 0;
    long lngValorRetornoBAD = 0;
    bool terminado = false;
    /// Set (from a yield) when the user confirmed a cancel.
    bool cancelado = false;
    /// Lets the window's events run; called after each available copy.
    std::function<void()> ceder;
    /// Called after each available copy when the walk goes on.
    std::function<void()> avanzar;
    /// The position reached in the pivot.
    int posicion = 0;

    /// The walk: true when it ended (every copy, the first copy not available, or a
    /// cancel); false after a query failure or a copy the query does not find.
    bool ProcesarDatos();
};

}  // namespace q9::search
