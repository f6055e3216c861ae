#include "interchange/cadena_marc.h"
#include "interchange/fijos008.h"
#include "editor/datos_fijos.h"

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

namespace {

// The 40 characters of a record: leader/05-07 and 17-18, then the 008 from its position 05.
QString Entrada(const char *lider, const QString &f008) { return u(lider) + f008.mid(5); }

}  // namespace

TEST(Decodifica008MARC, CuarentaBlancos)
{
    // Blank leader codes: "Ninguno" but for leader/17, where a blank is the full level; a
    // blank type of date selects nothing; a blank 008 code is the "\" item where the list
    // has one, else no selection; a blank cataloguing source is "\  ) LC".
    const QString esperado = u("111210") + QString(37, QLatin1Char(' ')) + u("2222000002") + u("   ") + u("22");
    EXPECT_EQ(Decodifica008MARC(kBlancos40), esperado);
}

TEST(Decodifica008MARC, LiderYCodigos)
{
    // 008/06 "s", dates «19--», place, illustrations, audience, form, nature, government,
    // conference to literary form, biography, language, modified, source.
    const QString f008 = u("190907") + u("s") + u("19--") + u("    ") + u("mx ") + u("a   ") + u("e") + u("r")
                         + u("b   ") + u("f") + u("01|01") + u("a") + u("spa") + u("s") + u("c");
    ASSERT_EQ(f008.size(), 40);
    const QString r = Decodifica008MARC(Entrada("namIa", f008));
    ASSERT_EQ(r.size(), 58);
    EXPECT_EQ(r.left(5), u("52322"));
    EXPECT_EQ(r.mid(5, 1), u("7"));
    EXPECT_EQ(r.mid(6, 15), u("19  ") + QString(11, QLatin1Char(' ')));
    EXPECT_EQ(r.mid(21, 15), QString(15, QLatin1Char(' ')));
    EXPECT_EQ(r.mid(36, 3), u("mx "));
    EXPECT_EQ(r.mid(39, 4), u("a   "));
    // "r" is the eleventh item of its list: past the ninth, the editor's "1".
    EXPECT_EQ(r.mid(43), u("7"
                           "1"
                           "3"
                           "5"
                           "23123"
                           "3"
                           "spa"
                           "3"
                           "5"));
}

TEST(Decodifica008MARC, TipoDeFechaYMayusculas)
{
    auto tipo = [](const char *c) {
        return Decodifica008MARC(u("      ") + u(c) + QString(33, QLatin1Char(' '))).mid(5, 1);
    };
    EXPECT_EQ(tipo("|"), u("1"));
    EXPECT_EQ(tipo("7"), u("1"));
    EXPECT_EQ(tipo("b"), u("4"));  // no dates: "n  ) Fecha desconocida"
    EXPECT_EQ(tipo("m"), u("3"));
    EXPECT_EQ(tipo("M"), u("3"));  // lower-cased before the lookup
    // Leader positions are read as they stand: "N" is no code.
    EXPECT_EQ(Decodifica008MARC(u("NAM  ") + QString(35, QLatin1Char(' '))).left(3), u("000"));
    // A backslash reads as a blank.
    EXPECT_EQ(Decodifica008MARC(u("\\") + QString(39, QLatin1Char(' '))).left(1), u("1"));
    // Short input: shorter result.
    EXPECT_LT(Decodifica008MARC(u("nam")).size(), 58);
}

TEST(Decodifica008MARC, EntradaDeUnRegistro)
{
    const QString lider = u("01234cam a2200301Ia 4504");
    const QString f008 = u("820728s1982||||dcu      b   f000 0 eng d");
    EXPECT_EQ(Entrada008MARC(lider, f008), u("camIa") + f008.mid(5));
    EXPECT_EQ(Entrada008MARC(u("01234nam"), u("820728s")), u("nam  8s").leftJustified(40, QLatin1Char(' ')));
}

