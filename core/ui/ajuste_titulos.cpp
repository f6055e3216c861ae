#include "core/ui/ajuste_titulos.h"

#include "core/ui/columnas_valores.h"
#include "core/ui/controles_tema.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QTimer>

#include <cmath>
#include <memory>
#include <utility>

namespace q9::core {

namespace {

// The caption as drawn: without its mnemonic marks ("&&" shows one "&").
QString SinNemonico(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == QLatin1Char('&')) {
            if (i + 1 < texto.size() && texto[i + 1] == QLatin1Char('&'))
                ++i;
            else
                continue;
        }
        r += texto[i];
    }
    return r;
}

// Width of the widest line of a caption in the given font, rounded up.
int AnchoTexto(const QString &texto, const QFont &fuente)
{
    const QFontMetricsF fm(fuente);
    double ancho = 0;
    for (QString linea : texto.split(QLatin1Char('\n'))) {
        linea.remove(QLatin1Char('\r'));
        ancho = qMax(ancho, fm.horizontalAdvance(linea));
    }
    return int(std::ceil(ancho - 0.01));
}

enum class Lado { Izquierda, Centro, Derecha };

// What a control needs for its caption: the text as drawn, the width the control keeps
// for other things than the text (margins, indicator, icon), and where the text sits.
struct Medida {
    bool valida = false;
    QString texto;
    int resto = 0;
    // The height it keeps above and below the text's line.
    int restoAlto = 0;
    Lado lado = Lado::Izquierda;
};

Lado LadoDe(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return Lado::Derecha;
    if (a & Qt::AlignHCenter)
        return Lado::Centro;
    return Lado::Izquierda;
}

Medida MedirEtiqueta(const QLabel *l, bool vacio)
{
    Medida m;
    if (l->wordWrap() || (l->text().isEmpty() && !vacio) || !l->pixmap().isNull() || l->movie())
        return m;
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return m;
    m.valida = true;
    m.texto = l->buddy() ? SinNemonico(l->text()) : l->text();
    m.lado = LadoDe(l->alignment());
    int resto = l->width() - l->contentsRect().width() + 2 * l->margin();
    int sangria = l->indent();
    if (sangria < 0 && l->frameWidth() > 0)
        sangria = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (sangria > 0 && m.lado != Lado::Centro)
        resto += sangria;
    m.resto = resto;
    m.restoAlto = l->height() - l->contentsRect().height() + 2 * l->margin();
    return m;
}

Medida MedirBotonEstilo(const QAbstractButton *b, QStyle::SubElement elemento, bool vacio)
{
    Medida m;
    if (b->text().isEmpty() && !vacio)
        return m;
    QStyleOptionButton op;
    op.initFrom(b);
    op.text = b->text();
    op.icon = b->icon();
    op.iconSize = b->iconSize();
    const QRect contenido = b->style()->subElementRect(elemento, &op, b);
    m.valida = true;
    m.texto = SinNemonico(b->text());
    m.resto = b->width() - contenido.width();
    m.restoAlto = b->height() - contenido.height();
    if (!b->icon().isNull())
        m.resto += b->iconSize().width() + 4;
    m.lado = elemento == QStyle::SE_PushButtonContents ? Lado::Centro : Lado::Izquierda;
    return m;
}

Medida MedirMyButton(const MyButton *b, bool vacio)
{
    Medida m;
    if ((b->text().isEmpty() && !vacio) || b->WordWrap)
        return m;
    m.valida = true;
    m.texto = SinNemonico(b->text());
    // The caption is drawn 4 pixels in from either side, after the icon, and its raised
    // effect one pixel to the right.
    m.resto = 8 + (b->icon().isNull() ? 0 : b->iconSize().width() + 4) + (b->CaptionEffect != 0 ? 1 : 0);
    // 2 pixels in from top and bottom, the raised effect one pixel lower.
    m.restoAlto = 4 + (b->CaptionEffect != 0 ? 1 : 0);
    const int h = b->CaptionAlignment >= 0 && b->CaptionAlignment <= 8 ? b->CaptionAlignment % 3 : 1;
    m.lado = h == 0 ? Lado::Izquierda : h == 2 ? Lado::Derecha : Lado::Centro;
    return m;
}

