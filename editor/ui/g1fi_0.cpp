/*
 * Builds the record editor's window and routes its events. The constructor creates an options side
 * panel and a header panel with three overlapping pages (worksheet, fixed fields, copies),
 * connects them, publishes the copies list for use outside the window and loads the form last.
 * Events go to the handlers of the same names, and the worksheet calls back through the host
 * methods at the end. The published list must be withdrawn before the window's members go, and
 * cargandoForm silences tab changes during a load.
 */
#include "editor/ui/g1fi_0.h"

#include "editor/ui/controles.h"

#include "capture/ui/captura_q9.h"
#include "core/ui/controles_tema.h"
#include "core/ui/rueda_mouse.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "editor/datos_fijos.h"
#include "editor/ui/combo_expand.h"
#include "editor/ui/etiqueta_liga.h"
#include "records/sesion_records.h"
#include "records/ui/lista_ejemplares.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

namespace q9::editor::ui {

using core::tw;
using detail::Boton;
using detail::Control;
using detail::Etiqueta;

namespace {

// The limit holds for text set by code too: QLineEdit cuts a longer text to it.
QLineEdit *Caja(QWidget *padre, const char *nombre, int maximo, const QRect &r)
{
    auto *c = Control<QLineEdit>(padre, nombre, r);
    c->setMaxLength(maximo);
    return c;
}

// The fixed-pitch font keeps item texts padded with spaces in line.
QComboBox *Lista(QWidget *padre, const char *nombre, const QRect &r)
{
    auto *c = Control<QComboBox>(padre, nombre, r);
    c->setFont(QFont(QStringLiteral("Courier New"), 8));
    return c;
}

}  // namespace

G1FI_0::G1FI_0(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("G1FI_0"));
    setWindowTitle(QStringLiteral("Editor de fichas"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    TamanoTwips(13860, 7890);
    ConstruirControles();
    // Taken after building, and only the window's direct children: the pages and their controls
    // are not in it, nor is a widget added later.
    m_ordenCreacion = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    ConectarControles();
    ConectarComandos();
    // The adapter wraps ListView1, so the control must exist first. Only a raw pointer is
    // published; m_listaPublicada keeps the ownership.
    m_listaPublicada = std::make_unique<records::ListaEjemplaresArbol>(ListView1);
    records::PublicarListaEjemplaresEditor(m_listaPublicada.get());
    // Last, so that the load finds the controls, the connections and the published list ready.
    Form_Load();
}

// The body runs before members are destroyed, so the pointer is still valid while it is withdrawn.
// The wheel is released here as well as in closeEvent, which covers a window destroyed without
// being closed.
G1FI_0::~G1FI_0()
{
    records::RetirarListaEjemplaresEditor(m_listaPublicada.get());
    core::LiberarRuedaMouse(this);
}

// The worksheet's data live in Captura1, so this can be called only once ConstruirControles has
// run.
records::HojaCaptura &G1FI_0::Hoja() const { return Captura1->modelo(); }

QString G1FI_0::CaptionHeader() const { return panelHeader1->Caption; }

// Assigning Caption does not repaint, hence the update. The "creando" link is then placed again to
// suit the new text.
void G1FI_0::setCaptionHeader(const QString &texto)
{
    panelHeader1->Caption = texto;
    panelHeader1->update();
    if (lblFichaCreando)
        ColocarLigaCreando();
}

// The tag is a dynamic property of the panel; until it is set, this returns an empty string.
QString G1FI_0::TagHeader() const { return panelHeader1->property("Tag").toString(); }

void G1FI_0::setTagHeader(const QString &texto) { panelHeader1->setProperty("Tag", texto); }

// -------------------------------------------------------------------------------------
// The controls, created in the window's design order: the side panel first, then the
// header panel with its pages (the mouse wheel walks them in this order).

void G1FI_0::ConstruirControles()
{
    Image1 = Etiqueta(this, "Image1", QString(), tw(0, 0, 14860, 1000));
    Image2 = Etiqueta(this, "Image2", QString(), tw(0, 0, 14860, 8940));
    ConstruirPanelOpciones();

    panelHeader1 = Control<core::MyFrame>(this, "panelHeader1", tw(120, 270, 10920, 7665));
    Tab1 = Control<QTabBar>(panelHeader1, "Tab1", tw(25, 420, 10870, 360));
    Tab1->setExpanding(false);
    // The three pages occupy the same rectangle and start hidden, so they are meant to be shown
    // one at a time.
    picDatosFijos = Control<QWidget>(panelHeader1, "picDatosFijos", tw(25, 780, 10870, 6585));
    picTagsMARC = Control<QWidget>(panelHeader1, "picTagsMARC", tw(25, 780, 10870, 6585));
    picEjemplares = Control<QWidget>(panelHeader1, "picEjemplares", tw(25, 780, 10870, 6585));
    picDatosFijos->setVisible(false);
    picTagsMARC->setVisible(false);
    picEjemplares->setVisible(false);

    // Worksheet page.
    cboTipoMaterial = Control<QComboBox>(picTagsMARC, "cboTipoMaterial", tw(90, 60, 3600, 315));
    Label8 = Etiqueta(picTagsMARC, "Label8", QString(), tw(3800, 90, 5000, 255));
    lblWarningFormato = Etiqueta(picTagsMARC, "lblWarningFormato", QString(), tw(3800, 330, 5000, 255));
    lblWarningFormato->setVisible(false);
    cmdFormatos = Boton(picTagsMARC, "cmdFormatos", QStringLiteral("Cambiar formato"), tw(8980, 30, 1800, 390));
    Captura1 = Control<capture::CapturaQ9>(picTagsMARC, "Captura1", tw(90, 480, 10690, 5595));
    // Makes this window the worksheet's host, the receiver of GrabarFicha, AsistenteActivo and
    // KeyUp.
    Captura1->setAnfitrion(this);
    // This text is also state: AsistenteActivo searches it for "(desactivado)". As written here,
    // the assistant counts as active.
    lblStatusBar = Etiqueta(picTagsMARC, "lblStatusBar",
                            QStringLiteral(" [F2] - Grabar ficha   [F7]- Catálogo autoridades   [F9] - Asistente"),
                            tw(120, 6270, 10680, 255));
    // Shares the status line's row and overlaps its right end, from 8380 to 10780. Being created
    // later, it lies on top and can be clicked.
    Check1 = Control<QCheckBox>(picTagsMARC, "Check1", tw(8380, 6270, 2400, 255));
    Check1->setText(QStringLiteral("Previsualizar la ficha"));
    Check1->setToolTip(QStringLiteral("Utilizar solo con resoluciones de pantalla ancha (1280 pixeles ancho)"));

    ConstruirDatosFijos();
    ConstruirEjemplares();

    // Lies over the right part of the tab row; it must be created after Tab1 to be drawn above it.
    picEjemplaresAsignados = Control<QWidget>(panelHeader1, "picEjemplaresAsignados", tw(5920, 380, 4800, 420));
    lblEjemplaresAsignados = Etiqueta(picEjemplaresAsignados, "lblEjemplaresAsignados", QString(), tw(0, 0, 4800, 420));
    lblEjemplaresAsignados->setStyleSheet(QStringLiteral("color: navy;"));
    picEjemplaresAsignados->setVisible(false);
    // Created by hand because Control builds a widget from its parent alone, and this class needs
    // its text first.
    lblFichaCreando = new EtiquetaLiga(QStringLiteral("creando"), panelHeader1);
    lblFichaCreando->setObjectName(QStringLiteral("lblFichaCreando"));
    lblFichaCreando->setGeometry(tw(6120, 60, 900, 255));
    lblFichaCreando->setVisible(false);
    WebBrowser1 = Control<core::VisorHTML>(panelHeader1, "WebBrowser1", tw(6600, 840, 4000, 4700));
    WebBrowser1->setVisible(false);

    // The three timers repeat once started; here they only get their intervals and stay idle.
    tmrPanel = new QTimer(this);
    tmrPanel->setObjectName(QStringLiteral("tmrPanel"));
    tmrPanel->setInterval(3000);
    Timer1Web = new QTimer(this);
    Timer1Web->setObjectName(QStringLiteral("Timer1Web"));
    Timer1Web->setInterval(1000);
    ABCD = new QTimer(this);
    ABCD->setObjectName(QStringLiteral("ABCD"));
    ABCD->setInterval(10);
    // Sends both background labels behind the panels. Image2 is lowered last and so lies beneath
    // Image1.
    Image1->lower();
    Image2->lower();
}

void G1FI_0::ConstruirPanelOpciones()
{
    panelOpciones = Control<core::MyFrame>(this, "panelOpciones", tw(11220, 270, 2235, 7665));
    picBotonesFichas = Control<QWidget>(panelOpciones, "picBotonesFichas", tw(150, 1020, 1965, 5085));
    cmdGrabarFicha =
        Boton(picBotonesFichas, "cmdGrabarFicha", QStringLiteral("&Grabar ficha"), tw(120, 150, 1725, 600));
    cmdBorrarFicha =
        Boton(picBotonesFichas, "cmdBorrarFicha", QStringLiteral("&Eliminar ficha"), tw(120, 960, 1725, 600));
    // Covers much the same area as picBotonesFichas, so the two groups have to take turns; this
    // one starts hidden.
    picBotonesEjemplares = Control<QWidget>(panelOpciones, "picBotonesEjemplares", tw(150, 420, 1965, 5085));
    // The buttons in this group stand 660 twips apart, 555 high with a gap of 105; the last one
    // starts at 3360.
    BtnReasignar =
        Boton(picBotonesEjemplares, "BtnReasignar", QStringLiteral("Reasignar a otra ficha"), tw(120, 60, 1725, 555));
    BtnReasignar->setToolTip(
        QStringLiteral("Reasigna el ejemplar a otra ficha junto con toda su información de trazabilidad"));
    cmdAgregarNumAdqui =
        Boton(picBotonesEjemplares, "cmdAgregarNumAdqui", QStringLiteral("&Agregar ejemplar"), tw(120, 720, 1725, 555));
    cmdModificarNumAdqui = Boton(picBotonesEjemplares, "cmdModificarNumAdqui", QStringLiteral("&Modificar ejemplar"),
                                 tw(120, 1380, 1725, 555));
    cmdEliminarNumAdqui = Boton(picBotonesEjemplares, "cmdEliminarNumAdqui", QStringLiteral("&Eliminar ejemplar"),
                                tw(120, 2040, 1725, 555));
    cmdAnaliticas =
        Boton(picBotonesEjemplares, "cmdAnaliticas", QStringLiteral("Analíticas"), tw(120, 2700, 1725, 555));
    btnListadoAnaliticas = Boton(picBotonesEjemplares, "btnListadoAnaliticas", QStringLiteral("Listado de analíticas"),
                                 tw(120, 3360, 1725, 555));
    picBotonesEjemplares->setVisible(false);
    lblSinEjemplares = Etiqueta(panelOpciones, "lblSinEjemplares", QStringLiteral("No tiene ejemplares asignados"),
                                tw(150, 5640, 1965, 480));
    lblSinEjemplares->setWordWrap(true);
    lblSinEjemplares->setVisible(false);
    cmdCerrar = Boton(panelOpciones, "cmdCerrar", QStringLiteral("Cerrar"), tw(270, 6570, 1725, 480));
}

void G1FI_0::ConstruirDatosFijos()
{
    picFijos = Control<QWidget>(picDatosFijos, "picFijos", tw(0, 0, 10870, 6585));
    frameFijosBasicos = Control<QWidget>(picFijos, "frameFijosBasicos", tw(635, 60, 9600, 2760));
    auto *basicos =
        Etiqueta(frameFijosBasicos, "lblFijosBasicos", QStringLiteral("Campos fijos básicos"), tw(120, 0, 4000, 255));
    // Copied from the label's own font, so only the weight changes. The title of the optional
    // fields uses it again.
    QFont negrita = basicos->font();
    negrita.setBold(true);
    basicos->setFont(negrita);
    Etiqueta(frameFijosBasicos, "lblBiblioteca", QStringLiteral("Biblioteca asociada"), tw(120, 345, 2400, 255));
    cboBiblioteca = Lista(frameFijosBasicos, "cboBiblioteca", tw(2640, 300, 6800, 315));
    Etiqueta(frameFijosBasicos, "lblFecha1", QStringLiteral("Primera fecha"), tw(120, 765, 2400, 255));
    fecha1 = Caja(frameFijosBasicos, "fecha1", 4, tw(2640, 720, 900, 315));
    Etiqueta(frameFijosBasicos, "lblFecha2", QStringLiteral("Segunda fecha"), tw(3840, 765, 1500, 255));
    fecha2 = Caja(frameFijosBasicos, "fecha2", 4, tw(5400, 720, 900, 315));
    Etiqueta(frameFijosBasicos, "lblLugPub", QStringLiteral("Lugar de publicación"), tw(120, 1185, 2400, 255));
    lug_pub = Caja(frameFijosBasicos, "lug_pub", 3, tw(2640, 1140, 900, 315));
    cboPais = Lista(frameFijosBasicos, "cboPais", tw(3660, 1140, 2800, 315));
    lblLugar = Etiqueta(frameFijosBasicos, "lblLugar", QString(), tw(6560, 1185, 2900, 255));
    Etiqueta(frameFijosBasicos, "lblIlustra", QStringLiteral("Códigos de ilustración"), tw(120, 1605, 2400, 255));
    ilustra = Caja(frameFijosBasicos, "ilustra", 4, tw(2640, 1560, 900, 315));
    LabelCod = Etiqueta(frameFijosBasicos, "LabelCod", QString(), tw(3660, 1605, 4200, 255));
    Etiqueta(frameFijosBasicos, "lblCodLengua", QStringLiteral("Código de lengua"), tw(120, 2025, 2400, 255));
    lengua = Caja(frameFijosBasicos, "lengua", 3, tw(2640, 1980, 900, 315));
    cboIdioma = Lista(frameFijosBasicos, "cboIdioma", tw(3660, 1980, 2800, 315));
    lblLengua = Etiqueta(frameFijosBasicos, "lblLengua", QString(), tw(6560, 2025, 2900, 255));

    // Belongs to picFijos and not to the frame, so its position is measured from the page. It is
    // created after the frame and lies above it.
    IlustraTIP = Control<QPlainTextEdit>(picFijos, "IlustraTIP", tw(8635, 1620, 650, 240));
    IlustraTIP->setReadOnly(true);
    // Without tracking, Qt reports mouse moves only while a button is held. The viewport covers
    // the text area and receives its own events, so it needs tracking too.
    IlustraTIP->setMouseTracking(true);
    IlustraTIP->viewport()->setMouseTracking(true);
    IlustraTIP->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    IlustraTIP->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    IlustraTIP->setLineWrapMode(QPlainTextEdit::NoWrap);
    IlustraTIP->document()->setDocumentMargin(1);

    chkCamposFijosOpcionales = Control<QCheckBox>(picFijos, "chkCamposFijosOpcionales", tw(635, 2880, 4000, 255));
    chkCamposFijosOpcionales->setText(QStringLiteral("Mostrar campos fijos opcionales"));
    frameFijosOpcionales = Control<QWidget>(picFijos, "frameFijosOpcionales", tw(1035, 3180, 9200, 3300));
    Etiqueta(frameFijosOpcionales, "lblFijosOpcionales", QStringLiteral("Campos Fijos (opcionales)"),
             tw(120, 0, 4000, 255))
        ->setFont(negrita);
    // Hidden at first; the checkbox above it is the one labelled for showing these fields.
    frameFijosOpcionales->setVisible(false);

    // The 18 coded combos, in two columns, in DatosFijos order.
    QComboBox **combos[NumCamposCodificados] = {&Edo_Reg, &Tip_Reg, &Niv_Bib, &Niv_cod, &Cat_des, &Tip_fec,
                                                &niv_int, &for_rep, &nat_con, &pub_gub, &con_sem, &homenaje,
                                                &ind_ind, &asi_pri, &ficcion, &biogra,  &modifi,  &fue_cat};
    // Position i joins entry i of this table to the member at the same place in `combos`. Moving
    // an entry in one and not in the other would leave a member pointing at another field's combo.
    const auto &campos = CamposCodificados();
    for (int i = 0; i < NumCamposCodificados; ++i) {
        const CampoCodificado &c = campos[size_t(i)];
        // Nine rows to a column: i = 10 gives column 1, row 1, so x = 4680 and y = 630, with the
        // combo at x = 6960. The last, i = 17, ends at 3255, inside the frame's 3300.
        const int columna = i / 9, fila = i % 9;
        const int x = 120 + columna * 4560, y = 300 + fila * 330;
        auto *l = new QLabel(c.caption, frameFijosOpcionales);
        l->setObjectName(QStringLiteral("lbl_") + c.control);
        l->setGeometry(tw(x, y + 30, 2280, 255));
        // The temporary Latin-1 name lives until the end of this statement, which is enough
        // because Control copies it into a QString.
        QComboBox *combo = Lista(frameFijosOpcionales, c.control.toLatin1().constData(), tw(x + 2280, y, 2175, 315));
        combo->addItems(c.items);
        // Adding items to an empty combo selects the first one; -1 leaves the field without a
        // value until one is set.
        combo->setCurrentIndex(-1);
        *combos[i] = combo;
    }
}

void G1FI_0::ConstruirEjemplares()
{
    ListView1 = Control<QTreeWidget>(picEjemplares, "ListView1", tw(330, 120, 10210, 3315));
    ListView1->setRootIsDecorated(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The header emits sectionClicked only when its sections are clickable, and
    // ListView1_ColumnClick depends on that signal.
    ListView1->header()->setSectionsClickable(true);
    // A tree has no grid of its own, so each cell draws a border.
    ListView1->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"));
    EtTotalEjemplares = Etiqueta(picEjemplares, "EtTotalEjemplares", QStringLiteral("Total Ejemplares = 0000"),
                                 tw(8210, 4015, 2300, 255));
    // The legend sits 100 below the list and the count 700 below the list's height: the
    // note beside the count lies on the legend, 480 from its top, so that the two stay on
    // one line and the legend's codes below them at any height.
    picAccesibilidad = Control<QWidget>(picEjemplares, "picAccesibilidad", tw(330, 3535, 10210, 2460));
    // The legend's top at 3535 plus 480 gives 4015, the same height as EtTotalEjemplares. Moving
    // either one means adjusting the other.
    Label3 = Etiqueta(picAccesibilidad, "Label3",
                      QStringLiteral("Cada número de adquisición representa a un ejemplar de la misma ficha."),
                      tw(0, 480, 7000, 255));
    Label6 = Etiqueta(picAccesibilidad, "Label6", QStringLiteral("Códigos de accesibilidad:"), tw(60, 800, 3000, 255));
    // One code a line.
    Label2 = Etiqueta(picAccesibilidad, "Label2",
                      QStringLiteral("0=Este ejemplar no se presta ni estará visible en Consultas\n"
                                     "1=Únicamente se permite el préstamo de este ejemplar\n"
                                     "2=Este ejemplar sólo se visualizará en el módulo de Consultas\n"
                                     "3=Este ejemplar se presta y será visible en consultas (predeterminado)"),
                      tw(60, 1100, 6600, 1300));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picAnaliticas = Control<QWidget>(picAccesibilidad, "picAnaliticas", tw(6900, 800, 3200, 1300));
    lblAnaliticas =
        Etiqueta(picAnaliticas, "lblAnaliticas", QStringLiteral("Calcular núm.analíticas"), tw(60, 60, 3000, 255));
    cmdRecalcular = Boton(picAnaliticas, "cmdRecalcular", QStringLiteral("&Recalcular"), tw(60, 400, 1500, 420));
    PBar1 = Control<QProgressBar>(picAnaliticas, "PBar1", tw(60, 960, 3000, 240));
    PBar1->setTextVisible(false);
    // Hidden apart from its container: showing picAnaliticas alone does not bring up the bar.
    PBar1->setVisible(false);
    picAnaliticas->setVisible(false);
}

// -------------------------------------------------------------------------------------
// Events of the window's own share.

void G1FI_0::ConectarControles()
{
    // This signal comes on the press, before the current tab changes, so the call waits for the
    // next turn of the event loop. It also covers a click on the tab already current, which raises
    // no currentChanged. A click on another tab can therefore show the page twice.
    connect(Tab1, &QTabBar::tabBarClicked, this,
            [this](int) { QTimer::singleShot(0, this, [this] { MostrarPestanaSeleccionada(); }); });
    // Changes made while the form loads are ignored, so filling the tab bar does not show pages
    // too early.
    connect(Tab1, &QTabBar::currentChanged, this, [this](int) {
        if (!cargandoForm)
            MostrarPestanaSeleccionada();
    });
    connect(lblFichaCreando, &EtiquetaLiga::clicked, this, &G1FI_0::lblFichaCreando_Click);
    connect(tmrPanel, &QTimer::timeout, this, &G1FI_0::tmrPanel_Timer);
    connect(Timer1Web, &QTimer::timeout, this, &G1FI_0::Timer1Web_Timer);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &G1FI_0::ListView1_ColumnClick);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1_ItemClick(); });
    // textChanged fires for text set in code as well, so loading a record runs these two handlers
    // too.
    connect(lengua, &QLineEdit::textChanged, this, &G1FI_0::lengua_Change);
    connect(lug_pub, &QLineEdit::textChanged, this, &G1FI_0::lug_pub_Change);
    ilustra->installEventFilter(this);
    // Both the box and its viewport are watched, since a move over the text goes to the viewport
    // and one over the edge to the box.
    IlustraTIP->viewport()->installEventFilter(this);
    IlustraTIP->installEventFilter(this);
    // `activated` is emitted for a choice made by the user and not by setCurrentIndex, so loading
    // a record does not enable the save button.
    for (QComboBox *c :
         {fue_cat, homenaje, ind_ind, modifi, nat_con, Niv_Bib, Niv_cod, niv_int, pub_gub, Tip_fec, Tip_Reg})
        connect(c, &QComboBox::activated, this, [this] { cmdGrabarFicha->setEnabled(true); });
}

