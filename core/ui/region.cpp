/*
 * Turns pictures into window outlines, by two routes. Region copies the picture into the bottom-up
 * bytes of a cDIBSection and has those scanned for opaque runs, so ScanPicture must come before
 * ApplyRgn. ctrTransparent scans its own pixmap and masks itself and its parent whenever the
 * picture or the mask colour changes. On both routes the runs become a QRegion in
 * RegionDeRenglones and pass through MascaraDeRegion before they reach a widget.
 */
#include "core/ui/region.h"

#include "core/regiones.h"
#include "core/ui/controles_tema.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

namespace q9::core {

namespace {

// Bitmaps beyond this size are refused, as the graphics system would.
constexpr qint64 MaximoBytesDIB = qint64(1) << 30;

// setRects takes the runs as they stand, so they must not overlap or touch sideways and must come
// top to bottom, then left to right. Contorno produces its runs in that order.
QRegion RegionDeRenglones(const QList<QRect> &renglones)
{
    QRegion r;
    if (!renglones.isEmpty())
        r.setRects(renglones.constData(), int(renglones.size()));
    return r;
}

}  // namespace

bool cDIBSection::Create(int ancho, int alto)
{
    // Released first, so a refused size leaves the object empty. CreateDIB called directly keeps
    // the old bitmap when it refuses.
    ClearUp();
    if (ancho <= 0 || alto <= 0)
        return false;
    return CreateDIB(ancho, alto);
}

bool cDIBSection::CreateDIB(int ancho, int alto)
{
    if (ancho <= 0 || alto <= 0)
        return false;
    // Multiplied in 64 bits so that a large size is refused and does not wrap: 40000 x 40000 at
    // three bytes a pixel is 4,800,000,000 bytes, beyond both an int and the limit.
    const qint64 bytes = qint64(BytesPorLineaDIB(ancho)) * alto;
    if (ancho > (1 << 28) || bytes > MaximoBytesDIB)
        return false;
    m_bits = QByteArray(qsizetype(bytes), '\0');
    m_alfa.clear();
    m_ancho = ancho;
    m_alto = alto;
    return true;
}

void cDIBSection::CreateFromPicture(const QImage &imagen)
{
    if (imagen.isNull() || !Create(imagen.width(), imagen.height()))
        return;
    // The alpha bytes must exist before the copy, because LoadPictureBlt stores alpha only when it
    // finds them. CreateDIB has just dropped any earlier ones.
    if (imagen.hasAlphaChannel())
        m_alfa = QByteArray(qsizetype(m_ancho) * m_alto, char(0xFF));
    LoadPictureBlt(imagen, 0, 0, m_ancho, m_alto, SRCCOPY);
}

void cDIBSection::LoadPictureBlt(const QImage &origen, int izquierda, int arriba, int ancho, int alto,
                                 quint32 operacion)
{
    if (m_bits.isEmpty())
        return;
    if (ancho < 0)
        ancho = m_ancho;
    if (alto < 0)
        alto = m_alto;
    const QImage fuente = origen.convertToFormat(QImage::Format_ARGB32);
    const int bpl = BytesPerScanLine();
    uchar *bits = reinterpret_cast<uchar *>(m_bits.data());
    uchar *alfa = m_alfa.isEmpty() ? nullptr : reinterpret_cast<uchar *>(m_alfa.data());
    // Bounded by the bitmap's own size, so a larger block is cut off and never writes past the
    // stored rows.
    for (int y = 0; y < qMin(alto, m_alto); ++y) {
        const int sy = arriba + y;
        // Picture row 0 goes to the last stored row: in a bitmap 4 high, y = 0 is stored as row 3.
        uchar *destino = bits + qsizetype(m_alto - 1 - y) * bpl;
        const QRgb *linea =
            (sy >= 0 && sy < fuente.height()) ? reinterpret_cast<const QRgb *>(fuente.constScanLine(sy)) : nullptr;
        for (int x = 0; x < qMin(ancho, m_ancho); ++x) {
            const int sx = izquierda + x;
            uchar *px = destino + x * 3;
            // Positions outside the source count as black. SRCCOPY skips them, and SRCPAINT and
            // SRCINVERT change nothing with a zero, but SRCAND blackens the stored pixel and
            // NOTSRCCOPY turns it white.
            QRgb s = 0;
            const bool dentro = linea && sx >= 0 && sx < fuente.width();
            if (dentro)
                s = linea[sx];
            const uchar b = uchar(qBlue(s)), g = uchar(qGreen(s)), r = uchar(qRed(s));
            switch (operacion) {
            case SRCCOPY:
                if (!dentro)
                    continue;
                px[0] = b;
                px[1] = g;
                px[2] = r;
                if (alfa)
                    alfa[qsizetype(m_alto - 1 - y) * m_ancho + x] = uchar(qAlpha(s));
                break;
            case SRCPAINT:
                px[0] |= b;
                px[1] |= g;
                px[2] |= r;
                break;
            case SRCAND:
                px[0] &= b;
                px[1] &= g;
                px[2] &= r;
                break;
            case SRCINVERT:
                px[0] ^= b;
                px[1] ^= g;
                px[2] ^= r;
                break;
            case NOTSRCCOPY:
                px[0] = uchar(~b);
                px[1] = uchar(~g);
                px[2] = uchar(~r);
                break;
            case BLACKNESS: px[0] = px[1] = px[2] = 0; break;
            case WHITENESS: px[0] = px[1] = px[2] = 0xFF; break;
            // An unknown operation ends the copy at the first pixel, with nothing written.
            default: return;
            }
        }
    }
}

int cDIBSection::BytesPerScanLine() const { return BytesPorLineaDIB(m_ancho); }

uchar *cDIBSection::DIBSectionBitsPtr()
{
    return m_bits.isEmpty() ? nullptr : reinterpret_cast<uchar *>(m_bits.data());
}

const uchar *cDIBSection::BitsAlfa() const
{
    return m_alfa.isEmpty() ? nullptr : reinterpret_cast<const uchar *>(m_alfa.constData());
}

void cDIBSection::ClearUp()
{
    m_bits.clear();
    m_alfa.clear();
    m_ancho = 0;
    m_alto = 0;
}

void Region::ScanPicture(const QImage &imagen, quint32 &transparente)
{
    hndRegion = QRegion();
    m_dib.CreateFromPicture(imagen);
    const uchar *bits = m_dib.DIBSectionBitsPtr();
    if (!bits)
        return;
    hndRegion = RegionDeRenglones(
        RenglonesOpacos(bits, m_dib.BytesPerScanLine(), m_dib.Width(), m_dib.Height(), transparente, m_dib.BitsAlfa()));
}

void Region::OffsetHeader(QWidget *) {}

void Region::ApplyRgn(QWidget *ventana)
{
    if (!ventana)
        return;
    ventana->setMask(MascaraDeRegion(hndRegion));
    ventana->update();
}

// The pixel at (-1, -1) lies just outside the widget, whose own pixels start at (0, 0), so the
// mask is not empty and yet shows nothing.
QRegion MascaraDeRegion(const QRegion &region) { return region.isEmpty() ? QRegion(-1, -1, 1, 1) : region; }

ctrTransparent::ctrTransparent(QWidget *padre) : QWidget(padre) { setAttribute(Qt::WA_TranslucentBackground); }

void ctrTransparent::setMaskPicture(const QPixmap &imagen)
{
    m_imagen = imagen;
    RefrescarContorno();
    update();
}

void ctrTransparent::setMaskColor(quint32 color)
{
    m_colorMascara = color;
    RefrescarContorno();
    update();
}

QRegion ctrTransparent::Contorno() const
{
    if (m_imagen.isNull())
        return {};
    const QImage img = m_imagen.toImage().convertToFormat(QImage::Format_ARGB32);
    // The top byte is dropped here and in the comparisons below, so the colour matches whatever
    // the pixel's alpha.
    const QRgb clave = ColorVB(m_colorMascara, palette()).rgb() & 0x00FFFFFF;
    QList<QRect> renglones;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *linea = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int x = 0;
        // The first inner loop skips background, the second collects a run. With K for background
        // and P for picture, the row K K P P K P gives one run at x = 2, width 2, and one at x =
        // 5, width 1. Background at the end of a row leaves x equal to `inicio`, and no empty run
        // is added.
        while (x < img.width()) {
            while (x < img.width() && ((linea[x] & 0x00FFFFFF) == clave || qAlpha(linea[x]) == 0))
                ++x;
            const int inicio = x;
            while (x < img.width() && (linea[x] & 0x00FFFFFF) != clave && qAlpha(linea[x]) != 0)
                ++x;
            if (x > inicio)
                renglones.append(QRect(inicio, y, x - inicio, 1));
        }
    }
    return RegionDeRenglones(renglones);
}

