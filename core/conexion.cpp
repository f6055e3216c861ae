#include "core/conexion.h"

#include "core/dialogos.h"
#include "core/sesion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimeZone>

#include <libpq-fe.h>
#include <poll.h>

namespace q9::core {

// ---------------------------------------------------------------- Recordset

struct Recordset::Datos {
    QStringList nombres;
    QVector<int> tipos;
    QVector<QVector<QVariant>> filas;
    int cursor = 0;
};

int Recordset::RecordCount() const { return d ? d->filas.size() : 0; }
int Recordset::FieldCount() const { return d ? d->nombres.size() : 0; }
QString Recordset::NombreCampo(int i) const { return d && i >= 0 && i < d->nombres.size() ? d->nombres[i] : QString(); }
int Recordset::TipoCampo(int i) const { return d && i >= 0 && i < d->tipos.size() ? d->tipos[i] : adEmpty; }

int Recordset::IndiceCampo(const QString &nombre) const
{
    if (!d)
        return -1;
    for (int i = 0; i < d->nombres.size(); ++i)
        if (d->nombres[i].compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Recordset::Eof() const { return !d || d->cursor >= d->filas.size(); }
bool Recordset::Bof() const { return !d || d->cursor < 0 || d->filas.isEmpty(); }
void Recordset::MoveFirst() { if (d) d->cursor = 0; }
void Recordset::MoveNext() { if (d && d->cursor < d->filas.size()) ++d->cursor; }
void Recordset::MovePrevious() { if (d && d->cursor >= 0) --d->cursor; }
void Recordset::MoveLast() { if (d) d->cursor = d->filas.isEmpty() ? 0 : d->filas.size() - 1; }
int Recordset::AbsolutePosition() const { return d ? d->cursor : -1; }
void Recordset::Mover(int fila) { if (d) d->cursor = fila; }

QVariant Recordset::Campo(int i) const
{
    if (!d || d->cursor < 0 || d->cursor >= d->filas.size() || i < 0 || i >= d->nombres.size())
        return {};
    return d->filas[d->cursor][i];
}
QVariant Recordset::Campo(const QString &nombre) const { return Campo(IndiceCampo(nombre)); }
bool Recordset::EsNulo(int i) const { return !Campo(i).isValid(); }
bool Recordset::EsNulo(const QString &nombre) const { return !Campo(nombre).isValid(); }

QString Recordset::Texto(int i) const
{
    const QVariant v = Campo(i);
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}
QString Recordset::Texto(const QString &nombre) const { return Texto(IndiceCampo(nombre)); }

namespace {

// PostgreSQL type oids and the codes they read as.
int tipoDeOid(Oid oid)
{
    switch (oid) {
    case 16: return adBoolean;
    case 20: return adBigInt;
    case 21: return adSmallInt;
    case 23: case 26: return adInteger;
    case 700: return adSingle;
    case 701: return adDouble;
    case 1700: return adNumeric;
    case 1082: return adDBDate;
    case 1083: case 1266: return adDBTime;
    case 1114: case 1184: return adDBTimeStamp;
    case 1042: return adChar;
    case 1043: case 19: return adVarChar;
    case 25: return adLongVarChar;
    case 17: return adBinary;
    default: return adVarChar;
    }
}

QDateTime leerTimestamp(const QString &t)
{
    // yyyy-mm-dd hh:mm:ss[.ffffff][+hh[:mm]]
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4,})-(\\d\\d)-(\\d\\d)[ T](\\d\\d):(\\d\\d):(\\d\\d)(?:\\.(\\d+))?(?:([+-])(\\d\\d)(?::?(\\d\\d))?)?"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return {};
    int ms = 0;
    if (m.capturedLength(7))
        ms = (m.captured(7) + QStringLiteral("000")).left(3).toInt();
    const QDate fecha(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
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
    const QString t = QString::fromUtf8(crudo, largo);
    switch (tipo) {
    case adBoolean: return QVariant(t == QLatin1String("t") ? 1 : 0);
    case adSmallInt: case adInteger: return QVariant(t.toInt());
    case adBigInt: return QVariant(t.toLongLong());
    case adSingle: case adDouble: case adNumeric: return QVariant(t.toDouble());
    case adDBDate: {
        const QDate f = QDate::fromString(t.left(10), Qt::ISODate);
        return f.isValid() ? QVariant(f) : QVariant(t);
    }
    case adDBTime: return QVariant(QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss")));
    case adDBTimeStamp: {
        const QDateTime f = leerTimestamp(t);
        return f.isValid() ? QVariant(f) : QVariant(t);
    }
    default: return QVariant(t);
    }
}

Recordset recordsetDe(PGresult *r)
{
    auto d = std::make_shared<Recordset::Datos>();
    const int columnas = PQnfields(r);
    const int filas = PQntuples(r);
    for (int c = 0; c < columnas; ++c) {
        d->nombres << QString::fromUtf8(PQfname(r, c));
        d->tipos << tipoDeOid(PQftype(r, c));
    }
    d->filas.reserve(filas);
    for (int f = 0; f < filas; ++f) {
        QVector<QVariant> fila(columnas);
        for (int c = 0; c < columnas; ++c)
            if (!PQgetisnull(r, f, c))
                fila[c] = valorDe(PQgetvalue(r, f, c), PQgetlength(r, f, c), d->tipos[c]);
        d->filas << std::move(fila);
    }
    return Recordset(std::move(d));
}

QByteArray textoParametro(const QVariant &v)
{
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
            if (!lista[i].isValid()) {
                a += "NULL";
                continue;
            }
            QByteArray e = lista[i].toString().toUtf8();
            e.replace('\\', "\\\\").replace('"', "\\\"");
            a += '"' + e + '"';
        }
        return a + '}';
    }
    default: return v.toString().toUtf8();
    }
}

QString limpiar(const char *mensaje)
{
    return QString::fromUtf8(mensaje).trimmed();
}

}  // namespace

