/// How the shipment windows open one another: the shipment window opens the administrator
/// and the free copy report, the administrator opens the shipment modifier.
#pragma once

#include <QString>

class QWidget;

namespace q9::workflow::ui {

class VentanaEnvios;

/// Shows the shipment administrator ("G1EN_1") modally with its `modoCarga` ("INDUCIDO"
/// from the shipment window: it opens on `envios`' selected existing shipment). `envios`,
/// null when the administrator is opened without a shipment window, is the window a
/// reprint goes through.
void AbrirAdministradorEnvios(QWidget *dueno, VentanaEnvios *envios, const QString &modoCarga);

/// Shows the free copy report ("G1EN_2") modally; control returns when it closes.
void MostrarReporteLibre(QWidget *dueno);

/// The shipment modifier's inputs ("G1EN_11"): the shipment and its row's values. The
/// window builds the query of the shipment's copies itself; without `conDetalle` it lists
/// nothing (as an empty copies query did).
struct DatosModificarEnvio {
    qint32 elIDenvioMOD = 0;
    bool conDetalle = true;
    QString lIDenviador;
    qint32 LBiblioteca = 0;
    qint32 lTitulos = 0;
    qint32 lEjemp = 0;
};

/// Shows the shipment modifier modally; the caller re-reads the database when it returns.
void MostrarModificarEnvio(QWidget *dueno, const DatosModificarEnvio &datos);

}  // namespace q9::workflow::ui
