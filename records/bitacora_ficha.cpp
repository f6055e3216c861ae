#include "records/bitacora_ficha.h"

namespace q9::records {

long registraBitacora(const QString &tipoMovimiento, long tipoModulo, const QString &operacion,
                      const QString &descripcion, const QString &tabla, long idInterno, const DatosFicha &ficha,
                      const QString &numAdqui, QString &error)
{
    core::FichaBitacora f;
    f.idficha = ficha.idficha;
    f.idbiblioteca = ficha.idbiblioteca;
    f.ficha_no = ficha.ficha_no;
    f.titulo = ficha.titulo;
    f.autor = ficha.autor;
    return core::registraBitacora(tipoMovimiento, tipoModulo, operacion, descripcion, tabla, idInterno, f, numAdqui,
                                  error);
}

}  // namespace q9::records
