// The QRV writer against a golden file, and the reader over good, damaged and foreign files.
#include "filas_etiquetas.h"
#include "support/base_datos_prueba.h"

#include "core/codificacion.h"
#include "core/configuracion.h"
#include "interchange/cadena_marc.h"
#include "interchange/qrv.h"
#include "records/carga.h"
#include "records/ficha.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>

#include <fstream>
#include <optional>
#include <string>

using q9::records::Arreglo2D;
using q9::records::DatosFicha;
using namespace q9::interchange;
using q9::pruebas::marc::tabla;

namespace {

// A literal "" gives an empty QString that is not null, and the reader cases depend on that: an
// empty expected text is compared, a null one is not.
QString u(const char *s) { return QString::fromUtf8(s); }
// Bytes as a QRV file holds them: "ó" is two bytes in the source literal but one here, F3.
QByteArray w(const char *s) { return q9::core::AWindows1252(QString::fromUtf8(s)); }

// A file that can't be opened gives an empty array, so a missing golden file shows up as a failed
// comparison and not as an error of its own.
QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kGolden = QStringLiteral(QUIRVA_TESTDATA "/qrv/ejemplo27.qrv");

// Coded fixed fields as the record store keeps them (58 characters).
const QString kFijos = u("52312") + u("7") + u("  2001         ") + u("2001           ") + u("mx ") + u(" a  ") + u("3")
                       + u("999") + u("120") + u("9") + u("4") + u("9") + u("spa") + u("2") + u("0");

// Copies in the loader's layout of a book: idejemplar, idficha, ficha_no, no_adqui,
// fechaingreso, idbiblioteca, idescuela, idcoleccion, accesible, analista, ejemplar,
// volumen, tomo, numa, proyecto, idtipomaterial, esmatcomp, idmatcomp, material.
Arreglo2D copias(const QList<QVariantList> &filas)
{
    // Column first, then row: a[c][f] is field c of copy f. The 19 columns are fixed, and rows may
    // be shorter. The rows of ficha27 give 17 values, so columns 17 and 18, idmatcomp and
    // material, become null.
    Arreglo2D a = Arreglo2D::Tabla(19, static_cast<int>(filas.size()));
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < 19; ++c)
            a[c][f] = c < filas[f].size() ? filas[f][c] : QVariant();
    return a;
}

// Record 27 of the worked example: two copies of library 3, school 2.
DatosFicha ficha27()
{
    // A null variant, used for an indicator or copy field that has no value.
    const QVariant n;
    const QString sig = u("#");
    DatosFicha f;
    f.idficha = 2700;
    f.idbiblioteca = 3;
    f.ficha_no = 27;
    f.fecha1 = u("2001");
    f.datosfijos = kFijos;
    f.fechacaptura = QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9));
    f.idtipomaterial = 1;
    // Each row is tag, subfield, text, first and second indicator, occurrence, and position within
    // the occurrence. The three 260 rows share occurrence 1 and become one line; the two 650 rows
    // have occurrences 1 and 2 and become two.
    f.etiquetas = tabla({
        {20, u("a"), u("9684112345"), n, n, 1, 1},
        {245, u("a"), u("Manual de catalogación /"), u("1"), u("0"), 1, 1},
        {245, u("c"), u("Comité editorial."), u("1"), u("0"), 1, 2},
        {260, u("a"), u("México :"), n, n, 1, 1},
        {260, u("b"), u("Editorial Ejemplo,"), n, n, 1, 2},
        {260, u("c"), u("2001."), n, n, 1, 3},
        {500, u("a"), u("Edición revisada / corregida."), n, n, 1, 1},
        {650, u("a"), u("Catalogación\r\n"), n, u("4"), 1, 1},
        {650, u("a"), u("Bibliotecas"), n, u("4"), 2, 1},
    });
    const QDateTime entrada(QDate(2024, 1, 31), QTime(0, 0));
    // The blank after 12345 is deliberate input: the AAA line must come out without it.
    f.ejemplares = copias({
        {1, 2700, 27, u("12345 "), entrada, 3, 2, 1, 1, u("ana"), 1, u("000001"), n, 0, u("Donación"), 1, u("No")},
        {2, 2700, 27, u("12346"), entrada, 3, 2, 1, 1, u("ana"), 2, u("000001"), n, 0, u("Donación"), 1, u("No")},
    });
    // Has to agree with the rows in ejemplares: the writer goes by this count, and a larger one
    // makes it fail.
    f.numejemplares = 2;
    return f;
}

