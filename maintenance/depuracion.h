/// The purge's removals: the copies checked in step 3 and the records left without copies
/// checked in step 4, read from the purge list by row and cell position. The window's list,
/// the tests and the benchmark give the list through FilasDepuracion.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

/// Cell positions the removals read.
namespace celda {
// Copy rows ("E").
constexpr int IdEjemplar = 1;
constexpr int IdFicha = 2;
constexpr int NoAdqui = 4;
constexpr int FichaNo = 5;
constexpr int IdBiblioteca = 9;
constexpr int Descarte = 13;  // "*descarte*" for a discarded copy, else empty
// Record rows ("F").
constexpr int IdFichaF = 1;
constexpr int FichaNoF = 3;
}  // namespace celda

/// A purge list held in memory, for the logic's callers that have no window.
class FilasDepuracionMemoria final : public FilasDepuracion {
public:
    struct Fila {
        QStringList celdas;
        bool marcada = false;
        bool negrita = false;
    };
    QList<Fila> filas;

    /// A copy row with the cells the removals read; the other cells stay empty.
    void AgregarEjemplar(qint64 idEjemplar, qint64 idFicha, const QString &noAdqui, qint64 fichaNo, qint64 idBiblioteca,
                         bool descarte, bool marcada = true);
    /// A record row.
    void AgregarFicha(qint64 idFicha, qint64 fichaNo, bool marcada = true);

    int Cuenta() const override { return int(filas.size()); }
    bool Marcada(int fila) const override { return filas.at(fila).marcada; }
    void Marcar(int fila, bool marcada) override;
    QString Celda(int fila, int subitem) const override { return filas.at(fila).celdas.value(subitem); }
};

/// Progress of a removal: (rows done, rows to do). The window also lets its events run here,
/// once per copy or record.
using ProgresoDepuracion = std::function<void(int hecho, int total)>;

/// Whether this installation is the home site: its institution code equals the configured
/// home-site code, which is not empty.
bool EsSedeCentral();

/// Purges the checked copy rows, each in a transaction of its own, after the loan check when
/// `verificarEstaEnPrestamos`. The number purged; 0 when none or aborted; minus an error
/// number after an unexpected error. The caller refreshes the list after every run.
qint32 EliminarEjemp(FilasDepuracion &lista, const ProgresoDepuracion &progreso, bool verificarEstaEnPrestamos);
/// The same; `purgados` receives the number purged also when an unexpected error stopped
/// the run (its box says how many).
qint32 EliminarEjemp(FilasDepuracion &lista, const ProgresoDepuracion &progreso, bool verificarEstaEnPrestamos,
                     qint32 &purgados);

/// Whether records may be removed here: at the home site only under "Descarte". When not,
/// shows "Opcion no disponible".
bool PermiteBorrarFichas();

/// Removes the checked record rows, each in a transaction of its own. The number removed, or
/// minus an error number after an unexpected error. Removes nothing where
/// PermiteBorrarFichas() would refuse. The caller refreshes the list after every run.
qint32 EliminarFichas(FilasDepuracion &lista, const ProgresoDepuracion &progreso);
/// The same; `borradas` receives the number removed also after an unexpected error.
qint32 EliminarFichas(FilasDepuracion &lista, const ProgresoDepuracion &progreso, qint32 &borradas);

/// Unchecks (`seleccionado` false) or checks the first row whose cell 4 equals `numAdqui`.
void MarcarItemsPorNumADQUI(FilasDepuracion &lista, const QString &numAdqui, bool seleccionado);

}  // namespace q9::maintenance
