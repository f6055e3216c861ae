/*
 * Runs shell::ActualizarEstructurasBD, the chain of start-up updates, against scratch PostgreSQL
 * databases and checks what it leaves behind. A test opens either an old-structure database or a
 * current one that SQL has set back, runs the chain, then reads rows, version marks and the
 * catalogue. The recorder behind dialogosPrueba() keeps the message boxes and whether the program
 * was told to end, so it is cleared between runs whose boxes are counted. An SQL observer, put in
 * place before a run and removed after it, shows which statements were sent. Two tests need no
 * database and call the list and illustration helpers directly.
 */
#include "base_antigua.h"

#include "core/conexion.h"
#include "shell/actualizaciones.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace q9::pruebas {
namespace {

// Adds nothing to its base; it exists so that the TEST_F cases here are grouped under their own
// suite name while using the base fixture's members.
class Actualizaciones : public ActualizacionesBD {};

// Takes an old database through the whole chain. A clone with the current structure serves as the
// expected result, so a structural change needs no edit here, while the record checks below are
// tied to the rows the old database is loaded with.
TEST_F(Actualizaciones, UnaBaseAntiguaLlegaALaEstructuraNueva)
{
    const QString nueva = Clonar(QStringLiteral("n"));
    AbrirBaseAntigua();
    // An ASSERT that fails inside a helper leaves just that helper, so the test has to ask for the
    // failure itself and stop before using a half-opened database.
    ASSERT_FALSE(HasFatalFailure());
    // Proves the old database really differs at the start; without this, the equalities after the
    // run could hold with a chain that did nothing.
    ASSERT_NE(LeerCatalogo(m_bd), LeerCatalogo(nueva));

    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    EXPECT_FALSE(dialogosPrueba().terminado);
    const CatalogoBD esperado = LeerCatalogo(nueva);
    const CatalogoBD obtenido = LeerCatalogo(m_bd);
    // The catalogue is compared part by part so that a failure names the part that differs; the
    // second start below compares it whole.
    EXPECT_EQ(obtenido.columnas, esperado.columnas);
    EXPECT_EQ(obtenido.restricciones, esperado.restricciones);
    EXPECT_EQ(obtenido.indices, esperado.indices);
    EXPECT_EQ(obtenido.secuencias, esperado.secuencias);
    EXPECT_EQ(obtenido.funciones, esperado.funciones);
    EXPECT_EQ(obtenido.versiones, esperado.versiones);
    EXPECT_EQ(obtenido.llaves, esperado.llaves);
    EXPECT_EQ(obtenido.tipo19, esperado.tipo19);
    EXPECT_EQ(obtenido.plantillas, esperado.plantillas);

    // What each data step did to the records.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT autor FROM analisis.fichas WHERE idficha = 9001")),
              QStringLiteral("Pérez, Juan"));
    // Three rows of the old database, tagged 240, 770 and 780, end here as one 773 $g and two 362
    // $a. Ordering by tag makes the joined text stable.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(numetiqueta || subcampo, ',' ORDER BY numetiqueta) FROM "
                                  "analisis.etiquetasmarc WHERE idficha IN (9002, 9003)")),
              QStringLiteral("362a,362a,773g"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT tiposoldon FROM analisis.ejemplaresdetallesdpi WHERE numadqui = 'A1'")),
              QStringLiteral("S"));
    // Counts rows the chain left without a type, so one row missed in the whole table is enough to
    // fail.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE tipo IS NULL")),
              QStringLiteral("0"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT idbiblioteca FROM analisis.ejemplaresdetallesdpi WHERE numadqui = 'B1'")),
              QStringLiteral("2"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT idescuela FROM analisis.ejemplaresdetallesdpi WHERE numadqui = 'A1'")),
              QStringLiteral("1"));
    // Each item is number, origin and type run together: C2Q9X is number C2, origin Q9, type X.
    // The join drops a detail row whose copy id and number do not both match a row in ejemplares,
    // so the result also proves the links.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(d.numadqui || d.origen || d.tiposoldon, ',' ORDER BY d.numadqui) "
                                  "FROM analisis.ejemplaresdetallesdpi d JOIN analisis.ejemplares e ON e.idejemplar = "
                                  "d.idejemplar AND e.no_adqui = d.numadqui WHERE d.origen = 'Q9'")),
              QStringLiteral("C2Q9X,D1Q9X"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT count(DISTINCT idejemplar) FROM analisis.ejemplares")), QStringLiteral("5"));
    EXPECT_EQ(
        Sql1(QStringLiteral("SELECT string_agg(DISTINCT idtipomaterial::text, ',') FROM analisis.ejemplares WHERE "
                            "idficha = 9002")),
        QStringLiteral("15"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT editorial FROM analisis.fichas WHERE idficha = 9001")),
              QStringLiteral("Trillas"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT editorial FROM analisis.fichas WHERE idficha = 9003")),
              QStringLiteral("[sin editorial]"));
    // string_agg skips nulls, so coalesce puts '-' in their place and keeps the positions fixed.
    // Tag 8 sorts first, and section(',', 1) cuts off that first item, leaving the values of tags
    // 245 and 260.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(coalesce(etiquetasinfo, '-'), ',' ORDER BY numetiqueta, "
                                  "subcampo) FROM analisis.etiquetasmarc WHERE idficha = 9001 AND numetiqueta IN (8, "
                                  "245, 260)"))
                  .section(QLatin1Char(','), 1),
              QStringLiteral("Unodos,México,Trillas"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(palabra, ',') FROM indizados.palabras WHERE idficha = 9001")),
              QStringLiteral("UNO"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT contenido FROM catalogos.autoridades WHERE idautoridad = 9001")),
              QStringLiteral("Autoruno"));
    EXPECT_EQ(
        Sql1(QStringLiteral("SELECT contenido FROM analisis.etiquetasmarc WHERE numetiqueta = 300 AND subcampo = 'b'")),
        QStringLiteral("il., mapas"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT volumen FROM analisis.ejemplares WHERE no_adqui = 'A1'")),
              QStringLiteral("2"));
    // Material 15 starts from 022,245,770,780,852: 770 goes and 362 takes its place. Material 16
    // starts from 020,100,245,240,500,856,999: 240 goes and 773 enters ahead of 856. The failure
    // test below shows both starting lists.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(idformato || ':' || etiquetas, ' ' ORDER BY idformato) FROM "
                                  "config_quirva.formatoscaptura WHERE tipomaterial IN (15, 16)")),
              QStringLiteral("15:022,245,362,780,852 16:020,100,245,500,773,856,999"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT numtitulos || '/' || numejemplares FROM analisis.recepcionesdpi")),
              QStringLiteral("2/1"));

    // A second start: the login's load, then the chain, finds nothing to do.
    const QString marcas = textoAdministrador(
        m_bd, QStringLiteral(
                  "SELECT concat_ws('|', esquema, tabla, fecha, usuario, version) FROM config_quirva.tablaver "
                  "UNION ALL SELECT concat_ws('|', id, descripcion, md5(valor)) FROM config_quirva.configuracion"));
    // Logging in again reloads the configuration, as a real second start would. The boxes of the
    // first run are then cleared, since the check after the chain expects an empty list.
    Conectar(m_bd, QStringLiteral("SUPERUSUARIO"));
    dialogosPrueba().Limpiar();
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty())
        << qPrintable(dialogosPrueba().Textos().join(QStringLiteral("\n--\n")));
    // The same query as before the second start. It includes the date and user of each version
    // row, so a step that ran again and wrote the same version number would still show up, and md5
    // keeps long configuration values short in a failure message.
    EXPECT_EQ(textoAdministrador(m_bd, QStringLiteral("SELECT concat_ws('|', esquema, tabla, fecha, usuario, version) "
                                                      "FROM config_quirva.tablaver UNION ALL SELECT concat_ws('|', id, "
                                                      "descripcion, md5(valor)) FROM config_quirva.configuracion")),
              marcas);
    EXPECT_EQ(LeerCatalogo(m_bd), esperado);
}

}  // namespace
}  // namespace q9::pruebas

