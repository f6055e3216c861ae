/// The record-number dialog: the library, material type and record number of a record,
/// with the free numbers and whether a typed number is free. In editor mode (empty
/// TipoLOAD) accepting writes the choice into the record editor; in lookup mode
/// ("auxiliar") it only leaves it in NumFichaNueva, IDBibliotecaNueva and TipoMaterialNueva.
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::capture {
class txtSuggest;
}

namespace q9::editor::ui {

class G1FI_0;

class G1FI_4 : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString TipoLOAD READ TipoLOAD WRITE setTipoLOAD)
public:
    /// Loads the dialog. `editor` is the record editor it writes into in editor mode; when
    /// null, the open record editor is taken.
    explicit G1FI_4(const QString &TipoLOAD = {}, G1FI_0 *editor = nullptr, QWidget *dueno = nullptr);

    core::MyFrame *Panel1;
    QLabel *Label1;
    QComboBox *cboBiblioteca;
    QLabel *Label2;
    QComboBox *cboTipoMaterial;
    QCheckBox *chkSecuenciaFichas;
    QWidget *picNumFicha;
    QLabel *lblNum;
    capture::txtSuggest *txtSuggestFicha;
    QLabel *Balon;
    QLabel *lblOK;
    QLabel *Label3;
    QListWidget *lstDisponibles;
    core::MyButton *cmdLimit[3];
    core::MyButton *cmdAceptar;
    core::MyButton *cmdCancelar;

    /// The record editor that opened the dialog: Cancel puts that editor's library back
    /// (an opener through the registry sets it after loading).
    void setEditor(G1FI_0 *editor) { m_editor = editor; }

    QString TipoLOAD() const { return m_tipoLOAD; }
    /// Setting "auxiliar" after loading runs the lookup-mode step of the load.
    void setTipoLOAD(const QString &tipo);
    /// List position of the material type chosen last; kept for the whole session.
    static qint32 &elTPMprevio();

    qint32 laBiblioteca = 0;
    qint32 elNumFicha = 0;
    bool yaCargada = false;

    void Form_Load();
    void Form_Activate();
    void cboBiblioteca_Click();
    void cboTipoMaterial_Click();
    void chkSecuenciaFichas_Click();
    void cmdLimit_Click(int Index);
    void lstDisponibles_DblClick();
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    void ListarFichasDisponibles(int Modo);
    /// The number check: runs on every change of the number box.
    void txtSuggestFicha_BuscarSugerencia();
    void txtSuggestFicha_NotificaCoincidencias(bool SiHayCoincidencias);
    void txtSuggestFicha_GotFocus();

    /// The statement last run for the free-number list.
    QString SentenciaRecordada() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ModoConsulta();
    G1FI_0 *Editor() const;

    QString m_tipoLOAD;
    QPointer<G1FI_0> m_editor;
    bool m_activado = false;
};

}  // namespace q9::editor::ui
