/*
 * Runs the dialog where an analyst starts cataloguing new copies in one of three ways: load ticked
 * copies into an empty record, search for an existing record, or begin a blank one. One option
 * panel is active at a time, and the event filter switches it as the mouse or the focus moves. In
 * the first panel the ticks, the current row and the material type together decide the detail box,
 * the serials warning and the process button. Each action leaves its input in the shared records
 * state, opens the next window by name and waits for it to close. The ProcesoEnCurso flag keeps
 * two actions from overlapping.
 */
#include "workflow/ui/g1ca_0.h"

#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/configuracion.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/vb.h"
#include "records/bitacora_ficha.h"
#include "records/sesion_records.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/nuevos_materiales.h"
#include "workflow/ui/ventanas_por_nombre.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace q9::workflow::ui {

using core::Botones;
using core::Etiqueta;
using core::Icono;
using core::Poner;
using core::tw;
using core::vb::CRLF;

namespace {

// The call replaces the label's whole style sheet, so a later call without `negrita` also takes
// the bold away.
void Color(QLabel *etiqueta, int r, int g, int b, bool negrita = false)
{
    etiqueta->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);%4")
                                .arg(r)
                                .arg(g)
                                .arg(b)
                                .arg(negrita ? QStringLiteral(" font-weight: bold;") : QString()));
}

// A plain child frame lets its parent show through; without the auto-fill flag the palette colour
// set here would not be painted.
void FondoOpcion(QFrame *panel, bool activo)
{
    QPalette paleta = panel->palette();
    paleta.setColor(QPalette::Window, activo ? QColor(230, 237, 250) : QColor(Qt::white));
    panel->setPalette(paleta);
    panel->setAutoFillBackground(true);
}

// The activity-log row of a step of the actions, written for the record being edited.
void Bitacora(const QString &operacion, const QString &tabla, const QString &texto)
{
    // The text is also left in shared state. The error text stays local, so a log row that cannot
    // be written does not interrupt the action.
    records::MensajeBitacora() = texto;
    const records::DatosFicha &f = records::FichaEdicion();
    QString error;
    records::registraBitacora(QStringLiteral("B"), 5, operacion, texto, tabla, f.idficha, f, QString(), error);
}

// Gives a prefix such as "[1520/3] " for record number 1520 and library 3. It reads the record
// being edited at the moment of the call, so it has to run before that record is reset.
QString FichaYBiblioteca()
{
    const records::DatosFicha &f = records::FichaEdicion();
    return QStringLiteral("[") + QString::number(f.ficha_no) + QLatin1Char('/') + QString::number(f.idbiblioteca)
           + QStringLiteral("] ");
}

void ReiniciarFichas()
{
    records::InicializaFicha(records::FichaConsulta());
    records::InicializaFicha(records::FichaEdicion());
}

// The home site switches on the digital library's lookup.
bool EnSedeCentral()
{
    bool hay = false;
    const QString prefijo = core::ObtenerValorConfiguracion(QStringLiteral("SEDE_PREFIJO_RED"), hay);
    // Both must hold: the setting exists and the session's server matches its prefix. Without the
    // setting the site counts as not being the home site.
    return hay && shell::EsServidorSede(shell::sesionShell().IPServidor, prefijo);
}

const QString TituloNoDisponible = QStringLiteral("Título: - - - - - - -") + CRLF + QStringLiteral("Autor: - - - - - - ");
const QString DesdeAdquisiciones = QStringLiteral("  Ejemplar con información recuperada desde adquisiciones");

}  // namespace