// The release is used because the box already holds the typed character by then. Events are passed
// on in either case, so both controls keep their normal behaviour.
bool G1FI_0::eventFilter(QObject *o, QEvent *e)
{
    if (o == ilustra && e->type() == QEvent::KeyRelease)
        ilustra_KeyUp();
    else if ((o == IlustraTIP || o == IlustraTIP->viewport()) && e->type() == QEvent::MouseMove)
        IlustraTIP_MouseMove();
    return QDialog::eventFilter(o, e);
}

void G1FI_0::resizeEvent(QResizeEvent *e)
{
    // The base class goes first, and then Form_Resize lays out the controls for the new size.
    QDialog::resizeEvent(e);
    Form_Resize();
}

void G1FI_0::closeEvent(QCloseEvent *e)
{
    // A running analytics count stops; the processing windows are free again.
    DetenerCalculoAnaliticas = true;
    // ProcesoEnCurso() gives access to a flag shared beyond this window; a value left at true
    // would outlive it.
    records::ProcesoEnCurso() = false;
    core::LiberarRuedaMouse(this);
    QDialog::closeEvent(e);
}

// Qt sends ActivationChange both when the window becomes active and when it stops being so; the
// second test keeps only the first case.
void G1FI_0::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// Arrives only for keys the focused control did not consume. Form_KeyDown sees each of them first,
// Escape included, and gets the modifiers as Qt's own flag bits, so it has to test them with Qt's
// constants.
void G1FI_0::keyPressEvent(QKeyEvent *e)
{
    Form_KeyDown(e->key(), int(e->modifiers()));
    // Escape does not close the editor: only its close button does.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

// The worksheet's host.

void G1FI_0::GrabarFicha() { cmdGrabarFicha_Click(); }

// Reads the state from the status line, ignoring case: "(Desactivado)" also switches the assistant
// off. Rewording that label can change the answer.
bool G1FI_0::AsistenteActivo()
{
    return !lblStatusBar->text().contains(QLatin1String("(desactivado)"), Qt::CaseInsensitive);
}

// Both arguments are non-const references, so an assignment to either here would be seen by the
// worksheet.
void G1FI_0::KeyUp(qint16 &Ascii, qint16 &Shift) { Captura1_KeyUp(Ascii, Shift); }

}  // namespace q9::editor::ui
