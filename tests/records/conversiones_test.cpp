/*
 * Checks the conversions that turn captured text into tables: capture-sheet fields into MARC tag
 * rows, lists of copy data into a copies table, and stored subject tags into the crossref table.
 * The converters report through output arguments, an error text and a row count, so the tests
 * preset the count to see whether a call changed it. Converting a sheet can also write to the
 * catalogues, which is why that part needs the database while the copies conversion runs without
 * it.
 */
#include "core/conexion.h"
#include "core/vb.h"
#include "records/conversiones.h"
#include "records/crossref.h"
#include "records/sesion_records.h"

#include "support/base_datos_prueba.h"
#include "support/hoja_captura_prueba.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace q9::records;
using q9::pruebas::HojaCapturaPrueba;

namespace {

using q9::core::vb::CRLF;

// Rows of a tag table as "tag|code|datos|contenido|jerarquia|posicion".
QStringList Filas(const Arreglo2D &a)
{
    // Columns 0 and 1, the two indicators, are left out here and checked separately.
    QStringList r;
    for (int f = 0; f < a.Filas(); ++f)
        r << QStringList{a.Texto(2, f), a.Texto(3, f), a.Texto(4, f), a.Texto(5, f), a.Texto(6, f), a.Texto(7, f)}.join(
            '|');
    return r;
}

class Conversiones : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        ReiniciarSesionRecords();
    }
};

TEST_F(Conversiones, HojaATablaDeEtiquetas)
{
    HojaCapturaPrueba h;
    // Gives seven rows: one for 020, two for 500 because each line becomes a subfield, two for 245
    // split at the slash, two for 260 split at the colon, and none for the blank 650.
    h.Llenar({{20, "#0", "^a968-36-0"},
              {500, " 0", "^aPrimera parte" + CRLF + "segunda parte"},
              {245, "10", QString::fromUtf8("^aHistoria de la ciudad / Juan Pérez")},
              {260, "", QString::fromUtf8("^aMéxico : Trillas")},
              {650, "", "   "}});
    QString error;
    qint32 n = -5;
    const Arreglo2D a = PutTagMarcsFromCaptura(h, error, n);
    EXPECT_EQ(error, "");
    ASSERT_EQ(n, 7);
    const QStringList f = Filas(a);
    EXPECT_EQ(f[0], "020|a|^a968-36-0|968-36-0|-1|1");
    EXPECT_EQ(a.Texto(0, 0) + a.Texto(1, 0), "#0");
    // The indicators typed as " 0" for field 500 come back as "##": the zero is replaced too, not
    // just the blank.
    EXPECT_EQ(a.Texto(0, 1) + a.Texto(1, 1), "##");
    EXPECT_EQ(f[1], "500|a|^aPrimera parte|Primera parte|-1|1");
    EXPECT_EQ(f[2], "500|a|segunda parte|segunda parte|-1|2");
    EXPECT_TRUE(f[3].startsWith("245|a|^aHistoria de la ciudad /|")) << qPrintable(f[3]);
    // The title is stored as a catalogue marker, with the closing slash kept outside it.
    EXPECT_TRUE(f[3].contains("D! /|-1|1")) << qPrintable(f[3]);
    EXPECT_EQ(f[4], QString::fromUtf8("245|a| Juan Pérez|Juan Pérez|-1|2"));
    EXPECT_EQ(f[5], QString::fromUtf8("260|a|^aMéxico :|México :|-1|1"));
    EXPECT_TRUE(f[6].startsWith("260|a| Trillas|")) << qPrintable(f[6]);
    // The conversion itself adds the publisher to the catalogue, once and without its leading
    // blank.
    EXPECT_EQ(Valor("SELECT count(*) FROM catalogos.autoridades WHERE tabla='E' AND contenido='Trillas'").toInt(), 1);
}

// One line of text with three lines of references cannot be paired up. The call fails and leaves
// the count at 9.
TEST_F(Conversiones, ReferenciaConMasLineasEsError)
{
    HojaCapturaPrueba h;
    h.Llenar({{650, "", "^aHistoria"}});
    h.filas[0].referencia = "1/1" + CRLF + "1/2" + CRLF + "x";
    QString error;
    qint32 n = 9;
    const Arreglo2D a = PutTagMarcsFromCaptura(h, error, n);
    EXPECT_FALSE(a.EsArreglo());
    EXPECT_EQ(error, "Error: 9 - Subscript out of range" + CRLF + "[Source]: public function PutTagMarcsFromCaptura");
    EXPECT_EQ(n, 9);
    HojaCapturaPrueba vacia;
    vacia.Llenar({{245, "", " "}});
    const Arreglo2D b = PutTagMarcsFromCaptura(vacia, error, n);
    // A sheet with nothing in it is no failure: the result is an array with zero rows, and the
    // earlier error text is cleared.
    EXPECT_TRUE(b.EsArreglo());
    EXPECT_EQ(n, 0);
    EXPECT_EQ(error, "");
}

