/*
 * Runs a two-step dialog for preparing shipments of copies. Step one gathers copies into List1,
 * either from a query by analyst, library, school, date range or single number, or from a text
 * file of numbers; step two holds the HTML viewer and the report and shipment buttons. Each list
 * line carries the index of its record in m_metadata, and the detail label, the buttons and the
 * removal code all work from that list. The constructor builds the controls, connects them and
 * then loads data, in that order, because loading touches controls of both steps. Every way of
 * closing that goes through reject ends in Cerrar, which clears the gathered state.
 */
#include "workflow/ui/g1en_0.h"

#include "copies/consultas_ejemplares.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/utilidades_ui.h"
#include "core/ui/visor_html.h"
#include "core/vb.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/envio.h"
#include "workflow/ui/aperturas_envios.h"
#include "workflow/ui/g1re_0_controles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

namespace q9::workflow::ui {

using core::Botones;
using core::Icono;
using core::tw;
using core::vb::CRLF;
using detail::Boton;
using detail::Etiqueta;
using detail::Poner;

namespace {

// Caption shared by the two boxes about copies of more than one library or school.
const QString TituloEnvios = QStringLiteral("Análisis - Envíos de material");
const QColor Gris(0x80, 0x80, 0x80);

QString Seleccionados(int n) { return QString::number(n) + QStringLiteral(" ejemplares seleccionados para el envío:"); }

QString FiltroTexto() { return QStringLiteral("Archivos de Texto (*.txt)"); }

// The dialogs' default extension.
QString ConExtension(const QString &ruta)
{
    // Only a path with nothing after a last dot gets the extension: "lista" becomes "lista.txt",
    // while "lista.dat" stays as the user typed it.
    return QFileInfo(ruta).suffix().isEmpty() ? ruta + QStringLiteral(".txt") : ruta;
}

}  // namespace

G1EN_0::G1EN_0(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("G1EN_0"));
    setWindowTitle(QStringLiteral("Envíos de ejemplares"));
    core::DialogoFijo(this, 13395, 8850);
    // Step one comes before the listing because picListado is a child of panelOpciones1. Conectar
    // and Form_Load use controls from all four builders, so they have to follow them.
    ConstruirPaso1();
    ConstruirListado();
    ConstruirPaso2();
    ConstruirFueraDeVista();
    Conectar();
    core::CentrarEnPantalla(this);
    Form_Load();
}

G1EN_0::~G1EN_0() = default;

void G1EN_0::ConstruirPaso1()
{
    panelOpciones1 = Poner(new core::MyFrame(this), QStringLiteral("panelOpciones1"), tw(360, 180, 12675, 8265));
    lblGenerarPor = Etiqueta(panelOpciones1, QStringLiteral("lblGenerarPor"), QStringLiteral("Generar nuevo envío por:"),
                             tw(240, 420, 3000, 255));
    const char *textos[6] = {"Clave de recepción", "Clave de Analista", "Biblioteca destino", "Escuela destino",
                             "Fecha registro", "Número de adquisición"};
    // The index i is the option number that Opcion returns and that optGenEnvio_Click and
    // cmdAddNumAdqui_Click switch on, so reordering the captions means changing those too. The
    // buttons are stacked 300 apart: option 5 sits at 720 + 5 * 300 = 2220.
    for (int i = 0; i < 6; ++i) {
        optGenEnvio[i] = Poner(new QRadioButton(QString::fromUtf8(textos[i]), panelOpciones1),
                               QStringLiteral("optGenEnvio_%1").arg(i), tw(240, 720 + i * 300, 2600, 285));
        // clicked answers the user but not setChecked, which is why Form_Load has to call
        // optGenEnvio_Click itself after ticking the starting option.
        connect(optGenEnvio[i], &QRadioButton::clicked, this, [this, i] { optGenEnvio_Click(i); });
    }
    // The user cannot pick option 0: optGenEnvio_Click has no case for it and would show no input
    // field.
    optGenEnvio[0]->setEnabled(false);
    // Text1, both combos and the date frame share the position 3000, 720. optGenEnvio_Click hides
    // all four and then shows the one the chosen option needs, so they must not be visible
    // together.
    Text1 = Poner(new QLineEdit(panelOpciones1), QStringLiteral("Text1"), tw(3000, 720, 3000, 315));
    // The filter makes Enter in this box add the copy and selects the text when the box gains
    // focus.
    Text1->installEventFilter(this);
    cboFiltrarxBib = Poner(new QComboBox(panelOpciones1), QStringLiteral("cboFiltrarxBib"), tw(3000, 720, 4200, 315));
    cboFiltrarxEsc = Poner(new QComboBox(panelOpciones1), QStringLiteral("cboFiltrarxEsc"), tw(3000, 720, 4200, 315));
    picRangoFechas = Poner(new QFrame(panelOpciones1), QStringLiteral("picRangoFechas"), tw(3000, 720, 4200, 400));
    Etiqueta(picRangoFechas, QStringLiteral("lblDesde"), QStringLiteral("desde"), tw(0, 60, 600, 255));
    txtFecha1 = Poner(new QLineEdit(picRangoFechas), QStringLiteral("txtFecha1"), tw(600, 0, 1400, 315));
    Etiqueta(picRangoFechas, QStringLiteral("lblHasta"), QStringLiteral("hasta"), tw(2100, 60, 600, 255));
    txtFecha2 = Poner(new QLineEdit(picRangoFechas), QStringLiteral("txtFecha2"), tw(2700, 0, 1400, 315));
    // Lets eventFilter fill an empty end date with today when the field gains focus.
    txtFecha2->installEventFilter(this);
    cmdAddNumAdqui = Boton(panelOpciones1, QStringLiteral("cmdAddNumAdqui"), QStringLiteral("&Agregar"),
                           tw(7320, 720, 1200, 360));
    cmdAbrirLista = Boton(panelOpciones1, QStringLiteral("cmdAbrirLista"), QStringLiteral("Abrir &lista"),
                          tw(8640, 720, 1200, 360));
    frmEnvios = Poner(new QGroupBox(panelOpciones1), QStringLiteral("frmEnvios"), tw(6600, 2700, 5880, 4500));
    lblEnvios = Etiqueta(frmEnvios, QStringLiteral("lblEnvios"), QStringLiteral("Envíos existentes:"),
                         tw(120, 240, 2000, 255));
    lblNumEnvios = Etiqueta(frmEnvios, QStringLiteral("lblNumEnvios"), QStringLiteral("0"), tw(2200, 240, 1000, 255));
    listEnviosExistentes =
        Poner(new QTreeWidget(frmEnvios), QStringLiteral("listEnviosExistentes"), tw(120, 540, 5640, 3360));
    cmdAbrirEnvio = Boton(frmEnvios, QStringLiteral("cmdAbrirEnvio"), QStringLiteral("Abrir envío &existente"),
                          tw(3600, 3960, 2160, 420), false);
    cmdRegresar1 =
        Boton(panelOpciones1, QStringLiteral("cmdRegresar1"), QStringLiteral("&Regresar"), tw(10920, 7680, 1560, 420));
    cmdReporteLibre = Boton(panelOpciones1, QStringLiteral("cmdReporteLibre"),
                            QStringLiteral("  Generar reporte libre de ejemplares"), tw(6600, 7320, 3600, 420));
    // Without mouse tracking, move events arrive only while a button is held down. Both the button
    // and the panel need it, so that eventFilter can highlight the hint over the button and undo
    // it once the pointer is back on the panel.
    cmdReporteLibre->setMouseTracking(true);
    cmdReporteLibre->installEventFilter(this);
    panelOpciones1->setMouseTracking(true);
    panelOpciones1->installEventFilter(this);
    LblReporteLibre =
        Etiqueta(panelOpciones1, QStringLiteral("LblReporteLibre"),
                 QStringLiteral("Use esta opción cuando necesite generar un reporte de ejemplares sin importar "
                                "restricciones de su estado actual."),
                 tw(6600, 7800, 4200, 420));
    LblReporteLibre->setWordWrap(true);
    detail::ColorTexto(LblReporteLibre, Gris);
}

