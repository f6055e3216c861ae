// Assignment items and the reception summary built from them.
#include "recepcion_fixture.h"

#include "support/dialogos_prueba.h"

#include "workflow/asignacion.h"

using namespace q9;
using q9::pruebas::RecepcionBD;

// An item is the copy number padded or cut to 20 characters, then "-> " and the analyst. A1 gets
// 18 blanks, while a number of 22 characters loses its last two and reads back as the shorter one.
TEST(AsignacionRecepcion, ItemsDeLaLista)
{
    struct Caso {
        QString numero, analista, item, numeroLeido, analistaLeido;
    };
    const Caso casos[] = {
        {"A1", "ana", "A1                  -> ana", "A1", "ana"},
        {"1234567890123456", "beto", "1234567890123456    -> beto", "1234567890123456", "beto"},
        {"12345678901234567890", "beto", "12345678901234567890-> beto", "12345678901234567890", "beto"},
        {"12345678901234567890XY", "ana", "12345678901234567890-> ana", "12345678901234567890", "ana"},
        {"B-7", "", "B-7                 -> ", "B-7", ""},
    };
    for (const Caso &c : casos) {
        const QString item = workflow::ItemAsignacion(c.numero, c.analista);
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(workflow::NumeroDeItem(item), c.numeroLeido);
        // An empty analyst after a well-placed arrow reads back as empty text. The "[er.asig]"
        // mark is kept for items whose arrow is missing or too early.
        EXPECT_EQ(workflow::AnalistaDeItem(item), c.analistaLeido);
    }
    // An arrow at or before the 15th character, or none, leaves the copy without analyst.
    EXPECT_EQ(workflow::AnalistaDeItem("A1"), "[er.asig]");
    EXPECT_EQ(workflow::AnalistaDeItem("A1 -> ana"), "[er.asig]");
    // These two lines fix the boundary: after 14 characters the arrow starts at the 15th and is
    // rejected, after 15 it starts at the 16th and is accepted.
    EXPECT_EQ(workflow::AnalistaDeItem("12345678901234-> ana"), "[er.asig]");
    EXPECT_EQ(workflow::AnalistaDeItem("123456789012345-> ana"), "ana");
}

