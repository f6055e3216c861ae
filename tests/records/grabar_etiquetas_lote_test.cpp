/*
 * Compares three ways of writing a record's tags: one by one, as a set, and as a set with links.
 * Each form runs from the same catalogues, sequences and last linked id inside a transaction that
 * is rolled back, and its result is read as one text before the rollback. The texts must match,
 * with the link columns left out for the plain set form. Two further tests cover a rejected row,
 * which must undo the record's rows and its new catalogue headings, and a primary key clash, which
 * is retried.
 */
#include "core/conexion.h"
#include "core/configuracion.h"
#include "records/grabar_etiquetas.h"
#include "records/grabar_etiquetas_lote.h"
#include "records/sesion_records.h"

#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

#include <optional>

using namespace q9::records;

namespace {

// Sequences whose positions are put back between forms. PostgreSQL does not undo nextval on
// rollback, so without this the second form would give its new headings other ids and the states
// would differ.
const char *const Secuencias[] = {"analisis.etiquetasmarc_idregistro_seq", "catalogos.autoridades_idautoridad_seq",
                                  "catalogos.referencias_idreferencia_seq"};

// One test record: its tags in writing order, plus the two pieces of state that a write starts
// from.
struct Registro {
    const char *nombre;
    bool sinSeparar;        // an analytic record
    qint32 ultimoEnlazado;  // the catalogue row linked before the record
    QVector<EtiquetaPorGrabar> etiquetas;
};

// The value goes through UTF-8 because it carries accents and characters outside Latin-1; tag and
// indicators are plain ASCII.
EtiquetaPorGrabar tag(const char *e, const char *ind, const char *valor)
{
    return {QString::fromLatin1(e), QString::fromLatin1(ind), QString::fromUtf8(valor)};
}

// Built once and shared. The tests pick entries 0, 1 and 4 by position, so a new record belongs at
// the end.
const QVector<Registro> &Registros()
{
    static const QVector<Registro> r = {
        {"existentes y nuevos, 245 partido, 260 con lugar, 856",
         false,
         0,
         {tag("020", "##", "^a968-36-0"), tag("100", "1#", "^aPérez, Juan"),
          tag("245", "10", "^aHistoria de la ciudad / Juan Pérez"), tag("260", "##", "^aMéxico :^bTrillas,^c2001"),
          tag("260", "##", "^bMéxico : Limusa"), tag("440", "#0", "^aColección Popular ;"),
          tag("500", "##", "^aO'Brien \\ dijo: ¿qué? 50% 'x' \\\\"),
          tag("501", "##", "^aCita \"x\" {a,b} NULL \\\"y\\\" ''"),
          tag("650", "#0", "^aHistoria^x-Siglo XX^aMéxico^x-Siglo XXI."), tag("651", "#0", "^a2. México"),
          tag("700", "1#", "^aIV. García, Ana^eed."), tag("856", "40", "^uhttp://a.mx^zLiga^uhttp://b.mx"),
          tag("856", "40", "^ahttp://c.mx")}},
        {"encabezados repetidos y subdivisiones nuevas compartidas",
         false,
         0,
         {tag("245", "10", "^aTitulo:"), tag("245", "00", "^aTitulo /^cAutor"),
          tag("650", "#4", "^aTema nuevo^x-Subdivisión nueva"), tag("650", "#4", "^aOtro tema^x-Subdivisión nueva"),
          tag("650", "#4", "^aTema nuevo^x-Otra subdivisión"), tag("600", "10", "^aRuiz, Eva^x-Subdivisión nueva"),
          tag("610", "20", "^aUNAM, Facultad, Ciencias"), tag("650", "#4", "^a3. Tema nuevo^x-Subdivisión nueva"),
          tag("700", "1#", "^aRuiz, Eva"), tag("711", "2#", "^aCongreso, 1999^bno enlazado"),
          tag("650", "#4", "^aD'Artagnan \\ ¿quién?"), tag("690", "#4", "^aD'Artagnan \\ ¿quién?")}},
        {"analítica: sin separar hasta el primer 6xx; subdivisión primero",
         true,
         7,
         {tag("650", "#0", "^a-Subdivisión sola"), tag("100", "1#", "^aGómez, Luis"), tag("245", "10", "^a1. Tratado"),
          tag("650", "#0", "^aGeografía"), tag("700", "1#", "^aLópez, Rosa")}},
        {"textos sin código, vacíos y saltos",
         false,
         0,
         {tag("500", "##", "Nota sin código"), tag("504", "##", "   "), tag("650", "##", "^a^bTexto"),
          tag("245", "1", "^aSin indicadores\r\n^bresto"), tag("650", "#0", "^a(Ciudad de México)")}},
        {"marcas escritas en notas: clave larga, ceros, signo antes, caracteres de dos unidades",
         false,
         0,
         {tag("500", "##", "^aNota @@12X! fin"), tag("590", "##", "^a@@99999999999Q! y @@0007ñ!"),
          tag("520", "##", "^aa!b @@5"), tag("595", "##", "^a😀😀@@12😀! y ?@@'!"), tag("596", "##", "^a😀@@!"),
          tag("597", "##", "^a@@00000000000000042\\!")}},
    };
    return r;
}

// Seeds a few known headings and offers the write-and-roll-back helper that the comparisons are
// built on.
class TagsEnLote : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked about here before touching the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        ReiniciarSesionRecords();
        // The highest seeded ids, 903 and 800, are the limits that the queries below use to tell
        // added catalogue rows from these. Seeding a higher id means raising those limits too.
        Sql("INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla, apellidos, nombre) VALUES "
            "(900, 'Pérez, Juan', 'A', 'Pérez', 'Juan'), (901, 'Historia', 'T', NULL, NULL), "
            "(902, 'Trillas', 'E', NULL, NULL), (903, 'México', 'U', NULL, NULL);"
            "INSERT INTO catalogos.referencias (idreferencia, tipo, texto, tabla, posicion, idpadre) VALUES "
            "(800, '-', 'Siglo XX', 'R', 1, 901);");
    }
    void TearDown() override
    {
        // The comparison test changes the full-text setting, which is shared by the whole process,
        // so it is put back for the next test.
        q9::core::ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }

    // The first cell of a query on the program's connection (it sees the open transaction).
    static QString Programa(const QString &sql)
    {
        long n = 0;
        QString error;
        q9::core::Recordset rs = q9::core::ExecuteSQLrs(sql, n, error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        // No row gives a null string, which the callers that count turn into 0.
        return rs.valido() && !rs.Eof() ? rs.Campo(0).toString() : QString();
    }

    // Everything a write of record `id` leaves: its rows (with their links or without) and
    // the catalogues' rows added.
    static QString Estado(qint32 id, bool conEnlaces = true)
    {
        // Rows are ordered by id so that two states can be compared as plain strings. concat_ws
        // leaves out NULL values together with their separator, so jerarquia is written as N when
        // it is NULL to keep its place visible. Without links, a dash stands in for tabla and
        // idlink.
        return Programa(
            QStringLiteral("SELECT concat_ws(E'\\n', (SELECT string_agg(concat_ws('|', idregistro, indicador1, "
                           "indicador2, numetiqueta, subcampo, contenido, coalesce(jerarquia::text, 'N'), posicion, "
                           "etiquetasinfo, %2, tipo), E'\\n' ORDER BY idregistro) FROM "
                           "analisis.etiquetasmarc WHERE idficha=%1), (SELECT string_agg(concat_ws('|', idautoridad, "
                           "contenido, tabla, apellidos, nombre), E'\\n' ORDER BY idautoridad) FROM "
                           "catalogos.autoridades WHERE idautoridad > 903), (SELECT string_agg(concat_ws('|', "
                           "idreferencia, tipo, texto, tabla, posicion, idpadre), E'\\n' ORDER BY idreferencia) FROM "
                           "catalogos.referencias WHERE idreferencia > 800))")
                .arg(id)
                .arg(conEnlaces ? QStringLiteral("tabla, idlink") : QStringLiteral("'-'")));
    }

    QString PosicionSecuencias()
    {
        QStringList s;
        // Builds the SQL that puts each sequence back. With last_value 903 and is_called true it
        // yields a setval of 903, true, after which the next id is 904; with false the next id
        // would be 903 itself, so both values are needed.
        for (const char *seq : Secuencias)
            s << Valor(QStringLiteral("SELECT 'SELECT setval(''%1'', '||last_value||', '||is_called||');' FROM %1")
                           .arg(QLatin1String(seq)))
                     .toString();
        return s.join(QString());
    }

    // What one write left, captured before its rollback, so it can still be compared when the rows
    // are gone.
    struct Resultado {
        long fallidas = 0;
        QString estado, sinEnlaces;
        qint32 ultimo = 0;
        bool sinSeparar = false;
        int enlazadas = 0;   // rows with a link
        int otroEnlace = 0;  // rows whose link is not what the server's readers find in its text
    };

    // Writes the record inside a transaction that is then rolled back, so both forms start
    // from the same catalogues and sequences.
    enum class Forma { PorEtiqueta, Lote, LoteEnlazado };

    // Writes r in the given form. The transaction is not confirmed, so it is undone when t goes
    // out of scope; everything returned has to be read before that. Pass sentencias to learn how
    // many statements the write itself sent.
    Resultado Escribe(const Registro &r, Forma forma, long long *sentencias = nullptr)
    {
        Resultado res;
        DatosFicha f;
        f.idficha = 5001;
        // The last linked id is shared state that a write both uses and changes, so every run sets
        // it to the record's starting value.
        UltimoIdEnlazado() = r.ultimoEnlazado;
        res.sinSeparar = r.sinSeparar;
        q9::core::Transaccion t(q9::core::ConexionBD());
        EXPECT_TRUE(t.Iniciada());
        const long long antes = q9::core::ConexionBD().ContadorSentencias();
        if (forma == Forma::PorEtiqueta) {
            // sinSeparar is handed on from tag to tag: an analytic record starts with true and a
            // later tag can change it, so the order of the tags matters.
            for (const EtiquetaPorGrabar &e : r.etiquetas)
                res.fallidas += procesayGrabaTags(f, e.etiqueta, e.indicadores, e.valor, res.sinSeparar);
        } else {
            QString error;
            res.fallidas = forma == Forma::LoteEnlazado
                               ? procesayGrabaTagsLoteEnlazado(f, r.etiquetas, res.sinSeparar, error)
                               : procesayGrabaTagsLote(f, r.etiquetas, res.sinSeparar, error);
            // The error text and the failure count must agree: a text exactly when something
            // failed.
            EXPECT_EQ(error.isEmpty(), res.fallidas == 0) << qPrintable(error);
        }
        // Taken before the state queries below, which run on the same connection and would be
        // counted as well.
        if (sentencias)
            *sentencias = q9::core::ConexionBD().ContadorSentencias() - antes;
        res.ultimo = UltimoIdEnlazado();
        res.estado = Estado(f.idficha);
        res.sinEnlaces = Estado(f.idficha, false);
        res.enlazadas = Programa("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=5001 AND (idlink IS NOT "
                                 "NULL OR tabla IS NOT NULL)")
                            .toInt();
        // IS DISTINCT FROM also counts a row when the server function finds no heading and returns
        // NULL; a plain inequality would give NULL there and miss the row.
        res.otroEnlace = Programa("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=5001 AND idlink IS NOT "
                                  "NULL AND (idlink IS DISTINCT FROM analisis.getidautoridad(contenido) OR tabla IS "
                                  "DISTINCT FROM analisis.gettableautoridad(contenido))")
                             .toInt();
        return res;
    }
};

