// A QRV file carries records there and back: records of every material type saved by the
// record store, with their copies, exported, then imported with their copies and kept
// dates into a fresh database, arrive with the same fields (040 included), fixed fields,
// type, capture date and copies, apart from the rewrites the exchange makes by design, all
// listed in one table below.
#include "importacion_qrv_prueba.h"

#include "interchange/exportacion_qrv.h"
#include "interchange/importacion_qrv.h"
#include "interchange/qrv.h"
#include "records/contexto.h"
#include "records/grabar_ficha.h"
#include "records/sesion_records.h"
#include "support/hoja_captura_prueba.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <functional>

using namespace q9;
using namespace q9::pruebas;

namespace {

/// One tag row as compared: the tag, indicators, subfield, its text with links resolved,
/// jerarquia and posicion.
struct Fila {
    int tag = 0;
    // All are text, as Tomar reads them. A null jerarquia is held as "N", so it stays distinct
    // from any number; the rows the rewrites add use the same "N" and must keep to it, or they
    // won't match what is read back from the database.
    QString i1, i2, sub, texto, jerarquia, posicion;
    QString Texto() const
    {
        // The tag is padded to three digits, so a 40 reads "040 ## $a text [N/1]". The six strings
        // go into one arg call, which fills their places in a single pass, so a "%1" inside a
        // record's text is left as it is.
        return QStringLiteral("%1 %2%3 $%4 %5 [%6/%7]")
            .arg(tag, 3, 10, QLatin1Char('0'))
            .arg(i1, i2, sub, texto, jerarquia, posicion);
    }
};

/// The tags a QRV record carries (the rest are not written).
const QSet<int> &TagsEscritos()
{
    // 1, 3 and 8 are absent on purpose: Tomar keeps the 008 apart in Foto::fijos, and the rewrite
    // table drops a record's own 001 and 003 through this set before it adds the control block's.
    // Adding 1 or 3 here would leave both pairs in the expected record.
    static const QSet<int> tags{20,  22,  40,  41,  43,  45,  50,  82,  90,  100, 110, 111, 130, 210, 222, 240, 245,
                                246, 250, 260, 300, 306, 310, 321, 362, 400, 410, 411, 440, 490, 500, 501, 502, 503,
                                504, 505, 510, 520, 521, 530, 583, 590, 600, 610, 611, 630, 650, 651, 653, 700, 710,
                                711, 730, 740, 773, 856, 900, 910, 949, 938, 956, 995, 996, 998, 999};
    return tags;
}

/// A record as compared: number, type, capture date, fixed fields, every tag row but the
/// 008's and copies (the copies list's values), each as text.
struct Foto {
    // numero is not compared between the two sides. It serves to find the imported record and to
    // build its expected 001.
    QString numero, tipo, captura, fijos;
    // Ordered by tag and then by idregistro. The comparison is sensitive to order, and the rewrite
    // that inserts a missing 040 relies on the tags ascending.
    QVector<Fila> filas;
    // One entry per copy, ordered by no_adqui, its values joined with "|". For type 15 the third
    // to fifth values are revnum, revvol and revanio; for other types they are tomo, volumen and
    // ejemplar. The sample serial's copy therefore starts "R-1|3|2|3|2024|2|1|" and ends in its
    // date of entry. The list is split on commas, so no value of a sample copy may hold a comma.
    QStringList copias;
};

/// The import's clock, which stamps each stored record.
const QDateTime Reloj(QDate(2026, 3, 4), QTime(5, 6, 7));

/// What the exchange changes on the way, by design: each entry turns the source record
/// into the record the import must store. Anything else that differs is a fault.
struct Reescritura {
    // A description for the reader of the table; the comparison loop calls only aplica.
    const char *que;
    std::function<void(Foto &)> aplica;
};

// IdaYVuelta applies the entries from top to bottom to one copy of the source's Foto, so each sees
// what the ones above it left. Order matters: unlisted tags must go before the last entries add
// 001 and 003, which are unlisted themselves, and the text rewrites run before rows with the
// institution's name are added, so that name is expected exactly as the constant has it.
const QVector<Reescritura> &Reescrituras()
{
    static const QVector<Reescritura> tabla{
        {"unlisted tags are not written",
         [](Foto &f) {
             // remove_if keeps the remaining rows in their order, which the later comparison
             // needs.
             f.filas.erase(std::remove_if(f.filas.begin(), f.filas.end(),
                                          [](const Fila &r) { return !TagsEscritos().contains(r.tag); }),
                           f.filas.end());
         }},
        {"\" / \" becomes \" \\ \" outside 245, and stays so",
         [](Foto &f) {
             for (Fila &r : f.filas)
                 if (r.tag != 245)
                     r.texto.replace(QStringLiteral(" / "), QStringLiteral(" \\ "));
         }},
        {"two blanks become one, in one pass",
         [](Foto &f) {
             // replace does not look again at what it has just written, so longer runs shrink
             // without collapsing: three blanks become two, and two become one. "Tres   blancos  y
             // uno" is expected as "Tres  blancos y uno". Repeating the replacement until nothing
             // changes would expect a different text.
             for (Fila &r : f.filas)
                 r.texto.replace(QStringLiteral("  "), QStringLiteral(" "));
         }},
        {"an 856 $u that is a drive path gets \"file:///\" in front",
         [](Foto &f) {
             static const QRegularExpression unidad(QStringLiteral("^[A-Za-z]:\\\\"));
             for (Fila &r : f.filas)
                 if (r.tag == 856 && r.sub == QLatin1String("u") && unidad.match(r.texto).hasMatch())
                     r.texto.prepend(QStringLiteral("file:///"));
         }},
        {"the import writes each field on its own, so each occurrence is numbered jerarquia 1 (one worksheet "
         "row's occurrences 1 and 2 come back 1 and 1)",
         [](Foto &f) {
             // "N" converts to 0, so rows with a null jerarquia keep it; a 1 also stays, and a 2
             // or more becomes 1. posicion is not touched.
             for (Fila &r : f.filas)
                 if (r.jerarquia.toInt() > 1)
                     r.jerarquia = QStringLiteral("1");
         }},
        {"a record's own 040 is its one 040, and names the exporting institution as $d when no $a or $d does",
         [](Foto &f) {
             // Index of the last 040 row, or -1 when the record has none; in that case this entry
             // does nothing and the next one adds the field.
             int ultima = -1;
             bool nombrada = false;
             for (int i = 0; i < f.filas.size(); ++i)
                 if (f.filas[i].tag == 40) {
                     ultima = i;
                     // Stays true once any 040 row's text equals the institution exactly; a longer
                     // text that merely contains it does not count.
                     nombrada = nombrada || f.filas[i].texto == interchange::InstitucionQRV;
                 }
             // The new $d goes right behind the last 040 row and continues it: same indicators and
             // jerarquia, posicion one higher. If the last row has posicion 2, the $d is expected
             // at 3.
             if (ultima >= 0 && !nombrada)
                 f.filas.insert(ultima + 1, Fila{40, f.filas[ultima].i1, f.filas[ultima].i2, QStringLiteral("d"),
                                                 interchange::InstitucionQRV, f.filas[ultima].jerarquia,
                                                 QString::number(f.filas[ultima].posicion.toInt() + 1)});
         }},
        {"a record without a 040 gets the export's, a line like any other: blank indicators, the institution in $a",
         [](Foto &f) {
             // Walks past the tags below 40. As the rows ascend by tag, the iterator stops at the
             // record's 040, at the first higher tag or at the end, and the last two are exactly
             // where a new 040 belongs. Records that have a 040, including those the entry above
             // completed, are left alone.
             auto i = f.filas.begin();
             while (i != f.filas.end() && i->tag < 40)
                 ++i;
             if (i == f.filas.end() || i->tag != 40)
                 f.filas.insert(i, Fila{40, QStringLiteral("#"), QStringLiteral("#"), QStringLiteral("a"),
                                        interchange::InstitucionQRV, QStringLiteral("N"), QStringLiteral("1")});
         }},
        {"001 and 003 are the control block's, in place of the record's own: its number and the institution",
         [](Foto &f) {
             // The 003 is put in front first and the 001 after it, so the 001 ends up as the first
             // row, in tag order. The record's own pair is already gone by now, removed by the
             // first entry.
             f.filas.prepend(Fila{3, QStringLiteral("#"), QStringLiteral("#"), QStringLiteral("a"),
                                  interchange::InstitucionQRV, QStringLiteral("N"), QStringLiteral("1")});
             f.filas.prepend(Fila{1, QStringLiteral("#"), QStringLiteral("#"), QStringLiteral("a"), f.numero,
                                  QStringLiteral("N"), QStringLiteral("1")});
         }},
        {"a copy without tomo arrives with tomo 0",
         [](Foto &f) {
             // Type 15 is left out because its third value is an issue number, not a tomo. For the
             // rest, an empty third value is replaced and the others are kept: "12345|3||1|..."
             // becomes "12345|3|0|1|...".
             if (f.tipo != QLatin1String("15"))
                 for (QString &c : f.copias)
                     if (c.section(QLatin1Char('|'), 2, 2).isEmpty())
                         c = c.section(QLatin1Char('|'), 0, 1) + QStringLiteral("|0|") + c.section(QLatin1Char('|'), 3);
         }},
    };
    return tabla;
}

/// A record to save: material type, worksheet rows (tag, indicators, text), capture date
/// and copies (the VALUES of analisis.ejemplares after idficha, ficha_no).
struct Origen {
    qint16 tipo = 1;
    // Each row's text marks its subfields with "^" and a letter; a line break inside one row
    // starts a further occurrence of the same tag under the same indicators, as in the 650 of the
    // first sample.
    QVector<HojaCapturaPrueba::Dato> filas;
    QString captura;
    // Each string is pasted into an INSERT as it stands, so it must hold thirteen valid SQL values
    // in the order of the column list in Sembrar, with quotes already doubled.
    QStringList copias;
};

// Coded fixed fields as the record store keeps them (58 characters).
const QString Fijos = QStringLiteral("523127  1999         2001           mx  a  3999120949spa20");

// The set is built so that each entry of the rewrite table has a record that sets it off, along
// with records that must pass unchanged through most of them. When a rewrite is added to the
// table, a record that triggers it belongs here.
QVector<Origen> Fichas()
{
    // Builds the values of a copy that is not a serial's, always in library 3, school 2 and
    // collection 7, the ids the test's catalogue rows and import options use. Tomo is always NULL,
    // which is what the tomo 0 rewrite needs. Apostrophes are doubled, so O'1 is written as
    // 'O''1'. Note that accesible comes before ejemplar in the SQL, the reverse of the parameters.
    const auto copia = [](const QString &num, int ejemplar, const QString &fecha, int accesible = 1) {
        return QStringLiteral("'%1', 3, 2, 7, %2, %3, '1', NULL, '%4', NULL, NULL, NULL, NULL")
            .arg(QString(num).replace(QLatin1Char('\''), QStringLiteral("''")))
            .arg(accesible)
            .arg(ejemplar)
            .arg(fecha);
    };
    QVector<Origen> v;
    // A book as the format's own example: " / " in 245 and in 500, two 650 in one row.
    v << Origen{1,
                {{8, "##", Fijos},
                 {20, "##", "^a9684112345"},
                 {100, "1#", "^aNúñez, José"},
                 {245, "10", "^aManual de catalogación /^cComité editorial."},
                 {260, "##", "^aMéxico :^bEditorial Ejemplo,^c2001."},
                 {300, "##", "^a250 p. :^bil. ;^c23 cm."},
                 {500, "##", "^aEdición revisada / corregida."},
                 {650, "#4", "^aCatalogación\r\n^aBibliotecas"}},
                "2024-01-31 14:05:09",
                {copia("12345", 1, "2024-01-31 00:00:00"), copia("12346", 2, "2023-05-06 07:08:09")}};
    // Every accented letter and sign the files carry, in a title and a note.
    v << Origen{1,
                {{8, "##", Fijos},
                 {245, "00", "^aáéíóúñ¿¡àçÜ :^bÁÉÍÓÚÑ èìòù"},
                 {500, "##", "^a¿Qué? ¡Sí! À la façon de Müller, Ülrich"}},
                "2020-02-29 23:59:59",
                {}};
    // Apostrophes and backslashes.
    v << Origen{1,
                {{8, "##", Fijos},
                 {100, "1#", "^aO'Brien, Seán"},
                 {245, "14", "^aThe O'Brien \\ notes"},
                 {500, "##", "^aRuta C:\\datos\\libro y 'citas' \\ más"}},
                "2019-07-04 00:00:00",
                {copia("O'1", 1, "2019-07-04 10:11:12")}};
    // A serial, the host of the analytic below.
    v << Origen{15,
                {{22, "##", "^a1234-5678"},
                 {245, "00", "^aRevista de pruebas"},
                 {260, "##", "^aMéxico :^bUNAM,^c1990-"},
                 {310, "##", "^aTrimestral"},
                 {362, "0#", "^aVol. 1, no. 1 (ene. 1990)-"}},
                "2018-03-04 05:06:07",
                {QStringLiteral("'R-1', 3, 2, 7, 1, NULL, '0', NULL, '2024-03-01 00:00:00', 2024, 3, 2, NULL")}};
    // An analytic with its host in 773.
    v << Origen{16,
                {{100, "1#", "^aPérez, Ana"},
                 {245, "10", "^aUn artículo de la revista /^cAna Pérez."},
                 {773, "0#", "^tRevista de pruebas^gVol. 3, no. 2 (2024)"}},
                "2024-06-07 08:09:10",
                {}};
    // Links: a local path and a web address.
    v << Origen{1,
                {{8, "##", Fijos},
                 {245, "00", "^aGuía en línea"},
                 {856, "40", "^uC:\\Documentos\\guia.pdf^zTexto completo"}},
                "2022-12-31 12:00:00",
                {copia("G-1", 1, "2022-12-31 00:00:00", 0)}};
    // Tags the format does not carry, the record's own control number and 040, blanks to squeeze.
    v << Origen{1,
                {{1, "##", "ocm00012345"},
                 {3, "##", "OCoLC"},
                 {5, "##", "20240131140509.0"},
                 {8, "##", Fijos},
                 {40, "##", "^aMX-UNAM^cMX-UNAM"},
                 {80, "##", "^a025.3"},
                 {245, "00", "^aTres   blancos  y uno"},
                 {500, "##", "^aNota  con   blancos"},
                 {700, "1#", "^aGómez, Luis"}},
                "2021-01-01 01:01:01",
                {}};
    // Longer notes and the other descriptive tags.
    v << Origen{1,
                {{8, "##", Fijos},
                 {41, "0#", "^aspa^heng"},
                 {82, "04", "^a025.3^bG56"},
                 {245, "10", "^aContenidos :^bnotas y resúmenes"},
                 {246, "3#", "^aNotas y resúmenes"},
                 {250, "##", "^a2a. ed."},
                 {490, "0#", "^aSerie de pruebas ;^v4"},
                 {505, "0#", "^aPrimera parte -- Segunda parte -- Tercera parte / con notas"},
                 {520, "##", "^aUn resumen largo, con comas, puntos. Y más texto; también ¿preguntas?"},
                 {600, "10", "^aCervantes Saavedra, Miguel de"},
                 {651, "#4", "^aMéxico^xHistoria"}},
                "2017-08-09 10:11:12",
                {copia("C-1", 1, "2017-08-09 00:00:00"), copia("C-2", 2, "2017-08-10 00:00:00"),
                 copia("C-3", 3, "2017-08-11 13:14:15")}};
    // Every other material type, with its own 001, 003 and 040 and a copy.
    for (const qint16 tipo : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19})
        v << Origen{tipo,
                    {{1, "##", QStringLiteral("tipo%1").arg(tipo)},
                     {3, "##", "DLC"},
                     {8, "##", Fijos},
                     {40, "##", "^aDLC^beng^cDLC^dMX-QUIRVA"},
                     {100, "1#", QStringLiteral("^aAutora %1, Ana").arg(tipo)},
                     {245, "10", QStringLiteral("^aMaterial de tipo %1 :^bsubtítulo /^cAna.").arg(tipo)},
                     {300, "##", "^a1 v. :^bil."},
                     {650, "#4", "^aMateriales"}},
                    QStringLiteral("2014-%1-02 03:04:05").arg(tipo % 12 + 1, 2, 10, QLatin1Char('0')),
                    {copia(QStringLiteral("T%1-1").arg(tipo), 1, QStringLiteral("2014-01-02 00:00:00"))}};
    // Plain books with varied subjects and copies.
    for (int n = 1; n <= 12; ++n) {
        // n runs from 1 to 12 so that it can serve as both month and hour of the capture date,
        // giving each book its own: n = 3 gives "2015-03-15 03:30:00". The second indicator of the
        // 650 alternates between 0 for odd n and 4 for even n.
        Origen o{1,
                 {{8, "##", Fijos},
                  {20, "##", QStringLiteral("^a968-36-%1").arg(n)},
                  {100, "1#", QStringLiteral("^aAutor %1, Nombre").arg(n)},
                  {245, "10", QStringLiteral("^aLibro número %1 /^cpor su autor.").arg(n)},
                  {650, n % 2 ? "#0" : "#4", QStringLiteral("^aTema %1").arg(n)}},
                 QStringLiteral("2015-%1-15 %2:30:00").arg(n, 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0')),
                 {}};
        // Books get 1, 2 or 0 copies in turn: n = 1 has L1-1, n = 2 has L2-1 and L2-2, and n = 3
        // has none.
        for (int k = 1; k <= n % 3; ++k)
            o.copias << copia(QStringLiteral("L%1-%2").arg(n).arg(k), k, QStringLiteral("2016-02-0%1 00:00:00").arg(k));
        v << o;
    }
    return v;
}

// Works with two databases: the base fixture's, where the records are saved and exported, and a
// second one that the import fills. A test must save first and open the second afterwards, because
// AbrirDestino moves the program's connection away from the source.
class IdaVueltaQRV : public ImportacionQRVBD {
protected:
    void SetUp() override
    {
        ImportacionQRVBD::SetUp();
        // A skip or a fatal failure inside the base SetUp ends only that function, so it has to be
        // checked here before any SQL is run.
        if (IsSkipped() || HasFatalFailure())
            return;
        Sql(Catalogos());
    }

