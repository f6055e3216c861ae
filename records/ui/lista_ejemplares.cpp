/*
 * Moves copies between a record's two-dimensional array, indexed column first and row second, and
 * a tree widget used as a flat table. CargaNumAdqListView turns the cells into display text; the
 * rest reads or edits that text in the items, so a date is only a string once loaded. The class
 * methods answer a null widget with an empty result, and name rows by position, which shifts when
 * an earlier row is removed.
 */
#include "records/ui/lista_ejemplares.h"

#include "core/vb.h"

#include <QCoreApplication>
#include <QTreeWidget>

namespace q9::records {

namespace vb = core::vb;

namespace {

QString textoCelda(const QVariant &v)
{
    if (!v.isValid())
        return {};
    // QVariant's own text for a timestamp is the ISO form with a "T" between date and time, so
    // this case is formatted by hand.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

}  // namespace

void CargaNumAdqListView(QTreeWidget *lista, const DatosFicha &ficha)
{
    const Arreglo2D &e = ficha.ejemplares;
    if (!lista || !e.EsArreglo())
        return;
    const int ultimaFila = e.UBound2();
    const int ultimaColumna = e.UBound1();
    lista->clear();
    // Pending events run here, after the clearing and before the refill, so a handler that runs
    // now finds no rows.
    QCoreApplication::processEvents();
    for (int f = 0; f <= ultimaFila; ++f) {
        // A skipped row leaves no gap: if row 0 holds the marker, array row 1 becomes list item 0,
        // so the two indices are not interchangeable.
        if (e.Texto(0, f) == MarcaSinEjemplares)
            continue;
        auto *item = new QTreeWidgetItem(lista);
        item->setText(0, textoCelda(e.Celda(0, f)));
        for (int c = 1; c <= ultimaColumna; ++c) {
            // A sub-item the list has no column for is skipped.
            if (c >= lista->columnCount())
                continue;
            const QVariant v = e.Celda(c, f);
            QString texto;
            if (c == 4) {
                // A value that is not a timestamp is read as one from its text; if that fails, the
                // cell keeps the text it had.
                QDateTime fecha = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : vb::CDate(v.toString());
                texto = fecha.isValid() ? vb::FormatFecha(fecha, QStringLiteral("yyyy/mm/dd hh:mm:ss")) : textoCelda(v);
            } else if (c == 11) {
                texto = vb::TextoNumero(vb::Val(textoCelda(v)));
            } else {
                texto = vb::Trim(textoCelda(v));
            }
            item->setText(c, texto);
        }
    }
}

QVector<QStringList> FilasListaEjemplares(const QTreeWidget *lista)
{
    QVector<QStringList> filas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lista->topLevelItem(i);
        QStringList textos;
        for (int c = 0; c < lista->columnCount(); ++c)
            textos << item->text(c);
        filas.append(textos);
    }
    return filas;
}

QMap<QString, QString> ListaEjemplaresArbol::FilaSeleccionada() const
{
    QMap<QString, QString> fila;
    const QTreeWidgetItem *item = m_lista ? m_lista->currentItem() : nullptr;
    if (!item)
        return fila;
    const QTreeWidgetItem *encabezado = m_lista->headerItem();
    for (int c = 0; c < m_lista->columnCount(); ++c) {
        const QString clave = encabezado ? encabezado->data(c, Qt::UserRole).toString() : QString();
        // A column without a key is left out, and of two columns with the same key the right-hand
        // one stays, since insert replaces.
        if (!clave.isEmpty())
            fila.insert(clave, item->text(c));
    }
    // Inserted last, so the first column's text wins over a header key of the same name.
    fila.insert(QStringLiteral("idejemplar"), item->text(0));
    return fila;
}

int ListaEjemplaresArbol::FilaActual() const
{
    return m_lista && m_lista->currentItem() ? m_lista->indexOfTopLevelItem(m_lista->currentItem()) : -1;
}

int ListaEjemplaresArbol::Filas() const { return m_lista ? m_lista->topLevelItemCount() : 0; }

QString ListaEjemplaresArbol::Texto(int fila, int columna) const
{
    const QTreeWidgetItem *item = m_lista ? m_lista->topLevelItem(fila) : nullptr;
    return item ? item->text(columna) : QString();
}

void ListaEjemplaresArbol::RellenarDesdeFicha(const DatosFicha &ficha) { CargaNumAdqListView(m_lista, ficha); }

void ListaEjemplaresArbol::QuitarFila(int fila)
{
    // takeTopLevelItem only detaches the item and hands over its ownership, hence the delete. A
    // row out of range gives null, which delete ignores.
    if (m_lista)
        delete m_lista->takeTopLevelItem(fila);
}

void ListaEjemplaresArbol::AsignarSubItem(int fila, int columna, const QString &texto)
{
    if (QTreeWidgetItem *item = m_lista ? m_lista->topLevelItem(fila) : nullptr)
        item->setText(columna, texto);
}

}  // namespace q9::records
