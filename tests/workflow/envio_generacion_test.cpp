// Numbering and generating shipments: the folio, the row, the marks, two stations at once and
// a failure in the middle.
#include "envio_fixture.h"

#include "support/pdf_prueba.h"
#include "support/transaccion_ajena.h"

#include "core/codificacion.h"
#include "core/ui/controles_tema.h"
#include "reports/ui/reportes_ui.h"
#include "workflow/envio.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace q9;
using namespace q9::pruebas;
using workflow::FolioEnvio;

// Checks how a shipment gets its number and how that number, the shipment row and the marks on the
// copies stay in step. The folio is tested first as plain formatting and then as read from the
// server. The window tests go through adding copies, making the listing and generating, the step
// that enables printing and saving. Other tests call GenerarEnvio directly, since they need
// competition for the number and not the window. EnvioProceso.GeneraUno does its work only when
// DosEstaciones starts it as a child process.
TEST(EnvioFolio, FormaDelFolio)
{
    struct Caso {
        long long biblioteca, numero;
        const char *folio;
    };
    // The library is padded to three digits and the number to four: 5 and 12 give 005 and 0012.
    // The widths are minimums, so 1234 and 12345 are written in full. Zero and negative libraries
    // both become GRAL.
    for (const Caso c :
         {Caso{5, 12, "2019-005-0012/MUL"}, Caso{0, 3, "2019-GRAL-0003/MUL"}, Caso{-1, 3, "2019-GRAL-0003/MUL"},
          Caso{5, 12345, "2019-005-12345/MUL"}, Caso{1234, 1, "2019-1234-0001/MUL"}})
        EXPECT_EQ(FolioEnvio(2019, c.biblioteca, c.numero), QString::fromLatin1(c.folio)) << c.folio;
}

using EnvioNumeracion = EnvioBD;

// The next number is max + 1 over every shipment (none: 1), the year the workstation's.
TEST_F(EnvioNumeracion, FolioDelServidor)
{
    struct Caso {
        const char *antes;  // SQL run first
        long long biblioteca;
        const char *folio;
    };
    // The cases run in order on the same tables and build on each other. The seeded maximum of 11
    // gives 12, deleting all shipments gives 1, and adding 9999 gives 10000.
    for (const Caso c :
         {Caso{"", 5, "2026-005-0012/MUL"}, Caso{"DELETE FROM analisis.enviosdpi", 5, "2026-005-0001/MUL"},
          Caso{"INSERT INTO analisis.enviosdpi (idenviodpi, idbiblioteca) VALUES (9999, 5)", 0,
               "2026-GRAL-10000/MUL"}}) {
        if (*c.antes)
            Sql(QString::fromLatin1(c.antes));
        long long anio = 0;
        QString mensaje;
        EXPECT_EQ(workflow::generaFolioEnvio(c.biblioteca, anio, mensaje), QString::fromLatin1(c.folio));
        EXPECT_EQ(mensaje, "");
        // The year comes back through the parameter, taken from the fixture's fixed clock, so the
        // test does not depend on the date it runs.
        EXPECT_EQ(anio, 2026);
    }
}

// Library 0: the folio says GRAL, the row keeps library 1; number 10000 keeps five digits.
TEST_F(EnvioNumeracion, BibliotecaCeroYCincoDigitos)
{
    Sql("INSERT INTO analisis.enviosdpi (idenviodpi, idbiblioteca) VALUES (9999, 5)");
    // No copies are passed, so nothing is marked and the test sees just the numbering and the
    // shipment row.
    const workflow::ResultadoEnvio r = workflow::GenerarEnvio(0, 0, {}, 0, 0);
    ASSERT_TRUE(r.grabado) << qPrintable(r.mensaje);
    EXPECT_EQ(r.folio, "2026-GRAL-10000/MUL");
    EXPECT_EQ(r.numero, "10000");
    EXPECT_EQ(Texto("SELECT idbiblioteca FROM analisis.enviosdpi WHERE idenviodpi = 10000"), "1");
}

using EnvioGenerar = EnvioBD;

