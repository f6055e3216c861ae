#include "support/base_datos_prueba.h"

#include "core/conexion.h"
#include "core/sesion.h"
#include "support/dialogos_prueba.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QThread>

#include <libpq-fe.h>
#include <unistd.h>

#include <mutex>

namespace q9::pruebas {

ServidorPrueba ServidorPrueba::DelEntorno()
{
    ServidorPrueba s;
    s.host = qEnvironmentVariable("PGHOST");
    s.puerto = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
    s.usuario = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    s.clave = qEnvironmentVariable("PGPASSWORD");
    s.disponible = !s.host.isEmpty();
    return s;
}

QString ServidorPrueba::Cadena(const QString &bd, const QString &uid, const QString &pwd) const
{
    return QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5};")
        .arg(host, puerto, bd, uid.isEmpty() ? usuario : uid, uid.isEmpty() ? clave : pwd);
}

namespace {

PGconn *conectarAdministrador(const QString &bd)
{
    const ServidorPrueba s = ServidorPrueba::DelEntorno();
    const QByteArray h = s.host.toUtf8(), p = s.puerto.toUtf8(), u = s.usuario.toUtf8(), d = bd.toUtf8();
    const char *k[] = {"host", "port", "user", "dbname", "client_encoding", nullptr};
    const char *v[] = {h.constData(), p.constData(), u.constData(), d.constData(), "UTF8", nullptr};
    PGconn *c = PQconnectdbParams(k, v, 0);
    // Notices ("does not exist, skipping", "is already a member") are expected here.
    PQsetNoticeProcessor(
        c, [](void *, const char *) {}, nullptr);
    return c;
}

QString g_nombreBD;
// Suite name -> its seeded template (SembrarUnaVezPorSuite); whether this test's database
// was cloned from it.
QHash<QString, QString> g_plantillasSuite;
QSet<QString> g_sinPlantilla;  // suites whose copy failed: each test seeds its own
bool g_sembradaDeSuite = false;

QString suiteActual()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_suite();
    return QString::fromLatin1(info ? info->name() : "suite");
}

}  // namespace

namespace {

// One superuser session per database, kept between calls: opening one for every statement
// cost the seeding of a suite most of its time. A session is dropped when a statement
// leaves it inside a transaction (as closing it did before), when the server ended it,
// and before a statement names its database (a copy or a drop needs no session on it).
std::mutex g_mutexSesiones;
QHash<QString, PGconn *> g_sesiones;

void cerrarSesion(const QString &bd)
{
    if (PGconn *c = g_sesiones.take(bd))
        PQfinish(c);
}

template <typename F> auto enSesion(const QString &bd, const QString &sql, F &&usar)
{
    std::lock_guard<std::mutex> l(g_mutexSesiones);
    for (const QString &otra : g_sesiones.keys())
        if (otra != bd && sql.contains(QLatin1Char('"') + otra + QLatin1Char('"')))
            cerrarSesion(otra);
    const QByteArray texto = sql.toUtf8();
    for (int intento = 0;; ++intento) {
        PGconn *c = g_sesiones.value(bd);
        if (c == nullptr) {
            c = conectarAdministrador(bd);
            if (PQstatus(c) == CONNECTION_OK)
                g_sesiones.insert(bd, c);
        }
        PGresult *r = PQstatus(c) == CONNECTION_OK ? PQexec(c, texto.constData()) : nullptr;
        const bool perdida = PQstatus(c) != CONNECTION_OK;
        // A session the server ended before this statement reached it: once more, anew.
        if (perdida && intento == 0 && g_sesiones.value(bd) == c) {
            PQclear(r);
            cerrarSesion(bd);
            continue;
        }
        auto resultado = usar(c, r);
        PQclear(r);
        if (g_sesiones.value(bd) != c)
            PQfinish(c);
        else if (perdida || PQtransactionStatus(c) != PQTRANS_IDLE)
            cerrarSesion(bd);
        return resultado;
    }
}

}  // namespace

QString SqlAdministrador(const QString &bd, const QString &sql)
{
    return enSesion(bd, sql, [](PGconn *c, PGresult *r) {
        if (r == nullptr)
            return QString::fromUtf8(PQerrorMessage(c));
        const auto st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            return QString::fromUtf8(PQresultErrorMessage(r));
        return QString();
    });
}

