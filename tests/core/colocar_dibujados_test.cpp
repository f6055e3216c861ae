// Controls drawn in fixed places laid out for what they need: kept where drawn, or moved right
// along their line and down below those that grew.
#include "core/ui/ajuste_titulos.h"
#include "core/ui/colocar_dibujados.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QStyle>

namespace q9::pruebas {
namespace {

using core::Dibujado;

// Controls drawn in a window, each with what it needs across and down (0: nothing more).
struct Dibujo {
    QWidget ventana;
    QList<Dibujado> controles;
    QHash<const QWidget *, QSize> necesita;

    Dibujo() { ventana.resize(400, 300); }
    QWidget *poner(const QRect &lugar, QSize pide = {})
    {
        auto *c = new QWidget(&ventana);
        c->setGeometry(lugar);
        controles.append({c, lugar});
        necesita.insert(c, pide);
        return c;
    }
    QSize colocar(const QList<QList<const QWidget *>> &columnas = {})
    {
        return core::ColocarDibujados(
            controles, [this](const QWidget *c) { return necesita.value(c).width(); },
            [this](const QWidget *c) { return necesita.value(c).height(); }, columnas);
    }
};

// Controls that grow across and down: those after them on their line move right keeping
// their drawn gaps (4 px at the least), those drawn below them move down keeping theirs (1 px
// at the least, also below one they share a pixel row with); a control on the line of one
// that grew taller does not move down for it, and one that needs less than drawn keeps its
// size. The container grows by the most they moved.
TEST(ColocarDibujados, MueveLoQueSigueEnSuLineaYDebajo)
{
    Dibujo d;
    QWidget *a = d.poner(QRect(10, 10, 50, 16), QSize(80, 20));
    QWidget *b = d.poner(QRect(62, 8, 60, 20));                     // 2 px after a
    QWidget *c = d.poner(QRect(132, 10, 40, 16), QSize(30, 10));    // 10 px after b
    QWidget *abajo = d.poner(QRect(10, 25, 40, 16), QSize(0, 24));  // shares a's last row
    QWidget *lado = d.poner(QRect(64, 30, 40, 16));                 // beside `abajo`, below a
    QWidget *ultimo = d.poner(QRect(10, 60, 30, 16));               // 19 px below `abajo`

    EXPECT_EQ(d.colocar(), QSize(32, 14));
    EXPECT_EQ(a->geometry(), QRect(10, 10, 80, 20));
    EXPECT_EQ(b->geometry(), QRect(94, 8, 60, 20));
    EXPECT_EQ(c->geometry(), QRect(164, 10, 40, 16));
    EXPECT_EQ(abajo->geometry(), QRect(10, 31, 40, 24));
    EXPECT_EQ(lado->geometry(), QRect(64, 34, 40, 16));
    EXPECT_EQ(ultimo->geometry(), QRect(10, 74, 30, 16));

    // As drawn again where nothing needs more.
    d.necesita.clear();
    EXPECT_EQ(d.colocar(), QSize(0, 0));
    for (const Dibujado &x : d.controles)
        EXPECT_EQ(x.control->geometry(), x.lugar);
}

// Controls of a column start together, where the one moved furthest starts; controls of a
// group are as wide as the widest need among them.
TEST(ColocarDibujados, ColumnasYGrupos)
{
    Dibujo d;
    QWidget *titulo = d.poner(QRect(0, 100, 50, 16), QSize(90, 0));
    QWidget *primera = d.poner(QRect(60, 100, 40, 16), QSize(45, 0));
    QWidget *segunda = d.poner(QRect(60, 120, 40, 16));
    d.colocar({{primera, segunda}});
    EXPECT_EQ(titulo->geometry(), QRect(0, 100, 90, 16));
    EXPECT_EQ(primera->geometry(), QRect(100, 100, 45, 16));
    EXPECT_EQ(segunda->geometry(), QRect(100, 120, 40, 16));

    const core::Necesidad grupo =
        core::EnGrupos([&](const QWidget *c) { return d.necesita.value(c).width(); }, {{primera, segunda}});
    EXPECT_EQ(grupo(segunda), 45);
    EXPECT_EQ(grupo(titulo), 90);
}

// A caption's height: a line of the font and what the control keeps above and below it; a
// caption left empty for now needs the same, a check box at least its indicator.
TEST(AltoTitulo, UnaLineaDeLaLetra)
{
    QWidget ventana;
    QFont f = ventana.font();
    f.setPointSize(12);
    auto *llena = new QLabel(QStringLiteral("Búsqueda general"), &ventana);
    auto *vacia = new QLabel(&ventana);
    for (QLabel *l : {llena, vacia})
        l->setGeometry(0, 0, 200, 16);
    vacia->setMargin(2);
    EXPECT_EQ(core::AltoTitulo(llena, f), QFontMetrics(f).height());
    EXPECT_EQ(core::AltoTitulo(vacia, f), QFontMetrics(f).height() + 4);
    auto *casilla = new QCheckBox(QStringLiteral("Exploración secuencial"), &ventana);
    QFont diminuta = f;
    diminuta.setPixelSize(2);
    EXPECT_GE(core::AltoTitulo(casilla, diminuta), casilla->style()->pixelMetric(QStyle::PM_IndicatorHeight));
    EXPECT_EQ(core::AltoTitulo(&ventana, f), 0);
}

}  // namespace
}  // namespace q9::pruebas
