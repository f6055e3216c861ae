/*
 * Ties the interchange windows to the shell's registry: each goes in under a text key with a
 * factory that calls its constructor without arguments, so a window exists only once its factory
 * runs.
 */
#include "interchange/ui/instalacion.h"

#include "interchange/ui/frm_exportar_iso.h"
#include "interchange/ui/frm_exportar_qrv.h"
#include "interchange/ui/frm_importacion.h"
#include "interchange/ui/frm_importar_qrv.h"
#include "interchange/ui/frm_z3950cliente.h"
#include "shell/ui/registro_actividades.h"

namespace q9::interchange::ui {

void InstalarIntercambio()
{
    shell::ui::RegistrarActividad(QStringLiteral("FrmImportacion"), []() -> QWidget * { return new FrmImportacion(); });
    shell::ui::RegistrarActividad(QStringLiteral("FrmExportarISO"), []() -> QWidget * { return new FrmExportarISO(); });
    shell::ui::RegistrarActividad(QStringLiteral("FrmImportarQRV"), []() -> QWidget * { return new FrmImportarQRV(); });
    // The key has a lower-case first letter, as the class name does, unlike the other four.
    shell::ui::RegistrarActividad(QStringLiteral("frmExportarQRV"), []() -> QWidget * { return new frmExportarQRV(); });
    shell::ui::RegistrarActividad(QStringLiteral("FrmZ3950cliente"), []() -> QWidget * { return new FrmZ3950cliente(); });
}

}  // namespace q9::interchange::ui
