// Start-up in order, the update timer, and the ways into the exit routine.
#include "tests/shell/fixture_shell.h"

#include "shell/inicio.h"
#include "shell/ui/ayuda.h"
#include "shell/ui/estilo.h"
#include "shell/ui/frm_inicial.h"
#include "core/ui/controles_tema.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace q9::pruebas {
namespace {

using shell::ResultadoInicioSesion;

// Runs the module's start-up through shell::Main, then the close paths of the main bar, the
// automatic update and the help window. The hooks in shell::ventanas and shell::enlaces are global
// functions that the start-up calls, so the test replaces them with recorders to see the order of
// the steps. dialogosPrueba stands in for the user: it hands out queued answers and records boxes,
// launched programs and any request to end. Because hooks, settings and recorder are shared, the
// tests reset or restore what they rely on.
TEST_F(ShellBD, InicializarModuloCorreCadaPasoEnOrden)
{
    CrearAnalista(QStringLiteral("admin1"), QStringLiteral("clave-prueba"), QStringLiteral("q9_admin"),
                  QStringLiteral(",101,111111"));
    // Main must not profit from the connection that the fixture opened; after this the login step
    // has to open its own.
    core::ConexionBD().Cerrar();
    QStringList pasos;
    // Kept so that the real login window can be put back once Main has returned.
    auto anterior = shell::ventanas().MostrarInicioSesion;
    // Replaces the window with a direct login. The ASSERT inside leaves only this lambda, not the
    // test, so a refused login shows up again in the checks after Main.
    shell::ventanas().MostrarInicioSesion = [&] {
        pasos << QStringLiteral("login");
        // What the accepted login leaves: the session, the splash and the main bar.
        const auto s = shell::IniciarSesion(Campos(QStringLiteral("admin1"), QStringLiteral("clave-prueba")), [] {});
        ASSERT_EQ(s.resultado, ResultadoInicioSesion::Aceptado);
        shell::ui::MostrarSplashYBarraPrincipal();
    };
    shell::ReiniciarSesionShell();
    // Set after the reset, which would otherwise discard it; the login reads the database name
    // from here.
    shell::sesionShell().BaseDatos = NombreBD();
    shell::enlaces().LimpiarFichasMarcadas = [&] {
        pasos << QStringLiteral("marcadas");
        return true;
    };
    shell::enlaces().InicializaTablaTagsMARC = [&] { pasos << QStringLiteral("tags"); };
    shell::enlaces().ActualizarEstructuras = [&] {
        pasos << QStringLiteral("estructuras");
        return true;
    };
    // Returns false on purpose, to see that a failure in the last step is reported without
    // stopping the start-up.
    shell::enlaces().LimpiarFichasParaIndizar = [&] {
        pasos << QStringLiteral("pendientes");
        return false;
    };

    shell::Main();
    shell::ventanas().MostrarInicioSesion = anterior;

    // The marked records are cleared before the login, the other three steps follow it. A step
    // that is skipped, repeated or moved changes this list.
    EXPECT_EQ(pasos, (QStringList{QStringLiteral("marcadas"), QStringLiteral("login"), QStringLiteral("tags"),
                                  QStringLiteral("estructuras"), QStringLiteral("pendientes")}));
    EXPECT_EQ(core::sesion().TipoModulo, 5);
    EXPECT_EQ(core::sesion().NivelUsuario, QStringLiteral("ADMINISTRADOR"));
    EXPECT_EQ(shell::sesionShell().FechaVersionModulo, QStringLiteral(" [20190927]"));
    EXPECT_EQ(shell::sesionShell().TeclasRapidas,
              (QStringList{QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("G")}));
    EXPECT_EQ(core::config().Departamento, QStringLiteral("Biblioteca"));
    shell::ui::frmInicial *barra = shell::ui::BarraPrincipal();
    ASSERT_NE(barra, nullptr);
    EXPECT_TRUE(barra->tmrUpdates->isActive());
    EXPECT_EQ(barra->lblUsuario->toolTip(), QStringLiteral("admin1 [Administrador]"));
    // Only the beginning is compared, because the port that follows the address belongs to the
    // test server.
    EXPECT_TRUE(barra->lblDummyUsuario->toolTip().startsWith(QStringLiteral("activo: [127.0.0.2:")));
    EXPECT_EQ(barra->lblUsuario->text(), QStringLiteral("admin1 [20190927]"));
    // A failed emptying of the pending list says so; the start-up ends normally.
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("[Q9_InitMod] LimpiarFichasParaIndizar")});
    EXPECT_FALSE(dialogosPrueba().terminado);
}

// Three ways to close the bar must end in the same question, and answering No must leave
// everything running.
TEST_F(ShellBD, AltF4YLaImagenDeCerrarPreguntan)
{
    shell::ui::frmInicial *barra = shell::ui::CargarBarraPrincipal();
    barra->show();
    // One answer for each of the two questions that follow; they are used up in order.
    dialogosPrueba().respuestas << Respuesta::No << Respuesta::No;
    // Key code 115 together with Alt is the Alt+F4 of the test name, passed straight to the
    // handler.
    barra->Form_KeyDown(115, Qt::AltModifier);
    emit barra->imgCerrarOver->clicked();
    EXPECT_EQ(dialogosPrueba().Textos(), (QStringList{QStringLiteral("¿Desea salir del Módulo de Análisis?"),
                                                      QStringLiteral("¿Desea salir del Módulo de Análisis?")}));
    EXPECT_FALSE(dialogosPrueba().terminado);
    EXPECT_TRUE(core::ConexionBD().Abierta());
    // The platform's close goes the same way.
    dialogosPrueba().respuestas << Respuesta::No;
    // close returns false when the window refuses the close event, which is what a No must cause.
    EXPECT_FALSE(barra->close());
    EXPECT_EQ(dialogosPrueba().cajas.size(), 3);
}

