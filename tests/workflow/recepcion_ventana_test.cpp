// The reception window: a shipment from acquisitions taken through every step, the
// unfinished shipment and its log, the manual entry, and the demo shipment end to end from
// the menu to the analyst's list of new materials.
#include "recepcion_fixture.h"
#include "registro_workflow.h"
#include "support/ventana_modal.h"
#include "support/dialogos_prueba.h"

#include "core/archivos.h"
#include "core/clave.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "records/sesion_records.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"
#include "shell/ui/ventanas_shell.h"
#include "workflow/recepcion_ventana.h"
#include "workflow/ui/g1ca_0.h"
#include "workflow/ui/g1re_0.h"
#include "workflow/ui/g1re_1.h"
#include "workflow/ui/instalacion.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <memory>

namespace q9::pruebas {
namespace {

using workflow::ui::G1RE_0;

// "Avanzar >>" pressed with the mouse and the given keys held.
void Presionar(QWidget *w, Qt::KeyboardModifiers teclas)
{
    // The point lies inside the button, which a release needs to count as a click. sendEvent
    // delivers synchronously: when this function returns, the window has finished what the click
    // started, including any dialog it showed. A disabled button does not react to either event.
    const QPointF p(5, 5);
    QMouseEvent abajo(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, teclas);
    QApplication::sendEvent(w, &abajo);
    QMouseEvent arriba(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, teclas);
    QApplication::sendEvent(w, &arriba);
}

void Teclear(QWidget *w, const QString &texto)
{
    // The key code comes from the capital because Qt::Key_A is 'A', while the event's text keeps
    // the typed case; the box then has to turn 'abc' into 'ABC' itself.
    for (const QChar c : texto) {
        QKeyEvent k(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &k);
    }
}

void Tecla(QWidget *w, int tecla)
{
    QKeyEvent k(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &k);
}

// Checks the List3 lines whose number is in `numeros`, as clicks on their check boxes do.
void Marcar(G1RE_0 *v, const QStringList &numeros)
{
    // Checks are added to those already there: with A1 checked, a call for A3 and A4 leaves three.
    // The row becomes current before its state changes, so a handler that reads the current row
    // finds the copy being checked. A number that is not listed is passed over silently.
    for (int i = 0; i < v->List3->count(); ++i)
        if (numeros.contains(workflow::NumeroDeItem(v->List3->item(i)->text()))) {
            v->List3->setCurrentRow(i);
            v->List3->item(i)->setCheckState(Qt::Checked);
        }
}

// The texts are copied, so they can be compared after the window is gone.
QStringList Lineas(const QListWidget *l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t << l->item(i)->text();
    return t;
}

void Analistas(BaseDatosPrueba *, const std::function<void(const QString &)> &sql,
               const QList<QPair<QString, QString>> &logins)
{
    // The `clave` column is filled with the encoded form of the rights string. A login that
    // already has a row gets a new `clave` and keeps the rest. The ASSERT returns from this helper
    // alone, so a caller that depends on it has to look for failures.
    for (const auto &[login, derechos] : logins) {
        QString e;
        const QString clave = core::CodificaClave(derechos, &e);
        ASSERT_TRUE(e.isEmpty()) << qPrintable(e);
        sql(QStringLiteral("INSERT INTO catalogos.analistas (usuario, nombre, clave, idbiblioteca) VALUES ('%1', "
                           "'%1', '%2', 1) ON CONFLICT (usuario) DO UPDATE SET clave = EXCLUDED.clave")
                .arg(login, clave));
    }
}

// Adds to the shipment of RecepcionBD what the window reads: a session user, two analysts with
// logins, titles for the items and an unfinished shipment 13. A test opens the window with Abrir,
// queues the answers its dialogs will get, and compares the screen, the recorded dialogs and the
// tables.
class RecepcionVentana : public RecepcionBD {
protected:
    std::unique_ptr<G1RE_0> v;

    void SetUp() override
    {
        RecepcionBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Session state is shared by the tests of one process; a busy flag left on would make the
        // window load with an empty first step.
        records::ReiniciarSesionRecords();
        core::sesion().UsuarioSesion = QStringLiteral("recep");
        core::sesion().UsuarioActual = QStringLiteral("recep");
        CrearLogin(QStringLiteral("q9t_recA"), QStringLiteral("clave-a"), QStringLiteral("q9_usuario1"));
        CrearLogin(QStringLiteral("q9t_recB"), QStringLiteral("clave-b"), QStringLiteral("q9_usuario1"));
        Analistas(this, [this](const QString &s) { Sql(s); },
                  {{QStringLiteral("q9t_recA"), QStringLiteral(",011,111111")},
                   {QStringLiteral("q9t_recB"), QStringLiteral(",011,111111")}});
        // Titles of shipment 12's items, with full details for item 1; shipment 1000 sets the
        // numbers' width; shipment 13 is not finished and its notes span two lines.
        Sql("INSERT INTO catalogos.editoriales (ideditorial, nombre) VALUES (1, 'Norte');"
            "INSERT INTO catalogos.adquis_autoridades (iddescriptor, descriptor, tipo_aut) VALUES "
            "(1, 'Mares', 'T'), (2, 'Ruiz', 'A');"
            "INSERT INTO adquis.solicitudes (idsolicitud, idbiblioteca, idescuela) VALUES (501, 3, 31);"
            "INSERT INTO adquis.titulosdetalle (iditem, isbn, idtitulo, idautor, ideditorial, edicion, tipomaterial, "
            "idsolicitud) SELECT i, NULL, 1, 2, 1, '2a', 1, 500 + i FROM unnest(ARRAY[1,3,4,5,6,7,8,9,10,11,20]) i;"
            "INSERT INTO adquis.envios (idenvio, fechaenvio, numtitulos, numejemplares, solicitudesincluidas, notas, "
            "estado) VALUES (1000, '2025-01-01', 1, 1, NULL, NULL, 'DPI'), (13, '2026-01-03', 1, 1, 'S:7', "
            "E'sin\\r\\nconcluir', 'ERI');"
            "INSERT INTO adquis.ejemplaresdetalle (idejemplar, iditem, numadqui, idenvio, estado) VALUES "
            "(2000, 20, 'A20', 13, 'ERC')");
        dialogosPrueba().Limpiar();
    }

    void TearDown() override
    {
        // The window goes first, before the base tear-down takes away what its unloading may still
        // use.
        v.reset();
        QuitarVentanasWorkflow();
        records::ReiniciarSesionRecords();
        RecepcionBD::TearDown();
    }

    void Abrir()
    {
        v.reset();  // the earlier window unloads first
        // The constructor does the whole load, dialogs included, so answers have to be queued
        // before this call and lists can be read right after it. The window is not shown here, and
        // for that reason the tests ask isVisibleTo(v.get()), which leaves the hidden window
        // itself out of account, instead of isVisible().
        v = std::make_unique<G1RE_0>();
    }