void G1EN_0::ConstruirListado()
{
    // As a child of panelOpciones1 the listing disappears with step one. It fits between its
    // neighbours: the options end at 2220 + 285 = 2505, above its top at 2700, and its right edge,
    // 240 + 6240 = 6480, stays clear of frmEnvios at 6600.
    picListado = Poner(new QFrame(panelOpciones1), QStringLiteral("picListado"), tw(240, 2700, 6240, 5400));
    lblEjempSel = Etiqueta(picListado, QStringLiteral("lblEjempSel"), QString(), tw(0, 0, 4200, 255));
    List1 = Poner(new QListWidget(picListado), QStringLiteral("List1"), tw(0, 300, 2400, 4560));
    // Watched for the loss of focus, which hides the detail label.
    List1->installEventFilter(this);
    lblDisplay = Etiqueta(picListado, QStringLiteral("lblDisplay"), QString(), tw(2520, 2460, 3600, 2400));
    lblDisplay->setWordWrap(true);
    lblDisplay->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Stays hidden until List1_Click has a record to describe.
    lblDisplay->setVisible(false);
    cmdQuitarActual = Boton(picListado, QStringLiteral("cmdQuitarActual"), QStringLiteral("Quitar &actual"),
                            tw(2520, 300, 1800, 360), false);
    cmdQuitarSeleccionados = Boton(picListado, QStringLiteral("cmdQuitarSeleccionados"),
                                   QStringLiteral("Quitar &selección"), tw(2520, 720, 1800, 360), false);
    cmdQuitarTodos = Boton(picListado, QStringLiteral("cmdQuitarTodos"), QStringLiteral("Quitar &todos"),
                           tw(2520, 1140, 1800, 360), false);
    cmdGuardarLista = Boton(picListado, QStringLiteral("cmdGuardarLista"), QStringLiteral("&Guardar lista"),
                            tw(2520, 1560, 1800, 360), false);
    cmdPasoDos = Boton(picListado, QStringLiteral("cmdPasoDos"), QStringLiteral("&Preparar envío >"),
                       tw(4440, 300, 1800, 420));
}

void G1EN_0::ConstruirPaso2()
{
    // Same rectangle as panelOpciones1, so switching visibility in MostrarPaso looks like turning
    // a page.
    panelOpciones2 = Poner(new core::MyFrame(this), QStringLiteral("panelOpciones2"), tw(360, 180, 12675, 8265));
    WebBrowser1 = Poner(new core::VisorHTML(panelOpciones2), QStringLiteral("WebBrowser1"), tw(120, 600, 12435, 6480));
    WebBrowser1->setContextMenuPolicy(Qt::NoContextMenu);
    cboOrdenar = Poner(new QComboBox(panelOpciones2), QStringLiteral("cboOrdenar"), tw(120, 180, 2400, 315));
    // The order of these entries is tied to Form_Load, which picks index 1, the title, as the
    // starting order.
    cboOrdenar->addItems({QStringLiteral("Num.adquisicion"), QStringLiteral("Titulo"), QStringLiteral("Autor"),
                          QStringLiteral("Clasificacion"), QStringLiteral("Biblioteca destino")});
    cmdReordenarReporte = Boton(panelOpciones2, QStringLiteral("cmdReordenarReporte"), QStringLiteral("Re&ordenar"),
                                tw(2640, 150, 1200, 360));
    picGenerarEnvio = Poner(new QFrame(panelOpciones2), QStringLiteral("picGenerarEnvio"), tw(120, 7320, 6000, 840));
    chkModificarFolio = Poner(new QCheckBox(QStringLiteral("Modificar un envio existente"), picGenerarEnvio),
                              QStringLiteral("chkModificarFolio"), tw(0, 0, 2800, 285));
    // Nothing in the dialog's setup enables this box again, so the user starts without being able
    // to tick it.
    chkModificarFolio->setEnabled(false);
    lblFolio = Etiqueta(picGenerarEnvio, QStringLiteral("lblFolio"), QStringLiteral("Folio:"), tw(0, 420, 600, 255));
    txtFolio = Poner(new QLineEdit(picGenerarEnvio), QStringLiteral("txtFolio"), tw(600, 390, 1600, 315));
    cmdGenerarEnvio = Boton(picGenerarEnvio, QStringLiteral("cmdGenerarEnvio"), QStringLiteral("&Generar envío"),
                            tw(3960, 240, 1920, 480), false);
    cmdProcesarCBarras = Boton(panelOpciones2, QStringLiteral("cmdProcesarCBarras"),
                               QStringLiteral("Procesar &Códigos de Barras"), tw(6240, 7170, 2400, 570));
    cmdGrabar = Boton(panelOpciones2, QStringLiteral("cmdGrabar"), QStringLiteral("      Grabar Reporte     en &Disco"),
                      tw(8760, 7170, 1800, 570), false);
    cmdImprimir = Boton(panelOpciones2, QStringLiteral("cmdImprimir"),
                        QStringLiteral("      &Imprimir Reporte       de Envio"), tw(10680, 7170, 1800, 570), false);
    // Their captions take two lines: the row above the last one is taller than the system's
    // (the listing above gives it the room) for two lines of the desktop's fonts.
    cmdGrabar->WordWrap = true;
    cmdImprimir->WordWrap = true;
    cmdRegresar =
        Boton(panelOpciones2, QStringLiteral("cmdRegresar"), QStringLiteral("&Regresar"), tw(8760, 7800, 1800, 420));
    cmdTerminar =
        Boton(panelOpciones2, QStringLiteral("cmdTerminar"), QStringLiteral("&Terminar"), tw(10680, 7800, 1800, 420));
}

