// Main bar, secondary screen, settings window and exit.
#include "tests/shell/fixture_shell.h"

#include "core/ui/twips.h"
#include "core/ui/controles_tema.h"
#include "shell/inicio.h"
#include "shell/perfil.h"
#include "shell/ui/estilo.h"
#include "shell/ui/frm_configuraciones.h"
#include "shell/ui/frm_inicial.h"
#include "shell/ui/frm_secundario.h"

#include <QApplication>
#include <QMouseEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace q9::pruebas {
namespace {

using shell::ResultadoInicioSesion;

// Signs in as an analyst with given rights before a test loads the bar, since its menus and
// windows depend on that session and profile.
class Barra : public ShellBD {
protected:
    // Creates the login, signs in, derives the profile and clears the boxes, in that order,
    // because the profile comes from the session the login sets up. A failed ASSERT leaves this
    // helper and not the calling test.
    void Entrar(const QString &login, const QString &grupo, const QString &derechos)
    {
        CrearAnalista(login, QStringLiteral("clave-prueba"), grupo, derechos);
        // Qualified because this class's own Entrar hides the one of the base; the bare name would
        // find just the version with three arguments.
        ASSERT_EQ(ShellBD::Entrar(Campos(login, QStringLiteral("clave-prueba"))).resultado,
                  ResultadoInicioSesion::Aceptado);
        ASSERT_TRUE(shell::DerivarPerfilUsuario());
        // Tests count boxes from zero, so any raised while signing in are thrown away.
        dialogosPrueba().Limpiar();
    }
};

TEST_F(Barra, KeepAliveMuestraYOcultaReconectando)
{
    // Roles belong to the whole cluster: a login of this process's own, so that turning it
    // off never touches another test program running at the same time.
    const QString login = QStringLiteral("vigia%1").arg(QCoreApplication::applicationPid() % 100000);
    // The login ends in the last five digits of the process id: process 1234567 signs in as
    // vigia34567.
    Entrar(login, QStringLiteral("q9_admin"), QStringLiteral(",101,111111"));
    shell::ui::frmInicial *barra = shell::ui::CargarBarraPrincipal();
    barra->show();
    // A first tick on a live connection gives the starting point: no reconnecting label.
    barra->Timer1_Timer();
    EXPECT_FALSE(barra->lblReconnect->isVisible());
    // Kept to compare after the reconnection, which must bring back the same user, level and
    // connection text.
    const QString usuario = core::sesion().UsuarioActual, nivel = core::sesion().NivelUsuario,
                  cadena = core::sesion().CadenaConexion;

    // The backend goes away and the login may not come back yet: the tick fails.
    Sql(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(login));
    // Needed besides NOLOGIN, which stops new sessions but leaves open ones alone. The role is
    // locked first; the other way round, the tick could reconnect at once and never fail.
    Sql(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'").arg(login));
    barra->Timer1_Timer();
    EXPECT_TRUE(barra->lblReconnect->isVisible());
    EXPECT_EQ(barra->lblReconnect->text(), QStringLiteral("[Reconectando...]"));
    // The label is placed beyond the right edge of the module's name, so the two do not overlap.
    EXPECT_GT(barra->lblReconnect->x(), barra->lblModulo->x() + barra->lblModulo->width());
    barra->Timer1_Timer();
    EXPECT_TRUE(barra->lblReconnect->isVisible()) << "stays until a tick succeeds";

    Sql(QStringLiteral("ALTER ROLE %1 LOGIN").arg(login));
    // A single good tick is enough to reconnect and hide the label.
    barra->Timer1_Timer();
    EXPECT_FALSE(barra->lblReconnect->isVisible());
    EXPECT_TRUE(core::ConexionBD().Abierta());
    EXPECT_EQ(core::sesion().UsuarioActual, usuario);
    EXPECT_EQ(core::sesion().NivelUsuario, nivel);
    EXPECT_EQ(core::sesion().CadenaConexion, cadena);
    // Exactly one backend for this login: the reconnection replaces the lost one, and the failed
    // ticks leave no extra sessions behind.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1' "
                                   "AND application_name = 'QUIRVA'")
                        .arg(login))
                  .toInt(),
              1);
    // Reconnecting uses the password again, so no box raised on the way may show it.
    for (const Caja &c : dialogosPrueba().cajas)
        EXPECT_FALSE(c.texto.contains(QLatin1String("clave-prueba")));
    EXPECT_FALSE(dialogosPrueba().terminado);
}

