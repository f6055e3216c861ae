// Copy traceability on the server: which copies are listed, the working-day counts, the
// totals and averages, bound filter values and the failure states.
#include "trazabilidad_fixture.h"

#include "copies/trazabilidad.h"
#include "core/conexion.h"
#include "core/utilidades.h"

#include <functional>

using namespace q9;
using namespace q9::copies;
using q9::pruebas::dialogosPrueba;

namespace {

FiltrosTrazabilidad Marzo()
{
    FiltrosTrazabilidad f;
    f.desde = QDate(2026, 2, 1);
    f.hasta = QDate(2026, 3, 31);
    return f;
}

QStringList Numeros(const ResultadoTrazabilidad &r)
{
    QStringList l;
    for (const FilaTrazabilidad &f : r.filas)
        l << f.numadqui;
    return l;
}

class Trazabilidad : public q9::pruebas::TrazabilidadBD {};

}  // namespace

TEST_F(Trazabilidad, EnviosTotalesYPromedios)
{
    Escenario();
    const ResultadoTrazabilidad r = GenerarTrazabilidad(Marzo());
    ASSERT_EQ(r.estado, EstadoTrazabilidad::Correcto) << qPrintable(r.error);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
    EXPECT_EQ(Numeros(r), QStringList({"A0001", "A0002", "A0003", "B0001"}));
    const FilaTrazabilidad &a = r.filas[0];
    EXPECT_EQ(a.folio, 12);
    EXPECT_EQ(a.analista, QStringLiteral("ana"));
    EXPECT_EQ(a.registro, QDateTime(QDate(2026, 2, 25), QTime(10, 0)));
    EXPECT_EQ(a.diasProcesamiento, 5);  // Mon 23 Feb to Mon 2 Mar
    EXPECT_EQ(a.diasEspera, 4);         // Mon 2 to Fri 6 Mar
    EXPECT_EQ(r.filas[3].diasProcesamiento, 3);
    EXPECT_EQ(r.filas[3].diasEspera, 0);  // not delivered
    EXPECT_FALSE(r.filas[3].entrega.isValid());

    EXPECT_EQ(r.envios, 2);
    EXPECT_EQ(r.totales.diasProcesamiento, 18);
    EXPECT_EQ(r.totales.diasEspera, 4);  // once for shipment 12
    EXPECT_EQ(r.totales.ejemplares, 4);
    EXPECT_DOUBLE_EQ(r.totales.promedioCaptura, 4.5);
    EXPECT_DOUBLE_EQ(r.totales.promedioRecepcion, 2.0);
}

TEST_F(Trazabilidad, PromediosRedondeadosAlPar)
{
    // 3 days over 8 copies is 0.375: two decimals with the half to the even digit, 0.38;
    // 5 over 8 shipments is 0.625, which gives 0.62.
    QList<FilaTrazabilidad> filas(8);
    for (int i = 0; i < 8; ++i) {
        filas[i].folio = i + 1;
        filas[i].diasProcesamiento = i < 3 ? 1 : 0;
        filas[i].diasEspera = i < 5 ? 1 : 0;
    }
    const TotalesTrazabilidad t = TotalizarTrazabilidad(filas, 8);
    EXPECT_DOUBLE_EQ(t.promedioCaptura, 0.38);
    EXPECT_DOUBLE_EQ(t.promedioRecepcion, 0.62);
    EXPECT_EQ(TextoPromedio(0.38), QStringLiteral("0.38"));
    EXPECT_EQ(TextoPromedio(2.0), QStringLiteral("2"));
    EXPECT_EQ(TextoPromedio(4.5), QStringLiteral("4.5"));
}

