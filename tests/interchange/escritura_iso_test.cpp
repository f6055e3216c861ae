/*
 * Builds bibliographic records in memory, exports them as ISO 2709 bytes and checks the result
 * down to single leader positions. Most tests follow one path: ficha() makes the record, generaISO
 * writes it to a QBuffer, and leer() parses those bytes back into a leader and a field list to
 * compare. The round-trip tests go further: prepara() turns text produced by Archivo into tag
 * rows, and yaz-marcdump serves as an independent reader of the file written. The null-indicator
 * option lives in a session shared by the tests, so those that change it reset it afterwards.
 */
#include "filas_etiquetas.h"
#include "herramientas_marc.h"
#include "registros_prueba.h"
#include "interchange/cadena_marc.h"
#include "interchange/escritura_iso.h"
#include "interchange/fijos008.h"
#include "interchange/iso2709.h"
#include "interchange/sesion_interchange.h"
#include "support/dialogos_prueba.h"

#include "core/codificacion.h"
#include "core/conversion_dos.h"
#include "core/vb.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

using namespace q9::interchange;
using namespace q9::pruebas::marc;
using q9::records::Arreglo2D;
using q9::records::DatosFicha;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
QByteArray b(const char *s) { return QByteArray(s); }

// Each row holds tag, subfield code, text, first and second indicator, then optionally jerarquia
// and posicion. The fixed ficha_no of 77 is what the tests expect back as field 001. Leaving fijos
// out gives a record without fixed fields.
DatosFicha ficha(const QList<Fila> &filas, const QString &fijos = QString())
{
    DatosFicha f;
    f.idficha = 10;
    f.ficha_no = 77;
    f.idbiblioteca = 1;
    f.fecha1 = u("2001");
    f.datosfijos = fijos;
    f.etiquetas = tabla(filas);
    return f;
}

// The record written, read back: its fields by directory order as (tag, bytes).
struct Leido {
    QByteArray lider;
    // A list and not a map, because tags repeat and their order is part of what is compared:
    // RegistroMarc21 expects three 650 fields in sequence.
    QList<QPair<QByteArray, QByteArray>> campos;
};

Leido leer(const QByteArray &iso)
{
    // The dialog log is shared, so it is emptied first. Otherwise a message left by earlier code
    // would fail the check below that parsing raised no dialog.
    q9::pruebas::dialogosPrueba().Limpiar();
    registro r;
    EXPECT_TRUE(r.Datos(iso));
    EXPECT_TRUE(q9::pruebas::dialogosPrueba().Textos().isEmpty());
    Leido l{r.cabecera().Datos_cabecera(), {}};
    for (qint32 i = 0; i < r.directorio().numCampos(); ++i)
        l.campos.append({r.directorio().Rotulo(i), r.losdatos().Campo(i)});
    return l;
}

// The pieces are fixed-width and add up to 58 characters: 5+1+15+15+3+4+1+3+3+1+1+1+3+1+1. Padding
// blanks count, so changing a value must keep its width or everything after it shifts. The other
// fixed-field strings in these tests have the same length, for example 5 plus 53 zeros.
const QString kFijos = u("52312") + u("7") + u("  1990         ") + u("2001           ") + u("mx ") + u(" a  ") + u("3")
                       + u("999") + u("120") + u("9") + u("4") + u("9") + u("spa") + u("2") + u("0");

}  // namespace

TEST(generaISO, Rechazos)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // The text is primed so the test can tell an error that was written from one left alone. A
    // zero ficha_no replaces it with a message, while a zero second argument returns false and
    // leaves it as it was.
    QString error = u("previo");
    DatosFicha f = ficha({});
    f.ficha_no = 0;
    EXPECT_FALSE(generaISO(f, 1, buf, error, u("MX-QUIRVA")));
    EXPECT_EQ(error, u("[generaISO] El numero id de la ficha no era valido"));
    error = u("previo");
    EXPECT_FALSE(generaISO(ficha({}), 0, buf, error, u("MX-QUIRVA")));
    EXPECT_EQ(error, u("previo"));
    EXPECT_TRUE(buf.data().isEmpty());
}

