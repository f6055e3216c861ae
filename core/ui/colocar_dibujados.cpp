/*
 * Spreads controls out from their drawn places when they need more room than they were drawn with.
 * One pass sets left edges and widths, a second sets tops and heights, and the widgets are touched
 * only after both. Who pushes whom is decided on the drawn rectangles, so neighbours keep their
 * relation however far they move, and a repeated call starts from the same places instead of
 * adding to the last result.
 */
#include "core/ui/colocar_dibujados.h"

#include <QWidget>

#include <algorithm>
#include <numeric>

namespace q9::core {

namespace {

// Rows of pixels two places share.
int AltoComun(const QRect &a, const QRect &b) { return qMin(a.bottom(), b.bottom()) - qMax(a.top(), b.top()) + 1; }

// The controls in the order of their drawn `inicio` (left or top edge).
QList<qsizetype> Orden(const QList<Dibujado> &controles, int (QRect::*inicio)() const)
{
    QList<qsizetype> orden(controles.size());
    std::iota(orden.begin(), orden.end(), 0);
    // Stable, so controls with the same edge keep their order in the list.
    std::stable_sort(orden.begin(), orden.end(), [&](qsizetype a, qsizetype b) {
        return (controles[a].lugar.*inicio)() < (controles[b].lugar.*inicio)();
    });
    return orden;
}

}  // namespace

QSize ColocarDibujados(const QList<Dibujado> &controles, const Necesidad &ancho, const Necesidad &alto,
                       const QList<QList<const QWidget *>> &columnas)
{
    constexpr int separacionAncho = 4;
    constexpr int separacionAlto = 1;
    QList<QRect> lugares(controles.size());
    // Across, from the left: those drawn left of a control are placed before it.
    const auto izquierdaDe = [&](qsizetype i) {
        const QRect &r = controles[i].lugar;
        int izquierda = r.left();
        for (qsizetype j = 0; j < controles.size(); ++j) {
            const QRect &d = controles[j].lugar;
            // Only a control drawn wholly to the left, sharing at least two pixel rows and now
            // reaching past its drawn right edge, pushes. Rows 10 to 29 and 29 to 48 share just
            // one, which counts as one above the other.
            if (d.right() >= r.left() || AltoComun(d, r) <= 1 || lugares[j].right() <= d.right())
                continue;
            // The drawn gap is kept, but at least 4 px. A label drawn over pixels 10 to 59 that
            // now ends at 79 moves a field from 62 to 84: 79 + 1 + 4, as the drawn gap was 2.
            izquierda = qMax(izquierda, lugares[j].right() + 1 + qMax(r.left() - d.right() - 1, separacionAncho));
        }
        return izquierda;
    };
    for (const qsizetype i : Orden(controles, &QRect::left)) {
        const QRect &r = controles[i].lugar;
        int izquierda = izquierdaDe(i);
        // Members of a column take the largest left edge found for any of them, so one pushed
        // member takes the others along and they stay aligned.
        for (const QList<const QWidget *> &columna : columnas)
            if (columna.contains(controles[i].control))
                for (qsizetype j = 0; j < controles.size(); ++j)
                    if (j != i && columna.contains(controles[j].control))
                        izquierda = qMax(izquierda, izquierdaDe(j));
        // An empty `ancho` asks for nothing; a control never gets narrower than drawn.
        lugares[i] = QRect(izquierda, r.top(), qMax(r.width(), ancho ? ancho(controles[i].control) : 0), r.height());
    }
    // Down, from the top: those drawn above a control are placed before it.
    for (const qsizetype i : Orden(controles, &QRect::top)) {
        const QRect &r = controles[i].lugar;
        int arriba = r.top();
        for (qsizetype j = 0; j < controles.size(); ++j) {
            const QRect &d = controles[j].lugar;
            // There is no test for shared pixel columns: a control that grew downwards pushes
            // everything drawn below it, which keeps rows level across the window.
            if (j == i || d.top() >= r.top() || AltoComun(d, r) > 1 || lugares[j].bottom() <= d.bottom())
                continue;
            arriba = qMax(arriba, lugares[j].bottom() + 1 + qMax(r.top() - d.bottom() - 1, separacionAlto));
        }
        lugares[i].moveTop(arriba);
        lugares[i].setHeight(qMax(r.height(), alto ? alto(controles[i].control) : 0));
    }
    // The furthest any right or bottom edge went beyond its drawn place, each direction on its
    // own; 0 when nothing grew.
    QSize crece(0, 0);
    for (qsizetype i = 0; i < controles.size(); ++i) {
        const QRect &r = controles[i].lugar;
        crece = crece.expandedTo(QSize(lugares[i].right() - r.right(), lugares[i].bottom() - r.bottom()));
        if (controles[i].control->geometry() != lugares[i])
            controles[i].control->setGeometry(lugares[i]);
    }
    return crece;
}

Necesidad EnGrupos(const Necesidad &necesita, const QList<QList<const QWidget *>> &grupos)
{
    // The needs are asked for at each call, not stored. With needs of 40 and 55 in a group, both
    // members get 55. `necesita` must hold a function, as it is called untested.
    return [necesita, grupos](const QWidget *c) {
        int n = necesita(c);
        for (const QList<const QWidget *> &grupo : grupos)
            if (grupo.contains(c))
                for (const QWidget *otro : grupo)
                    if (otro != c)
                        n = qMax(n, necesita(otro));
        return n;
    };
}

}  // namespace q9::core