    void TearDown() override
    {
        // Empty when the test ended before AbrirDestino, and then there is no second database to
        // drop.
        if (!destino.isEmpty()) {
            // The program's connection is still on the database about to be dropped, so it is
            // closed first. The DROP itself is sent from "postgres", because PostgreSQL does not
            // let a session drop the database it is connected to.
            core::ConexionBD().Cerrar();
            SqlAdministrador(QStringLiteral("postgres"),
                             QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(destino));
        }
        ImportacionQRVBD::TearDown();
    }

    /// The school of the copies, in library 3.
    static QString Catalogos()
    {
        // Run in both databases, since the copies name school 2 at the source and the import is
        // told to use school 2 at the destination.
        return QStringLiteral("INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (2, 'Letras', 3);");
    }

    /// Saves each record through the record store, then gives it its capture date and copies.
    void Sembrar(const QVector<Origen> &fichas)
    {
        for (const Origen &o : fichas) {
            // A new worksheet for each record, so no row of the previous one carries over.
            HojaCapturaPrueba hoja;
            hoja.Llenar(o.filas);
            records::DatosFicha f;
            f.idtipomaterial = o.tipo;
            // These two calls act on state kept outside the record being saved, so they are
            // repeated before each save.
            records::IDBibliotecaNueva() = 3;
            records::LimpiaDatosRevista();
            QString mensaje;
            // The save fills in f.idficha and f.ficha_no, which the SQL below needs. A failed
            // ASSERT returns from Sembrar alone, which is why the caller wraps it in
            // ASSERT_NO_FATAL_FAILURE.
            ASSERT_TRUE(records::GrabarFichaenBD(f, QStringLiteral("NUEVA"), mensaje, 0, QString(), hoja))
                << qPrintable(mensaje);
            // The capture date is set by SQL after the save, so each record has a known date of
            // its own that the import has to bring back.
            QString sql = QStringLiteral("UPDATE analisis.fichas SET fechacaptura = '%1' WHERE idficha = %2;")
                              .arg(o.captura)
                              .arg(f.idficha);
            for (const QString &c : o.copias)
                sql += QStringLiteral("INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, "
                                      "idescuela, idcoleccion, accesible, ejemplar, volumen, tomo, fechaingreso, "
                                      "revanio, revvol, revnum, idholding) VALUES (%1, %2, %3);")
                           .arg(f.idficha)
                           .arg(f.ficha_no)
                           .arg(c);
            Sql(sql);
            // Kept in order of saving: IdaYVuelta exports the range from the first number to the
            // last, so the numbers must rise from one record to the next.
            numeros << f.ficha_no;
        }
    }

