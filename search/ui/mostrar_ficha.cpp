/*
 * Builds a record's page and writes it into the HTML viewer. MostrarFicha gets the page from
 * GenerarVistaFicha, with BarraQt carrying its progress to the window's bar, and passes it to
 * ShowHTML, which blanks the viewer, prepares the page and writes it. The waits process events, so
 * other handlers of the program can run in the middle of a call.
 */
#include "search/ui/mostrar_ficha.h"

#include "core/dialogos.h"
#include "core/ui/visor_html.h"
#include "core/vb.h"
#include "search/mostrar_ficha.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>

namespace q9::search::ui {

namespace {

using q9::core::vb::CRLF;
// The limit of one wait; ShowHTML waits twice, so it can take about 40 seconds.
constexpr int EsperaMaximaMs = 20000;

// Waits, yielding, until the viewer reports its page complete; bounded in time.
bool esperarListo(const core::VisorHTML *visor)
{
    QElapsedTimer reloj;
    reloj.start();
    while (visor->ReadyState() != 4) {
        if (reloj.elapsed() > EsperaMaximaMs)
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

}  // namespace

void BarraQt::Rango(int minimo, int maximo)
{
    // Without a bar the calls do nothing. A maximum below the minimum is raised to it: Rango(5, 2)
    // sets 5 to 5.
    if (m_barra)
        m_barra->setRange(minimo, qMax(minimo, maximo));
}

void BarraQt::Valor(int valor)
{
    if (m_barra)
        m_barra->setValue(valor);
}

void BarraQt::Visible(bool visible)
{
    if (m_barra)
        m_barra->setVisible(visible);
}

bool BarraQt::EsVisible() const { return m_barra && m_barra->isVisible(); }

bool ShowHTML(QString &pagina, core::VisorHTML *visor, QString &error, bool marcar)
{
    error.clear();
    if (!visor) {
        error = QStringLiteral("[ShowHTML] (1) ocurrio el error: 91, no hay un visor donde escribir la página");
        return false;
    }
    visor->Navegar(QStringLiteral("about:blank"));
    esperarListo(visor);
    pagina = PrepararPaginaHTML(pagina, marcar);
    // The wait above may have timed out, so the state is read again; 3 is accepted as well as 4.
    const int estado = visor->ReadyState();
    if (estado != 3 && estado != 4) {
        error = QStringLiteral("[ShowHTML] (4) ocurrio el error: 0, el visor no está listo para mostrar la página");
        return false;
    }
    visor->setProperty("Tag", pagina);
    visor->EstablecerHtml(pagina);
    esperarListo(visor);
    return true;
}

void MostrarFicha(qint32 idficha, core::VisorHTML *visor, int estilo, records::DatosFicha &ficha, QString &xml,
                  QProgressBar *barra, bool sinEjemplares)
{
    core::Dialogos &d = core::dialogos();
    d.RelojOcupado(true);
    if (visor)
        visor->Navegar(QStringLiteral("about:blank"));
    xml.clear();
    BarraQt bq(barra);
    VistaFicha v = GenerarVistaFicha(idficha, estilo, barra ? &bq : nullptr, sinEjemplares);
    // Copied before the outcome is looked at, so `xml` can hold text when no page was shown;
    // `ficha` changes only after ShowHTML succeeds.
    xml = v.xml;
    if (v.resultado != ResultadoVista::Pagina) {
        d.RelojOcupado(false);
        // A failed load or an unreadable template is told; an empty page shows nothing.
        if (v.resultado != ResultadoVista::SinPagina)
            d.Mensaje(v.error, core::Botones::Aceptar, core::Icono::Critico, v.titulo);
        return;
    }
    QString error;
    const bool ok = ShowHTML(v.pagina, visor, error, true);
    d.RelojOcupado(false);
    if (ok)
        ficha = v.ficha;
    else
        d.Mensaje(error, core::Botones::Aceptar, core::Icono::Exclamacion,
                  QStringLiteral("[Q9_ProcessHTML] Public MostrarFicha"));
}

}  // namespace q9::search::ui
