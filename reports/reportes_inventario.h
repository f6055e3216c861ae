/// The inventory module's reports that the explorer completes itself: the query of a
/// parametrizable definition completed with the current inventory, or replaced whole.
#pragma once

#include "core/xml.h"

#include <QString>

namespace q9::reports {

/// The query the explorer runs for the loaded definition `doc`: its own, or, when it is
/// parametrizable and one of the inventory reports (by the file name of `referencia` in
/// folder mode, by its title in lower case otherwise), the one that report gets for
/// IdInventarioActual.
QString SentenciaReporteExplorador(const core::DocumentoXML &doc, const QString &referencia, bool modoCarpeta);

}  // namespace q9::reports
