// The search window end to end: opened from the menu dispatcher on an indexed collection,
// a word search, browsing, and the modify action on the record on show.
#include "fixture_busqueda.h"

#include "core/ui/controles_tema.h"
#include "core/ui/visor_html.h"
#include "search/ajustes_busqueda.h"
#include "shell/menu.h"
#include "shell/ui/ventanas_shell.h"

#include <QApplication>

namespace q9::pruebas {
namespace {

using search::ui::G1BU_0;

// Adds nothing to the fixture but a suite name of its own, and with it a separate seeding of the
// default collection.
class G1BU0Extremo : public BusquedaBD {};

TEST_F(G1BU0Extremo, DesdeElDespachadorHastaElEditor)
{
    // The windows, the menu tables and the search have to be installed before AbrirActividad(2)
    // below can find what to open.
    shell::ui::InstalarVentanasShell();
    shell::LlenarTablasMenu();
    search::ui::InstalarBusqueda();
    // The quick, simple view.
    QString error;
    ASSERT_TRUE(search::EscribirAjustesBusqueda(search::RutaAjustesBusqueda(), {0, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0},
                                                error));
    int modo = 0, id = 0;
    // Copies the mode and the record while the editor is open, because the search window resets
    // the selected record once the editor closes.
    Registrar(QStringLiteral("G1FI_0"), [&](VentanaFalsa *) {
        modo = records::ModoOperacion();
        id = records::IDFichaSeleccionada();
    });
    QStringList visto;
    // Once the window is on screen (its load yields to the event loop before that).
    QTimer reloj;
    reloj.setInterval(20);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        // The dispatcher creates this window, so the fixture's own pointer stays empty and the
        // window is looked up among the top-level widgets. Until it is visible, each tick returns
        // and the next one tries again.
        G1BU_0 *v = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<G1BU_0 *>(t); g && g->isVisible())
                v = g;
        if (!v)
            return;
        // Stopped before any click: the editor opened below runs its own event loop, where another
        // tick would start this sequence again.
        reloj.stop();
        v->Buscar->setText(QStringLiteral("estudios"));
        v->cmdBuscar->click();
        visto << v->LabelActual->text();
        const QString primera = v->WebBrowser1->toPlainText();
        visto << QString::number(records::FichaConsulta().idficha);
        visto << (v->WebBrowser1->toHtml().contains(QLatin1String("background-color:#ffff00"))
                      ? QStringLiteral("marcada")
                      : QStringLiteral("sin marca"));
        v->ToolCommand[2]->click();
        visto << v->LabelActual->text() << QString::number(records::FichaConsulta().idficha);
        visto << (v->WebBrowser1->toPlainText() != primera ? QStringLiteral("otra") : QStringLiteral("igual"));
        // Returns once the fake editor has closed. The fake changes nothing, so the position and
        // the total are expected to stay as they were.
        v->cmdModificarFicha->click();
        visto << v->LabelActual->text() << QString::number(v->TotalRegistros);
        // Closes the window so that AbrirActividad can return; without it the test would wait
        // forever.
        v->cmdRegresar->click();
    });
    reloj.start();
    shell::sesionShell().OpcionMenuActual = 0;
    shell::AbrirActividad(2);
    // "estudios" finds 105 and 106. The first three entries come from the search, the next three
    // from moving on, and the last two from after the editor closed.
    EXPECT_EQ(visto, (QStringList{QStringLiteral("1 / 2"), QStringLiteral("105"), QStringLiteral("marcada"),
                                  QStringLiteral("2 / 2"), QStringLiteral("106"), QStringLiteral("otra"),
                                  QStringLiteral("2 / 2"), QStringLiteral("2")}));
    EXPECT_EQ(modo, 1);
    // The editor must get 106, the record moved to, and not 105, the first one found.
    EXPECT_EQ(id, 106);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
}

// The new-materials window hands a search text in; the start-up empties the marks.
TEST_F(G1BU0Extremo, BusquedaInicialYMarcasAlArrancar)
{
    search::ui::InstalarBusqueda();
    QString error;
    ASSERT_TRUE(search::EscribirAjustesBusqueda(search::RutaAjustesBusqueda(), {0, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0},
                                                error));
    QStringList visto;
    QTimer reloj;
    reloj.setInterval(20);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<G1BU_0 *>(t); g && g->isVisible() && g->BusquedaInicialHecha) {
                reloj.stop();
                visto << g->Buscar->text() << g->LabelActual->text();
                g->close();
            }
    });
    reloj.start();
    // The spaces around the text are expected to be trimmed, and "Peña" matches only the author of
    // record 102, hence "1 / 1".
    search::ui::AbrirBusquedaConTexto(QStringLiteral("  Peña "));
    EXPECT_EQ(visto, (QStringList{QStringLiteral("Peña"), QStringLiteral("1 / 1")}));
    EXPECT_EQ(records::cadBusquedaInicial(), QStringLiteral("Peña"));  // only "Regresar" clears it

    search::marcarFichas(101, 1, 1);
    // Confirms that a record is marked first, so the count of 0 below proves that the link emptied
    // the list.
    ASSERT_EQ(records::NumFichasMarcadas(), 1);
    EXPECT_TRUE(shell::enlaces().LimpiarFichasMarcadas());
    EXPECT_EQ(records::NumFichasMarcadas(), 0);
}

}  // namespace
}  // namespace q9::pruebas
