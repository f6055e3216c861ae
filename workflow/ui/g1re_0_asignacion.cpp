// The reception window's step 2 (copies divided among the analysts) and its summary,
// which saves the reception.
#include "workflow/ui/g1re_0.h"

#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "core/vb.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/recepcion.h"
#include "workflow/ui/g1re_0_controles.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace q9::workflow::ui {

using core::Botones;
using core::Icono;
using core::tw;
using core::vb::CRLF;
using detail::Etiqueta;
using detail::Poner;

// Lays step 2 out as copies to assign on the left, the analyst and the actions in the middle, and
// assignments on the right. Buttons that need checked copies or existing assignments start
// disabled, and the click handlers turn them on.
void G1RE_0::ConstruirPaso2()
{
    picPaso2 = detail::PanelDePaso(panelBody1, QStringLiteral("picPaso2"), false);
    Label3 = detail::EncabezadoDePaso(picPaso2, QStringLiteral("Label3"),
                                      QStringLiteral("2. Asignar ejemplares a Analista"));
    List3 = Poner(new QListWidget(picPaso2), QStringLiteral("List3"), tw(120, 360, 3600, 3600));
    Label9 = Etiqueta(picPaso2, QStringLiteral("Label9"), QStringLiteral("Marcar"), tw(120, 4350, 600, 255));
    txtSeleccion =
        Poner(new QLineEdit(QStringLiteral("0"), picPaso2), QStringLiteral("txtSeleccion"), tw(780, 4320, 600, 315));
    txtSeleccion->setAlignment(Qt::AlignCenter);
    // Limits a typed count to 999 and matches the three characters that eventFilter selects when
    // the box gets the focus.
    txtSeleccion->setMaxLength(3);
    txtSeleccion->installEventFilter(this);
    cmdMarcarTodos = Poner(new core::MyButton(QStringLiteral("Marcar todos"), picPaso2),
                           QStringLiteral("cmdMarcarTodos"), tw(1500, 4260, 1800, 420));
    cboAnalistas = Poner(new QComboBox(picPaso2), QStringLiteral("cboAnalistas"), tw(3840, 360, 2040, 315));
    cmdAsignar = Poner(new core::MyButton(QStringLiteral("Asignar >>"), picPaso2), QStringLiteral("cmdAsignar"),
                       tw(3840, 780, 2040, 420));
    cmdQuitarAnalista = Poner(new core::MyButton(QStringLiteral("<< &Quitar"), picPaso2),
                              QStringLiteral("cmdQuitarAnalista"), tw(3840, 1260, 2040, 420));
    cmdQuitarTodos = Poner(new core::MyButton(QStringLiteral("<< Quitar &todos"), picPaso2),
                           QStringLiteral("cmdQuitarTodos"), tw(3840, 1740, 2040, 420));
    for (core::MyButton *b : {cmdAsignar, cmdQuitarAnalista, cmdQuitarTodos})
        b->setEnabled(false);
    List4 = Poner(new QListWidget(picPaso2), QStringLiteral("List4"), tw(6000, 360, 3600, 3600));
    QFont fija(QStringLiteral("Courier New"), 8);
    // Where Courier New is absent, the hint steers Qt to another monospaced font, so List4 keeps a
    // fixed pitch.
    fija.setStyleHint(QFont::Monospace);
    List4->setFont(fija);
    lblNumAdquisxAsignar =
        Etiqueta(picPaso2, QStringLiteral("lblNumAdquisxAsignar"), QString(), tw(120, 4020, 3600, 255));
    lblNumAdquisParaAsignar =
        Etiqueta(picPaso2, QStringLiteral("lblNumAdquisParaAsignar"), QString(), tw(6000, 4020, 3600, 255));
    lblSeleccionados = Etiqueta(picPaso2, QStringLiteral("lblSeleccionados"), QString(), tw(3360, 4350, 2520, 255));
    txtDetallesNumadqui =
        Poner(new QPlainTextEdit(picPaso2), QStringLiteral("txtDetallesNumadqui"), tw(120, 4740, 5760, 1380));
    txtDetallesNumadqui->setReadOnly(true);
    txtDetallesNumadqui->setVisible(false);
    cmdRegresarP2 = Poner(new core::MyButton(QStringLiteral("&Regresar"), picPaso2), QStringLiteral("cmdRegresarP2"),
                          tw(6000, 4380, 1200, 420));
    cmdGeneraRecepcion = Poner(new core::MyButton(QStringLiteral("Generar recepción"), picPaso2),
                               QStringLiteral("cmdGeneraRecepcion"), tw(7320, 4380, 2280, 420));
    cmdGeneraRecepcion->setEnabled(false);
}

