/*
 * Runs a dialog that filters recorded shipments, or the copies sent in them, and starts work on
 * the results. Two combos choose what to list and by which field, the field decides which value
 * panel shows, and cmdMostrar_Click turns these inputs into a query that fills ListView1 and the
 * model behind ListView2. IDEnvioActual, SQLdetalleActual and the selected row tell the later
 * actions what is on screen. Actions that may change the stored data run the search again. The
 * first show event loads the form, so modoCarga and envios must be set before the window is shown.
 */
#include "workflow/ui/g1en_1.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/listview.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/vb.h"
#include "shell/sesion_shell.h"
#include "workflow/envios_admin.h"
#include "workflow/ui/aperturas_envios.h"
#include "workflow/ui/g1en_1_modelo.h"
#include "workflow/ui/listas_administradores.h"
#include "workflow/ui/ventana_envios.h"
#include "workflow/ui/ventanas_por_nombre.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>

namespace q9::workflow::ui {

using core::Botones;
using core::dialogos;
using core::Etiqueta;
using core::Icono;
using core::Poner;
using core::tw;

namespace {

// Position in the table is the column index, so the order has to agree with the ColEnvio constants
// used to read cells. A row gives the title, the width in twips and whether the cells are centred.
const ColumnaLista ColumnasEnvios[] = {
    {"ID.Envío", 850, false},  {"Fecha envío", 1170, false}, {"Analista", 800, true},      {"Biblioteca", 1000, true},
    {"Títulos", 770, true},    {"Ejemplares", 1100, true},   {"Fecha Entrega", 1700, true}, {"Notas", 3000, true},
};
// The constructor copies titles and centring into the model, and InicializarListViewEnvios applies
// the widths to ListView2. Both go by position, so a column inserted before NumADQUI would move it
// away from ColEjemplarNumAdqui.
const ColumnaLista ColumnasEjemplares[] = {
    {"ID.Envío", 1000, false}, {"Fecha envío", 1400, false}, {"Analista", 1200, true},  {"Bib.", 900, true},
    {"NumADQUI", 1200, false}, {"Título", 1400, false},      {"Autor", 1400, false},    {"Editorial", 1400, false},
    {"ISBN", 1000, false},     {"Clasif.", 1200, false},     {"Año", 900, true},        {"Núm.Ficha", 1200, true},
    {"Esc.", 900, true},       {"Compra/Don", 1200, true},   {"Tipo.Mat.", 1200, true},
};

constexpr int AnchoPanel = 14040;
constexpr int FondoPanel = 8520;  // bottom of the lists' area, in twips
// Top of the delivery panel and lower limit of the copies panel. With a top of 3500 the copies
// panel gets 7020 - 3500 = 3520 twips, and the delivery panel gets 8520 - 7020 = 1500.
constexpr int ArribaEntrega = 7020;

const QString TituloNovedadesError = QStringLiteral("Generación de listado de novedades");

// The column titles are plain char literals with accented letters, so they are decoded as UTF-8.
QString Estr(const char *t) { return QString::fromUtf8(t); }

}  // namespace

// Builds the widgets and wires the signals. The combos stay empty and the lists hidden, because
// the data arrives with Form_Load and the first search.
G1EN_1::G1EN_1(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("G1EN_1"));
    setWindowTitle(QStringLiteral("QUIRVA9 - Administrador de envíos de ejemplares"));
    core::DialogoFijo(this, 14520, 9375);

    panel1 = Poner(new core::MyFrame(this), QStringLiteral("panel1"), tw(120, 120, 14280, FondoPanel + 120));

    picPalabras = Panel(panel1, QStringLiteral("picPalabras"), tw(120, 480, AnchoPanel, 600));
    Etiqueta(picPalabras, QStringLiteral("lblFiltrar"), QStringLiteral("Filtrar por:"), tw(0, 180, 900, 255));
    cboObjetos = Poner(new QComboBox(picPalabras), QStringLiteral("cboObjetos"), tw(960, 120, 1800, 315));
    Etiqueta(picPalabras, QStringLiteral("lblCampos"), QStringLiteral("con los campos:"), tw(2880, 180, 1320, 255));
    cboCampos = Poner(new QComboBox(picPalabras), QStringLiteral("cboCampos"), tw(4200, 120, 2160, 315));

