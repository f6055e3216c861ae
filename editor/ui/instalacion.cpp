// The editor's windows in the shell's registry, and the dialogs the worksheet's F7 opens.
#include "editor/ui/frm_cutter.h"
#include "editor/ui/frm_tag856.h"
#include "editor/ui/g1fi_0.h"
#include "editor/ui/g1fi_4.h"
#include "records/hoja_captura.h"
#include "shell/ui/registro_actividades.h"

#include <QLineEdit>

namespace q9::editor::ui {

void InstalarEditor()
{
    shell::ui::RegistrarActividad(QStringLiteral("G1FI_0"), [] { return new G1FI_0(); });
    shell::ui::RegistrarActividad(QStringLiteral("G1FI_4"), [] { return new G1FI_4(); });
    shell::ui::RegistrarActividad(QStringLiteral("frmTag856"), [] { return new frmTag856(); });
    shell::ui::RegistrarActividad(QStringLiteral("FrmCUTTER"), [] { return new FrmCUTTER(); });
}

void G1FI_0::ConsultarCutters(const QString &texto, const QString &queTag)
{
    FrmCUTTER dialogo(this);
    dialogo.txtBusqueda->setText(texto);
    dialogo.queTag = queTag;
    // "Cambiar clasificación" writes the row F7 was pressed in.
    dialogo.HojaDestino = &Hoja();
    dialogo.FilaDestino = Hoja().LastIndexTag();
    dialogo.exec();
}

void G1FI_0::RecursosDigitales(QString &tag856)
{
    frmTag856 dialogo(this);
    dialogo.Tag856 = tag856;
    dialogo.exec();
    tag856 = dialogo.Tag856;
}

}  // namespace q9::editor::ui
