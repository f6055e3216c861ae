/// Fillers of drop-down lists, list boxes and list views from SQL. The logic builds the
/// entries; a window's list receives them through DestinoLista / DestinoListView
/// (core/ui/listas_ui.h adapts the Qt widgets).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace q9::core {

class Recordset;

/// A drop-down list or list box: entries of text with optional item data.
class DestinoLista {
public:
    virtual ~DestinoLista() = default;
    virtual void Limpiar() = 0;
    /// `dato` invalid: the entry carries no item data.
    virtual void Agregar(const QString &texto, const QVariant &dato = {}) = 0;
    /// Selects every entry (list boxes of multiple selection).
    virtual void SeleccionarTodo() {}
};

/// A report-style list view: rows of the item text and its sub-items.
class DestinoListView {
public:
    virtual ~DestinoListView() = default;
    virtual void Limpiar() = 0;
    virtual void Agregar(const QStringList &celdas) = 0;
    virtual void MarcarTodo() = 0;
};

/// In-memory lists, for logic that needs the entries without a window.
struct ElementoLista {
    QString texto;
    QVariant dato;
};
class ListaMemoria final : public DestinoLista {
public:
    QList<ElementoLista> elementos;
    bool todoSeleccionado = false;
    void Limpiar() override
    {
        elementos.clear();
        todoSeleccionado = false;
    }
    void Agregar(const QString &texto, const QVariant &dato = {}) override { elementos.append({texto, dato}); }
    void SeleccionarTodo() override { todoSeleccionado = true; }
    QStringList Textos() const;
};
class ListViewMemoria final : public DestinoListView {
public:
    QList<QStringList> filas;
    bool marcado = false;
    void Limpiar() override
    {
        filas.clear();
        marcado = false;
    }
    void Agregar(const QStringList &celdas) override { filas.append(celdas); }
    void MarcarTodo() override { marcado = true; }
};

/// The parts of the query of LlenarComboTabla, put into the SQL text as they stand. Every
/// part, the condition included, holds only the program's own constants (names, operators,
/// numbers written in the code): no caller puts typed, read or received text in any of them.
struct ConsultaComboDatos {
    QString Campos;
    QString Tabla;
    QString CampoCondicion;  // "" = no WHERE; may end with an operator ("idbiblioteca >")
    QString ValorCondicion;  // put in as given (a literal)
    QString Orden;           // "" = no ORDER BY
};
/// The program-wide record that windows fill before calling LlenarComboTabla.
ConsultaComboDatos &ConsultaCombo();

/// Text of the current row: integer columns give "n - " ("000" form when `ceros`), the
/// others their trimmed text and " "; the whole trimmed.
QString TextoFilaLista(const Recordset &rs, bool ceros);

/// First entry (given text or "TODAS LAS " + table) with data 0, then one entry per row
/// with the last numeric column as its data. False, and the list empty, without rows.
/// The query is built from the parts as they stand: callers pass the program's own
/// constants only (see ConsultaComboDatos), never a value from outside.
bool LlenarComboTabla(const ConsultaComboDatos &consulta, DestinoLista &lista, const QString &primerTexto = {});
bool LlenarComboTabla(DestinoLista &lista, const QString &primerTexto = {});
/// A SELECT's rows, or the pieces of a literal list "(A, B, C)". No item data.
void LlenarComboSQL(const QString &texto, DestinoLista &lista, bool agregar = false);
/// A SELECT's rows into a list box; with mode 1 and `seleccionarTodo`, all selected.
void Consulta_ListSQL(const QString &sql, DestinoLista &lista, long modo = 0, bool seleccionarTodo = false);
/// The query of a list view (bound when `parametros` are given); an invalid recordset,
/// after its box, when it fails.
Recordset AbrirListViewSQL(const QString &sql, const QVariantList &parametros = {});
/// A list view's cell text of a row, by the column's type (as LlenarListViewSQL writes it).
class FormatoListView {
public:
    FormatoListView();
    QString Celda(const Recordset &rs, int columna) const;

private:
    QString m_formatoFecha;
};
/// A SELECT's rows into a list view, each column formatted by its type. `columnaTotal`
/// is on entry the column to total and on return the total; a text column counts the
/// cells equal to `textoContar`. `parametros`: the values of the query's $1, $2 …
void LlenarListViewSQL(const QString &sql, DestinoListView &lista, double &columnaTotal,
                       const QString &textoContar = {}, bool agregar = false, bool marcarTodo = false,
                       const QVariantList &parametros = {});
/// The material types, after a first entry ("Cualquier tipo de material") with data 0.
void InicializarComboTiposMaterial(DestinoLista &lista, const QString &primerTexto = {});
/// The analysts whose rights allow this module, one entry per database group they are in.
/// False with `error` when the query or the rights cannot be read.
bool CargarComboAnalistas(DestinoLista &lista, bool agregar = false, QString *error = nullptr);

}  // namespace q9::core
