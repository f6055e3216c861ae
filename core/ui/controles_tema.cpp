#include "core/ui/controles_tema.h"

#include "core/ui/twips.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace q9::core {

QColor ColorVB(quint32 color, const QPalette &p)
{
    if (!EsColorSistema(color))
        return QColor(RojoVB(color), VerdeVB(color), AzulVB(color));
    switch (IndiceColorSistema(color)) {
    case 0: return p.color(QPalette::Button);                             // scroll bar
    case 1: return p.color(QPalette::Dark);                               // desktop
    case 2: return p.color(QPalette::Active, QPalette::Highlight);        // active caption
    case 3: return p.color(QPalette::Inactive, QPalette::Highlight);      // inactive caption
    case 4: return p.color(QPalette::Window);                             // menu
    case 5: return p.color(QPalette::Base);                               // window background
    case 6: return p.color(QPalette::Shadow);                             // window frame
    case 7: return p.color(QPalette::WindowText);                         // menu text
    case 8: return p.color(QPalette::Text);                               // window text
    case 9: return p.color(QPalette::Active, QPalette::HighlightedText);  // caption text
    case 10:
    case 11: return p.color(QPalette::Window);  // borders
    case 12: return p.color(QPalette::Mid);     // application workspace
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);                    // button face
    case 16: return p.color(QPalette::Dark);                      // button shadow
    case 17: return p.color(QPalette::Disabled, QPalette::Text);  // grey text
    case 18: return p.color(QPalette::ButtonText);
    case 19: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return p.color(QPalette::Light);     // 3-D highlight
    case 21: return p.color(QPalette::Shadow);    // 3-D dark shadow
    case 22: return p.color(QPalette::Midlight);  // 3-D light
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    default: return p.color(QPalette::Window);
    }
}

QColor ColorVB(quint32 color) { return ColorVB(color, QApplication::palette()); }

QFont Fuente(const QString &familia, double puntos, bool negrita)
{
    QFont f(familia);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

namespace {

Qt::Alignment AlineacionRejilla(int codigo)
{
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    if (codigo < 0 || codigo > 8)
        codigo = 4;
    return horizontal[codigo % 3] | vertical[codigo / 3];
}

double Porcentaje(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v <= 0)
        return 1.0;
    return qMin(v / 100.0, 1.0);
}

QColor Mezcla(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Four-corner gradient: each colour spreads over the given share of the width and height
// from the top-left, the far colours fill the rest.
void PintarDegradado(QPainter &p, const QRectF &r, const QColor &arribaIzq, const QColor &arribaDer,
                     const QColor &abajoIzq, const QColor &abajoDer, double partH, double partV)
{
    if (r.isEmpty())
        return;
    const double anchoGrad = qMax(1.0, r.width() * partH);
    const double altoGrad = qMax(1.0, r.height() * partV);
    if (arribaIzq == arribaDer && abajoIzq == abajoDer) {
        if (arribaIzq == abajoIzq) {
            p.fillRect(r, arribaIzq);
            return;
        }
        QLinearGradient g(r.topLeft(), QPointF(r.left(), r.top() + altoGrad));
        g.setColorAt(0, arribaIzq);
        g.setColorAt(1, abajoIzq);
        p.fillRect(r, g);
        return;
    }
    if (arribaIzq == abajoIzq && arribaDer == abajoDer) {
        QLinearGradient g(r.topLeft(), QPointF(r.left() + anchoGrad, r.top()));
        g.setColorAt(0, arribaIzq);
        g.setColorAt(1, arribaDer);
        p.fillRect(r, g);
        return;
    }
    const int filas = qCeil(r.height());
    for (int i = 0; i < filas; ++i) {
        const double v = qMin(1.0, (i + 0.5) / altoGrad);
        QLinearGradient g(QPointF(r.left(), 0), QPointF(r.left() + anchoGrad, 0));
        g.setColorAt(0, Mezcla(arribaIzq, abajoIzq, v));
        g.setColorAt(1, Mezcla(arribaDer, abajoDer, v));
        p.fillRect(QRectF(r.left(), r.top() + i, r.width(), 1), g);
    }
}

QPainterPath Contorno(const QRectF &r, double radio, bool ai, bool ad, bool bi, bool bd)
{
    QPainterPath c;
    radio = qMin(radio, qMin(r.width(), r.height()) / 2);
    if (radio <= 0 || !(ai || ad || bi || bd)) {
        c.addRect(r);
        return c;
    }
    const double d = radio * 2;
    c.moveTo(r.left() + (ai ? radio : 0), r.top());
    c.lineTo(r.right() - (ad ? radio : 0), r.top());
    if (ad)
        c.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    c.lineTo(r.right(), r.bottom() - (bd ? radio : 0));
    if (bd)
        c.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    c.lineTo(r.left() + (bi ? radio : 0), r.bottom());
    if (bi)
        c.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    c.lineTo(r.left(), r.top() + (ai ? radio : 0));
    if (ai)
        c.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    c.closeSubpath();
    return c;
}

void PintarTitulo(QPainter &p, const QRectF &r, Qt::Alignment alineacion, const QString &texto, const QColor &color,
                  int efecto, bool nemonico, bool variasLineas = false)
{
    const int banderas = int(alineacion) | (nemonico ? Qt::TextShowMnemonic : 0)
                         | (variasLineas ? Qt::TextWordWrap : Qt::TextSingleLine);
    if (efecto == 1) {
        p.setPen(QColor(0, 0, 0, 90));
        p.drawText(r.translated(1, 1), banderas, texto);
    } else if (efecto == 2) {
        p.setPen(QColor(255, 255, 255, 200));
        p.drawText(r.translated(1, 1), banderas, texto);
    }
    p.setPen(color);
    p.drawText(r, banderas, texto);
}

}  // namespace

MyButton::MyButton(QWidget *padre) : QAbstractButton(padre)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &MyButton::propiedadCambiada, this, qOverload<>(&QWidget::update));
}

