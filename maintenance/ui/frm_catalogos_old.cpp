#include "maintenance/ui/frm_catalogos_old.h"

#include "core/basedatos.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listview.h"
#include "core/ui/temas_ui.h"
#include "core/vb.h"
#include "maintenance/sesion_maintenance.h"
#include "shell/sesion_shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace q9::maintenance::ui {

using core::tw;
using core::vb::CRLF;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Row 1's caption and text box in the editor area.
constexpr int IzqEtiqueta = 120;
constexpr int AnchoEtiqueta = 1695;
constexpr int IzqTexto = 1845;
constexpr int AltoTexto = 315;

// The date picker shows no date at its minimum.
const QDate SinFecha(1753, 1, 1);

QDateEdit *SelectorFecha(QWidget *padre)
{
    auto *d = new QDateEdit(padre);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setMinimumDate(SinFecha);
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(SinFecha);
    return d;
}

void PonerFecha(QDateEdit *d, const QVariant &valor)
{
    const QDate f = valor.toDate();
    d->setDate(f.isValid() ? f : SinFecha);
}

// A save or a deletion with no list row selected, or of a catalogue this module does not
// edit, fails with the general box and writes nothing.
void ErrorSinFilaElegida()
{
    MostrarErrorGeneral(QStringLiteral("-1"), u("No hay un registro seleccionado en la lista"));
}
void ErrorCatalogoSinEdicion()
{
    MostrarErrorGeneral(QStringLiteral("-1"), u("Este catálogo no se modifica desde este módulo"));
}

core::MyButton *Boton(QWidget *padre, const char *nombre, const QString &caption, const QRect &lugar)
{
    return core::Poner(new core::MyButton(caption, padre), QString::fromLatin1(nombre), lugar);
}

}  // namespace

FrmCatalogosOld::FrmCatalogosOld(QWidget *parent) : QDialog(parent)
{
    construir();
    Form_Load();
}

FrmCatalogosOld::~FrmCatalogosOld() { cerrarDatos(); }

// ---------------------------------------------------------------- building and loading

