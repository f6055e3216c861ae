/// Records loaded many at a time for the export: the values that the single-record load
/// gives for what the ISO 2709 writer reads.
#pragma once

#include "records/ficha.h"

#include <QVector>

namespace q9::interchange {

/// Loads the records `ids` into `fichas` (same order, one entry per id) in two queries:
/// idficha, ficha_no, idbiblioteca, idtipomaterial, datosfijos, fecha1, fecha2,
/// fechaficha, fechacaptura, idholding and the tag rows, each as CargarFicha fills it. An id without a record gives ficha_no 0. When a
/// query fails, the records are loaded one by one with CargarFicha. False with `error`
/// only when that load fails as well.
bool CargaFichasLote(const QVector<qint32> &ids, QVector<records::DatosFicha> &fichas, QString &error);
/// The same with each record's copies array and count as CargarFicha gives them.
bool CargaFichasLoteConEjemplares(const QVector<qint32> &ids, QVector<records::DatosFicha> &fichas,
                                  QString &error);

}  // namespace q9::interchange
