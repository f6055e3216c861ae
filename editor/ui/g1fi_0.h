/// The record editor: where a cataloguer creates, completes and corrects a record, with its
/// fixed fields, worksheet, copies list, live preview and side panel of commands.
///
/// The window is built in g1fi_0.cpp; each share of its work lives in a file of its own:
/// g1fi_0_carga.cpp (load, tabs, library), g1fi_0_ejemplares.cpp (copies list),
/// g1fi_0_fijos.cpp (fixed fields, tags 260/300), g1fi_0_vista.cpp (preview),
/// g1fi_0_disposicion.cpp (layout, mouse wheel) and the commands in g1fi_0_comandos*.cpp.
#pragma once

#include "capture/anfitrion_hoja.h"
#include "records/lista_ejemplares_editor.h"
#include "records/sesion_records.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTabBar;
class QTimer;
class QTreeWidget;

namespace q9::core {
class MyButton;
class MyFrame;
class VisorHTML;
}  // namespace q9::core

namespace q9::capture {
class CapturaQ9;
}

namespace q9::records {
class HojaCaptura;
}

namespace q9::editor::ui {

class comboEXPAND;

/// A label that acts as a link: a click raises `clicked`.
class EtiquetaLiga;

class G1FI_0 : public QDialog, public capture::AnfitrionHoja {
    Q_OBJECT
public:
    explicit G1FI_0(QWidget *dueno = nullptr);
    ~G1FI_0() override;

    // ---------------------------------------------------------------------------------
    // Controls, by container.
    core::MyFrame *panelHeader1;
    QTabBar *Tab1;
    QWidget *picDatosFijos;
    QWidget *picTagsMARC;
    QWidget *picEjemplares;
    QWidget *picEjemplaresAsignados;
    QLabel *lblEjemplaresAsignados;
    EtiquetaLiga *lblFichaCreando;
    core::VisorHTML *WebBrowser1;
    QLabel *Image1;
    QLabel *Image2;

    // Worksheet page.
    capture::CapturaQ9 *Captura1;
    QComboBox *cboTipoMaterial;
    core::MyButton *cmdFormatos;
    QCheckBox *Check1;
    QLabel *Label8;
    QLabel *lblWarningFormato;
    QLabel *lblStatusBar;

    // Fixed-field page.
    QWidget *picFijos;              // inner picture, the page's size
    QWidget *frameFijosBasicos;     // "Campos fijos básicos"
    QWidget *frameFijosOpcionales;  // "Campos Fijos (opcionales)"
    QCheckBox *chkCamposFijosOpcionales;
    QComboBox *cboBiblioteca;
    QLineEdit *fecha1;
    QLineEdit *fecha2;
    QLineEdit *lug_pub;
    QLineEdit *ilustra;
    QLineEdit *lengua;
    QComboBox *cboPais;
    QComboBox *cboIdioma;
    QLabel *lblLugar;
    QLabel *lblLengua;
    QLabel *LabelCod;
    QPlainTextEdit *IlustraTIP;
    // The coded combos, by their position in DatosFijos.
    QComboBox *Edo_Reg;
    QComboBox *Tip_Reg;
    QComboBox *Niv_Bib;
    QComboBox *Niv_cod;
    QComboBox *Cat_des;
    QComboBox *Tip_fec;
    QComboBox *niv_int;
    QComboBox *for_rep;
    QComboBox *nat_con;
    QComboBox *pub_gub;
    QComboBox *con_sem;
    QComboBox *homenaje;
    QComboBox *ind_ind;
    QComboBox *asi_pri;
    QComboBox *ficcion;
    QComboBox *biogra;
    QComboBox *modifi;
    QComboBox *fue_cat;

    // Copies page.
    QTreeWidget *ListView1;
    /// ListView1 as the windows this editor opens see it, published while the editor exists.
    std::unique_ptr<records::ListaEjemplaresEditor> m_listaPublicada;
    QLabel *EtTotalEjemplares;
    QLabel *Label3;
    QWidget *picAccesibilidad;
    QLabel *Label6;
    QLabel *Label2;
    QWidget *picAnaliticas;
    core::MyButton *cmdRecalcular;
    QProgressBar *PBar1;
    QLabel *lblAnaliticas;

    // Side panel.
    core::MyFrame *panelOpciones;
    QWidget *picBotonesFichas;
    core::MyButton *cmdGrabarFicha;
    core::MyButton *cmdBorrarFicha;
    QWidget *picBotonesEjemplares;
    core::MyButton *BtnReasignar;
    core::MyButton *cmdAgregarNumAdqui;
    core::MyButton *cmdModificarNumAdqui;
    core::MyButton *cmdEliminarNumAdqui;
    core::MyButton *cmdAnaliticas;
    core::MyButton *btnListadoAnaliticas;
    QLabel *lblSinEjemplares;
    core::MyButton *cmdCerrar;

