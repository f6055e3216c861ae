// The filter window: the expression each kind of condition gives, the use boxes' rules,
// the number box's keys, the refused date range, the state kept for the next opening, and the
// window whole in a desktop's larger font.
#include "support/titulos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include "core/configuracion.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "reports/filtro_reporte.h"
#include "reports/rs_reporte.h"
#include "reports/sesion_reports.h"
#include "reports/ui/rep_filtrado.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::AltoDelTexto;
using q9::pruebas::dialogosPrueba;

namespace {

QString D(int a, int m, int d) { return QDate(a, m, d).toString(FormatoFechaFiltro()); }

CondicionFiltro C(const char *alias, const char *tipo, int posicion, const QString &valor = {}, QDate inicio = {},
                  QDate fin = {})
{
    return {QString::fromUtf8(alias), QString::fromUtf8(tipo), true, posicion, valor, inicio, fin};
}

struct CasoExpresion {
    const char *nombre;
    QList<CondicionFiltro> condiciones;
    bool conAND;
    QString esperada;
};

class ExpresionFiltro : public ::testing::TestWithParam<CasoExpresion> {};

const QDate Dia(2026, 3, 4);

const CasoExpresion CasosExpresion[] = {
    {"ContieneTexto", {C("Titulo", "string", 1, "abc")}, true, "[Titulo] LIKE '%abc%'"},
    {"TextoExactoConApostrofo", {C("Titulo", "string", 0, "O'Brien ")}, true, "[Titulo] LIKE 'O'Brien '"},
    {"Numeros",
     {C("N", "numerical", 0, "1,5"), C("N", "numerical", 1, "2"), C("P", "currency", 2, "3"), C("N", "numerical", 3, "4")},
     true, "[N] = 1,5 AND [N] > 2 AND [P] < 3 AND [N] <> 4"},
    {"FechasIguales", {C("F", "date", 0, {}, Dia, Dia)}, true, "[F] = #" + D(2026, 3, 4) + "#"},
    {"RangoDeFechas", {C("F", "date", 0, {}, Dia, Dia.addDays(3))}, true,
     "([F] >= #" + D(2026, 3, 4) + "# AND [F] <= #" + D(2026, 3, 7) + "#)"},
    {"Booleanos", {C("B", "boolean", 2), C("V", "boolean", 1)}, true, "[B] = 0 AND [V] = 1"},
    {"Status", {C("E", "status", 2, "B")}, true, "[E] LIKE 'B'"},
    {"OSinSeparadorInicial", {C("Titulo", "string", 0, ""), C("A", "string", 1, "x"), C("N", "numerical", 0, "5")},
     false, "[A] LIKE '%x%' OR [N] = 5"},
    {"TextoVacioYTiposSinValor", {C("T", "string", 0, ""), C("H", "time", 0, "1"), C("Z", "", 0, "1")}, true, ""},
};

INSTANTIATE_TEST_SUITE_P(Casos, ExpresionFiltro, ::testing::ValuesIn(CasosExpresion),
                         [](const auto &i) { return std::string(i.param.nombre); });

TEST_P(ExpresionFiltro, SeArmaComoLaLeeElResultado)
{
    EXPECT_EQ(CadenaFiltro(GetParam().condiciones, GetParam().conAND), GetParam().esperada);
}

TEST(ExpresionFiltro, CondicionSinUsarNoCuenta)
{
    CondicionFiltro c = C("Titulo", "string", 1, "abc");
    c.usar = false;
    EXPECT_EQ(CadenaFiltro({c, C("N", "numerical", 1, "2")}, true), "[N] > 2");
}

class Filtrado : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciarSesionReports();
        dialogosPrueba().Limpiar();
        dialogosPrueba().ahoraFijo = QDateTime(Dia, QTime(10, 0));
        SesionReports &s = sesionReports();
        s.RepTituloReporte = QStringLiteral("Ejemplares");
        s.RepAliasFiltros = {"Titulo", "Cantidad", "Estado", "Prestable", "Alta", "Hora"};
        s.RepTiposFiltros = {"string", "numerical", "status", "boolean", "date", "time"};
        s.RepCamposBoolean = {{"Prestable", "Sí", "No"}};
        s.RepCamposStatus = {{"Estado", "A", "Activo", "B", "", "C", "Baja"}};
        s.RepValoresFiltros = QStringList(12);
        s.RepUsoFiltros = QVector<qint32>(6, 0);
    }
    void TearDown() override
    {
        dialogosPrueba().ahoraFijo = {};
        ReiniciarSesionReports();
    }

    template <class T>
    static T *Control(ui::RepFiltrado &f, const QString &nombre)
    {
        T *w = f.findChild<T *>(nombre);
        EXPECT_NE(w, nullptr) << qPrintable(nombre);
        return w;
    }
    static QCheckBox *Uso(ui::RepFiltrado &f, int i) { return Control<QCheckBox>(f, QStringLiteral("chkUsarFiltros_%1").arg(i)); }
    static QLineEdit *Caja(ui::RepFiltrado &f, int i) { return Control<QLineEdit>(f, QStringLiteral("txtParamFiltros_%1").arg(i)); }
    static QComboBox *Lista(ui::RepFiltrado &f, int i) { return Control<QComboBox>(f, QStringLiteral("cmbParamFiltros_%1").arg(i)); }
    static void Aceptar(ui::RepFiltrado &f) { Control<QAbstractButton>(f, QStringLiteral("cmdAceptar"))->click(); }
    static void Tecla(QWidget *w, QChar c)
    {
        QKeyEvent e(QEvent::KeyPress, c == QLatin1Char('\b') ? Qt::Key_Backspace : int(c.toUpper().unicode()),
                    Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(Filtrado, FilasPorTipoDeCondicion)
{
    ui::RepFiltrado f;
    EXPECT_EQ(f.windowTitle(), "Filtrar reporte");
    EXPECT_EQ(Control<QLabel>(f, "lblFiltrado")->text(), "Filtrar [Ejemplares]");
    EXPECT_EQ(Control<QLabel>(f, "lblFiltros_0")->text(), "Titulo");
    EXPECT_EQ(Lista(f, 0)->itemText(1), "Contiene texto");
    EXPECT_EQ(Lista(f, 1)->itemText(3), "Diferente");
    // The status list shows its meanings with a text only.
    ASSERT_EQ(Lista(f, 2)->count(), 3);
    EXPECT_EQ(Lista(f, 2)->itemText(0), "--Seleccionar--");
    EXPECT_EQ(Lista(f, 2)->itemText(2), "Baja");
    EXPECT_EQ(Lista(f, 3)->itemText(1), "Sí");
    EXPECT_EQ(Lista(f, 3)->itemText(2), "No");
    EXPECT_EQ(Control<QDateEdit>(f, "dtpFechaInicio_4")->date(), Dia);
    EXPECT_TRUE(Uso(f, 4)->isEnabled());
    // A time condition has its caption and a use box that stays off.
    EXPECT_EQ(Control<QLabel>(f, "lblFiltros_5")->text(), "Hora");
    EXPECT_FALSE(Uso(f, 5)->isEnabled());
    EXPECT_EQ(f.findChild<QComboBox *>(QStringLiteral("cmbParamFiltros_5")), nullptr);
    for (int i : {0, 1, 2, 3})
        EXPECT_FALSE(Uso(f, i)->isEnabled()) << i;
    EXPECT_TRUE(f.findChild<QWidget *>(QStringLiteral("linSeparadorCampos_5"))->isHidden());
    EXPECT_TRUE(Control<QRadioButton>(f, "optParamOperador_0")->isChecked());
}

TEST_F(Filtrado, CasillasDeUsoSiguenALosValores)
{
    ui::RepFiltrado f;
    Caja(f, 0)->setText(QStringLiteral("abc"));
    EXPECT_TRUE(Uso(f, 0)->isChecked());
    EXPECT_TRUE(Uso(f, 0)->isEnabled());
    Caja(f, 0)->clear();
    EXPECT_FALSE(Uso(f, 0)->isChecked());
    EXPECT_FALSE(Uso(f, 0)->isEnabled());
    Lista(f, 3)->setCurrentIndex(2);
    EXPECT_TRUE(Uso(f, 3)->isChecked());
    Lista(f, 3)->setCurrentIndex(0);
    EXPECT_FALSE(Uso(f, 3)->isEnabled());
    Control<QDateEdit>(f, "dtpFechaFin_4")->setDate(Dia.addDays(1));
    EXPECT_TRUE(Uso(f, 4)->isChecked());

    // The number box: four characters of digits, "." and ","; letters and backspace are lost.
    QLineEdit *n = Caja(f, 1);
    for (QChar c : QStringLiteral("1a,\b5.78"))
        Tecla(n, c);
    EXPECT_EQ(n->text(), "1,5.");
}

TEST_F(Filtrado, AceptarArmaGuardaYRecupera)
{
    {
        ui::RepFiltrado f;
        Lista(f, 0)->setCurrentIndex(1);
        Caja(f, 0)->setText(QStringLiteral("abc"));
        Lista(f, 2)->setCurrentIndex(2);  // "Baja", the third stored value
        Lista(f, 3)->setCurrentIndex(2);
        Control<QDateEdit>(f, "dtpFechaFin_4")->setDate(Dia.addDays(2));
        Control<QRadioButton>(f, "optParamOperador_1")->setChecked(true);
        Aceptar(f);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.Expresion(), "[Titulo] LIKE '%abc%' OR [Estado] LIKE 'C' OR [Prestable] = 0 OR ([Alta] >= #"
                                     + D(2026, 3, 4) + "# AND [Alta] <= #" + D(2026, 3, 6) + "#)");
    }
    const SesionReports &s = sesionReports();
    EXPECT_EQ(s.RepUsoFiltros, (QVector<qint32>{1, 0, 1, 1, 1, 0}));
    EXPECT_EQ(s.RepValoresFiltros.mid(0, 4), (QStringList{"1", "abc", "0", ""}));
    EXPECT_EQ(s.RepValoresFiltros[8], D(2026, 3, 4));
    EXPECT_FALSE(s.RepFiltroConAND);

    // Reset and leave: the next opening shows the accepted state again.
    {
        ui::RepFiltrado f;
        Control<QAbstractButton>(f, QStringLiteral("cmdRestablecer"))->click();
        EXPECT_TRUE(Caja(f, 0)->text().isEmpty());
        EXPECT_FALSE(Uso(f, 0)->isChecked());
        EXPECT_FALSE(Uso(f, 4)->isChecked());
        EXPECT_TRUE(Uso(f, 4)->isEnabled());
        EXPECT_EQ(Lista(f, 3)->currentIndex(), 2);  // booleans keep their entry
        Control<QAbstractButton>(f, QStringLiteral("cmdCancelar"))->click();
    }
    ui::RepFiltrado f;
    EXPECT_EQ(Caja(f, 0)->text(), "abc");
    EXPECT_EQ(Lista(f, 0)->currentIndex(), 1);
    EXPECT_TRUE(Uso(f, 0)->isChecked());
    EXPECT_EQ(Lista(f, 2)->currentIndex(), 2);
    EXPECT_EQ(Control<QDateEdit>(f, "dtpFechaFin_4")->date(), Dia.addDays(2));
    EXPECT_TRUE(Uso(f, 4)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(f, "optParamOperador_1")->isChecked());
    EXPECT_FALSE(Uso(f, 1)->isChecked());
}

TEST_F(Filtrado, RangoDeFechasInvertidoSeRechaza)
{
    ui::RepFiltrado f;
    Control<QDateEdit>(f, "dtpFechaInicio_4")->setDate(Dia.addDays(1));
    Aceptar(f);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "La fecha de fin debe ser posterior o igual a la fecha de inicio.");
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Visualizador de reportes: Rango de fecha no válido");
    EXPECT_FALSE(Uso(f, 4)->isChecked());
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_TRUE(sesionReports().RepValoresFiltros[0].isEmpty());
}

