// The report's result in memory: paging under a filter, the one-key sort kept across
// filters, and every filter expression and sort compared with what PostgreSQL gives for the
// same question on the same rows.
#include "support/base_datos_prueba.h"

#include "core/conexion.h"
#include "reports/rs_reporte.h"

#include <QDate>

using namespace q9;
using namespace q9::reports;

namespace {

// Rows of every kind the filter meets: mixed case, accents, an apostrophe, a percent sign,
// Nulls in every column, timestamps with a time of day.
const char *const Semilla = R"(
CREATE TABLE public.prueba_rs (id int PRIMARY KEY, titulo text, n numeric, f timestamp, d date, b boolean);
INSERT INTO public.prueba_rs
SELECT i,
       CASE WHEN i % 13 = 0 THEN NULL
            ELSE (ARRAY['Árbol','abc','ABC','Zapato','niño','Niña','O''Brien','el 50%','casa','Casa grande',
                        'éxito','Éxito','zorro','Ábaco','aBcD'])[1 + i % 15] END,
       CASE WHEN i % 11 = 0 THEN NULL ELSE (i * 7 % 23) - 3 + (i % 2) * 0.5 END,
       CASE WHEN i % 17 = 0 THEN NULL ELSE timestamp '2026-03-01 00:00' + (i % 9) * interval '1 day'
                                                                      + (i % 5) * interval '3 hours 7 minutes' END,
       CASE WHEN i % 19 = 0 THEN NULL ELSE date '2026-02-25' + (i % 12) END,
       CASE WHEN i % 7 = 0 THEN NULL ELSE i % 3 = 0 END
FROM generate_series(1, 90) i;
)";

const char *const Consulta = "SELECT id, titulo AS \"Titulo\", n, f, d, b FROM public.prueba_rs ORDER BY id";

class RsReporte : public pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        SembrarUnaVezPorSuite([this] { Sql(QString::fromUtf8(Semilla)); });
    }

    static RecordsetReporte Abrir(const QString &sql = QString::fromUtf8(Consulta))
    {
        long cuenta = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
        EXPECT_TRUE(rs.valido()) << qPrintable(error);
        return RecordsetReporte(rs);
    }

    static QList<int> Ids(const RecordsetReporte &rs)
    {
        QList<int> r;
        for (int i = 0; i < rs.RecordCount(); ++i)
            r << rs.Valor(i, 0).toInt();
        return r;
    }

    static QList<int> IdsServidor(const QString &sql)
    {
        long cuenta = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
        EXPECT_TRUE(rs.valido()) << qPrintable(error) << qPrintable(sql);
        QList<int> r;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            r << rs.Campo(0).toInt();
        return r;
    }
};

QString Dia(int anio, int mes, int dia) { return QDate(anio, mes, dia).toString(FormatoFechaFiltro()); }

// The same question as a filter expression and as PostgreSQL's WHERE clause.
struct CasoFiltro {
    const char *nombre;
    QString filtro;
    QString donde;
};

class FiltroComoServidor : public RsReporte, public ::testing::WithParamInterface<CasoFiltro> {};

#define TI "lower(titulo COLLATE \"es-MX-x-icu\")"

