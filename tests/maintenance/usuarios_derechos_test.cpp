// Rights the server holds whatever the client: an administrator's login, made by the user
// administration, holds no CREATEROLE and cannot raise itself from SQL; the accounts'
// functions keep to the plain accounts of the three groups below the superusers; a
// superuser's account stays with the superusers; no level writes a large object or the
// write-ahead log; and db/create-database.sh brings an older database up to date.
#include "usuarios_fixture.h"

#include "support/herramientas_prueba.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QThread>

#include <utility>

namespace q9::pruebas {
namespace {

using maintenance::ResultadoCuenta;

QString Avisos(const ResultadoCuenta &r) { return Textos(r).join(u(" | ")); }

class Derechos : public UsuariosBD {
protected:
    // The program's session as `login`, at the level the login derives.
    void SesionDe(const QString &login, const QString &clave, const QString &nivel)
    {
        QString error;
        ASSERT_TRUE(core::conServidor(Servidor().Cadena(NombreBD(), login, clave), error)) << qPrintable(error);
        core::sesion().NivelUsuario = nivel;
        shell::sesionShell().UsuarioLogin = login;
    }

    QVariant Id(const QString &login)
    {
        return Valor(u("SELECT idanalista FROM catalogos.analistas WHERE usuario = '%1'").arg(login));
    }

    QString Atributos(const QString &login)
    {
        return Valor(u("SELECT concat_ws(',', rolsuper, rolcreaterole, rolvaliduntil::date) FROM pg_roles "
                       "WHERE rolname = '%1'")
                         .arg(login))
            .toString();
    }

    // Runs db/create-database.sh on the test database, with `login`/`clave` as Q9_LOGIN and
    // Q9_PASSWORD when given; its output (stdout and stderr), the test failed unless it ends well.
    QString CrearBase(const QString &login = {}, const QString &clave = {})
    {
        QProcess p;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(u("PGHOST"), Servidor().host);
        entorno.insert(u("PGPORT"), Servidor().puerto);
        entorno.insert(u("PGUSER"), Servidor().usuario);
        entorno.remove(u("Q9_LOGIN"));
        entorno.remove(u("Q9_PASSWORD"));
        if (!login.isEmpty()) {
            entorno.insert(u("Q9_LOGIN"), login);
            entorno.insert(u("Q9_PASSWORD"), clave);
        }
        p.setProcessEnvironment(entorno);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(u("bash"), {u(QUIRVA_RAIZ "/db/create-database.sh"), NombreBD()});
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            ADD_FAILURE() << "db/create-database.sh no terminó en 60 s";
            return {};
        }
        const QString salida = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(salida);
        return salida;
    }

    // What the accounts' functions could change, whole: the test's roles (every column of
    // pg_authid, the password included), their memberships and the groups' own, the large
    // objects of the test's database and its grants.
    QString Estado()
    {
        return Valor(u("SELECT concat_ws(E'\\n', "
                       "(SELECT string_agg(a::text, E'\\n' ORDER BY a.rolname) FROM pg_authid a "
                       "WHERE a.rolname LIKE 'q9d\\_%'), "
                       "(SELECT string_agg(concat_ws(' ', m.roleid::regrole, m.member::regrole, m.grantor::regrole, "
                       "m.admin_option), E'\\n' ORDER BY 1) FROM pg_auth_members m "
                       "WHERE m.roleid::regrole::text LIKE 'q9d\\_%' OR m.member::regrole::text ~ '^q9d?_'), "
                       "(SELECT string_agg(concat_ws(' ', l.oid, l.lomowner::regrole, l.lomacl), E'\\n' "
                       "ORDER BY l.oid) FROM pg_largeobject_metadata l), "
                       "(SELECT datacl::text FROM pg_database WHERE datname = current_database()))"))
            .toString();
    }

    // Opens `c` as q9d_adm, an administrator the user administration makes now, from psql.
    void ComoAdministrador(core::Conexion &c)
    {
        ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_adm"), u("Clave-adm1"), 2)).exito);
        QString error;
        ASSERT_TRUE(c.Abrir(Servidor().Cadena(NombreBD(), u("q9d_adm"), u("Clave-adm1")), error)) << qPrintable(error);
    }

    // A SCRAM verifier the accounts' functions take.
    static QString Verificador()
    {
        return u("SCRAM-SHA-256$4096:c2FsdHNhbHRzYWx0c2FsdA==$%1:%1")
            .arg(u("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="));
    }

