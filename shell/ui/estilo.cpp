#include "shell/ui/estilo.h"

#include "core/ui/controles_tema.h"
#include "core/ui/region.h"
#include "core/ui/twips.h"
#include "shell/sesion_shell.h"
#include "shell/ui/ventanas_shell.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace q9::shell::ui {

namespace {
const QColor Transparente(255, 0, 255);
}

QColor Color(quint32 bgr) { return core::ColorVB(bgr); }

core::MyFrame *Panel(QWidget *padre, const QString &nombre, const QRect &geometria, quint32 borde)
{
    auto *p = new core::MyFrame(padre);
    p->setObjectName(nombre);
    p->setGeometry(geometria);
    p->BackColor = p->BodyColorTopLeft = p->BodyColorTopRight = p->BodyColorBottomLeft = p->BodyColorBottomRight =
        core::colores::Blanco;
    p->BorderColor = borde;
    p->CornerRadius = 10;
    p->CornerTopLeft = p->CornerTopRight = p->CornerBottomLeft = p->CornerBottomRight = true;
    p->HeaderShow = false;
    return p;
}

void AplicarForma(QWidget *ventana, const QImage &imagen)
{
    core::Region forma;
    quint32 transparente = 1;  // the colour of the bottom-left pixel
    forma.ScanPicture(imagen, transparente);
    forma.OffsetHeader(ventana);
    forma.ApplyRgn(ventana);
}

QPixmap ImagenBoton(Imagen tipo, bool sobre, const QSize &tamano, bool foco)
{
    QPixmap px(tamano);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, tamano.width() - 1.0, tamano.height() - 1.0);
    const QColor tinta = !foco ? QColor(0x9a, 0x9a, 0x9a) : sobre ? QColor(255, 255, 255) : QColor(0x45, 0x55, 0x66);
    switch (tipo) {
    case Imagen::Minimizar:
    case Imagen::Minibarra:
    case Imagen::Cerrar: {
        QPainterPath forma;
        forma.addRoundedRect(r, 3, 3);
        const QColor fondo = sobre ? (tipo == Imagen::Cerrar ? QColor(0xc8, 0x3a, 0x2e) : QColor(0x3d, 0x6e, 0xa5))
                                   : QColor(0xe4, 0xe8, 0xed);
        p.fillPath(forma, fondo);
        p.setPen(QPen(tinta, 1.6));
        const QPointF c = r.center();
        if (tipo == Imagen::Minimizar) {
            p.drawLine(QPointF(c.x() - 5, c.y() + 3), QPointF(c.x() + 5, c.y() + 3));
        } else if (tipo == Imagen::Minibarra) {
            p.drawRect(QRectF(c.x() - 6, c.y() - 2, 12, 5));
        } else {
            p.drawLine(QPointF(c.x() - 4, c.y() - 4), QPointF(c.x() + 4, c.y() + 4));
            p.drawLine(QPointF(c.x() - 4, c.y() + 4), QPointF(c.x() + 4, c.y() - 4));
        }
        break;
    }
    case Imagen::Ayuda:
    case Imagen::Informacion:
    case Imagen::Usuario: {
        p.setBrush(sobre ? QColor(0x40, 0x62, 0x8f) : QColor(0x8a, 0x9b, 0xb0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(r);
        p.setPen(Qt::white);
        QFont f = Fuente(QStringLiteral("Verdana"), 7, true);
        p.setFont(f);
        const QString t = tipo == Imagen::Ayuda         ? QStringLiteral("?")
                          : tipo == Imagen::Informacion ? QStringLiteral("i")
                                                        : QStringLiteral("u");
        p.drawText(r, Qt::AlignCenter, t);
        break;
    }
    }
    return px;
}

QPixmap ImagenResalte(int tipo, int parte, const QSize &tamano)
{
    QPixmap px(tamano.expandedTo(QSize(1, 1)));
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    // Hover: a light cap under dark text; keyboard focus: a faint glow with an underline;
    // chosen: a blue cap under the light caption.
    const QColor color = tipo == 0   ? QColor(0xf2, 0xf4, 0xf7)
                         : tipo == 1 ? QColor(255, 255, 255, 48)
                                     : QColor(0x4f, 0x77, 0xa8);
    const qreal w = px.width(), h = px.height();
    QPainterPath forma;
    if (parte == 1) {
        // The centre leaves room at both ends for the caps laid over it.
        forma.addRect(QRectF(3, 0, qMax<qreal>(0, w - 6), h));
    } else {
        const QRectF doble = parte == 0 ? QRectF(0, 0, w * 2, h) : QRectF(-w, 0, w * 2, h);
        forma.addRoundedRect(doble, w, w);
    }
    p.setClipRect(QRectF(0, 0, w, h));
    p.fillPath(forma, color);
    if (tipo == 1) {
        p.setPen(QPen(QColor(0xea, 0xea, 0xea), 1));
        p.drawLine(QPointF(parte == 1 ? 3 : 0, h - 1), QPointF(parte == 1 ? w - 3 : w, h - 1));
    }
    return px;
}

namespace {

// A bar background: a rounded outline filled with a top-to-bottom gradient.
QPixmap fondoRedondeado(const QSize &tamano, qreal radio, const QGradientStops &paradas)
{
    QPixmap px(tamano);
    px.fill(Transparente);
    QPainter p(&px);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(0, 0, tamano.width(), tamano.height()), radio, radio);
    QLinearGradient g(0, 0, 0, tamano.height());
    g.setStops(paradas);
    p.fillPath(forma, g);
    p.setPen(QColor(0x7d, 0x8c, 0x9e));
    p.drawPath(forma);
    return px;
}

}  // namespace

