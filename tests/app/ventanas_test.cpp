// Every window the program registers, opened as the dispatcher opens it (offscreen, on
// the suite's database): no caption of a label, button, check box or option is cut.
#include "app/instalacion.h"
#include "capture/diccionario.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/ui/ajuste_titulos.h"
#include "records/sesion_records.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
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
    void TearDown() override
    {
        records::ReiniciarSesionRecords();
        shell::ReiniciarSesionShell();
        core::ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }

    // Lets the window's queued work run (its load steps, the caption rule) for a while.
    static void Asentar(const QPointer<QWidget> &w)
    {
        const QDeadlineTimer plazo(300);
        while (w && !plazo.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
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

}  // namespace
}  // namespace q9::pruebas