namespace q9::pruebas {
namespace {

// The refusal shown when a step needs a higher user level. The level tests compare whole box lists
// with it, so the wording must match the program's text exactly.
const QString Rechazo = QStringLiteral("Es necesario iniciar sesión con una cuenta de SUPERUSUARIO para instalar "
                                       "correctamente la actualización");

// One step fails on a server error: its work must be undone as a whole, the later steps must still
// run, and a further start must finish the job once the cause is gone.
TEST_F(Actualizaciones, UnFalloDelPaso8DejaSusRegistrosYLaSiguienteVueltaTermina)
{
    const QString nueva = Clonar(QStringLiteral("n"));
    // The trigger raises an error just when an update turns subfield a into g, which is what
    // moving tag 240 to 773 $g does. Other updates get NEW back and go through, so the remaining
    // steps are not disturbed.
    AbrirBaseAntigua(QStringLiteral("SUPERUSUARIO"),
                     QStringLiteral("CREATE FUNCTION public.falla_g() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                                    "IF NEW.subcampo = 'g' AND OLD.subcampo = 'a' THEN RAISE EXCEPTION 'subcampo g "
                                    "rechazado'; END IF; RETURN NEW; END$$;"
                                    "CREATE TRIGGER falla_g BEFORE UPDATE ON analisis.etiquetasmarc FOR EACH ROW "
                                    "EXECUTE FUNCTION public.falla_g();"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(shell::ActualizarEstructurasBD());

    // Tags 770 and 780 are back to their old values too, though the trigger refuses neither: the
    // changes to both kinds of record stand or fall together.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(numetiqueta::text, ',' ORDER BY numetiqueta) FROM "
                                  "analisis.etiquetasmarc WHERE idficha IN (9002, 9003)")),
              QStringLiteral("240,770,780"));
    // The capture lists are part of the same step and keep their old tags as well.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(etiquetas, ' ' ORDER BY idformato) FROM "
                                  "config_quirva.formatoscaptura WHERE tipomaterial IN (15, 16)")),
              QStringLiteral("022,245,770,780,852 020,100,245,240,500,856,999"));
    // The mark must be missing after the failure. Were it written, the next start would take the
    // step as done and the old tags would stay.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT count(*) FROM config_quirva.configuracion WHERE descripcion = "
                                  "'ANA_UPDATE_TAG773v2'")),
              QStringLiteral("0"));
    // Looks through the boxes for one that has the opening text, the server's own message and the
    // critical icon together, wherever it comes in the order.
    bool visto = false;
    for (const auto &c : dialogosPrueba().cajas)
        if (c.texto.startsWith(QStringLiteral("Ocurrió un error al actualizar la etiqueta 240 de las fichas "
                                              "analíticas\r\n"))
            && c.texto.contains(QStringLiteral("subcampo g rechazado")) && c.icono == Icono::Critico)
            visto = true;
    EXPECT_TRUE(visto) << qPrintable(dialogosPrueba().Textos().join(QStringLiteral("\n--\n")));
    // Later steps went on.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT version FROM config_quirva.tablaver WHERE tabla = 'ejemplares'")),
              QStringLiteral("5"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'ACT260'")),
              QStringLiteral("1"));

    // The trigger goes first because PostgreSQL refuses to drop a function that a trigger still
    // depends on.
    SqlV(QStringLiteral("DROP TRIGGER falla_g ON analisis.etiquetasmarc; DROP FUNCTION public.falla_g();"));
    Conectar(m_bd, QStringLiteral("SUPERUSUARIO"));
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    // After the second start the full structure and the converted tags match those of an
    // untroubled update, so the earlier failure leaves no trace.
    EXPECT_EQ(LeerCatalogo(m_bd), LeerCatalogo(nueva));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(numetiqueta || subcampo, ',' ORDER BY numetiqueta) FROM "
                                  "analisis.etiquetasmarc WHERE idficha IN (9002, 9003)")),
              QStringLiteral("362a,362a,773g"));
}

