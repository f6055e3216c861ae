/*
 * Edits one MARC tag row of the capture sheet as a list of entries, in a frameless modal dialog
 * that can step to neighbouring rows. AbrirAsistenteTag copies the row's values into the dialog
 * and starts Timer1, whose first tick fills the list. LeerRenglonTag splits the row text into
 * entries and EscribirRenglonTag joins them again. The entry fields change the list, and the list
 * goes back to the sheet when the user leaves the row or closes, provided ListaModificada or
 * ReescribirRenglon is set. EntradaActual points at an item owned by the list, so it must be
 * dropped before that item is deleted.
 */
#include "editor/ui/g1fi_2.h"

#include "capture/ui/txt_suggest.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/region.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/vb.h"
#include "records/hoja_captura.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

namespace q9::editor::ui {

using core::tw;

namespace {

using q9::core::vb::CRLF;
const QString TituloPanel = QStringLiteral("Asistente para entrada de etiquetas MARC referenciadas");
// Must equal the grey that DibujoJuicy fills with (192 is 0xC0), because the window's outline is
// cut by this colour.
constexpr quint32 ColorMascara = 0x00C0C0C0;  // RGB(192, 192, 192)
// Sizes are in twips and pass through tw() to become pixels. The panel starts at 420 and is 6960 -
// 600 = 6360 high, so it ends at 6780 and leaves a 180 margin below, the same as at its sides.
constexpr int AnchoJuicy = 11940;
constexpr int AltoJuicy = 6960;

// The order is shared with ItemDeEntrada, the header labels and the widths in Form_Load; a new
// column has to be added in all of them.
enum Columna { ColNumero = 0, ColInd = 1, ColSub = 2, ColNum = 3, ColContenido = 4 };

// Pads to three digits, so 20 gives "020" and 245 stays "245".
QString Tag3(qint16 n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

}  // namespace

// Paints the window's background as a rounded panel on the mask colour. What stays grey in the
// corners is what the mask removes.
QPixmap G1FI_2::DibujoJuicy()
{
    QPixmap p(tw(AnchoJuicy), tw(AltoJuicy));
    p.fill(QColor(192, 192, 192));
    QPainter pintor(&p);
    // Smoothed edges would mix the panel with the grey, and those pixels would no longer match the
    // mask colour, leaving a fringe round the window.
    pintor.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(0, 0, p.width() - 1, p.height() - 1), 18, 18);
    QLinearGradient fondo(0, 0, 0, p.height());
    fondo.setColorAt(0, QColor(0x33, 0x66, 0x99));
    fondo.setColorAt(1, QColor(0x1f, 0x3d, 0x5c));
    pintor.fillPath(forma, fondo);
    pintor.setPen(QColor(0xcc, 0x99, 0x66));
    pintor.drawPath(forma);
    return p;
}

// Keeps hoja by reference, so the sheet must outlive the dialog; editor serves only to place the
// window. The row's indexes and values are not known yet: AbrirAsistenteTag sets them afterwards,
// which is why nothing is read from the sheet here.
G1FI_2::G1FI_2(records::HojaCaptura &hoja, QWidget *editor, QWidget *duenio)
    : QDialog(duenio, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool), m_hoja(hoja), m_editor(editor)
{
    setObjectName(QStringLiteral("G1FI_2"));
    setWindowTitle(QStringLiteral("Entrada de datos - [x] "));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    imgJuicy = new QLabel(this);
    imgJuicy->setObjectName(QStringLiteral("imgJuicy"));
    imgJuicy->setPixmap(DibujoJuicy());
    // Never shown itself: it holds the picture from which Form_Load takes the mask and the window
    // size.
    imgJuicy->hide();
    tspJuicy = new core::ctrTransparent(this);
    tspJuicy->setObjectName(QStringLiteral("tspJuicy"));

    panelBody1 = new core::MyFrame(this);
    panelBody1->setObjectName(QStringLiteral("panelBody1"));
    panelBody1->setGeometry(tw(180, 420, AnchoJuicy - 360, AltoJuicy - 600));

    lblTagNum = new QLabel(this);
    lblTagNum->setObjectName(QStringLiteral("lblTagNum"));
    lblTagNum->setGeometry(tw(300, 90, 700, 300));
    lblTagName = new QLabel(this);
    lblTagName->setObjectName(QStringLiteral("lblTagName"));
    lblTagName->setGeometry(tw(1050, 90, 8000, 300));
    for (QLabel *l : {lblTagNum, lblTagName}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: white"));
    }

    ListView1 = new QTreeWidget(panelBody1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(tw(120, 120, 11100, 2700));
    ListView1->setRootIsDecorated(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; } "
                                            "QTreeView::item:selected { background: #316ac5; color: white; }"));

