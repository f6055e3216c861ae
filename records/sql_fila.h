/// A statement that may fail without spoiling the transaction it runs in: inside a
/// transaction guard it runs under a savepoint, which a failure rolls back to.
#pragma once

#include <QString>

namespace q9::records {

/// ExecuteSQLaction under a savepoint when a transaction is open. `sqlstate` receives the
/// failure's SQLSTATE (empty on success).
bool EjecutarProtegido(const QString &sql, long &filas, QString &error, QString *sqlstate = nullptr);

}  // namespace q9::records
