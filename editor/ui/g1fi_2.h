/// The tag-entry assistant: a borderless window over one row of a worksheet, listing the
/// row's subfields as entries that the cataloguer adds, changes and removes, with the
/// tag's subfields and suggestions from the authority files; it writes the list back
/// into the row when the row is left.
#pragma once

#include "editor/entradas_tag.h"
#include "editor/sugerencias_tag.h"

#include <QDialog>
#include <QPixmap>
#include <QPoint>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace q9::records {
class HojaCaptura;
}
namespace q9::capture {
class txtSuggest;
}
namespace q9::core {
class MyFrame;
class ctrTransparent;
}  // namespace q9::core

namespace q9::editor::ui {

class G1FI_2 : public QDialog {
    Q_OBJECT
public:
    /// `hoja` is the host worksheet (the record editor's or the analytics window's);
    /// `editor` the window it places itself beside (may be null).
    G1FI_2(records::HojaCaptura &hoja, QWidget *editor = nullptr, QWidget *duenio = nullptr);

    // Set by the opener.
    qint16 IndiceTagActual = 0;
    qint16 IndicePrimerTag = 0;
    qint16 IndiceUltimaTag = 0;
    QString varIndicadores;
    QString varContenido;
    QString varContenidoRef;
    bool EsAnalitica = false;

    QLabel *lblTagNum;
    QLabel *lblTagName;
    core::MyFrame *panelBody1;
    QLabel *imgJuicy;
    core::ctrTransparent *tspJuicy;
    QTreeWidget *ListView1;
    QLineEdit *txtOcurrencia;
    QComboBox *cboSubCampos;
    QLineEdit *txtIndicador;
    QLabel *lblNumeral;
    QLineEdit *txtNumeral;
    capture::txtSuggest *txtTagValue;
    QPushButton *cmdNueva;
    QPushButton *cmdModificar;
    QPushButton *cmdRegresar;
    QWidget *picGrabar;
    QPushButton *cmdGrabar;
    QPushButton *cmdQuitar;
    QPushButton *cmdCancelar;
    QFrame *reSalte;
    QPushButton *cmdAnteriorTag;
    QPushButton *cmdSiguienteTag;
    QScrollBar *VScroll1;
    QTimer *Timer1;
    QTimer *bufferTeclado;

    void ActualizaForm();
    void ActualizaListView(const QString &queTag, QString &queIndicadores, QString &queContenido,
                           QString &queContenidoRef);
    void ActualizaCapturaconListView(qint16 queIndice);
    void CargaListaSubCampos(const QString &queEtiqueta);
    void SeleccionaSubcampoDelCombo();
    ConsultaSugerencia GeneraSQLparaSuggester(const QString &elTextoaComparar, int CantidadSugerencias);

    // Commands, as the user runs them.
    void cmdNueva_Click();
    void cmdModificar_Click();
    void cmdGrabar_Click();
    void cmdQuitar_Click();
    void cmdCancelar_Click();
    void cmdRegresar_Click();
    void cmdSiguienteTag_Click();
    void cmdAnteriorTag_Click();
    void ListView1_Click();
    void ListView1_ColumnClick(int columna);
    void Timer1_Timer();
    void bufferTeclado_Timer();

    /// The entries as the list holds them, in its order.
    QVector<EntradaTag> Entradas() const;
    /// The picture the window takes its size and shape from (mask colour RGB 192,192,192).
    static QPixmap DibujoJuicy();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void reject() override;

private:
    void Form_Load();
    void ConfigurarSugerencias();
    void VScroll1_Change(int valor);
    void MoverRenglon(int paso);
    void Editando(bool si);
    void ColocarJuntoAlEditor();
    QTreeWidgetItem *ItemDeEntrada(const EntradaTag &e);
    QString CodigoSubcampo() const;

    records::HojaCaptura &m_hoja;
    QWidget *m_editor;
    QTreeWidgetItem *EntradaActual = nullptr;
    int OcurrenciaActual = 0;
    QString ModoEntrada;
    bool EntradaEnEdicion = false;
    bool ListaModificada = false;
    bool ReescribirRenglon = false;
    QVector<int> m_ordenColumna;
    int m_columnaOrden = 0;
    bool m_moviendo = false;
    bool m_arrastrando = false;
    QPoint m_puntoArrastre;
};

/// The opening protocol of a worksheet's LanzaEdicionTag: the assistant over row
/// `indice` of `hoja`, modal; when it closes the row's exit processing runs for
/// `Posicion`. `esAnalitica` when the host is the analytics window.
void AbrirAsistenteTag(records::HojaCaptura &hoja, qint16 indice, qint16 Posicion, bool esAnalitica, QWidget *editor,
                       QWidget *duenio);

}  // namespace q9::editor::ui