void FrmCatalogosOld::construir()
{
    setWindowTitle(u("QUIRVA9 - Catálogos generales"));
    core::DialogoFijo(this, 12345, 7980);

    Banner = core::Poner(new QLabel(this), u("Banner"), tw(0, 0, 12345, 720));
    Banner->setAutoFillBackground(true);
    QPalette pb = Banner->palette();
    pb.setColor(QPalette::Window, QColor(0, 0, 128));
    Banner->setPalette(pb);

    TabStrip1 = core::Poner(new QTabBar(this), u("TabStrip1"), tw(120, 780, 9975, 360));
    TabStrip1->setExpanding(false);
    for (const Catalogo &c : Catalogos()) {
        const int t = TabStrip1->addTab(c.caption);
        TabStrip1->setTabData(t, c.tabla);
    }

    PanelCentral = core::Poner(new QFrame(this), u("PanelCentral"), tw(120, 1140, 9975, 5430));
    static_cast<QFrame *>(PanelCentral)->setFrameShape(QFrame::StyledPanel);

    LstBibliotecas = core::Poner(new QTreeWidget(PanelCentral), u("LstBibliotecas"), tw(240, 120, 9495, 2415));
    LstBibliotecas->setRootIsDecorated(false);
    LstBibliotecas->setSelectionMode(QAbstractItemView::SingleSelection);
    LstBibliotecas->setAllColumnsShowFocus(true);
    LstBibliotecas->setSortingEnabled(false);
    LstBibliotecas->header()->setSectionsClickable(true);
    LstBibliotecas->installEventFilter(this);
    LstBibliotecas->viewport()->installEventFilter(this);

    EtEspere =
        core::Etiqueta(PanelCentral, u("EtEspere"), u("Espere un momento por favor..."), tw(3600, 1080, 3000, 255));
    EtEspere->hide();
    ProgBar = core::Poner(new QProgressBar(PanelCentral), u("ProgBar"), tw(240, 1380, 9495, 255));
    ProgBar->setTextVisible(false);
    ProgBar->hide();

    Picture1 = core::Poner(new QWidget(PanelCentral), u("Picture1"), tw(240, 2655, 9495, 2655));
    VScroll1 = core::Poner(new QScrollBar(Qt::Vertical, Picture1), u("VScroll1"), tw(9240, 0, 255, 2655));

    EtCamposReq = core::Etiqueta(Picture1, u("EtCamposReq"), u("* Campos Requeridos"), tw(0, 0, 1800, 255));
    QFont fr = core::Fuente(QStringLiteral("Tahoma"), 6.75, true);
    fr.setItalic(true);
    EtCamposReq->setFont(fr);
    QPalette pr = EtCamposReq->palette();
    pr.setColor(QPalette::WindowText, QColor(0, 0, 128));
    EtCamposReq->setPalette(pr);
    EtCamposReq->hide();

    // The floating search box, over the editor area.
    PicBusquedas = core::Poner(new QFrame(Picture1), u("PicBusquedas"), tw(1800, 240, 5520, 1980));
    PicBusquedas->setFrameShape(QFrame::Box);
    PicBusquedas->setAutoFillBackground(true);
    Label11 = core::Etiqueta(PicBusquedas, u("Label11"), u("Búsqueda en el Catálogo"), tw(0, 0, 5520, 300));
    Label11->setAutoFillBackground(true);
    QPalette pt = Label11->palette();
    pt.setColor(QPalette::Window, QColor(0, 0, 128));
    pt.setColor(QPalette::WindowText, Qt::white);
    Label11->setPalette(pt);
    Label11->installEventFilter(this);
    Label12 = core::Etiqueta(PicBusquedas, u("Label12"), u("X"), tw(5250, 0, 255, 300));
    Label12->setPalette(pt);
    Label12->installEventFilter(this);
    EtExpresion = core::Etiqueta(PicBusquedas, u("EtExpresion"), u("Expresión:"), tw(120, 480, 900, 255));
    TxtExpresion = core::Poner(new QLineEdit(PicBusquedas), u("TxtExpresion"), tw(1080, 450, 4200, 315));
    TxtExpresion->installEventFilter(this);
    EtEnCampo = core::Etiqueta(PicBusquedas, u("EtEnCampo"), u("en campo:"), tw(120, 900, 900, 255));
    CmbCampos = core::Poner(new QComboBox(PicBusquedas), u("CmbCampos"), tw(1080, 870, 2400, 315));
    ChkExacta =
        core::Poner(new QCheckBox(u("&Palabra Completa"), PicBusquedas), u("ChkExacta"), tw(3600, 900, 1800, 255));
    BtnBuscarSgte = Boton(PicBusquedas, "BtnBuscarSgte", u("&Buscar"), tw(1920, 1440, 1455, 375));
    BtnCancelarSgte = Boton(PicBusquedas, "BtnCancelarSgte", u("C&ancelar"), tw(3480, 1440, 1455, 375));
    PicBusquedas->hide();

    PanelSec = core::Poner(new core::MyFrame(this), u("PanelSec"), tw(10200, 780, 2025, 5790));
    BtnBiblioNuevo = Boton(PanelSec, "BtnBiblioNuevo", u("&Nuevo"), tw(240, 600, 1545, 420));
    BtnBiblioModificar = Boton(PanelSec, "BtnBiblioModificar", u("&Modificar"), tw(240, 1080, 1545, 420));
    BtnBiblioBorrar = Boton(PanelSec, "BtnBiblioBorrar", u("&Borrar"), tw(240, 1560, 1545, 420));
    BtnBiblioBuscar = Boton(PanelSec, "BtnBiblioBuscar", u("Bu&scar"), tw(240, 2040, 1545, 420));
    BtnBiblioReporte = Boton(PanelSec, "BtnBiblioReporte", u("R&eporte"), tw(240, 2520, 1545, 420));
    BtnBiblioReporte->hide();
    Line1 = core::Poner(new QFrame(PanelSec), u("Line1"), tw(120, 3120, 1785, 30));
    Line1->setFrameShape(QFrame::HLine);
    BtnBiblioGrabar = Boton(PanelSec, "BtnBiblioGrabar", u("G&uardar"), tw(240, 3300, 1545, 420));
    BtnBiblioCancelar = Boton(PanelSec, "BtnBiblioCancelar", u("C&ancelar"), tw(240, 3780, 1545, 420));
    BtnCerrar = Boton(this, "BtnCerrar", u("&Cerrar"), tw(10440, 7020, 1545, 420));

    crearFila(1);

    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int) {
        if (m_activado)
            TabStrip1_Click();
    });
    connect(LstBibliotecas->header(), &QHeaderView::sectionClicked, this, &FrmCatalogosOld::LstBibliotecas_ColumnClick);
    connect(VScroll1, &QScrollBar::valueChanged, this, &FrmCatalogosOld::VScroll1_Change);
    connect(BtnBiblioNuevo, &QAbstractButton::clicked, this, &FrmCatalogosOld::BtnBiblioNuevo_Click);
    connect(BtnBiblioModificar, &QAbstractButton::clicked, this, &FrmCatalogosOld::BtnBiblioModificar_Click);
    connect(BtnBiblioBorrar, &QAbstractButton::clicked, this, &FrmCatalogosOld::BtnBiblioBorrar_Click);
    connect(BtnBiblioBuscar, &QAbstractButton::clicked, this, &FrmCatalogosOld::BtnBiblioBuscar_Click);
    connect(BtnBiblioReporte, &QAbstractButton::clicked, this, &FrmCatalogosOld::BtnBiblioReporte_Click);
    connect(BtnBiblioGrabar, &QAbstractButton::clicked, this, &FrmCatalogosOld::BtnBiblioGrabar_Click);
    connect(BtnBiblioCancelar, &QAbstractButton::clicked, this, &FrmCatalogosOld::BtnBiblioCancelar_Click);
    connect(BtnCerrar, &QAbstractButton::clicked, this, &FrmCatalogosOld::BtnCerrar_Click);
    connect(BtnBuscarSgte, &QAbstractButton::clicked, this, &FrmCatalogosOld::BtnBuscarSgte_Click);
    connect(BtnCancelarSgte, &QAbstractButton::clicked, this, &FrmCatalogosOld::OcultarBusqueda);
    connect(TxtExpresion, &QLineEdit::returnPressed, this, &FrmCatalogosOld::BtnBuscarSgte_Click);
}

