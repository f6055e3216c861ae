/*
 * Walks six roads through the program's windows, handing each window to a `Visita` callback at
 * named points. A road loads a registered window, works its controls or calls its click handlers,
 * and lets `Asentar` run the event loop before most visits. Modal windows go through
 * `AlAbrirseModal`, since the click that opens one does not return until it closes. A road whose
 * window or data is missing just returns, so the caller learns of it only from the points that
 * were not visited. `Reportes` and `Ejemplares` also write the shared configuration and the record
 * session.
 */
#include "tests/app/aperturas.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/ui/controles_tema.h"
#include "editor/ui/g1fi_0.h"
#include "labels/ui/g1et_0.h"
#include "maintenance/ui/frm_depurar01.h"
#include "maintenance/ui/frm_depurar02.h"
#include "records/carga.h"
#include "records/sesion_records.h"
#include "reports/catalogo_reportes.h"
#include "reports/ui/rep_explorador.h"
#include "reports/ui/rep_filtrado.h"
#include "reports/ui/rep_parametros.h"
#include "reports/ui/rep_visualizacion.h"
#include "shell/ui/registro_actividades.h"
#include "support/dialogos_prueba.h"
#include "workflow/ui/g1en_0.h"
#include "workflow/ui/g1re_1.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace q9::pruebas {

namespace {

// The first column of a query's rows.
QStringList Columna(const QString &sql)
{
    // An invalid recordset gives an empty list, the same as a query without rows; `error` goes no
    // further.
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
    QStringList r;
    for (; rs.valido() && !rs.Eof(); rs.MoveNext())
        r << rs.Texto(0);
    return r;
}

// A registered window loaded as the dispatcher loads it, and shown.
template <class T>
std::unique_ptr<T> Cargar(const QString &nombre)
{
    // The caller owns the window, which is destroyed when its road returns. Null means that no
    // window of type T came back, so each road tests the result before using it.
    std::unique_ptr<T> w(qobject_cast<T *>(shell::ui::CargarVentanaActividad(nombre)));
    if (w) {
        w->show();
        Asentar(w.get());
    }
    return w;
}

// Picks the first match and leaves the selection alone when there is none. The prefix carries its
// separator: "1 - " matches library 1 but not an item starting "10 - ".
void ElegirPorInicio(QComboBox *c, const QString &inicio)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(inicio)) {
            c->setCurrentIndex(i);
            return;
        }
}

// Accepts null. A dialog is ended with `done(0)`, which also ends its modal loop and so lets the
// click that opened it return.
void Cerrar(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        d->done(0);
    else if (w)
        w->close();
}

// Step 2 of the shipment window: the listing of library 1's unshipped copies.
void ListadoEnvio(const Visita &v)
{
    auto w = Cargar<workflow::ui::G1EN_0>(QStringLiteral("G1EN_0"));
    if (!w)
        return;
    w->optGenEnvio[2]->setChecked(true);
    ElegirPorInicio(w->cboFiltrarxBib, QStringLiteral("1 - "));
    w->cmdAddNumAdqui_Click();
    Asentar(w.get());
    v(w.get(), QStringLiteral("G1EN_0 paso 1"));
    w->cmdPasoDos_Click();
    Asentar(w.get());
    v(w.get(), QStringLiteral("G1EN_0 listado"));
}

// "Asignaciones y recepciones": every reception with the first one's assignments, then every
// assignment.
void Asignaciones(const Visita &v)
{
    auto w = Cargar<workflow::ui::G1RE_1>(QStringLiteral("G1RE_1"));
    if (!w)
        return;
    // One window serves both points, index 0 and then 1. The first pair is spelled out so that the
    // list's element type can be deduced; the second converts to it.
    for (const auto &[objeto, punto] : {std::pair{0, "G1RE_1 recepciones"}, {1, "G1RE_1 asignaciones"}}) {
        w->cboObjetos->setCurrentIndex(objeto);
        w->cboCampos->setCurrentIndex(0);
        w->cmdMostrar_Click();
        Asentar(w.get());
        v(w.get(), QString::fromUtf8(punto));
    }
}

