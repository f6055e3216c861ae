/*
 * Shows the report catalogue as a tree of modules, sections and reports, describes the node
 * selected and runs the report chosen. Each item carries a tag that steers the rest: empty on a
 * module, TagDirectorio on a section, and on a report the value its definition is loaded by.
 * Selecting a report loads its definition and fills the session's fields; running it loads the
 * definition again, connects, and then opens either the parameters dialog or, after the query, the
 * viewer. `m_ejecutando` bars a second run and the closing of the window meanwhile, and
 * `m_verificando` bars overlapping schema checks.
 */
#include "reports/ui/rep_explorador.h"

#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/vb.h"
#include "reports/catalogo_reportes.h"
#include "reports/conexion_reportes.h"
#include "reports/definicion_reporte.h"
#include "reports/reportes_inventario.h"
#include "reports/sesion_reports.h"
#include "reports/ui/rep_parametros.h"
#include "reports/ui/rep_visualizacion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>

namespace q9::reports::ui {

using core::Poner;
using core::tw;
using core::vb::CRLF;

namespace {

const QString kTituloVisualizador = QStringLiteral("[Visualizador de reportes]");

// Decides where the catalogue, the schema and the definitions are looked for: the shared folder
// when true, the database otherwise. It is asked at each use, not kept by the window.
bool ModoCarpeta() { return core::config().HayCarpetaCompartida; }

// The description of a module node, by its name.
struct Modulo {
    const char *nombre;
    const char *titulo;
    const char *modulo;
};
// Top-level nodes are matched by their exact text, so a module that may appear under two names has
// a row for each. The accented texts are UTF-8 and must be read with fromUtf8.
const Modulo kModulos[] = {
    {"Servicios", "Reportes de Servicios", "servicios"},
    {"Adquis", "Reportes de Adquisiciones", "adquisiciones"},
    {"Adquisiciones", "Reportes de Adquisiciones", "adquisiciones"},
    {"Zuvozavi", "Reportes de Análisis", "análisis"},
    {"Análisis", "Reportes de Análisis", "análisis"},
    {"Inventario", "Reportes de Inventario", "inventario"},
    {"Préstamo", "Reportes de Préstamo", "préstamo"},
};

QString DescripcionModulo(const char *modulo)
{
    return QStringLiteral("En esta sección encontrará los reportes relacionados al módulo de ") + QString::fromUtf8(modulo)
           + QLatin1Char('.');
}

}  // namespace

// The controls come first, since the themes and the texts need them. The tree is filled last, when
// its signals are already connected.
RepExplorador::RepExplorador(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RepExplorador"));
    setWindowTitle(QStringLiteral("Explorador de Reportes"));
    core::DialogoFijo(this, 10200, 6900);
    crearControles();
    core::AplicarTemaPanel(fraDescripcion, QString(), false, false);
    core::AplicarTemaPanel(fraDistractor, QString(), false, false);
    core::AplicarTemaBotones(this);

    describir(true, QStringLiteral("Reportes de Adquisiciones"), DescripcionModulo("adquisiciones"));
    llenarArbol();
}

RepExplorador::~RepExplorador() = default;

// Positions and sizes are in twips, laid out with gaps of 120: the tree ends at 120 + 4800 = 4920,
// the description starts at 5040 and ends at 10080, in a window 10200 wide. Inside the panels a
// label of 4560 at 240 leaves 240 on the right as well.
void RepExplorador::crearControles()
{
    tvwArchivos = Poner(new QTreeWidget(this), QStringLiteral("tvwArchivos"), tw(120, 120, 4800, 6060));
    tvwArchivos->setHeaderHidden(true);
    tvwArchivos->setColumnCount(1);

    fraDescripcion = Poner(new core::MyFrame(this), QStringLiteral("fraDescripcion"), tw(5040, 120, 5040, 6060));
    labelInfo = core::Etiqueta(fraDescripcion, QStringLiteral("labelInfo"), QStringLiteral("Información"),
                               tw(240, 120, 4560, 285));
    QFont negrita = labelInfo->font();
    negrita.setBold(true);
    labelInfo->setFont(negrita);
    lblTituloEstatico = core::Etiqueta(fraDescripcion, QStringLiteral("lblTituloEstatico"), QStringLiteral("Título:"),
                                       tw(240, 600, 4560, 255));
    lblTitulo = core::Etiqueta(fraDescripcion, QStringLiteral("lblTitulo"), QString(), tw(240, 900, 4560, 600));
    lblTitulo->setWordWrap(true);
    lblTitulo->setFont(negrita);
    // A report's title and description are shown as written, never read as HTML.
    lblTitulo->setTextFormat(Qt::PlainText);
    lblDescripcionEstatico = core::Etiqueta(fraDescripcion, QStringLiteral("lblDescripcionEstatico"),
                                            QStringLiteral("Descripción:"), tw(240, 1620, 4560, 255));
    lblDescripcion = core::Etiqueta(fraDescripcion, QStringLiteral("lblDescripcion"), QString(),
                                    tw(240, 1920, 4560, 3900));
    lblDescripcion->setWordWrap(true);
    lblDescripcion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescripcion->setTextFormat(Qt::PlainText);

    // The waiting panel lies over the description while a query runs.
    fraDistractor = Poner(new core::MyFrame(this), QStringLiteral("fraDistractor"), fraDescripcion->geometry());
    auto *procesando = core::Etiqueta(fraDistractor, QStringLiteral("lblProcesando"),
                                      QStringLiteral("PROCESANDO CONSULTA"), tw(240, 2040, 4560, 315));
    procesando->setFont(negrita);
    procesando->setAlignment(Qt::AlignCenter);
    auto *espere = core::Etiqueta(fraDistractor, QStringLiteral("lblEspere"),
                                  QStringLiteral("Espere un momento por favor"), tw(240, 2400, 4560, 285));
    espere->setAlignment(Qt::AlignCenter);
    auto *imagen = core::Etiqueta(fraDistractor, QStringLiteral("picDistractor"), QString(), tw(2160, 1320, 720, 600));
    imagen->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    fraDistractor->hide();

    cmdVisualizarReporte = Poner(new core::MyButton(QStringLiteral("Visualizar Reporte"), this),
                                 QStringLiteral("cmdVisualizarReporte"), tw(5760, 6300, 2100, 435));
    // Nothing is selected yet; NodoClick turns the button on when a report is.
    cmdVisualizarReporte->setEnabled(false);
    cmdCancelar = Poner(new core::MyButton(QStringLiteral("&Cerrar"), this), QStringLiteral("cmdCancelar"),
                        tw(7980, 6300, 2100, 435));

    connect(cmdVisualizarReporte, &QAbstractButton::clicked, this, [this] { EjecutarReporte(); });
    connect(cmdCancelar, &QAbstractButton::clicked, this, &RepExplorador::reject);
    // A click also counts as opening the current node, which refreshes its icon; on a section this
    // turns the run button off too.
    connect(tvwArchivos, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *nodo) {
        NodoClick(nodo);
        expandir(tvwArchivos->currentItem());
    });
    // A node made current by the keyboard, or by the tree taking the focus, is described as a
    // clicked one: the texts always speak of the node the tree shows selected.
    connect(tvwArchivos, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *nodo) { NodoClick(nodo); });
    connect(tvwArchivos, &QTreeWidget::itemExpanded, this, &RepExplorador::expandir);
    connect(tvwArchivos, &QTreeWidget::itemCollapsed, this, &RepExplorador::colapsar);
    // Only a report runs on a double click: modules have an empty tag and sections TagDirectorio.
    // The node must also be the current one, because EjecutarReporte takes its report from the
    // tree's current item and not from an argument.
    connect(tvwArchivos, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *nodo) {
        const QString tag = nodo->data(0, RolTag).toString();
        if (tag.isEmpty() || tag == TagDirectorio || nodo != tvwArchivos->currentItem())
            return;
        cmdVisualizarReporte->setEnabled(true);
        EjecutarReporte();
    });
}