    // The three value panels share this rectangle, since MostrarPanelValores swaps them in the
    // same place.
    const QRect lugarValores = tw(6480, 0, 5400, 600);
    picValoresTexto = Panel(picPalabras, QStringLiteral("picValoresTexto"), lugarValores);
    Etiqueta(picValoresTexto, QStringLiteral("lblValores"), QStringLiteral("con los valores:"), tw(0, 180, 1320, 255));
    txtValor = Poner(new QLineEdit(picValoresTexto), QStringLiteral("txtValor"), tw(1380, 120, 3960, 315));
    picValoresFechas = Panel(picPalabras, QStringLiteral("picValoresFechas"), lugarValores);
    Etiqueta(picValoresFechas, QStringLiteral("lblDe"), QStringLiteral("de:"), tw(0, 180, 360, 255));
    fecha1 = Poner(new QDateEdit(picValoresFechas), QStringLiteral("fecha1"), tw(360, 120, 1920, 315));
    Etiqueta(picValoresFechas, QStringLiteral("lblHasta"), QStringLiteral("hasta:"), tw(2520, 180, 600, 255));
    fecha2 = Poner(new QDateEdit(picValoresFechas), QStringLiteral("fecha2"), tw(3120, 120, 1920, 315));
    picValoresCombo = Panel(picPalabras, QStringLiteral("picValoresCombo"), lugarValores);
    Etiqueta(picValoresCombo, QStringLiteral("lblQueSean"), QStringLiteral("que sean:"), tw(0, 180, 840, 255));
    cboValores = Poner(new QComboBox(picValoresCombo), QStringLiteral("cboValores"), tw(840, 120, 4440, 315));
    cmdMostrar = Boton(picPalabras, QStringLiteral("cmdMostrar"), QStringLiteral("Mo&strar"), tw(12000, 90, 1800, 420));

    picEnvios = Panel(panel1, QStringLiteral("picEnvios"), tw(120, 1200, AnchoPanel, 2220));
    lblListView = Etiqueta(picEnvios, QStringLiteral("lblListView"), QString(), tw(0, 0, 8000, 255));
    ListView1 = Poner(new QTreeWidget(picEnvios), QStringLiteral("ListView1"), tw(0, 300, 11265, 1900));
    cmdProcesarCBarras = Boton(picEnvios, QStringLiteral("cmdProcesarCBarras"),
                               QStringLiteral("Procesar &Códigos de Barras"), tw(11400, 300, 2580, 420));
    cmdConfigurarAlertas = Boton(picEnvios, QStringLiteral("cmdConfigurarAlertas"),
                                 QStringLiteral("Generar Reporte de &Alertas"), tw(11400, 780, 2580, 420));
    cmdReimprimirReporte = Boton(picEnvios, QStringLiteral("cmdReimprimirReporte"),
                                 QStringLiteral("Reimprimir Reporte de &Envio"), tw(11400, 1260, 2580, 420));
    cmdModificarEnvio = Boton(picEnvios, QStringLiteral("cmdModificarEnvio"), QStringLiteral("&Modificar Envíos"),
                              tw(11400, 1740, 2580, 420));
    // Stays off until LlenarEjemplares lists at least one copy.
    cmdProcesarCBarras->setEnabled(false);
    picEnvios->setVisible(false);

    picEjemplares = Panel(panel1, QStringLiteral("picEjemplares"), tw(120, 3500, AnchoPanel, ArribaEntrega - 3500));
    lblFlexGrid = Etiqueta(picEjemplares, QStringLiteral("lblFlexGrid"), QString(), tw(0, 0, 9000, 255));
    ListView2 = Poner(new QTableView(picEjemplares), QStringLiteral("ListView2"),
                      tw(0, 300, AnchoPanel - 60, ArribaEntrega - 3500 - 360));
    QList<ModeloEjemplaresEnviados::Columna> columnas;
    for (const ColumnaLista &c : ColumnasEjemplares)
        columnas.append({Estr(c.titulo), c.centro});
    // Parented to the dialog because setModel does not take ownership of the model.
    m_ejemplares = new ModeloEjemplaresEnviados(columnas, this);
    ListView2->setModel(m_ejemplares);
    picEjemplares->setVisible(false);

    PanelFRecepcion = Poner(new core::MyFrame(panel1), QStringLiteral("PanelFRecepcion"),
                            tw(120, ArribaEntrega, AnchoPanel, FondoPanel - ArribaEntrega));
    Etiqueta(PanelFRecepcion, QStringLiteral("lblFechaEntrega"), QStringLiteral("Fecha de entrega a biblioteca:"),
             tw(120, 480, 2400, 255));
    DtFechaRecepcion = Poner(new QDateEdit(PanelFRecepcion), QStringLiteral("DtFechaRecepcion"),
                             tw(2520, 420, 1800, 315));
    Etiqueta(PanelFRecepcion, QStringLiteral("lblNotas"), QStringLiteral("Notas:"), tw(4560, 480, 600, 255));
    TxtNotas = Poner(new QTextEdit(PanelFRecepcion), QStringLiteral("TxtNotas"), tw(5160, 360, 6600, 1020));
    // Notes are saved through toPlainText, so pasted formatting is refused here instead of
    // vanishing on saving.
    TxtNotas->setAcceptRichText(false);
    BtnGrabarFecha =
        Boton(PanelFRecepcion, QStringLiteral("BtnGrabarFecha"), QStringLiteral("Grabar"), tw(12000, 600, 1800, 420));
    PanelFRecepcion->setVisible(false);
    for (QDateEdit *f : {fecha1, fecha2, DtFechaRecepcion}) {
        f->setCalendarPopup(true);
        f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }

