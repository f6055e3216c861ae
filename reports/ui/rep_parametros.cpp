/*
 * Lets the user choose the grouping fields and one filter value of a report, runs its query and
 * opens the viewer on success. The constructor builds the controls and then loads the definition,
 * whose field lists come from the shared session object and are matched by position throughout.
 * Changes in the filter box and combo decide which value panel shows. On accept, the choices are
 * gathered into one structure, checked, turned into SQL with bound values and executed on a newly
 * opened connection. A failed step returns false and leaves the window open for another try.
 */
#include "reports/ui/rep_parametros.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "reports/conexion_reportes.h"
#include "reports/definicion_reporte.h"
#include "reports/sesion_reports.h"
#include "reports/ui/rep_visualizacion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace q9::reports::ui {

using core::Poner;
using core::tw;

namespace {
// Titles messages about the user's choices; the other title goes on those about loading the
// definition or executing the query.
const QString kTituloParametros = QStringLiteral("[Personalización del reporte]");
const QString kTituloVisualizador = QStringLiteral("[Visualizador de reportes]");

void Aviso(const QString &texto, const QString &titulo)
{
    core::dialogos().Mensaje(texto, core::Botones::Aceptar, core::Icono::Exclamacion, titulo);
}
}  // namespace

// The order matters: crearControles creates the widgets that the theme calls and cargar use, and
// cargar comes last because filling the combo already fires the slots connected there.
RepParametros::RepParametros(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RepParametros"));
    setWindowTitle(QStringLiteral(" Personalización del reporte"));
    core::DialogoFijo(this, 10860, 6060);
    setWindowFlag(Qt::Tool, true);
    crearControles();
    core::AplicarTemaPanel(fraFiltrado, QStringLiteral("Filtrado"), true, false);
    core::AplicarTemaBotones(this);
    cargar();
}

// Nothing to delete by hand: each control has the dialog or one of its panels as Qt parent and
// goes with it.
RepParametros::~RepParametros() = default;

