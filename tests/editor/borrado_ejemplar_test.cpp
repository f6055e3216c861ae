// Deleting a copy from the record editor: loans answers, archive, give-back, hostile
// accession numbers and a batch that fails half-way.
#include "core/conexion.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "editor/borrado_ejemplar.h"
#include "records/sesion_records.h"

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include <gtest/gtest.h>

using namespace q9::editor;
using q9::pruebas::dialogosPrueba;
using q9::pruebas::Respuesta;

namespace {

using q9::core::vb::CRLF;

// Runs BorraEjemplar and TerminaBorradoEjemplar against a test database, with the answers to their
// questions queued beforehand. A test seeds copies with Ejemplar, may replace the loans function
// with Prestamos, queues an answer and calls BorraEjemplar; when that returns true,
// TerminaBorradoEjemplar follows with the same EjemplarABorrar. Refused or failed deletions are
// judged by comparing Estado before and after. The boxes shown are read back from dialogosPrueba,
// which is shared, so tests that make several attempts clear it between them.
class BorradoEjemplar : public q9::pruebas::BaseDatosPrueba {
protected:
    q9::records::DatosFicha ficha;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or fatal failure in the base SetUp returns here normally, so it has to be checked
        // before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The session is reached through free functions, outside the fixture, so it is set up
        // again before each test.
        q9::records::ReiniciarSesionRecords();
        q9::core::sesion().UsuarioSesion = "Analista Uno";
        // Record 10 of library 1 matches the rows Ejemplar inserts; the "10/1" in the notes and
        // descriptions checked below comes from these values.
        ficha.idficha = 10;
        ficha.ficha_no = 10;
        ficha.idbiblioteca = 1;
        ficha.titulo = "Con ejemplares";
    }

    // Copy N of record 10 with its processing row, and a reservation of each kind.
    void Ejemplar(const QString &N, int id, bool conTarea = true)
    {
        // Doubling the quotes keeps the number a single SQL literal: A'1;-- is written as
        // 'A''1;--'.
        const QString n = QString(N).replace("'", "''");
        // ON CONFLICT lets a second copy share record 10. The same accession number is reserved in
        // libraries 1 and 2, so a deletion that ignored the library would be noticed.
        Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial) "
                           "VALUES (10, 10, 1, 1) ON CONFLICT DO NOTHING;"
                           "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) "
                           "VALUES (%2, 10, 10, '%1', 1);"
                           "INSERT INTO prestamo.reservaciones (no_adqui, idbiblioteca, activa, usuario) "
                           "VALUES ('%1', 1, false, 'lector'), ('%1', 2, false, 'otra biblioteca');")
                .arg(n)
                .arg(id));
        // Without this row the copy has no task to give back, a case tested below.
        if (conTarea)
            Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, "
                               "idbiblioteca, idanalistaasignado, origen) VALUES (%2, '%1', 10, 10, 1, 'otro', "
                               "'COMPRA-ADQ')")
                    .arg(n)
                    .arg(id));
    }
    void Prestamos(const QString &cuerpo)
    {
        // `cuerpo` starts at RETURNS because the cases differ in return type, and PostgreSQL
        // cannot change that with CREATE OR REPLACE; hence the drop first.
        Sql("DROP FUNCTION prestamo.checa_ejemplar2(text, integer);"
            "CREATE FUNCTION prestamo.checa_ejemplar2(text, integer) "
            + cuerpo);
    }
    QString Estado()
    {
        // Row counts in the order copies, tasks, archived, receptions, reservations. One call to
        // Ejemplar on empty tables gives 1/1/0/0/2. Changes inside a row do not show.
        return Valor("SELECT (SELECT count(*) FROM analisis.ejemplares) || '/' || "
                     "(SELECT count(*) FROM analisis.ejemplaresdetallesdpi) || '/' || "
                     "(SELECT count(*) FROM analisis.depurados) || '/' || "
                     "(SELECT count(*) FROM analisis.recepcionesdpi) || '/' || "
                     "(SELECT count(*) FROM prestamo.reservaciones)")
            .toString();
    }
};

