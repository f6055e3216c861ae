/// The one-line author-date bibliographic reference of a record.
#pragma once

#include "records/ficha.h"

#include <QString>

namespace q9::search {

/// "\"-separated author headings as an author list: "Surname, I." joined by ", " and
/// " & " before the last; roles after a second comma in parentheses.
QString FormateaAutoresAPA(const QString &autores);

/// The reference from the record's summary fields. Flags are yes when not 0. With
/// `marcaAutor` "###" follows the author part; with `marcaTitulo` "&&&" surrounds the
/// title. `sinAutor` is set to -1 when the record has no author (unchanged otherwise).
QString GenerarReferenciaAPA(const records::DatosFicha &ficha, qint16 conISBN, qint16 marcaAutor, qint16 marcaTitulo,
                             qint16 conClasificacion, qint16 &sinAutor);

}  // namespace q9::search
