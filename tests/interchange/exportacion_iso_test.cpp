// The ISO 2709 export run: its refusals, the modes, the log and the summary, the control
// fields, both encodings read back by yaz-marcdump, records loaded in batches against the
// single-record load, and a target that cannot be written.
#include "exportacion_prueba.h"

#include "core/codificacion.h"
#include "interchange/escritura_iso.h"
#include "interchange/exportacion_iso.h"
#include "interchange/fichas_lote.h"
#include "interchange/seleccion_exportar.h"
#include "records/carga.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;

namespace {

// Test texts carry accents, so each literal is decoded as UTF-8 before it is compared with or
// passed to the exporter.
QString u(const char *s) { return QString::fromUtf8(s); }

// Adds to the seeded database a way to run one export and keep what its callbacks reported. The
// three fields describe the latest Correr only, so a test that runs twice must check them before
// the second call.
class ExportacionRun : public q9::pruebas::ExportacionBD {
protected:
    QString log;
    // Counts the calls to AlRegistro, not the lines of text: one call may carry many lines.
    int envios = 0;
    bool iniciada = false;

    // Base parameters, in list mode for library 5, which a test then alters field by field.
    // Whatever is not set here keeps the default of ParametrosExportacion.
    ParametrosExportacion Lista(const QString &lista, const QString &archivo = u("salida.mrc"))
    {
        ParametrosExportacion p;
        p.modo = ModoExportacion::Lista;
        p.idbiblioteca = 5;
        p.lista = lista;
        p.ruta = Ruta(archivo);
        return p;
    }

    // Each run uses a new ExportacionISO, so nothing held in the object passes from one run to the
    // next. The default batch of 500 is larger than the lists used here, so a test that wants to
    // cross a batch end must pass a smaller `lote`.
    ResultadoExportacion Correr(const ParametrosExportacion &p, int lote = 500)
    {
        log.clear();
        envios = 0;
        iniciada = false;
        ExportacionISO e;
        e.TamanoLote = lote;
        e.AlIniciar = [this] { iniciada = true; };
        // Clearing drops the text but not `envios`, so the count covers the whole run while `log`
        // holds only what came after the last clear.
        e.AlLimpiarRegistro = [this] { log.clear(); };
        e.AlRegistro = [this](const QString &t) {
            log += t;
            ++envios;
        };
        return e.Ejecutar(p);
    }

    // The records `ids` each loaded with CargarFicha and written, with each one's error text.
    static QByteArray UnaPorUna(const QVector<qint32> &ids, CodificacionISO cod, QStringList &errores)
    {
        // One buffer takes all the records, so the result is their concatenation in the order of
        // `ids`, the same form the batch tests build.
        QBuffer uno;
        uno.open(QIODevice::WriteOnly);
        for (const qint32 id : ids) {
            q9::records::DatosFicha f;
            // The result of the load is not looked at: generaISO is called for an id without a
            // record too, so `errores` gets exactly one entry per id and can be compared by
            // position.
            q9::records::CargarFicha(id, f);
            QString error;
            generaISO(f, 5, uno, error, u("MX-QUIRVA"), cod);
            errores << error;
        }
        return uno.data();
    }
};

}  // namespace