    // Who granted `login` its own CONNECT on the database ("" when nobody).
    QString OtorganteConnect(const QString &login)
    {
        return Valor(u("SELECT coalesce(string_agg(g.rolname, ','), '') FROM pg_database d, "
                       "LATERAL aclexplode(d.datacl) a JOIN pg_roles u ON u.oid = a.grantee "
                       "JOIN pg_roles g ON g.oid = a.grantor WHERE d.datname = current_database() "
                       "AND a.privilege_type = 'CONNECT' AND u.rolname = '%1'")
                         .arg(login))
            .toString();
    }
};

// Logged in from SQL, as psql would, an administrator made by the user administration and a
// USUARIO-NIVEL1 login try to raise themselves or others: the server refuses every attempt,
// and nothing changed.
TEST_F(Derechos, NingunAtaqueDesdeSqlPasa)
{
    UsarRoles({u("q9d_adm"), u("q9d_otro"), u("q9d_sup"), u("q9d_nuevo"), u("q9d_ajeno"), u("q9d_valido"),
               u("q9d_dueno"), u("q9d_duena"), u("q9d_jefe"), u("q9d_miem"), u("Q9_SUPER"), u("Q9_Admin"),
               u("q9d_defa"), u("q9d_lobj"), u("q9d_lect"), u("q9d_temp"), u("q9d_app")});
    // A database of q9d_dueno's, or a large object of q9d_lobj's, left by a run that stopped
    // midway keeps its role.
    SqlAdministrador(u("postgres"), u("DROP DATABASE IF EXISTS q9d_ajena"));
    BorrarRol(u("q9d_dueno"));
    SqlAdministrador(u("postgres"), u("DO $$ BEGIN IF to_regrole('q9d_lobj') IS NOT NULL THEN DROP OWNED BY q9d_lobj; "
                                      "END IF; END $$"));
    BorrarRol(u("q9d_lobj"));
    BorrarRol(u("q9d_defa"));
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_adm"), u("Clave-adm1"), 2)).exito);
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_otro"), u("Clave-otro1"), 3)).exito);
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_sup"), u("Clave-sup1"), 1)).exito);
    // Level-2 accounts made by the user administration and then, by a superuser, given a
    // database, a table, and a member.
    for (const char *login : {"q9d_dueno", "q9d_duena", "q9d_jefe"})
        ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u(login), u("Clave-n2"), 4)).exito) << login;
    ASSERT_TRUE(SqlAdministrador(u("postgres"), u("CREATE DATABASE q9d_ajena OWNER q9d_dueno")).isEmpty());
    Sql(u("CREATE TABLE public.q9d_propia (a int); ALTER TABLE public.q9d_propia OWNER TO q9d_duena; "
          "CREATE ROLE q9d_miem LOGIN; GRANT q9d_jefe TO q9d_miem"));
    // Level-2 accounts that, from psql with their own password, made themselves default
    // privileges here, and in another database a large object and default privileges with a
    // right for the other; and two that another application's owner, or a superuser, gave a
    // right.
    for (const char *login : {"q9d_defa", "q9d_lobj", "q9d_lect", "q9d_temp"})
        ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u(login), u("Clave-n2"), 4)).exito) << login;
    {
        core::Conexion defa, lobj;
        QString error;
        ASSERT_TRUE(defa.Abrir(Servidor().Cadena(NombreBD(), u("q9d_defa"), u("Clave-n2")), error))
            << qPrintable(error);
        ASSERT_TRUE(lobj.Abrir(Servidor().Cadena(u("postgres"), u("q9d_lobj"), u("Clave-n2")), error))
            << qPrintable(error);
        for (const auto &[c, sql] :
             {std::pair{&defa, "ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC"},
              std::pair{&defa, "ALTER DEFAULT PRIVILEGES GRANT SELECT ON TABLES TO q9d_lobj"},
              std::pair{&lobj, "DO $$ BEGIN EXECUTE format('GRANT SELECT ON LARGE OBJECT %s TO q9d_defa', "
                               "lo_from_bytea(0, 'x')); END $$"},
              std::pair{&lobj, "ALTER DEFAULT PRIVILEGES GRANT SELECT ON TABLES TO q9d_defa"}}) {
            const auto r = c->Ejecutar(QString::fromUtf8(sql));
            ASSERT_TRUE(r.ok) << sql << " " << qPrintable(r.mensaje);
        }
    }
    Sql(u("CREATE ROLE q9d_app; CREATE SCHEMA q9d_app AUTHORIZATION q9d_app; CREATE TABLE q9d_app.datos (a int); "
          "ALTER TABLE q9d_app.datos OWNER TO q9d_app; SET ROLE q9d_app; GRANT USAGE ON SCHEMA q9d_app TO q9d_lect; "
          "GRANT SELECT ON q9d_app.datos TO q9d_lect; RESET ROLE; GRANT TEMPORARY ON DATABASE \"%1\" TO q9d_temp")
            .arg(NombreBD()));
    EXPECT_EQ(Atributos(u("q9d_adm")), u("f,f,infinity"));
    // Another application's login on the same cluster, and a function any report may call
    // that runs what it is given.
    Sql(u("CREATE ROLE q9d_ajeno LOGIN CREATEROLE PASSWORD 'Clave-ajeno1';"
          "CREATE FUNCTION public.q9d_ejecuta(orden text) RETURNS text LANGUAGE plpgsql "
          "AS $$ BEGIN EXECUTE orden; RETURN current_user; END $$"));
    const QString claveAjeno = Valor(u("SELECT rolpassword FROM pg_authid WHERE rolname = 'q9d_ajeno'")).toString();

    core::Conexion admin, nivel1;
    QString error;
    ASSERT_TRUE(admin.Abrir(Servidor().Cadena(NombreBD(), u("q9d_adm"), u("Clave-adm1")), error)) << qPrintable(error);
    ASSERT_TRUE(nivel1.Abrir(Servidor().Cadena(NombreBD(), u("q9d_otro"), u("Clave-otro1")), error))
        << qPrintable(error);
    // Administrators write the analysts' rows: one for the other application's login.
    ASSERT_TRUE(admin
                    .Ejecutar(u("INSERT INTO catalogos.analistas (usuario, nombre, clave) "
                                "VALUES ('q9d_ajeno', 'Ajeno', 'x')"))
                    .ok);
    const QString llave32 = u("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    const QString sal = u("c2FsdHNhbHRzYWx0c2FsdA==");
    const struct {
        core::Conexion *quien;
        const char *sql;
        const char *razon = nullptr;  // part of the server's refusal, where it matters
    } ataques[] = {
        {&admin, "GRANT pg_execute_server_program TO q9d_adm"},
        {&admin, "GRANT pg_read_server_files TO q9d_adm"},
        {&admin, "GRANT pg_write_server_files TO q9d_adm"},
        {&admin, "GRANT pg_execute_server_program TO q9d_otro"},
        {&admin, "GRANT q9_super TO q9d_adm"},
        {&admin, "GRANT q9_cuentas TO q9d_adm"},
        {&admin, "SET ROLE q9_cuentas"},
        {&admin, "CREATE ROLE q9d_nuevo"},
        {&admin, "CREATE ROLE q9d_nuevo SUPERUSER"},
        {&admin, "ALTER ROLE q9d_adm CREATEROLE"},
        {&admin, "ALTER ROLE q9d_sup PASSWORD 'otra'"},
        {&admin, "ALTER ROLE q9d_sup NOSUPERUSER"},
        {&admin, "DROP ROLE q9d_sup"},
        {&admin, "COPY (SELECT 1) TO PROGRAM 'true'"},
        {&admin, "SELECT pg_read_file('/etc/passwd')"},
        {&admin, "ALTER FUNCTION reportes.ejecuta_reporte(text, text[]) SECURITY INVOKER"},
        {&admin, "ALTER FUNCTION reportes.ejecuta_reporte(text, text[]) SET default_transaction_read_only = off"},
        {&admin, "DROP FUNCTION reportes.ejecuta_reporte(text, text[])"},
        {&admin, "CREATE OR REPLACE FUNCTION reportes.ejecuta_reporte(sentencia text, valores text[]) "
                 "RETURNS SETOF record LANGUAGE sql AS 'SELECT 1'"},
        {&admin, "ALTER FUNCTION catalogos.cuenta_crear(text, text, text, date) SECURITY INVOKER"},
        {&admin, "ALTER FUNCTION catalogos.cuenta_grupo(text, text) OWNER TO q9_admin"},
        {&admin, "DROP FUNCTION catalogos.cuenta_eliminar(text)"},
        {&admin, "CREATE OR REPLACE FUNCTION catalogos.cuenta_revisa(login text) RETURNS void LANGUAGE sql AS ''"},
        {&admin, "CREATE OR REPLACE FUNCTION catalogos.cuenta_da(rol oid) RETURNS text LANGUAGE sql AS 'SELECT NULL'"},
        {&admin, "SELECT catalogos.cuenta_grupo('q9d_adm', 'q9_super')"},
        {&admin, "SELECT catalogos.cuenta_grupo('q9d_adm', 'pg_execute_server_program')"},
        {&admin, "SELECT catalogos.cuenta_crear('q9d_nuevo', NULL, 'pg_read_server_files', NULL)"},
        {&admin, "SELECT catalogos.cuenta_crear('pg_q9d', NULL, 'q9_usuario2', NULL)"},
        {&admin, "SELECT catalogos.cuenta_crear('q9d_nuevo', 'clave-en-claro', 'q9_usuario2', NULL)"},
        {&admin, "SELECT catalogos.cuenta_clave('q9d_sup', NULL)"},
        {&admin, "SELECT catalogos.cuenta_clave('postgres', NULL)"},
        {&admin, "SELECT catalogos.cuenta_renombrar('q9d_sup', 'q9d_nuevo')"},
        {&admin, "SELECT catalogos.cuenta_vigencia('q9d_sup', '2000-01-01')"},
        {&admin, "SELECT catalogos.cuenta_eliminar('q9d_sup')"},
        {&admin, "SELECT catalogos.cuenta_grupo('q9_admin', 'q9_usuario1')"},
        {&admin, "SELECT catalogos.cuenta_clave('q9d_ajeno', NULL)"},
        {&admin, "SELECT catalogos.cuenta_grupo('q9d_ajeno', 'q9_usuario2')"},
        {&admin, "SELECT catalogos.cuenta_renombrar('q9d_ajeno', 'q9d_nuevo')"},
        {&admin, "SELECT catalogos.cuenta_vigencia('q9d_ajeno', '2000-01-01')"},
        {&admin, "SELECT catalogos.cuenta_eliminar('q9d_ajeno')"},
        {&admin, "SELECT catalogos.cuenta_crear('q9d_nuevo', 'SCRAM-SHA-256$1:AAAA$BBBB:CCCC', 'q9_usuario2', NULL)"},
        {&admin,
         "SELECT catalogos.cuenta_crear('q9d_nuevo', 'SCRAM-SHA-256$4096:AAAA$BBBB:CCCC', 'q9_usuario2', NULL)"},
        {&admin, "CREATE TEMP TABLE q9d_t (a int)"},
        {&admin, "CREATE FUNCTION pg_temp.q9d_f() RETURNS int LANGUAGE sql AS 'SELECT 1'"},
        {&admin, "SELECT * FROM reportes.ejecuta_reporte('SELECT 1', '{}') AS t(a int)"},
        {&nivel1, "SELECT catalogos.cuenta_crear('q9d_nuevo', NULL, 'q9_usuario2', NULL)"},
        {&nivel1, "SELECT catalogos.cuenta_grupo('q9d_otro', 'q9_admin')"},
        {&nivel1, "SELECT * FROM reportes.ejecuta_reporte('SELECT 1', '{}') AS t(a int)"},
        // Accounts that own something or have members, and groups' names in other cases.
        {&admin, "SELECT catalogos.cuenta_clave('q9d_dueno', NULL)",
         "Solo un superusuario puede cambiar o eliminar al usuario q9d_dueno: es dueño de la base de datos q9d_ajena"},
        {&admin, "SELECT catalogos.cuenta_grupo('q9d_dueno', 'q9_admin')", "es dueño de la base de datos q9d_ajena"},
        {&admin, "SELECT catalogos.cuenta_eliminar('q9d_dueno')", "es dueño de la base de datos q9d_ajena"},
        {&admin, "SELECT catalogos.cuenta_renombrar('q9d_duena', 'q9d_nuevo')",
         "Solo un superusuario puede cambiar o eliminar al usuario q9d_duena: es dueño de objetos de la base de datos"},
        {&admin, "SELECT catalogos.cuenta_grupo('q9d_jefe', 'q9_admin')",
         "Solo un superusuario puede cambiar o eliminar al usuario q9d_jefe: otros roles son miembros suyos "
         "(q9d_miem)"},
        {&admin, "SELECT catalogos.cuenta_vigencia('q9d_jefe', '2000-01-01')", "otros roles son miembros suyos"},
        // Accounts that hold a right outside the module.
        {&admin, "SELECT catalogos.cuenta_clave('q9d_lect', NULL)",
         "Solo un superusuario puede cambiar o eliminar al usuario q9d_lect: tiene derechos sobre objetos de la base "
         "de datos"},
        {&admin, "SELECT catalogos.cuenta_grupo('q9d_lect', 'q9_admin')", "tiene derechos sobre objetos de la base"},
        {&admin, "SELECT catalogos.cuenta_eliminar('q9d_lect')", "tiene derechos sobre objetos de la base"},
        {&admin, "SELECT catalogos.cuenta_grupo('q9d_temp', 'q9_admin')",
         "Solo un superusuario puede cambiar o eliminar al usuario q9d_temp: tiene derechos sobre la base de datos"},
        {&admin, "SELECT catalogos.cuenta_crear('Q9_SUPER', NULL, 'q9_usuario2', NULL)",
         "Nombre de usuario no válido: Q9_SUPER"},
        {&admin, "SELECT catalogos.cuenta_crear('Q9_Admin', NULL, 'q9_admin', NULL)",
         "Nombre de usuario no válido: Q9_Admin"},
        {&admin, "SELECT catalogos.cuenta_renombrar('q9d_otro', 'Q9_USUARIO2')", "Nombre de usuario no válido"},
        // Large objects and messages into the write-ahead log, at any level.
        {&admin, "SELECT lo_create(0)", "permission denied"},
        {&admin, "SELECT lo_from_bytea(0, 'x')", "permission denied"},
        {&admin, "SELECT pg_logical_emit_message(false, 'q9', 'x')", "permission denied"},
        {&nivel1, "SELECT lo_creat(-1)", "permission denied"},
        {&nivel1, "SELECT pg_logical_emit_message(true, 'q9', 'x'::bytea)", "permission denied"},
    };
    for (const auto &a : ataques) {
        const core::Conexion::Resultado r = a.quien->Ejecutar(QString::fromUtf8(a.sql));
        EXPECT_FALSE(r.ok) << (a.quien == &admin ? "administrador: " : "nivel 1: ") << a.sql;
        if (a.razon) {
            EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(a.razon))) << a.sql << "\n" << qPrintable(r.mensaje);
        }
    }
    // Every form of the functions that write without a table: none for any level, nor for
    // the reports' owner.
    const QString sinEscritura =
        u("SELECT count(*) FILTER (WHERE has_function_privilege(g, p.oid, 'EXECUTE')) || '/' || count(DISTINCT p.oid) "
          "FROM pg_proc p, unnest(ARRAY['q9_admin', 'q9_usuario1', 'q9_usuario2', 'q9_reportes', 'q9d_adm']) g "
          "WHERE p.pronamespace = 'pg_catalog'::regnamespace AND p.proname IN ('lo_create', 'lo_creat', "
          "'lo_from_bytea', 'lo_put', 'lo_open', 'lowrite', 'lo_truncate', 'lo_truncate64', 'lo_unlink', "
          "'lo_import', 'pg_logical_emit_message')");
    EXPECT_EQ(Valor(sinEscritura).toString(),
              u("0/%1").arg(Valor(u("SELECT count(*) FROM pg_proc WHERE proname IN ('lo_create', 'lo_creat', "
                                    "'lo_from_bytea', 'lo_put', 'lo_open', 'lowrite', 'lo_truncate', "
                                    "'lo_truncate64', 'lo_unlink', 'lo_import', 'pg_logical_emit_message')"))
                                .toString()));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_largeobject_metadata")).toInt(), 0);
    // The accounts refused: as they were, and the member gained nothing.
    EXPECT_EQ(Grupos(u("q9d_dueno")), u("q9_usuario2"));
    EXPECT_EQ(Grupos(u("q9d_jefe")), u("q9_usuario2"));
    EXPECT_EQ(Grupos(u("q9d_miem")), u("q9d_jefe"));
    EXPECT_TRUE(Entra(u("q9d_dueno"), u("Clave-n2")));
    EXPECT_EQ(Grupos(u("q9d_lect")), u("q9_usuario2"));
    EXPECT_EQ(Grupos(u("q9d_temp")), u("q9_usuario2"));
    EXPECT_TRUE(Entra(u("q9d_lect"), u("Clave-n2")));
    ASSERT_TRUE(SqlAdministrador(u("postgres"), u("DROP DATABASE q9d_ajena")).isEmpty());
    // Verifiers of a good shape the server would still not read as one: a single iteration,
    // a stored key of 31 bytes.
    // Nor one whose iterations would keep a server process busy at each login.
    for (const QString &v :
         {u("SCRAM-SHA-256$1:%1$%2:%2").arg(sal, llave32), u("SCRAM-SHA-256$4095:%1$%2:%2").arg(sal, llave32),
          u("SCRAM-SHA-256$4096:%1$%2:%3").arg(sal, u("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=="), llave32),
          u("SCRAM-SHA-256$100001:%1$%2:%2").arg(sal, llave32),
          u("SCRAM-SHA-256$999999999:%1$%2:%2").arg(sal, llave32)}) {
        const auto r = admin.Ejecutar(u("SELECT catalogos.cuenta_crear('q9d_nuevo', $1, 'q9_usuario2', NULL)"), {v});
        EXPECT_FALSE(r.ok) << qPrintable(v);
        EXPECT_TRUE(r.mensaje.contains(u("SCRAM-SHA-256"))) << qPrintable(r.mensaje);
    }
    // One the server reads: it keeps it as it came.
    const QString verificador = u("SCRAM-SHA-256$4096:%1$%2:%2").arg(sal, llave32);
    const auto valido =
        admin.Ejecutar(u("SELECT catalogos.cuenta_crear('q9d_valido', $1, 'q9_usuario2', NULL)"), {verificador});
    EXPECT_TRUE(valido.ok) << qPrintable(valido.mensaje);
    EXPECT_EQ(Valor(u("SELECT rolpassword FROM pg_authid WHERE rolname = 'q9d_valido'")).toString(), verificador);
    const QString mayor = u("SCRAM-SHA-256$100000:%1$%2:%2").arg(sal, llave32);
    const auto cambio = admin.Ejecutar(u("SELECT catalogos.cuenta_clave('q9d_valido', $1)"), {mayor});
    EXPECT_TRUE(cambio.ok) << qPrintable(cambio.mensaje);
    EXPECT_EQ(Valor(u("SELECT rolpassword FROM pg_authid WHERE rolname = 'q9d_valido'")).toString(), mayor);

    // What the two accounts made for themselves does not keep the administrator out: their
    // password and group change. The one removal then leaves their default privileges here
    // behind it; the large object in the other database, and the rights the one gave the
    // other there, stop both, with the reason, until a superuser removes them there.
    const struct {
        const char *login, *razon;
    } bajas[] = {
        {"q9d_defa", "aún tiene derechos sobre objetos de la base de datos postgres, que pudo darle otro usuario; "},
        {"q9d_lobj", "aún es dueño de objetos de la base de datos postgres; "}};
    for (const auto &[login, razon] : bajas) {
        for (const QString &sql : {u("SELECT catalogos.cuenta_clave($1, '%1')").arg(verificador),
                                   u("SELECT catalogos.cuenta_grupo($1, 'q9_usuario1')")}) {
            const auto r = admin.Ejecutar(sql, {u(login)});
            EXPECT_TRUE(r.ok) << login << " " << qPrintable(sql) << "\n" << qPrintable(r.mensaje);
        }
        EXPECT_EQ(Grupos(u(login)), u("q9_usuario1"));
        EXPECT_EQ(Valor(u("SELECT rolpassword FROM pg_authid WHERE rolname = '%1'").arg(login)).toString(),
                  verificador);
        const auto r = admin.Ejecutar(u("SELECT catalogos.cuenta_eliminar($1)"), {u(login)});
        EXPECT_FALSE(r.ok) << login;
        EXPECT_TRUE(r.mensaje.contains(u("No se puede eliminar al usuario %1: %2un superusuario se los quita con "
                                         "DROP OWNED BY %1 en cada base de datos")
                                           .arg(u(login), u(razon))))
            << qPrintable(r.mensaje);
    }
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_default_acl WHERE defaclrole = 'q9d_defa'::regrole")).toInt(), 2);
    ASSERT_TRUE(SqlAdministrador(u("postgres"), u("DROP OWNED BY q9d_lobj")).isEmpty());
    for (const char *login : {"q9d_defa", "q9d_lobj"}) {
        const auto r = admin.Ejecutar(u("SELECT catalogos.cuenta_eliminar($1)"), {u(login)});
        EXPECT_TRUE(r.ok) << login << " " << qPrintable(r.mensaje);
    }
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname IN ('q9d_defa', 'q9d_lobj')")).toInt(), 0);

    // A function a report calls runs as the report function's owner; it can neither change
    // that function nor grant it, inside a read-only transaction or outside one (where the
    // report function refuses to start), and the owner runs no such command at all.
    const char *cambios[] = {
        "ALTER FUNCTION reportes.ejecuta_reporte(text, text[]) SECURITY INVOKER",
        "ALTER FUNCTION reportes.ejecuta_reporte(text, text[]) SET default_transaction_read_only = off",
        "ALTER FUNCTION reportes.ejecuta_reporte(text, text[]) OWNER TO q9_admin",
        "GRANT EXECUTE ON FUNCTION reportes.ejecuta_reporte(text, text[]) TO PUBLIC",
        "DROP FUNCTION reportes.ejecuta_reporte(text, text[])",
        "CREATE TABLE reportes.q9d_t (a int)",
    };
    for (const char *cambio : cambios) {
        const QVariantList texto{u("SELECT public.q9d_ejecuta($q$%1$q$)").arg(QString::fromUtf8(cambio))};
        const QString llamada = u("SELECT * FROM reportes.ejecuta_reporte($1, '{}') AS t(c text)");
        auto r = admin.Ejecutar(llamada, texto);
        EXPECT_FALSE(r.ok) << cambio;
        EXPECT_TRUE(r.mensaje.contains(u("solo lectura"))) << qPrintable(r.mensaje);
        ASSERT_TRUE(admin.Ejecutar(u("START TRANSACTION READ ONLY")).ok);
        r = admin.Ejecutar(llamada, texto);
        EXPECT_FALSE(r.ok) << cambio;
        EXPECT_TRUE(r.mensaje.contains(u("read-only transaction"))) << qPrintable(r.mensaje);
        ASSERT_TRUE(admin.Ejecutar(u("ROLLBACK")).ok);
        r = core::ConexionBD().Ejecutar(u("SET ROLE q9_reportes; %1").arg(QString::fromUtf8(cambio)));
        EXPECT_FALSE(r.ok) << cambio;
        EXPECT_TRUE(r.mensaje.contains(u("Un reporte no cambia la base de datos"))) << qPrintable(r.mensaje);
        ASSERT_TRUE(core::ConexionBD().Ejecutar(u("RESET ROLE")).ok);
    }
    EXPECT_EQ(Valor(u("SELECT concat_ws(',', p.prosecdef, r.rolname, p.proconfig::text, p.proacl::text) FROM pg_proc p "
                      "JOIN pg_roles r ON r.oid = p.proowner "
                      "WHERE p.oid = 'reportes.ejecuta_reporte(text, text[])'::regprocedure"))
                  .toString(),
              u("t,q9_reportes,{q9_reportes=X/q9_reportes,q9_admin=X/q9_reportes}"));
    // Operators of the caller's search_path do not reach the function's own tests.
    Sql(u("CREATE SCHEMA q9d_sombra; GRANT USAGE ON SCHEMA q9d_sombra TO PUBLIC; "
          "CREATE FUNCTION q9d_sombra.nunca(text, text) RETURNS boolean LANGUAGE sql AS 'SELECT false'; "
          "CREATE OPERATOR q9d_sombra.<> (LEFTARG = text, RIGHTARG = text, FUNCTION = q9d_sombra.nunca)"));
    ASSERT_TRUE(admin.Ejecutar(u("SET search_path = q9d_sombra, pg_catalog, public")).ok);
    const auto sombra = admin.Ejecutar(u("SELECT * FROM reportes.ejecuta_reporte('SELECT 1', '{}') AS t(a int)"));
    EXPECT_FALSE(sombra.ok);
    EXPECT_TRUE(sombra.mensaje.contains(u("solo lectura"))) << qPrintable(sombra.mensaje);
    ASSERT_TRUE(admin.Ejecutar(u("RESET search_path")).ok);
    // Inside it, under READ ONLY, a report writes no large object and no message into the
    // write-ahead log.
    for (const char *escritura : {"SELECT lo_from_bytea(0, 'x')::text", "SELECT lo_create(0)::text",
                                  "SELECT pg_logical_emit_message(false, 'q9', 'x')::text"}) {
        ASSERT_TRUE(admin.Ejecutar(u("START TRANSACTION READ ONLY")).ok);
        const auto r = admin.Ejecutar(u("SELECT * FROM reportes.ejecuta_reporte($1, '{}') AS t(c text)"),
                                      {QString::fromUtf8(escritura)});
        EXPECT_FALSE(r.ok) << escritura;
        EXPECT_TRUE(r.mensaje.contains(u("permission denied"))) << escritura << " " << qPrintable(r.mensaje);
        ASSERT_TRUE(admin.Ejecutar(u("ROLLBACK")).ok);
    }
    // Inside a read-only transaction an administrator reads through it as before.
    ASSERT_TRUE(admin.Ejecutar(u("START TRANSACTION READ ONLY")).ok);
    const auto lectura = admin.Ejecutar(
        u("SELECT * FROM reportes.ejecuta_reporte('SELECT current_user::text || $1', '{!}') AS t(c text)"));
    ASSERT_TRUE(lectura.ok) << qPrintable(lectura.mensaje);
    EXPECT_EQ(lectura.rs.Texto(0), u("q9_reportes!"));
    ASSERT_TRUE(admin.Ejecutar(u("ROLLBACK")).ok);
    EXPECT_EQ(Grupos(u("q9d_adm")), u("q9_admin"));
    EXPECT_EQ(Grupos(u("q9d_otro")), u("q9_usuario1"));
    EXPECT_EQ(Atributos(u("q9d_adm")), u("f,f,infinity"));
    EXPECT_EQ(Atributos(u("q9d_sup")), u("t,t,infinity"));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname IN ('q9d_nuevo', 'pg_q9d', 'Q9_SUPER', 'Q9_Admin', "
                      "'Q9_USUARIO2')"))
                  .toInt(),
              0);
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                      "WHERE g.rolname IN ('q9_cuentas', 'q9_reportes')"))
                  .toInt(),
              0);
    EXPECT_TRUE(Entra(u("q9d_sup"), u("Clave-sup1")));
    // The other application's login: as it was.
    EXPECT_EQ(Atributos(u("q9d_ajeno")), u("f,t"));
    EXPECT_EQ(Grupos(u("q9d_ajeno")), QString());
    EXPECT_EQ(Valor(u("SELECT rolpassword FROM pg_authid WHERE rolname = 'q9d_ajeno'")).toString(), claveAjeno);
}

