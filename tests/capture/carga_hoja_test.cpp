// A record laid out in the worksheet under its capture format, through the in-memory sheet.
#include "capture/carga_hoja.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "diccionario_prueba.h"
#include "support/hoja_captura_prueba.h"

#include <gtest/gtest.h>

using namespace q9;
using records::Arreglo2D;

namespace {

// One row of the tag table a test feeds in. The defaults give "#" for both indicators and 1 for
// both jerarquia and posicion, so a test writes the numbering only where the grouping of rows into
// fields depends on it.
struct FilaTag {
    int tag;
    const char *subcampo;
    const char *datos;
    const char *ind1 = "#";
    const char *ind2 = "#";
    int jerarquia = 1;
    int posicion = 1;
};

// Builds the record's table, which is indexed by column first and row second. The rows keep the
// order of the list, and an empty list gives a table with no rows.
Arreglo2D Tabla(const std::vector<FilaTag> &filas)
{
    Arreglo2D a = Arreglo2D::Tabla(8, int(filas.size()));
    for (int i = 0; i < int(filas.size()); ++i) {
        const FilaTag &f = filas[i];
        a[records::EtqInd1][i] = QString::fromUtf8(f.ind1);
        a[records::EtqInd2][i] = QString::fromUtf8(f.ind2);
        a[records::EtqTag][i] = f.tag;
        a[records::EtqSubcampo][i] = QString::fromUtf8(f.subcampo);
        a[records::EtqDatos][i] = QString::fromUtf8(f.datos);
        // Datos and Contenido receive the same text, so these tests cannot tell which of the two
        // columns the load reads.
        a[records::EtqContenido][i] = QString::fromUtf8(f.datos);
        a[records::EtqJerarquia][i] = f.jerarquia;
        a[records::EtqPosicion][i] = f.posicion;
    }
    return a;
}

class CargaHoja : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the sheet and the record start fresh in
    // each, but several loads inside one test share them.
    pruebas::HojaCapturaPrueba hoja;
    records::DatosFicha ficha;

    void SetUp() override
    {
        // The configuration is reached through a global accessor, so the session is reset before
        // the dictionary is set here and again in TearDown, keeping one test's settings from
        // reaching the next.
        core::ReiniciarSesion();
        core::config().XMLEtiquetasLibros = pruebas::ConParche(pruebas::DiccionarioGuardado()) + QStringLiteral(" ");
        ficha.idtipomaterial = 1;
    }
    void TearDown() override { core::ReiniciarSesion(); }

    // Renders each sheet row as number|indicators|text for comparison. The number is an integer,
    // so tag 020 shows as "20". The two strings go in through one arg call, so a "%3" inside the
    // indicators would not be replaced.
    QStringList Filas() const
    {
        QStringList r;
        for (const auto &f : hoja.filas)
            r << QStringLiteral("%1|%2|%3").arg(f.numero).arg(f.indicador, f.texto);
        return r;
    }
};

TEST_F(CargaHoja, LaMateriaRepetidaSeParteConSusIndicadores)
{
    ficha.tags() = Tabla({{245, "a", "Arte mexicano", "1", "0"},
                          {650, "a", "Historia", "#", "0", 1, 1},
                          {650, "x", "Siglo XX", "#", "0", 1, 2},
                          {650, "a", "Arte", "#", "7", 2, 1},
                          {700, "a", "No listado"}});
    // The list decides the rows: 700 has data but is not listed, so it gets none, while 100 is
    // listed without data and gets a blank one. The 650 rows split where jerarquia goes from 1 to
    // 2, each part with its own indicators.
    capture::CargaInicial(hoja, ficha, QStringLiteral("245,650,100"));
    EXPECT_EQ(Filas(),
              QStringList({"245|10|^aArte mexicano", "650|#0|^aHistoria^xSiglo XX", "650|#7|^aArte", "100||"}));
    // Three lines are expected, as many as the table has 650 rows, although this sheet row shows
    // only two of those subfields.
    EXPECT_EQ(hoja.filas[1].referencia.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 3)
        << qPrintable(hoja.filas[1].referencia);
    // The blank row for 100 must be locked too.
    for (const auto &f : hoja.filas)
        EXPECT_TRUE(f.bloqueada) << f.numero;
}