// Refusals: each box, and the target left as it was.
TEST_F(ExportacionRun, Rechazos)
{
    struct Caso {
        ModoExportacion modo;
        qint32 biblioteca;
        const char *lista;
        EstadoExportacion estado;
        const char *titulo;
        const char *texto;
    };
    // The near-equal inputs end in different places. "3-1", "2.5-4" and three blanks stop as
    // ErrorLista, while "abc" and the empty string are Rechazada with titles of their own. The two
    // texts for an empty list also differ by an accent ("vacia", "vacía"), and both are compared
    // exactly.
    const Caso casos[] = {
        {ModoExportacion::Lista, 5, "3-1", EstadoExportacion::ErrorLista, "Error en la lista de fichas a exportar",
         "error en limites de rango, el limite inferior es mayor que limite sup. LI:3/ LS:1"},
        {ModoExportacion::Lista, 5, "2.5-4", EstadoExportacion::ErrorLista, "Error en la lista de fichas a exportar",
         "el limite inferior debe ser un valor entero: 2.5"},
        {ModoExportacion::Lista, 5, "1-2-3", EstadoExportacion::ErrorLista, "Error en la lista de fichas a exportar",
         "El numero de elementos para formar los limites del rango es inapropiado, n: 2"},
        {ModoExportacion::Lista, 5, "   ", EstadoExportacion::ErrorLista, "Error en la lista de fichas a exportar",
         "La lista de fichas esta vacia"},
        {ModoExportacion::Lista, 5, "abc", EstadoExportacion::Rechazada, "Error en la lista de fichas",
         "La lista de fichas esta vacía"},
        {ModoExportacion::Lista, 5, "", EstadoExportacion::Rechazada, "Faltan las fichas!",
         "Es necesario especificar un rango o listado de fichas a exportar."},
        {ModoExportacion::Lista, 0, "1", EstadoExportacion::FaltaBiblioteca, "Falta la biblioteca",
         "Debe seleccionar una biblioteca de la lista"},
        {ModoExportacion::Marcadas, 0, "", EstadoExportacion::Rechazada, "Nada que exportar!",
         "No hay fichas marcadas disponibles"},
        {ModoExportacion::Todas, 3, "", EstadoExportacion::Rechazada, "No hay fichas a exportar! ",
         "No se localizaron fichas a exportar con estos criterios seleccionados.\r\nPor favor verifique su "
         "selección y reintente de nuevo."},
    };
    const QString ruta = Ruta(u("previo.mrc"));
    {
        // The inner block closes the file before the first run, so the buffered "previo" is on
        // disk when the exporter meets it.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previo");
    }
    for (const Caso &c : casos) {
        // The boxes are counted per case, so those of the previous case must go first.
        dialogosPrueba().Limpiar();
        ParametrosExportacion p = Lista(u(c.lista), u("previo.mrc"));
        p.modo = c.modo;
        p.idbiblioteca = c.biblioteca;
        if (c.modo == ModoExportacion::Todas)
            p.idtipomaterial = 16;  // library 3 holds no analytic
        const ResultadoExportacion r = Correr(p);
        EXPECT_EQ(r.estado, c.estado) << c.lista;
        // The all-records mode asks for confirmation before it looks for records, so its refusal
        // is the second box; the other modes show just one. That is why the checks below read the
        // last box.
        ASSERT_EQ(dialogosPrueba().cajas.size(), c.modo == ModoExportacion::Todas ? 2 : 1) << c.lista;
        EXPECT_EQ(dialogosPrueba().cajas.last().titulo, u(c.titulo));
        EXPECT_EQ(dialogosPrueba().cajas.last().texto, u(c.texto));
        EXPECT_EQ(Leer(ruta), QByteArray("previo")) << c.lista;
    }
    // No target, and the question of the all-records mode answered No.
    dialogosPrueba().Limpiar();
    ParametrosExportacion p = Lista(u("1"));
    p.ruta.clear();
    EXPECT_EQ(Correr(p).estado, EstadoExportacion::FaltaArchivo);
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{u("Falta el nombre del archivo de salida")});
    dialogosPrueba().Limpiar();
    // The answer has to be in the queue before Correr, since the question is asked and answered
    // inside the run.
    dialogosPrueba().respuestas.enqueue(q9::core::Respuesta::No);
    p = Lista(QString());
    p.modo = ModoExportacion::Todas;
    EXPECT_EQ(Correr(p).estado, EstadoExportacion::Cancelada);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("Has seleccionado la exportación todas las fichas disponibles del\r\nacervo, esta opción puede "
                "tardar bastante tiempo de procesmiento\r\ndependiendo de la cantidad de información que exista en "
                "el acervo.\r\n\r\n")
                  + QString(40, QLatin1Char(' ')) + u("¿ Deseas continuar ?"));
    // Correr resets the flag, so this speaks of the cancelled run alone: a No at the question
    // comes before AlIniciar. The file check covers both runs above, as neither may create the
    // default target.
    EXPECT_FALSE(iniciada);
    EXPECT_FALSE(QFile::exists(Ruta(u("salida.mrc"))));
}

