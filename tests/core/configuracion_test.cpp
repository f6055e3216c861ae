/*
 * Runs the loading and saving of QUIRVA's settings against a real PostgreSQL test database and
 * checks the results in three places: the shared `config()` object, the rows of
 * `config_quirva.configuracion` and the dialog boxes recorded by `dialogosPrueba()`. A typical
 * test inserts key rows, calls `CargarConfiguracion()` and then reads those places. Some tests
 * also use a `config.dat` file, the stored connection settings or the local data folder. Two more
 * save the same key from several connections at once. Since `config()` and `sesion()` outlive a
 * single test, the fixture resets the settings before and after each one.
 */
#include "core/archivos.h"
#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace q9::core;
using q9::pruebas::dialogosPrueba;

namespace {

class ConfiguracionTest : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        // The base prepares the database first. If it skipped or failed, the SQL below must not
        // run, hence the early return.
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ReiniciarConfiguracion();
        Sql("DELETE FROM config_quirva.configuracion");
        // Type 'P' rows are the customised capture formats. One left behind would turn an expected
        // "LIBROS - Default" into "LIBROS - Personalizado".
        Sql("DELETE FROM config_quirva.formatoscaptura WHERE tipoformato = 'P'");
    }
    void TearDown() override
    {
        ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }
    // Adds a row without looking for an existing one, so two calls with the same key leave two
    // rows; some tests depend on that. Dollar quoting lets keys and values carry apostrophes and
    // backslashes unescaped, but neither may contain `$q$`. Both texts go in through a single
    // `arg` call, so a "%2" inside the key is not replaced by the value.
    void Llave(const QString &llave, const QString &valor)
    {
        Sql(QStringLiteral("INSERT INTO config_quirva.configuracion (descripcion, valor) VALUES ($q$%1$q$, $q$%2$q$)")
                .arg(llave, valor));
    }
    // Counts by title, so boxes raised for other reasons do not alter the number.
    int CajasDeCarga() const
    {
        return dialogosPrueba().Titulos().count(QStringLiteral("Error al cargar datos de configuración"));
    }
};

TEST_F(ConfiguracionTest, TablaVaciaDaLosValoresDeLlaveAusenteYAvisaUnaVez)
{
    // Values of an earlier load are overwritten by the missing-key ones.
    config().SabadosLaborables = true;
    config().UsarWord = true;
    config().ImpresoraPOS = false;
    config().BusquedaTextoCompleto = QStringLiteral("1");
    CargarConfiguracion();

    // One box is expected although many keys are absent. Error 9 comes from the missing
    // WORD_FUENTE: the next test adds only that key and gets no box.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const auto &caja = dialogosPrueba().cajas.first();
    EXPECT_EQ(caja.titulo, "Error al cargar datos de configuración");
    EXPECT_EQ(caja.icono, Icono::Critico);
    EXPECT_TRUE(caja.texto.startsWith("Error 9 en la línea 32 en función \"Configuración QUIRVA\"\r\n"))
        << qPrintable(caja.texto);

    const ConfiguracionSesion &c = config();
    const bool falsas[] = {c.SabadosLaborables,
                           c.DomingosLaborables,
                           c.ImpresionDoble,
                           c.TktPrestamoExterno,
                           c.TktPrestamoInterno,
                           c.TktDevolucionExterna,
                           c.TktDevolucionExtemporanea,
                           c.TktDevolucionInterna,
                           c.TktMulta,
                           c.TktActivo,
                           c.FolioPrestamo,
                           c.FolioDevolucion,
                           c.AlertaActiva,
                           c.UsarWord,
                           c.MostrarUltimaConsulta,
                           c.EnPerfilRestrictivo,
                           c.EnPerfilBasico,
                           c.ActualizarTipos,
                           c.NormalizarIdEjemplar,
                           c.NormalizarIdBiblio,
                           c.Biometricos,
                           c.ActualizarMaterial,
                           c.Actualizar260};
    for (bool b : falsas)
        EXPECT_FALSE(b);
    // Set to false before the load, so true here proves that the load wrote the missing-key value.
    EXPECT_TRUE(c.ImpresoraPOS);
    EXPECT_TRUE(c.SICEUC);           // False only for "0"
    EXPECT_TRUE(c.SecuenciaFichas);  // True unless "1"
    EXPECT_EQ(c.ImpresoraFuente, 1);
    EXPECT_EQ(c.ImpresoraInterlineado, 20);
    EXPECT_EQ(c.ImpresoraLineasFinal, 0);
    EXPECT_EQ(c.ImpresoraAnchoLinea, 40);
    EXPECT_EQ(c.WordReporte, 0);
    EXPECT_EQ(c.WordFuente, "");
    EXPECT_EQ(c.WordTamanoFuente, 0);
    EXPECT_EQ(c.BusquedaTextoCompleto, "");
    // The keys after the failing one were loaded too.
    EXPECT_EQ(c.HorarioApertura, "[07:00:00][07:00:00][07:00:00]");
    EXPECT_EQ(c.HorarioCierre, "[23:59:59][23:59:59][23:59:59]");
    EXPECT_EQ(c.ColeccionGlobal, "500 - Colección");
    EXPECT_EQ(c.NombreFormatoActual, "LIBROS - Default");
    // The load also writes to the table: the default collection is stored when its row is absent.
    EXPECT_EQ(Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'COLECCION_GLOBAL'").toString(),
              "500 - Colección");
}