// Cuts the database connection in the middle of step 1, at the moment its version mark is about to
// change, and checks that neither the mark nor the records keep any part of the step.
TEST_F(Actualizaciones, UnaConexionCortadaEnElPaso1NoDejaNadaAMedias)
{
    AbrirBaseAntigua();
    ASSERT_FALSE(HasFatalFailure());
    const QString bd = m_bd;
    bool cortada = false;
    core::InstalarObservadorSQL([&](const QString &sql) {
        // The flag limits the cut to the first matching statement, so anything sent later is left
        // alone.
        if (!cortada && sql.startsWith(QStringLiteral("UPDATE config_quirva.tablaver SET version = 3,"))) {
            cortada = true;
            // The cut is made from a session on the postgres database, which ends the sessions
            // open on the test database. The pid condition keeps the query from ending its own
            // session.
            SqlAdministrador(QStringLiteral("postgres"),
                             QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                            "'%1' AND pid <> pg_backend_pid()")
                                 .arg(bd));
        }
    });
    shell::ActualizarEstructurasBD();
    // The observer holds references to local variables, so it has to be removed before the test
    // returns.
    core::InstalarObservadorSQL({});
    // Shows that the statement text matched and the cut took place. If the wording of that UPDATE
    // changes, this is the check that points to it.
    EXPECT_TRUE(cortada);
    EXPECT_EQ(Sql1(QStringLiteral("SELECT version FROM config_quirva.tablaver WHERE tabla = 'fichas'")),
              QStringLiteral("2"));
    // The three authors keep their old value, although a full run rewrites the author of record
    // 9001: the data work of the step was rolled back along with its mark.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(autor, ',') FROM analisis.fichas")),
              QStringLiteral("viejo,viejo,viejo"));
    EXPECT_TRUE(dialogosPrueba()
                    .Textos()
                    .join(QStringLiteral("\n"))
                    .contains(QStringLiteral("No se logró actualizar la tabla de configuración \r\n")));
}

