// The new-materials window: its list, its refusals, and the windows its actions open.
#include "fixture_nuevos.h"
#include "support/dialogos_prueba.h"

#include "core/ui/controles_tema.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/ui/g1ca_0.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace q9::pruebas {
namespace {

// A window the registry hands out, which does its work as it loads and is then unloaded unseen.
QWidget *VentanaQueNoSeMuestra(const std::function<void()> &alCargar)
{
    // The callback runs while the registry is still building the window, so what it reads is the
    // state the opener had set before asking for it.
    alCargar();
    auto *w = new QWidget();
    w->setProperty("Tag", QStringLiteral("probada"));
    return w;
}

// Each test gets its own loaded window on top of the rows prepared by the base fixture. Tests
// drive it by calling its handlers directly and read the outcome from its widgets, the shared
// records state and the dialog recorder.
class NuevosVentana : public NuevosMateriales {
protected:
    std::unique_ptr<workflow::ui::G1CA_0> v;

    void SetUp() override
    {
        NuevosMateriales::SetUp();
        // A skip or fatal failure inside the base SetUp only leaves that function, so it has to be
        // checked here. Without the return, the window would load with its preparation incomplete.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The recorder is shared between tests, and several of them count boxes or beeps from
        // zero.
        dialogosPrueba().Limpiar();
        v = std::make_unique<workflow::ui::G1CA_0>();
        // The window is loaded by hand and never shown, which is why the tests ask
        // isVisibleTo(v.get()) and not isVisible().
        v->Form_Load();
    }

    void TearDown() override
    {
        // The window goes before the base fixture is torn down, so its destructor still finds that
        // state in place. After a skipped SetUp the pointer is null and reset() does nothing.
        v.reset();
        // The registered lambdas capture local variables of the test body by reference, so they
        // must not outlive the test. Removing all three names also keeps a later test from finding
        // a window it did not register.
        for (const char *n : {"G1FI_3", "G1FI_0", "G1BU_0"})
            shell::ui::QuitarRegistroActividad(QString::fromLatin1(n));
        NuevosMateriales::TearDown();
    }

    // The row must exist, since item() returns null outside the list. Tests read the preview right
    // after this call, so the window has to react to the change of the tick itself.
    void Marcar(int fila) { v->List1->item(fila)->setCheckState(Qt::Checked); }

    QStringList Bitacora()
    {
        // Ordering by id returns the log entries in the order they were written. With no rows the
        // aggregate is NULL, and the split then gives a list holding one empty string, not an
        // empty list.
        return Valor(QStringLiteral("SELECT string_agg(operacion || '|' || descripcion, '#' ORDER BY id) FROM "
                                    "analisis.productividad"))
            .toString()
            .split(QLatin1Char('#'));
    }
};

TEST_F(NuevosVentana, CargaLaListaYElTipo)
{
    ASSERT_EQ(v->List1->count(), 4);
    EXPECT_TRUE(v->List1->item(2)->text().startsWith(QStringLiteral("R10")));
    EXPECT_TRUE(v->lblEstatus->text().startsWith(QStringLiteral("Se encontraron 4 ejemplares asignados para ud.")));
    EXPECT_EQ(v->cboTipoMaterial->itemText(0), QStringLiteral("Seleccione tipo..."));
    EXPECT_FALSE(v->cmdProcesarEjemplar->isEnabled());
    EXPECT_FALSE(records::ProcesoEnCurso());
    // This switches to descending order and hides the button that was pressed.
    v->cmdOrderUp_Click();
    EXPECT_TRUE(v->List1->item(0)->text().startsWith(QStringLiteral("R9")));
    EXPECT_FALSE(v->cmdOrderUp->isVisibleTo(v.get()));

    // Nine lines cover the search box; a tenth moves the list below it.
    const int arribaNueve = v->List1->y();
    // Five rows, M1 to M5, join the four from the fixture to make exactly nine, the last count at
    // which the list keeps its place.
    Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idanalistaasignado, "
                       "fecharecepciondpi) SELECT 100 + n, 'M' || n, '%1', '2026-01-05' FROM generate_series(1, 5) n")
            .arg(Login()));
    v->CargaListaNumAdquisAsignados(true);
    ASSERT_EQ(v->List1->count(), 9);
    EXPECT_EQ(v->List1->y(), arribaNueve);
    EXPECT_LE(v->List1->y(), v->txtBuscaAdq->y());
    Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idanalistaasignado, "
                       "fecharecepciondpi) VALUES (200, 'M6', '%1', '2026-01-05')")
            .arg(Login()));
    v->CargaListaNumAdquisAsignados(true);
    ASSERT_EQ(v->List1->count(), 10);
    // The top of the list must be at or below the bottom edge of the search box, and the order
    // button has to follow the list to its new position.
    EXPECT_GT(v->List1->y(), v->txtBuscaAdq->y() + v->txtBuscaAdq->height() - 1);
    EXPECT_EQ(v->cmdOrderDown->y(), v->List1->y());
}

