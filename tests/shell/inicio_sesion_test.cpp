// Login: refusals, connection errors, rights, profile and level, session file.
#include "tests/shell/fixture_shell.h"

#include "core/codificacion.h"
#include "shell/perfil.h"
#include "shell/ui/frm_iniciar_sesion.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

namespace q9::pruebas {
namespace {

using core::Icono;
using shell::ResultadoInicioSesion;

// Runs the login routine against a PostgreSQL test database and checks what it leaves behind. A
// test seeds a user with CrearAnalista or CrearLogin, builds the typed fields with Campos and
// submits them through Entrar. It then compares the returned result, the boxes recorded by
// dialogosPrueba and the global state held in core::sesion and shell::sesionShell. Configuration
// rows are shared through the database, so tests that alter them also write a value back. The last
// three tests need no database and call the rights, error and connection string helpers directly.
const QString TextoNoPermisos = QStringLiteral(
    "No se localizaron los permisos correspondientes a este usuario.\r\n\r\nPor favor, verifique lo anterior en el "
    "módulo QUIRVA9 Administración en la sección \"Usuarios\".");
// Expected when the analyst row exists but its rights string gives no access to this module; a
// login with no row at all gets the text above instead.
const QString TextoSinModulo = QStringLiteral("No tiene permiso de acceso a este módulo.");
const QString TextoPassword = QStringLiteral(
    "El nombre de usuario o el password que proporcionó es incorrecto, ambos son sensibles a mayúsculas y "
    "minúsculas, tenga presente lo anterior e inténtelo nuevamente.");

// One row of the login table. The cases fill it by position, so a new field must go in at the same
// place in each of them.
struct CasoLogin {
    const char *nombre;
    const char *usuario;  // login created for the case (empty: none)
    const char *grupo;
    const char *derechos;  // analyst row's rights string (nullptr: no analyst row)
    const char *teclear;   // user name typed (empty: the login)
    const char *clave;     // password typed
    const char *servidor;  // nullptr: 127.0.0.2
    const char *puerto;    // nullptr: the cluster's port
    ResultadoInicioSesion esperado;
    const char *titulo;  // title of the one box shown (nullptr: none)
    QString texto;
};

class Login : public ShellBD, public ::testing::WithParamInterface<CasoLogin> {};

// Runs one attempt per case and checks result, box, window and connection together, because a
// correct message with a connection left open would still be a broken refusal.
TEST_P(Login, MuestraLaCajaQueCorresponde)
{
    const CasoLogin &c = GetParam();
    // Cases with an empty usuario create nothing: they must be refused or fail before any account
    // could matter.
    if (c.usuario[0]) {
        // Without a rights string only the database login is created, so the server accepts the
        // password and the later search for the analyst row finds nothing.
        if (c.derechos)
            CrearAnalista(QString::fromUtf8(c.usuario), QStringLiteral("clave-prueba"), QString::fromLatin1(c.grupo),
                          QString::fromLatin1(c.derechos));
        else
            CrearLogin(QString::fromUtf8(c.usuario), QStringLiteral("clave-prueba"), QString::fromLatin1(c.grupo));
    }
    // Taken before the attempt, so the loopback cases can show that the refusal left the
    // connection string alone.
    const QString cadenaAntes = core::sesion().CadenaConexion;
    // An empty teclear means the user types the login just created. A case sets it only when the
    // typed name belongs to no created account.
    shell::CamposInicioSesion campos =
        Campos(QString::fromUtf8(c.teclear[0] ? c.teclear : c.usuario), QString::fromUtf8(c.clave),
               c.puerto ? QString::fromLatin1(c.puerto) : QString());
    // Replaces the server that Campos filled in. The value goes in exactly as written, so the
    // blanks around localhost reach the code under test.
    if (c.servidor)
        campos.servidor = QString::fromUtf8(c.servidor);
    // Entrar reports through this flag whether the login window was closed; it starts false so
    // that an untouched flag reads as still open.
    bool cerrada = false;
    const auto salida = Entrar(campos, &cerrada);

    EXPECT_EQ(salida.resultado, c.esperado);
    auto &d = dialogosPrueba();
    if (c.titulo) {
        // Must be an ASSERT, since the next lines index the first box. The recorded texts are
        // printed on failure to show which boxes appeared instead.
        ASSERT_EQ(d.cajas.size(), 1) << qPrintable(d.Textos().join(QStringLiteral(" | ")));
        EXPECT_EQ(d.cajas[0].titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(d.cajas[0].texto, c.texto);
    } else {
        EXPECT_TRUE(d.cajas.isEmpty()) << qPrintable(d.Textos().join(QStringLiteral(" | ")));
    }
    // In these cases the window closes exactly when the login is accepted; any refusal or error
    // leaves it open for another try. A failure that comes after the closing has its own test
    // below.
    EXPECT_EQ(cerrada, c.esperado == ResultadoInicioSesion::Aceptado);
    // This title belongs to refusals made after the password was accepted, when a connection is
    // already open. The login has to close it again, or the refused user would stay connected.
    if (c.esperado != ResultadoInicioSesion::Aceptado && c.titulo
        && QString::fromUtf8(c.titulo) == QLatin1String("Acceso al sistema")) {
        EXPECT_FALSE(core::ConexionBD().Abierta());
    }
    // The case is picked by the prefix of its name, so a loopback case renamed without that prefix
    // would silently lose these checks.
    if (QString::fromUtf8(c.nombre).startsWith(QLatin1String("loopback"))) {
        // Nothing else changes: the session's connection stays as it was.
        EXPECT_TRUE(core::ConexionBD().Abierta());
        // Equal strings show that the address was refused before a new connection string was
        // stored in the session.
        EXPECT_EQ(core::sesion().CadenaConexion, cadenaAntes);
    }
    // Holds for every case, accepted or not: the password given to the created users must not turn
    // up in a message.
    for (const Caja &k : d.cajas)
        EXPECT_FALSE(k.texto.contains(QLatin1String("clave-prueba")));
}

// The cases follow the order in which a login can stop: loopback address, wrong password,
// unreachable port, missing analyst row, missing module right, success. For the right, the fifth
// of six final digits counts: 111101 has a 0 there and is refused, 111111 is accepted, and 11111
// is refused for its length. The user o'neil is refused for the module digit and not for a missing
// row, which proves that the quote in the name did not spoil the search.
INSTANTIATE_TEST_SUITE_P(
    Casos, Login,
    ::testing::Values(
        CasoLogin{"loopback_localhost", "", "", nullptr, "alguien", "x", " localhost ", nullptr,
                  ResultadoInicioSesion::Rechazado, "Control de acceso",
                  QStringLiteral("La dirección IP que introdujo no puede ser utilizada para ejecutar los módulos de "
                                 "QUIRVA9.\r\n\r\nUtilice la IP real del servidor que previamente se habilitó en el "
                                 "módulo QUIRVA9 Administración en la sección \"Permisos\".")},
        CasoLogin{"loopback_127", "", "", nullptr, "alguien", "x", "127.0.0.1", nullptr,
                  ResultadoInicioSesion::Rechazado, "Control de acceso",
                  QStringLiteral("La dirección IP que introdujo no puede ser utilizada para ejecutar los módulos de "
                                 "QUIRVA9.\r\n\r\nUtilice la IP real del servidor que previamente se habilitó en el "
                                 "módulo QUIRVA9 Administración en la sección \"Permisos\".")},
        CasoLogin{"clave_incorrecta", "admin_pwd", "q9_admin", ",101,111111", "", "otra", nullptr, nullptr,
                  ResultadoInicioSesion::Fallido, "Inicio de sesión", TextoPassword},
        CasoLogin{
            "servidor_caido", "", "", nullptr, "alguien", "x", nullptr, "1", ResultadoInicioSesion::Fallido,
            "Inicio de sesión",
            QStringLiteral("Por favor, verifique que el puerto de conexión 1 no esté bloqueado por algún firewall "
                           "o antivirus y que el servidor de base de datos esté iniciado.")},
        CasoLogin{"sin_fila_analista", "sin_fila", "q9_admin", nullptr, "", "clave-prueba", nullptr, nullptr,
                  ResultadoInicioSesion::Rechazado, "Acceso al sistema", TextoNoPermisos},
        CasoLogin{"digito_modulo_cero", "mod_cero", "q9_usuario1", ",011,111101", "", "clave-prueba", nullptr, nullptr,
                  ResultadoInicioSesion::Rechazado, "Acceso al sistema", TextoSinModulo},
        CasoLogin{"cinco_digitos", "cinco_dig", "q9_usuario1", ",011,11111", "", "clave-prueba", nullptr, nullptr,
                  ResultadoInicioSesion::Rechazado, "Acceso al sistema", TextoSinModulo},
        CasoLogin{"apostrofo_enlazado", "o'neil", "q9_admin", ",101,111101", "", "clave-prueba", nullptr, nullptr,
                  ResultadoInicioSesion::Rechazado, "Acceso al sistema", TextoSinModulo},
        CasoLogin{"administrador", "admin1", "q9_admin", ",101,111111", "", "clave-prueba", nullptr, nullptr,
                  ResultadoInicioSesion::Aceptado, nullptr, QString()}),
    [](const auto &info) { return std::string(info.param.nombre); });

// Separates what the login sets by itself, such as profile, user and active session, from the
// level, which is checked only after DerivarPerfilUsuario has run.
TEST_F(ShellBD, AdministradorTienePerfilYNivel)
{
    // The group q9_admin is what later yields both the profile Administrador and the level
    // ADMINISTRADOR.
    CrearAnalista(QStringLiteral("admin1"), QStringLiteral("clave-prueba"), QStringLiteral("q9_admin"),
                  QStringLiteral(",101,111111"));
    ASSERT_EQ(Entrar(Campos(QStringLiteral("admin1"), QStringLiteral("clave-prueba"))).resultado,
              ResultadoInicioSesion::Aceptado);
    EXPECT_EQ(shell::sesionShell().PerfilUsuario, QStringLiteral("Administrador"));
    EXPECT_EQ(core::sesion().UsuarioActual, QStringLiteral("admin1"));
    EXPECT_TRUE(core::ConexionBD().Abierta());
    EXPECT_TRUE(shell::sesionShell().SesionActiva);
    EXPECT_FALSE(core::sesion().CadenaConexion.isEmpty());
    // The start-up derives the level from the group.
    ASSERT_TRUE(shell::DerivarPerfilUsuario());
    EXPECT_EQ(core::sesion().NivelUsuario, QStringLiteral("ADMINISTRADOR"));
    // Checked a second time because deriving the level must not disturb the profile that the login
    // had already set.
    EXPECT_EQ(shell::sesionShell().PerfilUsuario, QStringLiteral("Administrador"));
}

// Switches from a higher level to a lower one. The order matters: a level left over from the first
// user would grant too much and so be noticed.
TEST_F(ShellBD, CambioDeUsuarioDerivaElNivelDeNuevo)
{
    CrearAnalista(QStringLiteral("super1"), QStringLiteral("clave-prueba"), QStringLiteral("q9_super"),
                  QStringLiteral(",111,111111"));
    CrearAnalista(QStringLiteral("nivel2"), QStringLiteral("clave-prueba"), QStringLiteral("q9_usuario2"),
                  QStringLiteral(",010,111111"));
    ASSERT_EQ(Entrar(Campos(QStringLiteral("super1"), QStringLiteral("clave-prueba"))).resultado,
              ResultadoInicioSesion::Aceptado);
    // Called by hand here to stand for the start-up step. The second login below has no such call,
    // so the login itself must derive the level.
    ASSERT_TRUE(shell::DerivarPerfilUsuario());
    EXPECT_EQ(core::sesion().NivelUsuario, QStringLiteral("SUPERUSUARIO"));

    // F8: the same login window, no start-up; the window closes at once.
    shell::sesionShell().CambioDeUsuario = true;
    // The first login left the session active; clearing the flag puts the state back to one where
    // a login is still pending.
    shell::sesionShell().SesionActiva = false;
    bool cerrada = false;
    ASSERT_EQ(Entrar(Campos(QStringLiteral("nivel2"), QStringLiteral("clave-prueba")), &cerrada).resultado,
              ResultadoInicioSesion::Aceptado);
    EXPECT_TRUE(cerrada);
    EXPECT_EQ(core::sesion().UsuarioSesion, QStringLiteral("nivel2"));
    EXPECT_EQ(core::sesion().NivelUsuario, QStringLiteral("USUARIO-NIVEL2"));
    // A non-empty text means the activity is refused. Group 2, item 2 is open to SUPERUSUARIO
    // alone, so an empty text here would mean that the first user's level was still in force.
    EXPECT_FALSE(shell::RechazoActividad(2, 2, core::sesion().NivelUsuario).isEmpty());
}

// Same switch of user, but the login now reports an error after the new user is already in. The
// level must follow the user who is connected, not the result that is returned.
TEST_F(ShellBD, CambioDeUsuarioConFalloPosteriorTambienDerivaElNivel)
{
    CrearAnalista(QStringLiteral("super1"), QStringLiteral("clave-prueba"), QStringLiteral("q9_super"),
                  QStringLiteral(",111,111111"));
    CrearAnalista(QStringLiteral("nivel2"), QStringLiteral("clave-prueba"), QStringLiteral("q9_usuario2"),
                  QStringLiteral(",010,111111"));
    ASSERT_EQ(Entrar(Campos(QStringLiteral("super1"), QStringLiteral("clave-prueba"))).resultado,
              ResultadoInicioSesion::Aceptado);
    ASSERT_TRUE(shell::DerivarPerfilUsuario());
    ASSERT_EQ(core::sesion().NivelUsuario, QStringLiteral("SUPERUSUARIO"));

    // A backup key that is no truth value fails the login after the window has closed:
    // the new user is in, so the level must be the new user's.
    Sql(QStringLiteral("UPDATE config_quirva.configuracion SET valor = 'quizás' WHERE descripcion = 'RESPALDOCONFIG'"));
    shell::sesionShell().CambioDeUsuario = true;
    shell::sesionShell().SesionActiva = false;
    bool cerrada = false;
    // The result is kept and checked only after the row has been repaired, so a failing ASSERT
    // cannot leave the bad value in the table.
    const auto salida = Entrar(Campos(QStringLiteral("nivel2"), QStringLiteral("clave-prueba")), &cerrada);
    Sql(QStringLiteral("UPDATE config_quirva.configuracion SET valor = '1' WHERE descripcion = 'RESPALDOCONFIG'"));
    EXPECT_EQ(salida.resultado, ResultadoInicioSesion::Fallido);
    // Closed and yet Fallido: the one combination that the table of login cases does not allow,
    // because there the errors come before the window closes.
    EXPECT_TRUE(cerrada);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Inicio de Sesión"));
    EXPECT_EQ(core::sesion().UsuarioActual, QStringLiteral("nivel2"));
    // Without a new derivation on this path the value would still be SUPERUSUARIO from the first
    // login.
    EXPECT_EQ(core::sesion().NivelUsuario, QStringLiteral("USUARIO-NIVEL2"));
    EXPECT_FALSE(shell::RechazoActividad(2, 2, core::sesion().NivelUsuario).isEmpty());
}

// One combination of the two backup keys with the box and the result it must give. The values are
// texts, because the login has to interpret them itself.
struct CasoRespaldo {
    const char *nombre;
    const char *config;  // RESPALDOCONFIG
    const char *ok;      // RESPALDOOK
    const char *titulo;  // the one box shown (nullptr: none)
    ResultadoInicioSesion esperado;
};

class Respaldos : public ShellBD, public ::testing::WithParamInterface<CasoRespaldo> {};

// Logs in with both keys set as the case says. The user is the same valid administrator each time,
// so any difference in the outcome comes from the keys.
TEST_P(Respaldos, AvisoSegunLasLlaves)
{
    const CasoRespaldo &c = GetParam();
    CrearAnalista(QStringLiteral("admin1"), QStringLiteral("clave-prueba"), QStringLiteral("q9_admin"),
                  QStringLiteral(",101,111111"));
    // Dollar quoting takes the values as they are, with no escaping. Both are filled in by one arg
    // call, so a value is not searched again for place markers.
    Sql(QStringLiteral("UPDATE config_quirva.configuracion SET valor = $$%1$$ WHERE descripcion = 'RESPALDOCONFIG';"
                       "UPDATE config_quirva.configuracion SET valor = $$%2$$ WHERE descripcion = 'RESPALDOOK'")
            .arg(QString::fromUtf8(c.config), QString::fromUtf8(c.ok)));
    const auto salida = Entrar(Campos(QStringLiteral("admin1"), QStringLiteral("clave-prueba")));
    // Back to 1 before the first check, because the test can leave early both through the ASSERT
    // and through the return for cases without a box.
    Sql(QStringLiteral("UPDATE config_quirva.configuracion SET valor = '1' "
                       "WHERE descripcion IN ('RESPALDOCONFIG', 'RESPALDOOK')"));
    EXPECT_EQ(salida.resultado, c.esperado);
    auto &d = dialogosPrueba();
    // No title means silence is expected, and there is no box to inspect further.
    if (!c.titulo) {
        EXPECT_TRUE(d.cajas.isEmpty()) << qPrintable(d.Textos().join(QStringLiteral(" | ")));
        return;
    }
    ASSERT_EQ(d.cajas.size(), 1) << qPrintable(d.Textos().join(QStringLiteral(" | ")));
    EXPECT_EQ(d.cajas[0].titulo, QString::fromUtf8(c.titulo));
    EXPECT_EQ(d.cajas[0].icono, Icono::Critico);
    const QString &texto = d.cajas[0].texto;
    // The title chooses which text is compared. The automatic backup notice and the error text are
    // checked by their beginning only, while the IMPORTANTE notice must match completely,
    // including its final blank.
    if (d.cajas[0].titulo == QStringLiteral("Respaldos automáticos"))
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Se ha detectado que no se estan realizando los respaldos "
                                                    "automáticos, esto puede ser por alguna de las siguientes "
                                                    "razones:\r\n- La pc servidor")))
            << qPrintable(texto);
    else if (d.cajas[0].titulo.startsWith(QLatin1String("IMPORTANTE")))
        EXPECT_EQ(texto,
                  QStringLiteral("! ! ! I M P O R T A N T E ¡ ¡ ¡\r\n\r\nEs necesario programar los respaldos "
                                 "automáticos, esto permitirá contar con un respaldo de la información en caso de "
                                 "alguna contingencia en la computadora.\r\n\r\nPara realizar este importante "
                                 "proceso,ingrese al módulo de QUIRVA9 Administración, opción \"Respaldos\". "));
    else
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Ocurrió el Error No. 13 en la línea 20"))) << qPrintable(texto);
}