// The item keeps the number as given, while the icon's index is held within the seven entries: an
// image of 9 would be stored as 9 and drawn with the last icon.
void RepExplorador::ponerImagen(QTreeWidgetItem *nodo, int imagen)
{
    static const QStyle::StandardPixmap kIconos[] = {QStyle::SP_DirClosedIcon, QStyle::SP_DirClosedIcon,
                                                     QStyle::SP_DirOpenIcon,   QStyle::SP_DirOpenIcon,
                                                     QStyle::SP_FileIcon,      QStyle::SP_DirOpenIcon,
                                                     QStyle::SP_DirIcon};
    nodo->setData(0, RolImagen, imagen);
    nodo->setIcon(0, style()->standardIcon(kIconos[qBound(0, imagen, 6)]));
}

// Reads the whole catalogue into a flat list first and then builds the items from it, so the walk
// itself knows nothing of the widget.
void RepExplorador::llenarArbol()
{
    QList<NodoCatalogo> nodos;
    if (ModoCarpeta())
        verDirec(RaizCatalogoReportes(), nodos);
    else
        verDirecBD(nodos);
    // The nodes the walk added before it stopped stay.
    QList<QTreeWidgetItem *> items;
    // `padre` is an index into this same list, negative for a module. A parent must come before
    // its children, since items[n.padre] has to exist already: a node with `padre` 0 hangs from
    // the first item made.
    for (const NodoCatalogo &n : nodos) {
        auto *item = n.padre < 0 ? new QTreeWidgetItem(tvwArchivos) : new QTreeWidgetItem(items[n.padre]);
        item->setText(0, n.texto);
        item->setData(0, RolTag, n.tag);
        item->setData(0, RolClave, n.clave);
        ponerImagen(item, n.imagen);
        items << item;
    }
}