TEST_F(NuevosVentana, LaVistaPreviaYLaReglaDeRevistas)
{
    // Ascending: C200, D100, R10, R9.
    v->cboTipoMaterial->setCurrentIndex(1);
    v->List1->setCurrentRow(1);
    Marcar(1);
    EXPECT_TRUE(v->picData->isVisibleTo(v.get()));
    EXPECT_EQ(v->lblData->text(), QStringLiteral("Título: Donado\r\nAutor: Paz\r\nEditorial: Sur"));
    EXPECT_TRUE(v->cmdProcesarEjemplar->isEnabled());

    // Two titles from acquisitions: the selection must change.
    Marcar(0);
    // C200 and D100 belong to items 8 and 7, so ticking both mixes two titles. The message is
    // added to the preview and the process button is switched off.
    EXPECT_TRUE(v->lblData->text().endsWith(QStringLiteral("Debe cambiar su selección")));
    EXPECT_FALSE(v->cmdProcesarEjemplar->isEnabled());

    // A book with "Recursos Continuos" (position 15): warned, still possible.
    v->List1->item(0)->setCheckState(Qt::Unchecked);
    v->cboTipoMaterial->setCurrentIndex(15);
    // The handler is called explicitly after the index is set, so the rule for serials is weighed
    // again for the new type.
    v->cboTipoMaterial_Click();
    EXPECT_TRUE(v->lblWarningR->isVisibleTo(v.get()));
    EXPECT_TRUE(v->cmdProcesarEjemplar->isEnabled());
    v->cboTipoMaterial->setCurrentIndex(1);
    v->cboTipoMaterial_Click();

    // A serial copy alone: only "Recursos Continuos" (position 15) lets it through.
    v->List1->item(0)->setCheckState(Qt::Unchecked);
    v->List1->item(1)->setCheckState(Qt::Unchecked);
    v->List1->setCurrentRow(3);
    Marcar(3);
    EXPECT_EQ(v->lblData->text(), QStringLiteral("-- datos de título y autor desconocidos -- "));
    EXPECT_TRUE(v->SeleccionadoEsRevista);
    EXPECT_FALSE(v->cmdProcesarEjemplar->isEnabled());
    // The same warning label serves both mismatches, so it does not tell whether processing is
    // blocked. For the book above the button stayed enabled; for this serial it is disabled.
    EXPECT_TRUE(v->lblWarningR->isVisibleTo(v.get()));
    v->cboTipoMaterial->setCurrentIndex(15);
    v->cboTipoMaterial_Click();
    EXPECT_TRUE(v->cmdProcesarEjemplar->isEnabled());
    EXPECT_FALSE(v->lblWarningR->isVisibleTo(v.get()));

    // The search box moves the current line; lower case does not match.
    v->txtBuscaAdq->setText(QStringLiteral("D1"));
    EXPECT_EQ(v->List1->currentRow(), 1);
    // A search without a match leaves the current row where it was, here on D100.
    v->txtBuscaAdq->setText(QStringLiteral("r9"));
    EXPECT_EQ(v->List1->currentRow(), 1);
}

