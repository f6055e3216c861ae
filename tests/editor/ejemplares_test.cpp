// The record editor's copies list: columns, sorting, the assigned-copies note and the
// analytics count per copy.
#include "tests/editor/fixture_editor.h"
#include "support/lista_prueba.h"

#include "core/conexion.h"
#include "core/ui/controles_tema.h"

#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

namespace q9::pruebas {
namespace {

using editor::ui::G1FI_0;

// Checks the editor's copies list end to end: ConEjemplares fills the shared edit record, then
// Abrir builds the window, which shows those copies at once, so the record has to be complete
// before the window exists. The copies come from memory, while analytic counts and assigned copies
// are read from the database. A test of counts therefore inserts its rows with Analiticas under
// the same accession numbers it gives to ConEjemplares. Handlers are called directly, and the
// results are read back from the list, labels and buttons without showing the window.
class EjemplaresEditor : public EditorBD {
protected:
    /// The editor on a record of type `tipo` with copies of the given accession numbers.
    std::unique_ptr<G1FI_0> ConEjemplares(qint16 tipo, const QStringList &numeros)
    {
        records::DatosFicha &f = Ficha(tipo);
        // Indexed column first, then copy: [3][r] is the accession number of copy r, which the
        // tests read back from list column 3. An empty `numeros` gives a table without copies.
        f.ejemplares = records::Arreglo2D::Tabla(23, int(numeros.size()));
        for (int r = 0; r < numeros.size(); ++r) {
            f.ejemplares[0][r] = 100 + r;
            f.ejemplares[3][r] = numeros[r];
        }
        return Abrir(21);
    }
    /// An issue holding `n` analytic records, and a copy `numero` on it.
    void Analiticas(const QString &numero, int n)
    {
        // Static, so it keeps growing across calls and tests in the same process; the first call
        // uses holding 501. Reusing an id would add one issue's analytics to another's count.
        static int holding = 500;
        ++holding;
        // Quotes are doubled for the literal, so A'1 is sent as 'A''1'. With n = 0,
        // generate_series(1, 0) yields no rows: the holding and its copy exist but have no
        // analytics.
        Sql(QStringLiteral(
                "INSERT INTO analisis.holdings (idholding) VALUES (%1); INSERT INTO analisis.ejemplares "
                "(no_adqui, idholding) VALUES ('%2', %1); INSERT INTO analisis.fichas (idholding, tipoficha) "
                "SELECT %1, 'A' FROM generate_series(1, %3);")
                .arg(holding)
                .arg(QString(numero).replace(QLatin1Char('\''), QLatin1String("''")))
                .arg(n));
    }
    static QStringList Columna(const QTreeWidget *l, int c) { return pruebas::TextosColumna(l, c); }
};

TEST_F(EjemplaresEditor, ColumnasDeRevistaYDeLosDemas)
{
    auto w = ConEjemplares(1, {QStringLiteral("A1")});
    EXPECT_EQ(w->ListView1->columnCount(), 18);
    EXPECT_EQ(w->ListView1->headerItem()->text(13), QStringLiteral("Analiticas"));
    EXPECT_TRUE(w->ListView1->isColumnHidden(0));
    EXPECT_FALSE(w->ListView1->isColumnHidden(3));
    // Switching to type 15 rebuilds the columns and empties the list. The analytics heading moves
    // from index 13 to 17, so a fixed column number is valid for one layout alone.
    w->InicializarListViewEjemplares(15);
    EXPECT_EQ(w->ListView1->columnCount(), 22);
    EXPECT_EQ(w->ListView1->headerItem()->text(17), QStringLiteral("Analiticas"));
    EXPECT_EQ(w->ListView1->headerItem()->text(10), QStringLiteral("Año"));
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
}

TEST_F(EjemplaresEditor, LaMismaColumnaOrdenaAscDescAsc)
{
    auto w = ConEjemplares(1, {QStringLiteral("B2"), QStringLiteral("C3"), QStringLiteral("A1")});
    const QStringList asc{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")};
    const QStringList desc{QStringLiteral("C3"), QStringLiteral("B2"), QStringLiteral("A1")};
    // The copies were loaded as B2, C3, A1, so the ascending result can't be mere load order. The
    // third click proves that the direction toggles.
    w->ListView1_ColumnClick(3);
    EXPECT_EQ(Columna(w->ListView1, 3), asc);
    w->ListView1_ColumnClick(3);
    EXPECT_EQ(Columna(w->ListView1, 3), desc);
    w->ListView1_ColumnClick(3);
    EXPECT_EQ(Columna(w->ListView1, 3), asc);
}

TEST_F(EjemplaresEditor, ClicEnUnaListaVaciaDeshabilitaModificarYEliminar)
{
    auto w = ConEjemplares(1, {QStringLiteral("A1")});
    w->ListView1_ItemClick();
    EXPECT_TRUE(w->cmdModificarNumAdqui->isEnabled());
    w->ListView1->clear();
    // The same handler runs again, now with nothing to act on, and has to switch both buttons off.
    w->ListView1_ItemClick();
    EXPECT_FALSE(w->cmdModificarNumAdqui->isEnabled());
    EXPECT_FALSE(w->cmdEliminarNumAdqui->isEnabled());
}

TEST_F(EjemplaresEditor, NotaDeEjemplaresAsignados)
{
    auto w = ConEjemplares(1, {});
    EXPECT_TRUE(w->lblSinEjemplares->isVisibleTo(w.get()));
    EXPECT_FALSE(w->cmdAgregarNumAdqui->isEnabled());
    // Assigned to current_user, the database login, because the note counts the copies assigned to
    // whoever is connected.
    for (int i = 0; i < 3; ++i)
        Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (numadqui, idanalistaasignado, "
                           "fecharecepciondpi) VALUES ('R%1', current_user, now());")
                .arg(i));
    // The rows were added after the window was built, so the check is run again by hand to read
    // them.
    w->ChecaEjemplaresAsignados();
    EXPECT_EQ(w->lblEjemplaresAsignados->text(),
              QStringLiteral("NOTA: Se identificaron '3 ejemplar(es)' asignados para Ud\r\n"
                             "Puede capturarlos usando la opción 'Agregar ejemplar'"));
    EXPECT_TRUE(w->cmdAgregarNumAdqui->isEnabled());
    EXPECT_FALSE(w->lblSinEjemplares->isVisibleTo(w.get()));
}

TEST_F(EjemplaresEditor, CuentaAnaliticasPorEjemplar)
{
    // The apostrophe proves that the count copes with a quote in the number; B2 proves that a copy
    // without analytics shows "0" and not a blank.
    Analiticas(QStringLiteral("A'1"), 2);
    Analiticas(QStringLiteral("B2"), 0);
    auto w = ConEjemplares(1, {QStringLiteral("A'1"), QStringLiteral("B2")});
    // Cleared so that the call below really counts; with the flag set it returns without touching
    // the cells, as the second call shows.
    w->AnaliticasCalculadas = false;
    bool barra = true;
    w->CargaAnaliticasAsync(1, w->ListView1, barra, w->PBar1);
    EXPECT_EQ(Columna(w->ListView1, 13), (QStringList{QStringLiteral("2"), QStringLiteral("0")}));
    EXPECT_TRUE(w->AnaliticasCalculadas);
    EXPECT_FALSE(w->PBar1->isVisibleTo(w.get()));
    // Done once: it does not run again.
    w->ListView1->topLevelItem(0)->setText(13, QString());
    w->CargaAnaliticasAsync(1, w->ListView1, barra, w->PBar1);
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(13), QString());
    // Positions count from 1 here: 0 leaves the first item blank, 1 fills topLevelItem(0). The
    // single-row refresh works even though the full count is marked as done.
    w->ActualizaAnaliticasItem(0, 1, w->ListView1);
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(13), QString());
    w->ActualizaAnaliticasItem(1, 1, w->ListView1);
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(13), QStringLiteral("2"));
}

