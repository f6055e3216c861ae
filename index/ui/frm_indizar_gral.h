/// The maintenance console of the word index: whole-collection or pending re-indexing,
/// the visibility flags update, and the compaction of the database.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QRadioButton;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::indice::ui {

class frmIndizarGral : public QDialog {
    Q_OBJECT
public:
    explicit frmIndizarGral(QWidget *dueno = nullptr);

    core::MyFrame *panelMain;
    QLabel *lblDescripcionGral;
    QLabel *lblExportar;
    QRadioButton *OptIndexar[3];
    QLabel *lblNumfichas;
    QLabel *lblNotas;
    core::MyButton *cmdEjecutarIndexado;
    QLabel *lblVacuum;
    QLabel *lblNotasVacuum;
    core::MyButton *cmdCompactarAcervo;
    QProgressBar *PBarGral;
    core::MyButton *cmdRegresar;

    void cmdEjecutarIndexado_Click();
    void cmdCompactarAcervo_Click();
    void cmdRegresar_Click();
};

/// Registers the index's activity windows with the shell.
void RegistrarActividadesIndice();

}  // namespace q9::indice::ui
