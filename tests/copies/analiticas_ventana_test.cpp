// The analytics window as its openers load it: an empty issue, paging, a new analytic
// saved (and one that fails), deletion, the count in the editor's copies list, and an
// analytic of no copy.
#include "fixture_analiticas.h"

#include "capture/ui/captura_q9.h"
#include "copies/ui/frm_analiticas.h"
#include "core/ui/controles_tema.h"
#include "core/ui/visor_html.h"
#include "editor/ui/frm_cutter.h"
#include "editor/ui/g1fi_2.h"
#include "records/carga.h"
#include "records/hoja_captura.h"
#include "shell/ui/registro_actividades.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace q9;
using namespace q9::pruebas;
using copies::ui::frmAnaliticas;

namespace {

// Adds to the database fixture what the window expects of its openers: its registration by name, a
// published list of copies and the shared state in `records`. `DesdeEditor` and `DesdeBusqueda`
// prepare that state before loading, since the window reads it as it loads. Both return the window
// owned by the caller, who must release it before the fixture is torn down.
class VentanaAnaliticas : public AnaliticasBD {
protected:
    // Its address is published to `records`, so it has to be withdrawn before this object goes.
    ListaEditorAnaliticas lista;

    void SetUp() override
    {
        AnaliticasBD::SetUp();
        // A skip or a fatal failure in the base only leaves the base's own function. Without this
        // check the set-up would go on with no database prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        copies::ui::RegistrarVentanasAnaliticas();
        // R1 and R2 carry the same year, volume and number because they are two copies of one
        // issue. R3 is of another, so its count must stay apart.
        lista.Fila("R1", "2010", "5", "3");
        lista.Fila("R2", "2010", "5", "3");
        lista.Fila("R3", "2011", "6", "1");
    }

    void TearDown() override
    {
        // The list is withdrawn and both window names are removed before the base is torn down, so
        // no later test finds a pointer to a list that is gone.
        records::RetirarListaEjemplaresEditor(&lista);
        shell::ui::QuitarRegistroActividad(QStringLiteral("frmAnaliticas"));
        shell::ui::QuitarRegistroActividad(QStringLiteral("frmListadoAnaliticas"));
        AnaliticasBD::TearDown();
    }

    /// Loads the window as the record editor does for copy `fila` of its list.
    std::unique_ptr<frmAnaliticas> DesdeEditor(int fila, qint32 idfichaEnEdicion = 200)
    {
        // The current row, the published list and the copy's number must agree. The number is
        // taken from column 3 of the same row.
        lista.actual = fila;
        records::PublicarListaEjemplaresEditor(&lista);
        records::NumAdquiAnaliticas() = lista.filas[fila][3];
        // Record 200 is the serial. A test that passes an analytic's id instead makes the window
        // open on that analytic.
        records::FichaEdicion().idficha = idfichaEnEdicion;
        // The loader returns a more general type and the cast is not checked at run time, so the
        // name must be registered to this class.
        std::unique_ptr<frmAnaliticas> w(
            static_cast<frmAnaliticas *>(shell::ui::CargarVentanaActividad(QStringLiteral("frmAnaliticas"))));
        // The material type goes in before the first reading of Tag, because that reading loads
        // the window and its caption is built from the type.
        w->setProperty("elTipoMaterial", 15);
        EXPECT_EQ(w->property("Tag").toString(), "");  // loads it
        return w;
    }

    /// Loads the window as the search window does for a found analytic.
    std::unique_ptr<frmAnaliticas> DesdeBusqueda(qint32 idficha)
    {
        // The search gives only the record. The copy's number is cleared so that one left by an
        // earlier opener is not used, and the window has to work it out from the record.
        records::IDFichaSeleccionada() = idficha;
        records::NumAdquiAnaliticas().clear();
        records::DatosFicha &f = records::FichaEdicion();
        // The shared record is reset before loading, so no field of the previous one remains.
        // `CargarFicha` returns 0 on success.
        records::InicializaFicha(f);
        QString error;
        EXPECT_EQ(records::CargarFicha(idficha, f, error), 0) << qPrintable(error);
        std::unique_ptr<frmAnaliticas> w(
            static_cast<frmAnaliticas *>(shell::ui::CargarVentanaActividad(QStringLiteral("frmAnaliticas"))));
        return w;
    }

