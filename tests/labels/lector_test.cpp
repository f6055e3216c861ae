// Printed labels read back by a real decoder: every bar-code style printed through the
// printer surface to a PDF (Letter, 0.125-inch margins), each cell rendered alone at
// 1200 dpi without anti-aliasing and read by zbarimg with only Code 39 enabled; and a
// whole sheet of each style printed to the window's PDF file, rasterised at 300 dpi as an
// office printer would, every label read.
#include "labels/estilos.h"
#include "labels/pagina.h"
#include "labels/ui/impresoras.h"
#include "labels/ui/superficies_qt.h"
#include "support/superficie_grabadora.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>

using namespace q9::labels;
using q9::pruebas::dialogosPrueba;

namespace {

const QStringList kNumeros = {"000123",        "0123456789", "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ",
                              "A-1. B",        "$/+%",       "abc-12",        "ABCDEFGHIJ0123456789"};
constexpr int kPpp = 1200;                  // pixels per inch of the rendering
constexpr double kMargenPulgadas = 0.125;  // the printer's unprintable margin

struct Resultado {
    bool terminado = false;
    int codigo = -1;
    QString salida, errores;
};

/// Runs a tool and waits at most `plazo` ms for it.
Resultado Corre(const QString &programa, const QStringList &argumentos, int plazo = 120000)
{
    Resultado r;
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted(10000)) {
        r.errores = p.errorString();
        return r;
    }
    r.terminado = p.waitForFinished(plazo);
    if (!r.terminado) {
        p.kill();
        p.waitForFinished(5000);
        r.errores = QStringLiteral("sin respuesta en %1 ms").arg(plazo);
        return r;
    }
    r.codigo = p.exitCode();
    r.salida = QString::fromUtf8(p.readAllStandardOutput());
    r.errores = QString::fromUtf8(p.readAllStandardError());
    return r;
}

/// The window's default sheet (3 × 10, margins "11", "0", "0", "5.6", gap "5") on a printer.
ParametrosPagina Predeterminados(double ancho, double alto)
{
    return {QStringLiteral("11"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("5.6"),
            QStringLiteral("5"), 3, 10, ancho, alto};
}

/// Twips from the printable area's corner to pixels of the whole page at `ppp` (kPpp).
int APixeles(double twips, int ppp = kPpp)
{
    return int(std::lround((kMargenPulgadas + twips / 1440.0) * ppp));
}

/// A PDF printer on Letter with the 0.125-inch margins.
void ImpresoraPdf(QPrinter &impresora, const QString &pdf)
{
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(pdf);
    impresora.setPageSize(QPageSize(QPageSize::Letter));
    impresora.setPageMargins(QMarginsF(kMargenPulgadas, kMargenPulgadas, kMargenPulgadas, kMargenPulgadas),
                             QPageLayout::Inch);
}

class LectorCodigo39 : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        dialogosPrueba().Limpiar();
        // A missing tool is a failure: the printed symbol would go unchecked.
        m_pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        m_zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        ASSERT_FALSE(m_pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) no está instalado";
        ASSERT_FALSE(m_zbarimg.isEmpty()) << "zbarimg (zbar-tools) no está instalado";
        ASSERT_TRUE(m_dir.isValid());
    }

    QString m_pdftoppm, m_zbarimg;
    QTemporaryDir m_dir;
};

}  // namespace