TEST_F(ConfiguracionTest, SoloWordFuenteCargaHastaElFinal)
{
    // The value is split at the slash: "Arial/10" gives the font "Arial" and the size 10.
    Llave("WORD_FUENTE", "Arial/10");
    CargarConfiguracion();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
    const ConfiguracionSesion &c = config();
    EXPECT_EQ(c.WordFuente, "Arial");
    EXPECT_EQ(c.WordTamanoFuente, 10);
    EXPECT_TRUE(c.SICEUC);
    EXPECT_TRUE(c.SecuenciaFichas);
    EXPECT_EQ(c.HorarioApertura, "[07:00:00][07:00:00][07:00:00]");
    EXPECT_EQ(c.ColeccionGlobal, "500 - Colección");
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.configuracion WHERE descripcion = 'COLECCION_GLOBAL' "
                    "AND valor = '500 - Colección'")
                  .toInt(),
              1);
    EXPECT_EQ(c.NombreFormatoActual, "LIBROS - Default");
    // A second load finds the collection row and writes nothing.
    CargarConfiguracion();
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.configuracion WHERE descripcion = 'COLECCION_GLOBAL'").toInt(),
              1);
}

// Each malformed key is reported and keeps its missing-key value, while the keys after it still
// load. The errors are gathered into a single box with one entry per failure.
TEST_F(ConfiguracionTest, LlavesMalasConservanSuValorAusenteYLaCargaSigue)
{
    // No "æ" separates a number from a text, so both mail fields stay at 0 and empty, reported as
    // error 5.
    Llave("CORREO", "abc");
    Llave("WORD_FUENTE", "Arial");
    // Two kinds of bad number: 300 does not fit the font field and gives error 6, while "x" is no
    // number and gives error 13. The fields stay at 1 and 20.
    Llave("IMPRESORA_FUENTE", "300");
    Llave("IMPRESORA_INTERLINEADO", "x");
    Llave("ARCHIVOSCOMPARTIDOS", "/srv/quirva/");
    Llave("ANA_FULLTEXTSEARCH", "1");
    Llave("ANA_VISIBILIDAD_FICHAS", "1");
    CargarConfiguracion();

    ASSERT_EQ(CajasDeCarga(), 1);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const QString texto = dialogosPrueba().cajas.first().texto;
    EXPECT_TRUE(texto.contains("Error 5 en la línea 5 "));
    EXPECT_TRUE(texto.contains("Error 6 en la línea 10 "));
    EXPECT_TRUE(texto.contains("Error 13 en la línea 11 "));
    EXPECT_TRUE(texto.contains("Error 9 en la línea 32 "));
    const ConfiguracionSesion &c = config();
    EXPECT_EQ(c.CorreoNumero, 0);
    EXPECT_EQ(c.CorreoTexto, "");
    EXPECT_EQ(c.ImpresoraFuente, 1);
    EXPECT_EQ(c.ImpresoraInterlineado, 20);
    EXPECT_EQ(c.WordFuente, "");
    // One key fills both folder fields.
    EXPECT_EQ(c.CarpetaTrabajo, "/srv/quirva/");
    EXPECT_EQ(c.RutaArchivosCompartidos, "/srv/quirva/");
    EXPECT_EQ(c.BusquedaTextoCompleto, "1");
    EXPECT_EQ(c.VisibilidadFichas, "1");
}

