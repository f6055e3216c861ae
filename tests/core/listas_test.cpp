/*
 * Fills combos, lists and list views from SQL run on the test database, then compares the entries,
 * their attached data and the totals with what the queries should give. Most fills are checked on
 * an in-memory list, a real Qt widget or both, since the functions accept either. Error boxes are
 * not shown but collected in `dialogosPrueba()`, so a test reads their number and wording there,
 * and an empty collection means that the fill reported nothing. Several tests refill the same list
 * on purpose, because whether old entries are cleared or kept is part of what they check.
 */
#include "core/clave.h"
#include "core/conexion.h"
#include "core/listas.h"
#include "core/sesion.h"
#include "core/ui/listas_ui.h"
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

using namespace q9::core;
using q9::pruebas::dialogosPrueba;

namespace {

// Also the base of the parameterised fixtures below, which therefore run against the same kind of
// test database.
class ListasTest : public q9::pruebas::BaseDatosPrueba {};

// Pairs each visible text with the value stored under `RolDato`, in display order, so both can be
// checked together.
QList<QPair<QString, QVariant>> entradas(const QComboBox &c)
{
    QList<QPair<QString, QVariant>> l;
    for (int i = 0; i < c.count(); ++i)
        l.append({c.itemText(i), c.itemData(i, RolDato)});
    return l;
}

TEST_F(ListasTest, ComboTablaPrimeraEntradaYDatos)
{
    Sql("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (3, 'Norte'), (7, 'Sur') ON CONFLICT DO "
        "NOTHING");
    // The condition and its value are separate fields that together read `idbiblioteca > 2`, which
    // keeps ids 3 and 7 and leaves out lower ones.
    const ConsultaComboDatos consulta{QStringLiteral("idbiblioteca, nombre"), QStringLiteral("catalogos.bibliotecas"),
                                      QStringLiteral("idbiblioteca >"), QStringLiteral("2"),
                                      QStringLiteral("idbiblioteca")};
    QComboBox combo;
    // A stale entry: the count of three below (the first entry and two rows) holds only if the
    // fill clears the combo.
    combo.addItem(QStringLiteral("vieja"));
    ASSERT_TRUE(LlenarComboTabla(consulta, &combo));
    const auto l = entradas(combo);
    ASSERT_EQ(l.size(), 3);
    // This entry is made from the table name, upper-cased and without its schema, and carries 0,
    // so it cannot be taken for either library listed.
    EXPECT_EQ(l[0].first, "TODAS LAS BIBLIOTECAS");
    EXPECT_EQ(l[0].second.toLongLong(), 0);
    EXPECT_EQ(l[1].first, "3 - Norte");
    EXPECT_EQ(l[1].second.toLongLong(), 3);
    EXPECT_EQ(l[2].first, "7 - Sur");
    EXPECT_EQ(l[2].second.toLongLong(), 7);

    // The program-wide record and a first text of the caller's.
    ConsultaCombo() = consulta;
    // This overload takes no query and reads the record just set through `ConsultaCombo()`. The
    // schema is dropped from the caller's text as well.
    ListaMemoria m;
    ASSERT_TRUE(LlenarComboTabla(m, QStringLiteral("Todas en CATALOGOS.BIBLIOTECAS")));
    EXPECT_EQ(m.elementos.first().texto, "Todas en BIBLIOTECAS");

    // No rows: False and an empty list, without the first entry.
    ConsultaComboDatos vacia = consulta;
    vacia.ValorCondicion = QStringLiteral("1000");
    EXPECT_FALSE(LlenarComboTabla(vacia, &combo));
    EXPECT_EQ(combo.count(), 0);
    vacia.Tabla = QStringLiteral("catalogos.no_existe");
    EXPECT_FALSE(LlenarComboTabla(vacia, &combo));
}

// The data of an entry is the last value in its row that reads as a number. Row x has 4 and '12'
// and gives 12; row y has 5 and 'abc' and gives 5; row z has only NULLs after its name and keeps
// the 5 of row y.
TEST_F(ListasTest, ComboTablaDatoEsLaUltimaColumnaNumerica)
{
    const ConsultaComboDatos consulta{
        QStringLiteral("n, v, c"),
        QStringLiteral("(VALUES ('x', 4, '12'), ('y', 5, 'abc'), ('z', NULL::int, NULL)) AS t(n, v, c)"),
        {},
        {},
        QStringLiteral("n")};
    ListaMemoria m;
    ASSERT_TRUE(LlenarComboTabla(consulta, m));
    ASSERT_EQ(m.elementos.size(), 4);
    // The table here is a whole VALUES expression, and the first entry shows all of it in upper
    // case.
    EXPECT_EQ(m.elementos[0].texto,
              "TODAS LAS (VALUES ('X', 4, '12'), ('Y', 5, 'ABC'), ('Z', NULL::INT, NULL)) AS T(N, V, C)");
    EXPECT_EQ(m.elementos[1].texto, "x 4 - 12");
    EXPECT_EQ(m.elementos[1].dato.toLongLong(), 12);  // digits in a text column count
    EXPECT_EQ(m.elementos[2].dato.toLongLong(), 5);
    // NULLs count as empty text: the blank between columns and the dash stay, and only the end is
    // trimmed.
    EXPECT_EQ(m.elementos[3].texto, "z  -");
    EXPECT_EQ(m.elementos[3].dato.toLongLong(), 5);  // no number: the previous row's
}

struct CasoComboSQL {
    const char *texto;
    QStringList esperado;
};
// Takes the database from `ListasTest` and the case from `WithParamInterface`, since a class
// cannot add `TestWithParam` to a fixture that already derives from `Test`.
class ComboSQLTest : public ListasTest, public ::testing::WithParamInterface<CasoComboSQL> {};
TEST_P(ComboSQLTest, Entradas)
{
    QComboBox combo;
    LlenarComboSQL(QString::fromUtf8(GetParam().texto), &combo);
    QStringList textos;
    for (int i = 0; i < combo.count(); ++i) {
        textos << combo.itemText(i);
        // These entries carry no data at all, unlike those of `LlenarComboTabla`; only their text
        // tells them apart.
        EXPECT_FALSE(combo.itemData(i, RolDato).isValid());
    }
    EXPECT_EQ(textos, GetParam().esperado);
}
// A text is either a fixed list or a SELECT in any letter case. For a list, only the first
// parenthesised group counts, split at commas and trimmed; a single item, a missing parenthesis or
// a blank text gives nothing. For a SELECT, an integer first column is padded to three digits, so
// 5 gives 005, -3 gives -003 and 1234 stays whole. A NULL second column leaves the dash, as in
// `1234 -`. A failing query gives an empty combo.
INSTANTIATE_TEST_SUITE_P(
    Casos, ComboSQLTest,
    ::testing::Values(CasoComboSQL{"(A, B ,C)", {"A", "B", "C"}},
                      CasoComboSQL{"valores: (uno,dos) (tres, cuatro)", {"uno", "dos"}}, CasoComboSQL{"(A)", {}},
                      CasoComboSQL{"A, B", {}}, CasoComboSQL{"(A, B", {}}, CasoComboSQL{"   ", {}},
                      CasoComboSQL{"SELECT 5, ' Central ', NULL::text ORDER BY 1", {"005 - Central"}},
                      CasoComboSQL{"select -3::bigint, 'x' UNION ALL SELECT 1234, NULL", {"-003 - x", "1234 -"}},
                      CasoComboSQL{"SELECT * FROM no_existe", {}}));

// With `true` as last argument the new entries follow those already there. A failing query then
// adds nothing, removes nothing and raises no box.
TEST_F(ListasTest, ComboSQLAgregaSinLimpiar)
{
    ListaMemoria m;
    m.Agregar(QStringLiteral("previa"));
    LlenarComboSQL(QStringLiteral("(A, B)"), m, true);
    EXPECT_EQ(m.Textos(), QStringList({"previa", "A", "B"}));
    LlenarComboSQL(QStringLiteral("SELECT x FROM no_existe"), m, true);
    EXPECT_EQ(m.Textos(), QStringList({"previa", "A", "B"}));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(ListasTest, ListaSQLSeleccionYError)
{
    QListWidget lista;
    // Needed for the check of two selected items: in single selection mode Qt would keep one at
    // most.
    lista.setSelectionMode(QAbstractItemView::MultiSelection);
    Consulta_ListSQL(QStringLiteral("SELECT 7, 'a' UNION ALL SELECT 8, 'b' ORDER BY 1"), &lista, 0, true);
    ASSERT_EQ(lista.count(), 2);
    EXPECT_EQ(lista.item(0)->text(), "007 - a");
    EXPECT_EQ(lista.selectedItems().size(), 0);
    // The third argument decides the selection: 0 above left both rows unselected, 1 selects them
    // all.
    Consulta_ListSQL(QStringLiteral("SELECT 7, 'a' UNION ALL SELECT 8, 'b' ORDER BY 1"), &lista, 1, true);
    EXPECT_EQ(lista.selectedItems().size(), 2);

    Consulta_ListSQL(QStringLiteral("SELECT nada FROM no_existe"), &lista, 1, true);
    // The rows of the previous fill are gone even though the query failed, so no old result
    // remains beside the error.
    EXPECT_EQ(lista.count(), 0);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const auto &caja = dialogosPrueba().cajas.first();
    EXPECT_EQ(caja.titulo, "[ExecSQL]");
    EXPECT_EQ(caja.icono, Icono::Exclamacion);
    // 42P01 is PostgreSQL's code for an undefined table. This box also names the function and the
    // SQL, which the list view's box further down must not do.
    EXPECT_TRUE(caja.texto.startsWith("Ocurrio un error no administrado \r\n[error]: Error: 42P01"));
    EXPECT_TRUE(
        caja.texto.endsWith("\r\n[source]: Public function Consulta_ListSQL \r\n[SQL]: SELECT nada FROM no_existe"));
}

// `columna` is the zero-based column to total, or -1 for none; `contar` is the text to count in
// it; `total` is the result expected.
struct CasoListView {
    const char *nombre;
    const char *sql;
    double columna;
    const char *contar;
    double total;
    QList<QStringList> filas;
};
class ListViewTest : public ListasTest, public ::testing::WithParamInterface<CasoListView> {};
TEST_P(ListViewTest, CuentaSumaYFormatea)
{
    const CasoListView &c = GetParam();
    ListViewMemoria l;
    // One variable serves both ways: it goes in as the column number and comes back as the total,
    // so it must be set again before each call that totals.
    double total = c.columna;
    LlenarListViewSQL(QString::fromUtf8(c.sql), l, total, QString::fromUtf8(c.contar));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
    EXPECT_DOUBLE_EQ(total, c.total);
    EXPECT_EQ(l.filas, c.filas);
}
// The column's type decides the total. Text counts the rows equal to `contar` (SI twice gives 2);
// numeric and bigint add up (10 and 5 give 15); a plain integer beyond the first column is counted
// like text (5, 5, 6 with "5" gives 2, not 16), while an integer first column is summed (1 + 20 +
// 300 = 321). Numeric 2.4 shows as 2 and the total is 6, not 6.4. Without a column the total comes
// back as 0, not -1. Dates lose their time, and amounts are right-aligned in 14 characters, with
// blanks for NULL.
INSTANTIATE_TEST_SUITE_P(
    Casos, ListViewTest,
    ::testing::Values(
        CasoListView{
            "CuentaTexto",
            "SELECT * FROM (VALUES (1, 'a', 'SI'), (2, 'b', 'NO'), (3, 'c', 'SI'), (4, 'd', NULL)) t ORDER BY 1",
            2,
            "SI",
            2,
            {{"001", "a", "SI"}, {"002", "b", "NO"}, {"003", "c", "SI"}, {"004", "d", ""}}},
        CasoListView{
            "SumaNumerico",
            "SELECT * FROM (VALUES (1, 'a', 2.4::numeric), (2, 'b', 4::numeric), (3, 'c', 0::numeric)) t ORDER BY 1",
            2,
            "SI",
            6,
            {{"001", "a", "2"}, {"002", "b", "4"}, {"003", "c", "0"}}},
        CasoListView{"SumaBigint",
                     "SELECT 'x', 10::bigint UNION ALL SELECT 'y', 5::bigint",
                     1,
                     "",
                     15,
                     {{"x", "10"}, {"y", "5"}}},
        CasoListView{"EnteroCuentaOtraVez",
                     "SELECT * FROM (VALUES (1, 'a', 5), (2, 'b', 5), (3, 'c', 6)) t ORDER BY 1",
                     2,
                     "5",
                     2,
                     {{"001", "a", "5"}, {"002", "b", "5"}, {"003", "c", "6"}}},
        CasoListView{"PrimeraColumnaEntera",
                     "SELECT * FROM (VALUES (1, 'a'), (20, 'b'), (300, 'c')) t ORDER BY 1",
                     0,
                     "",
                     321,
                     {{"001", "a"}, {"020", "b"}, {"300", "c"}}},
        CasoListView{"PrimeraColumnaTexto", "SELECT '7', 1", 0, "", 0, {{"7", "1"}}},
        CasoListView{"Fechas",
                     "SELECT 1, DATE '2020-03-05', TIMESTAMP '2021-12-31 10:00:00', NULL::date",
                     -1,
                     "",
                     0,
                     {{"001", "2020/03/05", "2021/12/31", ""}}},
        CasoListView{"Moneda",
                     "SELECT 1, 1234.5::float8, NULL::float8",
                     -1,
                     "",
                     0,
                     {{"001", "     $1,234.50", "              "}}}));

TEST_F(ListasTest, ListViewFallasYMarcado)
{
    ListViewMemoria l;
    double total = 2;
    // An empty statement returns before anything is touched, so `total` still holds the column
    // number.
    LlenarListViewSQL(QString(), l, total);
    EXPECT_DOUBLE_EQ(total, 2);

    // A NULL in a summed column stops the fill; the rows so far stay.
    total = 1;
    LlenarListViewSQL(QStringLiteral("SELECT * FROM (VALUES (1, 3::numeric), (2, NULL), (3, 4)) t ORDER BY 1"), l,
                      total);
    // The row with the NULL is already in the list when its sum fails, hence two rows and not one.
    // `total` keeps the column number 1 instead of the partial sum 3, so after a failure it is not
    // a total.
    EXPECT_EQ(l.filas.size(), 2);
    EXPECT_DOUBLE_EQ(total, 1);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "error al cargar datos en lista");
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Critico);

