// The database that db/create-database.sh builds.
#include "core/conexion.h"
#include "core/sesion.h"
#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace q9::core;

class BaseNueva : public q9::pruebas::BaseDatosPrueba {
protected:
    QString Volcado()
    {
        QProcess p;
        p.start("pg_dump", {"--data-only", "--no-owner", "--inserts", "-d", NombreBD()});
        p.waitForFinished(120000);
        // pg_dump marks each dump with a random \restrict key: leave those lines out.
        QStringList lineas = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        lineas.removeIf([](const QString &l) { return l.startsWith("\\restrict") || l.startsWith("\\unrestrict"); });
        return lineas.join('\n');
    }
};

TEST_F(BaseNueva, GruposDelSistema)
{
    EXPECT_EQ(Valor("SELECT string_agg(rolname || ':' || rolsuper || rolcanlogin, ',' ORDER BY rolname) FROM pg_roles "
                    "WHERE rolname IN ('q9_super','q9_admin','q9_usuario1','q9_usuario2')"),
              QVariant("q9_admin:falsefalse,q9_super:truefalse,q9_usuario1:falsefalse,q9_usuario2:falsefalse"));
}

TEST_F(BaseNueva, SegundaEjecucionNoCambiaNada)
{
    if (QProcess::execute("pg_dump", {"--version"}) != 0)
        GTEST_SKIP() << "sin pg_dump";
    const QString antes = Volcado();
    ASSERT_FALSE(antes.isEmpty());
    // The script takes q9_super from the logins below the superuser that other tests make.
    q9::pruebas::TurnoRoles turno;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("bash", {QStringLiteral(QUIRVA_RAIZ "/db/create-database.sh"), NombreBD()});
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    EXPECT_EQ(Volcado(), antes);
}

TEST_F(BaseNueva, UnUsuarioDeNivelDosVeLasColumnasQueElInicioRevisa)
{
    QString cadena = CrearLogin("q9t_nivel2", "clave-2", "q9_usuario2");
    ReiniciarSesion();
    QString error;
    ASSERT_TRUE(conServidor(cadena.replace("SERVER=" + Servidor().host, "SERVER=127.0.0.2"), error))
        << qPrintable(error);
    long cuenta = 0;
    Recordset rs =
        ExecuteSQLrs("SELECT table_name || '.' || column_name FROM information_schema.columns WHERE "
                     "(table_schema, table_name, column_name) IN (('analisis','fichas','esvisibleconsultas'),"
                     "('analisis','ejemplares','esmatcomp')) ORDER BY 1",
                     cuenta, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    EXPECT_EQ(cuenta, 2);
    long filas = 0;
    EXPECT_TRUE(ExecuteSQLaction("INSERT INTO analisis.depurados (idejemplar, numadqui) VALUES (1, 'X')", filas, error))
        << qPrintable(error);
}
