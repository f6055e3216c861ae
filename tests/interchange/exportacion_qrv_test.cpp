// The QRV export run: its refusals and question, the record list typed or queried, the
// log and the result box, records that cannot be found or loaded, the progress bar, the
// batch load against the single-record load, and a target that cannot be written.
#include "exportacion_prueba.h"

#include "core/codificacion.h"
#include "core/configuracion.h"
#include "interchange/exportacion_qrv.h"
#include "interchange/fichas_lote.h"
#include "interchange/qrv.h"
#include "records/carga.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>

using namespace q9::interchange;
using q9::core::Icono;
using q9::pruebas::dialogosPrueba;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

const QString Asteriscos(42, QLatin1Char('*'));

class ExportacionQRVRun : public q9::pruebas::ExportacionBD {
protected:
    QString log;
    QList<std::array<int, 3>> avances;
    bool iniciada = false;

    ParametrosExportacionQRV Parametros(qint32 biblioteca, const QString &lista, const QString &archivo = u("s.qrv"))
    {
        ParametrosExportacionQRV p;
        p.idbiblioteca = biblioteca;
        p.textoBiblioteca = QString::number(biblioteca) + u(" - Biblioteca");
        p.posicionTipo = 0;
        p.textoTipo = u("Cualquier tipo de material");
        p.lista = lista;
        p.ruta = Ruta(archivo);
        return p;
    }

    ResultadoExportacionQRV Correr(const ParametrosExportacionQRV &p, int lote = 2000)
    {
        log.clear();
        avances.clear();
        iniciada = false;
        ExportacionQRV e;
        e.TamanoLote = lote;
        e.AlIniciar = [this] { iniciada = true; };
        e.AlReemplazarRegistro = [this](const QString &t) { log = t; };
        e.AlRegistro = [this](const QString &t) { log += t; };
        e.AlAvance = [this](int v, int mi, int ma) { avances.append({v, mi, ma}); };
        return e.Ejecutar(p);
    }

    // The record numbers ("###" lines) of a written file, in file order.
    static QStringList Numeros(const QString &ruta)
    {
        QStringList r;
        for (const QString &linea : q9::core::DesdeWindows1252(Leer(ruta)).split(u("\r\n")))
            if (linea.startsWith(u("###}")))
                r << linea.mid(4);
        return r;
    }

    static QString Encabezado(const QString &biblioteca, const QString &tipo)
    {
        return Asteriscos + u("\r\nExportando fichas del acervo de \r\n\tBiblioteca-> ") + biblioteca
               + u("\r\n\tTipoMat----> ") + tipo + u("\r\n");
    }
};

}  // namespace

// Refusals before the run: each its box, the target left as it was, nothing started.
TEST_F(ExportacionQRVRun, Rechazos)
{
    struct Caso {
        qint32 biblioteca;
        const char *lista;
        EstadoExportacionQRV estado;
        const char *titulo;
        const char *texto;
        Icono icono;
    };
    const Caso casos[] = {
        {0, "1", EstadoExportacionQRV::FaltaBiblioteca, "Falta la biblioteca",
         "Debe seleccionar una biblioteca de la lista", Icono::Informacion},
        {5, "3-1", EstadoExportacionQRV::ErrorLista, "Error en la lista de fichas a exportar",
         "error en limites de rango, el limite inferior es mayor que limite sup. LI:3/ LS:1", Icono::Exclamacion},
        {5, "1-2-3", EstadoExportacionQRV::ErrorLista, "Error en la lista de fichas a exportar",
         "El numero de elementos para formar los limites del rango es inapropiado, n: 2", Icono::Exclamacion},
        {5, "abc", EstadoExportacionQRV::SinFichas, "", "No se encontraron fichas con los parametros seleccionados",
         Icono::Critico},
    };
    Escribir(Ruta(u("previo.qrv")), "previo");
    for (const Caso &c : casos) {
        dialogosPrueba().Limpiar();
        const ResultadoExportacionQRV r = Correr(Parametros(c.biblioteca, u(c.lista), u("previo.qrv")));
        EXPECT_EQ(r.estado, c.estado) << c.lista;
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << c.lista;
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u(c.titulo));
        EXPECT_EQ(dialogosPrueba().cajas[0].texto, u(c.texto));
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, c.icono);
        EXPECT_FALSE(iniciada) << c.lista;
        EXPECT_EQ(Leer(Ruta(u("previo.qrv"))), QByteArray("previo"));
    }

    // Library 3 holds no serial: asked for serials, nothing matches.
    dialogosPrueba().Limpiar();
    ParametrosExportacionQRV p = Parametros(3, QString(), u("previo.qrv"));
    p.posicionTipo = 15;
    p.idtipomaterial = 15;
    EXPECT_EQ(Correr(p).estado, EstadoExportacionQRV::SinFichas);
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("No se encontraron fichas con los parametros seleccionados")});

    // No file name: found once the run has started, and nothing is written.
    dialogosPrueba().Limpiar();
    p = Parametros(5, u("1"));
    p.ruta.clear();
    EXPECT_EQ(Correr(p).estado, EstadoExportacionQRV::FaltaArchivo);
    EXPECT_TRUE(iniciada);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("Es necesario seleccionar un archivo."));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Error"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Exclamacion);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{u("previo.qrv")});
}

