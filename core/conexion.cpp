/*
 * Runs SQL on PostgreSQL through libpq's asynchronous calls, over one connection shared by the
 * whole program. A statement passes through enviar and recoger, and its reply becomes a Recordset
 * that keeps the server's result; the Execute routines add reconnection, the error text and the
 * session's last SQLSTATE. Transaccion and PuntoGuardado are scope guards that share the depth,
 * the failure mark, the pending BEGIN and the on-commit list held by the connection. A generation
 * number, raised whenever the connection is opened or closed, tells a guard or an awaited reply
 * that its connection is gone. Guards must end in the reverse order of their creation.
 */
#include "core/conexion.h"

#include "core/dialogos.h"
#include "core/identificadores.h"
#include "core/literales.h"
#include "core/sesion.h"
#include "core/sqlstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <libpq-fe.h>
#include <poll.h>

#include <charconv>
#include <memory>
#include <utility>

namespace q9::core {

// ---------------------------------------------------------------- Recordset

// The server's result is kept as it came and each value is read from it when asked for:
// a search that finds half a million records does not build a value for every cell.
struct Recordset::Datos {
    // Names and types are copied out of the result because a result without rows is freed at once,
    // and because RenombrarCampos may replace the names.
    QStringList nombres;
    QVector<int> tipos;
    std::unique_ptr<PGresult, decltype(&PQclear)> resultado{nullptr, PQclear};
    int filas = 0;
    // Moves between -1, before the first row, and filas, after the last one.
    int cursor = 0;
};

namespace {
QVariant valorDe(const char *crudo, int largo, int tipo);
}

// The accessors below accept a recordset without data, such as the one a failed query returns, and
// treat it as having no rows and no columns.
int Recordset::RecordCount() const { return d ? d->filas : 0; }
int Recordset::FieldCount() const { return d ? d->nombres.size() : 0; }
QString Recordset::NombreCampo(int i) const { return d && i >= 0 && i < d->nombres.size() ? d->nombres[i] : QString(); }
void Recordset::RenombrarCampos(const QStringList &nombres)
{
    // A list of another length is ignored: names and types share the column index and must stay
    // equal in number.
    if (d && nombres.size() == d->nombres.size())
        d->nombres = nombres;
}
int Recordset::TipoCampo(int i) const { return d && i >= 0 && i < d->tipos.size() ? d->tipos[i] : adEmpty; }

int Recordset::IndiceCampo(const QString &nombre) const
{
    if (!d)
        return -1;
    // Two columns of the same name, usual in a join, resolve to the leftmost; the others can only
    // be read by index. The -1 for an unknown name makes Campo return an empty value.
    for (int i = 0; i < d->nombres.size(); ++i)
        if (d->nombres[i].compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Recordset::Eof() const { return !d || d->cursor >= d->filas; }
// A result without rows is at both ends at once, so a loop in either direction ends before its
// first read.
bool Recordset::Bof() const { return !d || d->cursor < 0 || d->filas == 0; }
void Recordset::MoveFirst()
{
    if (d)
        d->cursor = 0;
}
void Recordset::MoveNext()
{
    // The step stops one past the last row: with 3 rows the cursor reaches 3 and stays there, so
    // one MovePrevious returns to the last row.
    if (d && d->cursor < d->filas)
        ++d->cursor;
}
void Recordset::MovePrevious()
{
    if (d && d->cursor >= 0)
        --d->cursor;
}
void Recordset::MoveLast()
{
    // Without rows the cursor goes to 0 rather than -1, which still counts as the end because 0 >=
    // filas.
    if (d)
        d->cursor = d->filas == 0 ? 0 : d->filas - 1;
}
int Recordset::AbsolutePosition() const { return d ? d->cursor : -1; }
void Recordset::Mover(int fila)
{
    // The row is stored unchecked; Campo tests the cursor on each read, so a position outside the
    // rows gives empty values.
    if (d)
        d->cursor = fila;
}

QVariant Recordset::Campo(int i) const
{
    // This test has to come before the result is touched: without rows there is no PGresult to
    // read. SQL NULL, a cursor outside the rows and an unknown column give the same invalid value,
    // so EsNulo is true for all three.
    if (!d || d->cursor < 0 || d->cursor >= d->filas || i < 0 || i >= d->nombres.size())
        return {};
    PGresult *r = d->resultado.get();
    if (PQgetisnull(r, d->cursor, i))
        return {};
    return valorDe(PQgetvalue(r, d->cursor, i), PQgetlength(r, d->cursor, i), d->tipos[i]);
}
QVariant Recordset::Campo(const QString &nombre) const { return Campo(IndiceCampo(nombre)); }
bool Recordset::EsNulo(int i) const { return !Campo(i).isValid(); }
bool Recordset::EsNulo(const QString &nombre) const { return !Campo(nombre).isValid(); }

QString Recordset::Texto(int i) const
{
    const QVariant v = Campo(i);
    if (!v.isValid())
        return {};
    // Dates get a fixed form instead of the one QVariant would choose. The fraction of a second is
    // dropped here, though Campo keeps its milliseconds.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}
QString Recordset::Texto(const QString &nombre) const { return Texto(IndiceCampo(nombre)); }

const char *Recordset::Crudo(int fila, int i, int &largo) const
{
    // Reads any row without moving the cursor. A null pointer means NULL or a position outside the
    // result, whereas an empty text gives a valid pointer and length 0. The pointer belongs to the
    // result and lasts only while some copy of the recordset lives.
    largo = 0;
    if (!d || fila < 0 || fila >= d->filas || i < 0 || i >= d->nombres.size())
        return nullptr;
    PGresult *r = d->resultado.get();
    if (PQgetisnull(r, fila, i))
        return nullptr;
    largo = PQgetlength(r, fila, i);
    return PQgetvalue(r, fila, i);
}

namespace {

// PostgreSQL type oids and the codes they read as.
int tipoDeOid(Oid oid)
{
    switch (oid) {
    case 16: return adBoolean;
    case 20: return adBigInt;
    case 21: return adSmallInt;
    case 23:
    case 26: return adInteger;
    case 700: return adSingle;
    case 701: return adDouble;
    case 1700: return adNumeric;
    case 1082: return adDBDate;
    case 1083:
    case 1266: return adDBTime;
    case 1114:
    case 1184: return adDBTimeStamp;
    case 1042: return adChar;
    case 1043:
    case 19: return adVarChar;
    case 25: return adLongVarChar;
    case 17: return adBinary;
    // Types without a case of their own, such as uuid, json or arrays, are delivered as the
    // server's text.
    default: return adVarChar;
    }
}

QDateTime leerTimestamp(const QString &t)
{
    // yyyy-mm-dd hh:mm:ss[.ffffff][+hh[:mm]]
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4,})-(\\d\\d)-(\\d\\d)[ T](\\d\\d):(\\d\\d):(\\d\\d)(?:\\.(\\d+))?(?:([+-])(\\d\\d)(?::?(\\d\\d))?)?"));
    // A text that does not start with this pattern, such as "infinity", gives an invalid date, and
    // valorDe then returns the text itself.
    const auto m = re.match(t);
    if (!m.hasMatch())
        return {};
    int ms = 0;
    // Padding before the cut gives the digits their decimal place: ".5" becomes "5000", then 500
    // ms, and ".123456" becomes 123 ms.
    if (m.capturedLength(7))
        ms = (m.captured(7) + QStringLiteral("000")).left(3).toInt();
    const QDate fecha(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // With an offset the moment is converted to the local zone: "-03:30" is 3 * 3600 + 30 * 60 =
    // 12600 seconds, negated to -12600. Without one the digits are taken as local time already.
    if (m.capturedLength(8)) {
        int desplazamiento = m.captured(9).toInt() * 3600 + m.captured(10).toInt() * 60;
        if (m.captured(8) == QLatin1String("-"))
            desplazamiento = -desplazamiento;
        return QDateTime(fecha, hora, QTimeZone(desplazamiento)).toLocalTime();
    }
    return QDateTime(fecha, hora);
}

QVariant valorDe(const char *crudo, int largo, int tipo)
{
    // Booleans and integers are read straight from the server's bytes, so that no QString is built
    // for them. A boolean comes out as the integer 1 or 0, not as a bool.
    switch (tipo) {
    case adBoolean: return QVariant(largo == 1 && crudo[0] == 't' ? 1 : 0);
    case adSmallInt:
    case adInteger: {
        int v = 0;
        std::from_chars(crudo, crudo + largo, v);
        return QVariant(v);
    }
    case adBigInt: {
        qlonglong v = 0;
        std::from_chars(crudo, crudo + largo, v);
        return QVariant(v);
    }
    default: break;
    }
    const QString t = QString::fromUtf8(crudo, largo);
    switch (tipo) {
    case adSingle:
    case adDouble:
    // A numeric passes through double, which holds about 15 significant digits; Crudo still gives
    // the server's full text.
    case adNumeric: return QVariant(t.toDouble());
    case adDBDate: {
        // Dates that Qt cannot represent, "infinity" among them, stay as text instead of turning
        // into an empty value.
        const QDate f = QDate::fromString(t.left(10), Qt::ISODate);
        return f.isValid() ? QVariant(f) : QVariant(t);
    }
    // Only hh:mm:ss is read, so "10:15:30.25+02" gives 10:15:30.
    case adDBTime: return QVariant(QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss")));
    case adDBTimeStamp: {
        const QDateTime f = leerTimestamp(t);
        return f.isValid() ? QVariant(f) : QVariant(t);
    }
    default: return QVariant(t);
    }
}

// Takes the result over; it is freed with the last copy of the recordset.
Recordset recordsetDe(PGresult *r)
{
    auto d = std::make_shared<Recordset::Datos>();
    const int columnas = PQnfields(r);
    for (int c = 0; c < columnas; ++c) {
        d->nombres << QString::fromUtf8(PQfname(r, c));
        d->tipos << tipoDeOid(PQftype(r, c));
    }
    d->filas = PQntuples(r);
    // A result without rows is freed here. Campo and Crudo check the row count before they use the
    // pointer, so they never reach the missing result.
    if (d->filas > 0)
        d->resultado.reset(r);
    else
        PQclear(r);
    return Recordset(std::move(d));
}

QByteArray textoParametro(const QVariant &v)
{
    // Gives the text form that libpq sends for a parameter. Null values must be held back by the
    // caller, as enviar does with a null pointer, because a plain text cannot express NULL.
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? "t" : "f";
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        // Array literal: every element quoted, quotes and backslashes escaped.
        QByteArray a = "{";
        const QVariantList lista = v.toList();
        for (int i = 0; i < lista.size(); ++i) {
            if (i)
                a += ',';
            // The unquoted word is the array's NULL; a text that happens to say NULL is quoted
            // below and stays a text.
            if (!lista[i].isValid()) {
                a += "NULL";
                continue;
            }
            QByteArray e = lista[i].toString().toUtf8();
            // Backslashes are doubled before quotes are escaped; in the other order the
            // backslashes added for the quotes would be doubled too. The element a"b becomes
            // "a\"b" in the literal.
            e.replace('\\', "\\\\").replace('"', "\\\"");
            a += '"' + e + '"';
        }
        return a + '}';
    }
    default: return v.toString().toUtf8();
    }
}

// libpq ends its messages with a line break, which would split the texts built from them.
QString limpiar(const char *mensaje) { return QString::fromUtf8(mensaje).trimmed(); }

}  // namespace

// ---------------------------------------------------------------- Conexion

namespace {

struct CerrarPg {
    void operator()(PGconn *c) const { PQfinish(c); }
};
using Pg = std::unique_ptr<PGconn, CerrarPg>;

// libpq's keyword/value arrays for an ODBC-style string. Every connection keeps TCP
// keepalives and a user time-out, so the system itself gives up on a peer that stops
// acknowledging, and a statement on it returns.
class ParametrosPg {
public:
    ParametrosPg(const QString &cadena, int segundos)
    {
        // Other keywords of the string, such as a driver name, are skipped, since libpq rejects an
        // option it does not know.
        for (const auto &[k, v] : PartesCadenaConexion(cadena)) {
            if (k == QLatin1String("SERVER"))
                poner("host", v);
            else if (k == QLatin1String("PORT"))
                poner("port", v);
            else if (k == QLatin1String("DATABASE"))
                poner("dbname", v);
            else if (k == QLatin1String("UID"))
                poner("user", v);
            else if (k == QLatin1String("PWD"))
                poner("password", v);
        }
        poner("connect_timeout", QString::number(qMax(1, segundos)));
        poner("application_name", QStringLiteral("QUIRVA"));
        poner("client_encoding", QStringLiteral("UTF8"));
        poner("keepalives", QStringLiteral("1"));
        // By the keepalive values alone, a peer that vanished from an idle connection is noticed
        // after about 10 + 3 * 3 = 19 seconds. The user time-out is in milliseconds and covers
        // data sent and never acknowledged.
        poner("keepalives_idle", QStringLiteral("10"));
        poner("keepalives_interval", QStringLiteral("3"));
        poner("keepalives_count", QStringLiteral("3"));
        poner("tcp_user_timeout", QStringLiteral("10000"));
        // The pointers lead into the byte arrays of this same object, so they are gathered once
        // the lists are complete, and the object must live until libpq has read them.
        for (int i = 0; i < m_llaves.size(); ++i) {
            m_k << m_llaves[i].constData();
            m_v << m_valores[i].constData();
        }
        // libpq has no count for these arrays and reads them up to a null keyword.
        m_k << nullptr;
        m_v << nullptr;
    }
    const char *const *llaves() const { return m_k.constData(); }
    const char *const *valores() const { return m_v.constData(); }

private:
    void poner(const char *k, const QString &v)
    {
        m_llaves << QByteArray(k);
        m_valores << v.toUtf8();
    }
    QByteArrayList m_llaves, m_valores;
    QVector<const char *> m_k, m_v;
};

// Unreachable is kept apart from failed because conServidor shows its connection boxes only for
// the first; a refused password, for instance, is a failure of a server that was reached.
enum class Apertura { Abierta, Inalcanzable, Fallida };

// libpq has a socket connected to the server once it leaves these states.
bool servidorAlcanzado(ConnStatusType st)
{
    return st != CONNECTION_STARTED && st != CONNECTION_NEEDED && st != CONNECTION_BAD;
}

// Opens a libpq connection on `cadena` within `segundos`, yielding to the event loop
// while it waits when `ceder`. The attempt is unreachable when it failed before a socket
// to the server was connected, or when the time ran out; a server that accepts and then
// says nothing is therefore unreachable too. `mensaje` is libpq's text.
Apertura abrirPg(const QString &cadena, int segundos, bool ceder, Pg &conexion, QString &mensaje)
{
    const ParametrosPg p(cadena, segundos);
    // The final 0 keeps libpq from expanding a database name that contains "=" into a connection
    // string of its own.
    conexion.reset(PQconnectStartParams(p.llaves(), p.valores(), 0));
    if (!conexion) {
        mensaje = QStringLiteral("out of memory");
        return Apertura::Fallida;
    }
    PGconn *c = conexion.get();
    bool alcanzado = servidorAlcanzado(PQstatus(c));
    QElapsedTimer reloj;
    reloj.start();
    // libpq does not apply connect_timeout while the caller does the polling, so the limit is kept
    // here, at one second or more.
    const qint64 limite = qMax(1, segundos) * 1000LL;
    // libpq asks for the first wait to be for writing, as if PQconnectPoll had just requested it.
    PostgresPollingStatusType estado = PGRES_POLLING_WRITING;
    while (PQstatus(c) != CONNECTION_BAD && estado != PGRES_POLLING_FAILED) {
        if (estado == PGRES_POLLING_OK)
            return Apertura::Abierta;
        const qint64 resto = limite - reloj.elapsed();
        if (resto <= 0) {
            mensaje = QStringLiteral("timeout expired");
            return Apertura::Inalcanzable;
        }
        pollfd f{PQsocket(c), static_cast<short>(estado == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        // Waits of at most 10 ms keep the event loop served and the deadline checked. Without a
        // socket yet there is nothing to wait for, and the 1 lets PQconnectPoll go on.
        const int listo = f.fd >= 0 ? ::poll(&f, 1, static_cast<int>(qMin<qint64>(resto, 10))) : 1;
        if (ceder)
            QCoreApplication::processEvents();
        if (listo != 0) {
            estado = PQconnectPoll(c);
            // Once true it stays true: a later failure sets the status to CONNECTION_BAD, which
            // would otherwise hide that the server had been reached.
            alcanzado = alcanzado || servidorAlcanzado(PQstatus(c));
        }
    }
    mensaje = limpiar(PQerrorMessage(c));
    return alcanzado ? Apertura::Fallida : Apertura::Inalcanzable;
}

// Whether a server still answers on `cadena`: a second connection reaches it (a refusal
// from the server counts as an answer).
bool servidorResponde(const QString &cadena, int segundos)
{
    Pg prueba;
    QString mensaje;
    // The probe does not yield to the event loop, because a statement is still waiting for its
    // reply on the main connection. Its own connection closes on return.
    return abrirPg(cadena, segundos, false, prueba, mensaje) != Apertura::Inalcanzable;
}

// Waits for the whole reply to the statement just sent and returns it as PQexec would
// (the last result). Between bytes from the server nothing yields to the event loop.
// After SegundosSilencio without a byte, a second connection checks the server: when
// that cannot reach it either, the reply is given up and `perdida` set.
// With `turno`, each pass of the wait yields to the event loop and calls it instead.
PGresult *recogerRespuesta(PGconn *c, const QString &cadena, int segundos, bool &perdida,
                           const std::function<void()> *turno = nullptr)
{
    PGresult *ultimo = nullptr;
    QElapsedTimer silencio;
    silencio.start();
    for (;;) {
        while (PQisBusy(c) && PQstatus(c) != CONNECTION_BAD) {
            pollfd f{PQsocket(c), POLLIN, 0};
            // The short wait gives turno a call about every 10 ms; without it 200 ms is enough,
            // since data on the socket ends the wait early.
            const int listo = ::poll(&f, 1, turno ? 10 : 200);
            if (turno) {
                QCoreApplication::processEvents();
                if (*turno)
                    (*turno)();
            }
            if (listo > 0) {
                if (!PQconsumeInput(c))
                    break;
                // The clock measures silence and not duration: any bytes start it again, so a long
                // reply that keeps arriving is never given up.
                silencio.restart();
            } else if (listo == 0 && silencio.elapsed() >= Conexion::SegundosSilencio * 1000LL) {
                if (!servidorResponde(cadena, segundos)) {
                    PQclear(ultimo);
                    perdida = true;
                    return nullptr;
                }
                // The server answered the probe, so it is taken to be still working on the
                // statement, and another full period of silence is allowed.
                silencio.restart();
            }
        }
        PGresult *r = PQgetResult(c);
        if (!r)
            break;
        // Only the last result is kept. In a text of several statements the server stops at the
        // first error, so a failure is also the last result.
        PQclear(ultimo);
        ultimo = r;
        const ExecStatusType st = PQresultStatus(r);
        // In a COPY state PQgetResult would return the same result again and again, so the loop
        // has to be left here.
        if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH || PQstatus(c) == CONNECTION_BAD)
            break;
    }
    perdida = PQstatus(c) == CONNECTION_BAD;
    return ultimo;
}

// A FATAL message that reaches an idle session announces that the server is closing it.
void avisoDelServidor(void *fatal, const PGresult *r)
{
    // The non-localized field is compared because the ordinary severity arrives in the server's
    // language.
    const char *severidad = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severidad && (qstrcmp(severidad, "FATAL") == 0 || qstrcmp(severidad, "PANIC") == 0))
        *static_cast<bool *>(fatal) = true;
}

}  // namespace

void Conexion::Liberar::operator()(pg_conn *c) const { PQfinish(c); }

Conexion::Conexion() = default;
Conexion::~Conexion() = default;

bool Conexion::Abierta() const { return m_pg && PQstatus(m_pg.get()) == CONNECTION_OK; }

void Conexion::Cerrar()
{
    // No ROLLBACK is sent: the server undoes an open transaction when its session ends. Emptying
    // the connection string makes asegurarConexion open again before the next query, and the new
    // generation keeps living guards from touching a later connection.
    m_pg.reset();
    m_cadena.clear();
    m_transaccion = 0;
    m_beginPendiente = false;
    m_alConfirmar.clear();
    ++m_generacion;
}

// Splits an ODBC-style string into upper-case keywords and values, in their order.
// "Server=db;Database={a;b}}c}" gives SERVER with "db" and DATABASE with "a;b}c": braces protect
// the semicolon and a doubled brace stands for one. A value without braces keeps its blanks, an
// empty keyword is dropped, and a tail without "=" ends the reading.
QList<QPair<QString, QString>> PartesCadenaConexion(const QString &cadena)
{
    QList<QPair<QString, QString>> partes;
    int i = 0;
    const int n = cadena.size();
    while (i < n) {
        const int igual = cadena.indexOf(QLatin1Char('='), i);
        if (igual < 0)
            break;
        const QString llave = cadena.mid(i, igual - i).trimmed().toUpper();
        int j = igual + 1;
        QString valor;
        if (j < n && cadena[j] == QLatin1Char('{')) {
            // {value}: a "}}" inside stands for one "}".
            ++j;
            while (j < n) {
                if (cadena[j] == QLatin1Char('}')) {
                    if (j + 1 < n && cadena[j + 1] == QLatin1Char('}')) {
                        valor += QLatin1Char('}');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                valor += cadena[j++];
            }
            const int pc = cadena.indexOf(QLatin1Char(';'), j);
            i = pc < 0 ? n : pc + 1;
        } else {
            const int pc = cadena.indexOf(QLatin1Char(';'), j);
            valor = cadena.mid(j, (pc < 0 ? n : pc) - j);
            i = pc < 0 ? n : pc + 1;
        }
        if (!llave.isEmpty())
            partes.append({llave, valor});
    }
    return partes;
}

QString OcultarClave(const QString &texto)
{
    // The braced form is tried first; the plain one would stop at a semicolon inside the braces
    // and leave the rest visible. "UID=x;PWD={a;b};PORT=1" becomes "UID=x;PWD=***;PORT=1".
    static const QRegularExpression pwd(QStringLiteral("((?:PWD|PASSWORD)\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString t = texto;
    t.replace(pwd, QStringLiteral("\\1***"));
    return t;
}

bool Conexion::Abrir(const QString &cadena, QString &error, int segundos)
{
    // The old connection is dropped before the new one is tried, so a failed attempt leaves none.
    // The generation changes in both cases, which detaches the guards that began on the old one.
    m_pg.reset();
    m_transaccion = 0;
    m_beginPendiente = false;
    m_alConfirmar.clear();
    ++m_generacion;
    m_inalcanzable = false;
    QCoreApplication::processEvents();

    auto fallo = [&](const QString &descripcion) {
        error = QString(sqlstate::SinConexionPosible) + QLatin1Char(' ') + descripcion;
        return false;
    };
    // The new connection stays in this local until its session settings are accepted. Code that
    // runs from the event loop meanwhile finds no open connection rather than one half prepared,
    // and a failure closes it on return.
    Pg nueva;
    QString mensaje;
    switch (abrirPg(cadena, segundos, true, nueva, mensaje)) {
    case Apertura::Abierta: break;
    case Apertura::Inalcanzable:
        // The old driver's words for a server it could not reach, which the program's
        // messages look for.
        m_inalcanzable = true;
        return fallo(QStringLiteral("could not connect to server: ") + mensaje);
    case Apertura::Fallida: return fallo(mensaje);
    }
    // libpq keeps the address of m_avisoFatal, so this object must stay in place while the
    // connection lives.
    PQsetNoticeReceiver(nueva.get(), avisoDelServidor, &m_avisoFatal);
    m_avisoFatal = false;
    // The rest of the program depends on these settings. With standard_conforming_strings off a
    // backslash in an ordinary literal is an escape, and the ISO date style is the one that
    // valorDe and leerTimestamp can read.
    if (PQsendQuery(nueva.get(), "SET standard_conforming_strings = off; SET escape_string_warning = off; "
                                 "SET DateStyle = 'ISO, MDY'; SET application_name = 'QUIRVA';")
        == 0)
        return fallo(limpiar(PQerrorMessage(nueva.get())));
    bool perdida = false;
    PGresult *r = recogerRespuesta(nueva.get(), cadena, segundos, perdida);
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    // The message is copied before PQclear frees the result that holds it.
    const QString m = r ? limpiar(PQresultErrorMessage(r)) : limpiar(PQerrorMessage(nueva.get()));
    PQclear(r);
    if (!ok)
        return fallo(m.isEmpty() ? QStringLiteral("server closed the connection unexpectedly") : m);
    m_pg.reset(nueva.release());
    // The string and the time limit are stored only after success; recogerRespuesta later uses
    // both for its probe of a silent server.
    m_cadena = cadena;
    m_segundos = segundos;
    return true;
}

bool Conexion::perdidaEnReposo()
{
    // What the server sent while the session sat idle: a FATAL notice, then the end.
    PGconn *c = m_pg.get();
    while (PQstatus(c) == CONNECTION_OK && !m_avisoFatal) {
        // A zero time-out only asks whether something has already arrived, so this check adds no
        // wait to a statement.
        pollfd f{PQsocket(c), POLLIN, 0};
        if (f.fd < 0 || ::poll(&f, 1, 0) <= 0 || !PQconsumeInput(c))
            break;
        PQisBusy(c);  // parses it, so a FATAL reaches the notice receiver
    }
    if (PQstatus(c) == CONNECTION_OK && !m_avisoFatal)
        return false;
    // The generation is left as it was: open guards still count as active, and their next
    // statement reports the missing connection.
    m_pg.reset();
    return true;
}

namespace {
// A single observer for the program: installing another replaces it and an empty function turns it
// off.
std::function<void(const QString &)> g_observadorSql;
}  // namespace

void InstalarObservadorSQL(std::function<void(const QString &sql)> observador)
{
    g_observadorSql = std::move(observador);
}

void NotificarObservadorSQL(const QString &sql)
{
    // enviar calls this before its own checks, so the observer also sees statements that never
    // leave. It receives the SQL with any BEGIN put before it, but not the parameter values.
    if (g_observadorSql)
        g_observadorSql(sql);
}

Conexion::Resultado Conexion::Ejecutar(const QString &sql, const QVariantList &parametros)
{
    return ejecutar(sql, parametros, nullptr);
}

Conexion::Resultado Conexion::EjecutarCediendo(const QString &sql, const QVariantList &parametros,
                                               const std::function<void()> &turno)
{
    // The address of turno is passed even when the function is empty: the wait then still yields
    // to the event loop and merely calls nothing. The text must hold a single statement, because
    // this path uses the extended protocol.
    return ejecutar(sql, parametros, &turno);
}

namespace {
// `res` as a lost connection's failure.
Conexion::Resultado perdido(Conexion::Resultado &res, const QString &codigo, const QString &mensaje)
{
    // The enviada flag is left untouched, since ejecutarConReintento uses it to tell a statement
    // that never left from one whose reply was lost.
    res.sqlstate = codigo;
    res.mensaje = mensaje + QStringLiteral(" - connection dead");
    res.conexionPerdida = true;
    return res;
}
}  // namespace

Conexion::Resultado Conexion::ejecutar(const QString &sql, const QVariantList &parametros,
                                       const std::function<void()> *turno)
{
    // libpq handles one command at a time, so the reply to an earlier Enviar is collected and kept
    // before anything else is sent.
    tomaEnVuelo();
    const bool unaSentencia = !parametros.isEmpty() || turno;
    // A plain text can carry the delayed BEGIN in front of it and save a round trip. The extended
    // protocol takes one statement only, so there the BEGIN goes first by itself.
    const bool conBegin = m_beginPendiente && !unaSentencia;
    if (m_beginPendiente && !conBegin) {
        const Resultado b = beginPendiente();
        if (!b.ok)
            return b;
    }
    // Cleared before sending because the BEGIN is now on its way; it is set again below if it
    // turns out not to have taken.
    m_beginPendiente = false;
    Resultado res = enviar(conBegin ? QStringLiteral("BEGIN;\r\n") + sql : sql, parametros,
                           unaSentencia ? Envio::UnaSentencia : Envio::Texto);
    if (res.enviada)
        res = recoger(std::move(res), turno);
    // A failed text that left no transaction open: its BEGIN did not take. The transaction
    // fails, and BEGIN stays pending so that nothing after it runs outside one.
    if (conBegin && !res.ok && (!m_pg || PQtransactionStatus(m_pg.get()) == PQTRANS_IDLE)) {
        m_transaccionFallida = true;
        m_beginPendiente = true;
    }
    return res;
}

Conexion::Resultado Conexion::beginPendiente()
{
    // Cleared first, or ejecutar would find it pending and put a second BEGIN before this one.
    // After a failure it is set again, so the next statement tries BEGIN once more instead of
    // running outside a transaction.
    m_beginPendiente = false;
    Resultado r = ejecutar(QStringLiteral("BEGIN"), {}, nullptr);
    if (!r.ok) {
        m_transaccionFallida = true;
        m_beginPendiente = true;
    }
    return r;
}

Conexion::Resultado Conexion::antesDeUnaSentencia()
{
    tomaEnVuelo();
    if (m_beginPendiente)
        return beginPendiente();
    // Nothing was pending: an ok result that ran no SQL tells Enviar and Describir to go on.
    Resultado listo;
    listo.ok = true;
    return listo;
}

Conexion::Resultado Conexion::Enviar(const QString &sql, const QVariantList &parametros)
{
    if (const Resultado b = antesDeUnaSentencia(); !b.ok)
        return b;
    Resultado res = enviar(sql, parametros, Envio::UnaSentencia);
    if (res.enviada) {
        // Marked only when the statement left. The generation is noted so that Recoger does not
        // look for this reply on a connection opened later, and a reply kept from before and never
        // collected is dropped.
        m_enVuelo = true;
        m_generacionEnVuelo = m_generacion;
        m_recogido.reset();
    }
    return res;
}

void Conexion::tomaEnVuelo()
{
    // Recoger clears m_enVuelo, and its result stays in m_recogido until the caller asks. After
    // Enviar of A and Ejecutar of B, Recoger still returns the reply to A.
    if (m_enVuelo && !m_recogido)
        m_recogido = std::make_unique<Resultado>(Recoger());
}

bool Conexion::Listo()
{
    // True means that Recoger has something to return, which may be a failure: nothing in flight,
    // a reply already kept, or a connection lost or replaced.
    if (!m_enVuelo || m_recogido || !m_pg || m_generacionEnVuelo != m_generacion)
        return true;
    PGconn *c = m_pg.get();
    // Input that cannot be read also counts as ready, so that a polling caller goes on to Recoger
    // and learns of the loss.
    return !PQconsumeInput(c) || !PQisBusy(c);
}

Conexion::Resultado Conexion::Recoger()
{
    const bool enVuelo = m_enVuelo;
    m_enVuelo = false;
    if (m_recogido) {
        Resultado r = std::move(*m_recogido);
        m_recogido.reset();
        return r;
    }
    Resultado res;
    // Set even when the connection is gone, so the caller knows that the statement did leave and
    // may have run.
    res.enviada = enVuelo;
    if (!enVuelo || !m_pg || m_generacionEnVuelo != m_generacion)
        return perdido(res, sqlstate::ConexionFallida, QStringLiteral("no statement awaits a reply"));
    return recoger(std::move(res), nullptr);
}

Conexion::Resultado Conexion::Describir(const QString &sql, int parametros, Descripcion &descripcion,
                                        const std::function<void()> &turno)
{
    descripcion = {};
    if (const Resultado b = antesDeUnaSentencia(); !b.ok)
        return b;
    // Only the number of values matters here: the list holds that many nulls, and the server works
    // out the parameter types.
    Resultado res = enviar(sql, QVariantList(parametros), Envio::Preparar);
    if (res.enviada)
        res = recoger(std::move(res), &turno);
    if (!res.ok)
        return res;
    // Describes the unnamed statement just prepared; the next unnamed one would replace it, so
    // nothing may be sent between the two steps.
    res = enviar(QString(), {}, Envio::Describir);
    if (res.enviada)
        res = recoger(std::move(res), &turno, &descripcion);
    return res;
}

Conexion::Resultado Conexion::enviar(const QString &sql, const QVariantList &parametros, Envio envio)
{
    if (envio != Envio::Describir)
        NotificarObservadorSQL(sql);
    Resultado res;
    const auto perdida = [&](const QString &codigo, const QString &mensaje) { return perdido(res, codigo, mensaje); };

    // libpq takes texts up to their first NUL: a value with one would be cut silently.
    const QByteArray texto = sql.toUtf8();
    QByteArrayList datos;
    QVector<const char *> ptrs;
    bool conNul = texto.contains('\0');
    for (const QVariant &p : parametros) {
        // A null value still takes a place in datos, which keeps both lists on the same index. The
        // pointer list below is what marks it as NULL.
        datos << (p.isValid() && !p.isNull() ? textoParametro(p) : QByteArray());
        conNul = conNul || datos.last().contains('\0');
    }
    if (conNul) {
        res.sqlstate = sqlstate::CaracterNoValido;
        res.mensaje = QStringLiteral("invalid byte sequence for encoding \"UTF8\": 0x00");
        return res;
    }
    // These pointers lead into datos, so they are taken after the last append, and datos must
    // outlive the send.
    for (int i = 0; i < parametros.size(); ++i)
        ptrs << (parametros[i].isValid() && !parametros[i].isNull() ? datos[i].constData() : nullptr);

    if (!m_pg)
        return perdida(sqlstate::ConexionInexistente, QStringLiteral("no connection to the server"));
    // A session that the server closed while idle is found here, before anything leaves. The
    // failure then has enviada false, which is what allows the statement to be run again on a new
    // connection.
    if (perdidaEnReposo())
        return perdida(sqlstate::ConexionFallida, QStringLiteral("server closed the connection unexpectedly"));

    ++m_contador;
    int enviado = 0;
    switch (envio) {
    case Envio::Texto: enviado = PQsendQuery(m_pg.get(), texto.constData()); break;
    case Envio::UnaSentencia:
        enviado =
            PQsendQueryParams(m_pg.get(), texto.constData(), ptrs.size(), nullptr, ptrs.data(), nullptr, nullptr, 0);
        break;
    case Envio::Preparar: enviado = PQsendPrepare(m_pg.get(), "", texto.constData(), ptrs.size(), nullptr); break;
    case Envio::Describir: enviado = PQsendDescribePrepared(m_pg.get(), ""); break;
    }
    if (!enviado) {
        // Nothing complete left: the server cannot have run it.
        const QString m = limpiar(PQerrorMessage(m_pg.get()));
        if (PQstatus(m_pg.get()) == CONNECTION_BAD) {
            m_pg.reset();
            return perdida(sqlstate::ConexionFallida, m);
        }
        // libpq refused the command but the connection is alive, so the result carries a message
        // without an SQLSTATE and is not reported as a loss.
        res.mensaje = m;
        return res;
    }
    res.enviada = true;
    return res;
}

Conexion::Resultado Conexion::recoger(Resultado res, const std::function<void()> *turno, Descripcion *descripcion)
{
    const auto perdida = [&](const QString &codigo, const QString &mensaje) { return perdido(res, codigo, mensaje); };
    bool sinRespuesta = false;
    PGresult *r = recogerRespuesta(m_pg.get(), m_cadena, m_segundos, sinRespuesta, turno);
    // No result at all is treated like a fatal error, so it goes past the success branch to the
    // handling of a silent server.
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK || st == PGRES_EMPTY_QUERY) {
        res.ok = true;
        // A command that reports no count gives an empty text, which reads as 0; a SELECT reports
        // its rows.
        res.filasAfectadas = QByteArray(PQcmdTuples(r)).toLongLong();
        // The column details are copied before recordsetDe, which takes the result over and frees
        // it at once when it has no rows, as is the case for a description.
        if (descripcion) {
            for (int c = 0; c < PQnfields(r); ++c) {
                descripcion->columnas << QString::fromUtf8(PQfname(r, c));
                descripcion->tiposColumnas << PQftype(r, c);
                descripcion->modificadores << PQfmod(r, c);
                descripcion->tablas << PQftable(r, c);
                descripcion->columnasTabla << PQftablecol(r, c);
            }
        }
        res.rs = recordsetDe(r);
        return res;
    }
    if (!r) {
        // A silent server: the connection is dropped, so the next statement opens anew.
        m_pg.reset();
        return perdida(sqlstate::ConexionFallida, QStringLiteral("no response from the server"));
    }
    res.sqlstate = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    const char *primario = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    // The server's primary message is preferred; the connection's own text serves when the failure
    // arose in libpq. Both are copied before the result is freed.
    res.mensaje = primario ? limpiar(primario) : QString();
    if (res.mensaje.isEmpty())
        res.mensaje = limpiar(PQerrorMessage(m_pg.get()));
    PQclear(r);
    if (sinRespuesta || sqlstate::EsConexionPerdida(res.sqlstate)) {
        // The handle is dropped only when libpq itself sees the connection as broken; the SQLSTATE
        // alone is enough to report the loss.
        if (PQstatus(m_pg.get()) == CONNECTION_BAD)
            m_pg.reset();
        return perdida(res.sqlstate.isEmpty() ? QString(sqlstate::ConexionFallida) : res.sqlstate, res.mensaje);
    }
    return res;
}

// ---------------------------------------------------------------- Transaccion

Transaccion::Transaccion(Conexion &c, Inicio inicio) : m_c(c), m_generacion(c.m_generacion)
{
    // A guard inside an open transaction sends nothing and creates no savepoint: it raises the
    // depth, and the COMMIT is left to the outermost guard.
    if (m_c.m_transaccion > 0) {
        m_anidada = true;
        m_iniciada = true;
        ++m_c.m_transaccion;
        return;
    }
    // Deferred on an open connection still alive; a lost one is opened again below.
    if (inicio == Inicio::ConLaPrimeraSentencia && m_c.m_pg && !m_c.m_enVuelo && !m_c.perdidaEnReposo()) {
        // The depth is 1 from now on although the server knows nothing yet, so nested guards join
        // in and no statement is repeated on a new connection. If no statement runs, neither BEGIN
        // nor COMMIT is sent.
        m_c.m_beginPendiente = true;
        m_iniciada = true;
        m_c.m_transaccion = 1;
        m_c.m_transaccionFallida = false;
        m_c.m_alConfirmar.clear();
        return;
    }
    auto r = m_c.Ejecutar(QStringLiteral("BEGIN"));
    // Nothing has run yet, so the session's connection found lost is opened again.
    if (!r.ok && r.conexionPerdida && !r.enviada && &m_c == &ConexionBD()) {
        QString e;
        if (conServidor(sesion().CadenaConexion, e))
            r = m_c.Ejecutar(QStringLiteral("BEGIN"));
    }
    // Read again because conServidor may have opened a new connection, and with the old number the
    // guard would take its own transaction for a lost one.
    m_generacion = m_c.m_generacion;
    m_iniciada = r.ok;
    if (r.ok) {
        m_c.m_transaccion = 1;
        m_c.m_transaccionFallida = false;
        m_c.m_alConfirmar.clear();
    } else {
        m_error = r.mensaje;
    }
}

Transaccion::~Transaccion()
{
    // A connection opened since then has no transaction of ours: the server ended it.
    if (!m_iniciada || m_terminada || m_generacion != m_c.m_generacion)
        return;
    --m_c.m_transaccion;
    // A nested guard cannot undo just its part, so it marks the whole transaction as failed, and
    // the outer Confirmar will then roll back.
    if (m_anidada) {
        m_c.m_transaccionFallida = true;
        return;
    }
    m_c.m_alConfirmar.clear();
    // If the BEGIN never left, there is nothing on the server to roll back.
    if (std::exchange(m_c.m_beginPendiente, false))
        return;
    if (m_c.m_pg)
        m_c.Ejecutar(QStringLiteral("ROLLBACK"));
}

bool Transaccion::Confirmar() { return Confirmar(QString()); }

// The SQL in antes travels in the same text as the COMMIT, which saves a round trip; fallaAntes
// tells a failure of that SQL from one of the COMMIT. A guard that did not start or has already
// ended returns false.
bool Transaccion::Confirmar(const QString &antes, bool *fallaAntes)
{
    if (fallaAntes)
        *fallaAntes = false;
    if (!m_iniciada || m_terminada)
        return false;
    // Set before any outcome is known, so the destructor does not send a second ROLLBACK or lower
    // the depth again.
    m_terminada = true;
    const QString deshecha = QStringLiteral("La transacción tuvo un error y se deshizo");
    if (m_generacion != m_c.m_generacion) {
        if (!m_anidada)
            m_c.m_alConfirmar.clear();
        m_error = deshecha;
        return false;
    }
    // Lowered before the COMMIT and the callbacks, so an AlConfirmar call made from a callback of
    // the outermost guard runs at once.
    --m_c.m_transaccion;
    // A COMMIT of a failed transaction answers ROLLBACK without an error: the work is
    // lost, so that is a failure; so is a part that a nested guard left unconfirmed.
    const bool fallida =
        m_c.m_transaccionFallida || (m_c.m_pg && PQtransactionStatus(m_c.m_pg.get()) == PQTRANS_INERROR);
    const QString cuerpo = antes.trimmed();
    if (m_anidada) {
        // The SQL of a nested guard runs now, inside the outer transaction, so that later
        // statements see its effect. It is skipped when the transaction has already failed.
        if (!fallida && !cuerpo.isEmpty()) {
            const auto r = m_c.Ejecutar(cuerpo);
            if (!r.ok) {
                if (fallaAntes)
                    *fallaAntes = true;
                m_c.m_transaccionFallida = true;
                m_error = r.mensaje;
                return false;
            }
        }
        if (!fallida)
            return true;
        m_c.m_transaccionFallida = true;
        m_error = deshecha;
        return false;
    }
    // The list is taken out first, so callbacks may open transactions and register others without
    // altering the list being walked. On the failure paths it is discarded with this local.
    auto despues = std::move(m_c.m_alConfirmar);
    m_c.m_alConfirmar.clear();
    if (fallida) {
        if (!std::exchange(m_c.m_beginPendiente, false) && m_c.m_pg)
            m_c.Ejecutar(QStringLiteral("ROLLBACK"));
        m_error = deshecha;
        return false;
    }
    // Nothing ran: there is nothing to commit.
    if (cuerpo.isEmpty() && std::exchange(m_c.m_beginPendiente, false)) {
        for (const auto &f : despues)
            f();
        return true;
    }
    // "UPDATE t SET a=1" goes out as "UPDATE t SET a=1;", a line break and "COMMIT". If a
    // statement before COMMIT fails, the server skips the rest of the text, so the COMMIT does not
    // run.
    const auto r =
        m_c.Ejecutar(cuerpo.isEmpty() ? QStringLiteral("COMMIT")
                                      : cuerpo + (cuerpo.endsWith(QLatin1Char(';')) ? QString() : QStringLiteral(";"))
                                            + QStringLiteral("\r\nCOMMIT"));
    if (!r.ok) {
        // A failed COMMIT ends the transaction; a failed statement before it leaves it open.
        if (!cuerpo.isEmpty() && m_c.m_pg && PQtransactionStatus(m_c.m_pg.get()) == PQTRANS_INERROR) {
            // The transaction still open in error shows that the SQL before the COMMIT failed, so
            // it has to be closed with a ROLLBACK.
            if (fallaAntes)
                *fallaAntes = true;
            m_c.Ejecutar(QStringLiteral("ROLLBACK"));
        }
        m_error = r.mensaje;
        return false;
    }
    // The callbacks run only after the server has accepted the COMMIT, in the order they were
    // registered.
    for (const auto &f : despues)
        f();
    return true;
}

void Transaccion::AlConfirmar(Conexion &c, std::function<void()> f)
{
    // Inside a nested guard the function still waits for the outermost COMMIT; without a
    // transaction there is nothing to wait for.
    if (c.m_transaccion > 0)
        c.m_alConfirmar.push_back(std::move(f));
    else
        f();
}

// ---------------------------------------------------------------- PuntoGuardado

PuntoGuardado::PuntoGuardado(Conexion &c) : m_c(c)
{
    // SAVEPOINT is only valid inside a transaction, so outside one this guard owns a Transaccion
    // and leaves both confirming and undoing to it.
    if (m_c.m_transaccion == 0) {
        m_propia = std::make_unique<Transaccion>(m_c);
        m_iniciado = m_propia->Iniciada();
        m_error = m_propia->Error();
        return;
    }
    // The name follows the number of savepoints alive: the first is q9_punto_1 and one inside it
    // q9_punto_2. A name is free again when its guard ends.
    m_nombre = QStringLiteral("q9_punto_%1").arg(m_c.m_puntos + 1);
    const auto r = m_c.Ejecutar(QStringLiteral("SAVEPOINT ") + m_nombre);
    if (!r.ok) {
        m_error = r.mensaje;
        return;
    }
    // Counted only after the server accepted it, and only then are the depth, failure mark and
    // number of callbacks noted, which deshacer restores.
    ++m_c.m_puntos;
    m_iniciado = true;
    m_generacion = m_c.m_generacion;
    m_profundidad = m_c.m_transaccion;
    m_fallidaAntes = m_c.m_transaccionFallida;
    m_alConfirmarAntes = m_c.m_alConfirmar.size();
}

PuntoGuardado::~PuntoGuardado()
{
    // With a transaction of its own, the destructor of m_propia does the rollback.
    if (m_iniciado && !m_terminado && !m_propia)
        deshacer();
}

void PuntoGuardado::deshacer()
{
    m_terminado = true;
    --m_c.m_puntos;
    // A connection opened since then holds no transaction of ours.
    if (m_generacion != m_c.m_generacion || !m_c.m_pg)
        return;
    // ROLLBACK TO undoes the work and clears the server's error state but leaves the savepoint
    // defined, so RELEASE has to follow.
    m_c.Ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_nombre);
    m_c.Ejecutar(QStringLiteral("RELEASE SAVEPOINT ") + m_nombre);
    // A failure inside the undone part no longer counts, while one from before the savepoint
    // stays. Callbacks registered since then are dropped, because the work they were waiting for
    // is gone.
    m_c.m_transaccionFallida = m_fallidaAntes;
    m_c.m_transaccion = m_profundidad;
    if (m_c.m_alConfirmar.size() > m_alConfirmarAntes)
        m_c.m_alConfirmar.resize(m_alConfirmarAntes);
}

bool PuntoGuardado::Confirmar() { return Confirmar(QString()); }

bool PuntoGuardado::Confirmar(const QString &antes, bool *fallaAntes)
{
    if (fallaAntes)
        *fallaAntes = false;
    if (!m_iniciado || m_terminado)
        return false;
    if (m_propia) {
        m_terminado = true;
        const bool ok = m_propia->Confirmar(antes, fallaAntes);
        m_error = m_propia->Error();
        return ok;
    }
    const QString deshecha = QStringLiteral("La transacción tuvo un error y se deshizo");
    // Only a failure since the savepoint counts: a mark that was already set belongs to the outer
    // transaction. A changed generation or a lost connection means that the savepoint no longer
    // exists.
    const bool fallida = m_generacion != m_c.m_generacion || !m_c.m_pg
                         || (m_c.m_transaccionFallida && !m_fallidaAntes)
                         || PQtransactionStatus(m_c.m_pg.get()) == PQTRANS_INERROR;
    // Only the part after the savepoint is undone; the outer transaction can go on and commit its
    // earlier work.
    if (fallida) {
        deshacer();
        m_error = deshecha;
        return false;
    }
    const QString cuerpo = antes.trimmed();
    const auto r = m_c.Ejecutar(
        (cuerpo.isEmpty() ? QString()
                          : cuerpo + (cuerpo.endsWith(QLatin1Char(';')) ? QString() : QStringLiteral(";"))
                                + QStringLiteral("\r\n"))
        + QStringLiteral("RELEASE SAVEPOINT ") + m_nombre);
    if (!r.ok && !cuerpo.isEmpty() && m_c.m_pg && PQtransactionStatus(m_c.m_pg.get()) == PQTRANS_INERROR) {
        // A statement before the RELEASE failed: the savepoint is still there to go back to.
        if (fallaAntes)
            *fallaAntes = true;
        deshacer();
        m_error = r.mensaje;
        return false;
    }
    // Reached after success and also when the RELEASE or the connection failed. The guard is
    // finished either way, so the count drops exactly once.
    m_terminado = true;
    --m_c.m_puntos;
    if (!r.ok) {
        m_error = r.mensaje;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- shared routines

namespace {
Conexion g_conexion;
// Counts the first run as well, so a statement is repeated at most twice.
constexpr int MaxCorridas = 3;
}  // namespace

Conexion &ConexionBD() { return g_conexion; }

QString UltimoSQLSTATE() { return sesion().UltimoSqlstate; }

// Opens the shared connection with the session's time limit. On failure it fills the error, with
// the password masked, and may show boxes that let the user leave the program.
bool conServidor(const QString &cadena, QString &error, const QString &)
{
    QString e;
    if (g_conexion.Abrir(cadena, e, sesion().SegundosConexion))
        return true;
    error = QStringLiteral("Ocurrió el error: ") + e + QStringLiteral("\r\n") + OcultarClave(cadena);
    // The server could not be reached (told by libpq's state, not by its words): the
    // text then holds the old driver's "could not connect" that these boxes answer.
    if (g_conexion.Inalcanzable()) {
        dialogos().Mensaje(QStringLiteral("Ha ocurrido un error crítico con la conexión del servidor.\r\n"
                                          "Por favor verifique el estado de su servidor de datos PostgreSQL.\r\n"
                                          "No podrá continuar con este proceso."),
                           Botones::Aceptar, Icono::Critico, QStringLiteral("Error de conexión con el servidor"));
        if (dialogos().Mensaje(QStringLiteral("Al parecer hay problemas con la conexión del servidor\r\n\r\n"
                                              "¿Deseas salir del módulo?"),
                               Botones::SiNo, Icono::Pregunta, QStringLiteral("Salir?"))
            == Respuesta::Si) {
            dialogos().Terminar(0);
        }
    }
    // Forgets the connection string too, so a later query tries to connect again through
    // asegurarConexion.
    g_conexion.Cerrar();
    return false;
}

namespace {

// Runs `sql` with the reconnect-and-run-again rule; `rutina` names the caller in the
// error text; `conBlanco` puts a blank between the error number and its description;
// `sqlMostrado` (when given) is the text the error shows after "[cadSQL]:". Only SQL that
// never left is run again: a lost reply may have been run, and inside a transaction a
// new connection would silently lose the earlier work (the guard then fails).
Conexion::Resultado ejecutarConReintento(const QString &sql, const QVariantList &params, const QString &rutina,
                                         bool conBlanco, QString &error, bool &conexionFallida,
                                         const QString &sqlMostrado = {})
{
    conexionFallida = false;
    for (int corrida = 1;; ++corrida) {
        Conexion::Resultado r = g_conexion.Ejecutar(sql, params);
        if (r.ok) {
            sesion().UltimoSqlstate.clear();
            error.clear();
            return r;
        }
        sesion().UltimoSqlstate = r.sqlstate;
        // With conBlanco the text starts like "Error: 42P01 relation..."; without it, number and
        // description are joined, as ExecuteSQLaction reports them.
        error = QStringLiteral("Error: ") + r.sqlstate + (conBlanco ? QStringLiteral(" ") : QString()) + r.mensaje
                + QStringLiteral("\r\n[Source]: public function ") + rutina + QStringLiteral("\r\n[cadSQL]:")
                + OcultarVerificador(sqlMostrado.isNull() ? sql : sqlMostrado);
        // A retry needs all of these together: the connection was lost, the statement never left,
        // runs remain, and no transaction is open.
        if (!r.conexionPerdida || r.enviada || corrida >= MaxCorridas || g_conexion.ProfundidadTransaccion() > 0)
            return r;
        if (!conServidor(sesion().CadenaConexion, error)) {
            conexionFallida = true;
            return r;
        }
        error.clear();
    }
}

bool asegurarConexion(QString &error, bool soloSiNueva)
{
    // Queries only check that a connection has been set up, and leave a dropped one to the retry
    // rule. Actions check the live state and reconnect before they send.
    const bool falta = soloSiNueva ? g_conexion.ConnectionString().isEmpty() : !g_conexion.Abierta();
    // Inside a transaction the statement itself reports the lost connection.
    if (!falta || g_conexion.ProfundidadTransaccion() > 0)
        return true;
    if (!conServidor(sesion().CadenaConexion, error)) {
        // No statement ran: a caller must not read the previous failure's SQLSTATE.
        sesion().UltimoSqlstate = sqlstate::SinConexionPosible;
        return false;
    }
    error.clear();
    return true;
}

Recordset rsComun(const QString &sql, const QVariantList &params, long &cuenta, QString &error,
                  const QString &clausulaCuenta)
{
    // An empty text or a failed connection returns before cuenta is set, so the caller must look
    // at the error and not at the count.
    if (sql.trimmed().isEmpty()) {
        error = QStringLiteral("sentencia SQL no proporcionada");
        return {};
    }
    if (!asegurarConexion(error, true))
        return {};
    cuenta = -1;
    if (!clausulaCuenta.isEmpty()) {
        QCoreApplication::processEvents();
        bool caida = false;
        // A failure of the count names the query itself, as any failure of the routine does.
        const auto c = ejecutarConReintento(QStringLiteral("SELECT count(*) as total ") + clausulaCuenta, {},
                                            QStringLiteral("ExecuteSQLrs"), true, error, caida, sql);
        QCoreApplication::processEvents();
        if (!c.ok) {
            cuenta = -1;
            return {};
        }
        cuenta = c.rs.Campo(0).toLongLong();
    } else {
        cuenta = 0;
    }
    bool caida = false;
    auto r = ejecutarConReintento(sql, params, QStringLiteral("ExecuteSQLrs"), true, error, caida);
    if (!r.ok) {
        cuenta = -1;
        return {};
    }
    // On success cuenta ends as the number of rows received, in place of the value from the count
    // query; after a failed query it is -1.
    cuenta = r.rs.RecordCount();
    return r.rs;
}

bool actionComun(const QString &sql, const QVariantList &params, long &filas, QString &error)
{
    if (sql.trimmed().isEmpty()) {
        error = QStringLiteral("sentencia SQL no proporcionada");
        return false;
    }
    if (!asegurarConexion(error, false))
        return false;
    filas = 0;
    bool caida = false;
    const auto r = ejecutarConReintento(sql, params, QStringLiteral("ExecuteSQLaction"), false, error, caida);
    if (!r.ok) {
        // The -1 marks a failed statement, as 0 is a valid number of affected rows.
        filas = -1;
        return false;
    }
    filas = static_cast<long>(r.filasAfectadas);
    return true;
}

}  // namespace

Recordset ExecuteSQLrs(const QString &sql, long &cuenta, QString &error, const QString &clausulaCuenta)
{
    return rsComun(sql, {}, cuenta, error, clausulaCuenta);
}

Recordset ExecuteSQLrsParams(const QString &sql, const QVariantList &params, long &cuenta, QString &error)
{
    return rsComun(sql, params, cuenta, error, {});
}

bool ExecuteSQLaction(const QString &sql, long &filas, QString &error) { return actionComun(sql, {}, filas, error); }

bool ExecuteSQLactionParams(const QString &sql, const QVariantList &params, long &filas, QString &error)
{
    return actionComun(sql, params, filas, error);
}

bool ExecuteSQLconProgreso(const QString &sql, const std::function<void(int)> &progreso, long, QString &error,
                           bool conBarra)
{
    // The statement runs as one piece, so progreso receives 0 before it and 1000 after success,
    // with nothing between. A failure leaves it at 0.
    if (conBarra && progreso)
        progreso(0);
    long filas = 0;
    if (!ExecuteSQLaction(sql, filas, error))
        return false;
    QCoreApplication::processEvents();
    if (conBarra && progreso)
        progreso(1000);
    return true;
}

namespace {

// True means that the caller must stop; the error and the SQLSTATE are then already set as if the
// server had refused.
bool SinTransaccionParaBloquear(const QString &tabla, QString &error)
{
    // The lock lasts as long as the transaction: in autocommit it would end at once.
    if (ConexionBD().ProfundidadTransaccion() != 0)
        return false;
    sesion().UltimoSqlstate = sqlstate::SinTransaccion;
    error = QStringLiteral("Error: ") + sesion().UltimoSqlstate
            + QStringLiteral(" no hay una transacción abierta para bloquear la numeración de ") + tabla
            + QStringLiteral("\r\n[Source]: public function BloquearNumeracion");
    return true;
}

}  // namespace

bool BloquearNumeracion(const QString &tabla, const QString &llave, QString &error)
{
    if (SinTransaccionParaBloquear(tabla, error))
        return false;
    // Table and key are hashed into the two integers of an advisory lock, which the server frees
    // when the transaction ends. Two keys with the same hash only wait for each other.
    long filas = 0;
    return ExecuteSQLactionParams(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext($1), hashtext($2))"),
                                  {tabla, llave}, filas, error);
}

bool BloquearNumeracion(const QString &tabla, long long llave, QString &error)
{
    if (SinTransaccionParaBloquear(tabla, error))
        return false;
    long filas = 0;
    return ExecuteSQLaction(SentenciaBloquearNumeracion(tabla, llave), filas, error);
}

// The number itself is the second lock key, not its hash. The text "5" and the number 5 therefore
// do not in general exclude each other, and users of one numbering must keep to one form. The cast
// makes the server refuse a number beyond 32 bits.
QString SentenciaBloquearNumeracion(const QString &tabla, long long llave)
{
    return QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(") + FormatoSQL(tabla, 2) + QStringLiteral("), ")
           + QString::number(llave) + QStringLiteral("::integer)");
}

// ---- Statements prepared once per server session

bool AseguraPreparada(const QString &nombre, const QString &tipos, const QString &consulta, QString &error)
{
    // Where each one was prepared: the libpq handle and its server process.
    static QHash<QString, std::pair<const void *, int>> preparadas;
    // The process number is compared along with the handle because a new connection may be given
    // the address of a freed one.
    const auto donde = [] {
        pg_conn *h = ConexionBD().handle();
        return std::pair<const void *, int>(h, h ? PQbackendPID(h) : 0);
    };
    // The record goes by name alone, so a name must always stand for the same query. It stays
    // valid after a rollback, since PREPARE is not undone with the transaction.
    const auto it = preparadas.constFind(nombre);
    if (it != preparadas.cend() && it->first != nullptr && *it == donde())
        return true;
    long filas = 0;
    // Types "int, text" give "PREPARE name (int, text) AS ..."; with none listed the server infers
    // them.
    const QString parametros = tipos.isEmpty() ? QString() : QStringLiteral(" (") + tipos + u')';
    if (!ExecuteSQLaction(QStringLiteral("PREPARE ") + nombre + parametros + QStringLiteral(" AS ") + consulta, filas,
                          error))
        return false;
    // The connection is read again here because ExecuteSQLaction may have reconnected before the
    // PREPARE ran.
    preparadas.insert(nombre, donde());
    return true;
}

}  // namespace q9::core
