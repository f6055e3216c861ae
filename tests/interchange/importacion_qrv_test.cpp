// The QRV import run on the server: what a run stores, logs and re-indexes; the errors
// that stop it; damaged and cut files; and that each record stands or falls whole.
#include "importacion_qrv_prueba.h"

#include "index/pendientes.h"
#include "interchange/importar_ficha.h"

#include <gtest/gtest.h>

using namespace q9;
using interchange::ImportaArchivoQRV;
using interchange::OpcionesImportacionQRV;
using interchange::ResultadoImportacionQRV;
using pruebas::dialogosPrueba;
using pruebas::FichaQRV;

namespace {

// The instant each fixture test runs at, so that log names and times can be compared whole: it
// gives "04-03-2026_0506" in the log's name and "05:06:07" as both its start and its end time.
const QDateTime Reloj(QDate(2026, 3, 4), QTime(5, 6, 7));
// The log's rule of fifty hyphens: one closes its heading, another opens its closing lines, and
// the lines about single records fall between the two.
const QString Guiones(50, QLatin1Char('-'));
// Ends just before the record number, with its own trailing space. The log adds the number of the
// last record stored, a space and CR LF, so a test appends "1 \r\n" to get the whole line.
const QString TextoDanada = QStringLiteral(
    "Error en archivo QRV -- Se ha detectado un error en el archivo, probablemente esté corrupto. QUIRVA intentará "
    "recuperar el registro siguiente a la ficha ");

// Adds a fixed clock to the shared QRV fixture, since the tests below compare file names and times
// taken from it.
class ImportacionQRV : public pruebas::ImportacionQRVBD {
protected:
    // A skip or a fatal failure in the base SetUp returns only from that function, so the state
    // has to be checked again here before going on. The clock is set after the base SetUp, which
    // clears the dialog double.
    void SetUp() override
    {
        pruebas::ImportacionQRVBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        dialogosPrueba().ahoraFijo = Reloj;
    }
};

TEST_F(ImportacionQRV, RangoGuardaSusFichasConBitacoraYReindexado)
{
    // Ten records in the file but a range of 2 to 5, both ends included, so 5 - 2 + 1 = 4 are
    // stored. The total handed over stays 10, and that is the figure the log's heading shows.
    OpcionesImportacionQRV o = Opciones(pruebas::ArchivoQRV(pruebas::FichasQRV(10)), 10);
    o.rango = true;
    o.inicial = 2;
    o.final = 5;
    QList<int> valores;
    // Start at -1, which no expected value equals, so a callback that is not called fails the
    // checks on the bar's limits.
    int minimo = -1, maximo = -1;
    interchange::EnlacesImportacionQRV enlaces;
    // Keeps each position reported but only the last pair of limits. The lambda captures by
    // reference, so the locals above must outlive the run, which they do because it ends before
    // they are read.
    enlaces.avance = [&](int v, int mi, int ma) {
        valores << v;
        minimo = mi;
        maximo = ma;
    };
    const ResultadoImportacionQRV r = ImportaArchivoQRV(o, enlaces);
    EXPECT_FALSE(r.interrumpida);
    EXPECT_EQ(r.almacenadas, 4);
    EXPECT_EQ(Titulos(), QStringLiteral("Obra 2|Obra 3|Obra 4|Obra 5"));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE estatus <> 'QRV'")), 0);
    // One log row per record, with the stored number, id and library.
    EXPECT_EQ(Cuenta(QStringLiteral(
                  "SELECT count(*) FROM analisis.productividad p JOIN analisis.fichas f ON f.idficha = p.idinterno "
                  "WHERE p.operacion = 'FIQRV' AND p.tipomov = 'P' AND p.modulo = 5 AND p.tabla = 'analisis.fichas' "
                  "AND starts_with(p.descripcion, '[' || f.ficha_no || '(' || f.idficha || ') /5] Ficha importada QRV/')")),
              4);
    // Counted without a filter: with the four rows matched above, it shows that the run logged
    // nothing else, neither for the records outside the range nor for the run itself.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad")), 4);
    // Stored records wait on the pending list for one re-index run, which empties it.
    EXPECT_EQ(reindexados, 1);
    EXPECT_TRUE(indice::IDfichasPendientes().isEmpty());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(" | "));
    // The bar runs from the record before the range to its last.
    EXPECT_EQ(minimo, 1);
    EXPECT_EQ(maximo, 5);
    ASSERT_FALSE(valores.isEmpty());
    // Only the last position is fixed, at the end of the range; how often the bar moves in between
    // is left open.
    EXPECT_EQ(valores.last(), 5);
    EXPECT_EQ(interchange::PreguntaFinalImportacionQRV(r),
              QStringLiteral("Proceso de importación realizado con éxito,\r\nse importaron '4' fichas.\r\n¿Deseas "
                             "realizar otra importación?"));
    EXPECT_EQ(QFileInfo(r.rutaLog).fileName(), QStringLiteral("QRVimport_04-03-2026_0506.log"));
    // The log is compared from first to last character. The two rules stand directly one after the
    // other because no record of this run had anything to report.
    EXPECT_EQ(Log(r), QStringLiteral("Importando archivo QRV\r\nEste archivo QRV contiene 10 ficha(s) para "
                                     "importar...\r\nHora de inicio: 05:06:07\r\n")
                          + Guiones + QStringLiteral("\r\n") + Guiones
                          + QStringLiteral("\r\nImportación terminada. Proceso de importación realizado con éxito, se "
                                           "importaron '4' fichas.\r\nHora de termino: 05:06:07\r\n"));
}