// An empty list with any material type asks first: No does nothing; Yes exports every
// record of the library but serials and analytics; a school keeps those with a copy there.
TEST_F(ExportacionQRVRun, TodaLaBibliotecaConPregunta)
{
    dialogosPrueba().respuestas.enqueue(q9::core::Respuesta::No);
    ParametrosExportacionQRV p = Parametros(5, u("  "));
    EXPECT_EQ(Correr(p).estado, EstadoExportacionQRV::Cancelada);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const q9::pruebas::Caja pregunta = dialogosPrueba().cajas[0];
    EXPECT_EQ(pregunta.texto, u("Has seleccionado la exportación de cualquier tipo de material,\r\nesta opción puede "
                                "tardar bastante tiempo de procesamiento\r\ndependiendo de la cantidad de información "
                                "que exista en el\r\nacervo.\r\n\r\n")
                                  + QString(37, QLatin1Char(' ')) + u("¿ Deseas continuar ?"));
    EXPECT_EQ(pregunta.botones, q9::core::Botones::SiNo);
    EXPECT_EQ(pregunta.icono, Icono::Pregunta);
    EXPECT_TRUE(pregunta.titulo.isEmpty());
    EXPECT_FALSE(iniciada);
    EXPECT_FALSE(QFile::exists(p.ruta));

    Sql(u("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha) VALUES "
          "(505, 5, 5, 16, 'A'), (506, 6, 5, 7, 'L')"));
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(q9::core::Respuesta::Si);
    const ResultadoExportacionQRV r = Correr(p);
    ASSERT_EQ(r.estado, EstadoExportacionQRV::Terminada);
    QStringList numeros = Numeros(p.ruta);
    numeros.sort();
    EXPECT_EQ(numeros, (QStringList{u("1"), u("2"), u("3"), u("6")}));
    EXPECT_EQ(r.exportadas, 4);
    EXPECT_EQ(r.fallidas, 0);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(dialogosPrueba().cajas[1].titulo, u("Resultado de la exportación a formato QRV"));
    EXPECT_EQ(dialogosPrueba().cajas[1].texto,
              u("Se exportaron satisfactoriamente '4' fichas.\r\nSe dejaron fuera '2' fichas de la biblioteca por su "
                "tipo de material\r\n(\"Cualquier tipo de material\" no incluye: 15 - Recursos Continuos (1), 16 - "
                "Analíticas (1))."));
    EXPECT_EQ(dialogosPrueba().cajas[1].icono, Icono::Informacion);
    EXPECT_TRUE(log.startsWith(Encabezado(u("5 - Biblioteca"), u("Cualquier tipo de material"))));
    EXPECT_TRUE(log.endsWith(u("\t4 ficha(s) exportadas con éxito.\r\n\t0 ficha(s) no se exportaron.\r\n\t2 ficha(s) "
                               "de la biblioteca se dejaron fuera por su tipo de material, que \"Cualquier tipo de "
                               "material\" no incluye: 15 - Recursos Continuos (1), 16 - Analíticas (1).\r\nFin de la "
                               "exportación.\r\n")
                             + Asteriscos));

    // A school: only the record with a copy of that school.
    dialogosPrueba().Limpiar();
    p.idescuela = 51;
    p.ejemplares = true;
    EXPECT_EQ(Correr(p).exportadas, 1);
    EXPECT_EQ(Numeros(p.ruta), QStringList{u("2")});
}