    cmdRegresar = Boton(this, QStringLiteral("cmdRegresar"), QStringLiteral("&Regresar"), tw(12600, 8820, 1800, 420));

    // Novedades panel, over the lists.
    picAlertas = Panel(panel1, QStringLiteral("picAlertas"), tw(2520, 1320, 9000, 4560));
    // This panel spans 1320 to 5880 twips, across both lists. It is stacked above them because it
    // is created later under the same parent, and the filled background keeps them from showing
    // through.
    picAlertas->setFrameShape(QFrame::Box);
    picAlertas->setAutoFillBackground(true);
    frameAlertas = Poner(new QGroupBox(QStringLiteral(" Configurar reporte de Alertas (Novedades bibliográficas) "),
                                       picAlertas),
                         QStringLiteral("frameAlertas"), tw(120, 120, 8760, 3720));
    frameRuta = Poner(new QGroupBox(frameAlertas), QStringLiteral("frameRuta"), tw(120, 300, 8520, 1320));
    Label10 = Etiqueta(frameRuta, QStringLiteral("Label10"), QStringLiteral("Destino:"), tw(120, 240, 840, 255));
    lblRuta = Etiqueta(frameRuta, QStringLiteral("lblRuta"), QString(), tw(960, 240, 6840, 255));
    cmdBrowse = Boton(frameRuta, QStringLiteral("cmdBrowse"), QStringLiteral("..."), tw(7920, 180, 480, 360));
    lblWarningRuta =
        Etiqueta(frameRuta, QStringLiteral("lblWarningRuta"),
                 QStringLiteral("Existen problemas de acceso a la 'ruta compartida', deberá cambiar la ruta destino"),
                 tw(120, 720, 8280, 480));
    lblWarningRuta->setWordWrap(true);
    lblWarningRuta->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblWarningRuta->setVisible(false);
    frameFormato = Poner(new QGroupBox(frameAlertas), QStringLiteral("frameFormato"), tw(120, 1740, 4200, 1080));
    Label8 = Etiqueta(frameFormato, QStringLiteral("Label8"), QStringLiteral("Formato de salida:"),
                      tw(120, 120, 2400, 255));
    // Radio buttons exclude each other within one parent, so the format pair and the grouping pair
    // need separate frames to be chosen independently.
    optFormato[0] = Poner(new QRadioButton(QStringLiteral("HTML"), frameFormato), QStringLiteral("optFormato_0"),
                          tw(240, 480, 1200, 300));
    optFormato[1] = Poner(new QRadioButton(QStringLiteral("Word"), frameFormato), QStringLiteral("optFormato_1"),
                          tw(1680, 480, 1200, 300));
    frameAgrupar = Poner(new QGroupBox(frameAlertas), QStringLiteral("frameAgrupar"), tw(4440, 1740, 4200, 1080));
    Label7 = Etiqueta(frameAgrupar, QStringLiteral("Label7"), QStringLiteral("Agrupar por:"), tw(120, 120, 2400, 255));
    optAgrupar[0] = Poner(new QRadioButton(QStringLiteral("Bibliotecas"), frameAgrupar),
                          QStringLiteral("optAgrupar_0"), tw(240, 480, 1500, 300));
    optAgrupar[1] = Poner(new QRadioButton(QStringLiteral("Escuelas"), frameAgrupar), QStringLiteral("optAgrupar_1"),
                          tw(1920, 480, 1500, 300));
    cmdAlertas = Boton(picAlertas, QStringLiteral("cmdAlertas"), QStringLiteral("&Generar"), tw(5040, 3960, 1800, 420));
    cmdCancelarAlertas =
        Boton(picAlertas, QStringLiteral("cmdCancelarAlertas"), QStringLiteral("&Cancelar"), tw(6960, 3960, 1800, 420));
    optFormato[0]->setChecked(true);
    optAgrupar[0]->setChecked(true);
    picAlertas->setVisible(false);