// Writes one record to memory under the record's own library. The three outputs are optional. The
// error text is copied from a local string that starts empty, so whatever the caller had in it is
// replaced even on success.
QByteArray escribe(const DatosFicha &f, bool *ok = nullptr, QString *error = nullptr,
                   SustitucionesQRV *sustituidos = nullptr)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    QString e;
    const bool r = generaQRV(f, f.idbiblioteca, b, e, sustituidos);
    if (ok)
        *ok = r;
    if (error)
        *error = e;
    return b.data();
}

// The tag lines of a written record (between the control block and the second 008), the
// export's own 040 among them.
QList<QByteArray> lineasTags(const QByteArray &registro)
{
    QList<QByteArray> r;
    for (const QByteArray &l : registro.split('\n')) {
        // The CR is dropped if it is there, so a line ending in a bare LF would look the same
        // here; the tests count line breaks separately.
        const QByteArray s = l.endsWith('\r') ? l.chopped(1) : l;
        // Compared with the first three bytes of a line. The end line "{}" has only two, and
        // left(3) then returns it whole, so it matches too.
        static const QList<QByteArray> fuera = {"VVV", "001", "003", "008", "FFF", "AAA", "TPM", "###", "{}"};
        if (!s.isEmpty() && !fuera.contains(s.left(3)))
            r << s;
    }
    return r;
}

// A device whose writes all fail, as a full disk's.
class Lleno : public QIODevice {
public:
    Lleno()
    {
        // Opened here because QIODevice::write refuses a device that is not open before it gets to
        // writeData; this way the failure comes from the write itself.
        open(QIODevice::WriteOnly);
        setErrorString(QStringLiteral("No queda espacio"));
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

}  // namespace

TEST(generaQRV, EjemploDelRegistro27)
{
    // Starts with a count of -1 and one character in the list, so the zero and the empty list
    // checked below show that the writer resets both and does not add to them.
    SustitucionesQRV sustituidos{-1, {u("x")}};
    bool ok = false;
    QString error = u("previo");
    const QByteArray escrito = escribe(ficha27(), &ok, &error, &sustituidos);
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(sustituidos.cuenta, 0);
    EXPECT_TRUE(sustituidos.caracteres.isEmpty());
    EXPECT_EQ(escrito, leer(kGolden));
    EXPECT_TRUE(escrito.contains(w("500}##^aEdición revisada \\ corregida.\r\n")));
    EXPECT_TRUE(escrito.contains(w("650}#4^aCatalogación\r\n650}#4^aBibliotecas\r\n")));
    // Copies are separated by commas and fields by bars. For the first: acquisition number 12345,
    // library 3, volume 000001, copy 1, school 2, and the entry date as day/month/year. The second
    // differs only in its acquisition number and its copy number, 2.
    EXPECT_TRUE(escrito.contains("AAA}12345|3||000001|1|2|1|31/01/2024|No,12346|3||000001|2|2|1|31/01/2024|No\r\n"));
}

// Each occurrence a line with its own indicators, and the writer's text rules.
TEST(generaQRV, OcurrenciasIndicadoresYTexto)
{
    const QVariant n;
    DatosFicha f = ficha27();
    // The rows are out of tag order on purpose, as the written lines must come out by ascending
    // tag. Null, empty and blank indicators and a carriage return all have to be written as "#",
    // while "}" is kept as an indicator.
    f.etiquetas = tabla({
        {650, u("a"), u("Historia"), n, u("0"), 1, 1},
        {650, u("a"), u("Educación"), n, u("4"), 2, 1},
        {650, u("x"), u("Siglo XX"), n, u("4"), 2, 2},
        {500, u("a"), u("Vacíos"), u(""), u(""), 1, 1},
        {246, u("a"), u("Blanco"), u(" "), u("1"), 1, 1},
        {504, u("a"), u("Tres   blancos,\r\nsalto y    cuatro"), n, n, 1, 1},
        {505, u("a"), u("Uno /\r\n"), n, n, 1, 1},
        {505, u("t"), u("dos / tres"), n, n, 1, 2},
        {245, u("a"), u("Título / mención"), n, n, 1, 1},
        {246, u("a"), u("   "), n, n, 2, 1},
        {336, u("a"), u("texto"), n, n, 1, 1},
        {520, u("a"), u("Ωmega 😀 fin") + QChar(0), n, n, 1, 1},
        {856, u("u"), u("C:\\docs\\guia.pdf"), n, n, 1, 1},
        {590, u("a"), u("Nota"), u("\r"), u("}"), 1, 1},
    });
    // With no copies the AAA line is still written, with nothing after its key.
    f.ejemplares = Arreglo2D::SinEjemplares();
    f.numejemplares = 0;
    SustitucionesQRV sustituidos;
    bool ok = false;
    const QByteArray escrito = escribe(f, &ok, nullptr, &sustituidos);
    ASSERT_TRUE(ok);
    const QList<QByteArray> esperadas = {
        w("040}##^aMX-QUIRVA"),
        w("245}##^aTítulo / mención"),
        w("246}#1^aBlanco"),
        w("500}##^aVacíos"),
        w("504}##^aTres  blancos, salto y  cuatro"),
        w("505}##^aUno / ^tdos \\ tres"),
        w("520}##^a?mega ? fin?"),
        w("590}#}^aNota"),
        w("650}#0^aHistoria"),
        w("650}#4^aEducación^xSiglo XX"),
        w("856}##^ufile:///C:\\docs\\guia.pdf"),
    };
    EXPECT_EQ(lineasTags(escrito), esperadas);
    // Characters are counted, not UTF-16 units: the emoji takes two units but counts once and is
    // written as one "?". The NUL is replaced and listed like the others.
    EXPECT_EQ(sustituidos.cuenta, 3);
    EXPECT_EQ(sustituidos.caracteres, (QStringList{u("Ω"), u("😀"), QString(QChar(0))}));
    EXPECT_TRUE(escrito.contains("\r\nAAA}\r\n"));
    EXPECT_FALSE(escrito.contains("336"));
    // No bare line break anywhere.
    EXPECT_EQ(escrito.count('\n'), escrito.count("\r\n"));
    // Together with the LF count above, this shows that each CR and each LF belongs to a CR LF
    // pair.
    EXPECT_EQ(escrito.count('\r'), escrito.count("\r\n"));

    // The control block's values in code page 850.
    QString salida, error;
    // Three fields go in and two lines come out after the version line, because the blank field is
    // dropped. "ú" is byte 163 in code page 850, so the text, seen as Windows-1252, has the
    // character of that byte in its place.
    ASSERT_TRUE(SacaQRV(QChar(SeparadorCampo) + u("001Núm") + QChar(SeparadorCampo) + u("  ") + QChar(SeparadorCampo)
                            + u("003X"),
                        Arreglo2D(), salida, error));
    EXPECT_EQ(salida, u("VVV}9.0 [{11}]\r\n001}N") + q9::core::CaracterWindows1252(163) + u("m\r\n003}X\r\n"));
}

TEST(generaQRV, UnFalloNoEscribeNadaDelRegistro)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    QString error;
    ASSERT_TRUE(generaQRV(ficha27(), 3, b, error));
    // What the buffer holds after one good record. The failing calls below write to the same
    // buffer and must leave it exactly like this.
    const QByteArray primero = b.data();

