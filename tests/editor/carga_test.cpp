// The record editor's load in each mode.
#include "tests/editor/fixture_editor.h"

#include "core/ui/controles_tema.h"

#include <QTabBar>

namespace q9::pruebas {
namespace {

class CargaEditor : public EditorBD {};

TEST_F(CargaEditor, ModificarMuestraDosPestanasYLaHojaDeEtiquetas)
{
    Ficha();
    auto w = Abrir(1);
    ASSERT_EQ(w->Tab1->count(), 2);
    EXPECT_EQ(w->PestanaSeleccionada(), 2);
    EXPECT_EQ(w->CaptionHeader(), QStringLiteral(" Modificación de ficha [12] / Bib 3"));
    EXPECT_TRUE(w->picTagsMARC->isVisibleTo(w.get()));
    EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
}

}  // namespace
}  // namespace q9::pruebas
