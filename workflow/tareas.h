/// Processing tasks: the received copies and the analysts they are assigned to. A task
/// row's state is not stored: it follows from which of its dates and record columns are set.
#pragma once

#include <QString>

namespace q9::workflow {

/// What decides a task row's state.
struct FilaTarea {
    bool fechaEnvio = false;     // fechaenviodpi set
    bool fechaRegistro = false;  // fecharegistroenfichadpi set
    bool idficha = false;
    bool fichaNo = false;
    bool idescuela = false;
    bool idbiblioteca = false;
};

/// "ENVIADO", "CAPTURADO", "ASIGNADO" or "nd", tested in that order.
QString EstadoDerivado(const FilaTarea &fila);

/// The same rule as a select-list item named "Estatus", followed by ", " (the assignments view).
QString ExpresionEstatus();

/// The administrator's condition for a state name ("ASIGNADO", "CAPTURADO", "ENVIADO",
/// "VANTREL"); empty for any other name, and for "VANTREL" off the home site.
QString CondicionEstado(const QString &estado, bool sedeCentral);

/// The rows of this module's own workflow.
inline const QString CondicionOrigenPropio = QStringLiteral("origen like 'Q9%'");

}  // namespace q9::workflow
