// Writes pictures of the reception and task windows for review by eye, in the folder given
// as the first argument (default: the current folder):
//   G1RE_0.png (the pending shipments), G1RE_0_paso2.png (the first shipment's copies being
//   divided), G1RE_0_resumen.png (the summary), G1RE_0_manual.png (typed numbers),
//   G1CA_0.png (the analyst's assigned copies), G1RE_1.png (receptions with the first one's
//   assignments), G1RE_1_asignaciones.png (every assignment), G1RE_2.png and
//   G1RE_2_reasignar.png (the modify window's two panels), G1EN_0.png (the working list of
//   the shipment window after a search of every library), G1EN_0_listado.png (its listing),
//   G1EN_1.png (the shipment administrator), G1EN_11.png (the shipment modifier on the first
//   shipment), G1EN_1_1.png (adding a copy) and G1EN_2.png (the free copy report).
// The windows read the database named by the second argument (default quirva9) on the
// server of PGHOST/PGPORT/PGUSER; the pictures tell most with the demo data (as run.sh
// loads it). The analyst of "Catalogación de nuevos materiales" is the third argument
// (default analista1). Boxes are answered with their default button and counted. Not a test.
//   build/tools/capturas_workflow [carpeta] [base] [analista]
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "records/sesion_records.h"
#include "support/dialogos_prueba.h"
#include "tools/fotos_base.h"
#include "workflow/modificar_recepcion.h"
#include "workflow/ui/g1ca_0.h"
#include "workflow/ui/g1en_0.h"
#include "workflow/ui/g1en_1.h"
#include "workflow/ui/g1en_11.h"
#include "workflow/ui/g1en_1_1.h"
#include "workflow/ui/g1en_2.h"
#include "workflow/ui/g1re_0.h"
#include "workflow/ui/g1re_1.h"
#include "workflow/ui/g1re_2.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>

#include <cstdio>

