// "Exportar reporte": the initial state, the file's extension following the format, the
// options reaching the writers, the overwrite question, closing refused mid-export, and a
// write error that leaves the window usable.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "support/herramientas_prueba.h"

#include "core/conexion.h"
#include "core/ui/controles_tema.h"
#include "reports/sesion_reports.h"
#include "reports/ui/rep_exportacion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::dialogosPrueba;
using ui::RepExportacion;

namespace {

// Drives the export window from the choice of a file to the written result. The fixture runs a
// real query and leaves its rows, title and column data in the shared sesionReports(), from which
// the window takes its title and its data. File dialogs and questions are answered from queues in
// dialogosPrueba(), so an answer must be queued before the click that asks for it. The tests then
// look at the window's controls, the captured boxes and the bytes on disk. A successful export
// returns the window to its first state, while a failed one keeps the choices.
QString u(const char *t) { return QString::fromUtf8(t); }

class VentanaExportacion : public q9::pruebas::BaseDatosPrueba {
protected:
    // A folder of its own for each test, removed with the fixture, so files written by one test
    // cannot trigger the overwrite question in another.
    QTemporaryDir dir;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or a fatal failure in the base SetUp does not stop this one, so it has to leave
        // by itself before it uses the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        Cargar(u("SELECT g AS num, 'fila ' || g AS texto FROM generate_series(1, 3) g"));
    }
    // Fills the session with the result of `sql`. The types and aliases are fixed for two columns,
    // so a query passed here must return a number and a text, in that order.
    void Cargar(const QString &sql)
    {
        SesionReports &s = sesionReports();
        s.RepTituloReporte = u("Libros");
        s.RepDescripcionReporte = u("Libros por biblioteca");
        s.RepTiposCampos = {u("numerical"), u("string")};
        s.RepAliasCampos = {u("num"), u("texto")};
        const core::Conexion::Resultado r = core::ConexionBD().Ejecutar(sql);
        ASSERT_TRUE(r.ok) << qPrintable(r.mensaje);
        s.RsReporte = RecordsetReporte(r.rs);
    }
    QString Ruta(const char *nombre) const { return dir.filePath(u(nombre)); }
    // Chooses `ruta` with "Examinar...".
    static void Elegir(RepExportacion &v, const QString &ruta)
    {
        // The path is queued first because the dialog is answered during the click. An empty path
        // stands for a cancelled dialog.
        dialogosPrueba().archivos.enqueue(ruta);
        v.cmdExplorar->click();
    }
    // The state of a fresh window: CSV, no file, nothing to export.
    static void EnEstadoInicial(const RepExportacion &v)
    {
        EXPECT_EQ(v.cmbFormato->currentIndex(), 1);
        // isVisibleTo() tells whether a control would show if the window did; isVisible() would be
        // false throughout in the tests that do not call show().
        EXPECT_TRUE(v.fraCSV->isVisibleTo(&v));
        EXPECT_FALSE(v.fraHTML->isVisibleTo(&v));
        EXPECT_TRUE(v.RutaArchivo.isEmpty());
        EXPECT_EQ(v.lblRuta->text(), u("[Nombre de archivo]"));
        EXPECT_FALSE(v.lblRuta->isEnabled());
        EXPECT_FALSE(v.cmdExportar->isEnabled());
        EXPECT_TRUE(v.cmdCancelar->isEnabled());
        EXPECT_FALSE(v.lblStatus->isVisibleTo(&v));
        EXPECT_FALSE(v.ExportacionEnProceso);
    }
};

}  // namespace

