/*
 * Passes a record held in memory to the core's activity log. Both entry points convert DatosFicha
 * through FichaDe, hand the other arguments on unchanged and return the core's own result.
 */
#include "records/bitacora_ficha.h"

namespace q9::records {

namespace {

// Copies field by field, so a field added to core::FichaBitacora keeps its default until it is set
// here too.
core::FichaBitacora FichaDe(const DatosFicha &ficha)
{
    core::FichaBitacora f;
    f.idficha = ficha.idficha;
    f.idbiblioteca = ficha.idbiblioteca;
    f.ficha_no = ficha.ficha_no;
    f.titulo = ficha.titulo;
    f.autor = ficha.autor;
    return f;
}

}  // namespace

long registraBitacora(const QString &tipoMovimiento, long tipoModulo, const QString &operacion,
                      const QString &descripcion, const QString &tabla, long idInterno, const DatosFicha &ficha,
                      const QString &numAdqui, QString &error)
{
    return core::registraBitacora(tipoMovimiento, tipoModulo, operacion, descripcion, tabla, idInterno, FichaDe(ficha),
                                  numAdqui, error);
}

// Same conversion, but the core also gets `sql`.
long SentenciaBitacora(const QString &tipoMovimiento, long tipoModulo, const QString &operacion,
                       const QString &descripcion, const QString &tabla, long idInterno, const DatosFicha &ficha,
                       const QString &numAdqui, QString &sql, QString &error)
{
    return core::SentenciaBitacora(tipoMovimiento, tipoModulo, operacion, descripcion, tabla, idInterno, FichaDe(ficha),
                                   numAdqui, sql, error);
}

}  // namespace q9::records