// Three copies of library 5, two titles, maximum 11: shipment 12, its row, the marks, the
// box, the document; then printed to PDF and saved.
TEST_F(EnvioGenerar, GeneraImprimeYGuarda)
{
    Abrir();
    // The first two copies belong to record 1 and the third to record 2, which is why the listing
    // counts two titles for three copies.
    Agregar({"000123", "000124", "000125"});
    ASSERT_EQ(Entradas(), QStringList({"000123", "000124", "000125"}));
    v->cmdPasoDos_Click();
    EXPECT_TRUE(v->panelOpciones2->isVisibleTo(v.get()));
    EXPECT_TRUE(v->HTMLListado().contains("Total: 2 titulos, 3 ejemplares"));
    EXPECT_TRUE(v->HTMLListado().contains("AUN NO SE HA GENERADO ENVIO"));
    // Until a shipment exists the listing can be neither printed nor saved; generating is the one
    // way forward.
    EXPECT_FALSE(v->cmdImprimir->isEnabled());
    EXPECT_FALSE(v->cmdGrabar->isEnabled());
    ASSERT_TRUE(v->cmdGenerarEnvio->isEnabled());
    EXPECT_EQ(v->IDBibliotecaListado, 5);

    // Forgets earlier boxes, so the titles compared below are those of the generation alone.
    LimpiarCajas();
    v->cmdGenerarEnvio_Click();
    ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({QString::fromUtf8("Envío generado con éxito")}));
    EXPECT_EQ(dialogosPrueba().Textos().first(), QString::fromUtf8("El envío '0012' se ha generado con éxito"));
    EXPECT_EQ(v->FolioEnvio, "0012");
    // The whole row is compared at once: library 5, number 12, the current login as sender, two
    // titles, three copies and the fixed time.
    EXPECT_EQ(Texto("SELECT idbiblioteca || ',' || idenviodpi || ',' || idenviador || ',' || numtitulos || ',' || "
                    "numejemplares || ',' || fechaenviodpi FROM analisis.enviosdpi WHERE idenviodpi = 12"),
              QString("5,12,%1,2,3,2026-12-14 10:30:00").arg(core::sesion().UsuarioActual));
    // Every task row is listed, so the check also shows that the copies of shipment 11 and those
    // not chosen were left alone.
    EXPECT_EQ(Marcas(), "000123=12,000124=12,000125=12,000200=-,000201=-,000301=11,000302=11,"
                        "ABCDEFGHIJKLMNOPQRS=-");
    EXPECT_EQ(Texto("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE idenviodpi = 12 AND "
                    "fechaenviodpi = '2026-12-14 10:30:00' AND idanalistaenviodpi = current_user"),
              "3");
    EXPECT_TRUE(v->HTMLListado().contains("Envio: 2026-005-0012/MUL"));
    EXPECT_FALSE(v->HTMLListado().contains("AUN NO SE HA GENERADO"));
    EXPECT_TRUE(v->cmdImprimir->isEnabled());
    EXPECT_TRUE(v->cmdGrabar->isEnabled());
    // With generating and going back both disabled, the same listing cannot produce a second
    // shipment.
    EXPECT_FALSE(v->cmdGenerarEnvio->isEnabled());
    EXPECT_FALSE(v->cmdRegresar->isEnabled());

    QTemporaryDir dir;
    const QString pdf = dir.filePath("listado.pdf");
    // Replaces the printer dialog with a printer that writes to a PDF file, so printing runs
    // without a user.
    reports::ui::EstablecerSelectorImpresora([pdf](QWidget *) { return ImpresoraPdf(pdf); });
    v->cmdImprimir_Click();
    // The selector is cleared right after use, because it holds a path inside a temporary folder
    // that is deleted at the end of the test.
    reports::ui::EstablecerSelectorImpresora({});
    const QString texto = TextoPdf(pdf);
    // A null text means that the extraction tool could not be used, which is a gap in the
    // machine's setup and not a fault in the listing.
    ASSERT_FALSE(texto.isNull()) << "pdftotext no está instalado";
    EXPECT_TRUE(texto.contains("LISTADO DE ENVIO DE MATERIAL BIBLIOGRAFICO Y DOCUMENTAL")) << qPrintable(texto);
    EXPECT_TRUE(texto.contains("Envio: 2026-005-0012/MUL"));
    for (const char *n : {"000123", "000124", "000125"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(n))) << n;
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    ASSERT_FALSE(pdfinfo.isEmpty()) << "pdfinfo no está instalado";
    QProcess info;
    info.start(pdfinfo, {pdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    // The paper size cannot be seen in the extracted text, so it is read from the document's
    // properties.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains("(letter)"));

    const QString htm = dir.filePath("listado.htm");
    // The simulated save dialog takes its answer from this queue, so the name has to be there
    // before the button's handler runs.
    dialogosPrueba().archivos.enqueue(htm);
    v->cmdGrabar_Click();
    QFile f(htm);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("</BODY></HTML>\r\n"));
    EXPECT_TRUE(bytes.contains("charset=ISO-8859-1"));
    // "esté" and "3½" as single Windows-1252 bytes.
    EXPECT_TRUE(bytes.contains("est\xE9 completo"));
    EXPECT_TRUE(bytes.contains("3\xBD"));
    // Decoding the file must give back the listing exactly, with one line break added at the end.
    // This would catch a character lost in the conversion to single bytes.
    EXPECT_EQ(core::DesdeWindows1252(bytes), v->HTMLListado() + "\r\n");
    // A cancelled dialog writes nothing and says nothing.
    LimpiarCajas();
    // No file name has been queued since the first save, so the dialog comes back empty, as when
    // the user cancels.
    v->cmdGrabar_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// "Grabar Reporte en Disco" proposes the shipment's listing as the name and adds ".htm" to a
// name typed without it; such a name that is already a file is asked about before it is
// replaced.
TEST_F(EnvioGenerar, GrabarProponeNombreYAgregaHtm)
{
    Abrir();
    Agregar({"000123", "000124"});
    v->cmdPasoDos_Click();
    v->cmdGenerarEnvio_Click();
    ASSERT_EQ(v->FolioEnvio, "0012");
    QTemporaryDir dir;
    LimpiarCajas();
    dialogosPrueba().archivos.enqueue(dir.filePath("listado"));
    v->cmdGrabar_Click();
    EXPECT_EQ(dialogosPrueba().sugeridosGuardar, QStringList{QString::fromUtf8("Listado de envío 0012.htm")});
    EXPECT_EQ(dialogosPrueba().filtrosGuardar, QStringList{"Archivo HTML (*.htm)"});
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    // The extension must be added before the file is opened, or an empty file would remain under
    // the name as typed.
    EXPECT_FALSE(QFile::exists(dir.filePath("listado")));
    QFile f(dir.filePath("listado.htm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(core::DesdeWindows1252(f.readAll()), v->HTMLListado() + "\r\n");
    // The same QFile is opened again for writing below, and that fails while it is still open for
    // reading.
    f.close();

    // Typed again without ".htm": No keeps the file, Yes replaces it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A known marker that no listing could equal, to tell afterwards whether the file was
    // replaced.
    f.write("antes");
    f.close();
    // "No" has to come first: "Yes" overwrites the marker, and nothing would be left to show that
    // the file had been kept.
    for (const core::Respuesta r : {core::Respuesta::No, core::Respuesta::Si}) {
        LimpiarCajas();
        dialogosPrueba().archivos.enqueue(dir.filePath("listado"));
        dialogosPrueba().respuestas.enqueue(r);
        v->cmdGrabar_Click();
        EXPECT_EQ(dialogosPrueba().Textos(),
                  QStringList{QString::fromUtf8("El nombre de archivo ya existe.  ¿Desea sobreescribirlo?")});
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // After "No" both sides are true, since the marker is still there; after "Yes" both are
        // false.
        EXPECT_EQ(f.readAll() == "antes", r == core::Respuesta::No);
        f.close();
    }
}

// Listed copies that cannot all be marked: the shipment stands, the box says so.
TEST_F(EnvioGenerar, MenosMarcadosQueListados)
{
    // The copy SINTAREA has id 5, but this task row carries id 50, so the number matches while the
    // copy does not.
    Sql("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, origen, fecharegistroenfichadpi) VALUES "
        "(50, 'SINTAREA', 'Q9manual', '2026-10-02')");
    Abrir();
    Agregar({"000123", "SINTAREA"});
    // The task row of SINTAREA belongs to no copy of its own (another idejemplar).
    ASSERT_EQ(Entradas(), QStringList({"000123"}));
    // The list is written by hand, already quoted for SQL, to get past the entry check that has
    // just refused SINTAREA. The listing then counts two copies although one of them cannot be
    // marked.
    v->ListaNUMADQUIS = "'000123','SINTAREA'";
    v->cmdReporte_click();
    ASSERT_EQ(v->NumEjemplaresListado, 2);
    LimpiarCajas();
    v->cmdGenerarEnvio_Click();
    ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({"Envio generado con detalles"}));
    EXPECT_EQ(dialogosPrueba().Textos().first(), workflow::TextoEnvioConDetalles("0012"));
    // The shipment row keeps the two copies listed, while the next check finds a single task row
    // marked. That difference is what the box reports.
    EXPECT_EQ(Texto("SELECT numejemplares FROM analisis.enviosdpi WHERE idenviodpi = 12"), "2");
    EXPECT_EQ(Texto("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE idenviodpi = 12"), "1");
}

// A statement failing inside the generation leaves neither the row nor any mark, and the
// listing still has no shipment.
TEST_F(EnvioGenerar, FalloAlMarcarNoDejaNada)
{
    // The trigger refuses any update of a task row, so marking the copies fails while inserting
    // the shipment row is not itself blocked. Without a common transaction that row would stay
    // behind.
    Sql("CREATE FUNCTION public.falla_marca() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
        "'marca rechazada'; END $$;"
        "CREATE TRIGGER falla BEFORE UPDATE ON analisis.ejemplaresdetallesdpi FOR EACH ROW EXECUTE FUNCTION "
        "public.falla_marca();");
    Abrir();
    Agregar({"000123", "000124"});
    v->cmdPasoDos_Click();
    LimpiarCajas();
    v->cmdGenerarEnvio_Click();
    ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({"Listado de envios"}));
    EXPECT_TRUE(dialogosPrueba().Textos().first().startsWith("No se pudo grabar el folio de envio\r\n"));
    EXPECT_TRUE(dialogosPrueba().Textos().first().contains("marca rechazada"));
    // What remains is the seeded shipment 11, and in the next check its two marked copies.
    EXPECT_EQ(Texto("SELECT count(*) FROM analisis.enviosdpi"), "1");
    EXPECT_EQ(Texto("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE idenviodpi IS NOT NULL"), "2");
    EXPECT_TRUE(v->HTMLListado().contains("AUN NO SE HA GENERADO ENVIO"));
    // Generating stays available, so the user can try again from the same listing.
    EXPECT_TRUE(v->cmdGenerarEnvio->isEnabled());
    EXPECT_FALSE(v->cmdImprimir->isEnabled());
}

// Another station holds the numbering and records 12; this generation waits and takes 13.
TEST_F(EnvioGenerar, OtraEstacionTieneElNumero)
{
    // The foreign transaction takes the advisory lock with the same keys as the generation, which
    // is what makes the latter wait. With other keys it could read 11 as the maximum and also
    // choose 12.
    TransaccionAjena otra(
        "SELECT pg_advisory_xact_lock(hashtext('analisis.enviosdpi'), 0);"
        "INSERT INTO analisis.enviosdpi (idenviodpi, idbiblioteca, numtitulos, numejemplares) VALUES (12, 7, 1, 1);",
        400);
    ASSERT_EQ(otra.Error(), "");
    const workflow::ResultadoEnvio r = workflow::GenerarEnvio(5, 5, {"000123"}, 1, 1);
    // The other transaction must have ended before the tables are read, so that its shipment 12 is
    // there to be checked.
    otra.Esperar();
    ASSERT_TRUE(r.grabado) << qPrintable(r.mensaje);
    EXPECT_EQ(r.numero, "0013");
    // The marks come in number order, so the first entry is that of 000123.
    EXPECT_EQ(Marcas().section(',', 0, 0), "000123=13");
    // Library 7 shows that row 12 is still the other station's and was not overwritten.
    EXPECT_EQ(Texto("SELECT idbiblioteca FROM analisis.enviosdpi WHERE idenviodpi = 12"), "7");
}

// Run by DosEstaciones in two processes at once: one shipment of the copy it is given.
TEST(EnvioProceso, GeneraUno)
{
    const QString cadena = qEnvironmentVariable("Q9_PRUEBA_ENVIO");
    // In an ordinary run of the test program the variable is missing and the test steps aside.
    if (cadena.isEmpty())
        GTEST_SKIP() << "solo como proceso hijo de DosEstaciones";
    // No fixture is used here, so the child clears the session and opens its own connection to the
    // parent's database.
    core::ReiniciarSesion();
    core::sesion().UsuarioActual = "postgres";
    QString error;
    ASSERT_TRUE(core::conServidor(cadena, error)) << qPrintable(error);
    const workflow::ResultadoEnvio r =
        workflow::GenerarEnvio(5, 5, {qEnvironmentVariable("Q9_PRUEBA_ENVIO_NUMERO")}, 1, 1);
    EXPECT_TRUE(r.grabado) << qPrintable(r.mensaje);
    EXPECT_EQ(r.marcados, 1);
    core::ReiniciarSesion();
}

// Starts this same program twice, each child limited to GeneraUno and given a different copy in
// the same database. The numbers may fall to either copy, so the checks look at the set of
// shipments and not at who got which.
TEST_F(EnvioGenerar, DosEstaciones)
{
    QProcess a, b;
    const char *numeros[2] = {"000123", "000124"};
    int i = 0;
    // Both children are started before either is waited for; waiting inside this loop would run
    // them one after the other and nothing would compete.
    for (QProcess *p : {&a, &b}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("Q9_PRUEBA_ENVIO", Servidor().Cadena(NombreBD()));
        env.insert("Q9_PRUEBA_ENVIO_NUMERO", QString::fromLatin1(numeros[i++]));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=EnvioProceso.GeneraUno"});
    }
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        // A child that skipped its test also ends with 0, so the exit code alone proves little;
        // the table checks below show that both shipments were made.
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().constData();
    }
    // The seeded 11 is followed by 12 and 13, with no number used twice and none left out.
    EXPECT_EQ(Texto("SELECT string_agg(idenviodpi::text, ',' ORDER BY idenviodpi) FROM analisis.enviosdpi"),
              "11,12,13");
    // Each copy carries its own shipment, and each shipment one copy.
    EXPECT_EQ(Texto("SELECT count(DISTINCT idenviodpi) FROM analisis.ejemplaresdetallesdpi WHERE numadqui IN "
                    "('000123','000124')"),
              "2");
    EXPECT_EQ(Texto("SELECT string_agg(idenviodpi::text, ',' ORDER BY idenviodpi) FROM "
                    "analisis.ejemplaresdetallesdpi WHERE numadqui IN ('000123','000124')"),
              "12,13");
}

