#include "records/holdings.h"

#include "core/conexion.h"
#include "core/dialogos.h"

namespace q9::records {

bool TieneHolding(const DatosFicha &ficha)
{
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT COUNT(*) AS nh FROM analisis.holdings WHERE idficha=") + QString::number(ficha.idficha),
        n, error);
    if (!error.isEmpty()) {
        core::dialogos().Mensaje(QStringLiteral("Ocurrió un error: ") + error, core::Botones::Aceptar,
                                 core::Icono::Exclamacion,
                                 QStringLiteral("[private function TieneHolding] - ") + QString::number(ficha.idficha));
        return false;
    }
    return rs.valido() && !rs.Eof() && rs.Campo(0).toLongLong() > 0;
}

}  // namespace q9::records