// RESPALDOCONFIG is judged first. If it is false or empty, the IMPORTANTE box appears whatever
// RESPALDOOK says. If it is true, RESPALDOOK decides: Falso brings the warning, but an empty value
// stays silent, so empty counts as false for the first key only. Words such as verdadero and TRUE
// are understood as well as digits. The warnings do not stop the login; only a text that is no
// truth value makes it fail.
INSTANTIATE_TEST_SUITE_P(
    Llaves, Respaldos,
    ::testing::Values(
        CasoRespaldo{"configurados_y_al_dia", "1", "1", nullptr, ResultadoInicioSesion::Aceptado},
        CasoRespaldo{"sin_configurar", "0", "1", "IMPORTANTE: aún no se configuran los respaldos automáticos.",
                     ResultadoInicioSesion::Aceptado},
        CasoRespaldo{"vacio_es_falso", "", "", "IMPORTANTE: aún no se configuran los respaldos automáticos.",
                     ResultadoInicioSesion::Aceptado},
        CasoRespaldo{"verdadero_y_falso", "verdadero", "Falso", "Respaldos automáticos",
                     ResultadoInicioSesion::Aceptado},
        CasoRespaldo{"ok_vacio_no_avisa", "TRUE", "", nullptr, ResultadoInicioSesion::Aceptado},
        CasoRespaldo{"no_es_un_valor_de_verdad", "quizás", "1", "Inicio de Sesión", ResultadoInicioSesion::Fallido}),
    [](const auto &info) { return std::string(info.param.nombre); });