TEST_F(BorradoEjemplar, PrestamosQueNoDejanBorrar)
{
    Ejemplar("A1", 100);
    struct Caso {
        const char *funcion, *titulo, *texto;
    };
    // NULL and no row are different answers: NULL takes the loans-activity message with an empty
    // reason, while a SETOF function returning nothing means the status could not be read.
    // RESERVADO has its own title and text.
    const Caso casos[] = {
        {"RETURNS text AS $$ SELECT 'NO_EXISTE'::text $$ LANGUAGE sql", "Ejemplar con actividades de préstamos",
         "No se pudo eliminar el ejemplar 'A1' por la siguiente razón: NO_EXISTE"},
        {"RETURNS text AS $$ SELECT NULL::text $$ LANGUAGE sql", "Ejemplar con actividades de préstamos",
         "No se pudo eliminar el ejemplar 'A1' por la siguiente razón: "},
        {"RETURNS text AS $$ SELECT 'RESERVADO'::text $$ LANGUAGE sql", "Ejemplar en servicio",
         "No se pudo eliminar el ejemplar 'A1' porque\r\neste ejemplar está actualmente en servicio\r\n"
         "y está marcado como 'RESERVADO'."},
        {"RETURNS SETOF text AS $$ SELECT 'x'::text WHERE false $$ LANGUAGE sql", "Error al borrar ejemplar",
         "No se pudo eliminar el ejemplar 'A1' porque \r\nno se pudo recuperar su estatus en el sistema"},
    };
    const QString antes = Estado();
    for (const Caso &c : casos) {
        Prestamos(c.funcion);
        // Cleared per case so that the count of one box, and index 0, refer to this attempt. No
        // answer is queued, as the refusal comes without a question.
        dialogosPrueba().Limpiar();
        EXPECT_FALSE(BorraEjemplar(ficha, {"A1", 1, 100, false}));
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << c.funcion;
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(dialogosPrueba().cajas[0].texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(Estado(), antes);
    }
}

TEST_F(BorradoEjemplar, ArchivarConReservacionInactiva)
{
    Ejemplar("A1", 100);
    Ejemplar("A2", 101);
    // An archived row for the same copy, without ficha_no, so it reads "VIEJO:" in the check
    // below. The new row must come after it as "COMPRA-A-N:10", its origin changed from the
    // COMPRA-ADQ that Ejemplar stored.
    Sql("INSERT INTO analisis.depurados (idejemplar, numadqui, idbiblioteca, origen) VALUES (100, 'A1', 1, 'VIEJO')");
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    // The last value chooses the mode: false archives the task, true gives it back to the analyst.
    const EjemplarABorrar e{"A1", 1, 100, false};
    ASSERT_TRUE(BorraEjemplar(ficha, e));
    // Box 0 is the reservation question, asked before anything is deleted; the success box is read
    // with last() after TerminaBorradoEjemplar.
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Eliminar ejemplar con reserva Inactiva?");
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains("para el usuario 'lector'"));
    TerminaBorradoEjemplar(ficha, e);
    EXPECT_EQ(dialogosPrueba().cajas.last().texto, "El ejemplar 'A1' se ha eliminado del sistema");
    EXPECT_EQ(dialogosPrueba().cajas.last().titulo, "Borrado exitoso");
    EXPECT_TRUE(q9::records::FichaModificada());
    // The task row is archived and marked; a row archived before keeps its origin.
    EXPECT_EQ(Valor("SELECT string_agg(origen || ':' || coalesce(ficha_no::text, ''), ',' ORDER BY iddepurado) "
                    "FROM analisis.depurados")
                  .toString(),
              "VIEJO:,COMPRA-A-N:10");
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui='A1'").toInt(), 0);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE numadqui='A1'").toInt(), 0);
    EXPECT_EQ(Valor("SELECT count(*) FROM prestamo.reservaciones WHERE no_adqui='A1' AND idbiblioteca=1").toInt(), 0);
    // The one left is library 2's reservation, which has the same number.
    EXPECT_EQ(Valor("SELECT count(*) FROM prestamo.reservaciones WHERE no_adqui='A1'").toInt(), 1);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui='A2'").toInt(), 1);
    // Four log rows, compared in id order, so both their kinds and their sequence are fixed. The
    // third is the one with tipomov P, whose description is checked next.
    EXPECT_EQ(Valor("SELECT string_agg(tipomov || operacion, ',' ORDER BY id) FROM analisis.productividad").toString(),
              "BEDEL,BEDEL,PEDEL,BEDEL");
    // The description names record 10 of library 1, then copy A1 of library 1. The final % accepts
    // whatever text follows.
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.productividad WHERE tipomov='P' AND descripcion LIKE "
                    "'[10/1,(A1/1)] Ejemplar borrado de ficha **reasig automatica**%'")
                  .toInt(),
              1);
}

