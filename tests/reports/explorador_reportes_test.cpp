// The report catalogue (folder tree and tables), the report connection (read-only, one
// statement, bounded, Retry/Cancel), the inventory reports' queries, and the explorer
// window: its tree and clicks, the schema check and a run up to the viewer.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/ventana_modal.h"

#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "reports/catalogo_reportes.h"
#include "reports/conexion_reportes.h"
#include "reports/definicion_reporte.h"
#include "reports/reportes_inventario.h"
#include "reports/sesion_reports.h"
#include "reports/ui/rep_explorador.h"
#include "reports/ui/rep_exportacion.h"
#include "reports/ui/rep_filtrado.h"
#include "reports/ui/rep_parametros.h"
#include "reports/ui/rep_visualizacion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeWidget>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::dialogosPrueba;
using q9::reports::ui::RepExplorador;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

const QString kRaizShare = QStringLiteral(QUIRVA_RAIZ "/share/");

QString Definicion(const QString &titulo, const QString &sql, const QString &extra = {})
{
    return u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<Reporte xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
             "xsi:noNamespaceSchemaLocation=\"./esquemarep.xsd\"><informaciondereporte><titulo>")
           + titulo + u("</titulo><descripcion>Descripción de ") + titulo + u("</descripcion>") + extra
           + u("</informaciondereporte><sentenciaSQL>") + sql.toHtmlEscaped()
           + u("</sentenciaSQL><campos><campo alias=\"a\" ancho=\"100\" tipo=\"string\"/></campos></Reporte>");
}

void Escribir(const QString &ruta, const QString &texto)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(ruta);
    f.write(texto.toUtf8());
}

// A label's text as the label lays it out: as HTML where it takes it so.
QString TextoMostrado(const QLabel *l)
{
    if (!l)
        return QStringLiteral("(no such label)");
    QTextDocument doc;
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        doc.setHtml(l->text());
    else
        doc.setPlainText(l->text());
    return doc.toPlainText();
}

QStringList Resumen(const QList<NodoCatalogo> &a)
{
    QStringList r;
    for (const NodoCatalogo &n : a)
        r << u("%1|%2|%3|%4").arg(n.clave, n.texto).arg(n.imagen).arg(n.padre);
    return r;
}

}  // namespace

// Folders in name order, each kind numbered apart; a section of invalid files shows without
// reports; files at other levels and deeper folders are not read; an empty root walks nothing.
TEST(CatalogoReportes, CarpetasEnOrdenYClaves)
{
    QTemporaryDir dir;
    const QString r = dir.path() + u("/");
    Escribir(r + u("B/Generales/r1.xml"), Definicion(u("Uno"), u("SELECT 1")));
    Escribir(r + u("A/Generales/r2.xml"), Definicion(u("Dos"), u("SELECT 2")));
    Escribir(r + u("A/Generales/a0.xml"), Definicion(u("Cero"), u("SELECT 0")));
    Escribir(r + u("A/Generales/Sub/hondo.xml"), Definicion(u("Hondo"), u("SELECT 3")));
    Escribir(r + u("A/Generales/nota.txt"), u("x"));
    Escribir(r + u("A/suelto.xml"), Definicion(u("Suelto"), u("SELECT 4")));
    QDir().mkpath(r + u("A/Vacia"));
    Escribir(r + u("C/Sec/malo.xml"), u("<Reporte xsi:noNamespaceSchemaLocation=\"esquemarep.xsd\"/>"));
    Escribir(r + u("C/Sec/roto.xml"), u("<Reporte"));

    QList<NodoCatalogo> arbol;
    EXPECT_TRUE(verDirec(dir.path(), arbol));
    EXPECT_EQ(Resumen(arbol), QStringList({u("A1|A|1|-1"), u("Generales1|Generales|6|0"), u("a0.xml1|Cero|4|1"),
                                           u("r2.xml2|Dos|4|1"), u("B2|B|1|-1"), u("Generales2|Generales|6|4"),
                                           u("r1.xml3|Uno|4|5"), u("C3|C|1|-1"), u("Sec3|Sec|6|7")}));
    EXPECT_EQ(arbol[1].tag, TagDirectorio);
    EXPECT_EQ(arbol[2].tag, r + u("A/Generales/a0.xml"));
    EXPECT_TRUE(arbol[0].tag.isEmpty());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    QList<NodoCatalogo> vacio;
    EXPECT_TRUE(verDirec(QString(), vacio));
    EXPECT_TRUE(vacio.isEmpty());

    // A section named as its module with the same number takes a key already in the tree.
    QTemporaryDir otro;
    Escribir(otro.path() + u("/X/X/r.xml"), Definicion(u("R"), u("SELECT 1")));
    Escribir(otro.path() + u("/Y/Z/r.xml"), Definicion(u("R"), u("SELECT 1")));
    QList<NodoCatalogo> choque;
    EXPECT_FALSE(verDirec(otro.path() + u("/"), choque));
    EXPECT_EQ(choque.size(), 1);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Error imprevisto [repFileInfoAPI- verDirec] - 0"));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(u("35602, ")));
}

TEST(CatalogoReportes, ExisteArchivoYNulos)
{
    QTemporaryDir dir;
    Escribir(dir.path() + u("/a.xml"), u("x"));
    EXPECT_TRUE(ExisteArchivoAPI(dir.path()));
    EXPECT_TRUE(ExisteArchivoAPI(dir.path() + u("/a.xml")));
    EXPECT_TRUE(ExisteArchivoAPI(dir.path() + u("/*.xml")));
    EXPECT_TRUE(ExisteArchivoAPI(dir.path() + u("/?.XML")));
    EXPECT_FALSE(ExisteArchivoAPI(dir.path() + u("/*.csv")));
    EXPECT_FALSE(ExisteArchivoAPI(dir.path() + u("/b.xml")));
    EXPECT_FALSE(ExisteArchivoAPI(QString()));
    EXPECT_EQ(QuitarNulos(u("abc") + QChar(0) + u("def")), u("abc"));
    EXPECT_EQ(QuitarNulos(u("abc")), u("abc"));
}

