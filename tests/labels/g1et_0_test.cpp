// The label window: its controls, the machine without printers, a list handed over through
// its properties, the settings panel, and the whole road from the menu to a printed sheet
// that a bar-code reader reads.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/herramientas_prueba.h"
#include "support/ventana_modal.h"

#include "capture/ui/txt_suggest.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "labels/ui/g1et_0.h"
#include "labels/ui/impresoras.h"
#include "labels/ui/instalacion.h"
#include "labels/pagina.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"
#include "shell/ui/ventanas_shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace q9::pruebas {
namespace {

using labels::ui::G1ET_0;

// A copy registered in record 11 (call number QA76.73 C153 2004) of library 5, not shipped.
class G1ET0Prueba : public BaseDatosPrueba {
protected:
    // Order matters here: the parent fixture first, then the shared rows, then the per-test state.
    // A test that needs a printer or more rows adds them itself before it builds the window.
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or a fatal failure inside the parent's SetUp returns from that function alone, so
        // it has to be asked about here; otherwise the seeding below would run without the
        // parent's preparation.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The copies take ids 1 and 2 to 7 (1 + i for the six array entries), and the second
        // unnest-style insert finds those six by idejemplar > 1. Rows added by the tests use other
        // ids: 20 and 21, 101 to 130, 201 to 208, 301 and 302. Keep a new id or number clear of
        // these.
        SembrarUnaVezPorSuite([this] {
            Sql(QStringLiteral(
                "INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre, nombrecorto) VALUES (5, 'BIBLIOTECA "
                "CENTRAL', 'CENTRAL');"
                "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, titulo, autor, clasificacion) VALUES "
                "(11, 101, 5, 'Estructuras de datos', 'Autor Uno', 'QA76.73');"
                "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) VALUES "
                "(11, 50, 'a', 'QA76.73'), (11, 50, 'b', 'C153 2004');"
                "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, ejemplar, "
                "volumen, tomo) VALUES (1, 11, 101, '000123', 5, 1, '0', 0);"
                "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idbiblioteca, idficha, ficha_no, "
                "fecharecepciondpi, fecharegistroenfichadpi, origen) VALUES (1, '000123', 5, 11, 101, '2026-03-01', "
                "'2026-03-02 10:00', 'Q9normal');"
                // Numbers holding the pattern characters, registered and not shipped.
                "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, ejemplar) "
                "SELECT 1 + i, 11, 101, n, 5, 1 FROM unnest(ARRAY['50%X', '50AB', 'a_b1', 'AXB1', 'O''1', 'OX1']) "
                "WITH ORDINALITY AS t(n, i);"
                "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idbiblioteca, idficha, ficha_no, "
                "fecharecepciondpi, fecharegistroenfichadpi, origen) SELECT idejemplar, no_adqui, 5, 11, 101, "
                "'2026-03-01', '2026-03-02 10:00', 'Q9normal' FROM analisis.ejemplares WHERE idejemplar > 1;"));
        });
        // filePath() gives an empty name when the temporary directory could not be created, so the
        // tests would print to and look for nameless files. Stopping here shows the real cause.
        ASSERT_TRUE(carpeta.isValid());
        // The module state outlives a window, so it is put back to its initial value before the
        // test as well as after it. A test then does not depend on what ran earlier in the
        // process.
        labels::ModuloEtiquetas() = {};
    }

    // GoogleTest calls this even when SetUp was skipped or failed, so the steps here must not
    // count on seeded rows, a registered window or a replaced printer.
    void TearDown() override
    {
        shell::ui::QuitarRegistroActividad(QStringLiteral("G1ET_0"));
        // The printer factories set by ConImpresoraPdf and ConImpresoraA4 capture this fixture.
        // GoogleTest destroys the fixture after each test, so a factory left in the shared
        // services would hold a dangling pointer.
        labels::ui::RestablecerImpresion();
        labels::ModuloEtiquetas() = {};
        BaseDatosPrueba::TearDown();
    }

    // One printer, "PDF": a portrait Letter PDF with 0.125-inch margins (printable width
    // 11880 twips), written to `pdf`.
    void ConImpresoraPdf()
    {
        // The reference is to services shared with the window, so these replacements must come
        // before a G1ET_0 is built: the tests find the target list and the printer labels already
        // filled right after construction.
        auto &s = labels::ui::impresion();
        s.Instaladas = [] { return QStringList{QStringLiteral("PDF")}; };
        // The name has to be one that Instaladas lists, because the window starts with the default
        // printer chosen. The second value is the port, which ends up in lblPrinterPort:
        // "PDF|archivo|..." in EstadoImpresora.
        s.Predeterminada = [] {
            return std::optional<labels::ui::DatosImpresora>({QStringLiteral("PDF"), QStringLiteral("archivo")});
        };
        // The printer name is ignored and pdf() is worked out when the window asks for a printer,
        // so a test that prints twice writes to the same file both times.
        s.CrearImpresora = [this](const QString &) { return labels::ui::ImpresoraPdfCarta(pdf()); };
    }
    // One printer, "A4", whose own paper is A4: a PDF written to `pdf`.
    void ConImpresoraA4()
    {
        auto &s = labels::ui::impresion();
        s.Instaladas = [] { return QStringList{QStringLiteral("A4")}; };
        s.Predeterminada = [] {
            return std::optional<labels::ui::DatosImpresora>({QStringLiteral("A4"), QStringLiteral("usb")});
        };
        // The check on the name proves that the chosen target reaches the factory. The paper is
        // set to A4 on purpose: HojaEnCarta expects a Letter page, so it fails if the print keeps
        // the printer's own paper.
        s.CrearImpresora = [this](const QString &nombre) {
            EXPECT_EQ(nombre, QStringLiteral("A4"));
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf());
            p->setPageSize(QPageSize(QPageSize::A4));
            return p;
        };
    }
    // The factory hands back a null printer, so a sheet printed under this setup cannot have come
    // through it: the PDF file target has to get its printer another way.
    void SinImpresoras()
    {
        auto &s = labels::ui::impresion();
        s.Instaladas = [] { return QStringList(); };
        s.Predeterminada = [] { return std::optional<labels::ui::DatosImpresora>(); };
        s.CrearImpresora = [](const QString &) { return std::unique_ptr<QPrinter>(); };
    }

    // This just builds the name and creates nothing, which lets the tests use the file's existence
    // as proof that a print took place.
    QString pdf() const { return carpeta.filePath(QStringLiteral("hoja.pdf")); }

    // Each label's outline in points: the sheet's arithmetic on the PDF's printable area,
    // whose corner is the drawing's origin.
    QList<QRectF> Contornos(const G1ET_0 &v) const
    {
        // The fields are filled by position: four margins, the separation, columns, rows. They are
        // read from the window's boxes as they stand now, so call this with the settings the sheet
        // was printed with. A column or row text that is not a number becomes 0.
        labels::ParametrosPagina p{v.M1->text(),           v.M2->text(),     v.M3->text(),
                                   v.M4->text(),           v.txtSep->text(), v.Cols1->text().toInt(),
                                   v.Fils1->text().toInt()};
        // A printer of the same kind is made just to read its page layout. It gets a file name of
        // its own so that measuring cannot touch the sheet already printed to hoja.pdf.
        const QRectF area = labels::ui::ImpresoraPdfCarta(carpeta.filePath(QStringLiteral("medida.pdf")))
                                ->pageLayout()
                                .paintRect(QPageLayout::Point);
        // A point is 20 twips. Letter is 612 × 792 points; less 9 points (0.125 inch) on both
        // sides that leaves 594 × 774, which gives 11880 × 15480 twips.
        p.anchoImprimible = area.width() * 20;
        p.altoImprimible = area.height() * 20;
        QList<QRectF> r;
        // Cells come in twips from the printable corner, while the PDF's words and pixels are
        // measured from the page corner. Hence the division by 20 and the added margin: a cell
        // from 0 to 3674 twips across lies between 9 and 192.7 points.
        for (const labels::CajaCelda &k : labels::CalcularPagina(p).celdas)
            r << QRectF(QPointF(area.left() + k.x1 / 20.0, area.top() + k.y1 / 20.0),
                        QPointF(area.left() + k.x2 / 20.0, area.top() + k.y2 / 20.0));
        return r;
    }

    // GoogleTest builds a new fixture for each test, so the directory is fresh every time, and
    // QTemporaryDir removes it with its files when the fixture goes. Tests can therefore expect it
    // to be empty at first.
    QTemporaryDir carpeta;
};