// A first condition that keeps no slots: the state is never brought back.
TEST_F(Filtrado, PrimeraCondicionSinRanurasNoRecupera)
{
    SesionReports &s = sesionReports();
    s.RepAliasFiltros = {"Hora", "Titulo"};
    s.RepTiposFiltros = {"time", "string"};
    s.RepValoresFiltros = QStringList(4);
    s.RepUsoFiltros = {0, 0};
    {
        ui::RepFiltrado f;
        Caja(f, 1)->setText(QStringLiteral("x"));
        Aceptar(f);
        EXPECT_EQ(f.Expresion(), "[Titulo] LIKE 'x'");
    }
    ui::RepFiltrado f;
    EXPECT_TRUE(Caja(f, 1)->text().isEmpty());
    Aceptar(f);
    EXPECT_EQ(f.Expresion(), "");
}

// "Filtrar reporte" on a screen whose free area is `area`.
using FiltradoEnPantalla = q9::pruebas::EnPantalla<ui::RepFiltrado>;

struct CasoLetra {
    const char *nombre;
    int puntos;
    QRect area;
};

void PrintTo(const CasoLetra &c, std::ostream *os) { *os << c.nombre; }

const QRect Grande(0, 0, 1920, 1080), Chica(0, 0, 1024, 600);

