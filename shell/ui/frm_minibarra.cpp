/*
 * Runs two small windows: the compact strip that stands in for the main bar, and the splash
 * picture. On the strip, the window and its labels share the same drag methods, while hovering a
 * button shows its highlighted twin. Desplegar starts the way back to the main bar, and
 * tmrAnimacion_Timer carries it out tick by tick until the strip hides itself. The hot keys and
 * the AnimacionLibre mark live in sesionShell(), outside both windows. The splash closes on its
 * button, a double click or its timer.
 */
#include "shell/ui/frm_minibarra.h"

#include "core/ui/controles_tema.h"
#include "core/ui/region.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "shell/inicio.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"
#include "shell/ui/ayuda.h"
#include "shell/ui/estilo.h"
#include "shell/ui/frm_inicial.h"
#include "shell/ui/ventanas_shell.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

namespace q9::shell::ui {

using core::tw;

namespace {
Etiqueta *imagen(QWidget *padre, const char *nombre, const QRect &r)
{
    auto *e = new Etiqueta(padre);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setGeometry(r);
    return e;
}
}  // namespace

frmInicialMinibarra::frmInicialMinibarra() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmInicialMinibarra"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    const QSize tamano(tw(8985), tw(300));
    resize(tamano);
    auto *fondo = new QLabel(this);
    fondo->setGeometry(QRect(QPoint(0, 0), tamano));
    const QPixmap picture = FondoMinibarra(tamano);
    fondo->setPixmap(picture);
    // Lets presses and moves on the background reach the window itself, whose handlers drag it and
    // clear the highlights.
    fondo->setAttribute(Qt::WA_TransparentForMouseEvents);

    imgLogoQ9NotFocus = imagen(this, "imgLogoQ9NotFocus", tw(60, 30, 1200, 225));
    imgLogoQ9NotFocus->setPixmap(LogoModulo(imgLogoQ9NotFocus->size(), false));
    imgLogoQ9NotFocus->hide();
    imgLogoQ9 = imagen(this, "imgLogoQ9", tw(60, 30, 1200, 225));
    imgLogoQ9->setPixmap(LogoModulo(imgLogoQ9->size(), true));
    lblModulo = new Etiqueta(this);
    lblModulo->setObjectName(QStringLiteral("lblModulo"));
    lblModulo->setFont(Fuente(QStringLiteral("Tahoma"), 9));
    lblModulo->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Color(0x606060).name()));
    lblModulo->move(tw(1440), tw(30));
    // Each button is two images on the same rectangle. A move over the plain one shows the
    // highlighted one, created later and so stacked above it, and only the highlighted one has its
    // click connected to an action.
    imgMinimizar = imagen(this, "imgMinimizar", tw(8340, 0, 240, 225));
    imgMinimizarOver = imagen(this, "imgMinimizarOver", tw(8340, 0, 240, 225));
    imgMinibarra = imagen(this, "imgMinibarra", tw(8550, 0, 240, 225));
    imgMinibarraOver = imagen(this, "imgMinibarraOver", tw(8550, 0, 240, 225));
    imgCerrar = imagen(this, "imgCerrar", tw(8760, 0, 240, 225));
    imgCerrarOver = imagen(this, "imgCerrarOver", tw(8760, 0, 240, 225));
    imgMinimizar->setPixmap(ImagenBoton(Imagen::Minimizar, false, imgMinimizar->size()));
    imgMinimizarOver->setPixmap(ImagenBoton(Imagen::Minimizar, true, imgMinimizar->size()));
    imgMinibarra->setPixmap(ImagenBoton(Imagen::Minibarra, false, imgMinibarra->size()));
    imgMinibarraOver->setPixmap(ImagenBoton(Imagen::Minibarra, true, imgMinibarra->size()));
    imgCerrar->setPixmap(ImagenBoton(Imagen::Cerrar, false, imgCerrar->size()));
    imgCerrarOver->setPixmap(ImagenBoton(Imagen::Cerrar, true, imgCerrar->size()));
    imgMinimizar->setToolTip(QStringLiteral("Minimizar (Alt+M)"));
    imgMinibarra->setToolTip(QStringLiteral("Modo Normal (Alt+N)"));
    for (Etiqueta *e : {imgMinimizarOver, imgMinibarraOver, imgCerrarOver})
        e->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    tmrAnimacion = new QTimer(this);
    tmrAnimacion->setObjectName(QStringLiteral("tmrAnimacion"));
    tmrAnimacion->setInterval(16);
    connect(Timer1, &QTimer::timeout, this, &frmInicialMinibarra::Timer1_Timer);
    connect(tmrAnimacion, &QTimer::timeout, this, &frmInicialMinibarra::tmrAnimacion_Timer);

    // These labels have mouse signals of their own, which are passed to the same drag methods that
    // the window's mouse handlers use.
    for (Etiqueta *e : {lblModulo, imgLogoQ9, imgLogoQ9NotFocus}) {
        connect(e, &Etiqueta::pressed, this, &frmInicialMinibarra::iniciarArrastre);
        connect(e, &Etiqueta::moved, this, &frmInicialMinibarra::moverArrastre);
        connect(e, &Etiqueta::released, this, &frmInicialMinibarra::terminarArrastre);
        connect(e, &Etiqueta::doubleClicked, this, &frmInicialMinibarra::posicionarVentanaEnPosInicial);
    }
    connect(imgMinimizar, &Etiqueta::moved, this, [this] { mostrarSobre(imgMinimizarOver); });
    connect(imgMinibarra, &Etiqueta::moved, this, [this] { mostrarSobre(imgMinibarraOver); });
    connect(imgCerrar, &Etiqueta::moved, this, [this] { mostrarSobre(imgCerrarOver); });
    connect(imgMinimizarOver, &Etiqueta::clicked, this, [this] { showMinimized(); });
    connect(imgMinibarraOver, &Etiqueta::clicked, this, &frmInicialMinibarra::Desplegar);
    connect(imgCerrarOver, &Etiqueta::clicked, this, [] { SalirDelModulo(); });

    // Load.
    setWindowTitle(NombreModulo);
    lblModulo->setText(NombreModulo);
    lblModulo->adjustSize();
    // Zero means that no unfolding is under way; Form_KeyDown and tmrAnimacion_Timer both test for
    // it. The last tick puts this pair back to the same values.
    m_alfaAnimacion = 0;
    m_porcentajeAltura = 64;
    // The outline comes from the same picture that fills the background, so the two match in size
    // and shape.
    AplicarForma(this, picture.toImage());
    Timer1->start();
}

