// Writes pictures of the record editor's windows for review by eye, in the folder given
// as the first argument (default: the current folder):
// - G1FI_0.png, G1FI_0_fijos.png: the editor on a new record, its worksheet page and its
//   fixed fields; G1FI_0_grande.png, G1FI_0_fijos_grande.png (with the optional fields):
//   the same at 1920 × 1040;
// - G1FI_0_vista.png, G1FI_0_vista_grande.png: with the preview on, at its own size and
//   at 1920 × 1040;
// - G1FI_0_ejemplares.png, G1FI_0_ejemplares_grande.png: the copies page;
// - G1FI_2.png: the tag-entry assistant on the editor's first row;
// - G1FI_4.png, frmTag856.png, FrmCUTTER.png; FrmCUTTER_estrecha.png (at its least size)
//   and FrmCUTTER_grande.png (at 1600 × 1000).
// The windows read their lists from the database named by the second argument (default
// quirva9) on the server of PGHOST/PGPORT/PGUSER; without one they show empty lists. Not
// a test.
//   build/tools/capturas_editor [carpeta] [base]
#include "bench/comun.h"
#include "capture/diccionario.h"
#include "core/configuracion.h"
#include "core/ui/ajuste_titulos.h"
#include "editor/ui/frm_cutter.h"
#include "editor/ui/frm_tag856.h"
#include "editor/ui/g1fi_0.h"
#include "editor/ui/g1fi_2.h"
#include "editor/ui/g1fi_4.h"
#include "records/hoja_captura.h"
#include "records/sesion_records.h"
#include "tools/fotos.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QCheckBox>
#include <QTabBar>

#include <cstdio>

int main(int argc, char **argv)
{
    q9::herramientas::PlataformaFueraDePantalla();
    QApplication app(argc, argv);
    // Captions fitted as the program fits them.
    q9::core::InstalarAjusteTitulos();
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
    editor.SeleccionarPestana(2);
    {
        q9::records::HojaCaptura &hoja = editor.Hoja();
        q9::editor::ui::G1FI_2 asistente(hoja, &editor, &editor);
        asistente.IndiceUltimaTag = hoja.CountEtiquetas();
        asistente.lblTagNum->setText(QStringLiteral("%1").arg(hoja.NumEtiqueta(0), 3, 10, QLatin1Char('0')));
        asistente.lblTagName->setText(hoja.NombreEtiqueta(0) + QLatin1Char(' '));
        asistente.varIndicadores = hoja.ValorEtiquetaInd(0);
        asistente.varContenido = QStringLiteral("^a970-32-1234-5^qrústica");
        asistente.Timer1_Timer();
        guardar(asistente, "G1FI_2.png");
        asistente.hide();
    }
    editor.resize(1920, 1040);
    guardar(editor, "G1FI_0_grande.png");
    editor.SeleccionarPestana(1);
    editor.chkCamposFijosOpcionales->setChecked(true);
    guardar(editor, "G1FI_0_fijos_grande.png");
    editor.SeleccionarPestana(2);
    // A wide screen, so that the preview widens the window as it does on a desktop.
    q9::editor::ui::G1FI_0::AnchoPantallaTwips() = [] { return 28800; };
    editor.TamanoTwips(13860, 8940);
    editor.Check1->setChecked(true);
    guardar(editor, "G1FI_0_vista.png");
    editor.resize(1920, 1040);
    guardar(editor, "G1FI_0_vista_grande.png");
    editor.hide();

    q9::records::ModoOperacion() = 21;
    q9::editor::ui::G1FI_0 copias;
    guardar(copias, "G1FI_0_ejemplares.png");
    copias.resize(1920, 1040);
    guardar(copias, "G1FI_0_ejemplares_grande.png");
    copias.hide();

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
    cutter.resize(1, 1);
    guardar(cutter, "FrmCUTTER_estrecha.png");
    cutter.resize(1600, 1000);
    guardar(cutter, "FrmCUTTER_grande.png");
    std::printf("%s\n", ok ? "imágenes escritas" : "no se pudieron escribir todas las imágenes");
    return ok ? 0 : 1;
}