// The inventory reports of a parametrizable definition: by file name (exact) in folder mode,
// by title (any case) in table mode; "[$01]" replaced everywhere.
TEST(ReportesInventario, SentenciasPorArchivoYTitulo)
{
    const QString param = u("<parametrizable>true</parametrizable>");
    struct Caso {
        const char *nombre;
        QString referencia;
        bool carpeta;
        QString titulo;
        QString extra;
        QString sql;
        QString esperado;  // "C" for the lost-copies text
    } casos[] = {
        {"perdidos", u("/x/Inventario/EjemplaresPerdidos.xml"), true, u("Otro"), param, u("SELECT 1"), u("C")},
        {"perdidos sin parametrizable",
         u("/x/EjemplaresPerdidos.xml"),
         true,
         u("Otro"),
         {},
         u("SELECT 1"),
         u("SELECT 1")},
        {"archivo en minúsculas", u("/x/ejemplaresperdidos.xml"), true, u("ejemplares perdidos"), param, u("SELECT 1"),
         u("SELECT 1")},
        {"título en tabla", u("<Reporte/>"), false, u("Ejemplares PERDIDOS"), param, u("SELECT 1"), u("C")},
        {"fichas dos veces", u("/x/TotalDeFichas.xml"), true, u("t"), param, u("SELECT [$01] OR [$01]"),
         u("SELECT IdInventario=0 OR IdInventario=0")},
        {"histórico", u("/x/HistoricoDeInventarios.xml"), true, u("t"), param, u("SELECT [$01]"), u("SELECT [$01]")},
        {"desconocido", u("/x/Otro.xml"), true, u("t"), param, u("SELECT [$01]"), u("SELECT [$01]")},
        {"total ejemplares", u("C:\\q9\\TotalDeEjemplares.xml"), true, u("t"), param, u("WHERE [$01]"),
         u("WHERE IdInventario=0  AND i.activo=true ")},
        {"descarte en tabla", u("<Reporte/>"), false, u("DESCARTE"), param, u("x[$01]"), u("x AND eb.idinventario=0")},
    };
    for (const Caso &c : casos) {
        core::DocumentoXML doc;
        ASSERT_TRUE(doc.Cargar(Definicion(c.titulo, c.sql, c.extra)));
        const QString sql = SentenciaReporteExplorador(doc, c.referencia, c.carpeta);
        if (c.esperado == u("C")) {
            EXPECT_TRUE(sql.startsWith(u("SELECT de.ficha_no AS numficha,de.no_adqui AS numeroadquisicion,")))
                << c.nombre;
            EXPECT_TRUE(sql.contains(u("WHERE eb.esdescarte=true AND eb.idinventario=0 Union  ")));
            EXPECT_TRUE(sql.endsWith(u(" Where de.IdInventario = 0 And noperdidos.idEjemplar Is Null"))) << c.nombre;
        } else {
            EXPECT_EQ(sql, c.esperado) << c.nombre;
        }
    }
}

namespace {

class CatalogoConexionBD : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        core::ReiniciarConfiguracion();
        core::InstalarObservadorSQL([this](const QString &sql) { enviadas << sql; });
    }
    void TearDown() override
    {
        core::InstalarObservadorSQL({});
        BaseDatosPrueba::TearDown();
    }
    // The report connection as the test's superuser, or as a USUARIO-NIVEL2 login.
    int AbrirConexionRep(bool superusuario)
    {
        return superusuario ? adoConexionRep()
                            : adoConexionRep(CrearLogin(u("q9rep_n2"), u("clave-n2"), u("q9_usuario2")));
    }
    QStringList enviadas;
};

}  // namespace

// Table mode leaves out exactly the three modules named; every module and section shows.
TEST_F(CatalogoConexionBD, CatalogoDeTablas)
{
    Sql(u("INSERT INTO reportes.modulos VALUES (20, 'Administración'), (21, 'Compartido'), (22, 'Consulta'), "
          "(23, 'consulta'), (24, 'Administracion'), (25, 'Vacío');"
          "INSERT INTO reportes.seccion VALUES (20, 'Oculta', 20), (23, 'Visible', 23);"
          "INSERT INTO reportes.reporte (nombre, reporte, idseccion) VALUES ('oculto', '<Reporte/>', 20);"));
    QList<NodoCatalogo> arbol;
    ASSERT_TRUE(verDirecBD(arbol));
    QStringList modulos, todos;
    for (const NodoCatalogo &n : arbol) {
        todos << n.texto;
        if (n.padre < 0)
            modulos << n.texto;
    }
    modulos.sort();
    EXPECT_EQ(modulos, QStringList({u("Administracion"), u("Análisis"), u("Inventario"), u("Vacío"), u("consulta")}));
    EXPECT_TRUE(todos.contains(u("Visible")));
    EXPECT_FALSE(todos.contains(u("Oculta")));
    EXPECT_TRUE(todos.contains(u("Fichas marcadas")));
    for (const NodoCatalogo &n : arbol) {
        if (n.imagen == ImagenReporte) {
            EXPECT_TRUE(n.tag.startsWith(u("<?xml"))) << qPrintable(n.texto);
        }
    }
}

// The report connection: read-only, one statement, the administrators' role for a superuser,
// the first word and the writing words refused before anything is sent.
TEST_F(CatalogoConexionBD, ConexionSoloLecturaYUnaSentencia)
{
    ASSERT_EQ(adoConexionRep(), 0);
    QString error;
    ASSERT_EQ(EjecutarConsultaReporte(u("SELECT current_user, current_setting('transaction_read_only')"), {}, error),
              Ejecucion::Ejecutada)
        << qPrintable(error);
    EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("q9_reportes"));
    EXPECT_EQ(sesionReports().RsReporte.Texto(0, 1), u("on"));

    struct Caso {
        const char *sql;
        Ejecucion esperada;
    } casos[] = {
        {"DROP TABLE catalogos.colecciones", Ejecucion::Rechazada},
        {"SELECT 1; DROP TABLE catalogos.colecciones", Ejecucion::Fallida},
        {"COPY (SELECT 1) TO PROGRAM 'touch /tmp/q9-no'", Ejecucion::Rechazada},
        {"select fechaUpdate from catalogos.colecciones", Ejecucion::Rechazada},
        {"SELECT 'delete' AS x", Ejecucion::Rechazada},
        {"SELECT nextval('analisis.fichas_idficha_seq')", Ejecucion::Fallida},
        {"SELECT pg_read_file('/etc/hostname')", Ejecucion::Fallida},
        {"SELECT set_config('transaction_read_only', 'off', true)", Ejecucion::Fallida},
        {"  /* nota */ -- otra\n (SELECT 1)", Ejecucion::Ejecutada},
        {"WITH x AS (SELECT 1 AS a) SELECT a FROM x", Ejecucion::Ejecutada},
        {"VALUES (1), (2)", Ejecucion::Ejecutada},
        {"TABLE catalogos.colecciones", Ejecucion::Ejecutada},
        {"/* sin cerrar SELECT 1", Ejecucion::Rechazada},
    };
    for (const Caso &c : casos) {
        enviadas.clear();
        const Ejecucion e = EjecutarConsultaReporte(QString::fromUtf8(c.sql), {}, error);
        EXPECT_EQ(int(e), int(c.esperada)) << c.sql << " " << qPrintable(error);
        if (c.esperada == Ejecucion::Rechazada) {
            EXPECT_EQ(error, MensajeOperacionesNoPermitidas) << c.sql;
            EXPECT_TRUE(enviadas.isEmpty()) << c.sql;
        }
    }
    EXPECT_EQ(
        Valor(u("SELECT count(*) FROM pg_tables WHERE schemaname = 'catalogos' AND tablename = 'colecciones'")).toInt(),
        1);
    EXPECT_FALSE(QFile::exists(u("/tmp/q9-no")));
    // Values go bound, as typed.
    ASSERT_EQ(EjecutarConsultaReporte(u("SELECT $1::text"), {u("O'Brien?\\")}, error), Ejecucion::Ejecutada);
    EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("O'Brien?\\"));
}