TEST_F(TagsEnLote, EscribeLasMismasFilasQueEtiquetaPorEtiqueta)
{
    bool primera = true;
    // The setting changes how rows are written, so the forms have to agree with it both off and
    // on.
    for (const char *textoCompleto : {"0", "1"}) {
        q9::core::config().BusquedaTextoCompleto = QString::fromLatin1(textoCompleto);
        for (const Registro &r : Registros()) {
            SCOPED_TRACE(std::string(r.nombre) + " / texto completo " + textoCompleto);
            // Saved before the first form and run after each of the three, so all of them draw the
            // same ids for new headings.
            const QString inicio = PosicionSecuencias();
            const Resultado uno = Escribe(r, Forma::PorEtiqueta);
            Sql(inicio);
            long long sentencias = 0;
            const Resultado lote = Escribe(r, Forma::Lote, &sentencias);
            Sql(inicio);
            const Resultado enlazadas = Escribe(r, Forma::LoteEnlazado);
            Sql(inicio);
            // Both linked forms link the same rows, each to what its marker names; the plain
            // set form writes the same rows without links.
            EXPECT_EQ(enlazadas.estado, uno.estado);
            EXPECT_EQ(enlazadas.otroEnlace, 0);
            EXPECT_EQ(uno.otroEnlace, 0);
            EXPECT_EQ(lote.enlazadas, 0);
            EXPECT_EQ(uno.fallidas, 0);
            EXPECT_EQ(lote.fallidas, 0);
            // The plain set form has no links, so it is compared with the reading that masks those
            // two columns.
            EXPECT_EQ(lote.sinEnlaces, uno.sinEnlaces);
            EXPECT_FALSE(uno.estado.isEmpty());
            EXPECT_EQ(lote.ultimo, uno.ultimo);
            EXPECT_EQ(lote.sinSeparar, uno.sinSeparar);
            // The look-up of every heading, the keys of the new ones, then the rows; the
            // first time on a server session also the PREPAREs of the first two.
            EXPECT_LE(sentencias, primera ? 5 : 3);
            primera = false;
        }
    }
    // The table exercises what it claims: found and new headings, a subdivision shared in
    // one record, numbering, the splits and the quoted characters.
    q9::core::config().BusquedaTextoCompleto = QStringLiteral("0");
    // Numbering and punctuation stay outside the marker. "2. México" becomes "2. @@903U!" with
    // jerarquia 2, "-Siglo XXI." becomes "-@@801R!.", and the 245 is cut at the slash, so "Juan
    // Pérez" is its second piece.
    const QString a = Escribe(Registros()[0], Forma::Lote).estado;
    for (const char *visto :
         {"|@@900A!|N|1", "|México :|N|1", "|@@902E!,|N|2", "|-@@800R!|1|2", "-@@801R!.|2|2", "u|http://b.mx|2|1",
          "|O'Brien \\ dijo: ¿qué?", "|2. @@903U!|2|1", "|IV. @@", "|Juan Pérez|N|2"})
        EXPECT_TRUE(a.contains(QString::fromUtf8(visto))) << visto << "\n" << qPrintable(a);
    // The ids drawn for the previous record are not given back by its rollback, so the 910
    // expected here depends on that write having run first.
    const QString b = Escribe(Registros()[1], Forma::Lote).estado;
    // Four fields of this record use the subdivision, yet the catalogue must receive it once.
    EXPECT_EQ(b.count(QStringLiteral("|Subdivisión nueva|R|1|")), 1) << qPrintable(b);
    EXPECT_TRUE(b.contains(QStringLiteral("|Ruiz, Eva|A|Ruiz|Eva"))) << qPrintable(b);
    // The 3 in front of a heading already created earlier in the record becomes jerarquia 3, and
    // the field reuses that heading's id instead of adding another.
    EXPECT_TRUE(b.contains(QStringLiteral("|3. @@910T!|3|1"))) << qPrintable(b);
    // Only headings linked here have a link: a note whose text looks like a marker has none.
    EXPECT_GT(Escribe(Registros()[0], Forma::LoteEnlazado).enlazadas, 0);
    EXPECT_EQ(Escribe(Registros()[4], Forma::LoteEnlazado).enlazadas, 0);
    EXPECT_EQ(Escribe(Registros()[4], Forma::PorEtiqueta).enlazadas, 0);
}

