/// "Envíos de ejemplares": step 1 gathers unshipped catalogued copies of one library into a
/// working list; step 2 shows their listing and turns it into a numbered shipment.
#pragma once

#include "copies/consultas_ejemplares.h"
#include "copies/metadata_ejemplar.h"
#include "copies/sesion_copias.h"
#include "core/conexion.h"
#include "workflow/ui/ventana_envios.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTreeWidget;

namespace q9::core {
class MyButton;
class MyFrame;
class VisorHTML;
}  // namespace q9::core

namespace q9::workflow::ui {

class G1EN_0 : public QDialog, public VentanaEnvios {
    Q_OBJECT

public:
    explicit G1EN_0(QWidget *dueno = nullptr);
    ~G1EN_0() override;

    // Step 1.
    core::MyFrame *panelOpciones1;
    QLabel *lblGenerarPor;
    QRadioButton *optGenEnvio[6];
    QLineEdit *Text1;
    QComboBox *cboFiltrarxBib;
    QComboBox *cboFiltrarxEsc;
    QFrame *picRangoFechas;
    QLineEdit *txtFecha1;
    QLineEdit *txtFecha2;
    core::MyButton *cmdAddNumAdqui;
    core::MyButton *cmdAbrirLista;
    QFrame *picListado;
    QListWidget *List1;
    core::MyButton *cmdQuitarActual;
    core::MyButton *cmdQuitarSeleccionados;
    core::MyButton *cmdQuitarTodos;
    core::MyButton *cmdPasoDos;
    core::MyButton *cmdGuardarLista;
    QLabel *lblEjempSel;
    QLabel *lblDisplay;
    QGroupBox *frmEnvios;
    QTreeWidget *listEnviosExistentes;
    core::MyButton *cmdAbrirEnvio;
    QLabel *lblEnvios;
    QLabel *lblNumEnvios;
    core::MyButton *cmdRegresar1;
    core::MyButton *cmdReporteLibre;
    QLabel *LblReporteLibre;

    // Step 2.
    core::MyFrame *panelOpciones2;
    core::VisorHTML *WebBrowser1;
    QComboBox *cboOrdenar;
    core::MyButton *cmdReordenarReporte;
    QFrame *picGenerarEnvio;
    QCheckBox *chkModificarFolio;
    QLabel *lblFolio;
    QLineEdit *txtFolio;
    core::MyButton *cmdGenerarEnvio;
    core::MyButton *cmdProcesarCBarras;
    core::MyButton *cmdRegresar;
    core::MyButton *cmdTerminar;
    core::MyButton *cmdGrabar;
    core::MyButton *cmdImprimir;

    // Outside the visible area: state the listing and the generation read.
    core::MyButton *cmdReporte;
    QRadioButton *Option1[5];
    QRadioButton *optBibliotecas;
    QRadioButton *OptEscuelas;
    QCheckBox *chkFechas;
    QCheckBox *chkFolio;
    core::MyButton *LimpiarHTMLCmd;
    QLabel *lblEscuelaWarning;

    /// The listing (Part of the window state read by the generation and the document).
    core::Recordset TablaGral;
    long long NumTitulosListado = 0;
    long long NumEjemplaresListado = 0;
    long long IDBibliotecaListado = 0;
    QString FolioListado;
    QString FolioEnvio;
    bool CargandoEjemplares = false;

    // VentanaEnvios.
    QWidget *Ventana() override { return this; }
    void CaptionTerminar(const QString &caption) override;
    void CargaEnvioExistente() override;
    void MostrarEnviosExistentes() override;
    qint32 EnvioExistenteSeleccionado() const override;

    void Form_Load();
    void InicializarListExistentes();
    /// The name part of the combo entry whose id is `elIDtext`; empty when none.
    static QString GetTextFromCboList(const QString &elIDtext, const QComboBox *elCombo);

    // Step 1.
    void optGenEnvio_Click(int indice);
    void cmdAddNumAdqui_Click();
    void List1_Click();
    void cmdQuitarActual_Click();
    void cmdQuitarSeleccionados_Click();
    void cmdQuitarTodos_Click();
    void cmdPasoDos_Click();
    void cmdGuardarLista_Click();
    void cmdAbrirLista_Click();
    void listEnviosExistentes_Click();
    void cmdAbrirEnvio_Click();
    void cmdReporteLibre_Click();
    void cmdRegresar1_Click();

    // Step 2.
    void cmdReporte_click();
    void GeneraReporteEnvioenHTML();
    void cmdRegresar_Click();
    void cmdTerminar_Click();
    void cmdGenerarEnvio_Click();
    void cmdProcesarCBarras_Click();
    void cmdGrabar_Click();
    void cmdImprimir_Click();

    /// The last document written (what "Grabar" saves).
    const QString &HTMLListado() const { return m_html; }
    /// The metadata element of a working-list entry.
    const copies::MetadataEjemplar *MetadataDeEntrada(int fila) const;

    void reject() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ConstruirPaso1();
    void ConstruirListado();
    void ConstruirPaso2();
    void ConstruirFueraDeVista();
    void Conectar();
    int Opcion() const;
    void PasoFinalBusqueda();
    void TrasQuitar();
    /// Adds one copy to the working list; false (after its box) when its metadata failed.
    bool AgregarEntrada(const QString &numero, qint32 idbiblioteca, qint32 idenvio);
    /// Adds the copies to the list with one metadata query; how many went in.
    int AgregarEntradas(const QList<copies::PedidoMetadataEjemplar> &pedidos);
    void MostrarPaso(int paso);
    void RechazarListado(const QString &titulo, const QString &texto);
    void MostrarDocumento(const QString &biblioteca, const QString &escuela, const QString &folio,
                          const QString &fecha, bool imprimirEscuela);
    void Cerrar();

    copies::ListaMetadataEjemplares m_metadata;
    QString m_html;
};

/// Registers the window under its name in the shell's registry.
void RegistrarVentanaEnvios();

}  // namespace q9::workflow::ui