// A record's "###" that is no 32-bit whole number, or an "FFF" that gives no date, stops
// the run at that record: the records before it stay, nothing of it is stored.
TEST_F(ImportacionQRV, ValoresIlegiblesDetienenLaCorrida)
{
    // One unreadable value and the message it must give. A null `numero` or `fecha` leaves that
    // line of the record as the builder writes it, so each case spoils a single value.
    struct Caso {
        const char *nombre;
        QString numero;
        QString fecha;
        QString caja;
    };
    // Text that is no number gives error 13, while 4294967296, which is 2 to the power of 32, is a
    // number too large for 32 bits and gives error 6. The date has month 13, day 45 and hour 99.
    // Each message quotes the whole line as it stands in the file and the record's position, 3.
    const QList<Caso> casos{
        {"número", QStringLiteral("abc"), {}, QStringLiteral("Error 13\r\nEn procedimiento BtnImportarQRV_Click, "
                                                             "línea 9\r\nNo coinciden los tipos: \"###}abc\" "
                                                             "(registro 3)")},
        {"desborde", QStringLiteral("4294967296"), {},
         QStringLiteral("Error 6\r\nEn procedimiento BtnImportarQRV_Click, línea 9\r\nDesbordamiento: "
                        "\"###}4294967296\" (registro 3)")},
        {"fecha", {}, QStringLiteral("2024-13-45 99:00:00"),
         QStringLiteral("Error 13\r\nEn procedimiento BtnImportarQRV_Click, línea 9\r\nNo coinciden los tipos: "
                        "\"FFF}2024-13-45 99:00:00\" (registro 3)")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The cases share one database and one process, so what the case before left must go: its
        // two records would show up again in the titles.
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.productividad; DELETE FROM "
                           "analisis.fichas;"));
        dialogosPrueba().Limpiar();
        // The pending list outlives a run that was stopped. Without clearing it, the two ids left
        // by the first case would still be there when the second case expects exactly two.
        indice::LimpiarFichasParaIndizar();
        QList<FichaQRV> fichas = pruebas::FichasQRV(4);
        // Index 2 is record 3, so two whole records come before the bad one and one good record
        // follows it. That last one must not be stored either.
        if (!c.numero.isNull())
            fichas[2].numeroTexto = c.numero;
        if (!c.fecha.isNull())
            fichas[2].fecha = c.fecha;
        const ResultadoImportacionQRV r = ImportaArchivoQRV(Opciones(pruebas::ArchivoQRV(fichas), 4));
        EXPECT_TRUE(r.interrumpida);
        EXPECT_EQ(r.almacenadas, 2);
        EXPECT_EQ(Titulos(), QStringLiteral("Obra 1|Obra 2"));
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        const pruebas::Caja &caja = dialogosPrueba().cajas[0];
        EXPECT_EQ(caja.texto, c.caja);
        EXPECT_EQ(caja.titulo, QStringLiteral("Importación QRV"));
        EXPECT_EQ(caja.icono, core::Icono::Critico);
        // The log carries the same text as the box, with each line break turned into " -- " so
        // that the error takes up one line.
        EXPECT_TRUE(Log(r).contains(QString(c.caja).replace(QStringLiteral("\r\n"), QStringLiteral(" -- "))));
        // A stopped run does not re-index: its two stored records stay on the pending list. The
        // counter is not reset between cases, so zero here covers the earlier cases too.
        EXPECT_EQ(reindexados, 0);
        EXPECT_EQ(indice::IDfichasPendientes().size(), 2);
    }
}

