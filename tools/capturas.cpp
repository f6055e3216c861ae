// Writes pictures of the shared message windows for review by eye: FrmMsg.png,
// Ayuda_Ejemplos.png and Temas.png, in the folder given as the argument (default: the
// current folder). Not a test: nothing here judges what is drawn.
//   build/tools/capturas [carpeta]
#include "core/confirmacion_borrado.h"
#include "core/ui/ayuda_ejemplos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/frm_msg.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "tools/fotos.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <cstdio>

using namespace q9::core;

int main(int argc, char **argv)
{
    q9::herramientas::PlataformaFueraDePantalla();
    QApplication app(argc, argv);
    const QDir carpeta(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    if (!carpeta.exists() && !QDir().mkpath(carpeta.path())) {
        std::fprintf(stderr, "no existe la carpeta %s\n", qPrintable(carpeta.path()));
        return 1;
    }
    bool bien = true;

    // The deletion question as deleting a copy shows it.
    ReiniciarEstadoBorrado();
    estadoBorrado().BorrandoEjemplar = true;
    {
        FrmMsg msg;
        bien &= q9::herramientas::GuardarFoto(msg, carpeta, QStringLiteral("FrmMsg.png"));
    }
    ReiniciarEstadoBorrado();

    Ayuda_Ejemplos ayuda;
    ayuda.setWindowTitle(Ayuda_Ejemplos::TituloEtiqueta(20));
    ayuda.WebBrowser1->EstablecerHtml(
        QStringLiteral("<h3>020 - Número Internacional Normalizado para Libros (ISBN)</h3>"
                       "<p><b>Ejemplo:</b></p><p><tt>020 ## ^a9683603912 :^c$150.00</tt></p>"));
    bien &= q9::herramientas::GuardarFoto(ayuda, carpeta, QStringLiteral("Ayuda_Ejemplos.png"));

    // The themed panel and buttons as a window's load handler leaves them.
    QWidget ventana;
    ventana.resize(tw(6000), tw(2400));
    auto *panel = new MyFrame(&ventana);
    panel->setGeometry(tw(120, 120, 5760, 1600));
    auto *campo = new QLineEdit(QStringLiteral("Texto de prueba"), panel);
    campo->setGeometry(tw(240, 600, 3000, 300));
    auto *aceptar = new MyButton(QStringLiteral("&Aceptar"), &ventana);
    aceptar->setGeometry(tw(3000, 1860, 1335, 375));
    auto *cancelar = new MyButton(QStringLiteral("&Cancelar"), &ventana);
    cancelar->setGeometry(tw(4440, 1860, 1335, 375));
    AplicarTemaPanel(panel, QStringLiteral("Datos del ejemplar"), true, true);
    AplicarTemaBotones(&ventana);
    bien &= q9::herramientas::GuardarFoto(ventana, carpeta, QStringLiteral("Temas.png"));
    return bien ? 0 : 1;
}
