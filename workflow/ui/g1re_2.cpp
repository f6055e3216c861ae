/*
 * Edits a reception or reassigns copies in one dialog with two panels, of which a single one is
 * shown. The two free functions at the end check the administrator's selection, copy its cells
 * into the shared record returned by DatosG1RE_2(), and then open the dialog. The first show event
 * runs Form_Load, which picks the panel by Accion and fills it from that record, so the record
 * must be complete before the window appears. The accept handlers save, refresh the administrator
 * through its interface, report the result and close; a failed save leaves the dialog open.
 */
#include "workflow/ui/g1re_2.h"

#include "core/dialogos.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/vb.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/bajas_tareas.h"
#include "workflow/ui/administrador_tareas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTreeWidget>

namespace q9::workflow::ui {

using core::Etiqueta;
using core::Poner;
using core::tw;

namespace {

QLabel *Valor(QWidget *padre, const QString &nombre, const QRect &lugar)
{
    QLabel *l = Etiqueta(padre, nombre, QString(), lugar);
    l->setFrameShape(QFrame::StyledPanel);
    l->setStyleSheet(QStringLiteral("background: white;"));
    return l;
}

QDateEdit *Fecha(QWidget *padre, const QString &nombre, const QRect &lugar)
{
    auto *f = Poner(new QDateEdit(padre), nombre, lugar);
    f->setCalendarPopup(true);
    f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return f;
}

const QString ConsultaAnalistas = QStringLiteral("SELECT usuario FROM catalogos.analistas ORDER BY 1 ASC;");

// Fills the analysts and selects `analista`; one missing from the table is added, so that a
// save never hands the row to the first analyst of the list by mistake.
void CargarAnalistas(QComboBox *combo, const QString &analista)
{
    core::LlenarComboSQL(ConsultaAnalistas, combo);
    // The first analyst is just a starting choice; the search below replaces it whenever a name
    // was given.
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    const QString buscado = analista.trimmed();
    // Both sides are trimmed but case counts: "ANA " in the table matches "ANA", while "Ana"
    // matches neither and would be added as an entry of its own.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed() == buscado) {
            combo->setCurrentIndex(i);
            return;
        }
    // An empty name adds no blank entry; the combo stays on the first analyst, or on nothing if
    // the table gave no rows.
    if (buscado.isEmpty())
        return;
    combo->addItem(buscado);
    combo->setCurrentIndex(combo->count() - 1);
}

// Text that CDate cannot turn into a valid date gives today's date, so the date boxes always
// receive a valid one.
QDate FechaDe(const QString &texto)
{
    const QDateTime f = core::vb::CDate(texto);
    return f.isValid() ? f.date() : core::dialogos().Ahora().date();
}

// ListView1.SelectedItem: the selected item, else the current one, else the first.
QTreeWidgetItem *ElementoSeleccionado(QTreeWidget *lista)
{
    if (!lista)
        return nullptr;
    // value(0) yields null on an empty selection, where indexing the list would fail.
    if (QTreeWidgetItem *i = lista->selectedItems().value(0))
        return i;
    if (QTreeWidgetItem *i = lista->currentItem())
        return i;
    // An empty list gives null here too, which cmdModificarRecep_Click answers with a beep.
    return lista->topLevelItem(0);
}

}  // namespace

