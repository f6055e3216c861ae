/*
 * Imports MARC records through ImportaFichaMARC and checks the result twice: in the DatosFicha and
 * message handed back, and in the rows found by SQL. The ImportarFicha tests cover which number
 * and id a record gets, replacement of a stored record, rollback after a failure, copies, empty
 * input and awkward text. The ResumenFicha cases stop earlier: they load fields into the session's
 * MARC vector and check the summary that LlenaResumenFicha draws from it. That vector, the import
 * collection and school, and the recorded dialogs live outside the fixtures, so a test sets or
 * resets what it depends on before importing.
 */
#include "core/conexion.h"
#include "interchange/cadena_marc.h"
#include "interchange/importar_ficha.h"
#include "interchange/sesion_interchange.h"
#include "records/ficha.h"
#include "records/sesion_records.h"

#include "importacion_prueba.h"
#include "support/transaccion_ajena.h"

#include <gtest/gtest.h>

using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;
using q9::records::DatosFicha;

namespace {

using q9::pruebas::CadenaMARC;

// Each test starts with library 5 holding a single record, number 7 under id 900. Tests that
// expect 8 as the next number, or 7 as a taken one, rest on that row.
class ImportarFicha : public q9::pruebas::ImportacionPrueba {
protected:
    void SetUp() override
    {
        Preparar("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) "
                 "VALUES (900, 7, 5, 1, 'Previa');");
    }

    // Imports `cadena` into library 5 as an ordinary ISO record.
    static bool importa(const QString &cadena, DatosFicha &f, QString &msg, bool usarNumero = false,
                        bool reemplazar = false)
    {
        // The library and material type are assigned after the initialiser, so it cannot overwrite
        // them. Starting from a fresh struct on every call lets a test reuse the same DatosFicha
        // for several imports.
        q9::records::InicializaFicha(f);
        f.idbiblioteca = 5;
        f.idtipomaterial = 1;
        // The import works on a copy, so the caller's string keeps its content whatever is done to
        // this one.
        QString c = cadena;
        return ImportaFichaMARC(f, "ISO", c, msg, false, usarNumero, reemplazar, QString(), 0, true, 0);
    }
    long long cuenta(const QString &where)
    {
        // The condition is pasted into the query as it stands, so callers must quote their own
        // text literals.
        return Valor("SELECT count(*) FROM analisis.fichas WHERE " + where).toLongLong();
    }
};

TEST_F(ImportarFicha, NumeroDel001PreferidoOSiguiente)
{
    struct Caso {
        const char *n001;
        bool delArchivo;  // the 001's number, else max + 1
        // Compared only when delArchivo is true; the zeros in the other cases are fillers.
        qint32 numero;
    };
    // Leading zeros are dropped, so 00123 gives 123. Text, zero and a value too large for qint32
    // all fall back to the next number, while 2147483647, the largest qint32, is still accepted.
    const Caso casos[] = {
        {"00123", true, 123}, {"abc", false, 0}, {"0", false, 0}, {"99999999999", false, 0}, {"2147483647", true, 2147483647},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.n001);
        // Worked out again before each import because the previous case has added a row: once 123
        // is stored, "abc" must get 124, "0" 125 and the oversized number 126. The upper bound in
        // the query keeps max + 1 from overflowing the integer column.
        const qint32 siguiente = Valor("SELECT max(ficha_no) + 1 FROM analisis.fichas WHERE idbiblioteca=5 "
                                       "AND ficha_no < 2147483647")
                                     .toInt();
        DatosFicha f;
        QString msg;
        ASSERT_TRUE(importa(CadenaMARC({QStringLiteral("001") + c.n001, "24510^aLibro " + QString(c.n001)}), f, msg, true))
            << qPrintable(msg);
        EXPECT_EQ(msg, "");
        EXPECT_EQ(f.ficha_no, c.delArchivo ? c.numero : siguiente);
        EXPECT_EQ(Valor(QStringLiteral("SELECT ficha_no FROM analisis.fichas WHERE idficha=%1").arg(f.idficha)).toInt(),
                  f.ficha_no);
        EXPECT_EQ(f.estatus, "ISO");
        // Delete the huge number again so max + 1 stays in range for the next case.
        Sql("DELETE FROM analisis.fichas WHERE ficha_no = 2147483647");
    }
    // Without the option, or with a taken number and no replacement: the next number.
    DatosFicha f;
    QString msg;
    // Field strings start with the three-digit tag, so "0017" is a 001 holding 7, the number of
    // the fixture's record. With reemplazar left false the import must pick another number and
    // leave the stored 7 alone.
    ASSERT_TRUE(importa(CadenaMARC({"0017", "24510^aOtra"}), f, msg, true));
    EXPECT_NE(f.ficha_no, 7);
    EXPECT_EQ(cuenta("ficha_no=7 AND idbiblioteca=5"), 1);

