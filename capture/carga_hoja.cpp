/*
 * Lays a record out in the rows of a capture worksheet. The rows are first defined from a tag
 * list, then each takes the joined text, indicators and reference of its tag from the record. Once
 * the rows are filled, those holding several occurrences are cut into one row per occurrence,
 * which shifts the rows below them. The lock comes last, so it also covers the rows the cut has
 * added. An 856 row is cut by the record's own fields where the two match, and by its link marks
 * otherwise.
 */
#include "capture/carga_hoja.h"

#include "core/configuracion.h"
#include "core/vb.h"
#include "records/texto_etiqueta.h"
#include "records/textos_marc.h"
#include "search/formato_captura.h"
#include "search/textos_campo.h"

#include <QCoreApplication>

namespace q9::capture {

namespace {

using q9::core::vb::CRLF;

// The lookup takes its tag list and counter as variables, so it gets a local copy of the tag and a
// throwaway counter. `ind` and `pos` bring back the indicators and the reference text that the row
// stores beside its value.
QString ValorTag(const QString &tag, const records::DatosFicha &ficha, QString &ind, QString &pos)
{
    QString lista = tag;
    qint16 contador = 0;
    return records::GetValorTagFromArreglo(lista, ficha.tags(), true, true, ind, pos, contador).trimmed();
}

}  // namespace

void CargaInicial(records::HojaCaptura &HojaCaptura, records::DatosFicha &ficha, const QString &EtiquetasFormato)
{
    HojaCaptura.Eliminar();
    const QString lista = EtiquetasFormato.isEmpty() ? core::config().EtiquetasFormatoActual : EtiquetasFormato;
    const QString definicion = search::GeneraXMLFormatoCaptura(lista, ficha.idtipomaterial == 16);
    // The worksheet reports a definition it cannot read itself.
    HojaCaptura.CargarXML(definicion, false);
    LlenaCapturaConFicha(HojaCaptura, ficha);
}

void LlenaCapturaConFicha(records::HojaCaptura &HojaCaptura, records::DatosFicha &ficha)
{
    QCoreApplication::processEvents();
    HojaCaptura.Reacomodar();
    HojaCaptura.Limpiar();
    const bool analitica = ficha.idtipomaterial == 16;
    // CountEtiquetas gives the index of the last row, not the number of rows, so the loop includes
    // it.
    const qint16 ultima = HojaCaptura.CountEtiquetas();
    for (qint16 r = 0; r <= ultima; ++r) {
        // Padding to three digits makes row number 20 look up as "020", the form the comparisons
        // below expect.
        const QString t = QStringLiteral("%1").arg(HojaCaptura.NumEtiqueta(r), 3, 10, QLatin1Char('0'));
        QString ind, pos;
        QString v = ValorTag(t, ficha, ind, pos);
        // In an analytic record the 240 row also shows tag 999, on a line of its own unless both
        // texts are equal. The second lookup shares `ind` and `pos`, so the row gets what that
        // lookup leaves in them.
        if (analitica && t == QLatin1String("240")) {
            const QString v2 = ValorTag(QStringLiteral("999"), ficha, ind, pos);
            if (!v2.isEmpty() && v2 != v)
                v = v.isEmpty() ? v2 : v + CRLF + v2;
        }
        HojaCaptura.EntradaEtiqueta(r, v);
        // Indicators go in by tag number, text and reference by row index; the two meet on the
        // same row as long as the tag has a single row.
        HojaCaptura.AsignaTagIndicador(qint16(t.toInt()), ind);
        HojaCaptura.AsignaTagContenidoRef(r, pos);
        if (!analitica && t == QLatin1String("020")) {
            if (v.isEmpty() && !ficha.isbn.isEmpty())
                HojaCaptura.EntradaEtiqueta(r, QStringLiteral("^a") + ficha.isbn);
            // The ISBN is emptied on reaching the 020 row whether or not it was needed there, so a
            // further 020 row cannot take it again. Under a format without 020 it stays in the
            // record.
            ficha.isbn.clear();
        }
    }
    // The cut waits until the loop is over because `ultima` and the indices in use do not allow
    // for inserted rows.
    SeparaOcurrencias(HojaCaptura, ficha);
    HojaCaptura.LockEtiquetas(true);
}

namespace {

// An 856 row cut where the record's own fields begin, when its subfields are the record's 856
// rows one for one: a field whose text stands before its link ("^yTexto^uA") keeps it, rather
// than giving it to the link before. Within a field each further link starts a row, as the
// save numbers it. Gives the rows added; -1, leaving the row to the cut at each link, when
// they do not match.
int SeparaCampos856(records::HojaCaptura &HojaCaptura, qint16 r, const QString &texto,
                     const records::DatosFicha &ficha)
{
    const QVector<search::Fila856> filas = search::Filas856(ficha);
    const QVector<qsizetype> marcas = records::MarcasSubcampo(texto);
    // Marks and record rows are paired by position, so their counts must agree and no text may
    // stand before the first mark.
    if (filas.size() != marcas.size() || marcas.isEmpty() || marcas.first() != 0)
        return -1;
    const auto esLiga = [&](int k) { return filas[k].codigo.toLower() == u'u'; };
    // `inicios` lists the subfields that open a row, and `conLiga` tells whether the row being
    // gathered already has a link. With subfields y, u, u in a single field, the first u joins the
    // y and the second opens a row: inicios becomes {0, 2}.
    QVector<int> inicios{0};
    bool conLiga = esLiga(0);
    for (int k = 1; k < filas.size(); ++k) {
        if (filas[k].abre || (esLiga(k) && conLiga)) {
            inicios.append(k);
            conLiga = false;
        }
        conLiga = conLiga || esLiga(k);
    }
    // One field with at most one link needs no cut; 0 rather than -1 also keeps the caller from
    // trying the cut at each link.
    if (inicios.size() < 2)
        return 0;
    const auto pieza = [&](int n) {
        const qsizetype desde = marcas[inicios[n]];
        const qsizetype hasta = n + 1 < inicios.size() ? marcas[inicios[n + 1]] : texto.size();
        return texto.mid(desde, hasta - desde);
    };
    HojaCaptura.EntradaEtiqueta(r, pieza(0));
    for (int n = 1; n < inicios.size(); ++n) {
        HojaCaptura.InsertaEtiqueta(qint16(r + n));
        // An inserted row starts with the indicators of the row above, so the record's own replace
        // them.
        HojaCaptura.EntradaEtiquetaInd(qint16(r + n), filas[inicios[n]].indicadores);
        HojaCaptura.EntradaEtiqueta(qint16(r + n), pieza(n));
    }
    return int(inicios.size()) - 1;
}

}  // namespace

void SeparaOcurrencias(records::HojaCaptura &HojaCaptura, const records::DatosFicha &ficha)
{
    // The limit is read again on each pass because insertions raise it. Rows added by the general
    // cut are visited too, but with a single mark they give fewer than three pieces and stay as
    // they are.
    for (qint16 r = 0; r <= HojaCaptura.CountEtiquetas(); ++r) {
        const qint16 tag = HojaCaptura.NumEtiqueta(r);
        const QString texto = HojaCaptura.ValorEtiqueta(r);
        if (const int nuevas = tag == 856 ? SeparaCampos856(HojaCaptura, r, texto, ficha) : -1; nuevas >= 0) {
            // The new 856 rows are skipped: one piece compared with all the record's 856 rows
            // would no longer match and could be cut again.
            r = qint16(r + nuevas);
            continue;
        }
        if (tag == 260 && texto.indexOf(QLatin1String(";^a"), 2) >= 0)
            continue;
        QString c = QStringLiteral("a");
        if (tag == 856)
            c = QStringLiteral("u");
        else if (tag == 502 && records::PosicionMarca(texto, u'b') >= 0)
            c = QStringLiteral("b");
        const QStringList partes = records::CortaEnMarca(texto, c[0], Qt::CaseInsensitive);
        // "^aA^aB" cuts into an empty piece, "A" and "B", so fewer than three pieces means at most
        // one occurrence.
        if (partes.size() < 3)
            continue;
        const int f = partes.at(0).isEmpty() ? 1 : 0;
        // Notes and links keep their line breaks.
        const bool quitarSaltos = c != QLatin1String("u") && !(tag >= 500 && tag <= 599);
        auto parte = [&](int i) {
            QString p = partes.at(i);
            if (quitarSaltos)
                p.remove(CRLF);
            return p;
        };
        // An 856's subfields before its first link belong to that link ("^3 1990-2000 ^uA ^uB"
        // keeps its "^3" with "^uA"), as the record holds them.
        const bool junto = tag == 856 && !partes.at(0).isEmpty()
                           && records::MarcasSubcampo(partes.at(0)).value(0, -1) == 0;
        const int primera = junto ? 1 : f;
        HojaCaptura.EntradaEtiqueta(r, junto  ? parte(0) + QStringLiteral("^") + c + parte(1)
                                       : f == 0 ? parte(f)
                                                : QStringLiteral("^") + c + parte(f));
        qint16 k = 1;
        for (int n = primera + 1; n < partes.size(); ++n) {
            HojaCaptura.InsertaEtiqueta(qint16(r + k));
            // Piece 0 is what precedes the first mark, so piece n is the nth occurrence and n
            // picks its indicators in the record.
            HojaCaptura.EntradaEtiquetaInd(qint16(r + k), search::ValorSubcampoFicha(ficha, tag, c, qint16(n)));
            HojaCaptura.EntradaEtiqueta(qint16(r + k), QStringLiteral("^") + c + parte(n));
            ++k;
        }
    }
}

}  // namespace q9::capture