// "1,abc,3" exports 1 and 3; the log lists each step; the control fields carry the code.
TEST_F(ExportacionRun, ListaConUnaFichaInexistente)
{
    // The middle element is not a number, yet it does not stop the run: it is counted as failed,
    // so 2 exported and 1 failed add up to the three elements of the list.
    ParametrosExportacion p = Lista(u("1,abc,3"));
    p.idcoleccion = 0;
    const ResultadoExportacion r = Correr(p);
    ASSERT_EQ(r.estado, EstadoExportacion::Terminada);
    EXPECT_EQ(r.exportadas, 2);
    EXPECT_EQ(r.fallidas, 1);
    EXPECT_EQ(r.resumen, u("Se exportaron satisfactoriamente '2' fichas,\r\nmientras que '1' fichas no pudieron ser "
                           "exportadas.\r\nVea registro de errores."));
    // The whole log is compared, which fixes the order: the encoding first, then the elements in
    // list order, then the result heading and the same summary that the run returns. With
    // collection 0 the not-found line names only the library.
    EXPECT_EQ(log, u("Codificación del archivo: UTF-8 (cabecera/09 \"a\")\r\n"
                     "+Procesando la ficha '1'\r\n -Ficha '1' exportada correctamente\r\n"
                     "--- La ficha 'abc' no fue localizada para la bib. 5, por lo que no puede ser exportada!!!\r\n"
                     "+Procesando la ficha '3'\r\n -Ficha '3' exportada correctamente\r\n"
                     "+++++++ -- Resultado de la conversión -- ++++++++\r\n")
                       + r.resumen);
    EXPECT_LE(envios, 4);  // the log goes out in a few pieces, not a line at a time
    const QString ruta = p.ruta;
    // An empty answer means that both the strict and the plain read had no complaint. A tool that
    // does not start or finish gives a text instead, so it fails the check rather than passing it.
    EXPECT_EQ(QuejasYaz(ruta), QByteArray());
    EXPECT_EQ(Numeros(ruta), (QStringList{u("1"), u("3")}));
    const QByteArray datos = Leer(ruta);
    // 0x1E ends a field in ISO 2709, so the code between two of them is a whole control field
    // without indicators. One per record gives 2. Lista sets no institution code, so this is the
    // default one.
    EXPECT_EQ(datos.count("\x1e" "MX-QUIRVA\x1e"), 2);   // 003
    // The literal is split after \x1f because the next letter, "a", is also a hexadecimal digit
    // and would be read as part of the escape.
    EXPECT_EQ(datos.count("  \x1f" "aMX-QUIRVA\x1e"), 2);  // 040 with "#": blank indicators

    // The filters and a collection: only the record with a copy there is found.
    p.idcoleccion = 1;
    // The range covers numbers 1, 2 and 3, but only record 502 (number 2) has a copy in collection
    // 1, so one is exported and the log now names the collection for the others.
    p.lista = u("1-3");
    EXPECT_EQ(Correr(p).exportadas, 1);
    EXPECT_TRUE(log.contains(u("--- La ficha '1' no fue localizada para la bib. 5, de la Colec.1, por lo que no "
                               "puede ser exportada!!!")));
}

// The option is an index, not the character itself: 1 writes two blanks and 2 writes two
// underscores. Searching for the indicators together with subcampo "a" and the code ties them to
// the field that carries the code; as a single record is exported, each count is 1.
TEST_F(ExportacionRun, IndicadorNuloYCodigoDeInstitucion)
{
    for (const auto &[indice, bytes] : {std::pair{1, QByteArray("  ")}, std::pair{2, QByteArray("__")}}) {
        ParametrosExportacion p = Lista(u("2"));
        p.indicadorNulo = indice;
        p.codigoInstitucion = u("MX-PRUEBA");
        ASSERT_EQ(Correr(p).exportadas, 1);
        const QByteArray datos = Leer(p.ruta);
        EXPECT_EQ(datos.count("\x1e" "MX-PRUEBA\x1e"), 1);
        EXPECT_EQ(datos.count(bytes + "\x1f" "aMX-PRUEBA\x1e"), 1) << indice;
    }
}

