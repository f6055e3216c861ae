#include "core/vb.h"
#include "records/estatus.h"
#include "records/resumen.h"
#include "records/sesion_records.h"

#include "support/base_datos_prueba.h"
#include "support/hoja_captura_prueba.h"

#include <gtest/gtest.h>

using namespace q9::records;
using q9::pruebas::HojaCapturaPrueba;

namespace {

using q9::core::vb::CRLF;

TEST(ResumenFicha, CamposDerivadosDeLaHoja)
{
    struct Caso {
        qint16 tag;
        const char *texto;
        const char *campo;
        const char *esperado;
    };
    // An empty 245 and a missing one differ: "^a" gives an empty title, while a sheet without a
    // 245 gives "[sin titulo]". Author and classification fall back to their placeholder even when
    // the tag is there: "^a^b5" in 82 has text in ^b, yet the empty first subfield decides.
    const Caso casos[] = {
        {245, "^aTitle /^cauthor", "titulo", "Title"},
        {245, "^aTitle :^bsubtitle /^cauthor", "titulo", "Title : subtitle"},
        {245, "^aTitle^h[medium] :^bsubtitle", "titulo", "Title subtitle"},
        {245, "^a", "titulo", ""},
        {0, "", "titulo", "[sin titulo]"},
        {110, "^aUniversity.^bFaculty", "autor", "University."},
        {100, "^a", "autor", "[sin autor]"},
        {260, "^aPlace :^bPublisher,^c1999.", "editorial", "Publisher"},
        {260, "^aPlace :^bEditorial", "editorial", "Editorial"},
        {260, "^aSolo lugar", "editorial", "Solo lugar"},
        {82, "^b123.4^bX5", "clasificacion", "123.4 X5"},
        {82, "^a^b5", "clasificacion", "[sin clasif.]"},
        {0, "", "clasificacion", "[sin clasif.]"},
        {20, "^a968-36-0 (rústica)", "isbn", "968-36-0 (rústica)"},
        // Control subfields and a price are no part of a summary.
        {100, "^6880-02^aGarlini, Alberto,\r\n^d1969-\r\n^4aut\r\n^0(isni)0000000039415773", "autor",
         "Garlini, Alberto, 1969-"},
        {20, "^a0525230106 :\r\n^c$10.", "isbn", "0525230106"},
        {20, "^z0525230106", "isbn", ""},
        {100, "^0(isni)0000000039415773", "autor", "[sin autor]"},
    };
    for (const Caso &c : casos) {
        HojaCapturaPrueba h;
        h.Llenar({{c.tag, "##", QString::fromUtf8(c.texto)}});
        DatosFicha f;
        ASSERT_TRUE(GrabaDatosFijosyResumen(h, f, "", QString(58, QLatin1Char('#')), 0));
        // The last branch takes whatever name is left, so a misspelt campo would be compared with
        // the classification.
        const QString valor = QString(c.campo) == "titulo"      ? f.titulo
                              : QString(c.campo) == "autor"     ? f.autor
                              : QString(c.campo) == "editorial" ? f.editorial
                              : QString(c.campo) == "isbn"      ? f.isbn
                                                                : f.clasificacion;
        EXPECT_EQ(valor, QString::fromUtf8(c.esperado)) << c.texto;
    }
}

TEST(ResumenFicha, ClasificacionReescribeLaFilaYAniosDelCodigo)
{
    HojaCapturaPrueba h;
    h.Llenar({{82, "##", "^b123.4^bX5"}, {260, "##", "^aPlace :^bPublisher,^c1999."}});
    DatosFicha f;
    // Blank years in the coded text: the 260 $c gives the first one.
    const QString fijos = QStringLiteral("030101     ##########     ##########mx ").leftJustified(58, QLatin1Char('#'));
    ASSERT_TRUE(GrabaDatosFijosyResumen(h, f, "", fijos, 5));
    // The call also writes to the sheet: the first ^b becomes ^a and the second goes on a new
    // line, so "^b123.4^bX5" ends as "^a123.4", CRLF, "^bX5".
    EXPECT_EQ(h.ValorEtiquetaNum(82), "^a123.4" + CRLF + "^bX5");
    EXPECT_EQ(f.textofecha1(), "1999.");
    EXPECT_EQ(f.idbiblioteca, 5);
    EXPECT_EQ(f.DatosFijos(), fijos);
    // "mx" stands at characters 37 and 38 of the coded text, after the second year slot and ten
    // fillers.
    EXPECT_EQ(f.lugarpub, "mx");

    // Years at characters 7-11 and 22-26.
    const QString conAnios = QStringLiteral("0301011998 ##########2001 ").leftJustified(58, QLatin1Char('#'));
    ASSERT_TRUE(GrabaDatosFijosyResumen(h, f, "2005", conAnios, 0));
    EXPECT_EQ(f.textofecha1(), "2005");
    EXPECT_EQ(f.textofecha2(), "2001");
    // A year that is not a number is passed over and the coded 1998 is used, ahead of the "1999."
    // still present in the sheet's 260.
    ASSERT_TRUE(GrabaDatosFijosyResumen(h, f, "abc", conAnios, 0));
    EXPECT_EQ(f.textofecha1(), "1998");
}

TEST(EstatusFicha, CompletitudPorGrupos)
{
    struct Caso {
        qint16 tipo;
        const char *anterior;
        QVector<qint16> tags;
        const char *esperado;
    };
    // For type 1, 245 alone or with 650 is PEN, and adding 82 makes it CAP. Without tags the
    // earlier status decides: blank gives NEW, CAP stays. Types 15 and 16 give PEN without tags,
    // and 16 reaches CAP with 245 and 700 in whatever order the rows come, here 700 first.
    const Caso casos[] = {
        {1, "   ", {245}, "PEN"},
        {1, "   ", {}, "NEW"},
        {1, "CAP", {}, "CAP"},
        {1, "   ", {245, 650}, "PEN"},
        {1, "   ", {245, 650, 82}, "CAP"},
        {15, "   ", {}, "PEN"},
        {16, "   ", {}, "PEN"},
        {16, "   ", {700, 245}, "CAP"},
    };
    for (const Caso &c : casos) {
        HojaCapturaPrueba h;
        QVector<HojaCapturaPrueba::Dato> datos;
        for (qint16 t : c.tags)
            datos.append({t, "##", "^a"});  // a bare code counts as data
        h.Llenar(datos);
        DatosFicha f;
        f.idtipomaterial = c.tipo;
        f.estatus = c.anterior;
        EXPECT_EQ(CalculaEstatusFicha(f, h), c.esperado) << c.tipo << " " << c.tags.size();
    }
}

TEST(EstatusFicha, Descripciones)
{
    // Starts at a value that none of the checks expects, so an untouched argument would show.
    qint16 atencion = 5;
    EXPECT_EQ(GetDescripcionEstatus("  PEN ", atencion), "Ficha con pendientes de captura");
    EXPECT_EQ(atencion, -1);
    // Blanks around a code are ignored but case is not: "  PEN " is known, while "cap" comes back
    // as undefined with its own text appended.
    EXPECT_EQ(GetDescripcionEstatus("cap", atencion), "Indefinido / cap");
    EXPECT_EQ(atencion, 0);
    EXPECT_EQ(GetDescripcionEstatus("A", atencion), "Ficha capturada normal ");
    EXPECT_EQ(GetDescripcionEstatus("NEW", atencion), QString::fromUtf8("Ficha nueva, recién creada"));
    EXPECT_EQ(atencion, -1);
}

class ColasDeTrabajo : public q9::pruebas::BaseDatosPrueba {};

TEST_F(ColasDeTrabajo, CuentanSoloFichasReales)
{
    // The rows with negative ficha_no must stay out of the counts; with -1000 included, the
    // pending count would be 2 instead of 1.
    Sql("DELETE FROM analisis.fichas; DELETE FROM analisis.ejemplares;"
        "INSERT INTO analisis.fichas (ficha_no, idbiblioteca, estatus, tipoficha) VALUES "
        "(1, 1, 'PEN', 'L'), (2, 1, 'NEW', 'L'), (3, 1, 'ISO', 'L'), (4, 1, 'CAP', 'A'), "
        "(-1000, 1, 'PEN', 'L'), (-1001, 1, 'NEW', 'L')");
    QString m;
    EXPECT_EQ(HayFichasPendientes(m), 1);
    EXPECT_EQ(m, "");
    EXPECT_EQ(HayFichasNuevas(m), 2);
    EXPECT_EQ(HayFichasHuecas(m), 3);  // the analytic without copies is not counted
    Sql("DELETE FROM analisis.fichas WHERE estatus='PEN'");
    EXPECT_EQ(HayFichasPendientes(m), 0);
    // Renaming the column makes the query fail, which must show as -2 plus a message, distinct
    // from a count of 0. The checks are EXPECT, so the rename back still runs after a mismatch and
    // the table keeps its shape.
    Sql("ALTER TABLE analisis.fichas RENAME COLUMN estatus TO estatus_x");
    EXPECT_EQ(HayFichasNuevas(m), -2);
    EXPECT_TRUE(m.startsWith("No se pudo recuperar la cantidad de fichas nuevas, " + CRLF)) << qPrintable(m);
    Sql("ALTER TABLE analisis.fichas RENAME COLUMN estatus_x TO estatus");
}

}  // namespace
