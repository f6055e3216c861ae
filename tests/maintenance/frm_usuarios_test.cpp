// The user administration window offscreen: its state after activation, the refusals that
// send nothing, the list and what a click shows, the library button's return, an
// administrator's view, and the labels, navigation and key filters.
#include "usuarios_fixture.h"

#include "core/ui/controles_tema.h"
#include "maintenance/ui/instalacion.h"
#include "shell/ui/registro_actividades.h"
#include "support/ventana_modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

namespace q9::pruebas {
namespace {

using maintenance::ui::FrmUsuarios;

QStringList Entradas(const QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i) + u("=") + c->itemData(i).toString();
    return r;
}

QStringList Columna(const QTreeWidget *l, int columna)
{
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        r << l->topLevelItem(i)->text(columna);
    return r;
}

void Seleccionar(FrmUsuarios &v, const QString &login)
{
    QTreeWidgetItem *item = v.ListUsuarios->findItems(login, Qt::MatchExactly).value(0);
    ASSERT_TRUE(item) << qPrintable(login);
    v.ListUsuarios->setCurrentItem(item);
    v.ListUsuarios_Click();
}

class VentanaUsuarios : public UsuariosBD {
protected:
    void Elegir(QComboBox *c, int dato)
    {
        const int i = c->findData(dato);
        ASSERT_GE(i, 0) << dato;
        c->setCurrentIndex(i);
    }
    void LlenarNueva(const QString &login, const QString &clave, int grupo)
    {
        w->EtCrearUsuario_Click();
        w->TxtNombre->setText(u("Nombre ") + login);
        w->TxtLogin->setText(login);
        w->TxtContrasena->setText(clave);
        w->TxtConfirmar->setText(clave);
        Elegir(w->CmbGrupo, grupo);
        for (QCheckBox *c : {w->ChkAdqui, w->ChkPrestamo, w->ChkConsulta, w->ChkInventario, w->ChkServicios})
            c->setChecked(false);
        w->ChkAnalisis->setChecked(true);
    }
    // The validity as the window shows it: "indefinido" or "fecha", the date when asked,
    // and "editable" or "fija".
    QString Vigencia(bool conFecha) const
    {
        QStringList t{w->ChkIndefinido->isChecked() ? u("indefinido") : u("fecha")};
        if (conFecha)
            t << w->DtpVigencia->date().toString(Qt::ISODate);
        t << (w->DtpVigencia->isEnabled() ? u("editable") : u("fija"));
        return t.join(QLatin1Char(' '));
    }
    // Three accounts, open in the window: "ana" valid until 'infinity', "beto" with no
    // validity, "carla" until 15 June 2030.
    void TresVigencias()
    {
        UsarRoles({u("ana"), u("beto"), u("carla")});
        ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("ana"), u("c-1"), 2)).exito);
        ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("beto"), u("c-2"), 3)).exito);
        ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("carla"), u("c-3"), 4, "100001", false)).exito);
        Sql(u("UPDATE pg_authid SET rolvaliduntil = NULL WHERE rolname = 'beto'"));
        Abrir();
    }
};

TEST_F(VentanaUsuarios, EstadoTrasActivar)
{
    Sql(u("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (3, 'Norte'), (2, 'Sur')"));
    Abrir();
    EXPECT_EQ(w->windowTitle(), u("Administración de Usuarios"));
    EXPECT_EQ(w->ListUsuarios->headerItem()->text(0), u("Usuarios"));
    EXPECT_EQ(w->ListUsuarios->headerItem()->text(1), u("Vigencia"));
    EXPECT_TRUE(w->ListUsuarios->isColumnHidden(2));
    EXPECT_EQ(w->PanelSec2->property("Caption").toString(), u("Datos generales del usuario"));
    EXPECT_EQ(w->EtAnalisis->text(), u("Análisis (Procesamiento de inf.)"));
    EXPECT_EQ(w->BtnBibliotecas->text(), u("..."));
    EXPECT_TRUE(w->OptCrearUsuario->isEnabled());
    EXPECT_TRUE(w->ListUsuarios->isEnabled());
    for (QWidget *c : std::initializer_list<QWidget *>{w->TxtLogin, w->TxtContrasena, w->CmbGrupo, w->BtnBibliotecas,
                                                       w->DtpVigencia, w->ChkAnalisis, w->BtnUsuariosAceptar})
        EXPECT_FALSE(c->isEnabled()) << qPrintable(c->objectName());
    // Today's day in December.
    const QDate hoy = dialogosPrueba().Ahora().date();
    EXPECT_EQ(w->DtpVigencia->date(), QDate(hoy.year(), 12, hoy.day()));
    // Every group for a superuser; three libraries and "[Sin definir]" with 3 + 2.
    QStringList grupos = Entradas(w->CmbGrupo);
    grupos.sort();
    EXPECT_EQ(grupos, (QStringList{u("Administrador=2"), u("Superusuario=1"), u("Usuario-Nivel1=3"),
                                   u("Usuario-Nivel2=4")}));
    EXPECT_EQ(Entradas(w->CmbBibliotecas),
              (QStringList{u("Biblioteca Central=1"), u("Sur=2"), u("Norte=3"), u("[Sin definir]=5")}));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));
}

