// The re-indexing console, the compaction and the visibility update.
#include "tests/index/fixture_indice.h"

#include "core/conexion.h"
#include "index/ui/frm_indizar_gral.h"
#include "index/ui/frm_update_visibilidad.h"
#include "index/ui/instalacion.h"
#include "records/enlaces_records.h"
#include "records/grabar_etiquetas.h"
#include "records/sesion_records.h"
#include "shell/ui/registro_actividades.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

#include <memory>

namespace q9::pruebas {
namespace {

using namespace indice;
using core::Respuesta;

// Adds nothing to IndiceBD; the type exists so that these cases form a suite of their own.
class Consola : public IndiceBD {};

TEST_F(Consola, ConPendientesReindexaSoloEsasYVaciaLaLista)
{
    Ficha(90, 900, 1, {{245, "a", QStringLiteral("Pendiente uno")}});
    Ficha(91, 910, 1, {{245, "a", QStringLiteral("No pendiente")}});
    // The order here is record id, library, record number, while Ficha takes id, number, library;
    // all are integers, so a swap would compile. The list is filled before the console is built,
    // because a newly built console already has option 1 selected and shows 900.
    CargaFichasParaIndizar(90, 1, 900);
    ui::frmIndizarGral c;
    EXPECT_EQ(c.windowTitle(), QStringLiteral("QUIRVA9 - Configurar indexado del acervo - R1.01 [20190927]"));
    EXPECT_TRUE(c.OptIndexar[1]->isChecked());
    // isVisibleTo answers for a window that has not been shown, where isVisible would be false for
    // every control.
    EXPECT_FALSE(c.OptIndexar[1]->isVisibleTo(&c));
    EXPECT_TRUE(c.lblNumfichas->isVisibleTo(&c));
    EXPECT_EQ(c.lblNumfichas->text(), QStringLiteral("900"));
    c.cmdEjecutarIndexado_Click();
    // Two title words plus one row for the record number 900, which is indexed as a word too.
    EXPECT_EQ(Palabras(90).size(), 3);
    EXPECT_TRUE(Palabras(91).isEmpty());
    EXPECT_EQ(NumFichasParaIndizar(), 0);
    EXPECT_TRUE(c.OptIndexar[0]->isChecked());
    EXPECT_FALSE(c.OptIndexar[1]->isEnabled());
    EXPECT_TRUE(c.cmdEjecutarIndexado->isEnabled());
    // Comparing the complete list of titles also proves that a pending run asks for no
    // confirmation.
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Indexado parcial")});
}

TEST_F(Consola, NoALaPreguntaNoCambiaNadaYSiReconstruyeTodo)
{
    Ficha(92, 920, 1, {{245, "a", QStringLiteral("Acervo")}});
    ui::frmIndizarGral c;
    EXPECT_TRUE(c.OptIndexar[0]->isChecked());
    EXPECT_FALSE(c.OptIndexar[1]->isEnabled());
    EXPECT_FALSE(c.lblNumfichas->isVisibleTo(&c));
    const QString antes = Tabla();
    // The answer is queued before the click, since the question is put and answered inside it.
    dialogosPrueba().respuestas.enqueue(Respuesta::No);
    c.cmdEjecutarIndexado_Click();
    EXPECT_EQ(Tabla(), antes);
    EXPECT_TRUE(c.cmdEjecutarIndexado->isEnabled());
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Confirmar indexado del acervo completo"));

    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    // Also arranged before the click: the run opens and ends inside it, and the window of a whole
    // run does not close by itself.
    CerrarAlTerminar();
    c.cmdEjecutarIndexado_Click();
    // Two rows: ACERVO and the number 920.
    EXPECT_EQ(Palabras(92).size(), 2);
    // The box list still holds the confirmation titles of both clicks, hence contains and not
    // equality.
    EXPECT_TRUE(dialogosPrueba().Titulos().contains(QStringLiteral("Indexado completo")));
}

// A whole run that fails leaves the pending list, its count and the console as they were,
// so the exit still re-indexes the listed records.
TEST_F(Consola, UnaCorridaFallidaDejaLaListaComoEstaba)
{
    Ficha(90, 900, 1, {{245, "a", QStringLiteral("Pendiente uno")}});
    CargaFichasParaIndizar(90, 1, 900);
    ui::frmIndizarGral c;
    // A listed record makes option 1 the default, so the whole run has to be chosen explicitly.
    c.OptIndexar[0]->setChecked(true);
    // Every CREATE INDEX in this database now raises an error, so the run fails when it builds its
    // indexes and not while it reads the records.
    Sql(QStringLiteral(
        "CREATE FUNCTION public.falla_indice() RETURNS event_trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE "
        "EXCEPTION 'falla al crear indices'; END $f$;"
        "CREATE EVENT TRIGGER falla_indice ON ddl_command_end WHEN TAG IN ('CREATE INDEX') EXECUTE "
        "FUNCTION public.falla_indice();"));
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    CerrarAlTerminar();
    c.cmdEjecutarIndexado_Click();
    // An event trigger acts on the whole database, so it is removed as soon as the run is over. It
    // goes before its function, which cannot be dropped while the trigger depends on it.
    Sql(QStringLiteral("DROP EVENT TRIGGER falla_indice; DROP FUNCTION public.falla_indice();"));
    EXPECT_TRUE(dialogosPrueba().Titulos().contains(QStringLiteral("[Re-indexado manual]")));
    EXPECT_EQ(NumFichasParaIndizar(), 1);
    // Entry 0 of the list carries the count; the records themselves follow from entry 1.
    EXPECT_EQ(FichasParaIndizar().constFirst().count, 1);
    // The list gives record ids (90), while the console's label shows record numbers (900).
    EXPECT_EQ(GeneraListaIDfichasPendientes(), QStringLiteral("90"));
    EXPECT_EQ(c.lblNumfichas->text(), QStringLiteral("900"));
    EXPECT_TRUE(c.lblNumfichas->isVisibleTo(&c));
    EXPECT_TRUE(c.OptIndexar[1]->isEnabled());
    EXPECT_TRUE(c.cmdEjecutarIndexado->isEnabled());
}

// A pending run that fails for one record keeps only that one; the numbers shown follow.
TEST_F(Consola, UnaCorridaParcialMuestraLasFichasQueQuedan)
{
    Ficha(90, 900, 1, {{245, "a", QStringLiteral("Pendiente uno")}});
    Ficha(91, 910, 1, {{245, "a", QStringLiteral("Pendiente dos")}});
    CargaFichasParaIndizar(90, 1, 900);
    CargaFichasParaIndizar(91, 1, 910);
    // Clearing the material type once both records are listed makes the run fail for 91 alone: 90
    // is indexed and leaves the list.
    Sql(QStringLiteral("UPDATE analisis.fichas SET idtipomaterial = NULL WHERE idficha = 91"));
    ui::frmIndizarGral c;
    // Both numbers are shown first, so 910 alone at the end proves that the run refreshed the
    // label.
    ASSERT_EQ(c.lblNumfichas->text(), QStringLiteral("900,910"));
    CerrarAlTerminar();
    c.cmdEjecutarIndexado_Click();
    EXPECT_TRUE(dialogosPrueba().Titulos().contains(QStringLiteral("[Re-indexado manual]")));
    EXPECT_EQ(GeneraListaIDfichasPendientes(), QStringLiteral("91"));
    EXPECT_EQ(c.lblNumfichas->text(), QStringLiteral("910"));
}

TEST_F(Consola, CompactacionPideSuperusuarioDeLaBase)
{
    // The login gets the application's q9_super role, which does not make it a superuser of the
    // database server; the error expected below rests on that difference.
    const QString cadena = CrearLogin(QStringLiteral("idxcomp"), QStringLiteral("clave-c"), QStringLiteral("q9_super"));
    core::sesion().CadenaConexion = cadena;
    QString error;
    ASSERT_TRUE(core::conServidor(cadena, error)) << qPrintable(error);
    ui::frmIndizarGral c;
    dialogosPrueba().respuestas.enqueue(Respuesta::No);
    c.cmdCompactarAcervo_Click();
    // Counted before the second click, so the beep belongs to the question answered No.
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    c.cmdCompactarAcervo_Click();
    // The three boxes are the question answered No, the question answered Si and the error. ASSERT
    // stops here on a shorter list, because index 2 is read next.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 3);
    EXPECT_EQ(dialogosPrueba().cajas[2].titulo, QStringLiteral("Error en compactación"));
    EXPECT_TRUE(dialogosPrueba().cajas[2].texto.startsWith(QStringLiteral("Ocurrió un error inesperado: \r\n")));
    EXPECT_TRUE(dialogosPrueba().cajas[2].texto.contains(QStringLiteral("superusuario")));
    // A failed compaction has to hand the console back, with the return button enabled and the
    // progress bar hidden.
    EXPECT_TRUE(c.cmdRegresar->isEnabled());
    EXPECT_FALSE(c.PBarGral->isVisibleTo(&c));
}

TEST_F(Consola, LaInstalacionRegistraLaConsolaYLlenaLosEnlaces)
{
    ui::InstalarIndice();
    EXPECT_TRUE(shell::ui::ActividadRegistrada(QStringLiteral("frmIndizarGral")));
    // The registry is shared beyond this test, so the entry is taken out once it has been seen.
    shell::ui::QuitarRegistroActividad(QStringLiteral("frmIndizarGral"));

    // The save's road: a re-index that fails lists the record, and the exit finds it.
    Ficha(95, 950, 1, {{245, "a", QStringLiteral("Guardada")}});
    Sql(QStringLiteral("UPDATE analisis.fichas SET idtipomaterial = NULL WHERE idficha = 95"));
    // FichaEdicion hands out a reference to the shared record being edited, so it is initialised
    // before the test fills it and again after the checks.
    records::DatosFicha &f = records::FichaEdicion();
    records::InicializaFicha(f);
    f.idficha = 95;
    f.ficha_no = 950;
    f.idbiblioteca = 1;
    dialogosPrueba().Limpiar();
    records::ReindexaFichaGrabada(f);
    EXPECT_EQ(shell::enlaces().NumFichasParaIndizar(), 1);
    EXPECT_EQ(GeneraListaIDfichasPendientes(), QStringLiteral("95"));
    // Joining the rows in id order checks in one comparison that exactly two operations were
    // logged, and in this sequence.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(operacion, ',' ORDER BY id) FROM analisis.productividad WHERE "
                                   "idinterno = 95"))
                  .toString(),
              QStringLiteral("FINDI,FINDF"));
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(dialogosPrueba().cajas.last().titulo, QStringLiteral("[Actualizacion indexado]"));
    EXPECT_FALSE(dialogosPrueba().cajas.last().texto.isEmpty());
    records::InicializaFicha(f);
    QString error;
    // With its material type back, the listed record can be indexed. The call below names no
    // record and no library (0, 0), so it takes the pending list; going through the shell's link
    // proves that InstalarIndice connected it.
    Sql(QStringLiteral("UPDATE analisis.fichas SET idtipomaterial = 1 WHERE idficha = 95"));
    EXPECT_TRUE(shell::enlaces().actualizaIndexado(0, 0, error)) << qPrintable(error);
    EXPECT_EQ(shell::enlaces().NumFichasParaIndizar(), 0);
    EXPECT_EQ(Palabras(95).size(), 2);
    EXPECT_TRUE(shell::enlaces().LimpiarFichasParaIndizar());
    // InstalarIndice fills links that outlive the test, so they are reset at the end.
    records::ReiniciarEnlacesRecords();
}