    QByteArray Bitacora()
    {
        // A log that cannot be opened reads as empty, which is how a test sees that nothing was
        // logged. Bytes are returned because the log is compared as Latin-1.
        QFile f(workflow::RutaBitacoraRecepciones());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Walks shipment 12 through both steps and the summary to a save of five of its copies, going back
// once from the assignments and once from the summary to show what survives.
TEST_F(RecepcionVentana, EnvioDeAdquisicionesHastaGrabar)
{
    Abrir();
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Recepción de Material"));
    EXPECT_TRUE(v->property("Tag").toString().isEmpty());
    EXPECT_FALSE(records::ProcesoEnCurso());
    EXPECT_FALSE(v->cmdGestionar->isEnabled());
    // 12 and 13 are listed; 1000 has no copies waiting and serves to make the numbers four digits
    // wide.
    ASSERT_EQ(v->List1->count(), 2);
    EXPECT_EQ(v->List1->item(0)->text(),
              QStringLiteral("0012  -> Con 10 titulos y 11 ejemplares        <.> S:1/P:2<n>Envio doce ERC"));
    // The load selects the first line and applies its effects, so the button works without a
    // click.
    EXPECT_EQ(v->List1->currentRow(), 0);
    EXPECT_TRUE(v->cmdSeleccionarEntrega->isEnabled());
    EXPECT_EQ(v->lblRecepDescripcion->text(),
              QStringLiteral("Este envío proveniente de adquisiciones \r\ncontiene materiales de: \r\n* Solicitud 1 / "
                             "pedido 2\r\n  Incluyendo: Envio doce ERC"));
    EXPECT_TRUE(v->cmdCambiaraManual->isVisibleTo(v.get()));
    EXPECT_TRUE(v->cmdCambiarafromADQUIS->isVisibleTo(v.get()) || !v->picPaso1bis->isVisibleTo(v.get()));

    // Shipment 12 through step 2: 3 copies to A, 2 to B.
    Presionar(v->cmdSeleccionarEntrega, Qt::NoModifier);
    ASSERT_TRUE(v->picPaso2->isVisibleTo(v.get()));
    EXPECT_FALSE(v->picPaso1->isVisibleTo(v.get()));
    EXPECT_FALSE(v->cmdGestionar->isVisibleTo(v.get()));
    EXPECT_EQ(v->IdEnvioSeleccionado, 12);
    ASSERT_EQ(v->List3->count(), 11);
    // The copy's number comes first and the item after the mark, padded to three digits: A1
    // belongs to item 1, hence '001'.
    EXPECT_TRUE(Lineas(v->List3).contains(QStringLiteral("A1                       <.> 001 -")));
    EXPECT_EQ(v->lblNumAdquisxAsignar->text(), QStringLiteral("11 numadquis por asignar"));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));

    // A clicked copy shows its acquisitions details.
    Marcar(v.get(), {QStringLiteral("A1")});
    // One copy checked by hand enables the button before an analyst is chosen; marking all of them
    // does not, as MarcarTodosConAnalistaHabilitaAsignar checks.
    EXPECT_TRUE(v->cmdAsignar->isEnabled());
    EXPECT_EQ(v->lblSeleccionados->text(), QStringLiteral("1 seleccionados"));
    EXPECT_TRUE(v->txtDetallesNumadqui->isVisibleTo(v.get()));
    // Request 501, idbiblioteca 3 and idescuela 31 are the seeded values. The null ISBN shows as '
    // -- ', and the material's name is read from the catalogue table instead of being written out
    // here.
    EXPECT_EQ(v->txtDetallesNumadqui->toPlainText(),
              QStringLiteral("\n  Título: Mares\n  Autor: Ruiz\n  Editorial: Norte\n  ISBN:  -- \n\n  TipoAdq: "
                             "Compra\t  Sol/Don: 501\t  Bib/Esc: 3/31\n  TipoMat: ")
                  + Valor("SELECT nombre FROM catalogos.tiposmateriales WHERE idtipomaterial = 1").toString()
                  + QStringLiteral("\n"));
    Marcar(v.get(), {QStringLiteral("A3"), QStringLiteral("A4")});
    v->cboAnalistas->setCurrentIndex(v->cboAnalistas->findText(QStringLiteral("q9t_recA")));
    EXPECT_FALSE(v->cmdGeneraRecepcion->isEnabled());
    v->cmdAsignar->click();
    Marcar(v.get(), {QStringLiteral("A5"), QStringLiteral("A6")});
    v->cboAnalistas->setCurrentIndex(v->cboAnalistas->findText(QStringLiteral("q9t_recB")));
    v->cmdAsignar->click();
    ASSERT_EQ(v->List4->count(), 5);
    // A4 heads the list although A1 was checked first, so the copies do not arrive in the order of
    // checking.
    EXPECT_EQ(v->List4->item(0)->text().left(23), QStringLiteral("A4                  -> "));
    EXPECT_EQ(v->lblNumAdquisParaAsignar->text(), QStringLiteral("5 ejemplar(es)"));
    // 5 assigned and 6 left make the shipment's 11; once something is assigned the label changes
    // its wording.
    EXPECT_EQ(v->lblNumAdquisxAsignar->text(), QStringLiteral("6 ejemplar(es)"));
    EXPECT_TRUE(v->cmdGeneraRecepcion->isEnabled());

    // Taking every assignment back leaves nothing to generate; assigning again does.
    v->cmdQuitarTodos->click();
    EXPECT_EQ(v->List4->count(), 0);
    EXPECT_FALSE(v->cmdGeneraRecepcion->isEnabled());
    Marcar(v.get(), {QStringLiteral("A1"), QStringLiteral("A3"), QStringLiteral("A4")});
    v->cboAnalistas->setCurrentIndex(v->cboAnalistas->findText(QStringLiteral("q9t_recA")));
    v->cmdAsignar->click();
    Marcar(v.get(), {QStringLiteral("A5"), QStringLiteral("A6")});
    v->cboAnalistas->setCurrentIndex(v->cboAnalistas->findText(QStringLiteral("q9t_recB")));
    v->cmdAsignar->click();
    ASSERT_EQ(v->List4->count(), 5);
    EXPECT_EQ(v->lblNumAdquisParaAsignar->text(), QStringLiteral("5 ejemplar(es)"));

    dialogosPrueba().Limpiar();
    v->cmdGeneraRecepcion->click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Paso final de la recepción")});
    EXPECT_TRUE(v->picResumen->isVisibleTo(v.get()));
    EXPECT_FALSE(v->picPaso2->isEnabled());
    // The five copies have items 1, 3, 4, 5 and 6, so titles and copies agree.
    EXPECT_EQ(v->lblNumTitulos->text(), QStringLiteral("5 títulos"));
    EXPECT_EQ(v->lblNumEjemplares->text(), QStringLiteral("5 ejemplares"));
    // The titles box belongs to manual receptions, where the count has to be typed.
    EXPECT_FALSE(v->txtNumTitulos->isVisibleTo(v.get()));
    EXPECT_TRUE(v->cmdGrabarRecepcion->isEnabled());

    // Leaving the summary keeps the assignments; coming back regenerates it.
    v->cmdCancelar2->click();
    EXPECT_TRUE(v->picPaso2->isEnabled());
    EXPECT_FALSE(v->cmdAsignar->isEnabled());
    EXPECT_EQ(v->List4->count(), 5);
    v->cmdGeneraRecepcion->click();
    v->TxtNotas->setText(QStringLiteral("O'Brien \\ nota"));
    EXPECT_TRUE(v->cmdGrabarRecepcion->isEnabled());
    EXPECT_EQ(Escrito(), QStringLiteral("0/0/0"));

