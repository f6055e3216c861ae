/// The session's PostgreSQL connection, its recordsets and transactions, and the
/// routines that run SQL on it and report failure as text.
#pragma once

#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

struct pg_conn;

namespace q9::core {

/// Column type codes of the recordset, with the numbers the program tests.
enum TipoCampo : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adBoolean = 11,
    adBigInt = 20,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adChar = 129,
    adVarChar = 200,
    adLongVarChar = 201,
    adBinary = 128,
};

/// The result of a query, read whole into memory: row count, cursor moves, fields by
/// name or position. Copies share the same rows and cursor.
class Recordset {
public:
    Recordset() = default;

    bool valido() const { return static_cast<bool>(d); }
    int RecordCount() const;
    int FieldCount() const;
    QString NombreCampo(int i) const;
    int TipoCampo(int i) const;
    int IndiceCampo(const QString &nombre) const;  // -1 when absent
    /// Names the columns anew, in order (a result read under stand-in names).
    void RenombrarCampos(const QStringList &nombres);

    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    int AbsolutePosition() const;  // 0-based row of the cursor
    void Mover(int fila);

    /// The value at the cursor: NULL reads as an invalid QVariant; integers, numbers,
    /// dates, timestamps and texts as their Qt types; booleans as 1/0.
    QVariant Campo(int i) const;
    QVariant Campo(const QString &nombre) const;
    bool EsNulo(int i) const;
    bool EsNulo(const QString &nombre) const;
    /// The value as text, NULL as empty.
    QString Texto(int i) const;
    QString Texto(const QString &nombre) const;
    /// The server's text of a cell (any row, cursor untouched), `largo` bytes; nullptr for NULL.
    const char *Crudo(int fila, int i, int &largo) const;
    void Close() { d.reset(); }

    struct Datos;
    explicit Recordset(std::shared_ptr<Datos> datos) : d(std::move(datos)) {}

private:
    std::shared_ptr<Datos> d;
};

/// One stable connection holder: reconnection replaces its libpq handle, so every
/// reference to it keeps working.
class Conexion {
public:
    Conexion();
    ~Conexion();
    Conexion(const Conexion &) = delete;
    Conexion &operator=(const Conexion &) = delete;

    /// The connection string last used to open it (ODBC style key=value;). Empty on a
    /// fresh holder or after a failed open.
    const QString &ConnectionString() const { return m_cadena; }
    bool Abierta() const;
    /// Opens on an ODBC-style string within `segundos`, yielding to the event loop.
    /// False with `error` (password redacted) on failure.
    bool Abrir(const QString &cadena, QString &error, int segundos = 5);
    /// Whether the last failed open never heard from a server: nothing listened, the
    /// address could not be reached, or nothing answered within the time allowed. Its
    /// error text then starts "could not connect to server: ".
    bool Inalcanzable() const { return m_inalcanzable; }
    void Cerrar();

    /// Runs SQL text (several statements allowed). On failure returns false with the
    /// server's SQLSTATE and message. A server that stays silent is given up after
    /// `SegundosSilencio` plus a failed attempt to open a second connection to it.
    struct Resultado {
        bool ok = false;
        Recordset rs;
        long long filasAfectadas = 0;
        QString sqlstate;
        QString mensaje;
        bool conexionPerdida = false;
        /// Whether the statement left for the server. A connection lost after that may
        /// have run it, so it is not run again.
        bool enviada = false;
    };
    Resultado Ejecutar(const QString &sql, const QVariantList &parametros = {});
    /// Runs one statement, always sent with PQsendQueryParams (so the server refuses a text
    /// holding several), yielding to the event loop and calling `turno` while it waits. A
    /// silent server is given up as Ejecutar gives it up.
    Resultado EjecutarCediendo(const QString &sql, const QVariantList &parametros,
                               const std::function<void()> &turno = {});
    /// Sends one statement as EjecutarCediendo sends it and returns at once: `ok` false with
    /// the error when it could not leave; else Recoger() gives its result. A statement run
    /// on the connection meanwhile first takes that result in, kept for Recoger().
    Resultado Enviar(const QString &sql, const QVariantList &parametros);
    /// Reads what the server sent so far for the statement of Enviar, without waiting; true
    /// once its result is whole (or none is awaited).
    bool Listo();
    /// The result of the statement of Enviar, waited for as Ejecutar waits.
    Resultado Recoger();

    /// What the server makes of one statement without running it, read from it prepared
    /// unnamed: its columns.
    struct Descripcion {
        QStringList columnas;
        /// The type of each column as the server sends it (a domain as its base type), with
        /// its modifier.
        QVector<unsigned> tiposColumnas;
        QVector<int> modificadores;
        /// The table a column is read from and its number there; 0 for an expression.
        QVector<unsigned> tablas;
        QVector<int> columnasTabla;
    };
    /// Prepares `sql` (one statement, `parametros` values of types left to the server) and
    /// describes it, waiting as EjecutarCediendo waits.
    Resultado Describir(const QString &sql, int parametros, Descripcion &descripcion,
                        const std::function<void()> &turno = {});

