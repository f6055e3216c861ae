/*
 * Builds a modal dialog that renders a piece of HTML above a close button, with its layout
 * computed in twips. `Mostrar` drives it: it loads a blank page, handles events while it waits,
 * hands over the HTML and blocks in exec() until the dialog is closed. Each resize event runs
 * `Form_Resize`, which keeps a minimum size and places browser and button again.
 */
#include "core/ui/ayuda_ejemplos.h"
#include "core/ui/utilidades_ui.h"

#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "core/vb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

namespace q9::core {

namespace {

constexpr int AnchoMinimo = 400;  // twips
constexpr int AltoMinimo = 2000;  // twips
constexpr int EsperaPaginaMs = 5000;

}  // namespace

Ayuda_Ejemplos::Ayuda_Ejemplos(QWidget *duenio)
    : QDialog(duenio, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Ayuda_Ejemplos"));
    setWindowTitle(QStringLiteral("Información"));
    setMinimumSize(tw(AnchoMinimo), tw(AltoMinimo));

    WebBrowser1 = new VisorHTML(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(tw(60, 30, 7035, 5205));

    BtnCerrar = new MyButton(QStringLiteral("&Cerrar"), this);
    BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    QFont letra(QStringLiteral("Tahoma"));
    letra.setPointSizeF(8.25);
    BtnCerrar->setFont(letra);
    BtnCerrar->resize(tw(1935), tw(375));
    BtnCerrar->BackColorDown = 15133676;     // &H00E6EBEC
    BtnCerrar->TransparentColor = 15790320;  // &H00F0F0F0
    connect(BtnCerrar, &QAbstractButton::clicked, this, &QDialog::accept);

    resize(tw(7155), tw(5940));
    // A hidden widget gets its resize event only when it is shown, so the layout is run here to
    // place the button before that.
    Form_Resize();
}

QString Ayuda_Ejemplos::TituloEtiqueta(int noEtiq)
{
    return QStringLiteral("Ayuda sobre la etiqueta ") + vb::FormatNumero(noEtiq, QStringLiteral("000"));
}

void Ayuda_Ejemplos::Mostrar(QWidget *duenio, int noEtiq, const QString &html)
{
    Ayuda_Ejemplos ventana(duenio);
    ventana.setWindowTitle(TituloEtiqueta(noEtiq));
    ventana.WebBrowser1->Navegar(QStringLiteral("about:blank"));
    QElapsedTimer reloj;
    reloj.start();
    // exec() has not started its loop yet, so pending events are handled here to let the page
    // load.
    while (ventana.WebBrowser1->ReadyState() != 4 && reloj.elapsed() < EsperaPaginaMs)
        QCoreApplication::processEvents();
    // The wait also ends on the timeout, so the state is tested again before writing into the
    // page.
    if (ventana.WebBrowser1->ReadyState() == 4)
        ventana.WebBrowser1->EstablecerHtml(html);
    ventana.exec();
}

void Ayuda_Ejemplos::Form_Resize()
{
    if (isMinimized())
        return;
    const int ancho = aTwips(width());
    const int alto = aTwips(height());
    if (ancho < AnchoMinimo || alto < AltoMinimo) {
        resize(ancho < AnchoMinimo ? tw(AnchoMinimo) : width(), alto < AltoMinimo ? tw(AltoMinimo) : height());
        return;  // the resize comes back here with the new size
    }
    const QRect navegador = WebBrowser1->geometry();
    // At 7155 × 5940 twips the browser gets 6995 × 4940 and the button starts near 2610, half the
    // window less half its own width. The 1000 twips kept back hold the button's row.
    WebBrowser1->setGeometry(navegador.left(), navegador.top(), tw(ancho - 160), tw(alto - 1000));
    BtnCerrar->move(tw(ancho / 2 - aTwips(BtnCerrar->width()) / 2), WebBrowser1->y() + WebBrowser1->height() + tw(40));
}

void Ayuda_Ejemplos::resizeEvent(QResizeEvent *evento)
{
    QDialog::resizeEvent(evento);
    Form_Resize();
}

void Ayuda_Ejemplos::showEvent(QShowEvent *evento)
{
    // Centred on the first show only; a later show keeps the place the window was moved to.
    if (!m_centrado) {
        m_centrado = true;
        CentrarEnPantalla(this);
    }
    QDialog::showEvent(evento);
}

}  // namespace q9::core
