// The pending re-index list and its text forms.
#include "index/pendientes.h"

#include <gtest/gtest.h>

#include "support/qt_gtest.h"

namespace q9::pruebas {
namespace {

using namespace indice;

// The pending list outlives a single test, so the index session is reset both before and after
// each one.
class Pendientes : public ::testing::Test {
protected:
    void SetUp() override { ReiniciarSesionIndice(); }
    void TearDown() override { ReiniciarSesionIndice(); }
};

TEST_F(Pendientes, AgregarActualizarYTextos)
{
    EXPECT_EQ(GeneraListaIDfichasPendientes(), QString());
    EXPECT_TRUE(CargaFichasParaIndizar(10, 1, 100));
    EXPECT_EQ(GeneraListaIDfichasPendientes(), QStringLiteral("10"));
    EXPECT_TRUE(CargaFichasParaIndizar(20, 2, 200));
    EXPECT_TRUE(CargaFichasParaIndizar(10, 3, 300));  // an update keeps the place and the count
    EXPECT_EQ(GeneraListaIDfichasPendientes(), QStringLiteral("10,20"));
    // The second call for record 10 replaced its number 100 by 300 in place, so 300 still comes
    // first.
    EXPECT_EQ(GeneraListaNumFichasPendientes(), QStringLiteral("300,200"));
    EXPECT_EQ(NumFichasParaIndizar(), 2);
    // Element 0 is a header: its count says 2, while the records begin at index 1.
    EXPECT_EQ(FichasParaIndizar()[0].count, 2);
    EXPECT_EQ(FichasParaIndizar()[1], (FichaParaIndizar{10, 300, 3, 0}));
    EXPECT_EQ(IDfichasPendientes(), (QList<qint32>{10, 20}));

    EXPECT_TRUE(LimpiarFichasParaIndizar());
    // Clearing keeps the header element with default values, so the size is 1, not 0.
    ASSERT_EQ(FichasParaIndizar().size(), 1);
    EXPECT_EQ(FichasParaIndizar()[0], FichaParaIndizar{});
    EXPECT_EQ(NumFichasParaIndizar(), 0);
    EXPECT_EQ(GeneraListaNumFichasPendientes(), QString());
}

}  // namespace
}  // namespace q9::pruebas
