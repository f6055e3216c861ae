/*
 * Keeps the marked records in a session-wide list whose entry 0 is a header with the total and
 * whose entries from 1 on are the records in marking order. Marking and unmarking find a record by
 * linear search, then bring the header's total and the separate counter into step with the list.
 * The readers take their limits from one or the other.
 */
#include "search/marcas.h"

namespace q9::search {

using records::FichaMarcada;
using records::FichasMarcadas;
using records::NumFichasMarcadas;

namespace {

// Entries 1 to the header's total; a list that lost its header gets it back.
QVector<FichaMarcada> &lista()
{
    QVector<FichaMarcada> &l = FichasMarcadas();
    if (l.isEmpty())
        l.append(FichaMarcada{});
    return l;
}

// A hit is 1 or more, since the header at 0 is skipped, and a miss is -1; callers test the sign.
int buscar(qint32 idficha)
{
    const QVector<FichaMarcada> &l = lista();
    for (int i = 1; i <= l[0].total && i < l.size(); ++i)
        if (l[i].idficha == idficha)
            return i;
    return -1;
}

}  // namespace

bool LimpiarFichasMarcadas()
{
    FichasMarcadas() = {FichaMarcada{}};
    NumFichasMarcadas() = 0;
    return true;
}

bool marcarFichas(qint32 idficha, qint32 idbiblioteca, qint32 ficha_no)
{
    QVector<FichaMarcada> &l = lista();
    const int i = buscar(idficha);
    if (i > 0) {
        l[i].idbiblioteca = idbiblioteca;
        l[i].ficha_no = ficha_no;
    } else {
        l.append(FichaMarcada{idficha, ficha_no, idbiblioteca, 0});
        // The size includes the header: after the first mark it is 2 and the total is 1.
        l[0].total = int(l.size()) - 1;
    }
    NumFichasMarcadas() = l[0].total;
    return true;
}

bool desMarcarFichas(qint32 idficha)
{
    QVector<FichaMarcada> &l = lista();
    const int i = buscar(idficha);
    if (i < 0)
        return false;
    l.remove(i);
    l[0].total = int(l.size()) - 1;
    NumFichasMarcadas() = l[0].total;
    return true;
}

bool EstaMarcadaLaFicha(qint32 idficha) { return buscar(idficha) > 0; }

QVector<FichaMarcada> ListaFichasMarcadas()
{
    const QVector<FichaMarcada> &l = lista();
    // The counter is clamped to the entries present: with 3 records, a counter of 5 gives 3 and a
    // negative one gives none.
    return l.mid(1, qMin(int(l.size()) - 1, qMax(0, NumFichasMarcadas())));
}

qint32 IdFichaMarcadaEn(qint32 posicion)
{
    const QVector<FichaMarcada> &l = lista();
    if (posicion < 1 || posicion > l[0].total || posicion >= l.size())
        return 0;
    return l[posicion].idficha;
}

}  // namespace q9::search
