// The shipment modifier: its list, taking one copy out of a shipment and deleting a whole
// shipment, each all or nothing.
#include "modificar_envio_fixture.h"

#include "core/ui/controles_tema.h"
#include "workflow/ui/aperturas_envios.h"

#include <QHeaderView>
#include <QLabel>

namespace q9::pruebas {
namespace {

using workflow::ui::G1EN_11;

// Drives the shipment modifier against seeded shipments 9, 12 and 14: opening it, taking a copy
// out and deleting the shipment. The tests load the window, queue the answers to the coming
// questions, call the click handlers directly, and compare the boxes, the rows and the window's
// counters and labels. Answers must be queued before a handler runs because it asks while running,
// and the boxes are cleared between two actions of one test. The last suite makes the database
// fail and expects rows and window to stay as they were.
const QString EnvioVacio = QStringLiteral("No se encontró ningún ejemplares enviado");

// M1 has a task row in shipment 9 and another in 12, so a change to 12 that matched by accession
// number alone would also hit row 901, which the check below would reveal.
class ModificarEnvio : public ModificarEnvioBD {
protected:
    // Shipment 9 is never touched by a change to another shipment.
    void EsperarEnvio9Intacto()
    {
        EXPECT_EQ(Copias(9), QStringLiteral("M1,S1"));
        EXPECT_EQ(Envio(901), QStringLiteral("9/2026-01-10 10:00/beto"));
        EXPECT_EQ(Contadores(9), QStringLiteral("2/2"));
    }
};

TEST_F(ModificarEnvio, AbreDesdeElAdministradorConLaListaDelEnvio)
{
    bool revisada = false;
    const bool abierta = ConVentanaModal<G1EN_11>(
        [] {
            // The sender is passed with blanks around it to check that the window keeps it
            // trimmed.
            workflow::ui::MostrarModificarEnvio(nullptr, {12, true, QStringLiteral(" beto "), 5, 2, 3});
        },
        [&](G1EN_11 &w) {
            revisada = true;
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Modificar envio de Ejemplares a Biblioteca"));
            EXPECT_EQ(w.lIDenviador, QStringLiteral("beto"));
            // Fatal on purpose: the lines below use items 0 to 2 without checking that they exist.
            ASSERT_EQ(w.ListView1->topLevelItemCount(), 3);
            QStringList numeros;
            for (int f = 0; f < 3; ++f)
                numeros << w.ListView1->topLevelItem(f)->text(4);
            EXPECT_EQ(numeros, (QStringList{"E1", "E2", "M1"}));
            const QTreeWidgetItem *m1 = w.ListView1->topLevelItem(2);
            EXPECT_EQ(m1->text(5), QStringLiteral("Mareas"));
            EXPECT_EQ(m1->text(11), QStringLiteral("501"));
            EXPECT_EQ(w.ListView1->headerItem()->text(13), QStringLiteral("Compra/Don"));
            // The first three columns have zero width, so the user does not see them.
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(w.ListView1->header()->sectionSize(c), 0) << c;
            EXPECT_EQ(w.lblIDenvioDPI->text(), QStringLiteral("12"));
            EXPECT_EQ(w.LabelDetalle->text(), QStringLiteral("Incluye 2 títulos y 3 ejemplares de la Biblioteca 5"));
            EXPECT_EQ(w.lblEstatus->text(), QStringLiteral("Se encontraron 3 ejemplares enviados "));
            // Closes the window so that the modal call can return.
            w.cmdRegresar->click();
        });
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(revisada);
    EXPECT_TRUE(Textos().isEmpty());
    EXPECT_EQ(Contadores(12), QStringLiteral("2/3"));
}

TEST_F(ModificarEnvio, SinListaDeCopiasQuedanLosTextosDeDiseno)
{
    // Without the copies list the loading leaves the labels as designed and no rows to select,
    // although the shipment has three copies.
    Abrir(12, 2, 3, false);
    EXPECT_EQ(v->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(v->lblIDenvioDPI->text(), QStringLiteral("0000"));
    EXPECT_EQ(v->LabelDetalle->text(), QStringLiteral("Incluye XX titulos y YYY ejemplares de la Biblioteca Z"));
    EXPECT_EQ(v->lblEstatus->text(), QStringLiteral("XX ejemplares"));
    // "Quitar" has no row to take; the shipment can still be deleted.
    v->cmdQUITARnumadqui_Click();
    EXPECT_TRUE(Textos().isEmpty());
    Responder({Respuesta::Si});
    v->cmdBORRARenvio_Click();
    EXPECT_EQ(Textos().last(), QStringLiteral("El envío junto con 3 se han eliminado correctamente"));
    EXPECT_EQ(Copias(12), QString());
    EsperarEnvio9Intacto();
}

// ---------------------------------------------------------------------------------------
// Taking one copy out

struct CasoQuitar {
    const char *nombre;
    // The shipment and the counters handed to the window as its opener would; they have to match
    // the seeded row for the expected figures to hold.
    int envio, titulos, ejemplares;
    const char *seleccion;  // "": no row selected
    // One for each question: two when other copies remain, one for the last copy.
    QList<Respuesta> respuestas;
    QStringList textos;
    const char *copias;      // the shipment's copies afterwards
    const char *contadores;  // its row afterwards
    // The window's own copy count afterwards, which can part from the row: removing the last copy
    // gives 0 here while the row keeps 1/1.
    int lEjemp;
    // An empty string means that the label must keep the text it had before the click.
    const char *estatus, *detalle;
    friend void PrintTo(const CasoQuitar &c, std::ostream *os) { *os << c.nombre; }
};

class QuitarDelEnvio : public ModificarEnvio, public ::testing::WithParamInterface<CasoQuitar> {};

TEST_P(QuitarDelEnvio, SoloLaFilaDeEsteEnvioYSusContadores)
{
    const CasoQuitar &c = GetParam();
    Abrir(c.envio, c.titulos, c.ejemplares);
    // Taken before the click, as this is what the cases with an empty expectation are compared
    // with.
    const QString estatusAntes = v->lblEstatus->text();
    const QString detalleAntes = v->LabelDetalle->text();
    // The first character of an empty string is its terminator, so no row gets selected in that
    // case.
    if (*c.seleccion)
        Seleccionar(QString::fromLatin1(c.seleccion));
    Responder(c.respuestas);
    v->cmdQUITARnumadqui_Click();
    EXPECT_EQ(Textos(), c.textos);
    EXPECT_EQ(Copias(c.envio), QString::fromLatin1(c.copias));
    EXPECT_EQ(Contadores(c.envio), QString::fromLatin1(c.contadores));
    EXPECT_EQ(v->lEjemp, c.lEjemp);
    EXPECT_EQ(v->lblEstatus->text(), *c.estatus ? QString::fromUtf8(c.estatus) : estatusAntes);
    EXPECT_EQ(v->LabelDetalle->text(), *c.detalle ? QString::fromUtf8(c.detalle) : detalleAntes);
    // Removing a copy never beeps in these cases, while the question before deleting a shipment
    // does.
    EXPECT_EQ(dialogosPrueba().beeps, 0);
    EsperarEnvio9Intacto();
}

const QString ConfirmaM1 = QStringLiteral("¿ Deseas eliminar el ejemplar M1 del envío ?");
// The answer decides the title counter: yes leaves it alone, no lowers it by one.
const QString PreguntaCopia = QStringLiteral("¿ El ejemplar es copia adicional de un título ?");
const QString QuitadoM1 = QStringLiteral("El ejemplar M1 se ha eliminado correctamente del envío");

// Shipment 12 starts at 2/3. Taking M1 out gives 2/2 when it is called an additional copy and 1/2
// when it was the only one of its title. Refusing the first question ends the action before the
// second is asked, and with no row selected nothing is asked at all.
INSTANTIATE_TEST_SUITE_P(
    Casos, QuitarDelEnvio,
    ::testing::Values(CasoQuitar{"CopiaAdicional",
                                 12,
                                 2,
                                 3,
                                 "M1",
                                 {Respuesta::Si, Respuesta::Si},
                                 {ConfirmaM1, PreguntaCopia, QuitadoM1},
                                 "E1,E2",
                                 "2/2",
                                 2,
                                 "Se encontraron 2 ejemplares enviados ",
                                 "Incluye 2 títulos y 2 ejemplares de la Biblioteca 5"},
                      CasoQuitar{"UnicoDeSuTitulo",
                                 12,
                                 2,
                                 3,
                                 "M1",
                                 {Respuesta::Si, Respuesta::No},
                                 {ConfirmaM1, PreguntaCopia, QuitadoM1},
                                 "E1,E2",
                                 "1/2",
                                 2,
                                 "Se encontraron 2 ejemplares enviados ",
                                 "Incluye 1 títulos y 2 ejemplares de la Biblioteca 5"},
                      CasoQuitar{
                          "NoConfirma", 12, 2, 3, "M1", {Respuesta::No}, {ConfirmaM1}, "E1,E2,M1", "2/3", 3, "", ""},
                      CasoQuitar{"SinFilaSeleccionada", 12, 2, 3, "", {}, {}, "E1,E2,M1", "2/3", 3, "", ""},
                      // The last copy: no question, the row keeps its counters, the list says it is empty.
                      CasoQuitar{"UltimaCopia",
                                 14,
                                 1,
                                 1,
                                 "U1",
                                 {Respuesta::Si},
                                 {QStringLiteral("¿ Deseas eliminar el ejemplar U1 del envío ?"),
                                  QStringLiteral("El ejemplar U1 se ha eliminado correctamente del envío")},
                                 "",
                                 "1/1",
                                 0,
                                 "No se encontró ningún ejemplares enviado",
                                 ""}),
    [](const auto &i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------------------------------
// Deleting the shipment

TEST_F(ModificarEnvio, EliminarEnvioSueltaSusCopiasYBorraLaFila)
{
    Abrir(12, 2, 3);
    // The first round answers no, to show that the question alone changes nothing and leaves the
    // same window usable for the second round.
    Responder({Respuesta::No});
    v->cmdBORRARenvio_Click();
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("¿Eliminar envio 12?"));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("¿Está seguro que desea eliminar este envio y el registro de envio de sus 3 respectivos "
                             "ejemplares ?"));
    EXPECT_EQ(Copias(12), QStringLiteral("E1,E2,M1"));
    // A QDialog's result is 0 until it finishes, so the window has not been accepted.
    EXPECT_EQ(v->result(), 0);

    dialogosPrueba().Limpiar();
    Responder({Respuesta::Si});
    v->cmdBORRARenvio_Click();
    EXPECT_EQ(Textos().last(), QStringLiteral("El envío junto con 3 se han eliminado correctamente"));
    EXPECT_EQ(Copias(12), QString());
    // The task rows themselves survive the deletion; their shipment, date and analyst go back to
    // NULL, which leaves the copies free.
    for (const int fila : {1201, 1202, 1203})
        EXPECT_EQ(Envio(fila), QStringLiteral("-/-/-")) << fila;
    EXPECT_EQ(Contadores(12), QString());
    // The empty text above could also come from a NULL counter, because joining with NULL gives
    // NULL; the count proves that the row is gone.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.enviosdpi WHERE idenviodpi = 12")).toInt(), 0);
    EXPECT_EQ(v->result(), int(QDialog::Accepted));
    EsperarEnvio9Intacto();
}

TEST_F(ModificarEnvio, UnEnvioQueSeQuedoSinCopiasTambienSeElimina)
{
    // Taking out the only copy leaves the shipment's row behind, so deleting has to work with no
    // copies to release.
    Abrir(14, 1, 1);
    Seleccionar(QStringLiteral("U1"));
    Responder({Respuesta::Si});
    v->cmdQUITARnumadqui_Click();
    // The rest of the test means nothing unless the shipment is really empty, hence the fatal
    // check.
    ASSERT_EQ(Copias(14), QString());
    dialogosPrueba().Limpiar();
    Responder({Respuesta::Si});
    v->cmdBORRARenvio_Click();
    // Both texts must say 0, the count after the removal, and not the 1 the window was opened
    // with.
    EXPECT_EQ(Textos(),
              (QStringList{QStringLiteral("¿Está seguro que desea eliminar este envio y el registro de envio de sus 0 "
                                          "respectivos ejemplares ?"),
                           QStringLiteral("El envío junto con 0 se han eliminado correctamente")}));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.enviosdpi WHERE idenviodpi = 14")).toInt(), 0);
    EXPECT_EQ(v->result(), int(QDialog::Accepted));
}

// ---------------------------------------------------------------------------------------
// A failing last step undoes the whole action

struct CasoFalla {
    const char *nombre;
    const char *cuando;  // the statement on analisis.enviosdpi that fails
    // Chooses the handler under test and must agree with the failing statement: taking a copy out
    // updates the shipment's row, deleting the shipment deletes it.
    bool quitar;         // "Quitar" (else "Eliminar Envio")
    QList<Respuesta> respuestas;
    const char *mensaje;  // the failure box starts so
    friend void PrintTo(const CasoFalla &c, std::ostream *os) { *os << c.nombre; }
};

class FallaAlModificarEnvio : public ModificarEnvio, public ::testing::WithParamInterface<CasoFalla> {};

TEST_P(FallaAlModificarEnvio, NadaQuedaEscrito)
{
    const CasoFalla &c = GetParam();
    // Can be installed before the window loads, since the trigger fires on a write of the given
    // kind and not on reading.
    FallarEn(QStringLiteral("analisis.enviosdpi"), QString::fromLatin1(c.cuando));
    Abrir(12, 2, 3);
    // Needed by "Quitar", which works on the selected row; deleting takes the whole shipment
    // whatever is selected.
    Seleccionar(QStringLiteral("M1"));
    Responder(c.respuestas);
    if (c.quitar)
        v->cmdQUITARnumadqui_Click();
    else
        v->cmdBORRARenvio_Click();
    // Fatal, because last() must not be called on an empty list.
    ASSERT_FALSE(Textos().isEmpty());
    EXPECT_TRUE(Textos().last().startsWith(QString::fromUtf8(c.mensaje) + QStringLiteral("\r\n")))
        << qPrintable(Textos().last());
    // The injected text shows that the box reports the trigger's error and not some earlier
    // problem.
    EXPECT_TRUE(Textos().last().contains(QStringLiteral("falla inyectada")));
    // The failure is in the shipments table, so these task rows are unchanged only if the release
    // of the copies was undone with it.
    EXPECT_EQ(Copias(12), QStringLiteral("E1,E2,M1"));
    EXPECT_EQ(Envio(1201), QStringLiteral("12/2026-02-10 10:00/beto"));
    EXPECT_EQ(Contadores(12), QStringLiteral("2/3"));
    EXPECT_EQ(Listados(), (QStringList{"E1", "E2", "M1"}));
    // The window's counters and list may change only once the database work has succeeded, or they
    // would no longer match the rows.
    EXPECT_EQ(v->lTitulos, 2);
    EXPECT_EQ(v->lEjemp, 3);
    EXPECT_EQ(v->result(), 0);
}

// The removal answers yes and then no, so the title counter is due to drop and the failure is
// reported with the title counter's message. Deleting asks one question and has its own message.
INSTANTIATE_TEST_SUITE_P(
    Casos, FallaAlModificarEnvio,
    ::testing::Values(CasoFalla{"ContadorAlQuitar",
                                "UPDATE",
                                true,
                                {Respuesta::Si, Respuesta::No},
                                "No se actualizó el contador de títulos del envio debido a lo siguiente: "},
                      CasoFalla{"FilaDelEnvioAlEliminar",
                                "DELETE",
                                false,
                                {Respuesta::Si},
                                "No se eliminaron los ejemplares del envío debido a la siguiente razón: "}),
    [](const auto &i) { return std::string(i.param.nombre); });

}  // namespace
}  // namespace q9::pruebas