    auto etiqueta = [this](const QString &texto, const QRect &r) {
        auto *l = new QLabel(texto, panelBody1);
        l->setGeometry(r);
        return l;
    };
    etiqueta(QStringLiteral("# Ocurrencia"), tw(120, 2940, 1300, 255));
    txtOcurrencia = new QLineEdit(panelBody1);
    txtOcurrencia->setObjectName(QStringLiteral("txtOcurrencia"));
    txtOcurrencia->setGeometry(tw(120, 3210, 1000, 315));
    etiqueta(QStringLiteral("Subcampo"), tw(1500, 2940, 1200, 255));
    cboSubCampos = new QComboBox(panelBody1);
    cboSubCampos->setObjectName(QStringLiteral("cboSubCampos"));
    cboSubCampos->setGeometry(tw(1500, 3210, 3900, 315));
    etiqueta(QStringLiteral("Indicadores"), tw(5520, 2940, 1250, 255));
    txtIndicador = new QLineEdit(panelBody1);
    txtIndicador->setObjectName(QStringLiteral("txtIndicador"));
    txtIndicador->setGeometry(tw(5520, 3210, 1000, 315));
    txtIndicador->setMaxLength(2);
    txtIndicador->setAlignment(Qt::AlignCenter);
    lblNumeral = etiqueta(QStringLiteral("Numeral"), tw(6840, 2940, 1000, 255));
    lblNumeral->setObjectName(QStringLiteral("lblNumeral"));
    txtNumeral = new QLineEdit(panelBody1);
    txtNumeral->setObjectName(QStringLiteral("txtNumeral"));
    txtNumeral->setGeometry(tw(6840, 3210, 900, 315));
    txtNumeral->setToolTip(QStringLiteral("Usar solamente en 6XX para indicar la jerarquía de Encabezamientos"));
    etiqueta(QStringLiteral("Contenido"), tw(120, 3600, 1200, 255));
    txtTagValue = new capture::txtSuggest(panelBody1);
    txtTagValue->setObjectName(QStringLiteral("txtTagValue"));
    txtTagValue->setGeometry(tw(120, 3870, 7560, 1700));
    txtTagValue->setWidth(7560);

    reSalte = new QFrame(panelBody1);
    reSalte->setObjectName(QStringLiteral("reSalte"));
    reSalte->setGeometry(tw(60, 2880, 9180, 2760));
    reSalte->setFrameShape(QFrame::Box);
    reSalte->setStyleSheet(QStringLiteral("QFrame#reSalte { border: 2px solid #ffcc00; }"));
    // The frame is created after the entry fields and lies over them, so without this it would
    // take their mouse clicks.
    reSalte->setAttribute(Qt::WA_TransparentForMouseEvents);
    reSalte->hide();

