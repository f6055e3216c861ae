#include "copies/ui/frm_trazabilidad.h"

#include "core/dialogos.h"
#include "core/listas.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/colocar_dibujados.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/listview.h"
#include "core/ui/medida_campos.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/ui/visor_html.h"
#include "reports/ui/reportes_ui.h"
#include "shell/ui/estilo.h"
#include "shell/ui/registro_actividades.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

#include <algorithm>
#include <climits>

namespace q9::copies::ui {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::tw;

const QString FrmTrazabilidad::TituloReporte = QStringLiteral("Reporte de Trazabilidad de Ejemplares");

namespace {

constexpr quint32 ColorFondo = 11571062;  // &H00BBGGRR
constexpr double PuntosDiseno = 9.0;       // the font the window was drawn for
const QString CeroNumero = QStringLiteral("000");

struct Columna {
    const char *caption;
    int ancho;
    bool centrada;
};
const Columna Columnas[] = {
    {"Folio Envío", 1000, false},
    {"Num adq.", 1000, false},
    {"Fecha recepción", 2100, true},
    {"Fecha registro en Ficha", 2100, true},
    {"Analista", 1000, true},
    {"Fecha empaque", 2100, true},
    {"Dias procesamiento", 1600, true},
    {"Fecha entrega", 2100, true},
    {"Dias en espera de recolección", 2200, true},
};

QString textoFecha(const QDateTime &f)
{
    return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// Sort keys: dates in ISO order, numbers zero-padded. An empty cell keeps a blank key, so a
// column whose first cell is empty still sorts by its keys.
QString llaveFecha(const QDateTime &f)
{
    return f.isValid() ? f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral(" ");
}
QString llaveNumero(qint64 n) { return QString::number(n + 1).rightJustified(20, QLatin1Char('0')); }
QString llaveTexto(const QString &t) { return t.isEmpty() ? QStringLiteral(" ") : t; }

// A control of the window, named and placed; `a` are its constructor's first arguments.
template <typename T, typename... A> T *control(QWidget *padre, const char *nombre, const QRect &r, A &&...a)
{
    auto *c = new T(std::forward<A>(a)..., padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setGeometry(r);
    return c;
}

QLabel *etiqueta(QWidget *padre, const char *nombre, const QString &texto, const QRect &r)
{
    return control<QLabel>(padre, nombre, r, texto);
}

core::MyButton *boton(QWidget *padre, const char *nombre, const QString &texto, const QRect &r)
{
    return control<core::MyButton>(padre, nombre, r, texto);
}

// The width a date box needs for its date whole in its font, whatever the date: the widest
// digit in every digit's place, within the text field beside the calendar button.
int anchoFecha(const QDateEdit *d)
{
    const QFontMetrics fm(d->font());
    QChar ancha = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c)
        if (fm.horizontalAdvance(QLatin1Char(c)) > fm.horizontalAdvance(ancha))
            ancha = QLatin1Char(c);
    QString fecha = d->text();
    for (QChar &c : fecha)
        if (c.isDigit())
            c = ancha;
    // The field as the box places it, for the box's present width.
    QStyleOptionComboBox op;
    op.initFrom(d);
    op.editable = true;
    op.subControls = QStyle::SC_ComboBoxEditField;
    const int campo = d->style()->subControlRect(QStyle::CC_ComboBox, &op, QStyle::SC_ComboBoxEditField, d).width();
    // The field keeps 2 px on either side of its text, and one for the cursor.
    return d->width() - campo + fm.horizontalAdvance(fecha) + 2 * 2 + 1;
}

}  // namespace

FrmTrazabilidad::FrmTrazabilidad()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("FrmTrazabilidad"));
    setWindowTitle(QStringLiteral("Trazabilidad de Ejemplares"));
    setAttribute(Qt::WA_DeleteOnClose);
    crearControles();