// Looks through the whole child tree by object name and type. A missing child is reported but does
// not stop the test, so the result can be null and the caller has to check it.
template <class T> T *Hijo(QWidget *w, const QString &nombre)
{
    T *h = w->findChild<T *>(nombre);
    EXPECT_NE(h, nullptr) << qPrintable(nombre);
    return h;
}

// The printer labels, whether the error picture shows, and whether "&Imprimir" is enabled.
QString EstadoImpresora(G1ET_0 &v)
{
    // isVisibleTo(&v) tells whether the picture would show if the window were shown. Plain
    // isVisible() would be false for everything in a window that has not been opened, and most
    // callers never open it. A ready printer reads "PDF|archivo|Lista para imprimir|oculto|1".
    return QStringList{v.lblPrinter->text(), v.lblPrinterPort->text(), v.lblPrinterStatus->text(),
                       v.picPrinterError->isVisibleTo(&v) ? QStringLiteral("visible") : QStringLiteral("oculto"),
                       QString::number(v.BtnImprimir->isEnabled())}
        .join(QLatin1Char('|'));
}

// Checks the window as its constructor leaves it, without showing it: texts, defaults, library
// list, print targets and entry box settings.
TEST_F(G1ET0Prueba, ControlesYTextos)
{
    ConImpresoraPdf();
    G1ET_0 v;
    EXPECT_EQ(v.objectName(), QStringLiteral("G1ET_0"));
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Impresión de etiquetas con códigos de barras"));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(v.minimumSize(), v.maximumSize());
    EXPECT_EQ(v.font().family(), QStringLiteral("Tahoma"));

    // The first value is the Qt object name, where a button of a group carries its index in
    // brackets; the second is the exact text, with "&" marking the shortcut letter. The indexes
    // start at 0, so "OptEstilo(3)" is style 4.
    const QList<QPair<const char *, const char *>> botones = {
        {"BtnAgregar", "Agregar -->"},
        {"cmdSiguiente", "Siguiente -->"},
        {"cmdAbrirLista", "Abrir lista"},
        {"cmdGrabarLista", "Guardar lista"},
        {"cmdLista", "Procesar lista ->"},
        {"cmdListaSiguientes", "Siguientes ->>"},
        {"cmdBorrarSeleccLista", "Eliminar seleccionado"},
        {"cmdLimpiarLista", "Limpiar lista"},
        {"cmdConfiguracion", "&Configuración"},
        {"BtnImprimir", "&Imprimir"},
        {"CmdLimpiarHoja", "&Limpiar página"},
        {"cmdRegresar", "&Regresar"},
        {"Aplicar_ColsReng", "&Aceptar"},
        {"cmdCerrarOpciones", "&Cerrar"},
        {"chkConsecutivo", "Sugerir NumADQUI consecutivo"},
        {"chkBordes", "Incluir bordes a cada etiqueta"},
        {"chkBordePagina", "Incluir borde de página"},
        {"chkFranjaSuperior", "Incluir en borde superior estampa de fecha/hora"},
        {"chkColeccion", "Considerar campo Biblioteca como Colección"},
        {"optClas(0)", "LC"},
        {"optClas(1)", "Dewey"},
        {"optClas(2)", "Local"},
        {"OptEstilo(0)", "Simple"},
        {"OptEstilo(3)", "Completo"},
        {"OptEstilo(6)", "Solo código de barras"},
        {"OptEstilo(8)", "Solo clasificación sin barras (con NumADQ)"},
        {"OptEstilo(9)", "Especial para revistas"},
    };
    for (const auto &[nombre, texto] : botones) {
        // Hijo has already reported a missing button; the null check merely keeps the loop going
        // for the remaining ones.
        if (auto *b = Hijo<QAbstractButton>(&v, QString::fromLatin1(nombre))) {
            EXPECT_EQ(b->text(), QString::fromUtf8(texto)) << nombre;
        }
    }
    // Checked at design: the consecutive suggestion, both borders, style "Completo".
    EXPECT_TRUE(v.chkConsecutivo->isChecked() && v.chkBordes->isChecked() && v.chkBordePagina->isChecked());
    EXPECT_FALSE(v.chkFranjaSuperior->isChecked() || v.chkColeccion->isChecked());
    EXPECT_TRUE(v.OptEstilo[3]->isChecked());
    EXPECT_EQ(v.logica().NumColumnas, 3);
    EXPECT_EQ(v.logica().NumRenglones, 10);
    EXPECT_EQ(v.logica().NumCeldas(), 30);

    // These defaults are also the six quoted values that open the settings line expected in
    // LaCajaDeCierreGuardaLosAjustes, except the separation, which is not among them. Changing a
    // default means changing both tests.
    const QList<QPair<QLineEdit *, QPair<const char *, const char *>>> cajas = {
        {v.M1, {"11", "margen superior en mm"}},
        {v.M2, {"0", "margen inferior en mm"}},
        {v.M3, {"0", "margen izquierdo en mm"}},
        {v.M4, {"5.6", "margen derecho en mm"}},
        {v.txtSep, {"5", ""}},
        {v.Cols1, {"3", ""}},
        {v.Fils1, {"10", ""}},
    };
    for (const auto &[caja, esperado] : cajas) {
        EXPECT_EQ(caja->text(), QString::fromLatin1(esperado.first)) << qPrintable(caja->objectName());
        EXPECT_EQ(caja->toolTip(), QString::fromLatin1(esperado.second)) << qPrintable(caja->objectName());
    }

    const QList<QPair<core::MyFrame *, const char *>> paneles = {
        {v.panelOpciones1, " Entrada manual de ejemplares"},
        {v.panelOpciones2, " Entrada mediante una lista"},
        {v.panelPreview, " Previsualización"},
        {v.panelConfigurar, " Opciones de configuración"},
    };
    for (const auto &[panel, titulo] : paneles)
        EXPECT_EQ(panel->Caption, QString::fromUtf8(titulo));
    EXPECT_FALSE(v.panelConfigurar->isVisibleTo(&v));
    EXPECT_EQ(v.lblLPT1warning->text(),
              QStringLiteral("IMPORTANTE: Esta opción de impresión está diseñada para formatos de 3x10 etiquetas "
                             "adheribles en hoja tamaño carta, p.ejem. AVERY #5160"));
    EXPECT_EQ(v.lblClas->text(),
              QStringLiteral("En caso de existir más de una clasificación, Preferir clasificación:"));

    // The library list and the printer of this machine.
    ASSERT_GE(v.CmbBiblioteca->count(), 2);
    // The item data holds the library id, with -1 standing for no particular library. The seeded
    // library is looked up by its text instead of a fixed position, so other rows in the list do
    // no harm.
    EXPECT_EQ(v.CmbBiblioteca->itemText(0), QStringLiteral("Cualquier biblioteca"));
    EXPECT_EQ(v.CmbBiblioteca->itemData(0).toInt(), -1);
    const int central = v.CmbBiblioteca->findText(QStringLiteral("5 - BIBLIOTECA CENTRAL"));
    // findText() returns -1 when nothing matches, and position 0 is the "Cualquier biblioteca"
    // entry, so just a position above 0 is a real library.
    ASSERT_GT(central, 0);
    EXPECT_EQ(v.CmbBiblioteca->itemData(central).toInt(), 5);
    EXPECT_EQ(v.CmbBiblioteca->currentIndex(), 0);
    EXPECT_EQ(EstadoImpresora(v), QStringLiteral("PDF|archivo|Lista para imprimir|oculto|1"));
    // The targets: the installed printers, the default one chosen, and a PDF file.
    EXPECT_EQ(v.lblImpresora->text(), QStringLiteral("Imprimir en:"));
    ASSERT_EQ(v.cmbImpresora->count(), 2);
    EXPECT_EQ(v.cmbImpresora->itemText(0), QStringLiteral("PDF"));
    EXPECT_EQ(v.cmbImpresora->itemText(1), QStringLiteral("Archivo PDF"));
    EXPECT_EQ(v.cmbImpresora->currentIndex(), 0);
    // Choosing another target refreshes the labels at once. The PDF file has no port, hence the
    // empty second field, and going back must restore the printer's port.
    v.cmbImpresora->setCurrentIndex(1);
    EXPECT_EQ(EstadoImpresora(v), QStringLiteral("Archivo PDF||Lista para imprimir|oculto|1"));
    v.cmbImpresora->setCurrentIndex(0);
    EXPECT_EQ(EstadoImpresora(v), QStringLiteral("PDF|archivo|Lista para imprimir|oculto|1"));

    // The entry box's settings.
    EXPECT_EQ(v.TxtCB->logica().FormatoTexto, 1);
    EXPECT_TRUE(v.TxtCB->logica().MostrarSugerencias);
    // Passes both when the entry box has no browse button and when it has one that is hidden; the
    // first half guards against a null pointer.
    EXPECT_FALSE(v.TxtCB->cmdBrowse() && v.TxtCB->cmdBrowse()->isVisibleTo(v.TxtCB));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
}