QVariant ValorAdministrador(const QString &bd, const QString &sql)
{
    return enSesion(bd, sql, [](PGconn *, PGresult *r) {
        QVariant v;
        if (r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
            v = QString::fromUtf8(PQgetvalue(r, 0, 0));
        return v;
    });
}

namespace {

// The session that holds the roles' turn for this program, and how many hold it.
PGconn *g_sesionTurno = nullptr;
int g_turnos = 0;
// A turn taken while a test's database exists is kept until that database is dropped: a
// login the test made holds CONNECT there, and the next holder could not drop it.
bool g_turnoHastaBorrarBase = false;

void soltarTurno()
{
    if (--g_turnos == 0) {
        PQfinish(g_sesionTurno);  // ends the session and with it the lock
        g_sesionTurno = nullptr;
    }
}

}  // namespace

TurnoRoles::TurnoRoles()
{
    if (!ServidorPrueba::DelEntorno().disponible)
        return;
    tomado_ = true;
    const bool primero = g_turnos++ == 0;
    if (!g_nombreBD.isEmpty() && !g_turnoHastaBorrarBase) {
        g_turnoHastaBorrarBase = true;
        ++g_turnos;
    }
    if (!primero)
        return;
    g_sesionTurno = conectarAdministrador(QStringLiteral("postgres"));
    // Advisory locks belong to one database: every program takes this one in "postgres".
    PGresult *r = PQexec(g_sesionTurno, "SET statement_timeout = '60s'; "
                                        "SELECT pg_advisory_lock(hashtext('quirva-pruebas-roles'))");
    const bool tomado = PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    EXPECT_TRUE(tomado) << PQerrorMessage(g_sesionTurno);
}

TurnoRoles::~TurnoRoles()
{
    if (tomado_)
        soltarTurno();
}

namespace {

// A fresh clone of the template that the test script built, named after the suite and the
// process; false (and the name cleared) when it cannot be made.
QString nombreSuite(const char *prefijo)
{
    QString suite = suiteActual().toLower();
    suite.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(prefijo)).arg(::getpid()).arg(suite).left(63);
}

bool clonarBase()
{
    g_nombreBD = nombreSuite("q9t");
    const QString sembrada = g_plantillasSuite.value(suiteActual());
    g_sembradaDeSuite = !sembrada.isEmpty();
    const QString plantilla =
        g_sembradaDeSuite ? sembrada : qEnvironmentVariable("Q9_PLANTILLA_PRUEBA", QStringLiteral("quirva9"));
    // Copied as files: logging every block of the copy (the server's default) cost the test
    // run a tenth of its time.
    const QString crear =
        QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" STRATEGY FILE_COPY").arg(g_nombreBD, plantilla);
    QString e = SqlAdministrador(QStringLiteral("postgres"), crear);
    if (!e.isEmpty()) {  // left behind by a test that could not clean up
        SqlAdministrador(QStringLiteral("postgres"),
                         QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(g_nombreBD));
        e = SqlAdministrador(QStringLiteral("postgres"), crear);
    }
    // A copy does not keep the database's own grants: they are given again as on the
    // database it was copied from (CONNECT for the groups, nothing for PUBLIC, TEMPORARY for
    // nobody); the accounts' owner grants CONNECT to each login it makes.
    if (e.isEmpty())
        e = SqlAdministrador(
            QStringLiteral("postgres"),
            QStringLiteral("REVOKE ALL ON DATABASE \"%1\" FROM PUBLIC; "
                           "GRANT CONNECT ON DATABASE \"%1\" TO q9_super, q9_admin, q9_usuario1, q9_usuario2; "
                           "GRANT CONNECT ON DATABASE \"%1\" TO q9_cuentas WITH GRANT OPTION")
                .arg(g_nombreBD));
    if (!e.isEmpty()) {
        fprintf(stderr, "no se pudo clonar la base de prueba: %s\n", qPrintable(e));
        g_nombreBD.clear();
    }
    return !g_nombreBD.isEmpty();
}

void borrarBase()
{
    if (!g_nombreBD.isEmpty())
        SqlAdministrador(QStringLiteral("postgres"),
                         QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(g_nombreBD));
    g_nombreBD.clear();
}

}  // namespace

