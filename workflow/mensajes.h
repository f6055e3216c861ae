/// A message box that a workflow step asks its window to show.
#pragma once

#include <QString>

namespace q9::workflow {

enum class Icono { Informacion, Advertencia, Error, Pregunta };

struct Mensaje {
    Icono icono = Icono::Informacion;
    QString titulo;  // empty: the program's own title
    QString texto;
};

}  // namespace q9::workflow
