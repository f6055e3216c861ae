/// A list window's list written as an OpenDocument text for the desktop's word processor:
/// the title and a table of the visible columns on landscape pages, each headed by the
/// date range and the summary.
#pragma once

#include "reports/reportes.h"

namespace q9::reports::ui {

/// The lines of every page's header: the date-range text (both dates given) and the summary;
/// `fecha` is the server's date "yyyy-mm-dd".
QStringList EncabezadoRpteWord(int items, const QString &fechaInicial, const QString &fechaFinal,
                               const QString &fecha);

/// The document's content.xml: an empty paragraph; the title centred and bold in the
/// configured font (WordFuente, WordTamanoFuente); an empty paragraph; then the table: the
/// visible columns' headers, each item's cells (five blanks for an empty one) flowing cell
/// after cell, and no row after the last item's. False when the list shrank (`progreso`
/// said stop).
bool ContenidoRpteWord(QByteArray &contenido, const ListaReporte &lista, const QString &titulo,
                       const ProgresoReporte &progreso = {});

/// Writes the document to `ruta` on landscape US Letter pages, whose header holds the
/// date range and the summary right-aligned in Tahoma 6, and says so in a box; a failure or
/// a cancellation is shown in its own box and nothing is saved.
void GenerarRpteWordFinal(const QString &ruta, const ListaReporte &lista, const QString &titulo,
                          const ProgresoReporte &progreso = {}, const QString &fechaInicial = {},
                          const QString &fechaFinal = {});

}  // namespace q9::reports::ui
