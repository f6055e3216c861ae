/*
 * Checks the general helpers: Roman numerals, opening hours, regional settings, day counts, files,
 * program launches and widgets. Message boxes, launched programs and folder choices go through the
 * shared recorder dialogosPrueba(), which tests read afterwards or load with answers beforehand.
 * The settings in config() are shared too, so the fixtures that change them reset them on the way
 * out. The day counts need the database, because holidays come from a table there.
 */
#include "core/archivos.h"
#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/ui/listview.h"
#include "core/ui/utilidades_ui.h"
#include "core/utilidades.h"
#include "support/base_datos_prueba.h"
#include "support/lista_prueba.h"
#include "support/dialogos_prueba.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace q9::core;
using q9::pruebas::dialogosPrueba;

namespace {

struct CasoRomano {
    long numero;
    const char *romano;
};
class RomanoTest : public ::testing::TestWithParam<CasoRomano> {};
TEST_P(RomanoTest, Escribe) { EXPECT_EQ(NumeroARomano(GetParam().numero), QString::fromLatin1(GetParam().romano)); }
// 1994 splits into M, CM, XC and IV. Past 3999 the M is simply repeated, so 4000 is "MMMM". Zero
// gives the text "-1" and a negative number gives empty text, so callers must not expect a numeral
// for either.
INSTANTIATE_TEST_SUITE_P(Casos, RomanoTest,
                         ::testing::Values(CasoRomano{1994, "MCMXCIV"}, CasoRomano{4, "IV"}, CasoRomano{4000, "MMMM"},
                                           CasoRomano{0, "-1"}, CasoRomano{-3, ""}, CasoRomano{3999, "MMMCMXCIX"},
                                           CasoRomano{49, "XLIX"}, CasoRomano{1, "I"}));

// Settings are global, so they are reset before and after each test; otherwise these hours would
// reach later tests.
class HorasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciarConfiguracion();
        config().HorarioApertura = QStringLiteral("[07:00:00][07:00:00][07:00:00]");
        config().HorarioCierre = QStringLiteral("[23:59:59][23:59:59][23:59:59]");
    }
    void TearDown() override { ReiniciarConfiguracion(); }
};

TEST_F(HorasTest, HoraDelDiaPorTipoYDia)
{
    EXPECT_EQ(HoraDelDia(QStringLiteral("APERTURA"), QStringLiteral("7")), "07:00:00");
    EXPECT_EQ(HoraDelDia(QStringLiteral("CIERRE"), QStringLiteral("1")), "23:59:59");
    // Three different hours show which slot each day takes: the first is for weekdays, the second
    // for Saturday (day 7) and the third for Sunday (day 1). Day 2 is Monday and so reads
    // 08:00:00.
    config().HorarioApertura = QStringLiteral("[08:00:00][09:00:00][10:00:00]");
    config().HorarioCierre = QStringLiteral("[20:00:00][14:00:00][12:00:00]");
    EXPECT_EQ(HoraDelDia(QStringLiteral("APERTURA"), QStringLiteral("2")), "08:00:00");
    EXPECT_EQ(HoraDelDia(QStringLiteral("APERTURA"), QStringLiteral("7")), "09:00:00");
    EXPECT_EQ(HoraDelDia(QStringLiteral("APERTURA"), QStringLiteral("1")), "10:00:00");
    // The kind is compared with case, so lower-case "apertura" reads the Sunday slot of the
    // closing hours.
    EXPECT_EQ(HoraDelDia(QStringLiteral("apertura"), QStringLiteral("1")), "12:00:00");  // any other kind: closing
    // A full date, with slashes or dashes, is accepted in place of a day number and reduced to its
    // weekday.
    EXPECT_EQ(HoraDelDia(QStringLiteral("CIERRE"), QStringLiteral("2024/06/01")), "14:00:00");  // a Saturday
    EXPECT_EQ(HoraDelDia(QStringLiteral("CIERRE"), QStringLiteral("2024-06-03")), "20:00:00");  // a Monday
}