// With `vacio`, a caption left empty is measured as one of no width.
Medida Medir(const QWidget *w, bool vacio = false)
{
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return MedirEtiqueta(l, vacio);
    if (const auto *b = qobject_cast<const MyButton *>(w))
        return MedirMyButton(b, vacio);
    if (const auto *b = qobject_cast<const QCheckBox *>(w))
        return MedirBotonEstilo(b, QStyle::SE_CheckBoxContents, vacio);
    if (const auto *b = qobject_cast<const QRadioButton *>(w))
        return MedirBotonEstilo(b, QStyle::SE_RadioButtonContents, vacio);
    if (const auto *b = qobject_cast<const QPushButton *>(w))
        return MedirBotonEstilo(b, QStyle::SE_PushButtonContents, vacio);
    return {};
}

// A caption that wraps within its box (a word-wrapped label, a themed button with
// WordWrap): the text, the box it is drawn in and the drawing flags.
struct Envoltura {
    bool valida = false;
    QString texto;
    QRect area;
    int banderas = 0;
};

Envoltura MedirEnvuelto(const QWidget *w)
{
    Envoltura e;
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (!l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull() || l->movie())
            return e;
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return e;
        e.texto = l->buddy() ? SinNemonico(l->text()) : l->text();
        e.area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        e.banderas = int(l->alignment()) | Qt::TextWordWrap;
    } else if (const auto *b = qobject_cast<const MyButton *>(w)) {
        if (!b->WordWrap || b->text().isEmpty())
            return e;
        // As the button draws it: 4 pixels in from either side and 2 from top and bottom,
        // after the icon.
        e.texto = b->text();
        e.area = b->rect().adjusted(4 + (b->icon().isNull() ? 0 : b->iconSize().width() + 4), 2, -4, -2);
        e.banderas = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    } else {
        return e;
    }
    e.valida = e.area.width() > 0;
    return e;
}

// Pixels that a wrapped caption lacks in its box in the given font: the height its lines
// need beyond the box, or the width of a word too long for a line.
int FaltaEnvuelto(const Envoltura &e, const QFont &fuente)
{
    const QRect necesita = QFontMetrics(fuente).boundingRect(QRect(0, 0, e.area.width(), 100000), e.banderas, e.texto);
    return qMax(necesita.height() - e.area.height(), necesita.width() - e.area.width());
}

// A control that a layout places: the layout already gives it its caption's width.
bool EnDisposicion(const QWidget *w)
{
    const QWidget *padre = w->parentWidget();
    if (!padre || !padre->layout())
        return false;
    auto *c = const_cast<QWidget *>(w);
    if (padre->layout()->indexOf(c) >= 0)
        return true;
    for (const QLayout *l : padre->layout()->findChildren<QLayout *>())
        if (l->indexOf(c) >= 0)
            return true;
    return false;
}

// The room a control may take on each side without reaching a sibling beside it, nor
// leaving its container, nor reaching a themed panel's border. A sibling that holds the
// control whole (a frame or picture behind it) leaves it room.
void Holgura(const QWidget *w, int &izquierda, int &derecha)
{
    const QRect g = w->geometry();
    const QWidget *padre = w->parentWidget();
    // A themed panel's border is drawn over what reaches its edge.
    const int borde = qobject_cast<const MyFrame *>(padre) ? 2 : 0;
    izquierda = qMax(0, g.left() - borde);
    derecha = qMax(0, padre->width() - 1 - g.right() - borde);
    constexpr int separacion = 2;
    for (const QObject *o : padre->children()) {
        const auto *h = qobject_cast<const QWidget *>(o);
        if (!h || h == w || h->isWindow())
            continue;
        const QRect r = h->geometry();
        if (r.isEmpty() || r.contains(g) || r.bottom() < g.top() || r.top() > g.bottom())
            continue;
        if (r.left() > g.left())
            derecha = qMin(derecha, qMax(0, r.left() - g.right() - 1 - separacion));
        if (r.right() < g.right())
            izquierda = qMin(izquierda, qMax(0, g.left() - r.right() - 1 - separacion));
    }
}

// Widens the control by up to `falta` pixels into its free room, on the side its text
// grows to; returns what is still missing.
int Ensanchar(QWidget *w, int falta, Lado lado)
{
    int izquierda = 0, derecha = 0;
    Holgura(w, izquierda, derecha);
    int aDerecha = 0, aIzquierda = 0;
    switch (lado) {
    case Lado::Izquierda:
        aDerecha = qMin(falta, derecha);
        aIzquierda = qMin(falta - aDerecha, izquierda);
        break;
    case Lado::Derecha:
        aIzquierda = qMin(falta, izquierda);
        aDerecha = qMin(falta - aIzquierda, derecha);
        break;
    case Lado::Centro:
        aIzquierda = qMin((falta + 1) / 2, izquierda);
        aDerecha = qMin(falta - aIzquierda, derecha);
        aIzquierda = qMin(falta - aDerecha, izquierda);
        break;
    }
    if (aIzquierda + aDerecha > 0) {
        const QRect g = w->geometry();
        w->setGeometry(g.adjusted(-aIzquierda, 0, aDerecha, 0));
    }
    return falta - aIzquierda - aDerecha;
}

