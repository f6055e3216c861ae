/*
 * Loads records from a test database and checks what comes back: the return code, the error text,
 * the fields, the MARC tag table and the copies table. Each database test seeds its rows with Sql,
 * calls CargarFicha or one of the copies loaders, and compares the filled DatosFicha with the
 * seed. The fixtures put the process-wide configuration and the records session into a known state
 * first, because the loaders read the one and write the other. A derived fixture also drops two
 * SQL functions that the load depends on, to follow how the load reacts for different user levels.
 */
#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "records/carga.h"
#include "records/sesion_records.h"

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace q9::records;
using q9::pruebas::dialogosPrueba;

namespace {

// Coded fixed fields with the two years at characters 7-10 and 22-25.
QString datosFijos(const QString &anio1, const QString &anio2)
{
    // Each year must be exactly four characters or the offsets shift: 6 + 4 + 11 = 21 characters
    // precede the second year, which puts it at characters 22-25. A missing year is therefore
    // passed as four blanks, not as an empty string.
    return (QStringLiteral("030101") + anio1 + QStringLiteral("smx||||||||") + anio2)
        .leftJustified(58, QLatin1Char('#'));
}

// Fixture that starts each test with a fresh records session and with copies listed without their
// material type. Tests that need the wider copies table switch the setting themselves.
class CargaFicha : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so the
        // derived one has to stop by itself before it goes on with its own preparation.
        if (IsSkipped() || HasFatalFailure())
            return;
        ReiniciarSesionRecords();
        // With "0" the copies table has 15 columns for a monograph and 19 for a serial; "1" adds
        // four columns to either.
        q9::core::config().EjemplaresConTipoMaterial = QStringLiteral("0");
    }
    void TearDown() override
    {
        // The configuration outlives the test object, so a "1" left by a copies test would
        // otherwise reach the next test.
        q9::core::ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }

    // Column c of every row of a copies table, as text.
    static QStringList columna(const Arreglo2D &a, int c)
    {
        // Arreglo2D is addressed column first, then row. Trimming means that these comparisons do
        // not notice blanks around a value.
        QStringList r;
        for (int f = 0; f < a.Filas(); ++f)
            r << a.Texto(c, f).trimmed();
        return r;
    }
};

// Calls the SQL function directly, without a record load, to pin down how a marker such as @@12A!
// is replaced by catalogue text.
TEST_F(CargaFicha, ReferenciaACatalogosEnElServidor)
{
    // Id 12 exists in both catalogues with different texts, id 14 has blank text, and id 13 is
    // left out on purpose.
    Sql("INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla) VALUES (12, ' García ', 'A'), (14, '   ', "
        "'A');"
        "INSERT INTO catalogos.referencias (idreferencia, tipo, texto, tabla, posicion) VALUES (12, '-', 'Siglo XX', "
        "'R', 1);");
    struct Caso {
        const char *texto;
        int id;
        const char *tabla;
        const char *esperado;
    };
    // The catalogue text is trimmed before it goes in. A missing id (13) or a blank text (14)
    // leaves the marker as it is. Only the first of two equal markers is replaced, and table R
    // takes its text from referencias even though autoridades also has an id 12.
    const Caso casos[] = {
        {"Ver @@12A! más", 12, "A", "Ver García más"}, {"Ver @@13A! más", 13, "A", "Ver @@13A! más"},
        {"Ver @@14A! más", 14, "A", "Ver @@14A! más"}, {"@@12A! y @@12A! z", 12, "A", "García y @@12A! z"},
        {"-@@12R!.", 12, "R", "-Siglo XX."},           {"sin marcador", 12, "A", "sin marcador"},
    };
    for (const Caso &c : casos) {
        // The cast makes the table code a blank-padded two-character value, while the marker in
        // the text carries the bare letter; the two still have to match.
        const QString sql = QStringLiteral("SELECT analisis.referenciacatalogos2('%1', %2, '%3'::character(2))")
                                .arg(QString::fromUtf8(c.texto))
                                .arg(c.id)
                                .arg(QString::fromUtf8(c.tabla));
        EXPECT_EQ(Valor(sql).toString(), QString::fromUtf8(c.esperado)) << c.texto;
    }
}

