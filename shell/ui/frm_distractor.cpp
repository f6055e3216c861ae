#include "shell/ui/frm_distractor.h"

#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "shell/normalizaciones.h"
#include "shell/sesion_shell.h"
#include "shell/ui/estilo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace q9::shell::ui {

using core::tw;

namespace {

// A fixed dialog border without a control box: no close, minimise or maximise button.
constexpr Qt::WindowFlags BordeFijo =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

QPixmap fondoDegradado(const QSize &tamano, const QColor &arriba, const QColor &abajo)
{
    QPixmap p(tamano);
    QPainter g(&p);
    QLinearGradient d(0, 0, 0, tamano.height());
    d.setColorAt(0, arriba);
    d.setColorAt(1, abajo);
    g.fillRect(p.rect(), d);
    return p;
}

QLabel *fondo(QWidget *padre, const char *nombre, const QRect &r, const QColor &arriba, const QColor &abajo)
{
    auto *l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setGeometry(r);
    l->setPixmap(fondoDegradado(r.size(), arriba, abajo));
    return l;
}

AvanceActualizacion avanceDe(QProgressBar *barra, QLabel *estatus)
{
    AvanceActualizacion a;
    a.barra = [barra](int valor, int maximo) {
        barra->setMaximum(maximo);
        barra->setValue(qMin(valor, maximo));
    };
    if (estatus)
        a.estatus = [estatus](const QString &t) { estatus->setText(t); };
    return a;
}

void centrar(QWidget *w)
{
    if (const QScreen *s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

}  // namespace

FrmDistractor::FrmDistractor() : QDialog(nullptr, BordeFijo)
{
    setObjectName(QStringLiteral("FrmDistractor"));
    setWindowTitle(QStringLiteral("Actualización del sistema"));
    setFixedSize(tw(5535), tw(2235));
    setModal(true);
    imgFondo = fondo(this, "imgFondo", rect(), Color(0xF2E6DA), Color(0xB48C64));
    PanelCentral = new core::MyFrame(this);
    PanelCentral->setObjectName(QStringLiteral("PanelCentral"));
    PanelCentral->setGeometry(tw(120, 120, 5295, 1995));
    EtMsg = new QLabel(QStringLiteral("Espere un momento, se está ejecutando un proceso de actualización, no es "
                                      "necesario cerrar esta interfaz, se cerrara automaticamente al finalizar la "
                                      "actividad..."),
                       PanelCentral);
    EtMsg->setObjectName(QStringLiteral("EtMsg"));
    EtMsg->setWordWrap(true);
    EtMsg->setGeometry(tw(240, 480, 4815, 855));
    PgBar = new QProgressBar(PanelCentral);
    PgBar->setObjectName(QStringLiteral("PgBar"));
    PgBar->setGeometry(tw(240, 1440, 4815, 255));
    PgBar->setTextVisible(false);
    Tmr = new QTimer(this);
    Tmr->setObjectName(QStringLiteral("Tmr"));
    Tmr->setInterval(500);
    connect(Tmr, &QTimer::timeout, this, &FrmDistractor::Tmr_Timer);
    core::AplicarTemaPanel(PanelCentral, QStringLiteral("Proceso de actualización"), false, false);
    centrar(this);
    Tmr->start();
}

void FrmDistractor::Tmr_Timer()
{
    Tmr->stop();
    const int modo = sesionShell().ModoActualizacion;
    setWindowTitle(QStringLiteral("Actualización del sistema ") + QString::number(modo));
    EjecutarModoActualizacion(modo, avanceDe(PgBar, nullptr));
    m_terminado = true;
    accept();
}

void FrmDistractor::keyPressEvent(QKeyEvent *e)
{
    // No key closes it: it closes itself when its run is over.
    e->accept();
}

void FrmDistractor::closeEvent(QCloseEvent *e)
{
    if (!m_terminado)
        e->ignore();
}

frmUpdateGral::frmUpdateGral() : QDialog(nullptr, BordeFijo)
{
    setObjectName(QStringLiteral("frmUpdateGral"));
    setWindowTitle(QStringLiteral("QUIRVA9 - Actualización de estructura de datos"));
    setFixedSize(tw(8910), tw(3855));
    setModal(true);
    imgFondo1 = fondo(this, "imgFondo1", tw(0, 0, 8910, 795), Color(0x8C5A28), Color(0xC8A078));
    imgFondo2 = fondo(this, "imgFondo2", tw(0, 795, 8910, 3060), Color(0xF2E6DA), Color(0xDCC8B4));
    panelBody = new core::MyFrame(this);
    panelBody->setObjectName(QStringLiteral("panelBody"));
    panelBody->setGeometry(tw(240, 240, 8430, 3375));
    Label1 = new QLabel(QStringLiteral("QUIRVA9 requiere actualizar algunas definiciones de datos en su estructura "
                                       "interna, para ello se realizaran unos procesos de actualización de base de "
                                       "datos. Por favor espere."),
                        panelBody);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setGeometry(tw(240, 480, 7935, 855));
    lblEstatus = new QLabel(QStringLiteral("Avance global:"), panelBody);
    lblEstatus->setObjectName(QStringLiteral("lblEstatus"));
    lblEstatus->setGeometry(tw(240, 1500, 7935, 255));
    PBar1 = new QProgressBar(panelBody);
    PBar1->setObjectName(QStringLiteral("PBar1"));
    PBar1->setGeometry(tw(240, 1800, 7935, 300));
    PBar1->setTextVisible(false);
    PBar1->setMinimum(1);
    cmdCancelar = new core::MyButton(QStringLiteral("&Cancelar"), panelBody);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(tw(6720, 2520, 1455, 495));
    cmdCancelar->setEnabled(false);
    MyButton1 = new core::MyButton(QString(), panelBody);
    MyButton1->setObjectName(QStringLiteral("MyButton1"));
    MyButton1->setGeometry(tw(240, 2520, 1455, 495));
    MyButton1->setVisible(false);
    MyButton2 = new core::MyButton(QStringLiteral("actFichas"), panelBody);
    MyButton2->setObjectName(QStringLiteral("MyButton2"));
    MyButton2->setGeometry(tw(1800, 2520, 1455, 495));
    MyButton2->setVisible(false);
    core::AplicarTemaPanel(panelBody, QStringLiteral("  Por favor espere..."), false, true);
    core::AplicarTemaBotones(this);
}

void frmUpdateGral::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_activado)
        return;
    m_activado = true;
    QTimer::singleShot(0, this, &frmUpdateGral::Form_Activate);
}

void frmUpdateGral::Form_Activate()
{
    ActualizarColumnasEjemplaresFichas(avanceDe(PBar1, lblEstatus));
    m_terminado = true;
    accept();
}

void frmUpdateGral::keyPressEvent(QKeyEvent *e) { e->accept(); }

void frmUpdateGral::closeEvent(QCloseEvent *e)
{
    if (!m_terminado)
        e->ignore();
}

void InstalarVentanasActualizacion()
{
    VentanasShell &v = ventanas();
    v.MostrarDistractor = [] {
        FrmDistractor f;
        f.exec();
    };
    v.MostrarUpdateGral = [] {
        frmUpdateGral f;
        f.exec();
    };
}

}  // namespace q9::shell::ui