// No printer: the PDF file is the one target, ready to print, so no warning box; a cancelled
// file dialog prints nothing and says nothing; a written file is named in the closing box,
// which says nothing of a printer.
TEST_F(G1ET0Prueba, SinImpresorasSeImprimeEnUnArchivoPdf)
{
    SinImpresoras();
    G1ET_0 v;
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
    EXPECT_EQ(v.cmbImpresora->count(), 1);
    EXPECT_EQ(v.cmbImpresora->currentText(), QStringLiteral("Archivo PDF"));
    EXPECT_EQ(EstadoImpresora(v), QStringLiteral("Archivo PDF||Lista para imprimir|oculto|1"));

    // The list is comma-separated numbers, each in single quotes. A label must be on the sheet
    // before printing, or the click below would not get as far as the file dialog.
    ASSERT_TRUE(v.ProcesarListaNA(QStringLiteral("'000123'"), true));
    ASSERT_TRUE(v.logica().HayEtiquetas());
    dialogosPrueba().Limpiar();
    // The queue holds the answers for coming file dialogs, and an empty name stands for a
    // cancelled one. The empty queue afterwards proves the dialog was asked for, and the empty
    // directory proves nothing was written.
    dialogosPrueba().archivos.enqueue(QString());
    v.BtnImprimir->click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{QStringLiteral("¿Esta lista su impresora?")});
    EXPECT_TRUE(dialogosPrueba().archivos.isEmpty());
    EXPECT_TRUE(QDir(carpeta.path()).isEmpty());

    dialogosPrueba().Limpiar();
    dialogosPrueba().archivos.enqueue(pdf());
    v.BtnImprimir->click();
    ASSERT_TRUE(QFile::exists(pdf()));
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList({QStringLiteral("¿Esta lista su impresora?"),
                           QStringLiteral("La hoja de etiquetas se guardó en el archivo PDF:\r\n") + pdf()}));
}

