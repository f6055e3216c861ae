#include "shell/ui/frm_inicial.h"

#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "core/ui/twips.h"
#include "shell/inicio.h"
#include "shell/menu.h"
#include "shell/perfil.h"
#include "shell/sesion_shell.h"
#include "shell/ui/alertas_barra.h"
#include "shell/ui/ayuda.h"
#include "shell/ui/enlace_estaciones.h"
#include "shell/ui/estilo.h"
#include "shell/ui/frm_iniciar_sesion.h"
#include "shell/ui/frm_minibarra.h"
#include "shell/ui/frm_secundario.h"
#include "shell/ui/frm_usuario_info.h"
#include "shell/ui/ventanas_shell.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

namespace q9::shell::ui {

using core::tw;

namespace {

const QColor ColorOpcion = Color(0xEAEAEA);
const QColor ColorOpcionSobre = Color(0x505050);

Etiqueta *imagen(QWidget *padre, const char *nombre, const QRect &r)
{
    auto *e = new Etiqueta(padre);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setGeometry(r);
    e->setCursor(Qt::ArrowCursor);
    return e;
}

void colorEtiqueta(QLabel *l, const QColor &c)
{
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(c.name()));
}

}  // namespace

frmInicial::frmInicial() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmInicial"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    const QSize tamano(tw(11985), tw(1305));
    resize(tamano);
    auto *fondo = new QLabel(this);
    fondo->setObjectName(QStringLiteral("imgFondo"));
    fondo->setGeometry(QRect(QPoint(0, 0), tamano));
    const QPixmap picture = FondoBarraPrincipal(tamano);
    fondo->setPixmap(picture);
    fondo->setAttribute(Qt::WA_TransparentForMouseEvents);

    imgLogoNotFocus = imagen(this, "imgLogoNotFocus", tw(240, 105, 2100, 420));
    imgLogoNotFocus->setPixmap(LogoModulo(imgLogoNotFocus->size(), false));
    imgLogo = imagen(this, "imgLogo", tw(240, 105, 2100, 420));
    imgLogo->setPixmap(LogoModulo(imgLogo->size(), true));

    lblModulo = new Etiqueta(this);
    lblModulo->setObjectName(QStringLiteral("lblModulo"));
    lblModulo->setFont(Fuente(QStringLiteral("Verdana"), 12, true));
    colorEtiqueta(lblModulo, Color(0x808080));
    lblModulo->move(tw(2400), tw(120));

    lblReconnect = new QLabel(QStringLiteral("[Reconectando...]"), this);
    lblReconnect->setObjectName(QStringLiteral("lblReconnect"));
    lblReconnect->setFont(Fuente(QStringLiteral("MS Sans Serif"), 8.25, true));
    colorEtiqueta(lblReconnect, Color(0xFF0000));
    lblReconnect->adjustSize();
    lblReconnect->move(0, tw(165));
    lblReconnect->hide();

    lblInstitucion = new Etiqueta(this);
    lblInstitucion->setObjectName(QStringLiteral("lblInstitucion"));
    lblInstitucion->setFont(Fuente(QStringLiteral("Verdana"), 8.25));
    colorEtiqueta(lblInstitucion, Color(0x808080));
    lblInstitucion->move(tw(300), tw(555));

    const char *nombres[3][3] = {{"imgFondoEtiqIzq", "imgFondoEtiqCentro", "imgFondoEtiqDer"},
                                 {"imgFondoFlechasEtiqIzq", "imgFondoFlechasEtiqCentro", "imgFondoFlechasEtiqDer"},
                                 {"imgFondoEtiqActivoIzq", "imgFondoEtiqActivoCentro", "imgFondoEtiqActivoDer"}};
    QLabel **grupos[3] = {imgFondoEtiq, imgFondoFlechasEtiq, imgFondoEtiqActivo};
    for (int g = 0; g < 3; ++g)
        for (int k = 0; k < 3; ++k) {
            auto *l = new QLabel(this);
            l->setObjectName(QString::fromLatin1(nombres[g][k]));
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            l->hide();
            grupos[g][k] = l;
        }

    lblUsuario = new Etiqueta(this);
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    lblUsuario->setGeometry(tw(8940, 430, 2655, 495));
    lblUsuario->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblUsuario->setTextFormat(Qt::PlainText);
    // A name too wide for one line puts the build date on a second one.
    lblUsuario->setWordWrap(true);
    lblUsuario->setFont(Fuente(QStringLiteral("Verdana"), 8.25));
    colorEtiqueta(lblUsuario, Color(0x808080));

    imgUsuario = imagen(this, "imgUsuario", tw(11640, 420, 225, 225));
    imgUsuarioOver = imagen(this, "imgUsuarioOver", tw(11640, 420, 225, 225));
    imgInformacion = imagen(this, "imgInformacion", tw(11340, 900, 225, 225));
    imgInformacionOver = imagen(this, "imgInformacionOver", tw(11340, 900, 225, 225));
    imgAyuda = imagen(this, "imgAyuda", tw(11640, 900, 225, 225));
    imgAyudaOver = imagen(this, "imgAyudaOver", tw(11640, 900, 225, 225));
    imgMinimizar = imagen(this, "imgMinimizar", tw(10635, 0, 435, 270));
    imgMinimizarOver = imagen(this, "imgMinimizarOver", tw(10635, 0, 435, 270));
    imgMinibarra = imagen(this, "imgMinibarra", tw(11055, 0, 435, 270));
    imgMinibarraOver = imagen(this, "imgMinibarraOver", tw(11055, 0, 435, 270));
    imgCerrar = imagen(this, "imgCerrar", tw(11460, 0, 540, 270));
    imgCerrarOver = imagen(this, "imgCerrarOver", tw(11460, 0, 540, 270));
    imgUsuario->setPixmap(ImagenBoton(Imagen::Usuario, false, imgUsuario->size()));
    imgUsuarioOver->setPixmap(ImagenBoton(Imagen::Usuario, true, imgUsuario->size()));
    imgInformacion->setPixmap(ImagenBoton(Imagen::Informacion, false, imgInformacion->size()));
    imgInformacionOver->setPixmap(ImagenBoton(Imagen::Informacion, true, imgInformacion->size()));
    imgAyuda->setPixmap(ImagenBoton(Imagen::Ayuda, false, imgAyuda->size()));
    imgAyudaOver->setPixmap(ImagenBoton(Imagen::Ayuda, true, imgAyuda->size()));
    imgMinimizarOver->setPixmap(ImagenBoton(Imagen::Minimizar, true, imgMinimizar->size()));
    imgMinibarraOver->setPixmap(ImagenBoton(Imagen::Minibarra, true, imgMinibarra->size()));
    imgCerrarOver->setPixmap(ImagenBoton(Imagen::Cerrar, true, imgCerrar->size()));
    imgAyuda->setToolTip(QStringLiteral("Ayuda"));
    imgAyudaOver->setToolTip(QStringLiteral("Ayuda (F1)"));
    imgMinimizar->setToolTip(QStringLiteral("Minimizar (Alt+F2)"));
    imgMinimizarOver->setToolTip(QStringLiteral("Minimizar (Alt+F2)"));
    imgMinibarra->setToolTip(QStringLiteral("Modo compacto (Alt+F3)"));
    imgMinibarraOver->setToolTip(QStringLiteral("Modo compacto (Alt+F3)"));
    imgCerrar->setToolTip(QStringLiteral("Cerrar (Alt+F4)"));
    imgCerrarOver->setToolTip(QStringLiteral("Cerrar (Alt+F4)"));
    imgUsuarioOver->hide();
    imgInformacionOver->hide();
    imgAyudaOver->hide();
    imgCerrarOver->hide();

    lblDummyUsuario = new Etiqueta(this);
    lblDummyUsuario->setObjectName(QStringLiteral("lblDummyUsuario"));
    lblDummyUsuario->setGeometry(tw(9060, 300, 2850, 420));
    lblDummyUsuario->setCursor(Qt::PointingHandCursor);
    lblDummyUsuario->setStyleSheet(QStringLiteral("background: transparent;"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10000);
    tmrAnimacion = new QTimer(this);
    tmrAnimacion->setObjectName(QStringLiteral("tmrAnimacion"));
    tmrAnimacion->setInterval(25);
    tmrUpdates = new QTimer(this);
    tmrUpdates->setObjectName(QStringLiteral("tmrUpdates"));
    tmrUpdates->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmInicial::Timer1_Timer);
    connect(tmrAnimacion, &QTimer::timeout, this, &frmInicial::tmrAnimacion_Timer);
    connect(tmrUpdates, &QTimer::timeout, this, &frmInicial::tmrUpdates_Timer);

    // Drag handles and re-docking.
    for (Etiqueta *e : {lblModulo, lblInstitucion, imgLogo}) {
        connect(e, &Etiqueta::pressed, this, &frmInicial::iniciarArrastre);
        connect(e, &Etiqueta::moved, this, &frmInicial::moverArrastre);
        connect(e, &Etiqueta::released, this, &frmInicial::terminarArrastre);
        connect(e, &Etiqueta::doubleClicked, this, &frmInicial::posicionarVentanaEnPosInicial);
    }
    // Image buttons.
    connect(imgMinimizar, &Etiqueta::moved, this, [this] { mostrarSobre(imgMinimizarOver); });
    connect(imgMinibarra, &Etiqueta::moved, this, [this] { mostrarSobre(imgMinibarraOver); });
    connect(imgCerrar, &Etiqueta::moved, this, [this] { mostrarSobre(imgCerrarOver); });
    connect(imgMinimizarOver, &Etiqueta::clicked, this, [this] { showMinimized(); });
    connect(imgMinibarraOver, &Etiqueta::clicked, this, &frmInicial::Plegar);
    connect(imgCerrarOver, &Etiqueta::clicked, this, [] { SalirDelModulo(); });
    connect(imgAyuda, &Etiqueta::moved, this, [this] { imgAyudaOver->show(); });
    connect(imgInformacion, &Etiqueta::moved, this, [this] { imgInformacionOver->show(); });
    connect(imgAyudaOver, &Etiqueta::clicked, this, [this] { MostrarAyuda(this); });
    connect(imgInformacionOver, &Etiqueta::clicked, this, [] { MostrarAcercaDe(); });
    connect(lblDummyUsuario, &Etiqueta::moved, this, [this] {
        imgUsuarioOver->show();
        colorEtiqueta(lblUsuario, Color(0x8F6240));
    });
    connect(lblDummyUsuario, &Etiqueta::clicked, this, [this] {
        imgUsuarioOver->hide();
        MostrarUsuarioInfo();
    });

    // Load.
    SesionShell &s = sesionShell();
    s.BarraPrincipalCargada = true;
    crearOpcionesMenu(s.OpcionesMenuTexto);
    posicionarVentanaEnPosInicial();
    setWindowTitle(NombreModulo);
    lblModulo->setText(NombreModulo);
    lblModulo->adjustSize();
    MostrarInstitucion(s.InstitucionBarra + QStringLiteral(". ")
                       + QString(core::config().NombreBiblioteca).replace(QStringLiteral(" ~ "), QStringLiteral(" ")));
    frmInicialAltura = 1335;
    m_alfaAnimacion = 240;
    m_porcentajeAltura = 100;
    ultimaOpcionMouseOver = -1;
    s.IndiceOpcionMenu = -1;
    AplicarForma(this, picture.toImage());
    const int n = menuOpcion.size();
    estadoMouseOver = QVector<bool>(n, false);
    s.OpcionMenuSeleccionada = QVector<bool>(n, false);
    estadoFocoTeclado = QVector<bool>(n, false);
    for (int i = 0; i < n; ++i)
        menuOpcion[i]->setToolTip(QStringLiteral("Ctrl+") + s.TeclasRapidas.value(i) + QStringLiteral(" | Ctrl+")
                                  + QString::number(i + 1));
    core::SesionCore &cs = core::sesion();
    if (cs.UsuarioActual.isEmpty())
        cs.UsuarioActual = cs.UsuarioSesion;
    lblUsuario->setText(cs.UsuarioActual + s.FechaVersionModulo);
    if (QFontMetrics(lblUsuario->font()).horizontalAdvance(lblUsuario->text()) > tw(1800))
        lblUsuario->move(lblUsuario->x(), tw(330));
    lblDummyUsuario->setToolTip(s.IPServidorActivo + QLatin1Char(':') + QString::number(s.PuertoServidorActivo)
                                + QStringLiteral(" [") + s.PerfilUsuario + QLatin1Char(']'));
    lblDummyUsuario->raise();
    for (Etiqueta *e :
         {imgUsuarioOver, imgInformacionOver, imgAyudaOver, imgMinimizarOver, imgMinibarraOver, imgCerrarOver})
        e->raise();
    Timer1->start();
    // The sibling modules' station link and loan alerts, silent in this module.
    new AlertasBarra(this);
    (new EnlaceEstaciones(this))->PasoInicial();
}

