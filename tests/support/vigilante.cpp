/*
 * Runs a thread that sleeps on a condition variable until the armed deadline passes, then acts in
 * two stages. First it queues a call onto the tests' thread, which fails the test and closes its
 * modal windows; if the test is still armed after the grace period, the thread ends the process
 * itself. The listener callbacks arm and disarm it, and a generation counter tells a queued call
 * that its test is over. The mutex guards the deadline state.
 */
#include "support/vigilante.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace q9::pruebas {

namespace {

std::chrono::milliseconds milisegundos(double segundos)
{
    return std::chrono::milliseconds(static_cast<long long>(segundos * 1000.0));
}

}  // namespace

double Vigilante::LimiteSegundos()
{
    bool ok = false;
    const double s = qEnvironmentVariable("QUIRVA_VIGILANTE_SEGUNDOS").toDouble(&ok);
    // An unset variable reads as an empty string, which fails the conversion, so it gives 60 just
    // as a negative number does; an explicit 0 is kept.
    return ok && s >= 0 ? s : 60.0;
}

double Vigilante::LimiteMaximoSegundos()
{
    const double limite = LimiteSegundos();
    // A limit of 60 gives 240 and 30 gives 120, while 300 stays 300 because the outer max wins
    // over the cap.
    return std::max(limite, std::min(4 * limite, 240.0));
}

Vigilante *Vigilante::activo_ = nullptr;

// The grace period is half the limit but at least 10 s: a limit of 60 gives 30 s, one of 4 gives
// 10 s.
Vigilante::Vigilante()
    : limite_(milisegundos(LimiteSegundos())),
      maximo_(milisegundos(LimiteMaximoSegundos())),
      gracia_(milisegundos(std::max(10.0, LimiteSegundos() / 2))),
      receptor_(new QObject),
      cierre_(new QTimer(receptor_))
{
    cierre_->setInterval(250);
    QObject::connect(cierre_, &QTimer::timeout, receptor_, [] { CerrarVentanasModales(true); });
    if (limite_.count() > 0)
        hilo_ = std::thread([this] { vigilar(); });
    activo_ = this;
}

Vigilante::~Vigilante()
{
    if (activo_ == this)
        activo_ = nullptr;
    {
        // Setting fin_ under the mutex keeps the thread from missing it between its check and its
        // wait. The join must precede the deletion of receptor_, on which the thread queues calls.
        std::lock_guard l(mutex_);
        fin_ = true;
    }
    cambio_.notify_all();
    if (hilo_.joinable())
        hilo_.join();
    delete receptor_;
}

void Vigilante::OnTestSuiteStart(const ::testing::TestSuite &suite)
{
    armar(std::string(suite.name()) + ".SetUpTestSuite");
}

void Vigilante::OnTestStart(const ::testing::TestInfo &prueba)
{
    armar(std::string(prueba.test_suite_name()) + "." + prueba.name());
}

void Vigilante::OnTestEnd(const ::testing::TestInfo &) { desarmar(); }

void Vigilante::OnTestSuiteEnd(const ::testing::TestSuite &) { desarmar(); }

void Vigilante::armar(const std::string &nombre)
{
    cierre_->stop();
    {
        std::lock_guard l(mutex_);
        ++generacion_;
        armado_ = true;
        avisado_ = false;
        nombre_ = nombre;
        inicio_ = Reloj::now();
        vence_ = inicio_ + limite_;
    }
    cambio_.notify_all();
}

void Vigilante::desarmar()
{
    cierre_->stop();
    {
        std::lock_guard l(mutex_);
        ++generacion_;
        armado_ = false;
    }
    cambio_.notify_all();
}

