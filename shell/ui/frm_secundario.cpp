#include "shell/ui/frm_secundario.h"

#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"
#include "shell/ui/ayuda.h"
#include "shell/ui/estilo.h"
#include "shell/ui/frm_inicial.h"
#include "shell/ui/frm_minibarra.h"
#include "shell/ui/ventanas_shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

namespace q9::shell::ui {

using core::tw;

namespace {
// The system counts a window's height with its title bar and borders.
constexpr int MarcoTwips = 510;
// Times a build's height is set again after the window system changed it: more than the
// sizes one build asks for, so every late one is undone, and few enough to leave alone a
// window system that keeps imposing a size of its own.
constexpr int ReafirmacionesMaximas = 20;
}  // namespace

frmSecundario::frmSecundario()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSecundario"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedSize(tw(9270), tw(5010 - MarcoTwips));

    imgCabecera = new QLabel(this);
    imgCabecera->setObjectName(QStringLiteral("imgCabecera"));
    imgCabecera->setGeometry(0, 0, width(), tw(840));
    imgCabecera->setPixmap(Cabecera(imgCabecera->size()));
    lblOpcion = new QLabel(this);
    lblOpcion->setObjectName(QStringLiteral("lblOpcion"));
    lblOpcion->setFont(Fuente(QStringLiteral("Verdana"), 12, true));
    lblOpcion->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblOpcion->setGeometry(tw(1050), tw(360), width() - tw(1200), tw(360));

    fraPanelCentral = Panel(this, QStringLiteral("fraPanelCentral"), tw(600, 960, 8145, 3405), 8388608);
    fraPanelCentral->installEventFilter(this);
    fraPanelCentral->setMouseTracking(true);

    cmdDummy = new QPushButton(QStringLiteral("DUMMY"), fraPanelCentral);
    cmdDummy->setObjectName(QStringLiteral("cmdDummy"));
    cmdDummy->setGeometry(tw(240, 360, 1000, 300));
    cmdDummy->installEventFilter(this);
    cmdOpcionActividad << crearBoton(0);
    cmdDummy->lower();

    labelInfo = new QLabel(fraPanelCentral);
    labelInfo->setObjectName(QStringLiteral("labelInfo"));
    labelInfo->setFont(Fuente(QStringLiteral("Verdana"), 8.25, true));
    labelInfo->setAlignment(Qt::AlignCenter);
    labelInfo->setStyleSheet(
        QStringLiteral("color: white; background: %1; border-radius: 3px;").arg(Color(0x800000).name()));
    labelInfo->setGeometry(tw(4245, 240, 3450, 375));
    fraDescripcion = Panel(fraPanelCentral, QStringLiteral("fraDescripcion"), tw(4200, 720, 3495, 2235), 12632256);
    areaDescripcion = new QScrollArea(fraDescripcion);
    areaDescripcion->setObjectName(QStringLiteral("areaDescripcion"));
    areaDescripcion->setFrameShape(QFrame::NoFrame);
    areaDescripcion->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    areaDescripcion->setWidgetResizable(true);
    areaDescripcion->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    areaDescripcion->setGeometry(tw(270, 150, 2940, 1935));
    lblDescripcion = new QLabel;
    lblDescripcion->setObjectName(QStringLiteral("lblDescripcion"));
    lblDescripcion->setFont(Fuente(QStringLiteral("Verdana"), 8.25));
    lblDescripcion->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(Color(0x303030).name()));
    lblDescripcion->setWordWrap(true);
    lblDescripcion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    areaDescripcion->setWidget(lblDescripcion);

    tmrAnimacionSec = new QTimer(this);
    tmrAnimacionSec->setObjectName(QStringLiteral("tmrAnimacionSec"));
    tmrAnimacionSec->setInterval(2);
    connect(tmrAnimacionSec, &QTimer::timeout, this, &frmSecundario::tmrAnimacionSec_Timer);

    // Load. The window opens at the height of its designed panels.
    ponerAltura(alturaDiseno());
    SesionShell &s = sesionShell();
    if (!s.PantallaSecundariaUbicada) {
        if (const QScreen *p = QGuiApplication::primaryScreen()) {
            const QRect r = p->availableGeometry();
            move(r.left() + r.width() / 2 - width() / 2, r.top() + r.height() / 2 - alturaVentana() / 2);
        }
    }
    PasoAnimacion = 0;
    s.PantallaSecundariaUbicada = true;
}

