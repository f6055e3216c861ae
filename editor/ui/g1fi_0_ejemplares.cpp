// The record editor's copies list: its columns, sorting, the note on assigned copies and
// the analytics count per copy.
#include "editor/ui/g1fi_0.h"

#include <QProgressBar>
#include <QTreeWidget>

namespace q9::editor::ui {

void G1FI_0::InicializarListViewEjemplares(qint32 elTipoMaterial) { (void)elTipoMaterial; }
void G1FI_0::ChecaEjemplaresAsignados() {}
void G1FI_0::CargaAnaliticasAsync(qint16 elTIPOmat, QTreeWidget *queListView, bool &UsarPBar, QProgressBar *quePBAR)
{
    (void)elTIPOmat, (void)queListView, (void)UsarPBar, (void)quePBAR;
}
void G1FI_0::ActualizaAnaliticasItem(int elListItem, qint16 elTIPOmat, QTreeWidget *queListView)
{
    (void)elListItem, (void)elTIPOmat, (void)queListView;
}
void G1FI_0::ListView1_ColumnClick(int columna) { (void)columna; }
void G1FI_0::ListView1_ItemClick() {}

}  // namespace q9::editor::ui