TEST(Regional, EspanolDeMexico)
{
    EXPECT_EQ(LocaleRegional().name(), "es_MX");
    EXPECT_EQ(GetWindowsRegionalSettings(QStringLiteral("sShortDate")),
              LocaleRegional().dateFormat(QLocale::ShortFormat));
    EXPECT_EQ(GetWindowsRegionalSettings(QStringLiteral("sDecimal")), ".");
    EXPECT_EQ(GetWindowsRegionalSettings(QStringLiteral("sDate")), "/");
    // Emptied first so that the single box counted below can only come from the unknown setting
    // name.
    dialogosPrueba().Limpiar();
    EXPECT_EQ(GetWindowsRegionalSettings(QStringLiteral("sNoExiste")), "");
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Critico);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith("\r\nEn línea 2 de la función GetWindowsRegionalSettings"));
    // Leaves no box behind for later tests that expect none.
    dialogosPrueba().Limpiar();
}

class CalcularDiasTest : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it must be
        // checked here before any SQL is sent.
        if (IsSkipped() || HasFatalFailure())
            return;
        config().HorarioApertura = QStringLiteral("[07:00:00][07:00:00][07:00:00]");
        config().HorarioCierre = QStringLiteral("[23:59:59][23:59:59][23:59:59]");
        // Holidays already in the table would change the counts; each test starts with none and
        // adds its own.
        Sql("DELETE FROM prestamo.no_laborables");
    }
    void TearDown() override
    {
        ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }
    // The texts carry no offset, so they are read as local time.
    static QDateTime F(const char *t) { return QDateTime::fromString(QString::fromLatin1(t), Qt::ISODate); }
};