const CasoFiltro CasosFiltro[] = {
    {"ContieneTexto", "[Titulo] LIKE '%abc%'", "strpos(" TI ", 'abc') > 0"},
    {"ContieneMayusculas", "[Titulo] LIKE '%ÁRB%'", "strpos(" TI ", 'árb') > 0"},
    {"TextoExacto", "[Titulo] LIKE 'abc'", TI " = 'abc'"},
    {"EmpiezaCon", "[Titulo] LIKE 'ca%'", "starts_with(" TI ", 'ca')"},
    {"TerminaCon", "[Titulo] LIKE '%o'", "right(" TI ", 1) = 'o'"},
    {"PorcientoLiteral", "[Titulo] LIKE '%50%%'", "strpos(" TI ", '50%') > 0"},
    {"Apostrofo", "[Titulo] LIKE '%o''b%'", "strpos(" TI ", 'o''b') > 0"},
    {"IgualSinMayusculas", "[Titulo] = 'CASA'", TI " = 'casa'"},
    {"DistintoTexto", "[Titulo] <> 'casa'", TI " <> 'casa'"},
    {"MayorTexto", "[Titulo] > 'm'", TI " > 'm'"},
    {"NumeroIgual", "[n] = 4.5", "n = 4.5"},
    {"NumeroMayor", "[n] > 10", "n > 10"},
    {"NumeroMenor", "[n] < 0", "n < 0"},
    {"NumeroDiferente", "[n] <> 5", "n <> 5"},
    {"NumeroMenorIgual", "[n] <= 3", "n <= 3"},
    {"Falso", "[b] = 0", "b = false"},
    {"Verdadero", "[b] = 1", "b = true"},
    {"FechaIgual", "[d] = #" + Dia(2026, 3, 1) + "#", "d = date '2026-03-01'"},
    {"FechaRango", "([d] >= #" + Dia(2026, 2, 27) + "# AND [d] <= #" + Dia(2026, 3, 3) + "#)",
     "d BETWEEN date '2026-02-27' AND date '2026-03-03'"},
    {"DiaDeFechaHora", "[f] = #" + Dia(2026, 3, 4) + "#", "f::date = date '2026-03-04'"},
    {"RangoDeFechaHora", "([f] >= #" + Dia(2026, 3, 2) + "# AND [f] <= #" + Dia(2026, 3, 5) + "#)",
     "f::date BETWEEN date '2026-03-02' AND date '2026-03-05'"},
    {"Nulo", "[Titulo] = Null", "titulo IS NULL"},
    {"NoNulo", "[n] <> Null", "n IS NOT NULL"},
    {"Y", "[n] > 2 AND [b] = 1", "n > 2 AND b"},
    {"O", "[Titulo] LIKE '%a%' OR [n] < 3", "strpos(" TI ", 'a') > 0 OR n < 3"},
    {"YAntesQueO", "[n] > 15 OR [b] = 1 AND [Titulo] LIKE 'c%'", "n > 15 OR (b AND starts_with(" TI ", 'c'))"},
    {"Parentesis", "([n] > 15 OR [b] = 1) AND [Titulo] LIKE 'c%'", "(n > 15 OR b) AND starts_with(" TI ", 'c')"},
    {"NombreSinCorchetes", "titulo like '%ñ%' and N >= 1", "strpos(" TI ", 'ñ') > 0 AND n >= 1"},
};

INSTANTIATE_TEST_SUITE_P(Expresiones, FiltroComoServidor, ::testing::ValuesIn(CasosFiltro),
                         [](const auto &i) { return std::string(i.param.nombre); });

TEST_P(FiltroComoServidor, DejaLasMismasFilas)
{
    const CasoFiltro &c = GetParam();
    RecordsetReporte rs = Abrir();
    QString error;
    ASSERT_TRUE(rs.setFilter(c.filtro, error)) << qPrintable(error);
    const QList<int> esperado =
        IdsServidor("SELECT id FROM public.prueba_rs WHERE " + c.donde + " ORDER BY id");
    EXPECT_FALSE(esperado.isEmpty()) << "the case must select something";
    EXPECT_EQ(Ids(rs), esperado);
    EXPECT_EQ(rs.RecordCount(), esperado.size());
}

// Each column sorted both ways, with Null first ascending and equal keys in the query's order.
struct CasoOrden {
    const char *nombre;
    const char *columna;
    const char *clave;  // PostgreSQL's sort key
};

class OrdenComoServidor : public RsReporte, public ::testing::WithParamInterface<CasoOrden> {};

const CasoOrden CasosOrden[] = {
    {"Texto", "Titulo", TI},
    {"Numero", "n", "n"},
    {"FechaHora", "f", "f"},
    {"Fecha", "d", "d"},
    {"Booleano", "b", "b"},
};

INSTANTIATE_TEST_SUITE_P(Columnas, OrdenComoServidor, ::testing::ValuesIn(CasosOrden),
                         [](const auto &i) { return std::string(i.param.nombre); });

TEST_P(OrdenComoServidor, OrdenaAmbosSentidos)
{
    const CasoOrden &c = GetParam();
    RecordsetReporte rs = Abrir();
    QString error;
    const QString clave = QString::fromUtf8(c.clave);
    ASSERT_TRUE(rs.setSort(QStringLiteral("[%1] ASC").arg(c.columna), error)) << qPrintable(error);
    EXPECT_EQ(Ids(rs), IdsServidor("SELECT id FROM public.prueba_rs ORDER BY " + clave + " ASC NULLS FIRST, id"));
    ASSERT_TRUE(rs.setSort(QStringLiteral("[%1] DESC").arg(c.columna), error)) << qPrintable(error);
    EXPECT_EQ(Ids(rs), IdsServidor("SELECT id FROM public.prueba_rs ORDER BY " + clave + " DESC NULLS LAST, id"));
}

