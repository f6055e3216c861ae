// The record editor's live preview.
#include "editor/ui/g1fi_0.h"

namespace q9::editor::ui {

QString G1FI_0::Ficha_XMLcaptura() { return {}; }
QString G1FI_0::GeneraVistaPrevia() { return {}; }
void G1FI_0::ActualizaVistaPrevia() {}
void G1FI_0::Timer1Web_Timer() {}
void G1FI_0::ClickEjemplo(qint16 &indice, qint16 &NoEtiq, QString &Nombre, QString &TEjemplo)
{
    (void)indice, (void)NoEtiq, (void)Nombre, (void)TEjemplo;
}

}  // namespace q9::editor::ui
