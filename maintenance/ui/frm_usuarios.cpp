/*
 * Lists database accounts in a modal window and lets the user create, modify or delete one. The
 * constructor only builds and themes the controls; the database work waits for the first show,
 * when Form_Activate prepares groups and permissions and then fills the list and combos. The
 * checked radio option is the form's mode: with neither create nor modify checked,
 * ListUsuarios_Click copies the current account into the locked fields. BtnUsuariosAceptar_Click
 * gathers the fields, has them verified and runs the operation of that mode. Both the loading and
 * the operations process events midway, so m_activando and m_ocupado keep them from being entered
 * twice.
 */
#include "maintenance/ui/frm_usuarios.h"

#include "core/clave.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listview.h"
#include "core/ui/temas_ui.h"
#include "core/utilidades.h"
#include "maintenance/usuarios.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

namespace q9::maintenance::ui {

using core::Botones;
using core::Etiqueta;
using core::Icono;
using core::Poner;
using core::tw;

namespace {

const QString Formulario = QStringLiteral("FrmUsuarios");
// Entries of the library list that name no library.
constexpr int RolSinBiblioteca = Qt::UserRole + 2;

// Literals with accents or ñ must pass through here, because fromLatin1 would turn each of their
// UTF-8 bytes into a separate character.
QString Texto(const char *s) { return QString::fromUtf8(s); }

// Shows one message with a single accept button. Callers that name no icon get the critical one,
// as a rejected form does.
void Mensaje(const QString &texto, Icono icono = Icono::Critico)
{
    core::dialogos().Mensaje(texto, Botones::Aceptar, icono);
}

// An account without end: no validity, or 'infinity' (which reads as no date).
bool VigenciaIndefinida(const core::Recordset &rs)
{
    // The type test is what catches 'infinity': the field is then not null, yet it does not arrive
    // as a QDateTime.
    return rs.EsNulo(QStringLiteral("valuntil"))
           || rs.Campo(QStringLiteral("valuntil")).typeId() != QMetaType::QDateTime;
}

// The validity as the list shows it: "Indefinida" for none and for 'infinity'.
QString TextoVigencia(const core::Recordset &rs)
{
    // This test has to come first, since a value without a date would format as an invalid one
    // below.
    if (VigenciaIndefinida(rs))
        return QStringLiteral("Indefinida");
    return core::LocaleRegional().toString(rs.Campo(QStringLiteral("valuntil")).toDateTime().date(),
                                           QLocale::ShortFormat);
}

// With no current row the answer is 0, not -1, so the next button then goes to row 1 and the
// previous button asks for -1, which SeleccionarFila raises to 0.
int filaActual(QTreeWidget *lista)
{
    QTreeWidgetItem *item = lista->currentItem();
    return item ? lista->indexOfTopLevelItem(item) : 0;
}

}  // namespace

// Construir must run before Form_Load, which themes and sizes the controls it creates. Nothing
// here queries the database.
FrmUsuarios::FrmUsuarios(QWidget *parent) : QDialog(parent)
{
    setObjectName(Formulario);
    setWindowTitle(Texto("Administración de Usuarios"));
    core::DialogoFijo(this, 9960, 7860);
    setFont(QFont(QStringLiteral("Tahoma"), 8.25));
    setModal(true);
    Construir();
    Form_Load();
}

FrmUsuarios::~FrmUsuarios() = default;

// Creates the controls, groups those that are enabled together, and only then connects signals, so
// the setup above the connections triggers no handler.
void FrmUsuarios::Construir()
{
    ImgCabecera = Poner(new QLabel(this), QStringLiteral("ImgCabecera"), tw(0, -120, 9960, 900));
    PanelCentral = Poner(new core::MyFrame(this), QStringLiteral("PanelCentral"), tw(360, 780, 9240, 6000));

    ListUsuarios = Poner(new QTreeWidget(PanelCentral), QStringLiteral("ListUsuarios"), tw(120, 120, 2900, 4920));
    ListUsuarios->setRootIsDecorated(false);
    ListUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    ListUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListUsuarios->header()->setSectionsClickable(true);
    ListUsuarios->setColumnCount(0);
    // The button is taken by reference to the member pointer, so each call both creates the button
    // and stores it in its field.
    auto navegar = [&](core::MyButton *&b, const char *nombre, const char *texto, int x) {
        b = Poner(new core::MyButton(Texto(texto), PanelCentral), QString::fromLatin1(nombre), tw(x, 5160, 600, 330));
    };
    navegar(BtnPrimero, "BtnPrimero", "|<", 120);
    navegar(BtnAnterior, "BtnAnterior", "<", 780);
    navegar(BtnSiguiente, "BtnSiguiente", ">", 1440);
    navegar(BtnFinal, "BtnFinal", ">|", 2100);
    EtUsuarios = Etiqueta(PanelCentral, QStringLiteral("EtUsuarios"), QStringLiteral("Usuarios:"),
                          tw(120, 5640, 900, 255));
    EtNoUsuarios = Etiqueta(PanelCentral, QStringLiteral("EtNoUsuarios"), QStringLiteral("0"), tw(1080, 5640, 900, 255));

    PanelSec1 = Poner(new core::MyFrame(PanelCentral), QStringLiteral("PanelSec1"), tw(3180, 120, 5940, 780));
    // The radio button has no text of its own. Its caption is a separate label, which is why
    // eventFilter has to turn a click on the label into a choice of the option.
    auto opcion = [&](QRadioButton *&o, QLabel *&e, const char *nombre, const char *etiqueta, const char *texto, int x) {
        o = Poner(new QRadioButton(PanelSec1), QString::fromLatin1(nombre), tw(x, 420, 255, 255));
        e = Etiqueta(PanelSec1, QString::fromLatin1(etiqueta), Texto(texto), tw(x + 300, 420, 1500, 255));
    };
    opcion(OptCrearUsuario, EtCrearUsuario, "OptCrearUsuario", "EtCrearUsuario", "Crear Usuario", 240);
    opcion(OptModificarUsuario, EtModificarUsuario, "OptModificarUsuario", "EtModificarUsuario", "Modificar Usuario",
           2160);
    opcion(OptEliminarUsuario, EtEliminarUsuario, "OptEliminarUsuario", "EtEliminarUsuario", "Eliminar Usuario", 4080);

    PanelSec2 = Poner(new core::MyFrame(PanelCentral), QStringLiteral("PanelSec2"), tw(3180, 1020, 5940, 2880));
    // Seven rows below the panel's caption, the last clear of its bottom edge.
    constexpr int paso = 345;
    // Top of the next row, advanced by 345 after each one: 420, 765, 1110 and 1455 for the text
    // boxes, 1800 for the group, 2145 for the library and 2490 for the validity. The last ends at
    // 2490 + 315 = 2805, inside the panel's 2880.
    int fila = 420;
    auto campo = [&](QLineEdit *&t, const char *etiqueta, const char *nombre, const char *texto) {
        Etiqueta(PanelSec2, QString::fromLatin1(etiqueta), Texto(texto), tw(240, fila + 30, 1560, 255));
        // The object name goes through Texto and not fromLatin1 because one of the names contains
        // ñ.
        t = Poner(new QLineEdit(PanelSec2), Texto(nombre), tw(1860, fila, 3840, 315));
        fila += paso;
    };
    campo(TxtNombre, "EtNombre", "TxtNombre", "Nombre Completo:");
    campo(TxtLogin, "EtLogin", "TxtLogin", "Nombre de Usuario:");
    campo(TxtContrasena, "EtContrasena", "TxtContraseña", "Contraseña:");
    campo(TxtConfirmar, "EtConfirmar", "TxtConfirmar", "Confirmar:");
    TxtNombre->setMaxLength(100);
    TxtContrasena->setEchoMode(QLineEdit::Password);
    TxtConfirmar->setEchoMode(QLineEdit::Password);
    Etiqueta(PanelSec2, QStringLiteral("EtGrupo"), QStringLiteral("Grupo:"), tw(240, fila + 30, 1560, 255));
    CmbGrupo = Poner(new QComboBox(PanelSec2), QStringLiteral("CmbGrupo"), tw(1860, fila, 3840, 315));
    fila += paso;
    Etiqueta(PanelSec2, QStringLiteral("EtBiblioteca"), QStringLiteral("Biblioteca:"), tw(240, fila + 30, 1560, 255));
    CmbBibliotecas = Poner(new QComboBox(PanelSec2), QStringLiteral("CmbBibliotecas"), tw(1860, fila, 3360, 315));
    BtnBibliotecas =
        Poner(new core::MyButton(QStringLiteral("..."), PanelSec2), QStringLiteral("BtnBibliotecas"), tw(5280, fila, 420, 315));
    fila += paso;
    Etiqueta(PanelSec2, QStringLiteral("EtVigencia"), QStringLiteral("Vigencia:"), tw(240, fila + 30, 1560, 255));
    DtpVigencia = Poner(new QDateEdit(PanelSec2), QStringLiteral("DtpVigencia"), tw(1860, fila, 1800, 315));
    DtpVigencia->setCalendarPopup(true);
    DtpVigencia->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The same date ListUsuarios_Click shows for an account valid until 'infinity'; a lower
    // maximum would clamp it.
    DtpVigencia->setMaximumDate(QDate(9999, 12, 31));
    ChkIndefinido = Poner(new QCheckBox(PanelSec2), QStringLiteral("ChkIndefinido"), tw(3780, fila + 30, 255, 255));
    EtIndefinido = Etiqueta(PanelSec2, QStringLiteral("EtIndefinido"), QStringLiteral("Indefinido"),
                            tw(4080, fila + 30, 1200, 255));

    PanelSec3 = Poner(new core::MyFrame(PanelCentral), QStringLiteral("PanelSec3"), tw(3180, 4020, 5940, 1260));
    // The order of these rows is the order of m_modulos, and so the position of each module in the
    // stored digits and in DatosCuenta. Moving a row would change which permission a box stands
    // for. The loops read NumModulos rows, so the two must grow together.
    const struct {
        QCheckBox **caja;
        QLabel **etiqueta;
        const char *nombre, *nombreEtiqueta, *texto;
    } modulos[] = {
        {&ChkAdqui, &EtAdqui, "ChkAdqui", "EtAdqui", "Adquisiciones (Compras)"},
        {&ChkPrestamo, &EtPrestamo, "ChkPrestamo", "EtPrestamo", "Préstamo (Circulación)"},
        {&ChkConsulta, &EtConsulta, "ChkConsulta", "EtConsulta", "Consultas"},
        {&ChkInventario, &EtInventario, "ChkInventario", "EtInventario", "Inventario"},
        {&ChkAnalisis, &EtAnalisis, "ChkAnalisis", "EtAnalisis", "Análisis (Procesamiento de inf.)"},
        {&ChkServicios, &EtServicios, "ChkServicios", "EtServicios", "Servicios Bibliotecarios"},
    };
    for (int i = 0; i < NumModulos; ++i) {
        // The first three modules go in the left column and the rest in the right: for i = 4, x is
        // 3000 and y is 390 + 1 * 270 = 660.
        const int x = i < 3 ? 240 : 3000, y = 390 + (i % 3) * 270;
        *modulos[i].caja = Poner(new QCheckBox(PanelSec3), QString::fromLatin1(modulos[i].nombre), tw(x, y, 255, 255));
        *modulos[i].etiqueta = Etiqueta(PanelSec3, QString::fromLatin1(modulos[i].nombreEtiqueta),
                                        Texto(modulos[i].texto), tw(x + 300, y, 2400, 255));
        m_modulos[size_t(i)] = *modulos[i].caja;
    }

    BtnUsuariosAceptar = Poner(new core::MyButton(QStringLiteral("&Aceptar"), PanelCentral),
                               QStringLiteral("BtnUsuariosAceptar"), tw(5880, 5400, 1500, 420));
    BtnCancelar = Poner(new core::MyButton(QStringLiteral("&Cancelar"), PanelCentral), QStringLiteral("BtnCancelar"),
                        tw(7560, 5400, 1500, 420));
    BtnSalir = Poner(new core::MyButton(QStringLiteral("&Salir"), this), QStringLiteral("BtnSalir"),
                     tw(8100, 6900, 1500, 420));

    // Everything that is usable only while an option is being carried out, including the accept
    // and cancel buttons. Code that disables this group and still needs those two buttons must
    // enable them again afterwards.
    m_edicion = {TxtLogin, TxtContrasena, TxtConfirmar, TxtNombre,          CmbGrupo,    CmbBibliotecas,
                 BtnBibliotecas, DtpVigencia, ChkIndefinido, EtIndefinido, BtnUsuariosAceptar, BtnCancelar};
    // The boxes and their labels exist only after the loop above has created them. The labels are
    // included because eventFilter ignores clicks on a disabled one.
    for (int i = 0; i < NumModulos; ++i)
        m_edicion << m_modulos[size_t(i)] << *modulos[i].etiqueta;
    // Disabled at design time.
    for (QWidget *w : std::as_const(m_edicion))
        w->setEnabled(false);
    // What stays locked until Form_Activate has loaded the data: the three options, their labels
    // and the list itself.
    m_acciones = {OptCrearUsuario,    OptModificarUsuario, OptEliminarUsuario, EtCrearUsuario,
                  EtModificarUsuario, EtEliminarUsuario,  ListUsuarios};
    HabilitarAcciones(false);

    // itemClicked comes from the mouse alone. Code that changes the current row, and the arrow
    // keys, must call ListUsuarios_Click themselves to refresh the fields.
    connect(ListUsuarios, &QTreeWidget::itemClicked, this, [this] { ListUsuarios_Click(); });
    connect(ListUsuarios->header(), &QHeaderView::sectionClicked, this, &FrmUsuarios::ListUsuarios_ColumnClick);
    // clicked is not emitted by setChecked, so code can tick or clear an option without starting
    // its action.
    connect(OptCrearUsuario, &QRadioButton::clicked, this, &FrmUsuarios::OptCrearUsuario_Click);
    connect(OptModificarUsuario, &QRadioButton::clicked, this, &FrmUsuarios::OptModificarUsuario_Click);
    connect(OptEliminarUsuario, &QRadioButton::clicked, this, &FrmUsuarios::OptEliminarUsuario_Click);
    // Unlike clicked, this signal also fires when code changes the index, which is why some
    // callers block the combo's signals and call the handler once themselves.
    connect(CmbGrupo, &QComboBox::currentIndexChanged, this, &FrmUsuarios::CmbGrupo_Click);
    // toggled also fires for changes made by code, so each real change of the box enables or
    // disables the date, even when the fields should be locked. Those callers must disable the
    // date afterwards.
    connect(ChkIndefinido, &QCheckBox::toggled, this, &FrmUsuarios::ChkIndefinido_Click);
    connect(BtnUsuariosAceptar, &core::MyButton::clicked, this, &FrmUsuarios::BtnUsuariosAceptar_Click);
    connect(BtnPrimero, &core::MyButton::clicked, this, &FrmUsuarios::BtnPrimero_Click);
    connect(BtnAnterior, &core::MyButton::clicked, this, &FrmUsuarios::BtnAnterior_Click);
    connect(BtnSiguiente, &core::MyButton::clicked, this, &FrmUsuarios::BtnSiguiente_Click);
    connect(BtnFinal, &core::MyButton::clicked, this, &FrmUsuarios::BtnFinal_Click);
    connect(BtnCancelar, &core::MyButton::clicked, this, &FrmUsuarios::BtnCancelar_Click);
    connect(BtnSalir, &core::MyButton::clicked, this, &FrmUsuarios::BtnSalir_Click);
    connect(BtnBibliotecas, &core::MyButton::clicked, this, &FrmUsuarios::BtnBibliotecas_Click);

    // The filter sees keys and focus before these controls do; the labels below need it because a
    // QLabel has no click signal.
    for (QWidget *w : {static_cast<QWidget *>(TxtLogin), static_cast<QWidget *>(TxtContrasena),
                       static_cast<QWidget *>(TxtConfirmar), static_cast<QWidget *>(TxtNombre),
                       static_cast<QWidget *>(ListUsuarios)})
        w->installEventFilter(this);
    for (QLabel *e : {EtCrearUsuario, EtModificarUsuario, EtEliminarUsuario, EtIndefinido, EtAdqui, EtPrestamo,
                      EtConsulta, EtInventario, EtAnalisis, EtServicios})
        e->installEventFilter(this);
}

// Applies the theme, names the list's columns and takes from the session what Form_Activate will
// need.
void FrmUsuarios::Form_Load()
{
    core::AplicarTemaPanelSinEncabezado(PanelCentral);
    core::AplicarTemaPanel(PanelSec1, QStringLiteral("Acciones"), false, false);
    core::AplicarTemaPanel(PanelSec2, QStringLiteral("Datos generales del usuario"), false, false);
    core::AplicarTemaPanel(PanelSec3, Texto("Módulos"), false, false);
    core::AplicarTemaBotones(this);
    // The header image is stretched to the dialog's final width and keeps the negative top it was
    // created with.
    ImgCabecera->setGeometry(0, tw(-120), width(), ImgCabecera->height());
    QPalette p = palette();
    p.setColor(QPalette::Window, core::ColorVB(11571062));
    setPalette(p);
    setAutoFillBackground(true);
    QCoreApplication::processEvents();

    ListUsuarios->setHeaderLabels({QStringLiteral("Usuarios"), QStringLiteral("Vigencia"), QStringLiteral("id")});
    ListUsuarios->setColumnWidth(0, tw(1390));
    ListUsuarios->setColumnWidth(1, tw(1300));
    // The hidden third column carries idanalista with its row, so the id stays right after
    // sorting. BtnUsuariosAceptar_Click reads it back when an account is modified.
    ListUsuarios->setColumnHidden(2, true);

    // Of the password only whether one was typed is kept.
    m_login = shell::sesionShell().UsuarioLogin;
    m_passwordTecleada = !shell::sesionShell().PasswordLogin.isEmpty();
}

// A dialog can be shown more than once, but only the first show starts the loading. The zero timer
// puts it off until control returns to the event loop, after this event has been handled.
void FrmUsuarios::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_activada) {
        m_activada = true;
        QTimer::singleShot(0, this, &FrmUsuarios::Form_Activate);
    }
}

