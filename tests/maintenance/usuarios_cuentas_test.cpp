// Accounts on the real server: creation, modification and deletion as one transaction
// each, the rights string, logins through the program's own login, and passwords that
// appear nowhere.
#include "usuarios_fixture.h"

#include "tests/shell/fixture_shell.h"

#include "core/identificadores.h"
#include "shell/inicio_sesion.h"
#include "shell/perfil.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

namespace q9::pruebas {
namespace {

using maintenance::ResultadoCuenta;

class Cuentas : public UsuariosBD {};

// The rights string: an empty password slot, the group bits and one digit per module.
TEST_F(Cuentas, CadenaDerechosDejaVaciaLaContrasena)
{
    const struct {
        qint16 grupo;
        const char *modulos;
        const char *plano;
    } casos[] = {{2, "000010", ",101,000010"}, {4, "000010", ",010,000010"}, {1, "111111", ",111,111111"},
                 {3, "100001", ",011,100001"}, {0, "010000", ",010000"}};
    for (const auto &c : casos) {
        maintenance::Modulos m{};
        for (int i = 0; i < maintenance::NumModulos; ++i)
            m[size_t(i)] = c.modulos[i] == '1';
        QString error;
        const QString cifrado = maintenance::CadenaDerechos(c.grupo, m, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        EXPECT_EQ(core::DecodificaClave(cifrado), QString::fromLatin1(c.plano)) << c.grupo;
    }
}

// The end of a validity day is that day's own 23:59:59.999999 in the session's zone, also
// where midnight comes twice (Havana's clocks go back at 01:00 to 00:00 on 3 November 2030)
// or never (they jump from 00:00 to 01:00 on 10 March 2030), or where the clocks go back
// to 23:00 (São Paulo, 17 February 2018); NULL is no end.
TEST_F(Cuentas, LaVigenciaTerminaEnSuPropioDia)
{
    const struct {
        const char *zona, *dia, *fin;
    } casos[] = {{"America/Havana", "2030-11-02", "2030-11-02 23:59:59.999999-04"},
                 {"America/Havana", "2030-03-09", "2030-03-09 23:59:59.999999-05"},
                 {"America/Havana", "2030-03-10", "2030-03-10 23:59:59.999999-04"},
                 {"America/Sao_Paulo", "2018-02-17", "2018-02-17 23:59:59.999999-03"},
                 // Its clock skips from 23:00 to midnight: the day has no 23:xx.
                 {"America/Nuuk", "2031-03-29", "2031-03-29 22:59:59.999999-02"},
                 {"America/Nuuk", "2031-03-28", "2031-03-28 23:59:59.999999-02"},
                 {"America/Nuuk", "2031-03-30", "2031-03-30 23:59:59.999999-01"},
                 {"America/Nuuk", "2031-10-25", "2031-10-25 23:59:59.999999-02"},
                 {"America/Scoresbysund", "2031-03-29", "2031-03-29 22:59:59.999999-02"},
                 {"Europe/Madrid", "2030-06-15", "2030-06-15 23:59:59.999999+02"},
                 {"-6.000000", "2030-06-15", "2030-06-15 23:59:59.999999-06"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.zona);
        Sql(QStringLiteral("SET TimeZone = '%1'").arg(QLatin1String(c.zona)));
        EXPECT_EQ(Valor(QStringLiteral("SELECT catalogos.cuenta_hasta('%1')").arg(QLatin1String(c.dia))).toString(),
                  QLatin1String(c.fin))
            << c.dia;
    }
    EXPECT_EQ(Valor(u("SELECT catalogos.cuenta_hasta(NULL)")).toString(), u("infinity"));
    Sql(u("RESET TimeZone"));
}

// The offset the program reads an account's dates in: with it, the validity ends at the
// instant it ends in the computer's zone.
TEST_F(Cuentas, ElDesfaseDelProgramaTerminaElDiaDondeTermina)
{
    const struct {
        const char *zona, *dia;
        int desfase;
    } casos[] = {{"America/Nuuk", "2031-03-29", -3600},     {"America/Nuuk", "2031-03-28", -7200},
                 {"America/Nuuk", "2031-10-25", -7200},     {"America/Havana", "2030-03-09", -18000},
                 {"America/Havana", "2030-11-02", -14400},  {"America/Sao_Paulo", "2018-02-17", -10800},
                 {"Europe/Madrid", "2030-06-15", 7200},     {"Asia/Kathmandu", "2030-06-15", 20700}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.zona) + " " + c.dia);
        const QTimeZone zona(QByteArray(c.zona));
        ASSERT_TRUE(zona.isValid());
        const int desfase = maintenance::DesfaseFinDeDia(QDate::fromString(QLatin1String(c.dia), Qt::ISODate), zona);
        EXPECT_EQ(desfase, c.desfase);
        // As the program sends it, then the same day ended in the zone by name.
        Sql(QStringLiteral("SELECT set_config('TimeZone', '%1', false)").arg(desfase / 3600.0, 0, 'f', 6));
        const QString programa =
            Valor(QStringLiteral("SELECT catalogos.cuenta_hasta('%1')").arg(QLatin1String(c.dia))).toString();
        Sql(QStringLiteral("SET TimeZone = '%1'").arg(QLatin1String(c.zona)));
        EXPECT_EQ(Valor(QStringLiteral("SELECT ('%1'::timestamptz = catalogos.cuenta_hasta('%2')::timestamptz)::int")
                            .arg(programa, QLatin1String(c.dia)))
                      .toInt(),
                  1)
            << qPrintable(programa);
        EXPECT_TRUE(programa.startsWith(QLatin1String(c.dia) + u(" 23:59:59.999999"))) << qPrintable(programa);
    }
    Sql(u("RESET TimeZone"));
}

// "ana", administrator, only Análisis, no end of validity: the role, its group, a SCRAM
// verifier, the rights string, and a login through the program's own login window.
TEST_F(Cuentas, CrearAdministradorEntraConSuNivel)
{
    UsarRoles({u("ana")});
    const ResultadoCuenta r = maintenance::CrearUsuario(Cuenta(u("ana"), u("Clave-ana1"), 2));
    EXPECT_TRUE(r.exito);
    EXPECT_EQ(Textos(r), QStringList{u("El usuario se ha grabado satisfactoriamente")});
    EXPECT_EQ(r.avisos.value(0).icono, core::Icono::Informacion);

    EXPECT_EQ(Valor(u("SELECT concat_ws(',', rolcanlogin, rolcreaterole, rolsuper, rolvaliduntil = 'infinity') "
                      "FROM pg_roles WHERE rolname = 'ana'"))
                  .toString(),
              u("t,f,f,t"));
    EXPECT_EQ(Grupos(u("ana")), u("q9_admin"));
    EXPECT_TRUE(Valor(u("SELECT rolpassword FROM pg_authid WHERE rolname = 'ana'"))
                    .toString()
                    .startsWith(u("SCRAM-SHA-256$")));
    EXPECT_EQ(Derechos(u("ana")), u(",101,000010"));
    EXPECT_EQ(Valor(u("SELECT concat_ws('|', nombre, idbiblioteca) FROM catalogos.analistas WHERE usuario = 'ana'"))
                  .toString(),
              u("Nombre de ana|1"));

    ShellLimpio();
    shell::sesionShell().BaseDatos = NombreBD();
    bool cerrada = false;
    const auto salida = shell::IniciarSesion(
        {u("ana"), u("Clave-ana1"), u("127.0.0.2"), Servidor().puerto, false}, [&] { cerrada = true; });
    EXPECT_EQ(salida.resultado, shell::ResultadoInicioSesion::Aceptado)
        << qPrintable(dialogosPrueba().Textos().join(u(" | ")));
    ASSERT_TRUE(shell::DerivarPerfilUsuario());
    EXPECT_EQ(core::sesion().NivelUsuario, u("ADMINISTRADOR"));
    shell::ui::ReiniciarVentanasShell();
}

// Group codes give their attributes; a date validity is written as that day.
TEST_F(Cuentas, AtributosYVigenciaPorGrupo)
{
    UsarRoles({u("sup1"), u("niv1")});
    auto super = Cuenta(u("sup1"), u("x1"), 1, "111111", false);
    ASSERT_TRUE(maintenance::CrearUsuario(super).exito);
    // No password typed: the role has none, rather than the empty one.
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("niv1"), QString(), 3, "000010", false)).exito);
    EXPECT_EQ(Valor(u("SELECT concat_ws(',', rolsuper, rolcreaterole, rolvaliduntil::date) FROM pg_roles "
                      "WHERE rolname = 'sup1'"))
                  .toString(),
              u("t,t,2030-06-15"));
    EXPECT_EQ(Valor(u("SELECT concat_ws(',', rolsuper, rolcreaterole, rolpassword IS NULL) FROM pg_authid "
                      "WHERE rolname = 'niv1'"))
                  .toString(),
              u("f,f,t"));
    EXPECT_EQ(Grupos(u("sup1")), u("q9_super"));
    EXPECT_EQ(Grupos(u("niv1")), u("q9_usuario1"));
}

