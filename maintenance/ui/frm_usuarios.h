/// "Administrar usuarios": the staff accounts, their level, modules, library and validity.
#pragma once

#include "core/conexion.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::maintenance::ui {

class FrmUsuarios : public QDialog {
    Q_OBJECT
public:
    explicit FrmUsuarios(QWidget *parent = nullptr);
    ~FrmUsuarios() override;

    QLabel *ImgCabecera = nullptr;
    core::MyFrame *PanelCentral = nullptr;
    QTreeWidget *ListUsuarios = nullptr;
    core::MyButton *BtnPrimero = nullptr;
    core::MyButton *BtnAnterior = nullptr;
    core::MyButton *BtnSiguiente = nullptr;
    core::MyButton *BtnFinal = nullptr;
    QLabel *EtUsuarios = nullptr;
    QLabel *EtNoUsuarios = nullptr;

    core::MyFrame *PanelSec1 = nullptr;
    QRadioButton *OptCrearUsuario = nullptr;
    QRadioButton *OptModificarUsuario = nullptr;
    QRadioButton *OptEliminarUsuario = nullptr;
    QLabel *EtCrearUsuario = nullptr;
    QLabel *EtModificarUsuario = nullptr;
    QLabel *EtEliminarUsuario = nullptr;

    core::MyFrame *PanelSec2 = nullptr;
    QLineEdit *TxtNombre = nullptr;
    QLineEdit *TxtLogin = nullptr;
    QLineEdit *TxtContrasena = nullptr;  // "TxtContraseña"
    QLineEdit *TxtConfirmar = nullptr;
    QComboBox *CmbGrupo = nullptr;
    QComboBox *CmbBibliotecas = nullptr;
    core::MyButton *BtnBibliotecas = nullptr;
    QDateEdit *DtpVigencia = nullptr;
    QCheckBox *ChkIndefinido = nullptr;
    QLabel *EtIndefinido = nullptr;

    core::MyFrame *PanelSec3 = nullptr;
    QCheckBox *ChkAdqui = nullptr;
    QCheckBox *ChkPrestamo = nullptr;
    QCheckBox *ChkConsulta = nullptr;
    QCheckBox *ChkInventario = nullptr;
    QCheckBox *ChkAnalisis = nullptr;
    QCheckBox *ChkServicios = nullptr;
    QLabel *EtAdqui = nullptr;
    QLabel *EtPrestamo = nullptr;
    QLabel *EtConsulta = nullptr;
    QLabel *EtInventario = nullptr;
    QLabel *EtAnalisis = nullptr;
    QLabel *EtServicios = nullptr;

    core::MyButton *BtnUsuariosAceptar = nullptr;
    core::MyButton *BtnCancelar = nullptr;
    core::MyButton *BtnSalir = nullptr;

    /// The accounts as last read (one row per login and group); closed for a level that
    /// sees none.
    core::Recordset rsUsuarios;
    bool InicializandoPermisos = false;
    /// The login, the password box and the group shown when modification began.
    QString LoginAnterior;
    QString PasswordAnterior;
    qint16 IdGrupoAnterior = 0;

    void Form_Load();
    /// At the first showing and whenever a window this one opened modally closes.
    void Form_Activate();

    void LlenarListaUsuarios();
    void LlenarComboGrupos();
    void LlenarComboBibliotecas();
    void ListUsuarios_Click();
    void ListUsuarios_ColumnClick(int columna);
    void ListUsuarios_KeyUp(int tecla);

    void OptCrearUsuario_Click();
    void OptModificarUsuario_Click();
    void OptEliminarUsuario_Click();
    void EtCrearUsuario_Click();
    void EtModificarUsuario_Click();
    void EtEliminarUsuario_Click();

    void HabilitarEdicion();
    void DeshabilitarEdicion();
    void CmbGrupo_Click();
    void ChkIndefinido_Click();
    /// A module label: its box checked when unchecked, else unchecked.
    void EtModulo_Click(QCheckBox *caja);
    void EtIndefinido_Click();

    void BtnUsuariosAceptar_Click();
    QString CadenaDerechos() const;
    void BtnPrimero_Click();
    void BtnAnterior_Click();
    void BtnSiguiente_Click();
    void BtnFinal_Click();
    void BtnCancelar_Click();
    void BtnSalir_Click();
    void BtnBibliotecas_Click();

    /// Whether the session's login was a database superuser at the last activation.
    bool EsSuperusuario() const { return m_esSuperusuario; }

    /// Escape and the close box: refused while the groups are being set up.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Construir();
    void PasosCierre();
    /// The option buttons, their labels and the list.
    void HabilitarAcciones(bool habilitar);
    void LimpiarOpcion(QRadioButton *opcion);
    void SeleccionarFila(int fila);
    void Eliminar();
    bool CerrarPermitido();

    std::array<QCheckBox *, 6> m_modulos{};
    QList<QWidget *> m_edicion;
    QList<QWidget *> m_acciones;
    QString m_login;             // the login typed at the login window
    bool m_passwordTecleada = false;
    bool m_esSuperusuario = false;
    QString m_consultaUsuarios;  // empty: rsUsuarios closed
    bool m_activada = false;
    bool m_activando = false;
    bool m_ocupado = false;
};

}  // namespace q9::maintenance::ui
