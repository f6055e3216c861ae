/// Saving and printing a report-style list window's list: the list read from its
/// QTreeWidget, written by the report writers, shown in an HTML view and printed.
#pragma once

#include "reports/reportes.h"

#include <functional>
#include <memory>

class QPrinter;
class QProgressBar;
class QTreeWidget;
class QWidget;

namespace q9::core {
class VisorHTML;
}

namespace q9::reports::ui {

/// The list as it shows: each column's header and width in twips (0 for a hidden column),
/// and the rows in list order (item text, then the sub-items).
ListaReporte LeerListaReporte(const QTreeWidget *lista);

/// Shows a page in the HTML view and makes the view visible.
void CargarRpteEnNavegador(core::VisorHTML *navegador, const QString &pagina);

/// Asks for a file (HTML, CSV or, with UsarWord, a text document, by the filter chosen) and
/// writes the list under `titulo`. `boton` is enabled again at the end; a cancelled dialog
/// writes nothing. A text document of more than 32767 items is refused, and one of more than
/// 100 asked about first. A list that loses items while it is written stops the writer.
void GuardarRpte(QWidget *boton, QWidget *ventana, QTreeWidget *lista, const QString &titulo,
                 QProgressBar *barra = nullptr, const OpcionesReporte &opciones = {});

/// Writes the list as the print page, shows it in `navegador` and prints it on the printer
/// the chooser gives; `boton` is disabled meanwhile.
void ImprimirRpte(const QString &titulo, QTreeWidget *lista, core::VisorHTML *navegador, QWidget *boton,
                  QWidget *ventana, QProgressBar *barra = nullptr);

/// Gives the printer a report prints on, set up and ready; null when the user cancelled.
using SelectorImpresora = std::function<std::unique_ptr<QPrinter>(QWidget *ventana)>;
/// Replaces the chooser (tests give a PDF printer); an empty one puts back the print dialog.
void EstablecerSelectorImpresora(SelectorImpresora selector);
/// The printer the chooser in force gives; null when the user cancelled.
std::unique_ptr<QPrinter> ElegirImpresora(QWidget *ventana);

}  // namespace q9::reports::ui