    DatosFicha f = ficha27();
    f.ficha_no = 0;
    EXPECT_FALSE(generaQRV(f, 3, b, error));
    EXPECT_EQ(error, u("[generaQRV] El numero id de la ficha no era valido"));
    // A library of 0 is refused without a message: the call returns false and the earlier text
    // stays, unlike the invalid record number above.
    error = u("previo");
    EXPECT_FALSE(generaQRV(ficha27(), 0, b, error));
    EXPECT_EQ(error, u("previo"));
    // A copy count beyond the loaded copies fails after the tags were built.
    f = ficha27();
    f.numejemplares = 3;
    EXPECT_FALSE(generaQRV(f, 3, b, error));
    EXPECT_TRUE(error.startsWith(u("[generaQRV] error inesperado: "))) << error.toStdString();
    EXPECT_EQ(b.data(), primero);

    // A device that refuses the write.
    Lleno lleno;
    EXPECT_FALSE(generaQRV(ficha27(), 3, lleno, error));
    // The message ends with the device's own error string, here the one set by Lleno.
    EXPECT_EQ(error, u("[generaQRV] No se pudo escribir la ficha: No queda espacio"));
}

TEST(ListaEjemplaresQRV, RevistaFechasYNulos)
{
    DatosFicha f;
    // Type 15 selects the serial layout, in which columns 10 to 16 have other meanings than in a
    // book.
    f.idtipomaterial = 15;
    // Serial layout: ..., accesible, analista, revanio, revvol, revnum, revejemplar,
    // revnumespecial, revnotaejemplar, idholding.
    Arreglo2D a = Arreglo2D::Tabla(19, 2);
    const QList<QVariantList> filas = {
        {1, 9, 4, u(" R-1 "), QDateTime(QDate(2023, 12, 5), QTime(9, 7, 3)), 5, 51, 1, 3, u("x"), 2022, 7, 12, 1,
         QVariant(), QVariant(), 88},
        {2, 9, 4, u("R-2"), QVariant(), 5, QVariant(), 1, 0, u("x"), 2021, QVariant(), 3, 1, QVariant(), QVariant(),
         QVariant()},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < filas[r].size(); ++c)
            a[c][r] = filas[r][c];
    f.ejemplares = a;
    f.numejemplares = 2;
    // The order is acquisition number, library, number, volume, year, school, accesible, date and
    // holding. A null leaves its field empty while a zero is written: in R-2 the volume, school,
    // date and holding are empty but accesible is 0.
    EXPECT_EQ(ListaEjemplaresQRV(f), u("R-1|5|12|7|2022|51|3|05/12/2023 09:07:03|88,R-2|5|3||2021||0||"));
    f.ejemplares = Arreglo2D::SinEjemplares();
    f.numejemplares = 0;
    EXPECT_EQ(ListaEjemplaresQRV(f), QString());
}