// Loads everything the form shows, in order: groups, permissions, accounts, combos, and last the
// fields of the current account. It runs on the first show and again on the return from the
// catalogue window.
void FrmUsuarios::Form_Activate()
{
    if (m_activando)
        return;
    // Events are processed several times below, so a second call could arrive before this one
    // ends. The flag is lowered on the last line, and a new early return in between would have to
    // lower it too.
    m_activando = true;
    m_activada = true;
    const QDate hoy = core::dialogos().Ahora().date();
    // The proposed validity is today's day in December of this year: on 15 March 2024 it is 15
    // December 2024. December has 31 days, so the date exists for every day of the month.
    DtpVigencia->setDate(QDate(hoy.year(), 12, hoy.day()));

    HabilitarAcciones(false);

    // Groups: a superuser creates those missing; anyone else is told which are missing and
    // nothing is created or granted.
    m_esSuperusuario = EsSuperusuarioActual();
    const QStringList faltantes = GruposFaltantes(GruposPresentes());
    // False only when groups are missing and the user cannot create them. Permissions are then
    // left alone, though the accounts are still listed.
    const bool preparar = faltantes.isEmpty() || m_esSuperusuario;
    if (!faltantes.isEmpty()) {
        if (m_esSuperusuario) {
            // From here until the end of the activation CerrarPermitido refuses to close the
            // window. It is raised only when groups are really going to be created.
            InicializandoPermisos = true;
            CrearGruposFaltantes(faltantes, m_login);
        } else {
            Mensaje(TextoFaltanGrupos(faltantes), Icono::Exclamacion);
        }
    }
    if (preparar) {
        // Runs after the groups have been created, when some were missing. The first argument is
        // true only for a superuser who typed a password at login.
        AsignarPermisosEsquemas(m_esSuperusuario && m_passwordTecleada, m_login);
        AsignarPermisosSecuencias();
    }

    // Accounts.
    rsUsuarios.Close();
    QCoreApplication::processEvents();
    // A reference, so the assignment further down changes the level of the session itself and not
    // a local copy.
    QString &nivel = core::sesion().NivelUsuario;
    // An empty query text means there is nothing to list for this level. Neither this method nor
    // LlenarListaUsuarios then asks the server.
    m_consultaUsuarios = ConsultaUsuarios(nivel, m_esSuperusuario);
    if (!m_consultaUsuarios.isEmpty()) {
        const core::Conexion::Resultado r = ConexionUsuarios().Ejecutar(m_consultaUsuarios);
        if (r.ok)
            rsUsuarios = r.rs;
        const QString n = nivel.toLower();
        // A superuser whose account is not listed yet: the first use of the database.
        if (r.ok && r.rs.RecordCount() == 0 && m_esSuperusuario
            && (n.isEmpty() || n == QLatin1String("superusuario"))) {
            // Raised before the combos are filled, because LlenarComboGrupos reads the session's
            // level to decide whether group code 1 may be offered.
            nivel = QStringLiteral("superusuario");
            EliminarEsquemaPublico();
        }
    }

    // Both combos must be filled before ListUsuarios_Click, which looks up the account's group and
    // library among their entries.
    LlenarListaUsuarios();
    LlenarComboGrupos();
    LlenarComboBibliotecas();
    if (ListUsuarios->topLevelItemCount() > 0)
        ListUsuarios_Click();

    HabilitarAcciones(true);
    QCoreApplication::processEvents();
    InicializandoPermisos = false;
    m_activando = false;
}