void FrmCatalogosOld::Form_Load()
{
    core::AplicarTemaPanel(PanelSec, u("Acciones disponibles"), false, false);
    core::AplicarTemaBotones(this);
    VScroll1->setRange(0, 3);
    VScroll1->setPageStep(1);
    VScroll1->setSingleStep(1);
    if (sesionMaintenance().UltimaTablaCatalogo.isEmpty())
        TabStrip1->setCurrentIndex(0);
    DTPicker1[1]->setDate(core::dialogos().Ahora().date());
    QString &modulo = shell::sesionShell().ModuloCatalogos;
    for (qint32 n : TabsQuitados(modulo))
        for (int t = 0; t < TabStrip1->count(); ++t)
            if (NumeroDeTabla(TabStrip1->tabData(t).toString()) == n) {
                TabStrip1->removeTab(t);
                break;
            }
}

void FrmCatalogosOld::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The activation runs once the window is on screen, inside its modal loop.
    if (!m_activado)
        QTimer::singleShot(0, this, &FrmCatalogosOld::Form_Activate);
}

void FrmCatalogosOld::Form_Activate()
{
    m_activado = true;
    m_activando = true;
    TabStrip1_Click();
    m_activando = false;
}

void FrmCatalogosOld::cerrarDatos()
{
    for (DatosCatalogo &d : m_datos)
        d.Cerrar();
}

DatosCatalogo &FrmCatalogosOld::datosActuales()
{
    const qint32 n = CatalogoActualNumero();
    return m_datos[n >= 1 && n <= NumCatalogos ? n : 0];
}

// ---------------------------------------------------------------- showing a catalogue

void FrmCatalogosOld::TabStrip1_Click()
{
    const int t = TabStrip1->currentIndex();
    if (t < 0)
        return;
    core::RelojMientras reloj;
    const QString tabla = TabStrip1->tabData(t).toString();
    const qint32 n = NumeroDeTabla(tabla);
    sesionMaintenance().CatalogoActual = QString::number(n);
    m_consultasRelacion = QVector<QString>(MaxColumnas + 1);
    m_ordenado = false;
    TabStrip1->setEnabled(false);
    if (n != CatGrupos && n != CatUsuarios)
        sesionMaintenance().UltimaTablaCatalogo = tabla;
    bool listo = true;
    if (!m_datos[n].Abierto()) {
        QString error;
        if (!m_datos[n].Abrir(n, error)) {
            // Without its data or its columns the catalogue cannot be shown.
            const QString estado = core::UltimoSQLSTATE();
            MostrarErrorGeneral(estado, core::DescripcionErrorSQL(error, estado));
            listo = false;
        }
        QCoreApplication::processEvents();
    }
    m_consultasRelacion = ConsultasRelacion(n);
    CrearCamposEdicion();
    DesactivarBtnBibliotecas();
    InicializaList();
    if (listo) {
        ActualizarList();
    } else {
        // Nothing of this catalogue to show or act on; the next showing tries again.
        MostrarRegistroSeleccionado();
        for (core::MyButton *b : {BtnBiblioNuevo, BtnBiblioModificar, BtnBiblioBorrar, BtnBiblioBuscar})
            b->setEnabled(false);
    }
    LstBibliotecas->viewport()->update();
    TabStrip1->setEnabled(!PicBusquedas->isVisible());
}

