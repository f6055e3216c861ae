// The list as a word-processor document: its paragraphs, fonts and alignments, the table
// of visible columns with its empty last row, cells flowing on when the first column is
// hidden, the .odt's content.xml read with unzip, its landscape pages as the office suite
// lays them out, and a file that cannot be written.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "support/herramientas_prueba.h"

#include "core/configuracion.h"
#include "reports/ui/word_reporte.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::dialogosPrueba;

namespace {

QString u(const char *t) { return QString::fromUtf8(t); }

// Columns: the item's, a hidden one and a visible one.
ListaReporte Lista(const QList<QStringList> &filas, int anchoPrimera = 1000)
{
    ListaReporte l;
    l.columnas = {{u("Folio"), anchoPrimera}, {u("Oculta"), 0}, {u("Nombre"), 1500}};
    l.filas = filas;
    return l;
}

QTextTable *Tabla(QTextDocument &d)
{
    for (QTextFrame *f : d.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

QStringList Renglon(QTextTable *t, int fila)
{
    QStringList r;
    for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell celda = t->cellAt(fila, c);
        QTextCursor cur = celda.firstCursorPosition();
        cur.setPosition(celda.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        r << cur.selectedText();
    }
    return r;
}

class WordReporte : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        core::ReiniciarConfiguracion();
        core::config().WordFuente = u("Arial");
        core::config().WordTamanoFuente = 14;
    }
    void TearDown() override
    {
        core::ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }
};

}  // namespace

TEST_F(WordReporte, ResumenTituloYTablaConFilaVacia)
{
    QTextDocument d;
    ASSERT_TRUE(ui::DocumentoRpteWord(d, Lista({{u("12"), u("x"), u("Ana")}, {u("15"), u("y"), QString()}}),
                                      u("Reporte de Prueba")));
    // Only one date: the page header holds the summary alone.
    EXPECT_EQ(ui::EncabezadoRpteWord(2, u("2026-03-01"), QString(), u("2026-03-05")),
              QStringList{u("El reporte consta de 2 registros(s) y fue generado el 2026-03-05 con QUIRVA9®")});
    // An empty paragraph, the title centred and bold in the configured font, an empty paragraph.
    QTextBlock b = d.begin();
    EXPECT_TRUE(b.text().isEmpty());
    b = b.next();
    EXPECT_EQ(b.text(), u("Reporte de Prueba"));
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat titulo = b.begin().fragment().charFormat();
    EXPECT_EQ(titulo.fontWeight(), QFont::Bold);
    EXPECT_EQ(titulo.fontFamilies().toStringList(), QStringList{u("Arial")});
    EXPECT_EQ(titulo.fontPointSize(), 14);
    b = b.next();
    EXPECT_TRUE(b.text().isEmpty());

    QTextTable *t = Tabla(d);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->format().alignment(), Qt::AlignHCenter);
    ASSERT_EQ(t->columns(), 2);
    ASSERT_EQ(t->rows(), 4);  // header, two items, the empty last row
    EXPECT_EQ(Renglon(t, 0), QStringList({u("Folio"), u("Nombre")}));
    EXPECT_EQ(Renglon(t, 1), QStringList({u("12"), u("Ana")}));
    EXPECT_EQ(Renglon(t, 2), QStringList({u("15"), u("     ")}));  // an empty cell: five blanks
    EXPECT_EQ(Renglon(t, 3), QStringList({QString(), QString()}));
}

TEST_F(WordReporte, RangoYPrimeraColumnaOcultaCorrenLasCeldas)
{
    QTextDocument d;
    ASSERT_TRUE(
        ui::DocumentoRpteWord(d, Lista({{u("12"), u("x"), u("Ana")}, {u("15"), u("y"), u("Eva")}}, 0), u("T")));
    EXPECT_EQ(ui::EncabezadoRpteWord(2, u("2026-03-01"), u("2026-03-31"), u("2026-03-05")),
              QStringList({u("Reporte del 01/03/2026 al 31/03/2026"),
                           u("El reporte consta de 2 registros(s) y fue generado el 2026-03-05 con QUIRVA9®")}));
    QTextTable *t = Tabla(d);
    ASSERT_TRUE(t);
    // One visible column: each item fills two cells, one more than the table has.
    ASSERT_EQ(t->columns(), 1);
    QStringList celdas;
    for (int f = 0; f < t->rows(); ++f)
        celdas << Renglon(t, f);
    EXPECT_EQ(celdas, QStringList({u("Nombre"), u("12"), u("Ana"), u("15"), u("Eva"), QString()}));
}