// Checks the two rewrites of a comma-separated tag list. The list for analytic records loses 240
// and gains 773; the list for journals loses 770 and gains 362, and keeps 240.
TEST(ListasFormato, EtiquetasNuevasEnSuLugar)
{
    // In the first row 773 enters ahead of 856 and 362 ahead of 500. In the second, 773 lands
    // before 770, not in strict numeric order, while the journal list swaps 770 for 362. A list
    // that already has 362 does not get a second one, and an empty list stays empty.
    const struct {
        const char *entrada, *analiticas, *revistas;
    } casos[] = {
        {"020,100,245,240,500,856,999", "020,100,245,500,773,856,999", "020,100,245,240,362,500,856,999"},
        {"022,245,770,780,852", "022,245,773,770,780,852", "022,245,362,780,852"},
        // Nothing above the limit: every kept item with its comma, nothing added.
        {"020,100,240,245,500,999", "020,100,245,500,", "020,100,240,245,362,500,999"},
        {"022,245,300", "022,245,300,", "022,245,300,"},
        {"022,362,770,780", "022,362,773,770,780", "022,362,780"},
        {"", "", ""},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(shell::ListaFormatoAnaliticas(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.analiticas))
            << c.entrada;
        EXPECT_EQ(shell::ListaFormatoRevistas(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.revistas))
            << c.entrada;
    }
}

TEST(IlustracionesDatosFijos, TerminosYFilas)
{
    shell::ReiniciarSesionShell();
    // Stands in for the term lookup, so no database is needed: a and b have a term, and any other
    // code gives an empty string.
    shell::enlaces().TextoIlustraciones = [](const QString &c) {
        return c == QLatin1String("a")   ? QStringLiteral("il.")
               : c == QLatin1String("b") ? QStringLiteral("mapas")
                                         : QString();
    };
    // The flag says whether a row is wanted, apart from whether there is text. Codes a#b# give
    // "il., mapas"; four fill marks or four blanks give no row; z, which has no term, still asks
    // for a row with empty text. A string shorter than four characters is read as far as it goes.
    const struct {
        const char *codigos, *texto;
        bool fila;
    } casos[] = {{"a#b#", "il., mapas", true},
                 {"####", "", false},
                 {"    ", "", false},
                 {"z###", "", true},
                 {"ab", "il., mapas", true}};
    for (const auto &c : casos) {
        // Reset for each case, so a true left by the case before cannot pass for this one's
        // answer.
        bool fila = false;
        EXPECT_EQ(shell::TextoIlustracionesDatosFijos(QString::fromLatin1(c.codigos), fila),
                  QString::fromLatin1(c.texto))
            << c.codigos;
        EXPECT_EQ(fila, c.fila) << c.codigos;
    }
    shell::ReiniciarSesionShell();
}

// The dictionary is rebuilt when the stored mark is below 6 as a number. Thus 5.5 runs and 10 does
// not, though "10" sorts before "6" as text; an empty or non-numeric mark counts as out of date.
TEST_F(Actualizaciones, DiccionarioSegunAyudaMARC3)
{
    AbrirBaseNueva({});
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char *valor;
        bool corre;
    } casos[] = {{"5.5", true}, {"6", false}, {"10", false}, {"", true}, {"x", true}};
    for (const auto &c : casos) {
        SqlV(QStringLiteral("UPDATE config_quirva.configuracion SET valor = '%1' WHERE descripcion = 'AYUDA_MARC3'")
                 .arg(QString::fromLatin1(c.valor)));
        // The mark was changed directly in the table, so a new login is needed for the program to
        // work from the new value.
        Conectar(m_bd, QStringLiteral("SUPERUSUARIO"));
        Observar();
        EXPECT_TRUE(shell::ActualizarEstructurasBD());
        core::InstalarObservadorSQL({});
        EXPECT_EQ(Enviado(QStringLiteral("INSERT INTO config_quirva.configuracion (descripcion, valor) VALUES "
                                         "('XMLETIQUETASLIBROS', '")),
                  c.corre)
            << c.valor;
        // A rebuild leaves the mark at 6; a skipped one leaves it as it was, so 10 is not lowered
        // to 6.
        EXPECT_EQ(
            Sql1(QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'AYUDA_MARC3'")),
            QString::fromLatin1(c.corre ? "6" : c.valor));
    }
    // An empty dictionary from the capture definitions stores nothing and writes no mark.
    SqlV(QStringLiteral("UPDATE config_quirva.configuracion SET valor = '5' WHERE descripcion = 'AYUDA_MARC3'"));
    Conectar(m_bd, QStringLiteral("SUPERUSUARIO"));
    // Replaces the generator with one that returns nothing. The mark was put back to 5 just above
    // because the last case left it at 6, which would have skipped the step.
    shell::enlaces().GeneraXMLEtiquetasLibros = [] { return QString(); };
    Observar();
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    core::InstalarObservadorSQL({});
    EXPECT_FALSE(Enviado(QStringLiteral("'XMLETIQUETASLIBROS'; ")));
    // With the mark still at 5, the next start will try the rebuild again.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'AYUDA_MARC3'")),
              QStringLiteral("5"));
}