// Builds both panels without reading the data: datos is a reference to the shared record, not a
// copy, and Form_Load reads it later. The administrator is also kept by reference and must outlive
// the dialog.
G1RE_2::G1RE_2(AdministradorTareas &admin) : QDialog(admin.Ventana()), datos(DatosG1RE_2()), m_admin(admin)
{
    setObjectName(QStringLiteral("G1RE_2"));
    setWindowTitle(QStringLiteral("Modificar recepción"));
    core::DialogoFijo(this, 6780, 6420);

    // Both panels take this same rectangle, so showing the two at once would put one on top of the
    // other.
    const QRect lugarPanel = tw(120, 120, 6540, 6180);
    const int izq = 360, campo = 2040;

    panelModificar = Poner(new core::MyFrame(this), QStringLiteral("panelModificar"), lugarPanel);
    QWidget *m = panelModificar;
    Etiqueta(m, QStringLiteral("lblTitIDrecep"), QStringLiteral("Id recepción:"), tw(izq, 600, 1560, 255));
    lblIDrecep = Valor(m, QStringLiteral("lblIDrecep"), tw(campo, 570, 1200, 315));
    Etiqueta(m, QStringLiteral("lblTitAnalista"), QStringLiteral("Receptor:"), tw(izq, 1050, 1560, 255));
    cboAnalista = Poner(new QComboBox(m), QStringLiteral("cboAnalista"), tw(campo, 1020, 2760, 315));
    Etiqueta(m, QStringLiteral("lblTitFecha"), QStringLiteral("Fecha recepción:"), tw(izq, 1500, 1560, 255));
    dtpFecha = Fecha(m, QStringLiteral("dtpFecha"), tw(campo, 1470, 1800, 315));
    Etiqueta(m, QStringLiteral("lblTitTitulos"), QStringLiteral("Cant. de títulos:"), tw(izq, 1950, 1560, 255));
    txtTitulos = Poner(new QLineEdit(m), QStringLiteral("txtTitulos"), tw(campo, 1920, 1200, 315));
    // Pasted text passes the same rule as typed keys.
    txtTitulos->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtTitulos));
    Etiqueta(m, QStringLiteral("lblTitNotas"), QStringLiteral("Notas:"), tw(izq, 2400, 1560, 255));
    txtNotas = Poner(new QPlainTextEdit(m), QStringLiteral("txtNotas"), tw(campo, 2370, 4200, 2400));
    txtNotas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdAceptar = Poner(new core::MyButton(QStringLiteral("&Aceptar"), m), QStringLiteral("cmdAceptar"),
                       tw(2280, 5400, 1800, 420));
    cmdCancelar = Poner(new core::MyButton(QStringLiteral("&Cancelar"), m), QStringLiteral("cmdCancelar"),
                        tw(4440, 5400, 1800, 420));

    panelReasignar = Poner(new core::MyFrame(this), QStringLiteral("panelReasignar"), lugarPanel);
    QWidget *r = panelReasignar;
    Etiqueta(r, QStringLiteral("lblTitIDrecep2"), QStringLiteral("Id recepción:"), tw(izq, 600, 1560, 255));
    lblIDrecep2 = Valor(r, QStringLiteral("lblIDrecep2"), tw(campo, 570, 1200, 315));
    Etiqueta(r, QStringLiteral("lblTitNumADQUI"), QStringLiteral("NumADQUI:"), tw(izq, 1050, 1560, 255));
    lblNumADQUI = Valor(r, QStringLiteral("lblNumADQUI"), tw(campo, 1020, 1800, 315));
    lblMULTIPLE =
        Etiqueta(r, QStringLiteral("lblMULTIPLE"), QStringLiteral("selecc. múltiple"), tw(3960, 1020, 1560, 315));
    lblMULTIPLE->setAlignment(Qt::AlignCenter);
    lblMULTIPLE->setStyleSheet(QStringLiteral("background: rgb(255, 128, 0); color: white; font-weight: bold;"));
    lblMULTIPLE->setVisible(false);
    Etiqueta(r, QStringLiteral("lblTitFecha2"), QStringLiteral("Fecha recepción:"), tw(izq, 1500, 1560, 255));
    dtpFecha2 = Fecha(r, QStringLiteral("dtpFecha2"), tw(campo, 1470, 1800, 315));
    Etiqueta(r, QStringLiteral("lblTitEstatus"), QStringLiteral("Estatus:"), tw(izq, 1950, 1560, 255));
    lblEstatus = Valor(r, QStringLiteral("lblEstatus"), tw(campo, 1920, 1800, 315));
    Etiqueta(r, QStringLiteral("lblTitAsignado"), QStringLiteral("Asignado a:"), tw(izq, 2400, 1560, 255));
    cboAnalistaAsignado = Poner(new QComboBox(r), QStringLiteral("cboAnalistaAsignado"), tw(campo, 2370, 2760, 315));
    cmdAceptarReasignacion = Poner(new core::MyButton(QStringLiteral("&Aceptar"), r),
                                   QStringLiteral("cmdAceptarReasignacion"), tw(2280, 5400, 1800, 420));
    cmdCancelarReasignacion = Poner(new core::MyButton(QStringLiteral("&Cancelar"), r),
                                    QStringLiteral("cmdCancelarReasignacion"), tw(4440, 5400, 1800, 420));

    // Both panels wait, hidden and disabled, for the load to choose one.
    for (QWidget *p : {static_cast<QWidget *>(panelModificar), static_cast<QWidget *>(panelReasignar)}) {
        p->setVisible(false);
        p->setEnabled(false);
    }

    txtTitulos->installEventFilter(this);
    // textChanged covers what key events miss, such as a paste with the mouse or the setText in
    // Form_Load, so the accept button follows the text however it changes.
    connect(txtTitulos, &QLineEdit::textChanged, this, [this] { txtTitulos_KeyUp(); });
    connect(cmdAceptar, &core::MyButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(cmdCancelar, &core::MyButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(cmdAceptarReasignacion, &core::MyButton::clicked, this, [this] { cmdAceptarReasignacion_Click(); });
    connect(cmdCancelarReasignacion, &core::MyButton::clicked, this, [this] { cmdCancelarReasignacion_Click(); });
    core::CentrarEnPantalla(this);
}

void G1RE_2::showEvent(QShowEvent *e)
{
    // A window can receive more than one show event; loading again would overwrite what the user
    // has already typed. The load comes before the base call so that the panel is ready when the
    // window appears.
    if (!m_cargada)
        Form_Load();
    QDialog::showEvent(e);
}

// Fills and reveals the panel that Accion asks for. The modification branch returns early, and any
// other value falls through to the reassignment.
void G1RE_2::Form_Load()
{
    // Set before the work, so a show event that arrives during the load does not start a second
    // one.
    m_cargada = true;
    if (datos.Accion == AccionModificar) {
        core::AplicarTemaPanel(panelModificar, QStringLiteral("Datos de la recepción"), false, false);
        core::AplicarTemaBotones(this);
        lblIDrecep->setText(QString::number(datos.elIDrecepcion));
        txtTitulos->setText(QString::number(datos.elCantTitulos));
        // The editor breaks lines with a single "\n"; cmdAceptar_Click turns them back into CRLF.
        // The replacement works on a copy because replace changes its string in place, and the
        // shared record should keep its own text.
        txtNotas->setPlainText(QString(datos.lasNotas).replace(core::vb::CRLF, QStringLiteral("\n")));
        CargarAnalistas(cboAnalista, datos.elIDanalista);
        dtpFecha->setDate(FechaDe(datos.laFechaRecep));
        setTabOrder(cboAnalista, dtpFecha);
        setTabOrder(dtpFecha, txtTitulos);
        setTabOrder(txtTitulos, txtNotas);
        setTabOrder(txtNotas, cmdAceptar);
        setTabOrder(cmdAceptar, cmdCancelar);
        // The panel is enabled and shown before setFocus, since a disabled control cannot take the
        // focus.
        panelModificar->setEnabled(true);
        panelModificar->setVisible(true);
        cboAnalista->setFocus();
        return;
    }
    lblMULTIPLE->setVisible(datos.EjempMULTIPLES);
    setWindowTitle(QStringLiteral("Reasignar número de adquisición"));
    core::AplicarTemaPanel(panelReasignar, QStringLiteral("Datos de la reasignación"), false, false);
    core::AplicarTemaBotones(this);
    lblIDrecep2->setText(QString::number(datos.elIDrecepcion));
    lblEstatus->setText(datos.elESTAtus);
    lblNumADQUI->setText(datos.elNumADQUI);
    CargarAnalistas(cboAnalistaAsignado, datos.elIDanalista);
    // The current time is written into the shared record as well as shown, so datos.laFechaRecep
    // is no longer empty afterwards.
    if (datos.laFechaRecep.isEmpty())
        datos.laFechaRecep = core::dialogos().Ahora().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    dtpFecha2->setDate(FechaDe(datos.laFechaRecep));
    setTabOrder(cboAnalistaAsignado, cmdAceptarReasignacion);
    setTabOrder(cmdAceptarReasignacion, cmdCancelarReasignacion);
    panelReasignar->setEnabled(true);
    panelReasignar->setVisible(true);
    // The date is shown only.
    dtpFecha2->setEnabled(false);
    cboAnalistaAsignado->setFocus();
}

// Sees the keys of txtTitulos before the box does. Returning true swallows a refused key; the rest
// goes on to the base class and then to the box.
bool G1RE_2::eventFilter(QObject *o, QEvent *e)
{
    if (o == txtTitulos && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Keys that type nothing, and the dialog's own Tab and Esc, are not the box's to judge.
        const bool escribe = !k->text().isEmpty() && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab
                             && k->key() != Qt::Key_Escape;
        // A key with two or more characters of text is refused outright, and a single character is
        // left to TeclaTitulosValida. Arrow keys carry no text and pass.
        if (escribe && (k->text().size() != 1 || !TeclaTitulosValida(k->text().at(0)))) {
            core::dialogos().Beep();
            return true;
        }
    } else if (o == txtTitulos && e->type() == QEvent::KeyRelease) {
        txtTitulos_KeyUp();
    }
    return QDialog::eventFilter(o, e);
}

// The validator's pattern also matches an empty box, so this is what keeps the user from accepting
// without a count.
void G1RE_2::txtTitulos_KeyUp() { cmdAceptar->setEnabled(!txtTitulos->text().isEmpty()); }

void G1RE_2::cmdAceptar_Click()
{
    // Ignores a second click that arrives while a save is still running. The flag is dropped right
    // after the save, before the result is examined, so a failed attempt can be repeated.
    if (m_grabando)
        return;
    m_grabando = true;
    Modificacion m;
    m.idRecepcion = datos.elIDrecepcion;
    m.fecha = dtpFecha->date();
    m.analista = cboAnalista->currentText();
    // Reverses the conversion made in Form_Load; without it the line breaks would come back as
    // bare "\n".
    m.notas = txtNotas->toPlainText().replace(QLatin1Char('\n'), core::vb::CRLF);
    m.titulos = txtTitulos->text();
    FalloSQL fallo;
    const bool grabada = GrabarModificacion(m, fallo);
    m_grabando = false;
    if (!grabada) {
        // The dialog stays open with the user's entries, ready for another try.
        MostrarMensajes({MensajeErrorModificacion(fallo)});
        return;
    }
    // The search is repeated first and the reception then selected again by its id, because a
    // selection made before the refill could be lost with the old rows.
    m_admin.cmdMostrar_Click();
    m_admin.selecListViewItem(datos.elIDrecepcion);
    MostrarMensajes({MensajeModificacionExitosa(datos.elIDrecepcion)});
    accept();
}

// Repeats the whole search when the administrator lists assignments directly; otherwise it replays
// the click on the selected reception, which reloads just that reception's copies.
void G1RE_2::RefrescarAdministrador()
{
    if (m_admin.ObjetoSeleccionado() == 1)
        m_admin.cmdMostrar_Click();
    else
        m_admin.ListView1_ItemClick(ElementoSeleccionado(m_admin.ListaRecepciones()));
}

// Hands the copies to the chosen analyst. One row uses the copy id saved in datos by the opener; a
// range is read from the administrator's grid at this moment, so the selection must still be the
// one the dialog was opened on.
void G1RE_2::cmdAceptarReasignacion_Click()
{
    if (m_grabando)
        return;
    m_grabando = true;
    const QString analista = cboAnalistaAsignado->currentText();
    const int actual = m_admin.FilaActual();
    const int fin = m_admin.FilaFinalSeleccion();
    if (fin == actual) {
        QString error;
        const long cambiadas = ReasignarEjemplar(datos.ElIdEjemplar, analista, error);
        m_grabando = false;
        // A row captured meanwhile changed nothing: that is no reassignment.
        if (cambiadas <= 0) {
            MostrarMensajes({MensajeErrorReasignacion(error)});
            return;
        }
        RefrescarAdministrador();
        MostrarMensajes({MensajeReasignacionExitosa(datos.elNumADQUI)});
        accept();
        return;
    }
    QList<FilaReasignacion> filas;
    // The range may have been selected upwards: with actual 7 and fin 4 the loop still covers rows
    // 4 to 7. Columns 2, 4 and 11 are the accession number, status and copy id, as in
    // cmdReasignarNumADQUI_Click.
    for (int f = qMin(actual, fin); f <= qMax(actual, fin); ++f)
        filas.append({m_admin.TextoCelda(f, 2), m_admin.TextoCelda(f, 4), m_admin.TextoCelda(f, 11)});
    const ResultadoReasignacion r = ReasignarFilas(filas, analista);
    m_grabando = false;
    // One reassigned row is enough to refresh and close: 3 of 5 counts as done. With none, the
    // same message function reports it and the dialog stays open.
    if (r.reasignadas == 0) {
        MostrarMensajes({MensajeReasignacionMultiple(r)});
        return;
    }
    RefrescarAdministrador();
    MostrarMensajes({MensajeReasignacionMultiple(r)});
    accept();
}

void G1RE_2::cmdCancelar_Click() { reject(); }
void G1RE_2::cmdCancelarReasignacion_Click() { reject(); }

// Opens the dialog on the selected reception. The column numbers must match the order of the
// administrator's list, since the cells are read by position.
void cmdModificarRecep_Click(AdministradorTareas &admin)
{
    if (AccionDenegada())
        return;
    QTreeWidget *lista = admin.ListaRecepciones();
    QTreeWidgetItem *item = ElementoSeleccionado(lista);
    if (!item) {
        core::dialogos().Beep();
        return;
    }
    // This is the very record the dialog's datos refers to, so every field is set before the
    // window is created; one left out would keep its value from the previous opening.
    DatosModificacion &d = DatosG1RE_2();
    d.elCantTitulos = EnteroDeCelda(item->text(3));
    d.elIDanalista = item->text(8);
    d.elIDrecepcion = EnteroDeCelda(item->text(1));
    d.laFechaRecep = item->text(2);
    d.lasNotas = item->text(9);
    d.Accion = AccionModificar;
    shell::ui::MostrarModal(new G1RE_2(admin));
    lista->setFocus();
}

void cmdReasignarNumADQUI_Click(AdministradorTareas &admin)
{
    if (AccionDenegada())
        return;
    const int fila = admin.FilaActual();
    // The row index is tested first, so no cell is asked for at a negative row. A row with text in
    // column 6, or without an accession number, is refused with a beep.
    if (fila < 0 || !admin.TextoCelda(fila, 6).isEmpty() || admin.TextoCelda(fila, 2).isEmpty()) {
        core::dialogos().Beep();
        return;
    }
    DatosModificacion &d = DatosG1RE_2();
    d.Accion = AccionReasignar;
    d.elIDrecepcion = EnteroDeCelda(admin.TextoCelda(fila, 1));
    d.elNumADQUI = admin.TextoCelda(fila, 2);
    d.elIDanalista = admin.TextoCelda(fila, 3);
    d.elESTAtus = admin.TextoCelda(fila, 4);
    d.laFechaRecep = admin.TextoCelda(fila, 5);
    // The copy id goes through the 64-bit conversion, unlike the reception id above, and must not
    // be narrowed.
    d.ElIdEjemplar = Entero64DeCelda(admin.TextoCelda(fila, 11));
    // Only the flag tells of a range; the other fields describe the current row alone, and the
    // dialog shows its multiple-selection label beside them.
    d.EjempMULTIPLES = admin.FilaFinalSeleccion() != fila;
    shell::ui::MostrarModal(new G1RE_2(admin));
    // The casts give both branches one type; the two view pointers do not convert to each other,
    // so the conditional would not compile without them.
    QWidget *foco = admin.ObjetoSeleccionado() == 1 ? static_cast<QWidget *>(admin.GridAsignaciones())
                                                    : static_cast<QWidget *>(admin.ListaRecepciones());
    if (foco)
        foco->setFocus();
}

}  // namespace q9::workflow::ui