TEST_F(NuevosVentana, SinTipoDeMaterialNoProcesaYQuedaLibre)
{
    Marcar(0);
    v->cmdProcesarEjemplar_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas.at(0).titulo, QStringLiteral("Falta el tipo de material"));
    // A refusal must also lower the process flag, or the window would go on reporting work in
    // progress.
    EXPECT_FALSE(records::ProcesoEnCurso());
    // With a type and nothing ticked: the other refusal.
    v->List1->item(0)->setCheckState(Qt::Unchecked);
    v->cboTipoMaterial->setCurrentIndex(1);
    v->cmdProcesarEjemplar_Click();
    // The recorder was not cleared after the first refusal, so the second box is the one at index
    // 1.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(dialogosPrueba().cajas.at(1).texto, QStringLiteral("Selecciona el ejemplar a procesar"));
    EXPECT_FALSE(records::ProcesoEnCurso());
}

TEST_F(NuevosVentana, LosEjemplaresMarcadosVanALaVentanaDeEjemplares)
{
    QVector<records::EjemplarAsignado> vistos;
    qint32 modo = 0, tipo = 0;
    shell::ui::RegistrarActividad(QStringLiteral("G1FI_3"), [&]() -> QWidget * {
        return VentanaQueNoSeMuestra([&] {
            // These values are copied while the copies window loads, which shows that the
            // selection, mode and material type were all set before it was opened.
            vistos = records::EjemplaresAsignados();
            modo = records::ModoOperacion();
            tipo = records::TipoMaterialAsignado();
            // The copies window captures the donation copy.
            Sql(QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET fecharegistroenfichadpi = now() WHERE "
                               "idejemplar = 11"));
        });
    });
    v->cmdOrderUp_Click();  // descending: R9, R10, D100, C200
    Marcar(2);
    Marcar(3);
    v->cboTipoMaterial->setCurrentIndex(1);
    v->cboTipoMaterial_Click();
    // Calling the handler directly does not depend on whether the button is enabled, so this
    // checks the hand-over of several copies and not the rule about mixed titles.
    v->cmdProcesarEjemplar_Click();

    ASSERT_EQ(vistos.size(), 2);
    // The copies are handed over in list order, D100 at row 2 and then C200 at row 3, not in the
    // ascending order of the first load.
    EXPECT_EQ(vistos.at(0).numadqui, QStringLiteral("D100"));
    EXPECT_EQ(vistos.at(0).origen, QStringLiteral("DONACION"));
    EXPECT_EQ(vistos.at(1).numadqui, QStringLiteral("C200"));
    EXPECT_EQ(vistos.at(1).origen, QStringLiteral("COMPRA"));
    EXPECT_EQ(modo, 6);
    EXPECT_EQ(tipo, 1);
    // The log stores its descriptions trimmed; the texts themselves keep their last blank.
    EXPECT_EQ(Bitacora(), (QStringList{"ECAPC|[] ECAP CAT iniciando", "ECAPC|[0/0] ECAP CAT terminado"}));
    EXPECT_EQ(records::MensajeBitacora(), QStringLiteral("[0/0] ECAP CAT terminado "));
    // Reloaded ascending, without the captured copy, nothing ticked, the type at the prompt.
    ASSERT_EQ(v->List1->count(), 3);
    EXPECT_TRUE(v->List1->item(0)->text().startsWith(QStringLiteral("C200")));
    EXPECT_TRUE(v->LineasMarcadas().isEmpty());
    EXPECT_EQ(v->cboTipoMaterial->currentIndex(), 0);
    EXPECT_FALSE(records::ProcesoEnCurso());
    // The handed-over copies remain in the shared records after processing. Cancelling replaces
    // them with a single entry of origin VACIO, so an empty selection has size 1, not 0.
    EXPECT_EQ(records::EjemplaresAsignados().size(), 2);
    v->cmdCancelar_Click();
    ASSERT_EQ(records::EjemplaresAsignados().size(), 1);
    EXPECT_EQ(records::EjemplaresAsignados().at(0).origen, QStringLiteral("VACIO"));
}

