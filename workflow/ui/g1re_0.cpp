/*
 * Runs the reception window from its construction until step 2 opens, and routes its keyboard and
 * mouse input. The constructor builds the panels, connects the signals and only then loads the
 * data, because the load touches controls from several panels. Choosing a row in List1 fills the
 * description; advancing reads the shipment number out of that row's text, lists its copies in
 * List3 and swaps the panels. m_llenando mutes handlers while code fills the lists, and the shared
 * flag behind records::ProcesoEnCurso() keeps a second window from loading while one is at work.
 */
#include "workflow/ui/g1re_0.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/utilidades_ui.h"
#include "core/vb.h"
#include "records/sesion_records.h"
#include "shell/menu.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/envios_pendientes.h"
#include "workflow/recepcion_ventana.h"
#include "workflow/ui/g1re_0_controles.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <climits>

namespace q9::workflow::ui {

using core::Botones;
using core::Icono;
using core::tw;
using core::vb::CRLF;
using detail::Boton;
using detail::Etiqueta;
using detail::Poner;

namespace {

// Shared by the plain refusal and by the question asked when Ctrl is held.
const QString NoTermino =
    QStringLiteral("No ha terminado el proceso de envío") + CRLF + QStringLiteral("en el módulo de adquisiciones.");

}  // namespace

G1RE_0::G1RE_0(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("G1RE_0"));
    setWindowTitle(QStringLiteral("Recepción de Material"));
    core::DialogoFijo(this, 10200, 7560);

    panelBody1 = Poner(new core::MyFrame(this), QStringLiteral("panelBody1"), tw(120, 120, 9960, 6720));
    ConstruirPaso1();
    ConstruirManual();
    ConstruirPaso2();
    ConstruirResumen();
    cmdGestionar = Boton(this, QStringLiteral("cmdGestionar"), QStringLiteral("Administrar recepciones"),
                         tw(120, 6960, 2400, 420));
    cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("Cancelar"), tw(8280, 6960, 1800, 420));
    Conectar();
    ConectarManual();
    ConectarPaso2();
    core::CentrarEnPantalla(this);
    Form_Load();
}

// Form_Load leaves the flag set when the analysts fail to load or the user declines a manual
// reception; in those cases the destructor releases it.
G1RE_0::~G1RE_0() { records::ProcesoEnCurso() = false; }

void G1RE_0::ConstruirPaso1()
{
    picPaso1 = detail::PanelDePaso(panelBody1, QStringLiteral("picPaso1"), true);
    Label1 =
        detail::EncabezadoDePaso(picPaso1, QStringLiteral("Label1"),
                                 QStringLiteral("1. Seleccionar recepción pendiente proveniente de Adquisiciones"));
    List1 = Poner(new QListWidget(picPaso1), QStringLiteral("List1"), tw(120, 360, 9480, 3000));
    lblRecepDescripcion =
        Etiqueta(picPaso1, QStringLiteral("lblRecepDescripcion"), QString(), tw(120, 3480, 7200, 2520));
    lblRecepDescripcion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblRecepDescripcion->setWordWrap(true);
    detail::ColorTexto(lblRecepDescripcion, detail::AzulOscuro);
    cmdSeleccionarEntrega = Boton(picPaso1, QStringLiteral("cmdSeleccionarEntrega"), QStringLiteral("Avanzar >>"),
                                  tw(7560, 3480, 2040, 420), false);
    // The step needs the keys held during the press, which the clicked signal does not carry, so
    // the filter handles this button and Conectar leaves it out.
    cmdSeleccionarEntrega->installEventFilter(this);
    cmdCambiaraManual = Boton(picPaso1, QStringLiteral("cmdCambiaraManual"),
                              QStringLiteral("  &Cambiar a  recepción manual"), tw(6600, 5640, 3000, 420));
    // Shown by Form_Load once it is past its in-use check, so a window opened during another
    // process does not offer the manual path.
    cmdCambiaraManual->setVisible(false);
}

