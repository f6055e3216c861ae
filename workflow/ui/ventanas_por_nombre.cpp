/*
 * Loads windows by registered name and drives them through Qt properties, so the concrete window
 * class is not needed here.
 */
#include "workflow/ui/ventanas_por_nombre.h"

#include "shell/menu.h"
#include "shell/ui/registro_actividades.h"

#include <QVariant>
#include <QWidget>

namespace q9::workflow::ui {

QWidget *CargarONoDisponible(const QString &nombre, const QString &actividad)
{
    QWidget *w = shell::ui::CargarVentanaActividad(nombre);
    if (!w)
        shell::AvisoNoDisponible(actividad);
    return w;
}

void EnviarAEtiquetas(const QString &listaNumadquis)
{
    QWidget *w = CargarONoDisponible(QStringLiteral("G1ET_0"), QStringLiteral("Etiquetado de materiales"));
    if (!w)
        return;
    // Set before the modal call because the window processes the list when it shows; a mistyped
    // property name would still compile and only add a dynamic property.
    w->setProperty("ListaNUMADQUIS", listaNumadquis);
    w->setProperty("ProcesarLista", true);
    shell::ui::MostrarModal(w);
}

}  // namespace q9::workflow::ui