namespace {

using q9::herramientas::GuardarFoto;
using namespace q9::workflow::ui;

bool FotosRecepcion(const QDir &carpeta)
{
    q9::records::ProcesoEnCurso() = false;
    bool ok = true;
    {
        G1RE_0 w;
        ok = GuardarFoto(w, carpeta, QStringLiteral("G1RE_0.png")) && ok;
        if (w.List1->count() > 0 && w.cmdSeleccionarEntrega->isEnabled()) {
            w.cmdSeleccionarEntrega_MouseDown(1, 0, 0, 0);
            ok = GuardarFoto(w, carpeta, QStringLiteral("G1RE_0_paso2.png")) && ok;
            // Without the demo logins no analyst has the module's rights: one stands in.
            if (w.cboAnalistas->count() == 0)
                w.cboAnalistas->addItem(QStringLiteral("analista1"));
            if (w.List3->count() > 0) {
                w.cmdMarcarTodos_Click();
                w.cboAnalistas->setCurrentIndex(0);
                w.cmdAsignar_Click();
                w.cmdGeneraRecepcion_Click();
                ok = GuardarFoto(w, carpeta, QStringLiteral("G1RE_0_resumen.png")) && ok;
            }
        }
    }
    q9::records::ProcesoEnCurso() = false;
    G1RE_0 manual;
    if (manual.cmdCambiaraManual->isVisibleTo(&manual))
        manual.cmdCambiaraManual_Click();
    manual.txtNumAdqui->setText(QStringLiteral("A000123"));
    return GuardarFoto(manual, carpeta, QStringLiteral("G1RE_0_manual.png")) && ok;
}

bool FotosAdministrador(const QDir &carpeta)
{
    G1RE_1 w;
    w.show();
    w.cmdMostrar_Click();
    bool ok = GuardarFoto(w, carpeta, QStringLiteral("G1RE_1.png"));

    // The modify window's two panels, over the first listed reception and its first row.
    q9::workflow::DatosModificacion &d = q9::workflow::DatosG1RE_2();
    if (QTreeWidgetItem *r = w.ListView1->topLevelItem(0)) {
        d.Accion = q9::workflow::AccionModificar;
        d.elIDrecepcion = r->text(1).toInt();
        d.laFechaRecep = r->text(2);
        d.elCantTitulos = r->text(3).toInt();
        d.elIDanalista = r->text(8);
        d.lasNotas = r->text(9);
        G1RE_2 m(w);
        ok = GuardarFoto(m, carpeta, QStringLiteral("G1RE_2.png")) && ok;
    }
    if (w.FlexGrid1->model() && w.FlexGrid1->model()->rowCount() > 0) {
        d.Accion = q9::workflow::AccionReasignar;
        d.elIDrecepcion = w.TextoCelda(0, 1).toInt();
        d.elNumADQUI = w.TextoCelda(0, 2);
        d.elIDanalista = w.TextoCelda(0, 3);
        d.elESTAtus = w.TextoCelda(0, 4);
        d.laFechaRecep = w.TextoCelda(0, 5);
        d.EjempMULTIPLES = true;
        G1RE_2 m(w);
        ok = GuardarFoto(m, carpeta, QStringLiteral("G1RE_2_reasignar.png")) && ok;
    }

    w.cboObjetos->setCurrentIndex(1);
    w.cboCampos->setCurrentIndex(0);
    w.cmdMostrar_Click();
    return GuardarFoto(w, carpeta, QStringLiteral("G1RE_1_asignaciones.png")) && ok;
}

bool FotosEnvios(const QDir &carpeta)
{
    bool ok = true;
    {
        G1EN_0 w;
        w.show();
        w.optGenEnvio[2]->setChecked(true);
        w.cboFiltrarxBib->setCurrentIndex(0);
        w.cmdAddNumAdqui_Click();
        ok = GuardarFoto(w, carpeta, QStringLiteral("G1EN_0.png")) && ok;
        if (w.List1->count() > 0) {
            w.cmdPasoDos_Click();
            ok = GuardarFoto(w, carpeta, QStringLiteral("G1EN_0_listado.png")) && ok;
        }
    }
    qint32 envio = 0;
    {
        G1EN_1 w;
        w.show();
        if (QTreeWidgetItem *primero = w.ListView1->topLevelItem(0))
            envio = primero->text(0).toInt();
        ok = GuardarFoto(w, carpeta, QStringLiteral("G1EN_1.png")) && ok;
    }
    {
        G1EN_11 w;
        w.elIDenvioMOD = envio;
        w.conDetalle = envio > 0;
        ok = GuardarFoto(w, carpeta, QStringLiteral("G1EN_11.png")) && ok;
        G1EN_1_1 agregar(w);
        ok = GuardarFoto(agregar, carpeta, QStringLiteral("G1EN_1_1.png")) && ok;
    }
    G1EN_2 libre;
    return GuardarFoto(libre, carpeta, QStringLiteral("G1EN_2.png")) && ok;
}

}  // namespace

int main(int argc, char **argv)
{
    q9::herramientas::PlataformaFueraDePantalla();
    QApplication app(argc, argv);
    const QDir carpeta = q9::herramientas::CarpetaFotos(app.arguments());
    const QString analista = q9::herramientas::ArgumentoHerramienta(app.arguments(), 3, QStringLiteral("analista1"));
    q9::herramientas::ConectarBaseFotos(app.arguments());
    q9::pruebas::DialogosPrueba dialogos;
    q9::core::InstalarDialogos(&dialogos);
    q9::core::sesion().NivelUsuario = QStringLiteral("ADMINISTRADOR");

    bool ok = FotosRecepcion(carpeta);
    ok = FotosAdministrador(carpeta) && ok;
    ok = FotosEnvios(carpeta) && ok;
    q9::core::sesion().UsuarioActual = analista;
    {
        G1CA_0 w;
        ok = GuardarFoto(w, carpeta, QStringLiteral("G1CA_0.png")) && ok;
    }
    if (!dialogos.cajas.isEmpty())
        std::printf("%lld cuadros contestados: %s\n", static_cast<long long>(dialogos.cajas.size()),
                    qPrintable(dialogos.Textos().join(QStringLiteral(" | "))));
    q9::core::InstalarDialogos(nullptr);
    return ok ? 0 : 1;
}
