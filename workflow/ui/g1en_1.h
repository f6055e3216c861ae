/// "QUIRVA9 - Administrador de envíos de ejemplares": the recorded shipments and their
/// copies through a filter panel; delivery date and notes, labels, reprint through the
/// shipment window, changes through the shipment modifier, and the novedades lists.
#pragma once

#include "workflow/administrador_tareas_consultas.h"
#include "workflow/novedades.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::workflow::ui {

class ModeloEjemplaresEnviados;
class VentanaEnvios;

class G1EN_1 : public QDialog {
    Q_OBJECT

public:
    explicit G1EN_1(QWidget *dueno = nullptr);

    /// "INDUCIDO": opened for the shipment selected in the shipment window.
    QString modoCarga;
    /// The shipment window a reprint goes through; null: "G1EN_0" is loaded by name.
    VentanaEnvios *envios = nullptr;

    core::MyFrame *panel1;
    QFrame *picPalabras;
    QComboBox *cboObjetos;
    QComboBox *cboCampos;
    QFrame *picValoresTexto;
    QLineEdit *txtValor;
    QFrame *picValoresFechas;
    QDateEdit *fecha1;
    QDateEdit *fecha2;
    QFrame *picValoresCombo;
    QComboBox *cboValores;
    core::MyButton *cmdMostrar;
    QFrame *picEnvios;
    QLabel *lblListView;
    QTreeWidget *ListView1;
    core::MyButton *cmdProcesarCBarras;
    core::MyButton *cmdConfigurarAlertas;
    core::MyButton *cmdReimprimirReporte;
    core::MyButton *cmdModificarEnvio;
    QFrame *picEjemplares;
    QLabel *lblFlexGrid;
    QTableView *ListView2;
    core::MyFrame *PanelFRecepcion;
    QDateEdit *DtFechaRecepcion;
    QTextEdit *TxtNotas;
    core::MyButton *BtnGrabarFecha;
    core::MyButton *cmdRegresar;

    // Novedades panel.
    QFrame *picAlertas;
    QGroupBox *frameAlertas;
    QGroupBox *frameRuta;
    QLabel *Label10;
    QLabel *lblRuta;
    core::MyButton *cmdBrowse;
    QLabel *lblWarningRuta;
    QGroupBox *frameFormato;
    QLabel *Label8;
    QRadioButton *optFormato[2];
    QGroupBox *frameAgrupar;
    QLabel *Label7;
    QRadioButton *optAgrupar[2];
    core::MyButton *cmdAlertas;
    core::MyButton *cmdCancelarAlertas;

    QString SQLEnviosBase;
    QString SQLEjemplaresBase;
    qint32 IDEnvioActual = 0;
    /// The queries behind the lists now shown (empty when none).
    ConsultaParametros SQLgralActual;
    ConsultaParametros SQLdetalleActual;
    /// The "Word" option can be offered (its OpenDocument text is written by the program itself).
    bool WordDisponible = false;

    void Form_Load();
    void Form_Activate();
    void InicializarListViewEnvios();
    void cboObjetos_Click();
    void cboCampos_Click();
    void cmdMostrar_Click();
    void ListView1_ItemClick(QTreeWidgetItem *Item);
    void ListView1_Click();
    void ListView1_ColumnClick(int columna);
    void ListView2_ColumnClick(int columna);
    void BtnGrabarFecha_Click();
    void cmdProcesarCBarras_Click();
    void cmdReimprimirReporte_Click();
    void cmdModificarEnvio_Click();
    void cmdRegresar_Click();
    void cmdConfigurarAlertas_Click();
    void cmdBrowse_Click();
    void cmdCancelarAlertas_Click();
    void cmdAlertas_Click();

    /// ListView1's selected row (null when none).
    QTreeWidgetItem *EnvioSeleccionado() const;
    /// ListView2's accession numbers, in list order.
    QStringList NumerosListados() const;
    ModeloEjemplaresEnviados *ModeloEjemplares() const { return m_ejemplares; }
    /// Shows the window modally with a loop of its own, which ends when the window closes
    /// (not when a reprint hides it).
    void MostrarModalPropio();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void MostrarPanelValores(QFrame *panel);
    /// Fills ListView2; the number of copies listed.
    int LlenarEjemplares(const ConsultaParametros &consulta);
    void CopiasDeEnvio(qint32 id);
    void MostrarPanelEntrega();
    void SeleccionarEnvio(qint64 id);
    ModeloEjemplaresEnviados *m_ejemplares = nullptr;
    bool m_cargada = false;
};

}  // namespace q9::workflow::ui