namespace {

// With this line at the top a file counts as version 9; the cases without it expect version9 to be
// false.
const QByteArray kVersion = "VVV}9.0 [{11}]\r\n";

// The record string of the example: its 040 is the export's, a field like any other.
QString cadenaEjemplo()
{
    // Compared with the tags of the same record, the string puts 008 first, adds a line break
    // before each further subfield of a field, as in "/\r\n^c", and closes with the end-of-record
    // character.
    return QChar(SeparadorCampo) + u("008") + kFijos
           + u("¦00127¦003MX-QUIRVA¦020##^a9684112345¦040##^aMX-QUIRVA¦24510^aManual de catalogación /\r\n^cComité "
               "editorial.¦260##^aMéxico :\r\n^bEditorial Ejemplo,\r\n^c2001.¦500##^aEdición revisada \\ "
               "corregida.¦650#4^aCatalogación¦650#4^aBibliotecas")
           + QChar(FinRegistro);
}

// One input file and what reading it must give. The cases are brace lists in the order of these
// members, so a new member belongs at the end, with a default.
struct CasoLectura {
    const char *nombre;
    QByteArray archivo;
    qint32 registros;  // by the count rule
    bool version9;
    // Of the first record read; a null text or -1 is not checked.
    QString tags;
    // The result expected from CadenaMARCdeQRV for the record, not the text as read.
    QString cadena;
    int tipo = -1;
    // The default date is invalid, which leaves the date unchecked.
    QDateTime fecha = {};
};

const QDateTime kFecha(QDate(2024, 1, 31), QTime(14, 5, 9));

std::vector<CasoLectura> casosLectura()
{
    const QString nulo;
    // The count and the reader can differ: " {}" is counted but read as a field, and a lone "{}"
    // at the start counts 0 yet still yields a record. A TPM that is 0, 20 or not a number falls
    // back to type 1, while 17 and 19 are kept. A line with a blank key continues the field before
    // it. Without the version line, bytes A0, A1, 85 and E0 become á, í, à and Ó, as in code page
    // 850, but E9 stays é.
    return {
        {"ejemplo", leer(kGolden), 1, true,
         u("¦00127¦003MX-QUIRVA¦020##^a9684112345¦040##^aMX-QUIRVA¦24510^aManual de catalogación /^cComité "
           "editorial.¦260##^aMéxico :^bEditorial Ejemplo,^c2001.¦500##^aEdición revisada \\ "
           "corregida.¦650#4^aCatalogación¦650#4^aBibliotecas"),
         cadenaEjemplo(), 1, kFecha},
        {"FFF con guiones", kVersion + "FFF}2024-01-31 14:05:09\r\n{}\r\n", 1, true, u(""), nulo, 1, kFecha},
        {"FFF con barras", kVersion + "FFF}2024/01/31 14:05:09\r\nTPM}16\r\n{}\r\n", 1, true, u(""), nulo, 16, kFecha},
        {"TPM 0", kVersion + "TPM}0\r\n{}\r\n", 1, true, u(""), nulo, 1},
        {"TPM 17", kVersion + "TPM}17\r\n{}\r\n", 1, true, u(""), nulo, 17},
        {"TPM 19", kVersion + "TPM}19\r\n{}\r\n", 1, true, u(""), nulo, 19},
        {"TPM 20", kVersion + "TPM}20\r\n{}\r\n", 1, true, u(""), nulo, 1},
        {"TPM x", kVersion + "TPM}x\r\n{}\r\n", 1, true, u(""), nulo, 1},
        {"{} con blanco termina, con blanco delante es etiqueta",
         kVersion + "245}10^aA\r\n {}\r\n{} \r\n245}00^aB\r\n{}\r\n", 3, true, u("¦24510^aA¦ {}"), nulo},
        {"clave cualquiera y continuación", w("XYZ}abc\r\n   }más\r\n\r\n   \r\n{}\r\n"), 1, false, u("¦XYZabcmás"),
         u("¦XYZabcmásÌ")},
        {"un solo {} al principio", "{}\r\n", 0, false, u(""), u("Ì")},
        {"archivo antiguo en 850", QByteArray("008}abc\r\n650}Pap\xA0 y l\xA1piz \x85 \xE0 \xE9\r\n{}\r\n"), 1, false,
         nulo, QChar(SeparadorCampo) + u("008abc¦650Papá y lípiz à Ó éÌ")},
        {"archivo antiguo de muestra", leer(QStringLiteral(QUIRVA_TESTDATA "/qrv/antiguo.qrv")), 2, false, nulo,
         QChar(SeparadorCampo) + u("00852312") + QString(53, QLatin1Char(' '))
             + u("¦0209684112345¦245Canción de árbol¦260México : Ejemplo, 1998.¦650Educación primariaÌ"),
         1, QDateTime(QDate(1998, 3, 5), QTime(10, 11, 12))},
        // Only an earlier version's control block 040 (no subfield mark) is left out, wherever it stands;
        // the record's own 040 fields stay, and so does a 040 of a file without indicators.
        {"040 de control y 040 propios",
         kVersion + w("001}5\r\n003}MX-QUIRVA\r\n040}MX-QUIRVA\r\n040}##^aDLC^cDLC\r\n040}MX^a-QUIRVA\r\n"
                      "245}00^aT\r\n040}MX-QUIRVA\r\n   }^b\r\n{}\r\n"),
         1, true, u("¦0015¦003MX-QUIRVA¦040MX-QUIRVA¦040##^aDLC^cDLC¦040MX^a-QUIRVA¦24500^aT¦040MX-QUIRVA^b"),
         u("¦0015¦003MX-QUIRVA¦040##^aDLC\r\n^cDLC¦040MX^a-QUIRVA¦24500^aT¦040MX-QUIRVA\r\n^bÌ")},
        {"sin versión conserva su 040", w("040}MX-QUIRVA\r\n245}T\r\n{}\r\n"), 1, false, nulo,
         u("¦040MX-QUIRVA¦245TÌ")},
        {"versión 9 conserva ¡ y à", kVersion + w("500}##^a¡Hola^^ à^btodos!\r\n{}\r\n"), 1, true, nulo,
         u("¦500##^a¡Hola^^ à\r\n^btodos!Ì")},
    };
}

}  // namespace