    // The states come in button order: 0 first, 1 previous, 2 next, 3 last.
    static QList<bool> Navegacion(const frmAnaliticas &w)
    {
        QList<bool> v;
        for (const core::MyButton *b : w.ToolCommand)
            v << b->isEnabled();
        return v;
    }

    /// Texts written in the editor's count column (17) for R1, R2 and R3.
    QStringList Cuentas() const
    {
        return {lista.Texto(0, 17), lista.Texto(1, 17), lista.Texto(2, 17)};
    }
};

}  // namespace

TEST_F(VentanaAnaliticas, NumeroSinAnaliticasYNueva)
{
    // The link tag by configuration; a worksheet without that tag's row gets nothing.
    struct Caso {
        // `config` chooses the tag that receives the link text: "1" means 773 and empty means 240.
        // A null `formato` keeps the worksheet as the fixture left it.
        const char *config, *formato;
        const char *t240, *t773;
    };
    // In the second case tag 240 is chosen but the worksheet has no row for it, so both stay
    // empty. The third adds that row and the text appears. It has to be the last case, because its
    // change to the worksheet is not undone within the loop.
    const Caso casos[] = {
        {"1", nullptr, "", "Vol.6, núm.1, (2011)"},
        {"", nullptr, "", ""},
        {"", "100,240,245,300,773", "Vol.6, núm.1, (2011)", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.config) + "/" + (c.formato ? c.formato : "predeterminado"));
        core::config().ActualizacionTag773 = QString::fromLatin1(c.config);
        if (c.formato)
            Sql(QStringLiteral("UPDATE config_quirva.formatoscaptura SET etiquetas='%1' WHERE idformato=16")
                    .arg(QString::fromLatin1(c.formato)));
        // Row 2 is R3, whose issue has no analytics. The window must still load and offer a new
        // one.
        auto w = DesdeEditor(2);
        EXPECT_EQ(w->windowTitle(), "Fichas analíticas de (RECURSOS CONTINUOS)");
        EXPECT_EQ(w->Label4->text(), " Artículo 0 de 0");
        EXPECT_EQ(w->LabelActual->text(), "0 / 0");
        EXPECT_EQ(w->Label5->text(), " Núm. de adquisición: R3");
        EXPECT_EQ(w->Label3->text(), "Revista X");
        EXPECT_TRUE(w->Label6->text().startsWith(" Fecha recep.: 2011-02-01")) << qPrintable(w->Label6->text());
        EXPECT_FALSE(w->cmdMod->isEnabled());
        EXPECT_FALSE(w->cmdDel->isEnabled());
        EXPECT_EQ(Navegacion(*w), QList<bool>({false, false, false, false}));
        EXPECT_EQ(Cuentas(), QStringList({"0", "0", "0"}));
        // The link text is ready on loading, before there is any analytic to put it in.
        EXPECT_EQ(w->elTextoDetalle, "Vol.6, núm.1, (2011)");
        EXPECT_TRUE(w->cmdNew->isEnabled());

        w->cmdNew_Click();
        EXPECT_EQ(w->laOperacion, "INSERT");
        // The window is never shown here, so `isVisible` would be false for every button.
        // `isVisibleTo` tells whether it would appear once the window does.
        EXPECT_FALSE(w->cmdNew->isVisibleTo(w.get()));
        EXPECT_TRUE(w->cmdOK->isVisibleTo(w.get()));
        EXPECT_TRUE(w->Hoja().Enabled());
        EXPECT_EQ(w->Hoja().ValorEtiquetaNum(240), QString::fromUtf8(c.t240));
        EXPECT_EQ(w->Hoja().ValorEtiquetaNum(773), QString::fromUtf8(c.t773));
        // The window is destroyed without being closed, so the clearing checked next cannot depend
        // on a close event.
        w.reset();
        EXPECT_EQ(records::DatosRevista().titulo, "[n.d.]");  // cleared however the window closes
        // The list is withdrawn at each turn because the next `DesdeEditor` publishes it again.
        records::RetirarListaEjemplaresEditor(&lista);
    }
}