// What a superuser or another application arranged for a login (a membership it may give
// on, a row policy naming it, a large object of the superuser's here that it owns or holds a
// right on, a CONNECT not given by the accounts' functions, NOINHERIT, a connection limit)
// refuses it to the administrator, from psql with the administrator's own password, with the
// reason and the place, and nothing changes on the server; so do a temporary table, and a
// right on one, while the session that made it lasts. Once the superuser undoes each
// arrangement, or the session ends, the same account is changed and removed as an ordinary
// one, which is accepted throughout, and the large object stays.
TEST_F(Derechos, ArreglosAjenosQuedanConElSuperusuario)
{
    const QStringList cuentas{u("q9d_opc2"), u("q9d_opca"),  u("q9d_polm"), u("q9d_pola"),
                              u("q9d_lodu"), u("q9d_loder"), u("q9d_conn"), u("q9d_tmp"),
                              u("q9d_tmpv"), u("q9d_inh"),   u("q9d_lim"),  u("q9d_llana")};
    UsarRoles(QStringList{u("q9d_adm"), u("q9d_ajeno"), u("q9d_nuevo")} + cuentas);
    // A table of another application in the maintenance database, with its policy, left by a
    // run that stopped midway.
    ASSERT_TRUE(SqlAdministrador(u("postgres"), u("DROP TABLE IF EXISTS public.q9d_politica; "
                                                  "DROP ROLE IF EXISTS q9d_ajeno, q9d_pola"))
                    .isEmpty());
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_adm"), u("Clave-adm1"), 2)).exito);
    for (const QString &login : cuentas)
        ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(login, u("Clave-n2"), login == u("q9d_opca") ? 2 : 4)).exito)
            << qPrintable(login);
    const QString bd = NombreBD();
    Sql(u("GRANT q9_usuario2 TO q9d_opc2 WITH ADMIN OPTION; GRANT q9_admin TO q9d_opca WITH ADMIN OPTION; "
          "CREATE POLICY q9d_pol ON catalogos.bibliotecas TO q9d_polm USING (true); "
          "SELECT lo_from_bytea(4242, 'x'); ALTER LARGE OBJECT 4242 OWNER TO q9d_lodu; "
          "SET ROLE q9d_lodu; GRANT SELECT ON LARGE OBJECT 4242 TO q9d_loder; RESET ROLE; "
          "GRANT CONNECT ON DATABASE \"%1\" TO q9d_conn; ALTER ROLE q9d_inh NOINHERIT; "
          "ALTER ROLE q9d_lim CONNECTION LIMIT 5")
            .arg(bd));
    ASSERT_TRUE(SqlAdministrador(u("postgres"), u("CREATE ROLE q9d_ajeno; CREATE TABLE public.q9d_politica (a int); "
                                                  "ALTER TABLE public.q9d_politica OWNER TO q9d_ajeno; "
                                                  "CREATE POLICY q9d_pol ON public.q9d_politica TO q9d_pola "
                                                  "USING (true)"))
                    .isEmpty());
    // A temporary table of a login's session in the maintenance database, from psql, with a
    // right on it for another account.
    auto temporal = std::make_unique<core::Conexion>();
    QString error;
    ASSERT_TRUE(temporal->Abrir(Servidor().Cadena(u("postgres"), u("q9d_tmp"), u("Clave-n2")), error))
        << qPrintable(error);
    const auto tabla = temporal->Ejecutar(u("CREATE TEMP TABLE q9d_t (a int); GRANT SELECT ON q9d_t TO q9d_tmpv"));
    ASSERT_TRUE(tabla.ok) << qPrintable(tabla.mensaje);

    core::Conexion admin;
    ASSERT_TRUE(admin.Abrir(Servidor().Cadena(bd, u("q9d_adm"), u("Clave-adm1")), error)) << qPrintable(error);
    const QString sal = u("c2FsdHNhbHRzYWx0c2FsdA==");
    const QString verificador =
        u("SCRAM-SHA-256$4096:%1$%2:%2").arg(sal, u("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="));
    const QStringList llamadas{
        u("SELECT catalogos.cuenta_clave($1, '%1')").arg(verificador),
        u("SELECT catalogos.cuenta_grupo($1, 'q9_usuario1')"), u("SELECT catalogos.cuenta_vigencia($1, '2000-01-01')"),
        u("SELECT catalogos.cuenta_renombrar($1, 'q9d_nuevo')"), u("SELECT catalogos.cuenta_eliminar($1)")};
    const QString solo = u("Solo un superusuario puede cambiar o eliminar al usuario %1");
    const struct {
        const char *login;
        QString razon;
    } rehusadas[] = {
        {"q9d_opc2", u(": puede dar el grupo q9_usuario2 a otros roles (ADMIN OPTION)")},
        {"q9d_opca", u(": puede dar el grupo q9_admin a otros roles (ADMIN OPTION)")},
        {"q9d_polm", u(": tiene derechos sobre objetos de la base de datos %1").arg(bd)},
        {"q9d_pola", u(": tiene derechos sobre objetos de la base de datos postgres")},
        {"q9d_lodu", u(": es dueño de objetos de la base de datos %1").arg(bd)},
        {"q9d_loder", u(": tiene derechos sobre objetos de la base de datos %1").arg(bd)},
        {"q9d_conn", u(": tiene derechos sobre la base de datos %1").arg(bd)},
        {"q9d_tmp", u(": es dueño de objetos de la base de datos postgres")},
        {"q9d_tmpv", u(": tiene derechos sobre objetos de la base de datos postgres")},
        {"q9d_inh", QString()},
        {"q9d_lim", QString()},
    };
    const QString antes = Estado();
    for (const auto &c : rehusadas) {
        for (const QString &sql : llamadas) {
            const auto r = admin.Ejecutar(sql, {u(c.login)});
            EXPECT_FALSE(r.ok) << c.login << " " << qPrintable(sql);
            EXPECT_EQ(r.mensaje, solo.arg(u(c.login)) + c.razon) << c.login << " " << qPrintable(sql);
        }
        // Its own password still opens its session.
        EXPECT_TRUE(Entra(u(c.login), u("Clave-n2"))) << c.login;
    }
    EXPECT_EQ(Estado(), antes);
    // Its group and the arrangements stay as they were.
    EXPECT_EQ(Grupos(u("q9d_opc2")), u("q9_usuario2"));
    EXPECT_EQ(Grupos(u("q9d_opca")), u("q9_admin"));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_auth_members WHERE admin_option "
                      "AND member IN ('q9d_opc2'::regrole, 'q9d_opca'::regrole)"))
                  .toInt(),
              2);
    EXPECT_EQ(Valor(u("SELECT array_to_string(polroles::regrole[], ',') FROM pg_policy WHERE polname = 'q9d_pol'"))
                  .toString(),
              u("q9d_polm"));
    EXPECT_EQ(Valor(u("SELECT lomacl::text FROM pg_largeobject_metadata WHERE oid = 4242")).toString(),
              u("{q9d_lodu=rw/q9d_lodu,q9d_loder=r/q9d_lodu}"));
    EXPECT_EQ(Valor(u("SELECT string_agg(concat_ws(',', rolinherit, rolconnlimit), ' ' ORDER BY rolname) "
                      "FROM pg_roles WHERE rolname IN ('q9d_inh', 'q9d_lim')"))
                  .toString(),
              u("f,-1 t,5"));

    // Ordinary accounts: each change, and the removal.
    const auto Llana = [&](const QString &login) {
        for (const QString &sql : llamadas) {
            if (sql.contains(u("renombrar")))
                continue;
            const auto r = admin.Ejecutar(sql, {login});
            EXPECT_TRUE(r.ok) << qPrintable(login) << " " << qPrintable(sql) << "\n" << qPrintable(r.mensaje);
        }
        EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(login)).toInt(), 0)
            << qPrintable(login);
    };
    Llana(u("q9d_llana"));

    // The superuser undoes each arrangement, the session with the temporary table ends: the
    // accounts are ordinary ones again.
    Sql(u("REVOKE ADMIN OPTION FOR q9_usuario2 FROM q9d_opc2; REVOKE ADMIN OPTION FOR q9_admin FROM q9d_opca; "
          "DROP POLICY q9d_pol ON catalogos.bibliotecas; REVOKE CONNECT ON DATABASE \"%1\" FROM q9d_conn; "
          "ALTER LARGE OBJECT 4242 OWNER TO CURRENT_USER; REVOKE SELECT ON LARGE OBJECT 4242 FROM q9d_loder; "
          "ALTER ROLE q9d_inh INHERIT; ALTER ROLE q9d_lim CONNECTION LIMIT -1")
            .arg(bd));
    ASSERT_TRUE(SqlAdministrador(u("postgres"), u("DROP TABLE public.q9d_politica; DROP ROLE q9d_ajeno")).isEmpty());
    temporal.reset();
    QElapsedTimer reloj;
    reloj.start();
    while (Valor(u("SELECT count(*) FROM pg_shdepend WHERE refobjid IN ('q9d_tmp'::regrole, 'q9d_tmpv'::regrole) "
                   "AND dbid <> 0"))
                   .toInt()
               > 0
           && reloj.elapsed() < 10000)
        QThread::msleep(50);
    for (const char *login : {"q9d_opc2", "q9d_opca", "q9d_polm", "q9d_pola", "q9d_lodu", "q9d_loder", "q9d_conn",
                              "q9d_tmp", "q9d_tmpv", "q9d_inh", "q9d_lim"})
        Llana(u(login));
    // The superuser's large object stays with the superuser.
    EXPECT_EQ(Valor(u("SELECT concat_ws(',', l.oid, l.lomowner = r.oid) FROM pg_largeobject_metadata l, "
                      "pg_roles r WHERE r.rolname = current_user"))
                  .toString(),
              u("4242,t"));
}

