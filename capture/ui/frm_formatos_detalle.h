/// The editor of one capture format: key, description, material type and the ordered
/// tags the worksheet shows, taken from the tag dictionary.
#pragma once

#include <QDialog>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace q9::core {
class DocumentoXML;
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::capture::ui {

class frmFormatosDetalle : public QDialog {
    Q_OBJECT

public:
    explicit frmFormatosDetalle(QWidget *duenio = nullptr);

    /// 0: a new format; otherwise the format of `LineaCatalogo` is modified.
    qint16 ban = 0;
    /// The catalogue's selected line (key in its first six characters, type letter at 70).
    QString LineaCatalogo;

    core::MyFrame *panelGeneral;
    QLabel *lblClave;
    QLineEdit *txtClave;
    QLabel *lblCombo1;
    QComboBox *Combo1;
    QLabel *lblTipoFormato;
    QLabel *lblDescripcion;
    QLineEdit *txtDescripcion;
    core::MyFrame *panelEtiquetas;
    QLabel *lblEtiquetas;
    QListWidget *Etiquetas;
    QLabel *lblSeleccionadas;
    QListWidget *Seleccionadas;
    QPushButton *cmdAgrega;
    QPushButton *cmdBorra;
    QVector<QPushButton *> cmdMover;
    core::MyButton *cmdAceptar;
    core::MyButton *cmdCancelar;

    /// Fills `Etiquetas` from the dictionary's entries.
    void MuestraNodos(const core::DocumentoXML &Nodos);

    void cmdAgrega_Click();
    void cmdBorra_Click();
    void cmdMover_Click(int Index);
    void cmdAceptar_Click();

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Form_Load();
    bool Guardar();
    void MoverEntrada(QListWidget *desde, QListWidget *hacia, bool conMensaje);
    bool FormatosDelTipoAdmitidos(long tipo);

    bool m_cargada = false;
    qint16 m_arrastrando = 0;
    int m_indiceArrastre = -1;
};

}  // namespace q9::capture::ui