void frmInicial::MostrarInstitucion(const QString &texto)
{
    // The line ends before the user text: a longer one is elided and shown whole in its tooltip.
    const int ancho = lblUsuario->x() - tw(120) - lblInstitucion->x();
    const QFontMetrics fm(lblInstitucion->font());
    const QString corto = fm.elidedText(texto, Qt::ElideRight, ancho);
    lblInstitucion->setText(corto);
    lblInstitucion->setToolTip(corto == texto ? QString() : texto);
    lblInstitucion->adjustSize();
    if (lblInstitucion->width() > ancho)
        lblInstitucion->resize(ancho, lblInstitucion->height());
}

frmInicial::~frmInicial() { sesionShell().BarraPrincipalCargada = false; }

void frmInicial::crearOpcionesMenu(const QStringList &captions)
{
    for (int i = 0; i < captions.size(); ++i) {
        auto *l = new Etiqueta(this);
        l->setObjectName(QStringLiteral("menuOpcion(%1)").arg(i));
        l->setFont(Fuente(QStringLiteral("Verdana"), 9));
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(Qt::PointingHandCursor);
        colorEtiqueta(l, ColorOpcion);
        l->setCaption(captions[i]);
        l->adjustSize();
        l->resize(l->width() + tw(210), l->height());
        if (i == 0)
            l->move(tw(300), tw(930));
        else
            l->move(menuOpcion[i - 1]->x() + menuOpcion[i - 1]->width() + tw(150), tw(930));
        l->show();
        l->raise();
        connect(l, &Etiqueta::moved, this, [this, i] { menuOpcion_MouseMove(i); });
        connect(l, &Etiqueta::clicked, this, [this, i] { menuOpcion_Click(i); });
        menuOpcion << l;
    }
    modificarAparienciaPorFocus(true);
}