TEST_F(EjemplaresEditor, UnaDetencionConservaLoContadoYLaSiguienteCuentaTodo)
{
    for (const char *n : {"A1", "A2", "A3", "A4"})
        Analiticas(QString::fromLatin1(n), 1);
    auto w = ConEjemplares(1, {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4")});
    w->AnaliticasCalculadas = false;
    // The stop request arrives while the third copy is being counted.
    int consultas = 0;
    G1FI_0 *editor = w.get();
    // The text test comes first in the condition, so other statements don't advance the counter.
    // The lambda refers to locals of this test and has to be uninstalled before they go.
    core::InstalarObservadorSQL([&](const QString &sql) {
        if (sql.contains(QLatin1String("numANA")) && ++consultas == 3)
            editor->DetenerCalculoAnaliticas = true;
    });
    bool barra = true;
    w->CargaAnaliticasAsync(1, w->ListView1, barra, w->PBar1);
    core::InstalarObservadorSQL({});
    // The stop is noticed after the third query but before its result is written, so two cells are
    // filled and two stay blank.
    EXPECT_EQ(Columna(w->ListView1, 13), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QString(), QString()}));
    EXPECT_FALSE(w->AnaliticasCalculadas);
    // The run clears the request itself; otherwise the next count would stop at once. The done
    // flag stays false, which lets that next call start over.
    EXPECT_FALSE(w->DetenerCalculoAnaliticas);
    w->CargaAnaliticasAsync(1, w->ListView1, barra, w->PBar1);
    EXPECT_EQ(Columna(w->ListView1, 13), QStringList(4, QStringLiteral("1")));
    EXPECT_TRUE(w->AnaliticasCalculadas);
}

}  // namespace
}  // namespace q9::pruebas