// The menu's name opens the window modally, and its first showing activates it.
TEST_F(VentanaUsuarios, SeAbrePorSuNombre)
{
    maintenance::ui::InstalarMantenimiento();
    int activaciones = 0;
    core::InstalarObservadorSQL([&](const QString &sql) {
        activaciones += sql.startsWith(u("SELECT groname FROM pg_group")) ? 1 : 0;
    });
    bool modal = false;
    const bool abierta = ConVentanaModal<FrmUsuarios>([] { shell::ui::AbrirVentanaActividad(u("FrmUsuarios")); },
                                                      [&](FrmUsuarios &v) {
                                                          modal = v.isModal();
                                                          QTimer::singleShot(100, &v, [&v] { v.BtnSalir->click(); });
                                                      });
    core::InstalarObservadorSQL({});
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(modal);
    // The activation reads the groups twice: the groups present and the group list.
    EXPECT_EQ(activaciones, 2);
}

struct CasoRechazo {
    const char *nombre;
    const char *login;
    const char *clave, *confirmacion;
    bool sinModulo;
    const char *texto;
};

class Rechazos : public VentanaUsuarios, public ::testing::WithParamInterface<CasoRechazo> {};

// Each refusal shows its box and sends nothing to the server.
TEST_P(Rechazos, MuestraSuCajaYNoEnviaNada)
{
    const CasoRechazo &c = GetParam();
    Abrir();
    LlenarNueva(u(c.login), u(c.clave), 2);
    w->TxtConfirmar->setText(u(c.confirmacion));
    if (c.sinModulo)
        w->ChkAnalisis->setChecked(false);
    const long long antes = core::ConexionBD().ContadorSentencias();
    w->BtnUsuariosAceptar_Click();
    EXPECT_EQ(core::ConexionBD().ContadorSentencias(), antes);
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u(c.texto)});
    EXPECT_TRUE(w->OptCrearUsuario->isChecked());
    EXPECT_TRUE(w->TxtLogin->isEnabled());
}

const char *const LoginNoValido = "El nombre de usuario debe tener de 1 a 10 letras sin acento, dígitos o guiones bajos";

INSTANTIATE_TEST_SUITE_P(
    Casos, Rechazos,
    ::testing::Values(
        CasoRechazo{"contrasenas_distintas", "ana", "uno", "dos", false,
                    "Por favor, verifique que las contraseñas sean iguales"},
        CasoRechazo{"sin_modulo", "ana", "uno", "uno", true, "Seleccione almenos un módulo para continuar"},
        CasoRechazo{"comilla_doble", "a\"b", "uno", "uno", false, LoginNoValido},
        CasoRechazo{"apostrofo", "a'b", "uno", "uno", false, LoginNoValido},
        CasoRechazo{"vacio", "", "uno", "uno", false, LoginNoValido},
        CasoRechazo{"once_caracteres", "abcdefghijk", "uno", "uno", false, LoginNoValido},
        CasoRechazo{"acento", "añ", "uno", "uno", false, LoginNoValido}),
    [](const auto &info) { return std::string(info.param.nombre); });

