#include "interchange/ui/instalacion.h"

#include "interchange/ui/frm_exportar_iso.h"
#include "interchange/ui/frm_importacion.h"
#include "shell/ui/registro_actividades.h"

namespace q9::interchange::ui {

void InstalarIntercambio()
{
    shell::ui::RegistrarActividad(QStringLiteral("FrmImportacion"), []() -> QWidget * { return new FrmImportacion(); });
    shell::ui::RegistrarActividad(QStringLiteral("FrmExportarISO"), []() -> QWidget * { return new FrmExportarISO(); });
}

}  // namespace q9::interchange::ui
