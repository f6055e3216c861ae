/*
 * Computes editor window sizes from the current size and the screen width, without touching a
 * window itself.
 */
#include "editor/disposicion_editor.h"

namespace q9::editor {

TamanoVentana TamanoMinimoEditor(TamanoVentana t)
{
    if (t.ancho < 13800)
        t.ancho = 13840;
    if (t.alto < 8900)
        t.alto = 8940;
    return t;
}

TamanoVentana TamanoConVistaPrevia(TamanoVentana t, int anchoPantalla, int anchoSinVistaPrevia, bool maximizada)
{
    const bool pantallaAngosta = anchoPantalla < 16000;
    if (pantallaAngosta) {
        t.ancho = anchoPantalla - 500;
        t.alto = 7890;
    } else if (t.ancho == anchoSinVistaPrevia && anchoPantalla - 3000 > anchoSinVistaPrevia) {
        // Applies only while the width is still the one without preview, so a window already
        // widened does not grow again.
        t.ancho += 2500;
    }
    if (!maximizada) {
        // The ceiling comes before the floor: 18000 on an 18000 screen drops to 15500, then rises
        // to 16000.
        if (t.ancho >= anchoPantalla)
            t.ancho = anchoPantalla - 2500;
        // A narrow screen keeps the window within it: no 16000 floor there.
        if (t.ancho < 16000 && !pantallaAngosta)
            t.ancho = 16000;
        if (t.alto < 7900)
            t.alto = 7890;
    }
    return t;
}

}  // namespace q9::editor