// An existing login: its two-line message after one read, the login selected, the
// operation still open.
TEST_F(VentanaUsuarios, LoginExistente)
{
    UsarRoles({u("ana")});
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("ana"), u("clave-1"), 3)).exito);
    Abrir();
    LlenarNueva(u("ana"), u("otra"), 2);
    QStringList enviadas;
    core::InstalarObservadorSQL([&](const QString &sql) { enviadas << sql; });
    w->BtnUsuariosAceptar_Click();
    core::InstalarObservadorSQL({});
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{u("El nombre de usuario que intenta crear, actualmente ya esta siendo utilizado\r\npor otro "
                            "usuario. Verifique lo anterior en inténtelo nuevamente")});
    ASSERT_EQ(enviadas.size(), 1) << qPrintable(enviadas.join(u(" | ")));
    EXPECT_TRUE(enviadas[0].startsWith(u("SELECT usename, usesysid FROM pg_user")));
    EXPECT_TRUE(w->OptCrearUsuario->isChecked());
    EXPECT_EQ(w->TxtLogin->selectedText(), u("ana"));
    EXPECT_EQ(Grupos(u("ana")), u("q9_usuario1"));
}

// Create, then delete, through the window: the boxes, the list refilled, the option
// cleared; "[Sin definir]" stores no library; a "No" to the question changes nothing.
TEST_F(VentanaUsuarios, CrearYEliminar)
{
    UsarRoles({u("ana")});
    Abrir();
    LlenarNueva(u("ana"), u("clave-1"), 3);
    w->EtIndefinido_Click();
    EXPECT_TRUE(w->ChkIndefinido->isChecked());
    EXPECT_FALSE(w->DtpVigencia->isEnabled());
    w->CmbBibliotecas->setCurrentIndex(w->CmbBibliotecas->count() - 1);
    ASSERT_EQ(w->CmbBibliotecas->currentText(), u("[Sin definir]"));
    w->TxtNombre->clear();  // no check on the full name
    w->BtnUsuariosAceptar_Click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("El usuario se ha grabado satisfactoriamente")});
    EXPECT_FALSE(w->OptCrearUsuario->isChecked());
    EXPECT_FALSE(w->TxtLogin->isEnabled());
    // The view shows the list's current account again, with the validity it has.
    const QTreeWidgetItem *mostrada = w->ListUsuarios->currentItem();
    ASSERT_TRUE(mostrada);
    EXPECT_EQ(w->ChkIndefinido->isChecked(), mostrada->text(1) == u("Indefinida"));
    EXPECT_FALSE(w->DtpVigencia->isEnabled());
    EXPECT_TRUE(Columna(w->ListUsuarios, 0).contains(u("ana")));
    EXPECT_EQ(w->EtNoUsuarios->text(), QString::number(w->ListUsuarios->topLevelItemCount()));
    EXPECT_FALSE(Valor(u("SELECT idbiblioteca FROM catalogos.analistas WHERE usuario = 'ana'")).isValid());
    EXPECT_EQ(Valor(u("SELECT nombre FROM catalogos.analistas WHERE usuario = 'ana'")), QVariant(QString()));
    EXPECT_EQ(Valor(u("SELECT rolvaliduntil = 'infinity' FROM pg_roles WHERE rolname = 'ana'")).toString(), u("t"));

    // Shown again: no library gives "[Sin definir]"; the password boxes stay empty.
    Seleccionar(*w, u("ana"));
    EXPECT_EQ(w->CmbBibliotecas->currentText(), u("[Sin definir]"));
    EXPECT_EQ(w->CmbGrupo->currentData().toInt(), 3);
    EXPECT_TRUE(w->ChkAnalisis->isChecked());
    EXPECT_FALSE(w->ChkAdqui->isChecked());
    EXPECT_TRUE(w->TxtContrasena->text().isEmpty());

    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
    w->EtEliminarUsuario_Click();
    w->BtnUsuariosAceptar_Click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{maintenance::PreguntaEliminar()});
    EXPECT_FALSE(w->OptEliminarUsuario->isChecked());
    EXPECT_FALSE(w->BtnUsuariosAceptar->isEnabled());
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'ana'")).toInt(), 1);

    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    Seleccionar(*w, u("ana"));
    w->EtEliminarUsuario_Click();
    w->BtnUsuariosAceptar_Click();
    EXPECT_EQ(dialogosPrueba().Textos(),
              (QStringList{maintenance::PreguntaEliminar(),
                           u("El usuario \" ana \" ha sido eliminado de la base de datos")}));
    EXPECT_FALSE(Columna(w->ListUsuarios, 0).contains(u("ana")));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_roles WHERE rolname = 'ana'")).toInt(), 0);
}

