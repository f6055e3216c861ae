// The report grid: pages of a recordset, cells formatted by the column types of the
// reports session, and the column widths from its widths or percentages.
#include "support/base_datos_prueba.h"

#include "core/conexion.h"
#include "core/ui/twips.h"
#include "reports/grid_pagina.h"
#include "reports/sesion_reports.h"
#include "reports/ui/grid_reportes.h"

#include <QHeaderView>
#include <QTableView>

using namespace q9;
using namespace q9::reports;

namespace {

class GridPagina : public pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        ReiniciarSesionReports();
    }
    void TearDown() override
    {
        ReiniciarSesionReports();
        BaseDatosPrueba::TearDown();
    }

    static core::Recordset Consulta(const QString &sql)
    {
        long cuenta = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
        EXPECT_TRUE(rs.valido()) << qPrintable(error);
        return rs;
    }
};

struct CasoPagina {
    const char *nombre;
    int registros, tamano, pagina;
    bool ok;
    int paginaFinal, filas;
    const char *primera;  // first cell of the page
};

class PaginasGrid : public GridPagina, public ::testing::WithParamInterface<CasoPagina> {
protected:
    // Fills a grid with the case's page of `rs` (a query's rows or the report's result).
    template <class R>
    static void Comprobar(const CasoPagina &c, R &rs)
    {
        ModeloGrid grid;
        int pagina = c.pagina;
        EXPECT_EQ(LlenarGridPagina(grid, rs, pagina, c.tamano), c.ok);
        EXPECT_EQ(pagina, c.paginaFinal);
        EXPECT_EQ(grid.rowCount(), c.filas);
        EXPECT_EQ(grid.Texto(0, 0), QString::fromUtf8(c.primera));
        EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), c.ok ? QStringLiteral("n") : QString());
    }
};

TEST_P(PaginasGrid, PoneLaPaginaPedida)
{
    const CasoPagina c = GetParam();
    RepTiposCampos() = {QStringLiteral("numerical")};
    core::Recordset rs = Consulta(QStringLiteral("SELECT n FROM generate_series(1, %1) n ORDER BY n").arg(c.registros));
    Comprobar(c, rs);
}

