// The list-report writers: the HTML page and the CSV file line by line, the logo, the
// files' UTF-8 bytes, the server's date and time, and the save path's extension.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/configuracion.h"
#include "reports/reportes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::dialogosPrueba;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Columns: an item column, a hidden one and a visible one.
ListaReporte Lista(const QList<QStringList> &filas)
{
    ListaReporte l;
    l.columnas = {{QStringLiteral("Folio"), 1000}, {QStringLiteral("Oculta"), 0}, {QStringLiteral("Nombre"), 1500}};
    l.filas = filas;
    return l;
}

QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Reportes : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::ReiniciarConfiguracion();
        dialogosPrueba().Limpiar();
    }
    void TearDown() override
    {
        core::ReiniciarConfiguracion();
        dialogosPrueba().Limpiar();
    }
};

}  // namespace

TEST_F(Reportes, PaginaHTMLLineaPorLinea)
{
    QString pagina, error;
    ASSERT_TRUE(TextoRpteHTML(Lista({{"12", "x", "A<b & c"}, {"15", "y", ""}}), QStringLiteral("Título"), {},
                              QStringLiteral("2026-03-05"), QStringLiteral("14:05:09"), pagina, error));
    const QStringList esperadas = {
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
        "<html>",
        "<head>",
        "<title>QUIRVA9</title>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
        "<link rel='stylesheet' type='text/css' href='plantillas/reportes/estilo.css'>",
        "<style type=\"text/css\" media=\"print\">",
        "@page port {size: portrait;}",
        "@page land {size: landscape;}",
        ".portrait {page: port;}",
        ".landscape {page: land;}",
        "</style>",
        "</head>",
        "<body class='landscape'>",
        "",
        "<table width='75%' border='0' align='center' class='landscape'>",
        "",
        "<tr>",
        "",
        "<td width='7%'>&nbsp;</td>",
        "",
        "<td width='93%' class='titulo'>Título</td>",
        "",
        "</tr>",
        "",
        "</table>",
        "",
        "<table width='75%' border='1' align='center' cellspacing='0' class='formato_tabla'>",
        "<tr class='formato_encabezado_tabla'>",
        "",
        "<td class='landscape'><div align='center'>Folio</div></td>",
        "",
        "<td class='landscape'><div align='center'>Nombre</div></td>",
        "",
        "</tr>",
        "",
        "<tr class='celda2'>",
        "",
        "<td class='celda2'>12</td>",
        "",
        "<td class='celda2'>A&lt;b &amp; c</td>",
        "",
        "</tr>",
        "",
        "<tr class='celda1'>",
        "",
        "<td class='celda1'>15</td>",
        "",
        "<td class='celda1'>&nbsp;</td>",
        "",
        "</tr>",
        "",
        "</table>",
        "",
        "<table width='75%' border='0' align='center' class='landscape'>",
        "",
        "<tr class='pie_pagina' class='landscape'>",
        "<td><div align='right'>El reporte consta de 2 registro(s) y fué generado el 05/03/2026 a las 14:05:09 con "
        "QUIRVA9&reg;</div></td></tr></table>",
        "</body>",
        "",
        "</html>",
        "",
    };
    EXPECT_EQ(pagina.split(CRLF), esperadas);
}

