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

std::unique_ptr<QPrinter> SistemaCrearImpresora()
{
    const std::optional<DatosImpresora> p = ImpresoraPredeterminada();
    if (!p)
        return nullptr;
    auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    impresora->setPrinterName(p->nombre);
    return impresora;
}

}  // namespace

ServiciosImpresion &impresion()
{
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

std::unique_ptr<QPrinter> CrearImpresora()
{
    return impresion().CrearImpresora ? impresion().CrearImpresora() : SistemaCrearImpresora();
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
