// Writes pictures of the copies window for review by eye: G1FI_3.png (a book copy being
// added to a record), G1FI_3_leyenda.png (with the acquisitions warning) and
// G1FI_3_revista.png (a serial copy), in the folder given as the
// first argument (default: the current folder). The window reads its lists from the
// database named by the second argument (default quirva9) on the server of
// PGHOST/PGPORT/PGUSER; without one it shows empty lists. When the login has no assigned
// copies, a few sample numbers stand in the list so that its panel shows. Not a test.
//   build/tools/capturas_copias [carpeta] [base]
#include "copies/ui/g1fi_3.h"
#include "core/ui/controles_tema.h"
#include "records/sesion_records.h"
#include "tools/fotos_base.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <cstdio>

namespace {

bool Foto(qint16 tipo, const QString &numero, const QDir &carpeta, const QString &nombre, bool leyenda = false)
{
    q9::records::ReiniciarSesionRecords();
    q9::records::ModoOperacion() = 21;
    q9::records::NumEjemplaresFicha() = 1;
    q9::records::DatosFicha &f = q9::records::FichaEdicion();
    f.idficha = 1;
    f.ficha_no = 1024;
    f.idtipomaterial = tipo;
    q9::copies::ui::G1FI_3 ventana;
    if (ventana.List1->count() == 0) {
        ventana.List1->addItems({QStringLiteral("A000123"), QStringLiteral("A000124"), QStringLiteral("R000045")});
        ventana.panelNumAdquis->show();
    }
    (tipo == 15 ? ventana.RNumAdqui : ventana.LNumAdqui)->setText(numero);
    if (leyenda) {
        // The acquisitions warning as the check writes it, for its place and size.
        ventana.lblMuestraMetadata->setText(QString::fromUtf8(
            "  PRECAUCION:\r\n          Se ha detectado que los valores actuales de Biblioteca o Escuela\r\n"
            "          no coinciden con los datos asignados desde el proceso de Adquisiciones\r\n"
            "  DATOS ORIGINALES: \r\n     Bib (2) - Biblioteca Norte\r\n     Esc (7) - Derecho\r\n"
            "     Financiamiento (4), Solicitud  (88) "));
        ventana.lblMuestraMetadata->show();
    }
    return q9::herramientas::GuardarFoto(ventana, carpeta, nombre);
}

}  // namespace

int main(int argc, char **argv)
{
    q9::herramientas::PlataformaFueraDePantalla();
    QApplication app(argc, argv);
    const QDir carpeta = q9::herramientas::CarpetaFotos(app.arguments());
    q9::herramientas::ConectarBaseFotos(app.arguments());
    bool ok = Foto(1, QStringLiteral("A000123"), carpeta, QStringLiteral("G1FI_3.png"));
    ok = Foto(1, QStringLiteral("A000123"), carpeta, QStringLiteral("G1FI_3_leyenda.png"), true) && ok;
    ok = Foto(15, QStringLiteral("R000045"), carpeta, QStringLiteral("G1FI_3_revista.png")) && ok;
    return ok ? 0 : 1;
}
