// Each user level's own roads, run on the program's connection logged in as a member of the
// level's group: what the program writes at that level goes through, and what the level
// may not write the server refuses (42501), whatever the client lets through.
#include "tests/editor/fixture_editor.h"

#include "capture/formatos.h"
#include "core/basedatos.h"
#include "core/confirmacion_borrado.h"
#include "core/conexion.h"
#include "core/permisos.h"
#include "index/corrida.h"
#include "index/pendientes.h"
#include "index/sesion_indice.h"
#include "interchange/ejemplares_852.h"
#include "records/carga.h"
#include "records/hoja_captura.h"
#include "records/enlaces_records.h"
#include "records/holdings.h"
#include "search/busqueda_sql.h"
#include "shell/configuraciones.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace q9::pruebas {
namespace {

struct Nivel {
    const char *login, *grupo, *nivel;
    bool inferior;
};

class NivelesBD : public EditorBD, public ::testing::WithParamInterface<Nivel> {
protected:
    void SetUp() override
    {
        EditorBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DiccionarioDeLaBase();
        indice::ReiniciarSesionIndice();
        // The program's connection, as the login leaves it for a member of the group.
        const Nivel n = GetParam();
        const QString cadena = CrearLogin(QString::fromLatin1(n.login), QStringLiteral("clave-nivel"),
                                          QString::fromLatin1(n.grupo));
        ASSERT_FALSE(HasFailure());
        core::sesion().CadenaConexion = cadena;
        core::sesion().UsuarioActual = QString::fromLatin1(n.login);
        core::sesion().UsuarioSesion = QString::fromLatin1(n.login);
        core::sesion().NivelUsuario = QString::fromLatin1(n.nivel);
        QString error;
        ASSERT_TRUE(core::conServidor(cadena, error)) << qPrintable(error);
        ASSERT_EQ(core::ConexionBD().Ejecutar(QStringLiteral("SELECT current_user")).ok, true);
    }
    void TearDown() override
    {
        records::ReiniciarEnlacesRecords();
        indice::ReiniciarSesionIndice();
        core::GuardarOpcionBorrado(false, false);
        EditorBD::TearDown();
    }