// Kept on a control whose font was stepped down: the font the window gave it, whether
// that font was inherited, and the font put in its place.
const char *const kFuenteOriginal = "q9FuenteTitulo";
const char *const kFuenteHeredada = "q9FuenteHeredada";
const char *const kFuentePuesta = "q9FuentePuesta";

// The font the window gave the control, before any step down of ours. A font the window
// set since the last step replaces the one kept.
QFont FuenteOriginal(const QWidget *w)
{
    const QVariant v = w->property(kFuenteOriginal);
    if (v.isValid() && w->property(kFuentePuesta).value<QFont>() == w->font())
        return v.value<QFont>();
    return w->font();
}

bool FuenteRebajada(const QWidget *w)
{
    return w->property(kFuenteOriginal).isValid() && w->property(kFuentePuesta).value<QFont>() == w->font();
}

}  // namespace

QFont FuenteQueCabe(const QFont &original, const std::function<bool(const QFont &)> &cabe)
{
    QFont f = original;
    if (cabe(f))
        return f;
    if (f.pointSizeF() > 0) {
        for (double p = f.pointSizeF() - 0.5; p >= TamanoMinimoTitulos - 0.001; p -= 0.5) {
            f.setPointSizeF(p);
            if (cabe(f))
                return f;
        }
        f.setPointSizeF(qMin(original.pointSizeF(), TamanoMinimoTitulos));
    } else if (f.pixelSize() > 0) {
        const int minimo = qMin(f.pixelSize(), 9);
        for (int p = f.pixelSize() - 1; p >= minimo; --p) {
            f.setPixelSize(p);
            if (cabe(f))
                return f;
        }
    }
    return f;
}

namespace {

// The font a control's caption fits in: for a one-line caption after widening the control
// into its free room; a wrapped caption keeps its box.
QFont FuenteAjustada(QWidget *w, const QFont &original, bool &aplica)
{
    aplica = true;
    if (const Medida m = Medir(w); m.valida) {
        int falta = m.resto + AnchoTexto(m.texto, original) - w->width();
        if (falta > 0)
            falta = Ensanchar(w, falta, m.lado);
        if (falta <= 0)
            return original;
        const int disponible = w->width() - m.resto;
        return FuenteQueCabe(original, [&](const QFont &f) { return AnchoTexto(m.texto, f) <= disponible; });
    }
    if (const Envoltura e = MedirEnvuelto(w); e.valida)
        return FuenteQueCabe(original, [&](const QFont &f) { return FaltaEnvuelto(e, f) <= 0; });
    aplica = false;
    return original;
}

void AjustarControl(QWidget *w)
{
    if (!w->parentWidget() || EnDisposicion(w))
        return;
    const bool rebajada = FuenteRebajada(w);
    const QFont original = FuenteOriginal(w);
    bool aplica = false;
    const QFont fuente = FuenteAjustada(w, original, aplica);
    if (!aplica || fuente == w->font())
        return;
    if (fuente == original) {
        // Back to the window's own font, inherited again when it was inherited.
        const bool heredada = w->property(kFuenteHeredada).toBool();
        w->setProperty(kFuenteOriginal, QVariant());
        w->setProperty(kFuentePuesta, QVariant());
        w->setProperty(kFuenteHeredada, QVariant());
        w->setFont(heredada ? QFont() : original);
        return;
    }
    if (!rebajada) {
        w->setProperty(kFuenteOriginal, original);
        w->setProperty(kFuenteHeredada, !w->testAttribute(Qt::WA_SetFont));
    }
    w->setFont(fuente);
    w->setProperty(kFuentePuesta, fuente);
}

// The controls of `raiz` and of the containers under it, not those of other windows.
template <typename F>
void Recorrer(QWidget *raiz, F &&f)
{
    // A copy: what `f` adds (a list's follower) does not upset the walk.
    const QObjectList hijos = raiz->children();
    for (QObject *o : hijos) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow())
            continue;
        f(w);
        Recorrer(w, f);
    }
}

}  // namespace

