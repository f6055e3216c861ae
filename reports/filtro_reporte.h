/// The filter window's expression: each used condition of the report's filters as the
/// result's filter reads it, joined with AND or OR.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace q9::reports {

/// One row of the filter window as the user left it.
struct CondicionFiltro {
    QString alias;
    QString tipo;        // "string", "numerical", "currency", "status", "boolean", "date" or other
    bool usar = false;   // the use box is checked
    int posicion = 0;    // operator (string, numbers) or list entry (status, boolean)
    QString valor;       // text and number rows: the text as typed; status rows: the stored value chosen
    QDate inicio, fin;   // date rows
};

/// The condition's text; empty when it adds nothing (unused, an empty text, another type).
QString TextoCondicionFiltro(const CondicionFiltro &c);
/// The conditions joined by " AND " (conAND) or " OR ", without a leading separator.
QString CadenaFiltro(const QList<CondicionFiltro> &condiciones, bool conAND);

}  // namespace q9::reports