// The purge wizard on a .TXT list of library 1's copies: steps 1 and 2, then the window of
// steps 3 and 4.
void Depuracion(const Visita &v)
{
    auto w = Cargar<maintenance::ui::frmDepurar01>(QStringLiteral("frmDepurar01"));
    if (!w)
        return;
    // The process id keeps test processes running at the same time from writing the same list.
    const QString ruta = QDir::temp().filePath(QStringLiteral("quirva-depuracion-%1.txt").arg(QCoreApplication::applicationPid()));
    {
        // The inner block closes the file, and so flushes it, before the wizard is told to read
        // it.
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(Columna(QStringLiteral("SELECT no_adqui FROM analisis.ejemplares WHERE idbiblioteca = 1 ORDER BY 1"))
                    .join(QStringLiteral("\r\n"))
                    .toLatin1());
    }
    w->Option2->setChecked(true);
    // Queued before the click, because `click()` runs its handlers before it returns.
    dialogosPrueba().archivos.enqueue(ruta);
    w->cmdBrowse->click();
    ElegirPorInicio(w->cboBibliotecas, QStringLiteral("1 - "));
    Asentar(w.get());
    v(w.get(), QStringLiteral("frmDepurar01 paso 1"));
    w->cmdSiguiente->click();
    Asentar(w.get());
    v(w.get(), QStringLiteral("frmDepurar01 paso 2"));
    // This second click on the same button opens a modal window, so it returns only once that
    // window is closed, here by `done(0)` after both visits.
    AlAbrirseModal([&] { w->cmdSiguiente->click(); },
                   [&](QWidget *m) {
                       // Another kind of modal window is left open here; the time limit of
                       // `AlAbrirseModal` closes it.
                       auto *d = qobject_cast<maintenance::ui::frmDepurar02 *>(m);
                       if (!d)
                           return;
                       Asentar(d);
                       v(d, QStringLiteral("frmDepurar02 paso 3"));
                       // Step 4's columns, whether or not a record was left without copies.
                       d->InicializarListViewFichas();
                       Asentar(d);
                       v(d, QStringLiteral("frmDepurar02 paso 4"));
                       d->done(0);
                   });
    QFile::remove(ruta);
}

// The viewer of the report running now, and its filter window.
void Visor(QWidget *m, const QString &titulo, const Visita &v)
{
    // Runs while the viewer is still modal. A window of another type is neither visited nor
    // closed, and is left to the caller's time limit.
    auto *visor = qobject_cast<reports::ui::RepVisualizacion *>(m);
    if (!visor)
        return;
    Asentar(visor);
    v(visor, QStringLiteral("RepVisualizacion ") + titulo);
    // The filter button, found as a person finds it.
    auto *filtrar = visor->findChild<core::MyButton *>(QStringLiteral("cmdFiltrado"));
    // The viewer is already the active modal window at this point, so the nested call takes only a
    // different one, the filter window, as new.
    if (filtrar && filtrar->isEnabled())
        AlAbrirseModal([&] { filtrar->click(); },
                       [&](QWidget *f) {
                           Asentar(f);
                           v(f, QStringLiteral("RepFiltrado ") + titulo);
                           Cerrar(f);
                       });
    Cerrar(visor);
}

// Every shipped report run from the explorer: its parameter window when it has one, the
// viewer and the viewer's filter window.
void Reportes(const Visita &v)
{
    core::config().HayCarpetaCompartida = true;
    core::config().RutaArchivosCompartidos = QStringLiteral(QUIRVA_RAIZ "/share/");
    auto w = Cargar<reports::ui::RepExplorador>(QStringLiteral("RepExplorador"));
    if (!w)
        return;
    // The reports are gathered before any is run, so no tree iterator is live while clicks and
    // modal windows process events.
    QList<QTreeWidgetItem *> informes;
    for (QTreeWidgetItemIterator it(w->tvwArchivos); *it; ++it)
        if ((*it)->data(0, reports::ui::RepExplorador::RolImagen).toInt() == reports::ImagenReporte)
            informes << *it;
    for (QTreeWidgetItem *n : informes) {
        const QString titulo = n->text(0);
        w->tvwArchivos->setCurrentItem(n);
        w->NodoClick(n);
        if (!w->cmdVisualizarReporte->isEnabled())
            continue;
        AlAbrirseModal([&] { w->cmdVisualizarReporte->click(); },
                       [&](QWidget *m) {
                           // A report either asks for parameters or goes straight to its viewer.
                           // With parameters, the visits for a title X are "RepParametros X",
                           // "RepVisualizacion X" and, if the filter button is enabled,
                           // "RepFiltrado X".
                           auto *p = qobject_cast<reports::ui::RepParametros *>(m);
                           if (!p) {
                               Visor(m, titulo, v);
                               return;
                           }
                           Asentar(p);
                           v(p, QStringLiteral("RepParametros ") + titulo);
                           // The parameter window is still the active modal one when accept is
                           // clicked, so the inner call waits for the viewer; the parameter window
                           // is closed after that.
                           AlAbrirseModal([&] { p->cmdAceptar->click(); },
                                          [&](QWidget *visor) { Visor(visor, titulo, v); });
                           Cerrar(p);
                       });
    }
}

