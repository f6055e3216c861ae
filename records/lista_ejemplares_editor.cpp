#include "records/lista_ejemplares_editor.h"

#include <QVector>

namespace q9::records {

namespace {
// Editors opened over one another: the last one opened is the one in front.
QVector<ListaEjemplaresEditor *> g_listas;
}  // namespace

ListaEjemplaresEditor *ListaEjemplaresEditorActiva() { return g_listas.isEmpty() ? nullptr : g_listas.last(); }

void PublicarListaEjemplaresEditor(ListaEjemplaresEditor *lista)
{
    if (lista)
        g_listas.append(lista);
}

void RetirarListaEjemplaresEditor(const ListaEjemplaresEditor *lista) { g_listas.removeAll(lista); }

}  // namespace q9::records