// One table used both ways: every item a digit can name leaves as a code that is read
// back as the same item (008/32, undefined in MARC 21, leaves blank).
TEST(CodigosMarc, CadaItemSaleYVuelveComoElMismo)
{
    for (const q9::editor::CampoCodificado &c : q9::editor::CamposCodificados()) {
        SCOPED_TRACE(c.control.toStdString());
        for (int d = 1; d <= qMin<qsizetype>(9, c.items.size()); ++d) {
            const auto codigo = q9::editor::CodigoMarcDeDigito(c, d);
            ASSERT_TRUE(codigo) << d;
            if (!c.marc.sale) {
                EXPECT_EQ(*codigo, QLatin1Char(' '));
                continue;
            }
            EXPECT_EQ(q9::editor::DigitoDeCodigoMarc(c, *codigo), d) << c.items[d - 1].toStdString();
        }
        EXPECT_FALSE(q9::editor::CodigoMarcDeDigito(c, int(qMin<qsizetype>(9, c.items.size())) + 1).has_value());
    }
}

// A code read on import shows as its item in the worksheet and leaves as the item's code;
// a code without an item of its own, as its nearest item.
TEST(CodigosMarc, CodigoImportadoEnLaHojaYEnLaExportacion)
{
    struct Caso {
        const char *control;
        char fuente;
        const char *item;  // empty: no selection
        char sale;
    };
    const Caso casos[] = {
        {"Tip_fec", 'c', "c  ) Dos fechas", 'c'},
        {"Tip_fec", 'm', "m  ) Fechas múltiples", 'm'},
        {"Tip_fec", 'n', "n  ) Fecha desconocida", 'n'},
        {"Tip_fec", 'q', "q  ) Fecha incompleta", 'q'},
        {"Tip_fec", 'r', "r  ) Publicación previa", 'r'},
        {"Tip_fec", 's', "s  ) Fecha ", 's'},
        {"Tip_fec", 't', "s  ) Fecha ", 's'},
        {"Tip_fec", 'e', "s  ) Fecha ", 's'},
        {"Tip_fec", 'p', "r  ) Publicación previa", 'r'},
        {"Tip_fec", 'i', "m  ) Fechas múltiples", 'm'},
        {"Tip_fec", '|', "    ) Ninguno", '|'},
        {"Tip_fec", ' ', "", ' '},
        {"fue_cat", ' ', "\\  ) LC", ' '},
        {"fue_cat", '\\', "\\  ) LC", ' '},
        {"fue_cat", 'a', "a  ) NLA", 'a'},
        {"fue_cat", 'c', "c  ) LC catalogación corporativa", 'c'},
        {"fue_cat", 'd', "d  ) No catalogado en LC", 'd'},
        {"fue_cat", 'u', "u  ) Se desconoce", 'u'},
        {"fue_cat", '|', "    ) Ninguno", '|'},
        {"niv_int", 'a', "a  ) Preescolar", 'a'},
        {"niv_int", 'g', "g ) General", 'g'},
        {"niv_int", ' ', "\\  ) Desconocido", ' '},
        {"niv_int", 'j', "    ) Ninguno", '|'},  // the tenth item has no digit
        {"for_rep", 'i', "i ) Multimedia", 'i'},
        {"for_rep", 's', "    ) Ninguno", '|'},
        {"nat_con", 'b', "b  ) Bibliografía", 'b'},
        {"pub_gub", 'f', "f  ) Federal / Nacional", 'f'},
        {"pub_gub", 'o', "o ) Indeterminado", 'o'},
        {"con_sem", '0', "0  ) No es", '0'},
        {"homenaje", '1', "1  ) Si es", '1'},
        {"ind_ind", '1', "1  ) Si contiene índice", '1'},
        {"asi_pri", '1', "1  ) Si forma parte de la ficha", ' '},
        {"ficcion", '0', "0  ) No es", '0'},
        {"ficcion", 'f', "1  ) Sí es", '1'},
        {"biogra", 'b', "b  ) Biografía individual", 'b'},
        {"modifi", ' ', "\\  ) Modificado", ' '},
        {"modifi", 'd', "d  ) No contiene guiones", 'd'},
        {"Niv_cod", ' ', "\\  ) Nivel completo", ' '},
        {"Niv_cod", '7', "7  ) Subnivel 7 (Catalogación preliminar)", '7'},
        {"Niv_cod", 'I', "\\  ) Nivel completo", ' '},
        {"Niv_cod", 'K', "7  ) Subnivel 7 (Catalogación preliminar)", '7'},
        {"Niv_cod", 'z', "    ) Ninguno", 'z'},
        {"Niv_cod", 'u', "", 'u'},
        {"Niv_cod", '8', "", 'u'},
        {"Cat_des", 'a', "a  ) Registro sigue AACR2", 'a'},
        {"Cat_des", 'i', "r  ) Registro sigue ISBN", 'i'},
        {"Cat_des", 'u', "p  ) Registro provisional", 'u'},
        {"Cat_des", ' ', "    ) Ninguno", ' '},
    };
    const auto &campos = q9::editor::CamposCodificados();
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.control) + " '" + c.fuente + "'");
        const int i = q9::editor::IndiceCampo(u(c.control));
        ASSERT_GE(i, 0);
        const q9::editor::CampoCodificado &campo = campos[size_t(i)];
        // A record of blanks with the code at its place.
        QString lider(24, QLatin1Char(' '));
        QString f008(40, QLatin1Char(' '));
        (campo.marc.lider ? lider : f008)[campo.marc.posicion] = QLatin1Char(c.fuente);
        const QString fijos = Decodifica008MARC(Entrada008MARC(lider, f008));
        const int s = q9::editor::DecodificaDatosFijos(fijos).seleccion[size_t(i)];
        EXPECT_EQ(s < 0 ? QString() : campo.items[s], u(c.item));
        QString l0507, l1718, t;
        Codifica008MARC21(fijos, u("2026-12-15"), 1, l0507, l1718, t);
        const int p = campo.marc.posicion;
        const QChar sale = !campo.marc.lider ? t[p] : p < 17 ? l0507[p - 5] : l1718[p - 17];
        EXPECT_EQ(sale, QLatin1Char(c.sale));
    }
}