class Visibilidad : public IndiceBD {
protected:
    // Each flag is stored as the opposite of the value expected later, so a record the walk passes
    // over shows up. 9101 has only copies with accesible 1 and ends false; 9102 has one copy with
    // 3 and ends true; 9103 is of type A, has no copies and ends true.
    void Fichas()
    {
        Sql(QStringLiteral(
            "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, tipoficha, esvisibleconsultas) VALUES "
            "(9101, 1, 1, 'L', TRUE), (9102, 2, 1, 'L', FALSE), (9103, 3, 1, 'A', FALSE);"
            "INSERT INTO analisis.ejemplares (idficha, no_adqui, idbiblioteca, accesible) VALUES "
            "(9101, 'V-1', 1, 1), (9101, 'V-2', 1, 1), (9102, 'V-3', 1, 1), (9102, 'V-4', 1, 3);"));
    }
    // A null flag makes its whole item null and string_agg leaves it out, so a record not yet
    // computed would be missing from the text.
    QString Flags()
    {
        return Valor(
                   QStringLiteral("SELECT string_agg(idficha || ':' || esvisibleconsultas, ',' ORDER BY idficha) FROM "
                                  "analisis.fichas WHERE idficha BETWEEN 9101 AND 9103"))
            .toString();
    }
    // A missing key reads as an empty string, so the tests delete the key first: a value found
    // afterwards was written by the run.
    QString Clave(const QString &k)
    {
        return Valor(QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = '%1'").arg(k))
            .toString();
    }
};

TEST_F(Visibilidad, DesdeLaConsolaRecalculaCadaFicha)
{
    Fichas();
    Sql(QStringLiteral("DELETE FROM config_quirva.configuracion WHERE descripcion IN ('ANA_VISIB_RETRO', "
                       "'ANA_VISIBILIDAD_FICHAS')"));
    CargaFichasParaIndizar(9101, 1, 1);
    ui::frmIndizarGral c;
    c.OptIndexar[2]->setChecked(true);
    dialogosPrueba().respuestas.enqueue(Respuesta::Si);
    c.cmdEjecutarIndexado_Click();
    EXPECT_EQ(Flags(), QStringLiteral("9101:false,9102:true,9103:true"));
    EXPECT_EQ(Clave(QStringLiteral("ANA_VISIB_RETRO")), QStringLiteral("1"));
    EXPECT_TRUE(Clave(QStringLiteral("ANA_VISIBILIDAD_FICHAS")).isEmpty()) << "the column existed: no ALTER";
    EXPECT_TRUE(dialogosPrueba().Titulos().contains(QStringLiteral("Proceso terminado!")));
    EXPECT_EQ(NumFichasParaIndizar(), 1) << "the visibility option leaves the pending list";
    // This 1 is the record number of 9101, not a count.
    EXPECT_EQ(c.lblNumfichas->text(), QStringLiteral("1"));
}

// An empty collection: the walk ends at once, with no message and no key.
TEST_F(Visibilidad, AcervoVacioTerminaCallado)
{
    // CASCADE also empties the tables that reference fichas; without it PostgreSQL refuses the
    // TRUNCATE.
    Sql(QStringLiteral("TRUNCATE analisis.fichas CASCADE; DELETE FROM config_quirva.configuracion WHERE descripcion = "
                       "'ANA_VISIB_RETRO'"));
    dialogosPrueba().Limpiar();
    ui::frmUpdateVisibilidad v;
    // Nothing here is set up to close the window: exec returns only if the walk ends it.
    v.exec();
    EXPECT_TRUE(Clave(QStringLiteral("ANA_VISIB_RETRO")).isEmpty());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Titulos().join(QLatin1Char(',')));
}

