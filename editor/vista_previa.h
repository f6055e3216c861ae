/// The record editor's live preview: the record-view document built from what the
/// worksheet holds, its page through the web-style view template, and the page's final
/// rewrites.
#pragma once

#include "records/ficha.h"
#include "records/hoja_captura.h"

#include <QString>

namespace q9::editor {

/// The preview document (lines ending CR LF) of the worksheet's rows, for the record's
/// number, library, material type, host title and fixed-field dates.
QString Ficha_XMLcaptura(const records::HojaCaptura &hoja, const records::DatosFicha &ficha);

/// The preview page: the document transformed with the "Personalizable" view template
/// (the shared folder's file, or the copy kept at login). A template that cannot be read
/// gives its error as a heading; a failed transformation gives its error text in place of
/// the page. Empty when the page is empty.
QString GeneraVistaPrevia(const QString &xml, const records::DatosFicha &ficha);

/// The rewrites of the page before it is shown: "Ruta-" as the shared templates folder
/// (when `carpetaVistas` is not empty, with "/"), then the fixed layout rewrites.
QString AjustaVistaPrevia(QString html, const QString &carpetaVistas);

}  // namespace q9::editor