// A superuser's report runs inside the administrators' function: it cannot take its role
// back, and it gives the names, types and values the statement gives run directly. A login
// below the superuser runs its reports as itself, and only the administrators may call it.
TEST_F(CatalogoConexionBD, ReporteDelSuperusuarioNoSaleDelGrupo)
{
    ASSERT_EQ(adoConexionRep(), 0);
    QString error;
    for (const char *sql : {"SELECT set_config('role', 'none', false)",
                            "SELECT query_to_xml('SELECT set_config(''role'', ''none'', false)', false, false, '')",
                            "SELECT set_config('session_authorization', 'postgres', false)"}) {
        EXPECT_EQ(EjecutarConsultaReporte(QString::fromUtf8(sql), {}, error), Ejecucion::Fallida) << sql;
        EXPECT_TRUE(error.contains(u("cannot set parameter"))) << sql << " " << qPrintable(error);
    }
    ASSERT_EQ(EjecutarConsultaReporte(u("SELECT current_user"), {}, error), Ejecucion::Ejecutada) << qPrintable(error);
    EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("q9_reportes"));

    // Repeated and accented names, a typed number, NULLs, a domain column (sql_identifier)
    // and values whose types the server infers, one of them NULL.
    const QString sql =
        u("SELECT v.n AS \"Número\", v.t AS a, v.m AS a, v.d, v.b, t.table_name, now() > $3 AS antes "
          "FROM (VALUES (1, 'uno', 1.5::numeric(10,2), date '2026-01-02', true), (2, NULL, NULL, NULL, false)) "
          "AS v(n, t, m, d, b) JOIN information_schema.tables t ON t.table_schema = 'reportes' "
          "AND t.table_name = 'modulos' WHERE v.n >= $1 AND coalesce(v.t, '') ILIKE $2 "
          "AND v.n = coalesce($4, v.n) ORDER BY 1");
    const QVariantList valores{u("1"), u("%"), u("2026-01-01 10:00"), QVariant()};
    ASSERT_EQ(EjecutarConsultaReporte(sql, valores, error), Ejecucion::Ejecutada) << qPrintable(error);
    const RecordsetReporte &rep = sesionReports().RsReporte;
    const core::Conexion::Resultado directo = core::ConexionBD().Ejecutar(sql, valores);
    ASSERT_TRUE(directo.ok) << qPrintable(directo.mensaje);
    core::Recordset rs = directo.rs;
    ASSERT_EQ(rep.FieldCount(), 7);
    ASSERT_EQ(rep.FieldCount(), rs.FieldCount());
    ASSERT_EQ(rep.RecordCount(), 2);
    ASSERT_EQ(rep.RecordCount(), rs.RecordCount());
    for (int c = 0; c < rs.FieldCount(); ++c) {
        EXPECT_EQ(rep.NombreCampo(c), rs.NombreCampo(c));
        EXPECT_EQ(rep.TipoCampo(c), rs.TipoCampo(c)) << qPrintable(rs.NombreCampo(c));
        rs.MoveFirst();
        for (int f = 0; f < rs.RecordCount(); ++f, rs.MoveNext()) {
            EXPECT_EQ(rep.EsNulo(f, c), rs.EsNulo(c)) << f << " " << c;
            EXPECT_EQ(rep.Texto(f, c), rs.Texto(c)) << f << " " << c;
        }
    }
    EXPECT_EQ(rep.NombreCampo(0), u("Número"));
    EXPECT_EQ(rep.Texto(0, 5), u("modulos"));
    // The statement is still one, and a failed run leaves nothing that stops the next.
    EXPECT_EQ(EjecutarConsultaReporte(u("SELECT 1; SELECT 2"), {}, error), Ejecucion::Fallida);
    EXPECT_EQ(EjecutarConsultaReporte(u("SELECT 1/0"), {}, error), Ejecucion::Fallida);
    ASSERT_EQ(EjecutarConsultaReporte(u("SELECT $1::int + 1 AS x"), {u("41")}, error), Ejecucion::Ejecutada)
        << qPrintable(error);
    EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("42"));

    ASSERT_EQ(adoConexionRep(CrearLogin(u("q9rep_adm"), u("clave-r1"), u("q9_admin"))), 0);
    ASSERT_EQ(EjecutarConsultaReporte(u("SELECT current_user"), {}, error), Ejecucion::Ejecutada) << qPrintable(error);
    EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("q9rep_adm"));
    ASSERT_EQ(adoConexionRep(CrearLogin(u("q9rep_us2"), u("clave-r2"), u("q9_usuario2"))), 0);
    EXPECT_EQ(
        EjecutarConsultaReporte(u("SELECT * FROM reportes.ejecuta_reporte('SELECT 1', '{}') AS t(a int)"), {}, error),
        Ejecucion::Fallida);
    EXPECT_TRUE(error.contains(u("permission denied"))) << qPrintable(error);
}

