// Writes a picture of every registered window, opened as the dispatcher opens it, and of the
// windows that other windows open (tests/app/aperturas.h), in the folder given as the first
// argument (default: the current folder), one PNG per window and point of its road. The
// windows read the database named by the second argument (default quirva9) on the server of
// PGHOST/PGPORT/PGUSER, which should hold the demo data (as run.sh loads it). Boxes are
// answered with their default button. Not a test.
//   build/tools/capturas_ventanas [carpeta] [base]
#include "app/instalacion.h"
#include "capture/diccionario.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "shell/ui/registro_actividades.h"
#include "support/dialogos_prueba.h"
#include "tests/app/aperturas.h"
#include "tools/fotos_base.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>

#include <cstdio>

namespace {

// A picture's file name from a window's name and the point of its road.
QString NombreFoto(const QString &punto)
{
    QString n = punto;
    n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    return n + QStringLiteral(".png");
}

}  // namespace

int main(int argc, char **argv)
{
    q9::herramientas::PlataformaFueraDePantalla();
    QApplication app(argc, argv);
    const QDir carpeta = q9::herramientas::CarpetaFotos(app.arguments());
    q9::herramientas::ConectarBaseFotos(app.arguments());
    q9::core::InstalarDialogos(&q9::pruebas::dialogosPrueba());
    q9::core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
    q9::core::config().XMLEtiquetasLibros = q9::capture::GeneraXMLEtiquetasLibros();
    q9::app::InstalarPrograma();

    bool ok = true;
    for (const QString &nombre : q9::shell::ui::ActividadesRegistradas()) {
        QPointer<QWidget> w = q9::shell::ui::CargarVentanaActividad(nombre);
        if (!w)
            continue;
        if (w->property("Tag").toString().isEmpty()) {
            w->show();
            q9::pruebas::Asentar(w);
            ok = q9::herramientas::GuardarFoto(*w, carpeta, NombreFoto(nombre)) && ok;
        }
        delete w.data();
    }
    for (const q9::pruebas::Apertura &a : q9::pruebas::Aperturas())
        a.recorrer([&](QWidget *w, const QString &punto) {
            ok = q9::herramientas::GuardarFoto(*w, carpeta, NombreFoto(punto)) && ok;
        });
    return ok ? 0 : 1;
}