void FrmCatalogosOld::crearFila(int i)
{
    EtCampo[i] = core::Etiqueta(Picture1, u("EtCampo%1").arg(i), QString(), tw(IzqEtiqueta, 0, AnchoEtiqueta, 255));
    EtCampo[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TxtCampo[i] = core::Poner(new QLineEdit(Picture1), u("TxtCampo%1").arg(i), tw(IzqTexto, 0, 3135, AltoTexto));
    CmbRelacion[i] = core::Poner(new QComboBox(Picture1), u("CmbRelacion%1").arg(i), tw(IzqTexto, 0, 3135, AltoTexto));
    CmbRelacion[i]->setEditable(false);
    CmbRelacion[i]->hide();
    DTPicker1[i] = core::Poner(SelectorFecha(Picture1), u("DTPicker1%1").arg(i), tw(IzqTexto, 0, 1800, AltoTexto));
    DTPicker1[i]->hide();
    BtnExaminar[i] = Boton(Picture1, "", u("...."), tw(0, 0, 375, AltoTexto));
    BtnExaminar[i]->setObjectName(u("BtnExaminar%1").arg(i));
    BtnExaminar[i]->hide();
    connect(BtnExaminar[i], &QAbstractButton::clicked, this, [this, i] { BtnExaminar_Click(i); });
    PicBusquedas->raise();
}

void FrmCatalogosOld::destruirFila(int i)
{
    delete EtCampo.take(i);
    delete TxtCampo.take(i);
    delete CmbRelacion.take(i);
    delete DTPicker1.take(i);
    delete BtnExaminar.take(i);
}

void FrmCatalogosOld::CrearCamposEdicion()
{
    for (int i = EtCampo.size(); i >= 2; --i)
        destruirFila(i);
    DatosCatalogo &d = datosActuales();
    m_campos = EspecsCampos(d.Metadatos(), m_consultasRelacion);
    const int n = m_campos.size();
    QWidget *anterior = TxtCampo[1];
    for (int i = 2; i <= n; ++i) {
        crearFila(i);
        QWidget::setTabOrder(anterior, TxtCampo[i]);
        anterior = TxtCampo[i];
    }
    const int maximo = MaximoBarra(n);
    if (maximo < 0) {
        VScroll1->hide();
    } else {
        VScroll1->setMaximum(maximo);
        VScroll1->show();
    }
    for (int i = 1; i <= n; ++i) {
        const EspecCampo &c = m_campos[i - 1];
        QLineEdit *txt = TxtCampo[i];
        QLabel *et = EtCampo[i];
        txt->setText(QString());
        txt->setMaxLength(c.ancho > 0 ? c.ancho : 32767);
        txt->setEnabled(false);
        et->setEnabled(false);
        CmbRelacion[i]->setEnabled(false);
        CmbRelacion[i]->hide();
        DTPicker1[i]->hide();
        BtnExaminar[i]->hide();
        const int top = i * AltoTexto - 200;
        txt->setGeometry(tw(IzqTexto, top, c.anchoTwips, AltoTexto));
        et->setGeometry(tw(IzqEtiqueta, top + 15, AnchoEtiqueta, 255));
        et->setText(c.titulo);
        QFont f = et->font();
        f.setBold(c.requerido);
        et->setFont(f);
        QPalette p = et->palette();
        p.setColor(QPalette::WindowText, c.requerido ? QColor(0, 0, 128) : QColor(Qt::black));
        et->setPalette(p);
        if (c.foto) {
            BtnExaminar[i]->move(tw(IzqTexto + c.anchoTwips + 100), tw(top));
            BtnExaminar[i]->show();
        }
        if (c.editor == Editor::Combo) {
            txt->hide();
            QComboBox *cmb = CmbRelacion[i];
            cmb->setGeometry(tw(IzqTexto, top, c.anchoTwips, AltoTexto));
            cmb->show();
            et->show();
            cmb->clear();
            long cuenta = 0;
            QString error;
            core::Recordset rs = core::ExecuteSQLrs(m_consultasRelacion[i], cuenta, error);
            if (error.isEmpty())
                for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                    cmb->addItem(rs.Texto(QStringLiteral("descripcion")), rs.Campo(QStringLiteral("valor")).toInt());
                    QCoreApplication::processEvents();
                }
            if (cmb->count() > 0)
                cmb->setCurrentIndex(0);
        } else if (c.editor == Editor::Fecha) {
            txt->hide();
            et->show();
            DTPicker1[i]->move(tw(IzqTexto), tw(top));
            DTPicker1[i]->show();
            DTPicker1[i]->setEnabled(false);
        } else if (c.sinEditor) {
            et->hide();
            txt->hide();
        } else {
            et->show();
            txt->show();
        }
        QCoreApplication::processEvents();
    }
    if (n == 0) {
        // No columns known: row 1 stays, empty and hidden.
        for (QWidget *c : std::initializer_list<QWidget *>{EtCampo[1], TxtCampo[1], CmbRelacion[1], DTPicker1[1],
                                                           BtnExaminar[1], EtCamposReq})
            c->hide();
        TxtCampo[1]->clear();
    } else {
        const QRect r = TxtCampo[1]->geometry();
        EtCamposReq->move(r.x() + r.width() + tw(400), r.y());
        EtCamposReq->show();
        EtCamposReq->setEnabled(false);
    }
}

void FrmCatalogosOld::DesactivarBtnBibliotecas()
{
    for (int i : TxtCampo.keys()) {
        TxtCampo[i]->setEnabled(false);
        EtCampo[i]->setEnabled(false);
        CmbRelacion[i]->setEnabled(CmbRelacion[i]->isHidden());
        DTPicker1[i]->setEnabled(DTPicker1[i]->isHidden());
    }
    BtnBiblioGrabar->setEnabled(false);
    BtnBiblioCancelar->setEnabled(false);
    EtCamposReq->setEnabled(false);
    for (core::MyButton *b : {BtnBiblioNuevo, BtnBiblioModificar, BtnBiblioBorrar, BtnBiblioBuscar, BtnBiblioReporte})
        b->setEnabled(true);
}

