/*
 * Runs a record's copy check behind a modal progress window. The entry function copies the
 * caller's inputs into the window and blocks until it closes. Once the window is shown, a queued
 * call starts the traversal, which calls back to move the bar and to let pending events through,
 * so Cancel can be pressed midway. The outcome leaves through the shared return values of the
 * records session, not through the dialog's result code.
 */
#include "search/ui/g1bu_2.h"

#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "records/sesion_records.h"
#include "shell/ui/registro_actividades.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace q9::search::ui {

using core::tw;

G1BU_2::G1BU_2(QWidget *padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("G1BU_2"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(7200), tw(2700));
    setModal(true);

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(tw(240, 120, 6720, 900));
    lblMessage->setWordWrap(true);

    panelBarra = new core::MyFrame(this);
    panelBarra->setObjectName(QStringLiteral("panelBarra"));
    panelBarra->setGeometry(tw(240, 1080, 6720, 600));
    core::AplicarTemaPanelSinEncabezado(panelBarra);
    panelBarra->setGeometry(tw(240, 1080, 6720, 600));
    pBar1 = new QProgressBar(panelBarra);
    pBar1->setObjectName(QStringLiteral("pBar1"));
    pBar1->setGeometry(tw(120, 150, 6480, 300));
    pBar1->setTextVisible(false);
    pBar1->setRange(0, 0);
    pBar1->setValue(0);

    lblAvance = new QLabel(QStringLiteral("0 / 0"), this);
    lblAvance->setObjectName(QStringLiteral("lblAvance"));
    lblAvance->setGeometry(tw(240, 1800, 3000, 255));

    cmdCancelar = new core::MyButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(tw(5280, 1800, 1680, 420));
    connect(cmdCancelar, &core::MyButton::clicked, this, &G1BU_2::cmdCancelar_Click);
    core::AplicarTemaBotones(this);
}

// Needs the input fields filled beforehand, and returns only when the dialog closes. A negative
// count returns at once, without showing the window or touching the return values.
void G1BU_2::InicializaForm()
{
    if (inRSPivoteRecordcount < 0)
        return;
    m_recorrido = RecorridoEjemplares();
    m_recorrido.idficha = inIDFicha;
    m_recorrido.pivote = elRSPivote;
    pBar1->setRange(0, inRSPivoteRecordcount);
    pBar1->setValue(0);
    setWindowTitle(inStrCaption);
    lblMessage->setText(inStrMensaje);
    // The traversal runs on the interface thread, so a click on Cancel is delivered only when this
    // callback pumps events; cmdCancelar_Click can therefore run nested inside ProcesarDatos.
    m_recorrido.ceder = [] { QCoreApplication::processEvents(); };
    // With a count of 3, the first call moves the bar from 0 to 1 and the label reads "1 / 3".
    m_recorrido.avanzar = [this] {
        pBar1->setValue(pBar1->value() + 1);
        lblAvance->setText(QString::number(pBar1->value()) + QStringLiteral(" / ") + QString::number(pBar1->maximum()));
        lblAvance->repaint();
    };
    core::CentrarEnPantalla(this);
    exec();
}

void G1BU_2::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once, but the flag lets the check start only the first time.
    // The zero timer defers it until the event loop runs.
    if (!m_activada) {
        m_activada = true;
        QTimer::singleShot(0, this, &G1BU_2::Form_Activate);
    }
}

bool G1BU_2::ProcesarDatos() { return m_recorrido.ProcesarDatos(); }

void G1BU_2::Form_Activate()
{
    if (ProcesarDatos()) {
        records::RetornoVerificacionOK() = qint32(m_recorrido.lngValorRetornoOK);
        // A zero count of bad copies leaves the shared value as it was.
        if (m_recorrido.lngValorRetornoBAD > 0)
            records::RetornoVerificacionBAD() = qint32(m_recorrido.lngValorRetornoBAD);
    } else {
        records::RetornoVerificacionBAD() = 1;
    }
    // With the traversal finished, this closes the window without the confirmation question.
    if (m_recorrido.terminado)
        cmdCancelar_Click();
}

void G1BU_2::cmdCancelar_Click()
{
    m_recorrido.cancelado = false;
    if (!m_recorrido.terminado) {
        if (core::dialogos().Mensaje(QStringLiteral("¿Está seguro de querer cancelar el proceso de verificación"),
                                     core::Botones::SiNo, core::Icono::Pregunta, QStringLiteral("Cancelar proceso?"))
            == core::Respuesta::No)
            return;
        m_recorrido.cancelado = true;
        // -1 marks a cancelled check, distinct from the positive values used for bad copies or
        // failure.
        records::RetornoVerificacionBAD() = -1;
    }
    done(QDialog::Rejected);
}

void VerificarEjemplaresConVentana(const records::VerificacionEjemplares &v)
{
    QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1BU_2"));
    auto *g = qobject_cast<G1BU_2 *>(w);
    // A window that cannot be loaded, or is of another type, is reported as a failed check.
    if (!g) {
        delete w;
        records::RetornoVerificacionBAD() = 1;
        return;
    }
    QStringList numeros;
    core::Recordset rs = v.elRSPivote;
    if (rs.valido())
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            numeros << rs.Texto(1);
    g->inIDFicha = v.inIDFicha;
    g->inStrCaption = v.inStrCaption;
    g->inStrMensaje = v.inStrMensaje;
    g->inRSPivoteRecordcount = int(v.inRSPivoteRecordcount);
    g->elRSPivote = numeros;
    g->InicializaForm();
    delete g;
}

}  // namespace q9::search::ui
