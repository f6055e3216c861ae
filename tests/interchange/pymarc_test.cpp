// The reader over the sample files of tests/data/marc, checked against
// yaz-marcdump where it is installed.
#include "herramientas_marc.h"
#include "interchange/cadena_marc.h"
#include "interchange/fijos008.h"
#include "interchange/iso2709.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>

using namespace q9::interchange;
using namespace q9::pruebas::marc;
using q9::pruebas::dialogosPrueba;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

QStringList archivosDePrueba()
{
    const QDir dir(CarpetaPymarc());
    QStringList r;
    for (const QString &f : dir.entryList({QStringLiteral("*.dat"), QStringLiteral("*.mrc")}, QDir::Files, QDir::Name))
        r << dir.filePath(f);
    return r;
}

struct Leido {
    bool resultado = false;
    QString mensaje;
    QStringList avisos;  // the reader's notes
    QStringList cajas;   // boxes shown: none
    QStringList cadenas;
    QList<QByteArray> lideres;
};

Leido leer(const QString &ruta)
{
    Leido r;
    dialogosPrueba().Limpiar();
    Archivo a;
    a.ElArChIvO = ruta;
    bool completo = true;
    r.resultado = a.ProcesarArchivo(r.mensaje, completo);
    for (qint32 i = 0; i < a.NumeroRegistros(); ++i) {
        QString m;
        r.cadenas << a.GeneraEtiquetasMARC(i, m);
        r.lideres << a.RegistroX(i)->cabecera().Datos_cabecera();
    }
    r.avisos = a.Avisos();
    r.cajas = dialogosPrueba().Textos();
    return r;
}

// Our fields of one record in yaz-marcdump's line form, by tag, each tag's occurrences in order.
QMap<QString, QStringList> lineasPropias(const QString &cadena)
{
    QString c = cadena;
    RellenaVectorMARC(c, false);
    QMap<QString, QStringList> r;
    const auto &v = VectorMARC();
    for (int i = 1; i < v.size(); ++i) {
        if (v[i].tag <= 0)
            continue;
        const QString tag = QString::number(v[i].tag).rightJustified(3, QLatin1Char('0'));
        if (v[i].tag < 10) {
            r[tag] << tag + QLatin1Char(' ') + v[i].contenido;
            continue;
        }
        // 010 travels as a control field: its indicators are the first two characters.
        QString ind = v[i].tag == 10 ? v[i].contenido.left(2) : v[i].indicadores;
        QString datos = v[i].tag == 10 ? v[i].contenido.mid(2) : v[i].contenido;
        ind.replace(QLatin1Char('#'), QLatin1Char(' '));
        r[tag] << tag + QLatin1Char(' ') + ind + LineaSubcampos(datos);
    }
    return r;
}

// yaz-marcdump's fields of one record, each decoded the way our reader decodes a field;
// the 008 as the coded fixed fields it becomes.
QMap<QString, QStringList> lineasYaz(const RegistroYaz &reg)
{
    const bool utf8 = reg.lider.size() > 9 && reg.lider[9] == 'a';
    QMap<QString, QStringList> r;
    for (const QByteArray &linea : reg.campos) {
        const QByteArray tag = linea.left(3);
        bool numero = false;
        tag.toInt(&numero);
        // Our string has no place for letter tags; blank fields are left out.
        if (!numero || linea.mid(4).trimmed().isEmpty())
            continue;
        const QString tagTexto = QString::fromLatin1(tag);
        QString texto = detail::TextoCampo(linea.mid(4), utf8);
        if (tag == "008") {
            const QString entrada =
                (QString::fromLatin1(reg.lider.mid(5, 5)) + texto.mid(5) + QString(40, QLatin1Char(' ')))
                    .left(40)
                    .toLower();
            texto = Decodifica008MARC(entrada);
        }
        r[tagTexto] << tagTexto + QLatin1Char(' ') + texto;
    }
    return r;
}

