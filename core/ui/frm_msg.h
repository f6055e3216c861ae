/// Confirmation asked before a copy or a whole record is deleted, with the remembered
/// option "Autoasignar ejemplar eliminado".
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

namespace q9::core {

class MyButton;

/// The caller clears `BorradoCancelado`, sets `BorrandoFicha` or `BorrandoEjemplar`
/// (core/confirmacion_borrado.h), shows the window modally, then reads `BorradoCancelado`
/// and the remembered option of its kind (`LeerOpcionBorrado`).
class FrmMsg : public QDialog {
    Q_OBJECT

public:
    explicit FrmMsg(QWidget *duenio = nullptr);

    /// Shows the window modally over `duenio`.
    static void Mostrar(QWidget *duenio = nullptr);

    QLabel *Image1;
    QLabel *EtMsg;
    QCheckBox *ChkAutoAsigna;
    MyButton *BtnSi;
    MyButton *BtnNo;

public slots:
    /// The user must answer: Escape and the window's close do nothing.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void Form_Load();
    void BtnSi_Click();
    void BtnNo_Click();
    void LimpiarBandera();

    bool m_respondido = false;
    bool m_centrado = false;
};

}  // namespace q9::core
