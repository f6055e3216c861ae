/*
 * Carries out one indexing run inside a modal window. actualizaIndexado sets the record and
 * library, resets the window with Form_Load and blocks in exec; showing or activating the window
 * queues cmdIndizar_Click, which calls corrida.main_indices. The run reports through the callbacks
 * set in the constructor and lets events in through ceder, so ImpedirCancelar bars closing and the
 * disabled cmdIndizar bars a second start. When exec returns, actualizaIndexado reads the outcome
 * and updates the pending list.
 */
#include "index/ui/frm_indizar.h"

#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "index/pendientes.h"
#include "index/ui/etiquetas.h"
#include "shell/sesion_shell.h"
#include "core/sesion.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace q9::indice::ui {

using core::tw;

namespace {

QPointer<frmIndizar> g_indizar;

QLabel *etiqueta(QWidget *padre, const char *nombre, const QString &t, const QRect &r, const QFont &fuente)
{
    QLabel *l = Etiqueta(padre, nombre, t, r);
    l->setFont(fuente);
    return l;
}

}  // namespace

frmIndizar::frmIndizar()
{
    setObjectName(QStringLiteral("frmIndizar"));
    setWindowTitle(QStringLiteral("QUIRVA9 - Indexado automático"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(9300), tw(4020 - 510));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    panelBody = new core::MyFrame(this);
    panelBody->setObjectName(QStringLiteral("panelBody"));
    panelBody->setGeometry(tw(120, 120, 9060, 3270));
    Label1 = etiqueta(panelBody, "Label1", QString(), tw(240, 480, 8580, 720), QFont(QStringLiteral("Verdana"), 9));
    Label2 = etiqueta(panelBody, "Label2", QStringLiteral("Avance global:"), tw(240, 1320, 2000, 255), font());
    PBarGral = new QProgressBar(panelBody);
    PBarGral->setObjectName(QStringLiteral("PBarGral"));
    PBarGral->setGeometry(tw(240, 1600, 8580, 300));
    PBarGral->setTextVisible(false);
    lblTipoIndexado =
        etiqueta(panelBody, "lblTipoIndexado", QString(), tw(240, 1980, 8580, 255), QFont(QStringLiteral("Tahoma"), 9));
    lblStarttime = etiqueta(panelBody, "lblStarttime", QString(), tw(240, 2340, 3000, 255), font());
    lblEndTime = etiqueta(panelBody, "lblEndTime", QString(), tw(3360, 2340, 3000, 255), font());
    cmdIndizar = new core::MyButton(QStringLiteral("Comenzar el indizado"), panelBody);
    cmdIndizar->setObjectName(QStringLiteral("cmdIndizar"));
    cmdIndizar->setGeometry(tw(4920, 2700, 2000, 420));
    // Hidden, but its enabled state is the latch that cmdIndizar_Click tests before it starts a
    // run.
    cmdIndizar->setVisible(false);
    cmdCancelar = new core::MyButton(QStringLiteral("&Cancelar"), panelBody);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(tw(7140, 2700, 1680, 420));
    lblSQC = etiqueta(this, "lblSQC", QString(), tw(120, 4200, 9000, 255), font());

    core::AplicarTemaPanel(panelBody, QStringLiteral("  Por favor espere..."), false, false);
    core::AplicarTemaBotones(this);
    connect(cmdIndizar, &core::MyButton::clicked, this, &frmIndizar::cmdIndizar_Click);
    connect(cmdCancelar, &core::MyButton::clicked, this, &frmIndizar::cmdCancelar_Click);

    corrida.vista.texto = [this](ControlCorrida c, const QString &t) {
        switch (c) {
        case ControlCorrida::Label1: Label1->setText(t); break;
        case ControlCorrida::lblTipoIndexado: lblTipoIndexado->setText(t); break;
        case ControlCorrida::lblStarttime: lblStarttime->setText(t); break;
        case ControlCorrida::lblEndTime: lblEndTime->setText(t); break;
        case ControlCorrida::lblSQC: lblSQC->setText(t); break;
        }
    };
    corrida.vista.barra = [this](int minimo, int maximo, int valor) {
        // Keeps the maximum from falling below the minimum: 0 and -1 become the range 0 to 0,
        // which Qt draws as a busy bar.
        PBarGral->setRange(minimo, qMax(minimo, maximo));
        PBarGral->setValue(valor);
    };
    corrida.vista.barraVisible = [this](bool v) { PBarGral->setVisible(v); };
    // Waiting events are handled in the middle of the run: repaints, but also clicks, activations
    // and close requests, which the two guards have to stop.
    corrida.vista.ceder = [] { QCoreApplication::processEvents(); };
    Form_Load();
    if (const QScreen *p = QGuiApplication::primaryScreen())
        move(p->availableGeometry().center() - rect().center());
}

// Called by the constructor and again by actualizaIndexado before exec. Enabling cmdIndizar arms
// the window for one more run, and clearing CorridaHecha keeps an earlier result from being taken
// for the new one.
void frmIndizar::Form_Load()
{
    ImpedirCancelar = false;
    CorridaHecha = false;
    Exitosa = false;
    cmdIndizar->setEnabled(true);
    cmdCancelar->setText(QStringLiteral("&Cancelar"));
    cmdCancelar->setEnabled(false);
    panelBody->Caption = QStringLiteral("  Por favor espere...");
    // The texts a run writes start again from the window's own.
    Label1->setText(QStringLiteral("QUIRVA9 está actualizando los archivos de indices requeridos para optimizar el "
                                   "proceso de consultas del acervo..."));
    lblTipoIndexado->setText(QStringLiteral("Tipo: Indexado general"));
    lblStarttime->setText(QStringLiteral("Inicio: "));
    lblEndTime->setText(QStringLiteral("Termino: "));
    lblSQC->clear();
    PBarGral->setRange(0, 100);
    PBarGral->setValue(0);
}

void frmIndizar::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The zero timer lets the show event finish and starts the run from the event loop.
    QTimer::singleShot(0, this, &frmIndizar::cmdIndizar_Click);
}

