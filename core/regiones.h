/// Outline of a picture: the runs of pixels that are not of the transparent colour.
#pragma once

#include <QList>
#include <QRect>
#include <QtGlobal>

namespace q9::core {

/// Bytes of one stored row of a 24-bit bitmap: three per pixel, rounded up to 4.
constexpr int BytesPorLineaDIB(int ancho) { return (ancho * 3 + 3) & ~3; }

/// Colour of a stored pixel (blue, green, red bytes) as blue + 256 green + 65536 red.
inline quint32 ColorPixelDIB(const uchar *pixel)
{
    return quint32(pixel[0]) | (quint32(pixel[1]) << 8) | (quint32(pixel[2]) << 16);
}

/// Scans a 24-bit bitmap stored bottom-up (first stored row = bottom row of the picture)
/// and returns one rectangle, one pixel high, per run of opaque pixels, in picture
/// coordinates counted from the top. A pixel is transparent when its colour, in the
/// stored-byte form (blue in the low byte), equals `transparente`, or when `alfa`
/// (one byte per pixel, stored like the bitmap, may be null) is 0 for it.
/// `transparente` = 1 stands for the colour of the first stored pixel (the bottom-left
/// one) and is replaced by it. Runs stop at each row's last pixel, which is never part of
/// a run, so a picture one pixel wide gives nothing. The rectangles come top row first,
/// left to right.
QList<QRect> RenglonesOpacos(const uchar *bits, int bytesPorLinea, int ancho, int alto, quint32 &transparente,
                             const uchar *alfa = nullptr);

}  // namespace q9::core