void frmInicialMinibarra::posicionarVentanaEnPosInicial()
{
    const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const int borde = PosicionBarraTareas();
    const QRect barra = sesionShell().RectBarraTareas;
    // The available width leaves out the taskbar, so a bar at the left has its width added back:
    // on a 1920 pixel screen with a 60 pixel bar there, 1860 + 60 puts the strip's right edge at
    // 1920. A bar at the top lowers the strip by its height. Otherwise both offsets stay 0.
    const int a = borde == 2 ? barra.height() : 0;
    const int b = borde == 3 ? barra.width() : 0;
    move(pantalla->geometry().left() + pantalla->availableGeometry().width() + b - width(),
         pantalla->geometry().top() + a);
}

// The options are counted from the main bar, or from the hot key list while there is no bar;
// value(i) gives an empty text past the list's end, which cannot equal the one-character letra.
// The selection, index and caption are set before AbrirOpcionMenu runs. The loop goes on after a
// match, so options sharing a key are opened in turn.
void frmInicialMinibarra::activarTeclaRapida(int codigoTecla)
{
    SesionShell &s = sesionShell();
    const QString letra = QString(QChar(codigoTecla));
    frmInicial *barra = BarraPrincipal();
    const int n = barra ? barra->menuOpcion.size() : s.TeclasRapidas.size();
    for (int i = 0; i < n; ++i)
        if (letra == s.TeclasRapidas.value(i)) {
            LimpiarSeleccionMenu();
            if (i < s.OpcionMenuSeleccionada.size())
                s.OpcionMenuSeleccionada[i] = true;
            s.IndiceOpcionMenu = i;
            lblModulo->setText(NombreModulo + QStringLiteral(" (") + s.OpcionesMenuTexto.value(i) + QLatin1Char(')'));
            lblModulo->adjustSize();
            ResaltarOpcionMenu(i);
            AbrirOpcionMenu(i);
        }
}