    auto boton = [](const QString &nombre, const QString &texto, QWidget *padre, const QRect &r) {
        auto *b = new QPushButton(texto, padre);
        b->setObjectName(nombre);
        b->setGeometry(r);
        return b;
    };
    cmdNueva = boton(QStringLiteral("cmdNueva"), QStringLiteral("&Nueva"), panelBody1, tw(9480, 2940, 1700, 420));
    cmdModificar =
        boton(QStringLiteral("cmdModificar"), QStringLiteral("&Modificar"), panelBody1, tw(9480, 3420, 1700, 420));
    cmdRegresar =
        boton(QStringLiteral("cmdRegresar"), QStringLiteral("&Regresar"), panelBody1, tw(9480, 5160, 1700, 420));
    // Groups the three buttons that make sense during an entry, so that Editando can show or hide
    // them together.
    picGrabar = new QWidget(panelBody1);
    picGrabar->setObjectName(QStringLiteral("picGrabar"));
    picGrabar->setGeometry(tw(7860, 3600, 1500, 1560));
    cmdGrabar = boton(QStringLiteral("cmdGrabar"), QStringLiteral("&Grabar"), picGrabar, tw(0, 0, 1400, 420));
    cmdQuitar = boton(QStringLiteral("cmdQuitar"), QStringLiteral("&Quitar"), picGrabar, tw(0, 480, 1400, 420));
    cmdCancelar = boton(QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), picGrabar, tw(0, 960, 1400, 420));
    // These two belong to the window and not to the panel: they end at 60 + 300 = 360, in the
    // strip above the panel's top at 420.
    cmdAnteriorTag = boton(QStringLiteral("cmdAnteriorTag"), QStringLiteral("<"), this, tw(10200, 60, 420, 300));
    cmdSiguienteTag = boton(QStringLiteral("cmdSiguienteTag"), QStringLiteral(">"), this, tw(10680, 60, 420, 300));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(tw(11400, 420, 255, AltoJuicy - 600));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    Timer1->setSingleShot(true);
    bufferTeclado = new QTimer(this);
    bufferTeclado->setObjectName(QStringLiteral("bufferTeclado"));
    // Not single-shot, unlike Timer1, so bufferTeclado_Timer has to stop it.
    bufferTeclado->setInterval(500);

    connect(Timer1, &QTimer::timeout, this, &G1FI_2::Timer1_Timer);
    connect(bufferTeclado, &QTimer::timeout, this, &G1FI_2::bufferTeclado_Timer);
    connect(cmdNueva, &QPushButton::clicked, this, &G1FI_2::cmdNueva_Click);
    connect(cmdModificar, &QPushButton::clicked, this, &G1FI_2::cmdModificar_Click);
    connect(cmdGrabar, &QPushButton::clicked, this, &G1FI_2::cmdGrabar_Click);
    connect(cmdQuitar, &QPushButton::clicked, this, &G1FI_2::cmdQuitar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &G1FI_2::cmdCancelar_Click);
    connect(cmdRegresar, &QPushButton::clicked, this, &G1FI_2::cmdRegresar_Click);
    connect(cmdSiguienteTag, &QPushButton::clicked, this, &G1FI_2::cmdSiguienteTag_Click);
    connect(cmdAnteriorTag, &QPushButton::clicked, this, &G1FI_2::cmdAnteriorTag_Click);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1_Click(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { cmdNueva_Click(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &G1FI_2::ListView1_ColumnClick);
    // Also fires when the code moves the bar; m_moviendo is what tells the two cases apart.
    connect(VScroll1, &QScrollBar::valueChanged, this, &G1FI_2::VScroll1_Change);

    // The picture is the handle that drags the window.
    connect(tspJuicy, &core::ctrTransparent::MouseDown, this, [this](int boton, int, float, float) {
        if (boton == 1) {
            m_arrastrando = true;
            m_puntoArrastre = QCursor::pos();
        }
    });
    connect(tspJuicy, &core::ctrTransparent::MouseMove, this, [this](int, int, float, float) {
        if (!m_arrastrando)
            return;
        // Works with screen positions, because the window moves under the pointer and positions
        // relative to it would shift with every step.
        const QPoint ahora = QCursor::pos();
        move(pos() + (ahora - m_puntoArrastre));
        m_puntoArrastre = ahora;
        QCoreApplication::processEvents();
    });
    connect(tspJuicy, &core::ctrTransparent::MouseUp, this, [this](int, int, float, float) { m_arrastrando = false; });

    auto &s = txtTagValue->logica();
    connect(&s, &capture::Sugerencias::BuscarSugerencia, this, [this](const QString &texto, int, int) {
        if (!TextoBuscaSugerencia(texto))
            return;
        // Starting again on each change puts the query off until 500 ms after the last one,
        // instead of running one per key.
        bufferTeclado->stop();
        bufferTeclado->start();
    });
    connect(&s, &capture::Sugerencias::DatosCambiados, this, [this](QString *, qint32) {
        // Marks the fields as holding something not yet in the list, so that
        // ActualizaCapturaconListView stores it before writing the row. Removing is disabled
        // meanwhile.
        EntradaEnEdicion = true;
        cmdModificar->setEnabled(true);
        cmdQuitar->setEnabled(false);
    });
    // In the box's own context, so a focus change while the window's children go finds no box.
    connect(qApp, &QApplication::focusChanged, txtTagValue, [this](QWidget *, QWidget *ahora) {
        // Brings the box to the front when it or a child takes the focus; otherwise siblings
        // created later, such as reSalte, would lie over it.
        if (ahora && (ahora == txtTagValue || txtTagValue->isAncestorOf(ahora)))
            txtTagValue->raise();
    });

    // Comes last because it uses the panel, the list and the picture created above.
    Form_Load();
}

// Sets the look and the empty list. The mask picture and colour must be given before Contorno is
// asked for the outline, and tspJuicy goes to the bottom so that it does not cover the controls.
void G1FI_2::Form_Load()
{
    core::AplicarTemaPanel(panelBody1, QString(), false, false);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    tspJuicy->setMaskPicture(imgJuicy->pixmap());
    tspJuicy->setMaskColor(ColorMascara);
    tspJuicy->lower();
    setFixedSize(imgJuicy->pixmap().size());
    setMask(tspJuicy->Contorno());

    ListView1->clear();
    ListView1->setColumnCount(5);
    ListView1->setHeaderLabels({QStringLiteral(" "), QStringLiteral("Ind"), QStringLiteral("Sub"),
                                QStringLiteral("Num"), QStringLiteral("Contenido")});
    const int anchos[] = {400, 800, 800, 600, 8400};
    for (int i = 0; i < 5; ++i) {
        ListView1->setColumnWidth(i, tw(anchos[i]));
        ListView1->headerItem()->setTextAlignment(i, (i >= 1 && i <= 3) ? Qt::AlignCenter : Qt::AlignLeft);
    }
    ListView1->header()->setSectionsClickable(true);
    // One direction per column: 0 is ascending and -1 is descending.
    m_ordenColumna = QVector<int>(5, 0);
    m_columnaOrden = 0;
    picGrabar->hide();
}

// The size is fixed, so this places the window when it is first sized and does not undo a later
// drag, which moves it without resizing.
void G1FI_2::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    ColocarJuntoAlEditor();
}

