/// The update of every record's visibility flag (analisis.fichas.esvisibleconsultas):
/// the column step that adds the flag to an older database, and the walk that
/// recomputes it for the whole collection.
#pragma once

#include <QString>

#include <functional>

namespace q9::indice {

enum class ControlVisibilidad { lblEstatus, labelI, LabelTotal };

struct VistaVisibilidad {
    std::function<void(ControlVisibilidad, const QString &)> texto;
    std::function<void(int minimo, int maximo, int valor)> barra;
    std::function<void()> ceder;
};

/// True when the flag column exists.
bool ExisteColumnaVisibilidad();
/// Adds the column on a second connection; "1" under ANA_VISIBILIDAD_FICHAS on success.
/// A failure shows its error text.
bool PasoColumnaVisibilidad(const VistaVisibilidad &vista);
/// Runs `sql` on a fresh second connection (ConexionAsincrona) while the window turns:
/// the bar creeps forward until the statement ends, then is full.
/// False with the connection's errors, each as "[number] - description" and a line break.
bool executeSQLasync(const QString &sql, const VistaVisibilidad &vista, QString &error);
/// Recomputes every record's flag: TRUE for an analytic record, TRUE for another record
/// exactly when one of its copies has accesible 2 or 3. Returns the number of flags the
/// walk reported, -1 when it did nothing.
long RecorridoVisibilidad(const VistaVisibilidad &vista);

}  // namespace q9::indice
