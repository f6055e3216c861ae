#include "search/textos_campo.h"

#include "core/vb.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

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
    int vistas = 0;
    for (int i = 0; i < a.Filas(); ++i) {
        if (a.Celda(records::EtqTag, i).toInt() != tag || a.Texto(records::EtqSubcampo, i) != subcampo)
            continue;
        if (++vistas == ocurrencia)
            return vb::Trim(a.Texto(records::EtqInd1, i) + a.Texto(records::EtqInd2, i));
    }
    return {};
}

QString FormateaLigasTag856(const QString &texto)
{
    QString t = texto;
    if (t.contains(QLatin1Char('^'))) {
        for (const QString &c : {QStringLiteral("^u"), QStringLiteral("^q"), QStringLiteral("^y")})
            t.replace(c, CRLF + c, Qt::CaseInsensitive);
    } else {
        t = CRLF + t;
    }
    const QStringList partes = t.split(CRLF);
    QString r, u, y, q;
    const int ultima = static_cast<int>(partes.size()) - 1;
    for (int k = 1; k <= ultima; ++k) {
        switch (k % 3) {
        case 1: u = partes[k]; break;
        case 2: y = partes[k]; break;
        default: {
            q = partes[k];
            if (y == QLatin1String("_"))
                y.clear();
            q.remove(QLatin1Char(' '))
                .remove(CRLF)
                .remove(QLatin1Char('\r'))
                .remove(QLatin1Char('\t'))
                .remove(QChar(29));
            q = vb::Trim(q);
            if (q == QLatin1String("^qPTA") || q == QLatin1String("PTA")) {
                y.clear();
                q = QStringLiteral("PTA");
            }
            r += QLatin1Char('[') + vb::Trim(q) + QLatin1Char('{') + vb::Trim(y) + QStringLiteral("}]") + u;
            u.clear();
            y.clear();
            q.clear();
            if (k != ultima)
                r += QStringLiteral(" \\ ");
        }
        }
    }
    if (!vb::Trim(u).isEmpty()) {
        u = vb::Trim(u);
        if (!u.contains(QLatin1String("http"), Qt::CaseInsensitive))
            u = QStringLiteral("http://") + u;
    }
    if (!u.isEmpty())
        r = QStringLiteral("[URL{") + u + QStringLiteral("}]") + (r.contains(u, Qt::CaseInsensitive) ? r : u);
    return r;
}

namespace {

// The text without a leading subfield code ("^u"); a doubled "^" is a caret of the text.
QString sinCodigoInicial(const QString &texto)
{
    const QString t = vb::Trim(texto);
    if (t.size() >= 2 && t.at(0) == QLatin1Char('^') && t.at(1) != QLatin1Char('^'))
        return vb::Trim(t.mid(2));
    return t;
}

// "[type{text}]address" cut into its text and address; false for anything else.
bool cortaLiga(const QString &pieza, QString &texto, QString &direccion)
{
    if (!pieza.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype abre = pieza.indexOf(QLatin1Char('{'), 1);
    const qsizetype cierra = abre < 0 ? -1 : pieza.indexOf(QStringLiteral("}]"), abre + 1);
    if (cierra < 0)
        return false;
    texto = pieza.mid(abre + 1, cierra - abre - 1);
    direccion = pieza.mid(cierra + 2);
    return true;
}

}  // namespace

LigaVista LeeLigaTag856(const QString &pieza)
{
    QString texto, direccion = vb::Trim(pieza), interior, resto;
    if (cortaLiga(direccion, interior, resto)) {
        texto = interior;
        direccion = vb::Trim(resto);
        // A lone address put before links already read ("[URL{a}][{text}]a") is one of them.
        while (cortaLiga(direccion, interior, resto)) {
            texto = interior;
            direccion = vb::Trim(resto);
        }
    }
    LigaVista l;
    l.direccion = sinCodigoInicial(direccion);
    l.texto = sinCodigoInicial(texto);
    if (l.texto == QLatin1String("_") || l.texto.isEmpty())
        l.texto = l.direccion;
    return l;
}

QString NormalizaURL(const QString &texto)
{
    QString t = vb::Trim(texto);
    // Any scheme ("ws:", "doi:", "https:") is kept as given; one letter is a drive.
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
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
    if (t.startsWith(QLatin1Char('/')) || t.startsWith(QLatin1Char('\\')))
        t = t.mid(1);
    // Relative to the program's folder ("/" is the folder separator here).
    const QString carpeta = QCoreApplication::applicationDirPath();
    const bool conSeparador = carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\'));
    return QStringLiteral("file://") + carpeta + (conSeparador ? QString() : QStringLiteral("/")) + t;
}

}  // namespace q9::search