TEST_F(ConfiguracionTest, ConversionesDeLasLlaves)
{
    Llave("WORD_FUENTE", "Courier New/12");
    // The "æ" divides the value: 5 goes to `CorreoNumero` and "abc" to `CorreoTexto`.
    Llave("CORREO", "5æabc");
    // The two hours are treated differently. The opening hour is kept as stored, "08:00:00", while
    // the closing hour is repeated in brackets three times, giving
    // "[20:00:00][20:00:00][20:00:00]".
    Llave("HORA_APERTURA", "08:00:00");
    Llave("HORA_CIERRE", "20:00:00");
    // User names stand between bars. With "luis" in session the basic list matches and the
    // restrictive one, which holds only "ana", does not.
    Llave("PERFIL_BASICO", "|ana|luis|");
    Llave("PERFIL_RESTRICTIVO", "|ana|");
    Llave("SECUENCIA_FICHAS", "1");
    Llave("SICEUC", "0");
    Llave("IMPRESORA_POS", "1");
    // For this flag any text is not enough to go by "1" alone: "3" turns it on, and the "0" of the
    // next key turns its flag off.
    Llave("FOLIO_PRESTAMO", "3");
    Llave("FOLIO_DEVOLUCION", "0");
    // A stored 2 is not kept: the field is expected to be 0 after the load.
    Llave("WORD_REPORTE", "2");
    Llave("IMPRESORA_ANCHO_LINEA", "80");
    Llave("COLECCION_GLOBAL", "7 - General");
    Llave("BIOMETRICS", "1");  // without a reader it is turned off
    Llave("INSTITUCION", "Universidad");
    Llave("ANA_UPDATE_TAG773v2", "1");
    sesion().UsuarioSesion = QStringLiteral("luis");
    CargarConfiguracion();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
    // A reference, not a copy, so the check after the second load sees the new values through it.
    ConfiguracionSesion &c = config();
    EXPECT_EQ(c.WordFuente, "Courier New");
    EXPECT_EQ(c.WordTamanoFuente, 12);
    EXPECT_EQ(c.CorreoNumero, 5);
    EXPECT_EQ(c.CorreoTexto, "abc");
    EXPECT_EQ(c.HorarioApertura, "08:00:00");
    EXPECT_EQ(c.HorarioCierre, "[20:00:00][20:00:00][20:00:00]");
    EXPECT_TRUE(c.EnPerfilBasico);
    EXPECT_FALSE(c.EnPerfilRestrictivo);
    EXPECT_FALSE(c.SecuenciaFichas);
    EXPECT_FALSE(c.SICEUC);
    EXPECT_TRUE(c.ImpresoraPOS);
    EXPECT_TRUE(c.FolioPrestamo);
    EXPECT_FALSE(c.FolioDevolucion);
    EXPECT_EQ(c.WordReporte, 0);
    EXPECT_EQ(c.ImpresoraAnchoLinea, 80);
    EXPECT_EQ(c.ColeccionGlobal, "7 - General");
    EXPECT_FALSE(c.Biometricos);
    EXPECT_EQ(c.NombreInstitucion, "Universidad");
    EXPECT_EQ(c.InstitucionReportes, "Universidad");
    EXPECT_EQ(c.ActualizacionTag773, "1");

    // "lu" is only the beginning of "luis". Names must match whole, so the second load turns the
    // profile off.
    sesion().UsuarioSesion = QStringLiteral("lu");
    CargarConfiguracion();
    EXPECT_FALSE(c.EnPerfilBasico);
}

// One catalogue value, whether a customised format row exists for LIBROS, and the format name
// expected from both.
struct CasoFormato {
    const char *catalogo;
    bool personalizado;
    const char *esperado;
};
class FormatoActualTest : public ConfiguracionTest, public ::testing::WithParamInterface<CasoFormato> {};

