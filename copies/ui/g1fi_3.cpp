// The copies window's controls, their rules (keys, Enter, focus) and the assigned-copies
// panel's switch.
#include "copies/ui/g1fi_3.h"

#include "copies/ui/reglas_cajas.h"
#include "core/temas.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "editor/ui/controles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>

namespace q9::copies::ui {

using core::tw;
using editor::ui::detail::Boton;
using editor::ui::detail::Control;
using editor::ui::detail::Etiqueta;

namespace {

// The value is in the form core::ColorVB takes, with blue in the high byte: 8388608 is 0x800000,
// that is blue 128 with no green or red.
constexpr quint32 ColorAzulMarino = 8388608;  // the accession number's text when its shape is right
// Top and bottom shades of the assigned-copies panel's header while the panel is on.
// ActivaDesactivaPanelito swaps both for one flat colour when it goes off.
constexpr quint32 ColorEncabezadoClaro = 9529932;
constexpr quint32 ColorEncabezadoOscuro = 4194304;

// Caption column and input column of both frames, in twips.
constexpr int XTitulo = 120;
// Captions end at 120 + 1500 = 1620, which leaves 60 twips before the input column at 1680. A
// wider caption would run under the boxes.
constexpr int AnchoTitulo = 1500;
constexpr int XCaja = 1680;
constexpr int AltoCaja = 315;

// A `largo` of 0 leaves Qt's own length limit in place. The limit is set before the text, so an
// initial value longer than `largo` would be cut to it.
QLineEdit *Caja(QWidget *padre, const char *nombre, const QRect &r, int largo = 0, const QString &inicial = {})
{
    auto *c = Control<QLineEdit>(padre, nombre, r);
    if (largo > 0)
        c->setMaxLength(largo);
    c->setText(inicial);
    return c;
}

QCheckBox *Casilla(QWidget *padre, const char *nombre, const QString &texto, const QRect &r, bool marcada)
{
    auto *c = Control<QCheckBox>(padre, nombre, r);
    c->setText(texto);
    c->setChecked(marcada);
    return c;
}

// The caption is 255 high and starts 30 below the row's y, so it sits centred beside a box of
// AltoCaja: 30 + 255 + 30 = 315. Callers pass the same y for caption and box. `x` comes after `y`
// because most rows keep the default column.
QLabel *Titulo(QWidget *padre, const char *nombre, const QString &texto, int y, int x = XTitulo,
               int ancho = AnchoTitulo)
{
    return Etiqueta(padre, nombre, texto, tw(x, y + 30, ancho, 255));
}

// Sits in the gap between the accession-number row, which ends at 210 + 315 = 525, and the library
// row at 900: it takes 555 to 810. It is hidden from the start, so the gap stays blank until the
// warning is shown.
QLabel *Advertencia(QWidget *padre, const char *nombre, const QString &texto)
{
    QLabel *l = Etiqueta(padre, nombre, texto, tw(XCaja, 555, 4440, 255));
    l->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    l->hide();
    return l;
}

// A row of a library, school or collection: its caption, number box and list.
void FilaLista(QWidget *m, const char *titulo, const QString &texto, int y, QLineEdit *&caja, const char *nombreCaja,
               QComboBox *&lista, const char *nombreLista)
{
    Titulo(m, titulo, texto, y);
    // `caja` and `lista` are references to the window's member pointers, so the row fills in the
    // members themselves.
    caja = Caja(m, nombreCaja, tw(XCaja, y, 720, AltoCaja));
    // The list begins 60 twips after the number box (1680 + 720 + 60 = 2460) and ends at 6120, the
    // same right edge as the 4440-wide controls that start at XCaja.
    lista = Control<QComboBox>(m, nombreLista, tw(2460, y, 3660, AltoCaja));
}

// The two accessibility boxes, both ticked (code 3).
void FilaAccesibilidad(QWidget *m, const char *titulo, int y, QCheckBox *&prestable, const char *nombrePrestable,
                       QCheckBox *&consultable, const char *nombreConsultable)
{
    Titulo(m, titulo, QStringLiteral("Accesibilidad"), y);
    prestable = Casilla(m, nombrePrestable, QStringLiteral("Si se presta"), tw(XCaja, y, 1800, AltoCaja), true);
    consultable =
        Casilla(m, nombreConsultable, QStringLiteral("Visible en consultas"), tw(3600, y, 2520, AltoCaja), true);
}

// The group of the copy's own material type.
QWidget *GrupoTipoMaterial(QWidget *m, const char *nombre, int y, QComboBox *&tipos, const char *nombreTipos,
                           QCheckBox *&complementario, const char *nombreComplementario, const char *titulo)
{
    // The group is a widget of its own, so hiding or disabling it takes the caption, list and box
    // along. Places inside it count from its own top: with y = 3120 the list at 60 stands at 3180
    // in the frame.
    auto *grupo = Control<QWidget>(m, nombre, tw(0, y, 6240, 900));
    Titulo(grupo, titulo, QStringLiteral("Tipo mat:"), 60);
    tipos = Control<QComboBox>(grupo, nombreTipos, tw(XCaja, 60, 4440, AltoCaja));
    complementario = Casilla(grupo, nombreComplementario, QStringLiteral("Es material complementario?"),
                             tw(XCaja, 480, 4440, AltoCaja), false);
    return grupo;
}

// The small picture beside the assigned-copies panel: a closed book.
QPixmap DibujoLibro()
{
    // The same 480 twips as the Image2 label that shows it, so the picture fills the label without
    // scaling.
    QPixmap p(tw(480), tw(480));
    // A new pixmap's contents are undefined. Without this fill, the corners outside the rounded
    // cover could show garbage.
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath tapa;
    tapa.addRoundedRect(QRectF(4, 3, p.width() - 9, p.height() - 7), 3, 3);
    pintor.fillPath(tapa, QColor(0x4c, 0x68, 0x91));
    // One pen draws both light lines: the spine down the left side and the line across the top of
    // the cover.
    pintor.setPen(QPen(QColor(0xf0, 0xf0, 0xf0), 2));
    pintor.drawLine(QPointF(9, 4), QPointF(9, p.height() - 5));
    pintor.drawLine(QPointF(14, 10), QPointF(p.width() - 9, 10));
    return p;
}

}  // namespace

// The order matters. The Construir methods fill the control pointers that AplicarReglas, Conectar
// and OrdenTabulacion dereference, and Form_Load comes last, so whatever it changes in the
// controls meets validators and connections already in place.
G1FI_3::G1FI_3(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("G1FI_3"));
    setWindowTitle(QStringLiteral("Control de Ejemplares"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The outer panel plus a margin of 120 on each side: 120 + 9600 + 120 = 9840 and 120 + 7560 +
    // 120 = 7800.
    setFixedSize(tw(9840), tw(7800));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    panelBody1 = Control<core::MyFrame>(this, "panelBody1", tw(120, 120, 9600, 7560));
    // Both frames take the same rectangle, so they cover each other and one must be hidden for the
    // other to be used.
    frameEjemLibros = Control<QFrame>(panelBody1, "frameEjemLibros", tw(120, 480, 6240, 5280));
    frameEjemplarRevistas = Control<QFrame>(panelBody1, "frameEjemplarRevistas", tw(120, 480, 6240, 5280));
    ConstruirMarcoLibros();
    ConstruirMarcoRevistas();
    ConstruirPanelAsignados();

    lblMuestraMetadata = Etiqueta(panelBody1, "lblMuestraMetadata", QString(), tw(120, 5850, 7320, 1590));
    lblMuestraMetadata->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps a "<" or "&" in the shown data from being read as markup, which QLabel
    // would otherwise detect by itself.
    lblMuestraMetadata->setTextFormat(Qt::PlainText);
    lblMuestraMetadata->setStyleSheet(
        QStringLiteral("QLabel { color: #800000; background: #fff8dc; border: 1px solid #c0a060; }"));
    lblMuestraMetadata->hide();
    // Both buttons end at 7560 + 1920 = 9480, in line with the right edge of the assigned-copies
    // panel (6480 + 3000).
    cmdGrabar = Boton(panelBody1, "cmdGrabar", QStringLiteral("&Grabar cambios"), tw(7560, 5880, 1920, 420));
    cmdRegresar = Boton(panelBody1, "cmdRegresar", QStringLiteral("Regresar"), tw(7560, 6420, 1920, 420));

    AplicarReglas();
    Conectar();
    OrdenTabulacion();
    // The size is already fixed, so rect() is final here. For a free area centred on (960, 520)
    // and a window of 600 by 400, whose own centre is (299, 199), the corner goes to (661, 321).
    // With no screen the window stays where Qt puts it.
    if (const QScreen *p = QGuiApplication::primaryScreen())
        move(p->availableGeometry().center() - rect().center());
    Form_Load();
}

G1FI_3::~G1FI_3() = default;

void G1FI_3::ConstruirComunes(bool libro)
{
    // The conditionals below yield the member pointers themselves, not copies. One assignment or
    // reference argument therefore fills the book's member or the serial's, and both frames get
    // the same rows at the same heights.
    QFrame *m = libro ? frameEjemLibros : frameEjemplarRevistas;
    // Picks the object name that goes with the frame, so controls of the two frames can be told
    // apart by name.
    auto n = [libro](const char *deLibro, const char *deRevista) { return libro ? deLibro : deRevista; };
    Titulo(m, n("lblNumAdquiL", "lblNumAdquiR"), QStringLiteral("Núm. adquisición"), 210);
    (libro ? LNumAdqui : RNumAdqui) =
        Caja(m, n("LNumAdqui", "RNumAdqui"), tw(XCaja, 210, 3000, AltoCaja), LargoNumAdqui);
    (libro ? lblWarningL : lblWarningR) =
        Advertencia(m, n("lblWarningL", "lblWarningR"),
                    libro ? QStringLiteral("Solo ejemplares de revistas comienzan con 'R'")
                          : QStringLiteral("Para las revistas deben comenzar con 'R'"));
    FilaLista(m, n("lblBibliotecaL", "lblBibliotecaR"), QStringLiteral("Biblioteca"), 900,
              libro ? txtLibIdBib : txtRevIdBib, n("txtLibIdBib", "txtRevIdBib"), libro ? LBiblioteca : RBiblioteca,
              n("LBiblioteca", "RBiblioteca"));
    FilaLista(m, n("lblEscuelaL", "lblEscuelaR"), QStringLiteral("Escuela"), 1320, libro ? txtLibIdEsc : txtRevIdEsc,
              n("txtLibIdEsc", "txtRevIdEsc"), libro ? LEscuela : REscuela, n("LEscuela", "REscuela"));
    FilaLista(m, n("lblColeccionL", "lblColeccionR"), libro ? QStringLiteral("Coleccion") : QStringLiteral("Colección"),
              1740, libro ? txtLibIdCol : txtRevIdCol, n("txtLibIdCol", "txtRevIdCol"), libro ? LColeccion : RColeccion,
              n("LColeccion", "RColeccion"));
}

void G1FI_3::ConstruirMarcoLibros()
{
    QFrame *m = frameEjemLibros;
    // Fills the rows down to 1740 + 315 = 2055. The frame's own fields start below them, at 2220.
    ConstruirComunes(true);

    Titulo(m, "lblEjemplarL", QStringLiteral("Ejemplar"), 2220);
    MEjemplar = Caja(m, "MEjemplar", tw(XCaja, 2220, 720, AltoCaja), 4, QStringLiteral("0"));
    MEjemplar->setToolTip(
        QStringLiteral("El número de ejemplar se genera al momento de seleccionar la biblioteca del listado superior"));
    Titulo(m, "lblVolumenL", QStringLiteral("Volumen"), 2220, 2520, 900);
    // The volume of a book is free text: it has no length cap here, AplicarReglas gives it no
    // digits validator, and leaving the box does not rewrite it as a number.
    MVolumen = Caja(m, "MVolumen", tw(3420, 2220, 900, AltoCaja), 0, QStringLiteral("0"));
    Titulo(m, "lblTomoL", QStringLiteral("Tomo"), 2220, 4440, 660);
    MTomo = Caja(m, "MTomo", tw(5100, 2220, 720, AltoCaja), 4, QStringLiteral("0"));

    FilaAccesibilidad(m, "lblAccesibilidadL", 2700, chkPrestableL, "chkPrestableL", chkConsultableL, "chkConsultableL");
    picComplementario = GrupoTipoMaterial(m, "picComplementario", 3120, LcboTPM, "LcboTPM", chkComplementarioL,
                                          "chkComplementarioL", "lblTipoMatL");
}

void G1FI_3::ConstruirMarcoRevistas()
{
    QFrame *m = frameEjemplarRevistas;
    ConstruirComunes(false);

    Titulo(m, "lblAnioR", QStringLiteral("Año"), 2220);
    revANIO = Caja(m, "revANIO", tw(XCaja, 2220, 720, AltoCaja), 4, QStringLiteral("0"));
    revANIO->setToolTip(QStringLiteral(
        "Al proporcionar el año, el sistema localizará el último ejemplar capturado en dicho año y colocará "
        "automáticamente el volúmen con su correspondiente número consecutivo, esto con la finalidad de agilizar el "
        "proceso de captura"));
    Titulo(m, "lblVolumenR", QStringLiteral("Volumen"), 2220, 2520, 900);
    revVOL = Caja(m, "revVOL", tw(3420, 2220, 720, AltoCaja), 4, QStringLiteral("0"));
    revVOL->setToolTip(
        QStringLiteral("Volumen del ejemplar, si el ejemplar no tiene ese dato se debera colocar el valor 0"));
    Titulo(m, "lblNumeroR", QStringLiteral("Número"), 2220, 4260, 900);
    // Digits only, by the validator set in AplicarReglas, but with no length cap. A double number
    // such as 10-11 cannot be typed here and goes into the note.
    revNUM = Caja(m, "revNUM", tw(5160, 2220, 960, AltoCaja), 0, QStringLiteral("0"));
    revNUM->setToolTip(QStringLiteral(
        "Para los casos en los que la revista tenga un número especial, por ejemplo: 10-11, se debera colocar el "
        "valor 0 y posteriormente activar la casilla \"Es número especial\", finalmente capturar el valor en el "
        "apartado \"Nota del número\""));
    Titulo(m, "lblCopiaR", QStringLiteral("Num. copia"), 2640);
    revEJEMPLAR = Caja(m, "revEJEMPLAR", tw(XCaja, 2640, 720, AltoCaja), 4, QStringLiteral("0"));
    revEJEMPLAR->setToolTip(QStringLiteral(
        "Este dato se utiliza para diferenciar aquellas copias idénticas, cuyo año, volumen, número o número "
        "especial sean los mismos, se deberá colocar en este apartado un número consecutivo, comenzando con el "
        "número 1 para la primer copia capturada"));
    revNUMespecial =
        Casilla(m, "revNUMespecial", QStringLiteral("Es un número especial"), tw(2520, 2640, 3600, AltoCaja), false);
    revNUMespecial->setToolTip(QStringLiteral(
        "Este apartado es especial para capturar aquellos números especiales o dobles, por ejemplo: 10-11, es "
        "necesario activar ésta casilla y posteriormente capturar el valor correspondiente en el apartado \"Nota "
        "del número\""));
    Titulo(m, "lblNotaR", QStringLiteral("Nota del número:"), 3060);
    revNOTAejemplar = Control<QPlainTextEdit>(m, "revNOTAejemplar", tw(XCaja, 3060, 4440, 720));
    revNOTAejemplar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the note for the next field. By default a plain-text editor would insert a tab
    // character and hold the focus.
    revNOTAejemplar->setTabChangesFocus(true);
    // Must agree with revNUMespecial starting unticked: the connection in Conectar acts on a
    // change of the box, so it would not correct a wrong starting state.
    revNOTAejemplar->setEnabled(false);

    FilaAccesibilidad(m, "lblAccesibilidadR", 3900, chkPrestableR, "chkPrestableR", chkConsultableR, "chkConsultableR");
    picComplementarioR = GrupoTipoMaterial(m, "picComplementarioR", 4320, RcboTPM, "RcboTPM", chkComplementarioR,
                                           "chkComplementarioR", "lblTipoMatR");
}

void G1FI_3::ConstruirPanelAsignados()
{
    // Ends at 480 + 4560 = 5040, leaving 120 above the picture at 5160.
    panelNumAdquis = Control<core::MyFrame>(panelBody1, "panelNumAdquis", tw(6480, 480, 3000, 4560));
    List1 = Control<QListWidget>(panelNumAdquis, "List1", tw(120, 480, 2760, 3360));
    cmdSeleccionarEjemplar =
        Boton(panelNumAdquis, "cmdSeleccionarEjemplar", QStringLiteral("&Seleccionar"), tw(120, 3960, 2760, 420));
    Image2 = Control<QLabel>(panelBody1, "Image2", tw(6480, 5160, 480, 480));
    Image2->setPixmap(DibujoLibro());
}

void G1FI_3::AplicarReglas()
{
    // One validator of each kind serves all its boxes, so neither may keep state that belongs to a
    // single box.
    auto *adquisicion = new ReglaAdquisicion(this);
    auto *digitos = new ReglaDigitos(this);
    for (QLineEdit *c : {LNumAdqui, RNumAdqui}) {
        c->setValidator(adquisicion);
        // Works on a copy of the palette so that the text colour changes and the box's other
        // colours stay.
        QPalette p = c->palette();
        p.setColor(QPalette::Text, core::ColorVB(ColorAzulMarino));
        c->setPalette(p);
    }
    // MVolumen is left out on purpose of the rule: it accepts letters. A new number box has to be
    // added here and also to the event filter list below.
    for (QLineEdit *c : {MEjemplar, MTomo, revANIO, revVOL, revNUM, revEJEMPLAR, txtLibIdBib, txtLibIdEsc, txtLibIdCol,
                         txtRevIdBib, txtRevIdEsc, txtRevIdCol})
        c->setValidator(digitos);
    // Controls in this list get the focus, Enter and mouse handling of eventFilter. The list's
    // viewport is watched instead of List1 because an item view receives its mouse presses there.
    // The element type is spelled out since the pointers are of different classes.
    for (QObject *o : std::initializer_list<QObject *>{
             LNumAdqui,   RNumAdqui,   MEjemplar,   MTomo,         MVolumen,      revANIO,        revVOL,
             revNUM,      revEJEMPLAR, txtLibIdBib, txtLibIdEsc,   txtLibIdCol,   txtRevIdBib,    txtRevIdEsc,
             txtRevIdCol, LcboTPM,     RcboTPM,     chkPrestableL, chkPrestableR, revNUMespecial, List1->viewport()})
        o->installEventFilter(this);
}

void G1FI_3::Conectar()
{
    // Despite the _Click names, currentIndexChanged also fires when code changes the index. Typing
    // an id in a number box, which selects an item, therefore runs the same step as choosing it by
    // hand.
    connect(LBiblioteca, &QComboBox::currentIndexChanged, this, &G1FI_3::LBiblioteca_Click);
    connect(RBiblioteca, &QComboBox::currentIndexChanged, this, &G1FI_3::RBiblioteca_Click);
    connect(LEscuela, &QComboBox::currentIndexChanged, this, &G1FI_3::LEscuela_Click);
    connect(REscuela, &QComboBox::currentIndexChanged, this, &G1FI_3::REscuela_Click);
    connect(LColeccion, &QComboBox::currentIndexChanged, this, &G1FI_3::LColeccion_Click);
    connect(RColeccion, &QComboBox::currentIndexChanged, this, &G1FI_3::RColeccion_Click);
    // A number refused once is not refused again until it changes.
    for (QLineEdit *c : {LNumAdqui, RNumAdqui})
        connect(c, &QLineEdit::textChanged, this, [this] { m_numRechazado.reset(); });
    connect(revANIO, &QLineEdit::textChanged, this, &G1FI_3::revANIO_Change);
    connect(revNUM, &QLineEdit::textChanged, this, &G1FI_3::revNUM_Change);
    // Typing an id selects its library, then the cursor goes to the end of the text, even after an
    // edit in the middle. Qt emits both signals on a real change, so a list step that writes the
    // same id back does not start the cycle again.
    connect(txtLibIdBib, &QLineEdit::textChanged, this, [this] {
        SeleccionaItemPorId(LBiblioteca, txtLibIdBib->text());
        txtLibIdBib->setCursorPosition(int(txtLibIdBib->text().size()));
        RevisaLeyenda(true);
    });
    connect(txtLibIdEsc, &QLineEdit::textChanged, this, [this] {
        SeleccionaItemPorId(LEscuela, txtLibIdEsc->text());
        RevisaLeyenda(true);
    });
    // The collection, unlike the library and school, does not recheck the legend.
    connect(txtLibIdCol, &QLineEdit::textChanged, this,
            [this] { SeleccionaItemPorId(LColeccion, txtLibIdCol->text()); });
    connect(txtRevIdBib, &QLineEdit::textChanged, this, [this] {
        SeleccionaItemPorId(RBiblioteca, txtRevIdBib->text());
        RevisaLeyenda(false);
    });
    connect(txtRevIdEsc, &QLineEdit::textChanged, this, [this] {
        SeleccionaItemPorId(REscuela, txtRevIdEsc->text());
        RevisaLeyenda(false);
    });
    connect(txtRevIdCol, &QLineEdit::textChanged, this,
            [this] { SeleccionaItemPorId(RColeccion, txtRevIdCol->text()); });
    // toggled also fires when code changes the tick, so loading a copy with a special number
    // enables the note too.
    connect(revNUMespecial, &QCheckBox::toggled, revNOTAejemplar, &QWidget::setEnabled);
    connect(cmdSeleccionarEjemplar, &core::MyButton::clicked, this, &G1FI_3::cmdSeleccionarEjemplar_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &G1FI_3::cmdSeleccionarEjemplar_Click);
    connect(cmdGrabar, &core::MyButton::clicked, this, &G1FI_3::cmdGrabar_Click);
    connect(cmdRegresar, &core::MyButton::clicked, this, &G1FI_3::cmdRegresar_Click);
}

void G1FI_3::OrdenTabulacion()
{
    // Both frames' fields, then the panel and the buttons: the hidden frame's fields are
    // passed over, so each frame's last field leads to List1.
    const QList<QWidget *> orden{LNumAdqui,
                                 txtLibIdBib,
                                 LBiblioteca,
                                 txtLibIdEsc,
                                 LEscuela,
                                 txtLibIdCol,
                                 LColeccion,
                                 MEjemplar,
                                 MVolumen,
                                 MTomo,
                                 chkPrestableL,
                                 chkConsultableL,
                                 LcboTPM,
                                 chkComplementarioL,
                                 RNumAdqui,
                                 txtRevIdBib,
                                 RBiblioteca,
                                 txtRevIdEsc,
                                 REscuela,
                                 txtRevIdCol,
                                 RColeccion,
                                 revANIO,
                                 revVOL,
                                 revNUM,
                                 revEJEMPLAR,
                                 revNUMespecial,
                                 revNOTAejemplar,
                                 chkPrestableR,
                                 chkConsultableR,
                                 RcboTPM,
                                 chkComplementarioR,
                                 List1,
                                 cmdSeleccionarEjemplar,
                                 cmdGrabar,
                                 cmdRegresar};
    // Each call places the second widget right after the first, so the pairs must be made from
    // front to back: for A, B, C first A-B, then B-C.
    for (qsizetype i = 1; i < orden.size(); ++i)
        setTabOrder(orden.at(i - 1), orden.at(i));
}

void G1FI_3::Tabular(int pasos)
{
    // Qt passes over hidden and disabled widgets, so a step is one reachable control and not one
    // entry of the tab list. With 0 the focus stays.
    for (int i = 0; i < pasos; ++i)
        focusNextChild();
}

void G1FI_3::Enfocar(QWidget *control, bool seleccionarTodo)
{
    // A null control is accepted and leaves the focus as it is. The selection applies to line
    // edits; other controls just get the focus.
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    if (seleccionarTodo)
        if (auto *c = qobject_cast<QLineEdit *>(control))
            c->selectAll();
}

bool G1FI_3::eventFilter(QObject *objeto, QEvent *evento)
{
    // Null for watched objects that are not line edits, so the `caja` tests below also rule out
    // lists, tick boxes and the viewport.
    auto *caja = qobject_cast<QLineEdit *>(objeto);
    switch (evento->type()) {
    case QEvent::FocusIn:
        // Entering an accession number by hand turns the assigned-copies panel off; a press on the
        // list turns it on again.
        if (objeto == LNumAdqui || objeto == RNumAdqui)
            ActivaDesactivaPanelito(true);
        if (caja) {
            caja->selectAll();
            // A click puts the cursor after the focus arrives; the selection follows it.
            if (static_cast<QFocusEvent *>(evento)->reason() == Qt::MouseFocusReason)
                QMetaObject::invokeMethod(caja, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
        // A box or menu taking the focus for a while is not the user leaving the box.
        if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
            break;
        // Leaving the book's number runs the same step as Enter. It is skipped while
        // m_enPasoNumAdqui is set, so focus changes made within the step do not start it again,
        // and a blank box may be left freely. The four serial boxes are rewritten through
        // TextoComoNumero.
        if (objeto == LNumAdqui && !m_enPasoNumAdqui && !LNumAdqui->text().trimmed().isEmpty())
            PasoNumeroAdquisicion();
        else if (caja == revANIO || caja == revVOL || caja == revNUM || caja == revEJEMPLAR)
            caja->setText(TextoComoNumero(caja->text()));
        break;
    }
    case QEvent::MouseButtonPress:
        if (objeto == List1->viewport())
            ActivaDesactivaPanelito(false);
        break;
    case QEvent::KeyPress: {
        // Both the main Return key and the keypad's Enter count.
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
            break;
        if (objeto == LNumAdqui) {
            PasoNumeroAdquisicion();
        } else if (objeto == RNumAdqui) {
            // The trimmed number is compared exactly with the entries of List1. With no match the
            // message appears and Tabular(0) keeps the focus in the box; with one match the focus
            // goes on to txtRevIdBib.
            const QString numero = RNumAdqui->text().trimmed();
            const int iguales = int(NumerosLista().count(numero));
            if (iguales == 0)
                MensajeNoAsignado(numero);
            Tabular(iguales);
        } else if (caja == txtLibIdBib || caja == txtLibIdEsc || caja == txtLibIdCol || caja == txtRevIdBib
                   || caja == txtRevIdEsc || caja == txtRevIdCol) {
            // Two steps jump over the list beside the box, which the id has already set: from
            // txtLibIdBib past LBiblioteca to txtLibIdEsc.
            Tabular(2);
        } else if (caja) {
            Tabular(1);
        } else if (objeto == revNUMespecial) {
            // Enter goes straight to the accessibility boxes, past the note, even when the tick
            // has enabled it. Tab does stop there.
            chkPrestableR->setFocus(Qt::TabFocusReason);
        } else if (objeto == chkPrestableL) {
            LcboTPM->setFocus(Qt::TabFocusReason);
        } else if (objeto == chkPrestableR) {
            RcboTPM->setFocus(Qt::TabFocusReason);
        } else if (objeto == LcboTPM || objeto == RcboTPM) {
            // Enter on the material type skips the complementary box and ends the keyboard path at
            // the save button.
            cmdGrabar->setFocus(Qt::TabFocusReason);
        } else {
            break;
        }
        // Enter is consumed here. Passed on, it would reach the dialog, where it can press a
        // default button in the middle of the entry.
        return true;
    }
    default: break;
    }
    // Focus and mouse events come here even after they were acted on, so the control still handles
    // them itself.
    return QDialog::eventFilter(objeto, evento);
}

void G1FI_3::mousePressEvent(QMouseEvent *evento)
{
    // Clicks that no control took, disabled controls' included, reach the window.
    for (QWidget *w = childAt(evento->position().toPoint()); w && w != this; w = w->parentWidget()) {
        // The walk climbs from the innermost control to its parents and stops at the first match.
        // The assigned-copies panel lies inside panelBody1, so a click in it meets this test
        // before the one that turns the panel off. A click on the window's margin changes nothing.
        if (w == panelNumAdquis) {
            ActivaDesactivaPanelito(false);
            break;
        }
        if (w == frameEjemLibros || w == frameEjemplarRevistas || w == panelBody1 || w == Image2) {
            ActivaDesactivaPanelito(true);
            break;
        }
    }
    QDialog::mousePressEvent(evento);
}

void G1FI_3::ActivaDesactivaPanelito(bool apagarPanel)
{
    // Nothing to do when the panel is already in the state asked for: with the panel off and
    // `apagarPanel` true, false == false returns. As m_panelEncendido starts true, a first call to
    // switch it on changes nothing.
    if (m_panelEncendido == !apagarPanel)
        return;
    m_panelEncendido = !apagarPanel;
    panelNumAdquis->setEnabled(m_panelEncendido);
    // Off, top and bottom get the same colour and the header looks flat; on, it runs from the
    // light shade to the dark one.
    const quint32 arriba = apagarPanel ? core::colores::Luz3D : ColorEncabezadoClaro;
    const quint32 abajo = apagarPanel ? core::colores::Luz3D : ColorEncabezadoOscuro;
    panelNumAdquis->HeaderColorTopLeft = arriba;
    panelNumAdquis->HeaderColorTopRight = arriba;
    panelNumAdquis->HeaderColorBottomLeft = abajo;
    panelNumAdquis->HeaderColorBottomRight = abajo;
    // The header colours are assigned as fields, so the repaint is asked for here.
    panelNumAdquis->update();
    // Qt keeps a child that was disabled explicitly disabled when its parent is enabled again, so
    // the button has to be switched both ways here along with the panel.
    cmdSeleccionarEjemplar->setEnabled(m_panelEncendido);
}

// Closes without saving; QDialog treats the close as a rejection.
void G1FI_3::cmdRegresar_Click() { close(); }

}  // namespace q9::copies::ui
