// Layout of the shell's windows: every text reads whole and every frame shows, whatever
// the lengths of the names and descriptions they carry.
#include "tests/shell/fixture_shell.h"

#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "shell/inicio_sesion.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"
#include "shell/ui/frm_configuraciones.h"
#include "shell/ui/frm_inicial.h"
#include "shell/ui/frm_iniciar_sesion.h"
#include "shell/ui/frm_secundario.h"
#include "shell/ui/ventanas_shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <vector>

namespace q9::pruebas {
namespace {

class Disposicion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellLimpio();
        dialogosPrueba().Limpiar();
        // The login window starts from no session file.
        QFile::remove(shell::RutaArchivoSesion());
    }
    void TearDown() override
    {
        shell::ui::ReiniciarVentanasShell();
        shell::ReiniciarSesionShell();
        core::ReiniciarConfiguracion();
    }
};

TEST_F(Disposicion, LoginConYSinOpcionesDeConexion)
{
    shell::ui::FrmIniciarSesion v;
    v.TxtIpServidor->setText(QStringLiteral("servidor"));
    v.TxtPuerto->setText(QStringLiteral("5432"));
    v.show();
    ASSERT_FALSE(v.chkOpciones->isChecked());
    const auto *ip = v.picOpciones->findChild<QLabel *>(QStringLiteral("lblIpServidor"));
    const auto *puerto = v.picOpciones->findChild<QLabel *>(QStringLiteral("lblPuerto"));
    ASSERT_TRUE(ip && puerto);
    const auto *borde = v.findChild<QFrame *>(QStringLiteral("lineaFranja"));
    for (bool opciones : {true, false}) {
        SCOPED_TRACE(opciones ? "options shown" : "options hidden");
        v.chkOpciones->click();
        ASSERT_EQ(v.chkOpciones->isChecked(), opciones);
        EXPECT_EQ(v.height() > v.alturaInicial(), opciones);
        // The labels of the options read whole, right of the side strip.
        for (const QLabel *l : {ip, puerto}) {
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << qPrintable(l->text());
            EXPECT_GE(l->mapTo(&v, QPoint(0, 0)).x(), core::tw(1095));
            EXPECT_LE(l->mapTo(&v, QPoint(l->width(), 0)).x(), v.TxtIpServidor->mapTo(&v, QPoint(0, 0)).x());
        }
        // The side strip and its edge reach the foot of the window; the footer lies inside it.
        EXPECT_GE(v.imgFranja->geometry().bottom(), v.height() - 1);
        ASSERT_TRUE(borde);
        EXPECT_GE(borde->geometry().bottom(), v.height() - 1);
        EXPECT_LE(v.Label6->geometry().bottom(), v.height() - 1);
        EXPECT_GT(v.Label6->y(), v.Line3->y());
        EXPECT_GT(v.Line3->y(), v.BtnAceptar->geometry().bottom());
    }
}