// `activo` greys only the two fixed captions; the title and the description are replaced in either
// case, so passing empty texts clears them.
void RepExplorador::describir(bool activo, const QString &titulo, const QString &descripcion)
{
    lblTituloEstatico->setEnabled(activo);
    lblDescripcionEstatico->setEnabled(activo);
    lblTitulo->setText(titulo);
    lblDescripcion->setText(descripcion);
}

bool RepExplorador::event(QEvent *evento)
{
    // The schema is looked for each time the window becomes active.
    // Once it failed the window is closing: the box's own return must not ask again.
    if (evento->type() == QEvent::WindowActivate && !m_verificando && !m_ejecutando) {
        // Set before the check, because its message box takes the activation away and gives it
        // back on closing, which arrives here as another WindowActivate.
        m_verificando = true;
        // On failure the closing is queued, so the window is rejected after this event has been
        // handled and not in the middle of it. The flag then stays set; only a check that passes
        // allows the next one.
        if (!CargarEsquemaReportes())
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        else
            m_verificando = false;
    }
    return QDialog::event(evento);
}

// Succeeds only when the schema can be both loaded and validated, from the file or from the
// database row according to ModoCarpeta. Otherwise it tells the user itself, so the caller has
// nothing left to show.
bool RepExplorador::CargarEsquemaReportes()
{
    core::DocumentoXML esquema;
    const QString sitio = QStringLiteral("Visite la página de QUIRVA (") + SitioSoporte()
                          + QStringLiteral(") para obtener o corregir el archivo.");
    // Gives back false so that each failing branch can show its message and return in one
    // statement.
    auto error = [](const QString &texto) {
        core::dialogos().Mensaje(texto, core::Botones::Aceptar, core::Icono::Critico, kTituloVisualizador);
        return false;
    };
    if (ModoCarpeta()) {
        const QString ruta = RutaEsquemaReportes();
        if (!ruta.isEmpty() && esquema.CargarArchivo(ruta) && ValidarDocumentoEsquema(esquema))
            return true;
        return error(QStringLiteral("No se ha encontrado el esquema de reportes 'esquemarep.xsd' o no es válido.") + CRLF
                     + sitio + CRLF + CRLF
                     + QStringLiteral("También verifique que los archivos plantillas de reportes se encuentren "
                                      "ubicados ")
                     + CRLF + QStringLiteral("en la ruta compartida de QUIRVA9:") + CRLF + ruta);
    }
    long cuenta = 0;
    QString e;
    core::Recordset rs =
        core::ExecuteSQLrs(QStringLiteral("SELECT plantilla FROM reportes.plantillas WHERE nombre='ESQUEMAREP'"),
                           cuenta, e);
    // The order matters: the record's text is read only once the query has given no error and at
    // least one row.
    if (e.isEmpty() && rs.RecordCount() > 0 && esquema.Cargar(rs.Texto(QStringLiteral("plantilla")))
        && ValidarDocumentoEsquema(esquema))
        return true;
    return error(QStringLiteral("No se ha encontrado el esquema de reportes 'esquemarep.xsd' en la base de datos o no "
                                "es válido.")
                 + CRLF + sitio);
}