// Two logins with the same user, before and after the network prefix is set, show that the extra
// menu item depends on the configuration and not on the user.
TEST_F(ShellBD, PrefijoDeSedeDaElElementoDeTrazabilidad)
{
    CrearAnalista(QStringLiteral("admin1"), QStringLiteral("clave-prueba"), QStringLiteral("q9_admin"),
                  QStringLiteral(",101,111111"));
    ASSERT_EQ(Entrar(Campos(QStringLiteral("admin1"), QStringLiteral("clave-prueba"))).resultado,
              ResultadoInicioSesion::Aceptado);
    EXPECT_TRUE(shell::sesionShell().Actividades[2][5].isEmpty()) << "off by default";

    // With 127.0.0 as prefix the next login fills the slot that was empty a moment ago; the value
    // is read at login time, so a second Entrar is needed.
    Sql(QStringLiteral(
        "UPDATE config_quirva.configuracion SET valor = '127.0.0' WHERE descripcion = 'SEDE_PREFIJO_RED'"));
    ASSERT_EQ(Entrar(Campos(QStringLiteral("admin1"), QStringLiteral("clave-prueba"))).resultado,
              ResultadoInicioSesion::Aceptado);
    EXPECT_EQ(shell::sesionShell().Actividades[2][5], QStringLiteral("Trazabilidad de ejemplares"));
    // The row outlives this session, so it is put back to keep the item off for whoever logs in
    // next.
    Sql(QStringLiteral("UPDATE config_quirva.configuracion SET valor = '' WHERE descripcion = 'SEDE_PREFIJO_RED'"));
}