// When a table the chain depends on has no version row, the chain stops, names that table in a box
// and returns false.
TEST_F(Actualizaciones, SinVersionDeLaTablaLaCadenaSeDetiene)
{
    // The first field is a WHERE clause. Left empty, the DELETE removes every version row, and the
    // first table found missing is analisis.fichas; the other two remove fewer rows, so the chain
    // gets further before it stops.
    const struct {
        const char *borrar, *tabla;
    } casos[] = {{"", "analisis.fichas"},
                 {"WHERE esquema = 'config_quirva'", "config_quirva.configuracion"},
                 {"WHERE tabla = 'etiquetasmarc'", "analisis.etiquetasmarc"}};
    for (const auto &c : casos) {
        // A new database for each case keeps one deletion from affecting the next. The mark set to
        // 5 leaves the dictionary step pending, so its absence from the sent SQL means it was not
        // reached.
        AbrirBaseNueva(QStringLiteral("DELETE FROM config_quirva.tablaver %1; UPDATE config_quirva.configuracion SET "
                                      "valor = '5' WHERE descripcion = 'AYUDA_MARC3'")
                           .arg(QString::fromLatin1(c.borrar)));
        ASSERT_FALSE(HasFatalFailure());
        Observar();
        EXPECT_FALSE(shell::ActualizarEstructurasBD());
        core::InstalarObservadorSQL({});
        // Must be an ASSERT, because last() on an empty list is not allowed.
        ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
        EXPECT_EQ(dialogosPrueba().cajas.last().texto,
                  QStringLiteral("No se encontró la versión de la tabla %1 en config_quirva.tablaver; no se aplicaron "
                                 "las actualizaciones")
                      .arg(QString::fromLatin1(c.tabla)));
        // Nothing after the gate: no template step, no label patch.
        EXPECT_FALSE(Enviado(QStringLiteral("reportes.plantillas")));
        EXPECT_FALSE(Enviado(QStringLiteral("replace(valor, 'Páginas")));
        // With no versions at all the stop comes before the dictionary step, so a single box is
        // expected. The other cases stop later, and boxes from earlier steps are not ruled out
        // there.
        if (QString::fromLatin1(c.tabla) == QLatin1String("analisis.fichas")) {
            EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
            EXPECT_FALSE(Enviado(QStringLiteral("XMLETIQUETASLIBROS")));
        }
        dialogosPrueba().Limpiar();
    }
}