TEST_P(FormatoActualTest, NombraElFormatoActivo)
{
    Llave("WORD_FUENTE", "Arial/10");
    Llave("CATALOGOLIBROS", QString::fromUtf8(GetParam().catalogo));
    // The false cases need no cleaning here, because `SetUp` has already deleted the type 'P'
    // rows.
    if (GetParam().personalizado)
        Sql("INSERT INTO config_quirva.formatoscaptura (idformato, clave, tipomaterial, tipoformato) "
            "VALUES (100, 'LIBROS', 1, 'P')");
    CargarConfiguracion();
    EXPECT_EQ(config().NombreFormatoActual, QString::fromUtf8(GetParam().esperado));
}
// The bracketed number is dropped and the rest names the format: "[002]TESIS" gives "TESIS -
// Default". An unknown name falls back to LIBROS, and so does one with quotes and SQL words in it.
// The first two cases differ only in the customised row, which decides the suffix.
INSTANTIATE_TEST_SUITE_P(Casos, FormatoActualTest,
                         ::testing::Values(CasoFormato{"[001]LIBROS", true, "LIBROS - Personalizado"},
                                           CasoFormato{"[001]LIBROS", false, "LIBROS - Default"},
                                           CasoFormato{"[002]TESIS", false, "TESIS - Default"},
                                           CasoFormato{"[001]NOHAY", false, "LIBROS - Default"},
                                           CasoFormato{"[001]LIBROS' OR 'x'='x", false, "LIBROS - Default"},
                                           CasoFormato{"LIBROS", false, "LIBROS - Default"}));

// Printer lines in `config.dat` are applied over the values of the table, with their own limits. A
// width of 10 is raised to 20, and a line feed of 300 is refused, leaving the 4 that came from
// IMPRESORA_LINEAS_FINAL.
TEST_F(ConfiguracionTest, LineasDeImpresoraDeConfigDat)
{
    const QString carpeta = CarpetaDatosUsuario();
    ASSERT_FALSE(carpeta.isEmpty());
    const QString ruta = carpeta + QStringLiteral("/config.dat");
    {
        // The inner block closes the file, which flushes it to disk before the load reads it.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("XPRINTER=Etiquetas\r\nPRINTER_FONT=3\r\nPRINTER_POS=0\r\nPRINTER_LINEWIDTH=10\r\n"
                "PRINTER_LINEFEED=300\r\n");
    }
    Llave("WORD_FUENTE", "Arial/10");
    Llave("IMPRESORA_LINEAS_FINAL", "4");
    // The computer name becomes the server part of the printer's network path, because the line
    // gives a bare printer name.
    qputenv("ComputerName", "EQUIPO1");
    CargarConfiguracion();
    // Variable and file are removed before any check, so a failed assertion cannot leave them to
    // affect later tests.
    qunsetenv("ComputerName");
    QFile::remove(ruta);
    // "PRINTER=" stands inside "XPRINTER=": that line is the printer's.
    EXPECT_EQ(config().Impresora, "\\\\EQUIPO1\\XEtiquetas");
    EXPECT_EQ(config().ImpresoraFuente, 3);
    EXPECT_FALSE(config().ImpresoraPOS);
    EXPECT_EQ(config().ImpresoraAnchoLinea, 20);
    EXPECT_EQ(config().ImpresoraLineasFinal, 4);  // 300 is reported and not taken
    ASSERT_EQ(CajasDeCarga(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas.first().texto.startsWith("Error 6 en la línea 13 "));
}

TEST_F(ConfiguracionTest, LineasDeImpresoraNoNumericasYSinAncho)
{
    const QString carpeta = CarpetaDatosUsuario();
    ASSERT_FALSE(carpeta.isEmpty());
    const QString ruta = carpeta + QStringLiteral("/config.dat");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // This printer already has a network path, so it must be taken unchanged, with no computer
        // name put before it.
        f.write("PRINTER=\\\\SRV\\Tickets\r\nPRINTER_FONT=abc\r\nPRINTER_LINESPACE=\r\n");
    }
    Llave("WORD_FUENTE", "Arial/10");
    Llave("IMPRESORA_FUENTE", "2");
    // Below the 20 that the previous test expects as a minimum; that minimum acts only on a width
    // read from the file.
    Llave("IMPRESORA_ANCHO_LINEA", "10");
    CargarConfiguracion();
    QFile::remove(ruta);
    EXPECT_EQ(config().Impresora, "\\\\SRV\\Tickets");
    EXPECT_EQ(config().ImpresoraFuente, 2);        // "0abc" is no number: reported, not taken
    EXPECT_EQ(config().ImpresoraInterlineado, 0);  // an empty value reads as "0"
    EXPECT_EQ(config().ImpresoraAnchoLinea, 10);   // no width line: nothing to raise
    ASSERT_EQ(CajasDeCarga(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas.first().texto.startsWith("Error 13 en la línea 13 "))
        << qPrintable(dialogosPrueba().cajas.first().texto);
}

