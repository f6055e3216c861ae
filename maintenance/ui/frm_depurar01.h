/// The purge wizard, steps 1 and 2: the purge list chosen, checked and loaded into the work table.
#pragma once

#include "maintenance/depuracion_listas.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QWidget;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::maintenance::ui {

class frmDepurar01 : public QDialog {
    Q_OBJECT
public:
    explicit frmDepurar01(QWidget *parent = nullptr);
    ~frmDepurar01() override;

    core::MyFrame *panel1;
    QLabel *lblPasos, *Label1, *lblFichasBib, *lblEstatusP1, *lblEstatusP2;
    QWidget *picPaso1, *picPaso2, *picBibliotecas;
    QRadioButton *Option1, *Option2;
    QComboBox *AccionTxt, *cboBibliotecas;
    QLineEdit *txtNombreArchivo;
    QProgressBar *PBar1;
    core::MyButton *cmdBrowse, *cmdAnterior, *cmdSiguiente, *cmdCancelar;

    /// The numbers of the last .TXT list that passed its check, and how many.
    QStringList ListaNUMADQUIS;
    qint32 cantNUMADQtxt = 0;

    bool ValidarArchivoDEP(const QString &queRuta);
    bool ValidarArchivoTXT(const QString &queRuta);

    void Option_Click();
    void AccionTxt_Click();
    void cboBibliotecas_Click();
    void cmdBrowse_Click();
    void cmdSiguiente_Click();
    void cmdAnterior_Click();
    void cmdCancelar_Click();

    void done(int resultado) override;

private:
    void crearControles();
    void mostrarVeredicto(const VeredictoArchivo &v);
    bool enPaso1() const;
    bool bibliotecaElegida() const;
    /// Whether the check of the chosen kind passed on the path now shown.
    bool listaSinVerificar() const;
    bool verificada() const;
    void siguientePaso1();
    void mostrar();

    ArchivoDEP m_dep;  // the rows opened in step 2, until the fill
    QString m_rutaDEP, m_rutaTXT;  // paths whose check passed, by kind
};

}  // namespace q9::maintenance::ui
