/// Printing to a PDF file in tests, and the file's text read back with pdftotext.
#pragma once

#include <QString>

#include <memory>

class QPrinter;

namespace q9::pruebas {

/// A printer that writes a landscape PDF file to `ruta`.
std::unique_ptr<QPrinter> ImpresoraPdf(const QString &ruta);
/// The text pdftotext reads from the file; a null text when the tool is not installed
/// (the caller skips), an empty one when it fails.
QString TextoPdf(const QString &ruta);

}  // namespace q9::pruebas