    // The two combo handlers also run when code changes the index, which Form_Load relies on for
    // the first fill.
    connect(cboObjetos, &QComboBox::currentIndexChanged, this, [this] { cboObjetos_Click(); });
    connect(cboCampos, &QComboBox::currentIndexChanged, this, [this] { cboCampos_Click(); });
    connect(cmdMostrar, &core::MyButton::clicked, this, [this] { cmdMostrar_Click(); });
    // One click runs both handlers in this order: the first makes the row current and loads its
    // copies, the second sets the delivery panel from that selection.
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        ListView1_ItemClick(item);
        ListView1_Click();
    });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
    connect(ListView2->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ListView2_ColumnClick(c); });
    connect(BtnGrabarFecha, &core::MyButton::clicked, this, [this] { BtnGrabarFecha_Click(); });
    connect(cmdProcesarCBarras, &core::MyButton::clicked, this, [this] { cmdProcesarCBarras_Click(); });
    connect(cmdReimprimirReporte, &core::MyButton::clicked, this, [this] { cmdReimprimirReporte_Click(); });
    connect(cmdModificarEnvio, &core::MyButton::clicked, this, [this] { cmdModificarEnvio_Click(); });
    connect(cmdRegresar, &core::MyButton::clicked, this, [this] { cmdRegresar_Click(); });
    connect(cmdConfigurarAlertas, &core::MyButton::clicked, this, [this] { cmdConfigurarAlertas_Click(); });
    connect(cmdBrowse, &core::MyButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdCancelarAlertas, &core::MyButton::clicked, this, [this] { cmdCancelarAlertas_Click(); });
    connect(cmdAlertas, &core::MyButton::clicked, this, [this] { cmdAlertas_Click(); });
    core::CentrarEnPantalla(this);
}

// Form_Load runs on the first show, Form_Activate on each one. Returning from a reprint shows the
// window again, and m_cargada then keeps the filters and lists from being reset.
void G1EN_1::showEvent(QShowEvent *e)
{
    if (!m_cargada)
        Form_Load();
    QDialog::showEvent(e);
    Form_Activate();
}

// Prepares the theme, the filters, both lists and the default dates. It has to run before
// Form_Activate, which clears the modoCarga that the panel title depends on.
void G1EN_1::Form_Load()
{
    m_cargada = true;
    core::AplicarTemaPanel(panel1,
                           modoCarga == QLatin1String("INDUCIDO") ? QStringLiteral("Control de envíos existentes")
                                                                  : QStringLiteral("Control de envíos de ejemplares"),
                           true, false);
    core::AplicarTemaBotones(this);
    {
        // Adding items to an empty combo makes the first one current. With signals blocked and the
        // index put back to -1, the setCurrentIndex after this block is a real change, so
        // cboObjetos_Click runs and fills cboCampos.
        const QSignalBlocker b(cboObjetos);
        cboObjetos->clear();
        cboObjetos->addItems({QStringLiteral("Envios"), QStringLiteral("Ejemplares enviados")});
        cboObjetos->setCurrentIndex(-1);
    }
    cboObjetos->setCurrentIndex(ObjetoEnviosLista);
    InicializarListViewEnvios();
    SQLEnviosBase = workflow::SQLEnviosBase();
    SQLEjemplaresBase = workflow::SQLEjemplaresBase();
    // The default range runs from 1 January of the current year to today: opened on 15 May, it
    // covers 1 January to 15 May.
    const QDate hoy = dialogos().Ahora().date();
    fecha1->setDate(QDate(hoy.year(), 1, 1));
    fecha2->setDate(hoy);

    // The "Word" document is an OpenDocument text the program writes itself.
    WordDisponible = true;
    optFormato[1]->setEnabled(WordDisponible);
    if (!WordDisponible)
        optFormato[0]->setChecked(true);
    lblRuta->setText(core::config().RutaArchivosCompartidos);
    lblWarningRuta->setVisible(shell::sesionShell().RutaCompartidaInaccesible);
    DtFechaRecepcion->setDate(hoy);
}

// Carries out an induced opening: it locks the filter on the shipment chosen in the shipment
// window and searches at once. Otherwise the user starts the search.
void G1EN_1::Form_Activate()
{
    if (modoCarga == QLatin1String("INDUCIDO")) {
        cboObjetos->setEnabled(false);
        // The index goes first because changing it runs cboCampos_Click, which can clear txtValor
        // and would lose an id written earlier. Without a shipment window the id is 0.
        cboCampos->setCurrentIndex(1);
        cboCampos->setEnabled(false);
        txtValor->setText(QString::number(envios ? envios->EnvioExistenteSeleccionado() : 0));
        // Cleared so that a later show, such as the return from a reprint, does not search again
        // and drop the selection.
        modoCarga.clear();
        cmdMostrar_Click();
    }
    core::AplicarTemaPanel(PanelFRecepcion,
                           QStringLiteral("Información relacionada a la entrega de material a biblioteca"), false,
                           false);
}

