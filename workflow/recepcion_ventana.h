/// What the reception window reads and writes besides the save: the repair made as it
/// loads, a shipment's copies, the acquisitions details of a copy and the log of shipments
/// received before acquisitions finished them.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace q9::workflow {

/// Marks received the shipment copies without a reception date whose number already has
/// a task row. Its result is not examined.
void RepararCopiasRecibidas();

/// The copies of shipment `idEnvio` still marked as sent to the department, one line each
/// ("<number>" 23 blanks "<.> <item> -"), in number order. A failed query shows the list
/// helper's error box and leaves `lineas` empty.
void CopiasDelEnvio(long long idEnvio, QStringList &lineas);

/// The accession number of a step-2 line: the text before its first two blanks, trimmed.
QString NumAdquiDeDetalle(const QString &linea);

/// The details box text of the copy of `linea` from acquisitions; empty when the query
/// fails or finds nothing.
QString DetallesNumAdqui(const QString &linea);

/// The two lines a forced reception leaves in the log: date and time, analyst and the
/// reason, then the shipment line as listed. CR and LF inside either become blanks.
QString EntradaRecepcionForzada(const QDateTime &cuando, const QString &usuario, const QString &linea);
/// "Logs/analisis.txt" under the user's data folder.
QString RutaBitacoraRecepciones();
/// Appends the entry to the log; failures are ignored.
void RegistrarRecepcionForzada(const QString &usuario, const QString &linea);

/// The load's unexpected-error text, with the last step reached.
QString ErrorNoAdministradoCarga(const QString &numero, const QString &descripcion, const QString &paso);

}  // namespace q9::workflow