// Runs the stored query again and rebuilds the rows from it, so it also serves as the refresh
// after an account changes. It selects the first row but leaves the fields to the caller.
void FrmUsuarios::LlenarListaUsuarios()
{
    core::RelojMientras reloj;
    ListUsuarios->clear();
    if (!m_consultaUsuarios.isEmpty()) {
        const core::Conexion::Resultado r = ConexionUsuarios().Ejecutar(m_consultaUsuarios);
        // A failed query leaves an empty recordset, so the list shows no rows and
        // ListUsuarios_Click cannot load data from an earlier result.
        rsUsuarios = r.ok ? r.rs : core::Recordset();
        QCoreApplication::processEvents();
        for (core::Recordset rs = rsUsuarios; rs.valido() && !rs.Eof(); rs.MoveNext()) {
            // The cells follow the columns: login, validity text, id. Other methods read them by
            // number, and OptModificarUsuario_Click compares the validity text itself.
            auto *item = new QTreeWidgetItem(
                {rs.Texto(QStringLiteral("usename")), TextoVigencia(rs), rs.Texto(QStringLiteral("idanalista"))});
            ListUsuarios->addTopLevelItem(item);
        }
    }
    // A list sorted by a column stays sorted by it.
    if (ListUsuarios->header()->isSortIndicatorShown())
        ListUsuarios->sortItems(ListUsuarios->header()->sortIndicatorSection(),
                                ListUsuarios->header()->sortIndicatorOrder());
    if (ListUsuarios->topLevelItemCount() > 0)
        ListUsuarios->setCurrentItem(ListUsuarios->topLevelItem(0));
    // Counted from the rows actually added, so a failed query shows 0.
    EtNoUsuarios->setText(QString::number(ListUsuarios->topLevelItemCount()));
}

