// The traceability window offscreen: opened from the menu, its filters, a run with its
// list, totals and averages, the failure boxes, the column sort, and its list printed.
#include "trazabilidad_fixture.h"

#include "support/herramientas_prueba.h"
#include "support/pdf_prueba.h"
#include "support/lista_prueba.h"
#include "support/titulos_prueba.h"

#include "copies/ui/frm_trazabilidad.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "reports/ui/reportes_ui.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"
#include "shell/ui/ventanas_shell.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace q9;
using q9::copies::ui::FrmTrazabilidad;
using q9::pruebas::dialogosPrueba;

namespace {

class TrazabilidadVentana : public q9::pruebas::TrazabilidadBD {
protected:
    std::unique_ptr<FrmTrazabilidad> w;

    void SetUp() override
    {
        TrazabilidadBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        w = std::make_unique<FrmTrazabilidad>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override
    {
        w.reset();
        reports::ui::EstablecerSelectorImpresora({});
        TrazabilidadBD::TearDown();
    }

    void Generar(const QDate &desde = QDate(2026, 2, 1), const QDate &hasta = QDate(2026, 3, 31))
    {
        w->DtPFRecepcionIni->setDate(desde);
        w->DtPFRecepcionFin->setDate(hasta);
        w->BtnGenerar->click();
    }

    QStringList Columna(int c) const { return pruebas::TextosColumna(w->LstEjemplares, c); }
};

// The window on a screen whose free area is `area`.
class VentanaEnPantalla : public FrmTrazabilidad {
public:
    explicit VentanaEnPantalla(const QRect &area) : m_area(area) {}

protected:
    QRect AreaLibre() const override { return m_area; }

private:
    QRect m_area;
};

// The window on a screen whose free area is `area`, in a `puntos`-point font, shown.
std::unique_ptr<FrmTrazabilidad> AbrirEnLetra(const QRect &area, int puntos)
{
    auto v = std::make_unique<VentanaEnPantalla>(area);
    v->setAttribute(Qt::WA_DeleteOnClose, false);
    QFont f = v->font();
    f.setPointSize(puntos);
    v->setFont(f);
    v->show();
    return v;
}

void Teclear(QWidget *caja, int tecla, const QString &texto)
{
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(caja, &e);
}

}  // namespace

TEST_F(TrazabilidadVentana, EstadoAlAbrir)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trazabilidad de Ejemplares"));
    EXPECT_EQ(w->FrameFiltros->Caption, QStringLiteral("Filtros por número de adquisición"));
    EXPECT_EQ(w->lblNumero->text(), QStringLiteral("Núm. Adquisición:"));
    EXPECT_TRUE(w->ChkTodos->isChecked());
    EXPECT_FALSE(w->TxtNumero->isEnabled());
    EXPECT_EQ(w->TxtNumero->text(), QStringLiteral("000"));
    EXPECT_TRUE(w->ChkFolio->isChecked());
    EXPECT_EQ(w->TxtFolio->text(), QStringLiteral("000"));
    EXPECT_EQ(w->CmbBiblioteca->currentIndex(), 0);
    EXPECT_EQ(w->CmbBiblioteca->currentText(), QStringLiteral("Seleccione la biblioteca..."));
    const int quinta = w->CmbBiblioteca->findData(5);
    ASSERT_GT(quinta, 1);
    EXPECT_EQ(w->CmbBiblioteca->itemText(quinta), QStringLiteral("5 - Quinta"));
    EXPECT_EQ(w->CmbBiblioteca->itemText(quinta - 1), QStringLiteral("3 - Sur"));
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(w->DtPFRecepcionIni->date(), QDate(hoy.year(), hoy.month(), 1));
    EXPECT_EQ(w->DtPFRecepcionFin->date(), hoy);
    ASSERT_EQ(w->LstEjemplares->columnCount(), 9);
    EXPECT_EQ(w->LstEjemplares->headerItem()->text(8), QStringLiteral("Dias en espera de recolección"));
    EXPECT_EQ(w->lblTotalDias->text(), QStringLiteral("Total dias transcurridos ="));
    EXPECT_EQ(w->lblTotalEnvios->text(), QStringLiteral("Total envios = "));
    EXPECT_TRUE(w->lblPromedioCaptura->isHidden());

    // "Mostrar todos" unchecked empties and enables its box; checked again shows "000".
    w->ChkTodos->click();
    EXPECT_TRUE(w->TxtNumero->isEnabled());
    EXPECT_EQ(w->TxtNumero->text(), QString());
    w->ChkTodos->click();
    EXPECT_FALSE(w->TxtNumero->isEnabled());
    EXPECT_EQ(w->TxtNumero->text(), QStringLiteral("000"));

