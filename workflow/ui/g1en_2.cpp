/*
 * Runs a two-step dialog that gathers copies and turns them into a printable HTML listing. In step
 * 1 copies enter List1 by query, typed number or text file, and each entry carries the index of
 * its data in Metadata. Step 2 takes a snapshot of the numbers in ListaNUMADQUIS and
 * m_numerosListado, from which cmdReporte_click builds the listing and GenerarVistaHTML the page.
 * Reordering reuses that snapshot, so it must be cleared before List1 is read again, as
 * cmdPasoDos_Click does. Closing goes through done(), which drops the gathered data.
 */
#include "workflow/ui/g1en_2.h"

#include "copies/consultas_ejemplares.h"
#include "core/archivos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/ui/visor_html.h"
#include "core/vb.h"
#include "reports/ui/reportes_ui.h"
#include "workflow/envio_listado.h"
#include "workflow/reporte_libre.h"
#include "workflow/ui/aperturas_envios.h"
#include "workflow/ui/ventanas_por_nombre.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace q9::workflow::ui {

using core::Botones;
using core::dialogos;
using core::Etiqueta;
using core::Icono;
using core::Poner;
using core::tw;
using core::vb::CRLF;

namespace {

core::MyButton *Boton(QWidget *padre, const QString &nombre, const QString &texto, const QRect &lugar)
{
    return Poner(new core::MyButton(texto, padre), nombre, lugar);
}

const QString FiltroListas = QStringLiteral("Archivos de Texto (*.txt)");
const QString ColaReporte = QStringLiteral(" ejemplares seleccionados para el reporte:");
const QString ColaEnvio = QStringLiteral(" ejemplares seleccionados para el envío:");

// The id that begins a combo entry's text; 0 for the first entry ("TODAS LAS …") or none.
qint32 IdElegido(const QComboBox *combo)
{
    // No selection is index -1, so the test covers both an empty combo and the first entry.
    if (combo->currentIndex() <= 0)
        return 0;
    // Val reads the leading number and stops at the dash, so an entry reading "12 - Norte" gives
    // 12.
    return static_cast<qint32>(core::vb::Val(combo->currentText()));
}

}  // namespace

