/// The copies window: a received copy assigned to the user is put into a new blank record or
/// into the record open in the editor, or a copy of the editor's list is changed.
///
/// Built in g1fi_3.cpp (controls, box rules); the load and the lists live in
/// g1fi_3_carga.cpp, the choice steps and proposals in g1fi_3_eventos.cpp and the save in
/// g1fi_3_grabar.cpp.
#pragma once

#include "copies/valores_ejemplar.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::copies::ui {

class G1FI_3 : public QDialog {
    Q_OBJECT
public:
    /// Loads the window for the mode in ModoOperacion (the opener sets it first).
    explicit G1FI_3(QWidget *dueno = nullptr);
    ~G1FI_3() override;

    // ---------------------------------------------------------------------------------
    // Controls.
    core::MyFrame *panelBody1;
    QLabel *Image2;
    QFrame *frameEjemLibros;
    QFrame *frameEjemplarRevistas;
    core::MyFrame *panelNumAdquis;  // "Ejemplares asignados"
    QListWidget *List1;
    core::MyButton *cmdSeleccionarEjemplar;
    core::MyButton *cmdGrabar;
    core::MyButton *cmdRegresar;
    QLabel *lblMuestraMetadata;

    // Book frame.
    QLineEdit *LNumAdqui;
    QLabel *lblWarningL;
    QLineEdit *txtLibIdBib;
    QComboBox *LBiblioteca;
    QLineEdit *txtLibIdEsc;
    QComboBox *LEscuela;
    QLineEdit *txtLibIdCol;
    QComboBox *LColeccion;
    QLineEdit *MEjemplar;
    QLineEdit *MVolumen;
    QLineEdit *MTomo;
    QCheckBox *chkPrestableL;
    QCheckBox *chkConsultableL;
    QWidget *picComplementario;
    QComboBox *LcboTPM;
    QCheckBox *chkComplementarioL;

    // Serial frame.
    QLineEdit *RNumAdqui;
    QLabel *lblWarningR;
    QLineEdit *txtRevIdBib;
    QComboBox *RBiblioteca;
    QLineEdit *txtRevIdEsc;
    QComboBox *REscuela;
    QLineEdit *txtRevIdCol;
    QComboBox *RColeccion;
    QLineEdit *revANIO;
    QLineEdit *revVOL;
    QLineEdit *revNUM;
    QLineEdit *revEJEMPLAR;
    QCheckBox *revNUMespecial;
    QPlainTextEdit *revNOTAejemplar;
    QCheckBox *chkPrestableR;
    QCheckBox *chkConsultableR;
    QWidget *picComplementarioR;
    QComboBox *RcboTPM;
    QCheckBox *chkComplementarioR;

    // ---------------------------------------------------------------------------------
    // The window's procedures.
    void InicializarCombos();
    void ActualizaListaEscuelas(bool esLibro);
    /// Mode 22: the copy selected in the record editor's copies list.
    void CargaDatosFromListviewG1FI_0();
    /// The user's assigned copies into List1 (modes 20, 21, 22).
    void CargarListaEjemplaresAsignados();
    /// Selects the item whose data is `queValor`: -1 (nothing) for a value below 0 or an
    /// empty list, the prompt for 0, the first item when no item has that id.
    static void ActivaItemComboBox(QComboBox *elComboBox, qint32 queValor);
    /// Selects the item of the id a number box holds (the number its text starts with).
    static void SeleccionaItemPorId(QComboBox *lista, const QString &numero);
    /// Switches the assigned-copies panel off (true) or on.
    void ActivaDesactivaPanelito(bool apagarPanel);

    // What the user does.
    void LBiblioteca_Click();
    void RBiblioteca_Click();
    void LEscuela_Click();
    void REscuela_Click();
    void LColeccion_Click();
    void RColeccion_Click();
    void revANIO_Change();
    void revNUM_Change();
    /// The book frame's accession-number step (Enter in LNumAdqui, or leaving it).
    void PasoNumeroAdquisicion();
    void cmdSeleccionarEjemplar_Click();
    void cmdGrabar_Click();
    void cmdRegresar_Click();

    /// Whether the book frame is the one in use.
    bool EsLibro() const { return m_esLibro; }
    /// The values of the frame in use, ids from the lists' item data.
    ValoresEjemplar ValoresVisibles() const;
    /// The accession numbers of List1.
    QStringList NumerosLista() const;
    const EstadoEjemplar &Estado() const { return m_estado; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;

private:
    /// The controls both frames have, of one frame.
    struct Marco {
        QLineEdit *numAdqui;
        QLabel *advertencia;
        QComboBox *biblioteca;
        QComboBox *escuela;
        QComboBox *coleccion;
        QComboBox *tipoMaterial;
        QCheckBox *prestable;
        QCheckBox *consultable;
        QCheckBox *complementario;
    };
    /// The book frame's controls (true) or the serial frame's.
    Marco MarcoDe(bool esLibro) const;

    /// The accession number, library, school and collection rows of a frame.
    void ConstruirComunes(bool libro);
    void ConstruirMarcoLibros();
    void ConstruirMarcoRevistas();
    void ConstruirPanelAsignados();
    void AplicarReglas();
    void Conectar();
    void OrdenTabulacion();
    void Form_Load();

    // Helpers of the choice steps.
    void EscuelaSinBiblioteca(QComboBox *escuelas);
    void RevisaLeyenda(bool esLibro);
    void MostrarLeyenda(const std::optional<QString> &leyenda);
    void MarcarFormaNumero(bool esLibro, bool mal);
    void Enfocar(QWidget *control, bool seleccionarTodo);
    /// "Use un número de los ejemplares asignados a su cuenta" ..., once for each number
    /// typed: leaving the box again with the same number says nothing more.
    void MensajeNoAsignado(const QString &numero);
    static qint32 IdSeleccionado(const QComboBox *lista);
    /// Enter in a box: the focus moves on `pasos` times, as Tab does.
    void Tabular(int pasos);

    EstadoEjemplar m_estado;
    qint32 m_modoApertura = 0;
    bool m_esLibro = true;
    bool m_enPasoNumAdqui = false;
    bool m_panelEncendido = true;
    std::optional<QString> m_numRechazado;  // the accession number last refused, while it stands
    QString m_sedeInstitucion;              // the home-site institution code (empty: not a home site)
};

}  // namespace q9::copies::ui
