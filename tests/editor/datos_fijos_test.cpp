// The DatosFijos codec: reading the 58 characters into list positions and texts, and
// writing them back.
#include "editor/datos_fijos.h"

#include "support/qt_gtest.h"

#include <gtest/gtest.h>

namespace q9::pruebas {
namespace {

using namespace editor;

/// A 58-character text with `digito` at 1-based `posicion` and blanks elsewhere.
QString ConDigito(int posicion, QChar digito)
{
    // The position must lie between 1 and the length of the text; position 50, for example, fills
    // index 49.
    QString s(LargoDatosFijos, QLatin1Char(' '));
    s[posicion - 1] = digito;
    return s;
}

// Gives the list position chosen for the field with that control name, or -1 when nothing is
// selected.
int Seleccion(const ValoresDatosFijos &v, const char *control)
{
    return v.seleccion[size_t(IndiceCampo(QString::fromLatin1(control)))];
}

// No selection gives an empty text, since -1 cannot index the items.
QString TextoSeleccionado(const ValoresDatosFijos &v, const char *control)
{
    const int i = IndiceCampo(QString::fromLatin1(control));
    const int s = v.seleccion[size_t(i)];
    return s < 0 ? QString() : CamposCodificados()[size_t(i)].items[s];
}

TEST(DatosFijos, ListasEnElOrdenDelTextoConSusCuentas)
{
    // The gap from 7 to 43 holds the two dates, the place and the illustrations, and 54 to 56 the
    // language. Those are texts, not coded lists.
    const int posiciones[] = {1, 2, 3, 4, 5, 6, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 57, 58};
    // Runs parallel to the positions above. Some lists have more than nine items, more than a
    // single digit can code.
    const int cuentas[] = {5, 3, 3, 5, 4, 7, 10, 12, 16, 12, 3, 3, 3, 3, 3, 6, 4, 8};
    for (int i = 0; i < NumCamposCodificados; ++i) {
        EXPECT_EQ(CamposCodificados()[size_t(i)].posicion, posiciones[i]) << i;
        EXPECT_EQ(CamposCodificados()[size_t(i)].items.size(), cuentas[i]) << i;
        EXPECT_EQ(CamposCodificados()[size_t(i)].items[0], QStringLiteral("    ) Ninguno"));
    }
    EXPECT_EQ(CamposCodificados()[5].items[6], QStringLiteral("s  ) Fecha "));
}

struct CasoLectura {
    const char *nombre;
    QString datos;
    const char *control;
    int esperado;  // list position, -1 for none
};

class LecturaDatosFijos : public ::testing::TestWithParam<CasoLectura> {};

// Digit n selects list position n - 1. Zero, a letter, a digit past the end of the list or a
// missing position all read as -1.
TEST_P(LecturaDatosFijos, SeleccionaLaPosicionDelDigito)
{
    EXPECT_EQ(Seleccion(DecodificaDatosFijos(GetParam().datos), GetParam().control), GetParam().esperado);
}

// The modifi list has four items, so 4 gives position 3 and 5 gives none. "11111" ends long before
// position 58, where fue_cat is read. The names become test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, LecturaDatosFijos,
    ::testing::Values(CasoLectura{"indice_dos", ConDigito(50, QLatin1Char('2')), "ind_ind", 1},
                      CasoLectura{"modificado_solo_hasta_cuatro", ConDigito(57, QLatin1Char('5')), "modifi", -1},
                      CasoLectura{"modificado_cuatro", ConDigito(57, QLatin1Char('4')), "modifi", 3},
                      CasoLectura{"catalogacion_fuera_de_lista", ConDigito(5, QLatin1Char('9')), "Cat_des", -1},
                      CasoLectura{"letra_es_ninguno", ConDigito(1, QLatin1Char('a')), "Edo_Reg", -1},
                      CasoLectura{"cero_es_ninguno", ConDigito(44, QLatin1Char('0')), "niv_int", -1},
                      CasoLectura{"posicion_ausente", QStringLiteral("11111"), "fue_cat", -1},
                      CasoLectura{"nueve_de_diez", ConDigito(44, QLatin1Char('9')), "niv_int", 8}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST(DatosFijos, UnDigitoFueraDeSuListaNoDetieneLaLectura)
{
    // Edo_Reg has five items, so 6 is out of its list. The valid digits at positions 2 and 58 show
    // that reading goes on to the very end.
    QString s = ConDigito(1, QLatin1Char('6'));
    s[1] = QLatin1Char('2');
    s[57] = QLatin1Char('3');
    const ValoresDatosFijos v = DecodificaDatosFijos(s);
    EXPECT_EQ(Seleccion(v, "Edo_Reg"), -1);
    EXPECT_EQ(Seleccion(v, "Tip_Reg"), 1);
    EXPECT_EQ(Seleccion(v, "fue_cat"), 2);
}

TEST(DatosFijos, TextoDe57ConPrefijoAntiguoGanaLaPosicionSeis)
{
    // "32011" then the dates: position 6 did not exist yet, it reads as "7".
    QString s = QStringLiteral("32011") + AjustaTexto(QStringLiteral("2001"), 15) + AjustaTexto(QString(), 15)
                + QStringLiteral("mx ") + QStringLiteral("ab  ") + QStringLiteral("1234123412") + QStringLiteral("spa")
                + QStringLiteral("23");
    // The length is what marks the old layout; one character more or less here would test
    // something else.
    ASSERT_EQ(s.size(), 57);
    const ValoresDatosFijos v = DecodificaDatosFijos(s);
    // The supplied 7 selects the seventh item, position 6. Everything after it moves one place to
    // the right, which the checks below follow down to the last digit.
    EXPECT_EQ(TextoSeleccionado(v, "Tip_fec"), QStringLiteral("s  ) Fecha "));
    EXPECT_EQ(v.fecha1, QStringLiteral("2001"));
    EXPECT_EQ(v.lug_pub, QStringLiteral("mx"));
    EXPECT_EQ(v.ilustra, QStringLiteral("ab"));
    EXPECT_EQ(v.lengua, QStringLiteral("spa"));
    EXPECT_EQ(Seleccion(v, "modifi"), 1);
    EXPECT_EQ(Seleccion(v, "fue_cat"), 2);
}

TEST(DatosFijos, VacioEscribeCeroEnCadaPosicionCodificada)
{
    // Decoding an empty text selects nothing, and a field without selection is written as 0, not
    // as a blank.
    const QString s = CodificaDatosFijos(DecodificaDatosFijos(QString()));
    ASSERT_EQ(s.size(), LargoDatosFijos);
    for (const CampoCodificado &c : CamposCodificados())
        EXPECT_EQ(s[c.posicion - 1], QLatin1Char('0')) << c.control.toStdString();
    EXPECT_EQ(s.mid(6, 37).trimmed(), QString());
}

TEST(DatosFijos, IdaYVueltaConservaCadaPosicion)
{
    // Every digit is nonzero and within its list, for instance 5 of 5 and 8 of 8. One outside its
    // list would read as none and come back as 0, breaking the comparison.
    const QString s = QStringLiteral("523437") + AjustaTexto(QStringLiteral("1999"), 15)
                      + AjustaTexto(QStringLiteral("2005"), 15) + QStringLiteral("mx ") + QStringLiteral("abcd")
                      + QStringLiteral("9983322336") + QStringLiteral("spa") + QStringLiteral("48");
    ASSERT_EQ(s.size(), LargoDatosFijos);
    EXPECT_EQ(CodificaDatosFijos(DecodificaDatosFijos(s)), s);
}

TEST(DatosFijos, FechasComoSeEscribieronYCodigosRecortados)
{
    ValoresDatosFijos v;
    // Dates keep their leading blanks and are only padded or cut to 15 characters. The codes are
    // trimmed first and then fitted to their width, so "  m " becomes "m  ".
    v.fecha1 = QStringLiteral(" 20");
    v.fecha2 = QStringLiteral("12345678901234567890");
    v.lug_pub = QStringLiteral("  m ");
    v.ilustra = QStringLiteral("abcde");
    v.lengua = QStringLiteral(" e");
    const QString s = CodificaDatosFijos(v);
    EXPECT_EQ(s.mid(6, 15), QStringLiteral(" 20            "));
    EXPECT_EQ(s.mid(21, 15), QStringLiteral("123456789012345"));
    EXPECT_EQ(s.mid(36, 3), QStringLiteral("m  "));
    EXPECT_EQ(s.mid(39, 4), QStringLiteral("abcd"));
    EXPECT_EQ(s.mid(53, 3), QStringLiteral("e  "));
}

TEST(DatosFijos, DecimoElementoEscribeUnoYSeSenala)
{
    ValoresDatosFijos v;
    // Position 9 would need the number 10, which does not fit in one character, so 1 is written
    // and the control is reported. Position 8 still fits, as 9.
    v.seleccion[size_t(IndiceCampo(QStringLiteral("pub_gub")))] = 9;  // "s ) Estatal, provincial, territorial"
    v.seleccion[size_t(IndiceCampo(QStringLiteral("niv_int")))] = 8;  // ninth item, still coded
    QStringList excedidos;
    // The list of exceeded controls is an optional argument; the other tests here encode without
    // it.
    const QString s = CodificaDatosFijos(v, &excedidos);
    EXPECT_EQ(s[46], QLatin1Char('1'));
    EXPECT_EQ(s[43], QLatin1Char('9'));
    EXPECT_EQ(excedidos, QStringList{QStringLiteral("pub_gub")});
    // Read back, it is the first item.
    EXPECT_EQ(Seleccion(DecodificaDatosFijos(s), "pub_gub"), 0);
}

}  // namespace
}  // namespace q9::pruebas
