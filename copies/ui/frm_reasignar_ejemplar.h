/// "Reasignar ejemplar a otra ficha": finds the target record by number, library and kind,
/// shows its summary, and moves the copy selected in the record editor, or all its copies,
/// to it.
#pragma once

#include "copies/reasignar_ejemplar.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::copies::ui {

class FrmReasignarEjemplar : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Numadq MEMBER Numadq)
    Q_PROPERTY(qint32 Idbiblio MEMBER Idbiblio)
    Q_PROPERTY(bool EsComp MEMBER EsComp)

public:
    explicit FrmReasignarEjemplar(QWidget *dueno = nullptr);

    /// Set by the opener: the copy selected in the editor's copies list.
    QString Numadq;
    qint32 Idbiblio = 0;
    bool EsComp = false;

    core::MyFrame *MyFrameNumero;
    core::MyFrame *MyFrameDestino;
    core::MyFrame *MyFrameDatos;
    QLabel *LblBiblioteca;
    QComboBox *CboBiblioteca;
    QLabel *LblNumFicha;
    QLineEdit *TxtNumFicha;
    QLabel *LblTipoMaterial;
    QRadioButton *OptRevista;
    QLabel *LblRevista;
    QRadioButton *OptOtro;
    QLabel *LblOtro;
    core::MyButton *BtnBuscar;
    QLabel *LblTitulo;
    QLabel *LblAutor;
    QLabel *LblClasificacion;
    QLabel *LblISBN;
    QCheckBox *ChkTodos;
    core::MyButton *BtnReasignar;
    core::MyButton *BtnCancelar;

    /// The target of the last successful search.
    const FichaDestino &Destino() const { return m_destino; }

    /// Styles the panels with the copy's number and fills the library list; runs when the
    /// window is first shown, after the opener set its inputs.
    void Form_Load();
    void BtnBuscar_Click();
    void BtnReasignar_Click();
    void BtnCancelar_Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    FichaDestino m_destino;
    /// The kind the target was found with: a serial record when true.
    bool m_destinoRevista = false;
    bool m_cargada = false;
};

/// Registers the window under its name in the shell's registry.
void RegistrarVentanaReasignar();

}  // namespace q9::copies::ui