// The ALTER runs on a second connection while the window turns: here it waits for a
// station that reads the records and ends its transaction meanwhile.
TEST_F(Visibilidad, SinColumnaLaAgregaPrimero)
{
    Sql(QStringLiteral("ALTER TABLE analisis.fichas DROP COLUMN esvisibleconsultas; DELETE FROM "
                       "config_quirva.configuracion WHERE descripcion = 'ANA_VISIBILIDAD_FICHAS'"));
    Sql(QStringLiteral(
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, tipoficha) VALUES (9103, 3, 1, 'A')"));
    const QByteArray opciones = qgetenv("PGOPTIONS");
    // libpq reads PGOPTIONS when a connection opens, so the session already open keeps its
    // settings and the window's second connection gives up on a lock after five seconds.
    qputenv("PGOPTIONS", "-c lock_timeout=5000");
    auto lector = std::make_unique<core::Transaccion>(core::ConexionBD());
    long filas = 0;
    QString error;
    // ACCESS SHARE is the lock a plain SELECT takes. It conflicts only with ACCESS EXCLUSIVE,
    // which this ALTER needs, and it is held until the transaction ends.
    ASSERT_TRUE(core::ExecuteSQLaction(QStringLiteral("LOCK TABLE analisis.fichas IN ACCESS SHARE MODE"), filas, error))
        << qPrintable(error);
    ui::frmUpdateVisibilidad v;
    int avance = 0, maximo = 0;
    bool abierta = false;
    // Read once the bar has moved past its first step, or after ten seconds if it never does.
    QTimer mirar;
    QElapsedTimer desde;
    desde.start();
    // Runs inside the event loop of exec, so its firing during the wait shows that the window
    // still turns.
    QObject::connect(&mirar, &QTimer::timeout, &v, [&] {
        if (v.PBar1->value() <= 1 && desde.elapsed() < 10000)
            return;
        // Stopped first, so that no further tick can commit a second time.
        mirar.stop();
        avance = v.PBar1->value();
        maximo = v.PBar1->maximum();
        // Neither Escape nor the close box ends the window halfway.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&v, &escape);
        v.close();
        abierta = v.isVisible();
        // The commit comes last because it releases the lock: both attempts to close are made
        // while the ALTER still waits.
        ASSERT_TRUE(lector->Confirmar()) << qPrintable(lector->Error());
    });
    mirar.start(50);
    v.exec();
    lector.reset();
    // A null value means the variable was not set at all, which is different from set but empty;
    // each case is put back as it was.
    if (opciones.isNull())
        qunsetenv("PGOPTIONS");
    else
        qputenv("PGOPTIONS", opciones);
    EXPECT_GT(avance, 1) << "the bar creeps forward while the statement waits";
    EXPECT_LT(avance, maximo);
    EXPECT_TRUE(abierta);
    EXPECT_FALSE(v.isVisible());
    // The same exec goes on from adding the column to filling it: 9103, of type A, reads true.
    EXPECT_EQ(Flags(), QStringLiteral("9103:true"));
    EXPECT_EQ(Clave(QStringLiteral("ANA_VISIBILIDAD_FICHAS")), QStringLiteral("1"));
    EXPECT_FALSE(dialogosPrueba().Titulos().contains(QStringLiteral("Actualización exitosa")));
}

}  // namespace
}  // namespace q9::pruebas