// Validity: none and 'infinity' read "Indefinida", a date its regional form; a click
// shows the account.
TEST_F(VentanaUsuarios, ListaYCuentaMostrada)
{
    ASSERT_NO_FATAL_FAILURE(TresVigencias());
    QStringList filas;
    for (int i = 0; i < w->ListUsuarios->topLevelItemCount(); ++i)
        filas << w->ListUsuarios->topLevelItem(i)->text(0) + u("=") + w->ListUsuarios->topLevelItem(i)->text(1);
    filas.sort();
    EXPECT_EQ(filas, (QStringList{u("ana=Indefinida"), u("beto=Indefinida"),
                                  u("carla=") + QLocale(QLocale::Spanish, QLocale::Mexico)
                                                    .toString(QDate(2030, 6, 15), QLocale::ShortFormat)}));
    EXPECT_EQ(w->EtNoUsuarios->text(), u("3"));

    // A second click on the sorted column reverses it; a refill keeps that order.
    w->ListUsuarios_ColumnClick(0);
    w->ListUsuarios_ColumnClick(0);
    EXPECT_EQ(Columna(w->ListUsuarios, 0), (QStringList{u("carla"), u("beto"), u("ana")}));
    w->LlenarListaUsuarios();
    EXPECT_EQ(Columna(w->ListUsuarios, 0), (QStringList{u("carla"), u("beto"), u("ana")}));

    Seleccionar(*w, u("carla"));
    EXPECT_EQ(w->TxtLogin->text(), u("carla"));
    EXPECT_EQ(w->TxtNombre->text(), u("Nombre de carla"));
    EXPECT_EQ(w->CmbGrupo->currentData().toInt(), 4);
    EXPECT_EQ(w->CmbBibliotecas->currentData().toInt(), 1);
    EXPECT_EQ(w->DtpVigencia->date(), QDate(2030, 6, 15));
    EXPECT_TRUE(w->ChkAdqui->isChecked());
    EXPECT_TRUE(w->ChkServicios->isChecked());
    EXPECT_FALSE(w->ChkAnalisis->isChecked());

    // Modifying an account without end shows "Indefinido" checked.
    Seleccionar(*w, u("ana"));
    w->EtModificarUsuario_Click();
    EXPECT_TRUE(w->ChkIndefinido->isChecked());
    EXPECT_FALSE(w->DtpVigencia->isEnabled());
    EXPECT_EQ(w->LoginAnterior, u("ana"));
    EXPECT_EQ(w->IdGrupoAnterior, 2);
    w->BtnCancelar_Click();
    EXPECT_FALSE(w->OptModificarUsuario->isChecked());
    EXPECT_TRUE(w->ChkIndefinido->isChecked()) << "the view shows the account again";
    EXPECT_FALSE(w->TxtLogin->isEnabled());
}

// The read-only view shows the validity the account has, as the list does, whatever was
// shown before: "Indefinido" ticked for 'infinity' and for none, else unticked with the
// date; the date is never editable there. A change starts from what the view showed.
TEST_F(VentanaUsuarios, LaVistaMuestraLaVigenciaDeLaCuenta)
{
    ASSERT_NO_FATAL_FAILURE(TresVigencias());
    const auto vista = [this] { return Vigencia(true); };
    // 'infinity' reads as the last day of 9999; no validity leaves the date as it was.
    const struct {
        const char *login;
        const char *esperada;
    } pasos[] = {
        {"carla", "fecha 2030-06-15 fija"},    {"beto", "indefinido 2030-06-15 fija"},
        {"ana", "indefinido 9999-12-31 fija"}, {"carla", "fecha 2030-06-15 fija"},
        {"ana", "indefinido 9999-12-31 fija"}, {"beto", "indefinido 9999-12-31 fija"},
    };
    for (const auto &p : pasos) {
        Seleccionar(*w, u(p.login));
        EXPECT_EQ(vista(), u(p.esperada)) << p.login;
    }

    // Changing a dated account after one without end, and back.
    Seleccionar(*w, u("carla"));
    w->EtModificarUsuario_Click();
    EXPECT_EQ(vista(), u("fecha 2030-06-15 editable"));
    w->BtnCancelar_Click();
    EXPECT_EQ(vista(), u("fecha 2030-06-15 fija"));
    Seleccionar(*w, u("ana"));
    w->EtModificarUsuario_Click();
    EXPECT_EQ(vista(), u("indefinido 9999-12-31 fija"));
    w->BtnCancelar_Click();
    EXPECT_EQ(vista(), u("indefinido 9999-12-31 fija"));
    // The delete option shows the account the same way.
    w->EtEliminarUsuario_Click();
    EXPECT_EQ(vista(), u("indefinido 9999-12-31 fija"));
    w->BtnCancelar_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));
}