    // The shipment-number box takes typed digits only, and no Backspace.
    w->ChkFolio->click();
    Teclear(w->TxtFolio, Qt::Key_1, QStringLiteral("1"));
    Teclear(w->TxtFolio, Qt::Key_A, QStringLiteral("a"));
    Teclear(w->TxtFolio, Qt::Key_Minus, QStringLiteral("-"));
    Teclear(w->TxtFolio, Qt::Key_5, QStringLiteral("5"));
    Teclear(w->TxtFolio, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(w->TxtFolio->text(), QStringLiteral("15"));

    // Below its least size the window takes the size the layout gives.
    w->show();
    w->resize(100, 100);
    EXPECT_EQ(w->size(), QSize(core::tw(12945), core::tw(8970)));
}

TEST_F(TrazabilidadVentana, CorridaConListaTotalesYPromedios)
{
    Escenario();
    Generar();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
    EXPECT_EQ(Columna(0), QStringList({"12", "12", "12", "15"}));
    EXPECT_EQ(Columna(1), QStringList({"A0001", "A0002", "A0003", "B0001"}));
    const QTreeWidgetItem *fila = w->LstEjemplares->topLevelItem(0);
    EXPECT_EQ(fila->text(2), QStringLiteral("23/02/2026 09:00:00"));
    EXPECT_EQ(fila->text(4), QStringLiteral("ana"));
    EXPECT_EQ(fila->text(6), QStringLiteral("5"));
    EXPECT_EQ(fila->text(7), QStringLiteral("06/03/2026 11:00:00"));
    EXPECT_EQ(fila->text(8), QStringLiteral("4"));
    EXPECT_EQ(w->LstEjemplares->topLevelItem(3)->text(7), QString());
    EXPECT_EQ(w->lblTotalDias->text(), QStringLiteral("Total días transcurridos = 18"));
    EXPECT_EQ(w->lblTotalRecoleccion->text(), QStringLiteral("Total días de recolección = 4"));
    EXPECT_EQ(w->lblTotalEjemplares->text(), QStringLiteral("Total de ejemplares = 4"));
    EXPECT_EQ(w->lblTotalEnvios->text(), QStringLiteral("Total de envíos = 2"));
    EXPECT_EQ(w->lblPromedioCaptura->text(), QStringLiteral("4.5"));
    EXPECT_EQ(w->lblPromedioRecepcion->text(), QStringLiteral("2"));
    EXPECT_FALSE(w->lblPromedioCaptura->isHidden());
    for (QWidget *b : {static_cast<QWidget *>(w->BtnGenerar), static_cast<QWidget *>(w->BtnGuardar),
                       static_cast<QWidget *>(w->BtnImprimir), static_cast<QWidget *>(w->BtnCerrar)})
        EXPECT_TRUE(b->isEnabled()) << qPrintable(b->objectName());

    // A second run with rows replaces the list and every total.
    w->CmbBiblioteca->setCurrentIndex(w->CmbBiblioteca->findData(5));
    Generar();
    EXPECT_EQ(Columna(1), QStringList{"B0001"});
    EXPECT_EQ(w->lblTotalEjemplares->text(), QStringLiteral("Total de ejemplares = 1"));
    EXPECT_EQ(w->lblTotalEnvios->text(), QStringLiteral("Total de envíos = 1"));
    EXPECT_EQ(w->lblPromedioCaptura->text(), QStringLiteral("3"));
}

// Long accession and shipment numbers, and totals of several digits: the list shows every
// number whole, and each total stands on its line clear of the caption beside it, whole in
// the window's font.
TEST_F(TrazabilidadVentana, NumerosEnterosYTotalesSinEncimarse)
{
    Envio(1234567890, QStringLiteral("2026-03-27 11:00"));
    for (int i = 0; i < 3; ++i)
        Copia(10 + i, QStringLiteral("DEMO00012345%1").arg(i), 1234567890, QStringLiteral("2026-02-02 09:00"),
              QStringLiteral("2026-02-03 10:00"), QStringLiteral("2026-03-02 10:00"));
    w->show();
    core::AjustarTitulos(w.get());
    Generar();
    ASSERT_EQ(w->LstEjemplares->topLevelItemCount(), 3);
    ASSERT_TRUE(w->lblTotalRecoleccion->text().startsWith(QStringLiteral("Total días de recolección = ")));
    QDeadlineTimer plazo(300);
    while (!plazo.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(core::TitulosCortados(w.get()).isEmpty()) << qPrintable(core::TitulosCortados(w.get()).join('\n'));
    const QList<QLabel *> totales = {w->lblTotalDias,        w->lblTotalEjemplares,    w->lblTotalEnvios,
                                     w->lblTotalRecoleccion, w->lblCapPromedioCaptura, w->lblCapPromedioRecepcion,
                                     w->lblPromedioCaptura,  w->lblPromedioRecepcion};
    for (QLabel *a : totales) {
        EXPECT_EQ(a->font().pointSizeF(), w->PanelContenedor->font().pointSizeF()) << qPrintable(a->objectName());
        // On its line, clear of the others.
        for (QLabel *b : totales)
            EXPECT_TRUE(a == b || a->y() != b->y() || !a->geometry().intersects(b->geometry()))
                << qPrintable(a->objectName() + QStringLiteral(" over ") + b->objectName());
    }
}

// At every width the window keeps, from its least width to a maximised one, before and after
// a run, every visible control is whole inside its panel, clear of the panel's border and
// caption, and none lies over another: every filter in the filter panel, "&Generar" beside
// them, both lines of totals above the bottom border of theirs, the buttons below it; the
// panel and the header picture span the window. A width below the least one (700 px, or a
// pixel short) gives the window its opening width; a run whose totals outgrow the least
// width widens the window. In a desktop's larger font the totals need more than the opening
// width: the window opens at its least width, laid out for it.
TEST_F(TrazabilidadVentana, NadaSeEncimaNiSeCortaAlCrecer)
{
    Escenario();
    // In the window's font the totals need the most room; in a small one the filters do; in a
    // desktop's 10- or 11-pt font the totals need more than the opening width.
    for (const int puntos : {0, 6, 10, 11}) {
        SCOPED_TRACE(puntos ? QStringLiteral("%1-pt font").arg(puntos).toStdString() : "window's font");
        if (puntos) {
            w = std::make_unique<FrmTrazabilidad>();
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            QFont f = w->font();
            f.setPointSize(puntos);
            w->setFont(f);
        }
        // Laid out for the width the window has, at once: the panel as wide as the window allows
        // (850 twips less), the header picture across the window.
        auto abarca = [&] {
            EXPECT_EQ(w->PanelContenedor->width(), core::tw(core::aTwips(w->width()) - 850)) << w->width();
            EXPECT_EQ(w->ImgCabecera->width(), w->width());
        };
        w->show();
        abarca();
        core::AjustarTitulos(w.get());
        const QSize apertura = w->size();
        ASSERT_EQ(apertura, QSize(qMax(core::tw(12945), core::tw(w->AnchoMinimo())), core::tw(8970)));
        // The window's own controls: named, and placed on the window or on one of its panels.
        const QList<QWidget *> paneles{w.get(), w->PanelContenedor, w->FrameFiltros};
        auto controles = [&] {
            QList<QWidget *> l;
            for (QWidget *c : w->findChildren<QWidget *>())
                if (!paneles.contains(c) && paneles.contains(c->parentWidget()) && !c->objectName().isEmpty()
                    && !c->objectName().startsWith(QLatin1String("qt_")) && c->isVisibleTo(w.get()))
                    l << c;
            return l;
        };
        // Where a control may lie: the window, or a panel inside its border and below its header.
        auto interior = [](const QWidget *padre) {
            const auto *panel = qobject_cast<const core::MyFrame *>(padre);
            if (!panel)
                return padre->rect();
            const int borde = panel->BorderWidth;
            return panel->rect().adjusted(borde, panel->HeaderShow ? panel->HeaderHeight : borde, -borde, -borde);
        };
        auto enVentana = [&](QWidget *c) { return QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size()); };
        auto asentar = [&] {
            core::AjustarTitulos(w.get());
            QDeadlineTimer plazo(200);
            while (!plazo.hasExpired())
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        };
        auto comprobar = [&](bool despues) {
            const QList<QWidget *> l = controles();
            // The filters at the right end, the lower line of totals and the buttons among them.
            const QWidgetList esperados = QWidgetList()
                                          << w->ChkFolio << w->TxtFolio << w->BtnGenerar << w->lblTotalEjemplares
                                          << w->lblCapPromedioRecepcion << w->BtnGuardar;
            for (QWidget *c : esperados)
                EXPECT_TRUE(l.contains(c)) << qPrintable(c->objectName());
            EXPECT_EQ(l.contains(w->lblPromedioRecepcion), despues);
            for (int i = 0; i < l.size(); ++i) {
                // Inside the window (the header picture starts above its top edge) and inside its
                // panel, and clear of every other control.
                if (l[i] != w->ImgCabecera) {
                    EXPECT_TRUE(w->rect().contains(enVentana(l[i]))) << qPrintable(l[i]->objectName());
                    const QRect g = l[i]->geometry(), dentro = interior(l[i]->parentWidget());
                    EXPECT_TRUE(dentro.contains(g)) << qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6,%7 %8x%9")
                                                                      .arg(l[i]->objectName())
                                                                      .arg(g.x())
                                                                      .arg(g.y())
                                                                      .arg(g.width())
                                                                      .arg(g.height())
                                                                      .arg(dentro.x())
                                                                      .arg(dentro.y())
                                                                      .arg(dentro.width())
                                                                      .arg(dentro.height()));
                }
                for (int j = i + 1; j < l.size(); ++j)
                    EXPECT_FALSE(enVentana(l[i]).intersects(enVentana(l[j])))
                        << qPrintable(l[i]->objectName() + QStringLiteral(" and ") + l[j]->objectName());
            }
            EXPECT_TRUE(core::TitulosCortados(w.get()).isEmpty())
                << qPrintable(core::TitulosCortados(w.get()).join('\n'));
            abarca();
        };
        const int alto = apertura.height();
        for (const bool despues : {false, true}) {
            SCOPED_TRACE(despues ? "after a run" : "before a run");
            if (despues) {
                SCOPED_TRACE("run at the least width");
                w->resize(core::tw(w->AnchoMinimo()), alto);
                asentar();
                ASSERT_EQ(w->width(), core::tw(w->AnchoMinimo()));
                Generar();
                ASSERT_FALSE(w->lblPromedioCaptura->isHidden());
                abarca();
                asentar();
                EXPECT_GE(w->width(), core::tw(w->AnchoMinimo()));
                comprobar(despues);
            }
            // The least width fits a 1024-pixel screen, frame and all; in an 11-pt font, after
            // a run, the window itself only.
            const int minimo = core::tw(w->AnchoMinimo());
            ASSERT_LE(minimo, puntos >= 10 ? 1024 : 1000);
            const QSize corto(qMax(apertura.width(), minimo), alto);
            const struct {
                const char *nombre;
                QSize pedido, tamano;
            } casos[] = {{"as opened", apertura, corto},
                         {"larger", apertura + QSize(400, 300), apertura + QSize(400, 300)},
                         {"maximised", QSize(1920, 1080), QSize(1920, 1080)},
                         {"least width", QSize(minimo, alto), QSize(minimo, alto)},
                         {"700 px", QSize(700, alto), corto},
                         {"a pixel short of the least width", QSize(minimo - 1, alto), corto}};
            for (const auto &caso : casos) {
                SCOPED_TRACE(caso.nombre);
                w->resize(caso.pedido);
                asentar();
                ASSERT_EQ(w->size(), caso.tamano);
                comprobar(despues);
            }
        }
    }
}

