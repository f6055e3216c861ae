// Every statement builder of the search window, under every filter the window can set and
// with odd typed text, gives SQL that the server runs.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/conexion.h"
#include "search/busqueda_sql.h"

#include <QRegularExpression>

namespace q9::pruebas {
namespace {

using namespace search;

// Each test runs against the prepared database with one record added. Corre sends a statement and
// looks only at whether the server took it; the rows that come back are never compared.
class SentenciasServidor : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so
        // without this check the INSERT would still be sent to whatever state the base left
        // behind.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The id 9101 is passed again to SQLListaFlujo further down, so the two must change
        // together.
        Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo, "
                           "clasificacion) VALUES (9101, 1, 1, 2, 'Casa roja', 'QA 76')"));
    }

    // Runs `sql` (skipped when the builder gave nothing) and reports what it was built from.
    // `admitido` is the one server error the search's own box is there for.
    void Corre(const QString &sql, const QString &origen, const QString &admitido = {})
    {
        // An empty statement counts as a pass, so these tests say nothing about which texts a
        // builder turns down.
        if (sql.isEmpty())
            return;
        long n = 0;
        QString error;
        core::ExecuteSQLrs(sql, n, error);
        // UltimoSQLSTATE takes no argument and tells of the last statement run, so it is read
        // before anything else goes to the server. With `admitido` left empty, whatever error
        // comes back fails the test.
        if (!admitido.isEmpty() && core::UltimoSQLSTATE() == admitido)
            return;
        EXPECT_TRUE(error.isEmpty()) << qPrintable(origen) << "\n" << qPrintable(sql) << "\n" << qPrintable(error);
    }
};

// A filter's position in this list is the number shown as "filtros N" in a failure and the
// parameter of the combined search's tests, so a new entry belongs at the end if the old numbers
// are to keep their meaning.
QList<FiltrosBusqueda> Filtros()
{
    QList<FiltrosBusqueda> l;
    l << FiltrosBusqueda{};
    l << FiltrosBusqueda{2, 2, QStringLiteral("1 - Central"), false, false};
    l << FiltrosBusqueda{16, 2, QStringLiteral("1 - Central"), true, true};
    l << FiltrosBusqueda{0, 3, QStringLiteral("x - Sin número"), true, false};
    l << FiltrosBusqueda{3, -1, QString(), false, true};
    l << FiltrosBusqueda{0, 1, QStringLiteral("Cualquier biblioteca"), true, true};
    // A database indexed before the records' word sets: the word rows are read.
    l << FiltrosBusqueda{2, 2, QStringLiteral("1 - Central"), true, false, false};
    l << FiltrosBusqueda{0, 0, QString(), false, true, false};
    return l;
}