// PrepararListaInforme sets up ListView1 from its column table. ListView2 is a table view on a
// model, so its read-only, single-row behaviour, fixed row height and widths are set here.
void G1EN_1::InicializarListViewEnvios()
{
    PrepararListaInforme(ListView1, ColumnasEnvios);

    m_ejemplares->Limpiar();
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->setShowGrid(true);
    ListView2->verticalHeader()->setVisible(false);
    ListView2->verticalHeader()->setDefaultSectionSize(tw(255));
    ListView2->horizontalHeader()->setSectionsClickable(true);
    ListView2->horizontalHeader()->setStretchLastSection(false);
    ListView2->horizontalHeader()->setMinimumSectionSize(0);
    ListView2->setWordWrap(false);
    for (int i = 0; i < int(std::size(ColumnasEjemplares)); ++i)
        ListView2->setColumnWidth(i, tw(ColumnasEjemplares[i].ancho));
}

// The fields on offer depend on the kind of object. The explicit call brings the value panel in
// line with the refilled combo even if the refill emits no index change.
void G1EN_1::cboObjetos_Click()
{
    LlenarCampos(cboCampos, CamposEnvios(cboObjetos->currentIndex()));
    cboCampos_Click();
}

void G1EN_1::MostrarPanelValores(QFrame *panel)
{
    // The ui:: prefix is needed to reach the free function, as the plain name would find this
    // member.
    ui::MostrarPanelValores({picValoresTexto, picValoresFechas, picValoresCombo}, panel);
}

// Shows the input that suits the selected field. cmdMostrar_Click hands the contents of the three
// panels to CondicionEnvios together with the field index, so the panel shown here must be the one
// that field is filtered by.
void G1EN_1::cboCampos_Click()
{
    switch (PanelDeCampoEnvio(cboCampos->currentIndex())) {
    case PanelEnvio::Todos:
        // Reuses the text panel, locked, to display a fixed text in place of a value.
        MostrarPanelValores(picValoresTexto);
        txtValor->setText(TextoTodosLosValores);
        txtValor->setEnabled(false);
        break;
    case PanelEnvio::Texto:
        MostrarPanelValores(picValoresTexto);
        txtValor->clear();
        txtValor->setEnabled(true);
        txtValor->setFocus();
        break;
    case PanelEnvio::Fechas: MostrarPanelValores(picValoresFechas); break;
    case PanelEnvio::Analistas:
        MostrarPanelValores(picValoresCombo);
        // Queried at each choice of the field, so the list is current. An empty result leaves
        // index -1, and the filter then receives an empty text.
        core::LlenarComboSQL(SQLAnalistasFiltro, cboValores);
        cboValores->setCurrentIndex(cboValores->count() > 0 ? 0 : -1);
        break;
    case PanelEnvio::Bibliotecas:
        MostrarPanelValores(picValoresCombo);
        core::LlenarComboSQL(SQLBibliotecasFiltro, cboValores);
        cboValores->setCurrentIndex(cboValores->count() > 0 ? 0 : -1);
        break;
    }
}

// Keeps the rows, SQLdetalleActual and the barcode button in step. With no rows the stored query
// is emptied, so a non-empty one means that copies are listed.
int G1EN_1::LlenarEjemplares(const ConsultaParametros &consulta)
{
    m_ejemplares->Llenar(consulta.sql, consulta.parametros);
    const int m = m_ejemplares->rowCount();
    SQLdetalleActual = m > 0 ? consulta : ConsultaParametros{};
    cmdProcesarCBarras->setEnabled(m > 0);
    return m;
}

// Replaces the listed copies with those of one shipment. Twelve copies of shipment 345 give "Se
// encontraron 12 ejemplares pertenecientes al envío 345"; zero copies get their own text.
void G1EN_1::CopiasDeEnvio(qint32 id)
{
    const int m = LlenarEjemplares(ConsultaEjemplaresEnvio(id));
    lblFlexGrid->setText(m > 0 ? QStringLiteral("Se encontraron ") + QString::number(m)
                                     + QStringLiteral(" ejemplares pertenecientes al envío ") + QString::number(id)
                               : QStringLiteral("Este envío tiene 0 ejemplares registrados"));
}