// The two weekend flags say whether those days count, and horas asks for hours instead of days.
// The field nombre becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores.
struct CasoDias {
    const char *nombre;
    const char *inicio;
    const char *fin;
    bool sabados, domingos, horas;
    int esperado;
};
// The fixture already derives from a plain test class, so the parameter comes in through
// WithParamInterface rather than TestWithParam.
class CalcularDiasCasos : public CalcularDiasTest, public ::testing::WithParamInterface<CasoDias> {};
TEST_P(CalcularDiasCasos, Cuenta)
{
    // Inserted for every case, but only FeriadoSeSalta spans it: 13, 14 and 15 May are three days,
    // less the holiday, which leaves 2.
    Sql("INSERT INTO prestamo.no_laborables (dia) VALUES ('2024-05-14')");  // a Tuesday
    const CasoDias &c = GetParam();
    EXPECT_EQ(CalcularDias(F(c.inicio), F(c.fin), c.sabados, c.domingos, c.horas), c.esperado);
    // A failed query is reported in a box, so an empty list shows that the count did not come from
    // an error path.
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
}
// With Saturdays counted, Friday, Saturday and Monday make 3, less one for the earlier end hour:
// 2. An end at midnight belongs to the day before, so 6 May 00:00 to 7 May 00:00 is 1 day. An end
// before the start gives -1, even by one second.
INSTANTIATE_TEST_SUITE_P(
    Casos, CalcularDiasCasos,
    ::testing::Values(
        // Friday 10:00 to Monday 09:00: Friday and Monday, less one as 09:00 is before 10:00.
        CasoDias{"ViernesALunes", "2024-05-03T10:00:00", "2024-05-06T09:00:00", false, false, false, 1},
        CasoDias{"ConSabados", "2024-05-03T10:00:00", "2024-05-06T09:00:00", true, false, false, 2},
        CasoDias{"ConFinDeSemana", "2024-05-03T10:00:00", "2024-05-06T09:00:00", true, true, false, 3},
        CasoDias{"MismoDia", "2024-05-06T09:00:00", "2024-05-06T17:00:00", false, false, false, 1},
        // 899 minutes from 09:00 to the closing hour 23:59:59: 14 hours and one more.
        CasoDias{"MismoDiaHoras", "2024-05-06T09:00:00", "2024-05-06T17:00:00", false, false, true, 15},
        CasoDias{"FeriadoSeSalta", "2024-05-13T10:00:00", "2024-05-15T11:00:00", false, false, false, 2},
        CasoDias{"MediaNocheEsFinDelDia", "2024-05-06T00:00:00", "2024-05-07T00:00:00", false, false, false, 1},
        CasoDias{"FinAntesDelInicio", "2024-05-06T10:00:00", "2024-05-06T09:59:59", true, true, false, -1}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(CalcularDiasTest, UnaSolaConsultaDeFeriadosYNingunaSiElFinEsAnterior)
{
    const long long c0 = ConexionBD().ContadorSentencias();
    EXPECT_EQ(CalcularDias(F("2024-05-06T10:00:00"), F("2024-05-01T10:00:00"), false, false, false), -1);
    // The reversed range is turned down before any statement is sent.
    EXPECT_EQ(ConexionBD().ContadorSentencias(), c0);
    CalcularDias(F("2024-05-06T10:00:00"), F("2024-05-07T10:00:00"), false, false, false);
    // Measured from c0, which is still right because the reversed call added nothing.
    const long long corto = ConexionBD().ContadorSentencias() - c0;
    const long long c1 = ConexionBD().ContadorSentencias();
    CalcularDias(F("2020-01-01T10:00:00"), F("2024-05-07T10:00:00"), false, false, false);
    // More than four years cost as many statements as two days, so the holidays are not queried
    // day by day.
    EXPECT_EQ(ConexionBD().ContadorSentencias() - c1, corto);
}

TEST_F(CalcularDiasTest, HoyCierraALaHoraDelFin)
{
    // Today is taken from the server. Both weekend flags are on below so that the result holds
    // whatever day the test runs.
    const QDate hoy = QDate::fromString(Valor("SELECT current_date").toString(), Qt::ISODate);
    // When the day is today, counting stops at the given end rather than at closing time: 90
    // minutes are one full hour and one more, 2. Up to 23:59:59 it would be 15.
    EXPECT_EQ(CalcularDias(QDateTime(hoy, QTime(9, 0)), QDateTime(hoy, QTime(10, 30)), true, true, true), 2);
}

TEST_F(CalcularDiasTest, FallaDeLaTablaDeFeriados)
{
    // Renaming the table makes the holiday query fail. The name is put back before any check, so a
    // failed assertion cannot leave the table missing.
    Sql("ALTER TABLE prestamo.no_laborables RENAME TO no_laborables_x");
    const int r = CalcularDias(F("2024-05-06T10:00:00"), F("2024-05-07T10:00:00"), false, false, false);
    Sql("ALTER TABLE prestamo.no_laborables_x RENAME TO no_laborables");
    // A database error returns 0, distinct from the -1 of a reversed range, and the box carries
    // the details.
    EXPECT_EQ(r, 0);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Error -2147467259");
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Critico);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith("\r\n\r\nLínea: 5\r\nProc: CalcularDias"));
}

