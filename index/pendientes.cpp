/*
 * Edits and reads the pending list held in the session, with the header at index 0 and the records
 * from 1 up to its count. The reading methods go through listados, so they follow the header's
 * count and not its mirror NumFichasParaIndizar, which callers may set to 0 on its own.
 */
#include "index/pendientes.h"

namespace q9::indice {

namespace {

int listados()
{
    const auto &l = FichasParaIndizar();
    if (l.isEmpty())
        return 0;
    // Limits the count to entries that exist: a header saying 5 in a list of 3 entries gives 2.
    return qBound(0, int(l[0].count), int(l.size()) - 1);
}

template <typename Campo> QString listaTexto(Campo campo)
{
    const int n = listados();
    if (n <= 0)
        return {};
    QString t;
    const auto &l = FichasParaIndizar();
    for (int i = 1; i <= n; ++i)
        t += QString::number(campo(l[i])) + QLatin1Char(',');
    t.chop(1);
    return t;
}

}  // namespace

bool LimpiarFichasParaIndizar()
{
    FichasParaIndizar() = QVector<FichaParaIndizar>(1);
    NumFichasParaIndizar() = 0;
    return true;
}

bool CargaFichasParaIndizar(qint32 idficha, qint32 idbiblioteca, qint32 ficha_no)
{
    auto &l = FichasParaIndizar();
    if (l.isEmpty())
        l.resize(1);
    const int n = listados();
    for (int i = 1; i <= n; ++i) {
        if (l[i].idficha == idficha) {
            l[i].idbiblioteca = idbiblioteca;
            l[i].ficha_no = ficha_no;
            NumFichasParaIndizar() = n;
            return true;
        }
    }
    // With two records listed, n is 2: the list gets four entries and the new record goes to index
    // 3. Entries beyond the count are cut off or overwritten.
    l.resize(n + 2);
    l[n + 1] = FichaParaIndizar{idficha, ficha_no, idbiblioteca, 0};
    l[0].count = n + 1;
    NumFichasParaIndizar() = n + 1;
    return true;
}

QString GeneraListaIDfichasPendientes()
{
    return listaTexto([](const FichaParaIndizar &f) { return f.idficha; });
}

QString GeneraListaNumFichasPendientes()
{
    return listaTexto([](const FichaParaIndizar &f) { return f.ficha_no; });
}

QList<qint32> IDfichasPendientes()
{
    QList<qint32> ids;
    const int n = listados();
    for (int i = 1; i <= n; ++i)
        ids << FichasParaIndizar()[i].idficha;
    return ids;
}

}  // namespace q9::indice