    QString Llave(const char *llave)
    {
        return Valor(QStringLiteral("SELECT string_agg(valor, ',' ORDER BY id) FROM config_quirva.configuracion "
                                    "WHERE descripcion = '%1'")
                         .arg(QString::fromLatin1(llave)))
            .toString();
    }
    QStringList Cajas() const { return dialogosPrueba().Textos(); }
};

// Settings, the F9 switch, the new-record window's switch and the configuration load: the
// keys the level's windows save; no other key.
TEST_P(NivelesBD, LasLlavesDeSusVentanas)
{
    const Nivel n = GetParam();
    Sql(QStringLiteral("UPDATE config_quirva.configuracion SET valor = '' WHERE descripcion = 'COLECCION_GLOBAL'; "
                       "DELETE FROM config_quirva.configuracion WHERE descripcion = 'MARC_ASSIST_OFF'"));
    core::CargarConfiguracion();
    EXPECT_TRUE(Cajas().isEmpty()) << qPrintable(Cajas().join(" | "));
    EXPECT_EQ(Llave("COLECCION_GLOBAL"), "500 - Colección");

    QString error;
    EXPECT_TRUE(shell::GuardarConfiguracionesGenerales(true, QStringLiteral(" Universidad ~ Central "),
                                                       QStringLiteral("Biblioteca Norte"), error))
        << qPrintable(error);
    EXPECT_EQ(Llave("WORD") + "|" + Llave("INSTITUCION") + "|" + Llave("BIBLIOTECA"),
              "1|Universidad ~ Central|Biblioteca Norte");
    EXPECT_TRUE(core::GuardarValorConfiguracion(QStringLiteral("1"), QStringLiteral("SECUENCIA_FICHAS")));
    EXPECT_EQ(Llave("SECUENCIA_FICHAS"), "1");

    // F9 in the editor: the missing row is added, then changed.
    records::DatosFicha &f = Ficha();
    f.idficha = -1;
    auto w = Abrir(2);
    w->Form_KeyDown(Qt::Key_F9, 0);
    EXPECT_EQ(Llave("MARC_ASSIST_OFF"), "|" + QString::fromLatin1(n.login) + "|");
    w->Form_KeyDown(Qt::Key_F9, 0);
    EXPECT_EQ(Llave("MARC_ASSIST_OFF"), "");

    // A key of the installation: refused below the administrator, and nothing written.
    const bool escrita = core::GuardarValorConfiguracion(QStringLiteral("/otra/carpeta"),
                                                         QStringLiteral("ARCHIVOSCOMPARTIDOS"), &error);
    EXPECT_EQ(escrita, !n.inferior) << qPrintable(error);
    EXPECT_EQ(Llave("ARCHIVOSCOMPARTIDOS"), n.inferior ? "" : "/otra/carpeta");
    if (n.inferior) {
        EXPECT_EQ(core::UltimoSQLSTATE(), "42501");
    }
    EXPECT_EQ(core::GuardarValorConfiguracion(QStringLiteral("R9"), QStringLiteral("VER_ANALISIS")), !n.inferior);
}

// Save a new record, modify it, re-index it alone and from the pending list, find it, then
// delete one of its copies and the record: the level's daily road, with its log rows.
TEST_P(NivelesBD, GrabarIndizarBuscarYBorrar)
{
    const Nivel n = GetParam();
    Ficha();
    auto w = Abrir(2);
    w->SelectItemValue(w->cboBiblioteca, "3");
    ASSERT_TRUE(w->Hoja().AsignaValorEtiquetaNum(245, "^aArqueología submarina"));
    w->fecha1->setText("1999");
    w->cmdGrabarFicha_Click();
    ASSERT_EQ(records::ModoOperacion(), 6) << qPrintable(Cajas().join(" | "));
    const records::DatosFicha guardada = records::FichaEdicion();
    const qint32 id = guardada.idficha;
    ASSERT_GT(id, 0);
    w->MarcarCambio();
    w->cmdGrabarFicha_Click();
    EXPECT_EQ(w->CaptionHeader(), "La ficha [" + QString::number(guardada.ficha_no) + "]  se grabó correctamente.");
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(DISTINCT operacion) FROM analisis.productividad WHERE idinterno = "
                                   "%1 AND operacion IN ('FN', 'FMOD')")
                        .arg(id))
                  .toInt(),
              2);

    // The one-record run, then the pending list's run.
    indice::CorridaIndizado una;
    una.elIDFicha = id;
    EXPECT_TRUE(una.main_indices()) << qPrintable(una.Error());
    ASSERT_TRUE(indice::CargaFichasParaIndizar(id, guardada.idbiblioteca, guardada.ficha_no));
    indice::CorridaIndizado pendientes;
    EXPECT_TRUE(pendientes.main_indices()) << qPrintable(pendientes.Error());
    EXPECT_EQ(pendientes.Alcance(), indice::AlcanceCorrida::Pendientes);
    EXPECT_GT(Valor(QStringLiteral("SELECT count(*) FROM indizados.palabras WHERE idficha = %1 AND palabra = "
                                   "'SUBMARINA'")
                        .arg(id))
                  .toInt(),
              0);

    // The search window's word query finds it.
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        search::SQLBusquedaPalabras(search::NormalizaExpresion(QStringLiteral("arqueología submarina")), 0, {}), cuenta,
        error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    bool hallada = false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        hallada = hallada || rs.Campo(QStringLiteral("idficha")).toInt() == id;
    EXPECT_TRUE(hallada);

    // A copy deleted from the editor's list.
    Sql(QStringLiteral("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) "
                       "VALUES (700, %1, %2, 'N1', 3)")
            .arg(id)
            .arg(guardada.ficha_no));
    records::DatosFicha &f = records::FichaEdicion();
    ASSERT_EQ(records::CargarFicha(id, f), 0);
    records::IDFichaSeleccionada() = id;
    auto m = Abrir(1);
    m->ListView1->clear();
    m->ListView1->setColumnCount(18);
    QStringList fila = {"700", QString::number(id), QString::number(guardada.ficha_no), "N1", "", "3"};
    while (fila.size() < 18)
        fila << QString();
    m->ListView1->addTopLevelItem(new QTreeWidgetItem(fila));
    m->ListView1->setCurrentItem(m->ListView1->topLevelItem(0));
    records::enlacesRecords().MostrarFrmMsg = [] { core::GuardarOpcionBorrado(true, false); };
    dialogosPrueba().Limpiar();
    m->cmdEliminarNumAdqui_Click();
    EXPECT_EQ(Cajas().value(Cajas().size() - 1), "El ejemplar 'N1' se ha eliminado del sistema");
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE idficha = %1").arg(id)).toInt(), 0);

    // The record itself.
    records::enlacesRecords().MostrarFrmMsg = [] { core::estadoBorrado().BorradoCancelado = false; };
    m->show();
    m->cmdBorrarFicha_Click();
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idficha = %1").arg(id)).toInt(), 0)
        << qPrintable(Cajas().join(" | "));
    // Whatever the level did, its log rows stay: below the administrator none is changed.
    const auto borrar = core::ConexionBD().Ejecutar(
        QStringLiteral("DELETE FROM analisis.productividad WHERE idinterno = %1").arg(id));
    EXPECT_EQ(borrar.ok, !n.inferior) << qPrintable(borrar.mensaje);
    if (n.inferior) {
        EXPECT_EQ(borrar.sqlstate, "42501");
    }
}