TEST_F(CargaHoja, CadaCampo856EnSuFila)
{
    // Three 856 fields numbered as the store numbers them: what stands before a field's link
    // (a label, a link text) stays on that field's row, not on the link before it.
    const std::vector<FilaTag> campos{{856, "u", "http://example.org/b", "4", "0", 1, 1},
                                      {856, "y", "Texto de la liga", "4", "0", 1, 2},
                                      {856, "3", "detail", "4", "1", 2, 1},
                                      {856, "u", "http://example.org/a", "4", "1", 2, 2},
                                      {856, "q", "p", "4", "1", 2, 3},
                                      {856, "y", "Texto antes", "4", "2", 3, 1},
                                      {856, "u", "http://example.org/c", "4", "2", 3, 2},
                                      {856, "u", "http://example.org/d", "4", "2", 3, 3}};
    ficha.tags() = Tabla(campos);
    // Three fields become four 856 rows, because the third holds two links; its second link starts
    // another row that repeats the indicators 42.
    capture::CargaInicial(hoja, ficha, QStringLiteral("856,245"));
    EXPECT_EQ(Filas(), QStringList({"856|40|^uhttp://example.org/b^yTexto de la liga",
                                    "856|41|^3detail^uhttp://example.org/a^qp",
                                    "856|42|^yTexto antes^uhttp://example.org/c", "856|42|^uhttp://example.org/d",
                                    "245||"}));

    // Rows numbered alike (or not numbered) are read as before: each further link starts a row.
    std::vector<FilaTag> sinNumeros = campos;
    // With the numbers equal, only the links separate rows. "detail" therefore ends up after the
    // first link, and each row shows its link's indicators: "detail" came with 41 but sits on a 40
    // row.
    for (FilaTag &f : sinNumeros)
        f.jerarquia = f.posicion = 1;
    ficha.tags() = Tabla(sinNumeros);
    // Loading again into the same sheet must replace the earlier rows, since the expected list
    // holds only the new ones.
    capture::CargaInicial(hoja, ficha, QStringLiteral("856"));
    EXPECT_EQ(Filas(), QStringList({"856|40|^uhttp://example.org/b^yTexto de la liga^3detail",
                                    "856|41|^uhttp://example.org/a^qp^yTexto antes",
                                    "856|42|^uhttp://example.org/c", "856|42|^uhttp://example.org/d"}));
}

TEST_F(CargaHoja, SinListaUsaLaDelFormatoEnUso)
{
    core::config().EtiquetasFormatoActual = QStringLiteral("100,245");
    ficha.tags() = Tabla({{245, "a", "Título"}});
    capture::CargaInicial(hoja, ficha, QString());
    // Tag 245 shows "##" because its table row carries those indicators, while the absent 100 has
    // none at all.
    EXPECT_EQ(Filas(), QStringList({"100||", "245|##|^aTítulo"}));
}

TEST_F(CargaHoja, El240DeUnaAnaliticaLlevaEl999)
{
    ficha.idtipomaterial = 16;
    // Codes other than "a", so that the joined text is not cut again into rows.
    const struct {
        // In each case the indicators come from 999, or stay blank without one: 240's own "10"
        // never appears. Different texts are joined by a line break, and equal ones appear once.
        std::vector<FilaTag> filas;
        const char *esperado;
    } casos[] = {
        {{{240, "n", "A", "1", "0"}, {999, "p", "B", "2", "3"}}, "240|23|^nA\r\n^pB"},
        {{{240, "n", "A", "1", "0"}}, "240||^nA"},
        {{{240, "n", "A", "1", "0"}, {999, "n", "A", "2", "3"}}, "240|23|^nA"},
        {{{999, "p", "B", "2", "3"}}, "240|23|^pB"},
    };
    for (const auto &c : casos) {
        ficha.tags() = Tabla(c.filas);
        capture::CargaInicial(hoja, ficha, QStringLiteral("240"));
        EXPECT_EQ(Filas().join(QLatin1Char('/')), QString::fromUtf8(c.esperado));
    }
    // The analytic's own caption for 240, not the dictionary's.
    EXPECT_EQ(hoja.filas[0].nombre, QString::fromUtf8("Vol., Núm. (Año), Págs."));
}