frmSecundario::~frmSecundario() = default;

int frmSecundario::alturaVentana() const { return height() + tw(MarcoTwips); }

int frmSecundario::alturaDiseno() const { return fraPanelCentral->y() + fraPanelCentral->height() + tw(1000); }

void frmSecundario::ponerAltura(int altura)
{
    const int h = altura - tw(MarcoTwips);
    setFixedHeight(h);
    // A size the window system applied late leaves the window off its fixed height.
    if (height() != h)
        resize(width(), h);
}

void frmSecundario::reafirmarAltura()
{
    if (m_descargada || !isVisible() || tmrAnimacionSec->isActive() || alturaVentana() == alturaDiseno()
        || m_reafirmaciones >= ReafirmacionesMaximas)
        return;
    ++m_reafirmaciones;
    ponerAltura(alturaDiseno());
}

void frmSecundario::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The window has a fixed size, which the user cannot change: a size the window system
    // applies late (one shown before, or an earlier step of the animation) gives way to the
    // design height once the pending events have run.
    if (isVisible() && !tmrAnimacionSec->isActive() && alturaVentana() != alturaDiseno())
        QTimer::singleShot(0, this, &frmSecundario::reafirmarAltura);
}

core::MyButton *frmSecundario::crearBoton(int indice)
{
    auto *b = new core::MyButton(fraPanelCentral);
    b->setObjectName(QStringLiteral("cmdOpcionActividad(%1)").arg(indice));
    b->setGeometry(tw(240, 240, 3375, 495));
    if (indice == 0) {
        core::AplicarTemaBotones(this);
        b->setFont(Fuente(QStringLiteral("Verdana"), 9.75));
        // The colours of button 0 at load.
        b->ForeColor = 6499848;
        b->BorderColor = 6499848;
        b->TransparentColor = 6499848;
        b->BackColorOver = 13282709;
        b->BackColorDisabled = 14540253;
    } else {
        // A button loaded later is a copy of button 0.
        const core::MyButton *b0 = cmdOpcionActividad[0];
        const QMetaObject *mo = &core::MyButton::staticMetaObject;
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            b->setProperty(mo->property(i).name(), b0->property(mo->property(i).name()));
        b->setFont(b0->font());
    }
    b->setMouseTracking(true);
    b->installEventFilter(this);
    connect(b, &core::MyButton::clicked, this, [this, indice] { cmdOpcionActividad_Click(indice); });
    return b;
}

void frmSecundario::modificarPantallaSecundaria()
{
    SesionShell &s = sesionShell();
    const int g = s.OpcionMenuActual;
    core::MyButton *b0 = cmdOpcionActividad[0];
    if (g >= 0 && g < GruposMenu && !s.Actividades[g][0].isEmpty()) {
        lblOpcion->setText(s.OpcionesMenuTexto.value(g));
        b0->setText(s.Actividades[g][0]);
        b0->move(b0->x(), tw(240));
        b0->show();
    } else {
        b0->hide();
        b0->move(b0->x(), tw(-360));
    }
    int n = 0;
    for (int i = 1; i < ActividadesGrupo && g >= 0 && g < GruposMenu && !s.Actividades[g][0].isEmpty(); ++i) {
        if (s.Actividades[g][i].isEmpty())
            break;
        core::MyButton *b = crearBoton(i);
        if (cmdOpcionActividad.size() <= i)
            cmdOpcionActividad.resize(i + 1);
        cmdOpcionActividad[i] = b;
        b->setText(s.Actividades[g][i]);
        b->move(b->x(), cmdOpcionActividad[i - 1]->y() + tw(600));
        b->show();
        b->raise();
        b->BackColor = core::colores::Blanco;
        b->update();
        ++n;
    }
    // Tab order follows the buttons.
    for (int i = 1; i <= n; ++i)
        setTabOrder(cmdOpcionActividad[i - 1], cmdOpcionActividad[i]);
    const int p = BotonesCargados;
    m_reafirmaciones = 0;
    if (n > 4 || p > 4)
        AjustarAlturaPaneles(qMax(n, 4) - qMax(p, 4), true);
    // With no animation to run, the window takes its height at once.
    if (!tmrAnimacionSec->isActive())
        ponerAltura(alturaDiseno());
    BotonesCargados = n;
    lblDescripcion->setText(s.DescripcionOpciones.value(g));
    labelInfo->setText(lblOpcion->text());
    setWindowTitle(lblOpcion->text() + QStringLiteral(" [") + NombreModulo + QLatin1Char(']'));
}

