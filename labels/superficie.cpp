/*
 * Advances the text position after each printed line and, when a set of shown messages is
 * attached, keeps a repeated drawing failure from opening another box.
 */
#include "labels/superficie.h"

#include "core/dialogos.h"

namespace q9::labels {

void SuperficieEtiqueta::Print(const QString &texto)
{
    DibujarTexto(CurrentX, CurrentY, texto);
    CurrentY += TextHeight(texto);
    CurrentX = 0;
}

void SuperficieEtiqueta::MostrarError(const QString &texto)
{
    if (avisados) {
        if (avisados->contains(texto))
            return;
        avisados->insert(texto);
    }
    core::dialogos().Mensaje(texto);
}

}  // namespace q9::labels
