#include "editor/ui/g1fi_0.h"
#include "shell/ui/registro_actividades.h"

namespace q9::editor::ui {

void InstalarEditor()
{
    shell::ui::RegistrarActividad(QStringLiteral("G1FI_0"), [] { return new G1FI_0(); });
}

void G1FI_0::ConsultarCutters(const QString &texto, const QString &queTag) { (void)texto, (void)queTag; }
void G1FI_0::RecursosDigitales(QString &tag856) { (void)tag856; }

}  // namespace q9::editor::ui