// A new analytic is saved into the issue, shown last, and the editor's copies of the same
// issue show the new count; F2 in the worksheet saves.
TEST_F(VentanaAnaliticas, NuevaAnaliticaGrabadaConF2)
{
    Analitica(301, 1, "700", "Primero");
    Analitica(302, 2, "700", "Segundo");
    auto w = DesdeEditor(0, 301);
    EXPECT_EQ(w->laPosicion, 1);
    EXPECT_EQ(w->Cuenta(), 2);
    // R1 and R2 both show 2 although the window was opened for R1 alone, since the count belongs
    // to the issue.
    EXPECT_EQ(Cuentas(), QStringList({"2", "2", "0"}));
    EXPECT_EQ(w->Hoja().Tabla(), "ANALITICAS");
    EXPECT_FALSE(w->Hoja().Enabled());

    w->cmdNew_Click();
    // "^a" marks the subfield at the start of a tag's content.
    w->Hoja().EntradaEtiquetaNo(245, QStringLiteral("^aTercer artículo"));
    // F2 from a content box of the worksheet.
    w->show();
    QPlainTextEdit *caja = w->Captura1->txtTexto(0);
    ASSERT_NE(caja, nullptr);
    // The key goes to the content box and not to the window, so it must find its way up from the
    // worksheet. `sendEvent` returns once the key has been handled, so the save is over when the
    // checks below run.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(caja, &f2);

    // `value(0)` gives an empty text when no dialog appeared, so the check fails with a message
    // instead of reading past the list.
    EXPECT_EQ(dialogosPrueba().Textos().value(0), "Ficha actualizada con éxito")
        << qPrintable(dialogosPrueba().Textos().join(" | "));
    EXPECT_EQ(dialogosPrueba().Titulos().value(0), "Captura de fichas analíticas");
    EXPECT_EQ(w->Cuenta(), 3);
    EXPECT_EQ(w->laPosicion, 3);
    EXPECT_EQ(w->Label4->text(), " Artículo 3 de 3");
    EXPECT_TRUE(records::FichaModificada());
    EXPECT_EQ(Cuentas(), QStringList({"3", "3", "0"}));
    EXPECT_FALSE(w->cmdOK->isVisibleTo(w.get()));
    EXPECT_TRUE(w->cmdMod->isEnabled());
    const qint32 nueva = w->elIDFichaActual;
    // Holding 700 and library 3 come from the issue, while kind A and material type 16 mark the
    // record as an analytic.
    EXPECT_EQ(Valor(QStringLiteral("SELECT idholding || '/' || tipoficha || '/' || idbiblioteca || '/' || "
                                   "idtipomaterial FROM analisis.fichas WHERE idficha=%1")
                        .arg(nueva))
                  .toString(),
              "700/A/3/16");
    // The shared record in edition now is the one just stored, with the id that it was given on
    // saving.
    EXPECT_EQ(records::FichaEdicion().idficha, nueva);
    EXPECT_TRUE(w->Hoja().ValorEtiquetaNum(245).contains("Tercer artículo"));
    w->close();
}

// A save that fails shows the store's text, returns to browsing and reloads the stored analytic.
TEST_F(VentanaAnaliticas, GrabadoFallidoRecargaLaGuardada)
{
    Analitica(301, 1, "700", "Primero");
    auto w = DesdeEditor(0, 301);
    // The trigger is created after 301 is stored and the window loaded, because it would also stop
    // the fixture's own insertion.
    Sql("CREATE FUNCTION pg_temp_falla() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
        "'sin lugar'; END $$;"
        "CREATE TRIGGER no_grabar BEFORE INSERT OR UPDATE ON analisis.fichas FOR EACH ROW EXECUTE FUNCTION "
        "pg_temp_falla();");
    // Insertion and modification both fail on the same trigger but report it under different
    // titles, so each is tried in turn in the same window.
    for (const char *operacion : {"nueva", "modificar"}) {
        SCOPED_TRACE(operacion);
        // Clearing the dialogs makes the count of one below refer to this save only.
        dialogosPrueba().Limpiar();
        if (QString::fromLatin1(operacion) == "nueva")
            w->cmdNew_Click();
        else
            w->cmdMod_Click();
        w->Hoja().EntradaEtiquetaNo(245, QStringLiteral("^aNo se guarda"));
        w->cmdOk_Click();
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().Titulos().value(0), QString::fromLatin1(operacion) == "nueva"
                                                             ? "Error al insertar nueva ficha analitica"
                                                             : "Error al actualizar la ficha analitica");
        EXPECT_TRUE(dialogosPrueba().Textos().value(0).contains("sin lugar"))
            << qPrintable(dialogosPrueba().Textos().value(0));
        EXPECT_TRUE(w->cmdMod->isVisibleTo(w.get()));
        EXPECT_FALSE(w->cmdOK->isVisibleTo(w.get()));
        EXPECT_FALSE(w->Hoja().Enabled());
        // The typed title must be gone: the worksheet shows again what is stored, not what failed
        // to be saved.
        EXPECT_TRUE(w->Hoja().ValorEtiquetaNum(245).contains("Primero")) << qPrintable(w->Hoja().ValorEtiquetaNum(245));
        // One record of type 16 means that the failed insertion left nothing behind.
        EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.fichas WHERE idtipomaterial=16"), 1);
    }
    // A failed save must not tell the editor that something changed.
    EXPECT_FALSE(records::FichaModificada());
}