MyButton::MyButton(const QString &caption, QWidget *padre) : MyButton(padre) { setText(caption); }

QSize MyButton::sizeHint() const
{
    const QFontMetrics fm(font());
    QString t = text();
    t.remove(QLatin1Char('&'));
    return QSize(fm.horizontalAdvance(t) + 20, qMax(23, fm.height() + 10));
}

void MyButton::enterEvent(QEnterEvent *evento)
{
    update();
    QAbstractButton::enterEvent(evento);
}

void MyButton::leaveEvent(QEvent *evento)
{
    update();
    QAbstractButton::leaveEvent(evento);
}

void MyButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    quint32 fondo = BackColor;
    if (!isEnabled())
        fondo = BackColorDisabled;
    else if (isDown())
        fondo = BackColorDown;
    else if (underMouse())
        fondo = BackColorOver;
    else if (hasFocus())
        fondo = BackColorFocus;
    const QColor colorFondo = ColorVB(fondo, pal);

    const double grosor = qMax(0, BorderWidth);
    const QRectF r = QRectF(rect()).adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2);
    const QPainterPath contorno = Contorno(r, 3, true, true, true, true);
    if (Appearance >= 3 && isEnabled() && !isDown()) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, colorFondo.lighter(108));
        g.setColorAt(1, colorFondo);
        p.fillPath(contorno, g);
    } else {
        p.fillPath(contorno, colorFondo);
    }
    if (grosor > 0) {
        p.setPen(QPen(ColorVB(BorderColor, pal), grosor));
        p.drawPath(contorno);
    }

    QRectF area = QRectF(rect()).adjusted(4, 2, -4, -2);
    if (!icon().isNull()) {
        const QSize tam = iconSize();
        const QRect lugar(int(area.left()), int(area.center().y() - tam.height() / 2.0), tam.width(), tam.height());
        icon().paint(&p, lugar, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        area.setLeft(lugar.right() + 4);
    }
    if (DepthEffect != 0 && isDown())
        area.translate(1, 1);
    const QColor colorTexto =
        isEnabled() ? ColorVB(ForeColor, pal) : pal.color(QPalette::Disabled, QPalette::ButtonText);
    p.setFont(font());
    PintarTitulo(p, area, AlineacionRejilla(CaptionAlignment), text(), colorTexto, isEnabled() ? CaptionEffect : 0,
                 true, WordWrap);

    if (ShowFocus && hasFocus()) {
        QStyleOptionFocusRect foco;
        foco.initFrom(this);
        foco.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &foco, &p, this);
    }
}

