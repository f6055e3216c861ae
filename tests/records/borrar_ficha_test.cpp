/*
 * Deletes catalogue records through BorrarFichaenBD on a test database and checks what is left in
 * the tables, what the user was told and what the call reported. The fixture replaces the
 * confirmation and copy-check windows with lambdas, and tests queue answers for the message boxes.
 * Outcomes are told apart by return value and text together: true with empty text means deleted,
 * true with "[BORRADO_CANCELADO]" means cancelled at the confirmation, false with empty text means
 * the user answered no, and false with a message means refused or failed.
 */
#include "core/confirmacion_borrado.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "records/borrar_ficha.h"
#include "records/enlaces_records.h"
#include "records/sesion_records.h"

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/transaccion_ajena.h"

#include <gtest/gtest.h>

using namespace q9::records;
using q9::pruebas::dialogosPrueba;
using q9::pruebas::Respuesta;

namespace {

using q9::core::vb::CRLF;

class BorrarFicha : public q9::pruebas::BaseDatosPrueba {
protected:
    int confirmaciones = 0;
    // Read when the confirmation hook runs, not when it is installed, so a test can change it
    // between two deletes.
    bool cancelarEnFrmMsg = false;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The resets come before the hooks are installed; in the other order they would wipe them.
        ReiniciarSesionRecords();
        ReiniciarEnlacesRecords();
        q9::core::sesion().UsuarioSesion = "analista";
        enlacesRecords().MostrarFrmMsg = [this] {
            ++confirmaciones;
            // Assigned on both outcomes, so a cancellation from an earlier delete does not linger
            // in the shared state.
            q9::core::estadoBorrado().BorradoCancelado = cancelarEnFrmMsg;
        };
        // The copy check as the check window does it: one copy after another.
        enlacesRecords().VerificarEjemplares = [](const VerificacionEjemplares &v) {
            q9::core::Recordset rs = v.elRSPivote;
            // Starts from the first row wherever the caller left the cursor.
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                long n = 0;
                QString error;
                q9::core::Recordset r = q9::core::ExecuteSQLrs(
                    QStringLiteral(
                        "SELECT prestamo.checa_ejemplar(ee.no_adqui,ee.idbiblioteca) FROM analisis.ejemplares ee "
                        "WHERE ee.idficha=%1 AND ee.no_adqui='%2'")
                        .arg(v.inIDFicha)
                        .arg(rs.Texto(1).trimmed()),
                    n, error);
                // A query error, a missing row or another state all count as a copy that can't be
                // released. The order matters: Texto(0) is not read when there is no row. Stopping
                // here leaves the OK count below the number of copies.
                if (!error.isEmpty() || r.Eof() || r.Texto(0) != "DISPONIBLE") {
                    RetornoVerificacionBAD() = 1;
                    return;
                }
                ++RetornoVerificacionOK();
            }
        };
        // The options live outside the fixture, and one test turns the second one on, so they are
        // put back both here and in TearDown.
        q9::core::GuardarOpcionBorrado(false, false);
    }
    void TearDown() override
    {
        // The hooks capture this fixture by pointer, so they must go before it is destroyed.
        ReiniciarEnlacesRecords();
        q9::core::GuardarOpcionBorrado(false, false);
        BaseDatosPrueba::TearDown();
    }

    // A record with `copias` copies, each with its processing row, and two index words.
    DatosFicha ficha(qint32 id, int copias, qint16 tipo = 1)
    {
        // Copies are named after the record, so id 61020 with three copies gives A61020-1 to
        // A61020-3. With zero copies the series is empty and no copy is inserted, but greatest(%4,
        // 1) still creates one processing row, which is why an untouched record without copies
        // reads "1/1/0/1/2". The type letter follows tipo: 15 gives R, 16 gives A and the rest L.
        Sql(QStringLiteral(
                "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, titulo) "
                "VALUES (%1, %1, 1, %2, '%3', 'Para borrar');"
                "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) VALUES (%1, 245, 'a', "
                "'x');"
                "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca) "
                "SELECT %1, %1, 'A%1-'||g, 1 FROM generate_series(1, %4) g;"
                "INSERT INTO analisis.ejemplaresdetallesdpi (numadqui, idficha, ficha_no, idbiblioteca) "
                "SELECT 'A%1-'||g, %1, %1, 1 FROM generate_series(1, greatest(%4, 1)) g;"
                "INSERT INTO indizados.palabras (idficha, ficha_no, idbiblioteca, palabra, campo, subcampo, tipo, "
                "tipomat, poscampo, posficha) VALUES (%1, %1, 1, 'borrar', 245, 'a', 1, 1, 1, 1), "
                "(%1, %1, 1, 'ficha', 245, 'a', 1, 1, 2, 2);")
                .arg(id)
                .arg(tipo)
                .arg(tipo == 15   ? "R"
                     : tipo == 16 ? "A"
                                  : "L")
                .arg(copias));
        // Must agree with the row just inserted, as these are the values the delete is given. The
        // record number equals the id, so messages can be checked from the id alone.
        DatosFicha f;
        f.idficha = id;
        f.ficha_no = id;
        f.idbiblioteca = 1;
        f.idtipomaterial = tipo;
        f.titulo = "Para borrar";
        return f;
    }
    // Rows left of the record: header, tags, copies, processing rows, words.
    QString restos(qint32 id)
    {
        // Rows are counted by idficha, so a row that survives with that column set to NULL counts
        // as gone. The test of automatic reassignment needs a separate query for that reason.
        return Valor(QStringLiteral("SELECT (SELECT count(*) FROM analisis.fichas WHERE idficha=%1)||'/'||"
                                    "(SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=%1)||'/'||"
                                    "(SELECT count(*) FROM analisis.ejemplares WHERE idficha=%1)||'/'||"
                                    "(SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE idficha=%1)||'/'||"
                                    "(SELECT count(*) FROM indizados.palabras WHERE idficha=%1)")
                         .arg(id))
            .toString();
    }
};

