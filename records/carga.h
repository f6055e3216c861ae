/// Loading a record from the database into a DatosFicha: header, coded fixed fields,
/// tag rows, copies and the host serial of an analytic.
#pragma once

#include "core/conexion.h"
#include "records/ficha.h"

#include <functional>

namespace q9::records {

/// Number given to a load step whose query could not run (the result of CargarFicha and
/// the number in its error text).
constexpr qint16 FalloConsulta = 91;

/// Loads record `idficha` into `ficha`. 0 loaded (also a header-only load of a missing
/// id, with ficha_no 0); -1 a whole load found no row or the tag query failed; -2 the
/// server display functions could not be created; another value: an unexpected failure.
qint16 CargarFicha(qint32 idficha, DatosFicha &ficha, QString &mensajeError, bool soloEncabezado = false,
                   bool sinEjemplares = false);
qint16 CargarFicha(qint32 idficha, DatosFicha &ficha);

/// The form the search and display windows call: `filtroEstatus` (empty for any) keeps
/// only a row with that estatus; `progreso` (may be empty) hears 0 to 100 as the load
/// advances; `noUsado` and `conEstado` are accepted and not read.
qint16 CargarFicha(qint32 idficha, DatosFicha &ficha, const QString &filtroEstatus, long noUsado, QString &mensajeError,
                   bool soloEncabezado = false, const std::function<void(int)> &progreso = {},
                   bool sinEjemplares = false, bool conEstado = false);

/// fecha1 and fecha2 from the record's coded fixed fields as the load reads them: the
/// leading number of the four characters at 7 and at 22, empty for 0 or 1; the second
/// moves into a missing first.
void AniosDeDatosFijos(DatosFicha &ficha);

/// Every column and row of an open recordset as a [column][row] table.
Arreglo2D GetTagMarcsFromRS(core::Recordset &rs, QString &mensajeError);
Arreglo2D GetNumAdquisFromRS(core::Recordset &rs, QString &mensajeError, long &numFilas);

/// The copies of a record into ficha.ejemplares and ficha.numejemplares: the number of
/// copy rows, 0 when none ("<NULL>" table), -1 on failure.
qint32 CargaEjemplaresFicha(qint32 idficha, DatosFicha &ficha, QString &mensajeError);
/// The same with one grouped count of the analytics of the record's issues.
qint32 CargaEjemplaresFichaAsync(qint32 idficha, DatosFicha &ficha, QString &mensajeError);
/// The copies of many records at once (their idficha and idtipomaterial read): each
/// record's array and count as CargaEjemplaresFichaAsync gives them, one query for the
/// serials and one for the rest; a record not loaded (idficha below 1) is passed over.
/// False with `mensajeError` when a query failed; the records' copies are then left as
/// they were.
bool CargaEjemplaresFichas(QVector<DatosFicha> &fichas, QString &mensajeError);

/// A date column as the whole load reads it; a value that does not convert leaves
/// `destino` as it was.
void FechaDeCampo(const QVariant &campo, QDateTime &destino);

}  // namespace q9::records