void G1FI_2::ColocarJuntoAlEditor()
{
    if (m_editor)
        move(m_editor->x() - tw(200), m_editor->y() + tw(500));
}

// Escape reaches a QDialog through this method, so it takes the same path as the button and does
// not drop the changes.
void G1FI_2::reject()
{
    // No close box: only "Regresar" closes, and it writes the row back first.
    cmdRegresar_Click();
}

void G1FI_2::ConfigurarSugerencias()
{
    QFont f(QStringLiteral("tahoma"), 9);
    f.setBold(true);
    setFont(f);
    txtTagValue->setFontType(f);
    auto &s = txtTagValue->logica();
    s.cadenaConexion = core::ConexionBD().ConnectionString();
    s.FormatoTexto = 0;
    s.MostrarSugerencias = true;
    txtTagValue->setShowBrowseButton(false);
}

// First load of the window, run from the event loop once the dialog is open.
void G1FI_2::Timer1_Timer()
{
    Timer1->stop();
    // Changing the range or the value of the bar emits valueChanged. Without this flag that would
    // count as a move by the user and could step to another row before the first one is loaded.
    m_moviendo = true;
    VScroll1->setMinimum(IndicePrimerTag);
    VScroll1->setMaximum(IndiceUltimaTag);
    VScroll1->setValue((IndicePrimerTag == 0 && IndiceUltimaTag == 0) ? 0 : IndiceTagActual);
    m_moviendo = false;
    ConfigurarSugerencias();
    ActualizaForm();
}

// The new item has no parent: it belongs to the caller until it is added to the list.
QTreeWidgetItem *G1FI_2::ItemDeEntrada(const EntradaTag &e)
{
    auto *it = new QTreeWidgetItem({e.numero, e.indicador, e.subcampo, e.numeral, e.contenido});
    for (int c = ColInd; c <= ColNum; ++c)
        it->setTextAlignment(c, Qt::AlignCenter);
    return it;
}

// Follows the order on screen, so whoever needs another order has to sort the list first.
QVector<EntradaTag> G1FI_2::Entradas() const
{
    QVector<EntradaTag> r;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = ListView1->topLevelItem(i);
        r.append({it->text(ColNumero), it->text(ColInd), it->text(ColSub), it->text(ColNum), it->text(ColContenido)});
    }
    return r;
}

