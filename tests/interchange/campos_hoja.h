// Records of the import tests written as the worksheet holds their fields, and the same
// records as an ISO 2709 record and as a QRV file.
#pragma once

#include "registros_prueba.h"

#include "core/codificacion.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace q9::pruebas {

/// One field: tag, indicators ("#" blank), text with "^x" marks.
struct CampoHoja {
    int tag;
    const char *ind, *texto;
};

/// The fields as one ISO 2709 record, UTF-8.
inline QByteArray RegistroUTF8(const QList<CampoHoja> &campos)
{
    QList<marc::Campo> c;
    for (const CampoHoja &f : campos) {
        QString datos = QString::fromUtf8(f.ind) + QString::fromUtf8(f.texto);
        c.append({QStringLiteral("%1").arg(f.tag, 3, 10, QLatin1Char('0')).toLatin1(),
                  datos.replace(u'#', u' ').replace(u'^', QChar(0x1F)).toUtf8()});
    }
    return marc::RegistroISO("nam a", c);
}

/// The records in a QRV file of this program's version, numbered from 1.
inline QByteArray ArchivoQRVDeCampos(const QList<QList<CampoHoja>> &registros)
{
    QStringList l;
    int n = 0;
    for (const QList<CampoHoja> &campos : registros) {
        const QString numero = QString::number(++n);
        l << QStringLiteral("VVV}9.0 [{11}]") << QStringLiteral("001}") + numero << QStringLiteral("003}MX-QUIRVA")
          << QStringLiteral("040}MX-QUIRVA");
        for (const CampoHoja &f : campos)
            l << QStringLiteral("%1}").arg(f.tag, 3, 10, QLatin1Char('0')) + QString::fromUtf8(f.ind)
                     + QString::fromUtf8(f.texto);
        l << QStringLiteral("FFF}20240131 14:05:09") << QStringLiteral("AAA}") << QStringLiteral("TPM}1")
          << QStringLiteral("###}") + numero << QStringLiteral("{}");
    }
    return core::AWindows1252(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

}  // namespace q9::pruebas
