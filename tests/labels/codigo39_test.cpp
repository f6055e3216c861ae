// The Code 39 symbol on the recording surface: the pattern table against the published
// one, the module and trim on the printer and the previews, and the texts it must refuse.
#include "labels/codigo39.h"
#include "support/qt_gtest.h"
#include "support/superficie_grabadora.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace q9::labels;
using q9::pruebas::SuperficieGrabadora;

namespace {

// ISO/IEC 16388, written as nine bits (bar, space, … bar; most significant first, 1 wide).
struct Publicado {
    char caracter;
    // Code 39 makes three of the nine elements wide, so each value has exactly three bits set.
    int bits;
};
constexpr Publicado kPublicado[] = {
    {'0', 0x034}, {'1', 0x121}, {'2', 0x061}, {'3', 0x160}, {'4', 0x031}, {'5', 0x130}, {'6', 0x070},
    {'7', 0x025}, {'8', 0x124}, {'9', 0x064}, {'A', 0x109}, {'B', 0x049}, {'C', 0x148}, {'D', 0x019},
    {'E', 0x118}, {'F', 0x058}, {'G', 0x00D}, {'H', 0x10C}, {'I', 0x04C}, {'J', 0x01C}, {'K', 0x103},
    {'L', 0x043}, {'M', 0x142}, {'N', 0x013}, {'O', 0x112}, {'P', 0x052}, {'Q', 0x007}, {'R', 0x106},
    {'S', 0x046}, {'T', 0x016}, {'U', 0x181}, {'V', 0x0C1}, {'W', 0x1C0}, {'X', 0x091}, {'Y', 0x190},
    {'Z', 0x0D0}, {'-', 0x085}, {'.', 0x184}, {' ', 0x0C4}, {'$', 0x0A8}, {'/', 0x0A2}, {'+', 0x08A},
    {'%', 0x02A}, {'*', 0x094},
};

QString Bits(int bits)
{
    // Padding to nine digits keeps the narrow elements at the start: 0x094 becomes "010010100",
    // not "10010100".
    return QStringLiteral("%1").arg(bits, 9, 2, QLatin1Char('0'));
}

// Folds to upper case before the search, as the symbol does. An unknown character gives an empty
// string, which can't equal a pattern read by Lee, so a wrong expectation fails.
QString PublicadoDe(QChar c)
{
    for (const auto &p : kPublicado)
        if (QLatin1Char(p.caracter) == c.toUpper())
            return Bits(p.bits);
    return {};
}

constexpr double kImpresora = 12000;  // a scale width that counts as the printer

/// Reads the drawn boxes back into patterns: every element's nominal width (drawn width plus
/// the trim) in modules, and checks the colours and the gaps on the way.
QStringList Lee(const SuperficieGrabadora &s, int n, double b, double d)
{
    QStringList patrones;
    const auto cajas = s.Cajas();
    // Runs through the boxes of the whole symbol while c and j follow its structure: n characters
    // take 9n boxes plus n - 1 gaps.
    int i = 0;
    for (int c = 0; c < n; ++c) {
        QString p;
        for (int j = 0; j < 9; ++j, ++i) {
            // Too few boxes end the reading with a text that matches no pattern, in place of an
            // index past the list.
            if (i >= cajas.size())
                return patrones << QStringLiteral("faltan cajas");
            const auto &k = cajas[i];
            EXPECT_TRUE(k.relleno);
            // A character starts and ends with a bar, so the even elements are black and the odd
            // ones white.
            EXPECT_EQ(k.color, j % 2 == 0 ? ColorNegro : ColorBlanco) << "carácter " << c << " elemento " << j;
            EXPECT_EQ(k.drawWidth, 1);
            // The trim is taken off every element once, wide or narrow, so it is added back before
            // dividing. With b = 25.225 and d = 8 a narrow box of 17.225 gives 1 module and a wide
            // one of 67.676 gives 3.
            const double modulos = (k.x2 - k.x1 + d) / b;
            // A width that is neither one nor three modules becomes "?", which makes the
            // comparison with the expected pattern fail.
            p += std::abs(modulos - 3) < 1e-3 ? QLatin1Char('1') : std::abs(modulos - 1) < 1e-3 ? QLatin1Char('0')
                                                                                                 : QLatin1Char('?');
        }
        patrones << p;
        if (c < n - 1) {
            // The gap between characters: white, one module, untrimmed.
            EXPECT_EQ(cajas[i].color, ColorBlanco);
            EXPECT_NEAR(cajas[i].x2 - cajas[i].x1, b, 1e-3);
            ++i;
        }
    }
    // Anything drawn beyond the last character would leave boxes unread.
    EXPECT_EQ(i, cajas.size());
    return patrones;
}

QStringList Esperados(const QString &texto)
{
    QStringList r;
    for (QChar c : texto)
        r << PublicadoDe(c);
    return r;
}

}  // namespace