TEST_P(LectorCodigo39, CadaNumeroSeLeeEnMayusculas)
{
    const int estilo = GetParam();
    const QString pdf = m_dir.filePath(QStringLiteral("estilo%1.pdf").arg(estilo));

    QPrinter impresora(QPrinter::HighResolution);
    ImpresoraPdf(impresora, pdf);

    PaginaEtiquetas pagina;
    {
        QString error;
        ui::SuperficieImpresora s(impresora, error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        ASSERT_EQ(s.ScaleMode(), 1);
        ASSERT_NEAR(s.ScaleWidth(), 11880, 0.5);
        ASSERT_NEAR(s.ScaleHeight(), 15480, 0.5);
        pagina = CalcularPagina(Predeterminados(s.ScaleWidth(), s.ScaleHeight()));
        ASSERT_FALSE(pagina.error.hay());
        // As the sheet is printed: Tahoma 8, regular, before the first cell.
        s.FontName = QStringLiteral("Tahoma");
        s.FontSize = 8;
        s.FontBold = false;
        for (int i = 0; i < kNumeros.size(); ++i) {
            CeldaEtiqueta c;
            c.NumAdqui = kNumeros[i];
            c.Biblioteca = QStringLiteral("CIENCIAS S.");
            c.Detalle = QStringLiteral("Ej.1 V.2");
            c.Clasificacion = QStringLiteral("QA76.9 .D3 C65 2004");
            c.Estilo = qint16(estilo);
            const CajaCelda &k = pagina.celdas[i];
            const ErrorEtiqueta e =
                ImprimirEtiqueta(c, s, k.izquierda, k.arriba, k.derecha, k.abajo, 11, QStringLiteral("printer"));
            EXPECT_FALSE(e.hay()) << qPrintable(e.descripcion);
        }
        ASSERT_TRUE(s.EndDoc(error)) << qPrintable(error);
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u'\n'));

    for (int i = 0; i < kNumeros.size(); ++i) {
        SCOPED_TRACE(qPrintable(QStringLiteral("estilo %1, celda %2: %3").arg(estilo).arg(i).arg(kNumeros[i])));
        // Only the cell's outline is rendered: a whole page at 1200 dpi would take too much memory.
        // An uncompressed grey map: writing PNG took most of the time.
        const CajaCelda &k = pagina.celdas[i];
        const int x = APixeles(k.x1), y = APixeles(k.y1);
        const QString base = m_dir.filePath(QStringLiteral("e%1c%2").arg(estilo).arg(i));
        const Resultado r = Corre(m_pdftoppm, {QStringLiteral("-r"), QString::number(kPpp), QStringLiteral("-aa"),
                                               QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                                               QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                                               QStringLiteral("-x"), QString::number(x),
                                               QStringLiteral("-y"), QString::number(y), QStringLiteral("-W"),
                                               QString::number(APixeles(k.x2) - x), QStringLiteral("-H"),
                                               QString::number(APixeles(k.y2) - y), pdf, base});
        ASSERT_TRUE(r.terminado && r.codigo == 0) << qPrintable(r.errores);

        const Resultado z = Corre(m_zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"),
                                              QStringLiteral("-Sdisable"), QStringLiteral("-Scode39.enable"),
                                              base + QStringLiteral(".pgm")});
        ASSERT_TRUE(z.terminado) << qPrintable(z.errores);
        QStringList leidos = z.salida.split(u'\n');
        if (!leidos.isEmpty() && leidos.last().isEmpty())
            leidos.removeLast();
        EXPECT_EQ(leidos, QStringList{kNumeros[i].toUpper()}) << "zbarimg: " << z.codigo << ' ' << qPrintable(z.errores);
    }
}

INSTANTIATE_TEST_SUITE_P(EstilosConBarras, LectorCodigo39, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 10),
                         [](const ::testing::TestParamInfo<int> &i) { return "Estilo" + std::to_string(i.param); });

