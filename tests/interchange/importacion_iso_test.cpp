/*
 * Runs ISO 2709 files through the reader and the importer into library 5 of a test database, then
 * checks the returned result, the rows left in the tables and the message boxes shown. The tests
 * go through Importar, which writes the bytes to disk, has the reader split them into records and
 * hands that reader to ImportaArchivoISO. The batch time LoteImportacionMs, the list of records
 * pending indexing and the recorded boxes outlive a single import, so tests that loop over cases
 * reset what they use of these between rounds. Failures are provoked with database triggers,
 * replaced hooks and damaged bytes, to show which records survive and how the others are reported.
 */
#include "fixture_importacion.h"

#include "core/conexion.h"
#include "interchange/exportacion_iso.h"
#include "interchange/importacion_iso.h"
#include "interchange/importar_ficha.h"
#include "interchange/iso2709.h"
#include "herramientas_marc.h"
#include "registros_prueba.h"

#include <gtest/gtest.h>

using namespace q9;
using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;
namespace marc = q9::pruebas::marc;

namespace {

// The reader and its return value are members, not locals, so a test can still look at them after
// Importar has returned; the damaged-file test checks leido this way.
class ImportacionISO : public pruebas::ImportacionBD {
protected:
    // Reads `datos` as a file and imports what it holds into library 5.
    ResultadoImportacionISO Importar(const QByteArray &datos, bool ejemplares = false,
                                     const EnlacesImportacionISO &enlaces = {})
    {
        // A new reader for each call, so a test that imports twice starts without records left
        // from the first file. The order matters: the file is written and named first,
        // ProcesarArchivo reads it, and only then does the import receive the reader. The message
        // and completeness flag are not passed on to the tests.
        lector = std::make_unique<interchange::Archivo>();
        lector->ElArChIvO = Archivo(QStringLiteral("entrada.mrc"), datos);
        QString mensaje;
        bool completo = true;
        leido = lector->ProcesarArchivo(mensaje, completo);
        OpcionesImportacionISO o;
        o.idbiblioteca = 5;
        o.importarEjemplares = ejemplares;
        return ImportaArchivoISO(lector.get(), o, enlaces);
    }
    // Also used to read a single number, such as a record's material type. A null value converts
    // to 0, so an expected 0 does not by itself tell an empty answer from a zero count.
    int Cuenta(const QString &sql) { return Valor(sql).toInt(); }

    std::unique_ptr<interchange::Archivo> lector;
    bool leido = false;
};

// The plain path: three good records, copies not requested, so the summary must say 3/3 records
// and 0 copies even though the records carry 852 fields.
TEST_F(ImportacionISO, TresFichasConBitacoraReindexadasYHallables)
{
    const ResultadoImportacionISO r = Importar(Tres());
    ASSERT_FALSE(r.fallaFatal) << qPrintable(r.errorFatal);
    EXPECT_EQ(r.total, 3);
    EXPECT_EQ(r.almacenadas, 3);
    EXPECT_TRUE(r.errores.isEmpty()) << qPrintable(r.errores);
    // Only the text before the first carriage return is compared, so whatever the summary says
    // after that is not fixed by this test.
    EXPECT_EQ(TextoResumenImportacion(r.almacenadas, r.total, r.ejemplares.grabados).section(QLatin1Char('\r'), 0, 0),
              QStringLiteral("El proceso de importación ha terminado con éxito, se han incorporado al acervo 3/3 "
                             "nuevas fichas y 0 ejemplares."));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca = 5")), 3);
    // One log row per record, with its own number and library.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad p JOIN analisis.fichas f ON "
                                    "f.idficha = p.idinterno WHERE p.operacion = 'FIISO' AND p.descripcion LIKE '[' "
                                    "|| f.ficha_no || '/5] Ficha importada ISO%' AND p.modulo = 5")),
              3);
    // Re-indexed at the end: the pending list is empty and the words are found.
    EXPECT_EQ(indice::NumFichasParaIndizar(), 0);
    EXPECT_TRUE(indice::IDfichasPendientes().isEmpty());
    // The words belong to the third record, hence value(2) of the ids, which run in file order.
    // The size is asserted first because indexing an empty list would abort the whole test
    // program.
    const QList<int> halladas = Encontradas(QStringLiteral("herpetología andina"));
    ASSERT_EQ(halladas.size(), 1);
    EXPECT_EQ(halladas[0], r.idfichas.value(2));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
}

