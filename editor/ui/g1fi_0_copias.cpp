// The record editor's copy commands: add, modify, reassign and delete the copy selected
// in the copies list.
#include "editor/ui/g1fi_0.h"

#include "core/confirmacion_borrado.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/vb.h"
#include "editor/borrado_ejemplar.h"
#include "editor/ui/g1fi_0_columnas.h"
#include "records/bitacora_ficha.h"
#include "records/carga.h"
#include "records/enlaces_records.h"
#include "records/ui/lista_ejemplares.h"
#include "shell/ui/registro_actividades.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>

namespace q9::editor::ui {

using core::Botones;
using core::Icono;
using records::FichaEdicion;

namespace {

const QString TablaEjemplares = QStringLiteral("analisis.ejemplares");

// Writes one log entry about a copy and leaves its text in MensajeBitacora as well. The error is
// dropped, so a failed entry does not stop the command that made it.
void Bitacora(const QString &operacion, const QString &descripcion, const records::DatosFicha &f,
              const QString &numAdqui = {})
{
    records::MensajeBitacora() = descripcion;
    QString error;
    records::registraBitacora(QStringLiteral("B"), 5, operacion, descripcion, TablaEjemplares, f.idficha, f, numAdqui,
                              error);
}

// Record number and library as the log shows them: record 120 of library 3 gives "120/3".
QString FL(const records::DatosFicha &f)
{
    return QString::number(f.ficha_no) + QStringLiteral("/") + QString::number(f.idbiblioteca);
}

// Runs the rest of a command's body and enables the add button whatever happened.
struct HabilitarAlFinal {
    // Not owned, and it must outlive this object, whose destructor uses it on early returns too.
    QWidget *boton;
    ~HabilitarAlFinal() { boton->setEnabled(true); }
};

}  // namespace

using namespace columnas;

void G1FI_0::cmdAgregarNumAdqui_Click()
{
    cmdAgregarNumAdqui->setEnabled(false);
    // Lets the disabled state reach the screen and discards clicks already queued, so a double
    // click does not open the window twice.
    QCoreApplication::processEvents();
    {
        // The inner block ends this object's life, and so enables the button, before the totals
        // are refreshed.
        HabilitarAlFinal habilitar{cmdAgregarNumAdqui};
        // Asks a running analytics count to stop, and the caption then offers to start it again.
        DetenerCalculoAnaliticas = true;
        cmdRecalcular->setText(QStringLiteral("&Recalcular"));
        records::DatosFicha &f = FichaEdicion();
        Bitacora(QStringLiteral("ECAP"), QStringLiteral("[") + FL(f) + QStringLiteral("] ECAP iniciando "), f);
        if (records::ModoOperacion() == 10) {
            // The copies window that created this record's shell goes away before a new one
            // opens. Its handler that opened this editor is still running: it is released
            // through the event loop once that handler has returned, never under it.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w != this && w->objectName() == QLatin1String("G1FI_3")) {
                    w->hide();
                    QCoreApplication::processEvents();
                    w->deleteLater();
                    // The search must end here: processEvents may have destroyed other windows
                    // whose pointers are still in the list being walked.
                    break;
                }
            }
            records::ModoOperacion() = 21;
        } else {
            // A record that already has a number gets mode 21, and one still at 0 gets mode 20.
            records::ModoOperacion() = f.ficha_no > 0 ? 21 : 20;
        }
        // Set before the copies window is loaded, so the count is available from its start.
        records::NumEjemplaresFicha() = ListView1->topLevelItemCount();
        if (QWidget *w = CargarVentana(QStringLiteral("G1FI_3"), QStringLiteral("Control de Ejemplares")))
            shell::ui::MostrarModal(w);
        ChecaEjemplaresAsignados();
        Bitacora(QStringLiteral("ECAP"), QStringLiteral("[") + FL(FichaEdicion()) + QStringLiteral("] ECAP terminado "),
                 FichaEdicion());
    }
    MuestraTotalEjemplares();
}

