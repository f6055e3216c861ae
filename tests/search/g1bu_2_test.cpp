// The copy-availability check window against the loans stand-in: where the walk stops,
// what it leaves in the session values, cancelling, a failed query, and the deletion that
// runs it.
#include "coleccion_vistas.h"

#include "core/conexion.h"
#include "records/borrar_ficha.h"
#include "records/carga.h"
#include "records/enlaces_records.h"
#include "search/ui/g1bu_1.h"
#include "search/ui/g1bu_2.h"
#include "shell/ui/registro_actividades.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

using namespace q9;
using namespace q9::pruebas;

namespace {

// Runs the availability check on the copies of one record and reads its outcome from two session
// values, the count of free copies and the verdict. An SQL observer, installed for each test,
// counts the queries to the loans function and can press the window's cancel button at a chosen
// one. The tests set up loans or dialog answers first, then call verificar(), which returns once
// the window is done or the watchdog has closed it. The last test reaches the same window through
// the deletion of a record.
class VerificacionPrestamos : public ColeccionVistas {
protected:
    void SetUp() override
    {
        ColeccionVistas::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be looked for here before anything else is installed.
        if (IsSkipped() || HasFatalFailure())
            return;
        search::ui::RegistrarVentanasVistas();
        // The observer captures this fixture and outlives SetUp, so TearDown has to remove it.
        core::InstalarObservadorSQL([this](const QString &sql) {
            if (!sql.contains(QStringLiteral("prestamo.checa_ejemplar(")))
                return;
            ++consultas;
            // The counter is raised first, so 2 means the second query and the default -1 never
            // matches. The click is queued: it runs from the event loop, after the query being
            // observed has gone on.
            if (consultas == cancelarEnConsulta)
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("G1BU_2"))
                        QMetaObject::invokeMethod(w, "cmdCancelar_Click", Qt::QueuedConnection);
        });
    }
    void TearDown() override
    {
        core::InstalarObservadorSQL({});
        ColeccionVistas::TearDown();
    }

    // Runs the check of record 5001 as the deletion hands it over; a window still open
    // after a while is closed with its close box and noted.
    void verificar()
    {
        long n = 0;
        QString error;
        records::VerificacionEjemplares v;
        v.inIDFicha = IdPrestamos;
        v.inStrCaption = QStringLiteral("[QUIRVA9 - Verificación de estatus de ejemplares asociados]");
        v.inStrMensaje = QStringLiteral("Por favor espere");
        // The order by ejemplar fixes which copies are counted before the walk stops, and the
        // expected totals depend on it.
        v.elRSPivote = core::ExecuteSQLrs(QStringLiteral("SELECT ff.idficha,ee.no_adqui FROM analisis.fichas ff INNER "
                                                         "JOIN analisis.ejemplares ee ON ee.idficha=ff.idficha WHERE "
                                                         "ff.idficha=5001 ORDER BY ee.ejemplar"),
                                          n, error);
        ASSERT_EQ(error, "");
        v.inRSPivoteRecordcount = n;
        quedoAbierta = false;
        // The timer is local, so it can fire only while the window runs its own event loop inside
        // the call below, and never during a later check.
        QTimer vigia;
        vigia.setSingleShot(true);
        QObject::connect(&vigia, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("G1BU_2") && w->isVisible()) {
                    quedoAbierta = true;
                    w->close();
                }
        });
        vigia.start(1500);
        search::ui::VerificarEjemplaresConVentana(v);
    }

    int consultas = 0;
    int cancelarEnConsulta = -1;
    bool quedoAbierta = false;
};

TEST_F(VerificacionPrestamos, SeDetieneEnElPrimerEjemplarPrestado)
{
    // P2 is second in the walk: one free copy is counted, the second query finds the loan, and the
    // third copy is never asked about.
    Sql("INSERT INTO prestamo.prestamos (no_adqui, idbiblioteca) VALUES ('P2', 1);");
    verificar();
    EXPECT_EQ(records::RetornoVerificacionOK(), 1);
    EXPECT_EQ(records::RetornoVerificacionBAD(), 1);
    EXPECT_EQ(consultas, 2);
    EXPECT_FALSE(quedoAbierta);
}

