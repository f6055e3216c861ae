/// The tag dictionary as the database keeps it, for the capture tests.
#pragma once

#include "capture/diccionario.h"

#include <QString>

namespace q9::pruebas {

/// The master read back from an INSERT of its SQL-literal form: one apostrophe, one
/// backslash.
inline QString DiccionarioGuardado()
{
    QString x = capture::GeneraXMLEtiquetasLibros();
    x.replace(QStringLiteral("''"), QStringLiteral("'"));
    x.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return x;
}

/// The start-up's caption patch.
inline QString ConParche(QString x)
{
    x.replace(QStringLiteral("Páginas o Vols. / Dimensiones"),
              QStringLiteral("Páginas o Volúmenes : Ilustraciones ; Dimensiones"));
    x.replace(QStringLiteral("Lugar : Editorial "), QStringLiteral("Lugar : Editorial, fecha de publicación "));
    return x;
}

}  // namespace q9::pruebas