// Offers the groups present on the server that have a known code, and stores the code as the
// item's data; the accept step and the search by group name both work from that code.
void FrmUsuarios::LlenarComboGrupos()
{
    core::RelojMientras reloj;
    const QStringList grupos = GruposPresentes();
    // clear and the first addItem change the current index and would each call CmbGrupo_Click.
    // With signals blocked it runs once, explicitly, when the list is complete.
    const QSignalBlocker bloqueo(CmbGrupo);
    CmbGrupo->clear();
    QCoreApplication::processEvents();
    const bool superusuario = core::sesion().NivelUsuario.toLower() == QLatin1String("superusuario");
    for (const QString &g : grupos) {
        // Groups with code 0 are skipped, and code 1 is left out unless the session's level is
        // superusuario.
        const qint16 codigo = CodigoGrupo(g);
        if (codigo == 0 || (codigo == 1 && !superusuario))
            continue;
        CmbGrupo->addItem(CaptionGrupo(codigo), int(codigo));
    }
    if (CmbGrupo->count() > 0) {
        CmbGrupo->setCurrentIndex(0);
        CmbGrupo_Click();
    }
}

// Fills the combo so that it has at least one entry: the libraries followed by an undefined one,
// or a single notice when the query fails or returns nothing.
void FrmUsuarios::LlenarComboBibliotecas()
{
    const QSignalBlocker bloqueo(CmbBibliotecas);
    CmbBibliotecas->clear();
    const core::Conexion::Resultado r = ConexionUsuarios().Ejecutar(
        QStringLiteral("SELECT idbiblioteca, nombre FROM catalogos.bibliotecas ORDER BY idbiblioteca"));
    if (!r.ok || r.rs.RecordCount() == 0) {
        CmbBibliotecas->addItem(QStringLiteral("No existen registros..."), 0);
        // This role, and not the item's number, tells the accept step that the entry names no
        // library.
        CmbBibliotecas->setItemData(0, true, RolSinBiblioteca);
    } else {
        for (core::Recordset rs = r.rs; !rs.Eof(); rs.MoveNext())
            CmbBibliotecas->addItem(rs.Texto(QStringLiteral("nombre")), rs.Campo(QStringLiteral("idbiblioteca")));
        // The number is worked out before the entry is added: after three libraries it is 3 + 2 =
        // 5. It is a filler, and the role set on the next line is what marks the entry.
        CmbBibliotecas->addItem(QStringLiteral("[Sin definir]"), CmbBibliotecas->count() + 2);
        CmbBibliotecas->setItemData(CmbBibliotecas->count() - 1, true, RolSinBiblioteca);
    }
    CmbBibliotecas->setCurrentIndex(0);
}

