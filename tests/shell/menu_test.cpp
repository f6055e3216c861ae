// Menu tables, hot keys and the dispatcher's level rules.
#include "tests/shell/fixture_shell.h"

#include "shell/ui/registro_actividades.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

namespace q9::pruebas {
namespace {

// Checks the menu tables, the hot keys drawn from their captions and the rule that decides who may
// open an activity. The table of activities is crossed with a list of levels, and for each pair
// the dispatcher must either open the window or show the right refusal. The Despachador fixture
// replaces the real windows with dialogs that note their name and close themselves, so no test
// waits for a user. The group is read from shell::sesionShell and the item is passed as an
// argument, so the group must be set before each call.
struct Actividad {
    int grupo, item;
    const char *ventana;
    int regla;  // 0 none, 1 admin levels (text A), 2 super only, 3 admin levels (text B), 4 admin levels (text C)
};

// Group and item are the indexes the dispatcher receives. Item 5 of group 2 is listed although its
// caption is empty by default, because the dispatcher must apply the level rule to it anyway.
const Actividad Actividades[] = {
    {0, 0, "G1RE_0", 1},          {0, 1, "G1CA_0", 0},
    {0, 2, "G1BU_0", 0},          {0, 3, "G1ET_0", 0},
    {0, 4, "G1EN_0", 0},          {1, 0, "FrmCatalogosOld", 0},
    {1, 1, "RepExplorador", 0},   {1, 2, "FrmImportacion", 0},
    {1, 3, "FrmZ3950cliente", 0}, {1, 4, "FrmExportarISO", 0},
    {1, 5, "FrmImportarQRV", 0},  {1, 6, "frmExportarQRV", 0},
    {2, 0, "G1RE_1", 0},          {2, 1, "FrmConfiguraciones", 0},
    {2, 2, "frmIndizarGral", 2},  {2, 3, "frmDepurar01", 3},
    {2, 4, "FrmUsuarios", 4},     {2, 5, "FrmTrazabilidad", 4},
};

// The empty text and PERFIL are not real levels: they must be treated like an ordinary user, never
// like an administrator.
const char *Niveles[] = {"SUPERUSUARIO", "ADMINISTRADOR", "USUARIO-NIVEL1", "USUARIO-NIVEL2", "", "PERFIL"};

// Gives the exact refusal for a rule. Rules 2 and 3 share one text, and rule 4 differs from it
// only by the accent in operación, so the texts must not be merged.
QString textoRechazo(int regla)
{
    switch (regla) {
    case 1:
        return QStringLiteral("Esta actividad esta reservada para usuarios de nivel 'Administrador'.\r\n"
                              "Ud. no tiene los permisos suficientes para realizar esta operacion");
    case 2:
    case 3: return QStringLiteral("No tiene los permisos suficientes para realizar esta operacion");
    case 4: return QStringLiteral("No tiene los permisos suficientes para realizar esta operación");
    default: return {};
    }
}

// States the expected rule separately from the code under test. Rules 1, 3 and 4 fall into the
// default branch and admit both administrator levels; rule 2 admits only SUPERUSUARIO.
bool permitido(int regla, const QString &nivel)
{
    const bool admin = nivel == QLatin1String("SUPERUSUARIO") || nivel == QLatin1String("ADMINISTRADOR");
    switch (regla) {
    case 0: return true;
    case 2: return nivel == QLatin1String("SUPERUSUARIO");
    default: return admin;
    }
}

class Despachador : public ::testing::TestWithParam<std::tuple<const char *, Actividad>> {
protected:
    // The order counts: the menu tables are filled before the hot keys are taken from their
    // captions, the recorder is cleared once that is done, and the test dialogs are registered
    // last so that they take the place of the installed windows.
    void SetUp() override
    {
        shell::ui::ReiniciarVentanasShell();
        shell::ReiniciarSesionShell();
        core::ReiniciarSesion();
        shell::ui::InstalarVentanasShell();
        shell::LlenarTablasMenu();
        shell::VerificarTeclasRapidas();
        dialogosPrueba().Limpiar();
        abiertas.clear();
        for (const Actividad &a : Actividades) {
            const QString nombre = QString::fromLatin1(a.ventana);
            shell::ui::RegistrarActividad(nombre, [this, nombre]() -> QWidget * {
                auto *d = new QDialog;
                // Fires once the dialog's own event loop runs. It notes the name, adds :modal if
                // the dialog is modal, and accepts it so that the dispatcher gets control back.
                QTimer::singleShot(0, d, [this, d, nombre] {
                    abiertas << nombre + (d->isModal() ? QStringLiteral(":modal") : QString());
                    d->accept();
                });
                return d;
            });
        }
    }
    // The registered factories hold a pointer to this fixture, so they must go before it does;
    // afterwards the shell's own activities are registered again.
    void TearDown() override
    {
        for (const Actividad &a : Actividades)
            shell::ui::QuitarRegistroActividad(QString::fromLatin1(a.ventana));
        shell::ui::RegistrarActividadesShell();
        shell::ReiniciarSesionShell();
    }
    QStringList abiertas;
};

// Exactly one thing may happen for each pair: the window opens modally without a box, or one box
// appears and nothing opens.
TEST_P(Despachador, AbreORechazaSegunElNivel)
{
    const auto &[nivel, a] = GetParam();
    core::sesion().NivelUsuario = QString::fromLatin1(nivel);
    shell::sesionShell().OpcionMenuActual = a.grupo;
    shell::AbrirActividad(a.item);
    auto &d = dialogosPrueba();
    if (permitido(a.regla, core::sesion().NivelUsuario)) {
        EXPECT_TRUE(d.cajas.isEmpty()) << qPrintable(d.Textos().join(QStringLiteral(" | ")));
        EXPECT_EQ(abiertas, QStringList{QString::fromLatin1(a.ventana) + QStringLiteral(":modal")});
    } else {
        EXPECT_TRUE(abiertas.isEmpty());
        // Has to stop the test on failure, since the lines below index the first box.
        ASSERT_EQ(d.cajas.size(), 1);
        EXPECT_EQ(d.cajas[0].titulo, QStringLiteral("Accion denegada"));
        EXPECT_EQ(d.cajas[0].icono, Icono::Exclamacion);
        EXPECT_EQ(d.cajas[0].texto, textoRechazo(a.regla));
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so hyphens are replaced
// and the empty level becomes vacio. USUARIO-NIVEL1 with group 2, item 2 gives USUARIO_NIVEL1_2_2.
std::string nombreCaso(const ::testing::TestParamInfo<std::tuple<const char *, Actividad>> &info)
{
    const auto &[nivel, a] = info.param;
    std::string n = nivel[0] ? nivel : "vacio";
    for (char &c : n)
        if (c == '-')
            c = '_';
    return n + "_" + std::to_string(a.grupo) + "_" + std::to_string(a.item);
}

// Six levels by eighteen activities make 108 cases, so a new activity in the table is tested at
// every level.
INSTANTIATE_TEST_SUITE_P(NivelPorActividad, Despachador,
                         ::testing::Combine(::testing::ValuesIn(Niveles), ::testing::ValuesIn(Actividades)),
                         nombreCaso);

// Uses the fixture without a parameter, so the level is set by hand and GetParam must not be
// called here.
TEST_F(Despachador, SinVentanaRegistradaLoDice)
{
    // The level would allow this activity, so the box can only come from the missing registration.
    shell::ui::QuitarRegistroActividad(QStringLiteral("G1BU_0"));
    core::sesion().NivelUsuario = QStringLiteral("ADMINISTRADOR");
    shell::sesionShell().OpcionMenuActual = 0;
    shell::AbrirActividad(2);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Ninguno);
    EXPECT_EQ(
        dialogosPrueba().cajas[0].texto,
        QStringLiteral("La actividad \"Búsquedas en el acervo\" no está disponible en esta versión del programa."));
}

TEST_F(Despachador, RecepcionSinTrabajoNoSeMuestraYCatalogosMarcaElModulo)
{
    core::sesion().NivelUsuario = QStringLiteral("ADMINISTRADOR");
    bool creada = false;
    shell::ui::RegistrarActividad(QStringLiteral("G1RE_0"), [&]() -> QWidget * {
        creada = true;
        auto *d = new QDialog;
        // This mark tells the dispatcher that the window found nothing to do and must not be
        // shown.
        d->setProperty("Tag", QStringLiteral("UNLOAD ME"));
        // Bound to the dialog: if the dispatcher destroys it without running it, the timer dies
        // with it and nothing is noted.
        QTimer::singleShot(0, d, [this] { abiertas << QStringLiteral("G1RE_0"); });
        return d;
    });
    shell::sesionShell().OpcionMenuActual = 0;
    shell::AbrirActividad(0);
    // Gives a dialog that was wrongly kept alive the chance to fire its timer before the list is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(creada);
    EXPECT_TRUE(abiertas.isEmpty());

    shell::sesionShell().OpcionMenuActual = 1;
    shell::AbrirActividad(0);
    EXPECT_EQ(shell::sesionShell().ModuloCatalogos, QStringLiteral("analisis"));
    // Items past the end of a group do nothing.
    dialogosPrueba().Limpiar();
    abiertas.clear();
    // Group 1 is still selected and its last item is 6, so 7 lies past its end; in group 0 the
    // last item is 4, so 5 does.
    shell::AbrirActividad(7);
    shell::sesionShell().OpcionMenuActual = 0;
    shell::AbrirActividad(5);
    EXPECT_TRUE(abiertas.isEmpty());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// Checks the tables as they are before any login, when the optional item still has a description
// but no caption.
TEST(TablasMenu, TeclasRapidasYTextos)
{
    shell::ReiniciarSesionShell();
    shell::LlenarTablasMenu();
    dialogosPrueba().Limpiar();
    ASSERT_TRUE(shell::VerificarTeclasRapidas());
    const auto &s = shell::sesionShell();
    EXPECT_EQ(s.TeclasRapidas, (QStringList{QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("G")}));
    EXPECT_EQ(s.OpcionesMenuTexto[1], QStringLiteral("Catálogos, reportes y transferencias"));
    EXPECT_EQ(s.Actividades[1][6], QStringLiteral("Exportación en formato QRV"));
    EXPECT_TRUE(s.Actividades[2][5].isEmpty());
    EXPECT_FALSE(s.DescripcionActividades[2][5].isEmpty());
    int porGrupo[3] = {0, 0, 0};
    // Counting stops at the first empty caption, so group 2 gives 5 and not 6, its last slot being
    // empty.
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < shell::ActividadesGrupo && !s.Actividades[g][i].isEmpty(); ++i)
            ++porGrupo[g];
    EXPECT_EQ(porGrupo[0], 5);
    EXPECT_EQ(porGrupo[1], 7);
    EXPECT_EQ(porGrupo[2], 5);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// An ampersand marks the hot key in a caption. Only the third caption has one, so the first two
// both end up with an empty key, which counts as a repetition.
TEST(TablasMenu, TeclaRepetidaTerminaElPrograma)
{
    shell::ReiniciarSesionShell();
    shell::LlenarTablasMenu();
    dialogosPrueba().Limpiar();
    shell::sesionShell().OpcionesMenu[2] = QStringLiteral("Control y configura&ción");
    shell::sesionShell().OpcionesMenu[0] = QStringLiteral("Sin marca");
    shell::sesionShell().OpcionesMenu[1] = QStringLiteral("Otra sin marca");
    EXPECT_FALSE(shell::VerificarTeclasRapidas());
    // Two captions without a hot key: two warnings answered OK, then the empty keys clash.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 3);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("No se ha asignado tecla rápida a 'Sin marca' (0)"));
    EXPECT_EQ(dialogosPrueba().cajas[2].texto,
              QStringLiteral("Se repite la tecla rápida '' en las opciones (0) y (1)"));
    // The recorder notes the request to end the program instead of carrying it out, which lets the
    // test go on.
    EXPECT_TRUE(dialogosPrueba().terminado);
}

// Three attempts under two restrictions: the guest makes two and the basic profile one. A single
// screen is shown and the other two attempts end in a box.
TEST(TablasMenu, InvitadoYPerfilBasico)
{
    shell::ReiniciarSesionShell();
    core::ReiniciarSesion();
    core::ReiniciarConfiguracion();
    shell::LlenarTablasMenu();
    int mostradas = 0;
    // The hook is global, and its replacement refers to a local counter, so the original has to be
    // back before this test ends.
    auto anterior = shell::ventanas().MostrarPantallaSecundaria;
    shell::ventanas().MostrarPantallaSecundaria = [&] { ++mostradas; };
    dialogosPrueba().Limpiar();
    core::sesion().UsuarioSesion = QStringLiteral("Invitado");
    shell::AbrirOpcionMenu(1);
    shell::AbrirOpcionMenu(0);
    core::sesion().UsuarioSesion = QStringLiteral("ana");
    core::config().EnPerfilBasico = true;
    shell::AbrirOpcionMenu(2);
    EXPECT_EQ(mostradas, 1);
    EXPECT_EQ(dialogosPrueba().Titulos(),
              (QStringList{QStringLiteral("Usuario invitado"), QStringLiteral("QUIRVA - Control de cuentas")}));
    shell::ventanas().MostrarPantallaSecundaria = anterior;
    core::ReiniciarConfiguracion();
}

}  // namespace
}  // namespace q9::pruebas