int AnchoTituloColumna(const QHeaderView *h, int seccion)
{
    const QAbstractItemModel *m = h->model();
    if (!m)
        return 0;
    const QString texto = m->headerData(seccion, h->orientation(), Qt::DisplayRole).toString();
    if (texto.trimmed().isEmpty())
        return 0;
    QStyleOptionHeader op;
    op.initFrom(h);
    op.orientation = h->orientation();
    op.section = seccion;
    op.text = texto;
    const QVariant fuente = m->headerData(seccion, h->orientation(), Qt::FontRole);
    op.fontMetrics = QFontMetrics(fuente.canConvert<QFont>() ? fuente.value<QFont>() : h->font());
    if (h->isSortIndicatorShown() && h->sortIndicatorSection() == seccion)
        op.sortIndicator = QStyleOptionHeader::SortDown;
    const QSize t = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &op, QSize(), h);
    return h->orientation() == Qt::Horizontal ? t.width() : t.height();
}

namespace {

// Pixels that the caption of a shown column lacks; 0 for a hidden or zero-width column,
// which the window keeps out of sight on purpose.
int FaltaEncabezado(const QHeaderView *h, int seccion)
{
    if (h->isSectionHidden(seccion) || h->sectionSize(seccion) <= 0)
        return 0;
    return qMax(0, AnchoTituloColumna(h, seccion) - h->sectionSize(seccion));
}

// The column headers of a window: the horizontal ones (a vertical header only numbers
// rows).
template <typename F>
void RecorrerEncabezados(QWidget *raiz, F &&f)
{
    Recorrer(raiz, [&f](QWidget *w) {
        if (auto *h = qobject_cast<QHeaderView *>(w); h && h->orientation() == Qt::Horizontal)
            f(h);
    });
}

// Widens every shown column whose caption does not fit; never narrows one.
void AjustarEncabezado(QHeaderView *h)
{
    for (int i = 0; i < h->count(); ++i)
        if (const int falta = FaltaEncabezado(h, i); falta > 0)
            h->resizeSection(i, h->sectionSize(i) + falta);
}

const char *const kEncabezadoVisto = "q9EncabezadoVisto";

// Runs `alCambiar` when the font of the object it watches changes.
class AlCambiarLetra : public QObject {
public:
    AlCambiarLetra(QObject *padre, std::function<void()> alCambiar) : QObject(padre), m_alCambiar(std::move(alCambiar))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FontChange)
            m_alCambiar();
        return false;
    }

private:
    std::function<void()> m_alCambiar;
};

// A header is fitted when the rule first meets it, whenever its columns or their captions
// change, whenever its font changes (a window given another font while open), and whenever
// the program sets a column narrower than its caption (a list set up anew); a column the user
// drags narrower, mouse button held, stays so.
void SeguirEncabezado(QHeaderView *h)
{
    if (h->property(kEncabezadoVisto).toBool())
        return;
    h->setProperty(kEncabezadoVisto, true);
    AjustarEncabezado(h);
    // Its list's columns of codes, widened to their values.
    if (auto *vista = qobject_cast<QAbstractItemView *>(h->parentWidget()); vista && EncabezadoDeVista(vista) == h)
        SeguirValoresColumnas(vista);
    QPointer<QHeaderView> p(h);
    auto pendiente = std::make_shared<bool>(false);
    auto ajustarLuego = [p, pendiente] {
        if (*pendiente)
            return;
        *pendiente = true;
        QTimer::singleShot(0, p, [p, pendiente] {
            *pendiente = false;
            if (p)
                AjustarEncabezado(p);
        });
    };
    QObject::connect(h, &QHeaderView::sectionCountChanged, h, ajustarLuego);
    QObject::connect(h, &QHeaderView::sectionResized, h, [p, ajustarLuego](int seccion, int, int) {
        if (p && QGuiApplication::mouseButtons() == Qt::NoButton && FaltaEncabezado(p, seccion) > 0)
            ajustarLuego();
    });
    if (QAbstractItemModel *m = h->model())
        QObject::connect(m, &QAbstractItemModel::headerDataChanged, h, ajustarLuego);
    h->installEventFilter(new AlCambiarLetra(h, ajustarLuego));
}

class AjusteTitulos : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        const QEvent::Type t = evento->type();
        if (t != QEvent::Show && t != QEvent::Resize && t != QEvent::LayoutRequest)
            return false;
        auto *w = qobject_cast<QWidget *>(objeto);
        if (!w)
            return false;
        if (t != QEvent::LayoutRequest && !w->isWindow())
            return false;
        // After the window's own handlers (its resize arithmetic) have run.
        if (!m_pendientes.contains(w)) {
            m_pendientes.insert(w);
            QPointer<QWidget> p(w);
            QTimer::singleShot(0, this, [this, p, w] {
                m_pendientes.remove(w);
                if (p)
                    AjustarTitulos(p);
            });
        }
        return false;
    }

