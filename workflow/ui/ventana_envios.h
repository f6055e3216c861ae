/// What the shipment window ("G1EN_0") offers to the shipment administrator ("G1EN_1"):
/// the members and procedures of a reprint, and the way back to the administrator.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace q9::workflow::ui {

class VentanaEnvios {
public:
    virtual ~VentanaEnvios() = default;

    /// The shipment window itself.
    virtual QWidget *Ventana() = 0;

    /// The accession numbers of the working list, each between apostrophes, joined by commas.
    QString ListaNUMADQUIS;
    /// The shipment being reprinted and its "Fecha envío" text.
    qint32 IDEnvioModificando = 0;
    QString fechaEnvioModificando;
    /// True while the window shows a shipment reopened by the administrator.
    bool flgCargaEnvioExistente = false;
    /// Run by "&Terminar" on a reopened shipment once the window's own view is restored, in
    /// place of hiding the window: the administrator waiting for the reprint shows again.
    std::function<void()> RegresarAlAdministrador;

    /// Sets the caption of the window's "&Terminar" button.
    virtual void CaptionTerminar(const QString &caption) = 0;
    /// Switches the window to the listing of the shipment named by the members above.
    virtual void CargaEnvioExistente() = 0;
    /// Refills the list of existing shipments (listEnviosExistentes).
    virtual void MostrarEnviosExistentes() = 0;
    /// The shipment id of the row selected in listEnviosExistentes; 0 when none.
    virtual qint32 EnvioExistenteSeleccionado() const = 0;
};

}  // namespace q9::workflow::ui
