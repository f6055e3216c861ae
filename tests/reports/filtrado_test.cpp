// The filter window: the expression each kind of condition gives, the use boxes' rules,
// the number box's keys, the refused date range, and the state kept for the next opening.
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include "core/configuracion.h"
#include "reports/filtro_reporte.h"
#include "reports/rs_reporte.h"
#include "reports/sesion_reports.h"
#include "reports/ui/rep_filtrado.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace q9;
using namespace q9::reports;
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

}  // namespace