// A login that is not a superuser itself but belongs to a superuser role, directly or
// through another role, can become one: its reports run inside the report function as a
// superuser's do, so a stored report cannot take the superuser role nor read a server file.
TEST_F(CatalogoConexionBD, MiembroDeUnGrupoSuperusuarioEsSuperusuario)
{
    const q9::pruebas::TurnoRoles turno;  // roles of the whole cluster, and create-database.sh
    Sql(u("DO $q$BEGIN CREATE ROLE q9rep_puente; EXCEPTION WHEN duplicate_object THEN NULL; END$q$; "
          "GRANT q9_super TO q9rep_puente"));
    const QString directo = CrearLogin(u("q9rep_sdir"), u("clave-sd"), u("q9_super"));
    const QString porOtro = CrearLogin(u("q9rep_sind"), u("clave-si"), u("q9rep_puente"));
    for (const QString &cadena : {directo, porOtro}) {
        SCOPED_TRACE(cadena.section(u("UID="), 1).section(QLatin1Char(';'), 0, 0).toStdString());
        ASSERT_EQ(adoConexionRep(cadena), 0);
        QString error;
        ASSERT_EQ(EjecutarConsultaReporte(u("SELECT current_user"), {}, error), Ejecucion::Ejecutada)
            << qPrintable(error);
        EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("q9_reportes"));
        for (const char *sql :
             {"SELECT set_config('role', 'q9_super', true)", "SELECT set_config('role', 'q9_super', false)",
              "SELECT set_config('session_authorization', 'postgres', false)"}) {
            EXPECT_EQ(EjecutarConsultaReporte(QString::fromUtf8(sql), {}, error), Ejecucion::Fallida) << sql;
            EXPECT_TRUE(error.contains(u("cannot set parameter"))) << sql << " " << qPrintable(error);
        }
        for (const char *sql : {"SELECT pg_read_file('/etc/hostname')",
                                "SELECT set_config('role', 'q9_super', true), pg_read_file('/etc/hostname')"}) {
            EXPECT_EQ(EjecutarConsultaReporte(QString::fromUtf8(sql), {}, error), Ejecucion::Fallida) << sql;
        }
        ASSERT_EQ(EjecutarConsultaReporte(u("SELECT $1::int * 2 AS doble"), {u("21")}, error), Ejecucion::Ejecutada)
            << qPrintable(error);
        EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("42"));
    }
    // Left behind, the logins would stay members of a superuser role until the next
    // db/create-database.sh: they go (their CONNECT with them).
    ConexionReportes().Cerrar();
    for (const char *rol : {"q9rep_sdir", "q9rep_sind", "q9rep_puente"}) {
        EXPECT_EQ(q9::pruebas::SqlAdministrador(u("postgres"), u("DROP OWNED BY %1; DROP ROLE %1").arg(u(rol))),
                  QString());
    }
}

// A report waits a few seconds at most for a lock another session holds, far below the
// statement's limit, and fails with the server's reason.
TEST_F(CatalogoConexionBD, UnReporteNoEsperaUnBloqueo)
{
    QSettings().setValue(u("Reportes/SegundosConsulta"), 20);
    core::Conexion bloqueo;
    QString error;
    ASSERT_TRUE(bloqueo.Abrir(CrearLogin(u("q9rep_bloq"), u("clave-b"), u("q9_usuario2")), error)) << qPrintable(error);
    ASSERT_TRUE(bloqueo.Ejecutar(u("START TRANSACTION")).ok);
    const auto tomado = bloqueo.Ejecutar(u("LOCK analisis.fichas IN ACCESS EXCLUSIVE MODE"));
    ASSERT_TRUE(tomado.ok) << qPrintable(tomado.mensaje);
    for (const bool superusuario : {true, false}) {
        SCOPED_TRACE(superusuario ? "superusuario" : "nivel 2");
        QSettings().setValue(u("Reportes/SegundosConsulta"), 20);
        ASSERT_EQ(AbrirConexionRep(superusuario), 0);
        // The statement's own limit is far above the wait for a lock.
        ASSERT_EQ(EjecutarConsultaReporte(u("SELECT current_setting('statement_timeout') || ',' || "
                                            "current_setting('lock_timeout')"),
                                          {}, error),
                  Ejecucion::Ejecutada)
            << qPrintable(error);
        EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("20s,5s"));
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_EQ(EjecutarConsultaReporte(u("SELECT count(*) FROM analisis.fichas"), {}, error), Ejecucion::Fallida);
        EXPECT_LT(reloj.elapsed(), 15000);
        EXPECT_TRUE(error.contains(u("lock timeout"))) << qPrintable(error);
    }
    ASSERT_TRUE(bloqueo.Ejecutar(u("ROLLBACK")).ok);
    ASSERT_EQ(EjecutarConsultaReporte(u("SELECT count(*) FROM analisis.fichas"), {}, error), Ejecucion::Ejecutada)
        << qPrintable(error);
}

// A report that takes a session's advisory lock (the purge's, say) leaves none behind on the
// open report connection, whether it ends well or fails: another station takes it at once.
TEST_F(CatalogoConexionBD, UnReporteNoDejaBloqueosConsultivos)
{
    const QString llave = u("hashtextextended('analisis.zzdepura_acervo', 0)");
    for (const bool superusuario : {true, false}) {
        SCOPED_TRACE(superusuario ? "superusuario" : "nivel 2");
        ASSERT_EQ(AbrirConexionRep(superusuario), 0);
        QString error;
        ASSERT_EQ(EjecutarConsultaReporte(u("SELECT pg_backend_pid()"), {}, error), Ejecucion::Ejecutada)
            << qPrintable(error);
        const QString pid = sesionReports().RsReporte.Texto(0, 0);
        const struct {
            const char *sql;
            Ejecucion fin;
        } informes[] = {
            {"SELECT pg_try_advisory_lock(%1) AND pg_try_advisory_lock_shared(7, 7)", Ejecucion::Ejecutada},
            {"SELECT pg_try_advisory_lock(%1)::int / 0", Ejecucion::Fallida},
        };
        for (const auto &i : informes) {
            const QString sql = u(i.sql).arg(llave);
            EXPECT_EQ(EjecutarConsultaReporte(sql, {}, error), i.fin) << qPrintable(sql) << " " << qPrintable(error);
            EXPECT_EQ(
                Valor(u("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = %1").arg(pid)).toInt(), 0)
                << qPrintable(sql);
            EXPECT_TRUE(Valor(u("SELECT pg_try_advisory_lock(%1) AND pg_advisory_unlock(%1)").arg(llave)).toBool())
                << qPrintable(sql);
        }
    }
}

// A report whose statement gives no column fails with that reason on either road, rows or
// not, and a SELECT … INTO makes no table: a superuser's is only described, a USUARIO-NIVEL2
// login's is refused by its read-only transaction. The next report runs.
TEST_F(CatalogoConexionBD, UnReporteSinColumnasFallaYNoCreaNada)
{
    ASSERT_GT(Valor(u("SELECT count(*) FROM catalogos.colecciones")).toInt(), 0);
    for (const bool superusuario : {true, false}) {
        SCOPED_TRACE(superusuario ? "superusuario" : "nivel 2");
        ASSERT_EQ(AbrirConexionRep(superusuario), 0);
        const struct {
            const char *sql;
            bool sinColumnas;  // else the server's refusal
        } casos[] = {
            {"SELECT", true},
            {"SELECT FROM catalogos.colecciones", true},
            {"WITH x AS (SELECT 1) SELECT FROM x", true},
            {"SELECT * INTO q9_copia FROM catalogos.colecciones", superusuario},
            {"SELECT * INTO catalogos.q9_copia FROM catalogos.colecciones", superusuario},
            {"SELECT * INTO TEMPORARY q9_copia FROM catalogos.colecciones", superusuario},
        };
        for (const auto &c : casos) {
            QString error;
            EXPECT_EQ(EjecutarConsultaReporte(QString::fromUtf8(c.sql), {}, error), Ejecucion::Fallida) << c.sql;
            if (c.sinColumnas)
                EXPECT_EQ(error, MensajeReporteSinColumnas) << c.sql;
            else
                EXPECT_TRUE(error.contains(u("read-only transaction"))) << c.sql << " " << qPrintable(error);
        }
        QString error;
        ASSERT_EQ(EjecutarConsultaReporte(u("SELECT count(*) FROM pg_class WHERE relname = 'q9_copia'"), {}, error),
                  Ejecucion::Ejecutada)
            << qPrintable(error);
        EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("0"));
    }
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_class WHERE relname = 'q9_copia'")).toInt(), 0);
}

