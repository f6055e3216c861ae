/*
 * Lists, describes and creates printers through a table of replaceable functions shared by the
 * whole process. The lookups try that table first and turn to QPrinterInfo where a slot is empty;
 * a printer created by name then gets the Letter page, whichever side made it. The PDF target
 * bypasses the table and sets its own page and margins.
 */
#include "labels/ui/impresoras.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace q9::labels::ui {

namespace {

QStringList SistemaInstaladas() { return QPrinterInfo::availablePrinterNames(); }

std::optional<DatosImpresora> SistemaPredeterminada()
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // No default set: the first installed printer stands in.
        const QList<QPrinterInfo> todas = QPrinterInfo::availablePrinters();
        if (todas.isEmpty())
            return std::nullopt;
        info = todas.first();
    }
    return DatosImpresora{info.printerName(), info.location()};
}

std::unique_ptr<QPrinter> SistemaCrearImpresora(const QString &nombre)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(nombre);
    if (info.isNull())
        return nullptr;
    auto impresora = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    return impresora;
}

}  // namespace

ServiciosImpresion &impresion()
{
    // Handed out by reference and alive for the whole run, so a slot assigned by one caller
    // affects later calls until RestablecerImpresion.
    static ServiciosImpresion s;
    return s;
}

QStringList ImpresorasInstaladas()
{
    return impresion().Instaladas ? impresion().Instaladas() : SistemaInstaladas();
}

std::optional<DatosImpresora> ImpresoraPredeterminada()
{
    return impresion().Predeterminada ? impresion().Predeterminada() : SistemaPredeterminada();
}

QString PuertoDeImpresora(const QString &nombre)
{
    const std::optional<DatosImpresora> predeterminada = ImpresoraPredeterminada();
    // The default printer's port comes from the service, so a replaced Predeterminada answers for
    // it; other names are looked up in Qt.
    if (predeterminada && predeterminada->nombre == nombre)
        return predeterminada->puerto;
    return QPrinterInfo::printerInfo(nombre).location();
}

std::unique_ptr<QPrinter> CrearImpresora(const QString &nombre)
{
    std::unique_ptr<QPrinter> p =
        impresion().CrearImpresora ? impresion().CrearImpresora(nombre) : SistemaCrearImpresora(nombre);
    // Null, for an unknown name, passes through without touching the page.
    if (p)
        HojaCarta(*p);
    return p;
}

void HojaCarta(QPrinter &impresora)
{
    impresora.setPageOrientation(QPageLayout::Portrait);
    impresora.setPageSize(QPageSize(QPageSize::Letter));
}

std::unique_ptr<QPrinter> ImpresoraPdfCarta(const QString &ruta)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(ruta);
    p->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                 QMarginsF(0.125, 0.125, 0.125, 0.125), QPageLayout::Inch));
    return p;
}

void RestablecerImpresion() { impresion() = ServiciosImpresion{}; }

}  // namespace q9::labels::ui
