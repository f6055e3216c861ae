/// What the search window uses of the record views: a record shown in a view style, the
/// marking of search words, the tag and copy tables of the inline view, and a page shown
/// in the window's browser.
#pragma once

#include "records/ficha.h"

#include <QString>

class QProgressBar;

namespace q9::core {
class VisorHTML;
}

namespace q9::search::ui {

/// Shows record `idficha` in `visor` with view style `estilo` (0..3); the loaded record
/// replaces `ficha` only when the view was shown. False (after the view's own message)
/// when it was not.
bool MostrarVistaFicha(long idficha, core::VisorHTML *visor, int estilo, records::DatosFicha &ficha, QString &error,
                       QProgressBar *barra, bool sinEjemplares);
/// The search words of `busqueda` marked in `valor` with the italic highlight.
QString MarcarPalabras(const QString &busqueda, const QString &valor, const QString &campo,
                       const QString &campoBuscado);
/// The record's tag rows and copies as the inline view's tables.
QString TablaEtiquetasHTML(const records::DatosFicha &ficha);
QString TablaEjemplaresHTML(const records::DatosFicha &ficha, QProgressBar *barra);
/// Shows a page in the browser. False with `error` when it cannot.
bool MostrarPaginaHTML(const QString &html, core::VisorHTML *visor, QString &error);

}  // namespace q9::search::ui