    // An amount too wide for its column.
    total = -1;
    // 1e12 would read $1,000,000,000,000.00, which is 21 characters against the 14 of the column;
    // that raises a box instead of a cut amount.
    LlenarListViewSQL(QStringLiteral("SELECT 1, 1e12::float8"), l, total);
    EXPECT_EQ(dialogosPrueba().cajas.size(), 2);

    LlenarListViewSQL(QStringLiteral("SELECT * FROM no_existe"), l, total);
    // The box holds the server's description alone: no number, source or SQL.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 3);
    EXPECT_EQ(dialogosPrueba().cajas[2].texto, "relation \"no_existe\" does not exist");

    QTreeWidget arbol;
    arbol.setColumnCount(2);
    double t = -1;
    // The last argument gives the rows a ticked check box in their first column.
    LlenarListViewSQL(QStringLiteral("SELECT 1, 'a' UNION ALL SELECT 2, 'b'"), &arbol, t, {}, false, true);
    ASSERT_EQ(arbol.topLevelItemCount(), 2);
    EXPECT_EQ(arbol.topLevelItem(1)->text(1), "b");
    EXPECT_EQ(arbol.topLevelItem(0)->checkState(0), Qt::Checked);
    // Here the fifth argument is `true`: the row is added to the two already in the tree, giving
    // three.
    LlenarListViewSQL(QStringLiteral("SELECT 3, 'c'"), &arbol, t, {}, true);
    EXPECT_EQ(arbol.topLevelItemCount(), 3);
}