void frmSecundario::descargarBotonesPantallaSecundaria()
{
    for (int k = BotonesCargados; k >= 1; --k)
        if (k < cmdOpcionActividad.size() && cmdOpcionActividad[k]) {
            cmdOpcionActividad[k]->hide();
            cmdOpcionActividad[k]->deleteLater();
            cmdOpcionActividad[k] = nullptr;
        }
    cmdOpcionActividad.resize(1);
}

void frmSecundario::AjustarAlturaPaneles(int filas, bool)
{
    fraPanelCentral->resize(fraPanelCentral->width(), fraPanelCentral->height() + filas * tw(600));
    fraDescripcion->resize(fraDescripcion->width(), fraDescripcion->height() + filas * tw(600));
    areaDescripcion->resize(areaDescripcion->width(), areaDescripcion->height() + filas * tw(600));
    PasoAnimacion = 0;
    tmrAnimacionSec->start();
}

void frmSecundario::tmrAnimacionSec_Timer()
{
    if (PasoAnimacion > 9) {
        PasoAnimacion = 0;
        tmrAnimacionSec->stop();
        ponerAltura(alturaDiseno());
        return;
    }
    QCoreApplication::processEvents();
    if (PasoAnimacion == 0)
        AlturaInicioAnimacion = alturaVentana();
    ++PasoAnimacion;
    // Each step is a tenth of the way from where the animation began, whatever height the
    // window system reported meanwhile; the tenth ends on the design height exactly.
    ponerAltura(AlturaInicioAnimacion + (alturaDiseno() - AlturaInicioAnimacion) * PasoAnimacion / 10);
}

void frmSecundario::cmdOpcionActividad_Click(int indice)
{
    QPointer<core::MyButton> b = cmdOpcionActividad.value(indice);
    if (!b)
        return;
    b->setEnabled(false);
    b->BackColor = core::colores::Blanco;
    OcupadoAbriendoActividad = true;
    QPointer<frmSecundario> yo(this);
    AbrirActividad(indice);
    if (!yo)
        return;
    OcupadoAbriendoActividad = false;
    if (isVisible()) {
        cmdDummy->setFocus();
        if (b)
            b->setEnabled(true);
    }
}

void frmSecundario::mostrarDescripcion(int indice)
{
    const SesionShell &s = sesionShell();
    const int g = s.OpcionMenuActual;
    if (g >= 0 && g < GruposMenu && indice >= 0 && indice < ActividadesGrupo)
        lblDescripcion->setText(s.DescripcionActividades[g][indice]);
    if (core::MyButton *b = cmdOpcionActividad.value(indice))
        labelInfo->setText(b->text());
}

