// The record editor's layout, with and without the preview, and its mouse wheel.
#include "editor/ui/g1fi_0.h"

#include "core/ui/twips.h"

namespace q9::editor::ui {

void G1FI_0::Form_Resize() {}
void G1FI_0::ResizeFormWithPreview() {}
void G1FI_0::MouseWheel(int MouseKeys, int Rotation, int Xpos, int Ypos)
{
    (void)MouseKeys, (void)Rotation, (void)Xpos, (void)Ypos;
}
void G1FI_0::Captura1Scroll(int Rotation) { (void)Rotation; }
int G1FI_0::AnchoTwips() const { return core::aTwips(width()); }
int G1FI_0::AltoTwips() const { return core::aTwips(height()); }
void G1FI_0::TamanoTwips(int ancho, int alto) { resize(core::tw(ancho), core::tw(alto)); }
std::function<int()> &G1FI_0::AnchoPantallaTwips()
{
    static std::function<int()> f = [] { return 24000; };
    return f;
}

}  // namespace q9::editor::ui
