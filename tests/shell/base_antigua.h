/// An older shared database for the upgrade tests: a clone of the test template taken
/// back to the structure, versions, keys and data that the start-up's upgrades expect to
/// find, and a view of a database's catalogue to compare one with a fresh one.
#pragma once

#include "fixture_shell.h"
#include "sql_base_antigua.h"

#include "core/literales.h"
#include "shell/inicio.h"

#include <QProcessEnvironment>
#include <QThread>

namespace q9::pruebas {

/// The structure and stored values of a database, as texts that compare whole.
struct CatalogoBD {
    // Each field is one sorted text with a line per object, so the defaulted comparison covers all
    // of them and a failed test can print the field that differs.
    QString columnas, restricciones, indices, secuencias, funciones, versiones, llaves, tipo19, plantillas;
    bool operator==(const CatalogoBD &) const = default;
};

// The query must give a single text column, since it is wrapped as x(t). Sorting makes the text
// independent of the order in which the server returns the rows, and a query without rows gives an
// empty text instead of null.
inline QString textoAdministrador(const QString &bd, const QString &consulta)
{
    return ValorAdministrador(bd, QStringLiteral("SELECT coalesce(string_agg(t, E'\\n' ORDER BY t), '') FROM (")
                                      + consulta + QStringLiteral(") AS x(t)"))
        .toString();
}

inline CatalogoBD LeerCatalogo(const QString &bd)
{
    // Refers to the alias n, so a query that appends this condition must join pg_namespace under
    // that name.
    const QString esquemas = QStringLiteral("n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast')");
    CatalogoBD c;
    // Columns dropped by an upgrade stay in pg_attribute and would never match a fresh database,
    // so they are left out, as are system columns with numbers below 1. The position is not part
    // of the text, so a column added at the end equals one created in the middle. concat_ws skips
    // nulls: a column without default has one part less.
    c.columnas = textoAdministrador(
        bd, QStringLiteral("SELECT concat_ws('|', n.nspname, r.relname, a.attname, format_type(a.atttypid, "
                           "a.atttypmod), a.attnotnull, pg_get_expr(d.adbin, d.adrelid)) FROM pg_attribute a JOIN "
                           "pg_class r ON r.oid = a.attrelid JOIN pg_namespace n ON n.oid = r.relnamespace LEFT JOIN "
                           "pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE r.relkind IN ('r', "
                           "'v', 'm', 'p') AND a.attnum > 0 AND NOT a.attisdropped AND ")
                + esquemas);
    // The join on conrelid keeps constraints of tables; those of domains have no table and drop
    // out.
    c.restricciones = textoAdministrador(
        bd, QStringLiteral("SELECT concat_ws('|', n.nspname, r.relname, c.conname, pg_get_constraintdef(c.oid)) FROM "
                           "pg_constraint c JOIN pg_class r ON r.oid = c.conrelid JOIN pg_namespace n ON n.oid = "
                           "r.relnamespace WHERE ")
                + esquemas);
    c.indices = textoAdministrador(
        bd, QStringLiteral("SELECT concat_ws('|', schemaname, indexname, indexdef) FROM pg_indexes WHERE schemaname "
                           "NOT IN ('pg_catalog', 'information_schema', 'pg_toast')"));
    // The last value is left out because it depends on the data and not on the structure.
    c.secuencias = textoAdministrador(
        bd, QStringLiteral("SELECT concat_ws('|', schemaname, sequencename, data_type, start_value, min_value, "
                           "max_value, increment_by, cycle) FROM pg_sequences"));
    // The argument types tell overloads apart, and the body is compared as text, so a difference
    // in blanks counts.
    c.funciones = textoAdministrador(
        bd, QStringLiteral("SELECT concat_ws('|', n.nspname, p.proname, pg_get_function_identity_arguments(p.oid), "
                           "pg_get_function_result(p.oid), p.prosrc) FROM pg_proc p JOIN pg_namespace n ON n.oid = "
                           "p.pronamespace WHERE ")
                + esquemas);
    c.versiones = textoAdministrador(
        bd, QStringLiteral("SELECT concat_ws('|', esquema, tabla, version) FROM config_quirva.tablaver"));
    // Values are compared by their md5, which keeps the lines short however long the stored text
    // is.
    c.llaves = textoAdministrador(
        bd, QStringLiteral("SELECT concat_ws('|', descripcion, md5(valor)) FROM config_quirva.configuracion WHERE "
                           "descripcion IN ('XMLETIQUETASLIBROS', 'AYUDA_MARC3', 'ACTUALIZA_SOL', "
                           "'ANA_UPDATE_TAG773v2', 'ANA_VISIBILIDAD_FICHAS', 'UPDATE_TIPOS', 'NORMALIDBIBLIO', "
                           "'NORMALIDEJEMPLAR', 'ACTMATERIAL', 'ACT260', 'ANA_EJEMP_TPM', 'ANA_ENVIODPI_AUTO')"));
    c.tipo19 = textoAdministrador(
        bd, QStringLiteral("SELECT concat_ws('|', idtipomaterial, nombre) FROM catalogos.tiposmateriales WHERE "
                           "idtipomaterial = 19"));
    // Line ends at the close of a template are trimmed before hashing, so a file with and one
    // without a final line break compare equal.
    c.plantillas = textoAdministrador(
        bd,
        QStringLiteral("SELECT concat_ws('|', nombre, version, md5(rtrim(plantilla, E'\\r\\n'))) FROM "
                       "reportes.plantillas WHERE nombre IN ('FICHAC', 'FICHAWEB', 'FICHAWEB_TABLA', 'VISTAMARC')"));
    return c;
}

/// Runs the chain on a database of its own: a fresh clone, or one taken back.
class ActualizacionesBD : public ShellBD {
protected:
    void SetUp() override
    {
        ShellBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        shell::EstablecerCarpetaDatosPrograma(QStringLiteral(QUIRVA_RAIZ "/share"));
        core::InstalarObservadorSQL({});
    }