// Shows the current account in the fields. It returns at once while an account is being created or
// modified, so that a click on the list does not overwrite what has been typed. Callers leaving
// either mode must therefore clear the option first.
void FrmUsuarios::ListUsuarios_Click()
{
    if (OptCrearUsuario->isChecked() || OptModificarUsuario->isChecked() || ListUsuarios->topLevelItemCount() == 0)
        return;
    const QTreeWidgetItem *item = ListUsuarios->currentItem();
    if (!item)
        return;
    core::Recordset rs = rsUsuarios;
    if (!rs.valido())
        return;
    // The row is found by login and not by position, since the list may be sorted differently from
    // the recordset. The loop has no body because its condition does the search.
    for (rs.MoveFirst(); !rs.Eof() && rs.Texto(QStringLiteral("usename")) != item->text(0); rs.MoveNext()) {
    }
    if (rs.Eof())
        return;
    TxtLogin->setText(rs.Texto(QStringLiteral("usename")));
    // The password is PostgreSQL's alone: the boxes show empty, and a box left empty
    // changes nothing.
    TxtContrasena->clear();
    TxtConfirmar->clear();
    TxtNombre->setText(rs.Texto(QStringLiteral("nombre")));

    // Each digit belongs to the box at the same position, and a box beyond the end of the text is
    // cleared. For example, "101" ticks the first and third boxes and clears the others.
    const QString modulos = DigitosModulos(core::DecodificaClave(rs.Texto(QStringLiteral("clave"))));
    for (int i = 0; i < NumModulos; ++i)
        m_modulos[size_t(i)]->setChecked(i < modulos.size() && modulos.at(i) == QLatin1Char('1'));

    // A null validity leaves the date control as it was, with the box below ticked; 'infinity' is
    // shown as the control's maximum date.
    if (!rs.EsNulo(QStringLiteral("valuntil"))) {
        const QVariant v = rs.Campo(QStringLiteral("valuntil"));
        DtpVigencia->setDate(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : QDate(9999, 12, 31));
    }
    // "Indefinido" as the list shows the account. The view is read-only: the date stays
    // disabled, whatever the box's handler (or a cancelled change that unticked it) did.
    ChkIndefinido->setChecked(VigenciaIndefinida(rs));
    DtpVigencia->setEnabled(false);

    if (CmbGrupo->count() == 0)
        LlenarComboGrupos();
    const QString grupo = rs.Texto(QStringLiteral("groname"));
    // When no entry matches the account's group the last one is chosen, or none at all (-1) if the
    // combo is empty.
    int indice = CmbGrupo->count() - 1;
    for (int i = 0; i < CmbGrupo->count(); ++i)
        if (NombreGrupo(qint16(CmbGrupo->itemData(i).toInt())) == grupo) {
            indice = i;
            break;
        }
    // This may fire CmbGrupo_Click, which does nothing here because the create option is
    // unchecked, so the module boxes set above keep the account's own values.
    CmbGrupo->setCurrentIndex(indice);

    // The last entry is the one without a library, and it stands for an account whose library is
    // null or not in the list.
    int biblioteca = CmbBibliotecas->count() - 1;
    if (!rs.EsNulo(QStringLiteral("idbiblioteca")))
        for (int i = 0; i < CmbBibliotecas->count(); ++i)
            if (CmbBibliotecas->itemData(i).toLongLong() == rs.Campo(QStringLiteral("idbiblioteca")).toLongLong()) {
                biblioteca = i;
                break;
            }
    CmbBibliotecas->setCurrentIndex(biblioteca);
}

void FrmUsuarios::ListUsuarios_ColumnClick(int columna) { core::OrdenarListView(ListUsuarios, columna); }

// Arrow keys move the current row without emitting itemClicked. On release the move has already
// happened, so the fields are loaded from the new row.
void FrmUsuarios::ListUsuarios_KeyUp(int tecla)
{
    if ((tecla != Qt::Key_Up && tecla != Qt::Key_Down) || ListUsuarios->topLevelItemCount() == 0)
        return;
    if (QTreeWidgetItem *item = ListUsuarios->currentItem())
        item->setSelected(true);
    ListUsuarios_Click();
}

