// The shipment window: candidates, the working list and its files, the listing checks and
// the document, and the way back to the shipment administrator.
#include "envio_fixture.h"

#include "copies/consultas_ejemplares.h"
#include "core/codificacion.h"
#include "core/ui/controles_tema.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/envio.h"
#include "workflow/envio_listado.h"
#include "workflow/ui/instalacion.h"

#include "support/ventana_modal.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace q9;
using namespace q9::pruebas;

using EnvioVentana = EnvioBD;

TEST_F(EnvioVentana, SeRegistraYCarga)
{
    workflow::ui::RegistrarVentanaEnvios();
    std::unique_ptr<QWidget> w(shell::ui::CargarVentanaActividad("G1EN_0"));
    auto *g = qobject_cast<workflow::ui::G1EN_0 *>(w.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->windowTitle(), QString::fromUtf8("Envíos de ejemplares"));
    EXPECT_TRUE(g->optGenEnvio[5]->isChecked());
    EXPECT_FALSE(g->optGenEnvio[0]->isEnabled());
    EXPECT_EQ(g->txtFecha1->text(), "01/01/2026");
    EXPECT_EQ(g->txtFecha2->text(), "14/12/2026");
    EXPECT_EQ(g->lblNumEnvios->text(), "1");
    EXPECT_EQ(g->listEnviosExistentes->topLevelItem(0)->text(0), "011");
    EXPECT_EQ(g->cboFiltrarxBib->itemText(0), "TODAS LAS BIBLIOTECAS");
    EXPECT_EQ(workflow::ui::G1EN_0::GetTextFromCboList("5", g->cboFiltrarxBib), "Quinta");
    for (const char *id : {"", "x", "99"})
        EXPECT_EQ(workflow::ui::G1EN_0::GetTextFromCboList(QString::fromLatin1(id), g->cboFiltrarxBib), "") << id;
    EXPECT_FALSE(g->panelOpciones2->isVisibleTo(g));
    w.reset();
    // Opened as the menu opens it, modally; "&Regresar" of step 1 closes it.
    workflow::ui::InstalarWorkflow();
    EXPECT_TRUE(ConVentanaModal<workflow::ui::G1EN_0>(
        [] { EXPECT_TRUE(shell::ui::AbrirVentanaActividad("G1EN_0")); },
        [](workflow::ui::G1EN_0 &g) { g.cmdRegresar1->click(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Option 2 over every library: only the first row's library enters, with one notice.
TEST_F(EnvioVentana, TodasLasBibliotecas)
{
    Abrir();
    v->optGenEnvio[2]->setChecked(true);
    v->optGenEnvio_Click(2);
    v->cboFiltrarxBib->setCurrentIndex(0);
    v->cmdAddNumAdqui_Click();
    const QStringList e = Entradas();
    ASSERT_FALSE(e.isEmpty());
    const bool quinta = e.first().startsWith("0001") || e.first().startsWith("ABC");
    EXPECT_EQ(e.size(), quinta ? 4 : 2) << qPrintable(e.join(','));
    EXPECT_EQ(dialogosPrueba().Titulos().count(QString::fromUtf8("Análisis - Envíos de material")), 1);
    EXPECT_TRUE(dialogosPrueba().Textos().first().startsWith(
        QString::fromUtf8("No se puede realizar el envío si intenta incluir\r\nejemplares de más de una biblioteca.")));
    EXPECT_EQ(v->lblEjempSel->text(), QString::number(e.size()) + QString::fromUtf8(" ejemplares seleccionados para el envío:"));
    // Changing the option empties the list.
    v->optGenEnvio_Click(5);
    EXPECT_EQ(v->List1->count(), 0);
}

// Numbers typed one by one: the box moves on, a repeat and a copy never received are told.
TEST_F(EnvioVentana, NumerosTecleados)
{
    Abrir();
    Agregar({"000123"});
    EXPECT_EQ(Entradas(), QStringList({"000123"}));
    EXPECT_EQ(v->Text1->text(), "000124");
    EXPECT_EQ(v->Text1->selectedText(), "000124");
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    Agregar({"000123"});
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Valor repetido"}));
    EXPECT_EQ(v->Text1->text(), "000123");
    LimpiarCajas();
    Agregar({"sintarea"});
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({QString::fromUtf8("Ejemplar sin recepción")}));
    EXPECT_EQ(Entradas(), QStringList({"000123"}));
    // Apostrophes are values: no SQL error, just the copy's own answer.
    for (const char *n : {"O'1", "000'9"}) {
        LimpiarCajas();
        Agregar({QString::fromLatin1(n)});
        EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({QString::fromUtf8("Ejemplar sin recepción")})) << n;
    }
    LimpiarCajas();
    v->optGenEnvio[1]->setChecked(true);
    v->optGenEnvio_Click(1);
    v->Text1->setText("an'a");
    v->cmdAddNumAdqui_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({QString::fromUtf8("Error en ejemplares para envío")}));
    EXPECT_TRUE(dialogosPrueba().Textos().first().endsWith("usuario 'an'a'"));
    // The analyst's captured copies of the first row's library.
    LimpiarCajas();
    v->Text1->setText("ana");
    v->cmdAddNumAdqui_Click();
    EXPECT_TRUE(v->List1->count() == 4 || v->List1->count() == 2) << qPrintable(Entradas().join(','));
}

// Entries keep their own copy's data, whatever happens to the program's metadata list.
TEST_F(EnvioVentana, DetalleDeLaEntrada)
{
    Abrir();
    Agregar({"000123"});
    copies::InicializaMetadataEjemplar(20);
    copies::LimpiaMetadataEjemplar();
    v->List1->setCurrentRow(0);
    v->List1_Click();
    EXPECT_EQ(v->lblDisplay->text(), "Título: Titulo uno\r\nAutor: Autor Uno\r\nEditorial: \r\n\r\nFicha: 101\r\n"
                                     "Bib: 5 - Q5");
    // A shipped copy loaded from a file says which shipment holds it.
    QTemporaryDir dir;
    const QString ruta = dir.filePath("enviados.txt");
    QString error;
    ASSERT_TRUE(workflow::GuardarListaNumeros(ruta, {"000301"}, error));
    dialogosPrueba().archivos.enqueue(ruta);
    v->cmdAbrirLista_Click();
    v->List1->setCurrentRow(1);
    v->List1_Click();
    EXPECT_TRUE(v->lblDisplay->text().endsWith("\r\n\r\n*** Ejemplar ENVIADO (Incluido en Envio 11) ***"));
    v->cmdQuitarActual_Click();
    v->cmdQuitarActual_Click();
    EXPECT_FALSE(v->picListado->isVisibleTo(v.get()));
    EXPECT_FALSE(v->cmdGuardarLista->isEnabled());
}

// A saved list loads back in order; 19 characters are looked up, 20 skipped; a file with
// nothing usable is refused.
TEST_F(EnvioVentana, ArchivosDeLista)
{
    QTemporaryDir dir;
    Abrir();
    Agregar({"000125", "000123", "ABCDEFGHIJKLMNOPQRS"});
    const QString lista = dir.filePath("lista");
    dialogosPrueba().archivos.enqueue(lista);
    v->cmdGuardarLista_Click();
    EXPECT_EQ(dialogosPrueba().Textos().last(), QString::fromUtf8("Archivo guardado con éxito"));
    QFile f(lista + ".txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("000125\r\n000123\r\nABCDEFGHIJKLMNOPQRS\r\n"));

    Abrir();
    LimpiarCajas();
    dialogosPrueba().archivos.enqueue(lista + ".txt");
    v->cmdAbrirLista_Click();
    EXPECT_EQ(Entradas(), QStringList({"000125", "000123", "ABCDEFGHIJKLMNOPQRS"}));
    EXPECT_EQ(dialogosPrueba().Textos().last(), "Archivo cargado con éxito con '3' numeros de adquisicion");
    EXPECT_TRUE(v->cmdReporte->isEnabled());

    // Twenty characters, unknown numbers and apostrophes: nothing usable.
    const QString malo = dir.filePath("malo.txt");
    QFile m(malo);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("ABCDEFGHIJKLMNOPQRST\r\nO'1\r\n\r\n   ABCDEFGHIJKLMNOPQRSTU  \r\n");
    m.close();
    Abrir();
    LimpiarCajas();
    dialogosPrueba().archivos.enqueue(malo);
    v->cmdAbrirLista_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Error en archivo de datos"}));
    EXPECT_EQ(v->List1->count(), 0);
    EXPECT_FALSE(v->cmdReporte->isEnabled());
}

// The listing's checks: several libraries, part of a shipment, the whole shipment.
TEST_F(EnvioVentana, ComprobacionesDelListado)
{
    struct Caso {
        const char *lista;
        const char *titulo;  // refusal box, or "" for a listing shown
        const char *folio;   // FolioListado when shown
    };
    for (const Caso c :
         {Caso{"'000123','000200'", "Envio inconsistente", ""},
          Caso{"'000301'", "Ejemplares de un envio Existente + Otros ejemplares", ""},
          Caso{"'000301','000302','000123'", "Ejemplares de un envio Existente + Otros ejemplares", ""},
          Caso{"'000301','000302'", "", "11"}, Caso{"'000123','000125'", "", ""}}) {
        Abrir();
        LimpiarCajas();
        v->cmdPasoDos_Click();
        v->ListaNUMADQUIS = QString::fromLatin1(c.lista);
        v->cmdReporte_click();
        if (*c.titulo) {
            EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({QString::fromLatin1(c.titulo)})) << c.lista;
            EXPECT_TRUE(v->panelOpciones1->isVisibleTo(v.get())) << c.lista;
            EXPECT_FALSE(v->cmdImprimir->isEnabled());
            continue;
        }
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << c.lista;
        EXPECT_EQ(v->FolioListado, QString::fromLatin1(c.folio)) << c.lista;
        EXPECT_EQ(v->cmdImprimir->isEnabled(), *c.folio != 0) << c.lista;
        if (*c.folio) {
            EXPECT_TRUE(v->HTMLListado().contains("Envio: 11"));
            EXPECT_TRUE(v->HTMLListado().contains("Fecha: 20/nov/2026"));
        }
    }
}

// A first row without a library, and a listing statement that fails: refused, back to step 1.
TEST_F(EnvioVentana, ListadoSinBibliotecaOFallido)
{
    Sql("UPDATE analisis.ejemplares SET idbiblioteca = NULL WHERE no_adqui = '000123'");
    Abrir();
    v->cmdPasoDos_Click();
    v->ListaNUMADQUIS = "'000123','000124'";
    v->cboOrdenar->setCurrentIndex(0);
    v->cmdReporte_click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Envio inconsistente"}));

    Sql("ALTER TABLE catalogos.tiposmateriales RENAME TO tiposmateriales_fuera");
    LimpiarCajas();
    v->cmdPasoDos_Click();
    v->ListaNUMADQUIS = "'000124'";
    v->cmdReporte_click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().Textos().first().contains("tiposmateriales")) << qPrintable(dialogosPrueba().Textos().first());
    EXPECT_TRUE(v->panelOpciones1->isVisibleTo(v.get()));
    EXPECT_FALSE(v->cmdGenerarEnvio->isEnabled());
}

// The document: rows plain, grey, plain; an empty value a blank; "LibrosC"; text as text.
TEST_F(EnvioVentana, DocumentoDelListado)
{
    Abrir();
    v->cboOrdenar->setCurrentIndex(0);
    v->ListaNUMADQUIS = "'000200','000201'";
    v->cmdReporte_click();
    const QString h7 = v->HTMLListado();
    EXPECT_TRUE(h7.contains("A&lt;b&gt; &amp; C")) << qPrintable(h7);
    EXPECT_FALSE(h7.contains("A<b>"));
    EXPECT_TRUE(h7.contains("Septima </span>"));

    v->ListaNUMADQUIS = "'000123','000124','000125'";
    v->cmdReporte_click();
    const QString h = v->HTMLListado();
    const QString plano = "<TR><TD style='border:1px lightgrey solid;'>";
    const QString gris = "<TR><TD style='border:1px lightgrey solid;background-color:#eeeeee;'>";
    EXPECT_TRUE(h.contains(plano + "000123</TD>"));
    EXPECT_TRUE(h.contains(gris + "000124</TD>"));
    EXPECT_TRUE(h.contains(plano + "000125</TD>"));
    EXPECT_TRUE(h.contains(">&nbsp;</TD>"));     // the empty author
    EXPECT_TRUE(h.contains(">LibrosC</TD></TR>"));
    EXPECT_TRUE(h.contains("<TH style='border:1px lightgrey solid;color: white;'>NUMADQ</TH>"));
    // The program's regional language, whatever the system's locale ("C" here).
    EXPECT_TRUE(h.contains("Fecha: 14/dic/2026&nbsp;, Total: 2 titulos, 3 ejemplares")) << qPrintable(h);

    workflow::DocumentoListado d;
    d.ejemplares = 1;
    d.biblioteca = QString::fromUtf8("Bib ✓ «x»");
    d.hoy = QDate(2026, 12, 14);
    const QString doc = workflow::GenerarVistaHTML(d);
    EXPECT_TRUE(doc.contains("Bib &#10003; «x» </span>"));
    EXPECT_TRUE(workflow::GenerarVistaHTML({}).contains("No se encontraron resultados"));
    for (const char *folio : {"", "[FOLIO no generado]"})
        EXPECT_FALSE(workflow::FolioEsNumero(QString::fromLatin1(folio)));
    EXPECT_TRUE(workflow::FolioEsNumero("2019-005-0012/MUL"));
}

// Reopened by the administrator: the listing of the shipment, then "&Regresar" hands back
// without hiding the window.
TEST_F(EnvioVentana, EnvioExistenteYRegreso)
{
    Abrir();
    v->show();
    v->ListaNUMADQUIS = "'000301','000302'";
    v->IDEnvioModificando = 11;
    v->fechaEnvioModificando = "2026/11/20";
    v->CaptionTerminar("&Regresar");
    v->flgCargaEnvioExistente = true;
    int regresos = 0;
    v->RegresarAlAdministrador = [&] { ++regresos; };
    v->CargaEnvioExistente();
    EXPECT_TRUE(v->panelOpciones2->isVisibleTo(v.get()));
    EXPECT_TRUE(v->HTMLListado().contains("Envio: 11"));
    EXPECT_TRUE(v->HTMLListado().contains("Fecha: 20/nov/2026"));
    EXPECT_TRUE(v->HTMLListado().contains("Quinta / Escuela 51</span>"));
    EXPECT_TRUE(v->cmdImprimir->isEnabled());
    EXPECT_FALSE(v->picGenerarEnvio->isVisibleTo(v.get()));
    EXPECT_FALSE(v->cmdRegresar->isVisibleTo(v.get()));
    v->cmdTerminar_Click();
    EXPECT_EQ(regresos, 1);
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(v->flgCargaEnvioExistente);
    EXPECT_EQ(v->cmdTerminar->text(), "&Terminar");
    EXPECT_TRUE(v->panelOpciones1->isVisibleTo(v.get()));
    EXPECT_EQ(v->ListaNUMADQUIS, "'000301','000302'");
}

TEST(EnvioListaCitada, IdaYVuelta)
{
    for (const QStringList &l : {QStringList{"A1", "A2"}, QStringList{"O'1", "a,b", " x "}, QStringList{}})
        EXPECT_EQ(workflow::NumerosDeListaCitada(workflow::ListaCitada(l)), l);
    EXPECT_EQ(workflow::ListaCitada({"A1", "O'1"}), "'A1','O''1'");
    EXPECT_EQ(workflow::SiguienteNumero("000123", "000123"), "000124");
    EXPECT_EQ(workflow::SiguienteNumero("abc", "000123"), "");
    EXPECT_EQ(workflow::SiguienteNumero("9", "99"), "100");
}

// Option 3 keeps to the first row's school without asking; option 4 with a start date that is
// no date stops with its box and an empty list.
TEST_F(EnvioVentana, EscuelasYFechas)
{
    Sql("UPDATE analisis.ejemplares SET idescuela = 52 WHERE no_adqui = '000124'");
    Abrir();
    v->optGenEnvio[3]->setChecked(true);
    v->optGenEnvio_Click(3);
    v->cboFiltrarxEsc->setCurrentIndex(0);
    v->cmdAddNumAdqui_Click();
    const QStringList e = Entradas();
    ASSERT_FALSE(e.isEmpty());
    EXPECT_FALSE(dialogosPrueba().Textos().join('|').contains(QString::fromUtf8("más de una escuela")));
    // One school only: 000124 (school 52) never shares a list with school 51's copies.
    EXPECT_TRUE(e == QStringList({"000124"}) || !e.contains("000124")) << qPrintable(e.join(','));

    LimpiarCajas();
    v->optGenEnvio[4]->setChecked(true);
    v->optGenEnvio_Click(4);
    v->txtFecha1->setText("31/02/2026");
    v->cmdAddNumAdqui_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Error en fecha inicial"}));
    EXPECT_EQ(v->List1->count(), 0);
    LimpiarCajas();
    v->txtFecha1->setText("01/10/2026");
    v->txtFecha2->setText("02/10/2026");
    v->cmdAddNumAdqui_Click();
    EXPECT_GE(v->List1->count(), 2);
}

// "Procesar Códigos de Barras" hands the list to the label window by name; without one,
// the "no está disponible" box.
TEST_F(EnvioVentana, CodigosDeBarras)
{
    Abrir();
    v->ListaNUMADQUIS = "'000123','O''1'";
    v->cmdProcesarCBarras_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().Textos().first().contains(QString::fromUtf8("no está disponible")));
    v->ListaNUMADQUIS.clear();
    v->cmdProcesarCBarras_Click();
    EXPECT_FALSE(v->cmdProcesarCBarras->isEnabled());
}

// Copies of two schools: the question comes once; No leaves the row out, Yes keeps it.
TEST_F(EnvioVentana, PreguntaDeEscuelas)
{
    Sql("UPDATE analisis.ejemplares SET idescuela = 52 WHERE no_adqui = '000124';"
        "UPDATE analisis.ejemplaresdetallesdpi SET idanalistaregistroenfichadpi = 'beto' WHERE numadqui IN "
        "('000123','000124')");
    for (const auto &[respuesta, entradas] : {std::pair{Respuesta::No, 1}, std::pair{Respuesta::Si, 2}}) {
        Abrir();
        LimpiarCajas();
        v->optGenEnvio[1]->setChecked(true);
        v->optGenEnvio_Click(1);
        v->Text1->setText("beto");
        dialogosPrueba().respuestas.enqueue(respuesta);
        v->cmdAddNumAdqui_Click();
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().Textos().first(),
                  QString::fromUtf8("El envío incluirá ejemplares de más de una escuela.\r\n\r\n ¿ Desea continuar con "
                                    "el proceso ? "));
        EXPECT_EQ(v->List1->count(), entradas);
    }
}
