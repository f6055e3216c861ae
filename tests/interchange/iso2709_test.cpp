#include "interchange/cadena_marc.h"
#include "interchange/fijos008.h"
#include "interchange/iso2709.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"
#include "herramientas_marc.h"
#include "registros_prueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;
using q9::pruebas::marc::Campo;
using q9::pruebas::marc::CampoCrudo;
using q9::pruebas::marc::CamposLibro;
using q9::pruebas::marc::CamposNotaConSubcampo;
using q9::pruebas::marc::CaracteresEscritos;
using q9::pruebas::marc::EnCaracteres;
using q9::pruebas::marc::RegistroCrudo;
using q9::pruebas::marc::RegistroISO;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
QByteArray b(const char *s) { return QByteArray(s); }

// Reads `texto` with a fresh reader, which never shows a box: its notes are in `avisos`.
struct Lectura {
    Archivo archivo;
    bool resultado = false;
    QString mensaje;
    bool completo = true;
    QStringList avisos;

    explicit Lectura(const QByteArray &texto) { lee(texto); }
    // Through the file `ruta`, written with `texto` first.
    Lectura(const QByteArray &texto, const QString &ruta)
    {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        f.close();
        archivo.ElArChIvO = ruta;
        lee({});
    }
    void lee(const QByteArray &texto)
    {
        dialogosPrueba().Limpiar();
        resultado = archivo.ProcesarArchivo(mensaje, completo, texto);
        avisos = archivo.Avisos();
        EXPECT_TRUE(dialogosPrueba().Textos().isEmpty());
    }
    QString cadena(int n)
    {
        QString m;
        return archivo.GeneraEtiquetasMARC(n, m);
    }
};

const QByteArray kLibro = b("cam a");
const QByteArray kUnByte = b("cam  ");

QByteArray tresRegistros()
{
    return RegistroISO(kUnByte, {{"001", "1"},
                                 {"245", "10\x1F"
                                         "aUno"}})
           + RegistroISO(kUnByte, {{"001", "2"},
                                   {"245", "10\x1F"
                                           "aDos /\x1F"
                                           "cAutor."}})
           + RegistroISO(kUnByte, {{"001", "3"},
                                   {"650", " 0\x1F"
                                           "aTres"}});
}

// A book's fields as they stand in the data area, each with its terminator.
QList<CampoCrudo> camposDeLibro()
{
    return {{"001", "W14L11\x1E"},
            {"008", "200101s2020    mx            000 0 spa d\x1E"},
            {"245", "10\x1F"
                    "aTitulo del libro\x1E"},
            {"500", "  \x1F"
                    "aNota\x1E"},
            {"650", " 0\x1F"
                    "aPruebas.\x1E"}};
}

// A record read on its faults: the lines of the list it gets, and its string.
struct CasoLectura {
    const char *nombre;
    QByteArray registro;
    QStringList avisos;
    QString cadena;
};

// Reads each case followed by the record `bueno`, whose string is `cadenaBuena`: the case's
// lines and string, and the good record after it as it is.
void LeeCasos(const QList<CasoLectura> &casos, const QByteArray &bueno, const QString &cadenaBuena)
{
    for (const CasoLectura &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Lectura l(caso.registro + bueno);
        ASSERT_EQ(l.archivo.NumeroRegistros(), 2);
        EXPECT_EQ(l.avisos, caso.avisos);
        EXPECT_EQ(l.cadena(0), caso.cadena);
        EXPECT_EQ(l.cadena(1), cadenaBuena);
    }
}

// Field `campo` of `c` one byte early, on the terminator of the field before it, its length
// the field's plus `mas`.
QList<CampoCrudo> temprano(QList<CampoCrudo> c, int campo, int mas)
{
    qint64 inicio = 0;
    for (int i = 0; i < campo; ++i)
        inicio += c[i].bytes.size();
    c[campo].inicio = inicio - 1;
    c[campo].largo = c[campo].bytes.size() + mas;
    return c;
}

// The book record of `c` with its directory (and, with `lider`, its record length) in characters.
QByteArray enCaracteres(const QList<CampoCrudo> &c, bool lider = false) { return EnCaracteres(kLibro, c, lider); }

// Note k of `bytes` bytes, its terminator included.
CampoCrudo notaDe(int k, qint64 bytes)
{
    const QByteArray t = "  \x1F"
                         "aNota "
                         + QByteArray::number(k) + ' ';
    return CampoCrudo{"500", t + QByteArray(bytes - t.size() - 1, 'x') + "\x1E"};
}

// Notes from number k on, of `bytes` bytes in all, each of at most `mayor`.
QList<CampoCrudo> notasDe(int k, qint64 bytes, qint64 mayor = 9000)
{
    QList<CampoCrudo> r;
    for (; bytes > 0; bytes -= r.back().bytes.size())
        r.append(notaDe(k++, bytes > mayor && bytes < mayor + 100 ? 4000 : qMin(bytes, mayor)));
    return r;
}

// Where field `campo` of `c` stands in the data area.
qint64 bytesHasta(const QList<CampoCrudo> &c, qsizetype campo)
{
    qint64 n = 0;
    for (qsizetype i = 0; i < campo; ++i)
        n += c[i].bytes.size();
    return n;
}

// Record `r`, of `n` entries, its directory's entries in the order of `orden` (their indices).
QByteArray conEntradasEn(const QByteArray &r, qsizetype n, const QList<qsizetype> &orden)
{
    QByteArray entradas;
    for (const qsizetype i : orden)
        entradas += r.mid(24 + 12 * i, 12);
    return r.left(24) + entradas + r.mid(24 + 12 * n);
}
// The same of the record of `c`, as RegistroCrudo writes it.
QByteArray conEntradasEn(const QList<CampoCrudo> &c, const QList<qsizetype> &orden)
{
    return conEntradasEn(RegistroCrudo(kUnByte, c), c.size(), orden);
}

// The order of n entries with entry `desde` moved to `a`; the record of `c` so, and with the
// directory in reverse order.
QList<qsizetype> ordenMovido(qsizetype n, qsizetype desde, qsizetype a)
{
    QList<qsizetype> orden(n);
    std::iota(orden.begin(), orden.end(), 0);
    orden.move(desde, a);
    return orden;
}
QByteArray conEntradaMovida(const QList<CampoCrudo> &c, qsizetype desde, qsizetype a)
{
    return conEntradasEn(c, ordenMovido(c.size(), desde, a));
}
QByteArray alReves(const QList<CampoCrudo> &c)
{
    QList<qsizetype> orden(c.size());
    std::iota(orden.rbegin(), orden.rend(), 0);
    return conEntradasEn(c, orden);
}

// A record's fields, as its string holds them, in the order of their text.
QStringList camposOrdenados(QString cadena)
{
    cadena.chop(1);
    QStringList c = cadena.split(u("¦"), Qt::SkipEmptyParts);
    c.sort();
    return c;
}

QByteArray envuelto(const QByteArray &texto, int ancho, const QByteArray &salto)
{
    QByteArray r;
    for (qsizetype i = 0; i < texto.size(); i += ancho)
        r += texto.mid(i, ancho) + salto;
    return r;
}

}  // namespace

// --- record structure ----------------------------------------------------------------

TEST(Directorio, CuentaDeEntradasRedondeada)
{
    struct Caso {
        int largo;
        int entradas;
    };
    for (const Caso c :
         {Caso{0, 0}, Caso{13, 1}, Caso{25, 2}, Caso{30, 2}, Caso{42, 4}, Caso{6, 0}, Caso{7, 1}, Caso{18, 2}}) {
        directorio d;
        d.Poner_datos_ppos(QByteArray(c.largo, '0'));
        EXPECT_EQ(d.numCampos(), c.entradas) << c.largo;
    }
    directorio d;
    d.Poner_datos_ppos(b("245001200000100000500012\x1E"));
    EXPECT_EQ(d.Rotulo(0), b("245"));
    EXPECT_EQ(d.Longitud(1), b("0005"));
    EXPECT_EQ(d.Ubicacion(1), b("00012"));
    EXPECT_EQ(d.Rotulo(2), QByteArray());
    EXPECT_EQ(d.Todas_Longitudes(), (QList<QByteArray>{b("0012"), b("0005")}));
    // 42 characters: the fourth entry is made of what is left.
    d.Poner_datos_ppos(QByteArray(36, '1') + b("24500\x1E"));
    EXPECT_EQ(d.numCampos(), 4);
    EXPECT_EQ(d.Rotulo(3), b("245"));
    EXPECT_EQ(d.Longitud(3), b("00\x1E"));
    EXPECT_EQ(d.Ubicacion(3), QByteArray());
}

TEST(Registro, LargosLimiteYDireccionBase)
{
    dialogosPrueba().Limpiar();
    registro r25, r26;
    EXPECT_FALSE(r25.Datos(QByteArray(25, '0')));
    EXPECT_EQ(r25.Motivo(), u("el registro tiene solo 25 bytes, no alcanza para líder y directorio"));

    // Base address 24: no directory, no fields, no note.
    EXPECT_TRUE(r26.Datos(b("00026nam  2200024   4500\x1E\x1D")));
    EXPECT_EQ(r26.directorio().numCampos(), 0);
    EXPECT_TRUE(r26.Motivo().isEmpty());
    EXPECT_EQ(r26.cabecera().Datos_cabecera(), b("00026nam  2200024   4500"));
    EXPECT_EQ(r26.cabecera().DireccionBDx(), b("00024"));

    // Base address not a number, below 24 or past the record.
    struct Caso {
        const char *base;
        const char *motivo;
    };
    for (const Caso c :
         {Caso{"abcde", "la dirección base de los datos del líder («abcde») no es válida"},
          Caso{"00010", "la dirección base de los datos del líder («00010») no es válida"},
          // A byte that is no printable ASCII character, by its value.
          Caso{"00\x1F"
               "85",
               "la dirección base de los datos del líder («00<1F>85») no es válida"},
          Caso{"1\xC3\xA9"
               "00",
               "la dirección base de los datos del líder («1<C3><A9>00») no es válida"},
          Caso{"99937", "la dirección base de los datos (99937) pasa del fin del registro, de 44 bytes"}}) {
        registro r;
        QByteArray t = RegistroISO(kUnByte, {{"245", "10\x1F"
                                                     "aX"}});
        t.replace(12, 5, c.base);
        EXPECT_FALSE(r.Datos(t)) << c.base;
        EXPECT_EQ(r.Motivo(), u(c.motivo)) << c.base;
    }
    // The record structure never shows a box.
    EXPECT_TRUE(dialogosPrueba().Textos().isEmpty());
}

TEST(Registro, EntradasDelDirectorio)
{
    // Leader positions 20-21 do not change how the directory is read.
    QByteArray t = RegistroISO(kUnByte, {{"001", "abc"},
                                         {"245", "10\x1F"
                                                 "aTitulo"}});
    t.replace(20, 2, "99");
    registro r;
    ASSERT_TRUE(r.Datos(t));
    EXPECT_EQ(r.losdatos().Campo(0), b("abc"));
    EXPECT_EQ(r.losdatos().Campo(1), b("10\x1F"
                                       "aTitulo"));
    EXPECT_EQ(r.losdatos().Campo(2), QByteArray());

    // A length one byte short of the terminator (the 245) is read up to the terminator. Length
    // 1 on that terminator, with text after it up to a terminator that the record terminator
    // follows: the 001 is read from the byte after up to its terminator. Length 1 on a
    // terminator right after another, or on a byte that no terminator follows: an empty field.
    const auto conDirectorio = [](const QByteArray &dir, const QByteArray &datos) {
        const QByteArray lider = QByteArray::number(24 + dir.size() + datos.size()).rightJustified(5, '0') + "cam  22"
                                 + QByteArray::number(24 + dir.size()).rightJustified(5, '0') + "   4500";
        return lider + dir + datos;
    };
    const QByteArray datos = b("abcd\x1E"
                               "efgh\x1E\x1D");
    registro r2;
    ASSERT_TRUE(r2.Datos(conDirectorio(b("001000100004245000400000\x1E"), datos)));
    EXPECT_EQ(r2.losdatos().Campo(0), b("efgh"));
    EXPECT_EQ(r2.losdatos().Campo(1), b("abcd"));
    for (const auto &[dir, dat] : {std::pair{b("001000100005245000500000\x1E"), b("abcd\x1E\x1E\x1D")},
                                   std::pair{b("001000100002245000500000\x1E"), datos}}) {
        registro vacio;
        ASSERT_TRUE(vacio.Datos(conDirectorio(dir, dat)));
        EXPECT_EQ(vacio.losdatos().Campo(0), QByteArray());
        EXPECT_EQ(vacio.losdatos().Campo(1), b("abcd"));
    }

    // An entry that is corrupt or that points outside the data area makes the record
    // corrupt; the note names the entry.
    struct Caso {
        const char *directorio;
        const char *motivo;
    };
    for (const Caso c : {
             Caso{"001000100004245000000000\x1E",
                  "la entrada 2 del directorio (etiqueta 245) no tiene una longitud válida"},
             Caso{"001000100004245\xC3\xB9"
                  "0800000\x1E",
                  "la entrada 2 del directorio (etiqueta 245) no tiene una longitud válida"},
             Caso{"0010001000042450002abcde\x1E",
                  "la entrada 2 del directorio (etiqueta 245) no tiene una posición inicial válida"},
             Caso{"001000100004245000200020\x1E", "el directorio sitúa el campo 245 (entrada 2) fuera del registro"},
             // Past the record's end, with no terminator where the next field begins.
             Caso{"001000300006245001300000\x1E", "el directorio sitúa el campo 245 (entrada 2) fuera del registro"},
         }) {
        SCOPED_TRACE(c.directorio);
        registro r3;
        EXPECT_FALSE(r3.Datos(conDirectorio(c.directorio, datos)));
        EXPECT_EQ(r3.Motivo(), u(c.motivo)) << c.directorio;
        EXPECT_EQ(r3.losdatos().Num_campos(), 0);
    }
    // The last field's length past the record's end, its terminator right before the record
    // terminator: read up to it. A length past the record's end whose terminator the next field
    // follows, that field's entry (length 1) on it: each read up to its own terminator.
    registro r4;
    ASSERT_TRUE(r4.Datos(conDirectorio(b("001000100004245000800005\x1E"), datos)));
    EXPECT_EQ(r4.losdatos().Campo(1), b("efgh"));
    registro r5;
    ASSERT_TRUE(r5.Datos(conDirectorio(b("001000100004245001300000\x1E"), datos)));
    EXPECT_EQ(r5.losdatos().Campo(0), b("efgh"));
    EXPECT_EQ(r5.losdatos().Campo(1), b("abcd"));
}

// A digit of the 245's directory entry turned into another byte, at each of the nine number
// positions: the record is refused and named at every one, never stored with a field cut
// from the wrong bytes; a good record after it is read.
TEST(ProcesarArchivo, EntradaConUnByteQueNoEsCifra)
{
    const QByteArray bueno = RegistroISO(kUnByte, {{"001", "1D6"},
                                                   {"008", "200101s2020    mx            000 0 spa d"},
                                                   {"245", "10\x1F"
                                                           "aTitulo del libro"}});
    const qsizetype entrada = 24 + 2 * 12;  // the 245's entry
    ASSERT_EQ(bueno.mid(entrada, 3), b("245"));
    for (int k = 3; k < 12; ++k) {
        for (const char raro : {':', ' '}) {
            QByteArray malo = bueno;
            malo[entrada + k] = raro;
            SCOPED_TRACE(malo.mid(entrada, 12).toStdString());
            Lectura l(malo + bueno);
            ASSERT_TRUE(l.resultado);
            const char *que = k < 7 ? "una longitud válida" : "una posición inicial válida";
            EXPECT_EQ(l.avisos, QStringList{u("Registro 1 del archivo (byte 0): la entrada 3 del directorio "
                                              "(etiqueta 245) no tiene ")
                                            + u(que) + u("; no se importó.")});
            ASSERT_EQ(l.archivo.NumeroRegistros(), 1);
            EXPECT_TRUE(l.cadena(0).contains(u("^aTitulo del libro"))) << l.cadena(0).toStdString();
        }
    }
}

