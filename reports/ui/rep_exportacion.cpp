/*
 * Exports the session's current report to an HTML or CSV file picked by the user. The constructor
 * builds the controls and Form_Load gives them their starting state, which also returns after a
 * successful export or a declined overwrite. RutaArchivo drives the window: picking a file or
 * changing the format updates it, mostrarRuta shows it and enables the export button by it, and
 * ExportaReporte hands it to the writers with the options read from the controls. While
 * ExportacionEnProceso is set, the inputs are disabled and closing is refused.
 */
#include "reports/ui/rep_exportacion.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/vb.h"
#include "reports/conexion_reportes.h"
#include "reports/exportacion_reporte.h"
#include "reports/sesion_reports.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace q9::reports::ui {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::Poner;
using core::tw;

namespace {

const QString Titulo = QStringLiteral("[Exportar reporte]");
// Shown in lblRuta while RutaArchivo is empty; it never serves as a path.
const QString SinArchivo = QStringLiteral("[Nombre de archivo]");
// Row positions in cmbFormato, and also the numbers kept in RepFormatoExportacion, so the order of
// its items in crearControles must agree with them.
constexpr int FormatoHTML = 0;
constexpr int FormatoCSV = 1;
// The progress bar is the label lblStatus, widened as the export advances; both sizes are in
// twips.
constexpr int AltoBarra = 375;
constexpr int AnchoInicialBarra = 30;

void Gris(QLabel *etiqueta, bool gris) { etiqueta->setEnabled(!gris); }

}  // namespace

RepExportacion::RepExportacion(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RepExportacion"));
    setWindowTitle(QStringLiteral("Exportar reporte"));
    // A fixed tool window: no minimise or maximise button, not on the task bar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(tw(6300), tw(5760));
    // Must precede Form_Load, which uses the control pointers that are assigned only here.
    crearControles();
    core::AplicarTemaBotones(this);
    Form_Load();
}

RepExportacion::~RepExportacion() = default;