TEST_F(VentanaAnaliticas, PaginacionYModificar)
{
    core::config().ActualizacionTag773 = QStringLiteral("1");
    Analitica(301, 1, "700", "Primero");
    Analitica(302, 2, "700", "Segundo", {{773, 0, "Vol.5, p. 9"}});
    Analitica(303, 3, "700", "Tercero");
    // 302 is the second of three, so the window opens in the middle with all four buttons enabled.
    auto w = DesdeEditor(1, 302);
    EXPECT_EQ(w->laPosicion, 2);
    EXPECT_EQ(Navegacion(*w), QList<bool>({true, true, true, true}));
    EXPECT_TRUE(w->Hoja().ValorEtiquetaNum(245).contains("Segundo"));
    // Modificar keeps a link text that is there.
    w->cmdMod_Click();
    EXPECT_EQ(w->laOperacion, "UPDATE");
    // Content loaded from the database comes with its subfield mark, whereas the link text filled
    // in further down is expected without one.
    EXPECT_EQ(w->Hoja().ValorEtiquetaNum(773), "^aVol.5, p. 9");
    // The answer is queued before the click, because the question is asked and answered inside it.
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    w->cmdCancel_Click();
    EXPECT_EQ(dialogosPrueba().Titulos().value(0), "Confirmar salida sin guardar");

    w->ToolCommand_Click(3);
    EXPECT_EQ(w->laPosicion, 3);
    EXPECT_EQ(w->Label4->text(), " Artículo 3 de 3");
    EXPECT_EQ(w->LabelActual->text(), "3 / 3");
    EXPECT_EQ(Navegacion(*w), QList<bool>({true, true, false, false}));
    EXPECT_TRUE(w->Hoja().ValorEtiquetaNum(245).contains("Tercero"));
    // Asking for the next one from the last leaves the position as it was and beeps once. The
    // earlier count is kept so that only this beep is measured.
    const int beeps = dialogosPrueba().beeps;
    w->ToolCommand_Click(2);
    EXPECT_EQ(w->laPosicion, 3);
    EXPECT_EQ(dialogosPrueba().beeps, beeps + 1);
    w->ToolCommand_Click(0);
    EXPECT_EQ(w->laPosicion, 1);
    EXPECT_EQ(Navegacion(*w), QList<bool>({false, false, true, true}));
    // Asking for the previous one from the first likewise does not move, and the step after it has
    // to go from 1 to 2.
    w->ToolCommand_Click(1);
    EXPECT_EQ(w->laPosicion, 1);
    w->ToolCommand_Click(2);
    EXPECT_EQ(w->laPosicion, 2);
    EXPECT_TRUE(w->Hoja().ValorEtiquetaNum(245).contains("Segundo"));

    // A modification without a link text gets the issue's; the save reports success.
    w->ToolCommand_Click(0);
    w->cmdMod_Click();
    // Analytic 301 has no link text of its own, so it gets the one built from its issue: volume 5,
    // number 3, year 2010.
    EXPECT_EQ(w->Hoja().ValorEtiquetaNum(773), "Vol.5, núm.3, (2010)");
    // The question asked on cancelling is still recorded, and the exact lists below would include
    // it.
    dialogosPrueba().Limpiar();
    w->cmdOk_Click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList({"Ficha actualizada con éxito"}));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Edición de fichas"}));
    EXPECT_TRUE(records::FichaModificada());
    // The link text is stored as one tag and not added twice.
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=301 AND numetiqueta=773"), 1);
}