// Builds the controls of both steps up front; Form_Load fills them when the window first shows.
// The two step panels occupy the same rectangle, so one of them has to be hidden whenever the
// other is visible.
G1EN_2::G1EN_2(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("G1EN_2"));
    setWindowTitle(QStringLiteral("QUIRVA9 - Generador de reportes libres de ejemplares"));
    core::DialogoFijo(this, 11400, 8400);

    // Step 1.
    panelOpciones1 = Poner(new core::MyFrame(this), QStringLiteral("panelOpciones1"), tw(120, 120, 11160, 8160));
    Label1 = Etiqueta(panelOpciones1, QStringLiteral("Label1"), QStringLiteral("Entrada de ejemplares por:"),
                      tw(240, 480, 3000, 255));
    const char *opciones[] = {"Clave de Analista", "Biblioteca destino", "Escuela destino", "Fecha registro",
                              "Entrada manual de num adquisición"};
    // The buttons are numbered from 1 while the captions start at 0, hence i - 1. Slot 0 of
    // optGenEnvio is not set here, so loops over the array must start at 1. The tops run from 780
    // for the first option to 1980 for the fifth.
    for (int i = 1; i <= 5; ++i) {
        optGenEnvio[i] = Poner(new QRadioButton(QString::fromUtf8(opciones[i - 1]), panelOpciones1),
                               QStringLiteral("optGenEnvio(%1)").arg(i), tw(240, 480 + 300 * i, 3600, 285));
        // clicked answers the user but not setChecked, so code that selects an option must call
        // optGenEnvio_Click itself. The index is captured by value because i is gone when the
        // signal arrives.
        connect(optGenEnvio[i], &QRadioButton::clicked, this, [this, i] { optGenEnvio_Click(i); });
    }
    // Text1, the two combos and the date frame overlap in the same place; optGenEnvio_Click shows
    // the one that fits the entry mode.
    Text1 = Poner(new QLineEdit(panelOpciones1), QStringLiteral("Text1"), tw(4080, 900, 3000, 315));
    cboFiltrarxBib = Poner(new QComboBox(panelOpciones1), QStringLiteral("cboFiltrarxBib"), tw(4080, 900, 4200, 315));
    cboFiltrarxEsc = Poner(new QComboBox(panelOpciones1), QStringLiteral("cboFiltrarxEsc"), tw(4080, 900, 4200, 315));
    picRangoFechas = Poner(new QFrame(panelOpciones1), QStringLiteral("picRangoFechas"), tw(4080, 840, 5400, 420));
    lblDe = Etiqueta(picRangoFechas, QStringLiteral("lblDe"), QStringLiteral("desde"), tw(0, 90, 600, 255));
    txtFecha1 = Poner(new QDateEdit(picRangoFechas), QStringLiteral("txtFecha1"), tw(600, 60, 1800, 315));
    lblHasta = Etiqueta(picRangoFechas, QStringLiteral("lblHasta"), QStringLiteral("hasta"), tw(2520, 90, 600, 255));
    txtFecha2 = Poner(new QDateEdit(picRangoFechas), QStringLiteral("txtFecha2"), tw(3120, 60, 1800, 315));
    for (QDateEdit *f : {txtFecha1, txtFecha2}) {
        f->setCalendarPopup(true);
        f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        connect(f, &QDateEdit::dateChanged, this, [this] { txtFecha_Change(); });
    }
    cmdAddNumAdqui =
        Boton(panelOpciones1, QStringLiteral("cmdAddNumAdqui"), QStringLiteral("&Agregar"), tw(8520, 840, 1200, 420));
    cmdAbrirLista =
        Boton(panelOpciones1, QStringLiteral("cmdAbrirLista"), QStringLiteral("Abrir &lista"), tw(9840, 840, 1200, 420));

    picListado = Poner(new QFrame(panelOpciones1), QStringLiteral("picListado"), tw(240, 2400, 10680, 5040));
    lblEjempSel = Etiqueta(picListado, QStringLiteral("lblEjempSel"),
                           QStringLiteral("Ejemplares seleccionados para el Listado:"), tw(0, 0, 5000, 255));
    List1 = Poner(new QListWidget(picListado), QStringLiteral("List1"), tw(0, 300, 2400, 4680));
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lblDisplay = Etiqueta(picListado, QStringLiteral("lblDisplay"), QStringLiteral("Datos del numadqui"),
                          tw(2520, 300, 5400, 3000));
    lblDisplay->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDisplay->setWordWrap(true);
    cmdQuitarActual = Boton(picListado, QStringLiteral("cmdQuitarActual"), QStringLiteral("Quitar &actual"),
                            tw(8160, 300, 2400, 420));
    cmdQuitarSeleccionados = Boton(picListado, QStringLiteral("cmdQuitarSeleccionados"),
                                   QStringLiteral("Quitar &selección"), tw(8160, 780, 2400, 420));
    cmdQuitarTodos =
        Boton(picListado, QStringLiteral("cmdQuitarTodos"), QStringLiteral("Quitar &todos"), tw(8160, 1260, 2400, 420));
    cmdGuardarLista = Boton(picListado, QStringLiteral("cmdGuardarLista"), QStringLiteral("&Guardar lista"),
                            tw(8160, 1740, 2400, 420));
    cmdEtiqBarras = Boton(picListado, QStringLiteral("cmdEtiqBarras"), QStringLiteral("Generar códigos de barras"),
                          tw(8160, 2400, 2400, 420));
    cmdEtiqClas = Boton(picListado, QStringLiteral("cmdEtiqClas"),
                        QStringLiteral("Generar etiquetas con clasificación"), tw(8160, 2880, 2400, 420));
    cmdPasoDos = Boton(picListado, QStringLiteral("cmdPasoDos"), QStringLiteral("&Generar listado >"),
                       tw(8160, 4560, 2400, 420));
    cmdRegresar1 =
        Boton(panelOpciones1, QStringLiteral("cmdRegresar1"), QStringLiteral("&Regresar"), tw(9600, 7560, 1320, 420));

    // Step 2.
    panelOpciones2 = Poner(new core::MyFrame(this), QStringLiteral("panelOpciones2"), tw(120, 120, 11160, 8160));
    Label2 = Etiqueta(panelOpciones2, QStringLiteral("Label2"), QStringLiteral("Ordenar listado por:"),
                      tw(240, 180, 1800, 255));
    cboOrdenar = Poner(new QComboBox(panelOpciones2), QStringLiteral("cboOrdenar"), tw(2040, 120, 2400, 315));
    cboOrdenar->addItems(OrdenesListadoLibre());
    // No order is chosen while the window is being built; Form_Load picks entry 1.
    cboOrdenar->setCurrentIndex(-1);
    cmdReordenarReporte = Boton(panelOpciones2, QStringLiteral("cmdReordenarReporte"), QStringLiteral("Re&ordenar"),
                                tw(4560, 60, 1320, 420));
    PictureBTNS = Poner(new QFrame(panelOpciones2), QStringLiteral("PictureBTNS"), tw(240, 600, 8640, 7440));
    WebBrowser1 = Poner(new core::VisorHTML(PictureBTNS), QStringLiteral("WebBrowser1"), tw(0, 0, 8640, 7140));
    WebBrowser1->setContextMenuPolicy(Qt::NoContextMenu);
    lblNumEjemplares = Etiqueta(PictureBTNS, QStringLiteral("lblNumEjemplares"),
                                QStringLiteral("X ejemplares incluidos en el listado"), tw(0, 7180, 4000, 255));
    lblFolio = Etiqueta(panelOpciones2, QStringLiteral("lblFolio"),
                        QStringLiteral("Si se trata de una modificacion de folio, agregarlo el folio:"),
                        tw(9000, 600, 2040, 660));
    lblFolio->setWordWrap(true);
    cmdProcesarCBarras = Boton(panelOpciones2, QStringLiteral("cmdProcesarCBarras"),
                               QStringLiteral("Procesar &Códigos de Barras"), tw(9000, 1440, 2040, 600));
    cmdImprimir = Boton(panelOpciones2, QStringLiteral("cmdImprimir"),
                        QStringLiteral("      &Imprimir Reporte       de Envio"), tw(9000, 2160, 2040, 600));
    cmdGrabar = Boton(panelOpciones2, QStringLiteral("cmdGrabar"), QStringLiteral("      Grabar Reporte     en &Disco"),
                      tw(9000, 2880, 2040, 600));
    // Their captions take two lines.
    cmdImprimir->WordWrap = true;
    cmdGrabar->WordWrap = true;
    cmdAlertas = Poner(new QPushButton(QStringLiteral("Listado de novedades"), panelOpciones2),
                       QStringLiteral("cmdAlertas"), tw(9000, 3600, 2040, 420));
    chkSinAutor = Poner(new QCheckBox(QStringLiteral("Resaltar el título cuando no exista autor"), panelOpciones2),
                        QStringLiteral("chkSinAutor"), tw(9000, 4080, 2040, 420));
    cmdRegresar =
        Boton(panelOpciones2, QStringLiteral("cmdRegresar"), QStringLiteral("&Regresar"), tw(9000, 6960, 2040, 420));
    cmdTerminar =
        Boton(panelOpciones2, QStringLiteral("cmdTerminar"), QStringLiteral("&Terminar"), tw(9000, 7440, 2040, 420));
    // There is no page to print or save yet. GenerarVistaHTML enables both buttons once the
    // listing has at least one copy, and VolverAlPaso1 disables them again.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdImprimir, cmdGrabar})
        w->setEnabled(false);

    // Below the visible area.
    MyFrame2 = Poner(new core::MyFrame(this), QStringLiteral("MyFrame2"), tw(120, 9000, 11160, 2400));
    cmdReporte = Poner(new QPushButton(QStringLiteral("Generar reporte"), this), QStringLiteral("cmdReporte"),
                       tw(120, 11520, 1800, 420));
    // Without auto-default, Enter on this button is left to the dialog's keyPressEvent, which
    // presses m_predeterminado, instead of being handled by the button itself.
    cmdReporte->setAutoDefault(false);
    cmdReporte->setEnabled(false);
    FraFichSel = Poner(new QGroupBox(QStringLiteral("Ordenar por:"), MyFrame2), QStringLiteral("FraFichSel"),
                       tw(120, 120, 5400, 1200));
    const char *ordenes[] = {"No Adq.", "Título", "Autor", "Clasificación", "No.Biblioteca"};
    // A step of 1050 with a width of 1000 leaves a gap of 50 between buttons; the fifth starts at
    // 4320 and ends at 5320, inside the 5400 of the group.
    for (int i = 0; i < 5; ++i) {
        Option1[i] = Poner(new QRadioButton(QString::fromUtf8(ordenes[i]), FraFichSel),
                           QStringLiteral("Option1(%1)").arg(i), tw(120 + 1050 * i, 360, 1000, 285));
        connect(Option1[i], &QRadioButton::clicked, this, [this] { cmdReporte_click(); });
    }
    Option1[1]->setChecked(true);
    frameFiltrar = Poner(new QGroupBox(QStringLiteral("Filtrar por:"), MyFrame2), QStringLiteral("frameFiltrar"),
                         tw(5640, 120, 5400, 1200));
    optBibliotecas = Poner(new QRadioButton(QStringLiteral("Bibliotecas"), frameFiltrar),
                           QStringLiteral("optBibliotecas"), tw(120, 300, 1500, 285));
    OptEscuelas = Poner(new QRadioButton(QStringLiteral("Escuelas"), frameFiltrar), QStringLiteral("OptEscuelas"),
                        tw(1680, 300, 1500, 285));
    // Set before the toggled signals are connected below, so neither filter handler runs during
    // construction.
    optBibliotecas->setChecked(true);
    chkFechas = Poner(new QCheckBox(QStringLiteral("Rango de fechas"), frameFiltrar), QStringLiteral("chkFechas"),
                      tw(120, 600, 2400, 285));
    chkFolio = Poner(new QCheckBox(QStringLiteral("Generar folio de envio para el listado"), frameFiltrar),
                     QStringLiteral("chkFolio"), tw(2520, 600, 2800, 285));
    chkFolio->setChecked(true);
    LimpiarHTMLCmd = Poner(new QPushButton(QStringLiteral("Limpiar"), MyFrame2), QStringLiteral("LimpiarHTMLCmd"),
                           tw(120, 1440, 1200, 420));
    LimpiarHTMLCmd->setAutoDefault(false);
    lblEscuelaWarning = Etiqueta(MyFrame2, QStringLiteral("lblEscuelaWarning"), QString(), tw(1440, 1440, 4000, 255));
    Frame1 = Poner(new QGroupBox(QStringLiteral("Números de adquisición"), this), QStringLiteral("Frame1"),
                   tw(120, 12120, 5400, 600));

    // The filter sees Enter and focus changes before the line edit does; eventFilter holds the
    // rules.
    Text1->installEventFilter(this);
    // textChanged also fires when the code sets the text, so proposing the next number makes Add
    // the button for Enter just as typing does.
    connect(Text1, &QLineEdit::textChanged, this, [this] { m_predeterminado = cmdAddNumAdqui; });
    connect(cmdAddNumAdqui, &core::MyButton::clicked, this, [this] { cmdADDnumadqui_Click(); });
    connect(cmdAbrirLista, &core::MyButton::clicked, this, [this] { cmdAbrirLista_Click(); });
    // Both signals are needed: adding an entry moves the current row without touching the
    // selection, and a selection can change while the current row stays. One user action may
    // therefore run List1_Click twice, which merely refreshes the same state.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    List1->installEventFilter(this);
    connect(cmdQuitarActual, &core::MyButton::clicked, this, [this] { cmdQuitarActual_Click(); });
    connect(cmdQuitarSeleccionados, &core::MyButton::clicked, this, [this] { cmdQuitarSeleccionados_Click(); });
    connect(cmdQuitarTodos, &core::MyButton::clicked, this, [this] { cmdQuitarTodos_Click(); });
    connect(cmdGuardarLista, &core::MyButton::clicked, this, [this] { cmdGuardarLista_Click(); });
    connect(cmdPasoDos, &core::MyButton::clicked, this, [this] { cmdPasoDos_Click(); });
    connect(cmdRegresar1, &core::MyButton::clicked, this, [this] { cmdRegresar1_Click(); });
    // activated answers a choice by the user and not setCurrentIndex, so picking the initial order
    // in Form_Load builds no listing by itself.
    connect(cboOrdenar, &QComboBox::activated, this, [this] { cmdReporte_click(); });
    connect(cmdReordenarReporte, &core::MyButton::clicked, this, [this] { cmdReporte_click(); });
    connect(cmdProcesarCBarras, &core::MyButton::clicked, this, [this] { cmdProcesarCBarras_Click(); });
    connect(cmdImprimir, &core::MyButton::clicked, this, [this] { cmdImprimir_Click(); });
    connect(cmdGrabar, &core::MyButton::clicked, this, [this] { cmdGrabar_Click(); });
    connect(cmdRegresar, &core::MyButton::clicked, this, [this] { cmdRegresar_Click(); });
    connect(cmdTerminar, &core::MyButton::clicked, this, [this] { cmdTerminar_Click(); });
    connect(cmdReporte, &QPushButton::clicked, this, [this] { cmdReporte_click(); });
    // Checking one of the two buttons unchecks the other, so both handlers run on a change. They
    // agree on the result: choosing Escuelas hides the library combo and shows the school combo in
    // either handler.
    connect(optBibliotecas, &QRadioButton::toggled, this, [this] { optBibliotecas_Click(); });
    connect(OptEscuelas, &QRadioButton::toggled, this, [this] { OptEscuelas_Click(); });
    connect(chkFechas, &QCheckBox::toggled, this, [this] { chkFechas_Click(); });
    connect(LimpiarHTMLCmd, &QPushButton::clicked, this, [this] { LimpiarHTMLCmd_Click(); });
    core::CentrarEnPantalla(this);
}

