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

QString EscapaAtributoXML(const QString &texto)
{
    QString t = texto;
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
    t.replace(QStringLiteral("&lt;sup&gt;"), QStringLiteral("<sup>"));
    t.replace(QStringLiteral("&lt;/sup&gt;"), QStringLiteral("</sup>"));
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