// Tells the three levels apart by position: no parent is a module, a parent that is not a section
// makes the node a section, and anything else is a report. Only a report has its definition loaded
// here. It runs for clicks and for changes of the current item, so one click may describe the same
// node twice.
void RepExplorador::NodoClick(QTreeWidgetItem *nodo)
{
    if (!nodo)
        return;
    SesionReports &s = sesionReports();
    // Cleared before the level is known, so that a module or section does not keep the value of
    // the report selected before it.
    s.RepRequierePantallaPrevia = false;
    if (!nodo->parent()) {
        for (const Modulo &m : kModulos)
            if (nodo->text(0) == QString::fromUtf8(m.nombre)) {
                describir(true, QString::fromUtf8(m.titulo), DescripcionModulo(m.modulo));
                return;
            }
        describir(false, {}, {});
        cmdVisualizarReporte->setEnabled(false);
        return;
    }
    if (nodo->parent()->data(0, RolTag).toString() != TagDirectorio) {
        describir(false, {}, {});
        cmdVisualizarReporte->setEnabled(false);
        return;
    }
    CargarDefinicion(m_documento, nodo->data(0, RolTag).toString(), ModoCarpeta());
    const QString titulo = LeerInfoReporte(m_documento, QStringLiteral("titulo"));
    const QString descripcion = LeerInfoReporte(m_documento, QStringLiteral("descripcion"));
    describir(true, titulo, descripcion);
    s.RepTituloReporte = titulo.trimmed();
    s.RepDescripcionReporte = descripcion;
    // Only the exact text "true" asks for the parameters dialog; an absent or different value
    // means the report runs directly.
    s.RepRequierePantallaPrevia = LeerInfoReporte(m_documento, QStringLiteral("requierepantallaprevia"))
                                  == QLatin1String("true");
    cmdVisualizarReporte->setEnabled(true);
}

void RepExplorador::expandir(QTreeWidgetItem *nodo) { cambiarImagen(nodo, true); }

void RepExplorador::colapsar(QTreeWidgetItem *nodo) { cambiarImagen(nodo, false); }

// Changes the icon by the node's tag. Reports match no branch and keep theirs. It is called for
// clicks as well as for real expansions, so `expandido` does not prove that the node is open.
void RepExplorador::cambiarImagen(QTreeWidgetItem *nodo, bool expandido)
{
    if (!nodo)
        return;
    const QString tag = nodo->data(0, RolTag).toString();
    if (tag == TagDirectorio) {
        // The selected section opened or closed: nothing to run.
        const QTreeWidgetItem *actual = tvwArchivos->currentItem();
        if (actual && actual->text(0) == nodo->text(0))
            cmdVisualizarReporte->setEnabled(false);
        ponerImagen(nodo, expandido ? ImagenSeccionAbierta : ImagenSeccion);
    } else if (tag.isEmpty() && expandido) {
        // Every open module gets the open icon first, and then the node at hand gets its own. This
        // takes the expanding icon away from the module that had it before, so at most one shows
        // it.
        for (int i = 0; i < tvwArchivos->topLevelItemCount(); ++i) {
            QTreeWidgetItem *m = tvwArchivos->topLevelItem(i);
            if (m->isExpanded())
                ponerImagen(m, ImagenModuloAbierto);
        }
        // A click on a closed module arrives here too, hence the question to the node itself.
        ponerImagen(nodo, nodo->isExpanded() ? ImagenModuloExpandiendo : ImagenModulo);
    } else if (tag.isEmpty()) {
        ponerImagen(nodo, ImagenModulo);
    }
}

// Enter is used up here even when the current node is a section or there is none; passed on,
// QDialog would press its default button.
void RepExplorador::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        QTreeWidgetItem *nodo = tvwArchivos->currentItem();
        if (nodo && nodo->data(0, RolTag).toString() != TagDirectorio) {
            cmdVisualizarReporte->setEnabled(true);
            EjecutarReporte();
        }
        return;
    }
    QDialog::keyPressEvent(evento);
}

void RepExplorador::reject()
{
    // Not while a query runs: the run goes on showing its windows over this one.
    if (!m_ejecutando)
        QDialog::reject();
}

// Refuses the window's own close button during a run; Escape and cmdCancelar go through reject,
// which has the same condition.
void RepExplorador::closeEvent(QCloseEvent *evento)
{
    if (m_ejecutando)
        evento->ignore();
    else
        QDialog::closeEvent(evento);
}

// Names the tree's current node, not a report passed in, which holds because the tree is disabled
// during a run. Without a current node the name and the path are left empty. `descripcion` is
// expected as a number, a comma and a text.
void RepExplorador::errorDeEjecucion(const QString &descripcion)
{
    const QTreeWidgetItem *nodo = tvwArchivos->currentItem();
    core::dialogos().Mensaje(QStringLiteral("Error al procesar '") + (nodo ? nodo->text(0) : QString())
                                 + QStringLiteral("'") + CRLF + QStringLiteral("Nombre y ruta del archivo:") + CRLF
                                 + (nodo ? nodo->data(0, RolTag).toString() : QString()) + CRLF + descripcion,
                             core::Botones::Aceptar, core::Icono::Informacion, kTituloVisualizador);
}

