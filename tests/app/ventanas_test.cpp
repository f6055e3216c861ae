// Every window the program registers, opened as the dispatcher opens it (offscreen, on
// the suite's database): no caption of a label, button, check box or option is cut, and no
// value of a list's column of numbers or codes.
#include "app/instalacion.h"
#include "capture/diccionario.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/columnas_valores.h"
#include "core/ui/controles_tema.h"
#include "editor/ui/etiqueta_liga.h"
#include "editor/ui/g1fi_0.h"
#include "records/sesion_records.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"

#include "support/base_datos_prueba.h"
#include "tests/app/aperturas.h"
#include "support/dialogos_prueba.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

namespace q9::pruebas {
namespace {

class VentanasRegistradas : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        core::ReiniciarConfiguracion();
        records::ReiniciarSesionRecords();
        core::config().XMLEtiquetasLibros = capture::GeneraXMLEtiquetasLibros();
        // The highest level: no window refuses to open.
        core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
        app::InstalarPrograma();
    }
    // The demo collection, which the roads of Aperturas() need.
    void DatosDemo()
    {
        QFile demo(QStringLiteral(QUIRVA_RAIZ "/app/datos-demo.sql"));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        Sql(QString::fromUtf8(demo.readAll()));
    }
    void TearDown() override
    {
        records::ReiniciarSesionRecords();
        shell::ReiniciarSesionShell();
        core::ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }
};

TEST_F(VentanasRegistradas, NingunTituloSeCorta)
{
    const QStringList nombres = shell::ui::ActividadesRegistradas();
    ASSERT_FALSE(nombres.isEmpty());
    int abiertas = 0;
    for (const QString &nombre : nombres) {
        SCOPED_TRACE(nombre.toStdString());
        dialogosPrueba().Limpiar();
        QPointer<QWidget> w = shell::ui::CargarVentanaActividad(nombre);
        if (!w)
            continue;
        // A load that found nothing to do is not shown.
        if (!w->property("Tag").toString().isEmpty()) {
            delete w.data();
            continue;
        }
        w->show();
        Asentar(w);
        ASSERT_TRUE(w) << "the window closed itself";
        ++abiertas;
        // Each page of a tab control as the user turns to it.
        for (QTabWidget *t : w->findChildren<QTabWidget *>())
            for (int i = 0; i < t->count(); ++i) {
                t->setCurrentIndex(i);
                Asentar(w);
            }
        const QStringList cortados = core::TitulosCortados(w);
        EXPECT_TRUE(cortados.isEmpty()) << qPrintable(cortados.join(QLatin1Char('\n')));
        w->close();
        delete w.data();
    }
    EXPECT_GT(abiertas, 0);
}

// The windows that other windows open, reached as a person reaches them on the demo data:
// no caption is cut there either, column headers included, nor a value in a column of
// accession numbers, record numbers or codes. Every road gets where it goes.
TEST_F(VentanasRegistradas, LasQueAbrenOtrasVentanasTampoco)
{
    ASSERT_NO_FATAL_FAILURE(DatosDemo());
    QStringList vistos;
    for (const Apertura &a : Aperturas()) {
        SCOPED_TRACE(a.nombre.toStdString());
        dialogosPrueba().Limpiar();
        a.recorrer([&](QWidget *w, const QString &punto) {
            vistos << punto;
            const QStringList cortados = core::TitulosCortados(w);
            EXPECT_TRUE(cortados.isEmpty()) << qPrintable(punto + QStringLiteral(":\n") + cortados.join('\n'));
        });
    }
    for (const QString &punto :
         {QStringLiteral("G1EN_0 listado"), QStringLiteral("G1RE_1 recepciones"), QStringLiteral("G1RE_1 asignaciones"),
          QStringLiteral("frmDepurar02 paso 3"), QStringLiteral("frmDepurar02 paso 4"),
          QStringLiteral("RepParametros "), QStringLiteral("RepVisualizacion "), QStringLiteral("RepFiltrado "),
          QStringLiteral("G1FI_0 ejemplares"), QStringLiteral("G1FI_3 modificar"), QStringLiteral("G1ET_0 hoja"),
          QStringLiteral("G1ET_0 configuracion")})
        EXPECT_FALSE(vistos.filter(punto).isEmpty()) << qPrintable(punto) << " never reached; reached: "
                                                     << qPrintable(vistos.join(QStringLiteral(", ")));
}