// Marks in two libraries export under their own; a mark whose record is gone is an error line.
TEST_F(ExportacionRun, FichasMarcadas)
{
    // The arguments are the record's id, its library and its number. The first two marks match
    // seeded rows; 999 matches none, and its error line below names the mark's number, 9.
    q9::search::marcarFichas(301, 3, 1);
    q9::search::marcarFichas(502, 5, 2);
    q9::search::marcarFichas(999, 5, 9);
    ParametrosExportacion p = Lista(QString());
    p.modo = ModoExportacion::Marcadas;
    // Library 0 is refused in list mode but accepted here, because each mark brings its own
    // library.
    p.idbiblioteca = 0;
    const ResultadoExportacion r = Correr(p);
    ASSERT_EQ(r.estado, EstadoExportacion::Terminada);
    EXPECT_EQ(r.exportadas, 2);
    EXPECT_TRUE(log.contains(u(" --- error: Ficha '9' no se pudo exportar\r\n\t[generaISO] El numero id de la ficha "
                               "no era valido\r\n")));
    EXPECT_TRUE(r.resumen.endsWith(u("Vea registro de errores.")));
    EXPECT_EQ(QuejasYaz(p.ruta), QByteArray());
    EXPECT_EQ(Numeros(p.ruta), (QStringList{u("1"), u("2")}));
    // Number 1 exists in libraries 3 and 5, so the number alone would not tell them apart. This
    // title belongs to record 301 and shows that the mark's library was used.
    EXPECT_TRUE(Leer(p.ruta).contains("Sur uno"));
}

// The id-file mode: each id's record with its own number in the log; no file loaded
// writes an empty target.
TEST_F(ExportacionRun, ArchivoDeIds)
{
    ParametrosExportacion p = Lista(QString());
    p.modo = ModoExportacion::Archivo;
    // Only the total goes into the parameters; the ids themselves stay with the interchange
    // session's loaded list. The total counts 888888 too, which has no record and becomes the one
    // failure.
    p.totalIdsArchivo = CargaListaIdFichas(u("503\r\n501\r\n888888\r\n"), 3);
    ResultadoExportacion r = Correr(p);
    EXPECT_EQ(r.exportadas, 2);
    EXPECT_EQ(r.fallidas, 1);
    EXPECT_EQ(QuejasYaz(p.ruta), QByteArray());
    // The records come out in the order of the id file (503, then 501), not sorted by id or
    // number.
    EXPECT_EQ(Numeros(p.ruta), (QStringList{u("3"), u("1")}));
    EXPECT_TRUE(log.contains(u("+Procesando la ficha '3'")));
    // An id without a record is named by its id.
    EXPECT_TRUE(log.contains(u(" --- error: Ficha 'idficha 888888' no se pudo exportar")));

    // The target still holds the two records of the run above, so reading it empty afterwards
    // shows that the old content was replaced.
    p.totalIdsArchivo = 0;
    r = Correr(p);
    EXPECT_EQ(r.estado, EstadoExportacion::Terminada);
    EXPECT_EQ(r.resumen, u("Se exportaron satisfactoriamente '0' fichas."));
    // Leer returns an empty array for a missing file as well, so the existence has to be checked
    // apart.
    EXPECT_TRUE(QFile::exists(p.ruta));
    EXPECT_EQ(Leer(p.ruta), QByteArray());
}

// The all-records mode; a ".iso" name writes code page 850, any other UTF-8; yaz-marcdump
// reads both cleanly and the accents come back; no byte-order mark.
TEST_F(ExportacionRun, TodasEnAmbasCodificaciones)
{
    for (const char *nombre : {"todas.iso", "todas.ISO", "todas.mrc"}) {
        ParametrosExportacion p = Lista(QString(), u(nombre));
        p.modo = ModoExportacion::Todas;
        // Library 5 has four records and 504 is a serial title (type 15), which leaves the three
        // expected below.
        p.idtipomaterial = 0;  // no serial titles
        dialogosPrueba().Limpiar();
        const ResultadoExportacion r = Correr(p);
        ASSERT_EQ(r.estado, EstadoExportacion::Terminada) << nombre;
        EXPECT_EQ(r.exportadas, 3);
        EXPECT_EQ(r.resumen, u("Se exportaron satisfactoriamente '3' fichas."));
        const bool cp850 = CodificacionDeRuta(p.ruta) == CodificacionISO::Cp850;
        // endsWith is case-sensitive by default, so "todas.ISO" is expected in UTF-8 just like
        // "todas.mrc"; only the lower-case extension selects code page 850.
        EXPECT_EQ(cp850, QString::fromLatin1(nombre).endsWith(u(".iso")));
        EXPECT_TRUE(log.startsWith(cp850 ? u("Codificación del archivo: página de códigos 850")
                                         : u("Codificación del archivo: UTF-8")));
        const QByteArray datos = Leer(p.ruta);
        // The leader takes 24 bytes, and its position 9 is read below: "a" marks Unicode, a blank
        // any other character set.
        ASSERT_GT(datos.size(), 24);
        EXPECT_FALSE(datos.startsWith("\xEF\xBB\xBF") || datos.startsWith("\xFF\xFE"));
        EXPECT_EQ(datos[9], cp850 ? ' ' : 'a');
        EXPECT_EQ(QuejasYaz(p.ruta), QByteArray()) << nombre;
        QStringList numeros = Numeros(p.ruta);
        numeros.sort();
        EXPECT_EQ(numeros, (QStringList{u("1"), u("2"), u("3")}));
        QString texto;
        if (cp850) {
            // The line form keeps the record's own bytes, so code page 850 output is converted to
            // UTF-8 before the accented texts can be compared.
            QProcess iconv;
            iconv.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("yaz-marcdump -o line '")
                                                                         + p.ruta
                                                                         + QStringLiteral("' | iconv -f cp850 -t utf-8")});
            ASSERT_TRUE(iconv.waitForFinished(60000));
            texto = QString::fromUtf8(iconv.readAllStandardOutput());
        } else {
            texto = QString::fromUtf8(q9::pruebas::marc::YazMarcdump({u("-o"), u("line"), p.ruta}));
        }
        for (const char *acento : {"Título uno", "Canción dos", "Árbol tres", "Núñez, José", "Educación", "Niños"})
            EXPECT_TRUE(texto.contains(u(acento))) << nombre << " " << acento;
    }
}