// Beyond the right and bottom edges: fixed settings the user never sees.
void G1EN_0::ConstruirFueraDeVista()
{
    // The dialog is 13395 wide and 8850 high, so x = 14000 and y from 9000 on both fall outside
    // it. The controls still exist and keep their state, so code can read them like visible ones.
    const int x = 14000;
    cmdReporte = Boton(this, QStringLiteral("cmdReporte"), QStringLiteral("Generar reporte"), tw(x, 9000, 1500, 360),
                       false);
    const char *orden[5] = {"No Adq.", "Título", "Autor", "Clasificación", "No.Biblioteca"};
    for (int i = 0; i < 5; ++i) {
        Option1[i] = Poner(new QRadioButton(QString::fromUtf8(orden[i]), this), QStringLiteral("Option1_%1").arg(i),
                           tw(x, 9400 + i * 300, 1500, 285));
        connect(Option1[i], &QRadioButton::clicked, this, [this] { cmdReporte_click(); });
    }
    // The title, matching the starting choice of cboOrdenar.
    Option1[1]->setChecked(true);
    // Radio buttons with the same parent exclude one another. This extra parent keeps the library
    // and school pair apart from Option1; without it, ticking optBibliotecas would untick the
    // title order set just above.
    auto *grupo = new QWidget(this);
    grupo->setGeometry(tw(x, 11000, 3000, 700));
    optBibliotecas = Poner(new QRadioButton(QStringLiteral("Bibliotecas"), grupo), QStringLiteral("optBibliotecas"),
                           tw(0, 0, 1500, 285));
    OptEscuelas =
        Poner(new QRadioButton(QStringLiteral("Escuelas"), grupo), QStringLiteral("OptEscuelas"), tw(0, 300, 1500, 285));
    optBibliotecas->setChecked(true);
    chkFechas = Poner(new QCheckBox(QStringLiteral("Rango de fechas"), this), QStringLiteral("chkFechas"),
                      tw(x, 11800, 1800, 285));
    chkFolio = Poner(new QCheckBox(QStringLiteral("Generar folio de envio para el listado"), this),
                     QStringLiteral("chkFolio"), tw(x, 12100, 3000, 285));
    // Ticked before Conectar runs, so the toggled handler does not see it; Form_Load applies the
    // matching state to the folio field.
    chkFolio->setChecked(true);
    LimpiarHTMLCmd = Boton(this, QStringLiteral("LimpiarHTMLCmd"), QStringLiteral("Limpiar"), tw(x, 12400, 1200, 360));
    lblEscuelaWarning = Etiqueta(this, QStringLiteral("lblEscuelaWarning"), QString(), tw(x, 12800, 3000, 255));
}

void G1EN_0::Conectar()
{
    connect(cmdAddNumAdqui, &core::MyButton::clicked, this, [this] { cmdAddNumAdqui_Click(); });
    connect(cmdAbrirLista, &core::MyButton::clicked, this, [this] { cmdAbrirLista_Click(); });
    // Two signals are needed. currentRowChanged follows the keyboard and the mouse from line to
    // line, but ticking the box of the line that is already current changes no row; itemClicked
    // catches that, so cmdQuitarSeleccionados follows the ticks.
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(cmdQuitarActual, &core::MyButton::clicked, this, [this] { cmdQuitarActual_Click(); });
    connect(cmdQuitarSeleccionados, &core::MyButton::clicked, this, [this] { cmdQuitarSeleccionados_Click(); });
    connect(cmdQuitarTodos, &core::MyButton::clicked, this, [this] { cmdQuitarTodos_Click(); });
    connect(cmdPasoDos, &core::MyButton::clicked, this, [this] { cmdPasoDos_Click(); });
    connect(cmdGuardarLista, &core::MyButton::clicked, this, [this] { cmdGuardarLista_Click(); });
    connect(listEnviosExistentes, &QTreeWidget::itemSelectionChanged, this, [this] { listEnviosExistentes_Click(); });
    connect(cmdAbrirEnvio, &core::MyButton::clicked, this, [this] { cmdAbrirEnvio_Click(); });
    connect(cmdReporteLibre, &core::MyButton::clicked, this, [this] { cmdReporteLibre_Click(); });
    connect(cmdRegresar1, &core::MyButton::clicked, this, [this] { cmdRegresar1_Click(); });
    connect(cmdReporte, &core::MyButton::clicked, this, [this] { cmdReporte_click(); });
    connect(cmdReordenarReporte, &core::MyButton::clicked, this, [this] { cmdReporte_click(); });
    // activated fires only on a choice by the user, so setting the index from code does not run
    // the report.
    connect(cboOrdenar, &QComboBox::activated, this, [this] { cmdReporte_click(); });
    connect(cmdRegresar, &core::MyButton::clicked, this, [this] { cmdRegresar_Click(); });
    connect(cmdTerminar, &core::MyButton::clicked, this, [this] { cmdTerminar_Click(); });
    connect(cmdGenerarEnvio, &core::MyButton::clicked, this, [this] { cmdGenerarEnvio_Click(); });
    connect(cmdProcesarCBarras, &core::MyButton::clicked, this, [this] { cmdProcesarCBarras_Click(); });
    connect(cmdGrabar, &core::MyButton::clicked, this, [this] { cmdGrabar_Click(); });
    connect(cmdImprimir, &core::MyButton::clicked, this, [this] { cmdImprimir_Click(); });
    // The report button needs at least one line and both dates filled in. Only emptiness is tested
    // here; whether the dates are real is checked in cmdAddNumAdqui_Click when they are used.
    auto fechas = [this] {
        cmdReporte->setEnabled(List1->count() > 0 && !txtFecha1->text().trimmed().isEmpty()
                               && !txtFecha2->text().trimmed().isEmpty());
    };
    connect(txtFecha1, &QLineEdit::textChanged, this, fechas);
    connect(txtFecha2, &QLineEdit::textChanged, this, fechas);
    connect(optBibliotecas, &QRadioButton::clicked, this, [this] {
        cboFiltrarxBib->setVisible(true);
        cboFiltrarxEsc->setVisible(false);
        lblEscuelaWarning->setVisible(false);
    });
    connect(OptEscuelas, &QRadioButton::clicked, this, [this] {
        cboFiltrarxBib->setVisible(false);
        cboFiltrarxEsc->setVisible(true);
        lblEscuelaWarning->setVisible(true);
    });
    // toggled fires only on a change, so the box being unticked at the start does not by itself
    // disable the date fields.
    connect(chkFechas, &QCheckBox::toggled, this, [this](bool si) {
        txtFecha1->setEnabled(si);
        txtFecha2->setEnabled(si);
    });
    connect(chkFolio, &QCheckBox::toggled, this, [this](bool si) {
        txtFolio->setEnabled(si);
        lblFolio->setEnabled(si);
    });
    connect(LimpiarHTMLCmd, &core::MyButton::clicked, this, [this] { WebBrowser1->Navegar(QStringLiteral("about:blank")); });
}

