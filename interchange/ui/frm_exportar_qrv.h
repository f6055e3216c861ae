/// "Exportar fichas a formato QRV": the target file, the library with its school and
/// material type, the records to export, and the run with its log.
#pragma once

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::interchange::ui {

class frmExportarQRV : public QDialog {
    Q_OBJECT
public:
    explicit frmExportarQRV(QWidget *parent = nullptr);
    ~frmExportarQRV() override;

    core::MyFrame *panel1;
    QGroupBox *Frame1, *Frame2, *Frame3;
    QLabel *Label1, *Label2, *Label3, *Label4, *EtEjemplares, *lblTip, *lblMARCcode, *lblMensaje;
    QLineEdit *TxtNombreArchivo, *txtListaFichas, *txtMARCCode;
    QComboBox *CbxBibliotecas, *CbxEscuela, *CbxTipoMaterial;
    QCheckBox *ChkEjemplares;
    /// The option array; its one element is 2, "Lista de fichas".
    QMap<int, QRadioButton *> OptFichas;
    QListWidget *lstRangos;
    QPlainTextEdit *txtLog;
    QProgressBar *PBAvance;
    core::MyButton *cmdExaminar, *cmdExportar, *cmdTerminar;

    void cmdExaminar_Click();
    void CbxEscuela_Click();
    void cmdExportar_Click();
    void cmdTerminar_Click();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void crearControles();
    void volverAReposo();

    bool m_ocupado = false;
};

}  // namespace q9::interchange::ui
