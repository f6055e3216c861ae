/// The indexing window: runs one indexing run when it is first activated, shows its
/// progress and closes itself after a one-record or pending-list run.
#pragma once

#include "index/corrida.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::indice::ui {

class frmIndizar : public QDialog {
    Q_OBJECT
public:
    frmIndizar();

    qint32 elIDFicha = 0;
    qint32 laBIBLIO = 0;
    bool ImpedirCancelar = false;

    core::MyFrame *panelBody;
    QLabel *Label1;
    QLabel *Label2;
    QProgressBar *PBarGral;
    QLabel *lblTipoIndexado;
    QLabel *lblStarttime;
    QLabel *lblEndTime;
    core::MyButton *cmdIndizar;
    core::MyButton *cmdCancelar;
    QLabel *lblSQC;

    /// The run of the last activation.
    CorridaIndizado corrida;
    bool CorridaHecha = false;
    bool Exitosa = false;

    /// Puts the controls back to their state before a run (the window is reused).
    void Form_Load();
    void cmdIndizar_Click();
    void cmdCancelar_Click();

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
};

/// The one instance, created on first use.
frmIndizar *FormIndizar();

/// Shows the indexing window modally for one record (`elIDFicha`), one library, or, with
/// both 0, the pending list or else the whole collection. True when the run indexed
/// everything; false with `errText` otherwise. A successful pending-list run empties the
/// list; records that could not be indexed are listed.
bool actualizaIndexado(long elIDFicha, long laBIBLIO, QString &errText);

}  // namespace q9::indice::ui