void G1FI_0::cmdModificarNumAdqui_Click()
{
    cmdAgregarNumAdqui->setEnabled(false);
    HabilitarAlFinal habilitar{cmdAgregarNumAdqui};
    QTreeWidgetItem *item = ListView1->currentItem();
    // Either case beeps and leaves, and the destructor above enables the add button again. Only an
    // empty list also turns off the modify button, since a missing selection can still be made.
    if (ListView1->topLevelItemCount() == 0 || !item) {
        core::dialogos().Beep();
        if (ListView1->topLevelItemCount() == 0)
            cmdModificarNumAdqui->setEnabled(false);
        return;
    }
    DetenerCalculoAnaliticas = true;
    cmdRecalcular->setText(QStringLiteral("&Recalcular"));
    // Mode 22 is set before the copies window is loaded and is not put back afterwards.
    records::ModoOperacion() = 22;
    const QString N = item->text(ColNoAdqui).trimmed();
    const records::DatosFicha &consulta = records::FichaConsulta();
    // This branch only logs the ids of the reference, working and opened records, so that a
    // mismatch can be traced. Neither branch stops the command.
    if (consulta.idficha > 0) {
        QString error;
        const QString d = QStringLiteral("[] EMOD Iniciando (FFicha:") + QString::number(consulta.idficha)
                          + QStringLiteral("/FEdit:") + QString::number(FichaEdicion().idficha)
                          + QStringLiteral("/IdGloFi:") + QString::number(records::IDFichaSeleccionada())
                          + QStringLiteral(")");
        records::MensajeBitacora() = d;
        records::registraBitacora(QStringLiteral("B"), 5, QStringLiteral("EMOD"), d, TablaEjemplares, consulta.idficha,
                                  consulta, N, error);
    } else if (FichaEdicion().idficha != records::IDFichaSeleccionada()) {
        // Without a reference copy, a working record other than the one opened is lost.
        Bitacora(QStringLiteral("ERR-"), QStringLiteral("[ME] Se perdio IDficha"), FichaEdicion(), N);
    }
    // The working record is shared, so it is brought back to this editor's record before the
    // copies window is loaded.
    RestauraFichaEdicion();
    records::DatosFicha &f = FichaEdicion();
    Bitacora(QStringLiteral("EMOD"),
             QStringLiteral("[") + FL(f) + QStringLiteral("(") + N + QStringLiteral(")] EMOD iniciando "), f, N);
    if (QWidget *w = CargarVentana(QStringLiteral("G1FI_3"), QStringLiteral("Control de Ejemplares"))) {
        // The copy's number cannot be edited in this mode. A box that the window does not have is
        // skipped.
        for (const char *caja : {"RNumAdqui", "LNumAdqui"})
            if (QWidget *c = w->findChild<QWidget *>(QString::fromLatin1(caja)))
                c->setEnabled(false);
        shell::ui::MostrarModal(w);
    }
    Bitacora(QStringLiteral("EMOD"),
             QStringLiteral("[") + FL(FichaEdicion()) + QStringLiteral("(") + N + QStringLiteral(")] EMOD terminado "),
             FichaEdicion(), N);
}

void G1FI_0::BtnReasignar_Click()
{
    if (ListView1->topLevelItemCount() == 0) {
        core::dialogos().Mensaje(QStringLiteral("No existen números de adquisición para reasignar"), Botones::Aceptar,
                                 Icono::Exclamacion, QString());
        return;
    }
    const QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    QWidget *w =
        CargarVentana(QStringLiteral("FrmReasignarEjemplar"), QStringLiteral("Reasignar ejemplar a otra ficha"));
    if (!w)
        return;
    // The row's data travels as properties, which must be set before the modal call because that
    // returns only once the window is closed.
    w->setProperty("Numadq", item->text(ColNoAdqui));
    w->setProperty("Idbiblio", static_cast<qint32>(core::vb::Val(item->text(ColBiblioteca))));
    // The column depends on the list's layout, so it is looked up. The comparison ignores case:
    // "si" and "SI" both give true.
    w->setProperty("EsComp", item->text(ColEsComplementario(ListView1)).toUpper() == QLatin1String("SI"));
    // Cleared first, so a true value left by an earlier reassignment cannot cause a reload.
    records::EjemplarReasignado() = false;
    shell::ui::MostrarModal(w);
    if (records::EjemplarReasignado()) {
        RecargaEjemplares(ListView1);
        MuestraTotalEjemplares();
    }
}

void G1FI_0::cmdEliminarNumAdqui_Click()
{
    if (ListView1->topLevelItemCount() == 0) {
        cmdEliminarNumAdqui->setEnabled(false);
        core::dialogos().Beep();
        return;
    }
    const QTreeWidgetItem *item = ListView1->currentItem();
    if (!item) {
        core::dialogos().Beep();
        return;
    }
    // Done before the record is copied into f below, so the deletion is made against the record
    // open in this editor.
    RestauraFichaEdicion();
    DetenerCalculoAnaliticas = true;
    cmdRecalcular->setText(QStringLiteral("&Recalcular"));
    EjemplarABorrar e;
    // The values are copied out of the row now, because the reload after the deletion rebuilds the
    // list and item may no longer exist.
    e.no_adqui = item->text(ColNoAdqui).trimmed();
    e.idbiblioteca = static_cast<qint32>(core::vb::Val(item->text(ColBiblioteca).trimmed()));
    e.idejemplar = static_cast<qint32>(core::vb::Val(item->text(0).trimmed()));

    core::EstadoBorrado &estado = core::estadoBorrado();
    // Cleared before the question is shown, so an earlier cancellation does not end this deletion.
    estado.BorradoCancelado = false;
    estado.BorrandoEjemplar = true;
    records::enlacesRecords().MostrarFrmMsg();
    // The mark is on only while the message window is up, and it is cleared before the cancel
    // check so that no way out leaves it set.
    estado.BorrandoEjemplar = false;
    e.devolver = core::LeerOpcionBorrado(true);
    if (estado.BorradoCancelado)
        return;
    // A copy, not a reference: the reload below changes the working record, and
    // TerminaBorradoEjemplar still needs it as it was before the deletion.
    const records::DatosFicha f = FichaEdicion();
    // On failure the list and totals stay as they were, and the closing steps are skipped.
    if (!BorraEjemplar(f, e))
        return;
    RecargaEjemplares(ListView1);
    MuestraTotalEjemplares();
    TerminaBorradoEjemplar(f, e);
    ChecaEjemplaresAsignados();
}

}  // namespace q9::editor::ui