TEST_F(CargaHoja, ElISBNDeLaFichaVaAlPrimer020)
{
    ficha.tags() = Tabla({{245, "a", "Título"}});
    ficha.isbn = QStringLiteral("9786071612212");
    // With 020 listed twice, only the first row takes the ISBN. The load also changes the record,
    // emptying isbn once it has been used.
    capture::CargaInicial(hoja, ficha, QStringLiteral("020,245,020"));
    EXPECT_EQ(Filas(), QStringList({"20||^a9786071612212", "245|##|^aTítulo", "20||"}));
    EXPECT_EQ(ficha.isbn, "");

    // A record with its own 020 keeps it, and the ISBN is emptied all the same.
    ficha.tags() = Tabla({{20, "a", "970-000"}});
    ficha.isbn = QStringLiteral("111");
    capture::CargaInicial(hoja, ficha, QStringLiteral("020"));
    EXPECT_EQ(Filas(), QStringList({"20|##|^a970-000"}));
    EXPECT_EQ(ficha.isbn, "");

    // Analytics do not take it.
    ficha.idtipomaterial = 16;
    ficha.tags() = Tabla({});
    ficha.isbn = QStringLiteral("111");
    capture::CargaInicial(hoja, ficha, QStringLiteral("020"));
    EXPECT_EQ(Filas(), QStringList({"20||"}));
    EXPECT_EQ(ficha.isbn, "111");
}

struct CasoSeparar {
    int tag;
    const char *texto;
    const char *filas;  // the resulting texts, joined by "|"
};

class Separar : public ::testing::TestWithParam<CasoSeparar> {};

TEST_P(Separar, CadaOcurrenciaEnSuFila)
{
    const CasoSeparar &c = GetParam();
    pruebas::HojaCapturaPrueba hoja;
    // The tag under test sits between 100 and 245, so rows added by the split must land before
    // 245, which has to remain last.
    hoja.Definir(
        {{100, QStringLiteral("Autor")}, {qint16(c.tag), QStringLiteral("Campo")}, {245, QStringLiteral("Título")}});
    hoja.filas[1].texto = QString::fromUtf8(c.texto);
    records::DatosFicha ficha;
    ficha.tags() = Tabla({});
    capture::SeparaOcurrencias(hoja, ficha);
    QStringList textos;
    // Walks whatever lies between the two outer rows, so an uncut text gives one entry and a split
    // gives several, each of which must keep the tag.
    for (int i = 1; i < hoja.filas.size() - 1; ++i) {
        EXPECT_EQ(hoja.filas[i].numero, c.tag);
        textos << hoja.filas[i].texto;
    }
    EXPECT_EQ(textos.join(QLatin1Char('|')), QString::fromUtf8(c.filas));
    EXPECT_EQ(hoja.filas.last().numero, 245);
}

// Leading text gets its own row only when the field is really cut: "Prefacio" before two ^a does,
// "Previo" before one stays. ^A comes out as ^a. In 260, "^aMéxico ;^aBuenos Aires :^bEdit" stays
// whole while "^aMéxico^aLima" is cut. A line break inside the text survives in 500 and 856 but is
// removed in 650.
INSTANTIATE_TEST_SUITE_P(
    Textos, Separar,
    ::testing::Values(CasoSeparar{700, "^aUno^aDos^aTres", "^aUno|^aDos|^aTres"},
                      CasoSeparar{700, "Prefacio^aUno^aDos", "Prefacio|^aUno|^aDos"},
                      CasoSeparar{700, "^aUno^ADos", "^aUno|^aDos"}, CasoSeparar{700, "^aUno", "^aUno"},
                      CasoSeparar{700, "Previo^aUno", "Previo^aUno"},
                      CasoSeparar{260, "^aMéxico ;^aBuenos Aires :^bEdit", "^aMéxico ;^aBuenos Aires :^bEdit"},
                      CasoSeparar{260, "^aMéxico^aLima", "^aMéxico|^aLima"},
                      CasoSeparar{856, "^udoc1.pdf\r\nuno^udoc2.pdf", "^udoc1.pdf\r\nuno|^udoc2.pdf"},
                      // An 856's subfields before its first link stay with that link.
                      CasoSeparar{856, "^32000-2001^uA^uB", "^32000-2001^uA|^uB"},
                      CasoSeparar{856, "Sitio^uA^uB", "Sitio|^uA|^uB"},
                      CasoSeparar{502, "^aTesis^bDoctorado^bUNAM", "^aTesis|^bDoctorado|^bUNAM"},
                      CasoSeparar{502, "^aUno^aDos", "^aUno|^aDos"},
                      CasoSeparar{500, "^aUno\r\ndos^aTres", "^aUno\r\ndos|^aTres"},
                      CasoSeparar{650, "^aUno\r\ndos^aTres\r\n", "^aUnodos|^aTres"}));

}  // namespace
