/*
 * Writes the links of tag 856 as subfield text and normalises link addresses for storing and
 * preview. Both address functions rely on EsRutaArchivo to keep file paths from being given a web
 * prefix. They hand back two forms, one to keep and one to show, which differ only for paths.
 */
#include "editor/tag856.h"
#include "core/vb.h"
#include "records/textos_marc.h"

#include <QRegularExpression>

namespace q9::editor {

namespace {
using q9::core::vb::CRLF;
}

QString CodificaTag856(const QVector<Liga856> &ligas)
{
    QStringList lineas;
    for (const Liga856 &l : ligas) {
        lineas << QStringLiteral("^u") + records::DuplicaCircunflejos(l.url);
        if (!l.desc.isEmpty())
            lineas << QStringLiteral("^y") + records::DuplicaCircunflejos(l.desc);
        if (!l.tipo.isEmpty())
            lineas << QStringLiteral("^q") + records::DuplicaCircunflejos(l.tipo);
        if (!l.protocolo.isEmpty())
            lineas << QStringLiteral("^2") + records::DuplicaCircunflejos(l.protocolo);
        // The other subfields go in as they are, without the doubling applied to the values above.
        lineas << l.otros;
    }
    return lineas.join(CRLF);
}

bool EsRutaArchivo(const QString &direccion)
{
    // A letter or backslash, then a colon or backslash: "C:" matches, "ht" does not.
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