// Builds and wires the controls only; nothing is read from the database until the first show runs
// Form_Load.
G1CA_0::G1CA_0(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("G1CA_0"));
    setWindowTitle(QStringLiteral("Catalogación de nuevos materiales"));
    core::DialogoFijo(this, 10560, 7560);

    panelBody1 = Poner(new core::MyFrame(this), QStringLiteral("panelBody1"), tw(120, 120, 10320, 6600));
    const int arriba[3] = {480, 4560, 5700};
    const int alto[3] = {3960, 1020, 780};
    const QString titulos[3] = {
        QStringLiteral("a) Seleccionar los ejemplares asignados para cargarlos a una nueva ficha vacía"),
        QStringLiteral("b) Buscar en el acervo una ficha existente para asociar los ejemplares asignados"),
        QStringLiteral("c) Iniciar el proceso de catalogación a partir de una nueva ficha vacía")};
    for (int i = 0; i < 3; ++i) {
        lblOpcion[i] = Etiqueta(panelBody1, QStringLiteral("lblOpcion(%1)").arg(i), titulos[i],
                                tw(240, arriba[i], 9840, 255));
        // The panel takes the option's height less the 270 twips its title uses. For the first
        // option the title is at 480 and the panel runs from 750 to 4440, clear of the next title
        // at 4560.
        picOpcion[i] = Poner(new QFrame(panelBody1), QStringLiteral("picOpcion(%1)").arg(i),
                             tw(240, arriba[i] + 270, 9840, alto[i] - 270));
        // A QFrame takes no focus by default; this lets it receive the FocusIn that eventFilter
        // turns into a change of option.
        picOpcion[i]->setFocusPolicy(Qt::StrongFocus);
        // Without tracking, MouseMove arrives only while a button is held, and hovering would not
        // reach the filter as moves.
        picOpcion[i]->setMouseTracking(true);
        lblOpcion[i]->setMouseTracking(true);
        picOpcion[i]->installEventFilter(this);
        lblOpcion[i]->installEventFilter(this);
        FondoOpcion(picOpcion[i], false);
    }
    panelBody1->installEventFilter(this);

    QFrame *a = picOpcion[0];
    // The search box sits at the same spot as the top of List1, which covers it until a long list
    // is moved down.
    txtBuscaAdq = Poner(new QLineEdit(a), QStringLiteral("txtBuscaAdq"), tw(480, 150, 2880, 315));
    List1 = Poner(new QListWidget(a), QStringLiteral("List1"), tw(480, 150, 2880, 1740));
    List1->setToolTip(QStringLiteral("Seleccione uno o mas ejemplares de la lista"));
    cmdOrderUp = Poner(new QToolButton(a), QStringLiteral("cmdOrderUp"), tw(120, 150, 300, 300));
    cmdOrderUp->setArrowType(Qt::UpArrow);
    cmdOrderDown = Poner(new QToolButton(a), QStringLiteral("cmdOrderDown"), tw(120, 150, 300, 300));
    cmdOrderDown->setArrowType(Qt::DownArrow);
    // Both arrows share one position, so just one of them is visible at a time; the list starts
    // ascending with the up arrow.
    cmdOrderDown->setVisible(false);
    lbltipoMat = Etiqueta(a, QStringLiteral("lbltipoMat"), QStringLiteral("Indique el tipo de material:"),
                          tw(480, 2040, 2880, 255));
    cboTipoMaterial = Poner(new QComboBox(a), QStringLiteral("cboTipoMaterial"), tw(480, 2310, 2880, 315));
    cboTipoMaterial->setToolTip(
        QStringLiteral("Seleccione el tipo de material correspondiente al ejemplar o ejemplares seleccionados"));
    lblEstatus = Etiqueta(a, QStringLiteral("lblEstatus"), QString(), tw(3480, 150, 6240, 1740));
    lblEstatus->setWordWrap(true);
    lblEstatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picData = Poner(new QFrame(a), QStringLiteral("picData"), tw(3480, 150, 6240, 1740));
    picData->setFrameShape(QFrame::Box);
    picData->setStyleSheet(QStringLiteral("QFrame#picData { background: white; }"));
    // The detail box covers exactly the area of lblEstatus, so hiding it brings the summary text
    // back into view.
    picData->setVisible(false);
    lblStatus = Etiqueta(picData, QStringLiteral("lblStatus"), DesdeAdquisiciones, tw(0, 0, 6240, 255));
    lblStatus->setStyleSheet(QStringLiteral("background: rgb(0, 0, 128); color: white;"));
    lblData = Etiqueta(picData, QStringLiteral("lblData"), QString(), tw(60, 300, 6120, 1380));
    lblData->setWordWrap(true);
    lblData->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWarningR = Etiqueta(a,
                           QStringLiteral("lblWarningR"),
                           QStringLiteral("Los numAdquis deben ser de revistas, comenzar con 'R' y el tipo de material "
                                          "debe ser 'Recursos Continuos'"),
                           tw(480, 2760, 6240, 480));
    lblWarningR->setWordWrap(true);
    Color(lblWarningR, 192, 0, 0);
    lblWarningR->setVisible(false);
    cmdProcesarEjemplar = Poner(new core::MyButton(QStringLiteral("&Procesar ejemplar"), a),
                                QStringLiteral("cmdProcesarEjemplar"), tw(7320, 2880, 2400, 420));

    QFrame *b = picOpcion[1];
    lblBuscar = Etiqueta(b, QStringLiteral("lblBuscar"), QStringLiteral("escriba parte del título o autor"),
                         tw(480, 60, 4800, 255));
    txtBuscar = Poner(new QLineEdit(b), QStringLiteral("txtBuscar"), tw(480, 330, 6600, 315));
    cmdBuscar = Poner(new core::MyButton(QStringLiteral("&Buscar ficha existente"), b), QStringLiteral("cmdBuscar"),
                      tw(7320, 270, 2400, 420));
    cmdBuscar->setEnabled(false);

    cmdNuevaFicha = Poner(new core::MyButton(QStringLiteral("&Crear nueva ficha"), picOpcion[2]),
                          QStringLiteral("cmdNuevaFicha"), tw(7320, 30, 2400, 420));
    cmdNuevaFicha->setEnabled(false);

    cmdCancelar = Poner(new core::MyButton(QStringLiteral("&Cancelar"), this), QStringLiteral("cmdCancelar"),
                        tw(8640, 6900, 1800, 420));

    // Ticking a line and moving the current row both lead to List1_Click, because the box depends
    // on both. The m_cargando test drops the signals that filling the list sets off.
    connect(List1, &QListWidget::itemChanged, this, [this] {
        if (!m_cargando)
            List1_Click();
    });
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        if (!m_cargando)
            List1_Click();
    });
    // `activated` is sent for the user's choices but not for setCurrentIndex, so code that changes
    // the type has to call the handler itself.
    connect(cboTipoMaterial, &QComboBox::activated, this, [this] { cboTipoMaterial_Click(); });
    connect(txtBuscaAdq, &QLineEdit::textChanged, this, [this] { txtBuscaAdq_Change(); });
    connect(txtBuscar, &QLineEdit::textChanged, this, [this] { txtBuscar_Change(); });
    connect(cmdOrderUp, &QToolButton::clicked, this, [this] { cmdOrderUp_Click(); });
    connect(cmdOrderDown, &QToolButton::pressed, this, [this] { cmdOrderDown_MouseDown(); });
    connect(cmdProcesarEjemplar, &core::MyButton::clicked, this, [this] { cmdProcesarEjemplar_Click(); });
    connect(cmdBuscar, &core::MyButton::clicked, this, [this] { cmdBuscar_Click(); });
    connect(cmdNuevaFicha, &core::MyButton::clicked, this, [this] { cmdNuevaFicha_Click(); });
    connect(cmdCancelar, &core::MyButton::clicked, this, [this] { cmdCancelar_Click(); });
    core::CentrarEnPantalla(this);
}

