/*
 * Connects the search module to the shell: InstalarBusqueda registers the window factory and the
 * link that clears marked records, and has to run before AbrirBusquedaConTexto, which loads that
 * window by its registered name.
 */
#include "records/sesion_records.h"
#include "search/marcas.h"
#include "search/ui/g1bu_0.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"

namespace q9::search::ui {

void InstalarBusqueda()
{
    shell::ui::RegistrarActividad(QStringLiteral("G1BU_0"), []() -> QWidget * { return new G1BU_0(); });
    shell::enlaces().LimpiarFichasMarcadas = [] { return LimpiarFichasMarcadas(); };
}

void AbrirBusquedaConTexto(const QString &texto)
{
    records::cadBusquedaInicial() = texto.trimmed();
    if (QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1BU_0")))
        shell::ui::MostrarModal(w);
}

}  // namespace q9::search::ui