// Compares two outcomes for users below SUPERUSUARIO: a refused step shows its box and the chain
// still returns true, while the unset visibility key ends the program and returns false.
TEST_F(Actualizaciones, NivelesPorDebajoDeSuperusuario)
{
    // Steps 1, 2 and 11 pending: three refusals, and the chain goes on.
    AbrirBaseNueva(
        QStringLiteral("UPDATE config_quirva.tablaver SET version = 2 WHERE tabla = 'fichas';"
                       "UPDATE config_quirva.tablaver SET version = 1 WHERE tabla IN ('enviosdpi', 'holdings');"),
        QStringLiteral("USUARIO-NIVEL1"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    // Comparing the whole list proves there is one refusal for each pending step and no other box.
    EXPECT_EQ(dialogosPrueba().Textos(), (QStringList{Rechazo, Rechazo, Rechazo}));
    EXPECT_FALSE(dialogosPrueba().terminado);

    // Visibility key unset: the user is sent away; an administrator writes the key.
    dialogosPrueba().Limpiar();
    AbrirBaseNueva(QStringLiteral("UPDATE config_quirva.configuracion SET valor = '0' WHERE descripcion = "
                                  "'ANA_VISIBILIDAD_FICHAS'"),
                   QStringLiteral("USUARIO-NIVEL1"));
    Observar();
    EXPECT_FALSE(shell::ActualizarEstructurasBD());
    core::InstalarObservadorSQL({});
    EXPECT_TRUE(dialogosPrueba().terminado);
    // The size is asserted first because the next lines read element 0.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo,
              QStringLiteral("IMPORTANTE: Se requiere actualizar estructura de datos!"));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith(QStringLiteral("no podrá utilizar este módulo de ZUVOZAVI.")));
    EXPECT_FALSE(Enviado(QStringLiteral("replace(valor, 'Páginas")));

    dialogosPrueba().Limpiar();
    // The same database is used again: the refused user left the key at 0, so this login finds the
    // step still pending. The level ADMINISTRADOR is enough for it.
    Conectar(m_bd, QStringLiteral("ADMINISTRADOR"));
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    EXPECT_FALSE(dialogosPrueba().terminado);
    EXPECT_EQ(Sql1(QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = "
                                  "'ANA_VISIBILIDAD_FICHAS'")),
              QStringLiteral("1"));

    // Both id normalisations unset: refused at step 13 only.
    dialogosPrueba().Limpiar();
    AbrirBaseNueva(QStringLiteral("DELETE FROM config_quirva.configuracion WHERE descripcion IN ('NORMALIDBIBLIO', "
                                  "'NORMALIDEJEMPLAR')"),
                   QStringLiteral("USUARIO-NIVEL2"));
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    // Two missing marks give a single refusal, because one step covers both.
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{Rechazo});
}

}  // namespace
}  // namespace q9::pruebas

namespace q9::pruebas {
namespace {

// Recreates a dropped table under a role whose name has a space and both kinds of quote, so it
// must be quoted correctly as an identifier and as a text value.
TEST_F(Actualizaciones, TablaDepuradosConUnUsuarioDeNombreLargoYComillas)
{
    const QString rol = QStringLiteral("q9 o'ne\"rol");
    // Roles belong to the whole server, not to one database, so the role may remain from an
    // interrupted run; the exception block accepts that it already exists.
    AbrirBaseNueva(QStringLiteral("DROP TABLE analisis.depurados; DELETE FROM config_quirva.tablaver WHERE tabla = "
                                  "'depurados'; UPDATE config_quirva.tablaver SET version = 0 WHERE tabla = "
                                  "'ejemplaresdetallesdpi';"
                                  "DO $$BEGIN CREATE ROLE \"q9 o'ne\"\"rol\" NOLOGIN; EXCEPTION WHEN duplicate_object "
                                  "THEN NULL; END$$;"));
    ASSERT_FALSE(HasFatalFailure());
    core::sesion().UsuarioActual = rol;
    core::sesion().UsuarioSesion = QStringLiteral("usuario-de-sesion-largo");
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('\n')));
    // The user is stored cut to ten characters: "usuario-de-sesion-largo" becomes "usuario-de".
    // The depurados row takes the session user and the ejemplaresdetallesdpi row the current user,
    // which is why the two are set to different names.
    EXPECT_EQ(
        Sql1(QStringLiteral("SELECT string_agg(tabla || ':' || version || ':' || usuario, ',' ORDER BY tabla) FROM "
                            "config_quirva.tablaver WHERE tabla IN ('depurados', 'ejemplaresdetallesdpi')")),
        QStringLiteral("depurados:1:usuario-de,ejemplaresdetallesdpi:1:") + rol.left(10));
    // The function takes the role name as plain text, so the single quote is doubled for the SQL
    // literal and the double quote is left as it is.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT has_table_privilege('q9 o''ne\"rol', 'analisis.depurados', 'INSERT')")),
              QStringLiteral("t"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns WHERE table_name = "
                                  "'depurados' AND column_name = 'numadqui'")),
              QStringLiteral("20"));
    // USAGE lets the role draw new ids with nextval; without UPDATE it cannot move the sequence
    // with setval.
    EXPECT_EQ(
        Sql1(QStringLiteral("SELECT concat_ws(',', has_sequence_privilege('q9_usuario2', "
                            "'analisis.depurados_iddepurado_seq', 'USAGE'), has_sequence_privilege('q9_usuario2', "
                            "'analisis.depurados_iddepurado_seq', 'UPDATE'))")),
        QStringLiteral("t,f"));
    // The role outlives the test database, so it is removed here. DROP OWNED goes first because
    // PostgreSQL will not drop a role that still holds privileges, and it acts on the database it
    // runs in.
    SqlAdministrador(m_bd, QStringLiteral("DROP OWNED BY \"q9 o'ne\"\"rol\"; DROP ROLE \"q9 o'ne\"\"rol\""));
}

