/// Correcting a reception (date, receiver, titles, notes) and handing assigned copies over
/// to another analyst.
#pragma once

#include "workflow/mensajes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace q9::workflow {

inline const QString AccionModificar = QStringLiteral("MODIFICAR");
inline const QString AccionReasignar = QStringLiteral("REASIGNAR");

/// The modify window's inputs. The task administrator sets those of its mode before each
/// showing; they outlive the window and keep their values between showings.
struct DatosModificacion {
    QString Accion;  // "MODIFICAR"; any other value reassigns
    qint32 elIDrecepcion = 0;
    QString elIDanalista;  // receiver, or assigned analyst
    QString laFechaRecep;  // as the list or the grid shows it
    qint32 elCantTitulos = 0;
    QString lasNotas;
    QString elNumADQUI;
    QString elESTAtus;
    qint64 ElIdEjemplar = 0;  // the task row's id (bigint in the table)
    bool EjempMULTIPLES = false;
};

/// The one set of inputs of the modify window (reset with the program's session).
DatosModificacion &DatosG1RE_2();

/// txtTitulos' key rule: the digits, Backspace (8) and Enter (13) pass.
bool TeclaTitulosValida(QChar c);

/// The numeric value of a list or grid cell, rounded as the integer conversions round;
/// 0 beyond the 32-bit range.
qint32 EnteroDeCelda(const QString &texto);
qint64 Entero64DeCelda(const QString &texto);

/// The modification as the window's boxes hold it.
struct Modificacion {
    qint32 idRecepcion = 0;
    QDate fecha;
    QString analista;  // cboAnalista's text
    QString notas;     // txtNotas
    QString titulos;   // txtTitulos: digits, or empty
};

struct FalloSQL {
    QString numero;       // SQLSTATE ("0" when no row of the reception was found)
    QString descripcion;  // the server's message
};

/// Writes the reception's date, receiver, notes and titles and its task rows' date in one
/// transaction. The date changes the day only: the reception and each task row keep their
/// time of day. The analyst and the notes are stored trimmed; empty titles store NULL.
/// False with the failure when nothing was written (a reception gone meanwhile too).
bool GrabarModificacion(const Modificacion &m, FalloSQL &fallo);

Mensaje MensajeModificacionExitosa(qint32 idRecepcion);
Mensaje MensajeErrorModificacion(const FalloSQL &fallo);

/// Hands one task row over to `analista` (trimmed) while it is not captured. Returns the
/// rows changed (0: captured or gone meanwhile), or -1 with `error` on failure.
long ReasignarEjemplar(qint64 idEjemplar, const QString &analista, QString &error);

/// One grid row of a range to reassign.
struct FilaReasignacion {
    QString numadqui;    // column 2
    QString estatus;     // column 4
    QString idejemplar;  // column 11
};

struct ResultadoReasignacion {
    int filas = 0;        // C: rows of the range
    int reasignadas = 0;  // I: rows actually changed
    QStringList numeros;  // their accession numbers, in grid order
    QString ultimoError;  // of the last failed statement
};

/// Reassigns the "ASIGNADO" rows of a grid range; other rows are skipped, and a row that
/// changes nothing (captured meanwhile) is not counted.
ResultadoReasignacion ReasignarFilas(const QList<FilaReasignacion> &filas, const QString &analista);

Mensaje MensajeReasignacionExitosa(const QString &numadqui);
Mensaje MensajeErrorReasignacion(const QString &error);
/// The message of a range: success, success with details, or failure when none changed.
Mensaje MensajeReasignacionMultiple(const ResultadoReasignacion &r);

}  // namespace q9::workflow