void G1EN_0::Form_Load()
{
    InicializarListExistentes();
    MostrarEnviosExistentes();
    // The default range runs from the first of January of the current year to today, in the
    // dd/MM/yyyy form that cmdAddNumAdqui_Click parses. Setting the texts already fires the date
    // handler, which keeps cmdReporte off because the list is empty.
    const QDate hoy = core::dialogos().Ahora().date();
    txtFecha1->setText(QStringLiteral("01/01/") + QString::number(hoy.year()));
    txtFecha2->setText(hoy.toString(QStringLiteral("dd/MM/yyyy")));
    WebBrowser1->Navegar(QStringLiteral("about:blank"));
    core::ConsultaComboDatos bibliotecas{QStringLiteral("idbiblioteca, nombre "), QStringLiteral("catalogos.bibliotecas"),
                                         QString(), QString(), QStringLiteral("idbiblioteca")};
    // Index 0 stands for no particular library: cmdAddNumAdqui_Click turns it into id 0. The
    // school combo below follows the same rule.
    if (core::LlenarComboTabla(bibliotecas, cboFiltrarxBib, QStringLiteral("TODAS LAS BIBLIOTECAS")))
        cboFiltrarxBib->setCurrentIndex(0);
    core::ConsultaComboDatos escuelas{QStringLiteral("idescuela,nombre"), QStringLiteral("catalogos.escuelas"), QString(),
                                      QString(), QStringLiteral("idescuela")};
    if (core::LlenarComboTabla(escuelas, cboFiltrarxEsc, QStringLiteral("TODAS LAS ESCUELAS")))
        cboFiltrarxEsc->setCurrentIndex(0);
    List1->clear();
    core::AplicarTemaPanel(panelOpciones1, QStringLiteral("Seleccionar ejemplares para envío"), true, false);
    core::AplicarTemaPanel(panelOpciones2, QString(), false, false);
    core::AplicarTemaBotones(this);
    // Both panels exist by now and overlap, so one has to be chosen before the window is shown.
    MostrarPaso(1);
    // Done by hand because chkFolio was ticked before its handler was connected.
    txtFolio->setEnabled(chkFolio->isChecked());
    lblFolio->setEnabled(chkFolio->isChecked());
    // Has to happen before any copy is added, since AgregarEntradas numbers its lines from the
    // counter kept in this structure. Cerrar clears it at the other end.
    copies::InicializaMetadataEjemplar(m_metadata, 20);
    picListado->setVisible(false);
    // setChecked emits no clicked, so the handler is called directly to show Text1 and mark the
    // option in bold.
    optGenEnvio[5]->setChecked(true);
    optGenEnvio_Click(5);
    // Changing the index from code does not emit activated, hence the direct call to the report.
    // The list is still empty at this point.
    cboOrdenar->setCurrentIndex(1);
    cmdReporte_click();
    // Cleared after the report call, so the window starts with it empty whatever that call left in
    // it.
    FolioListado.clear();
}

void G1EN_0::InicializarListExistentes()
{
    // The tree is used as a flat table; without this each row would reserve room for an expander.
    listEnviosExistentes->setRootIsDecorated(false);
    listEnviosExistentes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listEnviosExistentes->setSelectionBehavior(QAbstractItemView::SelectRows);
    listEnviosExistentes->setAllColumnsShowFocus(true);
    // Five columns, in the order of the SELECT in MostrarEnviosExistentes. Column 0 has to stay
    // the shipment number, since EnvioExistenteSeleccionado reads it from there.
    listEnviosExistentes->setColumnCount(5);
    listEnviosExistentes->setHeaderLabels({QStringLiteral("Núm. Envío"), QStringLiteral("Fecha Envío"),
                                           QStringLiteral("Analista"), QStringLiteral("Biblio"),
                                           QStringLiteral("Títulos(Ejemp)")});
    const int anchos[5] = {1200, 1400, 1000, 900, 1300};
    for (int i = 0; i < 5; ++i) {
        listEnviosExistentes->setColumnWidth(i, tw(anchos[i]));
        // The header of the first two columns is aligned left, the other three are centred.
        listEnviosExistentes->headerItem()->setTextAlignment(i, i < 2 ? Qt::AlignLeft : Qt::AlignHCenter);
    }
}

void G1EN_0::MostrarEnviosExistentes()
{
    listEnviosExistentes->clear();
    double total = -1;
    // The last column joins two counts into one text: 12 titles and 30 copies read "12 (30)".
    // ORDER BY 1 sorts by shipment number, lowest first.
    core::LlenarListViewSQL(QStringLiteral("SELECT e.idenviodpi,e.fechaenviodpi,e.idenviador,e.idbiblioteca, "
                                           "(e.numtitulos || ' (' || e.numejemplares || ')') as detalles FROM "
                                           "analisis.enviosdpi e ORDER BY 1 ASC;"),
                            listEnviosExistentes, total);
    // Counted from the rows really in the tree, so the label, the frame and its caption agree with
    // what the user sees. With no rows the whole frame is disabled and its caption turns grey.
    const int n = listEnviosExistentes->topLevelItemCount();
    frmEnvios->setEnabled(n > 0);
    detail::ColorTexto(lblEnvios, n > 0 ? QColor(Qt::black) : Gris);
    lblNumEnvios->setText(QString::number(n));
    // Reloading drops the selection, so the button waits for listEnviosExistentes_Click to enable
    // it again.
    cmdAbrirEnvio->setEnabled(false);
}

