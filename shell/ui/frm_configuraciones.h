/// The window of the general settings: institution, library and the Office check.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::shell::ui {

class FrmConfiguraciones : public QDialog {
    Q_OBJECT
public:
    explicit FrmConfiguraciones(QWidget *dueno = nullptr);

    QTabBar *TabConfiguracion;
    core::MyFrame *PanelCentral;
    core::MyFrame *PanelContenedor[2];
    QLineEdit *TxtInstitucion;
    QLineEdit *TxtBiblioteca;
    QRadioButton *OptOfficeNO;
    QRadioButton *OptOfficeSI;
    QLabel *Label20;
    QLabel *Label21;
    core::MyButton *BtnGuardar;
    core::MyButton *BtnCerrar;

    void TabConfiguracion_Click();
    void BtnGuardar_Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

}  // namespace q9::shell::ui
