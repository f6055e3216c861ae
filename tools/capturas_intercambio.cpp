// Writes pictures of the ISO 2709 import and export windows for review by eye, in the
// folder given as the first argument (default: the current folder): FrmImportacion.png
// and FrmExportarISO.png, as they open. The windows read the database named by the second
// argument (default quirva9) on the server of PGHOST/PGPORT/PGUSER; the library, school
// and collection lists tell most with the demo data. Boxes are answered with their
// default button and counted. Not a test.
//   build/tools/capturas_intercambio [carpeta] [base]
#include "core/dialogos.h"
#include "interchange/ui/frm_exportar_iso.h"
#include "interchange/ui/frm_importacion.h"
#include "support/dialogos_prueba.h"
#include "tools/fotos_base.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    q9::herramientas::PlataformaFueraDePantalla();
    QApplication app(argc, argv);
    const QDir carpeta = q9::herramientas::CarpetaFotos(app.arguments());
    q9::herramientas::ConectarBaseFotos(app.arguments());
    q9::pruebas::DialogosPrueba dialogos;
    q9::core::InstalarDialogos(&dialogos);

    bool ok = true;
    {
        q9::interchange::ui::FrmImportacion w;
        ok = q9::herramientas::GuardarFoto(w, carpeta, QStringLiteral("FrmImportacion.png")) && ok;
    }
    {
        q9::interchange::ui::FrmExportarISO w;
        ok = q9::herramientas::GuardarFoto(w, carpeta, QStringLiteral("FrmExportarISO.png")) && ok;
    }
    if (!dialogos.cajas.isEmpty())
        std::printf("%lld cuadros contestados: %s\n", static_cast<long long>(dialogos.cajas.size()),
                    qPrintable(dialogos.Textos().join(QStringLiteral(" | "))));
    q9::core::InstalarDialogos(nullptr);
    return ok ? 0 : 1;
}