    // A library holding the highest number has no next one: the record is refused, no
    // number wraps round to one already taken.
    ASSERT_TRUE(importa(CadenaMARC({"0012147483647", "24510^aUltima"}), f, msg, true)) << qPrintable(msg);
    // Counted after the highest number has gone in, so an equal count after the refusal shows that
    // no row was added.
    const long long antes = cuenta("idbiblioteca=5");
    EXPECT_FALSE(importa(CadenaMARC({"001abc", "24510^aSin numero"}), f, msg, true));
    EXPECT_TRUE(msg.contains("no quedan números libres")) << qPrintable(msg);
    EXPECT_EQ(cuenta("idbiblioteca=5"), antes);
}

// Each library numbers on from its own highest number, whatever the others hold (higher
// numbers, rows with none), on the first imports and on the later ones the server runs
// with one plan for every library.
TEST_F(ImportarFicha, SiguienteNumeroDeSuPropiaBiblioteca)
{
    // The rows give each library a different starting point: a number plus a NULL in 4 and 5, only
    // a NULL in 7, and no row at all in 8. Libraries 6 and 9 hold high numbers that would show up
    // in the results if the maximum were taken across libraries.
    Sql("INSERT INTO analisis.fichas (ficha_no, idbiblioteca, idtipomaterial, titulo) VALUES "
        "(500, 4, 1, 'Otra'), (NULL, 4, 1, 'Sin numero'), (NULL, 5, 1, 'Sin numero'), (900, 6, 1, 'Otra'), "
        "(NULL, 7, 1, 'Sin numero'), (2147483647, 9, 1, 'Ultima');");
    struct Caso {
        qint32 biblioteca;
        qint32 primero;  // the first number given
    };
    // Library 5 follows the fixture's 7 with 8, and 4 follows 500 with 501. Library 8 has no rows
    // and 7 has only a NULL number, so both must start at 1 rather than end up with NULL.
    const Caso casos[] = {{5, 8}, {8, 1}, {4, 501}, {7, 1}};
    // PostgreSQL plans the first five runs of a prepared statement for their own values before it
    // considers one shared plan. Four rounds over four libraries make sixteen imports, enough to
    // go past that point.
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(testing::Message() << "biblioteca " << c.biblioteca << ", vuelta " << vuelta);
            DatosFicha f;
            q9::records::InicializaFicha(f);
            f.idbiblioteca = c.biblioteca;
            f.idtipomaterial = 1;
            QString cadena = CadenaMARC({"24510^aLibro"}), msg;
            ASSERT_TRUE(ImportaFichaMARC(f, "ISO", cadena, msg, false, false, false, QString(), 0, true, 0))
                << qPrintable(msg);
            // Each round adds one record per library, so library 4 must give 501, 502, 503 and
            // 504.
            EXPECT_EQ(f.ficha_no, c.primero + vuelta);
        }
    }
    EXPECT_EQ(cuenta("idbiblioteca=6"), 1);
    EXPECT_EQ(cuenta("idbiblioteca=9"), 1);
}