// Checks the filter, resets the state of the previous search, then fills the lists for the chosen
// object. It is also the refresh after a delivery is recorded or a shipment modified, so the
// filter widgets are read afresh on each call.
void G1EN_1::cmdMostrar_Click()
{
    FiltroEnvios f;
    f.objeto = cboObjetos->currentIndex();
    f.campo = cboCampos->currentIndex();
    f.texto = txtValor->text();
    f.valor = cboValores->currentText();
    f.fecha1 = fecha1->date();
    f.fecha2 = fecha2->date();
    ConsultaParametros condicion;
    if (!CondicionEnvios(f, condicion)) {
        dialogos().Beep();
        txtValor->selectAll();
        dialogos().Mensaje(MensajeIdEnvioIncorrecto, Botones::Aceptar, Icono::Exclamacion, TituloDatosInvalidosEnvio);
        txtValor->setFocus();
        return;
    }
    // A refused id leaves the lists as they were; a browse starts from empty ones.
    ListView1->clear();
    lblFlexGrid->clear();
    cmdAlertas->setEnabled(false);
    // The old id and queries are dropped first, so a search without results does not leave those
    // of the previous list behind.
    IDEnvioActual = 0;
    SQLgralActual = {};
    SQLdetalleActual = {};
    // Each path from here on has to switch the busy state off; the empty result does so before its
    // message, which waits for the user.
    dialogos().RelojOcupado(true);

    if (f.objeto == ObjetoEnviosLista) {
        const ConsultaParametros consulta = ConsultaEnvios(condicion);
        // The copies mode enlarges these two widgets, so their size is restored here: the list
        // gets 3520 - 360 = 3160 twips of height.
        picEjemplares->setGeometry(tw(120, 3500, AnchoPanel, ArribaEntrega - 3500));
        ListView2->setGeometry(tw(0, 300, AnchoPanel - 60, ArribaEntrega - 3500 - 360));
        picEnvios->setVisible(true);
        picEjemplares->setVisible(true);
        double total = -1;
        core::LlenarListViewSQL(consulta.sql, ListView1, total, {}, false, false, consulta.parametros);
        CentrarCeldas(ListView1, ColumnasEnvios);
        const int n = ListView1->topLevelItemCount();
        if (n == 0) {
            ListView1->clear();
            // Copies left from an earlier search would seem to belong to this one, so the model is
            // emptied as well.
            m_ejemplares->Limpiar();
            ListView2->setVisible(false);
            cmdProcesarCBarras->setEnabled(false);
            lblListView->setText(QStringLiteral("0 envíos"));
            lblFlexGrid->clear();
            dialogos().RelojOcupado(false);
            dialogos().Mensaje(QStringLiteral("No se encontraron registros de envíos"), Botones::Aceptar,
                               Icono::Informacion, QStringLiteral("Mostrar envíos de ejemplares"));
            return;
        }
        QTreeWidgetItem *primero = ListView1->topLevelItem(0);
        // setCurrentItem emits no itemClicked, so the effects of a click on the first row are
        // carried out here: the delivery panel, IDEnvioActual and the copies.
        ListView1->setCurrentItem(primero);
        MostrarPanelEntrega();
        SQLgralActual = consulta;
        ListView2->setVisible(true);
        cmdAlertas->setEnabled(true);
        lblListView->setText(QStringLiteral("Se encontraron ") + QString::number(n) + QStringLiteral(" envíos"));
        IDEnvioActual = static_cast<qint32>(core::vb::Val(primero->text(ColEnvioId)));
        CopiasDeEnvio(IDEnvioActual);
    } else {
        // Without the shipments panel the copies move up to 1500 and get 7020 - 1500 = 5520 twips.
        // ListView1 stays empty, so no shipment counts as selected.
        picEnvios->setVisible(false);
        picEjemplares->setGeometry(tw(120, 1500, AnchoPanel, ArribaEntrega - 1500));
        ListView2->setGeometry(tw(0, 300, AnchoPanel - 60, ArribaEntrega - 1500 - 360));
        picEjemplares->setVisible(true);
        ListView2->setVisible(true);
        const ConsultaParametros consulta = ConsultaEjemplaresEnviados(condicion);
        const int m = LlenarEjemplares(consulta);
        lblFlexGrid->setText(m > 0 ? QStringLiteral("Se encontraron ") + QString::number(m)
                                         + QStringLiteral(" ejemplares enviados ")
                                   : QStringLiteral("No se encontró ningún ejemplares enviado"));
    }
    dialogos().RelojOcupado(false);
}

