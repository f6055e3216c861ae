/*
 * Shows the login dialog, hands what was typed to IniciarSesion and closes or stays open by the
 * answer. The constructor lays out the controls, fills them from the session file and opens the
 * server options if that file asks for it. Enter in a text field and the accept button both lead
 * to BtnAceptar_Click; Escape, the title bar's cross and the cancel button lead to
 * BtnCancelar_Click. m_cerrando tells closeEvent that closing has been decided, while m_ocupado
 * and g_intentoEnCurso mark an attempt still running.
 */
#include "shell/ui/frm_iniciar_sesion.h"

#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "shell/inicio_sesion.h"
#include "shell/sesion_shell.h"
#include "shell/ui/estilo.h"
#include "shell/ui/ventanas_shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace q9::shell::ui {

using core::tw;

namespace {

// Lives outside the class, so InicioSesionEnCurso can answer without a dialog at hand.
// BtnAceptar_Click sets and clears it together with m_ocupado.
bool g_intentoEnCurso = false;

// The system counts a window's height with its title bar and borders; with this frame
// the lower footer line ends at the client area's foot in both heights, as at design.
constexpr int MarcoTwips = 480;

QLabel *etiqueta(QWidget *padre, const QString &texto, const QRect &r,
                 Qt::Alignment a = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *l = new QLabel(texto, padre);
    l->setGeometry(r);
    l->setAlignment(a);
    return l;
}

QPixmap cabeceraInicio(const QSize &tamano)
{
    // A null pixmap cannot be painted on, so an empty size is raised to 1 by 1.
    QPixmap px(tamano.expandedTo(QSize(1, 1)));
    QPainter p(&px);
    QLinearGradient g(0, 0, 0, px.height());
    g.setColorAt(0, QColor(0xfd, 0xfe, 0xff));
    g.setColorAt(1, QColor(0xd6, 0xdf, 0xea));
    p.fillRect(px.rect(), g);
    p.setPen(QColor(0xa0, 0xa0, 0xa0));
    p.drawLine(0, px.height() - 1, px.width(), px.height() - 1);
    return px;
}

}  // namespace

bool InicioSesionEnCurso() { return g_intentoEnCurso; }

