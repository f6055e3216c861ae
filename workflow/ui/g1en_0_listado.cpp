// The shipment window's second step: the listing, its document, the generation, printing
// and saving.
#include "workflow/ui/g1en_0.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/visor_html.h"
#include "core/vb.h"
#include "reports/ui/rep_exportacion.h"
#include "reports/ui/reportes_ui.h"
#include "workflow/envio.h"
#include "workflow/envio_listado.h"
#include "workflow/ui/ventanas_por_nombre.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>

#include <cmath>

namespace q9::workflow::ui {

using core::Botones;
using core::Icono;
using core::vb::CRLF;

namespace {

// Combo entries carry their id at the start of the text, and Val reads only that leading number,
// so an entry beginning "12 " gives 12. Text that doesn't start with a number gives 0, which the
// callers treat as no particular library or school.
long long IdDelCombo(const QComboBox *combo)
{
    return static_cast<long long>(std::round(core::vb::Val(combo->currentText())));
}

}  // namespace

// Shared exit for a listing that can't become a shipment. The message comes first, while the
// listing is still on screen; then the folio is dropped and printing and saving are turned off.
// Callers must return right after it, because the window is already back on step 1.
void G1EN_0::RechazarListado(const QString &titulo, const QString &texto)
{
    core::dialogos().Mensaje(texto, Botones::Aceptar, Icono::Exclamacion, titulo);
    FolioEnvio.clear();
    cmdImprimir->setEnabled(false);
    cmdGrabar->setEnabled(false);
    MostrarPaso(1);
}

// Renders the current TablaGral and its two counts, so those members must be loaded before the
// call. The same HTML goes to the viewer and to m_html, which cmdGrabar_Click writes out. It also
// sets the buttons from the folio, so a caller that needs other button states must set them
// afterwards.
void G1EN_0::MostrarDocumento(const QString &biblioteca, const QString &escuela, const QString &folio,
                              const QString &fecha, bool imprimirEscuela)
{
    DocumentoListado d;
    d.tabla = TablaGral;
    d.titulos = NumTitulosListado;
    d.ejemplares = NumEjemplaresListado;
    d.biblioteca = biblioteca;
    d.escuela = escuela;
    d.folio = folio;
    d.fechaOriginal = fecha;
    d.imprimirEscuela = imprimirEscuela;
    d.institucion = core::config().InstitucionReportes;
    d.hoy = core::dialogos().Ahora().date();
    m_html = GenerarVistaHTML(d);
    if (NumEjemplaresListado < 1) {
        cmdGrabar->setEnabled(false);
        cmdImprimir->setEnabled(false);
    } else {
        // A numeric folio means the shipment already exists: with "15", generating is off while
        // printing and saving are on. With an empty folio it is the other way round, so a listing
        // can't be printed or saved before it has a number.
        const bool conNumero = FolioEsNumero(folio);
        cmdGenerarEnvio->setEnabled(!conNumero);
        cmdImprimir->setEnabled(conNumero);
        cmdGrabar->setEnabled(conNumero);
    }
    WebBrowser1->EstablecerHtml(m_html);
    if (NumEjemplaresListado < 1)
        core::dialogos().Beep();
}

// A failed count or listing: its error, and back to the first step.
static void ErrorListado(const QString &error)
{
    // The box title is the last SQLSTATE, so this must run right after the failed query, before
    // another statement can replace that state.
    core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Critico, core::UltimoSQLSTATE());
}

