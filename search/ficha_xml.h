/// The record XML document that the table, MARC and web views transform.
#pragma once

#include "records/ficha.h"
#include "search/barra_progreso.h"
#include "search/textos_campo.h"

#include <QString>

namespace q9::search {

/// View codes of the record document.
enum VistaXML { XMLTabla = 3, XMLMARC = 4, XMLWeb = 5 };

/// The record's document for view `vista` (3, 4 or 5). `mostrarProgreso` is cleared when
/// copies are listed; the bar (may be null) is moved while tags are written, never shown.
/// An empty text after a failure, which a box reports.
QString Ficha_XML(const records::DatosFicha &ficha, bool &mostrarProgreso, BarraProgreso *barra, bool sinEjemplares,
                  int vista);

}  // namespace q9::search