void G1CA_0::showEvent(QShowEvent *e)
{
    // Loading happens on the first show only; hiding and showing the window again keeps the ticks
    // and the chosen type.
    if (!m_cargada)
        Form_Load();
    QDialog::showEvent(e);
}

// Enter runs the search while there is text to search.
void G1CA_0::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_buscarPredeterminado) {
        if (cmdBuscar->isEnabled())
            cmdBuscar_Click();
        // The key is swallowed even when the search button is disabled, so QDialog does not pass
        // Enter on to another button.
        return;
    }
    QDialog::keyPressEvent(e);
}

void G1CA_0::Form_Load()
{
    m_cargada = true;
    OpcionActiva[0] = true;
    OpcionActiva[1] = OpcionActiva[2] = false;
    FondoOpcion(picOpcion[0], true);
    ActivaOpciones(0, true);
    ActivaOpciones(1, false);
    ActivaOpciones(2, false);
    IndexAnterior = 0;
    core::AplicarTemaPanel(panelBody1, QStringLiteral("Opciones para iniciar el proceso de catalogación"), true, false);
    core::AplicarTemaBotones(this);
    core::InicializarComboTiposMaterial(cboTipoMaterial, QStringLiteral("Seleccione tipo..."));
    // Comes after the combo is filled, since the load selects its first entry, and after
    // ActivaOpciones, since an empty list switches some of the first option's controls off again.
    CargaListaNumAdquisAsignados(true);
    // The flag is shared with the rest of the session; a value left set would make the three
    // actions return without doing anything.
    records::ProcesoEnCurso() = false;
}

