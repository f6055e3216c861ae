/*
 * Drives the administrator's panel to write lists of new titles into a temporary folder, then
 * checks the files by name, by text and by what outside tools read in them. The fixture points the
 * shared folder at that directory and fixes the clock at 5 March 2015, so the file names are known
 * beforehand. Tests pick a shipment through Generar, which clears the recorded dialogs just before
 * pressing the button, so that the boxes and opened files they then check belong to that list.
 */
#include "admin_envios_fixture.h"

#include "core/codificacion.h"
#include "core/ui/controles_tema.h"
#include "workflow/novedades.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace q9::pruebas {

namespace {

/// Runs a tool with a deadline; its standard output. A missing tool fails the test.
QString Herramienta(const QString &programa, const QStringList &args, int *salida = nullptr)
{
    // Looking the program up first tells a tool that is not installed from one that runs and
    // fails.
    if (QStandardPaths::findExecutable(programa).isEmpty()) {
        ADD_FAILURE() << "falta la herramienta " << qPrintable(programa) << " (scripts/dependencias.sh)";
        return {};
    }
    QProcess p;
    p.start(programa, args);
    // The deadline is two minutes. After the kill, a second wait lets the process end before p is
    // destroyed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        ADD_FAILURE() << qPrintable(programa) << " no terminó";
        return {};
    }
    // The early returns leave *salida as it was, which is why the ODF test starts its code at -1:
    // a missing unzip cannot pass for success.
    if (salida)
        *salida = p.exitCode();
    // Error output is appended, so an exact comparison also demands that the tool complained of
    // nothing.
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

QString Leer1252(const QString &ruta)
{
    QFile f(ruta);
    // A missing or unreadable file gives an empty text, on which the callers' checks then fail.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return core::DesdeWindows1252(f.readAll());
}

}  // namespace

class NovedadesBD : public AdminEnviosBD {
protected:
    void SetUp() override
    {
        AdminEnviosBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        // The settings precede AbrirYMostrar because the window shows the folder's state from its
        // opening; the inaccessible folder test opens it again for that reason.
        core::config().RutaArchivosCompartidos = dir.path();
        shell::sesionShell().RutaCompartidaInaccesible = false;
        dialogosPrueba().ahoraFijo = QDateTime(QDate(2015, 3, 5), QTime(12, 0));
        AbrirYMostrar();
    }

    /// Opens the panel and generates the list of shipment `envio`.
    void Generar(const QString &envio, bool odf = false, bool escuelas = false)
    {
        ClicEnvio(envio);
        v->cmdConfigurarAlertas_Click();
        // Index 0 is HTML and 1 is ODF; below, 0 groups by library and 1 by school.
        v->optFormato[odf ? 1 : 0]->setChecked(true);
        v->optAgrupar[escuelas ? 1 : 0]->setChecked(true);
        // Cleared only now, so that boxes raised while selecting and configuring are not counted.
        // The date is set again afterwards, so it holds whatever Limpiar resets.
        dialogosPrueba().Limpiar();
        dialogosPrueba().ahoraFijo = QDateTime(QDate(2015, 3, 5), QTime(12, 0));
        v->cmdAlertas_Click();
    }

    // Deleted with its files when the fixture is destroyed, which is after TearDown has put the
    // former folder back.
    QTemporaryDir dir;
};