// The id: a sequence left behind by rows written with explicit ids moves past them first;
// a record that replaces a stored one, or that finds no number left, draws no id.
TEST_F(ImportarFicha, IdTrasLlavesExplicitasSinGastarLasQueNoSeUsan)
{
    // An insert with an explicit id does not touch the sequence, which therefore stays below 5000.
    // The next import must still come out as 5001.
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) "
        "VALUES (5000, 8, 5, 1, 'Escrita con su id');");
    // Reads the sequence's state without advancing it. "5002/true" means that 5002 has already
    // been handed out and the next draw would be 5003.
    const QString posicion = QStringLiteral("SELECT last_value || '/' || is_called FROM analisis.fichas_idficha_seq");
    DatosFicha f;
    QString msg;
    ASSERT_TRUE(importa(CadenaMARC({"001abc", "24510^aNueva"}), f, msg, true)) << qPrintable(msg);
    EXPECT_EQ(f.idficha, 5001);
    ASSERT_TRUE(importa(CadenaMARC({"24510^aOtra"}), f, msg)) << qPrintable(msg);
    EXPECT_EQ(f.idficha, 5002);
    EXPECT_EQ(Valor(posicion).toString(), "5002/true");

    // The 001 holds 8, the number of the row with id 5000, so this replaces that row and keeps its
    // id.
    ASSERT_TRUE(importa(CadenaMARC({"0018", "24510^aReemplazo"}), f, msg, true, true)) << qPrintable(msg);
    EXPECT_EQ(f.idficha, 5000);
    EXPECT_EQ(Valor("SELECT titulo FROM analisis.fichas WHERE idficha=5000").toString(), "Reemplazo");
    // Id 4000 lies below the sequence's position, so this row affects only the numbering: with
    // 2147483647 taken, library 5 has no next number.
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) "
        "VALUES (4000, 2147483647, 5, 1, 'Ultima');");
    EXPECT_FALSE(importa(CadenaMARC({"24510^aSin numero"}), f, msg));
    // PostgreSQL does not give sequence values back on rollback, so an id drawn by the refused
    // import would show here even though its row is gone.
    EXPECT_EQ(Valor(posicion).toString(), "5002/true");
}

// Another station numbering the same library under the lock: the import waits for it and
// neither takes its number nor the record's 001 when that is the number just taken.
TEST_F(ImportarFicha, NumeroBajoElBloqueoDeLaBiblioteca)
{
    // The first pass has an unusable 001 and so asks for the next number; the second carries as
    // its 001 exactly the number the other station is taking.
    for (const bool con001 : {false, true}) {
        SCOPED_TRACE(con001);
        // Read before the other transaction inserts. In the first pass this is 8: the other
        // station takes 8 and the import must get 9. In the second it is 10, and the import must
        // get 11.
        const int siguiente = Valor("SELECT max(ficha_no) + 1 FROM analisis.fichas WHERE idbiblioteca=5").toInt();
        const QString n001 = con001 ? QString::number(siguiente) : QStringLiteral("abc");
        // The lock key pairs the table name's hash with the library, 5. It has to be the key the
        // import itself locks on, or the import would not wait. Being a transaction-level lock, it
        // is held until the other transaction ends, so its new row is settled by the time the
        // import gets the lock.
        q9::pruebas::TransaccionAjena otra(
            QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('analisis.fichas'), 5);"
                           "INSERT INTO analisis.fichas (ficha_no, idbiblioteca, idtipomaterial, titulo) "
                           "VALUES (%1, 5, 1, 'De la otra estacion');")
                .arg(siguiente),
            400);
        ASSERT_EQ(otra.Error(), "");
        DatosFicha f;
        QString msg;
        ASSERT_TRUE(importa(CadenaMARC({"001" + n001, "24510^aAqui"}), f, msg, true)) << qPrintable(msg);
        otra.Esperar();
        EXPECT_EQ(f.ficha_no, siguiente + 1);
        // The single row is the other station's; two would mean that both had been given the same
        // number.
        EXPECT_EQ(cuenta(QStringLiteral("idbiblioteca=5 AND ficha_no=%1").arg(siguiente)), 1);
    }
}

