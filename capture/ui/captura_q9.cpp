/*
 * Shows the model's worksheet as a scrolling column of rows and turns keys, focus changes and
 * clicks into calls on the model and its host. Row 0 is the template and keeps its controls; the
 * others begin as null entries and are built when they come near the view, when an accessor asks,
 * or in idle batches. Their places live in m_top, m_alto and m_extra, so the layout does not need
 * the controls. Text flows both ways, and m_sincronizando stops an update from the model from
 * being sent back. Captions are measured first, rows placed next, and visible rows built last.
 */
#include "capture/ui/captura_q9.h"

#include "capture/propiedades_hoja.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/vb.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace q9::capture {

namespace vb = core::vb;

namespace {

using q9::core::vb::CRLF;
// Colours here hold red in the low byte: 0x00FCEEE9 is red E9, green EE, blue FC.
constexpr quint32 kFondoActivo = 0x00FCEEE9;
constexpr quint32 kTextoActivo = 0x004F2A1D;
constexpr quint32 kBlanco = 0x00FFFFFF;
constexpr quint32 kGrisInactivo = 0x00F0F0F0;

int R(double v) { return int(vb::RedondeoBancario(v)); }

QString AVista(const QString &t) { return QString(t).replace(CRLF, QStringLiteral("\n")); }
QString AModelo(const QString &t)
{
    // Existing CR LF pairs are reduced to LF first; otherwise the last replacement would double
    // their CR.
    QString r = t;
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return r.replace(QLatin1Char('\n'), CRLF);
}

// The separator of the rows whose caption splits in two while they are edited.
QString SeparadorPartido(qint16 tag)
{
    switch (tag) {
    case 245:
    case 250:
    case 440:
    case 490: return QStringLiteral("/");
    case 260: return QStringLiteral(":");
    default: return {};
    }
}

// An empty result means the row has no F7 hint; the layout then gives its room to the caption.
QString PistaF7(qint16 tag)
{
    switch (tag) {
    case 50:
    case 82:
    case 90: return QStringLiteral("F7: Consultar cutters");
    case 100:
    case 110:
    case 111:
    case 260:
    case 440:
    case 600:
    case 610:
    case 611:
    case 650:
    case 651:
    case 700:
    case 710:
    case 711: return QStringLiteral("F7: Autoridades");
    case 856: return QStringLiteral("F7: Recursos digitales");
    default: return {};
    }
}

const QString kPistaF6 = QStringLiteral("F6: Repetir");

// Tags from 100 to 400, both included, have no repeat hint: 99 and 440 show it, 245 does not.
bool MuestraF6(qint16 tag) { return tag < 100 || tag > 400; }

// The font of a row's labels.
QFont FuenteFila()
{
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSizeF(8.25);
    return verdana;
}

// Width of a text on one line, as its label is sized.
int AnchoTexto(const QFont &f, const QString &t) { return QFontMetrics(f).size(0, t).width(); }

// Height of a text wrapped at its words in `ancho` pixels.
int AltoTexto(const QFont &f, const QString &t, int ancho)
{
    // A text that fits takes one line without wrapping. Otherwise the very tall rectangle leaves
    // the height free, and the width is kept at 1 or more.
    const QFontMetrics fm(f);
    if (fm.horizontalAdvance(t) <= ancho)
        return fm.height();
    return fm.boundingRect(QRect(0, 0, qMax(1, ancho), 1 << 20), Qt::AlignLeft | Qt::TextWordWrap, t).height();
}

// Width of a hint label: the hints keep the rows' one font.
int AnchoPista(const QString &pista)
{
    // Kept for the whole run and keyed by text alone, which holds only while FuenteFila gives one
    // fixed font.
    static QHash<QString, int> anchos;
    auto it = anchos.constFind(pista);
    if (it == anchos.constEnd())
        it = anchos.insert(pista, AnchoTexto(FuenteFila(), pista));
    return *it;
}

// Setting a palette causes change events and repaints, and this runs for many controls in each
// layout, so an unchanged colour is left alone.
void PonerColor(QWidget *w, QPalette::ColorRole rol, const QColor &c)
{
    QPalette p = w->palette();
    if (p.color(rol) == c)
        return;
    p.setColor(rol, c);
    w->setPalette(p);
}

// Touches the three style flags alone; family and size stay. As with the colours, an unchanged
// font is not set again.
void PonerBanderas(QWidget *w, const Fuente &f)
{
    QFont fu = w->font();
    if (fu.bold() == f.negrita && fu.italic() == f.cursiva && fu.underline() == f.subrayada)
        return;
    fu.setBold(f.negrita);
    fu.setItalic(f.cursiva);
    fu.setUnderline(f.subrayada);
    w->setFont(fu);
}

// Selects which control of a row FilaDe compares with the object it is given.
enum TipoControl { kTexto, kIndicador, kAyuda, kEjemplo, kNombre, kSel };

}  // namespace

// With the high bit set, the low byte is a Windows system colour index, answered from the palette:
// 0x80000005 is the base colour. Otherwise the low byte is red: 0x00CC9966 gives red 66, green 99,
// blue CC.
QColor ColorWindows(quint32 v, const QPalette &p)
{
    if (v & 0x80000000u) {
        switch (v & 0xFF) {
        case 5: return p.color(QPalette::Base);
        case 8: return p.color(QPalette::Text);
        case 24: return p.color(QPalette::ToolTipText);
        case 15: return p.color(QPalette::Button);
        case 18: return p.color(QPalette::ButtonText);
        case 13: return p.color(QPalette::Highlight);
        case 14: return p.color(QPalette::HighlightedText);
        case 16: return p.color(QPalette::Mid);
        case 17: return p.color(QPalette::PlaceholderText);
        case 4: return p.color(QPalette::Window);
        default: return p.color(QPalette::WindowText);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int EstadoSoltando(const QKeyEvent *e)
{
    // The released modifier key itself is already up.
    int s = EstadoMayusculas(e->modifiers());
    // The event may still report the released modifier, so its bit is cleared: letting Shift go
    // while Ctrl is held gives 2, not 3.
    switch (e->key()) {
    case Qt::Key_Shift: return s & ~1;
    case Qt::Key_Control: return s & ~2;
    case Qt::Key_Alt: return s & ~4;
    default: return s;
    }
}

int EstadoMayusculas(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Translates Qt keys to Windows virtual key codes, which the key handling compares as plain
// numbers. F1 is 112, so F7 gives 118 and F9 to F12 give 120 to 123. A key with neither a code
// here nor a text gives 0.
int CodigoTecla(const QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z))
        return k;  // the same codes
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default:
        // Punctuation and letters outside A-Z: an OEM key code, a typing key.
        return e->text().isEmpty() ? 0 : 186;
    }
}

// The controls of one row. They are children of m_picture3, yet the row deletes them itself, so a
// row must be deleted while m_picture3 is still alive; otherwise both would free the same widgets.
struct CapturaQ9::Fila {
    QFrame *Fondo = nullptr;
    QLabel *lblNombre = nullptr, *lblF6 = nullptr, *lblF7 = nullptr, *lblEjemplo = nullptr, *lblAyuda = nullptr,
           *lblSel = nullptr;
    QLineEdit *txtIndicadores = nullptr;
    QPlainTextEdit *txtTexto = nullptr;
    ~Fila()
    {
        for (QWidget *w : std::initializer_list<QWidget *>{lblSel, lblNombre, lblF6, lblF7, lblEjemplo, lblAyuda, Fondo,
                                                           txtIndicadores, txtTexto})
            delete w;
    }
};

// Gives a reference to one function shared by every control, so assigning to it replaces the line
// measure used by all layouts from then on.
std::function<double(const QFont &)> &CapturaQ9::MedidaAj()
{
    static std::function<double(const QFont &)> f = [](const QFont &fu) { return QFontMetricsF(fu).height(); };
    return f;
}

CapturaQ9::CapturaQ9(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Captura1"));
    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->move(4, 4);
    m_picture3 = new QWidget(m_picture1);
    m_picture3->setObjectName(QStringLiteral("Picture3"));
    m_scroll = new QScrollBar(Qt::Vertical, m_picture1);
    m_scroll->setObjectName(QStringLiteral("Scroll"));
    m_scroll->setGeometry(0, 4, 17, 100);
    m_scroll->setSingleStep(100);
    m_scroll->setPageStep(2000);
    // Every scroll, by the user or by code, ends here: the content moves up by the value, the
    // model learns the position, and rows that came into view are built.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int v) {
        m_picture3->move(m_picture3->x(), -v);
        m_modelo.setScroll(v, m_scroll->maximum(), m_scroll->singleStep());
        MaterializarVisibles();
    });
    m_creador = new QTimer(this);
    m_creador->setSingleShot(true);
    // A zero interval fires once pending events are handled, which is what makes the row building
    // an idle task.
    m_creador->setInterval(0);
    connect(m_creador, &QTimer::timeout, this, &CapturaQ9::MaterializarPendientes);

    m_timer1 = new QTimer(this);
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, [this] { FinResalte(true); });
    m_timer3 = new QTimer(this);
    m_timer3->setInterval(1000);
    connect(m_timer3, &QTimer::timeout, this, [this] { FinResalte(false); });
    // Runs from the start though nothing is highlighted yet; its first tick finds that and stops
    // it.
    m_timer3->start();

    m_modelo.setVista(this);
    m_filas << CrearFila(0);
    Fila *f = m_filas[0];
    // The template row at its design places.
    f->Fondo->setGeometry(8, 8, 600, 33);
    f->lblNombre->move(12, 12);
    f->lblEjemplo->setGeometry(0, 8, 73, 22);
    f->lblAyuda->setGeometry(0, 8, 21, 21);
    f->lblF6->move(0, 12);
    f->lblF7->move(0, 12);
    f->txtIndicadores->setGeometry(8, 28, 39, 30);
    f->txtTexto->setGeometry(47, 28, 500, 30);
    f->lblSel->setGeometry(8, 8, 0, 0);  // the template row has no click strip
    f->lblNombre->setText(QStringLiteral("000 - Etiqueta"));
    f->lblNombre->adjustSize();
}