// Compares every pattern in both letter cases. Among the refused texts is the dotless "ı", whose
// Unicode capital is a plain I: folding that relied on Unicode upper case would let it through.
TEST(Codigo39, LaTablaEsLaPublicadaConMinusculasPlegadas)
{
    // The 43 characters that can be encoded and the asterisk that starts and stops a symbol.
    ASSERT_EQ(std::size(kPublicado), 44u);
    for (const auto &p : kPublicado) {
        const QString c(QLatin1Char(p.caracter));
        EXPECT_EQ(PatronCodigo39(c), Bits(p.bits)) << p.caracter;
        EXPECT_EQ(PatronCodigo39(c.toLower()), Bits(p.bits)) << p.caracter;
    }
    // Nothing else has a pattern: accents, other punctuation, two characters at once.
    for (const QString &c : {QStringLiteral("Ñ"), QStringLiteral("ñ"), QStringLiteral("é"), QStringLiteral("_"),
                             QStringLiteral("#"), QStringLiteral("\u00A0"), QStringLiteral("ı"), QString(),
                             QStringLiteral("AB")})
        EXPECT_EQ(PatronCodigo39(c), QString()) << qPrintable(c);
}

TEST(Codigo39, SimboloEnLaImpresora)
{
    // W = 2800 twips over 7 characters: 111 modules of 2800/111 ≈ 25.2, every element 8
    // twips narrower than its place.
    SuperficieGrabadora s(kImpresora, 15000);
    // A pen width other than 1 beforehand: Lee expects 1 on every box, so the drawing has to set
    // its own.
    s.DrawWidth = 5;
    qint32 left = 0;
    // On the printer the usable width is right - left - 1, here 2800. A character takes 3 x 3 + 6
    // = 15 modules and a gap of one, so seven need 7 x 16 - 1 = 111.
    ASSERT_FALSE(DibujaCodigo39(s, QStringLiteral("*12345*"), left, 100, 2801, 900).hay());
    EXPECT_EQ(left, 0);
    const double b = double(float(2800.0 / 111));
    const auto cajas = s.Cajas();
    // Nine elements for each of seven characters and the six gaps between them, 69 boxes.
    ASSERT_EQ(cajas.size(), 7 * 9 + 6);
    EXPECT_NEAR(cajas[0].x1, 0, 1e-3);
    EXPECT_NEAR(cajas[0].x2, 17.225, 1e-2);
    // The trim shortens a box at its right edge and doesn't move the next one: the second starts
    // at 25.225 although the first ended at 17.225.
    EXPECT_NEAR(cajas[1].x1, 25.225, 1e-2);
    EXPECT_EQ(cajas[0].y1, 100);
    EXPECT_EQ(cajas[0].y2, 900);
    // The symbol spans W: its last bar ends at right - 1 less the trim.
    EXPECT_NEAR(cajas.back().x2, 2800 - 8, 1e-2);
    EXPECT_EQ(Lee(s, 7, b, 8), Esperados(QStringLiteral("*12345*")));
}

TEST(Codigo39, ImpresoraSinTintaDibujaLosAnchosEnteros)
{
    // A PDF file: the same module and span, every element its whole width.
    SuperficieGrabadora s(kImpresora, 15000);
    // Without ink the trim is zero, so each box ends where the next begins.
    s.tinta = false;
    qint32 left = 0;
    ASSERT_FALSE(DibujaCodigo39(s, QStringLiteral("*12345*"), left, 100, 2801, 900).hay());
    const double b = double(float(2800.0 / 111));
    const auto cajas = s.Cajas();
    ASSERT_EQ(cajas.size(), 7 * 9 + 6);
    EXPECT_NEAR(cajas[0].x2, b, 1e-2);
    EXPECT_NEAR(cajas[1].x1, b, 1e-2);
    EXPECT_NEAR(cajas.back().x2, 2800, 1e-2);
    EXPECT_EQ(Lee(s, 7, b, 0), Esperados(QStringLiteral("*12345*")));
}