TEST_F(VentanaAnaliticas, EliminarAnalitica)
{
    Analitica(301, 1, "700", "Se va", {{100, 2, "Ruiz"}});
    Analitica(302, 2, "700", "Queda");
    Palabra(301, "va");
    auto w = DesdeEditor(0, 301);
    ASSERT_EQ(w->elIDFichaActual, 301);
    // No keeps it.
    dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
    w->cmdDel_Click();
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.fichas WHERE idficha=301"), 1);
    // The refused question is cleared, so the titles below are those of the second attempt alone:
    // the question and then the notice.
    dialogosPrueba().Limpiar();

    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    w->cmdDel_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(),
              QStringList({"Confirmación de borrado de Analítica", "Ficha borrada"}));
    EXPECT_EQ(dialogosPrueba().Textos().value(1), "Ficha analítica eliminada con éxito");
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.fichas WHERE idficha=301"), 0);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=301"), 0);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM indizados.palabras WHERE idficha=301"), 0);
    EXPECT_EQ(w->Cuenta(), 1);
    // The window moves to the analytic that remains, so no later action works on the id just
    // deleted.
    EXPECT_EQ(w->elIDFichaActual, 302);
    EXPECT_EQ(Cuentas(), QStringList({"1", "1", "0"}));
    EXPECT_TRUE(records::FichaModificada());

    // The last one leaves the empty state.
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    // With nothing left to move to, the window must reach the same state as one opened on an issue
    // without analytics.
    w->cmdDel_Click();
    EXPECT_EQ(w->Label4->text(), " Artículo 0 de 0");
    EXPECT_FALSE(w->cmdDel->isEnabled());
    EXPECT_EQ(Navegacion(*w), QList<bool>({false, false, false, false}));
}

// From the search window: an analytic whose issue has a copy lists the whole issue; one of
// no copy asks, and No unloads the window unseen.
TEST_F(VentanaAnaliticas, DesdeLaBusqueda)
{
    Analitica(301, 1, "700", "Primero");
    Analitica(302, 2, "700", "Segundo");
    Analitica(310, 9, "NULL", "Suelta");
    {
        auto w = DesdeBusqueda(302);
        // Reading Tag is what loads the window here, since `DesdeBusqueda` does not do it. An
        // empty value means that it may stay open.
        EXPECT_EQ(w->property("Tag").toString(), "");
        // The issue has two copies and either may be chosen, so both are accepted.
        EXPECT_TRUE(records::NumAdquiAnaliticas() == "R1" || records::NumAdquiAnaliticas() == "R2");
        EXPECT_EQ(w->Cuenta(), 2);
        EXPECT_EQ(w->laPosicion, 2);
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    }
    {
        // The question is asked while the window loads, so the answer must be waiting before Tag
        // is first read.
        dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
        auto w = DesdeBusqueda(310);
        // The window cannot stop its own opening from within its load, so it leaves "UNLOADME" in
        // Tag for the opener to read.
        EXPECT_EQ(w->property("Tag").toString(), "UNLOADME");
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].texto,
                  "La ficha no está asociada a ningún ejemplar.\r\nAún así desea editarla?");
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Edición de fichas");
    }
    {
        dialogosPrueba().Limpiar();
        dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
        auto w = DesdeBusqueda(310);
        EXPECT_EQ(w->property("Tag").toString(), "");
        // Without an issue to list, the window shows just the record that was found.
        EXPECT_EQ(w->Cuenta(), 1);
        EXPECT_EQ(w->elIDFichaActual, 310);
        EXPECT_EQ(w->windowTitle(), "Fichas analíticas de (ANALÍTICAS)");
        EXPECT_TRUE(w->cmdNew->isVisibleTo(w.get()));
    }
}