CapturaQ9::~CapturaQ9()
{
    // Deleting widgets can raise focus events. The flag makes the event filter ignore them, and
    // detaching the view keeps the model from calling a half-destroyed control. The rows go before
    // the base class deletes m_picture3.
    m_destruyendo = true;
    m_modelo.setVista(nullptr);
    while (!m_filas.isEmpty())
        delete m_filas.takeLast();
}

// Creates the controls unplaced and, for a visible parent, still hidden. The caller stores the row
// in m_filas; until then the text handlers find no index and do nothing.
CapturaQ9::Fila *CapturaQ9::CrearFila(int i)
{
    auto *f = new Fila;
    const QFont verdana = FuenteFila();
    f->Fondo = new QFrame(m_picture3);
    f->Fondo->setAutoFillBackground(true);
    f->Fondo->resize(100, 33);
    auto etiqueta = [&](bool transparente) {
        auto *l = new QLabel(m_picture3);
        l->setFont(verdana);
        // Transparent labels do not fill, so the colour of Fondo shows through behind the caption
        // and hints.
        l->setAutoFillBackground(!transparente);
        return l;
    };
    f->lblEjemplo = etiqueta(false);
    f->lblEjemplo->setText(QStringLiteral("Ejemplo"));
    f->lblEjemplo->setToolTip(QStringLiteral("Ejemplo"));
    f->lblEjemplo->setAlignment(Qt::AlignCenter);
    f->lblEjemplo->setFrameShape(QFrame::Box);
    f->lblAyuda = etiqueta(false);
    f->lblAyuda->setText(QStringLiteral("?"));
    f->lblAyuda->setToolTip(QStringLiteral("Ayuda"));
    f->lblAyuda->setAlignment(Qt::AlignCenter);
    f->lblAyuda->setFrameShape(QFrame::Box);
    f->lblNombre = etiqueta(true);
    f->lblNombre->setWordWrap(true);
    f->lblF6 = etiqueta(true);
    f->lblF7 = etiqueta(true);
    for (QLabel *l : {f->lblF6, f->lblF7})
        PonerColor(l, QPalette::WindowText, ColorWindows(0x80000018u, l->palette()));
    f->lblSel = etiqueta(true);
    f->txtIndicadores = new QLineEdit(m_picture3);
    f->txtIndicadores->setMaxLength(2);
    f->txtIndicadores->setAlignment(Qt::AlignCenter);
    f->txtIndicadores->setFrame(true);
    f->txtTexto = new QPlainTextEdit(m_picture3);
    f->txtTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f->txtTexto->setTabChangesFocus(true);
    for (QWidget *w : std::initializer_list<QWidget *>{f->lblEjemplo, f->lblAyuda, f->lblNombre, f->lblSel})
        w->setMouseTracking(true);
    for (QObject *o : std::initializer_list<QObject *>{f->txtTexto, f->txtIndicadores, f->lblAyuda, f->lblEjemplo,
                                                       f->lblNombre, f->lblSel})
        o->installEventFilter(this);
    // The click strip lies over the caption, so it must be on top to receive the clicks.
    f->lblSel->raise();
    connect(f->txtTexto, &QPlainTextEdit::textChanged, this, [this, f] {
        if (m_sincronizando)
            return;
        // The index is looked up at each change instead of captured, because an insertion shifts
        // the rows below it.
        const int i = int(m_filas.indexOf(f));
        if (i >= 0)
            m_modelo.TextoDesdeVista(i, AModelo(f->txtTexto->toPlainText()));
    });
    connect(f->txtIndicadores, &QLineEdit::textChanged, this, [this, f](const QString &t) {
        if (m_sincronizando)
            return;
        const int i = int(m_filas.indexOf(f));
        if (i >= 0)
            m_modelo.IndicadorDesdeVista(i, t);
    });
    (void)i;
    return f;
}

// Object names carry the row index, so every built row after an insertion has to be named again.
void CapturaQ9::Nombrar(int i)
{
    Fila *f = m_filas[i];
    const QString n = QString::number(i);
    f->Fondo->setObjectName(QStringLiteral("Fondo_") + n);
    f->lblNombre->setObjectName(QStringLiteral("lblNombre_") + n);
    f->lblF6->setObjectName(QStringLiteral("lblF6_") + n);
    f->lblF7->setObjectName(QStringLiteral("lblF7_") + n);
    f->lblEjemplo->setObjectName(QStringLiteral("lblEjemplo_") + n);
    f->lblAyuda->setObjectName(QStringLiteral("lblAyuda_") + n);
    f->lblSel->setObjectName(QStringLiteral("lblSel_") + n);
    f->txtIndicadores->setObjectName(QStringLiteral("txtIndicadores_") + n);
    f->txtTexto->setObjectName(QStringLiteral("txtTexto_") + n);
}

CapturaQ9::Fila *CapturaQ9::F(int i) const
{
    if (i < 0 || i >= m_filas.size())
        return nullptr;
    // Asking for a row builds it, even through a const accessor. Code that must not create
    // controls has to look at m_filas directly. Only an index out of range gives null.
    if (!m_filas[i])
        const_cast<CapturaQ9 *>(this)->Materializar(i);
    return m_filas[i];
}

QFrame *CapturaQ9::Fondo(int i) const
{
    Fila *f = F(i);
    return f ? f->Fondo : nullptr;
}
QLabel *CapturaQ9::lblNombre(int i) const
{
    Fila *f = F(i);
    return f ? f->lblNombre : nullptr;
}
QLabel *CapturaQ9::lblF6(int i) const
{
    Fila *f = F(i);
    return f ? f->lblF6 : nullptr;
}
QLabel *CapturaQ9::lblF7(int i) const
{
    Fila *f = F(i);
    return f ? f->lblF7 : nullptr;
}
QLabel *CapturaQ9::lblEjemplo(int i) const
{
    Fila *f = F(i);
    return f ? f->lblEjemplo : nullptr;
}
QLabel *CapturaQ9::lblAyuda(int i) const
{
    Fila *f = F(i);
    return f ? f->lblAyuda : nullptr;
}
QLabel *CapturaQ9::lblSel(int i) const
{
    Fila *f = F(i);
    return f ? f->lblSel : nullptr;
}
QLineEdit *CapturaQ9::txtIndicadores(int i) const
{
    Fila *f = F(i);
    return f ? f->txtIndicadores : nullptr;
}
QPlainTextEdit *CapturaQ9::txtTexto(int i) const
{
    Fila *f = F(i);
    return f ? f->txtTexto : nullptr;
}

QColor CapturaQ9::Color(const QString &ruta) const
{
    // A path for which the model sets no colour leaves 0, which shows as black.
    quint32 c = 0;
    m_modelo.ColorApariencia(ruta, c);
    return ColorWindows(c, palette());
}

