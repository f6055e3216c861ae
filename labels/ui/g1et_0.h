/// "Impresión de etiquetas con códigos de barras": the label window. It shows the controls
/// and hands every event to its EtiquetasBarras, which reads and sets them through the
/// VistaEtiquetas it implements here.
#pragma once

#include "labels/etiquetas_barras.h"
#include "labels/ui/superficies_qt.h"

#include <QDialog>
#include <QFrame>
#include <QSet>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QRadioButton;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core
namespace q9::capture {
class txtSuggest;
}

namespace q9::labels::ui {

/// A sunken picture box drawn through a SuperficieImagen of its inner size: the sheet
/// preview and the single-label preview. Releases (in inner pixels) and keys are reported
/// as the logic takes them.
class PictureEtiquetas : public QFrame {
    Q_OBJECT
public:
    explicit PictureEtiquetas(QWidget *padre = nullptr);
    SuperficieImagen &superficie() { return m_superficie; }
    /// Fits the drawing to the inner area (a new size clears it).
    void Dimensionar();

signals:
    /// Release point in pixels.
    void MouseUp(double X, double Y);
    /// Key codes 37 to 40 (arrows) and 46 (Delete).
    void KeyDown(int KeyCode);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    SuperficieImagen m_superficie;
};

class VistaG1ET_0;

class G1ET_0 : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString ListaNUMADQUIS READ ListaNUMADQUIS WRITE setListaNUMADQUIS)
    Q_PROPERTY(bool ProcesarLista READ ProcesarLista WRITE setProcesarLista)

public:
    /// Builds the controls and runs the load.
    explicit G1ET_0(QWidget *dueno = nullptr);
    ~G1ET_0() override;

    EtiquetasBarras &logica() { return *m_logica; }
    /// The controls as the logic sees them.
    VistaEtiquetas &vista();

    QString ListaNUMADQUIS() const { return m_logica->ListaNUMADQUIS; }
    void setListaNUMADQUIS(const QString &l) { m_logica->ListaNUMADQUIS = l; }
    bool ProcesarLista() const { return m_logica->ProcesarLista; }
    void setProcesarLista(bool v) { m_logica->ProcesarLista = v; }
    bool ProcesarListaNA(const QString &laLista, bool BorrarDatosPrevios)
    {
        return m_logica->ProcesarListaNA(laLista, BorrarDatosPrevios);
    }
    /// Whether BtnAgregar is the window's default button (Enter places the label).
    bool AgregarPredeterminado() const { return m_agregarPredeterminado; }

    // Entry.
    core::MyFrame *panelOpciones1;
    QLabel *lblNumAdqui;
    capture::txtSuggest *TxtCB;
    QLabel *lblBiblioteca;
    QComboBox *CmbBiblioteca;
    QCheckBox *chkConsecutivo;
    core::MyButton *BtnAgregar;
    core::MyButton *cmdSiguiente;

    // Lists.
    core::MyFrame *panelOpciones2;
    QListWidget *List1;
    core::MyButton *cmdAbrirLista;
    core::MyButton *cmdGrabarLista;
    core::MyButton *cmdLista;
    core::MyButton *cmdListaSiguientes;
    core::MyButton *cmdBorrarSeleccLista;
    core::MyButton *cmdLimpiarLista;
    QLabel *lblListInfo;
    QLabel *lblListStatus;

    // Preview.
    core::MyFrame *panelPreview;
    PictureEtiquetas *PctEstruct;
    QFrame *Shape1;
    PictureEtiquetas *PctPP;
    QPlainTextEdit *TXTinfo;
    core::MyButton *cmdConfiguracion;
    core::MyButton *BtnImprimir;
    core::MyButton *CmdLimpiarHoja;
    core::MyButton *cmdRegresar;
    QLabel *lblPrinter;
    QLabel *lblPrinterPort;
    QLabel *lblPrinterStatus;
    QLabel *picPrinterError;
    QLabel *lblLPT1warning;
    /// Where the sheet is printed: each installed printer, the default one selected at
    /// load, and a PDF file.
    QLabel *lblImpresora;
    QComboBox *cmbImpresora;

    // Settings.
    core::MyFrame *panelConfigurar;
    QLabel *lblMargenes;
    QLineEdit *M1;
    QLineEdit *M2;
    QLineEdit *M3;
    QLineEdit *M4;
    QLabel *lblSep;
    QLineEdit *txtSep;
    QLabel *lblCols;
    QLineEdit *Cols1;
    QLabel *lblFils;
    QLineEdit *Fils1;
    QCheckBox *chkBordes;
    QCheckBox *chkBordePagina;
    QCheckBox *chkFranjaSuperior;
    QCheckBox *chkColeccion;
    QLabel *lblClas;
    std::array<QRadioButton *, 3> optClas{};
    std::array<QRadioButton *, 10> OptEstilo{};
    std::array<QLabel *, 10> Image1{};
    QLabel *lblCarta;
    QLabel *lblNota;
    core::MyButton *Aplicar_ColsReng;
    core::MyButton *cmdCerrarOpciones;

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    friend class VistaG1ET_0;

    void Construir();
    void ConstruirConfiguracion();
    void ConstruirDestino();
    /// The printer labels show the target chosen in cmbImpresora.
    void cmbImpresora_Click();
    /// The PDF file is the chosen target.
    bool ArchivoElegido() const;
    void Conectar();
    void DibujarMuestras();
    /// The unload (settings written), once.
    void Descargar();

    std::unique_ptr<VistaG1ET_0> m_vista;
    std::unique_ptr<EtiquetasBarras> m_logica;
    std::unique_ptr<QPrinter> m_impresora;
    std::unique_ptr<SuperficieImpresora> m_trabajo;
    bool m_agregarPredeterminado = true;
    bool m_descargada = false;
    /// Form_Activate ran since the window last lost the activation to another window.
    bool m_activa = false;
    bool m_llenandoLista = false;
    QSet<QString> m_avisadosMuestras;
};

}  // namespace q9::labels::ui