// Placeholder rows left by an earlier version's saves are neither counted, listed, written
// nor reported: a whole library's export writes each real record, and its count is theirs.
TEST_F(ExportacionRun, TodasSinFichasTemporales)
{
    // The rows go to libraries 8 and 9, so the counts that other tests expect of libraries 3 and 5
    // do not change.
    SembrarBibliotecasConTemporales();
    struct Caso {
        qint32 biblioteca;
        QStringList numeros;
    };
    for (const Caso &c : {Caso{8, {u("1")}}, Caso{9, {u("1"), u("2"), u("3"), u("4"), u("5"), u("6")}}}) {
        // The real records are all of type 1, so the three filters must give the same count. In
        // library 9, letting the placeholders in would give 8 for type -1 (a book and a serial
        // more) and 7 for types 0 and 1.
        for (const qint32 tipo : {-1, 0, 1}) {
            const QString contexto = QStringLiteral("bib. %1, tipo %2").arg(c.biblioteca).arg(tipo);
            // The count and the list take the same records.
            EXPECT_EQ(Valor(SQLFichasBiblioteca(u("C"), c.biblioteca, 0, 0, tipo)).toLongLong(), c.numeros.size())
                << qPrintable(contexto);
            // The list query is wrapped so that the database counts its rows, which can then be
            // compared with the count query for the same filters.
            EXPECT_EQ(
                Valor(u("SELECT count(*) FROM (") + SQLFichasBiblioteca(u("L"), c.biblioteca, 0, 0, tipo) + u(") l"))
                    .toLongLong(),
                c.numeros.size())
                << qPrintable(contexto);
            ParametrosExportacion p = Lista(QString(), u("todas.mrc"));
            p.modo = ModoExportacion::Todas;
            p.idbiblioteca = c.biblioteca;
            p.idtipomaterial = tipo;
            dialogosPrueba().Limpiar();
            const ResultadoExportacion r = Correr(p);
            ASSERT_EQ(r.estado, EstadoExportacion::Terminada) << qPrintable(contexto);
            EXPECT_EQ(r.exportadas, c.numeros.size()) << qPrintable(contexto);
            EXPECT_EQ(r.fallidas, 0) << qPrintable(contexto) << qPrintable(log);
            EXPECT_EQ(r.resumen, QStringLiteral("Se exportaron satisfactoriamente '%1' fichas.").arg(c.numeros.size()));
            EXPECT_EQ(QuejasYaz(p.ruta), QByteArray()) << qPrintable(contexto);
            QStringList numeros = Numeros(p.ruta);
            numeros.sort();
            EXPECT_EQ(numeros, c.numeros) << qPrintable(contexto);
            // The placeholder numbers are -1049 and -1003, so this prefix finds either of them in
            // the log.
            EXPECT_FALSE(log.contains(u("-10"))) << qPrintable(log);
            EXPECT_FALSE(Leer(p.ruta).contains("tempT"));
        }
    }
}

