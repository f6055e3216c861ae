/*
 * Checks the text, number and date helpers of the vb namespace against fixed expected results.
 * Val, IsNumeric and Like run from tables: each row becomes a test of its own, and its C strings
 * are decoded as UTF-8 just before the call. The other helpers have plain tests that call them on
 * literals. No test leaves state behind for another, so a new case is just one more row or
 * expectation.
 */
#include "core/vb.h"

#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <limits>

using namespace q9::core;

struct CasoVal {
    const char *texto;
    double valor;
};
class ValTest : public ::testing::TestWithParam<CasoVal> {};
TEST_P(ValTest, LeeElNumeroInicial)
{
    EXPECT_DOUBLE_EQ(vb::Val(QString::fromUtf8(GetParam().texto)), GetParam().valor);
}
// Blanks are skipped even between digits, and reading stops at the first character that cannot
// continue the number, so "3.14.15" gives 3.14. An exponent mark without digits is dropped, which
// makes "1e" 1. &O17 is octal: 1 * 8 + 7 = 15.
INSTANTIATE_TEST_SUITE_P(Casos, ValTest,
                         ::testing::Values(CasoVal{"123", 123}, CasoVal{"  1 2 3", 123}, CasoVal{"12abc", 12},
                                           CasoVal{"abc", 0}, CasoVal{"", 0}, CasoVal{"-.5", -0.5},
                                           CasoVal{"1e3", 1000}, CasoVal{"1e", 1}, CasoVal{"3.14.15", 3.14},
                                           CasoVal{"&HFF", 255}, CasoVal{"&O17", 15}, CasoVal{"+7 kg", 7},
                                           CasoVal{"0045", 45}));

struct CasoNum {
    const char *texto;
    bool numerico;
};
class IsNumericTest : public ::testing::TestWithParam<CasoNum> {};
TEST_P(IsNumericTest, EsIndulgente)
{
    EXPECT_EQ(vb::IsNumeric(QString::fromUtf8(GetParam().texto)), GetParam().numerico);
}
// Unlike Val, the whole text has to be a number: "12a" reads as 12 there but is refused here. A
// sign or a point without any digit is refused too.
INSTANTIATE_TEST_SUITE_P(Casos, IsNumericTest,
                         ::testing::Values(CasoNum{"12", true}, CasoNum{" 12 ", true}, CasoNum{"-3.5", true},
                                           CasoNum{"1,234", true}, CasoNum{"1e5", true}, CasoNum{"&H1F", true},
                                           CasoNum{".5", true}, CasoNum{"", false}, CasoNum{"  ", false},
                                           CasoNum{"12a", false}, CasoNum{"-", false}, CasoNum{".", false},
                                           CasoNum{"1.2.3", false}));

TEST(RedondeoBancario, LaMitadVaAlPar)
{
    EXPECT_EQ(vb::RedondeoBancario(2.5), 2);
    EXPECT_EQ(vb::RedondeoBancario(3.5), 4);
    EXPECT_EQ(vb::RedondeoBancario(-2.5), -2);
    EXPECT_EQ(vb::RedondeoBancario(2.6), 3);
    // 1.25 is exact in binary, so this is a true tie between 1.2 and 1.3, and the even last digit
    // wins.
    EXPECT_DOUBLE_EQ(vb::RedondeoBancario(1.25, 1), 1.2);
    // Past the 64-bit range the result stays at its end instead of wrapping around.
    EXPECT_EQ(vb::RedondeoBancario(1e30), std::numeric_limits<long long>::max());
    EXPECT_EQ(vb::RedondeoBancario(-1e30), std::numeric_limits<long long>::min());
    EXPECT_EQ(vb::RedondeoBancario(std::numeric_limits<double>::infinity()), std::numeric_limits<long long>::max());
    EXPECT_EQ(vb::RedondeoBancario(std::numeric_limits<double>::quiet_NaN()), 0);
}

struct CasoLike {
    const char *texto;
    const char *patron;
    bool resultado;
};
class LikeTest : public ::testing::TestWithParam<CasoLike> {};
TEST_P(LikeTest, Compara)
{
    EXPECT_EQ(vb::Like(QString::fromUtf8(GetParam().texto), QString::fromUtf8(GetParam().patron)),
              GetParam().resultado);
}
// Inside brackets ! negates, while ^ is an ordinary member: "[^ ]" accepts a caret or a space and
// refuses x. Brackets also turn * into a literal, and # takes one digit.
INSTANTIATE_TEST_SUITE_P(
    Casos, LikeTest,
    ::testing::Values(CasoLike{"abc", "a?c", true}, CasoLike{"abc", "a*", true}, CasoLike{"abc", "*c", true},
                      CasoLike{"", "*", true}, CasoLike{"a1", "a#", true}, CasoLike{"ab", "a#", false},
                      CasoLike{"b", "[a-c]", true}, CasoLike{"d", "[a-c]", false}, CasoLike{"d", "[!a-c]", true},
                      CasoLike{"^", "[^ ]", true}, CasoLike{" ", "[^ ]", true}, CasoLike{"x", "[^ ]", false},
                      CasoLike{"ABC", "abc", false}, CasoLike{"245", "2##", true}, CasoLike{"a*b", "a[*]b", true}));

