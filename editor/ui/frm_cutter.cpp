/*
 * Looks up stored classifications as text is typed, shows the records behind the chosen one and
 * hands the text to a worksheet row. A key in the search box starts a short timer, and its timeout
 * fills the list; choosing an entry copies its classification into the box and renders its page.
 * HojaDestino and FilaDestino start as null and -1, so the opener has to set both before the
 * change button can write anything. Layout is worked out in twips on every resize.
 */
#include "editor/ui/frm_cutter.h"

#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "editor/cutter.h"
#include "records/hoja_captura.h"
#include "records/sesion_records.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

namespace q9::editor::ui {

using core::tw;

namespace {

// The window's width as it opens, in twips.
constexpr int AnchoInicial = 12315;

}  // namespace

// Controls come first, then the connections, and Form_Load last, because it pumps the event queue.
// The resize made on the hidden window delivers its resize event before the show, by which time
// Form_Resize finds every control.
FrmCUTTER::FrmCUTTER(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("FrmCUTTER"));
    setWindowTitle(QStringLiteral("Verificación de cutter's"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(tw(AnchoInicial), tw(7605));

    panel1 = new core::MyFrame(this);
    panel1->setObjectName(QStringLiteral("panel1"));
    panel1->setGeometry(tw(120, 600, 11565, 6405));
    Label2 = new QLabel(QStringLiteral("Clasificación:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(tw(240, 180, 1200, 255));
    txtBusqueda = new QLineEdit(this);
    txtBusqueda->setObjectName(QStringLiteral("txtBusqueda"));
    txtBusqueda->setGeometry(tw(1440, 120, 4800, 315));
    cmdCambiar = new core::MyButton(QStringLiteral("&Cambiar clasificación"), this);
    cmdCambiar->setObjectName(QStringLiteral("cmdCambiar"));
    cmdCambiar->setGeometry(tw(6480, 60, 2400, 420));
    cmdRegresar = new core::MyButton(QStringLiteral("&Regresar sin cambios"), this);
    cmdRegresar->setObjectName(QStringLiteral("cmdRegresar"));
    cmdRegresar->setGeometry(tw(9240, 60, 2400, 420));
    lstResultados = new QListWidget(panel1);
    lstResultados->setObjectName(QStringLiteral("lstResultados"));
    lstResultados->setGeometry(tw(120, 120, 4200, 5150));
    WebBrowser1 = new core::VisorHTML(panel1);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(tw(4440, 120, 6900, 5150));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    // Single shot: one lookup for each pause in typing, not one every 200 ms.
    Timer1->setSingleShot(true);

    txtBusqueda->installEventFilter(this);
    connect(Timer1, &QTimer::timeout, this, &FrmCUTTER::Timer1_Timer);
    connect(lstResultados, &QListWidget::itemClicked, this, [this] { lstResultados_Click(); });
    connect(cmdCambiar, &core::MyButton::clicked, this, &FrmCUTTER::cmdCambiar_Click);
    connect(cmdRegresar, &core::MyButton::clicked, this, &FrmCUTTER::cmdRegresar_Click);
    if (const QScreen *p = QGuiApplication::primaryScreen())
        move(p->availableGeometry().center() - rect().center());
    Form_Load();
}

void FrmCUTTER::Form_Load()
{
    WebBrowser1->Navegar(QStringLiteral("about:blank"));
    // Pending events are handled here, inside the constructor, so the pointers and connections
    // they may reach must already be in place.
    QCoreApplication::processEvents();
    core::AplicarTemaPanel(panel1, QString(), false, false);
    core::AplicarTemaBotones(this);
    // The first lookup runs on the text the worksheet puts in the box.
    Timer1->start();
}

bool FrmCUTTER::eventFilter(QObject *o, QEvent *e)
{
    if (o == txtBusqueda && e->type() == QEvent::KeyPress)
        txtBusqueda_KeyDown(static_cast<QKeyEvent *>(e)->key());
    // The key still reaches the box. The filter sees it before the text changes, which is why the
    // lookup waits for the timer and reads the text then.
    return QDialog::eventFilter(o, e);
}

// While a lookup is pending, a key only restarts the wait: keys at 0, 100 and 150 ms give one
// search at 350 ms. Down moves into the list only when no lookup was pending.
void FrmCUTTER::txtBusqueda_KeyDown(int KeyCode)
{
    if (Timer1->isActive()) {
        Timer1->start();
        return;
    }
    Timer1->start();
    if (KeyCode == Qt::Key_Down && lstResultados->count() > 0) {
        lstResultados->setCurrentRow(0);
        // setCurrentRow does not emit itemClicked, so the handler is called directly.
        lstResultados_Click();
        lstResultados->setFocus();
    }
}

void FrmCUTTER::Timer1_Timer()
{
    Timer1->stop();
    BuscarClasificaciones(txtBusqueda->text());
}

void FrmCUTTER::BuscarClasificaciones(const QString &texto)
{
    QStringList entradas;
    // The namespace is needed: without it the name would find this member, which takes one
    // argument.
    editor::BuscarClasificaciones(texto, entradas);
    lstResultados->clear();
    lstResultados->addItems(entradas);
    // With entries found, the pane is emptied until one is chosen. With none, the message page is
    // set only if ReadyState() is 4; otherwise the pane keeps its content.
    if (lstResultados->count() > 0)
        WebBrowser1->EstablecerHtml(QStringLiteral("<html/>"));
    else if (WebBrowser1->ReadyState() == 4)
        WebBrowser1->EstablecerHtml(PaginaSinClasificaciones);
}

void FrmCUTTER::lstResultados_Click()
{
    if (lstResultados->count() == 0) {
        WebBrowser1->EstablecerHtml(PaginaSinClasificaciones);
        return;
    }
    const QListWidgetItem *elegida = lstResultados->currentItem();
    const QString entrada = elegida ? elegida->text() : QString();
    // An entry without "[" gives a blank page and leaves the search box as it is. No current item
    // gives an empty text and ends here too.
    if (!entrada.contains(QLatin1Char('['))) {
        WebBrowser1->EstablecerHtml(QStringLiteral("<html><body></body></html>"));
        return;
    }
    const QString clasificacion = ClasificacionDeEntrada(entrada);
    if (!clasificacion.isEmpty()) {
        // The box's signals stay blocked until this block closes. The text is then selected, so
        // the next character typed replaces it.
        const QSignalBlocker bloqueo(txtBusqueda);
        txtBusqueda->setText(clasificacion);
        txtBusqueda->selectAll();
    }
    WebBrowser1->EstablecerHtml(PaginaFichasClasificacion(clasificacion));
}

void FrmCUTTER::cmdCambiar_Click()
{
    // The default row of -1 fails this test. The dialog then still closes as accepted, with
    // nothing written.
    if (HojaDestino && FilaDestino >= 0 && FilaDestino <= HojaDestino->CountEtiquetas()) {
        QString texto = txtBusqueda->text();
        // An analytic's worksheet takes the text on one line.
        if (records::FichaEdicion().idtipomaterial == 16)
            texto.remove(QStringLiteral("\r\n"));
        HojaDestino->EntradaEtiqueta(FilaDestino, texto);
    }
    accept();
}

void FrmCUTTER::cmdRegresar_Click() { reject(); }

void FrmCUTTER::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    Form_Resize();
}

void FrmCUTTER::Form_Resize()
{
    // The least size is compared in pixels: a window brought to it measures a few twips
    // short of it and must still be laid out.
    if (width() < tw(8900) || height() < tw(3500)) {
        // This resize brings another resize event, and the layout is done in that pass.
        resize(qMax(width(), tw(8900)), qMax(height(), tw(3500)));
        return;
    }
    const int W = core::aTwips(width()), H = core::aTwips(height());
    cmdRegresar->move(tw(W - core::aTwips(cmdRegresar->width()) - 1000), cmdCambiar->y());
    // Narrower than the window's own width, the change button keeps its distance from the
    // return button and the search box gives up the width, so that the row stays whole.
    const int recorte = qMax(0, AnchoInicial - W);
    // At W = 10000, recorte is 2315: this button moves to 4165 and ends at 6565, just before the
    // return button at 6600, while the box shrinks to 2485 and ends at 3925. The minimum width of
    // 8900 still leaves the box 1385.
    cmdCambiar->move(tw(6480 - recorte), cmdCambiar->y());
    txtBusqueda->resize(tw(4800 - recorte), txtBusqueda->height());
    panel1->resize(tw(W - 750), tw(H - 1200));
    // The browser takes the panel's width as it is now laid out.
    const int anchoLista = core::aTwips(lstResultados->width());
    if (anchoLista * 1.2 < W)
        WebBrowser1->resize(tw(core::aTwips(panel1->width()) - anchoLista - 900), WebBrowser1->height());
    // List and browser share one height: a window of 7605 gives 5155.
    const int altoBrowser = H - 1200 - 1250;
    WebBrowser1->resize(WebBrowser1->width(), tw(altoBrowser));
    lstResultados->resize(lstResultados->width(), tw(altoBrowser));
}

}  // namespace q9::editor::ui
