/*
 * Drives the shipment administrator window against a test database and checks what its lists,
 * labels, buttons and message boxes show. Most tests start with AbrirYMostrar, act by setting
 * controls and calling the window's slots directly, then read the lists back or query the stored
 * row. The tests that need the shipment window beside it open the administrator through
 * AbrirAdministradorEnvios and work on it inside a callback while it is modal. Message boxes and
 * beeps pile up in dialogosPrueba, so a step that counts them must first empty it with Limpiar.
 * Windows registered by name decide whether labels and reprint have anything to call.
 */
#include "admin_envios_fixture.h"

#include "support/ventana_modal.h"
#include "support/lista_prueba.h"

#include "core/ui/controles_tema.h"
#include "workflow/envios_admin.h"
#include "workflow/ui/aperturas_envios.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTextEdit>

namespace q9::pruebas {

using workflow::ui::G1EN_1;


TEST_F(AdminEnviosBD, ElListadoDeEnviosSigueAlEnvioSeleccionado)
{
    AbrirYMostrar();
    // Ids are padded to at least three digits: 7 reads 007, while 1234 keeps its four.
    EXPECT_EQ(Envios(), (QStringList{"007", "008", "009", "1234"}));
    EXPECT_EQ(v->lblListView->text(), QStringLiteral("Se encontraron 4 envíos"));
    EXPECT_EQ(v->ListView1->topLevelItem(0)->text(workflow::ColEnvioFecha), QStringLiteral("2015/03/05"));
    // This test has clicked no row yet, so these copies of 7 come from the opening itself.
    EXPECT_EQ(Columna(v->ModeloEjemplares(), workflow::ColEjemplarNumAdqui), (QStringList{"N1", "N2", "N3"}));
    EXPECT_EQ(v->lblFlexGrid->text(), QStringLiteral("Se encontraron 3 ejemplares pertenecientes al envío 7"));
    EXPECT_FALSE(v->PanelFRecepcion->isHidden());  // 7 has no delivery date
    EXPECT_TRUE(v->cmdProcesarCBarras->isEnabled());
    EXPECT_TRUE(v->cmdAlertas->isEnabled());

    ClicEnvio(QStringLiteral("008"));
    // The number is kept without its padding: 008 gives 8.
    EXPECT_EQ(v->IDEnvioActual, 8);
    EXPECT_EQ(Columna(v->ModeloEjemplares(), workflow::ColEjemplarNumAdqui), (QStringList{"A1", "A2"}));
    EXPECT_TRUE(v->PanelFRecepcion->isHidden());  // delivered

    ClicEnvio(QStringLiteral("1234"));
    // The grid has to be emptied here, or A1 and A2 of the previous shipment would seem to belong
    // to 1234.
    EXPECT_EQ(v->ModeloEjemplares()->rowCount(), 0);
    EXPECT_EQ(v->lblFlexGrid->text(), QStringLiteral("Este envío tiene 0 ejemplares registrados"));
    EXPECT_FALSE(v->cmdProcesarCBarras->isEnabled());
    // Labels, reprint and modify do nothing without copies.
    RegistrarEtiquetas();
    // Calling the slots directly goes round the disabled button, so the handlers themselves must
    // stop on an empty grid. The label window is registered, so a missing check would leave an
    // entry in its list; a reprint that went on would raise a box, as no shipment window is
    // registered.
    v->cmdProcesarCBarras_Click();
    v->cmdReimprimirReporte_Click();
    EXPECT_TRUE(EtiquetasPrueba::listas.isEmpty());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(AdminEnviosBD, ElIdDeEnvioSeRevisaAntesDeConsultar)
{
    AbrirYMostrar();
    v->cboCampos->setCurrentIndex(1);  // "ID de envío"
    // A decimal point, a decimal comma, letters, and a quoted text that would change the condition
    // if it were joined to the query unchecked.
    for (const char *malo : {"7.0", "1,5", "abc", "7' OR '1'='1"}) {
        SCOPED_TRACE(malo);
        // Emptied on each pass, so the single box and the single beep belong to this value.
        dialogosPrueba().Limpiar();
        v->txtValor->setText(QString::fromUtf8(malo));
        v->cmdMostrar_Click();
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].texto,
                  QStringLiteral("El valor de Id del envío es incorrecto\r\nse espera un valor entero positivo"));
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Datos de entrada inválidos"));
        EXPECT_EQ(dialogosPrueba().beeps, 1);
        // The lists keep what they showed.
        EXPECT_EQ(Envios(), (QStringList{"007", "008", "009", "1234"}));
        EXPECT_EQ(v->ModeloEjemplares()->rowCount(), 3);
    }
    dialogosPrueba().Limpiar();
    // Typed without padding, 9 still finds the shipment listed as 009.
    v->txtValor->setText(QStringLiteral("9"));
    v->cmdMostrar_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(Envios(), QStringList{"009"});
    // A well-formed id with no row passes the check and gets a different message, and the label
    // changes its form for zero.
    v->txtValor->setText(QStringLiteral("99"));
    v->cmdMostrar_Click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"No se encontraron registros de envíos"});
    EXPECT_EQ(v->lblListView->text(), QStringLiteral("0 envíos"));
}