// The record editor on a demo record with copies, its copies page, and the copies window
// modifying the first copy.
void Ejemplares(const Visita &v)
{
    const QStringList conCopias = Columna(
        QStringLiteral("SELECT f.idficha FROM analisis.fichas f WHERE EXISTS (SELECT 1 FROM analisis.ejemplares e "
                       "WHERE e.idficha = f.idficha) ORDER BY f.idficha LIMIT 1"));
    if (conCopias.isEmpty())
        return;
    // A reference to the session's own record: loading into it is what hands the record to the
    // editor. The session values are all set before the window is loaded.
    records::DatosFicha &f = records::FichaEdicion();
    if (records::CargarFicha(conCopias.first().toInt(), f) != 0)
        return;
    records::FichaConsulta() = f;
    records::IDFichaSeleccionada() = f.idficha;
    // Adding copies to the record: the editor opens on its copies page.
    records::ModoOperacion() = 21;
    auto w = Cargar<editor::ui::G1FI_0>(QStringLiteral("G1FI_0"));
    if (!w)
        return;
    v(w.get(), QStringLiteral("G1FI_0 ejemplares"));
    // With an empty list there is no first item, and "G1FI_3 modificar" is not visited.
    if (QTreeWidgetItem *primero = w->ListView1->topLevelItem(0)) {
        w->ListView1->setCurrentItem(primero);
        AlAbrirseModal([&] { w->cmdModificarNumAdqui_Click(); },
                       [&](QWidget *m) {
                           Asentar(m);
                           v(m, QStringLiteral("G1FI_3 modificar"));
                           Cerrar(m);
                       });
    }
    // The roads share one session, so the mode is put back before the next one starts.
    records::ModoOperacion() = 0;
}

// The label window with a list of library 1's copies placed on its sheet, then its
// configuration panel.
void Etiquetas(const Visita &v)
{
    // Not loaded through `Cargar`, which shows the window at once: the list and its flag have to
    // be set before `show()`.
    std::unique_ptr<labels::ui::G1ET_0> w(
        qobject_cast<labels::ui::G1ET_0 *>(shell::ui::CargarVentanaActividad(QStringLiteral("G1ET_0"))));
    if (!w)
        return;
    QStringList lista;
    // Builds a quoted, comma-separated list: copies A1 and A2 become 'A1','A2'.
    for (const QString &n :
         Columna(QStringLiteral("SELECT no_adqui FROM analisis.ejemplares WHERE idbiblioteca = 1 ORDER BY 1 LIMIT 6")))
        lista << QLatin1Char('\'') + n + QLatin1Char('\'');
    w->setListaNUMADQUIS(lista.join(QLatin1Char(',')));
    w->setProcesarLista(true);
    w->show();
    Asentar(w.get(), 600);
    v(w.get(), QStringLiteral("G1ET_0 hoja"));
    w->cmdConfiguracion->click();
    Asentar(w.get());
    v(w.get(), QStringLiteral("G1ET_0 configuracion"));
}

}  // namespace

// Polls in slices of up to 20 ms until the time is over. The guarded pointer ends the wait early
// if the window is destroyed by the events it runs; null or 0 ms returns at once.
void Asentar(QWidget *w, int ms)
{
    const QPointer<QWidget> p(w);
    const QDeadlineTimer plazo(ms);
    while (p && !plazo.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// `abrir` normally blocks inside the modal window's own event loop, so a timer started beforehand
// finds the window and runs `accion` from within that loop. `accion` should close the window, or
// `abrir` stays blocked until the limit.
bool AlAbrirseModal(const std::function<void()> &abrir, const std::function<void(QWidget *)> &accion, int topeMs)
{
    // Remembering the modal window already up is what allows nesting: with the parameter window
    // open, only the viewer above it counts as new.
    const QPointer<QWidget> antes = QApplication::activeModalWidget();
    bool abierta = false;
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (abierta || !m || m == antes)
            return;
        abierta = true;
        // Stopped before `accion`, which runs events itself and would otherwise let this timer
        // fire again.
        vigia.stop();
        accion(m);
    });
    vigia.start();
    QTimer tope;
    tope.setSingleShot(true);
    QObject::connect(&tope, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (m && m != antes)
            Cerrar(m);
    });
    // The limit counts from before `abrir` and includes the time `accion` takes, so a long
    // `accion` can have its window closed under it.
    tope.start(topeMs);
    abrir();
    // False also when the window came and went between two 20 ms ticks. Both timers end with this
    // call, so their captured references cannot outlive it.
    return abierta;
}

QList<Apertura> Aperturas()
{
    return {
        {QStringLiteral("listado de envío"), ListadoEnvio},
        {QStringLiteral("asignaciones y recepciones"), Asignaciones},
        {QStringLiteral("depuración"), Depuracion},
        {QStringLiteral("reportes"), Reportes},
        {QStringLiteral("ejemplares"), Ejemplares},
        {QStringLiteral("etiquetas"), Etiquetas},
    };
}

}  // namespace q9::pruebas
