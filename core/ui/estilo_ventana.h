/// Switches the frame of a window (title bar, buttons, sizing, tool frame, topmost) and
/// lets the user drag it by its client area or open its window menu with a right click.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace q9::core {

class cWindowStyle : public QObject {
    Q_OBJECT

public:
    explicit cWindowStyle(QObject *padre = nullptr);

    /// The window whose frame is changed; its mouse events are watched.
    void setClient(QWidget *ventana);
    QWidget *Client() const { return m_cliente; }
    /// The window's native handle, 0 when none is set.
    WId hwnd() const;

    bool AutoDrag = false;
    bool AutoSysMenu = false;

    bool ControlBox() const;
    void setControlBox(bool v);
    bool MaxButton() const;
    void setMaxButton(bool v);
    bool MinButton() const;
    void setMinButton(bool v);
    bool Sizable() const;
    void setSizable(bool v);
    bool Titlebar() const;
    void setTitlebar(bool v);
    bool ToolWindow() const;
    void setToolWindow(bool v);
    bool TopMost() const;
    void setTopMost(bool v);
    bool WhatsThisButton() const;
    void setWhatsThisButton(bool v);

    /// Has the window's frame rebuilt without moving or resizing it.
    void pRedraw();
    /// Pops the window menu up at the screen point; False when x or y does not fit 16 bits.
    bool ShowSysMenu(int x, int y);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool Bandera(Qt::WindowType bandera) const;
    void PonerBandera(Qt::WindowFlags banderas, bool v);

    QPointer<QWidget> m_cliente;
};

}  // namespace q9::core