    dialogosPrueba().Limpiar();
    // Answers are used in order: Aceptar closes the success notice and No declines another
    // reception.
    dialogosPrueba().respuestas = QQueue<core::Respuesta>({core::Respuesta::Aceptar, core::Respuesta::No});
    Tecla(v->TxtNotas, Qt::Key_Return);  // the default button on this path
    // The reception's number is not known beforehand, so the expected text is built from the
    // stored one.
    const QString c = Valor("SELECT max(idrecepciondpi) FROM analisis.recepcionesdpi").toString();
    EXPECT_EQ(dialogosPrueba().Textos(),
              (QStringList{QStringLiteral("Se realizó la recepción '") + c
                               + QStringLiteral("' del material, y se asignaron 5 ejemplares."),
                           QStringLiteral("Deseas realizar otra nueva recepción en este momento?")}));
    EXPECT_EQ(v->result(), QDialog::Accepted);
    EXPECT_EQ(Valor("SELECT notas || '|' || numejemplares || '|' || idrecibidor FROM analisis.recepcionesdpi"),
              QStringLiteral("O'Brien \\ nota|5|recep"));
    // Each row ties a copy to its analyst and takes S or D from its trace: A4 and A6 are
    // donations.
    EXPECT_EQ(Valor("SELECT string_agg(numadqui || ':' || idanalistaasignado || ':' || origen || ':' || tiposoldon, "
                    "',' ORDER BY numadqui) FROM analisis.ejemplaresdetallesdpi"),
              QStringLiteral("A1:q9t_recA:Q9normal:S,A3:q9t_recA:Q9normal:S,A4:q9t_recA:Q9normal:D,"
                             "A5:q9t_recB:Q9normal:S,A6:q9t_recB:Q9normal:D"));
    EXPECT_EQ(Valor("SELECT string_agg(numadqui, ',' ORDER BY numadqui) FROM adquis.ejemplaresdetalle WHERE "
                    "estado = 'DPI'"),
              QStringLiteral("A1,A3,A4,A5,A6"));
    // Six copies remain, so shipment 12 stays open.
    EXPECT_EQ(Valor("SELECT estado FROM adquis.envios WHERE idenvio = 12"), QStringLiteral("ERC"));
}

// Opened from the menu with shipments pending, the window shows its first shipment selected
// and what choosing it does has followed: its description and "Avanzar >>" enabled; the
// button pressed at once takes that shipment into step 2 with its copies to assign. The row
// chosen by a click, then, is the one the button takes.
TEST_F(RecepcionVentana, LaPrimeraFilaElegidaAlAbrirAvanzaConSusCopias)
{
    // The shell windows and menu tables must be in place, and the workflow windows registered,
    // before the activity can be opened by its number.
    shell::ui::InstalarVentanasShell();
    shell::LlenarTablasMenu();
    workflow::ui::InstalarWorkflow();
    shell::sesionShell().OpcionMenuActual = 0;
    core::sesion().NivelUsuario = QStringLiteral("ADMINISTRADOR");
    // The checks run after the window has closed, so the callback copies what it saw here. The
    // starting values are ones the assertions reject, so a step that did not run cannot pass.
    struct {
        int fila = -1;
        bool seleccionada = false, habilitado = false;
        QString descripcion;
        qint32 envio = 0;
        int copias = -1;
        QString segunda;
    } visto;
    // The first function opens the activity and blocks in the modal loop; the second runs on the
    // window meanwhile and must end by closing it, or the first would not return.
    const bool abierta = ConVentanaModal<G1RE_0>([] { shell::AbrirActividad(0); }, [&](G1RE_0 &w) {
        visto.fila = w.List1->currentRow();
        visto.seleccionada = w.List1->currentItem() && w.List1->currentItem()->isSelected();
        visto.habilitado = w.cmdSeleccionarEntrega->isEnabled();
        visto.descripcion = w.lblRecepDescripcion->text();
        Presionar(w.cmdSeleccionarEntrega, Qt::NoModifier);
        visto.envio = w.IdEnvioSeleccionado;
        visto.copias = w.List3->count();
        // Back to step 1, the second shipment clicked: the button takes that one.
        w.cmdRegresarP2->click();
        // Setting the row from code does not emit itemClicked, so the click is sent by hand.
        w.List1->setCurrentRow(1);
        emit w.List1->itemClicked(w.List1->item(1));
        visto.segunda = w.lblRecepDescripcion->text();
        w.done(QDialog::Rejected);
    });
    // Done before the ASSERT, which would leave the test and keep this session for the next one.
    shell::ReiniciarSesionShell();
    ASSERT_TRUE(abierta);
    EXPECT_EQ(visto.fila, 0);
    EXPECT_TRUE(visto.seleccionada);
    EXPECT_TRUE(visto.habilitado);
    EXPECT_EQ(visto.descripcion,
              QStringLiteral("Este envío proveniente de adquisiciones \r\ncontiene materiales de: \r\n* Solicitud 1 / "
                             "pedido 2\r\n  Incluyendo: Envio doce ERC"));
    EXPECT_EQ(visto.envio, 12);
    EXPECT_EQ(visto.copias, 11);
    EXPECT_TRUE(visto.segunda.contains(QStringLiteral("Solicitud 7"))) << qPrintable(visto.segunda);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
}

// Shipment 13 is in state ERI. Four ways of choosing it are refused outright, Ctrl alone turns the
// refusal into a question, and a Yes to it opens step 2 and writes to the log.
TEST_F(RecepcionVentana, EnvioSinConcluirSoloConCtrl)
{
    Abrir();
    ASSERT_EQ(v->List1->count(), 2);
    const QString linea = v->List1->item(1)->text();
    ASSERT_TRUE(linea.startsWith(QStringLiteral("0013  -> Con 1 titulos y 1 ejemplares"))) << qPrintable(linea);
    ASSERT_TRUE(linea.endsWith(QStringLiteral(" ERI")));
    const QString aviso = QStringLiteral("No ha terminado el proceso de envío\r\nen el módulo de adquisiciones.");

    // A click, a double click and Shift+Ctrl are refused; the button waits for another click.
    struct {
        // `como` labels a failure and `hacer` performs the gesture on the window. The last two
        // entries add a key to Ctrl: the exact combination counts, not the mere presence of Ctrl.
        const char *como;
        std::function<void()> hacer;
    } rechazos[] = {
        {"clic", [&] { Presionar(v->cmdSeleccionarEntrega, Qt::NoModifier); }},
        {"doble clic", [&] { emit v->List1->itemDoubleClicked(v->List1->item(1)); }},
        {"Shift+Ctrl", [&] { Presionar(v->cmdSeleccionarEntrega, Qt::ShiftModifier | Qt::ControlModifier); }},
        {"Ctrl+Alt", [&] { Presionar(v->cmdSeleccionarEntrega, Qt::AltModifier | Qt::ControlModifier); }},
    };
    for (const auto &r : rechazos) {
        SCOPED_TRACE(r.como);
        dialogosPrueba().Limpiar();
        // A refusal disables the button, so each round needs a new selection and click to turn it
        // on again.
        v->List1->setCurrentRow(1);
        emit v->List1->itemClicked(v->List1->item(1));
        ASSERT_TRUE(v->cmdSeleccionarEntrega->isEnabled());
        r.hacer();
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Control de envíos"));
        EXPECT_EQ(dialogosPrueba().cajas[0].texto, aviso);
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Informacion);
        EXPECT_FALSE(v->cmdSeleccionarEntrega->isEnabled());
        EXPECT_TRUE(v->picPaso1->isVisibleTo(v.get()));
        // Disabled, it does nothing.
        Presionar(v->cmdSeleccionarEntrega, Qt::ControlModifier);
        // The count is still 1: even with Ctrl held, a disabled button opens no question.
        EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
    }