TEST_F(NovedadesBD, ElNombreLlevaElEnvioYLaFecha)
{
    const QDate d(2015, 3, 5);
    // The number is padded to three digits but never cut: 7 becomes 007 and 1234 stays whole. A
    // slash is added only where the folder does not already end in a separator, as "E:\" does.
    EXPECT_EQ(workflow::ArchivoNovedades(QStringLiteral("D:\\Listas"), 7, d, QStringLiteral(".htm")),
              QStringLiteral("D:\\Listas/novedades_007_20150305.htm"));
    EXPECT_EQ(workflow::ArchivoNovedades(QStringLiteral("E:\\"), 1234, d, QStringLiteral(".htm")),
              QStringLiteral("E:\\novedades_1234_20150305.htm"));

    for (const auto &[envio, nombre] : {std::pair{"007", "novedades_007_20150305.htm"},
                                        std::pair{"1234", "novedades_1234_20150305.htm"}}) {
        SCOPED_TRACE(envio);
        // In the second round the panel is still open and the list disabled; ClicEnvio gets
        // through because it calls the handlers itself.
        Generar(QString::fromLatin1(envio));
        const QString ruta = dir.filePath(QString::fromLatin1(nombre));
        EXPECT_TRUE(QFile::exists(ruta));
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Operación exitosa"));
        EXPECT_EQ(dialogosPrueba().cajas[0].texto,
                  QStringLiteral("El reporte de novedades se ha creado de manera exitosa en \r\n") + ruta);
        EXPECT_EQ(dialogosPrueba().abiertos, QStringList{ruta});
    }
    // The panel stays open for another list.
    EXPECT_FALSE(v->picAlertas->isHidden());
    EXPECT_FALSE(v->ListView1->isEnabled());
    v->cmdCancelarAlertas_Click();
    EXPECT_TRUE(v->picAlertas->isHidden());
    EXPECT_TRUE(v->ListView1->isEnabled());
}

TEST_F(NovedadesBD, ElHTMLAgrupaCuentaYEscapaLosDatos)
{
    Generar(QStringLiteral("007"));
    const QString siete = Leer1252(dir.filePath(QStringLiteral("novedades_007_20150305.htm")));
    EXPECT_TRUE(siete.contains(QStringLiteral("<p class='Agrupador'>Biblioteca &lt;Cinco&gt; &amp; Co</p>")));
    // The stored author "Pérez, Juan" is shortened to an initial, and the title "Química orgánica
    // / Juan Pérez" loses what follows the slash.
    EXPECT_TRUE(siete.contains(QStringLiteral("<p class='Texto'><b>Pérez, J. </b>(2010). <i>Química orgánica</i>")))
        << qPrintable(siete);
    // Copies N1 to N3 share record 901, so they make one entry with a count of 3, not three
    // entries.
    EXPECT_TRUE(siete.contains(QStringLiteral(" (3 ejemplares)</p>\r\n\r\n")));
    // The expected text stops after the day, which leaves the form of the rest of the date open.
    EXPECT_TRUE(siete.contains(
        QStringLiteral("Total: 1 títulos y 3 nuevos ejemplares, pertenecientes al envío realizado el 05/")));
    EXPECT_TRUE(siete.endsWith(QStringLiteral("</BODY>\r\n</HTML>\r\n")));

    Generar(QStringLiteral("009"));
    const QString ruta9 = dir.filePath(QStringLiteral("novedades_009_20150305.htm"));
    const QString nueve = Leer1252(ruta9);
    // Record 902 has a null author, for which the entry shows two hyphens.
    EXPECT_TRUE(nueve.contains(QStringLiteral("<p class='Texto'><b>-- </b>"))) << qPrintable(nueve);
    EXPECT_TRUE(nueve.contains(QStringLiteral(" (1 ejemplar)</p>")));
    // The snowman is U+2603, 9731 in decimal. Windows-1252 has no byte for it, so it must be
    // written as a numeric reference instead of being lost.
    EXPECT_TRUE(nueve.contains(QStringLiteral("Raro &amp; &lt;b&gt;negrita &#9731;"))) << qPrintable(nueve);
    // A parser finds the data as text: one bold author part, one italic title, no markup of its own.
    EXPECT_EQ(Herramienta(QStringLiteral("xmllint"),
                          {"--html", "--xpath", "string(//p[@class='Texto']/i)", ruta9})
                  .trimmed(),
              QStringLiteral("Raro & <b>negrita ☃"));
    // The one b element is the author's; if the title's "<b>" had been written unescaped, the
    // count would be 2.
    EXPECT_EQ(Herramienta(QStringLiteral("xmllint"),
                          {"--html", "--xpath", "count(//p[@class='Texto']//b)", ruta9})
                  .trimmed(),
              QStringLiteral("1"));

    // Shipment 1234 has no copies: a file is still written, with a notice in place of the entries
    // and totals of zero.
    Generar(QStringLiteral("1234"));
    const QString vacio = Leer1252(dir.filePath(QStringLiteral("novedades_1234_20150305.htm")));
    EXPECT_TRUE(vacio.contains(
        QStringLiteral("<HR/>\r\n<p><b>... No hubo nuevos ejemplares en este rango de fechas</b></p>\r\n<HR/>")))
        << qPrintable(vacio);
    EXPECT_TRUE(vacio.contains(QStringLiteral("Total: 0 títulos y 0 nuevos ejemplares")));

    // By school: the heading, and the school as the group.
    Generar(QStringLiteral("007"), false, true);
    // The name does not tell the grouping, so this list replaces the first one of shipment 7,
    // whose text was read earlier.
    const QString escuela = Leer1252(dir.filePath(QStringLiteral("novedades_007_20150305.htm")));
    EXPECT_TRUE(escuela.contains(QStringLiteral("<p class='Resalte'>Agrupado por escuelas</p>")));
    EXPECT_TRUE(escuela.contains(QStringLiteral("<p class='Agrupador'>Escuela Uno</p>")));
}