QPixmap FondoBarraPrincipal(const QSize &tamano)
{
    return fondoRedondeado(tamano, 10,
                           {{0, QColor(0xfb, 0xfc, 0xfd)},
                            {0.6, QColor(0xe9, 0xed, 0xf2)},
                            {0.62, QColor(0x3a, 0x55, 0x75)},
                            {1, QColor(0x1f, 0x35, 0x50)}});
}

QPixmap FondoMinibarra(const QSize &tamano)
{
    return fondoRedondeado(tamano, 6, {{0, QColor(0xfb, 0xfc, 0xfd)}, {1, QColor(0xd9, 0xe0, 0xe8)}});
}

QPixmap LogoModulo(const QSize &tamano, bool foco)
{
    QPixmap px(tamano);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = Fuente(QStringLiteral("Verdana"), tamano.height() > 20 ? 16 : 9, true);
    p.setFont(f);
    p.setPen(foco ? QColor(0x1f, 0x4e, 0x82) : QColor(0x9a, 0x9a, 0x9a));
    p.drawText(QRect(QPoint(0, 0), tamano), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUIRVA9"));
    return px;
}

QPixmap ImagenSplash(const QSize &tamano)
{
    QPixmap px(tamano);
    px.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    const QRectF r(2, 2, tamano.width() - 4, tamano.height() - 4);
    forma.addRoundedRect(r, 24, 24);
    QLinearGradient g(0, 0, 0, tamano.height());
    g.setColorAt(0, QColor(0x2c, 0x4a, 0x70));
    g.setColorAt(1, QColor(0x10, 0x22, 0x3a));
    p.fillPath(forma, g);
    p.setPen(QColor(0xf0, 0xf3, 0xf7));
    p.setFont(Fuente(QStringLiteral("Verdana"), 30, true));
    p.drawText(QRectF(r.left(), r.top() + 70, r.width(), 60), Qt::AlignHCenter, QStringLiteral("QUIRVA9"));
    p.setFont(Fuente(QStringLiteral("Verdana"), 15));
    p.drawText(QRectF(r.left(), r.top() + 140, r.width(), 40), Qt::AlignHCenter, QStringLiteral("Módulo de Análisis"));
    p.setFont(Fuente(QStringLiteral("Verdana"), 9));
    p.setPen(QColor(0xb8, 0xc6, 0xd8));
    p.drawText(QRectF(r.left(), r.top() + 190, r.width(), 30), Qt::AlignHCenter,
               QStringLiteral("Catalogación y procesamiento técnico"));
    return px;
}

QPixmap Cabecera(const QSize &tamano)
{
    QPixmap px(tamano.expandedTo(QSize(1, 1)));
    QPainter p(&px);
    QLinearGradient g(0, 0, 0, px.height());
    g.setColorAt(0, QColor(0x2c, 0x4a, 0x70));
    g.setColorAt(1, QColor(0x17, 0x2e, 0x4b));
    p.fillRect(px.rect(), g);
    return px;
}

// ---------------------------------------------------------------- Etiqueta

Etiqueta::Etiqueta(QWidget *padre) : QLabel(padre) { setMouseTracking(true); }

void Etiqueta::setCaption(const QString &caption)
{
    m_caption = caption;
    const int amp = caption.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= caption.size()) {
        setTextFormat(Qt::PlainText);
        setText(caption);
        return;
    }
    setTextFormat(Qt::RichText);
    setText(caption.left(amp).toHtmlEscaped() + QStringLiteral("<u>") + caption.mid(amp + 1, 1).toHtmlEscaped()
            + QStringLiteral("</u>") + caption.mid(amp + 2).toHtmlEscaped());
}

void Etiqueta::mousePressEvent(QMouseEvent *e)
{
    m_presionado = e->button() == Qt::LeftButton;
    emit pressed(e->button(), e->globalPosition().toPoint());
    // The label handles its own mouse events; they do not reach the window under it.
    e->accept();
}

void Etiqueta::mouseReleaseEvent(QMouseEvent *e)
{
    const bool clic = m_presionado && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_presionado = false;
    emit released();
    if (clic)
        emit clicked();
    e->accept();
}

void Etiqueta::mouseDoubleClickEvent(QMouseEvent *e)
{
    emit doubleClicked();
    e->accept();
}

void Etiqueta::mouseMoveEvent(QMouseEvent *e)
{
    emit moved(e->globalPosition().toPoint());
    e->accept();
}

void ArrastreBarra::Iniciar(QWidget *barra, Qt::MouseButton boton, const QPoint &global)
{
    if (boton != Qt::LeftButton)
        return;
    if (sesionShell().EsWindowsVista)
        AplicarTransparencia(barra, 180);
    m_activo = true;
    m_origen = global - barra->pos();
}

void ArrastreBarra::Mover(QWidget *barra, const QPoint &global)
{
    if (m_activo)
        barra->move(global - m_origen);
}

void ArrastreBarra::Terminar(QWidget *barra, int retroceso, bool limitarArriba)
{
    if (!m_activo)
        return;
    m_activo = false;
    if (sesionShell().EsWindowsVista)
        QuitarTransparencia(barra);
    const QScreen *pantalla = barra->screen() ? barra->screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const int W = pantalla->availableGeometry().width();
    const int H = pantalla->availableGeometry().height();
    using core::tw;
    const int x = barra->x(), y = barra->y();
    if (x > W - tw(525))
        barra->move(W - tw(525), y);
    else if (x < tw(525) - barra->width())
        barra->move(tw(525) - barra->width(), y);
    else if (y > H - tw(600))
        barra->move(x, y - retroceso);
    else if (limitarArriba && y < 0)
        barra->move(x, 0);
}

}  // namespace q9::shell::ui