    // Ctrl alone asks; No (the default) refuses and logs nothing.
    dialogosPrueba().Limpiar();
    emit v->List1->itemClicked(v->List1->item(1));
    Presionar(v->cmdSeleccionarEntrega, Qt::ControlModifier);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Control de envíos - ¿Desea continuar?"));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              aviso + QStringLiteral("\r\n\r\nSi continúa, ya no se podrán hacer \r\ncambios al envío."));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
    EXPECT_FALSE(v->cmdSeleccionarEntrega->isEnabled());
    EXPECT_TRUE(Bitacora().isEmpty());

    // Yes: two log lines, then step 2 with the shipment's copy.
    dialogosPrueba().Limpiar();
    // A fixed clock makes the time in the log predictable.
    dialogosPrueba().ahoraFijo = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    dialogosPrueba().respuestas = QQueue<core::Respuesta>({core::Respuesta::Si});
    emit v->List1->itemClicked(v->List1->item(1));
    Presionar(v->cmdSeleccionarEntrega, Qt::ControlModifier);
    const QByteArray log = Bitacora();
    // Both log lines end in CR LF. Splitting at LF gives three parts: the two lines, with their
    // CR, and an empty tail.
    const QList<QByteArray> lineas = log.split('\n');
    ASSERT_EQ(lineas.size(), 3) << log.constData();
    // The accented letter is one byte, as Latin-1 writes it; UTF-8 would take two.
    EXPECT_TRUE(lineas[0].endsWith(QByteArray(" - recep - Proceso de env\xEDo inconcluso en ADQ.\r")))
        << lineas[0].constData();
    // The accepted forms differ in zero padding and year width, so the test holds under more than
    // one short date format.
    EXPECT_TRUE(lineas[0].startsWith("04/03/2026 05:06:07") || lineas[0].startsWith("4/3/2026 05:06:07")
                || lineas[0].startsWith("04/03/26 05:06:07"))
        << lineas[0].constData();
    // Shipment 13's note contains CR LF. Both characters become blanks, so the note is logged as
    // 'sin  concluir' and the entry stays on one line.
    EXPECT_EQ(lineas[1], (QString(linea)
                              .replace(QStringLiteral("\r"), QStringLiteral(" "))
                              .replace(QStringLiteral("\n"), QStringLiteral(" "))
                          + QStringLiteral("\r"))
                             .toLatin1());
    EXPECT_TRUE(lineas[2].isEmpty());
    EXPECT_TRUE(v->picPaso2->isVisibleTo(v.get()));
    EXPECT_EQ(v->IdEnvioSeleccionado, 13);
    EXPECT_EQ(Lineas(v->List3), QStringList{QStringLiteral("A20                       <.> 020 -")});

    // Back to step 1; the administrator's button shows again.
    v->cmdRegresarP2->click();
    EXPECT_TRUE(v->picPaso1->isVisibleTo(v.get()));
    EXPECT_TRUE(v->cmdGestionar->isVisibleTo(v.get()));
    // Choosing an unfinished shipment writes to the log file but leaves the reception tables and
    // marks untouched.
    EXPECT_EQ(Escrito(), QStringLiteral("0/0/0"));
}

// Covers the loads that end without a list of shipments: nothing pending, another process busy,
// and the analysts' table out of reach. The busy flag is followed through them, since it outlives
// the load in some cases and has to be cleared by the unloading.
TEST_F(RecepcionVentana, SinPendientesYOtroProcesoEnCurso)
{
    // With idrecepdpi set no copy is pending, so no shipment is listed.
    Sql("UPDATE adquis.ejemplaresdetalle SET idrecepdpi = 1");
    // No: the window is not shown, and the busy flag lasts until it is unloaded.
    Abrir();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("No hay recepciones por realizar")});
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas = QQueue<core::Respuesta>({core::Respuesta::No});
    Abrir();
    // A constructor cannot cancel its own window; the window marks itself with this Tag instead.
    EXPECT_EQ(v->property("Tag").toString(), QStringLiteral("UNLOAD ME"));
    EXPECT_TRUE(records::ProcesoEnCurso());
    v.reset();
    EXPECT_FALSE(records::ProcesoEnCurso());

    // Another processing window at work: an empty first step, the administrator's button on.
    records::ProcesoEnCurso() = true;
    // ProcesoEnCurso returns a reference, so the test can set the flag itself. With it on, the
    // window asks nothing and lists nothing.
    dialogosPrueba().Limpiar();
    Abrir();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(v->List1->count(), 0);
    EXPECT_TRUE(v->cmdGestionar->isEnabled());
    EXPECT_TRUE(v->property("Tag").toString().isEmpty());
    // Nothing is registered for this activity yet, so the button gives a notice instead of a
    // window.
    v->cmdGestionar->click();
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{QStringLiteral("La actividad \"Asignaciones y recepciones\" no está disponible en esta "
                                         "versión del programa.")});
    // Registered, the task administrator opens modally.
    workflow::ui::InstalarWorkflow();
    dialogosPrueba().Limpiar();
    // The click blocks until the opened window closes, so the second function closes it through
    // its own return button.
    EXPECT_TRUE(ConVentanaModal<workflow::ui::G1RE_1>([this] { v->cmdGestionar->click(); },
                                                      [](workflow::ui::G1RE_1 &w) { w.cmdRegresar_Click(); }));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    QuitarVentanasWorkflow();

    // The analysts cannot be read: the load stops with its step, busy, and the window shows.
    v.reset();
    // The renamed table makes the query fail with 42P01, PostgreSQL's code for an undefined table.
    // The message must carry that code and the step, 02, where the load stopped.
    Sql("ALTER TABLE catalogos.analistas RENAME TO analistas_fuera");
    dialogosPrueba().Limpiar();
    Abrir();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].titulo.isEmpty());
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(
        QStringLiteral("Ocurrió un error no administrado \r\n[error]: 42P01,")))
        << qPrintable(dialogosPrueba().cajas[0].texto);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith(QStringLiteral("\r\n[source]: Load [G1RE_0]\r\n[trace]: 02")));
    // The load did not reach its end, so the flag stays on; the tear-down resets the session.
    EXPECT_TRUE(records::ProcesoEnCurso());
    EXPECT_TRUE(v->property("Tag").toString().isEmpty());
    EXPECT_EQ(v->List1->count(), 0);
}

