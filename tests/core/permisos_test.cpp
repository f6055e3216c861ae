// What each user level may write, held by the server itself.
#include "core/bitacora.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/permisos.h"
#include "core/sesion.h"
#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

using namespace q9::core;

namespace {

class Permisos : public q9::pruebas::BaseDatosPrueba {
protected:
    // The privileges the server gives `grupo` on `tabla`, written as PrivilegiosTabla writes
    // them: a privilege held on some columns only lists them.
    QString PrivilegiosReales(const QString &grupo, const QString &tabla)
    {
        return Valor(QStringLiteral(
                         "SELECT coalesce(string_agg(CASE WHEN has_table_privilege('%1', '%2', p) THEN p ELSE p || "
                         "' (' || (SELECT string_agg(attname, ', ' ORDER BY attnum) FROM pg_attribute WHERE "
                         "attrelid = '%2'::regclass AND attnum > 0 AND NOT attisdropped AND "
                         "has_column_privilege('%1', '%2', attname, p)) || ')' END, ', ' ORDER BY o), '') FROM "
                         "unnest(ARRAY['SELECT', 'INSERT', 'UPDATE', 'DELETE']) WITH ORDINALITY AS x(p, o) WHERE "
                         "has_table_privilege('%1', '%2', p) OR CASE WHEN p = 'DELETE' THEN false ELSE "
                         "has_any_column_privilege('%1', '%2', p) END")
                         .arg(grupo, tabla))
            .toString();
    }
};

struct CasoNivel {
    const char *login;
    const char *grupo;
    bool escribe;
};

class PermisosPorNivel : public q9::pruebas::BaseDatosPrueba, public ::testing::WithParamInterface<CasoNivel> {};

// Connected as a login of each level: the administrative levels write everything; the
// lower levels read what they cannot write, and the server itself refuses (42501) a change
// of an analyst, a table version, a report, a log row, a configuration key their windows
// do not save, and any removal or renaming of a key. What they do write goes through.
TEST_P(PermisosPorNivel, LoQueCadaNivelEscribeYLoQueElServidorRechaza)
{
    const CasoNivel c = GetParam();
    Sql(QStringLiteral("DELETE FROM catalogos.analistas WHERE usuario = 'nuevo_ana'; "
                       "INSERT INTO catalogos.analistas (usuario, nombre, clave) VALUES ('otro_ana', 'Otro', 'x') "
                       "ON CONFLICT (usuario) DO UPDATE SET clave = 'x'; "
                       "INSERT INTO analisis.productividad (analista, operacion, descripcion) VALUES ('otro_ana', "
                       "'ALTA', 'ajena')"));
    Conexion analista;
    QString error;
    ASSERT_TRUE(analista.Abrir(
        CrearLogin(QString::fromLatin1(c.login), QStringLiteral("clave-nivel"), QString::fromLatin1(c.grupo)), error))
        << qPrintable(error);

    for (const char *lectura :
         {"SELECT count(*) FROM catalogos.analistas", "SELECT count(*) FROM config_quirva.tablaver",
          "SELECT count(*) FROM reportes.plantillas", "SELECT count(*) FROM analisis.productividad",
          "SELECT count(*) FROM config_quirva.configuracion WHERE descripcion = 'VER_ANALISIS'"}) {
        const auto r = analista.Ejecutar(QString::fromLatin1(lectura));
        EXPECT_TRUE(r.ok) << lectura << " " << qPrintable(r.mensaje);
    }

    struct Escritura {
        const char *sql;
        bool inferiores;  // also allowed to the lower levels
    };
    const Escritura escrituras[] = {
        {"UPDATE catalogos.analistas SET clave = 'forjada' WHERE usuario = 'otro_ana'", false},
        {"INSERT INTO catalogos.analistas (usuario, nombre, clave) VALUES ('nuevo_ana', 'N', 'x')", false},
        {"DELETE FROM catalogos.analistas WHERE usuario = 'nuevo_ana'", false},
        {"UPDATE config_quirva.tablaver SET version = version", false},
        {"INSERT INTO config_quirva.tablaver (esquema, tabla, version) VALUES ('x', 'y', 1)", false},
        {"UPDATE reportes.plantillas SET version = version", false},
        {"DELETE FROM reportes.reporte WHERE false", false},
        {"INSERT INTO reportes.modulos (idmodulo, modulo) VALUES (999, 'Prueba')", false},
        {"UPDATE analisis.productividad SET descripcion = 'borrada' WHERE analista = 'otro_ana'", false},
        {"DELETE FROM analisis.productividad WHERE analista = 'otro_ana'", false},
        {"INSERT INTO analisis.productividad (analista, operacion, descripcion) VALUES ('yo', 'ALTA', 'propia')",
         true},
        {"UPDATE config_quirva.configuracion SET valor = '/otra/carpeta' WHERE descripcion = 'VER_ANALISIS'", false},
        {"INSERT INTO config_quirva.configuracion (descripcion, valor) VALUES ('ARCHIVOSCOMPARTIDOS', '/otra')",
         false},
        {"UPDATE config_quirva.configuracion SET descripcion = 'WORD' WHERE descripcion = 'WORD'", false},
        {"DELETE FROM config_quirva.configuracion WHERE descripcion = 'WORD'", false},
        {"UPDATE config_quirva.configuracion SET valor = '1' WHERE descripcion = 'WORD'", true},
        {"INSERT INTO config_quirva.configuracion (descripcion, valor) VALUES ('SECUENCIA_FICHAS', '1')", true},
        {"UPDATE catalogos.bibliotecas SET nombre = nombre", true},
    };
    for (const Escritura &e : escrituras) {
        const bool esperado = c.escribe || e.inferiores;
        const auto r = analista.Ejecutar(QString::fromLatin1(e.sql));
        EXPECT_EQ(r.ok, esperado) << e.sql << " " << qPrintable(r.mensaje);
        if (!esperado) {
            EXPECT_EQ(r.sqlstate, "42501") << e.sql;
        }
    }
    EXPECT_EQ(Valor("SELECT clave FROM catalogos.analistas WHERE usuario = 'otro_ana'").toString(),
              c.escribe ? "forjada" : "x");
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.productividad WHERE analista = 'otro_ana'").toInt(),
              c.escribe ? 0 : 1);
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.configuracion WHERE descripcion = 'ARCHIVOSCOMPARTIDOS'")
                  .toInt(),
              c.escribe ? 1 : 0);
}

