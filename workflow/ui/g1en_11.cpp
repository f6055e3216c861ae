/*
 * Edits one recorded shipment in a dialog: it lists the copies, adds or removes them one at a
 * time, or deletes the whole shipment. MostrarModificarEnvio copies the caller's data into the
 * dialog before showing it, and the first show event runs Form_Load, which fills the list from the
 * shipment id. The counters lTitulos and lEjemp feed the summary line and are updated after a
 * removal. While a change is in progress m_ocupada makes the add, remove and delete handlers
 * return at once.
 */
#include "workflow/ui/g1en_11.h"

#include "core/dialogos.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/modificar_envio.h"
#include "workflow/ui/g1en_1_1.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include <iterator>

namespace q9::workflow::ui {

using core::Poner;
using core::tw;

namespace {

struct ColumnaEnvio {
    const char *titulo;
    int ancho;  // twips; 0 hides the column
    Qt::Alignment alineacion;
};

// AlignLeft sets the horizontal axis alone, so vertical centring is added to match Centro, which
// covers both.
constexpr Qt::Alignment Izq = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Centro = Qt::AlignCenter;

// Position is the column index. The three zero-width columns still take a place, so NumADQUI is at
// index 4 although it is the second one visible.
const ColumnaEnvio ColumnasEnvio[] = {
    {"ID.Envío", 0, Izq},    {"Fecha envío", 0, Izq},      {"Analista", 0, Centro},     {"Bib.", 900, Centro},
    {"NumADQUI", 1200, Izq}, {"Título", 1400, Izq},        {"Autor", 1400, Izq},        {"Editorial", 1400, Izq},
    {"ISBN", 1000, Izq},     {"Clasif.", 1200, Izq},       {"Año", 900, Centro},        {"Núm.Ficha", 1200, Centro},
    {"Esc.", 900, Centro},   {"Compra/Don", 1200, Centro}, {"Tipo.Mat.", 1200, Centro},
};

// The accession number is the fifth column.
constexpr int ColNumAdqui = 4;

// Just an explicit Si counts as yes; another answer stops the action that asked.
bool Pregunta(const Mensaje &m)
{
    return core::dialogos().Mensaje(m.texto, core::Botones::SiNo, m.icono, m.titulo) == core::Respuesta::Si;
}

}  // namespace

G1EN_11::G1EN_11(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("G1EN_11"));
    setWindowTitle(QStringLiteral("Modificar envio de Ejemplares a Biblioteca"));
    core::DialogoFijo(this, 11000, 7200);

    panel1 = Poner(new core::MyFrame(this), QStringLiteral("panel1"), tw(120, 120, 10760, 6960));
    QWidget *p = panel1;
    Frame1 = Poner(new QGroupBox(QStringLiteral("Datos generales del del envio:"), p), QStringLiteral("Frame1"),
                   tw(240, 180, 10280, 960));
    Label1 = Poner(new QLabel(QStringLiteral("ID envio:"), Frame1), QStringLiteral("Label1"), tw(240, 450, 900, 255));
    lblIDenvioDPI =
        Poner(new QLabel(QStringLiteral("0000"), Frame1), QStringLiteral("lblIDenvioDPI"), tw(1200, 390, 1200, 375));
    lblIDenvioDPI->setAlignment(Qt::AlignCenter);
    lblIDenvioDPI->setStyleSheet(QStringLiteral("background: rgb(0, 0, 128); color: white; font-weight: bold;"));
    LabelDetalle = Poner(new QLabel(QStringLiteral("Incluye XX titulos y YYY ejemplares de la Biblioteca Z"), Frame1),
                         QStringLiteral("LabelDetalle"), tw(2640, 450, 7400, 255));
    lblDetalles = Poner(new QLabel(QStringLiteral("Contenido del envio:"), p), QStringLiteral("lblDetalles"),
                        tw(240, 1260, 3000, 255));
    ListView1 = Poner(new QTreeWidget(p), QStringLiteral("ListView1"), tw(240, 1560, 10280, 4200));
    lblEstatus =
        Poner(new QLabel(QStringLiteral("XX ejemplares"), p), QStringLiteral("lblEstatus"), tw(240, 5850, 6000, 255));
    cmdADDnumadqui = Poner(new core::MyButton(QStringLiteral("&Agregar"), p), QStringLiteral("cmdADDnumadqui"),
                           tw(3240, 6300, 1680, 420));
    cmdQUITARnumadqui = Poner(new core::MyButton(QStringLiteral("Quitar"), p), QStringLiteral("cmdQUITARnumadqui"),
                              tw(5040, 6300, 1680, 420));
    cmdBORRARenvio = Poner(new core::MyButton(QStringLiteral("&Eliminar Envio"), p), QStringLiteral("cmdBORRARenvio"),
                           tw(6840, 6300, 1680, 420));
    cmdRegresar = Poner(new core::MyButton(QStringLiteral("&Regresar"), p), QStringLiteral("cmdRegresar"),
                        tw(8640, 6300, 1680, 420));