TEST(Archivos, BuscarParametroYExisteArchivo)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("config.dat"));
    // The leftover entry proves that the list is emptied even when the file cannot be read.
    QStringList lineas{QStringLiteral("sobra")};
    EXPECT_EQ(BuscarParametroEnArchivo(ruta, lineas, QStringLiteral("PRINTER")), -2);
    EXPECT_TRUE(lineas.isEmpty());
    EXPECT_FALSE(ExisteArchivo(ruta));
    {
        // The inner block closes the file before it is examined; it exists but has no lines.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(ExisteArchivo(ruta));
    // A backslash separator and a wildcard are both understood, while a folder or an empty path
    // does not count as a file.
    EXPECT_TRUE(ExisteArchivo(dir.path() + QStringLiteral("\\*.dat")));
    EXPECT_FALSE(ExisteArchivo(dir.path()));
    EXPECT_FALSE(ExisteArchivo(QString()));
    // An empty file gives the same -2 as a missing one; -1 is kept for a file with lines but no
    // match.
    EXPECT_EQ(BuscarParametroEnArchivo(ruta, lineas, QStringLiteral("PRINTER")), -2);
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written as raw Latin-1 with CRLF, so the reader must decode the byte F1 as ñ and drop
        // the line ends.
        f.write("PRINTER_FONT=3\r\nNUEVA_PRINTER=Ca\xF1on\r\nPRINTER=Otra\r\n");
    }
    // The name must be followed by "=", which rules out PRINTER_FONT, but it may sit inside a
    // longer name. So NUEVA_PRINTER at index 1 is found ahead of the exact PRINTER at index 2.
    EXPECT_EQ(BuscarParametroEnArchivo(ruta, lineas, QStringLiteral("PRINTER")), 1);
    EXPECT_EQ(lineas, QStringList({"PRINTER_FONT=3", "NUEVA_PRINTER=Cañon", "PRINTER=Otra"}));
    // The name and its "=" are cut out of the line wherever they stand, and what precedes them
    // stays in the value.
    EXPECT_EQ(ValorParametro(lineas[1], QStringLiteral("PRINTER")), "NUEVA_Cañon");
    EXPECT_EQ(BuscarParametroEnArchivo(ruta, lineas, QStringLiteral("PRINTER_FONT")), 0);
    EXPECT_EQ(BuscarParametroEnArchivo(ruta, lineas, QStringLiteral("OTRA")), -1);
}

TEST(Utilidades, AgregarLineaArchivoEscribeLatin1ConCRLF)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("bitacora.txt"));
    AgregarLineaArchivo(ruta, QStringLiteral("año 1"));
    AgregarLineaArchivo(ruta, QStringLiteral("línea 2"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The second call appended to the file the first one created. Each accented letter takes one
    // byte.
    EXPECT_EQ(f.readAll(), QByteArray("a\xF1o 1\r\nl\xEDnea 2\r\n"));
}

TEST(Utilidades, AgregarLineaArchivoCallaSiNoHayCarpeta)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("no/existe/x.txt"));
    AgregarLineaArchivo(ruta, QStringLiteral("x"));
    // The missing folder is not created, and the failure shows no box.
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST(Utilidades, ExecuteWScriptPasaLosArgumentosSinShell)
{
    // Arguments travel as a list, so the one with blanks and a semicolon must arrive whole and not
    // be split or interpreted.
    ExecuteWScript(QStringLiteral("/usr/bin/actualizador"), {QStringLiteral("/m:5"), QStringLiteral("a b; rm -rf x")},
                   true);
    ASSERT_EQ(dialogosPrueba().programas.size(), 1);
    EXPECT_EQ(dialogosPrueba().programas[0].first, QStringLiteral("/usr/bin/actualizador"));
    EXPECT_EQ(dialogosPrueba().programas[0].second, QStringList({"/m:5", "a b; rm -rf x"}));
}

TEST(Utilidades, EliminarArchivo)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("borrar.txt"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(EliminarArchivo(ruta));
    EXPECT_FALSE(QFile::exists(ruta));
}

TEST(Utilidades, SeleccionarCarpetaDevuelveVacioAlCancelar)
{
    // Only one answer is queued; the second call finds the queue empty, which acts as a cancel.
    dialogosPrueba().archivos.enqueue(QStringLiteral("/srv/novedades"));
    EXPECT_EQ(SeleccionarCarpeta(QStringLiteral("Carpeta")), "/srv/novedades");
    EXPECT_EQ(SeleccionarCarpeta(QStringLiteral("Carpeta")), "");
}

