/*
 * Loads rows in bulk through COPY and quotes names for SQL built as text. CampoCopia escapes
 * single values for the kind of buffer that CopiarDesdeTexto streams. The shorter overload and
 * IdentificadorSQL use the shared connection, the longer one the connection it is given.
 */
#include "core/sql_directo.h"

#include "core/conexion.h"
#include "core/sesion.h"

#include <libpq-fe.h>

namespace q9::core {

bool CopiarDesdeTexto(const QString &copia, const QByteArray &datos, long long &filas, QString &sqlstate,
                      QString &error)
{
    return CopiarDesdeTexto(ConexionBD(), copia, datos, filas, sqlstate, error);
}

bool CopiarDesdeTexto(Conexion &conexion, const QString &copia, const QByteArray &datos, long long &filas,
                      QString &sqlstate, QString &error)
{
    filas = 0;
    sqlstate.clear();
    error.clear();
    pg_conn *pg = conexion.handle();
    if (!pg || PQstatus(pg) != CONNECTION_OK) {
        sqlstate = QStringLiteral("08003");
        error = QStringLiteral("no connection to the server - connection dead");
        return false;
    }
    // Copies the SQLSTATE and message before PQclear frees the strings they come from. A null
    // result has neither, so it gives 08006 and the connection's own message.
    auto falla = [&](PGresult *r) {
        const char *estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        sqlstate = estado ? QString::fromLatin1(estado) : QStringLiteral("08006");
        const char *primario = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        error = QString::fromUtf8(primario ? primario : PQerrorMessage(pg)).trimmed();
        PQclear(r);
        return false;
    };
    PGresult *r = PQexec(pg, copia.toUtf8().constData());
    if (!r || PQresultStatus(r) != PGRES_COPY_IN)
        return falla(r);
    PQclear(r);
    // Pieces of 1 MiB keep each length within PQputCopyData's int; a cut may fall inside a row.
    // 2.5 MiB goes as 1048576, 1048576 and 524288 bytes.
    constexpr qsizetype Trozo = 1 << 20;
    for (qsizetype i = 0; i < datos.size(); i += Trozo) {
        if (PQputCopyData(pg, datos.constData() + i, int(qMin(Trozo, datos.size() - i))) != 1) {
            PQputCopyEnd(pg, "envío interrumpido");
            break;
        }
    }
    PQputCopyEnd(pg, nullptr);
    bool ok = true;
    // Results must be read until null before the connection takes another command. The first
    // failure sets sqlstate and error; later ones are just freed.
    while ((r = PQgetResult(pg)) != nullptr) {
        if (PQresultStatus(r) == PGRES_COMMAND_OK) {
            filas += QByteArray(PQcmdTuples(r)).toLongLong();
            PQclear(r);
        } else if (ok) {
            ok = false;
            falla(r);
        } else {
            PQclear(r);
        }
    }
    return ok;
}

QString IdentificadorSQL(const QString &nombre)
{
    // A connection lost earlier is opened again, as a statement would, outside a transaction.
    if (!ConexionBD().Abierta() && ConexionBD().ProfundidadTransaccion() == 0) {
        QString error;
        conServidor(sesion().CadenaConexion, error);
    }
    pg_conn *pg = ConexionBD().handle();
    if (!pg || PQstatus(pg) != CONNECTION_OK)
        return {};
    const QByteArray n = nombre.toUtf8();
    // The result carries its own double quotes (a"b becomes "a""b") and is libpq's memory, hence
    // PQfreemem.
    char *e = PQescapeIdentifier(pg, n.constData(), size_t(n.size()));
    if (!e)
        return {};
    const QString r = QString::fromUtf8(e);
    PQfreemem(e);
    return r;
}

QByteArray CampoCopia(const QString &valor)
{
    QByteArray b = valor.toUtf8();
    // Doubling the backslash makes the text \N arrive as two characters, not as COPY's NULL.
    // Comparing bytes is enough, since UTF-8 uses no ASCII value inside a longer character.
    if (b.contains('\\') || b.contains('\t') || b.contains('\n') || b.contains('\r')) {
        QByteArray e;
        e.reserve(b.size() + 8);
        for (char c : b) {
            switch (c) {
            case '\\': e += "\\\\"; break;
            case '\t': e += "\\t"; break;
            case '\n': e += "\\n"; break;
            case '\r': e += "\\r"; break;
            default: e += c;
            }
        }
        return e;
    }
    return b;
}

}  // namespace q9::core
