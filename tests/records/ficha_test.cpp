/*
 * Exercises helpers that work on a record held in memory: resetting it, naming its material type,
 * looking up its number and showing its copies in a tree list. The copies travel as a column-first
 * table inside the record, and the list code turns each table row into one tree item. The
 * expectations fix what happens at the edges: ids and types out of range, no table, the special
 * empty table, and a list narrower than the table.
 */
#include "core/conexion.h"
#include "records/ficha.h"
#include "records/ui/lista_ejemplares.h"

#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

using namespace q9::records;

namespace {

TEST(InicializaFicha, VaciaLaFichaPeroConservaElHolding)
{
    DatosFicha f;
    f.idficha = 77;
    f.titulo = QStringLiteral("Algo");
    f.etiquetas = Arreglo2D::Tabla(8, 2);
    f.idholding = 45;
    InicializaFicha(f);
    EXPECT_EQ(f.idficha, -1);
    EXPECT_EQ(f.titulo, "");
    EXPECT_TRUE(f.etiquetas.EsNulo());
    EXPECT_EQ(f.idholding, 45);
}

TEST(TextoTipoMaterial, NombresFijos)
{
    EXPECT_EQ(TextoTipoMaterial(15), "RECURSO CONTINUO");
    EXPECT_EQ(TextoTipoMaterial(16), "ANALITICA");
    EXPECT_EQ(TextoTipoMaterial(1), "LIBRO");
    EXPECT_EQ(TextoTipoMaterial(19), "LIBRO ELECTRÓNICO");
    // Zero, a negative and the first number past 19 share one fallback text.
    for (qint16 t : {0, -3, 20})
        EXPECT_EQ(TextoTipoMaterial(t), "No especificado") << t;
}

TEST(GetFichaNo, SinIdNoConsulta)
{
    // The connection counts its statements, so an equal count afterwards proves that ids 0 and -1
    // are answered without SQL.
    const long long antes = q9::core::ConexionBD().ContadorSentencias();
    EXPECT_EQ(GetFichaNo(0), 0);
    EXPECT_EQ(GetFichaNo(-1), 0);
    EXPECT_EQ(q9::core::ConexionBD().ContadorSentencias(), antes);
}

// A copies table of a monograph: 15 columns, one row per copy.
Arreglo2D ejemplaresMonografia(int filas)
{
    Arreglo2D a = Arreglo2D::Tabla(15, filas);
    for (int f = 0; f < filas; ++f) {
        // Row 1 gives 101, "A2" with two trailing blanks and "000003"; the list must show 101, A2
        // and 3, so the trimming and the dropped zeros come from the filling code.
        a[0][f] = 100 + f;
        a[3][f] = QStringLiteral("A%1  ").arg(f + 1);
        a[4][f] = QDateTime(QDate(2021, 3, 5), QTime(10, 20, 30));
        a[11][f] = QStringLiteral("000003");
        a[14][f] = QStringLiteral("Donación");
    }
    return a;
}

TEST(CargaNumAdqListView, LlenaLaListaDeEjemplares)
{
    QTreeWidget lista;
    lista.setColumnCount(15);
    DatosFicha f;
    f.ejemplares = ejemplaresMonografia(2);
    CargaNumAdqListView(&lista, f);
    ASSERT_EQ(lista.topLevelItemCount(), 2);
    const QTreeWidgetItem *i = lista.topLevelItem(1);
    EXPECT_EQ(i->text(0), "101");
    EXPECT_EQ(i->text(3), "A2");
    EXPECT_EQ(i->text(4), "2021/03/05 10:20:30");
    EXPECT_EQ(i->text(11), "3");
    EXPECT_EQ(i->text(14), "Donación");

    // A reset record (no table) leaves the list as it was.
    DatosFicha vacia;
    CargaNumAdqListView(&lista, vacia);
    EXPECT_EQ(lista.topLevelItemCount(), 2);

    // The "<NULL>" table empties it.
    vacia.ejemplares = Arreglo2D::SinEjemplares();
    CargaNumAdqListView(&lista, vacia);
    EXPECT_EQ(lista.topLevelItemCount(), 0);
}

TEST(CargaNumAdqListView, ColumnasDeMasSeOmiten)
{
    QTreeWidget lista;
    // Five columns take table columns 0 to 4. An item would keep a text set beyond the list's
    // width, so the empty text of column 11 shows that it was not stored.
    lista.setColumnCount(5);
    DatosFicha f;
    f.ejemplares = ejemplaresMonografia(1);
    CargaNumAdqListView(&lista, f);
    ASSERT_EQ(lista.topLevelItemCount(), 1);
    EXPECT_EQ(lista.topLevelItem(0)->text(4), "2021/03/05 10:20:30");
    EXPECT_EQ(lista.topLevelItem(0)->text(11), "");
}

}  // namespace