const CasoLetra CasosLetra[] = {
    {"Nueve_1920x1080", 9, Grande},    {"Nueve_1024x600", 9, Chica},    {"Once_1920x1080", 11, Grande},
    {"Once_1024x600", 11, Chica},      {"Doce_1920x1080", 12, Grande},  {"Doce_1024x600", 12, Chica},
    {"Catorce_1920x1080", 14, Grande}, {"Catorce_1024x600", 14, Chica},
};

class FiltradoEnLetra : public Filtrado, public ::testing::WithParamInterface<CasoLetra> {
protected:
    void SetUp() override
    {
        Filtrado::SetUp();
        // A long caption, as report fields may have, and a status list with a long meaning.
        sesionReports().RepAliasFiltros[4] = QStringLiteral("Fecha de adquisición del ejemplar en la biblioteca");
        sesionReports().RepCamposStatus = {{"Estado", "A", "Activo", "B", "", "C", "Dado de baja por deterioro"}};
    }

    // The window in `puntos` on a screen of free area `area`, shown and settled as the program
    // leaves it: its captions fitted as in every window.
    static std::unique_ptr<FiltradoEnPantalla> Abrir(int puntos, const QRect &area)
    {
        auto v = std::make_unique<FiltradoEnPantalla>(area);
        QFont f = v->font();
        f.setPointSize(puntos);
        v->setFont(f);
        v->show();
        Asentar(*v, puntos > 9);
        return v;
    }