TEST_F(VentanaExportacion, AbreEnSuEstadoInicial)
{
    RepExportacion v;
    EXPECT_EQ(v.windowTitle(), u("Exportar reporte"));
    EnEstadoInicial(v);
    EXPECT_EQ(v.lblExportacion->text(), u("Exportar  [Libros]"));
    EXPECT_EQ(v.lblFiltro->text(), u("DESACTIVADO"));
    EXPECT_FALSE(v.lblFiltro->isEnabled());
    EXPECT_EQ(v.cmbDelimitadorCampo->currentText(), u("Coma"));
    EXPECT_EQ(v.cmbDelimitadorContenido->currentText(), u("Comilla doble"));
    EXPECT_TRUE(v.chkIncluirCabecera->isChecked());
    EXPECT_TRUE(v.chkTituloHTML->isChecked());
    EXPECT_TRUE(v.chkDescripcionHTML->isChecked());
    EXPECT_EQ(v.txtTitulo->text(), u("Libros"));
    EXPECT_EQ(v.cmdExplorar->toolTip(), u("Asignar una ruta y nombre de archivo"));

    QString error;
    // The filter belongs to the session's recordset, so a window built afterwards finds it active.
    ASSERT_TRUE(sesionReports().RsReporte.setFilter(u("[num] > 1"), error));
    RepExportacion filtrada;
    EXPECT_EQ(filtrada.lblFiltro->text(), u("ACTIVADO"));
    EXPECT_TRUE(filtrada.lblFiltro->isEnabled());
}