    /// A fresh clone of the template with the same catalogue rows; the program's
    /// connection moves to it.
    void AbrirDestino()
    {
        // PostgreSQL cuts identifiers at 63 bytes. Sixty characters and the three of "_iv" just
        // fit, so the suffix that tells this database from the source's is not lost.
        destino = NombreBD().left(60) + QStringLiteral("_iv");
        const QString plantilla = qEnvironmentVariable("Q9_PLANTILLA_PRUEBA", QStringLiteral("quirva9"));
        // Clears a database that an interrupted run may have left under this name; without this
        // the CREATE below would fail.
        SqlAdministrador(QStringLiteral("postgres"),
                         QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(destino));
        // SqlAdministrador's result is compared with an empty string, which here means success, so
        // a failure shows the returned text.
        ASSERT_EQ(SqlAdministrador(QStringLiteral("postgres"),
                                   QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" STRATEGY FILE_COPY")
                                       .arg(destino, plantilla)),
                  QString());
        // Library 3 and collection 7, together with the school, are the ids that the import
        // options name.
        ASSERT_EQ(SqlAdministrador(destino, QStringLiteral("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) "
                                                           "VALUES (3, 'Sur'); INSERT INTO catalogos.colecciones "
                                                           "(idcoleccion, nombre) VALUES (7, 'General');")
                                                + Catalogos()),
                  QString());
        // From here on the program's own connection and session string point to the new database,
        // so whatever is needed from the source through that connection must have been read
        // before.
        core::ConexionBD().Cerrar();
        core::sesion().CadenaConexion = Servidor().Cadena(destino);
        QString error;
        ASSERT_TRUE(core::conServidor(core::sesion().CadenaConexion, error)) << qPrintable(error);
    }

