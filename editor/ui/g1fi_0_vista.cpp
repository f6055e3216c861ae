// The record editor's live preview and the examples window of the worksheet.
#include "editor/ui/g1fi_0.h"

#include "core/configuracion.h"
#include "core/ui/ayuda_ejemplos.h"
#include "core/ui/visor_html.h"
#include "editor/vista_previa.h"
#include "search/vistas.h"

#include <QTimer>

namespace q9::editor::ui {

QString G1FI_0::Ficha_XMLcaptura() { return editor::Ficha_XMLcaptura(Hoja(), records::FichaEdicion()); }

QString G1FI_0::GeneraVistaPrevia() { return editor::GeneraVistaPrevia(Ficha_XMLcaptura(), records::FichaEdicion()); }

void G1FI_0::ActualizaVistaPrevia()
{
    const QString h = GeneraVistaPrevia();
    // With nothing to show, the page already in the viewer stays.
    if (h.isEmpty())
        return;
    // Without a shared folder the path is left empty and AjustaVistaPrevia gets no template
    // folder.
    const QString carpeta = core::config().HayCarpetaCompartida ? search::CarpetaPlantillasVistas() : QString();
    WebBrowser1->EstablecerHtml(AjustaVistaPrevia(h, carpeta));
}

void G1FI_0::Timer1Web_Timer()
{
    // Stopped first, so one start gives one refresh even if the timer is a repeating one.
    Timer1Web->stop();
    ActualizaVistaPrevia();
}

// indice and Nombre are accepted but not used; NoEtiq and TEjemplo are enough for the help window.
void G1FI_0::ClickEjemplo(qint16 &indice, qint16 &NoEtiq, QString &Nombre, QString &TEjemplo)
{
    (void)indice, (void)Nombre;
    core::Ayuda_Ejemplos::Mostrar(this, NoEtiq, TEjemplo);
}

}  // namespace q9::editor::ui