TEST_F(VerificacionPrestamos, TodosDisponiblesConApostrofo)
{
    verificar();
    EXPECT_EQ(records::RetornoVerificacionOK(), 3);
    EXPECT_EQ(records::RetornoVerificacionBAD(), 0);
    EXPECT_EQ(consultas, 3);
    EXPECT_FALSE(quedoAbierta);
    // The copy "A'1" is found when it is lent, like any other.
    Sql("INSERT INTO prestamo.prestamos (no_adqui, idbiblioteca) VALUES ('A''1', 1);");
    consultas = 0;
    verificar();
    // Two free copies come before A'1, which is the last of the three.
    EXPECT_EQ(records::RetornoVerificacionOK(), 2);
    EXPECT_EQ(records::RetornoVerificacionBAD(), 1);
}

TEST_F(VerificacionPrestamos, CancelarConfirmadoORechazado)
{
    cancelarEnConsulta = 2;
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    verificar();
    // A confirmed cancel leaves -1. The second copy, whose query set off the click, is still
    // counted, and no third query follows.
    EXPECT_EQ(records::RetornoVerificacionBAD(), -1);
    EXPECT_EQ(records::RetornoVerificacionOK(), 2);
    EXPECT_EQ(consultas, 2);
    EXPECT_FALSE(quedoAbierta);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Cancelar proceso?");
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "¿Está seguro de querer cancelar el proceso de verificación");

    records::RetornoVerificacionBAD() = 0;
    // Without this reset the count would go on from 2, the click would never come, and the refused
    // cancel would go untested.
    consultas = 0;
    dialogosPrueba().respuestas.enqueue(Respuesta::No);
    verificar();
    EXPECT_EQ(records::RetornoVerificacionBAD(), 0);
    EXPECT_EQ(records::RetornoVerificacionOK(), 3);
    EXPECT_EQ(consultas, 3);
}

TEST_F(VerificacionPrestamos, ConsultaFallidaDejaLaVentanaAbierta)
{
    // With the function renamed, the query fails on the server. The check reports 1, as for a lent
    // copy, but the window stays until the watchdog closes it.
    Sql("ALTER FUNCTION prestamo.checa_ejemplar(text, integer) RENAME TO checa_ejemplar_x;");
    verificar();
    EXPECT_EQ(records::RetornoVerificacionBAD(), 1);
    EXPECT_TRUE(quedoAbierta);
}

TEST_F(VerificacionPrestamos, ElBorradoPasaPorLaVentana)
{
    records::enlacesRecords().MostrarFrmMsg = [] {};
    records::enlacesRecords().VerificarEjemplares = search::ui::VerificarEjemplaresConVentana;
    Sql("INSERT INTO prestamo.prestamos (no_adqui, idbiblioteca) VALUES ('P1', 1);");
    records::DatosFicha f;
    QString error;
    ASSERT_EQ(records::CargarFicha(IdPrestamos, f, error), 0);
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    QString texto;
    EXPECT_FALSE(records::BorrarFichaenBD(f, texto));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("esta ficha tiene ejemplares con movimientos de prestamos pendientes")))
        << qPrintable(texto);
    // Shows that the refusal came after the loans function was asked; the next line shows that the
    // record is still there.
    EXPECT_GE(consultas, 1);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas WHERE idficha = 5001").toInt(), 1);

    // Without the window registered, a record with copies is refused.
    shell::ui::QuitarRegistroActividad(QStringLiteral("G1BU_2"));
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    EXPECT_FALSE(records::BorrarFichaenBD(f, texto));
    EXPECT_EQ(records::RetornoVerificacionBAD(), 1);
}

}  // namespace