void FrmCatalogosOld::ActivarBtnBibliotecas()
{
    for (int i : TxtCampo.keys()) {
        TxtCampo[i]->setEnabled(true);
        EtCampo[i]->setEnabled(true);
        CmbRelacion[i]->setEnabled(!CmbRelacion[i]->isHidden());
        DTPicker1[i]->setEnabled(!DTPicker1[i]->isHidden());
        BtnExaminar[i]->setEnabled(true);
    }
    BtnBiblioGrabar->setEnabled(true);
    BtnBiblioCancelar->setEnabled(true);
    EtCamposReq->setEnabled(true);
    for (core::MyButton *b : {BtnBiblioNuevo, BtnBiblioModificar, BtnBiblioBorrar, BtnBiblioBuscar, BtnBiblioReporte})
        b->setEnabled(false);
}

void FrmCatalogosOld::DeshabilitarBotones()
{
    for (core::MyButton *b :
         {BtnBiblioNuevo, BtnBiblioModificar, BtnBiblioBorrar, BtnBiblioBuscar, BtnBiblioReporte, BtnCerrar})
        b->setEnabled(false);
}

void FrmCatalogosOld::HabilitarBotones()
{
    for (core::MyButton *b :
         {BtnBiblioNuevo, BtnBiblioModificar, BtnBiblioBorrar, BtnBiblioBuscar, BtnBiblioReporte, BtnCerrar})
        b->setEnabled(true);
}

// ---------------------------------------------------------------- the list

void FrmCatalogosOld::InicializaList()
{
    const QList<ColumnaLista> columnas = ColumnasLista(CatalogoActualNumero());
    LstBibliotecas->clear();
    LstBibliotecas->setColumnCount(columnas.size());
    QStringList titulos;
    for (const ColumnaLista &c : columnas)
        titulos << c.titulo;
    LstBibliotecas->setHeaderLabels(titulos);
    QTreeWidgetItem *h = LstBibliotecas->headerItem();
    for (int k = 0; k < columnas.size(); ++k) {
        LstBibliotecas->setColumnWidth(k, tw(columnas[k].ancho > 0 ? columnas[k].ancho : 1440));
        h->setTextAlignment(k, columnas[k].centrada ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        h->setData(k, core::RolEtiqueta, 0);
    }
    LstBibliotecas->header()->setSortIndicatorShown(false);
}

void FrmCatalogosOld::ActualizarList()
{
    const qint32 n = CatalogoActualNumero();
    DatosCatalogo &d = datosActuales();
    const QList<ColumnaLista> columnas = ColumnasLista(n);
    LstBibliotecas->clear();
    DeshabilitarBotones();
    core::RelojMientras reloj;
    EtEspere->show();
    ProgBar->setMinimum(0);
    ProgBar->setValue(0);
    ProgBar->show();
    LstBibliotecas->setEnabled(false);
    LstBibliotecas->hide();

    QString error;
    if (!d.Requery(error)) {
        const QString estado = core::UltimoSQLSTATE();
        core::dialogos().Mensaje(u("Ocurrió el error num. ") + estado + CRLF + u("Motivo: ")
                                     + core::DescripcionErrorSQL(error, estado) + CRLF + u("[Rutina: ActualizarList]"),
                                 core::Botones::Aceptar, core::Icono::Critico);
        return;
    }
    core::Recordset &rs = d.Datos();
    const qint32 total = rs.RecordCount();
    if (total > 0) {
        ProgBar->setMaximum(total);
        qint32 cuenta = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            auto *item = new QTreeWidgetItem(CeldasFila(rs, columnas));
            for (int k = 0; k < columnas.size(); ++k)
                if (columnas[k].centrada)
                    item->setTextAlignment(k, Qt::AlignCenter);
            LstBibliotecas->addTopLevelItem(item);
            ProgBar->setValue(++cuenta);
            QCoreApplication::processEvents();
        }
    }
    if (m_ordenado)
        ordenarLista();
    EtEspere->hide();
    ProgBar->hide();
    LstBibliotecas->setEnabled(true);
    LstBibliotecas->show();
    HabilitarBotones();

    QTreeWidgetItem *elegido = nullptr;
    const qint32 clave = ClaveSeleccionadaActual();
    if (LstBibliotecas->topLevelItemCount() > 0 && clave > 0) {
        QString texto;
        const long pos = core::BuscarValorEnListView(clave, 1, LstBibliotecas, texto);
        if (pos > 0) {
            elegido = LstBibliotecas->topLevelItem(int(pos) - 1);
            LstBibliotecas->setCurrentItem(elegido);
            LstBibliotecas->scrollToItem(elegido);
            LstBibliotecas->setFocus();
        }
    }
    if (!elegido && LstBibliotecas->topLevelItemCount() > 0)
        LstBibliotecas->setCurrentItem(LstBibliotecas->topLevelItem(0));
    MostrarRegistroSeleccionado();
}