TEST_F(AdminEnviosBD, LosEjemplaresEnviadosSeFiltranSinRomperLaConsulta)
{
    AbrirYMostrar();
    v->cboObjetos->setCurrentIndex(workflow::ObjetoEjemplaresEnviados);
    v->cmdMostrar_Click();
    // Copies are listed here without choosing a shipment, so picEnvios goes away.
    EXPECT_TRUE(v->picEnvios->isHidden());
    // Every task row with a record, shipped or not.
    EXPECT_EQ(Columna(v->ModeloEjemplares(), workflow::ColEjemplarNumAdqui),
              (QStringList{"A1", "A2", "C1", "N1", "N2", "N3", "X1"}));
    // The space at the end belongs to the label, and the comparison is exact.
    EXPECT_EQ(v->lblFlexGrid->text(), QStringLiteral("Se encontraron 7 ejemplares enviados "));

    v->cboCampos->setCurrentIndex(5);  // "NumADQUI"
    // An apostrophe pasted as it is would close the SQL text early and end in an error box. The
    // right outcome is an empty result with no box.
    v->txtValor->setText(QStringLiteral("N'1"));
    v->cmdMostrar_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
    EXPECT_EQ(v->lblFlexGrid->text(), QStringLiteral("No se encontró ningún ejemplares enviado"));
    // The lower-case letter finds A1 and A2, so the match ignores case and accepts part of the
    // number.
    v->txtValor->setText(QStringLiteral("a"));
    v->cmdMostrar_Click();
    EXPECT_EQ(Columna(v->ModeloEjemplares(), workflow::ColEjemplarNumAdqui), (QStringList{"A1", "A2"}));

    // Sorting a column twice reverses it.
    v->cboCampos->setCurrentIndex(0);
    // The "a" is still in txtValor, but field 0 does not filter by it: X1 is in the grid again.
    v->cmdMostrar_Click();
    v->ListView2_ColumnClick(workflow::ColEjemplarNumAdqui);
    // A1 and X1 are the two ends of the seven numbers, so looking at the first row is enough to
    // tell the direction.
    EXPECT_EQ(Columna(v->ModeloEjemplares(), workflow::ColEjemplarNumAdqui).first(), QStringLiteral("A1"));
    v->ListView2_ColumnClick(workflow::ColEjemplarNumAdqui);
    EXPECT_EQ(Columna(v->ModeloEjemplares(), workflow::ColEjemplarNumAdqui).first(), QStringLiteral("X1"));
}

