// Captions that do not fit their control: widened into free room, else a smaller font.
#include "core/ui/ajuste_titulos.h"
#include "core/ui/controles_tema.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTreeWidget>

namespace q9::pruebas {
namespace {

using core::AjustarTitulos;
using core::AnchoFaltante;

const QString kLargo = QStringLiteral("Fichas sin ejemplares asignados");

// Runs the event loop until `listo` holds or 5 s have passed; the last reading.
template <typename F>
bool Esperar(F listo)
{
    const QDeadlineTimer plazo(5000);
    while (!listo() && !plazo.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return listo();
}

int Ancho(const QString &texto, const QFont &f) { return int(std::ceil(QFontMetricsF(f).horizontalAdvance(texto))); }

// A window with a 9-point font and a control of the given kind placed at x = 40, 20 pixels
// narrower than its caption; `vecinos` puts a control right beside it on both sides.
struct Caso {
    const char *nombre;
    QWidget *(*crear)(QWidget *);
    Qt::Alignment alineacion;
    bool vecinos;
};

QWidget *Etiqueta(QWidget *p) { return new QLabel(kLargo, p); }
QWidget *Casilla(QWidget *p) { return new QCheckBox(QStringLiteral("&") + kLargo, p); }
QWidget *Opcion(QWidget *p) { return new QRadioButton(kLargo, p); }
QWidget *Pulsador(QWidget *p) { return new QPushButton(kLargo, p); }
QWidget *Tematico(QWidget *p) { return new core::MyButton(QStringLiteral("&") + kLargo, p); }

class AjusteTitulos : public ::testing::TestWithParam<Caso> {};

TEST_P(AjusteTitulos, EnsanchaEnLaHolguraOReduceLaLetra)
{
    const Caso &c = GetParam();
    QWidget ventana;
    QFont nueve = ventana.font();
    nueve.setPointSizeF(9);
    ventana.setFont(nueve);
    ventana.resize(600, 100);
    QWidget *control = c.crear(&ventana);
    if (auto *l = qobject_cast<QLabel *>(control))
        l->setAlignment(c.alineacion | Qt::AlignVCenter);
    const int alto = 24;
    control->setGeometry(0, 30, 100, alto);
    const int falta = AnchoFaltante(control) + 100;  // the width that would just fit
    ASSERT_GT(falta, 100);
    control->setGeometry(40 + 20, 30, falta - 40, alto);
    if (c.vecinos) {
        (new QWidget(&ventana))->setGeometry(0, 20, 58, 40);
        (new QWidget(&ventana))->setGeometry(control->geometry().right() + 3, 20, 50, 40);
    }
    ASSERT_EQ(AnchoFaltante(control), 40);
    const QRect antes = control->geometry();

    AjustarTitulos(&ventana);

    EXPECT_LE(AnchoFaltante(control), 0);
    EXPECT_TRUE(core::TitulosCortados(&ventana).isEmpty());
    EXPECT_EQ(control->geometry().top(), antes.top());
    EXPECT_EQ(control->height(), alto);
    if (c.vecinos) {
        // Boxed in: the place stays, the font steps down by half points, not below 7.
        EXPECT_EQ(control->geometry(), antes);
        EXPECT_LT(control->font().pointSizeF(), 9);
        EXPECT_GE(control->font().pointSizeF(), core::TamanoMinimoTitulos);
        EXPECT_DOUBLE_EQ(std::fmod(control->font().pointSizeF() * 2, 1.0), 0.0);
        const QFont ajustada = control->font();
        QFont medio = ajustada;
        medio.setPointSizeF(medio.pointSizeF() + 0.5);
        control->setFont(medio);
        EXPECT_GT(AnchoFaltante(control), 0) << "half a point larger would fit too";
        control->setFont(ajustada);
    } else {
        // Widened by what it lacked, towards the side its text grows to; the font stays.
        EXPECT_EQ(control->font().pointSizeF(), 9);
        EXPECT_EQ(control->width(), antes.width() + 40);
        if (c.alineacion & Qt::AlignRight)
            EXPECT_EQ(control->geometry().right(), antes.right());
        else if (c.alineacion & Qt::AlignHCenter)
            EXPECT_EQ(control->x(), antes.x() - 20);
        else
            EXPECT_EQ(control->x(), antes.x());
    }
    // A second pass changes nothing.
    const QRect despues = control->geometry();
    const QFont fuente = control->font();
    AjustarTitulos(&ventana);
    EXPECT_EQ(control->geometry(), despues);
    EXPECT_EQ(control->font(), fuente);
}

INSTANTIATE_TEST_SUITE_P(
    Controles, AjusteTitulos,
    ::testing::Values(Caso{"EtiquetaIzquierda", Etiqueta, Qt::AlignLeft, false},
                      Caso{"EtiquetaDerecha", Etiqueta, Qt::AlignRight, false},
                      Caso{"EtiquetaCentrada", Etiqueta, Qt::AlignHCenter, false},
                      Caso{"EtiquetaEncerrada", Etiqueta, Qt::AlignLeft, true},
                      Caso{"CasillaConNemonico", Casilla, {}, false},
                      Caso{"CasillaEncerrada", Casilla, {}, true},
                      Caso{"OpcionEncerrada", Opcion, {}, true},
                      Caso{"Pulsador", Pulsador, Qt::AlignHCenter, false},
                      Caso{"PulsadorEncerrado", Pulsador, Qt::AlignHCenter, true},
                      Caso{"BotonTematico", Tematico, Qt::AlignHCenter, false},
                      Caso{"BotonTematicoEncerrado", Tematico, Qt::AlignHCenter, true}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// The mnemonic mark takes no room; a caption that fits is left as it is, and so is one
// placed by a layout.
TEST(AjusteTitulosCasos, LoQueCabeYLoQueColocaUnaDisposicion)
{
    QWidget ventana;
    ventana.resize(600, 200);
    auto *boton = new core::MyButton(QStringLiteral("&Grabar ficha"), &ventana);
    boton->setGeometry(10, 10, Ancho(QStringLiteral("Grabar ficha"), boton->font()) + 8, 30);
    EXPECT_LE(AnchoFaltante(boton), 0);
    auto *conCaja = new QWidget(&ventana);
    conCaja->setGeometry(0, 100, 600, 50);
    auto *disposicion = new QHBoxLayout(conCaja);
    auto *enDisposicion = new QLabel(kLargo);
    disposicion->addWidget(enDisposicion);
    const QRect b = boton->geometry();
    AjustarTitulos(&ventana);
    EXPECT_EQ(boton->geometry(), b);
    EXPECT_FALSE(enDisposicion->testAttribute(Qt::WA_SetFont));
}

// A caption that cannot fit even at the smallest size is named by the check.
TEST(AjusteTitulosCasos, LoQueNoCabeSeNombra)
{
    QWidget ventana;
    ventana.resize(600, 100);
    auto *l = new QLabel(kLargo, &ventana);
    l->setObjectName(QStringLiteral("lblEstrecha"));
    l->setGeometry(0, 0, 30, 20);
    (new QWidget(&ventana))->setGeometry(32, 0, 100, 20);
    AjustarTitulos(&ventana);
    EXPECT_DOUBLE_EQ(l->font().pointSizeF(), core::TamanoMinimoTitulos);
    const QStringList cortados = core::TitulosCortados(&ventana);
    ASSERT_EQ(cortados.size(), 1);
    EXPECT_TRUE(cortados[0].startsWith(QStringLiteral("lblEstrecha: \"") + kLargo)) << qPrintable(cortados[0]);
}

// A wrapped caption keeps its box: a label or a themed button whose lines need more height
// than the box gets the largest smaller font they fit in; one that cannot fit even at the
// smallest size is named by the check.
TEST(AjusteTitulosCasos, TextoEnvueltoTomaLaLetraEnQueCabe)
{
    const QString texto = QStringLiteral("Use esta opción cuando necesite generar un reporte de ejemplares sin "
                                         "importar restricciones de su estado actual.");
    QWidget ventana;
    ventana.resize(600, 300);
    QFont nueve = ventana.font();
    nueve.setPointSizeF(9);
    ventana.setFont(nueve);
    auto *l = new QLabel(texto, &ventana);
    l->setObjectName(QStringLiteral("lblAyuda"));
    l->setWordWrap(true);
    auto *b = new core::MyButton(QStringLiteral("      &Imprimir Reporte       de Envio"), &ventana);
    b->setObjectName(QStringLiteral("cmdImprimir"));
    b->WordWrap = true;
    auto *chico = new QLabel(texto, &ventana);
    chico->setObjectName(QStringLiteral("lblChica"));
    chico->setWordWrap(true);
    chico->setGeometry(0, 250, 120, 20);
    // Two lines' height at 9 points: the label's text takes three, the button's three.
    const int linea = QFontMetrics(nueve).lineSpacing();
    l->setGeometry(0, 0, 300, 2 * linea + 4);
    b->setGeometry(0, 100, 120, 2 * linea + 4);
    ASSERT_GT(AnchoFaltante(l), 0);
    ASSERT_GT(AnchoFaltante(b), 0);
    const QRect gl = l->geometry(), gb = b->geometry();
    AjustarTitulos(&ventana);
    for (QWidget *w : {static_cast<QWidget *>(l), static_cast<QWidget *>(b)}) {
        SCOPED_TRACE(qPrintable(w->objectName()));
        EXPECT_LE(AnchoFaltante(w), 0);
        EXPECT_LT(w->font().pointSizeF(), 9);
        EXPECT_GE(w->font().pointSizeF(), core::TamanoMinimoTitulos);
        QFont medio = w->font();
        medio.setPointSizeF(medio.pointSizeF() + 0.5);
        const QFont puesta = w->font();
        w->setFont(medio);
        EXPECT_GT(AnchoFaltante(w), 0) << "half a point larger would fit too";
        w->setFont(puesta);
    }
    EXPECT_EQ(l->geometry(), gl);
    EXPECT_EQ(b->geometry(), gb);
    const QStringList cortados = core::TitulosCortados(&ventana);
    ASSERT_EQ(cortados.size(), 1) << qPrintable(cortados.join('\n'));
    EXPECT_TRUE(cortados[0].startsWith(QStringLiteral("lblChica: "))) << qPrintable(cortados[0]);
}

// A list column whose header caption does not fit is widened the first time the rule meets
// it; one the program narrows later is named by the check until the rule, just after,
// widens it again, and so is one whose caption outgrows it in a font the window is given.
// Blank and zero-width columns are left alone.
TEST(AjusteTitulosCasos, EncabezadosDeColumna)
{
    QWidget ventana;
    ventana.resize(600, 300);
    auto *lista = new QTreeWidget(&ventana);
    lista->setObjectName(QStringLiteral("ListView1"));
    lista->setGeometry(0, 0, 500, 200);
    lista->setHeaderLabels({QStringLiteral("  "), QStringLiteral("Ingreso en"), QStringLiteral("IdTPM"),
                            QStringLiteral("Título")});
    lista->header()->setMinimumSectionSize(0);
    for (auto [c, ancho] : {std::pair{0, 8}, {1, 20}, {2, 0}, {3, 200}})
        lista->setColumnWidth(c, ancho);
    AjustarTitulos(&ventana);
    EXPECT_GT(lista->columnWidth(1), 20);
    EXPECT_EQ(lista->columnWidth(0), 8);
    EXPECT_EQ(lista->columnWidth(2), 0);
    EXPECT_TRUE(core::TitulosCortados(&ventana).isEmpty()) << qPrintable(core::TitulosCortados(&ventana).join('\n'));

    lista->setColumnWidth(1, 20);
    const QStringList cortados = core::TitulosCortados(&ventana);
    ASSERT_EQ(cortados.size(), 1);
    EXPECT_TRUE(cortados[0].startsWith(QStringLiteral("ListView1, column 1: \"Ingreso en\""))) << qPrintable(cortados[0]);
    EXPECT_TRUE(Esperar([&] { return core::TitulosCortados(&ventana).isEmpty(); }));

    // The window given a larger font: the captions that no longer fit widen their columns.
    const int antes = lista->columnWidth(1);
    QFont mayor = ventana.font();
    mayor.setPointSizeF(mayor.pointSizeF() * 2);
    ventana.setFont(mayor);
    ASSERT_FALSE(core::TitulosCortados(&ventana).isEmpty());
    EXPECT_TRUE(Esperar([&] { return core::TitulosCortados(&ventana).isEmpty(); }))
        << qPrintable(core::TitulosCortados(&ventana).join('\n'));
    EXPECT_GT(lista->columnWidth(1), antes);
    EXPECT_EQ(lista->columnWidth(2), 0);
}

// Installed, the rule runs when a window is shown and when a shown caption changes; a
// caption that fits again gets the window's font back.
TEST(AjusteTitulosCasos, InstaladaSigueLosCambiosDeTitulo)
{
    core::InstalarAjusteTitulos();
    QWidget ventana;
    ventana.resize(400, 100);
    auto *l = new QLabel(QStringLiteral("Total"), &ventana);
    const int ancho = Ancho(QStringLiteral("Total Ejemplares"), l->font()) * 9 / 10;
    l->setGeometry(0, 10, ancho, 20);
    (new QWidget(&ventana))->setGeometry(l->geometry().right() + 3, 0, 100, 60);
    const QFont original = l->font();
    ventana.show();
    ASSERT_TRUE(Esperar([&] { return ventana.isVisible(); }));
    l->setText(QStringLiteral("Total Ejemplares"));
    ASSERT_GT(AnchoFaltante(l), 0);
    EXPECT_TRUE(Esperar([&] { return AnchoFaltante(l) <= 0; }));
    EXPECT_LT(l->font().pointSizeF(), original.pointSizeF());
    l->setText(QStringLiteral("Total"));
    EXPECT_TRUE(Esperar([&] { return l->font() == original; }));
    EXPECT_FALSE(l->testAttribute(Qt::WA_SetFont));
}

}  // namespace
}  // namespace q9::pruebas