void G1RE_0::Conectar()
{
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        if (!m_llenando)
            List1_Click();
    });
    // Clicking the row that is already current changes no row, so this second connection refreshes
    // the description then. On another row both signals run the handler, which just sets the same
    // state twice.
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(cmdCancelar, &core::MyButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(cmdGestionar, &core::MyButton::clicked, this, [this] { cmdGestionar_Click(); });
    connect(cmdCambiaraManual, &core::MyButton::clicked, this, [this] { cmdCambiaraManual_Click(); });
}

// Ends in one of five ways: empty because the flag is taken, stopped by an analysts error, tagged
// for unloading, switched to manual entry, or with the first shipment chosen.
void G1RE_0::Form_Load()
{
    // Another processing window is at work: an empty first step.
    if (records::ProcesoEnCurso())
        return;
    records::ProcesoEnCurso() = true;
    cmdGestionar->setEnabled(false);
    QString paso = QStringLiteral("01");
    core::AplicarTemaPanel(panelBody1, QStringLiteral("Pasos del proceso de recepción"), false, false);
    core::AplicarTemaPanel(picResumen, QStringLiteral("Resumen de la recepción"), false, false);
    core::AplicarTemaBotones(this);
    paso = QStringLiteral("02");
    RecepcionManual = false;
    cmdCambiaraManual->setVisible(true);
    QString error;
    if (!core::CargarComboAnalistas(cboAnalistas, false, &error)) {
        // Only the first line of the error text is shown: "A\nB" becomes "A".
        core::dialogos().Mensaje(
            ErrorNoAdministradoCarga(core::UltimoSQLSTATE(), error.section(QLatin1Char('\n'), 0, 0).trimmed(), paso),
            Botones::Aceptar, Icono::Ninguno, QString());
        return;
    }
    // No analyst is preselected. The assignment code takes an index below 0 as none chosen, so the
    // user has to pick one.
    cboAnalistas->setCurrentIndex(-1);
    paso = QStringLiteral("03");
    picPaso1->setVisible(true);
    picPaso1bis->setVisible(false);
    // Kept ahead of the query, so List1 is filled from the data as this call leaves it.
    RepararCopiasRecibidas();
    // Filling the list and resetting its row can emit currentRowChanged; muted, so no description
    // is worked out for a passing row.
    m_llenando = true;
    core::Consulta_ListSQL(ConsultaEnviosPendientes, List1);
    List1->setCurrentRow(-1);
    m_llenando = false;
    if (List1->count() == 0) {
        const auto r = core::dialogos().Mensaje(
            QStringLiteral("No se ha detectado material proveniente de Adquisiciones que esté pendiente de ser "
                           "recibido,")
                + CRLF + QStringLiteral("Desea hacer una recepción manual de números de adquisición?"),
            Botones::SiNo, Icono::Pregunta, QStringLiteral("No hay recepciones por realizar"));
        if (r != core::Respuesta::Si) {
            // The constructor is still running, so the window only marks itself here; the property
            // is there for the code that created it to read.
            setProperty("Tag", QStringLiteral("UNLOAD ME"));
            return;
        }
        picPaso1bis->setVisible(true);
        picPaso1->setVisible(false);
        // From here on this flag decides which first step "Regresar" returns to, whether typed
        // libraries go into the summary and whether Enter saves.
        RecepcionManual = true;
        records::ProcesoEnCurso() = false;
        txtNumAdqui->setFocus();
        return;
    }
    // Reached only when List1 holds shipments, so the button back to them has somewhere to lead.
    cmdCambiarafromADQUIS->setVisible(true);
    // The first shipment selected, and what choosing it does done here, as a click on it
    // does: its description, and "Avanzar >>" taking it into step 2.
    m_llenando = true;
    // The row must be selected as well as current, because the handlers test isSelected too.
    List1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    m_llenando = false;
    List1_Click();
    records::ProcesoEnCurso() = false;
}

void G1RE_0::List1_Click()
{
    if (List1->count() == 0) {
        cmdSeleccionarEntrega->setEnabled(false);
        lblRecepDescripcion->clear();
        return;
    }
    const QListWidgetItem *item = List1->currentItem();
    // A row can be current without being selected, so both are checked. The text after "<.>" is
    // what the description is made from.
    if (item && item->isSelected() && item->text().contains(QStringLiteral("<.>"))) {
        QString cadena = TextoTrasMarca(item->text());
        cmdSeleccionarEntrega->setEnabled(true);
        lblRecepDescripcion->setText(QStringLiteral("Este envío proveniente de adquisiciones ") + CRLF
                                     + QStringLiteral("contiene materiales de: ") + CRLF
                                     + DescripcionRecepcion(cadena));
        return;
    }
    lblRecepDescripcion->clear();
}