// Runs a program and returns its trimmed standard output. The exit code and the error output are
// not looked at, so callers check the text or the file produced. A program that does not start or
// takes over 60 seconds yields a marker that matches no expected result.
QString Ejecutar(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<sin terminar>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A full sheet of 30 labels comes out on a Letter page whatever the target: an installed
// printer whose own paper is A4, or the PDF file of a machine without printers. Every label
// on the page scans.
class HojaEnCarta : public G1ET0Prueba, public ::testing::WithParamInterface<bool> {};

// The parameter is true for a machine without printers and false for the A4 printer. A missing
// tool fails the test instead of skipping it, so a machine that cannot check the sheet does not
// pass.
TEST_P(HojaEnCarta, TreintaEtiquetasLegibles)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(pdfinfo.isEmpty() || pdftoppm.isEmpty()) << "poppler-utils is not installed";
    ASSERT_FALSE(zbarimg.isEmpty()) << "zbarimg (zbar-tools) is not installed";
    const bool sinImpresora = GetParam();
    QString destino = pdf();
    if (sinImpresora) {
        SinImpresoras();
        // Named without its extension: the file gets ".pdf".
        destino = carpeta.filePath(QStringLiteral("hoja de etiquetas"));
    } else {
        ConImpresoraA4();
    }
    // Gives ids 101 to 130 and numbers H0001 to H0030, exactly enough for the default sheet of 3 ×
    // 10 labels.
    Sql(QStringLiteral("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, "
                       "ejemplar, volumen, tomo) SELECT 100 + i, 11, 101, 'H' || lpad(i::text, 4, '0'), 5, i, '0', 0 "
                       "FROM generate_series(1, 30) AS i"));
    // The zero padding makes text order equal to numeric order. The scanned values are sorted as
    // text before they are compared, and without padding H10 would come before H2.
    QStringList numeros;
    for (int i = 1; i <= 30; ++i)
        numeros << QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0'));
    G1ET_0 v;
    EXPECT_EQ(v.cmbImpresora->currentText(), sinImpresora ? QStringLiteral("Archivo PDF") : QStringLiteral("A4"));
    ASSERT_TRUE(
        v.ProcesarListaNA(QStringLiteral("'") + numeros.join(QStringLiteral("','")) + QStringLiteral("'"), true));
    // The number of every cell is collected, empty ones included, so the comparison holds only
    // when the sheet has exactly 30 cells, filled in the order of the list.
    QStringList colocados;
    for (const labels::CeldaEtiqueta &c : v.logica().Celdas)
        colocados << c.NumAdqui;
    ASSERT_EQ(colocados, numeros);
    dialogosPrueba().Limpiar();
    if (sinImpresora) {
        // The dialog is given the bare name first; afterwards destino takes the extension that the
        // window is expected to add. Swapping the two lines would leave the added extension
        // untested.
        dialogosPrueba().archivos.enqueue(destino);
        destino += QStringLiteral(".pdf");
    }
    v.BtnImprimir->click();
    EXPECT_EQ(
        dialogosPrueba().Textos(),
        QStringList({QStringLiteral("¿Esta lista su impresora?"),
                     sinImpresora ? QStringLiteral("La hoja de etiquetas se guardó en el archivo PDF:\r\n") + destino
                                  : QStringLiteral("Los datos de impresión han sido enviados a su impresora")}));
    ASSERT_TRUE(QFile::exists(destino)) << qPrintable(destino);

    // The texts are compared with pdfinfo's own column spacing. 612 × 792 points is 8.5 × 11
    // inches; an A4 page would show about 595 × 842.
    const QString info = Ejecutar(pdfinfo, {destino});
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           1"))) << qPrintable(info);
    EXPECT_TRUE(info.contains(QStringLiteral("Page size:       612 x 792 pts (letter)"))) << qPrintable(info);

    const QString png = carpeta.filePath(QStringLiteral("pagina"));
    // Smoothing is turned off for text and lines so that bars keep hard edges for the reader. With
    // -singlefile the tool adds ".png" to the name and no page number.
    Ejecutar(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-aa"), QStringLiteral("no"),
                        QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-gray"),
                        QStringLiteral("-singlefile"), QStringLiteral("-png"), destino, png});
    ASSERT_TRUE(QFile::exists(png + QStringLiteral(".png")));
    // Every symbology is switched off and then Code 39 alone is switched on, so stray patterns are
    // not read as another kind of code. --raw leaves the bare value, one to a line.
    QStringList leidos = Ejecutar(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                            QStringLiteral("-Scode39.enable"), png + QStringLiteral(".png")})
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The reader reports codes in the order it finds them, which need not be the sheet's order.
    // After sorting, a code that is missing, misread or read twice still makes the lists differ.
    leidos.sort();
    EXPECT_EQ(leidos, numeros);
}

// Runs the sheet test once for each target. The names become part of the test's name, where
// GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Destinos, HojaEnCarta, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? std::string("ArchivoPdf") : std::string("ImpresoraEnA4");
                         });

// A 15-character number in each style with bars, printed to the PDF file with the labels'
// outlines: each number lies inside its label's outline, no outline has a gap where the
// number's white box crossed it, and every bar code still scans.
TEST_F(G1ET0Prueba, NumeroLargoDentroDeSuEtiqueta)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "poppler-utils is not installed";
    ASSERT_FALSE(zbarimg.isEmpty()) << "zbarimg (zbar-tools) is not installed";
    SinImpresoras();
    // Styles 8 and 9 are left out because they print no bars. The position in this list is also
    // the position of the cell: cell 0 gets style 1 and cell 7 gets style 10.
    const QList<int> estilos{1, 2, 3, 4, 5, 6, 7, 10};
    QStringList numeros;
    // "MW" and 13 digits make 15 characters. The last digit runs from 0 to 7, so the length stays
    // the same and the list is already in sorted order for the final comparison. The literal needs
    // LL because it does not fit in 32 bits.
    for (int i = 0; i < estilos.size(); ++i)
        numeros << QStringLiteral("MW") + QString::number(2026000012340LL + i);  // 15 characters
    Sql(QStringLiteral("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, "
                       "ejemplar, volumen, tomo) SELECT 200 + i, 11, 101, n, 5, i, '0', 0 FROM unnest(ARRAY['")
        + numeros.join(QStringLiteral("','")) + QStringLiteral("']) WITH ORDINALITY AS t(n, i)"));
    G1ET_0 v;
    // The ink check further down follows these outlines, so the test asks for them itself instead
    // of counting on the default.
    v.chkBordes->setChecked(true);
    ASSERT_TRUE(
        v.ProcesarListaNA(QStringLiteral("'") + numeros.join(QStringLiteral("','")) + QStringLiteral("'"), true));
    // A reference to the window's own cells, not a copy: the styles written below are the ones the
    // print uses, which puts eight styles on a single sheet. The number is checked before the
    // style is set, so a failure points to the right pair.
    auto &celdas = v.logica().Celdas;
    ASSERT_GE(celdas.size(), estilos.size());
    for (int i = 0; i < estilos.size(); ++i) {
        ASSERT_EQ(celdas[i].NumAdqui.size(), 15);
        ASSERT_EQ(celdas[i].NumAdqui, numeros[i]);
        celdas[i].Estilo = qint16(estilos[i]);
    }
    dialogosPrueba().Limpiar();
    dialogosPrueba().archivos.enqueue(pdf());
    v.BtnImprimir->click();
    // The dialogs' texts are added to the failure because a print that goes wrong may have left
    // its reason in a message box.
    ASSERT_TRUE(QFile::exists(pdf())) << qPrintable(dialogosPrueba().Textos().join('|'));

    const QList<QRectF> contornos = Contornos(v);
    ASSERT_GE(contornos.size(), estilos.size());
    const auto contorno = [&](int i) { return contornos[i]; };

    QList<PalabraPdf> palabras;
    ASSERT_TRUE(PalabrasPdf(pdf(), palabras)) << "pdftotext is not installed";
    for (int i = 0; i < estilos.size(); ++i) {
        // A number has no blanks, so it is expected as one whole word of the PDF's text. A number
        // broken into pieces or left out fails at the assertion below.
        const auto w = std::find_if(palabras.cbegin(), palabras.cend(),
                                    [&](const PalabraPdf &x) { return x.texto == numeros[i]; });
        ASSERT_NE(w, palabras.cend()) << "style " << estilos[i];
        EXPECT_TRUE(contorno(i).contains(QRectF(QPointF(w->x0, w->y0), QPointF(w->x1, w->y1))))
            << "style " << estilos[i] << ": " << w->x0 << "-" << w->x1 << " in " << contorno(i).left() << "-"
            << contorno(i).right();
    }

    // The outlines at 300 dots an inch: every dot along each side is ink (two dots either side
    // allowed for the rounding), the corners left aside.
    const QString png = carpeta.filePath(QStringLiteral("pagina"));
    Ejecutar(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-aa"), QStringLiteral("no"),
                        QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-gray"),
                        QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf(), png});
    const QImage pagina(png + QStringLiteral(".png"));
    ASSERT_FALSE(pagina.isNull());
    // The outlines are in points and the picture has 300 dots to the inch, so one point is about
    // 4.17 dots.
    const double puntos = 300 / 72.0;
    // Looks at five dots across the side: up and down for a horizontal one, left and right for a
    // vertical one. It does not search along the side, because ink next to a gap would then hide
    // it. Positions outside the picture count as no ink, and valid() keeps them from being read.
    const auto tinta = [&](double x, double y, bool horizontal) {
        for (int d = -2; d <= 2; ++d) {
            const int px = qRound(x * puntos) + (horizontal ? 0 : d), py = qRound(y * puntos) + (horizontal ? d : 0);
            if (pagina.valid(px, py) && qGray(pagina.pixel(px, py)) < 128)
                return true;
        }
        return false;
    };
    for (int i = 0; i < estilos.size(); ++i) {
        const QRectF c = contorno(i);
        QStringList huecos;
        // The step of 72/300 = 0.24 points is one dot of the picture, so a gap one dot wide is not
        // stepped over. Starting and stopping 2 points in leaves about 8 dots aside at both
        // corners.
        for (double x = c.left() + 2; x < c.right() - 2; x += 72.0 / 300)
            for (const double y : {c.top(), c.bottom()})
                if (!tinta(x, y, true))
                    huecos << QStringLiteral("(%1, %2)").arg(x).arg(y);
        for (double y = c.top() + 2; y < c.bottom() - 2; y += 72.0 / 300)
            for (const double x : {c.left(), c.right()})
                if (!tinta(x, y, false))
                    huecos << QStringLiteral("(%1, %2)").arg(x).arg(y);
        // value(0) gives an empty text when the list has no entries, so building the message is
        // harmless when there is no gap.
        EXPECT_TRUE(huecos.isEmpty()) << "style " << estilos[i] << ": " << huecos.size() << " gaps, first "
                                      << qPrintable(huecos.value(0));
    }

    // The same picture serves for the reading, so the bar codes are checked on the very sheet
    // whose outlines were just followed.
    QStringList leidos = Ejecutar(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                            QStringLiteral("-Scode39.enable"), png + QStringLiteral(".png")})
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    leidos.sort();
    EXPECT_EQ(leidos, numeros);
}