// Rebuilds the window from IndiceTagActual and the three var fields, which must already belong to
// that row. The list is deleted and filled again, so a caller holding EntradaActual has to clear
// it first.
void G1FI_2::ActualizaForm()
{
    ListView1->clear();
    const QString tag = Tag3(m_hoja.NumEtiqueta(IndiceTagActual));
    CargaListaSubCampos(tag);

    const QString tip = QStringLiteral("Mostrar tag ") + tag;
    // Uses the same limits as MoverRenglon, so a button is enabled only when its step is possible.
    const bool siguiente = IndiceTagActual + 1 <= IndiceUltimaTag;
    cmdSiguienteTag->setEnabled(siguiente);
    cmdSiguienteTag->setToolTip(siguiente ? tip : QString());
    const bool anterior = IndiceTagActual - 1 >= IndicePrimerTag;
    cmdAnteriorTag->setEnabled(anterior);
    cmdAnteriorTag->setToolTip(anterior ? tip : QString());

    ActualizaListView(tag, varIndicadores, varContenido, varContenidoRef);

    txtIndicador->clear();
    txtNumeral->clear();
    txtTagValue->setText(QString());
    cboSubCampos->setCurrentIndex(-1);
    if (ListView1->topLevelItemCount() > 0) {
        cmdNueva->setEnabled(true);
        cmdModificar->setEnabled(true);
        cmdQuitar->setEnabled(true);
        if (!ListView1->currentItem())
            ListView1->setCurrentItem(ListView1->topLevelItem(0));
        // Loads the selected entry into the fields, ready to be modified.
        ListView1_Click();
    } else {
        // An empty list can only take a first entry, hence the 1.
        txtOcurrencia->setText(QStringLiteral("1"));
        txtOcurrencia->setReadOnly(false);
        cmdNueva->setEnabled(true);
        cmdModificar->setEnabled(false);
        cmdQuitar->setEnabled(false);
    }
    panelBody1->Caption = TituloPanel;
    panelBody1->update();
    m_hoja.setLastIndexTag(IndiceTagActual);
    m_hoja.DarFoco(IndiceTagActual, 40, 2);
    // Reset last, because ListView1_Click above goes through cmdModificar_Click and sets
    // EntradaEnEdicion. Just looking at a row must not count as changing it.
    ListaModificada = false;
    EntradaEnEdicion = false;
}

// Receives the var members by reference and writes back the content as LeerRenglonTag leaves it,
// with "##" for missing indicators.
void G1FI_2::ActualizaListView(const QString &queTag, QString &queIndicadores, QString &queContenido,
                               QString &queContenidoRef)
{
    // Fewer than two characters cannot hold an entry, so the row is shown as empty.
    if (queContenido.size() < 2) {
        ListView1->clear();
        return;
    }
    const RenglonTag r = LeerRenglonTag(queTag, queIndicadores, queContenido, queContenidoRef);
    // Makes the row go back to the sheet on leaving it even if the user touches nothing.
    if (r.reescribir)
        ReescribirRenglon = true;
    queContenido = r.contenido;
    if (queIndicadores.isEmpty())
        queIndicadores = QStringLiteral("##");
    ListView1->clear();
    // For a third value of numeral neither branch applies, and both controls stay as they were.
    if (r.numeral == RenglonTag::Numeral::Habilitado || r.numeral == RenglonTag::Numeral::Deshabilitado) {
        const bool si = r.numeral == RenglonTag::Numeral::Habilitado;
        lblNumeral->setEnabled(si);
        txtNumeral->setEnabled(si);
    }
    for (const EntradaTag &e : r.entradas)
        ListView1->addTopLevelItem(ItemDeEntrada(e));
}

void G1FI_2::Editando(bool si)
{
    picGrabar->setVisible(si);
    reSalte->setVisible(si);
}

// Just prepares the fields; the list gets its new item in cmdGrabar_Click. The number offered is
// the one after the last, so 3 entries give 4, and it can be edited to insert further up.
void G1FI_2::cmdNueva_Click()
{
    txtIndicador->clear();
    txtNumeral->clear();
    txtTagValue->setText(QString());
    txtOcurrencia->setText(QString::number(ListView1->topLevelItemCount() + 1));
    txtOcurrencia->setReadOnly(false);
    ModoEntrada = QStringLiteral("NUEVO");
    Editando(true);
    if (cboSubCampos->count() > 0)
        cboSubCampos->setCurrentIndex(0);
    txtTagValue->txtEntrada()->setFocus();
}