void frmIndizar::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Activation may queue a second call beside that of showEvent; whichever comes first disables
    // the button and the other returns.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &frmIndizar::cmdIndizar_Click);
}

void frmIndizar::cmdIndizar_Click()
{
    // The button stays disabled after a run, so coming back to the window does not index again
    // until Form_Load is called. A timer that fires after the window has closed stops at
    // isVisible.
    if (!cmdIndizar->isEnabled() || !isVisible())
        return;
    ImpedirCancelar = true;
    cmdIndizar->setEnabled(false);
    corrida.elIDFicha = elIDFicha;
    corrida.laBIBLIO = laBIBLIO;
    corrida.UsuarioLogin =
        shell::sesionShell().UsuarioLogin.isEmpty() ? core::sesion().UsuarioActual : shell::sesionShell().UsuarioLogin;
    const bool ok = corrida.main_indices();
    CorridaHecha = true;
    Exitosa = ok;
    // Closes with no message. The flag must be cleared first, or closeEvent would ignore the
    // close.
    if (corrida.ProgramaTerminado()) {
        ImpedirCancelar = false;
        close();
        return;
    }
    // A failure is reported for every scope, a success only when no single record was asked for; a
    // filled cadL picks the message for a partial run.
    if (!ok)
        core::dialogos().Mensaje(QStringLiteral("Error en indizado"));
    else if (elIDFicha == 0 && !corrida.cadL.isEmpty())
        core::dialogos().Mensaje(
            QStringLiteral("El proceso de indexado de las fichas nuevas o pendientes ha terminado de manera exitosa"),
            core::Botones::Aceptar, core::Icono::Informacion, QStringLiteral("Indexado parcial"));
    else if (elIDFicha == 0)
        core::dialogos().Mensaje(QStringLiteral("El proceso inicial de indizado ha terminado de manera exitosa"),
                                 core::Botones::Aceptar, core::Icono::Informacion, QStringLiteral("Indexado completo"));
    ImpedirCancelar = false;
    cmdCancelar->setText(QStringLiteral("Cerrar"));
    cmdCancelar->setEnabled(true);
    // actualizaIndexado empties the list after exec returns, so a pending run can still find a
    // count above 0 here and close the window. Otherwise it stays open until the user closes it.
    if (elIDFicha > 0 || NumFichasParaIndizar() > 0)
        close();
}

void frmIndizar::cmdCancelar_Click()
{
    if (!ImpedirCancelar)
        close();
}

void frmIndizar::closeEvent(QCloseEvent *e)
{
    if (ImpedirCancelar) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Esc arrives here without passing through closeEvent, so the same guard is needed in both.
void frmIndizar::reject()
{
    if (!ImpedirCancelar)
        QDialog::reject();
}

frmIndizar *FormIndizar()
{
    if (!g_indizar)
        g_indizar = new frmIndizar();
    return g_indizar;
}

bool actualizaIndexado(long elIDFicha, long laBIBLIO, QString &errText)
{
    frmIndizar *f = FormIndizar();
    f->laBIBLIO = qint32(laBIBLIO);
    f->elIDFicha = qint32(elIDFicha);
    f->Form_Load();
    f->exec();
    errText.clear();
    // exec can return without a run, for instance when the window was closed before the timer
    // fired.
    if (!f->CorridaHecha) {
        errText = QStringLiteral("[actualizaIndexado]: el indizado no se realizó");
        return false;
    }
    const CorridaIndizado &c = f->corrida;
    // The list is cleared first and the failures are added after; in the other order they would be
    // lost. With three pending and one failed, the list ends with that one. A run of another scope
    // leaves the list standing and adds its failures to it.
    if (c.Confirmada() && c.Alcance() == AlcanceCorrida::Pendientes)
        LimpiarFichasParaIndizar();
    for (const FichaParaIndizar &r : c.FichasFallidas())
        CargaFichasParaIndizar(r.idficha, r.idbiblioteca, r.ficha_no);
    if (f->Exitosa)
        return true;
    if (!c.Error().isEmpty()) {
        errText = QStringLiteral("[actualizaIndexado]: ") + c.Error();
    } else {
        QStringList ids;
        for (const FichaParaIndizar &r : c.FichasFallidas())
            ids << QString::number(r.idficha);
        errText = QStringLiteral("[actualizaIndexado]: No se lograron indizar las fichas ") + ids.join(QLatin1Char(','))
                  + QStringLiteral(" (ver NoIdx.txt)");
    }
    return false;
}

}  // namespace q9::indice::ui
