/// Windows shaped like their picture: the picture's background colour (or its transparent
/// pixels) is cut away and the desktop shows through.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

namespace q9::core {

/// 24-bit bitmap held bottom-up (the first stored row is the picture's bottom row), three
/// bytes per pixel (blue, green, red) and each row padded to a multiple of 4 bytes.
/// Pictures with an alpha channel also keep one alpha byte per pixel, stored the same way.
class cDIBSection {
public:
    /// Raster operations of `LoadPictureBlt`.
    enum : quint32 {
        SRCCOPY = 0x00CC0020,
        SRCPAINT = 0x00EE0086,
        SRCAND = 0x008800C6,
        SRCINVERT = 0x00660046,
        NOTSRCCOPY = 0x00330008,
        BLACKNESS = 0x00000042,
        WHITENESS = 0x00FF0062
    };

    cDIBSection() = default;
    ~cDIBSection() { ClearUp(); }
    cDIBSection(const cDIBSection &) = delete;
    cDIBSection &operator=(const cDIBSection &) = delete;

    /// Releases what was held and makes a bitmap of the given size; False (holding nothing)
    /// when it cannot be made.
    bool Create(int ancho, int alto);
    /// Makes the bitmap storage for the given size; True when it was obtained.
    bool CreateDIB(int ancho, int alto);
    /// Makes a bitmap of the picture's size and copies the picture into it.
    void CreateFromPicture(const QImage &imagen);
    /// Copies a block of `origen` to (0, 0) with the raster operation; a negative width or
    /// height stands for the bitmap's own.
    void LoadPictureBlt(const QImage &origen, int izquierda, int arriba, int ancho, int alto,
                        quint32 operacion = SRCCOPY);
    int BytesPerScanLine() const;
    int Width() const { return m_ancho; }
    int Height() const { return m_alto; }
    /// First stored byte; null while nothing is held.
    uchar *DIBSectionBitsPtr();
    /// Alpha bytes, one per pixel bottom-up; null for a picture without alpha.
    const uchar *BitsAlfa() const;
    void ClearUp();

private:
    QByteArray m_bits;
    QByteArray m_alfa;
    int m_ancho = 0;
    int m_alto = 0;
};

/// Region of a picture's opaque pixels, applied to a window as its mask.
class Region {
public:
    /// The region built by `ScanPicture`, in the picture's pixels.
    QRegion hndRegion;

    /// Builds `hndRegion` from the runs of pixels that are not of the transparent colour
    /// (compared in the stored-byte form, blue in the low byte) and are not fully
    /// transparent. A colour of 1 stands for the bottom-left pixel's colour, which is
    /// handed back in `transparente`. The right-most pixel column is never included.
    void ScanPicture(const QImage &imagen, quint32 &transparente);
    /// Masks are relative to the client area already, so a window with a border needs no
    /// shift, and a borderless one is left as it is.
    void OffsetHeader(QWidget *ventana);
    /// Gives the window a copy of `hndRegion` as its mask and has it redrawn; an empty
    /// region makes the window invisible.
    void ApplyRgn(QWidget *ventana);

private:
    cDIBSection m_dib;
};

/// Mask for a widget: the region itself, or for an empty region one that leaves nothing
/// of the widget visible (an empty mask would show the whole widget).
QRegion MascaraDeRegion(const QRegion &region);

/// Picture control whose pixels of the mask colour are transparent; it sizes itself and its
/// container to the picture and gives the container the picture's outline. Positions in
/// its mouse events are in twips, buttons 1 left, 2 right, 4 middle, shift state 1 Shift,
/// 2 Ctrl, 4 Alt.
class ctrTransparent : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap MaskPicture READ MaskPicture WRITE setMaskPicture)
    Q_PROPERTY(quint32 MaskColor READ MaskColor WRITE setMaskColor)

public:
    explicit ctrTransparent(QWidget *padre = nullptr);

    QPixmap MaskPicture() const { return m_imagen; }
    void setMaskPicture(const QPixmap &imagen);
    quint32 MaskColor() const { return m_colorMascara; }
    void setMaskColor(quint32 color);

    /// The outline given by the picture and the mask colour, in the control's pixels.
    QRegion Contorno() const;

signals:
    void MouseMove(int boton, int shift, float x, float y);
    void MouseDown(int boton, int shift, float x, float y);
    void MouseUp(int boton, int shift, float x, float y);
    void DblClick();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;

private:
    void RefrescarContorno();

    QPixmap m_imagen;
    quint32 m_colorMascara = 0x8000000F;
};

}  // namespace q9::core
