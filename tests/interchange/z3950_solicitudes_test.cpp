// The requests the Z39.50 client sends, byte for byte, and the queries it refuses to send.
#include "interchange/ber.h"
#include "interchange/z3950.h"

#include "support/qt_gtest.h"

#include <gtest/gtest.h>

namespace {

using namespace q9::interchange;

// One request and the encoding expected for it. The expression and base are UTF-8 text, read with
// QString::fromUtf8; hex is the whole request in capitals without separators, because it is
// compared with toHex().toUpper(). The field nombre becomes the suffix of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct CasoSolicitud {
    const char *nombre;
    const char *expresion;
    const char *base;
    const char *hex;
};

// Holds no state beyond the parameter. It has the same name as the encoder function, so the calls
// inside the test need the ber:: prefix.
class SolicitudBusqueda : public ::testing::TestWithParam<CasoSolicitud> {};

TEST_P(SolicitudBusqueda, SeEnviaOctetoPorOcteto)
{
    const CasoSolicitud &c = GetParam();
    // Comparing hex text instead of raw bytes makes a failure readable on both sides. A refused
    // query comes back as an empty array and so fails here too. "A*" ends up with one word, yet
    // its term is encoded as the first one of "A**B": the separator selects the form, not the
    // number of words.
    EXPECT_EQ(ber::SolicitudBusqueda(QString::fromUtf8(c.expresion), QString::fromUtf8(c.base)).toHex().toUpper(),
              QByteArray(c.hex));
}

// One word: the single-term request, no attribute. Several: left-deep and/or/and-not with
// structure = word; an empty middle term; a trailing separator ignored; five ten-letter
// terms whose fourth and fifth levels and both wrappers go indefinite, each closed.
INSTANTIATE_TEST_SUITE_P(
    Z3950, SolicitudBusqueda,
    ::testing::Values(
        CasoSolicitud{"Libros", "LIBROS", "Default",
                      "B6840000003F8D01008E01018F0100900101910744656661756C74B20A9F690744656661756C74B51CA11A06072A8648"
                      "CE130301A00FBF660CBF2C009F2D064C4942524F53"},
        CasoSolicitud{"CienAnos", "CIEN*ANOS", "Default",
                      "B684000000678D01008E01018F0100900101910744656661756C74B20A9F690744656661756C74B544A14206072A8648"
                      "CE130301A137A017BF6614BF2C0A30089F7801049F7901029F2D044349454EA017BF6614BF2C0A30089F7801049F7901"
                      "029F2D04414E4F53BF2E028000"},
        CasoSolicitud{"OrYNot", "A+B-C", "Default",
                      "B6840000007E8D01008E01018F0100900101910744656661756C74B20A9F690744656661756C74B55BA15906072A8648"
                      "CE130301A14EA131A014BF6611BF2C0A30089F7801049F7901029F2D0141A014BF6611BF2C0A30089F7801049F790102"
                      "9F2D0142BF2E028100A014BF6611BF2C0A30089F7801049F7901029F2D0143BF2E028200"},
        CasoSolicitud{"TerminoVacio", "A**B", "Default",
                      "B6840000007D8D01008E01018F0100900101910744656661756C74B20A9F690744656661756C74B55AA15806072A8648"
                      "CE130301A14DA130A014BF6611BF2C0A30089F7801049F7901029F2D0141A013BF6610BF2C0A30089F7801049F790102"
                      "9F2D00BF2E028000A014BF6611BF2C0A30089F7801049F7901029F2D0142BF2E028000"},
        CasoSolicitud{"SeparadorFinal", "A*", "Default",
                      "B684000000448D01008E01018F0100900101910744656661756C74B20A9F690744656661756C74B521A11F06072A8648"
                      "CE130301A014BF6611BF2C0A30089F7801049F7901029F2D0141"},
        CasoSolicitud{"CincoTerminos", "ABCDEFGHIJ*KLMNOPQRST*UVWXYZABCD*EFGHIJKLMN*OPQRSTUVWX", "Default",
                      "B684000000ED8D01008E01018F0100900101910744656661756C74B20A9F690744656661756C74B580A18006072A8648"
                      "CE130301A180A180A169A143A01DBF661ABF2C0A30089F7801049F7901029F2D0A4142434445464748494AA01DBF661A"
                      "BF2C0A30089F7801049F7901029F2D0A4B4C4D4E4F5051525354BF2E028000A01DBF661ABF2C0A30089F7801049F7901"
                      "029F2D0A55565758595A41424344BF2E028000A01DBF661ABF2C0A30089F7801049F7901029F2D0A45464748494A4B4C"
                      "4D4EBF2E0280000000A01DBF661ABF2C0A30089F7801049F7901029F2D0A4F505152535455565758BF2E028000000000"
                      "000000"},
        // Ñ goes out as its single Windows-1252 byte.
        CasoSolicitud{"Enie", "AÑO", "Default",
                      "B6840000003C8D01008E01018F0100900101910744656661756C74B20A9F690744656661756C74B519A11706072A8648"
                      "CE130301A00CBF6609BF2C009F2D0341D14F"}),
    [](const ::testing::TestParamInfo<CasoSolicitud> &i) { return std::string(i.param.nombre); });

