// Writes pictures of the label window for review by eye, in the folder given as the first
// argument (default: the current folder): G1ET_0.png (the window with the first registered
// copies placed on the sheet), G1ET_0_configuracion.png (its settings panel) and
// G1ET_0_hoja.png (the sheet as printed, a Letter page with 0.125-inch margins, through
// pdftoppm). The window reads the database named by the second argument (default quirva9)
// on the server of PGHOST/PGPORT/PGUSER; the pictures tell most with the demo data (as
// run.sh loads it). Without copies, a few made-up labels stand in. Boxes are answered with
// their default button and counted. Not a test.
//   build/tools/capturas_etiquetas [carpeta] [base]
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "labels/ui/g1et_0.h"
#include "labels/ui/impresoras.h"
#include "support/dialogos_prueba.h"
#include "tools/fotos_base.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using q9::herramientas::GuardarFoto;
using q9::labels::CeldaEtiqueta;
using q9::labels::ui::G1ET_0;

// Places the first registered copies through the entry box, as a user would.
int ColocarEjemplares(G1ET_0 &w)
{
    long n = 0;
    QString error;
    q9::core::Recordset rs = q9::core::ExecuteSQLrsParams(
        QStringLiteral("SELECT e.no_adqui FROM analisis.ejemplares e WHERE EXISTS (SELECT 1 FROM "
                       "analisis.etiquetasmarc t WHERE t.idficha = e.idficha) ORDER BY 1 LIMIT 7"),
        {}, n, error);
    int colocados = 0;
    for (; rs.valido() && !rs.Eof(); rs.MoveNext()) {
        w.vista().setTxtCB(rs.Texto(0).trimmed());
        w.logica().BtnAgregar_Click();
        ++colocados;
    }
    return colocados;
}

// Without a database: made-up labels in a few styles.
void ColocarMuestras(G1ET_0 &w)
{
    const char *numeros[] = {"000123", "000124", "ABC-0099", "2019-1000", "A-1. B"};
    const int estilos[] = {4, 1, 3, 7, 10};
    auto &l = w.logica();
    for (int i = 0; i < 5 && i < l.NumCeldas(); ++i) {
        CeldaEtiqueta &c = l.Celdas[i];
        c.NumAdqui = QString::fromLatin1(numeros[i]);
        c.Biblioteca = QStringLiteral("CENTRAL");
        c.NomBiblioteca = QStringLiteral("BIBLIOTECA CENTRAL");
        c.Clasificacion = QStringLiteral("QA76.73 C153 2004");
        c.Detalle = QStringLiteral("Ej.1");
        c.Estilo = qint16(estilos[i]);
    }
    l.CeldaActual = 5;
    l.Redibujar();
    l.PintaCuadroRojo();
}

bool FotoHoja(G1ET_0 &w, const QDir &carpeta)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) {
        std::fprintf(stderr, "pdftoppm no está instalado: sin G1ET_0_hoja.png\n");
        return false;
    }
    QTemporaryDir temporal;
    const QString pdf = temporal.filePath(QStringLiteral("hoja.pdf"));
    q9::labels::ui::impresion().CrearImpresora = [pdf](const QString &) {
        return q9::labels::ui::ImpresoraPdfCarta(pdf);
    };
    w.BtnImprimir->setEnabled(true);
    w.logica().BtnImprimir_Click();
    QProcess p;
    const QString destino = carpeta.filePath(QStringLiteral("G1ET_0_hoja"));
    p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-singlefile"),
                       QStringLiteral("-png"), pdf, destino});
    if (!p.waitForFinished(60000) || p.exitCode() != 0 || !QFile::exists(destino + QStringLiteral(".png"))) {
        std::fprintf(stderr, "no se pudo escribir %s.png\n", qPrintable(destino));
        return false;
    }
    std::printf("%s.png\n", qPrintable(destino));
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    q9::herramientas::PlataformaFueraDePantalla();
    QApplication app(argc, argv);
    const QDir carpeta = q9::herramientas::CarpetaFotos(app.arguments());
    // The settings file of a user's own window stays untouched.
    QStandardPaths::setTestModeEnabled(true);
    const bool conBase = q9::herramientas::ConectarBaseFotos(app.arguments());
    q9::pruebas::DialogosPrueba dialogos;
    q9::core::InstalarDialogos(&dialogos);
    // One printer stands for the machine's, so that the window offers printing.
    auto &impresion = q9::labels::ui::impresion();
    impresion.Instaladas = [] { return QStringList{QStringLiteral("PDF")}; };
    impresion.Predeterminada = [] {
        return std::optional<q9::labels::ui::DatosImpresora>({QStringLiteral("PDF"), QStringLiteral("archivo")});
    };

    bool ok = true;
    {
        G1ET_0 w;
        if (!conBase || ColocarEjemplares(w) == 0)
            ColocarMuestras(w);
        ok = GuardarFoto(w, carpeta, QStringLiteral("G1ET_0.png")) && ok;
        ok = FotoHoja(w, carpeta) && ok;
        w.logica().cmdConfiguracion_Click();
        ok = GuardarFoto(w, carpeta, QStringLiteral("G1ET_0_configuracion.png")) && ok;
        w.hide();
    }
    if (!dialogos.cajas.isEmpty())
        std::printf("%lld cuadros contestados: %s\n", static_cast<long long>(dialogos.cajas.size()),
                    qPrintable(dialogos.Textos().join(QStringLiteral(" | "))));
    q9::core::InstalarDialogos(nullptr);
    return ok ? 0 : 1;
}