// Where the summary's titles label stands when nothing is beside it.
static const QRect LugarTitulos = tw(240, 1500, 1800, 255);

// On the manual path the titles box stands at the label's start, over the blanks that open
// its text: the label starts further right, by what the box takes beyond those blanks, so
// that the box never covers the word.
static void ColocaEtiquetaTitulos(QLabel *etiqueta, const QLineEdit *caja, bool conCaja)
{
    QRect lugar = LugarTitulos;
    if (conCaja) {
        const QString texto = etiqueta->text();
        qsizetype blancos = 0;
        while (blancos < texto.size() && texto[blancos] == QLatin1Char(' '))
            ++blancos;
        // Width of the leading blanks alone, in the label's own font, as that is the part the box
        // may cover.
        const int hueco = etiqueta->fontMetrics().horizontalAdvance(texto.left(blancos));
        // With the box's right edge at 51 and blanks 30 pixels wide, the label starts at 51 + 5 -
        // 30 = 26 and its first word at 56, just past the box. std::max keeps it from moving left
        // of its usual place. setLeft leaves the right edge alone, so the label narrows instead of
        // running into lblNumEjemplares.
        lugar.setLeft(std::max(lugar.left(), caja->geometry().right() + 5 - hueco));
    }
    etiqueta->setGeometry(lugar);
}

void G1RE_0::ConstruirResumen()
{
    // The parent is panelBody1 and not picPaso2: CongelarPaso2 disables picPaso2 while the summary
    // is open, and a child of it would be disabled too.
    picResumen = Poner(new core::MyFrame(panelBody1), QStringLiteral("picResumen"), tw(1680, 1500, 6600, 3300));
    picResumen->setVisible(false);
    Label4 = Etiqueta(picResumen, QStringLiteral("Label4"), QStringLiteral("Notas:"), tw(240, 480, 1200, 255));
    TxtNotas = Poner(new QLineEdit(picResumen), QStringLiteral("TxtNotas"), tw(240, 780, 6120, 315));
    lblNumTitulos = Etiqueta(picResumen, QStringLiteral("lblNumTitulos"), QStringLiteral("XXX titulos"), LugarTitulos);
    // The box covers the blanks that open the label's manual text.
    txtNumTitulos = Poner(new QLineEdit(QStringLiteral("0000"), picResumen), QStringLiteral("txtNumTitulos"),
                          tw(240, 1470, 540, 315));
    txtNumTitulos->setVisible(false);
    // Needed for eventFilter to select the number when the box gets the focus.
    txtNumTitulos->installEventFilter(this);
    lblNumEjemplares = Etiqueta(picResumen, QStringLiteral("lblNumEjemplares"), QStringLiteral("XXX ejemplares"),
                                tw(2160, 1500, 1800, 255));
    cmdGrabarRecepcion = Poner(new core::MyButton(QStringLiteral("Grabar recepción"), picResumen),
                               QStringLiteral("cmdGrabarRecepcion"), tw(2520, 2520, 2160, 420));
    cmdGrabarRecepcion->setEnabled(false);
    cmdCancelar2 = Poner(new core::MyButton(QStringLiteral("&Cancelar"), picResumen), QStringLiteral("cmdCancelar2"),
                         tw(4800, 2520, 1560, 420));
}