TEST_F(Trazabilidad, SoloEnviadosDespuesDelRegistroDentroDelRango)
{
    Envio(20);
    // The range: 00:00:00 of the 10th to 23:59:59 of the 12th.
    Copia(1, QStringLiteral("DENTRO1"), 20, QStringLiteral("2026-03-09 09:00"), QStringLiteral("2026-03-10 00:00:00"),
          QStringLiteral("2026-03-13 10:00"));
    Copia(2, QStringLiteral("DENTRO2"), 20, QStringLiteral("2026-03-09 09:00"), QStringLiteral("2026-03-12 23:59:59"),
          QStringLiteral("2026-03-13 10:00"));
    Copia(3, QStringLiteral("ANTES"), 20, QStringLiteral("2026-03-09 09:00"), QStringLiteral("2026-03-09 23:59:59"),
          QStringLiteral("2026-03-13 10:00"));
    Copia(4, QStringLiteral("DESPUES"), 20, QStringLiteral("2026-03-09 09:00"), QStringLiteral("2026-03-13 00:00:00"),
          QStringLiteral("2026-03-13 10:00"));
    // Shipped before (or when) it was registered, not shipped, shipped without a shipment row.
    Copia(5, QStringLiteral("ENVIOPREVIO"), 20, QStringLiteral("2026-03-09 09:00"), QStringLiteral("2026-03-11 10:00"),
          QStringLiteral("2026-03-11 10:00"));
    Copia(6, QStringLiteral("SINENVIO"), 20, QStringLiteral("2026-03-09 09:00"), QStringLiteral("2026-03-11 10:00"),
          {});
    Copia(7, QStringLiteral("SINFILAENVIO"), 21, QStringLiteral("2026-03-09 09:00"), QStringLiteral("2026-03-11 10:00"),
          QStringLiteral("2026-03-12 10:00"));
    FiltrosTrazabilidad f;
    f.desde = QDate(2026, 3, 10);
    f.hasta = QDate(2026, 3, 12);
    const ResultadoTrazabilidad r = GenerarTrazabilidad(f);
    ASSERT_EQ(r.estado, EstadoTrazabilidad::Correcto) << qPrintable(r.error);
    EXPECT_EQ(Numeros(r), QStringList({"DENTRO1", "DENTRO2"}));
    EXPECT_EQ(r.envios, 1);
}

