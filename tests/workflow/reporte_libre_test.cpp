/*
 * Drives the free copy report window over a seeded database: copies are typed or gathered in step
 * 1, listed in step 2, then printed, saved or handed to the label window. The tests call the
 * window's slots and click its buttons, then read its widgets, its lists and the messages that
 * dialogosPrueba() recorded. Those messages pile up, so a test calls Limpiar() before it counts
 * again. A file dialog takes its answer from the archivos queue, which has to be filled before the
 * slot that opens the dialog runs.
 */
#include "reporte_libre_fixture.h"

#include "support/pdf_prueba.h"
#include "support/ventana_modal.h"

#include "core/codificacion.h"
#include "core/configuracion.h"
#include "core/ui/controles_tema.h"
#include "core/ui/visor_html.h"
#include "workflow/reporte_libre.h"
#include "workflow/ui/aperturas_envios.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace q9::pruebas {

using workflow::ui::G1EN_2;

// Relies on mode 5, the one the window opens in, and does not select it. The event goes straight
// to Text1, so keyboard focus plays no part.
void ReporteLibreBD::Teclear(const QString &numero)
{
    // Replaces whatever the box holds, such as the 000124 proposed after 000123.
    v->Text1->setText(numero);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers at once and leaves the event with its caller, so it can live on the stack
    // and the lookup has run when this returns.
    QApplication::sendEvent(v->Text1, &enter);
}