namespace {

// Closes the modal window a step opens, once it is up, after `ver` has looked at it. A
// window that never comes leaves `ver` uncalled (the test's own checks then fail).
void CerrarModal(std::function<void(QWidget *)> ver)
{
    // Call this before the step that opens the window: a modal window holds up its caller, and
    // only its own event loop lets this timer run. Whatever `ver` captures by reference must live
    // until that step returns.
    auto *t = new QTimer(qApp);
    // The clock is shared with the lambda, which goes on being called after this function has
    // returned.
    auto reloj = std::make_shared<QElapsedTimer>();
    reloj->start();
    QObject::connect(t, &QTimer::timeout, [t, reloj, ver] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            ver(m);
            m->close();
            // The timer is inside its own signal at this point, so it is deleted later and not at
            // once.
            t->deleteLater();
        } else if (reloj->elapsed() > 10000) {
            // After ten seconds the timer stops looking, so it does not stay behind to close a
            // window of another test.
            t->deleteLater();
        }
    });
    t->start(10);
}

}  // namespace

// The worksheet's example label shows the help window; F7 on an authority row opens the
// tag assistant over this window's worksheet, as an analytic's; the classification
// dialog writes its choice into the first row of the tag asked for.
TEST_F(VentanaAnaliticas, DialogosDeLaHoja)
{
    // The worksheet needs a row for 082, where the classification dialog writes at the end, as
    // well as one for 100.
    Sql("UPDATE config_quirva.formatoscaptura SET etiquetas='082,100,245,300,773' WHERE idformato=16");
    Analitica(301, 1, "700", "Primero", {{100, 2, "Ruiz, Ana"}});
    auto w = DesdeEditor(0, 301);

    QString titulo, texto;
    CerrarModal([&](QWidget *m) {
        titulo = m->windowTitle();
        if (auto *v = m->findChild<core::VisorHTML *>())
            texto = v->toPlainText();
    });
    qint16 indice = 0, tag = 245;
    QString nombre = QStringLiteral("Título"), ejemplo = QStringLiteral("<b>Un ejemplo</b>");
    // The call returns once the help window has been closed, so both texts are already filled in
    // for the checks.
    w->ClickEjemplo(indice, tag, nombre, ejemplo);
    EXPECT_EQ(titulo, "Ayuda sobre la etiqueta 245");
    // The example is shown as HTML, so its plain text no longer has the bold marks.
    EXPECT_EQ(texto, "Un ejemplo");

    // -1 stands for a tag not found, and the assertion after the loop stops the test before it is
    // used as a row.
    qint16 fila = -1;
    for (qint16 i = 0; i <= w->Hoja().CountEtiquetas(); ++i)
        if (w->Hoja().NumEtiqueta(i) == 100)
            fila = i;
    ASSERT_GE(fila, 0);
    bool esAnalitica = false;
    QString numero, contenido;
    CerrarModal([&](QWidget *m) {
        // Any other modal window gives a null pointer here and leaves the variables as they were,
        // so the checks below fail.
        if (auto *a = qobject_cast<editor::ui::G1FI_2 *>(m)) {
            esAnalitica = a->EsAnalitica;
            numero = a->lblTagNum->text();
            contenido = a->varContenido;
        }
    });
    // 118 is the Windows virtual key code of F7, not the value of `Qt::Key_F7`.
    qint16 posicion = fila, tecla = 118;
    w->LanzaEdicionTag(fila, posicion, tecla);
    EXPECT_TRUE(esAnalitica);
    EXPECT_EQ(numero, "100");
    EXPECT_TRUE(contenido.contains("Ruiz, Ana")) << qPrintable(contenido);

    // The worksheet is put into modification first, as it is disabled while browsing.
    w->cmdMod_Click();
    CerrarModal([](QWidget *m) {
        if (auto *c = qobject_cast<editor::ui::FrmCUTTER *>(m)) {
            // The text is typed and accepted through the dialog's own button, so the value reaches
            // the worksheet the way a user's choice would.
            c->txtBusqueda->setText(QStringLiteral("QA76 .5 R3"));
            c->cmdCambiar_Click();
        }
    });
    // The tag is passed as the text "82" and finds the row that the worksheet's format lists as
    // 082.
    w->ConsultarCutters(QStringLiteral("QA76"), QStringLiteral("82"));
    EXPECT_EQ(w->Hoja().ValorEtiquetaNum(82), "QA76 .5 R3");
}
