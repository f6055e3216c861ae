// The tag-entry assistant window over an in-memory worksheet and the real database.
#include "capture/ui/txt_suggest.h"
#include "core/conexion.h"
#include "core/vb.h"
#include "editor/ui/g1fi_2.h"

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/hoja_captura_prueba.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using q9::editor::ui::G1FI_2;
using q9::pruebas::dialogosPrueba;
using q9::pruebas::HojaCapturaPrueba;

namespace {

using q9::core::vb::CRLF;

// Drives the tag assistant against a fake worksheet kept in memory, with subfields and suggestions
// read from the real database. Opening a row splits its text into list entries; the tests edit
// these, and leaving the row or moving to the next joins them again and writes them to the
// worksheet, where the result is checked. Dialogs and beeps are recorded instead of shown.
// Suggestions depend on a delay, so Esperar waits inside a local event loop: timers keep firing
// there, whereas a plain sleep would hold them back.
void Esperar(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

class AsistenteTag : public q9::pruebas::BaseDatosPrueba {
protected:
    // The window works on this object directly, so changes made by a test after opening are seen
    // by it. It has to outlive the window, which it does as a fixture member.
    HojaCapturaPrueba hoja;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Rows count from 0: tag 650 is row 1 and tag 700 is row 2, the last.
        hoja.Llenar({{245, "##", "^aTítulo"}, {650, "#4", "^a1.México^x-Historia"}, {700, "1#", "^aII.Autor"}});
    }
    void TearDown() override
    {
        // Done here so that it also happens when a test stops early; the observer refers to locals
        // of the test, and the base teardown must not run with it still installed.
        q9::core::InstalarObservadorSQL({});
        BaseDatosPrueba::TearDown();
    }

    // The window opened as a host's LanzaEdicionTag opens it, before the modal wait.
    std::unique_ptr<G1FI_2> Abrir(qint16 indice)
    {
        auto w = std::make_unique<G1FI_2>(hoja);
        // The fields have to be set before Timer1_Timer, which loads the entries from them.
        // Calling it directly replaces the wait for the real timer.
        w->IndiceTagActual = indice;
        w->IndiceUltimaTag = hoja.CountEtiquetas();
        w->lblTagNum->setText(QStringLiteral("%1").arg(hoja.NumEtiqueta(indice), 3, 10, QLatin1Char('0')));
        w->varIndicadores = hoja.ValorEtiquetaInd(indice);
        w->varContenido = hoja.ValorEtiqueta(indice);
        w->varContenidoRef = hoja.LeerContenidoRef(indice);
        w->Timer1_Timer();
        return w;
    }

    // The five columns of an entry: position, indicators, subfield code, numeral and text.
    static QStringList Fila(const G1FI_2 &w, int i)
    {
        QStringList l;
        for (int c = 0; c < 5; ++c)
            l << w.ListView1->topLevelItem(i)->text(c);
        return l;
    }
};

TEST_F(AsistenteTag, RenglonEnEntradasYDeVueltaAlRenglon)
{
    auto w = Abrir(1);
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 2);
    // "^a1.México" is split at the dot into numeral 1 and its text. "^x-Historia" loses its
    // leading dash and has no numeral, so that column stays blank.
    EXPECT_EQ(Fila(*w, 0), QStringList({"1", "#4", "a", "1", "México"}));
    EXPECT_EQ(Fila(*w, 1), QStringList({"2", "#4", "x", "", "Historia"}));
    // The tag's subfields come from the MARC metadata, and the first entry is open.
    ASSERT_GT(w->cboSubCampos->count(), 2);
    EXPECT_GE(w->cboSubCampos->findText("a - ", Qt::MatchStartsWith), 0);
    EXPECT_EQ(w->cboSubCampos->currentText().left(1), "a");
    EXPECT_EQ(w->txtTagValue->Text(), "México");
    EXPECT_TRUE(w->cmdSiguienteTag->isEnabled());
    EXPECT_EQ(w->cmdSiguienteTag->toolTip(), "Mostrar tag 650");
    EXPECT_TRUE(hoja.llamadas.contains("DarFoco 1 40"));

    // The row had no hidden reference: leaving writes it back one subfield per line.
    hoja.filas[1].referencia.clear();
    w->cmdRegresar_Click();
    // Writing back restores the numeral and its dot, but not the dash before Historia. The
    // indicators are repeated, one line for each subfield line.
    EXPECT_EQ(hoja.filas[1].texto, "^a1.México" + CRLF + "^xHistoria");
    EXPECT_EQ(hoja.filas[1].indicador, "#4" + CRLF + "#4");
    EXPECT_TRUE(hoja.filas[1].referencia.isEmpty());
}

TEST(AsistenteTagVentana, SinBordeConLaFormaDeSuDibujo)
{
    // Needs no database fixture: the window is built but no row is loaded into it.
    HojaCapturaPrueba hoja;
    G1FI_2 w(hoja);
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.size(), G1FI_2::DibujoJuicy().size());
    // The mask colour's corners are cut away; the middle stays.
    const QRegion m = w.mask();
    EXPECT_FALSE(m.isEmpty());
    EXPECT_FALSE(m.contains(QPoint(0, 0)));
    EXPECT_TRUE(m.contains(QPoint(w.width() / 2, w.height() / 2)));
}