// Builds 300 $b from the illustration codes in tag 8, with one record refused. The other records
// keep their new rows, but the table's version goes up only when no record has failed.
TEST_F(Actualizaciones, Descripcion300bMarcaSoloSiTodasLasFichasQuedaron)
{
    // In tag 8 the four codes follow 39 filler characters: a#b# for 9201, b### for 9202, #### for
    // 9203. The trigger is created after these inserts, since it would otherwise refuse the tag 8
    // row of 9202 too.
    AbrirBaseNueva(QStringLiteral(
        "UPDATE config_quirva.tablaver SET version = 3 WHERE tabla = 'etiquetasmarc';"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial) VALUES (9201, 1, 1, 1), (9202, "
        "2, "
        "1, 1), (9203, 3, 1, 1);"
        "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, etiquetasinfo) VALUES "
        "(9201, 8, '', rpad('x', 39) || 'a#b#' || repeat(' ', 15), 'x'), (9202, 8, '', rpad('x', 39) || 'b###' || "
        "repeat(' ', 15), 'x'), (9203, 8, '', rpad('x', 39) || '####' || repeat(' ', 15), 'x');"
        "CREATE FUNCTION public.sin_9202() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.idficha = 9202 THEN "
        "RAISE "
        "EXCEPTION 'ficha 9202 rechazada'; END IF; RETURN NEW; END$$;"
        "CREATE TRIGGER sin_9202 BEFORE INSERT ON analisis.etiquetasmarc FOR EACH ROW EXECUTE FUNCTION "
        "public.sin_9202();"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    // Record 9201 has its row in spite of the failure at 9202, so records are saved separately.
    // Record 9203 has no codes and gets no row.
    EXPECT_EQ(
        Sql1(QStringLiteral("SELECT string_agg(idficha || ':' || contenido || ':' || etiquetasinfo || ':' || tipo, "
                            "',') FROM analisis.etiquetasmarc WHERE numetiqueta = 300")),
        QStringLiteral("9201:il., mapas:il., mapas:0"));
    // Still 3, which keeps the step pending for the next start.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT version FROM config_quirva.tablaver WHERE tabla = 'etiquetasmarc'")),
              QStringLiteral("3"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(QStringLiteral("No se actualizó la ficha \r\n")));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("ficha 9202 rechazada")));

    // Once the record takes its row, the mark follows.
    SqlV(QStringLiteral("DROP TRIGGER sin_9202 ON analisis.etiquetasmarc"));
    Conectar(m_bd, QStringLiteral("SUPERUSUARIO"));
    dialogosPrueba().Limpiar();
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    // The second pass adds the row for 9202 and does not repeat the one 9201 already had.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(idficha || ':' || contenido, ',' ORDER BY idficha) FROM "
                                  "analisis.etiquetasmarc WHERE numetiqueta = 300")),
              QStringLiteral("9201:il., mapas,9202:mapas"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT version FROM config_quirva.tablaver WHERE tabla = 'etiquetasmarc'")),
              QStringLiteral("4"));
}

// A tag row another program wrote at the id the tags' sequence gives next: each new 300 $b
// row takes an id past it, and every record gets its row.
TEST_F(Actualizaciones, Descripcion300bConIdDeOtroProgramaPorDelante)
{
    // With the sequence set to 49999 the next id would be 50000, which the last inserted tag row
    // already holds. That row has subfield a, so the check on subfield b leaves it out.
    AbrirBaseNueva(QStringLiteral(
        "UPDATE config_quirva.tablaver SET version = 3 WHERE tabla = 'etiquetasmarc';"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial) VALUES (9201, 1, 1, 1), (9202, "
        "2, 1, 1);"
        "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, etiquetasinfo) VALUES "
        "(9201, 8, '', rpad('x', 39) || 'a#b#' || repeat(' ', 15), 'x'), (9202, 8, '', rpad('x', 39) || 'b###' || "
        "repeat(' ', 15), 'x');"
        "INSERT INTO analisis.etiquetasmarc (idregistro, idficha, numetiqueta, subcampo, contenido) VALUES "
        "(50000, 9203, 300, 'a', 'ajena');"
        "SELECT setval('analisis.etiquetasmarc_idregistro_seq', 49999);"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    // Joining a boolean to text spells it out, so "true" here means the new row's id is above
    // 50000.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(idficha || ':' || contenido || ':' || (idregistro > 50000), ',' "
                                  "ORDER BY idficha) FROM analisis.etiquetasmarc WHERE numetiqueta = 300 AND "
                                  "subcampo = 'b'")),
              QStringLiteral("9201:il., mapas:true,9202:mapas:true"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT version FROM config_quirva.tablaver WHERE tabla = 'etiquetasmarc'")),
              QStringLiteral("4"));
}