QFont CapturaQ9::FuenteContenido(bool redondear) const
{
    const Fuente f = m_modelo.FuenteContenido(redondear);
    // Without a stored name the control's own family is used; a size of zero or less is skipped
    // because Qt requires a positive point size.
    QFont fu(f.nombre.isEmpty() ? font().family() : f.nombre);
    if (f.tamano > 0)
        fu.setPointSizeF(f.tamano);
    fu.setBold(f.negrita);
    fu.setItalic(f.cursiva);
    fu.setUnderline(f.subrayada);
    return fu;
}

// Captions are made from the definitions when the rows are built or inserted; a row
// whose controls come later shows the caption of that moment.
void CapturaQ9::PonerCaption(int i)
{
    // Needs the row's controls to exist and the caption font to be measured already.
    m_filas[i]->lblNombre->setText(TextoCaption(i));
    AjustaCaption(i, m_picture3->width());
}

// Prefers the caption kept when the rows were made, and asks the model only for an index beyond
// that list.
QString CapturaQ9::TextoCaption(int i) const { return i < m_captions.size() ? m_captions[i] : m_modelo.Caption(i); }

QFont CapturaQ9::FuenteCaption() const { return m_fuenteCaption; }

void CapturaQ9::MideFuenteCaption()
{
    // Measured in the wider of its two styles, so that entering a row does not move the rows.
    const Fuente normal = m_modelo.BanderasEstilo(QStringLiteral("cabecera/mensaje"));
    const Fuente activo = m_modelo.BanderasEstilo(QStringLiteral("activo/mensaje"));
    QFont f = FuenteFila();
    f.setBold(normal.negrita || activo.negrita);
    f.setItalic(normal.cursiva || activo.cursiva);
    // The cached widths belong to the old font and would misplace every caption if kept.
    if (f != m_fuenteCaption)
        m_anchosCaption.clear();
    m_fuenteCaption = f;
}

int CapturaQ9::AnchoEnCaption(const QString &texto) const
{
    // Captions are measured several times in each layout, so widths are kept by text until the
    // font changes.
    auto it = m_anchosCaption.constFind(texto);
    if (it == m_anchosCaption.constEnd())
        it = m_anchosCaption.insert(texto, AnchoTexto(m_fuenteCaption, texto));
    return *it;
}

int CapturaQ9::AnchoCaption(qint16 tag, int W) const
{
    // The hints stand right-aligned before the "Ejemplo" label; the caption ends clear of them.
    const int ejemplo = W - 101;
    const QString f7 = PistaF7(tag);
    int fin = ejemplo - 3;
    if (!f7.isEmpty())
        fin -= AnchoPista(f7);
    if (MuestraF6(tag))
        fin -= (f7.isEmpty() ? 0 : 20) + AnchoPista(kPistaF6);
    if (!f7.isEmpty() || MuestraF6(tag))
        fin -= 6;
    else
        fin = ejemplo;
    return qMax(40, fin - 12);
}

// Cuts the caption after its first separator. Number 245 with "Titulo / Autor" gives "245 - Titulo
// /" and " Autor". When the separator is missing, the first part is just the number and the second
// the whole message. False means that this tag never splits.
bool CapturaQ9::PartesCaption(int i, QString &primera, QString &segunda) const
{
    const DefinicionEtiqueta &d = m_modelo.Definicion(i);
    const QString sep = SeparadorPartido(d.numero);
    if (sep.isEmpty())
        return false;
    const int p = int(d.mensaje.indexOf(sep));
    // No character is dropped between the parts, so joining them again restores the full caption.
    primera = QString::number(d.numero).rightJustified(3, QLatin1Char('0')) + QStringLiteral(" - ")
              + (p < 0 ? QString() : d.mensaje.left(p + 1));
    segunda = p < 0 ? d.mensaje : d.mensaje.mid(p + 1);
    return true;
}

bool CapturaQ9::SegundaAlLado(int i, const QString &primera, const QString &segunda, int W) const
{
    // The halves stand on one line when both widths and the one-pixel gap fit the caption's room.
    return AnchoEnCaption(primera) + 1 + AnchoEnCaption(segunda) <= AnchoCaption(m_modelo.Definicion(i).numero, W);
}

int CapturaQ9::AltoExtraCaption(int i, int W) const
{
    const QFont f = FuenteCaption();
    const int ancho = AnchoCaption(m_modelo.Definicion(i).numero, W);
    const QString texto = TextoCaption(i);
    QString primera, segunda;
    const bool partida = PartesCaption(i, primera, segunda);
    if (AnchoEnCaption(texto) <= ancho && (!partida || SegundaAlLado(i, primera, segunda, W)))
        return 0;
    int alto = AltoTexto(f, texto, ancho);
    if (partida && !SegundaAlLado(i, primera, segunda, W))
        alto = qMax(alto, AltoTexto(f, primera, ancho) + AltoTexto(f, segunda, ancho));
    return qMax(0, alto - QFontMetrics(f).height());
}

// Sizes the label for the text it shows now, which is just the first half while the row is being
// edited; the second half then follows its new place.
void CapturaQ9::AjustaCaption(int i, int W)
{
    QLabel *l = m_filas[i]->lblNombre;
    const int ancho = AnchoCaption(m_modelo.Definicion(i).numero, W);
    l->resize(ancho, AltoTexto(FuenteCaption(), l->text(), ancho));
    if (m_segunda && m_filaSegunda == i)
        ColocaSegunda();
}

// Call it only while a split is open. The second half goes beside the first if both fit, else
// below it over the full caption width.
void CapturaQ9::ColocaSegunda()
{
    const Fila *f = m_filas[m_filaSegunda];
    const int W = m_picture3->width();
    const int ancho = AnchoCaption(m_modelo.Definicion(m_filaSegunda).numero, W);
    if (SegundaAlLado(m_filaSegunda, f->lblNombre->text(), m_segunda->text(), W))
        m_segunda->setGeometry(f->lblNombre->x() + AnchoEnCaption(f->lblNombre->text()) + 1, f->lblNombre->y(),
                               AnchoEnCaption(m_segunda->text()), f->lblNombre->height());
    else
        m_segunda->setGeometry(f->lblNombre->x(), f->lblNombre->y() + f->lblNombre->height(), ancho,
                               AltoTexto(FuenteCaption(), m_segunda->text(), ancho));
}

// Must run before Horizontal, which uses the width and visibility of these labels to place them
// from right to left.
void CapturaQ9::PonerPistas(int i)
{
    Fila *f = m_filas[i];
    const qint16 tag = m_modelo.Definicion(i).numero;
    const QString f7 = PistaF7(tag);
    f->lblF7->setText(f7);
    f->lblF7->adjustSize();
    // Forces the cached width, so that the label and the room kept in AnchoCaption agree.
    f->lblF7->resize(AnchoPista(f7), f->lblF7->height());
    f->lblF7->setVisible(!f7.isEmpty());
    f->lblF6->setText(kPistaF6);
    f->lblF6->adjustSize();
    f->lblF6->resize(AnchoPista(kPistaF6), f->lblF6->height());
    f->lblF6->setVisible(MuestraF6(tag));
}

// Sets widths and horizontal places and leaves the vertical ones alone. For W 600 the content box
// gets 545 pixels and, starting at 47, ends at 592, level with the background and the help label.
void CapturaQ9::Horizontal(int i, int W)
{
    Fila *f = m_filas[i];
    const int ejemplo = W - 101;
    f->Fondo->resize(W - 16, f->Fondo->height());
    AjustaCaption(i, W);
    f->lblAyuda->setGeometry(W - 29, f->lblAyuda->y(), 21, 21);
    f->lblEjemplo->setGeometry(ejemplo, f->lblEjemplo->y(), 73, 22);
    f->lblF7->move(ejemplo - 3 - f->lblF7->width(), f->lblF7->y());
    // Asks whether the label would show if its parent did, so the result is right even before the
    // window is visible. F6 takes the place of a hidden F7.
    const int f6 =
        f->lblF7->isVisibleTo(m_picture3) ? f->lblF7->x() - 20 - f->lblF6->width() : ejemplo - 3 - f->lblF6->width();
    f->lblF6->move(f6, f->lblF6->y());
    f->txtTexto->resize(W - (39 + 16), f->txtTexto->height());
    f->txtIndicadores->move(8, f->txtIndicadores->y());
    // The strip stops 2 pixels before the "Ejemplo" label, so it does not cover that label's
    // clicks. The template row has none.
    if (i > 0)
        f->lblSel->resize(qMax(0, ejemplo - 10), 20 + (i < m_extra.size() ? m_extra[i] : 0));
}

