// A heading field of the tests, written once for every road it takes: the worksheet's
// text, the ISO 2709 field and yaz-marcdump's line.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace q9::pruebas::marc {

struct CampoEncabezado {
    int tag;
    const char *indicadores;  // as the worksheet holds them ("#" blank)
    const char *subcampos;    // "$a…$d…" as the source has them
};

inline QString Tag(int tag) { return QStringLiteral("%1").arg(tag, 3, 10, QLatin1Char('0')); }

/// "$aUno$bDos" as the worksheet's "^aUno^bDos".
inline QString Hoja(const CampoEncabezado &e)
{
    return QString::fromUtf8(e.subcampos).replace(QLatin1Char('$'), QLatin1Char('^'));
}

/// The field in ISO 2709: indicators and subfields with their delimiters.
inline QByteArray Iso(const CampoEncabezado &e)
{
    return QByteArray(e.indicadores).replace('#', ' ') + QByteArray(e.subcampos).replace('$', '\x1F');
}

/// yaz-marcdump's line of the field: "600 10 $a Lincoln, Abraham, $d 1809-1865 …".
inline QString LineaYaz(const CampoEncabezado &e)
{
    QString r =
        Tag(e.tag) + QLatin1Char(' ') + QString::fromLatin1(e.indicadores).replace(QLatin1Char('#'), QLatin1Char(' '));
    for (const QString &p : QString::fromUtf8(e.subcampos).split(QLatin1Char('$'), Qt::SkipEmptyParts))
        r += QStringLiteral(" $") + p.left(1) + QLatin1Char(' ') + p.mid(1);
    return r;
}

}  // namespace q9::pruebas::marc