void ctrTransparent::RefrescarContorno()
{
    if (m_imagen.isNull())
        return;
    resize(m_imagen.deviceIndependentSize().toSize());
    QWidget *contenedor = parentWidget();
    // The container takes the control's size and the control goes to its corner, so one outline
    // fits both without being shifted.
    if (contenedor) {
        contenedor->resize(size());
        move(0, 0);
    }
    QCoreApplication::processEvents();
    const QRegion contorno = MascaraDeRegion(Contorno());
    setMask(contorno);
    if (contenedor) {
        contenedor->setMask(contorno);
        contenedor->update();
    }
}

void ctrTransparent::paintEvent(QPaintEvent *)
{
    if (m_imagen.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_imagen);
}

namespace {

// The values add up: left and right together give 3. Moves pass all the buttons held, presses and
// releases the one that changed.
int BotonVB(Qt::MouseButtons botones)
{
    return (botones & Qt::LeftButton ? 1 : 0) | (botones & Qt::RightButton ? 2 : 0)
           | (botones & Qt::MiddleButton ? 4 : 0);
}

int ShiftVB(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

void ctrTransparent::mouseMoveEvent(QMouseEvent *e)
{
    // 15 twips to the pixel, fractions kept: x = 10.5 is reported as 157.5.
    emit MouseMove(BotonVB(e->buttons()), ShiftVB(e->modifiers()), float(e->position().x() * 15),
                   float(e->position().y() * 15));
}

void ctrTransparent::mousePressEvent(QMouseEvent *e)
{
    emit MouseDown(BotonVB(e->button()), ShiftVB(e->modifiers()), float(e->position().x() * 15),
                   float(e->position().y() * 15));
}

void ctrTransparent::mouseReleaseEvent(QMouseEvent *e)
{
    // Uses button(), since the released button is no longer among buttons().
    emit MouseUp(BotonVB(e->button()), ShiftVB(e->modifiers()), float(e->position().x() * 15),
                 float(e->position().y() * 15));
}

// The base handler would treat this as another press; without it a double click reports MouseDown,
// MouseUp, DblClick, MouseUp.
void ctrTransparent::mouseDoubleClickEvent(QMouseEvent *) { emit DblClick(); }

}  // namespace q9::core
