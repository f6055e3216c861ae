/// The report's rows, under the viewer's filter and sort, written as a delimited text file
/// (UTF-8 with a byte-order mark) or a self-contained HTML page (UTF-8, declared), lines
/// ending in CR LF, each value shown by its column's type.
#pragma once

#include <QString>

#include <functional>

namespace q9::core {
class Conexion;
}

namespace q9::reports {

class RecordsetReporte;

/// Progress of an export: the percentage caption ("50%") and the bar's width in twips.
using ProgresoExportacion = std::function<void(const QString &porcentaje, int anchoTwips)>;

/// Width in twips of a full progress bar.
constexpr int AnchoBarraExportacion = 5775;

/// Writes every row of `rs` to `ruta`: each field between `calificador`s, separated by
/// `delimitador`; with `cabecera` 1, a first line of field names. The file is replaced only
/// when it was written whole; false with `error` otherwise.
bool ExportarCSV(const QString &ruta, const RecordsetReporte &rs, const QString &delimitador,
                 const QString &calificador, int cabecera, const ProgresoExportacion &progreso, QString &error);

/// Writes every row of `rs` to `ruta` as a page titled by the current report, with an
/// optional heading and description (empty: left out). Every text of the page is escaped;
/// line breaks stay. The footer's time is read on `conexion`. False with `error` on failure.
bool ExportarHTML(const QString &ruta, const RecordsetReporte &rs, const QString &encabezado,
                  const QString &descripcion, const ProgresoExportacion &progreso, core::Conexion &conexion,
                  QString &error);

/// The server's time ("SELECT NOW()") in the general date-and-time form; the local clock's
/// when it comes back Null. Empty with `error` when the query fails.
QString AhoraServidorReportes(core::Conexion &conexion, QString &error);

/// `texto` with & < > " ' written as character references.
QString EscaparHTML(const QString &texto);

}  // namespace q9::reports