void G1EN_2::showEvent(QShowEvent *e)
{
    // Loads the catalogs and the initial state once per dialog object, before the window appears.
    if (!m_cargada)
        Form_Load();
    QDialog::showEvent(e);
}

void G1EN_2::Form_Load()
{
    m_cargada = true;
    cmdAlertas->setVisible(false);
    chkSinAutor->setVisible(false);
    const QDate hoy = dialogos().Ahora().date();
    {
        // Setting the dates would otherwise run txtFecha_Change while the form is still loading.
        // Opened on 15 March, the range runs from 1 January of that year to 15 March. The braces
        // end the blocking right after the two calls.
        const QSignalBlocker b1(txtFecha1), b2(txtFecha2);
        txtFecha1->setDate(QDate(hoy.year(), 1, 1));
        txtFecha2->setDate(hoy);
    }
    WebBrowser1->Navegar(QStringLiteral("about:blank"));
    // When the catalog loads, the first entry is selected, which IdElegido reads as 0, meaning no
    // particular library. The schools below follow the same pattern.
    if (core::LlenarComboTabla({QStringLiteral("idbiblioteca, nombre "), QStringLiteral("catalogos.bibliotecas"), {},
                                {}, QStringLiteral("idbiblioteca")},
                               cboFiltrarxBib)) {
        cboFiltrarxBib->setCurrentIndex(0);
        if (optBibliotecas->isChecked() && cboFiltrarxBib->count() > 0)
            cboFiltrarxEsc->setVisible(false);
    }
    if (core::LlenarComboTabla({QStringLiteral("idescuela,nombre"), QStringLiteral("catalogos.escuelas"), {}, {},
                                QStringLiteral("idescuela")},
                               cboFiltrarxEsc)) {
        cboFiltrarxEsc->setCurrentIndex(0);
        if (OptEscuelas->isChecked() && cboFiltrarxEsc->count() > 0)
            cboFiltrarxBib->setVisible(false);
    }
    List1->clear();
    core::AplicarTemaPanel(panelOpciones1, QStringLiteral("Seleccionar ejemplares para reporte"), false, true);
    core::AplicarTemaPanelSinEncabezado(panelOpciones2);
    core::AplicarTemaBotones(this);
    panelOpciones1->setVisible(true);
    panelOpciones2->setVisible(false);
    // Metadata has to be ready before the first number is added, because each list entry stores an
    // index into it; Form_Unload clears it.
    copies::InicializaMetadataEjemplar(Metadata, 20);
    picListado->setVisible(false);
    // setChecked emits no click, so the handler is called directly to show the matching input
    // field.
    optGenEnvio[PorNumero]->setChecked(true);
    optGenEnvio_Click(PorNumero);
    cboOrdenar->setCurrentIndex(1);
    // Returns at once while no numbers have been gathered, so a newly opened window stays at step
    // 1.
    cmdReporte_click();
}

