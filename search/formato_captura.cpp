/*
 * Builds a worksheet as XML text out of a larger dictionary document. The dictionary is parsed and
 * its entries are gathered with their numbers; the requested list is then consumed from the left
 * and matching entries are copied out in its order. The result is joined markup that is not parsed
 * again here.
 */
#include "search/formato_captura.h"

#include "core/configuracion.h"
#include "core/vb.h"
#include "core/xml.h"

#include <QList>
#include <QPair>

namespace q9::search {

QString GeneraXMLFormatoCaptura(const QString &etiquetas, bool ParaRevistas)
{
    using q9::core::vb::CRLF;
    QString r = QStringLiteral("<?xml version='1.0'?>") + CRLF;
    QString maestro = core::config().XMLEtiquetasLibros;
    // The parser receives a QString, which holds UTF-16, so a declaration that names UTF-7 is
    // replaced before parsing.
    maestro.replace(QStringLiteral("encoding=\"UTF-7\""), QStringLiteral("encoding='UTF-16'"));
    core::DocumentoXML doc;
    if (!doc.Cargar(maestro))
        return r;

    r += QStringLiteral("<marc>") + CRLF;
    const QList<core::NodoXML> aspecto = doc.Seleccionar(QStringLiteral("/marc/aspecto"));
    if (!aspecto.isEmpty())
        r += aspecto.first().Marcado() + CRLF;
    r += QStringLiteral("<etiquetas>") + CRLF;

    // Each entry's number (its first numero child, trimmed) and its markup, in document order.
    QList<QPair<QString, core::NodoXML>> capturas;
    for (const core::NodoXML &c : doc.Seleccionar(QStringLiteral("/marc/etiquetas/captura"))) {
        QString numero;
        for (const core::NodoXML &h : c.Hijos())
            if (h.Nombre() == QLatin1String("numero")) {
                numero = h.Texto();
                break;
            }
        capturas.append({numero, c});
    }
    const bool analitica = ParaRevistas && core::config().ActualizacionTag773 != QLatin1String("1");
    QString resto = etiquetas;
    while (!resto.isEmpty()) {
        QString entrada;
        const int coma = resto.indexOf(QLatin1Char(','));
        if (coma >= 0) {
            entrada = resto.left(coma);
            // Trimming acts on the whole remainder, not on each entry, and the comparison below is
            // exact: "245, 240 ,500" gives "245", "240 " and "500", and the second does not match
            // the number 240.
            resto = resto.mid(coma + 1).trimmed();
        } else {
            entrada = resto;
            resto.clear();
        }
        // The loop goes on after a match, so a number that stands twice in the dictionary gives
        // both entries; an absent one gives nothing.
        for (const auto &[numero, nodo] : capturas) {
            if (numero != entrada)
                continue;
            r += (analitica && entrada == QLatin1String("240") ? Captura240Analitica : nodo.Marcado()) + CRLF;
        }
    }
    r += QStringLiteral("</etiquetas>") + CRLF + QStringLiteral("</marc>") + CRLF;
    return r;
}

}  // namespace q9::search