// A line without "}" cuts its record there: the record is stored with what came before,
// and the log names the last record stored before it. A record over 16 MiB is skipped
// with a log line.
TEST_F(ImportacionQRV, LineaDanadaYRegistroExcedidoQuedanEnElLog)
{
    // The builder puts the extra lines before the 650, FFF, AAA, TPM and ### lines, so in record 2
    // those also come after the damaged line, not just the 520. The record must be stored even
    // though the cut comes before its own number.
    QList<FichaQRV> fichas = pruebas::FichasQRV(4);
    fichas[1].extra = QStringList{QStringLiteral("500}##^aAntes del daño"), QStringLiteral("línea sin llave"),
                                  QStringLiteral("520}##^aDespués del daño")};
    // Seventeen lines of 1,000,000 letters make 17,000,000 bytes, over the 16,777,216 of 16 MiB.
    // Sixteen lines would stay below the limit and the record would be imported.
    for (int i = 0; i < 17; ++i)
        fichas[2].extra << QStringLiteral("500}##^a") + QString(1000 * 1000, QLatin1Char('x'));
    const ResultadoImportacionQRV r = ImportaArchivoQRV(Opciones(pruebas::ArchivoQRV(fichas), 4));
    EXPECT_FALSE(r.interrumpida);
    // Records 1, 2 and 4: the damaged one counts as stored, the oversized one does not, and the
    // run goes on after both.
    EXPECT_EQ(r.almacenadas, 3);
    EXPECT_EQ(Titulos(), QStringLiteral("Obra 1|Obra 2|Obra 4"));
    EXPECT_TRUE(Log(r).contains(
        QStringLiteral("Error en archivo QRV -- El registro 3 excede el tamaño máximo de 16 MiB y no se importó.\r\n")));
    // The 500 line stands before the damage and is kept; the 520 line checked next stands after it
    // and must have left no row.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE contenido LIKE 'Antes del%'")),
              1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE contenido LIKE 'Después%'")),
              0);
    // Record 1 is the last one stored before the damaged record 2, hence the 1. Neither problem
    // opens a box; the log alone reports them.
    EXPECT_TRUE(Log(r).contains(TextoDanada + QStringLiteral("1 \r\n"))) << qPrintable(Log(r));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(" | "));
}

// A file that breaks off inside a record is no error: the whole records are stored, and the
// unfinished one is reported in the result, the log and the final question.
TEST_F(ImportacionQRV, ArchivoCortadoGuardaLasFichasEnteras)
{
    QStringList lineas;
    for (const FichaQRV &f : pruebas::FichasQRV(3))
        lineas << pruebas::LineasQRV(f);
    // Each plain record takes eleven lines, so 33 in all. Dropping the last four leaves 29 and
    // takes AAA, TPM, ### and the closing "{}" from record 3, which now ends at its FFF line.
    lineas = lineas.mid(0, lineas.size() - 4);  // the file ends inside record 3
    const QByteArray datos = core::AWindows1252(lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The total is given as 2, the number of records that are whole.
    const ResultadoImportacionQRV r = ImportaArchivoQRV(Opciones(datos, 2));
    EXPECT_FALSE(r.interrumpida);
    EXPECT_EQ(r.almacenadas, 2);
    // Holds the position in the file of the record that was cut, not a count of the records lost.
    EXPECT_EQ(r.incompleto, 3);
    EXPECT_EQ(Titulos(), QStringLiteral("Obra 1|Obra 2"));
    const QString linea = QStringLiteral("La última ficha del archivo (registro 3) está incompleta y no se importó.");
    EXPECT_TRUE(Log(r).contains(linea + QStringLiteral("\r\n")));
    EXPECT_EQ(interchange::PreguntaFinalImportacionQRV(r),
              QStringLiteral("Proceso de importación realizado con éxito,\r\nse importaron '2' fichas.\r\n") + linea
                  + QStringLiteral("\r\n¿Deseas realizar otra importación?"));
}

// The notice asking for patience depends on the total in the options, not on what the file holds:
// the file has one record in both rounds, which keeps the test short.
TEST_F(ImportacionQRV, AvisoDeEsperaPasadasMilFichas)
{
    // Both sides of the limit: 1000 gives no notice and 1001 does. The boxes are cleared at the
    // start of each round so that the count belongs to that round alone.
    for (const qint32 total : {1000, 1001}) {
        dialogosPrueba().Limpiar();
        ImportaArchivoQRV(Opciones(pruebas::ArchivoQRV(pruebas::FichasQRV(1)), total));
        if (total == 1000) {
            EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].texto,
                  QStringLiteral("El archivo QRV seleccionado contiene una gran cantidad de registros a importar,\r\n"
                                 "por favor tenga paciencia ya que este proceso puede durar varios minutos..."));
        // The title ends in a space, which is part of the text compared.
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Importación de 1001 fichas "));
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Exclamacion);
    }
}

