// Writes pictures of the search window for review by eye, in the folder given as the first
// argument, on the database named by the second (reached through PGHOST/PGPORT/PGUSER; the
// window fills its lists from it): G1BU_0.png at its default size; with the words of a
// third argument, after their word search in the simple view, and then, with the record on
// show marked, G1BU_0_marcada.png at the default size and G1BU_0_grande.png at a large
// size (1920 × 1080 unless a fourth argument gives "ANCHOxALTO"), and with the capture
// history on, G1BU_0_grande_captura.png and G1BU_0_captura.png. Captions are fitted as
// the program fits them. Not a test.
//   build/tools/capturas_busqueda carpeta base [palabras [ANCHOxALTO]]
#include "bench/comun.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/controles_tema.h"
#include "search/ui/g1bu_0.h"
#include "tools/fotos.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>

#include <cstdio>

int main(int argc, char **argv)
{
    q9::herramientas::PlataformaFueraDePantalla();
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "uso: capturas_busqueda CARPETA BASE [PALABRAS [ANCHOxALTO]]\n");
        return 2;
    }
    const QDir carpeta(a[1]);
    QDir().mkpath(carpeta.path());
    if (!q9::bench::Conectar(a[2]))
        return 1;
    q9::core::InstalarAjusteTitulos();
    q9::search::ui::G1BU_0 w;
    w.show();
    if (a.size() <= 3)
        return q9::herramientas::GuardarFoto(w, carpeta, QStringLiteral("G1BU_0.png")) ? 0 : 1;
    w.Option1[4]->setChecked(true);
    w.Buscar->setText(a[3]);
    w.cmdBuscar_Click();
    bool ok = q9::herramientas::GuardarFoto(w, carpeta, QStringLiteral("G1BU_0.png"));
    if (w.cmdMarcar->isEnabled())
        w.cmdMarcar->click();
    ok = q9::herramientas::GuardarFoto(w, carpeta, QStringLiteral("G1BU_0_marcada.png")) && ok;
    const QStringList medida =
        q9::herramientas::ArgumentoHerramienta(a, 4, QStringLiteral("1920x1080")).split(QLatin1Char('x'));
    w.resize(medida.value(0).toInt(), medida.value(1).toInt());
    ok = q9::herramientas::GuardarFoto(w, carpeta, QStringLiteral("G1BU_0_grande.png")) && ok;
    // The capture history panel on, at both sizes.
    w.chkMetadata->setChecked(true);
    ok = q9::herramientas::GuardarFoto(w, carpeta, QStringLiteral("G1BU_0_grande_captura.png")) && ok;
    w.resize(w.minimumSize());
    ok = q9::herramientas::GuardarFoto(w, carpeta, QStringLiteral("G1BU_0_captura.png")) && ok;
    return ok ? 0 : 1;
}