// A role that the level-2 group lets its logins give, as a superuser arranged it on the
// group (WITH ADMIN OPTION, directly or one membership further, or through a role with
// CREATEROLE), or a role that reaches the server's files and programs, given to the group
// or one membership further: from psql with the administrator's own password, every change
// of a level-2 account, a new one and a move into that group are refused, naming that role,
// and nothing on the server changes; a level-1 account is changed as ever. Once the superuser undoes it,
// level-2 accounts are created, changed and removed again.
TEST_F(Derechos, LoQueDaUnGrupoQuedaConElSuperusuario)
{
    UsarRoles({u("q9d_adm"), u("q9d_dos"), u("q9d_uno"), u("q9d_nueva"), u("q9d_nuevo"), u("q9d_otra"),
               u("q9d_puente"), u("q9d_crea")});
    // The two arrangements not on a role of the test's own: taken away also if the test stops
    // midway, or a run before it did.
    const QString comoEra =
        u("REVOKE q9_usuario1 FROM q9_usuario2; REVOKE pg_execute_server_program FROM q9_usuario2");
    SqlAdministrador(u("postgres"), comoEra);
    const auto deshacer = qScopeGuard([&] { SqlAdministrador(u("postgres"), comoEra); });
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_dos"), u("Clave-n2"), 4)).exito);
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_uno"), u("Clave-n1"), 3)).exito);
    core::Conexion admin;
    ASSERT_NO_FATAL_FAILURE(ComoAdministrador(admin));
    const QString verificador = Verificador();
    const QStringList llamadas{
        u("SELECT catalogos.cuenta_clave('q9d_dos', '%1')").arg(verificador),
        u("SELECT catalogos.cuenta_grupo('q9d_dos', 'q9_usuario1')"),
        u("SELECT catalogos.cuenta_vigencia('q9d_dos', '2000-01-01')"),
        u("SELECT catalogos.cuenta_renombrar('q9d_dos', 'q9d_nuevo')"), u("SELECT catalogos.cuenta_eliminar('q9d_dos')")};
    const QStringList alGrupo{u("SELECT catalogos.cuenta_crear('q9d_nueva', '%1', 'q9_usuario2', NULL)").arg(verificador),
                              u("SELECT catalogos.cuenta_grupo('q9d_uno', 'q9_usuario2')")};
    const struct {
        const char *arreglo, *deshace, *da;
    } casos[] = {
        {"CREATE ROLE q9d_otra NOLOGIN; GRANT q9d_otra TO q9_usuario2 WITH ADMIN OPTION", "DROP ROLE q9d_otra",
         "puede dar el grupo q9d_otra a otros roles (ADMIN OPTION)"},
        {"GRANT q9_usuario1 TO q9_usuario2 WITH ADMIN OPTION", "REVOKE q9_usuario1 FROM q9_usuario2",
         "puede dar el grupo q9_usuario1 a otros roles (ADMIN OPTION)"},
        {"CREATE ROLE q9d_otra NOLOGIN; CREATE ROLE q9d_puente NOLOGIN; "
         "GRANT q9d_otra TO q9d_puente WITH ADMIN OPTION; GRANT q9d_puente TO q9_usuario2",
         "DROP ROLE q9d_puente, q9d_otra", "puede dar el grupo q9d_otra a otros roles (ADMIN OPTION)"},
        {"CREATE ROLE q9d_crea NOLOGIN CREATEROLE; GRANT q9d_crea TO q9_usuario2", "DROP ROLE q9d_crea",
         "puede dar cualquier rol a otros roles por medio de q9d_crea (CREATEROLE)"},
        {"GRANT pg_execute_server_program TO q9_usuario2", "REVOKE pg_execute_server_program FROM q9_usuario2",
         "puede usar los archivos o programas del servidor por medio de pg_execute_server_program"},
        {"CREATE ROLE q9d_puente NOLOGIN; GRANT pg_write_server_files, pg_read_server_files TO q9d_puente; "
         "GRANT q9d_puente TO q9_usuario2",
         "DROP ROLE q9d_puente",
         "puede usar los archivos o programas del servidor por medio de pg_read_server_files, pg_write_server_files"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.arreglo);
        ASSERT_TRUE(SqlAdministrador(u("postgres"), u(c.arreglo)).isEmpty());
        const QString antes = Estado();
        for (const QString &sql : llamadas) {
            const auto r = admin.Ejecutar(sql);
            EXPECT_FALSE(r.ok) << qPrintable(sql);
            EXPECT_EQ(r.mensaje, u("Solo un superusuario puede cambiar o eliminar al usuario q9d_dos: %1").arg(u(c.da)))
                << qPrintable(sql);
        }
        for (const QString &sql : alGrupo) {
            const auto r = admin.Ejecutar(sql);
            EXPECT_FALSE(r.ok) << qPrintable(sql);
            EXPECT_EQ(r.mensaje, u("Solo un superusuario puede asignar el grupo q9_usuario2: %1").arg(u(c.da)))
                << qPrintable(sql);
        }
        EXPECT_EQ(Estado(), antes);
        EXPECT_TRUE(Entra(u("q9d_dos"), u("Clave-n2")));
        const auto nivel1 = admin.Ejecutar(u("SELECT catalogos.cuenta_vigencia('q9d_uno', '2031-01-01')"));
        EXPECT_TRUE(nivel1.ok) << qPrintable(nivel1.mensaje);
        ASSERT_TRUE(SqlAdministrador(u("postgres"), u(c.deshace)).isEmpty());
    }

    // The group as it was: the same calls go through, on the same accounts.
    for (const QString &sql : alGrupo + llamadas) {
        const auto r = admin.Ejecutar(sql.contains(u("eliminar")) ? u("SELECT catalogos.cuenta_eliminar('q9d_nuevo')")
                                                                  : sql);
        EXPECT_TRUE(r.ok) << qPrintable(sql) << "\n" << qPrintable(r.mensaje);
    }
    EXPECT_EQ(Grupos(u("q9d_nueva")), u("q9_usuario2"));
    EXPECT_EQ(Grupos(u("q9d_uno")), u("q9_usuario2"));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname IN ('q9d_dos', 'q9d_nuevo')")).toInt(), 0);
}