void FrmCatalogosOld::mostrarFila(int fila)
{
    core::Recordset &rs = datosActuales().Datos();
    rs.Mover(fila);
    for (int i = 1; i <= rs.FieldCount() && i <= m_campos.size(); ++i) {
        const QVariant valor = rs.Campo(i - 1);
        if (!CmbRelacion[i]->isHidden()) {
            // The entry of the row's own value: two libraries may share a name.
            const QString descripcion = rs.EsNulo(i - 1) ? QString() : DescripcionRelacion(i, valor);
            CmbRelacion[i]->setCurrentIndex(descripcion.isEmpty() ? -1 : CmbRelacion[i]->findData(valor.toInt()));
        } else if (!DTPicker1[i]->isHidden()) {
            PonerFecha(DTPicker1[i], valor);
        } else {
            TxtCampo[i]->setText(core::vb::Trim(rs.Texto(i - 1)));
        }
    }
}

void FrmCatalogosOld::MostrarRegistroSeleccionado()
{
    DatosCatalogo &d = datosActuales();
    if (d.Datos().RecordCount() == 0) {
        for (int i : TxtCampo.keys()) {
            TxtCampo[i]->setText(QString());
            DTPicker1[i]->setDate(SinFecha);
        }
        return;
    }
    QTreeWidgetItem *item = LstBibliotecas->currentItem();
    if (!item)
        return;
    const int fila = d.FilaDeLlave(item->text(1));
    if (fila < 0) {
        core::dialogos().Mensaje(u("No se encontró el registro seleccionado"), core::Botones::Aceptar,
                                 core::Icono::Critico);
        return;
    }
    mostrarFila(fila);
}

void FrmCatalogosOld::LstBibliotecas_Click()
{
    DatosCatalogo &d = datosActuales();
    if (d.Datos().RecordCount() == 0) {
        PonerClaveSeleccionada(-1);
        return;
    }
    QTreeWidgetItem *item = LstBibliotecas->currentItem();
    if (!item || !item->isSelected())
        return;
    MostrarRegistroSeleccionado();
    PonerClaveSeleccionada(qint32(core::vb::Val(item->text(1))));
}

QString FrmCatalogosOld::DescripcionRelacion(int fila, const QVariant &valor)
{
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(m_consultasRelacion.value(fila), cuenta, error);
    if (!error.isEmpty())
        return {};
    const QString buscado = valor.toString();
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        if (rs.Texto(QStringLiteral("valor")) == buscado)
            return rs.Texto(QStringLiteral("descripcion"));
    return {};
}

void FrmCatalogosOld::LstBibliotecas_ColumnClick(int columna)
{
    QTreeWidgetItem *h = LstBibliotecas->headerItem();
    int direccion = h->data(columna, core::RolEtiqueta).toInt();
    if (columna == m_columnaOrden) {
        direccion = ~direccion;
        h->setData(columna, core::RolEtiqueta, direccion);
    }
    m_descendente = direccion != 0;
    m_columnaOrden = columna;
    m_ordenado = true;
    ordenarLista();
}

