/*
 * Turns a worksheet row's text into editable entries and back again. Reading runs the MARC
 * assistant, cuts the result at each "^" and, for 6xx and 7xx tags, separates a heading numeral
 * from the text. Writing puts the code, the numeral with its point and the text together again.
 * Sorting is a separate step between the two, and the written text follows whatever order the list
 * then has.
 */
#include "editor/entradas_tag.h"

#include "core/vb.h"
#include "records/asistente_marc.h"
#include "records/textos_marc.h"

#include <algorithm>

namespace q9::editor {

namespace {
using q9::core::vb::CRLF;
}

RenglonTag LeerRenglonTag(const QString &tag, const QString &indicadores, const QString &contenidoOriginal,
                          const QString &contenidoRef)
{
    RenglonTag r;
    QString contenido = contenidoOriginal;
    // Under two characters there is no room for "^" and a code, so the row gives no entries and
    // skips the assistant.
    if (contenido.size() < 2) {
        r.contenido = contenido;
        return r;
    }
    // The assistant takes the tag as decimal text without leading zeros.
    QString tagTexto = QString::number(tag.toInt());
    QString antes, despues;
    records::AsistenteMARC(tagTexto, contenido, antes, despues);
    if (!contenido.isEmpty() && contenidoRef.isEmpty())
        r.reescribir = true;
    contenido = antes + contenido + despues;
    r.contenido = contenido;
    const QString ind = indicadores.isEmpty() ? QStringLiteral("##") : indicadores;

    // Plain text has no code of its own: it is subfield a.
    if (!contenido.startsWith(QLatin1Char('^')))
        contenido = QStringLiteral("^a") + contenido;
    contenido = QStringLiteral("^") + contenido.mid(1).replace(QLatin1Char('^'), CRLF + QStringLiteral("^"));

    // Only the first indicator pair is read, and each entry gets it.
    const QString primerInd = ind.split(CRLF).value(0);
    const bool de6o7 = tag.startsWith(QLatin1Char('6')) || tag.startsWith(QLatin1Char('7'));
    const QStringList lineas = contenido.split(CRLF);
    for (int i = 0; i < lineas.size(); ++i) {
        const QString &linea = lineas[i];
        const int p = linea.indexOf(QLatin1Char('.')) + 1;  // 1-based, 0 when absent
        QString candidato;
        if (p >= 1 && de6o7) {
            r.numeral = RenglonTag::Numeral::Habilitado;
            // In "^aIV.Texto" the point is at p = 5, so mid(2, 2) gives "IV"; the limit on p
            // allows six characters at most.
            if (p < 10)
                candidato = linea.mid(2, p - 3);
        } else if (p >= 1) {
            r.numeral = RenglonTag::Numeral::Deshabilitado;
        }
        // From tag 700 up the candidate must read as a Roman number from 1 to 19; otherwise it
        // stays in the text.
        if (!candidato.isEmpty() && tag.toInt() > 699) {
            const qint16 v = records::RomanoANumero(candidato);
            if (v < 1 || v > 19)
                candidato.clear();
        }
        EntradaTag e;
        e.numero = QString::number(i + 1);
        e.indicador = primerInd;
        e.subcampo = linea.mid(1, 1);
        e.numeral = candidato;
        if (!candidato.isEmpty()) {
            // Skips "^", the code, the numeral and its point: 2 + 3 = 5 leaves "Texto".
            e.contenido = linea.mid(candidato.size() + 3);
        } else {
            e.contenido = linea.mid(2);
            if (e.contenido.startsWith(QLatin1Char('-')))
                e.contenido.remove(0, 1);
        }
        r.entradas.append(e);
    }
    return r;
}

void OrdenarPorSubcampo(QVector<EntradaTag> &entradas)
{
    // Equal codes keep their relative order, and `numero` still holds the number from before the
    // sort.
    std::stable_sort(entradas.begin(), entradas.end(),
                     [](const EntradaTag &a, const EntradaTag &b) { return a.subcampo < b.subcampo; });
}

TextoRenglon EscribirRenglonTag(const QVector<EntradaTag> &entradas)
{
    QStringList ind, lineas;
    for (const EntradaTag &e : entradas) {
        ind << e.indicador;
        QString numeral = e.numeral.trimmed();
        // Reading took the point off, so it is put back unless the numeral already ends in one.
        if (!numeral.isEmpty() && !numeral.endsWith(QLatin1Char('.')))
            numeral += QLatin1Char('.');
        lineas << QStringLiteral("^") + e.subcampo + numeral + e.contenido;
    }
    return {ind.join(CRLF), lineas.join(CRLF)};
}

}  // namespace q9::editor