// Vertical places of every row: the template row at its design place, the others one
// below the other, `alto` the height of one text line. Rows not built yet keep their
// places for when they are.
void CapturaQ9::ColocarFilas(double alto, bool redondear)
{
    const int sep = m_modelo.Separacion();
    const int n = int(m_filas.size());
    // These arrays run parallel to m_filas and must have its size before a row is placed or built.
    m_top.resize(n);
    m_alto.resize(n);
    m_extra.resize(n);
    MideFuenteCaption();
    const int W = m_picture3->width();
    auto altura = [&](int i) { return R(alto * double(m_modelo.Definicion(i).lineas)); };
    Fila *p = m_filas[0];
    m_alto[0] = altura(0);
    // The template keeps its own top; all other tops are counted from its bottom.
    m_top[0] = p->Fondo->y();
    m_extra[0] = AltoExtraCaption(0, W);
    p->Fondo->resize(p->Fondo->width(), 33 + m_extra[0]);
    p->txtIndicadores->setGeometry(p->txtIndicadores->x(), m_top[0] + 20 + m_extra[0], 39, m_alto[0]);
    p->txtTexto->setGeometry(p->txtIndicadores->x() + p->txtIndicadores->width(), p->txtIndicadores->y(),
                             p->txtTexto->width(), m_alto[0]);
    double d = p->txtTexto->y() + p->txtTexto->height() + sep;
    if (redondear)
        d = R(d);
    // Each row takes 20 pixels of header, its extra caption height, its box and the separation.
    // With a top of 100, no extra, a box of 20 and a separation of 10, the boxes start at 120 and
    // the next row at 150.
    for (int j = 1; j < n; ++j) {
        const int T = R(d);
        m_top[j] = T;
        m_alto[j] = altura(j);
        m_extra[j] = AltoExtraCaption(j, W);
        if (m_filas[j])
            ColocarFila(j);
        d = T + 20 + m_extra[j] + m_alto[j] + sep;
        if (redondear)
            d = R(d);
    }
    // The running bottom becomes the content height, from which the scroll range is derived.
    m_picture3->resize(m_picture3->width(), R(d));
}

void CapturaQ9::ColocarFila(int j)
{
    Fila *f = m_filas[j];
    // Reads places worked out by ColocarFilas, so it cannot be used before them. Widths are kept,
    // as they belong to Horizontal.
    const int T = m_top[j], h = m_alto[j], cajas = T + 20 + m_extra[j];
    f->Fondo->setGeometry(8, T, f->Fondo->width(), 33 + m_extra[j]);
    f->lblEjemplo->move(f->lblEjemplo->x(), T);
    f->lblAyuda->move(f->lblAyuda->x(), T);
    f->lblNombre->move(12, T + 4);
    f->lblF6->move(f->lblF6->x(), T + 4);
    f->lblF7->move(f->lblF7->x(), T + 4);
    f->txtIndicadores->setGeometry(8, cajas, 39, h);
    f->txtTexto->setGeometry(47, cajas, f->txtTexto->width(), h);
    // The click strip and the second half of a split caption go with their row: left
    // behind they would take the clicks meant for another row.
    f->lblSel->setGeometry(8, T, f->lblSel->width(), 20 + m_extra[j]);
    if (m_segunda && m_filaSegunda == j)
        ColocaSegunda();
}

// Builds the controls of row i (rows are built when they come into view, when a member
// asks for them, and the rest while the program is idle).
void CapturaQ9::Materializar(int i)
{
    // The template, a row already built and an index out of range are left alone, so calling this
    // twice does no harm.
    if (i <= 0 || i >= m_filas.size() || m_filas[i])
        return;
    Fila *f = CrearFila(i);
    // Stored before the steps below, since each of them finds the row through m_filas.
    m_filas[i] = f;
    Nombrar(i);
    PonerCaption(i);
    PonerPistas(i);
    // The content style as the layout gives it (not the template row's, which may be the
    // active row).
    const QFont contenido = FuenteContenido(m_modelo.CompuertaAbierta());
    const QColor fondo = m_modelo.Enabled() || !m_modelo.CompuertaAbierta() ? Color(QStringLiteral("contenido/cfondo"))
                                                                            : ColorWindows(kGrisInactivo, palette());
    for (QWidget *w : std::initializer_list<QWidget *>{f->txtTexto, f->txtIndicadores}) {
        w->setFont(contenido);
        PonerColor(w, QPalette::Base, fondo);
        PonerColor(w, QPalette::Text, Color(QStringLiteral("contenido/color")));
    }
    Horizontal(i, m_picture3->width());
    EstilosNormales(i);
    // A row can be asked for before the layout has given it a place; a later ColocarFilas then
    // moves it.
    if (i < m_top.size())
        ColocarFila(i);
    else
        f->lblSel->move(8, f->Fondo->y());
    // The text comes from the model now, so changes made while the row had no controls are not
    // lost.
    SincronizaFila(i);
    for (QWidget *w : std::initializer_list<QWidget *>{f->Fondo, f->lblEjemplo, f->lblAyuda, f->lblNombre,
                                                       f->txtIndicadores, f->txtTexto, f->lblSel})
        w->show();
    f->lblSel->raise();
    // Keyboard order follows the rows. A row built after every row below it is already
    // last in the order; one built among existing rows is put in its place.
    int despues = i + 1;
    while (despues < m_filas.size() && !m_filas[despues])
        ++despues;
    // Unbuilt neighbours are skipped on both sides: with rows 0, 3 and 7 built, row 5 is linked
    // after 3 and before 7.
    if (despues < m_filas.size()) {
        int antes = i - 1;
        while (antes > 0 && !m_filas[antes])
            --antes;
        QWidget::setTabOrder(m_filas[antes]->txtTexto, f->txtIndicadores);
        QWidget::setTabOrder(f->txtIndicadores, f->txtTexto);
        QWidget::setTabOrder(f->txtTexto, m_filas[despues]->txtIndicadores);
    }
}

void CapturaQ9::MaterializarVisibles()
{
    // A margin of 100 pixels above and below has rows ready before a small scroll reveals them.
    const int arriba = m_scroll->value() - 100;
    const int abajo = m_scroll->value() + m_picture1->height() + 100;
    for (int i = 1; i < m_filas.size() && i < m_top.size(); ++i) {
        if (m_filas[i])
            continue;
        // Tops grow with the index, so no later row can be in view either.
        if (m_top[i] > abajo)
            break;
        if (m_top[i] + 20 + m_extra[i] + m_alto[i] >= arriba)
            Materializar(i);
    }
    // Any row still missing starts the idle timer; one is enough, as the timer handler looks for
    // the rest.
    for (int i = 1; i < m_filas.size(); ++i)
        if (!m_filas[i]) {
            m_creador->start();
            break;
        }
}

void CapturaQ9::MaterializarPendientes()
{
    // At most 20 rows per turn, so a long worksheet does not hold up typing; the timer starts
    // again while some are missing.
    int hechas = 0;
    for (int i = 1; i < m_filas.size() && hechas < 20; ++i)
        if (!m_filas[i]) {
            Materializar(i);
            ++hechas;
        }
    for (int i = 1; i < m_filas.size(); ++i)
        if (!m_filas[i]) {
            m_creador->start();
            return;
        }
}

void CapturaQ9::EstiloEtiqueta(QLabel *l, const QString &estilo)
{
    PonerBanderas(l, m_modelo.BanderasEstilo(estilo));
    PonerColor(l, QPalette::WindowText, Color(estilo + QStringLiteral("/color")));
    PonerColor(l, QPalette::Window, Color(estilo + QStringLiteral("/cfondo")));
}

void CapturaQ9::EstilosNormales(int i)
{
    // The caption's background belongs to Fondo, as the label itself is transparent. The content
    // and indicator boxes are not touched here.
    Fila *f = m_filas[i];
    PonerBanderas(f->lblNombre, m_modelo.BanderasEstilo(QStringLiteral("cabecera/mensaje")));
    PonerColor(f->lblNombre, QPalette::WindowText, Color(QStringLiteral("cabecera/mensaje/color")));
    PonerColor(f->Fondo, QPalette::Window, Color(QStringLiteral("cabecera/mensaje/cfondo")));
    EstiloEtiqueta(f->lblEjemplo, QStringLiteral("cabecera/ejemplo"));
    EstiloEtiqueta(f->lblAyuda, QStringLiteral("cabecera/ayuda"));
}

