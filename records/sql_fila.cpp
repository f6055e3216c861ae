/*
 * Runs one SQL text so that its failure does not abort an open transaction: the text is wrapped in
 * a savepoint, which is rolled back on error.
 */
#include "records/sql_fila.h"

#include "core/conexion.h"

namespace q9::records {

bool EjecutarProtegido(const QString &sql, long &filas, QString &error, QString *sqlstate)
{
    if (core::ConexionBD().ProfundidadTransaccion() == 0) {
        const bool ok = core::ExecuteSQLaction(sql, filas, error);
        if (sqlstate)
            *sqlstate = ok ? QString() : core::UltimoSQLSTATE();
        return ok;
    }
    // One round trip when it goes in; a second one to undo a failure.
    const QString cuerpo = sql.trimmed();
    // Without a closing semicolon the RELEASE would run into the caller's statement.
    const QString fin = cuerpo.endsWith(QLatin1Char(';')) ? QString() : QStringLiteral(";");
    const bool ok = core::ExecuteSQLaction(QStringLiteral("SAVEPOINT q9_fila;\r\n") + cuerpo + fin
                                               + QStringLiteral("\r\nRELEASE SAVEPOINT q9_fila;"),
                                           filas, error);
    if (sqlstate)
        *sqlstate = ok ? QString() : core::UltimoSQLSTATE();
    if (!ok) {
        long f = 0;
        QString e;
        // Uses its own `f` and `e` so the caller keeps the original error; the SQLSTATE was read
        // beforehand for the same reason.
        core::ExecuteSQLaction(QStringLiteral("ROLLBACK TO SAVEPOINT q9_fila; RELEASE SAVEPOINT q9_fila;"), f, e);
    }
    return ok;
}

}  // namespace q9::records