TEST_F(ListasTest, ListViewReabreUnaConexionEnTransaccionAbortada)
{
    long filas = 0;
    QString error;
    ASSERT_TRUE(ExecuteSQLaction(QStringLiteral("BEGIN"), filas, error));
    // The division by zero aborts the open transaction, and PostgreSQL then refuses further
    // queries on that connection until it is rolled back.
    EXPECT_FALSE(ExecuteSQLaction(QStringLiteral("SELECT 1/0"), filas, error));
    ListViewMemoria l;
    double total = -1;
    // This call only recovers the connection: it shows no box and adds no row. The same query has
    // to be sent again to get its result, as the next call does.
    LlenarListViewSQL(QStringLiteral("SELECT 1"), l, total);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
    EXPECT_TRUE(l.filas.isEmpty());
    LlenarListViewSQL(QStringLiteral("SELECT 1"), l, total);
    EXPECT_EQ(l.filas.size(), 1);

    // A failed reopening shows its error without the connection string or password.
    ASSERT_TRUE(ExecuteSQLaction(QStringLiteral("BEGIN"), filas, error));
    EXPECT_FALSE(ExecuteSQLaction(QStringLiteral("SELECT 1/0"), filas, error));
    // Reopening reads the session's connection string, so naming a database that does not exist
    // makes it fail. The distinctive password makes any leak into a box easy to find.
    sesion().CadenaConexion =
        Servidor().Cadena(QStringLiteral("base_inexistente"), QStringLiteral("postgres"), QStringLiteral("Secreto99"));
    LlenarListViewSQL(QStringLiteral("SELECT 1"), l, total);
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    const auto caja = dialogosPrueba().cajas.last();
    EXPECT_EQ(caja.titulo, "Error en la recuperacion de datos");
    EXPECT_TRUE(caja.texto.startsWith("err.01. ")) << qPrintable(caja.texto);
    // Goes through all boxes collected, not just the last, since an earlier one could carry the
    // string too.
    for (const QString &t : dialogosPrueba().Textos()) {
        EXPECT_FALSE(t.contains("Secreto99")) << qPrintable(t);
        EXPECT_FALSE(t.contains("PWD")) << qPrintable(t);
        EXPECT_FALSE(t.contains("DATABASE=")) << qPrintable(t);
    }
}