TEST_F(RsReporte, ElOrdenSeMantieneAlFiltrarYAlQuitarElFiltro)
{
    RecordsetReporte rs = Abrir();
    QString error;
    ASSERT_TRUE(rs.setFilter(QStringLiteral("[n] > 5"), error));
    ASSERT_TRUE(rs.setSort(QStringLiteral("[n] DESC"), error));
    EXPECT_EQ(Ids(rs), IdsServidor("SELECT id FROM public.prueba_rs WHERE n > 5 ORDER BY n DESC, id"));
    ASSERT_TRUE(rs.setFilter(QStringLiteral("[b] = 1"), error));
    EXPECT_EQ(Ids(rs), IdsServidor("SELECT id FROM public.prueba_rs WHERE b ORDER BY n DESC NULLS LAST, id"));
    ASSERT_TRUE(rs.setFilter(QString(), error));
    EXPECT_FALSE(rs.Filtrado());
    EXPECT_EQ(Ids(rs), IdsServidor("SELECT id FROM public.prueba_rs ORDER BY n DESC NULLS LAST, id"));
    ASSERT_TRUE(rs.setSort(QString(), error));
    EXPECT_EQ(Ids(rs), IdsServidor("SELECT id FROM public.prueba_rs ORDER BY id"));
}

// Expressions the result cannot use: the error number tells an unknown column from the rest,
// and the filter in force stays.
TEST_F(RsReporte, ExpresionesRechazadasDejanElFiltroAnterior)
{
    RecordsetReporte rs = Abrir();
    QString error;
    ASSERT_TRUE(rs.setFilter(QStringLiteral("[n] > 10"), error));
    const QList<int> antes = Ids(rs);
    const struct {
        const char *expresion;
        int numero;
    } casos[] = {
        {"[Autor] LIKE '%a%'", ErrorCampoInexistente},
        {"[n] > 1 AND [Nada] = 2", ErrorCampoInexistente},
        {"[Titulo] LIKE 'O'Brien'", ErrorArgumento},  // the apostrophe as typed
        {"[n] = abc", ErrorArgumento},
        {"[n] = 'x'", ErrorArgumento},
        {"[n] = 1,2.3.4", ErrorArgumento},
        {"[d] = #31/02/2026#", ErrorArgumento},
        {"([n] > 1", ErrorArgumento},
        {"[n] > 1 AND", ErrorArgumento},
        {"[n] LIKE 5", ErrorArgumento},
        {"[n] > 1 [b] = 1", ErrorArgumento},
        {"[Titulo", ErrorArgumento},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.expresion);
        EXPECT_FALSE(rs.setFilter(QString::fromUtf8(c.expresion), error));
        EXPECT_EQ(rs.NumeroError(), c.numero);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(rs.Filter(), QStringLiteral("[n] > 10"));
        EXPECT_EQ(Ids(rs), antes);
    }
    EXPECT_FALSE(rs.setSort(QStringLiteral("[Autor] ASC"), error));
    EXPECT_EQ(rs.NumeroError(), ErrorCampoInexistente);
    EXPECT_EQ(Ids(rs), antes);
}

TEST_F(RsReporte, PaginasBajoElFiltro)
{
    RecordsetReporte rs = Abrir(QStringLiteral("SELECT n FROM generate_series(1, 250) n"));
    rs.setPageSize(100);
    EXPECT_EQ(rs.RecordCount(), 250);
    EXPECT_EQ(rs.PageCount(), 3);
    rs.setAbsolutePage(3);
    EXPECT_EQ(rs.AbsolutePage(), 3);
    EXPECT_EQ(rs.Valor(rs.AbsolutePosition(), 0).toInt(), 201);
    // Reading past the short last page leaves the recordset at its end.
    while (!rs.Eof())
        rs.MoveNext();
    EXPECT_EQ(rs.AbsolutePage(), -3);

    QString error;
    ASSERT_TRUE(rs.setFilter(QStringLiteral("[n] <= 100"), error));
    EXPECT_EQ(rs.RecordCount(), 100);
    EXPECT_EQ(rs.PageCount(), 1);
    EXPECT_EQ(rs.AbsolutePage(), 1);
    ASSERT_TRUE(rs.setFilter(QStringLiteral("[n] > 1000"), error));
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(rs.PageCount(), 0);
    EXPECT_EQ(rs.AbsolutePage(), -3);
    EXPECT_EQ(rs.Datos().RecordCount(), 250);
}

}  // namespace
