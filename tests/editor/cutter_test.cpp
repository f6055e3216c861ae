// The call-number check: its pattern, its list, the page of the records sharing a call
// number and the write-back into the worksheet.
#include "editor/cutter.h"
#include "editor/ui/frm_cutter.h"

#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "records/hoja_captura.h"
#include "support/hoja_captura_prueba.h"
#include "tests/editor/fixture_editor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QListWidget>

namespace q9::pruebas {
namespace {

using namespace editor;

// Checks the two text conversions on either side of the database search: worksheet text into a
// LIKE pattern, and a list entry back into its bare call number. Neither needs a database, so this
// is a plain TEST.
TEST(Cutter, PatronDeLaBusqueda)
{
    // Each pair is worksheet text and expected pattern. A leading subfield mark vanishes and a
    // later one becomes a single space, even after a line break, so "^aQA76\r\n^c2005" gives "QA76
    // 2005%". Empty text gives "%", which matches every call number. The wildcards _ and % and the
    // backslash are escaped to stand for themselves, while the apostrophe passes through
    // unchanged.
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("^aQA76^b.C15 2005"), QStringLiteral("QA76 .C15 2005%")},
        {QStringLiteral("^a"), QStringLiteral("%")},
        {QString(), QStringLiteral("%")},
        {QStringLiteral("^aQA76\r\n^c2005"), QStringLiteral("QA76 2005%")},
        {QStringLiteral("QA_7"), QStringLiteral("QA\\_7%")},
        {QStringLiteral("50%\\"), QStringLiteral("50\\%\\\\%")},
        {QStringLiteral("O'Neil"), QStringLiteral("O'Neil%")},
    };
    for (const auto &[texto, patron] : casos)
        EXPECT_EQ(PatronClasificacion(texto), patron) << texto.toStdString();
    // An entry is the call number, 40 blanks and a bracketed number. The call number here has
    // brackets of its own, so cutting at the first "[" would lose "[x]".
    EXPECT_EQ(
        ClasificacionDeEntrada(QStringLiteral("QA76 [x]") + QString(40, QLatin1Char(' ')) + QStringLiteral("[812]")),
        QStringLiteral("QA76 [x]"));
    // Text without a bracket is not a list entry and yields an empty string.
    EXPECT_EQ(ClasificacionDeEntrada(QStringLiteral("sin corchete")), QString());
}

// Adds a record insert with a chosen call number to the editor fixture. Its Ficha hides the base
// class's method of the same name, which then has to be called as EditorBD::Ficha().
class CutterBD : public EditorBD {
protected:
    // The isbn goes into the statement as raw SQL, so a caller passes its own quotes, as in '968',
    // and the default stays a real NULL. Title and call number are dollar-quoted, which lets
    // O'Neil in unescaped, but neither may contain $t$.
    void Ficha(int id, const QString &clasificacion, const QString &titulo = QStringLiteral("Titulo"),
               const QString &isbn = QStringLiteral("NULL"))
    {
        // %1 appears twice, so the id also serves as the record number. The three texts go in
        // through one arg call, which replaces them in a single pass; a % sequence inside a title
        // is therefore not expanded again.
        Sql(QStringLiteral(
                "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                "titulo, autor, editorial, clasificacion, isbn) VALUES (%1, %1, 1, 1, 'L', $t$%2$t$, 'Autor', "
                "'Editorial', $t$%3$t$, %4);")
                .arg(id)
                .arg(titulo, clasificacion, isbn));
    }
};

TEST_F(CutterBD, ListaLasClasificacionesQueEmpiezanConElTexto)
{
    Ficha(1, QStringLiteral("QA76 .C15 2005"));
    Ficha(2, QStringLiteral("QA76 .C15 2005 v.2"));
    Ficha(3, QStringLiteral("QA17"));
    Ficha(4, QStringLiteral("QA_7 B"));
    Ficha(5, QStringLiteral("O'Neil 1"));
    Ficha(6, QStringLiteral("qa76 .c15"));
    // The same list serves all four searches, so these sizes also check that each search replaces
    // the earlier results instead of adding to them.
    QStringList e;
    // Records 1 and 2 begin with "QA76 .C15 2005". Record 6 is shorter than the pattern and cannot
    // match whatever its case.
    ASSERT_TRUE(BuscarClasificaciones(QStringLiteral("^aQA76^b.C15 2005"), e));
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e[0], QStringLiteral("QA76 .C15 2005") + QString(40, QLatin1Char(' ')) + QStringLiteral("[1]"));
    // With an unescaped underscore the pattern would also match QA17, and the count would be 2.
    ASSERT_TRUE(BuscarClasificaciones(QStringLiteral("QA_7"), e));
    EXPECT_EQ(e.size(), 1);
    ASSERT_TRUE(BuscarClasificaciones(QStringLiteral("O'Neil"), e));
    EXPECT_EQ(e.size(), 1);
    ASSERT_TRUE(BuscarClasificaciones(QStringLiteral("^a"), e));
    EXPECT_EQ(e.size(), 6);
}