    /// Seconds without a byte from the server before a statement checks that the server
    /// still answers.
    static constexpr int SegundosSilencio = 10;

    /// Statements sent since the connection was created (tests count queries with it).
    long long ContadorSentencias() const { return m_contador; }
    int ProfundidadTransaccion() const { return m_transaccion; }
    pg_conn *handle() const { return m_pg.get(); }

private:
    friend class Transaccion;
    friend class PuntoGuardado;
    struct Liberar {
        void operator()(pg_conn *c) const;
    };
    bool perdidaEnReposo();
    Resultado ejecutar(const QString &sql, const QVariantList &parametros, const std::function<void()> *turno);
    // How a statement leaves: a text of statements, one statement with its values, one
    // statement prepared unnamed, or the description of the unnamed one.
    enum class Envio { Texto, UnaSentencia, Preparar, Describir };
    // The two halves of ejecutar: the statement sent (`enviada`), then its reply read
    // (`descripcion` filled from a description).
    Resultado enviar(const QString &sql, const QVariantList &parametros, Envio envio);
    Resultado recoger(Resultado res, const std::function<void()> *turno, Descripcion *descripcion = nullptr);
    /// Sends the BEGIN still pending on its own.
    Resultado beginPendiente();
    /// Before a statement that cannot carry BEGIN: a reply still on the wire taken in, and
    /// a pending BEGIN sent on its own. Not `ok` when that BEGIN failed.
    Resultado antesDeUnaSentencia();
    // A statement of Enviar still on the wire: its reply is taken in, kept for Recoger().
    void tomaEnVuelo();
    // A statement of Enviar awaits its reply (on the connection of this generation), or
    // its reply was taken in early.
    bool m_enVuelo = false;
    int m_generacionEnVuelo = 0;
    std::unique_ptr<Resultado> m_recogido;
    std::unique_ptr<pg_conn, Liberar> m_pg;
    QString m_cadena;
    int m_segundos = 5;
    bool m_inalcanzable = false;
    /// The server announced that it is closing the session (a FATAL notice).
    bool m_avisoFatal = false;
    long long m_contador = 0;
    int m_transaccion = 0;
    /// Counts opens and closes, so a transaction guard knows its connection was replaced.
    int m_generacion = 0;
    /// A nested guard ended without Confirmar(): the outer transaction must not commit.
    bool m_transaccionFallida = false;
    /// Work that follows the commit of the outermost guard (Transaccion::AlConfirmar).
    std::vector<std::function<void()>> m_alConfirmar;
    /// Savepoints now open (PuntoGuardado), which also names the next one.
    int m_puntos = 0;
    /// The BEGIN of a Transaccion opened ConLaPrimeraSentencia, not sent yet.
    bool m_beginPendiente = false;
};

/// A transaction on a connection: BEGIN now, ROLLBACK at destruction unless Confirmar()
/// committed it. Nested guards share the outer transaction: one that ends without
/// Confirmar() makes the outer Confirmar() roll back and fail. A connection lost inside
/// the transaction is never replaced for its statements; Confirmar() then fails.
class Transaccion {
public:
    /// ConLaPrimeraSentencia sends BEGIN in one round trip with the first statement run on
    /// the connection (ahead of a text without parameters, else on its own just before it);
    /// a BEGIN that fails makes that statement fail, and the transaction with it. Nested,
    /// it is an ordinary nested guard.
    enum class Inicio { Inmediato, ConLaPrimeraSentencia };
    explicit Transaccion(Conexion &c, Inicio inicio = Inicio::Inmediato);
    ~Transaccion();
    Transaccion(const Transaccion &) = delete;
    Transaccion &operator=(const Transaccion &) = delete;
    bool Iniciada() const { return m_iniciada; }
    const QString &Error() const { return m_error; }
    bool Confirmar();
    /// Confirmar with `antes` (statements of this transaction, without parameters) sent in
    /// one round trip with the COMMIT. When `antes` fails, the transaction is rolled back,
    /// Error() holds its message and `fallaAntes`, when given, is set.
    bool Confirmar(const QString &antes, bool *fallaAntes = nullptr);

    /// Runs `f` once the work now open on `c` is committed: at once outside a guard, else
    /// after the outermost guard's COMMIT; dropped when that transaction rolls back. For
    /// steps that must not share the save's fate (a re-index, the log, a refresh).
    static void AlConfirmar(Conexion &c, std::function<void()> f);

private:
    Conexion &m_c;
    bool m_iniciada = false;
    bool m_anidada = false;
    int m_generacion = 0;
    bool m_terminada = false;
    QString m_error;
};