// Refills the list in the order asked for. Every reload starts clean: the type goes back to the
// prompt and all ticks are lost, because the items are created anew and unchecked.
void G1CA_0::CargaListaNumAdquisAsignados(bool numADQ_ASC)
{
    cboTipoMaterial->setCurrentIndex(0);
    // Called by hand because setCurrentIndex does not send `activated`. With the prompt selected,
    // ReglaRevista turns the process button off and hides the warning.
    cboTipoMaterial_Click();
    core::dialogos().RelojOcupado(true);
    QStringList lineas;
    QString error;
    // A failure is reported and the method goes on with the lines it has; with none, the window
    // ends in its "no copies" state.
    if (!CargarNuevosMateriales(core::sesion().UsuarioActual, numADQ_ASC, lineas, error))
        core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Critico, QString());
    // Clearing the list and setting check states send the signals wired to List1_Click; the flag
    // keeps it from running on a half-filled list.
    m_cargando = true;
    List1->clear();
    for (const QString &linea : lineas) {
        auto *item = new QListWidgetItem(linea, List1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_cargando = false;
    if (!lineas.isEmpty()) {
        // Ten lines or more move the list down to 630 and uncover the search box; nine or fewer
        // leave it at 150, covering the box. The lower edge is 1890 in both cases.
        if (lineas.size() > 9)
            List1->setGeometry(tw(480, 630, 2880, 1260));
        else
            List1->setGeometry(tw(480, 150, 2880, 1740));
        List1->raise();
        // The arrows keep level with the top of the list, wherever it was placed.
        cmdOrderUp->move(cmdOrderUp->x(), List1->y());
        cmdOrderDown->move(cmdOrderDown->x(), List1->y());
        lblEstatus->setText(QStringLiteral("Se encontraron ") + QString::number(lineas.size())
                            + QStringLiteral(" ejemplares asignados para ud.") + CRLF + CRLF
                            + QStringLiteral("TIP: Puede seleccionar de la lista uno o más de estos ejemplares para "
                                             "llevar a cabo su catalogación, siempre y cuando sean del mismo título."));
        Color(lblEstatus, 0, 0, 128);
        cmdProcesarEjemplar->setEnabled(false);
    } else {
        lblEstatus->setText(QStringLiteral("No se encontraron ejemplares asignados para ud. ") + CRLF
                            + QStringLiteral("Si desea puede utilizar la opción de abajo 'Crear nueva ficha'"));
        Color(lblEstatus, 128, 0, 0, true);
        cmdProcesarEjemplar->setEnabled(false);
        lblOpcion[0]->setEnabled(false);
        lbltipoMat->setEnabled(false);
        cboTipoMaterial->setEnabled(false);
        cmdOrderUp->move(cmdOrderUp->x(), tw(630));
        cmdOrderDown->move(cmdOrderDown->x(), tw(630));
    }
    core::dialogos().RelojOcupado(false);
}

// Leaves one placeholder entry with copy id 0 and origin "VACIO" instead of an empty vector, so
// code reading the assigned copies must recognise that entry rather than test for emptiness.
void G1CA_0::DescargarVectorNumAdquis()
{
    records::EjemplarAsignado vacio;
    vacio.idejemplar = 0;
    vacio.iditem = 1;
    vacio.numadqui = QStringLiteral("1");
    vacio.origen = QStringLiteral("VACIO");
    records::EjemplaresAsignados() = {vacio};
}

// Marks one option's title bold or plain and switches its inner controls. The frame itself is not
// among them, so an inactive option can still take the focus and become active.
void G1CA_0::ActivaOpciones(int index, bool on)
{
    QFont f = lblOpcion[index]->font();
    f.setBold(on);
    lblOpcion[index]->setFont(f);
    // All three titles are enabled again on each call, whichever option is being changed; bold
    // type and background are what tell the active one apart.
    for (QLabel *l : lblOpcion)
        l->setEnabled(true);
    QList<QWidget *> controles;
    if (index == 0)
        controles = {lblEstatus, picData, cmdProcesarEjemplar, List1, lbltipoMat, cboTipoMaterial};
    else if (index == 1)
        controles = {txtBuscar, cmdBuscar, lblBuscar};
    else
        controles = {cmdNuevaFicha};
    for (QWidget *w : controles)
        w->setEnabled(on);
}

void G1CA_0::picOpcion_GotFocus(int index)
{
    // Returning to the option already active changes nothing, so its controls keep the state that
    // the ticks and the material type gave them.
    if (index == IndexAnterior)
        return;
    for (int i = 0; i < 3; ++i) {
        OpcionActiva[i] = i == index;
        FondoOpcion(picOpcion[i], i == index);
    }
    ActivaOpciones(index, true);
    for (int i = 0; i < 3; ++i)
        if (i != index)
            ActivaOpciones(i, false);
    // Remembered for the test at the top; OpcionActiva holds the same choice per panel for
    // eventFilter.
    IndexAnterior = static_cast<qint16>(index);
}

// Turns hovering over a panel or its title, or focus on the panel, into a change of option, and a
// click on the bare background into closing the detail box.
bool G1CA_0::eventFilter(QObject *o, QEvent *e)
{
    for (int i = 0; i < 3; ++i) {
        if (o != picOpcion[i] && o != lblOpcion[i])
            continue;
        // The OpcionActiva test matters because moves arrive in a stream: the first one switches
        // the option and the rest are passed over.
        if ((e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) && !OpcionActiva[i])
            picOpcion_GotFocus(i);
        else if (e->type() == QEvent::FocusIn && o == picOpcion[i])
            picOpcion_GotFocus(i);
        else if (e->type() == QEvent::MouseButtonRelease && o == picOpcion[i]) {
            IndexAnterior = static_cast<qint16>(i);
            if (i == 0)
                picData->setVisible(false);
        }
    }
    if (o == panelBody1 && e->type() == QEvent::MouseButtonRelease)
        picData->setVisible(false);
    // The base class gets the event in every case, so the frames and labels go on handling it as
    // usual.
    return QDialog::eventFilter(o, e);
}

// Returns the ticked rows in ascending order. The current row does not count by itself, and the
// result is empty when nothing is ticked.
QList<int> G1CA_0::LineasMarcadas() const
{
    QList<int> marcadas;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked)
            marcadas.append(i);
    return marcadas;
}