// A row refused by the server must take with it the headings that the same write added to the
// catalogues, not just the tag rows.
TEST_F(TagsEnLote, UnaFilaRechazadaNoDejaNadaDelRegistro)
{
    Sql("CREATE FUNCTION public.rechaza() RETURNS trigger AS $$ BEGIN "
        "IF NEW.contenido = 'Rechazada' THEN RAISE EXCEPTION 'fila rechazada'; END IF; RETURN NEW; END $$ "
        "LANGUAGE plpgsql;"
        "CREATE TRIGGER rechaza BEFORE INSERT ON analisis.etiquetasmarc FOR EACH ROW EXECUTE FUNCTION "
        "public.rechaza();");
    // The first two tags bring a new title, subject and subdivision, so there is catalogue work to
    // undo when the third is refused.
    const QVector<EtiquetaPorGrabar> etiquetas = {tag("245", "10", "^aTítulo nuevo /"),
                                                  tag("650", "#0", "^aMateria nueva^x-Subdivisión nueva"),
                                                  tag("500", "##", "^aRechazada")};
    DatosFicha f;
    f.idficha = 5002;
    // Sums tag rows, new authorities and new references; as counts cannot be negative, 0 means
    // that none of the three was left.
    const QString quedan =
        "SELECT (SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=5002) + (SELECT count(*) FROM "
        "catalogos.autoridades WHERE idautoridad > 903) + (SELECT count(*) FROM catalogos.referencias WHERE "
        "idreferencia > 800)";
    for (bool abierta : {false, true}) {
        SCOPED_TRACE(abierta ? "en la transacción del llamador" : "en una transacción propia");
        bool sinSeparar = false;
        QString error;
        long fallidas = 0;
        {
            // Holds the caller's transaction in the second pass only. The inner block ends it
            // before the checks, so that the depth can be back at 0.
            std::optional<q9::core::Transaccion> exterior;
            if (abierta)
                exterior.emplace(q9::core::ConexionBD());
            fallidas = procesayGrabaTagsLote(f, etiquetas, sinSeparar, error);
            if (exterior) {
                // After the set write fails inside it, the caller's transaction can no longer be
                // confirmed, so a caller cannot keep half a record by mistake.
                EXPECT_FALSE(exterior->Confirmar());
            }
        }
        EXPECT_GT(fallidas, 0);
        EXPECT_TRUE(error.contains(QStringLiteral("fila rechazada"))) << qPrintable(error);
        EXPECT_EQ(Valor(quedan).toInt(), 0);
        EXPECT_EQ(q9::core::ConexionBD().ProfundidadTransaccion(), 0);
    }
    // A heading that cannot be linked (no subfield code) is a failure too.
    bool sinSeparar = false;
    QString error;
    // The second caret is followed by a blank, which is no subfield code. The call reports one
    // failure, and the heading must not stay in the catalogue.
    EXPECT_EQ(procesayGrabaTagsLote(f, {tag("650", "#0", "^aNueva^ sin código")}, sinSeparar, error), 1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Valor(quedan).toInt(), 0);
}