TEST(Codifica008MARC, TextoVacio)
{
    QString l1 = u("xyz"), l2 = u("uv"), t;
    EXPECT_FALSE(Codifica008MARC(QString(), u("2020-01-01"), l1, l2, t));
    EXPECT_EQ(t, u("200101") + QString(34, QLatin1Char(' ')));
    EXPECT_EQ(l1, u("xyz"));
    EXPECT_EQ(l2, u("uv"));
}

// Coded fixed fields of every kind: leader codes, type of date, dates, place,
// illustrations, audience, form, nature, government, conference, festschrift, index, main
// entry, literary form, biography, language, modified, source.
namespace {

const QString kFijosCompletos = u("52322") + u("7") + u("1990           ") + u("2001           ") + u("mx ")
                                + u("a   ") + u("3") + u("345") + u("232") + u("2") + u("3") + u("4") + u("spa")
                                + u("3") + u("6");

}  // namespace

TEST(Codifica008MARC, RegistroCompleto)
{
    ASSERT_EQ(kFijosCompletos.size(), 58);
    QString l1, l2, t;
    ASSERT_TRUE(Codifica008MARC(kFijosCompletos, u("2019-09-07 14:05:09"), l1, l2, t));
    EXPECT_EQ(l1, u("nam"));
    EXPECT_EQ(l2, u(" a"));
    EXPECT_EQ(t, u("190907") + u("s") + u("1990") + u("2001") + u("mx ") + u("a   ") + u("a") + u("a") + u("c   ")
                     + u("f") + u("0") + u("1") + u("0") + u(" ") + u("1") + u("b") + u("spa") + u("s") + u("d"));
    // And back: the same digits.
    EXPECT_EQ(Decodifica008MARC(Entrada008MARC(u("     ") + l1 + QString(9, QLatin1Char(' ')) + l2, t)),
              kFijosCompletos.left(50) + u("0") + kFijosCompletos.mid(51));
}