TEST_F(BorrarFicha, SinEjemplaresBastaLaConfirmacion)
{
    const DatosFicha f = ficha(61001, 0);
    QString texto;
    ASSERT_TRUE(BorrarFichaenBD(f, texto));
    EXPECT_EQ(texto, "");
    EXPECT_EQ(confirmaciones, 1);
    EXPECT_EQ(restos(61001), "0/0/0/0/0");
    // The confirmation goes through the hook and is no message box, so the single box here is the
    // closing notice.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "La ficha '61001/Bib.1' se ha eliminado del sistema.");
    EXPECT_TRUE(FichaModificada());
    EXPECT_TRUE(Valor("SELECT descripcion FROM analisis.productividad WHERE operacion='FDEL' AND idinterno=61001")
                    .toString()
                    .startsWith("[61001/1] Ficha borrada , tipo:L"));
}

TEST_F(BorrarFicha, PreguntasSegunLaCantidadDeEjemplares)
{
    struct Caso {
        int copias;
        const char *texto;
        const char *marca;
    };
    // The two sides of the limit: 30 copies still get the ordinary question, 31 the one about a
    // large quantity. After a no, the first leaves the mark "CANCELAR" and the second leaves it
    // empty.
    const Caso casos[] = {
        {30, "Esta ficha contiene aún ejemplares asociados (30).", "CANCELAR"},
        {31, "Esta ficha contiene una gran cantidad de ejemplares asociados (31 ejemplares).", ""},
    };
    qint32 id = 61010;
    for (const Caso &c : casos) {
        dialogosPrueba().Limpiar();
        // Cleared on each pass, or the "CANCELAR" of the first case could be taken for the result
        // of the second.
        sesionRecords().MarcaBorrarFicha.clear();
        const DatosFicha f = ficha(++id, c.copias);
        dialogosPrueba().respuestas.enqueue(Respuesta::No);
        QString texto;
        EXPECT_FALSE(BorrarFichaenBD(f, texto));
        EXPECT_EQ(texto, "");
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(QString::fromUtf8(c.texto) + CRLF))
            << qPrintable(dialogosPrueba().cajas[0].texto);
        EXPECT_EQ(sesionRecords().MarcaBorrarFicha, c.marca);
        // The fixture makes one processing row per copy, so an untouched record with 30 copies
        // reads "1/1/30/30/2".
        EXPECT_EQ(restos(id), QStringLiteral("1/1/%1/%1/2").arg(c.copias));
    }
}