TEST_F(CutterBD, PaginaDeLasFichasConLaClasificacion)
{
    // The title is made of markup characters, to show that the page escapes record data.
    Ficha(1, QStringLiteral("QA1"), QStringLiteral("<b>&"), QStringLiteral("'968'"));
    // Two rows of the same tag and subfield, which the page must number and join in one list.
    Sql(QStringLiteral("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, etiquetasinfo) VALUES "
                       "(1, 650, 'a', 'Álgebra <x>'), (1, 650, 'a', 'Arte');"));
    QString h = PaginaFichasClasificacion(QStringLiteral("QA1"));
    EXPECT_FALSE(h.contains(QStringLiteral("Clasificación duplicada")));
    EXPECT_TRUE(h.contains(QStringLiteral("<b>&lt;b&gt;&amp;</b>")));
    EXPECT_TRUE(h.contains(QStringLiteral("968<br>")));
    EXPECT_TRUE(h.contains(QStringLiteral("1. Álgebra &lt;x&gt;<br />2. Arte")));
    EXPECT_TRUE(h.contains(QStringLiteral("Ficha núm. 1 / Bib.1")));
    Ficha(2, QStringLiteral("QA1"));
    Ficha(3, QStringLiteral("QA1"));
    h = PaginaFichasClasificacion(QStringLiteral("QA1"));
    // The notice appears once less than there are records: none for one record, two for three,
    // while every record still gets its own table.
    EXPECT_EQ(h.count(QStringLiteral("Clasificación duplicada")), 2);
    EXPECT_EQ(h.count(QStringLiteral("<table width='95%'")), 3);
    h = PaginaFichasClasificacion(QStringLiteral("QA9"));
    EXPECT_TRUE(h.contains(QStringLiteral("Datos de ficha no encontrados")));
}

TEST_F(CutterBD, VentanaBuscaYEscribeEnLaFilaDeF7)
{
    Ficha(1, QStringLiteral("QA76 .C15"));
    HojaCapturaPrueba hoja;
    // Both rows carry tag 82, so only the row index can tell them apart.
    hoja.Llenar({{82, {}, QStringLiteral("^a512")}, {82, {}, QStringLiteral("^aQA7")}});
    ui::FrmCUTTER d;
    // The search text, tag, sheet and row are set before the timer handler runs, because that
    // handler does the search from the box. It is called directly, so no event loop is needed.
    d.txtBusqueda->setText(QStringLiteral("^aQA7"));
    d.queTag = QStringLiteral("82");
    d.HojaDestino = &hoja;
    d.FilaDestino = 1;
    d.Timer1_Timer();
    ASSERT_EQ(d.lstResultados->count(), 1);
    // The row must be current before the click handler runs, since the handler copies the call
    // number of the selected entry into the search box.
    d.lstResultados->setCurrentRow(0);
    d.lstResultados_Click();
    EXPECT_EQ(d.txtBusqueda->text(), QStringLiteral("QA76 .C15"));
    d.cmdCambiar_Click();
    // The first row of the same tag must stay as it was; finding the target by tag number would
    // have overwritten it.
    EXPECT_EQ(hoja.filas[0].texto, QStringLiteral("^a512"));
    EXPECT_EQ(hoja.filas[1].texto, QStringLiteral("QA76 .C15"));
    // Nothing found: the empty-list page.
    d.BuscarClasificaciones(QStringLiteral("ZZ"));
    EXPECT_EQ(d.lstResultados->count(), 0);
    EXPECT_TRUE(d.WebBrowser1->toHtml().contains(QStringLiteral("No hay clasificaciones disponibles")));
}

}  // namespace
}  // namespace q9::pruebas

