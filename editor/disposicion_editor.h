/// The record editor's window sizes in twips: the least size of the window, and its size
/// when the preview is switched on.
#pragma once

namespace q9::editor {

struct TamanoVentana {
    int ancho = 0;
    int alto = 0;
};

/// A window below 13800 × 8900 twips grows to 13840 × 8940 (each side on its own).
TamanoVentana TamanoMinimoEditor(TamanoVentana t);

/// The window's size with the preview on, for a screen `anchoPantalla` twips wide, the
/// width recorded when the preview was switched on, and whether the window is maximised.
/// A screen under 16000 gives it the screen's width less 500 and 7890 high; otherwise it
/// grows by 2500 when it still has the recorded width and the screen has room, and keeps
/// within the screen, at least 16000 wide and 7890 high.
TamanoVentana TamanoConVistaPrevia(TamanoVentana t, int anchoPantalla, int anchoSinVistaPrevia, bool maximizada);

}  // namespace q9::editor
