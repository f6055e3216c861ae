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

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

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