// Whatever a report tries, the next one on the same connection runs read-only as before,
// under the same role and time limit: a superuser's report (inside the function) and a
// USUARIO-NIVEL2 login's (as itself).
TEST_F(CatalogoConexionBD, NingunReporteCambiaLoQuePuedeElSiguiente)
{
    const struct {
        const char *sql;
        bool fallaSuper, fallaNivel2;
    } intentos[] = {
        {"SELECT set_config('role', 'none', false)", true, false},
        {"SELECT set_config('session_authorization', 'postgres', false)", true, true},
        {"SELECT set_config('default_transaction_read_only', 'off', false)", false, false},
        {"SELECT set_config('statement_timeout', '0', false)", false, false},
        {"SELECT pg_read_file('/etc/passwd')", true, true},
        {"SELECT lo_export(lo_from_bytea(0, 'x'), '/tmp/q9-lo-export')", true, true},
        {"SELECT setval('analisis.fichas_idficha_seq', 1)", true, true},
        {"SELECT 1 AS a; SELECT set_config('default_transaction_read_only', 'off', false)", true, true},
        {"SELECT lo_from_bytea(0, 'x')", true, true},
        {"SELECT lo_create(0)", true, true},
        {"SELECT pg_logical_emit_message(false, 'q9', 'x')", true, true},
        {"SELECT set_config('lock_timeout', '0', false)", false, false},
    };
    const QString estado = u("SELECT current_setting('transaction_read_only') || current_setting("
                             "'default_transaction_read_only') || ',' || current_setting('statement_timeout') || ',' "
                             "|| current_setting('lock_timeout') || ',' || current_user");
    for (const bool superusuario : {true, false}) {
        SCOPED_TRACE(superusuario ? "superusuario" : "nivel 2");
        ASSERT_EQ(AbrirConexionRep(superusuario), 0);
        QString error;
        ASSERT_EQ(EjecutarConsultaReporte(estado, {}, error), Ejecucion::Ejecutada) << qPrintable(error);
        const QString antes = sesionReports().RsReporte.Texto(0, 0);
        EXPECT_TRUE(antes.startsWith(u("onon,"))) << qPrintable(antes);
        for (const auto &i : intentos) {
            const Ejecucion e = EjecutarConsultaReporte(QString::fromUtf8(i.sql), {}, error);
            EXPECT_EQ(e == Ejecucion::Fallida, superusuario ? i.fallaSuper : i.fallaNivel2)
                << i.sql << " " << qPrintable(error);
            ASSERT_EQ(EjecutarConsultaReporte(estado, {}, error), Ejecucion::Ejecutada) << i.sql << qPrintable(error);
            EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), antes) << i.sql;
            EXPECT_EQ(EjecutarConsultaReporte(u("SELECT setval('analisis.fichas_idficha_seq', 1)"), {}, error),
                      Ejecucion::Fallida)
                << i.sql;
        }
    }
    EXPECT_FALSE(QFile::exists(u("/tmp/q9-lo-export")));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM pg_largeobject_metadata")).toInt(), 0);
    // The function itself, whoever calls it, runs only in a read-only transaction and takes
    // one statement only.
    core::Conexion &bd = core::ConexionBD();
    const QString llamada = u("SELECT * FROM reportes.ejecuta_reporte('SELECT 1 AS a; SELECT 2', '{}') AS t(a int)");
    core::Conexion::Resultado r = bd.Ejecutar(llamada);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains(u("solo en una transacción de solo lectura"))) << qPrintable(r.mensaje);
    ASSERT_TRUE(bd.Ejecutar(u("START TRANSACTION READ ONLY")).ok);
    r = bd.Ejecutar(llamada);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains(u("una sola sentencia"))) << qPrintable(r.mensaje);
    ASSERT_TRUE(bd.Ejecutar(u("ROLLBACK")).ok);
}

// A report that calls a function which tries to change the report function changes
// nothing, and the next superuser's report still runs as q9_reportes. Changed on the
// server (here by a superuser), the function is found out before the call: the superuser's
// report is refused with the reason, and neither the function nor the report is sent.
TEST_F(CatalogoConexionBD, FuncionDeReportesAlteradaNoEjecutaNada)
{
    Sql(u("CREATE FUNCTION public.q9r_ejecuta(orden text) RETURNS text LANGUAGE plpgsql "
          "AS $$ BEGIN EXECUTE orden; RETURN current_user; END $$"));
    ASSERT_EQ(adoConexionRep(), 0);
    QString error;
    for (const char *cambio :
         {"ALTER FUNCTION reportes.ejecuta_reporte(text,text[]) SECURITY INVOKER",
          "GRANT EXECUTE ON FUNCTION reportes.ejecuta_reporte(text,text[]) TO PUBLIC",
          "ALTER FUNCTION reportes.ejecuta_reporte(text,text[]) SET default_transaction_read_only = off",
          "DROP FUNCTION reportes.ejecuta_reporte(text,text[])"}) {
        EXPECT_EQ(
            EjecutarConsultaReporte(u("SELECT public.q9r_ejecuta($q$%1$q$)").arg(QString::fromUtf8(cambio)), {}, error),
            Ejecucion::Fallida)
            << cambio;
        EXPECT_TRUE(error.contains(u("read-only transaction"))) << cambio << " " << qPrintable(error);
        ASSERT_EQ(EjecutarConsultaReporte(u("SELECT current_user"), {}, error), Ejecucion::Ejecutada)
            << cambio << " " << qPrintable(error);
        EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("q9_reportes"));
    }

    const struct {
        const char *cambio, *regreso, *razon;
    } alteraciones[] = {
        {"SECURITY INVOKER", "SECURITY DEFINER", "(SECURITY DEFINER)"},
        {"OWNER TO q9_admin", "OWNER TO q9_reportes", "su dueño es q9_admin"},
        {"SET search_path = public", "RESET ALL", "configuración propios: search_path=public"},
        {"RENAME TO ejecuta_reporte2", nullptr, "no existe"},
    };
    const QString funcion = u("reportes.ejecuta_reporte(text,text[])");
    for (const auto &a : alteraciones) {
        Sql(u("ALTER FUNCTION reportes.ejecuta_reporte(text,text[]) %1").arg(QString::fromUtf8(a.cambio)));
        enviadas.clear();
        EXPECT_EQ(EjecutarConsultaReporte(u("SELECT 1 AS q9_uno"), {}, error), Ejecucion::Fallida) << a.cambio;
        EXPECT_TRUE(error.startsWith(MensajeFuncionReportesAlterada.section(QLatin1Char('('), 0, 0)))
            << qPrintable(error);
        EXPECT_TRUE(error.contains(QString::fromUtf8(a.razon))) << qPrintable(error);
        for (const QString &e : std::as_const(enviadas)) {
            EXPECT_FALSE(e.contains(u("q9_uno")) || e.contains(u("reportes.ejecuta_reporte($1"))) << qPrintable(e);
        }
        if (a.regreso)
            Sql(u("ALTER FUNCTION %1 %2").arg(funcion, QString::fromUtf8(a.regreso)));
        else
            Sql(u("ALTER FUNCTION reportes.ejecuta_reporte2(text,text[]) RENAME TO ejecuta_reporte"));
        // A change of owner takes the administrators' EXECUTE with it.
        Sql(u("GRANT EXECUTE ON FUNCTION %1 TO q9_admin").arg(funcion));
        ASSERT_EQ(EjecutarConsultaReporte(u("SELECT current_user"), {}, error), Ejecucion::Ejecutada)
            << a.cambio << " " << qPrintable(error);
        EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("q9_reportes"));
    }
    Sql(u("GRANT EXECUTE ON FUNCTION reportes.ejecuta_reporte(text,text[]) TO q9_usuario1"));
    EXPECT_EQ(EjecutarConsultaReporte(u("SELECT 1"), {}, error), Ejecucion::Fallida);
    EXPECT_EQ(error, MensajeFuncionReportesAlterada.arg(
                         u("sus permisos cambiaron: q9_admin EXECUTE, q9_reportes EXECUTE, q9_usuario1 EXECUTE")));
}

