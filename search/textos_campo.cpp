/*
 * Prepares stored field text for display, in three independent groups of functions that keep
 * nothing between calls. For XML, element text goes through the attribute escaping, which first
 * drops what XML cannot hold, and only then gets its balanced superscripts back. For 856 links,
 * worksheet text is cut into subfields, the subfields are grouped into links, and a link is
 * reduced to a caption and an address. The remaining functions read rows of the record's tag array
 * or complete an address with a prefix.
 */
#include "search/textos_campo.h"

#include "core/vb.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace q9::search {

namespace vb = core::vb;

namespace {
using q9::core::vb::CRLF;
}

QString SinCaracteresNoXML(const QString &texto)
{
    QString t;
    t.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const char16_t u = c.unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        // A valid pair is copied whole and the extra ++i steps over its low half, so the test
        // below meets unpaired surrogates only.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            t += c;
            t += texto.at(++i);
            continue;
        }
        if (c.isSurrogate())
            continue;
        t += c;
    }
    return t;
}

QString RestauraMarcaBalanceada(const QString &texto, const QStringList &aperturas, const QStringList &cierres,
                                const QString &abre, const QString &cierra, Qt::CaseSensitivity cs)
{
    struct Pieza {
        qsizetype pos, largo;
        bool apertura;
        bool pareada = false;
    };
    QList<Pieza> piezas;
    // Finds the pieces left to right without overlap, trying openings before closings at each
    // position. The marks passed in must not be empty: an empty one matches without advancing i,
    // and the loop would not end.
    for (qsizetype i = 0; i < texto.size();) {
        bool hallada = false;
        for (int k = 0; k < 2 && !hallada; ++k)
            for (const QString &m : k == 0 ? aperturas : cierres)
                if (QStringView(texto).mid(i).startsWith(m, cs)) {
                    piezas.append({i, m.size(), k == 0});
                    i += m.size();
                    hallada = true;
                    break;
                }
        if (!hallada)
            ++i;
    }
    // Each closing takes the nearest opening left open before it.
    QList<int> abiertas;
    // abiertas is a stack of indexes into piezas. With two openings followed by one closing, the
    // closing pairs with the second opening and the first stays unpaired; a closing met with an
    // empty stack stays unpaired too.
    for (int k = 0; k < piezas.size(); ++k) {
        if (piezas[k].apertura) {
            abiertas.append(k);
        } else if (!abiertas.isEmpty()) {
            piezas[abiertas.takeLast()].pareada = true;
            piezas[k].pareada = true;
        }
    }
    QString t;
    qsizetype desde = 0;
    // An unpaired piece does not move desde, so it is copied unchanged along with the text before
    // the next paired piece, or with the tail after the loop.
    for (const Pieza &p : piezas) {
        if (!p.pareada)
            continue;
        t += QStringView(texto).mid(desde, p.pos - desde);
        t += p.apertura ? abre : cierra;
        desde = p.pos + p.largo;
    }
    t += QStringView(texto).mid(desde);
    return t;
}

QString EscapaAtributoXML(const QString &texto)
{
    QString t = SinCaracteresNoXML(texto);
    // The ampersand has to go first; done later, it would escape the ampersands of the entities
    // written by the other replacements.
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    t.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    t.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return t;
}

QString EscapaTextoXML(const QString &texto)
{
    QString t = EscapaAtributoXML(texto);
    // Runs on the escaped text, so it looks for the escaped form of the tags. A source text that
    // already spelled the entities is not taken for markup, because its ampersands have become
    // &amp; by now.
    t = RestauraMarcaBalanceada(t, {QStringLiteral("&lt;sup&gt;")}, {QStringLiteral("&lt;/sup&gt;")},
                                QStringLiteral("<sup>"), QStringLiteral("</sup>"));
    t.replace(CRLF, QStringLiteral("{{ENTER}}"));
    return vb::Trim(t);
}