void FrmCatalogosOld::ordenarLista()
{
    QTreeWidgetItem *actual = LstBibliotecas->currentItem();
    QList<QTreeWidgetItem *> filas;
    while (LstBibliotecas->topLevelItemCount() > 0)
        filas.append(LstBibliotecas->takeTopLevelItem(0));
    const int c = m_columnaOrden;
    std::stable_sort(filas.begin(), filas.end(), [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        const int r = QString::compare(a->text(c), b->text(c), Qt::CaseInsensitive);
        return m_descendente ? r > 0 : r < 0;
    });
    LstBibliotecas->addTopLevelItems(filas);
    LstBibliotecas->header()->setSortIndicator(c, m_descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    LstBibliotecas->header()->setSortIndicatorShown(true);
    if (actual)
        LstBibliotecas->setCurrentItem(actual);
}

void FrmCatalogosOld::VScroll1_Change()
{
    const int desplazamiento = VScroll1->value() - VScroll1->minimum();
    for (int i : TxtCampo.keys()) {
        const int top = (AltoTexto + 5) * (i - desplazamiento) - 5;
        TxtCampo[i]->move(TxtCampo[i]->x(), tw(top));
        EtCampo[i]->move(EtCampo[i]->x(), tw(top));
        CmbRelacion[i]->move(CmbRelacion[i]->x(), tw(top));
        DTPicker1[i]->move(DTPicker1[i]->x(), tw(top));
        BtnExaminar[i]->move(BtnExaminar[i]->x(), tw(top));
        EtCamposReq->move(EtCamposReq->x(), tw(top - 50));
    }
}

// ---------------------------------------------------------------- the search box

void FrmCatalogosOld::BtnBiblioBuscar_Click()
{
    TxtExpresion->clear();
    PicBusquedas->show();
    PicBusquedas->raise();
    TxtExpresion->setFocus();
    CmbCampos->clear();
    QTreeWidgetItem *h = LstBibliotecas->headerItem();
    for (int k = 0; k < LstBibliotecas->columnCount(); ++k)
        CmbCampos->addItem(h->text(k), k + 1);
    if (CmbCampos->count() > 0)
        CmbCampos->setCurrentIndex(0);
    TabStrip1->setEnabled(false);
}

void FrmCatalogosOld::OcultarBusqueda()
{
    PicBusquedas->hide();
    TabStrip1->setEnabled(true);
}

void FrmCatalogosOld::BtnBuscarSgte_Click()
{
    if (TxtExpresion->text().isEmpty()) {
        core::dialogos().Mensaje(u("Por favor, introduzca información en el campo \"Expresión\""),
                                 core::Botones::Aceptar, core::Icono::Critico);
        TxtExpresion->setFocus();
        return;
    }
    const int r = BuscarElementoList(LstBibliotecas, TxtExpresion->text(), qMax(0, CmbCampos->currentIndex()),
                                     ChkExacta->isChecked());
    if (r > 0) {
        LstBibliotecas->setCurrentItem(LstBibliotecas->topLevelItem(r - 1));
        LstBibliotecas->setFocus();
        LstBibliotecas_Click();
    } else {
        core::dialogos().Mensaje(u("No se encontró el elemento de búsqueda, por favor intente nuevamente cambiando "
                                   "el parámetro de búsqueda"),
                                 core::Botones::Aceptar, core::Icono::Critico);
    }
}

int FrmCatalogosOld::BuscarElementoList(QTreeWidget *lista, const QString &texto, int columna, bool completa)
{
    QStringList textos;
    for (int f = 0; f < lista->topLevelItemCount(); ++f)
        textos << lista->topLevelItem(f)->text(columna);
    QTreeWidgetItem *actual = lista->currentItem();
    const int seleccionada = actual && actual->isSelected() ? lista->indexOfTopLevelItem(actual) : -1;
    const int r = maintenance::BuscarElementoList(textos, seleccionada, texto, completa);
    if (r > 0)
        lista->scrollToItem(lista->topLevelItem(r - 1));
    lista->clearSelection();
    lista->setCurrentItem(nullptr);
    return r;
}

// ---------------------------------------------------------------- events

bool FrmCatalogosOld::eventFilter(QObject *o, QEvent *e)
{
    if (o == LstBibliotecas->viewport() && e->type() == QEvent::MouseButtonRelease) {
        LstBibliotecas_Click();
    } else if (o == LstBibliotecas && e->type() == QEvent::KeyRelease) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool sinModificador = !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (sinModificador
            && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space
                || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down))
            LstBibliotecas_Click();
    } else if (o == Label12 && e->type() == QEvent::MouseButtonRelease) {
        OcultarBusqueda();
    } else if (o == TxtExpresion && e->type() == QEvent::MouseButtonRelease) {
        core::SeleccionarTextoCompleto(TxtExpresion);
    } else if (o == Label11 && e->type() == QEvent::MouseButtonPress) {
        m_arrastre = static_cast<QMouseEvent *>(e)->position().toPoint();
    } else if (o == Label11 && e->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
        PicBusquedas->move(PicBusquedas->pos() + p - m_arrastre);
    }
    return QDialog::eventFilter(o, e);
}

void FrmCatalogosOld::reject()
{
    if (PicBusquedas->isVisible()) {
        OcultarBusqueda();
        return;
    }
    cerrarDatos();
    QDialog::reject();
}

// ---------------------------------------------------------------- editing rows

QList<ValorCampo> FrmCatalogosOld::valoresEditores() const
{
    QList<ValorCampo> r;
    for (int i = 1; i <= m_campos.size(); ++i) {
        ValorCampo v;
        v.texto = TxtCampo[i]->text();
        const QDate f = DTPicker1[i]->date();
        v.hayFecha = f.isValid() && f != SinFecha;
        v.fecha = f.toString(QStringLiteral("yyyy-MM-dd"));
        v.comboElegido = CmbRelacion[i]->currentIndex() >= 0;
        v.comboDato = CmbRelacion[i]->currentData().toInt();
        r << v;
    }
    return r;
}

void FrmCatalogosOld::BtnBiblioNuevo_Click()
{
    for (QLineEdit *t : TxtCampo)
        t->clear();
    sesionMaintenance().ModificandoCatalogo = false;
    ActivarBtnBibliotecas();
    TxtCampo[1]->setFocus();
}

void FrmCatalogosOld::BtnBiblioModificar_Click()
{
    if (LstBibliotecas->topLevelItemCount() == 0)
        return;
    LstBibliotecas->setEnabled(false);
    TabStrip1->setEnabled(false);
    ActivarBtnBibliotecas();
    sesionMaintenance().ModificandoCatalogo = true;
}