bool frmSecundario::eventFilter(QObject *o, QEvent *e)
{
    auto *boton = qobject_cast<core::MyButton *>(o);
    const int indice = boton ? cmdOpcionActividad.indexOf(boton) : -1;
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        const int codigo = CodigoTecla(k->key());
        // The window sees every key before its controls.
        Form_KeyDown(codigo, k->modifiers());
        if (!isVisible() || m_descargada)
            return true;
        if (indice >= 0 && codigo == 27) {
            cmdDummy->setFocus();
            return true;
        }
        if (o == cmdDummy && (codigo == 9 || (codigo >= 37 && codigo <= 40)))
            cmdDummy->setFocusPolicy(Qt::NoFocus);
        return codigo == 119 || codigo == 27 || (k->modifiers() & Qt::ControlModifier);
    }
    case QEvent::KeyRelease:
        if (BarraPrincipal())
            BarraPrincipal()->desactivarTeclaRapida(CodigoTecla(static_cast<QKeyEvent *>(e)->key()));
        return false;
    case QEvent::FocusIn:
        if (indice >= 0) {
            cmdDummy->setFocusPolicy(Qt::NoFocus);
            mostrarDescripcion(indice);
            boton->BackColor = 15723242;
            boton->update();
        }
        return false;
    case QEvent::FocusOut:
        if (indice >= 0) {
            lblDescripcion->clear();
            labelInfo->clear();
            boton->BackColor = core::colores::Blanco;
            boton->update();
        }
        return false;
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (indice >= 0)
            mostrarDescripcion(indice);
        else if (o == fraPanelCentral && e->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
            core::MyButton *b0 = cmdOpcionActividad[0];
            const core::MyButton *ultimo = cmdOpcionActividad.value(BotonesCargados, b0);
            if (!ultimo)
                ultimo = b0;
            if (p.x() < b0->x() || p.x() > b0->x() + b0->width() || p.y() < b0->y()
                || p.y() > ultimo->y() + ultimo->height()) {
                lblDescripcion->setText(sesionShell().DescripcionOpciones.value(sesionShell().OpcionMenuActual));
                labelInfo->setText(lblOpcion->text());
            }
        }
        return false;
    default: return QWidget::eventFilter(o, e);
    }
}

void frmSecundario::Form_KeyDown(int codigo, Qt::KeyboardModifiers shift)
{
    SesionShell &s = sesionShell();
    const Qt::KeyboardModifiers m = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (codigo == 119) {
        CambiarUsuario();
        return;
    }
    if (codigo == 112) {
        MostrarAyuda(this);
        return;
    }
    if (codigo == 27) {
        if (!OcupadoAbriendoActividad)
            Descargar();
        return;
    }
    if (m == Qt::ControlModifier || codigo == 17) {
        frmInicial *barra = BarraPrincipal();
        if (barra && barra->isEnabled())
            barra->activarTeclaRapida(codigo);
        else if (frmInicialMinibarra *mini = Minibarra(); mini && mini->isEnabled())
            mini->activarTeclaRapida(codigo);
    }
    (void)s;
}

void frmSecundario::keyPressEvent(QKeyEvent *e) { Form_KeyDown(CodigoTecla(e->key()), e->modifiers()); }

void frmSecundario::keyReleaseEvent(QKeyEvent *e)
{
    if (BarraPrincipal())
        BarraPrincipal()->desactivarTeclaRapida(CodigoTecla(e->key()));
}

void frmSecundario::Form_Activate()
{
    cmdDummy->setFocusPolicy(Qt::StrongFocus);
    cmdDummy->setFocus();
    SesionShell &s = sesionShell();
    if (s.CambioDeUsuario) {
        if (frmInicial *barra = BarraPrincipal()) {
            barra->lblUsuario->setText(core::sesion().UsuarioActual + s.FechaVersionModulo);
            barra->lblDummyUsuario->setToolTip(s.IPServidorActivo + QLatin1Char(':')
                                               + QString::number(s.PuertoServidorActivo) + QStringLiteral(" [")
                                               + s.PerfilUsuario + QLatin1Char(']'));
        }
        s.CambioDeUsuario = false;
    }
}

void frmSecundario::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmSecundario::Descargar()
{
    if (m_descargada)
        return;
    m_descargada = true;
    hide();
    SesionShell &s = sesionShell();
    if (s.BarraPrincipalCargada)
        DesactivarOpcionMenu();
    s.PantallaSecundariaUbicada = false;
    BotonesCargados = 0;
    deleteLater();
}

void frmSecundario::closeEvent(QCloseEvent *e)
{
    if (OcupadoAbriendoActividad && !Saliendo()) {
        e->ignore();
        return;
    }
    e->accept();
    Descargar();
}

}  // namespace q9::shell::ui
