/*
 * Shows receptions and their assigned copies, filtered by an object, a field and a value. Choosing
 * the object refills the fields, and choosing the field decides which of three overlapping value
 * panels appears. The show button turns those choices into a parameterised condition and fills
 * either the reception list with the grid below it, or the grid alone, moved up and enlarged.
 * Clicking a reception reloads the grid with its assignments, and clicking a grid row decides
 * whether the assignment buttons are enabled. The widgets are built in the constructor, but the
 * data is loaded on the first show, and long fills run under a guard that restores the pointer and
 * the window.
 */
#include "workflow/ui/g1re_1.h"

#include "core/dialogos.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/listview.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/vb.h"
#include "reports/ui/grid_reportes.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/bajas_tareas.h"
#include "workflow/ui/listas_administradores.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>

namespace q9::workflow::ui {

using core::Botones;
using core::dialogos;
using core::Etiqueta;
using core::Icono;
using core::Poner;
using core::Respuesta;
using core::tw;

namespace {

// The reception list's columns: header, width in twips, centred.
const ColumnaLista ColumnasRecepciones[] = {
    {"IdBib", 0, false},        {"IDrecep", 900, false},   {"FechaRecep", 1400, false}, {"Titulos", 1200, true},
    {"Ejemplares", 1200, true}, {"Asignados", 1200, true}, {"Capturados", 1200, true},  {"Enviados", 1200, true},
    {"Recibio", 1200, true},    {"Notas", 2800, false},
};

// Shared by the reception list and the grid so their edges line up; the buttons beside them start
// at 11520, just to the right.
constexpr int AnchoGrid = 11265;
constexpr int FondoPanel = 7860;  // bottom of the panels, in twips

// The window is disabled and the pointer busy while it fills its lists.
class Ocupado {
public:
    // Only the pointer changes here. The callers disable the window themselves, once they have
    // passed their early exits.
    explicit Ocupado(QWidget *ventana) : m_ventana(ventana) { dialogos().RelojOcupado(true); }
    ~Ocupado()
    {
        // Runs on every way out of the caller, so an early return cannot leave the window disabled
        // or the pointer busy.
        m_ventana->setEnabled(true);
        dialogos().RelojOcupado(false);
    }
    // A copy would run the destructor twice and free the window while the fill was still going on.
    Ocupado(const Ocupado &) = delete;
    Ocupado &operator=(const Ocupado &) = delete;

private:
    QWidget *m_ventana;
};

}  // namespace

// Builds the widgets and connects them, but runs no query; Form_Load does that on the first show.
// The signals are connected last, when the widgets their handlers use exist.
G1RE_1::G1RE_1(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("G1RE_1"));
    setWindowTitle(QStringLiteral("QUIRVA9 - Administrador de tareas de procesamiento"));
    core::DialogoFijo(this, 14520, 8655);

    panel1 = Poner(new core::MyFrame(this), QStringLiteral("panel1"), tw(120, 120, 14280, FondoPanel));

    picPalabras = Panel(panel1, QStringLiteral("picPalabras"), tw(120, 480, 14040, 600));
    lblFiltrar =
        Etiqueta(picPalabras, QStringLiteral("lblFiltrar"), QStringLiteral("Filtrar por:"), tw(0, 180, 900, 255));
    cboObjetos = Poner(new QComboBox(picPalabras), QStringLiteral("cboObjetos"), tw(960, 120, 1560, 315));
    lblCampos =
        Etiqueta(picPalabras, QStringLiteral("lblCampos"), QStringLiteral("con los campos:"), tw(2640, 180, 1320, 255));
    cboCampos = Poner(new QComboBox(picPalabras), QStringLiteral("cboCampos"), tw(3960, 120, 2160, 315));