namespace {

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// in the caller.
QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it; a failure there leaves this helper but not the test
// that called it. The file is flushed and closed on return, before the window reads it.
void Escribir(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The combo entry whose text begins with `id`.
void ElegirId(QComboBox *combo, int id)
{
    // Entry 0 is passed over, and an id that no entry has leaves the combo as it was, which is how
    // 0 means no choice. The " - " after the number keeps 3 from matching "31 - ".
    for (int i = 1; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(QString::number(id) + QStringLiteral(" - ")))
            combo->setCurrentIndex(i);
}

}  // namespace

TEST(ReporteLibreNumeros, ProponeElSiguienteConSusCeros)
{
    // The leading digits are raised by one and padded with zeros to the length of the whole text.
    // "12AB" gives 13 in four places, "0013"; "A3" has no leading digits, so it counts from 0 and
    // gives "01". "99" outgrows its width and becomes "100". The twenty nines exceed 64 bits, so a
    // plain integer conversion would fail that case.
    const struct {
        const char *ultimo, *propuesto;
    } casos[] = {{"000123", "000124"}, {"0999", "1000"}, {"99", "100"}, {"", "1"},
                 {"A3", "01"},         {"12AB", "0013"}, {"99999999999999999999", "100000000000000000000"}};
    for (const auto &c : casos)
        EXPECT_EQ(workflow::SiguienteNumeroPropuesto(QString::fromLatin1(c.ultimo)), QString::fromLatin1(c.propuesto))
            << c.ultimo;
    // Each number is quoted and its inner quotes doubled, so the text can stand inside an SQL
    // list.
    EXPECT_EQ(workflow::TextoListaNumadquis({"A1", "O'1"}), QStringLiteral("'A1','O''1'"));
    // é exists in Windows-1252 and stays as it is, while Ω becomes a numeric entity. The emoji is
    // two UTF-16 units but has to come out as one entity, 128512, not as two halves.
    EXPECT_EQ(workflow::EscaparHtmlLibre(QStringLiteral("A<b> & \"C\" é Ω 😀")),
              QStringLiteral("A&lt;b&gt; &amp; &quot;C&quot; é &#937; &#128512;"));
}

TEST_F(ReporteLibreBD, AbreEnElPasoUnoConPorNumero)
{
    Abrir();
    EXPECT_EQ(v->windowTitle(), QStringLiteral("QUIRVA9 - Generador de reportes libres de ejemplares"));
    EXPECT_TRUE(v->panelOpciones1->isVisible());
    EXPECT_FALSE(v->panelOpciones2->isVisible());
    EXPECT_FALSE(v->picListado->isVisible());
    EXPECT_EQ(v->ModoEntrada(), workflow::PorNumero);
    // The index in optGenEnvio is the mode number, and bold type marks the mode in force.
    EXPECT_TRUE(v->optGenEnvio[5]->font().bold());
    EXPECT_FALSE(v->optGenEnvio[2]->font().bold());
    EXPECT_TRUE(v->Text1->isVisible());
    EXPECT_EQ(v->cboFiltrarxBib->currentText(), QStringLiteral("TODAS LAS BIBLIOTECAS"));
    EXPECT_EQ(v->cboFiltrarxEsc->currentText(), QStringLiteral("TODAS LAS ESCUELAS"));
    // Today comes from the same source as the recorded dialogs; the default range runs from 1
    // January of that year to that day.
    const QDate hoy = dialogosPrueba().Ahora().date();
    EXPECT_EQ(v->txtFecha1->date(), QDate(hoy.year(), 1, 1));
    EXPECT_EQ(v->txtFecha2->date(), hoy);
    EXPECT_EQ(v->cboOrdenar->currentText(), QStringLiteral("Título"));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// Typed numbers: upper case, repeated, found in two libraries, unregistered, a quote.
TEST_F(ReporteLibreBD, EntradaManualDeNumeros)
{
    // The program's own list keeps what it holds: the window works on a list of its own.
    copies::MetadataEjemplar marca;
    marca.no_adqui = QStringLiteral("PROGRAMA");
    copies::sesionCopias().Metadata.elementos = {marca};
    // ultimo is the index of the last entry, not a count: 0 for this single one.
    copies::sesionCopias().Metadata.ultimo = 0;
    Abrir();

    Teclear(QStringLiteral("ab12"));
    EXPECT_EQ(Lista(), QStringList{QStringLiteral("AB12")});
    EXPECT_EQ(v->Text1->text(), QStringLiteral("ab12"));  // not numeric: no proposal
    EXPECT_TRUE(v->picListado->isVisibleTo(v.get()));
    EXPECT_EQ(v->lblEjempSel->text(), QStringLiteral("1 ejemplares seleccionados para el reporte:"));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    // The comparison is made on the upper-case form, so ab12 meets the AB12 already listed.
    Teclear(QStringLiteral("ab12"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas.at(0).titulo, QStringLiteral("Valor repetido"));
    EXPECT_EQ(dialogosPrueba().cajas.at(0).texto, QStringLiteral("El Número de adquisición ya está en la lista"));
    EXPECT_EQ(Lista().size(), 1);
    dialogosPrueba().Limpiar();

    // One typed number adds two entries here, because libraries 5 and 7 each hold a 000123. The
    // repeat check does not set the two copies of one lookup against each other.
    Teclear(QStringLiteral("000123"));
    EXPECT_EQ(Lista(), (QStringList{"AB12", "000123", "000123"}));
    EXPECT_EQ(v->Text1->text(), QStringLiteral("000124"));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    // Each entry keeps its own library's data.
    v->List1->setCurrentRow(1);
    // Copied before the row changes, since the label shows the current entry alone.
    const QString uno = v->lblDisplay->text();
    v->List1->setCurrentRow(2);
    const QString dos = v->lblDisplay->text();
    EXPECT_TRUE(uno.contains(QStringLiteral("Bib: 5 - CENTRAL"))) << qPrintable(uno);
    // The label takes the title as plain text, so < and & stay unescaped here, unlike in the
    // listing.
    EXPECT_TRUE(uno.contains(QStringLiteral("Título: Título A<b> & C\r\nAutor: Autor Uno\r\nEditorial: Editorial Uno")));
    // Library 7 has an empty short name, so its full name is shown instead.
    EXPECT_TRUE(dos.contains(QStringLiteral("Bib: 7 - Biblioteca Norte"))) << qPrintable(dos);
    EXPECT_TRUE(dos.contains(QStringLiteral("Ficha: 103")));

    // A number that is not found still moves the proposal on, from 000555 to 000556.
    Teclear(QStringLiteral("000555"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas.at(0).titulo, QStringLiteral("Ejemplar no localizado"));
    EXPECT_EQ(dialogosPrueba().cajas.at(0).texto,
              QStringLiteral("El Número de Adquisición '000555' no se ha localizado como registrado en el Módulo de "
                             "Análisis"));
    EXPECT_EQ(v->Text1->text(), QStringLiteral("000556"));
    dialogosPrueba().Limpiar();

    // A quote in the number breaks no statement; a blank box does nothing.
    Teclear(QStringLiteral("o'1"));
    Teclear(QStringLiteral("   "));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Ejemplar no localizado")});

    // A shipped copy says so.
    Teclear(QStringLiteral("x1"));
    // Being shipped does not keep a copy out when it is typed; it enters the list and the note
    // closes its description.
    EXPECT_TRUE(v->lblDisplay->text().endsWith(QStringLiteral("\r\n\r\n*** Ejemplar ENVIADO (Incluido en Envio 9) ***")))
        << qPrintable(v->lblDisplay->text());
    // Four entries, AB12, 000123 twice and X1, give a last index of 3.
    EXPECT_EQ(v->Metadata.ultimo, 3);

    // Closing does not destroy the window, which v still owns, so its list can be read afterwards.
    // An emptied list keeps one element, hence the size of 1 expected below.
    v->cmdRegresar1_Click();
    EXPECT_EQ(copies::sesionCopias().Metadata.ultimo, 0);
    ASSERT_EQ(copies::sesionCopias().Metadata.elementos.size(), 1);
    EXPECT_EQ(copies::sesionCopias().Metadata.elementos.at(0).no_adqui, QStringLiteral("PROGRAMA"));
    EXPECT_EQ(v->Metadata.elementos.size(), 1);  // the window's own list emptied on closing
}

// Modes 1 to 4 gather their copies; the analyst's mode skips shipped copies.
TEST_F(ReporteLibreBD, ModosDeEntradaAgreganSusEjemplares)
{
    // Expected numbers follow from the seeded rows. "ana" registered four copies, but X1 is
    // shipped, so mode 1 gives three. In mode 4 the last day counts in full: library 7's 000123,
    // registered on 31 March at 23:59:59, is in, and AB12, registered on 1 April at 00:00, is out.
    const struct {
        int modo;
        const char *clave;
        // Offered to both combos; the one without such an entry stays unchanged.
        int id;
        // Invalid dates leave the window's own range in place.
        QDate desde, hasta;
        QStringList esperados;
    } casos[] = {
        {1, "ana", 0, {}, {}, {"000123", "000123", "AB12"}},
        {1, "beto", 0, {}, {}, {}},
        {2, "", 0, {}, {}, {"000123", "000123", "AB12", "X1"}},
        {2, "", 7, {}, {}, {"000123"}},
        {3, "", 31, {}, {}, {"000123", "AB12", "X1"}},
        {4, "", 0, QDate(2026, 3, 1), QDate(2026, 3, 31), {"000123", "000123", "X1"}},
    };
    for (const auto &c : casos) {
        Abrir();
        v->optGenEnvio[c.modo]->click();
        v->Text1->setText(QString::fromLatin1(c.clave));
        ElegirId(v->cboFiltrarxBib, c.id);
        ElegirId(v->cboFiltrarxEsc, c.id);
        if (c.desde.isValid()) {
            v->txtFecha1->setDate(c.desde);
            v->txtFecha2->setDate(c.hasta);
        }
        v->cmdAddNumAdqui->click();
        // Sorted because the order in which the copies arrive is not under test.
        QStringList l = Lista();
        l.sort();
        EXPECT_EQ(l, c.esperados) << "modo " << c.modo << " " << c.clave << " " << c.id;
        // Finding nothing, as for "beto", is silent too: no message, and the list panel stays
        // hidden.
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
        EXPECT_EQ(v->picListado->isVisibleTo(v.get()), !c.esperados.isEmpty());
        // Destroyed here because the assignment in Abrir() would build the next window before
        // letting the old one go.
        v.reset();
    }
    // A numeric analyst key with no copy: nothing added, the box proposes 1.
    Abrir();
    v->optGenEnvio[1]->click();
    v->Text1->setText(QStringLiteral("12"));
    v->cmdAddNumAdqui->click();
    EXPECT_EQ(v->List1->count(), 0);
    // The key is not advanced to 13; 1 is what SiguienteNumeroPropuesto gives for an empty text.
    EXPECT_EQ(v->Text1->text(), QStringLiteral("1"));
}

// One window goes through the whole sequence, so each block starts from the mode, combos and list
// the block before it left.
TEST_F(ReporteLibreBD, ListadoImpresoGuardadoYEntregadoAEtiquetas)
{
    // The registered factory holds a reference to this local, so it has to outlive any label
    // window; TearDown() removes the registration.
    EtiquetasPrueba etiquetas;
    RegistrarEtiquetas(etiquetas);
    core::config().InstitucionReportes = QStringLiteral("Universidad & Co");
    Abrir();
    for (const char *n : {"x1", "000123", "ab12"})
        Teclear(QString::fromLatin1(n));
    v->cmdPasoDos_Click();
    EXPECT_TRUE(v->panelOpciones2->isVisible());
    // The order is that of typing, and 000123 stands twice, once for each library's copy.
    EXPECT_EQ(v->ListaNUMADQUIS, QStringLiteral("'X1','000123','000123','AB12'"));
    const QString p = v->PaginaListado();
    EXPECT_TRUE(p.contains(QStringLiteral("Todas las bibliotecas </span>")));
    // Four copies make three titles because X1 and library 5's 000123 share record 101.
    EXPECT_TRUE(p.contains(QStringLiteral("Total: 3 titulos, 4 ejemplares&nbsp;")));
    EXPECT_TRUE(p.contains(QStringLiteral("Título A&lt;b&gt; &amp; C")));
    EXPECT_FALSE(p.contains(QStringLiteral("A<b>")));
    EXPECT_TRUE(p.contains(QStringLiteral("Norte &#937;")));
    EXPECT_TRUE(p.contains(QStringLiteral("Universidad &amp; Co. Departamento de Procesamiento")));
    EXPECT_TRUE(p.contains(QStringLiteral("<TH style='border:1px lightgrey solid;color: white;'>NUMADQ</TH>")));
    // Ordered by title; the empty author is a blank cell; rows plain, grey, plain, grey.
    const QStringList lineas = p.split(QStringLiteral("\r\n"));
    // Counts on each row taking one line. The heading cells are TH, so the heading is not picked
    // up.
    QStringList filas;
    for (const QString &l : lineas)
        if (l.startsWith(QStringLiteral("<TR><TD")))
            filas << l;
    ASSERT_EQ(filas.size(), 4);
    EXPECT_TRUE(filas.at(0).contains(QStringLiteral(">Norte &#937;</TD>")));
    EXPECT_TRUE(filas.at(0).contains(QStringLiteral(">&nbsp;</TD>")));
    EXPECT_TRUE(filas.at(1).contains(QStringLiteral(">Otro libro</TD>")));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(filas.at(i).contains(QStringLiteral("#eeeeee")), i % 2 == 1) << i;
    EXPECT_TRUE(v->cmdImprimir->isEnabled());
    EXPECT_TRUE(v->cmdGrabar->isEnabled());

    // Printed: the chooser's printer gets the page.
    const QString pdf = Ruta(QStringLiteral("listado.pdf"));
    // The replaced chooser returns a printer that writes to a file, so the printed page can be
    // read back as text.
    reports::ui::EstablecerSelectorImpresora([&](QWidget *) { return ImpresoraPdf(pdf); });
    v->cmdImprimir_Click();
    const QString texto = TextoPdf(pdf);
    ASSERT_FALSE(texto.isNull()) << "pdftotext is missing";
    EXPECT_TRUE(texto.contains(QStringLiteral("LISTADO DE MATERIAL BIBLIOGRAFICO Y DOCUMENTAL"))) << qPrintable(texto);
    for (const char *n : {"X1", "000123", "AB12"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(n))) << n;
    // A cancelled chooser prints nothing and says nothing.
    reports::ui::EstablecerSelectorImpresora([](QWidget *) { return std::unique_ptr<QPrinter>(); });
    // A null printer is how the chooser reports a cancel.
    v->cmdImprimir_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    // Saved after "Limpiar": the last listing, Windows-1252, ending CR LF.
    v->LimpiarHTMLCmd_Click();
    const QString htm = Ruta(QStringLiteral("listado.htm"));
    // Queued before the click, because the slot asks for the file name as it runs.
    dialogosPrueba().archivos.enqueue(htm);
    v->cmdGrabar_Click();
    const QByteArray bytes = Leer(htm);
    EXPECT_TRUE(bytes.endsWith("</BODY></HTML>\r\n"));
    EXPECT_TRUE(bytes.contains("charset=ISO-8859-1"));
    // í is the single byte ED. The escape ends there because t is no hex digit; a letter from a to
    // f in that place would be read as part of it.
    EXPECT_TRUE(bytes.contains("T\xEDtulo A&lt;b&gt;"));
    // Comparing with p, taken before the view was cleared, shows that the listing is kept apart
    // from what is on view.
    EXPECT_EQ(core::DesdeWindows1252(bytes), p + QStringLiteral("\r\n"));

    // Every number goes to the labels, also with the listing narrowed to library 7.
    v->cmdRegresar_Click();
    EXPECT_FALSE(v->cmdImprimir->isEnabled());
    v->optGenEnvio[2]->click();
    ElegirId(v->cboFiltrarxBib, 7);
    // The filter acts on the listing alone and the selection stays whole, so the page shows one
    // copy while the hand-off below still has four numbers.
    v->cmdPasoDos_Click();
    EXPECT_TRUE(v->PaginaListado().contains(QStringLiteral("Biblioteca Norte </span>")));
    EXPECT_TRUE(v->PaginaListado().contains(QStringLiteral("Total: 1 titulos, 1 ejemplares")));
    v->cmdProcesarCBarras_Click();
    // The hand-off is recorded by a zero timer inside the label window, so this count relies on
    // the click running that window's events before it returns.
    EXPECT_EQ(etiquetas.veces, 1);
    EXPECT_EQ(etiquetas.lista, QStringLiteral("'X1','000123','000123','AB12'"));
    EXPECT_EQ(etiquetas.procesar, QVariant(true));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));

    // School 31 narrows the listing to its copies.
    v->cmdRegresar_Click();
    v->optGenEnvio[3]->click();
    ElegirId(v->cboFiltrarxEsc, 31);
    v->cmdPasoDos_Click();
    // School 31 holds 000123, AB12 and X1: three copies of records 101 and 102.
    EXPECT_TRUE(v->PaginaListado().contains(QStringLiteral("Total: 2 titulos, 3 ejemplares")))
        << qPrintable(v->PaginaListado());
    EXPECT_FALSE(v->PaginaListado().contains(QStringLiteral("Norte &#937;")));

    // Re-ordering by author lists the same copies.
    v->optGenEnvio[5]->click();
    v->cboOrdenar->setCurrentIndex(2);
    v->cmdReporte_click();
    // Back in mode 5 the school no longer narrows the listing, so library 7's copy is counted
    // again.
    EXPECT_TRUE(v->PaginaListado().contains(QStringLiteral("Total: 3 titulos, 4 ejemplares")));

    // "&Terminar" empties the hand-off; with nothing to hand, the button goes off.
    v->cmdTerminar_Click();
    EXPECT_TRUE(v->ListaNUMADQUIS.isEmpty());
    v->cmdProcesarCBarras_Click();
    EXPECT_FALSE(v->cmdProcesarCBarras->isEnabled());
    // Still 1: an empty hand-off opens no label window.
    EXPECT_EQ(etiquetas.veces, 1);
}

// Copies gone, and a listing the server cannot read: the message and step 1 again.
TEST_F(ReporteLibreBD, ListadoFallidoVuelveAlPasoUno)
{
    // Each change is made once the window holds AB12, so the lookup succeeds and it is the listing
    // that fails. In the first case the title is PostgreSQL's code for an unknown column, 42703;
    // in the second the query runs but finds no rows.
    const struct {
        const char *cambio;
        // Run at the end of a case. SELECT 1 brings no rows back, so the case that deletes the
        // copies has to stay last, or the next one could not find AB12.
        const char *deshacer;
        const char *titulo;
        const char *texto;
    } casos[] = {
        {"ALTER TABLE analisis.fichas RENAME COLUMN clasificacion TO clasif",
         "ALTER TABLE analisis.fichas RENAME COLUMN clasif TO clasificacion", "42703", "Error: '"},
        {"DELETE FROM analisis.ejemplares", "SELECT 1", "[G1EN_02] Listado inconsistente",
         "Se ha detectado que los ejemplares de este reporte pertenecen a más de una biblioteca."},
    };
    for (const auto &c : casos) {
        Abrir();
        Teclear(QStringLiteral("ab12"));
        Sql(QString::fromUtf8(c.cambio));
        v->cmdPasoDos_Click();
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << c.cambio;
        EXPECT_EQ(dialogosPrueba().cajas.at(0).titulo, QString::fromUtf8(c.titulo));
        // Compared by its beginning, because the rest of the first message is the server's own
        // wording.
        EXPECT_TRUE(dialogosPrueba().cajas.at(0).texto.startsWith(QString::fromUtf8(c.texto)))
            << qPrintable(dialogosPrueba().cajas.at(0).texto);
        EXPECT_TRUE(v->panelOpciones1->isVisible());
        EXPECT_FALSE(v->panelOpciones2->isVisible());
        EXPECT_FALSE(v->cmdImprimir->isEnabled());
        EXPECT_FALSE(v->cmdGrabar->isEnabled());
        // A failed listing costs the user nothing: the selection is still there to try again.
        EXPECT_EQ(Lista(), QStringList{QStringLiteral("AB12")});
        dialogosPrueba().Limpiar();
        v.reset();
        Sql(QString::fromUtf8(c.deshacer));
    }
}

TEST_F(ReporteLibreBD, UnaConsultaFallidaNoAgregaNada)
{
    Abrir();
    Teclear(QStringLiteral("ab12"));
    // Renamed after AB12 is in, so the statement that fails is the gathering query of mode 2.
    Sql(QStringLiteral("ALTER TABLE analisis.ejemplaresdetallesdpi RENAME COLUMN origen TO origen2"));
    v->optGenEnvio[2]->click();
    v->cmdAddNumAdqui->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas.at(0).titulo, QStringLiteral("[G1EN_2] Error al cargar ejemplares"));
    // What was listed before the failure stays, and so does its panel.
    EXPECT_EQ(Lista(), QStringList{QStringLiteral("AB12")});
    EXPECT_TRUE(v->picListado->isVisibleTo(v.get()));
}

TEST_F(ReporteLibreBD, ArchivosDeLista)
{
    Abrir();
    Teclear(QStringLiteral("x1"));
    const QString entrada = Ruta(QStringLiteral("entrada.txt"));
    // The lines try a good number, a blank, 25 letters, an unknown number with a quote, and
    // another good one. The unusable ones are dropped without a message of their own.
    Escribir(entrada, QByteArray("000123\r\n\r\n") + QByteArray(25, 'A') + "\r\nNO'EXISTE\r\nAB12\r\n");
    dialogosPrueba().archivos.enqueue(entrada);
    v->cmdAbrirLista_Click();
    // From a file, 000123 adds a single entry, where typing it adds one for each library.
    EXPECT_EQ(Lista(), (QStringList{"X1", "000123", "AB12"}));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join('|'));
    // The 3 equals the length of the whole list, with the X1 typed earlier; the file itself added
    // two entries.
    EXPECT_EQ(dialogosPrueba().cajas.at(0).texto,
              QStringLiteral("Archivo cargado con éxito con '3' numeros de adquisición"));
    EXPECT_EQ(v->BotonPredeterminado(), static_cast<QAbstractButton *>(v->cmdReporte));
    EXPECT_TRUE(v->cmdReporte->isEnabled());
    dialogosPrueba().Limpiar();