// Fixes the exact bytes of the session file: three quoted fields for user, server and port, then
// the options flag as 0 or 1, closed by CR and LF.
TEST_F(ShellBD, ArchivoDeSesionUnaLineaSinPassword)
{
    CrearAnalista(QStringLiteral("admin1"), QStringLiteral("clave-prueba"), QStringLiteral("q9_admin"),
                  QStringLiteral(",101,111111"));
    ASSERT_EQ(Entrar(Campos(QStringLiteral("admin1"), QStringLiteral("clave-prueba"))).resultado,
              ResultadoInicioSesion::Aceptado);
    QFile f(shell::RutaArchivoSesion());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Compared as a whole, so an extra field or a second line would fail too. The port comes from
    // the running test server, since it is not a fixed number.
    EXPECT_EQ(bytes, "\"admin1\",\"127.0.0.2\",\"" + Servidor().puerto.toLatin1() + "\",0\r\n");
    EXPECT_FALSE(bytes.contains("clave-prueba"));
    // The mask keeps just the group and other read bits; an empty result means that only the owner
    // may read the file.
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    // Windows-1252, read back as written.
    QString error;
    // Fields go by position: user, server, port, options. The accents test the encoding, the
    // missing port and the true flag test the two remaining forms.
    ASSERT_TRUE(
        shell::EscribirArchivoSesion({QStringLiteral("josé"), QStringLiteral("sérvidor"), QString(), true}, error));
    // The first readAll left the handle at the end of the old content, so the file is closed and
    // opened again to see the new bytes.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In Windows-1252 the letter é is the single byte E9; UTF-8 would have written the two bytes
    // C3 A9 and failed here.
    EXPECT_EQ(f.readAll(), QByteArray("\"jos\xE9\",\"s\xE9rvidor\",\"\",1\r\n"));
    shell::ArchivoSesion leido;
    // The reader must undo both the encoding and the quoting, otherwise the names would come back
    // altered in the next login window.
    ASSERT_TRUE(shell::LeerArchivoSesion(leido));
    EXPECT_EQ(leido.usuario, QStringLiteral("josé"));
    EXPECT_EQ(leido.servidor, QStringLiteral("sérvidor"));
    EXPECT_TRUE(leido.puerto.isEmpty());
    EXPECT_TRUE(leido.opciones);
}

