// Typed text finds what the index run stored from the same text, however each side wrote
// its accents: grave vowels in either case, decomposed accents, letters with a compatible
// form. Both roads of the run (whole collection, one record) store the same words.
#include "fixture_busqueda.h"

#include "core/conexion.h"
#include "search/busqueda_sql.h"

#include <algorithm>

namespace q9::pruebas {
namespace {

using namespace search;

class BusquedaPalabrasTexto : public BusquedaBD {
protected:
    void Sembrar() override
    {
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.ejemplares; DELETE FROM "
                           "analisis.crossref; DELETE FROM analisis.fichas;"));
        Ficha(201, 1, 1, 1, QStringLiteral("Città aperta"), QStringLiteral("Rossellini, R."));
        Ficha(202, 2, 1, 1, QStringLiteral("À la recherche"), QStringLiteral("Proust, M."));
        Ficha(203, 3, 1, 1, QStringLiteral("Cancio\u0301n de cuna"), QStringLiteral("Ruiz, Eva"));
        Ficha(204, 4, 1, 1, QStringLiteral("İstanbul"), QStringLiteral("Pamuk, O."));
        Ficha(205, 5, 1, 1, QStringLiteral("\u212Aelvin"), QStringLiteral("Thomson, W."));
        Ficha(206, 6, 1, 1, QStringLiteral("i\u0307zmir"), QStringLiteral("Kemal, Y."));
    }

