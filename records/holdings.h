/// Serial holdings: one row of analisis.holdings per issue of a record in a library.
#pragma once

#include "records/ficha.h"

#include <QString>

namespace q9::records {

/// The holding of `idficha` in `idbiblioteca` with that year, volume, number and special
/// note (trimmed), or a new one (its id from analisis.holdings_idholding_seq, brought up to
/// the column's highest value first). Looked up and added under the library's holdings
/// lock, inside the caller's transaction when there is one. `fecha` is not used: a new
/// holding takes the clock's time. With `preguntar`, a found issue is shared only when the
/// user says so: -10 otherwise. -1 (with `error`) when it could not be found nor added;
/// a year, volume or number that is not a whole number gives -1 and writes nothing, save
/// an empty `num` when `numVacioEsNulo` (a copy of another material without a number).
qint32 VerificaeInsertaHolding(qint32 idbiblioteca, qint32 idficha, const QString &anio, const QString &vol,
                               const QString &num, const QString &fecha, bool preguntar, const QString &numesp,
                               QString *error = nullptr, bool numVacioEsNulo = false);

/// The found issue of VerificaeInsertaHolding, without lock or question: its id, 0 when
/// there is none, -1 when the look-up failed or a value is not a number.
qint32 BuscaHolding(qint32 idbiblioteca, qint32 idficha, const QString &anio, const QString &vol, const QString &num,
                    const QString &numesp, QString *error = nullptr, bool numVacioEsNulo = false);

/// The question asked before a copy shares an existing issue: true for Yes.
bool ConfirmaHoldingCompartido();

/// Whether the record has at least one holding; false (after a warning) when the count
/// could not be read.
bool TieneHolding(const DatosFicha &ficha);

}  // namespace q9::records