TEST_F(BorradoEjemplar, DevolverAlAnalistaConNumeroHostil)
{
    // The quote would close an SQL literal, and the rest would end the statement and comment out
    // what follows. The number must reach the tables and the message unchanged.
    const QString N = "A'1;--";
    Ejemplar(N, 100);
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    const EjemplarABorrar e{N, 1, 100, true};
    ASSERT_TRUE(BorraEjemplar(ficha, e));
    TerminaBorradoEjemplar(ficha, e);
    EXPECT_EQ(dialogosPrueba().cajas.last().texto,
              "El ejemplar 'A'1;--' se ha eliminado de la ficha y se reasigno al usuario \"Analista Uno\", quedando "
              "como pendiente de captura");
    // The tables hold UsuarioActual, whereas the message above shows UsuarioSesion, "Analista
    // Uno".
    const QString usuario = q9::core::sesion().UsuarioActual;
    // The task survives, detached from record and library, moved from 'otro' to the current user
    // and tied to a reception of one copy. coalesce is needed because joining NULL with || makes
    // the whole text NULL; the JOIN would give no row if the reception were missing.
    EXPECT_EQ(Valor("SELECT coalesce(d.idficha::text, 'NULL') || '/' || coalesce(d.idbiblioteca::text, 'NULL') || '/' "
                    "|| d.idanalistaasignado || '/' || r.notas || '/' || r.idrecibidor || '/' || r.numejemplares FROM "
                    "analisis.ejemplaresdetallesdpi d JOIN analisis.recepcionesdpi r USING (idrecepciondpi)")
                  .toString(),
              "NULL/NULL/" + usuario + "/**reasig.automatica.borrado.deficha(10/1)/" + usuario + "/1");
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.ejemplares").toInt(), 0);
    // Giving back is not archiving, so nothing may appear here.
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.depurados").toInt(), 0);
}

TEST_F(BorradoEjemplar, LoQueFallaNoDejaNada)
{
    Ejemplar("A1", 100);
    Ejemplar("A2", 101, false);
    const QString antes = Estado();
    // Give-back of a copy without a processing row: there is nothing to give back.
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    EXPECT_FALSE(BorraEjemplar(ficha, {"A2", 1, 101, true}));
    EXPECT_EQ(dialogosPrueba().cajas.last().titulo, "Error al borrar ejemplar");
    EXPECT_EQ(Estado(), antes);
    // No to the reservation question.
    dialogosPrueba().Limpiar();
    // Give-back mode asks about the reservation too, and No stops it before any change.
    dialogosPrueba().respuestas.enqueue(Respuesta::No);
    EXPECT_FALSE(BorraEjemplar(ficha, {"A1", 1, 100, true}));
    EXPECT_EQ(Estado(), antes);
    // A failure inside the deletion: nothing remains, the reception row included, and the
    // connection goes on working.
    Sql("CREATE FUNCTION falla() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'borrado prohibido'; END $$ "
        "LANGUAGE plpgsql;"
        "CREATE TRIGGER falla BEFORE DELETE ON analisis.ejemplares FOR EACH ROW EXECUTE FUNCTION falla()");
    // Both modes reach the delete that the trigger rejects, so what either wrote earlier must be
    // undone.
    for (bool devolver : {true, false}) {
        dialogosPrueba().Limpiar();
        dialogosPrueba().respuestas.enqueue(Respuesta::Si);
        EXPECT_FALSE(BorraEjemplar(ficha, {"A1", 1, 100, devolver}));
        ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
        EXPECT_TRUE(dialogosPrueba().cajas.last().texto.startsWith(
            "No se pudo eliminar el ejemplar 'A1' porque ocurrio un error" + CRLF));
        // The database's own message has to reach the user after the fixed first line.
        EXPECT_TRUE(dialogosPrueba().cajas.last().texto.contains("borrado prohibido"));
        EXPECT_EQ(Estado(), antes);
        // Depth zero shows that the transaction was closed. PostgreSQL rejects further queries in
        // a failed transaction until it is rolled back, so SELECT 1 would fail if it were still
        // open.
        EXPECT_EQ(q9::core::ConexionBD().ProfundidadTransaccion(), 0);
        auto r = q9::core::ConexionBD().Ejecutar("SELECT 1");
        EXPECT_TRUE(r.ok);
    }
}

}  // namespace