TEST_F(Disposicion, UnaBibliotecaDeNombreLargoNoTapaAlUsuario)
{
    core::sesion().UsuarioActual = QStringLiteral("analista");
    shell::sesionShell().InstitucionBarra = QStringLiteral("Universidad Autónoma del Estado");
    core::config().NombreBiblioteca =
        QStringLiteral("Biblioteca Central de Ciencias Sociales, Humanidades ~ Artes y Oficios del Campus Norte");
    shell::ui::frmInicial *barra = shell::ui::CargarBarraPrincipal();
    barra->show();
    const QString completo = QStringLiteral("Universidad Autónoma del Estado. Biblioteca Central de Ciencias Sociales, "
                                            "Humanidades Artes y Oficios del Campus Norte");
    EXPECT_LE(barra->lblInstitucion->geometry().right(), barra->lblUsuario->x());
    EXPECT_TRUE(barra->lblInstitucion->text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(completo.startsWith(barra->lblInstitucion->text().chopped(1)));
    EXPECT_EQ(barra->lblInstitucion->toolTip(), completo);
    EXPECT_LE(barra->lblInstitucion->fontMetrics().horizontalAdvance(barra->lblInstitucion->text()),
              barra->lblInstitucion->width());

    // A name that fits shows whole, with no tooltip.
    barra->MostrarInstitucion(QStringLiteral("Sistema de Bibliotecas. Central"));
    EXPECT_EQ(barra->lblInstitucion->text(), QStringLiteral("Sistema de Bibliotecas. Central"));
    EXPECT_TRUE(barra->lblInstitucion->toolTip().isEmpty());
}

TEST_F(Disposicion, UnaDescripcionLargaSeDesplaza)
{
    shell::sesionShell().OpcionMenuActual = 1;  // seven activities: the panels grow
    shell::ui::frmSecundario *sec = shell::ui::CargarPantallaSecundaria();
    sec->show();
    sec->modificarPantallaSecundaria();
    for (int i = 0; i < 11; ++i)
        sec->tmrAnimacionSec_Timer();
    QString larga;
    for (int i = 0; i < 4; ++i)
        larga += shell::sesionShell().DescripcionActividades[1][i] + QLatin1Char(' ');
    sec->lblDescripcion->setText(larga);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // The whole text is laid out, and the box scrolls over it.
    const QLabel *l = sec->lblDescripcion;
    EXPECT_GE(l->height(), l->heightForWidth(l->width()));
    EXPECT_GT(sec->areaDescripcion->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(l->width(), sec->areaDescripcion->viewport()->width());
    // The box grew with its panel and stays inside it.
    EXPECT_TRUE(QRect(QPoint(0, 0), sec->fraDescripcion->size()).contains(sec->areaDescripcion->geometry()));
    EXPECT_GT(sec->areaDescripcion->height(), core::tw(1935));

    // A short one needs no scrolling.
    sec->lblDescripcion->setText(QStringLiteral("Breve."));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(sec->areaDescripcion->verticalScrollBar()->maximum(), 0);
}

// How the window system answers the heights the secondary screen sets.
enum class Tamanos {
    ATiempo,    // at once, as the offscreen platform does
    Propio,     // at once, and then, late after each opening, a height of its own
    Atrasados,  // each height set reaches the window again, in order, a few ms later
};

// Imitates a window system that applies sizes late: every height the secondary screen sets
// on itself is delivered to its window again, in order, one every five milliseconds. An
// earlier step's height thus arrives while the animation runs and after it has ended.
class TamanosAtrasados : public QObject {
public:
    TamanosAtrasados()
    {
        qApp->installEventFilter(this);
        connect(&m_reloj, &QTimer::timeout, this, [this] {
            if (!m_pendientes.empty()) {
                const auto [ventana, tamano] = m_pendientes.front();
                m_pendientes.erase(m_pendientes.begin());
                if (ventana && ventana->windowHandle())
                    ventana->windowHandle()->resize(tamano);
            }
        });
        m_reloj.start(5);
    }
    ~TamanosAtrasados() override { qApp->removeEventFilter(this); }
    bool vacio() const { return m_pendientes.empty(); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The program's own sizes; those the window system delivers come spontaneous.
        if (e->type() == QEvent::Resize && !e->spontaneous())
            if (auto *sec = qobject_cast<shell::ui::frmSecundario *>(o))
                m_pendientes.emplace_back(sec, static_cast<QResizeEvent *>(e)->size());
        return false;
    }

private:
    QTimer m_reloj;
    std::vector<std::pair<QPointer<QWidget>, QSize>> m_pendientes;
};

// Counts the resize events of a window.
class ContadorTamanos : public QObject {
public:
    explicit ContadorTamanos(QWidget *w) { w->installEventFilter(this); }
    int cambios = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            ++cambios;
        return false;
    }
};

// Turns the event loop until the animation has ended, nothing is left to deliver, the
// widget and its window agree on the height and the window has had no resize for 40 ms;
// false after five seconds.
bool Asentar(shell::ui::frmSecundario *sec, const TamanosAtrasados *atrasados)
{
    ContadorTamanos contador(sec);
    QElapsedTimer reloj, quieta;
    reloj.start();
    quieta.start();
    int vistos = -1;
    while (reloj.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (contador.cambios != vistos || sec->tmrAnimacionSec->isActive() || (atrasados && !atrasados->vacio())
            || sec->windowHandle()->height() != sec->height()) {
            vistos = contador.cambios;
            quieta.restart();
        } else if (quieta.elapsed() >= 40)
            return true;
    }
    return false;
}

// Opens the groups in several orders, the window system answering as `tamanos` says;
// after each opening every button and the central panel's bottom edge lie inside the
// window, which stands at the design height: the panel's bottom plus 1000 twips.
void AbrirGruposEnVariosOrdenes(Tamanos tamanos)
{
    struct Caso {
        const char *nombre;
        std::vector<int> grupos;
        bool sede;  // a home-site server: group 2 has six activities
    };
    const Caso casos[] = {
        {"five first", {0}, false},
        {"seven first", {1}, false},
        {"six first", {2}, true},
        {"five, seven, five", {0, 1, 0}, false},
        {"seven, five, seven", {1, 0, 1}, false},
        {"seven, five, five, seven", {1, 2, 0, 1}, false},
        {"six, seven, six, five", {2, 1, 2, 0}, true},
        {"each twice", {0, 0, 1, 1, 2, 2}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ShellLimpio();
        if (c.sede)
            shell::sesionShell().Actividades[2][5] = QStringLiteral("Trazabilidad de ejemplares");
        std::unique_ptr<TamanosAtrasados> atrasados;
        if (tamanos == Tamanos::Atrasados)
            atrasados = std::make_unique<TamanosAtrasados>();
        for (size_t k = 0; k < c.grupos.size(); ++k) {
            const int g = c.grupos[k];
            SCOPED_TRACE(testing::Message() << "opening " << k + 1 << ", group " << g);
            shell::AbrirOpcionMenu(g);
            shell::ui::frmSecundario *sec = shell::ui::PantallaSecundaria();
            ASSERT_NE(sec, nullptr);
            ASSERT_TRUE(sec->isVisible());
            if (tamanos == Tamanos::Propio)
                sec->windowHandle()->resize(sec->width(), core::tw(4500));
            ASSERT_TRUE(Asentar(sec, atrasados.get())) << "the height never settled";

            int botones = 0;
            while (botones < shell::ActividadesGrupo && !shell::sesionShell().Actividades[g][botones].isEmpty())
                ++botones;
            ASSERT_EQ(sec->cmdOpcionActividad.size(), botones);
            EXPECT_EQ(sec->fraPanelCentral->height(), core::tw(3405) + (qMax(botones - 1, 4) - 4) * core::tw(600));
            const QRect panel = sec->fraPanelCentral->geometry();
            EXPECT_EQ(sec->alturaVentana(), panel.y() + panel.height() + core::tw(1000));
            EXPECT_EQ(sec->windowHandle()->height(), sec->height());
            EXPECT_LT(panel.bottom(), sec->height()) << "the panel's bottom edge is cut off";
            // Each button, and the description box, above the panel's bottom edge.
            for (const auto *b : sec->cmdOpcionActividad) {
                EXPECT_TRUE(b->isVisible()) << qPrintable(b->text());
                EXPECT_LT(b->mapTo(sec, QPoint(0, b->height() - 1)).y(), panel.bottom()) << qPrintable(b->text());
            }
            EXPECT_LT(sec->fraDescripcion->mapTo(sec, QPoint(0, sec->fraDescripcion->height() - 1)).y(),
                      panel.bottom());
        }
    }
}

TEST_F(Disposicion, PantallaSecundariaAlturaDeDisenoEnCadaOrden) { AbrirGruposEnVariosOrdenes(Tamanos::ATiempo); }

TEST_F(Disposicion, PantallaSecundariaRecuperaSuAlturaTrasUnTamanoAjeno)
{
    AbrirGruposEnVariosOrdenes(Tamanos::Propio);
}

TEST_F(Disposicion, PantallaSecundariaConTamanosAtrasados) { AbrirGruposEnVariosOrdenes(Tamanos::Atrasados); }

// Imitates a window system that imposes a height of its own: each height the secondary
// screen sets on itself is answered with `alto`. Counts the times the screen asked for its
// design height.
class TamanoImpuesto : public QObject {
public:
    explicit TamanoImpuesto(int alto) : m_alto(alto) { qApp->installEventFilter(this); }
    ~TamanoImpuesto() override { qApp->removeEventFilter(this); }
    int pedidas = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Resize && !e->spontaneous())
            if (auto *sec = qobject_cast<shell::ui::frmSecundario *>(o); sec && sec->height() != m_alto) {
                if (sec->alturaVentana() == sec->fraPanelCentral->geometry().bottom() + 1 + core::tw(1000))
                    ++pedidas;
                sec->windowHandle()->resize(sec->width(), m_alto);
            }
        return false;
    }

private:
    int m_alto;
};