// Marks the row being edited. Labels take the "activo" styles, while the boxes take fixed colours
// and the content turns bold; SalirVisual undoes this.
void CapturaQ9::EstilosActivos(int i)
{
    Fila *f = m_filas[i];
    PonerBanderas(f->lblNombre, m_modelo.BanderasEstilo(QStringLiteral("activo/mensaje")));
    PonerColor(f->Fondo, QPalette::Window, Color(QStringLiteral("activo/mensaje/cfondo")));
    EstiloEtiqueta(f->lblEjemplo, QStringLiteral("activo/ejemplo"));
    EstiloEtiqueta(f->lblAyuda, QStringLiteral("activo/ayuda"));
    const QColor fondo = ColorWindows(kFondoActivo, palette());
    PonerColor(f->txtTexto, QPalette::Base, fondo);
    PonerColor(f->txtTexto, QPalette::Text, ColorWindows(kTextoActivo, palette()));
    QFont fu = f->txtTexto->font();
    fu.setBold(true);
    f->txtTexto->setFont(fu);
    PonerColor(f->txtIndicadores, QPalette::Base, fondo);
}

void CapturaQ9::SincronizaFila(int i)
{
    Fila *f = m_filas[i];
    const FilaHoja &fila = m_modelo.Fila(i);
    // The text signals fire while the boxes are filled; this flag keeps them from reaching the
    // model as if the user had typed.
    m_sincronizando = true;
    const QString texto = AVista(fila.texto);
    // Setting equal text would still reset the caret and the undo history, so it is avoided.
    if (f->txtTexto->toPlainText() != texto)
        f->txtTexto->setPlainText(texto);
    const QString par = fila.indicador.left(2);
    if (f->txtIndicadores->text() != par)
        f->txtIndicadores->setText(par);
    f->txtTexto->setReadOnly(fila.bloqueada);
    f->txtIndicadores->setReadOnly(fila.bloqueada);
    m_sincronizando = false;
}

void CapturaQ9::Reconstruir()
{
    // The split label belongs to a row about to be deleted, so it goes first.
    if (m_segunda) {
        delete m_segunda;
        m_segunda = nullptr;
        m_filaSegunda = -1;
    }
    m_creador->stop();
    const int n = int(m_modelo.CountEtiquetas());
    while (m_filas.size() > 1)
        delete m_filas.takeLast();
    // The rows the model holds (after EliminaControles only the template).
    const int creadas = m_modelo.FilasExistentes() - 1;
    // New entries are null pointers: rows known to the layout but without controls.
    m_filas.resize(creadas + 1);
    m_captions.resize(creadas + 1);
    for (int i = 0; i <= creadas; ++i)
        m_captions[i] = m_modelo.Caption(i);
    Nombrar(0);
    // The caption font has to be known before any caption is wrapped or sized.
    MideFuenteCaption();
    PonerCaption(0);
    EstilosNormales(0);
    const QFont contenido = FuenteContenido(false);
    m_filas[0]->txtTexto->setFont(contenido);
    m_filas[0]->txtIndicadores->setFont(contenido);
    PonerPistas(0);
    Horizontal(0, m_picture3->width());
    ColocarFilas(MedidaAj()(contenido) + 2, false);
    const int alto = height();
    m_picture1->resize(m_picture1->width(), alto - 10);
    m_scroll->resize(17, qMax(0, m_picture1->height() - 10));
    if (alto < m_picture3->height()) {
        // The range is the hidden part plus 10 pixels: content of 1000 in a view of 400 gives 610.
        // It is capped at 32767.
        m_scroll->setMaximum(qMin(32767, m_picture3->height() - m_picture1->height() + 10));
        if (n > 0)
            m_scroll->setPageStep(R(double(m_picture3->height()) / n));
        m_scroll->show();
        m_modelo.setSinScroll(false);
    } else {
        m_scroll->hide();
        m_modelo.setSinScroll(true);
    }
    // Settles the widths and runs the full layout if the model allows it; the visible rows are
    // built after that, at their final places.
    Redimensionar();
    MaterializarVisibles();
}

void CapturaQ9::FilaInsertada(int pos)
{
    // All the parallel lists shift together, so that each row keeps its own caption and place. The
    // new row has no controls yet.
    m_filas.insert(pos, nullptr);
    m_captions.insert(pos, m_modelo.Caption(pos));
    m_top.insert(pos, 0);
    m_alto.insert(pos, 0);
    m_extra.insert(pos, 0);
    for (int i = pos + 1; i < m_filas.size(); ++i)
        if (m_filas[i])
            Nombrar(i);
    // Disponer does nothing while the gate is closed, so the rows are then placed directly with
    // the template's font.
    if (m_modelo.CompuertaAbierta())
        Disponer();
    else
        ColocarFilas(MedidaAj()(m_filas[0]->txtTexto->font()) + 2, false);
    Materializar(pos);
    MaterializarVisibles();
}

void CapturaQ9::FilaCambiada(int i)
{
    // A row without controls needs no update: it reads the model when it is built.
    if (i >= 0 && i < m_filas.size() && m_filas[i])
        SincronizaFila(i);
}

void CapturaQ9::Redimensionar()
{
    const int w = width(), h = height();
    m_picture1->resize(qMax(0, w - 5), qMax(0, h - 9));
    // The content is kept at least as tall as the view.
    if (h - 9 > m_picture3->height())
        m_picture3->resize(m_picture3->width(), h - 9);
    m_scroll->setGeometry(m_picture1->width() - 21, 4, 17, qMax(0, m_picture1->height() - 4));
    // Without a scroll bar the rows use the full width; with one they end beside it.
    m_picture3->resize(m_modelo.SinScroll() ? m_picture1->width() - 2 : m_scroll->x() + 1, m_picture3->height());
    if (!m_modelo.NoRefreshResize()) {
        for (int i = 0; i < m_filas.size(); ++i)
            if (m_filas[i])
                Horizontal(i, m_picture3->width());
        Disponer();
    }
    const int n = m_modelo.CountEtiquetas();
    if (h < m_picture3->height() && n > 0) {
        m_scroll->setMaximum(qMin(32767, m_picture3->height() - m_picture1->height() + 10));
        // A page is about three rows and a step about one: 1000 pixels with 10 rows give 300 and
        // 100.
        m_scroll->setPageStep(R(m_picture3->height() / (double(n) / 3)));
        m_scroll->setSingleStep(R(double(m_picture3->height()) / n));
    }
    m_modelo.setScroll(m_scroll->value(), m_scroll->maximum(), m_scroll->singleStep());
}

// The full layout: styles of the built rows, places of all rows, controls for the visible ones,
// and then the scroll bar. Without an open gate it does nothing.
void CapturaQ9::Disponer()
{
    if (!m_modelo.CompuertaAbierta())
        return;
    ++m_disposiciones;
    const QFont contenido = FuenteContenido(true);
    const double a = R(MedidaAj()(contenido) + 2);
    m_picture3->setEnabled(m_modelo.Enabled());
    const QColor fondo =
        m_modelo.Enabled() ? Color(QStringLiteral("contenido/cfondo")) : ColorWindows(kGrisInactivo, palette());
    const QColor texto = Color(QStringLiteral("contenido/color"));
    for (int i = 0; i < m_filas.size(); ++i) {
        Fila *f = m_filas[i];
        // Unbuilt rows are skipped here because Materializar gives them the same content style
        // later.
        if (!f)
            continue;
        EstilosNormales(i);
        for (QWidget *w : std::initializer_list<QWidget *>{f->txtTexto, f->txtIndicadores}) {
            if (w->font() != contenido)
                w->setFont(contenido);
            PonerColor(w, QPalette::Base, fondo);
            PonerColor(w, QPalette::Text, texto);
        }
    }
    ColocarFilas(a, true);
    MaterializarVisibles();
    const int d = m_picture3->height();
    const int n = m_modelo.CountEtiquetas();
    if (height() < d) {
        m_scroll->setMaximum(qMin(32767, d - m_picture1->height() + 10));
        if (n > 0)  // a single row taller than the control has no step to divide
            m_scroll->setPageStep(R(double(d) / n));
        m_scroll->show();
    } else {
        m_scroll->hide();
    }
    // Tests the explicit hidden state, not what is on screen, so it is also right before the
    // window is shown.
    m_modelo.setSinScroll(m_scroll->isHidden());
    m_modelo.setScroll(m_scroll->value(), m_scroll->maximum(), m_scroll->singleStep());
}

void CapturaQ9::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Redimensionar();
}

void CapturaQ9::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_modelo.DefectosAlMostrar();
}

void CapturaQ9::Desplazar(int valor) { m_scroll->setValue(valor); }