// ---------------------------------------------------------------- Conexion

void Conexion::Liberar::operator()(pg_conn *c) const { PQfinish(c); }

Conexion::Conexion() = default;
Conexion::~Conexion() = default;

bool Conexion::Abierta() const { return m_pg && PQstatus(m_pg.get()) == CONNECTION_OK; }

void Conexion::Cerrar()
{
    m_pg.reset();
    m_cadena.clear();
    m_transaccion = 0;
}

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
    static const QRegularExpression pwd(QStringLiteral("((?:PWD|PASSWORD)\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString t = texto;
    t.replace(pwd, QStringLiteral("\\1***"));
    return t;
}

bool Conexion::Abrir(const QString &cadena, QString &error, int segundos)
{
    m_pg.reset();
    m_transaccion = 0;
    QCoreApplication::processEvents();

    QByteArrayList llaves, valores;
    auto poner = [&](const char *k, const QString &v) {
        llaves << QByteArray(k);
        valores << v.toUtf8();
    };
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
    poner("connect_timeout", QString::number(qMax(2, segundos)));
    poner("application_name", QStringLiteral("QUIRVA"));
    poner("client_encoding", QStringLiteral("UTF8"));
    QVector<const char *> k, v;
    for (int i = 0; i < llaves.size(); ++i) {
        k << llaves[i].constData();
        v << valores[i].constData();
    }
    k << nullptr;
    v << nullptr;

    std::unique_ptr<pg_conn, Liberar> nueva(PQconnectStartParams(k.data(), v.data(), 0));
    auto fallo = [&](const QString &numero, const QString &descripcion) {
        error = numero + QLatin1Char(' ') + descripcion;
        return false;
    };
    if (!nueva)
        return fallo(QStringLiteral("08001"), QStringLiteral("could not connect to server: out of memory"));

    QElapsedTimer reloj;
    reloj.start();
    const qint64 limite = (qMax(2, segundos) + 2) * 1000LL;
    PostgresPollingStatusType estado = PGRES_POLLING_WRITING;
    while (PQstatus(nueva.get()) != CONNECTION_BAD) {
        if (estado == PGRES_POLLING_OK)
            break;
        if (estado == PGRES_POLLING_FAILED)
            break;
        pollfd p{PQsocket(nueva.get()), static_cast<short>(estado == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int listo = p.fd >= 0 ? ::poll(&p, 1, 10) : 1;
        QCoreApplication::processEvents();
        if (reloj.elapsed() > limite)
            return fallo(QStringLiteral("5000"),
                         QStringLiteral("Se agotó el tiempo de espera para establecer la conexión con el servidor"));
        if (listo != 0)
            estado = PQconnectPoll(nueva.get());
    }
    if (PQstatus(nueva.get()) != CONNECTION_OK) {
        QString m = limpiar(PQerrorMessage(nueva.get()));
        // The old driver's words for a server that cannot be reached, which the
        // program's messages look for.
        static const QRegularExpression inalcanzable(QStringLiteral(
            "Connection refused|No such file or directory|timeout expired|could not translate host name|"
            "Network is unreachable|No route to host|could not connect|Connection timed out|server closed the connection"));
        if (m.contains(inalcanzable))
            m = QStringLiteral("could not connect to server: ") + m;
        return fallo(QStringLiteral("08001"), m);
    }
    PGresult *r = PQexec(nueva.get(),
                         "SET standard_conforming_strings = off; SET escape_string_warning = off; "
                         "SET DateStyle = 'ISO, MDY'; SET application_name = 'QUIRVA';");
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    const QString m = r ? limpiar(PQresultErrorMessage(r)) : limpiar(PQerrorMessage(nueva.get()));
    PQclear(r);
    if (!ok)
        return fallo(QStringLiteral("08001"), m);
    m_pg = std::move(nueva);
    m_cadena = cadena;
    return true;
}

namespace {
std::function<void(const QString &)> g_observadorSql;
}  // namespace

void InstalarObservadorSQL(std::function<void(const QString &sql)> observador)
{
    g_observadorSql = std::move(observador);
}

Conexion::Resultado Conexion::Ejecutar(const QString &sql, const QVariantList &parametros)
{
    if (g_observadorSql)
        g_observadorSql(sql);
    Resultado res;
    if (!m_pg) {
        res.sqlstate = QStringLiteral("08003");
        res.mensaje = QStringLiteral("no connection to the server - connection dead");
        res.conexionPerdida = true;
        return res;
    }
    ++m_contador;
    const QByteArray texto = sql.toUtf8();
    PGresult *r = nullptr;
    if (parametros.isEmpty()) {
        r = PQexec(m_pg.get(), texto.constData());
    } else {
        QByteArrayList datos;
        QVector<const char *> ptrs;
        for (const QVariant &p : parametros)
            datos << (p.isValid() && !p.isNull() ? textoParametro(p) : QByteArray());
        for (int i = 0; i < parametros.size(); ++i)
            ptrs << (parametros[i].isValid() && !parametros[i].isNull() ? datos[i].constData() : nullptr);
        r = PQexecParams(m_pg.get(), texto.constData(), ptrs.size(), nullptr, ptrs.data(), nullptr, nullptr, 0);
    }
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK || st == PGRES_EMPTY_QUERY) {
        res.ok = true;
        res.rs = recordsetDe(r);
        res.filasAfectadas = QByteArray(PQcmdTuples(r)).toLongLong();
    } else {
        res.sqlstate = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
        const char *primario = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        res.mensaje = primario ? limpiar(primario) : limpiar(PQerrorMessage(m_pg.get()));
        if (res.mensaje.isEmpty())
            res.mensaje = limpiar(PQerrorMessage(m_pg.get()));
        res.conexionPerdida = PQstatus(m_pg.get()) == CONNECTION_BAD || res.sqlstate.startsWith(QLatin1String("08"))
                              || res.sqlstate == QLatin1String("57P01");
        if (res.conexionPerdida) {
            if (res.sqlstate.isEmpty())
                res.sqlstate = QStringLiteral("08006");
            res.mensaje += QStringLiteral(" - connection dead");
        }
    }
    PQclear(r);
    return res;
}

// ---------------------------------------------------------------- Transaccion

Transaccion::Transaccion(Conexion &c) : m_c(c)
{
    if (m_c.m_transaccion > 0) {
        m_externa = true;
        m_iniciada = true;
        ++m_c.m_transaccion;
        return;
    }
    const auto r = m_c.Ejecutar(QStringLiteral("BEGIN"));
    m_iniciada = r.ok;
    if (r.ok)
        m_c.m_transaccion = 1;
    else
        m_error = r.mensaje;
}

Transaccion::~Transaccion()
{
    if (!m_iniciada || m_terminada)
        return;
    --m_c.m_transaccion;
    if (!m_externa && m_c.m_pg)
        m_c.Ejecutar(QStringLiteral("ROLLBACK"));
    if (m_c.m_transaccion < 0)
        m_c.m_transaccion = 0;
}

bool Transaccion::Confirmar()
{
    if (!m_iniciada || m_terminada)
        return false;
    m_terminada = true;
    --m_c.m_transaccion;
    if (m_externa)
        return true;
    // A COMMIT of a failed transaction answers ROLLBACK without an error: the work is
    // lost, so that is a failure.
    if (m_c.m_pg && PQtransactionStatus(m_c.m_pg.get()) == PQTRANS_INERROR) {
        m_c.Ejecutar(QStringLiteral("ROLLBACK"));
        m_error = QStringLiteral("La transacción tuvo un error y se deshizo");
        return false;
    }
    const auto r = m_c.Ejecutar(QStringLiteral("COMMIT"));
    if (!r.ok) {
        m_error = r.mensaje;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- shared routines

namespace {
Conexion g_conexion;
QString g_ultimoSqlstate;
constexpr int MaxCorridas = 3;
}  // namespace

Conexion &ConexionBD() { return g_conexion; }

QString UltimoSQLSTATE() { return g_ultimoSqlstate; }

bool conServidor(const QString &cadena, QString &error, const QString &)
{
    QString e;
    if (g_conexion.Abrir(cadena, e, sesion().SegundosConexion))
        return true;
    error = QStringLiteral("Ocurrió el error: ") + e + QStringLiteral("\r\n") + OcultarClave(cadena);
    if (error.contains(QLatin1String("timeout occured")) || error.contains(QLatin1String("could not connect"))) {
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
    g_conexion.Cerrar();
    return false;
}

namespace {

// Runs `sql` with the reconnect-and-run-again rule; `rutina` names the caller in the
// error text; `conBlanco` puts a blank between the error number and its description;
// `sqlMostrado` (when given) is the text the error shows after "[cadSQL]:".
Conexion::Resultado ejecutarConReintento(const QString &sql, const QVariantList &params, const QString &rutina,
                                         bool conBlanco, QString &error, bool &conexionFallida,
                                         const QString &sqlMostrado = {})
{
    conexionFallida = false;
    for (int corrida = 1;; ++corrida) {
        Conexion::Resultado r = g_conexion.Ejecutar(sql, params);
        if (r.ok) {
            g_ultimoSqlstate.clear();
            error.clear();
            return r;
        }
        g_ultimoSqlstate = r.sqlstate;
        error = QStringLiteral("Error: ") + r.sqlstate + (conBlanco ? QStringLiteral(" ") : QString()) + r.mensaje
                + QStringLiteral("\r\n[Source]: public function ") + rutina + QStringLiteral("\r\n[cadSQL]:")
                + (sqlMostrado.isNull() ? sql : sqlMostrado);
        // Inside a transaction a new connection would silently lose its earlier work.
        if (!r.conexionPerdida || corrida >= MaxCorridas || g_conexion.ProfundidadTransaccion() > 0)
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
    const bool falta = soloSiNueva ? g_conexion.ConnectionString().isEmpty() : !g_conexion.Abierta();
    if (!falta)
        return true;
    if (!conServidor(sesion().CadenaConexion, error)) {
        // No statement ran: a caller must not read the previous failure's SQLSTATE.
        g_ultimoSqlstate = QStringLiteral("08001");
        return false;
    }
    error.clear();
    return true;
}

Recordset rsComun(const QString &sql, const QVariantList &params, long &cuenta, QString &error,
                  const QString &clausulaCuenta)
{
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

bool BloquearNumeracion(const QString &tabla, long long llave, QString &error)
{
    long filas = 0;
    return ExecuteSQLactionParams(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext($1), $2::integer)"),
                                  {tabla, static_cast<qlonglong>(llave)}, filas, error);
}

}  // namespace q9::core
