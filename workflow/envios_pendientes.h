/// The pending acquisitions shipments of the reception's first step: their query and what
/// is read back from one listed line.
#pragma once

#include <QString>

namespace q9::workflow {

/// Shipments with a copy neither received nor dated, oldest first; one line each when the
/// list helper joins the columns: number padded to the largest one's width, counts, "<.>",
/// requests "<n>" notes, state.
extern const QString ConsultaEnviosPendientes;

/// The description of a shipment line's text after "<.>": requests one per line, then the
/// notes and state after "  Incluyendo: ". `cadena` is cut before "<n>" when notes follow.
QString DescripcionRecepcion(QString &cadena);
/// The text after a line's "<.>" and its blank; empty when the line has no "<.>".
QString TextoTrasMarca(const QString &linea);
/// The shipment number before "->" (0 when none can be read).
long long NumeroEnvioDeLinea(const QString &linea);
/// Acquisitions has not finished the shipment: the trimmed line ends in "ERI".
bool EnvioInconcluso(const QString &linea);

}  // namespace q9::workflow