// A current row is not necessarily a selected one, so both are required. Callers must check for
// null.
QTreeWidgetItem *G1EN_1::EnvioSeleccionado() const
{
    if (ListView1->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem *actual = ListView1->currentItem();
    return actual && actual->isSelected() ? actual : nullptr;
}

// The delivery panel is offered while the delivery cell is blank and hidden once it holds a date.
// With no row selected its visibility is left as it was.
void G1EN_1::MostrarPanelEntrega()
{
    QTreeWidgetItem *item = EnvioSeleccionado();
    if (item)
        PanelFRecepcion->setVisible(item->text(ColEnvioEntrega).trimmed().isEmpty());
}

// Makes the clicked row current, then works from the selection and not from the argument, so a
// null Item reloads the row already selected.
void G1EN_1::ListView1_ItemClick(QTreeWidgetItem *Item)
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    if (Item && Item->treeWidget() == ListView1 && ListView1->currentItem() != Item)
        ListView1->setCurrentItem(Item);
    QTreeWidgetItem *item = EnvioSeleccionado();
    if (!item)
        return;
    IDEnvioActual = static_cast<qint32>(core::vb::Val(item->text(ColEnvioId)));
    CopiasDeEnvio(IDEnvioActual);
}

void G1EN_1::ListView1_Click() { MostrarPanelEntrega(); }

void G1EN_1::ListView1_ColumnClick(int columna) { core::OrdenarListView(ListView1, columna); }

void G1EN_1::ListView2_ColumnClick(int columna) { m_ejemplares->OrdenarPorColumna(columna); }

// Restores the selection after a search, which leaves the first row current. If id is that row,
// its copies are already loaded and just the delivery panel is updated. If id is no longer listed,
// the selection does not move.
void G1EN_1::SeleccionarEnvio(qint64 id)
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (static_cast<qint64>(core::vb::Val(item->text(ColEnvioId))) == id) {
            if (ListView1->currentItem() != item) {
                ListView1->setCurrentItem(item);
                ListView1_ItemClick(item);
            }
            ListView1_Click();
            return;
        }
    }
}

// Records the delivery of the selected shipment, then searches again and goes back to that
// shipment. The search also follows a failed save, after its message.
void G1EN_1::BtnGrabarFecha_Click()
{
    // The shipment is the selected row of the shipments list.
    QTreeWidgetItem *item = EnvioSeleccionado();
    if (!item || picEnvios->isHidden()) {
        dialogos().Mensaje(QStringLiteral("Seleccione en la lista el envío cuya entrega desea registrar"),
                           Botones::Aceptar, Icono::Critico);
        return;
    }
    // The id is copied out now because cmdMostrar_Click clears the tree, which deletes the item.
    const auto id = static_cast<qint64>(core::vb::Val(item->text(ColEnvioId)));
    QString mensaje;
    const QDate fecha = DtFechaRecepcion->date();
    // The comparison is strict: today is accepted, tomorrow is refused.
    if (fecha > dialogos().Ahora().date()) {
        dialogos().Mensaje(MensajeFechaRecepcionFutura, Botones::Aceptar, Icono::Critico);
        DtFechaRecepcion->setFocus();
        return;
    }
    if (!GrabarEntregaEnvio(id, fecha, dialogos().Ahora(), TxtNotas->toPlainText(), mensaje))
        dialogos().Mensaje(mensaje, Botones::Aceptar, Icono::Critico);
    cmdMostrar_Click();
    SeleccionarEnvio(id);
}

// Reads the rows on screen and runs no new query, so labels and reprints cover the copies the user
// sees.
QStringList G1EN_1::NumerosListados() const
{
    QStringList n;
    for (int i = 0; i < m_ejemplares->rowCount(); ++i)
        n << m_ejemplares->Texto(i, ColEjemplarNumAdqui);
    return n;
}

// The button is off while the labels are being sent, so a second click cannot send the same list
// again. An empty list sends nothing.
void G1EN_1::cmdProcesarCBarras_Click()
{
    cmdProcesarCBarras->setEnabled(false);
    const QString lista = ListaNumadquis(NumerosListados());
    if (!lista.isEmpty())
        EnviarAEtiquetas(lista);
    cmdProcesarCBarras->setEnabled(true);
}

