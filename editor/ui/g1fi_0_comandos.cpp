// The record editor's smaller handlers: change markers, dates, language and country,
// optional fixed fields, the preview switch, the illustration tip, the analytics count on
// activation, the F9 switch of the MARC assistant, close and delete; the tag-entry
// assistant on F7; and the working record's own copy.
#include "editor/ui/g1fi_0.h"

#include "capture/ui/captura_q9.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "core/vb.h"
#include "editor/captions_editor.h"
#include "editor/lista_f9.h"
#include "editor/ui/g1fi_2.h"
#include "records/borrar_ficha.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace q9::editor::ui {

using core::Botones;
using core::Icono;
using core::Respuesta;
using core::tw;

namespace {

using q9::core::vb::CRLF;

// Runs a handler when its box loses the focus.
class AlSalir : public QObject {
public:
    AlSalir(QObject *padre, std::function<void()> f) : QObject(padre), m_f(std::move(f)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusOut)
            m_f();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_f;
};

// The window sees F9 before the control that has the focus, which gets it too (the
// worksheet's own F9 acts as well). A key that then reaches the window itself is not
// taken twice.
class VistaPreviaF9 : public QObject {
public:
    explicit VistaPreviaF9(G1FI_0 *editor) : QObject(editor), m_editor(editor) {}
    bool atendida = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(e)->key() != Qt::Key_F9)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w == m_editor || w->window() != m_editor || w != QApplication::focusWidget() || atendida)
            return false;
        m_editor->Form_KeyDown(Qt::Key_F9, int(static_cast<QKeyEvent *>(e)->modifiers()));
        atendida = true;
        QTimer::singleShot(0, this, [this] { atendida = false; });
        return false;
    }

private:
    G1FI_0 *m_editor;
};

}  // namespace

void G1FI_0::ConectarComandos()
{
    auto *f9 = new VistaPreviaF9(this);
    qApp->installEventFilter(f9);
    setProperty("VistaPreviaF9", QVariant::fromValue<QObject *>(f9));
    // The type and library handlers run also when code selects an item (the load does).
    connect(cboTipoMaterial, &QComboBox::currentIndexChanged, this, [this](int) { cboTipoMaterial_Click(); });
    connect(cboBiblioteca, &QComboBox::currentIndexChanged, this, [this](int) { cboBiblioteca_Click(); });
    connect(cmdGrabarFicha, &QAbstractButton::clicked, this, &G1FI_0::cmdGrabarFicha_Click);
    connect(cmdFormatos, &QAbstractButton::clicked, this, &G1FI_0::cmdFormatos_Click);
    connect(cmdCerrar, &QAbstractButton::clicked, this, &G1FI_0::cmdCerrar_Click);
    connect(cmdBorrarFicha, &QAbstractButton::clicked, this, &G1FI_0::cmdBorrarFicha_Click);
    connect(cmdAgregarNumAdqui, &QAbstractButton::clicked, this, &G1FI_0::cmdAgregarNumAdqui_Click);
    connect(cmdModificarNumAdqui, &QAbstractButton::clicked, this, &G1FI_0::cmdModificarNumAdqui_Click);
    connect(cmdEliminarNumAdqui, &QAbstractButton::clicked, this, &G1FI_0::cmdEliminarNumAdqui_Click);
    connect(BtnReasignar, &QAbstractButton::clicked, this, &G1FI_0::BtnReasignar_Click);
    connect(cmdAnaliticas, &QAbstractButton::clicked, this, &G1FI_0::cmdAnaliticas_Click);
    connect(btnListadoAnaliticas, &QAbstractButton::clicked, this, &G1FI_0::btnListadoAnaliticas_Click);
    connect(cmdRecalcular, &QAbstractButton::clicked, this, &G1FI_0::cmdRecalcular_Click);
    connect(Check1, &QCheckBox::toggled, this, [this](bool) { Check1_Click(); });
    connect(chkCamposFijosOpcionales, &QCheckBox::toggled, this, [this](bool) { chkCamposFijosOpcionales_Click(); });
    connect(cboIdioma, &QComboBox::activated, this, [this](int) { cboIdioma_Click(); });
    connect(cboPais, &QComboBox::activated, this, [this](int) { cboPais_Click(); });
    connect(ABCD, &QTimer::timeout, this, &G1FI_0::ABCD_Timer);
    // Change markers: the fixed fields typed or chosen.
    for (QComboBox *c : {asi_pri, biogra, Cat_des, con_sem, Edo_Reg, ficcion, for_rep})
        connect(c, &QComboBox::activated, this, &G1FI_0::MarcarCambio);
    connect(Edo_Reg, &QComboBox::editTextChanged, this, &G1FI_0::MarcarCambio);
    for (QLineEdit *e : {fecha1, fecha2})
        connect(e, &QLineEdit::textEdited, this, &G1FI_0::MarcarCambio);
    fecha1->installEventFilter(new AlSalir(this, [this] { fecha1_LostFocus(); }));
    fecha2->installEventFilter(new AlSalir(this, [this] { fecha2_LostFocus(); }));
}