// The window is built twice from two versions of the file, because the file is what decides the
// initial fields and whether the options start folded.
TEST_F(ShellBD, VentanaDeLoginSeLlenaDelArchivo)
{
    QString error;
    ASSERT_TRUE(shell::EscribirArchivoSesion(
        {QStringLiteral("admin"), QStringLiteral("/srv/pg"), QStringLiteral("5432"), false}, error));
    {
        // Lives only inside this block, so it is gone before the file is rewritten and the second
        // window is created.
        shell::ui::FrmIniciarSesion v;
        v.show();
        EXPECT_EQ(v.TxtUsuario->text(), QStringLiteral("admin"));
        EXPECT_EQ(v.TxtIpServidor->text(), QStringLiteral("/srv/pg"));
        EXPECT_EQ(v.TxtPuerto->text(), QStringLiteral("5432"));
        EXPECT_FALSE(v.chkOpciones->isChecked());
        // alturaInicial is the folded height. Equality here and a greater height further down are
        // how the test tells folded from expanded.
        EXPECT_EQ(v.height(), v.alturaInicial());
        EXPECT_EQ(v.windowTitle(), QStringLiteral("QUIRVA9 - Módulo de Análisis"));
    }
    // An empty port opens the connection options expanded.
    ASSERT_TRUE(
        shell::EscribirArchivoSesion({QStringLiteral("admin"), QStringLiteral("/srv/pg"), QString(), false}, error));
    shell::ui::FrmIniciarSesion v;
    v.show();
    // The file says false for the options, yet the box is checked: the missing port wins over the
    // stored flag, as the user has to fill it in.
    EXPECT_TRUE(v.chkOpciones->isChecked());
    // isVisibleTo asks whether the panel would show inside its window, so the answer does not
    // depend on the state of anything above it.
    EXPECT_TRUE(v.picOpciones->isVisibleTo(&v));
    EXPECT_GT(v.height(), v.alturaInicial());
    // A click collapses them again.
    v.chkOpciones->click();
    EXPECT_EQ(v.height(), v.alturaInicial());
    EXPECT_FALSE(v.picOpciones->isVisibleTo(&v));
}

