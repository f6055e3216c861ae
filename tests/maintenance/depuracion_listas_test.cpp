// The purge list files and the work table: the .DEP name check, the .TXT reading and its
// verdicts, the rowset reader on the XML fixtures and on hostile or foreign files, the fills
// on the real server with their not-found list, the step queries, and the one-station hold.
#include "depuracion_prueba.h"

#include "support/dialogos_prueba.h"
#include "support/herramientas_prueba.h"

#include "core/archivos.h"
#include "core/codificacion.h"
#include "maintenance/depuracion_listas.h"
#include "maintenance/sesion_maintenance.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace q9;
using namespace q9::maintenance;
using q9::pruebas::dialogosPrueba;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

const QString Verifique = u("\r\nVerifique que este archivo se haya generado con el Módulo de Inventarios o el Módulo "
                            "de Préstamos de QUIRVA9");

class ListasDepuracion : public ::testing::Test {
protected:
    QTemporaryDir carpeta;
    QString Archivo(const QString &nombre, const QByteArray &bytes = "x")
    {
        return pruebas::EscribirArchivo(carpeta, nombre, bytes);
    }
};

// The file name's checks in their order; the library comes from the name.
TEST_F(ListasDepuracion, NombreDEP)
{
    struct Caso {
        const char *nombre;
        bool pasa;
        const char *texto;  // start of the status text
        qint64 biblioteca;
    };
    const Caso casos[] = {
        {"LIBROS_12_20240115.dep", true,
         "El archivo es correcto!\r\n\r\nContiene la informacion de depuracion de la Biblioteca '12'\r\nfue generado el "
         "lunes, 15 de enero de 2024",
         12},
        {"dBIB_12_20240115.dep", false,
         "El archivo seleccionado no tiene un nombre correcto 'depuracionBIB_###_yyyymmdd.dep'", -1},
        {"depuracion_BIB_12_20240115.dep", false, "El archivo seleccionado no tiene un nombre correcto 'BIB-##'", -1},
        {"depuracionBIB_12a_20240115.dep", false, "Hay problemas con el archivo seleccionado.\r\n       Error detectado: ",
         -1},
        {"depuracionBIB_12_20241399.dep", true, "El archivo es correcto!", 12},
        {"DEPURACIONBIB_12_20240115.DEP", true, "El archivo es correcto!", 12},
        {"depuracionBIB_12_2024-01-15.dep", true, "El archivo es correcto!", 12},
        {"depuracionBIB_12_2024-13-45.dep", false,
         "El archivo seleccionado no tiene un nombre correcto '_yyyymmdd.dep'", 12},
        {"depuracionBIB1220240115xx.dep", false, "El archivo seleccionado no tiene un nombre correcto '_###_'", -1},
        {"depuracionBIB_12_20240115.txt", false,
         "El archivo seleccionado no tiene la extensión característica .dep", -1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = Archivo(QString::fromLatin1(c.nombre));
        VeredictoArchivo v;
        qint64 biblioteca = -1;
        EXPECT_EQ(ValidarArchivoDEP(ruta, v, biblioteca), c.pasa);
        EXPECT_TRUE(v.texto.startsWith(u(c.texto))) << qPrintable(v.texto);
        EXPECT_EQ(biblioteca, c.biblioteca);
        EXPECT_EQ(v.color, c.pasa ? ColorEstatusCorrecto : ColorEstatusPendiente);
        const bool conVerifique = !c.pasa && !QString::fromUtf8(c.texto).startsWith(u("Hay problemas"));
        EXPECT_EQ(v.texto.endsWith(Verifique), conVerifique) << qPrintable(v.texto);
    }
    // An 8-character date part that is no date is shown as it reads.
    VeredictoArchivo v;
    qint64 b = 0;
    ValidarArchivoDEP(Archivo(u("depuracionBIB_12_20241399.dep")), v, b);
    EXPECT_TRUE(v.texto.endsWith(u("fue generado el 99/13/2024"))) << qPrintable(v.texto);
    // A file that cannot be read names itself.
    ASSERT_FALSE(ValidarArchivoDEP(carpeta.filePath(u("depuracionBIB_12_20240115.dep")), v, b));
    EXPECT_TRUE(v.texto.startsWith(u("Hay problemas con el archivo seleccionado.")));
    EXPECT_TRUE(v.texto.endsWith(carpeta.filePath(u("depuracionBIB_12_20240115.dep"))));
}

// Lines end at CR LF or a lone CR; each is trimmed and judged; prose stops the reading.
TEST_F(ListasDepuracion, ListaTXT)
{
    struct Caso {
        const char *nombre;
        QByteArray bytes;
        bool pasa;
        QStringList numeros;
        const char *texto;
    };
    const Caso casos[] = {
        {"recortado", " AB-1234 \r\nA/2.5 X\r\n", true, {u("AB-1234"), u("A/2.5 X")},
         "El archivo es correcto!\r\n\r\nContiene la información para descartar de 2/2 numAdquis."},
        {"rechazados", "A1\r\n12'34\r\n12,34\r\nA2", true, {u("A1"), u("A2")},
         "El archivo es correcto!\r\n\r\nContiene la información para descartar de 2/4 numAdquis.\r\nSin embargo se "
         "descartaron 2 numAdquis por contener caracteres inapropiados."},
        {"cr solo y lf dentro", "A1\rA2\nA3\r\n\r\n", true, {u("A1"), u("A2\nA3"), QString()},
         "El archivo es correcto!\r\n\r\nContiene la información para descartar de 3/3 numAdquis."},
        {"20 caracteres", "12345678901234567890\r\nA1\r\n", true, {u("A1")}, "El archivo es correcto!"},
        {"prosa", "Esta es una carta larga sin ningun numero\r\nY esta linea tambien es bastante larga\r\nA1\r\n",
         false, {}, "Verique el contenido del archivo, parece que no incluye información de NumAdquis."},
        {"todo rechazado", "A(1)\r\nB;2\r\n", false, {},
         "El archivo seleccionado incluye información incorrecta de NUMADQUIS,no pudo ser decodificado este archivo, "
         "necesita seleccionar otro o verificar que contenga una lista válida de números de adquisición."},
        {"windows-1252", "\xd1" "A-1\r\n\xbf" "B\r\n", true, {u("ÑA-1")}, "El archivo es correcto!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        VeredictoArchivo v;
        QStringList numeros{u("previo")};
        EXPECT_EQ(ValidarArchivoTXT(Archivo(u("lista.txt"), c.bytes), v, numeros), c.pasa);
        EXPECT_EQ(numeros, c.numeros);
        EXPECT_TRUE(v.texto.startsWith(u(c.texto))) << qPrintable(v.texto);
        EXPECT_EQ(v.color, c.pasa ? ColorEstatusCorrecto : ColorEstatusPendiente);
    }
    // Prose stops at its second line.
    const LecturaTXT l = LeerListaTXT("Esta es una carta larga sin ningun numero\r\nY esta linea tambien es larga\r\nA1");
    EXPECT_TRUE(l.sospechosa);
    EXPECT_EQ(l.leidas, 2);
    EXPECT_EQ(TextoListaNUMADQUIS({u("A100"), u("A101"), QString()}), u("'A100','A101',''"));
}

// The rowset's rows in file order (those of an insert section too), fields by their number
// whatever their order in the schema, an absent attribute Null, further fields ignored.
TEST_F(ListasDepuracion, RowsetEnOrden)
{
    for (const char *f : {"ordenada.dep", "hostil.dep", "vacia.dep"}) {
        if (QStandardPaths::findExecutable(u("xmllint")).isEmpty())
            GTEST_SKIP() << "xmllint no instalado";
        QByteArray salida, errores;
        int codigo = -1;
        pruebas::Herramienta(u("xmllint"), {u("--noout"), pruebas::Datos(QString::fromLatin1(f))}, salida, codigo,
                             &errores);
        ASSERT_NE(codigo, -1) << f;
        EXPECT_EQ(codigo, 0) << f << errores.constData();
    }
    ArchivoDEP dep;
    QString error;
    ASSERT_TRUE(AbrirArchivoDEP(pruebas::Datos(u("ordenada.dep")), dep, error)) << qPrintable(error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(dep.total, 4);
    EXPECT_EQ(dep.descartados, 0);
    ASSERT_EQ(dep.filas.size(), 4);
    QStringList numeros;
    QList<qint64> ejemplares;
    for (const FilaDEP &f : dep.filas) {
        numeros << (f.no_adqui.isValid() ? f.no_adqui.toString() : u("<null>"));
        ejemplares << f.idejemplar;
        EXPECT_EQ(f.idinventario, 40);
        EXPECT_EQ(f.idbiblioteca, 3);
    }
    EXPECT_EQ(numeros, (QStringList{u("C-0003"), u("A-0001"), u("<null>"), u("O'Brien\\1")}));
    EXPECT_EQ(ejemplares, (QList<qint64>{31, 11, 21, 41}));
    EXPECT_EQ(dep.filas[0].ficha_no, 1003);

    ASSERT_TRUE(AbrirArchivoDEP(pruebas::Datos(u("vacia.dep")), dep, error));
    EXPECT_EQ(dep.total, 0);
}

// Bytes that are no XML rowset, and files that cannot be read, give the read error.
TEST_F(ListasDepuracion, RowsetAjeno)
{
    const QString prefijo = u("Ocurrió un error al leer el archivo .DEP\r\nError: ");
    struct Caso {
        const char *nombre;
        QString ruta;
    };
    const Caso casos[] = {
        {"binario", pruebas::Datos(u("binario.dep"))},
        {"vacio", Archivo(u("cero.dep"), QByteArray())},
        {"xml ajeno", Archivo(u("otro.dep"), "<a><b/></a>")},
        {"truncado", Archivo(u("corto.dep"), "<xml xmlns:rs='urn:schemas-microsoft-com:rowset'><rs:data><z:row")},
        {"con dtd", Archivo(u("dtd.dep"), "<!DOCTYPE x [<!ENTITY e 'aaaa'>]><xml "
                                          "xmlns:rs='urn:schemas-microsoft-com:rowset'><rs:data/></xml>")},
        {"no existe", carpeta.filePath(u("falta.dep"))},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ArchivoDEP dep;
        QString error;
        EXPECT_FALSE(AbrirArchivoDEP(c.ruta, dep, error));
        EXPECT_TRUE(error.startsWith(prefijo)) << qPrintable(error);
        EXPECT_GT(error.count(u("\r\n")), 1) << qPrintable(error);
        EXPECT_TRUE(dep.filas.isEmpty());
    }
}

class TablaDepuracion : public pruebas::DepuracionBD {
protected:
    void SetUp() override
    {
        DepuracionBD::SetUp();
        if (IsSkipped())
            return;
        Ficha(10, 1000, 1);
        Ficha(20, 2000, 2);
        Ejemplar(101, 10, 1000, u("A1"), 1);
        Ejemplar(102, 10, 1000, u("A2"), 1, false);
        Ejemplar(103, 10, 1000, u("H1"), 1, true, 19);
        Ejemplar(201, 20, 2000, u("B1"), 2);
        QString error;
        ASSERT_TRUE(CrearTablaDepuracionAcervo(error)) << qPrintable(error);
        sesionMaintenance().TipoArchivoDepuracion = 2;
    }

    static QString Leer(const QString &ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? core::DesdeWindows1252(f.readAll()) : u("<no existe>");
    }
};

// The table is made where an older database lacks it, emptied where it stands.
TEST_F(TablaDepuracion, CreadaCuandoFaltaVaciadaCuandoEsta)
{
    Sql(u("INSERT INTO analisis.zzdepura_acervo (idinventario) VALUES (1);"));
    QString error;
    ASSERT_TRUE(CrearTablaDepuracionAcervo(error)) << qPrintable(error);
    EXPECT_EQ(Cuenta(u("analisis.zzdepura_acervo")), 0);
    Sql(u("DROP TABLE analisis.zzdepura_acervo;"));
    ASSERT_TRUE(CrearTablaDepuracionAcervo(error)) << qPrintable(error);
    EXPECT_EQ(Valor(u("SELECT string_agg(column_name || ':' || data_type, ',' ORDER BY ordinal_position) FROM "
                      "information_schema.columns WHERE table_schema='analisis' AND table_name='zzdepura_acervo'"))
                  .toString(),
              u("idinventario:bigint,idbiblioteca:bigint,idejemplar:bigint,no_adqui:character varying,idficha:bigint,"
                "ficha_no:bigint,esdescarte:boolean"));
}

// Hostile fields are counted and never sent; the sound rows load byte for byte.
TEST_F(TablaDepuracion, DEPHostil)
{
    ArchivoDEP dep;
    QString error;
    ASSERT_TRUE(AbrirArchivoDEP(pruebas::Datos(u("hostil.dep")), dep, error)) << qPrintable(error);
    EXPECT_EQ(dep.total, 5);
    EXPECT_EQ(dep.descartados, 3);
    const qint64 ejemplares = Cuenta(u("analisis.ejemplares"));
    int ultimo = 0, maximo = 0;
    ASSERT_TRUE(LlenarTablaDepuracionDEP(dep, [&](int v, int m) { ultimo = v, maximo = m; }, error))
        << qPrintable(error);
    EXPECT_EQ(ultimo, maximo);
    EXPECT_EQ(maximo, 3);
    EXPECT_EQ(Cuenta(u("analisis.ejemplares")), ejemplares);
    EXPECT_EQ(Valor(u("SELECT string_agg(no_adqui || '/' || idejemplar || '/' || esdescarte, ' ' ORDER BY idejemplar) "
                      "FROM analisis.zzdepura_acervo"))
                  .toString(),
              u("Z');DELETE--/3/false B2/4/false"));

    // A file of no sound row loads nothing.
    ArchivoDEP malo;
    malo.total = 1;
    malo.descartados = 1;
    EXPECT_FALSE(LlenarTablaDepuracionDEP(malo, {}, error));
    EXPECT_EQ(error, u("[Llenado de tabla temporal de depuracion del acervo]\r\n-- sin datos -- a recuperar"));
}

// The rows of the ordered fixture load in file order, and the step-3 list shows the
// copies that still exist in their library.
TEST_F(TablaDepuracion, DEPCargaYListaLoQueQueda)
{
    Ficha(12, 1003, 3);
    Ficha(13, 1004, 3);
    Ejemplar(31, 12, 1003, u("C-0003"), 3);
    Ejemplar(41, 13, 1004, u("O''Brien\\1"), 3);
    ASSERT_EQ(Valor(u("SELECT no_adqui FROM analisis.ejemplares WHERE idejemplar=41")).toString(), u("O'Brien\\1"));
    ArchivoDEP dep;
    QString error;
    ASSERT_TRUE(AbrirArchivoDEP(pruebas::Datos(u("ordenada.dep")), dep, error));
    ASSERT_TRUE(LlenarTablaDepuracionDEP(dep, {}, error)) << qPrintable(error);
    EXPECT_EQ(Valor(u("SELECT string_agg(idejemplar::text, ',' ORDER BY ctid) FROM analisis.zzdepura_acervo"))
                  .toString(),
              u("31,11,21,41"));
    long cuenta = 0;
    core::Recordset rs = CargaRSdepuracionAcervo(cuenta, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    EXPECT_EQ(cuenta, 2);
    EXPECT_EQ(rs.FieldCount(), 15);
    EXPECT_EQ(rs.Texto(u("no_adqui")), u("C-0003"));
    EXPECT_EQ(rs.Texto(u("idinventario")), u("40"));
    rs.MoveNext();
    EXPECT_EQ(rs.Texto(u("no_adqui")), u("O'Brien\\1"));
}

// A .TXT list: the chosen library only, a copy without task row as 0, the numbers found
// nowhere in the not-found list (a blank line as an empty line), its box and its opening.
TEST_F(TablaDepuracion, TXTConNoEncontrados)
{
    dialogosPrueba().ahoraFijo = QDateTime(QDate(2024, 1, 15), QTime(9, 5, 7));
    QString error, ruta;
    ASSERT_TRUE(LlenarTablaDepuracionTXT({u("A1"), u("A2"), u("B1"), u("A1")}, {}, error, 1, &ruta))
        << qPrintable(error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(Valor(u("SELECT string_agg(no_adqui || '/' || idejemplar || '/' || idinventario || '/' || esdescarte "
                      "|| '/' || idficha || '/' || ficha_no, ' ' ORDER BY no_adqui) FROM analisis.zzdepura_acervo"))
                  .toString(),
              u("A1/101/-1/true/10/1000 A2/0/-1/true/10/1000"));
    EXPECT_EQ(ruta, core::CarpetaDatosUsuario() + u("/NumAquisNoEncontrados_20240115090507.txt"));
    EXPECT_EQ(Leer(ruta), u("B1\r\n"));
    EXPECT_EQ(QFileInfo(ruta).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("No se localizaron 1 ejemplares"));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("No se se localizaron 1 número(s) de adquisición \r\nHan sido guardados "
                                                "en la siguiente ruta \r\n")
                                                   + ruta);
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
    EXPECT_EQ(dialogosPrueba().abiertos, QStringList{ruta});

    // A second load in the same second appends; a blank line comes back empty.
    dialogosPrueba().Limpiar();
    dialogosPrueba().ahoraFijo = QDateTime(QDate(2024, 1, 15), QTime(9, 5, 7));
    ASSERT_TRUE(CrearTablaDepuracionAcervo(error));
    ASSERT_TRUE(LlenarTablaDepuracionTXT({QString(), u("A1")}, {}, error, 1, &ruta));
    EXPECT_EQ(Leer(ruta), u("B1\r\n\r\n"));

    // A link in the not-found list's place is not followed.
    const QString destino = carpeta.filePath(u("ajeno.txt"));
    Archivo(u("ajeno.txt"), "intacto");
    dialogosPrueba().ahoraFijo = QDateTime(QDate(2024, 1, 16), QTime(0, 0, 0));
    const QString enlace = core::CarpetaDatosUsuario() + u("/NumAquisNoEncontrados_20240116000000.txt");
    ASSERT_TRUE(QFile::link(destino, enlace));
    ASSERT_TRUE(CrearTablaDepuracionAcervo(error));
    EXPECT_FALSE(LlenarTablaDepuracionTXT({u("A1"), u("ZZ")}, {}, error, 1));
    EXPECT_TRUE(error.startsWith(u("[Llenado de tabla temporal de depuracion del acervo - rsxTXT ]\r\n")))
        << qPrintable(error);
    EXPECT_EQ(Leer(destino), u("intacto"));

    // Nor is a pipe waited on.
    dialogosPrueba().ahoraFijo = QDateTime(QDate(2024, 1, 16), QTime(0, 0, 1));
    const QString tubo = core::CarpetaDatosUsuario() + u("/NumAquisNoEncontrados_20240116000001.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0600), 0);
    ASSERT_TRUE(CrearTablaDepuracionAcervo(error));
    EXPECT_FALSE(LlenarTablaDepuracionTXT({u("A1"), u("ZZ")}, {}, error, 1));
    EXPECT_TRUE(error.startsWith(u("[Llenado de tabla temporal de depuracion del acervo - rsxTXT ]\r\n")));
}

// Every number found: the file exists, empty, and nothing is shown. None found: the fill
// fails and the loader finds nothing.
TEST_F(TablaDepuracion, TXTTodoONada)
{
    QString error, ruta;
    ASSERT_TRUE(LlenarTablaDepuracionTXT({u("A1"), u("A2")}, {}, error, 1, &ruta)) << qPrintable(error);
    EXPECT_TRUE(QFileInfo::exists(ruta));
    EXPECT_EQ(QFileInfo(ruta).size(), 0);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_TRUE(dialogosPrueba().abiertos.isEmpty());

    ASSERT_TRUE(CrearTablaDepuracionAcervo(error));
    EXPECT_FALSE(LlenarTablaDepuracionTXT({u("ZZ9")}, {}, error, 1));
    EXPECT_EQ(error, u("[Llenado de tabla temporal de depuracion del acervo]\r\n-- elRSx TXT no recupero registros -- "));
    long cuenta = 0;
    EXPECT_FALSE(CargaRSdepuracionAcervo(cuenta, error).valido());
    EXPECT_EQ(error, u("No se encontraron registros con la información del archivo de depuración"));

    EXPECT_FALSE(LlenarTablaDepuracionTXT({}, {}, error, 1));
    EXPECT_EQ(error, u("[Llenado de tabla temporal de depuracion del acervo]\r\n-- la listaNUMADQUI estaba vacia -- "));
}

// At the home site hidden copies are neither loaded nor listed; "Eliminar" with a .TXT
// list marks the rows as not discarded.
TEST_F(TablaDepuracion, SedeDejaFueraOcultos)
{
    Sede(true);
    auto &s = sesionMaintenance();
    s.AccionDepuracion = 0;
    QString error, ruta;
    ASSERT_TRUE(LlenarTablaDepuracionTXT({u("A1"), u("H1")}, {}, error, 1, &ruta)) << qPrintable(error);
    EXPECT_EQ(Valor(u("SELECT string_agg(no_adqui || '/' || esdescarte, ' ') FROM analisis.zzdepura_acervo")).toString(),
              u("A1/false"));
    EXPECT_EQ(Leer(ruta), u("H1\r\n"));
    // A hidden copy that reached the table is still left out of the list.
    Sql(u("INSERT INTO analisis.zzdepura_acervo VALUES (-1, 1, 103, 'H1', 10, 1000, true);"));
    long cuenta = 0;
    core::Recordset rs = CargaRSdepuracionAcervo(cuenta, error);
    EXPECT_EQ(cuenta, 1);
    Sede(false);
    rs = CargaRSdepuracionAcervo(cuenta, error);
    EXPECT_EQ(cuenta, 2);
}

// Step 4's records: named by the table, of the library, without any copy, each once;
// the statistics count what the list holds and what still matches.
TEST_F(TablaDepuracion, FichasSinEjemplaresYConteos)
{
    Ficha(30, 3000, 1);  // no copy, named twice
    Ficha(31, 3100, 2);  // no copy, another library
    Ficha(32, 3200, 1);  // no copy, not named
    Sql(u("INSERT INTO analisis.zzdepura_acervo VALUES (5, 1, 900, 'X1', 30, 3000, false), "
          "(5, 1, 901, 'X2', 30, 3000, false), (5, 2, 902, 'X3', 31, 3100, false), "
          "(5, 1, 101, 'A1', 10, 1000, false), (5, 1, 999, 'A2', 10, 1000, false);"));
    QString error;
    core::Recordset rs = ConsultaFichasSinEjemplares(1, error);
    ASSERT_TRUE(rs.valido()) << qPrintable(error);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Texto(u("idficha")), u("30"));
    EXPECT_EQ(rs.Texto(u("tipomat")), u("LIBROS"));
    EXPECT_EQ(NumFichasSINejemp(1, error), 1);
    EXPECT_EQ(NumFichasSINejemp(2, error), 1);

    ConteoDepuracion c;
    ASSERT_TRUE(ContarDepuracion(false, 5, 1, c, error)) << qPrintable(error);
    EXPECT_EQ(c.fichas, 2);
    EXPECT_EQ(c.ejemplares.toLongLong(), 4);
    // A2's row names another copy id: listed, not counted as matching.
    ASSERT_TRUE(ContarDepuracion(true, 5, 1, c, error)) << qPrintable(error);
    EXPECT_EQ(c.fichas, 1);
    EXPECT_EQ(c.ejemplares.toLongLong(), 1);
    ASSERT_TRUE(ContarDepuracion(false, 6, 1, c, error));
    EXPECT_EQ(c.fichas, 0);
    EXPECT_FALSE(c.ejemplares.isValid());
}

// One station at a time: another's hold refuses this one until it lets go.
TEST_F(TablaDepuracion, UnaEstacionALaVez)
{
    bool ocupada = false;
    QString error;
    {
        core::Conexion otra;
        ASSERT_TRUE(OtraEstacion(otra));
        EXPECT_FALSE(TomarDepuracion(ocupada, error));
        EXPECT_TRUE(ocupada);
        EXPECT_TRUE(error.isEmpty());
        otra.Ejecutar(u("SELECT pg_advisory_unlock(hashtextextended('analisis.zzdepura_acervo', 0))"));
    }
    ASSERT_TRUE(TomarDepuracion(ocupada, error)) << qPrintable(error);
    ASSERT_TRUE(TomarDepuracion(ocupada, error));  // taken once
    core::Conexion otra;
    ASSERT_TRUE(otra.Abrir(Servidor().Cadena(NombreBD()), error));
    const QString probar = u("SELECT pg_try_advisory_lock(hashtextextended('analisis.zzdepura_acervo', 0))");
    EXPECT_EQ(otra.Ejecutar(probar).rs.Campo(0).toInt(), 0);
    SoltarDepuracion();
    EXPECT_EQ(otra.Ejecutar(probar).rs.Campo(0).toInt(), 1);
}

}  // namespace