TEST(generaISO, RegistroMarc21)
{
    ReiniciarSesionInterchange();
    // A null QVariant stands for an indicator with no value. It comes out as a blank, as in the
    // second indicator of field 100.
    const QVariant nulo;
    // Rows with the same tag and jerarquia and rising posicion form one field, so the first two
    // 650 rows become a single field with $a and $x. A posicion that goes back to 1 starts a new
    // field even when jerarquia does not change, which gives the three 650 fields expected below.
    const DatosFicha f = ficha(
        {
            {1, u("a"), u("999"), nulo, nulo},       // own 001: not exported
            {5, u("a"), u("20200101"), nulo, nulo},  // 005: not in the list
            {40, u("a"), u("DLC"), nulo, nulo},
            {100, u("a"), u("Pérez, Ana,"), u("1"), nulo},
            {100, u("d"), u("1950-"), u("1"), nulo, 1, 2},
            {245, u("a"), u("Título :"), u("1"), u("0")},
            {245, u("b"), u("subtítulo /"), u("1"), u("0"), 1, 2},
            {245, u("c"), u(" Ana Pérez. "), u("1"), u("0"), 1, 3},
            {650, u("a"), u("Historia"), u("#"), u("4"), 1, 1},
            {650, u("x"), u("Siglo XX."), u("#"), u("4"), 1, 2},
            {650, u("a"), u("México"), u(" "), u("4"), 2, 1},
            // Another occurrence stored under the same jerarquia, from posicion 1 again.
            {650, u("a"), u("Bibliotecas"), u(" "), u("0"), 2, 1},
            {264, u("a"), u("Ciudad"), nulo, nulo},  // not in the list
            {856, u("u"), u("C:\\docs\\a.pdf"), u("4"), u("0")},
        },
        kFijos);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QString error = u("previo");
    ASSERT_TRUE(generaISO(f, 1, buf, error, u("MX-QUIRVA")));
    EXPECT_TRUE(error.isEmpty());
    const QByteArray iso = buf.data();
    const Leido l = leer(iso);

    // Leader 00-04 is the length of the whole record in bytes, padded with zeros to five digits.
    EXPECT_EQ(l.lider.left(5), QByteArray::number(iso.size()).rightJustified(5, '0'));
    // The literal ends with the two leading zeros of the base address in leader 12-16, and only
    // its last three digits come from the record. With ten fields the address is 00145, giving
    // "nam  2200145za04500".
    EXPECT_EQ(l.lider.mid(5), b("nam  2200") + l.lider.mid(12, 5).right(3) + b("za04500"));
    // The data begin after the 24-byte leader, a 12-byte directory entry per field and the
    // directory's terminator. Ten fields give 24 + 120 + 1 = 145.
    EXPECT_EQ(l.lider.mid(12, 5).toInt(), 24 + 12 * l.campos.size() + 1);
    // The last field's terminator comes first and the record terminator closes the record.
    EXPECT_TRUE(iso.endsWith("\x1E\x1D"));

    QString texto008;
    QString l1, l2;
    // The expected 008 comes from the coder itself, so the comparison shows that the field reaches
    // the record unchanged, not that its codes are right. l1 and l2 are not looked at here.
    Codifica008MARC(kFijos, QString(), l1, l2, texto008);
    const QList<QPair<QByteArray, QByteArray>> esperado = {
        {"001", "77"},
        {"003", "MX-QUIRVA"},
        {"008", texto008.toLatin1()},
        // The record's own 040 is its one 040, the exporting institution as $d.
        {"040", "  \x1F"
                "aDLC\x1F"
                "dMX-QUIRVA"},
        {"100", "1 \x1F"
                "aP\x82rez, Ana,\x1F"
                "d1950-"},
        {"245", "10\x1F"
                "aT\xA1tulo :\x1F"
                "bsubt\xA1tulo /\x1F"
                "cAna P\x82rez."},
        {"650", " 4\x1F"
                "aHistoria\x1FxSiglo XX."},
        {"650", " 4\x1F"
                "aM\x82xico"},
        {"650", " 0\x1F"
                "aBibliotecas"},
        {"856", "40\x1F"
                "ufile:///C:\\docs\\a.pdf"},
    };
    EXPECT_EQ(l.campos, esperado);
}