TEST_F(BorrarFicha, EjemplarPrestadoNoBorraNada)
{
    const DatosFicha f = ficha(61020, 3);
    // One copy of three on loan is enough to refuse the whole delete, even though the user agrees
    // to it; the two free copies stay as well.
    Sql("INSERT INTO prestamo.prestamos (no_adqui, idbiblioteca) VALUES ('A61020-2', 1)");
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    QString texto;
    EXPECT_FALSE(BorrarFichaenBD(f, texto));
    EXPECT_EQ(texto, "No se puede eliminar esta ficha '61020' porque" + CRLF
                         + "esta ficha tiene ejemplares con movimientos de prestamos pendientes");
    EXPECT_EQ(restos(61020), "1/1/3/3/2");
}

TEST_F(BorrarFicha, AutoasignarDevuelveLosEjemplaresEnUnLote)
{
    const DatosFicha f = ficha(61030, 2);
    q9::core::GuardarOpcionBorrado(false, true);
    QString texto;
    ASSERT_TRUE(BorrarFichaenBD(f, texto));
    EXPECT_EQ(texto, "");
    EXPECT_EQ(restos(61030), "0/0/0/0/0");
    // The batch is found by its note, which carries the record and library numbers. Its id comes
    // first in the joined text so that section() can cut it out below.
    const QString lote = Valor("SELECT idrecepciondpi||'|'||numtitulos||'|'||numejemplares||'|'||idrecibidor FROM "
                               "analisis.recepcionesdpi WHERE notas='**reasig.automatica.ficha.borrada(61030/1)'")
                             .toString();
    EXPECT_TRUE(lote.endsWith("|1|1|" + q9::core::sesion().UsuarioActual)) << qPrintable(lote);
    // The processing rows outlive the record: they lose their idficha and point to the new batch
    // instead.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE numadqui LIKE 'A61030-%' AND "
                             "idficha IS NULL AND idrecepciondpi=%1")
                  .arg(lote.section('|', 0, 0)))
            .toInt(),
        2);
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    EXPECT_TRUE(dialogosPrueba().cajas.last().texto.contains("mientras que 2 ejemplar(es)"));
    EXPECT_TRUE(dialogosPrueba().cajas.last().texto.endsWith("\"analista\" quedando como pendientes de capturar"));
}

TEST_F(BorrarFicha, RevistaConAnaliticasYCancelacion)
{
    const DatosFicha revista = ficha(61040, 0, 15);
    const DatosFicha analitica = ficha(61041, 1, 16);
    // The holding belongs to the journal and the analytic points to the holding, which is the one
    // link between the two records.
    Sql("INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha) VALUES (61040, 1, 61040);"
        "UPDATE analisis.fichas SET idholding=61040 WHERE idficha=61041");
    cancelarEnFrmMsg = true;
    QString texto;
    EXPECT_TRUE(BorrarFichaenBD(revista, texto));
    EXPECT_EQ(texto, "[BORRADO_CANCELADO]");
    EXPECT_EQ(restos(61040), "1/1/0/1/2");

    cancelarEnFrmMsg = false;
    // Drops the cancellation marker, so that the text printed if the next assertion fails comes
    // from the second call.
    texto.clear();
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    ASSERT_TRUE(BorrarFichaenBD(revista, texto)) << qPrintable(texto);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(
        QString::fromUtf8("Esta acción borrará una ficha de revista con sus respectivas recepciones y analíticas,")));
    // Unlike the ordinary record without copies, the journal keeps its processing row.
    EXPECT_EQ(restos(61040), "0/0/0/1/0");
    // The analytic loses its record, tags and words; its copy stays.
    EXPECT_EQ(restos(analitica.idficha), "0/0/1/1/0");
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.holdings WHERE idficha=61040").toInt(), 0);
}

