/// Showing a record view in an HTML viewer: the template styles drawn by MostrarFicha
/// and the writing of any finished page by ShowHTML.
#pragma once

#include "records/ficha.h"
#include "search/barra_progreso.h"

#include <QString>

class QProgressBar;

namespace q9::core {
class VisorHTML;
}

namespace q9::search::ui {

/// A window's progress bar as the record views move it.
class BarraQt final : public BarraProgreso {
public:
    explicit BarraQt(QProgressBar *barra) : m_barra(barra) {}
    void Rango(int minimo, int maximo) override;
    void Valor(int valor) override;
    void Visible(bool visible) override;
    bool EsVisible() const override;

private:
    QProgressBar *m_barra;
};

/// Draws record `idficha` in `visor` in view style `estilo` (0 to 3; any other value is
/// the card). `ficha` receives the loaded record and `xml` the document transformed, only
/// when the page was shown. Failures are shown as boxes.
void MostrarFicha(qint32 idficha, core::VisorHTML *visor, int estilo, records::DatosFicha &ficha, QString &xml,
                  QProgressBar *barra = nullptr, bool sinEjemplares = false);

/// Writes `pagina` into the viewer (its "Tag" property keeps it), marking the searched
/// words first when `marcar`. False with `error` when nothing could be written.
bool ShowHTML(QString &pagina, core::VisorHTML *visor, QString &error, bool marcar);

}  // namespace q9::search::ui