    // 1. Header, colour and panels.
    QPalette p = palette();
    p.setColor(QPalette::Window, core::ColorVB(ColorFondo));
    setPalette(p);
    setAutoFillBackground(true);
    core::AplicarTemaPanelSinEncabezado(PanelContenedor);
    core::AplicarTemaPanel(FrameFiltros, QStringLiteral("Filtros por número de adquisición"), false, false);
    core::AplicarTemaBotones(this);
    // 2.
    crearColumnas();
    lblNumero->setText(QStringLiteral("Núm. Adquisición:"));
    // 3.
    ChkTodos->setChecked(true);
    ChkTodos_Click();
    ChkFolio->setChecked(true);
    ChkFolio_Click();
    // 4.
    llenarBibliotecas();
    // 5.
    const QDate hoy = dialogos().Ahora().date();
    DtPFRecepcionIni->setDate(QDate(hoy.year(), hoy.month(), 1));
    DtPFRecepcionFin->setDate(hoy);

    resize(tw(12945), tw(8970));
    // Centred on the screen by the window system when shown.
}

void FrmTrazabilidad::crearControles()
{
    ImgCabecera = new QLabel(this);
    ImgCabecera->setObjectName(QStringLiteral("ImgCabecera"));
    ImgCabecera->setScaledContents(true);

    PanelContenedor = new core::MyFrame(this);
    PanelContenedor->setObjectName(QStringLiteral("PanelContenedor"));
    FrameFiltros = control<core::MyFrame>(PanelContenedor, "FrameFiltros", tw(240, 240, 11600, 1995));

    lblBiblioteca = etiqueta(FrameFiltros, "lblBiblioteca", QStringLiteral("Biblioteca:"), tw(240, 540, 1700, 255));
    CmbBiblioteca = control<QComboBox>(FrameFiltros, "CmbBiblioteca", tw(1980, 480, 5400, 315));

    lblNumero = etiqueta(FrameFiltros, "lblNumero", QString(), tw(240, 1020, 1700, 255));
    TxtNumero = control<QLineEdit>(FrameFiltros, "TxtNumero", tw(1980, 960, 1800, 315));
    ChkTodos = control<QCheckBox>(FrameFiltros, "ChkTodos", tw(3900, 990, 1600, 255), QStringLiteral("Mostrar todos"));

    lblFolio = etiqueta(FrameFiltros, "lblFolio", QStringLiteral("Folio Envio:"), tw(5880, 1020, 1200, 255));
    TxtFolio = control<QLineEdit>(FrameFiltros, "TxtFolio", tw(7140, 960, 1500, 315));
    TxtFolio->installEventFilter(this);
    ChkFolio = control<QCheckBox>(FrameFiltros, "ChkFolio", tw(8760, 990, 1600, 255), QStringLiteral("Mostrar todos"));

    OptFRegistro = control<QRadioButton>(FrameFiltros, "OptFRegistro", tw(240, 1500, 1900, 255),
                                         QStringLiteral("Fecha registro ficha:"));
    OptFRegistro->setChecked(true);
    auto fecha = [this](const char *nombre, int izquierda) {
        auto *d = control<QDateEdit>(FrameFiltros, nombre, tw(izquierda, 1440, 1500, 315));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    DtPFRecepcionIni = fecha("DtPFRecepcionIni", 2160);
    lblAl = etiqueta(FrameFiltros, "lblAl", QStringLiteral("al"), tw(3780, 1500, 300, 255));
    DtPFRecepcionFin = fecha("DtPFRecepcionFin", 4140);
    BtnGenerar = boton(FrameFiltros, "BtnGenerar", QStringLiteral("&Generar"), tw(9960, 1380, 1400, 435));
    for (QWidget *c : QWidgetList{lblBiblioteca, CmbBiblioteca, lblNumero, TxtNumero, ChkTodos, lblFolio, TxtFolio,
                                  ChkFolio, OptFRegistro, DtPFRecepcionIni, lblAl, DtPFRecepcionFin})
        m_filtros.append({c, c->geometry()});

    LstEjemplares = new QTreeWidget(PanelContenedor);
    LstEjemplares->setObjectName(QStringLiteral("LstEjemplares"));
    LstEjemplares->setRootIsDecorated(false);
    LstEjemplares->setUniformRowHeights(true);
    LstEjemplares->setSortingEnabled(false);
    LstEjemplares->header()->setSectionsClickable(true);

    lblTotalDias = etiqueta(PanelContenedor, "lblTotalDias", QStringLiteral("Total dias transcurridos ="), QRect());
    lblTotalEjemplares = etiqueta(PanelContenedor, "lblTotalEjemplares", QStringLiteral("Total ejemplares ="), QRect());
    lblTotalEnvios = etiqueta(PanelContenedor, "lblTotalEnvios", QStringLiteral("Total envios = "), QRect());
    lblTotalRecoleccion =
        etiqueta(PanelContenedor, "lblTotalRecoleccion", QStringLiteral("Total dias recolección = "), QRect());
    lblCapPromedioCaptura =
        etiqueta(PanelContenedor, "lblCapPromedioCaptura",
                 QStringLiteral("Promedio captura (Dias transcurridos / Total ejemplares):"), QRect());
    lblCapPromedioRecepcion =
        etiqueta(PanelContenedor, "lblCapPromedioRecepcion",
                 QStringLiteral("Promedio recepción biblioteca (Num dias / Num. Envíos)"), QRect());
    auto promedio = [this](const char *nombre) {
        QLabel *l = etiqueta(PanelContenedor, nombre, QString(), QRect());
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(p);
        l->hide();
        return l;
    };
    lblPromedioCaptura = promedio("lblPromedioCaptura");
    lblPromedioRecepcion = promedio("lblPromedioRecepcion");

    // Beside "&Cerrar", below the panel: inside it they would stand over the averages.
    BtnGuardar = boton(this, "BtnGuardar", QStringLiteral("Guardar"), QRect());
    BtnImprimir = boton(this, "BtnImprimir", QStringLiteral("Imprimir"), QRect());
    BtnCerrar = boton(this, "BtnCerrar", QStringLiteral("&Cerrar"), QRect());

    WBrowser = new core::VisorHTML(this);
    WBrowser->setObjectName(QStringLiteral("WBrowser"));
    WBrowser->setGeometry(tw(120, 120, 600, 600));
    WBrowser->hide();

    connect(ChkTodos, &QCheckBox::clicked, this, &FrmTrazabilidad::ChkTodos_Click);
    connect(ChkFolio, &QCheckBox::clicked, this, &FrmTrazabilidad::ChkFolio_Click);
    connect(OptFRegistro, &QRadioButton::clicked, this, &FrmTrazabilidad::OptFRegistro_Click);
    connect(BtnGenerar, &QAbstractButton::clicked, this, &FrmTrazabilidad::BtnGenerar_Click);
    connect(BtnGuardar, &QAbstractButton::clicked, this, &FrmTrazabilidad::BtnGuardar_Click);
    connect(BtnImprimir, &QAbstractButton::clicked, this, &FrmTrazabilidad::BtnImprimir_Click);
    connect(BtnCerrar, &QAbstractButton::clicked, this, &QDialog::close);
    connect(LstEjemplares->header(), &QHeaderView::sectionClicked, this, &FrmTrazabilidad::LstEjemplares_ColumnClick);
}

void FrmTrazabilidad::crearColumnas()
{
    QStringList captions;
    for (const Columna &c : Columnas)
        captions << QString::fromUtf8(c.caption);
    LstEjemplares->setColumnCount(static_cast<int>(captions.size()));
    LstEjemplares->setHeaderLabels(captions);
    for (int i = 0; i < LstEjemplares->columnCount(); ++i) {
        LstEjemplares->setColumnWidth(i, tw(Columnas[i].ancho));
        LstEjemplares->headerItem()->setTextAlignment(i, Columnas[i].centrada ? Qt::AlignCenter
                                                                              : Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void FrmTrazabilidad::llenarBibliotecas()
{
    // The home site's list is this query too.
    const QString primero = QStringLiteral("Seleccione la biblioteca...");
    core::ConsultaComboDatos consulta;
    consulta.Campos = QStringLiteral("idbiblioteca, nombre");
    consulta.Tabla = QStringLiteral("catalogos.bibliotecas");
    consulta.Orden = QStringLiteral("idbiblioteca ASC");
    if (!core::LlenarComboTabla(consulta, CmbBiblioteca, primero))
        CmbBiblioteca->addItem(primero, 0);
    CmbBiblioteca->setCurrentIndex(0);
}

FiltrosTrazabilidad FrmTrazabilidad::Filtros() const
{
    FiltrosTrazabilidad f;
    f.idbiblioteca = CmbBiblioteca->currentIndex() > 0 ? CmbBiblioteca->currentData(core::RolDato).toLongLong() : 0;
    f.todosNumeros = ChkTodos->isChecked();
    f.numero = TxtNumero->text();
    f.todosFolios = ChkFolio->isChecked();
    f.folio = TxtFolio->text();
    f.desde = DtPFRecepcionIni->date();
    f.hasta = DtPFRecepcionFin->date();
    return f;
}

namespace {
// A "Mostrar todos" box checked disables its text box showing "000"; unchecked, it empties
// the box and puts the focus there.
void mostrarTodos(const QCheckBox *todos, QLineEdit *caja)
{
    caja->setEnabled(!todos->isChecked());
    if (todos->isChecked()) {
        caja->setText(CeroNumero);
    } else {
        caja->clear();
        caja->setFocus();
    }
}
}  // namespace

void FrmTrazabilidad::ChkTodos_Click() { mostrarTodos(ChkTodos, TxtNumero); }

void FrmTrazabilidad::ChkFolio_Click() { mostrarTodos(ChkFolio, TxtFolio); }

void FrmTrazabilidad::OptFRegistro_Click()
{
    DtPFRecepcionIni->setEnabled(true);
    DtPFRecepcionFin->setEnabled(true);
}

bool FrmTrazabilidad::eventFilter(QObject *objeto, QEvent *e)
{
    // The shipment-number box takes typed digits only; Backspace is discarded too.
    if (objeto == TxtFolio && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Backspace)
            return true;
        const QString t = k->text();
        if (!t.isEmpty() && !(t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9')))
            return true;
    }
    return QDialog::eventFilter(objeto, e);
}

void FrmTrazabilidad::habilitarBotones(bool habilitar)
{
    BtnGenerar->setEnabled(habilitar);
    BtnImprimir->setEnabled(habilitar);
    BtnGuardar->setEnabled(habilitar);
    BtnCerrar->setEnabled(habilitar);
}

void FrmTrazabilidad::BtnGenerar_Click()
{
    if (m_ocupado)
        return;
    m_ocupado = true;
    // 1.
    habilitarBotones(false);
    lblPromedioCaptura->clear();
    lblPromedioRecepcion->clear();
    dialogos().RelojOcupado(true);
    QCoreApplication::processEvents();
    LstEjemplares->clear();
    LstEjemplares->setSortingEnabled(false);
    // 2-7.
    mostrar(GenerarTrazabilidad(Filtros()));
    acomodar(false);
    // 8.
    QCoreApplication::processEvents();
    habilitarBotones(true);
    dialogos().RelojOcupado(false);
    m_ocupado = false;
}

void FrmTrazabilidad::mostrar(const ResultadoTrazabilidad &r)
{
    if (r.envios >= 0)
        lblTotalEnvios->setText(QStringLiteral("Total de envíos = ") + QString::number(r.envios));
    switch (r.estado) {
    case EstadoTrazabilidad::ErrorEnvios:
    case EstadoTrazabilidad::ErrorListado:
        dialogos().Mensaje(QStringLiteral("Ocurrió un error al cargar los ejemplares del envío\r\n") + r.error,
                           Botones::Aceptar, Icono::Critico);
        return;
    case EstadoTrazabilidad::SinFilas:
        dialogos().Mensaje(QStringLiteral("No se encontró información con los parámetros de búsqueda proporcionados"),
                           Botones::Aceptar, Icono::Critico);
        return;
    case EstadoTrazabilidad::Correcto: break;
    }
    // 6. One row at a time. The event loop is served every 50 ms, not after each row:
    // redrawing the list for every row of a long run took seconds.
    QElapsedTimer desdeEventos;
    desdeEventos.start();
    for (const FilaTrazabilidad &f : r.filas) {
        auto *item = new QTreeWidgetItem;
        const QString celdas[] = {QString::number(f.folio),
                                  f.numadqui,
                                  textoFecha(f.recepcion),
                                  textoFecha(f.registro),
                                  f.analista,
                                  textoFecha(f.envio),
                                  QString::number(f.diasProcesamiento),
                                  textoFecha(f.entrega),
                                  QString::number(f.diasEspera)};
        const QString llaves[] = {
            llaveNumero(f.folio),     llaveTexto(f.numadqui), llaveFecha(f.recepcion),          llaveFecha(f.registro),
            llaveTexto(f.analista),   llaveFecha(f.envio),    llaveNumero(f.diasProcesamiento), llaveFecha(f.entrega),
            llaveNumero(f.diasEspera)};
        for (int c = 0; c < 9; ++c) {
            item->setText(c, celdas[c]);
            item->setData(c, core::RolEtiqueta, llaves[c]);
            if (Columnas[c].centrada)
                item->setTextAlignment(c, Qt::AlignCenter);
        }
        LstEjemplares->addTopLevelItem(item);
        if (desdeEventos.hasExpired(50)) {
            QCoreApplication::processEvents();
            desdeEventos.restart();
        }
    }
    LstEjemplares->viewport()->update();
    // 7.
    const TotalesTrazabilidad &t = r.totales;
    lblTotalDias->setText(QStringLiteral("Total días transcurridos = ") + QString::number(t.diasProcesamiento));
    lblTotalRecoleccion->setText(QStringLiteral("Total días de recolección = ") + QString::number(t.diasEspera));
    lblTotalEjemplares->setText(QStringLiteral("Total de ejemplares = ") + QString::number(t.ejemplares));
    lblPromedioCaptura->setText(TextoPromedio(t.promedioCaptura));
    lblPromedioRecepcion->setText(TextoPromedio(t.promedioRecepcion));
    lblPromedioCaptura->show();
    lblPromedioRecepcion->show();
}

void FrmTrazabilidad::LstEjemplares_ColumnClick(int columna) { core::OrdenarListView(LstEjemplares, columna); }

void FrmTrazabilidad::BtnGuardar_Click() { reports::ui::GuardarRpte(BtnCerrar, this, LstEjemplares, TituloReporte); }

void FrmTrazabilidad::BtnImprimir_Click()
{
    reports::ui::ImprimirRpte(TituloReporte, LstEjemplares, WBrowser, BtnCerrar, this);
}

int FrmTrazabilidad::AnchoMinimo() const
{
    // The outer panel holds the filter panel and the totals, with the margin it keeps on the
    // totals' left. In whole pixels, so that a window of that width keeps it.
    const int panel = qMax(anchoFiltros(), m_derechaTotales + 240);
    return (panel + 850 + 14) / 15 * 15;
}

// The width of the outer panel, in twips, where the filter panel holds its rightmost filter
// with the margin it keeps on its left; "&Generar" comes left with the panel's edge, down to
// where it leaves the filters of its row clear.
int FrmTrazabilidad::anchoFiltros() const
{
    int filtros = 0;
    for (const QWidget *c : FrameFiltros->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (c != BtnGenerar && !c->isWindow())
            filtros = qMax(filtros, core::aTwips(c->geometry().right() + 1));
    return qMax(filtros + 240, m_izquierdaGenerar + 1400 + 240) + 480;
}

QRect FrmTrazabilidad::AreaLibre() const { return core::AreaLibre(this); }

// The widest the window may make itself, frame and all within the screen's free area, in
// twips; no bound without a screen.
int FrmTrazabilidad::anchoLibre() const
{
    const QRect area = AreaLibre();
    return area.isEmpty() ? INT_MAX / 2 : core::aTwips(core::AnchoLibre(this, area));
}

// Narrower or lower than its least size, the window takes its opening width (or its least
// width, when that is larger) and its least height; returns whether it had to. A window that
// stood within the screen's free area is kept within it as it widens.
bool FrmTrazabilidad::tamanoMinimo()
{
    const int ancho = core::aTwips(width());
    const int alto = core::aTwips(height());
    const int minimo = AnchoMinimo();
    if (ancho >= minimo && alto >= 8970)
        return false;
    const QRect antes = frameGeometry();
    resize(tw(ancho < minimo ? qMax(12945, minimo) : ancho), tw(qMax(alto, 8970)));
    const QRect area = AreaLibre();
    if (isVisible() && !area.isEmpty() && antes.left() >= area.left() && antes.right() <= area.right()
        && frameGeometry().right() > area.right())
        move(qMax(area.left(), area.right() + 1 - frameGeometry().width()), y());
    return true;
}

void FrmTrazabilidad::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    acomodar(true);
}

// A font the window is given while open lays it out again, as one opened in that font.
void FrmTrazabilidad::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        acomodar(true);
}

// With `todo`, the window raises itself to its least size and is laid out for the size it
// then has; otherwise only the totals are placed anew. Totals that outgrow the window widen
// it, and it is laid out again for the width it set itself. A resize made here may come back
// at once, as a resize event nested in this call (left to the layout here), or later from the
// window system (laid out then).
void FrmTrazabilidad::acomodar(bool todo)
{
    if (m_acomodando)
        return;
    const QScopedValueRollback<bool> enCurso(m_acomodando, true);
    if (todo) {
        tamanoMinimo();
        colocar();
    } else {
        acomodarTotales();
    }
    if (tamanoMinimo())
        colocar();
}

void FrmTrazabilidad::colocar()
{
    const int ancho = core::aTwips(width());
    const int alto = core::aTwips(height());
    ImgCabecera->setGeometry(tw(0, -120, ancho, 1020));
    ImgCabecera->setPixmap(shell::ui::Cabecera(ImgCabecera->size()));
    const int panelAncho = ancho - 850;
    const int panelAlto = alto - 1700;
    PanelContenedor->setGeometry(tw(PanelContenedor->Left(), 960, panelAncho, panelAlto));
    // The filter panel grows as far down as its rows do in a larger font; what lies below it
    // moves down as much.
    const int crece = colocarFiltros();
    FrameFiltros->setGeometry(tw(240, 120, panelAncho - 480, 1995).adjusted(0, 0, 0, crece));
    // "&Generar" stays where it was drawn, or comes left with the panel's right edge on a
    // window narrower than drawn, so that it is never cut.
    BtnGenerar->move(tw(qMin(9960, panelAncho - 480 - 1400 - 240)), tw(1380) + crece);
    LstEjemplares->setGeometry(tw(240, 2235, panelAncho - 500, panelAlto - 3050).adjusted(0, crece, 0, 0));
    m_fondoLista = LstEjemplares->geometry().bottom();
    // Below the panel, at its right edge, "&Cerrar" last.
    const int cerrar = PanelContenedor->Left() + panelAncho - 1100;
    const int abajo = 960 + panelAlto + 150;
    BtnCerrar->setGeometry(tw(cerrar, abajo, 1100, 435));
    BtnImprimir->setGeometry(tw(cerrar - 1020, abajo, 900, 435));
    BtnGuardar->setGeometry(tw(cerrar - 2040, abajo, 900, 435));
    acomodarTotales();
}

// Each row of filters from its left: a control keeps the place and width it was drawn with,
// or starts later, keeping the gap drawn before it (4 px at the least), when the control
// before it needs more room, and is as wide as its caption or its date needs in the window's
// font. The captions of the first two rows share their column. In a font larger than the
// design's, a control whose line of text is higher than drawn grows down, and the rows below
// move down as far. Returns how much lower than drawn the filters reach, in pixels.
int FrmTrazabilidad::colocarFiltros()
{
    const QFont fuente = FrameFiltros->font();
    const core::Necesidad necesita = [&](const QWidget *c) {
        if (const auto *d = qobject_cast<const QDateEdit *>(c))
            return anchoFecha(d);
        return core::AnchoTitulo(c, fuente);
    };
    core::Necesidad alto;
    if (QFontInfo(fuente).pointSizeF() > PuntosDiseno + 0.01)
        alto = [&](const QWidget *c) { return core::AltoDeLinea(c, fuente); };
    const QSize crece =
        core::ColocarDibujados(m_filtros, core::EnGrupos(necesita, {{lblBiblioteca, lblNumero}}), alto);
    // "&Generar" stands on the last row, clear of its filters by the panel's margin.
    m_izquierdaGenerar = core::aTwips(DtPFRecepcionFin->geometry().right() + 1) + 240;
    return qMax(0, crece.height());
}

void FrmTrazabilidad::acomodarTotales()
{
    // Two lines, the lower one ending 120 above the panel's bottom border, the upper one
    // ending where the lower one starts. A line of the totals' font higher than drawn grows
    // up: the lower line keeps its bottom, the upper one stands on it, and the list above
    // gives up the height they take.
    constexpr int linea = 255;
    const int abajo = core::aTwips(PanelContenedor->height()) - 120 - linea;
    const int arriba = abajo - 250;
    // Four columns of two lines: the totals, then the averages' captions and values. Each
    // column starts where it was drawn, or later when the one before it needs more room, and
    // is as wide as drawn or as its longer text needs: a total that grows never runs into the
    // caption beside it.
    struct Columna {
        QLabel *arriba, *abajo;
        int izquierda, ancho;
    };
    const Columna columnas[] = {{lblTotalDias, lblTotalEjemplares, 240, 2800},
                                {lblTotalEnvios, lblTotalRecoleccion, 3100, 2140},
                                {lblCapPromedioCaptura, lblCapPromedioRecepcion, 5300, 4000},
                                {lblPromedioCaptura, lblPromedioRecepcion, 9350, 700}};
    // The width a label's text needs in font `f`, as bold as the label is.
    const auto necesita = [](const QLabel *l, QFont f) {
        f.setBold(l->font().bold());
        const QMargins m = l->contentsMargins();
        return core::aTwips(QFontMetrics(f).horizontalAdvance(l->text()) + m.left() + m.right() + 2 * l->margin() + 1);
    };
    // The height a line of text needs in font `f`, as bold as its labels are.
    const auto altoLinea = [&](QFont f) {
        int h = 0;
        for (const Columna &c : columnas)
            for (const QLabel *l : {c.arriba, c.abajo}) {
                f.setBold(l->font().bold());
                h = qMax(h, core::AltoTitulo(l, f));
            }
        return h;
    };
    constexpr int separacion = 60;
    // Where the columns end in font `f`; with `poner`, they are placed.
    const auto disponer = [&](const QFont &f, bool poner) {
        const int alturaTexto = poner ? altoLinea(f) : 0;
        int derecha = 0;
        for (const Columna &c : columnas) {
            const int izquierda = qMax(c.izquierda, derecha + separacion);
            const int ancho = std::max({c.ancho, necesita(c.arriba, f), necesita(c.abajo, f)});
            if (poner) {
                QRect bajo = tw(izquierda, abajo, ancho, linea);
                if (bajo.height() < alturaTexto)
                    bajo.setTop(bajo.bottom() + 1 - alturaTexto);
                QRect alto = tw(izquierda, arriba, ancho, linea);
                alto.setBottom(qMin(alto.bottom(), bajo.top() - 1));
                if (alto.height() < alturaTexto)
                    alto.setTop(alto.bottom() + 1 - alturaTexto);
                c.arriba->setGeometry(alto);
                c.abajo->setGeometry(bajo);
            }
            derecha = izquierda + ancho;
        }
        return derecha;
    };
    // The totals take the window's font where they fit a window as wide as it opens, as the
    // screen's free area allows or as its filters need; otherwise the largest smaller font they
    // fit in, as captions are stepped down. So the window never widens past that for them.
    const QFont ventana = PanelContenedor->font();
    const int limite = qMax(qMax(12945, anchoLibre()) - 850, anchoFiltros()) - 240;
    const QFont fuente = core::FuenteQueCabe(ventana, [&](const QFont &f) { return disponer(f, false) <= limite; });
    for (const Columna &c : columnas)
        for (QLabel *l : {c.arriba, c.abajo}) {
            // Only the size is set, so that the label follows the window's font otherwise.
            QFont propia;
            if (fuente != ventana) {
                if (fuente.pointSizeF() > 0)
                    propia.setPointSizeF(fuente.pointSizeF());
                else
                    propia.setPixelSize(fuente.pixelSize());
            }
            if (l->font().bold())
                propia.setBold(true);
            if (l->font() != propia.resolve(ventana))
                l->setFont(propia);
        }
    m_derechaTotales = disponer(fuente, true);
    // The list ends where it was drawn, or 4 px above the upper line of totals when that
    // stands higher.
    const QRect lista = LstEjemplares->geometry();
    if (const int bajo = qMin(m_fondoLista, lblTotalDias->y() - 5); bajo != lista.bottom())
        LstEjemplares->setGeometry(lista.adjusted(0, 0, 0, bajo - lista.bottom()));
}

void FrmTrazabilidad::closeEvent(QCloseEvent *e)
{
    // A report being filled keeps its window.
    if (m_ocupado) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void RegistrarVentanaTrazabilidad()
{
    shell::ui::RegistrarActividad(QStringLiteral("FrmTrazabilidad"), [] { return new FrmTrazabilidad; });
}

}  // namespace q9::copies::ui