const QStringList &Textos()
{
    // The texts carry what can break a statement: quotes, backslashes, LIKE wildcards, text-search
    // operators, NUL characters and numbers of odd form. Of the large ones, 9999999999 is past the
    // 32-bit limit of 2147483647 but fits in 64 bits, while 99999999999999999999 fits in neither.
    static const QStringList t{
        QStringLiteral("casa"),
        QStringLiteral("  Casa   ROJA "),
        QStringLiteral("O'Brien"),
        QStringLiteral("C:\\temas"),
        QStringLiteral("50%"),
        QStringLiteral("a_b"),
        QStringLiteral("'; DELETE FROM analisis.fichas; --"),
        QStringLiteral("Ñandú canción"),
        QStringLiteral("Città À"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("x ") + QChar(0),
        QStringLiteral("a & b | !c"),
        QStringLiteral("x:* (y) <-> z"),
        QStringLiteral("\\"),
        QStringLiteral("'"),
        QStringLiteral("\"fichas:x\""),
        QStringLiteral("qa 76"),
        QStringLiteral("970-10-1234-5"),
        QString(45, QLatin1Char('w')),
        QStringLiteral("Ωmega \U0001F600"),
        QStringLiteral("tab\tcr\r\nlf"),
        QStringLiteral("5"),
        QStringLiteral("99999999999999999999"),
        QStringLiteral("-3"),
        QStringLiteral("1e3"),
        QStringLiteral("1.5"),
        QStringLiteral("&H10"),
        QStringLiteral("9999999999"),
    };
    return t;
}

TEST_F(SentenciasServidor, BusquedasPorPalabrasYSusRespaldos)
{
    const QList<FiltrosBusqueda> filtros = Filtros();
    for (int fi = 0; fi < filtros.size(); ++fi)
        for (const QString &t : Textos()) {
            // The text and the filter's number go into the message because one test runs thousands
            // of statements, and a failure has to name its inputs.
            const QString origen = t + QStringLiteral(" / filtros ") + QString::number(fi);
            for (int campo = 0; campo <= 10; ++campo)
                Corre(SQLBusquedaPalabras(t, campo, filtros[fi]), origen + QStringLiteral(" / campo ")
                                                                      + QString::number(campo));
            Corre(SQLRespaldoClasificacion(t, filtros[fi]), origen);
            // The two ISBN builders take no filter, so each pass of the outer loop sends them the
            // same texts again.
            Corre(SQLBusquedaISBN(t), origen);
            Corre(SQLRespaldoISBN(t), origen);
        }
}

// The combined search's many forms, one test for each filter, so that each ends well inside
// the time a test is given.
class SentenciasServidorPorFiltro : public SentenciasServidor, public ::testing::WithParamInterface<int> {};

// One filter means 27 texts by 12 values of c1, 4 of c2 (0, 3, 6, 9) and 4 of conector (-1 to 2):
// 5184 calls of the builder.
TEST_P(SentenciasServidorPorFiltro, BusquedaCombinada)
{
    const int fi = GetParam();
    // value() gives a default filter for an index past the end, so a wrong range would repeat
    // filter 0 instead of failing.
    const FiltrosBusqueda filtro = Filtros().value(fi);
    for (const QString &t : Textos())
        for (int c1 = 0; c1 < 12; ++c1)
            for (int c2 = 0; c2 < 12; c2 += 3)
                for (int conector = -1; conector < 3; ++conector)
                    Corre(
                        SQLBusquedaMixta(t, c1, QStringLiteral("roja"), c2, conector, filtro),
                        QStringLiteral("%1 / %2 / %3 / %4 / filtros %5").arg(t).arg(c1).arg(c2).arg(conector).arg(fi));
}

// The end of Range is left out: eight filters give the parameters 0 to 7. Filtros() is called here
// while the tests are being registered, before a fixture exists, so it must not need the database.
INSTANTIATE_TEST_SUITE_P(CadaFiltro, SentenciasServidorPorFiltro, ::testing::Range(0, int(Filtros().size())));

TEST_F(SentenciasServidor, BusquedasAntiguas)
{
    dialogosPrueba().Limpiar();
    for (const QString &t : Textos())
        for (int tipo : {0, 2}) {
            Corre(SQLBusquedaAntigua(t, tipo), t);
            for (int campo = 0; campo <= 10; ++campo) {
                QString columna, etiqueta;
                // Only a campo for which this returns true has a column to search. At most the
                // first five words of the text go into the statement.
                if (CampoDirectoAntiguo(campo, columna, etiqueta))
                    Corre(SQLCamposDirectosText(columna, PalabrasIndice(t).mid(0, 5), tipo), t);
            }
        }
}

TEST_F(SentenciasServidor, NumerosExploracionYListas)
{
    const QList<FiltrosBusqueda> filtros = Filtros();
    for (int fi = 0; fi < filtros.size(); ++fi) {
        // The lists take the filter as ready SQL text, while the number searches and the browse
        // take the structure itself.
        const QString filtro = ChecaFiltrosActivos(filtros[fi]);
        for (const QString &t : Textos() + QStringList{QStringLiteral("LOC:A1"), QStringLiteral("0")}) {
            const QString origen = t + QStringLiteral(" / filtros ") + QString::number(fi);
            RechazoNumero r;
            // A number the server does not take as a record number ("1.5", "1e3") reaches it as
            // typed, and one past its range too: the search's error box and "Número demasiado
            // grande" answer them.
            const bool entero = QRegularExpression(QStringLiteral("^\\s*[+-]?\\d+\\s*$")).match(t).hasMatch();
            for (bool secuencial : {false, true}) {
                // In PostgreSQL 22003 is a number out of range and 22P02 a text that is no number.
                // "-3" matches the pattern, so only 22003 is let through for it; "1.5" does not,
                // so only 22P02 is.
                Corre(SQLBusquedaNumFicha(t, secuencial, filtros[fi], r), origen,
                      entero ? QStringLiteral("22003") : QStringLiteral("22P02"));
                // No server error is admitted here, so the statement has to run for texts such as
                // "1.5" and the twenty nines as well.
                Corre(SQLBusquedaNumAdqui(t, secuencial, filtros[fi], r), origen);
            }
            for (int orden = -1; orden < 6; ++orden)
                Corre(SQLExploraSecuencial(100, orden, t, filtros[fi]), origen);
        }
        for (ListaFlujo l : {ListaFlujo::Pendientes, ListaFlujo::Vantrel, ListaFlujo::RecienCreadas,
                             ListaFlujo::SinEjemplares}) {
            const ConsultaLista c = SQLListaFlujo(l, filtro, 1, 9101, 7);
            Corre(c.Sql(), c.comando);
            // `desde` is joined to another SELECT, so it has to hold the rest of the statement,
            // from FROM on, without leaning on columns named in Sql().
            Corre(QStringLiteral("SELECT count(*) ") + c.desde, c.comando);
        }
    }
    Corre(SQLEstadisticasAcervo(), QStringLiteral("estadisticas"));
}

}  // namespace
}  // namespace q9::pruebas
