// yaz-marcdump and the sample files, for the tests of the ISO 2709 reader and writer.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace q9::pruebas::marc {

inline QString CarpetaPymarc() { return QStringLiteral(QUIRVA_TESTDATA "/marc"); }

inline bool HayYazMarcdump() { return !QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump")).isEmpty(); }

/// Runs yaz-marcdump with `argumentos`; its standard output, and the error output after it
/// when `conErrores`.
inline QByteArray YazMarcdump(const QStringList &argumentos, bool conErrores = false)
{
    QProcess p;
    if (conErrores)
        p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("yaz-marcdump"), argumentos);
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

/// What `yaz-marcdump -n` says of a file: empty when it reads it without a warning.
inline QByteArray Advertencias(const QString &ruta)
{
    return YazMarcdump({QStringLiteral("-n"), ruta}, true).trimmed();
}

struct RegistroYaz {
    QByteArray lider;
    QList<QByteArray> campos;  // one line per field: tag, blank, the rest
};

/// The records of `yaz-marcdump -o line` (its own notes in brackets left out).
inline QList<RegistroYaz> LeeLineasYaz(const QString &ruta, const QStringList &extra = {})
{
    QList<RegistroYaz> r;
    bool nuevo = true;
    for (const QByteArray &linea :
         YazMarcdump(extra + QStringList{QStringLiteral("-o"), QStringLiteral("line"), ruta}).split('\n')) {
        if (linea.isEmpty()) {
            nuevo = true;
            continue;
        }
        if (linea.startsWith('('))
            continue;
        if (nuevo) {
            r.append(RegistroYaz{linea, {}});
            nuevo = false;
        } else {
            r.back().campos.append(linea);
        }
    }
    return r;
}

/// The subfields of a data field's text ("^a…", with line breaks before marks, "^^" a
/// caret of the data) in yaz-marcdump's line form: " $a …". That form shows no text
/// before the first mark.
inline QString LineaSubcampos(QString datos)
{
    datos.replace(QStringLiteral("\r\n^"), QStringLiteral("^"));
    QString r;
    bool marcado = false;
    for (qsizetype i = 0; i < datos.size(); ++i) {
        if (datos[i] != QLatin1Char('^')) {
            if (marcado)
                r += datos[i];
        } else if (i + 1 < datos.size() && datos[i + 1] == QLatin1Char('^')) {
            if (marcado)
                r += QLatin1Char('^');
            ++i;
        } else {
            r += QStringLiteral(" $") + datos.mid(i + 1, 1) + QLatin1Char(' ');
            marcado = true;
            ++i;
        }
    }
    return r;
}

}  // namespace q9::pruebas::marc