void frmInicial::asignarTextosOpciones(const QStringList &captions)
{
    for (int i = 0; i < menuOpcion.size() && i < captions.size(); ++i)
        menuOpcion[i]->setCaption(captions[i]);
}

void frmInicial::posicionarVentanaEnPosInicial()
{
    const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect trabajo = pantalla->availableGeometry();
    const int borde = PosicionBarraTareas();
    const QRect barra = sesionShell().RectBarraTareas;
    const int a = borde == 2 ? barra.height() : 0;
    const int b = borde == 3 ? barra.width() : 0;
    move(pantalla->geometry().left() + trabajo.width() + b - width(), pantalla->geometry().top() + a);
}

void frmInicial::colocarImagenes(QLabel *const imagenes[3], int i)
{
    const Etiqueta *l = menuOpcion[i];
    const int alto = l->height() + 8;
    const int arriba = l->y() - tw(60);
    const int cap = tw(45);
    imagenes[1]->setGeometry(l->x(), arriba, l->width(), alto);
    imagenes[0]->setGeometry(l->x(), arriba, cap, alto);
    imagenes[2]->setGeometry(l->x() + l->width() - cap, arriba, cap, alto);
    const int tipo = imagenes == imgFondoEtiq ? 0 : imagenes == imgFondoFlechasEtiq ? 1 : 2;
    for (int k = 0; k < 3; ++k) {
        imagenes[k]->setPixmap(ImagenResalte(tipo, k, imagenes[k]->size()));
        imagenes[k]->show();
        imagenes[k]->stackUnder(menuOpcion[0]);
    }
}