TEST_F(Barra, CtrlTAbreElSegundoGrupoConSieteActividades)
{
    Entrar(QStringLiteral("admin1"), QStringLiteral("q9_admin"), QStringLiteral(",101,111111"));
    shell::ui::frmInicial *barra = shell::ui::CargarBarraPrincipal();
    barra->show();
    // Three groups, numbered from 0; the caption, the highlight image and the texts of a group
    // share its index.
    ASSERT_EQ(barra->menuOpcion.size(), 3);
    EXPECT_EQ(barra->menuOpcion[1]->caption(), QStringLiteral("Catálogos, reportes y transferencias"));
    EXPECT_EQ(barra->menuOpcion[0]->toolTip(), QStringLiteral("Ctrl+C | Ctrl+1"));
    EXPECT_EQ(barra->windowTitle(), QStringLiteral("Módulo de Análisis"));

    // Holding Ctrl shows the hot-key marks; Ctrl+T opens the group and takes them away.
    barra->Form_KeyDown(17, Qt::ControlModifier);
    EXPECT_EQ(barra->menuOpcion[1]->caption(), QStringLiteral("Catálogos, reportes y &transferencias"));
    // The ampersand in the caption marks the letter that works with Ctrl, here the t of
    // "transferencias". Choosing the group also ends the hot-key state, so the plain caption
    // returns.
    barra->Form_KeyDown('T', Qt::ControlModifier);
    EXPECT_EQ(barra->menuOpcion[1]->caption(), QStringLiteral("Catálogos, reportes y transferencias"));
    EXPECT_FALSE(shell::sesionShell().TeclaRapidaActiva);
    EXPECT_EQ(shell::sesionShell().IndiceOpcionMenu, 1);
    EXPECT_TRUE(barra->imgFondoEtiqActivo[1]->isVisible());

    // Opening the group creates the secondary screen, which is fetched through its accessor and
    // can be null when none is open.
    shell::ui::frmSecundario *sec = shell::ui::PantallaSecundaria();
    ASSERT_NE(sec, nullptr);
    EXPECT_TRUE(sec->isVisible());
    EXPECT_EQ(sec->windowTitle(), QStringLiteral("Catálogos, reportes y transferencias [Módulo de Análisis]"));
    // Holds the highest index and not the count: 6 for seven buttons here, and 4 for the group of
    // five further down.
    EXPECT_EQ(sec->BotonesCargados, 6);
    QStringList captions;
    for (auto *b : sec->cmdOpcionActividad)
        captions << b->text();
    EXPECT_EQ(
        captions,
        (QStringList{QStringLiteral("Catálogos generales"), QStringLiteral("Reportes y Estadísticas"),
                     QStringLiteral("Importación de fichas ISO-2709"), QStringLiteral("Importación de fichas Z39.50"),
                     QStringLiteral("Exportación de fichas ISO-2709"), QStringLiteral("Importación con formato QRV"),
                     QStringLiteral("Exportación en formato QRV")}));
    EXPECT_EQ(sec->lblDescripcion->text(), shell::sesionShell().DescripcionOpciones[1]);
    // Each button shows its activity's description when it takes the focus.
    sec->cmdOpcionActividad[3]->setFocus();
    sec->activateWindow();
    // Built and sent by hand so that the focus handler runs even where the platform gives the test
    // window no real focus.
    QFocusEvent foco(QEvent::FocusIn);
    QApplication::sendEvent(sec->cmdOpcionActividad[3], &foco);
    // The first index is the group and the second the activity, so this is the fourth activity of
    // the second group.
    EXPECT_EQ(sec->lblDescripcion->text(), shell::sesionShell().DescripcionActividades[1][3]);
    EXPECT_EQ(sec->labelInfo->text(), QStringLiteral("Importación de fichas Z39.50"));

    // Seven activities grow both panels by 1200 twips; the window follows in ten steps.
    EXPECT_EQ(sec->fraPanelCentral->height(), core::tw(3405) + 2 * core::tw(600));
    // One tick more than the ten steps, so the timer is stopped whether that happens in the last
    // step or in the tick after it.
    for (int i = 0; i < 11; ++i)
        sec->tmrAnimacionSec_Timer();
    EXPECT_FALSE(sec->tmrAnimacionSec->isActive());
    // The window ends 1000 twips below the central panel, so its height follows from the panel's
    // top and height once the growth is over.
    EXPECT_EQ(sec->alturaVentana(), sec->fraPanelCentral->y() + sec->fraPanelCentral->height() + core::tw(1000));

    // Back to a group of five: the panels shrink again.
    barra->menuOpcion_Click(0);
    // Asked for again after the click, so the test does not depend on the same screen object being
    // kept.
    sec = shell::ui::PantallaSecundaria();
    ASSERT_NE(sec, nullptr);
    EXPECT_EQ(sec->BotonesCargados, 4);
    // 3405 twips is the height with no extra rows; the 1200 added for seven activities must be
    // gone again.
    EXPECT_EQ(sec->fraPanelCentral->height(), core::tw(3405));

    // Esc closes the screen and clears the chosen option.
    sec->Form_KeyDown(27, Qt::NoModifier);
    // -1 means that no option is chosen.
    EXPECT_EQ(shell::sesionShell().IndiceOpcionMenu, -1);
    EXPECT_FALSE(shell::sesionShell().PantallaSecundariaUbicada);
    EXPECT_FALSE(barra->imgFondoEtiqActivo[1]->isVisible());
}