// Style 6 ("Completo 3") of a serial, printed to the PDF file: every word of its detail line,
// its library and its classification lies inside its own label's outline.
TEST_F(G1ET0Prueba, DetalleDeRevistaDentroDeSuEtiqueta)
{
    SinImpresoras();
    const QStringList numeros{QStringLiteral("R0001"), QStringLiteral("R0002")};
    Sql(QStringLiteral("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, "
                       "ejemplar, volumen, tomo) VALUES (301, 11, 101, 'R0001', 5, 1, '0', 0), "
                       "(302, 11, 101, 'R0002', 5, 2, '0', 0)"));
    G1ET_0 v;
    v.chkBordes->setChecked(true);
    ASSERT_TRUE(v.ProcesarListaNA(QStringLiteral("'R0001','R0002'"), true));
    auto &celdas = v.logica().Celdas;
    ASSERT_GE(celdas.size(), 2);
    // The texts go into every cell of the sheet, also those without a number. The count of two per
    // word at the end therefore shows too that the unnumbered cells print nothing.
    for (labels::CeldaEtiqueta &c : celdas) {
        c.Estilo = 6;
        c.Biblioteca = QStringLiteral("HEMEROTECA");
        c.Clasificacion = QStringLiteral("REV.SOCIOLOGIA/MX");
        c.Detalle = QStringLiteral("Año 2024 V.12 No.3");
    }
    dialogosPrueba().Limpiar();
    dialogosPrueba().archivos.enqueue(pdf());
    v.BtnImprimir->click();
    ASSERT_TRUE(QFile::exists(pdf())) << qPrintable(dialogosPrueba().Textos().join('|'));

    const QList<QRectF> contornos = Contornos(v);
    ASSERT_GE(contornos.size(), 2);
    QList<PalabraPdf> palabras;
    ASSERT_TRUE(PalabrasPdf(pdf(), palabras)) << "pdftotext is not installed";
    // The detail line reaches the PDF as four separate words, so each is looked for on its own.
    // The last one, "No.3", is the first to leave the label when the line is too long.
    for (const QString &t :
         {QStringLiteral("Año"), QStringLiteral("2024"), QStringLiteral("V.12"), QStringLiteral("No.3"),
          QStringLiteral("HEMEROTECA"), QStringLiteral("REV.SOCIOLOGIA/MX")}) {
        int vistas = 0;
        for (const PalabraPdf &w : palabras) {
            if (w.texto != t)
                continue;
            const QRectF caja(QPointF(w.x0, w.y0), QPointF(w.x1, w.y1));
            // Its own label: the one its start lies in.
            const auto propio = std::find_if(contornos.cbegin(), contornos.cend(),
                                             [&](const QRectF &c) { return c.contains(caja.topLeft()); });
            ASSERT_NE(propio, contornos.cend()) << qPrintable(t);
            // The label is found by the word's top left corner and then has to hold the whole
            // word. A word running over into the next label therefore fails, although part of it
            // does lie inside an outline.
            EXPECT_TRUE(propio->contains(caja))
                << qPrintable(t) << ": " << w.x0 << "-" << w.x1 << " in " << propio->left() << "-" << propio->right();
            ++vistas;
        }
        // One sighting per label: a word that was dropped, cut short or split would lower the
        // count without failing the position check above.
        EXPECT_EQ(vistas, 2) << qPrintable(t);
    }
}