void frmInicial::resaltarOpcionMouseOver(int i)
{
    colocarImagenes(imgFondoEtiq, i);
    colorEtiqueta(menuOpcion[i], ColorOpcionSobre);
}

void frmInicial::menuOpcion_MouseMove(int i)
{
    SesionShell &s = sesionShell();
    if (i == ultimaOpcionMouseOver || i == s.IndiceOpcionMenu || estadoMouseOver.value(i))
        return;
    resaltarOpcionMouseOver(i);
    for (int k = 0; k < menuOpcion.size(); ++k) {
        estadoMouseOver[k] = k == i;
        if (k != i)
            colorEtiqueta(menuOpcion[k], ColorOpcion);
    }
    ultimaOpcionMouseOver = i;
}

void frmInicial::restablecerBotonesMouseOver()
{
    for (QLabel *l : imgFondoEtiq)
        l->hide();
    for (int k = 0; k < menuOpcion.size(); ++k) {
        colorEtiqueta(menuOpcion[k], ColorOpcion);
        estadoMouseOver[k] = false;
    }
    ultimaOpcionMouseOver = -1;
}

void frmInicial::mostrarFlechasOpcion(int i) { colocarImagenes(imgFondoFlechasEtiq, i); }

void frmInicial::ocultarFlechasOpcion()
{
    for (QLabel *l : imgFondoFlechasEtiq)
        l->hide();
}