void FrmUsuarios::OptCrearUsuario_Click()
{
    // Comes first because a disabled box cannot take the focus given at the end.
    HabilitarEdicion();
    // A new account starts with a date, whatever validity the account shown had.
    ChkIndefinido->setChecked(false);
    TxtNombre->clear();
    TxtLogin->clear();
    TxtContrasena->clear();
    TxtConfirmar->clear();
    if (CmbGrupo->count() > 0) {
        // Without the blocker, moving from another group to the first would run CmbGrupo_Click by
        // signal as well as by the call below.
        const QSignalBlocker bloqueo(CmbGrupo);
        CmbGrupo->setCurrentIndex(0);
        CmbGrupo_Click();
    }
    // Must follow CmbGrupo_Click, which may have just ticked every module for the first group. A
    // new account thus starts with none ticked until the group is changed or boxes are chosen.
    for (QCheckBox *c : m_modulos)
        c->setChecked(false);
    BtnUsuariosAceptar->setEnabled(true);
    TxtNombre->setFocus();
}

void FrmUsuarios::OptModificarUsuario_Click()
{
    // The login and group are remembered before the user can edit them, and go to the verification
    // and to ModificarUsuario so that they can be compared with the new ones.
    LoginAnterior = TxtLogin->text();
    PasswordAnterior = TxtContrasena->text();
    IdGrupoAnterior = qint16(CmbGrupo->currentData().toInt());
    BtnUsuariosAceptar->setEnabled(true);
    HabilitarEdicion();
    if (ListUsuarios->topLevelItemCount() == 0)
        return;
    const QTreeWidgetItem *item = ListUsuarios->currentItem();
    if (item && item->text(1).toUpper() == QLatin1String("INDEFINIDA")) {
        ChkIndefinido->setChecked(true);
        // HabilitarEdicion has just enabled the date with the rest. If the box was already ticked,
        // ticking it again emits no toggled, so the date has to be disabled here.
        DtpVigencia->setEnabled(false);
    }
}

void FrmUsuarios::OptEliminarUsuario_Click()
{
    BtnUsuariosAceptar->setEnabled(true);
    // Deletion needs the fields only for reading, so they are locked before the account is loaded.
    DeshabilitarEdicion();
    ListUsuarios_Click();
    // DeshabilitarEdicion also turned off accept and cancel, which belong to the editing group,
    // and the deletion needs both.
    BtnUsuariosAceptar->setEnabled(true);
    BtnCancelar->setEnabled(true);
}

// setChecked does not emit clicked, so the label has to run the option's action itself besides
// ticking it. The other two labels do the same.
void FrmUsuarios::EtCrearUsuario_Click()
{
    OptCrearUsuario_Click();
    OptCrearUsuario->setChecked(true);
}

void FrmUsuarios::EtModificarUsuario_Click()
{
    OptModificarUsuario_Click();
    OptModificarUsuario->setChecked(true);
}

void FrmUsuarios::EtEliminarUsuario_Click()
{
    OptEliminarUsuario_Click();
    OptEliminarUsuario->setChecked(true);
}

void FrmUsuarios::HabilitarAcciones(bool habilitar)
{
    for (QWidget *w : std::as_const(m_acciones))
        w->setEnabled(habilitar);
}

void FrmUsuarios::HabilitarEdicion()
{
    for (QWidget *w : std::as_const(m_edicion))
        w->setEnabled(true);
}

void FrmUsuarios::DeshabilitarEdicion()
{
    for (QWidget *w : std::as_const(m_edicion))
        w->setEnabled(false);
}

// While an account is being created, the first entry of the combo ticks all modules and any other
// clears them. The test is on the position, not on the group's code. In other modes the account's
// own modules are left untouched.
void FrmUsuarios::CmbGrupo_Click()
{
    if (!OptCrearUsuario->isChecked())
        return;
    const bool todos = CmbGrupo->currentIndex() == 0;
    for (QCheckBox *c : m_modulos)
        c->setChecked(todos);
}

void FrmUsuarios::ChkIndefinido_Click() { DtpVigencia->setEnabled(!ChkIndefinido->isChecked()); }

void FrmUsuarios::EtModulo_Click(QCheckBox *caja) { caja->setChecked(!caja->isChecked()); }

// The date follows without more code, because setChecked emits toggled when the state changes.
void FrmUsuarios::EtIndefinido_Click() { ChkIndefinido->setChecked(!ChkIndefinido->isChecked()); }

QString FrmUsuarios::CadenaDerechos() const
{
    Modulos m{};
    for (int i = 0; i < NumModulos; ++i)
        m[size_t(i)] = m_modulos[size_t(i)]->isChecked();
    // The namespace is required, since the member of the same name hides the free function. With
    // no group chosen, the empty data converts to code 0.
    return maintenance::CadenaDerechos(qint16(CmbGrupo->currentData().toInt()), m);
}