TEST_F(NuevosVentana, UnaFichaNuevaSinGrabarQuedaEnLaBitacora)
{
    qint32 modo = 0, seleccionada = 0;
    shell::ui::RegistrarActividad(QStringLiteral("G1FI_0"), [&]() -> QWidget * {
        return VentanaQueNoSeMuestra([&] {
            modo = records::ModoOperacion();
            seleccionada = records::IDFichaSeleccionada();
        });
    });
    // Giving focus to option 2 must leave the new-record button enabled, which the next line
    // requires before pressing it.
    v->picOpcion_GotFocus(2);
    ASSERT_TRUE(v->cmdNuevaFicha->isEnabled());
    v->cmdNuevaFicha_Click();
    EXPECT_EQ(modo, 2);
    EXPECT_EQ(seleccionada, -1);
    EXPECT_EQ(records::sesionRecords().TipoMaterialFicha, 1);
    // The registered window saves nothing, so the closing entry says "sin modificar". The start
    // entry is written all the same.
    EXPECT_EQ(Bitacora(), (QStringList{"FNCAT|[0/0] FNNUL CAT iniciando", "FNCAT|[0/0] FNNUL CAT sin modificar"}));
    EXPECT_EQ(records::MensajeBitacora(), QStringLiteral("[0/0] FNNUL CAT sin modificar "));
    EXPECT_TRUE(v->cmdNuevaFicha->isEnabled());
    EXPECT_FALSE(records::ProcesoEnCurso());
}

TEST_F(NuevosVentana, LaBusquedaLlevaElTextoYSinVentanaAvisa)
{
    // The starting text tells a window that was never opened from one opened with an empty search.
    QString recibido = QStringLiteral("sin abrir");
    shell::ui::RegistrarActividad(QStringLiteral("G1BU_0"), [&]() -> QWidget * {
        return VentanaQueNoSeMuestra([&] { recibido = records::cadBusquedaInicial(); });
    });
    v->picOpcion_GotFocus(1);
    v->cmdBuscar_Click();
    // value(0) gives a default entry when no box was recorded, so the test fails on the comparison
    // instead of reading past the end.
    EXPECT_EQ(dialogosPrueba().cajas.value(0).texto, QStringLiteral("Debes proporcionar un parámetro de búsqueda"));
    EXPECT_EQ(recibido, QStringLiteral("sin abrir"));
    v->txtBuscar->setText(QStringLiteral("  Peña "));
    // With text in the box, Enter runs the search.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the result can be read on the next line and
    // the event may live on the stack. The text arrives without its outer blanks: "  Peña "
    // becomes "Peña".
    QApplication::sendEvent(v->txtBuscar, &enter);
    EXPECT_EQ(recibido, QStringLiteral("Peña"));

    // No copies window in this build: the notice, and the log rows all the same.
    dialogosPrueba().Limpiar();
    v->picOpcion_GotFocus(0);
    Marcar(0);
    v->cboTipoMaterial->setCurrentIndex(1);
    v->cmdProcesarEjemplar_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas.at(0).texto.contains(QStringLiteral("no está disponible")));
    EXPECT_FALSE(records::ProcesoEnCurso());
}

TEST_F(NuevosVentana, UnAnalistaSinEjemplaresVeElAviso)
{
    Sql(QStringLiteral("DELETE FROM analisis.ejemplaresdetallesdpi"));
    v->CargaListaNumAdquisAsignados(true);
    EXPECT_EQ(v->List1->count(), 0);
    EXPECT_TRUE(v->lblEstatus->text().startsWith(QStringLiteral("No se encontraron ejemplares asignados para ud. ")));
    EXPECT_FALSE(v->cboTipoMaterial->isEnabled());
    v->cmdProcesarEjemplar_Click();
    // With an empty list the process handler answers with a beep.
    EXPECT_EQ(dialogosPrueba().beeps, 1);
}

}  // namespace
}  // namespace q9::pruebas