// Record 2 (a serial with a copy, so an issue too) fails at its log row: none of its
// rows stay, and records 1 and 3 are stored with their copies. Record 3's second number
// is still in acquisitions: that copy alone is left out.
TEST_F(ImportacionQRV, CadaFichaConSusEjemplaresSeGuardaEntera)
{
    // Puts B2 in acquisitions and makes the server reject one log row. The trigger looks for the
    // title "Obra 2 " in the description of FIQRV rows only, so the log rows of records 1 and 3
    // and of their copies go through.
    Sql(QStringLiteral(
        "INSERT INTO adquis.solicitudes (idsolicitud, idbiblioteca) VALUES (1, 5);"
        "INSERT INTO adquis.ejemplaresdetalle (idejemplar, numadqui, idsolicitud) VALUES (1, 'B2', 1);"
        "CREATE FUNCTION analisis.falla_bitacora() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN IF NEW.operacion = "
        "'FIQRV' AND NEW.descripcion LIKE '%/T:Obra 2 %' THEN RAISE EXCEPTION 'bitácora rechazada'; END IF; RETURN "
        "NEW; "
        "END$f$; CREATE TRIGGER falla_bitacora BEFORE INSERT ON analisis.productividad FOR EACH ROW EXECUTE FUNCTION "
        "analisis.falla_bitacora();"));
    QList<FichaQRV> fichas = pruebas::FichasQRV(3);
    // Commas separate copies and bars separate the fields of one copy, so record 3 brings two: C3
    // and B2. C1's date has a time and C3's has none, which is what the dates checked further down
    // tell apart.
    fichas[0].copias = QStringLiteral("C1|3||000001|1|51|1|31/01/2024 14:05:09|No");
    fichas[1].tipo = QStringLiteral("15");
    fichas[1].copias = QStringLiteral("S2|3|4|12|2019|51|1|31/01/2024|0");
    fichas[2].copias = QStringLiteral("C3|3||000001|1|51|1|31/01/2024|No,B2|3||000001|2|51|1|31/01/2024|No");
    OpcionesImportacionQRV o = Opciones(pruebas::ArchivoQRV(fichas), 3);
    o.ejemplares = true;
    // Keeps each copy's own date from the file: "31/01/2024 14:05:09" is stored as 2024-01-31
    // 14:05:09, and a date without a time is stored at midnight.
    o.respetarFecha = true;
    // Collection 7 is the row that the fixture's SetUp inserts.
    o.idcoleccion = 7;
    o.idescuela = 51;
    const ResultadoImportacionQRV r = ImportaArchivoQRV(o);
    EXPECT_EQ(r.almacenadas, 2);
    EXPECT_EQ(Titulos(), QStringLiteral("Obra 1|Obra 3"));
    // One box, for the record that failed. The copy left out of record 3 opens none; it is
    // reported through the result's list instead.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Error al importar ficha"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Exclamacion);
    // The reason raised by the server must reach the user inside the box's text.
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("bitácora rechazada")))
        << qPrintable(dialogosPrueba().cajas[0].texto);
    // Nothing of record 2 anywhere.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha NOT IN (SELECT idficha "
                                    "FROM analisis.fichas)")),
              0);
    // Record 2 is the only one here that would make an issue, so an empty table shows that its
    // issue was undone with it.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.holdings")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE numadqui = 'S2'")), 0);
    // Two rows, as many as the copies stored, C1 and C3.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.recepcionesdpi")), 2);
    // In order of writing, each record's row comes before those of its copies. Record rows have no
    // acquisition number, so nothing follows their colon; S2 and B2 do not appear at all.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(operacion || ':' || coalesce(numadqui, ''), ',' ORDER BY id) "
                                   "FROM analisis.productividad"))
                  .toString(),
              QStringLiteral("FIQRV:,IEQRV:C1,FIQRV:,IEQRV:C3"));
    // The copies under their records, in the chosen collection, with their own dates.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(e.no_adqui || '/' || substring(f.titulo FROM 'Obra [0-9]+') || "
                                   "'/' || e.idcoleccion || '/' || e.idescuela || '/' || e.fechaingreso, ',' ORDER BY "
                                   "e.no_adqui) FROM analisis.ejemplares e JOIN analisis.fichas f USING (idficha)"))
                  .toString(),
              QStringLiteral("C1/Obra 1/7/51/2024-01-31 14:05:09,C3/Obra 3/7/51/2024-01-31 00:00:00"));
    // Counted without the join used above, which would hide a copy whose record is gone.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.ejemplares")), 2);
    // Of the copies left out only record 3's is named: record 2 left nothing of itself.
    ASSERT_EQ(r.ejemplaresNoImportados.size(), 1);
    EXPECT_EQ(r.ejemplaresNoImportados[0].numadqui, QStringLiteral("B2"));
    // The position is the record's place in the file, 3, although it was the second one stored.
    EXPECT_EQ(r.ejemplaresNoImportados[0].posicion, 3);
}