// The timer starts only while AnimacionLibre is set. The main bar is disabled here, before the
// first tick can arrive, and enabled again in the last one, so it takes no input while it grows.
void frmInicialMinibarra::Desplegar()
{
    if (sesionShell().AnimacionLibre)
        tmrAnimacion->start();
    if (frmInicial *barra = BarraPrincipal())
        barra->setEnabled(false);
}

// One step per tick: m_alfaAnimacion goes 0, 16, 32 and so on to 224 over 15 ticks, and the
// sixteenth, finding 240, ends the animation. At 16 ms a tick that is about a quarter of a second.
void frmInicialMinibarra::tmrAnimacion_Timer()
{
    SesionShell &s = sesionShell();
    frmInicial *barra = CargarBarraPrincipal();
    if (m_alfaAnimacion < 240) {
        if (m_alfaAnimacion == 0) {
            // First tick only. Clearing the mark keeps Desplegar from starting the timer again
            // until the last tick sets it; the main bar appears level with the strip's top, 2985
            // twips to the left of its edge.
            s.AnimacionLibre = false;
            barra->show();
            barra->move(x() - tw(2985), y());
            barra->modificarAparienciaPorFocus(true);
        }
        AplicarTransparencia(this, m_alfaAnimacion);
        m_alfaAnimacion += 16;
        m_porcentajeAltura += 4;
        barra->setFixedHeight(static_cast<int>(m_porcentajeAltura / 100.0 * tw(barra->frmInicialAltura)));
        return;
    }
    QuitarTransparencia(this);
    m_porcentajeAltura = 64;
    m_alfaAnimacion = 0;
    hide();
    barra->setEnabled(true);
    s.AnimacionLibre = true;
    tmrAnimacion->stop();
}

void frmInicialMinibarra::Timer1_Timer()
{
    // The window gets no move events once the cursor is outside it, so a highlighted button would
    // stay lit; this polls the cursor's position every 50 ms, and only while a highlight is
    // showing.
    if (!imgMinimizarOver->isVisible() && !imgMinibarraOver->isVisible() && !imgCerrarOver->isVisible())
        return;
    if (!geometry().contains(QCursor::pos()))
        mostrarSobre(nullptr);
}

// Shows one highlight at most; nullptr matches none of them and hides all three.
void frmInicialMinibarra::mostrarSobre(Etiqueta *sobre)
{
    for (Etiqueta *e : {imgMinimizarOver, imgMinibarraOver, imgCerrarOver})
        e->setVisible(e == sobre);
}

void frmInicialMinibarra::Form_KeyDown(int codigo, Qt::KeyboardModifiers shift)
{
    // Other modifiers, such as the keypad one, are masked off so that the comparisons below are
    // exact: Ctrl+Shift counts as neither Ctrl nor Alt and falls to the last test, as does a key
    // with no modifier.
    const Qt::KeyboardModifiers m = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (m == Qt::ControlModifier) {
        activarTeclaRapida(codigo);
    } else if (m == Qt::AltModifier) {
        frmInicial *barra = BarraPrincipal();
        // Minimising and unfolding are refused during an animation, and unfolding also needs the
        // main bar out of sight.
        if (codigo == 113 && m_alfaAnimacion == 0)
            showMinimized();
        else if (codigo == 114 && m_alfaAnimacion == 0 && !(barra && barra->isVisible()))
            Desplegar();
        else if (codigo == 116)
            posicionarVentanaEnPosInicial();
    } else if (codigo == 112) {
        MostrarAyuda(this);
    }
}

void frmInicialMinibarra::keyPressEvent(QKeyEvent *e) { Form_KeyDown(CodigoTecla(e->key()), e->modifiers()); }

void frmInicialMinibarra::mouseMoveEvent(QMouseEvent *e)
{
    // A drag in progress comes first. Otherwise a move over the window's own surface turns the
    // highlights off; mouse tracking makes such moves arrive with no button pressed.
    if (m_arrastre.Activo()) {
        moverArrastre(e->globalPosition().toPoint());
        return;
    }
    mostrarSobre(nullptr);
}