// Imported and exported again, a record keeps its fields: the export adds its own 001,
// 003 and 040 and builds its 008 anew from the coded fixed fields, which keep the dates,
// place and language; the 852 became copies and the writer's tag list has no 852.
TEST_F(ImportacionISO, ExportadasDeNuevoConservanSusCampos)
{
    // Both sides of the comparison are read through yaz-marcdump, so without that tool there is
    // nothing to compare and the test is skipped, not failed.
    if (!marc::HayYazMarcdump())
        GTEST_SKIP() << "sin yaz-marcdump";
    const ResultadoImportacionISO r = Importar(Tres());
    ASSERT_EQ(r.almacenadas, 3) << qPrintable(r.errores);
    ParametrosExportacion p;
    p.modo = ModoExportacion::Todas;
    p.idbiblioteca = 5;
    p.ruta = dir.filePath(QStringLiteral("otra.mrc"));
    // The answer has to be queued before the export runs, so that a question it puts finds a Yes
    // waiting.
    dialogosPrueba().respuestas << core::Respuesta::Si;
    ExportacionISO exportacion;
    ASSERT_EQ(exportacion.Ejecutar(p).exportadas, 3);

    // Field lines by title, without the control fields the export writes anew.
    auto campos = [](const QString &ruta, const QSet<QByteArray> &fuera) {
        // Maps the start of each title to the record's field lines, so records are paired by title
        // and not by position in the file. Two titles with the same first 12 bytes would overwrite
        // each other here; the three in the sample differ.
        QMap<QByteArray, QList<QByteArray>> r;
        for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(ruta)) {
            QList<QByteArray> lineas;
            QByteArray titulo;
            for (const QByteArray &l : reg.campos) {
                if (fuera.contains(l.left(3)))
                    continue;
                // The dump line is "008 " plus the 40 characters of the field, so line offset 10
                // is 008 position 6 and offset 39 is position 35. The 12 characters from position
                // 6 are the date type, both dates and the place; the 3 from position 35 are the
                // language. The other positions are left out of the comparison.
                lineas << (l.startsWith("008 ") ? "008 " + l.mid(10, 12) + l.mid(39, 3) : l);
                // Adding 3 skips "$a" and the space after it. The 12 are bytes, not letters: for
                // "Zoología marina" the key is "Zoología ma", since the accented letter takes two
                // bytes in UTF-8.
                if (l.startsWith("245"))
                    titulo = l.mid(l.indexOf("$a") + 3, 12);
            }
            // Sorting makes the comparison one of content alone: a field that moved passes, while
            // one lost, added or changed does not.
            std::sort(lineas.begin(), lineas.end());
            r.insert(titulo, lineas);
        }
        return r;
    };
    const QString origen = dir.filePath(QStringLiteral("tres.mrc"));
    {
        // The inner block closes the file, and so flushes it, before yaz-marcdump opens it as a
        // separate program.
        QFile f(origen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Tres());
    }
    // The two sets differ on purpose. An 852 is dropped only from the source, so one that came out
    // in the export would show up as a difference; likewise a 003 or 040 is dropped only from the
    // export.
    const auto antes = campos(origen, {"001", "852"});
    const auto despues = campos(p.ruta, {"001", "003", "040"});
    // The titles are asserted equal first, because value() returns an empty list for a missing key
    // and the loop below visits only the source's titles: an extra exported record would otherwise
    // pass unnoticed.
    ASSERT_EQ(antes.keys(), despues.keys());
    for (const QByteArray &titulo : antes.keys()) {
        SCOPED_TRACE(titulo.toStdString());
        EXPECT_EQ(despues.value(titulo).join('\n').toStdString(), antes.value(titulo).join('\n').toStdString());
    }
    // Joining the lines checks number, order and text at once: a second 040 would add another
    // piece to the string and fail, as would a missing 003.
    for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(p.ruta)) {
        QByteArray control;
        for (const QByteArray &l : reg.campos)
            if (l.startsWith("003") || l.startsWith("040"))
                control += l + '|';
        EXPECT_EQ(control, QByteArray("003 MX-QUIRVA|040    $a MX-QUIRVA|"));
    }
}