// The worksheet reads its format at every level; activating one is the administrator's,
// in the window and on the server.
TEST_P(NivelesBD, FormatosDeCaptura)
{
    const Nivel n = GetParam();
    bool encontrado = false;
    EXPECT_FALSE(capture::GetFormatoCaptura(2, encontrado).isEmpty());
    EXPECT_TRUE(encontrado);
    QString error;
    const auto r = capture::ActivarFormato(QStringLiteral("TESIS"), QStringLiteral("D"), 2, error);
    if (n.inferior) {
        EXPECT_NE(r, capture::ResultadoActivacion::Activado);
        EXPECT_EQ(core::UltimoSQLSTATE(), "42501") << qPrintable(error);
        EXPECT_EQ(Valor("SELECT umodifica FROM config_quirva.formatoscaptura WHERE clave = 'TESIS'").toString(), "");
    } else {
        EXPECT_EQ(r, capture::ResultadoActivacion::Activado) << qPrintable(error);
        EXPECT_EQ(Valor("SELECT umodifica FROM config_quirva.formatoscaptura WHERE clave = 'TESIS'").toString(),
                  "F_ACTIVADO");
    }
    const auto tablaver = core::ConexionBD().Ejecutar(QStringLiteral("UPDATE config_quirva.tablaver SET version = 9"));
    EXPECT_EQ(tablaver.ok, !n.inferior);
    const auto plantillas =
        core::ConexionBD().Ejecutar(QStringLiteral("UPDATE reportes.plantillas SET plantilla = plantilla"));
    EXPECT_EQ(plantillas.ok, !n.inferior);
    if (n.inferior) {
        EXPECT_EQ(tablaver.sqlstate + plantillas.sqlstate, "4250142501");
    }
}

// The sequences the program moves at every level, each left behind its table's highest id
// (ids another program wrote): the program's own step brings it up to that id and draws
// the next one. The records', tags', copies', processing rows' (a QRV import), authorities'
// and references' go through the common step; the holdings' through their own, which moves
// the sequence at every new holding.
TEST_P(NivelesBD, SecuenciasQueMueveElPrograma)
{
    struct Caso {
        const char *secuencia, *tabla, *columna;
    };
    const Caso casos[] = {
        {"analisis.fichas_idficha_seq", "analisis.fichas", "idficha"},
        {"analisis.etiquetasmarc_idregistro_seq", "analisis.etiquetasmarc", "idregistro"},
        {"analisis.ejemplares_idejemplar_seq", "analisis.ejemplares", "idejemplar"},
        {"analisis.ejemplaresdetallesdpi_idejemplar_seq", "analisis.ejemplaresdetallesdpi", "idejemplar"},
        {"catalogos.autoridades_idautoridad_seq", "catalogos.autoridades", "idautoridad"},
        {"catalogos.referencias_idreferencia_seq", "catalogos.referencias", "idreferencia"},
    };
    for (const Caso &c : casos) {
        const QString tabla = QString::fromLatin1(c.tabla), columna = QString::fromLatin1(c.columna);
        Sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (50000)").arg(tabla, columna));
        EXPECT_EQ(core::SiguienteValorSecuencia(QString::fromLatin1(c.secuencia), tabla + '.' + columna, tabla), 50001)
            << c.secuencia << " " << qPrintable(core::UltimoSQLSTATE());
    }
    Sql(QStringLiteral(
        "INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio) VALUES (50000, 3, 9, 1990)"));
    QString error;
    EXPECT_EQ(records::VerificaeInsertaHolding(3, 9, QStringLiteral("1991"), QStringLiteral("1"), QStringLiteral("2"),
                                               {}, false, {}, &error),
              50001)
        << qPrintable(error);
    EXPECT_TRUE(Cajas().isEmpty()) << qPrintable(Cajas().join(" | "));
}

