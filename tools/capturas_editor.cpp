// Writes pictures of the record editor's windows for review by eye: G1FI_0.png (the
// editor on a new record, its worksheet page), G1FI_0_fijos.png (its fixed fields),
// G1FI_4.png, frmTag856.png and FrmCUTTER.png, in the folder given as the first argument
// (default: the current folder). The windows read their lists from the database named by
// the second argument (default quirva9) on the server of PGHOST/PGPORT/PGUSER; without
// one they show empty lists. Not a test.
//   build/tools/capturas_editor [carpeta] [base]
#include "bench/comun.h"
#include "capture/diccionario.h"
#include "core/configuracion.h"
#include "editor/ui/frm_cutter.h"
#include "editor/ui/frm_tag856.h"
#include "editor/ui/g1fi_0.h"
#include "editor/ui/g1fi_4.h"
#include "records/sesion_records.h"
#include "tools/fotos.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTabBar>

#include <cstdio>

int main(int argc, char **argv)
{
    q9::herramientas::PlataformaFueraDePantalla();
    QApplication app(argc, argv);
    const QString carpeta = q9::herramientas::CarpetaFotos(app.arguments()).path();
    const QString base = q9::herramientas::ArgumentoHerramienta(app.arguments(), 2, QStringLiteral("quirva9"));
    if (!qEnvironmentVariableIsEmpty("PGHOST")) {
        if (q9::bench::Conectar(base))
            q9::core::config().XMLEtiquetasLibros = q9::capture::GeneraXMLEtiquetasLibros();
    }
    bool ok = true;
    auto guardar = [&](QWidget &w, const char *nombre) {
        w.show();
        QApplication::processEvents();
        ok = w.grab().save(carpeta + QLatin1Char('/') + QString::fromLatin1(nombre)) && ok;
    };

    q9::records::ModoOperacion() = 2;
    q9::records::FichaEdicion().idtipomaterial = 1;
    q9::editor::ui::G1FI_0 editor;
    editor.SeleccionarPestana(2);
    guardar(editor, "G1FI_0.png");
    editor.SeleccionarPestana(1);
    guardar(editor, "G1FI_0_fijos.png");
    editor.hide();

    q9::editor::ui::G1FI_4 numero;
    guardar(numero, "G1FI_4.png");
    q9::editor::ui::frmTag856 ligas;
    ligas.Tag856 =
        QStringLiteral("^uhttp://biblioteca.mx/portadas/1.jpg\r\n^yPortada\r\n^qPTA\r\n^uhttp://biblioteca.mx/"
                       "toc/1.pdf\r\n^yÍndice\r\n^qTOC");
    guardar(ligas, "frmTag856.png");
    q9::editor::ui::FrmCUTTER cutter;
    cutter.txtBusqueda->setText(QStringLiteral("^aQA76"));
    cutter.Timer1_Timer();
    guardar(cutter, "FrmCUTTER.png");
    std::printf("%s\n", ok ? "imágenes escritas" : "no se pudieron escribir todas las imágenes");
    return ok ? 0 : 1;
}