// Carries out the checked option in four steps: gather the fields, verify them, run the operation,
// then show its notices and leave the mode if the result says so. A rejection changes nothing and
// leaves the form as typed.
void FrmUsuarios::BtnUsuariosAceptar_Click()
{
    if (m_ocupado)
        return;
    const Operacion op = OptCrearUsuario->isChecked()       ? Operacion::Crear
                         : OptModificarUsuario->isChecked() ? Operacion::Modificar
                         : OptEliminarUsuario->isChecked()  ? Operacion::Eliminar
                                                            : Operacion::Ninguna;
    if (op == Operacion::Ninguna) {
        PasosCierre();
        return;
    }
    DatosCuenta d;
    d.login = TxtLogin->text();
    d.nombre = TxtNombre->text();
    d.password = TxtContrasena->text();
    d.confirmacion = TxtConfirmar->text();
    // Kept apart from the code because an empty choice also converts to 0, and the verification
    // could not tell the two cases by the number alone.
    d.grupoElegido = CmbGrupo->currentIndex() >= 0;
    d.grupo = qint16(CmbGrupo->currentData().toInt());
    for (int i = 0; i < NumModulos; ++i)
        d.modulos[size_t(i)] = m_modulos[size_t(i)]->isChecked();
    // An empty text means the data was accepted; otherwise the result also names the control to
    // return to.
    const Rechazo r = VerificarCuenta(op, d, LoginAnterior, m_esSuperusuario);
    if (!r.texto.isEmpty()) {
        Mensaje(r.texto);
        switch (r.foco) {
        case Foco::Confirmar:
            core::SeleccionarTextoCompleto(TxtConfirmar);
            // The editing controls are disabled during a deletion, so the focus moves only if the
            // box can take it.
            if (TxtConfirmar->isEnabled())
                TxtConfirmar->setFocus();
            break;
        case Foco::Grupo:
            if (CmbGrupo->isEnabled())
                CmbGrupo->setFocus();
            break;
        case Foco::Modulos: ChkAdqui->setFocus(); break;
        case Foco::Login:
            core::SeleccionarTextoCompleto(TxtLogin);
            TxtLogin->setFocus();
            break;
        case Foco::Ninguno: break;
        }
        return;
    }
    d.indefinido = ChkIndefinido->isChecked();
    d.vigencia = DtpVigencia->date();
    // For an entry that names no library the field keeps its initial value, so the filler number
    // from LlenarComboBibliotecas is never passed on as an id.
    if (!CmbBibliotecas->currentData(RolSinBiblioteca).toBool() && CmbBibliotecas->currentIndex() >= 0)
        d.idbiblioteca = CmbBibliotecas->currentData();

    // Nothing re-enters while the operation yields.
    m_ocupado = true;
    BtnUsuariosAceptar->setEnabled(false);
    switch (op) {
    case Operacion::Crear: {
        const ResultadoCuenta res = CrearUsuario(d);
        // The list is refreshed and given a chance to repaint before the notices, so the new state
        // is behind them when they appear.
        if (res.refrescar) {
            LlenarListaUsuarios();
            QCoreApplication::processEvents();
        }
        for (const Aviso &a : res.avisos)
            Mensaje(a.texto, a.icono);
        if (res.foco == Foco::Login) {
            core::SeleccionarTextoCompleto(TxtLogin);
            TxtLogin->setFocus();
        }
        if (res.fin == ResultadoCuenta::Fin::Cierre) {
            // The option has to be cleared first: while it is checked ListUsuarios_Click returns
            // at once, and PasosCierre could not bring back the current account. With any other
            // ending the form stays in create mode with the data as typed.
            LimpiarOpcion(OptCrearUsuario);
            PasosCierre();
        }
        break;
    }
    case Operacion::Modificar: {
        CuentaAnterior a;
        a.login = LoginAnterior;
        a.grupo = IdGrupoAnterior;
        // The login and id come from the selected row, so they are independent of what was typed
        // in the login box.
        if (const QTreeWidgetItem *item = ListUsuarios->currentItem()) {
            a.seleccionado = item->text(0);
            a.idanalista = item->text(2).toLongLong();
        }
        // The box shows empty: what it holds now was typed for a new password.
        if (d.password == PasswordAnterior)
            d.password.clear();
        const ResultadoCuenta res = ModificarUsuario(d, a);
        for (const Aviso &av : res.avisos)
            Mensaje(av.texto, av.icono);
        if (res.limpiarAnteriores) {
            PasswordAnterior.clear();
            LoginAnterior.clear();
            IdGrupoAnterior = 0;
        }
        if (res.fin == ResultadoCuenta::Fin::Cierre) {
            // Cleared before the refill, so that PasosCierre can load the fields from the fresh
            // rows.
            LimpiarOpcion(OptModificarUsuario);
            LlenarListaUsuarios();
            PasosCierre();
        } else if (res.fin == ResultadoCuenta::Fin::Deshabilitar) {
            // This ending only locks the form: the list is not queried again and the fields keep
            // what they show.
            LimpiarOpcion(OptModificarUsuario);
            DeshabilitarEdicion();
        }
        break;
    }
    case Operacion::Eliminar: Eliminar(); break;
    case Operacion::Ninguna: break;
    }
    m_ocupado = false;
    // Closing or cancelling a mode disables the button with the rest of the editing group. It is
    // enabled again only if an option is still checked, which means the user may correct the data
    // and retry.
    if (OptCrearUsuario->isChecked() || OptModificarUsuario->isChecked() || OptEliminarUsuario->isChecked())
        BtnUsuariosAceptar->setEnabled(true);
}

// Asks before deleting. Answering no, or a failed deletion, also ends the mode: the option is
// cleared and the current account is shown again. The list is queried again only after a success.
void FrmUsuarios::Eliminar()
{
    const QString login = TxtLogin->text();
    if (core::dialogos().Mensaje(PreguntaEliminar(), Botones::SiNo, Icono::Pregunta) == core::Respuesta::Si) {
        const ResultadoCuenta res = EliminarUsuario(login);
        for (const Aviso &a : res.avisos)
            Mensaje(a.texto, a.icono);
        if (res.exito)
            LlenarListaUsuarios();
    }
    LimpiarOpcion(OptEliminarUsuario);
    PasosCierre();
}

// Returns the form to viewing. Callers coming from create or modify must clear the option
// beforehand, or the account is not reloaded.
void FrmUsuarios::PasosCierre()
{
    // Unticking enables the date through ChkIndefinido_Click, so it has to come before the fields
    // are locked.
    if (ChkIndefinido->isChecked())
        ChkIndefinido->setChecked(false);
    DeshabilitarEdicion();
    if (ListUsuarios->topLevelItemCount() > 0)
        ListUsuarios_Click();
}

void FrmUsuarios::LimpiarOpcion(QRadioButton *opcion)
{
    if (!opcion->isChecked())
        return;
    // Qt does not let the checked button of an exclusive group be cleared, as one must stay
    // checked. Exclusivity is lifted for the change and then restored, which leaves no option
    // checked.
    opcion->setAutoExclusive(false);
    opcion->setChecked(false);
    opcion->setAutoExclusive(true);
}