// A shipment window's hand-off through the registry: 31 numbers wait for "Procesar lista ->".
TEST_F(G1ET0Prueba, EntregaDeUnaListaPorSusPropiedades)
{
    ConImpresoraPdf();
    // Registers the window under its name; without it the registry could not load "G1ET_0" below.
    // TearDown takes the registration away again.
    labels::ui::InstalarEtiquetas();
    // One number more than the 30 labels of a sheet. N001 to N031 are not in the seeded tables,
    // which is enough here because the list is loaded and not yet processed.
    QStringList numeros;
    for (int i = 1; i <= 31; ++i)
        numeros << QStringLiteral("'N%1'").arg(i, 3, 10, QLatin1Char('0'));
    // The window is loaded but not shown, and the properties are set in between, since the
    // hand-off is expected to be complete by the time the window opens.
    QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1ET_0"));
    ASSERT_NE(w, nullptr);
    w->setProperty("ListaNUMADQUIS", numeros.join(QLatin1Char(',')));
    w->setProperty("ProcesarLista", true);
    QStringList visto;
    // The first function opens the window and blocks while it is modal; the second works on it
    // meanwhile. It has to end with "&Regresar", or the call would not return.
    const bool abierta =
        ConVentanaModal<G1ET_0>([w] { shell::ui::MostrarModal(w); },
                                [&](G1ET_0 &v) {
                                    QCoreApplication::processEvents();
                                    visto << v.lblListInfo->text() << QString::number(v.List1->count())
                                          << (v.List1->count() > 0 ? v.List1->item(0)->text() : QString())
                                          << QString::number(v.logica().HayEtiquetas())
                                          << v.property("ProcesarLista").toString()
                                          << QString::number(v.cmdLista->isEnabled());
                                    v.cmdRegresar->click();
                                });
    EXPECT_TRUE(abierta);
    // In order: the count shown, the rows in the list, the first number without its quotes, no
    // label placed, the property back to false, and "Procesar lista ->" enabled.
    EXPECT_EQ(visto.join(QLatin1Char('|')), QStringLiteral("31 registros cargados|31|N001|0|false|1"));
    // Closing wrote the settings.
    EXPECT_TRUE(QFile::exists(labels::RutaConfiguracionEtiquetas()));
}

// Sends the press and the release straight to the widget and waits for both to be handled, so the
// result can be read on the next line. The text has to be given for keys that type something;
// arrows and Delete go without.
void Tecla(QWidget *w, int tecla, const QString &texto = {})
{
    QKeyEvent abajo(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &arriba);
}

// The sheet preview: 3 × 10 cells of 92 × 35 pixels inside its sunken border; a release
// picks the cell under it, the arrows move, and the red marker follows.
TEST_F(G1ET0Prueba, SeleccionEnLaVistaDeLaHoja)
{
    ConImpresoraPdf();
    G1ET_0 v;
    // Three columns of 92 pixels make 276. The marker is one pixel smaller than a cell both ways,
    // 91 × 34.
    EXPECT_EQ(v.logica().AnchoVista, 276);
    EXPECT_EQ(v.logica().AltoVista, 357);
    EXPECT_EQ(v.Shape1->geometry(), QRect(2 + 2, 2 + 2, 91, 34));
    // The point (140, 54) is the middle of the second column and second row, past the 2-pixel
    // border. Cells count from 0 along the rows, so that is 1 × 3 + 1 = 4.
    const QPointF punto = QPointF(2 + 92 + 46, 2 + 35 + 17);
    QMouseEvent soltar(QEvent::MouseButtonRelease, punto, v.PctEstruct->mapToGlobal(punto), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v.PctEstruct, &soltar);
    EXPECT_EQ(v.logica().CeldaActual, 4);
    EXPECT_EQ(v.Shape1->geometry(), QRect(2 + 94, 2 + 37, 91, 34));
    Tecla(v.PctEstruct, Qt::Key_Right);
    Tecla(v.PctEstruct, Qt::Key_Down);
    // Right adds one and Down adds a row of three: 4 → 5 → 8.
    EXPECT_EQ(v.logica().CeldaActual, 8);
    Tecla(v.PctEstruct, Qt::Key_Delete);  // an empty cell: nothing to ask
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
    EXPECT_EQ(v.TXTinfo->toPlainText(), QStringLiteral(" * No encontrado * \n"));
}

// Enter in the real entry box, which reports the accepted suggestion (or none) as the key
// goes down, then the key press, then the acceptance again as the key comes up. A text
// other than the last accepted one places at key down; the same text arms the window, and
// the key press of that same Enter places at once (where a single report after the key
// press would only arm it). The acceptance at key up puts the suggestion back in the box,
// over the consecutive number the placing wrote.
TEST_F(G1ET0Prueba, EnterEnElCuadroDeEntrada)
{
    ConImpresoraPdf();
    G1ET_0 v;
    v.show();
    QCoreApplication::processEvents();
    QWidget *entrada = v.TxtCB->txtEntrada();
    entrada->setFocus();
    QStringList visto;
    for (const QString &tecleado :
         {QStringLiteral("0001"), QStringLiteral("0001"), QStringLiteral("ZZZ"), QStringLiteral("ZZZ")}) {
        // The box is emptied before each round, because the previous Enter left a text in it and
        // the typed letters would be added to that.
        v.vista().setTxtCB(QString());
        // Qt's key codes for letters, digits and the signs typed in these tests equal the
        // upper-case character, hence toUpper() for the key; the text keeps the character as
        // typed.
        for (const QChar c : tecleado)
            Tecla(entrada, c.toUpper().unicode(), QString(c));
        // Cleared after the typing, so that the beeps and titles recorded belong to the Enter
        // alone.
        dialogosPrueba().Limpiar();
        Tecla(entrada, Qt::Key_Return, QStringLiteral("\r"));
        QStringList celdas;
        for (const auto &c : v.logica().Celdas)
            if (c.TieneEtiqueta())
                celdas << c.NumAdqui;
        // One round reads as numbers on the sheet, text left in the box, beeps, dialog titles,
        // with slashes between them.
        visto << celdas.join(QLatin1Char(',')) + QLatin1Char('/') + v.TxtCB->Text() + QLatin1Char('/')
                     + QString::number(dialogosPrueba().beeps) + QLatin1Char('/')
                     + dialogosPrueba().Titulos().join(QLatin1Char(';'));
    }
    // The first "0001" places the suggested 000123. The second asks about the duplicate and places
    // it again. "ZZZ" has no suggestion, so both rounds beep once, leave the text in the box and
    // add no label.
    EXPECT_EQ(visto, (QStringList{QStringLiteral("000123/000123/0/"),
                                  QStringLiteral("000123,000123/000123/0/Etiqueta duplicada"),
                                  QStringLiteral("000123,000123/ZZZ/1/"), QStringLiteral("000123,000123/ZZZ/1/")}));
}

// The entry box's suggestions come from the window's own statement: the typed text is
// taken literally, so "%", "_" and an apostrophe match only themselves.
TEST_F(G1ET0Prueba, SugerenciasDelTextoTecleado)
{
    ConImpresoraPdf();
    G1ET_0 v;
    QWidget *entrada = v.TxtCB->txtEntrada();
    // The seed holds a near match for each special character: 50AB would also appear if "%" were a
    // wildcard, and AXB1 if "_" were one. "o'" finding O'1 shows that case is ignored.
    const QList<QPair<QString, QString>> casos = {
        {QStringLiteral("50%"), QStringLiteral("50%X")},
        {QStringLiteral("a_b"), QStringLiteral("a_b1")},
        {QStringLiteral("o'"), QStringLiteral("O'1")},
        {QStringLiteral("0001"), QStringLiteral("000123")},
    };
    for (const auto &[tecleado, sugerido] : casos) {
        v.vista().setTxtCB(QString());
        for (const QChar c : tecleado)
            Tecla(entrada, c.toUpper().unicode(), QString(c));
        QStringList lista;
        for (const auto &item : v.TxtCB->logica().Lista())
            lista << item.texto;
        // The whole list is compared, not just its first entry, so one suggestion too many fails
        // as well.
        EXPECT_EQ(lista.join(QLatin1Char('|')), sugerido) << qPrintable(tecleado);
    }
    EXPECT_EQ(dialogosPrueba().Titulos().filter(QStringLiteral("rror")).size(), 0)
        << qPrintable(dialogosPrueba().Textos().join('|'));
}