void G1RE_0::ConectarPaso2()
{
    // Wraps a handler so that it stays quiet while code is filling controls. The flag is read when
    // the signal arrives, not when the connection is made, so setting m_llenando around a block
    // mutes whatever that block triggers.
    auto siUsuario = [this](void (G1RE_0::*f)()) {
        return [this, f] {
            if (!m_llenando)
                (this->*f)();
        };
    };
    connect(List3, &QListWidget::itemClicked, this, siUsuario(&G1RE_0::List3_Click));
    // itemChanged also covers a box checked with the space bar, which makes no click. A mouse
    // click on a box can emit both signals; the handler works from the current state, so running
    // twice changes nothing.
    connect(List3, &QListWidget::itemChanged, this, siUsuario(&G1RE_0::List3_Click));
    connect(List4, &QListWidget::itemClicked, this, siUsuario(&G1RE_0::List4_Click));
    connect(List4, &QListWidget::itemChanged, this, siUsuario(&G1RE_0::List4_Click));
    connect(txtSeleccion, &QLineEdit::textChanged, this, siUsuario(&G1RE_0::txtSeleccion_Change));
    connect(cmdMarcarTodos, &core::MyButton::clicked, this, [this] { cmdMarcarTodos_Click(); });
    connect(cboAnalistas, &QComboBox::currentIndexChanged, this, siUsuario(&G1RE_0::HabilitaAsignarConMarcados));
    connect(cmdAsignar, &core::MyButton::clicked, this, [this] { cmdAsignar_Click(); });
    connect(cmdQuitarAnalista, &core::MyButton::clicked, this, [this] { cmdQuitarAnalista_Click(); });
    connect(cmdQuitarTodos, &core::MyButton::clicked, this, [this] { cmdQuitarTodos_Click(); });
    connect(cmdRegresarP2, &core::MyButton::clicked, this, [this] { cmdRegresarP2_Click(); });
    connect(cmdGeneraRecepcion, &core::MyButton::clicked, this, [this] { cmdGeneraRecepcion_Click(); });
    connect(txtNumTitulos, &QLineEdit::textChanged, this, siUsuario(&G1RE_0::txtNumTitulos_Change));
    connect(TxtNotas, &QLineEdit::textChanged, this, siUsuario(&G1RE_0::TxtNotas_Change));
    connect(cmdCancelar2, &core::MyButton::clicked, this, [this] { cmdCancelar2_Click(); });
    connect(cmdGrabarRecepcion, &core::MyButton::clicked, this, [this] { cmdGrabarRecepcion_Click(); });
}

// Copies texts and check marks into plain values, so the assignment functions work without
// touching widgets; PonerItems writes their result back.
QList<ItemMarcable> G1RE_0::Items(const QListWidget *lista)
{
    QList<ItemMarcable> items;
    for (int i = 0; i < lista->count(); ++i)
        items.append({lista->item(i)->text(), lista->item(i)->checkState() == Qt::Checked});
    return items;
}

// Deletes the old items and makes new ones, so no QListWidgetItem pointer may be kept across this
// call, and the current row is lost. On leaving it sets m_llenando to false whatever it was
// before, so a caller that needs handlers muted afterwards has to set it again.
void G1RE_0::PonerItems(QListWidget *lista, const QList<ItemMarcable> &items)
{
    m_llenando = true;
    lista->clear();
    for (const ItemMarcable &i : items)
        detail::NuevoItemMarcable(lista, i.texto)->setCheckState(i.marcado ? Qt::Checked : Qt::Unchecked);
    m_llenando = false;
}

void G1RE_0::MuestraCantSeleccionados()
{
    int marcados = 0;
    for (int i = 0; i < List3->count(); ++i)
        if (List3->item(i)->checkState() == Qt::Checked)
            ++marcados;
    // With nothing checked the label goes blank instead of showing a zero.
    lblSeleccionados->setText(marcados > 0 ? QString::number(marcados) + QStringLiteral(" seleccionados") : QString());
}

void G1RE_0::List3_Click()
{
    const QListWidgetItem *actual = List3->currentItem();
    // This only turns the button on: unchecking a copy leaves it as it was, and cmdAsignar_Click
    // tests for an analyst and a non-empty List3 itself.
    if (actual && actual->checkState() == Qt::Checked)
        cmdAsignar->setEnabled(true);
    MuestraCantSeleccionados();
    // The details follow the current row whether or not it is checked.
    if (actual)
        MuestraDetallesNumAdqui(actual->text());
}

void G1RE_0::List4_Click()
{
    const QListWidgetItem *actual = List4->currentItem();
    // The button follows the current row alone, while DevolverAsignaciones hands over the whole
    // list with its marks.
    cmdQuitarAnalista->setEnabled(actual && actual->checkState() == Qt::Checked);
    if (List4->count() > 0)
        cmdQuitarTodos->setEnabled(true);
}

// Only digits and Backspace reach the box.
bool G1RE_0::TeclaSeleccion(QKeyEvent *e)
{
    const QString t = e->text();
    // Tab and Backtab pass so the focus can move on, and keys that produce no text, such as the
    // arrows, pass as well.
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab || t.isEmpty())
        return false;
    const QChar c = t[0];
    // With Ctrl held a letter can arrive as a control character: Ctrl+C gives code 3, which is
    // below 32.
    if (c.unicode() < 32 && (e->modifiers() & Qt::ControlModifier))
        return false;  // shortcuts (copy, paste) stay; pasted text is rewritten as a number
    // True drops the key: "7" goes through, while "a", "-" and Enter, whose text is code 13, are
    // stopped here.
    return !(t.size() == 1 && c >= u'0' && c <= u'9');
}

