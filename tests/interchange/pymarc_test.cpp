// The reader over the sample files of tests/data/marc, checked against
// yaz-marcdump where it is installed; MARC-8 and its rule against code page 850.
#include "herramientas_marc.h"
#include "core/codificacion.h"
#include "core/conversion_dos.h"
#include "interchange/cadena_marc.h"
#include "interchange/fijos008.h"
#include "interchange/iso2709.h"
#include "registros_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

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
    QList<LecturaTexto> lecturas;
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
        r.lecturas << a.LecturaRegistro(i);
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
        QString ind = v[i].indicadores;
        const QString &datos = v[i].contenido;
        ind.replace(QLatin1Char('#'), QLatin1Char(' '));
        r[tag] << tag + QLatin1Char(' ') + ind + LineaSubcampos(datos);
    }
    return r;
}

// yaz-marcdump's fields of one record, each read as `lectura` says: code page 850 decoded
// from the bytes the way our reader decodes a field, MARC-8 and UTF-8 as yaz-marcdump
// decodes them to UTF-8 ("-f marc8 -t utf8"), composed; the 008 as the coded fixed fields
// it becomes.
QMap<QString, QStringList> lineasYaz(const RegistroYaz &reg, LecturaTexto lectura)
{
    QMap<QString, QStringList> r;
    for (const QByteArray &linea : reg.campos) {
        const QByteArray tag = linea.left(3);
        bool numero = false;
        tag.toInt(&numero);
        // Our string has no place for letter tags; blank fields are left out.
        if (!numero || linea.mid(4).trimmed().isEmpty())
            continue;
        const QString tagTexto = QString::fromLatin1(tag);
        QString texto = lectura == LecturaTexto::Dos
                            ? detail::TextoCampo(linea.mid(4), lectura)
                            : QString::fromUtf8(linea.mid(4)).normalized(QString::NormalizationForm_C);
        if (tag == "008") {
            texto = Decodifica008MARC(Entrada008MARC(QString::fromLatin1(reg.lider), texto));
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
    // Its first tag is "0 2", no MARC tag: the field is left out, the rest of the record kept.
    EXPECT_FALSE(indicador.cadenas[0].contains(u("9780253325525"))) << indicador.cadenas[0].toStdString();
    QString c = indicador.cadenas[0];
    RellenaVectorMARC(c, false);
    EXPECT_EQ(VectorMARC()[0].tag, 24);

    // A two-byte subfield code, in UTF-8 under a blank leader/09: the directory and the
    // record length count characters, but its bytes read every field whole too (each entry
    // after the code one byte early, each length one byte short), so the bytes are kept and
    // named; the code keeps its mark, and the record is read as UTF-8 (noted).
    Leido codigo = leer(dir.filePath(QStringLiteral("bad_subfield_code.dat")));
    const QString uno = u("Registro 1 del archivo (byte 0): ");
    EXPECT_EQ(codigo.avisos,
              (QStringList{uno + u("la longitud declarada no coincide con el fin de registro; se importó."),
                           uno + u("el directorio hace empezar el campo 260 (entrada 13) en la marca de fin de campo "
                                   "del campo anterior (y en otros 5 campos); se leyó desde el byte siguiente; se "
                                   "importó."),
                           uno + u("el directorio se queda un byte corto en el campo 245 (entrada 12) (y en otros 6 "
                                   "campos); se leyó hasta su marca de fin de campo; se importó."),
                           uno + u("la cabecera no indica UTF-8, pero sus bytes lo son; se leyó como UTF-8; se "
                                   "importó.")}));
    ASSERT_EQ(codigo.cadenas.size(), 1);
    EXPECT_TRUE(codigo.cadenas[0].contains(u("¦24510\r\n^áActivePerl with ASP and ADO /\r\n^cTobias Martinsson.¦")))
        << codigo.cadenas[0].toStdString();
    EXPECT_TRUE(codigo.cadenas[0].contains(u("¦260##^aNew York :\r\n^bJohn Wiley & Sons,\r\n^c2000.")))
        << codigo.cadenas[0].toStdString();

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
    // Leader/09 (the coding) reaches no fixed field: both read the same.
    EXPECT_EQ(con.cadenas[0], sin.cadenas[0]);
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
        const QList<RegistroYaz> decodificados = LeeLineasYaz(ruta, {u("-f"), u("marc8"), u("-t"), u("utf8")});
        const Leido l = leer(ruta);
        // UTF-8 under a blank leader/09 is read as UTF-8, and named.
        if (ruta.endsWith(u("utf8_without_leader_flag.dat")))
            EXPECT_EQ(l.avisos, QStringList{u("Registro 1 del archivo (byte 0): la cabecera no indica UTF-8, pero sus "
                                              "bytes lo son; se leyó como UTF-8; se importó.")});
        // Windows-1251 read in the code page: box-drawing signs, each record named.
        else if (ruta.endsWith(u("1251.dat")))
            EXPECT_EQ(l.avisos.filter(u("que no es texto")).size(), l.cadenas.size());
        else
            EXPECT_TRUE(l.avisos.isEmpty());
        ASSERT_EQ(l.cadenas.size(), yaz.size());
        ASSERT_EQ(decodificados.size(), yaz.size());
        for (int i = 0; i < yaz.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(l.lideres[i], yaz[i].lider);
            auto propias = lineasPropias(l.cadenas[i]);
            // yaz-marcdump decodes MARC-8 under a blank leader/09; UTF-8 bytes as they stand.
            const bool utf8SinLider = l.lecturas[i] == LecturaTexto::Utf8 && yaz[i].lider.size() > 9
                                      && yaz[i].lider[9] != 'a';
            auto deYaz = lineasYaz(l.lecturas[i] == LecturaTexto::Dos || utf8SinLider ? yaz[i] : decodificados[i],
                                   l.lecturas[i]);
            EXPECT_EQ(volcado(propias), volcado(deYaz));
            ++comparados;
        }
    }
    EXPECT_GT(comparados, 40);
}

// Each sample file is read as its bytes are: marc8.dat as MARC-8, diacritic.dat as UTF-8
// with its decomposed letter composed; a Cyrillic code page is read byte by byte, as
// before; UTF-8 without its leader flag, and a UTF-8 letter standing as a subfield code,
// as UTF-8.
TEST(ArchivosPymarc, LecturaDeCadaArchivo)
{
    const QDir dir(CarpetaPymarc());
    const struct {
        const char *archivo;
        LecturaTexto lectura;
        const char *texto;
    } casos[] = {
        {"marc8.dat", LecturaTexto::Marc8, "^aDe la solitude à la communauté."},
        {"diacritic.dat", LecturaTexto::Utf8, "Eva Hemmungs Wirtén --"},
        {"1251.dat", LecturaTexto::Dos, "¦1001#^a╚Ù³ÞÝÓ, "},
        {"utf8_without_leader_flag.dat", LecturaTexto::Utf8, "De la solitude à la communauté."},
        {"bad_subfield_code.dat", LecturaTexto::Utf8, "^áActivePerl"},
        {"marc.dat", LecturaTexto::Dos, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.archivo);
        const Leido l = leer(dir.filePath(QString::fromLatin1(c.archivo)));
        ASSERT_FALSE(l.cadenas.isEmpty());
        for (const LecturaTexto lectura : l.lecturas)
            EXPECT_EQ(lectura, c.lectura);
        if (c.texto) {
            EXPECT_TRUE(l.cadenas[0].contains(u(c.texto))) << l.cadenas[0].toStdString();
        }
    }
}

// One record with every MARC-8 set (Latin diacritics, double ones among them, and the
// special letters; Greek, Cyrillic, Hebrew, Arabic, East Asian; subscripts and
// superscripts), written by yaz-marcdump from UTF-8: every field reads as the text it was
// made from, composed, and as yaz-marcdump decodes the same file.
TEST(Marc8, CadaConjuntoComoYazMarcdump)
{
    if (!HayYazMarcdump())
        GTEST_SKIP() << "yaz-marcdump no está instalado";
    const std::pair<const char *, const char *> campos[] = {
        {"245", "10\x1F" "aDeuxième édition des Frères :\x1F"
                "bFrançais extrême, Zhiznʹ ėto teatr, Li͡udmila, n͠g, Łódź Ørsted Þór Dvořák\x1F"
                "c¿Qué? ¡Sí! ©℗ ♭ ♯"},
        {"246", "30\x1F" "aὍμηρος Ἰλιάς Ελληνικά"},
        {"247", "30\x1F" "aЖизнь это театр; Ѓ Ђ"},
        {"248", "30\x1F" "aשָׁלוֹם עברית"},
        {"249", "30\x1F" "aكتاب العربية"},
        {"250", "30\x1F" "a中国文学 日本語のかな"},
        {"500", "  \x1F" "aH₂O x² α β γ"},
    };
    // The encoder takes letters decomposed, and leaves the leader's UTF-8 flag.
    QList<Campo> utf8{{"001", "1"}};
    for (const auto &[tag, texto] : campos)
        utf8.append(Campo{tag, u(texto).normalized(QString::NormalizationForm_D).toUtf8()});
    QTemporaryDir dir;
    const QString origen = dir.filePath(u("utf8.mrc")), ruta = dir.filePath(u("marc8.mrc"));
    QFile f(origen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(RegistroISO("nam a", utf8));
    f.close();
    QByteArray marc8 = YazMarcdump({u("-f"), u("utf8"), u("-t"), u("marc8"), u("-o"), u("marc"), origen});
    ASSERT_GT(marc8.size(), 24);
    marc8[9] = ' ';
    for (const char *marca : {"\x1B(S", "\x1B(N", "\x1B(Q", "\x1B(2", "\x1B(3", "\x1B$1", "\x1B" "b", "\x1Bp", "\xEB",
                              "\xEC", "\xFA", "\xFB", "\xE9r"})
        EXPECT_TRUE(marc8.contains(marca)) << QByteArray(marca).toHex().toStdString();
    QFile g(ruta);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(marc8);
    g.close();

    const Leido l = leer(ruta);
    ASSERT_EQ(l.cadenas.size(), 1);
    EXPECT_EQ(l.lecturas[0], LecturaTexto::Marc8);
    EXPECT_TRUE(l.avisos.isEmpty()) << l.avisos.join(u("|")).toStdString();
    const std::string propias = volcado(lineasPropias(l.cadenas[0]));
    EXPECT_EQ(propias, volcado(lineasYaz(LeeLineasYaz(origen).value(0), LecturaTexto::Utf8)));
    EXPECT_EQ(propias,
              volcado(lineasYaz(LeeLineasYaz(ruta, {u("-f"), u("marc8"), u("-t"), u("utf8")}).value(0), LecturaTexto::Marc8)));
}

namespace {

// The notes and the text of one record of `lider0509` whose 245 $a holds `bytes`.
struct Uno {
    LecturaTexto lectura;
    QString titulo;
    QStringList avisos;
};

Uno unRegistro(const QByteArray &lider0509, const QByteArray &bytes)
{
    Archivo a;
    QString m;
    bool completo = true;
    EXPECT_TRUE(a.ProcesarArchivo(m, completo, RegistroISO(lider0509, {{"001", "1"}, {"245", "10\x1F" "a" + bytes}})));
    const QString c = a.GeneraEtiquetasMARC(0, m);
    const qsizetype i = c.indexOf(u("¦24510^a"));
    return {a.LecturaRegistro(0), i < 0 ? QString() : c.mid(i + 8).chopped(1), a.Avisos()};
}

}  // namespace

// The rule between MARC-8 and code page 850, record by record. Spanish text as the
// program's export writes it stays code page 850, capitals Ó and Ú before letters
// included; MARC-8 diacritics and escape sequences make MARC-8; a record with both, an
// unknown escape sequence, or UTF-8 with bytes that are not UTF-8 is read as before and
// noted with its number.
TEST(Marc8, ReglaFrenteAPaginaDeCodigos850)
{
    const auto dos = [](const char *s) { return q9::core::AWindows1252(q9::core::ConvertirANSIaDOS(u(s))); };
    const QString nota = u("Registro 1 del archivo (byte 0): ");
    const QString leido850 = u("; se leyó en la página de códigos 850; se importó.");
    const struct {
        const char *nombre;
        QByteArray lider;
        QByteArray bytes;
        LecturaTexto lectura;
        QString titulo;
        QString aviso;
    } casos[] = {
        {"850 minusculas", "nam  ", dos("Canción de cuna de Martín Núñez, pingüino, ¿qué?"), LecturaTexto::Dos,
         u("Canción de cuna de Martín Núñez, pingüino, ¿qué?"), {}},
        {"850 con letras de Windows-1252", "nam  ", dos("Le Français, Müller, crâne, pâte"), LecturaTexto::Dos,
         u("Le Franþais, Müller, crÔne, pÔte"), {}},
        {"850 solo í ó ú ñ", "nam  ", dos("Martín Núñez"), LecturaTexto::Dos, u("Martín Núñez"), {}},
        {"850 mayusculas", "nam  ", dos("ÚNICO ÓLEO Último Óscar CANCIÓN PERÚ MÁS"), LecturaTexto::Dos,
         u("ÚNICO ÓLEO Último Óscar CANCIÓN PERÚ MÁS"), {}},
        {"ascii", "nam  ", "Plain text", LecturaTexto::Dos, u("Plain text"), {}},
        {"marc8 acento", "nam  ", "Canci\xE2on, \xE9" "Capek, Dvo\xE9r\xE2" "ak, \xE1" "a la", LecturaTexto::Marc8,
         u("Canción, Čapek, Dvořák, à la"), {}},
        {"marc8 escape", "nam  ", "\x1B(NABV\x1B(B", LecturaTexto::Marc8, u("абж"), {}},
        {"marc8 y 850", "nam  ", "Canci\xE2on Mu\xE2noz \xA0", LecturaTexto::Dos, QString(),
         nota + u("tiene marcas de MARC-8, pero el byte A0 del campo 245 (posición 21) no está definido en MARC-8")
             + leido850},
        {"escape desconocido", "nam  ", "x\x1Bzy", LecturaTexto::Dos, QString(),
         nota
             + u("el campo 245 no se puede decodificar como MARC-8 desde la posición 6 (secuencia de escape o "
                 "carácter que MARC-8 no tiene)")
             + leido850},
        {"marc8 solo letras", "nam  ", "Mycen\xB5, Bj\xB2rn, \xA2RSTED, BJ\xA2RN, \xA6uvres, K\xB8r\xB8kkale",
         LecturaTexto::Marc8, u("Mycenæ, Bjørn, ØRSTED, BJØRN, Œuvres, Kırıkkale"), {}},
        // Nothing decides: MARC-8, as MARC 21 reads a blank leader/09, named with both readings.
        {"850 signos tras letras", "nam  ", dos("20 m², 3 cm³ y nº 5, don´t"), LecturaTexto::Marc8,
         u("20 mø, 3 cmđ y nð 5, donþt"),
         nota + u("el byte B2 del campo 245 (posición 9) se leyó como «ø» de MARC-8 («mø,»); en la página de códigos "
                  "850 sería «²» («m²,»); se importó.")},
        {"marc8 diacritico al final", "nam  ", "M\xE8uller\x1F" "bAnd\xE2", LecturaTexto::Marc8,
         u("Müller\r\n^bAnd\u00B4"),
         nota + u("el byte E2 del campo 245 (posición 17) es un diacrítico sin letra al final de su subcampo; se "
                  "guardó suelto («\u00B4»); se importó.")},
        {"marc8 y diacritico suelto", "nam  ", "M\xE8uller \xE2 1990", LecturaTexto::Dos, u("MÞuller Ô 1990"),
         nota + u("tiene marcas de MARC-8, pero el byte E2 del campo 245 (posición 13) es un diacrítico sin letra")
             + leido850},
        {"utf8 valido", "nam a", "Canci\xC3\xB3n", LecturaTexto::Utf8, u("Canción"), {}},
        {"utf8 invalido", "nam a", "Canci\xF3n \xC3\xA9l", LecturaTexto::Utf8, u("Canci\uFFFDn él"),
         nota + u("el líder dice UTF-8, pero el byte F3 del campo 245 (posición 10) no es UTF-8; los bytes que no son "
                  "UTF-8 se guardaron como «\uFFFD», el resto como está; se importó.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const Uno r = unRegistro(c.lider, c.bytes);
        EXPECT_EQ(r.lectura, c.lectura);
        if (!c.titulo.isNull()) {
            EXPECT_EQ(r.titulo, c.titulo);
        }
        EXPECT_EQ(r.avisos, c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
    }
}

// A first record whose leader gives the length 00000 is read to its terminator and named;
// the records after it are read as usual.
TEST(Marc8, PrimerRegistroConLongitudCero)
{
    QByteArray uno = RegistroISO("nam  ", {{"001", "1"}, {"245", "10\x1F" "aUno"}});
    const QByteArray dos = RegistroISO("nam  ", {{"001", "2"}, {"245", "10\x1F" "aDos"}});
    uno.replace(0, 5, "00000");
    Archivo a;
    QString m;
    bool completo = true;
    EXPECT_TRUE(a.ProcesarArchivo(m, completo, uno + dos));
    EXPECT_TRUE(m.isEmpty());
    ASSERT_EQ(a.NumeroRegistros(), 2);
    EXPECT_TRUE(a.GeneraEtiquetasMARC(0, m).contains(u("^aUno")));
    EXPECT_TRUE(a.GeneraEtiquetasMARC(1, m).contains(u("^aDos")));
    EXPECT_EQ(a.Avisos(), QStringList{u("Registro 1 del archivo (byte 0): la longitud del registro en el líder («00000») "
                                        "no es válida; se leyó hasta su marca de fin de registro; se importó.")});
}