// Ids another program wrote at the ids the records', tags' and copies' sequences give next:
// at every level, the modified record's fixed-field row and tag backup, and the copies an
// import makes from its 852, take ids past them.
TEST_P(NivelesBD, IdsDeOtroProgramaNoSeRepiten)
{
    Sql(QStringLiteral(
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, titulo, estatus) "
        "VALUES (150, 80, 3, 1, 'L', 'Con ejemplares', 'CAP'), (60000, 900, 2, 1, 'L', 'Ajena', 'CAP');"
        "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, posicion) VALUES "
        "(150, 245, 'a', 'Con ejemplares', 1), (150, 852, 'p', 'NV-1', 1), (150, 852, 't', 'ej. 2', 1);"
        "INSERT INTO analisis.etiquetasmarc (idregistro, idficha, numetiqueta, subcampo, contenido) VALUES "
        "(60000, 60000, 245, 'a', 'Ajena');"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(60000, 60000, 900, 'AJENA-1', 2);"
        "SELECT setval('analisis.fichas_idficha_seq', 59999), setval('analisis.etiquetasmarc_idregistro_seq', 59999), "
        "setval('analisis.ejemplares_idejemplar_seq', 59999);"));
    records::DatosFicha &f = records::FichaEdicion();
    ASSERT_EQ(records::CargarFicha(150, f), 0);
    records::IDFichaSeleccionada() = 150;
    records::enlacesRecords().actualizaIndexado = [](long, long, QString &) { return true; };
    auto w = Abrir(1);
    w->MarcarCambio();
    w->cmdGrabarFicha_Click();
    EXPECT_TRUE(Cajas().isEmpty()) << qPrintable(Cajas().join(" | "));
    EXPECT_TRUE(w->GrabacionCompleta);

    const interchange::ResultadoEjemplares r =
        interchange::ImportaEjemplares852(interchange::AlcanceEjemplares{{150}, 0, false});
    EXPECT_EQ(r.grabados, 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT idficha || ' ' || ejemplar || ' ' || (idejemplar > 60000) FROM "
                                   "analisis.ejemplares WHERE no_adqui = 'NV-1'"))
                  .toString(),
              "150 2 true");
    EXPECT_EQ(Valor(QStringLiteral("SELECT (SELECT count(*) - count(DISTINCT idficha) FROM analisis.fichas) + (SELECT "
                                   "count(*) - count(DISTINCT idregistro) FROM analisis.etiquetasmarc) + (SELECT "
                                   "count(*) - count(DISTINCT idejemplar) FROM analisis.ejemplares)"))
                  .toInt(),
              0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha = 150 AND numetiqueta = "
                                   "8 AND idregistro > 60000"))
                  .toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(Niveles, NivelesBD,
                         ::testing::Values(Nivel{"q9tadmin", "q9_admin", "ADMINISTRADOR", false},
                                           Nivel{"q9tniv1", "q9_usuario1", "USUARIO-NIVEL1", true},
                                           Nivel{"q9tniv2", "q9_usuario2", "USUARIO-NIVEL2", true}),
                         [](const auto &i) { return std::string(i.param.grupo); });

}  // namespace
}  // namespace q9::pruebas
