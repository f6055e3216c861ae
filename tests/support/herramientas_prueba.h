/// Files the tests write, read back whole or through an outside tool (xmllint, iconv, unzip,
/// the office suite's PDF conversion, pdftotext …).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>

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

/// Converts a document to PDF with the office suite, headless. Every conversion of the test
/// program shares one profile, in a temporary folder removed when the program ends (a first
/// start, which builds it, costs most). The test asks the watchdog for the conversion's
/// wait, 3 minutes at most, and 30 s more for what it does with the PDF; the wait is what it
/// was given, less those 30 s, so that a suite that hangs fails the test by its name. The
/// suite runs in a process group of its own, killed whole at the deadline and when the test
/// program dies. The PDF's path in `carpeta`, or empty with `error`; `falta` when the suite
/// is not installed.
QString ConvertirAPdf(const QString &documento, const QString &carpeta, QString &error, bool *falta = nullptr);

/// A word of a PDF page and its box, in points from the page's top left corner.
struct PalabraPdf {
    int pagina = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QString texto;
};

/// The words of a PDF with their boxes (pdftotext -bbox), and each page's width and height;
/// false when pdftotext is not installed or fails.
inline bool PalabrasPdf(const QString &pdf, QList<PalabraPdf> &palabras, QList<QSizeF> *paginas = nullptr)
{
    QByteArray salida;
    int codigo = -1;
    if (!Herramienta(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, salida, codigo)
        || codigo != 0)
        return false;
    static const QRegularExpression pagina(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    static const QRegularExpression palabra(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    int n = 0;
    for (const QString &linea : QString::fromUtf8(salida).split(QLatin1Char('\n'))) {
        if (const auto m = pagina.match(linea); m.hasMatch()) {
            ++n;
            if (paginas)
                *paginas << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        } else if (const auto w = palabra.match(linea); w.hasMatch()) {
            palabras << PalabraPdf{n,
                                   w.captured(1).toDouble(),
                                   w.captured(2).toDouble(),
                                   w.captured(3).toDouble(),
                                   w.captured(4).toDouble(),
                                   w.captured(5)};
        }
    }
    return true;
}

}  // namespace q9::pruebas
