/*
 * Sets up a QPrinter that writes PDF and reads a PDF's text back through the pdftotext tool.
 */
#include "support/pdf_prueba.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

namespace q9::pruebas {

std::unique_ptr<QPrinter> ImpresoraPdf(const QString &ruta)
{
    auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    impresora->setOutputFormat(QPrinter::PdfFormat);
    impresora->setOutputFileName(ruta);
    impresora->setPageOrientation(QPageLayout::Landscape);
    return impresora;
}

QString TextoPdf(const QString &ruta)
{
    const QString herramienta = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (herramienta.isEmpty())
        return {};
    QProcess p;
    p.start(herramienta, {ruta, QStringLiteral("-")});
    // A failed start, a run past 20 s or a nonzero exit code gives a text that is empty but not
    // null, unlike the missing tool above.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("");
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace q9::pruebas