TEST(Codigo39, RecorteDeLaImpresoraNuncaPasaDeMedioModulo)
{
    // "*A*" is 47 modules; each box is right = 47·b + 1.
    struct Caso {
        double b, d;
    };
    // The trim is 8 until that would exceed half a module: modules of 30 and 16 lose 8, a module
    // of 10 loses 5 and one of 2 loses 1.
    for (const Caso &k : {Caso{30, 8}, Caso{16, 8}, Caso{10, 5}, Caso{2, 1}}) {
        SCOPED_TRACE(k.b);
        SuperficieGrabadora s(kImpresora, 15000);
        qint32 left = 1000;
        // Three characters take 3 x 16 - 1 = 47 modules, and the extra 1 is what the printer
        // subtracts from the width, so the module comes out as exactly b.
        ASSERT_FALSE(DibujaCodigo39(s, QStringLiteral("*A*"), left, 0, 1000 + qint32(47 * k.b) + 1, 500).hay());
        EXPECT_EQ(Lee(s, 3, k.b, k.d), Esperados(QStringLiteral("*A*")));
        for (const auto &c : s.Cajas())
            EXPECT_GT(c.x2 - c.x1, 0);
        // A narrow bar keeps half a module at least.
        EXPECT_NEAR(s.Cajas()[0].x2 - s.Cajas()[0].x1, k.b - k.d, 1e-3);
    }
}

TEST(Codigo39, VistasPreviasYAnchoDe242)
{
    struct Caso {
        double ancho;
        qint32 corrimiento;
    };
    // The shift of 10 belongs to a scale width of exactly 242; the neighbouring 241 and the wider
    // 300 leave left alone.
    for (const Caso &k : {Caso{242, 10}, Caso{300, 0}, Caso{241, 0}}) {
        SCOPED_TRACE(k.ancho);
        SuperficieGrabadora s(k.ancho, 200, 3);
        qint32 left = 20;
        // A preview subtracts 3 from the width where the printer subtracts 1. For 242 right is
        // 221, left moves to 30, and 221 - 30 - 3 = 188 = 47 x 4.
        const qint32 right = 20 + k.corrimiento + 3 + 47 * 4;  // b = 4 pixels
        ASSERT_FALSE(DibujaCodigo39(s, QStringLiteral("*A*"), left, 5, right, 50).hay());
        // The shift is handed back through left, so a caller that reuses the variable gets the
        // moved position.
        EXPECT_EQ(left, 20 + k.corrimiento);
        EXPECT_NEAR(s.Cajas().front().x1, 20 + k.corrimiento, 1e-3);
        EXPECT_NEAR(s.Cajas().back().x2, right - 3 - 0.01, 1e-3);
        EXPECT_EQ(Lee(s, 3, 4, 0.01), Esperados(QStringLiteral("*A*")));
    }
}

TEST(Codigo39, SinAnchoElModuloEsUnDecimo)
{
    // W <= 0: the symbol is drawn minute at left, on the printer and on a preview.
    struct Caso {
        double ancho;
        int modo;
        qint32 right;
        double d;
    };
    // The widths are 90 - 100 - 1 = -11 and 101 - 100 - 1 = 0 on the printer, and 100 - 100 - 3 =
    // -3 on the preview. On the printer the trim is again half the module, 0.05.
    for (const Caso &k : {Caso{kImpresora, 1, 90, 0.05}, Caso{kImpresora, 1, 101, 0.05}, Caso{300, 3, 100, 0.01}}) {
        SCOPED_TRACE(k.right);
        SuperficieGrabadora s(k.ancho, 200, k.modo);
        qint32 left = 100;
        ASSERT_FALSE(DibujaCodigo39(s, QStringLiteral("*1*"), left, 0, k.right, 10).hay());
        EXPECT_NEAR(s.Cajas().front().x1, 100, 1e-4);
        EXPECT_EQ(Lee(s, 3, 0.1, k.d), Esperados(QStringLiteral("*1*")));
        // 47 modules of 0.1 span 4.7 units whatever right says.
        EXPECT_NEAR(s.Cajas().back().x2, 100 + 47 * 0.1 - k.d, 1e-3);
    }
}

