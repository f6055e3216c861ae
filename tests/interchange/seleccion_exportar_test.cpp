// The selection of records for export: the typed list and its ranges, the id file, the
// record-number bit sets, and the look-up of numbers one at a time and all at once.
#include "exportacion_prueba.h"

#include "core/conexion.h"
#include "interchange/seleccion_exportar.h"

#include <gtest/gtest.h>

using namespace q9::interchange;
using q9::interchange::sesionInterchange;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// An empty resultado with an empty error is a case of its own: the lone word "abc" yields nothing
// and no message, unlike a refused range, which yields nothing and says why.
struct CasoLista {
    const char *lista;
    const char *resultado;
    const char *error;
};

}  // namespace

TEST(SeleccionExportar, ListasYRangos)
{
    // Items are kept in typed order with their duplicates, so "1,1,1-2" gives 1,1,1,2. A doubled
    // comma is reduced once: "1,,2" becomes "1,2", but "1,,,2" still holds an empty item. Words
    // inside a longer list pass through and are left to the look-up. One bad range empties the
    // whole result, even after good items. The limit is on how many numbers a range spans, not on
    // its upper end: 0-1000000 is refused because it holds 1000001 numbers, while 1-1000000 is
    // accepted.
    const CasoLista casos[] = {
        {"1,2,3-5,8", "1,2,3,4,5,8", ""},
        {"3 - 5", "3,4,5", ""},
        {"7-7", "7", ""},
        {"1,,2", "1,2", ""},
        {"1,2,", "1,2,", ""},
        {"1,,,2", "1,,2", ""},
        {"1,1,1-2", "1,1,1,2", ""},
        {"007", "7", ""},
        {"  12  ", "12", ""},
        {"0", "0", ""},
        {"abc", "", ""},
        {"1,abc,3", "1,abc,3", ""},
        {"3-1", "", "error en limites de rango, el limite inferior es mayor que limite sup. LI:3/ LS:1"},
        {"1,5-3", "", "error en limites de rango, el limite inferior es mayor que limite sup. LI:5/ LS:3"},
        {"2.5-4", "", "el limite inferior debe ser un valor entero: 2.5"},
        {"2,1.5-4", "", "el limite inferior debe ser un valor entero: 1.5"},
        {"4-6.5", "", "el limite superior debe ser un valor entero: 6.5"},
        {"-5", "", "el limite inferior tiene un valor incorrecto: "},
        {"4-x", "", "el limite superior tiene un valor incorrecto: x"},
        {"1-2-3", "", "El numero de elementos para formar los limites del rango es inapropiado, n: 2"},
        {"9,1-2-3", "", "El numero de elementos para formar los limites del rango es inapropiado, n: 2"},
        {"   ", "", "La lista de fichas esta vacia"},
        {"1-1000001", "", "el rango excede el máximo de 1000000 fichas: 1-1000001"},
        {"5,0-1000000", "", "el rango excede el máximo de 1000000 fichas: 0-1000000"},
    };
    for (const CasoLista &c : casos) {
        QString lista = u(c.lista), error;
        EXPECT_EQ(ExpandeListaFichas(lista, error), u(c.resultado)) << c.lista;
        EXPECT_EQ(error, u(c.error)) << c.lista;
        // The list is passed by reference and comes back without outer blanks, in refused cases
        // too.
        EXPECT_EQ(lista, lista.trimmed()) << c.lista;
    }
    // The largest range allowed is built whole.
    QString lista = u("1-1000000"), error;
    // A million numbers are joined by 999999 commas, so counting the commas checks the size
    // without splitting the text.
    const QString todos = ExpandeListaFichas(lista, error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(todos.count(QLatin1Char(',')), 999999);
    EXPECT_TRUE(todos.endsWith(u(",999999,1000000")));
    // A range routine on its own: one number, and its own refusal of a word.
    EXPECT_EQ(ExpandeRangoFichas(u(" 12 "), error), u("12"));
    EXPECT_TRUE(error.isEmpty());
    // The range routine reports a word as an error, whereas the list routine returned nothing for
    // the same "abc" and left its error empty.
    EXPECT_EQ(ExpandeRangoFichas(u("abc"), error), QString());
    EXPECT_EQ(error, u("No hubo rango y el unico valor no era un numero"));
}

TEST(SeleccionExportar, ArchivoDeIds)
{
    ReiniciarSesionInterchange();
    // Lines of one character are lines too, with CR LF, with LF, and with a last line
    // without its end.
    for (const char *texto : {"12345\r\n7\r\n67890", "12345\n7\n67890\n", "12345\r\n7\n67890\r\n"}) {
        // The count taken here is handed to the loading call below, so the two calls go in this
        // order.
        const qint32 n = CuentaIdsArchivo(u(texto));
        EXPECT_EQ(n, 3) << texto;
        EXPECT_EQ(CargaListaIdFichas(u(texto), n), 3) << texto;
        // Slot 0 is an empty string and the ids start at index 1, so the list is always one longer
        // than the ids it holds.
        EXPECT_EQ(sesionInterchange().IdFichasArchivo, (QStringList{QString(), u("12345"), u("7"), u("67890")}));
    }
    // The first nine lines must hold ids above 1; later ones are counted unchecked, and
    // only ids are stored.
    EXPECT_EQ(CuentaIdsArchivo(u("abc\r\n12\r\n")), -10);
    EXPECT_EQ(CuentaIdsArchivo(u("12\r\n1\r\n13\r\n")), -10);
    // The numbers 2 to 10 fill the nine checked lines. The "x" then falls on line ten, where it is
    // counted but not stored, and "20" is line eleven, with no line end.
    QString diez;
    for (int i = 2; i <= 10; ++i)
        diez += QString::number(i) + u("\r\n");
    diez += u("x\r\n20");
    QList<qint32> avances;
    EXPECT_EQ(CuentaIdsArchivo(diez, [&](qint32 n) { avances << n; }), 11);
    // The progress callback runs ten times for eleven lines, one less than the count.
    EXPECT_EQ(avances.size(), 10);
    EXPECT_EQ(CargaListaIdFichas(diez, 11), 10);
    EXPECT_EQ(sesionInterchange().IdFichasArchivo.size(), 11);
    EXPECT_EQ(sesionInterchange().IdFichasArchivo.last(), u("20"));
}

TEST(SeleccionExportar, ConjuntosDeBits)
{
    ReiniciarSesionInterchange();
    SesionInterchange &s = sesionInterchange();
    // A number n lives in byte n / 8, so the highest number needs n / 8 + 1 bytes: 15 fits in two,
    // 16 needs a third. A smaller number afterwards does not shrink the array.
    AjustaBitsFichas(15);
    EXPECT_EQ(s.BitsRangosFichas.size(), 2);
    AjustaBitsFichas(16);
    EXPECT_EQ(s.BitsRangosFichas.size(), 3);
    AjustaBitsFichas(3);
    EXPECT_EQ(s.BitsRangosFichas.size(), 3);
    EXPECT_TRUE(MarcaBitFicha(8));
    EXPECT_TRUE(MarcaBitFicha(0));
    EXPECT_TRUE(MarcaBitFicha(23));
    // Within a byte the lowest bit comes first: 8 is bit 0 of byte 1, 0 is bit 0 of byte 0, and 23
    // is bit 7 of byte 2, hence 0x80.
    EXPECT_EQ(s.BitsRangosFichas, QByteArray("\x01\x01\x80", 3));
    // Three bytes end at 23. Marking outside them returns false and does not grow the array.
    EXPECT_FALSE(MarcaBitFicha(24));
    EXPECT_FALSE(MarcaBitFicha(-1));
    EXPECT_EQ(s.BitsRangosFichas.size(), 3);

    // The count reads BitsFichasMarcadas, not the set marked above, so it is still zero here.
    EXPECT_EQ(CuentaBitsFichas(), 0);
    // The explicit length keeps the zero byte in the middle from ending the data. 0x03 and 0x81
    // have two bits each, which makes four.
    s.BitsFichasMarcadas = QByteArray("\x03\x00\x81", 3);
    EXPECT_EQ(CuentaBitsFichas(), 4);
}

namespace {

class SeleccionBD : public q9::pruebas::ExportacionBD {};

}  // namespace

TEST_F(SeleccionBD, SQLDeLaBiblioteca)
{
    // "C" asks for the count and "L" for the rows. DISTINCT is needed because the join repeats a
    // record for each of its copies. A zero collection or school adds no condition.
    EXPECT_EQ(SQLFichasBiblioteca(u("C"), 5, 1, 51, 0),
              u("SELECT count(DISTINCT f.idficha)::bigint as nfichas FROM analisis.fichas f LEFT JOIN "
                "analisis.ejemplares e ON f.idficha=e.idficha  WHERE f.idbiblioteca=5 AND f.ficha_no >0  AND "
                "((f.idtipomaterial<>15) AND (f.idtipomaterial<>16))  AND  e.idcoleccion=1 AND  e.idescuela=51 "));
    EXPECT_EQ(SQLFichasBiblioteca(u("L"), 5, 0, 0, -1),
              u("SELECT DISTINCT f.idficha, f.ficha_no FROM analisis.fichas f LEFT JOIN analisis.ejemplares e ON "
                "f.idficha=e.idficha  WHERE f.idbiblioteca=5 AND f.ficha_no >0 "));
    struct Caso {
        qint32 coleccion, escuela, tipo;
        qint64 cuenta;
    };
    // Type 0 leaves out types 15 and 16, and -1 does not filter by type: of four records one is of
    // type 15, so 0 gives three. Type 20 gives the same four as -1.
    for (const Caso &c : {Caso{0, 0, 0, 3}, Caso{0, 0, -1, 4}, Caso{0, 0, 15, 1}, Caso{0, 0, 20, 4},
                          Caso{1, 0, -1, 1}, Caso{0, 31, -1, 0}}) {
        EXPECT_EQ(Valor(SQLFichasBiblioteca(u("C"), 5, c.coleccion, c.escuela, c.tipo)).toLongLong(), c.cuenta)
            << c.coleccion << " " << c.escuela << " " << c.tipo;
    }
}

// The whole list in one query gives, item by item, what the look-up of one position gives.
TEST_F(SeleccionBD, BusquedaDeUnaListaEnUnaConsulta)
{
    struct Filtros {
        qint32 biblioteca, tipo, coleccion, escuela;
        bool soloEjemplares;
    };
    // The list mixes a word, an empty item, a repeated number, numbers that find no record and one
    // too large for 32 bits.
    const QString lista = u("1,abc,3,0,99,2,,4,1,7,99999999999");
    for (const Filtros &f : {Filtros{5, -1, 0, 0, false}, Filtros{5, 15, 0, 0, false}, Filtros{5, -1, 1, 51, false},
                             Filtros{5, -1, 0, 0, true}, Filtros{3, 1, 0, 0, false}, Filtros{0, -1, 0, 0, false}}) {
        QStringList uno, todos;
        const qint32 items = static_cast<qint32>(lista.split(QLatin1Char(',')).size());
        for (qint32 k = 1; k <= items; ++k) {
            // The position is passed by reference and may be rewritten, so the loop counter is not
            // handed over directly.
            qint32 posicion = k;
            QString numero;
            const qint32 id = BuscaIdFichaExportar(lista, f.biblioteca, posicion, numero, f.tipo, f.coleccion,
                                                   f.escuela, f.soloEjemplares);
            uno << numero + u("=") + QString::number(id);
        }
        const long long antes = q9::core::ConexionBD().ContadorSentencias();
        const QVector<FichaExportar> r =
            BuscaIdsFichasExportar(lista, f.biblioteca, f.tipo, f.coleccion, f.escuela, f.soloEjemplares);
        EXPECT_LE(q9::core::ConexionBD().ContadorSentencias() - antes, 1);
        for (const FichaExportar &e : r)
            todos << e.numero + u("=") + QString::number(e.idficha);
        if (f.biblioteca == 0) {
            // Without a library the whole-list call returns no entries at all, so there is nothing
            // to compare item by item.
            EXPECT_TRUE(r.isEmpty());
            continue;
        }
        EXPECT_EQ(todos, uno) << f.biblioteca << " " << f.tipo << " " << f.coleccion;
        if (f.biblioteca == 5 && f.tipo == -1 && f.coleccion == 0 && !f.soloEjemplares) {
            // In a list, -2 marks an item that is not a number, the empty one included, and -4 a
            // number with no record found. The repeated 1 is answered twice, in its place.
            EXPECT_EQ(todos.join(u(" ")),
                      u("1=501 abc=-2 3=503 0=-4 99=-4 2=502 =-2 4=504 1=501 7=-4 99999999999=-4"));
        }
    }
    // A single text: a number, or -3.
    qint32 posicion = 0;
    QString numero;
    EXPECT_EQ(BuscaIdFichaExportar(u("abc"), 5, posicion, numero, -1, 0, 0, false), -3);
    EXPECT_EQ(numero, u("abc"));
    // Position 0 comes back as 1.
    EXPECT_EQ(posicion, 1);
    EXPECT_EQ(BuscaIdsFichasExportar(u("abc"), 5, -1, 0, 0, false).value(0).idficha, -3);
    EXPECT_EQ(BuscaIdsFichasExportar(u("3"), 5, -1, 0, 0, false).value(0).idficha, 503);
    // A position past the end is brought back to the last item: 40 in a list of two becomes 2 and
    // finds record 502.
    posicion = 40;
    EXPECT_EQ(BuscaIdFichaExportar(u("1,2"), 5, posicion, numero, -1, 0, 0, false), 502);
    EXPECT_EQ(posicion, 2);
}