// Runs the current report from start to end and returns true once the parameters dialog or the
// viewer has been shown, whatever the user did there. The steps before that return false, and the
// session's RepReporteActual has by then already taken the node's tag.
bool RepExplorador::EjecutarReporte()
{
    if (m_ejecutando)
        return false;
    const QTreeWidgetItem *nodo = tvwArchivos->currentItem();
    SesionReports &s = sesionReports();
    s.RepReporteActual = nodo ? nodo->data(0, RolTag).toString() : QString();
    if (s.RepReporteActual.isEmpty() || s.RepReporteActual == TagDirectorio)
        return false;
    // The definition is loaded again for every run: the held one may belong to an earlier
    // click, or be gone after a failed viewer.
    bool conSentencia = false;
    if (CargarDefinicion(m_documento, s.RepReporteActual, ModoCarpeta()) && ValidarEsquemaReporte(m_documento))
        LeerSentenciaSQL(m_documento, &conSentencia);
    // A definition that does not load, one that fails validation and one without a statement all
    // end here, since `conSentencia` starts false and only LeerSentenciaSQL can set it.
    if (!conSentencia) {
        core::dialogos().Mensaje(QStringLiteral("El documento XML no es válido"), core::Botones::Aceptar,
                                 core::Icono::Critico, kTituloVisualizador);
        return false;
    }
    s.RepRequierePantallaPrevia = LeerInfoReporte(m_documento, QStringLiteral("requierepantallaprevia"))
                                  == QLatin1String("true");

    // From here the events handled during the run can neither start another nor close the window,
    // and the tree keeps its current node.
    m_ejecutando = true;
    cmdVisualizarReporte->setEnabled(false);
    tvwArchivos->setEnabled(false);
    // Its destructor undoes the lock on every way out, the early returns included. It is declared
    // before the dialogs below and so destroyed after them: the window stays locked until they are
    // gone.
    struct Fin {
        RepExplorador *w;
        ~Fin()
        {
            w->fraDistractor->hide();
            w->tvwArchivos->setEnabled(true);
            w->cmdVisualizarReporte->setEnabled(true);
            w->m_ejecutando = false;
        }
    } fin{this};

    // Starts at a value that is neither end, so at least one connection is tried. 0 goes on with
    // the run, 3 gives it up without a further message here, and any other result tries again.
    int r = 2;
    {
        const core::RelojMientras reloj;
        while (r != 0 && r != 3)
            r = adoConexionRep();
    }
    if (r == 3)
        return false;
    fraDistractor->show();
    fraDistractor->raise();
    // The query below blocks this thread, so the waiting panel has to be painted now or it would
    // not be seen in time.
    QCoreApplication::processEvents();

    // The report's query is not run here in this case; the parameters dialog takes over and its
    // result is not looked at.
    if (s.RepRequierePantallaPrevia) {
        RepParametros parametros(this);
        parametros.exec();
        return true;
    }
    bool ejecutada = false;
    {
        // The inner block ends `reloj` before the viewer is created.
        const core::RelojMientras reloj;
        ejecutada = EjecutarSentenciaReporte();
    }
    if (!ejecutada)
        return false;
    // The viewer does its loading while it is constructed, so Cargada can be asked at once. The
    // waiting panel is hidden beforehand, leaving the description visible behind the viewer or the
    // error message.
    RepVisualizacion visor(this);
    fraDistractor->hide();
    if (!visor.Cargada()) {
        // A viewer that closed itself while loading cannot be shown modally.
        errorDeEjecucion(QStringLiteral("364, Se descargó el objeto"));
        return false;
    }
    visor.exec();
    return true;
}

// Builds the statement from the definition held in `m_documento`, so EjecutarReporte must have
// loaded it first. The user is told here of a refusal or a failure, and the caller only needs to
// stop on false.
bool RepExplorador::EjecutarSentenciaReporte()
{
    const QString sql = SentenciaReporteExplorador(m_documento, sesionReports().RepReporteActual, ModoCarpeta());
    QString error;
    // A refused statement has its own fixed message, while a failed one leaves the switch for the
    // reporting that follows it.
    switch (EjecutarConsultaReporte(sql, {}, error)) {
    case Ejecucion::Ejecutada: return true;
    case Ejecucion::Rechazada:
        core::dialogos().Mensaje(MensajeOperacionesNoPermitidas, core::Botones::Aceptar, core::Icono::Exclamacion,
                                 kTituloVisualizador);
        return false;
    case Ejecucion::Fallida: break;
    }
    if (error.isEmpty())
        errorDeEjecucion(QStringLiteral("0, ") + error);
    else
        core::dialogos().Mensaje(error, core::Botones::Aceptar, core::Icono::Exclamacion, kTituloVisualizador);
    return false;
}

}  // namespace q9::reports::ui