void G1RE_0::List1_DblClick()
{
    // Passes the left button with no keys held, so a double click cannot force an unfinished
    // shipment through.
    if (List1->count() > 0)
        cmdSeleccionarEntrega_MouseDown(1, 0, 1, 1);
}

void G1RE_0::cmdSeleccionarEntrega_MouseDown(int, int shift, int, int)
{
    const QListWidgetItem *actual = List1->currentItem();
    // An unselected row counts as no choice: linea is then empty and fails the "<.>" test below.
    const QString linea = actual && actual->isSelected() ? actual->text() : QString();
    if (EnvioInconcluso(linea)) {
        // The sum must be exactly 2, Ctrl alone. Ctrl+Shift gives 3 and is refused like a plain
        // click.
        if (shift != 2) {
            core::dialogos().Mensaje(NoTermino, Botones::Aceptar, Icono::Informacion,
                                     QStringLiteral("Control de envíos"));
            cmdSeleccionarEntrega->setEnabled(false);
            return;
        }
        const auto r = core::dialogos().Mensaje(
            NoTermino + CRLF + CRLF + QStringLiteral("Si continúa, ya no se podrán hacer ") + CRLF
                + QStringLiteral("cambios al envío."),
            Botones::SiNo, Icono::Critico, QStringLiteral("Control de envíos - ¿Desea continuar?"), 2);
        if (r != core::Respuesta::Si) {
            // A click on a marked row in List1 turns the button on again.
            cmdSeleccionarEntrega->setEnabled(false);
            return;
        }
        // Called as soon as the user accepts and before the copies are read, so it runs even if
        // the reception is cancelled later.
        RegistrarRecepcionForzada(core::sesion().UsuarioSesion, linea);
    }
    picPaso2->setVisible(true);
    picPaso1->setVisible(false);
    cmdGestionar->setVisible(false);
    if (List1->count() == 0) {
        cmdSeleccionarEntrega->setEnabled(false);
        core::dialogos().Beep();
        return;
    }
    if (!linea.contains(QStringLiteral("<.>")) || !linea.contains(QStringLiteral("->")))
        return;
    const long long envio = NumeroEnvioDeLinea(linea);
    // IdEnvioSeleccionado is a qint32, so a number above INT_MAX (2147483647) is refused instead
    // of being cut, and 0 or less counts as no shipment.
    if (envio <= 0 || envio > INT_MAX)
        return;
    IdEnvioSeleccionado = static_cast<qint32>(envio);
    QStringList lineas;
    CopiasDelEnvio(envio, lineas);
    // Creating checkable items can emit itemChanged, which would run List3_Click halfway through
    // the fill.
    m_llenando = true;
    List3->clear();
    for (const QString &l : lineas)
        detail::NuevoItemMarcable(List3, l);
    List3->setCurrentRow(-1);
    m_llenando = false;
    // Has to follow the fill, since it decides from List3's count.
    EntrarPaso2();
    if (List3->count() > 0) {
        lblNumAdquisxAsignar->setText(QString::number(List3->count()) + QStringLiteral(" numadquis por asignar"));
        return;
    }
    lblNumAdquisxAsignar->clear();
    core::dialogos().Mensaje(QStringLiteral("No se encontraron ejemplares para asignar de estos envíos"),
                             Botones::Aceptar, Icono::Critico,
                             QStringLiteral("Error en envío proveniente de Adquisiciones"));
}

// List3, List4 and the analysts follow whether there is anything to assign.
void G1RE_0::EntrarPaso2()
{
    const bool hay = List3->count() > 0;
    List3->setEnabled(hay);
    List4->setEnabled(hay);
    cboAnalistas->setEnabled(hay);
}

