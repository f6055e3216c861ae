#include "shell/ui/frm_monitor.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listview.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "shell/enlace_estaciones.h"
#include "shell/ui/enlace_estaciones.h"
#include "shell/ui/estilo.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

namespace q9::shell::ui {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::tw;

namespace {
QPointer<frmMonitor> g_monitor;
const QString TituloServicios = QStringLiteral("[Módulo de Servicios]");
}  // namespace

frmMonitor *Monitor(bool cargar)
{
    if (!g_monitor && cargar)
        g_monitor = new frmMonitor;
    return g_monitor;
}

frmMonitor::frmMonitor()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMonitor"));
    setWindowTitle(QStringLiteral("Monitoreo"));
    setFixedSize(tw(11070), tw(8775));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    ImgCabecera = new QLabel(this);
    ImgCabecera->setObjectName(QStringLiteral("ImgCabecera"));
    ImgCabecera->setGeometry(tw(0, 0, 11070, 795));
    ImgCabecera->setPixmap(Cabecera(ImgCabecera->size()));
    auto panel = [](QWidget *padre, const char *nombre, const QRect &r, const QString &titulo) {
        auto *p = new core::MyFrame(padre);
        p->setObjectName(QString::fromLatin1(nombre));
        p->setGeometry(r);
        core::AplicarTemaPanel(p, titulo, false, false);
        return p;
    };
    PanelContenedor = panel(this, "PanelContenedor", tw(120, 900, 10830, 7755), QString());
    FrameOpciones =
        panel(PanelContenedor, "FrameOpciones", tw(120, 120, 7335, 4335), QStringLiteral("Listado de Computadoras"));
    ListPC = new QTreeWidget(FrameOpciones);
    ListPC->setObjectName(QStringLiteral("ListPC"));
    ListPC->setGeometry(tw(120, 480, 7095, 3735));
    ListPC->setRootIsDecorated(false);
    FrameRegistro = panel(PanelContenedor, "FrameRegistro", tw(7575, 120, 3135, 4335), QStringLiteral("Acciones"));
    auto boton = [this](const char *nombre, const QString &texto, int arriba) {
        auto *b = new core::MyButton(texto, FrameRegistro);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setGeometry(tw(240, arriba, 2655, 495));
        return b;
    };
    BtnConectar = boton("BtnConectar", QStringLiteral("Conectar"), 600);
    BtnHabilitar = boton("BtnHabilitar", QStringLiteral("Habilitar"), 1320);
    BtnInhabilitar = boton("BtnInhabilitar", QStringLiteral("Inhabilitar"), 2040);
    BtnMensaje = boton("BtnMensaje", QStringLiteral("Enviar Mensaje"), 2760);
    BtnCerrar = boton("BtnCerrar", QStringLiteral("Cerrar"), 3480);
    FrmOpciones = panel(PanelContenedor, "FrmOpciones", tw(120, 4575, 10590, 2655), QStringLiteral("Ligas Activas"));
    List1 = new QListWidget(FrmOpciones);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(tw(120, 480, 10350, 2055));
    EtPuerto = new QLabel(QStringLiteral("Puerto Utilizado:"), PanelContenedor);
    EtPuerto->setObjectName(QStringLiteral("EtPuerto"));
    EtPuerto->setGeometry(tw(240, 7320, 1800, 255));
    lblPuertoActivo = new QLabel(PanelContenedor);
    lblPuertoActivo->setObjectName(QStringLiteral("lblPuertoActivo"));
    lblPuertoActivo->setGeometry(tw(2100, 7320, 1800, 255));
    Frame2 = new QWidget(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setToolTip(QStringLiteral("El contenido de este frame es unicamente de respaldo, no se ve en ejecucion"));
    Frame2->hide();
    Frame2->setGeometry(tw(120, 900, 10830, 4335));
    lblToolTip = new QLabel(Frame2);
    lblToolTip->setObjectName(QStringLiteral("lblToolTip"));
    lblToolTip->hide();
    Picture1 = new QWidget(Frame2);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(tw(120, 600, 10200, 3615));
    lblItem << new QLabel(Picture1);
    lblItem[0]->setObjectName(QStringLiteral("lblItem"));
    VScroll1 = new QScrollBar(Qt::Vertical, Frame2);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(tw(10350, 600, 255, 3615));
    const char *cabeceras[] = {"Num.", "Conexión", "Estado", "Num. de Cuenta"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new core::MyButton(QString::fromUtf8(cabeceras[i]), Frame2);
        b->setObjectName(QStringLiteral("cmdCabecera%1").arg(i));
        b->setGeometry(tw(120 + i * 2550, 240, 2550, 315));
    }
    const struct {
        const char *nombre;
        QString texto, mensaje;
    } menu[] = {{"mnuSesion", QStringLiteral("Cerrar Sesión"), QStringLiteral("|SESION_PC|")},
                {"mnuReiniciar", QStringLiteral("Reiniciar Equipo"), QStringLiteral("|REINICIAR_PC|")},
                {"mnuApagar", QStringLiteral("Apagar Equipo"), QStringLiteral("|APAGAR_PC|")}};
    for (const auto &m : menu) {
        auto *a = new QAction(m.texto, this);
        a->setObjectName(QString::fromLatin1(m.nombre));
        mnuConfigurar << a;
        const QString mensaje = m.mensaje;
        connect(a, &QAction::triggered, this, [mensaje] {
            if (EnlaceEstaciones *e = EnlaceBarra())
                e->Enviar(estadoEnlace().PCSeleccionada, mensaje);
        });
    }
    tmrMuestraUrls = new QTimer(this);
    tmrMuestraUrls->setObjectName(QStringLiteral("tmrMuestraUrls"));
    tmrMuestraUrls->setInterval(500);
    tmrMuestraPantalla = new QTimer(this);
    tmrMuestraPantalla->setObjectName(QStringLiteral("tmrMuestraPantalla"));
    tmrMuestraPantalla->setInterval(2000);
    connect(tmrMuestraUrls, &QTimer::timeout, this, &frmMonitor::tmrMuestraUrls_Timer);
    connect(tmrMuestraPantalla, &QTimer::timeout, this, &frmMonitor::tmrMuestraPantalla_Timer);
    connect(BtnConectar, &QAbstractButton::clicked, this, &frmMonitor::Conectar_Click);
    connect(BtnHabilitar, &QAbstractButton::clicked, this, [this] { Habilitar_Click(true); });
    connect(BtnInhabilitar, &QAbstractButton::clicked, this, [this] { Habilitar_Click(false); });
    connect(BtnMensaje, &QAbstractButton::clicked, this, [this] {
        // The message window belongs to the services module.
        cajaError(QStringLiteral("Botón Mensaje"), 429, QStringLiteral("No se encontró la ventana de mensajes"));
    });
    connect(BtnCerrar, &QAbstractButton::clicked, this, &QWidget::close);
    connect(ListPC, &QTreeWidget::itemClicked, this, &frmMonitor::ListPC_Click);
    connect(ListPC, &QTreeWidget::itemDoubleClicked, this, &frmMonitor::MostrarPantalla);
    ListPC->header()->setSectionsClickable(true);
    connect(ListPC->header(), &QHeaderView::sectionClicked, this, [this](int c) { core::OrdenarListView(ListPC, c); });
    ListPC->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListPC, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QTreeWidgetItem *i = ListPC->currentItem();
        if (i && i->text(1).contains(QStringLiteral("Conectado"))
            && !i->text(1).contains(QStringLiteral("Desconectado")))
            QMenu::exec(mnuConfigurar, ListPC->viewport()->mapToGlobal(p));
    });
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmMonitor::List1_DblClick);
    core::AplicarTemaBotones(this);

    // Load.
    for (QWidget *b : {static_cast<QWidget *>(BtnConectar), static_cast<QWidget *>(BtnHabilitar),
                       static_cast<QWidget *>(BtnInhabilitar), static_cast<QWidget *>(BtnMensaje)})
        b->setEnabled(false);
    long n = 0;
    QString e;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT puerto, vecesautop FROM servicios.configuracion WHERE habilitado='true'"), n, e);
    if (rs.valido() && !rs.Eof())
        lblPuertoActivo->setText(rs.Texto(QStringLiteral("puerto")));
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

