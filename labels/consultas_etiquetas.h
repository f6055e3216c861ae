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

/// The suggestions for `texto`; no recordset when the query fails.
core::Recordset BuscarSugerenciasEtiqueta(const QString &texto);

/// CmbBiblioteca's entries after "Cualquier biblioteca" (-1): "id - nombre" with the id.
/// False with `error` when the query fails.
bool EntradasBibliotecas(QVector<QPair<QString, qint32>> &entradas, QString &error);

}  // namespace q9::labels