void G1CA_0::Vista(const QString &estado, const QString &datos)
{
    // A null `estado` keeps the heading already shown, so callers pass QString() when they have
    // set it themselves or want it left alone; an empty but non-null text would replace it.
    if (!estado.isNull())
        lblStatus->setText(estado);
    lblData->setText(datos);
}

// Rebuilds the detail box from the ticks and the current row. It starts with the button off and
// the box hidden, lets each case turn them on, and leaves the last word to ReglaRevista.
void G1CA_0::List1_Click()
{
    picData->setVisible(false);
    cmdProcesarEjemplar->setEnabled(false);
    Color(lblData, 0, 0, 128);
    const QList<int> marcadas = LineasMarcadas();
    if (marcadas.isEmpty()) {
        SeleccionadoEsRevista = false;
        lblWarningR->setVisible(false);
        return;
    }
    SeleccionadoEsRevista = false;
    // Position 0 is the "Seleccione tipo..." prompt, so a real type begins at 1.
    const bool conTipo = cboTipoMaterial->currentIndex() >= 1;
    if (marcadas.size() > 1) {
        bool todoAdquis = true;
        bool mezcla = false;
        // -1 means no item number seen yet. With items 41, 41 and 57, the first sets 41, the
        // second agrees and the third sets `mezcla`.
        qint32 item = -1;
        for (int i : marcadas) {
            const QString linea = List1->item(i)->text();
            // One line from outside acquisitions is enough to give up the comparison, since only
            // acquisitions lines with " &&" provide an item number here.
            if (!EsLineaAdquisiciones(linea))
                todoAdquis = false;
            else if (linea.contains(QStringLiteral(" &&"))) {
                const qint32 n = ItemDeLinea(linea);
                if (item < 0)
                    item = n;
                else if (n != item)
                    mezcla = true;
            }
            // A single line beginning with 'R' makes the whole selection count as serial.
            if (linea.startsWith(QLatin1Char('R')))
                SeleccionadoEsRevista = true;
        }
        picData->setVisible(true);
        if (todoAdquis && !mezcla) {
            lblStatus->setText(QStringLiteral("Ejemplares del mismo titulo desde Adquisiciones"));
            DatosTitulo d;
            if (TituloDeItem(item, d))
                Vista(QString(), QStringLiteral("Título: ") + d.titulo + CRLF + QStringLiteral("Autor: ") + d.autor
                                     + CRLF + QStringLiteral("Editorial: ") + d.editorial);
            else
                Vista(QString(), QStringLiteral("Título:--- ") + CRLF + QStringLiteral("Autor: ---") + CRLF
                                     + QStringLiteral("Editorial: _ _ _ "));
            if (conTipo)
                cmdProcesarEjemplar->setEnabled(true);
        } else if (todoAdquis) {
            Vista(QString(), QStringLiteral("Los ejemplares seleccionados no son del mismo título... ") + CRLF
                                 + QStringLiteral("Debe cambiar su selección"));
            Color(lblData, 192, 0, 0);
            cmdProcesarEjemplar->setEnabled(false);
        } else {
            // Titles cannot be compared for this mix of lines, so the text leaves that check to
            // the user.
            Vista(QString(),
                  QStringLiteral("-- selección múltiple, asegúrese de que los ejemplares marcados sean del mismo título"));
            if (conTipo)
                cmdProcesarEjemplar->setEnabled(true);
        }
    } else {
        const int actual = List1->currentRow();
        if (actual < 0)
            return;
        const QString linea = List1->item(actual)->text();
        // With one tick, the box describes the current row, which may be another one: with row 2
        // ticked and the cursor on row 5 it shows row 5, and the branches below do not enable the
        // button.
        const bool esLaMarcada = actual == marcadas.first();
        picData->setVisible(true);
        if (!EsLineaAdquisiciones(linea)) {
            // Only at the home site is a line containing an 'E' looked up in the digital library,
            // by its first word; elsewhere the same line is shown as not yet entered.
            if (EnSedeCentral() && linea.contains(QLatin1Char('E'))) {
                DatosTitulo d;
                if (TituloBibliotecaDigital(PrimeraPalabra(linea), d))
                    Vista(QStringLiteral("  Ejemplar con información recuperada desde Vantrel"),
                          QStringLiteral("Título: ") + d.titulo + CRLF + d.autor);
                else
                    Vista(DesdeAdquisiciones, TituloNoDisponible);
            } else {
                Vista(QStringLiteral("  Ejemplar aún no ingresado en la base de datos"),
                      QStringLiteral("-- datos de título y autor desconocidos -- "));
                if (esLaMarcada && conTipo)
                    cmdProcesarEjemplar->setEnabled(true);
            }
        } else if (linea.contains(QStringLiteral(" &&"))) {
            DatosTitulo d;
            lblStatus->setText(DesdeAdquisiciones);
            // Looks up by item and accession number together, as this is one particular copy; the
            // multiple case above asks by item alone.
            if (TituloDeEjemplar(ItemDeLinea(linea), NumAdquiDeLinea(linea), d))
                Vista(QString(), QStringLiteral("Título: ") + d.titulo + CRLF + QStringLiteral("Autor: ") + d.autor
                                     + CRLF + QStringLiteral("Editorial: ") + d.editorial);
            else
                Vista(QString(), TituloNoDisponible + CRLF + QStringLiteral("Editorial: _ _ _ "));
            if (esLaMarcada && conTipo)
                cmdProcesarEjemplar->setEnabled(true);
        }
        SeleccionadoEsRevista = linea.startsWith(QLatin1Char('R'));
    }
    // Has to come last, because it can overrule what the cases above did to the button.
    ReglaRevista();
}

