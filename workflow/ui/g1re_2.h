/// "Modificar recepción": corrects a reception's data, or hands one copy or a range of
/// the administrator's grid rows over to another analyst.
#pragma once

#include "workflow/modificar_recepcion.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::workflow::ui {

class AdministradorTareas;

class G1RE_2 : public QDialog {
    Q_OBJECT

public:
    /// Opened only by the task administrator, which it refreshes after a save.
    explicit G1RE_2(AdministradorTareas &admin);

    /// The inputs the opener set (they outlive the window).
    DatosModificacion &datos;

    core::MyFrame *panelModificar;
    QLabel *lblIDrecep;
    QComboBox *cboAnalista;
    QDateEdit *dtpFecha;
    QLineEdit *txtTitulos;
    QPlainTextEdit *txtNotas;
    core::MyButton *cmdAceptar;
    core::MyButton *cmdCancelar;

    core::MyFrame *panelReasignar;
    QLabel *lblIDrecep2;
    QLabel *lblNumADQUI;
    QLabel *lblMULTIPLE;
    QDateEdit *dtpFecha2;
    QLabel *lblEstatus;
    QComboBox *cboAnalistaAsignado;
    core::MyButton *cmdAceptarReasignacion;
    core::MyButton *cmdCancelarReasignacion;

    void Form_Load();
    void txtTitulos_KeyUp();
    void cmdAceptar_Click();
    void cmdAceptarReasignacion_Click();
    void cmdCancelar_Click();
    void cmdCancelarReasignacion_Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void RefrescarAdministrador();
    AdministradorTareas &m_admin;
    bool m_cargada = false;
    bool m_grabando = false;
};

}  // namespace q9::workflow::ui