TEST_F(ImportarFicha, ReemplazoConservaIdYEjemplares)
{
    // The old record comes with a tag row and a copy, so the test can tell what a replacement
    // renews (title and tags) from what it must keep (the id, and the copy's link to it).
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) "
        "VALUES (901, 123, 5, 1, 'Vieja');"
        "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) VALUES (901, 245, 'a', 'Vieja');"
        "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca) VALUES (901, 123, 'A-1', 5);");
    DatosFicha f;
    QString msg;
    ASSERT_TRUE(importa(CadenaMARC({"001123", "24510^aNueva :^bedicion"}), f, msg, true, true)) << qPrintable(msg);
    EXPECT_EQ(f.idficha, 901);
    EXPECT_EQ(f.ficha_no, 123);
    // The title joins subfields a and b with a space: "Nueva :" and "edicion" give "Nueva :
    // edicion".
    EXPECT_EQ(Valor("SELECT titulo FROM analisis.fichas WHERE idficha=901").toString(), "Nueva : edicion");
    EXPECT_EQ(cuenta("idficha=901"), 1);
    // -9000 is the placeholder id; no row may still carry it once the replacement is done.
    EXPECT_EQ(cuenta("idficha=-9000"), 0);
    EXPECT_EQ(Valor("SELECT idficha FROM analisis.ejemplares WHERE no_adqui='A-1'").toInt(), 901);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=901 AND contenido='Vieja'").toInt(), 0);
    EXPECT_GT(Valor("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=901").toInt(), 0);
    // The first slash belongs to "[123/5]", number and library, so keeping sections 0 to 1 retains
    // the text up to the second slash and drops whatever follows it.
    EXPECT_EQ(Valor("SELECT string_agg(operacion||'='||descripcion, '|') FROM analisis.productividad "
                    "WHERE idinterno=901")
                  .toString()
                  .section('/', 0, 1),
              "FIISO=***[123/5] Ficha reemplazada por importacion ISO");
}

// A replacement whose new row cannot be written, and a record whose tag row fails,
// leave nothing behind: the old record, tags and copies as they were, no placeholder.
TEST_F(ImportarFicha, FalloDejaLoAnteriorIntacto)
{
    // Two triggers force the failures at different depths. The first rejects a record whose title
    // is exactly "Falla"; the second rejects only tag rows containing "Nota rota" and returns NEW
    // for the others, since a BEFORE trigger returning NULL would silently skip the row.
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) "
        "VALUES (901, 123, 5, 1, 'Vieja');"
        "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) VALUES (901, 245, 'a', 'Vieja');"
        "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca) VALUES (901, 123, 'A-1', 5);"
        "CREATE FUNCTION public.falla() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN RAISE EXCEPTION 'rechazada'; END$$;"
        "CREATE FUNCTION public.falla_etq() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN IF NEW.contenido LIKE '%Nota rota%' THEN RAISE EXCEPTION 'rechazada'; END IF; RETURN NEW; END$$;"
        "CREATE TRIGGER falla BEFORE INSERT ON analisis.fichas FOR EACH ROW "
        "WHEN (NEW.titulo = 'Falla') EXECUTE FUNCTION public.falla();"
        "CREATE TRIGGER falla_etq BEFORE INSERT ON analisis.etiquetasmarc FOR EACH ROW "
        "EXECUTE FUNCTION public.falla_etq();");
    const long long antes = Valor("SELECT count(*) FROM analisis.fichas").toLongLong();
    DatosFicha f;
    QString msg;
    // Number 123 belongs to record 901, so this fails in the middle of a replacement, when the new
    // row is rejected.
    EXPECT_FALSE(importa(CadenaMARC({"001123", "24510^aFalla"}), f, msg, true, true));
    EXPECT_TRUE(msg.startsWith("Error no se pudo insertar la ficha nueva, tabla Fichas\r\n")) << qPrintable(msg);

    // Number 124 is free, so this is a new record. Its own row is accepted and the failure comes
    // later, from the 500 note, which means the row already written has to be undone.
    EXPECT_FALSE(importa(CadenaMARC({"001124", "24510^aBuena", "500##^aNota rota"}), f, msg, true, true));
    EXPECT_TRUE(msg.startsWith("Se detectaron ")) << qPrintable(msg);
    // Stops the test here if no dialog was recorded, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(dialogosPrueba().cajas.last().titulo, "Error al importar ficha [GrabaTagsDirectoFromTagsMARC]");
    EXPECT_TRUE(dialogosPrueba().cajas.last().texto.endsWith(" errores al actualizar etiquetar MARC"));
    EXPECT_EQ(dialogosPrueba().cajas.last().icono, q9::core::Icono::Exclamacion);

    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas").toLongLong(), antes);
    EXPECT_EQ(Valor("SELECT titulo FROM analisis.fichas WHERE idficha=901").toString(), "Vieja");
    EXPECT_EQ(cuenta("idficha=-9000"), 0);
    EXPECT_EQ(cuenta("titulo='Buena'"), 0);
    EXPECT_EQ(Valor("SELECT string_agg(contenido, '|') FROM analisis.etiquetasmarc WHERE idficha=901").toString(),
              "Vieja");
    EXPECT_EQ(Valor("SELECT idficha FROM analisis.ejemplares WHERE no_adqui='A-1'").toInt(), 901);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.productividad").toInt(), 0);
    // Depth 0 shows that both failed imports closed their transactions, so the queries above did
    // not read from one left open.
    EXPECT_EQ(q9::core::ConexionBD().ProfundidadTransaccion(), 0);
}