TEST(generaISO, DatosFijosEInstitucion)
{
    sesionInterchange().CaracterIndicadorNulo = u("_");
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QString error;
    ASSERT_TRUE(generaISO(ficha({{245, u("a"), u("T"), u("0"), u("0")}}), 1, buf, error, QString()));
    Leido l = leer(buf.data());
    // The indexes below rely on the order 001, 003, 008, 040, so the count must be asserted before
    // they are used.
    ASSERT_GE(l.campos.size(), 4);
    // An empty institution code does not drop the field. 003 is still written with no data, and
    // the generated 040 keeps an empty $a.
    EXPECT_EQ(l.campos[1], (QPair<QByteArray, QByteArray>{"003", ""}));
    EXPECT_EQ(l.campos[3], (QPair<QByteArray, QByteArray>{"040", "__\x1F"
                                                                 "a"}));
    // No fixed fields: the 008 of an empty DatosFijos; leader/05-07 valid codes all the
    // same (a new record of language material, a monograph), 17-18 unknown.
    EXPECT_EQ(l.campos[2], (QPair<QByteArray, QByteArray>{"008", "000000" + QByteArray(34, ' ')}));
    EXPECT_EQ(l.lider.mid(5, 3), b("nam"));
    EXPECT_EQ(l.lider.mid(17, 2), b("uu"));
    ReiniciarSesionInterchange();

    // Fixed fields whose status has no code still give their 008, and a valid status.
    QBuffer buf2;
    buf2.open(QIODevice::WriteOnly);
    ASSERT_TRUE(generaISO(ficha({}, u("01111") + QString(53, QLatin1Char('0'))), 1, buf2, error, u("X")));
    l = leer(buf2.data());
    ASSERT_EQ(l.campos.size(), 4);
    EXPECT_EQ(l.campos[2].first, b("008"));
    EXPECT_EQ(l.lider.mid(5, 3), b("nam"));
    EXPECT_EQ(l.lider.mid(17, 2), b("z "));

    // Two records follow each other directly.
    QBuffer buf3;
    buf3.open(QIODevice::WriteOnly);
    ASSERT_TRUE(generaISO(ficha({}), 1, buf3, error, u("X")));
    // The size after the first write marks where the second record must begin. The byte before it
    // has to be the first record's terminator, and since both records are equal, the five length
    // digits that follow must match those at the start.
    const qsizetype primero = buf3.data().size();
    ASSERT_TRUE(generaISO(ficha({}), 1, buf3, error, u("X")));
    EXPECT_EQ(buf3.data().at(primero - 1), '\x1D');
    EXPECT_EQ(buf3.data().mid(primero, 5), buf3.data().left(5));
}

TEST(generaISO, FechaDeEntradaEIndicadoresDel040)
{
    // 008/00-05 is the date the record was entered here (its capture date), "000000" when
    // it has none; the record's other dates do not reach it.
    struct Fecha {
        QDateTime captura;
        QByteArray esperado;
    };
    // 1900-01-01 counts as no date, just like an invalid QDateTime. A real date is written as two
    // digits each for year, month and day, so 2019-09-07 gives 190907 and the time is dropped.
    for (const Fecha &c : {Fecha{QDateTime(QDate(2019, 9, 7), QTime(14, 5, 9)), "190907"},
                           Fecha{QDateTime(QDate(1900, 1, 1), QTime(0, 0)), "000000"}, Fecha{QDateTime(), "000000"}}) {
        DatosFicha f = ficha({}, kFijos);
        // This date and the next differ from the capture date on purpose. If the writer took
        // either one, the 008 would start with 18 or 17 instead of 19, or would not be zeros in
        // the two cases without a date.
        f.fecha1 = u("2018-01-02");
        f.fechaficha = QDateTime(QDate(2017, 3, 4), QTime(0, 0));
        f.fechacaptura = c.captura;
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(generaISO(f, 1, buf, error, u("X")));
        const Leido l = leer(buf.data());
        ASSERT_EQ(l.campos.size(), 4);
        EXPECT_EQ(l.campos[2].first, b("008"));
        EXPECT_EQ(l.campos[2].second.left(6), c.esperado) << qPrintable(c.captura.toString());
    }

    // The 040's indicators follow the null-indicator option, blank for none or "#".
    struct Nulo {
        const char *opcion;
        QByteArray indicadores;
    };
    // A character other than "#" is used literally for both indicators, so even "0" gives "00".
    // These records have no 040 row of their own, so the field is generated with the institution
    // in $a, unlike the $d added to an existing 040 in RegistroMarc21.
    for (const Nulo &c : {Nulo{"", "  "}, Nulo{"#", "  "}, Nulo{"_", "__"}, Nulo{"0", "00"}}) {
        sesionInterchange().CaracterIndicadorNulo = u(c.opcion);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(generaISO(ficha({}), 1, buf, error, u("X")));
        const Leido l = leer(buf.data());
        ASSERT_GE(l.campos.size(), 4);
        EXPECT_EQ(l.campos[3], (QPair<QByteArray, QByteArray>{"040", c.indicadores
                                                                         + "\x1F"
                                                                           "aX"}))
            << c.opcion;
    }
    ReiniciarSesionInterchange();
}

