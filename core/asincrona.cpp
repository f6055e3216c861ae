/*
 * Runs SQL text on its own libpq connection without blocking the window, and quotes identifiers. A
 * run opens a fresh connection, sends the text, then loops: callback, event loop, short wait on
 * the socket, cancel test, results. The cancel flag is shared with whatever those callbacks and
 * events run, which is how a button can stop the loop.
 */
#include "core/asincrona.h"

#include "core/conexion.h"
#include "core/sesion.h"

#include <QCoreApplication>

#include <libpq-fe.h>
#include <poll.h>

#include <memory>

namespace q9::core {

namespace {
std::unique_ptr<Conexion> g_conexionAsincrona;
bool g_cancelar = false;

// Without a result the text comes from the connection and the state is 08006, the SQLSTATE for a
// connection failure.
QString errorDe(PGresult *r, PGconn *c)
{
    const char *estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char *texto = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString t = QString::fromUtf8(texto ? texto : PQerrorMessage(c)).trimmed();
    return QStringLiteral("[") + QString::fromLatin1(estado ? estado : "08006") + QStringLiteral("] - ")
           + OcultarClave(t) + QStringLiteral("\r\n");
}
}  // namespace

bool &CancelarEjecucion() { return g_cancelar; }

bool EjecutarSQLAsincrono(const QString &sql, const std::function<void()> &turno, QString &error)
{
    error.clear();
    g_cancelar = false;
    // A new connection for every run, from the session's parameters (never a text
    // holding the password).
    g_conexionAsincrona = std::make_unique<Conexion>();
    QString e;
    if (!g_conexionAsincrona->Abrir(sesion().CadenaConexion, e, sesion().SegundosConexion)) {
        error = QStringLiteral("[08001] - ") + OcultarClave(e) + QStringLiteral("\r\n");
        return false;
    }
    PGconn *c = g_conexionAsincrona->handle();
    NotificarObservadorSQL(sql);
    if (!PQsendQuery(c, sql.toUtf8().constData())) {
        error = errorDe(nullptr, c);
        return false;
    }
    bool ok = true;
    for (;;) {
        if (turno)
            turno();
        QCoreApplication::processEvents();
        pollfd p{PQsocket(c), POLLIN, 0};
        // Waits at most 10 ms for server data, which keeps the loop from spinning while the window
        // still gets its turn.
        if (p.fd >= 0)
            ::poll(&p, 1, 10);
        if (!PQconsumeInput(c)) {
            error += errorDe(nullptr, c);
            return false;
        }
        if (g_cancelar) {
            if (PGcancel *cancelar = PQgetCancel(c)) {
                char buf[256];
                PQcancel(cancelar, buf, sizeof buf);
                PQfreeCancel(cancelar);
            }
            // libpq needs the results read until null before the connection is idle again; the
            // cancelled statement's own error is dropped here.
            while (PGresult *r = PQgetResult(c))
                PQclear(r);
            error = QStringLiteral("Operación cancelada por el usuario");
            return false;
        }
        // PQgetResult would block while the server is still working, so the loop goes round again
        // instead.
        if (PQisBusy(c))
            continue;
        PGresult *r = PQgetResult(c);
        if (!r)
            break;
        const ExecStatusType st = PQresultStatus(r);
        // A text with several statements gives one result for each that ran, so errors are added
        // up and reading goes on until null.
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY) {
            ok = false;
            error += errorDe(r, c);
        }
        PQclear(r);
    }
    return ok;
}

QString EscaparIdentificador(const QString &nombre)
{
    const QByteArray u = nombre.toUtf8();
    if (PGconn *c = ConexionBD().handle(); c && PQstatus(c) == CONNECTION_OK) {
        // Gives null when the name cannot be quoted, for example on invalid encoding; the plain
        // doubling below then serves, turning a"b into "a""b".
        if (char *q = PQescapeIdentifier(c, u.constData(), static_cast<size_t>(u.size()))) {
            const QString r = QString::fromUtf8(q);
            PQfreemem(q);
            return r;
        }
    }
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

}  // namespace q9::core