// Answers Yes to the offer of a manual entry and follows typed numbers through the list, the
// assignment, the summary and the save.
TEST_F(RecepcionVentana, EntradaManualHastaGrabar)
{
    // The repair of the load: a shipment copy that has a task row is marked received.
    Sql("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui) VALUES (900, 'A11')");
    // A11 is left without idrecepdpi but has a task row; the others are marked. Once the load has
    // repaired A11 nothing is pending, and the window makes the offer that the queued Yes accepts.
    Sql("UPDATE adquis.ejemplaresdetalle SET idrecepdpi = 1 WHERE numadqui <> 'A11'");
    dialogosPrueba().respuestas = QQueue<core::Respuesta>({core::Respuesta::Si});
    Abrir();
    // Joining a boolean to text with || spells it 'true', unlike concat_ws, which gives 't'.
    EXPECT_EQ(Valor("SELECT estado || (fecharecepdpi IS NOT NULL) FROM adquis.ejemplaresdetalle WHERE numadqui = "
                    "'A11'"),
              QStringLiteral("DPItrue"));
    ASSERT_TRUE(v->picPaso1bis->isVisibleTo(v.get()));
    EXPECT_TRUE(v->RecepcionManual);
    EXPECT_FALSE(v->cmdCambiarafromADQUIS->isVisibleTo(v.get()));
    EXPECT_FALSE(v->cmdagregarNumAdq->isEnabled());
    dialogosPrueba().Limpiar();

    // The key rule: capitals, a beep for anything else, and pasted text filtered.
    Teclear(v->txtNumAdqui, QStringLiteral("abc"));
    EXPECT_EQ(v->txtNumAdqui->text(), QStringLiteral("ABC"));
    EXPECT_TRUE(v->cmdagregarNumAdq->isEnabled());
    Teclear(v->txtNumAdqui, QStringLiteral("#"));
    EXPECT_EQ(v->txtNumAdqui->text(), QStringLiteral("ABC"));
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    v->txtNumAdqui->clear();
    EXPECT_FALSE(v->cmdagregarNumAdq->isEnabled());
    v->txtNumAdqui->insert(QStringLiteral("o'b-1"));
    // insert() goes past the key handler as a paste does: the quote is dropped and the letters are
    // raised.
    EXPECT_EQ(v->txtNumAdqui->text(), QStringLiteral("OB-1"));
    Tecla(v->txtNumAdqui, Qt::Key_Return);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
    EXPECT_EQ(Lineas(v->ListaManualEjemplares), QStringList{QStringLiteral("OB-1")});
    // After an entry the box proposes the next number, selected so that typing replaces it.
    EXPECT_EQ(v->txtNumAdqui->text(), QStringLiteral("OB-2"));
    EXPECT_EQ(v->txtNumAdqui->selectedText(), QStringLiteral("OB-2"));
    EXPECT_TRUE(v->cmdDarRecepcionManual->isEnabled());

    // Typed numbers and the proposals; a repeated number keeps its text.
    v->txtNumAdqui->setText(QStringLiteral("000123"));
    Tecla(v->txtNumAdqui, Qt::Key_Enter);
    // The width is kept while counting up: 000123 gives 000124, and 0099 carries over to 0100.
    EXPECT_EQ(v->txtNumAdqui->text(), QStringLiteral("000124"));
    v->txtNumAdqui->setText(QStringLiteral("0099"));
    v->cmdagregarNumAdq->click();
    EXPECT_EQ(v->txtNumAdqui->text(), QStringLiteral("0100"));
    v->txtNumAdqui->setText(QStringLiteral("000123"));
    v->cmdagregarNumAdq->click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Número repetido")});
    // A refused repeat is not counted up, so it can be corrected.
    EXPECT_EQ(v->txtNumAdqui->text(), QStringLiteral("000123"));
    EXPECT_EQ(Lineas(v->ListaManualEjemplares),
              (QStringList{QStringLiteral("OB-1"), QStringLiteral("000123"), QStringLiteral("0099")}));
    // Enter on an empty box beeps and turns the button off.
    v->txtNumAdqui->setText(QStringLiteral("  "));
    const int beeps = dialogosPrueba().beeps;
    Tecla(v->txtNumAdqui, Qt::Key_Return);
    EXPECT_EQ(dialogosPrueba().beeps, beeps + 1);
    EXPECT_FALSE(v->cmdagregarNumAdq->isEnabled());

    // Removing one, then step 2 and the summary, which waits for the titles.
    v->ListaManualEjemplares->setCurrentRow(0);
    emit v->ListaManualEjemplares->itemClicked(v->ListaManualEjemplares->item(0));
    ASSERT_TRUE(v->cmdQuitarNumAdq->isEnabled());
    v->cmdQuitarNumAdq->click();
    v->cmdDarRecepcionManual->click();
    ASSERT_TRUE(v->picPaso2->isVisibleTo(v.get()));
    // Manual copies have no item, so their lines are the bare numbers.
    EXPECT_EQ(Lineas(v->List3), (QStringList{QStringLiteral("000123"), QStringLiteral("0099")}));
    v->txtSeleccion->setText(QStringLiteral("007"));
    // The typed amount is normalised from '007' to '7' and marks as many copies as there are: 2,
    // not 7.
    EXPECT_EQ(v->txtSeleccion->text(), QStringLiteral("7"));
    EXPECT_EQ(v->lblSeleccionados->text(), QStringLiteral("2 seleccionados"));
    EXPECT_FALSE(v->cmdAsignar->isEnabled());  // until a checked copy is clicked
    v->List3->setCurrentRow(1);
    emit v->List3->itemClicked(v->List3->item(1));
    EXPECT_TRUE(v->cmdAsignar->isEnabled());
    v->cboAnalistas->setCurrentIndex(v->cboAnalistas->findText(QStringLiteral("q9t_recA")));
    v->cmdAsignar->click();
    ASSERT_EQ(v->List4->count(), 2);
    // Marks the batch as a donation, which the last query finds as D.
    v->OptSolDon[1]->setChecked(true);
    dialogosPrueba().Limpiar();
    v->cmdGeneraRecepcion->click();
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{QStringLiteral("Para seguir con la recepción y asignación puede incluir alguna nota de la "
                                         "recepción\r\n\r\nadicionalmente, deberá indicar directamente la cantidad de "
                                         "títulos que se están recibiendo")});
    // The leading blanks leave room for the titles box in front of the word.
    EXPECT_EQ(v->lblNumTitulos->text(), QStringLiteral("     títulos"));
    EXPECT_TRUE(v->txtNumTitulos->isVisibleTo(v.get()));
    EXPECT_EQ(v->txtNumTitulos->text(), QStringLiteral("0"));
    EXPECT_FALSE(v->cmdGrabarRecepcion->isEnabled());

    // Titles: a leading number counts; letters, 0 or above the copies do not.
    const QColor azul(0, 0, 128), rojo(192, 0, 0);
    struct {
        const char *texto;
        bool valido;
    } titulos[] = {{"abc", false}, {"3", false}, {"0", false}, {"12ab", false}, {"2", true}, {"1ab", true}};
    // Two copies were assigned, so the count must be 1 or 2 after reading the leading digits:
    // '12ab' reads as 12 and is refused, '1ab' as 1 and is accepted. The text colour follows the
    // verdict.
    for (const auto &t : titulos) {
        v->txtNumTitulos->setText(QString::fromLatin1(t.texto));
        EXPECT_EQ(v->cmdGrabarRecepcion->isEnabled(), t.valido) << t.texto;
        EXPECT_EQ(v->txtNumTitulos->palette().color(QPalette::Text), t.valido ? azul : rojo) << t.texto;
    }
    // Notes do not let the manual path pass without titles.
    v->txtNumTitulos->setText(QStringLiteral("x"));
    v->TxtNotas->setText(QStringLiteral("nota"));
    EXPECT_FALSE(v->cmdGrabarRecepcion->isEnabled());
    // Blank notes and '1ab' go into the save, which stores NULL and 1.
    v->TxtNotas->setText(QStringLiteral("   "));
    v->txtNumTitulos->setText(QStringLiteral("1ab"));
    // The 1 is the task row seeded for A11. The 12 marks are A1 to A10 and A20, updated above,
    // plus A11, which the load's repair set to DPI.
    EXPECT_EQ(Escrito(), QStringLiteral("0/1/12"));  // nothing written by the refusals

    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas = QQueue<core::Respuesta>({core::Respuesta::Aceptar, core::Respuesta::No});
    Tecla(v.get(), Qt::Key_Return);  // not the default button on the manual path
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    v->cmdGrabarRecepcion->click();
    EXPECT_EQ(dialogosPrueba().cajas.size(), 2) << qPrintable(dialogosPrueba().Textos().join('|'));
    EXPECT_EQ(Valor("SELECT numtitulos || '|' || numejemplares || '|' || (notas IS NULL) FROM analisis.recepcionesdpi"),
              QStringLiteral("1|2|true"));
    EXPECT_EQ(Valor("SELECT string_agg(numadqui || ':' || origen || ':' || tiposoldon, ',' ORDER BY numadqui) FROM "
                    "analisis.ejemplaresdetallesdpi WHERE idejemplar <> 900"),
              QStringLiteral("000123:Q9manual:D,0099:Q9manual:D"));
}