TEST_F(ConfiguracionTest, GuardarLlaveAusenteActualizaEInserta)
{
    // Apostrophes, backslashes and a final backslash followed by a quote: the text must come back
    // from the table exactly as given.
    const QString valor = QStringLiteral("C:\\Quirva\\it's 'x' \\'");
    // The counter is read before and after, so the difference is the number of statements the save
    // sent.
    const long long antes = ConexionBD().ContadorSentencias();
    EXPECT_TRUE(GuardarValorConfiguracion(valor, QStringLiteral("LLAVE_NUEVA")));
    EXPECT_EQ(ConexionBD().ContadorSentencias() - antes, 1);  // update or insert, one text
    EXPECT_EQ(Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'LLAVE_NUEVA'").toString(),
              valor);

    bool encontrado = false;
    // The key is trimmed before the search, so the blanks around it do not matter.
    EXPECT_EQ(ObtenerValorConfiguracion(QStringLiteral(" LLAVE_NUEVA "), encontrado), valor);
    EXPECT_TRUE(encontrado);

    // An existing key, in two rows: one UPDATE changes both.
    Llave("DOBLE", "a");
    Llave("DOBLE", "b");
    const long long antes2 = ConexionBD().ContadorSentencias();
    // The value is trimmed on saving: "  c  " is stored as "c" in both rows.
    EXPECT_TRUE(GuardarValorConfiguracion(QStringLiteral("  c  "), QStringLiteral("DOBLE")));
    EXPECT_EQ(ConexionBD().ContadorSentencias() - antes2, 1);
    EXPECT_EQ(
        Valor("SELECT string_agg(valor, ',') FROM config_quirva.configuracion WHERE descripcion = 'DOBLE'").toString(),
        "c,c");

    // A key is a literal too.
    EXPECT_TRUE(GuardarValorConfiguracion(QStringLiteral("v"), QStringLiteral("X' OR 'a'='a")));
    // Were the key's quote to end the literal, the OR condition would match every row and the
    // count would exceed one.
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.configuracion WHERE valor = 'v'").toInt(), 1);

    // With the connection closed, the save must report false.
    ConexionBD().Cerrar();
    EXPECT_FALSE(GuardarValorConfiguracion(QStringLiteral("z"), QStringLiteral("DOBLE")));
}