// Each copy left out is named, by number and record, with the copy pass's reason, in the
// log and in the final question; the records and the other copies are stored. AJENA-1 is
// a copy of another record of the library; LEJOS-1's received task row has an id past the
// copies' column, so the server refuses it (and with it any id drawn anew: BUENA-1 and
// BUENA-2 are received numbers, catalogued on their task rows' ids).
TEST_F(ImportacionQRV, CadaEjemplarQueNoSeImportaSeNombra)
{
    // The existing record has number 40, so the two imported ones become 41 and 42 in the
    // messages, whatever number the file gives them. The last task row's id, 2147483648, is one
    // more than the largest 32-bit integer.
    Sql(QStringLiteral(
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) VALUES (900, 40, 5, 1, "
        "'Otra');"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES (8, 900, 40, "
        "'AJENA-1', 5);"
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, fecharecepciondpi) VALUES (9, 'BUENA-1', "
        "now()), (10, 'BUENA-2', now()), (2147483648, 'LEJOS-1', now());"
        "INSERT INTO adquis.solicitudes (idsolicitud, idbiblioteca) VALUES (1, 5);"
        "INSERT INTO adquis.ejemplaresdetalle (idejemplar, numadqui, idsolicitud) VALUES (1, 'ADQ-2', 1);"));
    QList<FichaQRV> fichas = pruebas::FichasQRV(2);
    // The copy that can be stored comes first in record 1 and last in record 2, so a refused copy
    // is shown to harm neither the copies before it nor those after it in the same record.
    fichas[0].copias = QStringLiteral("BUENA-1|5||000001|1|51|1|31/01/2024|No,AJENA-1|5||000001|2|51|1|31/01/2024|No,"
                                      "LEJOS-1|5||000001|3|51|1|31/01/2024|No");
    fichas[1].copias = QStringLiteral("ADQ-2|5||000001|1|51|1|31/01/2024|No,BUENA-2|5||000001|2|51|1|31/01/2024|No");
    OpcionesImportacionQRV o = Opciones(pruebas::ArchivoQRV(fichas), 2);
    o.ejemplares = true;
    o.idcoleccion = 7;
    o.idescuela = 51;
    const ResultadoImportacionQRV r = ImportaArchivoQRV(o);
    EXPECT_FALSE(r.interrumpida);
    EXPECT_EQ(r.almacenadas, 2);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(" | "));

    // Each message gives two numbers: the one the record was stored under, 41, and its position in
    // the file, 1.
    const QString ajena = QStringLiteral("Ejemplar 'AJENA-1' de la ficha 41 (registro 1) no importado -- error: "
                                         "Ejemplar repetido - El NumAdqui 'AJENA-1' ya se encuentra registrado en la "
                                         "base de datos");
    const QString lejos = QStringLiteral("Ejemplar 'LEJOS-1' de la ficha 41 (registro 1) no importado -- error: No se "
                                         "pudo agregar el ejemplar 'LEJOS-1', error inesperado: -- No se pudo "
                                         "actualizar el ejemplar, porque ocurrió un error: -- ");
    const QString adq =
        QStringLiteral("Ejemplar 'ADQ-2' de la ficha 42 (registro 2) no importado -- error: El NumAdqui "
                       "'ADQ-2' ya está en proceso de ADQUIS, no será importado");
    // In the order of the file: the two of record 1 as they stand in its list, then the one of
    // record 2.
    ASSERT_EQ(r.ejemplaresNoImportados.size(), 3);
    EXPECT_EQ(interchange::LineaEjemplarNoImportadoQRV(r.ejemplaresNoImportados[0]), ajena);
    const QString lineaLejos = interchange::LineaEjemplarNoImportadoQRV(r.ejemplaresNoImportados[1]);
    // The end of the message is PostgreSQL's own wording, passed on unchanged after the copy
    // pass's text.
    EXPECT_EQ(lineaLejos, lejos + QStringLiteral("value \"2147483648\" is out of range for type integer"));
    EXPECT_EQ(interchange::LineaEjemplarNoImportadoQRV(r.ejemplaresNoImportados[2]), adq);

    // The same lines, each closed by CR LF, must appear in the final question and in the log, so
    // both checks use this one string.
    const QString renglones =
        ajena + QStringLiteral("\r\n") + lineaLejos + QStringLiteral("\r\n") + adq + QStringLiteral("\r\n");
    EXPECT_EQ(interchange::PreguntaFinalImportacionQRV(r),
              QStringLiteral("Proceso de importación realizado con éxito,\r\nse importaron '2' fichas.\r\nNo se "
                             "importaron 3 ejemplar(es) de las fichas importadas:\r\n")
                  + renglones + QStringLiteral("¿Deseas realizar otra importación?"));
    // Each record's lines follow the batch that stored it; the count closes the log.
    EXPECT_TRUE(Log(r).endsWith(renglones + Guiones
                                + QStringLiteral("\r\nImportación terminada. Proceso de importación realizado con "
                                                 "éxito, se importaron '2' fichas.\r\nNo se importaron 3 ejemplar(es) "
                                                 "de las fichas importadas:\r\nHora de termino: 05:06:07\r\n")))
        << qPrintable(Log(r));

    // The records with their received copies; the copy left out is still only the other
    // record's, and LEJOS-1 is still received, in no record.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(e.idejemplar || ':' || e.no_adqui || ':' || f.ficha_no, ',' "
                                   "ORDER BY e.idejemplar) FROM analisis.ejemplares e JOIN analisis.fichas f USING "
                                   "(idficha)"))
                  .toString(),
              QStringLiteral("8:AJENA-1:40,9:BUENA-1:41,10:BUENA-2:42"));
    // A task row whose copy was stored gets the record's number. LEJOS-1's stays null, shown as
    // "-", so a refused copy leaves its reception as it was.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(idejemplar || ':' || numadqui || ':' || coalesce(ficha_no::text, "
                                   "'-'), ',' ORDER BY idejemplar) FROM analisis.ejemplaresdetallesdpi"))
                  .toString(),
              QStringLiteral("9:BUENA-1:41,10:BUENA-2:42,2147483648:LEJOS-1:-"));
    // Copies left out have no log row; only the two that were stored do.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(coalesce(numadqui, '-'), ',' ORDER BY id) FROM "
                                   "analisis.productividad WHERE operacion = 'IEQRV'"))
                  .toString(),
              QStringLiteral("BUENA-1,BUENA-2"));
}