TEST_F(Disposicion, PantallaSecundariaCedeAnteUnTamanoImpuesto)
{
    // The screen asks for its height again a few times and then keeps the one imposed: the
    // two never take turns for ever. Each opening asks anew.
    TamanoImpuesto impuesto(core::tw(4500));
    for (int g : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "group " << g);
        const int antes = impuesto.pedidas;
        shell::AbrirOpcionMenu(g);
        shell::ui::frmSecundario *sec = shell::ui::PantallaSecundaria();
        ASSERT_NE(sec, nullptr);
        ASSERT_TRUE(Asentar(sec, nullptr)) << "the screen and the window system kept resizing";
        EXPECT_GT(impuesto.pedidas, antes + 1);
        EXPECT_EQ(sec->height(), core::tw(4500));
        EXPECT_EQ(sec->windowHandle()->height(), core::tw(4500));
    }
}

TEST_F(Disposicion, ConfiguracionMuestraSuCabeceraYSuBordeInferior)
{
    shell::ui::FrmConfiguraciones v;
    v.show();
    // The body panel with its bottom border and a margin under it.
    EXPECT_LE(v.PanelCentral->geometry().bottom() + core::tw(240), v.height());
    EXPECT_LE(v.BtnCerrar->mapTo(&v, QPoint(0, v.BtnCerrar->height())).y(), v.PanelCentral->geometry().bottom());
    // The header band across the top.
    const auto *cabecera = v.findChild<QLabel *>(QStringLiteral("imgCabecera"));
    ASSERT_NE(cabecera, nullptr);
    EXPECT_FALSE(cabecera->pixmap().isNull());
    EXPECT_EQ(cabecera->geometry(), QRect(0, 0, v.width(), cabecera->height()));
    EXPECT_TRUE(cabecera->isVisible());
    EXPECT_LE(cabecera->geometry().bottom(), v.TabConfiguracion->y());
}

}  // namespace
}  // namespace q9::pruebas