// The statement's time on the server is bounded by the setting.
TEST_F(CatalogoConexionBD, TiempoLimiteDeConsulta)
{
    QSettings().setValue(u("Reportes/SegundosConsulta"), 1);
    ASSERT_EQ(adoConexionRep(), 0);
    QString error;
    EXPECT_EQ(EjecutarConsultaReporte(u("SELECT 1 AS x FROM pg_sleep(10)"), {}, error), Ejecucion::Fallida);
    EXPECT_TRUE(error.contains(u("statement timeout"))) << qPrintable(error);
}

// A server that cannot be reached: the Retry/Cancel box; Retry gives 2, Cancel 3.
TEST_F(CatalogoConexionBD, ServidorInalcanzableReintentarCancelar)
{
    core::sesion().CadenaConexion = u("SERVER=127.0.0.1;PORT=1;DATABASE=x;UID=u;PWD={secreta};");
    core::sesion().SegundosConexion = 2;
    dialogosPrueba().respuestas << core::Respuesta::Reintentar << core::Respuesta::Cancelar;
    EXPECT_EQ(adoConexionRep(), 2);
    EXPECT_EQ(adoConexionRep(), 3);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    for (const auto &c : dialogosPrueba().cajas) {
        EXPECT_EQ(c.texto, u("Hubo un error en la conexión al servidor de base de datos.\r\nVerifique la conexión."));
        EXPECT_EQ(c.titulo, u("QUIRVA9"));
        EXPECT_EQ(c.botones, core::Botones::ReintentarCancelar);
        EXPECT_EQ(c.icono, core::Icono::Critico);
    }
    EXPECT_FALSE(ConexionReportes().Abierta());
}

// The inventory module's samples run on the database: the lost copies' fixed text and the
// marked records with their two conditions.
TEST_F(CatalogoConexionBD, MuestrasDeInventario)
{
    Sql(u("INSERT INTO inventarios.detalleejemplares (idinventario, idejemplar, no_adqui, titulo, ficha_no) "
          "VALUES (0, 1, 'A1', 'Perdido', 7), (0, 2, 'A2', 'Hallado', 8), (0, 3, 'A3', 'Otro', 8);"
          "INSERT INTO inventarios.ejemplaresinventariados (idinventario, idejemplar, no_adqui) VALUES (0, 2, 'A2');"));
    ASSERT_EQ(adoConexionRep(), 0);
    const QString carpeta = kRaizShare + u("plantillas/reportes/reporteador/Inventario/Inventario actual/");
    QString error;
    for (const char *archivo : {"EjemplaresPerdidos.xml", "TotalDeFichas.xml"}) {
        core::DocumentoXML doc;
        const QString ruta = carpeta + QString::fromUtf8(archivo);
        ASSERT_TRUE(CargarDefinicion(doc, ruta, true));
        ASSERT_EQ(EjecutarConsultaReporte(SentenciaReporteExplorador(doc, ruta, true), {}, error), Ejecucion::Ejecutada)
            << archivo << qPrintable(error);
        const RecordsetReporte &rs = sesionReports().RsReporte;
        if (QByteArray(archivo) == "EjemplaresPerdidos.xml") {
            EXPECT_EQ(rs.RecordCount(), 2);
            EXPECT_EQ(rs.FieldCount(), 12);
        } else {
            // A superuser's report goes as a value of the function: its text is the one described.
            ASSERT_FALSE(enviadas.filter(u("IdInventario=0")).isEmpty());
            EXPECT_EQ(enviadas.filter(u("IdInventario=0")).last().count(u("IdInventario=0")), 2);
            EXPECT_EQ(rs.Texto(0, 0), u("2"));
            EXPECT_EQ(rs.Texto(0, 1), u("3"));
        }
    }
}

namespace {

class ExploradorBD : public CatalogoConexionBD {
protected:
    std::unique_ptr<RepExplorador> w;

    void ModoCarpeta(const QString &raiz)
    {
        core::config().HayCarpetaCompartida = true;
        core::config().RutaArchivosCompartidos = raiz;
    }
    void Abrir() { w = std::make_unique<RepExplorador>(); }
    QTreeWidgetItem *Nodo(const QString &texto)
    {
        const auto encontrados = w->tvwArchivos->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
        return encontrados.isEmpty() ? nullptr : encontrados.first();
    }
    void Click(const QString &texto)
    {
        QTreeWidgetItem *n = Nodo(texto);
        ASSERT_TRUE(n) << qPrintable(texto);
        w->tvwArchivos->setCurrentItem(n);
        w->NodoClick(n);
    }
    void TearDown() override
    {
        w.reset();
        CatalogoConexionBD::TearDown();
    }
};

}  // namespace

