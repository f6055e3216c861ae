#include "base_antigua.h"

#include "core/conexion.h"
#include "shell/actualizaciones.h"

#include <QThread>

namespace q9::pruebas {
namespace {

class Actualizaciones : public ActualizacionesBD {};

TEST_F(Actualizaciones, UnaBaseAntiguaLlegaALaEstructuraNueva)
{
    const QString nueva = Clonar(QStringLiteral("n"));
    AbrirBaseAntigua();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(LeerCatalogo(m_bd), LeerCatalogo(nueva));

    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    EXPECT_FALSE(dialogosPrueba().terminado);
    const CatalogoBD esperado = LeerCatalogo(nueva);
    const CatalogoBD obtenido = LeerCatalogo(m_bd);
    EXPECT_EQ(obtenido.columnas, esperado.columnas);
    EXPECT_EQ(obtenido.restricciones, esperado.restricciones);
    EXPECT_EQ(obtenido.indices, esperado.indices);
    EXPECT_EQ(obtenido.secuencias, esperado.secuencias);
    EXPECT_EQ(obtenido.funciones, esperado.funciones);
    EXPECT_EQ(obtenido.versiones, esperado.versiones);
    EXPECT_EQ(obtenido.llaves, esperado.llaves);
    EXPECT_EQ(obtenido.tipo19, esperado.tipo19);
    EXPECT_EQ(obtenido.plantillas, esperado.plantillas);

    // What each data step did to the records.
    EXPECT_EQ(Sql1(QStringLiteral("SELECT autor FROM analisis.fichas WHERE idficha = 9001")), QStringLiteral("Pérez, Juan"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(numetiqueta || subcampo, ',' ORDER BY numetiqueta) FROM "
                                  "analisis.etiquetasmarc WHERE idficha IN (9002, 9003)")),
              QStringLiteral("362a,362a,773g"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT tiposoldon FROM analisis.ejemplaresdetallesdpi WHERE numadqui = 'A1'")),
              QStringLiteral("S"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE tipo IS NULL")), QStringLiteral("0"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT idbiblioteca FROM analisis.ejemplaresdetallesdpi WHERE numadqui = 'B1'")),
              QStringLiteral("2"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT idescuela FROM analisis.ejemplaresdetallesdpi WHERE numadqui = 'A1'")),
              QStringLiteral("1"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(d.numadqui || d.origen || d.tiposoldon, ',' ORDER BY d.numadqui) "
                                  "FROM analisis.ejemplaresdetallesdpi d JOIN analisis.ejemplares e ON e.idejemplar = "
                                  "d.idejemplar AND e.no_adqui = d.numadqui WHERE d.origen = 'Q9'")),
              QStringLiteral("C2Q9X,D1Q9X"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT count(DISTINCT idejemplar) FROM analisis.ejemplares")), QStringLiteral("5"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(DISTINCT idtipomaterial::text, ',') FROM analisis.ejemplares WHERE "
                                  "idficha = 9002")),
              QStringLiteral("15"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT editorial FROM analisis.fichas WHERE idficha = 9001")), QStringLiteral("Trillas"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT editorial FROM analisis.fichas WHERE idficha = 9003")),
              QStringLiteral("[sin editorial]"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(coalesce(etiquetasinfo, '-'), ',' ORDER BY numetiqueta, "
                                  "subcampo) FROM analisis.etiquetasmarc WHERE idficha = 9001 AND numetiqueta IN (8, "
                                  "245, 260)")).section(QLatin1Char(','), 1),
              QStringLiteral("Unodos,México,Trillas"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(palabra, ',') FROM indizados.palabras WHERE idficha = 9001")),
              QStringLiteral("UNO"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT contenido FROM catalogos.autoridades WHERE idautoridad = 9001")),
              QStringLiteral("Autoruno"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT contenido FROM analisis.etiquetasmarc WHERE numetiqueta = 300 AND subcampo = 'b'")),
              QStringLiteral("il., mapas"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT volumen FROM analisis.ejemplares WHERE no_adqui = 'A1'")), QStringLiteral("2"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT string_agg(idformato || ':' || etiquetas, ' ' ORDER BY idformato) FROM "
                                  "config_quirva.formatoscaptura WHERE tipomaterial IN (15, 16)")),
              QStringLiteral("15:022,245,362,780,852 16:020,100,245,500,773,856,999"));
    EXPECT_EQ(Sql1(QStringLiteral("SELECT numtitulos || '/' || numejemplares FROM analisis.recepcionesdpi")),
              QStringLiteral("2/1"));

    // A second start: the login's load, then the chain, finds nothing to do.
    const QString marcas = textoAdministrador(
        m_bd, QStringLiteral("SELECT concat_ws('|', esquema, tabla, fecha, usuario, version) FROM config_quirva.tablaver "
                             "UNION ALL SELECT concat_ws('|', id, descripcion, md5(valor)) FROM config_quirva.configuracion"));
    Conectar(m_bd, QStringLiteral("SUPERUSUARIO"));
    dialogosPrueba().Limpiar();
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QStringLiteral("\n--\n")));
    EXPECT_EQ(textoAdministrador(m_bd, QStringLiteral("SELECT concat_ws('|', esquema, tabla, fecha, usuario, version) "
                                                      "FROM config_quirva.tablaver UNION ALL SELECT concat_ws('|', id, "
                                                      "descripcion, md5(valor)) FROM config_quirva.configuracion")),
              marcas);
    EXPECT_EQ(LeerCatalogo(m_bd), esperado);
}

}  // namespace
}  // namespace q9::pruebas