// Stopping is not an error: the record in progress is finished, the rest are left unread by the
// import, and the result counts what was stored.
TEST_F(ImportacionISO, DetenerTrasUnaFichaCompletaYContarLoGuardado)
{
    EnlacesImportacionISO enlaces;
    QList<qint32> avances;
    enlaces.avance = [&](qint32 actual, qint32 total) {
        avances << actual;
        EXPECT_EQ(total, 3);
    };
    // Shares the list filled by the progress hook. After record 1 it holds one entry and the
    // import goes on; after record 2 it holds two and the import stops, so record 3 is never
    // reported and the list ends as 1, 2.
    enlaces.detener = [&] { return avances.size() == 2; };
    const ResultadoImportacionISO r = Importar(Tres(), true, enlaces);
    EXPECT_TRUE(r.detenida);
    EXPECT_EQ(avances, (QList<qint32>{1, 2}));
    EXPECT_EQ(r.almacenadas, 2);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca = 5")), 2);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIISO'")), 2);
    // The copy pass and the re-index still ran for the two stored records.
    EXPECT_EQ(r.ejemplares.grabados, 2);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE idbiblioteca = 5")), 2);
    EXPECT_EQ(indice::NumFichasParaIndizar(), 0);
    EXPECT_EQ(Encontradas(QStringLiteral("zoología marina")).size(), 1);
}

// Records 1 and 3 stored; record 2 listed as failed.
void SoloLaFicha2Fallo(const ResultadoImportacionISO &r)
{
    // A failed ASSERT here leaves only this helper, not the calling test, which goes on with its
    // own checks.
    ASSERT_FALSE(r.fallaFatal);
    EXPECT_EQ(r.almacenadas, 2);
    ASSERT_EQ(r.fallidas.size(), 1);
    // This label counts from 0, so "[Ficha 1]" is the second record. The reader's notes count from
    // 1 and call the same record "Registro 2".
    EXPECT_TRUE(r.fallidas[0].startsWith(QStringLiteral("[Ficha 1] - Zoología marina de arrecifes")))
        << qPrintable(r.fallidas[0]);
}

TEST_F(ImportacionISO, FichaQueFallaSeDeshaceEnteraYSeLista)
{
    // The statement becomes the body of a trigger that fires on record 2. It is installed once,
    // before the loop, and stays in place for both rounds.
    DisparadorEnFicha2(QStringLiteral("RAISE EXCEPTION 'fila rechazada'"));
    // Each record a batch of its own, and the three in one batch: the second fails in the
    // middle of it.
    for (const int ms : {0, 60000}) {
        SCOPED_TRACE(ms);
        Sql("DELETE FROM analisis.ejemplares; DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas; "
            "DELETE FROM analisis.productividad");
        // The pending list is not a table, so the DELETE statements do not empty it; ids of the
        // previous round's deleted records would otherwise carry over.
        indice::LimpiarFichasParaIndizar();
        // The batch time is a global. It is put back to 200 straight after the import and before
        // the checks, so a failed ASSERT cannot leave this round's value to the tests that follow.
        LoteImportacionMs = ms;
        const ResultadoImportacionISO r = Importar(Tres(), true);
        LoteImportacionMs = 200;
        SoloLaFicha2Fallo(r);
        EXPECT_TRUE(TextoResumenImportacion(r.almacenadas, r.total, r.ejemplares.grabados)
                        .startsWith(QStringLiteral("El proceso de importación ha terminado con éxito, se han "
                                                   "incorporado al acervo 2/3 nuevas fichas y 2 ejemplares.")));
        // Nothing of record 2 stays: no record, tag row, log row or copy.
        EXPECT_TRUE(r.errores.startsWith(QStringLiteral("Error al importar las siguientes fichas: \r\n[Ficha 1] - ")))
            << qPrintable(r.errores);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE titulo LIKE 'Zoolog%'")), 0);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE contenido LIKE "
                                        "'%arrecifes%' OR contenido = 'MAR-0002'")),
                  0);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIISO'")), 2);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui = 'MAR-0002'")), 0);
        EXPECT_EQ(r.ejemplares.grabados, 2);
        // Looks for a record without tag rows, which is what an undo that reached too far into a
        // neighbouring record would leave behind.
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas f WHERE idbiblioteca = 5 AND NOT EXISTS "
                                        "(SELECT 1 FROM analisis.etiquetasmarc m WHERE m.idficha = f.idficha)")),
                  0);
    }
}