TEST(Codifica008MARC, FormasCortasYFallas)
{
    QString l1, l2, t;
    // "000000..." codes as "111217...": three blank leader codes, full level, blank 18, "s".
    ASSERT_TRUE(Codifica008MARC(u("000000") + QString(52, QLatin1Char('0')), u("no es fecha"), l1, l2, t));
    EXPECT_EQ(l1, u("   "));
    EXPECT_EQ(l2, u("  "));
    EXPECT_EQ(t.left(7), u("000000s"));
    EXPECT_EQ(t.right(1), u("d"));

    // 57 characters starting "32011" are read with "7" inserted: "s" at 008/06.
    QString a1 = u("abc"), a2, ta;
    Codifica008MARC(u("32011") + QString(52, QLatin1Char('1')), QString(), a1, a2, ta);
    EXPECT_EQ(ta.mid(6, 1), u("s"));

    // A digit past its list: a leader piece keeps what the caller set, a 008 position gets
    // the fill character, and the rest is coded.
    l1 = u("abc"), l2 = u("de");
    EXPECT_FALSE(Codifica008MARC(u("61111") + u("8") + QString(52, QLatin1Char('0')), QString(), l1, l2, t));
    EXPECT_EQ(l1, u("a  "));
    EXPECT_EQ(l2, u("z "));
    EXPECT_EQ(t.mid(6, 1), u("|"));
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
    // "#" in a text stretch is a blank, as catalogues write it.
    EXPECT_EQ(fecha1("19##"), u("19  "));
    // The entry date: a date and time of capture, none, the record store's empty date.
    EXPECT_EQ(FechaEntrada008(QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9))), u("2024-01-31T14:05:09"));
    EXPECT_EQ(FechaEntrada008(QDateTime()), QString());
    EXPECT_EQ(FechaEntrada008(QDateTime(QDate(1900, 1, 1), QTime(0, 0))), QString());
    Codifica008MARC(u("111111"), FechaEntrada008(QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9))), l1, l2, t);
    EXPECT_EQ(t.left(6), u("240131"));
}

TEST(Codifica008MARC, DatosFijosCortos)
{
    // Missing positions code as no selection or blanks: the optional elements take their
    // blank ("d" at 008/39), the leader its code of no selection.
    struct Caso {
        const char *fijos;
        QString texto008;
        QString lider;
    };
    const QList<Caso> casos = {
        {"111111", u("000000|") + QString(32, QLatin1Char(' ')) + u("d"), u("   z ")},
        {"11111", u("000000 ") + QString(32, QLatin1Char(' ')) + u("d"), u("   z ")},
        {"1", u("000000 ") + QString(32, QLatin1Char(' ')) + u("d"), u("   uu")},
    };
    for (const Caso &c : casos) {
        QString l1 = u("abc"), l2 = u("de"), t;
        EXPECT_TRUE(Codifica008MARC(u(c.fijos), QString(), l1, l2, t)) << c.fijos;
        EXPECT_EQ(t, c.texto008) << c.fijos;
        EXPECT_EQ(l1 + l2, c.lider) << c.fijos;
    }
}

// The export's coding: the same 008 where every digit names an item, fill characters where
// one names none, and leader/05-07 always valid: the coded status, type and level when they
// are MARC 21 codes, the material type's kind of record and level over the coded ones.
TEST(Codifica008MARC21, RellenoYLiderValido)
{
    const QString fijos = kFijosCompletos;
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
        {"completo", fijos, 1, "nam", " a", completo},
        {"mapa", fijos, 3, "nem", " a", completo},
        {"recurso continuo", fijos, 15, "nas", " a", completo},
        {"analitica", fijos, 16, "naa", " a", completo},
        {"archivo de computadora codificado", u("53322") + fijos.mid(5), 1, "nmm", " a", completo},
        {"sin codigos de lider", u("00000") + fijos.mid(5), 9, "njm", "uu", completo},
        {"estado y nivel en blanco", u("11111") + fijos.mid(5), 14, "nam", "z ", completo},
        {"fallas en el 008", fijos.left(5) + u("9") + fijos.mid(6, 43) + u("8") + fijos.mid(50, 6) + u("9") + u("9"), 1,
         "nam", " a",
         completo.left(6) + u("|") + completo.mid(7, 24) + u("|") + completo.mid(32, 6) + u("||")},
        {"vacio", QString(), 4, "ngm", "uu", u("190907") + QString(34, QLatin1Char(' '))},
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
