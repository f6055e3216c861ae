#include "app/instalacion.h"

#include "capture/diccionario.h"
#include "capture/ui/frm_formatos_main.h"
#include "copies/ui/instalacion.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/frm_msg.h"
#include "editor/ui/g1fi_0.h"
#include "index/ui/instalacion.h"
#include "interchange/ui/instalacion.h"
#include "labels/ui/instalacion.h"
#include "maintenance/ui/instalacion.h"
#include "records/enlaces_records.h"
#include "records/texto_etiqueta.h"
#include "reports/ui/rep_explorador.h"
#include "search/textos_tarjeta.h"
#include "search/ui/g1bu_0.h"
#include "search/ui/g1bu_1.h"
#include "search/ui/g1bu_2.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"
#include "shell/ui/ventanas_shell.h"
#include "workflow/ui/instalacion.h"

#include <QWidget>

namespace q9::app {

void InstalarPrograma()
{
    q9::shell::ui::InstalarVentanasShell();
    // The subsystems built so far take their part in the start-up.
    q9::shell::enlaces().InicializaTablaTagsMARC = [] { q9::records::InicializaTablaTagsMARC(); };
    q9::shell::enlaces().TextoIlustraciones = [](const QString &c) { return q9::search::TextoIlustraciones(c); };
    q9::shell::enlaces().GeneraXMLEtiquetasLibros = [] { return q9::capture::GeneraXMLEtiquetasLibros(); };
    // The capture formats' catalogue, opened by name; its level check runs first.
    q9::shell::ui::RegistrarActividad(QStringLiteral("frmFormatosMain"),
                                      []() -> QWidget * { return q9::capture::ui::CrearCatalogoFormatos(); });
    // The word index: the pending list at start-up and exit, the re-index after a save,
    // and its console.
    q9::indice::ui::InstalarIndice();
    // The record editor and its dialogs.
    q9::editor::ui::InstalarEditor();
    // The search window, and the marked-records list that the start-up empties.
    q9::search::ui::InstalarBusqueda();
    // The copies window, opened by name from the editor and the new-materials window.
    q9::copies::ui::InstalarCopias();
    // Reception and the analysts' task lists.
    q9::workflow::ui::InstalarWorkflow();
    // The label window, from the menu and the shipment windows.
    q9::labels::ui::InstalarEtiquetas();
    // ISO 2709 import and export, from the activity menu.
    q9::interchange::ui::InstalarIntercambio();
    // General catalogues, users and the collection purge, from the activity menu.
    q9::maintenance::ui::InstalarMantenimiento();
    // The report explorer, for every user level.
    q9::shell::ui::RegistrarActividad(QStringLiteral("RepExplorador"),
                                      []() -> QWidget * { return new q9::reports::ui::RepExplorador(); });
    // The record deletion asks through the core's confirmation window.
    q9::records::enlacesRecords().MostrarFrmMsg = [] { q9::core::FrmMsg::Mostrar(); };
    // The record views' windows; a record with copies is deleted only after the copy
    // check window found them all free.
    q9::search::ui::RegistrarVentanasVistas();
    q9::records::enlacesRecords().VerificarEjemplares = [](const q9::records::VerificacionEjemplares &v) {
        q9::search::ui::VerificarEjemplaresConVentana(v);
    };
    // Captions read whole on the desktop's fonts.
    q9::core::InstalarAjusteTitulos();
}

}  // namespace q9::app