TEST(AsignacionRecepcion, ValidacionDeTitulos)
{
    struct Caso {
        const char *texto;
        int ejemplares;
        long long etiqueta;
        bool valido;
    };
    // The leading number of the text counts, and it must lie between 1 and the number of copies:
    // "12ab" is read as 12 and passes with 20 copies, while "21" does not. "0000" passes only in
    // the case whose label value is not zero.
    const Caso casos[] = {
        {"12ab", 20, 0, true}, {"abc", 20, 0, false}, {"21", 20, 0, false}, {"20", 20, 0, true},
        {"0000", 5, 0, false}, {"0000", 5, 3, true},  {"-1", 5, 0, false},  {" 2", 5, 0, true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(workflow::TitulosValidos(c.texto, c.ejemplares, c.etiqueta), c.valido) << c.texto;
    workflow::DatosRecepcion d;
    d.numEjemplares = 7;
    // With no text entered, the number of copies is used as the number of titles.
    EXPECT_EQ(workflow::TitulosAGrabar(d), 7);
    d.textoTitulos = "12ab";
    // The result is 12 although there are only 7 copies, so this function does not apply the upper
    // limit; that check belongs to TitulosValidos.
    EXPECT_EQ(workflow::TitulosAGrabar(d), 12);
}

// 3 of 10 copies to ana, then 2 more to beto; taking back returns bare numbers in reverse.
TEST(AsignacionRecepcion, AsignarYQuitar)
{
    QList<workflow::ItemMarcable> lista3, lista4;
    for (int i = 1; i <= 10; ++i)
        lista3.append({QStringLiteral("A%1                       <.>001 - ").arg(i), i <= 3});
    // Without an analyst nothing moves and the ticks survive, since the next call still finds the
    // first three copies marked.
    workflow::AsignarMarcados(lista3, QString(), lista4);
    EXPECT_TRUE(lista4.isEmpty());
    workflow::AsignarMarcados(lista3, "ana", lista4);
    // The first three copies have left the list, so indexes 0 and 1 are now A4 and A5.
    lista3[0].marcado = lista3[1].marcado = true;
    workflow::AsignarMarcados(lista3, "beto", lista4);
    QStringList textos;
    for (const auto &it : lista4)
        textos << it.texto;
    // Each call takes the ticked copies from the bottom up and appends them, which gives A3, A2,
    // A1 for ana and then A5, A4 for beto.
    EXPECT_EQ(textos, (QStringList{workflow::ItemAsignacion("A3", "ana"), workflow::ItemAsignacion("A2", "ana"),
                                   workflow::ItemAsignacion("A1", "ana"), workflow::ItemAsignacion("A5", "beto"),
                                   workflow::ItemAsignacion("A4", "beto")}));
    EXPECT_EQ(workflow::EtiquetaEjemplares(lista3.size()), "5 ejemplar(es)");
    EXPECT_EQ(workflow::EtiquetaEjemplares(lista4.size()), "5 ejemplar(es)");

    lista4[1].marcado = true;
    // With false only ticked items go back, here A2 alone. It returns as the bare number, without
    // the text that followed it in the first list, and unticked.
    workflow::QuitarAsignaciones(lista4, false, lista3);
    EXPECT_EQ(lista4.size(), 4);
    EXPECT_EQ(lista3.last().texto, "A2");
    EXPECT_FALSE(lista3.last().marcado);
    // With true everything goes back whatever its tick. The remaining A3, A1, A5, A4 are taken
    // from the end, so they arrive as A4, A5, A1, A3.
    workflow::QuitarAsignaciones(lista4, true, lista3);
    EXPECT_TRUE(lista4.isEmpty());
    QStringList vueltos;
    // Indexes 0 to 4 hold the unassigned A6 to A10 and index 5 holds A2, so the copies from the
    // last call start at 6.
    for (qsizetype i = 6; i < lista3.size(); ++i)
        vueltos << lista3[i].texto;
    EXPECT_EQ(vueltos, (QStringList{"A4", "A5", "A1", "A3"}));
}

TEST(AsignacionRecepcion, CasillaMarcar)
{
    struct Caso {
        const char *texto;
        int items;
        const char *reescrito;
        int marcar;
    };
    // The rewritten text and the number of rows to mark can differ: "5" with 3 items stays "5" but
    // marks only 3. Leading zeros are dropped, and an empty text becomes "0".
    const Caso casos[] = {{"5", 3, "5", 3}, {"0", 3, "0", 0}, {"007", 10, "7", 7}, {"", 4, "0", 0}, {"000", 4, "0", 0},
                          {"2", 0, "2", 0}};
    for (const Caso &c : casos) {
        // Starting at -1, which no case expects, shows that the function sets the value even when
        // the answer is 0.
        int marcar = -1;
        EXPECT_EQ(workflow::TextoSeleccion(c.texto, c.items, marcar), c.reescrito) << c.texto;
        EXPECT_EQ(marcar, c.marcar) << c.texto;
    }
    EXPECT_EQ(workflow::EtiquetaEjemplares(5), "5 ejemplar(es)");
}

TEST_F(RecepcionBD, ResumenDeLaAsignacion)
{
    const QStringList items{workflow::ItemAsignacion("A1", "ana"), workflow::ItemAsignacion("A2", "ana"),
                            workflow::ItemAsignacion("A3", "beto"), workflow::ItemAsignacion("O'B-1", "beto"),
                            "SINFLECHA"};
    workflow::ResumenRecepcion r;
    QString error;
    // The map gives a library per copy number; copies not in it get 0. The number with an
    // apostrophe must pass through the query intact.
    ASSERT_TRUE(workflow::GenerarResumenRecepcion(items, {{"O'B-1", 4}}, r, error)) << qPrintable(error);
    EXPECT_EQ(r.listaNumAdquis, (QStringList{"A1", "A2", "A3", "O'B-1", "SINFLECHA"}));
    EXPECT_EQ(r.numEjemplares, 5);
    EXPECT_EQ(r.numTitulos, 3);  // rows with an item: A1 and A2 share one and count twice
    ASSERT_EQ(r.asignaciones.size(), 5);
    EXPECT_EQ(r.asignaciones[2].analista, "beto");
    EXPECT_EQ(r.asignaciones[3].idBiblioteca, 4);
    EXPECT_EQ(r.asignaciones[4].analista, "[er.asig]");
    EXPECT_EQ(r.asignaciones[0].idBiblioteca, 0);

    // With false the counted titles go straight into the label and saving is enabled. With true
    // the label leaves room for a number, the count is only offered as a proposal, and saving
    // starts disabled.
    const workflow::TextosResumen adquis = workflow::TextosDelResumen(r, false);
    EXPECT_EQ(adquis.etiquetaTitulos, "3 títulos");
    EXPECT_EQ(adquis.etiquetaEjemplares, "5 ejemplares");
    EXPECT_TRUE(adquis.grabarHabilitado);
    EXPECT_FALSE(adquis.titulosVisibles);
    const workflow::TextosResumen manual = workflow::TextosDelResumen(r, true);
    EXPECT_EQ(manual.etiquetaTitulos, "     títulos");
    EXPECT_EQ(manual.propuestaTitulos, "3");
    EXPECT_FALSE(manual.grabarHabilitado);
    EXPECT_TRUE(manual.titulosVisibles);

    // A query that fails reports its error.
    Sql("ALTER TABLE adquis.ejemplaresdetalle RENAME COLUMN iditem TO iditem_x");
    EXPECT_FALSE(workflow::GenerarResumenRecepcion(items, {}, r, error));
    EXPECT_TRUE(error.contains("iditem")) << qPrintable(error);
}

TEST(AsignacionRecepcion, AvisoDelPasoFinal)
{
    pruebas::DialogosPrueba &d = pruebas::dialogosPrueba();
    // This test has no fixture to empty the shared recorder, so it does so itself before and
    // after, leaving no boxes for the next test.
    d.Limpiar();
    workflow::AvisarPasoFinal(false);
    workflow::AvisarPasoFinal(true);
    EXPECT_EQ(d.Titulos(), (QStringList{"Paso final de la recepción", "Paso final de la recepción"}));
    // The false call gives the first text. The true call adds a paragraph asking for the number of
    // titles, under the same heading.
    EXPECT_EQ(d.Textos(),
              (QStringList{"Para seguir con la recepción y asignación puede incluir alguna nota de la recepción\r\n",
                           "Para seguir con la recepción y asignación puede incluir alguna nota de la recepción\r\n\r\n"
                           "adicionalmente, deberá indicar directamente la cantidad de títulos que se están recibiendo"}));
    d.Limpiar();
}