TEST_F(ConfiguracionTest, UnaEstacionQueGuardaLaMismaLlaveNuevaEsperaALaOtra)
{
    // Another station is in the middle of saving the key: its row is added, not yet committed.
    Conexion otra;
    QString error;
    ASSERT_TRUE(otra.Abrir(sesion().CadenaConexion, error)) << qPrintable(error);
    ASSERT_TRUE(otra.Ejecutar(QStringLiteral("BEGIN")).ok);
    // Only the SQL text is built here, so it can run on the second connection inside the
    // transaction opened above. Its lock is then held until the COMMIT.
    const auto suya =
        otra.Ejecutar(SentenciaGuardarValorConfiguracion(QStringLiteral("suya"), QStringLiteral("CARRERA")));
    ASSERT_TRUE(suya.ok) << qPrintable(suya.mensaje);

    // Written by the thread and read only after `join`, so it needs no lock or atomic.
    bool guardado = false;
    std::thread estacion(
        [&] { guardado = GuardarValorConfiguracion(QStringLiteral("mia"), QStringLiteral("CARRERA")); });
    // This station waits for the other's lock; then the other commits.
    QElapsedTimer reloj;
    reloj.start();
    // Polls every 20 ms, for at most 20 seconds, until an advisory lock request is waiting.
    // `pg_locks` covers the whole server, so the join with `pg_database` limits the search to this
    // database.
    while (Valor("SELECT count(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                 "WHERE d.datname = current_database() AND l.locktype = 'advisory' AND NOT l.granted")
                   .toInt()
               == 0
           && reloj.elapsed() < 20000)
        QThread::msleep(20);
    // Neither row is visible yet: one is uncommitted and the other is still waiting. These checks
    // use EXPECT because an ASSERT would return with the thread unjoined, and destroying a
    // joinable `std::thread` ends the program.
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.configuracion WHERE descripcion = 'CARRERA'").toInt(), 0);
    // Must come before `join`: the thread is waiting for the lock that this COMMIT releases.
    EXPECT_TRUE(otra.Ejecutar(QStringLiteral("COMMIT")).ok);
    estacion.join();

    EXPECT_TRUE(guardado);
    // A single "mia" shows that the waiting station found the committed row and updated it. Had it
    // not waited, both would have inserted and the result would hold two values.
    EXPECT_EQ(Valor("SELECT string_agg(valor, ',') FROM config_quirva.configuracion WHERE descripcion = 'CARRERA'"),
              QVariant("mia"));
}

// Six connections each save the same 15 keys, 90 saves in all, and 15 rows must remain. Which
// station's value wins is left open.
TEST_F(ConfiguracionTest, EstacionesQueGuardanALaVezDejanUnaFilaPorLlave)
{
    constexpr int Estaciones = 6;
    constexpr int Llaves = 15;
    QString error;
    // One connection per thread, all opened before the first thread starts; the vector is not
    // changed while they run.
    std::vector<std::unique_ptr<Conexion>> conexiones;
    for (int i = 0; i < Estaciones; ++i) {
        conexiones.push_back(std::make_unique<Conexion>());
        ASSERT_TRUE(conexiones.back()->Abrir(sesion().CadenaConexion, error)) << qPrintable(error);
    }
    // A starting gate: each thread adds one and spins until all six have arrived, so that the
    // saves really overlap.
    std::atomic<int> listas{0};
    std::atomic<int> fallas{0};
    std::vector<std::thread> hilos;
    for (int i = 0; i < Estaciones; ++i)
        hilos.emplace_back([&, i] {
            ++listas;
            while (listas < Estaciones)
                std::this_thread::yield();
            for (int k = 0; k < Llaves; ++k)
                if (!conexiones[i]
                         ->Ejecutar(SentenciaGuardarValorConfiguracion(QString::number(i),
                                                                       QStringLiteral("SIMULTANEA_%1").arg(k)))
                         .ok)
                    ++fallas;
        });
    // All threads must end before the failures are read and the connections destroyed.
    for (auto &h : hilos)
        h.join();
    EXPECT_EQ(fallas, 0);
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.configuracion WHERE descripcion LIKE 'SIMULTANEA%'").toInt(),
              Llaves);
}

TEST_F(ConfiguracionTest, ObtenerValorDeBlancosNoSeEncuentra)
{
    Llave("BLANCOS", "   ");
    // Starts as true so that the check proves the function sets it to false. A value of only
    // blanks counts as not found, just like an absent key.
    bool encontrado = true;
    EXPECT_EQ(ObtenerValorConfiguracion(QStringLiteral("BLANCOS"), encontrado), "");
    EXPECT_FALSE(encontrado);
    encontrado = true;
    EXPECT_EQ(ObtenerValorConfiguracion(QStringLiteral("NO_EXISTE"), encontrado), "");
    EXPECT_FALSE(encontrado);
}

