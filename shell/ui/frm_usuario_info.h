/// The user information window and the about window, both opened from the main bar.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::shell::ui {

class frmUsuarioInfo : public QDialog {
    Q_OBJECT
public:
    frmUsuarioInfo();

    QLabel *lblOpcion;
    core::MyFrame *fraPanelCentral;
    QLabel *lblUsuario;
    QLabel *lblPerfil;
    QLabel *lblDescripcion;
    core::MyFrame *MyFrame1;
    core::MyButton *BtnCerrarSesion;
    core::MyButton *btnCambiarUsuario;
    core::MyButton *BtnCerrar;

    void btnCambiarUsuario_Click();
    void BtnCerrarSesion_Click();
    void BtnCerrar_Click();
    /// Reopens the dropped connection of the current user; the window stays open.
    void Reabrir();
};

class frmAcercaDe : public QDialog {
    Q_OBJECT
public:
    frmAcercaDe();

    QLabel *lblModulo;
    QLabel *lblVersion;
    QLabel *lblEnlace;
    QFrame *Line4;
    core::MyButton *cmdAceptar;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
};

/// Shows the window modeless (loading it when it is not loaded).
void MostrarUsuarioInfo();
void MostrarAcercaDe();

}  // namespace q9::shell::ui
