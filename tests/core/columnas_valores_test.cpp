// Columns of accession numbers, record numbers and codes read whole: widened to their widest
// value as the list is filled and whenever the program sets them narrower, never against a
// width the user dragged; columns of words, long values and hidden columns left alone.
#include "core/ui/ajuste_titulos.h"
#include "core/ui/columnas_valores.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

namespace q9::pruebas {
namespace {

using core::AnchoValores;
using core::ValoresCortados;

// Runs the event loop for `ms` milliseconds, or until `listo` holds; the last reading.
template <typename F> bool Esperar(F listo, int ms = 5000)
{
    const QDeadlineTimer plazo(ms);
    while (!listo() && !plazo.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return listo();
}
void Correr(int ms)
{
    Esperar([] { return false; }, ms);
}

// A purge-like list: the row kind beside a check box, accession numbers, titles, a hidden
// id, and links too long to be codes; every column narrow.
struct Lista {
    QWidget ventana;
    QTreeWidget *lista = new QTreeWidget(&ventana);

    Lista()
    {
        ventana.resize(760, 300);
        lista->setObjectName(QStringLiteral("ListView1"));
        lista->setGeometry(0, 0, 740, 280);
        lista->setHeaderLabels({QStringLiteral("  "), QStringLiteral("Núm"), QStringLiteral("Título"),
                                QStringLiteral("Id"), QStringLiteral("Enlace")});
        lista->header()->setMinimumSectionSize(0);
        lista->header()->setStretchLastSection(false);
        for (auto [c, ancho] : {std::pair{0, 10}, {1, 30}, {2, 60}, {3, 0}, {4, 40}})
            lista->setColumnWidth(c, ancho);
        Llenar({QStringLiteral("DEMO000123"), QStringLiteral("DEMO000124")});
    }
    void Llenar(const QStringList &numeros)
    {
        lista->clear();
        for (const QString &n : numeros) {
            auto *item =
                new QTreeWidgetItem({QStringLiteral("E"), n, QStringLiteral("LA VIDA ES SUEÑO"), QStringLiteral("17"),
                                     QStringLiteral("http://biblioteca.example/catalogo/") + n});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            lista->addTopLevelItem(item);
        }
    }
    // Drags the right edge of column `c` by `dx` pixels, as the user does with the mouse.
    void Arrastrar(int c, int dx)
    {
        QHeaderView *h = lista->header();
        const QPointF desde(h->sectionViewportPosition(c) + h->sectionSize(c) - 1, h->height() / 2);
        const QPointF hasta = desde + QPointF(dx, 0);
        QMouseEvent pulsa(QEvent::MouseButtonPress, desde, h->viewport()->mapToGlobal(desde), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent mueve(QEvent::MouseMove, hasta, h->viewport()->mapToGlobal(hasta), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent suelta(QEvent::MouseButtonRelease, hasta, h->viewport()->mapToGlobal(hasta), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
        for (QMouseEvent *e : {&pulsa, &mueve, &suelta})
            QApplication::sendEvent(h->viewport(), e);
    }
};

TEST(ColumnasValores, SeEnsanchanAlLlenarseYCuandoElProgramaLasEstrecha)
{
    Lista l;
    QTreeWidget *lista = l.lista;
    ASSERT_FALSE(ValoresCortados(lista).isEmpty()) << "the fixture's columns must start narrow";
    core::AjustarTitulos(&l.ventana);
    EXPECT_TRUE(core::TitulosCortados(&l.ventana).isEmpty())
        << qPrintable(core::TitulosCortados(&l.ventana).join('\n'));
    // The row kind with its check box (and the tree's indentation), and the numbers.
    EXPECT_GE(lista->columnWidth(0), AnchoValores(lista, 0));
    EXPECT_GT(AnchoValores(lista, 0), lista->indentation());
    EXPECT_GE(lista->columnWidth(1), AnchoValores(lista, 1));
    // Words, and values too long for codes: only as wide as their captions need.
    const auto titulo = [&](int c) { return core::AnchoTituloColumna(lista->header(), c); };
    EXPECT_EQ(lista->columnWidth(2), qMax(60, titulo(2)));
    EXPECT_EQ(lista->columnWidth(3), 0);  // kept out of sight
    EXPECT_EQ(lista->columnWidth(4), qMax(40, titulo(4)));
    EXPECT_FALSE(core::ColumnaDeCodigos(lista, 2));
    EXPECT_FALSE(core::ColumnaDeCodigos(lista, 4));

    // A longer number comes in: the column follows just after.
    const int antes = lista->columnWidth(1);
    l.Llenar({QStringLiteral("DEMO000123"), QStringLiteral("DEMO0001234567")});
    EXPECT_TRUE(Esperar([&] { return ValoresCortados(lista).isEmpty(); }));
    EXPECT_GT(lista->columnWidth(1), antes);

    // The program sets it narrower: the check names the value cut, and the rule widens it.
    const int ancho = lista->columnWidth(1);
    lista->setColumnWidth(1, 30);
    const QStringList cortados = ValoresCortados(lista);
    ASSERT_EQ(cortados.size(), 1);
    EXPECT_TRUE(cortados[0].startsWith(QStringLiteral("ListView1, column 1 \"Núm\": value \"DEMO0001234567\" cut")))
        << qPrintable(cortados[0]);
    EXPECT_TRUE(Esperar([&] { return lista->columnWidth(1) == ancho; }));
}

TEST(ColumnasValores, LoQueElUsuarioEstrechaQuedaHastaOtroLlenado)
{
    Lista l;
    QTreeWidget *lista = l.lista;
    l.ventana.show();
    core::AjustarTitulos(&l.ventana);
    const int ancho = lista->columnWidth(1);
    ASSERT_GT(ancho - 25, core::AnchoTituloColumna(lista->header(), 1));
    l.Arrastrar(1, -25);
    ASSERT_EQ(lista->columnWidth(1), ancho - 25);
    Correr(100);
    EXPECT_EQ(lista->columnWidth(1), ancho - 25);
    // A checked row in bold is no new list.
    QTreeWidgetItem *fila = lista->topLevelItem(0);
    fila->setCheckState(0, Qt::Checked);
    QFont negrita = lista->font();
    negrita.setBold(true);
    fila->setFont(1, negrita);
    Correr(100);
    EXPECT_EQ(lista->columnWidth(1), ancho - 25);
    // Filled anew: the numbers whole again, the bold one too.
    l.Llenar({QStringLiteral("DEMO000125")});
    lista->topLevelItem(0)->setFont(1, negrita);
    EXPECT_TRUE(Esperar([&] { return ValoresCortados(lista).isEmpty(); }));
    EXPECT_GE(lista->columnWidth(1), AnchoValores(lista, 1));
}

// A grid's cells lose a pixel to the grid line; a bold cell is wider than a plain one.
TEST(ColumnasValores, RejillaConLineasYNegritas)
{
    QWidget ventana;
    ventana.resize(400, 200);
    auto *tabla = new QTableView(&ventana);
    tabla->setObjectName(QStringLiteral("FlexGrid1"));
    tabla->setGeometry(0, 0, 380, 180);
    QStandardItemModel modelo(0, 2);
    modelo.setHorizontalHeaderLabels({QStringLiteral("N"), QStringLiteral("Notas")});
    for (const char *n : {"1234567", "7654321", "15-dic-26"}) {
        auto *numero = new QStandardItem(QString::fromLatin1(n));
        modelo.appendRow({numero, new QStandardItem(QStringLiteral("dos palabras"))});
    }
    QFont negrita = tabla->font();
    negrita.setBold(true);
    modelo.item(1, 0)->setFont(negrita);
    tabla->setModel(&modelo);
    tabla->horizontalHeader()->setMinimumSectionSize(0);
    tabla->setColumnWidth(0, 20);
    tabla->setColumnWidth(1, 20);
    core::AjustarTitulos(&ventana);
    EXPECT_TRUE(ValoresCortados(tabla).isEmpty()) << qPrintable(ValoresCortados(tabla).join('\n'));
    EXPECT_EQ(tabla->columnWidth(0), AnchoValores(tabla, 0));
    EXPECT_EQ(tabla->columnWidth(1), qMax(20, core::AnchoTituloColumna(tabla->horizontalHeader(), 1)));
    tabla->setModel(nullptr);
}

}  // namespace
}  // namespace q9::pruebas