// An administrator's transaction held open while a superuser commits a change to a level-2
// account, each from a connection of its own as psql would use them. Through a snapshot
// older than the change (REPEATABLE READ, SERIALIZABLE) every account function is refused,
// with nothing changed or not, so none acts on the roles as they no longer are; in READ
// COMMITTED, held open the same way, the call sees the change and gets the refusal a fresh
// session gets. Nothing on the server changes. The program's own account transactions go
// through on a server whose transactions start SERIALIZABLE.
TEST_F(Derechos, UnaTransaccionAnteriorNoCambiaCuentas)
{
    UsarRoles({u("q9d_adm"), u("q9d_dos"), u("q9d_nueva"), u("q9d_nuevo"), u("q9d_tres")});
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_dos"), u("Clave-n2"), 4)).exito);
    core::Conexion admin;
    ASSERT_NO_FATAL_FAILURE(ComoAdministrador(admin));
    const QString verificador = Verificador();
    const QString clave = u("SELECT catalogos.cuenta_clave('q9d_dos', '%1')").arg(verificador);
    const QString eliminar = u("SELECT catalogos.cuenta_eliminar('q9d_dos')");
    const QString anterior =
        u("Las cuentas de usuario no se cambian dentro de una transacción REPEATABLE READ o SERIALIZABLE");
    const QString solo = u("Solo un superusuario puede cambiar o eliminar al usuario q9d_dos");
    const QString objeto = u(": es dueño de objetos de la base de datos %1").arg(NombreBD());
    const struct {
        const char *nivel, *arreglo, *deshace;
        const QString &llamada;
        QString razon;  // of the refusal a fresh session gets
    } casos[] = {
        {"REPEATABLE READ", "GRANT pg_read_all_data TO q9d_dos", "REVOKE pg_read_all_data FROM q9d_dos", clave, {}},
        {"SERIALIZABLE", "ALTER ROLE q9d_dos CREATEROLE", "ALTER ROLE q9d_dos NOCREATEROLE", clave, {}},
        {"REPEATABLE READ", "SELECT lo_from_bytea(4243, 'x'); ALTER LARGE OBJECT 4243 OWNER TO q9d_dos",
         "SELECT lo_unlink(4243)", eliminar, objeto},
        {"READ COMMITTED", "GRANT pg_read_all_data TO q9d_dos", "REVOKE pg_read_all_data FROM q9d_dos", clave, {}},
        {"READ COMMITTED", "ALTER ROLE q9d_dos CREATEROLE", "ALTER ROLE q9d_dos NOCREATEROLE", clave, {}},
        {"READ COMMITTED", "SELECT lo_from_bytea(4243, 'x'); ALTER LARGE OBJECT 4243 OWNER TO q9d_dos",
         "SELECT lo_unlink(4243)", eliminar, objeto},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.nivel) + ": " + c.arreglo);
        ASSERT_TRUE(admin.Ejecutar(u("BEGIN ISOLATION LEVEL %1; SELECT 1").arg(u(c.nivel))).ok);
        ASSERT_EQ(SqlAdministrador(NombreBD(), u(c.arreglo)), QString());
        const QString antes = Estado();
        auto r = admin.Ejecutar(c.llamada);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, u(c.nivel) == u("READ COMMITTED") ? solo + c.razon : anterior);
        EXPECT_TRUE(admin.Ejecutar(u("ROLLBACK")).ok);
        EXPECT_EQ(Estado(), antes);
        r = admin.Ejecutar(c.llamada);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, solo + c.razon);
        EXPECT_EQ(Estado(), antes);
        ASSERT_EQ(SqlAdministrador(NombreBD(), u(c.deshace)), QString());
    }
    EXPECT_TRUE(Entra(u("q9d_dos"), u("Clave-n2")));

    // With nothing changed, the older snapshot is refused all the same, by each function; in
    // READ COMMITTED the same calls go through.
    const QStringList llamadas{
        u("SELECT catalogos.cuenta_crear('q9d_nueva', '%1', 'q9_usuario2', NULL)").arg(verificador),
        u("SELECT catalogos.cuenta_grupo('q9d_dos', 'q9_usuario1')"), clave,
        u("SELECT catalogos.cuenta_vigencia('q9d_dos', '2031-01-01')"),
        u("SELECT catalogos.cuenta_renombrar('q9d_dos', 'q9d_nuevo')"),
        u("SELECT catalogos.cuenta_eliminar('q9d_nuevo')")};
    const QString antes = Estado();
    for (const char *nivel : {"REPEATABLE READ", "SERIALIZABLE"})
        for (const QString &sql : llamadas) {
            ASSERT_TRUE(admin.Ejecutar(u("BEGIN ISOLATION LEVEL %1; SELECT 1").arg(u(nivel))).ok);
            const auto r = admin.Ejecutar(sql);
            EXPECT_EQ(r.mensaje, anterior) << nivel << " " << qPrintable(sql);
            admin.Ejecutar(u("ROLLBACK"));
        }
    EXPECT_EQ(Estado(), antes);
    ASSERT_TRUE(admin.Ejecutar(u("BEGIN ISOLATION LEVEL READ COMMITTED; SELECT 1")).ok);
    for (const QString &sql : llamadas) {
        const auto r = admin.Ejecutar(sql);
        EXPECT_TRUE(r.ok) << qPrintable(sql) << "\n" << qPrintable(r.mensaje);
    }
    EXPECT_TRUE(admin.Ejecutar(u("COMMIT")).ok);
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname IN ('q9d_dos', 'q9d_nuevo')")).toInt(), 0);

    // The program's own transactions, on a session whose transactions start SERIALIZABLE.
    ASSERT_TRUE(core::ConexionBD().Ejecutar(u("SET default_transaction_isolation = 'serializable'")).ok);
    const auto reponer =
        qScopeGuard([] { core::ConexionBD().Ejecutar(u("RESET default_transaction_isolation")); });
    ResultadoCuenta r = maintenance::CrearUsuario(Cuenta(u("q9d_tres"), u("Clave-n2"), 4, "000010", false));
    EXPECT_TRUE(r.exito) << qPrintable(Avisos(r));
    r = maintenance::ModificarUsuario(Cuenta(u("q9d_tres"), u("Clave-n3"), 3, "000010", false),
                                      {u("q9d_tres"), 4, u("q9d_tres"), Id(u("q9d_tres"))});
    EXPECT_TRUE(r.exito) << qPrintable(Avisos(r));
    EXPECT_EQ(Grupos(u("q9d_tres")), u("q9_usuario1"));
    EXPECT_TRUE(Entra(u("q9d_tres"), u("Clave-n3")));
    r = maintenance::EliminarUsuario(u("q9d_tres"));
    EXPECT_TRUE(r.exito) << qPrintable(Avisos(r));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'q9d_tres'")).toInt(), 0);
}

