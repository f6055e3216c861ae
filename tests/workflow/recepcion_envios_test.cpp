// The pending shipments of the reception's first step and what a listed line gives back.
#include "recepcion_fixture.h"

#include "core/conexion.h"
#include "workflow/envios_pendientes.h"

using namespace q9;
using q9::pruebas::RecepcionBD;

// Shipment 13 drops out because its copy already carries idrecepdpi, and 14 because its counts are
// 0 even though a copy row points at it. That leaves 1000 and 12, whose lines are then fed to the
// functions that parse them.
TEST_F(RecepcionBD, EnviosPendientes)
{
    // 1000 gives the numbers four digits; 13 has nothing pending, 14 no copies.
    Sql("INSERT INTO adquis.envios (idenvio, fechaenvio, numtitulos, numejemplares, solicitudesincluidas, notas, estado) "
        "VALUES (1000, '2026-01-01', 1, 1, NULL, 'x', 'ERI'), (13, '2026-01-03', 1, 1, 'S:9', NULL, 'ERC'), "
        "(14, '2026-01-04', 0, 0, 'S:8', 'y', 'ERC');"
        "INSERT INTO adquis.ejemplaresdetalle (idejemplar, numadqui, idenvio, estado) VALUES (2001, 'Z1', 1000, 'ERC'), "
        "(2002, 'Z2', 13, 'DPI'), (2003, 'Z3', 14, 'ERC');"
        "UPDATE adquis.ejemplaresdetalle SET idrecepdpi = 1 WHERE idejemplar = 2002;");
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(workflow::ConsultaEnviosPendientes, cuenta, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    QStringList lineas;
    // The three trimmed columns are joined by single blanks, so an empty middle one shows as two:
    // shipment 1000, with a null solicitudesincluidas, ends in '<.>  ERI' and its note 'x' is
    // absent.
    for (; !rs.Eof(); rs.MoveNext())
        lineas << rs.Texto(0).trimmed() + " " + rs.Texto(1).trimmed() + " " + rs.Texto(2).trimmed();
    EXPECT_EQ(lineas, (QStringList{"1000  -> Con 1 titulos y 1 ejemplares        <.>  ERI",
                                   "0012  -> Con 10 titulos y 11 ejemplares        <.> S:1/P:2<n>Envio doce ERC"}));
    // Leading zeros are dropped, and a line without a number or without the arrow gives 0.
    EXPECT_EQ(workflow::NumeroEnvioDeLinea(lineas[1]), 12);
    EXPECT_EQ(workflow::NumeroEnvioDeLinea("abc -> <.>"), 0);
    EXPECT_EQ(workflow::NumeroEnvioDeLinea("0012 sin flecha <.>"), 0);
    // Trailing blanks must not hide the ERI ending.
    EXPECT_TRUE(workflow::EnvioInconcluso(lineas[0] + "  "));
    EXPECT_FALSE(workflow::EnvioInconcluso(lineas[1]));
}

TEST(EnviosPendientes, Descripcion)
{
    struct Caso {
        QString texto, descripcion, cortado;
    };
    const Caso casos[] = {
        {"S:1/P:2,S:3<n>Envio doce ERC", "* Solicitud 1 / pedido 2\r\n* Solicitud 3\r\n  Incluyendo: Envio doce ERC",
         "S:1/P:2,S:3"},
        {" ERI", " ERI", " ERI"},
        {"  ", "", "  "},
        {"<n>nota ERC", "", ""},
        {"S:4<n>", "* Solicitud 4<n>", "S:4<n>"},
    };
    for (const Caso &c : casos) {
        // DescripcionRecepcion shortens its argument in place, so it gets a copy:
        // 'S:1/P:2,S:3<n>Envio doce ERC' comes back as 'S:1/P:2,S:3', while a '<n>' with nothing
        // after it is left as text.
        QString cadena = c.texto;
        EXPECT_EQ(workflow::DescripcionRecepcion(cadena), c.descripcion) << qPrintable(c.texto);
        EXPECT_EQ(cadena, c.cortado);
    }
    EXPECT_EQ(workflow::TextoTrasMarca("0012  -> Con 1 titulos y 1 ejemplares        <.> S:1<n>x ERC"), "S:1<n>x ERC");
    EXPECT_EQ(workflow::TextoTrasMarca("sin marca"), "");
}