// Checks what is lost and what is kept when the user leaves step 2, with and without assignments,
// and how the step looks when a shipment brings no copies.
TEST_F(RecepcionVentana, RegresarCancelarYEnvioSinCopias)
{
    Abrir();
    Presionar(v->cmdSeleccionarEntrega, Qt::NoModifier);
    Marcar(v.get(), {QStringLiteral("A1")});
    v->cboAnalistas->setCurrentIndex(v->cboAnalistas->findText(QStringLiteral("q9t_recA")));
    v->cmdAsignar->click();
    ASSERT_EQ(v->List4->count(), 1);

    // "Marcar todos" twice leaves every copy unchecked.
    v->cmdMarcarTodos->click();
    EXPECT_EQ(v->cmdMarcarTodos->text(), QStringLiteral("Desmarcar todos"));
    // A1 is already in List4, so 10 of the 11 copies are left to mark.
    EXPECT_EQ(v->lblSeleccionados->text(), QStringLiteral("10 seleccionados"));
    v->cmdMarcarTodos->click();
    EXPECT_EQ(v->cmdMarcarTodos->text(), QStringLiteral("Marcar todos"));
    EXPECT_TRUE(v->lblSeleccionados->text().isEmpty());

    // No to either question keeps the assignments on step 2.
    dialogosPrueba().Limpiar();
    // The first No answers the return button, the second the cancel button.
    dialogosPrueba().respuestas = QQueue<core::Respuesta>({core::Respuesta::No, core::Respuesta::No});
    v->cmdRegresarP2->click();
    v->cmdCancelar->click();
    EXPECT_EQ(dialogosPrueba().Titulos(), (QStringList{QStringLiteral("Asignación en proceso"),
                                                       QStringLiteral("Recepción y Asignación en proceso")}));
    EXPECT_EQ(dialogosPrueba().Textos().value(0),
              QStringLiteral("Aún no termina de realizar la recepción y asignación de ejemplares,\r\nSi decide "
                             "regresar al paso anterior perderá las asignaciones que haya realizado\r\nEstá seguro de "
                             "querer regresar al paso anterior?"));
    EXPECT_EQ(v->List4->count(), 1);
    EXPECT_TRUE(v->picPaso2->isVisibleTo(v.get()));
    EXPECT_EQ(v->result(), 0);

    // Yes goes back and drops them.
    dialogosPrueba().respuestas = QQueue<core::Respuesta>({core::Respuesta::Si});
    v->cmdRegresarP2->click();
    EXPECT_EQ(v->List4->count(), 0);
    EXPECT_TRUE(v->picPaso1->isVisibleTo(v.get()));
    EXPECT_FALSE(v->cmdGeneraRecepcion->isEnabled());
    EXPECT_TRUE(v->cmdGestionar->isVisibleTo(v.get()));

    // A pending shipment whose copies are not marked as sent: step 2 stays empty.
    Sql("UPDATE adquis.ejemplaresdetalle SET estado = 'RC' WHERE idenvio = 12");
    dialogosPrueba().Limpiar();
    // In state RC the copies no longer qualify for assignment. The window still moves to step 2
    // and shows a notice, with the copies' list and the analysts disabled.
    v->List1->setCurrentRow(0);
    emit v->List1->itemClicked(v->List1->item(0));
    Presionar(v->cmdSeleccionarEntrega, Qt::NoModifier);
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Error en envío proveniente de Adquisiciones")});
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{QStringLiteral("No se encontraron ejemplares para asignar de estos envíos")});
    EXPECT_TRUE(v->picPaso2->isVisibleTo(v.get()));
    EXPECT_EQ(v->List3->count(), 0);
    EXPECT_FALSE(v->List3->isEnabled());
    EXPECT_FALSE(v->cboAnalistas->isEnabled());
    EXPECT_TRUE(v->lblNumAdquisxAsignar->text().isEmpty());

    // Nothing assigned: "Cancelar" closes without asking.
    dialogosPrueba().Limpiar();
    v->cmdCancelar->click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(v->result(), QDialog::Rejected);
    EXPECT_EQ(Escrito(), QStringLiteral("0/0/0"));
}

// "Marcar todos" and an analyst chosen, in either order, enable "Asignar >>" at once.
TEST_F(RecepcionVentana, MarcarTodosConAnalistaHabilitaAsignar)
{
    // Each order gets a fresh window, because assigning moves the copies out of List3. No save is
    // made, so the second pass finds them pending again.
    for (const bool analistaPrimero : {false, true}) {
        SCOPED_TRACE(analistaPrimero ? "analyst first" : "marks first");
        Abrir();
        Presionar(v->cmdSeleccionarEntrega, Qt::NoModifier);
        const int n = v->List3->count();
        ASSERT_GT(n, 1);
        ASSERT_FALSE(v->cmdAsignar->isEnabled());
        // findText gives -1 for an unknown name, which would clear the selection instead of
        // choosing one.
        const int analista = v->cboAnalistas->findText(QStringLiteral("q9t_recB"));
        ASSERT_GE(analista, 0);
        if (analistaPrimero) {
            v->cboAnalistas->setCurrentIndex(analista);
            EXPECT_FALSE(v->cmdAsignar->isEnabled());  // nothing checked yet
            v->cmdMarcarTodos->click();
        } else {
            v->cmdMarcarTodos->click();
            EXPECT_FALSE(v->cmdAsignar->isEnabled());  // no analyst yet
            v->cboAnalistas->setCurrentIndex(analista);
        }
        ASSERT_TRUE(v->cmdAsignar->isEnabled());
        v->cmdAsignar->click();
        EXPECT_EQ(v->List4->count(), n);
        EXPECT_EQ(v->List3->count(), 0);
    }
}

