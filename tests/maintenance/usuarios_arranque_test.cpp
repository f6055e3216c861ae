// First use of a database whose groups are missing, on a cluster of the test's own (the
// groups belong to the whole cluster, so the shared one keeps them): an administrator is
// told and changes nothing; a superuser creates the groups and their grants, joins
// q9_super and gets the first analysts row; a second activation sends none of it again.
#include "support/dialogos_prueba.h"

#include "core/clave.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "maintenance/ui/frm_usuarios.h"
#include "shell/sesion_shell.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <unistd.h>

namespace q9::pruebas {
namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// A cluster started by the test and removed however the test ends; every step has a deadline.
class ClusterPropio {
public:
    ClusterPropio()
    {
        QTcpServer libre;
        if (libre.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0))
            puerto = QString::number(libre.serverPort());
        libre.close();
        dir = QDir::tempPath() + u("/q9-arranque-%1").arg(::getpid());
    }
    ~ClusterPropio()
    {
        core::ConexionBD().Cerrar();
        correr({u("stop"), dir}, 60000);
    }

    bool Iniciar(QString &error)
    {
        correr({u("stop"), dir}, 60000);
        if (!correr({u("start"), dir, puerto}, 120000)) {
            error = u("el cluster no arrancó: ") + m_salida;
            return false;
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u("PGHOST"), dir);
        env.insert(u("PGPORT"), puerto);
        env.insert(u("PGUSER"), u("postgres"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(u("bash"), {QStringLiteral(QUIRVA_RAIZ "/db/create-database.sh"), u("quirva9")});
        if (!p.waitForFinished(240000) || p.exitCode() != 0) {
            p.kill();
            p.waitForFinished(5000);
            error = u("la base no se creó: ") + QString::fromUtf8(p.readAll().right(2000));
            return false;
        }
        return true;
    }

    QString Cadena(const QString &uid, const QString &pwd = {}) const
    {
        return u("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=quirva9;UID=%3;PWD={%4};")
            .arg(dir, puerto, uid, pwd);
    }

    /// Runs SQL as the cluster's superuser, on a connection of its own; the error text,
    /// empty on success.
    QString Sql(const QString &sql) const
    {
        core::Conexion c;
        QString error;
        if (!c.Abrir(Cadena(u("postgres")), error, 20))
            return error;
        const core::Conexion::Resultado r = c.Ejecutar(sql);
        m_ultimo = r.ok && r.rs.RecordCount() > 0 ? r.rs.Texto(0) : QString();
        return r.ok ? QString() : r.mensaje;
    }
    QString Valor(const QString &sql) const
    {
        const QString e = Sql(sql);
        return e.isEmpty() ? m_ultimo : u("ERROR: ") + e;
    }

    QString puerto, dir;

private:
    bool correr(const QStringList &args, int ms)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(u("bash"), QStringList{QStringLiteral(QUIRVA_RAIZ "/scripts/cluster-prueba.sh")} + args);
        const bool ok = p.waitForFinished(ms) && p.exitCode() == 0;
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        m_salida = QString::fromUtf8(p.readAll());
        return ok;
    }
    QString m_salida;
    mutable QString m_ultimo;
};

bool Prohibida(const QString &sql)
{
    const QString s = sql.trimmed().toUpper();
    return s.startsWith(u("CREATE")) || s.startsWith(u("GRANT")) || s.startsWith(u("REVOKE"))
           || s.startsWith(u("INSERT")) || s.startsWith(u("DROP"));
}

void Activar()
{
    maintenance::ui::FrmUsuarios v;
    v.Form_Activate();
}

TEST(ArranqueUsuarios, GruposFaltantesSoloLosCreaUnSuperusuario)
{
    ClusterPropio cluster;
    ASSERT_FALSE(cluster.puerto.isEmpty());
    QString error;
    ASSERT_TRUE(cluster.Iniciar(error)) << qPrintable(error);
    QStringList enviadas;
    core::InstalarObservadorSQL([&](const QString &sql) { enviadas << sql; });
    struct Quitar {
        ~Quitar() { core::InstalarObservadorSQL({}); }
    } quitar;

    // An administrator, with q9_usuario2 missing: one box, nothing created or granted.
    ASSERT_EQ(cluster.Sql(u("CREATE ROLE jefe LOGIN CREATEROLE PASSWORD 'c-jefe' IN ROLE q9_admin; "
                            "GRANT CONNECT ON DATABASE quirva9 TO jefe; "
                            "DROP OWNED BY q9_usuario2; DROP ROLE q9_usuario2")),
              QString());
    ASSERT_TRUE(core::conServidor(cluster.Cadena(u("jefe"), u("c-jefe")), error)) << qPrintable(error);
    core::sesion().NivelUsuario = u("ADMINISTRADOR");
    shell::sesionShell().UsuarioLogin = u("jefe");
    shell::sesionShell().PasswordLogin = u("c-jefe");
    enviadas.clear();
    Activar();
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{u("Faltan los grupos de usuarios: q9_usuario2. Solo un superusuario puede crearlos.")});
    EXPECT_TRUE(std::none_of(enviadas.begin(), enviadas.end(), Prohibida))
        << qPrintable(enviadas.filter(QRegularExpression(u("^(CREATE|GRANT|REVOKE|INSERT|DROP)"))).join(u("\n")));
    EXPECT_EQ(cluster.Valor(u("SELECT count(*) FROM pg_roles WHERE rolname LIKE 'q9\\_%'")), u("5"));