// A full load reports a missing record with -1, but a header load returns 0, so callers of the
// header form must look at ficha_no to learn whether anything was found.
TEST_F(CargaFicha, FichaInexistente)
{
    DatosFicha f;
    QString error;
    EXPECT_EQ(CargarFicha(999999, f, error), -1);
    EXPECT_EQ(f.ficha_no, 0);
    // A nonzero start value shows that the header load itself clears the field.
    f.ficha_no = 8;
    const long long antes = q9::core::ConexionBD().ContadorSentencias();
    EXPECT_EQ(CargarFicha(999999, f, error, true), 0);
    EXPECT_EQ(f.ficha_no, 0);
    // The header load gives up after its first query: nothing further is asked about a record that
    // is not there.
    EXPECT_EQ(q9::core::ConexionBD().ContadorSentencias() - antes, 1);
}

// Makes a query fail on the server by renaming something it uses, once for the full load and once
// for the header load.
TEST_F(CargaFicha, UnaConsultaQueNoCorreDetieneLaCarga)
{
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha) VALUES "
        "(1201, 4, 1, 1, 'L');");
    struct Caso {
        const char *nombre;
        bool encabezado;
        const char *rompe;
        const char *repara;
    };
    // Each case pairs the statement that breaks the schema with the one that undoes it. The full
    // load needs the function gettagvalue, the header load the column fecha2.
    const Caso casos[] = {
        {"completa", false, "ALTER FUNCTION analisis.gettagvalue(integer, integer, text) RENAME TO gettagvalue_x",
         "ALTER FUNCTION analisis.gettagvalue_x(integer, integer, text) RENAME TO gettagvalue"},
        {"encabezado", true, "ALTER TABLE analisis.fichas RENAME COLUMN fecha2 TO fecha2_x",
         "ALTER TABLE analisis.fichas RENAME COLUMN fecha2_x TO fecha2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql(QString::fromUtf8(c.rompe));
        DatosFicha f;
        f.ficha_no = 77;
        // The load's own text goes before what the caller's text already held.
        QString error = QStringLiteral("previo");
        const qint16 r = CargarFicha(1201, f, error, c.encabezado);
        // The schema is repaired before anything is checked, so the next case and the final load
        // find the original names.
        Sql(QString::fromUtf8(c.repara));
        EXPECT_EQ(r, FalloConsulta);
        EXPECT_TRUE(error.startsWith(QStringLiteral("Error: %1 - ").arg(FalloConsulta))) << qPrintable(error);
        EXPECT_TRUE(error.endsWith("\r\n[Source]: public function Zuvozavi - CargarFicha\r\n\r\nprevio"))
            << qPrintable(error);
        // The failed load leaves the caller's record untouched, unlike a header load of a missing
        // record, which sets ficha_no to 0.
        EXPECT_EQ(f.ficha_no, 77);
    }
    // The same record loads once the names are back, which ties the failures above to the renames
    // and shows that the connection still works.
    DatosFicha f;
    QString error;
    EXPECT_EQ(CargarFicha(1201, f, error), 0) << qPrintable(error);
}

// Needs no database: a default-constructed recordset is enough to make both converters fail.
TEST(GetTagMarcsFromRS, SinRecordsetNoHayArreglo)
{
    q9::core::Recordset rs;
    QString error;
    EXPECT_FALSE(GetTagMarcsFromRS(rs, error).EsArreglo());
    EXPECT_TRUE(error.endsWith("\r\n[Source]: public function GetTagMarcsFromRS")) << qPrintable(error);
    long filas = 0;
    // The text of the first failure is passed in again, yet the result must end with this
    // function's own source line. CargarFicha differs: it keeps the earlier text at the end.
    EXPECT_FALSE(GetNumAdquisFromRS(rs, error, filas).EsArreglo());
    // The row count is set to -1 on failure, which tells it apart from an empty result.
    EXPECT_EQ(filas, -1);
    EXPECT_TRUE(error.endsWith("\r\n[Source]: public function GetNumAdquisFromRS")) << qPrintable(error);
}