// The check names a column that the window shows narrower than its header's caption.
TEST_F(VentanasRegistradas, UnaColumnaEstrechadaSeNombra)
{
    QPointer<QWidget> w = shell::ui::CargarVentanaActividad(QStringLiteral("FrmTrazabilidad"));
    ASSERT_TRUE(w);
    w->show();
    Asentar(w);
    ASSERT_TRUE(core::TitulosCortados(w).isEmpty()) << qPrintable(core::TitulosCortados(w).join('\n'));
    QHeaderView *encabezado = nullptr;
    int columna = -1;
    for (QHeaderView *h : w->findChildren<QHeaderView *>())
        for (int i = 0; i < h->count() && columna < 0; ++i)
            if (h->orientation() == Qt::Horizontal && h->sectionSize(i) > 0 && !h->isSectionHidden(i)
                && h->model()->headerData(i, Qt::Horizontal).toString().trimmed().size() > 3) {
                encabezado = h;
                columna = i;
            }
    ASSERT_TRUE(encabezado);
    const QString titulo = encabezado->model()->headerData(columna, Qt::Horizontal).toString();
    encabezado->resizeSection(columna, QFontMetrics(encabezado->font()).horizontalAdvance(titulo) / 2);
    const QStringList cortados = core::TitulosCortados(w);
    ASSERT_EQ(cortados.size(), 1);
    EXPECT_TRUE(cortados[0].contains(QStringLiteral("column %1: \"%2\"").arg(columna).arg(titulo)))
        << qPrintable(cortados[0]);
    delete w.data();
}

// The check names an accession number that its column cuts (the purge's step 3 with a
// column set narrower than its values), and the rule widens the column again just after.
TEST_F(VentanasRegistradas, UnNumeroCortadoSeNombra)
{
    ASSERT_NO_FATAL_FAILURE(DatosDemo());
    bool visto = false;
    for (const Apertura &a : Aperturas()) {
        if (a.nombre != QStringLiteral("depuración"))
            continue;
        a.recorrer([&](QWidget *w, const QString &punto) {
            if (punto != QStringLiteral("frmDepurar02 paso 3"))
                return;
            visto = true;
            auto *lista = w->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
            ASSERT_TRUE(lista);
            ASSERT_EQ(lista->headerItem()->text(4), QStringLiteral("numADQUI"));
            ASSERT_TRUE(lista->topLevelItem(0));
            EXPECT_TRUE(core::TitulosCortados(w).isEmpty()) << qPrintable(core::TitulosCortados(w).join('\n'));
            // The row kind beside its check box, and the accession numbers, whole.
            for (const int c : {0, 4})
                EXPECT_GE(lista->columnWidth(c), core::AnchoValores(lista, c)) << c;
            const int ancho = lista->columnWidth(4);
            lista->setColumnWidth(4, core::AnchoTituloColumna(lista->header(), 4) + 1);
            const QStringList cortados = core::TitulosCortados(w);
            ASSERT_EQ(cortados.size(), 1) << qPrintable(cortados.join('\n'));
            EXPECT_TRUE(cortados[0].startsWith(QStringLiteral("ListView1, column 4 \"numADQUI\": value \"DEMO")))
                << qPrintable(cortados[0]);
            Asentar(w, 100);
            EXPECT_EQ(lista->columnWidth(4), ancho);
        });
    }
    EXPECT_TRUE(visto);
}

// The record editor's texts that lie side by side: the "creando" link ends where the same
// word of the header's caption ends, and the copies page's note shares the count's line
// above the accessibility legend, as the window grows.
TEST_F(VentanasRegistradas, EditorSinTextosEncimados)
{
    records::ModoOperacion() = 2;
    QPointer<QWidget> w = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_0"));
    auto *e = qobject_cast<editor::ui::G1FI_0 *>(w.data());
    ASSERT_TRUE(e);
    e->show();
    Asentar(w);
    for (const int crece : {0, 300}) {
        SCOPED_TRACE(crece);
        e->resize(e->width() + crece, e->height() + crece);
        Asentar(w);
        const core::MyFrame *encabezado = e->panelHeader1;
        const QString titulo = encabezado->Caption;
        ASSERT_TRUE(titulo.endsWith(QStringLiteral("[creando]"))) << qPrintable(titulo);
        ASSERT_TRUE(e->lblFichaCreando->isVisibleTo(e));
        const QFontMetricsF fm(encabezado->Fuente());
        const double finPalabra = encabezado->width() / 2.0 + fm.horizontalAdvance(titulo) / 2
                                  - fm.horizontalAdvance(QStringLiteral("]"));
        EXPECT_NEAR(e->lblFichaCreando->geometry().right() + 1, finPalabra, 1.5);
        EXPECT_EQ(e->lblFichaCreando->font(), [&] {
            QFont f = encabezado->Fuente();
            f.setUnderline(true);
            return f;
        }());
        // The copies page, in its own coordinates.
        auto caja = [&](const QWidget *c) { return QRect(c->mapTo(e->picEjemplares, QPoint(0, 0)), c->size()); };
        const QRect nota = caja(e->Label3), cuenta = caja(e->EtTotalEjemplares);
        EXPECT_NEAR(nota.top(), cuenta.top(), 1);
        EXPECT_LT(nota.right(), cuenta.left());
        EXPECT_GT(nota.top(), caja(e->ListView1).bottom());
        for (const QWidget *leyenda : {e->Label6, e->Label2})
            EXPECT_GT(caja(leyenda).top(), qMax(nota.bottom(), cuenta.bottom())) << qPrintable(leyenda->objectName());
        EXPECT_TRUE(core::TitulosCortados(e).isEmpty()) << qPrintable(core::TitulosCortados(e).join('\n'));
    }
    delete w.data();
}

}  // namespace
}  // namespace q9::pruebas