    // The three value panels share this rectangle, so just one of them may be visible at a time;
    // MostrarPanelValores sees to that.
    const QRect lugarValores = tw(6240, 0, 5640, 600);
    picValoresTexto = Panel(picPalabras, QStringLiteral("picValoresTexto"), lugarValores);
    lblValores = Etiqueta(picValoresTexto, QStringLiteral("lblValores"), QStringLiteral("con los valores:"),
                          tw(0, 180, 1320, 255));
    txtValor = Poner(new QLineEdit(picValoresTexto), QStringLiteral("txtValor"), tw(1380, 120, 4200, 315));
    picValoresFechas = Panel(picPalabras, QStringLiteral("picValoresFechas"), lugarValores);
    lblDe = Etiqueta(picValoresFechas, QStringLiteral("lblDe"), QStringLiteral("de:"), tw(0, 180, 360, 255));
    fecha1 = Poner(new QDateEdit(picValoresFechas), QStringLiteral("fecha1"), tw(360, 120, 1920, 315));
    lblHasta =
        Etiqueta(picValoresFechas, QStringLiteral("lblHasta"), QStringLiteral("hasta:"), tw(2520, 180, 600, 255));
    fecha2 = Poner(new QDateEdit(picValoresFechas), QStringLiteral("fecha2"), tw(3120, 120, 1920, 315));
    for (QDateEdit *f : {fecha1, fecha2}) {
        f->setCalendarPopup(true);
        f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    picValoresCombo = Panel(picPalabras, QStringLiteral("picValoresCombo"), lugarValores);
    lblQueSean =
        Etiqueta(picValoresCombo, QStringLiteral("lblQueSean"), QStringLiteral("que sean:"), tw(0, 180, 840, 255));
    cboValores = Poner(new QComboBox(picValoresCombo), QStringLiteral("cboValores"), tw(840, 120, 3120, 315));
    cmdMostrar = Boton(picPalabras, QStringLiteral("cmdMostrar"), QStringLiteral("&Mostrar"), tw(12000, 90, 1800, 420));

    picRecepciones = Panel(panel1, QStringLiteral("picRecepciones"), tw(120, 1200, 14040, 2760));
    lblListView = Etiqueta(picRecepciones, QStringLiteral("lblListView"), QString(), tw(0, 0, 8000, 255));
    ListView1 = Poner(new QTreeWidget(picRecepciones), QStringLiteral("ListView1"), tw(0, 300, AnchoGrid, 2400));
    cmdModificarRecep = Boton(picRecepciones, QStringLiteral("cmdModificarRecep"), QStringLiteral("Modificar"),
                              tw(11520, 300, 1800, 420));
    cmdEliminarRecep = Boton(picRecepciones, QStringLiteral("cmdEliminarRecep"), QStringLiteral("Eliminar"),
                             tw(11520, 840, 1800, 420));
    // ListView1_ItemClick enables these for a reception with nothing captured.
    cmdModificarRecep->setEnabled(false);
    cmdEliminarRecep->setEnabled(false);
    picRecepciones->setVisible(false);

    // The reception panel ends at 1200 + 2760 = 3960, so this one starts just below it.
    // MoverAsignaciones changes the position when the reception panel is hidden.
    picAsignaciones = Panel(panel1, QStringLiteral("picAsignaciones"), tw(120, 4000, 14040, FondoPanel - 4000));
    lblFlexGrid = Etiqueta(picAsignaciones, QStringLiteral("lblFlexGrid"), QString(), tw(0, 0, 7200, 255));
    lblTotales = Etiqueta(picAsignaciones, QStringLiteral("lblTotales"), QString(), tw(7320, 0, 3945, 255));
    lblTotales->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FlexGrid1 = Poner(new QTableView(picAsignaciones), QStringLiteral("FlexGrid1"),
                      tw(0, 300, AnchoGrid, FondoPanel - 4000 - 420));
    FlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The selection is one unbroken block of rows, which lets FilaActual work out its starting row
    // from the two ends.
    FlexGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    FlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reports::ui::ModeloDeGrid(FlexGrid1);
    cmdReasignarNumADQUI = Boton(picAsignaciones, QStringLiteral("cmdReasignarNumADQUI"), QStringLiteral("Reasignar"),
                                 tw(11520, 300, 1800, 420));
    cmdEliminarAsig = Boton(picAsignaciones, QStringLiteral("cmdEliminarAsig"), QStringLiteral("Eliminar"),
                            tw(11520, 840, 1800, 420));
    // Visibility and enabling are handled apart: RellenarElFlexHGrid shows the buttons when there
    // are rows, and FlexGrid1_Click enables them when the clicked row allows it.
    for (core::MyButton *b : {cmdReasignarNumADQUI, cmdEliminarAsig}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    picAsignaciones->setVisible(false);

    cmdRegresar = Boton(this, QStringLiteral("cmdRegresar"), QStringLiteral("&Regresar"), tw(12600, 8100, 1800, 420));

    connect(cboObjetos, &QComboBox::currentIndexChanged, this, [this] { cboObjetos_Click(); });
    connect(cboCampos, &QComboBox::currentIndexChanged, this, [this] { cboCampos_Click(); });
    connect(cmdMostrar, &core::MyButton::clicked, this, [this] { cmdMostrar_Click(); });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ListView1_ItemClick(item); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
    connect(FlexGrid1, &QTableView::clicked, this, [this] { FlexGrid1_Click(); });
    connect(cmdEliminarRecep, &core::MyButton::clicked, this, [this] { cmdEliminarRecep_Click(); });
    connect(cmdEliminarAsig, &core::MyButton::clicked, this, [this] { cmdEliminarAsig_Click(); });
    connect(cmdModificarRecep, &core::MyButton::clicked, this, [this] { cmdModificarRecep_Click(*this); });
    connect(cmdReasignarNumADQUI, &core::MyButton::clicked, this, [this] { cmdReasignarNumADQUI_Click(*this); });
    connect(cmdRegresar, &core::MyButton::clicked, this, [this] { cmdRegresar_Click(); });
    core::CentrarEnPantalla(this);
}

void G1RE_1::showEvent(QShowEvent *e)
{
    // A window can be shown more than once; the flag keeps later shows from resetting the user's
    // filters.
    if (!m_cargada)
        Form_Load();
    QDialog::showEvent(e);
}

void G1RE_1::Form_Load()
{
    // Set before any loading, so a show event arriving during the load does not start it again.
    m_cargada = true;
    core::AplicarTemaPanel(panel1, QStringLiteral("Control de recepciones y asignaciones"), false, false);
    core::AplicarTemaBotones(this);
    FlexGrid1->setVisible(false);
    {
        // Adding items to an empty combo box selects the first and would send a change before the
        // queries and dates are ready. The block ends with this scope.
        const QSignalBlocker b(cboObjetos);
        cboObjetos->clear();
        cboObjetos->addItems({QStringLiteral("Recepciones"), QStringLiteral("Asignaciones")});
        // With nothing selected, the choice made at the end of this method is a real change and
        // sends its signal.
        cboObjetos->setCurrentIndex(-1);
    }
    InicializarListViewAsig();
    SQLRecepciones = workflow::SQLRecepciones();
    SQLAsignaciones = workflow::SQLAsignaciones();
    const QDate hoy = dialogos().Ahora().date();
    // The default range runs from 1 January of the current year to today.
    fecha1->setDate(QDate(hoy.year(), 1, 1));
    fecha2->setDate(hoy);
    // Must stay last: it fires cboObjetos_Click, which fills the fields and through them the value
    // panel.
    cboObjetos->setCurrentIndex(ObjetoRecepciones);
}

void G1RE_1::InicializarListViewAsig()
{
    PrepararListaInforme(ListView1, ColumnasRecepciones);
    CargarColumnasGridAsignaciones();
}

void G1RE_1::cboObjetos_Click()
{
    LlenarCampos(cboCampos, CamposObjeto(cboObjetos->currentIndex()));
    // Called directly so the value panel matches the new fields even if refilling the combo box
    // sends no index change.
    cboCampos_Click();
}

void G1RE_1::MostrarPanelValores(QFrame *panel)
{
    // The qualifier picks the free function, which this member hides by having the same name.
    ui::MostrarPanelValores({picValoresTexto, picValoresFechas, picValoresCombo}, panel);
}

void G1RE_1::cboCampos_Click()
{
    const int campo = cboCampos->currentIndex();
    switch (PanelDeCampo(campo)) {
    // The fixed text stands in the disabled box, so the user sees that no value is needed.
    case PanelValor::Todos:
        MostrarPanelValores(picValoresTexto);
        txtValor->setText(TextoTodosLosValores);
        txtValor->setEnabled(false);
        break;
    case PanelValor::Texto:
        MostrarPanelValores(picValoresTexto);
        txtValor->clear();
        txtValor->setEnabled(true);
        // Comes after enabling, since a disabled box cannot take the focus.
        txtValor->setFocus();
        break;
    case PanelValor::Fechas: MostrarPanelValores(picValoresFechas); break;
    case PanelValor::Analistas:
        MostrarPanelValores(picValoresCombo);
        // Queried again each time this field is chosen, so the list follows the database. If no
        // rows come back, the index is set to -1.
        core::LlenarComboSQL(SQLAnalistasFiltro, cboValores);
        cboValores->setCurrentIndex(cboValores->count() > 0 ? 0 : -1);
        break;
    default:
        MostrarPanelValores(picValoresCombo);
        cboValores->clear();
        cboValores->addItems(ValoresCampo(campo, SedeCentral()));
        cboValores->setCurrentIndex(0);
        break;
    }
}

int G1RE_1::ObjetoSeleccionado() const { return cboObjetos->currentIndex(); }

// Moves the top edge while the bottom stays at FondoPanel. From 4000 the panel is 3860 high and
// the grid 3440; from 1500 they are 6360 and 5940. The 420 covers the 300 of the caption row and a
// margin of 120.
void G1RE_1::MoverAsignaciones(int arribaTwips)
{
    picAsignaciones->setGeometry(tw(120, arribaTwips, 14040, FondoPanel - arribaTwips));
    FlexGrid1->setGeometry(tw(0, 300, AnchoGrid, FondoPanel - arribaTwips - 420));
}

void G1RE_1::cmdMostrar_Click()
{
    // Declared first so that its destructor covers each return below.
    Ocupado ocupado(this);
    // Prevents a second search from starting while processEvents handles pending clicks. Each exit
    // has to enable the button again.
    cmdMostrar->setEnabled(false);
    lblTotales->setText(QStringLiteral(".. procesando, por favor espere .."));
    ListView1->clear();
    reports::ui::ModeloDeGrid(FlexGrid1)->Limpiar();
    lblFlexGrid->clear();
    // Lets the emptied lists and the waiting text be painted before the queries block the event
    // loop.
    QCoreApplication::processEvents();

    FiltroAdministrador f;
    f.objeto = cboObjetos->currentIndex();
    f.campo = cboCampos->currentIndex();
    f.texto = txtValor->text();
    f.valor = cboValores->currentText();
    f.fecha1 = fecha1->date();
    f.fecha2 = fecha2->date();
    // SedeCentral is consulted just for field 7; for other fields the test stops at the first part
    // and the flag is false.
    f.sedeCentral = f.campo == 7 && SedeCentral();
    ConsultaParametros condicion;
    // No condition could be built from the input: the old results are already cleared, and the
    // text is selected and focused so that it can be retyped.
    if (!CondicionFiltro(f, condicion)) {
        dialogos().Beep();
        txtValor->selectAll();
        lblTotales->clear();
        dialogos().Mensaje(MensajeIdRecepcionIncorrecto, Botones::Aceptar, Icono::Exclamacion, TituloDatosInvalidos);
        txtValor->setFocus();
        cmdMostrar->setEnabled(true);
        return;
    }

    if (f.objeto == ObjetoRecepciones) {
        const ConsultaParametros consulta = ConsultaRecepciones(condicion);
        MoverAsignaciones(4000);
        picRecepciones->setVisible(true);
        picAsignaciones->setVisible(true);
        setEnabled(false);
        double total = -1;
        core::LlenarListViewSQL(consulta.sql, ListView1, total, {}, true, false, consulta.parametros);
        // Has to follow the fill, because the alignment is set on cells that must exist first.
        CentrarCeldas(ListView1, ColumnasRecepciones);
        const int n = ListView1->topLevelItemCount();
        if (n == 0) {
            FlexGrid1->setVisible(false);
            lblListView->setText(QStringLiteral("0 recepciones"));
            lblFlexGrid->clear();
            lblTotales->setText(QStringLiteral("No se encontraron asignaciones"));
            // The guard would enable the window only when the method ends, after the message is
            // closed, so it is done here beforehand.
            setEnabled(true);
            dialogos().Mensaje(QStringLiteral("No se encontraron registros de asignaciones"), Botones::Aceptar,
                               Icono::Informacion, QStringLiteral("Mostrar recepciones"));
        } else {
            lblListView->setText(QStringLiteral("Se encontraron ") + QString::number(n)
                                 + QStringLiteral(" recepciones"));
            // The first reception, whose assignments the grid shows and which the reception
            // buttons act on, shows as the selected one; the buttons keep their state.
            ListView1->setCurrentItem(ListView1->topLevelItem(0));
            // The cell holds text, so the number is read from it: "125" gives 125, used both in
            // the query and in the grid's caption.
            const auto r = static_cast<qint32>(core::vb::Val(ListView1->topLevelItem(0)->text(SubIdRecepcion)));
            RellenarElFlexHGrid(ConsultaAsignacionesRecepcion(r), r);
            lblTotales->clear();
        }
    } else {
        // The grid is about to be replaced, so no clicked assignment remains for these buttons to
        // act on.
        cmdEliminarAsig->setEnabled(false);
        cmdReasignarNumADQUI->setEnabled(false);
        picRecepciones->setVisible(false);
        MoverAsignaciones(1500);
        picAsignaciones->setVisible(true);
        setEnabled(false);
        // An id of 0 means the rows belong to no single reception, which leaves the caption
        // without its ending.
        RellenarElFlexHGrid(ConsultaAsignaciones(condicion), 0);
        // A second query with the same condition as the grid supplies the count of copies awaiting
        // capture. If it fails or is empty, the label shows "--" and no message appears.
        const ConsultaParametros totales = ConsultaTotales(f.campo, condicion);
        long cuenta = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrsParams(totales.sql, totales.parametros, cuenta, error);
        if (!rs.valido() || rs.RecordCount() == 0)
            lblTotales->setText(QStringLiteral("--"));
        else
            lblTotales->setText(rs.Texto(0) + QStringLiteral(" ejemplares pendientes de captura"));
    }
    cmdMostrar->setEnabled(true);
}

// Wraps plain SQL with an empty parameter list, so both forms go through the same filling code.
void G1RE_1::RellenarElFlexHGrid(const QString &laSQL, qint32 ElId)
{
    RellenarElFlexHGrid(ConsultaParametros{laSQL, {}}, ElId);
}

void G1RE_1::RellenarElFlexHGrid(const ConsultaParametros &consulta, qint32 ElId)
{
    // Reset before anything can fail, so each early return leaves a count of 0; the real number is
    // stored only once the grid is filled.
    CantAsignacionesMostradas = 0;
    // For reception 125 the caption ends in "relacionadas a la recepcion 125"; for 0 nothing is
    // added.
    const QString sufijo =
        ElId != 0 ? QStringLiteral(" relacionadas a la recepcion ") + QString::number(ElId) : QString();
    // Shared by the two failure exits, a query that did not run and a page that could not be
    // filled, so both leave the same display.
    auto ocultar = [&] {
        FlexGrid1->setVisible(false);
        cmdEliminarAsig->setVisible(false);
        cmdReasignarNumADQUI->setVisible(false);
        lblFlexGrid->setText(QStringLiteral("0 asignaciones") + sufijo);
    };
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(consulta.sql, consulta.parametros, cuenta, error);
    if (!rs.valido()) {
        ocultar();
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Critico, QStringLiteral("Mostrar asignaciones"));
        return;
    }
    if (rs.RecordCount() == 0) {
        lblFlexGrid->setText(QStringLiteral("0 asignaciones") + sufijo);
        FlexGrid1->setVisible(false);
        return;
    }
    int pagina = 1;
    if (!reports::ui::LlenarGridPagina(FlexGrid1, rs, pagina, 0)) {
        ocultar();
        return;
    }
    reports::ui::AjustarAnchoColumnasGrid(FlexGrid1, false, false);
    const int filas = rs.RecordCount();
    lblFlexGrid->setText(QStringLiteral("Se muestran ") + QString::number(filas) + QStringLiteral(" asignaciones")
                         + sufijo);
    FlexGrid1->setVisible(true);
    cmdEliminarAsig->setVisible(true);
    cmdReasignarNumADQUI->setVisible(true);
    CantAsignacionesMostradas = filas;
}

// Falls back to the first row when none is current, so null means an empty list and callers must
// check for it.
QTreeWidgetItem *G1RE_1::ElementoSeleccionado() const
{
    if (ListView1->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem *actual = ListView1->currentItem();
    return actual ? actual : ListView1->topLevelItem(0);
}

void G1RE_1::ListView1_ItemClick(QTreeWidgetItem *Item)
{
    // Code can call this method as well as a click, so the given item is made current first; null
    // or an item of another tree is ignored, and the current row is used.
    if (Item && Item->treeWidget() == ListView1 && ListView1->currentItem() != Item)
        ListView1->setCurrentItem(Item);
    // The grid is about to be reloaded, so these stay off until one of its new rows is clicked.
    cmdEliminarAsig->setEnabled(false);
    cmdReasignarNumADQUI->setEnabled(false);
    QTreeWidgetItem *item = ElementoSeleccionado();
    if (!item)
        return;
    const auto r = static_cast<qint32>(core::vb::Val(item->text(SubIdRecepcion)));
    // The comparison is with the exact text "0": a reception with "3" captured, or with an empty
    // cell, can be neither modified nor deleted from here.
    const bool sinCapturas = item->text(SubCapturados) == QLatin1String("0");
    cmdModificarRecep->setEnabled(sinCapturas);
    cmdEliminarRecep->setEnabled(sinCapturas);
    Ocupado ocupado(this);
    setEnabled(false);
    RellenarElFlexHGrid(ConsultaAsignacionesRecepcion(r), r);
}

void G1RE_1::ListView1_ColumnClick(int columna) { core::OrdenarListView(ListView1, columna); }

// Searches by id, not by row, because sorting a column changes the positions. The click handler is
// called directly since setCurrentItem does not send itemClicked. If no id matches, the selection
// stays as it was.
void G1RE_1::selecListViewItem(int elUltimo)
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (core::vb::Val(item->text(SubIdRecepcion)) == elUltimo) {
            ListView1->setCurrentItem(item);
            ListView1_ItemClick(item);
            return;
        }
    }
}

