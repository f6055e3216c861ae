/// The call-number check: the call numbers already stored that begin with a typed text,
/// and the page of the records that share one.
#pragma once

#include <QString>
#include <QStringList>

namespace q9::editor {

/// The LIKE pattern of a worksheet text: line breaks, "^b" and "^c" as blanks, a leading
/// "^a" dropped, the text taken literally (its "%", "_" and "\" escaped) with "%" after.
QString PatronClasificacion(const QString &texto);

/// The call numbers beginning with the text (at most 100, in order), each as the call
/// number, 40 blanks, "[", the record id, "]". False when the query fails.
bool BuscarClasificaciones(const QString &texto, QStringList &entradas);

/// The call number of a list entry (the text before its last "["), trimmed; empty when
/// the entry has no "[".
QString ClasificacionDeEntrada(const QString &entrada);

/// The page of the records holding the call number: one table each, a banner between two
/// of them, "Datos de ficha no encontrados" when none; their texts HTML-escaped.
QString PaginaFichasClasificacion(const QString &clasificacion);

/// The page shown when no call number is listed.
inline const QString PaginaSinClasificaciones = QStringLiteral(
    "<HTML><BODY><center><table border=1 bgcolor='red'><tr><td><font color='yellow'>No hay clasificaciones "
    "disponibles... </font></td></tr></table></center></BODY></HTML>");

}  // namespace q9::editor