// The window or a group box is the parent of each control, so Qt deletes them with it and the
// destructor has nothing to do. Places inside a group box count from that box's corner.
void RepExportacion::crearControles()
{
    lblExportacion = core::Etiqueta(this, QStringLiteral("lblExportacion"), QString(), tw(120, 120, 6060, 300));
    // The label shows the report's title; as plain text, a title holding markup characters appears
    // as written.
    lblExportacion->setTextFormat(Qt::PlainText);
    QFont negrita = lblExportacion->font();
    negrita.setBold(true);
    lblExportacion->setFont(negrita);

    lblTipo = core::Etiqueta(this, QStringLiteral("lblTipo"), QStringLiteral("Tipo de archivo de exportación:"),
                             tw(240, 600, 2700, 255));
    cmbFormato = Poner(new QComboBox(this), QStringLiteral("cmbFormato"), tw(3000, 560, 3060, 315));
    cmbFormato->addItems({QStringLiteral("Página HTML (*.html)"), QStringLiteral("Tabla CSV (*.csv)")});

    lblGuardar = core::Etiqueta(this, QStringLiteral("lblGuardar"), QStringLiteral("Guardar archivo como:"),
                                tw(240, 1020, 2700, 255));
    lblRuta = core::Etiqueta(this, QStringLiteral("lblRuta"), SinArchivo, tw(240, 1320, 4200, 255));
    cmdExplorar = Poner(new core::MyButton(QStringLiteral("Examinar..."), this), QStringLiteral("cmdExplorar"),
                        tw(4560, 1230, 1500, 375));
    cmdExplorar->setToolTip(QStringLiteral("Asignar una ruta y nombre de archivo"));

    lblEstado = core::Etiqueta(this, QStringLiteral("lblEstado"), QStringLiteral("Estado del filtrado de reporte:"),
                               tw(240, 1800, 2700, 255));
    lblFiltro = core::Etiqueta(this, QStringLiteral("lblFiltro"), QString(), tw(3000, 1800, 3060, 255));

    fraCSV =
        Poner(new QGroupBox(QStringLiteral("Opciones CSV"), this), QStringLiteral("fraCSV"), tw(240, 2220, 5820, 1800));
    chkIncluirCabecera = Poner(new QCheckBox(QStringLiteral("Incluir nombres de campos como primer registro:"), fraCSV),
                               QStringLiteral("chkIncluirCabecera"), tw(120, 360, 5400, 255));
    chkIncluirCabecera->setLayoutDirection(Qt::RightToLeft);  // the caption before the box
    lblDelimitadorCampo = core::Etiqueta(fraCSV, QStringLiteral("lblDelimitadorCampo"),
                                         QStringLiteral("Delimitador de campo:"), tw(120, 780, 2400, 255));
    cmbDelimitadorCampo = Poner(new QComboBox(fraCSV), QStringLiteral("cmbDelimitadorCampo"), tw(2640, 740, 2880, 315));
    // Same order as `campos` in ExportaReporte, which is indexed by the selected row.
    cmbDelimitadorCampo->addItems(
        {QStringLiteral("Coma"), QStringLiteral("Punto y coma"), QStringLiteral("Tabulación")});
    lblDelimitadorContenido = core::Etiqueta(fraCSV, QStringLiteral("lblDelimitadorContenido"),
                                             QStringLiteral("Delimitador de contenido:"), tw(120, 1200, 2400, 255));
    cmbDelimitadorContenido =
        Poner(new QComboBox(fraCSV), QStringLiteral("cmbDelimitadorContenido"), tw(2640, 1160, 2880, 315));
    // Same order as `contenidos` in ExportaReporte; "[Ninguno]", row 2, stands there for an empty
    // delimiter.
    cmbDelimitadorContenido->addItems(
        {QStringLiteral("Comilla doble"), QStringLiteral("Comilla simple"), QStringLiteral("[Ninguno]")});

    // The HTML options take the CSV options' place.
    fraHTML = Poner(new QGroupBox(QStringLiteral("Opciones HTML"), this), QStringLiteral("fraHTML"),
                    tw(240, 2220, 5820, 1800));
    chkTituloHTML = Poner(new QCheckBox(QStringLiteral("Título:"), fraHTML), QStringLiteral("chkTituloHTML"),
                          tw(120, 360, 1300, 255));
    chkTituloHTML->setToolTip(QStringLiteral("Incluir título en el archivo exportado"));
    txtTitulo = Poner(new QLineEdit(fraHTML), QStringLiteral("txtTitulo"), tw(1440, 330, 4200, 315));
    txtTitulo->setToolTip(QStringLiteral("Tìtulo de reporte"));
    chkDescripcionHTML = Poner(new QCheckBox(QStringLiteral("Descripción:"), fraHTML),
                               QStringLiteral("chkDescripcionHTML"), tw(120, 780, 1300, 255));
    chkDescripcionHTML->setToolTip(QStringLiteral("Incluir descripción en el archivo exportado"));
    txtDescripcion = Poner(new QPlainTextEdit(fraHTML), QStringLiteral("txtDescripcion"), tw(1440, 750, 4200, 900));
    txtDescripcion->setToolTip(QStringLiteral("Texto descriptivo de reporte"));
    txtDescripcion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    lblPorcentaje = core::Etiqueta(this, QStringLiteral("lblPorcentaje"), QStringLiteral("%"),
                                   tw(240, 4140, AnchoBarraExportacion, 255));
    lblPorcentaje->setAlignment(Qt::AlignCenter);
    lblStatus =
        core::Etiqueta(this, QStringLiteral("lblStatus"), QString(), tw(240, 4440, AnchoInicialBarra, AltoBarra));
    // A label paints no background by default, so without this the bar's palette colour would not
    // show.
    lblStatus->setAutoFillBackground(true);
    QPalette barra = lblStatus->palette();
    barra.setColor(QPalette::Window, QColor(118, 143, 176));
    lblStatus->setPalette(barra);

    cmdExportar = Poner(new core::MyButton(QStringLiteral("Exportar"), this), QStringLiteral("cmdExportar"),
                        tw(2760, 5040, 1500, 495));
    cmdCancelar = Poner(new core::MyButton(QStringLiteral("Regresar"), this), QStringLiteral("cmdCancelar"),
                        tw(4440, 5040, 1500, 495));

    // Connected after the items are in: adding the first item to an empty combo box selects it and
    // signals the change, which would run cmbFormato_Click before the group boxes exist.
    connect(cmbFormato, &QComboBox::currentIndexChanged, this, &RepExportacion::cmbFormato_Click);
    connect(cmdExplorar, &QAbstractButton::clicked, this, &RepExportacion::cmdExplorar_Click);
    connect(cmdExportar, &QAbstractButton::clicked, this, &RepExportacion::cmdExportar_Click);
    connect(cmdCancelar, &QAbstractButton::clicked, this, &RepExportacion::cmdCancelar_Click);
    // Unticking only disables the text field and keeps its content; ExportaReporte looks at the
    // check box itself.
    connect(chkTituloHTML, &QCheckBox::toggled, txtTitulo, &QWidget::setEnabled);
    connect(chkDescripcionHTML, &QCheckBox::toggled, txtDescripcion, &QWidget::setEnabled);
}