// Follows two records through the full load, the header load, the load without copies and the load
// filtered by status.
TEST_F(CargaFicha, CargaCompletaYEncabezado)
{
    // The year columns and the coded 008 field disagree on purpose, so each check reveals which
    // source was used. The tag rows are inserted as 90003, 90001, 90002 so that insertion order
    // alone cannot give the expected order.
    Sql(QStringLiteral(
            "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, "
            "titulo, autor, editorial, isbn, clasificacion, fecha1, fecha2, fechacaptura) VALUES "
            "(1001, 5, 2, 1, 'L', NULL, 'Título', 'Pérez, Juan', 'Norte', ' 970-1 ', 'QA76', NULL, 2001, "
            "'2021-03-05 10:20:30'), "
            "(1002, 6, 2, 1, 'L', 'NEW', 'Otro', NULL, NULL, NULL, NULL, 1999, NULL, NULL);"
            "INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla) VALUES (21, ' García, Ana ', 'A');"
            "INSERT INTO analisis.etiquetasmarc (idregistro, idficha, numetiqueta, indicador1, indicador2, "
            "subcampo, contenido, idlink, tabla, jerarquia, posicion) VALUES "
            "(90003, 1001, 245, '1', '0', 'a', 'Título', NULL, NULL, 1, 1),"
            "(90001, 1001, 8, '#', '#', 'a', '%1', NULL, NULL, NULL, 1),"
            "(90002, 1001, 100, '1', '#', 'a', '@@21A!', 21, 'A', 1, 1),"
            "(90004, 1002, 8, '#', '#', 'a', '%2', NULL, NULL, NULL, 1);"
            "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, ejemplar, "
            "tomo, volumen) VALUES (1, 1001, 5, 'C1', 2, 1, 1, '1'), (2, 1001, 5, 'C2', 2, 2, 1, '1');")
            .arg(datosFijos(QStringLiteral("1990"), QStringLiteral("    ")),
                 datosFijos(QStringLiteral("    "), QStringLiteral("2001"))));
    DatosFicha f;
    QString error;
    ASSERT_EQ(CargarFicha(1001, f, error), 0) << qPrintable(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(f.idficha, 1001);
    EXPECT_EQ(f.ficha_no, 5);
    EXPECT_EQ(f.idbiblioteca, 2);
    // A NULL status reads as "A" padded to three characters.
    EXPECT_EQ(f.estatus, "A  ");
    EXPECT_EQ(f.isbn, "970-1");
    EXPECT_EQ(f.autor, "Pérez, Juan");
    EXPECT_EQ(f.DatosFijos().size(), 58);
    // The full load takes the years from the 008 field: 1990 and blank, although the columns hold
    // NULL and 2001.
    EXPECT_EQ(f.textofecha1(), "1990");
    EXPECT_EQ(f.textofecha2(), "");
    EXPECT_EQ(f.fechacaptura, QDateTime(QDate(2021, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(f.idholding, 0);
    EXPECT_EQ(f.numejemplares, 2);
    // Both flags are true once the load returns: raising the finished flag does not lower the one
    // for a load in progress.
    EXPECT_TRUE(sesionRecords().EjemplaresAsyncEnCurso);
    EXPECT_TRUE(sesionRecords().EjemplaresAsyncTerminado);
    // Tag rows in the order they were written, the link resolved in column 4.
    ASSERT_TRUE(f.tags().EsArreglo());
    ASSERT_EQ(f.tags().Columnas(), 8);
    ASSERT_EQ(f.tags().Filas(), 3);
    EXPECT_EQ(f.tags()[EtqTag][0].toInt(), 8);
    EXPECT_EQ(f.tags()[EtqTag][1].toInt(), 100);
    // The resolved, trimmed catalogue text goes to the data column, while the content column keeps
    // the marker and with it the link.
    EXPECT_EQ(f.tags()[EtqDatos][1].toString(), "García, Ana");
    EXPECT_EQ(f.tags()[EtqContenido][1].toString(), "@@21A!");
    EXPECT_EQ(f.tags()[EtqInd1][2].toString(), "1");
    // A NULL in the database stays an invalid QVariant rather than becoming 0.
    EXPECT_FALSE(f.tags()[EtqJerarquia][0].isValid());

    DatosFicha g;
    ASSERT_EQ(CargarFicha(1002, g, error), 0) << qPrintable(error);
    EXPECT_EQ(g.estatus, "NEW");
    // When only the second year of the 008 field is filled, it moves to the first place: blank and
    // 2001 give "2001" and "". The 1999 in the column is ignored here.
    EXPECT_EQ(g.textofecha1(), "2001");
    EXPECT_EQ(g.textofecha2(), "");
    EXPECT_EQ(g.numejemplares, 0);
    // A record without copies still gets one placeholder row, so Filas() does not give the number
    // of copies. Use numejemplares, or ask FilaSinEjemplar.
    EXPECT_EQ(g.ejemplares.Filas(), 1);
    EXPECT_TRUE(g.ejemplares.FilaSinEjemplar(0));

    // Header only: columns as stored, the years from the columns.
    DatosFicha h;
    ASSERT_EQ(CargarFicha(1001, h, error, true), 0);
    EXPECT_EQ(h.isbn, " 970-1 ");
    // The header load shows a NULL year column as "0", where the full load gives an empty text for
    // a blank year.
    EXPECT_EQ(h.textofecha1(), "0");
    EXPECT_EQ(h.textofecha2(), "2001");
    EXPECT_EQ(h.numejemplares, 2);
    EXPECT_TRUE(h.tags().EsNulo());
    EXPECT_TRUE(h.ejemplares.EsNulo());
    DatosFicha k;
    ASSERT_EQ(CargarFicha(1002, k, error, true), 0);
    EXPECT_EQ(k.textofecha1(), "1999");
    EXPECT_EQ(k.textofecha2(), "0");

    // Without copies: the copies and the two flags stay, the count is taken.
    ReiniciarSesionRecords();
    DatosFicha s;
    ASSERT_EQ(CargarFicha(1001, s, error, false, true), 0);
    EXPECT_TRUE(s.ejemplares.EsNulo());
    EXPECT_EQ(s.numejemplares, 2);
    // This holds only because the session was reset above; the earlier full loads had left the
    // flag true.
    EXPECT_FALSE(sesionRecords().EjemplaresAsyncEnCurso);

    // The status filter of the display windows.
    DatosFicha e;
    // The stored status is NEW, so a filter on CAP treats the record as not found and returns -1.
    EXPECT_EQ(CargarFicha(1002, e, QStringLiteral("CAP"), 0, error), -1);
    EXPECT_EQ(CargarFicha(1002, e, QStringLiteral("NEW"), 0, error), 0);
}

// Runs both copies loaders over the same monograph and expects identical tables from them.
TEST_F(CargaFicha, EjemplaresDeMonografiaYFinanciamiento)
{
    // The copies are inserted out of order. The detail rows carry idejemplar values 11 to 13,
    // which match no copy, so they can be joined only through the acquisition number: numadqui M1
    // belongs to copy 3.
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha) VALUES (1101, 1, 1, "
        "1, 'L');"
        "INSERT INTO adquis.financiamientos (idfinanciamiento, nombre) VALUES (7, ' Fondo CONACYT ');"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, ejemplar, tomo, "
        "volumen, "
        "idtipomaterial, esmatcomp, idmatcomp) VALUES "
        "(1, 1101, 1, 'M10', 1, 10, 1, '1', 1, false, NULL), (2, 1101, 1, 'M2', 1, 2, 1, '1', 1, true, 1),"
        "(3, 1101, 1, 'M1', 1, 1, 1, '1', 1, false, NULL), (4, 1101, 1, 'M3', 1, 3, 1, '1', 2, NULL, NULL);"
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, idfinanciamiento, tiposoldon) "
        "VALUES "
        "(11, 'M1', 1101, 7, 'S'), (12, 'M2', 1101, NULL, 'D'), (13, 'M3', 1101, 99, 'S');");
    DatosFicha f;
    // The loaders are called directly, without CargarFicha, so the material type has to be filled
    // in by hand.
    f.idtipomaterial = 1;
    QString error;
    for (int loader = 0; loader < 2; ++loader) {
        SCOPED_TRACE(loader == 0 ? "CargaEjemplaresFicha" : "CargaEjemplaresFichaAsync");
        auto carga = loader == 0 ? CargaEjemplaresFicha : CargaEjemplaresFichaAsync;
        // Set again on each pass, because the first loader's pass ends with "1".
        q9::core::config().EjemplaresConTipoMaterial = QStringLiteral("0");
        ASSERT_EQ(carga(1101, f, error), 4) << qPrintable(error);
        EXPECT_EQ(f.numejemplares, 4);
        EXPECT_EQ(f.ejemplares.Columnas(), 15);
        // Order follows the numeric copy number 1, 2, 3, 10; sorting by the text would put M10
        // right after M1.
        EXPECT_EQ(columna(f.ejemplares, 3), QStringList({"M1", "M2", "M3", "M10"}));
        EXPECT_EQ(columna(f.ejemplares, 11), QStringList({"000001", "000001", "000001", "000001"}));
        // M1 has a known fund and shows its trimmed name. M2 has no fund but type D, which reads
        // as a donation. M3 points to fund 99, which does not exist, and M10 has no detail row, so
        // both read as unknown.
        EXPECT_EQ(columna(f.ejemplares, 14), QStringList({"Fondo CONACYT", "Donación", "Desconocido", "Desconocido"}));
        EXPECT_EQ(columna(f.ejemplares, 13), QStringList({"0", "0", "0", "0"}));

        q9::core::config().EjemplaresConTipoMaterial = QStringLiteral("1");
        ASSERT_EQ(carga(1101, f, error), 4) << qPrintable(error);
        EXPECT_EQ(f.ejemplares.Columnas(), 19);
        // The accompanying-material flag has three states: false gives No, true gives Si and NULL
        // gives an empty text.
        EXPECT_EQ(columna(f.ejemplares, 16), QStringList({"No", "Si", "", "No"}));
        // M2 is flagged as accompanying material, so its name comes from idmatcomp; the others
        // take theirs from idtipomaterial.
        EXPECT_EQ(columna(f.ejemplares, 18), QStringList({"LIBROS", "LibrosC", "Tesis", "LIBROS"}));
    }
}

// Covers a serial's copies, then the analytic records that borrow their summary from that serial
// through a holding.
TEST_F(CargaFicha, EjemplaresDeRevista)
{
    // Three articles hang from holding 501 and none from 502. Article 2104 points to holding 999,
    // which has no row.
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, titulo, isbn, "
        "editorial, "
        "clasificacion) VALUES "
        "(2001, 1, 1, 15, 'R', 'Revista X', '1234-5678', 'Ed. Revista', 'R050'),"
        "(2101, 2, 1, 16, 'A', 'Art 1', '0000', 'Propia', NULL), (2102, 3, 1, 16, 'A', 'Art 2', NULL, NULL, NULL),"
        "(2103, 4, 1, 16, 'A', 'Art 3', NULL, NULL, NULL), (2104, 5, 1, 16, 'A', 'Huérfana', '4444', 'Propia', 'X1');"
        "UPDATE analisis.fichas SET idholding = 501 WHERE idficha IN (2101, 2102, 2103);"
        "UPDATE analisis.fichas SET idholding = 999 WHERE idficha = 2104;"
        "INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num) VALUES "
        "(501, 1, 2001, 2001, 3, 4), (502, 1, 2001, 2002, 1, 1);"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, revanio, revvol, "
        "revnum, "
        "revejemplar, idholding, idtipomaterial) VALUES "
        "(21, 2001, 1, 'R1', 1, 2001, 3, 4, 1, 501, 15), (22, 2001, 1, 'R2', 1, 2002, 1, 1, 1, 502, 15);");
    DatosFicha f;
    f.idtipomaterial = 15;
    QString error;
    for (const char *tpm : {"0", "1"}) {
        q9::core::config().EjemplaresConTipoMaterial = QString::fromLatin1(tpm);
        const bool conMaterial = QLatin1String(tpm) == QLatin1String("1");
        SCOPED_TRACE(tpm);
        ASSERT_EQ(CargaEjemplaresFicha(2001, f, error), 2) << qPrintable(error);
        EXPECT_EQ(f.ejemplares.Columnas(), conMaterial ? 23 : 19);
        // The 2002 issue comes before the 2001 one, although it was inserted later.
        EXPECT_EQ(columna(f.ejemplares, 3), QStringList({"R2", "R1"}));
        // Counts the articles linked to each copy's holding: none for R2 (502), three for R1
        // (501).
        EXPECT_EQ(columna(f.ejemplares, 17), QStringList({"0", "3"}));
        if (conMaterial) {
            EXPECT_EQ(columna(f.ejemplares, 22), QStringList({"Recursos Continuos", "Recursos Continuos"}));
        }
        ASSERT_EQ(CargaEjemplaresFichaAsync(2001, f, error), 2) << qPrintable(error);
        EXPECT_EQ(f.ejemplares.Columnas(), conMaterial ? 23 : 19);
        EXPECT_EQ(columna(f.ejemplares, 3), QStringList({"R2", "R1"}));
        EXPECT_EQ(columna(f.ejemplares, 17), QStringList({"0", "3"}));
        if (conMaterial) {
            // The material name sits in column 20 here but in column 22 after
            // CargaEjemplaresFicha, even though both tables have 23 columns. Code that reads this
            // column must know which loader filled the table.
            EXPECT_EQ(columna(f.ejemplares, 20), QStringList({"Recursos Continuos", "Recursos Continuos"}));
        }
    }

    // An analytic takes the host serial's summary.
    DatosFicha a;
    ASSERT_EQ(CargarFicha(2101, a, error), 0) << qPrintable(error);
    EXPECT_EQ(a.titulorevista, "Revista X");
    EXPECT_EQ(a.volnumrevista(), "2001 ( Vol.3, num. 4)");
    // The article's own ISBN "0000" and its own publisher are replaced by those of the host
    // serial.
    EXPECT_EQ(a.isbn, "1234-5678");
    EXPECT_EQ(a.editorial, "Ed. Revista");
    EXPECT_EQ(a.clasificacion, "R050");
    EXPECT_EQ(a.idholding, 501);
    DatosFicha b;
    // A holding that cannot be found does not fail the load: the title and issue get placeholder
    // texts and the article keeps its own ISBN.
    ASSERT_EQ(CargarFicha(2104, b, error), 0);
    EXPECT_EQ(b.titulorevista, "[titulo no disponible]");
    EXPECT_EQ(b.volnum, "[vol/num no disponible]");
    EXPECT_EQ(b.isbn, "4444");
    // Header form: a NULL ISSN of the host reads "[sin ISSN]".
    Sql("UPDATE analisis.fichas SET isbn = NULL WHERE idficha = 2001");
    DatosFicha c;
    ASSERT_EQ(CargarFicha(2102, c, error, true), 0);
    EXPECT_EQ(c.isbn, "[sin ISSN]");
    EXPECT_EQ(c.titulorevista, "Revista X");
}

// Guards against a query per tag or per copy: with 60 tags and 20 copies, either would go far
// beyond the limit of five statements.
TEST_F(CargaFicha, PocasConsultasPorFicha)
{
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha) VALUES (4001, 9, 1, "
        "1, 'L');"
        "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, contenido, "
        "jerarquia, "
        "posicion) SELECT 4001, 500 + (g % 5), '#', '#', 'a', 'Texto ' || g, g, 1 FROM generate_series(1, 60) g;"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, ejemplar, tomo, "
        "volumen) "
        "SELECT 400 + g, 4001, 9, 'P' || g, 1, g, 1, '1' FROM generate_series(1, 20) g;");
    DatosFicha f;
    QString error;
    const long long antes = q9::core::ConexionBD().ContadorSentencias();
    ASSERT_EQ(CargarFicha(4001, f, error), 0) << qPrintable(error);
    const long long consultas = q9::core::ConexionBD().ContadorSentencias() - antes;
    EXPECT_EQ(f.tags().Filas(), 60);
    EXPECT_EQ(f.ejemplares.Filas(), 20);
    EXPECT_EQ(f.numejemplares, 20);
    EXPECT_LE(consultas, 5);
}