void frmInicial::modificarAparienciaPorFocus(bool tieneFoco)
{
    imgLogo->setVisible(tieneFoco);
    imgMinimizar->setPixmap(ImagenBoton(Imagen::Minimizar, false, imgMinimizar->size(), tieneFoco));
    imgMinibarra->setPixmap(ImagenBoton(Imagen::Minibarra, false, imgMinibarra->size(), tieneFoco));
    imgCerrar->setPixmap(ImagenBoton(Imagen::Cerrar, false, imgCerrar->size(), tieneFoco));
}

void frmInicial::botonesNormales()
{
    imgMinimizarOver->hide();
    imgMinibarraOver->hide();
    imgCerrarOver->hide();
}

void frmInicial::mostrarSobre(Etiqueta *sobre)
{
    for (Etiqueta *e : {imgMinimizarOver, imgMinibarraOver, imgCerrarOver})
        e->setVisible(e == sobre);
}

void frmInicial::mouseMoveEvent(QMouseEvent *e)
{
    if (m_arrastre.Activo()) {
        moverArrastre(e->globalPosition().toPoint());
        return;
    }
    restablecerBotonesMouseOver();
    botonesNormales();
    imgAyudaOver->hide();
    imgInformacionOver->hide();
    imgUsuarioOver->hide();
    colorEtiqueta(lblUsuario, Color(0x808080));
}

void frmInicial::mousePressEvent(QMouseEvent *e) { iniciarArrastre(e->button(), e->globalPosition().toPoint()); }
void frmInicial::mouseReleaseEvent(QMouseEvent *) { terminarArrastre(); }
void frmInicial::mouseDoubleClickEvent(QMouseEvent *) { posicionarVentanaEnPosInicial(); }