QString ValorSubcampoFicha(const records::DatosFicha &ficha, qint16 tag, const QString &subcampo, qint16 ocurrencia)
{
    const records::Arreglo2D &a = ficha.etiquetas;
    if (ocurrencia <= 0 || !a.EsArreglo())
        return {};
    // Counts matching rows over the whole record in row order, not within one field. An empty
    // result can also mean that the row was found but its indicators are blank.
    int vistas = 0;
    for (int i = 0; i < a.Filas(); ++i) {
        if (a.Celda(records::EtqTag, i).toInt() != tag || a.Texto(records::EtqSubcampo, i) != subcampo)
            continue;
        if (++vistas == ocurrencia)
            return vb::Trim(a.Texto(records::EtqInd1, i) + a.Texto(records::EtqInd2, i));
    }
    return {};
}

QVector<Fila856> Filas856(const records::DatosFicha &ficha)
{
    const records::Arreglo2D &a = ficha.etiquetas;
    QVector<Fila856> filas;
    if (!a.EsArreglo() || a.Columnas() < 8)
        return filas;
    // Sets hay to false for a missing or null cell and also for one that is not a number, so such
    // values take no part in the comparisons below.
    const auto numero = [&](int columna, int fila, bool &hay) {
        const QVariant v = a.Celda(columna, fila);
        hay = v.isValid() && !v.isNull();
        return hay ? v.toString().toInt(&hay) : 0;
    };
    bool hayJerarquia = false, hayPosicion = false;
    int jerarquia = 0, posicion = 0;
    for (int i = 0; i < a.Filas(); ++i) {
        if (a.Celda(records::EtqTag, i).toInt() != 856)
            continue;
        // Rows holding just blanks and line breaks are skipped before the previous values are
        // updated, so they neither open a field nor affect where the next one opens.
        if (vb::Trim(vb::Trim(a.Texto(records::EtqDatos, i)).remove(vb::CRLF)).isEmpty())
            continue;
        bool conJ = false, conP = false;
        const int j = numero(records::EtqJerarquia, i, conJ), p = numero(records::EtqPosicion, i, conP);
        const QString codigo = a.Texto(records::EtqSubcampo, i);
        // With the same occurrence number and positions 1, 2, 1, the first and third rows open a
        // field. An equal position does not, and a number missing in either row leaves that
        // comparison out.
        filas.append({i, codigo.isEmpty() ? QChar(u' ') : codigo.at(0),
                      vb::Trim(a.Texto(records::EtqInd1, i) + a.Texto(records::EtqInd2, i)),
                      filas.isEmpty() || (conJ && hayJerarquia && j != jerarquia) || (conP && hayPosicion && p < posicion)});
        hayJerarquia = conJ;
        hayPosicion = conP;
        jerarquia = j;
        posicion = p;
    }
    return filas;
}

QString NormalizaURL(const QString &texto)
{
    QString t = vb::Trim(texto);
    // Any scheme ("ws:", "doi:", "https:") is kept as given; one letter is a drive.
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // Takes a colon among characters 4 to 10, or a scheme of two or more characters at the start,
    // as a sign that the address is complete.
    if (vb::Mid(t, 4, 7).contains(QLatin1Char(':')) || esquema.match(t).hasMatch())
        return t;
    const int http = static_cast<int>(t.lastIndexOf(QLatin1String("http://")));
    if (http >= 0)
        return t.mid(http);
    if (!t.contains(QLatin1Char('.')))
        return QStringLiteral("http://") + t;
    if (t.count(QLatin1Char('.')) >= 2 && !t.startsWith(QLatin1Char('.')))
        return QStringLiteral("http://") + t;
    if (t.left(2).contains(QLatin1Char(':')))
        return QStringLiteral("file://") + t;
    if (t.startsWith(QLatin1String("\\\\")) || t.startsWith(QLatin1String("//")))
        return QStringLiteral("file://") + t;
    // Must follow the test for a double separator, which marks a network path. A single leading
    // one is removed because the folder below supplies its own.
    if (t.startsWith(QLatin1Char('/')) || t.startsWith(QLatin1Char('\\')))
        t = t.mid(1);
    // Relative to the program's folder ("/" is the folder separator here).
    const QString carpeta = QCoreApplication::applicationDirPath();
    const bool conSeparador = carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\'));
    return QStringLiteral("file://") + carpeta + (conSeparador ? QString() : QStringLiteral("/")) + t;
}

