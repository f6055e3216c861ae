/// The two update windows of the start-up's structure upgrades: the small normalisation
/// window and the copy and record column window.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::shell::ui {

/// "Actualización del sistema": runs the normalisation mode `ModoActualizacion` half a
/// second after it loads, then closes itself. The user cannot close it.
class FrmDistractor : public QDialog {
    Q_OBJECT
public:
    FrmDistractor();

    QLabel *imgFondo;
    core::MyFrame *PanelCentral;
    QProgressBar *PgBar;
    QLabel *EtMsg;
    QTimer *Tmr;

    void Tmr_Timer();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_terminado = false;
};

/// "QUIRVA9 - Actualización de estructura de datos": adds the missing copy and record
/// columns on a second connection when it is first activated, then closes itself.
class frmUpdateGral : public QDialog {
    Q_OBJECT
public:
    frmUpdateGral();

    QLabel *imgFondo1;
    QLabel *imgFondo2;
    core::MyFrame *panelBody;
    QLabel *Label1;
    QLabel *lblEstatus;
    QProgressBar *PBar1;
    core::MyButton *cmdCancelar;
    core::MyButton *MyButton1;
    core::MyButton *MyButton2;

    void Form_Activate();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_activado = false;
    bool m_terminado = false;
};

/// Installs the shell links that show these windows modally.
void InstalarVentanasActualizacion();

}  // namespace q9::shell::ui