    // The records the window's word search finds for `tecleado`, by record id.
    QList<int> Encuentra(const QString &tecleado, int campo, bool exacta, bool conjuntos = true)
    {
        FiltrosBusqueda f;
        f.palabraExacta = exacta;
        f.conjuntosPalabras = conjuntos;
        const QString sql = SQLBusquedaPalabras(NormalizaExpresion(tecleado), campo, f);
        long n = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrs(sql, n, error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(sql) << "\n" << qPrintable(error);
        QList<int> ids;
        for (; rs.valido() && !rs.Eof(); rs.MoveNext())
            ids << rs.Campo(QStringLiteral("idficha")).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // By the whole run, or by the one-record road alone: nothing is then left of the
    // whole run's words.
    void IndexarPor(bool acervo, std::initializer_list<int> ids)
    {
        if (acervo) {
            Indexar();
            return;
        }
        Sql(QStringLiteral("TRUNCATE indizados.palabras"));
        for (int id : ids)
            IndexarFicha(id);
    }

    void IndexarFicha(int idficha)
    {
        indice::CorridaIndizado corrida;
        corrida.UsuarioLogin = Servidor().usuario;
        corrida.elIDFicha = idficha;
        ASSERT_TRUE(corrida.main_indices()) << qPrintable(corrida.Error());
    }
};

TEST_F(BusquedaPalabrasTexto, AcentosDeCualquierFormaSeEncuentran)
{
    const struct {
        const char *tecleado;
        int idficha;
    } casos[] = {
        {"città", 201},   {"Città", 201},         {"à la recherche", 202}, {"canción", 203},
        {"cancion", 203}, {"Cancio\u0301n", 203}, {"İstanbul", 204},       {"kelvin", 205},
        {"i\u0307zmir", 206},
    };
    for (bool acervo : {true, false}) {
        IndexarPor(acervo, {201, 202, 203, 204, 205, 206});
        // From the records' word sets, and from the word rows (a database without the sets).
        for (const auto &c : casos)
            for (int campo : {0, 2})
                for (bool exacta : {true, false})
                    for (bool conjuntos : {true, false})
                        EXPECT_EQ(Encuentra(QString::fromUtf8(c.tecleado), campo, exacta, conjuntos),
                                  QList<int>{c.idficha})
                            << (acervo ? "acervo / " : "ficha / ") << c.tecleado << " / campo " << campo
                            << (exacta ? " exacta" : " prefijo") << (conjuntos ? "" : " / filas");
    }
}

// Words of any script are found as they were catalogued, in any letter case, by both
// roads of the run (the one-record road is the save's).
class PalabrasDeOtrasEscrituras : public BusquedaPalabrasTexto {
protected:
    void Sembrar() override
    {
        BusquedaPalabrasTexto::Sembrar();
        Ficha(207, 7, 1, 1, QStringLiteral("Ελληνικά κείμενα"), QStringLiteral("Καζαντζάκης, Νίκος"));
        Ficha(208, 8, 1, 1, QStringLiteral("Русский язык"), QStringLiteral("Толстой, Лев"));
        Ficha(209, 9, 1, 1, QStringLiteral("Crème brûlée à São Paulo"), QStringLiteral("Müller, Jürgen"));
        Ficha(210, 10, 1, 1, QStringLiteral("DIE GROẞE Àrea"), QStringLiteral("Èze, Ôscar"));
    }
};

TEST_F(PalabrasDeOtrasEscrituras, SeEncuentranComoSeCatalogaron)
{
    const struct {
        const char *tecleado;
        int idficha;
    } casos[] = {
        {"Ελληνικά", 207}, {"ελληνικά", 207}, {"ΕΛΛΗΝΙΚΆ", 207},   {"κείμενα", 207}, {"Καζαντζάκης", 207},
        {"Νίκος", 207},    {"Русский", 208},  {"русский язык", 208}, {"Толстой", 208}, {"Лев", 208},
        {"Crème", 209},    {"brûlée", 209},   {"São", 209},        {"Müller", 209},  {"Jürgen", 209},
        {"GROẞE", 210},    {"große", 210},    {"Àrea", 210},       {"àrea", 210},    {"Èze", 210},
        {"Ôscar", 210},
    };
    for (bool acervo : {true, false}) {
        IndexarPor(acervo, {207, 208, 209, 210});
        for (const auto &c : casos)
            for (int campo : {0, 2, 3})
                for (bool exacta : {true, false})
                    for (bool conjuntos : {true, false}) {
                        // Titles (2) hold the first words, authors (3) the others.
                        const QString w = QString::fromUtf8(c.tecleado);
                        const bool autor = w.contains(QStringLiteral("Καζ")) || w.contains(QStringLiteral("Νίκ"))
                                           || w.contains(QStringLiteral("Тол")) || w.contains(QStringLiteral("Лев"))
                                           || w.contains(QStringLiteral("Mü")) || w.contains(QStringLiteral("Jü"))
                                           || w.contains(QStringLiteral("ze")) || w.contains(QStringLiteral("Ôs"));
                        const QList<int> esperado =
                            campo == 0 || (campo == 3) == autor ? QList<int>{c.idficha} : QList<int>{};
                        EXPECT_EQ(Encuentra(w, campo, exacta, conjuntos), esperado)
                            << (acervo ? "acervo / " : "ficha / ") << c.tecleado << " / campo " << campo
                            << (exacta ? " exacta" : " prefijo") << (conjuntos ? "" : " / filas");
                    }
    }
    // A database indexed before kept a capital grave vowel: typed as catalogued, still found.
    Sql(QStringLiteral("UPDATE indizados.palabras SET palabra = 'ÀREA' WHERE palabra = 'AREA'"));
    for (bool conjuntos : {true, false}) {
        EXPECT_EQ(Encuentra(QStringLiteral("Àrea"), 0, true, conjuntos), QList<int>{210}) << conjuntos;
        EXPECT_EQ(Encuentra(QStringLiteral("Àre"), 2, false, conjuntos), QList<int>{210}) << conjuntos;
    }
}

// A word of NUL characters only is the empty word: every record in prefix mode, none in
// exact mode, and never a server error.
TEST_F(BusquedaPalabrasTexto, PalabraDeNulosEsLaPalabraVacia)
{
    Indexar();
    const QString nulos(2, QChar(0));
    for (int campo : {0, 2}) {
        EXPECT_EQ(Encuentra(nulos, campo, false), (QList<int>{201, 202, 203, 204, 205, 206})) << campo;
        EXPECT_EQ(Encuentra(nulos, campo, true), QList<int>{}) << campo;
        EXPECT_EQ(Encuentra(QStringLiteral("cuna ") + nulos, campo, false), QList<int>{203}) << campo;
    }
}

}  // namespace
}  // namespace q9::pruebas
