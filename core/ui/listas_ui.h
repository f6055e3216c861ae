/// The list fillers on Qt widgets: QComboBox and QListWidget entries keep their item data
/// under RolDato; a QTreeWidget stands for the report-style list view.
#pragma once

#include "core/listas.h"

#include <Qt>

class QComboBox;
class QListWidget;
class QTreeWidget;

namespace q9::core {

// One below RolEtiqueta of core/ui/listview.h, so an item can carry both its data and a tag
// without one overwriting the other.
inline constexpr int RolDato = Qt::UserRole;

class ComboDestino final : public DestinoLista {
public:
    explicit ComboDestino(QComboBox *combo) : m_combo(combo) {}
    void Limpiar() override;
    void Agregar(const QString &texto, const QVariant &dato = {}) override;

private:
    // Borrowed, like the pointers in the two adapters below: nothing here deletes the widget or
    // notices its deletion, so an adapter must not be used once its widget is gone.
    QComboBox *m_combo;
};

class ListWidgetDestino final : public DestinoLista {
public:
    explicit ListWidgetDestino(QListWidget *lista) : m_lista(lista) {}
    void Limpiar() override;
    void Agregar(const QString &texto, const QVariant &dato = {}) override;
    // A combo has a single current entry, so ComboDestino does not override this and keeps the
    // behaviour of DestinoLista.
    void SeleccionarTodo() override;

private:
    QListWidget *m_lista;
};

class TreeDestino final : public DestinoListView {
public:
    explicit TreeDestino(QTreeWidget *arbol) : m_arbol(arbol) {}
    void Limpiar() override;
    void Agregar(const QStringList &celdas) override;
    void MarcarTodo() override;

private:
    QTreeWidget *m_arbol;
};

bool LlenarComboTabla(const ConsultaComboDatos &consulta, QComboBox *combo, const QString &primerTexto = {});
void LlenarComboSQL(const QString &texto, QComboBox *combo, bool agregar = false);
void Consulta_ListSQL(const QString &sql, QListWidget *lista, long modo = 0, bool seleccionarTodo = false);
// `columnaTotal` is a plain reference with no default, so a caller has to pass a double variable
// of its own even when it has no use for the value.
void LlenarListViewSQL(const QString &sql, QTreeWidget *lista, double &columnaTotal, const QString &textoContar = {},
                       bool agregar = false, bool marcarTodo = false, const QVariantList &parametros = {});
void InicializarComboTiposMaterial(QComboBox *combo, const QString &primerTexto = {});
bool CargarComboAnalistas(QComboBox *combo, bool agregar = false, QString *error = nullptr);

}  // namespace q9::core