namespace {

constexpr int kPppOficina = 300;
// The finest module a page at 300 dpi keeps: two dots.
constexpr double kModuloMinimo = 2 * 1440.0 / kPppOficina;
const QString kJuego = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.");

/// An accession number of `largo` characters, a different one for every cell.
QString NumeroDeCelda(int celda, int largo)
{
    QString r;
    for (int k = 0; k < largo; ++k)
        r += kJuego.at((celda * 7 + k * 11) % kJuego.size());
    return r;
}

CeldaEtiqueta Celda(const QString &numero, int estilo)
{
    CeldaEtiqueta c;
    c.NumAdqui = numero;
    c.Biblioteca = QStringLiteral("CIENCIAS S.");
    c.Detalle = QStringLiteral("Ej.1 V.2");
    c.Clasificacion = QStringLiteral("QA76.9 .D3 C65 2004");
    c.Estilo = qint16(estilo);
    return c;
}

/// The longest accession number (up to the 20 characters the database holds) whose
/// narrow bars, drawn by the style in `caja`, are two dots wide at 300 dpi at least.
int LargoMaximo(int estilo, const CajaCelda &caja, double ancho, double alto)
{
    for (int largo = 20; largo > 1; --largo) {
        q9::pruebas::SuperficieGrabadora s(ancho, alto);
        s.tinta = false;
        ImprimirEtiqueta(Celda(NumeroDeCelda(0, largo), estilo), s, caja.izquierda, caja.arriba, caja.derecha,
                         caja.abajo, 11, QStringLiteral("printer"));
        for (const auto &k : s.Cajas())
            if (k.color == ColorNegro) {
                // The start character's first bar is narrow: one module.
                if (k.x2 - k.x1 >= kModuloMinimo)
                    return largo;
                break;
            }
    }
    return 1;
}

/// What zbarimg's XML report read in each image, by the image's file name.
QMap<QString, QStringList> Lecturas(const QString &xml)
{
    QMap<QString, QStringList> r;
    QXmlStreamReader x(xml);
    QString fuente;
    while (!x.atEnd()) {
        if (!x.readNextStartElement())
            continue;
        if (x.name() == QLatin1String("source")) {
            fuente = QFileInfo(x.attributes().value(QLatin1String("href")).toString()).fileName();
            r[fuente];
        } else if (x.name() == QLatin1String("data")) {
            r[fuente] << x.readElementText();
        }
    }
    return r;
}

class HojaPdf300 : public LectorCodigo39 {};

}  // namespace

TEST_P(HojaPdf300, CadaEtiquetaSeLee)
{
    const int estilo = GetParam();
    const QString pdf = m_dir.filePath(QStringLiteral("hoja.pdf"));
    std::unique_ptr<QPrinter> impresora = ui::ImpresoraPdfCarta(pdf);
    PaginaEtiquetas pagina;
    QStringList numeros;
    {
        QString error;
        ui::SuperficieImpresora s(*impresora, error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        pagina = CalcularPagina(Predeterminados(s.ScaleWidth(), s.ScaleHeight()));
        ASSERT_EQ(pagina.celdas.size(), 30);
        const int largo = LargoMaximo(estilo, pagina.celdas[0], s.ScaleWidth(), s.ScaleHeight());
        // Every style carries the demo's numbers (DEMO00011) at least.
        EXPECT_GE(largo, 9);
        s.FontName = QStringLiteral("Tahoma");
        s.FontSize = 8;
        s.FontBold = false;
        for (int i = 0; i < pagina.celdas.size(); ++i) {
            numeros << NumeroDeCelda(i, largo);
            const CajaCelda &k = pagina.celdas[i];
            const ErrorEtiqueta e = ImprimirEtiqueta(Celda(numeros[i], estilo), s, k.izquierda, k.arriba, k.derecha,
                                                     k.abajo, 11, QStringLiteral("printer"));
            EXPECT_FALSE(e.hay()) << qPrintable(e.descripcion);
        }
        ASSERT_TRUE(s.EndDoc(error)) << qPrintable(error);
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u'\n'));

    // The page as pdftoppm renders it by default (anti-aliased), cut into its labels.
    const QString pagina300 = m_dir.filePath(QStringLiteral("pagina"));
    const Resultado r = Corre(m_pdftoppm, {QStringLiteral("-r"), QString::number(kPppOficina), QStringLiteral("-gray"),
                                           QStringLiteral("-singlefile"), pdf, pagina300});
    ASSERT_TRUE(r.terminado && r.codigo == 0) << qPrintable(r.errores);
    const QImage imagen(pagina300 + QStringLiteral(".pgm"));
    ASSERT_EQ(imagen.size(), QSize(8.5 * kPppOficina, 11 * kPppOficina));
    QStringList archivos;
    for (int i = 0; i < pagina.celdas.size(); ++i) {
        const CajaCelda &k = pagina.celdas[i];
        const QPoint a(APixeles(k.x1, kPppOficina), APixeles(k.y1, kPppOficina));
        const QPoint b(APixeles(k.x2, kPppOficina), APixeles(k.y2, kPppOficina));
        archivos << m_dir.filePath(QStringLiteral("celda%1.pgm").arg(i));
        ASSERT_TRUE(imagen.copy(QRect(a, b)).save(archivos.last(), "PGM"));
    }
    const Resultado z = Corre(m_zbarimg, QStringList{QStringLiteral("--xml"), QStringLiteral("-q"),
                                                     QStringLiteral("-Sdisable"), QStringLiteral("-Scode39.enable")}
                                             + archivos);
    ASSERT_TRUE(z.terminado) << qPrintable(z.errores);
    const QMap<QString, QStringList> leidas = Lecturas(z.salida);
    for (int i = 0; i < numeros.size(); ++i)
        EXPECT_EQ(leidas.value(QFileInfo(archivos[i]).fileName()), QStringList{numeros[i]})
            << "celda " << i << ", zbarimg: " << z.codigo << ' ' << qPrintable(z.errores);
}

