// The demo logins of a local installation (app/demo.cpp): all of them or none.
#include "core/conexion.h"
#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#ifdef QUIRVA_DEMO

using namespace q9::core;

namespace {

class Demo : public q9::pruebas::BaseDatosPrueba {
protected:
    q9::pruebas::TurnoRoles turno;  // the demo logins belong to the whole cluster

    int Ejecutar(QString &salida, QString &errores)
    {
        QProcess p;
        p.start(QStringLiteral(QUIRVA_DEMO), {Servidor().host, Servidor().puerto, NombreBD()});
        if (!p.waitForFinished(60000))
            return -1;
        salida = QString::fromUtf8(p.readAllStandardOutput());
        errores = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    QString Super()
    {
        return Valor("SELECT rolpassword || rolsuper || rolcreaterole FROM pg_authid WHERE rolname = 'super'").toString();
    }
    QString Roles()
    {
        return Valor("SELECT string_agg(rolname || ':' || coalesce(rolpassword, '') || rolsuper, ',' ORDER BY rolname) "
                     "FROM pg_authid WHERE rolname IN ('super', 'admin', 'analista1', 'analista2')")
            .toString();
    }
};

// Every demo login created, or none; a login that already existed on the server keeps its
// password and its rights.
TEST_F(Demo, LosLoginsSeCreanTodosONinguno)
{
    // An earlier `super` whose password is known; the other three are new. One that other
    // databases still hold rights for is set aside under another name; a database that
    // another test drops meanwhile is passed over.
    Sql("DO $$BEGIN CREATE ROLE super LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$; "
        "ALTER ROLE super PASSWORD 'conocida'");
    Sql("DO $$DECLARE r text; d text; BEGIN "
        "FOREACH r IN ARRAY ARRAY['admin', 'analista1', 'analista2'] LOOP "
        "  CONTINUE WHEN NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r); "
        "  FOR d IN SELECT datname FROM pg_database WHERE datallowconn LOOP "
        "    BEGIN EXECUTE format('REVOKE ALL ON DATABASE %I FROM %I', d, r); "
        "    EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; "
        "  BEGIN EXECUTE format('DROP ROLE %I', r); "
        "  EXCEPTION WHEN dependent_objects_still_exist THEN "
        "    EXECUTE format('ALTER ROLE %I RENAME TO %I', r, r || '_' || md5(random()::text)); END; "
        "END LOOP; END$$");
    Sql("DELETE FROM catalogos.analistas WHERE usuario IN ('super', 'admin', 'analista1', 'analista2')");
    Sql("CREATE OR REPLACE FUNCTION analisis.rechazo_demo() RETURNS trigger AS $$BEGIN "
        "IF NEW.usuario = 'analista2' THEN RAISE EXCEPTION 'rechazado'; END IF; RETURN NEW; END$$ LANGUAGE plpgsql; "
        "CREATE TRIGGER rechazo_demo BEFORE INSERT ON catalogos.analistas FOR EACH ROW EXECUTE FUNCTION "
        "analisis.rechazo_demo()");
    const QString antes = Roles();
    const QString superAntes = Super();
    QString salida, errores;

    // The last analyst row fails: every login stays as it was, and no password is printed.
    EXPECT_EQ(Ejecutar(salida, errores), 1) << qPrintable(errores);
    EXPECT_TRUE(errores.contains("rechazado")) << qPrintable(errores);
    EXPECT_TRUE(salida.isEmpty()) << qPrintable(salida);
    EXPECT_EQ(Roles(), antes);
    EXPECT_EQ(
        Valor("SELECT count(*) FROM catalogos.analistas WHERE usuario IN ('super', 'admin', 'analista1')").toInt(), 0);

    Sql("DROP TRIGGER rechazo_demo ON catalogos.analistas; DROP FUNCTION analisis.rechazo_demo()");
    ASSERT_EQ(Ejecutar(salida, errores), 0) << qPrintable(errores);
    const QStringList lineas = salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 4) << qPrintable(salida);
    EXPECT_EQ(lineas[0], "super\t(ya existía: conserva su contraseña)\tSUPERUSUARIO");
    EXPECT_EQ(Super(), superAntes);
    EXPECT_EQ(Valor("SELECT count(*) FROM catalogos.analistas WHERE usuario IN ('super', 'admin', 'analista1', "
                    "'analista2')")
                  .toInt(),
              4);

    // analista2 logs in with its printed password, reads the analysts and cannot change them.
    const QStringList analista2 = lineas[3].split(QLatin1Char('\t'));
    ASSERT_EQ(analista2.value(0), "analista2");
    EXPECT_EQ(analista2.value(2), "USUARIO-NIVEL2");
    Conexion c;
    QString error;
    ASSERT_TRUE(c.Abrir(Servidor().Cadena(NombreBD(), analista2[0], analista2[1]), error)) << qPrintable(error);
    EXPECT_TRUE(c.Ejecutar(QStringLiteral("SELECT clave FROM catalogos.analistas")).ok);
    const auto r = c.Ejecutar(QStringLiteral("UPDATE catalogos.analistas SET clave = clave"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.sqlstate, "42501");
}

// The demo collection: loaded twice it adds nothing the second time, its book copies
// carry what the copies window writes for one (a tome among them), so that modifying one
// asks for nothing, and its records' fixed fields are in the record editor's layout (58
// characters, a digit for each coded element, no "#").
TEST_F(Demo, DatosDeDemostracionComoLosDeLaVentana)
{
    QFile f(QStringLiteral(QUIRVA_RAIZ "/app/datos-demo.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString sql = QString::fromUtf8(f.readAll());
    Sql(sql);
    const QString cuentas = QStringLiteral("SELECT (SELECT count(*) FROM analisis.ejemplares) || '/' || "
                                           "(SELECT count(*) FROM analisis.ejemplaresdetallesdpi) || '/' || "
                                           "(SELECT count(*) FROM analisis.fichas)");
    const QString primera = Valor(cuentas).toString();
    Sql(QStringLiteral("DISCARD TEMP;") + sql);
    EXPECT_EQ(Valor(cuentas).toString(), primera);
    EXPECT_GT(Valor("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui LIKE 'DEMO%'").toInt(), 10);
    EXPECT_EQ(Valor("SELECT string_agg(no_adqui, ',' ORDER BY no_adqui) FROM analisis.ejemplares "
                    "WHERE no_adqui LIKE 'DEMO%' AND (tomo IS DISTINCT FROM 0 OR ejemplar IS NULL OR volumen IS NULL "
                    "OR esmatcomp IS NULL OR idtipomaterial IS NULL OR accesible IS NULL OR idcoleccion IS NULL)")
                  .toString(),
              QString());
    EXPECT_EQ(Valor("SELECT string_agg(contenido, ',') FROM analisis.etiquetasmarc WHERE numetiqueta = 8 AND "
                    "(contenido !~ '^[0-9]{6}.{37}[0-9]{10}.{3}[0-9]{2}$' OR contenido LIKE '%#%')")
                  .toString(),
              QString());
}

}  // namespace

#endif