// Past the first copies left out, the final question counts the rest and points at the
// log, which names them all.
TEST(PreguntaFinalQRV, PasadoElMaximoRemiteALaBitacora)
{
    // Taken from the constant, so the test holds if the limit changes. Going over it by exactly
    // two is what makes the "2 más" below right whatever the limit is.
    const int maximo = interchange::MaximoEjemplaresEnPregunta;
    // At the limit all copies are named and there is no closing line; two past it, only the first
    // ones are named and one line counts the rest.
    for (const int cuantos : {maximo, maximo + 2}) {
        SCOPED_TRACE(cuantos);
        ResultadoImportacionQRV r;
        r.almacenadas = 1;
        r.rutaLog = QStringLiteral("/tmp/Logs/QRVimport_04-03-2026_0506.log");
        QString lineas;
        for (int i = 1; i <= cuantos; ++i) {
            // Filled by position: acquisition number, record number 7, position in the file 1 and
            // reason. Swapping the two numbers would still compile, but the text would then read
            // "ficha 1 (registro 7)".
            r.ejemplaresNoImportados << interchange::EjemplarNoImportadoQRV{QStringLiteral("N%1").arg(i), 7, 1,
                                                                            QStringLiteral("motivo")};
            if (i <= maximo)
                lineas += QStringLiteral("Ejemplar 'N%1' de la ficha 7 (registro 1) no importado -- motivo\r\n").arg(i);
        }
        if (cuantos > maximo)
            lineas +=
                QStringLiteral("... y 2 más; la bitácora los nombra todos: /tmp/Logs/QRVimport_04-03-2026_0506.log"
                               "\r\n");
        // The heading gives the full count, including the copies that are not named below it.
        EXPECT_EQ(interchange::PreguntaFinalImportacionQRV(r),
                  QStringLiteral("Proceso de importación realizado con éxito,\r\nse importaron '1' fichas.\r\nNo se "
                                 "importaron %1 ejemplar(es) de las fichas importadas:\r\n")
                          .arg(cuantos)
                      + lineas + QStringLiteral("¿Deseas realizar otra importación?"));
    }
}