void G1FI_0::MarcarCambio() { cmdGrabarFicha->setEnabled(true); }

void G1FI_0::Captura1_KeyUp(qint16 KeyCode, qint16 Shift)
{
    (void)KeyCode, (void)Shift;
    cmdGrabarFicha->setEnabled(true);
    if (Check1->isChecked())
        Timer1Web->start();
}

void G1FI_0::fecha1_LostFocus() { ActualizaTag260(true); }

void G1FI_0::fecha2_LostFocus() { ActualizaTag260(true); }

namespace {
// The code before " - " of a list item, into its text box.
void CodigoDeLista(QComboBox *combo, QLineEdit *destino)
{
    if (combo->count() == 0 || combo->currentText().isEmpty())
        return;
    const int p = combo->currentText().indexOf(QStringLiteral(" - "));
    if (p < 0)
        return;
    destino->setText(combo->currentText().left(p).trimmed());
}
}  // namespace

void G1FI_0::cboIdioma_Click() { CodigoDeLista(cboIdioma, lengua); }

void G1FI_0::cboPais_Click() { CodigoDeLista(cboPais, lug_pub); }

void G1FI_0::chkCamposFijosOpcionales_Click()
{
    frameFijosOpcionales->setVisible(chkCamposFijosOpcionales->isChecked());
}

void G1FI_0::Check1_Click()
{
    if (Check1->isChecked() && !AjustandoVistaPrevia) {
        AjustandoVistaPrevia = true;
        AltoSinVistaPrevia = AltoTwips();
        AnchoSinVistaPrevia = AnchoTwips();
        // Without a screen width to measure against, the window keeps its size.
        if (AnchoPantallaTwips())
            ResizeFormWithPreview();
        ActualizaVistaPrevia();
        AjustandoVistaPrevia = false;
        Timer1Web->start();
        return;
    }
    AjustandoVistaPrevia = false;
    Timer1Web->stop();
    WebBrowser1->hide();
    if (isMinimized() || isMaximized())
        showNormal();
    TamanoTwips(13860, 7890);
    if (const QScreen *pantalla = screen())
        move((pantalla->availableGeometry().width() - width()) / 2, y());
    panelOpciones->setGeometry(tw(11220, 270, 2235, 7665));
    picBotonesFichas->setGeometry(tw(150, 1020, 1965, 5085));
    cmdCerrar->move(tw(270), tw(6570));
    cmdGrabarFicha->move(tw(120), tw(150));
    cmdBorrarFicha->move(tw(120), tw(960));
    cmdFormatos->move(picTagsMARC->width() - cmdFormatos->width(), cmdFormatos->y());
    Check1->move(picTagsMARC->width() - Check1->width(), lblStatusBar->y());
}

void G1FI_0::ABCD_Timer()
{
    if (++TicsAyudaIlustra > 10) {
        PliegaIlustraTIP();
        TicsAyudaIlustra = 0;
        ABCD->stop();
    }
}