// The "Escuelas" setting with a school of library 7: the folio and the row carry library 7,
// the heading and the marks the listing's library.
TEST_F(EnvioGenerar, BibliotecaDeLaEscuela)
{
    Abrir();
    Agregar({"000123", "000124"});
    v->cmdPasoDos_Click();
    // The setting is changed after the listing was made, so the listing still belongs to library 5
    // while the school chosen below belongs to library 7.
    v->OptEscuelas->setChecked(true);
    v->cboFiltrarxEsc->setCurrentIndex(v->cboFiltrarxEsc->findText("71 - Escuela 71"));
    // Rules out both a school that was not found, index -1, and the first entry of the combo.
    ASSERT_GT(v->cboFiltrarxEsc->currentIndex(), 0);
    v->cmdGenerarEnvio_Click();
    EXPECT_TRUE(v->HTMLListado().contains("Envio: 2026-007-0012/MUL"));
    EXPECT_TRUE(v->HTMLListado().contains("Quinta </span>"));
    EXPECT_EQ(Texto("SELECT idbiblioteca FROM analisis.enviosdpi WHERE idenviodpi = 12"), "7");
    // Both copies are marked although the shipment row carries library 7: the marks follow the
    // listing and not the chosen school.
    EXPECT_EQ(Texto("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE idenviodpi = 12"), "2");
}
