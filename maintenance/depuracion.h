/// The purge's removals: the copies checked in step 3 and the records left without copies
/// checked in step 4, read from the purge list by row and cell position. The window's list,
/// the tests and the benchmark give the list through FilasDepuracion.
#pragma once

#include <QString>

#include <functional>

namespace q9::maintenance {

/// The purge list as the removals read it: one row per copy ("E") or record ("F"), each
/// with its check mark and its cells (sub-items) by position; cell 0 is the row's text.
class FilasDepuracion {
public:
    virtual ~FilasDepuracion() = default;
    virtual int Cuenta() const = 0;
    virtual bool Marcada(int fila) const = 0;
    /// Sets the check mark; unchecking also clears the row's bold marks.
    virtual void Marcar(int fila, bool marcada) = 0;
    /// Cell `subitem` of row `fila` ("" past the row's cells).
    virtual QString Celda(int fila, int subitem) const = 0;
};

/// Progress of a removal: (rows done, rows to do). The window also lets its events run here,
/// once per copy or record.
using ProgresoDepuracion = std::function<void(int hecho, int total)>;

/// Whether this installation is the home site: its institution code equals the configured
/// home-site code, which is not empty.
bool EsSedeCentral();

/// Purges the checked copy rows, each in a transaction of its own, after the loan check when
/// `verificarEstaEnPrestamos`. The number purged; 0 when none or aborted; minus an error
/// number after an unexpected error.
qint32 EliminarEjemp(FilasDepuracion &lista, const ProgresoDepuracion &progreso, bool verificarEstaEnPrestamos);

/// Removes the checked record rows, each in a transaction of its own. The number removed, or
/// minus an error number after an unexpected error.
qint32 EliminarFichas(FilasDepuracion &lista, const ProgresoDepuracion &progreso);

/// Unchecks (`seleccionado` false) or checks the first row whose cell 4 equals `numAdqui`.
void MarcarItemsPorNumADQUI(FilasDepuracion &lista, const QString &numAdqui, bool seleccionado);

}  // namespace q9::maintenance