// The same pages over the report's result, and where each fill leaves it: on the page's last
// row, or past the end after a last page shorter than a full one.
TEST_P(PaginasGrid, PoneLaPaginaDelResultadoDelReporte)
{
    const CasoPagina c = GetParam();
    RepTiposCampos() = {QStringLiteral("numerical")};
    RecordsetReporte rs(Consulta(QStringLiteral("SELECT n FROM generate_series(1, %1) n ORDER BY n").arg(c.registros)));
    Comprobar(c, rs);
    if (c.ok) {
        const bool corta = c.filas < rs.PageSize();
        EXPECT_EQ(rs.AbsolutePage(), corta ? -3 : c.paginaFinal);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, PaginasGrid,
                         ::testing::Values(CasoPagina{"TodoEnUnaPagina", 250, 0, 1, true, 1, 250, "1"},
                                           CasoPagina{"UltimaPaginaCorta", 250, 100, 3, true, 3, 50, "201"},
                                           CasoPagina{"PaginaIntermedia", 250, 100, 2, true, 2, 100, "101"},
                                           CasoPagina{"PaginaMasAllaDeLaUltima", 250, 100, 7, true, 3, 50, "201"},
                                           CasoPagina{"SinRegistros", 0, 0, 1, false, 1, 0, ""},
                                           CasoPagina{"PaginaCero", 5, 0, 0, false, 0, 0, ""}),
                         [](const ::testing::TestParamInfo<CasoPagina> &i) { return std::string(i.param.nombre); });

// Every type of column, with its Null, in one row: boolean and status texts from the value
// lists, CR LF removed (a lone LF kept), alignment by type.
TEST_F(GridPagina, FormateaCadaCeldaPorSuTipo)
{
    RepAliasCampos() = {"Activo", "SinLista", "Edo", "Libre", "Texto", "Cifra", "Nulo", "Fecha", "Hora", "Nada"};
    RepTiposCampos() = {"boolean",   "boolean",  "status", "status", "string",
                        "numerical", "currency", "date",   "time",   "otro"};
    RepCamposBoolean() = {{"Activo", "Sí", "No"}};
    RepCamposStatus() = {{"Edo", "A", "Activo", "B", "Baja"}};
    const QString columnas = QStringLiteral(
        "SELECT b AS activo, b AS sinlista, e AS edo, e AS libre, t AS texto, n AS cifra, NULL::float8 "
        "AS nulo, DATE '2026-01-05' AS fecha, TIME '14:30:00' AS hora, NULL::text AS nada FROM (VALUES ");
    core::Recordset rs = Consulta(columnas
                                  + QStringLiteral("(true, 'B', E'uno\\r\\ndos\\nfin', 12), (false, 'C', NULL, NULL), "
                                                   "(NULL, NULL, 'x', 3)) v(b, e, t, n)"));
    ModeloGrid grid;
    int pagina = 1;
    ASSERT_TRUE(LlenarGridPagina(grid, rs, pagina, 0));
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.Encabezados().first(), QStringLiteral("activo"));
    const QStringList fila0{grid.Texto(0, 0), grid.Texto(0, 1), grid.Texto(0, 2), grid.Texto(0, 3),
                            grid.Texto(0, 4), grid.Texto(0, 5), grid.Texto(0, 6), grid.Texto(0, 9)};
    EXPECT_EQ(fila0, (QStringList{"Sí", "Verdadero", "Baja", "B", "unodos\nfin", "12", "", ""}));
    EXPECT_EQ(grid.Texto(1, 0), QStringLiteral("No"));
    EXPECT_EQ(grid.Texto(1, 1), QStringLiteral("Falso"));
    EXPECT_EQ(grid.Texto(1, 2), QString());  // a value with no text in its list
    EXPECT_EQ(grid.Texto(1, 3), QStringLiteral("C"));
    for (int c : {0, 1, 2, 3, 6, 9})
        EXPECT_EQ(grid.Texto(2, c), QString()) << c;
    EXPECT_EQ(grid.Texto(2, 4), QStringLiteral("x"));
    EXPECT_TRUE(grid.Texto(0, 7).startsWith(QStringLiteral("05-"))) << qPrintable(grid.Texto(0, 7));
    EXPECT_TRUE(grid.Texto(0, 7).endsWith(QStringLiteral("-26"))) << qPrintable(grid.Texto(0, 7));
    EXPECT_TRUE(grid.Texto(0, 8).startsWith(QStringLiteral("02:30"))) << qPrintable(grid.Texto(0, 8));
    EXPECT_EQ(grid.Alineacion(4) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(grid.Alineacion(5) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(grid.Alineacion(6) & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // A boolean of another value gives no text.
    core::Recordset dos = Consulta(QStringLiteral("SELECT 2 AS activo"));
    ASSERT_TRUE(LlenarGridPagina(grid, dos, pagina, 0));
    EXPECT_EQ(grid.Texto(0, 0), QString());
}

TEST(GridAnchos, AbsolutosPorcentajesOIntactos)
{
    ReiniciarSesionReports();
    RepAliasCampos() = {"a", "b", "c"};
    RepAnchosCampos() = {1000, 3000, 1000};
    RepPorcentajesCampos() = {20, 60, 20};
    const QVector<int> absolutos{1000, 3000, 1000};
    EXPECT_EQ(AnchosColumnasGrid(5100, false, 3, false, false), absolutos);
    EXPECT_EQ(AnchosColumnasGrid(4955, false, 3, false, true), absolutos);  // 45 narrower still fits
    EXPECT_EQ(AnchosColumnasGrid(4900, false, 3, false, false), QVector<int>());
    EXPECT_EQ(AnchosColumnasGrid(4900, false, 3, true, true), absolutos);
    // 20/60/20 of 4900: the last column takes the rest less 45; a scroll bar takes 300.
    EXPECT_EQ(AnchosColumnasGrid(4900, false, 3, false, true), (QVector<int>{980, 2940, 935}));
    EXPECT_EQ(AnchosColumnasGrid(4900, true, 3, false, true), (QVector<int>{920, 2760, 875}));
    // The sum counts the widths as the grid keeps them.
    EXPECT_EQ(AnchosColumnasGrid(4900, false, 3, false, true, [](int t) { return t + 5; }),
              (QVector<int>{980, 2940, 925}));
    // A share too small leaves the last column at 0.
    RepPorcentajesCampos() = {60, 60, 0};
    EXPECT_EQ(AnchosColumnasGrid(4900, false, 3, false, true).last(), 0);
    ReiniciarSesionReports();
}

// Fitting a grid's width: minimums first, then the widest text columns give, brought to a
// common level, then the others; a hidden column stays hidden, room left over stays.
TEST(GridAnchos, RepartirAnchoEntreColumnas)
{
    struct Caso {
        const char *nombre;
        QVector<int> anchos, minimos;
        QVector<bool> texto;
        int disponible;
        QVector<int> esperado;
    };
    const Caso casos[] = {
        {"fits as it is", {100, 200, 100}, {50, 50, 50}, {false, true, true}, 500, {100, 200, 100}},
        {"a number raised, the widest text gives", {40, 300, 200}, {80, 50, 50}, {false, true, true}, 540,
         {80, 260, 200}},
        {"two texts to one level", {100, 400, 300}, {50, 50, 50}, {false, true, true}, 650, {100, 275, 275}},
        {"texts at their minimum, then the others", {200, 100, 100}, {50, 90, 90}, {false, true, true}, 250,
         {70, 90, 90}},
        {"minimums that do not fit", {100, 100}, {90, 90}, {true, true}, 100, {90, 90}},
        {"a hidden column", {0, 300}, {50, 50}, {true, true}, 100, {0, 100}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(RepartirAncho(c.anchos, c.minimos, c.texto, c.disponible), c.esperado) << c.nombre;
}

// On the grid window: the header row, and widths in pixels from twips, 0 hiding its column.
TEST_F(GridPagina, LaTablaMuestraEncabezadosYAnchos)
{
    RepAliasCampos() = {"Uno", "Oculta", "Tres"};
    RepTiposCampos() = {"numerical", "numerical", "string"};
    RepAnchosCampos() = {600, 0, 1500};
    QTableView grid;
    grid.resize(core::tw(3000), core::tw(2000));
    core::Recordset rs = Consulta(QStringLiteral("SELECT 1 AS uno, 2 AS oculta, 'x' AS tres"));
    int pagina = 1;
    ASSERT_TRUE(reports::ui::LlenarGridPagina(&grid, rs, pagina, 0));
    reports::ui::AjustarAnchoColumnasGrid(&grid, false, false);
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("tres"));
    EXPECT_EQ(grid.columnWidth(0), core::tw(600));
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(2), core::tw(1500));
    EXPECT_FALSE(reports::ui::LlenarGridPagina(nullptr, rs, pagina, 0));
}

}  // namespace
