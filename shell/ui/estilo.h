/// Looks shared by the shell's windows: fonts, themed buttons and panels, the pictures
/// of the bars, and a label that reports clicks and pointer moves.
#pragma once

#include "core/ui/controles_tema.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QRegion>

namespace q9::core {
class MyFrame;
}

namespace q9::shell::ui {

using core::Fuente;
/// Colour of a 32-bit value &H00BBGGRR.
QColor Color(quint32 bgr);
/// A rounded white panel (the system's outside panel control) with a border colour and
/// corner radius 10, without header.
core::MyFrame *Panel(QWidget *padre, const QString &nombre, const QRect &geometria, quint32 borde);
/// Gives a window the outline of its picture: every pixel but those of the picture's
/// bottom-left colour.
void AplicarForma(QWidget *ventana, const QImage &imagen);

/// Dragging a borderless bar with the mouse: translucent while dragged (where the
/// desktop supports it) and put back within the screen when dropped.
class ArrastreBarra {
public:
    bool Activo() const { return m_activo; }
    void Iniciar(QWidget *barra, Qt::MouseButton boton, const QPoint &global);
    void Mover(QWidget *barra, const QPoint &global);
    /// A bar dropped near the bottom edge goes up by `retroceso` pixels; with
    /// `limitarArriba` one dropped above the top edge comes down to it.
    void Terminar(QWidget *barra, int retroceso, bool limitarArriba);

private:
    bool m_activo = false;
    QPoint m_origen;
};

enum class Imagen {
    Minimizar,
    Minibarra,
    Cerrar,
    Ayuda,
    Informacion,
    Usuario,
};
/// Picture of one of the small image buttons, normal or under the pointer.
QPixmap ImagenBoton(Imagen tipo, bool sobre, const QSize &tamano, bool foco = true);
/// Left cap, centre and right cap of an option highlight (`tipo`: 0 hover, 1 keyboard, 2 chosen).
QPixmap ImagenResalte(int tipo, int parte, const QSize &tamano);
QPixmap FondoBarraPrincipal(const QSize &tamano);
QPixmap FondoMinibarra(const QSize &tamano);
QPixmap LogoModulo(const QSize &tamano, bool foco);
QPixmap ImagenSplash(const QSize &tamano);
QPixmap Cabecera(const QSize &tamano);

/// A label that reports clicks, double clicks, presses and pointer moves, and shows a
/// caption's "&" hot-key marker as an underlined letter.
class Etiqueta : public QLabel {
    Q_OBJECT
public:
    explicit Etiqueta(QWidget *padre = nullptr);
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

signals:
    void clicked();
    void doubleClicked();
    void pressed(Qt::MouseButton boton, const QPoint &global);
    void moved(const QPoint &global);
    void released();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    QString m_caption;
    bool m_presionado = false;
};

}  // namespace q9::shell::ui
