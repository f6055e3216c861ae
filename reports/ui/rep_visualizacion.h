/// "Visualizador de reportes": the current report's result, a page at a time, with its filter, export, copy, sort and grouping.
#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QTimer;

namespace q9::core {
class DocumentoXML;
}
namespace q9::core {
class MyButton;
class MyFrame;
}

namespace q9::reports {
class ModeloGrid;
}

namespace q9::reports::ui {

class RepVisualizacion : public QDialog {
    Q_OBJECT
public:
    /// Loads the current report (RepReporteActual, RsReporte). A load that fails shows its
    /// message and leaves the window unshown: exec() then returns at once (Tag is set).
    explicit RepVisualizacion(QWidget *parent = nullptr);
    ~RepVisualizacion() override;

    int exec() override;
    bool Cargada() const { return m_ventanaCargada; }

    /// Where the window opens in a screen's free area `libre`: the top-left corner of its
    /// frame, and the size of its client area. The design size, centred, where it fits with
    /// a frame; otherwise what fits of it, not below the window's least size, inside the area.
    static QRect LugarInicial(const QRect &libre);

    /// The filter window's expression made (or, empty or with `aplicar` false, cleared as)
    /// the result's filter; the pages, totals and navigation follow.
    void aplicarFiltro(bool aplicar, const QString &filtro);

    // The grid's context menu.
    enum ComandoMenu { CopiarCelda = 1, CopiarFila, CopiarColumna, CopiarTodo, Ascendente, Descendente, Desagrupar };
    /// The menu as a right click shows it; each action's data is its command number.
    std::unique_ptr<QMenu> ConstruirMenuGrid();
    /// Carries out command `id` (0 and unknown numbers do nothing).
    void EjecutarComandoMenu(int id);
    /// The texts of a data row (0-based), tab-separated.
    QString TextoFila(int fila) const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *e) override;

private:
    void construir();
    bool cargar();
    bool mostrarTotales(bool filtrado);
    void actualizarNavegacion();
    void aplicarColoresReporte();
    void colorearPagina();
    void acomodarControles();
    void acomodarColumnaLateral(int panelAlto);
    void acomodarDescripcion();
    void acomodarTituloPanel(core::MyFrame *panel);
    void elegirPaginado();
    void navegar(int boton);
    void mostrarPagina(int pagina, int porPagina);
    void paginaEscrita();
    void reponerPagina();
    void ajustarColumnas(bool ajustar);
    void mostrarMenuGrid(const QPoint &posicion);
    void ordenarPorColumna(int columna);
    void agruparColumna(int columna);
    void desagruparColumnas();
    reports::ModeloGrid *modelo() const;

    std::unique_ptr<core::DocumentoXML> m_documento;
    bool m_permiteOrdenar = false;
    bool m_permiteAgrupar = false;
    bool m_ordenAscendente = true;
    int m_columnaOrden = -1;
    int m_columnaAgrupada = -1;
    qint64 m_colorFilaPar = 16777215;
    qint64 m_colorFilaImpar = 16777215;
    bool m_ventanaCargada = false;
    // The side column's panels and their controls at their design places, in twips from the
    // central panel's top: the top of the control's panel (0 for a panel), its own top and
    // its height.
    struct LugarColumna {
        QWidget *control;
        int base, tope, alto;
    };
    QList<LugarColumna> m_columnaDiseno;
    // The report's description whole, and the height the column gives its box, in pixels.
    QString m_descripcion = QStringLiteral("[Descripción de reporte]");
    int m_espacioDescripcion = 0;

    QLabel *lblEncabezado = nullptr;
    QLabel *imgCabecera = nullptr;
    core::MyFrame *fraPanelCentral = nullptr;
    QTableView *MSHFlexGrid1 = nullptr;
    core::MyFrame *fraInformacion = nullptr;
    QLabel *lblDescripcion = nullptr;
    QLabel *lblTotalRegistrosEstatico = nullptr;
    QLabel *lblTotalRegistros = nullptr;
    QLabel *lblFiltroEstatico = nullptr;
    QLabel *lblFiltro = nullptr;
    QLabel *lblRegConFiltroEstatico = nullptr;
    QLabel *lblRegConFiltro = nullptr;
    QLabel *Label4 = nullptr;
    QCheckBox *chkAutoajustarCols = nullptr;
    core::MyButton *cmdRegresar = nullptr;
    core::MyFrame *fraNavegacion = nullptr;
    QLabel *lblPagina = nullptr;
    QLineEdit *txtPaginaActual = nullptr;
    QLabel *lblTotalPaginas = nullptr;
    core::MyButton *cmdNavegacionPaginado[4] = {};
    QLabel *lblFilasPaginaEstatico = nullptr;
    QComboBox *cmbPaginado = nullptr;
    QLabel *lblNumRegistros = nullptr;
    core::MyFrame *fraFiltrado = nullptr;
    core::MyButton *cmdFiltrado = nullptr;
    core::MyButton *cmdExportar = nullptr;
    QFrame *sqrNoResultados = nullptr;
    QLabel *lblNoResultados = nullptr;
    QTimer *tmrResize = nullptr;
};

}  // namespace q9::reports::ui