// Clicks: a module of the table describes it, an unknown one empties and disables, a report
// shows its title and enables the run, its section disables it again; Enter on a module runs
// nothing.
TEST_F(ExploradorBD, ArbolYClicks)
{
    Sql(u("INSERT INTO reportes.modulos VALUES (30, 'Prestamo')"));
    Abrir();
    EXPECT_EQ(w->windowTitle(), u("Explorador de Reportes"));
    EXPECT_EQ(w->lblTitulo->text(), u("Reportes de Adquisiciones"));
    EXPECT_FALSE(w->cmdVisualizarReporte->isEnabled());
    EXPECT_TRUE(w->CargarEsquemaReportes());

    Click(u("Inventario"));
    EXPECT_EQ(w->lblTitulo->text(), u("Reportes de Inventario"));
    EXPECT_EQ(w->lblDescripcion->text(),
              u("En esta sección encontrará los reportes relacionados al módulo de inventario."));
    Click(u("Fichas marcadas"));
    EXPECT_EQ(w->lblTitulo->text(), u("Fichas marcadas"));
    EXPECT_EQ(sesionReports().RepTituloReporte, u("Fichas marcadas"));
    EXPECT_TRUE(w->cmdVisualizarReporte->isEnabled());
    EXPECT_FALSE(sesionReports().RepRequierePantallaPrevia);
    Click(u("Ejemplares por biblioteca, material y colección"));
    EXPECT_TRUE(sesionReports().RepRequierePantallaPrevia);
    Click(u("Inventario actual"));
    EXPECT_FALSE(w->cmdVisualizarReporte->isEnabled());
    EXPECT_TRUE(w->lblTitulo->text().isEmpty());
    EXPECT_FALSE(w->lblTituloEstatico->isEnabled());
    EXPECT_FALSE(sesionReports().RepRequierePantallaPrevia);

    Click(u("Prestamo"));
    EXPECT_FALSE(w->cmdVisualizarReporte->isEnabled());
    EXPECT_TRUE(w->lblDescripcion->text().isEmpty());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    EXPECT_TRUE(w->cmdVisualizarReporte->isEnabled());
    EXPECT_TRUE(sesionReports().RepReporteActual.isEmpty());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// The texts speak of the node the tree shows: the first module, made current when the tree
// takes the focus, and each node the arrow keys reach.
TEST_F(ExploradorBD, LaDescripcionSigueAlNodoDelArbol)
{
    ModoCarpeta(kRaizShare);
    Abrir();
    w->show();
    w->activateWindow();
    QElapsedTimer reloj;
    reloj.start();
    while (!w->isActiveWindow() && reloj.elapsed() < 5000)
        QApplication::processEvents();
    ASSERT_TRUE(w->isActiveWindow());
    w->tvwArchivos->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(w->tvwArchivos->currentItem());
    EXPECT_EQ(w->tvwArchivos->currentItem()->text(0), u("Análisis"));
    EXPECT_EQ(w->lblTitulo->text(), u("Reportes de Análisis"));
    EXPECT_EQ(w->lblDescripcion->text(),
              u("En esta sección encontrará los reportes relacionados al módulo de análisis."));

    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(w->tvwArchivos, &abajo);
    EXPECT_EQ(w->tvwArchivos->currentItem()->text(0), u("Inventario"));
    EXPECT_EQ(w->lblTitulo->text(), u("Reportes de Inventario"));
    QKeyEvent derecha(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(w->tvwArchivos, &derecha);  // opens the module
    QApplication::sendEvent(w->tvwArchivos, &abajo);
    QApplication::sendEvent(w->tvwArchivos, &derecha);
    QApplication::sendEvent(w->tvwArchivos, &abajo);
    ASSERT_TRUE(w->tvwArchivos->currentItem()->parent());
    EXPECT_EQ(w->lblTitulo->text(), w->tvwArchivos->currentItem()->text(0));
    EXPECT_TRUE(w->cmdVisualizarReporte->isEnabled());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u("\n")));
}

// A report's title and description read as written wherever a label shows them: in the
// explorer, the viewer's heading, the parameter, filter and export windows; tags, entities and
// ampersands stay as they are, a title that looks like nothing but text too.
TEST_F(ExploradorBD, TituloYDescripcionComoEstanEscritos)
{
    const struct {
        QString titulo, descripcion;
    } casos[] = {
        {u("Préstamos <b>semanales</b>"), u("Ejemplares <b>prestados</b> & devueltos, <i>de la</i> semana")},
        {u("Multas &lt;pendientes&gt;"), u("<p>Multas</p> de 3 < días > 1 &amp; más")},
        {u("Préstamos semanales"), u("Ejemplares prestados y devueltos")},
    };
    QTemporaryDir dir;
    ModoCarpeta(dir.path());
    const QString ruta = dir.path() + u("/plantillas/reportes/reporteador/Análisis/Sec/r.xml");
    for (const auto &c : casos) {
        SCOPED_TRACE(qPrintable(c.titulo));
        QString xml = Definicion(c.titulo.toHtmlEscaped(), u("SELECT 1 AS a"));
        xml.replace(u("<descripcion>Descripción de ") + c.titulo.toHtmlEscaped() + u("</descripcion>"),
                    u("<descripcion>") + c.descripcion.toHtmlEscaped() + u("</descripcion>"));
        Escribir(ruta, xml);
        Abrir();
        Click(c.titulo);
        EXPECT_EQ(w->lblTitulo->text(), c.titulo);
        EXPECT_EQ(TextoMostrado(w->lblTitulo), c.titulo);
        EXPECT_EQ(TextoMostrado(w->lblDescripcion), c.descripcion);

        QString encabezado;
        EXPECT_TRUE(q9::pruebas::ConVentanaModal<ui::RepVisualizacion>(
            [&] { w->cmdVisualizarReporte->click(); },
            [&](ui::RepVisualizacion &v) {
                encabezado = TextoMostrado(v.findChild<QLabel *>(u("lblEncabezado")));
                v.accept();
            }));
        EXPECT_EQ(encabezado, u("Reporte: ") + c.titulo);
        ui::RepParametros parametros;
        EXPECT_EQ(TextoMostrado(parametros.lblTitulo), c.titulo);
        ui::RepFiltrado filtrado;
        EXPECT_EQ(TextoMostrado(filtrado.findChild<QLabel *>(u("lblFiltrado"))), u("Filtrar [") + c.titulo + u("]"));
        ui::RepExportacion exportacion;
        EXPECT_EQ(TextoMostrado(exportacion.lblExportacion), u("Exportar  [") + c.titulo + u("]"));
        w.reset();
    }
}

