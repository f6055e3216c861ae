/// Saving a record from the worksheet: its header row, its tag rows under a backup, the
/// log and the visibility, all or nothing; and the next record number of a library.
///
/// Record numbers: every writer of a new analisis.fichas.ficha_no (a new record, a
/// record created by an import or a shell, a renumbering, a modification that changes the
/// number, library or type) takes
/// core::BloquearNumeracion("analisis.fichas", library) inside its transaction before it
/// reads GetSiguienteNumFicha or checks a chosen number, so two stations never give two
/// records one number.
#pragma once

#include "records/ficha.h"
#include "records/hoja_captura.h"

#include <QString>

namespace q9::records {

/// Saves `ficha` with the worksheet's tags: mode "MODIFICACION" updates, any other text
/// inserts. True when saved; otherwise false with the reason in `mensaje`, the database
/// and `ficha` as they were. A modification fails when the record no longer exists, or
/// when its new number is taken. The re-index, log entry and visibility follow the commit:
/// inside a caller's transaction guard, the commit of that guard. `noUsado1` and
/// `noUsado2` are accepted and not read.
bool GrabarFichaenBD(DatosFicha &ficha, const QString &modo, QString &mensaje, long noUsado1, const QString &noUsado2,
                     HojaCaptura &captura);

/// Whether `numero` is free in library `lib`, in the scope the free-number list uses (the
/// record series, or the material type `tipo`); the record `propia` (one being saved or
/// renumbered) does not count. False when taken, or with the reason in `error`.
bool NumeroLibre(qint32 lib, qint32 numero, qint16 tipo, qint32 propia, QString &error);
/// The text of a taken record number.
QString TextoNumeroOcupado(qint32 numero, qint32 lib);

/// The record kind (tipoficha) of a material type: "R" serial (15), "A" analytic (16),
/// "L" any other.
QString TipoFicha(qint16 tipo);

/// The library's highest record number plus one, never below 1; 0 when the library
/// already holds the highest number a record can have (no number is left).
qint32 GetSiguienteNumFicha(qint32 idbiblioteca);
/// GetSiguienteNumFicha given the library's highest number read already (`maximo`, an
/// invalid QVariant when the library has none).
qint32 SiguienteNumFichaTras(const QVariant &maximo);
/// The reason given when GetSiguienteNumFicha has no number left.
QString TextoSinNumerosLibres(qint32 idbiblioteca);

}  // namespace q9::records