void CapturaQ9::LineasTexto(int i, int &N, int &L) const
{
    // N is the number of lines as displayed, wrapping included, and L the line of the caret or
    // selection start, counted from 1. A first paragraph wrapped on three lines and a second of
    // one, with the caret in the second, give N 4 and L 4. A missing row gives 1 and 1.
    N = 1;
    L = 1;
    QPlainTextEdit *t = txtTexto(i);
    if (!t)
        return;
    const QTextDocument *doc = t->document();
    const int pos = qMin(t->textCursor().selectionStart(), t->textCursor().selectionEnd());
    int total = 0, linea = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *lay = b.layout();
        // A paragraph not laid out yet has no lines and counts as one.
        const int lineas = lay && lay->lineCount() > 0 ? lay->lineCount() : 1;
        if (pos >= b.position() && pos <= b.position() + b.length() - 1) {
            int dentro = 0;
            if (lay && lay->lineCount() > 0) {
                const QTextLine l = lay->lineForTextPosition(pos - b.position());
                dentro = l.isValid() ? l.lineNumber() : 0;
            }
            linea = total + dentro;
        }
        total += lineas;
    }
    N = total;
    L = linea + 1;
}

// ---------------------------------------------------------------------------------
// Entering and leaving a content box

int CapturaQ9::AltoVisible() const
{
    // What of Picture1 its containers let show, up to the window.
    QRect r = m_picture1->rect();
    for (const QWidget *w = m_picture1->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        r &= QRect(m_picture1->mapFrom(w, QPoint(0, 0)), w->size());
    // QRect's bottom is the last row inside, so one is added to turn it into a height.
    return qMax(0, r.bottom() + 1);
}

void CapturaQ9::MostrarFila(const Fila *f)
{
    if (!f)
        return;
    // The row's background must not begin above the visible area.
    if (f->Fondo->y() + m_picture3->y() < 0)
        m_scroll->setValue(qMin(f->Fondo->y(), m_scroll->maximum()));
    // The content box must end 15 pixels inside the visible bottom, its row's top kept in view.
    const int b = f->txtTexto->y() + f->txtTexto->height() + m_picture3->y() + 15;
    const int visible = AltoVisible();
    if (b > visible) {
        // The row's top limits the scroll. At value 200 in a view of 400, a box whose bottom with
        // margin is at 460 asks for 260, but a row starting at 240 stops it there.
        const int v = qMin(m_scroll->value() + b - visible, f->Fondo->y());
        if (v > m_scroll->value())
            m_scroll->setValue(qMin(v, m_scroll->maximum()));
    }
}

void CapturaQ9::Entrar(int i)
{
    Fila *f = F(i);
    if (!f)
        return;
    // Done before the caption and styles change, and also when the split below returns early.
    MostrarFila(f);
    // Split caption of the title, edition, series and imprint rows.
    QString primera, segunda;
    // While the row is edited its caption becomes two labels, so that ColoresPartidos can mark the
    // half being typed.
    if (PartesCaption(i, primera, segunda)) {
        f->lblNombre->setText(primera);
        AjustaCaption(i, m_picture3->width());
        if (m_segunda)
            return;  // another split row is still open: the caption keeps its first half
        m_segunda = new QLabel(m_picture3);
        m_segunda->setObjectName(QStringLiteral("lblNombre_%1").arg(m_modelo.CountEtiquetas() + 1));
        m_segunda->setFont(f->lblNombre->font());
        PonerBanderas(m_segunda, m_modelo.BanderasEstilo(QStringLiteral("activo/mensaje")));
        PonerColor(m_segunda, QPalette::WindowText, Color(QStringLiteral("activo/mensaje/color")));
        m_segunda->setWordWrap(true);
        m_segunda->setText(segunda);
        m_filaSegunda = i;
        ColocaSegunda();
        m_segunda->show();
        m_segunda->raise();
    }
    EstilosActivos(i);
    if (!m_modelo.ValorEtiqueta(qint16(i)).isEmpty()) {
        m_modelo.PrefijoEntrada(i);
        // The cursor is taken after the model's prefix step, which may change the text, and set at
        // the end.
        QTextCursor c = f->txtTexto->textCursor();
        c.movePosition(QTextCursor::End);
        f->txtTexto->setTextCursor(c);
    }
}

void CapturaQ9::SalirVisual(int i)
{
    Fila *f = F(i);
    if (!f)
        return;
    if (m_segunda && m_filaSegunda == i) {
        // Joining the halves gives back the whole caption, because the cut kept the separator in
        // the first one.
        f->lblNombre->setText(f->lblNombre->text() + m_segunda->text());
        delete m_segunda;
        m_segunda = nullptr;
        m_filaSegunda = -1;
        AjustaCaption(i, m_picture3->width());
    }
    EstilosNormales(i);
    PonerColor(f->txtTexto, QPalette::Base, ColorWindows(kBlanco, palette()));
    QFont fu = f->txtTexto->font();
    fu.setBold(false);
    f->txtTexto->setFont(fu);
    PonerColor(f->txtIndicadores, QPalette::Base, ColorWindows(kBlanco, palette()));
}

// Builds the row if needed. The focus event then reaches Entrar through the event filter, so no
// caller has to run both.
void CapturaQ9::Foco(int i)
{
    if (QPlainTextEdit *t = txtTexto(i))
        t->setFocus(Qt::OtherFocusReason);
}

void CapturaQ9::FocoEnCola(QWidget *w, Qt::FocusReason r)
{
    // The widget may be deleted before the queued call runs; the guarded pointer is then null and
    // nothing happens. Queuing lets the current key event finish in its own box first.
    QPointer<QWidget> p(w);
    QMetaObject::invokeMethod(
        this,
        [p, r] {
            if (p)
                p->setFocus(r);
        },
        Qt::QueuedConnection);
}

// Unlocks the boxes and the model's record together, so a later synchronisation does not lock them
// again. The index must be valid.
void CapturaQ9::Desbloquear(int i)
{
    F(i)->txtTexto->setReadOnly(false);
    F(i)->txtIndicadores->setReadOnly(false);
    m_modelo.BloquearFila(i, false, false);
}

// ---------------------------------------------------------------------------------
// Keys of a content box

void CapturaQ9::Escribir(int i, const QString &caracter)
{
    QPlainTextEdit *t = F(i)->txtTexto;
    // Editing through a text cursor ignores the box's read-only state, so it is checked by hand.
    if (t->isReadOnly())
        return;
    if (caracter == QLatin1String("\b"))
        t->textCursor().deletePreviousChar();
    else if (caracter == QLatin1String("\r") || caracter == QLatin1String("\n"))
        t->textCursor().insertText(QStringLiteral("\n"));
    else
        t->textCursor().insertText(caracter);
}

// Handles one key press and returns true when the box must not see it. AccionDeTecla picks the
// action; saving and repeating leave at once, the others unlock the row first. Then come a
// possible move of the focus and, for consumed keys, the character they would have typed.
bool CapturaQ9::TeclaTexto(int i, QKeyEvent *e)
{
    int K = CodigoTecla(e);
    int S = EstadoMayusculas(e->modifiers());
    const QString tag = m_modelo.TextoTagFila(i);
    QPlainTextEdit *caja = F(i)->txtTexto;
    bool consumida = false;
    bool pasoFoco = false;

    QStringList teclas;
    // Codes 120 to 123 are F9 to F12, without Alt. The stored texts are read just for these, and
    // F9 uses entry 0.
    const bool teclaDeTexto = K >= 120 && K <= 123 && !(S & 4);
    if (teclaDeTexto)
        teclas = LeeTeclasTexto();
    const AccionTecla accion =
        AccionDeTecla(K, S, tag, F(i)->lblNombre->text(), teclaDeTexto && !teclas.value(K - 120).isEmpty());
    switch (accion) {
    case AccionTecla::Grabar:
        if (tag == QLatin1String("245") || tag == QLatin1String("260"))
            m_modelo.AplicaAsistente(i);
        if (m_modelo.Tabla() == QLatin1String("ANALITICAS"))
            m_modelo.Anfitrion().GrabarAnalitica();
        else
            m_modelo.Anfitrion().GrabarFicha();
        K = 0;
        m_modelo.setLastIndexTag(qint16(i));
        // The host call may have removed rows, so the index is checked again before the row is
        // touched.
        if (i < m_filas.size())
            F(i)->txtTexto->setReadOnly(false);
        return true;
    case AccionTecla::Repetir: m_modelo.Repetir(i); return true;
    default: break;
    }
    Desbloquear(i);
    m_modelo.setLastIndexTag(qint16(i));
    switch (accion) {
    case AccionTecla::Clasificacion:
        m_modelo.setLastIndexTag(qint16(i));
        m_modelo.Anfitrion().ConsultarCutters(m_modelo.ValorEtiqueta(qint16(i)), tag);
        if (i < m_filas.size())
            F(i)->txtTexto->setReadOnly(false);
        consumida = pasoFoco = true;
        break;
    case AccionTecla::AutoridadF7: {
        // A value that already begins with "^" is not formatted again before the host opens its
        // editor.
        if (!m_modelo.ValorEtiqueta(qint16(i)).startsWith(QLatin1Char('^')))
            m_modelo.FormateoAutoridad(i);
        qint16 indice = qint16(i), posicion = qint16(i), codigo = qint16(K);
        m_modelo.Anfitrion().LanzaEdicionTag(indice, posicion, codigo);
        if (i < m_filas.size())
            Desbloquear(i);
        m_modelo.setLastIndexTag(qint16(i));
        pasoFoco = true;
        consumida = true;  // F7 types nothing
        break;
    }
    case AccionTecla::AutoridadF9:
        m_modelo.FormateoAutoridad(i);
        pasoFoco = consumida = true;
        break;
    case AccionTecla::Ubicacion856: {
        m_modelo.setLastIndexTag(qint16(i));
        QString tag856 = m_modelo.ValorEtiqueta(qint16(i));
        m_modelo.Anfitrion().RecursosDigitales(tag856);
        m_modelo.EntradaEtiqueta(qint16(i), tag856);
        if (i < m_filas.size())
            F(i)->txtTexto->setReadOnly(false);
        consumida = pasoFoco = true;
        break;
    }
    case AccionTecla::Subcampos856:
        m_modelo.FormateoSubcampos(i);
        consumida = pasoFoco = true;
        break;
    case AccionTecla::TeclaTexto:
        // The stored text is added at the end of the value, wherever the caret was; the caret then
        // moves to the end.
        m_modelo.EntradaEtiqueta(qint16(i), m_modelo.ValorEtiqueta(qint16(i)) + teclas.value(K - 120));
        {
            QTextCursor c = caja->textCursor();
            c.movePosition(QTextCursor::End);
            caja->setTextCursor(c);
        }
        consumida = pasoFoco = true;
        break;
    case AccionTecla::TipeoLibre: pasoFoco = true; break;
    case AccionTecla::Consumir: consumida = pasoFoco = true; break;
    case AccionTecla::Intacta: return false;
    case AccionTecla::Mayusculas:
        // The digit key gives the mode: code 48 is "0", so "2" passes 2. Ctrl goes along as a
        // flag, and the character that would follow is marked to be dropped.
        m_modelo.ConvierteFilas(i, K - 48, S & 2);
        m_descartarCaracter = true;
        return true;
    case AccionTecla::DefinirTecla: m_modelo.DefinirTeclaTexto(K - 120); return true;
    case AccionTecla::Navegar: {
        int N = 1, L = 1;
        LineasTexto(i, N, L);
        const bool ctrl = S & 2;
        // With Ctrl the arrow locks this row and goes to the neighbour's content box. Alone, it
        // leaves only from the first or last displayed line, towards the neighbour's indicator
        // box; elsewhere it just moves the caret.
        if (K == 38 && i > 0) {
            if (ctrl) {
                caja->setReadOnly(true);
                m_modelo.BloquearFila(i, true, false);
                Foco(i - 1);
            } else if (L == 1) {
                QLineEdit *ind = F(i - 1)->txtIndicadores;
                ind->setReadOnly(false);
                ind->setFocusPolicy(Qt::StrongFocus);
                FocoEnCola(ind, Qt::BacktabFocusReason);
            }
        } else if (K == 40 && i < m_modelo.CountEtiquetas()) {
            if (ctrl) {
                caja->setReadOnly(true);
                m_modelo.BloquearFila(i, true, false);
                Foco(i + 1);
            } else if (L >= N) {
                QLineEdit *ind = F(i + 1)->txtIndicadores;
                ind->setReadOnly(false);
                ind->setFocusPolicy(Qt::StrongFocus);
                FocoEnCola(ind, Qt::TabFocusReason);
            }
        }
        return false;  // the arrow still moves the caret
    }
    default: return false;
    }
    if (pasoFoco) {
        // The target is read from the model again, because a host call may have chosen another
        // row.
        const int destino = m_modelo.LastIndexTag();
        if (destino >= 0 && destino < m_filas.size() && !F(destino)->txtTexto->hasFocus())
            Foco(destino);
    }
    if (consumida) {
        // The key's own action is lost; the character it types is still typed, and so
        // are the edit box's control characters of Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z.
        if ((S & 6) == 2) {
            switch (K) {
            case 67: caja->copy(); return true;
            case 86: caja->paste(); return true;
            case 88: caja->cut(); return true;
            case 90: caja->undo(); return true;
            default: break;
            }
        }
        const QString t = e->text();
        if (!t.isEmpty() && (t[0].isPrint() || t == QLatin1String("\b") || t == QLatin1String("\r")) && !(S & 6)) {
            if (m_descartarCaracter)
                m_descartarCaracter = false;
            else
                Escribir(i, t);
        }
        return true;
    }
    return false;
}

// Colours the half of the split caption that the caret is in. In "Casa / Perez" the slash ends at
// position 6, so from 6 on the second half is active and before it the first.
void CapturaQ9::ColoresPartidos(int i, int K)
{
    if (!m_segunda || m_filaSegunda != i)
        return;
    const QString sep = SeparadorPartido(m_modelo.Definicion(i).numero);
    const qint16 tag = m_modelo.Definicion(i).numero;
    if (sep.isEmpty() || tag == 490)
        return;
    const QString texto = m_modelo.ValorEtiqueta(qint16(i));
    const int p = int(texto.indexOf(sep)) + 1;
    const int caret = F(i)->txtTexto->textCursor().position();
    const QColor normal = Color(QStringLiteral("cabecera/mensaje/color"));
    const QColor activo = Color(QStringLiteral("activo/mensaje/color"));
    QLabel *primera = F(i)->lblNombre;
    if (p > 0 && p <= caret) {
        PonerColor(primera, QPalette::WindowText, normal);
        PonerColor(m_segunda, QPalette::WindowText, activo);
    } else if (p > 0 || K == 8) {
        PonerColor(primera, QPalette::WindowText, activo);
        PonerColor(m_segunda, QPalette::WindowText, normal);
    }
}

void CapturaQ9::SueltaTexto(int i, QKeyEvent *e)
{
    const int K = CodigoTecla(e);
    const int S = EstadoSoltando(e);
    FilaHoja &fila = m_modelo.Fila(i);
    QPlainTextEdit *caja = F(i)->txtTexto;
    // Releasing Ctrl and Shift one after the other, in either order, types "^". The row remembers
    // the last released key, so another key released between them breaks the pair, and a selection
    // prevents it.
    if (((K == 17 && fila.memoriaTecla == QLatin1String("16")) || (K == 16 && fila.memoriaTecla == QLatin1String("17")))
        && !caja->textCursor().hasSelection()) {
        if (!caja->isReadOnly())
            caja->textCursor().insertText(QStringLiteral("^"));
        // Forgotten at once, so one more release cannot type a second "^".
        fila.memoriaTecla.clear();
        return;
    }
    fila.memoriaTecla = QString::number(K);
    ColoresPartidos(i, K);
    qint16 a = qint16(K), s = qint16(S);
    m_modelo.Anfitrion().KeyUp(a, s);
    // A character still marked to be dropped must not affect the next key.
    m_descartarCaracter = false;
}

// ---------------------------------------------------------------------------------
// Indicator boxes, labels

void CapturaQ9::EntraIndicador(int i)
{
    // Tab reaches a row through its indicator box: the row comes into view here too. The
    // arrow keys move between the boxes with scroll steps of their own.
    if (m_porTab)
        MostrarFila(F(i));
    m_porTab = false;
    F(i)->txtIndicadores->setReadOnly(false);
    EstilosActivos(i);
}

// Restores the normal look and applies the model's assistant only if the row has content. The box
// is locked again; the ways into it unlock it.
void CapturaQ9::SaleIndicador(int i)
{
    SalirVisual(i);
    if (!m_modelo.ValorEtiqueta(qint16(i)).isEmpty())
        m_modelo.AplicaAsistente(i);
    F(i)->txtIndicadores->setReadOnly(true);
}

// Moves between indicator boxes and returns true for the arrows it handles, even at the first and
// last row where nothing moves.
bool CapturaQ9::TeclaIndicador(int i, QKeyEvent *e)
{
    F(i)->txtIndicadores->setReadOnly(false);
    const int K = CodigoTecla(e);
    const bool ctrl = EstadoMayusculas(e->modifiers()) & 2;
    int N = 1, L = 1;
    LineasTexto(i, N, L);
    const int n = m_modelo.CountEtiquetas();
    // The scroll step; with four rows or fewer there is none and the bar stays.
    // While the bar is hidden its maximum is stale: the rows do not scroll.
    auto paso = [&]() { return n - 3 > 0 && !m_scroll->isHidden() ? m_scroll->maximum() / (n - 3) : 0; };
    if (K == 38) {
        if (i == 0)
            return true;
        if (ctrl) {
            // Ctrl moves up without scrolling. The plain arrow needs the content's caret on its
            // first line, and then also scrolls one step.
            F(i - 1)->txtIndicadores->setFocus(Qt::BacktabFocusReason);
        } else if (L == 1) {
            F(i - 1)->txtIndicadores->setFocus(Qt::BacktabFocusReason);
            const int p = paso();
            // The step is the range shared among the rows after the first three: a maximum of 1000
            // with 13 labels gives 100. The first rows do not scroll, and upward scrolling stops
            // at 1.
            if (i >= 2 && p > 0)
                m_scroll->setValue(m_scroll->value() - p > 0 ? m_scroll->value() - p : 1);
        }
        return true;
    }
    if (K == 40) {
        if (i >= n)
            return true;
        F(i + 1)->txtIndicadores->setFocus(Qt::TabFocusReason);
        const int p = paso();
        // The sum is made in 64 bits and then limited, so it cannot pass the bar's maximum.
        if (!ctrl && i >= 3 && p > 0)
            m_scroll->setValue(qMin(qint64(m_scroll->value()) + p, qint64(m_scroll->maximum())));
        return true;
    }
    return false;
}

void CapturaQ9::ClickAyuda(int i)
{
    if (i > 199)
        return;
    if (F(i)->txtTexto->isEnabled() && m_picture3->isEnabled())
        Foco(i);
    const DefinicionEtiqueta &d = m_modelo.Definicion(i);
    // The host gets local copies, so whatever it does with them leaves the definition alone.
    qint16 indice = qint16(i), tag = d.numero;
    QString nombre = d.mensaje, ayuda = d.ayuda;
    m_modelo.Anfitrion().ClickAyuda(indice, tag, nombre, ayuda);
}

void CapturaQ9::ClickEjemplo(int i)
{
    // Examples are shown only if the configured value reads as a number above zero, and for rows
    // up to 199.
    if (vb::Val(core::config().AyudaMARC3) <= 0 || i > 199)
        return;
    const DefinicionEtiqueta &d = m_modelo.Definicion(i);
    QString ejemplo = d.ayuda + CRLF + d.ejemplo;
    if (F(i)->txtTexto->isEnabled() && m_picture3->isEnabled())
        Foco(i);
    qint16 indice = qint16(i), tag = d.numero;
    QString nombre = d.mensaje;
    m_modelo.Anfitrion().ClickEjemplo(indice, tag, nombre, ejemplo);
}

void CapturaQ9::Resalta(int i, bool ayuda)
{
    int &estado = ayuda ? m_ayudaResaltada : m_ejemploResaltado;
    QTimer *t = ayuda ? m_timer1 : m_timer3;
    // Only one label of each kind is highlighted. Moving within it restarts the timer, so the
    // highlight ends a second after the last movement; moving to another row's label ends the old
    // one first.
    if (estado >= 0) {
        if (estado == i) {
            t->start();
            return;
        }
        FinResalte(ayuda);
    }
    EstiloEtiqueta(ayuda ? F(i)->lblAyuda : F(i)->lblEjemplo,
                   ayuda ? QStringLiteral("activo/ayuda") : QStringLiteral("activo/ejemplo"));
    estado = i;
    t->start();
}

void CapturaQ9::FinResalte(bool ayuda)
{
    int &estado = ayuda ? m_ayudaResaltada : m_ejemploResaltado;
    QTimer *t = ayuda ? m_timer1 : m_timer3;
    if (estado < 0) {
        if (!ayuda)
            t->stop();
        return;
    }
    // The row may have gone since it was highlighted. Testing m_filas first also avoids building a
    // row just to reset its label.
    if (estado < m_filas.size() && m_filas[estado])
        EstiloEtiqueta(ayuda ? F(estado)->lblAyuda : F(estado)->lblEjemplo,
                       ayuda ? QStringLiteral("cabecera/ayuda") : QStringLiteral("cabecera/ejemplo"));
    t->stop();
    estado = -1;
}

int CapturaQ9::FilaDe(QObject *o, int tipo) const
{
    for (int i = 0; i < m_filas.size(); ++i) {
        const Fila *f = m_filas[i];
        // An unbuilt row has no control that could be the object. This search goes through
        // m_filas, so it does not create any.
        if (!f)
            continue;
        QObject *c = nullptr;
        switch (tipo) {
        case kTexto: c = f->txtTexto; break;
        case kIndicador: c = f->txtIndicadores; break;
        case kAyuda: c = f->lblAyuda; break;
        case kEjemplo: c = f->lblEjemplo; break;
        case kNombre: c = f->lblNombre; break;
        case kSel: c = f->lblSel; break;
        }
        if (c == o)
            return i;
    }
    return -1;
}

bool CapturaQ9::eventFilter(QObject *o, QEvent *e)
{
    const QEvent::Type t = e->type();
    if (m_destruyendo)
        return false;
    // Other events leave early, because each search below walks through all the rows.
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::FocusIn && t != QEvent::FocusOut
        && t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::ShortcutOverride)
        return QWidget::eventFilter(o, e);
    // A focus that Tab moves into an indicator box arrives while its key is pressed.
    if (t == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        // EntraIndicador uses this to tell a focus moved by Tab, which must bring the row into
        // view, from one moved by the arrows.
        m_porTab = tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab;
    } else if (t == QEvent::KeyRelease) {
        m_porTab = false;
    }
    int i = FilaDe(o, kTexto);
    if (i >= 0) {
        switch (t) {
        case QEvent::ShortcutOverride:
            e->accept();  // every key reaches the box, Alt chords included
            return false;
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(e);
            if (TeclaTexto(i, k))
                return true;
            const QString c = k->text();
            // Drops the character left over from a case conversion. Tab is let through, since it
            // moves the focus.
            if (!c.isEmpty() && (c == QLatin1String("\t") || m_descartarCaracter)) {
                m_descartarCaracter = false;
                if (c != QLatin1String("\t"))
                    return true;
            }
            return false;
        }
        case QEvent::KeyRelease:
            // Repeats of a held key also send releases, which would upset the remembered key of
            // the "^" pair.
            if (!static_cast<QKeyEvent *>(e)->isAutoRepeat())
                SueltaTexto(i, static_cast<QKeyEvent *>(e));
            return false;
        case QEvent::FocusIn: Entrar(i); return false;
        // Leaving a content box goes through the model instead of changing the look here.
        case QEvent::FocusOut: m_modelo.PerderFoco(qint16(i)); return false;
        default: return false;
        }
    }
    if ((i = FilaDe(o, kIndicador)) >= 0) {
        switch (t) {
        case QEvent::KeyPress: return TeclaIndicador(i, static_cast<QKeyEvent *>(e));
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(e);
            qint16 a = qint16(CodigoTecla(k)), s = qint16(EstadoSoltando(k));
            m_modelo.Anfitrion().KeyUp(a, s);
            return false;
        }
        case QEvent::FocusIn: EntraIndicador(i); return false;
        case QEvent::FocusOut: SaleIndicador(i); return false;
        default: return false;
        }
    }
    if ((i = FilaDe(o, kAyuda)) >= 0) {
        if (t == QEvent::MouseButtonPress)
            ClickAyuda(i);
        else if (t == QEvent::MouseMove)
            Resalta(i, true);
        return false;
    }
    if ((i = FilaDe(o, kEjemplo)) >= 0) {
        if (t == QEvent::MouseButtonPress)
            ClickEjemplo(i);
        else if (t == QEvent::MouseMove)
            Resalta(i, false);
        return false;
    }
    // A click on the caption or on the strip over it goes to the row's content box, unless the
    // worksheet is disabled.
    if (t == QEvent::MouseButtonPress) {
        i = FilaDe(o, kNombre);
        if (i < 0)
            i = FilaDe(o, kSel);
        if (i >= 0 && F(i)->txtTexto->isEnabled() && m_picture3->isEnabled())
            Foco(i);
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace q9::capture