// Each time the window comes back from another window its activation runs again (the
// list's count is shown anew); a message box in between does not count.
TEST_F(G1ET0Prueba, CadaActivacion)
{
    ConImpresoraPdf();
    G1ET_0 v;
    v.show();
    // Activation changes arrive from the window system some time after the request, so events are
    // handled for a full 200 ms before anything is read. Checking straight away would see the old
    // state.
    const auto asentar = [] {
        const QDeadlineTimer plazo(200);
        while (!plazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    v.activateWindow();
    asentar();
    // Makes sure the platform really activates windows; without that the checks below would say
    // nothing about coming back.
    ASSERT_TRUE(v.isActiveWindow());
    v.vista().setList1({QStringLiteral("000123"), QStringLiteral("AB12")});
    // The label is emptied after the list is filled, so any text found in it later must come from
    // an activation.
    v.lblListInfo->clear();
    {
        QMessageBox caja(QMessageBox::Information, QStringLiteral("Aviso"), QStringLiteral("texto"));
        caja.show();
        caja.activateWindow();
        asentar();
        caja.close();
        v.activateWindow();
        asentar();
    }
    EXPECT_EQ(v.lblListInfo->text(), QString());
    {
        QDialog otra;
        otra.show();
        otra.activateWindow();
        asentar();
        // If the dialog had not taken the activation, activating the window afterwards would be no
        // change and its handler would have no reason to run.
        ASSERT_FALSE(v.isActiveWindow());
        otra.close();
        v.activateWindow();
        asentar();
    }
    EXPECT_EQ(v.lblListInfo->text(), QStringLiteral("2 registros cargados"));
}

// The close box unloads the window as "&Regresar" does: the settings are written, once;
// Escape does not close it.
TEST_F(G1ET0Prueba, LaCajaDeCierreGuardaLosAjustes)
{
    ConImpresoraPdf();
    const QString ruta = labels::RutaConfiguracionEtiquetas();
    // The file must not be there beforehand, or finding it after the close would prove nothing.
    ASSERT_FALSE(QFile::exists(ruta));
    {
        G1ET_0 v;
        v.show();
        QCoreApplication::processEvents();
        Tecla(&v, Qt::Key_Escape);
        EXPECT_TRUE(v.isVisible());
        v.close();
        EXPECT_FALSE(v.isVisible());
        ASSERT_TRUE(QFile::exists(ruta));
        // Removed while the closed window still exists, so that a second write during its
        // destruction would bring the file back and be caught after the block.
        QFile::remove(ruta);
    }
    EXPECT_FALSE(QFile::exists(ruta)) << "written again as the window went";
    // This window is closed without having been shown and must still write its settings, here the
    // untouched defaults.
    G1ET_0 otra;
    otra.close();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\"11\",\"0\",\"0\",\"5.6\",\"3\",\"10\",1,0,0,0,1,0,0,0,0,0,1,-1,0\r\n"));
}

// Follows the panel from opening to closing. While it is open the preview is disabled; closing it
// enables the preview again and restores its title.
TEST_F(G1ET0Prueba, PanelDeConfiguracion)
{
    ConImpresoraPdf();
    G1ET_0 v;
    v.cmdConfiguracion->click();
    EXPECT_TRUE(v.panelConfigurar->isVisibleTo(&v));
    EXPECT_EQ(v.panelPreview->Caption, QStringLiteral(" Previsualizacion"));
    EXPECT_FALSE(v.panelPreview->isEnabled());
    // Style samples: "Completo" framed, each sample drawn.
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(v.Image1[k]->frameShape() == QFrame::Box, k == 3) << k;
        // A sample counts as drawn when it has at least one dark pixel, and both loops stop at the
        // first. A missing picture has no rows, so it also fails as empty.
        const QImage muestra = v.Image1[k]->pixmap().toImage();
        bool tinta = false;
        for (int y = 0; y < muestra.height() && !tinta; ++y)
            for (int x = 0; x < muestra.width() && !tinta; ++x)
                tinta = qGray(muestra.pixel(x, y)) < 128;
        EXPECT_TRUE(tinta) << "sample " << k;
    }
    v.OptEstilo[6]->click();
    EXPECT_EQ(v.Image1[6]->frameShape(), QFrame::Box);
    EXPECT_EQ(v.Image1[3]->frameShape(), QFrame::NoFrame);
    // The style click just before does not enable "&Aceptar"; the change in the number of columns
    // does.
    EXPECT_FALSE(v.Aplicar_ColsReng->isEnabled());
    v.Cols1->setText(QStringLiteral("4"));
    EXPECT_TRUE(v.Aplicar_ColsReng->isEnabled());
    v.cmdCerrarOpciones->click();
    EXPECT_FALSE(v.panelConfigurar->isVisibleTo(&v));
    EXPECT_EQ(v.panelPreview->Caption, QStringLiteral("Previsualización"));
    EXPECT_TRUE(v.panelPreview->isEnabled());
}