namespace q9::pruebas {
namespace {

// Resized down to its least size, up and back, the window keeps its row of search box and
// buttons whole and apart, and its list and browser whole inside the panel.
TEST_F(CutterBD, FilaYPanelEnterosACualquierTamano)
{
    ui::FrmCUTTER d;
    d.show();
    // The order matters: the last size is the window's own, and the two design checks after the
    // loop read the geometry it leaves behind.
    const QSize tamanos[] = {{1, 1}, {1600, 1000}, {700, 300}, {821, 507}};
    for (const QSize &t : tamanos) {
        d.resize(t);
        // The least size comes back as a second resize.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        const QString en = QStringLiteral("%1x%2").arg(d.width()).arg(d.height());
        EXPECT_GE(d.width(), core::tw(8900) - 1) << qPrintable(en);
        // Each pair is compared once, six pairs for the four widgets.
        const QList<QWidget *> fila = {d.Label2, d.txtBusqueda, d.cmdCambiar, d.cmdRegresar};
        for (int i = 0; i < fila.size(); ++i) {
            EXPECT_TRUE(d.rect().contains(fila[i]->geometry())) << qPrintable(en + " " + fila[i]->objectName());
            for (int j = i + 1; j < fila.size(); ++j)
                EXPECT_FALSE(fila[i]->geometry().intersects(fila[j]->geometry()))
                    << qPrintable(en + " " + fila[i]->objectName() + " / " + fila[j]->objectName());
        }
        EXPECT_TRUE(d.rect().contains(d.panel1->geometry())) << qPrintable(en);
        // geometry() is relative to the parent, so the list and the browser are measured against
        // the panel's rectangle and not the window's.
        for (QWidget *c : {static_cast<QWidget *>(d.lstResultados), static_cast<QWidget *>(d.WebBrowser1)})
            EXPECT_TRUE(d.panel1->rect().contains(c->geometry())) << qPrintable(en + " " + c->objectName());
        EXPECT_FALSE(d.lstResultados->geometry().intersects(d.WebBrowser1->geometry())) << qPrintable(en);
    }
    // At its own size the row is as designed.
    EXPECT_EQ(d.cmdCambiar->x(), core::tw(6480));
    EXPECT_EQ(d.txtBusqueda->width(), core::tw(4800));
}

TEST_F(CutterBD, F7EnLaSegundaFilaDe082EscribeEsaFila)
{
    Ficha(1, QStringLiteral("QA76 .C15"));
    EditorBD::Ficha();
    auto w = Abrir(1);
    records::HojaCaptura &h = w->Hoja();
    // Finds the first row of tag 82. The count is itself a valid index, hence <=, and -1 means
    // that no row was found.
    qint16 fila = -1;
    for (qint16 i = 0; i <= h.CountEtiquetas() && fila < 0; ++i)
        if (h.NumEtiqueta(i) == 82)
            fila = i;
    ASSERT_GE(fila, 0);
    ASSERT_EQ(h.InsertaEtiqueta(qint16(fila + 1)), 0);
    h.EntradaEtiqueta(fila, QStringLiteral("^a512"));
    h.EntradaEtiqueta(qint16(fila + 1), QStringLiteral("^aQA7"));
    // The call below passes only a text and a tag number, which both rows share, so the sheet's
    // last index has to name the second row.
    h.setLastIndexTag(qint16(fila + 1));
    // ConsultarCutters does not return until the window is done with, so the window has to be
    // driven from a timer started before the call. A tick that finds no visible window does
    // nothing, and the next one tries again.
    QTimer cambiar;
    cambiar.setInterval(20);
    QObject::connect(&cambiar, &QTimer::timeout, [&] {
        for (QWidget *v : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<ui::FrmCUTTER *>(v); d && d->isVisible()) {
                // Stopped before anything else, so that no later tick can work the window a second
                // time.
                cambiar.stop();
                d->Timer1_Timer();
                d->lstResultados->setCurrentRow(0);
                d->lstResultados_Click();
                d->cmdCambiar_Click();
            }
    });
    cambiar.start();
    w->ConsultarCutters(h.ValorEtiqueta(qint16(fila + 1)), QStringLiteral("82"));
    EXPECT_EQ(h.ValorEtiqueta(fila), QStringLiteral("^a512"));
    EXPECT_EQ(h.ValorEtiqueta(qint16(fila + 1)), QStringLiteral("QA76 .C15"));
}

}  // namespace
}  // namespace q9::pruebas