void G1FI_0::Form_Activate()
{
    if (!FichaPropiaTomada)
        GuardaCopiaFicha();
    if (AnaliticasCalculadas)
        return;
    DetenerCalculoAnaliticas = false;
    picAnaliticas->show();
    cmdRecalcular->setText(QStringLiteral("&Detener"));
    // The counts go to the column of the list's own layout, which follows the editor's type.
    bool barra = true;
    CargaAnaliticasAsync(qint16(TipoMaterialFicha()), ListView1, barra, PBar1);
    if (AnaliticasCalculadas)
        picAnaliticas->hide();
    else
        cmdRecalcular->setText(QStringLiteral("&Recalcular"));
}

void G1FI_0::Form_KeyDown(int KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode != Qt::Key_F9 && KeyCode != 120)
        return;
    // Already taken on its way to the focused control.
    if (auto *f9 = static_cast<VistaPreviaF9 *>(property("VistaPreviaF9").value<QObject *>()); f9 && f9->atendida)
        return;
    const bool apagar = !AsistenteDesactivado(lblStatusBar->text());
    QString error;
    // The list is changed where it is kept; when that fails, nothing changes here either.
    if (!CambiarListaAsistente(core::sesion().UsuarioActual, apagar, error)) {
        core::dialogos().Mensaje(QStringLiteral("No se pudo cambiar el estado del asistente MARC:") + CRLF + error,
                                 Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Asistente MARC"));
        return;
    }
    lblStatusBar->setText(StatusBarAsistente(lblStatusBar->text(), apagar));
}

void G1FI_0::cmdCerrar_Click()
{
    if (!cmdGrabarFicha->isEnabled()) {
        close();
        return;
    }
    const bool nueva = CabeceraDeFichaNueva(CaptionHeader());
    const Respuesta r =
        core::dialogos().Mensaje(nueva ? QStringLiteral("¿ Deseas guardar la ficha ?")
                                       : QStringLiteral("¿ Deseas guardar los últimos cambios "
                                                        "realizados a la ficha ?"),
                                 Botones::SiNoCancelar, Icono::Pregunta,
                                 nueva ? QStringLiteral("Nueva ficha") : QStringLiteral("Guardar cambios"));
    if (r == Respuesta::Cancelar)
        return;
    if (r == Respuesta::Si) {
        cmdGrabarFicha_Click();
        // Only a save that stored the record lets the window go: nothing typed is lost.
        if (!GrabacionCompleta)
            return;
    }
    records::IDFichaSeleccionada() = -1;
    close();
}

void G1FI_0::cmdBorrarFicha_Click()
{
    QString mensaje;
    if (records::BorrarFichaenBD(records::FichaEdicion(), mensaje)) {
        if (mensaje != QLatin1String("[BORRADO_CANCELADO]"))
            close();
        return;
    }
    core::dialogos().Mensaje(mensaje, Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error al borrar ficha"));
}

void G1FI_0::LanzaEdicionTag(qint16 &indice, qint16 &Posicion, qint16 &KeyCode)
{
    (void)KeyCode;
    AbrirAsistenteTag(Hoja(), indice, Posicion, false, this, this);
}

void G1FI_0::GuardaCopiaFicha()
{
    FichaPropia = records::FichaEdicion();
    FichaPropiaTomada = true;
}

void G1FI_0::RestauraFichaEdicion()
{
    const records::DatosFicha &consulta = records::FichaConsulta();
    // The search window's record only when it is the one open here; another record's
    // identity would send the next save over that record. Once saved here, it is older
    // than this window's copy (its number, library, type or status may have changed).
    if (!FichaPropiaGrabada && consulta.idficha > 0 && consulta.idficha == records::IDFichaSeleccionada())
        records::FichaEdicion() = consulta;
    else if (FichaPropiaTomada)
        records::FichaEdicion() = FichaPropia;
}

}  // namespace q9::editor::ui