// Callers lose the chosen options along with the path: after a successful HTML export, for
// instance, the format is CSV again and both delimiters are back at their first row.
void RepExportacion::Form_Load()
{
    const SesionReports &s = sesionReports();
    ExportacionEnProceso = false;
    RutaArchivo.clear();
    // cmdExportar is not in this list because mostrarRuta decides its state; with the path just
    // emptied it ends up disabled.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdCancelar, fraCSV, fraHTML, cmdExplorar, cmbFormato})
        w->setEnabled(true);
    {
        // With the signal blocked, the direct call below runs the handler exactly once, even when
        // the combo box already stood at CSV and would have signalled nothing.
        const QSignalBlocker sinAviso(cmbFormato);
        cmbFormato->setCurrentIndex(FormatoCSV);
    }
    cmbFormato_Click();
    mostrarRuta();
    cmbDelimitadorCampo->setCurrentIndex(0);
    cmbDelimitadorContenido->setCurrentIndex(0);
    lblExportacion->setText(QStringLiteral("Exportar ") + QStringLiteral(" [") + s.RepTituloReporte + QLatin1Char(']'));
    const bool filtrado = s.RsReporte.Filtrado();
    lblFiltro->setText(filtrado ? QStringLiteral("ACTIVADO") : QStringLiteral("DESACTIVADO"));
    Gris(lblFiltro, !filtrado);
    chkIncluirCabecera->setChecked(true);
    chkTituloHTML->setChecked(true);
    chkDescripcionHTML->setChecked(true);
    txtTitulo->setEnabled(true);
    txtDescripcion->setEnabled(true);
    txtTitulo->setText(s.RepTituloReporte);
    txtDescripcion->setPlainText(s.RepDescripcionReporte);
    lblPorcentaje->setText(QStringLiteral("%"));
    // Back to its initial width before hiding, so that the next export does not start with a full
    // bar.
    lblStatus->resize(tw(AnchoInicialBarra), tw(AltoBarra));
    lblStatus->hide();
}

// Brings the label and the export button in line with RutaArchivo; call it after every change of
// that path.
void RepExportacion::mostrarRuta()
{
    const bool hay = !RutaArchivo.isEmpty();
    // The name after the last separator, "\" or "/".
    const qsizetype corte =
        std::max(RutaArchivo.lastIndexOf(QLatin1Char('\\')), RutaArchivo.lastIndexOf(QLatin1Char('/')));
    // For "C:\datos\ventas.csv" `corte` is 8 and mid(9) gives "ventas.csv". With no separator both
    // searches give -1, and mid(0) keeps the whole text.
    lblRuta->setText(hay ? RutaArchivo.mid(corte + 1) : SinArchivo);
    Gris(lblRuta, !hay);
    cmdExportar->setEnabled(hay);
}

// Runs on a change of format and directly from Form_Load. The two group boxes occupy the same
// rectangle, so exactly one may be visible; any row other than HTML counts as CSV.
void RepExportacion::cmbFormato_Click()
{
    const bool html = cmbFormato->currentIndex() == FormatoHTML;
    fraHTML->setVisible(html);
    fraCSV->setVisible(!html);
    CambiaExtensionArchivo(html ? QStringLiteral("html") : QStringLiteral("csv"));
}

