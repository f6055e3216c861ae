// Writes pictures of the worksheet controls for review by eye: CapturaQ9.png (a worksheet
// with a title row being edited) and txtSuggest.png (the type-ahead box with its list
// open), in the folder given as the argument (default: the current folder). Not a test.
//   build/tools/capturas_hoja [carpeta]
#include "capture/ui/captura_q9.h"
#include "capture/ui/txt_suggest.h"
#include "core/ui/twips.h"
#include "tools/fotos.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>

#include <cstdio>

int main(int argc, char **argv)
{
    q9::herramientas::PlataformaFueraDePantalla();
    QApplication app(argc, argv);
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(carpeta);

    QFile f(QStringLiteral(QUIRVA_FORMATO_MUESTRA));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no se pudo leer %s\n", QUIRVA_FORMATO_MUESTRA);
        return 1;
    }
    // Both controls in one window, so that no focus change runs a row's exit (which would
    // ask the database for the assistant's settings).
    QWidget ventana;
    ventana.resize(780, 700);
    q9::capture::CapturaQ9 hoja(&ventana);
    hoja.setGeometry(0, 0, 760, 520);
    q9::capture::txtSuggest caja(&ventana);
    caja.move(10, 540);
    ventana.show();
    hoja.modelo().setEnabled(true);
    hoja.modelo().CargarXML(QString::fromUtf8(f.readAll()));
    hoja.modelo().EntradaEtiqueta(0, QStringLiteral("^a970-32-1234-5"));
    hoja.modelo().EntradaEtiqueta(2, QStringLiteral("^aGarcía Márquez, Gabriel"));
    hoja.modelo().EntradaEtiquetaInd(2, QStringLiteral("1#"));
    hoja.modelo().EntradaEtiqueta(3, QStringLiteral("Cien años de soledad / Gabriel García Márquez"));
    hoja.modelo().EntradaEtiquetaInd(3, QStringLiteral("10"));
    hoja.modelo().DarFoco(3, 40, 2);
    QApplication::processEvents();
    bool ok = hoja.grab().save(carpeta + QStringLiteral("/CapturaQ9.png"));

    caja.setWidth(5000);
    caja.setShowBrowseButton(true);
    caja.UserControl_Resize();
    caja.txtEntrada()->setText(QStringLiteral("Histo"));
    caja.List1()->addItems(
        {QStringLiteral("HISTORIA"), QStringLiteral("HISTORIA DE MÉXICO"), QStringLiteral("HISTORIA NATURAL")});
    caja.pic1()->show();
    caja.resize(caja.width(), q9::core::tw(q9::capture::AltoSugerenciasAbierto));
    QApplication::processEvents();
    const QPixmap foto = caja.grab();
    if (!foto.save(carpeta + QStringLiteral("/txtSuggest.png"))) {
        std::fprintf(stderr, "txtSuggest: %dx%d\n", foto.width(), foto.height());
        ok = false;
    }
    std::printf("%s\n", qPrintable(carpeta));
    return ok ? 0 : 1;
}
