// The printed page's arithmetic on a Letter printer with 0.125-inch margins (printable
// width 11880 twips) and the window's default settings.
#include "labels/pagina.h"
#include "support/superficie_grabadora.h"

#include <gtest/gtest.h>

using namespace q9::labels;

namespace {

ParametrosPagina Predeterminados()
{
    ParametrosPagina p;
    p.M1 = QStringLiteral("11");
    p.M2 = QStringLiteral("0");
    p.M3 = QStringLiteral("0");
    p.M4 = QStringLiteral("5.6");
    p.txtSep = QStringLiteral("5");
    p.NumColumnas = 3;
    p.NumRenglones = 10;
    p.anchoImprimible = 11880;
    p.altoImprimible = 15480;
    return p;
}

}  // namespace

TEST(PaginaEtiquetas, PredeterminadosEnCarta)
{
    const PaginaEtiquetas g = CalcularPagina(Predeterminados());
    ASSERT_FALSE(g.error.hay());
    EXPECT_EQ(g.T, 624);
    EXPECT_EQ(g.L, 0);
    EXPECT_EQ(g.R, 317);
    EXPECT_EQ(g.B, 0);
    EXPECT_EQ(g.pad, 198);
    EXPECT_EQ(g.sep, 283);
    EXPECT_EQ(g.W, 11563);
    EXPECT_EQ(g.H, 15480 - 624);
    EXPECT_EQ(g.lw, 3815);
    EXPECT_EQ(g.xEstampa, 4254);
    EXPECT_EQ(g.yEstampa, 374);
    ASSERT_EQ(g.celdas.size(), 30);
    // Halves go to the even neighbour: 3673.5 → 3674, 3475.5 → 3476, 3956.5 → 3956.
    EXPECT_EQ(g.celdas[0].x1, 0);
    EXPECT_EQ(g.celdas[0].x2, 3674);
    EXPECT_EQ(g.celdas[0].izquierda, 198);
    EXPECT_EQ(g.celdas[0].derecha, 3476);
    EXPECT_EQ(g.celdas[1].x1, 3956);
    EXPECT_EQ(g.celdas[2].x1, 7913);
    EXPECT_EQ(g.celdas[2].x2, 11586);
    // Rows repeat every H \ 10 twips from T, the style box shrunk by pad.
    const qint32 alto = (15480 - 624) / 10;
    EXPECT_EQ(g.celdas[4].y1, alto + 624);
    EXPECT_EQ(g.celdas[4].y2, 2 * alto + 624);
    EXPECT_EQ(g.celdas[4].arriba, alto + 624 + 198);
    EXPECT_EQ(g.celdas[4].abajo, 2 * alto + 624 - 198);
}

TEST(PaginaEtiquetas, MargenesLeidosComoNumeroInicial)
{
    struct Caso {
        const char *texto;
        qint32 twips;
    } casos[] = {{"11", 624}, {"5.6", 317}, {"0", 0}, {"", 0}, {"12mm", 680}, {" 1 0", 567}, {"abc", 0}};
    for (const auto &c : casos)
        EXPECT_EQ(MilimetrosATwips(QString::fromUtf8(c.texto)), c.twips) << c.texto;
}

TEST(PaginaEtiquetas, AreaFueraDeDieciseisBitsEsError)
{
    ParametrosPagina p = Predeterminados();
    p.anchoImprimible = 40000;  // a page some 70 cm wide
    EXPECT_EQ(CalcularPagina(p).error.numero, 6);
    p = Predeterminados();
    p.NumColumnas = 0;
    EXPECT_EQ(CalcularPagina(p).error.numero, 6);
}
