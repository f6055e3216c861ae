/*
 * Hands the shell's registry three window names, each paired with a factory that makes a new
 * window on every call and returns the pointer to whoever asked for it.
 */
#include "maintenance/ui/instalacion.h"

#include "maintenance/ui/frm_catalogos_old.h"
#include "maintenance/ui/frm_depurar01.h"
#include "maintenance/ui/frm_usuarios.h"
#include "shell/ui/registro_actividades.h"

namespace q9::maintenance::ui {

void InstalarMantenimiento()
{
    shell::ui::RegistrarActividad(QStringLiteral("FrmCatalogosOld"), [] { return new FrmCatalogosOld(); });
    shell::ui::RegistrarActividad(QStringLiteral("FrmUsuarios"), [] { return new FrmUsuarios(); });
    shell::ui::RegistrarActividad(QStringLiteral("frmDepurar01"), [] { return new frmDepurar01(); });
}

}  // namespace q9::maintenance::ui