TEST_F(AdminEnviosBD, LaEntregaSeGrabaEnElEnvioSeleccionado)
{
    AbrirYMostrar();
    const QDateTime ahora = QDateTime::currentDateTime();
    // The fixed time and the dates below come from one reading of the clock, so a run that crosses
    // midnight still agrees on which day is today.
    dialogosPrueba().ahoraFijo = ahora;
    // Reads date and notes as one text. Without coalesce a null in either would make the whole
    // result null; with it, an unrecorded delivery reads "|".
    auto entrega = [&](int id) {
        return Valor(QStringLiteral("SELECT coalesce(to_char(frecibiobib, 'YYYY-MM-DD'), '') || '|' || "
                                    "coalesce(notas, '') FROM analisis.enviosdpi WHERE idenviodpi = %1")
                         .arg(id))
            .toString();
    };

    // Tomorrow is refused, nothing written.
    ClicEnvio(QStringLiteral("009"));
    // One day ahead is the nearest date to be refused; today is accepted further down, so the
    // limit includes it.
    v->DtFechaRecepcion->setDate(ahora.date().addDays(1));
    v->TxtNotas->setPlainText(QStringLiteral("nota"));
    v->BtnGrabarFecha_Click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"La fecha de recepción debe ser menor o igual al dia de hoy"});
    EXPECT_EQ(entrega(9), QStringLiteral("|"));

    // Notes longer than the column: the database's error, nothing written.
    dialogosPrueba().Limpiar();
    v->DtFechaRecepcion->setDate(ahora.date());
    // 256 characters is one more than the 255 that the database's message must mention.
    v->TxtNotas->setPlainText(QString(256, QLatin1Char('x')));
    v->BtnGrabarFecha_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(
        QStringLiteral("No se grabo la fecha y la nota del envio actual debido a lo siguiente\r\n")));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("255")))
        << qPrintable(dialogosPrueba().cajas[0].texto);
    // The date was valid this time, but it must not be kept when the note fails: both are written
    // or neither is.
    EXPECT_EQ(entrega(9), QStringLiteral("|"));

    // Today, with an apostrophe, on the selected (not the first) shipment: saved, and the
    // shipment stays selected with its delivery panel gone.
    dialogosPrueba().Limpiar();
    ClicEnvio(QStringLiteral("009"));
    v->TxtNotas->setPlainText(QStringLiteral("O'Brien recibió"));
    v->BtnGrabarFecha_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
    EXPECT_EQ(entrega(9), ahora.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("|O'Brien recibió"));
    // Shipment 7 heads the list, so a save aimed at the first row and not at the selected one
    // would show here.
    EXPECT_EQ(entrega(7), QStringLiteral("|"));
    ASSERT_NE(v->EnvioSeleccionado(), nullptr);
    EXPECT_EQ(v->EnvioSeleccionado()->text(0), QStringLiteral("009"));
    EXPECT_TRUE(v->PanelFRecepcion->isHidden());

    // No shipment selected: refused.
    dialogosPrueba().Limpiar();
    // In Qt clearSelection leaves the current item set, so the handler has to go by the selection;
    // the current item could still lead it to a shipment.
    v->ListView1->clearSelection();
    v->BtnGrabarFecha_Click();
    EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(entrega(7), QStringLiteral("|"));
}

TEST_F(AdminEnviosBD, LasEtiquetasRecibenLosNumerosListados)
{
    AbrirYMostrar();
    v->cmdProcesarCBarras_Click();  // no label window registered
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("no está disponible")))
        << qPrintable(dialogosPrueba().cajas[0].texto);

    RegistrarEtiquetas();
    ClicEnvio(QStringLiteral("008"));
    v->cmdProcesarCBarras_Click();
    // The label window gets one text, with each number in quotes and commas between, in grid
    // order.
    EXPECT_EQ(EtiquetasPrueba::listas, QStringList{"'A1','A2'"});
    // A single entry: the attempt made before registering left no trace.
    EXPECT_EQ(EtiquetasPrueba::procesar, QList<bool>{true});
    EXPECT_TRUE(v->cmdProcesarCBarras->isEnabled());
}

TEST_F(AdminEnviosBD, InducidoMuestraElEnvioDeLaVentanaDeEnvios)
{
    EnviosPrueba envios;
    envios.seleccionado = 7;  // shown as 007 in the shipment window
    // Set inside the callback; if that never ran, its expectations would be skipped without a
    // failure.
    bool visto = false;
    // The first function opens the window and the second works on it while it is open, which is
    // why the second ends with cmdRegresar_Click.
    const bool abierta = ConVentanaModal<G1EN_1>(
        [&] { workflow::ui::AbrirAdministradorEnvios(nullptr, &envios, QStringLiteral("INDUCIDO")); },
        [&](G1EN_1 &w) {
            visto = true;
            EXPECT_EQ(w.txtValor->text(), QStringLiteral("7"));
            EXPECT_FALSE(w.cboObjetos->isEnabled());
            EXPECT_FALSE(w.cboCampos->isEnabled());
            EXPECT_EQ(w.cboCampos->currentText(), QStringLiteral("ID de envío"));
            EXPECT_EQ(w.ListView1->topLevelItemCount(), 1);
            EXPECT_EQ(w.ListView1->topLevelItem(0)->text(0), QStringLiteral("007"));
            EXPECT_EQ(w.panel1->property("Caption").toString(), QStringLiteral("Control de envíos existentes"));
            EXPECT_TRUE(w.modoCarga.isEmpty());
            // Showing again does not browse again.
            w.ListView1->clear();
            // Showing a window that is already visible brings no new show event, so it is hidden
            // first. The list was emptied beforehand, so a second browse would reveal itself by
            // bringing 007 back.
            w.hide();
            w.show();
            EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
            w.cmdRegresar_Click();
        });
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(visto);
    // One refresh, for the return: the hide and show in between must not count as another.
    EXPECT_EQ(envios.refrescos, 1);
}