INSTANTIATE_TEST_SUITE_P(EstilosConBarras, HojaPdf300, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 10),
                         [](const ::testing::TestParamInfo<int> &i) { return "Estilo" + std::to_string(i.param); });

// The surfaces themselves: the faces that stand in for the system's fonts, the picture's
// pixels and the printer's twips, and a discarded job.
TEST(SuperficiesQt, FamiliasSustitutas)
{
    const QPair<QString, QString> casos[] = {{"Arial", "Liberation Sans"},
                                             {"Times New Roman", "Liberation Serif"},
                                             {"Tahoma", "DejaVu Sans"},
                                             {"Courier New", "Courier New"}};
    for (const auto &[nombre, cara] : casos)
        EXPECT_EQ(ui::FamiliaSustituta(nombre), cara);
}

TEST(SuperficiesQt, ImagenEnPixeles)
{
    ui::SuperficieImagen s(QSize(300, 120));
    EXPECT_EQ(s.ScaleWidth(), 300);
    EXPECT_EQ(s.ScaleHeight(), 120);
    EXPECT_EQ(s.ScaleMode(), 3);

    // 1 pt = 96/72 px: Arial 12 is 16 pixels to the em; an empty text is one line high.
    s.FontName = QStringLiteral("Arial");
    s.FontSize = 12;
    const double alto = s.TextHeight(QString());
    EXPECT_EQ(alto, s.TextHeight(QStringLiteral("Xg")));
    EXPECT_GT(alto, 16);
    EXPECT_LT(alto, 20);
    const double ancho = s.TextWidth(QStringLiteral("MMMM"));
    s.FontSize = 24;
    EXPECT_NEAR(s.TextWidth(QStringLiteral("MMMM")), 2 * ancho, 2);

    // A filled box covers its corners' span, in its colour.
    s.Caja(10, 10, 20, 30, ColorNegro, true);
    EXPECT_EQ(s.imagen().pixel(15, 20), qRgb(0, 0, 0));
    EXPECT_EQ(s.imagen().pixel(25, 20), qRgb(255, 255, 255));
    s.Caja(12, 12, 18, 28, RGB(255, 0, 0), true);
    EXPECT_EQ(s.imagen().pixel(15, 20), qRgb(255, 0, 0));

    // Print draws at the current position and moves one line down and back to the left.
    s.FontSize = 12;
    s.CurrentX = 100;
    s.CurrentY = 40;
    s.Print(QStringLiteral("HHHH"));
    EXPECT_EQ(s.CurrentX, 0);
    EXPECT_EQ(s.CurrentY, 40 + alto);
    int oscuros = 0;
    for (int x = 100; x < 160; ++x)
        for (int y = 40; y < 40 + int(alto); ++y)
            oscuros += qGray(s.imagen().pixel(x, y)) < 128;
    EXPECT_GT(oscuros, 40);

    // A dotted line leaves gaps; a solid one does not.
    s.DrawStyle = 2;
    s.Linea(0, 100, 299, 100, RGB(192, 192, 192));
    s.DrawStyle = 0;
    s.Linea(0, 110, 299, 110, ColorNegro);
    int punteada = 0, continua = 0;
    for (int x = 0; x < 300; ++x) {
        punteada += s.imagen().pixel(x, 100) != qRgb(255, 255, 255);
        continua += s.imagen().pixel(x, 110) != qRgb(255, 255, 255);
    }
    EXPECT_GT(punteada, 50);
    EXPECT_LT(punteada, 250);
    EXPECT_GE(continua, 299);

    s.Cls();
    QImage blanca(s.imagen().size(), s.imagen().format());
    blanca.fill(Qt::white);
    EXPECT_EQ(s.imagen().convertToFormat(QImage::Format_RGB32), blanca.convertToFormat(QImage::Format_RGB32));
    s.Redimensionar(QSize(50, 40));
    EXPECT_EQ(s.ScaleWidth(), 50);
}

