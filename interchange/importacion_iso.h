/// The ISO 2709 import run, apart from its window: each record of a file read stored in
/// one transaction with its log row, then the copies from 852, the re-index of what was
/// stored, the summary and the error list. Progress, stopping and the list reach the
/// caller through callbacks.
#pragma once

#include "interchange/ejemplares_852.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace q9::interchange {

class Archivo;

struct OpcionesImportacionISO {
    qint32 idbiblioteca = 0;
    bool importarEjemplares = false;
    bool usarNumeroFicha = false;
    bool reemplazarFicha = false;
};

struct EnlacesImportacionISO {
    /// After each record: records done (from 1) of the total.
    std::function<void(qint32 actual, qint32 total)> avance;
    /// Checked after each record: true stops the loop there (the rest of the run goes on
    /// for what was stored).
    std::function<bool()> detener;
    /// Progress of the copy pass.
    std::function<void(const AvanceEjemplares &)> avanceEjemplares;
    /// Lets pending window events run.
    std::function<void()> ceder;
    /// Each line as it joins the error list.
    std::function<void(const QString &linea)> bitacora;
};

struct ResultadoImportacionISO {
    /// Records the reader held; records stored.
    qint32 total = 0;
    qint32 almacenadas = 0;
    /// Records refused, each "[Ficha p] - titulo: motivo" (p counted from 0; "[sin titulo]"
    /// when the record gave none, and the reason on the same line).
    QStringList fallidas;
    /// Ids of the records stored, in file order.
    QList<qint32> idfichas;
    /// The loop stopped early on request.
    bool detenida = false;
    /// An unexpected failure (a lost connection) ended the run after `almacenadas`
    /// records: no copies, no re-index, no summary. `errorFatal` is its box's text.
    bool fallaFatal = false;
    QString errorFatal;
    ResultadoEjemplares ejemplares;
    /// The window's error text: the reader's notes (AvisosDeImportacion, each line saying
    /// whether its record was stored), the lines of stored records that lost something (a
    /// second 008, fields whose tags are not MARC tags), the failed records and the copy
    /// reports.
    QString errores;
};

/// Imports the records `archivo` holds (none when null: copies only, from the chosen
/// library's records when `opciones.importarEjemplares`). Boxes go through the dialog
/// seam as the import gives them: analytic-check failures, log failures, the re-index
/// failure and the fatal error; the summary box is the caller's (TextoResumenImportacion).
ResultadoImportacionISO ImportaArchivoISO(const Archivo *archivo, const OpcionesImportacionISO &opciones,
                                          const EnlacesImportacionISO &enlaces = {});

/// The reader's notes (Archivo::Avisos) as an import's list gives them. Before the import
/// (`guardada` empty) a line on a record read ends "; se importará." and one on a record left
/// out "; no se importará.". After it, a line on a record read ends "; se importó." only
/// where guardada(n) says that record (n from 0, as Archivo::RegistroX counts) was stored,
/// and "; no se importó." otherwise. A line on the whole source stays as it is.
QStringList AvisosDeImportacion(const Archivo &archivo, const std::function<bool(qint32)> &guardada = {});

/// The summary box's text.
QString TextoResumenImportacion(qint32 almacenadas, qint32 total, long ejemplares);
/// The summary box's title.
inline const QString TituloResumenImportacion = QStringLiteral("Importación terminada");

}  // namespace q9::interchange
