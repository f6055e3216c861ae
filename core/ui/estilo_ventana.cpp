/*
 * Changes a window's frame through its Qt window flags and size limits, and watches its mouse
 * events to move it or pop up its menu. One window at a time is attached with setClient. The flag
 * getters read the window's current state through Bandera and the setters go through PonerBandera,
 * so no copy of the state is kept here. The window is held by a QPointer, which becomes null when
 * it is destroyed; the methods then do nothing or return an empty answer.
 */
#include "core/ui/estilo_ventana.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

namespace q9::core {

cWindowStyle::cWindowStyle(QObject *padre) : QObject(padre) {}

// Takes the filter off the previous window first, so that it stops reacting to the mouse. Null
// just detaches.
void cWindowStyle::setClient(QWidget *ventana)
{
    if (m_cliente)
        m_cliente->removeEventFilter(this);
    m_cliente = ventana;
    if (m_cliente)
        m_cliente->installEventFilter(this);
}

WId cWindowStyle::hwnd() const { return m_cliente ? m_cliente->winId() : WId(0); }

bool cWindowStyle::Bandera(Qt::WindowType bandera) const
{
    return m_cliente && m_cliente->windowFlags().testFlag(bandera);
}

void cWindowStyle::PonerBandera(Qt::WindowFlags banderas, bool v)
{
    if (!m_cliente)
        return;
    // CustomizeWindowHint turns off Qt's default frame hints; with it the single hints decide
    // which title bar and buttons appear.
    Qt::WindowFlags f = m_cliente->windowFlags() | Qt::CustomizeWindowHint;
    f = v ? (f | banderas) : (f & ~banderas);
    // New flags hide a window; it is shown again where it was.
    const bool visible = m_cliente->isVisible();
    // Read before the flags change, because setWindowFlags can recreate the native window and lose
    // its place.
    const QRect lugar = m_cliente->geometry();
    m_cliente->setWindowFlags(f);
    if (visible) {
        m_cliente->setGeometry(lugar);
        m_cliente->show();
    }
    pRedraw();
}

bool cWindowStyle::ControlBox() const { return Bandera(Qt::WindowSystemMenuHint); }
// The close button goes along with the system menu, while the getter looks at the menu hint alone.
void cWindowStyle::setControlBox(bool v) { PonerBandera(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint, v); }
bool cWindowStyle::MaxButton() const { return Bandera(Qt::WindowMaximizeButtonHint); }
void cWindowStyle::setMaxButton(bool v) { PonerBandera(Qt::WindowMaximizeButtonHint, v); }
bool cWindowStyle::MinButton() const { return Bandera(Qt::WindowMinimizeButtonHint); }
void cWindowStyle::setMinButton(bool v) { PonerBandera(Qt::WindowMinimizeButtonHint, v); }
bool cWindowStyle::Titlebar() const { return Bandera(Qt::WindowTitleHint); }
void cWindowStyle::setTitlebar(bool v) { PonerBandera(Qt::WindowTitleHint, v); }
// Qt::Tool is made of several bits, some shared with types such as Qt::Dialog, so all of them must
// be present.
bool cWindowStyle::ToolWindow() const { return m_cliente && (m_cliente->windowFlags() & Qt::Tool) == Qt::Tool; }
void cWindowStyle::setToolWindow(bool v) { PonerBandera(Qt::Tool, v); }
bool cWindowStyle::TopMost() const { return Bandera(Qt::WindowStaysOnTopHint); }
void cWindowStyle::setTopMost(bool v) { PonerBandera(Qt::WindowStaysOnTopHint, v); }
bool cWindowStyle::WhatsThisButton() const { return Bandera(Qt::WindowContextHelpButtonHint); }
void cWindowStyle::setWhatsThisButton(bool v) { PonerBandera(Qt::WindowContextHelpButtonHint, v); }

// A fixed size is stored as equal minimum and maximum sizes, which is what setSizable(false)
// produces.
bool cWindowStyle::Sizable() const { return m_cliente && m_cliente->minimumSize() != m_cliente->maximumSize(); }

void cWindowStyle::setSizable(bool v)
{
    if (!m_cliente)
        return;
    if (v) {
        // Lifts the limits completely; limits the window had before it was fixed are not brought
        // back.
        m_cliente->setMinimumSize(0, 0);
        m_cliente->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        m_cliente->setFixedSize(m_cliente->size());
    }
    pRedraw();
}

void cWindowStyle::pRedraw()
{
    if (m_cliente)
        m_cliente->update();
}

bool cWindowStyle::ShowSysMenu(int x, int y)
{
    // The range is checked before the window, so 40000 gives false even with no window attached,
    // while a valid point without a window gives true and shows nothing.
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
        return false;
    if (!m_cliente)
        return true;
    QWidget *w = m_cliente;
    QMenu menu(w);
    menu.addAction(QStringLiteral("&Restaurar"), w, &QWidget::showNormal)
        ->setEnabled(w->isMaximized() || w->isMinimized());
    menu.addAction(QStringLiteral("Mi&nimizar"), w, &QWidget::showMinimized)->setEnabled(MinButton());
    menu.addAction(QStringLiteral("Ma&ximizar"), w, &QWidget::showMaximized)
        ->setEnabled(MaxButton() && !w->isMaximized());
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Cerrar"), w, &QWidget::close);
    // Blocks until the menu is closed.
    menu.exec(QPoint(x, y));
    return true;
}

bool cWindowStyle::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only events delivered to the window itself count; a click that a child widget handles does
    // not arrive here.
    if (objeto == m_cliente) {
        if (evento->type() == QEvent::MouseButtonPress && AutoDrag) {
            auto *e = static_cast<QMouseEvent *>(evento);
            // The system move needs a native window handle. Returning true keeps the press from
            // the window's own handlers.
            if (e->button() == Qt::LeftButton && m_cliente->windowHandle()) {
                m_cliente->windowHandle()->startSystemMove();
                return true;
            }
        } else if (evento->type() == QEvent::MouseButtonRelease && AutoSysMenu) {
            auto *e = static_cast<QMouseEvent *>(evento);
            if (e->button() == Qt::RightButton) {
                const QPoint p = QCursor::pos();
                ShowSysMenu(p.x(), p.y());
                return true;
            }
        }
    }
    return QObject::eventFilter(objeto, evento);
}

}  // namespace q9::core