TEST_F(AsistenteTag, NumeralRomanoYUltimoRenglon)
{
    // Set before opening, because Abrir copies the reference into the window.
    hoja.filas[2].referencia = "ref";
    auto w = Abrir(2);
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    // Roman numerals are split off as well: "II.Autor" gives II and Autor.
    EXPECT_EQ(Fila(*w, 0), QStringList({"1", "1#", "a", "II", "Autor"}));
    EXPECT_FALSE(w->cmdSiguienteTag->isEnabled());
    EXPECT_TRUE(w->cmdSiguienteTag->toolTip().isEmpty());
    EXPECT_EQ(w->cmdAnteriorTag->toolTip(), "Mostrar tag 700");
    // Nothing changed and the reference is there: leaving writes nothing.
    w->cmdRegresar_Click();
    EXPECT_EQ(hoja.filas[2].texto, "^aII.Autor");
    EXPECT_EQ(hoja.filas[2].referencia, "ref");
}

TEST_F(AsistenteTag, GrabarEnPosicionInvalidaNoAgrega)
{
    auto w = Abrir(1);
    w->cmdNueva_Click();
    // Two entries exist, so the proposed position is 3, one past the end. Valid positions run from
    // 1 to 3, which makes 0 and 4 the nearest wrong values on either side.
    EXPECT_EQ(w->txtOcurrencia->text(), "3");
    EXPECT_TRUE(w->picGrabar->isVisibleTo(w.get()));
    w->txtTagValue->setText("Siglo XX");
    for (const char *n : {"0", "4"}) {
        // Emptied on each pass, so the title list holds the dialog of this attempt alone.
        dialogosPrueba().Limpiar();
        w->txtOcurrencia->setText(n);
        w->cmdGrabar_Click();
        ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({"[G1F2] - Referencias autoridades"})) << n;
        EXPECT_EQ(w->ListView1->topLevelItemCount(), 2);
    }
    // Without text only a beep.
    dialogosPrueba().Limpiar();
    w->txtTagValue->setText("");
    w->cmdGrabar_Click();
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    // A new entry in first place, indicator padded, written back in subfield order.
    w->txtOcurrencia->setText("1");
    // One character is padded to the two an indicator needs, giving "1#".
    w->txtIndicador->setText("1");
    w->txtTagValue->setText("Siglo XX");
    w->cboSubCampos->setCurrentIndex(w->cboSubCampos->findText("y", Qt::MatchStartsWith));
    w->cmdGrabar_Click();
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(Fila(*w, 0), QStringList({"1", "1#", "y", "", "Siglo XX"}));
    w->cmdRegresar_Click();
    // The y entry was inserted in first place but is written last: the order of the subfields wins
    // over the order in the list.
    EXPECT_EQ(hoja.filas[1].texto, "^a1.México" + CRLF + "^xHistoria" + CRLF + "^ySiglo XX");
}

TEST_F(AsistenteTag, QuitarTodoVaciaElRenglonYSeMueveConLasFlechas)
{
    auto w = Abrir(1);
    // One call per entry: after the first removal the remaining entry is the current one, so the
    // second call empties the list.
    w->cmdQuitar_Click();
    w->cmdQuitar_Click();
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
    // Moving on first saves the row being left, here as empty text and empty indicators, and then
    // loads tag 700.
    w->cmdSiguienteTag_Click();
    EXPECT_TRUE(hoja.filas[1].texto.isEmpty());
    EXPECT_TRUE(hoja.filas[1].indicador.isEmpty());
    EXPECT_EQ(w->IndiceTagActual, 2);
    EXPECT_EQ(w->lblTagNum->text(), "700");
    EXPECT_TRUE(hoja.llamadas.contains("PerderFoco 1"));
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(Fila(*w, 0)[4], "Autor");
}

TEST_F(AsistenteTag, CincoTeclasSeguidasUnaConsulta)
{
    auto w = Abrir(1);
    int consultas = 0;
    // Counts the statements that name the authorities table. The insert below names it too, but
    // the count is still 0 afterwards, so it doesn't reach this observer.
    q9::core::InstalarObservadorSQL([&](const QString &sql) {
        if (sql.contains("catalogos.autoridades"))
            ++consultas;
    });
    Sql("INSERT INTO catalogos.autoridades (contenido, tabla) VALUES ('Mexicali', 'T'), ('México', 'T')");
    w->cmdNueva_Click();
    w->cboSubCampos->setCurrentIndex(w->cboSubCampos->findText("a - ", Qt::MatchStartsWith));
    auto &s = w->txtTagValue->logica();
    for (const char *t : {"M", "Me", "Mex", "Mexi", "Mexic"}) {
        w->txtTagValue->setText(t);
        // The signal is emitted by hand, as if a key had been pressed, with 60 ms between keys. No
        // query has run 360 ms after the last one, and exactly one by 760 ms, so the delay has to
        // fall between these two.
        emit s.BuscarSugerencia(t, 67, 0);
        Esperar(60);
    }
    Esperar(300);
    EXPECT_EQ(consultas, 0);
    Esperar(400);
    EXPECT_EQ(consultas, 1);
    ASSERT_EQ(s.Lista().size(), 1);
    // The query used the last text, "Mexic", which matches Mexicali but not México; an earlier
    // "Mex" could have matched more.
    EXPECT_EQ(s.Lista()[0].texto, "Mexicali");
    // Blank text starts nothing.
    emit s.BuscarSugerencia("  ", 32, 0);
    Esperar(700);
    EXPECT_EQ(consultas, 1);
}

}  // namespace
