/// Copies made from the accession numbers (852 $p) of imported records, with the copy,
/// volume and tome numbers read from the copy-number text next to them (852 $t).
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace q9::interchange {

/// The whole number that follows the marker of `tipo` ("ejemplar", "volumen" or "tomo",
/// any case; anything else reads as "ejemplar") in `texto`; 0 when there is none.
/// `valido` is false when the number does not fit in 32 bits (the result is then 0).
qint32 ExtraeNumeroParte(const QString &texto, const QString &tipo, bool *valido = nullptr);

/// Which records the pass takes its accession numbers from.
struct AlcanceEjemplares {
    /// The records stored by the import just run...
    QList<qint32> idfichas;
    /// ...or, when no import ran (copies only), every record of this library.
    qint32 idbiblioteca = 0;
    bool soloBiblioteca = false;
};

/// Where the pass stands: rows processed of `total` and the whole percentage.
struct AvanceEjemplares {
    long total = 0;
    long procesados = 0;
    int porcentaje = 0;
};

struct ResultadoEjemplares {
    /// Candidate rows found; rows processed; copies stored.
    long total = 0;
    long procesados = 0;
    long grabados = 0;
    /// Record numbers (ficha_no) whose copies could not all be stored, each with CR LF.
    QString fichasFallidas;
};

/// Creates one copy per candidate 852 $p of the records in `alcance`: at most 15
/// characters trimmed, used by no other 852 $p row of the database, not yet a copy of
/// its record. Each copy goes to its record's library. `avance` runs at the start
/// (processed 0) and whenever the whole percentage changes; `ceder` after every row.
/// A failed selection makes no copies and reports nothing.
ResultadoEjemplares ImportaEjemplares852(const AlcanceEjemplares &alcance,
                                         const std::function<void(const AvanceEjemplares &)> &avance = {},
                                         const std::function<void()> &ceder = {});

/// `errores` with the pass's two reports appended: the records whose copies failed, and
/// the accession numbers of 16 or more characters of the records in `alcance`.
QString AgregaReportesEjemplares(const QString &errores, const QString &fichasFallidas,
                                 const AlcanceEjemplares &alcance);

}  // namespace q9::interchange