TEST_F(Barra, ConfiguracionesGuardaRecargaYActualizaLaBarra)
{
    Entrar(QStringLiteral("admin1"), QStringLiteral("q9_admin"), QStringLiteral(",101,111111"));
    Sql(QStringLiteral("UPDATE config_quirva.configuracion SET valor = '1' WHERE descripcion = 'WORD'"));
    // The window takes its values from the loaded configuration, so the row changed just above has
    // to be read again before it opens.
    core::CargarConfiguracion();
    shell::ui::frmInicial *barra = shell::ui::CargarBarraPrincipal();
    {
        // The block destroys the window before the checks that follow, and the second window below
        // starts from the configuration as saved.
        shell::ui::FrmConfiguraciones v;
        EXPECT_TRUE(v.OptOfficeSI->isChecked());
        EXPECT_FALSE(v.OptOfficeNO->isChecked());
        EXPECT_EQ(v.TxtInstitucion->text(), QStringLiteral("Sistema de Bibliotecas"));
        // The outer blanks are trimmed on saving and the tilde is stored as typed. The bar leaves
        // the tilde out, so "Universidad ~ Central" is shown as "Universidad Central", followed by
        // a period and the library.
        v.TxtInstitucion->setText(QStringLiteral("  Universidad ~ Central  "));
        v.TxtBiblioteca->setText(QStringLiteral(" Biblioteca ~ Norte "));
        v.OptOfficeNO->setChecked(true);
        // Called without running the dialog's own loop; the result code still tells whether the
        // window closed as accepted.
        v.BtnGuardar_Click();
        EXPECT_EQ(v.result(), QDialog::Accepted);
    }
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("La configuración ha sido guardada con éxito."));
    EXPECT_TRUE(dialogosPrueba().cajas[0].titulo.isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'INSTITUCION'"))
                  .toString(),
              QStringLiteral("Universidad ~ Central"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'BIBLIOTECA'"))
                  .toString(),
              QStringLiteral("Biblioteca ~ Norte"));
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'WORD'")).toString(),
        QStringLiteral("0"));
    EXPECT_EQ(core::config().NombreInstitucion, QStringLiteral("Universidad ~ Central"));
    EXPECT_FALSE(core::config().UsarWord);
    // The bar was loaded before the save, so the new text shows that saving refreshes an open bar.
    EXPECT_EQ(barra->lblInstitucion->text(), QStringLiteral("Universidad Central. Biblioteca Norte"));

    // A write that fails is reported, never as success.
    dialogosPrueba().Limpiar();
    // The trigger rejects just the BIBLIOTECA row, so one write fails while others could pass.
    // Despite its prefix, the function is an ordinary one and not temporary, so it has to be
    // dropped by hand.
    Sql(QStringLiteral(
        "CREATE FUNCTION pg_temp_rechazo() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
        "IF NEW.descripcion = 'BIBLIOTECA' THEN RAISE EXCEPTION 'escritura rechazada'; END IF; "
        "RETURN NEW; END$$; CREATE TRIGGER rechaza_configuracion BEFORE UPDATE ON config_quirva.configuracion "
        "FOR EACH ROW EXECUTE FUNCTION pg_temp_rechazo();"));
    {
        shell::ui::FrmConfiguraciones v;
        v.TxtBiblioteca->setText(QStringLiteral("Otra"));
        v.BtnGuardar_Click();
        EXPECT_NE(v.result(), QDialog::Accepted);
    }
    // Removed before the ASSERT below: a failure there ends the test and would leave later updates
    // rejected.
    Sql(QStringLiteral(
        "DROP TRIGGER rechaza_configuracion ON config_quirva.configuracion; DROP FUNCTION pg_temp_rechazo();"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_NE(dialogosPrueba().cajas[0].texto, QStringLiteral("La configuración ha sido guardada con éxito."));
    // The message must name the setting that could not be written.
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QLatin1String("BIBLIOTECA")));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Critico);
}

