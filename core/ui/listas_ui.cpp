/*
 * Lets the list-filling functions work on Qt combo boxes, lists and trees. Small adapters turn the
 * calls to clear and add rows into widget calls, and each free function wraps its widget in an
 * adapter and forwards to the overload that takes the abstract target. The adapter lives only for
 * that call, so the target must not be kept afterwards.
 */
#include "core/ui/listas_ui.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

namespace q9::core {

void ComboDestino::Limpiar() { m_combo->clear(); }

void ComboDestino::Agregar(const QString &texto, const QVariant &dato) { m_combo->addItem(texto, dato); }

void ListWidgetDestino::Limpiar() { m_lista->clear(); }

void ListWidgetDestino::Agregar(const QString &texto, const QVariant &dato)
{
    // Building the item with the list as parent already appends it and gives the list ownership.
    auto *item = new QListWidgetItem(texto, m_lista);
    // Without valid data the role stays unset, so reading it gives an invalid QVariant.
    if (dato.isValid())
        item->setData(RolDato, dato);
}

void ListWidgetDestino::SeleccionarTodo()
{
    for (int i = 0; i < m_lista->count(); ++i)
        m_lista->item(i)->setSelected(true);
}

void TreeDestino::Limpiar() { m_arbol->clear(); }

// The new item is not leaked: the tree given to the constructor appends and owns it.
void TreeDestino::Agregar(const QStringList &celdas) { new QTreeWidgetItem(m_arbol, celdas); }

void TreeDestino::MarcarTodo()
{
    // Reaches top-level rows only, which are the only ones Agregar creates. Setting a state also
    // makes the check box appear in column 0.
    for (int i = 0; i < m_arbol->topLevelItemCount(); ++i)
        m_arbol->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

bool LlenarComboTabla(const ConsultaComboDatos &consulta, QComboBox *combo, const QString &primerTexto)
{
    ComboDestino d(combo);
    // The cast names the abstract overload explicitly, as both functions share one name.
    return LlenarComboTabla(consulta, static_cast<DestinoLista &>(d), primerTexto);
}

void LlenarComboSQL(const QString &texto, QComboBox *combo, bool agregar)
{
    ComboDestino d(combo);
    LlenarComboSQL(texto, static_cast<DestinoLista &>(d), agregar);
}

void Consulta_ListSQL(const QString &sql, QListWidget *lista, long modo, bool seleccionarTodo)
{
    ListWidgetDestino d(lista);
    Consulta_ListSQL(sql, static_cast<DestinoLista &>(d), modo, seleccionarTodo);
}

void LlenarListViewSQL(const QString &sql, QTreeWidget *lista, double &columnaTotal, const QString &textoContar,
                       bool agregar, bool marcarTodo, const QVariantList &parametros)
{
    TreeDestino d(lista);
    LlenarListViewSQL(sql, static_cast<DestinoListView &>(d), columnaTotal, textoContar, agregar, marcarTodo,
                      parametros);
}

void InicializarComboTiposMaterial(QComboBox *combo, const QString &primerTexto)
{
    ComboDestino d(combo);
    InicializarComboTiposMaterial(static_cast<DestinoLista &>(d), primerTexto);
}

bool CargarComboAnalistas(QComboBox *combo, bool agregar, QString *error)
{
    ComboDestino d(combo);
    return CargarComboAnalistas(static_cast<DestinoLista &>(d), agregar, error);
}

}  // namespace q9::core