void frmInicial::iniciarArrastre(Qt::MouseButton boton, const QPoint &global)
{
    m_arrastre.Iniciar(this, boton, global);
}
void frmInicial::moverArrastre(const QPoint &global) { m_arrastre.Mover(this, global); }
void frmInicial::terminarArrastre() { m_arrastre.Terminar(this, tw(525), false); }

void frmInicial::menuOpcion_Click(int i)
{
    SesionShell &s = sesionShell();
    if (s.OpcionMenuSeleccionada.value(i))
        return;
    estadoFocoTeclado.fill(false);
    ocultarFlechasOpcion();
    LimpiarSeleccionMenu();
    if (i < s.OpcionMenuSeleccionada.size())
        s.OpcionMenuSeleccionada[i] = true;
    s.IndiceOpcionMenu = i;
    restablecerBotonesMouseOver();
    ResaltarOpcionMenu(i);
    AbrirOpcionMenu(i);
    if (frmSecundario *sec = PantallaSecundaria()) {
        sec->lblDescripcion->setText(s.DescripcionOpciones.value(s.OpcionMenuActual));
        sec->labelInfo->setText(sec->lblOpcion->text());
    }
}

void frmInicial::activarTeclaRapida(int codigoTecla)
{
    SesionShell &s = sesionShell();
    if (!s.TeclaRapidaActiva) {
        asignarTextosOpciones(s.OpcionesMenu);
        s.TeclaRapidaActiva = true;
    }
    const QString letra = QString(QChar(codigoTecla));
    for (int i = 0; i < menuOpcion.size(); ++i)
        if (letra == s.TeclasRapidas.value(i)) {
            asignarTextosOpciones(s.OpcionesMenuTexto);
            s.TeclaRapidaActiva = false;
            menuOpcion_Click(i);
            return;
        }
}

void frmInicial::desactivarTeclaRapida(int codigoTecla)
{
    SesionShell &s = sesionShell();
    if (codigoTecla == 17 && s.TeclaRapidaActiva) {
        asignarTextosOpciones(s.OpcionesMenuTexto);
        s.TeclaRapidaActiva = false;
    }
}

void frmInicial::Plegar()
{
    if (sesionShell().AnimacionLibre)
        tmrAnimacion->start();
    setEnabled(false);
    CargarMinibarra()->setEnabled(false);
}

void frmInicial::tmrAnimacion_Timer()
{
    SesionShell &s = sesionShell();
    if (m_alfaAnimacion != 0) {
        if (m_alfaAnimacion == 240) {
            s.AnimacionLibre = false;
            CargarMinibarra()->show();
            UbicarMinibarra();
        }
        AplicarTransparencia(this, m_alfaAnimacion);
        m_alfaAnimacion -= 20;
        m_porcentajeAltura -= 4;
        setFixedHeight(static_cast<int>(m_porcentajeAltura / 100.0 * tw(frmInicialAltura)));
        return;
    }
    QuitarTransparencia(this);
    estadoFocoTeclado.fill(false);
    ocultarFlechasOpcion();
    hide();
    frmInicialMinibarra *mini = CargarMinibarra();
    mini->setEnabled(true);
    const QScreen *pantalla = mini->screen() ? mini->screen() : QGuiApplication::primaryScreen();
    if (pantalla) {
        const int limite = pantalla->availableGeometry().width() - tw(525);
        if (mini->x() > limite)
            mini->move(limite, mini->y());
    }
    if (mini->y() < 0)
        mini->move(mini->x(), 0);
    m_alfaAnimacion = 240;
    m_porcentajeAltura = 100;
    s.AnimacionLibre = true;
    tmrAnimacion->stop();
}