// Replaces the ending of the chosen path: "ventas.csv" loses 3 characters and gains "html",
// "ventas.html" loses 4 and gains "csv". A path with another ending stays as the user chose it.
void RepExportacion::CambiaExtensionArchivo(const QString &extension)
{
    // Nothing to rename yet; Form_Load calls mostrarRuta itself, so the label is still refreshed
    // there.
    if (RutaArchivo.isEmpty())
        return;
    if (RutaArchivo.endsWith(QLatin1String("csv")))
        RutaArchivo = RutaArchivo.left(RutaArchivo.size() - 3) + extension;
    else if (RutaArchivo.endsWith(QLatin1String("html")))
        RutaArchivo = RutaArchivo.left(RutaArchivo.size() - 4) + extension;
    mostrarRuta();
}

// For example, "Ventas: enero/marzo" with "csv" gives "Ventas_ enero_marzo.csv".
QString NombreArchivoPropuesto(const QString &titulo, const QString &extension)
{
    // A title's characters that no file name may hold become "_"; no title gives "Reporte".
    QString nombre;
    // The conditional binds more loosely than ||, so both tests together choose "_". simplified()
    // has already trimmed the ends and turned tabs and line breaks into single spaces.
    for (const QChar c : titulo.simplified())
        nombre += c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c) ? QLatin1Char('_') : c;
    // Windows does not keep dots or spaces at the end of a name. "Ventas S.A." becomes "Ventas
    // S.A", and the extension then adds a single dot: "Ventas S.A.csv".
    while (nombre.endsWith(QLatin1Char('.')) || nombre.endsWith(QLatin1Char(' ')))
        nombre.chop(1);
    // A title of dots alone is empty by now and gives "Reporte.csv"; ".config" gives
    // "Reporte.config.csv" instead of a name that begins with a dot.
    if (nombre.isEmpty() || nombre.startsWith(QLatin1Char('.')))
        nombre.prepend(QStringLiteral("Reporte"));
    return nombre + QLatin1Char('.') + extension;
}

QString RutaDeExportacion(const QString &tituloDialogo, const QString &titulo, const QString &extension,
                          const QString &filtro, bool *agregada)
{
    // The title as the file's name; the dialog opens it in the folder last used, or the home
    // folder.
    QString ruta = dialogos().GuardarArchivo(tituloDialogo, NombreArchivoPropuesto(titulo, extension), filtro);
    // A name typed without an extension takes the format's.
    const bool sinExtension = !ruta.isEmpty() && QFileInfo(ruta).suffix().isEmpty();
    // The suffix is what follows the last dot: "ventas" becomes "ventas.csv", but "ventas.2"
    // counts as having an extension and is left alone.
    if (sinExtension)
        ruta += QLatin1Char('.') + extension;
    // Tells the caller that the path returned differs from the one given by the dialog.
    if (agregada)
        *agregada = sinExtension;
    return ruta;
}

void RepExportacion::cmdExplorar_Click()
{
    const bool html = cmbFormato->currentIndex() == FormatoHTML;
    const QString extension = html ? QStringLiteral("html") : QStringLiteral("csv");
    const QString nombre =
        RutaDeExportacion(QStringLiteral("Guardar archivo en..."), sesionReports().RepTituloReporte, extension,
                          html ? QStringLiteral("HTML (*.html)") : QStringLiteral("CSV (*.csv)"));
    // Asked on the completed path, so it also covers a name whose extension was added after the
    // dialog closed.
    if (!nombre.isEmpty() && QFileInfo::exists(nombre)
        && dialogos().Mensaje(QStringLiteral("El nombre de archivo ya existe.  ¿Desea sobreescribirlo?"), Botones::SiNo,
                              Icono::Pregunta, Titulo)
               != core::Respuesta::Si) {
        Form_Load();  // a fresh window, the declined name forgotten
        return;
    }
    // A cancelled dialog gives an empty name, which skips the question above; storing it drops the
    // earlier choice and disables the export button.
    RutaArchivo = nombre;
    mostrarRuta();
}