// Gives the position of the checked option, to be compared with the Por... constants. The result 0
// means none is checked; cmdADDnumadqui_Click then builds no query.
int G1EN_2::ModoEntrada() const
{
    for (int i = 1; i <= 5; ++i)
        if (optGenEnvio[i]->isChecked())
            return i;
    return 0;
}

// Hides the inputs that share the same place, marks the chosen option in bold navy and then shows
// and focuses its input. An index outside the known modes leaves them hidden and returns before
// entrada, still null, could be used.
void G1EN_2::optGenEnvio_Click(int indice)
{
    for (QWidget *w : std::initializer_list<QWidget *>{picRangoFechas, cboFiltrarxEsc, cboFiltrarxBib, Text1})
        w->setVisible(false);
    for (int i = 1; i <= 5; ++i) {
        QFont f = optGenEnvio[i]->font();
        f.setBold(i == indice);
        optGenEnvio[i]->setFont(f);
        QPalette p = optGenEnvio[i]->palette();
        // The other options get the dialog's normal text colour back, which undoes the navy of the
        // one chosen before.
        p.setColor(QPalette::WindowText,
                   i == indice ? QColor(0, 0, 128) : palette().color(QPalette::ButtonText));
        optGenEnvio[i]->setPalette(p);
    }
    QWidget *entrada = nullptr;
    switch (indice) {
    case PorBiblioteca: entrada = cboFiltrarxBib; break;
    case PorEscuela: entrada = cboFiltrarxEsc; break;
    case PorFechaRegistro:
        picRangoFechas->setVisible(true);
        // The frame as a whole is made visible, but the focus must go to a field that takes input,
        // so the first date stands in as entrada.
        entrada = txtFecha1;
        break;
    case PorAnalista:
    case PorNumero: entrada = Text1; break;
    default: return;
    }
    entrada->setVisible(true);
    entrada->setFocus();
}