// Two records of one library with the same number (a book and a serial) both leave in a
// whole library's export of any type; a type that takes one of them writes that one.
TEST_F(ExportacionRun, UnNumeroDeDosTiposSaleConCadaFicha)
{
    SembrarNumeroDeDosTipos();
    struct Caso {
        qint32 tipo;
        QStringList titulos;
    };
    // Type -1 takes both records, 0 leaves out the serial, and 15 takes only the serial.
    for (const Caso &c :
         {Caso{-1, {u("Libro uno"), u("Revista uno")}}, Caso{0, {u("Libro uno")}}, Caso{15, {u("Revista uno")}}}) {
        EXPECT_EQ(Valor(SQLFichasBiblioteca(u("C"), 10, 0, 0, c.tipo)).toLongLong(), c.titulos.size()) << c.tipo;
        ParametrosExportacion p = Lista(QString(), u("dos_tipos.mrc"));
        p.modo = ModoExportacion::Todas;
        p.idbiblioteca = 10;
        p.idtipomaterial = c.tipo;
        dialogosPrueba().Limpiar();
        const ResultadoExportacion r = Correr(p);
        ASSERT_EQ(r.estado, EstadoExportacion::Terminada) << c.tipo;
        EXPECT_EQ(r.exportadas, c.titulos.size()) << c.tipo;
        EXPECT_EQ(r.fallidas, 0) << qPrintable(log);
        EXPECT_EQ(QuejasYaz(p.ruta), QByteArray()) << c.tipo;
        const QString texto = QString::fromUtf8(q9::pruebas::marc::YazMarcdump({u("-o"), u("line"), p.ruta}));
        // Both titles are looked for in each case, the one that must be absent too. The number of
        // exported records alone would also be right if one record were written twice in place of
        // the other.
        for (const QString &titulo : {u("Libro uno"), u("Revista uno")})
            EXPECT_EQ(texto.contains(titulo), c.titulos.contains(titulo)) << c.tipo << " " << qPrintable(titulo);
    }
}

// Records loaded in batches write the same bytes as each record loaded on its own.
TEST_F(ExportacionRun, LotesComoLaCargaDeUnaFicha)
{
    // The note has a quote, a backslash and a question mark, which must come through as they are.
    // The 700 rows have marks of the form @@id...! that stand for an authority's text: 77 is
    // inserted here, while 78 is not inserted by this test.
    Sql(u("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, contenido, "
          "jerarquia, posicion) VALUES (503, 500, NULL, NULL, 'a', 'Nota con '' y \\ y ?', 1, 1), "
          "(503, 20, NULL, NULL, 'a', '968-1234', 1, 1);"
          "INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla) VALUES (77, 'García Márquez, Gabriel', "
          "'a');"
          "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, contenido, "
          "idlink, tabla, jerarquia, posicion) VALUES (502, 700, '1', NULL, 'a', '@@77a!', 77, 'a', 1, 1), "
          "(502, 700, '1', NULL, 'e', 'Antes @@78a! después', 78, 'a', 1, 2)"));
    // The last id has no record, and 301 and 307 belong to library 3 although 5 is passed to
    // generaISO. The seven ids make seven batches of 1, batches of 3, 3 and 1, or a single one.
    const QVector<qint32> ids{501, 502, 503, 504, 301, 307, 999};
    for (const CodificacionISO cod : {CodificacionISO::Cp850, CodificacionISO::Utf8}) {
        QStringList erroresUno, erroresLote;
        const QByteArray uno = UnaPorUna(ids, cod, erroresUno);
        for (const int tamano : {1, 3, 500}) {
            QBuffer lote;
            lote.open(QIODevice::WriteOnly);
            erroresLote.clear();
            for (qsizetype i = 0; i < ids.size(); i += tamano) {
                QVector<q9::records::DatosFicha> fichas;
                QString error;
                ASSERT_TRUE(CargaFichasLote(ids.mid(i, tamano), fichas, error)) << qPrintable(error);
                for (const q9::records::DatosFicha &f : fichas) {
                    error.clear();
                    generaISO(f, 5, lote, error, u("MX-QUIRVA"), cod);
                    erroresLote << error;
                }
            }
            EXPECT_EQ(lote.data(), uno) << tamano;
            // The lists match only if the batch loader keeps a place for the id without a record;
            // dropping it would make this list shorter.
            EXPECT_EQ(erroresLote, erroresUno);
        }
        // Equal bytes would also result if both loads lost the same text, so the content is
        // checked directly as well.
        EXPECT_TRUE(uno.contains("Nota con ' y \\ y ?"));
        EXPECT_TRUE(uno.contains(cod == CodificacionISO::Utf8 ? QByteArray("García Márquez, Gabriel")
                                                                     : q9::core::ACp850(u("García Márquez, Gabriel"))));
    }
    // The run across batch ends gives the same file as in one batch.
    ParametrosExportacion p = Lista(u("4,3,2,1"));
    // With batches of 3 the list splits into 4, 3, 2 and then 1. Both runs write to the same path,
    // so the first file must be read before the second run replaces it.
    Correr(p, 3);
    const QByteArray enLotes = Leer(p.ruta);
    Correr(p, 500);
    EXPECT_EQ(Leer(p.ruta), enLotes);
    EXPECT_EQ(Numeros(p.ruta), (QStringList{u("4"), u("3"), u("2"), u("1")}));
}

