/// The search window's "Simple (rapido)" view: the page assembled as text from the
/// record's summary, without a template.
#pragma once

#include "records/ficha.h"

#include <QString>

#include <functional>

namespace q9::search {

/// What the page needs besides the record.
struct PartesVistaSimple {
    /// Marks the search words in a value already escaped for HTML (`campo` names the value).
    std::function<QString(const QString &valor, const QString &campo)> marcar;
    bool completa = false;  // the full view: tags and copies tables
    QString detalles;       // an analytic's host details, as HTML ("" when none)
    QString tablaEtiquetas, tablaEjemplares;
};

/// The page of the inline view.
QString PaginaVistaSimple(const records::DatosFicha &ficha, const PartesVistaSimple &partes);

/// The copies sentence: "Sin existencias de ejemplares", "Se tiene 1 ejemplar", "Se tienen n ejemplares".
QString FraseEjemplares(qint32 cuenta);

}  // namespace q9::search
