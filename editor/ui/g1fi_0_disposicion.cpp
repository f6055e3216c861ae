// The record editor's layout, with and without the preview, and its mouse wheel.
#include "editor/ui/g1fi_0.h"

#include "capture/ui/captura_q9.h"
#include "core/ui/controles_tema.h"
#include "core/ui/rueda_mouse.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "editor/disposicion_editor.h"
#include "editor/ui/etiqueta_liga.h"
#include "records/hoja_captura.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>
#include <QtMath>
#include <QTreeWidget>

namespace q9::editor::ui {

using core::aTwips;
using core::tw;

namespace {

// Twips of a control's geometry.
int Ancho(const QWidget *w) { return aTwips(w->width()); }
int Alto(const QWidget *w) { return aTwips(w->height()); }
int Izq(const QWidget *w) { return aTwips(w->x()); }
int Arriba(const QWidget *w) { return aTwips(w->y()); }
// Each setter changes one coordinate or dimension and passes the other through in pixels, so the
// one left alone is not converted to twips and back.
void Ancho(QWidget *w, int t) { w->resize(tw(t), w->height()); }
void Alto(QWidget *w, int t) { w->resize(w->width(), tw(t)); }
void Izq(QWidget *w, int t) { w->move(tw(t), w->y()); }
void Arriba(QWidget *w, int t) { w->move(w->x(), tw(t)); }

}  // namespace

// The remembered twips are returned while they still map to the window's pixels, and only a size
// changed from elsewhere is converted back. Pixels are coarser than twips, so converting a size
// just set could give a slightly different number, and the comparisons in Form_Resize and
// ResizeFormWithPreview would ask for a needless resize.
int G1FI_0::AnchoTwips() const { return tw(m_anchoTwips) == width() ? m_anchoTwips : aTwips(width()); }

int G1FI_0::AltoTwips() const { return tw(m_altoTwips) == height() ? m_altoTwips : aTwips(height()); }

// Both fields are stored before the resize because its event can run Form_Resize at once, and that
// reads them back through AnchoTwips and AltoTwips.
void G1FI_0::TamanoTwips(int ancho, int alto)
{
    m_anchoTwips = ancho;
    m_altoTwips = alto;
    resize(tw(ancho), tw(alto));
}

// Returns the function itself by reference, so a caller can put another source of the screen width
// in its place. The default asks for the primary screen at each call and gives 19200 when there is
// none.
std::function<int()> &G1FI_0::AnchoPantallaTwips()
{
    static std::function<int()> f = [] {
        const QScreen *p = QGuiApplication::primaryScreen();
        return p ? aTwips(p->geometry().width()) : 19200;
    };
    return f;
}

// Lays the window out from its size in twips. Many positions are read back from controls placed a
// few lines earlier, so the order of the statements matters.
void G1FI_0::Form_Resize()
{
    // A resize can arrive before the controls exist; Check1 stands for them all.
    if (!Check1)
        return;
    const TamanoVentana t = TamanoMinimoEditor({AnchoTwips(), AltoTwips()});
    if (t.ancho != AnchoTwips() || t.alto != AltoTwips())
        TamanoTwips(t.ancho, t.alto);
    // From here on the layout works with the corrected size, which is also the one just given to
    // the window.
    const int W = t.ancho, H = t.alto;
    Ancho(Image1, W + 1000);
    Image2->resize(tw(W + 1000), tw(H));
    // With the preview on, a window narrower than 16000 is only widened here: at 12000 it is set
    // to 16000, and the resize this raises comes back to lay it out. While AjustandoVistaPrevia is
    // set, the resize comes from the preview layout itself and nothing more is done.
    if (Check1->isChecked()) {
        if (W < 16000)
            TamanoTwips(16000, H);
        else if (!AjustandoVistaPrevia)
            ResizeFormWithPreview();
        return;
    }
    // The side panel's height comes first, as the header panel and the close button take theirs
    // from it. At 15 twips per pixel, a window of 12000 by 9000 puts the panel at 9435 with height
    // 7725, makes the header 9060 wide and places the button at 6630.
    Izq(panelOpciones, W - 2565);
    Alto(panelOpciones, H - 1275);
    Ancho(panelHeader1, W - 2940);
    Alto(panelHeader1, Alto(panelOpciones));
    Arriba(cmdCerrar, Alto(panelOpciones) - 1095);
    // Read back after the header panel has its new size; the tabs, the status bar and the pages
    // all derive from these two values.
    const int anchoEncabezado = Ancho(panelHeader1), altoEncabezado = Alto(panelHeader1);
    Ancho(Tab1, anchoEncabezado - 50);
    Arriba(lblStatusBar, altoEncabezado - 1395);
    Ancho(lblStatusBar, anchoEncabezado - 240);
    for (QWidget *pagina : {picDatosFijos, picTagsMARC, picEjemplares})
        pagina->resize(tw(anchoEncabezado - 50), tw(altoEncabezado - 1080));
    picFijos->resize(picDatosFijos->size());
    const int anchoPagina = Ancho(picTagsMARC), altoPagina = Alto(picTagsMARC);
    Arriba(Check1, Arriba(lblStatusBar));
    Izq(Check1, anchoPagina - Ancho(Check1) - 90);
    // The list is sized before picAccesibilidad and EtTotalEjemplares, which are both placed from
    // its height.
    ListView1->resize(tw(Ancho(picEjemplares) - 660), tw(Alto(picEjemplares) - 3270));
    Arriba(picAccesibilidad, Arriba(ListView1) + Alto(ListView1) + 100);
    Captura1->resize(tw(anchoPagina - 180), tw(altoPagina - 990));
    // Centres the basic frame in its page. The check box, the optional frame and the illustration
    // help hang from the same left edge, so the group moves as one.
    const int izquierdaMarco = (Ancho(picFijos) - Ancho(frameFijosBasicos)) / 2;
    Izq(frameFijosBasicos, izquierdaMarco);
    Izq(chkCamposFijosOpcionales, izquierdaMarco);
    Izq(frameFijosOpcionales, izquierdaMarco + 400);
    Izq(IlustraTIP, izquierdaMarco + Ancho(frameFijosBasicos) - 1600);
    Izq(picEjemplaresAsignados, anchoEncabezado - (Ancho(picEjemplaresAsignados) + 200));
    // Runs after the header panel has its width, because a centred caption moves with it.
    ColocarLigaCreando();
    Izq(cmdFormatos, anchoPagina - Ancho(cmdFormatos) - 90);
    Ancho(Label8, anchoPagina - Izq(Label8));
    Arriba(EtTotalEjemplares, Alto(ListView1) + 700);
    Izq(EtTotalEjemplares, Ancho(ListView1) - 2000);
}

void G1FI_0::ResizeFormWithPreview()
{
    // The first pair of parentheses gets the replaceable function, the second calls it for the
    // screen width.
    const TamanoVentana t =
        TamanoConVistaPrevia({AnchoTwips(), AltoTwips()}, AnchoPantallaTwips()(), AnchoSinVistaPrevia, isMaximized());
    if (t.ancho != AnchoTwips() || t.alto != AltoTwips()) {
        // The resize this raises must not lay the window out again.
        const bool antes = AjustandoVistaPrevia;
        AjustandoVistaPrevia = true;
        TamanoTwips(t.ancho, t.alto);
        AjustandoVistaPrevia = antes;
    }
    const int W = t.ancho, H = t.alto;
    panelHeader1->resize(tw(W - 700), tw(H - 1275));
    const int anchoEncabezado = Ancho(panelHeader1), altoEncabezado = Alto(panelHeader1);
    // The worksheet takes three fifths of the header and the strip the rest. The product comes
    // before the division because 3 / 5 alone is zero in integers. At a final width of 16000 the
    // header has 15300, the worksheet 9180, and the strip starts at 9480 and is 5920 wide.
    picTagsMARC->resize(tw(anchoEncabezado * 3 / 5), tw(altoEncabezado - 1100));
    const int anchoPagina = Ancho(picTagsMARC), altoPagina = Alto(picTagsMARC);
    // Here the status bar follows the worksheet's height, not the header's, and Check1 must come
    // later because it copies this top.
    Arriba(lblStatusBar, altoPagina - 300);
    Ancho(lblStatusBar, anchoEncabezado - 240);
    Ancho(Tab1, anchoEncabezado - 250);
    Captura1->resize(tw(anchoPagina - 180), tw(altoPagina - 1000));
    Izq(cmdFormatos, anchoPagina - Ancho(cmdFormatos) - 90);
    Izq(Check1, anchoPagina - Ancho(Check1) - 90);
    Arriba(Check1, Arriba(lblStatusBar));
    Ancho(Label8, anchoPagina - Izq(Label8));
    // The side panel becomes a strip with the record buttons beside the worksheet, over the
    // header panel's free part.
    panelOpciones->setGeometry(tw(anchoPagina + 300, altoEncabezado - 1300, anchoEncabezado * 2 / 5 - 200, 1300));
    panelOpciones->raise();
    // The button box and the preview below take their widths from the strip, so the strip must
    // already have its geometry.
    picBotonesFichas->setGeometry(tw(50, 400, Ancho(panelOpciones) - 300, 800));
    cmdGrabarFicha->move(tw(120), tw(30));
    cmdBorrarFicha->move(tw(1920), tw(30));
    cmdCerrar->move(tw(Ancho(picBotonesFichas) - Ancho(cmdCerrar) + 200), tw(430));
    WebBrowser1->setGeometry(tw(Izq(panelOpciones) - 200, 780, Ancho(panelOpciones) - 50, altoPagina - 1800));
    WebBrowser1->setVisible(true);
    ColocarLigaCreando();
    // The flag is left down whatever it was on entry, so the next Form_Resize with the preview on
    // can reach this method again.
    AjustandoVistaPrevia = false;
}

// The link is the caption's own word, laid over it in the caption's font and colour, so
// that the two read as one underlined word. It is measured where the header draws its
// caption, so it stays on the word whatever the desktop's fonts, the header's width and
// the layout in use.
void G1FI_0::ColocarLigaCreando()
{
    const QString palabra = lblFichaCreando->text();
    const QString &titulo = panelHeader1->Caption;
    // The last occurrence counts, so an equal word earlier in the caption is not covered. When the
    // caption lacks the word the link keeps its place.
    const qsizetype p = titulo.lastIndexOf(palabra);
    if (p < 0)
        return;
    QFont fuente = panelHeader1->Fuente();
    fuente.setUnderline(true);
    const QFontMetricsF fm(fuente);
    // Where the caption starts: centred in the header (its offset counted), or at the side
    // of the strip its alignment gives.
    const QRect r = panelHeader1->RectTitulo();
    const double ancho = fm.horizontalAdvance(titulo);
    // Values 0 to 8 read as a grid of three columns, and the remainder gives the column: 0 left, 1
    // centre, 2 right. So 5 is right-aligned, and a value outside the range is treated as centred.
    const int lado = panelHeader1->CaptionAlignment >= 0 && panelHeader1->CaptionAlignment <= 8
                         ? panelHeader1->CaptionAlignment % 3
                         : 1;
    // A centred caption 200 wide in a header of 600 with offset 40 starts at (600 + 40 - 200) / 2
    // = 220. On the right, one is added because QRect::right() is the last pixel inside the
    // rectangle.
    const double inicio = lado == 1   ? (panelHeader1->width() + panelHeader1->CaptionOffset - ancho) / 2
                          : lado == 2 ? r.right() + 1 - ancho
                                      : r.left();
    const double izquierda = inicio + fm.horizontalAdvance(titulo.left(p));
    lblFichaCreando->setFont(fuente);
    // Left alignment with no indent or margin makes the word begin exactly at the label's edge,
    // which is the position computed above.
    lblFichaCreando->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblFichaCreando->setIndent(0);
    lblFichaCreando->setMargin(0);
    QPalette paleta = lblFichaCreando->palette();
    paleta.setColor(QPalette::WindowText, core::ColorVB(panelHeader1->ForeColor, paleta));
    lblFichaCreando->setPalette(paleta);
    const int alto = panelHeader1->HeaderShow ? panelHeader1->HeaderHeight : lblFichaCreando->height();
    // The width is rounded up so that the last letter is not cut.
    lblFichaCreando->setGeometry(qRound(izquierda), 0, qCeil(fm.horizontalAdvance(palabra)), alto);
}

// Walks the controls depth first and stops at the first visible one under the pointer that is not
// a label. A container is tested before its children, so a hit on the header panel answers for
// everything inside it.
void G1FI_0::MouseWheel(int MouseKeys, int Rotation, int Xpos, int Ypos)
{
    (void)MouseKeys;
    // Controls in creation order (the window's own as built: raising the side panel over
    // the header does not change it); labels and pictures have no window of their own.
    std::function<bool(QWidget *)> recorrer = [&](QWidget *padre) {
        const QList<QWidget *> hijos =
            padre == this ? m_ordenCreacion : padre->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *c : hijos) {
            if (c->isWindow())
                continue;
            // A label, a hidden control or one away from the pointer does not end the search; its
            // children are still walked.
            if (!qobject_cast<QLabel *>(c) && c->isVisible() && core::PuntoEnVentana(c, Xpos, Ypos)) {
                if (c->objectName().toLower() == QLatin1String("panelheader1") || qobject_cast<QLineEdit *>(c)
                    || qobject_cast<QPlainTextEdit *>(c) || qobject_cast<QTextEdit *>(c))
                    Captura1Scroll(Rotation);
                // The search ends here even when the control does not scroll the worksheet, so the
                // wheel over a list, for instance, moves nothing else.
                return true;
            }
            if (recorrer(c))
                return true;
        }
        return false;
    };
    recorrer(this);
}

// A positive rotation goes towards the start and stops at 0; any other value, zero included, goes
// towards ScrollMaxValue. Each call moves one ScrollChange, however large the rotation.
void G1FI_0::Captura1Scroll(int Rotation)
{
    records::HojaCaptura &h = Hoja();
    if (Rotation > 0) {
        if (h.ScrollValue() > 0)
            h.setScrollValue(h.ScrollValue() - h.ScrollChange());
    } else if (h.ScrollValue() < h.ScrollMaxValue()) {
        h.setScrollValue(h.ScrollValue() + h.ScrollChange());
    }
}

}  // namespace q9::editor::ui
