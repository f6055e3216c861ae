/// A surface that labels are drawn on: the printer (twips) or one of the label window's
/// two preview pictures (pixels). It keeps its font, colours and current position from
/// one call to the next, as the label styles rely on.
#pragma once

#include <QSet>
#include <QString>

namespace q9::labels {

/// A colour as the system writes it: red + 256·green + 65536·blue.
constexpr quint32 RGB(int r, int g, int b)
{
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}
constexpr quint32 ColorNegro = RGB(0, 0, 0);
constexpr quint32 ColorBlanco = RGB(255, 255, 255);

/// A failure while drawing: its number and description; number 0 is none.
struct ErrorEtiqueta {
    qint32 numero = 0;
    QString descripcion;
    bool hay() const { return numero != 0; }
};

class SuperficieEtiqueta {
public:
    virtual ~SuperficieEtiqueta() = default;

    /// Inner size in the surface's own units.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    /// 1 twips, 3 pixels.
    virtual int ScaleMode() const = 0;
    /// Whether ink spreads on what this surface prints: paper from a printer does, so bar
    /// codes draw their bars narrower there; a PDF file takes every width as drawn.
    virtual bool ExtiendeTinta() const { return true; }

    /// Extent of `texto` in the current font, in the surface's units. An empty text is one
    /// line high.
    virtual double TextWidth(const QString &texto) const = 0;
    virtual double TextHeight(const QString &texto) const = 0;

    /// The box (x1, y1)-(x2, y2) in `color`: filled, or only its outline.
    virtual void Caja(double x1, double y1, double x2, double y2, quint32 color, bool relleno) = 0;
    /// A line from (x1, y1) to (x2, y2) in `color`, in the current line width and style.
    virtual void Linea(double x1, double y1, double x2, double y2, quint32 color) = 0;
    /// Clears the surface to its background.
    virtual void Cls() = 0;

    /// One line of text with its top-left corner at the current position, in the current
    /// font and fore colour; then the position moves one line down and back to x 0.
    void Print(const QString &texto);

    // State, kept between calls.
    quint32 ForeColor = ColorNegro;
    int DrawWidth = 1;
    /// 0 solid, 2 dotted.
    int DrawStyle = 0;
    QString FontName = QStringLiteral("Tahoma");
    double FontSize = 8;
    bool FontBold = false;
    double CurrentX = 0;
    double CurrentY = 0;

    /// Shows a drawing failure's message box. With `avisados` set, a text already in it is
    /// not shown again (the previews redraw often and report each failure once).
    void MostrarError(const QString &texto);
    QSet<QString> *avisados = nullptr;

protected:
    /// Draws `texto` with its top-left corner at (x, y) in the current font and colour.
    virtual void DibujarTexto(double x, double y, const QString &texto) = 0;
};

}  // namespace q9::labels
