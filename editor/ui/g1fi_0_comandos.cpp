// The record editor's commands: save, material type and library, the fixed-field and
// window handlers, the copy and analytics buttons and the deletions. Until they are
// built, the material-type handler does the least the load needs (the capture format
// of the type and the worksheet), and the other commands do nothing.
#include "editor/ui/g1fi_0.h"

#include "capture/formatos.h"
#include "capture/ui/captura_q9.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "records/sesion_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace q9::editor::ui {

void G1FI_0::ConectarComandos()
{
    // The type handler runs also when code selects a type (the load does).
    connect(cboTipoMaterial, &QComboBox::currentIndexChanged, this, [this](int) { cboTipoMaterial_Click(); });
}

void G1FI_0::cboTipoMaterial_Click()
{
    if (cboTipoMaterial->currentIndex() == 0) {
        Hoja().setEnabled(false);
        core::dialogos().Beep();
        return;
    }
    if (cboTipoMaterial->currentIndex() < 0)
        return;
    if (VieneDeCancelarCambioFormato) {
        VieneDeCancelarCambioFormato = false;
        return;
    }
    Hoja().setEnabled(true);
    TipoMaterialFicha() = qint32(cboTipoMaterial->currentData().toLongLong());
    InicializarListViewEjemplares(TipoMaterialFicha());
    records::FichaEdicion().idtipomaterial = qint16(TipoMaterialFicha());
    bool encontrado = false;
    tagsParaFormatoCaptura = capture::GetFormatoCaptura(TipoMaterialFicha(), encontrado);
    CargarHoja();
    Label8->setText(core::config().NombreFormatoActual);
    chkCamposFijosOpcionales->setChecked(false);
    chkCamposFijosOpcionales->setEnabled(TipoMaterialFicha() != 15 && TipoMaterialFicha() != 16);
    panelHeader1->setEnabled(true);
    picBotonesFichas->setEnabled(true);
    cmdGrabarFicha->setEnabled(true);
}

void G1FI_0::cmdGrabarFicha_Click() {}
void G1FI_0::cboBiblioteca_Click() {}
void G1FI_0::SelectItemValue(QComboBox *Combo, const QString &Value)
{
    (void)Combo, (void)Value;
}
void G1FI_0::cmdFormatos_Click() {}
void G1FI_0::Captura1_KeyUp(qint16 KeyCode, qint16 Shift)
{
    (void)KeyCode, (void)Shift;
}
void G1FI_0::fecha1_LostFocus() {}
void G1FI_0::fecha2_LostFocus() {}
void G1FI_0::cboIdioma_Click() {}
void G1FI_0::cboPais_Click() {}
void G1FI_0::chkCamposFijosOpcionales_Click() {}
void G1FI_0::Check1_Click() {}
void G1FI_0::ABCD_Timer() {}
void G1FI_0::Form_Activate() {}
void G1FI_0::Form_KeyDown(int KeyCode, int Shift)
{
    (void)KeyCode, (void)Shift;
}
void G1FI_0::cmdCerrar_Click() {}
void G1FI_0::cmdBorrarFicha_Click() {}
void G1FI_0::cmdAgregarNumAdqui_Click() {}
void G1FI_0::cmdModificarNumAdqui_Click() {}
void G1FI_0::BtnReasignar_Click() {}
void G1FI_0::cmdAnaliticas_Click() {}
void G1FI_0::btnListadoAnaliticas_Click() {}
void G1FI_0::cmdRecalcular_Click() {}
void G1FI_0::cmdEliminarNumAdqui_Click() {}
void G1FI_0::MarcarCambio()
{
    cmdGrabarFicha->setEnabled(true);
}
void G1FI_0::LanzaEdicionTag(qint16 &indice, qint16 &Posicion, qint16 &KeyCode)
{
    (void)indice, (void)Posicion, (void)KeyCode;
}

}  // namespace q9::editor::ui
