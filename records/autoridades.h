/// Links of headings to the authority and reference catalogues: the marker stored in a
/// subfield row ("@@" + key + letter + "!") and the catalogue letter of a tag.
#pragma once

#include <QString>

namespace q9::records {

/// The text to store for one subfield occurrence: the heading found in (or added to) its
/// catalogue, as a marker wrapped in its numbering and closing punctuation. "" when
/// nothing could be linked. `datos` and `subcampo` come back trimmed. Moves
/// UltimoIdEnlazado.
QString GeneraContenidoRef(QString &datos, qint32 &numetiqueta, QString &subcampo, bool &SinSeparar);
/// The catalogue letter of a tag, or with `ParaFiltro` the condition " tabla='X' ".
QString GetTablaAutoridad(QString &etiqueta, bool ParaFiltro);

}  // namespace q9::records
