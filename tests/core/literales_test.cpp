/*
 * Pins how values become SQL literals and display text, first on plain calls and then through a
 * real server. The table of cases drives FormatoSQL alone, and a second test sets its sibling
 * functions beside it, since they treat blanks and unrecognised input differently. The last
 * fixture puts the literals of four functions into one SELECT and compares each column with the
 * source text, so escaping is judged by what the server reads back.
 */
#include "core/conexion.h"
#include "core/literales.h"
#include "support/base_datos_prueba.h"

#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <limits>

using namespace q9::core;

struct CasoLiteral {
    QVariant valor;
    long tipo;
    const char *esperado;
};

class FormatoSQLTest : public ::testing::TestWithParam<CasoLiteral> {};

TEST_P(FormatoSQLTest, Literal)
{
    EXPECT_EQ(FormatoSQL(GetParam().valor, GetParam().tipo), QString::fromUtf8(GetParam().esperado));
}

// Text of kind 2 is trimmed, apostrophes and backslashes are doubled and a question mark gets a
// backslash. Blank text stays an empty literal in kind 2 but turns into NULL in kinds 0 and 1. A
// kind outside the known ones, such as 5 or -1, yields an empty string, not NULL. The NUL
// character is dropped, and "1e999" is NULL because it overflows a double.
INSTANTIATE_TEST_SUITE_P(
    Casos, FormatoSQLTest,
    ::testing::Values(
        CasoLiteral{QString("  a'b\\c?d "), 2, "'a''b\\\\c\\?d'"}, CasoLiteral{QString(""), 2, "''"},
        CasoLiteral{QString("   "), 2, "''"}, CasoLiteral{QString(""), 0, "NULL"},
        CasoLiteral{QString("   "), 1, "NULL"}, CasoLiteral{QString("abc"), 3, "NULL"},
        CasoLiteral{QString("abc"), 0, "NULL"}, CasoLiteral{QString(" 12 "), 1, "12"}, CasoLiteral{2.5, 0, "2.5"},
        CasoLiteral{QVariant(), 2, "NULL"}, CasoLiteral{QDate(2019, 9, 27), 3, "'2019-09-27 00:00:00'"},
        CasoLiteral{QDateTime(QDate(2019, 9, 27), QTime(13, 4, 5)), 3, "'2019-09-27 13:04:05'"},
        CasoLiteral{QString("2019/09/27"), 3, "'2019-09-27 00:00:00'"}, CasoLiteral{true, 4, "TRUE"},
        CasoLiteral{0, 4, "FALSE"}, CasoLiteral{QString("quizá"), 4, "NULL"}, CasoLiteral{QString("x"), 5, ""},
        CasoLiteral{QString("x"), -1, ""}, CasoLiteral{QString(QChar(0)) + "a", 2, "'a'"},
        // SQL has no literal for these: they are no numbers.
        CasoLiteral{std::numeric_limits<double>::infinity(), 0, "NULL"},
        CasoLiteral{-std::numeric_limits<double>::infinity(), 1, "NULL"},
        CasoLiteral{std::numeric_limits<double>::quiet_NaN(), 0, "NULL"}, CasoLiteral{QString("1e999"), 0, "NULL"}));