// On a 1024 × 600 screen in a desktop's 11- and 12-point font, as opened, at its least width
// and after a run there: each date box shows its whole date; every filter keeps the window's
// font, its caption whole, inside the filter panel clear of its border, and at least as far
// from the control before it as in the window's design font; the totals are whole, on their
// lines and inside their panel. The window's frame stays within the screen's free area, with
// every control inside it and none under another: in 12 points a run's totals take a smaller
// font rather than widen the window past the screen.
TEST_F(TrazabilidadVentana, LetraDeEscritorioEnPantallaChica)
{
    Escenario();
    const QRect area(0, 0, 1024, 600);
    const auto filas = [](const FrmTrazabilidad *v) {
        return QList<QWidgetList>{
            QWidgetList() << v->lblBiblioteca << v->CmbBiblioteca,
            QWidgetList() << v->lblNumero << v->TxtNumero << v->ChkTodos << v->lblFolio << v->TxtFolio << v->ChkFolio,
            QWidgetList() << v->OptFRegistro << v->DtPFRecepcionIni << v->lblAl << v->DtPFRecepcionFin};
    };
    const auto asentar = [&] {
        core::AjustarTitulos(w.get());
        QDeadlineTimer plazo(200);
        while (!plazo.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // The gaps between neighbours of a row in the window's own font.
    w = std::make_unique<VentanaEnPantalla>(area);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    asentar();
    QList<QList<int>> separaciones;
    for (const QWidgetList &fila : filas(w.get())) {
        QList<int> &s = separaciones.emplaceBack();
        for (int i = 1; i < fila.size(); ++i)
            s << fila[i]->x() - fila[i - 1]->geometry().right() - 1;
    }

    // Inside a themed panel with a margin of 4 px within its border, below its header.
    const auto dentro = [](const QWidget *c) {
        const auto *panel = qobject_cast<const core::MyFrame *>(c->parentWidget());
        const int borde = panel->BorderWidth + 4;
        return panel->rect()
            .adjusted(borde, panel->HeaderShow ? panel->HeaderHeight : borde, -borde, -borde)
            .contains(c->geometry());
    };
    for (const int puntos : {11, 12}) {
        SCOPED_TRACE(QStringLiteral("%1-pt font").arg(puntos).toStdString());
        w = AbrirEnLetra(area, puntos);
        asentar();
        // Centred on the screen, as the window system places it.
        w->move(area.x() + (area.width() - w->frameGeometry().width()) / 2, area.y());
        asentar();
        const QList<QLabel *> totales = {w->lblTotalDias,        w->lblTotalEjemplares,    w->lblTotalEnvios,
                                         w->lblTotalRecoleccion, w->lblCapPromedioCaptura, w->lblCapPromedioRecepcion,
                                         w->lblPromedioCaptura,  w->lblPromedioRecepcion};
        const auto comprobar = [&](bool despues) {
            const QRect marco = w->frameGeometry();
            EXPECT_TRUE(marco.left() >= area.left() && marco.right() <= area.right())
                << marco.left() << " to " << marco.right();
            for (const QDateEdit *d : {w->DtPFRecepcionIni, w->DtPFRecepcionFin}) {
                // The text field draws its text 2 px in from either side, with a pixel for the cursor.
                const auto *campo = d->findChild<QLineEdit *>();
                ASSERT_TRUE(campo);
                const QFontMetrics fm(campo->font());
                const QRect r = campo->contentsRect();
                EXPECT_LE(fm.horizontalAdvance(campo->text()) + 2 * 2 + 1, r.width())
                    << qPrintable(d->objectName() + QStringLiteral(": ") + campo->text());
                EXPECT_LE(fm.tightBoundingRect(campo->text()).height(), r.height()) << qPrintable(d->objectName());
            }
            const QList<QWidgetList> lineas = filas(w.get());
            for (int n = 0; n < lineas.size(); ++n)
                for (int i = 0; i < lineas[n].size(); ++i) {
                    const QWidget *c = lineas[n][i];
                    EXPECT_EQ(c->font().pointSizeF(), puntos) << qPrintable(c->objectName());
                    EXPECT_LE(core::AnchoFaltante(c), 0) << qPrintable(c->objectName());
                    EXPECT_TRUE(dentro(c)) << qPrintable(c->objectName());
                    if (i > 0) {
                        EXPECT_GE(c->x() - lineas[n][i - 1]->geometry().right() - 1, separaciones[n][i - 1])
                            << qPrintable(lineas[n][i - 1]->objectName() + QStringLiteral(" and ") + c->objectName());
                    }
                }
            // "&Generar" beside the last row, in its panel.
            EXPECT_GE(w->BtnGenerar->x() - w->DtPFRecepcionFin->geometry().right() - 1, 4);
            EXPECT_TRUE(dentro(w->BtnGenerar));
            for (QLabel *a : totales) {
                EXPECT_EQ(a->isVisibleTo(w.get()), despues || !a->text().isEmpty()) << qPrintable(a->objectName());
                if (!a->isVisibleTo(w.get()))
                    continue;
                EXPECT_LE(core::AnchoFaltante(a), 0) << qPrintable(a->objectName());
                EXPECT_TRUE(dentro(a)) << qPrintable(a->objectName());
                for (QLabel *b : totales)
                    EXPECT_TRUE(a == b || !b->isVisibleTo(w.get()) || !a->geometry().intersects(b->geometry()))
                        << qPrintable(a->objectName() + QStringLiteral(" over ") + b->objectName());
            }
            // Every control whole in the window, none under another.
            QWidgetList controles{w->FrameFiltros, w->LstEjemplares, w->BtnGuardar, w->BtnImprimir, w->BtnCerrar};
            for (QLabel *a : totales)
                if (a->isVisibleTo(w.get()))
                    controles << a;
            for (QWidget *c : controles) {
                const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
                EXPECT_TRUE(c->isVisibleTo(w.get()) && w->rect().contains(r)) << qPrintable(c->objectName());
                for (QWidget *o : controles)
                    EXPECT_TRUE(o == c || !r.intersects(QRect(o->mapTo(w.get(), QPoint(0, 0)), o->size())))
                        << qPrintable(c->objectName() + QStringLiteral(" and ") + o->objectName());
            }
            EXPECT_TRUE(core::TitulosCortados(w.get()).isEmpty())
                << qPrintable(core::TitulosCortados(w.get()).join('\n'));
        };
        {
            SCOPED_TRACE("as opened");
            comprobar(false);
        }
        {
            SCOPED_TRACE("at its least width");
            w->resize(core::tw(w->AnchoMinimo()), w->height());
            asentar();
            ASSERT_EQ(w->width(), core::tw(w->AnchoMinimo()));
            comprobar(false);
        }
        SCOPED_TRACE("after a run at its least width");
        Generar();
        ASSERT_FALSE(w->lblPromedioCaptura->isHidden());
        asentar();
        comprobar(true);
        // In 12 points the totals would widen the window past the screen: they take a smaller
        // font, and the window can still be narrowed to its least width.
        for (QLabel *a : totales)
            EXPECT_TRUE(puntos == 11 ? a->font().pointSizeF() == 11 : a->font().pointSizeF() < 12)
                << qPrintable(a->objectName()) << " " << a->font().pointSizeF();
        EXPECT_LE(core::tw(w->AnchoMinimo()) + w->frameGeometry().width() - w->width(), area.width());
    }
}

// The height a value field gives its line of text: a text box inside its frame and margins, a
// date box's field beside its button, a list box's field beside its arrow.
int AltoDelCampo(const QWidget *c)
{
    if (const auto *d = qobject_cast<const QDateEdit *>(c))
        return d->findChild<QLineEdit *>()->contentsRect().height();
    if (const auto *caja = qobject_cast<const QLineEdit *>(c)) {
        QStyleOptionFrame op;
        op.initFrom(caja);
        op.lineWidth = caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &op, caja);
        return caja->style()->subElementRect(QStyle::SE_LineEditContents, &op, caja).height();
    }
    const auto *lista = qobject_cast<const QComboBox *>(c);
    QStyleOptionComboBox op;
    op.initFrom(lista);
    op.editable = lista->isEditable();
    return lista->style()->subControlRect(QStyle::CC_ComboBox, &op, QStyle::SC_ComboBoxEditField, lista).height();
}

// In 9- to 14-point desktop fonts on a 1920 × 1080 and a 1024 × 600 screen, as opened and
// after a run: every caption of the filters, the totals and the buttons is whole across and
// in height ("Núm. Adquisición:" and "Fecha registro ficha:" with their descenders), each
// text, list and date box holds a line of its font, the filters stand inside their panel
// clear of one another and of "&Generar", and the two lines of totals stand clear of each
// other and of the list above them, inside their panel. In 9 points the filters, their
// panel, the list and the lines of totals stand as drawn. A window given 14 points while open,
// or 9 points again, stands so too.
TEST_F(TrazabilidadVentana, TitulosEnterosEnAltoYEnAncho)
{
    Escenario();
    for (const QRect &area : {QRect(0, 0, 1920, 1080), QRect(0, 0, 1024, 600)})
        for (int puntos = 9; puntos <= 14; ++puntos) {
            SCOPED_TRACE(
                QStringLiteral("%1-pt font on %2 x %3").arg(puntos).arg(area.width()).arg(area.height()).toStdString());
            w = AbrirEnLetra(area, puntos);
            pruebas::Asentar(*w);
            w->move(area.x() + (area.width() - w->frameGeometry().width()) / 2, area.y());
            pruebas::Asentar(*w);
            const QWidgetList filtros{w->lblBiblioteca, w->CmbBiblioteca, w->lblNumero, w->TxtNumero,
                                      w->ChkTodos,      w->lblFolio,      w->TxtFolio,  w->ChkFolio,
                                      w->OptFRegistro,  w->DtPFRecepcionIni, w->lblAl, w->DtPFRecepcionFin};
            const QList<QLabel *> totales = {w->lblTotalDias,          w->lblTotalEjemplares, w->lblTotalEnvios,
                                             w->lblTotalRecoleccion,   w->lblCapPromedioCaptura,
                                             w->lblCapPromedioRecepcion, w->lblPromedioCaptura,
                                             w->lblPromedioRecepcion};
            const auto comprobar = [&](int letra) {
                const auto *panel = w->FrameFiltros;
                const QRect dentro = panel->rect().adjusted(panel->BorderWidth, panel->HeaderHeight,
                                                            -panel->BorderWidth, -panel->BorderWidth);
                QWidgetList titulos{w->BtnGenerar, w->BtnGuardar, w->BtnImprimir, w->BtnCerrar};
                for (QWidget *c : filtros) {
                    SCOPED_TRACE(c->objectName().toStdString());
                    EXPECT_TRUE(dentro.contains(c->geometry()))
                        << c->x() << "," << c->y() << " " << c->width() << "x" << c->height() << " in "
                        << panel->width() << "x" << panel->height();
                    for (QWidget *o : filtros + QWidgetList{w->BtnGenerar})
                        EXPECT_TRUE(o == c || !o->geometry().intersects(c->geometry())) << qPrintable(o->objectName());
                    if (qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c) || qobject_cast<QDateEdit *>(c)) {
                        EXPECT_GE(AltoDelCampo(c), c->fontMetrics().height());
                    } else {
                        titulos << c;
                    }
                }
                for (QLabel *l : totales)
                    if (l->isVisibleTo(w.get())) {
                        titulos << l;
                        EXPECT_TRUE(w->PanelContenedor->rect().contains(l->geometry())) << qPrintable(l->objectName());
                        EXPECT_GT(l->y(), w->LstEjemplares->geometry().bottom()) << qPrintable(l->objectName());
                        for (QLabel *o : totales)
                            EXPECT_TRUE(o == l || !o->isVisibleTo(w.get()) || !o->geometry().intersects(l->geometry()))
                                << qPrintable(l->objectName() + QStringLiteral(" and ") + o->objectName());
                    }
                for (const QWidget *c : std::as_const(titulos)) {
                    EXPECT_LE(core::AnchoFaltante(c), 0) << qPrintable(c->objectName());
                    EXPECT_GE(pruebas::AltoDelTexto(c), c->fontMetrics().height()) << qPrintable(c->objectName());
                }
                EXPECT_TRUE(core::TitulosCortados(w.get()).isEmpty())
                    << qPrintable(core::TitulosCortados(w.get()).join('\n'));
                if (letra == 9) {
                    EXPECT_EQ(panel->height(), core::tw(1995));
                    EXPECT_EQ(w->LstEjemplares->y(), core::tw(2235));
                    for (QWidget *c : filtros)
                        EXPECT_EQ(c->height(), core::tw(qobject_cast<QLabel *>(c) || qobject_cast<QAbstractButton *>(c)
                                                            ? 255
                                                            : 315))
                            << qPrintable(c->objectName());
                    const int abajo = core::aTwips(w->PanelContenedor->height()) - 120 - 255;
                    EXPECT_EQ(w->lblTotalEjemplares->y(), core::tw(abajo));
                    EXPECT_EQ(w->lblTotalEjemplares->height(), core::tw(255));
                    EXPECT_EQ(w->lblTotalDias->y(), core::tw(abajo - 250));
                }
            };
            {
                SCOPED_TRACE("as opened");
                comprobar(puntos);
            }
            Generar();
            ASSERT_FALSE(w->lblPromedioCaptura->isHidden());
            pruebas::Asentar(*w);
            SCOPED_TRACE("after a run");
            comprobar(puntos);
            // The desktop's font changed while the window is open: 9 points to 14, and 14 back
            // to 9.
            if (puntos == 9 || puntos == 14) {
                const int otra = puntos == 9 ? 14 : 9;
                SCOPED_TRACE(QStringLiteral("given %1 points").arg(otra).toStdString());
                QFont f = w->font();
                f.setPointSize(otra);
                w->setFont(f);
                pruebas::Asentar(*w);
                comprobar(otra);
            }
            if (HasFailure())
                return;
        }
}