QVector<Liga856> LigasTag856(const QVector<Subcampo> &subcampos)
{
    QVector<Liga856> ligas;
    QVector<Subcampo> previos;  // subfields before the first address
    int n = 0;
    // A subfield of a link: the first $y, $q and $2 take their places, a repeated one and any
    // other subfield go to its others.
    const auto agrega = [](Liga856 &l, const Subcampo &s) {
        const QChar c = s.codigo.toLower();
        QString *lugar = c == u'y' ? &l.desc : c == u'q' ? &l.tipo : c == u'2' ? &l.protocolo : nullptr;
        // An empty place is filled first. After that a repeated $y, $q or $2 is kept among the
        // others if it has data, and an empty repeat is dropped.
        if (lugar && lugar->isEmpty())
            *lugar = s.datos;
        else if (!lugar || !s.datos.isEmpty())
            l.otros << QStringLiteral("^") + s.codigo + records::DuplicaCircunflejos(s.datos);
    };
    for (const Subcampo &s : subcampos) {
        if (s.codigo.toLower() == u'u') {
            Liga856 l;
            l.num = ++n;
            l.url = s.datos;
            // Hands the waiting subfields to the first link and empties the list. If no $u ever
            // comes, they are discarded and the result is empty.
            for (const Subcampo &p : std::exchange(previos, {}))
                agrega(l, p);
            ligas.append(l);
        } else if (ligas.isEmpty()) {
            previos.append(s);
        } else {
            agrega(ligas.last(), s);
        }
    }
    QVector<Liga856> r;
    for (Liga856 l : ligas) {
        if (l.url.trimmed().isEmpty())
            continue;
        const qsizetype blanco = l.url.indexOf(QLatin1Char(' '));
        if (blanco >= 0) {
            l.desc = (l.desc + QLatin1Char(' ') + l.url.mid(blanco + 1)).trimmed();
            l.url = l.url.left(blanco);
        }
        r.append(l);
    }
    return r;
}

QVector<Liga856> DecodificaTag856(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    t.replace(QStringLiteral(" \\ "), QStringLiteral(" ") + CRLF);
    if (!t.startsWith(QLatin1Char('^')))
        t.prepend(QStringLiteral("^u"));
    // A line that does not begin with a subfield code is an address.
    for (qsizetype k = t.indexOf(CRLF); k >= 0; k = t.indexOf(CRLF, k + 2))
        if (k + 2 < t.size() && t.at(k + 2) != QLatin1Char('^'))
            t.insert(k + 2, QStringLiteral("^u"));
    // Only now can the breaks become blanks, since the loop above needs them to find where lines
    // begin.
    t.replace(CRLF, QStringLiteral(" "));
    QVector<Subcampo> subcampos;
    const QVector<qsizetype> marcas = records::MarcasSubcampo(t);
    for (qsizetype k = 0; k < marcas.size(); ++k) {
        const qsizetype p = marcas[k], fin = k + 1 < marcas.size() ? marcas[k + 1] : t.size();
        const QString pieza = t.mid(p + 1, fin - p - 1);
        // A mark with nothing but blanks after it is skipped, which also guarantees that at(0) has
        // a character to read as the code.
        if (!pieza.trimmed().isEmpty())
            subcampos.append({pieza.at(0), records::SinDuplicados(pieza.mid(1)).trimmed()});
    }
    return LigasTag856(subcampos);
}

LigaVista VistaLiga856(const Liga856 &liga)
{
    QString tipo = liga.tipo;
    // Character 29 and all blanks are taken out before comparing, so "P TA" counts as "PTA"; lower
    // case does not.
    tipo.remove(QChar(29));
    tipo = tipo.simplified().remove(QLatin1Char(' '));
    LigaVista v;
    v.direccion = liga.url;
    if (liga.desc != QLatin1String("_") && tipo != QLatin1String("PTA"))
        v.texto = liga.desc;
    if (v.texto.isEmpty())
        v.texto = v.direccion;
    return v;
}

}  // namespace q9::search
