/// The collection search window "Búsquedas en el acervo": word, direct-field, combined,
/// number and sequential searches, the result browser and record view, the record
/// actions, the workflow lists, the marked records and the renumbering key.
#pragma once

#include "core/conexion.h"
#include "core/ui/colocar_dibujados.h"
#include "search/busqueda_sql.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QMargins>
#include <QVector>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QAction;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

namespace q9::core {
class MyButton;
class MyFrame;
class VisorHTML;
}  // namespace q9::core

namespace q9::search::ui {

class G1BU_0 : public QDialog {
    Q_OBJECT

public:
    explicit G1BU_0(QWidget *padre = nullptr);
    ~G1BU_0() override;

    // Search area
    core::MyFrame *panelBuscar;
    QWidget *picFalsa, *picMovil;
    core::MyFrame *panelOpcionesBusqueda;
    QRadioButton *optTipoBusqueda[4];
    core::MyButton *cmdConfigBusqueda;
    QCheckBox *chkTipoBusqueda, *chkExploraSecuencial, *chkOpciones2;
    QLabel *lbltipoBusqueda, *lblFiltrosActivos, *lblMsgResultados;
    core::MyFrame *picPalabras;
    QLineEdit *Buscar;
    core::MyButton *cmdBuscar;
    core::MyFrame *picCamposDirectos;
    QLineEdit *Buscar2;
    core::MyButton *cmdBuscarTitulo, *cmdBuscarAutor, *cmdBuscarClasificacion, *cmdBuscarEditorial, *cmdBuscarISBN,
        *cmdBuscarSeries, *cmdBuscarFicha, *cmdBuscarNumAdqui;
    core::MyFrame *picSecuencial;
    QComboBox *cboOrdenar, *cboMaxNumReg, *cboTipoMatExpSec, *cboBiblioExpSec;
    QLineEdit *txtNumReg;
    core::MyButton *cmdExploraSec;
    core::MyFrame *picCamposMixtos;
    QComboBox *cboCampo1, *cboBooleano, *cboCampo2;
    QLineEdit *txtValor1, *txtValor2;
    core::MyButton *cmdBusquedaAvanzada;
    // Results area
    core::MyFrame *panelComandos1;
    QWidget *picDisplay;
    core::VisorHTML *WebBrowser1;
    QLabel *TxtMarcada, *txtTipoMaterial, *txtPendiente;
    core::MyButton *ToolCommand[4];
    QLabel *LabelActual;
    QLineEdit *txtNumRegistro;
    core::MyButton *cmdIraRegistro;
    QWidget *picMetadata;
    QLabel *lblMetadata[8];
    QWidget *picBotones;
    core::MyButton *cmdModificarFicha, *cmdAgregarEjemplar, *cmdBorrarFicha, *cmdCrearNuevaFicha, *cmdRelacionadas,
        *cmdMarcar;
    QWidget *picMarcada;
    QLabel *LblFichasM;
    core::MyButton *cmdDesmarcarFichas, *cmdRegresar, *cmdRegresar2, *cmdExpandir, *cmdExpandir2, *cmdCancelar;
    QWidget *picContenedor;
    QProgressBar *pBAR1;
    core::MyButton *cmdPendientes, *cmdFichasNuevas, *cmdFichasHuecas;
    // Settings panel
    core::MyFrame *panelConfiguracion;
    QComboBox *cboTipoMAT, *cboCamposBusqueda, *cboBiblioteca;
    QRadioButton *Option1[5];
    QCheckBox *chkMetadata, *chkSinAdquis, *chkSecuencial, *ChkFichasSinEjem, *chkPalabraExacta;
    core::MyButton *cmdAceptarConfiguracion;
    // Notices and status
    QWidget *picFichasNuevas, *picFichasPendientes;
    QLabel *Label7, *Label11, *Label12, *lblPendientes;
    core::MyButton *cmdPendientes1, *cmdFichasNuevas1;
    QLabel *lblEstatusAcervo, *lblBarra;
    QWidget *Image1, *Image2;
    QTimer *timerResultados;
    // Menus
    QMenuBar *menuBarra;
    QMenu *MArcas;
    QAction *MarcarF, *MarcarTodas, *DesmarcarTodas, *menuShowHideSearch;

    // Form state
    long TipoBusquedaActual = 0;
    long EstiloVista = 3;
    bool BusquedaInicialHecha = false;
    core::Recordset rsResultados;
    long TotalRegistros = 0;
    long RegistroActual = 0;
    long IDFichaActual = 0;
    bool FormatoCompleto = false;
    QString ModoBusqueda;