// Builds the step 2 listing from the working list. The copies must pass two checks before anything
// is shown: they belong to one library, and they are either free of shipments or exactly one whole
// shipment. Any failure returns the user to step 1.
void G1EN_0::cmdReporte_click()
{
    if (ListaNUMADQUIS.isEmpty() && List1->count() == 0)
        return;
    // A quoted list that is already filled wins over List1; the visible entries are only used when
    // it is empty. Whoever changes the working list must therefore keep ListaNUMADQUIS in step
    // with it.
    if (ListaNUMADQUIS.isEmpty()) {
        QStringList numeros;
        for (int i = 0; i < List1->count(); ++i)
            numeros << List1->item(i)->text();
        ListaNUMADQUIS = ListaCitada(numeros);
    }
    const QStringList numeros = NumerosDeListaCitada(ListaNUMADQUIS);
    // Only options 2 and 3 narrow the query, by library or by school. The first combo entry, or no
    // selection, adds no filter.
    OpcionesListado o;
    if (optGenEnvio[2]->isChecked())
        o.biblioteca = cboFiltrarxBib->currentIndex() <= 0 ? 0 : IdDelCombo(cboFiltrarxBib);
    else if (optGenEnvio[3]->isChecked() && cboFiltrarxEsc->currentIndex() > 0)
        o.escuela = IdDelCombo(cboFiltrarxEsc);
    o.conFechas = chkFechas->isChecked();
    // The text must match the format exactly; "31/02/2024" or an empty box gives an invalid QDate
    // rather than an error.
    o.desde = QDate::fromString(txtFecha1->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    o.hasta = QDate::fromString(txtFecha2->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    o.orden = cboOrdenar->currentIndex();
    Listado l = AbrirListado(numeros, o);
    // Checked before the members are overwritten, so a failed query leaves the previous table and
    // counts in place.
    if (!l.error.isEmpty()) {
        ErrorListado(l.error);
        FolioEnvio.clear();
        cmdImprimir->setEnabled(false);
        cmdGrabar->setEnabled(false);
        MostrarPaso(1);
        return;
    }
    TablaGral = l.tabla;
    NumTitulosListado = l.titulos;
    NumEjemplaresListado = l.ejemplares;
    // Needs TablaGral loaded. IDBibliotecaListado is then used for the library name below and
    // later by the generation.
    if (!EjemplaresSonDeMismaBiblioteca(TablaGral, IDBibliotecaListado)) {
        RechazarListado(QStringLiteral("Envio inconsistente"),
                        QStringLiteral("Se ha detectado que los ejemplares de este envio pertenecen a más de una "
                                       "biblioteca.")
                            + CRLF
                            + QStringLiteral("Para realizar un envio, es necesario que todos los ejemplares listados "
                                             "pertenenezcan a la misma biblioteca.")
                            + CRLF + CRLF + QStringLiteral("Por favor verifique los ejemplares de la lista."));
        return;
    }
    const QString biblioteca = GetTextFromCboList(QString::number(IDBibliotecaListado), cboFiltrarxBib);
    QString fecha;
    const EnvioExistente existente = BuscarEnvioExistente(numeros, NumEjemplaresListado);
    switch (existente.estado) {
    case EnvioExistente::Error: break;
    // Clearing the folio keeps the number of an earlier listing from appearing on this one, and
    // leaves generation enabled.
    case EnvioExistente::Ninguno: FolioListado.clear(); break;
    case EnvioExistente::Exacto:
        // The list matches a recorded shipment, so its own number and date are shown and the
        // document becomes a reprint instead of a new shipment.
        FolioListado = QString::number(existente.idenvio);
        fecha = FechaListado(existente.fecha.date());
        break;
    case EnvioExistente::Mezclado:
        RechazarListado(QStringLiteral("Ejemplares de un envio Existente + Otros ejemplares"),
                        QStringLiteral("Se ha detectado que la lista incluye ejemplares de un ENVIO Existente, sin "
                                       "embargo el listado tiene una cantidad diferente a la del ENVIO ORIGINAL.")
                            + CRLF + CRLF
                            + QStringLiteral("Es necesario que todos los ejemplares listados pertenezcan al MISMO "
                                             "ENVIO. Por favor verifique no haya ejemplares de más o de menos en la "
                                             "lista."));
        return;
    }
    MostrarDocumento(biblioteca, QString(), FolioListado, fecha, false);
}

// Lists a shipment opened for reprinting. Unlike cmdReporte_click it applies no filters and no
// shipment search: the folio and date come from IDEnvioModificando and fechaEnvioModificando.
void G1EN_0::GeneraReporteEnvioenHTML()
{
    const QStringList numeros = NumerosDeListaCitada(ListaNUMADQUIS);
    OpcionesListado o;
    o.orden = cboOrdenar->currentIndex();
    Listado l = AbrirListado(numeros, o);
    if (!l.error.isEmpty()) {
        ErrorListado(l.error);
        return;
    }
    TablaGral = l.tabla;
    NumTitulosListado = l.titulos;
    NumEjemplaresListado = l.ejemplares;
    QString biblioteca;
    QString escuela;
    bool imprimirEscuela = false;
    if (TablaGral.RecordCount() > 0) {
        // Library and school are read from the current row, so the cursor has to be on the first
        // one. That row stands for the whole shipment.
        TablaGral.MoveFirst();
        biblioteca = GetTextFromCboList(TablaGral.Texto(QStringLiteral("numbib")), cboFiltrarxBib);
        escuela = GetTextFromCboList(TablaGral.Texto(QStringLiteral("escuela")), cboFiltrarxEsc);
        imprimirEscuela = !numeros.isEmpty() && EsNoDonacion(numeros.first());
    }
    MostrarDocumento(biblioteca, escuela, QString::number(IDEnvioModificando), fechaEnvioModificando, imprimirEscuela);
}

// The order matters: MostrarDocumento sets the buttons while rendering, so the states for a
// reprint are applied after it. Hiding the generation panel keeps an existing shipment from being
// generated again.
void G1EN_0::CargaEnvioExistente()
{
    MostrarPaso(2);
    GeneraReporteEnvioenHTML();
    cmdRegresar->setVisible(false);
    cmdGrabar->setEnabled(true);
    cmdImprimir->setEnabled(true);
    picGenerarEnvio->setVisible(false);
}

void G1EN_0::cmdRegresar_Click()
{
    FolioEnvio.clear();
    cmdImprimir->setEnabled(false);
    cmdGrabar->setEnabled(false);
    MostrarPaso(1);
}

// Has two exits: during a reprint it returns to the administrator and keeps the window, otherwise
// it closes it.
void G1EN_0::cmdTerminar_Click()
{
    if (flgCargaEnvioExistente) {
        // The administrator waits for the reprint: this window stays, back on its first step.
        flgCargaEnvioExistente = false;
        MostrarPaso(1);
        cmdTerminar->setText(QStringLiteral("&Terminar"));
        // The callback may be unset, so it is tested first. It runs last, when the flag, step and
        // caption are already restored.
        if (RegresarAlAdministrador)
            RegresarAlAdministrador();
        return;
    }
    ListaNUMADQUIS.clear();
    Cerrar();
}

void G1EN_0::cmdGenerarEnvio_Click()
{
    // The destination is the chosen school's library when one can be found; 0 falls back to the
    // library of the listed copies. GenerarEnvio receives both.
    long long biblioteca = 0;
    if (OptEscuelas->isChecked() && cboFiltrarxEsc->currentIndex() > 0)
        biblioteca = BibliotecaDeEscuela(IdDelCombo(cboFiltrarxEsc));
    if (biblioteca == 0)
        biblioteca = IDBibliotecaListado;
    const ResultadoEnvio r = GenerarEnvio(biblioteca, IDBibliotecaListado, NumerosDeListaCitada(ListaNUMADQUIS),
                                          NumTitulosListado, NumEjemplaresListado);
    if (!r.grabado) {
        // Nothing was recorded: the listing keeps "AUN NO SE HA GENERADO ENVIO".
        FolioEnvio.clear();
        if (!r.mensaje.isEmpty())
            core::dialogos().Mensaje(QStringLiteral("No se pudo grabar el folio de envio") + CRLF + r.mensaje,
                                     Botones::Aceptar, Icono::Informacion, QStringLiteral("Listado de envios"));
        return;
    }
    FolioEnvio = r.folio;
    FolioListado = r.folio;
    MostrarDocumento(GetTextFromCboList(QString::number(IDBibliotecaListado), cboFiltrarxBib), QStringLiteral("0"),
                     r.folio, QString(), false);
    // From here FolioEnvio holds r.numero, which cmdGrabar_Click puts in the suggested file name,
    // while FolioListado keeps r.folio.
    FolioEnvio = r.numero;
    // Overrides the states MostrarDocumento just set. With entries in the list, going back and
    // generating are blocked, so the same copies can't be sent twice from this listing.
    const bool hay = List1->count() > 0;
    cmdGrabar->setEnabled(hay);
    cmdImprimir->setEnabled(hay);
    cmdRegresar->setEnabled(!hay);
    cmdGenerarEnvio->setEnabled(!hay);
    // The shipment is recorded even if fewer copies were marked than listed, for example 8 of 10;
    // the user then gets the detailed warning instead of the success message.
    if (r.marcados < NumEjemplaresListado) {
        core::dialogos().Mensaje(TextoEnvioConDetalles(r.numero), Botones::Aceptar, Icono::Exclamacion,
                                 QStringLiteral("Envio generado con detalles"));
        return;
    }
    core::dialogos().Mensaje(QStringLiteral("El envío '") + r.numero + QStringLiteral("' se ha generado con éxito"),
                             Botones::Aceptar, Icono::Informacion, QStringLiteral("Envío generado con éxito"));
}

void G1EN_0::cmdProcesarCBarras_Click()
{
    if (ListaNUMADQUIS.isEmpty()) {
        cmdProcesarCBarras->setEnabled(false);
        return;
    }
    EnviarAEtiquetas(ListaNUMADQUIS);
}

void G1EN_0::cmdGrabar_Click()
{
    bool agregada = false;
    // An empty path means no file was chosen, and nothing is written. The flag reports whether the
    // extension was added to the typed name.
    const QString ruta =
        reports::ui::RutaDeExportacion(QString(), QStringLiteral("Listado de envío ") + FolioEnvio,
                                       QStringLiteral("htm"), QStringLiteral("Archivo HTML (*.htm)"), &agregada);
    if (ruta.isEmpty())
        return;
    // The dialog asked before replacing the name as typed; the name with ".htm" added is
    // asked about here.
    if (agregada && QFileInfo::exists(ruta)
        && core::dialogos().Mensaje(QStringLiteral("El nombre de archivo ya existe.  ¿Desea sobreescribirlo?"),
                                    Botones::SiNo, Icono::Pregunta, QStringLiteral("Grabar Reporte en Disco"))
               != core::Respuesta::Si)
        return;
    QFile f(ruta);
    const QByteArray datos = DocumentoComoArchivo(m_html);
    // A short write counts as a failure just like a failed open, hence the comparison with the
    // full byte count. The numeric file error goes in the title.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size()) {
        core::dialogos().Mensaje(f.errorString(), Botones::Aceptar, Icono::Exclamacion,
                                 QStringLiteral("Error ") + QString::number(static_cast<int>(f.error())));
        return;
    }
    f.close();
}

// An empty pointer means no printer was chosen. Page size and orientation are set after the
// choice, so they replace whatever was picked there.
void G1EN_0::cmdImprimir_Click()
{
    std::unique_ptr<QPrinter> impresora = reports::ui::ElegirImpresora(this);
    if (!impresora)
        return;
    // The listing is a Letter page.
    impresora->setPageSize(QPageSize(QPageSize::Letter));
    impresora->setPageOrientation(QPageLayout::Portrait);
    WebBrowser1->Imprimir(impresora.get());
}

}  // namespace q9::workflow::ui