TEST_F(TrazabilidadVentana, FechasYNumerosSeOrdenanPorSuValor)
{
    Escenario();
    Envio(100, QStringLiteral("2026-03-09 10:00"));
    // Received 10 February, after 2 March as day-first text, before it as a date.
    Copia(9, QStringLiteral("C0009"), 100, QStringLiteral("2026-02-10 09:00"), QStringLiteral("2026-02-26 10:00"),
          QStringLiteral("2026-03-03 10:00"));
    Generar();
    ASSERT_EQ(Columna(0), QStringList({"12", "12", "12", "15", "100"}));
    w->LstEjemplares_ColumnClick(2);
    EXPECT_EQ(Columna(1), QStringList({"C0009", "A0001", "A0002", "A0003", "B0001"}));
    w->LstEjemplares_ColumnClick(2);  // the same column again: descending
    EXPECT_EQ(Columna(1).first(), QStringLiteral("B0001"));
    w->LstEjemplares_ColumnClick(0);  // shipment numbers as numbers: 100 last
    EXPECT_EQ(Columna(0), QStringList({"12", "12", "12", "15", "100"}));
    w->LstEjemplares_ColumnClick(7);  // an undelivered shipment first
    EXPECT_EQ(Columna(0), QStringList({"15", "12", "12", "12", "100"}));
}

