/*
 * Counts the other records that hold a number within one type and library, leaving out the record
 * given by `idficha` so that its own number is not counted as a repeat.
 */
#include "editor/numero_repetido.h"

#include "core/conexion.h"

namespace q9::editor {

long CuentaFichasConNumero(qint32 ficha_no, qint32 tipo, qint32 idbiblioteca, qint32 idficha, QString &error)
{
    long n = 0;
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE ficha_no = $1 AND idtipomaterial = $2 "
                       "AND idbiblioteca = $3 AND idficha <> $4"),
        {ficha_no, tipo, idbiblioteca, idficha}, n, error);
    if (!rs.valido() || rs.Eof()) {
        if (error.isEmpty())
            error = QStringLiteral("sin respuesta del servidor");
        // Distinct from 0, which means the number is unused.
        return -1;
    }
    return static_cast<long>(rs.Campo(0).toLongLong());
}

}  // namespace q9::editor