// "Cualquier tipo de material" leaves out serials, analytics and records without a type:
// the log and the result box say how many of each, of the library or of the library and
// the chosen school; when nothing else is left, the box that says so tells them too. A
// chosen type or a typed list leaves nothing out in silence.
TEST_F(ExportacionQRVRun, CualquierTipoDiceCuantasDejaFuera)
{
    Sql(u("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha) VALUES "
          "(505, 5, 5, 16, 'A'), (506, 6, 5, 16, 'A'), (507, 7, 5, NULL, 'L');"
          "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, idescuela, idcoleccion, "
          "ejemplar, idtipomaterial) VALUES (505, 5, 'AN5', 5, 51, 1, 1, 16), (506, 6, 'AN6', 5, 31, 1, 1, 16)"));
    const QString pie = u("\t3 ficha(s) exportadas con éxito.\r\n\t0 ficha(s) no se exportaron.\r\n\t4 ficha(s) de la "
                          "biblioteca se dejaron fuera por su tipo de material, que \"Cualquier tipo de material\" no "
                          "incluye: 15 - Recursos Continuos (1), 16 - Analíticas (2), sin tipo de material (1).\r\nFin "
                          "de la exportación.\r\n")
                        + Asteriscos;
    dialogosPrueba().respuestas.enqueue(q9::core::Respuesta::Si);
    ParametrosExportacionQRV p = Parametros(5, QString());
    ResultadoExportacionQRV r = Correr(p);
    ASSERT_EQ(r.estado, EstadoExportacionQRV::Terminada);
    EXPECT_EQ(r.exportadas, 3);
    EXPECT_EQ(r.fallidas, 0);
    EXPECT_EQ(r.fueraDeSeleccion, 4);
    EXPECT_TRUE(log.endsWith(pie)) << qPrintable(log);
    EXPECT_EQ(dialogosPrueba().Textos().value(1),
              u("Se exportaron satisfactoriamente '3' fichas.\r\nSe dejaron fuera '4' fichas de la biblioteca por su "
                "tipo de material\r\n(\"Cualquier tipo de material\" no incluye: 15 - Recursos Continuos (1), 16 - "
                "Analíticas (2), sin tipo de material (1))."));

    // With a school: those with a copy there.
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(q9::core::Respuesta::Si);
    p.idescuela = 51;
    r = Correr(p);
    EXPECT_EQ(r.exportadas, 1);
    EXPECT_EQ(r.fueraDeSeleccion, 1);
    EXPECT_EQ(
        dialogosPrueba().Textos().value(1),
        u("Se exportaron satisfactoriamente '1' fichas.\r\nSe dejaron fuera '1' fichas de la biblioteca y la "
          "escuela por su tipo de material\r\n(\"Cualquier tipo de material\" no incluye: 16 - Analíticas (1))."));
    EXPECT_TRUE(log.contains(u("\t1 ficha(s) de la biblioteca y la escuela se dejaron fuera por su tipo de material")));

    // Nothing but a left-out record of the school: the box of no records says it.
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(q9::core::Respuesta::Si);
    p.idescuela = 31;
    EXPECT_EQ(Correr(p).estado, EstadoExportacionQRV::SinFichas);
    EXPECT_EQ(dialogosPrueba().Textos().value(1),
              u("No se encontraron fichas con los parametros seleccionados\r\nSe dejaron fuera '1' fichas de la "
                "biblioteca y la escuela por su tipo de material\r\n(\"Cualquier tipo de material\" no incluye: 16 - "
                "Analíticas (1))."));

    // A chosen type, and a typed list: nothing left out.
    for (const QString &lista : {QString(), u("1-3")}) {
        dialogosPrueba().Limpiar();
        p = Parametros(5, lista);
        p.posicionTipo = 1;
        p.idtipomaterial = 1;
        r = Correr(p);
        EXPECT_EQ(r.exportadas, 3) << qPrintable(lista);
        EXPECT_EQ(r.fueraDeSeleccion, 0);
        EXPECT_FALSE(log.contains(u("se dejaron fuera")));
        EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("Se exportaron satisfactoriamente '3' fichas.")});
    }
}

