/// The label window's print targets: the installed printers, the default one, a PDF file,
/// and the QPrinter a job is printed on, always on the sheet's own Letter page. The
/// system's printers are replaceable functions, so that a test can stand for a machine
/// without printers, or with one whose default paper is another.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace q9::labels::ui {

struct DatosImpresora {
    QString nombre;
    QString puerto;
};

struct ServiciosImpresion {
    /// Names of the installed printers.
    std::function<QStringList()> Instaladas;
    /// The default printer; none when no printer is installed.
    std::function<std::optional<DatosImpresora>()> Predeterminada;
    /// A printer set up on the installed printer `nombre`, in high resolution; null when
    /// there is none of that name.
    std::function<std::unique_ptr<QPrinter>(const QString &nombre)> CrearImpresora;
};

/// The services in use; every slot left empty falls back to the system's printers.
ServiciosImpresion &impresion();
/// The system's printers (what an empty slot stands for).
QStringList ImpresorasInstaladas();
std::optional<DatosImpresora> ImpresoraPredeterminada();
/// The port (location) of the installed printer `nombre`.
QString PuertoDeImpresora(const QString &nombre);
/// The printer `nombre`, its page made the label sheet's (HojaCarta); null when none.
std::unique_ptr<QPrinter> CrearImpresora(const QString &nombre);

/// The print target beside the installed printers, as desktop print dialogs offer it.
inline const QString DestinoArchivoPdf = QStringLiteral("Archivo PDF");
/// The label sheet is a portrait Letter page (3 × 10 labels, 8.5 × 11 in): the printer
/// prints on that paper whatever its own default, keeping its margins.
void HojaCarta(QPrinter &impresora);
/// A printer that writes a PDF file to `ruta`: a portrait Letter page with 0.125-inch
/// margins, in high resolution.
std::unique_ptr<QPrinter> ImpresoraPdfCarta(const QString &ruta);
/// Puts every slot back to the system's printers.
void RestablecerImpresion();

}  // namespace q9::labels::ui
