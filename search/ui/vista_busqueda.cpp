#include "search/ui/vista_busqueda.h"

#include "core/ui/visor_html.h"

#include <QProgressBar>

namespace q9::search::ui {

bool MostrarVistaFicha(long, core::VisorHTML *, int, records::DatosFicha &, QString &error, QProgressBar *, bool)
{
    error = QStringLiteral("vista no disponible");
    return false;
}

QString MarcarPalabras(const QString &, const QString &valor, const QString &, const QString &) { return valor; }

QString TablaEtiquetasHTML(const records::DatosFicha &) { return QStringLiteral("<table/>"); }

QString TablaEjemplaresHTML(const records::DatosFicha &, QProgressBar *) { return QStringLiteral("<table/>"); }

bool MostrarPaginaHTML(const QString &html, core::VisorHTML *visor, QString &error)
{
    if (!visor) {
        error = QStringLiteral("sin visor");
        return false;
    }
    visor->EstablecerHtml(html);
    return true;
}

}  // namespace q9::search::ui