bool frmMonitor::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void frmMonitor::cajaError(const QString &lugar, int numero, const QString &descripcion)
{
    dialogos().Mensaje(QStringLiteral("Ocurrio el error ") + QString::number(numero) + QStringLiteral(": ")
                           + descripcion + QStringLiteral(" en Formulario Monitor[") + lugar + QStringLiteral("] : "),
                       Botones::Aceptar, Icono::Critico, TituloServicios);
}

int frmMonitor::ItemsMarcados() const
{
    int n = 0;
    for (int i = 1; i < lblItem.size(); ++i)
        if (lblItem[i]->palette().color(QPalette::Window) == palette().color(QPalette::Highlight))
            ++n;
    return n;
}

void frmMonitor::ConfigurarLista()
{
    const int alto = lblItem[0]->height() > 0 ? lblItem[0]->height() : tw(315);
    const int caben = Picture1->height() / alto;
    const int etiquetas = int(lblItem.size()) - 1;
    VScroll1->setVisible(etiquetas > caben);
    if (etiquetas > caben) {
        VScroll1->setMaximum(etiquetas - caben);
        VScroll1->setSingleStep(1);
        VScroll1->setPageStep(10);
    }
}

int frmMonitor::filaSeleccionada() const
{
    const QTreeWidgetItem *i = ListPC->currentItem();
    return i && i->isSelected() ? ListPC->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(i)) + 1 : 0;
}