TEST_F(TrazabilidadVentana, SinFilasYConsultaFallida)
{
    Escenario();
    Generar(QDate(2025, 1, 1), QDate(2025, 1, 31));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("No se encontró información con los parámetros de búsqueda proporcionados"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
    EXPECT_EQ(w->LstEjemplares->topLevelItemCount(), 0);
    EXPECT_EQ(w->lblTotalEnvios->text(), QStringLiteral("Total de envíos = 0"));
    EXPECT_EQ(w->lblTotalEjemplares->text(), QStringLiteral("Total ejemplares ="));
    EXPECT_TRUE(w->BtnGenerar->isEnabled());

    // A query that fails: the box, the list empty, the shipment total untouched.
    Generar();
    ASSERT_EQ(w->LstEjemplares->topLevelItemCount(), 4);
    dialogosPrueba().Limpiar();
    w->ChkFolio->click();
    w->TxtFolio->setText(QStringLiteral("99999999999999999999"));
    Generar();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(
        QStringLiteral("Ocurrió un error al cargar los ejemplares del envío\r\n")));
    EXPECT_EQ(w->LstEjemplares->topLevelItemCount(), 0);
    EXPECT_EQ(w->lblTotalEnvios->text(), QStringLiteral("Total de envíos = 2"));
    EXPECT_EQ(w->lblPromedioCaptura->text(), QString());
    EXPECT_TRUE(w->BtnCerrar->isEnabled());

    // An accession number with an apostrophe is a value like any other.
    dialogosPrueba().Limpiar();
    w->ChkFolio->click();
    w->ChkTodos->click();
    w->TxtNumero->setText(QStringLiteral("a'b"));
    Generar();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("No se encontró información con los parámetros de búsqueda proporcionados"));
}