// The classification preference and the style are two choices: choosing one keeps the
// other. Dewey then "Completo 3" places a record holding both 050 and 082 with its Dewey
// number in style 6; a style then LC keeps that style. The settings file keeps both, and a
// window opened again shows both.
TEST_F(G1ET0Prueba, ClasificacionYEstiloSonDosElecciones)
{
    ConImpresoraPdf();
    // Record 12 has two copies because the test places it twice, under different choices, and a
    // repeated number would bring up the duplicate question.
    Sql(QStringLiteral(
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, titulo, autor, clasificacion) VALUES "
        "(12, 102, 5, 'Dos clasificaciones', 'Autor Dos', 'QA76.9');"
        "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) VALUES "
        "(12, 50, 'a', 'QA76.9'), (12, 50, 'b', 'D35 2020'), (12, 82, 'a', '005.73'), (12, 82, 'b', 'C153');"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, ejemplar, "
        "volumen, tomo) VALUES (20, 12, 102, '000900', 5, 1, '0', 0), (21, 12, 102, '000901', 5, 2, '0', 0);"
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idbiblioteca, idficha, ficha_no, "
        "fecharecepciondpi, fecharegistroenfichadpi, origen) SELECT idejemplar, no_adqui, 5, 12, 102, "
        "'2026-03-01', '2026-03-02 10:00', 'Q9normal' FROM analisis.ejemplares WHERE idficha = 12;"));
    // Reads both groups of buttons. If they shared one group, a click in one would clear the other
    // and a single name would come back. With no classification chosen yet, the result is just
    // "Completo".
    const auto elegidas = [](const G1ET_0 &v) {
        QStringList r;
        for (QRadioButton *o : v.optClas)
            if (o->isChecked())
                r << o->text();
        for (QRadioButton *o : v.OptEstilo)
            if (o->isChecked())
                r << o->text();
        return r.join(QLatin1Char('+'));
    };
    // Places a number through the entry box as a user would and returns the label's classification
    // and style, such as "005.73 C153|6". It types digits only, since the key code is worked out
    // from the digit's value.
    const auto colocar = [](G1ET_0 &v, const QString &numero) {
        QWidget *entrada = v.TxtCB->txtEntrada();
        entrada->setFocus();
        v.vista().setTxtCB(QString());
        for (const QChar c : numero)
            Tecla(entrada, Qt::Key_0 + c.digitValue(), QString(c));
        Tecla(entrada, Qt::Key_Return, QStringLiteral("\r"));
        for (const labels::CeldaEtiqueta &c : v.logica().Celdas)
            if (c.NumAdqui == numero)
                return c.Clasificacion + QLatin1Char('|') + QString::number(c.Estilo);
        return QStringLiteral("sin etiqueta");
    };
    {
        G1ET_0 v;
        v.show();
        QCoreApplication::processEvents();
        v.cmdConfiguracion->click();
        EXPECT_EQ(elegidas(v), QStringLiteral("Completo"));
        v.optClas[1]->click();
        v.OptEstilo[5]->click();
        EXPECT_EQ(elegidas(v), QStringLiteral("Dewey+Completo 3"));
        EXPECT_EQ(v.Image1[5]->frameShape(), QFrame::Box);
        v.cmdCerrarOpciones->click();
        EXPECT_EQ(colocar(v, QStringLiteral("000900")), QStringLiteral("005.73 C153|6"));

        v.cmdConfiguracion->click();
        // The reverse order of the first round: style first, then classification. The button index
        // plus one is the style kept in the cell, so OptEstilo[0] gives 1.
        v.OptEstilo[0]->click();
        v.optClas[0]->click();
        EXPECT_EQ(elegidas(v), QStringLiteral("LC+Simple"));
        v.cmdCerrarOpciones->click();
        EXPECT_EQ(colocar(v, QStringLiteral("000901")), QStringLiteral("QA76.9 D35 2020|1"));
        v.cmdConfiguracion->click();
        // Leaves the two choices in a last state unlike the defaults, with the classification
        // changed again after the style, so the saved file and the reopened window have something
        // to prove.
        v.optClas[2]->click();
        v.OptEstilo[9]->click();
        v.optClas[1]->click();
        EXPECT_EQ(elegidas(v), QStringLiteral("Dewey+Especial para revistas"));
        v.cmdRegresar->click();
    }
    QFile f(labels::RutaConfiguracionEtiquetas());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared with the untouched defaults, three numbers differ: the fifth after "10" drops from
    // 1 to 0 as "Completo" is no longer chosen, and the last two go from -1,0 to 1,1 with Dewey
    // and the tenth style.
    EXPECT_EQ(f.readAll(), QByteArray("\"11\",\"0\",\"0\",\"5.6\",\"3\",\"10\",1,0,0,0,0,0,0,0,0,0,1,1,1\r\n"));
    G1ET_0 otra;
    EXPECT_EQ(elegidas(otra), QStringLiteral("Dewey+Especial para revistas"));
    otra.close();
}

// From the menu to the printed sheet: the dispatcher opens the window, a typed number and
// Enter place its label, "&Imprimir" prints it and a bar-code reader reads it back.
TEST_F(G1ET0Prueba, DelMenuALaHojaLeida)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is not installed";
    ASSERT_FALSE(zbarimg.isEmpty()) << "zbarimg (zbar-tools) is not installed";
    ConImpresoraPdf();
    // The dispatcher needs the shell's windows, the filled menu tables and the registered label
    // window before it can open anything.
    shell::ui::InstalarVentanasShell();
    shell::LlenarTablasMenu();
    labels::ui::InstalarEtiquetas();
    shell::sesionShell().OpcionMenuActual = 0;
    // Confirms that entry 3 of menu option 0 leads to the label window; otherwise the wait for a
    // G1ET_0 below would fail without saying why.
    ASSERT_EQ(shell::VentanaActividad(0, 3), QStringLiteral("G1ET_0"));

    QStringList visto;
    const bool abierta = ConVentanaModal<G1ET_0>([] { shell::AbrirActividad(3); },
                                                 [&](G1ET_0 &v) {
                                                     QCoreApplication::processEvents();
                                                     QWidget *entrada = v.TxtCB->txtEntrada();
                                                     entrada->setFocus();
                                                     for (const QChar c : QStringLiteral("000123"))
                                                         Tecla(entrada, Qt::Key_0 + c.digitValue(), QString(c));
                                                     Tecla(entrada, Qt::Key_Return, QStringLiteral("\r"));
                                                     // value(0) returns a default cell when there are
                                                     // none, so a failed placing shows up in the compared
                                                     // text and not as a crash.
                                                     const labels::CeldaEtiqueta c = v.logica().Celdas.value(0);
                                                     visto << c.NumAdqui << c.Biblioteca << c.Clasificacion
                                                           << QString::number(c.Estilo)
                                                           << QString::number(v.logica().CeldaActual);
                                                     dialogosPrueba().Limpiar();
                                                     v.BtnImprimir->click();
                                                     visto << dialogosPrueba().Textos();
                                                     v.cmdRegresar->click();
                                                 });
    EXPECT_TRUE(abierta);
    // The library is the short name, the classification joins subfields a and b of field 50, and
    // style 4 is the default "Completo". The current cell is 1 because the selection has moved on
    // from the cell just filled.
    EXPECT_EQ(visto.join(QLatin1Char('|')),
              QStringLiteral("000123|CENTRAL|QA76.73 C153 2004|4|1|¿Esta lista su impresora?|"
                             "Los datos de impresión han sido enviados a su impresora"));
    ASSERT_TRUE(QFile::exists(pdf()));

    // The first cell: from the 0.125-inch margin, x 0 to 3674 twips, y 624 to 624 + 1485
    // (the row height of a 15480-twip printable page less the top margin, over ten rows).
    const auto px = [](int twips) { return QString::number(twips * 600 / 1440); };
    const QString png = carpeta.filePath(QStringLiteral("celda"));
    // Cuts out the first cell with 60 twips to spare on the left, right and top, counting from the
    // page corner and so adding the 180-twip margin. The code read can then come from that label
    // alone.
    Ejecutar(pdftoppm,
             {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-aa"), QStringLiteral("no"),
              QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-gray"), QStringLiteral("-x"),
              px(180 - 60), QStringLiteral("-y"), px(180 + 624 - 60), QStringLiteral("-W"), px(3674 + 120),
              QStringLiteral("-H"), px(1485 + 60), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf(), png});
    ASSERT_TRUE(QFile::exists(png + QStringLiteral(".png")));
    // The whole output must be this one number: no code read, or a second one, would make the text
    // differ.
    EXPECT_EQ(Ejecutar(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                 QStringLiteral("-Scode39.enable"), png + QStringLiteral(".png")}),
              QStringLiteral("000123"));
}

}  // namespace
}  // namespace q9::pruebas
