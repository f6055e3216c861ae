/// The windows that other windows open, each reached as a person reaches it: the shipment
/// listing, the lists of receptions and assignments, the purge steps, the report viewer with
/// its parameter and filter windows, the record editor's copies and the copies window, the
/// label window's sheet and panels. Shared by the every-window test and the picture tool;
/// both need the demo data (app/datos-demo.sql) in the connected database and the tests'
/// dialog seam installed.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace q9::pruebas {

/// Called with each window as it stands at one point of a road, and that point's name.
using Visita = std::function<void(QWidget *ventana, const QString &punto)>;

struct Apertura {
    QString nombre;
    std::function<void(const Visita &)> recorrer;
};

/// Every road, in a fixed order.
QList<Apertura> Aperturas();

/// Lets a window's queued work run for a while (its load steps, the caption rule).
void Asentar(QWidget *w, int ms = 300);

/// Runs `abrir` and, once a new modal window is up, `accion` on it; whether one came up.
/// Whatever new modal window is still up after `topeMs` is closed, so that nothing hangs.
bool AlAbrirseModal(const std::function<void()> &abrir, const std::function<void(QWidget *)> &accion,
                    int topeMs = 8000);

}  // namespace q9::pruebas