void frmMonitor::Form_Activate()
{
    ListPC->clear();
    ListPC->setColumnCount(4);
    ListPC->setHeaderLabels(
        {QStringLiteral("PC"), QStringLiteral("Conexión"), QStringLiteral("Estado"), QStringLiteral("No. de Cta.")});
    const int anchos[] = {700, 2000, 1500, 2900};
    for (int c = 0; c < 4; ++c)
        ListPC->setColumnWidth(c, tw(anchos[c]));
    QCoreApplication::processEvents();
    long n = 0;
    QString e;
    core::Recordset cuenta =
        core::ExecuteSQLrs(QStringLiteral("SELECT COUNT(*) as cuantos FROM catalogos.computadoras"), n, e);
    NumComputadoras = cuenta.valido() && !cuenta.Eof() ? cuenta.Campo(0).toLongLong() : 0;
    core::Recordset filas;
    if (NumComputadoras > 0)
        filas =
            core::ExecuteSQLrs(QStringLiteral("SELECT * FROM catalogos.computadoras ORDER BY idcomputadora ASC"), n, e);
    if (NumComputadoras <= 0 || !filas.valido()) {
        dialogos().Mensaje(QStringLiteral("Aún no existen computadoras registradas en el catálogo."), Botones::Aceptar,
                           Icono::Exclamacion, TituloServicios);
        return;
    }
    EnlaceEstaciones *enlace = EnlaceBarra();
    for (int k = 1; !filas.Eof(); ++k, filas.MoveNext()) {
        auto *fila = new QTreeWidgetItem(ListPC);
        const QString id = filas.Texto(QStringLiteral("idcomputadora"));
        fila->setText(0, id);
        const QString estado = estadoEnlace().NombresEstadoSocket[enlace ? enlace->Estado(k) : 0];
        fila->setText(1, estado);
        fila->setTextAlignment(1, Qt::AlignCenter);
        fila->setForeground(1, estado == QLatin1String("Conectado       ")   ? QColor(Qt::blue)
                               : estado == QLatin1String("Desconectado    ") ? QColor(Qt::red)
                                                                             : QColor(255, 102, 0));
        if (filas.Campo(QStringLiteral("disponible")).toInt() == 1) {
            fila->setText(2, QStringLiteral("Disponible"));
        } else {
            fila->setText(2, QStringLiteral("Prestada"));
            core::Recordset p = core::ExecuteSQLrsParams(
                QStringLiteral("SELECT no_cuenta,idcomputadora FROM servicios.prestamos WHERE tipoprestamo=0 AND "
                               "idcomputadora=$1"),
                {id.toLongLong()}, n, e);
            if (p.valido() && !p.Eof())
                fila->setText(3, p.Texto(QStringLiteral("no_cuenta")));
        }
        fila->setTextAlignment(2, Qt::AlignCenter);
        fila->setTextAlignment(3, Qt::AlignCenter);
        QCoreApplication::processEvents();
    }
    ConfigurarLista();
    Conectar_Click();
}

void frmMonitor::Conectar_Click()
{
    if (EnlaceEstaciones *e = EnlaceBarra())
        for (int k = 1; k <= NumComputadoras; ++k) {
            e->Conectar(k);
            QCoreApplication::processEvents();
        }
}