// Access needs a last group of exactly six digits after the last comma, with a digit other than 0
// in the position asked for.
TEST(DerechosModulo, SoloUnDigitoExplicitoDeSeisDaAcceso)
{
    // For position 5, 000010 gives access through its fifth digit and 111101 does not, although
    // all its other digits are 1. A 2 also counts, as in 000020. Five or seven digits, a letter in
    // that position, or a string without commas give no access.
    struct Caso {
        const char *derechos;
        bool acceso;
    } casos[] = {
        {",101,111111", true},
        {",101,000010", true},
        {",101,111101", false},
        {",101,11111", false},
        {",101,1111111", false},
        {"", false},
        {"sin-comas", false},
        {",101,1111x1", false},
        {"cl''ave,011,000020", true},
        // A password may hold commas: the digits are read from the end of the string.
        {"a,b,101,111111", true},
        {"a,b,101,111101", false},
        {"x,,011,11111", false},
        {"p,w,101,1111111", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(shell::TienePermisoModulo(QString::fromLatin1(c.derechos), 5), c.acceso) << c.derechos;
}

// Covers both halves of error reporting: choosing the table row from the driver's text, and
// building the box without revealing the password.
TEST(ErroresLogin, FilasDeLaTablaYClaveOculta)
{
    // The more specific text wins: the first case carries code 08001 like the second, but the
    // failed password puts it in row 1 instead of 2. Unknown text falls to row 7, and only an
    // empty text gives 0.
    struct Caso {
        const char *texto;
        int fila;
    } casos[] = {
        {"08001 connection to server failed: FATAL:  password authentication failed for user \"x\"", 1},
        {"08001 could not connect to server: Connection refused", 2},
        {"Could not connect to the server", 2},
        {"fallo en la autentificación", 3},
        {"08006 Connection reset by peer", 4},
        {"FATAL: no pg_hba.conf entry for host", 5},
        {"[ODBC Driver Manager] Data source name not found", 6},
        {"XX000 algo distinto", 7},
        {"", 0},
    };
    for (const auto &c : casos)
        EXPECT_EQ(shell::FilaErrorInicioSesion(QString::fromUtf8(c.texto)), c.fila) << c.texto;

    // This test has no fixture to clear the shared recorder, so boxes from an earlier test would
    // spoil the count.
    dialogosPrueba().Limpiar();
    // The last argument is the password to hide, and it is planted inside the error text on
    // purpose. The number 7 returns in the box as the line, and the leading XX000 as the error
    // number.
    shell::MapearErrorInicioSesion(QStringLiteral("XX000 fallo con s3creto-largo dentro"), QString(), 7,
                                   QStringLiteral("5432"), QStringLiteral("s3creto-largo"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Inicio de Sesión"));
    EXPECT_FALSE(dialogosPrueba().cajas[0].texto.contains(QLatin1String("s3creto-largo")));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(QStringLiteral("Ocurrió el Error No. XX000 en la línea 7")));
}

// Builds a connection string from values that contain its own separators and takes it apart again;
// each value must come back unchanged under its own key.
TEST(CadenaLogin, CadaCampoQuedaEnSuLugar)
{
    shell::ReiniciarSesionShell();
    // The database name is not among the typed fields; it is taken from the shell session, so it
    // is set after the reset and before the string is built.
    shell::sesionShell().BaseDatos = QStringLiteral("quirva9");
    // An unquoted semicolon would end the user name and start a HOST entry, and the closing brace
    // in the password would end a braced value too early.
    const shell::CamposInicioSesion c{QStringLiteral("ana;HOST=x"), QStringLiteral("p}w;d"), QStringLiteral("srv"),
                                      QStringLiteral("5432"), false};
    const QString cadena = shell::CadenaConexionInicio(QStringLiteral("PostgreSQL Unicode"), c, true);
    const auto partes = core::PartesCadenaConexion(cadena);
    QHash<QString, QString> v;
    // Inserting a repeated key replaces the earlier value, so if a key came twice, the checks
    // below would see the last one.
    for (const auto &[k, x] : partes)
        v.insert(k, x);
    EXPECT_EQ(v.value(QStringLiteral("UID")), QStringLiteral("ana;HOST=x"));
    EXPECT_EQ(v.value(QStringLiteral("PWD")), QStringLiteral("p}w;d"));
    EXPECT_EQ(v.value(QStringLiteral("SERVER")), QStringLiteral("srv"));
    // If the user name had been split at its semicolon, HOST would appear here as a key of its
    // own.
    EXPECT_FALSE(v.contains(QStringLiteral("HOST")));
    EXPECT_TRUE(cadena.startsWith(QLatin1String("DRIVER={PostgreSQL Unicode};SERVER=srv;PORT=5432;DATABASE=quirva9;")));
}

}  // namespace
}  // namespace q9::pruebas
