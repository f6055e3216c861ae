#include "interchange/cadena_marc.h"
#include "interchange/fijos008.h"

#include <gtest/gtest.h>

using namespace q9::interchange;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

struct Elemento {
    int tag;
    const char *ind;
    const char *contenido;
};

void esperaVector(std::initializer_list<Elemento> esperado)
{
    const auto &v = VectorMARC();
    ASSERT_EQ(v.size(), static_cast<qsizetype>(esperado.size()) + 1);
    EXPECT_EQ(v[0].tag, static_cast<int>(esperado.size()));
    int i = 1;
    for (const Elemento &e : esperado) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].tag, e.tag);
        EXPECT_EQ(v[i].indicadores, u(e.ind));
        EXPECT_EQ(v[i].contenido, u(e.contenido));
        ++i;
    }
}

const QString kBlancos40(40, QLatin1Char(' '));

}  // namespace

TEST(RellenaVectorMARC, DosCamposConIndicadores)
{
    QString c = u("¦001123¦24510^aTitulo /^cAutor.Ì");
    RellenaVectorMARC(c, false);
    esperaVector({{1, "##", "123"}, {245, "10", "^aTitulo /^cAutor."}});
    EXPECT_EQ(c, u("001123¦24510^aTitulo /^cAutor."));
}

TEST(RellenaVectorMARC, VaciosYUnSoloCampo)
{
    for (const char *s : {"", "   ", "24510^aTitulo", "¦", "¦Ì"}) {
        QString c = u(s);
        RellenaVectorMARC(c, false);
        ASSERT_EQ(VectorMARC().size(), 1) << s;
        EXPECT_EQ(VectorMARC()[0].tag, 0) << s;
    }
    // A one-field record is a record, not an empty one.
    QString c = u("¦24510^aTitulo");
    RellenaVectorMARC(c, false);
    esperaVector({{245, "10", "^aTitulo"}});
}

TEST(RellenaVectorMARC, PiezasSinEtiquetaYError)
{
    QString c = u("¦001123¦abcxx¦24510^aTitulo¦");
    RellenaVectorMARC(c, false);
    esperaVector({{1, "##", "123"}, {0, "  ", ""}, {245, "10", "^aTitulo"}, {0, "  ", ""}});

    c = u("¦001123¦24a10^aTitulo");
    RellenaVectorMARC(c, false);
    ASSERT_EQ(VectorMARC().size(), 1);
    EXPECT_EQ(VectorMARC()[0].tag, -1);
    EXPECT_TRUE(VectorMARC()[0].contenido.startsWith(u("[RellenaVectorMARC] Ocurrio el error: ")));
    EXPECT_EQ(c, u("001123¦24a10^aTitulo"));
}

TEST(RellenaVectorMARC, MarcaFinalSoloAlFinal)
{
    QString c = u("¦001x¦500##^aÌndice Ì");  // the last Ì is the end mark
    RellenaVectorMARC(c, false);
    esperaVector({{1, "##", "x"}, {500, "##", "^aÌndice "}});
}

TEST(RellenaVectorMARC, CampoFijo008)
{
    QString c = u("¦001x¦008##") + kBlancos40 + u("Ì");
    RellenaVectorMARC(c, false);
    ASSERT_EQ(VectorMARC().size(), 3);
    EXPECT_EQ(VectorMARC()[2].contenido, Decodifica008MARC(kBlancos40));
    EXPECT_EQ(VectorMARC()[2].contenido.size(), 58);

    c = u("¦001x¦008##") + QString(39, QLatin1Char('a'));
    RellenaVectorMARC(c, false);
    EXPECT_EQ(VectorMARC()[2].contenido, QString(39, QLatin1Char('a')));

    const QString fijos = u("11111") + QString(53, QLatin1Char('0'));
    c = u("¦001x¦008") + fijos;
    RellenaVectorMARC(c, false);
    EXPECT_EQ(VectorMARC()[2].contenido, fijos);
}

TEST(RellenaVectorMARC, FormatoAntiguo)
{
    QString c;
    RellenaVectorMARC(c, true);
    esperaVector({{1, "##", "####"}, {0, "  ", ""}});

    c = u("¦245Titulo¦260Ciudad : Casa editora, 1990¦");
    RellenaVectorMARC(c, true);
    esperaVector(
        {{1, "##", "####"}, {245, "##", "Titulo"}, {260, "##", "^aCiudad  : ^b Casa editora, ^c1990"}, {0, "  ", ""}});
}

TEST(RellenaVectorMARC, Recodifica260)
{
    EXPECT_EQ(detail::Recodifica260(u("Ciudad : Casa editora, 1990")), u("^aCiudad  : ^b Casa editora, ^c1990"));
    EXPECT_EQ(detail::Recodifica260(u("Ciudad, 1990")), u("Ciudad, 1990"));
    EXPECT_EQ(detail::Recodifica260(u("Ciudad : Casa")), u("^aCiudad  : ^b Casa"));
    EXPECT_EQ(detail::Recodifica260(u("Ciudad :")), u("^aCiudad "));
}

