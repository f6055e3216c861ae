/// The window that recomputes the visibility flag of every record, opened by the
/// re-indexing console; it works when first activated and closes itself.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::indice::ui {

class frmUpdateVisibilidad : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdateVisibilidad(QWidget *dueno = nullptr);

    core::MyFrame *panelBody;
    QLabel *Label1;
    QLabel *lblEstatus;
    QLabel *labelI;
    QLabel *LabelTotal;
    QProgressBar *PBar1;
    core::MyButton *cmdCancelar;
    core::MyButton *MyButton2;
    core::MyButton *MyButton3;

    void Form_Activate();
    void MyButton2_Click();
    void MyButton3_Click();

    // The window closes itself when its work is done, never before.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_activada = false;
    bool m_trabajando = false;
};

}  // namespace q9::indice::ui