// The copies listed with an exchange-format record are stored in the record's own
// transaction: with it when it commits, and not at all when it rolls back.
TEST_F(ImportarFicha, EjemplaresTrasConfirmarLaFicha)
{
    Sql("INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (51, 'Medicina', 5);");
    // These settings are held outside the fixture and have to be in place before the import. The
    // school is the 51 inserted above, which the copy's line also names.
    q9::copies::ColeccionImportacion() = 7;
    q9::copies::EscuelaImportacion() = 51;
    // The copy is described by one line of fields separated by bars, and the first becomes its
    // no_adqui. The check inside is an EXPECT because a googletest ASSERT returns void and cannot
    // be used in a lambda that returns a value.
    const auto importaQRV = [](const QString &num, DatosFicha &f) {
        q9::records::InicializaFicha(f);
        f.idbiblioteca = 5;
        f.idtipomaterial = 1;
        QString c = CadenaMARC({"24510^aCon ejemplares"}), msg;
        const bool ok = ImportaFichaMARC(f, "QRV", c, msg, true, false, false, num + "|51|1|1|1|2020-01-01", 1, true, 0);
        EXPECT_TRUE(ok) << qPrintable(msg);
        return ok;
    };
    DatosFicha f;
    ASSERT_TRUE(importaQRV("Q1", f));
    EXPECT_EQ(f.estatus, "QRV");
    EXPECT_EQ(Valor("SELECT idficha FROM analisis.ejemplares WHERE no_adqui='Q1'").toInt(), f.idficha);
    {
        // The import runs inside this outer transaction, so its own success is not final. The
        // block ends without a commit, and the copy Q2 has to disappear together with its record.
        q9::core::Transaccion t(q9::core::ConexionBD());
        DatosFicha g;
        ASSERT_TRUE(importaQRV("Q2", g));
    }  // rolled back
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui='Q2'").toInt(), 0);
    // Both imports use the same title, so a count of 1 means that the Q1 record stayed and the Q2
    // one is gone.
    EXPECT_EQ(cuenta("titulo='Con ejemplares'"), 1);
}

TEST_F(ImportarFicha, VaciaNoEscribeNada)
{
    const long long antes = Valor("SELECT count(*) FROM analisis.fichas").toLongLong();
    // Covers both kinds of empty input: a null string, and a record that is built but has no
    // fields.
    for (const QString &c : {QString(), CadenaMARC({})}) {
        DatosFicha f;
        QString msg;
        EXPECT_FALSE(importa(c, f, msg));
        EXPECT_EQ(msg, "Imposible importar: operacion cancelada, pareciera que la ficha esta vacia");
    }
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas").toLongLong(), antes);
}