// The log row goes with the COMMIT: when it is refused, its record is undone and listed.
TEST_F(ImportacionISO, BitacoraRechazadaDeshaceSuFicha)
{
    // The trigger picks the row by the title inside the log description and stops before the
    // accented letter. RETURN NEW is needed for the other rows: a BEFORE trigger that returned
    // NULL would silently drop them, and the count of two log rows would fail.
    Sql("CREATE FUNCTION public.sin_bitacora() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN IF NEW.descripcion LIKE '%Zoolog%' THEN RAISE EXCEPTION 'bitacora rechazada'; END IF; "
        "RETURN NEW; END$$;"
        "CREATE TRIGGER sin_bitacora BEFORE INSERT ON analisis.productividad FOR EACH ROW "
        "EXECUTE FUNCTION public.sin_bitacora();");
    const ResultadoImportacionISO r = Importar(Tres(), true);
    SoloLaFicha2Fallo(r);
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    const QString &texto = dialogosPrueba().cajas.last().texto;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("[registraBitacora]error en INSERT a bitacora...")))
        << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("bitacora rechazada"))) << qPrintable(texto);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE titulo LIKE 'Zoolog%'")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIISO'")), 2);
    // Depth 0 shows that the refused record left no transaction open; otherwise later statements
    // on this connection would run inside it and could be lost with it.
    EXPECT_EQ(core::ConexionBD().ProfundidadTransaccion(), 0);
}

TEST_F(ImportacionISO, ConexionPerdidaDejaSoloFichasEnteras)
{
    // The server process ends itself while record 2 is being written, so PostgreSQL rolls back
    // whatever was not yet committed. What survives therefore depends only on where the last batch
    // ended.
    DisparadorEnFicha2(QStringLiteral("PERFORM pg_terminate_backend(pg_backend_pid())"));
    // Each record a batch of its own: record 1 stays. All in one batch: the batch open when
    // the connection went leaves nothing, and nothing is counted as stored.
    const struct {
        int ms;
        int guardadas;
    } casos[] = {{0, 1}, {60000, 0}};
    // With a batch time of 0, record 1 is committed before the connection goes and 1 remains; with
    // 60000 it is still in the open batch and 0 remain. The boxes are cleared each round so that
    // last() below belongs to this one.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ms);
        Sql("DELETE FROM analisis.ejemplares; DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas; "
            "DELETE FROM analisis.productividad");
        indice::LimpiarFichasParaIndizar();
        dialogosPrueba().Limpiar();
        LoteImportacionMs = c.ms;
        const ResultadoImportacionISO r = Importar(Tres(), true);
        LoteImportacionMs = 200;
        ASSERT_TRUE(r.fallaFatal);
        EXPECT_EQ(r.almacenadas, c.guardadas);
        ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
        const pruebas::Caja &caja = dialogosPrueba().cajas.last();
        EXPECT_EQ(caja.titulo, QStringLiteral("Importación ISO-2709"));
        EXPECT_EQ(caja.icono, core::Icono::Critico);
        EXPECT_TRUE(caja.texto.startsWith(QStringLiteral("Ocurrió el error: "))) << qPrintable(caja.texto);
        EXPECT_TRUE(caja.texto.contains(QStringLiteral(" [Línea 6]\r\n"))) << qPrintable(caja.texto);
        // Record 1 whole with its log row, or nothing of it; nothing of records 2 and 3; no copies made.
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca = 5")), c.guardadas);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE titulo LIKE 'Cartograf%'")),
                  c.guardadas);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE contenido = 'LUNA-0001'")),
                  c.guardadas);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE contenido IN ('MAR-0002', "
                                        "'AND-0003')")),
                  0);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIISO'")),
                  c.guardadas);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.ejemplares")), 0);
        // A stored record waits on the pending list for the re-index at exit.
        EXPECT_EQ(indice::IDfichasPendientes(), r.idfichas.mid(0, c.guardadas));
    }
}