bool G1EN_2::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == Text1) {
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                cmdADDnumadqui_Click();
                // Consumes the key. If it went on, the line edit would pass Enter up to the
                // dialog, and keyPressEvent would press Add a second time.
                return true;
            }
        } else if (evento->type() == QEvent::FocusIn) {
            // Selects the old number when the field gains focus, so that typing replaces it. The
            // event still continues to the line edit, which needs it.
            Text1->selectAll();
        }
    } else if (objeto == List1) {
        if (evento->type() == QEvent::FocusIn) {
            cmdEtiqBarras->setEnabled(List1->count() > 0);
            cmdEtiqClas->setEnabled(List1->count() > 0);
        } else if (evento->type() == QEvent::FocusOut) {
            // The details stay on screen while the list has the focus; List1_Click brings them
            // back.
            lblDisplay->setVisible(false);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Sends Enter to whichever button the last action left in m_predeterminado, and does nothing if
// that button is disabled. The key is swallowed in both cases, so QDialog does not press a default
// button of its own. Other keys, Escape among them, keep their usual dialog behaviour.
void G1EN_2::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_predeterminado && m_predeterminado->isEnabled())
            m_predeterminado->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Adds one entry and makes it current. Constructing the item with List1 as parent already inserts
// it, and the list then owns it.
void G1EN_2::AgregarALista(const QString &numero, qint32 indice)
{
    auto *item = new QListWidgetItem(numero.trimmed(), List1);
    // The index must be stored before the item becomes current, since that change can run
    // List1_Click, which reads it to find the copy's data.
    item->setData(Qt::UserRole, indice);
    // NoUpdate moves the current row and leaves the user's selection as it was.
    List1->setCurrentItem(item, QItemSelectionModel::NoUpdate);
}

// Turns the chosen entry mode into a query and adds a list entry for each row that loads.
// construida says that there was something to look up, ejecutar that the main query should run.
// They differ for a typed number that is not registered: nothing is added, yet the next number is
// still proposed. An empty or repeated number leaves both the field and the list alone.
void G1EN_2::cmdADDnumadqui_Click()
{
    const int modo = ModoEntrada();
    ConsultaParametros consulta;
    bool construida = false;
    QString ultimo;
    QString tecleado;
    if (modo == PorFechaRegistro) {
        if (!txtFecha1->date().isValid()) {
            dialogos().Mensaje(QStringLiteral("El dato proporcionado para la fecha inicial es incorrecto"),
                               Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error en fecha inicial"));
            txtFecha1->setFocus();
            return;
        }
        if (!txtFecha2->date().isValid()) {
            dialogos().Mensaje(QStringLiteral("El dato proporcionado para la fecha final es incorrecto"),
                               Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error en fecha final"));
            txtFecha2->setFocus();
            return;
        }
    }
    bool ejecutar = true;
    switch (modo) {
    case PorAnalista:
        consulta = SQLAgregarLibre(modo, Text1->text(), 0, {}, {});
        construida = true;
        break;
    case PorBiblioteca:
        consulta = SQLAgregarLibre(modo, {}, IdElegido(cboFiltrarxBib), {}, {});
        construida = true;
        break;
    case PorEscuela:
        consulta = SQLAgregarLibre(modo, {}, IdElegido(cboFiltrarxEsc), {}, {});
        construida = true;
        break;
    case PorFechaRegistro:
        consulta = SQLAgregarLibre(modo, {}, 0, txtFecha1->date(), txtFecha2->date());
        construida = true;
        break;
    case PorNumero: {
        // Trimmed and in upper case, the form in which it is compared and stored: typing " ab12"
        // is a repeat if AB12 is already listed.
        tecleado = Text1->text().trimmed().toUpper();
        if (tecleado.isEmpty())
            break;
        bool repetido = false;
        for (int i = 0; i < List1->count() && !repetido; ++i)
            repetido = List1->item(i)->text() == tecleado;
        if (repetido) {
            dialogos().Mensaje(MensajeValorRepetido, Botones::Aceptar, Icono::Informacion, TituloValorRepetido);
            break;
        }
        construida = true;
        ultimo = tecleado;
        const ConsultaParametros cheque = SQLNumeroRegistrado(tecleado);
        long cuenta = 0;
        QString error;
        const core::Recordset rs = core::ExecuteSQLrsParams(cheque.sql, cheque.parametros, cuenta, error);
        // Only an error-free check with no rows means that the number is unknown. If the check
        // itself fails, the main query still runs and reports its own error.
        if (error.isEmpty() && rs.Eof()) {
            dialogos().Mensaje(MensajeNoLocalizado(tecleado), Botones::Aceptar, Icono::Exclamacion,
                               TituloNoLocalizado);
            ejecutar = false;
        } else {
            consulta = SQLEjemplaresDelNumero(tecleado);
        }
        break;
    }
    default: break;
    }

    if (construida && ejecutar) {
        long cuenta = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrsParams(consulta.sql, consulta.parametros, cuenta, error);
        if (!error.isEmpty()) {
            dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion, TituloErrorCargar);
        } else {
            // Silences List1_Click while rows are being added, since each insertion moves the
            // current row. It has to be cleared before the direct call after the loop, which would
            // otherwise return without showing the last copy.
            flgCargandoLista = true;
            for (; !rs.Eof(); rs.MoveNext()) {
                // In number mode the rows are listed under the number as typed; the other modes
                // take it from column 0.
                const QString numero = modo == PorNumero ? tecleado : rs.Texto(0).trimmed();
                if (modo != PorNumero)
                    ultimo = numero;
                QString errorCarga;
                // Columns 1 and 2 fill the arguments where cmdAbrirLista_Click passes idbiblioteca
                // and idenviodpi, so the queries must return them in that order. A null shipment
                // becomes 0, which List1_Click treats as not shipped.
                const qint32 indice = copies::cargaMetadataEjemplar(
                    Metadata, numero, errorCarga, rs.Campo(1).toInt(), rs.EsNulo(2) ? 0 : rs.Campo(2).toInt());
                if (!errorCarga.isEmpty()) {
                    dialogos().Mensaje(errorCarga);
                    // A row that fails to load is reported and skipped; the loop still advances,
                    // because MoveNext sits in the for header.
                    continue;
                }
                AgregarALista(numero, indice);
            }
            flgCargandoLista = false;
            cmdReporte->setEnabled(true);
            List1_Click();
        }
    }

    if (construida) {
        // A next number is proposed only if the field holds a plain number. The new text is
        // selected, so Enter accepts it and typing replaces it.
        if (core::vb::IsNumeric(Text1->text())) {
            Text1->setText(SiguienteNumeroPropuesto(ultimo));
            Text1->selectAll();
        }
        if (modo == PorNumero)
            Text1->setFocus();
    }
    EstadoBotonesLista(ColaReporte);
}

// The list area after an addition: shown with its count, or hidden when the list is empty.
void G1EN_2::EstadoBotonesLista(const QString &cola)
{
    const bool hay = List1->count() > 0;
    for (QWidget *b : std::initializer_list<QWidget *>{cmdEtiqBarras, cmdEtiqClas, cmdGuardarLista, cmdQuitarTodos})
        b->setEnabled(hay);
    picListado->setVisible(hay);
    if (hay) {
        lblEjempSel->setText(QString::number(List1->count()) + cola);
    } else {
        lblDisplay->setVisible(false);
        lblEjempSel->clear();
    }
}

// Keeps the buttons and the detail text in step with the list. Quitar actual follows the current
// row and Quitar selección the selected rows, which can differ because additions move the current
// row without selecting it.
void G1EN_2::List1_Click()
{
    if (flgCargandoLista)
        return;
    QListWidgetItem *actual = List1->currentItem();
    if (!actual) {
        cmdQuitarActual->setEnabled(false);
        cmdQuitarSeleccionados->setEnabled(false);
        lblDisplay->setVisible(false);
        return;
    }
    cmdQuitarActual->setEnabled(true);
    cmdQuitarSeleccionados->setEnabled(!List1->selectedItems().isEmpty());
    const int indice = actual->data(Qt::UserRole).toInt();
    // The stored index is checked before use, since Metadata can be emptied while the list still
    // holds entries.
    if (indice < 0 || indice >= Metadata.elementos.size())
        return;
    const copies::MetadataEjemplar &m = Metadata.elementos.at(indice);
    QStringList lineas{QStringLiteral("Título: ") + m.titulo,
                       QStringLiteral("Autor: ") + m.autor,
                       QStringLiteral("Editorial: ") + m.editorial,
                       QString(),
                       QStringLiteral("Ficha: ") + QString::number(m.ficha_no),
                       QStringLiteral("Bib: ") + m.clavebiblioteca + QStringLiteral(" - ") + m.biblioteca()};
    // The shipped notice needs an id above 0; copies without a shipment were loaded with 0.
    if (m.idenviodpi > 0)
        lineas << QString()
               << QStringLiteral("*** Ejemplar ENVIADO (Incluido en Envio %1) ***").arg(m.idenviodpi);
    lblDisplay->setText(lineas.join(CRLF));
    lblDisplay->setVisible(true);
}

// Removes the current entry and makes the last remaining one current: taking row 1 out of four
// leaves three, with row 2 current. The copy's data stays in Metadata, so the indexes held by the
// other entries remain valid.
void G1EN_2::cmdQuitarActual_Click()
{
    if (const int fila = List1->currentRow(); fila >= 0) {
        // takeItem hands ownership to the caller, so the item must be deleted here.
        delete List1->takeItem(fila);
        if (List1->count() > 0)
            List1->setCurrentRow(List1->count() - 1, QItemSelectionModel::NoUpdate);
    }
    TrasQuitar(ColaReporte);
}

void G1EN_2::cmdQuitarSeleccionados_Click()
{
    if (List1->currentItem()) {
        // Goes from the end to the start because each removal shifts the rows after it. With rows
        // 1 and 2 selected, 2 goes first and 1 keeps its place; counting upwards would skip a row.
        for (int i = List1->count() - 1; i >= 0; --i)
            if (List1->item(i)->isSelected())
                delete List1->takeItem(i);
        cmdQuitarSeleccionados->setEnabled(false);
    }
    TrasQuitar(ColaEnvio);
}

// Common ending of both removals. An emptied list is hidden through EstadoBotonesLista and the
// focus returns to Text1 if that field is the one in view; otherwise the count is rewritten with
// the caller's wording.
void G1EN_2::TrasQuitar(const QString &cola)
{
    if (!List1->currentItem()) {
        cmdReporte->setEnabled(false);
        cmdQuitarActual->setEnabled(false);
    }
    if (List1->count() == 0) {
        EstadoBotonesLista(cola);
        if (Text1->isVisible())
            Text1->setFocus();
    } else {
        for (QWidget *b : std::initializer_list<QWidget *>{cmdEtiqBarras, cmdEtiqClas, cmdGuardarLista})
            b->setEnabled(true);
        lblEjempSel->setText(QString::number(List1->count()) + cola);
    }
}

void G1EN_2::cmdQuitarTodos_Click()
{
    List1->clear();
    WebBrowser1->Navegar(QStringLiteral("about:blank"));
    for (QWidget *b : std::initializer_list<QWidget *>{cmdEtiqBarras, cmdEtiqClas, cmdGuardarLista, cmdQuitarActual,
                                                       cmdReporte, LimpiarHTMLCmd, cmdQuitarTodos})
        b->setEnabled(false);
    picListado->setVisible(false);
}

void G1EN_2::cmdGuardarLista_Click()
{
    QString ruta = dialogos().GuardarArchivo(QString(), QString(), FiltroListas);
    if (ruta.isEmpty())
        return;
    // Adds the extension only when the name has none: "lote" becomes "lote.txt", while "lote.dat"
    // stays as typed.
    if (QFileInfo(ruta).suffix().isEmpty())
        ruta += QStringLiteral(".txt");
    QStringList numeros;
    for (int i = 0; i < List1->count(); ++i)
        numeros << List1->item(i)->text();
    QString error;
    if (!core::EscribirArchivoPrivado(ruta, BytesListaNumeros(numeros), error)) {
        dialogos().Mensaje(error);
        return;
    }
    dialogos().Mensaje(QStringLiteral("Archivo guardado con éxito"));
}

// Adds the numbers of a text file to the entries already listed. A line whose query fails or finds
// nothing is passed over without a message, so one bad line does not stop the load; a copy whose
// data cannot be loaded is reported and skipped. The closing message depends on whether at least
// one line was added.
void G1EN_2::cmdAbrirLista_Click()
{
    const QString ruta = dialogos().AbrirArchivo(QString(), QString(), FiltroListas);
    if (ruta.isEmpty())
        return;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        dialogos().Mensaje(archivo.errorString());
        return;
    }
    const QStringList lineas = LineasListaNumeros(archivo.readAll());
    archivo.close();
    int agregados = 0;
    for (const QString &linea : lineas) {
        // Lines of 20 characters or more are not looked up; 19 is the longest accepted.
        if (linea.size() >= 20)
            continue;
        const ConsultaParametros c = SQLLineaListaLibre(linea);
        long cuenta = 0;
        QString error;
        const core::Recordset rs = core::ExecuteSQLrsParams(c.sql, c.parametros, cuenta, error);
        if (!error.isEmpty() || rs.Eof())
            continue;
        QString errorCarga;
        const qint32 indice =
            copies::cargaMetadataEjemplar(Metadata, linea, errorCarga, rs.Campo(QStringLiteral("idbiblioteca")).toInt(),
                                          rs.EsNulo(QStringLiteral("idenviodpi"))
                                              ? 0
                                              : rs.Campo(QStringLiteral("idenviodpi")).toInt());
        if (!errorCarga.isEmpty()) {
            dialogos().Mensaje(errorCarga);
            continue;
        }
        AgregarALista(linea, indice);
        ++agregados;
    }
    if (agregados > 0) {
        cmdReporte->setEnabled(true);
        // From here Enter builds the listing. A change in Text1 gives the key back to
        // cmdAddNumAdqui.
        m_predeterminado = cmdReporte;
        cmdEtiqBarras->setEnabled(true);
        cmdEtiqClas->setEnabled(true);
        picListado->setVisible(true);
        // Counts the whole list, not just this file: 3 entries already there plus 8 loaded shows
        // 11.
        lblEjempSel->setText(QString::number(List1->count()) + ColaReporte);
        dialogos().Mensaje(QStringLiteral("Archivo cargado con éxito con '%1' numeros de adquisición").arg(List1->count()),
                           Botones::Aceptar, Icono::Informacion, QStringLiteral("Listado de ejemplares para reporte"));
        cmdQuitarTodos->setEnabled(true);
        cmdReporte->setFocus();
    } else {
        dialogos().Mensaje(MensajeArchivoSinDatos(), Botones::Aceptar, Icono::Exclamacion, TituloArchivoSinDatos);
        cmdReporte->setEnabled(false);
    }
}

// Opens step 2 with a fresh snapshot. If the two lists were not cleared, cmdReporte_click would
// reuse the numbers of the previous listing and ignore changes made in List1 since then.
void G1EN_2::cmdPasoDos_Click()
{
    ListaNUMADQUIS.clear();
    m_numerosListado.clear();
    // The panels are swapped before the listing is built because a failure inside cmdReporte_click
    // swaps them back through VolverAlPaso1. In the reverse order the window would end at step 2
    // with no listing.
    panelOpciones2->setVisible(true);
    panelOpciones1->setVisible(false);
    cmdRegresar->setVisible(true);
    cmdReporte_click();
}

// Shows step 1 again with the gathered entries intact. Print and save are disabled here and come
// back when GenerarVistaHTML has a new page with copies in it.
void G1EN_2::VolverAlPaso1()
{
    cmdImprimir->setEnabled(false);
    cmdGrabar->setEnabled(false);
    panelOpciones1->setVisible(true);
    panelOpciones2->setVisible(false);
}

void G1EN_2::cmdRegresar_Click() { VolverAlPaso1(); }

// reject() leads to done(), so leaving this way also releases the gathered data.
void G1EN_2::cmdRegresar1_Click() { reject(); }

void G1EN_2::cmdTerminar_Click()
{
    ListaNUMADQUIS.clear();
    reject();
}

void G1EN_2::txtFecha_Change()
{
    // The listing needs at least one entry and two valid dates, even when the date filter is off.
    cmdReporte->setEnabled(List1->count() > 0 && txtFecha1->date().isValid() && txtFecha2->date().isValid());
}

// The same two date fields serve entry by registration date in step 1 and the listing's date
// filter, so switching the filter off also greys them for entry.
void G1EN_2::chkFechas_Click()
{
    const bool activo = chkFechas->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{txtFecha1, txtFecha2, lblDe, lblHasta})
        w->setEnabled(activo);
}

