/// The copy-availability check: before a record with copies is deleted, its copies are
/// checked one by one with the loans module, stopping at the first that is not free.
#pragma once

#include "records/enlaces_records.h"
#include "search/verificacion_ejemplares.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::search::ui {

class G1BU_2 : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int inIDFicha MEMBER inIDFicha)
    Q_PROPERTY(QString inStrCaption MEMBER inStrCaption)
    Q_PROPERTY(QString inStrMensaje MEMBER inStrMensaje)
    Q_PROPERTY(int inRSPivoteRecordcount MEMBER inRSPivoteRecordcount)
    Q_PROPERTY(QStringList elRSPivote MEMBER elRSPivote)

public:
    explicit G1BU_2(QWidget *padre = nullptr);

    /// Inputs set by the caller before InicializaForm.
    int inIDFicha = 0;
    QString inStrCaption;
    QString inStrMensaje;
    int inRSPivoteRecordcount = 0;
    /// The accession numbers of the copies to check.
    QStringList elRSPivote;

    long lngValorRetornoOK() const { return m_recorrido.lngValorRetornoOK; }
    long lngValorRetornoBAD() const { return m_recorrido.lngValorRetornoBAD; }

    core::MyFrame *panelBarra;
    QProgressBar *pBar1;
    QLabel *lblAvance;
    QLabel *lblMessage;
    core::MyButton *cmdCancelar;

public slots:
    /// Prepares the window from its inputs and shows it modally; returns when it closed.
    void InicializaForm();
    bool ProcesarDatos();
    void cmdCancelar_Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Form_Activate();

    RecorridoEjemplares m_recorrido;
    bool m_activada = false;
};

/// The record deletion's copy check through the window registered as "G1BU_2": loads it,
/// hands it the record and its copies' accession numbers and shows it. Without the
/// window every record with copies is refused (RetornoVerificacionBAD 1).
void VerificarEjemplaresConVentana(const records::VerificacionEjemplares &v);

}  // namespace q9::search::ui