// A new account starts with a date to choose, whatever the view or a change showed before:
// after an account without end, the one created ends on the date chosen.
TEST_F(VentanaUsuarios, CrearTrasUnaCuentaSinFinEmpiezaConFecha)
{
    ASSERT_NO_FATAL_FAILURE(TresVigencias());
    UsarRoles({u("dora")});
    const auto estado = [this] { return Vigencia(false); };
    // From a change of an account without end, straight to a creation, and back to the view.
    Seleccionar(*w, u("beto"));
    w->EtModificarUsuario_Click();
    ASSERT_EQ(estado(), u("indefinido fija"));
    w->EtCrearUsuario_Click();
    EXPECT_EQ(estado(), u("fecha editable"));
    w->BtnCancelar_Click();
    EXPECT_EQ(estado(), u("indefinido fija")) << "the view shows beto again";

    // From the view of an account without end.
    Seleccionar(*w, u("ana"));
    ASSERT_EQ(estado(), u("indefinido fija"));
    LlenarNueva(u("dora"), u("c-4"), 3);
    EXPECT_EQ(estado(), u("fecha editable"));
    w->DtpVigencia->setDate(QDate(2031, 3, 20));
    w->BtnUsuariosAceptar_Click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("El usuario se ha grabado satisfactoriamente")});
    EXPECT_EQ(Valor(u("SELECT to_char(rolvaliduntil, 'YYYY-MM-DD') FROM pg_roles WHERE rolname = 'dora'")).toString(),
              u("2031-03-20"));
    const QTreeWidgetItem *dora = w->ListUsuarios->findItems(u("dora"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(dora);
    EXPECT_EQ(dora->text(1),
              QLocale(QLocale::Spanish, QLocale::Mexico).toString(QDate(2031, 3, 20), QLocale::ShortFormat));
    // Shown afterwards, each account with its own validity.
    Seleccionar(*w, u("dora"));
    EXPECT_EQ(estado(), u("fecha fija"));
    EXPECT_EQ(w->DtpVigencia->date(), QDate(2031, 3, 20));
    Seleccionar(*w, u("ana"));
    EXPECT_EQ(estado(), u("indefinido fija"));
}

// A validity is the last day the account works: it ends at that day's last instant in this
// computer's time zone, whatever the server's, and the list and the view show that day.
// Today logs in; yesterday, the way to switch an account off, does not. Created and
// changed, through the accounts' functions and through a superuser's own statements.
TEST_F(VentanaUsuarios, LaVigenciaLlegaAlFinDelDia)
{
    UsarRoles({u("vsup"), u("vdos")});
    Abrir();
    const auto reponer = qScopeGuard([] { core::ConexionBD().Ejecutar(u("RESET TimeZone")); });
    const QDate hoy = QDate::currentDate();
    const struct {
        const char *login;
        int grupo;  // 0: a change of the account
        const char *zona;  // the server's, for the program's session (UTC-12, UTC+14)
        int dias;  // from today
        bool entra;
    } pasos[] = {
        {"vsup", 1, "Etc/GMT+12", 0, true},  {"vdos", 4, "Etc/GMT-14", 0, true},
        {"vsup", 0, "Etc/GMT-14", -1, false}, {"vdos", 0, "Etc/GMT+12", -1, false},
        {"vsup", 0, "Etc/GMT+12", 0, true},  {"vdos", 0, "Etc/GMT-14", 0, true},
    };
    for (const auto &p : pasos) {
        SCOPED_TRACE(std::string(p.login) + " " + p.zona + " " + std::to_string(p.dias));
        ASSERT_TRUE(core::ConexionBD().Ejecutar(u("SET TimeZone = '%1'").arg(u(p.zona))).ok);
        const QDate fecha = hoy.addDays(p.dias);
        dialogosPrueba().Limpiar();
        if (p.grupo != 0) {
            LlenarNueva(u(p.login), u("Clave-1"), p.grupo);
        } else {
            Seleccionar(*w, u(p.login));
            w->EtModificarUsuario_Click();
        }
        ASSERT_FALSE(w->ChkIndefinido->isChecked());
        w->DtpVigencia->setDate(fecha);
        w->BtnUsuariosAceptar_Click();
        EXPECT_EQ(dialogosPrueba().Textos(), QStringList{p.grupo != 0 ? u("El usuario se ha grabado satisfactoriamente")
                                                                      : u("El usuario se ha modificado correctamente")});
        const QDateTime fin(fecha.addDays(1), QTime(0, 0));
        EXPECT_EQ(Valor(u("SELECT extract(epoch FROM rolvaliduntil)::text FROM pg_roles WHERE rolname = '%1'")
                            .arg(u(p.login)))
                      .toString(),
                  QString::number(fin.toSecsSinceEpoch() - 1) + u(".999999"));
        const QTreeWidgetItem *item = w->ListUsuarios->findItems(u(p.login), Qt::MatchExactly).value(0);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(1), QLocale(QLocale::Spanish, QLocale::Mexico).toString(fecha, QLocale::ShortFormat));
        Seleccionar(*w, u(p.login));
        EXPECT_EQ(w->DtpVigencia->date(), fecha);
        EXPECT_EQ(Entra(u(p.login), u("Clave-1")), p.entra);
    }
}