// Hands the listed copies to a shipment window as an existing shipment, hides this dialog and
// waits in a local event loop for RegresarAlAdministrador. It uses the window in envios, or loads
// one by name that belongs to this call and is deleted at the end.
void G1EN_1::cmdReimprimirReporte_Click()
{
    const QString lista = ListaNumadquis(NumerosListados());
    if (lista.isEmpty())
        return;
    VentanaEnvios *v = envios;
    // Set just for a window loaded here, so it marks ownership. It becomes null by itself if that
    // window is destroyed.
    QPointer<QWidget> cargada;
    if (!v) {
        QWidget *w = CargarONoDisponible(QStringLiteral("G1EN_0"), QStringLiteral("Envío de material a bibliotecas"));
        if (!w)
            return;
        v = dynamic_cast<VentanaEnvios *>(w);
        if (!v) {
            delete w;
            return;
        }
        cargada = w;
    }
    QTreeWidgetItem *item = EnvioSeleccionado();
    v->ListaNUMADQUIS = lista;
    // The selected row takes precedence; without one, the id of the last shipment loaded is used
    // and the date stays empty.
    v->IDEnvioModificando = item ? static_cast<qint32>(core::vb::Val(item->text(ColEnvioId))) : IDEnvioActual;
    v->fechaEnvioModificando = item ? item->text(ColEnvioFecha) : QString();
    v->CaptionTerminar(QStringLiteral("&Regresar"));
    v->flgCargaEnvioExistente = true;

    // Hidden, the window waits for the shipment window's "&Regresar".
    QEventLoop espera;
    // quit() has no effect on a loop that has not started. If the callback fires while the window
    // is still loading, regreso records it and the wait is skipped.
    bool regreso = false;
    v->RegresarAlAdministrador = [&regreso, &espera] {
        regreso = true;
        espera.quit();
    };
    v->CargaEnvioExistente();
    const QPointer<G1EN_1> yo(this);
    hide();
    if (cargada) {
        // If the loaded window is destroyed without using its return button, the wait has to end
        // too.
        connect(cargada, &QObject::destroyed, &espera, &QEventLoop::quit);
        cargada->show();
    }
    if (!regreso)
        espera.exec();
    if (cargada) {
        // The callback refers to the local loop and flag, so it must be cleared before they go out
        // of scope.
        v->RegresarAlAdministrador = nullptr;
        delete cargada.data();
    } else if (envios) {
        envios->RegresarAlAdministrador = nullptr;
    }
    if (yo)
        show();
}

// Passes on the figures the selected row already shows. Without a selection those fields keep
// their defaults.
void G1EN_1::cmdModificarEnvio_Click()
{
    if (m_ejemplares->rowCount() == 0)
        return;
    DatosModificarEnvio d;
    d.elIDenvioMOD = IDEnvioActual;
    d.conDetalle = !SQLdetalleActual.sql.isEmpty();
    if (QTreeWidgetItem *item = EnvioSeleccionado()) {
        d.lIDenviador = item->text(ColEnvioAnalista).trimmed();
        d.LBiblioteca = static_cast<qint32>(core::vb::Val(item->text(ColEnvioBiblioteca)));
        d.lTitulos = static_cast<qint32>(core::vb::Val(item->text(ColEnvioTitulos)));
        d.lEjemp = static_cast<qint32>(core::vb::Val(item->text(ColEnvioEjemplares)));
    }
    MostrarModificarEnvio(this, d);
    // The modifier can remove copies or the whole shipment, so the lists are read again and the
    // first row becomes the selected one.
    cmdMostrar_Click();
}

// done() emits finished, which ends the loop in MostrarModalPropio.
void G1EN_1::cmdRegresar_Click()
{
    if (envios)
        envios->MostrarEnviosExistentes();
    done(QDialog::Accepted);
}

// QDialog::exec() would return as soon as a reprint hides the dialog, hence the separate loop.
// finished covers the return button and closing by the title bar; destroyed covers deletion by the
// owner.
void G1EN_1::MostrarModalPropio()
{
    QPointer<G1EN_1> yo(this);
    QEventLoop bucle;
    bool terminada = false;
    connect(this, &QDialog::finished, &bucle, [&terminada, &bucle] {
        terminada = true;
        bucle.quit();
    });
    connect(this, &QObject::destroyed, &bucle, &QEventLoop::quit);
    setWindowModality(Qt::ApplicationModal);
    show();
    // An induced opening searches inside show() and may display a message, so the dialog can be
    // closed or gone by now. Starting the loop then would wait for a signal that has already
    // passed.
    if (yo && !terminada && isVisible())
        bucle.exec();
}

// Both fields are set before showing because the show event reads them.
void AbrirAdministradorEnvios(QWidget *dueno, VentanaEnvios *envios, const QString &modoCarga)
{
    QPointer<G1EN_1> w = new G1EN_1(dueno);
    w->modoCarga = modoCarga;
    w->envios = envios;
    w->MostrarModalPropio();
    // If the owner deleted the dialog during the loop, the pointer is null and delete does
    // nothing.
    delete w.data();
}

}  // namespace q9::workflow::ui