// Turns the typed number into check marks counted from the top of List3. TextoSeleccion gets the
// list's size and gives back the text to show and the number to mark.
void G1RE_0::txtSeleccion_Change()
{
    int marcar = 0;
    const QString texto = TextoSeleccion(txtSeleccion->text(), List3->count(), marcar);
    // Writing the text back emits textChanged, which would call this method again, and each check
    // mark would run List3_Click.
    m_llenando = true;
    txtSeleccion->setText(texto);
    txtSeleccion->setCursorPosition(static_cast<int>(texto.size()));
    if (List3->count() > 0) {
        // Each row is set one way or the other, so marks made by hand are replaced: with marcar at
        // 3, rows 0, 1 and 2 end checked and the rest unchecked.
        for (int i = 0; i < List3->count(); ++i)
            List3->item(i)->setCheckState(i < marcar ? Qt::Checked : Qt::Unchecked);
        // A count of 1 to 12 brings the top of the list into view; 0, or 13 and more, leaves the
        // scroll position alone.
        if (marcar > 0 && marcar < 13)
            List3->scrollToTop();
    }
    m_llenando = false;
    MuestraCantSeleccionados();
}

void G1RE_0::cmdMarcarTodos_Click()
{
    // The caption doubles as the button's state, so its text must match the literals used in the
    // builder and in cmdAsignar_Click; a different wording would be taken as a request to uncheck.
    const bool marcar = cmdMarcarTodos->text() == QStringLiteral("Marcar todos");
    cmdMarcarTodos->setText(marcar ? QStringLiteral("Desmarcar todos") : QStringLiteral("Marcar todos"));
    // Muted so that List3_Click does not run for each row; the count and "Asignar >>" are brought
    // up to date once, after the loop.
    m_llenando = true;
    for (int i = 0; i < List3->count(); ++i)
        List3->item(i)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
    m_llenando = false;
    MuestraCantSeleccionados();
    HabilitaAsignarConMarcados();
}

// Only turns the button on, at the first checked copy it finds. Without an analyst it returns
// early and leaves the button as it was.
void G1RE_0::HabilitaAsignarConMarcados()
{
    if (cboAnalistas->currentIndex() < 0)
        return;
    for (int i = 0; i < List3->count(); ++i)
        if (List3->item(i)->checkState() == Qt::Checked) {
            cmdAsignar->setEnabled(true);
            return;
        }
}

// Count labels under both lists.
static void Cuentas(QLabel *etiqueta, int n, bool vaciaSinItems)
{
    // For n = 0 the flag picks a blank label over the text EtiquetaEjemplares gives for zero.
    etiqueta->setText(vaciaSinItems && n == 0 ? QString() : EtiquetaEjemplares(n));
}

void G1RE_0::cmdAsignar_Click()
{
    lblSeleccionados->clear();
    // Without an analyst or copies both lists stay as they are, but the buttons and counts below
    // are still refreshed.
    if (cboAnalistas->currentIndex() >= 0 && List3->count() > 0) {
        // Both lists are taken as values, handed to AsignarMarcados and then written back whole.
        QList<ItemMarcable> l3 = Items(List3), l4 = Items(List4);
        AsignarMarcados(l3, cboAnalistas->currentText(), l4);
        PonerItems(List3, l3);
        PonerItems(List4, l4);
    }
    // Nothing to generate from an empty assignment list.
    cmdGeneraRecepcion->setEnabled(List4->count() > 0);
    if (List4->count() > 0)
        cmdQuitarTodos->setEnabled(true);
    // Returns the caption to its first state, so the next click marks the copies still in List3
    // instead of unmarking them.
    cmdMarcarTodos->setText(QStringLiteral("Marcar todos"));
    Cuentas(lblNumAdquisxAsignar, List3->count(), false);
    Cuentas(lblNumAdquisParaAsignar, List4->count(), false);
}

void G1RE_0::DevolverAsignaciones(bool todas)
{
    QList<ItemMarcable> l3 = Items(List3), l4 = Items(List4);
    QuitarAsignaciones(l4, todas, l3);
    PonerItems(List3, l3);
    PonerItems(List4, l4);
}