    static void Asentar(QWidget &v, bool ajustar)
    {
        if (ajustar)
            core::AjustarTitulos(&v);
        const QDeadlineTimer plazo(100);
        while (!plazo.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

// The edit field of a list box, or of a date box with its calendar, drawn as an editable list.
QRect Campo(const QWidget *c, bool editable)
{
    QStyleOptionComboBox op;
    op.initFrom(c);
    op.editable = editable;
    op.subControls = QStyle::SC_ComboBoxEditField;
    return c->style()->subControlRect(QStyle::CC_ComboBox, &op, QStyle::SC_ComboBoxEditField, c);
}

// The widest date a date box's format shows in its font: every day of two years, each with all
// its digits made every digit in turn.
int FechaMasAncha(const QDateEdit *d)
{
    const QFontMetrics fm(d->font());
    int ancho = 0;
    for (const int anio : {2024, 2026})
        for (QDate f(anio, 1, 1); f.year() == anio; f = f.addDays(1)) {
            const QString texto = d->locale().toString(f, d->displayFormat());
            for (char digito = '0'; digito <= '9'; ++digito) {
                QString t = texto;
                for (QChar &c : t)
                    if (c.isDigit())
                        c = QLatin1Char(digito);
                ancho = qMax(ancho, fm.horizontalAdvance(t));
            }
        }
    return ancho;
}

// In the design's 9 points the window stands as drawn, in 9 points; in a desktop's 11-, 12- and
// 14-point font, on a 1920 x 1080 screen and on a 1024 x 600 one, as opened and at its least
// size, it is whole: every caption whole across and in height, each list showing its longest
// item and each date box its widest date whole in its field beside the calendar button, every
// control inside the panel and a pixel apart from the others, the heading above the panel and
// the window with its frame within the screen across. On the large screen every caption keeps
// the window's font; on the small one a smaller font only where the window as the large screen
// shows it would not fit across.
TEST_P(FiltradoEnLetra, EnteraEnLetraDeEscritorio)
{
    const CasoLetra &caso = GetParam();
    const int puntos = caso.puntos;
    std::unique_ptr<FiltradoEnPantalla> w = Abrir(puntos, caso.area);
    FiltradoEnPantalla &v = *w;
    auto *panel = Control<core::MyFrame>(v, QStringLiteral("fraPanelCentral"));
    auto *titulo = Control<QLabel>(v, QStringLiteral("lblFiltrado"));
    ASSERT_TRUE(panel && titulo);
    if (puntos == 9) {
        // Six conditions: the window, the panel and its controls where the design has them.
        const int y4 = 1680 + 4 * 720;
        const std::pair<const char *, QRect> dibujo[] = {
            {"fraPanelCentral", core::tw(240, 720, 8640, 6 * 720 + 2810)},
            {"lblFiltrado", core::tw(240, 240, 8640, 375)},
            {"lblUsar", core::tw(240, 1320, 600, 285)},
            {"optParamOperador_0", core::tw(360, 480, 3960, 375)},
            {"optParamOperador_1", core::tw(4440, 480, 3960, 375)},
            {"chkUsarFiltros_0", core::tw(360, 1680, 300, 285)},
            {"lblFiltros_0", core::tw(840, 1680, 2400, 285)},
            {"cmbParamFiltros_0", core::tw(3360, 1680, 2175, 315)},
            {"txtParamFiltros_0", core::tw(5880, 1680, 2175, 315)},
            {"linSeparadorCampos_0", core::tw(240, 2160, 8160, 30)},
            {"lblFiltros_4", core::tw(840, y4, 2400, 285)},
            {"lblFechaInicio_4", core::tw(3480, y4, 480, 285)},
            {"dtpFechaInicio_4", core::tw(3960, y4, 1575, 315)},
            {"lblFechaFin_4", core::tw(6120, y4, 480, 285)},
            {"dtpFechaFin_4", core::tw(6480, y4, 1575, 315)},
            {"linSeparadorBtn", core::tw(240, 6 * 720 + 2810 - 1155, 8160, 30)},
            {"cmdAceptar", core::tw(360, 6 * 720 + 2810 - 950, 2415, 495)},
            {"cmdRestablecer", core::tw(3120, 6 * 720 + 2810 - 950, 2415, 495)},
            {"cmdCancelar", core::tw(5880, 6 * 720 + 2810 - 950, 2415, 495)},
        };
        for (const auto &[nombre, lugar] : dibujo) {
            const QWidget *c = Control<QWidget>(v, QString::fromLatin1(nombre));
            ASSERT_TRUE(c);
            EXPECT_EQ(c->geometry(), lugar) << nombre;
            EXPECT_EQ(c->font().pointSizeF(), 9) << nombre;
        }
        EXPECT_EQ(v.size(), QSize(core::tw(9120), core::tw(6 * 720 + 3900)));
        EXPECT_EQ(v.minimumSize(), v.size());
        return;
    }
    // The width the window takes where the screen leaves it room.
    const int anchoHolgado =
        caso.area == Grande ? v.frameGeometry().width() : Abrir(puntos, Grande)->frameGeometry().width();
    const bool conSuLetra = anchoHolgado <= caso.area.width();
    const auto comprobar = [&] {
        const QRect marco = v.frameGeometry();
        EXPECT_TRUE(marco.left() >= caso.area.left() && marco.right() <= caso.area.right())
            << marco.left() << " to " << marco.right();
        EXPECT_LE(v.minimumWidth() + v.frameGeometry().width() - v.width(), qMax(1024, caso.area.width()));
        EXPECT_TRUE(v.rect().contains(panel->geometry()));
        EXPECT_LT(titulo->geometry().bottom(), panel->y());
        QWidgetList controles{titulo};
        for (QWidget *c : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!c->isHidden())
                controles << c;
        const QRect dentro = panel->rect().adjusted(4, 4, -4, -4);
        for (const QWidget *c : std::as_const(controles)) {
            SCOPED_TRACE(c->objectName().toStdString());
            if (conSuLetra)
                EXPECT_EQ(c->font().pointSizeF(), puntos);
            else
                EXPECT_LT(c->font().pointSizeF(), puntos);
            const QFontMetrics fm = c->fontMetrics();
            EXPECT_LE(core::AnchoFaltante(c), 0);
            if (c == titulo)
                continue;
            EXPECT_TRUE(dentro.contains(c->geometry()))
                << c->x() << "," << c->y() << " in " << panel->width() << "x" << panel->height();
            for (const QWidget *o : std::as_const(controles))
                EXPECT_TRUE(o == c || o == titulo || !c->geometry().adjusted(-1, -1, 1, 1).intersects(o->geometry()))
                    << "beside " << o->objectName().toStdString();
            if (const auto *lista = qobject_cast<const QComboBox *>(c)) {
                const QRect campo = Campo(lista, false);
                EXPECT_GE(campo.height(), fm.height());
                for (int i = 0; i < lista->count(); ++i)
                    EXPECT_LE(fm.horizontalAdvance(lista->itemText(i)) + 2, campo.width())
                        << lista->itemText(i).toStdString();
            } else if (const auto *fecha = qobject_cast<const QDateEdit *>(c)) {
                // The field's line edit draws its text 2 px in from either side, and scrolls
                // it (cutting a digit) unless it fits with its cursor and overhangs.
                const QRect campo = Campo(fecha, true);
                ASSERT_NE(fecha->findChild<QLineEdit *>(), nullptr);
                EXPECT_EQ(fecha->findChild<QLineEdit *>()->geometry(), campo);
                const int sobresale = qMax(0, -fm.minLeftBearing()) + qMax(0, -fm.minRightBearing());
                EXPECT_LE(FechaMasAncha(fecha) + 1 + sobresale + 2 * 2, campo.width()) << fecha->text().toStdString();
                EXPECT_GE(campo.height(), fm.height());
            } else if (const auto *caja = qobject_cast<const QLineEdit *>(c)) {
                QStyleOptionFrame op;
                op.initFrom(caja);
                op.lineWidth = caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &op, caja);
                EXPECT_GE(caja->style()->subElementRect(QStyle::SE_LineEditContents, &op, caja).height(), fm.height());
            } else if (qobject_cast<const QLabel *>(c) || qobject_cast<const QAbstractButton *>(c)
                       || qobject_cast<const core::MyButton *>(c)) {
                EXPECT_GE(AltoDelTexto(c), fm.height());
            }
        }
        EXPECT_TRUE(core::TitulosCortados(&v).isEmpty()) << qPrintable(core::TitulosCortados(&v).join('\n'));
    };
    {
        SCOPED_TRACE("as opened");
        comprobar();
    }
    v.resize(v.minimumSize());
    Asentar(v, true);
    {
        SCOPED_TRACE("at its least size");
        EXPECT_EQ(v.size(), v.minimumSize());
        comprobar();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, FiltradoEnLetra, ::testing::ValuesIn(CasosLetra),
                         [](const auto &i) { return std::string(i.param.nombre); });

// A window given a larger font and then 9 points again stands as one that never had another.
TEST_F(Filtrado, DeVueltaANuevePuntosComoDibujada)
{
    ui::RepFiltrado v;
    QFont f = v.font();
    f.setPointSize(9);
    v.setFont(f);
    const auto lugares = [&v] {
        QMap<QString, QRect> r;
        for (const QWidget *c : v.findChildren<QWidget *>())
            if (!c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
                r.insert(c->objectName(), c->geometry());
        r.insert(QStringLiteral("ventana"), QRect(QPoint(), v.size()));
        return r;
    };
    const QMap<QString, QRect> antes = lugares();
    f.setPointSize(14);
    v.setFont(f);
    ASSERT_NE(lugares(), antes);
    f.setPointSize(9);
    v.setFont(f);
    EXPECT_EQ(lugares(), antes);
    EXPECT_EQ(Control<QWidget>(v, QStringLiteral("dtpFechaFin_4"))->font().pointSizeF(), 9);
}

}  // namespace
