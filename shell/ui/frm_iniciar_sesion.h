/// The login window.
#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace q9::core {
class MyButton;
}

namespace q9::shell::ui {

/// True while a login or a change of user is connecting (its accept handler runs).
bool InicioSesionEnCurso();

class FrmIniciarSesion : public QDialog {
    Q_OBJECT
public:
    explicit FrmIniciarSesion(QWidget *dueno = nullptr);

    QLineEdit *TxtUsuario;
    QLineEdit *TxtPassword;
    QCheckBox *chkOpciones;
    QWidget *picOpciones;
    QLineEdit *TxtIpServidor;
    QLineEdit *TxtPuerto;
    core::MyButton *BtnAceptar;
    core::MyButton *BtnCancelar;
    QLabel *EtActualizacion;
    QLabel *imgCabecera;
    /// The side strip.
    QLabel *imgFranja;
    QFrame *Line3;
    QLabel *Label6;
    QLabel *Label7;

    void BtnAceptar_Click();
    void BtnCancelar_Click();
    void chkOpciones_Click();
    /// Ticks the options box when the server or the port is empty.
    void Form_Activate();
    /// Height of the window when it loaded (the collapsed height), in pixels.
    int alturaInicial() const { return m_alturaInicial; }

    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void cerrarDesdeInicio();
    /// Typing keeps the port to four characters; a longer text read from the session file stays whole.
    bool puertoAdmite(const QString &tecleado) const;
    QString m_puertoPrevio;
    QFrame *m_borde = nullptr;
    int m_alturaInicial = 0;
    bool m_cerrando = false;
    bool m_ocupado = false;
};

}  // namespace q9::shell::ui
