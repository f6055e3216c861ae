/// The catalogue of capture formats: lists them, opens the editor for a new or the
/// selected format, deletes personalised formats and activates the selected one.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace q9::core {
class MyFrame;
}

namespace q9::capture::ui {

class frmFormatosMain : public QDialog {
    Q_OBJECT

public:
    explicit frmFormatosMain(QWidget *duenio = nullptr);

    /// True: a successful activation closes the window with its report; False: the window
    /// stays open and reports the deletion's fallback.
    bool salidaDescargando = true;
    /// The line last chosen for modification or deletion.
    qint32 lItemSeleccionado = 0;

    /// Rebuilds the list. False after a run-time failure, with its text.
    bool RefrescaListaFormatos(QString &MsgError);

    core::MyFrame *panelMain;
    core::MyFrame *panelList;
    core::MyFrame *panelComandos;
    QLabel *Label1;
    QLabel *Label2;
    QListWidget *Existentes;
    QPushButton *cmdAgrega;
    QPushButton *cmdElimina;
    QPushButton *cmdModifica;
    QLabel *lblFormatoActivo;
    QPushButton *Command2;
    QPushButton *Command1;

    /// The button actions, as the user runs them.
    void cmdAgrega_Click();
    void cmdModifica_Click();
    void cmdElimina_Click();
    void Command2_Click();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void Form_Activate();
    void HabilitarAcciones();
    void AbrirEditor(qint16 ban);

    bool m_centrado = false;
};

/// The record editor's formats button: refused below the administrative levels (an
/// unknown or empty level included); otherwise the catalogue, modal, opened for leaving
/// on activation. True when the editor must load its worksheet again.
bool AbrirCatalogoFormatos(QWidget *duenio = nullptr);

/// The catalogue as the window registry loads it by name: the same level check, a
/// refused load leaving its "Tag" set so that it is not shown.
QWidget *CrearCatalogoFormatos();

/// Whether the session's level may manage capture formats.
bool NivelAdministraFormatos();

}  // namespace q9::capture::ui