// Every control of the three panels lies whole inside its panel, below its caption.
TEST(VentanaUsuariosSinBase, CadaControlCabeEnSuPanel)
{
    FrmUsuarios v;
    for (QWidget *panel : std::initializer_list<QWidget *>{v.PanelSec1, v.PanelSec2, v.PanelSec3}) {
        const int borde = panel->property("BorderWidth").toInt();
        const int arriba = panel->property("HeaderShow").toBool() ? panel->property("HeaderHeight").toInt() : borde;
        const QRect dentro = panel->rect().adjusted(borde, arriba, -borde, -borde);
        for (QWidget *c : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(dentro.contains(c->geometry()))
                << qPrintable(c->objectName()) << " " << c->geometry().bottom() << " > " << dentro.bottom();
    }
}

// The library button opens the catalogue window modally for "analisis"; on its return the
// window is activated again and the library list holds the new library.
TEST_F(VentanaUsuarios, VolverDelCatalogoRellenaLasListas)
{
    bool abierta = false;
    shell::ui::RegistrarActividad(u("FrmCatalogosOld"), [&] {
        auto *d = new QDialog;
        QTimer::singleShot(0, d, [&, d] {
            abierta = d->isModal() && d->isVisible();
            Sql(u("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (7, 'Nueva')"));
            d->accept();
        });
        return d;
    });
    Abrir();
    w->EtCrearUsuario_Click();
    w->BtnBibliotecas->click();
    shell::ui::QuitarRegistroActividad(u("FrmCatalogosOld"));
    EXPECT_TRUE(abierta);
    EXPECT_EQ(shell::sesionShell().ModuloCatalogos, u("analisis"));
    EXPECT_EQ(Entradas(w->CmbBibliotecas),
              (QStringList{u("Biblioteca Central=1"), u("Nueva=7"), u("[Sin definir]=4")}));
    EXPECT_EQ(w->CmbBibliotecas->currentIndex(), 0);
}

// An administrator sees no superuser account and no "Superusuario" entry, and cannot make
// one: the window refuses code 1 without SQL, and the server refuses a raw grant.
TEST_F(VentanaUsuarios, AdministradorSinSuperusuarios)
{
    UsarRoles({u("jefe"), u("sup1"), u("ana")});
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("sup1"), u("c-1"), 1)).exito);
    ASSERT_TRUE(maintenance::CrearUsuario(Cuenta(u("ana"), u("c-2"), 3)).exito);
    CrearLogin(u("jefe"), u("c-jefe"), u("q9_admin"));
    Sql(u("ALTER ROLE jefe CREATEROLE"));
    QString error;
    ASSERT_TRUE(core::conServidor(Servidor().Cadena(NombreBD(), u("jefe"), u("c-jefe")), error)) << qPrintable(error);
    core::sesion().NivelUsuario = u("ADMINISTRADOR");
    shell::sesionShell().UsuarioLogin = u("jefe");
    Abrir();
    EXPECT_FALSE(w->EsSuperusuario());
    EXPECT_EQ(Columna(w->ListUsuarios, 0), QStringList{u("ana")});
    EXPECT_EQ(w->CmbGrupo->findData(1), -1);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));

    LlenarNueva(u("otro"), u("c-3"), 2);
    w->CmbGrupo->addItem(u("Superusuario"), 1);
    Elegir(w->CmbGrupo, 1);
    w->ChkAnalisis->setChecked(true);
    const long long antes = core::ConexionBD().ContadorSentencias();
    w->BtnUsuariosAceptar_Click();
    EXPECT_EQ(core::ConexionBD().ContadorSentencias(), antes);
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{maintenance::TextoSinPermisos});
    EXPECT_FALSE(core::ConexionBD().Ejecutar(u("GRANT q9_super TO jefe")).ok);
    EXPECT_EQ(Grupos(u("jefe")), u("q9_admin"));
}