TEST_F(Barra, SalirDelModuloNoYSi)
{
    Entrar(QStringLiteral("admin1"), QStringLiteral("q9_admin"), QStringLiteral(",101,111111"));
    shell::ui::CargarBarraPrincipal()->show();
    QList<std::pair<long, long>> llamadas;
    // Two records waiting make the exit start the re-indexing. The second hook notes its arguments
    // and reports a failure, to show what the exit does with one.
    shell::enlaces().NumFichasParaIndizar = [] { return 2L; };
    shell::enlaces().actualizaIndexado = [&](long f, long b, QString &e) {
        llamadas.append({f, b});
        e = QStringLiteral("fallo de prueba");
        return false;
    };

    // The answer has to be queued before the call, since the question is answered while
    // SalirDelModulo runs.
    dialogosPrueba().respuestas.enqueue(Respuesta::No);
    shell::SalirDelModulo();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("¿Desea salir del Módulo de Análisis?"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("QUIRVA9"));
    // After No nothing may have begun: no indexing, and the connection and the bar are still
    // there.
    EXPECT_TRUE(llamadas.isEmpty());
    EXPECT_TRUE(core::ConexionBD().Abierta());
    EXPECT_FALSE(dialogosPrueba().terminado);
    EXPECT_NE(shell::ui::BarraPrincipal(), nullptr);

    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    shell::SalirDelModulo();
    ASSERT_EQ(llamadas.size(), 1);
    EXPECT_EQ(llamadas[0], (std::pair<long, long>{0, 0}));
    // Titles come in the order shown: the question first, then the indexing error.
    EXPECT_EQ(dialogosPrueba().Titulos(),
              (QStringList{QStringLiteral("QUIRVA9"), QStringLiteral("[Re-indexado automatico]")}));
    EXPECT_EQ(dialogosPrueba().cajas[1].texto, QStringLiteral("Error al indexar\r\nfallo de prueba"));
    // The failed indexing is reported but does not hold the exit back. terminado records that the
    // program asked to end; the test process itself goes on, which is why the state can still be
    // checked.
    EXPECT_FALSE(core::ConexionBD().Abierta());
    EXPECT_EQ(shell::ui::BarraPrincipal(), nullptr);
    EXPECT_TRUE(dialogosPrueba().terminado);
}

