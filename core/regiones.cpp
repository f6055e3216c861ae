/*
 * Reads a 24-bit bitmap row by row in stored order, gathers the opaque runs of each row in a
 * scratch list, and sorts the collected rectangles into picture order at the end.
 */
#include "core/regiones.h"

#include <algorithm>

namespace q9::core {

QList<QRect> RenglonesOpacos(const uchar *bits, int bytesPorLinea, int ancho, int alto, quint32 &transparente,
                             const uchar *alfa)
{
    QList<QRect> renglones;
    if (!bits || ancho <= 0 || alto <= 0)
        return renglones;
    if (transparente == 1)
        transparente = ColorPixelDIB(bits);
    const quint32 clave = transparente;
    QList<QRect> fila;
    for (int r = 0; r < alto; ++r) {
        const uchar *linea = bits + qsizetype(r) * bytesPorLinea;
        const uchar *alfaLinea = alfa ? alfa + qsizetype(r) * ancho : nullptr;
        const auto esTransparente = [&](int x) {
            return ColorPixelDIB(linea + x * 3) == clave || (alfaLinea && alfaLinea[x] == 0);
        };
        const int y = alto - 1 - r;
        fila.clear();
        int x = 0;
        // Each pass skips transparent pixels, then measures a run. x never passes ancho - 1, so no
        // read leaves the row. With six pixels of which 1, 2 and 4 (counted from 0) are opaque,
        // the runs start at 1 (width 2) and 4 (width 1).
        for (;;) {
            while (esTransparente(x) && x < ancho - 1)
                ++x;
            const int inicio = x;
            while (!esTransparente(x) && x < ancho - 1)
                ++x;
            if (x > inicio)
                fila.append(QRect(inicio, y, x - inicio, 1));
            if (x < ancho - 1)
                ++x;
            else
                break;
        }
        renglones.append(fila);
    }
    // Stored rows run bottom-up; hand them back top row first.
    std::stable_sort(renglones.begin(), renglones.end(),
                     [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    return renglones;
}

}  // namespace q9::core