void G1EN_2::optBibliotecas_Click()
{
    const bool activo = optBibliotecas->isChecked();
    cboFiltrarxBib->setVisible(activo);
    cboFiltrarxEsc->setVisible(!activo);
    lblEscuelaWarning->setVisible(!activo);
}

void G1EN_2::OptEscuelas_Click()
{
    const bool activo = OptEscuelas->isChecked();
    cboFiltrarxEsc->setVisible(activo);
    lblEscuelaWarning->setVisible(activo);
    cboFiltrarxBib->setVisible(!activo);
}

// Builds the listing from the snapshot, taking one from List1 only if there is none. Changing the
// order therefore lists the same copies again. With neither snapshot nor entries it does nothing,
// which lets Form_Load and the option buttons call it freely.
void G1EN_2::cmdReporte_click()
{
    if (ListaNUMADQUIS.isEmpty() && List1->count() == 0)
        return;
    if (ListaNUMADQUIS.isEmpty()) {
        m_numerosListado.clear();
        for (int i = 0; i < List1->count(); ++i)
            m_numerosListado << List1->item(i)->text();
        ListaNUMADQUIS = TextoListaNumadquis(m_numerosListado);
    }
    // Collects the filter values in one go. The dates are passed even when unused, with
    // rangoFechas saying whether they apply, and orden is the position within the entries of
    // OrdenesListadoLibre.
    FiltroListadoLibre filtro;
    filtro.modo = ModoEntrada();
    filtro.idBiblioteca = IdElegido(cboFiltrarxBib);
    filtro.idEscuela = IdElegido(cboFiltrarxEsc);
    filtro.rangoFechas = chkFechas->isChecked();
    filtro.desde = txtFecha1->date();
    filtro.hasta = txtFecha2->date();
    filtro.orden = cboOrdenar->currentIndex();
    // Index 0 and no selection both get the general wording; otherwise the name is taken from the
    // combo entry by its id.
    const QString biblioteca = cboFiltrarxBib->currentIndex() > 0
                                   ? GetTextFromCboList(QString::number(filtro.idBiblioteca), cboFiltrarxBib)
                                   : QStringLiteral("Todas las bibliotecas");
    const QString escuela = cboFiltrarxEsc->currentIndex() > 0
                                ? GetTextFromCboList(QString::number(filtro.idEscuela), cboFiltrarxEsc)
                                : QStringLiteral("Todas las escuelas");

    const ListadoLibre listado = ConstruirListadoLibre(m_numerosListado, filtro);
    switch (listado.estado) {
    case ListadoLibre::Error:
        // A listing that cannot be read leaves the window at step 1, usable.
        NumEjemplaresListado = -1;
        dialogos().Mensaje(QStringLiteral("Error: '") + listado.error + QStringLiteral("'"), Botones::Aceptar,
                           Icono::Critico, listado.sqlstate.isEmpty() ? QStringLiteral("Error") : listado.sqlstate);
        VolverAlPaso1();
        return;
    case ListadoLibre::SinFilas:
        dialogos().Mensaje(MensajeListadoInconsistente(), Botones::Aceptar, Icono::Exclamacion,
                           TituloListadoInconsistente);
        // With no rows there is nothing to preview, so the user goes back to step 1, where the
        // numbers can be corrected.
        VolverAlPaso1();
        return;
    case ListadoLibre::Listo: break;
    }
    // Stored before the page is made, because GenerarVistaHTML reads the counts and the table from
    // these members and not from arguments.
    NumTitulosListado = listado.NumTitulosListado;
    NumEjemplaresListado = listado.NumEjemplaresListado;
    m_tabla = listado.tabla;
    GenerarVistaHTML(biblioteca, escuela, QString(), QString());
}