// Records read straight from the batch query's rows (the run's loader, the next batch
// asked for while one is written) write the same bytes and errors as each record loaded on
// its own, for the rows the shortcut takes and those it leaves to the text path.
TEST_F(ExportacionRun, LotesEnCrudoComoLaCargaDeUnaFicha)
{
    Sql(u("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, titulo) "
          "VALUES (530, 30, 5, 1, 'L', 'CAT', 'a'), (531, 31, 5, 1, 'L', 'CAT', 'b');"
          "INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla) VALUES (78, 'Gómez, Ana', 'a');"
          "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, contenido, "
          "idlink, tabla, jerarquia, posicion) VALUES "
          "(504, 500, NULL, NULL, 'a', E'Con CR LF\r\ndentro y al final\r\n\r\n', NULL, NULL, 1, 1),"
          "(504, 500, NULL, NULL, 'a', '   espacios a los lados   ', NULL, NULL, 2, 1),"
          "(504, 500, NULL, NULL, 'a', '    ', NULL, NULL, 3, 1),"
          "(504, 500, NULL, NULL, 'a', NULL, NULL, NULL, 4, 1),"
          "(504, 500, NULL, NULL, 'a', E'\r\n  \r\n', NULL, NULL, 5, 1),"
          "(504, 500, '#', '1', NULL, 'Sin código', NULL, NULL, 6, 1),"
          "(504, 246, 'é', ' ', 'a', 'Indicador no ASCII', NULL, NULL, 1, 1),"
          "(504, 246, '3', '0', 'ñ', 'Código no ASCII', NULL, NULL, 2, 1),"
          "(504, 650, NULL, '4', 'a', E'Kanji 漢, emoji 😀, nbsp\u00A0y\u2003fin\u00A0', NULL, NULL, 3, 1),"
          "(504, 650, NULL, '4', 'a', E'\uFEFFcon marca de orden', NULL, NULL, 3, 2),"
          "(504, 650, NULL, '4', 'x', 'Posición que no crece', NULL, NULL, 3, 1),"
          "(504, 650, NULL, '4', 'z', 'Sin jerarquía', NULL, NULL, NULL, NULL),"
          "(504, 856, '4', '0', 'u', 'C:\\docs\\a.pdf', NULL, NULL, 1, 1),"
          "(504, 856, '4', '0', 'z', 'Nota del enlace', NULL, NULL, 1, 2),"
          "(504, NULL, NULL, NULL, 'a', 'Sin etiqueta', NULL, NULL, 1, 1),"
          "(504, 700, '1', NULL, 'a', 'Vínculo @@78a! y texto', 78, 'a', 1, 1),"
          "(530, 245, '1', '0', 'a', 'Título', NULL, NULL, 1, 1),"
          "(530, 500, NULL, NULL, 'a', E'Con separador \x1e dentro', NULL, NULL, 1, 1)"));
    // 502 comes twice: with batches of 3 it falls in the first and the fourth, with 500 in the
    // same one. It must be written both times. Position 4, checked below, is record 530.
    const QVector<qint32> ids{501, 502, 503, 504, 530, 531, 301, 307, 999, 502};
    for (const CodificacionISO cod : {CodificacionISO::Cp850, CodificacionISO::Utf8}) {
        QStringList erroresUno, erroresLote;
        const QByteArray uno = UnaPorUna(ids, cod, erroresUno);
        // A 0x1E inside the text would end the field early for a reader, so the record is refused
        // with an error that names the field.
        EXPECT_TRUE(erroresUno[4].startsWith(u("[EscribeRegistroISO] El campo 500"))) << qPrintable(erroresUno[4]);
        for (const int tamano : {1, 3, 500}) {
            QBuffer lote;
            lote.open(QIODevice::WriteOnly);
            erroresLote.clear();
            LotesISO lotes;
            // Toma hands over a batch asked for earlier, so the first Pide has to come before the
            // loop.
            lotes.Pide(ids.mid(0, tamano));
            for (qsizetype i = 0; i < ids.size(); i += tamano) {
                QVector<FichaCruda> crudas;
                QVector<q9::records::DatosFicha> cargadas;
                QString error;
                ASSERT_TRUE(lotes.Toma(crudas, cargadas, error)) << qPrintable(error);
                // One entry per id is expected, including 999 without a record and the repeated
                // 502; otherwise the errors could not be matched by position.
                ASSERT_EQ(crudas.size(), ids.mid(i, tamano).size());
                EXPECT_TRUE(cargadas.isEmpty());
                // Nothing is requested after the last batch. With size 3, the turn at 6 asks for
                // the one id left (9 < 10) and the turn at 9 asks for none.
                if (i + tamano < ids.size())
                    lotes.Pide(ids.mid(i + tamano, tamano));
                // Another statement while the next batch is on its way takes nothing of it.
                long cuenta = 0;
                q9::core::Recordset rs = q9::core::ExecuteSQLrs(u("SELECT 41 + 1"), cuenta, error);
                ASSERT_TRUE(rs.valido() && !rs.Eof());
                EXPECT_EQ(rs.Campo(0).toInt(), 42);
                // Called with a batch pending and, on the last turn, with none. In neither case
                // may it disturb `crudas`, which is written only afterwards.
                lotes.Atiende();
                for (const FichaCruda &f : crudas) {
                    error.clear();
                    generaISO(f, 5, lote, error, u("MX-QUIRVA"), cod);
                    erroresLote << error;
                }
            }
            EXPECT_EQ(lote.data(), uno) << tamano;
            EXPECT_EQ(erroresLote, erroresUno);
        }
        QFile archivo(Ruta(u("crudo.mrc")));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(uno);
        // yaz-marcdump is another process, so the buffered bytes must reach the disk first. A
        // refused record that left part of itself in the stream would show up in this strict read.
        archivo.close();
        EXPECT_EQ(QuejasYaz(archivo.fileName()), QByteArray());
    }
}

