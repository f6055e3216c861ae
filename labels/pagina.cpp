/*
 * Turns margins in millimetres and a printable area in twips into the rectangles of a sheet's
 * cells. The margins are converted first, the usable size is checked, and the cells are then laid
 * out row by row. On an error the result carries no cells, so callers must look at the error field
 * first.
 */
#include "labels/pagina.h"

#include "core/vb.h"

#include <limits>

namespace q9::labels {

using core::vb::DivEntera;
using core::vb::RedondeoBancario;
using core::vb::Val;

qint32 MilimetrosATwips(const QString &texto)
{
    return qint32(RedondeoBancario(Val(texto) * 1440.0 / 25.4));
}

namespace {

bool En16Bits(long long v)
{
    return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
}

}  // namespace

PaginaEtiquetas CalcularPagina(const ParametrosPagina &p)
{
    PaginaEtiquetas g;
    g.T = MilimetrosATwips(p.M1);
    g.B = MilimetrosATwips(p.M2);
    g.L = MilimetrosATwips(p.M3);
    g.R = MilimetrosATwips(p.M4);
    const long long W = RedondeoBancario(p.anchoImprimible - g.R - g.L);
    const long long H = RedondeoBancario(p.altoImprimible - g.B - g.T);
    // This check precedes the divisions below, which need at least one column and one row.
    if (!En16Bits(g.T) || !En16Bits(g.L) || !En16Bits(W) || !En16Bits(H) || p.NumColumnas < 1 ||
        p.NumRenglones < 1) {
        g.error = {6, QStringLiteral("Desbordamiento")};
        return g;
    }
    g.W = qint32(W);
    g.H = qint32(H);
    g.pad = qint32(RedondeoBancario(p.anchoImprimible / p.NumColumnas / 20.0));
    g.sep = MilimetrosATwips(p.txtSep);
    g.xEstampa = qint32(DivEntera(g.W, 3) + g.L + 400);
    g.yEstampa = g.T - 250;
    g.lw = qint32(RedondeoBancario(double(DivEntera(g.W, p.NumColumnas)) * 0.99));
    const qint32 alto = qint32(DivEntera(g.H, p.NumRenglones));
    const double medioSep = g.sep / 2.0;
    const qint32 celdas = p.NumColumnas * p.NumRenglones;
    g.celdas.reserve(celdas);
    for (qint32 i = 0; i < celdas; ++i) {
        const qint32 r = i / p.NumColumnas;
        const qint32 c = i % p.NumColumnas;
        CajaCelda k;
        // Each column advances by the label width plus half the gap. With lw 3934, sep 283 and no
        // left margin, column 1 starts at 4075.5, rounded to 4076, and ends at 7868.5, rounded to
        // 7868.
        k.x1 = qint32(RedondeoBancario((medioSep + g.lw) * c + g.L));
        k.x2 = qint32(RedondeoBancario(k.x1 + g.lw - medioSep));
        k.y1 = alto * r + g.T;
        k.y2 = alto * (r + 1) + g.T;
        k.izquierda = qint32(RedondeoBancario((medioSep + g.lw) * c + g.L + g.pad));
        k.arriba = k.y1 + g.pad;
        k.derecha = qint32(RedondeoBancario(k.x1 + g.lw - medioSep - g.pad));
        k.abajo = k.y2 - g.pad;
        g.celdas.append(k);
    }
    return g;
}

}  // namespace q9::labels
