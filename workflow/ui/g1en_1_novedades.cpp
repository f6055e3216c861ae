/*
 * Handles the panel of the shipment administrator that writes the new-titles report of the
 * selected shipment. Opening the panel disables the window's controls and turns back on those the
 * panel needs; cancelling restores them and hides it. Generating checks the target folder and the
 * selection, reads the data, writes an .htm or .odt file and opens it on the desktop if the write
 * succeeded. The handlers share lblRuta for the folder and the hidden or shown state of
 * lblWarningRuta.
 */
#include "workflow/ui/g1en_1.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/utilidades.h"
#include "core/vb.h"
#include "shell/sesion_shell.h"
#include "workflow/envios_admin.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

namespace q9::workflow::ui {

using core::Botones;
using core::dialogos;
using core::Icono;

namespace {

// Title for the case with no shipment selected; read and write failures use
// TituloGenerarNovedades.
const QString TituloErrorNovedades = QStringLiteral("Generación de listado de novedades");

}  // namespace

void G1EN_1::cmdConfigurarAlertas_Click()
{
    core::HabilitarControles(this, false);
    panel1->setEnabled(true);
    picPalabras->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{picAlertas, frameAlertas, frameRuta, frameAgrupar, frameFormato,
                                                       cmdBrowse, optAgrupar[0], optAgrupar[1], optFormato[0], Label7,
                                                       Label8, Label10, cmdAlertas, cmdCancelarAlertas})
        w->setEnabled(true);
    // The second format can be chosen only when WordDisponible is set; cmdAlertas_Click tests the
    // same flag again before using it.
    optFormato[1]->setEnabled(WordDisponible);
    lblRuta->setEnabled(false);
    lblWarningRuta->setEnabled(false);
    // The lists' own panels stay disabled: the shipment cannot change while the panel is open.
    picAlertas->setVisible(true);
    picAlertas->raise();
    cmdAlertas->setFocus();
}

void G1EN_1::cmdBrowse_Click()
{
    cmdAlertas->setEnabled(true);
    const QString carpeta = core::SeleccionarCarpeta(QStringLiteral("Indica la carpeta donde se guardarán los reportes"));
    if (!carpeta.isEmpty()) {
        lblRuta->setText(carpeta);
        lblWarningRuta->setVisible(false);
    } else if (!lblWarningRuta->isHidden()) {
        // A cancelled choice while the warning is up leaves no accepted folder, so generating is
        // blocked again. isHidden reads the label's own flag and does not depend on whether its
        // parents are visible.
        cmdAlertas->setEnabled(false);
    }
}

void G1EN_1::cmdCancelarAlertas_Click()
{
    core::HabilitarControles(this, true);
    picAlertas->setVisible(false);
}

void G1EN_1::cmdAlertas_Click()
{
    const QString fin = QStringLiteral("\r\n");
    const QString compartida = core::config().RutaArchivosCompartidos;
    // Stops early only when the chosen folder is the shared one and the session has marked it
    // unreachable; picking another folder with cmdBrowse enables the button again.
    if (lblRuta->text() == compartida && shell::sesionShell().RutaCompartidaInaccesible) {
        dialogos().Mensaje(QStringLiteral("Se ha detectado que se tienen problemas de acceso la ruta compartida,") + fin
                               + QStringLiteral("por favor seleccione una nueva carpeta donde se guardarán los "
                                                "reportes de novedades bibliográficas"),
                           Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Carpeta destino inaccesible"));
        cmdAlertas->setEnabled(false);
        cmdBrowse->setFocus();
        return;
    }
    QTreeWidgetItem *item = EnvioSeleccionado();
    if (!item) {
        dialogos().Mensaje(QStringLiteral("Ocurrió el error: 0 No hay un envío seleccionado"), Botones::Aceptar,
                           Icono::Critico, TituloErrorNovedades);
        return;
    }
    // The busy pointer has to be switched off on both ways out from here: in the read failure
    // branch and after the file has been written or has failed.
    dialogos().RelojOcupado(true);
    const auto id = static_cast<qint64>(core::vb::Val(item->text(ColEnvioId)));
    DatosNovedades datos;
    QString error;
    if (!LeerNovedades(id, optAgrupar[1]->isChecked(), item->text(ColEnvioFecha), datos, error)) {
        dialogos().RelojOcupado(false);
        dialogos().Mensaje(QStringLiteral("Ocurrio un error inesperado,") + fin + error, Botones::Aceptar,
                           Icono::Exclamacion, TituloGenerarNovedades);
        return;
    }
    const QDate hoy = dialogos().Ahora().date();
    // Decides both extension and writer: the second option with WordDisponible gives .odt,
    // anything else .htm.
    const bool odf = optFormato[1]->isChecked() && WordDisponible;
    const QString archivo = ArchivoNovedades(lblRuta->text(), id, hoy, odf ? QStringLiteral(".odt") : QStringLiteral(".htm"));
    QString mensaje;
    bool escrito = false;
    if (!odf) {
        escrito = GrabarHTMLNovedades(archivo, HTMLNovedades(datos, hoy), compartida, mensaje);
    } else {
        const QByteArray documento = DocumentoODFNovedades(datos, hoy);
        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            mensaje = QStringLiteral("Ocurrió un error al grabar el reporte en formato de word,") + fin
                      + QStringLiteral("compruebe que tenga permisos de escritura a la carpeta compartida") + fin
                      + compartida + fin + fin + QStringLiteral("5253,") + f.errorString();
        } else if (f.write(documento) != documento.size() || !f.flush()) {
            mensaje = QStringLiteral("Ocurrió un error inesperado al grabar el reporte en formato de word,") + fin
                      + QStringLiteral("Ruta destino: ") + archivo + fin + QStringLiteral("0,") + f.errorString();
        } else {
            f.close();
            escrito = true;
            mensaje = MensajeNovedadesCreado(archivo);
        }
        // Reached with an open file only after a failed write, so the partial document is deleted.
        // When the open itself failed there is nothing to remove.
        if (!escrito && f.isOpen()) {
            f.close();
            f.remove();
        }
    }
    dialogos().RelojOcupado(false);
    if (escrito)
        dialogos().Mensaje(mensaje, Botones::Aceptar, Icono::Informacion, QStringLiteral("Operación exitosa"));
    else
        dialogos().Mensaje(mensaje, Botones::Aceptar, Icono::Exclamacion, TituloGenerarNovedades);
    // Only a file that was written is opened.
    if (escrito) {
        // Lets the window repaint after the message box closes, before the desktop is asked to
        // open the file.
        QCoreApplication::processEvents();
        dialogos().AbrirConEscritorio(archivo);
    }
}

}  // namespace q9::workflow::ui