// Fixture for a database that lacks the two SQL functions used to resolve catalogue markers. Each
// test picks a user level and sees whether the load creates them, warns or gives up.
class FuncionesDespliegue : public CargaFicha {
protected:
    void SetUp() override
    {
        CargaFicha::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Runs before each test of this fixture, so the inserts tolerate rows that already exist,
        // and the drops tolerate functions that an earlier test created or left missing. The
        // single tag holds a marker, so showing its text needs the functions.
        Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha) "
            "SELECT 5001, 1, 1, 1, 'L' WHERE NOT EXISTS (SELECT 1 FROM analisis.fichas WHERE idficha = 5001);"
            "INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla) SELECT 31, 'Juárez', 'A' "
            "WHERE NOT EXISTS (SELECT 1 FROM catalogos.autoridades WHERE idautoridad = 31);"
            "DELETE FROM analisis.etiquetasmarc WHERE idficha = 5001;"
            "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, contenido, "
            "idlink, "
            "tabla, jerarquia, posicion) VALUES (5001, 600, '1', '0', 'a', '@@31A!', 31, 'A', 1, 1);"
            "DROP FUNCTION IF EXISTS analisis.referenciacatalogos2(text, bigint, text);"
            "DROP FUNCTION IF EXISTS analisis.catalogos2(bigint, text, text);");
    }
    // True only when exactly two functions carry these names, so a single missing one already
    // gives false.
    bool existen()
    {
        return Valor("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
                     "n.nspname = 'analisis' AND p.proname IN ('referenciacatalogos2', 'catalogos2')")
                   .toInt()
               == 2;
    }
};