TEST(generaISO, CaracteresReservadosEnLosDatos)
{
    // A tag row or the institution code holding a delimiter or terminator: the record is
    // refused with its text and nothing is written.
    struct Caso {
        const char *nombre;
        QList<Fila> filas;
        QString institucion;
        QString error;
    };
    // The three reserved bytes are tried in subfield text, then one in an indicator and one in the
    // institution code, which is reported under 003 because that is the field it fills. The
    // message names the tag and the byte in hexadecimal.
    const QList<Caso> casos = {
        {"fin de registro",
         {{245, u("a"),
           u("Uno\x1D"
             "dos"),
           u("1"), u("0")}},
         u("X"),
         u("El campo 245 contiene el carácter de control 1D")},
        {"fin de campo",
         {{500, u("a"),
           u("a\x1E"
             "b"),
           QVariant(), QVariant()}},
         u("X"),
         u("El campo 500 contiene el carácter de control 1E")},
        {"delimitador",
         {{650, u("x"),
           u("a\x1F"
             "b"),
           u("#"), u("4")}},
         u("X"),
         u("El campo 650 contiene el carácter de control 1F")},
        {"indicador",
         {{245, u("a"), u("T"), u("\x1D"), u("0")}},
         u("X"),
         u("El campo 245 contiene el carácter de control 1D")},
        {"institucion",
         {},
         u("MX\x1F"
           "b"),
         u("El campo 003 contiene el carácter de control 1F")},
    };
    for (const Caso &c : casos) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_FALSE(generaISO(ficha(c.filas), 1, buf, error, c.institucion)) << c.nombre;
        EXPECT_TRUE(error.startsWith(u("[EscribeRegistroISO] ") + c.error)) << error.toStdString();
        // The refusal has to come before any output. A partly written record would corrupt an
        // export file that already holds good ones.
        EXPECT_TRUE(buf.data().isEmpty()) << c.nombre;
    }
}

TEST(generaISO, Utf8)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QString error;
    ASSERT_TRUE(generaISO(ficha({{245, u("a"), u("Canción à été 漢"), u("1"), u("0")}}, kFijos), 1, buf, error, u("X"),
                          CodificacionISO::Utf8));
    const QByteArray iso = buf.data();
    const Leido l = leer(iso);
    EXPECT_EQ(l.lider.at(9), 'a');
    // The length counts bytes, not letters. The title has 15 characters but takes 21 bytes in
    // UTF-8, so a length taken from the text would come out short.
    EXPECT_EQ(l.lider.left(5).toInt(), iso.size());
    EXPECT_EQ(l.campos.back(), (QPair<QByteArray, QByteArray>{"245", "10\x1F"
                                                                     "a" + u("Canción à été 漢").toUtf8()}));
    // Our reader gives back the same letters.
    Archivo a;
    QString m;
    bool completo = true;
    ASSERT_TRUE(a.ProcesarArchivo(m, completo, iso));
    EXPECT_TRUE(a.GeneraEtiquetasMARC(0, m).contains(u("¦24510^aCanción à été 漢")));
}

