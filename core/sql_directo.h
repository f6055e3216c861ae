/// libpq services the query routines do not cover: bulk loading with COPY and quoting
/// identifiers built from data.
#pragma once

#include <QByteArray>
#include <QString>

namespace q9::core {

class Conexion;

/// Runs `copia` (a "COPY … FROM STDIN" statement) on the shared connection and sends
/// `datos` in COPY's text format. False with the server's SQLSTATE and message on failure.
bool CopiarDesdeTexto(const QString &copia, const QByteArray &datos, long long &filas, QString &sqlstate,
                      QString &error);
/// The same on another connection (a worker thread may own it).
bool CopiarDesdeTexto(Conexion &conexion, const QString &copia, const QByteArray &datos, long long &filas,
                      QString &sqlstate, QString &error);

/// A name quoted as an SQL identifier for the shared connection (PQescapeIdentifier),
/// opening it again when it was lost outside a transaction; empty when it cannot be opened.
QString IdentificadorSQL(const QString &nombre);

/// COPY's text-format escaping of one value (backslash, tab, CR, LF).
QByteArray CampoCopia(const QString &valor);

}  // namespace q9::core