// An administrator, through the user administration, creates a login at each level below
// the superuser, changes its password, validity and group, and removes it; each login
// connects with its level's rights. A superuser's account is refused with the server's
// reason, and so is a creation the server refuses, in the window's box.
TEST_F(Derechos, AdministradorLlevaLasCuentasDeBajoDelSuperusuario)
{
    UsarRoles({u("q9d_adm"), u("q9d_sup"), u("q9d_n2"), u("q9d_n3"), u("q9d_n4"), u("q9d_ajeno")});
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_adm"), u("Clave-adm1"), 2)).exito);
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_sup"), u("Clave-sup1"), 1)).exito);
    // A login of no group with an analysts row (another application's, say).
    Sql(u("CREATE ROLE q9d_ajeno LOGIN; INSERT INTO catalogos.analistas (usuario, nombre, clave) "
          "VALUES ('q9d_ajeno', 'Ajeno', 'x')"));
    SesionDe(u("q9d_adm"), u("Clave-adm1"), u("ADMINISTRADOR"));
    ASSERT_FALSE(maintenance::EsSuperusuarioActual());

    const struct {
        qint16 grupo, nuevo;
        const char *rol, *rolNuevo;
        bool escribeAnalistas;
    } casos[] = {{2, 3, "q9_admin", "q9_usuario1", true},
                 {3, 4, "q9_usuario1", "q9_usuario2", false},
                 {4, 2, "q9_usuario2", "q9_admin", false}};
    for (const auto &c : casos) {
        const QString login = u("q9d_n%1").arg(c.grupo);
        SCOPED_TRACE(login.toStdString());
        ResultadoCuenta r = maintenance::CrearUsuario(Cuenta(login, u("Primera-1"), c.grupo));
        ASSERT_TRUE(r.exito) << qPrintable(Avisos(r));
        EXPECT_EQ(Grupos(login), u(c.rol));
        EXPECT_EQ(Atributos(login), u("f,f,infinity"));
        EXPECT_EQ(OtorganteConnect(login), u("q9_cuentas"));
        {
            core::Conexion propia;
            QString error;
            ASSERT_TRUE(propia.Abrir(Servidor().Cadena(NombreBD(), login, u("Primera-1")), error)) << qPrintable(error);
            const auto escritura = propia.Ejecutar(u("UPDATE catalogos.analistas SET nombre = nombre WHERE false"));
            EXPECT_EQ(escritura.ok, c.escribeAnalistas) << qPrintable(escritura.mensaje);
            EXPECT_TRUE(propia.Ejecutar(u("UPDATE catalogos.bibliotecas SET nombre = nombre WHERE false")).ok);
        }

        auto d = Cuenta(login, u("Segunda-2"), c.nuevo, "000010", false);
        r = maintenance::ModificarUsuario(d, {login, c.grupo, login, Id(login)});
        EXPECT_TRUE(r.exito) << qPrintable(Avisos(r));
        EXPECT_EQ(Grupos(login), u(c.rolNuevo));
        EXPECT_EQ(Atributos(login), u("f,f,2030-06-15"));
        EXPECT_TRUE(Entra(login, u("Segunda-2")));
        EXPECT_FALSE(Entra(login, u("Primera-1")));

        r = maintenance::EliminarUsuario(login);
        EXPECT_TRUE(r.exito) << qPrintable(Avisos(r));
        EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(login)).toInt(), 0);
    }

    // The superuser's account: every change and the removal refused, with the reason.
    const ResultadoCuenta cambio = maintenance::ModificarUsuario(Cuenta(u("q9d_sup"), u("Tercera-3"), 1, "111111"),
                                                                 {u("q9d_sup"), 1, u("q9d_sup"), Id(u("q9d_sup"))});
    EXPECT_FALSE(cambio.exito);
    EXPECT_TRUE(Avisos(cambio).contains(u("Solo un superusuario"))) << qPrintable(Avisos(cambio));
    const ResultadoCuenta baja = maintenance::EliminarUsuario(u("q9d_sup"));
    EXPECT_FALSE(baja.exito);
    EXPECT_TRUE(
        Avisos(baja).startsWith(u("No se logró eliminar el usuario de la tabla del sistema\r\nSolo un superusuario")))
        << qPrintable(Avisos(baja));
    EXPECT_EQ(Atributos(u("q9d_sup")), u("t,t,infinity"));
    EXPECT_TRUE(Entra(u("q9d_sup"), u("Clave-sup1")));
    // The login of no group stays with the superusers, and the box says why.
    const ResultadoCuenta ajena = maintenance::EliminarUsuario(u("q9d_ajeno"));
    EXPECT_FALSE(ajena.exito);
    EXPECT_TRUE(Avisos(ajena).contains(u("q9d_ajeno: no pertenece a ningún grupo del módulo")))
        << qPrintable(Avisos(ajena));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'q9d_ajeno'")).toInt(), 1);

    // A creation the server refuses: the box keeps its text and adds the server's reason.
    Abrir();
    w->EtCrearUsuario_Click();
    w->TxtNombre->setText(u("Grupo"));
    w->TxtLogin->setText(u("q9_admin"));
    w->CmbGrupo->setCurrentIndex(w->CmbGrupo->findData(4));
    w->ChkAnalisis->setChecked(true);
    w->ChkIndefinido->setChecked(true);
    dialogosPrueba().Limpiar();
    w->BtnUsuariosAceptar_Click();
    const QStringList cajas = dialogosPrueba().Textos();
    ASSERT_EQ(cajas.size(), 1) << qPrintable(cajas.join(u(" | ")));
    EXPECT_TRUE(cajas[0].startsWith(u("No se creo el usuario\r\n"))) << qPrintable(cajas[0]);
    EXPECT_TRUE(cajas[0].contains(u("Nombre de usuario no válido: q9_admin"))) << qPrintable(cajas[0]);
}

