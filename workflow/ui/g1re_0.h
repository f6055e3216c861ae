/// "Recepción de Material": the reception wizard. Step 1 picks a pending shipment from
/// acquisitions or takes accession numbers typed by hand, step 2 divides the copies among
/// the analysts, and the summary saves the reception.
#pragma once

#include "workflow/asignacion.h"
#include "workflow/entrada_manual.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QKeyEvent;
class QRadioButton;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::workflow::ui {

class G1RE_0 : public QDialog {
    Q_OBJECT

public:
    /// Builds the window and runs its load; a load with nothing to do leaves "Tag" set.
    explicit G1RE_0(QWidget *dueno = nullptr);
    ~G1RE_0() override;

    core::MyFrame *panelBody1;

    // Step 1, from acquisitions.
    QFrame *picPaso1;
    QLabel *Label1;
    QListWidget *List1;
    QLabel *lblRecepDescripcion;
    core::MyButton *cmdSeleccionarEntrega;
    core::MyButton *cmdCambiaraManual;

    // Step 1, by hand.
    QFrame *picPaso1bis;
    QLabel *Label6;
    QLabel *Label7;
    QLineEdit *txtNumAdqui;
    core::MyButton *cmdagregarNumAdq;
    QListWidget *ListaManualEjemplares;
    core::MyButton *cmdQuitarNumAdq;
    core::MyButton *cmdDarRecepcionManual;
    QRadioButton *OptSolDon[2];
    QLabel *Label5;
    QLabel *Label8;
    QLabel *lblNotaRevistas;
    core::MyButton *cmdCambiarafromADQUIS;

    // Step 2.
    QFrame *picPaso2;
    QLabel *Label3;
    QListWidget *List3;
    QListWidget *List4;
    QComboBox *cboAnalistas;
    QLabel *Label9;
    QLineEdit *txtSeleccion;
    core::MyButton *cmdMarcarTodos;
    core::MyButton *cmdAsignar;
    core::MyButton *cmdQuitarAnalista;
    core::MyButton *cmdQuitarTodos;
    core::MyButton *cmdGeneraRecepcion;
    core::MyButton *cmdRegresarP2;
    QLabel *lblSeleccionados;
    QLabel *lblNumAdquisxAsignar;
    QLabel *lblNumAdquisParaAsignar;
    QPlainTextEdit *txtDetallesNumadqui;

    // Summary.
    core::MyFrame *picResumen;
    QLabel *Label4;
    QLineEdit *TxtNotas;
    QLabel *lblNumTitulos;
    QLineEdit *txtNumTitulos;
    QLabel *lblNumEjemplares;
    core::MyButton *cmdGrabarRecepcion;
    core::MyButton *cmdCancelar2;

    core::MyButton *cmdCancelar;
    core::MyButton *cmdGestionar;

    bool RecepcionManual = false;
    qint32 IdEnvioSeleccionado = 0;
    /// Library typed for the last number added by hand (0: none); each number keeps its own.
    int IdBibliotecaManual = 0;
    /// What "Generar recepción" made of List4: AsignacionesRecepcion, ListaNumAdquisRecepcion,
    /// NumEjemplaresRecepcion and NumTitulosRecepcion.
    ResumenRecepcion Resumen;

    void Form_Load();

    // Step 1 from acquisitions.
    void List1_Click();
    void List1_DblClick();
    /// "Avanzar >>" acts as the mouse button goes down; `shift` sums 1 Shift, 2 Ctrl, 4 Alt.
    void cmdSeleccionarEntrega_MouseDown(int boton, int shift, int x, int y);
    void MuestraDetallesNumAdqui(const QString &queNumAdqui);
    void cmdCancelar_Click();
    void cmdGestionar_Click();

    // Step 1 by hand.
    void cmdCambiaraManual_Click();
    void cmdCambiarafromADQUIS_Click();
    void txtNumAdqui_Change();
    void cmdAgregarNumAdq_Click();
    void ListaManualEjemplares_Click();
    void cmdQuitarNumAdq_Click();
    void cmdDarRecepcionManual_Click();

    // Step 2.
    void MuestraCantSeleccionados();
    /// "Asignar >>" on once copies are checked and an analyst is chosen.
    void HabilitaAsignarConMarcados();
    void List3_Click();
    void List4_Click();
    void txtSeleccion_Change();
    void cmdMarcarTodos_Click();
    void cmdAsignar_Click();
    void cmdQuitarAnalista_Click();
    void cmdQuitarTodos_Click();
    void cmdRegresarP2_Click();
    void cmdGeneraRecepcion_Click();

    // Summary.
    void txtNumTitulos_Change();
    void TxtNotas_Change();
    void cmdCancelar2_Click();
    void cmdGrabarRecepcion_Click();

    /// Escape and the close box go through "Cancelar".
    void reject() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void ConstruirPaso1();
    void ConstruirManual();
    void ConstruirPaso2();
    void ConstruirResumen();
    void Conectar();
    void ConectarManual();
    void ConectarPaso2();
    bool TeclaNumAdqui(QKeyEvent *e);
    bool TeclaSeleccion(QKeyEvent *e);
    void EntrarPaso2();
    void ValidarResumen(bool conEtiqueta);
    static QList<ItemMarcable> Items(const QListWidget *lista);
    void PonerItems(QListWidget *lista, const QList<ItemMarcable> &items);
    void ManualHabilitado();
    /// Checked assignments (or all) back to List3.
    void DevolverAsignaciones(bool todas);

    QList<EntradaManual> m_manual;        // ListaManualEjemplares, with each number's library
    bool m_llenando = false;              // lists and boxes filled by code: no click handlers
    bool m_grabarPredeterminado = false;  // Enter saves
};

/// Registers the window under its name in the shell's registry.
void RegistrarVentanaRecepcion();

}  // namespace q9::workflow::ui
