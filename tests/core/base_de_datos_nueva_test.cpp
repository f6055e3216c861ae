// The database that db/create-database.sh builds.
#include "core/conexion.h"
#include "core/permisos.h"
#include "core/sesion.h"
#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QProcess>

using namespace q9::core;

// Checks the database that the creation script leaves: its role groups, what a second run changes,
// and what a level-two login can reach. Volcado turns the data into comparable text and
// CrearDeNuevo runs the script again on the same database, so tests can compare the state before
// and after. Rights are read from the PostgreSQL catalogs, since the dump holds data only.
// CrearDeNuevo asserts inside itself, which ends only that function, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop as well.
class BaseNueva : public q9::pruebas::BaseDatosPrueba {
protected:
    QString Volcado()
    {
        QProcess p;
        p.start("pg_dump", {"--data-only", "--no-owner", "--inserts", "-d", NombreBD()});
        // A data-only dump also carries the current value of the sequences, so a second run that
        // merely drew a number would show up as a difference.
        p.waitForFinished(120000);
        // pg_dump marks each dump with a random \restrict key: leave those lines out.
        QStringList lineas = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        lineas.removeIf([](const QString &l) { return l.startsWith("\\restrict") || l.startsWith("\\unrestrict"); });
        return lineas.join('\n');
    }
    // Runs db/create-database.sh again on the test's database; fails the test unless it ends well.
    void CrearDeNuevo()
    {
        // The script takes q9_super from the logins below the superuser that other tests make.
        q9::pruebas::TurnoRoles turno;
        QProcess p;
        // Joins the error output to the normal output, so the failure message below includes what
        // the script printed to either.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("bash", {QStringLiteral(QUIRVA_RAIZ "/db/create-database.sh"), NombreBD()});
        // False when the script never started or ran past five minutes; the exit code means
        // something only once it has finished.
        ASSERT_TRUE(p.waitForFinished(300000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
};

TEST_F(BaseNueva, GruposDelSistema)
{
    // One ordered string covers all four groups, so a missing one fails the comparison too. The
    // two flags are superuser and login: only q9_super has the first, and none may log in.
    EXPECT_EQ(Valor("SELECT string_agg(rolname || ':' || rolsuper || rolcanlogin, ',' ORDER BY rolname) FROM pg_roles "
                    "WHERE rolname IN ('q9_super','q9_admin','q9_usuario1','q9_usuario2')"),
              QVariant("q9_admin:falsefalse,q9_super:truefalse,q9_usuario1:falsefalse,q9_usuario2:falsefalse"));
}

TEST_F(BaseNueva, SegundaEjecucionNoCambiaNada)
{
    // execute() returns a negative value when the program cannot be started, so a machine without
    // pg_dump skips the test.
    if (QProcess::execute("pg_dump", {"--version"}) != 0)
        GTEST_SKIP() << "sin pg_dump";
    const QString antes = Volcado();
    // If the dump failed both times, two empty texts would compare equal and the test would pass
    // without checking anything.
    ASSERT_FALSE(antes.isEmpty());
    ASSERT_NO_FATAL_FAILURE(CrearDeNuevo());
    EXPECT_EQ(Volcado(), antes);
}

// A database made when the lower levels could move every sequence, those made later
// included: run again, the script leaves each level the rule's rights on every sequence,
// and a sequence made afterwards is drawn from, not moved, below the administrator (only
// read in the reports' schema).
TEST_F(BaseNueva, SegundaEjecucionEstrechaLasSecuencias)
{
    const QString esquemas = Valor("SELECT array_to_string(config_quirva.esquemas_modulo(), ',')").toString();
    // Rebuilds the wide rights in two parts: GRANT reaches the sequences that exist now, and the
    // default privileges reach those this role creates later. The script has to undo both.
    for (const QString &esquema : esquemas.split(','))
        Sql(QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO q9_usuario1, q9_usuario2; "
                           "ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO "
                           "q9_usuario1, q9_usuario2")
                .arg(esquema));
    // Counts pairs of sequence and group, so a sequence that both lower groups can move counts
    // twice; ten such sequences would give 20.
    const QString mueve = "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace, "
                          "unnest(ARRAY['q9_usuario1', 'q9_usuario2']) g WHERE c.relkind = 'S' AND n.nspname = ANY "
                          "(config_quirva.esquemas_modulo()) AND has_sequence_privilege(g, c.oid, 'UPDATE')";
    const int secuencias = Valor("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE c.relkind = 'S' AND n.nspname = ANY (config_quirva.esquemas_modulo())")
                               .toInt();
    // Confirms that the wide rights really took effect; otherwise the narrower count after the
    // second run would prove nothing.
    EXPECT_EQ(Valor(mueve).toInt(), 2 * secuencias);
    ASSERT_NO_FATAL_FAILURE(CrearDeNuevo());
    // Only the sequences the program itself lists for the lower levels may keep UPDATE, once for
    // each of the two groups.
    EXPECT_EQ(Valor(mueve).toInt(), 2 * SecuenciasNivelesInferiores().size());

    // Two sequences made afterwards by the database's owner.
    Sql("CREATE SEQUENCE analisis.prueba_nueva_seq; CREATE SEQUENCE reportes.prueba_nueva_seq");
    struct Caso {
        const char *secuencia, *inferiores;
    };
    // The two prueba_nueva_seq rows were created after the script ran, so their rights come from
    // the default privileges and not from a grant on existing sequences.
    const Caso casos[] = {
        {"analisis.productividad_id_seq", "USAGE, SELECT"},
        {"config_quirva.configuracion_id_seq", "USAGE, SELECT"},
        {"catalogos.analistas_idanalista_seq", "SELECT"},
        {"reportes.reporte_idreporte_seq", "SELECT"},
        {"analisis.crossref_id_seq", "USAGE, SELECT"},
        {"analisis.recepcionesdpi_idrecepciondpi_seq", "USAGE, SELECT"},
        {"analisis.holdings_idholding_seq", "USAGE, SELECT, UPDATE"},
        {"catalogos.referencias_idreferencia_seq", "USAGE, SELECT, UPDATE"},
        {"analisis.prueba_nueva_seq", "USAGE, SELECT"},
        {"reportes.prueba_nueva_seq", "SELECT"},
    };
    long cuenta = 0;
    QString error;
    Recordset rs = ExecuteSQLrsParams(ConsultaPrivilegiosSecuencias(),
                                      {QStringList{"analisis", "catalogos", "config_quirva", "reportes"},
                                       QStringList{"q9_usuario1", "q9_usuario2", "q9_admin"}},
                                      cuenta, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    // Keyed by sequence and group with a space between, as in "analisis.crossref_id_seq q9_admin".
    // A pair the query did not return reads as an empty text, which matches no expected value and
    // fails.
    QHash<QString, QString> tiene;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        tiene.insert(rs.Texto(0) + ' ' + rs.Texto(2), rs.Texto(3));
    // Both lower groups must have the same rights on a sequence, while the administrator must have
    // all three on every one listed.
    for (const Caso &c : casos)
        for (const QString grupo : {"q9_usuario1", "q9_usuario2", "q9_admin"})
            EXPECT_EQ(tiene.value(QLatin1String(c.secuencia) + ' ' + grupo),
                      grupo == "q9_admin" ? "USAGE, SELECT, UPDATE" : c.inferiores)
                << qPrintable(grupo) << " " << c.secuencia;
}

TEST_F(BaseNueva, UnUsuarioDeNivelDosVeLasColumnasQueElInicioRevisa)
{
    QString cadena = CrearLogin("q9t_nivel2", "clave-2", "q9_usuario2");
    ReiniciarSesion();
    QString error;
    // Connects with the new login's own string, changing only its host to another loopback
    // address, so the statements below run with level-two rights.
    ASSERT_TRUE(conServidor(cadena.replace("SERVER=" + Servidor().host, "SERVER=127.0.0.2"), error))
        << qPrintable(error);
    long cuenta = 0;
    // information_schema.columns shows a role only the columns it has some right on, so finding
    // both proves access as well as existence.
    Recordset rs =
        ExecuteSQLrs("SELECT table_name || '.' || column_name FROM information_schema.columns WHERE "
                     "(table_schema, table_name, column_name) IN (('analisis','fichas','esvisibleconsultas'),"
                     "('analisis','ejemplares','esmatcomp')) ORDER BY 1",
                     cuenta, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    EXPECT_EQ(cuenta, 2);
    long filas = 0;
    // Reading is not enough for this level: it must also be able to add a row to
    // analisis.depurados.
    EXPECT_TRUE(ExecuteSQLaction("INSERT INTO analisis.depurados (idejemplar, numadqui) VALUES (1, 'X')", filas, error))
        << qPrintable(error);
}