// Placeholder rows left by an earlier version's saves are neither listed, written, reported
// as failures nor counted among the records left out by their type.
TEST_F(ExportacionQRVRun, TodaLaBibliotecaSinFichasTemporales)
{
    SembrarBibliotecasConTemporales();
    struct Caso {
        qint32 biblioteca;
        QStringList numeros;
    };
    for (const Caso &c : {Caso{8, {u("1")}}, Caso{9, {u("1"), u("2"), u("3"), u("4"), u("5"), u("6")}}}) {
        // "Cualquier tipo de material" (0) and no entry chosen (-1).
        for (const qint32 posicion : {0, -1}) {
            dialogosPrueba().Limpiar();
            dialogosPrueba().respuestas.enqueue(q9::core::Respuesta::Si);
            ParametrosExportacionQRV p = Parametros(c.biblioteca, QString());
            p.posicionTipo = posicion;
            const ResultadoExportacionQRV r = Correr(p);
            ASSERT_EQ(r.estado, EstadoExportacionQRV::Terminada) << c.biblioteca << " " << posicion;
            EXPECT_EQ(r.exportadas, c.numeros.size()) << c.biblioteca << " " << posicion;
            EXPECT_EQ(r.fallidas, 0) << qPrintable(log);
            EXPECT_EQ(r.fueraDeSeleccion, 0) << c.biblioteca << " " << posicion;
            QStringList numeros = Numeros(p.ruta);
            numeros.sort();
            EXPECT_EQ(numeros, c.numeros);
            EXPECT_FALSE(log.contains(u("-10"))) << qPrintable(log);
            EXPECT_EQ(dialogosPrueba().Textos().value(1),
                      QStringLiteral("Se exportaron satisfactoriamente '%1' fichas.").arg(c.numeros.size()));
        }
    }
}

// A book and a serial with the same number both leave when no entry is chosen; "Cualquier
// tipo de material" writes the book and counts the serial among those it leaves out.
TEST_F(ExportacionQRVRun, UnNumeroDeDosTiposSaleConCadaFicha)
{
    SembrarNumeroDeDosTipos();
    for (const qint32 posicion : {-1, 0}) {
        dialogosPrueba().Limpiar();
        dialogosPrueba().respuestas.enqueue(q9::core::Respuesta::Si);
        ParametrosExportacionQRV p = Parametros(10, QString());
        p.posicionTipo = posicion;
        const ResultadoExportacionQRV r = Correr(p);
        ASSERT_EQ(r.estado, EstadoExportacionQRV::Terminada) << posicion;
        EXPECT_EQ(r.exportadas, posicion < 0 ? 2 : 1) << posicion;
        EXPECT_EQ(r.fallidas, 0) << qPrintable(log);
        EXPECT_EQ(r.fueraDeSeleccion, posicion < 0 ? 0 : 1) << posicion;
        EXPECT_EQ(Numeros(p.ruta), posicion < 0 ? (QStringList{u("1"), u("1")}) : QStringList{u("1")}) << posicion;
    }
}