TEST_F(WordReporte, ElOdtGuardaTituloEncabezadosFilasYResumen)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u("r.odt"));
    ui::GenerarRpteWordFinal(ruta, Lista({{u("12"), u("x"), u("Ana")}, {u("15"), u("y"), u("Eva")}}),
                             u("Reporte de Prueba"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("El reporte se ha generado de manera satisfactoria en:\r\n") + ruta);
    QByteArray contenido;
    int codigo = 0;
    if (!q9::pruebas::Herramienta(u("unzip"), {u("-p"), ruta, u("content.xml")}, contenido, codigo))
        GTEST_SKIP() << "unzip is not installed";
    ASSERT_EQ(codigo, 0);
    const QString xml = QString::fromUtf8(contenido);
    for (const char *t : {"Reporte de Prueba", "Folio", "Nombre", "12", "Ana", "15", "Eva"})
        EXPECT_TRUE(xml.contains(u(t))) << t;
    EXPECT_FALSE(xml.contains(u("Oculta")));
    EXPECT_EQ(xml.count(u("<table:table-row")), 4);  // header, two rows, one empty
    // The summary heads every page: it lives in the page's header.
    ASSERT_TRUE(q9::pruebas::Herramienta(u("unzip"), {u("-p"), ruta, u("styles.xml")}, contenido, codigo));
    const QString estilos = QString::fromUtf8(contenido);
    EXPECT_TRUE(estilos.contains(u("<style:header><text:p text:style-name=\"Encabezado\">El reporte consta de 2 "
                                   "registros(s) y fue generado el ")))
        << qPrintable(estilos);
    EXPECT_TRUE(estilos.contains(u("style:print-orientation=\"landscape\"")));
}

// Every page landscape US Letter once the office suite lays the document out (PDF): the
// title centred across the page's width, the summary over it flush right at the margin, and
// again at the head of every page.
TEST_F(WordReporte, PaginasApaisadasConvertidoAPdf)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u("r.odt"));
    QList<QStringList> filas;
    for (int i = 1; i <= 60; ++i)
        filas << QStringList{QString::number(i), u("x"), u("Nombre ") + QString::number(i)};
    ui::GenerarRpteWordFinal(ruta, Lista(filas), u("Reporte de Prueba"));
    ASSERT_TRUE(QFile::exists(ruta)) << qPrintable(dialogosPrueba().Textos().join(u("|")));
    QString error;
    bool falta = false;
    const QString pdf = q9::pruebas::ConvertirAPdf(ruta, dir.path(), error, &falta);
    if (falta)
        GTEST_SKIP() << "soffice is not installed (scripts/dependencias.sh)";
    ASSERT_FALSE(pdf.isEmpty()) << qPrintable(error);
    QList<q9::pruebas::PalabraPdf> palabras;
    QList<QSizeF> paginas;
    if (!q9::pruebas::PalabrasPdf(pdf, palabras, &paginas))
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_GE(paginas.size(), 2);  // sixty rows take more than one page
    for (const QSizeF &p : paginas)
        EXPECT_EQ(p, QSizeF(792, 612));
    auto palabra = [&](const QString &texto) {
        for (const auto &p : palabras)
            if (p.texto == texto)
                return p;
        return q9::pruebas::PalabraPdf{};
    };
    const auto inicio = palabra(u("Reporte")), fin = palabra(u("Prueba"));
    ASSERT_EQ(inicio.pagina, 1);
    ASSERT_EQ(fin.y0, inicio.y0);
    EXPECT_NEAR((inicio.x0 + fin.x1) / 2, 396, 3);
    // The summary heads every page, flush right at the margin.
    QList<int> conResumen;
    for (const auto &p : palabras)
        if (p.texto == u("QUIRVA9®")) {
            conResumen << p.pagina;
            EXPECT_NEAR(p.x1, 720, 2);
            EXPECT_LT(p.y1, inicio.pagina == p.pagina ? inicio.y0 : 100);
        }
    EXPECT_EQ(conResumen.size(), paginas.size());
    EXPECT_FALSE(palabra(u("60")).texto.isEmpty());
}

TEST_F(WordReporte, UnArchivoQueNoSePuedeEscribirLoDice)
{
    ui::GenerarRpteWordFinal(u("/nonexistent-folder/r.odt"), Lista({}), u("T"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const QString texto = dialogosPrueba().cajas[0].texto;
    EXPECT_TRUE(texto.startsWith(u("Ocurrió el error No. 75\r\nMotivo: "))) << qPrintable(texto);
    EXPECT_TRUE(texto.endsWith(u("\r\n[Rutina: GenerarRpteWordFinal]")));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
}