// A failure after the role was created leaves no role behind: one transaction.
TEST_F(Cuentas, FallaDelRenglonNoDejaRol)
{
    UsarRoles({u("ana")});
    Sql(u("CREATE OR REPLACE FUNCTION catalogos.rechaza() RETURNS trigger LANGUAGE plpgsql AS "
          "$$BEGIN RAISE EXCEPTION 'rechazado'; END$$; "
          "CREATE TRIGGER rechaza BEFORE INSERT OR UPDATE ON catalogos.analistas FOR EACH ROW "
          "EXECUTE FUNCTION catalogos.rechaza()"));
    const ResultadoCuenta r = maintenance::CrearUsuario(Cuenta(u("ana"), u("Clave-ana1"), 2));
    EXPECT_FALSE(r.exito);
    // The box keeps its text, with the server's reason on the next line.
    EXPECT_EQ(Textos(r), QStringList{u("No se grabo el registro en la tabla de analistas\r\nrechazado")});
    EXPECT_EQ(r.fin, ResultadoCuenta::Fin::Cierre);
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'ana'")).toInt(), 0);
}

// usuario2 to administrator on this server (no rolcatupdate), a new password that logs in
// while the old one fails, and the row written with the new group bits.
TEST_F(Cuentas, ModificarGrupoYContrasena)
{
    UsarRoles({u("ana")});
    const ResultadoCuenta creada = maintenance::CrearUsuario(Cuenta(u("ana"), u("vieja-1"), 4));
    ASSERT_TRUE(creada.exito) << qPrintable(Textos(creada).join(u("\n")));
    const QVariant id = Valor(u("SELECT idanalista FROM catalogos.analistas WHERE usuario = 'ana'"));
    auto d = Cuenta(u("ana"), u("nueva-2"), 2, "110010", false);
    const ResultadoCuenta r = maintenance::ModificarUsuario(d, {u("ana"), 4, u("ana"), id});
    EXPECT_TRUE(r.exito) << qPrintable(Textos(r).join(u(" | ")));
    EXPECT_EQ(Textos(r), QStringList{u("El usuario se ha modificado correctamente")});
    EXPECT_EQ(Grupos(u("ana")), u("q9_admin"));
    EXPECT_EQ(Valor(u("SELECT concat_ws(',', rolsuper, rolcreaterole, rolvaliduntil::date) FROM pg_roles "
                      "WHERE rolname = 'ana'"))
                  .toString(),
              u("f,f,2030-06-15"));
    EXPECT_EQ(Derechos(u("ana")), u(",101,110010"));
    EXPECT_TRUE(Entra(u("ana"), u("nueva-2")));
    EXPECT_FALSE(Entra(u("ana"), u("vieja-1")));

    // Only the full name changed: the validity and the row are written, nothing else of the
    // role; the new password still logs in.
    d.password.clear();
    d.confirmacion.clear();
    d.nombre = u("Ana María");
    QStringList enviadas;
    core::InstalarObservadorSQL([&](const QString &sql) { enviadas << sql; });
    EXPECT_TRUE(maintenance::ModificarUsuario(d, {u("ana"), 2, u("ana"), id}).exito);
    core::InstalarObservadorSQL({});
    const QString todo = enviadas.join(u("\n"));
    EXPECT_TRUE(todo.contains(u("SELECT catalogos.cuenta_vigencia($1, $2)"))) << qPrintable(todo);
    EXPECT_TRUE(todo.contains(u("UPDATE catalogos.analistas SET"))) << qPrintable(todo);
    for (const char *nada :
         {"RENAME", "PASSWORD", "GRANT", "REVOKE", "cuenta_renombrar", "cuenta_clave", "cuenta_grupo"})
        EXPECT_FALSE(todo.contains(u(nada))) << nada;
    EXPECT_TRUE(Entra(u("ana"), u("nueva-2")));
    EXPECT_EQ(Valor(u("SELECT nombre FROM catalogos.analistas WHERE usuario = 'ana'")).toString(), u("Ana María"));
}