// A writer that leaves out a field's terminator and counts only its text: the field is read
// as before, without its last byte (an overwritten terminator looks the same), and the list
// names the record and its field; a record with no such field has no line.
TEST(ProcesarArchivo, CampoSinMarcaDeFinDeCampo)
{
    struct Dato {
        QByteArray tag, texto;
        bool conFin;
        int deMas = 0;  // bytes the directory's length gives beyond the field's
    };
    const auto registroDe = [](const QList<Dato> &campos) {
        QByteArray dir, datos;
        for (const Dato &c : campos) {
            const QByteArray d = c.texto + (c.conFin ? "\x1E" : "");
            dir += c.tag + QByteArray::number(d.size() + c.deMas).rightJustified(4, '0')
                   + QByteArray::number(datos.size()).rightJustified(5, '0');
            datos += d;
        }
        dir += '\x1E';
        datos += '\x1D';
        const qsizetype base = 24 + dir.size();
        return QByteArray::number(base + datos.size()).rightJustified(5, '0') + kUnByte + "22"
               + QByteArray::number(base).rightJustified(5, '0') + "   4500" + dir + datos;
    };
    const auto campos = [](bool titulo, bool resto) {
        return QList<Dato>{{"001", "1D6", resto},
                           {"245",
                            "10\x1F"
                            "aTitulo sin fin de campo",
                            titulo},
                           {"650",
                            " 0\x1F"
                            "aPruebas.",
                            resto}};
    };
    const QByteArray uno = registroDe(campos(false, true)), todos = registroDe(campos(false, false)),
                     bueno = registroDe(campos(true, true));
    Lectura l(uno + todos + bueno);
    ASSERT_TRUE(l.resultado);
    ASSERT_EQ(l.archivo.NumeroRegistros(), 3);
    EXPECT_EQ(
        l.avisos,
        (QStringList{u("Registro 1 del archivo (byte 0): falta la marca de fin de campo en el campo 245 (entrada "
                       "2); su último byte se leyó como esa marca y ese byte se perdió; se importó."),
                     u("Registro 2 del archivo (byte %1): falta la marca de fin de campo en el campo 001 (entrada "
                       "1) (y en otros 2 campos); su último byte se leyó como esa marca y ese byte se perdió; se "
                       "importó.")
                         .arg(uno.size())}));
    // The text stored is what it was: each such field without its last byte.
    EXPECT_EQ(l.cadena(0), u("¦0011D6¦24510^aTitulo sin fin de camp¦650#0^aPruebas.Ì"));
    EXPECT_EQ(l.cadena(1), u("¦0011D¦24510^aTitulo sin fin de camp¦650#0^aPruebasÌ"));
    EXPECT_EQ(l.cadena(2), u("¦0011D6¦24510^aTitulo sin fin de campo¦650#0^aPruebas.Ì"));

    // A terminator inside the directory, as a tag's first byte, is named by its code.
    const QByteArray datos = b("abcd\x1E"
                               "efgh\x1E\x1D");
    const QByteArray dir = b("001000500000\x1E"
                             "50000800020\x1E");
    const QByteArray roto = QByteArray::number(24 + dir.size() + datos.size()).rightJustified(5, '0') + "cam  22"
                            + QByteArray::number(24 + dir.size()).rightJustified(5, '0') + "   4500" + dir + datos;
    Lectura r(roto + bueno);
    EXPECT_EQ(r.avisos, QStringList{u("Registro 1 del archivo (byte 0): el directorio sitúa el campo <1E>50 (entrada "
                                      "2) fuera del registro; no se importó.")});

    // A length one byte short keeps its own line; a field without its terminator loses its
    // last byte (the lengths that run past a terminator: CampoMasLargoQueSuMarca).
    const auto conLargo = [&](qsizetype campo, int deMas, bool conFin = true) {
        QList<Dato> c = campos(true, true);
        c[campo].deMas = deMas;
        c[campo].conFin = conFin;
        return c;
    };
    QList<Dato> dosSinFin = campos(false, true);
    dosSinFin[2].conFin = false;
    const struct {
        const char *nombre;
        QList<Dato> campos;
        QString aviso, cadena;
    } casos[] = {
        {"un byte de menos", conLargo(1, -1),
         u("el directorio se queda un byte corto en el campo 245 (entrada 2); se leyó hasta su marca de fin de campo"),
         u("¦0011D6¦24510^aTitulo sin fin de campo¦650#0^aPruebas.Ì")},
        {"sin su marca", conLargo(1, 0, false),
         u("falta la marca de fin de campo en el campo 245 (entrada 2); su último byte se leyó como esa marca y "
           "ese byte se perdió"),
         u("¦0011D6¦24510^aTitulo sin fin de camp¦650#0^aPruebas.Ì")},
        {"dos campos sin su marca", dosSinFin,
         u("falta la marca de fin de campo en el campo 245 (entrada 2) (y en otro campo); su último byte se leyó "
           "como esa marca y ese byte se perdió"),
         u("¦0011D6¦24510^aTitulo sin fin de camp¦650#0^aPruebasÌ")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Lectura x(registroDe(caso.campos) + bueno);
        ASSERT_EQ(x.archivo.NumeroRegistros(), 2);
        EXPECT_EQ(x.avisos, caso.aviso.isEmpty() ? QStringList()
                                                 : QStringList{u("Registro 1 del archivo (byte 0): ") + caso.aviso
                                                               + u("; se importó.")});
        EXPECT_EQ(x.cadena(0), caso.cadena);
        EXPECT_EQ(x.cadena(1), l.cadena(2));
    }
}

// A record whose 245 has no terminator (its writer counted only the text) is read alike at
// 99,999 bytes and past them, where positions have five digits: the 245 without its last
// byte, named; the fields after it in their places.
TEST(ProcesarArchivo, RegistroGrandeConCampoSinMarca)
{
    // The record of `total` bytes, as writers leave one past 99,999: "99999" for its length and
    // each position cut to its last five digits.
    const auto registro = [](qsizetype total) {
        QList<std::pair<QByteArray, QByteArray>> campos{{"001", "1D6\x1E"},
                                                        {"245", "10\x1F"
                                                                "aTitulo sin fin de campo"}};
        for (int i = 0; i < 85; ++i)
            campos.append({"500", "  \x1F"
                                  "a" + QByteArray("Nota larga ").repeated(100)
                                      + "\x1E"});
        campos.emplace_back("650", " 0\x1F"
                                   "aPruebas.\x1E");
        const qsizetype base = 24 + 12 * campos.size() + 1;
        qsizetype largo = base + 1;
        for (const auto &c : campos)
            largo += c.second.size();
        campos[2].second.insert(4, QByteArray(total - largo, 'x'));
        QByteArray dir, datos;
        for (const auto &[tag, d] : campos) {
            dir += tag + QByteArray::number(d.size()).rightJustified(4, '0')
                   + QByteArray::number(datos.size() % 100000).rightJustified(5, '0');
            datos += d;
        }
        return QByteArray::number(qMin<qsizetype>(total, 99999)).rightJustified(5, '0') + kUnByte + "22"
               + QByteArray::number(base).rightJustified(5, '0') + "   4500" + dir + "\x1E" + datos + "\x1D";
    };
    const QString falta = u("falta la marca de fin de campo en el campo 245 (entrada 2); su último byte se leyó como "
                            "esa marca y ese byte se perdió");
    QString leida;
    for (const qsizetype total : {99999, 100600}) {
        SCOPED_TRACE(total);
        const QByteArray r = registro(total);
        ASSERT_EQ(r.size(), total);
        Lectura l(r + tresRegistros());
        ASSERT_EQ(l.archivo.NumeroRegistros(), 4);
        // The filler aside, both read the same fields.
        const QString cadena = l.cadena(0).remove(QLatin1Char('x'));
        EXPECT_TRUE(cadena.startsWith(u("¦0011D6¦24510^aTitulo sin fin de camp¦650#0^aPruebas.¦500##^a")))
            << cadena.left(80).toStdString();
        EXPECT_EQ(cadena.count(u("¦500##^a")), 85);
        if (leida.isEmpty())
            leida = cadena;
        EXPECT_EQ(cadena, leida);
        const QString linea = u("Registro 1 del archivo (byte 0): ") + falta + u("; se importó.");
        EXPECT_TRUE(l.avisos.contains(linea)) << l.avisos.join(u("\n")).toStdString();
        if (total < 100000) {
            EXPECT_EQ(l.avisos, QStringList{linea});
        }
    }
}

// A directory length that runs past the field's terminator, where the next field in the data
// begins right after that terminator (after the last field, the record terminator), is read
// up to the terminator, nothing after it, and named; the record is kept even where the
// length runs past the record's end. yaz-marcdump too reads such a field only to its
// terminator. A terminator inside a field whose length ends at its own is no such field.
TEST(ProcesarArchivo, CampoMasLargoQueSuMarca)
{
    const QList<CampoCrudo> campos = camposDeLibro();
    // The record with each field `i` of `deMas` given `n` bytes more in the directory.
    const auto conLargos = [&](const QList<std::pair<int, int>> &deMas, QList<CampoCrudo> c = {}) {
        if (c.isEmpty())
            c = campos;
        for (const auto &[i, n] : deMas)
            c[i].largo = c[i].bytes.size() + n;
        return RegistroCrudo(kUnByte, c);
    };
    const QByteArray bueno = RegistroCrudo(kUnByte, campos);
    const QString cadenaBuena = Lectura(bueno).cadena(0);
    ASSERT_TRUE(cadenaBuena.startsWith(u("¦001W14L11¦008"))) << cadenaBuena.toStdString();
    const auto linea = [](const char *tag, int entrada, int bytes, const char *otros = "") {
        return u("Registro 1 del archivo (byte 0): el directorio da al campo %1 (entrada %2) %3 más allá de su marca "
                 "de fin de campo%4; se leyó hasta esa marca; se importó.")
            .arg(u(tag))
            .arg(entrada)
            .arg(bytes == 1 ? u("1 byte") : u("%1 bytes").arg(bytes), u(otros));
    };
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("largo.mrc"));
    const auto yaz = [&](const QByteArray &registro) {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(registro);
        f.close();
        return q9::pruebas::marc::Advertencias(ruta);
    };

    // The 001, a middle field and the last one, by 1, 2, 5 and 9 bytes: past the record's
    // end for the last field from 2 bytes on.
    const struct {
        int campo;
        const char *tag;
    } enCampo[] = {{0, "001"}, {2, "245"}, {4, "650"}};
    for (const auto &c : enCampo) {
        for (const int n : {1, 2, 5, 9}) {
            SCOPED_TRACE(std::string(c.tag) + " +" + std::to_string(n));
            const QByteArray r = conLargos({{c.campo, n}});
            Lectura l(r + bueno);
            ASSERT_EQ(l.archivo.NumeroRegistros(), 2);
            EXPECT_EQ(l.avisos, QStringList{linea(c.tag, c.campo + 1, n)});
            EXPECT_EQ(l.cadena(0), cadenaBuena);
            EXPECT_EQ(l.cadena(1), cadenaBuena);
            const bool dentro = c.campo < 4 || n == 1;
            if (dentro && q9::pruebas::marc::HayYazMarcdump()) {
                EXPECT_TRUE(yaz(r).startsWith("Separator but not at end of field")) << yaz(r).toStdString();
            }
        }
    }

    // Several fields, and a directory whose entries are not in the data's order (the 245 and
    // the 500 swapped: the next field in the data is still the 500).
    QByteArray desordenado = conLargos({{2, 9}});
    const qsizetype e245 = 24 + 2 * 12, e500 = 24 + 3 * 12;
    const QByteArray entrada245 = desordenado.mid(e245, 12);
    desordenado.replace(e245, 12, desordenado.mid(e500, 12));
    desordenado.replace(e500, 12, entrada245);
    // A terminator inside the 245's text, its length ending at its own; and a 500 whose text
    // holds a terminator but which has none at its end (its length its text's).
    QList<CampoCrudo> dentro = campos;
    dentro[2].bytes = "10\x1F"
                      "aTitulo\x1E"
                      "del libro\x1E";
    QList<CampoCrudo> sinFin = campos;
    sinFin[3].bytes = "  \x1F"
                      "aNota\x1E"
                      "con marca";
    const QList<CasoLectura> casos{
        {"dos campos", conLargos({{2, 9}, {4, 2}}), {linea("245", 3, 9, " (y en otro campo)")}, cadenaBuena},
        {"tres campos",
         conLargos({{0, 2}, {2, 1}, {3, 5}}),
         {linea("001", 1, 2, " (y en otros 2 campos)")},
         cadenaBuena},
        {"directorio fuera de orden", desordenado, {linea("245", 4, 9)}, cadenaBuena},
        {"una marca dentro del texto", RegistroCrudo(kUnByte, dentro), {}, cadenaBuena},
        {"una marca dentro de un campo sin la suya",
         RegistroCrudo(kUnByte, sinFin),
         {u("Registro 1 del archivo (byte 0): falta la marca de fin de campo en el campo 500 (entrada 4); su último "
            "byte se leyó como esa marca y ese byte se perdió; se importó.")},
         QString(cadenaBuena).replace(u("^aNota"), u("^aNota con marc"))},
    };
    LeeCasos(casos, bueno, cadenaBuena);
}

// Past 99,999 bytes a field is placed only where a field can begin (at the data's start,
// after a terminator, or where the field before it ends) and not before the field before it,
// whatever its other places end with: a 245 without its terminator whose place 100,000
// bytes on ends on a note's terminator, and a note without its terminator whose place
// 100,000 bytes back ends on an earlier note's, are each read in their own place, without
// their last byte, and named. A field whose length runs past its terminator is read up to it
// there too.
TEST(ProcesarArchivo, RegistroGrandeSoloDondeEmpiezaUnCampo)
{
    // Notes of `bytes` bytes in all, each within the four digits of a length.
    const auto notas = [](qint64 bytes) {
        QList<CampoCrudo> r;
        while (bytes > 0) {
            const qint64 n = bytes > 2000 && bytes < 2010 ? 1000 : qMin<qint64>(bytes, 2000);
            r.append({"500", "  \x1F"
                             "a" + QByteArray(n - 5, 'x')
                                 + "\x1E"});
            bytes -= n;
        }
        return r;
    };
    const CampoCrudo c001{"001", "1D6\x1E"}, c650{"650", " 0\x1F"
                                                         "aPruebas.\x1E"};
    const auto grande = [](const QList<CampoCrudo> &c) { return RegistroCrudo(kUnByte, c); };
    const auto bytesDe = [](const QList<CampoCrudo> &c) {
        qint64 n = 0;
        for (const CampoCrudo &x : c)
            n += x.bytes.size();
        return n;
    };
    const QString nota = u("Registro 1 del archivo (byte 0): ");

    // The 245 at byte 4; a long note whose terminator stands where the 245's place
    // 100,000 bytes on ends, that place inside the note.
    const CampoCrudo sinFin245{"245", "10\x1F"
                                      "aTitulo sin fin de campo"};
    const CampoCrudo larga{"500", "  \x1F"
                                  "a" + QByteArray("abcdefghij").repeated(20)
                                      + "\x1E"};
    QList<CampoCrudo> a{c001, sinFin245};
    const qint64 finLarga = 4 + 100000 + sinFin245.bytes.size() - 1;
    a += notas(finLarga + 1 - larga.bytes.size() - bytesDe(a));
    a += QList<CampoCrudo>{larga, c650};
    ASSERT_EQ(bytesDe(a) - c650.bytes.size() - 1, finLarga);

    // An early note ending at `finTemprana`; a note without its terminator past 100,000
    // whose place 100,000 bytes back ends there.
    const CampoCrudo sinFin500{"500", "  \x1F"
                                      "aNota 15 sin fin de campo"};
    QList<CampoCrudo> b{c001,
                        {"245", "10\x1F"
                                "aTitulo\x1E"},
                        {"500", "  \x1F"
                                "aNota temprana\x1E"}};
    const qint64 finTemprana = bytesDe(b) - 1;
    b += notas(finTemprana + 100000 - sinFin500.bytes.size() + 1 - bytesDe(b));
    b += QList<CampoCrudo>{sinFin500, c650};

    // A 245 whose length runs 9 bytes past its terminator into a short note, and a last
    // field 5 bytes past the record's end; and the same record as it should be.
    QList<CampoCrudo> bien{c001,
                           {"245", "10\x1F"
                                   "aTitulo del libro\x1E"},
                           {"500", "  \x1F"
                                   "aNota\x1E"}};
    bien += notas(100500);
    bien += c650;
    QList<CampoCrudo> largos = bien;
    largos[1].largo = largos[1].bytes.size() + 9;
    largos.back().largo = largos.back().bytes.size() + 5;

    const QString cadenaBien = Lectura(grande(bien)).cadena(0);
    const struct {
        const char *nombre;
        QByteArray registro;
        QString linea, empieza;
        qsizetype notas;
    } casos[] = {
        {"245 sin su marca", grande(a),
         u("falta la marca de fin de campo en el campo 245 (entrada 2); su último byte se leyó como esa marca y ese "
           "byte se perdió"),
         u("¦0011D6¦24510^aTitulo sin fin de camp¦650#0^aPruebas.¦500##^a"), a.size() - 3},
        {"nota sin su marca", grande(b),
         u("falta la marca de fin de campo en el campo 500 (entrada %1); su último byte se leyó como esa marca y ese "
           "byte se perdió")
             .arg(b.size() - 1),
         u("¦0011D6¦24510^aTitulo¦650#0^aPruebas.¦500##^aNota temprana¦500##^a"), b.size() - 3},
        {"longitudes mas alla de la marca", grande(largos),
         u("el directorio da al campo 245 (entrada 2) 9 bytes más allá de su marca de fin de campo (y en otro "
           "campo); se leyó hasta esa marca"),
         cadenaBien, bien.size() - 3},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Lectura l(caso.registro + tresRegistros());
        ASSERT_EQ(l.archivo.NumeroRegistros(), 4);
        const QString cadena = l.cadena(0);
        EXPECT_TRUE(cadena.startsWith(caso.empieza)) << cadena.left(120).toStdString();
        EXPECT_EQ(cadena.count(u("¦500##^a")), caso.notas);
        EXPECT_TRUE(l.avisos.contains(nota + caso.linea + u("; se importó."))) << l.avisos.join(u("\n")).toStdString();
    }
    // Each note read in its own place: the one without its terminator keeps its text.
    EXPECT_TRUE(Lectura(grande(b)).cadena(0).endsWith(u("¦500##^aNota 15 sin fin de campÌ")));
    EXPECT_EQ(Lectura(grande(largos)).cadena(0), cadenaBien);
}