// Serial copies go with the type at position 15 ("Recursos Continuos"), and only with it.
void G1CA_0::ReglaRevista()
{
    lblWarningR->setVisible(false);
    const int tipo = cboTipoMaterial->currentIndex();
    // Without a real type the button goes off whatever is ticked, and the warning stays hidden.
    if (tipo <= 0) {
        cmdProcesarEjemplar->setEnabled(false);
        return;
    }
    // For other copies the button keeps the state the caller gave it; only the warning depends on
    // the type.
    if (!SeleccionadoEsRevista) {
        lblWarningR->setVisible(tipo == 15);
        return;
    }
    // A serial copy with the type at position 3 gets the warning and no button; with position 15
    // it gets the button and no warning.
    cmdProcesarEjemplar->setEnabled(tipo == 15);
    lblWarningR->setVisible(tipo != 15);
}

void G1CA_0::cboTipoMaterial_Click()
{
    // The button is turned on first and the serials rule applied afterwards, so that the rule can
    // still take it back.
    if (!LineasMarcadas().isEmpty() && cboTipoMaterial->currentIndex() >= 1)
        cmdProcesarEjemplar->setEnabled(true);
    ReglaRevista();
}

void G1CA_0::txtBuscaAdq_Change()
{
    QStringList lineas;
    for (int i = 0; i < List1->count(); ++i)
        lineas.append(List1->item(i)->text());
    const int i = LineaQueCoincide(lineas, txtBuscaAdq->text());
    if (i >= 0) {
        List1->setFocus();
        // Changing the row sends currentRowChanged, so the detail box follows the number being
        // typed whenever a line is ticked.
        List1->setCurrentRow(i);
    }
    // Returns the focus from the list, so the user can go on typing; this also runs when no line
    // matches.
    txtBuscaAdq->setFocus();
}

