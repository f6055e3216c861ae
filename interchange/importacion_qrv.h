/// The QRV import run, apart from its window: the records of a file (or of a range of
/// it) each stored in one transaction with its copies and log row, put on the pending
/// list, re-indexed at the end; the run's text log. Boxes go through the dialog seam.
#pragma once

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
};

struct ResultadoImportacionQRV {
    qint32 almacenadas = 0;
    /// The run stopped on an unexpected error (after its box): records stored before stay.
    bool interrumpida = false;
    /// The position of a record cut by the end of the file (0: none).
    qint32 incompleto = 0;
    QString rutaLog;
};

/// Runs the import. The final question is the caller's (PreguntaFinalImportacionQRV).
ResultadoImportacionQRV ImportaArchivoQRV(const OpcionesImportacionQRV &opciones,
                                          const EnlacesImportacionQRV &enlaces = {});

}  // namespace q9::interchange