// Runs the check twice, first with the update switched off and then on, with empty files standing
// in for the updater and its leftovers.
TEST_F(ShellBD, ActualizacionAutomaticaConElProgramaConfigurado)
{
    QTemporaryDir dir;
    const QString programa = dir.filePath(QStringLiteral("actualizador"));
    for (const QString &f :
         {programa, programa + QStringLiteral(".tmp"), programa + QStringLiteral(".PendingOverwrite")}) {
        QFile a(f);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    }
    // The path of the program comes from the application settings, while the switches come from
    // the database.
    QSettings().setValue(QStringLiteral("Actualizador/Programa"), programa);

    shell::RevisarActualizaciones();  // AUTO_UPDATE "0": nothing
    EXPECT_TRUE(dialogosPrueba().programas.isEmpty());

    Sql(QStringLiteral(
        "UPDATE config_quirva.configuracion SET valor = '1' WHERE descripcion IN ('AUTO_UPDATE', 'BETA_UPDATE')"));
    shell::RevisarActualizaciones();
    // Removed before the first ASSERT that follows, so the setting does not survive a failure and
    // point to a deleted folder.
    QSettings().remove(QStringLiteral("Actualizador"));
    ASSERT_EQ(dialogosPrueba().programas.size(), 1);
    EXPECT_EQ(dialogosPrueba().programas[0].first, programa);
    // BETA_UPDATE was switched on along with AUTO_UPDATE, and it shows as the final argument of
    // the launched program.
    EXPECT_EQ(dialogosPrueba().programas[0].second.last(), QStringLiteral("/beta"));
    // Both leftover files existed before the call, so their absence shows that the check cleans
    // them up.
    EXPECT_FALSE(QFile::exists(programa + QStringLiteral(".tmp")));
    EXPECT_FALSE(QFile::exists(programa + QStringLiteral(".PendingOverwrite")));
}

}  // namespace
}  // namespace q9::pruebas

namespace q9::pruebas {
namespace {

// A missing page gives an error box, an existing one opens the viewer and gives no box.
TEST(Ayuda, SinPaginaLoDiceYConPaginaLaMuestra)
{
    shell::ReiniciarSesionShell();
    dialogosPrueba().Limpiar();
    shell::sesionShell().ArchivoAyuda = QStringLiteral("/no/existe/ayuda/index.html");
    shell::ui::MostrarAyuda(nullptr);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("No se puede mostrar la ayuda"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("QUIRVA 9"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Critico);

    dialogosPrueba().Limpiar();
    shell::sesionShell().ArchivoAyuda = QStringLiteral(QUIRVA_RAIZ "/share/ayuda/index.html");
    shell::ui::MostrarAyuda(nullptr);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    // The viewer is found by object name among the top-level windows, as the call hands nothing
    // back here.
    QWidget *visor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("VisorAyuda"))
            visor = w;
    ASSERT_NE(visor, nullptr);
    EXPECT_TRUE(visor->isVisible());
    // Deleted by hand, since the next test searches for a window with the same name.
    delete visor;
}

// Opens the help twice, once for each way of closing it, and expects the window to be destroyed
// and not merely hidden.
TEST(Ayuda, CentradaYSeCierraConEscOConSuBoton)
{
    shell::ReiniciarSesionShell();
    dialogosPrueba().Limpiar();
    shell::sesionShell().ArchivoAyuda = QStringLiteral(QUIRVA_RAIZ "/share/ayuda/index.html");
    auto abrir = [] {
        shell::ui::MostrarAyuda(nullptr);
        QWidget *visor = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("VisorAyuda") && w->isVisible())
                visor = w;
        // A QPointer turns null when its widget is destroyed, so the checks below can test for
        // that without touching freed memory.
        return QPointer<QWidget>(visor);
    };
    // Clean-up for a window that did not close as expected; with a null pointer it only flushes
    // pending deletions.
    auto cerrar = [](QWidget *w) {
        if (w)
            QMetaObject::invokeMethod(w, "close");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    QPointer<QWidget> visor = abrir();
    ASSERT_TRUE(visor);
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect marco = visor->frameGeometry();
    // Left and right margins, then top and bottom, may differ by two pixels at most, which leaves
    // room for rounding when halving an odd space.
    EXPECT_NEAR(marco.left() - libre.left(), libre.right() - marco.right(), 2);
    EXPECT_NEAR(marco.top() - libre.top(), libre.bottom() - marco.bottom(), 2);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(visor, &esc);
    // No event loop is running, so the deferred deletion has to be delivered by hand before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(visor) << "Esc closes the help";
    cerrar(visor);

    visor = abrir();
    ASSERT_TRUE(visor);
    auto *boton = visor->findChild<core::MyButton *>(QStringLiteral("BtnCerrar"));
    ASSERT_NE(boton, nullptr);
    EXPECT_EQ(boton->text(), QStringLiteral("&Cerrar"));
    EXPECT_TRUE(boton->isVisible());
    boton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(visor) << "its button closes the help";
    cerrar(visor);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

}  // namespace
}  // namespace q9::pruebas