TEST_F(Reportes, PaginaConLogoRangoDetalleYMonto)
{
    QTemporaryDir compartida;
    ASSERT_TRUE(QDir(compartida.path()).mkpath(QStringLiteral("plantillas/reportes")));
    QFile hoja(compartida.filePath(QStringLiteral("plantillas/reportes/estilo.css")));
    ASSERT_TRUE(hoja.open(QIODevice::WriteOnly));
    hoja.write("/* logos/escudo.png */\r\nbody {}\r\n");
    hoja.close();
    core::config().RutaArchivosCompartidos = compartida.path();

    ListaReporte l = Lista({{"12", "x", "nota uno"}, {"15", "y", ""}});
    l.columnas.append({QStringLiteral("Monto"), 0});  // hidden, still added up
    l.filas[0] << QStringLiteral("$1,200.50");
    l.filas[1] << QStringLiteral("$10.00");
    OpcionesReporte o;
    o.fechaInicial = QStringLiteral("2026-03-01");
    o.fechaFinal = QStringLiteral("2026-03-31");
    o.columnaDetalle = 3;
    o.columnaMonto = 4;
    QString pagina, error;
    ASSERT_TRUE(TextoRpteHTML(l, QStringLiteral("T"), o, QStringLiteral("2026-03-05"), QStringLiteral("09:00:00"),
                              pagina, error));
    const QStringList lineas = pagina.split(CRLF);
    EXPECT_TRUE(lineas.contains(QStringLiteral("<link rel='stylesheet' type='text/css' href='") + compartida.path()
                                + QStringLiteral("/plantillas/reportes/estilo.css'>")));
    // The logo keeps the blanks around it.
    EXPECT_TRUE(lineas.contains(QStringLiteral(
        "<td width='7%'><img src=' logos/escudo.png ' width='50' height='50' alt='LogoInstitucion'></td>")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("<td class='titulo'><div align=\"Right\"><font size=\"1\">Reporte del "
                                               "01/03/2026 al 31/03/2026</font></div></td>")));
    // The detail column leaves the header and the row for a row of its own.
    EXPECT_FALSE(pagina.contains(QStringLiteral("<div align='center'>Nombre</div>")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("<td colspan=\"10\">Nombre:<br>nota uno</td>")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("<td colspan=\"10\">Nombre:<br>&nbsp;</td>")));
    const int pie = static_cast<int>(lineas.indexOf(QStringLiteral("<tr class='pie_pagina'>")));
    ASSERT_GT(pie, 0);
    EXPECT_EQ(lineas[pie + 1], QStringLiteral("<td><div align='right'>El reporte consta de 2 registro(s) y el monto "
                                              "total asciende a $1,210.50. <br> El reporte fué generado el 05/03/2026 "
                                              "a las 09:00:00 con QUIRVA9&reg;</div></td></tr></table>"));

    l.filas[1][3] = QStringLiteral("diez");
    EXPECT_FALSE(TextoRpteHTML(l, QStringLiteral("T"), o, QStringLiteral("2026-03-05"), QStringLiteral("09:00:00"),
                               pagina, error));
}

TEST_F(Reportes, CsvLineaPorLinea)
{
    const QString texto =
        TextoRpteExcel(Lista({{"12", "x", "A;b\"c"}, {"1;5", "y", "d\r\ne\nf"}}), QStringLiteral("2026-03-01"),
                       QStringLiteral("2026-03-31"), QStringLiteral("2026-03-05"));
    const QStringList esperadas = {
        "Folio;Nombre;",
        "12;Abc",     // ";" and the quote leave a sub-item
        "1;5;de\nf",  // an item's ";" stays; a lone LF stays
        "",
        "",
        "",
        "",
        "",
        "",
        ";;;El reporte consta de 2 registros(s) y fue generado el 2026-03-05 con QUIRVA9®",
        ";;;Reporte del 01/03/2026 al 31/03/2026",
        "",
    };
    EXPECT_EQ(texto.split(CRLF), esperadas);

    // An empty list, and a range with one date only.
    EXPECT_EQ(
        TextoRpteExcel(Lista({}), QStringLiteral("2026-03-01"), QString(), QStringLiteral("2026-03-05")).split(CRLF),
        QStringList({"Folio;Nombre;", "", "", "", "", "", "",
                     ";;;El reporte consta de 0 registros(s) y fue generado el 2026-03-05 con QUIRVA9®", ""}));
}

struct CasoRuta {
    const char *elegida, *extension, *esperada;
};
class RutasDeGuardado : public ::testing::TestWithParam<CasoRuta> {};
TEST_P(RutasDeGuardado, ExtensionDelFormato)
{
    const CasoRuta &c = GetParam();
    EXPECT_EQ(RutaConExtension(QString::fromUtf8(c.elegida), QString::fromUtf8(c.extension)),
              QString::fromUtf8(c.esperada));
}
INSTANTIATE_TEST_SUITE_P(Casos, RutasDeGuardado,
                         ::testing::Values(CasoRuta{"/r/informe", ".htm", "/r/informe.htm"},
                                           CasoRuta{"/r/lista.csv", ".htm", "/r/lista.htm"},
                                           CasoRuta{"/r/lista.HTM", ".csv", "/r/lista.csv"},
                                           CasoRuta{"/informe/informe", ".csv", "/informe/informe.csv"},
                                           CasoRuta{"/r/a.b", ".csv", "/r/a.b.csv"}));