// The current row is the end of the selection that moves as it is extended. The result is -1 when
// there is none.
int G1RE_1::FilaFinalSeleccion() const
{
    const QModelIndex actual = FlexGrid1->selectionModel()->currentIndex();
    return actual.isValid() ? actual.row() : -1;
}

int G1RE_1::FilaActual() const
{
    // The row the selection started from: the far end of the range the current row ends.
    const int fin = FilaFinalSeleccion();
    if (fin < 0)
        return -1;
    // Dragging from row 2 to row 5 makes 5 current and the range 2 to 5, so the bottom matches and
    // 2 is returned. Dragging from 5 up to 2 matches the top and returns 5. For a single row both
    // ends are equal.
    for (const QItemSelectionRange &r : FlexGrid1->selectionModel()->selection()) {
        if (r.top() == fin)
            return r.bottom();
        if (r.bottom() == fin)
            return r.top();
    }
    // No selected range ends at the current row, so that row itself is used.
    return fin;
}

QString G1RE_1::TextoCelda(int fila, int columna) const
{
    return reports::ui::ModeloDeGrid(FlexGrid1)->Texto(fila, columna);
}

void G1RE_1::FlexGrid1_Click()
{
    const int fila = FilaActual();
    if (fila < 0)
        return;
    // Reassigning and deleting need both an acquisition number and the exact status "ASIGNADO" in
    // the row where the selection started. Other rows turn the buttons off and go to
    // RevisarEjemplarClicado.
    if (!TextoCelda(fila, ColNumAdqui).isEmpty() && TextoCelda(fila, ColEstatus) == QLatin1String("ASIGNADO")) {
        cmdReasignarNumADQUI->setEnabled(true);
        cmdEliminarAsig->setEnabled(true);
        return;
    }
    cmdReasignarNumADQUI->setEnabled(false);
    cmdEliminarAsig->setEnabled(false);
    RevisarEjemplarClicado(fila);
}

void G1RE_1::cmdRegresar_Click() { close(); }

void RegistrarVentanaAdministradorTareas()
{
    // Registers a function, not a window: each call creates a new one without a parent, which the
    // caller then has to manage. Its data is loaded only when it is first shown.
    shell::ui::RegistrarActividad(QStringLiteral("G1RE_1"), []() -> QWidget * { return new G1RE_1(); });
}

}  // namespace q9::workflow::ui