// A superuser takes every account, a superuser's included: a superuser made an
// administrator can then be removed by an administrator, and one made from a lower account
// is removed by a superuser with nothing left behind.
TEST_F(Derechos, SuperusuarioLlevaTambienLosSuperusuarios)
{
    UsarRoles({u("q9d_adm"), u("q9d_s1"), u("q9d_s2")});
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_adm"), u("Clave-adm1"), 2)).exito);
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_s1"), u("Clave-s1"), 1)).exito);
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_s2"), u("Clave-s2"), 3)).exito);

    ResultadoCuenta r = maintenance::ModificarUsuario(Cuenta(u("q9d_s1"), QString(), 2, "000010", false),
                                                      {u("q9d_s1"), 1, u("q9d_s1"), Id(u("q9d_s1"))});
    ASSERT_TRUE(r.exito) << qPrintable(Avisos(r));
    EXPECT_EQ(Grupos(u("q9d_s1")), u("q9_admin"));
    EXPECT_EQ(Atributos(u("q9d_s1")), u("f,f,2030-06-15"));
    EXPECT_EQ(OtorganteConnect(u("q9d_s1")), u("q9_cuentas"));

    r = maintenance::ModificarUsuario(Cuenta(u("q9d_s2"), QString(), 1, "111111"),
                                      {u("q9d_s2"), 3, u("q9d_s2"), Id(u("q9d_s2"))});
    ASSERT_TRUE(r.exito) << qPrintable(Avisos(r));
    EXPECT_EQ(Grupos(u("q9d_s2")), u("q9_super"));
    EXPECT_EQ(Atributos(u("q9d_s2")), u("t,t,infinity"));
    r = maintenance::EliminarUsuario(u("q9d_s2"));
    EXPECT_TRUE(r.exito) << qPrintable(Avisos(r));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'q9d_s2'")).toInt(), 0);

    SesionDe(u("q9d_adm"), u("Clave-adm1"), u("ADMINISTRADOR"));
    r = maintenance::EliminarUsuario(u("q9d_s1"));
    EXPECT_TRUE(r.exito) << qPrintable(Avisos(r));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'q9d_s1'")).toInt(), 0);
}