    connect(cmdADDnumadqui, &core::MyButton::clicked, this, [this] { cmdADDnumadqui_Click(); });
    connect(cmdQUITARnumadqui, &core::MyButton::clicked, this, [this] { cmdQUITARnumadqui_Click(); });
    connect(cmdBORRARenvio, &core::MyButton::clicked, this, [this] { cmdBORRARenvio_Click(); });
    connect(cmdRegresar, &core::MyButton::clicked, this, [this] { cmdRegresar_Click(); });
}

// m_cargada limits the loading to the first show, so showing the dialog again keeps its list and
// counts.
void G1EN_11::showEvent(QShowEvent *e)
{
    if (!m_cargada)
        Form_Load();
    QDialog::showEvent(e);
}

// The columns are defined before the rows are filled. Without conDetalle no query is run and the
// list stays empty.
void G1EN_11::Form_Load()
{
    m_cargada = true;
    core::AplicarTemaPanel(panel1, QString(), false, false);
    core::AplicarTemaBotones(this);
    InicializarListViewEnvios();
    if (!conDetalle)
        return;
    const int filas = LlenarLista();
    LabelDetalle->setText(LineaResumenEnvio(lTitulos, lEjemp, LBiblioteca));
    lblEstatus->setText(filas > 0 ? LineaCuentaEnvio(filas) : LineaEnvioVacio());
}

void G1EN_11::InicializarListViewEnvios()
{
    ListView1->clear();
    ListView1->setColumnCount(int(std::size(ColumnasEnvio)));
    QStringList titulos;
    for (const ColumnaEnvio &c : ColumnasEnvio)
        titulos << QString::fromUtf8(c.titulo);
    ListView1->setHeaderLabels(titulos);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    // A minimum of 0 leaves room for the zero widths of the hidden columns.
    ListView1->header()->setMinimumSectionSize(0);
    ListView1->header()->setStretchLastSection(false);
    // Grid lines; the selection stays visible when the list loses the focus.
    ListView1->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                                            "border-bottom: 1px solid #d0d0d0; } QTreeView::item:selected { "
                                            "background: palette(highlight); color: palette(highlighted-text); }"));
    for (int i = 0; i < int(std::size(ColumnasEnvio)); ++i) {
        ListView1->setColumnWidth(i, tw(ColumnasEnvio[i].ancho));
        ListView1->headerItem()->setTextAlignment(i, ColumnasEnvio[i].alineacion);
    }
}

// Fills the list with the copies of elIDenvioMOD, passed as a query parameter, and returns the
// number of rows. Callers use 0 to show the empty-shipment text.
int G1EN_11::LlenarLista()
{
    if (!conDetalle)
        return 0;
    double sinTotal = -1;
    core::LlenarListViewSQL(SQLDetalleEnvio(), ListView1, sinTotal, {}, false, false,
                            {static_cast<qlonglong>(elIDenvioMOD)});
    // Alignment belongs to the individual cells, so it is applied after each fill; the header has
    // its own in InicializarListViewEnvios.
    for (int f = 0; f < ListView1->topLevelItemCount(); ++f)
        for (int c = 0; c < int(std::size(ColumnasEnvio)); ++c)
            ListView1->topLevelItem(f)->setTextAlignment(c, ColumnasEnvio[c].alineacion);
    lblIDenvioDPI->setText(QString::number(elIDenvioMOD));
    return ListView1->topLevelItemCount();
}

// n goes to the count line alone. The summary reads lTitulos and lEjemp, so these must be up to
// date before the call.
void G1EN_11::MostrarCuentaYResumen(qint64 n)
{
    lblEstatus->setText(LineaCuentaEnvio(n));
    LabelDetalle->setText(LineaResumenEnvio(lTitulos, lEjemp, LBiblioteca));
}