// A typed list runs in its own order; numbers the library lacks are logged and counted.
TEST_F(ExportacionQRVRun, ListaEnSuOrdenYFichasNoLocalizadas)
{
    ParametrosExportacionQRV p = Parametros(5, u("1,2,3-5,8"));
    ResultadoExportacionQRV r = Correr(p, 2);
    ASSERT_EQ(r.estado, EstadoExportacionQRV::Terminada);
    EXPECT_EQ(Numeros(p.ruta), (QStringList{u("1"), u("2"), u("3"), u("4")}));
    EXPECT_EQ(r.exportadas, 4);
    EXPECT_EQ(r.fallidas, 2);
    EXPECT_EQ(avances.last(), (std::array<int, 3>{6, 1, 6}));

    dialogosPrueba().Limpiar();
    p = Parametros(3, u("9,1"));
    p.textoBiblioteca = u("3 - Sur");
    r = Correr(p);
    EXPECT_EQ(r.exportadas, 1);
    EXPECT_EQ(r.fallidas, 1);
    EXPECT_EQ(log, Encabezado(u("3 - Sur"), u("Cualquier tipo de material"))
                       + u("--- La ficha '9' no fue localizada para la bib. '3', por lo que no se exportó!!!\r\n"
                           "+Procesando la ficha '1' de la Bib '3'\r\n"
                           " - Ficha '1' exportada correctamente\r\n"
                           "\t1 ficha(s) exportadas con éxito.\r\n\t1 ficha(s) no se exportaron.\r\n"
                           "Fin de la exportación.\r\n")
                       + Asteriscos);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("Se exportaron satisfactoriamente '1' fichas,\r\nmientras que '1' fichas no pudieron ser "
                "exportadas.\r\nVea detalles en registro de errores."));

    // Nothing found at all: the file is still made anew, empty.
    Escribir(Ruta(u("vacio.qrv")), "previo");
    p = Parametros(3, u("8,9"), u("vacio.qrv"));
    r = Correr(p);
    EXPECT_EQ(r.estado, EstadoExportacionQRV::Terminada);
    EXPECT_EQ(r.fallidas, 2);
    EXPECT_TRUE(QFile::exists(p.ruta));
    EXPECT_EQ(Leer(p.ruta), QByteArray());
}

// With one record the bar runs from 1 to 2.
TEST_F(ExportacionQRVRun, UnaFichaBarraDeUnoADos)
{
    ASSERT_EQ(Correr(Parametros(5, u("2"))).exportadas, 1);
    ASSERT_FALSE(avances.isEmpty());
    for (const auto &a : avances) {
        EXPECT_EQ(a[1], 1);
        EXPECT_EQ(a[2], 2);
        EXPECT_EQ(a[0], 1);
    }
}

// A record that cannot be loaded is logged as not exported and counted; the record
// before it is not written twice. Here a copy row names a record that is gone.
TEST_F(ExportacionQRVRun, FichaQueNoSeCarga)
{
    Sql(u("INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, idescuela, idcoleccion, "
          "ejemplar) VALUES (999, 9, 'H9', 5, 51, 1, 1)"));
    ParametrosExportacionQRV p = Parametros(5, u("2,9"));
    p.ejemplares = true;
    const ResultadoExportacionQRV r = Correr(p);
    EXPECT_EQ(r.exportadas, 1);
    EXPECT_EQ(r.fallidas, 1);
    EXPECT_TRUE(log.contains(u("+Procesando la ficha '9' de la Bib '5'\r\n --- error: Ficha '9' no se pudo exportar"
                               "\r\n\tNo se pudo cargar la ficha (idficha 999)\r\n")))
        << qPrintable(log);
    EXPECT_EQ(Numeros(p.ruta), QStringList{u("2")});

    // The copies cannot be read: every record of the batch fails with the reason.
    Sql(u("ALTER TABLE adquis.financiamientos RENAME TO financiamientos_x"));
    const ResultadoExportacionQRV r2 = Correr(Parametros(5, u("1,2")));
    EXPECT_EQ(r2.exportadas, 0);
    EXPECT_EQ(r2.fallidas, 2);
    EXPECT_EQ(log.count(u(" no se pudo exportar\r\n\tOcurrio el error: 91 (2),")), 2) << qPrintable(log);
    EXPECT_EQ(Numeros(Ruta(u("s.qrv"))), QStringList());
}