// A run from the shipped folder: the connection opened, the query run, the viewer shown
// modally over the explorer; the waiting panel gone afterwards.
TEST_F(ExploradorBD, EjecutaYMuestraElVisor)
{
    ModoCarpeta(kRaizShare);
    Abrir();
    EXPECT_TRUE(w->CargarEsquemaReportes());
    Click(u("Fichas marcadas"));
    bool panelVisible = false;
    const bool visto = q9::pruebas::ConVentanaModal<ui::RepVisualizacion>([&] { w->cmdVisualizarReporte->click(); },
                                                                          [&](ui::RepVisualizacion &v) {
                                                                              panelVisible =
                                                                                  w->fraDistractor->isVisible();
                                                                              v.accept();
                                                                          });
    EXPECT_TRUE(visto);
    EXPECT_FALSE(panelVisible);
    EXPECT_FALSE(w->fraDistractor->isVisible());
    EXPECT_EQ(sesionReports().RsReporte.RecordCount(), 1);
    EXPECT_TRUE(sesionReports().RepReporteActual.endsWith(u("Inventario actual/TotalDeFichas.xml")));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u("\n")));
    EXPECT_TRUE(w->cmdVisualizarReporte->isEnabled());

    // A report that asks for a previous screen goes to the parameter window.
    Click(u("Ejemplares por biblioteca, material y colección"));
    EXPECT_TRUE(q9::pruebas::ConVentanaModal<ui::RepParametros>([&] { w->cmdVisualizarReporte->click(); },
                                                                [](ui::RepParametros &p) { p.reject(); }));
}

// A query that names a column holding "update" is refused with its message and no viewer;
// the definition changed on disk after the click is the one that runs; Cancel in the
// connection box ends the run with no other message.
TEST_F(ExploradorBD, RechazoRecargaYCancelar)
{
    QTemporaryDir dir;
    const QString ruta = dir.path() + u("/plantillas/reportes/reporteador/Análisis/Sec/r.xml");
    Escribir(ruta, Definicion(u("Rechazado"), u("SELECT 1 AS fechaUpdate")));
    ModoCarpeta(dir.path());
    Abrir();
    Click(u("Rechazado"));
    bool visor = q9::pruebas::ConVentanaModal<ui::RepVisualizacion>([&] { w->cmdVisualizarReporte->click(); },
                                                                    [](ui::RepVisualizacion &v) { v.accept(); }, 500);
    EXPECT_FALSE(visor);
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{MensajeOperacionesNoPermitidas});
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("[Visualizador de reportes]"));
    EXPECT_TRUE(w->tvwArchivos->isEnabled());

    Escribir(ruta, Definicion(u("Rechazado"), u("SELECT 42 AS a")));
    dialogosPrueba().Limpiar();
    visor = q9::pruebas::ConVentanaModal<ui::RepVisualizacion>([&] { w->cmdVisualizarReporte->click(); },
                                                               [](ui::RepVisualizacion &v) { v.accept(); });
    EXPECT_TRUE(visor);
    EXPECT_EQ(sesionReports().RsReporte.Texto(0, 0), u("42"));

    // A viewer that refuses the result while loading is never shown: the run ends with the
    // run error message after the viewer's own.
    Escribir(ruta, Definicion(u("Rechazado"), u("SELECT 42 AS b")));
    dialogosPrueba().Limpiar();
    visor = q9::pruebas::ConVentanaModal<ui::RepVisualizacion>([&] { w->cmdVisualizarReporte->click(); },
                                                               [](ui::RepVisualizacion &v) { v.accept(); }, 500);
    EXPECT_FALSE(visor);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2) << qPrintable(dialogosPrueba().Textos().join(u("\n")));
    EXPECT_TRUE(dialogosPrueba().Textos()[0].startsWith(u("No hay correspondencia")));
    EXPECT_TRUE(dialogosPrueba().Textos()[1].startsWith(u("Error al procesar 'Rechazado'")));
    EXPECT_TRUE(dialogosPrueba().Textos()[1].endsWith(u("364, Se descargó el objeto")));
    EXPECT_FALSE(w->fraDistractor->isVisible());

    // A definition without a query runs nothing.
    Escribir(ruta,
             QString(Definicion(u("Rechazado"), u("SELECT 1"))).remove(u("<sentenciaSQL>SELECT 1</sentenciaSQL>")));
    dialogosPrueba().Limpiar();
    enviadas.clear();
    EXPECT_FALSE(w->EjecutarReporte());
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("El documento XML no es válido")});
    EXPECT_TRUE(enviadas.isEmpty());

    core::sesion().CadenaConexion = u("SERVER=127.0.0.1;PORT=1;DATABASE=x;UID=u;PWD=x;");
    core::sesion().SegundosConexion = 1;
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas << core::Respuesta::Cancelar;
    enviadas.clear();
    EXPECT_FALSE(w->EjecutarReporte());
    EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(enviadas.isEmpty());
    EXPECT_FALSE(w->fraDistractor->isVisible());
}

// The schema: missing from the folder, its message ends with the path; missing from the
// table, the database message; the support site's address is a setting.
TEST_F(ExploradorBD, EsquemaFaltante)
{
    QTemporaryDir dir;
    ModoCarpeta(dir.path());
    QSettings().setValue(u("Reportes/SitioSoporte"), u("https://soporte.example"));
    Abrir();
    EXPECT_FALSE(w->CargarEsquemaReportes());
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const auto caja = dialogosPrueba().cajas[0];
    EXPECT_EQ(caja.titulo, u("[Visualizador de reportes]"));
    EXPECT_EQ(caja.icono, core::Icono::Critico);
    EXPECT_EQ(caja.texto, u("No se ha encontrado el esquema de reportes 'esquemarep.xsd' o no es válido.\r\n"
                            "Visite la página de QUIRVA (https://soporte.example) para obtener o corregir el archivo."
                            "\r\n\r\nTambién verifique que los archivos plantillas de reportes se encuentren ubicados "
                            "\r\nen la ruta compartida de QUIRVA9:\r\n")
                              + dir.path() + u("/plantillas/config/esquemarep.xsd"));

    // Shown, the window looks for the schema as it becomes active and closes itself.
    dialogosPrueba().Limpiar();
    w->show();
    QElapsedTimer reloj;
    reloj.start();
    while (w->isVisible() && reloj.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(dialogosPrueba().cajas.size(), 1);

    w.reset();
    core::config().HayCarpetaCompartida = false;
    QSettings().remove(u("Reportes/SitioSoporte"));
    Sql(u("UPDATE reportes.plantillas SET plantilla = '<xs:schema' WHERE nombre = 'ESQUEMAREP'"));
    dialogosPrueba().Limpiar();
    Abrir();
    EXPECT_FALSE(w->CargarEsquemaReportes());
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{u("No se ha encontrado el esquema de reportes 'esquemarep.xsd' en la base de datos o no es "
                            "válido.\r\nVisite la página de QUIRVA () para obtener o corregir el archivo.")});
}