// --- 008 ---------------------------------------------------------------------------------

TEST(Decodifica008MARC, CuarentaBlancos)
{
    const QString esperado = u("111111") + QString(37, QLatin1Char(' ')) + QString(10, QLatin1Char('0'))
                             + QStringLiteral("   ") + QStringLiteral("00");
    EXPECT_EQ(Decodifica008MARC(kBlancos40), esperado);
}

TEST(Decodifica008MARC, LiderYCodigos)
{
    // Leader "nam  ", 008/06 "s", dates «19--», place, illustrations, form, nature,
    // government, biography, language, source.
    const QString f008 = u("190907") + u("s") + u("19--") + u("    ") + u("mx ") + u("a   ") + u(" ") + u("r")
                         + u("b   ") + u("f") + u("     ") + u("a") + u("spa") + u(" ") + u("c");
    ASSERT_EQ(f008.size(), 40);
    const QString e = u("nam  ") + f008.mid(5);
    ASSERT_EQ(e.size(), 40);
    const QString r = Decodifica008MARC(e);
    ASSERT_EQ(r.size(), 58);
    EXPECT_EQ(r.left(5), u("52311"));
    EXPECT_EQ(r.mid(5, 1), u("7"));
    EXPECT_EQ(r.mid(6, 15), u("19  ") + QString(11, QLatin1Char(' ')));
    EXPECT_EQ(r.mid(21, 15), QString(15, QLatin1Char(' ')));
    EXPECT_EQ(r.mid(36, 3), u("mx "));
    EXPECT_EQ(r.mid(39, 4), u("a   "));
    EXPECT_EQ(r.mid(43), u("0"
                           "1"
                           "2"
                           "4"
                           "00000"
                           "2"
                           "spa"
                           "0"
                           "4"));
}

TEST(Decodifica008MARC, TipoDeFechaYMayusculas)
{
    auto tipo = [](const char *c) {
        return Decodifica008MARC(u("      ") + u(c) + QString(33, QLatin1Char(' '))).mid(5, 1);
    };
    EXPECT_EQ(tipo("7"), u(" "));
    EXPECT_EQ(tipo("9"), u(" "));
    EXPECT_EQ(tipo("b"), u("7"));
    EXPECT_EQ(tipo("m"), u("3"));
    EXPECT_EQ(tipo("M"), u("3"));  // lower-cased before the lookup
    // Leader positions are coded before lower-casing: "N" takes the otherwise-value.
    EXPECT_EQ(Decodifica008MARC(u("NAM  ") + QString(35, QLatin1Char(' '))).left(3), u("000"));
    // A backslash is not a blank.
    EXPECT_EQ(Decodifica008MARC(u("\\") + QString(39, QLatin1Char(' '))).left(1), u("0"));
    // Short input: shorter result.
    EXPECT_LT(Decodifica008MARC(u("nam")).size(), 58);
}

TEST(Codifica008MARC, TextoVacio)
{
    QString l1 = u("xyz"), l2 = u("uv"), t;
    EXPECT_FALSE(Codifica008MARC(QString(), u("2020-01-01"), l1, l2, t));
    EXPECT_EQ(t, u("000000") + QString(34, QLatin1Char(' ')));
    EXPECT_EQ(l1, u("xyz"));
    EXPECT_EQ(l2, u("uv"));
}

TEST(Codifica008MARC, RegistroCompleto)
{
    // 1-5 leader codes, 6 type of date, dates, place, illustrations, 44 audience,
    // 45-47 unused, 48-50, 51, 52, 53, language, 57 modified, 58 source.
    const QString fijos = u("52312") + u("7") + u("  1990         ") + u("2001           ") + u("mx ") + u(" a  ")
                          + u("3") + u("999") + u("120") + u("9") + u("4") + u("9") + u("spa") + u("2") + u("0");
    ASSERT_EQ(fijos.size(), 58);
    QString l1, l2, t;
    ASSERT_TRUE(Codifica008MARC(fijos, u("2019-09-07 14:05:09"), l1, l2, t));
    EXPECT_EQ(l1, u("nam"));
    EXPECT_EQ(l2, u("za"));
    ASSERT_EQ(t.size(), 40);
    EXPECT_EQ(t, u("190907") + u("s") + u("1990") + u("2001") + u("mx ") + u("a   ") + u("c") + u(" ") + u("    ")
                     + u(" ") + u("0") + u("1") + u(" ") + u(" ") + u("3") + u(" ") + u("spa") + u("s") + u("d"));
}

