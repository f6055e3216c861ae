// A window's list filled from a recordset: each cell's text and sort key by the value's
// type, the amount and tooltip fields, the record order of a sorted list, the progress, and
// the label updated only every 1500 records.
#include "support/base_datos_prueba.h"

#include "core/conexion.h"
#include "reports/claves_lista.h"
#include "reports/ui/llenado_lista.h"

#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

using namespace q9;
using namespace q9::reports;
using ui::RolClaveOrden;

namespace {

QString u(const char *t) { return QString::fromUtf8(t); }

class LlenadoLista : public q9::pruebas::BaseDatosPrueba {
protected:
    QWidget ventana;
    QTreeWidget *lista = new QTreeWidget(&ventana);
    QProgressBar *barra = new QProgressBar(&ventana);
    QLabel *etiqueta = new QLabel(u("sin cambio"), &ventana);

    core::Recordset Consulta(const QString &sql)
    {
        const core::Conexion::Resultado r = core::ConexionBD().Ejecutar(sql);
        EXPECT_TRUE(r.ok) << qPrintable(r.mensaje);
        return r.rs;
    }
    QVariant Clave(int fila, int columna) const { return lista->topLevelItem(fila)->data(columna, RolClaveOrden); }
};

}  // namespace

TEST_F(LlenadoLista, TextosYClavesPorTipo)
{
    lista->setColumnCount(8);
    // A list sorted before the fill shows the records' order.
    lista->setSortingEnabled(true);
    lista->sortByColumn(0, Qt::DescendingOrder);
    core::Recordset rs = Consulta(
        u("SELECT * FROM (VALUES (' 7 ', 'A-1234', '12', '2026-03-05 14:05:09'::timestamp, NULL::numeric, true, "
          "-3.5::float8, 'nota uno'), ('12', 'A-0002', 'libro', NULL, 1234.5, false, 2, 'nota dos')) "
          "AS t(folio, numadq, texto, fecha, monto, activo, numero, nota)"));
    ui::CargarListViewConRS(&ventana, rs, lista, 7, 4, barra, etiqueta, true, PrimerCampoNumerico);
    EXPECT_FALSE(rs.valido());  // closed
    ASSERT_EQ(lista->topLevelItemCount(), 2);
    EXPECT_FALSE(lista->isSortingEnabled());
    const QTreeWidgetItem *a = lista->topLevelItem(0);
    EXPECT_EQ(a->text(0), u("7"));
    EXPECT_EQ(Clave(0, 0), u("00000007"));
    EXPECT_EQ(Clave(1, 0), u("00000012"));
    EXPECT_EQ(a->text(1), u("A-1234"));
    EXPECT_EQ(Clave(0, 1), u("A-1234"));  // "adq" in the name, not a number: unchanged
    EXPECT_EQ(Clave(0, 2), u("00000012"));  // a text that reads as a number
    EXPECT_FALSE(Clave(1, 2).isValid());    // a word: no key
    EXPECT_EQ(Clave(0, 3), u("20260305 14:05:09"));
    EXPECT_FALSE(Clave(1, 3).isValid());  // Null
    EXPECT_EQ(a->text(4), u("00.00"));    // a Null amount
    EXPECT_EQ(lista->topLevelItem(1)->text(4), u("$1,234.50"));
    EXPECT_EQ(a->text(5), u("1"));
    EXPECT_FALSE(Clave(0, 5).isValid());  // booleans take no key
    EXPECT_EQ(Clave(0, 6), u("-00000004"));
    EXPECT_EQ(a->toolTip(0), u("nota uno"));
    EXPECT_EQ(barra->maximum(), 2);
    EXPECT_EQ(barra->value(), 2);
    // Fewer than 1500 records: the label never changes; repainting is on again at the end.
    EXPECT_EQ(etiqueta->text(), u("sin cambio"));
    EXPECT_TRUE(ventana.updatesEnabled());
}

TEST_F(LlenadoLista, SinTipoNumericoElItemNoTieneClave)
{
    lista->setColumnCount(2);
    core::Recordset rs = Consulta(u("SELECT 5 AS folio, 'x' AS texto"));
    ui::CargarListViewConRS(&ventana, rs, lista);
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    EXPECT_FALSE(Clave(0, 0).isValid());
    EXPECT_EQ(lista->topLevelItem(0)->text(1), u("x"));
}

TEST_F(LlenadoLista, LaEtiquetaCambiaCada1500Registros)
{
    lista->setColumnCount(1);
    core::Recordset rs = Consulta(u("SELECT g FROM generate_series(1, 1600) g"));
    rs.MoveFirst();
    rs.MoveNext();  // from the current record on
    ui::CargarListViewConRS(&ventana, rs, lista, 0, 0, nullptr, etiqueta, true, {});
    EXPECT_EQ(lista->topLevelItemCount(), 1599);
    EXPECT_EQ(lista->topLevelItem(0)->text(0), u("2"));
    // 1500 × 100 / 1600 = 93.75
    EXPECT_EQ(etiqueta->text(), u("Procesando solicitud... 94%   "));
    EXPECT_TRUE(ventana.updatesEnabled());
}

TEST(ClavesLista, OchoDigitos)
{
    const struct {
        QVariant valor;
        const char *clave;
    } casos[] = {{12, "00000012"},        {u("12"), "00000012"},       {2.5, "00000003"},
                 {-3.5, "-00000004"},     {123456789, "123456789"},    {u("A-1234"), "A-1234"},
                 {u("1,234"), "00001234"}};
    for (const auto &c : casos)
        EXPECT_EQ(FormatoOchoDigitos(c.valor), u(c.clave)) << qPrintable(c.valor.toString());
}
