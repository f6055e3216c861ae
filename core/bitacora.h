/// The activity log: one row of analisis.productividad per event.
#pragma once

#include <QString>

namespace q9::core {

/// What the log reads of a record.
struct FichaBitacora {
    long idficha = 0;
    long idbiblioteca = 0;
    long ficha_no = 0;
    QString titulo;
    QString autor;
};

/// The INSERT of registraBitacora, for a caller that sends it with other statements: 0
/// with `sql`, or 1 with `error` when a required argument is missing.
long SentenciaBitacora(const QString &tipoMovimiento, long tipoModulo, const QString &operacion,
                       const QString &descripcion, const QString &tabla, long idInterno, const FichaBitacora &ficha,
                       const QString &numAdqui, QString &sql, QString &error);
/// The text of a failed INSERT of the log, as registraBitacora reports it.
QString ErrorInsercionBitacora(const QString &motivo);
/// 0 written; 1 a required argument missing; 99 no row reported; -1 the INSERT failed.
long registraBitacora(const QString &tipoMovimiento, long tipoModulo, const QString &operacion,
                      const QString &descripcion, const QString &tabla, long idInterno, const FichaBitacora &ficha,
                      const QString &numAdqui, QString &error);

}  // namespace q9::core
