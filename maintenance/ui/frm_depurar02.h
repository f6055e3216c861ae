/// The purge wizard, steps 3 and 4: the copies of the list that still exist, then the records
/// left without copies, each marked and removed.
#pragma once

#include "maintenance/depuracion.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace q9::core {
class MyButton;
class MyFrame;
class Recordset;
}  // namespace q9::core

namespace q9::maintenance::ui {

/// The step list as the removals read it: rows, check marks and cells of a QTreeWidget.
/// Marking from here sets the row's bold cells and sends no item signal.
class FilasListView final : public FilasDepuracion {
public:
    explicit FilasListView(QTreeWidget *lista) : m_lista(lista) {}
    int Cuenta() const override;
    bool Marcada(int fila) const override;
    void Marcar(int fila, bool marcada) override;
    QString Celda(int fila, int subitem) const override;

private:
    QTreeWidget *m_lista;
};

class frmDepurar02 : public QDialog {
    Q_OBJECT
public:
    explicit frmDepurar02(QWidget *parent = nullptr);
    ~frmDepurar02() override;

    core::MyFrame *Panel1;
    QGroupBox *fraLista, *fraMarcar, *fraBuscar, *fraEstadistica;
    QLabel *lblPasos, *lblBiblioteca, *lblIdBiblioteca, *lblInventario, *lblIDinventario, *lblTituloDEP,
        *lblContenidoDEP, *lblTituloCruzado, *lblContenidoCruzado, *lblDescarte, *lblSelecLabel, *lblSeleccion;
    QTreeWidget *ListView1;
    /// The marking options 0 "Marcar todo", 4 "Desmarcar todo", 3 "Marcar libremente (default)".
    QMap<int, QRadioButton *> OptMarcar;
    /// The search options 0 "Núm. fichas", 1 "Núm. Adquisición".
    QMap<int, QRadioButton *> optBuscar;
    QLineEdit *txtBuscar;
    QCheckBox *OcultarEjemplaresChk;
    QProgressBar *ProgressBar;
    core::MyButton *cmdBuscar, *cmdBorrarEjemplares, *cmdBorrarFichas, *NoEnlazadosCmd, *cmdRefreshRSx, *cmdAnterior,
        *cmdSiguiente, *cmdCancelar;

    qint32 NumEjempSeleccionados = 0;
    qint32 NumFichasSeleccionadas = 0;
    bool ModoFichas = false;
    bool BorradoEnCurso = false;

    void InicializarListViewEjemp();
    void InicializarListViewFichas();
    void cargaListViewEjemp(core::Recordset &elRSx);
    void cargaListViewFichas(core::Recordset &elRSx);
    bool CargaEJEMPenRSx(QString &strError);
    bool CargaFichasSINenRSx(QString &strError);
    void CargaEstadisticaDEP();
    void CalculaSeleccion();
    void AplicarSeleccion(QTreeWidget *queLIST, int queAccion);
    void MuestraPaso3();
    void MuestraPaso4();

    void cmdAnterior_Click();
    void cmdSiguiente_Click();
    void cmdCancelar_Click();
    void cmdRefreshRSx_Click();
    void cmdBuscar_Click();
    void ListView1_ItemCheck(QTreeWidgetItem *item);
    void ListView1_DblClick();
    void ListView1_ColumnClick(int columna);
    void NoEnlazadosCmd_Click();
    void cmdBorrarEjemplares_Click();
    void cmdBorrarFichas_Click();

    /// Closing asks first, and is refused while a removal runs.
    void reject() override;

private:
    void crearControles();
    void mostrarPaso(bool fichas);
    void inicializarLista(const QList<std::tuple<QString, int, bool>> &columnas);
    void agregarFila(const QStringList &celdas);
    /// Runs a removal on the list: controls at rest, progress shown, the list refreshed after.
    qint32 borrar(const std::function<qint32(FilasDepuracion &, const ProgresoDepuracion &)> &eliminar);
};

}  // namespace q9::maintenance::ui
