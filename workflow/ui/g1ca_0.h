/// "Catalogación de nuevos materiales": the analyst's assigned copies, and the three ways
/// from them into cataloguing (the copies window, the search window, a new record).
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::workflow::ui {

class G1CA_0 : public QDialog {
    Q_OBJECT

public:
    explicit G1CA_0(QWidget *dueno = nullptr);

    core::MyFrame *panelBody1;
    QFrame *picOpcion[3];
    QLabel *lblOpcion[3];
    QLineEdit *txtBuscaAdq;
    QListWidget *List1;
    QToolButton *cmdOrderUp;
    QToolButton *cmdOrderDown;
    QLabel *lbltipoMat;
    QComboBox *cboTipoMaterial;
    QLabel *lblEstatus;
    QFrame *picData;
    QLabel *lblStatus;
    QLabel *lblData;
    QLabel *lblWarningR;
    core::MyButton *cmdProcesarEjemplar;
    QLabel *lblBuscar;
    QLineEdit *txtBuscar;
    core::MyButton *cmdBuscar;
    core::MyButton *cmdNuevaFicha;
    core::MyButton *cmdCancelar;

    qint16 IndexAnterior = 0;
    bool SeleccionadoEsRevista = false;
    bool OpcionActiva[3] = {true, false, false};

    void Form_Load();
    /// Reloads the list; no line stays ticked and the type goes back to the prompt.
    void CargaListaNumAdquisAsignados(bool numADQ_ASC);
    /// Leaves the handed-over copies as the single placeholder entry.
    static void DescargarVectorNumAdquis();
    void ActivaOpciones(int index, bool on);
    void picOpcion_GotFocus(int index);

    void List1_Click();
    void cboTipoMaterial_Click();
    void txtBuscaAdq_Change();
    void txtBuscar_Change();
    void cmdOrderUp_Click();
    void cmdOrderDown_MouseDown();

    void cmdProcesarEjemplar_Click();
    void cmdBuscar_Click();
    void cmdNuevaFicha_Click();
    void cmdCancelar_Click();

    /// Lines ticked, in list order.
    QList<int> LineasMarcadas() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void ReglaRevista();
    void Vista(const QString &estado, const QString &datos);
    bool m_cargada = false;
    bool m_cargando = false;
    bool m_buscarPredeterminado = false;  // Enter runs cmdBuscar
};

/// Registers the window under its name in the shell's registry.
void RegistrarVentanaNuevosMateriales();

}  // namespace q9::workflow::ui