TEST_F(ListasTest, TiposDeMaterial)
{
    QComboBox combo;
    InicializarComboTiposMaterial(&combo);
    // The expected number comes from the table itself, so the test does not depend on how many
    // types the catalogue holds; the extra one is the first entry.
    const int tipos = Valor("SELECT count(*) FROM catalogos.tiposmateriales").toInt();
    ASSERT_EQ(combo.count(), tipos + 1);
    EXPECT_EQ(combo.itemText(0), "Cualquier tipo de material");
    EXPECT_EQ(combo.itemData(0, RolDato).toInt(), 0);
    // The id is not padded here: `1 - `, not `001 - ` as in the SQL lists.
    EXPECT_EQ(combo.itemText(1),
              "1 - " + Valor("SELECT nombre FROM catalogos.tiposmateriales WHERE idtipomaterial = 1").toString());
    EXPECT_EQ(combo.itemData(1, RolDato).toInt(), 1);
    InicializarComboTiposMaterial(&combo, QStringLiteral("Todos"));
    EXPECT_EQ(combo.itemText(0), "Todos");
}

TEST_F(ListasTest, AnalistasUnaEntradaPorGrupoConDerechoAlModulo)
{
    // The cluster's logins of fixed names are made in turn: another test may drop and make "ana".
    const q9::pruebas::TurnoRoles turno;
    // The login must exist before the GRANT below, which puts it in a second group and so makes it
    // appear twice.
    CrearLogin(QStringLiteral("ana"), QStringLiteral("x1"), QStringLiteral("q9_admin"));
    Sql("GRANT q9_usuario1 TO ana");
    CrearLogin(QStringLiteral("beto"), QStringLiteral("x2"), QStringLiteral("q9_admin"));
    CrearLogin(QStringLiteral("cris"), QStringLiteral("x3"), QStringLiteral("q9_admin"));
    // Created directly and given no group, so it has full rights digits but no membership to be
    // listed by.
    Sql("DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'dani') THEN CREATE ROLE dani LOGIN; END IF; "
        "END$$");
    struct {
        const char *usuario;
        const char *derechos;
    } analistas[] = {
        {"ana", ",111,00001"},   // cataloguing only
        {"beto", ",111,11110"},  // every module but cataloguing
        {"cris", ",111,1111"},   // too few module digits
        {"dani", ",111,11111"},  // in no database group
    };
    // The rights are stored encoded in `clave`, so each row has to go through `CodificaClave`
    // first. User and name are the same text, as `%1` fills both columns.
    for (const auto &a : analistas) {
        QString error;
        const QString clave = CodificaClave(QString::fromLatin1(a.derechos), &error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        Sql(QStringLiteral("INSERT INTO catalogos.analistas (usuario, nombre, clave) VALUES ('%1', '%1', '%2')")
                .arg(QString::fromLatin1(a.usuario), clave));
    }
    ListaMemoria m;
    // Must be gone after the fill: this loader replaces the list's contents.
    m.Agregar(QStringLiteral("previa"));
    QString error;
    ASSERT_TRUE(CargarComboAnalistas(m, false, &error)) << qPrintable(error);
    // With `false` the fifth module digit has to be 1. Only ana's 00001 passes among those in a
    // group, once for each of her two groups; 11110 and the four-digit 1111 do not.
    EXPECT_EQ(m.Textos(), QStringList({"ana", "ana"}));
    ASSERT_TRUE(CargarComboAnalistas(m, true, &error));
    // With `true` the module digits no longer filter: two entries for ana and one each for beto
    // and cris make four, and dani stays out for lack of a group.
    EXPECT_EQ(m.elementos.size(), 4);
}

}  // namespace