TEST(Codigo39, NumeroVacioYMinusculas)
{
    SuperficieGrabadora vacio(kImpresora, 15000);
    qint32 left = 0;
    // An empty number leaves just the start and stop characters: 2 x 16 - 1 = 31 modules, and 3100
    // / 31 gives a module of 100.
    ASSERT_FALSE(DibujaCodigo39(vacio, QStringLiteral("**"), left, 0, 3101, 10).hay());
    EXPECT_EQ(Lee(vacio, 2, 100, 8), Esperados(QStringLiteral("**")));

    SuperficieGrabadora minusculas(kImpresora, 15000), mayusculas(kImpresora, 15000);
    qint32 l1 = 0, l2 = 0;
    ASSERT_FALSE(DibujaCodigo39(minusculas, QStringLiteral("*abc-1*"), l1, 0, 3000, 10).hay());
    ASSERT_FALSE(DibujaCodigo39(mayusculas, QStringLiteral("*ABC-1*"), l2, 0, 3000, 10).hay());
    // Asserted before the loop because it uses one index for both lists.
    ASSERT_EQ(minusculas.Cajas().size(), mayusculas.Cajas().size());
    for (int i = 0; i < minusculas.Cajas().size(); ++i) {
        EXPECT_EQ(minusculas.Cajas()[i].x1, mayusculas.Cajas()[i].x1);
        EXPECT_EQ(minusculas.Cajas()[i].x2, mayusculas.Cajas()[i].x2);
        EXPECT_EQ(minusculas.Cajas()[i].color, mayusculas.Cajas()[i].color);
    }
}

// The message names the first refused character and the text without its outer asterisks. An
// asterisk inside is refused, being the start and stop character, and the emoji must be quoted
// whole although it takes two UTF-16 units.
TEST(Codigo39, CaracteresNoAdmitidosNoDibujanNada)
{
    struct Caso {
        QString texto, mensaje;
    };
    const Caso casos[] = {
        {QStringLiteral("*Ñ-01*"), QStringLiteral("Carácter no admitido por el código 39: 'Ñ' en 'Ñ-01'")},
        {QStringLiteral("*A*B*"), QStringLiteral("Carácter no admitido por el código 39: '*' en 'A*B'")},
        {QStringLiteral("*é1*"), QStringLiteral("Carácter no admitido por el código 39: 'é' en 'é1'")},
        {QStringLiteral("*a_b*"), QStringLiteral("Carácter no admitido por el código 39: '_' en 'a_b'")},
        {QStringLiteral("*12\u00A03*"), QStringLiteral("Carácter no admitido por el código 39: '\u00A0' en '12\u00A03'")},
        {QStringLiteral("*1😀*"), QStringLiteral("Carácter no admitido por el código 39: '😀' en '1😀'")},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(qPrintable(k.texto));
        for (double ancho : {kImpresora, 300.0}) {
            SuperficieGrabadora s(ancho, 200, ancho > 5000 ? 1 : 3);
            qint32 left = 0;
            const ErrorEtiqueta e = DibujaCodigo39(s, k.texto, left, 0, 3000, 10);
            EXPECT_EQ(e.numero, 5);
            EXPECT_EQ(e.descripcion, k.mensaje);
            // The whole text is checked before the first box, so a bad character near the end, as
            // in "*a_b*", leaves no partial symbol.
            EXPECT_TRUE(s.trazos.isEmpty());
        }
    }
}

TEST(Codigo39, DesbordamientoDeLaResta)
{
    constexpr qint32 minimo = std::numeric_limits<qint32>::min(), maximo = std::numeric_limits<qint32>::max();
    struct Caso {
        double ancho;
        qint32 left, right;
    };
    // right - left beyond 32 bits; on a 242-unit preview left + 10 itself.
    for (const Caso &k : {Caso{kImpresora, minimo, maximo}, Caso{kImpresora, -10, maximo}, Caso{300, maximo, minimo},
                          Caso{242, maximo - 5, maximo}}) {
        SuperficieGrabadora s(k.ancho, 200);
        // DibujaCodigo39 takes left by reference and may change it, so each case works on a copy.
        qint32 left = k.left;
        // In the second case maximo + 10 already exceeds 32 bits. In the last, right - left would
        // be just 5, but the shift makes left maximo + 5, so the sum has to be checked too.
        const ErrorEtiqueta e = DibujaCodigo39(s, QStringLiteral("*1*"), left, 0, k.right, 10);
        EXPECT_EQ(e.numero, 6);
        EXPECT_EQ(e.descripcion, QStringLiteral("Desbordamiento"));
        EXPECT_TRUE(s.trazos.isEmpty());
    }
}