TEST(generaISO, LimitesDelFormato)
{
    QString error;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // A field of 10,000 bytes with its terminator does not fit four digits.
    EXPECT_FALSE(generaISO(ficha({{500, u("a"), QString(9995, QLatin1Char('x')), QVariant(), QVariant()}}), 1, buf,
                           error, u("X")));
    EXPECT_TRUE(error.startsWith(u("[EscribeRegistroISO] El campo 500"))) << error.toStdString();
    // One byte less fits.
    EXPECT_TRUE(generaISO(ficha({{500, u("a"), QString(9994, QLatin1Char('x')), QVariant(), QVariant()}}), 1, buf,
                          error, u("X")));
    // The buffer already holds the record accepted above, so the last check compares sizes instead
    // of expecting it to be empty.
    const qsizetype escrito = buf.data().size();
    // A record over 99,999 bytes.
    QList<Fila> filas;
    // Each field takes 9005 bytes and fits by itself, but twelve of them add up to 108,060, more
    // than the five digits of the record length can hold. The separate jerarquia values keep them
    // as twelve fields.
    for (int i = 0; i < 12; ++i)
        filas.append({500, u("a"), QString(9000, QLatin1Char('x')), QVariant(), QVariant(), i + 1, 1});
    EXPECT_FALSE(generaISO(ficha(filas), 1, buf, error, u("X")));
    EXPECT_TRUE(error.startsWith(u("[EscribeRegistroISO] El registro"))) << error.toStdString();
    EXPECT_EQ(buf.data().size(), escrito);
}

// --- round trip through yaz-marcdump ----------------------------------------------------