FrmIniciarSesion::FrmIniciarSesion(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("FrmIniciarSesion"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(Fuente(QStringLiteral("Tahoma"), 8.25));
    setStyleSheet(QStringLiteral("FrmIniciarSesion { background: #e9e9e9; }"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Color(0xE9E9E9));
    setPalette(pal);
    setFixedSize(tw(6000), tw(3015));

    imgCabecera = new QLabel(this);
    imgCabecera->setObjectName(QStringLiteral("imgCabecera"));
    imgCabecera->setScaledContents(true);
    imgFranja = new QLabel(this);
    imgFranja->setObjectName(QStringLiteral("imgFranja"));
    imgFranja->setGeometry(tw(-105, -30, 1200, 3750));
    imgFranja->setPixmap(Cabecera(imgFranja->size()));
    imgFranja->setScaledContents(true);
    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setGeometry(tw(1110, 240, 2265, 435));
    logo->setPixmap(LogoModulo(logo->size(), true));
    m_borde = new QFrame(this);
    m_borde->setObjectName(QStringLiteral("lineaFranja"));
    m_borde->setGeometry(tw(1095), 0, 1, tw(3700));
    m_borde->setStyleSheet(QStringLiteral("background: #a0a0a0;"));

    EtActualizacion = new QLabel(this);
    EtActualizacion->setObjectName(QStringLiteral("EtActualizacion"));
    EtActualizacion->setGeometry(tw(3390, 420, 2505, 375));
    EtActualizacion->setFont(Fuente(QStringLiteral("Verdana"), 8.25));
    EtActualizacion->setStyleSheet(QStringLiteral("color: #404040; background: transparent;"));

    etiqueta(this, QStringLiteral("Usuario:"), QRect(tw(1200), tw(1020) - 3, tw(1260), tw(285)));
    TxtUsuario = new QLineEdit(this);
    TxtUsuario->setObjectName(QStringLiteral("TxtUsuario"));
    TxtUsuario->setGeometry(tw(2520, 960, 2775, 285));
    etiqueta(this, QStringLiteral("Password:"), QRect(tw(1200), tw(1380) - 3, tw(1260), tw(285)));
    TxtPassword = new QLineEdit(this);
    TxtPassword->setObjectName(QStringLiteral("TxtPassword"));
    TxtPassword->setGeometry(tw(2520, 1320, 2775, 285));
    TxtPassword->setEchoMode(QLineEdit::Password);
    TxtPassword->setFont(Fuente(QStringLiteral("MS Sans Serif"), 8.25));

    chkOpciones = new QCheckBox(QStringLiteral("Mostrar opciones de conexión al servidor"), this);
    chkOpciones->setObjectName(QStringLiteral("chkOpciones"));
    // The caption is wider in this font than the designed 3315 twips: the box starts further
    // left and reaches the edge, so the whole caption shows.
    chkOpciones->setGeometry(tw(1500), tw(1710), tw(6000) - tw(1500) - 4, qMax(tw(195), 18));

    picOpciones = new QWidget(this);
    picOpciones->setObjectName(QStringLiteral("picOpciones"));
    // The panel reaches from the side strip's edge, so that its labels read whole in this
    // font; its text boxes stay where the design puts them, under the user's and password's.
    const int izquierda = tw(1095) + 2;
    // Distance the panel is moved left of its designed 1260 twips. Adding it to each text box's x
    // cancels the move: izquierda + tw(1260) + corrimiento is tw(1260) + tw(1260), which lines the
    // boxes up with TxtUsuario at 2520 twips.
    const int corrimiento = tw(1260) - izquierda;
    picOpciones->setGeometry(izquierda, tw(1700), tw(4275) + corrimiento, tw(705));
    picOpciones->hide();
    TxtIpServidor = new QLineEdit(picOpciones);
    TxtIpServidor->setObjectName(QStringLiteral("TxtIpServidor"));
    TxtIpServidor->setGeometry(tw(1260) + corrimiento, 0, tw(2775), tw(285));
    TxtPuerto = new QLineEdit(picOpciones);
    TxtPuerto->setObjectName(QStringLiteral("TxtPuerto"));
    TxtPuerto->setGeometry(tw(1260) + corrimiento, tw(360), tw(2775), tw(285));
    const int anchoEtiqueta = TxtIpServidor->x() - 6;
    etiqueta(picOpciones, QStringLiteral("IP del servidor:"), QRect(0, 0, anchoEtiqueta, tw(285)))
        ->setObjectName(QStringLiteral("lblIpServidor"));
    etiqueta(picOpciones, QStringLiteral("Puerto:"), QRect(0, tw(360), anchoEtiqueta, tw(285)))
        ->setObjectName(QStringLiteral("lblPuerto"));
    // No QLineEdit length limit: it would also cut a longer port that the session file
    // gives. The four characters of typing are kept by the key filter and the edit guard.
    connect(TxtPuerto, &QLineEdit::textChanged, this, [this](const QString &t) { m_puertoPrevio = t; });
    // Catches what the key filter does not see, such as pasted text. The cursor goes back by the
    // number of characters gained: pasting 45 after 123 gives 12345 with the cursor at 5, so 123
    // returns with the cursor at 3. An edit that shortens the text passes even above four
    // characters, so a longer port from the session file can be deleted step by step.
    connect(TxtPuerto, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() > 4 && t.size() > m_puertoPrevio.size()) {
            const int cursor = TxtPuerto->cursorPosition() - (t.size() - m_puertoPrevio.size());
            TxtPuerto->setText(m_puertoPrevio);
            TxtPuerto->setCursorPosition(qMax(0, cursor));
        }
    });

    BtnAceptar = new core::MyButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setGeometry(tw(2730, 2010, 1215, 375));
    BtnCancelar = new core::MyButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setGeometry(tw(4050, 2010, 1185, 375));

    Line3 = new QFrame(this);
    Line3->setObjectName(QStringLiteral("Line3"));
    Line3->setStyleSheet(QStringLiteral("background: #808080;"));
    Line3->setGeometry(tw(1095), tw(2460), tw(6000) - tw(1095), 1);
    Label7 = new QLabel(QStringLiteral("QUIRVA9 - Sistema de automatización de bibliotecas"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label6 = new QLabel(QStringLiteral("Catalogación y procesamiento técnico"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    for (QLabel *l : {Label7, Label6}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFont(Fuente(QStringLiteral("Verdana"), 8.25));
        l->setStyleSheet(QStringLiteral("color: #606060;"));
    }
    Label7->setGeometry(tw(1200, 2520, 4695, 255));
    Label6->setGeometry(tw(1200, 2760, 4695, 255));

    setTabOrder(TxtUsuario, TxtPassword);
    setTabOrder(TxtPassword, chkOpciones);
    setTabOrder(chkOpciones, TxtIpServidor);
    setTabOrder(TxtIpServidor, TxtPuerto);
    setTabOrder(TxtPuerto, BtnAceptar);
    setTabOrder(BtnAceptar, BtnCancelar);

    for (QLineEdit *t : {TxtUsuario, TxtPassword, TxtIpServidor, TxtPuerto}) {
        t->installEventFilter(this);
        connect(t, &QLineEdit::returnPressed, this, &FrmIniciarSesion::BtnAceptar_Click);
    }
    chkOpciones->installEventFilter(this);
    connect(BtnAceptar, &core::MyButton::clicked, this, &FrmIniciarSesion::BtnAceptar_Click);
    connect(BtnCancelar, &core::MyButton::clicked, this, &FrmIniciarSesion::BtnCancelar_Click);
    connect(chkOpciones, &QCheckBox::clicked, this, &FrmIniciarSesion::chkOpciones_Click);

    // Load.
    m_alturaInicial = height();
    ArchivoSesion datos;
    LeerArchivoSesion(datos);  // an unreadable file leaves the fields empty
    TxtUsuario->setText(datos.usuario);
    TxtIpServidor->setText(datos.servidor);
    TxtPuerto->setText(datos.puerto);
    // setChecked does not emit clicked, so the handler is called by hand. m_alturaInicial must be
    // recorded before this point, because the handler compares the height with it to tell which
    // layout is showing.
    if (datos.opciones) {
        chkOpciones->setChecked(true);
        chkOpciones_Click();
    }
    EtActualizacion->setText(VersionModulo);
    setWindowTitle(QStringLiteral("QUIRVA9 - ") + NombreModulo);
    core::AplicarTemaBotones(this);
    imgCabecera->setGeometry(0, tw(-120), width(), tw(1200));
    imgCabecera->setPixmap(cabeceraInicio(imgCabecera->size()));
    // Both images go behind the other controls; as the strip is lowered last, it ends up beneath
    // the header, which covers its top.
    imgCabecera->lower();
    imgFranja->lower();
    // The login never runs a script found beside the program.

    if (const QScreen *pantalla = QGuiApplication::primaryScreen()) {
        // Centred with the height in force now, so a window already expanded above is centred as
        // expanded.
        const QRect r = pantalla->availableGeometry();
        move(r.center() - rect().center());
    }
}

// The current height decides which layout comes next, while the tick decides only whether the
// panel shows. The two agree as long as this runs exactly once after each change of the tick, so
// code that calls setChecked must call it too.
void FrmIniciarSesion::chkOpciones_Click()
{
    if (height() == m_alturaInicial) {
        // 4215 is the window's outer height: the client area is that less the frame.
        setFixedHeight(tw(4215 - MarcoTwips));
        // The client area becomes 4215 - 480 = 3735 twips, 720 more than the collapsed 3015, and
        // the line, buttons and footer labels go down by those 720 (2460 to 3180, 2010 to 2730).
        // The check box goes down by 740, to sit just under picOpciones, which ends at 1700 + 705
        // = 2405.
        Line3->setGeometry(tw(1095), tw(3180), tw(6000) - tw(1095), 1);
        BtnAceptar->move(BtnAceptar->x(), tw(2730));
        BtnCancelar->move(BtnCancelar->x(), tw(2730));
        Label6->move(Label6->x(), tw(3480));
        Label7->move(Label7->x(), tw(3240));
        chkOpciones->move(chkOpciones->x(), tw(2450));
    } else {
        setFixedHeight(m_alturaInicial);
        // These positions repeat the ones given in the constructor; a change there is needed here
        // too, or the window will not fold back to its first look.
        Line3->setGeometry(tw(1095), tw(2460), tw(6000) - tw(1095), 1);
        BtnAceptar->move(BtnAceptar->x(), tw(2010));
        BtnCancelar->move(BtnCancelar->x(), tw(2010));
        Label6->move(Label6->x(), tw(2760));
        Label7->move(Label7->x(), tw(2520));
        chkOpciones->move(chkOpciones->x(), tw(1710));
    }
    picOpciones->setVisible(chkOpciones->isChecked());
    // The side strip and its edge reach the window's foot in both heights.
    imgFranja->resize(imgFranja->width(), height() - imgFranja->y());
    m_borde->resize(m_borde->width(), height());
}

// Runs on each show and each activation, so a user who returns with the server or port still
// missing finds the options open. The test for an unticked box keeps chkOpciones_Click from
// folding a layout that is already open.
void FrmIniciarSesion::Form_Activate()
{
    if ((TxtPuerto->text().isEmpty() || TxtIpServidor->text().isEmpty()) && !chkOpciones->isChecked()) {
        chkOpciones->setChecked(true);
        chkOpciones_Click();
    }
}

void FrmIniciarSesion::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void FrmIniciarSesion::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// Callback given to IniciarSesion; BtnAceptar_Click does not close the window by itself.
// m_cerrando is set first so that a close event arriving during done is let through instead of
// being turned into a cancel.
void FrmIniciarSesion::cerrarDesdeInicio()
{
    m_cerrando = true;
    done(QDialog::Accepted);
}

// Counts the length after the key, with the selection replaced: in 1234 with 34 selected, typing 5
// gives 4 - 2 + 1 = 3 and is allowed; with nothing selected it gives 5 and is refused.
bool FrmIniciarSesion::puertoAdmite(const QString &tecleado) const
{
    return TxtPuerto->text().size() - TxtPuerto->selectedText().size() + tecleado.size() <= 4;
}

void FrmIniciarSesion::BtnAceptar_Click()
{
    // Enter in a field calls this directly: an attempt already running is not restarted.
    if (m_ocupado)
        return;
    m_ocupado = true;
    // The main bar's keep-alive waits while the session's connection is being replaced.
    g_intentoEnCurso = true;
    BtnAceptar->setEnabled(false);
    CamposInicioSesion campos{TxtUsuario->text(), TxtPassword->text(), TxtIpServidor->text(), TxtPuerto->text(),
                              chkOpciones->isChecked()};
    const SalidaInicioSesion salida = IniciarSesion(campos, [this] { cerrarDesdeInicio(); });
    // Both marks are cleared before the result is examined, so a refused login can be tried again.
    m_ocupado = false;
    g_intentoEnCurso = false;
    if (salida.resultado != ResultadoInicioSesion::Aceptado) {
        BtnAceptar->setEnabled(true);
        // The result names the field to correct, whose text is selected so that typing replaces
        // it. Any other value leaves the focus alone.
        QLineEdit *t = salida.seleccionar == SeleccionInicioSesion::Usuario    ? TxtUsuario
                       : salida.seleccionar == SeleccionInicioSesion::Password ? TxtPassword
                                                                               : nullptr;
        if (t) {
            t->setFocus();
            t->selectAll();
        }
        return;
    }
    BtnAceptar->setEnabled(true);
    // After a change of user the bar is already showing.
    MostrarSplashYBarraPrincipal();
}

void FrmIniciarSesion::BtnCancelar_Click()
{
    // When CancelarInicioSesion returns false the dialog stays open. done is called rather than
    // reject, because reject is overridden to come back here and would loop.
    if (CancelarInicioSesion()) {
        m_cerrando = true;
        done(QDialog::Rejected);
    }
}

void FrmIniciarSesion::reject() { BtnCancelar_Click(); }

void FrmIniciarSesion::closeEvent(QCloseEvent *e)
{
    if (m_cerrando) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    BtnCancelar_Click();
}

bool FrmIniciarSesion::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        // Queued for the next turn of the event loop, when the field has finished its own focus
        // handling, which could otherwise undo the selection. With the field as the timer's
        // context, the call is dropped if the field is destroyed first.
        if (auto *t = qobject_cast<QLineEdit *>(o))
            QTimer::singleShot(0, t, [t] { core::SeleccionarTextoCompleto(t); });
    } else if (e->type() == QEvent::FocusOut && o == chkOpciones) {
        // With the box ticked, Tab would go on to TxtIpServidor; the queued call runs after that
        // move and puts the focus on BtnAceptar. Focus lost because the window is deactivated or a
        // popup opens is told apart by its reason.
        if (chkOpciones->isChecked() && static_cast<QFocusEvent *>(e)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
            QTimer::singleShot(0, BtnAceptar, qOverload<>(&QWidget::setFocus));
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        if (o == TxtPuerto && !t.isEmpty()) {
            const QChar c = t.at(0);
            // QChar::isDigit also accepts digits of other scripts, so the limit of 128 keeps it to
            // 0 to 9.
            const bool permitido = c.isDigit() && c.unicode() < 128;
            if (!permitido && c != QLatin1Char('\b') && c != QLatin1Char('\r') && c != QLatin1Char('\n')
                && k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter
                && k->key() != Qt::Key_Delete)
                return true;
            if (permitido && !puertoAdmite(t))
                return true;
        }
        if (o == TxtUsuario && !t.isEmpty()) {
            // One key event can carry several characters, so they are tested in turn; the first
            // that CaracterUsuarioNoPermitido rejects is shown in a message and the whole key is
            // dropped.
            for (const QChar c : t)
                if (CaracterUsuarioNoPermitido(c)) {
                    core::dialogos().Mensaje(QStringLiteral("Carácter no permitido: ") + c, core::Botones::Aceptar,
                                             core::Icono::Informacion, QStringLiteral("Inicio de sesión"));
                    return true;
                }
        }
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace q9::shell::ui
