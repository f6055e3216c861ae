/// The related records of a base record (a serial's analytics, an analytic's serial, the
/// records attached to another record's holdings) and their simple view.
#pragma once

#include "core/conexion.h"
#include "records/ficha.h"

#include <QString>

namespace q9::search {

/// The query of the related records of kind `tipoFicha` ("R", "A" or any other); the
/// base record's id is its parameter $1.
QString SqlRelacionadas(const QString &tipoFicha);

/// Runs that query: the rows (ficha_no, idficha, idbiblioteca) or an invalid recordset
/// with `error`.
core::Recordset BuscarFichasRelacionadas(const QString &tipoFicha, qint32 idFichaBase, long &cuenta, QString &error);

/// The details line of an analytic: its 240 subfield a and its issue, "" when the query
/// gives nothing.
QString DetallesAnalitica(qint32 idficha);

/// The simple view of a related record ("Simple (rapido)"); record values HTML-escaped.
/// `completa` adds the tag and copies tables.
QString VistaSimpleRelacionada(const records::DatosFicha &ficha, bool completa);

}  // namespace q9::search