// The reader's notes in the list say "se importó" only of a record stored: records 1 and 3,
// both kept without their record terminators, in an import stopped after record 1, one where
// the database refuses record 2, and two that lose the connection at record 2, each record a
// batch of its own or all in one.
TEST_F(ImportacionISO, NotasDelLectorDicenSeImportoSoloDeLoGuardado)
{
    // The last byte of a record is its terminator, 0x1D in ISO 2709; here it becomes 0x1E, the
    // field terminator. One byte replaces another, so no offset or declared length changes. Inicio
    // counts records from 0, so the byte before start 1 closes record 1, and the byte before start
    // 3 closes record 3.
    QByteArray datos = Tres();
    datos[Inicio(datos, 1) - 1] = '\x1E';
    datos[Inicio(datos, 3) - 1] = '\x1E';
    const char *const rechazo = "RAISE EXCEPTION 'fila rechazada'";
    const char *const corte = "PERFORM pg_terminate_backend(pg_backend_pid())";
    const struct {
        const char *caso;
        const char *disparador;  // on record 2, or none
        int ms;
        bool detener, primera, tercera;  // stop after record 1; records 1 and 3 stored
    } casos[] = {
        {"detenida tras la primera", nullptr, 200, true, true, false},
        {"segunda rechazada", rechazo, 0, false, true, true},
        {"conexion perdida, lote por ficha", corte, 0, false, true, false},
        {"conexion perdida, un solo lote", corte, 60000, false, false, false},
    };
    const QString fin = QStringLiteral("el registro no termina con su marca de fin de registro");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // CASCADE removes the trigger together with its function, so a case does not inherit the
        // failure of the one before. Copies need no clearing because this test imports without
        // them.
        Sql("DROP FUNCTION IF EXISTS analisis.prueba_falla() CASCADE; DELETE FROM analisis.etiquetasmarc; DELETE "
            "FROM analisis.fichas; DELETE FROM analisis.productividad");
        if (c.disparador)
            DisparadorEnFicha2(QString::fromLatin1(c.disparador));
        indice::LimpiarFichasParaIndizar();
        EnlacesImportacionISO enlaces;
        // In the first case the answer is yes from the start, yet one record is stored: the
        // question is put after a record is complete, not before the first.
        enlaces.detener = [&c] { return c.detener; };
        LoteImportacionMs = c.ms;
        const ResultadoImportacionISO r = Importar(datos, false, enlaces);
        LoteImportacionMs = 200;
        // The flags add up to the stored count: 1 + 0 for the stopped import, 1 + 1 for the
        // refused record, 1 + 0 and 0 + 0 for the two lost connections.
        EXPECT_EQ(r.almacenadas, int(c.primera) + int(c.tercera));
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas")), r.almacenadas);
        const QString ahora = QStringLiteral(" (byte %1): ") + fin;
        const QStringList lineas = r.errores.split(QStringLiteral("\r\n"));
        // More lines may follow, such as the list of failed records, so only a minimum is
        // required; it also protects the two indexed reads below.
        ASSERT_GE(lineas.size(), 2) << qPrintable(r.errores);
        // Builds the exact note expected. Record 1 when stored gives "Registro 1 del archivo (byte
        // 0): el registro no termina con su marca de fin de registro; se importó." The number
        // counts from 1, while the byte is the record's start in the file.
        const auto linea = [&](int registro, qsizetype byte, bool guardada) {
            return QStringLiteral("Registro %1 del archivo").arg(registro) + ahora.arg(byte)
                   + (guardada ? QStringLiteral("; se importó.") : QStringLiteral("; no se importó."));
        };
        EXPECT_EQ(lineas[0], linea(1, 0, c.primera));
        EXPECT_EQ(lineas[1], linea(3, Inicio(datos, 2), c.tercera));
    }
}