TEST(Codifica008MARC, FormasCortasYFallas)
{
    QString l1, l2, t;
    // "000000..." codes as "111217...": three blank leader codes, blank 17-18, "s" at 06.
    ASSERT_TRUE(Codifica008MARC(u("000000") + QString(52, QLatin1Char('0')), u("no es fecha"), l1, l2, t));
    EXPECT_EQ(l1, u("   "));
    EXPECT_EQ(l2, u("  "));
    EXPECT_EQ(t.left(7), u("000000s"));
    EXPECT_EQ(t.right(1), u("d"));

    // 57 characters starting "32011" are read with "7" inserted, and like that 58-character
    // form they fail at the bibliographic level (code 0).
    QString a1 = u("abc"), a2, ta;
    EXPECT_FALSE(Codifica008MARC(u("32011") + QString(52, QLatin1Char('1')), QString(), a1, a2, ta));
    EXPECT_EQ(a1, u("abc"));

    // Code 0 in the leader positions fails and leaves every output alone.
    l1 = u("abc"), l2 = u("de"), t = u("x");
    EXPECT_FALSE(Codifica008MARC(u("01111") + QString(53, QLatin1Char('0')), QString(), l1, l2, t));
    EXPECT_EQ(l1 + l2 + t, u("abcdex"));
    // A failure inside the 008 keeps the leader pieces already coded.
    EXPECT_FALSE(Codifica008MARC(u("11111") + u("8") + QString(52, QLatin1Char('0')), QString(), l1, l2, t));
    EXPECT_EQ(l1, u("   "));
    EXPECT_EQ(l2, u("z "));
    EXPECT_EQ(t, u("x"));
}

TEST(Codifica008MARC, Fechas)
{
    QString l1, l2, t;
    auto fecha1 = [&](const char *f) {
        const QString d =
            u("11111") + u("1") + u(f).leftJustified(15, QLatin1Char(' ')) + QString(37, QLatin1Char('0'));
        EXPECT_TRUE(Codifica008MARC(d, QString(), l1, l2, t));
        return t.mid(7, 4);
    };
    EXPECT_EQ(fecha1("  1990  "), u("1990"));
    EXPECT_EQ(fecha1("19"), u("19  "));
    EXPECT_EQ(fecha1("19901231"), u("1990"));
}

TEST(Codifica008MARC, DatosFijosCortos)
{
    // Missing positions code as 0 or as blanks: past position 5 the optional elements take
    // their blank or default; a missing leader position fails and leaves the outputs alone.
    struct Caso {
        const char *fijos;
        bool resultado;
        QString texto008;
    };
    const QList<Caso> casos = {
        {"111111", true, u("000000c") + QString(32, QLatin1Char(' ')) + u("d")},
        {"11111", true, u("000000") + QString(33, QLatin1Char(' ')) + u("d")},
        {"1111", false, u("previo")},
        {"1", false, u("previo")},
    };
    for (const Caso &c : casos) {
        QString l1 = u("abc"), l2 = u("de"), t = u("previo");
        EXPECT_EQ(Codifica008MARC(u(c.fijos), QString(), l1, l2, t), c.resultado) << c.fijos;
        EXPECT_EQ(t, c.texto008) << c.fijos;
        EXPECT_EQ(l1 + l2, c.resultado ? u("   z ") : u("abcde")) << c.fijos;
    }
}

// The export's coding: the same 008 where every code has an entry, fill characters where
// one has none, and leader/05-07 always valid: the coded status, type and level when they
// are MARC 21 codes, the material type's kind of record and level over the coded ones.
TEST(Codifica008MARC21, RellenoYLiderValido)
{
    const QString fijos = u("52312") + u("7") + u("  1990         ") + u("2001           ") + u("mx ") + u(" a  ")
                          + u("3") + u("999") + u("120") + u("9") + u("4") + u("9") + u("spa") + u("2") + u("0");
    QString c1, c2, completo;
    ASSERT_TRUE(Codifica008MARC(fijos, u("2019-09-07"), c1, c2, completo));
    const struct {
        const char *nombre;
        QString fijos;
        qint32 tipo;
        const char *lider0507;
        const char *lider1718;
        QString texto008;
    } casos[] = {
        {"completo", fijos, 1, "nam", "za", completo},
        {"mapa", fijos, 3, "nem", "za", completo},
        {"recurso continuo", fijos, 15, "nas", "za", completo},
        {"analitica", fijos, 16, "naa", "za", completo},
        {"archivo de computadora codificado", u("53312") + fijos.mid(5), 1, "nmm", "za", completo},
        {"sin codigos de lider", u("00000") + fijos.mid(5), 9, "njm", "uu", completo},
        {"estado y nivel en blanco", u("11111") + fijos.mid(5), 14, "nam", "z ", completo},
        {"fallas en el 008", fijos.left(5) + u("9") + fijos.mid(6, 43) + u("8") + fijos.mid(50, 6) + u("9") + u("9"), 1,
         "nam", "za",
         completo.left(6) + u("|") + completo.mid(7, 24) + u("|") + completo.mid(32, 6) + u("||")},
        {"vacio", QString(), 4, "ngm", "uu", u("000000") + QString(34, QLatin1Char(' '))},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        QString l1, l2, t;
        Codifica008MARC21(c.fijos, u("2019-09-07"), c.tipo, l1, l2, t);
        EXPECT_EQ(l1, u(c.lider0507));
        EXPECT_EQ(l2, u(c.lider1718));
        EXPECT_EQ(t, c.texto008);
    }
}