void FrmUsuarios::SeleccionarFila(int fila)
{
    if (ListUsuarios->topLevelItemCount() == 0)
        return;
    // Brings any requested row into the list, so the buttons need no limits of their own. With
    // five rows, -1 becomes 0 and 5 becomes 4. An empty list has already returned, since it has no
    // valid range.
    fila = qBound(0, fila, ListUsuarios->topLevelItemCount() - 1);
    QTreeWidgetItem *item = ListUsuarios->topLevelItem(fila);
    ListUsuarios->setCurrentItem(item);
    item->setSelected(true);
    ListUsuarios->setFocus();
    // Setting the current row emits no itemClicked, so the fields are loaded explicitly.
    ListUsuarios_Click();
}

void FrmUsuarios::BtnPrimero_Click() { SeleccionarFila(0); }
void FrmUsuarios::BtnAnterior_Click() { SeleccionarFila(filaActual(ListUsuarios) - 1); }
void FrmUsuarios::BtnSiguiente_Click() { SeleccionarFila(filaActual(ListUsuarios) + 1); }
void FrmUsuarios::BtnFinal_Click() { SeleccionarFila(ListUsuarios->topLevelItemCount() - 1); }

void FrmUsuarios::BtnCancelar_Click()
{
    for (QRadioButton *o : {OptCrearUsuario, OptModificarUsuario, OptEliminarUsuario})
        if (o->isChecked()) {
            // The options are exclusive, so at most one is found checked. It has to be cleared
            // before the reload at the end, which does nothing in create or modify mode.
            LimpiarOpcion(o);
            DeshabilitarEdicion();
        }
    if (ChkIndefinido->isChecked())
        ChkIndefinido->setChecked(false);
    // Puts the account's stored values back over whatever was typed.
    if (ListUsuarios->topLevelItemCount() > 0)
        ListUsuarios_Click();
}

void FrmUsuarios::BtnSalir_Click() { close(); }

void FrmUsuarios::BtnBibliotecas_Click()
{
    shell::sesionShell().ModuloCatalogos = QStringLiteral("analisis");
    // If no window is obtained the modal step is skipped, but the activation below still runs.
    if (QWidget *catalogos = shell::ui::CargarVentanaActividad(QStringLiteral("FrmCatalogosOld")))
        shell::ui::MostrarModal(catalogos);
    // Back from the catalogue window: this window is active again.
    Form_Activate();
}

// Form_Activate processes events while it prepares permissions, so a close request can arrive
// halfway. It is refused, with a message, until the activation ends.
bool FrmUsuarios::CerrarPermitido()
{
    if (!InicializandoPermisos)
        return true;
    core::dialogos().Mensaje(Texto("Espere un momento por favor, en estos momentos se estan\r\n"
                                   "inicializando los permisos de acceso al servidor de base\r\nde datos."),
                             Botones::Aceptar, Icono::Exclamacion);
    return false;
}

// Escape reaches reject without a close event, and the window's close button arrives as a close
// event, so both paths make the same check.
void FrmUsuarios::reject()
{
    if (CerrarPermitido())
        QDialog::reject();
}

void FrmUsuarios::closeEvent(QCloseEvent *e)
{
    if (!CerrarPermitido()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Handles four things ahead of the controls: clicks on labels, selecting a box's text on focus,
// arrow keys in the list, and the characters accepted in the login and password boxes. Returning
// true consumes the event; false lets the control handle it as usual.
bool FrmUsuarios::eventFilter(QObject *objeto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::MouseButtonRelease) {
        // The labels of the options and of the validity box are compared directly. A module's
        // label is matched to its box by name: "ChkAdqui" without its first three letters gives
        // "EtAdqui". Renaming one of the pair would break the link.
        if (objeto == EtCrearUsuario && EtCrearUsuario->isEnabled())
            EtCrearUsuario_Click();
        else if (objeto == EtModificarUsuario && EtModificarUsuario->isEnabled())
            EtModificarUsuario_Click();
        else if (objeto == EtEliminarUsuario && EtEliminarUsuario->isEnabled())
            EtEliminarUsuario_Click();
        else if (objeto == EtIndefinido && EtIndefinido->isEnabled())
            EtIndefinido_Click();
        else
            for (QCheckBox *c : m_modulos)
                if (auto *e = qobject_cast<QLabel *>(objeto); e && e->isEnabled() && e->objectName() == QStringLiteral("Et") + c->objectName().mid(3))
                    EtModulo_Click(c);
        return false;
    }
    if (tipo == QEvent::FocusIn) {
        // Selecting at once would be undone by a mouse click, whose press places the cursor after
        // the focus arrives. The zero timer selects later, and with the box as its context it does
        // not fire if the box is destroyed.
        if (auto *t = qobject_cast<QLineEdit *>(objeto); t && t->isEnabled())
            QTimer::singleShot(0, t, [t] { core::SeleccionarTextoCompleto(t); });
        return false;
    }
    if (tipo == QEvent::KeyRelease && objeto == ListUsuarios) {
        ListUsuarios_KeyUp(static_cast<QKeyEvent *>(evento)->key());
        return false;
    }
    // Only key presses in the login and the two password boxes go further; the full name accepts
    // any character.
    if (tipo != QEvent::KeyPress || !(objeto == TxtLogin || objeto == TxtContrasena || objeto == TxtConfirmar))
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Enter moves to the next control. It is consumed so that the dialog does not take it as a
    // press of its default button.
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    const QString texto = tecla->text();
    // Keys that produce no text, such as the arrows, pass untouched. Paste is tested on its own
    // because its shortcut can carry a single control character and would look like typed text.
    if (texto.size() != 1 || tecla->matches(QKeySequence::Paste))
        return false;
    const QChar c = texto.at(0);
    // Letters, digits and the underscore pass, as does Backspace, which arrives as character 8. A
    // hyphen or ñ (241) is consumed without a message.
    if (objeto == TxtLogin) {
        const bool aceptada = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                              || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_')
                              || c == QChar(8) || c.unicode() > 255;
        return !aceptada;
    }
    // Only the two password boxes get this far. A brace is refused with a sound and a message, and
    // other characters go on to the box.
    if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
        core::dialogos().Beep();
        Mensaje(QStringLiteral("Caracter no válido, favor de ingresar otro"));
        return true;
    }
    return false;
}

}  // namespace q9::maintenance::ui