TEST_F(TrazabilidadVentana, GuardaEImprimeLaLista)
{
    Escenario();
    Generar();
    QTemporaryDir dir;
    dialogosPrueba().archivos.enqueue(dir.filePath(QStringLiteral("trazabilidad")));
    dialogosPrueba().indicesFiltro.enqueue(2);
    w->BtnGuardar->click();
    QFile csv(dir.filePath(QStringLiteral("trazabilidad.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = csv.readAll().split('\n');
    // UTF-8 after its byte-order mark.
    EXPECT_EQ(lineas[0], QStringLiteral("\uFEFFFolio Envío;Num adq.;Fecha recepción;Fecha registro en Ficha;Analista;"
                                        "Fecha empaque;Dias procesamiento;Fecha entrega;Dias en espera de "
                                        "recolección;\r")
                             .toUtf8());
    EXPECT_EQ(lineas[1], QByteArray("12;A0001;23/02/2026 09:00:00;25/02/2026 10:00:00;ana;02/03/2026 10:00:00;5;"
                                    "06/03/2026 11:00:00;4\r"));
    EXPECT_TRUE(lineas[11].startsWith(";;;;;;;;;El reporte consta de 4 registros(s)"));

    const QString pdf = dir.filePath(QStringLiteral("trazabilidad.pdf"));
    reports::ui::EstablecerSelectorImpresora([&](QWidget *) { return q9::pruebas::ImpresoraPdf(pdf); });
    dialogosPrueba().Limpiar();
    w->BtnImprimir->click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
    EXPECT_TRUE(w->BtnCerrar->isEnabled());
    EXPECT_TRUE(w->WBrowser->isHidden());
    const QString leido = q9::pruebas::TextoPdf(pdf);
    if (leido.isNull())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString texto = leido.simplified();  // cells wrap between words
    for (const char *t : {"Reporte de Trazabilidad de Ejemplares", "Folio Envío", "Fecha registro en Ficha", "A0001",
                          "A0002", "A0003", "B0001"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << qPrintable(texto);
}

// Long accession numbers and dates with their times, saved as a text document and printed:
// on both papers every number, every date and every time comes out whole (a date and its
// time may part at their blank); the document's table ends with the last copy's row. The
// print draws the style sheet's logo: the shipped one (an SVG image, 96 × 48) and a PNG one;
// a logo that cannot be read is left out (never the broken image sign) and named in the log.
TEST_F(TrazabilidadVentana, PapelConNumerosYFechasEnteros)
{
    const QStringList numeros{QStringLiteral("LIB.2024/0001.A/0042"), QStringLiteral("BK.2024/00000123"),
                              QStringLiteral("DEMO00000052")};
    Envio(12, QStringLiteral("2025-12-15 18:02:27"));
    for (int i = 0; i < numeros.size(); ++i)
        Copia(1 + i, numeros[i], 12, QStringLiteral("2025-12-01 09:15:41"), QStringLiteral("2025-12-03 10:20:33"),
              QStringLiteral("2025-12-10 11:47:05"));
    Generar(QDate(2025, 12, 1), QDate(2025, 12, 31));
    ASSERT_EQ(w->LstEjemplares->topLevelItemCount(), 3);
    const QStringList fechas{QStringLiteral("01/12/2025"), QStringLiteral("03/12/2025"), QStringLiteral("10/12/2025"),
                             QStringLiteral("15/12/2025")};
    const QStringList horas{QStringLiteral("09:15:41"), QStringLiteral("10:20:33"), QStringLiteral("11:47:05"),
                            QStringLiteral("18:02:27")};
    // Each number, date and time whole, as often as the list holds it.
    const auto enteros = [&](const QList<q9::pruebas::PalabraPdf> &palabras) {
        QMap<QString, int> cuenta;
        for (const auto &p : palabras)
            ++cuenta[p.texto];
        for (const QString &n : numeros)
            EXPECT_EQ(cuenta.value(n), 1) << qPrintable(n);
        for (const QString &t : fechas + horas)
            EXPECT_EQ(cuenta.value(t), 3) << qPrintable(t);
    };

    QTemporaryDir dir;
    core::config().UsarWord = true;
    dialogosPrueba().archivos.enqueue(dir.filePath(QStringLiteral("trazabilidad")));
    dialogosPrueba().indicesFiltro.enqueue(3);
    w->BtnGuardar->click();
    const QString odt = dir.filePath(QStringLiteral("trazabilidad.odt"));
    ASSERT_TRUE(QFile::exists(odt)) << qPrintable(dialogosPrueba().Textos().join(QStringLiteral("|")));
    QByteArray xml;
    int codigo = -1;
    ASSERT_TRUE(q9::pruebas::Herramienta(QStringLiteral("unzip"),
                                         {QStringLiteral("-p"), odt, QStringLiteral("content.xml")}, xml, codigo))
        << "unzip is not installed";
    ASSERT_EQ(codigo, 0);
    // The number's column is the widest: it keeps its number on one line, the dates' columns
    // wrap at their blank.
    QMap<QString, double> anchos;
    static const QRegularExpression columna(
        QStringLiteral("style:name=\"(Columna[0-9])\"[^>]*>\\s*<style:table-column-properties "
                       "style:column-width=\"([0-9.]+)pt\""));
    for (auto it = columna.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
        const auto m = it.next();
        anchos[m.captured(1)] = m.captured(2).toDouble();
    }
    ASSERT_EQ(anchos.size(), 9) << xml.constData();
    for (const char *fecha : {"Columna3", "Columna4", "Columna6", "Columna8"})
        EXPECT_GT(anchos.value(QStringLiteral("Columna2")), anchos.value(QString::fromLatin1(fecha)) + 10) << fecha;
    // The last row is the last copy's.
    const QByteArray ultima = xml.mid(xml.lastIndexOf("<table:table-row"));
    EXPECT_TRUE(ultima.contains(w->LstEjemplares->topLevelItem(2)->text(1).toUtf8())) << ultima.constData();

    QString error;
    bool falta = false;
    const QString pdfOdt = q9::pruebas::ConvertirAPdf(odt, dir.path(), error, &falta);
    if (!falta) {
        ASSERT_FALSE(pdfOdt.isEmpty()) << qPrintable(error);
        QList<q9::pruebas::PalabraPdf> palabras;
        ASSERT_TRUE(q9::pruebas::PalabrasPdf(pdfOdt, palabras)) << "pdftotext is not installed";
        SCOPED_TRACE("text document");
        enteros(palabras);
    }

    // The print, with the shipped style sheet, then with its first line naming a PNG logo and
    // one that reads as no image. The shipped logo needs Qt's SVG image reader.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("svg"))
        << "Qt's SVG image plugin is missing (Debian package libqt6svg6, installed by scripts/dependencias.sh)";
    QTemporaryDir compartida;
    QDir().mkpath(compartida.filePath(QStringLiteral("plantillas/reportes")));
    const QString hoja = compartida.filePath(QStringLiteral("plantillas/reportes/estilo.css"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUIRVA_RAIZ "/share/plantillas/reportes/estilo.css"), hoja));
    core::config().RutaArchivosCompartidos = compartida.path();
    QByteArray png;
    {
        QImage logo(48, 48, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        logo.save(&b, "PNG");
    }
    const QByteArray estilo = q9::pruebas::LeerArchivo(hoja);
    const struct {
        const char *nombre;
        QByteArray logo;  // the style sheet's first line; empty: as shipped
        QSize imagen;     // the image printed; empty: none
    } casos[] = {{"shipped SVG logo", {}, {96, 48}},
                 {"PNG logo", "/*data:image/png;base64," + png.toBase64() + "*/", {48, 48}},
                 {"logo that is no image", "/*data:image/png;base64,bm8gZXMgdW5hIGltYWdlbg==*/", {}}};
    // The program's log while it prints, given back whatever happens.
    struct Avisos {
        static QStringList &lista()
        {
            static QStringList l;
            return l;
        }
        const QtMessageHandler anterior =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { lista() << m; });
        ~Avisos() { qInstallMessageHandler(anterior); }
    } avisos;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (!caso.logo.isEmpty()) {
            QFile f(hoja);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(caso.logo + "\r\n" + estilo.mid(estilo.indexOf('\n') + 1));
        }
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(caso.nombre));
        reports::ui::EstablecerSelectorImpresora([&](QWidget *) { return q9::pruebas::ImpresoraPdf(pdf); });
        dialogosPrueba().Limpiar();
        Avisos::lista().clear();
        w->BtnImprimir->click();
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
        const QStringList fuera = Avisos::lista().filter(QStringLiteral("se deja fuera la imagen"));
        EXPECT_EQ(fuera.size(), caso.imagen.isEmpty() ? 1 : 0) << qPrintable(Avisos::lista().join('\n'));
        QList<q9::pruebas::PalabraPdf> palabras;
        ASSERT_TRUE(q9::pruebas::PalabrasPdf(pdf, palabras)) << "pdftotext is not installed";
        enteros(palabras);
        QByteArray imagenes;
        ASSERT_TRUE(
            q9::pruebas::Herramienta(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, imagenes, codigo))
            << "pdfimages is not installed";
        ASSERT_EQ(codigo, 0);
        // After two heading lines, one line for each image ("image"; "smask" for its
        // transparency): page, number, type, width, height.
        QList<QSize> impresas;
        for (const QByteArray &linea : imagenes.trimmed().split('\n').mid(2)) {
            const QList<QByteArray> c = linea.simplified().split(' ');
            if (c.size() > 4 && c[2] == "image")
                impresas << QSize(c[3].toInt(), c[4].toInt());
        }
        EXPECT_EQ(impresas, caso.imagen.isEmpty() ? QList<QSize>() : QList<QSize>{caso.imagen}) << imagenes.constData();
    }
}

TEST_F(TrazabilidadVentana, SeAbreDesdeElMenuDeControl)
{
    w.reset();
    shell::ui::InstalarVentanasShell();
    shell::LlenarTablasMenu();
    copies::ui::RegistrarVentanaTrazabilidad();
    const QString nivel = core::sesion().NivelUsuario;
    core::sesion().NivelUsuario = QStringLiteral("ADMINISTRADOR");
    shell::sesionShell().OpcionMenuActual = 2;
    QString visto;
    bool modal = false;
    QTimer buscar;
    QObject::connect(&buscar, &QTimer::timeout, [&] {
        auto *v = qobject_cast<FrmTrazabilidad *>(QApplication::activeModalWidget());
        if (!v)
            return;
        buscar.stop();
        visto = v->windowTitle();
        modal = v->isModal();
        v->BtnCerrar->click();
    });
    buscar.start(10);
    EXPECT_EQ(shell::VentanaActividad(2, 5), QStringLiteral("FrmTrazabilidad"));
    shell::AbrirActividad(5);
    EXPECT_EQ(visto, QStringLiteral("Trazabilidad de Ejemplares"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));

    // The two lower levels are refused.
    core::sesion().NivelUsuario = QStringLiteral("USUARIO-NIVEL1");
    shell::AbrirActividad(5);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("No tiene los permisos suficientes para realizar esta operación"));

    core::sesion().NivelUsuario = nivel;
    shell::ui::QuitarRegistroActividad(QStringLiteral("FrmTrazabilidad"));
    shell::ReiniciarSesionShell();
}