void G1RE_0::cmdQuitarAnalista_Click()
{
    DevolverAsignaciones(false);
    // The rebuilt List4 has lost its current row, so the button waits for the next click on a
    // checked assignment.
    cmdQuitarAnalista->setEnabled(false);
    cmdQuitarTodos->setEnabled(List4->count() > 0);
    // Can go from on to off but not the other way: it stays on only if it was on and assignments
    // remain.
    cmdGeneraRecepcion->setEnabled(cmdGeneraRecepcion->isEnabled() && List4->count() > 0);
    MuestraCantSeleccionados();
    Cuentas(lblNumAdquisxAsignar, List3->count(), false);
    Cuentas(lblNumAdquisParaAsignar, List4->count(), true);
}

void G1RE_0::cmdQuitarTodos_Click()
{
    // With true the marks do not decide what goes back, so the three buttons that need assignments
    // can be turned off without looking at List4.
    DevolverAsignaciones(true);
    MuestraCantSeleccionados();
    cmdQuitarAnalista->setEnabled(false);
    cmdQuitarTodos->setEnabled(false);
    cmdGeneraRecepcion->setEnabled(false);
    Cuentas(lblNumAdquisxAsignar, List3->count(), true);
    lblNumAdquisParaAsignar->clear();
}

void G1RE_0::cmdRegresarP2_Click()
{
    lblSeleccionados->clear();
    txtDetallesNumadqui->clear();
    txtDetallesNumadqui->setVisible(false);
    // Asks only when there are assignments to lose. On refusal step 2 stays open, with the details
    // box already cleared.
    if (List4->count() > 0) {
        if (core::dialogos().Mensaje(
                QStringLiteral("Aún no termina de realizar la recepción y asignación de ejemplares,") + CRLF
                    + QStringLiteral("Si decide regresar al paso anterior perderá las asignaciones que haya realizado")
                    + CRLF + QStringLiteral("Está seguro de querer regresar al paso anterior?"),
                Botones::SiNo, Icono::Pregunta, QStringLiteral("Asignación en proceso"))
            != core::Respuesta::Si)
            return;
        // List3 is not emptied here; on the shipment path, advancing again clears and refills it.
        List4->clear();
    }
    // Goes back to whichever first step led here.
    if (RecepcionManual)
        picPaso1bis->setVisible(true);
    else
        picPaso1->setVisible(true);
    picPaso2->setVisible(false);
    cmdGeneraRecepcion->setEnabled(false);
    // Undoes the hiding done by cmdSeleccionarEntrega_MouseDown when step 2 opened.
    cmdGestionar->setVisible(true);
}

// Step 2 frozen (the summary open) or in use again.
static void CongelarPaso2(G1RE_0 *v, bool congelado)
{
    // Disabling the panel disables its children too, but the loop also sets each listed control's
    // own flag, so unfreezing turns them all on whatever their earlier state. Controls not listed,
    // such as cmdQuitarTodos, get their own state back with the panel. cmdAsignar is not listed
    // either, so both callers set it themselves.
    v->picPaso2->setEnabled(!congelado);
    for (QWidget *w : std::initializer_list<QWidget *>{v->cmdGeneraRecepcion, v->cmdRegresarP2, v->List4, v->List3,
                                                       v->Label3, v->cboAnalistas, v->cmdQuitarAnalista})
        w->setEnabled(!congelado);
}