void RepParametros::crearControles()
{
    fraFiltrado = Poner(new core::MyFrame(this), QStringLiteral("fraFiltrado"), tw(120, 120, 10620, 5160));
    lblTitulo = core::Etiqueta(fraFiltrado, QStringLiteral("lblTitulo"), QStringLiteral("Titulo del reporte"),
                               tw(240, 480, 10140, 285));
    QFont negrita = lblTitulo->font();
    negrita.setBold(true);
    lblTitulo->setFont(negrita);
    // The title comes from the report, so it is shown literally; the default automatic format
    // could take markup-like text in it for rich text.
    lblTitulo->setTextFormat(Qt::PlainText);
    Label2 = core::Etiqueta(fraFiltrado, QStringLiteral("Label2"),
                            QStringLiteral("Con estos campos se agrupará el reporte:"), tw(240, 900, 4560, 255));
    lstParamAgrupables = Poner(new QListWidget(fraFiltrado), QStringLiteral("lstParamAgrupables"),
                               tw(240, 1200, 4560, 2400));
    Label3 = core::Etiqueta(fraFiltrado, QStringLiteral("Label3"),
                            QStringLiteral("Se puede quitar la selección de alguno de estos campos para cambiar la forma "
                                           "en que se visualizarán los datos. Al menos un campo debe quedar "
                                           "seleccionado."),
                            tw(240, 3720, 4560, 1200));
    Label3->setWordWrap(true);

    chkUsarFiltros = Poner(new QCheckBox(QStringLiteral("Aplicar filtrado por:"), fraFiltrado),
                           QStringLiteral("chkUsarFiltros"), tw(5040, 900, 2400, 255));
    cmbParamFiltros = Poner(new QComboBox(fraFiltrado), QStringLiteral("cmbParamFiltros"), tw(5040, 1200, 2400, 315));
    // Matches the unchecked box at start. No toggled signal fires for that initial state, so
    // usarFiltros has not yet run to set it.
    cmbParamFiltros->setEnabled(false);
    picLblFiltros = Poner(new QWidget(fraFiltrado), QStringLiteral("picLblFiltros"), tw(5040, 3000, 5340, 1200));
    Label6 = core::Etiqueta(picLblFiltros, QStringLiteral("Label6"),
                            QStringLiteral("También se puede seleccionar uno de los campos de la lista desplegable e "
                                           "indicar los valores correspondientes para restringir el número de "
                                           "registros que recuperará el reporte."),
                            tw(0, 0, 5340, 1200));
    Label6->setWordWrap(true);
    picLblFiltros->hide();

    // The three value panels share one place; at most one shows.
    const QRect valores = tw(7560, 900, 2880, 1800);
    picTextos = Poner(new QWidget(fraFiltrado), QStringLiteral("picTextos"), valores);
    core::Etiqueta(picTextos, QStringLiteral("lblValor"), QStringLiteral("Valor"), tw(0, 0, 2880, 255));
    txtParamFiltros = Poner(new QLineEdit(picTextos), QStringLiteral("txtParamFiltros"), tw(0, 300, 2880, 315));
    lblTipoDato = core::Etiqueta(picTextos, QStringLiteral("lblTipoDato"), QString(), tw(0, 660, 2880, 500));
    lblTipoDato->setWordWrap(true);
    picFechas = Poner(new QWidget(fraFiltrado), QStringLiteral("picFechas"), valores);
    core::Etiqueta(picFechas, QStringLiteral("lblInicio"), QStringLiteral("Inicio"), tw(0, 0, 2880, 255));
    dtpFechaInicio = Poner(new QDateEdit(picFechas), QStringLiteral("dtpFechaInicio"), tw(0, 300, 2880, 315));
    core::Etiqueta(picFechas, QStringLiteral("lblFin"), QStringLiteral("Fin"), tw(0, 720, 2880, 255));
    dtpFechaFin = Poner(new QDateEdit(picFechas), QStringLiteral("dtpFechaFin"), tw(0, 1020, 2880, 315));
    for (QDateEdit *d : {dtpFechaInicio, dtpFechaFin})
        d->setCalendarPopup(true);
    picCombos = Poner(new QWidget(fraFiltrado), QStringLiteral("picCombos"), valores);
    cmbFiltrosValues = Poner(new QComboBox(picCombos), QStringLiteral("cmbFiltrosValues"), tw(0, 300, 2880, 315));
    // Children not hidden explicitly would appear together with the dialog, one panel on top of
    // another.
    for (QWidget *w : {picTextos, picFechas, picCombos})
        w->hide();

    cmdAceptar = Poner(new core::MyButton(QStringLiteral("Mostrar &reporte"), this), QStringLiteral("cmdAceptar"),
                       tw(6480, 5460, 2100, 435));
    // Ends at 8640 + 2100 = 10740, the same right edge as the central panel (120 + 10620), which
    // leaves 120 of the window's 10860 as margin.
    cmdCancelar = Poner(new core::MyButton(QStringLiteral("&Cancelar"), this), QStringLiteral("cmdCancelar"),
                        tw(8640, 5460, 2100, 435));
    // Beyond the right edge: never seen.
    cmdRestablecer = Poner(new core::MyButton(QStringLiteral("Restablecer filtro"), this),
                           QStringLiteral("cmdRestablecer"), tw(11520, 5460, 1800, 435));

    connect(chkUsarFiltros, &QCheckBox::toggled, this, &RepParametros::usarFiltros);
    // Fires for changes made by code as well as by the user; cargar and usarFiltros rely on this
    // to show or hide the value panels.
    connect(cmbParamFiltros, &QComboBox::currentIndexChanged, this, &RepParametros::elegirFiltro);
    connect(cmdAceptar, &QAbstractButton::clicked, this, &RepParametros::aceptar);
    connect(cmdCancelar, &QAbstractButton::clicked, this, &RepParametros::reject);
    connect(cmdRestablecer, &QAbstractButton::clicked, this, [] { RestablecerFiltro(); });
}

