/// The QRV import run, apart from its window: the records of a file (or of a range of
/// it) each stored in one transaction with its copies and log row, put on the pending
/// list, re-indexed at the end; the run's text log. Boxes go through the dialog seam.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace q9::interchange {

struct OpcionesImportacionQRV {
    QString ruta;                 // the QRV file
    qint32 total = 0;             // its record count (CuentaRegistrosQRV)
    bool version9 = true;         // VerificaVersionQRV of its head
    qint32 idbiblioteca = 0;
    qint32 idcoleccion = 0;       // ColeccionImportacion (0: none chosen)
    qint32 idescuela = 0;         // EscuelaImportacion (0: none chosen)
    bool ejemplares = false;      // "Importar ejemplares"
    bool respetarFecha = false;   // "Conservar la fecha de captura y escuela original…"
    bool rango = false;
    qint32 inicial = 0;           // range, positions from 1
    qint32 final = 0;
    QString textoCuantas;         // LblCuantas, for the log's head
    QString carpetaLogs;          // empty: CarpetaDatosUsuario() + "/Logs"
};

struct EnlacesImportacionQRV {
    /// Progress bar: value, minimum, maximum.
    std::function<void(int, int, int)> avance;
    /// The message label's text ("Importando registro n").
    std::function<void(const QString &)> mensaje;
    /// Lets pending window events run.
    std::function<void()> ceder;
    /// The bar and the message label are to be shown (after the waiting box, if any).
    std::function<void()> mostrar;
};

/// A copy listed by a stored record and left out: its accession number, the record (its
/// number in the library and its place in the file) and the copy pass's reason.
struct EjemplarNoImportadoQRV {
    QString numadqui;
    qint32 ficha_no = 0;
    qint32 posicion = 0;
    QString motivo;
};

struct ResultadoImportacionQRV {
    qint32 almacenadas = 0;
    /// The copies of stored records that were left out, in the file's order.
    QList<EjemplarNoImportadoQRV> ejemplaresNoImportados;
    /// The run stopped on an unexpected error (after its box): records stored before stay.
    bool interrumpida = false;
    /// The position of a record cut by the end of the file (0: none).
    qint32 incompleto = 0;
    QString rutaLog;
};

/// Runs the import. The final question is the caller's (PreguntaFinalImportacionQRV).
ResultadoImportacionQRV ImportaArchivoQRV(const OpcionesImportacionQRV &opciones,
                                          const EnlacesImportacionQRV &enlaces = {});

/// The final question's text: the records stored, when the file ended inside a record,
/// that record's line, and the copies left out, each on its line (past the first
/// `MaximoEjemplaresEnPregunta`, how many more, in the log).
QString PreguntaFinalImportacionQRV(const ResultadoImportacionQRV &resultado);
inline constexpr int MaximoEjemplaresEnPregunta = 10;
/// The line that names a copy left out, in the log and in the final question.
QString LineaEjemplarNoImportadoQRV(const EjemplarNoImportadoQRV &ejemplar);
inline const QString TituloPreguntaFinalQRV = QStringLiteral("Importación terminada");

/// The log file of a run started at `inicio`: "QRVimport_dd-MM-yyyy_hhmm.log".
QString NombreLogImportacionQRV(const QDateTime &inicio);

/// The three saved options of the window (OptFinal, OptConservar, ChkSoloRecientes).
struct OpcionesGuardadasQRV {
    bool final = true;
    bool conservar = false;
    bool soloRecientes = false;
};
/// "imporQRV.cnf" in the per-user settings folder.
QString RutaOpcionesQRV();
/// The options of `ruta`; the defaults when it is missing or holds anything but three
/// values among "#TRUE#", "#FALSE#", "0" and "1".
OpcionesGuardadasQRV LeeOpcionesQRV(const QString &ruta);
/// Writes them anew as one line ("#TRUE#,#FALSE#,0"). False with `error`.
bool GuardaOpcionesQRV(const QString &ruta, const OpcionesGuardadasQRV &opciones, QString &error);

}  // namespace q9::interchange