TEST_F(BorrarFicha, FalloDelUltimoDeleteNoBorraNada)
{
    const DatosFicha f = ficha(61050, 0);
    // A row trigger fires for rows that exist, so the failure depends on the two index words the
    // fixture inserts. Header and tags must be back afterwards, which shows that the deletes form
    // one transaction.
    Sql("CREATE OR REPLACE FUNCTION public.no_borra() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no se borra'; END "
        "$$ "
        "LANGUAGE plpgsql; CREATE TRIGGER no_borra BEFORE DELETE ON indizados.palabras FOR EACH ROW EXECUTE FUNCTION "
        "public.no_borra();");
    QString texto;
    EXPECT_FALSE(BorrarFichaenBD(f, texto));
    // Removed straight after the call, before any check, so that it can't block later deletes of
    // index words.
    Sql("DROP TRIGGER no_borra ON indizados.palabras");
    EXPECT_TRUE(
        texto.startsWith(QString::fromUtf8("No se pudo eliminar la ficha '61050' porque ocurrió un error") + CRLF))
        << qPrintable(texto);
    EXPECT_EQ(restos(61050), "1/1/0/1/2");
}

// A re-index of the record at another station, still open when the delete starts: the
// delete waits for it and takes its words too, so no search finds the deleted record.
TEST_F(BorrarFicha, EsperaAlReindexadoEnCurso)
{
    const DatosFicha f = ficha(61070, 0);
    // The advisory lock is held until this other transaction ends, and its key includes the
    // record's id. Until it commits, the word NUEVA is invisible to other sessions, so a delete
    // that did not wait would miss it and leave it behind.
    q9::pruebas::TransaccionAjena reindexado(
        "SELECT pg_advisory_xact_lock(hashtext('indizados.palabras'), 61070);"
        "DELETE FROM indizados.palabras WHERE idficha = 61070;"
        "INSERT INTO indizados.palabras (idficha, ficha_no, idbiblioteca, palabra, campo, subcampo, tipo, tipomat, "
        "poscampo, posficha) VALUES (61070, 61070, 1, 'NUEVA', 245, 'a', 1, 1, 1, 1);",
        400);
    ASSERT_EQ(reindexado.Error(), "");
    QString texto;
    ASSERT_TRUE(BorrarFichaenBD(f, texto)) << qPrintable(texto);
    // The other transaction has to be over before counting, or its rows might not show yet.
    reindexado.Esperar();
    EXPECT_EQ(restos(61070), "0/0/0/0/0");
    // Checked on its own because restos() does not look at this table.
    EXPECT_EQ(Valor("SELECT count(*) FROM indizados.fichaspalabras WHERE idficha=61070").toInt(), 0);
}

TEST_F(BorrarFicha, SinVentanaDeConfirmacionNoSeBorra)
{
    // Takes away the hooks SetUp installed. With nobody to confirm, the delete must count as
    // cancelled, not as approved.
    ReiniciarEnlacesRecords();
    const DatosFicha f = ficha(61060, 0);
    QString texto;
    EXPECT_TRUE(BorrarFichaenBD(f, texto));
    EXPECT_EQ(texto, "[BORRADO_CANCELADO]");
    EXPECT_EQ(restos(61060), "1/1/0/1/2");
}

}  // namespace