TEST_F(ImportarFicha, TextosConApostrofoDiagonalEInterrogacion)
{
    // After C++ escaping the text holds single and double backslashes, lone and doubled
    // apostrophes, and question marks. These are the characters that could end an SQL literal,
    // start an escape or be taken for a placeholder.
    const QString raro = QStringLiteral("O'Brien \\ ¿Qué? \\' ?? '' \\\\");
    DatosFicha f;
    QString msg;
    ASSERT_TRUE(importa(CadenaMARC({"10010^a" + raro, "24510^a" + raro, "260##^aLugar :^b" + raro + " Ed.,^c1999",
                                "020##^a" + raro}),
                        f, msg))
        << qPrintable(msg);
    // The row is looked up by id and the text compared in C++, so the check does not depend on
    // quoting the awkward text in SQL.
    EXPECT_EQ(Valor(QStringLiteral("SELECT titulo FROM analisis.fichas WHERE idficha=%1").arg(f.idficha)).toString(),
              raro);
    EXPECT_EQ(Valor(QStringLiteral("SELECT autor FROM analisis.fichas WHERE idficha=%1").arg(f.idficha)).toString(),
              raro);
    // The comma that closes the publisher before the date is dropped, while the full stop of "Ed."
    // stays.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT editorial FROM analisis.fichas WHERE idficha=%1").arg(f.idficha)).toString(),
        raro + " Ed.");
    // The cut falls between the two adjoining question marks, so the stored value ends in a single
    // one.
    EXPECT_EQ(Valor(QStringLiteral("SELECT isbn FROM analisis.fichas WHERE idficha=%1").arg(f.idficha)).toString(),
              raro.left(20).trimmed());  // the first 20 characters of its $a
    // The "c" in front of the year is dropped: "c1999" is stored as 1999.
    EXPECT_EQ(Valor(QStringLiteral("SELECT fecha1 FROM analisis.fichas WHERE idficha=%1").arg(f.idficha)).toInt(),
              1999);
}

// One record and the summary expected from it. A missing title, author, publisher or
// classification is expected as a bracketed text, a missing ISBN as an empty string and a missing
// date as "0". An empty campo245 skips the check on the 245s.
struct CasoResumen {
    const char *nombre;
    QStringList campos;
    // Tells whether the fields carry two indicator characters after the tag, as in "24510^aT", or
    // go straight to the content, as in "245Titulo".
    bool conIndicadores;
    QString titulo, autor, editorial, clasificacion, isbn, fecha1, fecha2;
    QString campo245;  // the 245s as the vector keeps them afterwards, joined by "|"
};

// Does not build on the import fixture: the cases work on the vector in memory and prepare no
// tables.
class ResumenFicha : public ::testing::TestWithParam<CasoResumen> {};

TEST_P(ResumenFicha, Campos)
{
    const CasoResumen &c = GetParam();
    // The vector belongs to the session, so it is reset first to keep fields of an earlier case
    // out of this one.
    ReiniciarSesionInterchange();
    QString cadena = CadenaMARC(c.campos);
    // The flag is negated here but passed as it is to LlenaResumenFicha, because the two functions
    // take it with opposite meanings.
    RellenaVectorMARC(cadena, !c.conIndicadores);
    DatosFicha f;
    q9::records::InicializaFicha(f);
    QString d008;
    LlenaResumenFicha(VectorMARC(), f, d008, c.conIndicadores);
    EXPECT_EQ(f.titulo, c.titulo);
    EXPECT_EQ(f.autor, c.autor);
    EXPECT_EQ(f.editorial, c.editorial);
    EXPECT_EQ(f.clasificacion, c.clasificacion);
    EXPECT_EQ(f.isbn, c.isbn);
    EXPECT_EQ(f.fecha1, c.fecha1);
    EXPECT_EQ(f.fecha2, c.fecha2);
    if (!c.campo245.isEmpty()) {
        QStringList vistos;
        // Read after the summary is built, since building it may rewrite a 245: "Titulo :
        // subtitulo / autor" becomes "^aTitulo :^b subtitulo /^c autor". The vector's first entry
        // is left out.
        for (const auto &e : VectorMARC().mid(1))
            if (e.tag == 245)
                vistos << e.contenido;
        EXPECT_EQ(vistos.join('|'), c.campo245);
    }
}

