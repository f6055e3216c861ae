/// "QUIRVA9 - Administrador de tareas de procesamiento": receptions and assignments looked
/// up through a filter panel, their deletion, the check of a clicked copy, and the way to
/// the window that modifies a reception or reassigns copies.
#pragma once

#include "workflow/administrador_tareas_consultas.h"
#include "workflow/ui/administrador_tareas.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::workflow::ui {

class G1RE_1 : public QDialog, public AdministradorTareas {
    Q_OBJECT

public:
    explicit G1RE_1(QWidget *dueno = nullptr);

    core::MyFrame *panel1;
    QFrame *picPalabras;
    QLabel *lblFiltrar;
    QComboBox *cboObjetos;
    QLabel *lblCampos;
    QComboBox *cboCampos;
    QFrame *picValoresTexto;
    QLabel *lblValores;
    QLineEdit *txtValor;
    QFrame *picValoresFechas;
    QLabel *lblDe;
    QDateEdit *fecha1;
    QLabel *lblHasta;
    QDateEdit *fecha2;
    QFrame *picValoresCombo;
    QLabel *lblQueSean;
    QComboBox *cboValores;
    core::MyButton *cmdMostrar;
    QFrame *picRecepciones;
    QLabel *lblListView;
    QTreeWidget *ListView1;
    core::MyButton *cmdModificarRecep;
    core::MyButton *cmdEliminarRecep;
    QFrame *picAsignaciones;
    QLabel *lblFlexGrid;
    QLabel *lblTotales;
    QTableView *FlexGrid1;
    core::MyButton *cmdReasignarNumADQUI;
    core::MyButton *cmdEliminarAsig;
    core::MyButton *cmdRegresar;

    QString SQLRecepciones;
    QString SQLAsignaciones;
    qint32 CantAsignacionesMostradas = 0;

    void Form_Load();
    void InicializarListViewAsig();
    void cboObjetos_Click();
    void cboCampos_Click();
    /// Fills the grid from a query; `ElId` names the reception in the label (0: none).
    void RellenarElFlexHGrid(const QString &laSQL, qint32 ElId);
    void RellenarElFlexHGrid(const ConsultaParametros &consulta, qint32 ElId);
    void ListView1_ColumnClick(int columna);
    void FlexGrid1_Click();
    void cmdEliminarRecep_Click();
    void cmdEliminarAsig_Click();
    void cmdRegresar_Click();

    // AdministradorTareas
    QWidget *Ventana() override { return this; }
    void cmdMostrar_Click() override;
    void ListView1_ItemClick(QTreeWidgetItem *Item) override;
    void selecListViewItem(int elUltimo) override;
    int ObjetoSeleccionado() const override;
    QTreeWidget *ListaRecepciones() override { return ListView1; }
    QTableView *GridAsignaciones() override { return FlexGrid1; }
    int FilaActual() const override;
    int FilaFinalSeleccion() const override;
    QString TextoCelda(int fila, int columna) const override;

    /// ListView1's selected item: the current one, else the first (null when empty).
    QTreeWidgetItem *ElementoSeleccionado() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void MostrarPanelValores(QFrame *panel);
    void MoverAsignaciones(int arribaTwips);
    void TerminarMostrar();
    void RevisarEjemplarClicado(int fila);
    bool m_cargada = false;
};

/// Registers the window under its name in the shell's registry.
void RegistrarVentanaAdministradorTareas();

}  // namespace q9::workflow::ui
