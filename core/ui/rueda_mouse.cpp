/*
 * Routes the application's vertical wheel events through a single event filter with two lists:
 * widgets claimed by a clsMouseWheel and widgets hooked with EngancharRuedaMouse. From the widget
 * that receives the event the filter climbs to its window and stops at the first listed one. A
 * claimed widget is scrolled by DesplazarUnaLinea; a hooked one goes to MouseWheelWndProc, which
 * calls the form's MouseWheel method. Entries hold guarded widget pointers, so a destroyed widget
 * stops matching and is dropped at a later registration.
 */
#include "core/ui/rueda_mouse.h"

#include "core/dialogos.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QMetaMethod>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace q9::core {

namespace {

// `control` turns null by itself when the widget dies. `dueno` does not, and stays valid because
// the destructor of clsMouseWheel removes its entries.
struct Tomado {
    QPointer<QWidget> control;
    clsMouseWheel *dueno;
};

// One filter on the application sees every wheel event and hands it to the innermost
// registered widget on the way from the widget under the pointer up to its window.
class FiltroRueda final : public QObject {
public:
    static FiltroRueda *instancia()
    {
        // The application owns the filter and deletes it; the guarded pointer then reads null.
        // Without an application the result is null, so callers test it.
        static QPointer<FiltroRueda> filtro;
        if (!filtro && QCoreApplication::instance()) {
            filtro = new FiltroRueda(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(filtro);
        }
        return filtro;
    }

    QList<QPointer<QWidget>> enganchadas;
    QList<Tomado> tomados;

    bool Enganchada(QWidget *w) const
    {
        for (const auto &e : enganchadas)
            if (e == w)
                return true;
        return false;
    }

    clsMouseWheel *Dueno(QWidget *w) const
    {
        for (const auto &t : tomados)
            if (t.control == w)
                return t.dueno;
        return nullptr;
    }

    void Limpiar()
    {
        enganchadas.removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
        tomados.removeIf([](const Tomado &t) { return t.control.isNull(); });
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // A filter on the application also sees events for objects that are not widgets; this test
        // is what makes the cast to QWidget below valid.
        if (evento->type() != QEvent::Wheel || !objeto->isWidgetType())
            return false;
        auto *e = static_cast<QWheelEvent *>(evento);
        // A wheel event a widget leaves unused goes on to its parents as copies of the
        // first one; only the first delivery counts.
        const bool copia =
            m_hayUltimo && e->timestamp() == m_marca && e->globalPosition() == m_posicion && e->angleDelta() == m_delta;
        if (copia)
            return false;
        // Only events from the window system are remembered; one sent by the program does not
        // replace the mark.
        if (e->spontaneous()) {
            m_hayUltimo = true;
            m_marca = e->timestamp();
            m_posicion = e->globalPosition();
            m_delta = e->angleDelta();
        }
        // At each level a claim is tried before a hook, so a widget in both lists scrolls and its
        // hook is not called. The first match decides even when it returns false. The window
        // itself is still tried, as the check that ends the climb comes last, but the window's own
        // parent is not.
        for (QWidget *w = static_cast<QWidget *>(objeto); w; w = w->parentWidget()) {
            if (clsMouseWheel *dueno = Dueno(w))
                return dueno->DesplazarUnaLinea(w, e);
            if (Enganchada(w))
                return MouseWheelWndProc(w, e);
            if (w->isWindow())
                break;
        }
        return false;
    }

private:
    using QObject::QObject;

    bool m_hayUltimo = false;
    quint64 m_marca = 0;
    QPointF m_posicion;
    QPoint m_delta;
};

// A horizontal wheel is another message, which the hooks do not take.
bool EsRuedaVertical(const QWheelEvent *e) { return !(e->angleDelta().y() == 0 && e->angleDelta().x() != 0); }

void LlamarMouseWheel(QWidget *formulario, int teclas, int rotacion, int x, int y)
{
    const QMetaObject *meta = formulario->metaObject();
    // Found by its exact signature in the form's meta-object, so the method must be a slot, a
    // signal or Q_INVOKABLE with four ints. A form without one is passed over silently.
    const int i = meta->indexOfMethod("MouseWheel(int,int,int,int)");
    if (i < 0)
        return;
    meta->method(i).invoke(formulario, Qt::DirectConnection, Q_ARG(int, teclas), Q_ARG(int, rotacion), Q_ARG(int, x),
                           Q_ARG(int, y));
}

bool ListaDesplegada(QWidget *w)
{
    auto *combo = qobject_cast<QComboBox *>(w);
    return combo && combo->view() && combo->view()->isVisible();
}

}  // namespace

// The flags add up: the left button with Ctrl held gives 0x01 | 0x08 = 0x09.
int EstadoTeclasRueda(Qt::MouseButtons botones, Qt::KeyboardModifiers modificadores)
{
    int t = 0;
    if (botones & Qt::LeftButton)
        t |= 0x01;
    if (botones & Qt::RightButton)
        t |= 0x02;
    if (modificadores & Qt::ShiftModifier)
        t |= 0x04;
    if (modificadores & Qt::ControlModifier)
        t |= 0x08;
    if (botones & Qt::MiddleButton)
        t |= 0x10;
    if (botones & Qt::XButton1)
        t |= 0x20;
    if (botones & Qt::XButton2)
        t |= 0x40;
    return t;
}

bool PuntoEnRectangulo(const QRect &r, int x, int y)
{
    // Both far edges count as inside: left 10 and width 5 accept x from 10 to 15, one more than
    // QRect::right(), which is 14.
    return x >= r.left() && x <= r.left() + r.width() && y >= r.top() && y <= r.top() + r.height();
}

void EngancharRuedaMouse(QWidget *ventana)
{
    FiltroRueda *f = FiltroRueda::instancia();
    if (!ventana || !f)
        return;
    f->Limpiar();
    // Hooking the same window twice keeps one entry, so a single release undoes it.
    if (!f->Enganchada(ventana))
        f->enganchadas.append(ventana);
}

void LiberarRuedaMouse(QWidget *ventana)
{
    FiltroRueda *f = FiltroRueda::instancia();
    if (!ventana || !f)
        return;
    f->enganchadas.removeIf([ventana](const QPointer<QWidget> &p) { return p.isNull() || p == ventana; });
}

bool MouseWheelWndProc(QWidget *ventana, QWheelEvent *e)
{
    if (!ventana || !e || !EsRuedaVertical(e))
        return false;
    const int teclas = EstadoTeclasRueda(e->buttons(), e->modifiers());
    const int rotacion = e->angleDelta().y();
    const QPoint p = e->globalPosition().toPoint();
    if (QWidget *formulario = FormularioPorHwnd(ventana)) {
        // The form's method runs as an extra: the false returned below lets the event continue to
        // the widget as usual.
        if (PuntoEnVentana(formulario, p.x(), p.y()))
            LlamarMouseWheel(formulario, teclas, rotacion, p.x(), p.y());
        return false;
    }
    // A hooked control hands a wheel turned beside it, over its window, to that window.
    QWidget *padre = ventana->parentWidget();
    // While a combo's list is open, the wheel is not redirected.
    if (padre && PuntoEnVentana(padre, p.x(), p.y()) && !PuntoEnVentana(ventana, p.x(), p.y())
        && !ListaDesplegada(ventana)) {
        if (QWidget *formulario = FormularioPorHwnd(padre))
            LlamarMouseWheel(formulario, teclas, rotacion, p.x(), p.y());
        // The event is used up even when the parent is not a window and no method was called, so
        // the control does not scroll.
        e->accept();
        return true;
    }
    return false;
}

bool PuntoEnVentana(QWidget *ventana, int x, int y)
{
    if (!ventana)
        return false;
    // A window is measured with its title bar and borders; a child is moved to screen coordinates
    // first, as the pointer's position is global.
    const QRect r =
        ventana->isWindow() ? ventana->frameGeometry() : QRect(ventana->mapToGlobal(QPoint(0, 0)), ventana->size());
    return PuntoEnRectangulo(r, x, y);
}

QWidget *FormularioPorHwnd(QWidget *ventana)
{
    if (!ventana || !ventana->isWindow())
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w == ventana)
            return w;
    return nullptr;
}