void G1RE_0::cmdGeneraRecepcion_Click()
{
    QStringList items;
    for (int i = 0; i < List4->count(); ++i)
        items.append(List4->item(i)->text());
    // Library for each number typed by hand. Entries with library 0 are left out, and keys are
    // trimmed: " 1234 " with library 5 is stored as 1234 with 5. If a number appears twice, the
    // later entry wins.
    QHash<QString, int> bibliotecas;
    if (RecepcionManual)
        for (const EntradaManual &e : m_manual)
            if (e.idBiblioteca > 0)
                bibliotecas.insert(e.numero.trimmed(), e.idBiblioteca);
    QString error;
    // Nothing has been frozen or shown yet, so after a failure the user is still in step 2 with
    // the lists untouched.
    if (!GenerarResumenRecepcion(items, bibliotecas, Resumen, error)) {
        core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Critico, QString());
        return;
    }
    const TextosResumen t = TextosDelResumen(Resumen, RecepcionManual);
    // Setting the titles and clearing the notes would otherwise run ValidarResumen on a
    // half-filled summary.
    m_llenando = true;
    lblNumTitulos->setText(t.etiquetaTitulos);
    if (RecepcionManual)
        txtNumTitulos->setText(t.propuestaTitulos);
    txtNumTitulos->setVisible(t.titulosVisibles);
    // Comes after the label's text is set, because the position depends on the blanks that open
    // that text.
    ColocaEtiquetaTitulos(lblNumTitulos, txtNumTitulos, t.titulosVisibles);
    detail::ColorTexto(txtNumTitulos, detail::RojoOscuro);
    lblNumEjemplares->setText(t.etiquetaEjemplares);
    TxtNotas->clear();
    m_llenando = false;
    cmdGrabarRecepcion->setEnabled(t.grabarHabilitado);
    // On the shipment path Enter saves straight away; a manual reception has to be saved with the
    // button.
    m_grabarPredeterminado = !RecepcionManual;
    CongelarPaso2(this, true);
    cmdAsignar->setEnabled(false);
    picResumen->setVisible(true);
    picResumen->raise();
    AvisarPasoFinal(RecepcionManual);
    // With a titles count already known the user goes on to the notes; 0 puts the focus on the
    // titles box.
    if (Resumen.numTitulos != 0)
        TxtNotas->setFocus();
    else
        txtNumTitulos->setFocus();
}

// A single test sets both the colour and the save button, so they cannot disagree. An edit of the
// notes also passes the value read from the titles label, which matters on the shipment path,
// where cmdGeneraRecepcion_Click writes the count to the label and not to the box. An edit of the
// titles passes 0 in its place.
void G1RE_0::ValidarResumen(bool conEtiqueta)
{
    const bool valido = TitulosValidos(txtNumTitulos->text(), Resumen.numEjemplares,
                                       conEtiqueta ? ValorInicial(lblNumTitulos->text()) : 0);
    detail::ColorTexto(txtNumTitulos, valido ? detail::AzulOscuro : detail::RojoOscuro);
    cmdGrabarRecepcion->setEnabled(valido);
}

void G1RE_0::txtNumTitulos_Change() { ValidarResumen(false); }

void G1RE_0::TxtNotas_Change() { ValidarResumen(true); }

void G1RE_0::cmdCancelar2_Click()
{
    picResumen->setVisible(false);
    CongelarPaso2(this, false);
    // Comes on again when a copy is checked or an analyst is chosen with copies checked.
    cmdAsignar->setEnabled(false);
    // Left on, it would make keyPressEvent swallow Enter in step 2 with the summary closed.
    m_grabarPredeterminado = false;
}

void G1RE_0::cmdGrabarRecepcion_Click()
{
    DatosRecepcion d;
    // The data comes from the Resumen that "Generar recepción" made and not from List4, which
    // stays frozen while the summary is open.
    d.asignaciones = Resumen.asignaciones;
    d.numEjemplares = Resumen.numEjemplares;
    d.textoTitulos = txtNumTitulos->text();
    d.notas = TxtNotas->text();
    d.manual = RecepcionManual;
    d.compra = OptSolDon[0]->isChecked();
    d.idEnvio = IdEnvioSeleccionado;
    d.usuario = core::sesion().UsuarioActual;
    const ResultadoRecepcion r = GrabarRecepcion(d);
    // Worked out from the same data that was given to GrabarRecepcion, so both start from the same
    // titles text.
    Resumen.numTitulos = TitulosAGrabar(d);
    // Replaces the planned number of copies with the number inserted, before the messages come up.
    lblNumEjemplares->setText(QString::number(r.insertados) + QStringLiteral(" ejemplares"));
    MostrarMensajes(r.mensajes);
    // Without a save the window stays open with its data, so the user can try again or go back.
    if (!r.grabada)
        return;
    const bool otra = PreguntarOtraRecepcion();
    // List4 still holds its rows, but accept() does not pass through reject(), so the question
    // about losing assignments is not asked.
    accept();
    // The zero timer waits until control is back in the event loop. Its context is qApp and not
    // this window, so the call still happens if the window is destroyed first.
    if (otra)
        // A fresh reception window, opened as the menu opens it, once this one is gone.
        QTimer::singleShot(0, qApp, [] { shell::ui::AbrirVentanaActividad(QStringLiteral("G1RE_0")); });
}

}  // namespace q9::workflow::ui
