/// What the label window reads besides the copy look-ups: its suggestions and its
/// libraries.
#pragma once

#include "core/conexion.h"

#include <QPair>
#include <QString>
#include <QVector>

namespace q9::labels {

/// Up to five accession numbers of copies registered in a record and not shipped that
/// begin with $1 (any case, the text taken literally), in order, with their idejemplar.
inline const QString SqlSugerenciasEtiqueta = QStringLiteral(
    "SELECT e.no_adqui,e.idejemplar FROM analisis.ejemplares e INNER JOIN analisis.ejemplaresdetallesdpi dpi "
    "ON e.idejemplar=dpi.idejemplar INNER JOIN analisis.fichas f ON f.idficha=e.idficha "
    "WHERE (upper(e.no_adqui) LIKE upper($1) || '%')  AND (dpi.fechaenviodpi IS NULL) AND "
    "(dpi.fecharegistroenfichadpi IS NOT NULL)  ORDER BY 1 ASC LIMIT 5");

/// The same rows, for a database that sorts by an ICU collation: there the numbers that
/// begin with $2 in any case lie between its lower-case form and its upper-case form
/// followed by U+FFFF (the collation's highest primary weight, kept for such ranges), so the
/// accession-number index gives them in order and the scan stops at the fifth. $1 is $2
/// escaped for LIKE.
inline const QString SqlSugerenciasEtiquetaIcu = QStringLiteral(
    "SELECT e.no_adqui,e.idejemplar FROM analisis.ejemplares e INNER JOIN analisis.ejemplaresdetallesdpi dpi "
    "ON e.idejemplar=dpi.idejemplar INNER JOIN analisis.fichas f ON f.idficha=e.idficha "
    "WHERE (upper(e.no_adqui) LIKE upper($1) || '%') AND e.no_adqui >= lower($2) AND "
    "e.no_adqui < upper($2) || chr(65535) AND (dpi.fechaenviodpi IS NULL) AND "
    "(dpi.fecharegistroenfichadpi IS NOT NULL)  ORDER BY 1 ASC LIMIT 5");

/// Whether the session's database sorts text by an ICU collation (asked once a connection).
bool OrdenIcu();

/// The suggestions for `texto`; no recordset when the query fails.
core::Recordset BuscarSugerenciasEtiqueta(const QString &texto);

/// CmbBiblioteca's entries after "Cualquier biblioteca" (-1): "id - nombre" with the id.
/// False with `error` when the query fails.
bool EntradasBibliotecas(QVector<QPair<QString, qint32>> &entradas, QString &error);

}  // namespace q9::labels