TEST(Z3950Solicitudes, InicioYPresentacion)
{
    // The address is fixed so that the expected bytes do not depend on the machine that runs the
    // test.
    EXPECT_EQ(ber::SolicitudInicio(QStringLiteral("127.0.0.1")).toHex().toUpper(),
              QByteArray("B48400000043830200E0840300E9A28502780086031000009F6E1651554952564139202849503D3132372E302E302E"
                         "31299F6F0E496E646578446174612F545256419F7004312E306C"));
    EXPECT_EQ(ber::SolicitudPresentacion(1).toHex().toUpper(),
              QByteArray("B8840000001B9F1F0744656661756C749E0200019D01019F68072A8648CE13050A"));
    // The position goes out in two octets, the high one first: 300 = 1 * 256 + 44, which is 01 2C.
    // Position 1 alone would not show a lost high octet.
    EXPECT_EQ(ber::SolicitudPresentacion(300).toHex().toUpper(),
              QByteArray("B8840000001B9F1F0744656661756C749E02012C9D01019F68072A8648CE13050A"));
    // Two octets hold no further position: nothing is sent for it.
    EXPECT_TRUE(ber::SolicitudPresentacion(65536).isEmpty());
    // Positions count from 1, so 0 names no record and gets the same empty result as a position
    // above the range.
    EXPECT_TRUE(ber::SolicitudPresentacion(0).isEmpty());
}

// The one-octet lengths of the requests bound what a query can hold.
TEST(Z3950Solicitudes, LimitesDelProtocolo)
{
    const QString d = QStringLiteral("Default");
    // Joins short numbered words: n = 3 gives W0*W1*W2. They stay at two or three characters, so
    // twelve of them are refused for their number and not for their length.
    const auto palabras = [](int n) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << QStringLiteral("W%1").arg(i);
        return l.join(u'*');
    };
    // The rows stand on both sides of a limit: 11 and 12 words, 105 and 106 letters alone, 108 and
    // 109 in a combination, 100 and 101 characters of base. The base of 101 is refused even with a
    // one-letter word, so it has a bound of its own.
    struct {
        QString expresion, base;
        bool cabe;
    } casos[] = {
        {palabras(11), d, true},
        {palabras(12), d, false},
        {QString(105, u'A'), d, true},
        {QString(106, u'A'), d, false},
        {QString(108, u'A') + QStringLiteral("*B"), d, true},
        {QString(109, u'A') + QStringLiteral("*B"), d, false},
        {QString(105, u'Ñ'), QString(100, u'x'), true},  // one byte each
        {QStringLiteral("A"), QString(101, u'x'), false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE((c.expresion.left(20) + QStringLiteral(" / ") + QString::number(c.base.size())).toStdString());
        // The check and the encoder must agree. If one limit moved without the other, a query
        // could pass the check and then produce an empty request.
        EXPECT_EQ(ConsultaCabeZ3950(c.expresion, c.base), c.cabe);
        EXPECT_EQ(ber::SolicitudBusqueda(c.expresion, c.base).isEmpty(), !c.cabe);
    }
    // The longest that fits still keeps every length in one octet.
    const QByteArray mayor = ber::SolicitudBusqueda(QString(105, u'A'), QString(100, u'x'));
    // Index 5 is the last octet of the header, and 255 is the most it can hold. Without the cast a
    // signed char would read as -1.
    EXPECT_EQ(static_cast<quint8>(mayor.at(5)), 255);
    // Six octets of header and 255 of content make 261, so a word and a base at their limits fill
    // the length exactly.
    EXPECT_EQ(mayor.size(), 261);
}

}  // namespace