TEST_F(Trazabilidad, FiltrosConValoresLigados)
{
    Escenario();
    struct Caso {
        const char *nombre;
        std::function<void(FiltrosTrazabilidad &)> poner;
        QStringList esperados;
    };
    const Caso casos[] = {
        {"biblioteca 5", [](FiltrosTrazabilidad &f) { f.idbiblioteca = 5; }, {"B0001"}},
        {"numero",
         [](FiltrosTrazabilidad &f) {
             f.todosNumeros = false;
             f.numero = QStringLiteral("A0002");
         },
         {"A0002"}},
        // Compared as typed: blanks around do not match.
        {"numero con blanco",
         [](FiltrosTrazabilidad &f) {
             f.todosNumeros = false;
             f.numero = QStringLiteral(" A0002");
         },
         {}},
        {"numero en blanco",
         [](FiltrosTrazabilidad &f) {
             f.todosNumeros = false;
             f.numero = QStringLiteral("  ");
         },
         {"A0001", "A0002", "A0003", "B0001"}},
        {"numero con apostrofo",
         [](FiltrosTrazabilidad &f) {
             f.todosNumeros = false;
             f.numero = QStringLiteral("a'b");
         },
         {}},
        {"numero ignorado con todos",
         [](FiltrosTrazabilidad &f) { f.numero = QStringLiteral("A0002"); },
         {"A0001", "A0002", "A0003", "B0001"}},
        {"folio",
         [](FiltrosTrazabilidad &f) {
             f.todosFolios = false;
             f.folio = QStringLiteral("015");
         },
         {"B0001"}},
    };
    for (const Caso &c : casos) {
        FiltrosTrazabilidad f = Marzo();
        c.poner(f);
        const ResultadoTrazabilidad r = GenerarTrazabilidad(f);
        EXPECT_EQ(Numeros(r), c.esperados) << c.nombre;
        EXPECT_EQ(r.estado, c.esperados.isEmpty() ? EstadoTrazabilidad::SinFilas : EstadoTrazabilidad::Correcto)
            << c.nombre << ": " << qPrintable(r.error);
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(Trazabilidad, ConsultaFallidaYSinFilas)
{
    Escenario();
    FiltrosTrazabilidad f = Marzo();
    f.todosFolios = false;
    f.folio = QStringLiteral("99999999999999999999");  // beyond bigint
    ResultadoTrazabilidad r = GenerarTrazabilidad(f);
    EXPECT_EQ(r.estado, EstadoTrazabilidad::ErrorEnvios);
    EXPECT_EQ(r.envios, -1);
    EXPECT_FALSE(r.error.isEmpty());

    f = Marzo();
    f.hasta = QDate(2026, 2, 2);
    r = GenerarTrazabilidad(f);
    EXPECT_EQ(r.estado, EstadoTrazabilidad::SinFilas);
    EXPECT_EQ(r.envios, 0);
}

TEST_F(Trazabilidad, CalendarioLeidoUnaVezPorCorrida)
{
    Escenario();
    auto sentencias = [] {
        const long long antes = core::ConexionBD().ContadorSentencias();
        EXPECT_EQ(GenerarTrazabilidad(Marzo()).estado, EstadoTrazabilidad::Correcto);
        return core::ConexionBD().ContadorSentencias() - antes;
    };
    const long long cuatro = sentencias();
    for (int i = 0; i < 6; ++i)
        Copia(10 + i, QStringLiteral("C%1").arg(i), 15, QStringLiteral("2026-03-02 09:00"),
              QStringLiteral("2026-03-03 10:00"), QStringLiteral("2026-03-05 12:00"));
    // Shipment count, listing, server date, holidays: the same with ten rows as with four.
    EXPECT_EQ(cuatro, 4);
    EXPECT_EQ(sentencias(), cuatro);
}

TEST_F(Trazabilidad, FeriadosIlegiblesDejanCerosTrasUnAviso)
{
    Escenario();
    Sql(QStringLiteral("ALTER TABLE prestamo.no_laborables RENAME COLUMN dia TO fecha"));
    const ResultadoTrazabilidad r = GenerarTrazabilidad(Marzo());
    ASSERT_EQ(r.estado, EstadoTrazabilidad::Correcto);
    for (const FilaTrazabilidad &f : r.filas)
        EXPECT_EQ(f.diasProcesamiento + f.diasEspera, 0);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith(QStringLiteral("\r\n\r\nLínea: 5\r\nProc: CalcularDias")));
}

// Working days from reception to shipment around weekends and the holiday of Monday 16
// March, by hand, and as CalcularDias counts them.
struct CasoDias {
    const char *recepcion, *envio;
    int esperado;
    int conSabados;  // the count when Saturdays are working days
};
const CasoDias TablaDias[] = {
    {"2026-03-02", "2026-03-02", 0, 0},    // same working day
    {"2026-03-02", "2026-03-03", 1, 1},    // next working day
    {"2026-03-02", "2026-03-06", 4, 4},    // Monday to Friday
    {"2026-03-06", "2026-03-09", 1, 2},    // Friday to Monday
    {"2026-03-07", "2026-03-07", -1, 0},   // same Saturday
    {"2026-03-08", "2026-03-08", -1, -1},  // same Sunday
    {"2026-03-07", "2026-03-09", 0, 1},    // Saturday to Monday
    {"2026-03-13", "2026-03-17", 1, 2},    // Friday to Tuesday over the holiday
    {"2026-03-16", "2026-03-16", -1, -1},  // the holiday itself
    {"2026-03-16", "2026-03-17", 0, 0},    // holiday to the next day
    {"2026-03-03", "2026-03-02", -1, -1},  // shipped before it was received
    {"2026-02-27", "2026-03-31", 21, 26},  // 22 working days, 27 with Saturdays
};

TEST_F(Trazabilidad, DiasLaborablesComoCalcularDias)
{
    Envio(30);
    int id = 1;
    for (const CasoDias &c : TablaDias) {
        // Registered and shipped on the shipment day, received on the reception day.
        const QString envio = QString::fromLatin1(c.envio);
        Copia(id, QStringLiteral("D%1").arg(id, 2, 10, QLatin1Char('0')), 30,
              QString::fromLatin1(c.recepcion) + QStringLiteral(" 16:30"), envio + QStringLiteral(" 08:00"),
              envio + QStringLiteral(" 09:15"));
        ++id;
    }
    for (const bool sabados : {false, true}) {
        core::config().SabadosLaborables = sabados;
        const ResultadoTrazabilidad r = GenerarTrazabilidad(Marzo());
        ASSERT_EQ(r.filas.size(), std::size(TablaDias));
        for (int i = 0; i < r.filas.size(); ++i) {
            const CasoDias &c = TablaDias[i];
            const QDate a = QDate::fromString(QString::fromLatin1(c.recepcion), Qt::ISODate);
            const QDate b = QDate::fromString(QString::fromLatin1(c.envio), Qt::ISODate);
            EXPECT_EQ(r.filas[i].diasProcesamiento, sabados ? c.conSabados : c.esperado)
                << c.recepcion << " " << c.envio << " sabados " << sabados;
            EXPECT_EQ(r.filas[i].diasProcesamiento,
                      core::CalcularDias(QDateTime(a, QTime(0, 0)), QDateTime(b, QTime(0, 0)), sabados, false, false));
        }
    }
    // With the weekday closing hour at 23:59:59 a start moves to the server day's closing
    // hour: whatever today is, the run counts as CalcularDias does.
    core::config().SabadosLaborables = false;
    core::config().HorarioCierre = QStringLiteral("[23:59:59][12:00:00][12:00:00]");
    const ResultadoTrazabilidad r = GenerarTrazabilidad(Marzo());
    for (int i = 0; i < r.filas.size(); ++i) {
        const QDate a = QDate::fromString(QString::fromLatin1(TablaDias[i].recepcion), Qt::ISODate);
        const QDate b = QDate::fromString(QString::fromLatin1(TablaDias[i].envio), Qt::ISODate);
        EXPECT_EQ(r.filas[i].diasProcesamiento,
                  core::CalcularDias(QDateTime(a, QTime(0, 0)), QDateTime(b, QTime(0, 0)), false, false, false))
            << TablaDias[i].recepcion << " " << TablaDias[i].envio;
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
}