// Gives the number of the selected shipment, or 0 when there is none; callers treat only values
// above 0 as a choice.
qint32 G1EN_0::EnvioExistenteSeleccionado() const
{
    const QTreeWidgetItem *item = listEnviosExistentes->currentItem();
    // In Qt the current item can be one that is not selected, for example after the selection is
    // cleared, so being current is not enough.
    if (!item || !item->isSelected())
        return 0;
    return static_cast<qint32>(core::vb::Val(item->text(0)));
}

void G1EN_0::CaptionTerminar(const QString &caption) { cmdTerminar->setText(caption); }

// Finds the name that goes with an id among entries of the form "id - name". With "7" and the
// entry "007 - Central", the separator is at 3, "007" reads as 7, and the text from position 6,
// "Central", is returned. An empty or non-numeric id, a null or empty combo, or no match gives an
// empty string.
QString G1EN_0::GetTextFromCboList(const QString &elIDtext, const QComboBox *elCombo)
{
    const QString id = elIDtext.trimmed();
    bool numerico = false;
    const double valor = id.toDouble(&numerico);
    if (id.isEmpty() || !numerico || !elCombo || elCombo->count() == 0)
        return {};
    for (int i = 0; i < elCombo->count(); ++i) {
        const QString texto = elCombo->itemText(i);
        // The first separator is the one that counts, so a name that itself contains " - " comes
        // back whole. Entries without a separator or without a number before it, such as a heading
        // for all, are passed over.
        const int guion = texto.indexOf(QStringLiteral(" - "));
        if (guion < 0)
            continue;
        bool esNumero = false;
        const long long parte = texto.left(guion).trimmed().toLongLong(&esNumero);
        // Comparing numbers instead of texts makes leading zeros irrelevant. The cast drops
        // decimals, so an id given as "7.0" also matches 7.
        if (esNumero && parte == static_cast<long long>(valor))
            return texto.mid(guion + 3).trimmed();
    }
    return {};
}

int G1EN_0::Opcion() const
{
    for (int i = 0; i < 6; ++i)
        if (optGenEnvio[i]->isChecked())
            return i;
    // With nothing ticked the answer is the single number option, the same one Form_Load starts
    // with.
    return 5;
}

void G1EN_0::optGenEnvio_Click(int indice)
{
    // Choosing a criterion starts a new list. A click on the option already chosen does so as
    // well, since clicked fires there too.
    cmdQuitarTodos_Click();
    picRangoFechas->setVisible(false);
    cboFiltrarxBib->setVisible(false);
    cboFiltrarxEsc->setVisible(false);
    Text1->setVisible(false);
    // Goes over all six so that the previously chosen option loses its bold type and dark blue.
    for (int i = 0; i < 6; ++i) {
        QFont f = optGenEnvio[i]->font();
        f.setBold(i == indice);
        optGenEnvio[i]->setFont(f);
        detail::ColorTexto(optGenEnvio[i], i == indice ? detail::AzulOscuro : palette().color(QPalette::ButtonText));
    }
    switch (indice) {
    case 2:
        cboFiltrarxBib->setVisible(true);
        cboFiltrarxBib->setFocus();
        break;
    case 3:
        cboFiltrarxEsc->setVisible(true);
        cboFiltrarxEsc->setFocus();
        break;
    case 4:
        picRangoFechas->setVisible(true);
        txtFecha1->setFocus();
        break;
    // The analyst key and the acquisition number are typed in the same box; cmdAddNumAdqui_Click
    // tells them apart by the option.
    case 1:
    case 5:
        Text1->setVisible(true);
        Text1->setFocus();
        break;
    default:
        break;
    }
}

// Single copy form of AgregarEntradas: true only if the copy got a line. When it is refused, the
// box explaining why has already been shown.
bool G1EN_0::AgregarEntrada(const QString &numero, qint32 idbiblioteca, qint32 idenvio)
{
    return AgregarEntradas({{numero, idbiblioteca, idenvio}}) == 1;
}

int G1EN_0::AgregarEntradas(const QList<copies::PedidoMetadataEjemplar> &pedidos)
{
    // One query for all; each copy left out shows its box, in the order asked.
    QStringList errores;
    // Read before the load, which works on the same structure. Accepted copies are numbered on
    // from here: with ultimo at 4 and three requests of which the second is refused, the lines get
    // 5 and 6. This relies on the load storing the accepted copies in the order asked and leaving
    // no gap for refused ones.
    qint32 indice = m_metadata.ultimo;
    copies::cargaMetadataEjemplares(m_metadata, pedidos, errores);
    int agregadas = 0;
    QListWidgetItem *ultimo = nullptr;
    for (qsizetype i = 0; i < pedidos.size(); ++i) {
        // errores runs parallel to pedidos: an empty text at i means that request i was accepted.
        if (!errores[i].isEmpty()) {
            core::dialogos().Mensaje(errores[i], Botones::Aceptar, Icono::Ninguno, QString());
            continue;
        }
        ultimo = detail::NuevoItemMarcable(List1, pedidos[i].numadqui.trimmed());
        // The line's only link to its record; MetadataDeEntrada reads it back. It is an index into
        // m_metadata and not the row, so removing lines does not disturb the others.
        ultimo->setData(Qt::UserRole, ++indice);
        ++agregadas;
    }
    // Only the last new line is made current, so a long batch does not refresh the details once
    // per copy. If every copy was refused, the current line stays as it was.
    if (ultimo)
        List1->setCurrentItem(ultimo);
    return agregadas;
}