private:
    QSet<QWidget *> m_pendientes;
};

}  // namespace

int AnchoTitulo(const QWidget *control, const QFont &fuente)
{
    const Medida m = control ? Medir(control) : Medida();
    return m.valida ? m.resto + AnchoTexto(m.texto, fuente) : 0;
}

int AltoTitulo(const QWidget *control, const QFont &fuente)
{
    const Medida m = control ? Medir(control, true) : Medida();
    if (!m.valida)
        return 0;
    int linea = QFontMetrics(fuente).height();
    if (qobject_cast<const QCheckBox *>(control))
        linea = qMax(linea, control->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, control));
    else if (qobject_cast<const QRadioButton *>(control))
        linea = qMax(linea, control->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, control));
    return m.restoAlto + linea;
}

int AnchoFaltante(const QWidget *control)
{
    if (!control)
        return 0;
    if (Medir(control).valida)
        return AnchoTitulo(control, control->font()) - control->width();
    if (const Envoltura e = MedirEnvuelto(control); e.valida)
        return FaltaEnvuelto(e, control->font());
    return 0;
}

void AjustarTitulos(QWidget *ventana)
{
    if (!ventana)
        return;
    Recorrer(ventana, [](QWidget *w) { AjustarControl(w); });
    RecorrerEncabezados(ventana, [](QHeaderView *h) { SeguirEncabezado(h); });
}

void InstalarAjusteTitulos()
{
    static QPointer<AjusteTitulos> filtro;
    if (filtro || !qApp)
        return;
    filtro = new AjusteTitulos(qApp);
    qApp->installEventFilter(filtro);
}

QStringList TitulosCortados(QWidget *ventana)
{
    QStringList r;
    if (!ventana)
        return r;
    Recorrer(ventana, [&r](QWidget *w) {
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return;
        const int falta = AnchoFaltante(w);
        if (falta > 0)
            r << QStringLiteral("%1: \"%2\" (lacks %3 px)")
                     .arg(w->objectName(), Medir(w).valida ? Medir(w).texto : MedirEnvuelto(w).texto)
                     .arg(falta);
    });
    // A panel's caption: cut by the panel, or covered by a control shown on it.
    Recorrer(ventana, [&r](QWidget *w) {
        const auto *panel = qobject_cast<const MyFrame *>(w);
        if (!panel || !panel->isVisibleTo(panel->window()))
            return;
        const QRect titulo = panel->RectTitulo();
        if (titulo.isEmpty() || panel->Caption.trimmed().isEmpty())
            return;
        if (titulo.left() < 0 || titulo.right() >= panel->width())
            r << QStringLiteral("%1: panel caption \"%2\" (lacks %3 px)")
                     .arg(panel->objectName(), panel->Caption)
                     .arg(titulo.width() - panel->width());
        for (const QObject *o : panel->children()) {
            const auto *c = qobject_cast<const QWidget *>(o);
            // A label laid over a word of the caption (a link on it) belongs there.
            const auto *l = qobject_cast<const QLabel *>(c);
            if (l && !l->text().isEmpty() && panel->Caption.contains(SinNemonico(l->text())))
                continue;
            if (c && !c->isWindow() && c->isVisibleTo(panel) && c->geometry().intersects(titulo))
                r << QStringLiteral("%1: panel caption \"%2\" under %3").arg(panel->objectName(), panel->Caption,
                                                                             c->objectName());
        }
    });
    RecorrerEncabezados(ventana, [&r](QHeaderView *h) {
        const QWidget *vista = h->parentWidget();
        if ((h->isHidden() && h->testAttribute(Qt::WA_WState_ExplicitShowHide))
            || (vista && vista->isHidden() && vista->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            return;
        for (int i = 0; i < h->count(); ++i)
            if (const int falta = FaltaEncabezado(h, i); falta > 0)
                r << QStringLiteral("%1, column %2: \"%3\" (lacks %4 px)")
                         .arg(vista ? vista->objectName() : h->objectName())
                         .arg(i)
                         .arg(h->model()->headerData(i, Qt::Horizontal).toString())
                         .arg(falta);
        if (const auto *lista = qobject_cast<const QAbstractItemView *>(vista); lista && EncabezadoDeVista(lista) == h)
            r << ValoresCortados(lista);
    });
    return r;
}

}  // namespace q9::core
