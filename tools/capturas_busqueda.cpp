// Writes a picture of the search window (G1BU_0.png) for review by eye, in the folder given
// as the first argument, on the database named by the second (reached through
// PGHOST/PGPORT/PGUSER; the window fills its lists from it), after the word search of the
// third argument in the simple view when one is given. Not a test.
//   build/tools/capturas_busqueda carpeta base [palabras]
#include "bench/comun.h"
#include "core/ui/controles_tema.h"
#include "search/ui/g1bu_0.h"
#include "tools/fotos.h"

#include <QApplication>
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
        std::fprintf(stderr, "uso: capturas_busqueda CARPETA BASE [PALABRAS]\n");
        return 2;
    }
    const QString carpeta = a[1];
    QDir().mkpath(carpeta);
    if (!q9::bench::Conectar(a[2]))
        return 1;
    q9::search::ui::G1BU_0 w;
    w.show();
    if (a.size() > 3) {
        w.Option1[4]->setChecked(true);
        w.Buscar->setText(a[3]);
        w.cmdBuscar_Click();
    }
    return q9::herramientas::GuardarFoto(w, QDir(carpeta), QStringLiteral("G1BU_0.png")) ? 0 : 1;
}
