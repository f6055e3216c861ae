/// Driving a window while its opener waits for it modally.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace q9::pruebas {

/// Runs `abrir` and, once a window of type T is the modal one, `accion` on it; whether it
/// came up. Whatever window is still modal after `topeMs` is rejected, so that a failing
/// test cannot hang the run.
template <class T>
bool ConVentanaModal(const std::function<void()> &abrir, const std::function<void(T &)> &accion, int topeMs = 5000)
{
    bool abierta = false;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w || abierta)
            return;
        abierta = true;
        accion(*w);
    });
    vigia.start();
    QTimer tope;
    tope.setSingleShot(true);
    QObject::connect(&tope, &QTimer::timeout, [] {
        if (auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            w->reject();
    });
    tope.start(topeMs);
    abrir();
    return abierta;
}

}  // namespace q9::pruebas