// A target that cannot be written: the box, the log line, and an earlier file kept.
TEST_F(ExportacionQRVRun, DestinoQueNoSePuedeEscribir)
{
    // The target's place is a folder.
    ParametrosExportacionQRV p = Parametros(5, u("1"), u("carpeta.qrv"));
    ASSERT_TRUE(QDir().mkpath(p.ruta));
    ResultadoExportacionQRV r = Correr(p);
    EXPECT_EQ(r.estado, EstadoExportacionQRV::NoEscrito);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(u("No se pudo escribir el archivo '") + p.ruta + u("': ")));
    EXPECT_GT(dialogosPrueba().cajas[0].texto.size(), (u("No se pudo escribir el archivo '") + p.ruta + u("': ")).size());
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Critico);
    EXPECT_TRUE(log.contains(dialogosPrueba().cajas[0].texto));

    // The write fails midway (a file size limit): the earlier file stays whole.
    dialogosPrueba().Limpiar();
    p = Parametros(5, u("1,2,3"), u("previo.qrv"));
    Escribir(p.ruta, "previo");
    ASSERT_TRUE(ConTopeDeArchivo([&] { r = Correr(p); }));
    EXPECT_EQ(r.estado, EstadoExportacionQRV::NoEscrito);
    EXPECT_EQ(Leer(p.ruta), QByteArray("previo"));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{u("Error")});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u("previo.qrv")});
}

// The batch load gives what the single-record load gives for what the writer reads, the
// copies arrays cell by cell included, for monographs, a serial and a record without copies.
TEST_F(ExportacionQRVRun, LoteIgualQueUnoAUno)
{
    Sql(u("UPDATE analisis.fichas SET fechacaptura = '2024-01-31 14:05:09' WHERE idficha IN (501, 502);"
          "INSERT INTO adquis.financiamientos (idfinanciamiento, nombre) VALUES (7, ' Fondo ');"
          "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, fechaingreso, idbiblioteca, idescuela, "
          "idcoleccion, accesible, ejemplar, volumen, tomo, idtipomaterial, esmatcomp) VALUES "
          "(501, 1, 'B3', '2024-01-31', 5, 51, 1, 1, 3, '2', 1, 1, false), "
          "(501, 1, 'B1', '2024-01-31 08:30:00', 5, 51, 1, 2, 1, '1', 1, 1, true), "
          "(501, 1, 'B2', NULL, 5, NULL, 1, 1, 2, '1', 1, 1, NULL);"
          "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, idfinanciamiento, tiposoldon) "
          "VALUES (11, 'B1', 501, 7, 'S'), (12, 'B2', 501, NULL, 'D');"
          "INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num) VALUES "
          "(801, 5, 504, 2001, 3, 4), (802, 5, 504, 2002, 1, 1);"
          "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, idholding) VALUES "
          "(511, 11, 5, 16, 'A', 801), (512, 12, 5, 16, 'A', 801);"
          "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, revanio, revvol, revnum, "
          "revejemplar, idholding, idtipomaterial) VALUES (504, 4, 'R1', 5, 2001, 3, 4, 1, 801, 15), "
          "(504, 4, 'R2', 5, 2002, 1, 1, 1, 802, 15);"));
    const QVector<qint32> ids{501, 504, 503, 502, 999, 501};
    for (const char *tpm : {"0", "1"}) {
        SCOPED_TRACE(tpm);
        q9::core::config().EjemplaresConTipoMaterial = QString::fromLatin1(tpm);
        QVector<q9::records::DatosFicha> unoAUno(ids.size());
        for (qsizetype i = 0; i < ids.size(); ++i)
            q9::records::CargarFicha(ids[i], unoAUno[i]);
        for (const int tamano : {1, 4, 100}) {
            SCOPED_TRACE(tamano);
            for (qsizetype i = 0; i < ids.size(); i += tamano) {
                QVector<q9::records::DatosFicha> lote;
                QString error;
                ASSERT_TRUE(CargaFichasLoteConEjemplares(ids.mid(i, tamano), lote, error)) << qPrintable(error);
                for (qsizetype k = 0; k < lote.size(); ++k) {
                    const q9::records::DatosFicha &a = unoAUno[i + k], &b = lote[k];
                    SCOPED_TRACE(ids[i + k]);
                    EXPECT_EQ(b.ficha_no, a.ficha_no);
                    EXPECT_EQ(b.idtipomaterial, a.idtipomaterial);
                    EXPECT_EQ(b.datosfijos, a.datosfijos);
                    EXPECT_EQ(b.fecha1, a.fecha1);
                    EXPECT_EQ(b.fechaficha, a.fechaficha);
                    EXPECT_EQ(b.fechacaptura, a.fechacaptura);
                    EXPECT_EQ(b.idholding, a.idholding);
                    EXPECT_EQ(b.numejemplares, a.numejemplares);
                    ASSERT_EQ(b.ejemplares.Columnas(), a.ejemplares.Columnas());
                    ASSERT_EQ(b.ejemplares.Filas(), a.ejemplares.Filas());
                    if (!a.ejemplares.EsArreglo())
                        continue;
                    for (int c = 0; c < a.ejemplares.Columnas(); ++c)
                        for (int f = 0; f < a.ejemplares.Filas(); ++f)
                            EXPECT_EQ(b.ejemplares.Celda(c, f), a.ejemplares.Celda(c, f)) << c << "," << f;
                    ASSERT_EQ(b.etiquetas.Filas(), a.etiquetas.Filas());
                    for (int c = 0; c < 8; ++c)
                        EXPECT_EQ(b.etiquetas[c], a.etiquetas[c]) << c;
                    // What the writer makes of both.
                    QBuffer ba, bb;
                    ba.open(QIODevice::WriteOnly);
                    bb.open(QIODevice::WriteOnly);
                    QString ea, eb;
                    EXPECT_EQ(generaQRV(b, 5, bb, eb), generaQRV(a, 5, ba, ea));
                    EXPECT_EQ(bb.data(), ba.data());
                    EXPECT_EQ(eb, ea);
                }
            }
        }
        EXPECT_EQ(unoAUno[0].numejemplares, 3);
        EXPECT_EQ(unoAUno[1].numejemplares, 2);
        EXPECT_EQ(unoAUno[2].ejemplares.Texto(0, 0), q9::records::MarcaSinEjemplares);
    }
}

