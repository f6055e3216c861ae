/// "Agregar ejemplar a envío existente": looks a copy up and adds it to the shipment open
/// in the shipment modifier, whose list and labels it refreshes before it closes.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::workflow::ui {

class G1EN_11;

class G1EN_1_1 : public QDialog {
    Q_OBJECT

public:
    explicit G1EN_1_1(G1EN_11 &modificador);

    core::MyFrame *Panel1;
    QLabel *Label1;
    QLineEdit *TxtAdqui;
    core::MyButton *BtnBuscar;
    QLabel *Label2;
    QLabel *EtTitulo;
    QLabel *Label3;
    QLabel *EtAutor;
    QLabel *Label6;
    QLabel *EtClasificacion;
    QCheckBox *ChkTitulo;
    QLabel *Label4;
    core::MyButton *BtnAgregarAdqui;
    core::MyButton *BtnCancelar;

    void Form_Load();
    void BtnBuscar_Click();
    void BtnAgregarAdqui_Click();
    void BtnCancelar_Click();

    /// The number of the last successful lookup; the one an addition adds.
    const QString &NumAdquiEncontrado() const { return m_numAdquiEncontrado; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    G1EN_11 &m_mod;
    QString m_numAdquiEncontrado;
    bool m_cargada = false;
    bool m_ocupada = false;
};

}  // namespace q9::workflow::ui