// The manual summary as the window opens: the titles box stands beside the word "títulos"
// of its label, never over it, and the word shows whole before the copies' label.
TEST_F(RecepcionVentana, ResumenManualDejaVerTitulos)
{
    Sql("UPDATE adquis.ejemplaresdetalle SET idrecepdpi = 1");
    dialogosPrueba().respuestas = QQueue<core::Respuesta>({core::Respuesta::Si});
    Abrir();
    ASSERT_TRUE(v->RecepcionManual);
    // Neither number exists in the tables, so both are taken without a question about the library.
    for (const char *numero : {"Z1", "Z2"}) {
        v->txtNumAdqui->setText(QString::fromLatin1(numero));
        v->cmdagregarNumAdq->click();
    }
    ASSERT_EQ(v->ListaManualEjemplares->count(), 2) << qPrintable(dialogosPrueba().Textos().join('|'));
    v->cmdDarRecepcionManual->click();
    v->cmdMarcarTodos->click();
    v->List3->setCurrentRow(0);
    emit v->List3->itemClicked(v->List3->item(0));
    v->cboAnalistas->setCurrentIndex(v->cboAnalistas->findText(QStringLiteral("q9t_recA")));
    v->cmdAsignar->click();
    ASSERT_EQ(v->List4->count(), 2);
    v->cmdGeneraRecepcion->click();
    ASSERT_TRUE(v->picResumen->isVisibleTo(v.get()));
    ASSERT_TRUE(v->txtNumTitulos->isVisibleTo(v.get()));
    ASSERT_EQ(v->lblNumTitulos->text(), QStringLiteral("     títulos"));

    const QLabel *l = v->lblNumTitulos;
    // contentsRect is in the label's own coordinates; moving it by pos() brings it to those of
    // geometry(), which the other widgets use.
    const QRect contenido = l->contentsRect().translated(l->pos());
    const QFontMetrics fm = l->fontMetrics();
    // The word starts after the five blanks, measured in the label's font. Checking this rectangle
    // instead of the whole label is what allows the box to stand over the blanks.
    const QRect palabra(contenido.left() + fm.horizontalAdvance(QStringLiteral("     ")), contenido.top(),
                        fm.horizontalAdvance(QStringLiteral("títulos")), contenido.height());
    EXPECT_FALSE(palabra.intersects(v->txtNumTitulos->geometry()))
        << palabra.left() << " vs the box's right " << v->txtNumTitulos->geometry().right();
    EXPECT_LE(palabra.right(), contenido.right());
    EXPECT_LT(palabra.right(), v->lblNumEjemplares->geometry().left());
    EXPECT_TRUE(v->picResumen->rect().contains(l->geometry()));
}

// A library typed for one number belongs to that number alone, through to its task row.
TEST_F(RecepcionVentana, BibliotecaTecleadaPorNumero)
{
    // M1 is on record for library 3, so entering it makes the window ask for a library; M7 is
    // unknown and is taken without asking. The update leaves nothing pending, which leads to the
    // manual entry.
    Sql("UPDATE adquis.ejemplaresdetalle SET idrecepdpi = 1;"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(7001, 1, 10, 'M1', 3)");
    dialogosPrueba().respuestas = QQueue<core::Respuesta>({core::Respuesta::Si});
    Abrir();
    ASSERT_TRUE(v->RecepcionManual);
    // A library out of range, or not a number, counts as none: the number stays out.
    for (const char *respuesta : {"99999", "x"}) {
        // `entradas` answers input boxes, as `respuestas` answers buttons. The library must be
        // queued before the number is added.
        dialogosPrueba().entradas.enqueue(QString::fromLatin1(respuesta));
        v->txtNumAdqui->setText(QStringLiteral("M1"));
        v->cmdagregarNumAdq->click();
        EXPECT_EQ(v->IdBibliotecaManual, 0) << respuesta;
        EXPECT_EQ(v->ListaManualEjemplares->count(), 0) << respuesta;
        EXPECT_EQ(v->txtNumAdqui->text(), QStringLiteral("M2")) << respuesta;
    }
    dialogosPrueba().Limpiar();
    dialogosPrueba().entradas.enqueue(QStringLiteral("5"));
    v->txtNumAdqui->setText(QStringLiteral("M1"));
    v->cmdagregarNumAdq->click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Número existente")});
    EXPECT_EQ(v->IdBibliotecaManual, 5);
    v->txtNumAdqui->setText(QStringLiteral("M7"));
    v->cmdagregarNumAdq->click();
    // IdBibliotecaManual holds the library of the latest entry and goes back to 0 with M7. M1 must
    // have kept its 5 apart from it, which the saved rows prove.
    EXPECT_EQ(v->IdBibliotecaManual, 0);
    ASSERT_EQ(Lineas(v->ListaManualEjemplares), (QStringList{QStringLiteral("M1"), QStringLiteral("M7")}));

    v->cmdDarRecepcionManual->click();
    v->cmdMarcarTodos->click();
    v->List3->setCurrentRow(0);
    emit v->List3->itemClicked(v->List3->item(0));
    v->cboAnalistas->setCurrentIndex(v->cboAnalistas->findText(QStringLiteral("q9t_recB")));
    v->cmdAsignar->click();
    v->cmdGeneraRecepcion->click();
    v->txtNumTitulos->setText(QStringLiteral("2"));
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas = QQueue<core::Respuesta>({core::Respuesta::Aceptar, core::Respuesta::No});
    v->cmdGrabarRecepcion->click();
    EXPECT_EQ(dialogosPrueba().Titulos().value(0), QStringLiteral("Recepción y asignación exitosa"))
        << qPrintable(dialogosPrueba().Textos().join('|'));
    // M1 keeps library 5 and M7 has none, shown as '-'. The purchase option was left as it opened,
    // hence S.
    EXPECT_EQ(Valor("SELECT string_agg(numadqui || ':' || coalesce(idbiblioteca::text, '-') || ':' || tiposoldon, "
                    "',' ORDER BY numadqui) FROM analisis.ejemplaresdetallesdpi"),
              QStringLiteral("M1:5:S,M7:-:S"));
}

// The demo installation: admin receives shipment 2 from the menu for analista1, whose
// new-materials window then lists the two copies.
class RecepcionDemo : public BaseDatosPrueba {
protected:
    // A member is built before SetUp and destroyed after TearDown, so the turn covers the whole
    // test.
    TurnoRoles turno;  // the demo logins belong to the whole cluster

    void TearDown() override
    {
        QuitarVentanasWorkflow();
        records::ReiniciarSesionRecords();
        BaseDatosPrueba::TearDown();
    }

    // Changes user within the process: the session fields describe the new user, and conServidor
    // connects with the same string that is stored there, so that both agree.
    void Entrar(const QString &cadena, const QString &login, const QString &nivel)
    {
        core::sesion().CadenaConexion = cadena;
        core::sesion().UsuarioActual = login;
        core::sesion().UsuarioSesion = login;
        core::sesion().NivelUsuario = nivel;
        QString error;
        ASSERT_TRUE(core::conServidor(cadena, error)) << qPrintable(error);
    }

    // Runs `hacer` on the window of class T once it is on screen and `listo` says its load is
    // over (a load that yields runs this timer too), then lets the opener go on.
    template <class T>
    static void AlAparecer(QTimer &reloj, const std::function<bool(T *)> &listo, const std::function<void(T *)> &hacer)
    {
        // Polls every 20 ms, because the opener blocks and the window does not exist yet. The
        // functions are captured by value, as the timer fires after this call has returned;
        // `reloj` is captured by reference and must outlive its last tick.
        reloj.setInterval(20);
        QObject::connect(&reloj, &QTimer::timeout, [&reloj, listo, hacer] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *w = qobject_cast<T *>(t); w && w->isVisible() && listo(w)) {
                    // Stopped before `hacer` runs: dialogs or event loops inside it would let the
                    // timer fire again on the same window. The return leaves the loop because
                    // `hacer` may have closed widgets still in its list.
                    reloj.stop();
                    hacer(w);
                    return;
                }
        });
        reloj.start();
    }
};

