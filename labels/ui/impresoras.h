/// The label window's printers: the installed ones, the default one and the QPrinter a
/// job is printed on. Each is a replaceable function, so that a test can stand for a
/// machine without printers or print to a PDF file.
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
    /// A printer set up on the default printer in high resolution; null when none.
    std::function<std::unique_ptr<QPrinter>()> CrearImpresora;
};

/// The services in use; every slot left empty falls back to the system's printers.
ServiciosImpresion &impresion();
/// The system's printers (what an empty slot stands for).
QStringList ImpresorasInstaladas();
std::optional<DatosImpresora> ImpresoraPredeterminada();
std::unique_ptr<QPrinter> CrearImpresora();
/// A printer that writes a PDF file to `ruta`: a portrait Letter page with 0.125-inch
/// margins, in high resolution.
std::unique_ptr<QPrinter> ImpresoraPdfCarta(const QString &ruta);
/// Puts every slot back to the system's printers.
void RestablecerImpresion();

}  // namespace q9::labels::ui