/// A savepoint of the open transaction: SAVEPOINT now; Confirmar() keeps the work done
/// since (RELEASE), and a guard that ends without it, or whose work failed, undoes only
/// that work (ROLLBACK TO SAVEPOINT): the outer transaction goes on and may still commit.
/// Nested Transaccion guards that ended unconfirmed inside it are forgiven with it, and
/// AlConfirmar work registered inside it is dropped. With no transaction open it opens
/// one of its own and behaves as a Transaccion.
class PuntoGuardado {
public:
    explicit PuntoGuardado(Conexion &c);
    ~PuntoGuardado();
    PuntoGuardado(const PuntoGuardado &) = delete;
    PuntoGuardado &operator=(const PuntoGuardado &) = delete;
    bool Iniciado() const { return m_iniciado; }
    const QString &Error() const { return m_error; }
    /// True when the work since the savepoint stands; false (that work undone) when a
    /// statement or a nested guard inside it failed.
    bool Confirmar();
    /// Confirmar with `antes` (statements without parameters) sent in one round trip with
    /// the RELEASE; when `antes` fails, the work is undone and `fallaAntes`, when given, set.
    bool Confirmar(const QString &antes, bool *fallaAntes = nullptr);

private:
    void deshacer();
    Conexion &m_c;
    std::unique_ptr<Transaccion> m_propia;
    QString m_nombre;
    bool m_iniciado = false;
    bool m_terminado = false;
    bool m_fallidaAntes = false;
    std::size_t m_alConfirmarAntes = 0;
    int m_generacion = 0;
    int m_profundidad = 0;
    QString m_error;
};

/// Parses an ODBC-style connection string into key/value pairs (keys upper-cased).
QList<QPair<QString, QString>> PartesCadenaConexion(const QString &cadena);
/// The connection string with its password replaced by "***".
QString OcultarClave(const QString &texto);

/// The session's shared connection.
Conexion &ConexionBD();

/// (Re)opens ConexionBD on `cadena`. True when open and tagged; else false with `error`.
/// A server that cannot be reached also shows the two boxes of a lost server.
bool conServidor(const QString &cadena, QString &error, const QString &noUsado = {});

/// Queries and statements on ConexionBD. A connection found lost before the SQL is sent
/// is opened again through conServidor and the SQL run again (three runs at most); a
/// reply lost after sending is reported as a failure, since the server may have run it;
/// inside a transaction guard the connection is never replaced.
Recordset ExecuteSQLrs(const QString &sql, long &cuenta, QString &error, const QString &clausulaCuenta = {});
bool ExecuteSQLaction(const QString &sql, long &filas, QString &error);
/// Progress is reported through `progreso` (0..1000) when `conBarra`.
bool ExecuteSQLconProgreso(const QString &sql, const std::function<void(int)> &progreso, long noUsado, QString &error,
                           bool conBarra);

/// Bound-parameter variants for values from outside the program. A NUL inside a value
/// (or inside the SQL text) is refused with SQLSTATE 22021, nothing sent.
Recordset ExecuteSQLrsParams(const QString &sql, const QVariantList &params, long &cuenta, QString &error);
bool ExecuteSQLactionParams(const QString &sql, const QVariantList &params, long &filas, QString &error);

/// SQLSTATE of the last failed statement of ExecuteSQL* (empty after success).
QString UltimoSQLSTATE();

/// Installs a watcher that sees every SQL text before it is sent on any connection
/// (tests check what a run sends); an empty function removes it.
void InstalarObservadorSQL(std::function<void(const QString &sql)> observador);
/// Shows `sql` to that watcher (for texts sent past `Conexion::Ejecutar`).
void NotificarObservadorSQL(const QString &sql);

/// Takes a transaction-scoped advisory lock for "max + 1" numbering of `tabla` per `llave`.
/// Outside a transaction guard there is no lock to hold: false with an error text.
bool BloquearNumeracion(const QString &tabla, long long llave, QString &error);
/// The same lock for a text key (an accession number); `tabla` names the key's space, so
/// use a name no integer-keyed caller uses.
bool BloquearNumeracion(const QString &tabla, const QString &llave, QString &error);
/// The statement that takes the lock of BloquearNumeracion(tabla, llave), as text, for a
/// caller that sends it with other statements in one round trip inside its transaction guard.
QString SentenciaBloquearNumeracion(const QString &tabla, long long llave);

// ---- Statements prepared once per server session

/// Makes sure the statement `nombre` is prepared on the server process of ConexionBD:
/// runs "PREPARE nombre (tipos) AS consulta" the first time on each server process (a new
/// connection has a new one; empty `tipos`: no parameters), so that "EXECUTE nombre(…)"
/// reuses the plan the server keeps. A prepared statement outlives a rolled-back transaction. False with `error`
/// when the PREPARE failed.
bool AseguraPreparada(const QString &nombre, const QString &tipos, const QString &consulta, QString &error);

}  // namespace q9::core