TEST_F(RecepcionDemo, AdminRecibeYAnalistaLoVe)
{
    // The path is built from a macro fixed at compile time.
    QFile demo(QStringLiteral(QUIRVA_RAIZ "/app/datos-demo.sql"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    Sql(QString::fromUtf8(demo.readAll()));
    // CrearLogin returns the connection string that Entrar uses later to act as this user.
    const QString admin =
        CrearLogin(QStringLiteral("admin"), QStringLiteral("clave-admin"), QStringLiteral("q9_admin"));
    const QString analista =
        CrearLogin(QStringLiteral("analista1"), QStringLiteral("clave-analista"), QStringLiteral("q9_usuario1"));
    Analistas(this, [this](const QString &s) { Sql(s); },
              {{QStringLiteral("admin"), QStringLiteral(",101,111111")},
               {QStringLiteral("analista1"), QStringLiteral(",011,111111")}});
    // A failed ASSERT in Analistas returns from that helper alone, so the test has to stop here.
    ASSERT_FALSE(HasFailure());
    shell::ui::InstalarVentanasShell();
    shell::LlenarTablasMenu();
    workflow::ui::InstalarWorkflow();
    shell::sesionShell().OpcionMenuActual = 0;

    Entrar(admin, QStringLiteral("admin"), QStringLiteral("ADMINISTRADOR"));
    QStringList visto;
    {
        QTimer reloj, otra;
        // The list fills during the load, so a visible window with an empty list is not ready.
        const auto cargada = [](G1RE_0 *w) { return w->List1->count() > 0; };
        AlAparecer<G1RE_0>(reloj, cargada, [&](G1RE_0 *v) {
            // Takes the finished shipment, which ends in ERC, and passes over the one in ERI.
            for (int i = 0; i < v->List1->count(); ++i)
                if (v->List1->item(i)->text().endsWith(QStringLiteral(" ERC")))
                    v->List1->setCurrentRow(i);
            visto << v->List1->currentItem()->text();
            Presionar(v->cmdSeleccionarEntrega, Qt::NoModifier);
            visto << Lineas(v->List3).join(QLatin1Char('|'));
            v->cmdMarcarTodos->click();
            v->List3->setCurrentRow(0);
            emit v->List3->itemClicked(v->List3->item(0));
            v->cboAnalistas->setCurrentIndex(v->cboAnalistas->findText(QStringLiteral("analista1")));
            v->cmdAsignar->click();
            v->cmdGeneraRecepcion->click();
            v->cmdGrabarRecepcion->click();
            // Still visible means the save did not close it. Closing it here lets AbrirActividad
            // return, and the comparison of `visto` then fails with two entries instead of three.
            if (v->isVisible()) {
                v->done(QDialog::Rejected);
                return;
            }
            // "Otra recepción": a fresh window once this one is gone.
            AlAparecer<G1RE_0>(otra, cargada, [&](G1RE_0 *nueva) {
                visto << Lineas(nueva->List1).join(QLatin1Char('|'));
                nueva->done(QDialog::Rejected);
            });
        });
        // The first Aceptar closes the notice on entering the summary, the second the success
        // notice, and Si asks for another reception.
        dialogosPrueba().respuestas =
            QQueue<core::Respuesta>({core::Respuesta::Aceptar, core::Respuesta::Aceptar, core::Respuesta::Si});
        shell::AbrirActividad(0);
        QElapsedTimer limite;
        limite.start();
        // The second window can open after AbrirActividad has returned, so events are pumped until
        // `otra` has stopped, for about ten seconds at most.
        while (otra.isActive() && limite.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(visto,
              (QStringList{QStringLiteral("2  -> Con 2 titulos y 2 ejemplares        <.> 3<n>Envío de "
                                          "demostración por recibir ERC"),
                           QStringLiteral("DEMO20004                       <.> 20004 -|DEMO20005                 "
                                          "      <.> 20005 -"),
                           // the fresh window after "otra recepción": only the unfinished shipment is left
                           QStringLiteral("3  -> Con 1 titulos y 1 ejemplares        <.> 4<n>Envío de demostración "
                                          "sin concluir ERI")}));
    // Title 0 is the notice of the summary; the success notice comes second.
    ASSERT_EQ(dialogosPrueba().Titulos().value(1), QStringLiteral("Recepción y asignación exitosa"))
        << qPrintable(dialogosPrueba().Textos().join('|'));
    EXPECT_EQ(Valor("SELECT estado FROM adquis.envios WHERE idenvio = 2"), QStringLiteral("DPI"));
    EXPECT_FALSE(records::ProcesoEnCurso());

    // From here on the program acts as the analyst, under that login and its own rights.
    Entrar(analista, QStringLiteral("analista1"), QStringLiteral("USUARIO-NIVEL1"));
    dialogosPrueba().Limpiar();
    QStringList lista;
    {
        QTimer reloj;
        AlAparecer<workflow::ui::G1CA_0>(
            reloj, [](workflow::ui::G1CA_0 *w) { return w->List1->count() > 0; },
            [&](workflow::ui::G1CA_0 *w) {
                lista = Lineas(w->List1);
                w->close();
            });
        shell::AbrirActividad(1);
    }
    // Each received copy must appear exactly once; other lines are allowed.
    EXPECT_EQ(lista.filter(QStringLiteral("DEMO20004")).size(), 1) << qPrintable(lista.join('|'));
    EXPECT_EQ(lista.filter(QStringLiteral("DEMO20005")).size(), 1) << qPrintable(lista.join('|'));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
}

}  // namespace
}  // namespace q9::pruebas