TEST_F(Barra, VersionAntiguaPreguntaYTermina)
{
    Entrar(QStringLiteral("admin1"), QStringLiteral("q9_admin"), QStringLiteral(",101,111111"));
    Sql(QStringLiteral(
        "UPDATE config_quirva.configuracion SET valor = 'R1.02 - 2020/01/15' WHERE descripcion = 'VER_ANALISIS'"));
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    // The stored version is dated 2020/01/15, later than this program's 2019/09/27, so the module
    // counts as outdated.
    EXPECT_FALSE(shell::VerificarVersionModulo());
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Falta actualizar Módulo"));
    EXPECT_TRUE(
        dialogosPrueba().cajas[0].texto.contains(QStringLiteral("La última versión disponible es R1.02 - 2020/01/15")));
    // No updater is configured: the not-found box, and the program ends all the same.
    EXPECT_EQ(dialogosPrueba().cajas[1].titulo, QStringLiteral("Actualizaciones automáticas"));
    EXPECT_TRUE(dialogosPrueba().programas.isEmpty());
    EXPECT_TRUE(dialogosPrueba().terminado);

    // A newer program records its version and goes on.
    dialogosPrueba().Limpiar();
    Sql(QStringLiteral(
        "UPDATE config_quirva.configuracion SET valor = 'R1.01 - 2019/01/10' WHERE descripcion = 'VER_ANALISIS'"));
    // Both versions are R1.01 here, so the date decides: 2019/01/10 is earlier than 2019/09/27,
    // and the row is overwritten with the program's own version.
    EXPECT_TRUE(shell::VerificarVersionModulo());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'VER_ANALISIS'"))
                  .toString(),
              QStringLiteral("R1.01 - 2019/09/27"));

    // A configuration that cannot be read is an error, not an outdated module.
    dialogosPrueba().Limpiar();
    Sql(QStringLiteral("REVOKE SELECT, INSERT, UPDATE, DELETE ON config_quirva.configuracion FROM q9_admin"));
    EXPECT_FALSE(shell::VerificarVersionModulo());
    // Given back before the ASSERT, so that a failure there does not leave the group without its
    // rights.
    Sql(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON config_quirva.configuracion TO q9_admin"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Error al validar la versión del módulo"));
    EXPECT_TRUE(dialogosPrueba().terminado);
}

TEST(Configuraciones, PestanasYTextosDeLasOpciones)
{
    // No one signs in here, so the configuration is reset and set in memory, free of what earlier
    // tests loaded.
    core::ReiniciarConfiguracion();
    core::config().UsarWord = false;
    shell::ui::FrmConfiguraciones v;
    EXPECT_TRUE(v.OptOfficeNO->isChecked());
    // Qt keeps sibling widgets in stacking order, with the topmost last. A page is in front when
    // its index is greater than that of the other, and 1 - pagina turns 0 into 1 and 1 into 0.
    const QObjectList &hijos = v.PanelCentral->children();
    auto alFrente = [&](int pagina) {
        return hijos.indexOf(v.PanelContenedor[pagina]) > hijos.indexOf(v.PanelContenedor[1 - pagina]);
    };
    EXPECT_TRUE(alFrente(0));
    // A change of tab by any means (here the keyboard's) shows its page.
    v.TabConfiguracion->setCurrentIndex(1);
    EXPECT_TRUE(alFrente(1));
    EXPECT_TRUE(v.TabConfiguracion->isEnabled());
    v.TabConfiguracion->setCurrentIndex(0);
    EXPECT_TRUE(alFrente(0));

    // Clicking the text of an option selects that option.
    auto clic = [](QWidget *w) {
        // A button release alone is enough for the labels to react. sendEvent delivers at once and
        // does not take ownership, so the event can live on the stack.
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    clic(v.Label20);
    EXPECT_TRUE(v.OptOfficeSI->isChecked());
    clic(v.Label21);
    EXPECT_TRUE(v.OptOfficeNO->isChecked());
}

TEST(Actualizador, ArgumentosDeLaLineaDeComandos)
{
    // The version argument is the program's date without slashes: 2019/09/27 becomes 20190927. The
    // first flag adds /alert and the second /beta, in both cases as the third argument.
    EXPECT_EQ(shell::ArgumentosActualizador(true, false),
              (QStringList{QStringLiteral("/m:analisis"), QStringLiteral("/v:20190927"), QStringLiteral("/alert")}));
    const QStringList t = shell::ArgumentosActualizador(false, true);
    ASSERT_EQ(t.size(), 3);
    EXPECT_TRUE(t[0].startsWith(QLatin1String("/m:")));
    EXPECT_EQ(t[1], QStringLiteral("/v:20190927"));
    EXPECT_EQ(t[2], QStringLiteral("/beta"));
    EXPECT_TRUE(shell::ProgramaActualizador().isEmpty()) << "no updater unless configured";
}

}  // namespace
}  // namespace q9::pruebas