void BaseDatosPrueba::SetUp()
{
    if (!Servidor().disponible)
        GTEST_SKIP() << "sin servidor de prueba (PGHOST)";
    // Every test gets a database of its own, so that no test sees the rows another left.
    ASSERT_TRUE(clonarBase()) << "la base de prueba no se creó";
    dialogosPrueba().Limpiar();
    core::ReiniciarSesion();
    core::sesion().CadenaConexion = Servidor().Cadena(g_nombreBD);
    core::sesion().UsuarioActual = Servidor().usuario;
    QString error;
    ASSERT_TRUE(core::conServidor(core::sesion().CadenaConexion, error)) << qPrintable(error);
}

void BaseDatosPrueba::TearDown()
{
    core::ReiniciarSesion();
    dialogosPrueba().Limpiar();
    borrarBase();
    m_turnoSuper.reset();
    if (g_turnoHastaBorrarBase) {
        g_turnoHastaBorrarBase = false;
        soltarTurno();
    }
}

QString BaseDatosPrueba::NombreBD() { return g_nombreBD; }

const ServidorPrueba &BaseDatosPrueba::Servidor()
{
    static const ServidorPrueba s = ServidorPrueba::DelEntorno();
    return s;
}

void BaseDatosPrueba::Sql(const QString &sql)
{
    const QString e = SqlAdministrador(g_nombreBD, sql);
    ASSERT_TRUE(e.isEmpty()) << qPrintable(e) << "\n" << qPrintable(sql);
}

QVariant BaseDatosPrueba::Valor(const QString &sql) { return ValorAdministrador(g_nombreBD, sql); }

void BaseDatosPrueba::SembrarUnaVezPorSuite(const std::function<void()> &sembrar)
{
    if (g_sembradaDeSuite)
        return;
    sembrar();
    if (HasFailure() || g_nombreBD.isEmpty() || g_sinPlantilla.contains(suiteActual()))
        return;
    // The copy serves the suite's later tests in this process; a test run by itself (as
    // ctest runs each one) has none.
    const ::testing::TestSuite *suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    if (suite && suite->test_to_run_count() <= 1)
        return;
    // A database is copied only with no session on it: the program's connection closes
    // for the copy and opens again as SetUp opened it.
    core::ConexionBD().Cerrar();
    const QString plantilla = nombreSuite("q9s");
    const QString e = SqlAdministrador(
        QStringLiteral("postgres"),
        QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" STRATEGY FILE_COPY").arg(plantilla, g_nombreBD));
    if (e.isEmpty()) {
        g_plantillasSuite.insert(suiteActual(), plantilla);
    } else {
        g_sinPlantilla.insert(suiteActual());
        fprintf(stderr, "no se guardó la siembra de la suite: %s\n", qPrintable(e));
    }
    QString error;
    ASSERT_TRUE(core::conServidor(core::sesion().CadenaConexion, error)) << qPrintable(error);
}

void BorrarPlantillasDeSuite()
{
    for (const QString &plantilla : std::as_const(g_plantillasSuite))
        SqlAdministrador(QStringLiteral("postgres"),
                         QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(plantilla));
    g_plantillasSuite.clear();
    g_sinPlantilla.clear();
}

QString BaseDatosPrueba::CrearLogin(const QString &login, const QString &clave, const QString &grupo)
{
    // Roles belong to the cluster: test programs running side by side may create or
    // grant the same one at once, so a clash is tried again.
    if (grupo == QLatin1String("q9_super") && !m_turnoSuper)
        m_turnoSuper = std::make_unique<TurnoRoles>();
    const QString literal = QString(login).replace(QLatin1Char('\''), QLatin1String("''"));
    const QString identificador = QString(login).replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QString crear = QStringLiteral("DO $q$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                         "CREATE ROLE \"%2\" LOGIN; END IF; EXCEPTION WHEN duplicate_object OR "
                                         "unique_violation THEN NULL; END$q$;")
                              .arg(literal, identificador);
    const QString ajustar = QStringLiteral("ALTER ROLE \"%1\" LOGIN PASSWORD '%2'; GRANT %3 TO \"%1\"; "
                                           "GRANT CONNECT ON DATABASE \"%4\" TO \"%1\";")
                                .arg(identificador, clave, grupo, g_nombreBD);
    QString error;
    for (int intento = 0; intento < 10; ++intento) {
        error = SqlAdministrador(g_nombreBD, crear);
        if (error.isEmpty())
            error = SqlAdministrador(g_nombreBD, ajustar);
        if (error.isEmpty())
            break;
        QThread::msleep(50 * (intento + 1));
    }
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    return Servidor().Cadena(g_nombreBD, login, clave);
}

}  // namespace q9::pruebas