// Makes the page, keeps it in HTMLListado and shows it; saving later writes that same text. A
// count below 1 gives the no-results page, a beep and disabled buttons. An empty original date
// means that today serves as both dates of the page, as happens when cmdReporte_click calls it.
void G1EN_2::GenerarVistaHTML(const QString &queBiblioteca, const QString &queEscuela, const QString &,
                              const QString &laFechaOriginalEnvio)
{
    if (NumEjemplaresListado < 1) {
        HTMLListado = PaginaSinResultados();
        WebBrowser1->EstablecerHtml(HTMLListado);
        for (QWidget *w : std::initializer_list<QWidget *>{cmdGrabar, cmdImprimir, cmdAlertas, chkSinAutor})
            w->setEnabled(false);
        dialogos().Beep();
        return;
    }
    const QDateTime ahora = dialogos().Ahora();
    const QString hoy = FechaListado(ahora.date());
    QString fecha = hoy;
    if (!laFechaOriginalEnvio.isEmpty())
        fecha = FechaListado(core::vb::CDate(laFechaOriginalEnvio).date());
    // The heading names the library or the school, depending on which filter button is checked,
    // not on the entry mode used in step 1.
    HTMLListado = PaginaListadoLibre(optBibliotecas->isChecked() ? queBiblioteca : queEscuela, fecha, hoy,
                                     core::config().InstitucionReportes, NumTitulosListado, NumEjemplaresListado,
                                     m_tabla);
    WebBrowser1->EstablecerHtml(HTMLListado);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdAlertas, chkSinAutor, cmdImprimir, cmdGrabar})
        w->setEnabled(true);
}