    // Reads one record from the database named in bd, whichever one the program is connected to,
    // so the same queries serve for the source and for the imported record.
    static Foto Tomar(const QString &bd, qint32 idficha)
    {
        Foto f;
        const QString id = QString::number(idficha);
        f.numero =
            ValorAdministrador(bd, "SELECT ficha_no::text FROM analisis.fichas WHERE idficha = " + id).toString();
        f.tipo = ValorAdministrador(bd, "SELECT idtipomaterial::text FROM analisis.fichas WHERE idficha = " + id)
                     .toString();
        f.captura = ValorAdministrador(bd, "SELECT fechacaptura::text FROM analisis.fichas WHERE idficha = " + id)
                        .toString();
        // The 008 is read apart from the other rows. Should a record have several, their texts are
        // joined with "|" and compared as one.
        f.fijos = ValorAdministrador(bd, "SELECT string_agg(contenido, '|') FROM analisis.etiquetasmarc WHERE "
                                         "numetiqueta = 8 AND idficha = "
                                             + id)
                      .toString();
        // Rows are separated by character 2 and values by character 1, which, unlike commas or
        // bars, are not expected in catalogue text. The coalesce calls are needed because
        // concat_ws leaves out nulls: a null indicator would shift the values after it one place
        // to the left.
        const QString filas =
            ValorAdministrador(
                bd, "SELECT string_agg(concat_ws(chr(1), numetiqueta, coalesce(indicador1, ''), "
                    "coalesce(indicador2, ''), subcampo, analisis.referenciacatalogos2(contenido, idlink, tabla), "
                    "coalesce(jerarquia::text, 'N'), posicion), chr(2) ORDER BY numetiqueta, idregistro) FROM "
                    "analisis.etiquetasmarc WHERE numetiqueta <> 8 AND idficha = "
                        + id)
                .toString();
        // Skipping empty parts makes a record without rows give an empty list, not one blank row.
        for (const QString &r : filas.split(QChar(2), Qt::SkipEmptyParts)) {
            const QStringList c = r.split(QChar(1));
            f.filas << Fila{c.value(0).toInt(), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5), c.value(6)};
        }
        // The values a copy carries in the file: number, library, tomo or issue, volume,
        // copy number or year, school, accessibility, date of entry.
        f.copias = ValorAdministrador(
                       bd, "SELECT string_agg(concat_ws('|', trim(e.no_adqui), e.idbiblioteca, coalesce(CASE WHEN "
                           "f.idtipomaterial = 15 THEN e.revnum ELSE e.tomo END::text, ''), coalesce(CASE WHEN "
                           "f.idtipomaterial = 15 THEN e.revvol::text ELSE e.volumen END, ''), coalesce(CASE WHEN "
                           "f.idtipomaterial = 15 THEN e.revanio ELSE e.ejemplar END::text, ''), e.idescuela, "
                           "e.accesible, e.fechaingreso), ',' ORDER BY e.no_adqui) FROM analisis.ejemplares e JOIN "
                           "analisis.fichas f ON f.idficha = e.idficha WHERE e.idficha = "
                               + id)
                       .toString()
                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
        return f;
    }

    // Turns rows into text so that one list comparison covers content, order and number of rows at
    // once.
    static QStringList Textos(const QVector<Fila> &filas)
    {
        QStringList t;
        for (const Fila &f : filas)
            t << f.Texto();
        return t;
    }

    /// Saves `fichas`, exports them, imports the file with copies and kept dates into a
    /// fresh database, and compares each imported record with its source.
    void IdaYVuelta(const QVector<Origen> &fichas)
    {
        ASSERT_NO_FATAL_FAILURE(Sembrar(fichas));
        // Keyed by the source's record number, which is also what the imported 001 is expected to
        // hold.
        QMap<qint32, Foto> antes;
        // The source is photographed before the export and before the connection moves. Valor
        // gives the idficha for each number, and Tomar reads the rest.
        for (qint32 n : std::as_const(numeros))
            antes.insert(n, Tomar(NombreBD(), Valor(QStringLiteral("SELECT idficha FROM analisis.fichas WHERE "
                                                                   "idbiblioteca = 3 AND ficha_no = %1")
                                                        .arg(n))
                                                  .toInt()));

        interchange::ParametrosExportacionQRV p;
        p.idbiblioteca = 3;
        p.textoBiblioteca = QStringLiteral("3 - Sur");
        p.posicionTipo = 0;
        p.textoTipo = QStringLiteral("Cualquier tipo de material");
        // A range over the saved numbers: numbers 1 to 36 would be asked for as "1-36". The count
        // checked after the export shows whether it took in exactly the saved records.
        p.lista = QStringLiteral("%1-%2").arg(numeros.first()).arg(numeros.last());
        p.ruta = dir.filePath(QStringLiteral("ida.qrv"));
        interchange::ExportacionQRV exportacion;
        const interchange::ResultadoExportacionQRV exportado = exportacion.Ejecutar(p);
        ASSERT_EQ(exportado.estado, interchange::EstadoExportacionQRV::Terminada);
        ASSERT_EQ(exportado.exportadas, fichas.size()) << qPrintable(dialogosPrueba().Textos().join('\n'));

        ASSERT_NO_FATAL_FAILURE(AbrirDestino());
        // Messages from the export are dropped, so the texts shown if the import fails are its
        // own.
        dialogosPrueba().Limpiar();
        // The fixed clock matches no sample's capture date. If the import stamped its own time in
        // place of the kept date, the comparison of captura would fail.
        dialogosPrueba().ahoraFijo = Reloj;
        interchange::OpcionesImportacionQRV o;
        o.ruta = p.ruta;
        {
            // The inner block closes the file before the import opens it by its path.
            QFile f(p.ruta);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            o.total = interchange::CuentaRegistrosQRV(f);
            // peek reads without moving the file's position, and Latin-1 turns each byte into one
            // character, so no byte of the heading is lost in the conversion.
            o.version9 = interchange::VerificaVersionQRV(QString::fromLatin1(f.peek(50)));
        }
        ASSERT_EQ(o.total, fichas.size());
        ASSERT_TRUE(o.version9);
        // The same library, collection and school that the source copies have. Library and school
        // are part of each compared copy, so other ids here would make the copies differ.
        o.idbiblioteca = 3;
        o.idcoleccion = 7;
        o.idescuela = 2;
        // Both options are needed for the comparison: without the copies the lists would arrive
        // empty, and without the kept dates captura would not match.
        o.ejemplares = true;
        o.respetarFecha = true;
        o.textoCuantas = QStringLiteral("%1 fichas").arg(o.total);
        o.carpetaLogs = dir.filePath(QStringLiteral("Logs"));
        const interchange::ResultadoImportacionQRV importado = interchange::ImportaArchivoQRV(o);
        ASSERT_FALSE(importado.interrumpida) << qPrintable(dialogosPrueba().Textos().join('\n'));
        // Checked before the records are compared, so a record that was not stored is reported
        // with the import's messages.
        ASSERT_EQ(importado.almacenadas, fichas.size()) << qPrintable(dialogosPrueba().Textos().join('\n'));

        // The new database assigns its own idficha, so the source's cannot be used for the search.
        // The search also asks for the source's material type, so a record stored under another
        // type is reported as not found by the ASSERT below.
        for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
            // The imported record, found by its source's number in its 001.
            const QString id = ValorAdministrador(destino, QStringLiteral("SELECT e.idficha FROM analisis.etiquetasmarc "
                                                                          "e JOIN analisis.fichas f USING (idficha) "
                                                                          "WHERE e.numetiqueta = 1 AND e.contenido = "
                                                                          "'%1' AND f.idtipomaterial = %2")
                                                               .arg(it.key())
                                                               .arg(it->tipo))
                                   .toString();
            ASSERT_FALSE(id.isEmpty()) << "ficha " << it.key();
            const Foto despues = Tomar(destino, id.toInt());
            // A copy, because the rewrites change it in place while the map is being read.
            Foto esperada = *it;
            for (const Reescritura &r : Reescrituras())
                r.aplica(esperada);
            // EXPECT, not ASSERT, so one run reports the differences of all the records and not
            // just the first.
            EXPECT_EQ(Textos(despues.filas), Textos(esperada.filas)) << "ficha " << it.key();
            EXPECT_EQ(despues.tipo, esperada.tipo) << "ficha " << it.key();
            EXPECT_EQ(despues.fijos, esperada.fijos) << "ficha " << it.key();
            EXPECT_EQ(despues.captura, esperada.captura) << "ficha " << it.key();
            EXPECT_EQ(despues.copias, esperada.copias) << "ficha " << it.key();
        }
    }

    // Name of the second database; TearDown drops it when this is not empty.
    QString destino;
    QList<qint32> numeros;  // the saved records' numbers, in library 3
};

TEST_F(IdaVueltaQRV, FichasConEjemplaresLleganComoSalieron) { IdaYVuelta(Fichas()); }

// Occurrences of one tag saved as rows of their own, each with its indicators, as the
// worksheet and the importers store them: every occurrence numbered jerarquia 1 from
// posicion 1. Each must come back as its own field with its own indicators.
TEST_F(IdaVueltaQRV, OcurrenciasGrabadasAparteConservanSusIndicadores)
{
    IdaYVuelta({Origen{1,
                       {{245, "00", "^aOcurrencias"},
                        {650, "#0", "^aCatalogación"},
                        {650, "#4", "^aBibliotecas"},
                        {700, "1#", "^aGómez, Luis"},
                        {700, "0#", "^aLuis"},
                        {856, "40", "^uC:\\Documentos\\guia.pdf^zTexto completo"},
                        {856, "41", "^uhttp://biblioteca.example.mx/guia"}},
                       "2024-01-31 14:05:09",
                       {}}});
}

}  // namespace