void frmInicialMinibarra::mousePressEvent(QMouseEvent *e)
{
    iniciarArrastre(e->button(), e->globalPosition().toPoint());
}
void frmInicialMinibarra::mouseReleaseEvent(QMouseEvent *) { terminarArrastre(); }
void frmInicialMinibarra::mouseDoubleClickEvent(QMouseEvent *) { posicionarVentanaEnPosInicial(); }

void frmInicialMinibarra::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    // The two logos share one rectangle, so one must be hidden as the other is shown;
    // focusOutEvent does the reverse.
    imgLogoQ9->show();
    imgLogoQ9NotFocus->hide();
}

void frmInicialMinibarra::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    imgLogoQ9->hide();
    imgLogoQ9NotFocus->show();
}

void frmInicialMinibarra::iniciarArrastre(Qt::MouseButton boton, const QPoint &global)
{
    m_arrastre.Iniciar(this, boton, global);
}
void frmInicialMinibarra::moverArrastre(const QPoint &global) { m_arrastre.Mover(this, global); }
void frmInicialMinibarra::terminarArrastre() { m_arrastre.Terminar(this, tw(175), true); }

void frmInicialMinibarra::closeEvent(QCloseEvent *e)
{
    // During shutdown the close is accepted. At other times it is refused and becomes a request to
    // leave through SalirDelModulo, as with the close button.
    if (Saliendo()) {
        e->accept();
        return;
    }
    e->ignore();
    SalirDelModulo();
}

// ---------------------------------------------------------------- splash

frmSplash1::frmSplash1() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash1"));
    // The object deletes itself when closed, so it must be created with new and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(tw(8910), tw(5715));
    imgJuicy = new QLabel(this);
    imgJuicy->setObjectName(QStringLiteral("imgJuicy"));
    imgJuicy->setGeometry(tw(-30, 0, 9000, 5580));
    imgJuicy->setPixmap(ImagenSplash(imgJuicy->size()));
    // Kept hidden: it only holds the picture that tspJuicy takes as its mask below.
    imgJuicy->hide();
    tspJuicy = new core::ctrTransparent(this);
    tspJuicy->setObjectName(QStringLiteral("tspJuicy"));
    tspJuicy->move(tw(840), tw(240));
    cmdAceptar = new core::MyButton(QStringLiteral("&Continuar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setGeometry(tw(3780, 5130, 1575, 345));
    core::AplicarTemaBotones(this);
    cmdAceptar->setFont(Fuente(QStringLiteral("Tahoma"), 9));
    connect(cmdAceptar, &core::MyButton::clicked, this, &QWidget::close);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &QWidget::close);

    // Dragging the picture moves the window; a double click closes it.
    connect(tspJuicy, &core::ctrTransparent::MouseDown, this, [this](int, int, float, float) {
        m_arrastrando = true;
        // Distance from the window's corner to the cursor, kept for the whole drag: pressed at
        // (500, 400) with the window at (300, 250) it is (200, 150), so moving the cursor to (510,
        // 400) puts the window at (310, 250).
        m_origen = QCursor::pos() - pos();
    });
    connect(tspJuicy, &core::ctrTransparent::MouseMove, this, [this](int, int, float, float) {
        if (!m_arrastrando)
            return;
        move(QCursor::pos() - m_origen);
        // Runs pending events, repainting among them, between one move and the next.
        QCoreApplication::processEvents();
    });
    connect(tspJuicy, &core::ctrTransparent::MouseUp, this, [this](int, int, float, float) { m_arrastrando = false; });
    connect(tspJuicy, &core::ctrTransparent::DblClick, this, &QWidget::close);

    // Load: the picture with its grey background cut away gives the window its outline.
    tspJuicy->setMaskPicture(imgJuicy->pixmap());
    tspJuicy->setMaskColor(0x00C0C0C0);
    cmdAceptar->raise();
    Timer1->start();
    if (const QScreen *p = QGuiApplication::primaryScreen())
        move(p->availableGeometry().center() - rect().center());
}

}  // namespace q9::shell::ui
