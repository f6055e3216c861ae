// The record editor's layout arithmetic and its mouse wheel.
#include "editor/disposicion_editor.h"

#include "capture/ui/captura_q9.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "records/hoja_captura.h"
#include "tests/editor/fixture_editor.h"

#include <QScopeGuard>
#include <QCheckBox>

namespace q9::pruebas {
namespace {

using namespace editor;
using editor::ui::G1FI_0;

TEST(DisposicionEditor, TamanoMinimo)
{
    const TamanoVentana t = TamanoMinimoEditor({12000, 5000});
    EXPECT_EQ(t.ancho, 13840);
    EXPECT_EQ(t.alto, 8940);
    const TamanoVentana u = TamanoMinimoEditor({15000, 9000});
    EXPECT_EQ(u.ancho, 15000);
    EXPECT_EQ(u.alto, 9000);
}

TEST(DisposicionEditor, TamanoConVistaPrevia)
{
    struct Caso {
        TamanoVentana antes;
        int pantalla, registrado;
        bool maximizada;
        int ancho, alto;
    };
    const Caso casos[] = {
        {{13860, 8940}, 24000, 13860, false, 16360, 8940},  // grows by 2500
        {{16360, 8940}, 24000, 13860, false, 16360, 8940},  // grown already: stays
        {{13860, 8940}, 16500, 13860, false, 16000, 8940},  // no room to grow: the floor
        {{13860, 8940}, 15000, 13860, false, 14500, 7890},  // narrow screen: within it
        {{30000, 5000}, 24000, 13860, false, 21500, 7890},  // wider than the screen
        {{30000, 5000}, 24000, 13860, true, 30000, 5000},   // maximised: as it is
    };
    for (const Caso &c : casos) {
        const TamanoVentana t = TamanoConVistaPrevia(c.antes, c.pantalla, c.registrado, c.maximizada);
        EXPECT_EQ(t.ancho, c.ancho) << c.antes.ancho << " " << c.pantalla;
        EXPECT_EQ(t.alto, c.alto) << c.antes.ancho << " " << c.pantalla;
    }
}

class DisposicionVentana : public EditorBD {};

TEST_F(DisposicionVentana, ReacomodoSinYConVistaPrevia)
{
    Ficha();
    auto w = Abrir(1);
    w->TamanoTwips(12000, 5000);
    w->Form_Resize();
    EXPECT_EQ(w->AnchoTwips(), 13840);
    EXPECT_EQ(w->AltoTwips(), 8940);
    EXPECT_EQ(w->panelOpciones->x(), core::tw(13840 - 2565));
    EXPECT_EQ(w->panelHeader1->width(), core::tw(13840 - 2940));

    // The screen's width comes back to the real one even when a check below fails.
    const std::function<int()> anchoPantalla = G1FI_0::AnchoPantallaTwips();
    const auto restaura = qScopeGuard([&] { G1FI_0::AnchoPantallaTwips() = anchoPantalla; });
    G1FI_0::AnchoPantallaTwips() = [] { return 24000; };
    w->TamanoTwips(13860, 8940);
    w->AnchoSinVistaPrevia = 13860;
    w->AltoSinVistaPrevia = 8940;
    w->ResizeFormWithPreview();
    EXPECT_EQ(w->AnchoTwips(), 16360);
    EXPECT_TRUE(w->WebBrowser1->isVisibleTo(w.get()));
    EXPECT_EQ(w->picTagsMARC->width(), core::tw(16360 - 700) * 3 / 5);
    EXPECT_FALSE(w->AjustandoVistaPrevia);
}

TEST_F(DisposicionVentana, RuedaSobreElEncabezadoDesplazaLaHoja)
{
    Ficha();
    auto w = Abrir(1);
    w->TamanoTwips(13840, 8940);
    w->show();
    w->Form_Resize();
    records::HojaCaptura &h = w->Hoja();
    ASSERT_GT(h.ScrollMaxValue(), 0);
    ASSERT_GT(h.ScrollChange(), 0);
    const QPoint encabezado = w->panelHeader1->mapToGlobal(QPoint(5, 5));
    w->MouseWheel(0, -120, encabezado.x(), encabezado.y());
    EXPECT_EQ(h.ScrollValue(), h.ScrollChange());
    w->MouseWheel(0, 120, encabezado.x(), encabezado.y());
    EXPECT_EQ(h.ScrollValue(), 0);
    // At the top, turning away does nothing.
    w->MouseWheel(0, 120, encabezado.x(), encabezado.y());
    EXPECT_EQ(h.ScrollValue(), 0);
    const QPoint opciones = w->panelOpciones->mapToGlobal(QPoint(5, 5));
    w->MouseWheel(0, -120, opciones.x(), opciones.y());
    EXPECT_EQ(h.ScrollValue(), 0);
    w->close();
}

}  // namespace
}  // namespace q9::pruebas