TEST(SuperficiesQt, ImpresoraEnTwipsYTrabajoDescartado)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftotext.isEmpty() || pdffonts.isEmpty() || pdftoppm.isEmpty()) << "poppler-utils no está instalado";

    // A sheet with one label of style 4 and the stamp in Tahoma, ended normally; a bar of
    // 30 twips at a known place, and the stamp's first word measured as it is printed.
    const QString pdf = dir.filePath(QStringLiteral("hoja.pdf"));
    double anchoPalabra = 0, altoLinea = 0;
    {
        QPrinter impresora(QPrinter::HighResolution);
        ImpresoraPdf(impresora, pdf);
        QString error;
        ui::SuperficieImpresora s(impresora, error);
        ASSERT_TRUE(error.isEmpty());
        EXPECT_EQ(s.ScaleMode(), 1);
        // Fonts in twips: Arial 11 is 220 twips to the em.
        s.FontName = QStringLiteral("Arial");
        s.FontSize = 11;
        EXPECT_GT(s.TextHeight(QString()), 220);
        EXPECT_LT(s.TextHeight(QString()), 280);
        s.FontName = QStringLiteral("Tahoma");
        s.FontSize = 8;
        s.CurrentX = 4254;
        s.CurrentY = 374;
        anchoPalabra = s.TextWidth(QStringLiteral("Impreso"));
        altoLinea = s.TextHeight(QString());
        s.Print(QStringLiteral("Impreso con QUIRVA9 - 14/12/2026 10:30"));
        s.Caja(7200, 7200, 7230, 8640, ColorNegro, true);
        CeldaEtiqueta c;
        c.NumAdqui = QStringLiteral("000123");
        c.Biblioteca = QStringLiteral("CIENCIAS S.");
        c.Detalle = QStringLiteral("Ej.1");
        c.Clasificacion = QStringLiteral("QA76.9 .D3");
        c.Estilo = 4;
        EXPECT_FALSE(ImprimirEtiqueta(c, s, 198, 822, 3476, 2109, 11, QStringLiteral("printer")).hay());
        ASSERT_TRUE(s.EndDoc(error)) << qPrintable(error);
    }
    const Resultado texto = Corre(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.terminado && texto.codigo == 0) << qPrintable(texto.errores);
    for (const char *t : {"Impreso con QUIRVA9", "QA76.9", "CIENCIAS S.", "Ej.1", "000123"})
        EXPECT_TRUE(texto.salida.contains(QString::fromUtf8(t))) << t << "\n" << qPrintable(texto.salida);
    // The stamp's first word where and as large as it was placed: twips / 20 plus the
    // 9-point margin, in points.
    const Resultado cajas = Corre(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(cajas.terminado && cajas.codigo == 0) << qPrintable(cajas.errores);
    const QRegularExpressionMatch palabra =
        QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                          "yMax=\"([0-9.]+)\">Impreso</word>"))
            .match(cajas.salida);
    ASSERT_TRUE(palabra.hasMatch()) << qPrintable(cajas.salida);
    const double xMin = palabra.captured(1).toDouble(), yMin = palabra.captured(2).toDouble();
    const double xMax = palabra.captured(3).toDouble(), yMax = palabra.captured(4).toDouble();
    EXPECT_NEAR(xMin, 9 + 4254 / 20.0, 1);
    EXPECT_NEAR(xMax - xMin, anchoPalabra / 20, 1);
    EXPECT_NEAR(yMin, 9 + 374 / 20.0, 1);
    EXPECT_NEAR(yMax - yMin, altoLinea / 20, 1);
    // The bar covers exactly its 25 columns at 1200 dpi (7200 twips from the corner of the
    // printable area, 0.125 inch in).
    const QString barra = dir.filePath(QStringLiteral("barra"));
    const int x0 = APixeles(7200) - 5, y0 = APixeles(7920);
    const Resultado r =
        Corre(pdftoppm, {QStringLiteral("-r"), QString::number(kPpp), QStringLiteral("-aa"), QStringLiteral("no"),
                         QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-gray"),
                         QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-x"),
                         QString::number(x0), QStringLiteral("-y"), QString::number(y0), QStringLiteral("-W"),
                         QStringLiteral("35"), QStringLiteral("-H"), QStringLiteral("1"), pdf, barra});
    ASSERT_TRUE(r.terminado && r.codigo == 0) << qPrintable(r.errores);
    const QImage fila(barra + QStringLiteral(".png"));
    ASSERT_EQ(fila.width(), 35);
    QString negras;
    for (int x = 0; x < fila.width(); ++x)
        negras += qGray(fila.pixel(x, 0)) < 128 ? u'#' : u'.';
    EXPECT_EQ(negras, QString(5, u'.') + QString(25, u'#') + QString(5, u'.'));

    const Resultado fuentes = Corre(pdffonts, {pdf});
    ASSERT_TRUE(fuentes.terminado && fuentes.codigo == 0) << qPrintable(fuentes.errores);
    for (const char *f : {"DejaVuSans", "LiberationSerif-Bold", "LiberationSans-Bold"})
        EXPECT_TRUE(fuentes.salida.contains(QString::fromUtf8(f))) << f << "\n" << qPrintable(fuentes.salida);

    // A discarded job: the drawing is kept off the printer, which is never begun, and
    // KillDoc drops it: no file, even for a moment. Ending it afterwards fails.
    const QString salida = dir.filePath(QStringLiteral("salida"));
    ASSERT_TRUE(QDir().mkpath(salida));
    const QString descartado = salida + QStringLiteral("/descartado.pdf");
    {
        QPrinter impresora(QPrinter::HighResolution);
        ImpresoraPdf(impresora, descartado);
        QString error;
        ui::SuperficieImpresora s(impresora, error);
        ASSERT_TRUE(error.isEmpty());
        s.Caja(0, 0, 1440, 1440, ColorNegro, true);
        s.Print(QStringLiteral("Impreso con QUIRVA9"));
        EXPECT_FALSE(impresora.paintingActive());
        EXPECT_FALSE(QFile::exists(descartado));
        s.KillDoc();
        EXPECT_FALSE(impresora.paintingActive());
        EXPECT_TRUE(QDir(salida).isEmpty());
        EXPECT_FALSE(s.EndDoc(error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QDir(salida).isEmpty());

    // A file that cannot be written fails at the start; a folder gone before the end fails
    // at the end.
    for (const bool alFinal : {false, true}) {
        const QString carpeta = dir.filePath(QStringLiteral("efimera"));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        QPrinter impresora(QPrinter::HighResolution);
        ImpresoraPdf(impresora, carpeta + QStringLiteral("/hoja.pdf"));
        if (!alFinal) {
            ASSERT_TRUE(QDir(carpeta).removeRecursively());
        }
        QString error;
        ui::SuperficieImpresora s(impresora, error);
        EXPECT_EQ(error.isEmpty(), alFinal) << qPrintable(error);
        if (!alFinal)
            continue;
        s.Caja(0, 0, 1440, 1440, ColorNegro, true);
        ASSERT_TRUE(QDir(carpeta).removeRecursively());
        EXPECT_FALSE(s.EndDoc(error));
        EXPECT_TRUE(error.contains(QStringLiteral("hoja.pdf"))) << qPrintable(error);
    }
}