namespace {

QByteArray codifica(const QString &t, CodificacionISO c)
{
    if (c == CodificacionISO::Utf8)
        return t.toUtf8();
    QByteArray b;
    for (const QChar ch : t) {
        const int byte = q9::core::ByteArchivoDOS(ch);
        // A character with no code page 850 byte is expected as "?", so the expected lines show
        // the same replacement that the written file must contain.
        b += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return b;
}

// One record read by our reader, as tag rows and as the lines yaz-marcdump should print
// for it once written.
struct Preparado {
    QString control;
    Arreglo2D filas;
    QList<QByteArray> lineas;
};

// The rows keep the text as it was read, while the expected lines apply what the writer is meant
// to do to it: trim, blank the "#" indicators and drop empty subfields. Differences between the
// two are therefore intended, and a change in the writer's rules has to be repeated here.
Preparado prepara(const QString &cadena, CodificacionISO cod)
{
    QString c = cadena;
    // This call fills the vector that VectorMARC() hands back without taking an argument, so the
    // two must stay in this order.
    RellenaVectorMARC(c, false);
    const auto v = VectorMARC();
    Preparado p;
    QList<Fila> filas;
    QMap<int, QList<QByteArray>> porTag;
    QMap<int, int> ocurrencias;
    for (int i = 1; i < v.size(); ++i) {
        const int tag = v[i].tag;
        if (tag == 1) {
            p.control = QChar(SeparadorCampo) + u("001") + v[i].contenido;
            p.lineas.append("001 " + codifica(v[i].contenido, cod));
        }
        const QString tagTexto = QString::number(tag).rightJustified(3, QLatin1Char('0'));
        // Control fields other than 001 and tags outside the export list are left out of both rows
        // and lines, so they are not expected in the output.
        if (tag <= 8 || !ListaTagsExportacion().contains(tagTexto))
            continue;
        // Occurrences are numbered per tag: the first 650 gets 1 and the second 2, whatever other
        // tags lie between them. This keeps repeated fields apart in the rows.
        const int jerarquia = ++ocurrencias[tag];
        QString ind = v[i].indicadores;
        QByteArray linea = tagTexto.toLatin1() + ' ' + codifica(ind.replace(QLatin1Char('#'), QLatin1Char(' ')), cod);
        QString datos = v[i].contenido;
        datos.replace(u("\r\n^"), u("^"));
        const QStringList piezas = datos.split(QLatin1Char('^'));
        bool alguno = false;
        // The loop starts at 1 because piece 0 is whatever precedes the first "^". For
        // "^aUno^cDos" the pieces are "", "aUno" and "cDos", which give $a at posicion 1 and $c at
        // posicion 2.
        for (int k = 1; k < piezas.size(); ++k) {
            if (piezas[k].isEmpty())
                continue;
            const QString texto = piezas[k].mid(1);
            filas.append(
                {tag, piezas[k].left(1), texto, v[i].indicadores.mid(0, 1), v[i].indicadores.mid(1, 1), jerarquia, k});
            // The row has already been stored, so the writer does receive the blank subfield and
            // has to drop it itself. A field whose subfields are all blank gets no expected line.
            if (q9::core::vb::Trim(texto).isEmpty())
                continue;
            linea += " $" + codifica(piezas[k].left(1), cod) + ' ' + codifica(q9::core::vb::Trim(texto), cod);
            alguno = true;
        }
        if (alguno)
            porTag[tag].append(linea);
    }
    // The map is walked in ascending tag order, and fields with the same tag keep their reading
    // order. The lines therefore expect the writer to sort by tag, whatever order the source
    // record had.
    for (const QList<QByteArray> &lineas : porTag)
        p.lineas += lineas;
    p.filas = tabla(filas);
    return p;
}

}  // namespace

TEST(EscribeRegistroISO, IdaYVueltaConYazMarcdump)
{
    if (!HayYazMarcdump())
        GTEST_SKIP() << "yaz-marcdump no está instalado";
    QTemporaryDir dir;
    int registros = 0;
    const QDir muestras(CarpetaPymarc());
    for (const QString &nombre : muestras.entryList({u("*.dat"), u("*.mrc")}, QDir::Files, QDir::Name)) {
        const QString ruta = muestras.filePath(nombre);
        // Samples that already draw warnings are skipped, so a warning on the written file can be
        // put down to the writing.
        if (!Advertencias(ruta).isEmpty())
            continue;
        Archivo a;
        a.ElArChIvO = ruta;
        QString m;
        bool completo = true;
        ASSERT_TRUE(a.ProcesarArchivo(m, completo));
        for (const CodificacionISO cod : {CodificacionISO::Cp850, CodificacionISO::Utf8}) {
            SCOPED_TRACE((nombre + (cod == CodificacionISO::Utf8 ? u(" UTF-8") : u(" cp850"))).toStdString());
            const QString salida = dir.filePath(nombre + (cod == CodificacionISO::Utf8 ? u(".utf8") : u(".850")));
            QFile f(salida);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            QList<QList<QByteArray>> esperado;
            for (qint32 i = 0; i < a.NumeroRegistros(); ++i) {
                const Preparado p = prepara(a.GeneraEtiquetasMARC(i, m), cod);
                QString error;
                ASSERT_TRUE(EscribeRegistroISO(p.control, p.filas, f, u("cam"), u("  "), error, cod))
                    << error.toStdString();
                esperado.append(p.lineas);
            }
            // The file must be closed before yaz-marcdump opens it, or buffered bytes could be
            // missing from what it reads.
            f.close();
            EXPECT_EQ(Advertencias(salida), QByteArray());
            const QList<RegistroYaz> yaz = LeeLineasYaz(salida);
            ASSERT_EQ(yaz.size(), esperado.size());
            for (int i = 0; i < yaz.size(); ++i) {
                EXPECT_EQ(yaz[i].lider.at(9), cod == CodificacionISO::Utf8 ? 'a' : ' ');
                EXPECT_EQ(yaz[i].campos.join('\n').toStdString(), esperado[i].join('\n').toStdString()) << i;
                ++registros;
            }
        }
    }
    // Guards against an empty or mostly skipped sample folder, where the loops would pass without
    // checking anything. Each record is counted once per encoding, so 80 stands for 40 source
    // records.
    EXPECT_GT(registros, 80);
}

TEST(generaISO, FallaEn008IndicadorNuloYEscrituraFallida)
{
    // Fixed fields that fail inside the 008 (type of date 8): the 008 with the fill
    // character there, the leader pieces coded and made valid. The null-indicator option
    // reaches only the generated 040; a variable field's null indicators are written blank.
    sesionInterchange().CaracterIndicadorNulo = u("_");
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QString error;
    ASSERT_TRUE(generaISO(
        ficha({{245, u("a"), u("T"), QVariant(), u("#")}}, u("11111") + u("8") + QString(52, QLatin1Char('0'))), 1, buf,
        error, u("X")));
    ReiniciarSesionInterchange();
    const Leido l = leer(buf.data());
    EXPECT_EQ(l.lider.mid(5, 3), b("nam"));
    EXPECT_EQ(l.lider.mid(17, 2), b("z "));
    ASSERT_EQ(l.campos.size(), 5);
    EXPECT_EQ(l.campos[2].first, b("008"));
    EXPECT_EQ(l.campos[2].second.size(), 40);
    EXPECT_EQ(l.campos[2].second.mid(6, 1), b("|"));
    // The 008 is compared with itself, which leaves this list to check the other fields and the
    // order. Its length and its fill character were checked just above.
    const QList<QPair<QByteArray, QByteArray>> esperado = {{"001", "77"},
                                                           {"003", "X"},
                                                           l.campos[2],
                                                           {"040", "__\x1F"
                                                                   "aX"},
                                                           {"245", "  \x1F"
                                                                   "aT"}};
    EXPECT_EQ(l.campos, esperado);

    // A write that fails is a failure with its text, not a record exported.
    QBuffer soloLectura;
    // A QBuffer opened only for reading refuses writes, which simulates a failing device without
    // touching the disk.
    soloLectura.open(QIODevice::ReadOnly);
    EXPECT_FALSE(generaISO(ficha({}), 1, soloLectura, error, u("X")));
    EXPECT_TRUE(error.startsWith(u("[EscribeRegistroISO] No se pudo escribir el registro"))) << error.toStdString();
}

TEST(generaISO, RegistroLeidoConFinDeRegistroEnUnSubcampo)
{
    // Read, stored as tag rows and exported: the 0x1D inside the subfield never reaches the
    // written file, which yaz-marcdump reads without a warning.
    const QByteArray iso = RegistroISO("cam  ", {{"001", "5"},
                                                 {"245", "10\x1F"
                                                         "aUno\x1D"
                                                         "dos /\x1F"
                                                         "cAutor."},
                                                 {"500", "  \x1F"
                                                         "aNota"}});
    Archivo a;
    QString m;
    bool completo = true;
    ASSERT_TRUE(a.ProcesarArchivo(m, completo, iso));
    ASSERT_EQ(a.NumeroRegistros(), 1);
    const QString cadena = a.GeneraEtiquetasMARC(0, m);
    EXPECT_FALSE(cadena.contains(QChar(0x1D)));
    EXPECT_TRUE(cadena.contains(u("^aUno dos /"))) << cadena.toStdString();

    DatosFicha f = ficha({});
    // Only the rows are taken from prepara(). The 001 with "5" that was read is not carried over,
    // since the export numbers the record from ficha_no.
    f.etiquetas = prepara(cadena, CodificacionISO::Cp850).filas;
    QTemporaryDir dir;
    const QString salida = dir.filePath(u("reservado.mrc"));
    QFile archivo(salida);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    QString error;
    ASSERT_TRUE(generaISO(f, 1, archivo, error, u("MX-QUIRVA"))) << error.toStdString();
    archivo.close();
    // The skip comes after the export, so reading, cleaning and writing are still checked on
    // machines without the tool.
    if (!HayYazMarcdump())
        GTEST_SKIP() << "yaz-marcdump no está instalado";
    EXPECT_EQ(Advertencias(salida), QByteArray());
    const QList<RegistroYaz> yaz = LeeLineasYaz(salida);
    ASSERT_EQ(yaz.size(), 1);
    EXPECT_TRUE(yaz[0].campos.contains("245 10 $a Uno dos / $c Autor.")) << yaz[0].campos.join('\n').toStdString();
}