// When the connection is lost in the middle of a run, what stays must be whole records with their
// copies and log rows, and the count given must match what the server kept.
TEST_F(ImportacionQRV, ConexionPerdidaDejaSoloFichasEnteras)
{
    // The trigger makes the server end its own session while it inserts the tag 1 row with content
    // "2", which belongs to record 2. The transaction open at that moment is lost with the
    // session.
    Sql(QStringLiteral("CREATE FUNCTION analisis.prueba_falla() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN IF "
                       "NEW.numetiqueta = 1 AND NEW.contenido = '2' THEN PERFORM "
                       "pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END$f$; CREATE TRIGGER "
                       "prueba_falla BEFORE INSERT ON analisis.etiquetasmarc FOR EACH ROW EXECUTE FUNCTION "
                       "analisis.prueba_falla();"));
    QList<FichaQRV> fichas = pruebas::FichasQRV(3);
    for (FichaQRV &f : fichas)
        f.copias = QStringLiteral("K%1|3||000001|1|51|1|31/01/2024|No").arg(f.numero);
    OpcionesImportacionQRV o = Opciones(pruebas::ArchivoQRV(fichas), 3);
    o.ejemplares = true;
    o.idcoleccion = 7;
    o.idescuela = 51;
    // Each record a batch of its own: record 1 stays. All in one batch: the batch open when
    // the connection went leaves nothing, and nothing is counted as stored.
    const struct {
        // The batch time in milliseconds given to the importer. Zero closes a batch after each
        // record, and a minute is far longer than three records take, so they all share one.
        int ms;
        int guardadas;
    } casos[] = {{0, 1}, {60000, 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ms);
        // Dependent rows go before the records. The log rows must go too, since the FIQRV count at
        // the end of the round has to be that of this run alone.
        Sql(QStringLiteral("DELETE FROM analisis.ejemplares; DELETE FROM analisis.etiquetasmarc; DELETE FROM "
                           "analisis.fichas; DELETE FROM analisis.productividad"));
        dialogosPrueba().Limpiar();
        interchange::LoteImportacionMs = c.ms;
        const ResultadoImportacionQRV r = ImportaArchivoQRV(o);
        // Put back right after the run and before the first ASSERT: the value is global, and a
        // failed ASSERT leaves the test at once, which would hand the changed batch time to the
        // tests that follow.
        interchange::LoteImportacionMs = 200;
        EXPECT_TRUE(r.interrumpida);
        // Counts only what was committed. With one batch for all, record 1 had been written before
        // the connection went, yet the count is 0.
        EXPECT_EQ(r.almacenadas, c.guardadas);
        ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
        // The last box is the one that reports the stop; others may come before it. Only the start
        // of its text is compared, as the rest is left open.
        const pruebas::Caja &caja = dialogosPrueba().cajas.last();
        EXPECT_EQ(caja.titulo, QStringLiteral("Importación QRV"));
        EXPECT_TRUE(
            caja.texto.startsWith(QStringLiteral("Error 57\r\nEn procedimiento BtnImportarQRV_Click, línea 11\r\n")))
            << qPrintable(caja.texto);
        // With no rows the aggregate is null, which reads as an empty string and so equals the
        // empty QString expected.
        EXPECT_EQ(Titulos(), c.guardadas ? QStringLiteral("Obra 1") : QString());
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha NOT IN (SELECT "
                                        "idficha FROM analisis.fichas)")),
                  0);
        EXPECT_EQ(Valor(QStringLiteral("SELECT coalesce(string_agg(no_adqui, ','), '') FROM analisis.ejemplares"))
                      .toString(),
                  c.guardadas ? QStringLiteral("K1") : QString());
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIQRV'")),
                  c.guardadas);
    }
}

// An analytic with a 773 finds or makes its host serial and issue; the next analytic,
// without one, is stored without a host.
TEST_F(ImportacionQRV, AnaliticaSinSu773NoHeredaElFasciculo)
{
    // Both are given type 16, and only the first gets a 773. The one without comes second on
    // purpose: a host kept from the record before would show up in it.
    QList<FichaQRV> fichas = pruebas::FichasQRV(2);
    for (FichaQRV &f : fichas)
        f.tipo = QStringLiteral("16");
    fichas[0].extra = QStringList{
        QStringLiteral("773}0#^tRevista X^dCiudad : Casa editora, 2005^g2005 (vol. 3, num. 2)^x1234-5678")};
    const ResultadoImportacionQRV r = ImportaArchivoQRV(Opciones(pruebas::ArchivoQRV(fichas), 2));
    EXPECT_EQ(r.almacenadas, 2);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(" | "));
    // Looks the issue up by what the 773 says: ^t gives the serial's title, and "2005 (vol. 3,
    // num. 2)" in ^g gives year 2005, volume 3 and number 2. The helper returns an id here, not a
    // count, and 0 when there is no such issue, which the next check stops at.
    const qint64 fasciculo = Cuenta(QStringLiteral("SELECT h.idholding FROM analisis.holdings h JOIN analisis.fichas "
                                                   "s ON s.idficha = h.idficha WHERE s.titulo = 'Revista X' AND "
                                                   "h.anio = 2005 AND h.vol = 3 AND h.num = 2"));
    ASSERT_GT(fasciculo, 0);
    // The filter on the title leaves out "Revista X", the host record that the import itself added
    // to the table.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(substring(titulo FROM 'Obra [0-9]+') || ':' || idtipomaterial "
                                   "|| ':' || coalesce(idholding::text, '-'), ',' ORDER BY ficha_no) FROM "
                                   "analisis.fichas WHERE titulo LIKE 'Obra%'"))
                  .toString(),
              QStringLiteral("Obra 1:16:%1,Obra 2:16:-").arg(fasciculo));
}

