/// Driving the modify window while its opener waits for it modally.
#pragma once

#include "workflow/ui/g1re_2.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace q9::pruebas {

/// Runs `abrir` and, once the modify window is the modal one, `accion` on it; whether it
/// came up. A window left open is rejected after five seconds.
inline bool ConG1RE_2(const std::function<void()> &abrir, const std::function<void(workflow::ui::G1RE_2 &)> &accion)
{
    bool abierta = false;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto *w = qobject_cast<workflow::ui::G1RE_2 *>(QApplication::activeModalWidget());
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
    tope.start(5000);
    abrir();
    return abierta;
}

}  // namespace q9::pruebas