// Loads the definition and fills both lists. On failure it reports, leaves m_cargada false and
// asks the window to close.
void RepParametros::cargar()
{
    const SesionReports &s = sesionReports();
    lblTitulo->setText(s.RepTituloReporte);
    auto cerrar = [this](const QString &texto) {
        core::dialogos().Mensaje(texto, core::Botones::Aceptar, core::Icono::Critico, kTituloVisualizador);
        // Queued because cargar runs inside the constructor, before the caller can start exec(); a
        // direct reject would act on a dialog not yet open. The queued call is delivered once an
        // event loop runs.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    };
    // Stays false if loading or validation fails, since the short-circuit then skips
    // LeerSentenciaSQL. One test below thus covers all three failures.
    bool conSentencia = false;
    if (CargarDefinicion(m_documento, s.RepReporteActual, core::config().HayCarpetaCompartida)
        && ValidarEsquemaReporte(m_documento))
        LeerSentenciaSQL(m_documento, &conSentencia);
    if (!conSentencia) {
        cerrar(QStringLiteral("El documento XML no es válido"));
        return;
    }
    QString grave;
    if (!LeerCamposReporte(m_documento, s.RepRequierePantallaPrevia, &grave)) {
        // A false result with no message is not fatal: the window counts as loaded and stays open
        // with both lists empty, so the filter box cannot activate anything.
        if (!grave.isEmpty())
            cerrar(grave);
        else
            m_cargada = true;
        return;
    }
    m_cargada = true;
    for (const QString &nombre : s.RepAgrupablesNombre) {
        auto *item = new QListWidgetItem(nombre, lstParamAgrupables);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // A field without an alias still gets a blank entry, because the combo index must equal the
    // field's position in the session lists. With three names and two aliases, entry 2 is blank.
    for (int i = 0; i < s.RepFiltrablesNombre.size(); ++i)
        cmbParamFiltros->addItem(i < s.RepFiltrablesAlias.size() ? s.RepFiltrablesAlias[i] : QString());
    // Adding the first item to an empty combo selects it and runs elegirFiltro, which may show a
    // panel. Going back to -1 runs it again and hides the panels.
    cmbParamFiltros->setCurrentIndex(-1);
}

// Cancel, Escape and closing the window all come through here, so none of them can end the dialog
// while a query is running.
void RepParametros::reject()
{
    if (!m_ejecutando)
        QDialog::reject();
}

// Turns the filter on or off through the combo's index: 0 shows the first field's panel, -1 hides
// them all. With no filterable fields it stays off even when the box is checked.
void RepParametros::usarFiltros()
{
    const bool activo = chkUsarFiltros->isChecked() && cmbParamFiltros->count() > 0;
    cmbParamFiltros->setEnabled(activo);
    picLblFiltros->setVisible(activo);
    // Setting index 0 when it is already 0 emits no signal, so the panel is refreshed directly.
    if (activo && cmbParamFiltros->currentIndex() == 0)
        elegirFiltro();
    cmbParamFiltros->setCurrentIndex(activo ? 0 : -1);
}

// Shows the value panel that suits the chosen field's type and resets its value, so an earlier
// entry does not carry over to another field. Types are compared exactly, case included, after
// trimming; an unknown or missing type shows no panel.
void RepParametros::elegirFiltro()
{
    for (QWidget *w : {picTextos, picFechas, picCombos})
        w->hide();
    const int i = cmbParamFiltros->currentIndex();
    if (i < 0)
        return;
    const QStringList &tipos = sesionReports().RepFiltrablesTipo;
    const QString tipo = i < tipos.size() ? tipos[i].trimmed() : QString();
    QString pista;
    if (PistaTipoFiltro(tipo, pista))
        lblTipoDato->setText(pista);
    if (tipo == QLatin1String("string") || tipo == QLatin1String("regexp") || tipo == QLatin1String("tsquery")
        || tipo == QLatin1String("numerical") || tipo == QLatin1String("currency")) {
        txtParamFiltros->clear();
        picTextos->show();
        txtParamFiltros->setFocus();
    } else if (tipo == QLatin1String("date")) {
        const QDate hoy = core::dialogos().Ahora().date();
        // Proposes the current year to date: if today is 14 March 2024, the range is 1 January to
        // 14 March 2024.
        dtpFechaInicio->setDate(QDate(hoy.year(), 1, 1));
        dtpFechaFin->setDate(hoy);
        picFechas->show();
    } else if (tipo == QLatin1String("list")) {
        cargaCMBFiltrosValues(i);
        picCombos->show();
        cmbFiltrosValues->setCurrentIndex(cmbFiltrosValues->count() > 0 ? 0 : -1);
    }
}

// Shows the texts and keeps the data values aside in m_datosLista at the same positions. Three
// texts with one data value give that value and two empty strings; surplus data values are never
// reached, as the index comes from the combo.
void RepParametros::cargaCMBFiltrosValues(int i)
{
    cmbFiltrosValues->clear();
    const SesionReports &s = sesionReports();
    const QStringList textos = EntradasLista(i < s.RepFiltrablesTextList.size() ? s.RepFiltrablesTextList[i] : QString());
    m_datosLista = EntradasLista(i < s.RepFiltrablesDataList.size() ? s.RepFiltrablesDataList[i] : QString());
    // A shorter data list gives the entries it lacks an empty value.
    while (m_datosLista.size() < textos.size())
        m_datosLista << QString();
    cmbFiltrosValues->addItems(textos);
}

// Takes a snapshot that both validation and query building use. The agrupables flags follow the
// order of the list rows, one per field, checked or not.
EleccionParametros RepParametros::Eleccion() const
{
    EleccionParametros e;
    for (int i = 0; i < lstParamAgrupables->count(); ++i)
        e.agrupables << (lstParamAgrupables->item(i)->checkState() == Qt::Checked);
    // A disabled combo means no filter, given as -1. The text, dates and list value below are
    // copied regardless of which panel shows, so their presence does not mean that a filter
    // applies.
    e.filtro = cmbParamFiltros->isEnabled() ? cmbParamFiltros->currentIndex() : -1;
    e.texto = txtParamFiltros->text();
    e.inicio = dtpFechaInicio->date();
    e.fin = dtpFechaFin->date();
    const int dato = cmbFiltrosValues->currentIndex();
    e.dato = dato >= 0 && dato < m_datosLista.size() ? m_datosLista[dato] : QString();
    return e;
}

bool RepParametros::ValidaValoresFiltrables()
{
    FocoParametros foco = FocoParametros::Ninguno;
    // The reports:: qualifier is needed: inside this class the plain name finds this method, which
    // hides the free function.
    const QString mensaje = reports::ValidaValoresFiltrables(Eleccion(), foco);
    if (mensaje.isEmpty())
        return true;
    Aviso(mensaje, kTituloParametros);
    switch (foco) {
    case FocoParametros::Agrupables: lstParamAgrupables->setFocus(); break;
    case FocoParametros::Texto: txtParamFiltros->setFocus(); break;
    case FocoParametros::FechaInicio: dtpFechaInicio->setFocus(); break;
    case FocoParametros::Ninguno: break;
    }
    return false;
}

// Expects choices already validated, as aceptar ensures. A report that needs no previous screen
// runs its stored statement unchanged and with no bound values; otherwise the choices are worked
// into the statement first, and a failure there stops before any connection is opened.
bool RepParametros::EjecutarReporteConParametros()
{
    QString sql, error;
    QVariantList valores;
    const QString definicion = LeerSentenciaSQL(m_documento);
    if (!sesionReports().RepRequierePantallaPrevia) {
        sql = definicion;
    } else if (!ConstruirSentenciaParametros(definicion, Eleccion(), sql, valores, error)) {
        Aviso(error, kTituloParametros);
        return false;
    }
    // Each run on a connection opened anew.
    int r = 2;
    // Starting at 2 forces at least one attempt. Result 0 goes on to the query, 3 gives up with no
    // message from here, and anything else tries again.
    while (r != 0 && r != 3)
        r = adoConexionRep();
    if (r == 3)
        return false;
    switch (EjecutarConsultaReporte(sql, valores, error)) {
    case Ejecucion::Ejecutada: return true;
    case Ejecucion::Rechazada: Aviso(MensajeOperacionesNoPermitidas, kTituloVisualizador); return false;
    case Ejecucion::Fallida: Aviso(error, kTituloVisualizador); return false;
    }
    return false;
}

// m_ejecutando blocks a second run and, through reject, closing the window until the query has
// finished.
void RepParametros::aceptar()
{
    if (m_ejecutando)
        return;
    m_ejecutando = true;
    cmdAceptar->setEnabled(false);
    bool mostrar = false;
    {
        const core::RelojMientras reloj;
        // The short-circuit keeps the query from running when a choice is invalid.
        mostrar = ValidaValoresFiltrables() && EjecutarReporteConParametros();
    }
    m_ejecutando = false;
    if (mostrar) {
        // On the stack although it has a parent: it is destroyed at the end of this block, before
        // the dialog, so it is not deleted twice. exec() returns when the viewer closes, and only
        // then is the accept button enabled for another run.
        RepVisualizacion visor(this);
        visor.exec();
    }
    cmdAceptar->setEnabled(true);
}

}  // namespace q9::reports::ui