// Also called from code after a load or a removal. With entries it passes to cmdModificar_Click;
// without them it empties the fields and disables what needs an entry.
void G1FI_2::ListView1_Click()
{
    if (ListView1->topLevelItemCount() > 0) {
        EntradaActual = ListView1->currentItem();
        // Occurrence 0 means that no entry is selected, and cmdQuitar_Click refuses it.
        OcurrenciaActual = EntradaActual ? EntradaActual->text(ColNumero).toInt() : 0;
        cmdModificar_Click();
        return;
    }
    txtIndicador->clear();
    txtNumeral->clear();
    txtTagValue->setText(QString());
    txtOcurrencia->clear();
    cboSubCampos->setCurrentIndex(-1);
    cmdModificar->setEnabled(false);
    cmdQuitar->setEnabled(false);
}

// Copies the selected entry into the fields and opens them for editing. EntradaActual must be set
// before SeleccionaSubcampoDelCombo, which reads it and may replace the indicators and numeral
// copied here.
void G1FI_2::cmdModificar_Click()
{
    if (ListView1->topLevelItemCount() == 0) {
        core::dialogos().Beep();
        cmdModificar->setEnabled(false);
        reSalte->hide();
        return;
    }
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it)
        return;  // nothing selected: the command ends silently
    EntradaActual = it;
    OcurrenciaActual = it->text(ColNumero).toInt();
    txtOcurrencia->setText(it->text(ColNumero));
    // An existing entry keeps its number; the position can be chosen only for a new one.
    txtOcurrencia->setReadOnly(true);
    txtIndicador->setText(it->text(ColInd));
    txtNumeral->setText(it->text(ColNum));
    txtTagValue->setText(it->text(ColContenido));
    EntradaEnEdicion = true;
    SeleccionaSubcampoDelCombo();
    Editando(true);
    ModoEntrada = QStringLiteral("MODIFICAR");
    txtTagValue->txtEntrada()->setFocus();
}

QString G1FI_2::CodigoSubcampo() const
{
    // The code is the first two characters of the item without blanks, so an item starting "a "
    // gives "a". No selection gives an empty text.
    return cboSubCampos->currentIndex() < 0 ? QString() : cboSubCampos->currentText().left(2).trimmed();
}

// Moves the fields into the list, as a new item or over EntradaActual depending on ModoEntrada.
// The sheet is not touched yet. Without content or subfield it beeps and leaves the entry open.
void G1FI_2::cmdGrabar_Click()
{
    if (txtTagValue->Text().isEmpty() || cboSubCampos->currentIndex() < 0) {
        core::dialogos().Beep();
        txtIndicador->setFocus();
        return;
    }
    QTreeWidgetItem *it = nullptr;
    if (ModoEntrada == QLatin1String("NUEVO")) {
        const int n = static_cast<int>(core::vb::Val(txtOcurrencia->text()));
        // With 3 entries, 1 to 4 are accepted and 4 appends. Text without a number reads as 0 and
        // is refused, which keeps the insert position n - 1 within the list.
        if (n < 1 || n > ListView1->topLevelItemCount() + 1) {
            core::dialogos().Mensaje(QStringLiteral("Ocurrio un error imprevisto, 35600") + CRLF
                                         + QStringLiteral("Índice fuera de los límites"),
                                     core::Botones::Aceptar, core::Icono::Exclamacion,
                                     QStringLiteral("[G1F2] - Referencias autoridades"));
            return;
        }
        it = ItemDeEntrada({QString::number(n), {}, {}, {}, {}});
        ListView1->insertTopLevelItem(n - 1, it);
    } else {
        it = EntradaActual;
        if (!it) {
            cmdNueva_Click();
            return;
        }
    }
    // Always gives two characters: "1" becomes "1##" and is cut to "1#", and an empty field
    // becomes "##".
    it->setText(ColInd, (txtIndicador->text().left(2) + QStringLiteral("##")).left(2));
    it->setText(ColSub, CodigoSubcampo());
    it->setText(ColNum, txtNumeral->text());
    it->setText(ColContenido, txtTagValue->Text());
    Editando(false);
    EntradaEnEdicion = false;
    ListaModificada = true;
}