TEST(LectorQRV, ReglasDeLectura)
{
    for (const CasoLectura &c : casosLectura()) {
        SCOPED_TRACE(c.nombre);
        const QString texto = q9::core::DesdeWindows1252(c.archivo);
        EXPECT_EQ(CuentaRegistrosQRV(texto), c.registros);
        QBuffer b;
        b.setData(c.archivo);
        b.open(QIODevice::ReadOnly);
        // The device overload has to agree with the text one and put the position back at 0,
        // because the reader below starts from the same buffer without a seek.
        EXPECT_EQ(CuentaRegistrosQRV(b), c.registros);
        EXPECT_EQ(b.pos(), 0);
        // The first 50 characters are enough to recognise the version line.
        EXPECT_EQ(VerificaVersionQRV(texto.left(50)), c.version9);

        LectorQRV lector(b, c.version9);
        // An ASSERT, since the checks on registro() mean nothing if no record was read.
        ASSERT_EQ(lector.Siguiente(), LectorQRV::Evento::Registro);
        const RegistroQRV &r = lector.registro();
        EXPECT_EQ(r.posicion, 1);
        if (!c.tags.isNull()) {
            EXPECT_EQ(r.tags, c.tags);
        }
        if (!c.cadena.isNull()) {
            EXPECT_EQ(CadenaMARCdeQRV(r, c.version9), c.cadena);
        }
        if (c.tipo >= 0) {
            EXPECT_EQ(r.idtipomaterial, c.tipo);
        }
        if (c.fecha.isValid()) {
            EXPECT_EQ(FechaCapturaQRV(r.fechaCaptura), c.fecha);
        }
    }
}