// Without a database: labels toggle their boxes, the group entry at index 0 checks every
// module only while creating, navigation stops at both ends, and the key filters.
TEST(VentanaUsuariosSinBase, EtiquetasNavegacionYTeclas)
{
    FrmUsuarios v;
    v.EtModulo_Click(v.ChkConsulta);
    EXPECT_TRUE(v.ChkConsulta->isChecked());
    v.EtModulo_Click(v.ChkConsulta);
    EXPECT_FALSE(v.ChkConsulta->isChecked());
    v.ChkIndefinido->setChecked(true);
    EXPECT_FALSE(v.DtpVigencia->isEnabled());
    v.EtIndefinido_Click();
    EXPECT_FALSE(v.ChkIndefinido->isChecked());
    EXPECT_TRUE(v.DtpVigencia->isEnabled());

    v.CmbGrupo->addItem(u("Administrador"), 2);
    v.CmbGrupo->addItem(u("Usuario-Nivel1"), 3);
    v.OptModificarUsuario->setChecked(true);
    v.CmbGrupo->setCurrentIndex(1);
    v.CmbGrupo->setCurrentIndex(0);
    EXPECT_FALSE(v.ChkAdqui->isChecked());
    v.OptCrearUsuario->setChecked(true);
    v.CmbGrupo->setCurrentIndex(1);
    v.CmbGrupo->setCurrentIndex(0);
    EXPECT_TRUE(v.ChkAdqui->isChecked() && v.ChkServicios->isChecked());
    v.CmbGrupo->setCurrentIndex(1);
    EXPECT_FALSE(v.ChkAdqui->isChecked() || v.ChkServicios->isChecked());

    v.BtnPrimero_Click();  // an empty list: nothing
    for (const char *l : {"uno", "dos", "tres"})
        v.ListUsuarios->addTopLevelItem(new QTreeWidgetItem(QStringList{u(l)}));
    auto actual = [&] { return v.ListUsuarios->currentItem() ? v.ListUsuarios->currentItem()->text(0) : QString(); };
    v.BtnFinal_Click();
    EXPECT_EQ(actual(), u("tres"));
    v.BtnSiguiente_Click();
    EXPECT_EQ(actual(), u("tres"));
    v.BtnAnterior_Click();
    EXPECT_EQ(actual(), u("dos"));
    v.BtnPrimero_Click();
    v.BtnAnterior_Click();
    EXPECT_EQ(actual(), u("uno"));

    auto teclear = [](QLineEdit *t, const QString &texto) {
        for (const QChar c : texto) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(t, &e);
        }
    };
    v.TxtLogin->setEnabled(true);
    teclear(v.TxtLogin, u("añ'_B9 \"x"));
    EXPECT_EQ(v.TxtLogin->text(), u("a_B9x"));
    v.TxtContrasena->setEnabled(true);
    dialogosPrueba().Limpiar();
    teclear(v.TxtContrasena, u("a{b}ñ"));
    EXPECT_EQ(v.TxtContrasena->text(), u("abñ"));
    EXPECT_EQ(dialogosPrueba().beeps, 2);
    EXPECT_EQ(dialogosPrueba().Textos(), (QStringList{u("Caracter no válido, favor de ingresar otro"),
                                                      u("Caracter no válido, favor de ingresar otro")}));
}

// Closing is refused while the groups are being set up.
TEST(VentanaUsuariosSinBase, NoCierraMientrasInicializa)
{
    FrmUsuarios v;
    int cerrada = 0;
    QObject::connect(&v, &QDialog::rejected, [&] { ++cerrada; });
    v.InicializandoPermisos = true;
    v.reject();
    EXPECT_EQ(cerrada, 0);
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{u("Espere un momento por favor, en estos momentos se estan\r\ninicializando los permisos de "
                            "acceso al servidor de base\r\nde datos.")});
    v.InicializandoPermisos = false;
    v.reject();
    EXPECT_EQ(cerrada, 1);
}

}  // namespace
}  // namespace q9::pruebas
