// An indicator is one ASCII character. A byte that is not one in an indicator position of
// an ISO 2709 record (a letter of another coding, half of a UTF-8 letter) is read as a
// blank indicator and the record is named in the list; the field's subfields stay as they
// came. Before, the byte was read with the field's text: a letter of two bytes, or an
// accent joined to a letter, left the first subfield mark in the indicators and its code
// glued to the text, and the record grew on each export and import.
#include "fixture_importacion.h"
#include "herramientas_marc.h"
#include "registros_prueba.h"

#include "interchange/exportacion_iso.h"
#include "interchange/fichas_z3950.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>

using namespace q9;
using namespace q9::interchange;
namespace marc = q9::pruebas::marc;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Octal escapes where a hex one would run on into the next letter: \037 is the subfield
// delimiter, \342 the byte E2.
const struct Caso {
    const char *nombre;
    QByteArray lider0509;                // leader/05-09
    QByteArray tag, indicadores, resto;  // the damaged field: its indicator bytes and the rest
    const char *guardado;                // its stored rows: indicators ("#" blank) and "code=text", "|" between
    const char *byte;                    // the byte the list names
} kCasos[] = {
    {"letra UTF-8 en los dos", "nam a", "245", "\xC3\xA9", "\037aIndicador roto uno", "##a=Indicador roto uno", "C3"},
    {"letra UTF-8 que pasa del indicador", "nam a", "245", "1\xC3", "\xA9\037aIndicador roto dos",
     "1#a=Indicador roto dos", "C3"},
    {"un byte en el segundo", "nam  ", "245", "1\xE1", "\037aIndicador roto tres", "1#a=Indicador roto tres", "E1"},
    {"acento antes de un dígito", "nam  ", "245", "\3420", "\037aIndicador roto cuatro", "#0a=Indicador roto cuatro",
     "E2"},
    {"campo de materia", "nam  ", "650", " \xB0", "\037aHistoria\037xFuentes", "##a=Historia|##x=Fuentes", "B0"},
};

// The case's record: a 245 of its own when the damaged field is another.
QByteArray Registro(const Caso &c)
{
    QList<marc::Campo> campos;
    if (c.tag != "245")
        campos.append(marc::Campo{"245", "10\037aIndicador sano"});
    campos.append(marc::Campo{c.tag, c.indicadores + c.resto});
    return marc::RegistroISO(c.lider0509, campos);
}

class IndicadoresNoAscii : public pruebas::ImportacionBD {
protected:
    // The record's rows of `tag` as stored: indicators and "code=text".
    QString Filas(qint32 idficha, const QByteArray &tag)
    {
        return Valor(u("SELECT string_agg(indicador1 || indicador2 || subcampo || '=' || "
                       "trim(analisis.referenciacatalogos2(contenido, idlink, tabla)), '|' ORDER BY "
                       "idregistro) FROM analisis.etiquetasmarc WHERE idficha = %1 AND numetiqueta = %2")
                         .arg(idficha)
                         .arg(QString::fromLatin1(tag)))
            .toString();
    }
    // Every case's record of the library stored with its field's indicators blank.
    void ExpectGuardadas(qint32 biblioteca)
    {
        const QList<qint32> ids = IdsDeBiblioteca(biblioteca);
        ASSERT_EQ(ids.size(), std::size(kCasos));
        for (qsizetype i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(kCasos[i].nombre);
            EXPECT_EQ(Filas(ids[i], kCasos[i].tag), u(kCasos[i].guardado));
        }
    }
    // The library's records exported (ISO 2709) to `nombre`, as yaz-marcdump reads them: the
    // fields from 100 on of each record.
    QStringList Exporta(qint32 biblioteca, const QString &nombre)
    {
        ParametrosExportacion p;
        p.modo = ModoExportacion::Lista;
        p.idbiblioteca = biblioteca;
        p.lista = Valor(u("SELECT string_agg(ficha_no::text, ',' ORDER BY ficha_no) FROM analisis.fichas WHERE "
                          "idbiblioteca = %1")
                            .arg(biblioteca))
                      .toString();
        p.ruta = dir.filePath(nombre);
        ExportacionISO iso;
        EXPECT_EQ(iso.Ejecutar(p).exportadas, int(std::size(kCasos)));
        EXPECT_EQ(marc::Advertencias(p.ruta), QByteArray()) << qPrintable(nombre);
        QStringList registros;
        for (const marc::RegistroYaz &r : marc::LeeLineasYaz(p.ruta)) {
            QStringList campos;
            for (const QByteArray &l : r.campos)
                if (l.left(3).toInt() >= 100)
                    campos << QString::fromUtf8(l);
            registros << campos.join(u'|');
        }
        return registros;
    }
};