// The flag is what keyPressEvent reads to decide whether Enter means "search".
void G1CA_0::txtBuscar_Change() { m_buscarPredeterminado = !txtBuscar->text().isEmpty(); }

// The arrow on show tells the order in force: up while ascending. Clicking it swaps the arrows and
// reloads in descending order, which also drops the ticks.
void G1CA_0::cmdOrderUp_Click()
{
    cmdOrderDown->setVisible(true);
    cmdOrderUp->setVisible(false);
    CargaListaNumAdquisAsignados(false);
}

void G1CA_0::cmdOrderDown_MouseDown()
{
    cmdOrderUp->setVisible(true);
    cmdOrderDown->setVisible(false);
    CargaListaNumAdquisAsignados(true);
}

void G1CA_0::cmdProcesarEjemplar_Click()
{
    if (List1->count() == 0) {
        core::dialogos().Beep();
        return;
    }
    // Message boxes and modal windows run their own event loops, so a second action could start
    // meanwhile. Every return after the flag is set must clear it again, or the other actions stay
    // blocked.
    if (records::ProcesoEnCurso())
        return;
    records::ProcesoEnCurso() = true;
    if (cboTipoMaterial->currentIndex() <= 0) {
        core::dialogos().Mensaje(QStringLiteral("Debe seleccionar un tipo de material para realizar el procesamiento "
                                                "del(os) ejemplar(es)"),
                                 Botones::Aceptar, Icono::Informacion, QStringLiteral("Falta el tipo de material"));
        cboTipoMaterial->setFocus();
        records::ProcesoEnCurso() = false;
        return;
    }
    // The type is read from the number at the start of the entry's text, not from its position in
    // the combo.
    records::TipoMaterialAsignado() = NumeroInicial(cboTipoMaterial->currentText());
    const QList<int> marcadas = LineasMarcadas();
    if (marcadas.isEmpty()) {
        core::dialogos().Mensaje(QStringLiteral("Selecciona el ejemplar a procesar"), Botones::Aceptar, Icono::Critico,
                                 QString());
        records::ProcesoEnCurso() = false;
        cmdProcesarEjemplar->setEnabled(false);
        core::dialogos().Beep();
        return;
    }
    QVector<records::EjemplarAsignado> entradas;
    for (int i : marcadas)
        entradas.append(EjemplarDeLinea(List1->item(i)->text()));
    // Replaces the previous selection with one entry per ticked line, in list order; the window
    // opened below receives nothing as an argument.
    records::EjemplaresAsignados() = entradas;
    ReiniciarFichas();
    // Set after the reset, which covers the record being edited as well and comes first so that it
    // cannot undo this value.
    records::FichaEdicion().idtipomaterial = static_cast<qint16>(records::TipoMaterialAsignado());

    Bitacora(QStringLiteral("ECAPC"), QStringLiteral("analisis.ejemplares"), QStringLiteral("[] ECAP CAT iniciando "));
    records::ModoOperacion() = 6;
    // If the window cannot be loaded the pointer is null and nothing is shown, but the reload, the
    // closing log row and the clean-up still take place.
    if (QWidget *w = CargarONoDisponible(QStringLiteral("G1FI_3"), QStringLiteral("Ejemplares")))
        shell::ui::MostrarModal(w);
    CargaListaNumAdquisAsignados(true);
    // Logged before ReiniciarFichas, since the prefix takes the record and library numbers from
    // the record about to be cleared.
    Bitacora(QStringLiteral("ECAPC"), QStringLiteral("analisis.ejemplares"),
             FichaYBiblioteca() + QStringLiteral("ECAP CAT terminado "));
    ReiniciarFichas();
    records::ProcesoEnCurso() = false;
    QApplication::processEvents();
}