// Repeated fields follow different rules: the first classification wins (050 over the later 082),
// as does the first publisher, but the last author and the last ISBN or 022 win. In a 260,
// "^c1990" fills fecha1, while ",c1985" without a subfield code fills fecha2 and leaves fecha1 at
// 0. In the 008, the eight digits after the "m" split into 1985 and 1990. The case names become
// test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, ResumenFicha,
    ::testing::Values(
        CasoResumen{"SinIndicadoresCompleta245",
                    {"245Titulo : subtitulo / autor"},
                    false,
                    "Titulo : subtitulo / autor",
                    "[sin autor]",
                    "[sin editorial]",
                    "[sin clasif.]",
                    "",
                    "0",
                    "0",
                    "^aTitulo :^b subtitulo /^c autor"},
        CasoResumen{"ConIndicadores245SinA", {"24510Solo texto"}, true, "[sin titulo]", "[sin autor]",
                    "[sin editorial]", "[sin clasif.]", "", "0", "0", "Solo texto"},
        CasoResumen{"Dos245SoloCompletaElDelTitulo", {"24510Otro : texto", "24510^aTitulo : resto / autor"}, true,
                    "Titulo : resto / autor", "[sin autor]", "[sin editorial]", "[sin clasif.]", "", "0", "0",
                    "Otro : texto|^aTitulo :^b resto /^c autor"},
        CasoResumen{"PrimeraClasifUltimoAutorUltimoISBN",
                    {"020##^a111", "022##^a222", "050##^aQA1", "082##^a500", "10010^aPrimero", "11020^aSegundo",
                     "24510^aT"},
                    true, "T", "Segundo", "[sin editorial]", "QA1", "222", "0", "0", ""},
        CasoResumen{"Editorial260YFechas",
                    {"24510^aT", "260##^aMéxico :^bCasa editora,^c1990", "260##^bOtra,^c2000"},
                    true, "T", "[sin autor]", "Casa editora", "[sin clasif.]", "", "1990", "0", ""},
        // As the reader gives it: a line break before each code after the first.
        CasoResumen{"Editorial260ConSaltosDelLector",
                    {"24510^aT", "260##^aMadrid :\r\n^bEditorial,\r\n^c2020."},
                    true, "T", "[sin autor]", "Editorial", "[sin clasif.]", "", "2020", "0", ""},
        CasoResumen{"SegundaFechaTrasComaC",
                    {"24510^aT", "260##^aLugar :^bEd,c1985"},
                    true, "T", "[sin autor]", "Ed", "[sin clasif.]", "", "0", "1985", ""},
        CasoResumen{"UnAutorSoloDeControlNoCuenta", {"10010^aPrimero", "100##^0(isni)0000000039415773", "24510^aT"},
                    true, "T", "Primero", "[sin editorial]", "[sin clasif.]", "", "0", "0", ""},
        CasoResumen{"SinIndicadoresElIsbnEsElCampo", {"245Titulo", "0200525230106"}, false, "Titulo", "[sin autor]",
                    "[sin editorial]", "[sin clasif.]", "0525230106", "0", "0", "^aTitulo"},
        CasoResumen{"FechasDel008", {"008850101m19851990mx " + QString(17, QLatin1Char(' ')) + "spa d", "24510^aT"}, true, "T",
                    "[sin autor]", "[sin editorial]", "[sin clasif.]", "", "1985", "1990", ""}),
    [](const ::testing::TestParamInfo<CasoResumen> &i) { return std::string(i.param.nombre); });

}  // namespace