MyFrame::MyFrame(QWidget *padre) : QWidget(padre), m_fuente(font())
{
    connect(this, &MyFrame::propiedadCambiada, this, qOverload<>(&QWidget::update));
}

void MyFrame::setFuente(const QFont &fuente)
{
    m_fuente = fuente;
    emit propiedadCambiada();
}

int MyFrame::Left() const { return aTwips(x()); }

void MyFrame::setLeft(int twips) { move(tw(twips), y()); }

void MyFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const double grosor = BorderStyle != 0 ? qMax(0, BorderWidth) : 0;
    const QRectF r = Interior();
    const QPainterPath contorno =
        Contorno(r, CornerRadius, CornerTopLeft, CornerTopRight, CornerBottomLeft, CornerBottomRight);

    if (CornerRadius > 0) {
        QPainterPath fuera;
        fuera.addRect(rect());
        p.fillPath(fuera.subtracted(contorno), ColorVB(OutSideColor, pal));
    }
    p.save();
    p.setClipPath(contorno);
    if (BodyShow)
        PintarDegradado(p, r, ColorVB(BodyColorTopLeft, pal), ColorVB(BodyColorTopRight, pal),
                        ColorVB(BodyColorBottomLeft, pal), ColorVB(BodyColorBottomRight, pal),
                        Porcentaje(BodyGradientSizeH), Porcentaje(BodyGradientSizeV));
    else
        p.fillRect(r, ColorVB(BackColor, pal));
    const QRectF encabezado = AreaEncabezado(r);
    if (!encabezado.isNull()) {
        PintarDegradado(p, encabezado, ColorVB(HeaderColorTopLeft, pal), ColorVB(HeaderColorTopRight, pal),
                        ColorVB(HeaderColorBottomLeft, pal), ColorVB(HeaderColorBottomRight, pal),
                        Porcentaje(HeaderGradientSizeH), Porcentaje(HeaderGradientSizeV));
    }
    p.restore();
    if (grosor > 0) {
        p.setPen(QPen(ColorVB(BorderColor, pal), grosor));
        p.drawPath(contorno);
    }
    if (!Caption.isEmpty()) {
        p.setFont(m_fuente);
        PintarTitulo(p, AreaTitulo(r), AlineacionRejilla(CaptionAlignment), Caption,
                     ColorVB(isEnabled() ? ForeColor : ForeDisabled, pal), 0, false);
    }
}

QRectF MyFrame::Interior() const
{
    const double grosor = BorderStyle != 0 ? qMax(0, BorderWidth) : 0;
    return QRectF(rect()).adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2);
}

QRectF MyFrame::AreaEncabezado(const QRectF &r) const
{
    if (!HeaderShow || HeaderHeight <= 0)
        return {};
    return QRectF(r.left(), r.top(), r.width(), qMin<double>(HeaderHeight, r.height()));
}

QRectF MyFrame::AreaTitulo(const QRectF &r) const
{
    const QRectF encabezado = AreaEncabezado(r);
    return (encabezado.isNull() ? r : encabezado).adjusted(4 + CaptionOffset, 0, -4, 0);
}

QRect MyFrame::RectTitulo() const
{
    if (Caption.isEmpty())
        return {};
    const QRectF area = AreaTitulo(Interior());
    return QFontMetrics(m_fuente).boundingRect(area.toAlignedRect(), int(AlineacionRejilla(CaptionAlignment)), Caption);
}

}  // namespace q9::core