class ReportesBD : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        core::ReiniciarConfiguracion();
        dialogosPrueba().Limpiar();
    }
    void TearDown() override
    {
        dialogosPrueba().Limpiar();
        BaseDatosPrueba::TearDown();
    }
};

// The files in UTF-8, the CSV file after its byte-order mark: no character of any script is
// lost; the date and time are the server's.
TEST_F(ReportesBD, ArchivosEnUTF8ConFechaYHoraDelServidor)
{
    QTemporaryDir dir;
    const ListaReporte l = Lista({{"12", "x", "Envío"}, {"13", "y", "Tatsusaburō Ḥā 東京"}});
    const QString fecha = Valor(QStringLiteral("SELECT to_char(now(), 'YYYY-MM-DD')")).toString();

    const QString csv = dir.filePath(QStringLiteral("r.csv"));
    ASSERT_TRUE(GenerarRpteExcel(csv, l));
    const QByteArray bytes = Leer(csv);
    EXPECT_TRUE(
        bytes.startsWith(QStringLiteral("\uFEFFFolio;Nombre;\r\n12;Envío\r\n13;Tatsusaburō Ḥā 東京\r\n").toUtf8()))
        << bytes.constData();
    EXPECT_TRUE(
        bytes.endsWith((QStringLiteral(" y fue generado el ") + fecha + QStringLiteral(" con QUIRVA9®\r\n")).toUtf8()));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("El reporte se ha generado de manera satisfactoria en:\r\n") + csv);
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Informacion);

    // A print page is written without the message.
    dialogosPrueba().Limpiar();
    const QString htm = dir.filePath(ArchivoImpresion);
    ASSERT_TRUE(GenerarRpteHTML(htm, l, QStringLiteral("Título")));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    const QString pagina = QString::fromUtf8(Leer(htm));
    EXPECT_TRUE(pagina.contains(QStringLiteral("<td class='celda2'>Envío</td>")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("<td class='celda1'>Tatsusaburō Ḥā 東京</td>")));
    const QDate hoy = QDate::fromString(fecha, Qt::ISODate);
    const QRegularExpression pie(QStringLiteral("fué generado el ") + hoy.toString(QStringLiteral("dd/MM/yyyy"))
                                 + QStringLiteral(" a las ([0-2][0-9]):[0-5][0-9]:[0-5][0-9] con"));
    const auto m = pie.match(pagina);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(pagina.right(200));
    const int hora = Valor(QStringLiteral("SELECT extract(hour FROM now())::int")).toInt();
    EXPECT_NEAR(m.captured(1).toInt(), hora, 1);  // 24-hour, as the server counts
}

TEST_F(ReportesBD, UnArchivoQueNoSePuedeEscribirLoDice)
{
    const QString ruta = QStringLiteral("/nonexistent-folder/r.htm");
    EXPECT_FALSE(GenerarRpteHTML(ruta, Lista({}), QStringLiteral("T")));
    EXPECT_FALSE(GenerarRpteExcel(QStringLiteral("/nonexistent-folder/r.csv"), Lista({})));
    const QStringList textos = dialogosPrueba().Textos();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(
        textos[0].startsWith(QStringLiteral("Ocurrió el Error No. 75 al intentar hacer el reporte HTML\r\nMotivo: ")));
    EXPECT_TRUE(textos[0].endsWith(QStringLiteral("\r\n[Rutina. GenerarRpteHTML]")));
    EXPECT_TRUE(textos[1].startsWith(
        QStringLiteral("Ocurrió el Error No. 75 al momento de generar el reporte en Excel.\r\nCausa: ")));
    EXPECT_TRUE(textos[1].endsWith(QStringLiteral("\r\n[Rutina: GenerarRpteExcel]")));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
}