// Finds the combo entry with the given id and returns the name after it: with id 12, "12 - Norte"
// gives "Norte". Ids are compared as numbers, so "012" would match as well. Returns an empty text
// for a blank or non-numeric id, an empty combo or no match.
QString G1EN_2::GetTextFromCboList(const QString &elIDtext, const QComboBox *elCombo)
{
    if (elIDtext.trimmed().isEmpty() || !core::vb::IsNumeric(elIDtext) || elCombo->count() == 0)
        return {};
    const long long id = core::vb::RedondeoBancario(core::vb::Val(elIDtext));
    const QString separador = QStringLiteral(" - ");
    for (int i = 0; i < elCombo->count(); ++i) {
        const QString texto = elCombo->itemText(i);
        // The first separator splits the entry, so a name may contain another one: "7 - Sur -
        // Anexo" gives "Sur - Anexo". Entries without a separator are skipped.
        const qsizetype p = texto.indexOf(separador);
        if (p < 0)
            continue;
        const QString cabeza = texto.left(p).trimmed();
        if (!core::vb::IsNumeric(cabeza) || core::vb::RedondeoBancario(core::vb::Val(cabeza)) != id)
            continue;
        return texto.mid(p + separador.size()).trimmed();
    }
    return {};
}

void G1EN_2::cmdImprimir_Click()
{
    // A cancelled chooser prints nothing and says nothing.
    if (std::unique_ptr<QPrinter> impresora = reports::ui::ElegirImpresora(this))
        WebBrowser1->Imprimir(impresora.get());
}

void G1EN_2::cmdGrabar_Click()
{
    const QString ruta = dialogos().GuardarArchivo(QString(), QString(), QStringLiteral("Archivo HTML (*.htm)"));
    if (ruta.isEmpty())
        return;
    QString error;
    // Writes the stored page, not the viewer's content. Success is silent; a failure shows its
    // message.
    if (!core::EscribirArchivoPrivado(ruta, BytesPaginaGuardada(HTMLListado), error))
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error"));
}

void G1EN_2::LimpiarHTMLCmd_Click() { WebBrowser1->Navegar(QStringLiteral("about:blank")); }

void G1EN_2::cmdProcesarCBarras_Click()
{
    if (ListaNUMADQUIS.isEmpty()) {
        cmdProcesarCBarras->setEnabled(false);
        return;
    }
    // Sends the numbers of the listing in view; entries changed in List1 afterwards are included
    // only once step 2 is opened again.
    EnviarAEtiquetas(ListaNUMADQUIS);
}

// Empties Metadata and both forms of the snapshot. List1 still holds its indexes at this point,
// which is why List1_Click checks their range.
void G1EN_2::Form_Unload()
{
    copies::LimpiaMetadataEjemplar(Metadata);
    ListaNUMADQUIS.clear();
    m_numerosListado.clear();
}

// Accepting, rejecting, Escape and closing the window of a QDialog all end here, so the cleanup
// needs no other caller. It runs before the base call, which hides the dialog and ends exec().
void G1EN_2::done(int resultado)
{
    Form_Unload();
    QDialog::done(resultado);
}

// Runs the dialog modally and returns when it closes. The window lives on the stack, so its
// controls and lists are destroyed on return and each opening starts empty.
void MostrarReporteLibre(QWidget *dueno)
{
    G1EN_2 ventana(dueno);
    ventana.exec();
}

}  // namespace q9::workflow::ui