    const QString salida = Ruta(QStringLiteral("salida.txt"));
    dialogosPrueba().archivos.enqueue(Ruta(QStringLiteral("salida")));  // the extension is added
    v->cmdGuardarLista_Click();
    // One number to a line, the last also ending in CR LF, the same layout that loading accepts.
    EXPECT_EQ(Leer(salida), QByteArray("X1\r\n000123\r\nAB12\r\n"));
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{QStringLiteral("Archivo guardado con éxito")});
    dialogosPrueba().Limpiar();

    // A file with nothing usable: the three-line message, "Generar reporte" off.
    const QString malo = Ruta(QStringLiteral("malo.txt"));
    // Neither line is a seeded number, so the file yields nothing.
    Escribir(malo, QByteArray(20, '1') + "\r\nZZ9\r\n");
    dialogosPrueba().archivos.enqueue(malo);
    v->cmdAbrirLista_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas.at(0).titulo, QStringLiteral("Error en archivo de datos"));
    EXPECT_EQ(dialogosPrueba().cajas.at(0).texto, workflow::MensajeArchivoSinDatos());
    EXPECT_FALSE(v->cmdReporte->isEnabled());
    // The three earlier entries survive, though the report button is now off.
    EXPECT_EQ(Lista().size(), 3);
}

