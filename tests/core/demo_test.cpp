// The demo logins of a local installation (app/demo.cpp): all of them or none.
#include "core/conexion.h"
#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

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
    QString Roles()
    {
        return Valor("SELECT string_agg(rolname || ':' || coalesce(rolpassword, '') || rolsuper, ',' ORDER BY rolname) "
                     "FROM pg_authid WHERE rolname IN ('super', 'admin', 'analista1', 'analista2')")
            .toString();
    }
};

TEST_F(Demo, LosLoginsSeCreanTodosONinguno)
{
    // An earlier `super` whose password is known.
    Sql("DO $$BEGIN CREATE ROLE super LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$; "
        "ALTER ROLE super PASSWORD 'conocida'");
    Sql("DELETE FROM catalogos.analistas WHERE usuario IN ('super', 'admin', 'analista1', 'analista2')");
    Sql("CREATE OR REPLACE FUNCTION analisis.rechazo_demo() RETURNS trigger AS $$BEGIN "
        "IF NEW.usuario = 'analista2' THEN RAISE EXCEPTION 'rechazado'; END IF; RETURN NEW; END$$ LANGUAGE plpgsql; "
        "CREATE TRIGGER rechazo_demo BEFORE INSERT ON catalogos.analistas FOR EACH ROW EXECUTE FUNCTION "
        "analisis.rechazo_demo()");
    const QString antes = Roles();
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
    EXPECT_NE(Roles(), antes);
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

}  // namespace

#endif
