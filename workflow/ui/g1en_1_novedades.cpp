#include "workflow/ui/g1en_1.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/utilidades.h"
#include "core/vb.h"
#include "shell/sesion_shell.h"
#include "workflow/envios_admin.h"
#include "workflow/novedades_odf.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTreeWidget>

namespace q9::workflow::ui {

using core::Botones;
using core::dialogos;
using core::Icono;

namespace {

const QString TituloErrorNovedades = QStringLiteral("Generación de listado de novedades");
const QString FuenteTexto = QStringLiteral("Times news roman");

QTextCharFormat Letra(const QString &familia, qreal puntos, bool negrita = false, bool cursiva = false)
{
    QTextCharFormat f;
    f.setFontFamilies({familia});
    f.setFontPointSize(puntos);
    f.setFontWeight(negrita ? QFont::Bold : QFont::Normal);
    f.setFontItalic(cursiva);
    return f;
}

}  // namespace

bool ODFDisponible() { return QTextDocumentWriter::supportedDocumentFormats().contains("ODF"); }

QByteArray DocumentoODFNovedades(const DatosNovedades &d, const QDate &hoy)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat normal;
    c.setBlockFormat(normal);
    c.insertText(QStringLiteral("Novedades bibliográficas"), Letra(QStringLiteral("Arial"), 28, true));
    c.insertBlock(normal, Letra(FuenteTexto, 12));
    c.insertText(d.encabezado, Letra(FuenteTexto, 12));
    c.insertBlock(normal, Letra(FuenteTexto, 10, true));
    c.insertBlock(normal, Letra(FuenteTexto, 10));

    QTextBlockFormat sangria;
    // The writer reads lengths in pixels (96 per inch): 16 are the entries' 12 points.
    sangria.setLeftMargin(16);
    sangria.setTextIndent(-16);
    if (d.grupos.isEmpty()) {
        c.insertBlock(normal, Letra(FuenteTexto, 10));
        c.insertText(QStringLiteral("... No hubo nuevos ejemplares en este envío"), Letra(FuenteTexto, 10));
    }
    for (const GrupoNovedades &g : d.grupos) {
        c.insertBlock(normal, Letra(QStringLiteral("Arial"), 14, true));
        c.insertText(g.nombre, Letra(QStringLiteral("Arial"), 14, true));
        for (const EntradaNovedades &e : g.entradas) {
            c.insertBlock(sangria, Letra(FuenteTexto, 10));
            c.insertText(e.A, Letra(FuenteTexto, 10, true));
            if (e.conB)
                c.insertText(e.B, Letra(FuenteTexto, 10));
            if (e.conC)
                c.insertText(e.C, Letra(FuenteTexto, 10, false, true));
            c.insertText(e.D + e.copias, Letra(FuenteTexto, 10));
            c.insertBlock(sangria, Letra(FuenteTexto, 10));
        }
    }
    QTextBlockFormat derecha;
    derecha.setAlignment(Qt::AlignRight);
    c.insertBlock(normal, Letra(FuenteTexto, 10));
    c.insertText(QStringLiteral(" "), Letra(FuenteTexto, 10));
    c.insertBlock(derecha, Letra(FuenteTexto, 8));
    c.insertText(TotalesNovedades(d), Letra(FuenteTexto, 8));
    c.insertBlock(derecha, Letra(FuenteTexto, 8));
    c.insertText(PieNovedades(hoy), Letra(FuenteTexto, 8));

    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QTextDocumentWriter w(&b, "ODF");
    if (!w.write(&doc))
        return {};
    b.close();
    // US Letter, 50-point margins.
    if (!PaginaCartaODF(bytes))
        return {};
    return bytes;
}

void G1EN_1::cmdConfigurarAlertas_Click()
{
    core::HabilitarControles(this, false);
    panel1->setEnabled(true);
    picPalabras->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{picAlertas, frameAlertas, frameRuta, frameAgrupar, frameFormato,
                                                       cmdBrowse, optAgrupar[0], optAgrupar[1], optFormato[0], Label7,
                                                       Label8, Label10, cmdAlertas, cmdCancelarAlertas})
        w->setEnabled(true);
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
    const bool odf = optFormato[1]->isChecked() && WordDisponible;
    const QString archivo = ArchivoNovedades(lblRuta->text(), id, hoy, odf ? QStringLiteral(".odt") : QStringLiteral(".htm"));
    QString mensaje;
    bool escrito = false;
    if (!odf) {
        escrito = GrabarHTMLNovedades(archivo, HTMLNovedades(datos, hoy), compartida, mensaje);
    } else {
        const QByteArray documento = DocumentoODFNovedades(datos, hoy);
        QFile f(archivo);
        if (documento.isEmpty()) {
            mensaje = QStringLiteral("Ocurrió un error inesperado al grabar el reporte en formato de word,") + fin
                      + QStringLiteral("Ruta destino: ") + archivo + fin
                      + QStringLiteral("0,no se pudo componer el documento");
        } else if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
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
        QCoreApplication::processEvents();
        dialogos().AbrirConEscritorio(archivo);
    }
}

}  // namespace q9::workflow::ui
