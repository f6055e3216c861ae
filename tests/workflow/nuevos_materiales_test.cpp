// The analyst's new materials: which copies are listed, how, and what a line hands over.
#include "fixture_nuevos.h"

#include "workflow/nuevos_materiales.h"

namespace q9::pruebas {
namespace {

// numadqui|idejemplar|iditem|idbiblioteca|idescuela|origen of a line's entry.
QString Entrada(const QString &linea)
{
    // The parser under test does the splitting here, so every comparison made through this helper
    // is a check of EjemplarDeLinea itself.
    const records::EjemplarAsignado e = workflow::EjemplarDeLinea(linea);
    // Joining the six fields into one string lets a single comparison cover them all, and a
    // failure prints the whole entry. A field absent from the line shows as 0 or as empty text.
    return QStringList{e.numadqui,
                       QString::number(e.idejemplar),
                       QString::number(e.iditem),
                       QString::number(e.idbiblioteca),
                       QString::number(e.idescuela),
                       e.origen}
        .join(QLatin1Char('|'));
}

// The input order is kept, so comparing the result checks which copies were listed and also their
// sort order.
QStringList Numeros(const QStringList &lineas)
{
    QStringList numeros;
    for (const QString &l : lineas)
        numeros.append(workflow::EjemplarDeLinea(l).numadqui);
    return numeros;
}

TEST_F(NuevosMateriales, SoloLosRecibidosPropiosSinCapturarEnOrdenDeTexto)
{
    QStringList lineas;
    QString error;
    // With true the order is ascending by text, not by number: R10 comes before R9 because '1'
    // sorts before '9'.
    ASSERT_TRUE(workflow::CargarNuevosMateriales(Login(), true, lineas, error)) << qPrintable(error);
    // X300 has neither a donation nor a request; the others belong elsewhere or are done.
    EXPECT_EQ(Numeros(lineas), (QStringList{"C200", "D100", "R10", "R9"}));
    // Joined as the list-filling service joins a row: a NULL leaves only its separator.
    EXPECT_EQ(lineas.value(0), QStringLiteral("C200  * Adquis - - - > 12   && 8   C[[ 5   (( 012 -"));
    EXPECT_EQ(lineas.value(1), QStringLiteral("D100  * Adquis - - - > 11   && 7   D[[ 3   ((  -"));
    EXPECT_EQ(lineas.value(3), QStringLiteral("R9   - - - - - - - - - - - > 13 M   -"));
    // The same list is passed in again and must end up with four numbers, so a load replaces the
    // earlier content instead of adding to it. With false the order is reversed, which moves C200
    // from index 0 to index 3.
    ASSERT_TRUE(workflow::CargarNuevosMateriales(Login(), false, lineas, error));
    EXPECT_EQ(Numeros(lineas), (QStringList{"R9", "R10", "D100", "C200"}));

    // What each line hands to the copies window.
    EXPECT_EQ(Entrada(lineas.at(2)), QStringLiteral("D100|11|7|3|0|DONACION"));
    EXPECT_EQ(Entrada(lineas.at(3)), QStringLiteral("C200|12|8|5|12|COMPRA"));
    // R9 has no "&&" part, yet its item comes back as 1, with library and school at 0.
    EXPECT_EQ(Entrada(lineas.at(0)), QStringLiteral("R9|13|1|0|0|SIN_ADQUIS"));

    EXPECT_EQ(workflow::ItemDeLinea(lineas.at(3)), 8);
    EXPECT_EQ(workflow::NumAdquiDeLinea(lineas.at(3)), QStringLiteral("C200"));
}

TEST_F(NuevosMateriales, UnLoginConComillasNoRompeLaConsulta)
{
    QStringList lineas;
    QString error;
    // Finding no rows counts as success: the call returns true and leaves the list empty.
    EXPECT_TRUE(workflow::CargarNuevosMateriales(QStringLiteral("o'b"), true, lineas, error)) << qPrintable(error);
    EXPECT_TRUE(lineas.isEmpty());
}

TEST_F(NuevosMateriales, VistaPreviaDelTitulo)
{
    workflow::DatosTitulo d;
    ASSERT_TRUE(workflow::TituloDeItem(8, d));
    EXPECT_EQ(d.titulo, QStringLiteral("Compras"));
    ASSERT_TRUE(workflow::TituloDeEjemplar(7, QStringLiteral("D100"), d));
    EXPECT_EQ(d.titulo, QStringLiteral("Donado"));
    EXPECT_EQ(d.editorial, QStringLiteral("Sur"));
    // Complementary material shows its own title with the item's author.
    Sql(QStringLiteral("INSERT INTO adquis.materialcomplementario (idmatcomp, titulo) VALUES (3, 'CD anexo');"
                       "UPDATE adquis.ejemplaresdetalle SET idmatcomp = 3 WHERE numadqui = 'D100'"));
    ASSERT_TRUE(workflow::TituloDeEjemplar(7, QStringLiteral("D100"), d));
    EXPECT_EQ(d.titulo, QStringLiteral("CD anexo"));
    EXPECT_EQ(d.autor, QStringLiteral("Paz"));
    EXPECT_FALSE(workflow::TituloDeItem(99, d));
    // Not all digits once its "E"s are gone: no query.
    EXPECT_FALSE(workflow::TituloBibliotecaDigital(QStringLiteral("E12;x"), d));
    // The title and author are taken from the slash-separated isbn text: 'x/Libro/Autora' gives
    // Libro as its second part and Autora as its third. "E12" reaches this row because 12 is left
    // once the E is gone.
    Sql(QStringLiteral("INSERT INTO analisis.elibrary_manifestations (no_adqui, isbn) VALUES (12, 'x/Libro/Autora')"));
    ASSERT_TRUE(workflow::TituloBibliotecaDigital(QStringLiteral("E12"), d));
    EXPECT_EQ(d.titulo, QStringLiteral("Libro"));
    EXPECT_EQ(d.autor, QStringLiteral("Autora"));
}

TEST(LineaNuevosMateriales, LasMarcasDicenElOrigen)
{
    // The letter before "[[" picks the origin: D gives DONACION, C gives COMPRA, and none gives
    // ADQUIS. In A2 the arrow comes after "&&", so the ids stay 0 and the origin is ERROR. In B1,
    // 99999999999 does not fit in 32 bits, so only that field falls to 0 while the rest are still
    // read.
    const QPair<QString, QString> casos[] = {
        {"D100  * Adquis - - - > 11   && 7   D[[ 003   ((  -", "D100|11|7|3|0|DONACION"},
        {"C200  * Adquis - - - > 12   && 8   C[[ 005   (( 012 -", "C200|12|8|5|12|COMPRA"},
        {"A1  * Adquis - - - > 12   && 8   ((  [[", "A1|12|8|0|0|ADQUIS"},
        {"R9   - - - - - - - - - - - > 13 M   -", "R9|13|1|0|0|SIN_ADQUIS"},
        {"A2  * Adquis 12   && 8 - > 5", "A2|0|0|0|0|ERROR"},
        {"R9   - - sin flecha", "R9|0|0|0|0|ERROR"},
        {"SINMARCAS", "|0|0|0|0|ERROR"},
        {"B1  * Adquis - - - > 99999999999   && 8   C[[ 1   (( 2 -", "B1|0|8|1|2|COMPRA"},
    };
    for (const auto &[linea, esperado] : casos)
        EXPECT_EQ(Entrada(linea), esperado) << qPrintable(linea);
}

TEST(LineaNuevosMateriales, ElBuscadorVaALaPrimeraLineaQueEmpiezaAsi)
{
    const QStringList lineas{"C200  * Adquis", "R10   - - x", "R9   - - x"};
    EXPECT_EQ(workflow::LineaQueCoincide(lineas, QStringLiteral("R")), 1);
    EXPECT_EQ(workflow::LineaQueCoincide(lineas, QStringLiteral("R9")), 2);
    EXPECT_EQ(workflow::LineaQueCoincide(lineas, QStringLiteral("r9")), -1);
    EXPECT_EQ(workflow::LineaQueCoincide(lineas, QStringLiteral("R#0")), 1);
    EXPECT_EQ(workflow::LineaQueCoincide(lineas, QString()), 0);
}

}  // namespace
}  // namespace q9::pruebas