clsMouseWheel::clsMouseWheel(QObject *padre) : QObject(padre) {}

clsMouseWheel::~clsMouseWheel()
{
    FiltroRueda *f = FiltroRueda::instancia();
    if (!f)
        return;
    // Without this the filter would call a deleted object at the next wheel turn over one of its
    // controls.
    f->tomados.removeIf([this](const Tomado &t) { return t.dueno == this; });
}

void clsMouseWheel::InitMouseWheel(QWidget *lhWnd)
{
    const auto error = [](const QString &mensaje) {
        qWarning().noquote() << QStringLiteral("clsMouseWheel.ssc_Subclass: ") + mensaje;
        dialogos().Mensaje(mensaje + QLatin1Char('.'), Botones::Aceptar, Icono::Exclamacion,
                           QStringLiteral("Error in clsMouseWheel.ssc_Subclass"));
    };
    FiltroRueda *f = FiltroRueda::instancia();
    if (!lhWnd || !f) {
        error(QStringLiteral("Invalid window handle"));
        return;
    }
    f->Limpiar();
    // A control has one owner. A second claim, even by the same object, is reported and the first
    // stays in force.
    if (f->Dueno(lhWnd)) {
        error(QStringLiteral("Window handle is already subclassed"));
        return;
    }
    f->tomados.append({lhWnd, this});
    m_controles.append(lhWnd);
}

bool clsMouseWheel::DesplazarUnaLinea(QWidget *control, QWheelEvent *e)
{
    if (!control || !e || !EsRuedaVertical(e))
        return false;
    QAbstractSlider *barra = nullptr;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        barra = area->verticalScrollBar();
    else if (auto *propia = qobject_cast<QScrollBar *>(control))
        barra = propia;
    // Anything but a scroll area or a scroll bar leaves the event to the usual handling.
    if (!barra)
        return false;
    // One step per event, whatever its size: -120 and -240 both move one line down. The true
    // returned below keeps the control from scrolling again by itself.
    barra->triggerAction(e->angleDelta().y() < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                 : QAbstractSlider::SliderSingleStepSub);
    e->accept();
    return true;
}

}  // namespace q9::core