TEST(LectorQRV, FechasDeCaptura)
{
    EXPECT_EQ(TextoFechaCapturaQRV(kFecha), u("20240131 14:05:09"));
    // A date without a time is accepted and means midnight.
    EXPECT_EQ(FechaCapturaQRV(u("20240131")), QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    EXPECT_EQ(FechaCapturaQRV(u("31/01/2024 14:05:09")), kFecha);
    // A bad time spoils the whole value: hour 25 gives an invalid result, not midnight of that
    // day. Month 13, 30 February and a date without its day are refused as well.
    for (const char *malo : {"", "x", "20241331 10:00:00", "2024-02-30", "20240131 25:00:00", "2024/01"})
        EXPECT_FALSE(FechaCapturaQRV(u(malo)).isValid()) << malo;
}

TEST(LectorQRV, ArchivosAjenosNoCuentan)
{
    QByteArray iso = leer(QStringLiteral(QUIRVA_TESTDATA "/marc/marc.dat"));
    // If the sample could not be read, the ISO 2709 case would shrink to a bare "{}" and show
    // nothing about that format.
    ASSERT_FALSE(iso.isEmpty());
    QByteArray utf16("\xFF\xFE");
    // Little-endian UTF-16 built by hand, the low byte and then a zero. This works because each
    // character of the text is below 256.
    for (const QChar c : u("VVV}9.0 [{11}]\r\n{}\r\n"))
        utf16 += QByteArray(1, static_cast<char>(c.unicode())) + QByteArray(1, '\0');
    // Apart from the first two, the cases contain the characters of an end line, so the zero must
    // come from recognising foreign content. The last one is a well-formed version 9 record but
    // for a single NUL byte.
    const std::vector<std::pair<const char *, QByteArray>> casos = {
        {"vacío", QByteArray()},
        {"solo blancos", "  \r\n\r\n"},
        {"PDF", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >> {}\nendobj\n"},
        {"ISO 2709", iso + "{}"},
        {"UTF-16", utf16},
        {"marca UTF-16 sola", "\xFF\xFEX}abc\r\n{}\r\n"},
        {"byte NUL", kVersion + "245}##^aA" + QByteArray(1, '\0') + "\r\n{}\r\n"},
    };
    for (const auto &[nombre, bytes] : casos) {
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        EXPECT_EQ(CuentaRegistrosQRV(b), 0) << nombre;
    }
    // Blank lines before the first record are no reason to refuse a file.
    QBuffer b;
    // The last "{}" has no line break after it and still ends a record, so the count is 2.
    b.setData("\r\n   \r\n" + kVersion + "{}\r\n" + kVersion + "{}");
    b.open(QIODevice::ReadOnly);
    qint32 oido = -1;
    // The callback is handed the count; the last value it hears has to be the total.
    EXPECT_EQ(CuentaRegistrosQRV(b, [&](qint32 n) { oido = n; }), 2);
    EXPECT_EQ(oido, 2);
}

TEST(LectorQRV, LineaDanadaArchivoCortadoYSalto)
{
    const QByteArray uno = kVersion + "245}10^aUno\r\n###}1\r\n{}\r\n";
    // The line without "}" is the damaged one. The 500 and the "###}2" after it belong to the same
    // record and must be ignored up to its "{}".
    const QByteArray dos = kVersion + "245}10^aDos\r\nLINEA SIN LLAVE\r\n500}##^aperdida\r\n###}2\r\n{}\r\n";
    // Starts with a blank line and has no end line, so it is neither counted nor finished.
    const QByteArray tres = "\r\n" + kVersion + "245}10^aTres";
    QBuffer b;
    b.setData(uno + dos + tres);
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(CuentaRegistrosQRV(b), 2);

    LectorQRV l(b, true);
    ASSERT_EQ(l.Siguiente(), LectorQRV::Evento::Registro);
    EXPECT_EQ(l.registro().numero, u("1"));
    EXPECT_EQ(l.registro().desplazamiento, 0);
    // The damage is reported as soon as the line is met, while record 2 is still open: its
    // position and earlier tags can be read, but terminados is still 1.
    ASSERT_EQ(l.Siguiente(), LectorQRV::Evento::LineaDanada);
    EXPECT_EQ(l.registro().posicion, 2);
    EXPECT_EQ(l.registro().tags, u("¦24510^aDos"));
    EXPECT_EQ(l.terminados(), 1);
    // The record ends at its end line with what it held before the damaged line.
    ASSERT_EQ(l.Siguiente(), LectorQRV::Evento::Registro);
    EXPECT_EQ(l.registro().posicion, 2);
    EXPECT_EQ(l.registro().desplazamiento, uno.size());
    EXPECT_TRUE(l.registro().danado);
    EXPECT_EQ(l.registro().tags, u("¦24510^aDos"));
    // "###}2" came after the damaged line, so the record has no number.
    EXPECT_TRUE(l.registro().numero.isEmpty());
    ASSERT_EQ(l.Siguiente(), LectorQRV::Evento::FinIncompleto);
    EXPECT_EQ(l.registro().posicion, 3);
    // The offset is that of the record's first line that is not blank: the 2 is the CR LF in front
    // of it.
    EXPECT_EQ(l.registro().desplazamiento, uno.size() + dos.size() + 2);
    EXPECT_EQ(l.Siguiente(), LectorQRV::Evento::Fin);
    EXPECT_EQ(l.terminados(), 2);
    // Four lines in the first record, six in the second and three in the cut one, counting its
    // blank line.
    EXPECT_EQ(l.lineas(), 13);

    // The range: skip the first record and go on from the second.
    b.seek(0);
    LectorQRV desde2(b, true);
    ASSERT_TRUE(desde2.Saltar(1));
    EXPECT_EQ(desde2.terminados(), 1);
    EXPECT_EQ(desde2.Siguiente(), LectorQRV::Evento::LineaDanada);
    EXPECT_EQ(desde2.registro().posicion, 2);
    b.seek(0);
    LectorQRV demasiado(b, true);
    // Only two records have an end line, so three can't be skipped.
    EXPECT_FALSE(demasiado.Saltar(3));
}

namespace {

// Peak and current resident memory of this process, in kB (-1 when unknown).
qint64 memoria(const char *clave)
{
    // Where this file does not exist the stream fails at once, the loop is not entered and the
    // result is -1.
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind(clave, 0) == 0)
            return std::stoll(linea.substr(std::string(clave).size()));
    return -1;
}

bool reiniciaPico()
{
    // On Linux, writing 5 here sets the peak resident size (VmHWM) back to the current one, so a
    // later reading covers only what happened since.
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    // The write may be refused only when the buffer reaches the kernel, so it is flushed before
    // the stream state is returned.
    f.flush();
    return static_cast<bool>(f);
}

}  // namespace

// A 50 MB line is a damaged line and is never held whole; a record over 16 MiB is refused
// and the next one read.
TEST(LectorQRV, LineaEnormeYRegistroExcedido)
{
    // The data goes to a file on disk because a QBuffer would itself keep the 50 MB in memory.
    QTemporaryFile t;
    ASSERT_TRUE(t.open());
    const QByteArray trozo(1024 * 1024, 'x');
    t.write(kVersion + "245}10^aUno\r\n{}\r\n");
    // The line has a valid key and "}"; its length alone makes it damaged.
    t.write("245}10^a");
    for (int i = 0; i < 50; ++i)
        t.write(trozo);
    t.write("\r\n{}\r\n");
    // Each line is 1,000,010 bytes. Sixteen make 16,000,160, still under 16 MiB (16,777,216), and
    // the seventeenth brings the total to 17,000,170, so the record is refused as a whole though
    // none of its lines is damaged.
    const QByteArray linea = "500}##^a" + QByteArray(1000 * 1000, 'y') + "\r\n";
    t.write(kVersion);
    for (int i = 0; i < 17; ++i)
        t.write(linea);
    t.write("{}\r\n" + kVersion + "245}10^aCuatro\r\n{}\r\n");
    ASSERT_TRUE(t.flush());
    ASSERT_TRUE(t.seek(0));

    // The count goes by end lines, so the damaged record and the oversized one are included.
    EXPECT_EQ(CuentaRegistrosQRV(t), 4);
    // Reset after the counting pass, so that only the reader's memory is measured.
    const bool medir = reiniciaPico();
    const qint64 antes = memoria("VmRSS:");
    LectorQRV l(t, true);
    ASSERT_EQ(l.Siguiente(), LectorQRV::Evento::Registro);
    ASSERT_EQ(l.Siguiente(), LectorQRV::Evento::LineaDanada);
    EXPECT_EQ(l.registro().posicion, 2);
    EXPECT_TRUE(l.registro().tags.isEmpty());
    ASSERT_EQ(l.Siguiente(), LectorQRV::Evento::Registro);
    EXPECT_EQ(l.registro().posicion, 2);
    // Taken before the next record, which may rightly fill up to 16 MiB before it is refused and
    // would hide what the long line cost.
    const qint64 pico = memoria("VmHWM:");
    ASSERT_EQ(l.Siguiente(), LectorQRV::Evento::RegistroExcedido);
    EXPECT_EQ(l.registro().posicion, 3);
    EXPECT_TRUE(l.registro().tags.isEmpty());
    // A refused record has no Registro event of its own, unlike a damaged one: the next event is
    // already record 4.
    ASSERT_EQ(l.Siguiente(), LectorQRV::Evento::Registro);
    EXPECT_EQ(l.registro().posicion, 4);
    EXPECT_EQ(l.registro().tags, u("¦24510^aCuatro"));
    EXPECT_EQ(l.Siguiente(), LectorQRV::Evento::Fin);
    // Where the peak can't be reset or read, the memory check is skipped and the rest of the test
    // still counts.
    if (medir && antes > 0 && pico > 0) {
        EXPECT_LT(pico - antes, 16 * 1024) << "kB held while reading a 50 MB line";
    }
}

// Record 27 stored and loaded as the record store loads it writes the same file.
class QRVBD : public q9::pruebas::BaseDatosPrueba {};

TEST_F(QRVBD, RegistroCargadoDeLaBase)
{
    q9::core::config().EjemplaresConTipoMaterial = QStringLiteral("1");
    // The volume is stored as '1' while the golden file has 000001, so the zeros must be added on
    // the way from the insert to the output.
    QString sql = QStringLiteral(
        "INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (3, 'Sur');"
        "INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (2, 'Letras', 3);"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, titulo, "
        "fecha1, fechacaptura) VALUES (2700, 27, 3, 1, 'L', 'CAT', 'Manual', 2001, '2024-01-31 14:05:09');"
        "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, idescuela, idcoleccion, "
        "accesible, ejemplar, volumen, fechaingreso, esmatcomp, idtipomaterial) VALUES "
        "(2700, 27, '12345', 3, 2, 1, 1, 1, '1', '2024-01-31', false, 1),"
        "(2700, 27, '12346', 3, 2, 1, 1, 2, '1', '2024-01-31', false, 1);");
    const DatosFicha f = ficha27();
    const Arreglo2D &t = f.etiquetas;
    // ficha27 keeps the fixed fields in datosfijos and not among its tags, so they are inserted
    // separately as tag 8. This is the first row of VALUES, which is why the rows added in the
    // loop begin with a comma.
    sql += QStringLiteral("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, "
                          "contenido, jerarquia, posicion) VALUES (2700, 8, NULL, NULL, 'a', '%1', 1, 1)")
               .arg(kFijos);
    for (int i = 0; i < t.Filas(); ++i) {
        // Keeps a null indicator as SQL NULL, not as an empty string. Texts are quoted without
        // escaping, so the rows of ficha27 must not contain apostrophes.
        const auto ind = [&](int c) {
            return t[c][i].isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + t.Texto(c, i) + QLatin1Char('\'');
        };
        // One arg call with all the values replaces the markers in a single pass, so a "%1" inside
        // a text would not be filled in again. The text is trimmed, which removes the line break
        // after "Catalogación"; the written line is the same either way.
        sql += QStringLiteral(",(2700, %1, %2, %3, '%4', '%5', %6, %7)")
                   .arg(t.Texto(q9::records::EtqTag, i), ind(q9::records::EtqInd1), ind(q9::records::EtqInd2),
                        t.Texto(q9::records::EtqSubcampo, i), t.Texto(q9::records::EtqDatos, i).trimmed(),
                        t.Texto(q9::records::EtqJerarquia, i), t.Texto(q9::records::EtqPosicion, i));
    }
    Sql(sql + QLatin1Char(';'));

    DatosFicha cargada;
    QString error;
    // CargarFicha returns 0 on success.
    ASSERT_EQ(q9::records::CargarFicha(2700, cargada, QString(), 0, error, false, {}, false, false), 0)
        << error.toStdString();
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(generaQRV(cargada, 3, b, error)) << error.toStdString();
    const auto lineas = [](const QByteArray &a) { return q9::core::DesdeWindows1252(a).split(QStringLiteral("\r\n")); };
    // Splitting at CR LF makes a failure show the lines that differ, and the whole content still
    // has to match.
    EXPECT_EQ(lineas(b.data()), lineas(leer(kGolden)));
}
