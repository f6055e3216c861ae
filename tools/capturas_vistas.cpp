// Writes pictures of the record views for review by eye: one per view style
// (Vista0.png to Vista4.png) of a sample record built in memory, and one of each window
// (G1BU_1.png, G1BU_2.png), in the folder given as the argument (default: the current
// folder). Needs no database. Not a test: nothing here judges what is drawn.
//   build/tools/capturas_vistas [carpeta]
#include "core/configuracion.h"
#include "core/ui/controles_tema.h"
#include "core/ui/visor_html.h"
#include "records/texto_etiqueta.h"
#include "search/ficha_xml.h"
#include "search/mostrar_ficha.h"
#include "search/relacionadas.h"
#include "search/ui/g1bu_1.h"
#include "search/ui/g1bu_2.h"
#include "search/vistas.h"
#include "tools/fotos.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>

#include <cstdio>

using namespace q9;

namespace {

// Builds the record by hand. The header fields set below repeat values that also stand in the tag
// rows, such as the title and the ISBN, so a change to one of them belongs in both places.
records::DatosFicha FichaMuestra()
{
    // One subfield per row. The string ind must hold two characters, since the loop below reads
    // ind[0] and ind[1].
    struct Fila {
        int tag;
        const char *sub, *ind, *texto;
    };
    // A tag repeats for each of its subfields (245 a and c) and also for each separate heading
    // (the two 650 a rows).
    const Fila filas[] = {
        {20, "a", "##", "968-16-0001-X"},
        {82, "a", "04", "863.44"},
        {100, "a", "1#", "García Márquez, Gabriel"},
        {245, "a", "10", "Cien años de soledad /"},
        {245, "c", "10", "Gabriel García Márquez"},
        {250, "a", "##", "2"},
        {260, "a", "##", "Buenos Aires :"},
        {260, "b", "##", "Sudamericana"},
        {300, "a", "##", "471 p. ;"},
        {300, "c", "##", "21 cm."},
        {490, "a", "0#", "Colección Letras"},
        {500, "a", "##", "Primera edición en 1967"},
        {505, "a", "0#", "El coronel -- La hojarasca"},
        {650, "a", "#4", "Novela colombiana"},
        {650, "a", "#4", "Realismo mágico"},
        {700, "a", "1#", "Vargas Llosa, Mario"},
    };
    records::DatosFicha f;
    f.idficha = 1;
    f.ficha_no = 10;
    f.idbiblioteca = 1;
    f.idtipomaterial = 1;
    f.fecha1 = QStringLiteral("1967");
    f.titulo = QStringLiteral("Cien años de soledad");
    f.autor = QStringLiteral("García Márquez, Gabriel");
    f.editorial = QStringLiteral("Sudamericana");
    f.isbn = QStringLiteral("968-16-0001-X");
    f.clasificacion = QStringLiteral("863.44");
    const int n = int(std::size(filas));
    // The table is indexed by column first and row second. Its row count comes from the array, 16
    // here, so a row added above needs no other change.
    f.etiquetas = records::Arreglo2D::Tabla(8, n);
    for (int i = 0; i < n; ++i) {
        f.etiquetas[records::EtqInd1][i] = QString(QLatin1Char(filas[i].ind[0]));
        f.etiquetas[records::EtqInd2][i] = QString(QLatin1Char(filas[i].ind[1]));
        f.etiquetas[records::EtqTag][i] = filas[i].tag;
        f.etiquetas[records::EtqSubcampo][i] = QString::fromLatin1(filas[i].sub);
        // The texts are decoded as UTF-8 because they hold accents. The data and content columns
        // get the same string.
        f.etiquetas[records::EtqDatos][i] = QString::fromUtf8(filas[i].texto);
        f.etiquetas[records::EtqContenido][i] = QString::fromUtf8(filas[i].texto);
        // The row index, 0 to 15, keeps the order of the array.
        f.etiquetas[records::EtqJerarquia][i] = i;
        f.etiquetas[records::EtqPosicion][i] = 1;
    }
    // Again column first: 19 columns for two copies. Only the columns assigned in the loop are
    // filled here.
    f.ejemplares = records::Arreglo2D::Tabla(19, 2);
    for (int r = 0; r < 2; ++r) {
        f.ejemplares[2][r] = 10;
        // Gives A1 and A2, so the two copies can be told apart.
        f.ejemplares[3][r] = QStringLiteral("A%1").arg(r + 1);
        f.ejemplares[5][r] = 1;
        f.ejemplares[10][r] = r + 1;
        f.ejemplares[11][r] = QStringLiteral("000001");
        f.ejemplares[12][r] = 1;
        f.ejemplares[14][r] = QStringLiteral("Donación");
    }
    // Must equal the row count given to the copies table above.
    f.numejemplares = 2;
    return f;
}

// The page of a style, as the record view writes it.
QString Pagina(const records::DatosFicha &f, int estilo)
{
    // Style 4 is composed straight as HTML, so it needs neither XML nor a template and leaves
    // here.
    if (estilo == 4)
        return search::PrepararPaginaHTML(search::VistaSimpleRelacionada(f, true), false);
    bool progreso = false;
    // Style 0 has its own card document. Styles 1, 2 and 3 ask Ficha_XML for 3, 4 and 5.
    const QString xml =
        estilo == 0 ? search::DocumentoTarjeta(f, false) : search::Ficha_XML(f, progreso, nullptr, false, estilo + 2);
    QString error;
    const QString xsl = search::PlantillaVista(estilo, error);
    const QString pagina = search::parserXML_HTML(xml, xsl, false, error);
    // The transformed page is rewritten for its style and record first, and only then prepared for
    // display.
    return search::PrepararPaginaHTML(search::ReescribirPagina(pagina, estilo, f), false);
}

}  // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication is constructed, because Qt picks its platform plugin there.
    q9::herramientas::PlataformaFueraDePantalla();
    QApplication app(argc, argv);
    const QDir carpeta(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    // The folder is fixed at build time and set before the first call to Pagina, which passes
    // PlantillaVista a style number but no path.
    core::config().RutaArchivosCompartidos = QStringLiteral(QUIRVA_SHARE_DIR);
    core::config().HayCarpetaCompartida = true;
    records::InicializaTablaTagsMARC();
    const records::DatosFicha f = FichaMuestra();
    bool ok = true;
    for (int estilo = 0; estilo <= 4; ++estilo) {
        core::VisorHTML visor;
        visor.resize(760, 620);
        visor.EstablecerHtml(Pagina(f, estilo));
        // The save stands to the left of "&& ok", so one failed picture doesn't keep the later
        // ones from being written.
        ok = q9::herramientas::GuardarFoto(visor, carpeta, QStringLiteral("Vista%1.png").arg(estilo)) && ok;
    }

    search::ui::G1BU_1 relacionadas;
    relacionadas.panelComandos1->show();
    relacionadas.Picture3->show();
    relacionadas.WebBrowser1->show();
    // The window gets the sample record's page in style 1, and the counter below is fixed text.
    relacionadas.WebBrowser1->EstablecerHtml(Pagina(f, 1));
    relacionadas.LabelActual->setText(QStringLiteral("1 / 3"));
    ok = q9::herramientas::GuardarFoto(relacionadas, carpeta, QStringLiteral("G1BU_1.png")) && ok;

    search::ui::G1BU_2 verificacion;
    verificacion.setWindowTitle(QStringLiteral("[QUIRVA9 - Verificación de estatus de ejemplares asociados]"));
    verificacion.lblMessage->setText(
        QStringLiteral("Por favor espere, este proceso esta verificando que los ejemplares asociados a la ficha que se "
                       "desea borrar estén DISPONIBLES, que no tengan ningún proceso pendiente de prestamo, reserva o "
                       "alguna situación especial."));
    // One step of three, to agree with the "1 / 3" label.
    verificacion.pBar1->setRange(0, 3);
    verificacion.pBar1->setValue(1);
    verificacion.lblAvance->setText(QStringLiteral("1 / 3"));
    ok = q9::herramientas::GuardarFoto(verificacion, carpeta, QStringLiteral("G1BU_2.png")) && ok;
    return ok ? 0 : 1;
}
