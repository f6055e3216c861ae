/// State shared between the delete confirmation window and its callers: which deletion is
/// being confirmed, whether it was cancelled, and the remembered "give it back to me" option.
#pragma once

#include <QString>

namespace q9::core {

struct EstadoBorrado {
    bool BorrandoFicha = false;     // a record deletion is being confirmed (set by the caller)
    bool BorrandoEjemplar = false;  // a copy deletion is being confirmed (set by the caller)
    bool BorradoCancelado = false;  // the user answered No
};

EstadoBorrado &estadoBorrado();
/// Puts the three flags back to False.
void ReiniciarEstadoBorrado();

/// Settings key of the remembered option: "Delete_Adqui" for a copy, "Delete_Ficha" for a
/// record; both in section "Options" of the program's per-user settings.
QString ClaveOpcionBorrado(bool ejemplar);
/// The remembered option of that kind; False when nothing is stored.
bool LeerOpcionBorrado(bool ejemplar);
/// Stores the option as the text "0" or "1".
void GuardarOpcionBorrado(bool ejemplar, bool marcado);

}  // namespace q9::core
