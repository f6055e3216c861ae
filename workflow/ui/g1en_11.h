/// "Modificar envio de Ejemplares a Biblioteca": lists a recorded shipment's copies and
/// takes one out, deletes the whole shipment or adds a copy (through G1EN_1_1).
#pragma once

#include "workflow/ui/aperturas_envios.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QTreeWidget;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::workflow::ui {

class G1EN_11 : public QDialog {
    Q_OBJECT

public:
    explicit G1EN_11(QWidget *dueno = nullptr);

    /// Set by the opener before the window shows.
    qint32 elIDenvioMOD = 0;
    /// Whether the window lists the shipment's copies (its own query on elIDenvioMOD).
    bool conDetalle = true;
    QString lSQLgral;  // kept for the opener; not used here
    QString lIDenviador;
    qint32 LBiblioteca = 0;
    /// Working counters of the shipment; the actions here and G1EN_1_1 keep them.
    qint32 lTitulos = 0;
    qint32 lEjemp = 0;

    core::MyFrame *panel1;
    QGroupBox *Frame1;
    QLabel *Label1;
    QLabel *lblIDenvioDPI;
    QLabel *LabelDetalle;
    QLabel *lblDetalles;
    QTreeWidget *ListView1;
    QLabel *lblEstatus;
    core::MyButton *cmdADDnumadqui;
    core::MyButton *cmdQUITARnumadqui;
    core::MyButton *cmdBORRARenvio;
    core::MyButton *cmdRegresar;

    void Form_Load();
    void InicializarListViewEnvios();
    void cmdADDnumadqui_Click();
    void cmdQUITARnumadqui_Click();
    void cmdBORRARenvio_Click();
    void cmdRegresar_Click();

    /// Refills ListView1 with the shipment's copies and shows the shipment's id (nothing
    /// without the copies list); the number of rows.
    int LlenarLista();
    /// lblEstatus' count line for `n` copies, and the summary line.
    void MostrarCuentaYResumen(qint64 n);

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_cargada = false;
    bool m_ocupada = false;
};

}  // namespace q9::workflow::ui
