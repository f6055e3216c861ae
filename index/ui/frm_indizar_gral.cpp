/*
 * Offers upkeep of the record collection in one window: indexing of everything or of the pending
 * records, an update of visibility, and compaction of the database. The constructor reads the
 * pending list once and ticks an option to match. cmdEjecutarIndexado_Click calls
 * actualizaIndexado with the same arguments for both kinds of indexing; the shared count
 * NumFichasParaIndizar, set to 0 for a full run, tells them apart. The list's header keeps its own
 * count, from which the mirror is restored after a failed run. Compaction does not touch the list.
 */
#include "index/ui/frm_indizar_gral.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "index/pendientes.h"
#include "index/ui/etiquetas.h"
#include "index/ui/frm_indizar.h"
#include "index/ui/frm_update_visibilidad.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>

namespace q9::indice::ui {

using core::Botones;
using core::Icono;
using core::Respuesta;
using core::tw;

namespace {

core::MyButton *boton(QWidget *padre, const char *nombre, const QString &t, const QRect &r)
{
    auto *b = new core::MyButton(t, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setGeometry(r);
    return b;
}

}  // namespace

frmIndizarGral::frmIndizarGral(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("frmIndizarGral"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(9600), tw(7200));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    panelMain = new core::MyFrame(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->setGeometry(tw(120, 120, 9360, 6360));
    lblDescripcionGral = Etiqueta(panelMain, "lblDescripcionGral", QString(), tw(240, 480, 8880, 1320));
    lblExportar =
        Etiqueta(panelMain, "lblExportar", QStringLiteral("Selección del tipo de indexado a utilizar en este momento:"),
                 tw(240, 1920, 8880, 255));
    // The index in this array is the option's number in the button group and in
    // cmdEjecutarIndexado_Click: 0 everything, 1 pending, 2 visibility. Reordering the texts alone
    // would put them on the wrong actions.
    const char *opciones[3] = {"Indexar todo el acervo", "Indexar solo las fichas pendientes",
                               "Solo actualizar estatus de visibilidad de fichas en consultas"};
    auto *grupo = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        OptIndexar[i] = new QRadioButton(QString::fromUtf8(opciones[i]), panelMain);
        OptIndexar[i]->setObjectName(QStringLiteral("OptIndexar%1").arg(i));
        // The rows lie 300 twips apart: 2280, 2580 and 2880. lblNumfichas sits at 2580 too, level
        // with option 1, whose record numbers it shows.
        OptIndexar[i]->setGeometry(tw(480, 2280 + 300 * i, 6000, 255));
        grupo->addButton(OptIndexar[i], i);
    }
    OptIndexar[1]->setVisible(false);
    OptIndexar[0]->setChecked(true);
    lblNumfichas = Etiqueta(panelMain, "lblNumfichas", QString(), tw(6600, 2580, 2520, 600));
    lblNumfichas->setVisible(false);
    lblNotas = Etiqueta(panelMain, "lblNotas", QString(), tw(240, 3240, 6600, 1200));
    cmdEjecutarIndexado =
        boton(panelMain, "cmdEjecutarIndexado", QStringLiteral("&Indexar acervo"), tw(7020, 3600, 2100, 420));
    lblVacuum = Etiqueta(panelMain, "lblVacuum", QStringLiteral("Compactación y mantenimiento de la base de datos:"),
                         tw(240, 4560, 8880, 255));
    lblNotasVacuum =
        Etiqueta(panelMain, "lblNotasVacuum",
                 QStringLiteral("   Es conveniente que de manera periodica se realicen tareas de compactación "
                                "de la base de datos, esto ayuda a reorganizar los registros físicos del "
                                "sistema y mejora el rendimiento de la aplicación."),
                 tw(240, 4860, 6600, 720));
    cmdCompactarAcervo =
        boton(panelMain, "cmdCompactarAcervo", QStringLiteral("&Compactar acervo"), tw(7020, 4980, 2100, 420));
    PBarGral = new QProgressBar(panelMain);
    PBarGral->setObjectName(QStringLiteral("PBarGral"));
    PBarGral->setGeometry(tw(240, 5760, 8880, 255));
    PBarGral->setTextVisible(false);
    PBarGral->setVisible(false);
    cmdRegresar = boton(this, "cmdRegresar", QStringLiteral("&Regresar"), tw(7860, 6600, 1620, 420));

    // Loading.
    setWindowTitle(QStringLiteral("QUIRVA9 - Configurar indexado del acervo - ") + shell::VersionModulo);
    lblDescripcionGral->setText(QStringLiteral(
        "      QUIRVA9 cuenta con un sistema de reindexado automático que permite generar un conjunto "
        "de archivos índices que facilitan la recuperación de información desde las diferentes opciones "
        "de búsqueda que tiene disponibles.\r\n      Este proceso de reindexado es automático y cada vez "
        "que se crea o modifica una ficha, ésta se marca para que al final de la sesión de trabajo en "
        "este módulo de Análisis se actualicen los índices con la nueva información."));
    lblNotas->setText(QStringLiteral(
        "Se puede configurar que el indexado sea para toda la base datos, lo que implica la regeneración de todos los "
        "registros del índice, lo cual podría tardar varios minutos dependiendo de la velocidad de su computadora.\r\n"
        "\r\nTambién, si tiene fichas pendientes de reindexar, se puede utilizar esta opción con lo cual el proceso de "
        "reindexado se realizará de una forma muy rápida."));
    core::AplicarTemaPanel(panelMain, QStringLiteral("Mantenimiento e indexado automático del acervo "), false, false);
    core::AplicarTemaBotones(this);
    QString numeros;
    if (NumFichasParaIndizar() > 0) {
        // The numbers follow the header's count, the test above its mirror. If the mirror says 1
        // but the list holds no record, the mirror is set to 0 here, so the second test below
        // takes the full-index branch.
        numeros = GeneraListaNumFichasPendientes();
        if (numeros.isEmpty())
            NumFichasParaIndizar() = 0;
    }
    if (NumFichasParaIndizar() > 0) {
        OptIndexar[1]->setChecked(true);
        lblNumfichas->setText(numeros);
        lblNumfichas->setVisible(true);
    } else {
        OptIndexar[0]->setChecked(true);
        OptIndexar[1]->setEnabled(false);
        lblNumfichas->setVisible(false);
    }

    connect(cmdEjecutarIndexado, &core::MyButton::clicked, this, &frmIndizarGral::cmdEjecutarIndexado_Click);
    connect(cmdCompactarAcervo, &core::MyButton::clicked, this, &frmIndizarGral::cmdCompactarAcervo_Click);
    connect(cmdRegresar, &core::MyButton::clicked, this, &frmIndizarGral::cmdRegresar_Click);
    // availableGeometry leaves out the taskbar; taking off rect().center() turns the screen's
    // centre into the window's top left corner.
    if (const QScreen *p = QGuiApplication::primaryScreen())
        move(p->availableGeometry().center() - rect().center());
}

void frmIndizarGral::cmdEjecutarIndexado_Click()
{
    // Disabled before the dialogs open, so each way out of this method has to enable it again.
    cmdEjecutarIndexado->setEnabled(false);
    if (OptIndexar[0]->isChecked()) {
        if (core::dialogos().Mensaje(
                QStringLiteral("Ha seleccionado indexar el acervo completo, considere que este\r\nproceso puede tardar "
                               "varios minutos dentro de los cuales se \r\nrecomienda suspender el servicio en la "
                               "Biblioteca.\r\n\r\nDesea realizar el indexado del acervo completo?"),
                Botones::SiNo, Icono::Pregunta, QStringLiteral("Confirmar indexado del acervo completo"))
            != Respuesta::Si) {
            cmdEjecutarIndexado->setEnabled(true);
            return;
        }
        // Hides the pending records from the run, which is called with 0 and 0 in both cases and
        // would otherwise take them as its scope. Only the mirror changes: the list and its header
        // stay, so a failed full run loses no pending record.
        NumFichasParaIndizar() = 0;
    } else if (OptIndexar[2]->isChecked()) {
        if (core::dialogos().Mensaje(
                QStringLiteral(
                    "Ha seleccionado actualizar el estatus de 'visibilidad' de las fichas, considere que este "
                    "es un proceso exhaustivo y puede tardar varios minutos dentro de los cuales el sistema "
                    "puede verse afectado en su desempeño.\r\n\r\nDesea realizar este proceso?"),
                Botones::SiNo, Icono::Pregunta, QStringLiteral("Confirmar actualización de estatus de 'visibilidad'"))
            == Respuesta::Si) {
            frmUpdateVisibilidad v(this);
            v.exec();
        }
        cmdEjecutarIndexado->setEnabled(true);
        return;
    }
    QString error;
    // Blocks until the indexing window closes. False also covers a window closed before its run
    // began.
    if (!actualizaIndexado(0, 0, error)) {
        core::dialogos().Mensaje(QStringLiteral("Error al indexar\r\n") + error, Botones::Aceptar, Icono::Exclamacion,
                                 QStringLiteral("[Re-indexado manual]"));
        // The list stays for the exit or another run, counted again: a run that failed
        // for some records keeps only those. The numbers shown follow it.
        NumFichasParaIndizar() = FichasParaIndizar().constFirst().count;
        // With two records still in the header, the mirror goes from 0 back to 2 after a failed
        // full run, and the label lists those two numbers.
        if (NumFichasParaIndizar() > 0)
            lblNumfichas->setText(GeneraListaNumFichasPendientes());
        cmdEjecutarIndexado->setEnabled(true);
        return;
    }
    // A full run also covers the pending records, but actualizaIndexado empties the list only for
    // the pending scope, so it is emptied here for both.
    LimpiarFichasParaIndizar();
    lblNumfichas->setText(QString());
    OptIndexar[0]->setChecked(true);
    OptIndexar[1]->setEnabled(false);
    cmdEjecutarIndexado->setEnabled(true);
}

void frmIndizarGral::cmdCompactarAcervo_Click()
{
    if (core::dialogos().Mensaje(
            QStringLiteral("Este proceso de compactación realiza tareas exhaustivas a nivel de registro en su base de "
                           "datos.\r\nSe recomienda suspender actividades de captura o servicios mientras dure este "
                           "proceso.\r\n\r\n¿Desea realizar en este momento el proceso de compactación del acervo?"),
            Botones::SiNo, Icono::Pregunta, QStringLiteral("Confirmar de proceso de compactación?"))
        != Respuesta::Si) {
        core::dialogos().Beep();
        return;
    }
    // The processEvents calls below let clicks through while this method is still running; with
    // the three buttons disabled, neither a second compaction nor an index run can start from them
    // in the middle.
    cmdCompactarAcervo->setEnabled(false);
    cmdEjecutarIndexado->setEnabled(false);
    cmdRegresar->setEnabled(false);
    PBarGral->setVisible(true);
    // VACUUM FULL of every table needs a database superuser; it rebuilds the statistics.
    QString error;
    long cuenta = 0;
    // PostgreSQL lets an ordinary account issue VACUUM but skips, with warnings, the tables it has
    // no right to process; asking for the role beforehand keeps that from passing as a full
    // compaction.
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user;"), cuenta, error);
    bool ok = false;
    // A failed query has left its own message in `error` and ok is still false, so nothing is done
    // here and the final message reports it.
    if (!error.isEmpty()) {
    } else if (rs.Eof() || rs.Campo(0).toInt() != 1) {
        // No row, or a value that does not read as 1, counts as an account without the right.
        error = QStringLiteral("La compactación requiere una cuenta de superusuario de la base de datos; la cuenta "
                               "actual no lo es.");
    } else {
        core::dialogos().RelojOcupado(true);
        // Lets the bar and the busy cursor be drawn before the long statement starts.
        QCoreApplication::processEvents();
        // PostgreSQL refuses VACUUM inside a transaction block, so no transaction may be open
        // around this call. FULL rewrites each table under an exclusive lock, which holds up other
        // work on that table.
        ok = core::ExecuteSQLconProgreso(
            QStringLiteral("VACUUM FULL ANALYZE;"),
            [this](int v) {
                // Progress is shown on a scale of 0 to 1000: a value of 500 fills half the bar.
                PBarGral->setRange(0, 1000);
                PBarGral->setValue(v);
            },
            0, error, true);
        core::dialogos().RelojOcupado(false);
        QCoreApplication::processEvents();
    }
    if (ok)
        core::dialogos().Mensaje(
            QStringLiteral("El proceso de compactación y reorganización de registros de la base de "
                           "datos se ha realizado de manera satisfactoria."),
            Botones::Aceptar, Icono::Informacion, QStringLiteral("Compactación exitosa"));
    else
        core::dialogos().Mensaje(QStringLiteral("Ocurrió un error inesperado: \r\n") + error, Botones::Aceptar,
                                 Icono::Exclamacion, QStringLiteral("Error en compactación"));
    // Success, failure and a refused account all come through here, so the buttons are usable
    // again in each case.
    PBarGral->setVisible(false);
    cmdCompactarAcervo->setEnabled(true);
    cmdEjecutarIndexado->setEnabled(true);
    cmdRegresar->setEnabled(true);
}

void frmIndizarGral::cmdRegresar_Click() { close(); }

void RegistrarActividadesIndice()
{
    // Registers a factory, not a window: the constructor reads the pending list when the lambda
    // runs, so a new window starts from the list of that moment.
    shell::ui::RegistrarActividad(QStringLiteral("frmIndizarGral"), [] { return new frmIndizarGral(); });
}

}  // namespace q9::indice::ui