// A failing analysts UPDATE undoes the rename, the password, the validity and the group.
TEST_F(Cuentas, FallaDelRenglonDeshaceElRol)
{
    UsarRoles({u("ana"), u("ana2")});
    const ResultadoCuenta creada = maintenance::CrearUsuario(Cuenta(u("ana"), u("vieja-1"), 4));
    ASSERT_TRUE(creada.exito) << qPrintable(Textos(creada).join(u("\n")));
    const QVariant id = Valor(u("SELECT idanalista FROM catalogos.analistas WHERE usuario = 'ana'"));
    Sql(u("CREATE OR REPLACE FUNCTION catalogos.rechaza() RETURNS trigger LANGUAGE plpgsql AS "
          "$$BEGIN RAISE EXCEPTION 'rechazado'; END$$; "
          "CREATE TRIGGER rechaza BEFORE UPDATE ON catalogos.analistas FOR EACH ROW "
          "EXECUTE FUNCTION catalogos.rechaza()"));
    const ResultadoCuenta r =
        maintenance::ModificarUsuario(Cuenta(u("ana2"), u("nueva-2"), 2, "000010", false), {u("ana"), 4, u("ana"), id});
    EXPECT_FALSE(r.exito);
    EXPECT_EQ(Textos(r), QStringList{u("Ocurrió un error al intentar cambiar los valores en la tabla analistas\r\n"
                                       "rechazado")});
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'ana2'")).toInt(), 0);
    EXPECT_EQ(Valor(u("SELECT rolvaliduntil = 'infinity' FROM pg_roles WHERE rolname = 'ana'")).toString(), u("t"));
    EXPECT_EQ(Grupos(u("ana")), u("q9_usuario2"));
    EXPECT_TRUE(Entra(u("ana"), u("vieja-1")));
}

