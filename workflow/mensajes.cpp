/*
 * Shows stored messages as dialogs, one after another in list order.
 */
#include "workflow/mensajes.h"

namespace q9::workflow {

void MostrarMensajes(const QList<Mensaje> &mensajes)
{
    // The first message in the list is the first shown; an empty list shows nothing.
    for (const Mensaje &m : mensajes)
        core::dialogos().Mensaje(m.texto, core::Botones::Aceptar, m.icono, m.titulo);
}

}  // namespace q9::workflow