TEST_F(ReporteLibreBD, QuitarDeLaLista)
{
    Abrir();
    for (const char *n : {"x1", "000123", "ab12"})
        Teclear(QString::fromLatin1(n));
    ASSERT_EQ(Lista().size(), 4);
    v->List1->setCurrentRow(0);
    v->List1->item(0)->setSelected(true);
    // Rows 0 and 1 are X1 and library 5's 000123. Removal goes by row, not by number, so library
    // 7's 000123 remains.
    v->List1->item(1)->setSelected(true);
    v->cmdQuitarSeleccionados_Click();
    EXPECT_EQ(Lista(), (QStringList{"000123", "AB12"}));
    EXPECT_EQ(v->lblEjempSel->text(), QStringLiteral("2 ejemplares seleccionados para el envío:"));
    v->List1->setCurrentRow(0);
    v->cmdQuitarActual_Click();
    EXPECT_EQ(Lista(), QStringList{QStringLiteral("AB12")});
    EXPECT_EQ(v->lblEjempSel->text(), QStringLiteral("1 ejemplares seleccionados para el reporte:"));
    // No row is set first: after the previous removal the remaining entry is the current one.
    v->cmdQuitarActual_Click();
    EXPECT_TRUE(Lista().isEmpty());
    EXPECT_FALSE(v->picListado->isVisibleTo(v.get()));
    EXPECT_FALSE(v->cmdReporte->isEnabled());
    // Typing fills the list again after it was emptied, which gives the next removal something to
    // clear.
    Teclear(QStringLiteral("ab12"));
    v->cmdQuitarTodos_Click();
    EXPECT_TRUE(Lista().isEmpty());
    EXPECT_FALSE(v->picListado->isVisibleTo(v.get()));
}

// The shipment window's opener shows the window modally; it closes from step 1.
TEST_F(ReporteLibreBD, SeAbreModalYSeCierra)
{
    // Starts false, so the test fails if the callback below never runs.
    bool paso1 = false;
    // The opener blocks until the window closes, so the checks run from the second callable while
    // the window is up.
    const bool abierta = ConVentanaModal<G1EN_2>([] { workflow::ui::MostrarReporteLibre(nullptr); },
                                                 [&](G1EN_2 &w) {
                                                     paso1 = w.panelOpciones1->isVisible();
                                                     // Without this click the window would stay open and
                                                     // the opener would not return.
                                                     w.cmdRegresar1->click();
                                                 });
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(paso1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace q9::pruebas
