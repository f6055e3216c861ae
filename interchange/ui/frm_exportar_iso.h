/// "Exportar fichas a formato ISO 2709": the target file, the library with its filters,
/// the records to export, and the run with its log.
#pragma once

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::interchange::ui {

class FrmExportarISO : public QDialog {
    Q_OBJECT
public:
    explicit FrmExportarISO(QWidget *parent = nullptr);
    ~FrmExportarISO() override;

    core::MyFrame *panel1;
    QGroupBox *Frame1, *Frame2, *Frame3;
    QLabel *lblRuta, *lblBiblioteca, *lblColeccion, *lblEscuela, *lblTipoMAT, *lblAyudaLista, *lblCuantas, *lblMensaje,
        *lblMARCCode, *lblCharIND;
    QLineEdit *txtNombreArchivo, *txtListaFichas, *txtMARCCode;
    QComboBox *CbxBibliotecas, *cboColeccion, *cboEscuelas, *cboTipoMAT, *cboCharIND;
    QCheckBox *chkEjemplares;
    /// The selection modes by their numbers: 2 list, 3 all records, 4 marked, 5 id file.
    QMap<int, QRadioButton *> OptFichas;
    QPlainTextEdit *txtLog;
    QProgressBar *PBAvance;
    core::MyButton *cmdExaminar, *cmdBrowseIdFichas, *cmdExportar, *cmdTerminar;

    /// Ids read from the last id file (0 when none or after a rejected file).
    qint32 TotalIdsArchivo = 0;

    void cmdExaminar_Click();
    void txtNombreArchivo_LostFocus();
    void CbxBibliotecas_Click();
    void ChkEjemplares_Click();
    void OptFichas_Click(int indice);
    void txtListaFichas_Change();
    void cmdBrowseIdFichas_Click();
    void cmdExportar_Click();
    void cmdTerminar_Click();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void crearControles();
    void InicializaComboTipoMAT();
    void abrirPaso2();
    void volverAReposo();

    bool m_ocupado = false;
    bool m_revisando = false;
};

}  // namespace q9::interchange::ui