void G1EN_11::cmdADDnumadqui_Click()
{
    if (m_ocupada)
        return;
    m_ocupada = true;
    // The add dialog receives this window by reference, so it works on the same shipment and list.
    shell::ui::MostrarModal(new G1EN_1_1(*this));
    m_ocupada = false;
}

// Removes the selected copy after a confirmation. A failure leaves the counters and the list
// untouched; a success updates the counters, refills the list and then reports.
void G1EN_11::cmdQUITARnumadqui_Click()
{
    if (m_ocupada)
        return;
    // value(0) gives null for an empty selection, where indexing would not be allowed.
    QTreeWidgetItem *item = ListView1->selectedItems().value(0);
    if (!item)
        return;
    const QString n = item->text(ColNumAdqui).trimmed();
    if (!Pregunta(MensajeConfirmarQuitar(n)))
        return;
    m_ocupada = true;
    // The question is asked before the change, while nothing is locked: only when the
    // list keeps rows once this copy is gone.
    bool otras = false;
    // Looks for a row with a different accession number. Removing 100 from rows 100 and 101 gives
    // true; with 100 as the single row it gives false.
    for (int f = 0; f < ListView1->topLevelItemCount() && !otras; ++f)
        otras = ListView1->topLevelItem(f)->text(ColNumAdqui).trimmed() != n;
    QuitarEjemplar q;
    q.idEnvio = elIDenvioMOD;
    q.numadqui = n;
    q.conDetalle = conDetalle;
    q.lTitulos = lTitulos;
    // The question is put just when details are shown and other copies remain. In the other cases
    // the left side is already true, so Pregunta is not called and copiaAdicional is true.
    q.copiaAdicional = !(conDetalle && otras) || Pregunta(MensajePreguntaCopiaAdicional());
    const ResultadoQuitar r = QuitarEjemplarDeEnvio(q);
    // The window is released before the message is shown, here and at the end, so it is usable
    // again once the message closes.
    if (r.fallo != ResultadoQuitar::Fallo::Ninguno) {
        m_ocupada = false;
        MostrarMensajes({r.fallo == ResultadoQuitar::Fallo::Contador ? MensajeContadorNoActualizado(r.error)
                                                                     : MensajeNoQuitado(r.error)});
        return;
    }
    lEjemp = r.cuantos;
    lTitulos = r.lTitulos;
    if (conDetalle) {
        const int filas = LlenarLista();
        if (filas == 0) {
            lblEstatus->setText(LineaEnvioVacio());
        } else {
            // The rows just read replace the count returned by the removal, so the status line,
            // the summary and the list agree.
            lEjemp = filas;
            MostrarCuentaYResumen(lEjemp);
        }
    }
    m_ocupada = false;
    MostrarMensajes({MensajeEjemplarQuitado(n)});
}

// Asks first, quoting the shipment id and its number of copies; a refusal beeps and changes
// nothing.
void G1EN_11::cmdBORRARenvio_Click()
{
    if (m_ocupada)
        return;
    if (!Pregunta(MensajeConfirmarEliminarEnvio(elIDenvioMOD, lEjemp))) {
        core::dialogos().Beep();
        return;
    }
    m_ocupada = true;
    const ResultadoEliminar r = EliminarEnvio(elIDenvioMOD);
    m_ocupada = false;
    MostrarMensajes({MensajeResultadoEliminar(r)});
    // After a failure the dialog stays open with its list. Other outcomes close it, as there is no
    // shipment left to edit.
    if (r.estado != ResultadoEliminar::Estado::Fallo)
        accept();
}

void G1EN_11::cmdRegresar_Click() { reject(); }

// The fields are filled before the dialog is shown because Form_Load reads them in the first show
// event; values set later would miss the list and the summary.
void MostrarModificarEnvio(QWidget *dueno, const DatosModificarEnvio &datos)
{
    auto *v = new G1EN_11(dueno);
    v->elIDenvioMOD = datos.elIDenvioMOD;
    v->conDetalle = datos.conDetalle;
    v->lIDenviador = datos.lIDenviador.trimmed();
    v->LBiblioteca = datos.LBiblioteca;
    v->lTitulos = datos.lTitulos;
    v->lEjemp = datos.lEjemp;
    shell::ui::MostrarModal(v);
}

}  // namespace q9::workflow::ui
