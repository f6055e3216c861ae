/// Record status codes: completeness judged at a save, the text shown for a code, and the
/// counts of the cataloguer's three work queues.
#pragma once

#include "records/ficha.h"
#include "records/hoja_captura.h"

#include <QString>

namespace q9::records {

/// "CAP", "PEN" or "NEW" from the worksheet; a record once "CAP" stays "CAP".
QString CalculaEstatusFicha(const DatosFicha &ficha, const HojaCaptura &captura);
/// Whether any tag of the comma-separated list has text in the worksheet.
bool HayDatosEnEtiquetas(const QString &lista, const HojaCaptura &captura);
/// The text shown for a status code, and whether it asks for attention (-1) or not (0).
QString GetDescripcionEstatus(const QString &codigo, qint16 &atencion);

/// Work-queue counts: the number of records, or -2 (query failed), -1 (no row).
long HayFichasPendientes(QString &mensaje);
long HayFichasNuevas(QString &mensaje);
long HayFichasHuecas(QString &mensaje);

}  // namespace q9::records