// The file a run writes for a seeded record with a copy, line by line.
TEST_F(ExportacionQRVRun, ContenidoDelArchivo)
{
    q9::core::config().EjemplaresConTipoMaterial = u("1");
    Sql(u("UPDATE analisis.fichas SET fechacaptura = '2024-02-29 08:07:06' WHERE idficha = 502;"
          "UPDATE analisis.ejemplares SET fechaingreso = '2024-03-01 10:11:12', accesible = 1, volumen = '3', "
          "esmatcomp = false WHERE idficha = 502;"
          "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, contenido, "
          "jerarquia, posicion) VALUES (502, 500, NULL, NULL, 'a', 'Uno / dos € ☃ Tatsusaburō ☃', 1, 1), "
          "(502, 35, NULL, NULL, 'a', 'no listada', 1, 1);"));
    const ParametrosExportacionQRV p = Parametros(5, u("2"));
    ASSERT_EQ(Correr(p).exportadas, 1);
    const QByteArray datos = Leer(p.ruta);
    const QStringList lineas = q9::core::DesdeWindows1252(datos).split(u("\r\n"));
    ASSERT_EQ(lineas.size(), 17) << datos.constData();
    EXPECT_EQ(lineas.mid(0, 3), (QStringList{u("VVV}9.0 [{11}]"), u("001}2"), u("003}MX-QUIRVA")}));
    EXPECT_TRUE(lineas[3].startsWith(u("008}"))) << qPrintable(lineas[3]);
    EXPECT_EQ(lineas[3].size(), 44);
    // A record without a 040 of its own gets the export's, a line like every field's.
    EXPECT_EQ(lineas.mid(4),
              (QStringList{u("040}##^aMX-QUIRVA"), u("100}1#^aNúñez, José"), u("245}10^aCanción dos^cJosé Núñez."),
                           u("500}##^aUno \\ dos € ? Tatsusabur? ?"), u("650}#4^aEducación"),
                           u("650}#4^aNiños^xHistoria"),
                           u("008}") + Fijos(u("2005")), u("FFF}20240229 08:07:06"),
                           u("AAA}A1|5||000003|1|51|1|01/03/2024 10:11:12|No"), u("TPM}1"), u("###}2"), u("{}"),
                           QString()}));
    EXPECT_FALSE(datos.contains('\n' + QByteArray("\n")));
    // The log keeps its line for the record and names the record and what it lost.
    EXPECT_TRUE(log.contains(u(" - Ficha '2' exportada correctamente\r\n\tFicha '2': 3 caracter(es) sin equivalente en "
                               "Windows-1252, escrito(s) como \"?\": ☃ ō\r\n")))
        << qPrintable(log);
}
