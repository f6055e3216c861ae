// Rights the server holds whatever the client: an administrator's login, made by the user
// administration, holds no CREATEROLE and cannot raise itself from SQL; the accounts'
// functions keep to the three groups below the superusers; a superuser's account stays with
// the superusers; and db/create-database.sh brings an older database up to date.
#include "usuarios_fixture.h"

#include "support/herramientas_prueba.h"

#include <QProcess>
#include <QProcessEnvironment>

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
    UsarRoles({u("q9d_adm"), u("q9d_otro"), u("q9d_sup"), u("q9d_nuevo")});
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_adm"), u("Clave-adm1"), 2)).exito);
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_otro"), u("Clave-otro1"), 3)).exito);
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_sup"), u("Clave-sup1"), 1)).exito);
    EXPECT_EQ(Atributos(u("q9d_adm")), u("f,f,infinity"));

    core::Conexion admin, nivel1;
    QString error;
    ASSERT_TRUE(admin.Abrir(Servidor().Cadena(NombreBD(), u("q9d_adm"), u("Clave-adm1")), error)) << qPrintable(error);
    ASSERT_TRUE(nivel1.Abrir(Servidor().Cadena(NombreBD(), u("q9d_otro"), u("Clave-otro1")), error))
        << qPrintable(error);
    const struct {
        core::Conexion *quien;
        const char *sql;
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
        {&nivel1, "SELECT catalogos.cuenta_crear('q9d_nuevo', NULL, 'q9_usuario2', NULL)"},
        {&nivel1, "SELECT catalogos.cuenta_grupo('q9d_otro', 'q9_admin')"},
        {&nivel1, "SELECT * FROM reportes.ejecuta_reporte('SELECT 1', '{}') AS t(a int)"},
    };
    for (const auto &a : ataques) {
        const core::Conexion::Resultado r = a.quien->Ejecutar(QString::fromUtf8(a.sql));
        EXPECT_FALSE(r.ok) << (a.quien == &admin ? "administrador: " : "nivel 1: ") << a.sql;
    }
    EXPECT_EQ(Grupos(u("q9d_adm")), u("q9_admin"));
    EXPECT_EQ(Grupos(u("q9d_otro")), u("q9_usuario1"));
    EXPECT_EQ(Atributos(u("q9d_adm")), u("f,f,infinity"));
    EXPECT_EQ(Atributos(u("q9d_sup")), u("t,t,infinity"));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname IN ('q9d_nuevo', 'pg_q9d')")).toInt(), 0);
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                      "WHERE g.rolname IN ('q9_cuentas', 'q9_reportes')"))
                  .toInt(),
              0);
    EXPECT_EQ(Valor(u("SELECT concat_ws(',', p.prosecdef, r.rolname) FROM pg_proc p JOIN pg_roles r "
                      "ON r.oid = p.proowner WHERE p.oid = 'reportes.ejecuta_reporte(text, text[])'::regprocedure"))
                  .toString(),
              u("t,q9_reportes"));
    EXPECT_TRUE(Entra(u("q9d_sup"), u("Clave-sup1")));
}

// An administrator, through the user administration, creates a login at each level below
// the superuser, changes its password, validity and group, and removes it; each login
// connects with its level's rights. A superuser's account is refused with the server's
// reason, and so is a creation the server refuses, in the window's box.
TEST_F(Derechos, AdministradorLlevaLasCuentasDeBajoDelSuperusuario)
{
    UsarRoles({u("q9d_adm"), u("q9d_sup"), u("q9d_n2"), u("q9d_n3"), u("q9d_n4")});
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_adm"), u("Clave-adm1"), 2)).exito);
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("q9d_sup"), u("Clave-sup1"), 1)).exito);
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
    EXPECT_TRUE(cajas[0].contains(u("already exists"))) << qPrintable(cajas[0]);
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
// CONNECT granted by the database's owner. db/create-database.sh takes CREATEROLE away,
// grants CONNECT again through the accounts' owner, and the administrator's window still
// creates and removes accounts, the older one included.
TEST_F(Derechos, BaseDeAntesSePoneAlDia)
{
    UsarRoles({u("q9d_viejo"), u("q9d_ant"), u("q9d_nuevo")});
    Sql(u("CREATE ROLE q9d_viejo LOGIN CREATEROLE PASSWORD 'Clave-viejo1'; GRANT q9_admin TO q9d_viejo; "
          "CREATE ROLE q9d_ant LOGIN PASSWORD 'Clave-ant1'; GRANT q9_usuario2 TO q9d_ant; "
          "GRANT CONNECT ON DATABASE \"%1\" TO q9d_viejo, q9d_ant; "
          "INSERT INTO catalogos.analistas (usuario, nombre, clave) VALUES ('q9d_viejo', 'Viejo', 'x'), "
          "('q9d_ant', 'Anterior', 'x')")
            .arg(NombreBD()));
    core::ConexionBD().Cerrar();

    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(u("PGHOST"), Servidor().host);
    entorno.insert(u("PGPORT"), Servidor().puerto);
    entorno.insert(u("PGUSER"), Servidor().usuario);
    entorno.remove(u("Q9_LOGIN"));
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(u("bash"), {u(QUIRVA_RAIZ "/db/create-database.sh"), NombreBD()});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        FAIL() << "db/create-database.sh no terminó en 60 s";
    }
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();

    EXPECT_EQ(Atributos(u("q9d_viejo")), u("f,f"));
    EXPECT_EQ(Grupos(u("q9d_viejo")), u("q9_admin"));
    EXPECT_EQ(OtorganteConnect(u("q9d_viejo")), u("q9_cuentas"));
    EXPECT_EQ(OtorganteConnect(u("q9d_ant")), u("q9_cuentas"));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolcanlogin AND rolcreaterole AND NOT rolsuper")).toInt(),
              0);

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