// Every key of the lower levels' list is saved by a login of each of them, as the program
// saves it (a key missing is added, one present changed), and reads back.
TEST_P(PermisosPorNivel, CadaLlaveDeLaListaSeGuardaYSeLee)
{
    const CasoNivel c = GetParam();
    Sql(QStringLiteral("DELETE FROM config_quirva.configuracion WHERE descripcion IN ('SERVERZ_IP_PORT', 'WORD')"));
    Conexion analista;
    QString error;
    ASSERT_TRUE(analista.Abrir(
        CrearLogin(QString::fromLatin1(c.login), QStringLiteral("clave-nivel"), QString::fromLatin1(c.grupo)), error))
        << qPrintable(error);
    for (const QString &llave : LlavesNivelesInferiores()) {
        const QString valor = QStringLiteral("valor de ") + llave;
        for (int vez = 0; vez < 2; ++vez) {
            const auto r = analista.Ejecutar(SentenciaGuardarValorConfiguracion(valor, llave));
            EXPECT_TRUE(r.ok) << qPrintable(llave) << " " << qPrintable(r.mensaje);
        }
        const auto leido = analista.Ejecutar(
            QStringLiteral("SELECT string_agg(valor, '|') FROM config_quirva.configuracion WHERE descripcion = $1"),
            {llave});
        ASSERT_TRUE(leido.ok) << qPrintable(leido.mensaje);
        EXPECT_EQ(leido.rs.Texto(0), valor) << qPrintable(llave);
    }
}

