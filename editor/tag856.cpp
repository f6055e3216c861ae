#include "editor/tag856.h"
#include "core/vb.h"

#include <QRegularExpression>

namespace q9::editor {

namespace {
using q9::core::vb::CRLF;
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
    for (int k = t.indexOf(CRLF); k >= 0; k = t.indexOf(CRLF, k + 2))
        if (k + 2 < t.size() && t.at(k + 2) != QLatin1Char('^'))
            t.insert(k + 2, QStringLiteral("^u"));
    t.replace(CRLF, QStringLiteral(" "));
    QVector<Liga856> ligas;
    QStringList previos;  // subfields before the first address
    int n = 0;
    for (const QString &pieza : t.split(QLatin1Char('^'))) {
        if (pieza.trimmed().isEmpty())
            continue;
        const QChar codigo = pieza.at(0);
        const QString valor = pieza.mid(1).trimmed();
        if (codigo == QLatin1Char('u')) {
            Liga856 l;
            l.num = ++n;
            l.url = valor;
            l.otros = previos;
            previos.clear();
            ligas.append(l);
            continue;
        }
        if (ligas.isEmpty()) {
            previos << QLatin1Char('^') + codigo + valor;
            continue;
        }
        Liga856 &l = ligas.last();
        if (codigo == QLatin1Char('y'))
            l.desc = valor;
        else if (codigo == QLatin1Char('q'))
            l.tipo = valor;
        else if (codigo == QLatin1Char('2'))
            l.protocolo = valor;
        else
            l.otros << QLatin1Char('^') + codigo + valor;
    }
    QVector<Liga856> r;
    for (Liga856 l : ligas) {
        if (l.url.trimmed().isEmpty())
            continue;
        const int blanco = l.url.indexOf(QLatin1Char(' '));
        if (blanco >= 0) {
            l.desc = (l.desc + QLatin1Char(' ') + l.url.mid(blanco + 1)).trimmed();
            l.url = l.url.left(blanco);
        }
        r.append(l);
    }
    return r;
}

QString CodificaTag856(const QVector<Liga856> &ligas)
{
    QStringList lineas;
    for (const Liga856 &l : ligas) {
        lineas << QStringLiteral("^u") + l.url;
        if (!l.desc.isEmpty())
            lineas << QStringLiteral("^y") + l.desc;
        if (!l.tipo.isEmpty())
            lineas << QStringLiteral("^q") + l.tipo;
        if (!l.protocolo.isEmpty())
            lineas << QStringLiteral("^2") + l.protocolo;
        lineas << l.otros;
    }
    return lineas.join(CRLF);
}

QString TriplesTag856(const QVector<Liga856> &ligas)
{
    QString t;
    for (const Liga856 &l : ligas)
        t += QStringLiteral("^u") + l.url + QStringLiteral("^y") + (l.desc.isEmpty() ? QStringLiteral("_") : l.desc)
             + QStringLiteral("^q") + (l.tipo.isEmpty() ? QStringLiteral("URL") : l.tipo);
    return t;
}

bool EsRutaArchivo(const QString &direccion)
{
    static const QRegularExpression ruta(QStringLiteral("^[a-zA-Z\\\\][:\\\\]"));
    return ruta.match(direccion).hasMatch();
}

QString DireccionAgregada(const QString &tecleada, const QString &dominioBuscador, QString &vista)
{
    QString a = tecleada.trimmed();
    if (EsRutaArchivo(a)) {
        vista = QStringLiteral("file:///") + a;
        return a;
    }
    if (!a.contains(QLatin1String("http://")) && !a.contains(QLatin1String("http"))) {
        a = QStringLiteral("http://") + a;
        if (!a.endsWith(QLatin1Char('/')))
            a += QLatin1Char('/');
    }
    if (!dominioBuscador.isEmpty() && a.contains(dominioBuscador) && !a.endsWith(QLatin1Char('/')))
        a += QLatin1Char('/');
    vista = a;
    return a;
}

QString DireccionVista(const QString &direccion, QString &elURL)
{
    elURL = direccion;
    if (direccion.toLower().contains(QLatin1String("http://")))
        return direccion;
    if (EsRutaArchivo(direccion))
        return QStringLiteral("file:///") + direccion;
    if (direccion.contains(QLatin1String("http")))
        return direccion;
    elURL = QStringLiteral("http://") + direccion
            + (direccion.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"));
    return elURL;
}

}  // namespace q9::editor