void G1FI_2::cmdQuitar_Click()
{
    if (OcurrenciaActual <= 0) {
        core::dialogos().Beep();
        cmdQuitar->setEnabled(false);
        return;
    }
    ListaModificada = true;
    if (QTreeWidgetItem *it = ListView1->currentItem()) {
        // Cleared before the delete, since it would otherwise point at a destroyed item. Deleting
        // a QTreeWidgetItem also takes it out of the list.
        if (it == EntradaActual)
            EntradaActual = nullptr;
        delete it;
    }
    // Loads the entry that is current now, or empties the fields if none is left.
    ListView1_Click();
}

// Drops what is in the fields but not the list: entries already stored stay, and so does
// ListaModificada. Clearing EntradaEnEdicion, after the fields are emptied, keeps them from being
// stored when the row is left.
void G1FI_2::cmdCancelar_Click()
{
    txtIndicador->clear();
    txtNumeral->clear();
    txtTagValue->setText(QString());
    txtOcurrencia->clear();
    cboSubCampos->setCurrentIndex(-1);
    txtOcurrencia->setReadOnly(false);
    EntradaEnEdicion = false;
    Editando(false);
}

// Writes the list to the sheet row queIndice. An entry still open is stored first; if
// cmdGrabar_Click refuses it, the list is written as it stands. With an empty list a default
// TextoRenglon is written.
void G1FI_2::ActualizaCapturaconListView(qint16 queIndice)
{
    if (EntradaEnEdicion)
        cmdGrabar_Click();
    TextoRenglon texto;
    if (ListView1->topLevelItemCount() > 0) {
        // Entradas reads the order on screen, so this sort decides the order of the subfields in
        // the row. The two lines below keep the header's sort state in step with it.
        ListView1->sortItems(ColSub, Qt::AscendingOrder);
        m_columnaOrden = ColSub;
        m_ordenColumna[ColSub] = 0;
        texto = EscribirRenglonTag(Entradas());
    }
    ReescribirRenglon = false;
    m_hoja.AsignaTagContenidoRef(queIndice, QString());
    m_hoja.EntradaEtiquetaInd(queIndice, texto.indicadores);
    m_hoja.EntradaEtiqueta(queIndice, texto.contenido);
}

// Steps one row, with paso 1 or -1. The old row is written while IndiceTagActual still points at
// it, and only then are the index changed and the new values read. At either end the row stays the
// same and is loaded again from the var fields.
void G1FI_2::MoverRenglon(int paso)
{
    reSalte->hide();
    const int destino = IndiceTagActual + paso;
    if (paso > 0 ? destino <= IndiceUltimaTag : destino >= IndicePrimerTag) {
        if (ListaModificada || ReescribirRenglon)
            ActualizaCapturaconListView(IndiceTagActual);
        else
            ListView1->clear();
        IndiceTagActual = static_cast<qint16>(destino);
        lblTagNum->setText(Tag3(m_hoja.NumEtiqueta(IndiceTagActual)));
        lblTagName->setText(m_hoja.NombreEtiqueta(IndiceTagActual) + QStringLiteral(" "));
        varIndicadores = m_hoja.ValorEtiquetaInd(IndiceTagActual);
        varContenido = m_hoja.ValorEtiqueta(IndiceTagActual);
        varContenidoRef = m_hoja.LeerContenidoRef(IndiceTagActual);
        m_hoja.DarFoco(IndiceTagActual, paso > 0 ? 40 : 38, 2);
        // IndiceTagActual - paso is the row just left: going from 5 to 6 it is 6 - 1 = 5, and from
        // 5 to 4 it is 4 + 1 = 5.
        m_hoja.PerderFoco(static_cast<qint16>(IndiceTagActual - paso));
        m_moviendo = true;
        VScroll1->setValue(IndiceTagActual);
        m_moviendo = false;
    }
    // ActualizaForm clears the list and deletes its items, so the pointer has to go first.
    EntradaActual = nullptr;
    ActualizaForm();
}

void G1FI_2::cmdSiguienteTag_Click() { MoverRenglon(1); }

void G1FI_2::cmdAnteriorTag_Click() { MoverRenglon(-1); }

void G1FI_2::VScroll1_Change(int valor)
{
    picGrabar->hide();
    if (m_moviendo || valor == IndiceTagActual)
        return;
    // Moves a single row however far the bar was dragged. From 3 to 9 it goes to row 4, and
    // MoverRenglon sets the bar back to 4.
    MoverRenglon(valor > IndiceTagActual ? 1 : -1);
}