    void TearDown() override
    {
        // The observer set by Observar points to this object and must be gone before it is
        // destroyed.
        core::InstalarObservadorSQL({});
        // The session is reset before its database is dropped. FORCE ends connections still open,
        // and the drop runs from "postgres" because a server cannot drop the database one is
        // connected to.
        core::ReiniciarSesion();
        for (const QString &bd : m_bases)
            SqlAdministrador(QStringLiteral("postgres"),
                             QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(bd));
        ShellBD::TearDown();
    }

    /// A new clone of the template named after the suite and `sufijo`.
    QString Clonar(const QString &sufijo)
    {
        // PostgreSQL keeps 63 bytes of a name. For a suffix of one letter to survive the cut,
        // NombreBD() may have at most 61 characters; otherwise clones with different suffixes
        // would share a name.
        const QString bd = (NombreBD() + QLatin1Char('_') + sufijo).left(63);
        const QString plantilla = qEnvironmentVariable("Q9_PLANTILLA_PRUEBA", QStringLiteral("quirva9"));
        SqlAdministrador(QStringLiteral("postgres"),
                         QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(bd));
        QString e;
        // Cloning fails while anyone is connected to the template, for example another test
        // program. Twenty tries with pauses of 100 ms wait about two seconds for it to become
        // free; an empty error text means success.
        for (int intento = 0; intento < 20; ++intento) {
            e = SqlAdministrador(QStringLiteral("postgres"),
                                 QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(bd, plantilla));
            if (e.isEmpty())
                break;
            QThread::msleep(100);
        }
        // EXPECT and not ASSERT, since the latter cannot be used in a function that returns a
        // value. The name is noted even after a failure, which the IF EXISTS of the clean-up
        // allows for.
        EXPECT_TRUE(e.isEmpty()) << qPrintable(e);
        m_bases << bd;
        return bd;
    }

    /// An older database, connected as the session's, with the session of a user of
    /// `nivel` and the configuration loaded as the login loads it.
    void AbrirBaseAntigua(const QString &nivel = QStringLiteral("SUPERUSUARIO"), const QString &extra = {})
    {
        m_bd = Clonar(QStringLiteral("v"));
        // Read before the SQL below takes the clone back, while it still holds the template's
        // dictionary.
        m_diccionario = ValorAdministrador(m_bd, QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE "
                                                                "descripcion = 'XMLETIQUETASLIBROS'"))
                            .toString();
        // The extra SQL is appended, so it sees the older structure and can add to it or change
        // it.
        const QString e = SqlAdministrador(m_bd, SqlBaseAntigua() + extra);
        ASSERT_TRUE(e.isEmpty()) << qPrintable(e);
        Conectar(m_bd, nivel);
    }