void G1RE_0::MuestraDetallesNumAdqui(const QString &queNumAdqui)
{
    // Cleared and hidden first, so a number without details does not leave the previous one's on
    // show.
    txtDetallesNumadqui->clear();
    txtDetallesNumadqui->setVisible(false);
    const QString texto = DetallesNumAdqui(queNumAdqui);
    if (texto.isEmpty())
        return;
    txtDetallesNumadqui->setPlainText(texto);
    txtDetallesNumadqui->setVisible(true);
}

void G1RE_0::cmdCancelar_Click()
{
    // Rows in List4 are assignments not yet saved, so leaving asks first; with none, the window
    // closes at once.
    if (List4->count() > 0
        && core::dialogos().Mensaje(
               QStringLiteral("Aún no termina de realizar la recepción y asignación de ejemplares,") + CRLF
                   + QStringLiteral("Si decide cancelar esta recepción perderá las asignaciones que está realizando")
                   + CRLF + QStringLiteral("¿Desea cancelar la recepción?"),
               Botones::SiNo, Icono::Pregunta, QStringLiteral("Recepción y Asignación en proceso"))
               != core::Respuesta::Si)
        return;
    // The base class is named outright because this class's own reject() calls this method; an
    // unqualified call would come back here endlessly.
    QDialog::reject();
}

void G1RE_0::reject() { cmdCancelar_Click(); }

void G1RE_0::cmdGestionar_Click()
{
    if (QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1RE_1")))
        shell::ui::MostrarModal(w);
    else
        shell::AvisoNoDisponible(QStringLiteral("Asignaciones y recepciones"));
}

bool G1RE_0::eventFilter(QObject *o, QEvent *e)
{
    if (o == cmdSeleccionarEntrega
        && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        // The step acts as the button goes down, with the keys held at that moment.
        if (e->type() == QEvent::MouseButtonPress && cmdSeleccionarEntrega->isEnabled()) {
            const auto *m = static_cast<QMouseEvent *>(e);
            const Qt::KeyboardModifiers k = m->modifiers();
            // Ctrl alone gives 2, Ctrl+Shift 1 + 2 = 3, Ctrl+Alt 2 + 4 = 6.
            const int shift =
                (k & Qt::ShiftModifier ? 1 : 0) + (k & Qt::ControlModifier ? 2 : 0) + (k & Qt::AltModifier ? 4 : 0);
            // Right is 2 and middle is 4; whatever else went down, extra buttons included, counts
            // as 1.
            const int boton = m->button() == Qt::RightButton ? 2 : m->button() == Qt::MiddleButton ? 4 : 1;
            const QPoint p = m->position().toPoint();
            cmdSeleccionarEntrega_MouseDown(boton, shift, p.x(), p.y());
        }
        // The press is swallowed even when nothing ran, so the button emits no clicked signal, and
        // the second press of a double click does not repeat the step.
        return true;
    }
    // The two key handlers return true to drop a key before the box sees it and false to let it
    // through.
    if (e->type() == QEvent::KeyPress) {
        if (o == txtNumAdqui)
            return TeclaNumAdqui(static_cast<QKeyEvent *>(e));
        if (o == txtSeleccion)
            return TeclaSeleccion(static_cast<QKeyEvent *>(e));
    }
    // Selecting the content lets typing replace it. The event still goes on to the base class,
    // because the box needs its own focus handling.
    if (e->type() == QEvent::FocusIn) {
        if (o == txtNumTitulos)
            txtNumTitulos->selectAll();
        else if (o == txtSeleccion)
            txtSeleccion->setSelection(0, 3);
    }
    return QDialog::eventFilter(o, e);
}

void G1RE_0::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_grabarPredeterminado) {
        if (picResumen->isVisibleTo(this) && cmdGrabarRecepcion->isEnabled())
            cmdGrabarRecepcion_Click();
        // Consumed even when saving is not possible, so that QDialog does not press a default
        // button instead.
        return;
    }
    QDialog::keyPressEvent(e);
}

void RegistrarVentanaRecepcion()
{
    // cmdGrabarRecepcion_Click opens the next reception under this same name, so the two strings
    // must match.
    shell::ui::RegistrarActividad(QStringLiteral("G1RE_0"), []() -> QWidget * { return new G1RE_0(); });
}

}  // namespace q9::workflow::ui