TEST(FormatFecha, PatronesDelPrograma)
{
    // Month 9 and minute 5 differ, so a wrong reading of mm would show: next to hh it is the
    // minutes, in the date patterns the month.
    const QDateTime f(QDate(2019, 9, 7), QTime(14, 5, 9));
    EXPECT_EQ(vb::FormatFecha(f, "yyyy-mm-dd hh:nn:ss"), "2019-09-07 14:05:09");
    EXPECT_EQ(vb::FormatFecha(f, "dd/mm/yyyy"), "07/09/2019");
    EXPECT_EQ(vb::FormatFecha(f, "hh:mm"), "14:05");
    EXPECT_EQ(vb::FormatFecha(f, "hh:nn:ss am/pm"), "02:05:09 pm");
    EXPECT_EQ(vb::FormatFecha(f, "yyyymmdd"), "20190907");
    EXPECT_EQ(vb::FormatFecha(f, "d mmmm yy"), "7 septiembre 19");
}

// The named formats of the report grid and its totals, with the regional (es-MX) texts.
TEST(FormatNombrado, FechasHorasMonedaYMiles)
{
    const QDateTime f(QDate(2019, 9, 7), QTime(14, 5, 9));
    EXPECT_EQ(vb::FormatFecha(f, "Medium Date"), "07-sep-19");
    EXPECT_EQ(vb::FormatFecha(f, "Medium Time"), "02:05 PM");
    // Hour 0 has to print as 12 on the twelve-hour clock; the lower-case name shows that case does
    // not matter.
    EXPECT_EQ(vb::FormatFecha(QDateTime(QDate(2019, 9, 7), QTime(0, 30)), "medium time"), "12:30 AM");
    EXPECT_EQ(vb::FormatFecha(f, "hh:nn:ss am/pm"), "02:05:09 pm");
    EXPECT_EQ(vb::FormatNumero(1234.5, "currency"), "$1,234.50");
    EXPECT_EQ(vb::FormatNumero(-0.5, "Currency"), "-$0.50");
    EXPECT_EQ(vb::FormatNumero(1234567, "###,###"), "1,234,567");
    EXPECT_EQ(vb::FormatNumero(3, "###,###"), "3");
    // # prints nothing for a zero that is not significant, so a zero total leaves its cell empty.
    EXPECT_EQ(vb::FormatNumero(0, "###,###"), "");
}

TEST(FormatNumero, CerosYAgrupacion)
{
    EXPECT_EQ(vb::FormatNumero(7, "000"), "007");
    EXPECT_EQ(vb::FormatNumero(1234567.456, "#,##0.00"), "1,234,567.46");
    EXPECT_EQ(vb::FormatNumero(-3.5, "0"), "-4");
    EXPECT_EQ(vb::FormatNumero(0.5, "#.##"), ".5");
    // Ties go away from zero here, not to even as in RedondeoBancario: 12.5 gives 13, and 0.125
    // below gives 0.13.
    EXPECT_EQ(vb::FormatNumero(12.5, "#0"), "13");
    EXPECT_EQ(vb::FormatNumero(0.125, "0.00"), "0.13");
}

TEST(Textos, ProperCaseMidYCompara)
{
    EXPECT_EQ(vb::ProperCase("eL  nOMBRE de la rosa"), "El  Nombre De La Rosa");
    EXPECT_EQ(vb::ProperCase("ánGEL"), "Ángel");
    EXPECT_EQ(vb::StrCompTexto("ÁRBOL", "árbol"), 0);
    // A comparison by character code would put "B" (66) before "a" (97) and return 1.
    EXPECT_EQ(vb::StrCompTexto("a", "B"), -1);
    EXPECT_EQ(vb::Mid("abc", 5), "");
    EXPECT_EQ(vb::Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(vb::Mid("abc", 2, 10), "bc");
    EXPECT_EQ(vb::Left("abc", 10), "abc");
    EXPECT_EQ(vb::Right("abc", 2), "bc");
    EXPECT_EQ(vb::InStr(1, "abcabc", "c"), 3);
    // The search starts at position 4, but the result still counts from the start of the text,
    // with 1 as the first position.
    EXPECT_EQ(vb::InStr(4, "abcabc", "c"), 6);
    EXPECT_EQ(vb::InStr(1, "abc", "z"), 0);
    // Only spaces are trimmed: the final tab stays, and so does the space before it.
    EXPECT_EQ(vb::Trim("  a b \t"), "a b \t");
}

TEST(CDate, FormasDeFecha)
{
    EXPECT_EQ(vb::CDate("2014/03/11").date(), QDate(2014, 3, 11));
    EXPECT_EQ(vb::CDate(" 2019-09-27 10:30:05 ").time(), QTime(10, 30, 5));
    // With the year last, the day comes first: 27 could not be a month.
    EXPECT_EQ(vb::CDate("27/09/2019").date(), QDate(2019, 9, 27));
    EXPECT_EQ(vb::CDate("2019/09/27 02:00:00 pm").time(), QTime(14, 0));
    EXPECT_FALSE(vb::CDate("abc").isValid());
    EXPECT_FALSE(vb::CDate("2019/02/30").isValid());
    EXPECT_FALSE(vb::IsDate(QString("R1.00")));
}
