// What each user level may do with the analysts' table, held by the server itself.
#include "core/conexion.h"
#include "core/permisos.h"
#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

using namespace q9::core;

namespace {

class Permisos : public q9::pruebas::BaseDatosPrueba {};

struct CasoNivel {
    const char *login;
    const char *grupo;
    bool escribe;
};

class PermisosPorNivel : public q9::pruebas::BaseDatosPrueba, public ::testing::WithParamInterface<CasoNivel> {};

// Connected as a login of each level: only the administrative levels change analysts'
// rows; the lower levels still read them (the login and the analyst lists need that).
TEST_P(PermisosPorNivel, SoloLaAdministracionEscribeEnAnalistas)
{
    const CasoNivel c = GetParam();
    Sql(QStringLiteral("DELETE FROM catalogos.analistas WHERE usuario = 'nuevo_ana'; "
                       "INSERT INTO catalogos.analistas (usuario, nombre, clave) VALUES ('otro_ana', 'Otro', 'x') "
                       "ON CONFLICT (usuario) DO UPDATE SET clave = 'x'"));
    Conexion analista;
    QString error;
    ASSERT_TRUE(analista.Abrir(
        CrearLogin(QString::fromLatin1(c.login), QStringLiteral("clave-nivel"), QString::fromLatin1(c.grupo)), error))
        << qPrintable(error);

    const auto lectura = analista.Ejecutar(QStringLiteral("SELECT count(*) FROM catalogos.analistas"));
    EXPECT_TRUE(lectura.ok) << qPrintable(lectura.mensaje);

    const QStringList escrituras = {
        QStringLiteral("UPDATE catalogos.analistas SET clave = 'forjada' WHERE usuario = 'otro_ana'"),
        QStringLiteral("INSERT INTO catalogos.analistas (usuario, nombre, clave) VALUES ('nuevo_ana', 'N', 'x')"),
        QStringLiteral("DELETE FROM catalogos.analistas WHERE usuario = 'nuevo_ana'"),
    };
    for (const QString &sql : escrituras) {
        const auto r = analista.Ejecutar(sql);
        EXPECT_EQ(r.ok, c.escribe) << qPrintable(sql) << " " << qPrintable(r.mensaje);
        if (!c.escribe) {
            EXPECT_EQ(r.sqlstate, "42501") << qPrintable(sql);
        }
    }
    EXPECT_EQ(Valor("SELECT clave FROM catalogos.analistas WHERE usuario = 'otro_ana'").toString(),
              c.escribe ? "forjada" : "x");
    // The other tables stay writable for every level.
    const auto otra = analista.Ejecutar(QStringLiteral("UPDATE catalogos.bibliotecas SET nombre = nombre"));
    EXPECT_TRUE(otra.ok) << qPrintable(otra.mensaje);
}

INSTANTIATE_TEST_SUITE_P(Niveles, PermisosPorNivel,
                         ::testing::Values(CasoNivel{"q9t_admin", "q9_admin", true},
                                           CasoNivel{"q9t_analista1", "q9_usuario1", false},
                                           CasoNivel{"q9t_analista2", "q9_usuario2", false}),
                         [](const auto &i) { return std::string(i.param.grupo); });

// The rule the program's own grants follow is the one the database was built with.
TEST_F(Permisos, LaReglaDelProgramaEsLaDeLaBase)
{
    long cuenta = 0;
    QString error;
    Recordset rs = ExecuteSQLrs(
        QStringLiteral(
            "SELECT table_schema || '.' || table_name FROM information_schema.tables WHERE table_schema IN "
            "('analisis', 'catalogos', 'config_quirva', 'reportes') AND table_type = 'BASE TABLE' ORDER BY 1"),
        cuenta, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    ASSERT_GT(cuenta, 20);
    int diferencias = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString tabla = rs.Texto(0);
        for (const QString &grupo : GruposDelSistema()) {
            if (grupo == GrupoSuper)
                continue;  // a superuser passes every check anyway
            const QString esperado = PrivilegiosTabla(grupo, tabla);
            const QString real =
                Valor(QStringLiteral("SELECT concat_ws(', ', CASE WHEN has_table_privilege('%1', '%2', "
                                     "'SELECT') THEN 'SELECT' END, CASE WHEN has_table_privilege('%1', "
                                     "'%2', 'INSERT') THEN 'INSERT' END, CASE WHEN has_table_privilege("
                                     "'%1', '%2', 'UPDATE') THEN 'UPDATE' END, CASE WHEN "
                                     "has_table_privilege('%1', '%2', 'DELETE') THEN 'DELETE' END)")
                          .arg(grupo, tabla))
                    .toString();
            if (real != esperado && ++diferencias < 5)
                ADD_FAILURE() << qPrintable(grupo) << " en " << qPrintable(tabla) << ": " << qPrintable(real)
                              << " en lugar de " << qPrintable(esperado);
        }
    }
    EXPECT_EQ(diferencias, 0);
}

// A grant the program issues narrows what an older, wider grant gave a lower level.
TEST_F(Permisos, LaSentenciaDelProgramaDejaSoloLecturaALosNivelesInferiores)
{
    Sql(QStringLiteral("GRANT ALL ON TABLE catalogos.analistas TO q9_usuario1"));
    long filas = 0;
    QString error;
    for (const QString &grupo : GruposDelSistema())
        ASSERT_TRUE(
            ExecuteSQLaction(SentenciaPermisosTabla(grupo, QStringLiteral("catalogos.analistas")), filas, error))
            << qPrintable(error);
    EXPECT_EQ(Valor("SELECT string_agg(g || ':' || has_table_privilege(g, 'catalogos.analistas', 'UPDATE') || "
                    "has_table_privilege(g, 'catalogos.analistas', 'SELECT'), ',' ORDER BY g) FROM unnest(ARRAY["
                    "'q9_admin', 'q9_usuario1', 'q9_usuario2']) g"),
              QVariant("q9_admin:truetrue,q9_usuario1:falsetrue,q9_usuario2:falsetrue"));
    EXPECT_EQ(SentenciaPermisosTabla(QStringLiteral("q9_usuario2"), QStringLiteral("catalogos.fichas_x")),
              "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE catalogos.fichas_x TO q9_usuario2");
    EXPECT_EQ(SentenciaPermisosTabla(QStringLiteral("q9_super"), QStringLiteral("catalogos.analistas")),
              "GRANT ALL ON TABLE catalogos.analistas TO q9_super");
    EXPECT_EQ(SentenciaPermisosTabla(QStringLiteral("public"), QStringLiteral("catalogos.analistas")), "");
}

}  // namespace
