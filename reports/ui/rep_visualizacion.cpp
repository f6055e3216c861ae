#include "reports/ui/rep_visualizacion.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/medida_campos.h"
#include "core/ui/twips.h"
#include "core/vb.h"
#include "core/xml.h"
#include "reports/grid_pagina.h"
#include "reports/sesion_reports.h"
#include "reports/visor_reporte.h"
#include "reports/ui/grid_reportes.h"
#include "reports/ui/rep_exportacion.h"
#include "reports/ui/rep_filtrado.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>

#include <iterator>
#include <utility>

namespace q9::reports::ui {

using core::tw;
using core::aTwips;

namespace {

const QString Titulo = QStringLiteral("[Visualizador de reportes]");

RecordsetReporte &Rs() { return sesionReports().RsReporte; }

QString Miles(int n, const char *formato) { return core::vb::FormatNumero(n, QString::fromLatin1(formato)); }

// The window's client area at its design size, and the least it can be made: the narrowest
// the layout serves, and the lowest at which the side column, closed up all it can, and
// "Regresar" stay whole (494 px, which a 1024 × 600 screen holds beside a taskbar).
constexpr int AnchoDiseno = 14280, AltoDiseno = 10455;
constexpr int AnchoMinimo = 9000;
// What a frame adds to the client area, allowed for before the window is shown and its own
// frame is known: the borders, and the title bar with them.
constexpr int MarcoAncho = 120, MarcoAlto = 510;

// The side column's design places in twips: the information, navigation and actions panels,
// top to bottom, with the information panel's description box and first row of figures.
constexpr int TopeInformacion = 240, AltoInformacion = 3600;
constexpr int TopeNavegacion = 3960, AltoNavegacion = 2520;
constexpr int TopeAcciones = 6600, AltoAcciones = 1320;
constexpr int AltoDescripcion = 1320, TopeCifras = 1920, AltoRenglon = 285;
// The column with the margin below it.
constexpr int AltoColumna = TopeAcciones + AltoAcciones + 240;

// Where the column gives up room on a central panel too short for it, in the order it gives
// it up. A fold takes up to `cuanto` twips at `donde` (a height in the central panel): what
// lies below moves up, and what spans it (only the description box) grows shorter.
struct Pliegue {
    int donde, cuanto;
};
constexpr Pliegue Pliegues[] = {
    // The navigation panel's empty strip below the page-size list.
    {TopeNavegacion + AltoNavegacion - 495, 495},
    // The description box, down to one line.
    {TopeInformacion + 480 + AltoRenglon, AltoDescripcion - AltoRenglon},
    // Part of the blanks between the figures' rows and below them.
    {TopeInformacion + TopeCifras + AltoRenglon, 60},
    {TopeInformacion + TopeCifras + 360 + AltoRenglon, 60},
    {TopeInformacion + TopeCifras + 720 + AltoRenglon, 60},
    {TopeInformacion + AltoInformacion - 195, 195},
    // Part of the blanks between the navigation panel's rows: below the page box, below the
    // buttons.
    {TopeNavegacion + 825, 120},
    {TopeNavegacion + 1395, 120},
    // Part of the blanks above and below the action buttons.
    {TopeAcciones + 360, 120},
    {TopeAcciones + AltoAcciones - 165, 165},
};
constexpr int AltoColumnaPlegada()
{
    int alto = AltoColumna;
    for (const Pliegue &p : Pliegues)
        alto -= p.cuanto;
    return alto;
}
// The central panel is the window's height less 1680.
constexpr int AltoMinimo = AltoColumnaPlegada() + 1680;
static_assert(tw(AltoMinimo) + tw(MarcoAlto) <= 600 - 48, "the least window fits a 1024 x 600 screen with a taskbar");

// How the description box lays out its text, and the size `texto` takes there in font `f`.
constexpr int BanderasDescripcion = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
QSize MedidaDescripcion(const QFont &f, int ancho, const QString &texto)
{
    return QFontMetrics(f).boundingRect(QRect(0, 0, ancho, 100000), BanderasDescripcion, texto).size();
}

// The height of as many whole lines of `f` as `alto` pixels hold, one at least.
int AltoRenglonesEnteros(const QFont &f, int ancho, int alto)
{
    QString renglones = QStringLiteral("X");
    int entero = MedidaDescripcion(f, ancho, renglones).height();
    for (;;) {
        renglones += QStringLiteral("\nX");
        const int mas = MedidaDescripcion(f, ancho, renglones).height();
        if (mas > alto || mas <= entero)
            return entero;
        entero = mas;
    }
}

// A tooltip that shows `texto` as written. Qt takes a tooltip for rich text when its first
// line looks like HTML ("<b>", "&lt;"): such a text goes escaped, in a paragraph that keeps
// its blanks, with each line break as a break.
QString AyudaComoEsta(const QString &texto)
{
    if (!Qt::mightBeRichText(texto))
        return texto;
    QString html = texto.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p style='white-space:pre-wrap'>") + html + QStringLiteral("</p>");
}

// A one-line caption whose line of its container's font is higher than its box takes the
// largest smaller font its line fits in, as a caption too wide for its box is stepped down;
// its container's font again where that fits. (A check box without a caption draws no text.)
void AjustarAltoTitulo(QWidget *c)
{
    const auto *boton = qobject_cast<const QAbstractButton *>(c);
    const QFont base = c->parentWidget()->font();
    if (core::AltoTitulo(c, base) == 0 || (boton && boton->text().isEmpty()))
        return;
    const QFont letra =
        core::FuenteQueCabe(base, [&](const QFont &f) { return core::AltoTitulo(c, f) <= c->height(); });
    const char *const puesta = "q9FuenteAlto";
    const QVariant anterior = c->property(puesta);
    if (letra == base) {
        if (anterior.isValid()) {
            c->setProperty(puesta, QVariant());
            c->setFont(QFont());
        }
    } else if (!anterior.isValid() || anterior.value<QFont>() != letra) {
        c->setProperty(puesta, letra);
        c->setFont(core::SoloTamano(letra));
    }
}

}  // namespace

RepVisualizacion::RepVisualizacion(QWidget *parent) : QDialog(parent)
{
    construir();
    if (!cargar())
        setProperty("Tag", QStringLiteral("Unload"));
}

RepVisualizacion::~RepVisualizacion() = default;

int RepVisualizacion::exec()
{
    // A load that failed ends before the window is shown.
    if (!m_ventanaCargada)
        return QDialog::Rejected;
    return QDialog::exec();
}

reports::ModeloGrid *RepVisualizacion::modelo() const { return ModeloDeGrid(MSHFlexGrid1); }

// ---------------------------------------------------------------- controls

void RepVisualizacion::construir()
{
    setWindowTitle(QStringLiteral("Visualizador de reportes"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setMinimumSize(tw(AnchoMinimo), tw(AltoMinimo));
    resize(tw(AnchoDiseno), tw(AltoDiseno));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(118, 143, 176));
    setPalette(p);
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect lugar = LugarInicial(s->availableGeometry());
        resize(lugar.size());
        move(lugar.topLeft());
    }

    auto etiqueta = [](QWidget *padre, const char *nombre, const QString &texto, const QRect &r) {
        auto *l = new QLabel(texto, padre);
        l->setObjectName(QLatin1String(nombre));
        l->setGeometry(r);
        return l;
    };
    auto boton = [](QWidget *padre, const QString &nombre, const QString &texto, const QRect &r) {
        auto *b = new core::MyButton(texto, padre);
        b->setObjectName(nombre);
        b->setGeometry(r);
        return b;
    };
    auto panel = [](QWidget *padre, const char *nombre, const QString &texto, const QRect &r) {
        auto *f = new core::MyFrame(padre);
        f->setObjectName(QLatin1String(nombre));
        f->Caption = texto;
        // A captioned panel shows its caption in a header strip above its controls (which
        // start 480 twips down), not across them.
        if (!texto.isEmpty()) {
            f->HeaderShow = true;
            f->HeaderHeight = tw(360);
        }
        f->setGeometry(r);
        return f;
    };

    imgCabecera = etiqueta(this, "imgCabecera", {}, tw(0, 0, 14280, 1080));
    lblEncabezado = etiqueta(this, "lblEncabezado", {}, tw(480, 360, 12000, 480));
    lblEncabezado->setTextFormat(Qt::PlainText);
    QFont negrita = lblEncabezado->font();
    negrita.setBold(true);
    negrita.setPointSize(12);
    lblEncabezado->setFont(negrita);

    fraPanelCentral = panel(this, "fraPanelCentral", {}, tw(472, 1200, 13335, 8775));
    MSHFlexGrid1 = new QTableView(fraPanelCentral);
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setGeometry(tw(240, 240, 9375, 8295));
    MSHFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSHFlexGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ModeloDeGrid(MSHFlexGrid1);
    MSHFlexGrid1->viewport()->installEventFilter(this);

    sqrNoResultados = new QFrame(fraPanelCentral);
    sqrNoResultados->setObjectName(QStringLiteral("sqrNoResultados"));
    sqrNoResultados->setFrameShape(QFrame::Box);
    sqrNoResultados->setGeometry(MSHFlexGrid1->geometry());
    lblNoResultados = etiqueta(sqrNoResultados, "lblNoResultados", QStringLiteral("LA CONSULTA NO ARROJÓ RESULTADOS"),
                               tw(1500, 3800, 6300, 615));
    lblNoResultados->setAlignment(Qt::AlignCenter);
    lblNoResultados->setWordWrap(true);
    sqrNoResultados->lower();

    const int xLado = 13335 - 240 - 3255;
    fraInformacion = panel(fraPanelCentral, "fraInformacion", QStringLiteral("Información del reporte"),
                           tw(xLado, TopeInformacion, 3255, AltoInformacion));
    lblDescripcion = etiqueta(fraInformacion, "lblDescripcion", QStringLiteral("[Descripción de reporte]"),
                              tw(120, 480, 3015, AltoDescripcion));
    lblDescripcion->setWordWrap(true);
    lblDescripcion->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblDescripcion->setTextFormat(Qt::PlainText);
    lblTotalRegistrosEstatico = etiqueta(fraInformacion, "lblTotalRegistrosEstatico",
                                         QStringLiteral("Total de registros:"), tw(120, TopeCifras, 1800, 285));
    lblTotalRegistros =
        etiqueta(fraInformacion, "lblTotalRegistros", QStringLiteral("---"), tw(1980, TopeCifras, 1155, 285));
    lblFiltroEstatico =
        etiqueta(fraInformacion, "lblFiltroEstatico", QStringLiteral("Filtro:"), tw(120, TopeCifras + 360, 1800, 285));
    lblFiltro =
        etiqueta(fraInformacion, "lblFiltro", QStringLiteral("Inactivo"), tw(1980, TopeCifras + 360, 1155, 285));
    lblFiltro->setEnabled(false);
    lblRegConFiltroEstatico = etiqueta(fraInformacion, "lblRegConFiltroEstatico",
                                       QStringLiteral("Registros con filtro:"), tw(120, TopeCifras + 720, 1800, 285));
    lblRegConFiltroEstatico->setEnabled(false);
    lblRegConFiltro =
        etiqueta(fraInformacion, "lblRegConFiltro", QStringLiteral("N/A"), tw(1980, TopeCifras + 720, 1155, 285));
    lblRegConFiltro->setEnabled(false);
    Label4 = etiqueta(fraInformacion, "Label4", QStringLiteral("Autoajustar columnas:"),
                      tw(120, TopeCifras + 1080, 1800, 285));
    chkAutoajustarCols = new QCheckBox(fraInformacion);
    chkAutoajustarCols->setObjectName(QStringLiteral("chkAutoajustarCols"));
    chkAutoajustarCols->setGeometry(tw(1980, TopeCifras + 1080, 300, 285));
    chkAutoajustarCols->setChecked(true);

    fraNavegacion = panel(fraPanelCentral, "fraNavegacion", QStringLiteral("Navegación"),
                          tw(xLado, TopeNavegacion, 3255, AltoNavegacion));
    lblPagina = etiqueta(fraNavegacion, "lblPagina", QStringLiteral("Página:"), tw(120, 540, 900, 285));
    txtPaginaActual = new QLineEdit(fraNavegacion);
    txtPaginaActual->setObjectName(QStringLiteral("txtPaginaActual"));
    txtPaginaActual->setGeometry(tw(1080, 480, 900, 345));
    txtPaginaActual->installEventFilter(this);
    lblTotalPaginas = etiqueta(fraNavegacion, "lblTotalPaginas", QStringLiteral("/ ---"), tw(2040, 540, 1100, 285));
    static const char *const flechas[] = {"|<<", "<", ">", ">>|"};
    static const char *const ayudas[] = {"Ir a primera página", "Página anterior", "Página siguiente",
                                         "Ir a última página"};
    for (int i = 0; i < 4; ++i) {
        cmdNavegacionPaginado[i] = boton(fraNavegacion, QStringLiteral("cmdNavegacionPaginado_%1").arg(i),
                                         QString::fromUtf8(flechas[i]), tw(120 + i * 765, 1020, 705, 375));
        cmdNavegacionPaginado[i]->setToolTip(QString::fromUtf8(ayudas[i]));
        connect(cmdNavegacionPaginado[i], &QAbstractButton::clicked, this, [this, i] { navegar(i); });
    }
    lblFilasPaginaEstatico = etiqueta(fraNavegacion, "lblFilasPaginaEstatico", QStringLiteral("Registros por página:"),
                                      tw(120, 1620, 1800, 285));
    cmbPaginado = new QComboBox(fraNavegacion);
    cmbPaginado->setObjectName(QStringLiteral("cmbPaginado"));
    cmbPaginado->setGeometry(tw(1980, 1560, 1155, 345));
    lblNumRegistros = etiqueta(fraNavegacion, "lblNumRegistros", QStringLiteral("---"), tw(1980, 1620, 1155, 285));
    lblNumRegistros->hide();
    connect(cmbPaginado, &QComboBox::activated, this, [this] { elegirPaginado(); });

    fraFiltrado =
        panel(fraPanelCentral, "fraFiltrado", QStringLiteral("Acciones"), tw(xLado, TopeAcciones, 3255, AltoAcciones));
    cmdFiltrado = boton(fraFiltrado, QStringLiteral("cmdFiltrado"), QStringLiteral("Filtrar"), tw(240, 600, 1275, 435));
    cmdExportar =
        boton(fraFiltrado, QStringLiteral("cmdExportar"), QStringLiteral("Exportar"), tw(1740, 600, 1275, 435));
    for (QWidget *f : {static_cast<QWidget *>(fraInformacion), static_cast<QWidget *>(fraNavegacion),
                       static_cast<QWidget *>(fraFiltrado)}) {
        const int base = aTwips(f->y());
        m_columnaDiseno.append({f, 0, base, aTwips(f->height())});
        for (QWidget *c : f->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            m_columnaDiseno.append({c, base, base + aTwips(c->y()), aTwips(c->height())});
    }
    m_espacioDescripcion = lblDescripcion->height();
    acomodarDescripcion();
    for (core::MyFrame *panel : {fraInformacion, fraNavegacion, fraFiltrado})
        acomodarTituloPanel(panel);
    connect(cmdFiltrado, &QAbstractButton::clicked, this, [this] {
        RepFiltrado f(this);
        f.exec();
    });
    connect(cmdExportar, &QAbstractButton::clicked, this, [this] {
        RepExportacion e(this);
        e.exec();
    });

    cmdRegresar = boton(this, QStringLiteral("cmdRegresar"), QStringLiteral("&Regresar"), tw(12360, 10020, 1335, 375));
    connect(cmdRegresar, &QAbstractButton::clicked, this, &QDialog::reject);
    AjustarAltoTitulo(cmdRegresar);

    connect(chkAutoajustarCols, &QCheckBox::toggled, this, [this](bool marcado) {
        // Unchecking waits for the next layout or page-size choice.
        if (marcado)
            ajustarColumnas(true);
    });

    // A font the window is given fits the description and the panels' captions again.
    for (QWidget *panel : {static_cast<QWidget *>(fraInformacion), static_cast<QWidget *>(fraNavegacion),
                           static_cast<QWidget *>(fraFiltrado)})
        panel->installEventFilter(this);

    tmrResize = new QTimer(this);
    tmrResize->setObjectName(QStringLiteral("tmrResize"));
    tmrResize->setInterval(50);
    connect(tmrResize, &QTimer::timeout, this, [this] {
        // While the border is being dragged, wait for the button's release.
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            return;
        acomodarControles();
        tmrResize->stop();
    });
}

// ---------------------------------------------------------------- load

bool RepVisualizacion::cargar()
{
    SesionReports &s = sesionReports();
    const LectoresReporte &leer = lectoresReporte();
    m_documento = std::make_unique<core::DocumentoXML>();
    const bool leido = core::config().HayCarpetaCompartida ? m_documento->CargarArchivo(s.RepReporteActual)
                                                            : m_documento->Cargar(s.RepReporteActual);
    const core::DocumentoXML &doc = *m_documento;
    if (!leido || !leer.ValidarEsquemaReporte || !leer.ValidarEsquemaReporte(doc)) {
        core::dialogos().Mensaje(QStringLiteral("El documento XML no es válido"), core::Botones::Aceptar,
                                 core::Icono::Critico, Titulo);
        return false;
    }
    auto info = [&](const char *nombre) {
        return leer.LeerInfoReporte ? leer.LeerInfoReporte(doc, QLatin1String(nombre)) : QString();
    };
    setWindowTitle(QStringLiteral("Visualizador de reportes"));
    lblEncabezado->setText(QStringLiteral("Reporte: ") + info("titulo"));
    if (!leer.LeerCamposReporte || !leer.LeerCamposReporte(doc, false)) {
        core::dialogos().Mensaje(QStringLiteral("Ocurrio un error al obtener la información de campos del archivo XML."),
                                 core::Botones::Aceptar, core::Icono::Exclamacion, Titulo);
        return false;
    }
    if (!ValidarCamposConsulta(Rs()) && !s.RepRequierePantallaPrevia) {
        core::dialogos().Mensaje(
            QStringLiteral("No hay correspondencia entre el número o nombre de los campos en la sentencia SQL") + core::vb::CRLF
                + QStringLiteral("y los especificados en el nodo 'Campos' del archivo XML."),
            core::Botones::Aceptar, core::Icono::Exclamacion, Titulo);
        return false;
    }

    // A fresh view: no sort column, ascending, not grouped, no colours.
    m_ordenAscendente = true;
    m_columnaOrden = -1;
    s.RepVistaAgrupada = false;
    m_colorFilaPar = m_colorFilaImpar = ColorBlanco;

    if (s.RepTiposCampos.contains(QStringLiteral("boolean"))) {
        if (!leer.LeerCamposBoolean || !leer.LeerCamposBoolean(doc))
            s.RepCamposBoolean = {QStringList{QString()}};
    }
    if (s.RepTiposCampos.contains(QStringLiteral("status")) && leer.LeerCamposStatus)
        leer.LeerCamposStatus(doc);

    const int i = leer.LeerPaginado ? leer.LeerPaginado(doc) : -1;
    if (i == -1) {
        cmbPaginado->hide();
        lblNumRegistros->show();
        lblNumRegistros->setText(QStringLiteral("100"));
        s.RepRegistrosPorPagina = 100;
        int pagina = 1;
        LlenarGridPagina(MSHFlexGrid1, Rs(), pagina, 100);
    } else {
        cmbPaginado->show();
        cmbPaginado->setEnabled(true);
        lblNumRegistros->hide();
        cmbPaginado->clear();
        cmbPaginado->addItems(s.RepPaginas);
        cmbPaginado->setCurrentIndex(i);
        elegirPaginado();
    }
    aplicarColoresReporte();
    MSHFlexGrid1->show();
    actualizarNavegacion();
    mostrarTotales(false);
    m_permiteAgrupar = info("agrupable") == QLatin1String("true");
    m_permiteOrdenar = info("ordenable") == QLatin1String("true");
    m_descripcion = info("descripcion");
    acomodarDescripcion();
    if (leer.LeerFiltros && leer.LeerFiltros(doc)) {
        const qsizetype n = s.RepAliasFiltros.size();
        s.RepValoresFiltros = QStringList(2 * n);
        s.RepUsoFiltros = QVector<qint32>(n, 0);
        s.RepFiltroConAND = true;
    } else {
        cmdFiltrado->setEnabled(false);
    }
    AjustarAnchoColumnasGrid(MSHFlexGrid1, false, false);
    // The grid scrolls with the wheel by itself. The layout waits for the first tick.
    m_ventanaCargada = true;
    tmrResize->start();
    return true;
}

// ---------------------------------------------------------------- paging

void RepVisualizacion::elegirPaginado()
{
    SesionReports &s = sesionReports();
    s.RepRegistrosPorPagina = RegistrosPorPaginaDe(cmbPaginado->currentText());
    int pagina = 1;
    LlenarGridPagina(MSHFlexGrid1, Rs(), pagina, s.RepRegistrosPorPagina);
    colorearPagina();
    actualizarNavegacion();
    lblTotalPaginas->setText(QStringLiteral("/ ") + Miles(Rs().PageCount(), "###,###"));
    txtPaginaActual->setText(QStringLiteral("1"));
    ajustarColumnas(chkAutoajustarCols->isChecked());
}

void RepVisualizacion::mostrarPagina(int pagina, int porPagina)
{
    LlenarGridPagina(MSHFlexGrid1, Rs(), pagina, porPagina);
    actualizarNavegacion();
    MSHFlexGrid1->scrollToTop();
    colorearPagina();
}

void RepVisualizacion::navegar(int boton)
{
    const RecordsetReporte &rs = Rs();
    const int porPagina = RegistrosPorPaginaDe(cmbPaginado->currentText());
    const int actual = rs.AbsolutePage();
    int destino = 1;
    switch (boton) {
    case 1: destino = actual == -3 ? rs.PageCount() - 1 : actual - 1; break;
    case 2: destino = actual + 1; break;
    case 3: destino = rs.PageCount(); break;
    default: break;
    }
    mostrarPagina(destino, porPagina);
}

void RepVisualizacion::paginaEscrita()
{
    const long long n = NumeroInicial(txtPaginaActual->text());
    if (n > 0 && n <= Rs().PageCount())
        mostrarPagina(int(n), sesionReports().RepRegistrosPorPagina);
    else
        reponerPagina();
}

void RepVisualizacion::reponerPagina() { txtPaginaActual->setText(QString::number(PaginaMostrada(Rs()))); }

void RepVisualizacion::actualizarNavegacion()
{
    const EstadoNavegacion e = Navegacion(Rs());
    txtPaginaActual->setText(e.pagina);
    cmdNavegacionPaginado[0]->setEnabled(e.anteriores);
    cmdNavegacionPaginado[1]->setEnabled(e.anteriores);
    cmdNavegacionPaginado[2]->setEnabled(e.siguientes);
    cmdNavegacionPaginado[3]->setEnabled(e.siguientes);
}

bool RepVisualizacion::mostrarTotales(bool filtrado)
{
    const RecordsetReporte &rs = Rs();
    if (rs.RecordCount() <= 0) {
        MSHFlexGrid1->hide();
        cmdExportar->setEnabled(false);
        txtPaginaActual->setText(QStringLiteral("0"));
        txtPaginaActual->setEnabled(false);
        lblTotalPaginas->setText(QStringLiteral("/ 0"));
        if (!filtrado) {
            lblTotalRegistros->setText(QStringLiteral("0"));
            cmdFiltrado->setEnabled(false);
        }
        lblRegConFiltro->setText(QStringLiteral("0"));
        cmbPaginado->setEnabled(false);
        return false;
    }
    MSHFlexGrid1->show();
    cmdExportar->setEnabled(true);
    txtPaginaActual->setEnabled(true);
    cmbPaginado->setEnabled(true);
    txtPaginaActual->setText(QStringLiteral("1"));
    lblTotalPaginas->setText(QStringLiteral("/ ") + Miles(rs.PageCount(), "###,###,###"));
    (filtrado ? lblRegConFiltro : lblTotalRegistros)->setText(Miles(rs.RecordCount(), "###,###,###"));
    return true;
}

// ---------------------------------------------------------------- filter

void RepVisualizacion::aplicarFiltro(bool aplicar, const QString &filtro)
{
    RecordsetReporte &rs = Rs();
    QString error;
    const bool activo = !filtro.isEmpty() && aplicar;
    if (!rs.setFilter(activo ? filtro : QString(), error)) {
        const QString texto =
            rs.NumeroError() == ErrorCampoInexistente
                ? QStringLiteral("Verifique que el campo seleccionado se encuentre disponible en el reporte")
                : QStringLiteral("Ocurrio un error inesperado [") + QString::number(rs.NumeroError()) + QStringLiteral("]")
                      + error;
        core::dialogos().Mensaje(texto, core::Botones::Aceptar, core::Icono::Exclamacion,
                                 QStringLiteral("Error al aplicar filtrado"));
        return;
    }
    lblFiltroEstatico->setEnabled(true);
    lblFiltro->setText(activo ? QStringLiteral("Activo") : QStringLiteral("Inactivo"));
    lblFiltro->setEnabled(activo);
    lblRegConFiltroEstatico->setEnabled(activo);
    lblRegConFiltro->setEnabled(activo);
    if (mostrarTotales(true)) {
        int pagina = 1;
        LlenarGridPagina(MSHFlexGrid1, rs, pagina, sesionReports().RepRegistrosPorPagina);
        colorearPagina();
    }
    actualizarNavegacion();
}

// ---------------------------------------------------------------- colours and layout

void RepVisualizacion::aplicarColoresReporte()
{
    MSHFlexGrid1->setUpdatesEnabled(false);
    const LectoresReporte &leer = lectoresReporte();
    const int tomados = leer.LeerColores ? leer.LeerColores(*m_documento, m_colorFilaImpar, m_colorFilaPar) : -1;
    if (tomados >= 0) {
        // Black counts as no colour.
        const qint64 par = m_colorFilaPar <= 0 ? ColorBlanco : m_colorFilaPar;
        const qint64 impar = m_colorFilaImpar <= 0 ? ColorBlanco : m_colorFilaImpar;
        ColorearFilas(*modelo(), impar, 1, par, impar);
        ColorearFilas(*modelo(), par, 2, par, impar);
    }
    MSHFlexGrid1->setUpdatesEnabled(true);
}

void RepVisualizacion::colorearPagina()
{
    MSHFlexGrid1->setUpdatesEnabled(false);
    ColorearPagina(*modelo(), m_colorFilaPar, m_colorFilaImpar);
    MSHFlexGrid1->setUpdatesEnabled(true);
}

void RepVisualizacion::ajustarColumnas(bool ajustar) { AjustarAnchoColumnasGrid(MSHFlexGrid1, false, ajustar); }

void RepVisualizacion::acomodarControles()
{
    const int ancho = aTwips(width());
    const int alto = aTwips(height());
    if (!m_ventanaCargada || ancho < AnchoMinimo || alto < AltoMinimo)
        return;
    const int panelAncho = ancho - 945;
    const int panelAlto = alto - 1680;
    fraPanelCentral->resize(tw(panelAncho), tw(panelAlto));
    MSHFlexGrid1->resize(tw(panelAncho - 3960), tw(panelAlto - 480));
    for (QWidget *w : {static_cast<QWidget *>(fraNavegacion), static_cast<QWidget *>(fraFiltrado),
                       static_cast<QWidget *>(fraInformacion)})
        w->move(tw(panelAncho - 240) - w->width(), w->y());
    acomodarColumnaLateral(panelAlto);
    sqrNoResultados->setGeometry(MSHFlexGrid1->x(), MSHFlexGrid1->y(), tw(panelAncho - 3960), tw(panelAlto - 480));
    const int cajaAncho = aTwips(sqrNoResultados->width());
    const int cajaAlto = aTwips(sqrNoResultados->height());
    const bool unaLinea = cajaAncho > 6000;
    const int la = unaLinea ? 6300 : 3150;
    const int lh = unaLinea ? 615 : 1230;
    lblNoResultados->setGeometry(tw((cajaAncho - la) / 2, (cajaAlto - lh) / 2, la, lh));
    cmdRegresar->move(tw(ancho - 1920), tw(alto - 435));
    ajustarColumnas(chkAutoajustarCols->isChecked());
}

// The side panels keep their design places while the central panel holds them. A shorter
// panel (a window maximised on a small screen, or made low by hand) would cut the actions
// panel at its bottom: the column then closes up from the bottom, fold by fold, so that the
// three panels stay whole, apart and in order down to the window's least height.
void RepVisualizacion::acomodarColumnaLateral(int panelAlto)
{
    int falta = qMax(0, AltoColumna - panelAlto);
    int tomado[std::size(Pliegues)];
    for (std::size_t i = 0; i < std::size(Pliegues); ++i) {
        tomado[i] = qMin(falta, Pliegues[i].cuanto);
        falta -= tomado[i];
    }
    // A height of the design column, with what the folds above it have taken.
    const auto plegar = [&](int y) {
        int r = y;
        for (std::size_t i = 0; i < std::size(Pliegues); ++i)
            r -= qMin(tomado[i], qMax(0, y - Pliegues[i].donde));
        return r;
    };
    for (const LugarColumna &l : std::as_const(m_columnaDiseno)) {
        const int tope = plegar(l.tope);
        l.control->setGeometry(l.control->x(), tw(tope - plegar(l.base)), l.control->width(),
                               tw(plegar(l.tope + l.alto) - tope));
    }
    m_espacioDescripcion = lblDescripcion->height();
    acomodarDescripcion();
}

// The description box shows whole lines only. Its text takes the window's font, or the
// largest smaller one it fits whole in, as every wrapped caption does; the box is as high as
// the whole lines of that font its room holds. A description that does not fit even so ends
// its last line with "…", and the tooltip holds it whole, as plain text as the box shows it.
void RepVisualizacion::acomodarDescripcion()
{
    const QString &texto = m_descripcion;
    const int ancho = lblDescripcion->width();
    const int espacio = m_espacioDescripcion;
    const QFont original = fraInformacion->font();
    const QFont fuente = core::FuenteQueCabe(original, [&](const QFont &f) {
        const QSize s = MedidaDescripcion(f, ancho, texto);
        return s.height() <= espacio && s.width() <= ancho;
    });
    const int alto = AltoRenglonesEnteros(fuente, ancho, espacio);
    QString visible = texto;
    if (MedidaDescripcion(fuente, ancho, texto).height() > alto) {
        // The longest beginning that fits with "…" after it.
        const auto recorte = [&](qsizetype n) {
            if (n > 0 && texto.at(n).isLowSurrogate())
                --n;
            QString r = texto.left(n);
            while (!r.isEmpty() && r.back().isSpace())
                r.chop(1);
            return r + QChar(0x2026);
        };
        qsizetype cabe = 0, sobra = texto.size();
        while (sobra - cabe > 1) {
            const qsizetype n = (cabe + sobra) / 2;
            (MedidaDescripcion(fuente, ancho, recorte(n)).height() <= alto ? cabe : sobra) = n;
        }
        visible = recorte(cabe);
    }
    if (fuente == original) {
        if (lblDescripcion->testAttribute(Qt::WA_SetFont))
            lblDescripcion->setFont(QFont());
    } else if (lblDescripcion->font() != fuente) {
        lblDescripcion->setFont(fuente);
    }
    lblDescripcion->setText(visible);
    lblDescripcion->setToolTip(visible == texto ? QString() : AyudaComoEsta(texto));
    lblDescripcion->resize(ancho, alto);
}

// A side panel's caption takes the panel's font, or the largest smaller one it fits in, across
// and in height, in the header strip it is clipped to: as a caption is stepped down
// (core/ui/ajuste_titulos.h), the panels keeping their design width and places beside the
// grid. So do the captions on the panel whose line is higher than their box (AjustarAltoTitulo).
void RepVisualizacion::acomodarTituloPanel(core::MyFrame *panel)
{
    // The header strip inside the border, less the 4 px the panel keeps either side of its
    // caption.
    const double borde = panel->BorderStyle != 0 ? qMax(0, panel->BorderWidth) : 0;
    const QRectF interior = QRectF(panel->rect()).adjusted(borde / 2, borde / 2, -borde / 2, -borde / 2);
    const QRectF area(interior.left() + 4 + panel->CaptionOffset, interior.top(),
                      interior.width() - 8 - panel->CaptionOffset,
                      qMin<double>(panel->HeaderHeight, interior.height()));
    const QFont fuente = core::FuenteQueCabe(panel->font(), [&](const QFont &f) {
        const QFontMetricsF fm(f);
        return fm.horizontalAdvance(panel->Caption) <= area.width() && fm.height() <= area.height();
    });
    if (fuente != panel->Fuente())
        panel->setFuente(fuente);

    for (QWidget *c : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        AjustarAltoTitulo(c);
}

// A font the window is given fits "Regresar" again (the panels fit theirs, eventFilter).
void RepVisualizacion::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::FontChange && cmdRegresar)
        AjustarAltoTitulo(cmdRegresar);
}

QRect RepVisualizacion::LugarInicial(const QRect &libre)
{
    const QSize marco(tw(MarcoAncho), tw(MarcoAlto));
    const QSize tamano = QSize(tw(AnchoDiseno), tw(AltoDiseno))
                             .boundedTo(libre.size() - marco)
                             .expandedTo(QSize(tw(AnchoMinimo), tw(AltoMinimo)));
    QRect lugar(QPoint(0, 0), tamano);
    lugar.moveCenter(libre.center());
    // A frame that would cross the area's right or bottom edge comes back inside; one larger
    // than the area keeps to its top-left corner.
    const QSize fuera = tamano + marco;
    lugar.moveTopLeft({qMax(libre.left(), qMin(lugar.left(), libre.right() + 1 - fuera.width())),
                       qMax(libre.top(), qMin(lugar.top(), libre.bottom() + 1 - fuera.height()))});
    return lugar;
}

void RepVisualizacion::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    if (width() >= imgCabecera->width())
        imgCabecera->resize(width(), imgCabecera->height());
    if (isMaximized())
        acomodarControles();
    else if (tmrResize)
        tmrResize->start();
}

bool RepVisualizacion::eventFilter(QObject *objeto, QEvent *e)
{
    if (objeto == txtPaginaActual) {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                paginaEscrita();
                return true;
            }
            const QString t = k->text();
            if (!t.isEmpty() && t[0].unicode() >= 32 && !t[0].isDigit())
                return true;  // only digits and control keys
        } else if (e->type() == QEvent::FocusOut) {
            const long long n = NumeroInicial(txtPaginaActual->text());
            if (n <= 0 || n > Rs().PageCount())
                reponerPagina();
        }
    }
    if (objeto == MSHFlexGrid1->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::RightButton) {
            mostrarMenuGrid(m->globalPosition().toPoint());
            return true;
        }
    }
    if (e->type() == QEvent::FontChange) {
        if (objeto == fraInformacion)
            acomodarDescripcion();
        if (objeto == fraInformacion || objeto == fraNavegacion || objeto == fraFiltrado)
            acomodarTituloPanel(static_cast<core::MyFrame *>(objeto));
    }
    return QDialog::eventFilter(objeto, e);
}

}  // namespace q9::reports::ui
