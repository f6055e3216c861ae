/// Files the tests write, read back whole or through an outside tool (xmllint, iconv, unzip …).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace q9::pruebas {

inline QByteArray LeerArchivo(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Runs a tool: false when it is not installed. `salida` receives its standard output and
/// `codigo` its exit code (-1 when it did not finish within 30 s).
inline bool Herramienta(const QString &programa, const QStringList &argumentos, QByteArray &salida, int &codigo,
                        QByteArray *errores = nullptr)
{
    codigo = -1;
    const QString ruta = QStandardPaths::findExecutable(programa);
    if (ruta.isEmpty())
        return false;
    QProcess p;
    p.start(ruta, argumentos);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        return true;
    }
    codigo = p.exitCode();
    salida = p.readAllStandardOutput();
    if (errores)
        *errores = p.readAllStandardError();
    return true;
}

}  // namespace q9::pruebas
