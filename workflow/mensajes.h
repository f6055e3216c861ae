/// Message boxes that a workflow step leaves for later: a save shows its messages once
/// its transaction is over, never while it holds a lock.
#pragma once

#include "core/dialogos.h"

#include <QList>
#include <QString>

namespace q9::workflow {

struct Mensaje {
    core::Icono icono = core::Icono::Informacion;
    QString titulo;  // empty: the program's own title
    QString texto;
};

/// Shows each message in turn with an OK button.
void MostrarMensajes(const QList<Mensaje> &mensajes);

}  // namespace q9::workflow