void frmMonitor::Habilitar_Click(bool habilitar)
{
    if (ListPC->topLevelItemCount() == 0)
        return;
    const int k = filaSeleccionada();
    if (k <= 0) {
        dialogos().Mensaje(QStringLiteral("Seleccione al menos una PC de la lista"), Botones::Aceptar,
                           Icono::Informacion, TituloServicios);
        return;
    }
    if (EnlaceEstaciones *e = EnlaceBarra())
        e->Enviar(k, habilitar ? QStringLiteral("|ENABLE_PC|") : QStringLiteral("|DISABLE_PC|"));
    dialogos().Mensaje(habilitar ? QStringLiteral("¡Computadora habilitada de manera exitosa!")
                                 : QStringLiteral("¡Computadora inhabilitada de manera exitosa!"),
                       Botones::Aceptar, Icono::Informacion, TituloServicios);
}

void frmMonitor::ListPC_Click()
{
    if (ListPC->topLevelItemCount() == 0)
        return;
    estadoEnlace().PCSeleccionada = filaSeleccionada();
    EnlaceEstaciones *e = EnlaceBarra();
    const bool enviado = e && e->Enviar(estadoEnlace().PCSeleccionada, QStringLiteral("|GET_URL|"));
    if (enviado) {
        tmrMuestraUrls->start();
        List1->addItem(QString());
        BtnConectar->setEnabled(false);
        BtnHabilitar->setEnabled(true);
        BtnInhabilitar->setEnabled(true);
        BtnMensaje->setEnabled(true);
        return;
    }
    BtnConectar->setEnabled(true);
    BtnHabilitar->setEnabled(false);
    BtnInhabilitar->setEnabled(false);
    BtnMensaje->setEnabled(false);
    dialogos().Mensaje(QStringLiteral("No se ha establecido la conexión con el cliente, espere a que el estado de la "
                                      "conexión sea: \"Conectado\"."),
                       Botones::Aceptar, Icono::Exclamacion, TituloServicios);
}

void frmMonitor::MostrarPantalla()
{
    const int k = filaSeleccionada();
    if (k < 1) {
        dialogos().Mensaje(QStringLiteral("Seleccione solo un elemento de la lista"), Botones::Aceptar,
                           Icono::Informacion, QStringLiteral("Mostrar Pantalla"));
        return;
    }
    PCPantalla = k;
    EnlaceEstaciones *e = EnlaceBarra();
    if (e && e->Estado(k) == 7) {
        e->Enviar(k, QStringLiteral("|GET_SCREEN|"));
        e->Enviar(k, QStringLiteral("|GET_SCREEN|"));
        tmrMuestraUrls->stop();
        estadoEnlace().PantallaCompleta = false;
        // The screen viewer belongs to the services module.
        cajaError(QStringLiteral("ListPC_DblClick"), 429, QStringLiteral("No se encontró el visor de pantalla"));
        return;
    }
    dialogos().Mensaje(QStringLiteral("Se ha perdido la conexión"), Botones::Aceptar, Icono::Informacion,
                       TituloServicios);
    estadoEnlace().PantallaCompleta = false;
    tmrMuestraPantalla->stop();
}

void frmMonitor::tmrMuestraUrls_Timer()
{
    EnlaceEstaciones *e = EnlaceBarra();
    if (e && e->Estado(estadoEnlace().PCSeleccionada) == 7)
        e->Enviar(estadoEnlace().PCSeleccionada, QStringLiteral("|GET_URL|"));
}

void frmMonitor::tmrMuestraPantalla_Timer()
{
    EnlaceEstaciones *e = EnlaceBarra();
    if (!e || e->Estado(PCPantalla) != 7) {
        dialogos().Mensaje(QStringLiteral("Se ha perdido la conexión con la PC"));
        estadoEnlace().PantallaCompleta = false;
        tmrMuestraPantalla->stop();
        return;
    }
    e->Enviar(PCPantalla, QStringLiteral("|GET_SCREEN|"));
    estadoEnlace().PantallaCompleta = false;
}

void frmMonitor::List1_DblClick()
{
    const QListWidgetItem *i = List1->currentItem();
    // The address goes nowhere in this module: opening links is the services module's.
    if (i && i->text().contains(QStringLiteral("http://")))
        Q_UNUSED(i->text().section(QLatin1Char('-'), 0, 0));
}

void frmMonitor::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->key() == Qt::Key_F4) {
        MostrarPantalla();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmMonitor::mouseMoveEvent(QMouseEvent *e)
{
    lblToolTip->hide();
    tmrMuestraUrls->stop();
    QDialog::mouseMoveEvent(e);
}

}  // namespace q9::shell::ui
