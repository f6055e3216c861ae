/// The QRV import window: choose a file, which is counted at once; choose the library,
/// the copies' collection and school and an optional range; import. The run itself is
/// ImportaArchivoQRV.
#pragma once

#include "interchange/qrv.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QWidget;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::interchange::ui {

class FrmImportarQRV : public QDialog {
    Q_OBJECT

public:
    explicit FrmImportarQRV(QWidget *parent = nullptr);
    ~FrmImportarQRV() override;

    core::MyFrame *panel1;
    QGroupBox *Frame1;
    QLabel *Label1;
    QLineEdit *TxtNombreArchivo;
    core::MyButton *BtnSelArchivo;
    QLabel *LblCuantas;
    QLabel *lblVersiones;
    QGroupBox *Frame2;
    QLabel *lblFichasBib;
    QComboBox *cboBibliotecas;
    QCheckBox *checkRangoFichas;
    QFrame *frameRangoFichas;
    QLabel *lblFichaInicial;
    QLineEdit *txtFichaInicial;
    QLabel *lblFichaFinal;
    QLineEdit *txtFichaFinal;
    QCheckBox *chkEjemplares;
    QLabel *lblColeccion;
    QComboBox *cboColeccion;
    QLabel *lblEscuela;
    QComboBox *cboEscuelas;
    QCheckBox *chkRespetarFechaOriginal;
    QCheckBox *chkEjemplares2;
    QProgressBar *PBAvance;
    QLabel *LblMensaje;
    QWidget *Picture1;
    QRadioButton *OptFinal;
    QRadioButton *OptConservar;
    QCheckBox *ChkSoloRecientes;
    core::MyButton *BtnImportar;
    core::MyButton *BtnTerminar;

    /// The loaded file carries indicators and subfield codes (its version line).
    bool esVersionQ9 = false;
    /// The reader's character table, as the window offers it.
    static QString AcentosWin(const QString &texto) { return interchange::AcentosWin(texto); }

    void Form_Load();
    void BtnSelArchivo_Click();
    void BtnImportar_Click();
    void BtnTerminar_Click();
    void cboBibliotecas_Click();
    void checkRangoFichas_Click();
    void ChkEjemplares_Click();

    /// The record count of the loaded file.
    qint32 Cuantas() const { return m_cuantas; }
    /// Whether a file count or an import is running.
    bool Ocupada() const { return m_ocupada; }

public slots:
    void done(int r) override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    /// Counts the records of `ruta` into the window.
    void CargaArchivo(const QString &ruta);
    /// The run's checks, in order; false after the refusal's box.
    bool Verifica();
    void Importa();
    void Form_Unload();

    qint32 m_cuantas = 0;
    bool m_ocupada = false;
};

}  // namespace q9::interchange::ui
