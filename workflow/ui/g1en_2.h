/// "QUIRVA9 - Generador de reportes libres de ejemplares": copies gathered into a list (by
/// analyst, library, school, registration date, typed number or list file), then listed
/// as a page that prints, saves and hands its numbers to the label window.
#pragma once

#include "copies/sesion_copias.h"
#include "workflow/reporte_libre.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace q9::core {
class MyButton;
class MyFrame;
class VisorHTML;
}  // namespace q9::core

namespace q9::workflow::ui {

class G1EN_2 : public QDialog {
    Q_OBJECT

public:
    explicit G1EN_2(QWidget *dueno = nullptr);

    // Step 1: gathering the list.
    core::MyFrame *panelOpciones1;
    QLabel *Label1;
    std::array<QRadioButton *, 6> optGenEnvio{};  // 1 to 5
    QLineEdit *Text1;
    QComboBox *cboFiltrarxBib;
    QComboBox *cboFiltrarxEsc;
    QFrame *picRangoFechas;
    QLabel *lblDe;
    QDateEdit *txtFecha1;
    QLabel *lblHasta;
    QDateEdit *txtFecha2;
    core::MyButton *cmdAddNumAdqui;
    core::MyButton *cmdAbrirLista;
    QFrame *picListado;
    QLabel *lblEjempSel;
    QLabel *lblDisplay;
    QListWidget *List1;
    core::MyButton *cmdQuitarActual;
    core::MyButton *cmdQuitarSeleccionados;
    core::MyButton *cmdQuitarTodos;
    core::MyButton *cmdGuardarLista;
    core::MyButton *cmdEtiqBarras;
    core::MyButton *cmdEtiqClas;
    core::MyButton *cmdPasoDos;
    core::MyButton *cmdRegresar1;

    // Step 2: the listing.
    core::MyFrame *panelOpciones2;
    QLabel *Label2;
    QComboBox *cboOrdenar;
    core::MyButton *cmdReordenarReporte;
    QFrame *PictureBTNS;
    core::VisorHTML *WebBrowser1;
    QLabel *lblNumEjemplares;
    QLabel *lblFolio;
    core::MyButton *cmdProcesarCBarras;
    core::MyButton *cmdImprimir;
    core::MyButton *cmdGrabar;
    core::MyButton *cmdRegresar;
    core::MyButton *cmdTerminar;
    QPushButton *cmdAlertas;
    QCheckBox *chkSinAutor;

    // Out of sight: their design states are the listing's fixed settings.
    core::MyFrame *MyFrame2;
    QPushButton *cmdReporte;
    QGroupBox *FraFichSel;
    std::array<QRadioButton *, 5> Option1{};
    QGroupBox *frameFiltrar;
    QRadioButton *optBibliotecas;
    QRadioButton *OptEscuelas;
    QCheckBox *chkFechas;
    QCheckBox *chkFolio;
    QPushButton *LimpiarHTMLCmd;
    QLabel *lblEscuelaWarning;
    QGroupBox *Frame1;

    /// The listed numbers as handed to the label window ('A1','A2'); empty until a listing.
    QString ListaNUMADQUIS;
    /// This window's own copy data; the list items hold indexes into it.
    copies::ListaMetadataEjemplares Metadata;

    void Form_Load();
    void optGenEnvio_Click(int indice);
    void cmdADDnumadqui_Click();
    void List1_Click();
    void cmdQuitarActual_Click();
    void cmdQuitarSeleccionados_Click();
    void cmdQuitarTodos_Click();
    void cmdGuardarLista_Click();
    void cmdAbrirLista_Click();
    void cmdPasoDos_Click();
    void cmdRegresar_Click();
    void cmdRegresar1_Click();
    void cmdTerminar_Click();
    void txtFecha_Change();
    void chkFechas_Click();
    void optBibliotecas_Click();
    void OptEscuelas_Click();

    void cmdReporte_click();
    void GenerarVistaHTML(const QString &queBiblioteca, const QString &queEscuela, const QString &elFOLIO,
                          const QString &laFechaOriginalEnvio);
    /// The name part of the combo entry whose leading number is `elIDtext`; empty when none.
    static QString GetTextFromCboList(const QString &elIDtext, const QComboBox *elCombo);
    void cmdImprimir_Click();
    void cmdGrabar_Click();
    void LimpiarHTMLCmd_Click();
    void cmdProcesarCBarras_Click();

    /// The entry mode chosen (1 to 5), 0 when none.
    int ModoEntrada() const;
    /// The page last written by the listing (what "Grabar" saves).
    const QString &PaginaListado() const { return HTMLListado; }
    /// The button Enter presses (none: Enter does nothing).
    QAbstractButton *BotonPredeterminado() const { return m_predeterminado; }

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void AgregarALista(const QString &numero, qint32 indice);
    void EstadoBotonesLista(const QString &cola);
    void TrasQuitar(const QString &cola);
    void VolverAlPaso1();
    void Form_Unload();

    QString HTMLListado;
    QStringList m_numerosListado;  // the numbers behind ListaNUMADQUIS
    TablaListadoLibre m_tabla;
    qint32 NumTitulosListado = 0;
    qint32 NumEjemplaresListado = 0;
    bool flgCargandoLista = false;
    bool m_cargada = false;
    QAbstractButton *m_predeterminado = nullptr;
};

}  // namespace q9::workflow::ui
