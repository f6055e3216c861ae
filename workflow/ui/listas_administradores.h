/// What the two administrator windows share: their panels and buttons, and the report-style
/// list with its column headers, widths (twips) and alignments.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <initializer_list>

#include <span>

class QComboBox;
class QFrame;
class QTreeWidget;
class QWidget;

namespace q9::core {
class MyButton;
}

namespace q9::workflow::ui {

struct ColumnaLista {
    const char *titulo;  // UTF-8
    int ancho;           // twips
    bool centro;
};

QFrame *Panel(QWidget *padre, const QString &nombre, const QRect &lugar);
core::MyButton *Boton(QWidget *padre, const QString &nombre, const QString &texto, const QRect &lugar);

/// Empties the list and gives it the columns: one row selected whole, grid lines, headers
/// that sort on a click, nothing edited in place.
void PrepararListaInforme(QTreeWidget *lista, std::span<const ColumnaLista> columnas);
/// The filter's field list refilled with `campos`, the first selected, without the
/// list's own change signal.
void LlenarCampos(QComboBox *cboCampos, const QStringList &campos);
/// Shows `visible` and hides the other value panels.
void MostrarPanelValores(std::initializer_list<QFrame *> paneles, QFrame *visible);
/// Centres the cells of the centred columns (after a fill).
void CentrarCeldas(QTreeWidget *lista, std::span<const ColumnaLista> columnas);

}  // namespace q9::workflow::ui