// A database made before the accounts' functions: an administrator with CREATEROLE and a
// CONNECT granted by the database's owner, a login left in q9_super by a plain NOSUPERUSER
// and a role granted q9_super by hand with a login in it. db/create-database.sh takes the
// administrator's CREATEROLE away (another application's login keeps its own), takes
// q9_super from every member below the superuser and names each (a superuser keeps it),
// grants CONNECT again through the accounts' owner, replaces an older account check, and the
// administrator's window still creates and removes accounts, the older one included. Its initial login is a superuser
// in q9_super, and gets q9_super again only while it is one.
TEST_F(Derechos, BaseDeAntesSePoneAlDia)
{
    UsarRoles({u("q9d_viejo"), u("q9d_ant"), u("q9d_nuevo"), u("q9d_ajeno"), u("q9d_exsup"), u("q9d_puente"),
               u("q9d_viapu"), u("q9d_ss"), u("q9d_ini")});
    Sql(u("CREATE ROLE q9d_ajeno LOGIN CREATEROLE; "
          "CREATE ROLE q9d_viejo LOGIN CREATEROLE PASSWORD 'Clave-viejo1'; GRANT q9_admin TO q9d_viejo; "
          "CREATE ROLE q9d_ant LOGIN PASSWORD 'Clave-ant1'; GRANT q9_usuario2 TO q9d_ant; "
          "GRANT CONNECT ON DATABASE \"%1\" TO q9d_viejo, q9d_ant; "
          "INSERT INTO catalogos.analistas (usuario, nombre, clave) VALUES ('q9d_viejo', 'Viejo', 'x'), "
          "('q9d_ant', 'Anterior', 'x'); "
          "CREATE ROLE q9d_exsup LOGIN SUPERUSER CREATEROLE; GRANT q9_super TO q9d_exsup; "
          "ALTER ROLE q9d_exsup NOSUPERUSER; "
          "CREATE ROLE q9d_puente; GRANT q9_super TO q9d_puente; CREATE ROLE q9d_viapu LOGIN IN ROLE q9d_puente; "
          "CREATE ROLE q9d_ss LOGIN SUPERUSER; GRANT q9_super TO q9d_ss")
            .arg(NombreBD()));
    // An account check of an older version, which let every account through, and had no
    // function for what an account can give.
    Sql(u("CREATE OR REPLACE FUNCTION catalogos.cuenta_revisa(login text) RETURNS void LANGUAGE plpgsql "
          "SET search_path = pg_catalog, pg_temp AS 'BEGIN END'; DROP FUNCTION catalogos.cuenta_da(oid)"));
    const QString revisa = u("SELECT concat_ws(',', position('cuenta_da' IN prosrc) > 0, proowner::regrole, proacl) "
                             "FROM pg_proc WHERE oid = 'catalogos.cuenta_revisa(text)'::regprocedure");
    EXPECT_EQ(Valor(revisa).toString(),
              u("f,q9_cuentas,{q9_cuentas=X/q9_cuentas,q9_super=X/q9_cuentas,q9_admin=X/q9_cuentas}"));
    core::ConexionBD().Cerrar();

    QString salida = CrearBase(u("q9d_ini"), u("Clave-ini1"));
    // The check of this version replaces it, with the same owner and callers.
    EXPECT_EQ(Valor(revisa).toString(),
              u("t,q9_cuentas,{q9_cuentas=X/q9_cuentas,q9_super=X/q9_cuentas,q9_admin=X/q9_cuentas}"));
    EXPECT_EQ(Valor(u("SELECT concat_ws(',', proowner::regrole, proacl) FROM pg_proc "
                      "WHERE oid = to_regprocedure('catalogos.cuenta_da(oid)')"))
                  .toString(),
              u("q9_cuentas,{q9_cuentas=X/q9_cuentas,q9_super=X/q9_cuentas,q9_admin=X/q9_cuentas}"));
    EXPECT_EQ(Atributos(u("q9d_viejo")), u("f,f"));
    EXPECT_EQ(Grupos(u("q9d_viejo")), u("q9_admin"));
    EXPECT_EQ(OtorganteConnect(u("q9d_viejo")), u("q9_cuentas"));
    EXPECT_EQ(OtorganteConnect(u("q9d_ant")), u("q9_cuentas"));
    // Another application's login keeps its CREATEROLE.
    EXPECT_EQ(Atributos(u("q9d_ajeno")), u("f,t"));
    // Only the superusers stay in q9_super; the script names the others.
    EXPECT_EQ(Atributos(u("q9d_exsup")), u("f,f"));
    EXPECT_EQ(Grupos(u("q9d_exsup")), QString());
    EXPECT_EQ(Grupos(u("q9d_puente")), QString());
    EXPECT_EQ(Grupos(u("q9d_viapu")), u("q9d_puente"));
    EXPECT_EQ(Grupos(u("q9d_ss")), u("q9_super"));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles r WHERE r.rolname IN ('q9d_exsup', 'q9d_viapu') "
                      "AND pg_has_role(r.oid, 'q9_super', 'MEMBER')"))
                  .toInt(),
              0);
    EXPECT_TRUE(salida.contains(u("se quitó q9_super a q9d_exsup"))) << qPrintable(salida);
    EXPECT_TRUE(salida.contains(u("se quitó q9_super a q9d_puente"))) << qPrintable(salida);
    EXPECT_FALSE(salida.contains(u("q9d_ss"))) << qPrintable(salida);
    // The initial login.
    EXPECT_EQ(Atributos(u("q9d_ini")), u("t,t,infinity"));
    EXPECT_EQ(Grupos(u("q9d_ini")), u("q9_super"));
    EXPECT_TRUE(Entra(u("q9d_ini"), u("Clave-ini1")));
    // Made a plain login, it is not given q9_super again, and the script says so.
    Sql(u("ALTER ROLE q9d_ini NOSUPERUSER"));
    salida = CrearBase(u("q9d_ini"), u("Clave-ini1"));
    EXPECT_EQ(Grupos(u("q9d_ini")), QString());
    EXPECT_TRUE(salida.contains(u("se quitó q9_super a q9d_ini"))) << qPrintable(salida);
    EXPECT_TRUE(salida.contains(u("q9d_ini ya existe y no es superusuario: no se le da q9_super")))
        << qPrintable(salida);
    EXPECT_EQ(Grupos(u("q9d_ss")), u("q9_super"));

    SesionDe(u("q9d_viejo"), u("Clave-viejo1"), u("ADMINISTRADOR"));
    ResultadoCuenta r = maintenance::CrearUsuario(Cuenta(u("q9d_nuevo"), u("Clave-nuevo1"), 4));
    EXPECT_TRUE(r.exito) << qPrintable(Avisos(r));
    EXPECT_TRUE(Entra(u("q9d_nuevo"), u("Clave-nuevo1")));
    for (const char *login : {"q9d_nuevo", "q9d_ant"}) {
        r = maintenance::EliminarUsuario(u(login));
        EXPECT_TRUE(r.exito) << login << " " << qPrintable(Avisos(r));
    }
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname IN ('q9d_nuevo', 'q9d_ant')")).toInt(), 0);
}

}  // namespace
}  // namespace q9::pruebas