// Connected as a login of each level: below the administrator the server refuses (42501)
// a setval on the sequences of the log, the configuration and the analysts (a move that
// would outlast a rollback and make everyone's next row fail), and leaves each where it
// was; a nextval is refused on the analysts' only. The level still adds its log row, and
// moves a sequence its own paths move. The administrative levels move any.
TEST_P(PermisosPorNivel, SecuenciasQueCadaNivelMueve)
{
    const CasoNivel c = GetParam();
    const QString cadena =
        CrearLogin(QString::fromLatin1(c.login), QStringLiteral("clave-nivel"), QString::fromLatin1(c.grupo));
    Conexion analista;
    QString error;
    ASSERT_TRUE(analista.Abrir(cadena, error)) << qPrintable(error);

    struct Caso {
        const char *secuencia;
        const char *movida;  // the value a lower level would set
        bool mueve, toma;    // setval and nextval allowed to the lower levels
    };
    const Caso casos[] = {
        {"analisis.productividad_id_seq", "9223372036854775807", false, true},
        {"catalogos.analistas_idanalista_seq", "1", false, false},
        {"config_quirva.configuracion_id_seq", "1", false, true},
        {"analisis.holdings_idholding_seq", "1000", true, true},
        {"catalogos.autoridades_idautoridad_seq", "1000", true, true},
    };
    auto estado = [&](const char *secuencia) {
        return Valor(QStringLiteral("SELECT last_value || ' ' || is_called FROM %1").arg(QLatin1String(secuencia)))
            .toString();
    };
    for (const Caso &k : casos) {
        // The administrative levels move it where it stands, so that the log below still works.
        const QString valor = c.escribe ? QStringLiteral("(SELECT last_value FROM %1)").arg(QLatin1String(k.secuencia))
                                        : QString::fromLatin1(k.movida);
        const QString antes = estado(k.secuencia);
        const auto mover =
            analista.Ejecutar(QStringLiteral("SELECT setval('%1', %2)").arg(QLatin1String(k.secuencia), valor));
        EXPECT_EQ(mover.ok, c.escribe || k.mueve) << k.secuencia << " " << qPrintable(mover.mensaje);
        if (!mover.ok) {
            EXPECT_EQ(mover.sqlstate, "42501") << k.secuencia;
            EXPECT_EQ(estado(k.secuencia), antes) << k.secuencia;
        }
        const auto tomar = analista.Ejecutar(QStringLiteral("SELECT nextval('%1')").arg(QLatin1String(k.secuencia)));
        EXPECT_EQ(tomar.ok, c.escribe || k.toma) << k.secuencia << " " << qPrintable(tomar.mensaje);
    }

    // The program's log write, on its connection as this login.
    ASSERT_TRUE(conServidor(cadena, error)) << qPrintable(error);
    sesion().UsuarioActual = QStringLiteral("bitacora");
    EXPECT_EQ(registraBitacora(QStringLiteral("P"), 5, QStringLiteral("FCAP"), QStringLiteral("Ficha capturada"),
                               QStringLiteral("analisis.fichas"), 77, {}, {}, error),
              0)
        << qPrintable(error);
    EXPECT_EQ(Valor(QStringLiteral(
                        "SELECT count(*) FROM analisis.productividad WHERE analista = 'bitacora' AND idinterno = 77"))
                  .toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(Niveles, PermisosPorNivel,
                         ::testing::Values(CasoNivel{"q9t_super", "q9_super", true},
                                           CasoNivel{"q9t_admin", "q9_admin", true},
                                           CasoNivel{"q9t_analista1", "q9_usuario1", false},
                                           CasoNivel{"q9t_analista2", "q9_usuario2", false}),
                         [](const auto &i) { return std::string(i.param.grupo); });

// The rule the program's own grants follow is the one the database was built with,
// column grants included ("UPDATE (valor)").
TEST_F(Permisos, LaReglaDelProgramaEsLaDeLaBase)
{
    long cuenta = 0;
    QString error;
    Recordset rs = ExecuteSQLrs(
        QStringLiteral(
            "SELECT table_schema || '.' || table_name FROM information_schema.tables WHERE table_schema IN "
            "('analisis', 'catalogos', 'config_quirva', 'indizados', 'reportes') AND table_type = 'BASE TABLE' "
            "ORDER BY 1"),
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
            const QString real = PrivilegiosReales(grupo, tabla);
            if (real != esperado && ++diferencias < 5)
                ADD_FAILURE() << qPrintable(grupo) << " en " << qPrintable(tabla) << ": " << qPrintable(real)
                              << " en lugar de " << qPrintable(esperado);
        }
    }
    EXPECT_EQ(diferencias, 0);
    // Every sequence of the module's schemas, with the table whose column it fills.
    diferencias = 0;
    const QStringList esquemas =
        Valor("SELECT array_to_string(config_quirva.esquemas_modulo(), ',')").toString().split(QLatin1Char(','));
    const QStringList grupos = {GrupoAdministrador, GrupoUsuario1, GrupoUsuario2};
    rs = ExecuteSQLrsParams(ConsultaPrivilegiosSecuencias(), {esquemas, grupos}, cuenta, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    ASSERT_GT(cuenta, 3 * 15);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString secuencia = rs.Texto(0), grupo = rs.Texto(2);
        const QString esperado = PrivilegiosSecuencia(grupo, secuencia, rs.Texto(1));
        if (rs.Texto(3) != esperado && ++diferencias < 5)
            ADD_FAILURE() << qPrintable(grupo) << " en " << qPrintable(secuencia) << ": " << qPrintable(rs.Texto(3))
                          << " en lugar de " << qPrintable(esperado);
    }
    EXPECT_EQ(diferencias, 0);
    EXPECT_EQ(Valor("SELECT array_to_string(config_quirva.secuencias_niveles_inferiores(), ',')").toString(),
              SecuenciasNivelesInferiores().join(QLatin1Char(',')));
    // The keys the server lets the lower levels write are the program's list.
    EXPECT_EQ(Valor("SELECT array_to_string(config_quirva.llaves_niveles_inferiores(), ',')").toString(),
              LlavesNivelesInferiores().join(QLatin1Char(',')));
    EXPECT_EQ(
        Valor("SELECT relrowsecurity::text FROM pg_class WHERE oid = 'config_quirva.configuracion'::regclass").toString(),
        "true");
}

// A grant the program issues narrows what an older, wider grant gave a lower level, and
// gives the administrator back what it lacks.
TEST_F(Permisos, LaSentenciaDelProgramaDejaACadaNivelLoSuyo)
{
    const QStringList tablas = {QStringLiteral("catalogos.analistas"), QStringLiteral("analisis.productividad"),
                                QStringLiteral("config_quirva.configuracion"), QStringLiteral("reportes.plantillas"),
                                QStringLiteral("analisis.fichas")};
    for (const QString &tabla : tablas)
        Sql(QStringLiteral("GRANT ALL ON TABLE %1 TO q9_usuario1; REVOKE ALL ON TABLE %1 FROM q9_admin").arg(tabla));
    long filas = 0;
    QString error;
    for (const QString &tabla : tablas)
        for (const QString &grupo : GruposDelSistema()) {
            ASSERT_TRUE(ExecuteSQLaction(SentenciaPermisosTabla(grupo, tabla), filas, error))
                << qPrintable(error);
            if (grupo != GrupoSuper) {
                EXPECT_EQ(PrivilegiosReales(grupo, tabla), PrivilegiosTabla(grupo, tabla))
                    << qPrintable(grupo) << " " << qPrintable(tabla);
            }
        }
    EXPECT_EQ(PrivilegiosTabla(QStringLiteral("q9_usuario1"), QStringLiteral("\"analisis\".\"productividad\"")),
              "SELECT, INSERT");
    EXPECT_EQ(PrivilegiosTabla(QStringLiteral("q9_usuario2"), QStringLiteral("reportes.seccion")), "SELECT");
    EXPECT_EQ(PrivilegiosTabla(QStringLiteral("q9_usuario2"), QStringLiteral("config_quirva.configuracion")),
              "SELECT, INSERT, UPDATE (valor)");
    EXPECT_EQ(SentenciaPermisosTabla(QStringLiteral("q9_usuario2"), QStringLiteral("catalogos.fichas_x")),
              "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE catalogos.fichas_x TO q9_usuario2");
    EXPECT_EQ(SentenciaPermisosTabla(QStringLiteral("q9_super"), QStringLiteral("catalogos.analistas")),
              "GRANT ALL ON TABLE catalogos.analistas TO q9_super");
    EXPECT_EQ(SentenciaPermisosTabla(QStringLiteral("public"), QStringLiteral("catalogos.analistas")), "");
}

}  // namespace