// Refreshes stored templates from files in the program's data folder, covering the file's
// encoding, names that differ in case, and a file with nothing but blanks.
TEST_F(Actualizaciones, PlantillasDesdeLosArchivosDelPrograma)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QDir(carpeta.path()).mkpath(QStringLiteral("plantillas/vistas"));
    // Each file is closed when the lambda returns, so its content is on disk before the chain
    // reads it. An ASSERT failing in here leaves just the lambda.
    auto escribir = [&](const QString &nombre, const QByteArray &datos) {
        QFile f(carpeta.path() + QStringLiteral("/plantillas/vistas/") + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    };
    // Declared Latin-1, with a Latin-1 "á"; names differ from the rows only in case.
    escribir(QStringLiteral("fichaC.xsl"),
             QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<x a='\xe1'/>\n"));
    // No encoding is declared, so the bytes are UTF-8. The text holds a backslash followed by n,
    // which must be stored as those two characters and not become a line break.
    escribir(QStringLiteral("FichaWeb.XSL"), QStringLiteral("<?xml version=\"1.0\"?>\n<y b='ñ\\n'/>\r\n").toUtf8());
    // Blank content must not replace a stored template.
    escribir(QStringLiteral("vistaMARC.xsl"), QByteArray("   \r\n"));
    AbrirBaseNueva(QStringLiteral("UPDATE reportes.plantillas SET version = 1, plantilla = 'vieja' WHERE nombre IN "
                                  "('FICHAC', 'FICHAWEB', 'VISTAMARC')"));
    ASSERT_FALSE(HasFatalFailure());
    // Has to come before the chain runs, so that the templates are looked for in the temporary
    // folder.
    shell::EstablecerCarpetaDatosPrograma(carpeta.path());
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    // The two real files raise the version from 1 to 2 and keep their own line endings; the extra
    // line break between items is the separator. Byte E1 of the Latin-1 file arrives as "á", and
    // the blank file leaves its row at version 1 with the old text.
    EXPECT_EQ(
        Sql1(QStringLiteral("SELECT string_agg(nombre || '|' || version || '|' || plantilla, E'\\n' ORDER BY nombre) "
                            "FROM reportes.plantillas WHERE nombre IN ('FICHAC', 'FICHAWEB', 'VISTAMARC')")),
        QStringLiteral("FICHAC|2|<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<x a='á'/>\n\n"
                       "FICHAWEB|2|<?xml version=\"1.0\"?>\n<y b='ñ\\n'/>\r\n\n"
                       "VISTAMARC|1|vieja"));
}

}  // namespace
}  // namespace q9::pruebas

namespace q9::pruebas {
namespace {

// A publisher that an import stored with the line break before "^c" is mended at the next
// start, by any user; a start that finds none sends no update.
TEST_F(Actualizaciones, EditorialConSaltoDeLineaSeCorrigeUnaVez)
{
    // Rows 1 and 2 end in a carriage return, the second with a blank before it. Rows 3 to 5 have
    // none and must stay as they are, including the outer blanks of row 4 and the empty text of
    // row 5.
    AbrirBaseNueva(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, "
                                  "editorial) VALUES (1, 1, 1, 1, 'Editorial' || chr(13)), (2, 2, 1, 1, 'Casa "
                                  "Editora ' || chr(13)), (3, 3, 1, 1, 'Trillas'), (4, 4, 1, 1, "
                                  "'  Con blancos  '), (5, 5, 1, 1, '');"),
                   QStringLiteral("USUARIO-NIVEL2"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty())
        << qPrintable(dialogosPrueba().Textos().join(QStringLiteral("\n--\n")));
    // "Casa Editora " loses its blank together with the carriage return, while "  Con blancos  "
    // keeps its blanks: trimming applies just to the values being mended.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(idficha || '=' || editorial, '|' ORDER BY idficha) FROM "
                                  "analisis.fichas")),
              QStringLiteral("1=Editorial|2=Casa Editora|3=Trillas|4=  Con blancos  |5="));

    // Observation starts after the first run, so the update that mended the rows is not counted
    // and what is seen belongs to the second run.
    Observar();
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    core::InstalarObservadorSQL({});
    EXPECT_FALSE(Enviado(QStringLiteral("UPDATE analisis.fichas SET editorial")));
}

}  // namespace
}  // namespace q9::pruebas