TEST_F(NovedadesBD, LaCarpetaInaccesibleSeRechazaHastaElegirOtra)
{
    shell::sesionShell().RutaCompartidaInaccesible = true;
    // The window from SetUp was opened with the folder accessible, so a new one is needed to see
    // the flag.
    AbrirYMostrar();
    EXPECT_FALSE(v->lblWarningRuta->isHidden());
    Generar(QStringLiteral("007"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Carpeta destino inaccesible"));
    // Generar calls the handler directly; the refusal is what must leave the button disabled.
    EXPECT_FALSE(v->cmdAlertas->isEnabled());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // No path is queued in archivos, so the folder dialog yields none and the refusal stands.
    v->cmdBrowse_Click();  // cancelled
    EXPECT_FALSE(v->cmdAlertas->isEnabled());

    // A folder that cannot be written: the write error, and nothing is opened.
    const QString otra = dir.filePath(QStringLiteral("no/existe"));
    // The parent folder "no" is never created, so writing there fails. Choosing it still enables
    // the button and hides the warning: the failure is expected at writing, not at browsing.
    dialogosPrueba().archivos.enqueue(otra);
    v->cmdBrowse_Click();
    EXPECT_TRUE(v->cmdAlertas->isEnabled());
    EXPECT_TRUE(v->lblWarningRuta->isHidden());
    EXPECT_EQ(v->lblRuta->text(), otra);
    dialogosPrueba().Limpiar();
    v->cmdAlertas_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(
        QStringLiteral("Ocurrió un error al grabar el reporte en formato de HTML,\r\ncompruebe que tenga permisos de "
                       "escritura a la carpeta compartida\r\n")
        + dir.path() + QStringLiteral("\r\n\r\n52,")));
    EXPECT_TRUE(dialogosPrueba().abiertos.isEmpty());
}

TEST_F(NovedadesBD, ElDocumentoODFGuardaLasEntradasYSeAbre)
{
    ASSERT_TRUE(v->optFormato[1]->isEnabled());
    Generar(QStringLiteral("007"), true);
    const QString ruta = dir.filePath(QStringLiteral("novedades_007_20150305.odt"));
    ASSERT_TRUE(QFile::exists(ruta)) << qPrintable(dialogosPrueba().Textos().join('|'));
    EXPECT_EQ(dialogosPrueba().abiertos, QStringList{ruta});

    const QString contenido = dir.filePath(QStringLiteral("content.xml"));
    int codigo = -1;
    // An ODF document is a zip archive: content.xml holds the text and its automatic styles,
    // styles.xml the page layout. The -o option overwrites without asking, as a prompt would wait
    // until the deadline.
    Herramienta(QStringLiteral("unzip"), {"-o", "-q", ruta, "content.xml", "-d", dir.path()}, &codigo);
    ASSERT_EQ(codigo, 0);
    // The string value of the root joins all text and drops the tags, so a sentence split over
    // several styled spans still matches, and entities come back as plain characters.
    const QString texto =
        Herramienta(QStringLiteral("xmllint"), {"--xpath", "string(/*[local-name()='document-content'])", contenido});
    EXPECT_TRUE(texto.contains(QStringLiteral("Novedades bibliográficas"))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Biblioteca <Cinco> & Co")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Pérez, J. (2010). Química orgánica")));
    EXPECT_TRUE(texto.contains(QStringLiteral("(3 ejemplares)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: 1 títulos y 3 nuevos ejemplares")));
    // The author part bold, the title italic, the totals right-aligned.
    auto estilo = [&](const QString &trozo, const QString &propiedad) {
        // Finds a span or paragraph whose text starts with the given piece, takes its style name,
        // looks up the style so named and reads one property from it. For "Pérez, J. " that leads
        // to the author's style and its font-weight. Using local-name() avoids declaring
        // namespaces to xmllint. The piece is placed between single quotes and must not contain
        // one.
        return Herramienta(QStringLiteral("xmllint"),
                           {"--xpath",
                            QStringLiteral("string(//*[local-name()='style'][@*[local-name()='name']=//*[local-name()="
                                           "'span' or local-name()='p'][starts-with(.,'%1')]/@*[local-name()='style-"
                                           "name']]//@*[local-name()='%2'])")
                                .arg(trozo, propiedad),
                            contenido})
            .trimmed();
    };
    EXPECT_EQ(estilo(QStringLiteral("Pérez, J. "), QStringLiteral("font-weight")), QStringLiteral("bold"));
    EXPECT_EQ(estilo(QStringLiteral("Química orgánica"), QStringLiteral("font-style")), QStringLiteral("italic"));
    EXPECT_EQ(estilo(QStringLiteral("Química orgánica"), QStringLiteral("font-size")), QStringLiteral("10pt"));
    EXPECT_EQ(estilo(QStringLiteral("Novedades bibliográficas"), QStringLiteral("font-size")), QStringLiteral("28pt"));
    EXPECT_EQ(estilo(QStringLiteral("Total: "), QStringLiteral("text-align")), QStringLiteral("end"));
    // US Letter with 50-point margins.
    Herramienta(QStringLiteral("unzip"), {"-o", "-q", ruta, "styles.xml", "-d", dir.path()}, &codigo);
    ASSERT_EQ(codigo, 0);
    const QString pagina =
        Herramienta(QStringLiteral("xmllint"), {"--xpath", "concat(//@*[local-name()='page-width'], ' ', "
                                                "//@*[local-name()='page-height'], ' ', //@*[local-name()='margin-left'])",
                                                dir.filePath(QStringLiteral("styles.xml"))});
    // At 72 points to the inch, 612 by 792 is 8.5 by 11 inches.
    EXPECT_EQ(pagina.trimmed(), QStringLiteral("612pt 792pt 50pt"));

    // A fresh profile keeps the conversion apart from the user's settings and from an office
    // instance already running.
    QTemporaryDir perfil;
    Herramienta(QStringLiteral("soffice"),
                {QStringLiteral("-env:UserInstallation=file://") + perfil.path(), "--headless", "--convert-to", "txt",
                 "--outdir", dir.path(), ruta});
    QFile txt(dir.filePath(QStringLiteral("novedades_007_20150305.txt")));
    // The exit code of soffice is not asked for; the converted file being there is the proof that
    // it could read the document.
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString plano = QString::fromUtf8(txt.readAll());
    EXPECT_TRUE(plano.contains(QStringLiteral("Novedades bibliográficas"))) << qPrintable(plano);
    EXPECT_TRUE(plano.contains(QStringLiteral("(3 ejemplares)")));
}

}  // namespace q9::pruebas