// A rename of an analyst with an assigned copy not yet catalogued is refused; without
// one the role and the row take the new name together.
TEST_F(Cuentas, RenombrarConEjemplaresAsignados)
{
    UsarRoles({u("ana"), u("anita")});
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("ana"), u("clave-1"), 3)).exito);
    const QVariant id = Valor(u("SELECT idanalista FROM catalogos.analistas WHERE usuario = 'ana'"));
    Sql(u("INSERT INTO analisis.ejemplaresdetallesdpi (numadqui, idanalistaasignado) VALUES ('A1', 'ana')"));
    const auto d = Cuenta(u("anita"), QString(), 3);
    ResultadoCuenta r = maintenance::ModificarUsuario(d, {u("ana"), 3, u("ana"), id});
    EXPECT_EQ(Textos(r), QStringList{u("No se puede cambiar nombre de usuario debido a que tiene ejemplares asignados "
                                       "en el módulo de Análisis")});
    EXPECT_EQ(r.fin, ResultadoCuenta::Fin::Deshabilitar);
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'anita'")).toInt(), 0);

    Sql(u("UPDATE analisis.ejemplaresdetallesdpi SET idanalistaregistroenfichadpi = 'ana'"));
    r = maintenance::ModificarUsuario(d, {u("ana"), 3, u("ana"), id});
    EXPECT_TRUE(r.exito) << qPrintable(Textos(r).join(u(" | ")));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'ana'")).toInt(), 0);
    EXPECT_EQ(Valor(u("SELECT usuario FROM catalogos.analistas WHERE idanalista = %1").arg(id.toString())).toString(),
              u("anita"));
    EXPECT_TRUE(Entra(u("anita"), u("clave-1")));
}

TEST_F(Cuentas, EliminarQuitaRolYRenglon)
{
    UsarRoles({u("ana")});
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("ana"), u("clave-1"), 3)).exito);
    const ResultadoCuenta r = maintenance::EliminarUsuario(u("ana"));
    EXPECT_TRUE(r.exito);
    EXPECT_EQ(Textos(r), QStringList{u("El usuario \" ana \" ha sido eliminado de la base de datos")});
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'ana'")).toInt(), 0);
    EXPECT_EQ(Valor(u("SELECT count(*) FROM catalogos.analistas WHERE usuario = 'ana'")).toInt(), 0);
}

// A login that holds quotes is refused before SQL, and one that reached the server anyway
// is quoted as one name: it cannot end the statement.
TEST_F(Cuentas, NombresConComillasSonUnSoloIdentificador)
{
    UsarRoles({u("o'x\"; DROP ROLE q9_admin; --")});
    const ResultadoCuenta r = maintenance::CrearUsuario(Cuenta(u("o'x\"; DROP ROLE q9_admin; --"), u("c-1"), 3));
    EXPECT_FALSE(r.exito);  // the analysts column takes 10 characters
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'q9_admin'")).toInt(), 1);
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'o''x\"; DROP ROLE q9_admin; --'")).toInt(), 0);
}