// A file from an earlier version: its tag lines carry no indicators and its accented
// letters are code page 850's; the records are stored with blank indicators.
TEST_F(ImportacionQRV, ArchivoSinVersionGuardaSinIndicadores)
{
    // Byte A2 is "ó" in code page 850, but a cent sign in Windows-1252, so the title below shows
    // which table was used. The escape ends before the "n" because that is not a hexadecimal
    // digit. The tag lines have neither indicators nor "^a".
    QByteArray datos = "245}Manual de catalogaci\xA2n\r\n650}Bibliotecas\r\nTPM}1\r\n###}7\r\n{}\r\n";
    OpcionesImportacionQRV o = Opciones(datos, 1);
    // Chooses the earlier layout; left at the fixture's true, the first characters of the text
    // would be at risk of being taken for indicators.
    o.version9 = false;
    const ResultadoImportacionQRV r = ImportaArchivoQRV(o);
    EXPECT_EQ(r.almacenadas, 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT titulo FROM analisis.fichas")).toString(),
              QStringLiteral("Manual de catalogación"));
    // Null, "#" and a space all count as blank; anything else would mean that letters of the text
    // had been read as indicators.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE numetiqueta IN (245, 650) AND "
                                    "(coalesce(indicador1, '#') NOT IN ('#', ' ') OR coalesce(indicador2, '#') NOT IN "
                                    "('#', ' '))")),
              0);
    // Shows that both tags are there, since the zero above would also come out of an empty table.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE numetiqueta IN (245, 650)")),
              2);
}

// The options file is accepted whole or not at all: one bad value, or too few or too many, brings
// back the defaults for all three.
TEST(OpcionesQRV, SoloValoresConocidosYSeGuardanEnUnaLinea)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath(QStringLiteral("imporQRV.cnf"));
    struct Caso {
        QByteArray contenido;
        // In the order of the values in the file: append at the end, keep, and recent ones only.
        bool final, conservar, recientes;
    };
    // Known values are read; anything else gives the defaults (append, no replacing, 0).
    const QList<Caso> casos{
        {"#FALSE#,#TRUE#,1\r\n", false, true, true},
        {"1,0,0", true, false, false},
        {"#TRUE#,#TRUE#,#FALSE#", true, true, false},
        {"", true, false, false},
        {"#FALSE#,#TRUE#", true, false, false},
        {"#FALSE#,#TRUE#,2", true, false, false},
        {"#false#,#TRUE#,1", true, false, false},
        {"#FALSE#,#TRUE#,1,0", true, false, false},
        {QByteArray("\xff\xfe#\0F\0", 6), true, false, false},
        {QByteArray(4096, '1'), true, false, false},
    };
    for (const Caso &c : casos) {
        QFile f(ruta);
        // Truncating matters because the cases reuse one path: the rest of a longer content would
        // otherwise stay behind a shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.contenido);
        // Closed before reading, so that the buffered bytes are in the file when LeeOpcionesQRV
        // opens it.
        f.close();
        const interchange::OpcionesGuardadasQRV o = interchange::LeeOpcionesQRV(ruta);
        EXPECT_EQ(o.final, c.final) << c.contenido.constData();
        EXPECT_EQ(o.conservar, c.conservar) << c.contenido.constData();
        EXPECT_EQ(o.soloRecientes, c.recientes) << c.contenido.constData();
    }
    // A file that does not exist gives the defaults as well, with no error.
    EXPECT_TRUE(interchange::LeeOpcionesQRV(dir.filePath(QStringLiteral("no-existe.cnf"))).final);

    QString error;
    ASSERT_TRUE(interchange::GuardaOpcionesQRV(ruta, {true, false, false}, error)) << qPrintable(error);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first two flags are written as words and the third as a digit. These three values are
    // also the defaults, so it is this comparison of bytes, and not the reading that follows, that
    // proves they were saved.
    EXPECT_EQ(f.readAll(), QByteArray("#TRUE#,#FALSE#,0\r\n"));
    const interchange::OpcionesGuardadasQRV leidas = interchange::LeeOpcionesQRV(ruta);
    EXPECT_TRUE(leidas.final);
    EXPECT_FALSE(leidas.conservar);
    EXPECT_FALSE(leidas.soloRecientes);
}

}  // namespace