void FrmCatalogosOld::BtnBiblioCancelar_Click()
{
    LstBibliotecas->setEnabled(true);
    TabStrip1->setEnabled(true);
    bool termina = true;
    if (!TxtCampo[1]->text().isEmpty())
        termina = core::dialogos().Mensaje(u("La información aún no es guardada") + CRLF + QString(10, QLatin1Char(' '))
                                               + u("¿ Desea cancelar ?"),
                                           core::Botones::SiNo, core::Icono::Pregunta)
                  == core::Respuesta::Si;
    if (termina)
        DesactivarBtnBibliotecas();
    LstBibliotecas->setFocus();
    if (termina)
        LstBibliotecas_Click();
}

bool FrmCatalogosOld::ValidarCamposRequeridos()
{
    const int a = PrimerCampoInvalido(m_campos, valoresEditores());
    if (a < 0)
        return true;
    const int i = a + 1;
    core::dialogos().Mensaje(MensajeCampoRequerido(EtCampo[i]->text()), core::Botones::Aceptar, core::Icono::Critico);
    if (m_campos[a].editor == Editor::Combo)
        CmbRelacion[i]->setFocus();
    else
        core::SeleccionarTextoCompleto(TxtCampo[i]);
    return false;
}

void FrmCatalogosOld::BtnBiblioGrabar_Click()
{
    auto &sesion = core::sesion();
    if (sesion.UsuarioSesion.isEmpty())
        sesion.UsuarioSesion = sesion.UsuarioActual;
    LstBibliotecas->setEnabled(true);
    TabStrip1->setEnabled(true);
    if (!ValidarCamposRequeridos())
        return;
    const qint32 n = CatalogoActualNumero();
    DatosCatalogo &d = datosActuales();
    if (sesionMaintenance().ModificandoCatalogo) {
        QTreeWidgetItem *item = LstBibliotecas->currentItem();
        Sentencia s;
        if (!item || !item->isSelected()) {
            ErrorSinFilaElegida();
            return;
        }
        if (!SentenciaCambio(n, valoresEditores(), item->text(1), s)) {
            ErrorCatalogoSinEdicion();
            return;
        }
        if (EjecutarCambio(s) == Resultado::Hecho) {
            DesactivarBtnBibliotecas();
            ActualizarList();
            LstBibliotecas->viewport()->update();
            core::dialogos().Mensaje(u("El registro se ha modificado satisfactoriamente!!!"), core::Botones::Aceptar,
                                     core::Icono::Informacion);
        }
        sesionMaintenance().ModificandoCatalogo = false;
    } else {
        const QVariantList valores = ValoresNuevaFila(m_campos, valoresEditores(), sesion.UsuarioSesion);
        const Resultado r = AgregarFila(d, valores);
        if (r == Resultado::Rechazado)
            core::SeleccionarTextoCompleto(TxtCampo[1]);
        if (r != Resultado::Hecho)
            return;
        core::dialogos().Mensaje(u("El registro ha sido guardado satisfactoriamente!!!"), core::Botones::Aceptar,
                                 core::Icono::Informacion);
    }
    DesactivarBtnBibliotecas();
    ActualizarList();
    QCoreApplication::processEvents();
}

void FrmCatalogosOld::BtnBiblioBorrar_Click()
{
    if (LstBibliotecas->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *item = LstBibliotecas->currentItem();
    if (!item || !item->isSelected()) {
        ErrorSinFilaElegida();
        return;
    }
    const qint32 n = CatalogoActualNumero();
    Sentencia s;
    if (!SentenciaBorrado(n, item->text(1), s)) {
        ErrorCatalogoSinEdicion();
        return;
    }
    if (core::dialogos().Mensaje(PreguntaBorrado(n, item->text(0)), core::Botones::SiNo, core::Icono::Pregunta)
        != core::Respuesta::Si)
        return;
    long filas = 0;
    if (EjecutarBorrado(s, filas) != Resultado::Hecho)
        return;
    ActualizarList();
    core::dialogos().Mensaje(u("Fueron eliminados \"") + QString::number(filas) + u("\" registros"),
                             core::Botones::Aceptar, core::Icono::Informacion, u("Registro eliminado"));
}

void FrmCatalogosOld::BtnCerrar_Click()
{
    TabStrip1->setEnabled(true);
    if (PicBusquedas->isVisible()) {
        PicBusquedas->hide();
        return;
    }
    LstBibliotecas->setEnabled(true);
    cerrarDatos();
    QDialog::reject();
}

void FrmCatalogosOld::BtnExaminar_Click(int indice)
{
    const QString archivo = core::dialogos().GuardarArchivo(
        QString(), QString(), u("Archivos jpg (*.jpg);;Archivos bmp (*.bmp);;Archivos gif (*.gif)"));
    // A cancelled dialog gives the name chosen last.
    if (!archivo.isEmpty())
        m_ultimoArchivo = archivo;
    TxtCampo[indice]->setText(m_ultimoArchivo);
}

}  // namespace q9::maintenance::ui