// A UTF-8 record whose directory counts characters, not bytes (some catalogues write it so,
// and its leader's length too): every field is read whole, where the directory read as
// characters places it, and the record is named in one line. Where the characters do not
// give every field either (a 245 one character longer), each field is read between its
// terminators, as a directory that does not match its fields; a record whose directory
// counts bytes is never read in characters.
TEST(ProcesarArchivo, DirectorioQueCuentaCaracteres)
{
    const QList<CampoCrudo> campos{{"001", "1\x1E"},
                                   {"008", "200101s1913    fr            000 0 fre d\x1E"},
                                   {"245", "10\x1F"
                                           "aÑandúes de Córdoba /\x1F"
                                           "cvon Wilé.\x1E"},
                                   {"260", "  \x1F"
                                           "aParis :\x1F"
                                           "bÉditions,\x1F"
                                           "cc1913.\x1E"},
                                   {"300", "  \x1F"
                                           "a320 p.\x1E"},
                                   {"650", " 0\x1F"
                                           "aZoología.\x1E"},
                                   {"852", "  \x1F"
                                           "aMain Library - Stacks\x1E"}};
    const QByteArray bueno = RegistroCrudo(kLibro, campos);
    const QString cadena = Lectura(bueno).cadena(0);
    ASSERT_TRUE(cadena.contains(u("^cvon Wilé."))) << cadena.toStdString();
    const QByteArray otro = RegistroISO(kLibro, {{"245", "10\x1F"
                                                         "aBien"}});
    const QString linea = u("Registro 1 del archivo (byte 0): %1; se importó.");
    const QString soloDirectorio = u("el directorio cuenta caracteres y no bytes; sus campos se leyeron enteros"),
                  conLider = u("el directorio y la longitud del registro en el líder cuentan caracteres y no bytes; "
                               "sus campos se leyeron enteros");
    // A 245 one character longer: its span no longer ends on its terminator.
    QList<CampoCrudo> uno = campos;
    uno[2].largo = CaracteresEscritos(uno[2].bytes) + 1;
    // The directory in bytes, the 245 one byte short.
    QList<CampoCrudo> corto = campos;
    corto[2].largo = corto[2].bytes.size() - 1;
    const struct {
        const char *nombre;
        QByteArray registro;
        QStringList avisos;
        QString empieza;  // the start of the string of a record read as before
    } casos[] = {
        {"directorio", enCaracteres(campos), {linea.arg(soloDirectorio)}, {}},
        {"directorio y líder", enCaracteres(campos, true), {linea.arg(conLider)}, {}},
        {"un campo no cabe",
         enCaracteres(uno),
         {linea.arg(u("el directorio no coincide con los campos desde el campo 245 (entrada 3); sus campos se "
                      "leyeron entre sus marcas de fin de campo"))},
         {}},
        {"bytes con un campo corto",
         RegistroCrudo(kLibro, corto),
         {linea.arg(u("el directorio se queda un byte corto en el campo 245 (entrada 3); se leyó hasta su marca de "
                      "fin de campo"))},
         {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        for (const bool ultimo : {false, true}) {
            Lectura l(ultimo ? otro + caso.registro : caso.registro + otro);
            ASSERT_EQ(l.archivo.NumeroRegistros(), 2);
            const int n = ultimo ? 1 : 0;
            QStringList avisos = caso.avisos;
            if (ultimo)
                avisos.replaceInStrings(u("Registro 1 del archivo (byte 0)"),
                                        u("Registro 2 del archivo (byte %1)").arg(otro.size()));
            EXPECT_EQ(l.avisos, avisos);
            if (caso.empieza.isEmpty()) {
                EXPECT_EQ(l.cadena(n), cadena);
            } else {
                EXPECT_NE(l.cadena(n), cadena);
                EXPECT_TRUE(l.cadena(n).startsWith(caso.empieza));
            }
            EXPECT_EQ(l.cadena(1 - n), u("¦24510^aBienÌ"));
            // The record structure reads the fields alike.
            const registro *r = l.archivo.RegistroX(n);
            ASSERT_NE(r, nullptr);
            if (caso.empieza.isEmpty()) {
                EXPECT_EQ(r->losdatos().Campo(6), b("  \x1F"
                                                    "aMain Library - Stacks"));
            }
        }
    }
    // A field read so is looked at in its own place: the "^" among the 650's indicators is
    // named, whatever the bytes where its entry's number falls as bytes.
    QList<CampoCrudo> raros = campos;
    raros[5].bytes = " ^\x1F"
                     "aZoología.\x1E";
    Lectura l(enCaracteres(raros));
    EXPECT_EQ(l.avisos, (QStringList{linea.arg(soloDirectorio),
                                     linea.arg(u("el campo 650 (entrada 6) trae «^» en sus indicadores; se leyó como "
                                                 "indicador en blanco"))}));
    EXPECT_EQ(l.cadena(0), Lectura(RegistroCrudo(kLibro, raros)).cadena(0));
}

// A directory length short of the field's terminator by more than one byte, the next field
// beginning right after that terminator (after the last field, the record terminator), is
// read up to the terminator and named with the count. A span short of a terminator that some
// other field's text holds, the next field not right after it, is a field without its
// terminator, as before.
TEST(ProcesarArchivo, LongitudCortaVariosBytes)
{
    QList<CampoCrudo> campos = camposDeLibro();
    campos[2].bytes = "10\x1F"
                      "aTitulo dos bytes corto\x1E";
    const QByteArray bueno = RegistroCrudo(kUnByte, campos);
    const QString cadenaBuena = Lectura(bueno).cadena(0);
    const auto corto = [&](int campo, int n) {
        QList<CampoCrudo> c = campos;
        c[campo].largo = c[campo].bytes.size() - n;
        return RegistroCrudo(kUnByte, c);
    };
    for (const auto &[campo, tag] : {std::pair{2, "245"}, std::pair{4, "650"}, std::pair{0, "001"}}) {
        for (const int n : {2, 3, 5}) {
            SCOPED_TRACE(std::string(tag) + " -" + std::to_string(n));
            Lectura l(corto(campo, n) + bueno);
            ASSERT_EQ(l.archivo.NumeroRegistros(), 2);
            EXPECT_EQ(l.avisos, QStringList{u("Registro 1 del archivo (byte 0): el directorio se queda %1 bytes corto "
                                              "en el campo %2 (entrada %3); se leyó hasta su marca de fin de campo; se "
                                              "importó.")
                                                .arg(n)
                                                .arg(u(tag))
                                                .arg(campo + 1)});
            EXPECT_EQ(l.cadena(0), cadenaBuena);
        }
    }
    // Two fields, two and five bytes short: the first named with its count.
    QList<CampoCrudo> dos = campos;
    dos[2].largo = dos[2].bytes.size() - 2;
    dos[3].largo = dos[3].bytes.size() - 5;
    Lectura l(RegistroCrudo(kUnByte, dos));
    EXPECT_EQ(l.avisos, QStringList{u("Registro 1 del archivo (byte 0): el directorio se queda 2 bytes corto en el "
                                      "campo 245 (entrada 3) (y en otro campo); se leyó hasta su marca de fin de "
                                      "campo; se importó.")});
    EXPECT_EQ(l.cadena(0), cadenaBuena);

    // A 245 whose text holds a terminator, its length ending before it: the next field does
    // not begin after that terminator, so the 245 has no terminator where it ends.
    QList<CampoCrudo> dentro = campos;
    dentro[2].bytes = "10\x1F"
                      "aTitulo\x1E"
                      "corto\x1E";
    dentro[2].largo = 8;
    Lectura x(RegistroCrudo(kUnByte, dentro));
    EXPECT_EQ(x.avisos, QStringList{u("Registro 1 del archivo (byte 0): falta la marca de fin de campo en el campo 245 "
                                      "(entrada 3); su último byte se leyó como esa marca y ese byte se perdió; se "
                                      "importó.")});
    EXPECT_TRUE(x.cadena(0).contains(u("¦24510^aTit¦"))) << x.cadena(0).toStdString();
}

// An entry that begins on the terminator of the field before it is read from the byte after,
// whatever its length: one that ends on its own terminator, one that runs past it, one short
// of it; in a small record and past 99,999 bytes, where such a field is placed there too. The
// list names it.
TEST(ProcesarArchivo, EntradaQueEmpiezaEnLaMarcaAnterior)
{
    const QList<CampoCrudo> campos = camposDeLibro();
    const QString nota = u("Registro 1 del archivo (byte 0): ");
    const auto adelantado = [](const char *tag, qint64 entrada) {
        return u("el directorio hace empezar el campo %1 (entrada %2) en la marca de fin de campo del campo anterior; "
                 "se leyó desde el byte siguiente")
            .arg(u(tag))
            .arg(entrada);
    };
    // Lengths from the entry's start: on its own terminator (one more than the field's), 4
    // bytes past it, one byte short of it (the field's own) and 3 short.
    const struct {
        int mas;
        const char *fin;  // the line of its end, with %1 for the tag and %2 for the entry
    } largos[] = {
        {1, nullptr},
        {5, "el directorio da al campo %1 (entrada %2) 4 bytes más allá de su marca de fin de campo; se leyó hasta "
            "esa marca"},
        {0, "el directorio se queda un byte corto en el campo %1 (entrada %2); se leyó hasta su marca de fin de "
            "campo"},
        {-2, "el directorio se queda 3 bytes corto en el campo %1 (entrada %2); se leyó hasta su marca de fin de "
             "campo"},
    };
    const QString cadenaBuena = Lectura(RegistroCrudo(kUnByte, campos)).cadena(0);
    for (const auto &largo : largos) {
        SCOPED_TRACE(largo.mas);
        Lectura l(RegistroCrudo(kUnByte, temprano(campos, 2, largo.mas)));
        ASSERT_EQ(l.archivo.NumeroRegistros(), 1);
        QStringList avisos{nota + adelantado("245", 3) + u("; se importó.")};
        if (largo.fin)
            avisos << nota + u(largo.fin).arg(u("245")).arg(3) + u("; se importó.");
        EXPECT_EQ(l.avisos, avisos);
        EXPECT_EQ(l.cadena(0), cadenaBuena);
    }

    // Past 99,999 bytes: a note past 100,000 one byte early, on the terminator of the note
    // before it.
    QList<CampoCrudo> grande = campos.first(4);
    while (grande.size() < 60)
        grande.append({"500", "  \x1F"
                              "a" + QByteArray(1995, 'x')
                                  + "\x1E"});
    grande.append(campos.back());
    const int k = 55;  // past 100,000
    qint64 inicioK = 0;
    for (int i = 0; i < k; ++i)
        inicioK += grande[i].bytes.size();
    ASSERT_GT(inicioK, 100000);
    grande[k].bytes = "  \x1F"
                      "aNota temprana\x1E";
    const QString cadenaGrande = Lectura(RegistroCrudo(kUnByte, grande)).cadena(0);
    ASSERT_TRUE(cadenaGrande.contains(u("¦500##^aNota temprana¦500##^axxx")));
    for (const auto &largo : largos) {
        SCOPED_TRACE(largo.mas);
        Lectura l(RegistroCrudo(kUnByte, temprano(grande, k, largo.mas)) + RegistroCrudo(kUnByte, campos));
        ASSERT_EQ(l.archivo.NumeroRegistros(), 2);
        EXPECT_TRUE(l.avisos.contains(nota + adelantado("500", k + 1) + u("; se importó.")))
            << l.avisos.join(u("\n")).toStdString();
        if (largo.fin) {
            EXPECT_TRUE(l.avisos.contains(nota + u(largo.fin).arg(u("500")).arg(k + 1) + u("; se importó.")))
                << l.avisos.join(u("\n")).toStdString();
        }
        EXPECT_EQ(l.cadena(0), cadenaGrande);
        EXPECT_EQ(l.cadena(1), cadenaBuena);
    }
}

// Past 99,999 bytes a field goes first where the field before it ends: a 245 without its
// terminator whose entry ("0083 00047") is also that of a note 100,000 bytes on, which ends
// with its terminator, is read in its own place, and the fields after it in theirs; the
// record is kept and the 245 named.
TEST(ProcesarArchivo, RegistroGrandeCampoDondeAcabaElAnterior)
{
    const CampoCrudo c001{"001", "1D6\x1E"}, c650{"650", " 0\x1F"
                                                         "aPruebas.\x1E"};
    const QByteArray titulo = "10\x1F"
                              "aTitulo sin fin de campo";
    QList<CampoCrudo> c{c001, {"245", titulo}};
    qint64 bytes = c001.bytes.size() + titulo.size();
    // Notes up to 100,000 bytes past the 245's start, in pieces a length's four digits hold.
    const qint64 hasta = c001.bytes.size() + 100000;
    while (bytes < hasta) {
        const qint64 largo = hasta - bytes > 4000 ? 2000 : hasta - bytes;
        c.append({"500", "  \x1F" + QByteArray(largo - 4, 'x') + "\x1E"});
        bytes += largo;
    }
    ASSERT_EQ(bytes, hasta);
    // The note that the 245's entry also gives, then one more and the 650.
    c.append({"500", "  \x1F"
                     "a" + QByteArray(titulo.size() - 5, 'n')
                         + "\x1E"});
    c.append(CampoCrudo{"500", "  \x1F"
                               "aUltima nota\x1E"});
    c.append(c650);
    const QByteArray r = RegistroCrudo(kUnByte, c);
    ASSERT_EQ(r.mid(24 + 12 + 3, 9), r.mid(24 + 12 * (c.size() - 3) + 3, 9));
    Lectura l(r + tresRegistros());
    ASSERT_EQ(l.archivo.NumeroRegistros(), 4);
    const QString linea = u("Registro 1 del archivo (byte 0): %1; se importó.");
    EXPECT_EQ(l.avisos,
              (QStringList{linea.arg(u("el registro tiene %1 bytes, más de los 99.999 que caben en su líder; se leyó "
                                       "hasta su marca de fin de registro")
                                         .arg(QString::number(r.size()).insert(3, QLatin1Char('.')))),
                           linea.arg(u("el registro pasa de 99.999 bytes; 3 campos que el directorio sitúa con "
                                       "posiciones de cinco cifras se leyeron en su lugar, más allá de la posición "
                                       "99.999")),
                           linea.arg(u("falta la marca de fin de campo en el campo 245 (entrada 2); su último byte se "
                                       "leyó como esa marca y ese byte se perdió"))}));
    const QString cadena = l.cadena(0);
    EXPECT_TRUE(cadena.startsWith(u("¦0011D6¦24510^aTitulo sin fin de camp¦650#0^aPruebas.¦500##"))) << cadena.left(80).toStdString();
    EXPECT_TRUE(cadena.endsWith(u("¦500##^a") + QString(titulo.size() - 5, u'n') + u("¦500##^aUltima notaÌ")));
    EXPECT_EQ(cadena.count(u("¦500##")), c.size() - 3);
}

// A field that is left out (its tag not three digits) decides nothing of its record's
// coding: a broken MARC-8 escape in it does not make a 500 "Nowak, Łukasz" of MARC-8 read as
// code page 850, and no coding line speaks of it.
TEST(ProcesarArchivo, CampoDejadoFueraNoDecideLaCodificacion)
{
    const QByteArray nota = "  \x1F"
                            "aNowak, \xA1ukasz.";
    const QByteArray roto = "  \x1F"
                            "aLocal \x1B(Zxx\x1B(B";
    Lectura l(RegistroISO(kUnByte, {{"001", "1"}, {"9X1", roto}, {"500", nota}})
              + RegistroISO(kUnByte, {{"001", "2"}, {"500", nota}}));
    ASSERT_EQ(l.archivo.NumeroRegistros(), 2);
    QStringList dejadas;
    QString m;
    const QString cadena = l.archivo.GeneraEtiquetasMARC(0, m, &dejadas);
    EXPECT_EQ(dejadas, QStringList{u("9X1")});
    EXPECT_EQ(cadena, u("¦0011¦500##^aNowak, Łukasz.Ì"));
    EXPECT_EQ(l.cadena(1), u("¦0012¦500##^aNowak, Łukasz.Ì"));
    EXPECT_EQ(l.archivo.LecturaRegistro(0), l.archivo.LecturaRegistro(1));
    for (const QString &a : l.avisos)
        EXPECT_FALSE(a.contains(u("9X1"))) << a.toStdString();

    // The same escape in a stored field still decides it.
    Lectura x(RegistroISO(kUnByte, {{"001", "1"}, {"591", roto}, {"500", nota}}));
    ASSERT_EQ(x.archivo.NumeroRegistros(), 1);
    EXPECT_NE(x.cadena(0), u("¦0011¦500##^aNowak, Łukasz.¦591##^aLocal xxÌ"));
}

// A field before an entry that begins on its terminator (one byte early): the next field in
// the data begins at the byte after that terminator, so a length short of it or past it is
// read up to it by those rules, with their lines, whatever field comes next. The same lengths
// before a field in its place, an entry one byte early after a field that ends on its
// terminator, and a length that stops short of a terminator inside the text are read as before.
TEST(ProcesarArchivo, CampoAntesDeUnaEntradaEnSuMarca)
{
    QList<CampoCrudo> campos = camposDeLibro();
    campos[2].bytes = "10\x1F"
                      "aTitulo ante una nota adelantada\x1E";
    // The 650 right after the 245.
    QList<CampoCrudo> tema = campos;
    tema.move(4, 3);
    const QByteArray bueno = RegistroCrudo(kUnByte, campos);
    const QString cadenaBuena = Lectura(bueno).cadena(0);
    ASSERT_EQ(Lectura(RegistroCrudo(kUnByte, tema)).cadena(0), cadenaBuena);
    // The 245's length `mas` bytes off its own, and, with `adelantada`, the entry after it one
    // byte early (its length one more, ending on its own terminator).
    const auto registro = [](QList<CampoCrudo> c, int mas, bool adelantada) {
        c[2].largo = c[2].bytes.size() + mas;
        return RegistroCrudo(kUnByte, adelantada ? temprano(c, 3, 1) : c);
    };
    const auto linea = [](const QString &texto) {
        return u("Registro 1 del archivo (byte 0): ") + texto + u("; se importó.");
    };
    const auto adelantado = [&](const char *tag) {
        return linea(u("el directorio hace empezar el campo %1 (entrada 4) en la marca de fin de campo del campo "
                       "anterior; se leyó desde el byte siguiente")
                         .arg(u(tag)));
    };
    const QString corto = linea(u("el directorio se queda 5 bytes corto en el campo 245 (entrada 3); se leyó hasta su "
                                  "marca de fin de campo")),
                  pasado = linea(u("el directorio da al campo 245 (entrada 3) 3 bytes más allá de su marca de fin de "
                                   "campo; se leyó hasta esa marca"));
    // A 245 whose text holds a terminator, its length ending before it.
    QList<CampoCrudo> dentro = campos;
    dentro[2].bytes = "10\x1F"
                      "aTitulo\x1E"
                      "ante una nota adelantada\x1E";
    const QList<CasoLectura> casos{
        {"5 bytes corto, nota adelantada", registro(campos, -5, true), {adelantado("500"), corto}, cadenaBuena},
        {"3 bytes más allá, tema adelantado", registro(tema, 3, true), {adelantado("650"), pasado}, cadenaBuena},
        {"3 bytes más allá, nota adelantada", registro(campos, 3, true), {adelantado("500"), pasado}, cadenaBuena},
        {"en su marca, nota adelantada", registro(campos, 0, true), {adelantado("500")}, cadenaBuena},
        {"5 bytes corto, nota en su lugar", registro(campos, -5, false), {corto}, cadenaBuena},
        {"3 bytes más allá, tema en su lugar", registro(tema, 3, false), {pasado}, cadenaBuena},
        {"una marca dentro del texto, nota adelantada",
         registro(dentro, 8 - int(dentro[2].bytes.size()), true),
         {adelantado("500"), linea(u("falta la marca de fin de campo en el campo 245 (entrada 3); su último byte se "
                                     "leyó como esa marca y ese byte se perdió"))},
         QString(cadenaBuena).replace(u("^aTitulo ante una nota adelantada"), u("^aTit"))},
    };
    LeeCasos(casos, bueno, cadenaBuena);
}

// An entry of one byte on the terminator of the field before it (245000100046: the 008's
// terminator), the field's own bytes after it up to a terminator that the next field (or the
// record terminator) follows: the field is read from the byte after up to that terminator, as
// a length short of it, and named; yaz-marcdump warns. One byte on a terminator right after
// another (an empty field), or on a terminator that the next field follows at once, is an
// empty field, stored as nothing and not named, as before.
TEST(ProcesarArchivo, EntradaDeUnByteEnLaMarcaAnterior)
{
    QList<CampoCrudo> campos = camposDeLibro();
    campos[0].bytes = "W14L1\x1E";
    campos[2].bytes = "10\x1F"
                      "aTitulo de cincuenta y seis bytes sin contar su marca\x1E";
    ASSERT_EQ(campos[2].bytes.size(), 57);
    const QByteArray bueno = RegistroCrudo(kUnByte, campos);
    const QString cadenaBuena = Lectura(bueno).cadena(0);
    const QString nota = u("Registro 1 del archivo (byte 0): ");
    const auto lineas = [&](const char *tag, int entrada, int bytes) {
        return QStringList{nota
                               + u("el directorio hace empezar el campo %1 (entrada %2) en la marca de fin de campo "
                                   "del campo anterior; se leyó desde el byte siguiente; se importó.")
                                     .arg(u(tag))
                                     .arg(entrada),
                           nota
                               + u("el directorio se queda %1 bytes corto en el campo %2 (entrada %3); se leyó hasta "
                                   "su marca de fin de campo; se importó.")
                                     .arg(bytes)
                                     .arg(u(tag))
                                     .arg(entrada)};
    };
    const QByteArray titulo = RegistroCrudo(kUnByte, temprano(campos, 2, 1 - 57));
    ASSERT_EQ(titulo.mid(24 + 2 * 12, 12), b("245000100046"));
    QList<CampoCrudo> ultimo = campos;
    ultimo[4].bytes = " 0\x1F"
                      "aPruebas de un tema.\x1E";
    const int ultimoBytes = int(ultimo[4].bytes.size());
    const QString cadenaUltimo = Lectura(RegistroCrudo(kUnByte, ultimo)).cadena(0);
    // An empty field after the 245 (its bytes a terminator alone), and an entry of one byte
    // on the 245's terminator with the 500 right after it.
    QList<CampoCrudo> vacio = campos, sinTexto = campos;
    vacio.insert(3, CampoCrudo{"590", "\x1E"});
    sinTexto.insert(3, CampoCrudo{"590", "", 1, 6 + 41 + 57 - 1});
    // The 245's text holds a terminator of its own: read to the one the 500 follows.
    QList<CampoCrudo> conMarca = campos;
    conMarca[2].bytes = "10\x1F"
                        "aTitulo con una\x1E"
                        "marca en su texto\x1E";
    const int conMarcaBytes = int(conMarca[2].bytes.size());
    const QString cadenaConMarca = Lectura(RegistroCrudo(kUnByte, conMarca)).cadena(0);
    const QList<CasoLectura> casos{
        {"el 245", titulo, lineas("245", 3, 57), cadenaBuena},
        {"una marca en el texto del 245", RegistroCrudo(kUnByte, temprano(conMarca, 2, 1 - conMarcaBytes)),
         lineas("245", 3, conMarcaBytes), cadenaConMarca},
        {"el último campo", RegistroCrudo(kUnByte, temprano(ultimo, 4, 1 - ultimoBytes)), lineas("650", 5, ultimoBytes),
         cadenaUltimo},
        {"un campo vacío", RegistroCrudo(kUnByte, vacio), {}, cadenaBuena},
        {"un byte en la marca con el campo siguiente después", RegistroCrudo(kUnByte, sinTexto), {}, cadenaBuena},
    };
    LeeCasos(casos, bueno, cadenaBuena);
    if (q9::pruebas::marc::HayYazMarcdump()) {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("temprano.mrc"));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(titulo);
        f.close();
        EXPECT_FALSE(q9::pruebas::marc::Advertencias(ruta).isEmpty());
    }
}

// Past 99,999 bytes, a directory that does not list the fields in the data's order: no two
// entries read the same bytes, each field goes where its own text lies, a field that ends with
// its terminator where its entry places it is read there, and only a field with no place at
// all refuses the record. Each record, of about 150,000 bytes, reads the fields of the same
// record listed in the data's order, with the same lines (the entry a line names aside):
// - a 3,000-byte note 100,000 bytes past the 245's end (where the first note lies, 9,000
//   bytes long), listed right after the 245;
// - notes of 5,000 bytes each, one past 100,000 listed right after the 245;
// - a 245 without its terminator listed last, with a note 100,000 bytes on whose entry is the
//   same, and without that note;
// - a 546 one byte early without its terminator before the 650, both past 100,000.
TEST(ProcesarArchivo, RegistroGrandeConDirectorioFueraDeOrden)
{
    const CampoCrudo c001{"001", "1D6\x1E"},
        c245{"245", "10\x1F"
                    "aTitulo\x1E"},
        c650{"650", " 0\x1F"
                    "aPruebas.\x1E"};

    QList<CampoCrudo> tresMil{c001, c245};
    tresMil += notasDe(1, 100000);
    const qsizetype x = tresMil.size();
    tresMil += notaDe(100, 3000);
    tresMil += notasDe(101, 45000);
    tresMil.append(c650);
    ASSERT_EQ(tresMil[2].bytes.size(), 9000);
    ASSERT_EQ(bytesHasta(tresMil, x), bytesHasta(tresMil, 2) + 100000);

    QList<CampoCrudo> cincoMil{c001, c245};
    for (int k = 1; k <= 29; ++k)
        cincoMil += notaDe(k, 5000);
    cincoMil.append(c650);
    qsizetype pasado = 2;
    while (bytesHasta(cincoMil, pasado) < 100000)
        ++pasado;

    const CampoCrudo sinFin{"245", "10\x1F"
                                   "aTitulo sin fin de campo"};
    QList<CampoCrudo> gemela{c001, sinFin};
    gemela += notasDe(1, 100000 - sinFin.bytes.size());
    const qsizetype g = gemela.size();
    gemela += notaDe(100, sinFin.bytes.size());
    gemela += notasDe(101, 45000, 8000);
    gemela.append(c650);
    ASSERT_EQ(bytesHasta(gemela, g), bytesHasta(gemela, 1) + 100000);
    QList<CampoCrudo> sinGemela = gemela;
    sinGemela[g] = notaDe(100, sinFin.bytes.size() + 10);

    const CampoCrudo c546{"546", "  \x1F"
                                 "aNota sin fin de campo"};
    QList<CampoCrudo> notaSinFin{c001, c245};
    notaSinFin += notasDe(1, 140000);
    const qsizetype k546 = notaSinFin.size();
    notaSinFin += QList<CampoCrudo>{c546, c650};
    const QByteArray adelantada = RegistroCrudo(kUnByte, temprano(notaSinFin, k546, 1));

    const QString nota546 = u("Registro 1 del archivo (byte 0): %1; se importó.");
    const struct {
        const char *nombre;
        QByteArray registro, enOrden;
        QString entrada, enOrdenEntrada;  // the entry a line of each names
        QStringList mas;                  // lines the record has besides those of the record in order
    } casos[] = {
        {"nota de 3.000 bytes", conEntradaMovida(tresMil, x, 2), RegistroCrudo(kUnByte, tresMil), {}, {}, {}},
        {"notas de 5.000 bytes", conEntradaMovida(cincoMil, pasado, 2), RegistroCrudo(kUnByte, cincoMil), {}, {}, {}},
        {"245 sin su marca al final, con su gemela",
         conEntradaMovida(gemela, 1, gemela.size() - 1),
         RegistroCrudo(kUnByte, gemela),
         u("(entrada %1)").arg(gemela.size()),
         u("(entrada 2)"),
         {}},
        {"245 sin su marca al final",
         conEntradaMovida(sinGemela, 1, sinGemela.size() - 1),
         RegistroCrudo(kUnByte, sinGemela),
         u("(entrada %1)").arg(sinGemela.size()),
         u("(entrada 2)"),
         {}},
        {"546 adelantado sin su marca",
         adelantada,
         RegistroCrudo(kUnByte, notaSinFin),
         {},
         {},
         {nota546.arg(u("el directorio hace empezar el campo 546 (entrada %1) en la marca de fin de campo del campo "
                        "anterior; se leyó desde el byte siguiente")
                          .arg(k546 + 1))}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ASSERT_GT(caso.registro.size(), 140000);
        Lectura l(caso.registro + tresRegistros()), enOrden(caso.enOrden);
        ASSERT_EQ(l.archivo.NumeroRegistros(), 4) << l.avisos.join(u("\n")).toStdString();
        ASSERT_EQ(enOrden.archivo.NumeroRegistros(), 1);
        EXPECT_EQ(camposOrdenados(l.cadena(0)), camposOrdenados(enOrden.cadena(0)));
        QStringList avisos = enOrden.avisos;
        if (!caso.entrada.isEmpty())
            avisos.replaceInStrings(caso.enOrdenEntrada, caso.entrada);
        avisos = caso.mas + avisos;
        std::stable_sort(avisos.begin(), avisos.end(), [](const QString &a, const QString &b) {
            return a.contains(u("99.999")) && !b.contains(u("99.999"));
        });
        EXPECT_EQ(l.avisos, avisos);
        EXPECT_EQ(l.cadena(1), u("¦0011¦24510^aUnoÌ"));
    }
    // Each note read once, its own text whole; the 245 without its last byte.
    const QString cadena = Lectura(conEntradaMovida(gemela, 1, gemela.size() - 1)).cadena(0);
    EXPECT_TRUE(cadena.startsWith(u("¦0011D6¦24510^aTitulo sin fin de camp¦650#0^aPruebas.¦500##^aNota 1 x")))
        << cadena.left(100).toStdString();
    EXPECT_EQ(cadena.count(u("^aNota 100 x")), 1);
    EXPECT_TRUE(Lectura(adelantada).cadena(0).contains(u("¦546##^aNota sin fin de camp¦")));

    // The 3,000-byte note's entry three bytes on: it has no place, and the record is refused
    // naming it alone.
    QByteArray sinLugar = conEntradaMovida(tresMil, x, 2);
    const qsizetype e = 24 + 2 * 12 + 7;
    sinLugar.replace(e, 5, QByteArray::number(sinLugar.mid(e, 5).toInt() + 3).rightJustified(5, '0'));
    Lectura l(sinLugar + tresRegistros());
    ASSERT_EQ(l.archivo.NumeroRegistros(), 3);
    EXPECT_EQ(l.avisos, QStringList{u("Registro 1 del archivo (byte 0): el registro pasa de 99.999 bytes, y el campo "
                                      "500 (entrada 3) no termina donde lo sitúa el directorio ni en ninguna de las "
                                      "posiciones 100.000 bytes más allá; no se importó.")});
}

// Past 99,999 bytes, a place where an entry is exact (its text right after a terminator, its
// own terminator where its length ends, none before) goes to that entry before any place
// where an entry is read only by a tolerant rule, whatever the directory's order; an entry
// takes a tolerant place only where it has no exact place left, and never another entry's.
// Each record, of about 150,000 bytes, reads the fields of the same record listed in the
// data's order, with the same lines (the entry a line names aside):
// - notes of 4,001 and 4,000 bytes at 9,130 and 109,130 (both entries "09130"), the directory
//   in reverse order: neither is read one byte short nor one byte past;
// - notes of 9,000 bytes at 7,126 and 107,125, the directory in reverse order: the second is
//   not read one byte early at 7,125, and the record is kept;
// - a 5,000-byte note at 100,122 listed right after the 245, which ends at 122, where a note
//   of 5,001 bytes begins;
// - a note right after the 245, at 114, whose length is 4 bytes short, and a 3,000-byte note
//   at 100,114 listed before it: the first named "4 bytes corto"; the same note ending in "X"
//   in place of its terminator, read whole up to the next field but for that byte, and named;
// - two notes of 4,000 bytes at 9,130 and 109,130, the directory in reverse order (each entry
//   exact at both places: each reads one), and a note whose text holds a terminator, listed
//   right after the 245: read as before.
TEST(ProcesarArchivo, RegistroGrandeLugarExactoAntesQueTolerante)
{
    const CampoCrudo c001{"001", "1D6\x1E"},
        c245{"245", "10\x1F"
                    "aTitulo\x1E"},
        c650{"650", " 0\x1F"
                    "aPruebas.\x1E"};
    // A record of about 150,000 bytes: the 001 and the 245 (up to `finTitulo` where given), a
    // note of `bytes` bytes at each `inicio` of `notas` with other notes around them, the 650
    // last.
    const auto registro = [&](const QList<std::pair<qint64, qint64>> &notas, qint64 finTitulo = 0) {
        QList<CampoCrudo> c{c001, c245};
        if (finTitulo > 0)
            c[1].bytes.insert(c[1].bytes.size() - 1, ' ' + QByteArray(finTitulo - bytesHasta(c, 2) - 1, 'y'));
        int k = 1;
        const auto hasta = [&](qint64 n) {
            const QList<CampoCrudo> relleno = notasDe(k, n - bytesHasta(c, c.size()));
            k += int(relleno.size());
            c += relleno;
        };
        for (const auto &[inicio, bytes] : notas) {
            hasta(inicio);
            c += notaDe(k++, bytes);
        }
        hasta(150000);
        c.append(c650);
        return c;
    };
    const auto en = [](const QList<CampoCrudo> &c, qint64 inicio) {
        qsizetype i = 0;
        while (bytesHasta(c, i) < inicio)
            ++i;
        EXPECT_EQ(bytesHasta(c, i), inicio);
        return i;
    };
    const QList<CampoCrudo> invertidas = registro({{9130, 4001}, {109130, 4000}}),
                            temprana = registro({{7126, 9000}, {107125, 9000}}),
                            despues = registro({{122, 5001}, {100122, 5000}}, 122),
                            gemelas = registro({{9130, 4000}, {109130, 4000}});
    QList<CampoCrudo> corta = registro({{114, 9000}, {100114, 3000}}, 114);
    const qsizetype primera = en(corta, 114), tresMil = en(corta, 100114);
    corta[primera].largo = 8996;
    QList<CampoCrudo> sinFin = corta;
    sinFin[primera].bytes.back() = 'X';
    QList<CampoCrudo> conMarca = registro({{100050, 3000}});
    const qsizetype marca = en(conMarca, 100050);
    conMarca[marca].bytes[20] = '\x1E';
    const auto entrada = [](qsizetype i) { return u("(entrada %1)").arg(i + 1); };
    const QString linea = u("Registro 1 del archivo (byte 0): %1; se importó.");
    const struct {
        const char *nombre;
        QByteArray registro;
        QList<CampoCrudo> enOrden;
        QString linea;                   // the line of the record in order besides those on its size, if any
        QString entrada, movidaEntrada;  // the entry that line names, in order and as the record lists it
    } casos[] = {
        {"4.001 y 4.000 bytes, directorio al revés", alReves(invertidas), invertidas, {}, {}, {}},
        {"9.000 bytes en 107.125 y en 7.126, directorio al revés", alReves(temprana), temprana, {}, {}, {}},
        {"5.000 bytes en 100.122 tras el 245", conEntradaMovida(despues, en(despues, 100122), 2), despues, {}, {}, {}},
        {"4 bytes corta, 3.000 bytes en 100.114 antes", conEntradaMovida(corta, tresMil, primera), corta,
         u("el directorio se queda 4 bytes corto en el campo 500 %1; se leyó hasta su marca de fin de campo"),
         entrada(primera), entrada(primera + 1)},
        {"4 bytes corta y sin su marca, 3.000 bytes en 100.114 antes", conEntradaMovida(sinFin, tresMil, primera),
         sinFin,
         u("falta la marca de fin de campo en el campo 500 %1; su último byte se leyó como esa marca y ese byte se "
           "perdió"),
         entrada(primera), entrada(primera + 1)},
        {"dos de 4.000 bytes, directorio al revés", alReves(gemelas), gemelas, {}, {}, {}},
        {"una marca en el texto, tras el 245", conEntradaMovida(conMarca, marca, 2), conMarca, {}, {}, {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ASSERT_GT(caso.registro.size(), 150000);
        Lectura l(caso.registro + tresRegistros()), enOrden(RegistroCrudo(kUnByte, caso.enOrden));
        ASSERT_EQ(enOrden.archivo.NumeroRegistros(), 1);
        if (l.archivo.NumeroRegistros() != 4) {
            ADD_FAILURE() << l.avisos.join(u("\n")).toStdString();
            continue;
        }
        EXPECT_EQ(camposOrdenados(l.cadena(0)), camposOrdenados(enOrden.cadena(0)));
        QStringList propias = enOrden.avisos;
        propias.removeIf([](const QString &a) { return a.contains(u("99.999")); });
        EXPECT_EQ(propias, caso.linea.isEmpty() ? QStringList() : QStringList{linea.arg(caso.linea.arg(caso.entrada))});
        QStringList avisos = enOrden.avisos;
        if (!caso.entrada.isEmpty())
            avisos.replaceInStrings(caso.entrada, caso.movidaEntrada);
        EXPECT_EQ(l.avisos, avisos);
        EXPECT_EQ(l.cadena(1), u("¦0011¦24510^aUnoÌ"));
    }
    // The note without its terminator keeps its text up to the next field, its "X" aside.
    const QString texto = QString::fromLatin1(sinFin[primera].bytes.mid(4).chopped(1));
    EXPECT_TRUE(Lectura(conEntradaMovida(sinFin, tresMil, primera)).cadena(0).contains(u("^a") + texto + u("¦")));
}

// A field without its terminator is read from where it begins to where the next field begins,
// its last byte there read as that terminator and named, never into the next field nor short
// of it; a field is never stored empty nor changed without a line, and every byte lost is
// counted in it; an entry that begins some bytes before its field (the field before's last
// bytes and terminator at the start of its span, its indicators after it) is read from the
// byte after that terminator, and named. Each case in a small record, and past 99,999 bytes
// with 110,000 bytes of notes before it and after it; each record reads as the same record
// without its fault, but for the bytes a line names:
// - a 546 whose entry begins on the 500's terminator, its length its text's, without its
//   terminator ("Nota sin fi": the byte before the 650 read as the terminator);
// - an entry of one byte on the 008's terminator, its field's text ending in "X" in place of
//   its terminator, and one whose field is followed by bytes that are no field ("ZZZ");
// - a 500 without its terminator whose length runs 4 bytes into the next field;
// - a 245 whose entry begins two bytes before it, its length up to its terminator; past
//   99,999 bytes also with the field's own length (in a small record read as before);
// - a 245 5 bytes short of its terminator followed by "ZZZ";
// - read as before: a 500 without its terminator whose length is its text's; a last field
//   without its terminator whose length reaches the record terminator (no loss); a 245 with
//   "X" in place of its terminator before a 500 whose entry begins two bytes late (its
//   length up to its terminator): the 245 is not read into the 500's first bytes; a 500
//   whose text holds a terminator followed by what looks like indicators and a subfield.
TEST(ProcesarArchivo, CampoLeidoHastaDondeEmpiezaElSiguiente)
{
    const QList<CampoCrudo> libro = camposDeLibro();
    const auto con = [&](qsizetype k, const QByteArray &bytes) {
        QList<CampoCrudo> c = libro;
        if (c[k].tag == "650")
            c.insert(k, CampoCrudo{"546", bytes});
        else
            c[k].bytes = bytes;
        return c;
    };
    const auto adelantado = [](const char *tag) {
        return u("el directorio hace empezar el campo %1 (entrada %2) en la marca de fin de campo del campo anterior; "
                 "se leyó desde el byte siguiente")
            .arg(u(tag), u("%1"));
    };
    const auto sinFin = [](const char *tag) {
        return u("falta la marca de fin de campo en el campo %1 (entrada %2); su último byte se leyó como esa marca y "
                 "ese byte se perdió")
            .arg(u(tag), u("%1"));
    };
    const auto corto = [](qsizetype bytes) {
        return u("el directorio se queda %1 bytes corto en el campo 245 (entrada %2); se leyó hasta su marca de fin de "
                 "campo")
            .arg(bytes)
            .arg(u("%1"));
    };
    // The entry of field k beginning `antes` bytes before it, of `largo` bytes.
    const auto desde = [](QList<CampoCrudo> &c, qsizetype k, qint64 antes, qint64 largo) {
        c[k].inicio = bytesHasta(c, k) - antes;
        c[k].largo = largo;
    };
    const qsizetype titulo = libro[2].bytes.size();
    const struct {
        const char *nombre;
        QList<CampoCrudo> bueno;
        qsizetype campo;  // the field the lines name
        std::function<void(QList<CampoCrudo> &, qsizetype)> rompe;
        QStringList lineas;  // with %1 for the entry, %2 for the one after it
        QString de, a;       // what the string holds in place of the good record's
    } casos[] = {
        {"546 en la marca del 500, sin la suya",
         con(4, "  \x1F"
                "aNota sin fin\x1E"),
         4,
         [&](QList<CampoCrudo> &c, qsizetype k) {
             c[k].bytes.chop(1);
             desde(c, k, 1, c[k].bytes.size());
         },
         {adelantado("546"), sinFin("546")},
         u("^aNota sin fin"),
         u("^aNota sin fi")},
        {"245 de un byte en la marca del 008, sin la suya",
         libro,
         2,
         [&](QList<CampoCrudo> &c, qsizetype k) {
             c[k].bytes.back() = 'X';
             desde(c, k, 1, 1);
         },
         {adelantado("245"), sinFin("245")},
         {},
         {}},
        {"245 de un byte en la marca del 008, bytes que no son campo tras la suya",
         libro,
         2,
         [&](QList<CampoCrudo> &c, qsizetype k) {
             c[k].bytes += "ZZZ";
             desde(c, k, 1, 1);
         },
         {adelantado("245"), corto(titulo)},
         {},
         {}},
        {"500 sin la suya, 4 bytes dentro del campo siguiente",
         con(3, "  \x1F"
                "aNota que sigue al titulo\x1E"),
         3,
         [&](QList<CampoCrudo> &c, qsizetype k) {
             c[k].bytes.back() = 'X';
             c[k].largo = c[k].bytes.size() + 4;
         },
         {sinFin("500")},
         {},
         {}},
        {"245 dos bytes antes",
         libro,
         2,
         [&](QList<CampoCrudo> &c, qsizetype k) { desde(c, k, 2, c[k].bytes.size() + 2); },
         {u("el directorio hace empezar el campo 245 (entrada %1) 2 bytes antes de su comienzo, dentro del campo "
            "anterior; se leyó desde el byte siguiente a la marca de fin de ese campo")},
         {},
         {}},
        {"245 5 bytes corto, bytes que no son campo tras su marca",
         libro,
         2,
         [&](QList<CampoCrudo> &c, qsizetype k) {
             c[k].largo = c[k].bytes.size() - 5;
             c[k].bytes += "ZZZ";
         },
         {corto(5)},
         {},
         {}},
        {"245 sin la suya, su longitud contándola",
         libro,
         2,
         [&](QList<CampoCrudo> &c, qsizetype k) {
             c[k].bytes.chop(1);
             c[k].largo = c[k].bytes.size() + 1;
         },
         {sinFin("245")},
         {},
         {}},
        {"500 sin la suya, su longitud la de su texto",
         libro,
         3,
         [&](QList<CampoCrudo> &c, qsizetype k) { c[k].bytes.back() = 'X'; },
         {sinFin("500")},
         {},
         {}},
        {"650 sin la suya, su longitud hasta la marca de fin de registro",
         libro,
         4,
         [&](QList<CampoCrudo> &c, qsizetype k) {
             c[k].bytes.chop(1);
             c[k].largo = c[k].bytes.size() + 1;
         },
         {},
         {},
         {}},
        {"245 sin la suya ante una entrada dos bytes tarde",
         libro,
         2,
         [&](QList<CampoCrudo> &c, qsizetype k) {
             c[k].bytes.back() = 'X';
             desde(c, k + 1, -2, c[k + 1].bytes.size() - 2);
         },
         {sinFin("245"), u("el campo 500 (entrada %2) trae un delimitador de subcampo donde van sus indicadores; cada "
                           "indicador que falta se leyó en blanco, y el texto del campo se conservó entero")},
         {},
         {}},
        {"500 con una marca y lo que parece otro campo en su texto",
         con(3, "  \x1F"
                "aNota\x1E  \x1F"
                "asigue\x1E"),
         3,
         [](QList<CampoCrudo> &, qsizetype) {},
         {},
         {},
         {}},
    };
    const QString prefijo = u("Registro 1 del archivo (byte 0): ");
    for (const auto &caso : casos) {
        // In a small record, and with notes after the 001 or before the 650.
        const struct {
            const char *nombre;
            qsizetype antesDe;  // the field the notes go before; 0 for none
        } variantes[] = {{"", 0}, {", notas antes", 1}, {", notas después", caso.bueno.size() - 1}};
        for (const auto &variante : variantes) {
            SCOPED_TRACE(std::string(caso.nombre) + variante.nombre);
            QList<CampoCrudo> bueno = caso.bueno;
            qsizetype k = caso.campo;
            if (variante.antesDe > 0) {
                const QList<CampoCrudo> notas = notasDe(1, 110000);
                bueno = bueno.first(variante.antesDe) + notas + bueno.mid(variante.antesDe);
                if (k >= variante.antesDe)
                    k += notas.size();
            }
            QList<CampoCrudo> roto = bueno;
            caso.rompe(roto, k);
            Lectura l(RegistroCrudo(kUnByte, roto) + tresRegistros()), bien(RegistroCrudo(kUnByte, bueno));
            if (l.archivo.NumeroRegistros() != 4) {
                ADD_FAILURE() << l.avisos.join(u("\n")).toStdString();
                continue;
            }
            QStringList lineas;
            for (const QString &x : caso.lineas)
                lineas << prefijo
                              + QString(x)
                                    .replace(u("%1"), QString::number(k + 1))
                                    .replace(u("%2"), QString::number(k + 2))
                              + u("; se importó.");
            QStringList propias = l.avisos;
            propias.removeIf([](const QString &a) { return a.contains(u("99.999")); });
            EXPECT_EQ(propias, lineas);
            EXPECT_EQ(l.avisos.size() - propias.size(), bien.avisos.size()) << bien.avisos.join(u("\n")).toStdString();
            QString cadena = bien.cadena(0);
            if (!caso.de.isEmpty())
                cadena.replace(caso.de, caso.a);
            EXPECT_EQ(l.cadena(0), cadena);
            EXPECT_EQ(l.cadena(1), u("¦0011¦24510^aUnoÌ"));
        }
    }
    // Two bytes early with the field's own length: past 99,999 bytes the 245 is read from the
    // byte after the 008's terminator, and named; in a small record, where a directory that
    // counts characters gives such spans, it is read as before.
    QList<CampoCrudo> grande = libro.first(1) + notasDe(1, 110000) + libro.mid(1);
    const qsizetype t = grande.size() - 3;
    QList<CampoCrudo> tarde = grande, chico = libro;
    desde(tarde, t, 2, tarde[t].bytes.size());
    desde(chico, 2, 2, chico[2].bytes.size());
    Lectura l(RegistroCrudo(kUnByte, tarde)), bien(RegistroCrudo(kUnByte, grande));
    ASSERT_EQ(l.archivo.NumeroRegistros(), 1) << l.avisos.join(u("\n")).toStdString();
    EXPECT_EQ(l.cadena(0), bien.cadena(0));
    QStringList propias = l.avisos;
    propias.removeIf([](const QString &a) { return a.contains(u("99.999")); });
    EXPECT_EQ(
        propias,
        (QStringList{prefijo
                         + u("el directorio hace empezar el campo 245 (entrada %1) 2 bytes antes de su comienzo, "
                             "dentro del campo anterior; se leyó desde el byte siguiente a la marca de fin de ese "
                             "campo; se importó.")
                               .arg(t + 1),
                     prefijo + corto(2).arg(t + 1) + u("; se importó.")}));
    for (const QString &a : Lectura(RegistroCrudo(kUnByte, chico)).avisos)
        EXPECT_FALSE(a.contains(u("bytes antes"))) << a.toStdString();
}

// A record of seven fields, whose texts the tests of a directory gone stale change.
const QList<CampoCrudo> kSiete{{"001", "W14L11\x1E"},
                               {"008", "200101s2020    mx            000 0 spa d\x1E"},
                               {"100", "1 \x1F"
                                       "aPerez Gomez, Juan Carlos.\x1E"},
                               {"245", "10\x1F"
                                       "aTitulo de la obra que crece /\x1F"
                                       "cJuan Perez.\x1E"},
                               {"260", "  \x1F"
                                       "aMexico :\x1F"
                                       "bEditorial del Centro,\x1F"
                                       "c2020.\x1E"},
                               {"500", "  \x1F"
                                       "aNota que sigue al titulo de la obra.\x1E"},
                               {"650", " 0\x1F"
                                       "aPruebas de lectura.\x1E"}};

// Field k's text grown by d bytes ("x") or shrunk by -d, before its last byte (its terminator).
QList<CampoCrudo> Cambia(QList<CampoCrudo> c, qsizetype k, int d)
{
    QByteArray &t = c[k].bytes;
    const char ultimo = t.back();
    t.chop(1);
    t = (d > 0 ? t + QByteArray(d, 'x') : t.left(t.size() + d)) + ultimo;
    return c;
}

// The record of `c` with field k changed so in its data area alone, the directory as written;
// with `lider`, the leader's length follows the change.
QByteArray Rancio(const QList<CampoCrudo> &c, qsizetype k, int d, bool lider)
{
    QByteArray r = RegistroCrudo(kUnByte, c);
    const qsizetype base = r.mid(12, 5).toInt();
    const qsizetype fin = base + bytesHasta(c, k + 1) - 1;  // field k's terminator
    if (d > 0)
        r.insert(fin, QByteArray(d, 'x'));
    else
        r.remove(fin + d, -d);
    if (lider && r.size() <= 99999)
        r.replace(0, 5, QByteArray::number(r.size()).rightJustified(5, '0'));
    return r;
}

// Reads `registro` followed by three good records: it reads as the record of `campos` (its
// leader's codes included), and the next record whole; `lineas` gets its lines, but for those
// on fields past 99,999 bytes.
void LeeComoSuGemelo(const QByteArray &registro, const QList<CampoCrudo> &campos, QStringList &lineas)
{
    Lectura l(registro + tresRegistros()), gemelo(RegistroCrudo(kUnByte, campos));
    ASSERT_EQ(l.archivo.NumeroRegistros(), 4) << l.avisos.join(u("\n")).toStdString();
    EXPECT_EQ(l.cadena(0), gemelo.cadena(0));
    EXPECT_EQ(l.archivo.RegistroX(0)->cabecera().Vista().sliced(5),
              gemelo.archivo.RegistroX(0)->cabecera().Vista().sliced(5));
    EXPECT_EQ(l.cadena(1), u("¦0011¦24510^aUnoÌ"));
    lineas = l.avisos;
    lineas.removeIf([](const QString &a) { return a.contains(u("99.999")); });
}

QString EnPiezas(const QByteArray &tag, qsizetype entrada)
{
    return u("el directorio no coincide con los campos desde el campo %1 (entrada %2); sus campos se leyeron entre "
             "sus marcas de fin de campo")
        .arg(QString::fromLatin1(tag))
        .arg(entrada);
}

// A directory gone stale: one field's text changed in place, grown or shrunk by 2, 3, 4, 7 or 12
// bytes, its length and every later start left as written, the leader's record length updated
// or not, in a record of seven fields and past 99,999 bytes (notes before or after the field).
// Every field is read whole, as the record written with that text reads (its leader's codes
// included), and the record is named in one line: where the terminators divide the data into
// one piece per entry, the line on the pieces naming the field; a record the other rules read
// whole keeps their line. The shapes seen in files have their own lines checked.
TEST(ProcesarArchivo, DirectorioQueNoCoincideConLosCampos)
{
    const QString prefijo = u("Registro 1 del archivo (byte 0): "), fin = u("; se importó.");
    const QString largoMal = prefijo + u("la longitud declarada no coincide con el fin de registro") + fin;
    const QList<CampoCrudo> notas = notasDe(1, 110000);
    int porPiezas = 0, porOtras = 0;
    for (const int antesDe : {0, 2, 6}) {
        const QList<CampoCrudo> bueno = antesDe == 0 ? kSiete : kSiete.first(antesDe) + notas + kSiete.mid(antesDe);
        for (const char *tag : {"100", "245", "260", "500", "650"}) {
            const qsizetype k = std::find_if(bueno.cbegin(), bueno.cend(), [&](const CampoCrudo &c) {
                                    return c.tag == tag;
                                }) - bueno.cbegin();
            for (const int d : {2, 3, 4, 7, 12, -2, -3, -4, -7, -12}) {
                for (const bool lider : {true, false}) {
                    if (antesDe > 0 && !lider)
                        continue;  // past 99,999 bytes the leader says 99999 either way
                    SCOPED_TRACE(std::string(tag) + " " + std::to_string(d) + (lider ? "" : ", líder sin cambiar")
                                 + ", notas antes del campo " + std::to_string(antesDe));
                    QStringList lineas;
                    ASSERT_NO_FATAL_FAILURE(LeeComoSuGemelo(Rancio(bueno, k, d, lider), Cambia(bueno, k, d), lineas));
                    if (!lider && !lineas.isEmpty()) {
                        EXPECT_EQ(lineas.takeFirst(), largoMal);
                    }
                    ASSERT_FALSE(lineas.isEmpty());
                    if (lineas[0].contains(u("no coincide"))) {
                        ++porPiezas;
                        EXPECT_EQ(lineas, QStringList{prefijo + EnPiezas(tag, k + 1) + fin});
                    } else {
                        ++porOtras;
                    }
                }
            }
        }
    }
    EXPECT_GT(porPiezas, porOtras);

    // The shapes seen in files, each named by the piece line alone.
    QList<CampoCrudo> movido = kSiete;  // the 245 four bytes short, the 260 beginning there
    movido[3].largo = movido[3].bytes.size() - 4;
    movido[4].inicio = bytesHasta(movido, 4) - 4;
    movido[4].largo = movido[4].bytes.size() + 4;
    // The 245 grown by 4 bytes, the 500's entry where the 260's begins: two pieces before its
    // own, inside the 245's.
    QList<CampoCrudo> encima = Cambia(kSiete, 3, 4);
    encima[3].largo = encima[3].bytes.size() - 4;
    for (qsizetype k = 4; k < encima.size(); ++k)
        encima[k].inicio = bytesHasta(encima, k) - 4;
    encima[5].inicio = encima[4].inicio;
    const struct {
        const char *nombre;
        QByteArray registro;
        QList<CampoCrudo> campos;  // as the record is read
        QString linea;
    } vistos[] = {
        {"245 crecido 4 bytes", Rancio(kSiete, 3, 4, true), Cambia(kSiete, 3, 4), EnPiezas("245", 4)},
        {"100 encogido 3 bytes", Rancio(kSiete, 2, -3, true), Cambia(kSiete, 2, -3), EnPiezas("100", 3)},
        {"260 encogido 2 bytes", Rancio(kSiete, 4, -2, true), Cambia(kSiete, 4, -2), EnPiezas("260", 5)},
        {"un límite movido", RegistroCrudo(kUnByte, movido), kSiete, EnPiezas("245", 4)},
        {"245 crecido 4 bytes, la entrada del 500 donde empieza la del 260", RegistroCrudo(kUnByte, encima),
         Cambia(kSiete, 3, 4), EnPiezas("245", 4)},
    };
    for (const auto &caso : vistos) {
        SCOPED_TRACE(caso.nombre);
        Lectura l(caso.registro), gemelo(RegistroCrudo(kUnByte, caso.campos));
        ASSERT_EQ(l.archivo.NumeroRegistros(), 1);
        EXPECT_EQ(l.avisos, QStringList{prefijo + caso.linea + fin});
        EXPECT_EQ(l.cadena(0), gemelo.cadena(0));
    }

    // Past 99,999 bytes, a text shrunk by 7 bytes before long fields, where the places 100,000
    // bytes on gave each later field the next one's text: each field is its piece.
    QList<CampoCrudo> largos;
    const struct {
        const char *tag;
        int bytes;
    } relleno[] = {{"520", 75},   {"651", 7609}, {"100", 7452}, {"505", 5380}, {"246", 218},  {"700", 94},
                   {"500", 300},  {"505", 7222}, {"500", 2258}, {"900", 4328}, {"650", 2144}, {"040", 2839},
                   {"900", 6823}, {"020", 159},  {"650", 2270}, {"900", 8427}, {"300", 8373}, {"710", 6338},
                   {"710", 566},  {"100", 3511}, {"520", 8947}, {"600", 8213}, {"505", 7209}, {"710", 6909}};
    for (const auto &c : relleno)
        largos.append({c.tag, "  \x1F"
                              "a"
                                  + QByteArray(c.bytes - 4, 'n') + '\x1E'});
    Lectura l(Rancio(largos, 1, -7, true)), gemelo(RegistroCrudo(kUnByte, Cambia(largos, 1, -7)));
    ASSERT_EQ(l.archivo.NumeroRegistros(), 1) << l.avisos.join(u("\n")).toStdString();
    EXPECT_EQ(l.cadena(0), gemelo.cadena(0));
    QStringList lineas = l.avisos;
    lineas.removeIf([](const QString &a) { return a.contains(u("99.999")); });
    EXPECT_EQ(lineas, QStringList{prefijo + EnPiezas("651", 2) + fin});

    // Look-alikes, read as before, without the piece line: with the 245 grown by 4, a note
    // whose text holds a terminator; exact fields out of order (small, and past 99,999 bytes,
    // where two notes of the same length lie 100,000 bytes apart with the same entry); two
    // entries that give the same field. (A note without its own terminator there is read by
    // its pieces too: see DirectorioRancioConOtroDano.)
    QList<CampoCrudo> conMarca = kSiete;
    conMarca[5].bytes = b("  \x1F"
                          "aNota\x1E  \x1F"
                          "asigue.\x1E");
    const QList<CampoCrudo> gemelas = kSiete.first(3) + QList<CampoCrudo>{notaDe(100, 2000)} + notasDe(1, 98000)
                                      + QList<CampoCrudo>{notaDe(200, 2000)} + kSiete.mid(3);
    ASSERT_EQ(bytesHasta(gemelas, gemelas.size() - 5), bytesHasta(gemelas, 3) + 100000);
    QByteArray compartido = RegistroCrudo(kUnByte, kSiete);
    compartido.insert(24 + 12 * 7, compartido.mid(24 + 12 * 5, 12));
    compartido.replace(12, 5, QByteArray::number(24 + 12 * 8 + 1).rightJustified(5, '0'));
    compartido.replace(0, 5, QByteArray::number(compartido.size()).rightJustified(5, '0'));
    const struct {
        const char *nombre;
        QByteArray registro;
    } parecidos[] = {
        {"texto con una marca", Rancio(conMarca, 3, 4, true)},
        {"campos exactos fuera de orden", alReves(kSiete)},
        {"gemelas fuera de orden pasados 99.999 bytes", alReves(gemelas)},
        {"dos entradas con el mismo campo", compartido},
    };
    for (const auto &caso : parecidos) {
        SCOPED_TRACE(caso.nombre);
        Lectura l(caso.registro);
        ASSERT_EQ(l.archivo.NumeroRegistros(), 1) << l.avisos.join(u("\n")).toStdString();
        for (const QString &a : l.avisos)
            EXPECT_FALSE(a.contains(u("no coincide"))) << a.toStdString();
    }
}

// A directory gone stale (the 245, or the 001, a control field, grown by 4 bytes or shrunk by
// 3) with a second damage: the terminator of the 100, the 260 or the 500 left out (the
// length counting the text, or one byte more) or written over by "X", or the entry of the
// 260 or the 500 of one byte on the terminator before its field; in a small record and past
// 99,999 bytes. Every field is read as its piece, the field without its terminator up to
// where the next begins, and the record reads as its twin written with the changed text and
// that field as it is kept: without its last byte, which was read as its terminator, or
// whole where its length counts one more byte (an "X" read as the terminator it stands in).
// The lines: the one on the pieces, naming the changed field, and the one on the missing
// terminator; past 99,999 bytes, where the 100 is without its terminator and the 245 grown,
// the places 100,000 bytes on read every field as its piece already, and keep their lines.
TEST(ProcesarArchivo, DirectorioRancioConOtroDano)
{
    enum Otro { SinMarca, SinMarcaContada, ConX, DeUnByte };
    const QString prefijo = u("Registro 1 del archivo (byte 0): "), fin = u("; se importó.");
    int casos = 0;
    // Field k of `bueno` changed by d bytes, field j damaged so.
    const auto prueba = [&](const QList<CampoCrudo> &bueno, qsizetype k, int d, qsizetype j, Otro otro, bool viejas) {
        SCOPED_TRACE(std::string(bueno[j].tag.constData()) + " dañado de la forma " + std::to_string(otro) + ", el "
                     + bueno[k].tag.toStdString() + " cambiado en " + std::to_string(d) + ", "
                     + std::to_string(bueno.size()) + " campos");
        QList<CampoCrudo> danado = bueno, leido = bueno;
        CampoCrudo &c = danado[j];
        const QByteArray texto = c.bytes.chopped(1);
        switch (otro) {
        case SinMarca:
            c.bytes = texto;
            leido[j].bytes = texto.chopped(1) + '\x1E';
            break;
        case SinMarcaContada:
            c.bytes = texto;
            c.largo = texto.size() + 1;
            break;
        case ConX:
            c.bytes = texto + 'X';
            break;
        case DeUnByte:
            c.inicio = bytesHasta(danado, j) - 1;
            c.largo = 1;
            break;
        }
        ++casos;
        QStringList lineas;
        ASSERT_NO_FATAL_FAILURE(LeeComoSuGemelo(Rancio(danado, k, d, true), Cambia(leido, k, d), lineas));
        QStringList esperadas{prefijo + EnPiezas(bueno[k].tag, k + 1) + fin};
        if (viejas)
            esperadas = QStringList{
                prefijo
                    + u("el directorio hace empezar el campo 260 (entrada %1) 4 bytes antes de su comienzo, dentro del "
                        "campo anterior (y en otros 2 campos); se leyó desde el byte siguiente a la marca de fin de "
                        "ese campo")
                          .arg(k + 2)
                    + fin,
                prefijo
                    + u("el directorio se queda 4 bytes corto en el campo 245 (entrada %1) (y en otros 3 campos); se "
                        "leyó hasta su marca de fin de campo")
                          .arg(k + 1)
                    + fin};
        if (otro != DeUnByte)
            esperadas << prefijo
                             + u("falta la marca de fin de campo en el campo %1 (entrada %2); su último byte se leyó "
                                 "como esa marca y ese byte se perdió")
                                   .arg(QString::fromLatin1(bueno[j].tag))
                                   .arg(j + 1)
                             + fin;
        EXPECT_EQ(lineas, esperadas);
    };
    for (const bool grande : {false, true}) {
        const QList<CampoCrudo> bueno = grande ? kSiete.first(2) + notasDe(1, 110000) + kSiete.mid(2) : kSiete;
        const qsizetype notas = bueno.size() - kSiete.size();
        for (const qsizetype k : {qsizetype(0), 3 + notas})
            for (const int d : {4, -3})
                for (const qsizetype j7 : {2, 4, 5})
                    for (const Otro otro : {SinMarca, SinMarcaContada, ConX, DeUnByte})
                        if (otro != DeUnByte || j7 != 2)
                            prueba(bueno, k, d, j7 + notas, otro,
                                   k > 0 && grande && j7 == 2 && d > 0 && otro != SinMarcaContada);
    }
    EXPECT_EQ(casos, 88);
}

// Past 99,999 bytes, a directory gone stale (the 245 grown by 4 bytes or shrunk by 3) and
// listed out of the text's order (the 650's entry first after the 001's, the 245's last, or
// a note's moved before the 100's): every field is read as the record written with that
// text reads, in the data's order; the shrunk 245's record as its pieces, with the line on
// them. Nothing but the entries' starts and lengths, which still follow one another, gives
// that order. The grown 245's fields are found 100,000 bytes on already, with those lines.
TEST(ProcesarArchivo, DirectorioRancioFueraDeOrdenPasados99999Bytes)
{
    const QList<CampoCrudo> bueno = kSiete.first(2) + notasDe(1, 110000) + kSiete.mid(2);
    const qsizetype notas = bueno.size() - kSiete.size(), k245 = 3 + notas, n = bueno.size();
    const QString prefijo = u("Registro 1 del archivo (byte 0): "), fin = u("; se importó.");
    for (const int d : {4, -3}) {
        for (const auto &[desde, a] : {std::pair{n - 1, qsizetype(1)}, {k245, n - 1}, {qsizetype(5), qsizetype(2)}}) {
            SCOPED_TRACE("el 245 cambiado en " + std::to_string(d) + ", la entrada " + std::to_string(desde)
                         + " movida a " + std::to_string(a));
            const QList<qsizetype> orden = ordenMovido(n, desde, a);
            Lectura l(conEntradasEn(Rancio(bueno, k245, d, true), n, orden)), gemelo(RegistroCrudo(kUnByte, Cambia(bueno, k245, d)));
            ASSERT_EQ(l.archivo.NumeroRegistros(), 1) << l.avisos.join(u("\n")).toStdString();
            EXPECT_EQ(camposOrdenados(l.cadena(0)), camposOrdenados(gemelo.cadena(0)));
            QStringList lineas = l.avisos;
            lineas.removeIf([](const QString &a) { return a.contains(u("99.999")); });
            if (d < 0) {
                EXPECT_EQ(lineas, QStringList{prefijo + EnPiezas("245", orden.indexOf(k245) + 1) + fin});
                continue;
            }
            // The places 100,000 bytes on read every field of the grown 245 already: their lines stay.
            ASSERT_EQ(lineas.size(), 2) << lineas.join(u("\n")).toStdString();
            EXPECT_TRUE(lineas[0].contains(u("4 bytes antes de su comienzo"))) << lineas[0].toStdString();
            EXPECT_TRUE(lineas[1].contains(u("se queda 4 bytes corto"))) << lineas[1].toStdString();
        }
    }
}

// Past 99,999 bytes, two notes of 2,000 bytes 100,000 bytes apart (the same five-digit start
// and length), the first ending in "X" in place of its terminator, the second's length two
// bytes short, listed in the data's order or the second right after the first: each note is
// read in its own place (the first without the "X", named as a field without its
// terminator; the second named two bytes short), not the first at the second's place, where
// its entry is exact.
TEST(ProcesarArchivo, NotaSinMarcaYSuGemelaCortaPasados99999Bytes)
{
    const QList<CampoCrudo> gemelas = kSiete.first(3) + QList<CampoCrudo>{notaDe(100, 2000)} + notasDe(1, 98000)
                                      + QList<CampoCrudo>{notaDe(200, 2000)} + kSiete.mid(3);
    const qsizetype segunda = gemelas.size() - 5;
    ASSERT_EQ(bytesHasta(gemelas, segunda), bytesHasta(gemelas, 3) + 100000);
    QList<CampoCrudo> danado = gemelas;
    danado[3].bytes.back() = 'X';
    danado[segunda].largo = 2000 - 2;
    const QString prefijo = u("Registro 1 del archivo (byte 0): "), fin = u("; se importó.");
    const auto lineas = [&](qsizetype entradaSegunda) {
        return QStringList{prefijo
                               + u("el directorio se queda 2 bytes corto en el campo 500 (entrada %1); se leyó hasta su "
                                   "marca de fin de campo")
                                     .arg(entradaSegunda)
                               + fin,
                           prefijo
                               + u("falta la marca de fin de campo en el campo 500 (entrada 4); su último byte se leyó "
                                   "como esa marca y ese byte se perdió")
                               + fin};
    };
    QStringList l;
    ASSERT_NO_FATAL_FAILURE(LeeComoSuGemelo(RegistroCrudo(kUnByte, danado), gemelas, l));
    EXPECT_EQ(l, lineas(segunda + 1));
    // The second listed right after the first: the same fields, in the directory's order.
    Lectura movida(conEntradaMovida(danado, segunda, 4));
    ASSERT_EQ(movida.archivo.NumeroRegistros(), 1) << movida.avisos.join(u("\n")).toStdString();
    EXPECT_EQ(camposOrdenados(movida.cadena(0)), camposOrdenados(Lectura(RegistroCrudo(kUnByte, gemelas)).cadena(0)));
    QStringList m = movida.avisos;
    m.removeIf([](const QString &a) { return a.contains(u("99.999")); });
    EXPECT_EQ(m, lineas(5));
}

// Entries off around their fields where the other rules do not read every field whole, nor
// without another field's bytes, and the terminators give one piece per entry, each entry's
// span meeting its piece (or beginning on the terminator right before it): every field is
// read as its piece and named in the line on the pieces, never stored empty nor holding the
// field before it:
// - a 500 whose entry is 3 bytes early, its length as written, or 31 bytes early, wholly
//   inside the 245;
// - a 005 whose entry is 2 bytes early, inside the 001, its length 2 more;
// - a 650 whose entry begins 10 bytes early inside the 500's last subfield, which also opens
//   a data field there ("xy\x1Fb"); the same with the 500's entry of one byte on the 245's
//   terminator;
// - an 856 whose entry begins where the 005 begins, its length 2 more.
TEST(ProcesarArchivo, EntradasFueraDeSusCamposLeidasPorPiezas)
{
    const QByteArray libro = RegistroISO(b("cam a"), CamposLibro());
    const QByteArray datosLibro = b("A1\x1E"
                                    "20200101123456.0\x1E"
                                    "10\x1F"
                                    "aTitulo de la obra /\x1F"
                                    "cAutor.\x1E  \x1F"
                                    "aNota que sigue al titulo.\x1E 0\x1F"
                                    "aPruebas.\x1E\x1D");
    const QByteArray nota = RegistroISO(b("cam a"), CamposNotaConSubcampo());
    const QByteArray datosNota = b("A1\x1E"
                                   "10\x1F"
                                   "aTitulo.\x1E  \x1F"
                                   "xy\x1F"
                                   "bNota.\x1E 0\x1F"
                                   "aPruebas.\x1E\x1D");
    const struct {
        const char *nombre;
        QByteArray registro, bueno;
        const char *campo;  // the field and entry the line names
    } casos[] = {
        {"500 3 bytes antes",
         b("00181cam a2200085   4500001000300000005001700003245003200020500003000049650001300082\x1E") + datosLibro,
         libro, "500 (entrada 4)"},
        {"500 31 bytes antes, dentro del 245",
         b("00181cam a2200085   4500001000300000005001700003245003200020500003000021650001300082\x1E") + datosLibro,
         libro, "500 (entrada 4)"},
        {"005 2 bytes antes, dentro del 001",
         b("00181cam a2200085   4500001000300000005001900001245003200020500003000052650001300082\x1E") + datosLibro,
         libro, "005 (entrada 2)"},
        {"650 10 bytes antes, donde el 500 abre otro subcampo",
         b("00115cam a2200073   4500001000300000245001200003500001300014650002300018\x1E") + datosNota, nota,
         "500 (entrada 3)"},
        {"500 de un byte en la marca del 245 ante el 650 10 bytes antes",
         b("00115cam a2200073   4500001000300000245001200003500000100014650002300018\x1E") + datosNota, nota,
         "500 (entrada 3)"},
        {"003 crecido 4 bytes, el directorio seguido",
         b("00060cam a2200049   4500003000200000005000400002\x1E"
           "xxxx0\x1E"
           "p30\x1E\x1D"),
         RegistroISO(b("cam a"), {{"003", "xxxx0"}, {"005", "p30"}}), "003 (entrada 1)"},
        {"856 donde empieza el 005",
         b("00084cam a2200061   4500001000300000005000200003856001900003\x1E"
           "A1\x1E"
           "0\x1E"
           "40\x1F"
           "uhttp://x.org\x1E\x1D"),
         RegistroISO(b("cam a"), {{"001", "A1"},
                                  {"005", "0"},
                                  {"856", "40\x1F"
                                          "uhttp://x.org"}}),
         "856 (entrada 3)"},
        // Where the 001 begins, with its length: not one field listed twice, for a whole piece
        // no field holds follows.
        {"005 donde empieza el 001, con su misma longitud",
         b("00085cam a2200061   4500001000300000005000300000856001700006\x1E"
           "A1\x1E"
           "p3\x1E"
           "40\x1F"
           "uhttp://x.org\x1E\x1D"),
         RegistroISO(b("cam a"), {{"001", "A1"},
                                  {"005", "p3"},
                                  {"856", "40\x1F"
                                          "uhttp://x.org"}}),
         "005 (entrada 2)"},
    };
    const QString linea = u("Registro 1 del archivo (byte 0): el directorio no coincide con los campos desde el campo "
                            "%1; sus campos se leyeron entre sus marcas de fin de campo; se importó.");
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Lectura l(caso.registro + tresRegistros()), bien(caso.bueno);
        ASSERT_EQ(l.archivo.NumeroRegistros(), 4) << l.avisos.join(u("\n")).toStdString();
        EXPECT_EQ(l.avisos, QStringList{linea.arg(u(caso.campo))});
        EXPECT_EQ(l.cadena(0), bien.cadena(0));
        EXPECT_EQ(l.cadena(1), u("¦0011¦24510^aUnoÌ"));
    }
    // The look-alike: a 005 listed twice, no piece left over, is read twice, without a line.
    Lectura dosVeces(b("00097cam a2200073   4500001000300000005000300003005000300003856001700006\x1E"
                       "A1\x1E"
                       "p3\x1E"
                       "40\x1F"
                       "uhttp://x.org\x1E\x1D")
                     + tresRegistros());
    ASSERT_EQ(dosVeces.archivo.NumeroRegistros(), 4) << dosVeces.avisos.join(u("\n")).toStdString();
    EXPECT_EQ(dosVeces.avisos, QStringList{});
    Lectura dosVecesBien(RegistroISO(b("cam a"), {{"001", "A1"},
                                                  {"005", "p3"},
                                                  {"005", "p3"},
                                                  {"856", "40\x1F"
                                                          "uhttp://x.org"}}));
    EXPECT_EQ(dosVeces.cadena(0), dosVecesBien.cadena(0));

    // A 100 grown by 2, the leader's length left short: the record is not cut where its
    // directory's digits read as a leader, but read to its record terminator.
    const QByteArray cien = b("  \x1F"
                              "annnnnnnnnnnnnnxxnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"),
                     dosCincuenta = b("  \x1F"
                                      "annnnnnnnnnnnnnnnnnnn");
    Lectura corto(b("00164cam a2200073   4500003000200000005001300002100005000015250002500065\x1E"
                    "0\x1E"
                    "4x3fg6ttab20\x1E")
                  + cien + '\x1E' + dosCincuenta + b("\x1E\x1D") + tresRegistros()),
        entero(RegistroISO(b("cam a"), {{"003", "0"}, {"005", "4x3fg6ttab20"}, {"100", cien}, {"250", dosCincuenta}}));
    ASSERT_EQ(corto.archivo.NumeroRegistros(), 4) << corto.avisos.join(u("\n")).toStdString();
    EXPECT_EQ(corto.avisos, (QStringList{u("Registro 1 del archivo (byte 0): la longitud declarada no coincide con el "
                                           "fin de registro; se importó."),
                                         linea.arg(u("100 (entrada 3)"))}));
    EXPECT_EQ(corto.cadena(0), entero.cadena(0));

    // Past 99,999 bytes, notes of 5,000 bytes: the entry of note 22 four bytes early (its length
    // four more), its field 100,000 bytes past note 2's start, was refused; it is read so.
    QList<CampoCrudo> notas = QList<CampoCrudo>{{"001", "1\x1E"}};
    for (int k = 1; k <= 30; ++k)
        notas += notaDe(k, 5000);
    ASSERT_EQ(bytesHasta(notas, 22), bytesHasta(notas, 2) + 100000);
    QList<CampoCrudo> temprana = notas;
    temprana[22].inicio = bytesHasta(notas, 22) - 4;
    temprana[22].largo = 5004;
    Lectura l(RegistroCrudo(kUnByte, temprana) + tresRegistros()), bien(RegistroCrudo(kUnByte, notas));
    ASSERT_EQ(l.archivo.NumeroRegistros(), 4) << l.avisos.join(u("\n")).toStdString();
    EXPECT_EQ(l.cadena(0), bien.cadena(0));
    QStringList propias = l.avisos;
    propias.removeIf([](const QString &a) { return a.contains(u("99.999")); });
    EXPECT_EQ(propias, QStringList{linea.arg(u("500 (entrada 23)"))}) << l.avisos.join(u("\n")).toStdString();
}

// A field without its terminator, the next field's entry beginning on the terminator before
// it or earlier (early by more than that field's bytes): the two share one piece, which parts
// where the first field's span ends, its last byte lost, and the next field is read from
// there, named early by the bytes it is:
// - a 005 without its terminator, the 007's entry on the 001's terminator, its length as
//   written, which counts back from the piece's end to the same place;
// - a 005 ending in "X", the 007's entry on the 001's terminator, its length counting the
//   bytes it is early;
// - a 500 without its terminator, the 650's entry on the 245's terminator;
// - a 003 of one byte without its terminator, the 005's entry of one byte on it: that byte
//   stands for the 003's terminator, and the 003 is read empty, its byte named lost; whole,
//   where its length counts the terminator left out.
// The look-alike: a 005 listed twice, the first entry 7 bytes short, is one field listed twice,
// the bytes as well as a 005 without its terminator before an entry early by its length.
TEST(ProcesarArchivo, EntradaAntesDelCampoSinMarcaSeLeeTrasSuTramo)
{
    const QByteArray uno = b("A1\x1E"), cinco = b("20200101123456.0"), siete = b("cr una\x1E"),
                     titulo = b("10\x1F"
                                "aTitulo.\x1E"),
                     nota = b("  \x1F"
                              "aNota."),
                     materia = b(" 0\x1F"
                                 "aPruebas.\x1E");
    const QString prefijo = u("Registro 1 del archivo (byte 0): "), fin = u("; se importó.");
    const auto temprana = [&](const char *campo, int bytes) {
        return prefijo
               + u("el directorio hace empezar el campo %1 %2 bytes antes de su comienzo, dentro del campo "
                   "anterior; se leyó desde el byte siguiente a la marca de fin de ese campo")
                     .arg(u(campo))
                     .arg(bytes)
               + fin;
    };
    const auto sinMarca = [&](const char *campo) {
        return prefijo
               + u("falta la marca de fin de campo en el campo %1; su último byte se leyó como esa marca y ese byte se "
                   "perdió")
                     .arg(u(campo))
               + fin;
    };
    const struct {
        const char *nombre;
        QList<CampoCrudo> danado, gemelo;
        QStringList lineas;
    } casos[] = {
        {"005 sin marca, el 007 en la marca del 001",
         {{"001", uno}, {"005", cinco}, {"007", siete, -1, 2}, {"245", titulo}},
         {{"001", uno}, {"005", cinco.chopped(1) + '\x1E'}, {"007", siete}, {"245", titulo}},
         {temprana("007 (entrada 3)", 17), sinMarca("005 (entrada 2)")}},
        {"005 con X, el 007 en la marca del 001, su longitud 18 más",
         {{"001", uno}, {"005", cinco + 'X'}, {"007", siete, 7 + 18, 2}, {"245", titulo}},
         {{"001", uno}, {"005", cinco + '\x1E'}, {"007", siete}, {"245", titulo}},
         {temprana("007 (entrada 3)", 18), sinMarca("005 (entrada 2)")}},
        {"500 sin marca, el 650 en la marca del 245",
         {{"001", uno}, {"245", titulo}, {"500", nota}, {"650", materia, -1, 14}},
         {{"001", uno}, {"245", titulo}, {"500", nota.chopped(1) + '\x1E'}, {"650", materia}},
         {temprana("650 (entrada 4)", 10), sinMarca("500 (entrada 3)")}},
        {"003 de un byte sin marca, la entrada del 005 de un byte en él",
         {{"001", uno}, {"003", b("0")}, {"005", cinco + '\x1E', 1, 3}, {"245", titulo}},
         {{"001", uno}, {"003", b("\x1E")}, {"005", cinco + '\x1E'}, {"245", titulo}},
         {prefijo
              + u("el directorio hace empezar el campo 005 (entrada 3) en la marca de fin de campo del campo "
                  "anterior; se leyó desde el byte siguiente")
              + fin,
          sinMarca("003 (entrada 2)")}},
        {"003 de un byte sin marca, su longitud contándola, la entrada del 005 de un byte en él",
         {{"001", uno}, {"003", b("0"), 2}, {"005", cinco + '\x1E', 1, 3}, {"245", titulo}},
         {{"001", uno}, {"003", b("0\x1E")}, {"005", cinco + '\x1E'}, {"245", titulo}},
         {prefijo
              + u("el directorio hace empezar el campo 005 (entrada 3) en la marca de fin de campo del campo "
                  "anterior; se leyó desde el byte siguiente")
              + fin,
          sinMarca("003 (entrada 2)")}},
        // Two tags at one start: no field listed twice, but the 005's entry early by the 001.
        {"001 sin marca, el 005 donde empieza el 001, su longitud hasta su marca",
         {{"001", b("A1")}, {"005", cinco + '\x1E', 2 + 17, 0}, {"245", titulo}},
         {{"001", b("A\x1E")}, {"005", cinco + '\x1E'}, {"245", titulo}},
         {temprana("005 (entrada 2)", 2), sinMarca("001 (entrada 1)")}},
        {"005 dos veces, la primera 7 bytes corta",
         {{"001", uno}, {"005", {}, 10, 3}, {"005", cinco + '\x1E'}, {"245", titulo}},
         {{"001", uno}, {"005", cinco + '\x1E'}, {"005", cinco + '\x1E', -1, 3}, {"245", titulo}},
         {prefijo
          + u("el directorio se queda 7 bytes corto en el campo 005 (entrada 2); se leyó hasta su marca de fin "
              "de campo")
          + fin}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QStringList lineas;
        ASSERT_NO_FATAL_FAILURE(LeeComoSuGemelo(RegistroCrudo(kUnByte, caso.danado), caso.gemelo, lineas));
        EXPECT_EQ(lineas, caso.lineas);
    }
}

// A field whose terminator is written over or left out, beside a second damage: each field
// is its text as written, or named by a line that says what it lost. A 500 ending in "X"
// whose length runs 2 bytes into a 650 one byte short is read up to the X (not with the X
// and the 650's indicator), its piece split where the 650 begins.
TEST(ProcesarArchivo, CampoSinMarcaJuntoAOtroDano)
{
    const auto libro = [](const char *autor, const char *cinco = "20200101123456.0", const char *uno = "A1") {
        return RegistroISO(b("cam a"), {{"001", b(uno)},
                                        {"005", b(cinco)},
                                        {"245", b("10\x1F"
                                                  "aTitulo de la obra /\x1F")
                                                    + b(autor)},
                                        {"500", "  \x1F"
                                                "aNota que sigue al titulo."},
                                        {"650", " 0\x1F"
                                                "aPruebas."}});
    };
    const QByteArray resto = b("  \x1F"
                               "aNota que sigue al titulo.\x1E 0\x1F"
                               "aPruebas.\x1E\x1D"),
                     antes = b("A1\x1E"
                               "20200101123456.0\x1E"
                               "10\x1F"
                               "aTitulo de la obra /\x1F");
    const QString prefijo = u("Registro 1 del archivo (byte 0): "), fin = u("; se importó.");
    // The X (or the field's last byte) read as the terminator of the field before, lost with
    // its line, and the next field read from the byte after.
    const auto pisada = [&](const char *antes, const char *campo, int corto) {
        return QStringList{prefijo
                               + u("el directorio hace empezar el campo %1 en la marca de fin de campo del campo "
                                   "anterior; se leyó desde el byte siguiente")
                                     .arg(u(campo))
                               + fin,
                           prefijo
                               + u("el directorio se queda %1 bytes corto en el campo %2; se leyó hasta su marca de "
                                   "fin de campo")
                                     .arg(corto)
                                     .arg(u(campo))
                               + fin,
                           prefijo
                               + u("falta la marca de fin de campo en el campo %1; su último byte se leyó como esa "
                                   "marca y ese byte se perdió")
                                     .arg(u(antes))
                               + fin};
    };
    const QStringList nota = pisada("245 (entrada 3)", "500 (entrada 4)", 30);
    // The 500's entry N bytes early, inside the 245 without its terminator (or another
    // entry, inside another field, its span `corto` bytes short of its terminator).
    const auto temprana = [&](int bytes, const char *campo = "500 (entrada 4)", const char *antes = "245 (entrada 3)",
                              int corto = 0) {
        QStringList l{prefijo
                      + u("el directorio hace empezar el campo %1 %2 bytes antes de su comienzo, dentro del campo "
                          "anterior; se leyó desde el byte siguiente a la marca de fin de ese campo")
                            .arg(u(campo))
                            .arg(bytes)
                      + fin};
        if (corto > 0)
            l << pisada(antes, campo, corto)[1];
        return l << pisada(antes, campo, corto).back();
    };
    const struct {
        const char *nombre;
        QByteArray registro, bueno;
        QStringList lineas;
    } casos[] = {
        {"245 con X en su marca, el 500 de un byte en la X",
         b("00181cam a2200085   4500001000300000005001700003245003200020500000100051650001300082\x1E") + antes
             + b("cAutor.X") + resto,
         libro("cAutor."), nota},
        {"245 sin marca, el 500 de un byte en su último byte",
         b("00180cam a2200085   4500001000300000005001700003245003100020500000100050650001300081\x1E") + antes
             + b("cAutor.") + resto,
         libro("cAutor"), nota},
        {"245 sin marca, su longitud contándola, el 500 de un byte en su último byte",
         b("00180cam a2200085   4500001000300000005001700003245003200020500000100050650001300081\x1E") + antes
             + b("cAutor.") + resto,
         libro("cAutor."), nota},
        {"001 sin marca, su longitud contándola, el 005 de un byte en su último byte",
         b("00180cam a2200085   4500001000300000005000100001245003200019500003000051650001300081\x1E"
           "A120200101123456.0\x1E"
           "10\x1F"
           "aTitulo de la obra /\x1F"
           "cAutor.\x1E")
             + resto,
         libro("cAutor."), pisada("001 (entrada 1)", "005 (entrada 2)", 17)},
        {"245 sin marca, su longitud contándola, el 500 4 bytes antes",
         b("00180cam a2200085   4500001000300000005001700003245003200020500003400047650001300081\x1E") + antes
             + b("cAutor.") + resto,
         libro("cAutor."), temprana(4)},
        {"245 con X en su marca, el 500 3 bytes antes",
         b("00181cam a2200085   4500001000300000005001700003245003200020500003300049650001300082\x1E") + antes
             + b("cAutor.X") + resto,
         libro("cAutor."), temprana(3)},
        {"245 sin marca, el 500 3 bytes antes, un byte corto",
         b("00180cam a2200085   4500001000300000005001700003245003100020500003200048650001300081\x1E") + antes
             + b("cAutor.") + resto,
         libro("cAutor"),
         {temprana(3).front(),
          prefijo + u("el directorio se queda un byte corto en el campo 500 (entrada 4); se leyó hasta su marca de fin de "
                      "campo")
              + fin,
          nota.back()}},
        {"245 con X en su marca, el 500 2 bytes antes, su longitud la escrita",
         b("00181cam a2200085   4500001000300000005001700003245003200020500003000050650001300082\x1E") + antes
             + b("cAutor.X") + resto,
         libro("cAutor."), temprana(2, "500 (entrada 4)", "245 (entrada 3)", 2)},
        {"245 con X en su marca, el 500 en la X, su longitud un byte más",
         b("00181cam a2200085   4500001000300000005001700003245003200020500003100051650001300082\x1E") + antes
             + b("cAutor.X") + resto,
         libro("cAutor."), {nota.front(), nota.back()}},
        {"500 con X en su marca, su longitud 2 bytes pasada, el 650 un byte corto",
         b("00181cam a2200085   4500001000300000005001700003245003200020500003200052650001200082\x1E") + antes
             + b("cAutor.\x1E  \x1F"
                 "aNota que sigue al titulo.X 0\x1F"
                 "aPruebas.\x1E\x1D"),
         libro("cAutor."),
         {prefijo
              + u("el directorio no coincide con los campos desde el campo 500 (entrada 4); sus campos se leyeron entre "
                  "sus marcas de fin de campo")
              + fin,
          prefijo
              + u("falta la marca de fin de campo en el campo 500 (entrada 4); su último byte se leyó como esa marca y "
                  "ese byte se perdió")
              + fin}},
        {"245 con X en su marca, el 500 de un byte en la X, el 650 un byte corto",
         b("00181cam a2200085   4500001000300000005001700003245003200020500000100051650001200082\x1E") + antes
             + b("cAutor.X") + resto,
         libro("cAutor."),
         {nota.front(),
          prefijo
              + u("el directorio se queda 30 bytes corto en el campo 500 (entrada 4) (y en otro campo); se leyó hasta su "
                  "marca de fin de campo")
              + fin,
          nota.back()}},
        // A one-byte entry on the last byte of the span before it, before a control field:
        // that byte is read as the terminator, once (the field before loses it, the next
        // field does not take it).
        {"001 con X en su marca, el 005 de un byte en la X",
         b("00181cam a2200085   4500001000300000005000100002245003200020500003000052650001300082\x1E"
           "A1X20200101123456.0\x1E"
           "10\x1F"
           "aTitulo de la obra /\x1F"
           "cAutor.\x1E")
             + resto,
         libro("cAutor."), pisada("001 (entrada 1)", "005 (entrada 2)", 17)},
        {"001 sin marca, el 005 de un byte en su último byte",
         b("00180cam a2200085   4500001000200000005000100001245003200019500003000051650001300081\x1E"
           "A120200101123456.0\x1E"
           "10\x1F"
           "aTitulo de la obra /\x1F"
           "cAutor.\x1E")
             + resto,
         libro("cAutor.", "20200101123456.0", "A"), pisada("001 (entrada 1)", "005 (entrada 2)", 17)},
        // A control field's entry some bytes early, inside the span before it: read from where
        // that span ends (or a byte before), its length as written then ending on its
        // terminator.
        {"001 con X en su marca, el 005 2 bytes antes",
         b("00181cam a2200085   4500001000300000005001700001245003200020500003000052650001300082\x1E"
           "A1X20200101123456.0\x1E"
           "10\x1F"
           "aTitulo de la obra /\x1F"
           "cAutor.\x1E")
             + resto,
         libro("cAutor."), temprana(2, "005 (entrada 2)", "001 (entrada 1)", 2)},
        {"001 sin marca, su longitud contándola, el 005 3 bytes antes",
         b("00184cam a2200085   4500001000700000005001700003245003200023500003000055650001300085\x1E"
           "A1234520200101123456.0\x1E"
           "10\x1F"
           "aTitulo de la obra /\x1F"
           "cAutor.\x1E")
             + resto,
         libro("cAutor.", "20200101123456.0", "A12345"), temprana(3, "005 (entrada 2)", "001 (entrada 1)", 3)},
        // A length run past an X into a control field whose entry ends on its terminator: the
        // field before is read up to that entry, the X read as its terminator.
        {"001 con X en su marca, su longitud 2 bytes pasada, ante el 005",
         b("00181cam a2200085   4500001000500000005001700003245003200020500003000052650001300082\x1E"
           "A1X20200101123456.0\x1E"
           "10\x1F"
           "aTitulo de la obra /\x1F"
           "cAutor.\x1E")
             + resto,
         libro("cAutor."), {pisada("001 (entrada 1)", "005 (entrada 2)", 17).back()}},
        // Look-alikes: an entry on its field's first byte, the span before it ending on that
        // byte (a terminator left out, its length counting it), is read from there: of one
        // byte before a data field that opens there, or longer before a control field.
        {"001 sin marca, su longitud contándola, el 005 un byte corto",
         b("00180cam a2200085   4500001000300000005001600002245003200019500003000051650001300081\x1E"
           "A120200101123456.0\x1E"
           "10\x1F"
           "aTitulo de la obra /\x1F"
           "cAutor.\x1E")
             + resto,
         libro("cAutor."),
         {prefijo
              + u("el directorio se queda un byte corto en el campo 005 (entrada 2); se leyó hasta su marca de fin de "
                  "campo")
              + fin,
          pisada("001 (entrada 1)", "005 (entrada 2)", 1).back()}},
        // A field left out keeps its bytes: the 001 does not take its one byte, "0".
        {"001 sin marca, su longitud contándola, ante un campo dejado fuera de un byte",
         b("00194cam a2200097   45000010003000009X1000200002005001700004245003200021500003000053650001300083\x1E"
           "A10\x1E"
           "20200101123456.0\x1E"
           "10\x1F"
           "aTitulo de la obra /\x1F"
           "cAutor.\x1E")
             + resto,
         libro("cAutor."), {pisada("001 (entrada 1)", "", 0).back()}},
        {"245 sin marca, su longitud contándola, el 500 de un byte en su primer indicador",
         b("00180cam a2200085   4500001000300000005001700003245003200020500000100051650001300081\x1E") + antes
             + b("cAutor.") + resto,
         libro("cAutor."), pisada("245 (entrada 3)", "500 (entrada 4)", 29).mid(1)},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Lectura l(caso.registro + tresRegistros()), bien(caso.bueno);
        ASSERT_EQ(l.archivo.NumeroRegistros(), 4) << l.avisos.join(u("\n")).toStdString();
        EXPECT_EQ(l.avisos, caso.lineas);
        EXPECT_EQ(l.cadena(0), bien.cadena(0));
        EXPECT_EQ(l.cadena(1), u("¦0011¦24510^aUnoÌ"));
    }
}

// The reading of a directory in characters is decided on the stored fields alone, and tried
// only where the bytes, with their rules, do not read every stored field from where a field
// begins to its own terminator; where both fit, the bytes are kept:
// - a left-out field ("9X1") holding two Latin-1 letters does not keep a directory that
//   counts characters from being read so (its tag still named as left out);
// - a byte-counted record whose last field is 9 bytes short, with a terminator inside its
//   text, is read by its bytes, though the characters would fit too (its 650 up to that
//   terminator, the 500 from it);
// - the same records, counted as they stand, have no line.
TEST(ProcesarArchivo, CaracteresSoloDondeLosBytesNoLeen)
{
    const QList<CampoCrudo> dejado{{"001", "1\x1E"},
                                   {"008", "200101s1913    fr            000 0 fre d\x1E"},
                                   {"245", "10\x1F"
                                           "aÑandúes de Córdoba /\x1F"
                                           "cvon Wilé.\x1E"},
                                   {"9X1", "  \x1F"
                                           "aCaf\xE9 del a\xF1o\x1E"},
                                   {"500", "  \x1F"
                                           "aNota del señor Muñoz.\x1E"},
                                   {"650", " 0\x1F"
                                           "aZoología.\x1E"}};
    QList<CampoCrudo> marca{{"001", "1\x1E"},
                            {"245", "10\x1F"
                                    "aBien\x1E"},
                            {"650", " 0\x1F"
                                    "aZoología, biología, química, música, física, óptica, lógica, ética y "
                                    "práctica.\x1E"},
                            {"500", "  \x1F"
                                    "aNota\x1E"
                                    "con una marca dentro.\x1E"}};
    ASSERT_EQ(marca[2].bytes.size() - CaracteresEscritos(marca[2].bytes), 9);
    const QByteArray marcaBien = RegistroCrudo(kLibro, marca);
    marca[3].largo = marca[3].bytes.size() - 9;
    const QString linea = u("Registro 1 del archivo (byte 0): %1; se importó.");
    const struct {
        const char *nombre;
        QByteArray registro, bueno;
        QStringList avisos;
    } casos[] = {
        {"campo dejado fuera con letras de otra codificación",
         enCaracteres(dejado),
         RegistroCrudo(kLibro, dejado),
         {linea.arg(u("el directorio cuenta caracteres y no bytes; sus campos se leyeron enteros"))}},
        {"campo dejado fuera, contado en bytes", RegistroCrudo(kLibro, dejado), RegistroCrudo(kLibro, dejado), {}},
        {"último campo 9 bytes corto con una marca en su texto",
         RegistroCrudo(kLibro, marca),
         marcaBien,
         {linea.arg(u("el directorio se queda 9 bytes corto en el campo 500 (entrada 4); se leyó hasta su marca de fin "
                      "de campo"))}},
        {"sin falla, con una marca en su texto", marcaBien, marcaBien, {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Lectura l(caso.registro), bueno(caso.bueno);
        ASSERT_EQ(l.archivo.NumeroRegistros(), 1);
        EXPECT_EQ(l.avisos, caso.avisos);
        QStringList dejadas, dejadasBueno;
        QString m;
        EXPECT_EQ(l.archivo.GeneraEtiquetasMARC(0, m, &dejadas),
                  bueno.archivo.GeneraEtiquetasMARC(0, m, &dejadasBueno));
        EXPECT_EQ(dejadas, dejadasBueno);
    }
    QStringList dejadas;
    QString m;
    const QString cadena = Lectura(enCaracteres(dejado)).archivo.GeneraEtiquetasMARC(0, m, &dejadas);
    EXPECT_EQ(dejadas, QStringList{u("9X1")});
    EXPECT_TRUE(cadena.endsWith(u("¦650#0^aZoología.¦500##^aNota del señor Muñoz.Ì"))) << cadena.toStdString();
    EXPECT_TRUE(Lectura(marcaBien).cadena(0).contains(u("¦500##^aNota con una marca dentro.Ì")));
}

TEST(Registro, TresMilEntradas)
{
    QList<Campo> campos;
    for (int i = 0; i < 3000; ++i)
        campos.append({"500", QByteArray("  \x1F"
                                         "a")
                                  + QByteArray::number(i)});
    registro r;
    ASSERT_TRUE(r.Datos(RegistroISO(kUnByte, campos)));
    EXPECT_EQ(r.directorio().numCampos(), 3000);
    EXPECT_EQ(r.losdatos().Campo(2999), b("  \x1F"
                                          "a2999"));
}

// --- reader ----------------------------------------------------------------------------

TEST(ProcesarArchivo, UnaLineaEnvueltoYMarcaDeOrden)
{
    const QByteArray tres = tresRegistros();
    Lectura plano(tres);
    ASSERT_TRUE(plano.resultado);
    ASSERT_EQ(plano.archivo.NumeroRegistros(), 3);
    EXPECT_TRUE(plano.mensaje.isEmpty());
    EXPECT_TRUE(plano.avisos.isEmpty());
    // Width 62 breaks a line inside the second record's length digits.
    for (const QByteArray &variante :
         {envuelto(tres, 80, "\r\n"), envuelto(tres, 80, "\n"), envuelto(tres, 80, "\r"), envuelto(tres, 62, "\r\n"),
          b("\xEF\xBB\xBF") + tres, tres + "\r\n", envuelto(tres, 80, "\r\n") + "\r\n"}) {
        Lectura otra(variante);
        ASSERT_TRUE(otra.resultado);
        ASSERT_EQ(otra.archivo.NumeroRegistros(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(otra.cadena(i), plano.cadena(i));
    }
    // Records each followed by a line end are read as they stand.
    QByteArray porLinea;
    for (const char *id : {"1", "2"})
        porLinea += RegistroISO(kUnByte, {{"001", id},
                                          {"500", "  \x1F"
                                                  "aNota\r\nen dos lineas"}})
                    + "\r\n";
    Lectura lineas(porLinea);
    ASSERT_EQ(lineas.archivo.NumeroRegistros(), 2);
    EXPECT_EQ(lineas.archivo.RegistroX(1)->losdatos().Campo(1), b("  \x1F"
                                                                  "aNota\r\nen dos lineas"));
}

TEST(ProcesarArchivo, UnaLongitudFalsaNoCambiaOtrosRegistros)
{
    // A good record with line breaks in its note, then a record whose length lies: the
    // good record is read as it stands, whatever comes after it.
    const QByteArray nota = b("  \x1F"
                              "aPrimera linea\r\nsegunda linea");
    const QByteArray bueno = RegistroISO(kUnByte, {{"001", "1"}, {"520", nota}});
    const QByteArray otro = RegistroISO(kUnByte, {{"001", "3"},
                                                  {"500", "  \x1F"
                                                          "aNota\r\nen dos lineas"}});
    const auto conLargo = [](QByteArray r, int diferencia) {
        r.replace(0, 5, QByteArray::number(r.size() + diferencia).rightJustified(5, '0'));
        return r;
    };
    const QByteArray segundo = RegistroISO(kUnByte, {{"001", "2"},
                                                     {"245", "10\x1F"
                                                             "aDos"}});
    const QByteArray segundoConNota = RegistroISO(kUnByte, {{"001", "2"},
                                                            {"245", "10\x1F"
                                                                    "aDos"},
                                                            {"500", "  \x1F"
                                                                    "aUna\r\nnota"}});
    struct Caso {
        const char *nombre;
        QByteArray texto;
    };
    const QList<Caso> casos = {
        {"largo que pasa del final", bueno + conLargo(segundo, 500) + otro},
        {"largo de mas entre lineas", bueno + "\r\n" + conLargo(segundo, 10) + "\r\n" + otro + "\r\n"},
        {"largo de menos", bueno + conLargo(segundoConNota, -8) + otro},
    };
    const QString esperada = Lectura(bueno).cadena(0);
    ASSERT_TRUE(esperada.contains(u("^aPrimera linea\r\nsegunda linea")));
    for (const Caso &c : casos) {
        Lectura l(c.texto);
        ASSERT_TRUE(l.resultado) << c.nombre;
        ASSERT_GE(l.archivo.NumeroRegistros(), 1) << c.nombre;
        EXPECT_EQ(l.archivo.RegistroX(0)->losdatos().Campo(1), nota) << c.nombre;
        EXPECT_EQ(l.cadena(0), esperada) << c.nombre;
    }
}

TEST(ProcesarArchivo, ArchivoQueFaltaYLecturasSeguidas)
{
    QTemporaryDir dir;
    // An empty text with no file is no source either.
    EXPECT_FALSE(Lectura(QByteArray()).resultado);

    Archivo a;
    QString m;
    bool completo = true;
    a.ElArChIvO = dir.filePath(QStringLiteral("no-existe.mrc"));
    EXPECT_FALSE(a.ProcesarArchivo(m, completo));
    EXPECT_EQ(m, u("Ocurrió el error: 53 [No se encontró el archivo] "));

    // A file is read like the same text; a reading that fails keeps the records of the last.
    a.ElArChIvO = dir.filePath(QStringLiteral("tres.mrc"));
    QFile g(a.ElArChIvO);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(envuelto(tresRegistros(), 80, "\r\n"));
    g.close();
    EXPECT_TRUE(a.ProcesarArchivo(m, completo));
    EXPECT_EQ(a.NumeroRegistros(), 3);
    a.ElArChIvO = dir.filePath(QStringLiteral("letras.mrc"));
    QFile h(a.ElArChIvO);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    h.write("abcdefghijklmnopqrstuvwxyz0123");
    h.close();
    EXPECT_FALSE(a.ProcesarArchivo(m, completo));
    EXPECT_EQ(a.NumeroRegistros(), 3);

    // The records stay readable after the file is overwritten or removed.
    a.ElArChIvO = dir.filePath(QStringLiteral("tres.mrc"));
    ASSERT_TRUE(a.ProcesarArchivo(m, completo));
    const QString antes = a.GeneraEtiquetasMARC(2, m);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
    g.close();
    ASSERT_TRUE(QFile::remove(a.ElArChIvO));
    EXPECT_EQ(a.GeneraEtiquetasMARC(2, m), antes);
}

TEST(ProcesarArchivo, IndicadoresDelPrimerLider)
{
    QByteArray t = tresRegistros();
    Lectura l(t);
    EXPECT_TRUE(l.completo);
    t[10] = '0';
    Lectura l2(t);
    EXPECT_TRUE(l2.resultado);
    EXPECT_FALSE(l2.completo);
    QByteArray t3 = tresRegistros();
    t3[t3.indexOf("\x1D") + 1 + 11] = '9';  // the second leader does not matter
    Lectura l3(t3);
    EXPECT_TRUE(l3.completo);
}

TEST(ProcesarArchivo, ColaLargoCeroYRegistrosMalos)
{
    const QByteArray uno = RegistroISO(kUnByte, {{"001", "1"},
                                                 {"245", "10\x1F"
                                                         "aUno"}});
    const QString nota = u("Registro 2 del archivo (byte 60): ");
    const QString cortado =
        u("el registro queda cortado al final del archivo, sin su marca de fin de registro; no se importó.");
    // A tail too short for a record: padding is ignored, anything else noted.
    Lectura relleno(uno + QByteArray(20, ' ') + "\r\n\x1A");
    EXPECT_EQ(relleno.archivo.NumeroRegistros(), 1);
    EXPECT_TRUE(relleno.avisos.isEmpty());
    Lectura cola25(uno + QByteArray(25, 'x'));
    EXPECT_EQ(cola25.archivo.NumeroRegistros(), 1);
    EXPECT_EQ(cola25.avisos, QStringList{nota + cortado});
    Lectura cola(uno + b("00026nam  2200024   4500\x1E\x1D"));
    EXPECT_EQ(cola.archivo.NumeroRegistros(), 2);
    EXPECT_EQ(cola.cadena(1), u("Ì"));

    // A length of 0 in the middle, with no terminator before the next record: that record
    // ends where the next one starts, and the reading goes on from there.
    Lectura cero(uno + b("00000") + uno + uno);
    EXPECT_TRUE(cero.resultado);
    ASSERT_EQ(cero.archivo.NumeroRegistros(), 3);
    EXPECT_EQ(cero.avisos, QStringList{nota
                                       + u("el registro queda cortado antes del registro siguiente (byte 65), "
                                           "sin su marca de fin de registro: el registro tiene solo 5 bytes, no "
                                           "alcanza para líder y directorio; no se importó.")});
    EXPECT_EQ(cero.cadena(1), cero.cadena(0));
    EXPECT_EQ(cero.cadena(2), cero.cadena(0));

    // Corrupt records in the middle are noted and left out; the rest are read.
    QByteArray malo = uno;
    malo.replace(12, 5, "00010");
    Lectura medio(uno + malo + b("00025nam  2200024   4500\x1D") + uno);
    EXPECT_TRUE(medio.resultado);
    EXPECT_EQ(medio.archivo.NumeroRegistros(), 2);
    EXPECT_EQ(medio.avisos,
              (QStringList{nota + u("la dirección base de los datos del líder («00010») no es válida; no se importó."),
                           u("Registro 3 del archivo (byte 120): el registro tiene solo 25 bytes, no alcanza para "
                             "líder y directorio; no se importó.")}));
}

TEST(ProcesarArchivo, ArchivosDanados)
{
    QByteArray utf16("\xFF\xFE");
    for (const char c : tresRegistros())
        utf16 += QByteArray(1, c) + '\0';
    const QByteArray uno = RegistroISO(kUnByte, {{"001", "1"},
                                                 {"245", "10\x1F"
                                                         "aUno"}});
    const QByteArray dos = RegistroISO(kUnByte, {{"001", "2"},
                                                 {"245", "10\x1F"
                                                         "aDos"},
                                                 {"500", "  \x1F"
                                                         "a" + QByteArray(300, 'n')}});
    const QByteArray tres = RegistroISO(kUnByte, {{"001", "3"},
                                                  {"650", " 0\x1F"
                                                          "aTres"}});
    // A record of 12 bytes of data: its base address, 12 bytes into it, reads as its length
    // from there, ending at its record terminator.
    const QByteArray tresDoce = RegistroISO(kUnByte, {{"001", "3"},
                                                      {"245", "10\x1F"
                                                              "aTres"}});
    ASSERT_EQ(tresDoce.mid(12, 5).toInt(), tresDoce.size() - 12);
    const auto cambia = [](QByteArray r, qsizetype desde, const QByteArray &por) {
        return r.replace(desde, por.size(), por);
    };
    const auto conLargo = [&](const QByteArray &r, qsizetype diferencia) {
        return cambia(r, 0, QByteArray::number(r.size() + diferencia).rightJustified(5, '0'));
    };
    const QString o2 = QString::number(uno.size()), o3 = QString::number(uno.size() + dos.size());
    const QString importado = u("la longitud declarada no coincide con el fin de registro; se importó.");
    const QString cortado =
        u("el registro queda cortado al final del archivo, sin su marca de fin de registro; no se importó.");
    struct Caso {
        const char *nombre;
        QByteArray texto;
        QList<int> leidos;  // the 001 of each record read, in order; none: not ISO 2709
        QString aviso;
        QString mensaje = {};  // read from a file
    };
    const QList<Caso> casos = {
        {"bien", uno + dos + tres, {1, 2, 3}, {}},
        {"archivo vacio", {}, {}, {}, u("Ocurrió el error: 62 [El archivo está vacío] ")},
        {"PDF", b("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"), {}, {}},
        {"MARCXML",
         b("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection xmlns=\"http://www.loc.gov/MARC21/slim\">"
           "<record><leader>00000nam a2200000 a 4500</leader></record></collection>\n"),
         {},
         {}},
        {"UTF-16", utf16, {}, {}},
        {"UTF-16 sin marca", utf16.mid(2), {}, {}},
        {"largo 23", b("00023nam  2200024   4500xxxxxxxx"), {}, {}},
        {"letras", b("abcdefghijklmnopqrstuvwxyz0123"), {}, {}},
        // A leader, but no record that can be read.
        {"solo un registro cortado", tres.left(tres.size() - 10), {}, u("Registro 1 del archivo (byte 0): ") + cortado},
        {"solo un registro sin directorio",
         cambia(uno, 12, "99999"),
         {},
         u("Registro 1 del archivo (byte 0): la dirección base de los datos (99999) pasa del fin del registro, de ")
             + QString::number(uno.size()) + u(" bytes; no se importó.")},
        {"cortado dentro del registro 3",
         uno + dos + tres.left(tres.size() / 2),
         {1, 2},
         u("Registro 3 del archivo (byte ") + o3 + u("): ") + cortado},
        {"cortado en el lider del registro 3",
         uno + dos + tres.left(12),
         {1, 2},
         u("Registro 3 del archivo (byte ") + o3 + u("): ") + cortado},
        {"directorio que pasa del final",
         uno + cambia(dos, 24 + 12 + 7, "09999") + tres,
         {1, 3},
         u("Registro 2 del archivo (byte ") + o2
             + u("): el directorio sitúa el campo 245 (entrada 2) fuera del registro; no se importó.")},
        {"direccion base que pasa del final",
         uno + cambia(dos, 12, "09999") + tres,
         {1, 3},
         u("Registro 2 del archivo (byte ") + o2
             + u("): la dirección base de los datos (9999) pasa del fin del registro, de ")
             + QString::number(dos.size()) + u(" bytes; no se importó.")},
        {"largo 200 de mas",
         uno + conLargo(dos, 200) + tres,
         {1, 2, 3},
         u("Registro 2 del archivo (byte ") + o2 + u("): ") + importado},
        {"largo 12 de mas ante un registro de 12 bytes de datos",
         uno + conLargo(dos, 12) + tresDoce,
         {1, 2, 3},
         u("Registro 2 del archivo (byte ") + o2 + u("): ") + importado},
        {"largo 200 de menos",
         uno + conLargo(dos, -200) + tres,
         {1, 2, 3},
         u("Registro 2 del archivo (byte ") + o2 + u("): ") + importado},
        {"largo que no es numero",
         uno + cambia(dos, 0, "x0y0z") + tres,
         {1, 2, 3},
         u("Registro 2 del archivo (byte ") + o2 + u("): ") + importado},
        {"ultimo largo de mas",
         uno + dos + conLargo(tres, 200),
         {1, 2, 3},
         u("Registro 3 del archivo (byte ") + o3 + u("): ") + importado},
        {"sin marca de fin",
         uno + conLargo(dos.chopped(1), 0) + tres,
         {1, 2, 3},
         u("Registro 2 del archivo (byte ") + o2
             + u("): el registro no termina con su marca de fin de registro; se importó.")},
        // In 80-byte lines, offsets count the line ends before the record.
        {"envuelto y cortado",
         envuelto(uno + dos + tres, 80, "\r\n").chopped(30),
         {1, 2},
         u("Registro 3 del archivo (byte ") + QString::number(o3.toInt() + 2 * (o3.toInt() / 80)) + u("): ") + cortado},
        {"envuelto con largo de mas",
         envuelto(uno + conLargo(dos, 200) + tres, 80, "\r\n"),
         {1, 2, 3},
         u("Registro 2 del archivo (byte ") + QString::number(o2.toInt() + 2 * (o2.toInt() / 80)) + u("): ")
             + importado},
        {"marca de orden",
         b("\xEF\xBB\xBF") + uno + conLargo(dos, 200) + tres,
         {1, 2, 3},
         u("Registro 2 del archivo (byte ") + QString::number(uno.size() + 3) + u("): ") + importado},
    };
    const QString esperada = Lectura(dos).cadena(0);
    QTemporaryDir dir;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // From a file, then (but for the empty file) the same bytes as a text.
        Lectura deArchivo(c.texto, dir.filePath(QString::fromUtf8(c.nombre)));
        EXPECT_EQ(deArchivo.mensaje, c.mensaje);
        if (c.texto.isEmpty())
            continue;
        Lectura l(c.texto);
        for (Lectura *lectura : {&deArchivo, &l}) {
            EXPECT_EQ(lectura->resultado, !c.leidos.isEmpty());
            EXPECT_EQ(lectura->avisos, c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
            ASSERT_EQ(lectura->archivo.NumeroRegistros(), c.leidos.size());
            for (int i = 0; i < c.leidos.size(); ++i) {
                EXPECT_EQ(lectura->archivo.RegistroX(i)->losdatos().Campo(0), QByteArray::number(c.leidos[i]));
                if (c.leidos[i] == 2) {
                    EXPECT_EQ(lectura->cadena(i), esperada);
                }
            }
        }
        EXPECT_TRUE(l.mensaje.isEmpty());
    }
}

TEST(ProcesarArchivo, EventosYCancelar)
{
    Archivo a;
    QStringList eventos;
    QObject::connect(&a, &Archivo::Reading, [&](const QString &n) {
        eventos << n;
        if (n == u("2"))
            a.Cancelar();
    });
    QString m;
    bool completo = true;
    EXPECT_TRUE(a.ProcesarArchivo(m, completo, tresRegistros()));
    EXPECT_EQ(eventos, (QStringList{u("1"), u("2")}));
    EXPECT_EQ(a.NumeroRegistros(), 2);
    EXPECT_NE(a.RegistroX(1), nullptr);
    EXPECT_EQ(a.RegistroX(2), nullptr);
    EXPECT_TRUE(a.ProcesarArchivo(m, completo, tresRegistros()));
    EXPECT_EQ(a.NumeroRegistros(), 0);
}

TEST(ProcesarArchivo, CuarentaMilRegistros)
{
    QByteArray t;
    for (int i = 0; i < 40000; ++i)
        t += RegistroISO(kUnByte, {{"001", QByteArray::number(i)},
                                   {"245", "00\x1F"
                                           "aX"}});
    Lectura l(t);
    ASSERT_EQ(l.archivo.NumeroRegistros(), 40000);
    EXPECT_EQ(l.cadena(39999), u("¦00139999¦24500^aXÌ"));
}

// --- record to internal string -------------------------------------------------------

TEST(GeneraEtiquetasMARC, FormaDeLaCadena)
{
    struct Caso {
        const char *nombre;
        QList<Campo> campos;
        const char *esperado;
    };
    const QList<Caso> casos = {
        {"sin campos", {}, "Ì"},
        {"subcampos a y b",
         {{"245", "10\x1F"
                  "aTitulo\x1F"
                  "bsub"}},
         "¦24510^aTitulo\r\n^bsubÌ"},
        {"diferidas al final",
         {{"650", " 0\x1F"
                  "aUno"},
          {"100", "1 \x1F"
                  "aAutor"},
          {"650", " 0\x1F"
                  "aDos"}},
         "¦1001#^aAutor¦650#0^aUno¦650#0^aDosÌ"},
        {"orden de grupos",
         {{"500", "  \x1F"
                  "aNota"},
          {"300", "  \x1F"
                  "a1 v."},
          {"650", " 0\x1F"
                  "aTema"}},
         "¦650#0^aTema¦300##^a1 v.¦500##^aNotaÌ"},
        {"campo en blanco",
         {{"500", "    "},
          {"520", "  \x1F"
                  "a"}},
         "¦520##^aÌ"},
        {"primer subcampo no a",
         {{"020", "  \x1F"
                  "c1.25"}},
         "¦020##\r\n^c1.25Ì"},
        // No indicators: read as blanks, the field's subfields whole.
        {"sin indicadores",
         {{"245", "\x1F"
                  "aTitulo"}},
         "¦245##^aTituloÌ"},
        {"codigos fuera de la lista",
         {{"245", "10\x1F"
                  "aT\x1F"
                  "kk\x1F"
                  "00\x1F"
                  "2z"}},
         "¦24510^aT\r\n^kk\r\n^00\r\n^2zÌ"},
        {"delimitador suelto",
         {{"500", "  \x1F"
                  "aNota\x1F"}},
         "¦500##^aNota Ì"},
        {"010 es campo de datos, con indicadores",
         {{"010", "  \x1F"
                  "a 123"},
          {"011", "  \x1F"
                  "a 123"}},
         "¦010##^a 123¦011##^a 123Ì"},
        {"control", {{"001", "ab 12"}, {"005", "2000"}}, "¦001ab 12¦0052000Ì"},
    };
    for (const Caso &c : casos) {
        Lectura l(RegistroISO(kUnByte, c.campos));
        ASSERT_EQ(l.archivo.NumeroRegistros(), 1) << c.nombre;
        EXPECT_EQ(l.cadena(0), u(c.esperado)) << c.nombre;
    }
}

TEST(GeneraEtiquetasMARC, Campo008)
{
    const QByteArray f008 = b("840112s1962    pau      b    00010 ENG  ");
    Lectura l(RegistroISO(b("cam a"), {{"008", f008}}));
    // Leader/05-07 and 17-18 with the 008 from its position 05.
    const QString entrada = u("cam  ") + QString::fromLatin1(f008.mid(5));
    EXPECT_EQ(l.cadena(0), u("¦008") + Decodifica008MARC(entrada) + u("Ì"));
    // A short 008 is padded with blanks to 40 characters.
    Lectura corto(RegistroISO(kUnByte, {{"008", b("840112s1962")}}));
    EXPECT_EQ(corto.cadena(0),
              u("¦008") + Decodifica008MARC(u("cam  2s1962").leftJustified(40, QLatin1Char(' '))) + u("Ì"));
}

TEST(GeneraEtiquetasMARC, ReparacionesYPaginaDeCodigos)
{
    struct Caso {
        const char *bytes;
        const char *texto;
    };
    const QList<Caso> casos = {
        {"\xE2"
         "a\xE2"
         "e\xE2"
         "i\xE2"
         "o\xE2"
         "u\xE2"
         "A\xE2"
         "E\xE2"
         "I\xE2"
         "O\xE2"
         "U",
         "áéíóúÁÉÍÓÚ"},
        {"Espa\xE4"
         "na \xE4\xD1 \xE4N \xA5",
         "España Ñ Ñ Ñ"},
        {"\xC3\xB1\xC3\xB3\xC3\xA1\xC3\xAD\xC3\xAF\xC3\xBC", "ñóáíïü"},
        {"\xA0\x82\xA1\xA2\xA3\xA4\x81\x9A\x85\x8A\x8D\x95\x97\xB5\x90\xD6\xE0\xE9\xB7\xD4\xE3\xEB",
         "áéíóúñüÜàèìòùÁÉÍÓÚÀÈÒÙ"},
        {"x\x1Ey\x1Dz", "x y z"},
        {"\x87\xE7", "çþ"},
    };
    for (const Caso &c : casos) {
        Lectura l(RegistroISO(kUnByte, {{"500", QByteArray("  \x1F"
                                                           "a")
                                                    + c.bytes}}));
        EXPECT_EQ(l.cadena(0), u("¦500##^a") + u(c.texto) + u("Ì")) << c.texto;
    }
}

TEST(GeneraEtiquetasMARC, RegistrosUTF8)
{
    // Leader/09 "a": UTF-8, without repairs or code page conversion (à stays à).
    Lectura l(RegistroISO(kLibro, {{"245", "10\x1F"
                                           "aCanci\xC3\xB3n \xC3\xA0 \xC3\xA9t\xC3\xA9 \xE6\xBC\xA2"}}));
    EXPECT_EQ(l.cadena(0), u("¦24510^aCanción à été 漢Ì"));
    // The same bytes with a blank leader/09 are UTF-8 too: every byte above 127 makes a
    // UTF-8 letter.
    Lectura l2(RegistroISO(kUnByte, {{"245", "10\x1F"
                                             "a\xC3\xA0"}}));
    EXPECT_EQ(l2.cadena(0), u("¦24510^aàÌ"));
    // A byte that is not UTF-8 becomes U+FFFD; the letters around it stay.
    Lectura l3(RegistroISO(kLibro, {{"245", "10\x1F"
                                            "aM\xE9xico \xC3\xA9"}}));
    EXPECT_EQ(l3.cadena(0), u("¦24510^aM\uFFFDxico éÌ"));
    // Terminators inside a field become blanks.
    Lectura l4(RegistroISO(kLibro, {{"500", "  \x1F"
                                            "ax\x1Dy\x1Ez"}}));
    EXPECT_EQ(l4.cadena(0), u("¦500##^ax y zÌ"));
}

TEST(GeneraEtiquetasMARC, RegistroInexistente)
{
    Lectura l(tresRegistros());
    QString m = u("previo");
    EXPECT_EQ(l.archivo.GeneraEtiquetasMARC(0, m).isEmpty(), false);
    EXPECT_EQ(m, u("previo"));
    EXPECT_TRUE(l.archivo.GeneraEtiquetasMARC(3, m).isEmpty());
    EXPECT_TRUE(m.startsWith(u("Ocurrio el error: ")));
}

TEST(GeneraEtiquetasMARC, EntradasQueCompartenSuCampo)
{
    // Forty entries cut the same field of delimiters: the string holds it forty times.
    QByteArray campo = "  ";
    for (int i = 0; i < 100; ++i)
        campo += "\x1F"
                 "b";
    QByteArray dir;
    for (int i = 0; i < 40; ++i)
        dir += "520" + QByteArray::number(campo.size() + 1).rightJustified(4, '0') + "00000";
    dir += '\x1E';
    const QByteArray datos = campo + "\x1E\x1D";
    const QByteArray r = QByteArray::number(24 + dir.size() + datos.size()).rightJustified(5, '0') + "cam  22"
                         + QByteArray::number(24 + dir.size()).rightJustified(5, '0') + "   4500" + dir + datos;
    for (const char lider09 : {' ', 'a'}) {
        QByteArray t = r;
        t[9] = lider09;
        Lectura l(t);
        ASSERT_EQ(l.archivo.NumeroRegistros(), 1);
        QString uno = u("¦520##");
        for (int i = 0; i < 100; ++i)
            uno += u("\r\n^b");
        EXPECT_EQ(l.cadena(0), uno.repeated(40) + u("Ì"));
    }
}