// The public schema is dropped only when it is empty; one that holds the database's own
// objects stays, and neither case shows a box.
TEST_F(Cuentas, EsquemaPublicoSoloVacio)
{
    const QString cuenta = u("SELECT count(*) FROM pg_namespace WHERE nspname = 'public'");
    maintenance::EliminarEsquemaPublico();
    EXPECT_EQ(Valor(cuenta).toInt(), 1);
    Sql(u("DO $$DECLARE e text; BEGIN FOR e IN SELECT extname FROM pg_extension "
          "WHERE extnamespace = 'public'::regnamespace LOOP "
          "EXECUTE format('ALTER EXTENSION %I SET SCHEMA catalogos', e); END LOOP; END$$; "
          "ALTER TEXT SEARCH CONFIGURATION public.espanol SET SCHEMA catalogos"));
    maintenance::EliminarEsquemaPublico();
    EXPECT_EQ(Valor(cuenta).toInt(), 0);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));
}

// The passwords typed in creation and modification appear nowhere: the server's log of
// every statement, the boxes, the activity log, the rights string, the per-user files.
TEST_F(Cuentas, LasContrasenasNoQuedanEnNingunLado)
{
    UsarRoles({u("ana")});
    const QString log = QFileInfo(Valor(u("SELECT current_setting('data_directory')")).toString() + u("/../server.log"))
                            .canonicalFilePath();
    if (log.isEmpty())
        GTEST_SKIP() << "el registro del servidor de prueba no está a la vista";
    ASSERT_TRUE(core::ConexionBD().Ejecutar(u("SET log_statement = 'all'")).ok);
    const QString primera = u("Pr1mera-Secreta-%1").arg(QCoreApplication::applicationPid());
    const QString segunda = u("Segunda-Secreta-%1").arg(QCoreApplication::applicationPid());
    shell::sesionShell().PasswordLogin = u("Sesion-Secreta");

    Abrir();
    w->EtCrearUsuario_Click();
    w->TxtNombre->setText(u("Ana"));
    w->TxtLogin->setText(u("ana"));
    w->TxtContrasena->setText(primera);
    w->TxtConfirmar->setText(primera);
    // A level-1 account, through the accounts' functions: the server's order of the groups
    // decides which one the list shows first.
    w->CmbGrupo->setCurrentIndex(w->CmbGrupo->findData(3));
    w->ChkAnalisis->setChecked(true);
    w->ChkIndefinido->setChecked(true);
    w->BtnUsuariosAceptar_Click();
    ASSERT_TRUE(Entra(u("ana"), primera)) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));

    QTreeWidgetItem *ana = w->ListUsuarios->findItems(u("ana"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(ana);
    w->ListUsuarios->setCurrentItem(ana);
    w->ListUsuarios_Click();
    EXPECT_TRUE(w->TxtContrasena->text().isEmpty());
    w->EtModificarUsuario_Click();
    w->TxtContrasena->setText(segunda);
    w->TxtConfirmar->setText(segunda);
    w->BtnUsuariosAceptar_Click();
    ASSERT_TRUE(Entra(u("ana"), segunda)) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));
    core::ConexionBD().Ejecutar(u("RESET log_statement"));

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray registro = f.readAll();
    for (const QString &clave : {primera, segunda}) {
        SCOPED_TRACE(clave.toStdString());
        EXPECT_FALSE(registro.contains(clave.toUtf8()));
        EXPECT_FALSE(dialogosPrueba().Textos().join(u("\n")).contains(clave));
        EXPECT_FALSE(Derechos(u("ana")).contains(clave));
        EXPECT_EQ(Valor(u("SELECT count(*) FROM analisis.productividad p WHERE p::text LIKE '%%1%'").arg(clave)).toInt(),
                  0);
        for (auto lugar : {QStandardPaths::AppConfigLocation, QStandardPaths::AppDataLocation}) {
            QDirIterator it(QStandardPaths::writableLocation(lugar), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile archivo(it.next());
                if (archivo.size() < (1 << 22) && archivo.open(QIODevice::ReadOnly)) {
                    EXPECT_FALSE(archivo.readAll().contains(clave.toUtf8())) << qPrintable(archivo.fileName());
                }
            }
        }
    }
    // The log did record the statements: the verifier stands where the password would.
    EXPECT_TRUE(registro.contains("cuenta_crear"));
    EXPECT_TRUE(registro.contains("'SCRAM-SHA-256$"));
}

}  // namespace
}  // namespace q9::pruebas
