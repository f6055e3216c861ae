// The login and the main bar's keep-alive against servers that are not there, fall
// silent, or must not be asked at all.
#include "tests/shell/fixture_shell.h"

#include "shell/perfil.h"
#include "shell/ui/frm_inicial.h"
#include "support/escucha_tcp.h"

#include <QElapsedTimer>
#include <QLabel>

namespace q9::pruebas {
namespace {

using shell::ResultadoInicioSesion;

// Drives the login and the main bar's timer against local TCP listeners, and judges them by the
// returned result, the boxes recorded, the connections accepted and the time taken. The listener's
// port travels through Campos into Entrar, which runs the login as the window would. One listener
// must receive no connection, another accepts and gives no answer, and the third stands before the
// real database until it is told to fall silent. Boxes pile up in a shared recorder, so the tests
// clear it before the step whose boxes they count.
const QString TextoFilaUno = QStringLiteral(
    "El nombre de usuario o el password que proporcionó es incorrecto, ambos son sensibles a mayúsculas y "
    "minúsculas, tenga presente lo anterior e inténtelo nuevamente.");

TEST_F(ShellBD, UnNombreDeUsuarioVacioNuncaLlegaAlServidor)
{
    EscuchaTcp contador(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(contador.Escuchando());
    const QString cadena = core::sesion().CadenaConexion;
    for (const QString &nombre : {QString(), QStringLiteral("   ")}) {
        // Cleared for each name, so the count of one below holds for the null name and the blank
        // one separately.
        dialogosPrueba().Limpiar();
        const auto salida = Entrar(Campos(nombre, QStringLiteral("x"), QString::number(contador.Puerto())));
        EXPECT_EQ(salida.resultado, ResultadoInicioSesion::Fallido);
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].texto, TextoFilaUno);
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Inicio de sesión"));
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
    }
    // Read after the loop, so zero covers both attempts.
    EXPECT_EQ(contador.Aceptadas(), 0);
    // Nothing else changed: the session's connection is still the one it had.
    EXPECT_TRUE(core::ConexionBD().Abierta());
    EXPECT_EQ(core::sesion().CadenaConexion, cadena);
}

TEST_F(ShellBD, UnServidorQueNoContestaDaElMensajeDelPuertoEnElPlazo)
{
    EscuchaTcp mudo(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(mudo.Escuchando());
    const QString puerto = QString::number(mudo.Puerto());
    QElapsedTimer reloj;
    reloj.start();
    const auto salida = Entrar(Campos(QStringLiteral("alguien"), QStringLiteral("x"), puerto));
    EXPECT_LT(reloj.elapsed(), 6000);
    // At least one accepted connection shows that the login failed while waiting for an answer,
    // not because the port refused it.
    EXPECT_GE(mudo.Aceptadas(), 1);
    EXPECT_EQ(salida.resultado, ResultadoInicioSesion::Fallido);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QStringLiteral(" | ")));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("Por favor, verifique que el puerto de conexión ") + puerto
                  + QStringLiteral(" no esté bloqueado por algún firewall o antivirus y que el servidor de base de "
                                   "datos esté iniciado."));
}

TEST_F(ShellBD, TrasUnServidorQueCallaLaBarraMuestraReconectando)
{
    // Built with the database server's port as its target; the accepted login through
    // proxy.Puerto() below depends on it.
    EscuchaTcp proxy(QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.2"), Servidor().puerto.toInt());
    ASSERT_TRUE(proxy.Escuchando());
    // Needs the superuser connection opened by SetUp, so it comes before Entrar.
    CrearAnalista(QStringLiteral("an_proxy"), QStringLiteral("clave-proxy"), QStringLiteral("q9_admin"),
                  QStringLiteral(",101,111111"));
    ASSERT_EQ(Entrar(Campos(QStringLiteral("an_proxy"), QStringLiteral("clave-proxy"), QString::number(proxy.Puerto())))
                  .resultado,
              ResultadoInicioSesion::Aceptado);
    ASSERT_TRUE(shell::DerivarPerfilUsuario());
    shell::ui::frmInicial *barra = shell::ui::CargarBarraPrincipal();
    // A child widget of a hidden window never counts as visible, so without this the later check
    // for the sign could not pass.
    barra->show();
    // A tick while the server still answers gives the baseline: the sign stays hidden.
    barra->Timer1_Timer();
    EXPECT_FALSE(barra->lblReconnect->isVisible());
    dialogosPrueba().Limpiar();

    // A query on the silent server returns, failed.
    proxy.Callar();
    QElapsedTimer reloj;
    reloj.start();
    long cuenta = 0;
    QString error;
    EXPECT_FALSE(core::ExecuteSQLrs(QStringLiteral("SELECT 1"), cuenta, error).valido());
    EXPECT_LT(reloj.elapsed(), 18000);

    // The next tick goes the reconnection road: the two boxes of an unreachable server,
    // then the sign; staying in the module ends nothing.
    dialogosPrueba().respuestas << core::Respuesta::Aceptar << core::Respuesta::No;
    // Takes the two queued answers in order: Aceptar for the connection error, No for the question
    // about leaving.
    barra->Timer1_Timer();
    EXPECT_TRUE(barra->lblReconnect->isVisible());
    EXPECT_EQ(dialogosPrueba().Titulos(),
              (QStringList{QStringLiteral("Error de conexión con el servidor"), QStringLiteral("Salir?")}));
    EXPECT_FALSE(dialogosPrueba().terminado);
    // The password used in the login must not appear in either box.
    for (const Caja &c : dialogosPrueba().cajas)
        EXPECT_FALSE(c.texto.contains(QLatin1String("clave-proxy")));
}

}  // namespace
}  // namespace q9::pruebas