void frmInicial::Timer1_Timer()
{
    // A reconnection yields to the event loop: a tick never runs inside another, nor
    // while a login or change of user replaces the session's connection.
    if (m_enTick || InicioSesionEnCurso())
        return;
    m_enTick = true;
    if (!geometry().contains(QCursor::pos())) {
        restablecerBotonesMouseOver();
        botonesNormales();
        imgAyudaOver->hide();
        imgInformacionOver->hide();
        imgUsuarioOver->hide();
    }
    long filas = 0;
    QString error;
    core::ExecuteSQLaction(QStringLiteral("SELECT 1;"), filas, error);
    lblReconnect->move(lblModulo->x() + lblModulo->width() + tw(100), tw(165));
    lblReconnect->setVisible(!error.isEmpty());
    m_enTick = false;
}

void frmInicial::tmrUpdates_Timer()
{
    tmrUpdates->stop();
    RevisarActualizaciones();
}

void frmInicial::Form_Activate()
{
    if (lblUsuario->text().contains(core::sesion().UsuarioActual, Qt::CaseInsensitive))
        return;
    RefrescarUsuario();
}

void frmInicial::RefrescarUsuario()
{
    SesionShell &s = sesionShell();
    const core::SesionCore &cs = core::sesion();
    lblUsuario->setText(cs.UsuarioActual + s.FechaVersionModulo);
    lblDummyUsuario->setToolTip(s.IPServidorActivo + QLatin1Char(':') + QString::number(s.PuertoServidorActivo)
                                + QStringLiteral(" [") + s.PerfilUsuario + QLatin1Char(']'));
    s.DescripcionPerfil = DescripcionPerfilBarra(s.PerfilUsuario);
    s.CambioDeUsuario = false;
}

void frmInicial::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmInicial::Form_KeyDown(int codigo, Qt::KeyboardModifiers shift)
{
    SesionShell &s = sesionShell();
    if (codigo == 119) {
        CambiarUsuario();
        return;
    }
    const Qt::KeyboardModifiers modificadores = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (modificadores == Qt::ControlModifier || codigo == 17)
        activarTeclaRapida(codigo);
    if (modificadores == Qt::AltModifier) {
        if (codigo == 113 && m_alfaAnimacion == 240)
            showMinimized();
        else if (codigo == 114 && m_alfaAnimacion == 240)
            Plegar();
        else if (codigo == 115)
            SalirDelModulo();
        else if (codigo == 116)
            posicionarVentanaEnPosInicial();
    }
    if (codigo == 112) {
        MostrarAyuda(this);
        return;
    }

    const int n = menuOpcion.size();
    if (n == 0)
        return;
    int actual = estadoFocoTeclado.indexOf(true);
    if (actual < 0)
        actual = s.OpcionMenuSeleccionada.indexOf(true);
    auto mover = [&](int nuevo) {
        if (actual >= 0 && actual < n)
            estadoFocoTeclado[actual] = false;
        estadoFocoTeclado[nuevo] = true;
        mostrarFlechasOpcion(nuevo);
    };
    switch (codigo) {
    case 40:
    case 39:
    case 9: mover(actual < 0 || actual == n - 1 ? 0 : actual + 1); break;
    case 37:
    case 38: mover(actual <= 0 ? n - 1 : actual - 1); break;
    case 32:
    case 13:
        for (int i = 0; i < n; ++i)
            if (estadoFocoTeclado[i] && !s.OpcionMenuSeleccionada.value(i)) {
                estadoFocoTeclado[i] = false;
                ocultarFlechasOpcion();
                menuOpcion_Click(i);
            }
        break;
    case 27:
        estadoFocoTeclado.fill(false);
        ocultarFlechasOpcion();
        break;
    default: break;
    }
}

void frmInicial::keyPressEvent(QKeyEvent *e) { Form_KeyDown(CodigoTecla(e->key()), e->modifiers()); }

void frmInicial::keyReleaseEvent(QKeyEvent *e) { desactivarTeclaRapida(CodigoTecla(e->key())); }

void frmInicial::closeEvent(QCloseEvent *e)
{
    if (Saliendo()) {
        e->accept();
        return;
    }
    // Alt+F4 and the platform's close go through the exit routine.
    e->ignore();
    SalirDelModulo();
}

}  // namespace q9::shell::ui
