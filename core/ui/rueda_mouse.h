/// Mouse-wheel routing. A hooked window (`EngancharRuedaMouse`) has its public
/// `Q_INVOKABLE void MouseWheel(int teclas, int rotacion, int x, int y)` called for every
/// wheel notch while the pointer lies on the window, and the widget under the pointer still
/// gets the wheel. A control taken by a `clsMouseWheel` scrolls exactly one line per wheel
/// event, whatever the rotation. Both work through one application-wide event filter that
/// keeps a registry keyed by widget.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QWheelEvent;
class QWidget;

namespace q9::core {

/// Key state of a wheel event, as the wheel message packs it: 1 left button, 2 right,
/// 4 Shift, 8 Ctrl, 16 middle button, 32 and 64 the extra buttons.
int EstadoTeclasRueda(Qt::MouseButtons botones, Qt::KeyboardModifiers modificadores);

/// True when (x, y) lies in the rectangle; the right and bottom edges (left + width,
/// top + height) count as inside.
bool PuntoEnRectangulo(const QRect &rectangulo, int x, int y);

/// Hooks the window's wheel; a window is hooked once, a second hook does nothing.
void EngancharRuedaMouse(QWidget *ventana);
/// Releases the hook; nothing happens for a window that is not hooked.
void LiberarRuedaMouse(QWidget *ventana);
/// The hook for one wheel event that reached the hooked widget `ventana` (or one of its
/// controls). True when the event stops here.
bool MouseWheelWndProc(QWidget *ventana, QWheelEvent *evento);
/// True when the screen point (x, y) lies in the widget's screen rectangle (a window's
/// frame included), edges included.
bool PuntoEnVentana(QWidget *ventana, int x, int y);
/// The loaded window that is `ventana`, in the order of the program's top-level windows;
/// null when `ventana` is not a loaded window.
QWidget *FormularioPorHwnd(QWidget *ventana);

/// Turns each wheel event over a control into a one-line vertical scroll of that control:
/// a scroll area (grid, list, tree, table) scrolls its vertical bar, a scroll bar scrolls
/// itself; other controls are left alone. Ending the object releases its controls.
class clsMouseWheel : public QObject {
    Q_OBJECT

public:
    explicit clsMouseWheel(QObject *padre = nullptr);
    ~clsMouseWheel() override;

    /// Takes the control. Failures ("Invalid window handle" for none, "Window handle is
    /// already subclassed" for a control already taken) go to the log and to a message box
    /// titled "Error in clsMouseWheel.ssc_Subclass", and leave the control unchanged.
    void InitMouseWheel(QWidget *lhWnd);

    /// The callback for one wheel event on a taken control; True when it scrolled.
    bool DesplazarUnaLinea(QWidget *control, QWheelEvent *evento);

private:
    QList<QPointer<QWidget>> m_controles;
};

}  // namespace q9::core