TEST_F(ImportacionISO, ReindexadoFallidoDejaLaListaParaLaSalida)
{
    // Replaces the indexing hook with one that fails and gives a reason. The records are already
    // stored by then, so all three must still count, the reason must appear in a single box, and
    // their ids must stay pending in file order.
    records::enlacesRecords().actualizaIndexado = [](long, long, QString &error) {
        error = QStringLiteral("sin índice");
        return false;
    };
    const ResultadoImportacionISO r = Importar(Tres());
    EXPECT_EQ(r.almacenadas, 3);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("Error al indexar\r\nsin índice"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("[Re-indexado automático]"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Exclamacion);
    EXPECT_EQ(indice::IDfichasPendientes(), r.idfichas);
}

// An analytic whose host and issue are settled is stored as one (type 16); one whose check
// fails gets the check's box and is stored as an ordinary record, with no host left.
TEST_F(ImportacionISO, AnaliticasYLaQueFallaComoFichaOrdinaria)
{
    using pruebas::marc::RegistroISO;
    const auto analitica = [](const QByteArray &titulo, const QByteArray &revista, const QByteArray &numeracion) {
        // The literals are split after \x1F because a hexadecimal escape takes as many hex digits
        // as follow it: with "a" or "d" joined on, the letter would become part of the number
        // instead of the subfield code.
        return RegistroISO("nam a", {{"245", "10\x1F"
                                             "a" + titulo},
                                     {"773", "0 \x1F"
                                             "t" + revista
                                                 + "\x1F"
                                                   "dMéxico : Casa editora, 2005\x1F"
                                                   "g"
                                                 + numeracion
                                                 + "\x1F"
                                                   "x1234-5678"}});
    };
    // The numbering differs only by the comma between volume and number: "vol. 3, num. 2" passes
    // the check, "vol. 3 num. 2" does not.
    const ResultadoImportacionISO r = Importar(analitica("Articulo uno", "Revista X", "2005 (vol. 3, num. 2)")
                                               + analitica("Articulo dos", "Revista Y", "2005 (vol. 3 num. 2)"));
    EXPECT_EQ(r.almacenadas, 2);
    EXPECT_TRUE(r.fallidas.isEmpty()) << qPrintable(r.fallidas.join(QLatin1Char('|')));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT idtipomaterial FROM analisis.fichas WHERE titulo LIKE 'Articulo uno%'")),
              16);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT idtipomaterial FROM analisis.fichas WHERE titulo LIKE 'Articulo dos%'")),
              1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE titulo LIKE 'Revista Y%'")), 0);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Error deteccion de Analiticas"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Exclamacion);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIISO'")), 2);
}

// A copy id another program wrote ahead of the copies' sequence: the import's copies take
// ids past it, each with its record, and none takes that id again.
TEST_F(ImportacionISO, CopiaConIdPorDelanteDeLaSecuencia)
{
    // After setval to 6999 the sequence's next value is 7000, exactly the id already taken, so an
    // import that relied on the sequence alone would repeat it.
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(7000, 1, 1, 'AJENA-1', 3);"
        "SELECT setval('analisis.ejemplares_idejemplar_seq', 6999);");
    const ResultadoImportacionISO r = Importar(Tres(), true);
    ASSERT_EQ(r.almacenadas, 3) << qPrintable(r.errores);
    EXPECT_EQ(r.ejemplares.grabados, 3);
    EXPECT_TRUE(r.ejemplares.fichasFallidas.isEmpty()) << qPrintable(r.ejemplares.fichasFallidas);
    // The difference between all ids and distinct ids is the number of repeats, so 0 means no id
    // is shared, the foreign copy's included.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) - count(DISTINCT idejemplar) FROM analisis.ejemplares")), 0);
    // Each copy on the record whose 852 carries it, in library 5, with its numbers.
    EXPECT_EQ(
        Valor(QStringLiteral(
                  "SELECT string_agg(e.no_adqui || ' ' || e.ejemplar || ' ' || e.volumen || ' ' || e.tomo || ' ' || "
                  "(e.idejemplar > 7000) || ' ' || (f.ficha_no = e.ficha_no), ',' ORDER BY e.no_adqui) FROM "
                  "analisis.ejemplares e JOIN analisis.fichas f ON f.idficha = e.idficha AND f.idbiblioteca = "
                  "e.idbiblioteca JOIN analisis.etiquetasmarc m ON m.idficha = e.idficha AND m.numetiqueta = 852 AND "
                  "m.subcampo = 'p' AND m.contenido = e.no_adqui WHERE e.idbiblioteca = 5"))
            .toString(),
        QStringLiteral("AND-0003 2 0 0 true true,LUNA-0001 1 1 0 true true,MAR-0002 3 2 1 true true"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT no_adqui FROM analisis.ejemplares WHERE idejemplar = 7000")).toString(),
              QStringLiteral("AJENA-1"));
}

