/// List reports: a list of rows written as an HTML page or a CSV file (UTF-8, CR LF), the
/// output any list window of the program saves and prints.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace q9::reports {

/// One column of a listed report: its header and its width in twips (0: hidden).
struct ColumnaReporte {
    QString encabezado;
    int ancho = 0;
};

/// A list as the writers read it. Each row holds the item's text in cell 0 and the
/// sub-item of column n (0-based) in cell n; a missing cell reads as empty.
struct ListaReporte {
    QList<ColumnaReporte> columnas;
    QList<QStringList> filas;
};

/// Progress of a writer: (items written, number of items); it serves the event loop and
/// answers false when the writer must stop (the list it reads shrank meanwhile).
using ProgresoReporte = std::function<bool(int valor, int maximo)>;

/// The optional parts of a report: the date range (texts of dates, both given or none
/// shown) and, as 1-based column numbers, the detail and amount columns (0: none).
struct OpcionesReporte {
    QString fechaInicial, fechaFinal;
    int columnaDetalle = 0;
    int columnaMonto = 0;
};

/// The byte-order mark that opens a CSV file, so that spreadsheet programs read it as UTF-8.
inline const QByteArray MarcaUTF8 = QByteArrayLiteral("\xEF\xBB\xBF");

/// Extensions and filter of the save dialog, in the order of its filter index.
inline const QString ExtensionHTML = QStringLiteral(".htm");
inline const QString ExtensionCSV = QStringLiteral(".csv");
inline const QString ExtensionWord = QStringLiteral(".odt");
inline const QString FiltroGuardarRpte = QStringLiteral("Página HTML (*.htm);;Archivos de Excel (*.csv)");
/// The third entry, offered when the word processor is in use (UsarWord).
inline const QString FiltroWord = QStringLiteral("Documento de texto (*.odt)");

/// The box of a writer stopped because its list shrank.
inline const QString ProcesoCancelado = QStringLiteral("El proceso fué cancelado por el usuario");
void AvisarProcesoCancelado();
/// The box of a file written: "El reporte se ha generado de manera satisfactoria en:" and the path.
void AvisarReporteGenerado(const QString &ruta);
/// "Reporte del dd/mm/yyyy al dd/mm/yyyy"; empty unless both dates are given.
QString TextoRangoFechas(const QString &fechaInicial, const QString &fechaFinal);
/// The summary line: the number of items and the date ("yyyy-mm-dd") the report was made.
QString TextoResumenReporte(int items, const QString &fecha);

/// Part of a print page's path: the HTML writer shows no message for it.
inline const QString ArchivoImpresion = QStringLiteral("Print_Q9.cnf");

/// The HTML page of the report (as the file holds it, before encoding). `hora` is the
/// server's time "hh:mm:ss" (24-hour) and `fecha` its date "yyyy-mm-dd". False with
/// `error` when an amount cell is not a number, or with `error` ProcesoCancelado when
/// `progreso` said stop.
bool TextoRpteHTML(const ListaReporte &lista, const QString &titulo, const OpcionesReporte &opciones,
                   const QString &fecha, const QString &hora, QString &pagina, QString &error,
                   const ProgresoReporte &progreso = {});
/// The CSV text of the report; `fecha` is the server's date "yyyy-mm-dd". A null text when
/// `progreso` said stop.
QString TextoRpteExcel(const ListaReporte &lista, const QString &fechaInicial, const QString &fechaFinal,
                       const QString &fecha, const ProgresoReporte &progreso = {});

/// Writes the page to `ruta`, replacing any file of that name, and says so in a box
/// (none for a print page). False after a failure, which it reports in its own box.
bool GenerarRpteHTML(const QString &ruta, const ListaReporte &lista, const QString &titulo,
                     const ProgresoReporte &progreso = {}, const OpcionesReporte &opciones = {});
/// Writes the CSV file to `ruta` and says so in a box; false after a reported failure.
bool GenerarRpteExcel(const QString &ruta, const ListaReporte &lista, const ProgresoReporte &progreso = {},
                      const QString &fechaInicial = {}, const QString &fechaFinal = {});

/// The path a save writes: the chosen path with its ".htm", ".csv" or ".odt" (any case) replaced by
/// `extension`, or `extension` appended when it has neither.
QString RutaConExtension(const QString &elegida, const QString &extension);

}  // namespace q9::reports