TEST(Literales, HermanosDeFormatoSQL)
{
    // Outer blanks survive here, whereas FormatoSQL trims them.
    EXPECT_EQ(FormatoSQLCampo(QString(" a\\b'c "), 2), "' a\\\\b''c '");
    EXPECT_EQ(FormatoSQLCampo(QVariant(), 2), "NULL");
    EXPECT_EQ(FormatoSQLCampo(1, 4), "TRUE");
    // Text that is no boolean falls to FALSE; FormatoSQL gives NULL for "quizá".
    EXPECT_EQ(FormatoSQLCampo(QString("x"), 4), "FALSE");
    EXPECT_EQ(FormatoSQLCampo(QString("x"), 7), "");
    // With true the blanks are trimmed; no enclosing quotes are added, so the caller supplies
    // them.
    EXPECT_EQ(EscaparTextoSQL("  \\'  ", true), "\\\\''");
    EXPECT_EQ(DuplicarApostrofos("it's\\"), "it''s\\\\");
    // The style name picks the date order: "latin" and an empty name put the day first, "US" the
    // month, "iso" the year, and an unknown name gives empty text.
    EXPECT_EQ(FormatoTextoCampo(QDateTime(QDate(2019, 9, 7), QTime(8, 0)), 3, "latin").toString(),
              "07-09-2019 08:00:00");
    EXPECT_EQ(FormatoTextoCampo(QDateTime(QDate(2019, 9, 7), QTime(8, 0)), 3, "US").toString(), "09-07-2019 08:00:00");
    EXPECT_EQ(FormatoTextoCampo(QDateTime(QDate(2019, 9, 7), QTime(8, 0)), 3, "otro").toString(), "");
    // A null has a different default per kind: "1" for 0, empty for 2, "False" for 4.
    EXPECT_EQ(FormatoTextoCampo(QVariant(), 0).toString(), "1");
    EXPECT_EQ(FormatoTextoCampo(QVariant(), 2).toString(), "");
    EXPECT_EQ(FormatoTextoCampo(QDateTime(QDate(2019, 9, 7), QTime(8, 0)), 3, "iso").toString(), "2019-09-07 08:00:00");
    EXPECT_EQ(FormatoTextoCampo(QDateTime(QDate(2019, 9, 7), QTime(8, 0)), 3, "").toString(), "07-09-2019 08:00:00");
    EXPECT_EQ(FormatoTextoCampo(QVariant(), 4).toString(), "False");
    EXPECT_EQ(FormatoTextoCampo(1, 4).toString(), "True");
    EXPECT_EQ(FormatoTextoCampo(QString("x"), 9).toString(), "");
    EXPECT_EQ(FormatoSQLCampo(QDate(2019, 9, 7), 3), "'2019-09-07 00:00:00'");
    EXPECT_EQ(FormatoSQLCampo(QString("12"), 0), "12");
    EXPECT_EQ(FormatoSQLCampo(std::numeric_limits<double>::infinity(), 0), "NULL");
}

// Every literal must read back from the server exactly as the text it was built from.
class LiteralesEnServidor : public q9::pruebas::BaseDatosPrueba {};

TEST_F(LiteralesEnServidor, LeenDeVueltaByteAByte)
{
    // No sample starts or ends with a blank, because FormatoSQL would trim it and the comparison
    // would fail. A final backslash tests that the closing quote is not swallowed.
    const QStringList textos = {"a'b\\c?d", "\\'", "termina en \\",   "\\\\",         "acentos: áéíóú ñÑ ü ¿¡ «»", "'",
                                "?",        "\\?", "mezcla '\\' ?\\", "¦245^aTítuloÌ"};
    for (const QString &t : textos) {
        long cuenta = 0;
        QString error;
        // The first two functions bring their own quotes; the last two only escape, so the query
        // adds them.
        Recordset rs = ExecuteSQLrs("SELECT " + FormatoSQL(t, 2) + "::text, " + FormatoSQLCampo(t, 2) + "::text, '"
                                        + EscaparTextoSQL(t, false) + "'::text, '" + DuplicarApostrofos(t) + "'::text",
                                    cuenta, error);
        ASSERT_TRUE(rs.valido()) << qPrintable(error);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rs.Texto(i), t) << "columna " << i << ": " << qPrintable(t);
    }
    long filas = 0;
    QString error;
    // Empty text must be stored as an empty string, not as NULL.
    ASSERT_TRUE(ExecuteSQLaction("INSERT INTO catalogos.colecciones VALUES (60," + FormatoSQL("", 2) + ",'','')", filas,
                                 error));
    EXPECT_EQ(Valor("SELECT nombre FROM catalogos.colecciones WHERE idcoleccion = 60"), QVariant(QString("")));
}