    // Timers.
    QTimer *tmrPanel;   // 3000 ms: puts the header text back
    QTimer *Timer1Web;  // 1000 ms: refreshes the preview
    QTimer *ABCD;       // 10 ms: shrinks the illustration tip

    // ---------------------------------------------------------------------------------
    // Public members; they keep their values from one opening to the next.
    bool cargandoForm = false;
    bool VieneDeCancelarCambioFormato = false;
    bool NoMostrarMsgBoxGrabarFicha = false;
    QString tagsParaFormatoCaptura;
    /// Material type of the record (kept in the records session, so it outlives the window).
    static qint32 &TipoMaterialFicha() { return records::sesionRecords().TipoMaterialFicha; }

    // Window state, set afresh by every load.
    bool DetenerCalculoAnaliticas = false;  // stop request of the running analytics count
    bool AnaliticasCalculadas = true;       // the analytics count is done or not wanted
    bool AjustandoVistaPrevia = false;      // the preview switch is laying the window out
    qint32 AnchoSinVistaPrevia = 0;         // window size when the preview was switched on
    qint32 AltoSinVistaPrevia = 0;
    qint32 TicsAyudaIlustra = 0;  // ticks of ABCD since the tip was enlarged

    /// The worksheet through the interface the record store and capture definitions use.
    records::HojaCaptura &Hoja() const;
    /// The header panel's caption (the record's status line) and its hidden Tag text.
    QString CaptionHeader() const;
    void setCaptionHeader(const QString &texto);
    QString TagHeader() const;
    void setTagHeader(const QString &texto);

    // ---------------------------------------------------------------------------------
    // Load, tabs and library (g1fi_0_carga.cpp).
    void Form_Load();
    void AsociarBiblioteca_Ficha();
    void MostrarPestanaSeleccionada();
    void lblFichaCreando_Click();
    void tmrPanel_Timer();
    /// Adds a tab with its key; `indice` of the selected tab is 1-based, 0 when none.
    void AgregarPestana(const QString &clave, const QString &caption);
    int PestanaSeleccionada() const;
    void SeleccionarPestana(int indice);

    // Copies list (g1fi_0_ejemplares.cpp).
    void InicializarListViewEjemplares(qint32 elTipoMaterial);
    void ChecaEjemplaresAsignados();
    /// "Total Ejemplares = " and the rows of the copies list, after every fill of the list.
    void MuestraTotalEjemplares();
    void CargaAnaliticasAsync(qint16 elTIPOmat, QTreeWidget *queListView, bool &UsarPBar, QProgressBar *quePBAR);
    void ActualizaAnaliticasItem(int elListItem, qint16 elTIPOmat, QTreeWidget *queListView);
    void ListView1_ColumnClick(int columna);
    void ListView1_ItemClick();

    // Fixed fields (g1fi_0_fijos.cpp).
    void InicializaCombosDatosFijos();
    void InicializaTipCodigosIlustracion();
    void CargaCodigosLenguaPais();
    void CargaDatosFijos();
    void CapturaCodigoenTag300(const QString &codigo);
    void ActualizaTag260(bool soloFechas);
    void lengua_Change();
    void lug_pub_Change();
    void ilustra_KeyUp();
    void IlustraTIP_MouseMove();
    void PliegaIlustraTIP();
    /// The coded combos in DatosFijos order (positions 1-6, 44-53, 57, 58).
    std::array<QComboBox *, 18> CombosCodificados() const;
    /// DatosFijos built from the controls, as the save writes it. `excedidos` (optional)
    /// gets the names of the combos set past their ninth item, whose digit cannot be kept.
    QString ConstruyeDatosFijos(QStringList *excedidos = nullptr) const;

    // Preview (g1fi_0_vista.cpp).
    QString Ficha_XMLcaptura();
    QString GeneraVistaPrevia();
    void ActualizaVistaPrevia();
    void Timer1Web_Timer();

    // Layout and mouse wheel (g1fi_0_disposicion.cpp).
    void Form_Resize();
    void ResizeFormWithPreview();
    /// Lays the "creando" link on the same word of the header's caption, where the caption
    /// is drawn now; every layout and every change of the caption calls it.
    void ColocarLigaCreando();
    Q_INVOKABLE void MouseWheel(int MouseKeys, int Rotation, int Xpos, int Ypos);
    void Captura1Scroll(int Rotation);
    /// Window size in twips, and the screen width the layout reads (a seam for tests).
    int AnchoTwips() const;
    int AltoTwips() const;
    void TamanoTwips(int ancho, int alto);
    static std::function<int()> &AnchoPantallaTwips();