// Each road (ISO 2709 file, Z39.50 records) stores the cases with blank indicators and
// names every record; the export is read by yaz-marcdump without a warning, each field with
// its indicators and subfields, and its import into another library exports the same.
TEST_F(IndicadoresNoAscii, UnIndicadorNoAsciiQuedaEnBlancoYSeNombra)
{
    QByteArray datos;
    for (const Caso &c : kCasos)
        datos += Registro(c);
    const std::map<std::string, std::function<QString()>> caminos{
        {"ISO 2709",
         [&] {
             const ResultadoImportacionISO r = ImportarISO(datos);
             EXPECT_EQ(r.almacenadas, int(std::size(kCasos))) << qPrintable(r.errores);
             return r.errores;
         }},
        {"Z39.50",
         [&] {
             pruebas::dialogosPrueba().Limpiar();
             qint32 biblioteca = 5;
             EXPECT_TRUE(procesaISOcomoCadena(datos, biblioteca));
             QString textos;
             for (const pruebas::Caja &m : pruebas::dialogosPrueba().cajas)
                 textos += m.texto + u("\n");
             return textos;
         }},
    };
    for (const auto &[camino, importar] : caminos) {
        SCOPED_TRACE(camino);
        Sql(u("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;"));
        const QString lista = importar();
        ExpectGuardadas(5);
        // One line per record, naming it and its field.
        const QStringList lineas = lista.split(QRegularExpression(u("\r?\n")));
        for (qsizetype i = 0; i < qsizetype(std::size(kCasos)); ++i) {
            const Caso &c = kCasos[i];
            const QString nota = u("el campo %1 (entrada %2) trae en sus indicadores un byte que no es ASCII (%3); se "
                                   "leyó como indicador en blanco")
                                     .arg(QString::fromLatin1(c.tag))
                                     .arg(c.tag == "245" ? 1 : 2)
                                     .arg(u(c.byte));
            EXPECT_EQ(std::count_if(lineas.begin(), lineas.end(),
                                    [&](const QString &l) {
                                        return l.startsWith(u("Registro %1 del archivo").arg(i + 1))
                                               && l.contains(nota);
                                    }),
                      1)
                << c.nombre << "\n"
                << qPrintable(lista);
        }

        if (!marc::HayYazMarcdump())
            continue;
        const QStringList primera = Exporta(5, u("primera.mrc"));
        ASSERT_EQ(primera.size(), qsizetype(std::size(kCasos)));
        for (qsizetype i = 0; i < primera.size(); ++i) {
            const Caso &c = kCasos[i];
            QString campo = QString::fromLatin1(c.tag) + QLatin1Char(' ') + u(c.guardado).left(2).replace(u'#', u' ');
            for (const QString &fila : u(c.guardado).split(u'|'))
                campo += u(" $") + fila.mid(2, 1) + QLatin1Char(' ') + fila.mid(4);
            EXPECT_TRUE(primera[i].split(u'|').contains(campo)) << qPrintable(campo) << "\n" << qPrintable(primera[i]);
        }
        // A second trip: the export imported into library 3 and exported again is the same.
        Sql(u("DELETE FROM analisis.etiquetasmarc WHERE idficha IN (SELECT idficha FROM analisis.fichas WHERE "
              "idbiblioteca = 3); DELETE FROM analisis.fichas WHERE idbiblioteca = 3;"));
        QFile f(dir.filePath(u("primera.mrc")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const ResultadoImportacionISO otra = ImportarISO(f.readAll(), 3);
        EXPECT_EQ(otra.almacenadas, int(std::size(kCasos)));
        EXPECT_FALSE(otra.errores.contains(u("indicadores"))) << qPrintable(otra.errores);
        ExpectGuardadas(3);
        EXPECT_EQ(Exporta(3, u("segunda.mrc")), primera);
    }
}

// Two damaged fields of one record: one line names the first and counts the other; each
// field keeps its ASCII indicator and its subfields.
TEST(IndicadoresNoAsciiLector, UnaLineaPorRegistro)
{
    const QByteArray datos = marc::RegistroISO(
        "nam  ", {{"245", "1\341\037aUno"}, {"650", "\260 \037aDos\037xTres"}, {"700", "1 \037aCuatro"}});
    Archivo a;
    QString mensaje;
    bool completo = true;
    QByteArray copia = datos;
    ASSERT_TRUE(a.ProcesarArchivo(mensaje, completo, copia));
    // (A line on the record's coding may come too: its only bytes above 127 are these.)
    EXPECT_TRUE(
        a.Avisos().contains(u("Registro 1 del archivo (byte 0): el campo 245 (entrada 1) trae en sus indicadores "
                              "un byte que no es ASCII (E1) (y otro campo); se leyó como indicador en "
                              "blanco; se importó.")))
        << qPrintable(a.Avisos().join(QLatin1Char('\n')));
    const QString cadena = a.GeneraEtiquetasMARC(0, mensaje);
    EXPECT_TRUE(cadena.contains(u("¦2451#^aUno¦"))) << qPrintable(cadena);
    EXPECT_TRUE(cadena.contains(u("¦650##^aDos\r\n^xTres¦"))) << qPrintable(cadena);
    EXPECT_TRUE(cadena.contains(u("¦7001#^aCuatro"))) << qPrintable(cadena);
}

}  // namespace