TEST_F(AdminEnviosBD, ReimprimirEsperaOcultoYRegresaConSusListas)
{
    EnviosPrueba envios;
    QStringList antes, despues;
    QStringList copiasAntes, copiasDespues;
    bool visibleDespues = false;
    const bool abierta = ConVentanaModal<G1EN_1>(
        [&] { workflow::ui::AbrirAdministradorEnvios(nullptr, &envios, QString()); },
        [&](G1EN_1 &w) {
            envios.administrador = &w;
            w.cmdMostrar_Click();
            antes = TextosColumna(w.ListView1, 0);
            QTreeWidgetItem *ocho = w.ListView1->topLevelItem(1);
            w.ListView1->setCurrentItem(ocho);
            // Setting the current item is not a click, so the slot that loads the copies is called
            // by hand.
            w.ListView1_ItemClick(ocho);
            copiasAntes = Columna(w.ModeloEjemplares(), workflow::ColEjemplarNumAdqui);
            w.cmdReimprimirReporte_Click();
            visibleDespues = w.isVisible();
            despues = TextosColumna(w.ListView1, 0);
            copiasDespues = Columna(w.ModeloEjemplares(), workflow::ColEjemplarNumAdqui);
            // The same item object and not just an equal text, so the list was kept and not filled
            // anew.
            EXPECT_EQ(w.EnvioSeleccionado(), ocho);
            w.cmdRegresar_Click();
        });
    ASSERT_TRUE(abierta);
    EXPECT_EQ(envios.cargas, 1);
    EXPECT_EQ(envios.ListaNUMADQUIS, QStringLiteral("'A1','A2'"));
    EXPECT_EQ(envios.IDEnvioModificando, 8);
    EXPECT_EQ(envios.fechaEnvioModificando, QStringLiteral("2015/03/06"));
    EXPECT_EQ(envios.captionTerminar, QStringLiteral("&Regresar"));
    EXPECT_TRUE(envios.flgCargaEnvioExistente);
    EXPECT_FALSE(envios.administradorVisibleAlEsperar);
    EXPECT_TRUE(visibleDespues);
    EXPECT_EQ(despues, antes);
    EXPECT_EQ(copiasDespues, copiasAntes);
    // Two empty lists would also be equal, so the content is checked once by value.
    EXPECT_EQ(copiasAntes, (QStringList{"A1", "A2"}));
}

}  // namespace q9::pruebas

namespace q9::pruebas {

namespace {

/// A shipment window loaded by name: it shows, and its "&Regresar" (here its first event
/// loop pass) takes the administrator back.
class G1EN_0Prueba final : public QDialog, public workflow::ui::VentanaEnvios {
public:
    // Static, because the window is created by the registered function and is gone by the time the
    // test reads these.
    static inline int cargas = 0;
    static inline int vivas = 0;
    static inline QString lista;
    G1EN_0Prueba() { ++vivas; }
    ~G1EN_0Prueba() override { --vivas; }
    QWidget *Ventana() override { return this; }
    void CaptionTerminar(const QString &) override {}
    void CargaEnvioExistente() override
    {
        ++cargas;
        // The list must be filled in before this call; it is copied because the object will not
        // outlive the reprint.
        lista = ListaNUMADQUIS;
        // The return waits for a later pass of the event loop, so the caller gets out of this call
        // before it is asked to come back. With this as context, Qt drops the timer if the window
        // is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (RegresarAlAdministrador)
                RegresarAlAdministrador();
        });
    }
    void MostrarEnviosExistentes() override {}
    qint32 EnvioExistenteSeleccionado() const override { return 0; }
};

}  // namespace

TEST_F(AdminEnviosBD, SinVentanaDeEnviosReimprimeConLaCargadaPorNombre)
{
    // Static values outlast a test, so they start from zero here.
    G1EN_0Prueba::cargas = 0;
    G1EN_0Prueba::vivas = 0;
    AbrirYMostrar();
    v->cmdReimprimirReporte_Click();  // nothing registered: the "no está disponible" box
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("no está disponible")));

    shell::ui::RegistrarActividad(QStringLiteral("G1EN_0"), []() -> QWidget * { return new G1EN_0Prueba(); });
    // Shown beforehand, so that the visibility check below tells whether the reprint brought the
    // window back.
    v->show();
    v->cmdReimprimirReporte_Click();
    EXPECT_EQ(G1EN_0Prueba::cargas, 1);
    // The copies of 7, the shipment selected since opening.
    EXPECT_EQ(G1EN_0Prueba::lista, QStringLiteral("'N1','N2','N3'"));
    EXPECT_EQ(G1EN_0Prueba::vivas, 0);  // unloaded once the administrator is back
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(Envios(), (QStringList{"007", "008", "009", "1234"}));
}

}  // namespace q9::pruebas