    // A superuser with no group at all; a table that public could read.
    ASSERT_EQ(cluster.Sql(u("DROP OWNED BY q9_super, q9_admin, q9_usuario1; DROP ROLE q9_super, q9_admin, q9_usuario1; "
                            "GRANT SELECT ON catalogos.bibliotecas TO PUBLIC")),
              QString());
    core::ConexionBD().Cerrar();
    dialogosPrueba().Limpiar();
    ASSERT_TRUE(core::conServidor(cluster.Cadena(u("postgres")), error)) << qPrintable(error);
    core::sesion().NivelUsuario.clear();
    shell::sesionShell().UsuarioLogin = u("postgres");
    shell::sesionShell().PasswordLogin = u("tecleada");
    Activar();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));
    EXPECT_EQ(cluster.Valor(u("SELECT string_agg(rolname || ':' || rolcanlogin || rolsuper, ',' ORDER BY rolname) "
                              "FROM pg_roles WHERE rolname LIKE 'q9\\_%'")),
              u("q9_admin:falsefalse,q9_cuentas:falsefalse,q9_reportes:falsefalse,q9_super:falsetrue,"
                "q9_usuario1:falsefalse,q9_usuario2:falsefalse"));
    EXPECT_EQ(cluster.Valor(u("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace, "
                              "aclexplode(c.relacl) a WHERE n.nspname = 'catalogos' AND a.grantee = 0")),
              u("0"));
    EXPECT_EQ(
        cluster.Valor(u("SELECT concat_ws(',', has_table_privilege('q9_admin', 'catalogos.bibliotecas', 'INSERT'), "
                        "has_table_privilege('q9_usuario1', 'catalogos.analistas', 'SELECT'), "
                        "has_table_privilege('q9_usuario1', 'catalogos.analistas', 'UPDATE'), "
                        "has_schema_privilege('q9_usuario2', 'catalogos', 'USAGE'))")),
        u("t,t,f,t"));
    // The groups' sequences, as the program's rule gives them: a lower level moves the
    // holdings', draws from the log's, only reads the analysts'.
    EXPECT_EQ(cluster.Valor(u("SELECT concat_ws(',', "
                              "has_sequence_privilege('q9_admin', 'catalogos.analistas_idanalista_seq', 'UPDATE'), "
                              "has_sequence_privilege('q9_usuario1', 'analisis.holdings_idholding_seq', 'UPDATE'), "
                              "has_sequence_privilege('q9_usuario1', 'analisis.productividad_id_seq', 'USAGE'), "
                              "has_sequence_privilege('q9_usuario1', 'analisis.productividad_id_seq', 'UPDATE'), "
                              "has_sequence_privilege('q9_usuario1', 'catalogos.analistas_idanalista_seq', 'SELECT'), "
                              "has_sequence_privilege('q9_usuario1', 'catalogos.analistas_idanalista_seq', 'USAGE'))")),
              u("t,t,t,f,t,f"));
    EXPECT_EQ(cluster.Valor(u("SELECT count(*) FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                              "JOIN pg_roles r ON r.oid = m.member WHERE g.rolname = 'q9_super' AND r.rolname = 'postgres'")),
              u("1"));
    EXPECT_EQ(core::DecodificaClave(cluster.Valor(u("SELECT clave FROM catalogos.analistas WHERE usuario = 'postgres'"))),
              u(",111,11111"));
    EXPECT_NE(cluster.Sql(u("SET ROLE q9_usuario1; UPDATE catalogos.analistas SET nombre = nombre")), QString());
    // The public schema holds the database's own objects: it stays, without a box.
    EXPECT_EQ(cluster.Valor(u("SELECT count(*) FROM pg_namespace WHERE nspname = 'public'")), u("1"));

    // An older grant that let a lower level move the log's sequence is taken back.
    ASSERT_EQ(cluster.Sql(u("GRANT UPDATE ON SEQUENCE analisis.productividad_id_seq TO q9_usuario2")), QString());
    Activar();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));
    EXPECT_EQ(cluster.Valor(u("SELECT concat_ws(',', has_sequence_privilege('q9_usuario2', "
                              "'analisis.productividad_id_seq', 'UPDATE'), has_sequence_privilege('q9_usuario2', "
                              "'analisis.productividad_id_seq', 'USAGE'))")),
              u("f,t"));

    // With the four present, nothing of the set-up is sent again.
    enviadas.clear();
    const long long antes = core::ConexionBD().ContadorSentencias();
    Activar();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));
    EXPECT_TRUE(std::none_of(enviadas.begin(), enviadas.end(), Prohibida)) << qPrintable(enviadas.join(u("\n")));
    EXPECT_EQ(core::ConexionBD().ContadorSentencias() - antes, enviadas.size());
}

}  // namespace
}  // namespace q9::pruebas