// The load creates the functions and carries on within the same call, with no message box, so the
// caller just sees 0 and the resolved text.
TEST_F(FuncionesDespliegue, ElSuperusuarioLasCreaYSigue)
{
    q9::core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
    DatosFicha f;
    QString error;
    ASSERT_EQ(CargarFicha(5001, f, error), 0) << qPrintable(error);
    EXPECT_TRUE(existen());
    ASSERT_EQ(f.tags().Filas(), 1);
    EXPECT_EQ(f.tags()[EtqDatos][0].toString(), "Juárez");
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_FALSE(dialogosPrueba().terminado);
}

TEST_F(FuncionesDespliegue, SoloFaltaLaSegunda)
{
    // referenciacatalogos2 exists but catalogos2 does not: the error comes from inside it.
    QFile f(QStringLiteral(":/sql/display-functions.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Sql(QString::fromUtf8(f.readAll()) + QStringLiteral(";DROP FUNCTION analisis.catalogos2(bigint, text, text);"));
    q9::core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
    DatosFicha ficha;
    QString error;
    ASSERT_EQ(CargarFicha(5001, ficha, error), 0) << qPrintable(error);
    EXPECT_TRUE(existen());
}

// Without the SUPERUSUARIO level the load creates nothing: it shows one notice, asks the program
// to end and returns -1.
TEST_F(FuncionesDespliegue, OtroNivelVeElAvisoYElProgramaTermina)
{
    q9::core::sesion().NivelUsuario = QStringLiteral("USUARIO-NIVEL1");
    DatosFicha f;
    QString error;
    EXPECT_EQ(CargarFicha(5001, f, error), -1);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Importante - actualización necesaria");
    EXPECT_EQ(
        dialogosPrueba().cajas[0].texto,
        "Se ha detectado que la estructura de la base de datos no contiene una función crítica para el despliegue "
        "de los datos.\r\nEs necesario que utilice una cuenta de 'SUPERUSUARIO' y repita esta misma búsqueda para "
        "que se actualice su sistema.");
    EXPECT_TRUE(dialogosPrueba().terminado);
    EXPECT_FALSE(existen());
}

// The level in the session and the rights of the database login are separate. Here the level
// permits the attempt but the server refuses it, giving -2 instead of -1, and the program keeps
// running.
TEST_F(FuncionesDespliegue, SiLaCreacionFallaDevuelveMenosDos)
{
    // A login without rights to create functions, with the SUPERUSUARIO level in the session.
    const QString cadena =
        CrearLogin(QStringLiteral("lector"), QStringLiteral("Clave#1"), QStringLiteral("q9_usuario1"));
    QString error;
    ASSERT_TRUE(q9::core::conServidor(cadena, error)) << qPrintable(error);
    q9::core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
    DatosFicha f;
    EXPECT_EQ(CargarFicha(5001, f, error), -2);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "[refcatalogos2-cargarficha] error en actualización");
    EXPECT_FALSE(dialogosPrueba().terminado);
    EXPECT_FALSE(existen());
}

// The functions are missing here too, but the query fails over a renamed column. Such an error
// must be reported as it is and must not trigger their creation.
TEST_F(FuncionesDespliegue, OtroErrorNoCreaNada)
{
    Sql("ALTER TABLE analisis.etiquetasmarc RENAME COLUMN indicador1 TO indicador1_x;");
    q9::core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
    DatosFicha f;
    QString error;
    // The checks are EXPECT rather than ASSERT, so a failed one still lets the column get its name
    // back at the end.
    EXPECT_EQ(CargarFicha(5001, f, error), -1);
    EXPECT_TRUE(error.startsWith("Ocurrió un error critico al cargar las etiquetas MARC \r\n")) << qPrintable(error);
    EXPECT_FALSE(existen());
    Sql("ALTER TABLE analisis.etiquetasmarc RENAME COLUMN indicador1_x TO indicador1;");
}

}  // namespace
