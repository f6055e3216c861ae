/*
 * Runs the visibility update behind a small progress window, with no input from the user. Showing
 * the window queues Form_Activate, which adds the flag column when it is missing, recomputes the
 * flags and closes the window. Both steps live in index/visibilidad and reach the labels and the
 * bar through the callbacks that vistaDe builds. While m_trabajando is set, reject and closeEvent
 * refuse to end the dialog, so it must be cleared before the final close.
 */
#include "index/ui/frm_update_visibilidad.h"

#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "index/visibilidad.h"
#include "index/ui/etiquetas.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace q9::indice::ui {

using core::tw;

namespace {

// The callbacks hold the bare window pointer, so a view must not outlive its window; here each
// view is a temporary that lives for one call.
VistaVisibilidad vistaDe(frmUpdateVisibilidad *w)
{
    VistaVisibilidad v;
    v.texto = [w](ControlVisibilidad c, const QString &t) {
        switch (c) {
        case ControlVisibilidad::lblEstatus: w->lblEstatus->setText(t); break;
        case ControlVisibilidad::labelI: w->labelI->setText(t); break;
        case ControlVisibilidad::LabelTotal: w->LabelTotal->setText(t); break;
        }
    };
    v.barra = [w](int minimo, int maximo, int valor) {
        // The range goes first because QProgressBar ignores a value outside its current range. The
        // qMax keeps the top from falling below the bottom.
        w->PBar1->setRange(minimo, qMax(minimo, maximo));
        w->PBar1->setValue(valor);
    };
    // Pending events are handled in the middle of the work, which repaints the window but also
    // delivers a close or an Escape; the m_trabajando checks hold those back.
    v.ceder = [] { QCoreApplication::processEvents(); };
    return v;
}

}  // namespace

frmUpdateVisibilidad::frmUpdateVisibilidad(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("frmUpdateVisibilidad"));
    setWindowTitle(QStringLiteral("Actualización de estatus de Visibilidad de Fichas"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setFixedSize(tw(8400), tw(3300));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    panelBody = new core::MyFrame(this);
    panelBody->setObjectName(QStringLiteral("panelBody"));
    panelBody->setGeometry(tw(120, 120, 8160, 3060));
    auto etiqueta = [this](const char *nombre, const QString &t, const QRect &r) {
        return Etiqueta(panelBody, nombre, t, r);
    };
    Label1 =
        etiqueta("Label1",
                 QStringLiteral("El estatus de visibilidad de fichas es parte de una nueva adecuación al mecanismo "
                                "de indexado y recuperación de información de QUIRVA9, que le permitirá eficientar "
                                "las operaciones de Consultas.       Por favor espere..."),
                 tw(240, 480, 7680, 900));
    lblEstatus = etiqueta("lblEstatus", QStringLiteral("Avance global:"), tw(240, 1500, 5400, 255));
    labelI = etiqueta("labelI", QStringLiteral("0"), tw(5700, 1500, 1000, 255));
    labelI->setAlignment(Qt::AlignRight | Qt::AlignTop);
    LabelTotal = etiqueta("LabelTotal", QStringLiteral("0"), tw(6720, 1500, 1200, 255));
    PBar1 = new QProgressBar(panelBody);
    PBar1->setObjectName(QStringLiteral("PBar1"));
    PBar1->setGeometry(tw(240, 1800, 7680, 300));
    PBar1->setTextVisible(false);
    cmdCancelar = new core::MyButton(QStringLiteral("&Cancelar"), panelBody);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(tw(6240, 2400, 1680, 420));
    cmdCancelar->setEnabled(false);
    MyButton2 = new core::MyButton(QStringLiteral("actEstructFichas"), panelBody);
    MyButton2->setObjectName(QStringLiteral("MyButton2"));
    MyButton2->setVisible(false);
    MyButton3 = new core::MyButton(QStringLiteral("UpdateRegsFichas"), panelBody);
    MyButton3->setObjectName(QStringLiteral("MyButton3"));
    MyButton3->setVisible(false);
    core::AplicarTemaPanel(panelBody, QStringLiteral("  Por favor espere..."), false, false);
    core::AplicarTemaBotones(this);
    connect(MyButton2, &core::MyButton::clicked, this, &frmUpdateVisibilidad::MyButton2_Click);
    connect(MyButton3, &core::MyButton::clicked, this, &frmUpdateVisibilidad::MyButton3_Click);
}

void frmUpdateVisibilidad::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The zero timer puts the work off until control is back in the event loop; called directly,
    // it would run inside the show event.
    QTimer::singleShot(0, this, &frmUpdateVisibilidad::Form_Activate);
}

void frmUpdateVisibilidad::Form_Activate()
{
    // A later show finds m_activada set and does nothing. A window hidden before the timer fires
    // returns without setting it, so the next show still does the work.
    if (m_activada || !isVisible())
        return;
    m_activada = true;
    m_trabajando = true;
    if (!ExisteColumnaVisibilidad())
        MyButton2_Click();
    // Runs even when the column step failed: RecorridoVisibilidad checks for the column itself and
    // returns at once without it.
    MyButton3_Click();
    m_trabajando = false;
    close();
}

void frmUpdateVisibilidad::reject()
{
    if (!m_trabajando)
        QDialog::reject();
}

void frmUpdateVisibilidad::closeEvent(QCloseEvent *e)
{
    if (m_trabajando)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void frmUpdateVisibilidad::MyButton2_Click() { PasoColumnaVisibilidad(vistaDe(this)); }

void frmUpdateVisibilidad::MyButton3_Click() { RecorridoVisibilidad(vistaDe(this)); }

}  // namespace q9::indice::ui
