/// The internal record string (CadenaMARC) and its tag vector (VectorMARC).
///
/// A record travels between the readers, the importer and the worksheet as one string:
/// each field is "¦", a three-digit tag and its body, and the string ends with "Ì". A data
/// field's body starts with its two indicators ("#" for blank) and marks each subfield
/// with "^" and its code; a control field (001 to 009) has its data alone. A "¦" of a
/// field's text travels as records::SeparadorEnTexto and is "¦" again in VectorMARC().
#pragma once

#include "interchange/sesion_interchange.h"
#include "records/textos_marc.h"

#include <QString>

namespace q9::interchange {

/// Field delimiter and end mark of the internal record string.
inline constexpr char16_t SeparadorCampo = u'\u00A6';  // ¦
inline constexpr char16_t FinRegistro = u'\u00CC';     // Ì

/// Cuts `cadena` into VectorMARC(): element 0's tag is the number of pieces (above 0), 0
/// for an empty record, or -1 with the error text in its content. `cadena` comes back
/// normalised (trimmed, without its leading "¦" and its end mark; in the old-format mode
/// with the added 001 in front). `sinIndicadores` reads the old format without
/// indicators, whose 260 may be plain text.
void RellenaVectorMARC(QString &cadena, bool sinIndicadores);

namespace detail {
/// The old format's plain 260 text as subfields: «Ciudad : Casa editora, 1990» →
/// «^aCiudad  : ^b Casa editora, ^c1990».
QString Recodifica260(const QString &texto);
}  // namespace detail

}  // namespace q9::interchange
