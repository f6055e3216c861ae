// The reception window's manual entry: numbers typed one at a time, checked, and listed.
#include "workflow/ui/g1re_0.h"

#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "workflow/ui/g1re_0_controles.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace q9::workflow::ui {

using core::tw;
using detail::Etiqueta;
using detail::Poner;

// Creates the panel hidden, as a child of panelBody1, which must already exist. ConectarManual
// connects the widgets made here, so this has to run before it.
void G1RE_0::ConstruirManual()
{
    picPaso1bis = detail::PanelDePaso(panelBody1, QStringLiteral("picPaso1bis"), false);
    Label6 = detail::EncabezadoDePaso(picPaso1bis, QStringLiteral("Label6"),
                                      QStringLiteral("1. Entrada manual de ejemplares a recibir"));
    Label7 =
        Etiqueta(picPaso1bis, QStringLiteral("Label7"), QStringLiteral("num. adquisición"), tw(240, 480, 2400, 255));
    Label7->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    txtNumAdqui = Poner(new QLineEdit(picPaso1bis), QStringLiteral("txtNumAdqui"), tw(240, 780, 2400, 315));
    txtNumAdqui->setAlignment(Qt::AlignCenter);
    txtNumAdqui->setMaxLength(20);
    // The filter shows the box's key events to the window before the box handles them, so a key
    // can be swallowed or replaced before it is inserted.
    txtNumAdqui->installEventFilter(this);
    cmdagregarNumAdq = Poner(new core::MyButton(QStringLiteral("Agregar >>"), picPaso1bis),
                             QStringLiteral("cmdagregarNumAdq"), tw(2760, 720, 1560, 420));
    // Off until txtNumAdqui_Change finds text that is not blank.
    cmdagregarNumAdq->setEnabled(false);
    cmdQuitarNumAdq = Poner(new core::MyButton(QStringLiteral("<< Quitar"), picPaso1bis),
                            QStringLiteral("cmdQuitarNumAdq"), tw(2760, 1260, 1560, 420));
    cmdQuitarNumAdq->setEnabled(false);
    ListaManualEjemplares =
        Poner(new QListWidget(picPaso1bis), QStringLiteral("ListaManualEjemplares"), tw(4440, 480, 2640, 4200));
    ListaManualEjemplares->setSelectionMode(QAbstractItemView::SingleSelection);
    const QString nombres[2] = {QStringLiteral("Compra"), QStringLiteral("Donación")};
    // Holds the addresses of the label members, so the loop can assign Label5 and Label8
    // themselves. Row 0 lies at 1860 twips and row 1 at 1860 + 300 = 2160.
    QLabel **etiquetas[2] = {&Label5, &Label8};
    for (int i = 0; i < 2; ++i) {
        OptSolDon[i] = Poner(new QRadioButton(picPaso1bis), QStringLiteral("OptSolDon(%1)").arg(i),
                             tw(240, 1860 + 300 * i, 270, 255));
        *etiquetas[i] = Etiqueta(picPaso1bis, i == 0 ? QStringLiteral("Label5") : QStringLiteral("Label8"), nombres[i],
                                 tw(540, 1860 + 300 * i, 1500, 255));
        (*etiquetas[i])->setBuddy(OptSolDon[i]);
    }
    // Both radio buttons have the same parent, so Qt keeps them exclusive; checking one here means
    // a choice exists from the start.
    OptSolDon[0]->setChecked(true);
    cmdDarRecepcionManual = Poner(new core::MyButton(QStringLiteral("Dar recepción >>"), picPaso1bis),
                                  QStringLiteral("cmdDarRecepcionManual"), tw(7320, 4260, 2280, 420));
    cmdDarRecepcionManual->setEnabled(false);
    lblNotaRevistas = Etiqueta(picPaso1bis, QStringLiteral("lblNotaRevistas"),
                               QStringLiteral("A los números de adquisición de las revistas se les antepone la letra "
                                              "'R'"),
                               tw(240, 4800, 6840, 480));
    lblNotaRevistas->setWordWrap(true);
    cmdCambiarafromADQUIS =
        Poner(new core::MyButton(QStringLiteral("&Cambiar a recepción de Adquisiciones"), picPaso1bis),
              QStringLiteral("cmdCambiarafromADQUIS"), tw(5880, 5640, 3720, 420));
    cmdCambiarafromADQUIS->setVisible(false);
}

void G1RE_0::ConectarManual()
{
    connect(cmdCambiarafromADQUIS, &core::MyButton::clicked, this, [this] { cmdCambiarafromADQUIS_Click(); });
    connect(txtNumAdqui, &QLineEdit::textChanged, this, [this] { txtNumAdqui_Change(); });
    connect(cmdagregarNumAdq, &core::MyButton::clicked, this, [this] { cmdAgregarNumAdq_Click(); });
    connect(ListaManualEjemplares, &QListWidget::itemClicked, this, [this] { ListaManualEjemplares_Click(); });
    // A click on the row that is already current changes no row, and a move by keyboard makes no
    // click, so both signals are connected. The m_llenando test ignores row changes caused by code
    // that is altering the list.
    connect(ListaManualEjemplares, &QListWidget::currentRowChanged, this, [this] {
        if (!m_llenando)
            ListaManualEjemplares_Click();
    });
    connect(cmdQuitarNumAdq, &core::MyButton::clicked, this, [this] { cmdQuitarNumAdq_Click(); });
    connect(cmdDarRecepcionManual, &core::MyButton::clicked, this, [this] { cmdDarRecepcionManual_Click(); });
}