void G1CA_0::cmdBuscar_Click()
{
    if (records::ProcesoEnCurso())
        return;
    records::ProcesoEnCurso() = true;
    if (!txtBuscar->text().isEmpty()) {
        // The text is stored before the window is loaded, because shared state is the only way it
        // is handed over here.
        records::cadBusquedaInicial() = txtBuscar->text().trimmed();
        if (QWidget *w = CargarONoDisponible(QStringLiteral("G1BU_0"), QStringLiteral("Búsqueda")))
            shell::ui::MostrarModal(w);
    } else {
        core::dialogos().Beep();
        core::dialogos().Mensaje(QStringLiteral("Debes proporcionar un parámetro de búsqueda"), Botones::Aceptar,
                                 Icono::Critico, QString());
        txtBuscar->setFocus();
    }
    records::ProcesoEnCurso() = false;
}

void G1CA_0::cmdNuevaFicha_Click()
{
    cmdNuevaFicha->setEnabled(false);
    if (records::ProcesoEnCurso())
        return;
    records::ProcesoEnCurso() = true;
    // -1 stands for no record selected; it is set again at the end, so a selection made meanwhile
    // does not outlive the action.
    records::IDFichaSeleccionada() = -1;
    ReiniciarFichas();
    records::ModoOperacion() = 2;
    Bitacora(QStringLiteral("FNCAT"), QStringLiteral("analisis.fichas"),
             FichaYBiblioteca() + QStringLiteral("FNNUL CAT iniciando "));
    records::FichaEdicion().idtipomaterial = 1;
    if (QWidget *w = CargarONoDisponible(QStringLiteral("G1FI_0"), QStringLiteral("Catalogación"))) {
        records::sesionRecords().TipoMaterialFicha = 1;
        // Cleared just before showing the window, so the value read after it closes belongs to
        // this session of editing and not to an earlier one.
        records::FichaModificada() = false;
        shell::ui::MostrarModal(w);
    } else {
        // Cleared here too; a leftover true would log the record as saved although no window
        // opened.
        records::FichaModificada() = false;
    }
    Bitacora(QStringLiteral("FNCAT"), QStringLiteral("analisis.fichas"),
             FichaYBiblioteca()
                 + (records::FichaModificada() ? QStringLiteral("FNNUL CAT grabada con exito ")
                                               : QStringLiteral("FNNUL CAT sin modificar ")));
    cmdNuevaFicha->setEnabled(true);
    records::ProcesoEnCurso() = false;
    records::IDFichaSeleccionada() = -1;
}

void G1CA_0::cmdCancelar_Click()
{
    // Drops the selected copies from shared state before closing, so that they do not remain there
    // after a cancel.
    DescargarVectorNumAdquis();
    close();
}

void RegistrarVentanaNuevosMateriales()
{
    // Each call of the factory builds a new window without an owner, and its list is loaded when
    // it is first shown, not when it is created.
    shell::ui::RegistrarActividad(QStringLiteral("G1CA_0"), []() -> QWidget * { return new G1CA_0(); });
}

}  // namespace q9::workflow::ui
