/// The themed command button and the rounded header-and-body panel that nearly every
/// window shows, with properties of the names the windows and themes set. Colours are
/// 32-bit values &H00BBGGRR; values with the high bit set name desktop-scheme colours.
#pragma once

#include "core/temas.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace q9::core {

/// The colour of a 32-bit colour value; a system colour is taken from `paleta`.
QColor ColorVB(quint32 color, const QPalette &paleta);
QColor ColorVB(quint32 color);

/// A font of the given family and point size, bold when asked.
QFont Fuente(const QString &familia, double puntos, bool negrita = false);

/// Themed command button. Caption alignment and the other enumerated codes are kept as
/// given; alignment reads as a 3 × 3 grid (0 top-left … 4 centre … 8 bottom-right).
class MyButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int Appearance MEMBER Appearance NOTIFY propiedadCambiada)
    Q_PROPERTY(int AppearanceMode MEMBER AppearanceMode NOTIFY propiedadCambiada)
    Q_PROPERTY(int AppearanceThemes MEMBER AppearanceThemes NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BackColor MEMBER BackColor NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BackColorDisabled MEMBER BackColorDisabled NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BackColorDown MEMBER BackColorDown NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BackColorFocus MEMBER BackColorFocus NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BackColorOver MEMBER BackColorOver NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BorderColor MEMBER BorderColor NOTIFY propiedadCambiada)
    Q_PROPERTY(int BorderWidth MEMBER BorderWidth NOTIFY propiedadCambiada)
    Q_PROPERTY(int CaptionAlignment MEMBER CaptionAlignment NOTIFY propiedadCambiada)
    Q_PROPERTY(int CaptionEffect MEMBER CaptionEffect NOTIFY propiedadCambiada)
    Q_PROPERTY(int DefaultThemes MEMBER DefaultThemes NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 ForeColor MEMBER ForeColor NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 TransparentColor MEMBER TransparentColor NOTIFY propiedadCambiada)
    Q_PROPERTY(int DepthEffect MEMBER DepthEffect NOTIFY propiedadCambiada)
    Q_PROPERTY(bool ShowFocus MEMBER ShowFocus NOTIFY propiedadCambiada)

public:
    explicit MyButton(QWidget *padre = nullptr);
    MyButton(const QString &caption, QWidget *padre = nullptr);

    int Appearance = 0;
    int AppearanceMode = 0;
    int AppearanceThemes = 0;
    quint32 BackColor = colores::CaraBoton;
    quint32 BackColorDisabled = colores::CaraBoton;
    quint32 BackColorDown = colores::CaraBoton;
    quint32 BackColorFocus = colores::CaraBoton;
    quint32 BackColorOver = colores::CaraBoton;
    quint32 BorderColor = colores::SombraBoton;
    int BorderWidth = 1;
    int CaptionAlignment = 4;
    int CaptionEffect = 0;
    int DefaultThemes = 1;
    quint32 ForeColor = colores::TextoBoton;
    /// Colour taken as see-through; the corners outside the rounded outline always show
    /// the container.
    quint32 TransparentColor = colores::CaraBoton;
    /// Pressed-depth effect: 1 moves the caption down while the button is held.
    int DepthEffect = 0;
    /// Focus rectangle shown when the button has the focus.
    bool ShowFocus = true;
    /// The caption breaks into lines at its blanks, as a tall button's long caption does.
    bool WordWrap = false;

    QSize sizeHint() const override;

signals:
    void propiedadCambiada();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
};