void G1RE_0::cmdCambiaraManual_Click()
{
    picPaso1bis->setVisible(true);
    picPaso1->setVisible(false);
    // Set before processEvents, so a handler that runs during that call already sees manual mode.
    RecepcionManual = true;
    QApplication::processEvents();
    txtNumAdqui->setFocus();
}

// Only the panels and the mode flag change; numbers already entered stay in m_manual and in its
// list.
void G1RE_0::cmdCambiarafromADQUIS_Click()
{
    picPaso1bis->setVisible(false);
    picPaso1->setVisible(true);
    RecepcionManual = false;
}

// The box's key rule: Enter adds, control keys pass, small letters become capitals, any
// other character not allowed is dropped with a beep. True when the key was handled here.
bool G1RE_0::TeclaNumAdqui(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        cmdAgregarNumAdq_Click();
        return true;
    }
    const QString texto = e->text();
    // Arrows and other keys without text, control characters and the space (code 32) are left to
    // the box. Whatever they change there still passes through txtNumAdqui_Change.
    if (texto.size() != 1 || texto[0].unicode() <= 32)
        return false;
    // The namespace is needed because the member function of the same name hides the free one that
    // judges a single character.
    const QChar c = workflow::TeclaNumAdqui(texto[0]);
    if (c.isNull()) {
        core::dialogos().Beep();
        return true;
    }
    // insert replaces any selected text, as typing would. Returning true stops the original letter
    // from being entered as well.
    if (c != texto[0]) {
        txtNumAdqui->insert(QString(c));
        return true;
    }
    return false;
}

void G1RE_0::txtNumAdqui_Change()
{
    // Pasted text keeps only what the key rule lets through.
    const QString limpio = TextoNumAdqui(txtNumAdqui->text());
    // setText sends textChanged again, so this method runs a second time with the cleaned text and
    // that run sets the button. The outer run therefore returns at once.
    if (limpio != txtNumAdqui->text()) {
        const int cursor = txtNumAdqui->cursorPosition();
        txtNumAdqui->setText(limpio);
        // setText moves the cursor to the end, so its old place is restored, cut to the new
        // length: with the cursor at 8 and 5 characters left, it goes to 5.
        txtNumAdqui->setCursorPosition(qMin(cursor, static_cast<int>(limpio.size())));
        return;
    }
    cmdagregarNumAdq->setEnabled(!txtNumAdqui->text().trimmed().isEmpty());
}

void G1RE_0::cmdAgregarNumAdq_Click()
{
    QString propuesta;
    // The outcome decides what follows: an empty, repeated or failed number leaves the box as it
    // is, while an added or rejected one is replaced by propuesta.
    const ResultadoAgregar r = AgregarNumeroManual(txtNumAdqui->text(), m_manual, IdBibliotecaManual, propuesta);
    switch (r) {
    case ResultadoAgregar::Vacio: cmdagregarNumAdq->setEnabled(false); return;
    case ResultadoAgregar::Repetido:
    case ResultadoAgregar::Fallo: txtNumAdqui->setFocus(); return;
    // Appended at the end, like the entry in m_manual, so row i of the list stays entry i of the
    // vector. cmdQuitarNumAdq_Click depends on this.
    case ResultadoAgregar::Agregado: ListaManualEjemplares->addItem(m_manual.constLast().numero); break;
    case ResultadoAgregar::Rechazado: break;
    }
    // Changing the text also updates the add button through txtNumAdqui_Change. The proposal is
    // left selected, so typing replaces it and Enter accepts it.
    txtNumAdqui->setText(propuesta);
    txtNumAdqui->selectAll();
    ManualHabilitado();
    txtNumAdqui->setFocus();
}

void G1RE_0::ManualHabilitado()
{
    const bool hay = ListaManualEjemplares->count() > 0;
    cmdDarRecepcionManual->setEnabled(hay);
    ListaManualEjemplares->setEnabled(hay);
}

void G1RE_0::ListaManualEjemplares_Click() { cmdQuitarNumAdq->setEnabled(ListaManualEjemplares->count() > 0); }

void G1RE_0::cmdQuitarNumAdq_Click()
{
    const int i = ListaManualEjemplares->currentRow();
    // A row can be current without being selected, so both are checked; with no current row the
    // index is -1 and nothing is removed.
    if (i >= 0 && ListaManualEjemplares->item(i)->isSelected()) {
        // takeItem can change the current row while the list is already one shorter than m_manual;
        // the flag keeps the row handler out until that is over. takeItem also gives up ownership,
        // hence the delete.
        m_llenando = true;
        delete ListaManualEjemplares->takeItem(i);
        m_llenando = false;
        // The same index must go from both, or later removals would hit the wrong number.
        m_manual.removeAt(i);
    }
    if (ListaManualEjemplares->count() == 0) {
        cmdDarRecepcionManual->setEnabled(false);
        cmdQuitarNumAdq->setEnabled(false);
    } else {
        cmdDarRecepcionManual->setEnabled(true);
    }
    MuestraCantSeleccionados();
    txtNumAdqui->setFocus();
}

void G1RE_0::cmdDarRecepcionManual_Click()
{
    picPaso2->setVisible(true);
    picPaso1bis->setVisible(false);
    cmdGestionar->setVisible(false);
    // Held while List3 is cleared, refilled and left without a current row, so handlers that check
    // the flag ignore those signals. It is lowered again before EntrarPaso2.
    m_llenando = true;
    List3->clear();
    for (const EntradaManual &e : m_manual)
        detail::NuevoItemMarcable(List3, e.numero.trimmed());
    List3->setCurrentRow(-1);
    m_llenando = false;
    if (List3->count() > 0)
        EntrarPaso2();
}

}  // namespace q9::workflow::ui