TEST_F(TagsEnLote, ChoqueDeLlaveSeReintenta)
{
    // Refuses the first `n` rows of the record with the primary key's clash; the count
    // lives in a sequence, which a rolled-back statement does not take back.
    Sql("CREATE TABLE public.choques (n integer); CREATE SEQUENCE public.choques_s;"
        "CREATE FUNCTION public.choca() RETURNS trigger AS $$ BEGIN "
        "IF nextval('public.choques_s') <= (SELECT n FROM public.choques) THEN "
        "RAISE unique_violation USING MESSAGE = 'duplicate key value violates unique constraint "
        "\"etiquetasmarc_pkey\"', CONSTRAINT = 'etiquetasmarc_pkey'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
        "CREATE TRIGGER choca BEFORE INSERT ON analisis.etiquetasmarc FOR EACH ROW EXECUTE FUNCTION public.choca();");
    DatosFicha f;
    f.idficha = 5003;
    // The set goes in as one statement and the trigger stops it at its first row, so each attempt
    // uses up one refusal. With 2 refusals the third attempt writes all 3 rows; with 3 the
    // attempts run out and all 3 rows are reported as failed.
    for (auto [choques, filas] : {std::pair{2, 3}, std::pair{3, 0}}) {
        // With false as its last argument, setval makes the next nextval return 1, so every case
        // counts its refusals from the start.
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha=5003; DELETE FROM public.choques; "
                           "SELECT setval('public.choques_s', 1, false); INSERT INTO public.choques VALUES (%1)")
                .arg(choques));
        bool sinSeparar = false;
        QString error;
        const long fallidas = procesayGrabaTagsLote(
            f, {tag("500", "##", "^aUna"), tag("500", "##", "^aDos"), tag("504", "##", "^aTres")}, sinSeparar, error);
        EXPECT_EQ(fallidas, filas == 3 ? 0 : 3) << qPrintable(error);
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=5003").toInt(), filas);
    }
}

}  // namespace