// Chooses the writer by the session's RepFormatoExportacion, which cmdExportar_Click must set
// first. The writer's result is returned, with the reason for a failure in `error`.
bool RepExportacion::ExportaReporte(QString &error)
{
    // The writer calls this with the text to show and the bar's width in twips.
    const ProgresoExportacion progreso = [this](const QString &porcentaje, int ancho) {
        lblPorcentaje->setText(porcentaje);
        lblStatus->resize(tw(ancho), tw(AltoBarra));
    };
    const RecordsetReporte &rs = sesionReports().RsReporte;
    // The footer's time comes from the report's own connection while the run left it open.
    core::Conexion &conexion = ConexionReportes().Abierta() ? ConexionReportes() : core::ConexionBD();
    // An unticked box passes an empty text, whatever its field still holds.
    if (sesionReports().RepFormatoExportacion == FormatoHTML)
        return ExportarHTML(RutaArchivo, rs, chkTituloHTML->isChecked() ? txtTitulo->text() : QString(),
                            chkDescripcionHTML->isChecked() ? txtDescripcion->toPlainText() : QString(), progreso,
                            conexion, error);
    static const QString campos[] = {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("\t")};
    static const QString contenidos[] = {QStringLiteral("\""), QStringLiteral("'"), QString()};
    // A combo box without a selection has index -1; the clamp makes it 0, and the three-element
    // arrays are never read outside their bounds.
    return ExportarCSV(RutaArchivo, rs, campos[std::clamp(cmbDelimitadorCampo->currentIndex(), 0, 2)],
                       contenidos[std::clamp(cmbDelimitadorContenido->currentIndex(), 0, 2)],
                       chkIncluirCabecera->isChecked() ? 1 : 0, progreso, error);
}

void RepExportacion::cmdExportar_Click()
{
    // The button is disabled in both cases, but the method is public and can be called without it.
    if (ExportacionEnProceso || RutaArchivo.isEmpty())
        return;
    sesionReports().RepFormatoExportacion = cmbFormato->currentIndex();
    lblStatus->show();
    ExportacionEnProceso = true;
    // Unlike Form_Load's list this one includes cmdExportar: after a failure the path is still
    // chosen, so the button can simply be enabled again.
    const QList<QWidget *> controles = {cmdExportar, cmdCancelar, fraCSV, fraHTML, cmdExplorar, cmbFormato};
    for (QWidget *w : controles)
        w->setEnabled(false);
    QString error;
    const bool ok = ExportaReporte(error);
    // Cleared before either message opens; otherwise cierreRehusado would go on refusing to close
    // although the writer has returned.
    ExportacionEnProceso = false;
    if (!ok) {
        // The window comes out of the exporting state with the same file chosen.
        dialogos().Mensaje(QStringLiteral("No fue posible exportar el reporte en ") + RutaArchivo + core::vb::CRLF
                               + QStringLiteral("Motivo: ") + error,
                           Botones::Aceptar, Icono::Critico, Titulo);
        for (QWidget *w : controles)
            w->setEnabled(true);
        lblPorcentaje->setText(QStringLiteral("%"));
        lblStatus->hide();
        return;
    }
    dialogos().Mensaje(QStringLiteral("El reporte fue exportado exitosamente en ") + RutaArchivo, Botones::Aceptar,
                       Icono::Informacion, Titulo);
    Form_Load();  // ready for another export
}

// Goes through closeEvent, so the refusal during an export applies here too.
void RepExportacion::cmdCancelar_Click() { close(); }

bool RepExportacion::cierreRehusado()
{
    if (!ExportacionEnProceso)
        return false;
    dialogos().Mensaje(QStringLiteral("Hay una exportación en proceso, una vez finalizada se cerrará esta ventana."),
                       Botones::Aceptar, Icono::Exclamacion, Titulo);
    return true;
}

void RepExportacion::closeEvent(QCloseEvent *evento)
{
    // Checked before the base class, whose closeEvent calls reject() on a visible dialog. A
    // refused close therefore shows its message once, and a permitted one passes the check twice
    // without any message.
    if (cierreRehusado()) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

void RepExportacion::reject()
{
    if (!cierreRehusado())
        QDialog::reject();
}

}  // namespace q9::reports::ui