std::string volcado(const QMap<QString, QStringList> &campos)
{
    QStringList lineas;
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        lineas += it.value();
    return lineas.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

TEST(ArchivosPymarc, SeLeenTodosSinFallar)
{
    const QStringList archivos = archivosDePrueba();
    ASSERT_GE(archivos.size(), 15) << CarpetaPymarc().toStdString();
    for (const QString &ruta : archivos) {
        SCOPED_TRACE(ruta.toStdString());
        const Leido l = leer(ruta);
        EXPECT_TRUE(l.resultado);
        EXPECT_FALSE(l.cadenas.isEmpty());
        for (const QString &c : l.cadenas) {
            EXPECT_TRUE(c.endsWith(QChar(FinRegistro)));
            QString copia = c;
            RellenaVectorMARC(copia, false);
        }
    }
}

TEST(ArchivosPymarc, ArchivosMalFormados)
{
    const QDir dir(CarpetaPymarc());
    // Eight records: the base address of the second is past the record, of the third and
    // the sixth 0 (or not a number), the fifth has a length that is not a number. The
    // first, the fourth, the empty seventh and the last are read.
    Leido malos = leer(dir.filePath(QStringLiteral("bad_records.mrc")));
    EXPECT_TRUE(malos.resultado);
    EXPECT_EQ(malos.avisos,
              (QStringList{u("Registro 2 del archivo (byte 127): la dirección base de los datos (99937) pasa del fin "
                             "del registro, de 127 bytes; no se importó."),
                           u("Registro 3 del archivo (byte 254): la dirección base de los datos del líder («00000») no "
                             "es válida; no se importó."),
                           u("Registro 5 del archivo (byte 509): la entrada 1 del directorio (etiqueta 245) no tiene "
                             "una longitud válida; no se importó."),
                           u("Registro 6 del archivo (byte 637): la dirección base de los datos del líder («f0037») no "
                             "es válida; no se importó.")}));
    EXPECT_TRUE(malos.cajas.isEmpty());
    ASSERT_EQ(malos.cadenas.size(), 4);
    const QString titulo =
        u("¦24501^aThe pragmatic programmer : \r\n^bfrom journeyman to master /\r\n^cAndrew Hunt, David Thomas.Ì");
    EXPECT_EQ(malos.cadenas[0], titulo);
    EXPECT_EQ(malos.cadenas[1], titulo);
    EXPECT_EQ(malos.cadenas[2], u("Ì"));
    EXPECT_EQ(malos.cadenas[3], titulo);

    // Blanks after the record are not a record.
    Leido indicador = leer(dir.filePath(QStringLiteral("bad_indicator.dat")));
    EXPECT_TRUE(indicador.avisos.isEmpty());
    ASSERT_EQ(indicador.cadenas.size(), 1);
    // Its first tag is "0 2", which is no whole number: the tag vector reports it.
    QString c = indicador.cadenas[0];
    RellenaVectorMARC(c, false);
    EXPECT_EQ(VectorMARC()[0].tag, -1);

    // A two-byte subfield code: the lengths run one byte short (the record is read to its
    // terminator and noted), the fields are cut by position, and the code keeps its mark.
    Leido codigo = leer(dir.filePath(QStringLiteral("bad_subfield_code.dat")));
    EXPECT_EQ(codigo.avisos, QStringList{u("Registro 1 del archivo (byte 0): la longitud declarada no coincide con el "
                                           "fin de registro; se importó.")});
    ASSERT_EQ(codigo.cadenas.size(), 1);
    EXPECT_TRUE(codigo.cadenas[0].contains(u("¦24510\r\n^áActivePerl"))) << codigo.cadenas[0].toStdString();

    Leido utf8 = leer(dir.filePath(QStringLiteral("utf8_invalid.mrc")));
    EXPECT_TRUE(utf8.avisos.isEmpty());
    ASSERT_EQ(utf8.cadenas.size(), 1);
    EXPECT_TRUE(utf8.cadenas[0].contains(u("¦245"))) << utf8.cadenas[0].toStdString();
}

TEST(ArchivosPymarc, Utf8ConYSinIndicacionEnElLider)
{
    const QDir dir(CarpetaPymarc());
    const Leido con = leer(dir.filePath(QStringLiteral("utf8_with_leader_flag.dat")));
    const Leido sin = leer(dir.filePath(QStringLiteral("utf8_without_leader_flag.dat")));
    ASSERT_EQ(con.cadenas.size(), 1);
    ASSERT_EQ(sin.cadenas.size(), 1);
    EXPECT_NE(con.cadenas[0], sin.cadenas[0]);
    // Read as UTF-8, no letter is a left-over pair of bytes.
    EXPECT_FALSE(con.cadenas[0].contains(QChar(0xC3)));
}

TEST(ArchivosPymarc, CoincidenConYazMarcdump)
{
    if (!HayYazMarcdump())
        GTEST_SKIP() << "yaz-marcdump no está instalado";
    int comparados = 0;
    for (const QString &ruta : archivosDePrueba()) {
        if (!Advertencias(ruta).isEmpty())
            continue;  // well-formed files only
        SCOPED_TRACE(ruta.toStdString());
        const QList<RegistroYaz> yaz = LeeLineasYaz(ruta);
        const Leido l = leer(ruta);
        EXPECT_TRUE(l.avisos.isEmpty());
        ASSERT_EQ(l.cadenas.size(), yaz.size());
        for (int i = 0; i < yaz.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(l.lideres[i], yaz[i].lider);
            auto propias = lineasPropias(l.cadenas[i]);
            auto deYaz = lineasYaz(yaz[i]);
            // A "^" of the data reads as a subfield mark in the internal string: such a
            // tag is left out of the comparison.
            for (const QByteArray &linea : yaz[i].campos)
                if (linea.contains('^')) {
                    propias.remove(QString::fromLatin1(linea.left(3)));
                    deYaz.remove(QString::fromLatin1(linea.left(3)));
                }
            EXPECT_EQ(volcado(propias), volcado(deYaz));
            ++comparados;
        }
    }
    EXPECT_GT(comparados, 40);
}