void G1FI_2::cmdRegresar_Click()
{
    if (ListaModificada || ReescribirRenglon)
        ActualizaCapturaconListView(IndiceTagActual);
    // Keeps a pending suggestion query from running once the window is closed.
    bufferTeclado->stop();
    done(QDialog::Accepted);
}

// A click on the column sorted last reverses it, and another column starts ascending. As column 0
// counts as sorted from the start, a first click on it gives descending order.
void G1FI_2::ListView1_ColumnClick(int columna)
{
    if (columna < 0 || columna >= m_ordenColumna.size())
        return;
    if (columna == m_columnaOrden)
        m_ordenColumna[columna] = m_ordenColumna[columna] == 0 ? -1 : 0;
    else
        m_ordenColumna[columna] = 0;
    m_columnaOrden = columna;
    ListView1->sortItems(columna, m_ordenColumna[columna] == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void G1FI_2::CargaListaSubCampos(const QString &queEtiqueta)
{
    core::LlenarComboSQL(SentenciaSubcampos(queEtiqueta), cboSubCampos, false);
}

// Matches on the same two characters as CodigoSubcampo; if no item matches, the combo keeps its
// selection. Indicators and numeral can be edited only for subfield "a"; for others they become
// "##" and empty.
void G1FI_2::SeleccionaSubcampoDelCombo()
{
    if (cboSubCampos->count() == 0 || !EntradaActual)
        return;
    const QString sub = EntradaActual->text(ColSub);
    for (int i = 0; i < cboSubCampos->count(); ++i) {
        if (cboSubCampos->itemText(i).left(2).trimmed() == sub) {
            cboSubCampos->setCurrentIndex(i);
            break;
        }
    }
    const bool a = sub == QLatin1String("a");
    if (a) {
        txtIndicador->setText(EntradaActual->text(ColInd));
        txtNumeral->setText(EntradaActual->text(ColNum));
    } else {
        txtIndicador->setText(QStringLiteral("##"));
        txtNumeral->clear();
    }
    txtIndicador->setEnabled(a);
    txtNumeral->setEnabled(a);
}

ConsultaSugerencia G1FI_2::GeneraSQLparaSuggester(const QString &elTextoaComparar, int CantidadSugerencias)
{
    // The tag is read back from the label, "020" giving 20, so the label is working data and must
    // always show the current row's number.
    return editor::GeneraSQLparaSuggester(lblTagNum->text().toInt(), CodigoSubcampo(), elTextoaComparar,
                                          CantidadSugerencias);
}

// Runs when typing has paused and asks for up to 4 suggestions. An empty query or a failed one
// leaves the box as it was, without a message.
void G1FI_2::bufferTeclado_Timer()
{
    const ConsultaSugerencia q = GeneraSQLparaSuggester(txtTagValue->Text(), 4);
    if (!q.Vacia()) {
        long n = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrsParams(q.sql, q.parametros, n, error);
        if (rs.valido())
            txtTagValue->logica().MuestraSugerencias(&rs);
    }
    bufferTeclado->stop();
}

// Opens the assistant on one row and returns when it is closed. The first values come from indice,
// while ActualizaForm takes the tag from Posicion, so both have to stand for the same row.
void AbrirAsistenteTag(records::HojaCaptura &hoja, qint16 indice, qint16 Posicion, bool esAnalitica, QWidget *editor,
                       QWidget *duenio)
{
    G1FI_2 w(hoja, editor, duenio);
    w.Timer1->stop();
    w.IndiceTagActual = Posicion;
    w.IndicePrimerTag = 0;
    w.IndiceUltimaTag = hoja.CountEtiquetas();
    w.EsAnalitica = esAnalitica;
    w.lblTagNum->setText(Tag3(hoja.NumEtiqueta(indice)));
    w.lblTagName->setText(hoja.NombreEtiqueta(indice) + QStringLiteral(" "));
    w.varIndicadores = hoja.ValorEtiquetaInd(indice);
    w.varContenido = hoja.ValorEtiqueta(indice);
    w.varContenidoRef = hoja.LeerContenidoRef(indice);
    // The timer can only fire once exec runs the event loop, so the fields set above are complete
    // by then.
    w.Timer1->start();
    w.exec();
    hoja.PerderFoco(Posicion);
}

}  // namespace q9::editor::ui
