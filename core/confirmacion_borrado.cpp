/*
 * Keeps the delete confirmation's flags in one process-wide object and its remembered option in
 * the per-user settings, where a copy and a record have separate keys.
 */
#include "core/confirmacion_borrado.h"

#include "core/archivos.h"

#include <QSettings>

namespace q9::core {

EstadoBorrado &estadoBorrado()
{
    static EstadoBorrado estado;
    return estado;
}

void ReiniciarEstadoBorrado() { estadoBorrado() = EstadoBorrado{}; }

QString ClaveOpcionBorrado(bool ejemplar)
{
    return ejemplar ? QStringLiteral("Delete_Adqui") : QStringLiteral("Delete_Ficha");
}

bool LeerOpcionBorrado(bool ejemplar)
{
    QSettings ajustes;
    // Just the text "1", spaces around it aside, counts as marked; a missing key reads as "0".
    return ajustes.value(QStringLiteral("Options/") + ClaveOpcionBorrado(ejemplar), QStringLiteral("0"))
               .toString()
               .trimmed()
           == QLatin1String("1");
}

void GuardarOpcionBorrado(bool ejemplar, bool marcado)
{
    GuardarAjuste(QStringLiteral("Options/") + ClaveOpcionBorrado(ejemplar),
                  marcado ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace q9::core