// A target that cannot be written is reported, and an earlier file stays.
TEST_F(ExportacionRun, DestinoQueNoSePuedeEscribir)
{
    ParametrosExportacion p = Lista(u("1"));
    p.ruta = Ruta(u("no/existe/salida.mrc"));
    dialogosPrueba().Limpiar();
    ResultadoExportacion r = Correr(p);
    EXPECT_EQ(r.estado, EstadoExportacion::NoEscrito);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(u("No se pudo escribir el archivo '") + p.ruta + u("': ")));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, q9::core::Icono::Critico);
    EXPECT_TRUE(log.contains(u("No se pudo escribir el archivo '")));

    // A folder in the target's place: the write fails, the folder stays as it was.
    p.ruta = Ruta(u("carpeta.mrc"));
    ASSERT_TRUE(QDir().mkpath(p.ruta));
    // The temporary QFile creates an empty file and closes it at the end of the statement. With
    // something inside, the folder can be seen below to have been neither removed nor replaced.
    ASSERT_TRUE(QFile(p.ruta + u("/dentro")).open(QIODevice::WriteOnly));
    dialogosPrueba().Limpiar();
    r = Correr(p);
    EXPECT_EQ(r.estado, EstadoExportacion::NoEscrito);
    EXPECT_TRUE(QFile::exists(p.ruta + u("/dentro")));

    // The write fails as the file is closed (a file size limit): reported, and the earlier
    // file stays whole.
    p = Lista(u("1"), u("previo.mrc"));
    Escribir(p.ruta, "previo");
    dialogosPrueba().Limpiar();
    // The limit is 64 bytes, and the leader with five directory entries of record 1 already takes
    // 24 + 5 × 12 = 84. The assertion matters: if the limit could not be set, the lambda would not
    // run and `r` would still hold the NoEscrito of the run before.
    ASSERT_TRUE(ConTopeDeArchivo([&] { r = Correr(p); }));
    EXPECT_EQ(r.estado, EstadoExportacion::NoEscrito);
    EXPECT_EQ(Leer(p.ruta), QByteArray("previo"));
}