TEST(ConversionEjemplares, ListaATabla)
{
    QString error;
    qint16 n = 3;
    // An empty list gives no array at all, yet no error either, so the caller must look at the
    // count or the error text.
    EXPECT_FALSE(PutNumAdquisFromCaptura({}, 1, error, n).EsArreglo());
    EXPECT_EQ(n, 0);
    EXPECT_EQ(error, "");

    QStringList libro{"12", "5", "7", " A-1 ", "2024-01-02 03:04:05", "", "1", "2", "3", "ana", "1", "2", "3", "0"};
    Arreglo2D a = PutNumAdquisFromCaptura({libro}, 1, error, n);
    ASSERT_TRUE(a.EsArreglo()) << qPrintable(error);
    EXPECT_EQ(a.Columnas(), 14);
    EXPECT_EQ(a.Texto(3, 0), "A-1");
    EXPECT_EQ(a.Texto(4, 0), "2024/01/02 03:04:05");
    // An empty text in this column becomes 0, whereas the third failing case below has empty texts
    // in columns 8 and 12 and ends in a type mismatch.
    EXPECT_EQ(a.Celda(5, 0).toInt(), 0);

    // A serial shares the first ten values with a book and adds seven of its own, 17 in all;
    // "True" lands in column 14.
    QStringList revista = libro.mid(0, 10) + QStringList{"2020", "3", "4", "1", "True", "nota", "2"};
    a = PutNumAdquisFromCaptura({revista}, 15, error, n);
    ASSERT_TRUE(a.EsArreglo()) << qPrintable(error);
    EXPECT_EQ(a.Columnas(), 17);
    EXPECT_TRUE(a.Celda(14, 0).toBool());

    // Each failure carries the number that goes with its description.
    const QString fuente = CRLF + "[Source]: public function PutNumAdquisFromCaptura";
    QStringList largo = libro;
    largo[3] = QString(16, 'x');
    const struct {
        QVector<QStringList> lista;
        QString error;
    } fallas[] = {{{libro.mid(0, 13)}, "Error: 35600 - Index out of bounds"},
                  {{largo}, "Error: -2147217887 - Multiple-step operation generated errors"},
                  {{QStringList(libro).replaceInStrings(QRegularExpression("^3$"), "")}, "Error: 13 - Type mismatch"},
                  {QVector<QStringList>(32768, libro), "Error: 6 - Overflow"}};
    for (const auto &f : fallas) {
        n = 1;
        EXPECT_FALSE(PutNumAdquisFromCaptura(f.lista, 1, error, n).EsArreglo());
        EXPECT_EQ(error, f.error + fuente);
        EXPECT_EQ(n, 1);
    }
}

TEST_F(Conversiones, CrossrefDeUnaFichaYDeTodas)
{
    // One subject heading with two subdivisions, each stored as a marker plus its link.
    Sql("INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla) VALUES (57, 'México', 'T') ON CONFLICT DO "
        "NOTHING;"
        "INSERT INTO catalogos.referencias (idreferencia, tipo, texto, tabla, posicion) VALUES "
        "(301, '-', 'Historia', 'R', 1), (302, '-', 'Siglo XX', 'R', 1) ON CONFLICT DO NOTHING;"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca) VALUES (72001, 9, 1);"
        "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, tabla, idlink, jerarquia, "
        "posicion) "
        "VALUES (72001, 650, 'a', ' @@57T!', 'T', 57, 1, 1), (72001, 650, 'x', '-@@301R!', 'R', 301, 1, 2), "
        "(72001, 650, 'x', '-@@302R!', 'R', 302, 1, 3);");
    QString error, sql;
    ASSERT_TRUE(actualizaCrossref(72001, error, sql)) << qPrintable(error);
    // Each subfield adds a row that repeats the path so far: the heading, then with the first
    // subdivision, then with both. concat_ws skips NULLs, so the shorter rows show no empty
    // places.
    EXPECT_EQ(
        Valor("SELECT string_agg(concat_ws(',', letra, contenido, idautoridad, sub1, idref1, sub2, idref2), ' | ' "
              "ORDER BY posicion) FROM analisis.crossref WHERE idficha=72001")
            .toString(),
        QString::fromUtf8("M,México,57 | M,México,57,Historia,301 | M,México,57,Historia,301,Siglo XX,302"));
    // Again: the record's rows are replaced, not added.
    ASSERT_TRUE(actualizaCrossref(72001, error, sql));
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.crossref WHERE idficha=72001").toInt(), 3);

    const long long antes = q9::core::ConexionBD().ContadorSentencias();
    // Record 0 stands for all records. The statement that builds the whole table is handed back in
    // sql and is not run by this call.
    ASSERT_TRUE(actualizaCrossref(0, error, sql));
    EXPECT_EQ(q9::core::ConexionBD().ContadorSentencias() - antes, 1);  // only "SELECT 1;"
    EXPECT_TRUE(sql.startsWith("CREATE TABLE analisis.crossref AS SELECT * FROM ( "));
    EXPECT_FALSE(sql.contains(QRegularExpression("idficha=[0-9]")));
    EXPECT_EQ(error, "");
}

}  // namespace
