/// Saving a reception: the batch, one task row per assigned copy and, for a shipment from
/// acquisitions, the copies' and the shipment's marks, all in one transaction.
#pragma once

#include "workflow/asignacion.h"
#include "workflow/mensajes.h"

#include <QList>
#include <QString>

namespace q9::workflow {

/// The reception window's values that the save reads.
struct DatosRecepcion {
    QList<AsignacionRecepcion> asignaciones;  // AsignacionesRecepcion, in List4 order
    int numEjemplares = 0;                    // NumEjemplaresRecepcion
    QString textoTitulos = QStringLiteral("0000");  // txtNumTitulos
    QString notas;                            // TxtNotas
    bool manual = false;                      // RecepcionManual
    bool compra = true;                       // OptSolDon(0)
    long long idEnvio = 0;                    // IdEnvioSeleccionado
    QString usuario;                          // UsuarioActual
};

struct ResultadoRecepcion {
    bool grabada = false;  // committed with at least one copy
    long long idRecepcion = 0;
    int insertados = 0;
    /// To show, in order, once the save is over (never while it holds its locks).
    QList<Mensaje> mensajes;
};

/// Lock key space of the reception numbering: every reception takes the same key.
inline const QString LlaveRecepciones = QStringLiteral("analisis.recepcionesdpi");

/// Titles saved: the value of the titles box, or the copy count when that is 0.
int TitulosAGrabar(const DatosRecepcion &d);

/// Writes the reception on ConexionBD. Copies are taken from the last assignment to the
/// first; a copy already received and assigned, or one whose row or mark does not go in,
/// is left out with its message while the rest go on. Any other failure writes nothing.
ResultadoRecepcion GrabarRecepcion(const DatosRecepcion &d);

/// After a save: "Continuar recibiendo material?"; true for Yes (a new reception window).
bool PreguntarOtraRecepcion();

}  // namespace q9::workflow
