// The shipment administrator and the shipment modifier together: "Modificar" hands the
// selected shipment over, and the administrator lists it anew once the modifier closes.
#include "admin_envios_fixture.h"
#include "support/ventana_modal.h"

#include "core/ui/controles_tema.h"
#include "workflow/envios_admin.h"
#include "workflow/ui/g1en_11.h"

#include <QLabel>
#include <QTreeWidget>

namespace q9::pruebas {
namespace {

using workflow::ui::G1EN_11;

TEST_F(AdminEnviosBD, ModificarEntregaElEnvioYRelistaAlVolver)
{
    AbrirYMostrar();
    ClicEnvio(QStringLiteral("008"));
    // Checked first, so that the later list of A2 alone can be put down to the modifier.
    ASSERT_EQ(Columna(v->ModeloEjemplares(), workflow::ColEjemplarNumAdqui), (QStringList{"A1", "A2"}));
    dialogosPrueba().Limpiar();
    // The answers are queued beforehand because the click below does not return until the modifier
    // closes; Limpiar comes earlier so as not to disturb them.
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    const bool abierta = ConVentanaModal<G1EN_11>([this] { v->cmdModificarEnvio_Click(); }, [](G1EN_11 &w) {
        EXPECT_EQ(w.elIDenvioMOD, 8);
        EXPECT_EQ(w.lblIDenvioDPI->text(), QStringLiteral("8"));
        EXPECT_EQ(w.LabelDetalle->text(), QStringLiteral("Incluye 1 títulos y 2 ejemplares de la Biblioteca 7"));
        // A failed ASSERT leaves only this lambda: cmdRegresar_Click is then skipped and the time
        // limit in ConVentanaModal rejects the window.
        ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
        w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
        w.cmdQUITARnumadqui_Click();
        EXPECT_EQ(w.ListView1->topLevelItemCount(), 1);
        w.cmdRegresar_Click();
    });
    ASSERT_TRUE(abierta);
    // Taking A1 out of two copies leaves 1 in the stored total, which shows that the removal
    // reached the database.
    EXPECT_EQ(Valor(QStringLiteral("SELECT numejemplares FROM analisis.enviosdpi WHERE idenviodpi = 8")).toInt(), 1);
    ClicEnvio(QStringLiteral("008"));
    EXPECT_EQ(Columna(v->ModeloEjemplares(), workflow::ColEjemplarNumAdqui), QStringList{"A2"});
}

}  // namespace
}  // namespace q9::pruebas