void Vigilante::vigilar()
{
    std::unique_lock l(mutex_);
    while (!fin_) {
        if (!armado_) {
            cambio_.wait(l);
            continue;
        }
        const Reloj::time_point ahora = Reloj::now();
        if (ahora < vence_) {
            // Waking early does no harm: the loop reads the state again, so a moved deadline or a
            // new test just leads to another wait.
            cambio_.wait_until(l, vence_);
            continue;
        }
        if (!avisado_) {
            // The failure and the closing run on the tests' thread, as soon as it spins an
            // event loop (a modal box's exec() does).
            avisado_ = true;
            // Taken before vence_ moves to the end of the grace period, so that the failure
            // reports the time the test was given.
            const auto limite = std::chrono::duration_cast<std::chrono::milliseconds>(vence_ - inicio_);
            vence_ = ahora + gracia_;
            const std::uint64_t g = generacion_;
            QMetaObject::invokeMethod(
                receptor_, [this, g, limite] { vencer(g, limite); }, Qt::QueuedConnection);
            continue;
        }
        // The tests' thread has not come back: the program ends here, by the test's name.
        const std::string texto =
            "\n[  FAILED  ] " + nombre_ + " (vigilante: la prueba no terminó en "
            + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(vence_ - inicio_).count())
            + " s ni volvió a su bucle de eventos; se termina el programa)\n";
        // With a limit of 60 s this says about 90 s, since vence_ now includes the grace. _Exit
        // runs no destructors, which could block on the stuck thread, and need not flush stdout.
        std::fputs(texto.c_str(), stdout);
        std::fflush(stdout);
        std::_Exit(1);
    }
}

void Vigilante::vencer(std::uint64_t generacion, std::chrono::milliseconds limite)
{
    std::string nombre;
    {
        std::lock_guard l(mutex_);
        // Arming and disarming both raise generacion_, so a call queued for one test cannot fail
        // the next, although armado_ is true again.
        if (!armado_ || generacion != generacion_)
            return;  // the test ended meanwhile
        nombre = nombre_;
    }
    // Done without the mutex: closing runs the windows' own code, and a PedirTiempo call from
    // there would lock it again.
    const int cerradas = CerrarVentanasModales();
    ADD_FAILURE() << "vigilante: " << nombre << " sigue tras " << limite.count() / 1000.0 << " s ("
                  << (limite > limite_ ? "tiempo pedido por la prueba" : "QUIRVA_VIGILANTE_SEGUNDOS")
                  << "); ventanas modales cerradas: " << cerradas;
    cierre_->start();
}

std::chrono::milliseconds Vigilante::pedir(std::chrono::milliseconds tiempo)
{
    std::chrono::milliseconds queda;
    {
        std::lock_guard l(mutex_);
        if (limite_.count() == 0 || !armado_)
            return tiempo;
        if (avisado_)
            return std::chrono::milliseconds(0);
        const Reloj::time_point ahora = Reloj::now();
        // With a limit of 60 and 10 s gone, asking for 100 s moves the deadline to 110, asking for
        // 300 s to 240, and asking for 20 s leaves it at 60.
        vence_ = std::max(vence_, std::min(ahora + tiempo, inicio_ + maximo_));
        queda = std::max(std::chrono::milliseconds(0),
                         std::chrono::duration_cast<std::chrono::milliseconds>(vence_ - ahora));
    }
    cambio_.notify_all();
    return queda;
}

std::chrono::milliseconds PedirTiempo(std::chrono::milliseconds tiempo)
{
    return Vigilante::activo_ ? Vigilante::activo_->pedir(tiempo) : tiempo;
}

int CerrarVentanasModales(bool ocultas)
{
    int cerradas = 0;
    QList<QPointer<QWidget>> vistas;
    for (;;) {
        QWidget *w = QApplication::activeModalWidget();
        // A window already handled is passed over even if it is still the active one, so the loop
        // ends when a window refuses to close.
        if (!w || vistas.contains(w)) {
            w = nullptr;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->isModal() && !vistas.contains(t)) {
                    w = t;
                    break;
                }
        }
        if (!w)
            break;
        // Closing may delete the window, so it is tracked by a guarded pointer and tested before
        // it is hidden.
        const QPointer<QWidget> p(w);
        vistas << p;
        ++cerradas;
        // done() ends the dialog's exec() whether or not it has an escape button.
        if (auto *d = qobject_cast<QDialog *>(w))
            d->done(QDialog::Rejected);
        else
            w->close();
        if (p && p->isVisible())
            p->hide();
    }
    if (!ocultas)
        return cerradas;
    // A dialog hidden before its exec() loop ran (a yield while it was being shown) waits
    // hidden: hiding it again does not end that loop, showing and closing it does.
    QList<QPointer<QDialog>> escondidos;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(t); d && !d->isVisible() && d->testAttribute(Qt::WA_ShowModal))
            escondidos << d;
    for (const QPointer<QDialog> &d : std::as_const(escondidos))
        if (d) {
            d->show();
            if (d)
                d->done(QDialog::Rejected);
            ++cerradas;
        }
    return cerradas;
}

}  // namespace q9::pruebas