/// Rounded panel with an optional header bar showing its caption over a gradient body.
/// Child controls are placed on it as on any container.
class MyFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption NOTIFY propiedadCambiada)
    Q_PROPERTY(int Appearance MEMBER Appearance NOTIFY propiedadCambiada)
    Q_PROPERTY(int AppearanceThemes MEMBER AppearanceThemes NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BackColor MEMBER BackColor NOTIFY propiedadCambiada)
    Q_PROPERTY(int BackgroundAlignment MEMBER BackgroundAlignment NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BodyColorBottomLeft MEMBER BodyColorBottomLeft NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BodyColorBottomRight MEMBER BodyColorBottomRight NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BodyColorTopLeft MEMBER BodyColorTopLeft NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BodyColorTopRight MEMBER BodyColorTopRight NOTIFY propiedadCambiada)
    Q_PROPERTY(int BodyGradientAlign MEMBER BodyGradientAlign NOTIFY propiedadCambiada)
    Q_PROPERTY(QString BodyGradientSizeH MEMBER BodyGradientSizeH NOTIFY propiedadCambiada)
    Q_PROPERTY(QString BodyGradientSizeV MEMBER BodyGradientSizeV NOTIFY propiedadCambiada)
    Q_PROPERTY(bool BodyShow MEMBER BodyShow NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 BorderColor MEMBER BorderColor NOTIFY propiedadCambiada)
    Q_PROPERTY(int BorderStyle MEMBER BorderStyle NOTIFY propiedadCambiada)
    Q_PROPERTY(int BorderWidth MEMBER BorderWidth NOTIFY propiedadCambiada)
    Q_PROPERTY(int CaptionAlignment MEMBER CaptionAlignment NOTIFY propiedadCambiada)
    Q_PROPERTY(int CaptionOffset MEMBER CaptionOffset NOTIFY propiedadCambiada)
    Q_PROPERTY(int CornerRadius MEMBER CornerRadius NOTIFY propiedadCambiada)
    Q_PROPERTY(bool CornerBottomLeft MEMBER CornerBottomLeft NOTIFY propiedadCambiada)
    Q_PROPERTY(bool CornerBottomRight MEMBER CornerBottomRight NOTIFY propiedadCambiada)
    Q_PROPERTY(bool CornerTopLeft MEMBER CornerTopLeft NOTIFY propiedadCambiada)
    Q_PROPERTY(bool CornerTopRight MEMBER CornerTopRight NOTIFY propiedadCambiada)
    Q_PROPERTY(int DefaultTheme MEMBER DefaultTheme NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 ForeColor MEMBER ForeColor NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 ForeDisabled MEMBER ForeDisabled NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 HeaderColorBottomLeft MEMBER HeaderColorBottomLeft NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 HeaderColorBottomRight MEMBER HeaderColorBottomRight NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 HeaderColorTopLeft MEMBER HeaderColorTopLeft NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 HeaderColorTopRight MEMBER HeaderColorTopRight NOTIFY propiedadCambiada)
    Q_PROPERTY(QString HeaderGradientSizeH MEMBER HeaderGradientSizeH NOTIFY propiedadCambiada)
    Q_PROPERTY(QString HeaderGradientSizeV MEMBER HeaderGradientSizeV NOTIFY propiedadCambiada)
    Q_PROPERTY(int HeaderHeight MEMBER HeaderHeight NOTIFY propiedadCambiada)
    Q_PROPERTY(bool HeaderShow MEMBER HeaderShow NOTIFY propiedadCambiada)
    Q_PROPERTY(quint32 OutSideColor MEMBER OutSideColor NOTIFY propiedadCambiada)
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(QFont Font READ Fuente WRITE setFuente NOTIFY propiedadCambiada)

public:
    explicit MyFrame(QWidget *padre = nullptr);

    /// The caption's font. It is the panel's own: the controls on the panel keep theirs.
    QFont Fuente() const { return m_fuente; }
    void setFuente(const QFont &fuente);
    /// Where the caption's text is drawn, in the panel's coordinates: its header strip, or
    /// the whole panel without one, as its alignment places the text. Empty without a caption.
    QRect RectTitulo() const;

    QString Caption;
    int Appearance = 0;
    int AppearanceThemes = 0;
    quint32 BackColor = colores::CaraBoton;
    int BackgroundAlignment = 0;
    quint32 BodyColorBottomLeft = colores::CaraBoton;
    quint32 BodyColorBottomRight = colores::CaraBoton;
    quint32 BodyColorTopLeft = colores::CaraBoton;
    quint32 BodyColorTopRight = colores::CaraBoton;
    int BodyGradientAlign = 0;
    QString BodyGradientSizeH = QStringLiteral("100%");
    QString BodyGradientSizeV = QStringLiteral("100%");
    bool BodyShow = true;
    quint32 BorderColor = colores::SombraBoton;
    int BorderStyle = 1;
    int BorderWidth = 1;
    int CaptionAlignment = 3;
    /// Extra indent of the caption, in pixels.
    int CaptionOffset = 0;
    int CornerRadius = 0;
    bool CornerBottomLeft = false;
    bool CornerBottomRight = false;
    bool CornerTopLeft = false;
    bool CornerTopRight = false;
    int DefaultTheme = 1;
    quint32 ForeColor = colores::TextoBoton;
    quint32 ForeDisabled = colores::TextoGris;
    quint32 HeaderColorBottomLeft = colores::CaraBoton;
    quint32 HeaderColorBottomRight = colores::CaraBoton;
    quint32 HeaderColorTopLeft = colores::CaraBoton;
    quint32 HeaderColorTopRight = colores::CaraBoton;
    QString HeaderGradientSizeH = QStringLiteral("100%");
    QString HeaderGradientSizeV = QStringLiteral("100%");
    int HeaderHeight = 25;
    bool HeaderShow = false;
    /// Colour painted outside the rounded corners.
    quint32 OutSideColor = colores::CaraBoton;

    /// Left edge in twips of the container.
    int Left() const;
    void setLeft(int twips);

signals:
    void propiedadCambiada();

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    // The panel inside its border; its header strip (null without one); where the caption goes.
    QRectF Interior() const;
    QRectF AreaEncabezado(const QRectF &interior) const;
    QRectF AreaTitulo(const QRectF &interior) const;

    QFont m_fuente;
};

}  // namespace q9::core