    // Window
    void Form_Activate();
    void Form_KeyDown(int codigo);
    void AcomodaResize();
    void AcomodaTodo();
    bool CreceAlto(int falta);
    void AcomodaColumnaComandos();
    void AcomodaLetra();
    void optTipoBusqueda_Click(int Index);
    void cmdConfigBusqueda_Click();
    void cmdAceptarConfiguracion_Click();
    void Option1_Click(int Index);
    void chkMetadata_Click();
    void chkSinAdquis_Click();
    void ToolCommand_Click(int Index);
    void timerResultados_Timer();
    // Searches
    void cmdBuscar_Click();
    void BuscarCadNew(const QString &expresion, int campoDirecto);
    long EjecutarBusqueda(const QString &cadSQL, QString &MsgError);
    void ChecaFiltros();
    QString ChecaFiltrosActivos() const;
    void cmdBuscarTitulo_Click();
    void cmdBuscarAutor_Click();
    void cmdBuscarClasificacion_Click();
    void cmdBuscarEditorial_Click();
    void cmdBuscarISBN_Click();
    void cmdBuscarSeries_Click();
    void cmdBusquedaAvanzada_Click();
    void BuscarCad(int Index);
    void BuscarCamposDirectosText(const QString &queCampo, const QString &TipoBusqueda, const QString &cadenaBusqueda);
    void cmdBuscarFicha_Click();
    void cmdBuscarNumAdqui_Click();
    void cmdExploraSec_Click();
    // Display
    void DisplayReg(bool EsformatoCompleto, long IDfichaMarcada);
    void HayFicha(bool ficha);
    void despliegaMetadataFicha(long elIDFicha);
    void cmdIraRegistro_Click();
    void cmdExpandir_Click();
    void cmdExpandir2_Click();
    void cmdRegresar_Click();
    void cmdRegresar2_Click();
    // Actions
    void cmdModificarFicha_Click();
    void cmdAgregarEjemplar_Click();
    void cmdCrearNuevaFicha_Click();
    void cmdBorrarFicha_Click();
    void cmdRelacionadas_Click();
    // Lists and statistics
    void MostrarFichasPendientes();
    void MostrarFichasVantrel();
    void MostrarFichasRecienCreadas(long FichaNo, long elIDFicha, long DiasParaFichaReciente);
    void MostrarFichasHuecas();
    void ChecaFichasNuevasoPendientes();
    void ActualizaAcervoEstatus();
    // Marks
    void cmdMarcar_Click();
    void cmdDesmarcarFichas_Click();
    void MostrarFichasMarcadas(long elNumRegistro);
    void DesplazamientosMarcadas(int Index);
    // Renumbering
    void UpdateRecordData();

protected:
    /// The screen's free area the window keeps within where it widens itself: its screen's
    /// available geometry.
    virtual QRect AreaLibre() const;
    /// What the window's frame adds on each side: the platform's frame as it knows it now.
    virtual QMargins Marco() const;

    void done(int resultado) override;
    void resizeEvent(QResizeEvent *evento) override;
    void moveEvent(QMoveEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Form_Load();
    void Form_Unload();
    void construir();
    void conectar();
    FiltrosBusqueda filtros() const;
    FiltrosBusqueda filtrosPalabras();
    QLineEdit *cajaVisible() const;
    void refrescarEtiqueta();
    void TipoBusquedaEtiqueta(const QString &texto);
    bool MostrarVistaSimple(bool EsformatoCompleto);
    void ejecutarLista(int lista, long fichaNo, long idficha, long dias);
    bool falloBusqueda(const QString &msg, const QString &titulo, bool conIndice, bool numeroGrande);
    void botonCampo(core::MyButton *boton, int campo, const QString &modo, const QString &etiqueta);
    void repetirBusqueda();
    void mostrarMarcaContadores();
    void registrar(const QString &operacion, const QString &texto, bool deConsulta);
    void espejo(QLineEdit *origen);
    // The marked list is what is on show (remembered when its command shows it).
    bool marcadasEnVista() const;
    // The marked record at the position on show, kept within the list; 0 outside it.
    long marcadaEnVista();
    void quitarMarcasSinFicha();
    qint32 posicionEnMarcadas(qint32 idficha) const;
    // Handlers of a press or key under way: while any runs, the window takes no input.
    int m_ocupada = 0;
    bool m_conjuntosPalabras = false;
    // The 1-based row of a record in the result set; 0 when it is not there.
    int posicionEnResultados(qint32 idficha);
    void mostrarFila(long r);
    long lugarEnMarcadas(bool &sigue);
    void botonesNavegacion();
    bool cargarFichaEdicion(const std::function<void(int)> &progreso, QString &error);
    // pBAR1 follows a record's load.
    std::function<void(int)> progresoCarga();

    QString m_sqlstate;
    QString m_ultimaSQL;  // the statement behind the result set
    bool m_descargada = false;
    bool m_activada = false;
    bool m_activando = false;
    bool m_volverActivar = false;  // the window left was for another window of the program
    QString m_listaEnVista;  // the command of the list on show ("fichas:…"), empty for a search
    quint64 m_estadosFicha = 0;      // record or no-record states shown so far
    // The older field search names its hits in lbltipoBusqueda itself: the display leaves
    // that caption while they are on show (asked for by the search, taken by the result set).
    bool m_etiquetaPedida = false;
    bool m_etiquetaPropia = false;
    bool m_deslizando = false;

    // The results area below the search options, for the search area's size.
    QRect lugarResultadosAbajo() const;
    QList<core::Dibujado> dibujados(const QWidgetList &controles) const;
    // Places as drawn, in their containers, of what AcomodaLetra lays out.
    QHash<const QWidget *, QRect> m_dibujados;
    // Controls given a font size of their own when the window was loaded (a theme's).
    QSet<const QWidget *> m_letraPropia;
    // Laid out as drawn, for the design's font.
    bool m_comoDibujada = true;
    // What the window's frame adds on each side, as the last layout knew it.
    QMargins m_marco;
    // The size the window's own layout gave it last (a window manager may give it another).
    QSize m_tamano;
    // Where picMovil rests in picFalsa, in twips: the settings panel slides it 750 twips left
    // of there.
    int m_reposoMovil = 1550;
    // Pixels the captions under the search options end lower than drawn; the results area
    // below them starts as much lower.
    int m_bajaBusqueda = 0;
    // Pixels the command column at the right of the results is wider than drawn.
    int m_creceColumna = 0;
    int m_creceCuenta = 0;  // what the least height grew for the marked count and the capture history
    bool m_creceLaCuenta = false;
};

/// Registers the window with the shell as "G1BU_0".
void InstalarBusqueda();
/// Opens the search window modally with a search text handed in (the new-materials window).
void AbrirBusquedaConTexto(const QString &texto);

}  // namespace q9::search::ui