// "Examinar..." proposes the report's name with the format's extension and no folder of its
// own (the dialog opens in the folder last used, or the home folder); a name typed without
// an extension takes the format's.
TEST_F(VentanaExportacion, ExaminarProponeElNombreDelReporte)
{
    RepExportacion v;
    Elegir(v, Ruta("informe"));
    EXPECT_EQ(dialogosPrueba().sugeridosGuardar, QStringList{u("Libros.csv")});
    EXPECT_EQ(v.RutaArchivo, Ruta("informe.csv"));
    EXPECT_EQ(v.lblRuta->text(), u("informe.csv"));
    // The proposal follows the format but is built again from the report's title, not from the
    // "informe" chosen before. Cancelling the dialog also drops the path already chosen.
    v.cmbFormato->setCurrentIndex(0);
    Elegir(v, QString());
    EXPECT_EQ(dialogosPrueba().sugeridosGuardar.last(), u("Libros.html"));
    EXPECT_TRUE(v.RutaArchivo.isEmpty());

    // Characters not allowed in file names each become an underscore and outer spaces go: in the
    // third case the backslash, the asterisk and both quotes are replaced, giving "a_b__c_". A
    // title that is blank or made of dots gives "Reporte", and one that starts with a dot gets
    // that word in front.
    const struct {
        const char *titulo, *extension, *nombre;
    } casos[] = {
        {"Fichas capturadas", "csv", "Fichas capturadas.csv"},
        {"Altas/bajas: ¿2026?", "html", "Altas_bajas_ ¿2026_.html"},
        {"  a\\b*\"c\"  ", "csv", "a_b__c_.csv"},
        {"   ", "csv", "Reporte.csv"},
        {"...", "html", "Reporte.html"},
        {".oculto", "csv", "Reporte.oculto.csv"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ui::NombreArchivoPropuesto(u(c.titulo), u(c.extension)), u(c.nombre)) << c.titulo;
}

TEST_F(VentanaExportacion, LaExtensionSigueAlFormatoYLaVentanaVuelveAEmpezar)
{
    RepExportacion v;
    Elegir(v, Ruta("libros.csv"));
    EXPECT_EQ(v.lblRuta->text(), u("libros.csv"));
    EXPECT_TRUE(v.cmdExportar->isEnabled());
    // Changing the format rewrites the extension of the path already chosen, without opening the
    // dialog again; the single recorded filter further down confirms it.
    v.cmbFormato->setCurrentIndex(0);
    EXPECT_TRUE(v.fraHTML->isVisibleTo(&v));
    EXPECT_FALSE(v.fraCSV->isVisibleTo(&v));
    EXPECT_EQ(v.RutaArchivo, Ruta("libros.html"));
    EXPECT_EQ(v.lblRuta->text(), u("libros.html"));
    EXPECT_EQ(dialogosPrueba().filtrosGuardar, QStringList{u("CSV (*.csv)")});

    v.cmdExportar->click();
    EXPECT_EQ(sesionReports().RepFormatoExportacion, 0);
    const QString pagina = QString::fromUtf8(q9::pruebas::LeerArchivo(Ruta("libros.html")));
    EXPECT_TRUE(pagina.contains(u("<h4>Libros</h4>\r\n\r\n<p>Libros por biblioteca</p>"))) << qPrintable(pagina);
    EXPECT_TRUE(pagina.contains(u("\t<td>fila 3</td>")));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("El reporte fue exportado exitosamente en ") + Ruta("libros.html"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("[Exportar reporte]"));
    // After a success the window is back at CSV with no file, so another export needs a new choice
    // of file.
    EnEstadoInicial(v);

    // A name that ends neither in csv nor in html stays as it is.
    Elegir(v, Ruta("libros.txt"));
    v.cmbFormato->setCurrentIndex(0);
    EXPECT_EQ(v.RutaArchivo, Ruta("libros.txt"));
}

// One set of options and a fragment that the written file must contain. `caso` becomes part of the
// test's name, so it has to be unique and made of letters and digits.
struct CasoOpciones {
    const char *caso;
    int formato, delimitador, contenido;
    bool cabecera, titulo, descripcion;
    const char *esperado;
};
// Adds the parameter interface to the existing fixture, so the cases share its rows and helpers.
class OpcionesExportacion : public VentanaExportacion, public ::testing::WithParamInterface<CasoOpciones> {};
TEST_P(OpcionesExportacion, LlegaALosEscritores)
{
    const CasoOpciones &c = GetParam();
    RepExportacion v;
    v.cmbFormato->setCurrentIndex(c.formato);
    // ".out" is neither csv nor html, so the name stays the same in both formats and the test can
    // read one fixed path.
    Elegir(v, Ruta("r.out"));
    v.cmbDelimitadorCampo->setCurrentIndex(c.delimitador);
    v.cmbDelimitadorContenido->setCurrentIndex(c.contenido);
    v.chkIncluirCabecera->setChecked(c.cabecera);
    v.chkTituloHTML->setChecked(c.titulo);
    v.chkDescripcionHTML->setChecked(c.descripcion);
    // The title and description boxes can be edited only while their check boxes are ticked.
    EXPECT_EQ(v.txtTitulo->isEnabled(), c.titulo);
    EXPECT_EQ(v.txtDescripcion->isEnabled(), c.descripcion);
    v.cmdExportar->click();
    const QString texto = QString::fromUtf8(q9::pruebas::LeerArchivo(Ruta("r.out")));
    EXPECT_TRUE(texto.contains(u(c.esperado))) << qPrintable(texto);
}
// The indexes follow the combos: format 0 is HTML and 1 CSV; field delimiter 0 is a comma, 1 a
// semicolon and 2 a tab; text delimiter 0 is a double quote, 1 an apostrophe and 2 none. In the
// HTML case the table follows the body tag at once, which shows that the title and the description
// are gone.
INSTANTIATE_TEST_SUITE_P(
    Casos, OpcionesExportacion,
    ::testing::Values(CasoOpciones{"CsvComaComillas", 1, 0, 0, true, true, true,
                                   "\"num\",\"texto\"\r\n\"1\",\"fila 1\"\r\n"},
                      CasoOpciones{"CsvPuntoYComaApostrofoSinCabecera", 1, 1, 1, false, true, true,
                                   "'1';'fila 1'\r\n'2';'fila 2'\r\n'3';'fila 3'\r\n"},
                      CasoOpciones{"CsvTabuladorNinguno", 1, 2, 2, true, true, true, "num\ttexto\r\n1\tfila 1\r\n"},
                      CasoOpciones{"HtmlSinTituloNiDescripcion", 0, 0, 0, true, false, false,
                                   "<body>\r\n\r\n<table border='1' width='100%'>"}),
    [](const auto &info) { return std::string(info.param.caso); });

TEST_F(VentanaExportacion, SobreescribirUnArchivoSePregunta)
{
    const QString ruta = Ruta("existe.csv");
    {
        // The inner block closes the file before the window looks at it; an empty file is enough
        // to raise the question.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    RepExportacion v;
    // Answering No undoes the choice completely: the window is as new, with no path kept.
    dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
    Elegir(v, ruta);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("El nombre de archivo ya existe.  ¿Desea sobreescribirlo?"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("[Exportar reporte]"));
    EXPECT_EQ(dialogosPrueba().cajas[0].botones, core::Botones::SiNo);
    EnEstadoInicial(v);

    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    Elegir(v, ruta);
    EXPECT_EQ(v.RutaArchivo, ruta);
    EXPECT_TRUE(v.cmdExportar->isEnabled());
}

TEST_F(VentanaExportacion, NoSeCierraMientrasExporta)
{
    // A long result, so that the writer serves the event loop before it ends and the timer below
    // gets its turn.
    Cargar(u("SELECT g AS num, 'fila ' || g AS texto FROM generate_series(1, 1200) g"));
    RepExportacion v;
    v.show();
    Elegir(v, Ruta("largo.csv"));
    bool deshabilitada = false;
    // The close box and Escape arrive while the writer serves the event loop.
    QTimer::singleShot(0, &v, [&] {
        // Runs inside the export, since nothing serves the event loop between setting the timer
        // and the click. It records the state of the controls and then tries both ways of closing.
        deshabilitada = !v.cmdExportar->isEnabled() && !v.cmdCancelar->isEnabled() && !v.cmbFormato->isEnabled()
                        && !v.cmdExplorar->isEnabled() && v.lblStatus->isVisible() && v.ExportacionEnProceso;
        v.close();
        v.reject();
    });
    v.cmdExportar->click();
    EXPECT_TRUE(deshabilitada);
    EXPECT_TRUE(v.isVisible());
    const QString refusal = u("Hay una exportación en proceso, una vez finalizada se cerrará esta ventana.");
    // Two refusals, one for close() and one for reject(), and then the success box.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 3) << qPrintable(dialogosPrueba().Textos().join(u("\n")));
    for (int i : {0, 1}) {
        EXPECT_EQ(dialogosPrueba().cajas[i].texto, refusal);
        EXPECT_EQ(dialogosPrueba().cajas[i].titulo, u("[Exportar reporte]"));
        EXPECT_EQ(dialogosPrueba().cajas[i].icono, core::Icono::Exclamacion);
    }
    // The export went on to its end.
    EXPECT_TRUE(q9::pruebas::LeerArchivo(Ruta("largo.csv")).endsWith("\"1200\",\"fila 1200\"\r\n"));
    // The success box comes last, after the final row has been written, so the refused attempts
    // did not cut the export short.
    EXPECT_EQ(dialogosPrueba().cajas[2].texto, u("El reporte fue exportado exitosamente en ") + Ruta("largo.csv"));
    v.cmdCancelar->click();
    EXPECT_FALSE(v.isVisible());
}

TEST_F(VentanaExportacion, UnErrorDeEscrituraDejaLaVentanaUsable)
{
    RepExportacion v;
    v.show();
    // The folder does not exist, so the file cannot be created. Choosing the path raises no box;
    // the error appears at the export.
    const QString ruta = u("/nonexistent-folder/r.csv");
    Elegir(v, ruta);
    v.cmdExportar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    // The reason after "Motivo:" is left out of the comparison and added to the failure message
    // instead.
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(u("No fue posible exportar el reporte en ") + ruta
                                                           + u("\r\nMotivo: ")))
        << qPrintable(dialogosPrueba().cajas[0].texto);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("[Exportar reporte]"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
    // The flag must be cleared on failure too, or the window would go on refusing to close.
    EXPECT_FALSE(v.ExportacionEnProceso);
    EXPECT_FALSE(v.lblStatus->isVisible());
    for (QWidget *w : std::initializer_list<QWidget *>{v.cmdExportar, v.cmdCancelar, v.cmbFormato, v.cmdExplorar,
                                                       v.fraCSV})
        EXPECT_TRUE(w->isEnabled()) << qPrintable(w->objectName());
    // Unlike after a success, the path is kept, so the user can try again or pick another folder.
    EXPECT_EQ(v.RutaArchivo, ruta);
    v.cmdCancelar->click();
    EXPECT_FALSE(v.isVisible());
}