    // ---------------------------------------------------------------------------------
    // Commands (save, type and library, copies, deletion)
    // Defined in editor/ui/g1fi_0_comandos*.cpp. Notes for them: the load selects the
    // material type by code and relies on cboTipoMaterial_Click running then (the combo's
    // currentIndexChanged); the tab switch clears Check1 by code and relies on
    // Check1_Click running then (toggled); the load's mode 10 and 21 leave the copies list
    // filled; the coded combos fue_cat, homenaje, ind_ind, modifi, nat_con, Niv_Bib,
    // Niv_cod, niv_int, pub_gub, Tip_fec and Tip_Reg, lengua, lug_pub and ilustra are
    // wired by the fixed-field share; the other change markers are the commands'.
    /// Connects the command controls' signals to their handlers; run once by the constructor.
    void ConectarComandos();
    void cmdGrabarFicha_Click();
    void cboTipoMaterial_Click();
    void cboBiblioteca_Click();
    void SelectItemValue(QComboBox *Combo, const QString &Value);
    void cmdFormatos_Click();
    void Captura1_KeyUp(qint16 KeyCode, qint16 Shift);
    void fecha1_LostFocus();
    void fecha2_LostFocus();
    void cboIdioma_Click();
    void cboPais_Click();
    void chkCamposFijosOpcionales_Click();
    void Check1_Click();
    void ABCD_Timer();
    void Form_Activate();
    void Form_KeyDown(int KeyCode, int Shift);
    void cmdCerrar_Click();
    void cmdBorrarFicha_Click();
    void cmdAgregarNumAdqui_Click();
    void cmdModificarNumAdqui_Click();
    void BtnReasignar_Click();
    void cmdAnaliticas_Click();
    void btnListadoAnaliticas_Click();
    void cmdRecalcular_Click();
    void cmdEliminarNumAdqui_Click();
    /// Change markers of the fixed fields handled with the commands: each enables the save.
    void MarcarCambio();
    /// The working record put back before a copy or analytics command: from FichaConsulta
    /// when that holds the record open here and the window has not saved it since, else
    /// from the editor's own copy of it.
    void RestauraFichaEdicion();
    /// Keeps the editor's own copy of the working record (at the first activation and
    /// after each completed save).
    void GuardaCopiaFicha();
    /// The record-number dialog in lookup mode, preset with the editor's choices; its
    /// answer is left in NumFichaNueva, IDBibliotecaNueva and TipoMaterialNueva.
    void AbrirNumeroFicha();
    /// A window of another share loaded by name, unshown; null (after the shell's notice
    /// naming `caption`) when none is registered.
    static QWidget *CargarVentana(const QString &nombre, const QString &caption);
    bool SinPreguntarGrabar = false;  // the next type change does not ask to save
    bool GrabacionCompleta = false;   // the last save stored the record whole
    records::DatosFicha FichaPropia;  // the editor's own copy of its record
    bool FichaPropiaTomada = false;
    bool FichaPropiaGrabada = false;  // FichaPropia is what this window saved last
    // End of commands.
    // ---------------------------------------------------------------------------------

    // The worksheet's host.
    void GrabarFicha() override;
    void ConsultarCutters(const QString &texto, const QString &queTag) override;
    void RecursosDigitales(QString &tag856) override;
    bool AsistenteActivo() override;
    void LanzaEdicionTag(qint16 &indice, qint16 &Posicion, qint16 &KeyCode) override;
    void KeyUp(qint16 &Ascii, qint16 &Shift) override;
    void ClickEjemplo(qint16 &indice, qint16 &NoEtiq, QString &Nombre, QString &TEjemplo) override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ConstruirControles();
    void ConstruirDatosFijos();
    void ConstruirEjemplares();
    void ConstruirPanelOpciones();
    void ConectarControles();
    /// The load's error path: header disabled, the side panel usable.
    void ErrorCarga(int paso, int numero, const QString &descripcion);
    /// Loads the worksheet from FichaEdicion under the format in use.
    void CargarHoja();

    std::array<QPointer<comboEXPAND>, 18> m_combosExpand{};
    bool m_contandoAnaliticas = false;
    QList<QWidget *> m_ordenCreacion;  // the window's own controls in the order they were built
    int m_anchoTwips = 13860;          // the window's size in twips as last set
    int m_altoTwips = 7890;
};

/// Registers the editor's windows (G1FI_0, G1FI_4, frmTag856, FrmCUTTER) with the shell.
void InstalarEditor();

}  // namespace q9::editor::ui