    // Resets the session and the configuration first, then fills in the new session, connects and
    // loads. The load comes last because it reads through that connection. Callers must have
    // filled m_diccionario, which the generator below copies.
    void Conectar(const QString &bd, const QString &nivel)
    {
        core::ReiniciarSesion();
        core::ReiniciarConfiguracion();
        core::SesionCore &s = core::sesion();
        s.CadenaConexion = Servidor().Cadena(bd);
        s.UsuarioActual = Servidor().usuario;
        s.UsuarioSesion = Servidor().usuario;
        s.NivelUsuario = nivel;
        QString error;
        ASSERT_TRUE(core::conServidor(s.CadenaConexion, error)) << qPrintable(error);
        core::CargarConfiguracion();
        shell::EstablecerCarpetaDatosPrograma(QStringLiteral(QUIRVA_RAIZ "/share"));
        // What app/ fills in: the dictionary generator and the illustration terms.
        const QString diccionario = m_diccionario.chopped(m_diccionario.endsWith(QLatin1Char(' ')) ? 1 : 0);
        // The dictionary is captured by value, so the hook does not depend on this object. At most
        // one trailing blank is taken off before the text is escaped for SQL.
        shell::enlaces().GeneraXMLEtiquetasLibros = [diccionario] { return core::EscaparTextoSQL(diccionario, false); };
        // The code is compared in upper case, so "a" and "A" both give "il."; an unknown code
        // gives an empty text.
        shell::enlaces().TextoIlustraciones = [](const QString &c) {
            const QString t = c.toUpper();
            return t == QLatin1String("A")   ? QStringLiteral("il.")
                   : t == QLatin1String("B") ? QStringLiteral("mapas")
                                             : QString();
        };
    }

    /// A fresh database (nothing to upgrade) after `sql`, connected as the session's.
    void AbrirBaseNueva(const QString &sql, const QString &nivel = QStringLiteral("SUPERUSUARIO"))
    {
        // Its suffix differs from the "v" of the older database, so one test can have both at once
        // and compare them.
        m_bd = Clonar(QStringLiteral("f"));
        m_diccionario = ValorAdministrador(m_bd, QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE "
                                                                "descripcion = 'XMLETIQUETASLIBROS'"))
                            .toString();
        if (!sql.isEmpty()) {
            const QString e = SqlAdministrador(m_bd, sql);
            ASSERT_TRUE(e.isEmpty()) << qPrintable(e);
        }
        Conectar(m_bd, nivel);
    }

    /// Every SQL text sent from now on.
    QStringList &Observar()
    {
        // Returns the member itself, so the list the caller holds keeps growing, and a second call
        // empties it.
        m_enviados.clear();
        core::InstalarObservadorSQL([this](const QString &sql) { m_enviados << sql; });
        return m_enviados;
    }
    bool Enviado(const QString &parte) const
    {
        // Looks for the part anywhere in a text and minds upper and lower case. It knows nothing
        // of SQL sent before Observar.
        for (const QString &s : m_enviados)
            if (s.contains(parte))
                return true;
        return false;
    }

    // This and SqlV go through the administrator's helpers to m_bd, the database opened last, so
    // one of the two Abrir methods must have run first.
    QString Sql1(const QString &consulta) { return ValorAdministrador(m_bd, consulta).toString(); }
    void SqlV(const QString &sql)
    {
        const QString e = SqlAdministrador(m_bd, sql);
        ASSERT_TRUE(e.isEmpty()) << qPrintable(e);
    }

    // Changes with each Abrir call, while m_bases gathers the clones made so far for TearDown to
    // drop.
    QString m_bd;
    QString m_diccionario;
    QStringList m_enviados;
    QStringList m_bases;
};

}  // namespace q9::pruebas