// The same file twice is not treated as a duplicate: each run stores its three records, and the
// second run's numbers continue without reusing the first's, giving six distinct ones.
TEST_F(ImportacionISO, DosImportacionesDanNumerosDistintos)
{
    EXPECT_EQ(Importar(Tres()).almacenadas, 3);
    EXPECT_EQ(Importar(Tres()).almacenadas, 3);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(DISTINCT ficha_no) FROM analisis.fichas WHERE idbiblioteca = 5")), 6);
}

// Damaged files: the good records are stored, each bad one is noted in the error list (one
// list) and nothing of it is written.
TEST_F(ImportacionISO, ArchivosDanadosGuardanLasBuenasYListanLasOtras)
{
    const QByteArray tres = Tres();
    const qsizetype r2 = Inicio(tres, 1), r3 = Inicio(tres, 2);
    const qsizetype largo2 = r3 - r2;
    // Overwrites only the record length, the first five digits of the leader, padded with zeros:
    // 350 would be written as 00350. The data keeps its real size, so only the declared length is
    // wrong.
    auto conLongitud2 = [&](qsizetype largo) {
        QByteArray d = tres;
        d.replace(r2, 5, QByteArray::number(largo).rightJustified(5, '0'));
        return d;
    };
    // The offset skips the 24-byte leader, four 12-byte directory entries and the tag (3) and
    // length (4) of the fifth, 79 bytes in all, which lands on its five-digit start position.
    QByteArray fueraDelDirectorio = tres;
    // The 245 entry of record 2 (fifth entry) points past the record's end.
    fueraDelDirectorio.replace(r2 + 24 + 4 * 12 + 7, 5, "09000");
    const QString largo = QStringLiteral("la longitud declarada no coincide con el fin de registro; se importó.");
    // The cut at 40 bytes into record 3 leaves its leader, one directory entry and 4 bytes of the
    // next. In the two wrong-length cases all three records are stored and the note is only a
    // warning; in the first two cases the bad record is lost and two remain.
    const struct {
        const char *nombre;
        QByteArray datos;
        int guardadas;
        const char *registro;
        QString final;
    } casos[] = {
        {"cortado en el registro 3", tres.left(r3 + 40), 2, "Registro 3 del archivo (byte ",
         QStringLiteral("; no se importó.")},
        {"directorio fuera del registro", fueraDelDirectorio, 2, "Registro 2 del archivo (byte ",
         QStringLiteral("; no se importó.")},
        {"longitud 200 de mas", conLongitud2(largo2 + 200), 3, "Registro 2 del archivo (byte ", largo},
        {"longitud 200 de menos", conLongitud2(largo2 - 200), 3, "Registro 2 del archivo (byte ", largo},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas; DELETE FROM "
                           "analisis.productividad;"));
        dialogosPrueba().Limpiar();
        const ResultadoImportacionISO r = Importar(c.datos);
        EXPECT_TRUE(leido);
        EXPECT_EQ(r.almacenadas, c.guardadas);
        // These records are turned down while reading, before the database sees them, so they
        // appear in the error text and not in the list of failed records.
        EXPECT_TRUE(r.fallidas.isEmpty()) << qPrintable(r.fallidas.join(QLatin1Char('|')));
        const QStringList lineas = r.errores.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 1) << qPrintable(r.errores);
        EXPECT_TRUE(lineas[0].startsWith(QString::fromUtf8(c.registro))) << qPrintable(lineas[0]);
        EXPECT_TRUE(lineas[0].endsWith(c.final)) << qPrintable(lineas[0]);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas")), c.guardadas);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIISO'")),
                  c.guardadas);
        // The reader's notes are listed, never shown one box each.
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    }
}

}  // namespace
