/// The loans module's overdue-loan alerts that the main bar carries: today's alert count,
/// hurrying the fresh rows, and the run that writes one e-mail alert row per borrower.
/// Nothing in this module starts them.
#pragma once

#include <QString>

#include <functional>

namespace q9::shell {

struct CuentaAlertas {
    bool leida = false;
    long alertas = 0;     // rows of today already sent
    long pendientes = 0;  // rows of today not sent yet
};
/// Today's alert rows; tells the mail service (NOTIFY) when some are unsent.
CuentaAlertas ContarAlertas();

/// Moves the fresh unsent rows of types 5 and 6 back 7 minutes so that they go now.
bool EnviarAlertasAhora(QString &error);

/// One alert run with the parameters of `tag` ("horizon date,unused,period[,…,sign]").
/// Does nothing unless the module type is 2. `sinMasBorrowers` is called when no borrower
/// is left. False when the run ended on an error.
bool CorridaAlertas(const QString &tag, const std::function<void()> &sinMasDeudores);

}  // namespace q9::shell