TEST(Utilidades, HabilitarControlesRespetaLasVentanasPropias)
{
    QWidget ventana;
    auto *boton = new QPushButton(&ventana);
    auto *texto = new QLineEdit(&ventana);
    auto *accion = new QAction(&ventana);
    // A child that is neither widget nor action must be passed over without trouble.
    new QObject(&ventana);
    // A window it owns (the settings dialog opened over it) keeps its controls usable.
    auto *dialogo = new QDialog(&ventana);
    auto *botonDialogo = new QPushButton(dialogo);
    // Controls are switched off one by one while the window itself stays enabled. The walk must
    // also stop at the owned dialog, or its button would be disabled as well.
    HabilitarControles(&ventana, false);
    EXPECT_FALSE(boton->isEnabled());
    EXPECT_FALSE(texto->isEnabled());
    EXPECT_FALSE(accion->isEnabled());
    EXPECT_TRUE(ventana.isEnabled());
    EXPECT_TRUE(dialogo->isEnabled());
    EXPECT_TRUE(botonDialogo->isEnabled());
    HabilitarControles(&ventana, true);
    EXPECT_TRUE(boton->isEnabled());
    EXPECT_TRUE(texto->isEnabled());
    EXPECT_TRUE(accion->isEnabled());
}

TEST(Utilidades, EstaCargadoFormularioPorNombreExacto)
{
    QWidget ventana;
    ventana.setObjectName(QStringLiteral("G1FI_3"));
    // The window is never shown: existing with that object name is enough, and case matters.
    EXPECT_TRUE(EstaCargadoFormulario(QStringLiteral("G1FI_3")));
    EXPECT_FALSE(EstaCargadoFormulario(QStringLiteral("g1fi_3")));
    EXPECT_FALSE(EstaCargadoFormulario(QStringLiteral("G1FI_0")));
}

TEST(ListView, OrdenaPorEtiquetasYBuscaNumeros)
{
    QTreeWidget lista;
    lista.setColumnCount(2);
    // Each row holds the two column texts and then the tag for the second column. Tags are padded
    // with zeros so that comparing them as text gives numeric order.
    const char *filas[][3] = {{"b", "10", "010"}, {"C", "9", "009"}, {"a", "100", "100"}, {"d", "x", "000"}};
    for (const auto &f : filas) {
        auto *item = new QTreeWidgetItem(&lista, {QString::fromLatin1(f[0]), QString::fromLatin1(f[1])});
        item->setData(1, RolEtiqueta, QString::fromLatin1(f[2]));
    }
    auto columna = [&](int c) { return q9::pruebas::TextosColumna(&lista, c); };
    OrdenarListView(&lista, 1);
    EXPECT_EQ(columna(1), QStringList({"x", "9", "10", "100"}));  // by the tags; texts unchanged
    // Sorting the same column again turns the order round, and the header item keeps the
    // direction, -1 for descending.
    OrdenarListView(&lista, 1);
    EXPECT_EQ(columna(1), QStringList({"100", "10", "9", "x"}));
    EXPECT_EQ(lista.headerItem()->data(1, RolEtiqueta).toInt(), -1);
    OrdenarListView(&lista, 0);
    // Column 0 has no tags, so its texts are compared, ignoring case: "C" falls between "b" and
    // "d".
    EXPECT_EQ(columna(0), QStringList({"a", "b", "C", "d"}));  // its own stored direction: ascending
    OrdenarListView(&lista, 1);
    EXPECT_EQ(columna(1), QStringList({"100", "10", "9", "x"}));  // column 1 keeps its descending tag

    QString texto = QStringLiteral("basura");
    // Positions count from 1 in the current order 100, 10, 9, x, so 9 is third. The text argument
    // is overwritten with an empty string.
    EXPECT_EQ(BuscarValorEnListView(9, 1, &lista, texto), 3);
    EXPECT_EQ(texto, "");
    // Text that is no number reads as zero, so searching for 0 stops at "x". No match, or an empty
    // list, gives -1.
    EXPECT_EQ(BuscarValorEnListView(0, 1, &lista, texto), 4);
    EXPECT_EQ(BuscarValorEnListView(7, 1, &lista, texto), -1);
    QTreeWidget vacia;
    EXPECT_EQ(BuscarValorEnListView(0, 0, &vacia, texto), -1);
}

}  // namespace