void G1EN_0::cmdAddNumAdqui_Click()
{
    const int opcion = Opcion();
    // Options 1 to 4 replace the list with the result of their query, while option 5 adds to it,
    // so a shipment can be put together one number at a time.
    if (opcion >= 1 && opcion <= 4)
        cmdQuitarTodos_Click();
    ConsultaCandidatos consulta;
    QString n;
    QString sinFilas;
    switch (opcion) {
    case 1:
        consulta = CandidatosPorAnalista(Text1->text().trimmed());
        sinFilas = QStringLiteral("No se encontraron ejemplares para enviar que hubieran ") + CRLF
                   + QStringLiteral("sido procesados por el usuario '") + Text1->text() + QStringLiteral("'");
        break;
    case 2:
    case 3: {
        QComboBox *combo = opcion == 2 ? cboFiltrarxBib : cboFiltrarxEsc;
        // The id is the number at the start of the entry: "12 - Central" gives 12. Index 0, and -1
        // for a combo without entries, both give 0.
        const long long id =
            combo->currentIndex() <= 0 ? 0 : static_cast<long long>(std::round(core::vb::Val(combo->currentText())));
        consulta = opcion == 2 ? CandidatosPorBiblioteca(id) : CandidatosPorEscuela(id);
        sinFilas = QStringLiteral("No se encontraron ejemplares para enviar a '") + combo->currentText()
                   + QStringLiteral("'");
        break;
    }
    case 4: {
        // A date that does not exist, such as 31/02, comes back invalid and stops here with the
        // focus on the field at fault. The list was emptied above and its frame is hidden already,
        // so PasoFinalBusqueda can be skipped.
        const QDate d1 = QDate::fromString(txtFecha1->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d1.isValid()) {
            core::dialogos().Mensaje(QStringLiteral("El dato proporcionado para la fecha inicial es incorrecto"),
                                     Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error en fecha inicial"));
            txtFecha1->setFocus();
            return;
        }
        const QDate d2 = QDate::fromString(txtFecha2->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d2.isValid()) {
            core::dialogos().Mensaje(QStringLiteral("El dato proporcionado para la fecha final es incorrecto"),
                                     Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error en fecha final"));
            txtFecha2->setFocus();
            return;
        }
        consulta = CandidatosPorFecha(d1, d2);
        sinFilas = QStringLiteral("No se encontraron ejemplares procesados en este rango de fechas");
        break;
    }
    default: {
        // Trimmed and put in capitals so that " a123" matches "A123" in the comparison with the
        // list and goes to the query in one form.
        n = Text1->text().trimmed().toUpper();
        if (n.isEmpty()) {
            PasoFinalBusqueda();
            return;
        }
        // A repeated number is refused before any query, and Text1 keeps it instead of moving on.
        for (int i = 0; i < List1->count(); ++i) {
            if (List1->item(i)->text() == n) {
                core::dialogos().Mensaje(QStringLiteral("El Número de adquisición ya está en la lista"),
                                         Botones::Aceptar, Icono::Informacion, QStringLiteral("Valor repetido"));
                PasoFinalBusqueda();
                return;
            }
        }
        consulta = CandidatosPorNumero(n);
        sinFilas = QStringLiteral("El Número de Adquisición '") + n + QStringLiteral("' no está disponible para ser enviado");
        break;
    }
    }
    // Starts as the number asked for, so with option 5 Text1 moves on from it even if the copy
    // turns out not to be available.
    QString ultimo = n;
    // The reception is looked up only for option 5, as && stops at the first false. Testing it
    // first gives the user a more exact reason than the general "not available" message.
    const bool sinRecepcion = opcion == 5 && TieneRecepcion(n) == 0;
    if (sinRecepcion) {
        core::dialogos().Mensaje(QStringLiteral("El Número de Adquisición '") + n
                                     + QStringLiteral("' no ha sido ingresado como una recepción en este Módulo de "
                                                      "Análisis"),
                                 Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Ejemplar sin recepción"));
    } else {
        long cuenta = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrsParams(consulta.sql, consulta.parametros, cuenta, error);
        // A failed query shows its own error; a query that worked but found nothing shows the text
        // prepared for the option.
        if (!error.isEmpty() || !rs.valido()) {
            core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion,
                                     QStringLiteral("[G1EN_0] Error al cargar ejemplares"));
        } else if (rs.RecordCount() == 0) {
            core::dialogos().Mensaje(sinFilas, Botones::Aceptar, Icono::Informacion,
                                     QStringLiteral("Error en ejemplares para envío"));
        } else {
            // Keeps List1_Click quiet while lines are added and boxes are open. It must be cleared
            // again before the call to List1_Click further down, which would otherwise return at
            // once.
            CargandoEjemplares = true;
            rs.MoveFirst();
            // The first row sets the library and the school that the following rows are compared
            // with.
            const QVariant bibliotecaBusqueda = rs.Campo(1);
            const QVariant escuelaBusqueda = rs.Campo(3);
            bool avisoBiblioteca = false;
            bool preguntaEscuela = false;
            QList<copies::PedidoMetadataEjemplar> pedidos;
            for (bool primera = true; !rs.Eof(); rs.MoveNext(), primera = false) {
                const QString numero = rs.Texto(0).trimmed();
                // Noted before the filters below, so it ends up as the last row read, even if that
                // row is left out.
                ultimo = opcion == 5 ? n : numero;
                // A shipment goes to one library, so rows of another are left out whatever button
                // is pressed. The box appears only for the first of them. With libraries 3, 3, 5,
                // 3 the third row is dropped and the other three pass this test.
                if (!primera && rs.Campo(1) != bibliotecaBusqueda) {
                    if (!avisoBiblioteca)
                        core::dialogos().Mensaje(
                            QStringLiteral("No se puede realizar el envío si intenta incluir") + CRLF
                                + QStringLiteral("ejemplares de más de una biblioteca.") + CRLF + CRLF
                                + QStringLiteral("El ejemplar ") + numero + QStringLiteral(" pertenece a la biblioteca ")
                                + rs.Texto(1),
                            Botones::AceptarCancelar, Icono::Informacion, TituloEnvios);
                    avisoBiblioteca = true;
                    continue;
                }
                if (!primera && rs.Campo(3) != escuelaBusqueda) {
                    // When filtering by school, rows of a different one are dropped without a
                    // question.
                    if (opcion == 3)
                        continue;
                    if (!preguntaEscuela) {
                        preguntaEscuela = true;
                        if (core::dialogos().Mensaje(QStringLiteral("El envío incluirá ejemplares de más de una "
                                                                    "escuela.")
                                                         + CRLF + CRLF + QStringLiteral(" ¿ Desea continuar con el proceso ? "),
                                                     Botones::SiNo, Icono::Critico, TituloEnvios)
                            == core::Respuesta::No)
                            continue;
                    }
                }
                // A null shipment becomes 0, which List1_Click takes as not sent yet. Option 5
                // keeps the number in the form the user asked for, already trimmed and in
                // capitals.
                pedidos.append({opcion == 5 ? n : numero, rs.Campo(1).toInt(), rs.EsNulo(2) ? 0 : rs.Campo(2).toInt()});
            }
            AgregarEntradas(pedidos);
            CargandoEjemplares = false;
            cmdReporte->setEnabled(true);
            // Called by hand because the change of current line made by AgregarEntradas was
            // ignored while the flag was set.
            List1_Click();
        }
    }
    // The text box moves on to the next number.
    const QString siguiente = SiguienteNumero(Text1->text(), ultimo);
    // An empty answer means there is no next number, and the text stays as it is. It is selected
    // in either case, so typing replaces it.
    if (!siguiente.isEmpty())
        Text1->setText(siguiente);
    Text1->selectAll();
    if (opcion == 5)
        Text1->setFocus();
    PasoFinalBusqueda();
}

// Brings the listing into line with the number of lines. It runs after failed searches as well, so
// an empty list hides the frame and clears its heading.
void G1EN_0::PasoFinalBusqueda()
{
    const bool hay = List1->count() > 0;
    cmdGuardarLista->setEnabled(hay);
    cmdQuitarTodos->setEnabled(hay);
    picListado->setVisible(hay);
    if (!hay) {
        lblDisplay->setVisible(false);
        lblEjempSel->clear();
    } else {
        lblEjempSel->setText(Seleccionados(List1->count()));
    }
}

// The pointer looks into m_metadata.elementos, so use it at once and do not keep it: adding copies
// or clearing the structure can leave it dangling. A row that does not exist or an index out of
// range gives null, which callers must test.
const copies::MetadataEjemplar *G1EN_0::MetadataDeEntrada(int fila) const
{
    const QListWidgetItem *item = List1->item(fila);
    if (!item)
        return nullptr;
    const int indice = item->data(Qt::UserRole).toInt();
    if (indice < 0 || indice >= m_metadata.elementos.size())
        return nullptr;
    return &m_metadata.elementos.at(indice);
}

void G1EN_0::List1_Click()
{
    if (CargandoEjemplares)
        return;
    const int fila = List1->currentRow();
    const copies::MetadataEjemplar *m = fila >= 0 ? MetadataDeEntrada(fila) : nullptr;
    // Reached with an empty list, with no current line, or with a line whose record cannot be
    // found; then there is nothing to show or to remove singly.
    if (fila < 0 || !m) {
        cmdQuitarActual->setEnabled(false);
        cmdQuitarSeleccionados->setEnabled(false);
        lblDisplay->setVisible(false);
        return;
    }
    cmdQuitarActual->setEnabled(true);
    bool marcado = false;
    // Stops at the first ticked line: one is enough for the button, which works on the ticks and
    // not on the highlighted line.
    for (int i = 0; i < List1->count() && !marcado; ++i)
        marcado = List1->item(i)->checkState() == Qt::Checked;
    cmdQuitarSeleccionados->setEnabled(marcado);
    QString texto = QStringLiteral("Título: ") + m->titulo + CRLF + QStringLiteral("Autor: ") + m->autor + CRLF
                    + QStringLiteral("Editorial: ") + m->editorial + CRLF + CRLF + QStringLiteral("Ficha: ")
                    + QString::number(m->ficha_no) + CRLF + QStringLiteral("Bib: ") + m->clavebiblioteca
                    + QStringLiteral(" - ") + m->biblioteca();
    // Only a copy that already belongs to a shipment gets this extra paragraph; 0 means none.
    if (m->idenviodpi > 0)
        texto += CRLF + CRLF + QStringLiteral("*** Ejemplar ENVIADO (Incluido en Envio ")
                 + QString::number(m->idenviodpi) + QStringLiteral(") ***");
    lblDisplay->setText(texto);
    lblDisplay->setVisible(true);
}

void G1EN_0::cmdQuitarActual_Click()
{
    if (QListWidgetItem *item = List1->currentItem()) {
        // Deleting a QListWidgetItem also takes it out of its list. Its record stays in
        // m_metadata, so the indices held by the other lines remain right.
        delete item;
        // The last line becomes current; with an empty list this is row -1, which leaves none. No
        // signal comes if that row is current already, so List1_Click is called explicitly to
        // refresh the details after the removal.
        List1->setCurrentRow(List1->count() - 1);
        List1_Click();
    }
    TrasQuitar();
}

// Common ending of the two partial removals. It adjusts the buttons to what is left and, once the
// last line has gone, hides the listing.
void G1EN_0::TrasQuitar()
{
    if (!List1->currentItem()) {
        cmdReporte->setEnabled(false);
        cmdQuitarActual->setEnabled(false);
    }
    if (List1->count() == 0) {
        cmdGuardarLista->setEnabled(false);
        cmdQuitarTodos->setEnabled(false);
        lblDisplay->setVisible(false);
        picListado->setVisible(false);
        // isVisibleTo asks whether the box would show with the dialog, so focus goes to it only
        // for the options that use it and not to a hidden field.
        if (Text1->isVisibleTo(this))
            Text1->setFocus();
        return;
    }
    cmdGuardarLista->setEnabled(true);
    lblEjempSel->setText(Seleccionados(List1->count()));
}

void G1EN_0::cmdQuitarSeleccionados_Click()
{
    if (List1->currentItem()) {
        // Goes backwards because taking a line out moves the later ones up. Going forwards with
        // rows 1 and 2 ticked, removing 1 would turn 2 into 1 and the loop would step over it.
        for (int i = List1->count() - 1; i >= 0; --i)
            if (List1->item(i)->checkState() == Qt::Checked)
                delete List1->takeItem(i);
        List1->setCurrentRow(List1->count() - 1);
        List1_Click();
    }
    TrasQuitar();
    cmdQuitarSeleccionados->setEnabled(false);
}

// Also serves as the reset when the option changes and before the searches of options 1 to 4.
// m_metadata is left alone, so lines added later simply go on from its last index.
void G1EN_0::cmdQuitarTodos_Click()
{
    List1->clear();
    WebBrowser1->Navegar(QStringLiteral("about:blank"));
    cmdGuardarLista->setEnabled(false);
    cmdQuitarActual->setEnabled(false);
    cmdReporte->setEnabled(false);
    LimpiarHTMLCmd->setEnabled(false);
    cmdQuitarTodos->setEnabled(false);
    picListado->setVisible(false);
}

void G1EN_0::MostrarPaso(int paso)
{
    // Two independent tests, so exactly one panel shows for 1 or 2, and any other value would hide
    // both.
    panelOpciones1->setVisible(paso == 1);
    panelOpciones2->setVisible(paso == 2);
}

void G1EN_0::cmdPasoDos_Click()
{
    // Emptied before cmdReporte_click runs, so no numbers from an earlier visit to step two are in
    // it at that moment.
    ListaNUMADQUIS.clear();
    MostrarPaso(2);
    picGenerarEnvio->setVisible(true);
    cmdRegresar->setVisible(true);
    cmdReporte_click();
}

void G1EN_0::cmdGuardarLista_Click()
{
    QString ruta = core::dialogos().GuardarArchivo(QString(), QString(), FiltroTexto());
    // An empty path means the user cancelled, so nothing is written and no message appears.
    if (ruta.isEmpty())
        return;
    ruta = ConExtension(ruta);
    QStringList numeros;
    // Every line is saved, ticked or not, and only its number. That is why cmdAbrirLista has to
    // look up the library and shipment of each one again.
    for (int i = 0; i < List1->count(); ++i)
        numeros << List1->item(i)->text();
    QString error;
    if (!GuardarListaNumeros(ruta, numeros, error)) {
        core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Ninguno, QString());
        return;
    }
    core::dialogos().Mensaje(QStringLiteral("Archivo guardado con éxito"), Botones::Aceptar, Icono::Ninguno, QString());
}

void G1EN_0::cmdAbrirLista_Click()
{
    const QString ruta = core::dialogos().AbrirArchivo(QString(), QString(), FiltroTexto());
    if (ruta.isEmpty())
        return;
    QStringList lineas;
    QString error;
    if (!LeerListaNumeros(ruta, lineas, error)) {
        core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Ninguno, QString());
        return;
    }
    int agregadas = 0;
    // Lines that are too long or that CopiaDeLinea does not recognise are passed over without a
    // message; a copy refused by AgregarEntrada shows its own box. Accepted ones are added to
    // whatever the list already holds.
    for (const QString &l : lineas) {
        if (l.size() > LargoMaximoLinea)
            continue;
        qint32 idbiblioteca = 0;
        qint32 idenvio = 0;
        if (!CopiaDeLinea(l, idbiblioteca, idenvio))
            continue;
        if (AgregarEntrada(l, idbiblioteca, idenvio))
            ++agregadas;
    }
    // Covers an empty file as well as one in which no line was accepted.
    if (agregadas == 0) {
        core::dialogos().Mensaje(
            QStringLiteral("No se pudo cargar información de este archivo, verifique ") + CRLF
                + QStringLiteral("que contenga información de listado de números de adquisición") + CRLF
                + QStringLiteral("y que haya sido generado con QUIRVA"),
            Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error en archivo de datos"));
        cmdReporte->setEnabled(false);
        return;
    }
    cmdReporte->setEnabled(true);
    cmdQuitarTodos->setEnabled(true);
    picListado->setVisible(true);
    // The heading counts the whole list: with 4 lines before and 6 loaded it says 10.
    lblEjempSel->setText(Seleccionados(List1->count()));
    core::dialogos().Mensaje(QStringLiteral("Archivo cargado con éxito con '") + QString::number(List1->count())
                                 + QStringLiteral("' numeros de adquisicion"),
                             Botones::Aceptar, Icono::Informacion, QStringLiteral("Listado de ejemplares para envío"));
    cmdReporte->setFocus();
}

void G1EN_0::listEnviosExistentes_Click()
{
    // A selection whose first column holds no number reads as 0 and leaves the button off.
    cmdAbrirEnvio->setEnabled(listEnviosExistentes->topLevelItemCount() > 0 && EnvioExistenteSeleccionado() > 0);
}

void G1EN_0::cmdAbrirEnvio_Click() { AbrirAdministradorEnvios(this, this, QStringLiteral("INDUCIDO")); }

void G1EN_0::cmdReporteLibre_Click() { MostrarReporteLibre(this); }

void G1EN_0::cmdRegresar1_Click() { Cerrar(); }

// The single way out of the dialog, used by the return button and by reject, so the metadata and
// the number list are cleared either way.
void G1EN_0::Cerrar()
{
    copies::LimpiaMetadataEjemplar(m_metadata);
    ListaNUMADQUIS.clear();
    // The class name is needed: this class's own reject calls Cerrar, so a plain reject() here
    // would recurse without end.
    QDialog::reject();
}

// QDialog sends both Esc and the window's close button through reject, so this override makes them
// clear the state too.
void G1EN_0::reject() { Cerrar(); }

bool G1EN_0::eventFilter(QObject *o, QEvent *e)
{
    if (o == Text1 && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            cmdAddNumAdqui_Click();
            // Returning true swallows the key; otherwise Enter would go on to the dialog and could
            // press its default button as well.
            return true;
        }
    }
    if (o == Text1 && e->type() == QEvent::FocusIn)
        Text1->selectAll();
    // Only an empty end date is filled in; one the user has typed is left alone.
    if (o == txtFecha2 && e->type() == QEvent::FocusIn && txtFecha2->text().trimmed().isEmpty())
        txtFecha2->setText(core::dialogos().Ahora().date().toString(QStringLiteral("dd/MM/yyyy")));
    // The details belong to the highlighted line, so they go when the list loses focus; the next
    // List1_Click shows them again.
    if (o == List1 && e->type() == QEvent::FocusOut)
        lblDisplay->setVisible(false);
    // Over the button the hint turns bold and dark blue, and over the panel it goes back to plain
    // type. Both cases pass through the same lines, with the object under the pointer deciding.
    if (e->type() == QEvent::MouseMove && (o == cmdReporteLibre || o == panelOpciones1)) {
        QFont f = LblReporteLibre->font();
        f.setBold(o == cmdReporteLibre);
        LblReporteLibre->setFont(f);
        detail::ColorTexto(LblReporteLibre,
                           o == cmdReporteLibre ? detail::AzulOscuro : palette().color(QPalette::Button));
    }
    // Apart from Enter in Text1, the events handled above still go on to their controls, so focus
    // and mouse keep working as usual.
    return QDialog::eventFilter(o, e);
}

void RegistrarVentanaEnvios()
{
    // The registry gets a function and not a window: each call builds a new one without a parent,
    // and the caller has to take charge of it.
    shell::ui::RegistrarActividad(QStringLiteral("G1EN_0"), []() -> QWidget * { return new G1EN_0(); });
}

}  // namespace q9::workflow::ui
