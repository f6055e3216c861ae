/*
 * Builds and cleans pieces of text for the catalogue card. Writing the illustration terms and
 * removing them share one table, so a changed term affects both directions. The subject list is
 * the one part that queries the database; the rest works on the strings it is given.
 */
#include "search/textos_tarjeta.h"

#include "core/conexion.h"
#include "core/vb.h"

#include <QList>
#include <QPair>

namespace q9::search {

namespace vb = core::vb;

namespace {

using q9::core::vb::CRLF;

// Built on the first call and then shared by reference. Removal matches a term anywhere in a text,
// so a new term that is part of another would make the result depend on the order here.
const QList<QPair<QChar, QString>> &terminos()
{
    static const QList<QPair<QChar, QString>> t = {
        {QLatin1Char('A'), QStringLiteral("il.")},
        {QLatin1Char('B'), QStringLiteral("mapas")},
        {QLatin1Char('C'), QStringLiteral("retrs.")},
        {QLatin1Char('D'), QStringLiteral("diagr.")},
        {QLatin1Char('E'), QStringLiteral("planos")},
        {QLatin1Char('F'), QStringLiteral("láminas")},
        {QLatin1Char('G'), QStringLiteral("música")},
        {QLatin1Char('H'), QStringLiteral("facsíms.")},
        {QLatin1Char('I'), QStringLiteral("escudos de armas")},
        {QLatin1Char('J'), QStringLiteral("tablas genealógicas")},
        {QLatin1Char('K'), QStringLiteral("formularios")},
        {QLatin1Char('L'), QStringLiteral("muestras")},
        {QLatin1Char('M'), QStringLiteral("fonodiscos")},
        {QLatin1Char('O'), QStringLiteral("fotografías")},
        {QLatin1Char('P'), QStringLiteral("material iluminado")},
    };
    return t;
}

}  // namespace

QString TextoIlustraciones(const QString &codigos)
{
    QString r;
    // Terms follow the order of the codes, not of the table: "ba#" gives "mapas, il.". Unknown
    // codes add nothing, and a repeated code repeats its term.
    for (const QChar c : vb::Trim(codigos)) {
        for (const auto &[codigo, termino] : terminos()) {
            if (codigo != c.toUpper())
                continue;
            r += (r.isEmpty() ? QString() : QStringLiteral(", ")) + termino;
            break;
        }
    }
    return r;
}

QString QuitaTextosIlustracion(QString &texto)
{
    for (const auto &par : terminos()) {
        texto.remove(par.second + QLatin1Char(','));
        texto.remove(par.second);
    }
    // Blanks around the removed terms stay: "il., mapas" leaves two blanks, so a caller that tests
    // for emptiness has to trim.
    texto.remove(QLatin1Char(','));
    return texto;
}

QString ListaTemasFicha(qint32 idficha, const QString &modo)
{
    if (idficha <= 0)
        return {};
    long cuenta = 0;
    QString error;
    // The order by tag and row id matters, because the loop below appends each subdivision to
    // whatever heading came last.
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("select idficha, etiquetasinfo, subcampo FROM analisis.etiquetasmarc WHERE idficha=")
            + QString::number(idficha)
            + QStringLiteral(" and numetiqueta between 600 and 699 AND subcampo IN ('a','x','v','y', 'z') ORDER BY "
                             "numetiqueta, idregistro;"),
        cuenta, error);
    // A failed query returns the same empty text as a record without subjects, and the error is
    // not passed on.
    if (!error.isEmpty() || !rs.valido())
        return {};
    QString r;
    int numero = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        // Rows a "Arte", x "Historia", a "Música" give "1. Arte-Historia" and, on a new line, "2.
        // Música". Only an "a" row advances the number.
        if (rs.Texto(QStringLiteral("subcampo")) == QLatin1String("a")) {
            if (!r.isEmpty())
                r += CRLF;
            r += QString::number(++numero) + QStringLiteral(". ");
        } else {
            r += QLatin1Char('-');
        }
        r += rs.Texto(QStringLiteral("etiquetasinfo"));
    }
    // Done on the finished text, so line breaks inside the stored headings are converted as well.
    if (modo != QLatin1String("texto"))
        r.replace(CRLF, QStringLiteral("<br />"));
    return r;
}

QString AgregaTituloAlternativo(const QString &alternativo, const QString &titulo)
{
    if (vb::Trim(alternativo).isEmpty() || vb::Trim(titulo).isEmpty())
        return titulo;
    // Only the first slash separates title from responsibility; later ones stay in the second
    // part. "Obra / Autor" with "Otra" gives "Obra, ó, Otra / Autor".
    const int p = static_cast<int>(titulo.indexOf(QLatin1Char('/')));
    if (p < 0)
        return vb::Trim(titulo) + QStringLiteral(", ó, ") + vb::Trim(alternativo);
    return vb::Trim(titulo.left(p)) + QStringLiteral(", ó, ") + vb::Trim(alternativo) + QStringLiteral(" / ")
           + vb::Trim(titulo.mid(p + 1));
}

}  // namespace q9::search