TEST_F(ConfiguracionTest, CargaBaseTomaLaUltimaFila)
{
    // The two keys differ only in case and fill the same field, where the later row wins.
    Llave("departamento", "Primero");
    Llave("DEPARTAMENTO", "Segundo");
    Llave("CATALOGOLIBROSDEFAULT", "LIBROS");
    // Kept to reopen with the same string and to check that the session still holds it afterwards.
    const QString cadena = sesion().CadenaConexion;
    QString error;
    ASSERT_TRUE(IniciarConexionBD(error, cadena)) << qPrintable(error);
    EXPECT_EQ(config().Departamento, "Segundo");
    EXPECT_EQ(config().EtiquetasFormatoActual, "LIBROS");
    EXPECT_EQ(sesion().CadenaConexion, cadena);

    // Open, but the settings cannot be read: err.02 and the connection stays.
    Sql("ALTER TABLE config_quirva.configuracion RENAME TO configuracion_x");
    const bool ok = IniciarConexionBD(error, cadena);
    // The table gets its name back before the checks, so a failed one does not leave it renamed.
    Sql("ALTER TABLE config_quirva.configuracion_x RENAME TO configuracion");
    EXPECT_FALSE(ok);
    // Number, blank, description: no source line, no SQL, no second number.
    EXPECT_EQ(error, "err.02. Ocurrió el error: 42P01 relation \"config_quirva.configuracion\" does not exist");
    EXPECT_TRUE(ConexionBD().Abierta());
}

TEST_F(ConfiguracionTest, CadenaPredeterminadaVieneDeLaConfiguracionYNoSeMuestra)
{
    QSettings s;
    // Stored settings persist between runs, so the group is cleared first to get the built-in
    // values.
    s.remove(QStringLiteral("Conexion"));
    EXPECT_EQ(CadenaConexionPredeterminada(),
              "DRIVER={PostgreSQL Unicode};SERVER=localhost;PORT=9000;DATABASE=quirva9;UID=AdminPostgre;PWD=vexil;");

    s.setValue(QStringLiteral("Conexion/Servidor"), QStringLiteral("127.0.0.1"));
    s.setValue(QStringLiteral("Conexion/Usuario"), QStringLiteral("operador"));
    s.setValue(QStringLiteral("Conexion/Clave"), QStringLiteral("s3cr;eto"));
    // Port and database were not set and keep their defaults. The password contains a semicolon,
    // which would end the field, so it is enclosed in braces.
    EXPECT_EQ(CadenaConexionPredeterminada(),
              "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=9000;DATABASE=quirva9;UID=operador;PWD={s3cr;eto};");
    const QString cadena = sesion().CadenaConexion;
    QString error;
    const bool ok = IniciarConexionBD(error, QString());
    // Removed before the checks, so that a failure does not leave these settings for other tests.
    s.remove(QStringLiteral("Conexion"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.startsWith("err.01. ")) << qPrintable(error);
    // A failed opening must not replace the connection string already in the session.
    EXPECT_EQ(sesion().CadenaConexion, cadena);
    QStringList textos = dialogosPrueba().Textos();
    textos << error;
    // Searches every box and the returned error for fragments of the string, so a partly shown one
    // is caught too.
    for (const QString &t : textos) {
        EXPECT_FALSE(t.contains("s3cr")) << qPrintable(t);
        EXPECT_FALSE(t.contains("PWD")) << qPrintable(t);
        EXPECT_FALSE(t.contains("DRIVER")) << qPrintable(t);
    }
}

TEST_F(ConfiguracionTest, CarpetaCompartidaLocalCuandoNoHayLlave)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Starting without the folder makes the call create it, so the permissions checked below are
    // those it sets.
    QDir(base + QStringLiteral("/Quirva9")).removeRecursively();
    EXPECT_FALSE(VerificarCarpetaCompartida());
    const QString esperada = base + QStringLiteral("/Quirva9/");
    EXPECT_EQ(config().CarpetaTrabajo, esperada);
    EXPECT_EQ(config().RutaArchivosCompartidos, esperada);
    const QFileInfo info(esperada);
    EXPECT_TRUE(info.isDir());
    // The group may not read the folder, and other users may neither read nor write it.
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);

    // Once a work folder is known nothing changes.
    config().RutaArchivosCompartidos = QStringLiteral("/otra/");
    EXPECT_FALSE(VerificarCarpetaCompartida());
    EXPECT_EQ(config().RutaArchivosCompartidos, "/otra/");

    // Forgets the work folder so that the key is looked up again. The result now is true because
    // the row exists, even though its value is empty and no local folder is used.
    ReiniciarConfiguracion();
    Llave("ARCHIVOSCOMPARTIDOS", "");
    EXPECT_TRUE(VerificarCarpetaCompartida());
    EXPECT_EQ(config().CarpetaTrabajo, "");
}

}  // namespace
