/// "Catálogos generales": the libraries, schools and collections, listed, searched and edited row by row.
#pragma once

#include "maintenance/catalogos.h"

#include <QDialog>
#include <QMap>
#include <QPoint>
#include <QVector>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollBar;
class QTabBar;
class QTreeWidget;

namespace q9::core {
// Declared inside q9::core because the same declaration in another namespace would name a
// different, unrelated class.
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::maintenance::ui {

class FrmCatalogosOld : public QDialog {
    Q_OBJECT
public:
    explicit FrmCatalogosOld(QWidget *parent = nullptr);
    ~FrmCatalogosOld() override;

    // The widget pointers are null until assigned, so code that can run earlier, such as an event
    // handler, must test them first.
    QLabel *Banner = nullptr;
    QTabBar *TabStrip1 = nullptr;
    QWidget *PanelCentral = nullptr;
    QTreeWidget *LstBibliotecas = nullptr;
    QLabel *EtEspere = nullptr;
    QProgressBar *ProgBar = nullptr;
    QWidget *Picture1 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QLabel *EtCamposReq = nullptr;

    // The floating search box.
    QFrame *PicBusquedas = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *EtExpresion = nullptr;
    QLineEdit *TxtExpresion = nullptr;
    QLabel *EtEnCampo = nullptr;
    QComboBox *CmbCampos = nullptr;
    QCheckBox *ChkExacta = nullptr;
    core::MyButton *BtnBuscarSgte = nullptr;
    core::MyButton *BtnCancelarSgte = nullptr;

    core::MyFrame *PanelSec = nullptr;
    core::MyButton *BtnBiblioNuevo = nullptr;
    core::MyButton *BtnBiblioModificar = nullptr;
    core::MyButton *BtnBiblioBorrar = nullptr;
    core::MyButton *BtnBiblioBuscar = nullptr;
    core::MyButton *BtnBiblioReporte = nullptr;
    QFrame *Line1 = nullptr;
    core::MyButton *BtnBiblioGrabar = nullptr;
    core::MyButton *BtnBiblioCancelar = nullptr;
    core::MyButton *BtnCerrar = nullptr;

    // Editor rows, by column position from 1.
    QMap<int, QLabel *> EtCampo;
    // Using operator[] on a position that has no entry inserts a null pointer under that key;
    // value() or contains() tells whether a row has this kind of editor without changing the map.
    QMap<int, QLineEdit *> TxtCampo;
    QMap<int, QComboBox *> CmbRelacion;
    QMap<int, QDateEdit *> DTPicker1;
    QMap<int, core::MyButton *> BtnExaminar;

    /// Whether the first showing's activation has ended.
    bool Activado() const { return m_activado && !m_activando; }

    void Form_Activate();
    void TabStrip1_Click();
    void ActualizarList();
    void InicializaList();
    void LstBibliotecas_Click();
    /// The row number (from 1) of the next row matching `texto` in `columna`, or 0; the
    /// list's selection is cleared either way.
    int BuscarElementoList(QTreeWidget *lista, const QString &texto, int columna, bool completa);
    void CrearCamposEdicion();
    void MostrarRegistroSeleccionado();
    QString DescripcionRelacion(int fila, const QVariant &valor);
    void DesactivarBtnBibliotecas();
    void ActivarBtnBibliotecas();
    void DeshabilitarBotones();
    void HabilitarBotones();
    bool ValidarCamposRequeridos();

    void BtnBiblioNuevo_Click();
    void BtnBiblioModificar_Click();
    void BtnBiblioGrabar_Click();
    void BtnBiblioCancelar_Click();
    void BtnBiblioBorrar_Click();
    void BtnBiblioBuscar_Click();
    void BtnBiblioReporte_Click() {}
    void BtnCerrar_Click();
    void BtnExaminar_Click(int indice);
    void BtnBuscarSgte_Click();
    void OcultarBusqueda();
    void LstBibliotecas_ColumnClick(int columna);
    void VScroll1_Change();

public slots:
    // QDialog routes both the Escape key and the window's close button here, so this override also
    // covers exits made without a button of the form.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    // Returning true swallows the event, and the watched object then never receives it.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void construir();
    void Form_Load();
    void crearFila(int i);
    void destruirFila(int i);
    void mostrarFila(int fila);
    void ordenarLista();
    void cerrarDatos();
    QList<ValorCampo> valoresEditores() const;
    // Hands back a reference, so changes made through it are made in place, whereas the list from
    // valoresEditores() is the caller's own copy.
    DatosCatalogo &datosActuales();

    // One slot more than NumCatalogos, so a catalogue number counted from 1 is used as the index
    // directly; with a count of 3 the valid indexes are 0 to 3.
    std::array<DatosCatalogo, NumCatalogos + 1> m_datos;
    // Filled in advance with MaxColumnas + 1 null strings, so positions 1 to MaxColumnas can be
    // assigned without appending.
    QVector<QString> m_consultasRelacion = QVector<QString>(MaxColumnas + 1);
    QList<EspecCampo> m_campos;
    // Activado() needs this flag set and m_activando clear: while both are true, activation is
    // still running and it answers false.
    bool m_activado = false;
    bool m_activando = false;
    // Sorting by a clicked header: on or off, its column and the direction last used.
    bool m_ordenado = false;
    int m_columnaOrden = 0;
    bool m_descendente = false;
    QPoint m_arrastre;
    QString m_ultimoArchivo;
};

}  // namespace q9::maintenance::ui
